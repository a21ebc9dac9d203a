// Barcodes of the items: the barcode handed back with a chosen item, and the item a scanned
// barcode belongs to.

#include "lookup/TfmPsqPro.h"

#include "platform/db/Query.h"

namespace {
// Expects q with its SQL and parameters already set; it opens the query, takes the first row only
// and gives nullopt when there is none. The SQL must select CodClp, CodGru, CodSub and CodPro,
// since the key is built from those four.
std::optional<ChaveItem> BarrasPrimeiraChave(Query &q)
{
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return ChaveItem{q.value(QStringLiteral("CodClp")).toString(), q.value(QStringLiteral("CodGru")).toString(),
                     q.value(QStringLiteral("CodSub")).toString(), q.value(QStringLiteral("CodPro")).toString()};
}
} // namespace

// With several barcodes on an item, the lowest NroBar wins; an item without one yields an empty
// string.
QString CodigoBarrasItem(const ChaveItem &item, bool soIntegracao)
{
    Query q(nullptr, QStringLiteral("quSql"));
    q.setSql(QStringLiteral(" Select EstBar.CodBar From EstBar Where EstBar.CodClp = :CodClp"
                            "   and EstBar.CodGru = :CodGru   and EstBar.CodSub = :CodSub   and EstBar.CodPro = :CodPro")
             + (soIntegracao ? QStringLiteral("   and EstBar.FlgInt = :FlgInt") : QString())
             + QStringLiteral(" Order by EstBar.NroBar"));
    q.setParam(QStringLiteral("CodClp"), item.CodClp);
    q.setParam(QStringLiteral("CodGru"), item.CodGru);
    q.setParam(QStringLiteral("CodSub"), item.CodSub);
    q.setParam(QStringLiteral("CodPro"), item.CodPro);
    // Bound only when the clause holding :FlgInt was added above, so SQL and parameters stay in
    // step.
    if (soIntegracao)
        q.setParam(QStringLiteral("FlgInt"), QStringLiteral("Sim"));
    q.open();
    return q.isEmpty() ? QString() : q.value(QStringLiteral("CodBar")).toString().trimmed();
}

// Tries EstBar first and falls back to EstPro.CbaPro only when no row matches there. " 789 " is
// searched as "789" in both.
std::optional<ChaveItem> ItemPorCodigoBarras(const QString &codBar)
{
    if (codBar.trimmed().isEmpty())
        return std::nullopt;
    Query bar(nullptr, QStringLiteral("quSql"));
    // Bound as a long text: a scanned code longer than the column finds nothing.
    bar.setSql(QStringLiteral("Select CodClp, CodGru, CodSub, CodPro From EstBar"
                              " Where CodBar = cast(:CodBar as varchar(100))"));
    bar.setParam(QStringLiteral("CodBar"), codBar.trimmed());
    if (auto k = BarrasPrimeiraChave(bar))
        return k;
    Query pro(nullptr, QStringLiteral("quSql"));
    // If several items share the code, the ordering makes the lowest key win every time.
    pro.setSql(QStringLiteral("Select CodClp, CodGru, CodSub, CodPro From EstPro"
                              " Where CbaPro = cast(:CodBar as varchar(100)) and FlbPro = ' '"
                              " Order by CodClp, CodGru, CodSub, CodPro"));
    pro.setParam(QStringLiteral("CodBar"), codBar.trimmed());
    return BarrasPrimeiraChave(pro);
}
