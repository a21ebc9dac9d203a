#pragma once

#include <optional>

#include <QDate>
#include <QString>

#include "platform/db/Decimal.h"

class Query;
struct ContextoLogin;

/// The unit cost of the items of invoiced releases ("Alterar Informações de Pedidos Faturados"):
/// the list of releases "Faturado" with their items, and the cost of one item written alone,
/// guarded by the value read. The database works out the item's and the release's cost and
/// markup from it (db/schema/0721_custo_pedidos.sql). Every value reaches SQL bound.
namespace CustoPedidos {

struct Chave
{
    int codEmp = 0;
    QDate dteRes;
    int numRes = 0;
    int seqLib = 0;
    bool valida() const { return codEmp > 0 && dteRes.isValid() && numRes > 0 && seqLib > 0; }
    bool operator==(const Chave &) const = default;
};

/// What the search boxes hold: numbers and codes as typed (a blank one is no filter), dates
/// (invalid: no filter), amounts (0: no filter).
struct Filtros
{
    QString numRes, nroNfs, codEmp, codCli, codVen;
    QDate emitido1, emitido2, faturado1, faturado2;
    Decimal valor1, valor2;
    /// " Exibido por ": 0 "Cliente", 1 "Vendedor", 2 "No. Pedido", 3 "Dt. Emissão".
    int ordem = 2;
};

/// The releases' statement: the order's client and seller, both in what is shown and in what
/// is filtered; the note number and billing date of the release's issued invoicing. A code that
/// is not a whole number is refused (RefusedValueError naming its box).
QString selecao(const Filtros &f, QVariantMap &parametros);
/// The releases and the items of the current one (detail, items with a released quantity).
void preparaLista(Query &liberacoes, Query &itens);
/// The releases invoiced on `dia`, by order number.
void abreDoDia(Query &liberacoes, const QDate &dia);
void seleciona(Query &liberacoes, const Filtros &f);
Chave chaveDe(const Query &liberacoes);

/// The release's header as the editor shows it.
struct Pedido
{
    QString nomEmp, nomCli, nomVen, dscPfa, ufeRes, cgcCli;
    QDate dteRes;
    Decimal totLib, totCst, totRen;
};
std::optional<Pedido> pedido(const Chave &k);
/// The client's document in the CNPJ pattern (more than 11 characters) or the CPF pattern.
QString formataDocumento(const QString &cgc);
/// The items of a release (the editor's grid).
void preparaItens(Query &itens, const Chave &k);

/// Writes an item's unit cost only, guarded by the cost read: a change by another desk is
/// reported (UpdateConflictError), never overwritten. Nothing is written when the cost is the
/// same. A negative cost is refused. Returns whether it wrote.
bool gravaCusto(const Chave &k, int seqLb2, const Decimal &lido, const Decimal &novo);

} // namespace CustoPedidos
