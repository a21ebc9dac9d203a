// The invoice item entry without its window: the new item's defaults, the code padding, the
// checks against the product tables, stock, ICMS rates of the destination state, the exact line
// total and the item counter.

#include <QTest>

#include "TestDatabase.h"
#include "invoice/EntradaItemNota.h"
#include "invoice/LiberacoesFaturamento.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "services/Globais.h"

namespace {
// The rows are chosen so that each check has something to tell apart. The first description ends
// in blanks, which produto() expects trimmed. The second product carries FLBPRO 'X' and must be
// refused. The stock row exists for company 1 only, and its QTAQTE 3 and QTDRMA 1 would change the
// available quantity if they entered the sum.
const char *kEntradaFixture = R"sql(
INSERT INTO EstPro (CODCLP, CODGRU, CODSUB, CODPRO, DSCPRO, SAIICM, SAIIPI, CODUNS, CODST1, CODST2) VALUES ('1', '001', '0001', '00001', 'PARAFUSO CLASSE UM  ', 18, 5, 'PC', '0', '00');
INSERT INTO EstPro (CODCLP, CODGRU, CODSUB, CODPRO, DSCPRO, SAIICM, SAIIPI, CODUNS, FLBPRO) VALUES ('1', '001', '0001', '00009', 'FORA DE LINHA', 18, 5, 'PC', 'X');
INSERT INTO EstQte (CODEMP, CODCLP, CODGRU, CODSUB, CODPRO, QTDQTE, QTRQTE, QTAQTE, QTDRMA) VALUES (1, '1', '001', '0001', '00001', 12.5, 20.25, 3, 1);
)sql";

// The key has no invoice sequence here, because that number is known only once invoicing has
// started. initTestCase() starts it with this key and duplicadoENovoItem() asks for the sequence
// later.
const ChaveNota kEntradaLib{1, QDate(2026, 12, 10), 1001, 1};
} // namespace

// One database and one EntradaItemNota serve the whole run, and Qt Test calls the slots in the
// order declared. The lookups only read, and the last test cancels the row it appends, so no test
// depends on what an earlier one left behind.
class TestNotaEntrada : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void formataCodigos_data();
    void formataCodigos();
    void totalLinha_data();
    void totalLinha();
    void contador_data();
    void contador();
    void textoEstoque();
    void grupoESubGrupo();
    void produto();
    void estoque();
    void aliquotas_data();
    void aliquotas();
    void duplicadoENovoItem();

private:
    // A pointer, because the database is opened in initTestCase() and not with the object.
    // m_entrada is constructed before that, so its constructor cannot count on a connection.
    std::unique_ptr<TestDatabase> m_db;
    EntradaItemNota m_entrada;
};

void TestNotaEntrada::initTestCase()
{
    // The global state is cleared before the database opens, so the run does not start from
    // leftovers.
    LimpaGlobais();
    m_db = std::make_unique<TestDatabase>(true, QString::fromUtf8(kEntradaFixture));
    // This creates the open invoice that duplicadoENovoItem() works on. When a check fails in
    // initTestCase(), Qt Test skips the test functions and goes on to cleanupTestCase().
    QCOMPARE(LiberacoesFaturamento::iniciaFaturamento(kEntradaLib), LiberacoesFaturamento::Inicio::Iniciado);
}

void TestNotaEntrada::cleanupTestCase()
{
    // The reverse of the setup: the database goes first, then the globals.
    m_db.reset();
    LimpaGlobais();
}

// Codes are trimmed and filled with zeros on the left to 3, 4 and 5 characters for group, subgroup
// and item. A code holding a letter is not padded: "AB1" stays three characters long.
void TestNotaEntrada::formataCodigos_data()
{
    QTest::addColumn<QString>("gru");
    QTest::addColumn<QString>("sub");
    QTest::addColumn<QString>("pro");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("digitos") << "7" << "12" << "45" << "007|0012|00045";
    QTest::newRow("completos") << "001" << "0001" << "00001" << "001|0001|00001";
    QTest::newRow("brancos em volta") << " 2 " << " 3" << " 9 " << "002|0003|00009";
    QTest::newRow("codigo com letra") << "1" << "1" << "AB1" << "001|0001|AB1";
}

void TestNotaEntrada::formataCodigos()
{
    QFETCH(QString, gru);
    QFETCH(QString, sub);
    QFETCH(QString, pro);
    QFETCH(QString, esperado);
    // Joining the three parts with a bar checks them in one comparison and still shows which one
    // differs.
    QCOMPARE(EntradaItemNota::formataGrupo(gru) + QLatin1Char('|') + EntradaItemNota::formataSubGrupo(sub) + QLatin1Char('|')
                 + EntradaItemNota::formataItem(pro),
             esperado);
}

// The product is rounded once, to two decimals, with halves going away from zero. 3 x 3,3333 is
// 9,9999 and becomes 10,00; 0,3333 x 3 is 0,9999 and becomes 1,00.
void TestNotaEntrada::totalLinha_data()
{
    QTest::addColumn<QString>("qtd");
    QTest::addColumn<QString>("preco");
    QTest::addColumn<QString>("total");
    QTest::newRow("3 x 3,3333") << "3" << "3,3333" << "10,00";
    QTest::newRow("meio centavo sobe") << "1" << "0,005" << "0,01";
    // 7 x 12,345 is exactly 86,415, a tie that a binary fraction cannot hold, so this row needs
    // decimal arithmetic to reach 86,42.
    QTest::newRow("7 x 12,345") << "7" << "12,345" << "86,42";
    QTest::newRow("fracao") << "0,3333" << "3" << "1,00";
    QTest::newRow("grande") << "123456,7891" << "9876,5432" << "1.219.326.310,88";
    // -0,005 goes to -0,01, so a negative line is the mirror image of the positive one.
    QTest::newRow("negativo, longe do zero") << "-1" << "0,005" << "-0,01";
}

void TestNotaEntrada::totalLinha()
{
    QFETCH(QString, qtd);
    QFETCH(QString, preco);
    QFETCH(QString, total);
    // Both texts must be valid Brazilian numbers, since the parsed results are dereferenced
    // directly.
    const Decimal t = EntradaItemNota::totalLinha(*Decimal::fromBrazilian(qtd), *Decimal::fromBrazilian(preco));
    QCOMPARE(t.scale(), 2);
    QCOMPARE(t.toBrazilian(), total);
}

// The text is position over count, four digits each. For a new item the count already includes it:
// position 4 with 3 stored items gives 0004/0004, while stored item 2 of 3 gives 0002/0003.
void TestNotaEntrada::contador_data()
{
    QTest::addColumn<int>("nro");
    QTest::addColumn<int>("qti");
    QTest::addColumn<bool>("novo");
    QTest::addColumn<QString>("texto");
    QTest::newRow("segundo de tres") << 2 << 3 << false << "0002/0003";
    QTest::newRow("novo com tres") << 4 << 3 << true << "0004/0004";
    QTest::newRow("primeiro novo") << 1 << 0 << true << "0001/0001";
}

void TestNotaEntrada::contador()
{
    QFETCH(int, nro);
    QFETCH(int, qti);
    QFETCH(bool, novo);
    QFETCH(QString, texto);
    QCOMPARE(EntradaItemNota::contador(nro, qti, novo), texto);
}

void TestNotaEntrada::textoEstoque()
{
    // Stock is shown with four decimals and one trailing blank, whatever the scale of the value:
    // -775 at scale 2 is -7,75 and prints as "-7,7500 ".
    QCOMPARE(EntradaItemNota::textoEstoque(Decimal::fromUnits(12345678, 4)), QStringLiteral("1.234,5678 "));
    QCOMPARE(EntradaItemNota::textoEstoque(Decimal::fromUnits(-775, 2)), QStringLiteral("-7,7500 "));
}

void TestNotaEntrada::grupoESubGrupo()
{
    QVERIFY(m_entrada.grupoExiste(QStringLiteral("001")));
    QVERIFY(!m_entrada.grupoExiste(QStringLiteral("007")));
    // Longer than the column: not found, and no error from the database.
    QVERIFY(!m_entrada.grupoExiste(QStringLiteral("001' or '1'='1")));
    // The extra zero is not dropped to make the code fit, so "0001" is not taken for group "001".
    QVERIFY(!m_entrada.grupoExiste(QStringLiteral("0001")));
    QVERIFY(!m_entrada.subGrupoExiste(QStringLiteral("001"), QStringLiteral("00001")));
    QVERIFY(!m_entrada.leProduto(QStringLiteral("1"), QStringLiteral("001"), QStringLiteral("0001"), QStringLiteral("000001")));
    QVERIFY(m_entrada.subGrupoExiste(QStringLiteral("001"), QStringLiteral("0002")));
    // A subgroup counts only within its group: 0002 is found under 001 but not under 002.
    QVERIFY(!m_entrada.subGrupoExiste(QStringLiteral("002"), QStringLiteral("0002")));
}

void TestNotaEntrada::produto()
{
    const auto p = m_entrada.leProduto(QStringLiteral("1"), QStringLiteral("001"), QStringLiteral("0001"), QStringLiteral("00001"));
    QVERIFY(p);
    QCOMPARE(p->dscPro, QStringLiteral("PARAFUSO CLASSE UM"));
    QCOMPARE(p->saiIcm, Decimal(18));
    QCOMPARE(p->saiIpi, Decimal(5));
    QCOMPARE(p->codUns, QStringLiteral("PC"));
    QCOMPARE(p->codSt2, QStringLiteral("00"));
    // An item set apart is not offered; nor is an unknown one.
    QVERIFY(!m_entrada.leProduto(QStringLiteral("1"), QStringLiteral("001"), QStringLiteral("0001"), QStringLiteral("00009")));
    QVERIFY(!m_entrada.leProduto(QStringLiteral("1"), QStringLiteral("001"), QStringLiteral("0001"), QStringLiteral("00002")));
}

void TestNotaEntrada::estoque()
{
    const auto e = m_entrada.leEstoque(1, QStringLiteral("1"), QStringLiteral("001"), QStringLiteral("0001"), QStringLiteral("00001"));
    QVERIFY(e);
    QCOMPARE(e->qtdQte, Decimal::fromUnits(125, 1));
    // 12.5 (QTDQTE) less 20.25 (QTRQTE) is -7.75. A negative result is returned as it is, not cut
    // to zero.
    QCOMPARE(e->disponivel(), Decimal::fromUnits(-7750, 3));
    QVERIFY(e->disponivel().isNegative());
    // The comparison above matches a value of scale 3 by amount, so the scale needs a check of its
    // own.
    QCOMPARE(e->disponivel().scale(), 4);
    // No stock row for the company gives no result, which differs from a row with zero stock.
    QVERIFY(!m_entrada.leEstoque(2, QStringLiteral("1"), QStringLiteral("001"), QStringLiteral("0001"), QStringLiteral("00001")));
}

// The count is 0 both for the issuer's own state and for a state without rates. The column "unica"
// matters only where the count is 1.
void TestNotaEntrada::aliquotas_data()
{
    QTest::addColumn<QString>("uf");
    QTest::addColumn<int>("qtd");
    QTest::addColumn<Decimal>("unica");
    QTest::newRow("mesmo estado") << "SP" << 0 << Decimal();
    QTest::newRow("uma aliquota") << "RJ" << 1 << Decimal(12);
    QTest::newRow("duas aliquotas") << "BA" << 2 << Decimal();
    QTest::newRow("estado sem aliquota") << "AM" << 0 << Decimal();
}

void TestNotaEntrada::aliquotas()
{
    QFETCH(QString, uf);
    QFETCH(int, qtd);
    QFETCH(Decimal, unica);
    QCOMPARE(m_entrada.qtdAliquotasIcm(uf, QStringLiteral("SP")), qtd);
    // A single rate can be asked for only when the state has exactly one; with two there is no
    // rate to pick.
    if (qtd == 1)
        QCOMPARE(m_entrada.aliquotaDoEstado(uf), unica);
}

void TestNotaEntrada::duplicadoENovoItem()
{
    ChaveNota c;
    c.codEmp = kEntradaLib.codEmp;
    c.dteRes = kEntradaLib.dteRes;
    c.numRes = kEntradaLib.numRes;
    c.seqLib = kEntradaLib.seqLib;
    c.seqFat = LiberacoesFaturamento::faturamentoAberto(kEntradaLib);
    // Without an open invoice the header query below would find nothing, so the test stops here.
    QVERIFY(c.seqFat > 0);
    const QString un = QStringLiteral("UN");
    // A duplicate must match in class, group, subgroup, item, size and colour. The next two calls
    // change only the class, then only the size, and neither is a duplicate.
    QVERIFY(m_entrada.itemDuplicado(c, QStringLiteral("A"), QStringLiteral("001"), QStringLiteral("0001"), QStringLiteral("00001"), un, un));
    QVERIFY(!m_entrada.itemDuplicado(c, QStringLiteral("1"), QStringLiteral("001"), QStringLiteral("0001"), QStringLiteral("00001"), un, un));
    QVERIFY(!m_entrada.itemDuplicado(c, QStringLiteral("A"), QStringLiteral("001"), QStringLiteral("0001"), QStringLiteral("00001"), QStringLiteral("P"), un));

    // The defaults of a new item come from the header.
    Query cab;
    cab.setSql(QStringLiteral("select * from FatPed where CodEmp = :e and NumRes = :n and SeqFat = :f"));
    cab.setParam(QStringLiteral("e"), c.codEmp);
    cab.setParam(QStringLiteral("n"), c.numRes);
    cab.setParam(QStringLiteral("f"), c.seqFat);
    cab.open();
    Query itens;
    itens.setSql(QStringLiteral("select * from FatPe2 where CodEmp = :e and NumRes = :n order by NroPe2"));
    itens.setParam(QStringLiteral("e"), c.codEmp);
    itens.setParam(QStringLiteral("n"), c.numRes);
    // The appended row is meant to stay pending: the test reads it back and cancels it at the end.
    itens.setCachedUpdates(true);
    itens.open();
    itens.append();
    m_entrada.novoItem(itens, cab);
    // Position and sequence come from two separate header counters, QTIFAT and SEQITE, each plus
    // one.
    QCOMPARE(itens.value(QStringLiteral("NROPE2")).toInt(), cab.value(QStringLiteral("QTIFAT")).toInt() + 1);
    QCOMPARE(itens.value(QStringLiteral("SEQPE2")).toInt(), cab.value(QStringLiteral("SEQITE")).toInt() + 1);
    // The fixed 4 (three items plus one) keeps the comparison above from passing on two empty
    // values.
    QCOMPARE(itens.value(QStringLiteral("NROPE2")).toInt(), 4);
    QCOMPARE(itens.value(QStringLiteral("CODEIT")).toInt(), 1);
    QCOMPARE(itens.value(QStringLiteral("CODCLP")).toString(), QStringLiteral("1"));
    QCOMPARE(itens.value(QStringLiteral("CODTAM")).toString() + itens.value(QStringLiteral("CODCOR")).toString(), QStringLiteral("UNUN"));
    QCOMPARE(itens.value(QStringLiteral("FLGREQ")).toString() + itens.value(QStringLiteral("FLGDUP")).toString(), QStringLiteral("NaoNao"));
    // The fallback of 1 makes an empty quantity fail: the field must really hold zero.
    QCOMPARE(Decimal::fromVariant(itens.value(QStringLiteral("QTPPE2"))).value_or(Decimal(1)), Decimal());
    QCOMPARE(itens.value(QStringLiteral("SEQFAT")).toInt(), c.seqFat);
    itens.cancel();
}

QUARVEL_TEST_MAIN(TestNotaEntrada)
#include "tst_nota_entrada.moc"
