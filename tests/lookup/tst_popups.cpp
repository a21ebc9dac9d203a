/*
 * Drives small modal lookup dialogs with scripted keys and clicks against seeded database rows,
 * and checks what each dialog shows and leaves in its public fields. The seed rows are inserted
 * once before the tests, which only read them, so their expected values depend on that data. A
 * typical test binds the dialog's query or fills its grid, queues a script, and then runs the
 * dialog until the script closes it. Anything that exists only while the dialog is open, such as
 * focus, is captured inside the script and compared afterwards. Queued scripts and message box
 * answers are shared state, cleared after each test.
 */
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include "Respostas.h"
#include "TabelasDeOutrasAreas.h"
#include "TestDatabase.h"
#include "controls/ThGrid.h"
#include "lookup/TfmObsCli.h"
#include "lookup/TfmPsqCro.h"
#include "lookup/TfmPsqFro.h"
#include "lookup/TfmPsqIcm.h"
#include "lookup/TfmPsqLib.h"
#include "lookup/TfmPsqTab.h"
#include "platform/db/Query.h"
#include "platform/widgets/LookupCombo.h"
#include "platform/widgets/MemoEdit.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/widgets/RichTextEdit.h"

using namespace TabelasDeOutrasAreas;

namespace {
// Both dates are at midnight. The fixture stores only their date() part, while the dialogs receive
// the full QDateTime as a key parameter.
const QDateTime kDteRes(QDate(2024, 5, 10), QTime(0, 0));
const QDateTime kDteNfs(QDate(2024, 6, 1), QTime(0, 0));

/// Runs a dialog with a scripted person; the answer gets the dialog already shown.
template <typename D>
int executa(D &d, const std::function<void(D &)> &acao)
{
    // The script must be queued before Executa, which does not return until the dialog ends. The
    // action is captured by value and the dialog by reference, so the dialog has to outlive the
    // run. The QDialog pointer is ignored because d already has the concrete type.
    ModalRunner::enqueue([&d, acao](QDialog *) { acao(d); });
    return d.Executa();
}

// Row and column are zero-based, so linha 2 is the third row. The cell must lie within the visible
// part of the grid for the clicks to land on it.
void clicaDuasVezes(QAbstractItemView *grade, int linha, int coluna = 0)
{
    // visualRect answers in viewport coordinates, which is why the events go to the viewport and
    // not to the view itself.
    const QRect r = grade->visualRect(grade->model()->index(linha, coluna));
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(grade->viewport(), Qt::LeftButton, {}, r.center());
}
} // namespace

// Qt Test runs initTestCase once, calls each _data slot to build the rows of the slot it is named
// after, and runs cleanup after every row. A new test must be declared under private slots to be
// found.
class TestPopups : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void obsCli_data();
    void obsCli();
    void psqIcm_data();
    void psqIcm();
    void psqTab_data();
    void psqTab();
    void psqTab_linhaVazia();
    void psqLib_detalheSegueLiberacao();
    void psqLib_data();
    void psqLib();
    void psqCroFro_data();
    void psqCroFro();

private:
    // Held as a member so that the database object created in initTestCase lasts through all the
    // tests.
    std::unique_ptr<TestDatabase> m_db;
};

void TestPopups::initTestCase()
{
    m_db = std::make_unique<TestDatabase>();
    // Schema preparation comes before the inserts, since the first one already names OBSCLI.
    adicionaSeAusente("FINCLI", "OBSCLI", "BLOB SUB_TYPE TEXT");
    criaSeAusente("PEDRES", "CREATE TABLE PEDRES (CODEMP INTEGER, DTERES DATE, NUMRES INTEGER, OBSRES VARCHAR(240));");
    criaSeAusente("GERICM", "CREATE TABLE GERICM (SIGUFE VARCHAR(2), PERICM DOUBLE PRECISION);");
    // CODEMP, DTERES and NUMRES repeat the reservation key and SEQLIB numbers the releases inside
    // it. PEDLB2 carries those four columns too and adds SEQLB2 for the items of one release.
    criaSeAusente("PEDLIB", "CREATE TABLE PEDLIB (CODEMP INTEGER, DTERES DATE, NUMRES INTEGER, SEQLIB INTEGER, "
                            "DTELIB DATE, HRELIB VARCHAR(8), TOTLIB NUMERIC(15,2), TOTGER NUMERIC(15,2), "
                            "TOTICM NUMERIC(15,2), TOTIPI NUMERIC(15,2), SITLIB VARCHAR(20));");
    criaSeAusente("PEDLB2", "CREATE TABLE PEDLB2 (CODEMP INTEGER, DTERES DATE, NUMRES INTEGER, SEQLIB INTEGER, "
                            "SEQLB2 INTEGER, ULTQTS NUMERIC(15,4), QTDLB2 NUMERIC(15,4), CODCLP VARCHAR(1), "
                            "CODGRU VARCHAR(3), CODSUB VARCHAR(4), CODPRO VARCHAR(5));");
    criaSeAusente("CMPNFS", "CREATE TABLE CMPNFS (CODEMP INTEGER, DTENFS DATE, SEQNFS INTEGER, OBCNFS VARCHAR(150), "
                            "USCNFS INTEGER, OBFNFS BLOB SUB_TYPE TEXT, USFNFS INTEGER);");

    // Refused inserts are collected instead of stopping at the first, so one run names every table
    // that no longer fits. A table appears once per refused row.
    QStringList recusadas;
    auto poe = [&recusadas](const QString &tabela, const QStringList &c, const QVariantList &v) {
        if (!insere(tabela, c, v))
            recusadas << tabela;
    };
    // Client 10 has notes and client 11 leaves OBSCLI null; likewise reservation 500 has a text
    // and 501 has none.
    poe("FINCLI", {"CODCLI", "NOMCLI", "OBSCLI"}, {10, "CLIENTE COM NOTAS", "Paga em dia.\nEntrega pela manhã."});
    poe("FINCLI", {"CODCLI", "NOMCLI"}, {11, "CLIENTE SEM NOTAS"});
    poe("PEDRES", {"CODEMP", "DTERES", "NUMRES", "OBSRES"}, {1, kDteRes.date(), 500, "Reservar o lote 7"});
    poe("PEDRES", {"CODEMP", "DTERES", "NUMRES"}, {1, kDteRes.date(), 501});
    // Three rates for SP let the tests choose by position, and the single MG rate shows that the
    // list is filtered by state.
    poe("GERICM", {"SIGUFE", "PERICM"}, {"SP", 7.0});
    poe("GERICM", {"SIGUFE", "PERICM"}, {"SP", 12.0});
    poe("GERICM", {"SIGUFE", "PERICM"}, {"SP", 18.0});
    poe("GERICM", {"SIGUFE", "PERICM"}, {"MG", 4.0});
    poe("ESTPRO", {"CODCLP", "CODGRU", "CODSUB", "CODPRO", "DSCPRO"}, {"1", "001", "0001", "00001", "PARAFUSO"});
    poe("ESTPRO", {"CODCLP", "CODGRU", "CODSUB", "CODPRO", "DSCPRO"}, {"1", "001", "0001", "00002", "PORCA"});
    const QStringList colLib{"CODEMP", "DTERES", "NUMRES", "SEQLIB", "DTELIB", "HRELIB",
                             "TOTLIB", "TOTGER", "TOTICM", "TOTIPI", "SITLIB"};
    // Reservation 500 gets two "Faturado" releases and one "Aberto"; 501 gets only an "Aberto"
    // one, so its list is expected to be empty.
    poe("PEDLIB", colLib, {1, kDteRes.date(), 500, 1, QDate(2024, 5, 11), "10:00:00", 100, 118, 18, 0, "Faturado"});
    poe("PEDLIB", colLib, {1, kDteRes.date(), 500, 2, QDate(2024, 5, 12), "11:00:00", 50, 59, 9, 0, "Faturado"});
    poe("PEDLIB", colLib, {1, kDteRes.date(), 500, 3, QDate(2024, 5, 13), "12:00:00", 10, 10, 0, 0, "Aberto"});
    poe("PEDLIB", colLib, {1, kDteRes.date(), 501, 1, QDate(2024, 5, 13), "12:00:00", 10, 10, 0, 0, "Aberto"});
    const QStringList colLb2{"CODEMP", "DTERES", "NUMRES", "SEQLIB", "SEQLB2", "ULTQTS",
                             "QTDLB2", "CODCLP", "CODGRU", "CODSUB", "CODPRO"};
    // ULTQTS and QTDLB2 differ on purpose-built rows such as 10 and 2, so the expected "10,0000"
    // can only come from ULTQTS. The second item has QTDLB2 zero and is still expected in the
    // list.
    poe("PEDLB2", colLb2, {1, kDteRes.date(), 500, 1, 1, 10, 2, "1", "001", "0001", "00001"});
    poe("PEDLB2", colLb2, {1, kDteRes.date(), 500, 1, 2, 5, 0, "1", "001", "0001", "00002"});
    poe("PEDLB2", colLb2, {1, kDteRes.date(), 500, 2, 1, 3, 1, "1", "001", "0001", "00002"});
    poe("GERUSU", {"CODUSU", "LOGUSU"}, {7, "MARIA"});
    // One row holds both texts, so the two dialogs can be told apart by which column they show.
    // The next row leaves the user and OBFNFS null.
    poe("CMPNFS", {"CODEMP", "DTENFS", "SEQNFS", "OBCNFS", "USCNFS", "OBFNFS", "USFNFS"},
        {1, kDteNfs.date(), 1, "Cancelado a pedido do cliente", 7, "Saldo fica para a próxima", 7});
    poe("CMPNFS", {"CODEMP", "DTENFS", "SEQNFS", "OBCNFS"}, {1, kDteNfs.date(), 2, "Sem usuário"});
    // The check sits here and not in the lambda because QFAIL returns only from the function that
    // contains it. A failure in initTestCase keeps the test functions from running.
    if (!recusadas.isEmpty())
        QFAIL(qPrintable("the fixture no longer fits the tables " + recusadas.join(", ")));
}

// Leftover scripts or answers would otherwise reach the next row's dialog. psqTab_linhaVazia also
// counts the boxes shown, so that count has to start from zero.
void TestPopups::cleanup()
{
    ModalRunner::clear();
    Respostas::limpa();
}

void TestPopups::obsCli_data()
{
    QTest::addColumn<int>("codCli");
    QTest::addColumn<int>("numRes");
    QTest::addColumn<QString>("texto");
    // The expected text is the client's notes, a line of 145 dashes, a blank line and the
    // reservation's text.
    const QString traco(145, '-');
    QTest::newRow("notas e reserva") << 10 << 500
                                     << "Paga em dia.\nEntrega pela manhã.\n" + traco + "\n\nReservar o lote 7";
    // Reservation 999 is not in the fixture. With both texts missing, the line breaks and the
    // dashes still remain.
    QTest::newRow("sem notas") << 11 << 999 << "\n" + traco + "\n\n";
}

void TestPopups::obsCli()
{
    QFETCH(int, codCli);
    QFETCH(int, numRes);
    QFETCH(QString, texto);
    TfmObsCli d;
    // The query is closed before its parameters change and reopened afterwards, so the dialog
    // shows the rows for the new key.
    d.FinCli->close();
    d.FinCli->setParam("NUMRES", numRes);
    d.FinCli->setParam("CodCli", codCli);
    d.FinCli->open();
    QString foco;
    QCOMPARE(d.windowTitle(), QString("Quarvel"));
    QCOMPARE(d.lbTitulo->text(), QString("Observações Sobre o Cliente"));
    executa<TfmObsCli>(d, [&foco](TfmObsCli &f) {
        // Focus has to be read while the dialog is open. focusWidget can be null, in which case
        // the name stays empty and the later comparison fails cleanly instead of crashing.
        foco = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        QTest::keyClick(f.mmObs, Qt::Key_Escape);
    });
    QCOMPARE(d.mmObs->toPlainText(), texto);
    QVERIFY(d.mmObs->isReadOnly());
    QCOMPARE(foco, QString("mmObs"));
    QVERIFY(!d.isVisible());
}

void TestPopups::psqIcm_data()
{
    QTest::addColumn<QString>("uf");
    QTest::addColumn<QString>("acao");
    QTest::addColumn<double>("perIcm");
    QTest::addColumn<QString>("cancelado");
    QTest::newRow("esc") << "SP" << "esc" << 0.0 << "S";
    QTest::newRow("enter na segunda") << "SP" << "enter2" << 12.0 << "N";
    QTest::newRow("duplo clique na terceira") << "SP" << "duplo3" << 18.0 << "N";
    QTest::newRow("outro estado") << "MG" << "enter1" << 4.0 << "N";
    // AC has no rates, so Enter has nothing to take and the result must stay at 0.0 with Cancelado
    // "S".
    QTest::newRow("estado sem aliquotas") << "AC" << "enter1" << 0.0 << "S";
}

void TestPopups::psqIcm()
{
    QFETCH(QString, uf);
    QFETCH(QString, acao);
    QFETCH(double, perIcm);
    QFETCH(QString, cancelado);
    TfmPsqIcm d;
    QVERIFY(d.GerIcm->isActive()); // opened with the design state
    // The dialog starts out as cancelled, so closing it without a choice needs no further step to
    // report that.
    QCOMPARE(d.Cancelado, QString("S"));
    d.AbreAliquotas(uf);
    QStringList mostradas;
    executa<TfmPsqIcm>(d, [&](TfmPsqIcm &f) {
        // The rows are copied before any key is sent, because the keys below may close the dialog.
        for (int i = 0; i < f.grIcm->model()->rowCount(); ++i)
            mostradas << f.grIcm->model()->index(i, 0).data().toString();
        if (acao == "esc") {
            QTest::keyClick(f.grIcm, Qt::Key_Escape);
        } else if (acao == "enter2") {
            QTest::keyClick(f.grIcm, Qt::Key_Down);
            QTest::keyClick(f.grIcm, Qt::Key_Return);
        } else if (acao == "duplo3") {
            clicaDuasVezes(f.grIcm, 2);
        } else {
            QTest::keyClick(f.grIcm, Qt::Key_Enter);
            // If Enter leaves the dialog open, as an empty list may, Escape ends it so that
            // Executa can return.
            if (f.isVisible())
                QTest::keyClick(f.grIcm, Qt::Key_Escape);
        }
    });
    QCOMPARE(d.PerIcm, perIcm);
    QCOMPARE(d.Cancelado, cancelado);
    if (uf == "SP")
        QCOMPARE(mostradas, (QStringList{"7,00", "12,00", "18,00"}));
}

// numTabela counts from 1 while grid rows count from 0: the third row yields 3, and 0 means
// nothing was chosen.
void TestPopups::psqTab_data()
{
    QTest::addColumn<QString>("acao");
    QTest::addColumn<int>("numTabela");
    QTest::addColumn<QString>("cancelado");
    QTest::newRow("terceira com enter") << "enter3" << 3 << "N";
    QTest::newRow("esc") << "esc" << 0 << "S";
    QTest::newRow("quinta com duplo clique") << "duplo5" << 5 << "N";
    QTest::newRow("primeira") << "enter1" << 1 << "N";
}

void TestPopups::psqTab()
{
    QFETCH(QString, acao);
    QFETCH(int, numTabela);
    QFETCH(QString, cancelado);
    TfmPsqTab d;
    QCOMPARE(d.windowTitle(), QString("Pedidos"));
    for (int i = 0; i < 5; ++i)
        d.PreencheLinha(i, QString("TABELA 0%1").arg(i + 1), QString("%1,0000").arg(10 * (i + 1)));
    // The strings passed for this row, "TABELA 03" and "30,0000", have 9 and 7 characters, so a
    // length of 26 shows that the cell text is padded.
    QCOMPARE(d.StrTab->item(2, 1)->text().size(), 26);
    executa<TfmPsqTab>(d, [&](TfmPsqTab &f) {
        if (acao == "enter3") {
            // Two steps down from the first row reach index 2, which must come back as table 3.
            QTest::keyClick(f.StrTab, Qt::Key_Down);
            QTest::keyClick(f.StrTab, Qt::Key_Down);
            QTest::keyClick(f.StrTab, Qt::Key_Return);
        } else if (acao == "duplo5") {
            clicaDuasVezes(f.StrTab, 4);
        } else if (acao == "enter1") {
            QTest::keyClick(f.StrTab, Qt::Key_Enter);
        } else {
            QTest::keyClick(f.StrTab, Qt::Key_Escape);
        }
    });
    QCOMPARE(d.NumTabela, numTabela);
    QCOMPARE(d.Cancelado, cancelado);
}

void TestPopups::psqTab_linhaVazia()
{
    // The caller filled three rows; Enter on the fourth is a conversion error and the dialog stays.
    TfmPsqTab d;
    for (int i = 0; i < 3; ++i)
        d.PreencheLinha(i, QString("TABELA 0%1").arg(i + 1), "1,0000");
    bool aberto = false;
    ModalRunner::enqueue([&](QDialog *) {
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(d.StrTab, Qt::Key_Down);
        // Confirms that three steps down really reached index 3, the first row left unfilled,
        // before Enter is tried on it.
        QCOMPARE(d.StrTab->currentRow(), 3);
        QTest::keyClick(d.StrTab, Qt::Key_Return);
        // Visibility is recorded right after Enter, since the Escape that follows closes the
        // dialog.
        aberto = d.isVisible();
        QTest::keyClick(d.StrTab, Qt::Key_Escape);
    });
    // Queued before Executa because the box appears while the script's Enter key is being handled.
    Respostas::ok(); // the error box
    d.Executa();
    QVERIFY(aberto);
    QCOMPARE(Respostas::mostradas().size(), 1);
    QCOMPARE(d.NumTabela, 0);
    QCOMPARE(d.Cancelado, QString("S"));
}

void TestPopups::psqLib_detalheSegueLiberacao()
{
    TfmPsqLib d;
    d.PedLib->close();
    d.PedLib->setParam("CodEmp", 1);
    d.PedLib->setParam("DteRes", kDteRes);
    d.PedLib->setParam("NumRes", 500);
    d.PedLib->open();
    QStringList itens1, itens2, liberacoes;
    executa<TfmPsqLib>(d, [&](TfmPsqLib &f) {
        QCOMPARE(f.grLib->horizontalHeader()->isHidden(), true);
        for (int i = 0; i < f.grLib->model()->rowCount(); ++i)
            liberacoes << f.grLib->model()->index(i, 0).data().toString() + " "
                              + f.grLib->model()->index(i, 3).data().toString();
        // Read before moving the selection, so these are the items of release 1.
        for (int i = 0; i < f.grLb2->model()->rowCount(); ++i)
            itens1 << f.grLb2->model()->index(i, 0).data().toString() + " "
                          + f.grLb2->model()->index(i, 1).data().toString() + " "
                          + f.grLb2->model()->index(i, 2).data().toString();
        // The item grid is read straight after this key with no wait, so the detail must already
        // follow the new release when the key call returns.
        QTest::keyClick(f.grLib, Qt::Key_Down);
        for (int i = 0; i < f.grLb2->model()->rowCount(); ++i)
            itens2 << f.grLb2->model()->index(i, 0).data().toString();
        QTest::keyClick(f.grLib, Qt::Key_Escape);
    });
    QCOMPARE(liberacoes, (QStringList{"1 100,00", "2 50,00"})); // "Aberto" is not listed
    QCOMPARE(itens1, (QStringList{"1 - 001.0001.00001 PARAFUSO 10,0000", "1 - 001.0001.00002 PORCA 5,0000"}));
    QCOMPARE(itens2, QStringList{"1 - 001.0001.00002"});
    QCOMPARE(d.SeqLib, 0); // Esc takes nothing
}

void TestPopups::psqLib_data()
{
    QTest::addColumn<int>("numRes");
    QTest::addColumn<QString>("acao");
    QTest::addColumn<int>("seqLib");
    QTest::newRow("enter na primeira") << 500 << "enter" << 1;
    QTest::newRow("duplo clique num item da segunda") << 500 << "item2" << 2;
    QTest::newRow("enter nos itens da segunda") << 500 << "enterItens2" << 2;
    QTest::newRow("sem liberacoes faturadas") << 501 << "enter" << 0;
}

void TestPopups::psqLib()
{
    QFETCH(int, numRes);
    QFETCH(QString, acao);
    QFETCH(int, seqLib);
    TfmPsqLib d;
    d.AbreLiberacoes(1, kDteRes, numRes);
    // Minus one means the script never counted, so the final comparison with 0 proves that an
    // empty item list was actually seen.
    int linhasItens = -1;
    executa<TfmPsqLib>(d, [&](TfmPsqLib &f) {
        if (acao == "enter") {
            linhasItens = f.grLb2->model()->rowCount();
            QTest::keyClick(f.grLib, Qt::Key_Return);
        } else if (acao == "item2") {
            QTest::keyClick(f.grLib, Qt::Key_Down);
            clicaDuasVezes(f.grLb2, 0);
        } else {
            QTest::keyClick(f.grLib, Qt::Key_Down);
            // Enter is sent from the item grid to check that it accepts the release those items
            // belong to, here number 2.
            f.grLb2->setFocus();
            QTest::keyClick(f.grLb2, Qt::Key_Enter);
        }
    });
    // The script sends no Escape in any case, so even Enter on the empty list of reservation 501
    // has to close the dialog.
    QVERIFY(!d.isVisible());
    QCOMPARE(d.SeqLib, seqLib);
    // The reservation key is expected only together with a chosen release; without one, CodEmp
    // stays 0.
    if (seqLib > 0) {
        QCOMPARE(d.CodEmp, 1);
        QCOMPARE(d.NumRes, numRes);
        QCOMPARE(d.DteRes.date(), kDteRes.date());
    } else {
        QCOMPARE(d.CodEmp, 0);
        QCOMPARE(linhasItens, 0);
    }
}

void TestPopups::psqCroFro_data()
{
    QTest::addColumn<bool>("fro");
    QTest::addColumn<int>("seqNfs");
    QTest::addColumn<QString>("nota");
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("login");
    // This row and the next read the same record, number 1. Only the fro flag changes which of its
    // two texts is expected.
    QTest::newRow("cancelado") << false << 1 << "Cancelado a pedido do cliente" << "7" << "MARIA";
    QTest::newRow("saldo nao atendido") << true << 1 << "Saldo fica para a próxima" << "7" << "MARIA";
    QTest::newRow("sem usuario") << false << 2 << "Sem usuário" << "" << "";
    // No record has number 99, so the text, the user and the login must all come up blank.
    QTest::newRow("romaneio inexistente") << false << 99 << "" << "" << "";
}

void TestPopups::psqCroFro()
{
    QFETCH(bool, fro);
    QFETCH(int, seqNfs);
    QFETCH(QString, nota);
    QFETCH(QString, usuario);
    QFETCH(QString, login);
    // One pointer type serves both cases because TfmPsqFro converts to TfmPsqCro, so the same
    // steps and checks run on either dialog.
    std::unique_ptr<TfmPsqCro> d(fro ? new TfmPsqFro : new TfmPsqCro);
    QCOMPARE(d->windowTitle(), QString("Romaneios"));
    d->CmpNfs->close();
    d->CmpNfs->setParam("CodEmp", 1);
    d->CmpNfs->setParam("DteNfs", kDteNfs);
    d->CmpNfs->setParam("SeqNfs", seqNfs);
    d->CmpNfs->open();
    QString foco;
    executa<TfmPsqCro>(*d, [&foco](TfmPsqCro &f) {
        foco = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        QTest::keyClick(f.reObs, Qt::Key_Escape);
    });
    QCOMPARE(d->reObs->toPlainText(), nota);
    QVERIFY(d->reObs->isReadOnly());
    QCOMPARE(d->EdUsuario->text(), usuario);
    QVERIFY(!d->EdUsuario->isEnabled());
    QCOMPARE(d->cbLogUsu->currentText(), login);
    QCOMPARE(foco, d->reObs->objectName());
}

// The .moc include after this line is needed because a Q_OBJECT class is declared in a source
// file, and it must come after that class.
QUARVEL_TEST_MAIN(TestPopups)
#include "tst_popups.moc"
