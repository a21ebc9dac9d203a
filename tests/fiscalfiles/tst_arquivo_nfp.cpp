/*
 * Checks the Nota Fiscal Paulista export end to end: a month is written to a temporary folder and
 * its bytes are compared with a hand-written golden file, then the notes left out, the proposed
 * file name and the note count are checked. Qt Test runs init and cleanup around each test
 * function and each data row, so no case sees another's database. The slots ending in _data feed
 * the rows that their namesakes fetch by column name.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "TestDatabase.h"
#include "fiscalfiles/ArquivoNfp.h"
#include "sintegra_fixture.h"

// The Nota Fiscal Paulista file of a month, against a file written by hand from its layout.
class TestArquivoNfp : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_db = std::make_unique<TestDatabase>(false, nfpFixture()); }
    void cleanup() { m_db.reset(); }
    void fileMatchesTheHandWrittenOne();
    void notesLeftOutAreNamed();
    void fileName_data();
    void fileName();
    void notesCounted_data();
    void notesCounted();

private:
    // Must be open before the export or the count runs; cleanup closes it even when a check fails.
    std::unique_ptr<TestDatabase> m_db;
};

void TestArquivoNfp::fileMatchesTheHandWrittenOne()
{
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("NF01033103.TXT"));
    const NotaFiscalPaulista::Resultado r =
        NotaFiscalPaulista::grava({1, QDate(2026, 3, 1), QDate(2026, 3, 31), QStringLiteral("SP")}, caminho);
    QVERIFY2(r.ok, qPrintable(r.erro));
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Opened without text translation, so the CR LF ends and the leading mark reach the checks as
    // written.
    const QByteArray lido = f.readAll();
    // One encoding throughout: the mark, then UTF-8 text (the description keeps its "Ø").
    QVERIFY(lido.startsWith("\xEF\xBB\xBF" "10|1,00|12345678000195|01/03/2026|31/03/2026\r\n"));
    // The environment must give the source root; without it the golden file is not found and the
    // test stops here.
    QFile g(qEnvironmentVariable("QUARVEL_SOURCE_DIR") + QStringLiteral("/tests/fiscalfiles/golden/nfp_marco.txt"));
    QVERIFY(g.open(QIODevice::ReadOnly));
    QByteArray esperado = g.readAll();
    // Expects LF ends in the golden file, since a CR already there would be doubled.
    esperado.replace("\n", "\r\n");
    const QList<QByteArray> a = lido.split('\n');
    const QList<QByteArray> b = esperado.split('\n');
    // Stops at the shorter list so that a mismatch shows the differing line; the size check after
    // it catches missing or extra lines.
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
        QCOMPARE(QString::fromUtf8(a.at(i)), QString::fromUtf8(b.at(i)));
    QCOMPARE(a.size(), b.size());
    QCOMPARE(r.registros(), 3 + 4 + 3 + 3 + 3);
}

void TestArquivoNfp::notesLeftOutAreNamed()
{
    QTemporaryDir dir;
    const NotaFiscalPaulista::Resultado r = NotaFiscalPaulista::grava(
        {1, QDate(2026, 3, 1), QDate(2026, 3, 31), QStringLiteral("SP")}, dir.filePath(QStringLiteral("NF.TXT")));
    // Leaving notes out is not a failure: the export succeeds and lists each reason, in this
    // order.
    QVERIFY(r.ok);
    QCOMPARE(r.deixadas, QStringList({"Nota 5003: nome do cliente contém \"|\" (LOJA A|B LTDA)",
                                      "Nota 5004: o padrão de faturamento não tem descrição"}));
}

void TestArquivoNfp::fileName_data()
{
    QTest::addColumn<QDate>("inicio");
    QTest::addColumn<QDate>("fim");
    QTest::addColumn<QString>("nome");
    QTest::newRow("marco") << QDate(2026, 3, 1) << QDate(2026, 3, 31) << "NF01033103.TXT";
    // Day and month of both ends, without the year: 16/12 and 15/01 give 16121501.
    QTest::newRow("quinzena") << QDate(2026, 12, 16) << QDate(2027, 1, 15) << "NF16121501.TXT";
}

void TestArquivoNfp::fileName()
{
    QFETCH(QDate, inicio);
    QFETCH(QDate, fim);
    QFETCH(QString, nome);
    QCOMPARE(NotaFiscalPaulista::nomeArquivo(inicio, fim), nome);
}

void TestArquivoNfp::notesCounted_data()
{
    QTest::addColumn<int>("empresa");
    QTest::addColumn<QDate>("inicio");
    QTest::addColumn<QDate>("fim");
    QTest::addColumn<int>("notas");
    // Store-front notes printed and sales with instalments, printed and invoiced: not the
    // store-front note 7102 never printed, nor the shipment 5005, nor February's invoices (their
    // pattern has no "Vendas" mode); February's printed store-front note 7001 is.
    QTest::newRow("marco: notas de loja e de pedidos") << 1 << QDate(2026, 3, 1) << QDate(2026, 3, 31) << 5;
    // A period of one day still counts its note, so both ends are inclusive.
    QTest::newRow("ultimo dia incluido") << 1 << QDate(2026, 3, 5) << QDate(2026, 3, 5) << 1;
    QTest::newRow("outra empresa") << 2 << QDate(2026, 3, 1) << QDate(2026, 3, 31) << 0;
    QTest::newRow("fevereiro: a nota de loja") << 1 << QDate(2026, 2, 1) << QDate(2026, 2, 28) << 1;
}

void TestArquivoNfp::notesCounted()
{
    QFETCH(int, empresa);
    QFETCH(QDate, inicio);
    QFETCH(QDate, fim);
    QFETCH(int, notas);
    QCOMPARE(NotaFiscalPaulista::conta({empresa, inicio, fim, QStringLiteral("SP")}), notas);
}

// The class is declared in a .cpp, so its moc output has to be included after it.
QTEST_MAIN(TestArquivoNfp)
#include "tst_arquivo_nfp.moc"
