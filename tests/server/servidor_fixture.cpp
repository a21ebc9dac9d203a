/*
 * Brings up a private Firebird server with the database, accounts and connection profile, logs in
 * through the real login window, and runs a copy of the test program as another desk. prepara()
 * has to succeed first, because EntraComo() loads the profile it saves; Sai() takes down what a
 * login leaves. A desk and its parent talk over pipes: the copy prints "pronta" and blocks on
 * stdin, esperaPronta() sees the line, prossegue() releases it, and termina() collects the rest
 * and the exit code.
 */
#include "servidor_fixture.h"

#include <cstdio>

#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "Respostas.h"
#include "frame/TfmManLog.h"
#include "frame/TfmManPri.h"
#include "platform/db/Database.h"
#include "platform/files/Paths.h"
#include "platform/widgets/ModalRunner.h"
#include "services/Globais.h"
#include "services/TfmManGDB.h"

namespace {
/// Users made in GerUsu by SYSDBA (the trigger grants each one the role); password hash of "X".
const char *const kUsuariosServidor =
    "insert into GerUsu (CodUsu, LogUsu, NomUsu, SenUsu, Se2Usu, CodEmp, CodGUs)"
    " values (31, 'CONSULTA', 'Consulta', 'RDlE.I8mptE', 'RDlE.I8mptE', 1, 3);\n"
    "insert into GerUsu (CodUsu, LogUsu, NomUsu, SenUsu, Se2Usu, CodEmp, CodGUs)"
    " values (32, 'CAIXA2', 'Segunda mesa', 'RDlE.I8mptE', 'RDlE.I8mptE', 1, 2);\n";
}

bool BaseNoServidor::prepara()
{
    if (!m_config.isValid()) {
        m_erro = QStringLiteral("Pasta de configuração não criada");
        return false;
    }
    // Each step needs the one before, and the chain stops at the first failure. m_erro stays empty
    // here, so erro() falls back to the server's own message.
    if (!servidor.start() || !servidor.makeDatabase(arquivo(), true)
        || !servidor.runAsSysdba(arquivo(), QString::fromLatin1(kUsuariosServidor)))
        return false;
    // The server accounts, as the administrator makes them: the login's name, the database password.
    for (const char *conta : {"DEMO", "CONSULTA", "CAIXA2", "OUTRO"})
        if (!servidor.createAccount(arquivo(), QString::fromLatin1(conta), senhaBanco()))
            return false;
    // Has to come before save(), so that the profile lands in the temporary folder.
    Paths::setSettingsDir(m_config.path());
    if (!perfil().save()) {
        m_erro = QStringLiteral("Perfil de conexão não gravado em %1").arg(ConnectionProfile::fileName());
        return false;
    }
    return true;
}

ConnectionProfile BaseNoServidor::perfil() const
{
    ConnectionProfile p;
    p.servidor = servidor.serverText(arquivo());
    p.servidorUsuarios = p.servidor;
    p.usuario = QStringLiteral("SYSDBA");
    p.senhaPadrao = senhaBanco();
    p.senhaAlternativa = senhaBanco();
    return p;
}

int EntraComo(const QString &usuario, const QString &senha, int mensagens)
{
    if (!fmManGDB)
        fmManGDB = new TfmManGDB(ConnectionProfile::load(), ArgumentosConexao{});
    DefineEncerramento([] {}); // a refused login is cancelled; the test goes on
    TfmManLog login;
    ModalRunner::enqueue([&](QDialog *d) {
        auto *l = qobject_cast<TfmManLog *>(d);
        QTest::keyClicks(l->EdUsuario, usuario);
        QTest::keyClicks(l->EdSenha, senha);
        QTest::keyClick(l->EdSenha, Qt::Key_Return);
        // An accepted login has closed the window by now. If it is still open with result 0, the
        // click on Cancel is what lets exec() return.
        if (l->isVisible() && l->result() == 0)
            QTest::mouseClick(l->bCancelar, Qt::LeftButton); // refused: the test reads the message
    });
    Respostas::okVarias(mensagens); // the messages open while the login is being answered
    return ModalRunner::exec(&login);
}

void Sai()
{
    delete fmManGDB;
    fmManGDB = nullptr;
    Database::close();
}

void OutraMesa::inicia(const QString &tarefa, const QStringList &argumentos, const QString &senha)
{
    // setProcessEnvironment() replaces the whole environment, hence the copy of the current one.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUARVEL_MESA_SENHA"), senha);
    m_processo.setProcessEnvironment(env);
    m_linhas.clear();
    m_erros.clear();
    m_processo.setProgram(QCoreApplication::applicationFilePath());
    m_processo.setArguments(QStringList{"--mesa", tarefa} + argumentos);
    m_processo.setProcessChannelMode(QProcess::SeparateChannels);
    m_processo.start();
}

void OutraMesa::le()
{
    // Takes whole lines only: a half-arrived one stays buffered for the next call.
    while (m_processo.canReadLine())
        m_linhas << QString::fromUtf8(m_processo.readLine()).trimmed();
    m_erros += QString::fromUtf8(m_processo.readAllStandardError());
}

bool OutraMesa::esperaPronta()
{
    QElapsedTimer relogio;
    relogio.start();
    while (relogio.elapsed() < 120000) {
        le();
        if (m_linhas.contains(QStringLiteral("pronta")))
            return true;
        if (m_processo.state() == QProcess::NotRunning)
            return false;
        // No event loop runs here, so this wait is also what lets QProcess take in output and
        // notice the end.
        m_processo.waitForReadyRead(50);
    }
    return false;
}

void OutraMesa::prossegue()
{
    m_processo.write("vai\n");
    m_processo.waitForBytesWritten(5000);
}

bool OutraMesa::termina(int msecs)
{
    // waitForFinished() returns false for a process that has already ended, so the state is
    // checked first.
    const bool fim = m_processo.state() == QProcess::NotRunning || m_processo.waitForFinished(msecs);
    if (!fim) {
        m_processo.kill();
        m_processo.waitForFinished(5000);
    }
    m_processo.setReadChannel(QProcess::StandardOutput);
    le();
    // Picks up a last line without a newline, which le() leaves behind.
    const QString resto = QString::fromUtf8(m_processo.readAllStandardOutput()).trimmed();
    if (!resto.isEmpty())
        m_linhas << resto.split('\n');
    return fim && m_processo.exitStatus() == QProcess::NormalExit && m_processo.exitCode() == 0;
}

QString SenhaDaMesa() { return qEnvironmentVariable("QUARVEL_MESA_SENHA"); }

void MesaPronta()
{
    MesaResponde(QStringLiteral("pronta"));
    // A line or the end of input releases the desk; the text is not looked at.
    char linha[16];
    if (!std::fgets(linha, sizeof linha, stdin))
        return;
}

void MesaResponde(const QString &linha)
{
    std::fputs(qPrintable(linha + '\n'), stdout);
    // Output to a pipe is buffered, so without the flush the parent could miss "pronta" while both
    // sides wait.
    std::fflush(stdout);
}
