#include "platform/db/Database.h"

#include <ibase.h>

#include <atomic>
#include <cstdarg>
#include <cstring>
#include <functional>
#include <mutex>
#include <vector>
#include <thread>

#include <QCoreApplication>
#include <QDebug>
#include <QPluginLoader>
#include <QPointer>
#include <QSqlDriver>
#include <QSqlDriverPlugin>
#include <QThread>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QRegularExpression>
#include <QSqlRecord>

#include "platform/db/DbError.h"
#include "platform/db/EmbeddedEngine.h"
#include "platform/db/ReadStatements.h"
#include "platform/db/StatementCache.h"
#include "platform/db/VigiaComandos.h"

namespace {
ConnectionParams g_params;
std::atomic<int> g_esperaBloqueio{ConnectionParams::defaultLockTimeout()};

/// One database of a transaction as the client library takes it (its transaction element block).
struct DatabaseTeb
{
    isc_db_handle *database;
    int tpbLength;
    const ISC_UCHAR *tpb;
};

/// A read-write snapshot transaction that waits for another's lock at most `segundos`.
QByteArray databaseTpb(int segundos)
{
    QByteArray tpb;
    tpb += char(isc_tpb_version3);
    tpb += char(isc_tpb_write);
    tpb += char(isc_tpb_concurrency);
    tpb += char(isc_tpb_wait);
    tpb += char(isc_tpb_lock_timeout);
    tpb += char(4);
    for (int i = 0; i < 4; ++i)
        tpb += char((quint32(segundos) >> (8 * i)) & 0xff);
    return tpb;
}

/// A read-only read-committed transaction (the engine starts it committed: no snapshot).
QByteArray readCommittedTpb()
{
    QByteArray tpb;
    tpb += char(isc_tpb_version3);
    tpb += char(isc_tpb_read);
    tpb += char(isc_tpb_read_committed);
    tpb += char(isc_tpb_rec_version);
    tpb += char(isc_tpb_nowait);
    return tpb;
}

/// Connection options of dbMain for a role, or false when the role is not a plain name.
bool databaseOpcoesConexao(const QString &papel, QString *opcoes)
{
    static const QRegularExpression nomePapel(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]{0,62}$"));
    const QString role = papel.trimmed().toUpper();
    if (!role.isEmpty() && !nomePapel.match(role).hasMatch())
        return false;
    *opcoes = "ISC_DPB_LC_CTYPE=UTF8;ISC_DPB_SQL_ROLE_NAME=" + role;
    return true;
}

bool databaseMesmosParametros(const ConnectionParams &a, const ConnectionParams &b)
{
    return a.server.trimmed() == b.server.trimmed() && a.user == b.user && a.password == b.password
           && a.role.trimmed().toUpper() == b.role.trimmed().toUpper();
}

/// The opening ahead: its thread, and the driver it left open (handed to the GUI thread).
struct DatabaseAbertura
{
    std::mutex mutex;
    std::thread thread;
    ConnectionParams params;
    QSqlDriver *driver = nullptr;
    bool terminada = true; ///< the thread has done its work (or none was started)
    /// What waits for the end of the thread, run on the GUI thread (see whenAheadReady).
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> aoTerminar;
    std::function<void()> gancho; ///< see Database::setAheadHook
    // A process that ends without its application object: the thread must not stay joinable.
    ~DatabaseAbertura()
    {
        if (thread.joinable())
            thread.join();
    }
};

DatabaseAbertura &databaseAbertura()
{
    static DatabaseAbertura a;
    return a;
}

/// Waits for the opening ahead and takes its driver, when it is open with these parameters;
/// any other is closed. Returns null when there is none to take.
QSqlDriver *databaseTomaAbertura(const ConnectionParams *params)
{
    DatabaseAbertura &a = databaseAbertura();
    if (a.thread.joinable())
        a.thread.join();
    QSqlDriver *d = nullptr;
    {
        std::lock_guard<std::mutex> trava(a.mutex);
        std::swap(d, a.driver);
    }
    if (d && (!params || !d->isOpen() || !databaseMesmosParametros(*params, a.params))) {
        d->close();
        delete d;
        d = nullptr;
    }
    return d;
}
/// Runs, on the GUI thread, what waited for the opening ahead and is still there to hear it.
void databaseAvisaTermino()
{
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> aoTerminar;
    {
        DatabaseAbertura &a = databaseAbertura();
        std::lock_guard<std::mutex> trava(a.mutex);
        // The notice of an earlier opening, read late: this one's own notice follows.
        if (!a.terminada)
            return;
        std::swap(aoTerminar, a.aoTerminar);
    }
    for (auto &[contexto, pronta] : aoTerminar)
        if (contexto)
            pronta();
}

int g_depth = 0;
bool g_rollbackOnly = false;
bool g_perdida = false; ///< dbMain lost its server and was not opened again yet
bool g_perdaAvisada = false; ///< the loss of dbMain was shown to the person
quint64 g_cortesAoAbrir = 0; ///< the watch's cuts counted when dbMain was opened

/// dbMain as it is, never reopened (for the ends of a transaction).
QSqlDatabase conexaoAtual() { return QSqlDatabase::database(Database::connectionName(), false); }

/// Columns of the tables written through generated statements, by upper-case table name.
QHash<QString, QSet<QString>> g_colunasTabela;
/// Whether a table exists, by upper-case name, for the tables asked about (same lifetime).
QHash<QString, bool> g_tabelaExiste;

/// Drops dbMain and its prepared statements, whatever state the connection is in.
void fechaConexao()
{
    g_colunasTabela.clear();
    g_tabelaExiste.clear();
    if (!QSqlDatabase::contains(Database::connectionName()))
        return;
    StatementCache::releaseAll();
    ReadStatements::releaseAll();
    {
        QSqlDatabase db = conexaoAtual();
        db.close();
    }
    QSqlDatabase::removeDatabase(Database::connectionName());
}

/// The server's name in a server text ("host/port:path" gives "host/port"), or the text itself.
QString nomeDoServidor(const QString &servidor)
{
    const qsizetype dp = servidor.indexOf(QLatin1Char(':'));
    return dp > 1 ? servidor.left(dp) : servidor;
}

QString statusText(const ISC_STATUS *status)
{
    QString text;
    char buf[512];
    const ISC_STATUS *p = status;
    while (fb_interpret(buf, sizeof buf, &p)) {
        if (!text.isEmpty())
            text += '\n';
        text += QString::fromUtf8(buf);
    }
    return text;
}

void prepareEngine()
{
    static bool done = false;
    if (done)
        return;
    QString why;
    if (EmbeddedEngine::prepare(&why).isEmpty())
        throw DbError(why);
    done = true;
}
}

QString Database::connectionName() { return QStringLiteral("dbMain"); }

void Database::open(const ConnectionParams &params)
{
    prepareEngine();
    EmbeddedEngine::waitWarmUp();
    close();
    // The attach itself is bounded by the engine's connection time-out; the limit of the calls
    // that follow holds from the first one (the login's reads).
    VigiaComandos::defineLimite(params.statementTimeout);
    QSqlDriver *pronto = databaseTomaAbertura(&params);
    QSqlDatabase db = pronto ? QSqlDatabase::addDatabase(pronto, connectionName())
                             : QSqlDatabase::addDatabase("QIBASE", connectionName());
    db.setDatabaseName(params.server.trimmed());
    db.setUserName(params.user.isEmpty() ? QStringLiteral("SYSDBA") : params.user);
    db.setPassword(params.password);
    // The role comes from the profile: only a plain name reaches the connection options.
    QString opcoes;
    if (!databaseOpcoesConexao(params.role, &opcoes)) {
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName());
        throw DbError(QStringLiteral("Papel de acesso inválido: %1").arg(params.role));
    }
    db.setConnectOptions(opcoes);
    const bool aberta = pronto || db.open();
    if (!aberta) {
        const QSqlError err = db.lastError();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName());
        throw DbError(err);
    }
    g_params = params;
    g_perdida = false;
    g_perdaAvisada = false;
    g_cortesAoAbrir = VigiaComandos::cortes();
    setLockTimeout(params.lockTimeout);
    setStatementTimeout(params.statementTimeout);
}

void Database::openAhead(const ConnectionParams &params)
{
    QCoreApplication *app = QCoreApplication::instance();
    const QString arquivo = params.server.trimmed();
    QString opcoes;
    // "host:path" goes to a server; "C:..." would be a drive letter, never on this system.
    if (!app || arquivo.isEmpty() || arquivo.indexOf(QLatin1Char(':')) > 1 || !QFileInfo::exists(arquivo)
        || !databaseOpcoesConexao(params.role, &opcoes))
        return;
    DatabaseAbertura &a = databaseAbertura();
    if (a.thread.joinable() || a.driver)
        return;
    try {
        prepareEngine();
    } catch (const DbError &) {
        return; // open() reports it
    }
    static bool rotina = false;
    if (!rotina) {
        rotina = true;
        // Never taken (the program ended first): closed while the application object still is.
        qAddPostRoutine([] { databaseTomaAbertura(nullptr); });
    }
    a.params = params;
    a.terminada = false;
    std::function<void()> gancho = a.gancho;
    QThread *principal = app->thread();
    const QString usuario = params.user.isEmpty() ? QStringLiteral("SYSDBA") : params.user;
    a.thread = std::thread([arquivo, usuario, senha = params.password, opcoes, principal, app, gancho] {
        if (gancho)
            gancho();
        QSqlDriver *d = nullptr;
        QPluginLoader carregador(QStringLiteral("sqldrivers/qsqlibase"));
        auto *plugin = qobject_cast<QSqlDriverPlugin *>(carregador.instance());
        if (plugin)
            d = plugin->create(QStringLiteral("QIBASE"));
        if (d) {
            d->open(arquivo, usuario, senha, QString(), -1, opcoes);
            // The GUI thread uses it from now on; the plugin's object goes along when it is ours.
            if (plugin->thread() == QThread::currentThread())
                plugin->moveToThread(principal);
            d->moveToThread(principal);
        }
        {
            std::lock_guard<std::mutex> trava(databaseAbertura().mutex);
            databaseAbertura().driver = d;
            databaseAbertura().terminada = true;
        }
        // Whoever waits for it (the login's Conectar) hears of it on the GUI thread.
        QMetaObject::invokeMethod(app, &databaseAvisaTermino, Qt::QueuedConnection);
    });
}

bool Database::openingAhead()
{
    DatabaseAbertura &a = databaseAbertura();
    std::lock_guard<std::mutex> trava(a.mutex);
    return !a.terminada;
}

void Database::whenAheadReady(QObject *context, std::function<void()> pronta)
{
    DatabaseAbertura &a = databaseAbertura();
    {
        std::lock_guard<std::mutex> trava(a.mutex);
        if (!a.terminada) {
            a.aoTerminar.emplace_back(QPointer<QObject>(context), std::move(pronta));
            return;
        }
    }
    pronta();
}

void Database::setAheadHook(std::function<void()> gancho) { databaseAbertura().gancho = std::move(gancho); }

void Database::dropAhead() { databaseTomaAbertura(nullptr); }

void Database::close()
{
    if (!QSqlDatabase::contains(connectionName())) {
        g_perdida = false;
        return;
    }
    if (g_depth > 0)
        throw DbError(QStringLiteral("Não é possível fechar a conexão com o banco de dados: há uma transação em andamento"));
    fechaConexao();
    g_perdida = false;
}

bool Database::isOpen()
{
    return QSqlDatabase::contains(connectionName()) && QSqlDatabase::database(connectionName(), false).isOpen();
}

QSqlDatabase Database::dbMain()
{
    // A connection the watch cut is gone even when no statement has said so yet.
    if (!g_perdida && g_depth == 0 && statementTimedOut() && QSqlDatabase::contains(connectionName()))
        g_perdida = true;
    if (g_perdida && g_depth == 0)
        reconnect();
    return conexaoAtual();
}

ConnectionParams Database::currentParams() { return g_params; }

bool Database::connectionLost() { return g_perdida; }

void Database::noteConnectionLost() { g_perdida = true; }

bool Database::reportLostConnection()
{
    if (g_perdaAvisada)
        return false;
    g_perdaAvisada = true;
    return true;
}

bool Database::statementTimedOut() { return VigiaComandos::cortes() != g_cortesAoAbrir; }

void Database::setStatementTimeout(int seconds)
{
    g_params.statementTimeout = qMax(0, seconds);
    VigiaComandos::defineLimite(g_params.statementTimeout);
}

int Database::statementTimeout() { return g_params.statementTimeout; }

void Database::setLockTimeout(int seconds) { g_esperaBloqueio = qMax(0, seconds); }

int Database::lockTimeout() { return g_esperaBloqueio; }

/// The Qt driver starts every transaction with the engine's default parameters, which wait for
/// another desk's lock with no limit, and offers no way to pass others. The program defines the
/// client library's entry point itself (exported from the executable, so the driver's plugin
/// binds to it): a transaction asked for with the default parameters gets the same ones plus
/// the lock time-out; one with parameters of its own is started as asked.
extern "C" ISC_STATUS ISC_EXPORT_VARARG isc_start_transaction(ISC_STATUS *status, isc_tr_handle *transacao,
                                                              short quantas, ...)
{
    const int segundos = g_esperaBloqueio;
    // A statement kept prepared between reads reads in a transaction that holds nothing.
    const bool leitura = ReadStatements::preparingKeptRead();
    const QByteArray tpb = leitura ? readCommittedTpb() : databaseTpb(segundos);
    std::vector<DatabaseTeb> tebs(quantas > 0 ? size_t(quantas) : 0);
    std::memset(static_cast<void *>(tebs.data()), 0, tebs.size() * sizeof(DatabaseTeb));
    va_list args;
    va_start(args, quantas);
    for (DatabaseTeb &t : tebs) {
        t.database = va_arg(args, isc_db_handle *);
        t.tpbLength = va_arg(args, int);
        t.tpb = va_arg(args, const ISC_UCHAR *);
        if ((t.tpbLength == 0 || !t.tpb) && (segundos > 0 || leitura)) {
            t.tpbLength = int(tpb.size());
            t.tpb = reinterpret_cast<const ISC_UCHAR *>(tpb.constData());
        }
    }
    va_end(args);
    return isc_start_multiple(status, transacao, quantas, tebs.data());
}

void Database::reconnect()
{
    if (g_depth > 0)
        throw DbError(QStringLiteral("Não é possível reconectar ao banco de dados: há uma transação em andamento"));
    // The old attachment is dead: only the client's side of it is dropped.
    fechaConexao();
    try {
        open(g_params);
    } catch (const DbError &e) {
        noteConnectionLost(); // tried again at the next use
        const QString motor = e.engineText();
        // A server still starting (or stopping) answers the port but refuses the login; the
        // engine files every failure to reach a server under SQLCODE -902.
        if (e.sqlCode() != -902
            && !motor.contains(QLatin1String("Unable to complete network request"), Qt::CaseInsensitive)
            && !motor.contains(QLatin1String("Connection refused"), Qt::CaseInsensitive)
            && !motor.contains(QLatin1String("Error occurred during login"), Qt::CaseInsensitive)
            && !e.connectionLost())
            throw;
        throw DbError::lostConnection(
            QStringLiteral("A conexão com o banco de dados foi perdida e o servidor %1 ainda não responde.\n"
                           "O que não foi gravado continua na tela: repita a operação quando o servidor voltar.")
                .arg(nomeDoServidor(g_params.server.trimmed())),
            e.sqlError());
    }
}

QSqlQuery Database::query(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    return q;
}

namespace {
std::atomic<quint64> g_statementsRun{0};
}

quint64 Database::statementsRun()
{
    return g_statementsRun.load(std::memory_order_relaxed);
}

void Database::countStatement(const QString &sql)
{
    const quint64 n = g_statementsRun.fetch_add(1, std::memory_order_relaxed) + 1;
    static const bool log = qEnvironmentVariableIsSet("QUARVEL_LOG_STATEMENTS");
    if (log)
        qDebug().noquote() << "statement" << n << sql.simplified().left(200);
}

namespace {
Database::StatementCache *g_statementCache = nullptr;
}

Database::StatementCache::StatementCache()
{
    if (!g_statementCache && TransactionScope::active())
        g_statementCache = this;
}

Database::StatementCache::~StatementCache()
{
    if (g_statementCache == this)
        g_statementCache = nullptr;
}

QSqlQuery Database::exec(const QString &sql, const QVariantMap &params, const QSqlDatabase &db)
{
    StatementCache *cache = g_statementCache && TransactionScope::active() && db.connectionName() == connectionName()
                                ? g_statementCache
                                : nullptr;
    QSqlQuery q;
    if (cache && cache->m_queries.contains(sql)) {
        q = cache->m_queries.value(sql);
        q.finish(); // the cursor of the last run closed; the statement stays prepared
    } else {
        q = query(db);
        if (!q.prepare(sql))
            throw DbError(q.lastError(), sql);
        if (cache) {
            cache->m_queries.insert(sql, q);
            ++cache->m_prepared;
        }
    }
    for (auto it = params.begin(); it != params.end(); ++it)
        q.bindValue(it.key().startsWith(':') ? it.key() : ":" + it.key(), it.value());
    Database::countStatement(sql);
    if (!q.exec())
        throw DbError(q.lastError(), sql);
    return q;
}

QVariant Database::scalar(const QString &sql, const QVariantMap &params, const QSqlDatabase &db)
{
    QSqlQuery q = exec(sql, params, db);
    return q.next() ? cleaned(q.value(0)) : QVariant();
}

QSet<QString> Database::tableColumns(const QString &table)
{
    const QString nome = table.trimmed().toUpper();
    if (const auto it = g_colunasTabela.constFind(nome); it != g_colunasTabela.cend())
        return *it;
    QSqlQuery q = exec(QStringLiteral("select trim(RDB$FIELD_NAME) from RDB$RELATION_FIELDS where RDB$RELATION_NAME = :T"),
                       {{QStringLiteral("T"), nome}});
    QSet<QString> colunas;
    while (q.next())
        colunas.insert(q.value(0).toString().toUpper());
    // A table not found (yet) is asked again next time.
    if (!colunas.isEmpty())
        g_colunasTabela.insert(nome, colunas);
    return colunas;
}

QSet<QString> Database::existingTables(const QStringList &tables)
{
    QStringList novas;
    for (const QString &t : tables) {
        const QString nome = t.trimmed().toUpper();
        if (!g_tabelaExiste.contains(nome) && !novas.contains(nome))
            novas << nome;
    }
    if (!novas.isEmpty()) {
        QVariantMap params;
        QStringList marcas;
        for (int i = 0; i < novas.size(); ++i) {
            marcas << QStringLiteral(":T%1").arg(i);
            params.insert(QStringLiteral("T%1").arg(i), novas.at(i));
        }
        QSqlQuery q = exec(QStringLiteral("select trim(RDB$RELATION_NAME) from RDB$RELATIONS where RDB$RELATION_NAME in (%1)")
                               .arg(marcas.join(QStringLiteral(", "))),
                           params);
        QSet<QString> achadas;
        while (q.next())
            achadas.insert(q.value(0).toString().toUpper());
        for (const QString &n : std::as_const(novas))
            g_tabelaExiste.insert(n, achadas.contains(n));
    }
    QSet<QString> out;
    for (const QString &t : tables)
        if (g_tabelaExiste.value(t.trimmed().toUpper()))
            out.insert(t.trimmed().toUpper());
    return out;
}

QVariant Database::cleaned(const QVariant &value)
{
    if (value.typeId() != QMetaType::QString)
        return value;
    QString s = value.toString();
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    if (n == s.size())
        return value;
    s.truncate(n);
    return s;
}

void Database::createDatabaseFile(const QString &path, const QString &user, const QString &password)
{
    prepareEngine();
    auto quoted = [](QString s) { return "'" + s.replace("'", "''") + "'"; };
    const QByteArray sql = QStringLiteral("CREATE DATABASE %1 USER %2 PASSWORD %3 PAGE_SIZE 8192 "
                                          "DEFAULT CHARACTER SET UTF8")
                               .arg(quoted(QDir::toNativeSeparators(path)), quoted(user), quoted(password))
                               .toUtf8();
    ISC_STATUS_ARRAY status{};
    isc_db_handle dbh = 0;
    isc_tr_handle tr = 0;
    if (isc_dsql_execute_immediate(status, &dbh, &tr, 0, sql.constData(), SQL_DIALECT_V6, nullptr))
        throw DbError(QStringLiteral("Não foi possível criar o banco de dados %1: %2").arg(path, statusText(status)));
    isc_detach_database(status, &dbh);
}

QStringList Database::splitScript(const QString &script)
{
    QStringList out;
    QString term = QStringLiteral(";");
    QString cur;
    const qsizetype n = script.size();
    qsizetype i = 0;
    auto flush = [&] {
        const QString s = cur.trimmed();
        cur.clear();
        if (s.isEmpty())
            return;
        static const QRegularExpression setTerm(R"(^SET\s+TERM\s+(\S+)$)", QRegularExpression::CaseInsensitiveOption);
        const auto m = setTerm.match(s);
        if (m.hasMatch()) {
            term = m.captured(1);
            return;
        }
        out << s;
    };
    while (i < n) {
        const QChar c = script.at(i);
        if (c == '-' && i + 1 < n && script.at(i + 1) == '-') {
            while (i < n && script.at(i) != '\n')
                ++i;
            continue;
        }
        if (c == '/' && i + 1 < n && script.at(i + 1) == '*') {
            const qsizetype end = script.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            cur += ' ';
            continue;
        }
        if (c == '\'' || c == '"') {
            qsizetype j = i + 1;
            while (j < n) {
                if (script.at(j) == c) {
                    if (j + 1 < n && script.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            cur += script.mid(i, j - i + 1);
            i = j + 1;
            continue;
        }
        if (script.mid(i, term.size()) == term) {
            flush();
            i += term.size();
            continue;
        }
        // "SET TERM x ;" ends with the current terminator, which may be a different one.
        cur += c;
        ++i;
        static const QRegularExpression setTermOpen(R"(^\s*SET\s+TERM\s+\S+\s*$)", QRegularExpression::CaseInsensitiveOption);
        if (c == ';' && term != ";" && setTermOpen.match(cur.chopped(1)).hasMatch()) {
            cur.chop(1);
            flush();
        }
    }
    flush();
    return out;
}

void Database::runScript(const QString &script, const QSqlDatabase &db)
{
    static const QRegularExpression commit(R"(^COMMIT(\s+WORK)?$)", QRegularExpression::CaseInsensitiveOption);
    // A script may change the tables.
    g_colunasTabela.clear();
    g_tabelaExiste.clear();
    QSqlDatabase conexao = db;
    for (const QString &stmt : splitScript(script)) {
        if (commit.match(stmt).hasMatch())
            continue;
        // Each statement in a transaction of its own, committed here: the engine checks some
        // changes of the tables only at the commit (a column added through EXECUTE STATEMENT
        // that makes the record too long), and the driver's own commit after a statement does
        // not report a refusal, so the script would go on as if the change had been made.
        if (!conexao.transaction())
            throw DbError(conexao.lastError(), stmt);
        {
            QSqlQuery q(conexao);
            Database::countStatement(stmt);
            if (!q.exec(stmt)) {
                const QSqlError erro = q.lastError();
                q.finish();
                conexao.rollback();
                throw DbError(erro, stmt);
            }
        }
        if (!conexao.commit()) {
            const QSqlError erro = conexao.lastError();
            conexao.rollback();
            throw DbError(erro, stmt);
        }
    }
}

void Database::runScriptDir(const QString &dir, const QSqlDatabase &db)
{
    const QDir d(dir);
    for (const QString &f : d.entryList({"*.sql"}, QDir::Files, QDir::Name)) {
        QFile file(d.filePath(f));
        if (!file.open(QIODevice::ReadOnly))
            throw DbError(QStringLiteral("Não foi possível ler %1").arg(file.fileName()));
        try {
            runScript(QString::fromUtf8(file.readAll()), db);
        } catch (const DbError &e) {
            throw DbError(QStringLiteral("%1: %2\n%3").arg(f, e.engineText(), e.statement()), e.sqlCode());
        }
    }
}

TransactionScope::TransactionScope()
{
    if (g_depth == 0 && g_perdida)
        Database::reconnect();
    if (g_depth++ == 0) {
        QSqlDatabase db = conexaoAtual();
        if (!db.transaction()) {
            --g_depth;
            throw DbError(db.lastError());
        }
        g_rollbackOnly = false;
        m_owner = true;
    }
}

TransactionScope::~TransactionScope()
{
    if (!m_done)
        rollback();
}

void TransactionScope::commit()
{
    if (m_done)
        return;
    m_done = true;
    --g_depth;
    if (!m_owner)
        return;
    // Statements prepared in this transaction cannot run in the next one.
    StatementCache::releaseAll();
    QSqlDatabase db = conexaoAtual();
    if (g_rollbackOnly) {
        g_rollbackOnly = false;
        db.rollback();
        throw DbError(QStringLiteral("Transação desfeita: uma etapa interna da gravação foi cancelada"));
    }
    if (!db.commit()) {
        const QSqlError err = db.lastError();
        db.rollback();
        throw DbError(err);
    }
}

void TransactionScope::rollback()
{
    if (m_done)
        return;
    m_done = true;
    --g_depth;
    if (!m_owner) {
        g_rollbackOnly = true;
        return;
    }
    g_rollbackOnly = false;
    StatementCache::releaseAll();
    conexaoAtual().rollback();
}

bool TransactionScope::active() { return g_depth > 0; }

bool TransactionScope::rollbackOnly() { return g_rollbackOnly; }

void TransactionScope::repeteEmConflito(const std::function<void()> &escrita, int vezes)
{
    if (active()) {
        escrita();
        return;
    }
    for (int tentativa = 1;; ++tentativa) {
        try {
            escrita();
            return;
        } catch (const DbError &e) {
            if (tentativa >= vezes || !e.updateConflict())
                throw;
        }
    }
}
