/*
 * Exercises INI reading and writing, WIN1252 conversion and file lookup without regard to case.
 * The tests that touch files do so in a QTemporaryDir of their own, removed when the test ends.
 * INI tests put the starting text on disk through Win1252 or let IniFile create it, then check the
 * result through IniFile or as raw text.
 */
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include "platform/files/IniFile.h"
#include "platform/files/Paths.h"
#include "platform/files/Win1252.h"
#include "TestDatabase.h"

class TestFiles : public QObject
{
    Q_OBJECT
private slots:
    void iniReadsWithoutCase();
    void iniWriteKeepsOtherLines();
    void iniWritersDoNotLoseChanges();
    void win1252RoundTrip();
    void findNoCase();
};

void TestFiles::iniReadsWithoutCase()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Config.ini");
    QVERIFY(Win1252::writeFile(path, "; comment\r\n[ServNFE]\r\nip = 10.0.0.1 \r\nPORTA=62706\r\n[QV11]\r\n"));
    const IniFile ini(path);
    QCOMPARE(ini.readString("SERVNFE", "IP"), QString("10.0.0.1"));
    QCOMPARE(ini.readInteger("servnfe", "porta"), 62706);
    QCOMPARE(ini.readString("SERVNFE", "missing", "d"), QString("d"));
    QVERIFY(ini.sectionExists("qv11"));
    QVERIFY(!ini.sectionExists("QV12"));
}

void TestFiles::iniWriteKeepsOtherLines()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("x.ini");
    QVERIFY(Win1252::writeFile(path, "; keep me\r\n[A]\r\nk=1\r\nodd line\r\n\r\n[B]\r\nz=9\r\n"));
    IniFile ini(path);
    QVERIFY(ini.writeString("a", "K", "2"));
    QVERIFY(ini.writeString("A", "new", "3"));
    QVERIFY(ini.writeString("C", "c", "4"));
    QString text;
    QVERIFY(Win1252::readFile(path, text));
    // "K" changed the line but kept its spelling, `k`. The new key went after the section's last
    // filled line, before the blank one, and the new section went to the end behind a blank line.
    QCOMPARE(text, QString("; keep me\r\n[A]\r\nk=2\r\nodd line\r\nnew=3\r\n\r\n[B]\r\nz=9\r\n\r\n[C]\r\nc=4\r\n"));
}

// Two writers of one file (the client and the NF-e program write Config.ini): each write reads,
// changes and replaces the file under its lock, so no writer's key is lost to the other's.
void TestFiles::iniWritersDoNotLoseChanges()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Config.ini");
    // Path and section are captured by copy because the thread runs after this call has returned.
    // The thread comes back unstarted, and the caller owns it.
    auto writer = [path](const QString &section) {
        return QThread::create([path, section] {
            IniFile ini(path);
            for (int i = 0; i < 60; ++i)
                ini.writeString(section, QString("K%1").arg(i), QString::number(i));
        });
    };
    std::unique_ptr<QThread> a(writer("A")), b(writer("B"));
    a->start();
    b->start();
    // Both waits must succeed before the pointers go: destroying a QThread that is still running
    // aborts the program.
    QVERIFY(a->wait(60000));
    QVERIFY(b->wait(60000));
    const IniFile ini(path);
    QCOMPARE(ini.readSection("A").size(), 60);
    QCOMPARE(ini.readSection("B").size(), 60);
    QVERIFY(!QFile::exists(path + ".lck"));
}

void TestFiles::win1252RoundTrip()
{
    const QString s = QString::fromUtf8("Ação € “x” ñ");
    const QByteArray b = Win1252::encode(s);
    // The euro sign and curly quotes sit at 0x80, 0x93 and 0x94, where Latin-1 has control codes,
    // so a Latin-1 conversion would fail here.
    QCOMPARE(b, QByteArray("A\xe7\xe3o \x80 \x93x\x94 \xf1"));
    QCOMPARE(Win1252::decode(b), s);
    // One character without a WIN1252 code gives one question mark, not one for each of its UTF-8
    // bytes.
    QCOMPARE(Win1252::encode(QString::fromUtf8("漢")), QByteArray("?"));
}

void TestFiles::findNoCase()
{
    QTemporaryDir dir;
    QFile f(dir.filePath("LOGIN.TXT"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    QCOMPARE(Paths::findNoCase(dir.path(), "login.txt"), dir.filePath("LOGIN.TXT"));
    // With no match the name comes back as asked, joined to the folder, rather than an empty path.
    QCOMPARE(Paths::findNoCase(dir.path(), "other.txt"), dir.filePath("other.txt"));
}

QUARVEL_TEST_MAIN(TestFiles)
#include "tst_files.moc"
