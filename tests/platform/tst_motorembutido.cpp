#include <cstdio>
#include <cstring>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "platform/db/Database.h"
#include "platform/db/EmbeddedEngine.h"
#include "TestDatabase.h"

/// The embedded engine's start on a thread of its own, seen from the end of the process: a
/// program that ends before its first connection (the access check refused it) ends cleanly,
/// whether or not anything waited for the warm-up. And what the engine of a fresh process
/// loads at its first connection, by the profile's settings.
class TestMotorEmbutido : public QObject
{
    Q_OBJECT
private slots:
    void programaTerminaComAquecimento_data();
    void programaTerminaComAquecimento();
    void rastreioDoMotor_data();
    void rastreioDoMotor();

private:
    QTemporaryDir m_base; ///< a database file the children of rastreioDoMotor connect to
};

void TestMotorEmbutido::rastreioDoMotor_data()
{
    QTest::addColumn<QString>("perfil"); ///< keys of [IVask] besides the server
    QTest::addColumn<bool>("carregado");
    QTest::newRow("not asked: the trace plugin is not loaded") << "" << false;
    QTest::newRow("asked for") << "RastreioMotor=Sim\n" << true;
    QTest::newRow("said no") << "RastreioMotor=Nao\n" << false;
    QTest::newRow("asked for, in small letters") << "RastreioMotor=sim\n" << true;
}

/// A fresh process connects through the engine's folder the program writes from its profile; the
/// engine loads its trace plugin (0.6 MB of the process, traced or not) only when the profile
/// asks for it, and works either way.
void TestMotorEmbutido::rastreioDoMotor()
{
    QFETCH(QString, perfil);
    QFETCH(bool, carregado);
    const QString alvo = m_base.filePath("base.fdb");
    if (!QFile::exists(alvo)) {
        TestDatabase db;
        Database::close();
        QVERIFY(QFile::copy(db.file(), alvo));
    }
    QTemporaryDir pasta;
    QDir().mkpath(pasta.filePath("config"));
    QFile ini(pasta.filePath("config/conexao.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(("[IVask]\nServidor=" + alvo + "\n" + perfil).toUtf8());
    ini.close();

    QProcess filho;
    // An engine folder of its own: the firebird.conf it writes is this profile's alone.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QUARVEL_FIREBIRD_ROOT", pasta.filePath("motor"));
    env.insert("QUARVEL_CONFIG_DIR", pasta.filePath("config"));
    filho.setProcessEnvironment(env);
    filho.setProgram(QCoreApplication::applicationFilePath());
    filho.setArguments({"--rastreio", alvo});
    filho.start();
    QVERIFY(filho.waitForFinished(120000));
    const QString erros = QString::fromUtf8(filho.readAllStandardError());
    QVERIFY2(filho.exitStatus() == QProcess::NormalExit && filho.exitCode() == 0, qPrintable(erros));
    QCOMPARE(QString::fromUtf8(filho.readAllStandardOutput()).trimmed(),
             carregado ? QStringLiteral("rastreio carregado") : QStringLiteral("rastreio ausente"));
}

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
    // The child: connects as the program does, reads a row and says whether the engine loaded
    // its trace plugin.
    if (argc == 3 && std::strcmp(argv[1], "--rastreio") == 0) {
        QCoreApplication app(argc, argv);
        try {
            Database::open({QString::fromLocal8Bit(argv[2]), "SYSDBA", "test"});
            if (Database::scalar(QStringLiteral("select count(*) from RDB$DATABASE")).toInt() != 1)
                return 3;
            Database::close();
        } catch (const std::exception &e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 2;
        }
        QFile mapas(QStringLiteral("/proc/self/maps"));
        if (!mapas.open(QIODevice::ReadOnly))
            return 4;
        std::printf("%s\n", mapas.readAll().contains("libfbtrace") ? "rastreio carregado" : "rastreio ausente");
        return 0;
    }
    QUARVEL_TEST_START(argc, argv);
    TestMotorEmbutido tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_motorembutido.moc"
