/*
 * Tests the printing of duplicatas at two levels. The lower tests feed hand-made layout lines and
 * one record to LayoutDuplicata and PreencheDuplicata and check rows, columns, texts and errors.
 * The others open a TfmManLn5, press bSelecionar to fill FatDup with rows under that form's
 * ChaveDup, and press F4 to print the marked ones. init() gives every test a fresh database built
 * from DUP_FIXTURE. Dialogs are answered from a queue, so the answers must go into Respostas
 * before the key that opens the dialogs.
 */
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QPushButton>
#include <QRadioButton>
#include <QPointer>
#include <QTest>

#include "../platform/ipp_fixture.h"
#include "Respostas.h"
#include "TestDatabase.h"
#include "controls/FocusColor.h"
#include "frame/TfmManPsqPadrao.h"
#include "invoice/TfmManLn5.h"
#include "notebase/print/LayoutDuplicata.h"
#include "lookup/TfmAuxPesquisa.h"
#include "lookup/TfmPesquisaEntidade.h"
#include "pesquisa_filtro_teste.h"
#include "platform/db/Database.h"
#include "platform/db/FiltroLista.h"
#include "platform/db/Query.h"
#include "platform/files/Paths.h"
#include "platform/textprint/TextPrintOutput.h"
#include "platform/textprint/TextPrintSetup.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/ModalRunner.h"
#include "services/Globais.h"

namespace {
// Takes C notation with a decimal point, such as 3703.68. The optional is dereferenced without a
// check, so pass literals that are sure to parse.
Decimal dupDec(const char *t) { return *Decimal::fromC(QString::fromLatin1(t)); }

// QUARVEL_SOURCE_DIR must be set in the environment. When it is unset the path turns into
// /tests/invoice/data at the root of the disk.
QString dupDataDir() { return qEnvironmentVariable("QUARVEL_SOURCE_DIR") + QStringLiteral("/tests/invoice/data"); }

// An unreadable file gives an empty list, which then shows up as a mismatch against the printed
// rows.
QStringList dupFileRows(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Latin-1 turns each byte into one character, so a column in the row is a byte in the file and
    // no byte fails to decode.
    QString t = QString::fromLatin1(f.readAll());
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList rows = t.split(QLatin1Char('\n'));
    // Drops empty rows at the end only, so the number of final line breaks does not matter:
    // "A\n\n" splits into "A", "" and "" and leaves "A". Empty rows between text stay, because
    // they hold the vertical position.
    while (!rows.isEmpty() && rows.constLast().isEmpty())
        rows.removeLast();
    return rows;
}

// Treats the job exactly as dupFileRows treats the file. Change both together, or a comparison of
// the two will report differences that are not in the print.
QStringList dupJobRows(const TextPrintJob &job)
{
    QString t = QString::fromLatin1(TextPrint::pageText(job));
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList rows = t.split(QLatin1Char('\n'));
    while (!rows.isEmpty() && rows.constLast().isEmpty())
        rows.removeLast();
    return rows;
}

// The instalment (VLPCRP 1234.56) and its balance (VLSCRP 34.56) differ on purpose in size, so a
// test can tell which one was printed. NUMRES is zero while NRONFS is filled; slotFilling
// overrides both.
RegistroNota dupLinha()
{
    return RegistroNota{{"DTECRE", QDate(2026, 3, 5)},
                        {"TOTCRE", QVariant::fromValue(dupDec("3703.68"))},
                        {"NRONFS", 1234},
                        {"NUMRES", 0},
                        {"VLPCRP", QVariant::fromValue(dupDec("1234.56"))},
                        {"VLSCRP", QVariant::fromValue(dupDec("34.56"))},
                        {"NROCRP", 2},
                        {"DTVCRP", QDate(2026, 4, 4)},
                        {"NOMCLI", "CLIENTE PAULISTA LTDA"},
                        {"CODCLI", 1},
                        {"TECCLI", "RUA"},
                        {"ENCCLI", "DAS FLORES"},
                        {"NRCCLI", "100"},
                        {"RFCCLI", "FUNDOS"},
                        {"BACCLI", "CENTRO"},
                        {"CICCLI", "SAO PAULO"},
                        {"UFCCLI", "SP"},
                        {"CECCLI", "01001000"},
                        {"CGCCLI", "12.345.678/0001-95"},
                        {"INSCLI", "110042490114"}};
}

// Five instalments in two receivables. Receivable 1 has three open ones and a fourth with FLGDEL
// '*'; receivable 2 has one with FLPCRP '*' and no balance. The counts 3, 4 and 1 in the tests
// come from these rows, so a new row here changes them. Columns such as TotCre, NroCrp and PraCrp
// are not inserted, since receivablesFilledByDatabase checks that the database fills them.
const char *const DUP_FIXTURE = R"sql(
INSERT INTO GerEmp (CODEMP, APEEMP, NOMEMP, SIGUFE) VALUES (1, 'EMPRESA', 'Empresa de Teste', 'SP');
INSERT INTO FinVen (CODVEN, APEVEN, NOMVEN) VALUES (7, 'VENDEDOR', 'Vendedor de Teste');
INSERT INTO FinBan (CODBAN, NOMBAN) VALUES (341, 'BANCO DE TESTE');
INSERT INTO FinCli (CODCLI, NOMCLI, APECLI, CGCCLI, TECCLI, ENCCLI, NRCCLI, RFCCLI, BACCLI, CICCLI, UFCCLI, CECCLI, INSCLI) VALUES (1, 'CLIENTE PAULISTA LTDA', 'PAULISTA', '12345678000195', 'RUA', 'DAS FLORES', '100', 'FUNDOS', 'CENTRO', 'SAO PAULO', 'SP', '01001000', '110042490114');
INSERT INTO FinCli (CODCLI, NOMCLI, APECLI, CGCCLI) VALUES (2, 'JOSE DA SILVA', 'JOSE', '12345678909');
INSERT INTO FinCre (ID_FINCRE, CODEMP, CODCLI, CODVEN, NRONFS, DTEEMI, VALCRE, NUMRES) VALUES (1, 1, 1, 7, 1234, '2026-03-05', 3703.68, 500);
INSERT INTO FinCrp (ID_FINCRE, SEQCRP, NUMCRP, DTVCRP, VLPCRP, SLDCRP) VALUES (1, 1, '001234/001', '2026-04-04', 1234.56, 1234.56);
INSERT INTO FinCrp (ID_FINCRE, SEQCRP, NUMCRP, DTVCRP, VLPCRP, SLDCRP) VALUES (1, 2, '001234/002', '2026-05-04', 1234.56, 1234.56);
INSERT INTO FinCrp (ID_FINCRE, SEQCRP, NUMCRP, DTVCRP, VLPCRP, SLDCRP) VALUES (1, 3, '001234/003', '2026-06-03', 1234.56, 1234.56);
INSERT INTO FinCrp (ID_FINCRE, SEQCRP, NUMCRP, DTVCRP, VLPCRP, SLDCRP, FLGDEL) VALUES (1, 4, '001234/004', '2026-07-03', 10, 10, '*');
INSERT INTO FinCre (ID_FINCRE, CODEMP, CODCLI, CODVEN, NRONFS, DTEEMI, VALCRE, NUMRES) VALUES (2, 1, 2, 7, 1300, '2026-03-10', 50, 501);
INSERT INTO FinCrp (ID_FINCRE, SEQCRP, NUMCRP, DTVCRP, VLPCRP, SLDCRP, FLPCRP) VALUES (2, 1, '001300/001', '2026-04-09', 50, 0, '*');
)sql";
} // namespace

// Qt Test runs init() and cleanup() around every test, and around every row of a table supplied by
// the matching _data slot. A new test must be declared under private slots to be run.
class TestDuplicata : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void lineKinds_data();
    void lineKinds();
    void walk_data();
    void walk();
    void badLineLeavesNothing_data();
    void badLineLeavesNothing();
    void slotFilling_data();
    void slotFilling();
    void receivablesFilledByDatabase();
    void selectMarkAndPrintThree();
    void filterValuesAreBound();
    void unreadableValueTakesTheFocus_data();
    void unreadableValueTakesTheFocus();
    void secondOpeningKeepsFirstRows();
    void endedOpeningsCleaned();
    void missingLayoutRefused();
    void setupCancelledPrintsNothing_data();
    void setupCancelledPrintsNothing();
    void markShownAsCheckBox();
    void printToQueueChosenInSetup();
    void codeLookups_data();
    void codeLookups();

private:
    std::unique_ptr<TestDatabase> m_db;
    // Lives as long as the test object, so files written by one test are still there for the next.
    // Tests that check for a missing file need a name of their own or must remove it first.
    QTemporaryDir m_dir;
};

void TestDuplicata::initTestCase()
{
    // Runs once before the first init(), so the settings are already directed to the temporary
    // directory when the first database is built.
    Paths::setSettingsDir(m_dir.path());
}

void TestDuplicata::init()
{
    m_db = std::make_unique<TestDatabase>(false, QString::fromUtf8(DUP_FIXTURE));
    // The forms work as user 5. endedOpeningsCleaned relies on this when it adds rows of user 5
    // and of user 9.
    ContextoAtual().codUsu = 5;
    ContextoAtual().flgDel = QStringLiteral("Nao");
    ContextoAtual().seqImp = 0;
    Paths::setSettingsDir(m_dir.path());
    // Has to be set again for every test, because missingLayoutRefused points the data directory
    // at an empty one.
    Paths::setDataDir(dupDataDir());
}

void TestDuplicata::cleanup()
{
    // Answers left over by a test that failed half way would otherwise reply to the dialogs of the
    // next one.
    Respostas::limpa();
    m_db.reset();
}

void TestDuplicata::lineKinds_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("kind");
    using T = LayoutDuplicata::Tipo;
    QTest::newRow("salto") << "salto=003,001 Sim" << int(T::Salto);
    QTest::newRow("campo") << "#00007=002,010 Sim sacado" << int(T::Campo);
    // Neither slot 40 nor a word in place of the slot number gets a kind of its own here; the
    // numbers are not examined until percorre.
    QTest::newRow("#00040 e campo comum") << "#00040=001,010 Sim" << int(T::Campo);
    QTest::newRow("NotaCab e campo comum") << "NotaCab=001,010 Sim" << int(T::Campo);
    QTest::newRow("desligada") << "#00007=002,010 Nao" << int(T::Ignorada);
    // The switch is case sensitive: "Sim" turns a line on, "sim" counts as off.
    QTest::newRow("minusculas") << "#00007=002,010 sim" << int(T::Ignorada);
    QTest::newRow("em branco") << "   " << int(T::Ignorada);
    // The word "salto" wins wherever it stands in an enabled line, so a remark containing it turns
    // a field line into a skip.
    QTest::newRow("comentario com salto") << "#00007=002,010 Sim salto" << int(T::Salto);
}

// The kind travels as int so that the data table needs no metatype for Tipo.
void TestDuplicata::lineKinds()
{
    QFETCH(QString, line);
    QFETCH(int, kind);
    QCOMPARE(int(LayoutDuplicata::tipo(line)), kind);
}

void TestDuplicata::walk_data()
{
    QTest::addColumn<QStringList>("layout");
    QTest::addColumn<QStringList>("placed"); // "row,col,slot"
    // The first number is added to the current row, the second is an absolute column. Rows 2, 1
    // and 0 therefore give 2, then 2 + 1 = 3, then 3 + 0 = 3, which puts two fields on the same
    // row.
    QTest::newRow("campos somam linhas")
        << QStringList{"#00005=002,010 Sim", "#00006=001,020 Sim", "#00007=000,030 Sim"}
        << QStringList{"2,10,5", "3,20,6", "3,30,7"};
    // A skip moves the row like a field does but yields no position: 4 + 1 = 5.
    QTest::newRow("salto avanca sem imprimir") << QStringList{"salto=004,001 Sim", "#00005=001,010 Sim"}
                                               << QStringList{"5,10,5"};
    // A line switched off does not move the row either, so the field stays on row 1 rather than 5.
    QTest::newRow("linha desligada nao conta") << QStringList{"salto=004,001 Nao", "#00005=001,010 Sim"}
                                               << QStringList{"1,10,5"};
    // Slot 40 has no font and yields nothing, yet its 2 rows count: 2 + 1 = 3.
    QTest::newRow("slot sem fonte conta linhas") << QStringList{"#00040=002,010 Sim", "#00005=001,010 Sim"}
                                                 << QStringList{"3,10,5"};
    // Slots 128 and 0 lie outside the range and yield nothing, but each still adds its row, so
    // slot 5 lands on 1 + 1 + 1 = 3.
    QTest::newRow("slot fora de 1..127") << QStringList{"#00128=001,010 Sim", "#00000=001,010 Sim", "#00005=001,010 Sim"}
                                         << QStringList{"3,10,5"};
    QTest::newRow("linha e coluna zero ainda imprimem") << QStringList{"#00005=001,010 Sim", "#00006=000,000 Sim"}
                                                        << QStringList{"1,10,5"};
    // Row 999 is the last one that is placed. The next line would fall on row 1000 and is left out
    // without an error.
    QTest::newRow("linha acima de 999") << QStringList{"#00005=999,999 Sim", "#00006=001,010 Sim"}
                                        << QStringList{"999,999,5"};
}

void TestDuplicata::walk()
{
    QFETCH(QStringList, layout);
    QFETCH(QStringList, placed);
    CamposDuplicata c;
    // The slots expected in the results all have text in this record, so a position missing from
    // the result comes from the layout and not from an empty field.
    PreencheDuplicata(c, dupLinha(), false);
    QStringList got;
    for (const PosicaoDuplicata &p : LayoutDuplicata(layout).percorre(c)) {
        got << QStringLiteral("%1,%2,%3").arg(p.linha).arg(p.coluna).arg(p.slot);
        QCOMPARE(p.texto, c.texto(p.slot));
    }
    QCOMPARE(got, placed);
}

void TestDuplicata::badLineLeavesNothing_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("lineNumber");
    // The numbers are plain decimal digits: 0x2 is an error and is not read as hexadecimal. In all
    // the rows the broken line is the second of the layout, and the message counts lines from 1.
    QTest::newRow("linhas nao numericas") << "#00005=0x2,010 Sim" << 2;
    QTest::newRow("coluna nao numerica") << "#00005=002,abc Sim" << 2;
    QTest::newRow("slot nao numerico") << "#0a005=002,010 Sim" << 2;
    QTest::newRow("sem igual") << "#00005 002,010 Sim" << 2;
    QTest::newRow("salto sem virgula") << "salto=002 Sim" << 2;
}

void TestDuplicata::badLineLeavesNothing()
{
    QFETCH(QString, line);
    QFETCH(int, lineNumber);
    CamposDuplicata c;
    PreencheDuplicata(c, dupLinha(), false);
    // A good line comes before the broken one, so the checks below would notice if it had already
    // been printed when the error appeared.
    const LayoutDuplicata layout(QStringList{"#00007=001,010 Sim", line, "#00008=001,010 Sim"});
    try {
        layout.percorre(c);
        // Reached when percorre returns normally; without it a layout accepted by mistake would
        // pass the test.
        QFAIL("no error");
    } catch (const ErroLayoutNota &e) {
        QVERIFY2(e.mensagem().contains(QStringLiteral("linha %1").arg(lineNumber)), qPrintable(e.mensagem()));
    }
    TextPrintJob job;
    // The error must come out before anything is added to the job: no page is kept and the job is
    // not left open, even with two duplicatas to print.
    QVERIFY_THROWS_EXCEPTION(ErroLayoutNota, ImprimeDuplicatas(job, layout, {c, c}));
    QVERIFY(job.pages().isEmpty());
    QVERIFY(!job.isOpen());
}

void TestDuplicata::slotFilling_data()
{
    QTest::addColumn<bool>("naoRecebidos");
    QTest::addColumn<QString>("cgc");
    QTest::addColumn<int>("nota");
    QTest::addColumn<int>("pedido");
    QTest::addColumn<QString>("slot3");
    QTest::addColumn<QString>("slot4");
    QTest::addColumn<QString>("slot13");
    // Numbers are right-aligned, the note in 8 characters and the amount in 10. With naoRecebidos
    // false the amount is the instalment, 1.234,56.
    QTest::newRow("parcela, CNPJ, nota") << false << "12.345.678/0001-95" << 1234 << 0 << "    1234" << "  1.234,56"
                                         << "12.345.678/0001-95";
    // With naoRecebidos true slot 4 takes the balance, 34,56. The note is zero here, so slot 3
    // falls back to the order number.
    QTest::newRow("saldo, CPF, pedido") << true << "123.456.789-09" << 0 << 98765 << "   98765" << "     34,56"
                                        << "123.456.789-09";
    // With both numbers zero slot 3 is empty, not a padded 0. The tax number arrives as 11 bare
    // digits and leaves with CPF punctuation.
    QTest::newRow("sem nota nem pedido") << false << "12345678909" << 0 << 0 << "" << "  1.234,56" << "123.456.789-09";
}

void TestDuplicata::slotFilling()
{
    QFETCH(bool, naoRecebidos);
    QFETCH(QString, cgc);
    QFETCH(int, nota);
    QFETCH(int, pedido);
    RegistroNota r = dupLinha();
    r.set("CGCCLI", cgc);
    r.set("NRONFS", nota);
    r.set("NUMRES", pedido);
    CamposDuplicata c;
    PreencheDuplicata(c, r, naoRecebidos);
    QCOMPARE(c.texto(1), QString("05 de Marco de 2026"));
    QCOMPARE(c.texto(2), QString("  3.703,68"));
    QTEST(c.texto(3), "slot3");
    QTEST(c.texto(4), "slot4");
    QCOMPARE(c.texto(5), QString("002"));
    QCOMPARE(c.texto(6), QString("04/04/2026"));
    QCOMPARE(c.texto(7), QString("CLIENTE PAULISTA LTDA"));
    QCOMPARE(c.texto(8), QString("0000000001"));
    // Street type, street, number, complement and district are joined into one text, with a comma
    // before the number and no space after it.
    QCOMPARE(c.texto(9), QString("RUA DAS FLORES,100 FUNDOS CENTRO"));
    QCOMPARE(c.texto(12), QString("01001-000"));
    QTEST(c.texto(13), "slot13");
    // One blank, not an empty text.
    QCOMPARE(c.texto(15), QString(" "));
    // Slots 1 to 15 share one font and the two halves of the amount in words use another. Slot 18
    // without a font marks the end of the slots filled here.
    for (int s = 1; s <= 15; ++s)
        QCOMPARE(c.fonte(s), QString("Comp12"));
    QCOMPARE(c.fonte(16), QString("Comp20"));
    QCOMPARE(c.fonte(17), QString("Comp20"));
    QVERIFY(c.fonte(18).isEmpty());
    // The amount in words, padded with "*" to 150 and split 75 / 75.
    const QString extenso = c.texto(16) + c.texto(17);
    QCOMPARE(extenso.size(), 150);
    QCOMPARE(c.texto(16).size(), 75);
    QVERIFY(extenso.endsWith(QLatin1Char('*')));
    // The words follow the same choice as slot 4: 34,56 for the balance, 1.234,56 for the
    // instalment. The word MIL cannot come from the smaller amount.
    const QString palavras = naoRecebidos ? QStringLiteral("TRINTA E QUATRO") : QStringLiteral("MIL");
    QVERIFY2(extenso.contains(palavras), qPrintable(extenso));
}

void TestDuplicata::receivablesFilledByDatabase()
{
    Query q;
    q.setSql("Select CodEmp, DteCre, NumCre, NroCrp, PraCrp, VlsCrp, CodCli From FinCrp Where ID_FINCRE = 1 and SeqCrp = 2");
    q.open();
    QCOMPARE(q.value("CODEMP").toInt(), 1);
    QCOMPARE(q.value("DTECRE").toDate(), QDate(2026, 3, 5));
    QCOMPARE(q.value("NUMCRE").toInt(), 1);
    QCOMPARE(q.value("NROCRP").toInt(), 2);
    // Days from the issue on 5 March to the due date on 4 May: 26 + 30 + 4 = 60.
    QCOMPARE(q.value("PRACRP").toInt(), 60);
    QCOMPARE(q.value("CODCLI").toInt(), 1);
    // Cast to text so that the exact decimal digits are compared, without a detour through
    // floating point.
    QCOMPARE(Database::scalar("Select Cast(TotCre as VarChar(20)) From FinCre Where ID_FINCRE = 1").toString(), QString("3703.68"));
}

void TestDuplicata::selectMarkAndPrintThree()
{
    auto *fm = new TfmManLn5;
    fm->show();
    fm->saida.kind = TextOutputSettings::File;
    fm->saida.file = m_dir.filePath("dup.prn");
    // There is nothing to print before the first selection.
    QVERIFY(!fm->bImprimir->isEnabled());
    QTest::mouseClick(fm->bSelecionar, Qt::LeftButton);
    // Not received and neither cancelled nor returned: instalments 1 to 3 of note 1234.
    QCOMPARE(fm->FatDup->recordCount(), 3);
    QVERIFY(fm->bImprimir->isEnabled());

    // Space unmarks the second row and marks it again; the mark reaches the database.
    fm->grDup->setFocus();
    // Records count from 0, so this is the second row.
    fm->FatDup->setRecNo(1);
    QTest::keyClick(fm->grDup, Qt::Key_Space);
    QCOMPARE(Database::scalar("Select Count(*) From FatDup Where ArqDup = :K and FlgImp = '*'", {{"K", fm->ChaveDup}}).toInt(), 2);
    QTest::keyClick(fm->grDup, Qt::Key_Space);
    QCOMPARE(Database::scalar("Select Count(*) From FatDup Where ArqDup = :K and FlgImp = '*'", {{"K", fm->ChaveDup}}).toInt(), 3);

    // Printing first asks for confirmation and then opens the set-up, so the answers are queued in
    // that order.
    Respostas::sim();
    Respostas::ok(); // the printer set-up
    QTest::keyClick(fm->grDup, Qt::Key_F4);
    // Both answers were used, which shows that both dialogs really appeared.
    QCOMPARE(ModalRunner::pending(), 0);
    QCOMPARE(Respostas::ultima().classe, QString("TextPrintSetup"));
    QVERIFY(QFile::exists(fm->saida.file));
    QCOMPARE(fm->ultimaImpressao.pages().size(), 3);
    const QStringList rows = dupJobRows(fm->ultimaImpressao);
    const QString expected = dupDataDir() + "/dup3.txt";
    // With this variable set the current print becomes the new expected file, and the comparison
    // below passes whatever was printed. Look through the new file before keeping it. The block
    // closes the file, so its contents are on disk when dupFileRows reads it.
    if (qEnvironmentVariableIsSet("QUARVEL_WRITE_EXPECTED")) {
        QFile f(expected);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(TextPrint::pageText(fm->ultimaImpressao));
    }
    QCOMPARE(rows, dupFileRows(expected));

    // An unmarked row is skipped: two pages.
    fm->FatDup->setRecNo(0);
    QTest::keyClick(fm->grDup, Qt::Key_Space);
    Respostas::sim();
    Respostas::ok();
    QTest::keyClick(fm->grDup, Qt::Key_F4);
    QCOMPARE(fm->ultimaImpressao.pages().size(), 2);
    // F4 with Alt or Ctrl prints nothing (a print would ask for the printer, unanswered here);
    // Ctrl+F4 closes the window.
    const int dialogos = ModalRunner::history().size();
    QTest::keyClick(fm->grDup, Qt::Key_F4, Qt::AltModifier);
    QCOMPARE(ModalRunner::history().size(), dialogos);
    // Closing may destroy the form, so it is followed through a guarded pointer that turns null
    // instead of dangling.
    QPointer<TfmManLn5> form = fm;
    QTest::keyClick(fm->grDup, Qt::Key_F4, Qt::ControlModifier);
    QCOMPARE(ModalRunner::history().size(), dialogos);
    // Keeps the event loop running, since the close or the destruction may come a little later
    // than the key.
    QTRY_VERIFY(!form || !form->isVisible());
    if (form)
        form->close();
}

void TestDuplicata::filterValuesAreBound()
{
    auto *fm = new TfmManLn5;
    fm->show();
    // filtro() reads the form's controls, so every later call to it starts again from "all types,
    // all states".
    fm->rbTipoTodos->setChecked(true);
    fm->rbStatusTodos->setChecked(true);
    FiltroDuplicatas f = fm->filtro();
    f.valores["TOTCRE1"] = "3.703,68";
    f.valores["TOTCRE2"] = "3.703,68";
    // A range with equal ends matches that total exactly. It finds the four instalments of
    // receivable 1, including the one flagged as deleted.
    QCOMPARE(DuplicatasTrabalho::seleciona(fm->ChaveDup, fm->contexto(), f), 4);
    // The lower end now exceeds the upper one (3.703,69 to 3.703,68), so nothing can match.
    f.valores["TOTCRE1"] = "3.703,69";
    QCOMPARE(DuplicatasTrabalho::seleciona(fm->ChaveDup, fm->contexto(), f), 0);
    f = fm->filtro();
    f.status = FiltroDuplicatas::Canceladas;
    QCOMPARE(DuplicatasTrabalho::seleciona(fm->ChaveDup, fm->contexto(), f), 1);
    f.status = FiltroDuplicatas::StatusTodos;
    f.tipo = FiltroDuplicatas::Recebidas;
    QCOMPARE(DuplicatasTrabalho::seleciona(fm->ChaveDup, fm->contexto(), f), 1);
    f = fm->filtro();
    f.valores["DTECRE1"] = "06/03/2026";
    // An empty date mask means no upper limit. Counting from 6 March leaves receivable 2, issued
    // on the 10th, with its single instalment.
    f.valores["DTECRE2"] = "  /  /    ";
    QCOMPARE(DuplicatasTrabalho::seleciona(fm->ChaveDup, fm->contexto(), f), 1);
    f = fm->filtro();
    // A code that is not a number must raise ValorInvalido, even when its quotes would form a
    // condition in the SQL text.
    f.valores["CODCLI"] = "1' or '1'='1";
    QVERIFY_THROWS_EXCEPTION(FiltroLista::ValorInvalido, DuplicatasTrabalho::seleciona(fm->ChaveDup, fm->contexto(), f));
    fm->close();
}

void TestDuplicata::unreadableValueTakesTheFocus_data()
{
    QTest::addColumn<QString>("caixa");
    QTest::addColumn<QString>("texto");
    QTest::newRow("value from") << "EdPsqTotFat1" << "abc";
    // Digits alone are not enough: two decimal commas do not make an amount.
    QTest::newRow("value to") << "EdPsqTotFat2" << "1,2,3";
    QTest::newRow("date that does not exist") << "EdPsqDteFat1" << "31/02/2026";
}

void TestDuplicata::unreadableValueTakesTheFocus()
{
    // A value that does not read is refused with its message and its box takes the focus, so
    // that the clerk corrects it there (the keys typed next are not lost on another control).
    QFETCH(QString, caixa);
    QFETCH(QString, texto);
    auto *fm = new TfmManLn5;
    fm->show();
    // The check itself is shared with other filter forms; this test supplies the form, its select
    // button, the name of the box and the text.
    confereValorIlegivelDoFiltro(fm, fm->bSelecionar, caixa, texto);
    fm->close();
}

void TestDuplicata::secondOpeningKeepsFirstRows()
{
    auto *a = new TfmManLn5;
    a->show();
    QTest::mouseClick(a->bSelecionar, Qt::LeftButton);
    QCOMPARE(a->FatDup->recordCount(), 3);
    auto *b = new TfmManLn5; // the same user on another desk
    b->show();
    QVERIFY(a->ChaveDup != b->ChaveDup);
    // Checked before the second form selects anything, so it shows that merely opening it leaves
    // the first form's rows alone.
    QCOMPARE(Database::scalar("Select Count(*) From FatDup Where ArqDup = :K", {{"K", a->ChaveDup}}).toInt(), 3);
    QTest::mouseClick(b->bSelecionar, Qt::LeftButton);
    QCOMPARE(b->FatDup->recordCount(), 3);
    b->close();
    QCOMPARE(Database::scalar("Select Count(*) From FatDup Where ArqDup = :K", {{"K", a->ChaveDup}}).toInt(), 3);
    // The total equals the first form's three rows, so the second form removed its own when it
    // closed.
    QCOMPARE(Database::scalar("Select Count(*) From FatDup").toInt(), 3);
    // Copied first, because the form may no longer exist once it has been closed.
    const QString chave = a->ChaveDup;
    a->close();
    QCOMPARE(Database::scalar("Select Count(*) From FatDup Where ArqDup = :K", {{"K", chave}}).toInt(), 0);
}

void TestDuplicata::endedOpeningsCleaned()
{
    // Rows of an opening whose attachment is gone, and rows nobody registered.
    TestDatabase::run("INSERT INTO FatDupAbe (ArqDup, CodUsu, Conexao, UsuBco) VALUES ('MORTA', 5, -1, CURRENT_USER)");
    TestDatabase::run("INSERT INTO FatDup (ArqDup, CodEmp, DteCre, NumCre, NumCrp, CodUsu, FlgImp) VALUES ('MORTA', 1, '2026-03-05', 1, 1, 5, '*')");
    // This row belongs to user 9 while the form runs as user 5, so the cleaning must not be
    // limited to the current user.
    TestDatabase::run("INSERT INTO FatDup (ArqDup, CodEmp, DteCre, NumCre, NumCrp, CodUsu, FlgImp) VALUES ('SOLTA', 1, '2026-03-05', 1, 1, 9, '*')");
    auto *fm = new TfmManLn5;
    // The form has not been shown yet: creating it is enough to clean up.
    QCOMPARE(Database::scalar("Select Count(*) From FatDup").toInt(), 0);
    // The one registration left is that of the new form; the one for MORTA is gone.
    QCOMPARE(Database::scalar("Select Count(*) From FatDupAbe").toInt(), 1);
    fm->close();
    // Destroyed here and not at some later turn of the event loop, so that the count below sees
    // the table after the form has ended.
    delete fm;
    QCOMPARE(Database::scalar("Select Count(*) From FatDupAbe").toInt(), 0);
}

void TestDuplicata::missingLayoutRefused()
{
    QTemporaryDir vazio;
    // Replaces the directory set by init() with an empty one, so no layout can be found there.
    Paths::setDataDir(vazio.path());
    auto *fm = new TfmManLn5;
    fm->show();
    fm->saida.kind = TextOutputSettings::File;
    fm->saida.file = m_dir.filePath("nada.prn");
    QTest::mouseClick(fm->bSelecionar, Qt::LeftButton);
    Respostas::sim();
    Respostas::ok();
    QTest::keyClick(fm->grDup, Qt::Key_F4);
    // The last dialog seen is the error message and not the set-up, and no output file is created.
    QCOMPARE(Respostas::ultima().texto(), LayoutDuplicata::mensagemNaoEncontrado());
    QVERIFY(!QFile::exists(fm->saida.file));
    fm->close();
}

void TestDuplicata::setupCancelledPrintsNothing_data()
{
    QTest::addColumn<int>("answer"); // how the set-up is left
    QTest::newRow("Cancelar") << 0;
    QTest::newRow("Esc") << 1;
    QTest::newRow("close box") << 2;
}

void TestDuplicata::setupCancelledPrintsNothing()
{
    QFETCH(int, answer);
    auto *fm = new TfmManLn5;
    fm->show();
    fm->saida.kind = TextOutputSettings::File;
    fm->saida.file = m_dir.filePath("cancelada.prn");
    // The data rows share m_dir, so a file left by an earlier row would make the check for a
    // missing file fail.
    QFile::remove(fm->saida.file);
    QTest::mouseClick(fm->bSelecionar, Qt::LeftButton);
    QCOMPARE(fm->FatDup->recordCount(), 3);
    Respostas::sim();
    // Runs while the set-up is open and leaves it in one of three ways. A QVERIFY that fails in
    // here returns from the lambda only; the test goes on, but the failure is recorded.
    Respostas::responde([answer](QDialog *d) {
        auto *setup = qobject_cast<TextPrintSetup *>(d);
        QVERIFY(setup);
        if (answer == 0)
            QTest::mouseClick(setup->bCancelar, Qt::LeftButton);
        else if (answer == 1)
            QTest::keyClick(setup, Qt::Key_Escape);
        else
            setup->close();
    });
    QTest::keyClick(fm->grDup, Qt::Key_F4);
    QCOMPARE(ModalRunner::pending(), 0);
    QVERIFY(!QFile::exists(fm->saida.file));
    // A cancelled set-up must leave no pages in memory either, not just no file.
    QVERIFY(fm->ultimaImpressao.pages().isEmpty());
    // Printing leaves the marks as they were.
    QCOMPARE(Database::scalar("Select Count(*) From FatDup Where ArqDup = :K and FlgImp = '*'", {{"K", fm->ChaveDup}}).toInt(), 3);
    fm->close();
}

void TestDuplicata::printToQueueChosenInSetup()
{
    FakeIppServer server;
    auto *fm = new TfmManLn5;
    fm->show();
    fm->saida.kind = TextOutputSettings::Printer;
    fm->saida.server = server.address();
    fm->saida.printer = "matricial";
    QTest::mouseClick(fm->bSelecionar, Qt::LeftButton);
    QCOMPARE(fm->FatDup->recordCount(), 3);
    Respostas::sim();
    QStringList filas;
    // filas is captured by reference, which holds because the lambda runs during the F4 below,
    // before this method returns.
    Respostas::responde([&filas](QDialog *d) {
        auto *setup = qobject_cast<TextPrintSetup *>(d);
        QVERIFY(setup);
        QCOMPARE(setup->cbImpressora->currentText(), QString("matricial"));
        // The names are gathered here and compared after the dialog has closed.
        for (int i = 0; i < setup->cbImpressora->count(); ++i)
            filas << setup->cbImpressora->itemText(i);
        // Picks a queue other than the one preset in the form, so the request shows which of the
        // two was used.
        setup->cbImpressora->setCurrentText("fila_b");
        QTest::mouseClick(setup->bOk, Qt::LeftButton);
    });
    QTest::keyClick(fm->grDup, Qt::Key_F4);
    QCOMPARE(ModalRunner::pending(), 0);
    QCOMPARE(filas, QStringList({"", "fila_a", "fila_b"}));
    QCOMPARE(fm->ultimaImpressao.pages().size(), 3);
    const QList<FakeIppServer::Request> r = server.requests();
    QCOMPARE(r.size(), 4); // the queues of the set-up (default and list), the job, its document
    // Create-Job in IPP: the job is created first, and its document follows in a request of its
    // own.
    QCOMPARE(r.at(2).operation, 0x0005);
    QCOMPARE(r.at(2).resource, QString("/printers/fila_b"));
    QCOMPARE(r.at(2).attrs.value("job-name"), QByteArray("Impressão de Duplicatas"));
    // The raw type makes CUPS pass the bytes on without filtering, so the ESC/P codes reach the
    // printer unchanged.
    QCOMPARE(r.at(3).attrs.value("document-format"), QByteArray("application/vnd.cups-raw"));
    QCOMPARE(r.at(3).document, TextPrint::encodeEscP(fm->ultimaImpressao));
    QCOMPARE(fm->saida.printer, QString("matricial")); // the choice holds for that print only
    fm->close();
}

void TestDuplicata::markShownAsCheckBox()
{
    auto *fm = new TfmManLn5;
    fm->show();
    QTest::mouseClick(fm->bSelecionar, Qt::LeftButton);
    // Looked up by name because the delegate below is tied to a column number; moving the column
    // without moving the delegate would show the bare mark.
    const int coluna = fm->grDup->queryModel()->columnOf("FLGIMP");
    QCOMPARE(coluna, 9);
    QCOMPARE(fm->grDup->queryModel()->headerData(coluna, Qt::Horizontal).toString(), QString("E"));
    QVERIFY(qobject_cast<MarcaImpressaoDelegate *>(fm->grDup->itemDelegateForColumn(coluna)));
    // Reads the state through the delegate, the same way the box is drawn, and not from the
    // database.
    auto marca = [&](int row) { return MarcaImpressaoDelegate::estado(fm->grDup->model()->index(row, coluna)); };
    for (int row = 0; row < 3; ++row)
        QCOMPARE(marca(row), Qt::Checked);
    const QModelIndex valor = fm->grDup->model()->index(0, fm->grDup->queryModel()->columnOf("VLPCRP"));
    QCOMPARE(valor.data().toString(), QString("1.234,56"));
    fm->grDup->setFocus();
    // The third and last row. Its neighbour is checked as well, so that a mark changed on the
    // wrong row would be noticed.
    fm->FatDup->setRecNo(2);
    QTest::keyClick(fm->grDup, Qt::Key_Space);
    QCOMPARE(marca(2), Qt::Unchecked);
    QCOMPARE(marca(1), Qt::Checked);
    QCOMPARE(fm->FatDup->recNo(), 2); // the grid stays on the row
    // The form's own focus widget is asked, which works even when the window is not the active
    // one.
    QCOMPARE(fm->focusWidget(), static_cast<QWidget *>(fm->grDup));
    QTest::keyClick(fm->grDup, Qt::Key_Space);
    QCOMPARE(marca(2), Qt::Checked);
    fm->close();
}

void TestDuplicata::codeLookups_data()
{
    QTest::addColumn<QString>("editor");  // the code editor, or the button beside it
    QTest::addColumn<int>("key");         // 0: the button is clicked
    QTest::addColumn<QString>("dialog");  // "entity", "C" / "V" (contains search), "" (none)
    QTest::addColumn<int>("choose");      // the code chosen; 0: the dialog is left with nothing
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    // The name expected for the company is its short name, EMPRESA, not "Empresa de Teste".
    QTest::newRow("company F1") << "EdPsqCodEmp" << int(Qt::Key_F1) << "entity" << 1 << "1" << "EMPRESA";
    QTest::newRow("company button") << "BbPsqEmp" << 0 << "entity" << 1 << "1" << "EMPRESA";
    QTest::newRow("client F1") << "EdPsqCodCli" << int(Qt::Key_F1) << "entity" << 2 << "2" << "JOSE DA SILVA";
    QTest::newRow("client F2") << "EdPsqCodCli" << int(Qt::Key_F2) << "C" << 2 << "2" << "JOSE DA SILVA";
    // Leaving the search without a choice keeps both the code and the name blank.
    QTest::newRow("client F2, left") << "EdPsqCodCli" << int(Qt::Key_F2) << "C" << 0 << "" << "";
    QTest::newRow("seller F1: short name") << "EdPsqCodVen" << int(Qt::Key_F1) << "entity" << 7 << "7" << "VENDEDOR";
    QTest::newRow("seller F2") << "EdPsqCodVen" << int(Qt::Key_F2) << "V" << 7 << "7" << "VENDEDOR";
    QTest::newRow("bank F1") << "EdPsqCodBan" << int(Qt::Key_F1) << "entity" << 341 << "341" << "BANCO DE TESTE";
    QTest::newRow("bank button") << "bPsqBan" << 0 << "entity" << 341 << "341" << "BANCO DE TESTE";
    QTest::newRow("bank F1, left") << "EdPsqCodBan" << int(Qt::Key_F1) << "entity" << 0 << "" << "";
    // F2 has a search for clients and sellers; for the bank and the company it must open no dialog
    // and change nothing.
    QTest::newRow("bank F2: nothing") << "EdPsqCodBan" << int(Qt::Key_F2) << "" << 0 << "" << "";
    QTest::newRow("company F2: nothing") << "EdPsqCodEmp" << int(Qt::Key_F2) << "" << 0 << "" << "";
}

void TestDuplicata::codeLookups()
{
    QFETCH(QString, editor);
    QFETCH(int, key);
    QFETCH(QString, dialog);
    QFETCH(int, choose);
    QFETCH(QString, code);
    QFETCH(QString, name);
    // No pause between typing and searching, so the test need not wait for a timer.
    DefinePausaPesquisaMs(0);
    auto *fm = new TfmManLn5;
    fm->show();
    // Key and focus handling depend on an active window, which a test run does not give by itself.
    QApplication::setActiveWindow(fm);
    // The last three letters name the entity for editors and buttons alike: EdPsqCodEmp and
    // BbPsqEmp both give Emp.
    const QString ent = editor.right(3);
    QLineEdit *cod = fm->findChild<QLineEdit *>("EdPsqCod" + ent);
    // The company's name box breaks the naming pattern of the others, hence the separate case. A
    // wrong name gives null and stops at the check below.
    QLineEdit *nome = fm->findChild<QLineEdit *>(ent == "Emp" ? "EdPsqApeEmp" : "EdPsqNom" + ent);
    QVERIFY(cod && nome);
    const QString coluna = "Cod" + ent;
    conferePesquisaDoFiltro(fm, cod, nome, coluna, editor, key, dialog, choose, code, name);
    fm->close();
}

// The class with Q_OBJECT is declared in this source file, so the moc output has to be included
// after it, where the full class is known.
QUARVEL_TEST_MAIN(TestDuplicata)
#include "tst_duplicata.moc"
