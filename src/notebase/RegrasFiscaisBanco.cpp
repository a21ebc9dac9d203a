/*
 * Answers each question of the fiscal rules with one SELECT and copies the row into plain structs,
 * so callers never hold a query. Columns are read by position, which ties the order of every
 * SELECT list to the indexes of its reader: the two must change together. Single-row lookups
 * report a missing row through achado or an empty optional, while the two list methods hand back
 * every match for the caller to choose from. Nothing is kept between calls, so each call queries
 * again.
 */
#include "notebase/RegrasFiscaisBanco.h"

#include <QSqlQuery>

#include "platform/db/Database.h"

namespace fiscal {

namespace {

// Stored texts are trimmed here just as the bound keys are trimmed below, so padding does not
// disturb comparisons such as the one in itemEmpresa.
QString texto(const QSqlQuery &q, int i) { return Database::cleaned(q.value(i)).toString().trimmed(); }

// A NULL column and a value that does not convert both end as a default Decimal, so the caller
// cannot tell them apart. Other values are cut to four places: 17.123456 becomes 17.1235.
Decimal decimal(const QSqlQuery &q, int i)
{
    const QVariant v = q.value(i);
    if (v.isNull())
        return Decimal();
    return Decimal::fromVariant(v).value_or(Decimal()).rounded(4);
}

// Keeps NULL apart from 0, because a plain toInt would turn "no rule row" into an id of 0.
QVariant inteiroOuNulo(const QSqlQuery &q, int i)
{
    const QVariant v = q.value(i);
    return v.isNull() ? QVariant() : QVariant(v.toInt());
}

// The item key shared by the queries on EstPro, EstIte and EstQte. The names must match their
// :CLP, :GRU, :SUB and :PRO placeholders; itemEmpresa and linhasEstoque add their own values to
// the returned map.
QVariantMap chaveItem(const CodigoItem &item)
{
    return {{QStringLiteral("CLP"), item.codClp.trimmed()},
            {QStringLiteral("GRU"), item.codGru.trimmed()},
            {QStringLiteral("SUB"), item.codSub.trimmed()},
            {QStringLiteral("PRO"), item.codPro.trimmed()}};
}

/// A rule's code and type (:COD and :TIP).
QVariantMap codigoETipo(const QString &codigo, const QString &tipo)
{
    return {{QStringLiteral("COD"), codigo.trimmed()}, {QStringLiteral("TIP"), tipo.trimmed()}};
}

/// A product's rules of one direction, the seven columns from `de` on.
RegrasProduto regrasProduto(const QSqlQuery &q, int de)
{
    // Filled by position in the field order of RegrasProduto. Six of the seven are texts, so
    // reordering the struct or the SELECT would still compile and put codes in the wrong fields.
    return {texto(q, de), texto(q, de + 1), texto(q, de + 2), texto(q, de + 3),
            texto(q, de + 4), texto(q, de + 5), inteiroOuNulo(q, de + 6)};
}

} // namespace

ProdutoFiscal RegrasFiscaisBanco::produto(const CodigoItem &item) const
{
    // After the seven general columns come two blocks in the same order, outgoing at 7 to 13 and
    // incoming at 14 to 20, which lets regrasProduto read either one from its starting index.
    QSqlQuery q = Database::exec(
        QStringLiteral("SELECT pro.CODPRO, pro.DSCPRO, pro.CODUNS, pro.CODST1, pro.CODST2, pro.CODNCM, pro.CLFSAI,"
                       " pro.IPISAI, pro.IPITSD, pro.ICMSAI, pro.ICMTSD, pro.CODSTS, pro.TIPSTS, pro.ID_ESTICM_SAIDA,"
                       " pro.IPIENT, pro.IPITEN, pro.ICMENT, pro.ICMTEN, pro.CODSTE, pro.TIPSTE, pro.ID_ESTICM_ENTRADA"
                       " FROM EstPro pro"
                       " WHERE pro.CODCLP = :CLP AND pro.CODGRU = :GRU AND pro.CODSUB = :SUB AND pro.CODPRO = :PRO"),
        chaveItem(item));
    ProdutoFiscal p;
    if (!q.next() || texto(q, 0).isEmpty())
        return p;
    p.achado = true;
    p.dscPro = texto(q, 1);
    p.codUns = texto(q, 2);
    p.codSt1 = texto(q, 3);
    p.codSt2 = texto(q, 4);
    p.codNcm = texto(q, 5);
    p.clfSai = texto(q, 6);
    p.saida = regrasProduto(q, 7);
    p.entrada = regrasProduto(q, 14);
    return p;
}

namespace {
// The LEFT JOIN keeps a pattern whose IPI code has no rule; columns 18 and 19 are then NULL.
// LOCPFA stays last, at 20, where only padroesPorLocal reads it.
const QString kPadraoColunas = QStringLiteral(
    "SELECT pfa.CODICM, pfa.TIPICM, pfa.CODIPI, pfa.TIPIPI, pfa.ID_ESTICM,"
    " pfa.FRTICM, pfa.SEGICM, pfa.DESICM, pfa.FRTIPI, pfa.SEGIPI, pfa.DESIPI,"
    " pfa.CSTPIS, pfa.CSTIPI, pfa.CSTCOF, pfa.TRBPIS, pfa.TRBCOF, pfa.ALIQPIS, pfa.ALIQCOF,"
    " ipi.CSTIPI, ipi.CSTPIS, pfa.LOCPFA"
    " FROM EstPfa pfa"
    " LEFT JOIN EstIpi ipi ON ipi.CODIPI = pfa.CODIPI AND ipi.TIPIPI = pfa.TIPIPI"
    " WHERE pfa.CODPFA = :COD AND pfa.TIPPFA = :TIP");

// Needs a query already standing on a row, since it sets achado without checking. Column 12 is the
// pattern's own IPI situation and 18 that of the joined rule; they stay separate because
// aplicaPadrao chooses between them.
PadraoFiscal lePadrao(const QSqlQuery &q)
{
    PadraoFiscal p;
    p.achado = true;
    p.codIcm = texto(q, 0);
    p.tipIcm = texto(q, 1);
    p.codIpi = texto(q, 2);
    p.tipIpi = texto(q, 3);
    p.idEsticm = inteiroOuNulo(q, 4);
    p.frtIcm = texto(q, 5);
    p.segIcm = texto(q, 6);
    p.desIcm = texto(q, 7);
    p.frtIpi = texto(q, 8);
    p.segIpi = texto(q, 9);
    p.desIpi = texto(q, 10);
    p.cstPis = texto(q, 11);
    p.cstIpi = texto(q, 12);
    p.cstCof = texto(q, 13);
    p.trbPis = texto(q, 14);
    p.trbCof = texto(q, 15);
    p.aliqPis = decimal(q, 16);
    p.aliqCof = decimal(q, 17);
    p.cstIpiRegra = texto(q, 18);
    p.cstPisRegra = texto(q, 19);
    return p;
}
} // namespace

PadraoFiscal RegrasFiscaisBanco::padrao(const QString &codPfa, const QString &tipPfa) const
{
    QSqlQuery q = Database::exec(kPadraoColunas, codigoETipo(codPfa, tipPfa));
    // Only the first row is taken; a caller that chooses by location uses padroesPorLocal, which
    // runs the same statement.
    if (!q.next())
        return PadraoFiscal();
    return lePadrao(q);
}

QList<RegrasFiscaisBanco::PadraoLocal> RegrasFiscaisBanco::padroesPorLocal(const QString &codPfa, const QString &tipPfa) const
{
    QSqlQuery q = Database::exec(kPadraoColunas, codigoETipo(codPfa, tipPfa));
    QList<PadraoLocal> r;
    while (q.next())
        r.append({lePadrao(q), texto(q, 20)});
    return r;
}

QList<RegrasFiscaisBanco::RegraIcmsEmitente> RegrasFiscaisBanco::regrasIcms(const QString &codIcm, const QString &tipIcm) const
{
    QSqlQuery q = Database::exec(QStringLiteral("SELECT icm.CODST1, icm.CODST2, icm.PERICM, icm.UFEMITENTE, icm.FLGATIVO"
                                                " FROM EstIcm icm WHERE icm.CODICM = :COD AND icm.TIPICM = :TIP"
                                                " ORDER BY icm.ID_ESTICM"),
                                 codigoETipo(codIcm, tipIcm));
    // Inactive rules are listed too, marked by ativa, so leaving them out is up to the caller.
    QList<RegraIcmsEmitente> r;
    while (q.next()) {
        RegraIcmsEmitente e;
        e.regra.achado = true;
        e.regra.codSt1 = texto(q, 0);
        e.regra.codSt2 = texto(q, 1);
        e.regra.perIcm = decimal(q, 2);
        e.ufEmitente = texto(q, 3);
        // The NULL test has to come first: toInt reads NULL as 0, which would make an unset flag
        // inactive.
        e.ativa = q.value(4).isNull() || q.value(4).toInt() == 1;
        r.append(e);
    }
    return r;
}

RegraIcms RegrasFiscaisBanco::regraIcms(const QString &codIcm, const QString &tipIcm,
                                        const std::optional<QString> &ufEmitente, std::optional<int> regTrib) const
{
    QString sql = QStringLiteral("SELECT FIRST 1 icm.CODICM, icm.CODST1, icm.CODST2, icm.PERICM FROM EstIcm icm"
                                 " WHERE icm.CODICM = :COD AND icm.TIPICM = :TIP");
    QVariantMap p = codigoETipo(codIcm, tipIcm);
    // State and regime restrict the search together or not at all; without an issuer state,
    // regTrib is ignored.
    if (ufEmitente) {
        sql += QStringLiteral(" AND icm.UFEMITENTE = :UF AND icm.CODREGTRIB = :REG");
        p.insert(QStringLiteral("UF"), ufEmitente->trimmed());
        // A missing regime is bound as a NULL integer. In SQL an equality with NULL is never true,
        // so no rule is found instead of one from another regime.
        p.insert(QStringLiteral("REG"), regTrib ? QVariant(*regTrib) : QVariant(QMetaType::fromType<int>()));
    }
    // Added last because ORDER BY must follow the optional conditions. With FIRST 1 it makes the
    // lowest id win: of matching rows 12 and 40, row 12 is returned.
    sql += QStringLiteral(" ORDER BY icm.ID_ESTICM");
    QSqlQuery q = Database::exec(sql, p);
    RegraIcms r;
    if (!q.next() || texto(q, 0).isEmpty())
        return r;
    r.achado = true;
    r.codSt1 = texto(q, 1);
    r.codSt2 = texto(q, 2);
    r.perIcm = decimal(q, 3);
    return r;
}

RegraSubstituicao RegrasFiscaisBanco::regraSubstituicao(const QString &codStr, const QString &tipStr,
                                                        const QString &sigUfe, const QString &ufEmitente,
                                                        int regTrib) const
{
    QSqlQuery q = Database::exec(
        QStringLiteral("SELECT FIRST 1 ufe.CODCFO, ufe.CODST2 FROM EstUfe ufe"
                       " WHERE ufe.CODSTR = :COD AND ufe.TIPSTR = :TIP AND ufe.SIGUFE = :UF"
                       " AND ufe.UFEMITENTE = :EMI AND ufe.CODREGTRIB = :REG"),
        {{QStringLiteral("COD"), codStr.trimmed()},
         {QStringLiteral("TIP"), tipStr.trimmed()},
         {QStringLiteral("UF"), sigUfe.trimmed()},
         {QStringLiteral("EMI"), ufEmitente.trimmed()},
         {QStringLiteral("REG"), regTrib}});
    RegraSubstituicao r;
    // A row is enough to count as found, even when its CODCFO is blank, so achado does not promise
    // a CFOP.
    if (!q.next())
        return r;
    r.achado = true;
    r.codCfo = texto(q, 0);
    r.codSt2 = texto(q, 1);
    return r;
}

RegraIpi RegrasFiscaisBanco::regraIpi(const QString &codIpi, const QString &tipIpi) const
{
    QSqlQuery q = Database::exec(
        QStringLiteral("SELECT ipi.CODIPI, ipi.PERIPI, ipi.ALIQ_PIS, ipi.ALIQ_COF, ipi.CSTIPI, ipi.CSTPIS, ipi.CSTCOF,"
                       " ipi.PERIMP FROM EstIpi ipi WHERE ipi.CODIPI = :COD AND ipi.TIPIPI = :TIP"),
        codigoETipo(codIpi, tipIpi));
    RegraIpi r;
    if (!q.next() || texto(q, 0).isEmpty())
        return r;
    r.achado = true;
    r.perIpi = decimal(q, 1);
    r.aliqPis = decimal(q, 2);
    r.aliqCof = decimal(q, 3);
    r.cstIpi = texto(q, 4);
    r.cstPis = texto(q, 5);
    r.cstCof = texto(q, 6);
    r.perImp = decimal(q, 7);
    return r;
}

std::optional<CustosItem> RegrasFiscaisBanco::itemEmpresa(int codEmp, const CodigoItem &item) const
{
    QVariantMap p = chaveItem(item);
    p.insert(QStringLiteral("EMP"), codEmp);
    QSqlQuery q = Database::exec(
        QStringLiteral("SELECT ite.CODPRO, ite.VMEITE, ite.VPFITE, ite.VPRITE, ite.VREITE, ite.VCRITE, ite.VCPITE,"
                       " ite.VPFOUT, ite.VCHITE, ite.CSTITE FROM EstIte ite"
                       " WHERE ite.CODEMP = :EMP AND ite.CODCLP = :CLP AND ite.CODGRU = :GRU AND ite.CODSUB = :SUB"
                       " AND ite.CODPRO = :PRO"),
        p);
    // The code is compared again after the query, so a row that the database matched more loosely,
    // for instance ignoring case, is not accepted.
    if (!q.next() || texto(q, 0) != item.codPro.trimmed())
        return std::nullopt;
    // Nine values of one type filled by position: a swapped column would compile and price items
    // from the wrong cost, as custoPorFlgTab picks among these fields.
    return CustosItem{decimal(q, 1), decimal(q, 2), decimal(q, 3), decimal(q, 4), decimal(q, 5),
                      decimal(q, 6), decimal(q, 7), decimal(q, 8), decimal(q, 9)};
}

int RegrasFiscaisBanco::linhasEstoque(int codEmp, const CodigoItem &item, const QString &codTam,
                                      const QString &codCor) const
{
    QVariantMap p = chaveItem(item);
    p.insert(QStringLiteral("EMP"), codEmp);
    p.insert(QStringLiteral("TAM"), codTam.trimmed());
    p.insert(QStringLiteral("COR"), codCor.trimmed());
    // Counts rows, not quantities: an item whose stock row holds zero pieces still gives 1.
    return Database::scalar(QStringLiteral("SELECT COUNT(*) FROM EstQte qte"
                                           " WHERE qte.CODEMP = :EMP AND qte.CODCLP = :CLP AND qte.CODGRU = :GRU"
                                           " AND qte.CODSUB = :SUB AND qte.CODPRO = :PRO"
                                           " AND qte.CODTAM = :TAM AND qte.CODCOR = :COR"),
                            p)
        .toInt();
}

QString RegrasFiscaisBanco::ufEmpresa(int codEmp) const
{
    return Database::scalar(QStringLiteral("SELECT emp.SIGUFE FROM GerEmp emp WHERE emp.CODEMP = :EMP"),
                            {{QStringLiteral("EMP"), codEmp}})
        .toString()
        .trimmed();
}

QString RegrasFiscaisBanco::flgTab() const
{
    // The order by id keeps the answer the same from call to call should EstPar hold several rows.
    return Database::scalar(QStringLiteral("SELECT FIRST 1 par.FLGTAB FROM EstPar par ORDER BY par.ID_ESTPAR"))
        .toString()
        .trimmed();
}

std::optional<Decimal> RegrasFiscaisBanco::aliquotaUnicaUf(const QString &sigUfe) const
{
    // Without GROUP BY the aggregates give one row even when no rate matches, and MAX over a
    // single row is that row's rate. Rates 12 and 18 count 2 and return none, not 18; a lone 18
    // returns 18.
    QSqlQuery q = Database::exec(
        QStringLiteral("SELECT COUNT(*), MAX(icm.PERICM) FROM GerIcm icm WHERE icm.SIGUFE = :UF"),
        {{QStringLiteral("UF"), sigUfe.trimmed()}});
    if (!q.next() || q.value(0).toInt() != 1)
        return std::nullopt;
    return decimal(q, 1);
}

} // namespace fiscal
