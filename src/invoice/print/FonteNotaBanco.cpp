/*
 * Loads from the database what is needed to print one commercial note: header, order, client,
 * parameters, items, instalments, services and tax lines. A generic helper turns a query into a
 * list of name-to-value records, and carrega runs it table by table with the same note key. The
 * header comes first and decides whether the rest is read.
 */
#include "invoice/print/FonteNotaBanco.h"

#include "platform/db/Query.h"

namespace {
// Starts with a blank so it can be appended directly to a Select.
const QString FNB_CHAVE = QStringLiteral(" Where CodEmp = :CodEmp and DteRes = :DteRes and NumRes = :NumRes"
                                         " and SeqLib = :SeqLib and SeqFat = :SeqFat");
}

QList<RegistroNota> LinhasDoBanco(const QString &sql, const QVariantMap &params, bool aparaTextos)
{
    Query q;
    q.setSql(sql);
    // Parameters the SQL does not name are skipped, which lets one map with the five key values
    // serve PedRes too, where just three are used.
    for (auto it = params.begin(); it != params.end(); ++it)
        if (q.hasParam(it.key()))
            q.setParam(it.key(), it.value());
    q.open();
    QList<RegistroNota> out;
    for (q.first(); !q.eof(); q.next()) {
        RegistroNota r;
        for (int c = 0; c < q.fieldCount(); ++c) {
            const Field &f = q.field(c);
            QVariant v = q.value(f.name());
            // Trims text values only; numbers and dates keep their type.
            if (aparaTextos && v.metaType().id() == QMetaType::QString)
                v = v.toString().trimmed();
            r.set(f.name(), v);
        }
        out.append(r);
    }
    return out;
}

bool FonteNotaBanco::carrega(const ChaveFaturamento &k)
{
    const QVariantMap chave{{QStringLiteral("CodEmp"), k.codEmp}, {QStringLiteral("DteRes"), k.dteRes},
                            {QStringLiteral("NumRes"), k.numRes}, {QStringLiteral("SeqLib"), k.seqLib},
                            {QStringLiteral("SeqFat"), k.seqFat}};
    const QList<RegistroNota> cabs = LinhasDoBanco(QStringLiteral("Select * From FatPed") + FNB_CHAVE, chave);
    // A missing note is the one case reported as false, and the members are left untouched. Other
    // missing rows give empty records or lists.
    if (cabs.isEmpty())
        return false;
    cab = cabs.first();

    const QList<RegistroNota> peds = LinhasDoBanco(
        QStringLiteral("Select CodCli, CodVen From PedRes Where CodEmp = :CodEmp and DteRes = :DteRes and NumRes = :NumRes"),
        chave);
    ped = peds.isEmpty() ? RegistroNota() : peds.first();

    // The client is the one on the order, not the one on the note's header, and its texts are
    // trimmed.
    const QList<RegistroNota> clis = LinhasDoBanco(
        QStringLiteral("Select * From FinCli Where CodCli = :CodCli"),
        {{QStringLiteral("CodCli"), ped.valor(QStringLiteral("CODCLI"))}}, true);
    cli = clis.isEmpty() ? RegistroNota() : clis.first();

    const QList<RegistroNota> pars = LinhasDoBanco(QStringLiteral("Select ImpRef, QtdLin, QtdNot From FatPar"), {});
    par = pars.isEmpty() ? RegistroNota() : pars.first();

    itens = LinhasDoBanco(QStringLiteral("Select * From FatPe2") + FNB_CHAVE + QStringLiteral(" Order by NroPe2"), chave);
    pe3 = LinhasDoBanco(QStringLiteral("Select NroPe3, DtvPe3, VlpPe3 From FatPe3") + FNB_CHAVE + QStringLiteral(" Order by NroPe3"),
                    chave);
    // Read without an Order by, as is FatIcm, so their row order is up to the database.
    ser = LinhasDoBanco(QStringLiteral("Select * From FatSer") + FNB_CHAVE, chave);
    icm = LinhasDoBanco(QStringLiteral("Select PerIcm, BasIcm, TotIcm From FatIcm") + FNB_CHAVE, chave);
    clf = LinhasDoBanco(QStringLiteral("Select SeqNfs, SeqClf, ClsIpi From FatClf") + FNB_CHAVE + QStringLiteral(" Order by SeqNfs, SeqClf"),
                    chave);
    return true;
}
