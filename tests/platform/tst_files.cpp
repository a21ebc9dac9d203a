#include <QTemporaryDir>
#include <QTest>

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
    QCOMPARE(text, QString("; keep me\r\n[A]\r\nk=2\r\nodd line\r\nnew=3\r\n\r\n[B]\r\nz=9\r\n\r\n[C]\r\nc=4\r\n"));
}

void TestFiles::win1252RoundTrip()
{
    const QString s = QString::fromUtf8("Ação € “x” ñ");
    const QByteArray b = Win1252::encode(s);
    QCOMPARE(b, QByteArray("A\xe7\xe3o \x80 \x93x\x94 \xf1"));
    QCOMPARE(Win1252::decode(b), s);
    QCOMPARE(Win1252::encode(QString::fromUtf8("漢")), QByteArray("?"));
}

void TestFiles::findNoCase()
{
    QTemporaryDir dir;
    QFile f(dir.filePath("LOGIN.TXT"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    QCOMPARE(Paths::findNoCase(dir.path(), "login.txt"), dir.filePath("LOGIN.TXT"));
    QCOMPARE(Paths::findNoCase(dir.path(), "other.txt"), dir.filePath("other.txt"));
}

QUARVEL_TEST_MAIN(TestFiles)
#include "tst_files.moc"
