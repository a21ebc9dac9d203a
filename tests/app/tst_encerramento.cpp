#include <csignal>
#include <cstdio>
#include <cstring>

#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "TestDatabase.h"
#include "frame/Inicializacao.h"
#include "frame/RegistroApp.h"
#include "frame/TfmManLog.h"
#include "frame/TfmManPri.h"
#include "platform/db/ConnectionProfile.h"
#include "platform/db/Database.h"
#include "platform/files/Paths.h"
#include "platform/widgets/ModalRunner.h"
#include "services/TraducaoErros.h"

/// The program told to end by SIGTERM or SIGINT (the session ends, or Ctrl+C in the terminal
/// that started it) while a person works in it: it ends as closing its main window does, with a
/// clean exit code and without reporting a lost connection.
class TestEncerramento : public QObject
{
    Q_OBJECT
private slots:
    void sinalEncerraComoOFechamento_data();
    void sinalEncerraComoOFechamento();
};

void TestEncerramento::sinalEncerraComoOFechamento_data()
{
    QTest::addColumn<int>("sinal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
}

void TestEncerramento::sinalEncerraComoOFechamento()
{
    QFETCH(int, sinal);
    QTemporaryDir pasta;
    const QString base = pasta.filePath("base.fdb");
    {
        TestDatabase db(true);
        Database::close();
        QVERIFY(QFile::copy(db.file(), base));
        QFile::setPermissions(base, QFile::ReadOwner | QFile::WriteOwner);
    }

    QProcess programa;
    programa.setProgram(QCoreApplication::applicationFilePath());
    programa.setArguments({"--programa", base, pasta.filePath("config")});
    programa.start();
    QVERIFY(programa.waitForStarted());
    QByteArray saida;
    while (!saida.contains("PRONTO") && programa.state() == QProcess::Running) {
        programa.waitForReadyRead(1000);
        saida += programa.readAllStandardOutput();
    }
    QVERIFY2(saida.contains("PRONTO"), programa.readAllStandardError().constData());
    // Some time at work first: the database engine's own threads are running by then (a signal
    // that landed in one of them left the engine spinning in the detach at the end).
    QTest::qWait(2000);

    ::kill(pid_t(programa.processId()), sinal);
    QVERIFY(programa.waitForFinished(60000));
    saida += programa.readAllStandardOutput();
    const QString erros = QString::fromUtf8(programa.readAllStandardError());
    QVERIFY2(programa.exitStatus() == QProcess::NormalExit, qPrintable(erros));
    QVERIFY2(programa.exitCode() == 0, qPrintable(erros));
    // Every dialog the program showed is written out by the child; none may have appeared.
    QVERIFY2(!saida.contains("DIALOGO"), saida.constData());
    QVERIFY2(!erros.contains(QStringLiteral("conexão"), Qt::CaseInsensitive), qPrintable(erros));
    QVERIFY2(saida.contains("FORMULARIOS 0"), saida.constData());
    QVERIFY2(saida.contains("BANCO 1"), saida.constData());
}

namespace {
/// The program as main() runs it, on the given database, logged in as the demo user with the
/// "Parametros" form open. Any other dialog is written out and closed.
int programa(int argc, char **argv)
{
    QUARVEL_TEST_START(argc, argv);
    ModalRunner::setStrict(false);
    Paths::setSettingsDir(QString::fromLocal8Bit(argv[3]));
    ConnectionProfile perfil;
    perfil.servidor = QString::fromLocal8Bit(argv[2]);
    perfil.senhaPadrao = QStringLiteral("test");
    if (!perfil.save())
        return 3;
    InstalaTratamentoErros();
    InstalaEncerramentoPorSinal();
    RegistraFormulariosApp();
    static QPointer<TfmManPri> principal;
    DefineFabricaFormPrincipal([] {
        principal = new TfmManPri;
        return principal.data();
    });
    ModalRunner::enqueue([](QDialog *d) {
        auto *l = qobject_cast<TfmManLog *>(d);
        if (!l)
            return;
        QTest::keyClicks(l->EdUsuario, "demo");
        QTest::keyClicks(l->EdSenha, "demo");
        QTest::keyClick(l->EdSenha, Qt::Key_Return);
    });
    if (IniciaPrograma(app.arguments()) != Inicio::Pronto)
        return 4;
    QElapsedTimer espera;
    espera.start();
    while (principal && principal->PrimeiraAtivacao != QLatin1String("N") && espera.elapsed() < 30000)
        QTest::qWait(20);
    if (!principal || principal->PrimeiraAtivacao != QLatin1String("N"))
        return 6;
    // From here on any dialog is a failure of the ending: it is written out and left.
    auto vigia = [](QDialog *d) {
        std::printf("DIALOGO %s\n", qPrintable(d->windowTitle()));
        std::fflush(stdout);
        d->reject();
    };
    for (int i = 0; i < 20; ++i)
        ModalRunner::enqueue(vigia);
    principal->OpArquivos(QStringLiteral("FAT0303"));
    if (!principal->formularioAberto(QStringLiteral("FAT0303")))
        return 5;
    QTimer::singleShot(0, [] {
        std::printf("PRONTO\n");
        std::fflush(stdout);
    });
    const int codigo = app.exec();
    std::printf("FORMULARIOS %d\n", principal ? principal->quantidadeAbertos() : 0);
    // The connection is still there for what the ending writes.
    try {
        std::printf("BANCO %d\n", Database::scalar(QStringLiteral("select 1 from rdb$database")).toInt());
    } catch (const std::exception &) {
        std::printf("BANCO PERDIDO\n");
    }
    std::fflush(stdout);
    EncerraPrograma();
    return codigo;
}
}

int main(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--programa") == 0)
        return programa(argc, argv);
    QUARVEL_TEST_START(argc, argv);
    TestEncerramento tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_encerramento.moc"
