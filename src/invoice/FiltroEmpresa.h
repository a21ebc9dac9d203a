#pragma once

class QLineEdit;
class QString;
struct ContextoLogin;

/// Leaving the company code of a list's filter: a blank code clears the name; otherwise the
/// company's `coluna` (NomEmp or ApeEmp) is shown, within the restricted company mode (only the
/// branch companies, or only the mode's company), and an unknown code fails with
/// "Empresa Informada não Encontrada." on the code box. The mode is the one `contexto` holds.
void ConfereEmpresaDoFiltro(const ContextoLogin &contexto, QLineEdit *codigo, QLineEdit *nome, const QString &coluna);

/// Leaving a code box of a list's filter: the name box shows what `sql` (one parameter, :Cod,
/// the code as a number) answers, or nothing for a blank code or an unknown one.
void MostraNomeDoCodigo(QLineEdit *codigo, QLineEdit *nome, const QString &sql);
