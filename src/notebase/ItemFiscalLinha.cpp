/*
 * Carries an item line between the column map of a grid row and the ItemFiscal that the tax rules
 * work on. saiProduto drives it when a product code is entered: it normalises the code, converts
 * the map with paraFiscal, runs the rules and writes their result back with deFiscal. novaLinha
 * makes the map of a fresh line. The two conversions name the same columns, so a field added to
 * one belongs in the other.
 */
#include "notebase/ItemFiscalLinha.h"

#include "services/Funcoes.h"

namespace fiscal::linha {

namespace {

QString linhaTxt(const QVariantMap &m, const char *c) { return m.value(QLatin1String(c)).toString().trimmed(); }

// A missing, null or unconvertible value counts as Decimal(), so a bad number in the map raises no
// error.
Decimal linhaDec(const QVariantMap &m, const char *c)
{
    const QVariant v = m.value(QLatin1String(c));
    if (!v.isValid() || v.isNull())
        return Decimal();
    return Decimal::fromVariant(v).value_or(Decimal());
}

} // namespace

ItemFiscal paraFiscal(const QVariantMap &m)
{
    ItemFiscal f;
    f.codigo = {linhaTxt(m, "CODCLP"), linhaTxt(m, "CODGRU"), linhaTxt(m, "CODSUB"), linhaTxt(m, "CODPRO")};
    // An empty size or colour column leaves the default of ItemFiscal in place instead of
    // overwriting it with an empty text.
    if (!linhaTxt(m, "CODTAM").isEmpty())
        f.codTam = linhaTxt(m, "CODTAM");
    if (!linhaTxt(m, "CODCOR").isEmpty())
        f.codCor = linhaTxt(m, "CODCOR");
    f.desGe2 = linhaTxt(m, "DESGE2");
    f.codSt1 = linhaTxt(m, "CODST1");
    f.codSt2 = linhaTxt(m, "CODST2");
    f.codUnd = linhaTxt(m, "CODUND");
    f.clsIpi = linhaTxt(m, "CLSIPI");
    f.codCfo = linhaTxt(m, "CODCFO");
    f.regIpi = linhaTxt(m, "REGIPI");
    f.tipIpi = linhaTxt(m, "TIPIPI");
    f.regIcm = linhaTxt(m, "REGICM");
    f.tipIcm = linhaTxt(m, "TIPICM");
    f.codStr = linhaTxt(m, "CODSTR");
    f.tipStr = linhaTxt(m, "TIPSTR");
    // Passed on as a QVariant, so a null stays null in both directions.
    f.idEsticm = m.value(QStringLiteral("ID_ESTICM"));
    f.cstIpi = linhaTxt(m, "CSTIPI");
    f.cstPis = linhaTxt(m, "CSTPIS");
    f.cstCof = linhaTxt(m, "CSTCOF");
    f.trbPis = linhaTxt(m, "TRBPIS");
    f.trbCof = linhaTxt(m, "TRBCOF");
    f.aliqPis = linhaDec(m, "ALIQPIS");
    f.aliqCof = linhaDec(m, "ALIQCOF");
    f.perImpII = linhaDec(m, "PERIMPII");
    f.frtIcm = linhaTxt(m, "FRTICM");
    f.segIcm = linhaTxt(m, "SEGICM");
    f.desIcm = linhaTxt(m, "DESICM");
    f.frtIpi = linhaTxt(m, "FRTIPI");
    f.segIpi = linhaTxt(m, "SEGIPI");
    f.desIpi = linhaTxt(m, "DESIPI");
    f.icmGe2 = linhaDec(m, "ICMGE2");
    f.ipiGe2 = linhaDec(m, "IPIGE2");
    f.qtpGe2 = linhaDec(m, "QTPGE2");
    f.vluGe2 = linhaDec(m, "VLUGE2");
    f.cstGe2 = linhaDec(m, "CSTGE2");
    f.totGe2 = linhaDec(m, "TOTGE2");
    return f;
}

void deFiscal(const ItemFiscal &f, QVariantMap &m, const QStringList &colunas)
{
    // An empty colunas means no restriction; otherwise columns outside the list keep their value
    // in the map.
    const auto poe = [&](const char *c, const QVariant &v) {
        if (colunas.isEmpty() || colunas.contains(QLatin1String(c)))
            m.insert(QLatin1String(c), v);
    };
    const auto s = [&](const char *c, const QString &v) { poe(c, v); };
    const auto d = [&](const char *c, const Decimal &v) { poe(c, QVariant::fromValue(v)); };
    s("CODCLP", f.codigo.codClp);
    s("CODGRU", f.codigo.codGru);
    s("CODSUB", f.codigo.codSub);
    s("CODPRO", f.codigo.codPro);
    s("CODTAM", f.codTam);
    s("CODCOR", f.codCor);
    // The description is cut to 70 characters on the way back only; paraFiscal takes it whole.
    s("DESGE2", f.desGe2.left(70));
    s("CODST1", f.codSt1);
    s("CODST2", f.codSt2);
    s("CODUND", f.codUnd);
    s("CLSIPI", f.clsIpi);
    s("CODCFO", f.codCfo);
    s("REGIPI", f.regIpi);
    s("TIPIPI", f.tipIpi);
    s("REGICM", f.regIcm);
    s("TIPICM", f.tipIcm);
    s("CODSTR", f.codStr);
    s("TIPSTR", f.tipStr);
    poe("ID_ESTICM", f.idEsticm);
    s("CSTIPI", f.cstIpi);
    s("CSTPIS", f.cstPis);
    s("CSTCOF", f.cstCof);
    s("TRBPIS", f.trbPis);
    s("TRBCOF", f.trbCof);
    d("ALIQPIS", f.aliqPis);
    d("ALIQCOF", f.aliqCof);
    d("PERIMPII", f.perImpII);
    s("FRTICM", f.frtIcm);
    s("SEGICM", f.segIcm);
    s("DESICM", f.desIcm);
    s("FRTIPI", f.frtIpi);
    s("SEGIPI", f.segIpi);
    s("DESIPI", f.desIpi);
    d("ICMGE2", f.icmGe2);
    d("IPIGE2", f.ipiGe2);
    d("QTPGE2", f.qtpGe2);
    d("VLUGE2", f.vluGe2);
    d("CSTGE2", f.cstGe2);
    d("TOTGE2", f.totGe2);
}

QVariantMap novaLinha(int codEmp, const QDate &dteGer, int numGer, int seqIte, int armazenados, const QStringList &zeros,
                      const QStringList &vazias)
{
    QVariantMap m;
    for (const char *c : {"ICMGE2", "IPIGE2", "LIQGE2", "BRTGE2", "QTPGE2", "VLUGE2", "CSTGE2", "TOTITE", "TOTBRT", "TOTLIQ"})
        m.insert(QLatin1String(c), QVariant::fromValue(Decimal()));
    for (const char *c : {"DESGE2", "OBSGE2", "FLASEQ"})
        m.insert(QLatin1String(c), QString());
    // The caller's columns go in after the general defaults and before the fixed values below. As
    // insert() replaces, a name in both lists ends up empty, and the keys and "UN" codes below win
    // over either list.
    for (const QString &c : zeros)
        m.insert(c, QVariant::fromValue(Decimal()));
    for (const QString &c : vazias)
        m.insert(c, QString());
    m.insert(QStringLiteral("CODCLP"), QStringLiteral("1"));
    m.insert(QStringLiteral("CODTAM"), QStringLiteral("UN"));
    m.insert(QStringLiteral("CODCOR"), QStringLiteral("UN"));
    m.insert(QStringLiteral("CODEMP"), codEmp);
    m.insert(QStringLiteral("DTEGER"), dteGer);
    m.insert(QStringLiteral("NUMGER"), numGer);
    m.insert(QStringLiteral("CODEIT"), codEmp);
    // Two separate counts: with seqIte 7 and armazenados 3 the line gets SEQGE2 8 and NROGE2 4.
    m.insert(QStringLiteral("SEQGE2"), seqIte + 1);
    m.insert(QStringLiteral("NROGE2"), armazenados + 1);
    return m;
}

std::optional<ErroItemFiscal> saiProduto(QVariantMap &item, const std::function<ResultadoFiscal(const ItemFiscal &)> &regras,
                                         NaRecusa naRecusa, const QStringList &colunas)
{
    QString pro = linhaTxt(item, "CODPRO");
    if (pro.isEmpty())
        return ErroItemFiscal{mensagens::itemNaoEncontrado(), QStringLiteral("CODPRO")};
    // The formatted code is stored before the rules run, so it stays in the line even when they
    // refuse the product.
    pro = FormataCodigo(pro);
    item.insert(QStringLiteral("CODPRO"), pro);
    // These two codes bypass the rules, and the other columns of the line stay as they were.
    if (pro == QLatin1String("88888") || pro == QLatin1String("99999"))
        return std::nullopt;
    const ResultadoFiscal r = regras(paraFiscal(item));
    // After a refusal the line is normally left alone apart from CODPRO; with MantemOPreenchido,
    // what the rules had filled in is written although the error is still returned.
    if (!r.erro || naRecusa == NaRecusa::MantemOPreenchido)
        deFiscal(r.item, item, colunas);
    return r.erro;
}

} // namespace fiscal::linha
