// The item tax defaults: the rules as tables of cases over a rule source of the test's own
// (direction, CFOP of transfers and returns, FLGTAB, the pattern by code and type, PIS/COFINS,
// the paper set), and each of the database source's queries on the real schema with a small
// fixture.

#include <memory>

#include <QHash>
#include <QTest>

#include "TestDatabase.h"
#include "notebase/PadroesFiscaisItem.h"
#include "notebase/RegrasFiscaisBanco.h"
#include "platform/db/Database.h"

using namespace fiscal;

// Lets QTest::addColumn and QFETCH carry a Direcao inside a QVariant. The macro has to stand at
// global scope, before the first use of the type in a data table.
Q_DECLARE_METATYPE(fiscal::Direcao)

namespace {

// Text that does not parse becomes zero, so a mistyped constant shows up as a comparison with 0
// and not as a parse error. The decimal sign is a point here, unlike the Brazilian form.
Decimal dec(const char *s) { return Decimal::fromC(QString::fromLatin1(s)).value_or(Decimal()); }

// Builds the keys of the rule tables below. Insertions and lookups both go through the same
// separator, so the order of the parts is the only thing a caller must get right.
QString k(std::initializer_list<QString> partes) { return QStringList(partes).join(QLatin1Char('|')); }

/// The rule tables as a test states them.
class FonteTeste : public FonteRegrasFiscais
{
public:
    // QHash::value() returns a default-built entry for an unknown key, so a test states "no such
    // rule" simply by not inserting one. Nothing in these tables raises an error.
    QHash<QString, ProdutoFiscal> produtos;           // clp|gru|sub|pro
    QHash<QString, PadraoFiscal> padroes;             // cod|tip
    // Two kinds of key share this table. The NF-e lookup uses four parts and the paper lookup two,
    // and the differing number of bars keeps them apart. The state is the issuer's, not the
    // customer's.
    QHash<QString, RegraIcms> icms;                   // cod|tip|uf|reg  (paper: cod|tip)
    // Here "uf" is the state the note goes to and "emi" the state of the issuing company.
    QHash<QString, RegraSubstituicao> substituicoes;  // str|tip|uf|emi|reg
    QHash<QString, RegraIpi> ipis;                    // cod|tip
    QHash<QString, CustosItem> custos;                // emp|clp|gru|sub|pro
    // Holds the number of stock rows. Size and colour are part of the key, so an unlisted colour
    // counts as 0 rows.
    QHash<QString, int> estoque;                      // emp|clp|gru|sub|pro|tam|cor
    QHash<int, QString> ufs;
    QString flg;
    QHash<QString, Decimal> aliquotasUf;              // states with exactly one rate
    // Mutable because padrao() is const. It records each key asked for, in order, which lets a
    // test prove which pattern was read and how often.
    mutable QStringList padroesLidos;

    // Static, so that the fixtures build their keys with the same function the lookups use.
    static QString chaveItem(const CodigoItem &i) { return k({i.codClp, i.codGru, i.codSub, i.codPro}); }

    ProdutoFiscal produto(const CodigoItem &item) const override { return produtos.value(chaveItem(item)); }
    PadraoFiscal padrao(const QString &codPfa, const QString &tipPfa) const override
    {
        // The key is recorded before the lookup, so a request for a pattern that does not exist is
        // seen too.
        padroesLidos << k({codPfa, tipPfa});
        return padroes.value(k({codPfa, tipPfa}));
    }
    RegraIcms regraIcms(const QString &codIcm, const QString &tipIcm, const std::optional<QString> &uf,
                        std::optional<int> reg) const override
    {
        // No state means the paper lookup, and the regime is then ignored.
        if (!uf)
            return icms.value(k({codIcm, tipIcm}));
        // An absent regime becomes the text "null", which matches none of the keys the tests
        // insert.
        return icms.value(k({codIcm, tipIcm, *uf, reg ? QString::number(*reg) : QStringLiteral("null")}));
    }
    RegraSubstituicao regraSubstituicao(const QString &codStr, const QString &tipStr, const QString &sigUfe,
                                        const QString &ufEmitente, int regTrib) const override
    {
        // The order is code, type, destination state, issuer state, regime, and the helper
        // substituicao() must insert in the same order.
        return substituicoes.value(k({codStr, tipStr, sigUfe, ufEmitente, QString::number(regTrib)}));
    }
    RegraIpi regraIpi(const QString &codIpi, const QString &tipIpi) const override
    {
        return ipis.value(k({codIpi, tipIpi}));
    }
    std::optional<CustosItem> itemEmpresa(int codEmp, const CodigoItem &item) const override
    {
        const QString c = QString::number(codEmp) + QLatin1Char('|') + chaveItem(item);
        // An explicit test for the key, because a company row with zero costs is valid and must
        // differ from having no row.
        if (!custos.contains(c))
            return std::nullopt;
        return custos.value(c);
    }
    int linhasEstoque(int codEmp, const CodigoItem &item, const QString &codTam, const QString &codCor) const override
    {
        return estoque.value(QString::number(codEmp) + QLatin1Char('|') + chaveItem(item) + QLatin1Char('|')
                             + codTam + QLatin1Char('|') + codCor);
    }
    QString ufEmpresa(int codEmp) const override { return ufs.value(codEmp); }
    QString flgTab() const override { return flg; }
    std::optional<Decimal> aliquotaUnicaUf(const QString &sigUfe) const override
    {
        // Zero can be a real rate, so a state without a single rate is reported as no value.
        if (!aliquotasUf.contains(sigUfe))
            return std::nullopt;
        return aliquotasUf.value(sigUfe);
    }
};

// The database fixture further down holds the same code, so both rule sources are tested with one
// item.
const CodigoItem kParafuso{QStringLiteral("A"), QStringLiteral("001"), QStringLiteral("0001"), QStringLiteral("00001")};

/// A company 1 in SP (regime 3), one product with outgoing and incoming rules, its company row
/// and stock, ICMS rules of both directions, an IPI rule with PIS/COFINS, substitution rules of
/// both directions for RJ and SP.
FonteTeste fonteBase()
{
    FonteTeste f;
    ProdutoFiscal p;
    p.achado = true;
    p.dscPro = QStringLiteral("PARAFUSO");
    p.codUns = QStringLiteral("UN");
    p.codSt1 = QStringLiteral("0");
    p.codSt2 = QStringLiteral("00");
    p.codNcm = QStringLiteral("73181500");
    p.clfSai = QStringLiteral("7318");
    // In order: IPI rule and type, ICMS rule and type, substitution rule and type, and the id of
    // the ICMS rule. The incoming set below differs in each value, so taking one from the wrong
    // direction shows in the results.
    p.saida = {QStringLiteral("IPI05"), QStringLiteral("Saida"), QStringLiteral("ICM18"), QStringLiteral("Saida"),
               QStringLiteral("STS"), QStringLiteral("Saida"), 11};
    p.entrada = {QStringLiteral("IPE05"), QStringLiteral("Entrada"), QStringLiteral("ICE12"), QStringLiteral("Entrada"),
                 QStringLiteral("STE"), QStringLiteral("Entrada"), 12};
    f.produtos.insert(FonteTeste::chaveItem(kParafuso), p);
    f.ufs.insert(1, QStringLiteral("SP"));
    // The NF-e rules are found by the company's state and regime. A note to RJ still reads the SP
    // entry, because company 1 is in SP.
    f.icms.insert(k({"ICM18", "Saida", "SP", "3"}), {true, QStringLiteral("0"), QStringLiteral("00"), dec("18")});
    f.icms.insert(k({"ICE12", "Entrada", "SP", "3"}), {true, QStringLiteral("0"), QStringLiteral("20"), dec("12")});
    // The paper entry for the same code and type gives 17 with situation 1/40, where the NF-e
    // entry gives 18 with 0/00. A result therefore tells which of the two lookups was used.
    f.icms.insert(k({"ICM18", "Saida"}), {true, QStringLiteral("1"), QStringLiteral("40"), dec("17")});
    // After the found flag come the IPI rate, PIS rate, COFINS rate and import percentage, then
    // the situations of IPI, PIS and COFINS.
    f.ipis.insert(k({"IPI05", "Saida"}), {true, dec("5"), dec("1.65"), dec("7.6"), dec("2"), QStringLiteral("50"),
                                          QStringLiteral("01"), QStringLiteral("02")});
    f.ipis.insert(k({"IPE05", "Entrada"}), {true, dec("4"), dec("1"), dec("3"), dec("0"), QStringLiteral("00"),
                                            QStringLiteral("50"), QStringLiteral("51")});
    // Three different costs, so that the source of a price can be read from its value: 0.21 on
    // paper, 0.625 for the NF-e, and 0.35, which neither kind of note should use as its price.
    CustosItem c;
    c.vpfIte = dec("0.21");
    c.vcpIte = dec("0.625");
    c.cstIte = dec("0.35");
    f.custos.insert(QStringLiteral("1|") + FonteTeste::chaveItem(kParafuso), c);
    // The only stock row is for size and colour "UN". item() sets neither field, so the tests that
    // succeed also show that an item left alone is looked up as "UN".
    f.estoque.insert(QStringLiteral("1|") + FonteTeste::chaveItem(kParafuso) + QStringLiteral("|UN|UN"), 1);
    // This choice makes vcpIte, 0.625, the price of an NF-e item.
    f.flg = QStringLiteral("Custo Ponderado");
    return f;
}

// The state defaults to SP, the company's own, so a test names another state only when it matters.
// Pattern "PX" is not in fonteBase(): unless a test inserts it, the product's own rules apply.
NotaFiscalItens nota(const QString &tipo, const QString &modo, const QString &uf = QStringLiteral("SP"))
{
    NotaFiscalItens n;
    n.codEmp = 1;
    n.dteGer = QDate(2026, 12, 14);
    n.numGer = 7;
    n.codPfa = QStringLiteral("PX");
    n.tipPfa = tipo;
    n.ufeGer = uf;
    n.modPfa = modo;
    // Regime 3 is the last part of the NF-e keys in fonteBase(); another value would find no ICMS
    // rule.
    n.regTrbEmp = 3;
    return n;
}

ItemFiscal item(const QString &cfop)
{
    ItemFiscal i;
    i.codigo = kParafuso;
    i.codCfo = cfop;
    // With quantity 1 the line total is simply the price rounded to cents.
    i.qtpGe2 = dec("1");
    return i;
}

// Issuer SP, regime 3 and situation "10" are fixed, and a test chooses the code, the type, the
// destination state and the CFOP. No ICMS rule of the fixture has "10", so finding it in an item
// proves that the substitution rule was applied.
void substituicao(FonteTeste &f, const char *str, const char *tip, const char *uf, const char *cfo)
{
    f.substituicoes.insert(k({str, tip, uf, "SP", "3"}), {true, QString::fromLatin1(cfo), QStringLiteral("10")});
}

} // namespace

// The rule tests run on FonteTeste and need no database. The two tests whose names begin with
// "banco" open one with kFixture, where the same engine and the real queries meet.
class TstPadroesFiscais : public QObject
{
    Q_OBJECT

private slots:
    void direcao_data();
    void direcao();
    void cfopSubstituicao_data();
    void cfopSubstituicao();
    void custoPorFlgTab_data();
    void custoPorFlgTab();
    void cfopNfe_data();
    void cfopNfe();
    void padraoPorCodigoETipo();
    void padraoComIcms();
    void pisCofins_data();
    void pisCofins();
    void regimeAusente_data();
    void regimeAusente();
    void recusas_data();
    void recusas();
    void papel_data();
    void papel();
    void itemLivre();

    void bancoConsultas();
    void bancoValorComAspas();
    // Qt Test calls this after each test function and each data row, also when a check has ended
    // the test early. The next database is therefore opened only after the previous one is gone,
    // and resetting an empty pointer does nothing.
    void cleanup() { m_db.reset(); }

private:
    std::unique_ptr<TestDatabase> m_db;
};

// The mode decides where an unknown type falls. Under "Outras" a "Remessa" is outgoing; under
// "Devolucoes" the same type is incoming.
void TstPadroesFiscais::direcao_data()
{
    QTest::addColumn<QString>("modo");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<Direcao>("esperada");
    QTest::newRow("outras entrada") << "Outras" << "Entrada" << Direcao::Entrada;
    QTest::newRow("outras saida") << "Outras" << "Saida" << Direcao::Saida;
    QTest::newRow("outras outro tipo") << "Outras" << "Remessa" << Direcao::Saida;
    // The type is compared without regard to case or to blanks around it.
    QTest::newRow("transferencia entrada em capitais") << "Transferencias" << " ENTRADA " << Direcao::Entrada;
    QTest::newRow("devolucao saida") << "Devolucoes" << "Saida" << Direcao::Saida;
    QTest::newRow("devolucao entrada") << "Devolucoes" << "Entrada" << Direcao::Entrada;
    // The blanks are around the mode this time, which is trimmed as well.
    QTest::newRow("devolucao outro tipo") << " Devolucoes " << "Remessa" << Direcao::Entrada;
}

void TstPadroesFiscais::direcao()
{
    QFETCH(QString, modo);
    QFETCH(QString, tipo);
    QFETCH(Direcao, esperada);
    QCOMPARE(PadroesFiscaisItem::direcao(modo, tipo), esperada);
}

// The first digit of the CFOP decides. In outgoing transfers 6 becomes 6.409; in incoming ones 1
// and 2 become 1.409 and 2.409. In outgoing returns 1 and 5 give 5.411, while 2 and 6 give 6.411.
// A CFOP that fits no case comes back unchanged.
void TstPadroesFiscais::cfopSubstituicao_data()
{
    QTest::addColumn<QString>("modo");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("cfop");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("transf saida 6") << "Transferencias" << "Saida" << "6.152" << "6.409";
    // An outgoing transfer inside the state has no substitution code of its own, so 5.152 is kept.
    QTest::newRow("transf saida 5 fica") << "Transferencias" << "Saida" << "5.152" << "5.152";
    QTest::newRow("transf entrada 1") << "Transferencias" << "Entrada" << "1.152" << "1.409";
    QTest::newRow("transf entrada 2") << "Transferencias" << "Entrada" << "2.152" << "2.409";
    QTest::newRow("transf entrada 5 fica") << "Transferencias" << "Entrada" << "5.152" << "5.152";
    QTest::newRow("dev saida 5") << "Devolucoes" << "Saida" << "5.202" << "5.411";
    // A CFOP of the incoming series is moved to the outgoing one: digit 1 is treated like 5.
    QTest::newRow("dev saida 1") << "Devolucoes" << "Saida" << "1.411" << "5.411";
    QTest::newRow("dev saida 6") << "Devolucoes" << "Saida" << "6.202" << "6.411";
    QTest::newRow("dev saida 2") << "Devolucoes" << "Saida" << "2.202" << "6.411";
    // The same mapping in the other direction: 5 in an incoming return gives 1.411.
    QTest::newRow("dev entrada 5") << "Devolucoes" << "Entrada" << "5.202" << "1.411";
    QTest::newRow("dev entrada 2") << "Devolucoes" << "Entrada" << "2.202" << "2.411";
    QTest::newRow("dev 3 fica") << "Devolucoes" << "Entrada" << "3.202" << "3.202";
    QTest::newRow("outro modo") << "Outras" << "Saida" << "6.949" << "6.949";
    // Here the type must match exactly, unlike in direcao(), which accepts capitals.
    QTest::newRow("tipo em capitais nao casa") << "Transferencias" << "SAIDA" << "6.152" << "6.152";
}

void TstPadroesFiscais::cfopSubstituicao()
{
    QFETCH(QString, modo);
    QFETCH(QString, tipo);
    QFETCH(QString, cfop);
    QFETCH(QString, esperado);
    QCOMPARE(PadroesFiscaisItem::cfopSubstituicao(modo, tipo, cfop), esperado);
}

void TstPadroesFiscais::custoPorFlgTab_data()
{
    QTest::addColumn<QString>("flg");
    QTest::addColumn<QString>("esperado");
    // Each cost column holds a value of its own: 1 .. 9.
    QTest::newRow("ultimo preco") << "Ultimo Preco" << "9";
    QTest::newRow("historico") << "Custo Historico" << "8";
    QTest::newRow("cif") << "Ultimo Custo(CIF)" << "7";
    QTest::newRow("ponderado") << "Custo Ponderado" << "6";
    // "(G)" marks a different column: "Custo Historico" gives 8 and "Custo Historico (G)" gives 4,
    // so the whole text has to be compared and not just its beginning.
    QTest::newRow("referencial") << "Custo Referencial" << "5";
    QTest::newRow("historico g") << "Custo Historico (G)" << "4";
    QTest::newRow("ponderado g") << "Custo Ponderado (G)" << "3";
    QTest::newRow("media e") << "Media Ponderada (E)" << "2";
    QTest::newRow("ultima compra") << "Custo da Ultima Compra" << "1";
    // An unknown or empty setting gives a cost of zero rather than an error.
    QTest::newRow("outro texto") << "Preco de Tabela" << "0";
    QTest::newRow("vazio") << "" << "0";
}

void TstPadroesFiscais::custoPorFlgTab()
{
    QFETCH(QString, flg);
    QFETCH(QString, esperado);
    // The values go in by position, so the order of the fields in CustosItem is part of what the
    // table checks: the first field holds 1 and the last 9.
    const CustosItem c{dec("1"), dec("2"), dec("3"), dec("4"), dec("5"), dec("6"), dec("7"), dec("8"), dec("9")};
    QCOMPARE(PadroesFiscaisItem::custoPorFlgTab(flg, c), dec(esperado.toLatin1().constData()));
}

// Substitution is worked out from the CFOP of the rule found, not from the one typed on the item.
// Without a rule an incoming note keeps its CFOP, while an outgoing transfer is still moved to
// 5.152 or 6.152.
void TstPadroesFiscais::cfopNfe_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("modo");
    QTest::addColumn<QString>("uf");
    QTest::addColumn<QString>("cfop");
    QTest::addColumn<QString>("regraCfop"); // the substitution rule's CFOP; empty: no rule
    QTest::addColumn<QString>("esperado");
    QTest::addColumn<QString>("regIcm");
    QTest::newRow("entrada transf sem regra") << "Entrada" << "Transferencias" << "SP" << "1.152" << "" << "1.152" << "ICE12";
    // The rule's 1.999 is not copied. It starts with 1, and for an incoming transfer that gives
    // 1.409.
    QTest::newRow("entrada transf com regra") << "Entrada" << "Transferencias" << "SP" << "1.152" << "1.999" << "1.409"
                                              << "ICE12";
    QTest::newRow("saida transf no estado") << "Saida" << "Transferencias" << "SP" << "5.102" << "" << "5.152" << "ICM18";
    // The rule is found, but 5.403 has no substitution code for an outgoing transfer, so the plain
    // transfer code 5.152 results.
    QTest::newRow("saida transf no estado com regra") << "Saida" << "Transferencias" << "SP" << "5.102" << "5.403"
                                                      << "5.152" << "ICM18";
    QTest::newRow("saida transf fora") << "Saida" << "Transferencias" << "RJ" << "6.102" << "" << "6.152" << "ICM18";
    // 6.403 starts with 6 and becomes 6.409; the plain 6.152 must not overwrite it afterwards.
    QTest::newRow("saida transf fora com regra") << "Saida" << "Transferencias" << "RJ" << "6.102" << "6.403" << "6.409"
                                                 << "ICM18";
    QTest::newRow("devolucao saida regra 1") << "Saida" << "Devolucoes" << "SP" << "5.202" << "1.411" << "5.411" << "ICM18";
    // This row proves that the rule's CFOP is the one that counts. The typed 5.202 would give
    // 5.411, but the rule's 2.202 gives 6.411.
    QTest::newRow("devolucao saida regra 2") << "Saida" << "Devolucoes" << "SP" << "5.202" << "2.202" << "6.411" << "ICM18";
    QTest::newRow("devolucao entrada sem regra") << "Entrada" << "Devolucoes" << "SP" << "1.202" << "" << "1.202" << "ICE12";
}

void TstPadroesFiscais::cfopNfe()
{
    QFETCH(QString, tipo);
    QFETCH(QString, modo);
    QFETCH(QString, uf);
    QFETCH(QString, cfop);
    QFETCH(QString, regraCfop);
    QFETCH(QString, esperado);
    QFETCH(QString, regIcm);
    FonteTeste f = fonteBase();
    // The expected values below are chosen by direction, as the engine chooses between the
    // product's outgoing and incoming rules.
    const bool entrada = PadroesFiscaisItem::direcao(modo, tipo) == Direcao::Entrada;
    // An empty rule CFOP leaves the substitution table empty. Otherwise the rule is inserted for
    // the destination state of the note, under the code of the matching direction.
    if (!regraCfop.isEmpty())
        substituicao(f, entrada ? "STE" : "STS", entrada ? "Entrada" : "Saida", uf.toLatin1().constData(),
                     regraCfop.toLatin1().constData());
    const ResultadoFiscal r = PadroesFiscaisItem(f).produtoNfe(nota(tipo, modo, uf), item(cfop));
    QVERIFY(r.ok());
    QCOMPARE(r.item.codCfo, esperado);
    QCOMPARE(r.item.regIcm, regIcm);
    // The substitution code is filled in from the product even when no rule exists for it.
    QCOMPARE(r.item.codStr, QString::fromLatin1(entrada ? "STE" : "STS"));
    // A substitution rule that is found replaces the situation of the ICMS rule, so "10" wins over
    // "20" or "00". The rate checked next still comes from the ICMS rule.
    QCOMPARE(r.item.codSt2, QString::fromLatin1(!regraCfop.isEmpty() ? "10" : entrada ? "20" : "00"));
    QCOMPARE(r.item.icmGe2, dec(entrada ? "12" : "18"));
    QCOMPARE(r.item.idEsticm, QVariant(entrada ? 12 : 11));
}

void TstPadroesFiscais::padraoPorCodigoETipo()
{
    // One code with a pattern of each type: the note's type chooses.
    FonteTeste f = fonteBase();
    PadraoFiscal saida;
    saida.achado = true;
    saida.codIpi = QStringLiteral("IPI05");
    saida.tipIpi = QStringLiteral("Saida");
    // "Nao" means that PIS is taken from the pattern itself and not from the IPI rule.
    saida.trbPis = QStringLiteral("Nao");
    saida.cstPis = QStringLiteral("49");
    saida.aliqPis = dec("9");
    // Copying first keeps trbPis at "Nao" for the incoming pattern; only the fields that must
    // differ are set again.
    PadraoFiscal entrada = saida;
    entrada.codIpi = QStringLiteral("IPE05");
    entrada.tipIpi = QStringLiteral("Entrada");
    entrada.cstPis = QStringLiteral("98");
    entrada.aliqPis = dec("1");
    f.padroes.insert(k({"PX", "Saida"}), saida);
    f.padroes.insert(k({"PX", "Entrada"}), entrada);

    const ResultadoFiscal r = PadroesFiscaisItem(f).produtoNfe(nota(QStringLiteral("Entrada"), QStringLiteral("Outras")),
                                                               item(QStringLiteral("1.949")));
    QVERIFY(r.ok());
    // Comparing the whole list shows that the pattern was read exactly once and with the note's
    // type. A fallback to the Saida pattern would add a second entry.
    QCOMPARE(f.padroesLidos, QStringList{QStringLiteral("PX|Entrada")});
    QCOMPARE(r.item.regIpi, QStringLiteral("IPE05"));
    QCOMPARE(r.item.ipiGe2, dec("4"));
    // The IPE05 rule has the same PIS rate of 1 but situation "50", so it is "98" that shows the
    // values came from the pattern.
    QCOMPARE(r.item.cstPis, QStringLiteral("98"));
    QCOMPARE(r.item.aliqPis, dec("1"));
}

void TstPadroesFiscais::padraoComIcms()
{
    // The pattern's own ICMS rule: rule and id from the pattern, no substitution, CFOP kept.
    FonteTeste f = fonteBase();
    PadraoFiscal p;
    p.achado = true;
    p.codIcm = QStringLiteral("ICM18");
    p.tipIcm = QStringLiteral("Saida");
    // The product's own outgoing id is 11, so 99 can only come from the pattern.
    p.idEsticm = 99;
    p.frtIcm = QStringLiteral("Sim");
    p.desIpi = QStringLiteral("Nao");
    f.padroes.insert(k({"PX", "Saida"}), p);
    // This rule would match the product's substitution code and lead to 6.409. It is inserted to
    // show that a pattern with an ICMS rule switches substitution off.
    substituicao(f, "STS", "Saida", "RJ", "6.403");
    const ResultadoFiscal r = PadroesFiscaisItem(f).produtoNfe(
        nota(QStringLiteral("Saida"), QStringLiteral("Transferencias"), QStringLiteral("RJ")), item(QStringLiteral("6.102")));
    QVERIFY(r.ok());
    QCOMPARE(r.item.regIcm, QStringLiteral("ICM18"));
    QCOMPARE(r.item.idEsticm, QVariant(99));
    QVERIFY(r.item.codStr.isEmpty());
    QVERIFY(r.item.tipStr.isEmpty());
    // Only the transfer rule is applied to the typed 6.102. Substitution, had it taken part, would
    // have given 6.409.
    QCOMPARE(r.item.codCfo, QStringLiteral("6.152"));
    QCOMPARE(r.item.frtIcm, QStringLiteral("Sim"));
    QCOMPARE(r.item.desIpi, QStringLiteral("Nao"));
}

// With "Nao" the pattern's situation and rate are used even though an IPI rule exists. With "Sim"
// those of the IPI rule are used.
void TstPadroesFiscais::pisCofins_data()
{
    QTest::addColumn<QString>("trb");
    QTest::addColumn<bool>("regraNcm");
    QTest::addColumn<QString>("cstPis");
    QTest::addColumn<QString>("aliqPis");
    QTest::addColumn<QString>("cstCof");
    QTest::addColumn<QString>("aliqCof");
    QTest::newRow("pelo padrao") << "Nao" << true << "49" << "0.65" << "70" << "3";
    QTest::newRow("pela regra ncm") << "Sim" << true << "01" << "1.65" << "02" << "7.6";
    // "Sim" without a rule leaves the situation empty and the rate zero; the pattern's 49 and 0.65
    // are not used as a fallback.
    QTest::newRow("sim sem regra") << "Sim" << false << "" << "0" << "" << "0";
}

void TstPadroesFiscais::pisCofins()
{
    QFETCH(QString, trb);
    QFETCH(bool, regraNcm);
    FonteTeste f = fonteBase();
    // Clearing the table also removes the IPI rate and the import percentage, which is why both
    // are expected to be 0 further down.
    if (!regraNcm)
        f.ipis.clear();
    PadraoFiscal p;
    p.achado = true;
    p.trbPis = trb;
    p.trbCof = trb;
    p.cstPis = QStringLiteral("49");
    p.aliqPis = dec("0.65");
    p.cstCof = QStringLiteral("70");
    p.aliqCof = dec("3");
    f.padroes.insert(k({"PX", "Saida"}), p);
    const ResultadoFiscal r =
        PadroesFiscaisItem(f).produtoNfe(nota(QStringLiteral("Saida"), QStringLiteral("Outras")), item(QStringLiteral("5.949")));
    QVERIFY(r.ok());
    // QTEST compares directly with the named column of the current row. The rates are kept as text
    // and need dec() first, so they are fetched by hand.
    QTEST(r.item.cstPis, "cstPis");
    QFETCH(QString, aliqPis);
    QCOMPARE(r.item.aliqPis, dec(aliqPis.toLatin1().constData()));
    QTEST(r.item.cstCof, "cstCof");
    QFETCH(QString, aliqCof);
    QCOMPARE(r.item.aliqCof, dec(aliqCof.toLatin1().constData()));
    QCOMPARE(r.item.trbPis, trb);
    QCOMPARE(r.item.ipiGe2, dec(regraNcm ? "5" : "0"));
    QCOMPARE(r.item.perImpII, dec(regraNcm ? "2" : "0"));
    // Priced by "Custo Ponderado": 1 x 0.625 rounds half away from zero to 0.63.
    QCOMPARE(r.item.vluGe2, dec("0.625"));
    // The item's cost is the one chosen by FLGTAB, 0.625, and not the cstIte of the company row,
    // 0.35.
    QCOMPARE(r.item.cstGe2, dec("0.625"));
    QCOMPARE(r.item.totGe2, dec("0.63"));
}

// The regime is part of the key of both the ICMS and the substitution rules. One of the two on the
// product is enough for a refusal; with neither, nothing has to be looked up and the item passes.
void TstPadroesFiscais::regimeAusente_data()
{
    QTest::addColumn<bool>("regraIcms");
    QTest::addColumn<bool>("substituicao");
    QTest::addColumn<bool>("recusa");
    QTest::newRow("regra icms") << true << false << true;
    QTest::newRow("so substituicao") << false << true << true;
    QTest::newRow("sem regras") << false << false << false;
}

void TstPadroesFiscais::regimeAusente()
{
    // A note whose company regime is not set: a message, never a statement with a hole in it.
    QFETCH(bool, regraIcms);
    QFETCH(bool, substituicao);
    QFETCH(bool, recusa);
    FonteTeste f = fonteBase();
    // The product was inserted by fonteBase(). The reference changes the table's own entry, so the
    // cleared codes are what the engine reads.
    ProdutoFiscal &p = f.produtos[FonteTeste::chaveItem(kParafuso)];
    if (!regraIcms)
        p.saida.regIcm.clear();
    if (!substituicao)
        p.saida.codStr.clear();
    NotaFiscalItens n = nota(QStringLiteral("Saida"), QStringLiteral("Outras"));
    // The regime is emptied, not set to zero: the engine must see that no value was given.
    n.regTrbEmp.reset();
    const ResultadoFiscal r = PadroesFiscaisItem(f).produtoNfe(n, item(QStringLiteral("5.949")));
    QCOMPARE(r.ok(), !recusa);
    if (recusa) {
        QCOMPARE(r.erro->mensagem, mensagens::regimeNaoInformado());
        // The description is filled before the regime is needed, so a refused result still carries
        // it.
        QCOMPARE(r.item.desGe2, QStringLiteral("PARAFUSO"));
    }
}

void TstPadroesFiscais::recusas_data()
{
    QTest::addColumn<QString>("falta");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("produto") << "produto" << mensagens::itemNaoEncontrado();
    QTest::newRow("empresa") << "empresa" << mensagens::itemNaoNaEmpresa();
    QTest::newRow("estoque") << "estoque" << mensagens::itemNaoNoEstoque();
    // Nothing is removed from the tables for this row. The item asks for a colour without a stock
    // row and gets the same message as an item with no stock at all.
    QTest::newRow("estoque de outra cor") << "cor" << mensagens::itemNaoNoEstoque();
}

void TstPadroesFiscais::recusas()
{
    QFETCH(QString, falta);
    QFETCH(QString, mensagem);
    FonteTeste f = fonteBase();
    if (falta == QLatin1String("produto"))
        f.produtos.clear();
    else if (falta == QLatin1String("empresa"))
        f.custos.clear();
    else if (falta == QLatin1String("estoque"))
        f.estoque.clear();
    ItemFiscal i = item(QStringLiteral("5.949"));
    if (falta == QLatin1String("cor"))
        i.codCor = QStringLiteral("AZUL");
    // The NF-e and the paper rules must refuse alike, so each case runs through both with the same
    // source and item.
    for (bool nfe : {true, false}) {
        const PadroesFiscaisItem regras(f);
        const NotaFiscalItens n = nota(QStringLiteral("Saida"), QStringLiteral("Outras"));
        const ResultadoFiscal r = nfe ? regras.produtoNfe(n, i) : regras.produtoPapel(n, i);
        // Checked first, because the next lines dereference the error.
        QVERIFY(r.erro);
        QCOMPARE(r.erro->mensagem, mensagem);
        // The field named is the product code also when the company row or the stock is what
        // lacks, since that is where the user corrects the item.
        QCOMPARE(r.erro->campo, QStringLiteral("CODPRO"));
        // What the steps before the refusal filled stays.
        if (falta != QLatin1String("produto")) {
            QCOMPARE(r.item.desGe2, QStringLiteral("PARAFUSO"));
            QCOMPARE(r.item.regIcm, QStringLiteral("ICM18"));
        }
    }
}

// The rate is 17 from the paper ICMS rule, unless the note says that the state has exactly one
// rate; then it is that rate, 12. The count in the note decides, not the mere existence of a rate.
void TstPadroesFiscais::papel_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<int>("qtdAliqUf");
    QTest::addColumn<bool>("aliquotaUnica");
    QTest::addColumn<QString>("icms");
    // The source knows a single rate for RJ, but the count is 0, so it is not used.
    QTest::newRow("saida no estado") << "Saida" << 0 << true << "17";
    // The paper rules do not look at the direction: a note of type "Entrada" still gets the
    // product's outgoing rules.
    QTest::newRow("entrada ainda de saida") << "Entrada" << 0 << false << "17";
    QTest::newRow("uma aliquota do estado") << "Saida" << 1 << true << "12";
    // With several rates there is no single one to take, and the rule's 17 stays.
    QTest::newRow("varias aliquotas") << "Saida" << 2 << false << "17";
}

void TstPadroesFiscais::papel()
{
    QFETCH(QString, tipo);
    QFETCH(int, qtdAliqUf);
    QFETCH(bool, aliquotaUnica);
    QFETCH(QString, icms);
    FonteTeste f = fonteBase();
    // The rate is added only for the rows that ask for it, under the state the note goes to.
    if (aliquotaUnica)
        f.aliquotasUf.insert(QStringLiteral("RJ"), dec("12"));
    NotaFiscalItens n = nota(tipo, QStringLiteral("Outras"), QStringLiteral("RJ"));
    n.qtdAliqUf = qtdAliqUf;
    n.regTrbEmp.reset(); // the paper rules do not read it
    ItemFiscal i = item(QStringLiteral("5.949"));
    i.qtpGe2 = dec("3");
    const ResultadoFiscal r = PadroesFiscaisItem(f).produtoPapel(n, i);
    QVERIFY(r.ok());
    QCOMPARE(r.item.regIcm, QStringLiteral("ICM18"));
    QCOMPARE(r.item.regIpi, QStringLiteral("IPI05"));
    QCOMPARE(r.item.codStr, QStringLiteral("STS"));
    QCOMPARE(r.item.icmGe2, dec(icms.toLatin1().constData()));
    // Situation 1/40 belongs to the paper entry of ICM18. The product itself has 0/00, so the rule
    // has replaced it.
    QCOMPARE(r.item.codSt1, QStringLiteral("1"));
    QCOMPARE(r.item.codSt2, QStringLiteral("40"));
    QCOMPARE(r.item.ipiGe2, dec("5"));
    QCOMPARE(r.item.clsIpi, QStringLiteral("7318"));
    QCOMPARE(r.item.codCfo, QStringLiteral("5.949"));
    // The paper set leaves the PIS fields alone; only the NF-e rules fill them.
    QVERIFY(r.item.trbPis.isEmpty());
    // On paper the price is vpfIte and FLGTAB is not consulted, otherwise this would be 0.625.
    QCOMPARE(r.item.vluGe2, dec("0.21"));
    // 3 x 0.21 is 0.63, with nothing to round.
    QCOMPARE(r.item.totGe2, dec("0.63"));
}

void TstPadroesFiscais::itemLivre()
{
    // A free item's CFOP: the pattern's part and the ICMS rate; IPI rate and CFOP stay typed;
    // the situations of IPI and PIS come from the pattern's IPI rule.
    FonteTeste f = fonteBase();
    PadraoFiscal p;
    p.achado = true;
    p.codIcm = QStringLiteral("ICM18");
    p.tipIcm = QStringLiteral("Saida");
    p.codIpi = QStringLiteral("IPI05");
    p.tipIpi = QStringLiteral("Saida");
    p.cstIpi = QStringLiteral("99");
    p.cstIpiRegra = QStringLiteral("50");
    p.cstPis = QStringLiteral("49");
    p.cstPisRegra = QStringLiteral("01");
    p.trbPis = QStringLiteral("Nao");
    p.aliqPis = dec("0.65");
    f.padroes.insert(k({"PX", "Saida"}), p);
    ItemFiscal i;
    // This code is in none of the tables. produtoNfe() would refuse it, so success shows that a
    // free item needs no product, company row or stock.
    i.codigo = {QStringLiteral("9"), QStringLiteral("999"), QStringLiteral("9999"), QStringLiteral("99999")};
    i.codCfo = QStringLiteral("6.102");
    // Different from the 5 of rule IPI05, so that an overwritten rate would be noticed.
    i.ipiGe2 = dec("7");
    const ResultadoFiscal r =
        PadroesFiscaisItem(f).itemLivreNfe(nota(QStringLiteral("Saida"), QStringLiteral("Transferencias")), i);
    QVERIFY(r.ok());
    // The note is a transfer, yet the CFOP is not moved to a transfer code as it would be for a
    // product.
    QCOMPARE(r.item.codCfo, QStringLiteral("6.102"));
    QCOMPARE(r.item.ipiGe2, dec("7"));
    QCOMPARE(r.item.icmGe2, dec("18"));
    // Both situations come from the joined rule fields and win over the pattern's own 99 and 49,
    // although trbPis is "Nao". For a product the same "Nao" would keep 49. The PIS rate is still
    // the pattern's.
    QCOMPARE(r.item.cstIpi, QStringLiteral("50"));
    QCOMPARE(r.item.cstPis, QStringLiteral("01"));
    QCOMPARE(r.item.aliqPis, dec("0.65"));
}

namespace {
// Near misses are built in, so that a query that drops a condition finds the wrong row.
// ICM18/Saida exists for SP with regime 3 and for MG with regime 1, code IPI05 and pattern P1
// exist for both types, and BA has two rates where RJ has one. The doubled quote stores the code
// P'2.
const char *const kFixture = R"(
INSERT INTO GerEmp (CODEMP, APEEMP, NOMEMP, SIGUFE) VALUES (7, 'SETE', 'Sete Ltda', 'MG');
INSERT INTO GerIcm (SIGUFE, PERICM) VALUES ('RJ', 12);
INSERT INTO GerIcm (SIGUFE, PERICM) VALUES ('BA', 7);
INSERT INTO GerIcm (SIGUFE, PERICM) VALUES ('BA', 12);
INSERT INTO EstPar (ID_ESTPAR, FLGTAB) VALUES (1, 'Custo Ponderado');
INSERT INTO EstPro (CODCLP, CODGRU, CODSUB, CODPRO, DSCPRO, CODUNS, CODST1, CODST2, CODNCM, CLFSAI, IPISAI, IPITSD,
                    ICMSAI, ICMTSD, CODSTS, TIPSTS, ID_ESTICM_SAIDA, IPIENT, IPITEN, ICMENT, ICMTEN, CODSTE, TIPSTE,
                    ID_ESTICM_ENTRADA)
  VALUES ('A', '001', '0001', '00001', 'PARAFUSO', 'UN', '0', '00', '73181500', '7318', 'IPI05', 'Saida', 'ICM18', 'Saida',
          'STS', 'Saida', 11, 'IPE05', 'Entrada', 'ICE12', 'Entrada', 'STE', 'Entrada', 12);
INSERT INTO EstIpi (CODIPI, TIPIPI, PERIPI, ALIQ_PIS, ALIQ_COF, CSTIPI, CSTPIS, CSTCOF, PERIMP)
  VALUES ('IPI05', 'Saida', 5, 1.65, 7.6, '50', '01', '02', 2);
INSERT INTO EstIpi (CODIPI, TIPIPI, PERIPI, CSTIPI, CSTPIS) VALUES ('IPI05', 'Entrada', 4, '00', '70');
INSERT INTO EstPfa (CODPFA, TIPPFA, DSCPFA, CODICM, TIPICM, CODIPI, TIPIPI, ID_ESTICM, FRTICM, CSTPIS, CSTIPI, CSTCOF,
                    ALIQPIS, ALIQCOF, TRBPIS, TRBCOF)
  VALUES ('P1', 'Saida', 'PADRAO SAIDA', 'ICM18', 'Saida', 'IPI05', 'Saida', 11, 'Sim', '49', '', '70', 0.65, 3, 'Nao', 'Sim');
INSERT INTO EstPfa (CODPFA, TIPPFA, DSCPFA, CODIPI, TIPIPI, CSTIPI) VALUES ('P1', 'Entrada', 'PADRAO ENTRADA', 'IPI05', 'Entrada', '03');
INSERT INTO EstPfa (CODPFA, TIPPFA, DSCPFA) VALUES ('P''2', 'Saida', 'COM ASPA');
INSERT INTO EstIcm (ID_ESTICM, CODICM, TIPICM, PERICM, CODST1, CODST2, UFEMITENTE, CODREGTRIB)
  VALUES (11, 'ICM18', 'Saida', 18, '0', '00', 'SP', 3);
INSERT INTO EstIcm (ID_ESTICM, CODICM, TIPICM, PERICM, CODST1, CODST2, UFEMITENTE, CODREGTRIB)
  VALUES (13, 'ICM18', 'Saida', 17, '1', '40', 'MG', 1);
INSERT INTO EstUfe (CODSTR, TIPSTR, SIGUFE, CODCFO, CODST2, UFEMITENTE, CODREGTRIB) VALUES ('STS', 'Saida', 'RJ', '6.403', '10', 'MG', 1);
INSERT INTO EstIte (CODEMP, CODCLP, CODGRU, CODSUB, CODPRO, VPFITE, VCPITE, VMEITE, VCHITE, CSTITE)
  VALUES (7, 'A', '001', '0001', '00001', 0.21, 0.625, 0.2, 0.3, 0.35);
INSERT INTO EstQte (CODEMP, CODCLP, CODGRU, CODSUB, CODPRO) VALUES (7, 'A', '001', '0001', '00001');
INSERT INTO EstQte (CODEMP, CODCLP, CODGRU, CODSUB, CODPRO, CODTAM, CODCOR) VALUES (7, 'A', '001', '0002', '00001', 'G', 'AZUL');
)";
} // namespace

void TstPadroesFiscais::bancoConsultas()
{
    m_db = std::make_unique<TestDatabase>(false, QString::fromLatin1(kFixture));
    // The rule source takes no connection as an argument, so the test database must already be
    // open when its queries run.
    const RegrasFiscaisBanco b;

    const ProdutoFiscal p = b.produto(kParafuso);
    QVERIFY(p.achado);
    QCOMPARE(p.dscPro, QStringLiteral("PARAFUSO"));
    QCOMPARE(p.codNcm, QStringLiteral("73181500"));
    QCOMPARE(p.clfSai, QStringLiteral("7318"));
    QCOMPARE(p.saida.regIcm, QStringLiteral("ICM18"));
    QCOMPARE(p.saida.tipStr, QStringLiteral("Saida"));
    QCOMPARE(p.saida.idEsticm, QVariant(11));
    QCOMPARE(p.entrada.regIpi, QStringLiteral("IPE05"));
    QCOMPARE(p.entrada.idEsticm, QVariant(12));
    // An unknown product is a normal answer with achado false, not an error.
    QVERIFY(!b.produto({QStringLiteral("A"), QStringLiteral("001"), QStringLiteral("0001"), QStringLiteral("00009")}).achado);

    // The pattern by code and type: the Entrada row of the same code is another pattern.
    const PadraoFiscal s = b.padrao(QStringLiteral("P1"), QStringLiteral("Saida"));
    QVERIFY(s.achado);
    QCOMPARE(s.codIcm, QStringLiteral("ICM18"));
    QCOMPARE(s.idEsticm, QVariant(11));
    QCOMPARE(s.cstPis, QStringLiteral("49"));
    // The pattern's own IPI situation is empty, while the next line expects 50 from the EstIpi row
    // the pattern points to. The two are kept in separate fields so that the engine can choose
    // between them.
    QCOMPARE(s.cstIpi, QString());
    QCOMPARE(s.cstIpiRegra, QStringLiteral("50"));
    QCOMPARE(s.cstPisRegra, QStringLiteral("01"));
    QCOMPARE(s.aliqCof, dec("3"));
    QCOMPARE(s.trbCof, QStringLiteral("Sim"));
    QCOMPARE(s.frtIcm, QStringLiteral("Sim"));
    const PadraoFiscal e = b.padrao(QStringLiteral("P1"), QStringLiteral("Entrada"));
    QVERIFY(e.achado);
    QVERIFY(e.codIcm.isEmpty());
    QCOMPARE(e.cstIpi, QStringLiteral("03"));
    // The pattern points to IPI05 of type Entrada, whose PIS situation is 70. A join on the code
    // alone could bring 01 from the Saida row.
    QCOMPARE(e.cstPisRegra, QStringLiteral("70"));
    QVERIFY(!b.padrao(QStringLiteral("P1"), QStringLiteral("Remessa")).achado);

    // ICMS: by code and type (paper), and of the issuer's state and regime (NF-e).
    QCOMPARE(b.regraIcms(QStringLiteral("ICM18"), QStringLiteral("Saida"), std::nullopt, std::nullopt).perIcm, dec("18"));
    const RegraIcms mg = b.regraIcms(QStringLiteral("ICM18"), QStringLiteral("Saida"), QStringLiteral("MG"), 1);
    QVERIFY(mg.achado);
    QCOMPARE(mg.perIcm, dec("17"));
    QCOMPARE(mg.codSt2, QStringLiteral("40"));
    // One row has state MG and the other has regime 3, but none has both, so each condition must
    // be in the query.
    QVERIFY(!b.regraIcms(QStringLiteral("ICM18"), QStringLiteral("Saida"), QStringLiteral("MG"), 3).achado);

    const RegraSubstituicao st = b.regraSubstituicao(QStringLiteral("STS"), QStringLiteral("Saida"), QStringLiteral("RJ"),
                                                     QStringLiteral("MG"), 1);
    QVERIFY(st.achado);
    QCOMPARE(st.codCfo, QStringLiteral("6.403"));
    QCOMPARE(st.codSt2, QStringLiteral("10"));
    // Only the issuer's state differs from the call above, which is enough to find nothing.
    QVERIFY(!b.regraSubstituicao(QStringLiteral("STS"), QStringLiteral("Saida"), QStringLiteral("RJ"), QStringLiteral("SP"), 1)
                 .achado);

    const RegraIpi ipi = b.regraIpi(QStringLiteral("IPI05"), QStringLiteral("Saida"));
    QVERIFY(ipi.achado);
    QCOMPARE(ipi.perIpi, dec("5"));
    QCOMPARE(ipi.aliqPis, dec("1.65"));
    QCOMPARE(ipi.aliqCof, dec("7.6"));
    QCOMPARE(ipi.perImp, dec("2"));
    QCOMPARE(ipi.cstCof, QStringLiteral("02"));
    QVERIFY(!b.regraIpi(QStringLiteral("IPI99"), QStringLiteral("Saida")).achado);

    const std::optional<CustosItem> c = b.itemEmpresa(7, kParafuso);
    QVERIFY(c);
    QCOMPARE(c->vcpIte, dec("0.625"));
    QCOMPARE(c->vpfIte, dec("0.21"));
    QCOMPARE(c->cstIte, dec("0.35"));
    // The item exists, but company 1 has no EstIte row for it, so the answer is no value and not a
    // set of zero costs.
    QVERIFY(!b.itemEmpresa(1, kParafuso));

    // The stock row of a size and colour ("UN" when the row says none).
    QCOMPARE(b.linhasEstoque(7, kParafuso, QStringLiteral("UN"), QStringLiteral("UN")), 1);
    // The fixture gives this code a stock row but no product row, so the count must come from the
    // stock table alone.
    const CodigoItem dobradica{QStringLiteral("A"), QStringLiteral("001"), QStringLiteral("0002"), QStringLiteral("00001")};
    // The only row is for G/AZUL; it must not count for "UN".
    QCOMPARE(b.linhasEstoque(7, dobradica, QStringLiteral("UN"), QStringLiteral("UN")), 0);
    QCOMPARE(b.linhasEstoque(7, dobradica, QStringLiteral("G"), QStringLiteral("AZUL")), 1);

    QCOMPARE(b.ufEmpresa(7), QStringLiteral("MG"));
    // An unknown company gives an empty state and no error.
    QCOMPARE(b.ufEmpresa(8), QString());
    QCOMPARE(b.flgTab(), QStringLiteral("Custo Ponderado"));
    QCOMPARE(b.aliquotaUnicaUf(QStringLiteral("RJ")), std::optional<Decimal>(dec("12")));
    // Two rates and no rate give the same answer: there is no single rate to use.
    QVERIFY(!b.aliquotaUnicaUf(QStringLiteral("BA")));
    QVERIFY(!b.aliquotaUnicaUf(QStringLiteral("AM")));

    // The whole NF-e set over the database: company 7 in MG, regime 1.
    NotaFiscalItens n;
    n.codEmp = 7;
    n.codPfa = QStringLiteral("P1");
    n.tipPfa = QStringLiteral("Saida");
    n.ufeGer = QStringLiteral("RJ");
    n.modPfa = QStringLiteral("Outras");
    n.regTrbEmp = 1;
    ItemFiscal i;
    i.codigo = kParafuso;
    i.codCfo = QStringLiteral("6.949");
    i.qtpGe2 = dec("10");
    // The engine is the one the other tests use; only the rule source is different. Pattern P1
    // supplies the ICMS and IPI rules, and the company row and the stock row of company 7 let the
    // item pass.
    const ResultadoFiscal r = PadroesFiscaisItem(b).produtoNfe(n, i);
    QVERIFY(r.ok());
    // 17 is the rate for MG with regime 1. The SP row would have given 18.
    QCOMPARE(r.item.icmGe2, dec("17"));
    QVERIFY(r.item.codStr.isEmpty()); // the pattern has its ICMS rule
    QCOMPARE(r.item.ipiGe2, dec("5"));
    // PIS and COFINS are decided separately. TRBPIS is "Nao", so the pattern's 49 stays; TRBCOF is
    // "Sim", so situation 02 and rate 7.6 come from the IPI rule and not 70 and 3 from the
    // pattern.
    QCOMPARE(r.item.cstPis, QStringLiteral("49"));
    QCOMPARE(r.item.cstCof, QStringLiteral("02"));
    QCOMPARE(r.item.aliqCof, dec("7.6"));
    QCOMPARE(r.item.vluGe2, dec("0.625"));
    // 10 x 0.625 is exactly 6.25.
    QCOMPARE(r.item.totGe2, dec("6.25"));
}

void TstPadroesFiscais::bancoValorComAspas()
{
    // Values reach the statements bound: a code with a quote is a code.
    m_db = std::make_unique<TestDatabase>(false, QString::fromLatin1(kFixture));
    const RegrasFiscaisBanco b;
    // The quote is part of the stored code, so the row must be found under it.
    QVERIFY(b.padrao(QStringLiteral("P'2"), QStringLiteral("Saida")).achado);
    // Pasted into the statement as text, this value would close the literal after P1 and turn the
    // rest into a comment, and pattern P1 would be found. Bound, it is just a code that no row
    // has.
    QVERIFY(!b.padrao(QStringLiteral("P1'--"), QStringLiteral("Saida")).achado);
    QVERIFY(!b.padrao(QStringLiteral("P1"), QStringLiteral("' OR 1=1")).achado);
    QVERIFY(!b.produto({QStringLiteral("A"), QStringLiteral("001"), QStringLiteral("0001"), QStringLiteral("0'--")}).achado);
}

QUARVEL_TEST_MAIN(TstPadroesFiscais)
#include "tst_padroes_fiscais.moc"
