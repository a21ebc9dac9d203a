// The database's share of invoicing: a release going to "Faturando" creates the invoicing with
// its taxes; item, header and instalment changes keep the totals and summaries; "*" splits the
// note into sheets; "Faturado" posts stock, titles and the note counter; note numbers stay
// unique per company and family.

#include <memory>
#include <thread>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "faturamento_fixture.h"
#include "TestDatabase.h"

namespace {

// Builds the named values behind kFatOnde. Company 1, date 2026-12-01 and release sequence 1 are
// fixed; the release number varies, and so can the invoicing sequence, which defaults to 1. The
// map keys must match the placeholder names letter for letter.
QVariantMap fatChave(int numres, int seqfat = 1)
{
    return {{"e", 1}, {"d", QDate(2026, 12, 1)}, {"n", numres}, {"l", 1}, {"f", seqfat}};
}

// Starts with a blank so it can be glued straight onto a statement, and ends open so callers can
// add " and NROPE2 = 2" or an order by. A statement may contain it twice, as the due date check
// does, with both copies taking the same values.
const char *const kFatOnde = " where CODEMP = :e and DTERES = :d and NUMRES = :n and SEQLIB = :l and SEQFAT = :f";

/// A money column of the invoicing's header, in cents.
qint64 fatCentavos(int numres, const QString &coluna, int seqfat = 1)
{
    // The column name is concatenated because SQL cannot bind an identifier. Multiplying by 100
    // and casting to bigint turns 474.12 into 47412, so amounts are compared as exact integers and
    // not as floating point.
    const QVariant v = Database::scalar("select cast(" + coluna + " * 100 as bigint) from FatPed" + kFatOnde,
                                        fatChave(numres, seqfat));
    // Without this a missing header would read as 0 cents and satisfy the checks that expect zero,
    // such as a settled balance.
    if (!v.isValid())
        throw DbError(QStringLiteral("no invoicing %1/%2").arg(numres).arg(seqfat));
    return v.toLongLong();
}

// Reads one header column without scaling, for texts, codes and counters. Unlike fatCentavos it
// has no check of its own for a missing row.
QVariant fatCampo(int numres, const QString &coluna, int seqfat = 1)
{
    return Database::cleaned(
        Database::scalar("select " + coluna + " from FatPed" + kFatOnde, fatChave(numres, seqfat)));
}

/// One statement with the invoicing key bound (":e", ":d", ":n", ":l", ":f") plus extra values.
void fatExec(const QString &sql, int numres, QVariantMap extra = {}, int seqfat = 1)
{
    // The key goes in first and the extra values after it. QMap's insert lets the later map win,
    // so an extra named e, d, n, l or f would replace that part of the key.
    QVariantMap p = fatChave(numres, seqfat);
    p.insert(extra);
    Database::exec(sql, p);
}

// Changes the release and nothing else; the invoicing rows the tests then look for come from the
// database's own reaction to SITLIB. The literal key must stay in step with fatChave, or the tests
// would look for the invoicing under another key.
void fatrMudaLiberacao(int numres, const QString &situacao)
{
    Database::exec("update PedLib set PEDTIP = 1, SITLIB = :s where CODEMP = 1 and DTERES = '2026-12-01' "
                   "and NUMRES = :n and SEQLIB = 1",
                   {{"s", situacao}, {"n", numres}});
}

// Searches by company and number alone, leaving out date and sequence, so it suits release numbers
// that have a single row in PedLib.
QString fatSitLib(int numres)
{
    return Database::cleaned(Database::scalar("select SITLIB from PedLib where CODEMP = 1 and NUMRES = :n",
                                              {{"n", numres}}))
        .toString();
}

/// The engine's text of the error a statement raises (empty when it goes through).
QString fatErro(const std::function<void()> &f)
{
    // An exception of another type passes through and fails the test, so a failure outside the
    // database is not mistaken for a refusal by its rules.
    try {
        f();
    } catch (const DbError &e) {
        return e.engineText();
    }
    return {};
}

} // namespace

// QtTest calls init and cleanup around each test function, and around each data row of a
// data-driven one, so no test sees rows left by another. The tests drive the rules with plain SQL
// over the current connection and then read back what the database wrote. Expected values
// therefore depend on the fixture's items, rates and customers.
class TestFaturamento : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    // QtTest pairs a slot ending in _data with the slot of the same name: the first fills a table,
    // the second runs once per row. Renaming one without the other breaks the pair, and the QFETCH
    // calls then find no data.
    void liberacaoCriaFaturamento_data();
    void liberacaoCriaFaturamento();
    void cabecalhoDaLiberacao();
    void interestadualConsumidorFinal();
    void itemIncluidoPelasRegras();
    void itemExcluidoRenumeraERecalcula();
    void descontoEFreteRateados();
    void voltaParaLiberacaoRemoveFaturamento();
    void abandonoDevolveLiberacao();
    void parcelasEBoletosResumidos();
    void notaDe30ItensEmFolhas();
    void faturadoLancaEstoqueTitulosEContador();
    void notaEmitidaNaoSeExclui();
    void numeroDeNota_data();
    void numeroDeNota();
    void duasEstacoesNumerandoAoMesmoTempo();
    void funcoesDeTexto_data();
    void funcoesDeTexto();
    void demoProntaParaFaturar();
    void usuarioDoPapelFatura();

private:
    // Owns the test's database from init to cleanup. One test replaces it midway, and another
    // reopens its file under a different user.
    std::unique_ptr<TestDatabase> m_db;
};

void TestFaturamento::init()
{
    // Tests start from the invoicing fixture and not from the demonstration data, which
    // demoProntaParaFaturar loads by passing true.
    m_db = std::make_unique<TestDatabase>(false, faturamentoFixture());
}

void TestFaturamento::cleanup()
{
    // QtTest runs cleanup after a failed test as well, so the database is released before the next
    // init builds its own.
    m_db.reset();
}

// Expected amounts are in cents. The line total is rounded first and the taxes are taken from the
// rounded figure: 7 x 12.345 becomes 86.42, and COFINS at 3 % of it is 2.5926, so 259. PIS on
// 137.70 is 0.89505, so 90.
void TestFaturamento::liberacaoCriaFaturamento_data()
{
    QTest::addColumn<int>("nro");
    QTest::addColumn<QString>("cfop");
    QTest::addColumn<QString>("ncm");
    // The column type is qint64, so the values in the rows carry the LL suffix; QtTest checks the
    // type of each value streamed in, and a plain int would be refused.
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("ipi");
    QTest::addColumn<qint64>("baseIcms");
    QTest::addColumn<qint64>("icms");
    QTest::addColumn<qint64>("pis");
    QTest::addColumn<qint64>("cofins");
    // 100 x 2,50 = 250,00; IPI 5 % = 12,50; ICMS 18 % = 45,00; PIS 0,65 % = 1,625 -> 1,63
    QTest::newRow("parafuso") << 1 << "5102" << "73181500" << 25000LL << 1250LL << 25000LL << 4500LL << 163LL << 750LL;
    // 3 x 45,90 = 137,70; IPI 10 % = 13,77; ICMS 18 % = 24,786 -> 24,79
    QTest::newRow("esmalte") << 2 << "5102" << "32081010" << 13770LL << 1377LL << 13770LL << 2479LL << 90LL << 413LL;
    // 7 x 12,345 = 86,415 -> 86,42; IPI 8 % = 6,9136 -> 6,91; ICMS 18 % = 15,5556 -> 15,56
    QTest::newRow("dobradica") << 3 << "5102" << "83021000" << 8642LL << 691LL << 8642LL << 1556LL << 56LL << 259LL;
}

void TestFaturamento::liberacaoCriaFaturamento()
{
    QFETCH(int, nro);
    // The database is new for each data row, so release 500 is invoiced afresh each time and the
    // row's nro picks which of its items to check.
    fatrMudaLiberacao(500, "Faturando");
    // Joins the header key with the item's position. The lambda is there because the key map needs
    // one more value before it can be passed as an argument.
    QSqlQuery q = Database::exec(
        QStringLiteral("select CODCFO, CLSIPI, cast(TOTPE2 * 100 as bigint), cast(TOTIPI * 100 as bigint), "
                       "cast(BASICM * 100 as bigint), cast(TOTICM * 100 as bigint), cast(TOTPIS * 100 as bigint), "
                       "cast(TOTCOF * 100 as bigint), TRBIPI, TRBICM, SEQPE2 from FatPe2")
            + kFatOnde + " and NROPE2 = :nro",
        [&] { auto p = fatChave(500); p.insert("nro", nro); return p; }());
    QVERIFY(q.next());
    // QTEST compares with the named column of the current data row, so these columns need no
    // QFETCH of their own.
    QTEST(Database::cleaned(q.value(0)).toString(), "cfop");
    QTEST(Database::cleaned(q.value(1)).toString(), "ncm");
    QTEST(q.value(2).toLongLong(), "total");
    QTEST(q.value(3).toLongLong(), "ipi");
    QTEST(q.value(4).toLongLong(), "baseIcms");
    QTEST(q.value(5).toLongLong(), "icms");
    QTEST(q.value(6).toLongLong(), "pis");
    QTEST(q.value(7).toLongLong(), "cofins");
    QCOMPARE(Database::cleaned(q.value(8)).toString(), QString("Sim"));
    QCOMPARE(Database::cleaned(q.value(9)).toString(), QString("Sim"));
    QCOMPARE(q.value(10).toInt(), nro); // lines 1..n although the release skips 3 and 4
}

// Checks that one status change fills the whole header: customer, seller, operation, carrier,
// address, counts, weight and totals.
void TestFaturamento::cabecalhoDaLiberacao()
{
    fatrMudaLiberacao(500, "Faturando");
    QCOMPARE(fatCampo(500, "SITFAT").toString(), QString("Nao Concluido"));
    QCOMPARE(fatCampo(500, "NRONFS").toInt(), 0);
    QCOMPARE(fatCampo(500, "CODCLI").toInt(), 1);
    QCOMPARE(fatCampo(500, "CODVEN").toInt(), 7);
    QCOMPARE(fatCampo(500, "CODPFA").toString(), QString("5102"));
    QCOMPARE(fatCampo(500, "DESNAT").toString(), QString("VENDA DE MERCADORIA"));
    QCOMPARE(fatCampo(500, "ATUEST").toString(), QString("Sim"));
    QCOMPARE(fatCampo(500, "INTFIN").toString(), QString("Sim"));
    QCOMPARE(fatCampo(500, "UFEFAT").toString(), QString("SP"));
    QCOMPARE(fatCampo(500, "FLGSAI").toString(), QString("X"));
    QCOMPARE(fatCampo(500, "NOMTRA").toString(), QString("TRANSPORTES LIGEIRO LTDA"));
    QCOMPARE(fatCampo(500, "ENDCLI").toString(), QString("DAS FLORES"));
    QCOMPARE(fatCampo(500, "QTIFAT").toInt(), 3);
    QCOMPARE(fatCampo(500, "SEQITE").toInt(), 3);
    QCOMPARE(fatCampo(500, "TOTVOL").toInt(), 3);
    // 100 x 0,02 + 3 x 3,9 + 7 x 0,1 kg
    QCOMPARE(Database::scalar(QStringLiteral("select cast(TOTBRT * 10000 as bigint) from FatPed") + kFatOnde,
                              fatChave(500)).toLongLong(), 144000LL);
    // The header adds up the lines' rounded amounts and does not apply a rate to the total. ICMS
    // is 45.00 + 24.79 + 15.56 = 85.35, while 18 % of 474.12 would give 85.34. PIS shows the same:
    // 1.63 + 0.90 + 0.56 = 3.09 against 3.08.
    QCOMPARE(fatCentavos(500, "TOTFAT"), 47412LL);
    QCOMPARE(fatCentavos(500, "TOTIPI"), 3318LL);
    QCOMPARE(fatCentavos(500, "BASICM"), 47412LL);
    QCOMPARE(fatCentavos(500, "TOTICM"), 8535LL);
    QCOMPARE(fatCentavos(500, "TOTPIS"), 309LL);
    QCOMPARE(fatCentavos(500, "TOTCOF"), 1422LL);
    QCOMPARE(fatCentavos(500, "TOTGER"), 50730LL);
    // With no instalments entered yet, the balance to be covered is the whole note, 474.12 + 33.18
    // = 507.30.
    QCOMPARE(fatCentavos(500, "SLDNOT"), 50730LL);
    QCOMPARE(fatSitLib(500), QString("Faturando"));
    // Going to "Faturando" again while one is open makes no second invoicing.
    fatrMudaLiberacao(500, "Concluido");
    // "Concluido" leaves the open invoicing alone, unlike "Nao Concluido", which removes it; a
    // count of 1 shows that the second pass found the existing one.
    fatrMudaLiberacao(500, "Faturando");
    QCOMPARE(Database::scalar("select count(*) from FatPed where NUMRES = 500").toInt(), 1);
}

void TestFaturamento::interestadualConsumidorFinal()
{
    fatrMudaLiberacao(501, "Faturando");
    // RJ: the state's 12 %; a final consumer pays ICMS on the IPI too.
    // 2 x 100,00 = 200,00 + IPI 20,00 -> base 220,00, ICMS 26,40
    // 10 x 3,3333 = 33,33 + IPI 1,6665 -> 1,67 -> base 35,00, ICMS 4,20
    QSqlQuery q = Database::exec(QStringLiteral("select CODCFO, cast(ICMPE2 as integer), cast(BASICM * 100 as bigint), "
                                                "cast(TOTICM * 100 as bigint) from FatPe2")
                                     + kFatOnde + " order by NROPE2",
                                 fatChave(501));
    QVERIFY(q.next());
    QCOMPARE(Database::cleaned(q.value(0)).toString(), QString("6108"));
    QCOMPARE(q.value(1).toInt(), 12);
    QCOMPARE(q.value(2).toLongLong(), 22000LL);
    QCOMPARE(q.value(3).toLongLong(), 2640LL);
    QVERIFY(q.next());
    QCOMPARE(q.value(2).toLongLong(), 3500LL);
    QCOMPARE(q.value(3).toLongLong(), 420LL);
    QCOMPARE(fatCampo(501, "CODCF1").toString(), QString("6108"));
    // The header is again the sum of the lines: IPI 20.00 + 1.67, base 220.00 + 35.00, ICMS 26.40
    // + 4.20. The goods come to 233.33, and with 21.67 of IPI the total equals the ICMS base,
    // 255.00, because here the base includes the IPI.
    QCOMPARE(fatCentavos(501, "TOTIPI"), 2167LL);
    QCOMPARE(fatCentavos(501, "BASICM"), 25500LL);
    QCOMPARE(fatCentavos(501, "TOTICM"), 3060LL);
    QCOMPARE(fatCentavos(501, "TOTGER"), 25500LL);
}

// Covers the two ways an item can be inserted by hand: with the rates left out, so the database
// finds them, and with rates given, which it must not overwrite.
void TestFaturamento::itemIncluidoPelasRegras()
{
    fatrMudaLiberacao(500, "Faturando");
    // The editor's insert: rates not given are looked up. The item's IPI rule is inactive and
    // it has no ICMS rule: its own rates 2 % and 7 %, its own class and codes.
    fatExec(QStringLiteral("insert into FatPe2 (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQPE2, NROPE2, CODCLP, "
                           "CODGRU, CODSUB, CODPRO, QTPPE2, VLUPE2, VLQPE2) values (:e, :d, :n, :l, :f, 4, 4, '1', "
                           "'003', '0001', '00001', 4, 10, 10)"),
            500);
    // A rate the user chose is kept.
    fatExec(QStringLiteral("insert into FatPe2 (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQPE2, NROPE2, CODCLP, "
                           "CODGRU, CODSUB, CODPRO, QTPPE2, VLUPE2, VLQPE2, ICMPE2, IPIPE2) values (:e, :d, :n, :l, "
                           ":f, 5, 5, '1', '001', '0001', '00001', 1, 100, 100, 12, 0)"),
            500);
    QSqlQuery q = Database::exec(QStringLiteral("select CLSIPI, CODST1, CODST2, CODUND, DESPE2, CODEIT, "
                                                "cast(TOTIPI * 100 as bigint), cast(TOTICM * 100 as bigint), TRBIPI "
                                                "from FatPe2")
                                     + kFatOnde + " and NROPE2 >= 4 order by NROPE2",
                                 fatChave(500));
    QVERIFY(q.next());
    QCOMPARE(Database::cleaned(q.value(0)).toString(), QString("11111111"));
    QCOMPARE(Database::cleaned(q.value(1)).toString(), QString("2"));
    QCOMPARE(Database::cleaned(q.value(2)).toString(), QString("41"));
    QCOMPARE(Database::cleaned(q.value(3)).toString(), QString("UN"));
    QCOMPARE(Database::cleaned(q.value(4)).toString(), QString("ITEM SEM REGRA"));
    QCOMPARE(q.value(5).toInt(), 1);
    QCOMPARE(q.value(6).toLongLong(), 80LL);  // 40,00 x 2 %
    QCOMPARE(q.value(7).toLongLong(), 280LL); // 40,00 x 7 %
    QVERIFY(q.next());
    // The second item was given an IPI rate of 0. A zero counts as a rate the user chose, not as
    // one left out, so no lookup replaces it and the line is marked as not taxed by IPI.
    QCOMPARE(q.value(6).toLongLong(), 0LL);
    QCOMPARE(q.value(7).toLongLong(), 1200LL); // 100,00 x 12 %
    QCOMPARE(Database::cleaned(q.value(8)).toString(), QString("Nao"));
    QCOMPARE(fatCampo(500, "QTIFAT").toInt(), 5);
    QCOMPARE(fatCampo(500, "SEQITE").toInt(), 5);
    // 507,30 + 40,00 + 0,80 + 100,00
    QCOMPARE(fatCentavos(500, "TOTGER"), 64810LL);
    // The first literal is LL so that the whole sum is 64 bits wide; QCOMPARE needs the same type
    // on both sides.
    QCOMPARE(fatCentavos(500, "TOTICM"), 8535LL + 280 + 1200);
}

// Removes the middle of three items and checks the renumbering and the totals, then changes a
// quantity to see that an update recalculates as well.
void TestFaturamento::itemExcluidoRenumeraERecalcula()
{
    fatrMudaLiberacao(500, "Faturando");
    fatExec(QStringLiteral("delete from FatPe2") + kFatOnde + " and NROPE2 = 2", 500);
    QSqlQuery q = Database::exec(QStringLiteral("select NROPE2, CODGRU, CODSUB from FatPe2") + kFatOnde
                                     + " order by NROPE2",
                                 fatChave(500));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 1);
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 2);
    // The subgroup code shows that the line now numbered 2 is the former third item, so the
    // numbers closed up and the right row was deleted.
    QCOMPARE(Database::cleaned(q.value(2)).toString(), QString("0002"));
    QVERIFY(!q.next());
    QCOMPARE(fatCampo(500, "QTIFAT").toInt(), 2);
    // The two counters part here: QTIFAT counts the items present and drops to 2, while SEQITE
    // stays at 3.
    QCOMPARE(fatCampo(500, "SEQITE").toInt(), 3);
    // The deleted line's own amounts leave the header: 474.12 - 137.70 = 336.42, IPI 33.18 - 13.77
    // = 19.41, ICMS 85.35 - 24.79 = 60.56, and 336.42 + 19.41 = 355.83.
    QCOMPARE(fatCentavos(500, "TOTFAT"), 33642LL);
    QCOMPARE(fatCentavos(500, "TOTIPI"), 1941LL);
    QCOMPARE(fatCentavos(500, "TOTICM"), 6056LL);
    QCOMPARE(fatCentavos(500, "TOTGER"), 35583LL);
    // A changed quantity recomputes the line and the note: 200 x 2,50 = 500,00
    fatExec(QStringLiteral("update FatPe2 set QTPPE2 = 200") + kFatOnde + " and NROPE2 = 1", 500);
    QCOMPARE(fatCentavos(500, "TOTFAT"), 58642LL);
}

// The last line takes the remainder because rounding every share could miss the total: its own
// freight share, 3.6455, would round to 3.65 and the three would add up to 20.01 instead of 20.00.
void TestFaturamento::descontoEFreteRateados()
{
    fatrMudaLiberacao(500, "Faturando");
    // The two columns differ in kind: DSCNOT is a percentage of the goods, TOTFRT an amount of
    // money.
    fatExec(QStringLiteral("update FatPed set DSCNOT = 10, TOTFRT = 20") + kFatOnde, 500);
    // Freight by each line's share of 474,12: 10,5458 -> 10,55; 5,8087 -> 5,81; the last line
    // takes the rest, 3,64. Discount 10 % a line: 25,00; 13,77; 8,642 -> 8,64.
    QSqlQuery q = Database::exec(QStringLiteral("select cast(VFRPE2 * 100 as bigint), cast(VDRPE2 * 100 as bigint), "
                                                "cast(TOTIPI * 100 as bigint), cast(TOTICM * 100 as bigint), "
                                                "cast(TOTGE2 * 100 as bigint) from FatPe2")
                                     + kFatOnde + " order by NROPE2",
                                 fatChave(500));
    // In cents: freight, discount, IPI, ICMS, line total. Taxes come after discount and freight.
    // First line: 250.00 - 25.00 + 10.55 = 235.55; IPI at 5 % is 11.78, ICMS at 18 % is 42.40, and
    // the line total is 235.55 + 11.78 = 247.33.
    const qint64 esperado[3][5] = {{1055, 2500, 1178, 4240, 24733},
                                   {581, 1377, 1297, 2335, 14271},
                                   {364, 864, 651, 1466, 8793}};
    for (const auto &linha : esperado) {
        QVERIFY(q.next());
        for (int c = 0; c < 5; ++c)
            QCOMPARE(q.value(c).toLongLong(), linha[c]);
    }
    QCOMPARE(fatCentavos(500, "TOTDSR"), 4741LL);
    QCOMPARE(fatCentavos(500, "TOTIPI"), 3126LL);
    // The sum of the lines' reduced bases, 235.55 + 129.74 + 81.42, which equals the goods less
    // 47.41 of discount plus 20.00 of freight.
    QCOMPARE(fatCentavos(500, "BASICM"), 44671LL);
    QCOMPARE(fatCentavos(500, "TOTICM"), 8041LL);
    // 474,12 - 47,41 + 20,00 + 31,26
    QCOMPARE(fatCentavos(500, "TOTGER"), 47797LL);
    // Insurance and other expenses spread the same way: the shares add up to the cent.
    fatExec(QStringLiteral("update FatPed set TOTSEG = 0.01, TOTDES = 10") + kFatOnde, 500);
    // One cent over three lines is the hard case. The first share, 0.0053, rounds up to the whole
    // cent and the second, 0.0029, rounds to nothing, so the remainder left for the last line is
    // zero.
    QCOMPARE(Database::scalar(QStringLiteral("select cast(sum(VSEPE2) * 100 as bigint) from FatPe2") + kFatOnde,
                              fatChave(500)).toLongLong(), 1LL);
    QCOMPARE(Database::scalar(QStringLiteral("select cast(sum(VDAPE2) * 100 as bigint) from FatPe2") + kFatOnde,
                              fatChave(500)).toLongLong(), 1000LL);
    // Ties the lines to the header after all the extras are in: the line totals must add up to the
    // note's total to the cent, or the sheets would not match the note.
    QCOMPARE(Database::scalar(QStringLiteral("select cast(sum(TOTGE2) * 100 as bigint) from FatPe2") + kFatOnde,
                              fatChave(500)).toLongLong(), fatCentavos(500, "TOTGER"));
}

void TestFaturamento::voltaParaLiberacaoRemoveFaturamento()
{
    fatrMudaLiberacao(500, "Faturando");
    // An instalment is added first so that the removal has rows to take with it in FatPe3 as well
    // as in the item table.
    fatExec("insert into FatPe3 (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, PRAPE3, VLPPE3, CODBAN) "
            "values (:e, :d, :n, :l, :f, 30, 100, 888)", 500);
    fatrMudaLiberacao(500, "Nao Concluido");
    QCOMPARE(Database::scalar("select count(*) from FatPed where NUMRES = 500").toInt(), 0);
    QCOMPARE(Database::scalar("select count(*) from FatPe2 where NUMRES = 500").toInt(), 0);
    QCOMPARE(Database::scalar("select count(*) from FatPe3 where NUMRES = 500").toInt(), 0);
    QCOMPARE(fatSitLib(500), QString("Nao Concluido"));
}

// The other way back: here the invoicing is deleted and the release follows, returning to
// "Concluido". In voltaParaLiberacaoRemoveFaturamento the release changes and the invoicing
// follows, and the status stays "Nao Concluido".
void TestFaturamento::abandonoDevolveLiberacao()
{
    fatrMudaLiberacao(500, "Faturando");
    fatExec(QStringLiteral("delete from FatPed") + kFatOnde, 500);
    QCOMPARE(Database::scalar("select count(*) from FatPe2 where NUMRES = 500").toInt(), 0);
    QCOMPARE(fatSitLib(500), QString("Concluido"));
    // Ready to be invoiced again: the next invoicing of the release.
    fatrMudaLiberacao(500, "Faturando");
    // The deleted invoicing left no row behind, so the new one takes sequence 1 again.
    QCOMPARE(Database::scalar("select max(SEQFAT) from FatPed where NUMRES = 500").toInt(), 1);
    QCOMPARE(fatCentavos(500, "TOTGER"), 50730LL);
}

// Follows two summaries on the header. LANNOT, SLDNOT, QTPNOT and STPNOT cover the instalments in
// FatPe3; TOTDUP, LANDUP, SLDDUP, QTPDUP and STPDUP cover the bank slips, whose target is the sum
// of the instalments at a collecting bank.
void TestFaturamento::parcelasEBoletosResumidos()
{
    fatrMudaLiberacao(500, "Faturando");
    const QString ins = "insert into FatPe3 (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQPE3, NROPE3, PRAPE3, "
                        "VLPPE3, CODBAN) values (:e, :d, :n, :l, :f, :s, :s, :p, :v, :b)";
    fatExec(ins, 500, {{"s", 1}, {"p", 30}, {"v", 200}, {"b", 888}});
    QCOMPARE(fatCentavos(500, "LANNOT"), 20000LL);
    QCOMPARE(fatCentavos(500, "SLDNOT"), 30730LL);
    QCOMPARE(fatCampo(500, "QTPNOT").toInt(), 1);
    QCOMPARE(fatCampo(500, "STPNOT").toInt(), 1);
    QCOMPARE(fatCentavos(500, "TOTDUP"), 0LL); // the company's own portfolio: no bank slip
    fatExec(ins, 500, {{"s", 2}, {"p", 60}, {"v", 150.65}, {"b", 237}});
    fatExec(ins, 500, {{"s", 3}, {"p", 90}, {"v", 156.65}, {"b", 237}});
    // 200.00 + 150.65 + 156.65 = 507.30, the whole note, so the balance reaches zero. The slips
    // have to cover the two instalments at bank 237, 307.30.
    QCOMPARE(fatCentavos(500, "LANNOT"), 50730LL);
    QCOMPARE(fatCentavos(500, "SLDNOT"), 0LL);
    QCOMPARE(fatCampo(500, "QTPNOT").toInt(), 3);
    QCOMPARE(fatCentavos(500, "TOTDUP"), 30730LL); // a collecting bank: covered by slips
    QCOMPARE(fatCentavos(500, "SLDDUP"), 30730LL);

    fatExec(QStringLiteral("delete from FatPe3") + kFatOnde + " and SEQPE3 = 1", 500);
    QCOMPARE(fatCampo(500, "QTPNOT").toInt(), 2);
    // STPNOT holds the highest sequence, which remains 3 after the deletion, while the count falls
    // to 2. SEQPE3 keeps its values and NROPE3 is renumbered to 1, 2.
    QCOMPARE(fatCampo(500, "STPNOT").toInt(), 3);
    // Firebird's list() takes rows in the order they arrive, so the sort sits in a derived table;
    // without it the text could come out in another order.
    QCOMPARE(Database::scalar(QStringLiteral("select list(NROPE3) from (select NROPE3 from FatPe3") + kFatOnde
                                  + " order by SEQPE3)",
                              fatChave(500)).toString(), QString("1,2"));
    QCOMPARE(fatCentavos(500, "SLDNOT"), 20000LL);

    // A due date left out is the invoicing date plus the term.
    fatExec("insert into FatPe4 (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, PRAPE4, VLPPE4, CODBAN) "
            "values (:e, :d, :n, :l, :f, 60, 150.65, 237)", 500);
    fatExec("insert into FatPe4 (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, PRAPE4, VLPPE4, CODBAN) "
            "values (:e, :d, :n, :l, :f, 90, 100, 237)", 500);
    // Slips entered: 150.65 + 100.00 = 250.65, leaving 56.65 of the 307.30 to cover. The sequence
    // was left out of both inserts, and the count and last sequence of 2 show the database
    // numbered them.
    QCOMPARE(fatCentavos(500, "LANDUP"), 25065LL);
    QCOMPARE(fatCentavos(500, "SLDDUP"), 5665LL);
    QCOMPARE(fatCampo(500, "QTPDUP").toInt(), 2);
    QCOMPARE(fatCampo(500, "STPDUP").toInt(), 2);
    // Subtracting two dates in Firebird gives days, so the check holds whatever day the invoicing
    // was created on.
    QCOMPARE(Database::scalar(QStringLiteral("select DTVPE4 - (select DTEFAT from FatPed") + kFatOnde
                                  + ") from FatPe4" + kFatOnde + " and SEQPE4 = 2",
                              fatChave(500)).toInt(), 90);
    // The note's total changes: the balance follows.
    fatExec(QStringLiteral("update FatPed set TOTFRT = 10") + kFatOnde, 500);
    // Compared with the header's own columns because freight also changes the IPI, so the total
    // does not simply grow by 10.00.
    QCOMPARE(fatCentavos(500, "SLDNOT"), fatCentavos(500, "TOTGER") - fatCentavos(500, "LANNOT"));
}

// Release 502 has 29 goods items of 10.00 and one service of 50.00, enough to fill two sheets and
// part of a third.
void TestFaturamento::notaDe30ItensEmFolhas()
{
    fatrMudaLiberacao(502, "Faturando");
    QCOMPARE(fatCampo(502, "QTIFAT").toInt(), 30);
    QCOMPARE(fatCampo(502, "QTDNFS").toInt(), 0);
    // Giving the number and the "*" in one statement is what triggers the split; before it the
    // sheet count is 0.
    fatExec(QStringLiteral("update FatPed set NRONFS = 101, FLGNFS = '*'") + kFatOnde, 502);
    // 12 lines a sheet: 12 + 12 + 6.
    QCOMPARE(fatCampo(502, "QTDNFS").toInt(), 3);
    // The items picked are the first and last of each sheet, so a cut one line early or late shows
    // up. The sheets all carry the note's single number, 101.
    QCOMPARE(Database::scalar(QStringLiteral("select list(SEQNFS || ':' || NRONFS) from (select SEQNFS, NRONFS "
                                             "from FatPe2")
                                  + kFatOnde + " and NROPE2 in (1, 12, 13, 24, 25, 30) order by NROPE2)",
                              fatChave(502)).toString(),
             QString("1:101,1:101,2:101,2:101,3:101,3:101"));
    // Three classes on each sheet, numbered in the order the items show them; the service has none.
    QCOMPARE(Database::scalar(QStringLiteral("select list(SEQNFS || '-' || SEQCLF || '-' || CLSIPI) from (select * "
                                             "from FatClf")
                                  + kFatOnde + " order by SEQNFS, SEQCLF)",
                              fatChave(502)).toString(),
             QString("1-1-73181500,1-2-32081010,1-3-83021000,2-1-73181500,2-2-32081010,2-3-83021000,"
                     "3-1-73181500,3-2-32081010,3-3-83021000"));
    QCOMPARE(Database::scalar(QStringLiteral("select list(SEQCLF) from (select SEQCLF from FatPe2") + kFatOnde
                                  + " and NROPE2 between 25 and 30 order by NROPE2)",
                              fatChave(502)).toString(),
             QString("1,2,3,1,2,0"));
    // ICMS by rate: one rate, 29 items of 10,00 at 18 %.
    QSqlQuery icm = Database::exec(QStringLiteral("select cast(PERICM as integer), cast(BASICM * 100 as bigint), "
                                                  "cast(TOTICM * 100 as bigint) from FatIcm")
                                       + kFatOnde,
                                   fatChave(502));
    QVERIFY(icm.next());
    QCOMPARE(icm.value(0).toInt(), 18);
    QCOMPARE(icm.value(1).toLongLong(), 29000LL);
    QCOMPARE(icm.value(2).toLongLong(), 5220LL);
    QVERIFY(!icm.next());
    // The service: listed in FatSer, ISS 5 % of 50,00 on the header.
    QCOMPARE(Database::scalar(QStringLiteral("select count(*) from FatSer") + kFatOnde, fatChave(502)).toInt(), 1);
    QCOMPARE(Database::cleaned(Database::scalar(QStringLiteral("select DESSER from FatSer") + kFatOnde,
                                                fatChave(502))).toString(),
             QString("MONTAGEM"));
    QCOMPARE(fatCentavos(502, "TOTSER"), 5000LL);
    QCOMPARE(fatCentavos(502, "TOTISS"), 250LL);
    // Goods 290.00, service 50.00 and IPI 22.20: ten items at 5 % give 5.00, ten at 10 % give
    // 10.00 and nine at 8 % give 7.20. The ISS of 2.50 is recorded but not added to the total.
    QCOMPARE(fatCentavos(502, "TOTGER"), 36220LL);

    // An item removed after the split: the sheets are made again (29 lines: 12 + 12 + 5).
    fatExec(QStringLiteral("delete from FatPe2") + kFatOnde + " and NROPE2 = 1", 502);
    QCOMPARE(fatCampo(502, "QTDNFS").toInt(), 3);
    QCOMPARE(Database::scalar(QStringLiteral("select count(*) from FatPe2") + kFatOnde + " and SEQNFS = 3",
                              fatChave(502)).toInt(), 5);
    // With the first item gone, the sheet opens with the item that was second, so its class now
    // comes first. This shows that the class summary is rebuilt and not just reduced.
    QCOMPARE(Database::scalar(QStringLiteral("select CLSIPI from FatClf") + kFatOnde + " and SEQNFS = 1 and SEQCLF = 1",
                              fatChave(502)).toString(), QString("32081010"));
}

// Goes through issuing in order: instalments, then number and split, then "Faturado". The titles
// are made from the instalments, so these must be in place before the status changes.
void TestFaturamento::faturadoLancaEstoqueTitulosEContador()
{
    fatrMudaLiberacao(500, "Faturando");
    const QString ins = "insert into FatPe3 (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, PRAPE3, VLPPE3, CODBAN) "
                        "values (:e, :d, :n, :l, :f, :p, :v, 237)";
    fatExec(ins, 500, {{"p", 30}, {"v", 253.65}});
    fatExec(ins, 500, {{"p", 60}, {"v", 253.65}});
    fatExec(QStringLiteral("update FatPed set NRONFS = 101, FLGNFS = '*'") + kFatOnde, 500);
    fatExec(QStringLiteral("update FatPed set SITFAT = 'Faturado'") + kFatOnde, 500);

    // Returns the variant and not a number, so that a missing stock row can be told apart from a
    // quantity of zero.
    auto estoque = [](int emp, const char *gru, const char *sub) {
        return Database::scalar("select cast(QTDQTE as integer) from EstQte where CODEMP = :e and CODCLP = '1' "
                                "and CODGRU = :g and CODSUB = :s and CODPRO = '00001'",
                                {{"e", emp}, {"g", gru}, {"s", sub}});
    };
    QCOMPARE(estoque(1, "001", "0001").toInt(), 900);  // 1000 - 100
    QCOMPARE(estoque(1, "002", "0001").toInt(), -3);   // no stock row yet: created
    QCOMPARE(estoque(2, "001", "0002").toInt(), 33);   // the item served from company 2: 40 - 7
    // The item came out of company 2's stock, so the invoicing company must not gain a row for it.
    QVERIFY(!estoque(1, "001", "0002").isValid());

    // One FinCre title stands for the note and one FinCrp row for each instalment. The counts run
    // over the whole tables, which works because the test starts from a new database.
    QCOMPARE(Database::scalar("select count(*) from FinCre").toInt(), 1);
    QSqlQuery cre = Database::exec("select CODCLI, NRONFS, cast(VALCRE * 100 as bigint), ID_FINCRE from FinCre");
    QVERIFY(cre.next());
    QCOMPARE(cre.value(0).toInt(), 1);
    QCOMPARE(cre.value(1).toInt(), 101);
    QCOMPARE(cre.value(2).toLongLong(), 50730LL);
    // A title instalment's number is the note number in six digits, a slash and the instalment in
    // three: note 101, first instalment, gives 000101/001.
    QCOMPARE(Database::scalar("select list(NUMCRP || '=' || cast(VLPCRP * 100 as bigint)) from "
                              "(select * from FinCrp where ID_FINCRE = :i order by SEQCRP)",
                              {{"i", cre.value(3)}}).toString(),
             QString("000101/001=25365,000101/002=25365"));
    // In GerEmp this column is the company's note counter, now raised to the number just issued.
    // The column of the same name in FatPed counts sheets.
    QCOMPARE(Database::scalar("select QTDNFS from GerEmp where CODEMP = 1").toInt(), 101);
    QCOMPARE(fatSitLib(500), QString("Faturado"));

    // Saving the issued note again posts nothing twice.
    fatExec(QStringLiteral("update FatPed set FLGIMP = 'Sim', FLGATU = 'F', SITFAT = 'Faturado'") + kFatOnde, 500);
    QCOMPARE(estoque(1, "001", "0001").toInt(), 900);
    QCOMPARE(Database::scalar("select count(*) from FinCrp").toInt(), 2);

    // A note without instalments gets one title instalment for the whole note on its date;
    // a number below the counter leaves the counter where it is.
    fatrMudaLiberacao(501, "Faturando");
    // Number, split and status in one statement must work like the separate steps above.
    fatExec(QStringLiteral("update FatPed set NRONFS = 99, FLGNFS = '*', SITFAT = 'Faturado'") + kFatOnde, 501);
    QCOMPARE(Database::scalar("select QTDNFS from GerEmp where CODEMP = 1").toInt(), 101);
    QCOMPARE(Database::scalar("select list(NUMCRP || '=' || cast(VLPCRP * 100 as bigint)) from FinCrp p "
                              "join FinCre c on c.ID_FINCRE = p.ID_FINCRE where c.NRONFS = 99").toString(),
             QString("000099/001=25500"));
}

void TestFaturamento::notaEmitidaNaoSeExclui()
{
    fatrMudaLiberacao(500, "Faturando");
    // Status without a number is refused, and the statement changes nothing, so the next update
    // can set both together on the same row.
    QVERIFY(fatErro([] {
                fatExec(QStringLiteral("update FatPed set SITFAT = 'Faturado'") + kFatOnde, 500);
            }).contains(QString::fromUtf8("Número da Nota Fiscal não Informado.")));
    fatExec(QStringLiteral("update FatPed set NRONFS = 101, SITFAT = 'Faturado'") + kFatOnde, 500);
    const QString erro = fatErro([] { fatExec(QStringLiteral("delete from FatPed") + kFatOnde, 500); });
    QVERIFY2(erro.contains(QString::fromUtf8("Nota Fiscal já emitida não pode ser excluída.")), qPrintable(erro));
    // The refusal undoes the whole delete, so the three items are still there along with the
    // header.
    QCOMPARE(Database::scalar("select count(*) from FatPe2 where NUMRES = 500").toInt(), 3);
}

// The family is the FLGNFE value given to the second note. A number clashes only within the same
// company and family; gaps and lower numbers are accepted, so uniqueness is the rule, not
// sequence.
void TestFaturamento::numeroDeNota_data()
{
    QTest::addColumn<int>("primeiro");
    QTest::addColumn<QString>("familiaSegundo");
    QTest::addColumn<int>("segundo");
    QTest::addColumn<bool>("aceito");
    QTest::newRow("mesmo numero, mesma familia") << 101 << "Nao" << 101 << false;
    QTest::newRow("mesmo numero, NF-e") << 101 << "Sim" << 101 << true;
    QTest::newRow("fora de sequencia") << 101 << "Nao" << 150 << true;
    QTest::newRow("abaixo do contador") << 101 << "Nao" << 7 << true;
}

void TestFaturamento::numeroDeNota()
{
    QFETCH(int, primeiro);
    QFETCH(QString, familiaSegundo);
    QFETCH(int, segundo);
    QFETCH(bool, aceito);
    fatrMudaLiberacao(500, "Faturando");
    fatrMudaLiberacao(501, "Faturando");
    fatExec(QStringLiteral("update FatPed set NRONFS = :x, FLGNFS = '*'") + kFatOnde, 500, {{"x", primeiro}});
    const QString erro = fatErro([&] {
        fatExec(QStringLiteral("update FatPed set FLGNFE = :fam, NRONFS = :x, FLGNFS = '*'") + kFatOnde, 501,
                {{"x", segundo}, {"fam", familiaSegundo}});
    });
    if (aceito) {
        QVERIFY2(erro.isEmpty(), qPrintable(erro));
        QCOMPARE(fatCampo(501, "NRONFS").toInt(), segundo);
    } else {
        // The message names 101, the number in the one refused row; another refused row with a
        // different number would need this text to follow it.
        QVERIFY2(erro.contains(QString::fromUtf8("Número de Nota Fiscal 101 já utilizado em outra nota fiscal da "
                                                 "empresa.")),
                 qPrintable(erro));
        // The refused update left the second note without a number. Both notes held 0 at the same
        // time before numbering, so 0 means no number and is outside the uniqueness rule.
        QCOMPARE(fatCampo(501, "NRONFS").toInt(), 0);
        // The first note gives its number back (Retornar sets it to 0): now it is free.
        fatExec(QStringLiteral("update FatPed set NRONFS = 0") + kFatOnde, 500);
        fatExec(QStringLiteral("update FatPed set NRONFS = :x") + kFatOnde, 501, {{"x", segundo}});
        QCOMPARE(fatCampo(501, "NRONFS").toInt(), segundo);
    }
}

void TestFaturamento::duasEstacoesNumerandoAoMesmoTempo()
{
    fatrMudaLiberacao(500, "Faturando");
    // Both invoicings are created before the transaction scope opens. Inside it, the one for 501
    // would be uncommitted and the second connection could not see the row it has to update.
    fatrMudaLiberacao(501, "Faturando");
    // Desk A takes 101 and has not committed yet when desk B asks for the same number.
    TransactionScope a;
    fatExec(QStringLiteral("update FatPed set NRONFS = 101, FLGNFS = '*'") + kFatOnde, 500);
    QString erroB;
    bool feitoB = false;
    // Copied on the main thread before the second one starts; a Qt database connection may be used
    // only in the thread that created it, so desk B opens its own with the same parameters.
    const ConnectionParams params = Database::currentParams();
    // The lambda uses local variables by reference, so the thread must be joined before the
    // function ends. No QVERIFY may stand between here and the join: a failed one returns at once,
    // and destroying a thread that can still be joined terminates the program.
    std::thread estacaoB([&] {
        {
            // The inner block makes this handle go away before removeDatabase is called; Qt warns
            // that the connection is still in use if a copy is alive.
            QSqlDatabase b = QSqlDatabase::addDatabase("QIBASE", "estacaoB");
            b.setDatabaseName(params.server);
            b.setUserName(params.user);
            b.setPassword(params.password);
            // The connection must speak UTF-8, since the refusal is later searched for an accented
            // text.
            b.setConnectOptions("ISC_DPB_LC_CTYPE=UTF8");
            if (!b.open()) {
                erroB = "open: " + b.lastError().text();
                return;
            }
            // The error is caught inside the thread and kept as text, because an exception leaving
            // a thread's function terminates the program.
            try {
                QVariantMap p = fatChave(501);
                Database::exec(QStringLiteral("update FatPed set NRONFS = 101, FLGNFS = '*'") + kFatOnde, p, b);
                feitoB = true;
            } catch (const DbError &e) {
                erroB = e.engineText();
            }
            b.close();
        }
        QSqlDatabase::removeDatabase("estacaoB");
    });
    // B either fails at once or waits for A; A's commit lets it go on to its refusal.
    QTest::qWait(500);
    a.commit();
    // Besides ending the thread, the join makes erroB and feitoB ready to read here without a
    // lock.
    estacaoB.join();
    QVERIFY(!feitoB);
    QVERIFY2(erroB.contains(QString::fromUtf8("já utilizado")), qPrintable(erroB));
    QCOMPARE(fatCampo(500, "NRONFS").toInt(), 101);
    QCOMPARE(fatCampo(501, "NRONFS").toInt(), 0);
}

// TextoOcor joins its seven arguments, skipping nulls and dropping the padding of char columns, so
// 'AB   ' adds just AB. IntStrZeros pads to a minimum width: a longer number is not cut, and the
// sign comes on top of the width, so -5 in 3 gives -005.
void TestFaturamento::funcoesDeTexto_data()
{
    QTest::addColumn<QString>("expressao");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("codigo do item") << "TextoOcor('001', '.', '0002', '.', '00003', '-', 'PARAFUSO')"
                                    << "001.0002.00003-PARAFUSO";
    QTest::newRow("cliente") << "TextoOcor(IntStrZeros(42, 7), '-', 'ALVORADA', '', '', '', '')"
                             << "0000042-ALVORADA";
    QTest::newRow("nulos e brancos") << "TextoOcor(cast('AB   ' as char(5)), null, 'C', null, '', null, 'D')"
                                     << "ABCD";
    QTest::newRow("mais largo") << "IntStrZeros(123456, 3)" << "123456";
    QTest::newRow("negativo") << "IntStrZeros(-5, 3)" << "-005";
    QTest::newRow("nulo") << "IntStrZeros(null, 3)" << "";
}

void TestFaturamento::funcoesDeTexto()
{
    QFETCH(QString, expressao);
    // The expression is itself the SQL being tested, so it is concatenated and not bound.
    // rdb$database is Firebird's one-row system table, which makes the select return a single
    // value.
    QTEST(Database::scalar("select " + expressao + " from rdb$database").toString(), "esperado");
}

void TestFaturamento::demoProntaParaFaturar()
{
    // The old database is released first. A plain assignment would build the new one while the old
    // one was still alive.
    m_db.reset();
    m_db = std::make_unique<TestDatabase>(true);
    // The demonstration releases have another date, so fatChave and kFatOnde do not fit and the
    // test carries its own key.
    const QString chave = " where CODEMP = 1 and DTERES = '2026-12-10' and NUMRES = :n and SEQLIB = 1 and SEQFAT = 1";
    auto centavos = [&](int n, const char *col) {
        return Database::scalar(QStringLiteral("select cast(%1 * 100 as bigint) from FatPed").arg(col) + chave,
                                {{"n", n}}).toLongLong();
    };
    for (int n : {1001, 1002, 1003, 1004})
        Database::exec("update PedLib set PEDTIP = 1, SITLIB = 'Faturando' where NUMRES = :n", {{"n", n}});
    QCOMPARE(centavos(1001, "TOTGER"), 50730LL);
    QCOMPARE(centavos(1001, "TOTICM"), 8535LL);
    // RJ at 12 %: 974,00 + 255,00 = 1.229,00; ICMS 147,48; IPI 97,40 + 12,75
    QCOMPARE(centavos(1002, "TOTICM"), 14748LL);
    QCOMPARE(centavos(1002, "TOTGER"), 133915LL);
    // Also an RJ sale, but 6102 here and not 6108 as in release 501: the ICMS base leaves the IPI
    // out, 12 % of 1,229.00, and the total is 1,229.00 + 110.15 = 1,339.15.
    QCOMPARE(Database::cleaned(Database::scalar("select CODCF1 from FatPed" + chave, {{"n", 1002}})).toString(),
             QString("6102"));
    QCOMPARE(centavos(1003, "BASICM"), 25500LL);
    QCOMPARE(Database::scalar("select count(*) from FatPe2 where NUMRES = 1004 and ICMPE2 = 7").toInt(), 22);
    Database::exec("update FatPed set NRONFS = 1, FLGNFS = '*' where NUMRES = 1004");
    // More than 12 lines but no more than 24 need two sheets.
    QCOMPARE(Database::scalar("select QTDNFS from FatPed" + chave, {{"n", 1004}}).toInt(), 2);
}

void TestFaturamento::usuarioDoPapelFatura()
{
    // A user of the program (not the database's owner) reaches every table the rules write
    // through the program's role, and is named as the invoicing's responsible.
    Database::exec("insert into GerUsu (CodUsu, LogUsu, SenUsu) values (51, 'ANA', 'x')");
    // The user row is written by the connection init left open. The same file is then opened as
    // ANA with the program's role, so everything after this runs with that role's rights.
    Database::close();
    Database::open({m_db->file(), "ANA", QString(), ConnectionParams::defaultRole()});
    fatrMudaLiberacao(500, "Faturando");
    // The login name ANA was matched to the new GerUsu row, whose code the header received.
    QCOMPARE(fatCampo(500, "CODUSU").toInt(), 51);
    fatExec("insert into FatPe3 (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, PRAPE3, VLPPE3, CODBAN) "
            "values (:e, :d, :n, :l, :f, 30, 507.30, 237)", 500);
    // These steps, from instalment to posting, touch the sheets, stock, titles and counter. A
    // right missing from the role would raise a DbError at that step and fail the test.
    fatExec(QStringLiteral("update FatPed set NRONFS = 101, FLGNFS = '*'") + kFatOnde, 500);
    fatExec(QStringLiteral("update FatPed set SITFAT = 'Faturado'") + kFatOnde, 500);
    QCOMPARE(Database::scalar("select count(*) from FinCrp").toInt(), 1);
    QCOMPARE(Database::scalar("select QTDNFS from GerEmp where CODEMP = 1").toInt(), 101);
}

// The moc output is included below because the Q_OBJECT class is defined in a source file and not
// in a header; without it the class's meta-object code would be missing at link time.
QUARVEL_TEST_MAIN(TestFaturamento)
#include "tst_faturamento.moc"
