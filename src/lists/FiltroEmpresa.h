#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

class FiltroLista;
class QLineEdit;
class Query;
struct ContextoLogin;

/// The restricted company mode of `contexto` as a condition on a company column: only the
/// mode's company, or only the branch companies; empty outside the mode. The company is bound
/// as :R_SEQIMP (VinculaEmpresa).
QString CondicaoEmpresa(const ContextoLogin &contexto, const QString &coluna);
/// Binds :R_SEQIMP when the statement of q has it.
void VinculaEmpresa(Query &q, const ContextoLogin &contexto);
/// Opens q on `sql` with its filter's parameters and the restricted company bound.
void AbreComEmpresa(Query &q, const QString &sql, const QList<QPair<QString, QVariant>> &parametros,
                    const ContextoLogin &contexto);

/// Leaving the company code of a list's filter: a blank code clears the name; otherwise the
/// company's `coluna` (NomEmp or ApeEmp) is shown, within the restricted company mode (only the
/// branch companies, or only the mode's company), and an unknown code fails with
/// "Empresa Informada não Encontrada." (or the list's own `recusa`) on the code box. The mode is
/// the one `contexto` holds.
void ConfereEmpresaDoFiltro(const ContextoLogin &contexto, QLineEdit *codigo, QLineEdit *nome, const QString &coluna,
                            const QString &recusa = {});

/// Leaving a code box of a list's filter: the name box shows what `sql` (one parameter, :Cod,
/// the code as a number) answers, or nothing for a blank code or an unknown one.
void MostraNomeDoCodigo(QLineEdit *codigo, QLineEdit *nome, const QString &sql);

/// The entities whose code a list's filter takes.
enum class EntidadeFiltro { Empresa, Cliente, Vendedor, Banco, Fornecedor };

/// Leaving the code box of an entity: the company as ConfereEmpresaDoFiltro (its `colunaEmpresa`),
/// the others as MostraNomeDoCodigo (client NomCli, seller NomVen, bank NomBan, supplier ApeFor).
void MostraNomeDaEntidade(const ContextoLogin &contexto, EntidadeFiltro entidade, QLineEdit *codigo, QLineEdit *nome,
                          const QString &colunaEmpresa, const QString &recusaEmpresa = {});

/// A date filter typed as dd/mm/yyyy: used only when the text holds a digit.
void DefineDataDigitada(FiltroLista &filtros, const QString &nome, const QString &texto);
/// An amount filter: left out when blank or 0 (an amount that does not read is refused by
/// FiltroLista::define).
void DefineValorAcimaDeZero(FiltroLista &filtros, const QString &nome, const QString &texto);
