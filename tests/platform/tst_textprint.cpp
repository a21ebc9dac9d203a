/*
 * Takes text print jobs from placed text to final output: rows and columns on pages, the ESC/P
 * bytes made from them, and delivery to a raw print queue, a file or a preview window. A job is
 * opened, printed to by row and column and then closed, and the encoder or deliver reads its
 * pages. Queue tests talk to a FakeIppServer that records requests or misbehaves on demand.
 * Dialogs are answered by callbacks queued in ModalRunner before the call that opens them; that
 * queue outlives a test, so an unused callback has to be cleared.
 */
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include "platform/files/IniFile.h"
#include "platform/files/Win1252.h"
#include "platform/textprint/TextPreview.h"
#include "platform/textprint/TextPrintOutput.h"
#include "platform/textprint/TextPrintSetup.h"
#include "platform/widgets/ModalRunner.h"
#include "TestDatabase.h"
#include "ipp_fixture.h"

namespace {
// The argument ends at its first zero byte, so callers append zero parameters as QByteArrays of
// explicit size.
QByteArray esc(const char *s) { return QByteArray("\x1b") + s; }

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty, which fails the comparison with a job's bytes,
    // as those hold at least the printer setup.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}

class TestTextPrint : public QObject
{
    Q_OBJECT
private slots:
    void transliterate_data();
    void transliterate();
    void rowsRunOnAcrossPages();
    void refusesRowAndColumnBelowOne();
    void overwriteAndMargin();
    void abandonDropsPages();
    void escpBytes();
    void escpCutsAtMargin();
    void roomCountsPitch_data();
    void roomCountsPitch();
    void boldAndExpandedBytes();
    void rawQueueGetsRawJob();
    void rawQueueErrors_data();
    void rawQueueErrors();
    void unreachableServerAnswersPromptly_data();
    void unreachableServerAnswersPromptly();
    void setupChoosesOrCancels_data();
    void setupChoosesOrCancels();
    void deliverToFile();
    void settingsFromIni();
    void preview();
    void previewShowsWholeLinesWithinTheScreen_data();
    void previewShowsWholeLinesWithinTheScreen();
};

void TestTextPrint::transliterate_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("plain") << "ABC 123,45" << "ABC 123,45";
    QTest::newRow("accents") << QStringLiteral("Ação São João Índio ÂÊÔ àèü") << "Acao Sao Joao Indio AEO aeu";
    QTest::newRow("cedilla") << QStringLiteral("Peças Ç") << "Pecas C";
    QTest::newRow("ordinals") << QStringLiteral("Nº 1ª 30°") << "No 1a 30o";
    // The literal is split because "\x1bc" would be read as one longer hex escape. Every row here
    // maps one character to one character, so replaced text keeps its columns.
    QTest::newRow("controls") << QStringLiteral("a\tb\x1b" "c") << "a b c";
    QTest::newRow("outside") << QStringLiteral("€ ✓") << "? ?";
}

void TestTextPrint::transliterate()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(TextPrint::transliterate(in), out);
}

void TestTextPrint::rowsRunOnAcrossPages()
{
    TextPrintSettings st;
    st.pageLength = 10;
    st.columns = 20;
    TextPrintJob job(st);
    job.open();
    QVERIFY(job.print(1, 1, "first"));
    QVERIFY(job.print(10, 3, "last"));
    QVERIFY(job.print(11, 1, "second page"));
    // Rows count on from page to page: with 10 rows each, row 35 is index 34, so page index 3 and
    // row index 4. Page index 2 is created on the way even though nothing is printed on it.
    QVERIFY(job.print(35, 2, "fourth"));
    job.close();
    QCOMPARE(job.pages().size(), 4);
    QCOMPARE(job.pageRows(0).size(), 10);
    QCOMPARE(job.pageRows(0).at(0), QString("first"));
    QCOMPARE(job.pageRows(0).at(9), QString("  last"));
    QCOMPARE(job.pageRows(1).at(0), QString("second page"));
    QVERIFY(job.pages().at(2).items.isEmpty());
    QCOMPARE(job.pageRows(3).at(4), QString(" fourth"));
}

void TestTextPrint::refusesRowAndColumnBelowOne()
{
    TextPrintJob job;
    // A print before open is turned down too, but is not part of the count of 3 checked below.
    QVERIFY(!job.print(1, 1, "not open"));
    job.open();
    QVERIFY(!job.print(0, 5, "row 0"));
    QVERIFY(!job.print(5, 0, "col 0"));
    QVERIFY(!job.print(-1, 5, "negative"));
    QCOMPARE(job.refused(), 3);
    // Refused text must not create a page as a side effect.
    QVERIFY(job.pages().isEmpty());
}

void TestTextPrint::overwriteAndMargin()
{
    TextPrintSettings st;
    st.columns = 10;
    st.pageLength = 2;
    TextPrintJob job(st);
    job.open();
    job.print(1, 1, "AAAAAA");
    // Later text replaces what it covers: columns 3 and 4 of "AAAAAA" become "bb".
    job.print(1, 3, "bb");
    // With 10 columns, column 8 leaves room for three characters, so "123" stays; text starting at
    // column 11 is dropped whole.
    job.print(2, 8, "123456");
    job.print(2, 11, "gone");
    job.print(2, 1, "   ");
    QCOMPARE(job.pageRows(0), (QStringList{"AAbbAA", "       123"}));
}

void TestTextPrint::abandonDropsPages()
{
    TextPrintJob job;
    job.open();
    job.print(1, 1, "x");
    job.abandon();
    // An abandoned job is neither open nor closed, which tells it apart from one that finished.
    QVERIFY(!job.isOpen());
    QVERIFY(!job.isClosed());
    QVERIFY(job.pages().isEmpty());
    // With no pages left, the encoder still writes the setup sequence and ends with the default
    // pitch, with no row or form feed after it.
    QVERIFY(TextPrint::encodeEscP(job).endsWith(esc("P") + '\x0f'));
}

void TestTextPrint::escpBytes()
{
    TextPrintSettings st; // 136 columns, 8 lpi, 17 cpi
    st.pageLength = 3;
    TextPrintJob job(st);
    job.open();
    // Printed before the text at column 1 on purpose of order: the expected bytes list the row
    // from left to right, whatever the order of the calls.
    job.print(1, 18, QStringLiteral("Ç12"), TextStyle::Cpi12);
    job.print(1, 1, "ab");
    job.print(3, 120, "001234", TextStyle::BoldExpanded);
    // Row 5 with 3 rows to a page is row 2 of the second page.
    job.print(5, 2, "z", TextStyle::Cpi20);
    job.close();

    // Reset, line spacing of 1/8 inch, a page length of 3 lines, then 10 cpi condensed, which
    // gives the 17 cpi default.
    QByteArray want = esc("@") + esc("0") + esc("C") + '\x03' + esc("P") + '\x0f';
    // Page 1, row 1: "ab" at column 1 (position 0), then "C12" at column 18: 17 columns of
    // 1/17 inch = 60 units of 1/60 inch, in 12 cpi and back to 17.
    want += esc("$") + QByteArray("\x00\x00", 2) + "ab";
    // Condensed mode is on by default, so 12 cpi needs 0x12 to switch it off, and the default
    // pitch is restored after the text.
    want += esc("$") + QByteArray("\x3c\x00", 2) + esc("M") + '\x12' + "C12" + esc("P") + '\x0f';
    // One line end closes row 1 and the other stands for the empty row 2.
    want += "\r\n\r\n";
    // Row 3: column 120 is 119 * 60 / 17 = 420 units (0x01a4), bold expanded.
    want += esc("$") + QByteArray("\xa4\x01", 2) + esc("P") + '\x0f' + esc("W") + '\x01' + esc("E") + "001234"
            + esc("F") + esc("W") + QByteArray(1, '\0') + esc("P") + '\x0f';
    want += "\r\n\f";
    // Page 2, row 2: column 2 in 20 cpi (60 / 17 = 3.53 -> 4 units).
    want += "\r\n" + esc("$") + QByteArray("\x04\x00", 2) + esc("M") + '\x0f' + "z" + esc("P") + '\x0f' + "\r\n\f";
    QCOMPARE(TextPrint::encodeEscP(job).toHex(' '), want.toHex(' '));
}

void TestTextPrint::escpCutsAtMargin()
{
    TextPrintSettings st;
    st.columns = 10;
    st.pageLength = 1;
    TextPrintJob job(st);
    job.open();
    job.print(1, 9, "abcdef");              // 2 columns left at 17 cpi
    job.print(1, 8, "ABCDEF", TextStyle::Cpi20); // 3 columns of 1/17 inch hold 3 characters of 1/20
    job.close();
    const QByteArray out = TextPrint::encodeEscP(job);
    // The text is followed either by the row's end or by a move to another text; both mean it was
    // cut after two characters.
    QVERIFY(out.contains("ab\r\n") || out.contains("ab" + esc("$")));
    QVERIFY(!out.contains("abc"));
    // Three columns of 1/17 inch are about 0.176 inch: three characters of 1/20 take 0.15, a
    // fourth would need 0.2. The overlap with the text at column 9 does not remove either one from
    // the bytes.
    QVERIFY(out.contains("ABC" + esc("P")));
    QVERIFY(!out.contains("ABCD"));
}

void TestTextPrint::roomCountsPitch_data()
{
    // The room left on a row of 137 columns of 17 cpi, in characters of the text's own style:
    // the page and the printer cut a text at the same place.
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("room");
    QTest::newRow("17 cpi ao fim") << 126 << int(TextStyle::Default) << 12;
    // Columns 114 to 137 are 24 columns of 1/17 inch, and 24 * 10 / 17 = 14.1, rounded down to 14.
    QTest::newRow("10 cpi na coluna 114") << 114 << int(TextStyle::Cpi10) << 14;
    QTest::newRow("10 cpi negrito") << 114 << int(TextStyle::Cpi10Bold) << 14;
    // The whole row: 137 * 10 / 17 = 80.6, so 80.
    QTest::newRow("10 cpi da margem") << 1 << int(TextStyle::Cpi10) << 80;
    // Ten columns are left, and 10 * 20 / 17 = 11.8, so 11.
    QTest::newRow("20 cpi") << 128 << int(TextStyle::Cpi20) << 11;
    // Double width takes two columns per character, so the 18 columns left hold 9.
    QTest::newRow("expandido") << 120 << int(TextStyle::Expanded) << 9;
    QTest::newRow("fora da margem") << 138 << int(TextStyle::Default) << 0;
}

void TestTextPrint::roomCountsPitch()
{
    QFETCH(int, column);
    QFETCH(int, style);
    QFETCH(int, room);
    TextPrintSettings st;
    st.columns = 137;
    QCOMPARE(TextPrint::room(st, column, TextStyle(style)), room);
    TextPrintJob job(st);
    job.open();
    // One character more than fits: the job counts one cut and the page keeps exactly the room
    // computed above. Outside the margin the room is 0, so nothing of the text remains.
    job.print(1, column, QString(room + 1, 'x'), TextStyle(style));
    QCOMPARE(job.cut(), 1);
    QCOMPARE(job.pageRows(0).at(0).count('x'), room);
    // Text that fits exactly must not raise the count of cuts.
    job.print(2, column, QString(room, 'y'), TextStyle(style));
    QCOMPARE(job.cut(), 1);
}

void TestTextPrint::boldAndExpandedBytes()
{
    TextPrintSettings st;
    st.pageLength = 2;
    TextPrintJob job(st);
    job.open();
    job.print(1, 1, "Pedido", TextStyle::Cpi10Bold);
    job.print(2, 1, "SP", TextStyle::Expanded);
    job.close();
    QByteArray want = esc("@") + esc("0") + esc("C") + '\x02' + esc("P") + '\x0f';
    // 10 cpi in bold, and back to the default pitch.
    want += esc("$") + QByteArray("\x00\x00", 2) + esc("P") + '\x12' + esc("E") + "Pedido" + esc("F") + esc("P") + '\x0f';
    want += "\r\n";
    // Double width over the condensed pitch, not bold.
    want += esc("$") + QByteArray("\x00\x00", 2) + esc("P") + '\x0f' + esc("W") + '\x01' + "SP" + esc("W")
            + QByteArray(1, '\0') + esc("P") + '\x0f';
    want += "\r\n\f";
    QCOMPARE(TextPrint::encodeEscP(job).toHex(' '), want.toHex(' '));
}

void TestTextPrint::rawQueueGetsRawJob()
{
    FakeIppServer server;
    TextOutputSettings s;
    s.server = server.address();
    s.printer = "Epson_LX-350";
    s.timeoutMs = 5000;
    // Shell syntax in the data and in the job name must reach the server as plain text.
    QByteArray bytes("\x1b@raw bytes; $(rm -rf /) \x0c", 25);
    bytes += QByteArray(20000, 'x'); // more than one write
    TextPrint::sendRaw(bytes, s, QStringLiteral("Nota Fiscal 'x'; echo"));
    QList<FakeIppServer::Request> r = server.requests();
    QCOMPARE(r.size(), 2);
    QCOMPARE(r[0].operation, 0x0005); // Create-Job on the queue named
    QCOMPARE(r[0].resource, QString("/printers/Epson_LX-350"));
    QCOMPARE(r[0].attrs.value("job-name"), QByteArray("Nota Fiscal 'x'; echo"));
    QCOMPARE(r[1].operation, 0x0006); // its document, raw, as it was given
    QCOMPARE(r[1].attrs.value("document-format"), QByteArray("application/vnd.cups-raw"));
    QCOMPARE(r[1].document, bytes);

    s.printer.clear(); // the server's default queue
    TextPrint::sendRaw("x", s);
    r = server.requests();
    // The server keeps earlier requests: the first two, then the query for the default queue, the
    // job and its document.
    QCOMPARE(r.size(), 5);
    QCOMPARE(r[2].operation, 0x4001);
    QCOMPARE(r[3].resource, QString("/printers/fila_padrao"));
    QCOMPARE(r[4].document, QByteArray("x"));
    QCOMPARE(TextPrint::queues(s), QStringList({"fila_a", "fila_b"}));
}

void TestTextPrint::rawQueueErrors_data()
{
    QTest::addColumn<QString>("printer");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("message");
    // Number of requests the server must have seen; -1 leaves it unchecked, and 0 means the name
    // was turned down before any request was sent.
    QTest::addColumn<int>("requests");
    QTest::newRow("queue refuses the job") << "nenhuma" << int(FakeIppServer::RefuseJob) << "The printer or class does not exist." << 1;
    QTest::newRow("queue refuses the document") << "lx300" << int(FakeIppServer::RefuseDocument)
                                                << QStringLiteral("recusou o trabalho") << 3; // the job is cancelled
    QTest::newRow("server asks for a password")
        << "lx300" << int(FakeIppServer::AskPassword) << QStringLiteral("pediu usuário e senha para a impressora lx300") << 1;
    // What really happened, never "recusou o trabalho: Success".
    QTest::newRow("server closes without an answer")
        << "lx300" << int(FakeIppServer::Hangup) << QStringLiteral("encerrou a conexão sem responder") << -1;
    // In this and the next two rows the server would accept the job, so the error has to come from
    // the check of the name.
    QTest::newRow("option as name") << "-h" << int(FakeIppServer::Accept) << QStringLiteral("Nome de impressora inválido") << 0;
    QTest::newRow("blank in name") << "a b" << int(FakeIppServer::Accept) << QStringLiteral("Nome de impressora inválido") << 0;
    QTest::newRow("path in name") << "../admin" << int(FakeIppServer::Accept) << QStringLiteral("Nome de impressora inválido") << 0;
}

void TestTextPrint::rawQueueErrors()
{
    QFETCH(QString, printer);
    QFETCH(int, mode);
    QFETCH(QString, message);
    QFETCH(int, requests);
    FakeIppServer server{FakeIppServer::Mode(mode)};
    TextOutputSettings s;
    s.server = server.address();
    s.printer = printer;
    s.timeoutMs = 5000;
    try {
        TextPrint::sendRaw("x", s);
        // QFAIL leaves the test function, so the checks after the try block are reached only when
        // the expected error was thrown.
        QFAIL("no error");
    } catch (const TextPrintError &e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        QVERIFY2(!e.message().contains("Success"), qPrintable(e.message()));
    }
    if (requests >= 0)
        QCOMPARE(server.requests().size(), requests);
    // Operation 0x0008 is Cancel-Job: after Create-Job succeeds and its document is refused, the
    // job must not be left waiting in the queue.
    if (requests == 3)
        QCOMPARE(server.requests().at(2).operation, 0x0008);
}

void TestTextPrint::unreachableServerAnswersPromptly_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("printer");
    QTest::addColumn<QString>("message");
    QTemporaryDir dir;
    int closedPort = 0;
    {
        // Creating a server and letting it go out of scope yields a port number that was free to
        // use a moment ago and that it no longer listens on.
        FakeIppServer gone(FakeIppServer::Silent);
        closedPort = gone.port();
    }
    QTest::newRow("nothing on the port") << QStringLiteral("127.0.0.1:%1").arg(closedPort) << "lx300"
                                         << QStringLiteral("não respondeu");
    QTest::newRow("no socket, default queue") << "/nonexistent/quarvel/cups.sock" << "" << QStringLiteral("não respondeu");
    // "silent" is a marker, not an address: the test swaps it for that of its own server, which
    // does not exist yet when the rows are built.
    QTest::newRow("server takes the connection and never answers")
        << "silent" << "lx300" << QStringLiteral("não respondeu em 1,5 segundos: o trabalho da impressora lx300");
    QTest::newRow("port not a number") << "localhost:abc" << "lx300" << QStringLiteral("Servidor de impressão inválido");
}

void TestTextPrint::unreachableServerAnswersPromptly()
{
    QFETCH(QString, server);
    QFETCH(QString, printer);
    QFETCH(QString, message);
    FakeIppServer silent(FakeIppServer::Silent);
    TextOutputSettings s;
    s.server = server == "silent" ? silent.address() : server;
    s.printer = printer;
    // This value appears in the expected message as "1,5 segundos", so the two must change
    // together.
    s.timeoutMs = 1500;
    QElapsedTimer t;
    t.start();
    try {
        TextPrint::sendRaw("x", s);
        QFAIL("no error");
    } catch (const TextPrintError &e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        QVERIFY(!e.message().isEmpty());
    }
    // The limit is far above the 1.5 second timeout: it catches a call that hangs without failing
    // on a slow machine.
    QVERIFY2(t.elapsed() < 10000, qPrintable(QString::number(t.elapsed())));
}

void TestTextPrint::setupChoosesOrCancels_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("printer");
    QTest::newRow("printer, another queue") << int(TextOutputSettings::Printer) << true << true << "fila_b";
    QTest::newRow("printer, cancelled") << int(TextOutputSettings::Printer) << false << true << "lx300";
    QTest::newRow("file, cancelled") << int(TextOutputSettings::File) << false << true << "lx300";
    QTest::newRow("file, ok") << int(TextOutputSettings::File) << true << true << "lx300";
    // With a preview, setup returns true without opening a dialog, so accept is true while shown
    // is false.
    QTest::newRow("preview: nothing to set up") << int(TextOutputSettings::Preview) << true << false << "lx300";
}

void TestTextPrint::setupChoosesOrCancels()
{
    QFETCH(int, kind);
    QFETCH(bool, accept);
    QFETCH(bool, shown);
    QFETCH(QString, printer);
    FakeIppServer server;
    TextOutputSettings s;
    s.kind = TextOutputSettings::Kind(kind);
    s.server = server.address();
    s.printer = "lx300";
    s.file = "/tmp/x.prn";
    QStringList offered;
    bool seen = false;
    // Queued before setup is called, because setup does not return until its dialog is closed. The
    // callback fills locals of this test by reference.
    ModalRunner::enqueue([&](QDialog *d) {
        seen = true;
        auto *setup = qobject_cast<TextPrintSetup *>(d);
        QVERIFY(setup);
        for (int i = 0; i < setup->cbImpressora->count(); ++i)
            offered << setup->cbImpressora->itemText(i);
        // The other queue is picked even in the row that cancels, where the printer must still be
        // lx300 afterwards.
        if (setup->cbImpressora->isEnabled())
            setup->cbImpressora->setCurrentText("fila_b");
        QTest::mouseClick(accept ? setup->bOk : setup->bCancelar, Qt::LeftButton);
    });
    QCOMPARE(TextPrint::setup(s, "Impressão de Duplicatas"), accept);
    QCOMPARE(seen, shown);
    // No dialog took the callback, and left in the queue it would run on the next test's dialog
    // with references to dead locals.
    if (!shown)
        ModalRunner::clear();
    // The blank entry matches an empty printer name, which sendRaw takes as the server's default
    // queue.
    if (kind == TextOutputSettings::Printer)
        QCOMPARE(offered, QStringList({"", "fila_a", "fila_b"}));
    QCOMPARE(s.printer, printer);
}

void TestTextPrint::deliverToFile()
{
    QTemporaryDir dir;
    TextPrintJob job;
    job.open();
    job.print(1, 1, QStringLiteral("é"));
    job.close();
    TextOutputSettings s;
    s.kind = TextOutputSettings::File;
    s.file = dir.filePath("job.prn");
    TextPrint::deliver(job, s);
    QCOMPARE(readAll(s.file), TextPrint::encodeEscP(job));
    // The accented letter reaches the file as a plain "e", so transliteration applies on this path
    // as well.
    QVERIFY(readAll(s.file).contains("e\r\n\f"));
    s.file = dir.filePath("no/such/folder/job.prn");
    QVERIFY_THROWS_EXCEPTION(TextPrintError, TextPrint::deliver(job, s));
}

void TestTextPrint::settingsFromIni()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Config.ini");
    // Section and key names differ in case from those the code asks for, and some values have
    // blanks around them: lookup ignores case and values come back trimmed.
    QVERIFY(Win1252::writeFile(path, "[Impressao]\r\ndestino=Visualizar\r\nIMPRESSORA= lx300 \r\n[Outra]\r\nDestino=Arquivo\r\n"
                                     "Arquivo=/tmp/x.prn\r\nServidor= /run/cups/cups.sock \r\n"));
    const IniFile ini(path);
    const TextOutputSettings a = TextOutputSettings::fromIni(ini, "impressao");
    QCOMPARE(int(a.kind), int(TextOutputSettings::Preview));
    QCOMPARE(a.printer, QString("lx300"));
    // Servidor is set in the other section, and nothing is carried over from it.
    QVERIFY(a.server.isEmpty());
    const TextOutputSettings b = TextOutputSettings::fromIni(ini, "Outra");
    QCOMPARE(int(b.kind), int(TextOutputSettings::File));
    QCOMPARE(b.file, QString("/tmp/x.prn"));
    QCOMPARE(b.server, QString("/run/cups/cups.sock"));
    // A section that does not exist falls back to the printer.
    QCOMPARE(int(TextOutputSettings::fromIni(ini, "Nenhuma").kind), int(TextOutputSettings::Printer));
}

void TestTextPrint::preview()
{
    TextPrintSettings st;
    st.pageLength = 3;
    st.title = QStringLiteral("Nota Fiscal");
    TextPrintJob job(st);
    job.open();
    job.print(2, 3, QStringLiteral("Página um"));
    job.print(4, 1, "dois");
    job.close();

    // Filled in while the dialog is open and compared after deliver returns, when the dialog is
    // already gone.
    QString first, second, label;
    ModalRunner::enqueue([&](QDialog *d) {
        auto *p = qobject_cast<TextPreview *>(d);
        QVERIFY(p);
        first = p->pageText();
        QTest::mouseClick(p->findChild<QPushButton *>("proxima"), Qt::LeftButton);
        second = p->pageText();
        label = p->findChild<QLabel *>("pagina")->text();
        // The second page is the last, so there is nothing to move on to.
        QVERIFY(!p->findChild<QPushButton *>("proxima")->isEnabled());
        QTest::mouseClick(p->findChild<QPushButton *>("fechar"), Qt::LeftButton);
    });
    TextOutputSettings s;
    s.kind = TextOutputSettings::Preview;
    TextPrint::deliver(job, s);
    // Shows that the callback ran; otherwise the strings below would just be empty.
    QCOMPARE(ModalRunner::pending(), 0);
    QCOMPARE(ModalRunner::history().value(0), QString("Nota Fiscal"));
    // All three rows of the page are shown, joined by line breaks: an empty one, the text after
    // two blanks, and another empty one.
    QCOMPARE(first, QString("\n  Pagina um\n"));
    QCOMPARE(second, QString("dois\n\n"));
    QCOMPARE(label, QString("Página 2 de 2"));
}

void TestTextPrint::previewShowsWholeLinesWithinTheScreen_data()
{
    QTest::addColumn<int>("colunas");
    QTest::newRow("narrow page") << 40;
    QTest::newRow("136 columns") << 136;
    QTest::newRow("wider than the screen") << 400;
}

void TestTextPrint::previewShowsWholeLinesWithinTheScreen()
{
    // The preview opens as wide as its widest line, so a row is read without scrolling
    // sideways, as long as the screen has room; it never opens beyond the screen's free area.
    QFETCH(int, colunas);
    TextPrintSettings st;
    // The narrow case keeps the default page width, while the 400 column case widens the page so
    // that the row is not cut at the margin.
    st.columns = qMax(st.columns, colunas);
    TextPrintJob job(st);
    job.open();
    job.print(1, 1, QString(colunas, QLatin1Char('X')));
    job.close();
    TextPreview p(job);
    p.show();
    // The window's frame and final size are known only once it is on the screen, so the
    // measurements wait for that.
    QVERIFY(QTest::qWaitForWindowExposed(&p));
    const QRect livre = p.screen()->availableGeometry();
    QVERIFY2(p.frameGeometry().width() <= livre.width(), qPrintable(QString::number(p.frameGeometry().width())));
    QVERIFY(p.frameGeometry().height() <= livre.height());
    auto *texto = p.findChild<QPlainTextEdit *>("texto");
    const int necessario = texto->fontMetrics().horizontalAdvance(QString(colunas, QLatin1Char('X')));
    // The text must fit with 80 pixels to spare before a missing scroll bar is demanded. On a
    // smaller screen scrolling is allowed, and only the window's size is checked.
    const bool cabe = necessario + 80 < livre.width();
    if (cabe)
        QVERIFY(!texto->horizontalScrollBar()->isVisible());
}

QUARVEL_TEST_MAIN(TestTextPrint)
#include "tst_textprint.moc"
