#include <cstring>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "platform/db/Database.h"
#include "platform/db/EmbeddedEngine.h"
#include "TestDatabase.h"

/// The embedded engine's start on a thread of its own, seen from the end of the process: a
/// program that ends before its first connection (the access check refused it) ends cleanly,
/// whether or not anything waited for the warm-up.
class TestMotorEmbutido : public QObject
{
    Q_OBJECT
private slots:
    void programaTerminaComAquecimento_data();
    void programaTerminaComAquecimento();
};

void TestMotorEmbutido::programaTerminaComAquecimento_data()
{
    QTest::addColumn<QString>("modo");
    QTest::addColumn<bool>("arquivoExiste");
    QTest::newRow("ends without waiting for the warm-up") << "sai" << true;
    QTest::newRow("waits for the warm-up, then ends") << "espera" << true;
    QTest::newRow("no file: no warm-up") << "sai" << false;
}

void TestMotorEmbutido::programaTerminaComAquecimento()
{
    QFETCH(QString, modo);
    QFETCH(bool, arquivoExiste);
    QTemporaryDir pasta;
    const QString alvo = pasta.filePath("base.fdb");
    if (arquivoExiste) {
        TestDatabase db;
        Database::close();
        QVERIFY(QFile::copy(db.file(), alvo));
    }

    QProcess filho;
    filho.setProgram(QCoreApplication::applicationFilePath());
    filho.setArguments({"--aquecimento", modo, alvo});
    filho.start();
    QVERIFY(filho.waitForFinished(120000));
    const QString erros = QString::fromUtf8(filho.readAllStandardError());
    QVERIFY2(filho.exitStatus() == QProcess::NormalExit && filho.exitCode() == 0, qPrintable(erros));
    QVERIFY2(!erros.contains("terminate"), qPrintable(erros));
}

int main(int argc, char **argv)
{
    // The child: starts the warm-up as the program's start-up does and ends at once, like a
    // program whose access check refused it (or after waiting for it, as a connection does).
    if (argc == 4 && std::strcmp(argv[1], "--aquecimento") == 0) {
        QCoreApplication app(argc, argv);
        EmbeddedEngine::startWarmUp(QString::fromLocal8Bit(argv[3]), "SYSDBA", "test");
        if (std::strcmp(argv[2], "espera") == 0)
            EmbeddedEngine::waitWarmUp();
        return 0;
    }
    QUARVEL_TEST_START(argc, argv);
    TestMotorEmbutido tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_motorembutido.moc"
