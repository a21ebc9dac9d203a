#pragma once

#include <optional>

#include <QDate>
#include <QString>
#include <QVariant>

#include "lists/ListaDeclarada.h"
#include "platform/db/Decimal.h"
#include "platform/report/Report.h"

class Query;
struct ContextoLogin;

/// A customer's return of goods of an order release ("Devolução de Romaneios"): the header FatDep
/// keyed by the release (CODEMP, DTERES, NUMRES, SEQLIB) and its sequence SEQDEP, one item FatDe2
/// per released item. The database makes the items, keeps the balances and totals, refuses a
/// quantity above the release's balance, an RMA quantity above the returned one and any change of
/// a return no longer "Nao Concluido", and posts "Concluido" and "Cancelado"
/// (db/schema/0593_devolucao_romaneios.sql). Every value reaches SQL bound.
namespace DevolucaoRomaneio {

inline const QString NaoConcluido = QStringLiteral("Nao Concluido");
inline const QString Concluido = QStringLiteral("Concluido");
inline const QString Cancelado = QStringLiteral("Cancelado");

struct Chave
{
    int codEmp = 0;
    QDate dteRes;
    int numRes = 0;
    int seqLib = 0;
    int seqDep = 0;
    bool valida() const { return codEmp > 0 && dteRes.isValid() && numRes > 0 && seqLib > 0 && seqDep > 0; }
    bool operator==(const Chave &) const = default;
};

// ---- the list (TfmManDep)

/// The list as a table: its filters, its grid, its statement.
const ListaDeclarada &lista();
/// "Exibido por": 0 "Cliente", 1 "Vendedor", 2 "Data de Entrada", 3 "Número do Pedido".
QString ordem(int indice);
/// The list and its items (detail: the items with a quantity in the return).
void preparaLista(Query &lista, Query &itens);
void abreDoDia(Query &lista, const QDate &dia, const ContextoLogin &contexto);
/// Throws FiltroLista::ValorInvalido, DbError.
void seleciona(Query &lista, const ValoresFiltro &valores, int ordem, const ContextoLogin &contexto);
Chave chaveDe(const Query &q);

/// The header as it stands in the database.
struct Cabecalho
{
    Chave chave;
    QString sitDep, flgDep, obsDep, obsCft;
    bool atuEst = false, intFin = false;
    int qtiDep = 0;
    Decimal totGer, totDep, qtsDep;
    int codCli = 0, codVen = 0;
};
std::optional<Cabecalho> le(const Chave &k);

/// Deletes a return never confirmed, its items with it; refused (RefusedValueError) for any
/// other state, a change meanwhile reported (UpdateConflictError).
void exclui(const Chave &k);
/// The cancellation's question, by the return's posting switches.
QString perguntaCancelamento(bool atuEst, bool intFin);
/// "Concluido" -> "Cancelado" with the reason, today, now and the user; guarded by the state read.
void cancela(const Chave &k, const QString &obs, int codUsu);

/// "Devolução de Romaneios": the current return's items with a quantity (A4 portrait).
ReportDocument impressao(const Chave &k);

// ---- the entry (TfmManDe1, TfmManDe2)

/// The order of a company by its number: the latest one when several dates hold the number.
struct Pedido
{
    bool existe = false;
    QDate dteRes;
    QString ufeRes;
    int codCli = 0, codVen = 0;
    QString nomCli, nomVen;
};
Pedido pedidoPorNumero(int codEmp, int numRes);
/// The order of the company, number and date.
Pedido pedido(int codEmp, const QDate &dteRes, int numRes);
/// Whether any item of the order still has a quantity not returned (PedRe2).
bool temSaldo(int codEmp, const QDate &dteRes, int numRes);
/// The release's state; empty when the order has no such release.
QString situacaoLiberacao(int codEmp, const QDate &dteRes, int numRes, int seqLib);
QString apelidoEmpresa(int codEmp);

/// The header's checks before it is stored: the refusal and the field it names ("CODEMP",
/// "NUMRES", "DTERES", "SEQLIB", "DTEDEP"); empty when it may be stored.
struct Recusa
{
    QString mensagem;
    QString campo;
};
Recusa confereCabecalho(int codEmp, int numRes, const QDate &dteRes, int seqLib, const QDate &dteDep);

/// Stores a new return (the database numbers it and makes its items) and finds it again by its
/// insert tag. Throws DbError.
Chave insere(int codEmp, const QDate &dteRes, int numRes, int seqLib, const QDate &dteDep, int codUsu);
/// The return date of a return being entered.
void gravaData(const Chave &k, const QDate &antiga, const QDate &nova);

/// One item as read.
struct Item
{
    int seqDe2 = 0;
    Decimal ultQts, qtdRma, sldDe2, qtdDe2;
};
/// The refusal of the quantities typed for an item (empty when they may be written): the
/// returned quantity above what the release still has for it (its balance plus what this return
/// holds now), a negative one, an RMA quantity above the returned one.
QString recusaQuantidades(const Item &lido, const Decimal &ultQts, const Decimal &qtdRma);
/// Writes the item's quantities, guarded by the values read. Throws RefusedValueError (the
/// refusal above), UpdateConflictError, DbError (the database's refusal).
void gravaItem(const Chave &k, const Item &lido, const Decimal &ultQts, const Decimal &qtdRma);
/// Space: the whole balance added to the item's quantity, or 0 when there is no balance.
Decimal quantidadeEspaco(const Item &lido);
/// F6: the mark "*" / " " toggled.
void alternaMarca(const Chave &k, const QString &lida);
/// F12's refusal: none while the return has no item or no total.
bool podeConfirmar(const Cabecalho &c);
/// "Concluido" with the remark (required), guarded by "Nao Concluido"; throws RefusedValueError
/// for an empty remark.
void confirma(const Chave &k, const QString &obs);

} // namespace DevolucaoRomaneio
