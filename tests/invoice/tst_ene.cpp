/*
 * Exercises the entry notes of returned goods from three sides: the pages they print, the list
 * form with its filters and lookups, and the print dialog that marks a note as printed. The tests
 * run on a database filled from one fixture of five returns, rebuilt each time, so a test may
 * change or delete rows freely. Modal dialogs block the click that opens them, so the answers are
 * queued in Respostas first, in the order the messages will appear. Print output goes to a file in
 * a temporary folder, and its presence or absence tells whether anything was printed. What was
 * saved is then read back from the database with separate queries.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "Respostas.h"
#include "SegundaConexao.h"
#include "TestDatabase.h"
#include "controls/FocusColor.h"
#include "frame/TfmManPsqPadrao.h"
#include "invoice/TfmManEne.h"
#include "invoice/TfmManSdn.h"
#include "notebase/print/FonteNotaDevolucao.h"
#include "notebase/print/ImpressaoLayoutNota.h"
#include "notebase/print/ImpressaoNota.h"
#include "lookup/TfmAuxPesquisa.h"
#include "lookup/TfmPesquisaEntidade.h"
#include "pesquisa_filtro_teste.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/files/Paths.h"
#include "platform/files/Win1252.h"
#include "platform/textprint/TextPrintOutput.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/widgets/SilentAbort.h"
#include "services/Globais.h"

namespace {

/// A change made behind the form to a confirmed return, which the database otherwise keeps as
/// confirmed: run as the database's own work (its mark, which the owner's scripts may set).
void ComoOBanco(const QString &sql)
{
    // The mark and the statement must share one transaction: a USER_TRANSACTION context variable
    // lives no longer than the transaction that set it, so a mark set in another one would not be
    // seen here.
    TransactionScope t;
    Database::scalar(QStringLiteral("select rdb$set_context('USER_TRANSACTION', 'FAT_CALC', '1') from rdb$database"));
    Database::exec(sql);
    t.commit();
}
// The path starts from QUARVEL_SOURCE_DIR, so that variable must be set for the layout and the
// expected pages to be found; unset, it gives the bare path /tests/invoice/data.
QString eneDataDir() { return qEnvironmentVariable("QUARVEL_SOURCE_DIR") + QStringLiteral("/tests/invoice/data"); }

// Splits page text into rows that can be compared whatever the line endings or the number of blank
// rows at the end. Blank rows inside the text stay, since they hold the vertical position of what
// follows: "a\r\n\r\nb\r\n\r\n" gives "a", "" and "b".
QStringList eneRows(QString t)
{
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList rows = t.split(QLatin1Char('\n'));
    while (!rows.isEmpty() && rows.constLast().isEmpty())
        rows.removeLast();
    return rows;
}

// A file that does not open gives an empty list, so a missing expected page shows up as a failed
// comparison against the printed rows. Latin-1 reads each byte as one character, which keeps the
// columns aligned.
QStringList eneFileRows(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? eneRows(QString::fromLatin1(f.readAll())) : QStringList();
}

// Five returns of one order, told apart by SEQDEV. 1: note 12345, not printed, 310.50, two items
// at 18% and 7%. 2: note 1234, printed, 150, three items spread over two sheets by SEQNFD. 3:
// still open, without a note. 4: confirmed, without a note. 5: note 777, dated three days back.
// The others are dated CURRENT_DATE, because the list opens on today's returns. The counts and
// totals expected by the tests come from these rows, so a row added here can change several of
// them.
const char *const ENE_FIXTURE = R"sql(
INSERT INTO GerEmp (CODEMP, APEEMP, NOMEMP, SIGUFE) VALUES (1, 'EMPRESA', 'Empresa de Teste', 'SP');
INSERT INTO FatPar (ID_FATPAR, QTDLIN, QTDNOT, IMPREF) VALUES (1, 12, 66, 'Nao');
INSERT INTO FinVen (CODVEN, APEVEN, NOMVEN) VALUES (7, 'VENDEDOR', 'Vendedor de Teste');
INSERT INTO FinCli (CODCLI, NOMCLI, APECLI, CGCCLI, TEFCLI, ENFCLI, NRFCLI, BAFCLI, CIFCLI, UFFCLI, CEFCLI, INSCLI, PT1CLI, FO1CLI, TECCLI, ENCCLI, NRCCLI, BACCLI, CICCLI, UFCCLI, CECCLI) VALUES (1, 'CLIENTE PAULISTA LTDA', 'PAULISTA', '12345678000195', 'RUA', 'DAS FLORES', '100', 'CENTRO', 'SAO PAULO', 'SP', '01001000', '110042490114', '11', '32221100', 'AV', 'PAULISTA', '900', 'BELA VISTA', 'SAO PAULO', 'SP', '01310100');
INSERT INTO FatDev (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQDEV, SITDEV, NRONFS, QTDNFS, NUMNFS, UFEDEV, CODCLI, CODVEN, CODPFA, DTEDEV, HREDEV, FLGIMP, FLGSAI, FLGENT, DESNAT, CODCF1, INSSUB, TOTDEV, TOTGER, BASICM, TOTICM, TOTIPI, TOTFRT, NOMTRA, QTDVOL, ESPDEV, INFBRT, INFLIQ, OB1DEV, ENDCLI, NUMCLI, BAICLI, CIDCLI, UFECLI, CEPCLI, CGECLI)
VALUES (1, '2026-03-01', 500, 1, 1, 1, 'Devolvido', 12345, 1, 1200, 'SP', 1, 7, '5102', CURRENT_DATE, '10:15:00', 'Nao', '', 'X', 'DEVOLUCAO DE VENDA', '1.202', '', 300, 310.50, 300, 46, 10.5, 0, 'TRANSPORTES LIGEIRO', 2, 'CAIXA', 12.5, 11, 'DEVOLUCAO POR AVARIA', 'RUA DAS FLORES', '100', 'CENTRO', 'SAO PAULO', 'SP', '01001000', '12345678000195');
INSERT INTO FatDv2 (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQDEV, SEQDV2, NRODV2, SEQNFD, CODCLP, CODGRU, CODSUB, CODPRO, DESDV2, OBSDV2, CLSIPI, CODST1, CODST2, CODUND, ULTQTD, VLQDV2, TOTDV2, TRBICM, ICMDV2, TRBIPI, IPIDV2, TOTIPI, SEQDV3)
VALUES (1, '2026-03-01', 500, 1, 1, 1, 1, 1, 1, '1', '001', '0001', '00001', 'PARAFUSO SEXTAVADO', 'LOTE 12 COM AVARIA NA EMBALAGEM', '7318.15.00', '0', '00', 'PC', 100, 2, 200, 'Sim', 18, 'Sim', 5, 10, 1);
INSERT INTO FatDv2 (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQDEV, SEQDV2, NRODV2, SEQNFD, CODCLP, CODGRU, CODSUB, CODPRO, DESDV2, CLSIPI, CODST1, CODST2, CODUND, ULTQTD, VLQDV2, TOTDV2, TRBICM, ICMDV2, TRBIPI, IPIDV2, TOTIPI, SEQDV3)
VALUES (1, '2026-03-01', 500, 1, 1, 1, 2, 2, 1, '1', '002', '0001', '00001', 'TINTA ACRILICA', '3208.10.10', '0', '00', 'GL', 2.5, 40, 100, 'Sim', 7, 'Nao', 0, 0, 2);
INSERT INTO FatDv3 (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQDEV, SEQNFD, SEQDV3, CLSIPI) VALUES (1, '2026-03-01', 500, 1, 1, 1, 1, 1, '7318.15.00');
INSERT INTO FatDv3 (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQDEV, SEQNFD, SEQDV3, CLSIPI) VALUES (1, '2026-03-01', 500, 1, 1, 1, 1, 2, '3208.10.10');
INSERT INTO FatDv4 (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQDEV, SEQDV4, PERICM, BASICM, TOTICM) VALUES (1, '2026-03-01', 500, 1, 1, 1, 1, 18, 200, 36);
INSERT INTO FatDv4 (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQDEV, SEQDV4, PERICM, BASICM, TOTICM) VALUES (1, '2026-03-01', 500, 1, 1, 1, 2, 7, 100, 7);
INSERT INTO FatDev (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQDEV, SITDEV, NRONFS, QTDNFS, CODCLI, CODVEN, DTEDEV, HREDEV, FLGIMP, DESNAT, CODCF1, TOTDEV, TOTGER, BASICM, TOTICM, OBSDEV)
VALUES (1, '2026-03-01', 500, 1, 1, 2, 'Devolvido', 1234, 2, 1, 7, CURRENT_DATE, '11:00:00', 'Sim', 'DEVOLUCAO DE VENDA', '6.411', 150, 150, 150, 18, 'MERCADORIA DEVOLVIDA PELO CLIENTE CONFORME NOTA FISCAL DO CLIENTE NUMERO 4411 DE PRIMEIRO DE MARCO');
INSERT INTO FatDv2 (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQDEV, SEQDV2, NRODV2, SEQNFD, CODCLP, CODGRU, CODSUB, CODPRO, DESDV2, CODUND, ULTQTD, VLQDV2, TOTDV2, TRBICM, ICMDV2, TRBIPI)
VALUES (1, '2026-03-01', 500, 1, 1, 2, 1, 1, 1, '1', '001', '0001', '00001', 'PARAFUSO SEXTAVADO', 'PC', 50, 1, 50, 'Sim', 12, 'Nao');
INSERT INTO FatDv2 (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQDEV, SEQDV2, NRODV2, SEQNFD, CODCLP, CODGRU, CODSUB, CODPRO, DESDV2, CODUND, ULTQTD, VLQDV2, TOTDV2, TRBICM, ICMDV2, TRBIPI)
VALUES (1, '2026-03-01', 500, 1, 1, 2, 2, 2, 1, '1', '001', '0001', '00002', 'PORCA SEXTAVADA', 'PC', 50, 1, 50, 'Sim', 12, 'Nao');
INSERT INTO FatDv2 (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQDEV, SEQDV2, NRODV2, SEQNFD, CODCLP, CODGRU, CODSUB, CODPRO, DESDV2, CODUND, ULTQTD, VLQDV2, TOTDV2, TRBICM, ICMDV2, TRBIPI)
VALUES (1, '2026-03-01', 500, 1, 1, 2, 3, 3, 2, '1', '001', '0001', '00003', 'ARRUELA LISA', 'PC', 50, 1, 50, 'Sim', 12, 'Nao');
INSERT INTO FatDev (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQDEV, SITDEV, NRONFS, QTDNFS, CODCLI, DTEDEV, TOTGER) VALUES (1, '2026-03-01', 500, 1, 1, 3, 'Em Aberto', 0, 0, 1, CURRENT_DATE, 20);
INSERT INTO FatDev (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQDEV, SITDEV, NRONFS, QTDNFS, CODCLI, DTEDEV, TOTGER) VALUES (1, '2026-03-01', 500, 1, 1, 4, 'Devolvido', 0, 0, 1, CURRENT_DATE, 30);
INSERT INTO FatDev (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQDEV, SITDEV, NRONFS, QTDNFS, CODCLI, DTEDEV, TOTGER) VALUES (1, '2026-03-01', 500, 1, 1, 5, 'Devolvido', 777, 1, 1, CURRENT_DATE - 3, 40);
)sql";

// The fixture has a single order, so the return's sequence is the one part of the key that varies.
// The other parts must match the fixture's inserts, or nothing is found.
ChaveNota eneChave(int seqDev) { return ChaveNota{1, QDate(2026, 3, 1), 500, 1, 1, seqDev}; }
} // namespace

// Qt Test calls a slot once for each row of its _data partner and runs init and cleanup around
// each of those calls, so no row sees the changes made by the one before.
class TestEne : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void pagesOfEntryNote_data();
    void pagesOfEntryNote();
    void noteNumber_data();
    void noteNumber();
    void refusals_data();
    void refusals();
    void listOfToday();
    void filtersBound();
    void unreadableValueTakesTheFocus_data();
    void unreadableValueTakesTheFocus();
    void printRefusedFromForm_data();
    void printRefusedFromForm();
    void printAndConfirm();
    void failedPrintMarksNothing();
    void rangeChecks_data();
    void rangeChecks();
    void vanishedReturnIsReported();
    void confirmationAfterAnotherDesk_data();
    void confirmationAfterAnotherDesk();
    void notePanel();
    void notePanelDateRefused_data();
    void notePanelDateRefused();
    void notePanelConflict();
    void codeNames();
    void codeLookups_data();
    void codeLookups();

private:
    // Held by pointer so that each test can have its own database: init builds it and cleanup
    // drops it.
    std::unique_ptr<TestDatabase> m_db;
    // Holds Config.ini and the printed nota.prn. It is a member because QTemporaryDir deletes its
    // folder when destroyed, and both files are needed across tests.
    QTemporaryDir m_dir;
};

void TestEne::initTestCase()
{
    Paths::setSettingsDir(m_dir.path());
    // Sends the print to a file instead of a printer, so that the tests can check whether anything
    // came out. It is written once, as the tests only read it.
    QVERIFY(Win1252::writeFile(m_dir.filePath("Config.ini"), "[ImpressaoNota]\r\nDestino=Arquivo\r\nArquivo="
                                                                 + m_dir.filePath("nota.prn") + "\r\n"));
}

void TestEne::init()
{
    // Runs after cleanup has released the previous database. Without that reset, the new one would
    // be built while the old one still existed, since the assignment drops the old object last.
    m_db = std::make_unique<TestDatabase>(false, QString::fromUtf8(ENE_FIXTURE));
    ContextoAtual().codUsu = 5;
    ContextoAtual().flgDel = QStringLiteral("Nao");
    // Set again for each test, although initTestCase did it already, because
    // failedPrintMarksNothing points the settings at another folder that is gone once it ends.
    Paths::setSettingsDir(m_dir.path());
    Paths::setDataDir(eneDataDir());
    // A file left by an earlier test would make the checks for "nothing was printed" fail and the
    // checks for "it was printed" pass for nothing.
    QFile::remove(m_dir.filePath("nota.prn"));
}

void TestEne::cleanup()
{
    // Answers that a failed test left in the queue would otherwise be given to the first dialogs
    // of the next test.
    Respostas::limpa();
    m_db.reset();
}

void TestEne::pagesOfEntryNote_data()
{
    QTest::addColumn<int>("seqDev");
    QTest::addColumn<QString>("expected");
    QTest::newRow("uma folha") << 1 << "ene1.txt";
    QTest::newRow("duas folhas") << 2 << "ene2.txt";
}

// Prints a return into memory through the real layout and compares it, row by row, with a stored
// page; then looks at single fields, which point to the cause more directly than a difference in
// the page.
void TestEne::pagesOfEntryNote()
{
    QFETCH(int, seqDev);
    QFETCH(QString, expected);
    // The fixture dates the return with CURRENT_DATE, so without a fixed date the printed page
    // would differ from the stored one on any other day.
    Database::exec("Update FatDev Set DteDev = '2026-03-02' Where SeqDev = :S", {{"S", seqDev}}); // fixed pages
    FonteNotaDevolucao fonte;
    QVERIFY(fonte.carrega(eneChave(seqDev)));
    LayoutNota layout;
    QVERIFY(layout.carrega(eneDataDir() + "/LINCOL.TXT"));
    ImpressaoLayoutNota motor(fonte, layout, std::make_unique<PreenchimentoDevolucao>());
    TextPrintJob job;
    motor.imprime(job);
    const QString arquivo = eneDataDir() + "/" + expected;
    // With this variable set, the run stores its own output as the new expected page, so the
    // comparison below then reads back what was just written. The braces matter: the file is
    // closed, and its buffer flushed, before it is read again.
    if (qEnvironmentVariableIsSet("QUARVEL_WRITE_EXPECTED")) {
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(TextPrint::pageText(job));
    }
    QCOMPARE(eneRows(QString::fromLatin1(TextPrint::pageText(job))), eneFileRows(arquivo));
    // Fields that differ from a sales invoice.
    const CamposNota &c = motor.campos();
    // The fields are read from the engine after imprime, which fills them. A single space, not an
    // empty text, is what a blanked field holds here.
    QCOMPARE(c.texto(131), QString(" "));
    QVERIFY(c.fonte(209).isEmpty());
    if (seqDev == 2) {
        QCOMPARE(c.texto(57), QString(" ")); // CFOP 6.411
        // The return's remark is longer than the field, which takes its first 70 characters: the
        // 72-character text written here is cut to end in "NUME".
        QCOMPARE(c.texto(187), QString("MERCADORIA DEVOLVIDA PELO CLIENTE CONFORME NOTA FISCAL DO CLIENTE NUMERO").left(70));
        QCOMPARE(c.texto(194), QString(" "));
    } else {
        // This address comes from the client's second set of address columns (TECCLI, ENCCLI,
        // NRCCLI and so on), not from the RUA DAS FLORES address kept in the return itself.
        QCOMPARE(c.texto(38), QString("AV PAULISTA No. 900 BELA VISTA - SAO PAULO SP Cep 01310100"));
        // Return 1 has two FatDv4 rows, 18% on 200 and 7% on 100; this field starts with the 7%
        // one.
        QVERIFY(c.texto(208).startsWith("Base 7% R$"));
    }
}

// The number is right-aligned in six places with a dot for thousands: 12345 fills them as
// "12.345", 1234 gets one leading space and 123 gets three.
void TestEne::noteNumber_data()
{
    QTest::addColumn<int>("numero");
    QTest::addColumn<QString>("texto");
    QTest::newRow("12345") << 12345 << "12.345";
    QTest::newRow("1234") << 1234 << " 1.234";
    QTest::newRow("123") << 123 << "   123";
}

void TestEne::noteNumber()
{
    QFETCH(int, numero);
    // The header is given in memory, so the number's format is tested without reading a return
    // from the database. fixos must run before numeroNota is asked, as it takes the number from
    // this source.
    FonteNotaMemoria f;
    f.cab = RegistroNota{{"NRONFS", numero}, {"TOTGER", 0}};
    PreenchimentoDevolucao p;
    CamposNota c;
    p.fixos(c, f);
    QTEST(p.numeroNota(), "texto");
}

// An empty message means the print is allowed. The first row breaks both conditions, being open
// and having no note, and expects the message about the status: that one is decided before the
// number.
void TestEne::refusals_data()
{
    QTest::addColumn<QString>("sit");
    QTest::addColumn<int>("nro");
    QTest::addColumn<QString>("msg");
    QTest::newRow("em aberto") << "Em Aberto" << 0 << "Operação não Pode ser Realizada. Devolução não Confirmada.";
    QTest::newRow("sem nota") << "Devolvido" << 0 << "Operação não Pode ser Realizada. Devolução sem Emissão de Nota de Entrada.";
    QTest::newRow("com nota") << "Devolvido" << 5 << "";
}

void TestEne::refusals()
{
    QFETCH(QString, sit);
    QFETCH(int, nro);
    QTEST(ListaEntradas::recusaImpressao(sit, nro), "msg");
}

void TestEne::listOfToday()
{
    auto *fm = new TfmManEne;
    QPointer<TfmManEne> aberto = fm;
    // Showing the form is enough to fill the list; no filter is set and no button pressed before
    // the first counts. Returns 3 and 4 are left out for having no note number, and return 5 for
    // its date.
    fm->show();
    // Today's returns with an entry note, by note number.
    QCOMPARE(fm->FatDev->recordCount(), 2);
    QCOMPARE(fm->FatDev->valueAt(0, fm->FatDev->field("NRONFS").index()).toInt(), 1234);
    // The client column joins the code, padded to seven digits, and the short name APECLI.
    QCOMPARE(fm->FatDev->value("CLIENTE").toString().trimmed(), QString("0000001-PAULISTA"));
    // The item grid follows the current row of the list: these are the three items of return 2,
    // which comes first because 1234 is below 12345.
    QCOMPARE(fm->FatDv2->recordCount(), 3);
    // The grids show amounts and rates in their formats.
    auto celula = [](DbGrid *g, int row, const char *campo) {
        return g->model()->index(row, g->queryModel()->columnOf(QString::fromLatin1(campo))).data().toString();
    };
    QCOMPARE(celula(fm->grDev, 0, "TOTGER"), QString("150,00"));
    QCOMPARE(celula(fm->grDev, 1, "TOTGER"), QString("310,50"));
    QCOMPARE(celula(fm->grDv2, 0, "VLQDV2"), QString("1,0000"));
    QCOMPARE(celula(fm->grDv2, 0, "ICMDV2"), QString("12"));
    // The fixture gives this item no IPI rate, and the grid still shows a zero.
    QCOMPARE(celula(fm->grDv2, 0, "IPIDV2"), QString("0"));
    QCOMPARE(celula(fm->grDv2, 0, "TOTDV2"), QString("50,00"));
    // A note number clears the other filters, dates included: any date.
    fm->EdPsqNroNfs->setText("777");
    // The exit handler is called directly, so the result does not depend on how focus moves
    // between the boxes.
    fm->NumeroExit(fm->EdPsqNroNfs);
    // Looks for digits rather than for an empty text, because the separators of a date mask may
    // stay in a cleared box.
    QVERIFY(!fm->EdPsqDteDv1->text().contains(QRegularExpression("[0-9]")));
    // Note 777 is three days old, so it can be found only if the date filter is really gone.
    QTest::mouseClick(fm->bSelecionar, Qt::LeftButton);
    QCOMPARE(fm->FatDev->recordCount(), 1);
    fm->close();
    // Closing the form also deletes it, but later, from the event loop; the check therefore waits,
    // and the QPointer turns null by itself when that happens.
    QTRY_VERIFY(aberto.isNull());
}

void TestEne::filtersBound()
{
    Query q;
    FiltroEntradas f;
    // Values are given as a person types them, with a decimal comma. Both ends belong to the
    // range: 150,00 to 310,50 finds returns 2 and 1, and raising the start by one cent to 150,01
    // drops return 2.
    f.valores["TOTGER1"] = "150,00";
    f.valores["TOTGER2"] = "310,50";
    ListaEntradas::seleciona(q, f);
    QCOMPARE(q.recordCount(), 2);
    f.valores["TOTGER1"] = "150,01";
    ListaEntradas::seleciona(q, f);
    QCOMPARE(q.recordCount(), 1);
    // Starts from an empty filter, since the value range set above would still apply and leave
    // return 5, with its total of 40, out. An empty filter has no date limit either.
    f = FiltroEntradas();
    // Return 5 has no FLGIMP in the fixture and still counts as not printed.
    f.impresso = FiltroEntradas::Nao;
    ListaEntradas::seleciona(q, f);
    QCOMPARE(q.recordCount(), 2); // 12345 and 777
    // The apostrophe would break the statement if the value were pasted into the SQL text. Bound
    // as a parameter it is an ordinary character that matches no state, so the query runs and
    // finds nothing.
    f.valores["UFEDEV"] = "S'";
    ListaEntradas::seleciona(q, f);
    QCOMPARE(q.recordCount(), 0);
}

void TestEne::unreadableValueTakesTheFocus_data()
{
    QTest::addColumn<QString>("caixa");
    QTest::addColumn<QString>("texto");
    QTest::newRow("value from") << "EdPsqTotDv1" << "abc";
    QTest::newRow("value to") << "EdPsqTotDv2" << "1,2,3";
    QTest::newRow("date that does not exist") << "EdPsqDteDv2" << "31/02/2026";
}

void TestEne::unreadableValueTakesTheFocus()
{
    // A value that does not read is refused with its message and its box takes the focus, so
    // that the clerk corrects it there (the keys typed next are not lost on another control).
    QFETCH(QString, caixa);
    QFETCH(QString, texto);
    auto *fm = new TfmManEne;
    fm->show();
    confereValorIlegivelDoFiltro(fm, fm->bSelecionar, caixa, texto);
    fm->close();
}

void TestEne::printRefusedFromForm_data()
{
    QTest::addColumn<int>("seqDev");
    QTest::addColumn<QString>("msg");
    QTest::newRow("em aberto") << 3 << "Operação não Pode ser Realizada. Devolução não Confirmada.";
    QTest::newRow("sem nota") << 4 << "Operação não Pode ser Realizada. Devolução sem Emissão de Nota de Entrada.";
}

void TestEne::printRefusedFromForm()
{
    QFETCH(int, seqDev);
    QFETCH(QString, msg);
    auto *fm = new TfmManEne;
    fm->show();
    // The form's own list does not show returns without a note number, so the refusals cannot be
    // reached through it. The query is replaced by one that brings the wanted return straight into
    // the current row, which is where the print button takes it from.
    fm->FatDev->close();
    fm->FatDev->setSql("Select FatDev.* From FatDev Where SeqDev = :S");
    fm->FatDev->setParam("S", seqDev);
    fm->FatDev->open();
    Respostas::ok();
    QTest::mouseClick(fm->BitBtn1, Qt::LeftButton);
    QCOMPARE(Respostas::ultima().texto(), msg);
    QVERIFY(!QFile::exists(m_dir.filePath("nota.prn")));
    fm->close();
}

void TestEne::printAndConfirm()
{
    auto *fm = new TfmManEne;
    fm->show();
    // Of today's two notes this leaves only return 1, so the print button acts on a known return.
    fm->rbImpNao->setChecked(true);
    QTest::mouseClick(fm->bSelecionar, Qt::LeftButton);
    QCOMPARE(fm->FatDev->recordCount(), 1);
    QCOMPARE(fm->FatDev->value("NRONFS").toInt(), 12345);
    // The answers are queued in the order the messages appear: the print dialog, the second-copy
    // question, then the question whether the note came out right. The click on bcontinuar runs
    // inside the dialog, and the two questions open during that click.
    Respostas::responde([](QDialog *d) {
        auto *b = d->findChild<QPushButton *>("bcontinuar");
        QVERIFY(b);
        b->click();
    });
    Respostas::sim(); // Confirma Emissão da 2ª Via
    Respostas::sim(); // Nota Impressa Corretamente
    QTest::mouseClick(fm->BitBtn1, Qt::LeftButton);
    QCOMPARE(ModalRunner::pending(), 0);
    QVERIFY(QFile::exists(m_dir.filePath("nota.prn")));
    QCOMPARE(Database::scalar("Select FlgImp From FatDev Where SeqDev = 1").toString(), QString("Sim"));
    // Confirming writes both marks, FlgImp and FlgAtu. The row "confirmada lá" of
    // confirmationAfterAnotherDesk_data uses the same pair.
    QCOMPARE(Database::scalar("Select FlgAtu From FatDev Where SeqDev = 1").toString(), QString("*"));
    fm->close();
}

void TestEne::failedPrintMarksNothing()
{
    // The queue's server is not there: the job is an error, never a print to confirm.
    QTemporaryDir outro;
    QVERIFY(Win1252::writeFile(outro.filePath("Config.ini"),
                               "[ImpressaoNota]\r\nDestino=Impressora\r\nImpressora=lx300\r\nServidor=/nonexistent/quarvel/cups.sock\r\n"));
    // Only this test uses these settings; init sets the usual folder again before the next one.
    Paths::setSettingsDir(outro.path());
    auto *fm = new TfmManEne;
    fm->show();
    fm->rbImpNao->setChecked(true);
    QTest::mouseClick(fm->bSelecionar, Qt::LeftButton);
    QCOMPARE(fm->FatDev->recordCount(), 1);
    bool aberto = false;
    // The click returns only after the whole attempt, with its question and its error, is over.
    // Visibility can therefore be read right after it, and reject is then needed to close the
    // dialog and let the outer click return.
    Respostas::responde([&aberto](QDialog *d) {
        auto *b = d->findChild<QPushButton *>("bcontinuar");
        QVERIFY(b);
        b->click();
        aberto = d->isVisible(); // the dialog stays for another try
        d->reject();
    });
    Respostas::sim(); // Confirma Emissão da 2ª Via
    Respostas::ok();  // the error
    QTest::mouseClick(fm->BitBtn1, Qt::LeftButton);
    QCOMPARE(ModalRunner::pending(), 0);
    QVERIFY(aberto);
    bool erro = false;
    // The error must be among the messages shown, at any position, while the question that would
    // mark the note as printed must not be there at all.
    for (const Respostas::Mensagem &m : Respostas::mostradas()) {
        erro = erro || m.texto().contains("não respondeu");
        QVERIFY(!m.texto().contains("Nota Impressa Corretamente"));
    }
    QVERIFY(erro);
    QCOMPARE(Database::scalar("Select FlgImp From FatDev Where SeqDev = 1").toString(), QString("Nao"));
    fm->close();
}

// Return 2 was issued as two notes, so the sequences that can be asked for are 1 and 2. The rows
// go past the end (3), reverse the order (2 to 1) and start before the first (0).
void TestEne::rangeChecks_data()
{
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QString>("fin");
    QTest::addColumn<QString>("msg");
    QTest::newRow("final acima") << "1" << "3" << "Sequencias Informadas estão Incorretas para as Notas Emitidas para o Pedido.";
    QTest::newRow("invertida") << "2" << "1" << "Sequencia Final Informado é Menor que a Sequencia Inicial.";
    QTest::newRow("inicial zero") << "0" << "2"
                                  << "Número de Sequencia Inicial de Nota Fiscal Informado Fora da Sequencia de Notas Impressas para o Pedido.";
}

void TestEne::rangeChecks()
{
    QFETCH(QString, ini);
    QFETCH(QString, fin);
    QFETCH(QString, msg);
    TfmManSdn dlg(eneChave(2));
    dlg.show();
    // The dialog proposes the whole set, its final sequence being the return's QTDNFS of 2.
    QCOMPARE(dlg.EdSeqFin->text(), QString("2"));
    dlg.EdSeqIni->setText(ini);
    dlg.EdSeqFin->setText(fin);
    // One answer is enough: the range is checked before the second-copy question, so a wrong range
    // brings up nothing but its own message.
    Respostas::ok();
    QTest::mouseClick(dlg.bcontinuar, Qt::LeftButton);
    QCOMPARE(Respostas::ultima().texto(), msg);
    QVERIFY(!QFile::exists(m_dir.filePath("nota.prn")));
}

void TestEne::vanishedReturnIsReported()
{
    // The return removed at another desk while the dialog is open: the person reads why
    // nothing printed (before, the dialog went quiet).
    TfmManSdn dlg(eneChave(2));
    // The dialog must be open before the rows are deleted, as the test is about a return that
    // existed when the dialog was created and is gone when the print starts. The items are deleted
    // before their return.
    dlg.show();
    ComoOBanco("delete from FatDv2 where SeqDev = 2");
    ComoOBanco("delete from FatDev where SeqDev = 2");
    Respostas::sim(); // Confirma Emissão da 2ª Via
    Respostas::ok();
    QTest::mouseClick(dlg.bcontinuar, Qt::LeftButton);
    QCOMPARE(Respostas::ultima().texto(), MensagemNotaNaoEncontrada());
    QVERIFY(!QFile::exists(m_dir.filePath("nota.prn")));
}

void TestEne::confirmationAfterAnotherDesk_data()
{
    QTest::addColumn<QString>("outraMesa");
    QTest::addColumn<QString>("recusa"); // empty: nothing to refuse
    QTest::addColumn<QString>("flgImp");
    // The entry note's number and the return's status change no more once it is confirmed (the
    // database refuses both), except its cancellation.
    QTest::newRow("devolução cancelada") << "SitDev = 'Cancelado'" << MensagemDevolucaoAlterada() << "Nao";
    // The return is still valid here, but its row changed after it was read, so the confirmation
    // is refused as an update conflict and not as a cancelled return.
    QTest::newRow("marca de atualização") << "FlgAtu = 'R'" << UpdateConflictError::alterado() << "Nao";
    // The other desk wrote exactly what this confirmation would write, so there is nothing to lose
    // and the dialog ends as a normal success.
    QTest::newRow("confirmada lá") << "FlgImp = 'Sim', FlgAtu = '*'" << QString() << "Sim";
}

void TestEne::confirmationAfterAnotherDesk()
{
    QFETCH(QString, outraMesa);
    QFETCH(QString, recusa);
    QFETCH(QString, flgImp);
    // Another desk changes the return while "Nota Impressa Corretamente" is asked: the
    // confirmation writes nothing over it, and the person reads why.
    TfmManSdn dlg(eneChave(1));
    dlg.show();
    Respostas::sim(); // Confirma Emissão da 2ª Via
    Respostas::responde([&](QDialog *d) {
        {
            // The inner braces end the second connection before sbOk is clicked, so the other
            // desk's change is in place when the confirmation tries to write.
            SegundaConexao mesa;
            mesa.executa("Update FatDev Set " + outraMesa + " Where SeqDev = 1");
        }
        d->findChild<QAbstractButton *>("sbOk")->click(); // printed right
    });
    // Queued only when a refusal is expected, so that in the accepted case no unused answer
    // remains.
    if (!recusa.isEmpty())
        Respostas::ok(); // the refusal
    QTest::mouseClick(dlg.bcontinuar, Qt::LeftButton);
    QCOMPARE(ModalRunner::pending(), 0);
    // The paper is already out when the confirmation is refused, so the file exists in all the
    // rows; the refusal concerns only the mark in the database.
    QVERIFY(QFile::exists(m_dir.filePath("nota.prn")));
    QCOMPARE(Database::scalar("Select FlgImp From FatDev Where SeqDev = 1").toString(), flgImp);
    if (recusa.isEmpty()) {
        // The question itself is the last message, which shows that nothing was reported after it.
        QCOMPARE(Respostas::ultima().texto(), QString("Nota Impressa Corretamente"));
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
    } else {
        QCOMPARE(Respostas::ultima().texto(), recusa);
        QVERIFY(dlg.isVisible()); // for another try
        QVERIFY(!dlg.impressaoConfirmada);
    }
}

void TestEne::notePanel()
{
    auto *fm = new TfmManEne;
    fm->show();
    QCOMPARE(fm->FatDev->value("NRONFS").toInt(), 1234);
    fm->grDev->setFocus();
    // The space key on the list opens the panel for the current row, here return 2.
    QTest::keyClick(fm->grDev, Qt::Key_Space);
    QVERIFY(fm->pnDadosNota->isVisible());
    QCOMPARE(fm->EdCodCfo->text(), QString("6.411"));
    // Esc drops the edits without a question.
    fm->EdCodCfo->setText("9.999");
    // Esc closes the panel and not the form, and the stored CFOP stays at 6.411.
    fm->FormKeyDown(Qt::Key_Escape);
    QVERIFY(!fm->pnDadosNota->isVisible());
    QCOMPARE(Database::scalar("Select CodCf1 From FatDev Where SeqDev = 2").toString(), QString("6.411"));
    QVERIFY(fm->isVisible());

    // Leaving the panel asks; Ok writes the four columns only.
    ComoOBanco("Update FatDev Set TotGer = 151 Where SeqDev = 2"); // changed elsewhere meanwhile
    QTest::keyClick(fm->grDev, Qt::Key_Space);
    fm->EdFlgSin->setChecked(true);
    fm->EdUfeFat->setText("RJ");
    fm->EdCodCfo->setText("2.202");
    // Cancelling the question keeps the panel open with the edits in it, so the same exit can be
    // tried again and confirmed with Ok.
    Respostas::cancela();
    fm->pnDadosNotaExit();
    QVERIFY(fm->pnDadosNota->isVisible());
    Respostas::ok();
    fm->pnDadosNotaExit();
    QVERIFY(!fm->pnDadosNota->isVisible());
    // Joining the columns checks three of them at once. In SQL a null in any part makes the whole
    // result null, so the match also proves that each one was filled.
    QCOMPARE(Database::scalar("Select FlgSin || UfeDev || CodCf1 From FatDev Where SeqDev = 2").toString(), QString("SimRJ2.202"));
    // The total was changed to 151 behind the form, which had read 150. Finding 151 here shows
    // that the save did not write the whole row back from what the form held.
    QCOMPARE(Database::scalar("Select Cast(TotGer as VarChar(20)) From FatDev Where SeqDev = 2").toString(), QString("151.00"));
    // The list stays on the edited return after the save.
    QCOMPARE(fm->FatDev->value("SEQDEV").toInt(), 2);
    fm->close();
}

// Three dates that cannot be stored: none at all, one without its year, and one complete but not
// in the calendar.
void TestEne::notePanelDateRefused_data()
{
    QTest::addColumn<QString>("date");
    QTest::newRow("cleared") << "";
    QTest::newRow("half typed") << "12/12";
    QTest::newRow("no such day") << "31/02/2026";
}

void TestEne::notePanelDateRefused()
{
    QFETCH(QString, date);
    auto *fm = new TfmManEne;
    fm->setAttribute(Qt::WA_DeleteOnClose);
    fm->show();
    // Kept for comparison, since the fixture uses the current date and there is no fixed value to
    // expect.
    const QDate before = Database::scalar("Select DteDev From FatDev Where SeqDev = 2").toDate();
    QVERIFY(before.isValid());
    fm->grDev->setFocus();
    QTest::keyClick(fm->grDev, Qt::Key_Space);
    QVERIFY(fm->pnDadosNota->isVisible());
    fm->EdDteDev->setText(date);
    // A valid change typed beside the bad date shows that the refusal covers the whole save: the
    // state must not be written on its own.
    fm->EdUfeFat->setText("RJ");
    // Confirmed, and refused: the panel stays with what was typed.
    Respostas::okVarias(2);
    // The exit runs under guard, so the refusal reaches the person as a message instead of leaving
    // the test as an exception. The first queued OK answers the question, the second closes that
    // message.
    Application::guard([fm] { fm->pnDadosNotaExit(); });
    QCOMPARE(Respostas::ultima().texto(), QString("Data de Emissão Inválida ou não Informada."));
    QVERIFY(fm->pnDadosNota->isVisible());
    QCOMPARE(Database::scalar("Select DteDev From FatDev Where SeqDev = 2").toDate(), before);
    QVERIFY(Database::scalar("Select UfeDev From FatDev Where SeqDev = 2").toString().trimmed() != "RJ");
    // The write itself refuses such a date.
    QVERIFY_THROWS_EXCEPTION(RefusedValueError, ListaEntradas::GravaDadosNota(*fm->FatDev, ListaEntradas::DadosNotaEntrada{}));
    // No answer is left in the queue, so the panel is left with Esc, which drops the edits without
    // asking, before the form closes.
    fm->FormKeyDown(Qt::Key_Escape);
    fm->close();
}

void TestEne::notePanelConflict()
{
    auto *fm = new TfmManEne;
    fm->show();
    QCOMPARE(fm->FatDev->value("SEQDEV").toInt(), 2);
    fm->grDev->setFocus();
    QTest::keyClick(fm->grDev, Qt::Key_Space);
    QVERIFY(fm->pnDadosNota->isVisible());
    fm->EdCodCfo->setText("2.202");
    // Another desk corrects the CFOP while the panel is open: its value is not overwritten.
    Database::exec("Update FatDev Set CodCf1 = '1.202' Where SeqDev = 2");
    Respostas::ok();
    // Called without guard, so the test sees the conflict as the exception itself. The queued OK
    // only answers the question that comes before the write.
    QVERIFY_THROWS_EXCEPTION(UpdateConflictError, fm->pnDadosNotaExit());
    QCOMPARE(Database::scalar("Select CodCf1 From FatDev Where SeqDev = 2").toString(), QString("1.202"));
    // The panel stays with what was typed; the list shows what the other desk wrote.
    QVERIFY(fm->pnDadosNota->isVisible());
    QCOMPARE(fm->EdCodCfo->text(), QString("2.202"));
    // The list now holds the other desk's 1.202 in place of the 6.411 read at first. The second
    // confirmation starts from that value, which is why it goes through.
    QCOMPARE(fm->FatDev->value("CODCF1").toString(), QString("1.202"));
    // Confirming again, knowing it, writes.
    Respostas::ok();
    fm->pnDadosNotaExit();
    QVERIFY(!fm->pnDadosNota->isVisible());
    QCOMPARE(Database::scalar("Select CodCf1 From FatDev Where SeqDev = 2").toString(), QString("2.202"));
    fm->close();
}

// Leaving a code box fills in the name beside it. An unknown code is treated differently by box:
// seller 99 only leaves the name blank, while company 9 is refused with a message and an
// exception.
void TestEne::codeNames()
{
    auto *fm = new TfmManEne;
    fm->show();
    fm->EdPsqCodCli->setText("1");
    fm->EdPsqCodCliExit();
    QCOMPARE(fm->EdPsqNomCli->text(), QString("CLIENTE PAULISTA LTDA"));
    fm->EdPsqCodVen->setText("99");
    fm->EdPsqCodVenExit();
    QCOMPARE(fm->EdPsqNomVen->text(), QString());
    fm->EdPsqCodEmp->setText("1");
    fm->EdPsqCodEmpExit();
    QCOMPARE(fm->EdPsqApeEmp->text(), QString("EMPRESA"));
    fm->EdPsqCodEmp->setText("9");
    Respostas::ok();
    // SilentAbort ends the action after the person has already read the message, and the name of
    // the company found before is cleared as well.
    QVERIFY_THROWS_EXCEPTION(SilentAbort, fm->EdPsqCodEmpExit());
    QCOMPARE(Respostas::ultima().texto(), QString("Empresa Informada não Encontrada."));
    QCOMPARE(fm->EdPsqApeEmp->text(), QString());
    // Emptied, so that leaving the box as the window closes refuses nothing more.
    fm->EdPsqCodEmp->clear();
    fm->close();
}

// Each row opens a search by key or by button, chooses a code or leaves, and gives the code and
// name expected in the boxes. Leaving without a choice must keep both empty.
void TestEne::codeLookups_data()
{
    QTest::addColumn<QString>("editor");   // the code editor, or the button beside it
    QTest::addColumn<int>("key");          // 0: the button is clicked
    QTest::addColumn<QString>("dialog");   // "entity", "C" / "V" (contains search), "" (none)
    QTest::addColumn<int>("choose");       // the code chosen; 0: the dialog is left with nothing
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::newRow("company F1") << "EdPsqCodEmp" << int(Qt::Key_F1) << "entity" << 1 << "1" << "EMPRESA";
    QTest::newRow("company F1, left") << "EdPsqCodEmp" << int(Qt::Key_F1) << "entity" << 0 << "" << "";
    QTest::newRow("company button") << "BbPsqEmp" << 0 << "entity" << 1 << "1" << "EMPRESA";
    // The company box has no search behind F2, unlike the client and the seller, so no dialog may
    // open.
    QTest::newRow("company F2: nothing") << "EdPsqCodEmp" << int(Qt::Key_F2) << "" << 0 << "" << "";
    QTest::newRow("client F1") << "EdPsqCodCli" << int(Qt::Key_F1) << "entity" << 1 << "1" << "CLIENTE PAULISTA LTDA";
    QTest::newRow("client button") << "BbPsqCli" << 0 << "entity" << 1 << "1" << "CLIENTE PAULISTA LTDA";
    QTest::newRow("client F2") << "EdPsqCodCli" << int(Qt::Key_F2) << "C" << 1 << "1" << "CLIENTE PAULISTA LTDA";
    QTest::newRow("client F2, left") << "EdPsqCodCli" << int(Qt::Key_F2) << "C" << 0 << "" << "";
    // The seller is shown by APEVEN, "VENDEDOR", and not by the full name "Vendedor de Teste"; the
    // client rows expect the full name.
    QTest::newRow("seller F1: short name") << "EdPsqCodVen" << int(Qt::Key_F1) << "entity" << 7 << "7" << "VENDEDOR";
    QTest::newRow("seller button") << "BbPsqVen" << 0 << "entity" << 7 << "7" << "VENDEDOR";
    QTest::newRow("seller F2") << "EdPsqCodVen" << int(Qt::Key_F2) << "V" << 7 << "7" << "VENDEDOR";
}

void TestEne::codeLookups()
{
    QFETCH(QString, editor);
    QFETCH(int, key);
    QFETCH(QString, dialog);
    QFETCH(int, choose);
    QFETCH(QString, code);
    QFETCH(QString, name);
    DefinePausaPesquisaMs(0);
    auto *fm = new TfmManEne;
    fm->show();
    // Key presses and focus depend on the form being the active window, which showing it does not
    // guarantee in a test run.
    QApplication::setActiveWindow(fm);
    // The code box and its button share an ending, as in EdPsqCodEmp and BbPsqEmp, so the ending
    // alone selects the boxes and the column. Anything that is neither Emp nor Cli is taken as the
    // seller.
    QLineEdit *cod = editor.endsWith("Emp") ? fm->EdPsqCodEmp : editor.endsWith("Cli") ? fm->EdPsqCodCli : fm->EdPsqCodVen;
    QLineEdit *nome = editor.endsWith("Emp") ? fm->EdPsqApeEmp : editor.endsWith("Cli") ? fm->EdPsqNomCli : fm->EdPsqNomVen;
    const QString coluna = editor.endsWith("Emp") ? "CodEmp" : editor.endsWith("Cli") ? "CodCli" : "CodVen";
    conferePesquisaDoFiltro(fm, cod, nome, coluna, editor, key, dialog, choose, code, name);
    fm->close();
}

// The test class is declared in this .cpp, so its generated moc code has to be included here,
// after the class.
QUARVEL_TEST_MAIN(TestEne)
#include "tst_ene.moc"
