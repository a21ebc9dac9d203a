// The paper road of one invoice, driven by keys on the demo database: F4 on a released order,
// the editor, F12 through the CFOP and transport step, the observation lines, the instalments
// and the bank slips to the issue, the number (the next one proposed, another confirmed with
// "SIM"), "Faturado", the print through the demo LINCOL.TXT to a capture printer (a print
// server of the test that keeps the raw job), confirmed as printed; then the stock, the
// receivables and the printed page. Also the road that steps back from the issue before and
// after the number.

#include <memory>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>

#include "../platform/ipp_fixture.h"
#include "Respostas.h"
#include "TestDatabase.h"
#include "controls/ThGrid.h"
#include "editor_fixture.h"
#include "invoice/PassosNota.h"
#include "invoice/TfmManImp.h"
#include "invoice/TfmManLno.h"
#include "invoice/TfmManNot.h"
#include "invoice/TfmManNt1.h"
#include "invoice/TfmManNt2.h"
#include "invoice/VencimentosComerciais.h"
#include "notebase/TfrmIndicadores.h"
#include "notebase/print/ImpressaoNota.h"
#include "lookup/TfmPesquisaEntidade.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/files/IniFile.h"
#include "platform/files/Paths.h"
#include "platform/widgets/ModalRunner.h"
#include "services/Globais.h"

namespace {
const char *const kCmOnde = " where CODEMP = 1 and DTERES = '2026-12-10' and NUMRES = 1001 and SEQLIB = 1 and SEQFAT = 1";

QString cmDados() { return qEnvironmentVariable("QUARVEL_SOURCE_DIR") + QStringLiteral("/tests/invoice/data"); }
QString cmLayout() { return QDir(Paths::dataDir()).filePath("LINCOL.TXT"); }

QVariant cmCampo(const QString &coluna) { return Database::cleaned(Database::scalar("select " + coluna + " from FatPed" + kCmOnde)); }

qint64 cmEstoque()
{
    return Database::scalar("select cast(sum(QTDQTE) * 10000 as bigint) from EstQte where CODEMP = 1").toLongLong();
}

QStringList cmTextos()
{
    QStringList t;
    for (const Respostas::Mensagem &m : Respostas::mostradas())
        t << m.texto();
    return t;
}

/// The raw jobs the capture printer took: the document of each Send-Document.
QList<QByteArray> cmTrabalhos(const FakeIppServer &impressora)
{
    QList<QByteArray> r;
    for (const FakeIppServer::Request &q : impressora.requests())
        if (q.operation == 0x0006)
            r << q.document;
    return r;
}

/// One line of the instalments or bank slips typed as a person does: the term, Enter (the due
/// date follows), Enter, the value, Enter, the bank (or F1 and the bank picked in the lookup),
/// Enter past the bank saves the line.
void cmLinha(TfmManVencimentos &f, const QString &prazo, const QString &valor, const QString &banco, bool pelaPesquisa = false)
{
    QApplication::setActiveWindow(&f);
    QVERIFY(f.emLinha());
    f.EdPra->setFocus();
    f.EdPra->selectAll();
    QTest::keyClicks(f.EdPra, prazo);
    QTest::keyClick(f.EdPra, Qt::Key_Return);
    // The bank slips go from a term straight on to the value.
    if (dynamic_cast<TfmManNt4 *>(&f) && prazo.toInt() != 0) {
        QCOMPARE(QApplication::focusWidget(), f.EdVlp);
    } else {
        QCOMPARE(QApplication::focusWidget(), f.EdDtv);
        QTest::keyClick(f.EdDtv, Qt::Key_Return);
    }
    f.EdVlp->selectAll();
    QTest::keyClicks(f.EdVlp, valor);
    QTest::keyClick(f.EdVlp, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), f.EdCodBan);
    if (pelaPesquisa) {
        ModalRunner::enqueue([banco](QDialog *d) {
            auto *p = qobject_cast<Pesquisa::Dialogo *>(d);
            QVERIFY(p);
            QVERIFY(p->consulta->locate("CODBAN", banco.toInt()));
            QTest::keyClick(p->Edpesquisa, Qt::Key_Return);
        });
        QTest::keyClick(f.EdCodBan, Qt::Key_F1);
        QApplication::setActiveWindow(&f);
        QCOMPARE(f.EdCodBan->text(), banco);
        QVERIFY(!f.EdNomBan->text().isEmpty());
    } else {
        f.EdCodBan->selectAll();
        QTest::keyClicks(f.EdCodBan, banco);
    }
    QTest::keyClick(f.EdCodBan, Qt::Key_Return);
}

/// Edits the value of a line already saved: Enter on its row, Enter to the value, the new
/// value, Enter to the bank and past it.
void cmCorrige(TfmManVencimentos &f, int linha, const QString &valor)
{
    QApplication::setActiveWindow(&f);
    f.grade->setFocus();
    f.grade->setCurrentCell(linha, 0);
    QTest::keyClick(f.grade, Qt::Key_Return);
    QVERIFY(f.emLinha());
    QTest::keyClick(f.EdPra, Qt::Key_Return);
    if (QApplication::focusWidget() == f.EdDtv)
        QTest::keyClick(f.EdDtv, Qt::Key_Return);
    f.EdVlp->selectAll();
    QTest::keyClicks(f.EdVlp, valor);
    QTest::keyClick(f.EdVlp, Qt::Key_Return);
    QTest::keyClick(f.EdCodBan, Qt::Key_Return);
}
}

class TestCaminho : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void caminhoDoPapel();
    void retornarAntesEDepoisDoNumero();

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<FakeIppServer> m_impressora;
    std::unique_ptr<TfmManLno> m_lista;
    /// F4 on order 1001 of the list: the editor, with the issue date typed in its header.
    TfmManNot &abreEditor();
};

void TestCaminho::init()
{
    LimpaGlobais();
    m_db = std::make_unique<TestDatabase>(true);
    ContextoAtual().codEmp = 1;
    ContextoAtual().ufEmp = QStringLiteral("SP");
    Respostas::limpa();
    QDir().mkpath(Paths::dataDir());
    QDir().mkpath(Paths::settingsDir());
    QFile::remove(cmLayout());
    QVERIFY(QFile::copy(TestDatabase::demoDir() + "/LINCOL.TXT", cmLayout()));
    // The capture printer: the queue "matricial" of a print server of the test.
    m_impressora = std::make_unique<FakeIppServer>();
    IniFile ini(Paths::settingsFile("Config.ini"));
    ini.writeString(ConfiguracaoImpressaoNota::secao(), "Destino", "Impressora");
    ini.writeString(ConfiguracaoImpressaoNota::secao(), "Impressora", "matricial");
    ini.writeString(ConfiguracaoImpressaoNota::secao(), "Servidor", m_impressora->address());
}

void TestCaminho::cleanup()
{
    DescartaEditor();
    m_lista.reset();
    m_impressora.reset();
    const int pendentes = ModalRunner::pending();
    ModalRunner::clear();
    Respostas::limpa();
    m_db.reset();
    LimpaGlobais();
    QCOMPARE(pendentes, 0);
}

TfmManNot &TestCaminho::abreEditor()
{
    m_lista = std::make_unique<TfmManLno>();
    m_lista->show();
    [&] { QVERIFY(m_lista->PedLib->locate("NUMRES", 1001)); }();
    m_lista->grLib->setFocus();
    QTest::keyClick(m_lista->grLib, Qt::Key_F4);
    TfmManNot *ed = EditorAberto();
    [&] {
        QVERIFY(ed);
        QCOMPARE(ed->FatPe2->recordCount(), 3);
    }();
    // The issue date as the header takes it (fixed, so the printed page does not age), then
    // Enter through the date and the freight to the grid, which writes the header.
    ed->activateWindow();
    [&] { QVERIFY(QTest::qWaitForWindowActive(ed)); }();
    ed->FatPed->setValue("DTEFAT", QDate(2026, 12, 14));
    QTest::keyClick(ed->EdDteFat, Qt::Key_Return);
    QTest::keyClick(ed->EdFrtFat, Qt::Key_Return);
    [&] {
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(ed->grPe2));
        QCOMPARE(ed->FatPed->state(), Query::Browse);
    }();
    // F12 asks the operation indicators before the steps.
    ModalRunner::enqueue([](QDialog *d) {
        auto *ind = qobject_cast<TfrmIndicadores *>(d);
        QVERIFY(ind);
        ind->edIndicCF->setValue(0);
        ind->edIndicPresenca->setValue(1);
        ind->sbOkClick();
    });
    return *ed;
}

void TestCaminho::caminhoDoPapel()
{
    const qint64 estoque = cmEstoque();
    TfmManNot &ed = abreEditor();
    const qint64 itens = Database::scalar("select cast(sum(QTPPE2) * 10000 as bigint) from FatPe2" + QString(kCmOnde)).toLongLong();
    QCOMPARE(ed.totais.value("TOTGER")->text(), QString("507,30"));
    QString numeroProposto, numeroNoCampo;
    QStringList observacoes;

    ModalRunner::enqueue([&](QDialog *d1) {
        // CFOP and transport: the CFOP of the items, the weights of the database; the nature of
        // the operation, the species and the brand typed.
        auto &nt1 = *static_cast<TfmManNt1 *>(d1);
        QApplication::setActiveWindow(&nt1);
        QCOMPARE(nt1.EdCodCf1->text(), QString("5102"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(nt1.EdDesNat));
        nt1.EdDesNat->selectAll();
        QTest::keyClicks(nt1.EdDesNat, "venda de mercadoria");
        nt1.EdEspFat->setFocus();
        QTest::keyClicks(nt1.EdEspFat, "caixa");
        QTest::keyClick(nt1.EdEspFat, Qt::Key_Return);
        QTest::keyClicks(nt1.EdMarFat, "quarvel");
        ModalRunner::enqueue([&](QDialog *d2) {
            // Observation lines: composed from the items' texts and the order's remark.
            auto &nt2 = *static_cast<TfmManNt2 *>(d2);
            for (const auto *m : nt2.linhas())
                observacoes << m->toPlainText();
            ModalRunner::enqueue([&](QDialog *d3) {
                // Instalments: a new line at once; two lines that miss the total by a cent.
                auto &nt3 = *static_cast<TfmManNt3 *>(d3);
                QCOMPARE(nt3.lbTotal->text(), QString("507,30"));
                QCOMPARE(nt3.EdDtv->text(), QString("14/12/2026"));
                QCOMPARE(nt3.EdCodBan->text(), QString("888"));
                cmLinha(nt3, "30", "200,00", "888");
                QCOMPARE(nt3.grade->item(0, 1)->text(), QString("13/01/2027"));
                cmLinha(nt3, "60", "307,29", "237", true);
                QTest::keyClick(&nt3, Qt::Key_Escape); // leaves the next, empty line
                QVERIFY(!nt3.emLinha());
                Respostas::ok();
                QTest::keyClick(nt3.grade, Qt::Key_F12);
                QVERIFY(nt3.isVisible());
                cmCorrige(nt3, 1, "307,30");
                QVERIFY(!nt3.emLinha()); // back in the grid on the line
                QCOMPARE(nt3.grade->currentRow(), 1);
                QCOMPARE(nt3.lbSaldo->text(), QString("0,00"));
                ModalRunner::enqueue([&](QDialog *d4) {
                    // Bank slips for the instalment of the collecting bank.
                    auto &nt4 = *static_cast<TfmManNt4 *>(d4);
                    QCOMPARE(nt4.lbTotal->text(), QString("307,30"));
                    cmLinha(nt4, "15", "107,30", "237");
                    cmLinha(nt4, "45", "199,99", "237");
                    QTest::keyClick(&nt4, Qt::Key_Escape);
                    Respostas::ok(); // short by a cent
                    QTest::keyClick(nt4.grade, Qt::Key_F12);
                    cmCorrige(nt4, 1, "200,00");
                    // The last slip changed: a new slip line opens; Esc leaves it.
                    QVERIFY(nt4.emLinha());
                    QTest::keyClick(&nt4, Qt::Key_Escape);
                    // Cancela on the question keeps the step as it is.
                    Respostas::cancela();
                    QTest::keyClick(nt4.grade, Qt::Key_F12);
                    QVERIFY(nt4.isVisible());
                    Respostas::ok(); // Imprime Documento Fiscal ?
                    ModalRunner::enqueue([&](QDialog *di) {
                        auto &imp = *static_cast<TfmManImp *>(di);
                        QApplication::setActiveWindow(&imp);
                        numeroProposto = imp.EdNroNfs->text();
                        // Another number, confirmed with "SIM"; the confirmation declined first.
                        imp.EdNroNfs->selectAll();
                        QTest::keyClicks(imp.EdNroNfs, "5");
                        Respostas::digita("SIM");
                        Respostas::nao();
                        QTest::keyClick(&imp, Qt::Key_F12);
                        QCOMPARE(cmCampo("SITFAT").toString(), QString("Nao Concluido"));
                        QVERIFY(!imp.EdNroNfs->isEnabled());
                        // Without its layout file nothing is printed nor written.
                        QFile::rename(cmLayout(), cmLayout() + ".fora");
                        Respostas::digita("SIM");
                        Respostas::ok();
                        QTest::keyClick(&imp, Qt::Key_F12);
                        QCOMPARE(cmCampo("SITFAT").toString(), QString("Nao Concluido"));
                        QVERIFY(m_impressora->requests().isEmpty());
                        QFile::rename(cmLayout() + ".fora", cmLayout());
                        // Now: confirmed, positioned, printed, printed right.
                        Respostas::digita("SIM");
                        Respostas::sim();
                        Respostas::ok();
                        Respostas::sim();
                        QTest::keyClick(&imp, Qt::Key_F12);
                        numeroNoCampo = imp.EdNroNfs->text();
                    });
                    QTest::keyClick(nt4.grade, Qt::Key_F12);
                });
                QTest::keyClick(nt3.grade, Qt::Key_F12);
            });
            QTest::keyClick(&nt2, Qt::Key_F12);
        });
        QTest::keyClick(&nt1, Qt::Key_F12);
    });
    QTest::keyClick(ed.grPe2, Qt::Key_F12);

    // The chain closed from the issue back to the editor, which closed and refreshed the list.
    QTRY_VERIFY(!EditorAberto());
    QCOMPARE(numeroProposto, QString("1"));
    QCOMPARE(numeroNoCampo, QString("5"));
    QCOMPARE(m_lista->PedLib->findRow("NUMRES", 1001), -1);
    const QStringList t = cmTextos();
    QCOMPARE(t, (QStringList{"Total de vencimentos informados é menor que o total a ser lançado.",
                             "Total de Boletos é Menor que o Valor a ser Lançado.",
                             "Imprime Documento Fiscal ?",
                             "Imprime Documento Fiscal ?",
                             "Nota Fiscal Informada Fora de Sequencia. Proxima 1. Confirma ?",
                             t.value(5),
                             "Nota Fiscal Informada Fora de Sequencia. Proxima 1. Confirma ?",
                             MensagemLayoutNaoEncontrado(),
                             "Nota Fiscal Informada Fora de Sequencia. Proxima 1. Confirma ?",
                             t.value(9),
                             "Posicione Nota Fiscal e Pressione ENTER",
                             "Nota Impressa Corretamente"}));
    QVERIFY(t.value(5).contains("Confirma Nota Fiscal?"));
    QVERIFY(t.value(5).contains("Baixas nos Estoques"));
    QVERIFY(t.value(9).contains("Lançamentos dos Titulos"));

    // The header as the steps left it.
    QCOMPARE(cmCampo("SITFAT").toString(), QString("Faturado"));
    QCOMPARE(cmCampo("NRONFS").toInt(), 5);
    QCOMPARE(cmCampo("FLGNFS").toString(), QString("*"));
    QCOMPARE(cmCampo("FLGIMP").toString(), QString("Sim"));
    QCOMPARE(cmCampo("FLGATU").toString(), QString("F"));
    QVERIFY(!cmCampo("DATA_IMPRESSAO").isNull());
    QCOMPARE(cmCampo("CODCF1").toString(), QString("5102"));
    QCOMPARE(cmCampo("DESNAT").toString(), QString("VENDA DE MERCADORIA"));
    QCOMPARE(cmCampo("ESPFAT").toString(), QString("CAIXA"));
    QCOMPARE(cmCampo("MARFAT").toString(), QString("QUARVEL"));
    for (int i = 0; i < 8; ++i)
        QCOMPARE(cmCampo(QStringLiteral("OB%1FAT").arg(i + 1)).toString(), observacoes.value(i).trimmed());
    QVERIFY(!observacoes.value(0).trimmed().isEmpty());
    QCOMPARE(Database::scalar("select QTDNFS from GerEmp where CODEMP = 1").toInt(), 5);
    QCOMPARE(Database::cleaned(Database::scalar("select SITLIB from PedLib where CODEMP = 1 and NUMRES = 1001")).toString(),
             QString("Faturado"));
    QCOMPARE(Database::scalar("select count(*) from FatPe4" + QString(kCmOnde)).toInt(), 2);

    // Stock out by the items' quantities; one receivable title with the two instalments.
    QCOMPARE(estoque - cmEstoque(), itens);
    QSqlQuery q = Database::exec("select p.DTVCRP, cast(p.VLPCRP * 100 as bigint), p.CODBAN from FinCrp p"
                                 " join FinCre c on c.ID_FINCRE = p.ID_FINCRE where c.CODEMP = 1 and c.NRONFS = 5 order by p.SEQCRP");
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toDate(), QDate(2027, 1, 13));
    QCOMPARE(q.value(1).toLongLong(), 20000LL);
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toDate(), QDate(2027, 2, 12));
    QCOMPARE(q.value(1).toLongLong(), 30730LL);
    QCOMPARE(q.value(2).toInt(), 237);
    QVERIFY(!q.next());

    // One raw job on the queue, its page byte for byte.
    QStringList filas;
    for (const FakeIppServer::Request &r : m_impressora->requests())
        if (r.operation == 0x0005) // Create-Job
            filas << r.resource;
    QCOMPARE(filas, QStringList{"/printers/matricial"});
    const QList<QByteArray> trabalhos = cmTrabalhos(*m_impressora);
    QCOMPARE(trabalhos.size(), 1);
    QFile want(cmDados() + "/caminho1001.escp");
    const QByteArray impresso = trabalhos.first();
    if (!want.open(QIODevice::ReadOnly)) {
        QFile novo(QDir(QDir::tempPath()).filePath("caminho1001.escp"));
        QVERIFY(novo.open(QIODevice::WriteOnly));
        novo.write(impresso);
        QFAIL(qPrintable("expected page missing; printed page left in " + novo.fileName()));
    }
    QCOMPARE(impresso, want.readAll());
}

void TestCaminho::retornarAntesEDepoisDoNumero()
{
    TfmManNot &ed = abreEditor();
    bool voltouAoVencimento = false;
    ModalRunner::enqueue([&](QDialog *d1) {
        auto &nt1 = *static_cast<TfmManNt1 *>(d1);
        ModalRunner::enqueue([&](QDialog *d2) {
            ModalRunner::enqueue([&](QDialog *d3) {
                // One instalment for the whole note in the company's wallet: no bank slips.
                auto &nt3 = *static_cast<TfmManNt3 *>(d3);
                cmLinha(nt3, "28", "507,30", "888");
                QTest::keyClick(&nt3, Qt::Key_Escape);
                Respostas::ok(); // Imprime documento fiscal ?
                ModalRunner::enqueue([&](QDialog *di) {
                    // Retornar before the number: it is given back.
                    auto &imp = *static_cast<TfmManImp *>(di);
                    QCOMPARE(imp.EdNroNfs->text(), QString("1"));
                    QTest::keyClick(&imp, Qt::Key_Escape);
                });
                QTest::keyClick(nt3.grade, Qt::Key_F12);
                voltouAoVencimento = nt3.isVisible();
                QCOMPARE(cmCampo("NRONFS").toInt(), 0);
                QCOMPARE(cmCampo("SITFAT").toString(), QString("Nao Concluido"));
                Respostas::ok();
                ModalRunner::enqueue([&](QDialog *di) {
                    // After "Faturado", a print that came out wrong and Retornar: the chain
                    // closes with the note issued and not marked printed.
                    auto &imp = *static_cast<TfmManImp *>(di);
                    QCOMPARE(imp.EdNroNfs->text(), QString("1"));
                    Respostas::sim();
                    Respostas::ok();
                    Respostas::nao();
                    QTest::keyClick(&imp, Qt::Key_F12);
                    QVERIFY(imp.isVisible());
                    QCOMPARE(cmCampo("SITFAT").toString(), QString("Faturado"));
                    QTest::keyClick(&imp, Qt::Key_Escape);
                });
                QTest::keyClick(nt3.grade, Qt::Key_F12);
            });
            QTest::keyClick(d2, Qt::Key_F12);
        });
        QTest::keyClick(&nt1, Qt::Key_F12);
    });
    QTest::keyClick(ed.grPe2, Qt::Key_F12);
    QVERIFY(voltouAoVencimento);
    QTRY_VERIFY(!EditorAberto());
    QCOMPARE(cmCampo("SITFAT").toString(), QString("Faturado"));
    QCOMPARE(cmCampo("NRONFS").toInt(), 1);
    QVERIFY(cmCampo("FLGIMP").toString() != "Sim");
    QCOMPARE(cmTrabalhos(*m_impressora).size(), 1);
    // One title for the whole note, in 28 days.
    QCOMPARE(Database::scalar("select count(*) from FinCrp p join FinCre c on c.ID_FINCRE = p.ID_FINCRE"
                              " where c.CODEMP = 1 and c.NRONFS = 1 and p.DTVCRP = '2027-01-11'")
                 .toInt(),
             1);
}

QUARVEL_TEST_MAIN(TestCaminho)
#include "tst_caminho.moc"
