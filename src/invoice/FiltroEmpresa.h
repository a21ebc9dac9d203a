#pragma once

#include <QString>

class FiltroLista;
class QLineEdit;
class Query;

/// The companies a login sees in the lists: every one, or in the restricted company mode only
/// the branch companies (CodFil > 0), or only the mode's own company when it names one.
struct RestricaoEmpresa
{
    bool restrito = false;
    int seqImp = 0; ///< the mode's only company (0: the branch companies)

    /// The mode of the login (read from the parameters when not known yet).
    static RestricaoEmpresa doLogin();
    /// " and <coluna> ..." that limits a company column; empty outside the mode. The company
    /// is bound as :R_SEQIMP (vincula).
    QString condicao(const QString &coluna) const;
    /// Binds :R_SEQIMP when the statement of q has it.
    void vincula(Query &q) const;
};

/// Leaving the company code of a list's filter: a blank code clears the name; otherwise the
/// company's `coluna` (NomEmp or ApeEmp) is shown, within the restricted company mode (only the
/// branch companies, or only the mode's company), and an unknown code fails with
/// "Empresa Informada não Encontrada." on the code box.
void ConfereEmpresaDoFiltro(QLineEdit *codigo, QLineEdit *nome, const QString &coluna);

/// Leaving a code box of a list's filter: the name box shows what `sql` (one parameter, :Cod,
/// the code as a number) answers, or nothing for a blank code or an unknown one.
void MostraNomeDoCodigo(QLineEdit *codigo, QLineEdit *nome, const QString &sql);

/// The entities whose code a list's filter takes.
enum class EntidadeFiltro { Empresa, Cliente, Vendedor, Banco };

/// Leaving the code box of an entity: the company as ConfereEmpresaDoFiltro (its `colunaEmpresa`),
/// the others as MostraNomeDoCodigo (client NomCli, seller NomVen, bank NomBan).
void MostraNomeDaEntidade(EntidadeFiltro entidade, QLineEdit *codigo, QLineEdit *nome, const QString &colunaEmpresa);

/// A date filter typed as dd/mm/yyyy: used only when the text holds a digit.
void DefineDataDigitada(FiltroLista &filtros, const QString &nome, const QString &texto);
/// An amount filter: left out when blank or 0 (an amount that does not read is refused by
/// FiltroLista::define).
void DefineValorAcimaDeZero(FiltroLista &filtros, const QString &nome, const QString &texto);
