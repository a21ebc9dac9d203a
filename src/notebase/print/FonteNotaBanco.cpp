/*
 * Loads an invoice from the database into the in-memory lists that the note print reads. carrega
 * reads the header first and stops if it is missing, then the order, client and parameters, then
 * the line tables; releNumerada repeats just the header and the line tables, without instalments.
 * The line tables come through one joined statement whose rows are dealt back to their lists by
 * part number. LinhasDoBanco is the general reader that turns any statement's result into rows.
 */
#include "notebase/print/FonteNotaBanco.h"

#include "platform/db/Query.h"

namespace {
const QString FNB_CHAVE = QStringLiteral(" Where CodEmp = :CodEmp and DteRes = :DteRes and NumRes = :NumRes"
                                         " and SeqLib = :SeqLib and SeqFat = :SeqFat");
}

QList<RegistroNota> LinhasDoBanco(const QString &sql, const QVariantMap &params, bool aparaTextos)
{
    Query q;
    q.setSql(sql);
    // Only parameters named in the text are bound, so one full key map can serve statements that
    // use part of it.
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
            // Trimming is limited to strings; numbers and dates keep their type for later
            // conversion.
            if (aparaTextos && v.metaType().id() == QMetaType::QString)
                v = v.toString().trimmed();
            r.set(f.name(), v);
        }
        out.append(r);
    }
    return out;
}

namespace {
QVariantMap fnbParametros(const ChaveNota &k)
{
    return {{QStringLiteral("CodEmp"), k.codEmp}, {QStringLiteral("DteRes"), k.dteRes},
            {QStringLiteral("NumRes"), k.numRes}, {QStringLiteral("SeqLib"), k.seqLib},
            {QStringLiteral("SeqFat"), k.seqFat}};
}
}

bool FonteNotaBanco::leCabecalho(const QVariantMap &chave)
{
    const QList<RegistroNota> cabs = LinhasDoBanco(QStringLiteral("Select * From FatPed") + FNB_CHAVE, chave);
    // Returning before the assignment leaves cab as it was when the row is missing.
    if (cabs.isEmpty())
        return false;
    cab = cabs.first();
    return true;
}

namespace {
/// A part of the sheets' reading: its table, its alias, the columns it takes and its order.
struct ParteFolhas
{
    const char *tabela;
    const char *apelido;
    const char *colunas;
    const char *ordem;
    // Pointer to the list member that receives the part's rows, which lets leFolhas fill all lists
    // with one loop.
    QList<RegistroNota> FonteNotaBanco::*destino;
};

const ParteFolhas kFnbItens{"FatPe2", "p", "p.*", "p.NroPe2", &FonteNotaBanco::itens};
const ParteFolhas kFnbServicos{"FatSer", "s", "s.*", "s.SeqSer", &FonteNotaBanco::ser};
const ParteFolhas kFnbIcms{"FatIcm", "i", "i.PerIcm, i.BasIcm, i.TotIcm", "i.PerIcm", &FonteNotaBanco::icm};
const ParteFolhas kFnbClasses{"FatClf", "c", "c.SeqNfs, c.SeqClf, c.ClsIpi", "c.SeqNfs, c.SeqClf", &FonteNotaBanco::clf};
const ParteFolhas kFnbParcelas{"FatPe3", "v", "v.NroPe3, v.DtvPe3, v.VlpPe3", "v.NroPe3", &FonteNotaBanco::pe3};
}

void FonteNotaBanco::leFolhas(const QVariantMap &chave, bool comParcelas)
{
    // One statement for every part, so the parts are one picture of the note: a row per line of
    // a part (T$ names the part), the part's columns after its flag F$n (1 on a line of its
    // own, 0 on the one empty row of a part without lines), the other parts' columns null.
    QList<const ParteFolhas *> partes{&kFnbItens, &kFnbServicos, &kFnbIcms, &kFnbClasses};
    // Instalments go last, as part 5, so the numbers of the other four parts are the same with or
    // without them.
    if (comParcelas)
        partes << &kFnbParcelas;
    QStringList marcas, colunas, juncoes, ordem;
    for (int n = 1; n <= partes.size(); ++n) {
        const ParteFolhas &p = *partes.at(n - 1);
        const QString a = QLatin1String(p.apelido);
        // RDB$DATABASE has a single row, so each select yields one row carrying the part's number,
        // and the left joins multiply it by that part's lines.
        marcas << QStringLiteral("Select %1 as T$ From RDB$DATABASE").arg(n);
        // CodEmp is part of the join condition, so it is null only when the join found no line.
        // The flag tells that empty row from a real one.
        colunas << QStringLiteral("iif(%1.CodEmp is null, 0, 1) as F$%2, ").arg(a).arg(n) + QLatin1String(p.colunas);
        // The T$ test in the join ties each table to its own part number; without it the tables
        // would multiply each other, and 3 items with 2 services would give 6 combined rows.
        juncoes << QStringLiteral(" Left Join %1 %2 On t.T$ = %3 and %2.CodEmp = :CodEmp and %2.DteRes = :DteRes"
                                  " and %2.NumRes = :NumRes and %2.SeqLib = :SeqLib and %2.SeqFat = :SeqFat")
                       .arg(QLatin1String(p.tabela), a)
                       .arg(n);
        // On a row of one part the sort columns of the others are null, so listing them all still
        // orders each part by its own.
        ordem << QLatin1String(p.ordem);
    }
    Query q;
    q.setSql(QStringLiteral("Select t.T$, ") + colunas.join(QStringLiteral(", ")) + QStringLiteral(" From (")
             + marcas.join(QStringLiteral(" union all ")) + QStringLiteral(") t") + juncoes.join(QString())
             + QStringLiteral(" Order by t.T$, ") + ordem.join(QStringLiteral(", ")));
    for (auto it = chave.begin(); it != chave.end(); ++it)
        if (q.hasParam(it.key()))
            q.setParam(it.key(), it.value());
    q.open();
    // Where each part's columns start (its flag) in the row.
    QList<int> inicio;
    // Positions are used because p.* and s.* both bring columns such as CodEmp, which a name alone
    // could not tell apart.
    for (int c = 0; c < q.fieldCount(); ++c)
        if (q.field(c).name().startsWith(QLatin1String("F$")))
            inicio << c;
    // The closing entry gives the last part an end. If FatPe2 had 40 columns, T$ would be at 0,
    // F$1 at 1 and F$2 at 42, so part 1 would read columns 2 to 41.
    inicio << q.fieldCount();
    // Only the requested parts are emptied, which is how releNumerada keeps the instalments read
    // before.
    for (const ParteFolhas *p : partes)
        (this->*(p->destino)).clear();
    for (q.first(); !q.eof(); q.next()) {
        const int n = q.field(QStringLiteral("T$")).value().toInt();
        // Skips the placeholder row of a part without lines, which would otherwise become a blank
        // item or service.
        if (n < 1 || n > partes.size() || q.field(inicio.at(n - 1)).value().toInt() != 1)
            continue;
        RegistroNota r;
        for (int c = inicio.at(n - 1) + 1; c < inicio.at(n); ++c)
            r.set(q.field(c).name(), q.field(c).value());
        (this->*(partes.at(n - 1)->destino)).append(r);
    }
}

bool FonteNotaBanco::releNumerada(const ChaveNota &k)
{
    const QVariantMap chave = fnbParametros(k);
    if (!leCabecalho(chave))
        return false;
    leFolhas(chave, false);
    return true;
}

bool FonteNotaBanco::carrega(const ChaveNota &k)
{
    const QVariantMap chave = fnbParametros(k);
    if (!leCabecalho(chave))
        return false;

    // The order's client and seller, that client's row and the print parameters in one reading:
    // each part keeps its own columns (the prefixed ones), and a part whose row is missing
    // stays empty, as it would read alone.
    Query q;
    // Starting from the one-row RDB$DATABASE with left joins keeps the row even when order, client
    // or parameters are missing; each ACHOU flag says which were found.
    q.setSql(QStringLiteral(
        "Select iif(p.NumRes is null, 0, 1) as P$ACHOU, p.CodCli as P$CODCLI, p.CodVen as P$CODVEN,"
        " r.ACHOU as R$ACHOU, r.ImpRef as R$IMPREF, r.QtdLin as R$QTDLIN, r.QtdNot as R$QTDNOT,"
        " iif(c.CodCli is null, 0, 1) as C$ACHOU, c.*"
        " From RDB$DATABASE"
        " Left Join PedRes p On p.CodEmp = :CodEmp and p.DteRes = :DteRes and p.NumRes = :NumRes"
        " Left Join FinCli c On c.CodCli = p.CodCli"
        " Left Join (Select First 1 1 as ACHOU, ImpRef, QtdLin, QtdNot From FatPar) r On 1 = 1"));
    for (const QString &n : {QStringLiteral("CodEmp"), QStringLiteral("DteRes"), QStringLiteral("NumRes")})
        q.setParam(n, chave.value(n));
    q.open();
    // Cleared first, so a second load cannot keep columns of the previous invoice.
    ped = RegistroNota();
    cli = RegistroNota();
    par = RegistroNota();
    const bool temPed = q.value(QStringLiteral("P$ACHOU")).toInt() == 1;
    const bool temCli = q.value(QStringLiteral("C$ACHOU")).toInt() == 1;
    const bool temPar = q.value(QStringLiteral("R$ACHOU")).toInt() == 1;
    for (int c = 0; c < q.fieldCount(); ++c) {
        const QString nome = q.field(c).name().toUpper();
        const QVariant v = q.value(nome);
        // The prefix picks the destination and is cut off: P$CODCLI becomes CODCLI in ped, while
        // the unprefixed CODCLI from c.* goes to cli.
        if (nome.startsWith(QLatin1String("P$"))) {
            if (temPed && nome != QLatin1String("P$ACHOU"))
                ped.set(nome.mid(2), v);
        } else if (nome.startsWith(QLatin1String("R$"))) {
            if (temPar && nome != QLatin1String("R$ACHOU"))
                par.set(nome.mid(2), v);
        } else if (temCli && nome != QLatin1String("C$ACHOU")) {
            // Only the client's texts are trimmed; ped and par keep theirs as read.
            cli.set(nome, v.metaType().id() == QMetaType::QString ? QVariant(v.toString().trimmed()) : v);
        }
    }

    leFolhas(chave, true);
    return true;
}
