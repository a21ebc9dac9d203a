/*
 * Builds a private Firebird server in a temporary folder and runs it as a child process on a
 * loopback port of its own. start() prepares the folder, its configuration and its security
 * database once, then launches the server and polls the port until it answers. Databases and
 * accounts are made over that port as SYSDBA, with a password drawn for each fixture, so the
 * server has to be running by then. Failures are kept as text in m_error and reported as false,
 * and stop() returns once the port is quiet or its time limits run out.
 */
#include "ServerFixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QThread>

#include "platform/db/DbError.h"
#include "platform/db/EmbeddedEngine.h"
#include "TestDatabase.h"

namespace {

/// A port of the loopback address that nothing listens on now (the system picks it).
int portoLivre()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 makes bind() pick a free port, which getsockname() then reads back. The socket is
    // closed before returning, so the port is free only at that moment; start() tries again when
    // another program takes it first. A result of 0 means failure.
    a.sin_port = 0;
    socklen_t n = sizeof a;
    int porto = 0;
    if (::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0
        && ::getsockname(s, reinterpret_cast<sockaddr *>(&a), &n) == 0)
        porto = ntohs(a.sin_port);
    ::close(s);
    return porto;
}

/// Something accepts connections on the loopback port.
bool portoAtende(int porto)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(quint16(porto));
    const bool ok = ::connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}

QString senhaAleatoria()
{
    // Look-alike characters such as I, O, l, 0 and 1 are left out, and there is no quote to
    // escape. The sizeof counts the terminating zero, hence the minus one.
    static const char letras[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnpqrstuvwxyz23456789";
    QString s;
    for (int i = 0; i < 16; ++i)
        s += QLatin1Char(letras[QRandomGenerator::global()->bounded(int(sizeof letras - 1))]);
    return s;
}

// Makes an SQL string literal, doubling inner quotes: d'agua becomes 'd''agua'.
QString entreAspas(QString s) { return "'" + s.replace("'", "''") + "'"; }

bool gravaArquivo(const QString &caminho, const QByteArray &conteudo)
{
    QFile f(caminho);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(conteudo) == conteudo.size();
}

/// The environment of a program that works on the server's folder as its engine.
QProcessEnvironment ambienteDoServidor(const QString &dir)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // FIREBIRD makes this folder the engine's root, so its firebird.conf is read instead of the
    // installed one; lock and temporary files stay apart from other engines on the machine too.
    env.insert("FIREBIRD", dir);
    env.insert("FIREBIRD_LOCK", dir + "/lock");
    env.insert("FIREBIRD_TMP", dir + "/tmp");
    // The Firebird client takes these two as default credentials, so values inherited from the
    // user's shell must not reach the child programs.
    env.remove("ISC_USER");
    env.remove("ISC_PASSWORD");
    return env;
}

// Numbers the connections of asSysdba(), because addDatabase() with a name already in use would
// replace the older connection.
int g_conexoesSysdba = 0;
}

// Drawn once per fixture: prepare() stores this password in the security database and the later
// SYSDBA logins use the same one.
ServerFixture::ServerFixture() : m_sysdba(senhaAleatoria()) {}

ServerFixture::~ServerFixture() { stop(true); }

QString ServerFixture::makedbProgram()
{
    // The environment variable wins over the path built into the program; an empty variable counts
    // as unset.
    const QString env = qEnvironmentVariable("QUARVEL_MAKEDB");
    return env.isEmpty() ? QStringLiteral(QUARVEL_MAKEDB) : env;
}

QString ServerFixture::serverProgram()
{
    const QString env = qEnvironmentVariable("QUARVEL_FIREBIRD_SERVER");
    return env.isEmpty() ? QStringLiteral("/usr/sbin/firebird") : env;
}

// Returns false so that a caller can record the reason and leave in one statement.
bool ServerFixture::fail(const QString &why)
{
    m_error = why;
    return false;
}

QString ServerFixture::log() const
{
    QString texto;
    for (const char *nome : {"firebird.log", "servidor.out"}) {
        QFile f(dir() + "/" + nome);
        // Takes at most the last 2000 bytes of each file; a file that cannot be opened adds
        // nothing.
        if (f.open(QIODevice::ReadOnly))
            texto += QString::fromLocal8Bit(f.readAll().right(2000));
    }
    return texto;
}

QString ServerFixture::databasePath(const QString &fileName) const { return dir() + "/data/" + fileName; }

QString ServerFixture::serverText(const QString &fileName) const
{
    // With port 3055 and file a.fdb this gives localhost/3055: followed by the full path of
    // data/a.fdb. Naming the host sends the connection through the server rather than an embedded
    // engine.
    return QStringLiteral("localhost/%1:%2").arg(m_port).arg(databasePath(fileName));
}

ConnectionParams ServerFixture::params(const QString &fileName, const QString &user, const QString &password,
                                       const QString &role) const
{
    ConnectionParams p;
    p.server = serverText(fileName);
    p.user = user;
    p.password = password;
    p.role = role;
    return p;
}

/// The folder: the installed engine's modules linked in, a copy of the character-set module
/// (the engine refuses one reached through a link), the configuration and the security
/// database, whose SYSDBA gets this run's password. The security database is made by isql
/// on the embedded engine of the same folder, before the server runs.
bool ServerFixture::prepare()
{
    // Later starts reuse the folder and its security database, so accounts survive a restart.
    if (m_prepared)
        return true;
    if (!m_dir.isValid())
        return fail(QStringLiteral("Pasta temporária do servidor não criada"));
    if (!QFileInfo(serverProgram()).isExecutable())
        return fail(QStringLiteral("Servidor Firebird não instalado: %1 (scripts/setup instala firebird3.0-server)")
                        .arg(serverProgram()));
    const QString engine = EmbeddedEngine::engineDir();
    const QString d = dir();
    for (const char *sub : {"lock", "tmp", "data", "intl"})
        if (!QDir().mkpath(d + "/" + sub))
            return fail(QStringLiteral("Não foi possível criar %1/%2").arg(d, sub));
    for (const char *nome : {"plugins", "lib", "UDF", "firebird.msg", "plugins.conf", "fbtrace.conf"}) {
        const QString alvo = engine + "/" + nome;
        // An entry the installed engine does not have is skipped; one that exists but cannot be
        // linked is a failure.
        if (QFileInfo::exists(alvo) && !QFile::link(alvo, d + "/" + nome))
            return fail(QStringLiteral("Não foi possível ligar %1").arg(alvo));
    }
    for (const char *nome : {"libfbintl.so", "fbintl.conf"}) {
        const QString origem = engine + "/intl/" + nome;
        if (QFileInfo::exists(origem) && !QFile::copy(origem, d + "/intl/" + nome))
            return fail(QStringLiteral("Não foi possível copiar %1").arg(origem));
    }
    if (!gravaArquivo(d + "/databases.conf", "# the databases of this test server are named by path\n"))
        return fail(QStringLiteral("Não foi possível gravar databases.conf"));
    // firebird.conf is written here, before isql runs, because its SecurityDatabase entry names
    // the file that isql creates below.
    if (!escolhePorta())
        return false;

    QProcess isql;
    isql.setProcessEnvironment(ambienteDoServidor(d));
    isql.setWorkingDirectory(d);
    isql.setProcessChannelMode(QProcess::MergedChannels);
    const QString programa = qEnvironmentVariable("QUARVEL_ISQL", QStringLiteral("/usr/bin/isql-fb"));
    // With -b isql stops at the first error and exits with a nonzero code, which the check after
    // the run relies on.
    isql.start(programa, {"-q", "-b", "-user", "SYSDBA"});
    if (!isql.waitForStarted(10000))
        return fail(QStringLiteral("isql não iniciou (%1): %2").arg(programa, isql.errorString()));
    // The script goes through standard input, which keeps the password off the command line. The
    // two-argument arg() fills both places in one pass, so a percent sign in the path is not taken
    // for a place marker.
    isql.write(QStringLiteral("create database %1;\ncreate user SYSDBA password %2;\ncommit;\nexit;\n")
                   .arg(entreAspas(d + "/security3.fdb"), entreAspas(m_sysdba))
                   .toUtf8());
    isql.closeWriteChannel();
    if (!isql.waitForFinished(60000) || isql.exitStatus() != QProcess::NormalExit || isql.exitCode() != 0)
        return fail(QStringLiteral("Banco de segurança do servidor não criado: %1")
                        .arg(QString::fromLocal8Bit(isql.readAll())));
    m_prepared = true;
    return true;
}

bool ServerFixture::escolhePorta()
{
    m_port = portoLivre();
    if (m_port <= 0)
        return fail(QStringLiteral("Nenhuma porta livre no endereço local"));
    // The port reaches the server only through this file, so each new choice rewrites it whole.
    // The second arg() replaces every %2 with the folder.
    if (!gravaArquivo(dir() + "/firebird.conf",
                      QStringLiteral("# A test server: this folder, the loopback address, a port of its own.\n"
                                     "RemoteServicePort = %1\n"
                                     "RemoteBindAddress = 127.0.0.1\n"
                                     "RemoteAuxPort = 0\n"
                                     "ServerMode = Super\n"
                                     "SecurityDatabase = %2/security3.fdb\n"
                                     "TempDirectories = %2/tmp\n"
                                     "GuardianOption = 0\n")
                          .arg(m_port)
                          .arg(dir())
                          .toUtf8()))
        return fail(QStringLiteral("Não foi possível gravar firebird.conf"));
    return true;
}

bool ServerFixture::start()
{
    // Clears the reason left by an earlier call, so that m_error speaks of this one.
    m_error.clear();
    if (isRunning())
        return true;
    if (!prepare())
        return false;
    if (m_started)
        return startOnce(); // a restart keeps its port: the desks' profiles name it
    // The first start: another program may take the port between its choice and the start.
    for (int tentativa = 0; tentativa < 3; ++tentativa) {
        // Round 0 uses the port already written to firebird.conf; rounds 1 and 2 choose another
        // and write it before launching.
        if (tentativa > 0 && !escolhePorta())
            return false;
        if (startOnce()) {
            m_started = true;
            return true;
        }
    }
    return false;
}

bool ServerFixture::startOnce()
{
    // Checked before the launch, since the wait below would otherwise take another program's
    // answer on this port for the server's.
    if (portoAtende(m_port))
        return fail(QStringLiteral("A porta %1 já está em uso por outro programa").arg(m_port));
    m_server.setProgram(serverProgram());
    m_server.setArguments({});
    m_server.setWorkingDirectory(dir());
    m_server.setProcessEnvironment(ambienteDoServidor(dir()));
    m_server.setStandardInputFile(QProcess::nullDevice());
    // Appending keeps the output of earlier runs in the folder across restarts, where log() finds
    // it.
    m_server.setStandardOutputFile(dir() + "/servidor.out", QIODevice::Append);
    m_server.setProcessChannelMode(QProcess::MergedChannels);
    // The server goes with the test, however the test ends.
    m_server.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    m_server.start();
    if (!m_server.waitForStarted(10000))
        return fail(QStringLiteral("Servidor Firebird não iniciou (%1): %2").arg(serverProgram(), m_server.errorString()));
    QElapsedTimer relogio;
    relogio.start();
    // Polls about every 20 ms for up to 30 seconds; a server that exits early is reported at once
    // with its log instead of using up the wait.
    while (relogio.elapsed() < 30000) {
        if (m_server.state() == QProcess::NotRunning)
            return fail(QStringLiteral("O servidor Firebird terminou ao iniciar (porta %1):\n%2").arg(m_port).arg(log()));
        if (portoAtende(m_port)) {
            // A server that could not take the port ends at once; the one answering is ours.
            QThread::msleep(100);
            if (m_server.state() != QProcess::NotRunning)
                return true;
            // The process ended during the pause, so the next round finds it not running and
            // reports the failure.
            continue;
        }
        QThread::msleep(20);
    }
    // Killed before reporting, so that a later attempt does not find a half-started process and
    // take it for a running server.
    stop(true);
    return fail(QStringLiteral("O servidor Firebird não atendeu na porta %1 em 30 s:\n%2").arg(m_port).arg(log()));
}

void ServerFixture::stop(bool kill)
{
    if (m_server.state() == QProcess::NotRunning)
        return;
    if (kill)
        m_server.kill();
    else
        m_server.terminate();
    // A process frozen by SIGSTOP does not act on SIGTERM until it is resumed, so a polite stop
    // can use up these 20 seconds; SIGKILL ends it even while frozen.
    if (!m_server.waitForFinished(20000)) {
        m_server.kill();
        m_server.waitForFinished(5000);
    }
    // The port is free again once nothing answers on it.
    QElapsedTimer relogio;
    relogio.start();
    // A restart keeps its port, and startOnce() refuses one that still answers. The wait gives up
    // after 5 seconds.
    while (portoAtende(m_port) && relogio.elapsed() < 5000)
        QThread::msleep(20);
}

bool ServerFixture::isRunning() const { return m_server.state() != QProcess::NotRunning; }

void ServerFixture::freeze(bool frozen)
{
    // A stopped process keeps its sockets open, so clients meet silence rather than a closed
    // connection. isRunning() stays true meanwhile.
    if (isRunning())
        ::kill(pid_t(m_server.processId()), frozen ? SIGSTOP : SIGCONT);
}

bool ServerFixture::makeDatabase(const QString &fileName, bool withDemo)
{
    m_error.clear();
    QProcess makedb;
    makedb.setProcessChannelMode(QProcess::MergedChannels);
    QStringList args;
    if (withDemo)
        args << "--demo" << TestDatabase::demoDir();
    // The password goes through the standard input, never on the command line.
    args << "--password-stdin" << TestDatabase::schemaDir() << serverText(fileName);
    makedb.start(makedbProgram(), args);
    if (!makedb.waitForStarted(10000))
        return fail(QStringLiteral("makedb não iniciou (%1): %2").arg(makedbProgram(), makedb.errorString()));
    // The newline ends the password line, and closing the channel tells makedb that no more input
    // follows.
    makedb.write((m_sysdba + QLatin1Char('\n')).toUtf8());
    makedb.closeWriteChannel();
    // Allows ten minutes, as makedb builds the whole schema and, when asked, loads the demo data.
    if (!makedb.waitForFinished(600000) || makedb.exitStatus() != QProcess::NormalExit || makedb.exitCode() != 0)
        return fail(QStringLiteral("makedb falhou em %1: %2").arg(serverText(fileName), QString::fromLocal8Bit(makedb.readAll())));
    return true;
}

bool ServerFixture::asSysdba(const QString &fileName, const std::function<void(const QSqlDatabase &)> &work)
{
    m_error.clear();
    const QString nome = QStringLiteral("servidorSysdba%1").arg(++g_conexoesSysdba);
    bool ok = true;
    {
        // The handle lives in this inner block because removeDatabase() must run when no
        // QSqlDatabase copy of the connection is left.
        QSqlDatabase db = QSqlDatabase::addDatabase("QIBASE", nome);
        db.setDatabaseName(serverText(fileName));
        db.setUserName("SYSDBA");
        db.setPassword(m_sysdba);
        db.setConnectOptions("ISC_DPB_LC_CTYPE=UTF8");
        if (!db.open()) {
            ok = fail(QStringLiteral("SYSDBA não conectou a %1: %2").arg(serverText(fileName), db.lastError().text()));
        } else {
            // A DbError thrown by the work becomes a false result, with the engine's text and the
            // statement in m_error, so callers need not catch it.
            try {
                work(db);
            } catch (const DbError &e) {
                ok = fail(QStringLiteral("%1\n%2").arg(e.engineText(), e.statement()));
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(nome);
    return ok;
}

bool ServerFixture::runAsSysdba(const QString &fileName, const QString &script)
{
    return asSysdba(fileName, [&](const QSqlDatabase &db) { Database::runScript(script, db); });
}

QVariant ServerFixture::valueAsSysdba(const QString &fileName, const QString &sql)
{
    // Stays an invalid QVariant when the connection or the query fails; the reason is then in
    // m_error.
    QVariant v;
    asSysdba(fileName, [&](const QSqlDatabase &db) { v = Database::scalar(sql, {}, db); });
    return v;
}

bool ServerFixture::createAccount(const QString &fileName, const QString &user, const QString &password)
{
    // A copy, because replace() changes the string in place. The name goes in as a quoted
    // identifier, which keeps its case, with inner double quotes doubled. CREATE OR ALTER gives an
    // existing account the new password instead of failing.
    QString nome = user;
    return runAsSysdba(fileName, QStringLiteral("CREATE OR ALTER USER \"%1\" PASSWORD %2;")
                                     .arg(nome.replace("\"", "\"\""), entreAspas(password)));
}
