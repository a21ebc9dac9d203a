// The note chain as data: which step follows which per variant, the issue as the variant's
// strategy, and the steps run over a note that is not the editor (they see only NotaEmEmissao).
#include <memory>

#include <QTest>

#include "notes/CadeiaNota.h"
#include "notes/NotaEmEmissao.h"
#include "invoice/TfmManNt2.h"
#include "invoice/VencimentosComerciais.h"
#include "invoice/TiposComerciais.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/widgets/MemoEdit.h"
#include "platform/widgets/ModalRunner.h"
#include "Respostas.h"
#include "TestDatabase.h"

// QTest::addColumn and QFETCH carry both enums through QVariant, so they are declared as
// metatypes, at global scope as the macro requires.
Q_DECLARE_METATYPE(VarianteNota)
Q_DECLARE_METATYPE(PassoNota)

namespace {
// The same row as kCdOnde, once as a key and once as SQL; the two must change together, or the
// steps would run on one note and the checks read another.
const ChaveNota kCdChave{1, QDate(2026, 12, 10), 1001, 1, 1};
const char *const kCdOnde = " where CODEMP = 1 and DTERES = '2026-12-10' and NUMRES = 1001 and SEQLIB = 1 and SEQFAT = 1";

// Reads the row afresh from the database, so a check sees what a step has written and not what a
// form still holds. The column name goes into the SQL as it stands.
QVariant cdCampo(const QString &coluna)
{
    return Database::cleaned(Database::scalar("select " + coluna + " from FatPed" + kCdOnde));
}

/// A note being issued without an editor: its header row and flags, nothing else.
class NotaDeTeste : public NotaEmEmissao
{
public:
    // Opens the header at once, so the test database must already exist. m_ds takes the address of
    // m_fat, which is why m_fat is declared before it.
    explicit NotaDeTeste(VarianteNota v) : m_variante(v), m_fat(nullptr, "FatPed"), m_ds(nullptr, &m_fat, "DsFat")
    {
        m_fat.setSql(QStringLiteral("select * from FatPed") + kCdOnde);
        // The same five columns that kCdOnde filters by, so the key singles out the one row
        // loaded.
        m_fat.setKeyFields("CODEMP;DTERES;NUMRES;SEQLIB;SEQFAT");
        m_fat.setCachedUpdates(true);
        m_fat.setUpdateTable("FatPed");
        m_fat.open();
    }
    VarianteNota variante() const override { return m_variante; }
    Query &cabecalho() override { return m_fat; }
    DataSource *fonteCabecalho() override { return &m_ds; }
    // Only counts the calls; passosSemOEditor reads the count once the chain has returned.
    void mostraTotais() override { ++totaisMostrados; }
    bool observacoesGeradas() const override { return m_obs; }
    void marcaObservacoesGeradas() override { m_obs = true; }
    bool emitida() const override { return m_emitida; }
    void marcaEmitida() override { m_emitida = true; }

    int totaisMostrados = 0;

private:
    VarianteNota m_variante;
    Query m_fat;
    DataSource m_ds;
    bool m_obs = false;
    bool m_emitida = false;
};
}

// QTest runs init and cleanup around each data row, so every variant starts from a new database
// and an empty queue of answers.
class TestCadeia : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void seguinte_data();
    void seguinte();
    void emissaoDaVariante_data();
    void emissaoDaVariante();
    void passosSemOEditor_data();
    void passosSemOEditor();

private:
    std::unique_ptr<TestDatabase> m_db;
};

void TestCadeia::init()
{
    m_db = std::make_unique<TestDatabase>(true);
    Respostas::limpa();
    // Filtered by company and order number only, so every PedLib row of order 1001 takes these
    // values.
    Database::exec("update PedLib set PEDTIP = 1, SITLIB = 'Faturando' where CODEMP = 1 and NUMRES = 1001");
}

void TestCadeia::cleanup()
{
    // The count is taken before the queue is cleared and compared last, because a failing QCOMPARE
    // returns at once and would skip the teardown. A dialog that was expected but never opened
    // leaves 1 here and fails the test.
    const int pendentes = ModalRunner::pending();
    ModalRunner::clear();
    Respostas::limpa();
    m_db.reset();
    QCOMPARE(pendentes, 0);
}

void TestCadeia::seguinte_data()
{
    QTest::addColumn<VarianteNota>("variante");
    QTest::addColumn<PassoNota>("passo");
    QTest::addColumn<bool>("comBoletos");
    QTest::addColumn<PassoNota>("proximo");
    // Both variants expect the same order, five rows each. Only the instalments branch: with slips
    // they lead to Boletos, without them straight to Emissao.
    for (VarianteNota v : {VarianteNota::Papel, VarianteNota::NFe}) {
        const char *n = v == VarianteNota::Papel ? "paper" : "NF-e";
        QTest::addRow("%s: header", n) << v << PassoNota::Cabecalho << true << PassoNota::Observacoes;
        QTest::addRow("%s: observations", n) << v << PassoNota::Observacoes << true << PassoNota::Vencimentos;
        QTest::addRow("%s: instalments, slips", n) << v << PassoNota::Vencimentos << true << PassoNota::Boletos;
        QTest::addRow("%s: instalments, no slips", n) << v << PassoNota::Vencimentos << false << PassoNota::Emissao;
        QTest::addRow("%s: slips", n) << v << PassoNota::Boletos << true << PassoNota::Emissao;
    }
}

void TestCadeia::seguinte()
{
    QFETCH(VarianteNota, variante);
    QFETCH(PassoNota, passo);
    QFETCH(bool, comBoletos);
    QFETCH(PassoNota, proximo);
    QCOMPARE(CadeiaNota(tipoComercial(variante), kCdChave).seguinte(passo, comBoletos), proximo);
    // The issue closes the list of steps, which is why no row asks what follows it.
    QCOMPARE(tipoComercial(variante).passos.back().passo, PassoNota::Emissao);
}

void TestCadeia::emissaoDaVariante_data()
{
    QTest::addColumn<VarianteNota>("variante");
    QTest::addColumn<QString>("formulario");
    QTest::newRow("paper") << VarianteNota::Papel << "fmManImp";
    QTest::newRow("NF-e") << VarianteNota::NFe << "fmManImp_NFE";
}

void TestCadeia::emissaoDaVariante()
{
    QFETCH(VarianteNota, variante);
    QFETCH(QString, formulario);
    // The issue is the variant's form; left with Retornar, nothing is numbered or marked.
    QString visto;
    // Queued before executa, which does not return until the dialog is closed; the handler runs
    // inside that call.
    ModalRunner::enqueue([&](QDialog *d) {
        visto = d->objectName();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    // Escape leaves the issue unfinished, so executa answers false and the row must still read
    // "Nao Concluido" with number 0.
    QVERIFY(!CadeiaNota(tipoComercial(variante), kCdChave).executa(PassoNota::Emissao, nullptr));
    QCOMPARE(visto, formulario);
    QCOMPARE(cdCampo("SITFAT").toString(), QString("Nao Concluido"));
    QCOMPARE(cdCampo("NRONFS").toInt(), 0);
}

void TestCadeia::passosSemOEditor_data()
{
    QTest::addColumn<VarianteNota>("variante");
    QTest::addColumn<QString>("observacoes");
    QTest::addColumn<QString>("vencimentos");
    QTest::newRow("paper") << VarianteNota::Papel << "fmManNt2" << "fmManNt3";
    QTest::newRow("NF-e") << VarianteNota::NFe << "fmManNt2_NFE" << "fmManNt3_NFE";
}

// The dialogs nest: executa shows the observations, F12 there shows the instalments, Escape
// returns to the observations and a second Escape ends the chain with false.
void TestCadeia::passosSemOEditor()
{
    QFETCH(VarianteNota, variante);
    QFETCH(QString, observacoes);
    QFETCH(QString, vencimentos);
    NotaDeTeste nota(variante);
    QString visto;
    ModalRunner::enqueue([&](QDialog *d) {
        auto &nt2 = *static_cast<TfmManNt2 *>(d);
        QCOMPARE(nt2.objectName(), observacoes);
        // The mark is already set when the dialog appears, so the step makes it before showing the
        // form.
        QVERIFY(nota.observacoesGeradas());
        nt2.EdOB1FAT->setFocus();
        nt2.EdOB1FAT->setPlainText("LINHA DA NOTA DE TESTE");
        // Queued from within the first handler, just ahead of the F12 that opens the instalments
        // inside keyClick.
        ModalRunner::enqueue([&](QDialog *d3) {
            visto = d3->objectName();
            QVERIFY(dynamic_cast<TfmManNt3 *>(d3));
            QCOMPARE(cdCampo("OB1FAT").toString(), QString("LINHA DA NOTA DE TESTE")); // saved before going on
            QTest::keyClick(d3, Qt::Key_Escape);
        });
        QTest::keyClick(&nt2, Qt::Key_F12);
        QVERIFY(nt2.isVisible()); // back from the instalments, not issued
        QTest::keyClick(&nt2, Qt::Key_Escape);
    });
    // Built from the note itself instead of its key, so the steps work on the header row and flags
    // of NotaDeTeste.
    QVERIFY(!CadeiaNota(tipoComercial(variante), nota).executa(PassoNota::Observacoes, nullptr));
    QCOMPARE(visto, vencimentos);
    QVERIFY(!nota.emitida());
    QVERIFY(nota.totaisMostrados > 0); // read again after the later steps
}

QUARVEL_TEST_MAIN(TestCadeia)
#include "tst_cadeia.moc"
