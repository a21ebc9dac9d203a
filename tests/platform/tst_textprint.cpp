#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "platform/files/IniFile.h"
#include "platform/files/Win1252.h"
#include "platform/textprint/TextPreview.h"
#include "platform/textprint/TextPrintOutput.h"
#include "platform/widgets/ModalRunner.h"
#include "TestDatabase.h"

namespace {
QByteArray esc(const char *s) { return QByteArray("\x1b") + s; }

/// A stand-in for the queue's submit program: records its arguments and its input.
QString standIn(const QTemporaryDir &dir, int exitCode)
{
    const QString path = dir.filePath(QStringLiteral("lp-%1").arg(exitCode));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(QStringLiteral("#!/bin/sh\n"
                           "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1/args'\n"
                           "cat > '%1/input'\n"
                           "[ %2 -eq 0 ] || echo 'lp: The printer or class does not exist.' >&2\n"
                           "exit %2\n")
                .arg(dir.path())
                .arg(exitCode)
                .toUtf8());
    f.close();
    f.setPermissions(f.permissions() | QFile::ExeOwner);
    return path;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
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
    void rawQueueGetsArgumentList();
    void rawQueueErrors_data();
    void rawQueueErrors();
    void deliverToFile();
    void settingsFromIni();
    void preview();
};

void TestTextPrint::transliterate_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("plain") << "ABC 123,45" << "ABC 123,45";
    QTest::newRow("accents") << QStringLiteral("Ação São João Índio ÂÊÔ àèü") << "Acao Sao Joao Indio AEO aeu";
    QTest::newRow("cedilla") << QStringLiteral("Peças Ç") << "Pecas C";
    QTest::newRow("ordinals") << QStringLiteral("Nº 1ª 30°") << "No 1a 30o";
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
    QVERIFY(!job.print(1, 1, "not open"));
    job.open();
    QVERIFY(!job.print(0, 5, "row 0"));
    QVERIFY(!job.print(5, 0, "col 0"));
    QVERIFY(!job.print(-1, 5, "negative"));
    QCOMPARE(job.refused(), 3);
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
    job.print(1, 3, "bb");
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
    QVERIFY(!job.isOpen());
    QVERIFY(!job.isClosed());
    QVERIFY(job.pages().isEmpty());
    QVERIFY(TextPrint::encodeEscP(job).endsWith(esc("P") + '\x0f'));
}

void TestTextPrint::escpBytes()
{
    TextPrintSettings st; // 136 columns, 8 lpi, 17 cpi
    st.pageLength = 3;
    TextPrintJob job(st);
    job.open();
    job.print(1, 18, QStringLiteral("Ç12"), TextStyle::Cpi12);
    job.print(1, 1, "ab");
    job.print(3, 120, "001234", TextStyle::BoldExpanded);
    job.print(5, 2, "z", TextStyle::Cpi20);
    job.close();

    QByteArray want = esc("@") + esc("0") + esc("C") + '\x03' + esc("P") + '\x0f';
    // Page 1, row 1: "ab" at column 1 (position 0), then "C12" at column 18: 17 columns of
    // 1/17 inch = 60 units of 1/60 inch, in 12 cpi and back to 17.
    want += esc("$") + QByteArray("\x00\x00", 2) + "ab";
    want += esc("$") + QByteArray("\x3c\x00", 2) + esc("M") + '\x12' + "C12" + esc("P") + '\x0f';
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
    QVERIFY(out.contains("ab\r\n") || out.contains("ab" + esc("$")));
    QVERIFY(!out.contains("abc"));
    QVERIFY(out.contains("ABC" + esc("P")));
    QVERIFY(!out.contains("ABCD"));
}

void TestTextPrint::rawQueueGetsArgumentList()
{
    QTemporaryDir dir;
    TextOutputSettings s;
    s.program = standIn(dir, 0);
    s.printer = "Epson_LX-350";
    const QByteArray bytes("\x1b@raw bytes; $(rm -rf /) \x0c", 25);
    TextPrint::sendRaw(bytes, s, QStringLiteral("Nota Fiscal 'x'; echo"));
    QCOMPARE(readAll(dir.filePath("args")), QByteArray("-o\nraw\n-d\nEpson_LX-350\n-t\nNota Fiscal 'x'; echo\n"));
    QCOMPARE(readAll(dir.filePath("input")), bytes);

    s.printer.clear(); // the default queue
    TextPrint::sendRaw("x", s);
    QCOMPARE(readAll(dir.filePath("args")), QByteArray("-o\nraw\n"));
}

void TestTextPrint::rawQueueErrors_data()
{
    QTest::addColumn<QString>("printer");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("missingProgram");
    QTest::addColumn<QString>("message");
    QTest::newRow("queue refuses") << "nenhuma" << 1 << false << "The printer or class does not exist.";
    QTest::newRow("option as name") << "-h" << 0 << false << QStringLiteral("Nome de impressora inválido");
    QTest::newRow("blank in name") << "a b" << 0 << false << QStringLiteral("Nome de impressora inválido");
    QTest::newRow("no program") << "x" << 0 << true << QStringLiteral("Não foi possível iniciar");
}

void TestTextPrint::rawQueueErrors()
{
    QFETCH(QString, printer);
    QFETCH(int, exitCode);
    QFETCH(bool, missingProgram);
    QFETCH(QString, message);
    QTemporaryDir dir;
    TextOutputSettings s;
    s.program = missingProgram ? dir.filePath("none") : standIn(dir, exitCode);
    s.printer = printer;
    try {
        TextPrint::sendRaw("x", s);
        QFAIL("no error");
    } catch (const TextPrintError &e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
    }
    if (exitCode == 0)
        QVERIFY(!QFile::exists(dir.filePath("input"))); // the program never ran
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
    QVERIFY(readAll(s.file).contains("e\r\n\f"));
    s.file = dir.filePath("no/such/folder/job.prn");
    QVERIFY_THROWS_EXCEPTION(TextPrintError, TextPrint::deliver(job, s));
}

void TestTextPrint::settingsFromIni()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Config.ini");
    QVERIFY(Win1252::writeFile(path, "[Impressao]\r\ndestino=Visualizar\r\nIMPRESSORA= lx300 \r\n[Outra]\r\nDestino=Arquivo\r\n"
                                     "Arquivo=/tmp/x.prn\r\nPrograma=\r\n"));
    const IniFile ini(path);
    const TextOutputSettings a = TextOutputSettings::fromIni(ini, "impressao");
    QCOMPARE(int(a.kind), int(TextOutputSettings::Preview));
    QCOMPARE(a.printer, QString("lx300"));
    QCOMPARE(a.program, QString("lp"));
    const TextOutputSettings b = TextOutputSettings::fromIni(ini, "Outra");
    QCOMPARE(int(b.kind), int(TextOutputSettings::File));
    QCOMPARE(b.file, QString("/tmp/x.prn"));
    QCOMPARE(b.program, QString("lp"));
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

    QString first, second, label;
    ModalRunner::enqueue([&](QDialog *d) {
        auto *p = qobject_cast<TextPreview *>(d);
        QVERIFY(p);
        first = p->pageText();
        QTest::mouseClick(p->findChild<QPushButton *>("proxima"), Qt::LeftButton);
        second = p->pageText();
        label = p->findChild<QLabel *>("pagina")->text();
        QVERIFY(!p->findChild<QPushButton *>("proxima")->isEnabled());
        QTest::mouseClick(p->findChild<QPushButton *>("fechar"), Qt::LeftButton);
    });
    TextOutputSettings s;
    s.kind = TextOutputSettings::Preview;
    TextPrint::deliver(job, s);
    QCOMPARE(ModalRunner::pending(), 0);
    QCOMPARE(ModalRunner::history().value(0), QString("Nota Fiscal"));
    QCOMPARE(first, QString("\n  Pagina um\n"));
    QCOMPARE(second, QString("dois\n\n"));
    QCOMPARE(label, QString("Página 2 de 2"));
}

QUARVEL_TEST_MAIN(TestTextPrint)
#include "tst_textprint.moc"
