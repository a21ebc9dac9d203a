/*
 * Checks that the count and total given by pendentesEnvio stay equal to what the notes in FatPed
 * say, whatever SQL changes them. Each test starts from a new database filled with the fixture
 * notes, changes FatPed directly and then asks for the pending figures. A slow recount over FatPed
 * gives the independent answer to compare with. One test applies single changes with known
 * results; the other flips notes many times and also bounds the size of FatPed_PendenteNFe.
 */
#include <QSqlQuery>
#include <QTest>

#include "nfe/PendentesEnvio.h"
#include "platform/db/Database.h"
#include "TestDatabase.h"

using namespace nfe;

namespace {

/// Three issued electronic notes waiting (10,00 + 20,00 + 30,50), one sent, one paper note,
/// one electronic note not issued yet (its one item of 60,00 is what its issue totals).
const char *kFixture = R"sql(
INSERT INTO FinCli (CODCLI, NOMCLI) VALUES (1, 'CLIENTE');
INSERT INTO FatPed (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SITFAT, CODCLI, TOTGER, NRONFS, FLGNFE, ENVNFE)
  VALUES (1, '2026-12-10', 1, 1, 1, 'Faturado', 1, 10.00, 1, 'Sim', 'Nao');
INSERT INTO FatPed (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SITFAT, CODCLI, TOTGER, NRONFS, FLGNFE, ENVNFE)
  VALUES (1, '2026-12-10', 2, 1, 1, 'Faturado', 1, 20.00, 2, 'Sim', 'Nao');
INSERT INTO FatPed (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SITFAT, CODCLI, TOTGER, NRONFS, FLGNFE, ENVNFE)
  VALUES (2, '2026-12-10', 3, 1, 1, 'Faturado', 1, 30.50, 3, 'Sim', 'Nao');
INSERT INTO FatPed (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SITFAT, CODCLI, TOTGER, NRONFS, FLGNFE, ENVNFE)
  VALUES (1, '2026-12-10', 4, 1, 1, 'Faturado', 1, 40.00, 4, 'Sim', 'Sim');
INSERT INTO FatPed (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SITFAT, CODCLI, TOTGER, NRONFS, FLGNFE, ENVNFE)
  VALUES (1, '2026-12-10', 5, 1, 1, 'Faturado', 1, 50.00, 5, 'Nao', 'Nao');
INSERT INTO FatPed (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SITFAT, CODCLI, TOTGER, FLGNFE, ENVNFE)
  VALUES (1, '2026-12-10', 6, 1, 1, 'Nao Concluido', 1, 60.00, 'Sim', 'Nao');
INSERT INTO FatPe2 (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQPE2, NROPE2, CODCLP, CODGRU, CODSUB, CODPRO, DESPE2, QTPPE2, VLUPE2, VLQPE2, IPIPE2, ICMPE2, TOTPE2)
  VALUES (1, '2026-12-10', 6, 1, 1, 1, 1, 'A', '001', '0001', '00001', 'ITEM DE 60,00', 1, 60, 60, 0, 0, 60);
)sql";

// The leading blank lets it be appended straight to a statement. NumRes alone is enough to pick
// one note, since the fixture gives each note a different number, across both companies.
QString onde(int numRes) { return QStringLiteral(" where NumRes = %1").arg(numRes); }

/// What the list's own condition counts, read the slow way.
Pendentes contadosUmAUm()
{
    // An aggregate without group by returns one row even when nothing matches, but its sum is then
    // null; coalesce turns that into 0.
    QSqlQuery q = Database::exec(QStringLiteral("select count(*), coalesce(sum(TotGer), 0) from FatPed"
                                                " where SitFat = 'Faturado' and FlgNfe = 'Sim' and EnvNfe = 'Nao'"));
    Pendentes p;
    if (q.next()) {
        p.quantidade = q.value(0).toInt();
        p.total = Decimal::fromVariant(Database::cleaned(q.value(1))).value_or(Decimal());
    }
    return p;
}

} // namespace

// QTest calls init and cleanup around every data row as well as every test function, so each row
// of seguemAsNotas sees the untouched fixture.
class TestPendentes : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_db = std::make_unique<TestDatabase>(false, QString::fromUtf8(kFixture)); }
    void cleanup() { m_db.reset(); }

    void seguemAsNotas_data();
    void seguemAsNotas();
    void muitasMudancasDobradas();

private:
    std::unique_ptr<TestDatabase> m_db;
};

void TestPendentes::seguemAsNotas_data()
{
    QTest::addColumn<QStringList>("mudancas");
    QTest::addColumn<int>("quantidade");
    QTest::addColumn<QString>("total");

    // The starting point for the rows below: 10.00 + 20.00 + 30.50 = 60.5. Expected totals are
    // written without trailing zeros, as toString gives them.
    QTest::newRow("as do banco") << QStringList{} << 3 << "60.5";
    QTest::newRow("enviada sai") << QStringList{"update FatPed set EnvNfe = 'Sim'" + onde(2)} << 2 << "40.5";
    QTest::newRow("devolvida à lista volta") << QStringList{"update FatPed set EnvNfe = 'Nao'" + onde(4)} << 4 << "100.5";
    // Note 6 enters only on becoming Faturado, and with its 60.00: 60.5 + 60 = 120.5.
    QTest::newRow("emitida entra") << QStringList{"update FatPed set SitFat = 'Faturado', NroNfs = 6" + onde(6)} << 4
                                   << "120.5";
    QTest::newRow("cancelada sai") << QStringList{"update FatPed set SitFat = 'Cancelado'" + onde(3)} << 2 << "30";
    // EnvNfe already was Nao, and FlgNfe keeps the note out, so an update that touches the column
    // must not count it.
    QTest::newRow("nota de papel não conta") << QStringList{"update FatPed set EnvNfe = 'Nao'" + onde(5)} << 3 << "60.5";
    QTest::newRow("nova nota esperando")
        << QStringList{"insert into FatPed (CodEmp, DteRes, NumRes, SeqLib, SeqFat, SitFat, CodCli, TotGer, NroNfs, FlgNfe, EnvNfe)"
                       " values (1, '2026-12-11', 7, 1, 1, 'Faturado', 1, 0.99, 7, 'Sim', 'Nao')"}
        << 4 << "61.49";
    // Null is not equal to Nao in SQL, so the note leaves the list just as if it had been sent:
    // 60.5 - 10 = 50.5.
    QTest::newRow("envio sem valor no campo") << QStringList{"update FatPed set EnvNfe = null" + onde(1)} << 2 << "50.5";
    // The note was never counted, so deleting it must not subtract anything.
    QTest::newRow("não emitida apagada") << QStringList{"delete from FatPed" + onde(6)} << 3 << "60.5";
}

void TestPendentes::seguemAsNotas()
{
    QFETCH(QStringList, mudancas);
    QFETCH(int, quantidade);
    QFETCH(QString, total);
    for (const QString &sql : std::as_const(mudancas))
        Database::exec(sql);
    const Pendentes p = pendentesEnvio();
    QCOMPARE(p.quantidade, quantidade);
    QCOMPARE(p.total.toString(), total);
    // The recount also guards the expected figures in the table: both must agree with the notes
    // themselves.
    const Pendentes contados = contadosUmAUm();
    QCOMPARE(p.quantidade, contados.quantidade);
    QCOMPARE(p.total.toString(), contados.total.toString());
}

void TestPendentes::muitasMudancasDobradas()
{
    // Notes sent and back many times, read between the changes: the lines are folded on the
    // way and the counters stay those of the notes.
    for (int i = 0; i < 50; ++i) {
        // Notes 1 to 3 take turns, and as each comes back after three steps the parity of i has
        // changed, so its value flips: note 1 is sent at i = 0, returned at 3, sent at 6. At the
        // end note 1 is sent and notes 2 and 3 wait, 50.5 in total.
        Database::exec("update FatPed set EnvNfe = '" + QString(i % 2 ? "Nao" : "Sim") + "'" + onde(1 + i % 3));
        // True at i = 19 and i = 39, so two reads fall between the changes.
        if (i % 20 == 19) {
            const Pendentes p = pendentesEnvio();
            QCOMPARE(p.quantidade, contadosUmAUm().quantidade);
        }
    }
    const Pendentes p = pendentesEnvio();
    const Pendentes contados = contadosUmAUm();
    QCOMPARE(p.quantidade, contados.quantidade);
    QCOMPARE(p.total.toString(), contados.total.toString());
    // Must follow the read above, since reading is what folds the lines. One line kept for each of
    // the fifty updates would exceed this bound.
    QVERIFY(Database::scalar(QStringLiteral("select count(*) from FatPed_PendenteNFe")).toInt() <= 33);
}

QUARVEL_TEST_MAIN(TestPendentes)
#include "tst_pendentes.moc"
