/*
 * Lists released orders whose state is 'Faturado', reads one order's header and item lines, and
 * writes a changed item cost. preparaLista sets up the list and its detail query without opening
 * them; abreDoDia or seleciona then gives the list its SQL and opens it. Both build on kBase, so
 * the list has the same columns however it was selected. From the list's current row chaveDe takes
 * the four-part key that pedido, preparaItens and gravaCusto work with. Typed values reach the SQL
 * as bound parameters, not as text.
 */
#include "cancellation/CustoPedidos.h"

#include <QSqlQuery>

#include "platform/db/Database.h"
#include "platform/db/EscritaGuardada.h"
#include "platform/db/Query.h"

namespace CustoPedidos {

namespace {

QString texto(const QVariant &v) { return Database::cleaned(v).toString().trimmed(); }
/// A NUMERIC read through the driver, which may hand it over as a double: back to its scale.
Decimal dec(const QVariant &v, int escala = 2)
{
    // The scale counts only for a double; other types go through fromVariant, and a value it
    // cannot convert becomes a default Decimal instead of an error.
    if (v.typeId() == QMetaType::Double)
        return Decimal::fromDouble(v.toDouble(), escala);
    return Decimal::fromVariant(v).value_or(Decimal());
}

/// The release's issued invoicing: its note number and billing date.
const QString kNota = QStringLiteral(
    "(Select First 1 %1 From FatPed f Where f.CodEmp = PedLib.CodEmp and f.DteRes = PedLib.DteRes"
    " and f.NumRes = PedLib.NumRes and f.SeqLib = PedLib.SeqLib and f.SitFat = 'Faturado' Order by f.SeqFat Desc)");

// Built from kNota while the file's statics are initialised, so it must stay below it. It ends
// inside its Where clause: callers append " and ..." conditions first and the Order by last.
const QString kBase = QStringLiteral(
    "Select PedLib.CodEmp, PedLib.DteRes, PedLib.NumRes, PedLib.SeqLib, PedLib.TotLib, PedLib.TotGer, PedLib.TotCst,"
    " PedLib.TotRen, PedRes.CodCli, PedRes.CodVen, ") + kNota.arg(QStringLiteral("f.NroNfs")) + QStringLiteral(" as NroNfs, ")
    + kNota.arg(QStringLiteral("f.DteFat")) + QStringLiteral(
    " as DteFat, TextoOcor(IntStrZeros(PedRes.CodCli,7),'-',FinCli.ApeCli,'','','','') as ApeCli"
    " From PedLib INNER JOIN PedRes ON (PedLib.CodEmp = PedRes.CodEmp AND PedLib.DteRes = PedRes.DteRes"
    " AND PedLib.NumRes = PedRes.NumRes)"
    " LEFT JOIN FinCli ON (PedRes.CodCli = FinCli.CodCli)"
    " Where PedLib.SitLib = 'Faturado'");

// Turns a typed filter into an int parameter, or throws a refusal naming the field by its label.
// Blank text is refused too, so callers test for it beforehand.
QVariant inteiro(const QString &typed, const QString &rotulo)
{
    bool ok = false;
    const qint64 n = typed.trimmed().toLongLong(&ok);
    // The number is parsed in 64 bits so that the range can be checked before narrowing:
    // 3000000000 is refused here instead of wrapping in the int below.
    if (!ok || n < 0 || n > 2147483647)
        throw RefusedValueError(QStringLiteral("Valor Inválido para o Campo %1.").arg(rotulo));
    return int(n);
}

} // namespace

// Returns the whole statement and adds to `p` one value for each placeholder it wrote; a filter
// left blank adds neither. The two must be used together. Throws RefusedValueError when a typed
// number is not valid.
QString selecao(const Filtros &f, QVariantMap &p)
{
    QString sql = kBase;
    auto igual = [&](const QString &typed, const QString &coluna, const QString &nome, const QString &rotulo) {
        // Blank means no filter, while a typed 0 is a real condition (column = 0).
        if (typed.trimmed().isEmpty())
            return;
        sql += " and " + coluna + " = :" + nome;
        p.insert(nome, inteiro(typed, rotulo));
    };
    igual(f.codEmp, QStringLiteral("PedLib.CodEmp"), QStringLiteral("F_CODEMP"), QStringLiteral("Empresa"));
    igual(f.numRes, QStringLiteral("PedLib.NumRes"), QStringLiteral("F_NUMRES"), QStringLiteral("Número do Pedido"));
    // The client and seller filtered are the ones shown: the order's.
    igual(f.codCli, QStringLiteral("PedRes.CodCli"), QStringLiteral("F_CODCLI"), QStringLiteral("Cliente"));
    igual(f.codVen, QStringLiteral("PedRes.CodVen"), QStringLiteral("F_CODVEN"), QStringLiteral("Vendedor"));
    // Matches the number of any issued invoicing of the release, whereas the NroNfs column shows
    // the one with the highest SeqFat. With notes 10 and then 11, a search for 10 finds the
    // release and the row shows 11.
    if (!f.nroNfs.trimmed().isEmpty()) {
        sql += QStringLiteral(" and Exists (Select 1 From FatPed f Where f.CodEmp = PedLib.CodEmp and f.DteRes ="
                              " PedLib.DteRes and f.NumRes = PedLib.NumRes and f.SeqLib = PedLib.SeqLib"
                              " and f.SitFat = 'Faturado' and f.NroNfs = :F_NRONFS)");
        p.insert(QStringLiteral("F_NRONFS"), inteiro(f.nroNfs, QStringLiteral("No. da Nota Fiscal")));
    }
    auto data = [&](const QDate &d, const QString &cond, const QString &nome) {
        if (!d.isValid())
            return;
        sql += " and " + cond + " :" + nome;
        p.insert(nome, d);
    };
    data(f.emitido1, QStringLiteral("PedLib.DteRes >="), QStringLiteral("F_DTERES1"));
    data(f.emitido2, QStringLiteral("PedLib.DteRes <="), QStringLiteral("F_DTERES2"));
    // %1 takes the comparison and %2 the parameter's name, so that each end of the period can be
    // given alone and has its own placeholder.
    const QString faturado = QStringLiteral("Exists (Select 1 From FatPed f Where f.CodEmp = PedLib.CodEmp and f.DteRes ="
                                            " PedLib.DteRes and f.NumRes = PedLib.NumRes and f.SeqLib = PedLib.SeqLib"
                                            " and f.SitFat = 'Faturado' and f.DteFat %1 :%2)");
    if (f.faturado1.isValid()) {
        sql += " and " + faturado.arg(QStringLiteral(">="), QStringLiteral("F_DTEFAT1"));
        p.insert(QStringLiteral("F_DTEFAT1"), f.faturado1);
    }
    if (f.faturado2.isValid()) {
        sql += " and " + faturado.arg(QStringLiteral("<="), QStringLiteral("F_DTEFAT2"));
        p.insert(QStringLiteral("F_DTEFAT2"), f.faturado2);
    }
    // Zero or less means no limit, for this bound and for the upper one.
    if (f.valor1 > Decimal()) {
        sql += QStringLiteral(" and PedLib.TotGer >= :F_TOTGER1");
        p.insert(QStringLiteral("F_TOTGER1"), QVariant::fromValue(f.valor1));
    }
    if (f.valor2 > Decimal()) {
        sql += QStringLiteral(" and PedLib.TotGer <= :F_TOTGER2");
        p.insert(QStringLiteral("F_TOTGER2"), QVariant::fromValue(f.valor2));
    }
    // The key columns that follow the chosen column settle ties, so equal clients or dates keep a
    // fixed order. Any value other than 0, 1 or 3 sorts by order number.
    switch (f.ordem) {
    case 0: sql += QStringLiteral(" Order by CodCli, NumRes, CodEmp, DteRes, SeqLib"); break;
    case 1: sql += QStringLiteral(" Order by CodVen, NumRes, CodEmp, DteRes, SeqLib"); break;
    case 3: sql += QStringLiteral(" Order by DteRes, NumRes, CodEmp, SeqLib"); break;
    default: sql += QStringLiteral(" Order by NumRes, CodEmp, DteRes, SeqLib"); break;
    }
    return sql;
}

void preparaLista(Query &l, Query &itens)
{
    l.setKeyFields(QStringLiteral("CODEMP;DTERES;NUMRES;SEQLIB"));
    // The parameters bear the names of the list's key columns, which setMaster is given below;
    // renaming one side means renaming the other. Lines with UltQts of zero are left out.
    itens.setSql(QStringLiteral(
        "Select PedLb2.CodEmp, PedLb2.DteRes, PedLb2.NumRes, PedLb2.SeqLib, PedLb2.SeqLb2,"
        " TextoOcor(PedLb2.CodGru,'.',PedLb2.CodSub,'.',PedLb2.CodPro,'-',PedLb2.DesLb2) as DscPro, PedLb2.UltQts,"
        " PedLb2.VlqLb2, PedLb2.IcmLb2, PedLb2.TotLb2, PedLb2.VcsLb2, PedLb2.TotCst, PedLb2.TotRen From PedLb2"
        " Where PedLb2.CodEmp = :CodEmp and PedLb2.DteRes = :DteRes and PedLb2.NumRes = :NumRes"
        " and PedLb2.SeqLib = :SeqLib and PedLb2.UltQts > 0 Order by PedLb2.SeqLb2"));
    itens.setKeyFields(QStringLiteral("CODEMP;DTERES;NUMRES;SEQLIB;SEQLB2"));
    itens.setMaster(&l, QStringLiteral("CODEMP;DTERES;NUMRES;SEQLIB"));
}

void abreDoDia(Query &l, const QDate &dia)
{
    l.close();
    l.setSql(kBase + QStringLiteral(" and PedLib.DteLib = :DteLib Order by NumRes, CodEmp, DteRes, SeqLib"));
    l.setParam(QStringLiteral("DteLib"), dia);
    l.open();
}

void seleciona(Query &l, const Filtros &f)
{
    QVariantMap p;
    // Built before the list is closed: when a typed filter is refused, the exception leaves the
    // open list and its rows untouched.
    const QString sql = selecao(f, p);
    l.close();
    l.setSql(sql);
    l.setParams(p);
    l.open();
}

Chave chaveDe(const Query &q)
{
    // With no current row to read, the result is a default-constructed key.
    if (!q.isActive() || q.isEmpty())
        return {};
    return {q.value(QStringLiteral("CODEMP")).toInt(), q.value(QStringLiteral("DTERES")).toDate(),
            q.value(QStringLiteral("NUMRES")).toInt(), q.value(QStringLiteral("SEQLIB")).toInt()};
}

// Reads the header by key, or nullopt when the release or its order is not there. The left joins
// keep the order even if its client, seller, company or EstPfa row is missing.
std::optional<Pedido> pedido(const Chave &k)
{
    QSqlQuery q = Database::exec(
        QStringLiteral("Select GerEmp.NomEmp, FinCli.NomCli, FinVen.NomVen, EstPfa.DscPfa, PedRes.UfeRes, FinCli.CgcCli,"
                       " PedLib.TotLib, PedLib.TotCst, PedLib.TotRen From PedLib"
                       " INNER JOIN PedRes ON (PedRes.CodEmp = PedLib.CodEmp and PedRes.DteRes = PedLib.DteRes"
                       " and PedRes.NumRes = PedLib.NumRes)"
                       " LEFT JOIN EstPfa ON (EstPfa.CodPfa = PedRes.CodPfa and EstPfa.TipPfa = PedRes.TipPfa)"
                       " LEFT JOIN FinCli ON (FinCli.CodCli = PedRes.CodCli)"
                       " LEFT JOIN FinVen ON (FinVen.CodVen = PedRes.CodVen)"
                       " LEFT JOIN GerEmp ON (GerEmp.CodEmp = PedRes.CodEmp)"
                       " Where PedLib.CodEmp = :CodEmp and PedLib.DteRes = :DteRes and PedLib.NumRes = :NumRes"
                       " and PedLib.SeqLib = :SeqLib"),
        {{QStringLiteral("CodEmp"), k.codEmp},
         {QStringLiteral("DteRes"), k.dteRes},
         {QStringLiteral("NumRes"), k.numRes},
         {QStringLiteral("SeqLib"), k.seqLib}});
    if (!q.next())
        return std::nullopt;
    Pedido p;
    // Columns are read by position, so these indexes must follow the Select's order, 0 for NomEmp
    // to 8 for TotRen.
    p.nomEmp = texto(q.value(0));
    p.nomCli = texto(q.value(1));
    p.nomVen = texto(q.value(2));
    p.dscPfa = texto(q.value(3));
    p.ufeRes = texto(q.value(4));
    p.cgcCli = texto(q.value(5));
    p.dteRes = k.dteRes;
    p.totLib = dec(q.value(6));
    p.totCst = dec(q.value(7));
    p.totRen = dec(q.value(8));
    return p;
}

// The length alone picks the mask: 12345678000199 becomes 12.345.678/0001-99 and 12345678901
// becomes 123.456.789-01. The input must be bare digits, since one already punctuated would be
// counted and cut with its signs.
QString formataDocumento(const QString &cgc)
{
    const QString c = cgc.trimmed();
    if (c.isEmpty())
        return {};
    if (c.size() > 11)
        return c.mid(0, 2) + "." + c.mid(2, 3) + "." + c.mid(5, 3) + "/" + c.mid(8, 4) + "-" + c.mid(12, 2);
    return c.mid(0, 3) + "." + c.mid(3, 3) + "." + c.mid(6, 3) + "-" + c.mid(9, 2);
}

// Opens the item lines of one release by its key, with no master query behind them. The line
// filter and order are those of preparaLista's detail, with fewer columns.
void preparaItens(Query &itens, const Chave &k)
{
    itens.close();
    itens.setSql(QStringLiteral(
        "Select PedLb2.CodEmp, PedLb2.DteRes, PedLb2.NumRes, PedLb2.SeqLib, PedLb2.SeqLb2,"
        " TextoOcor(PedLb2.CodGru,'.',PedLb2.CodSub,'.',PedLb2.CodPro,'-',PedLb2.DesLb2) as DscPro, PedLb2.UltQts,"
        " PedLb2.VlqLb2, PedLb2.VcsLb2, PedLb2.TotRen From PedLb2"
        " Where PedLb2.CodEmp = :CodEmp and PedLb2.DteRes = :DteRes and PedLb2.NumRes = :NumRes"
        " and PedLb2.SeqLib = :SeqLib and PedLb2.UltQts > 0 Order by PedLb2.SeqLb2"));
    itens.setKeyFields(QStringLiteral("CODEMP;DTERES;NUMRES;SEQLIB;SEQLB2"));
    itens.setParam(QStringLiteral("CodEmp"), k.codEmp);
    itens.setParam(QStringLiteral("DteRes"), k.dteRes);
    itens.setParam(QStringLiteral("NumRes"), k.numRes);
    itens.setParam(QStringLiteral("SeqLib"), k.seqLib);
    itens.open();
}

// `lido` is the cost as the caller read it and `novo` the one to store. From 10.00 to 12.50 a
// write is made; from 10.00 to 10.00 the result is false with the database not touched, so false
// is not in itself an error. A negative cost throws before anything is written.
bool gravaCusto(const Chave &k, int seqLb2, const Decimal &lido, const Decimal &novo)
{
    if (novo < Decimal())
        throw RefusedValueError(QStringLiteral("Custo do Item não pode ser Negativo."));
    if (novo == lido)
        return false;
    // All five key columns are needed to name a single item line. The cost read goes along with
    // the new one, and VCSLB2 is the only column handed over for change.
    return EscritaGuardada(QStringLiteral("PedLb2"))
        .chave(QStringLiteral("CODEMP"), k.codEmp)
        .chave(QStringLiteral("DTERES"), k.dteRes)
        .chave(QStringLiteral("NUMRES"), k.numRes)
        .chave(QStringLiteral("SEQLIB"), k.seqLib)
        .chave(QStringLiteral("SEQLB2"), seqLb2)
        .altera(QStringLiteral("VCSLB2"), QVariant::fromValue(lido), QVariant::fromValue(novo))
        .atualiza();
}

} // namespace CustoPedidos
