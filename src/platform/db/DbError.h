#pragma once

#include <stdexcept>

#include <QSqlError>
#include <QString>

/// A failure reported by the database engine, with Firebird's own code and text kept so
/// that the error translation can classify it.
class DbError : public std::runtime_error
{
public:
    DbError(const QSqlError &error, const QString &statement = {});
    DbError(const QString &message, int sqlCode = 0);

    /// A lost connection (server stopped or network down) is not classified further: sqlCode()
    /// is 0, the message is the Portuguese text shown to the user as it stands, and the engine's
    /// own error stays in sqlError(). Constructing one tells Database that dbMain must be opened
    /// again (see Database::reconnect).
    static DbError lostConnection(const QString &message, const QSqlError &error = {});

    int sqlCode() const { return m_sqlCode; }          ///< SQLCODE, e.g. -803, -530, -625, -836
    QString engineText() const { return m_engineText; } ///< the engine's own message
    QString statement() const { return m_statement; }
    QSqlError sqlError() const { return m_error; }
    /// The statement met a row another desk holds (and waited for it up to the lock time-out):
    /// what() is lockTimeoutMessage(), sqlCode() 0, engineText() the engine's own text.
    bool lockTimeout() const;
    /// Another transaction changed a row this one writes, after this one began (SQLCODE -913:
    /// "update conflicts with concurrent update", "deadlock"); nothing of this one was kept.
    bool updateConflict() const;
    static QString lockTimeoutMessage(); ///< "Registro em uso por outro usuário"
    /// The connection to the server was lost while working (not a refused connection).
    bool connectionLost() const { return m_connectionLost; }
    /// The server did not answer within the statement time-out and the program cut the
    /// connection (connectionLost() too): what() is statementTimeoutMessage().
    bool statementTimeout() const { return m_statementTimeout; }
    /// "O servidor do banco de dados não respondeu em N segundos ..."
    static QString statementTimeoutMessage(int seconds);

private:
    DbError(const QSqlError &error, const QString &statement, bool lost);

    QSqlError m_error;
    int m_sqlCode = 0;
    QString m_engineText;
    QString m_statement;
    bool m_connectionLost = false;
    bool m_statementTimeout = false;
};
