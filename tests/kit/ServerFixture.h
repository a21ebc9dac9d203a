#pragma once

#include <functional>

#include <QProcess>
#include <QSqlDatabase>
#include <QVariant>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "platform/db/Database.h"

/// A Firebird 3 server of the test's own, for the tests of several desks on one database.
///
/// Everything lives in one temporary folder: firebird.conf (the loopback address and a free
/// port chosen when the server first starts, never 3050), the security database with a SYSDBA
/// password made for this run, the lock and temporary folders, the log and the databases. The
/// server binary runs as a child of the test (killed with it should the test die); the
/// system's service is never used. Nothing here skips: when the server cannot be prepared or
/// started, the calls return false and error() says why, so the test fails.
class ServerFixture
{
public:
    ServerFixture();
    ~ServerFixture(); ///< stops the server

    /// Prepares the folder and the security database (the first time) and starts the server.
    /// A restart keeps the port, the folder and the databases.
    bool start();
    /// Stops the server: SIGTERM ("the server was stopped"), or SIGKILL when `kill` (a crash);
    /// waits until it is gone.
    void stop(bool kill = false);
    bool isRunning() const;
    /// Freezes the server (SIGSTOP: its connections stay open, nothing answers) or lets it go on.
    void freeze(bool frozen);

    QString error() const { return m_error; }
    int port() const { return m_port; }
    QString dir() const { return m_dir.path(); }
    QString sysdbaPassword() const { return m_sysdba; }
    /// The path of a database of this server ("base.fdb" -> dir/data/base.fdb).
    QString databasePath(const QString &fileName) const;
    /// The server text that reaches it: "localhost/PORT:/path".
    QString serverText(const QString &fileName) const;
    /// Connection parameters for a database of this server.
    ConnectionParams params(const QString &fileName, const QString &user, const QString &password,
                            const QString &role = ConnectionParams::defaultRole()) const;

    /// Makes a database through the server with the makedb tool: the project's schema (with
    /// the program's role and its grants), and the demo data when asked.
    bool makeDatabase(const QString &fileName, bool withDemo);
    /// Runs a script as SYSDBA on a database of the server, through the server.
    bool runAsSysdba(const QString &fileName, const QString &script);
    /// The first column of the first row of a query run as SYSDBA through the server, in an
    /// attachment of its own (another desk's view); invalid on failure (error() says why).
    QVariant valueAsSysdba(const QString &fileName, const QString &sql);
    /// Creates an account of the server (its security database), as the administrator does.
    bool createAccount(const QString &fileName, const QString &user, const QString &password);

    /// The makedb tool and the server binary this fixture runs.
    static QString makedbProgram();
    static QString serverProgram();

private:
    bool prepare();
    bool startOnce();
    bool escolhePorta(); ///< a free port, written into firebird.conf
    bool fail(const QString &why);
    bool asSysdba(const QString &fileName, const std::function<void(const QSqlDatabase &)> &work);
    QString log() const;

    QTemporaryDir m_dir;
    QProcess m_server;
    QString m_sysdba;
    QString m_error;
    int m_port = 0;
    bool m_prepared = false;
    bool m_started = false;
};
