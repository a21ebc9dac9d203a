#include "platform/db/DbError.h"

#include "platform/db/Database.h"
#include "platform/db/VigiaComandos.h"

namespace {
QString mensagemConexaoPerdida()
{
    return QStringLiteral("A conexão com o banco de dados foi perdida (o servidor parou ou a rede caiu).\n"
                          "A operação não foi concluída e o que não foi gravado continua na tela.\n"
                          "Repita a operação: o sistema se conecta de novo ao servidor.");
}

QString textoDoMotor(const QSqlError &error)
{
    return error.databaseText().isEmpty() ? error.text() : error.databaseText();
}

/// What the Firebird client says when an attachment that was working loses its server. A
/// connection refused at open ("Unable to complete network request") is not one of them: the
/// login explains that one itself.
bool conexaoPerdida(const QSqlError &error)
{
    static const char *const marcas[] = {
        "Error reading data from the connection", "Error writing data to the connection",
        "connection shutdown", "Connection lost to database",
    };
    const QString texto = textoDoMotor(error);
    for (const char *m : marcas)
        if (texto.contains(QLatin1String(m), Qt::CaseInsensitive))
            return true;
    return false;
}

/// Another desk holds the row: the wait for its lock ran out (the lock time-out of the
/// program's transactions; the engine then reports the row's conflict as a deadlock), or the
/// transaction did not wait at all.
bool esperaEsgotada(const QSqlError &error)
{
    const QString t = textoDoMotor(error);
    const auto tem = [&t](const char *s) { return t.contains(QLatin1String(s), Qt::CaseInsensitive); };
    return tem("lock time-out on wait transaction") || tem("lock conflict on no wait transaction")
           || (tem("deadlock") && tem("update conflicts with concurrent update"));
}

/// The connection of dbMain was cut because the server did not answer in time: whatever the
/// engine says of a call after it, the message is that one.
bool cortadaPorTempo() { return Database::statementTimedOut(); }

/// A commit the server may have received before it stopped answering: the transaction was
/// committed or rolled back whole, and the program cannot tell which.
QString mensagemConfirmacaoIncerta(int segundos)
{
    return QStringLiteral("O servidor do banco de dados não respondeu em %1 segundos à confirmação da gravação e a "
                          "operação foi cancelada.\n"
                          "A gravação pode ter sido concluída por inteiro ou desfeita por inteiro: quando o servidor "
                          "voltar, confira os dados antes de repetir a operação.")
        .arg(segundos);
}

QString mensagemPerda()
{
    if (!cortadaPorTempo())
        return mensagemConexaoPerdida();
    const int segundos = Database::statementTimeout();
    return VigiaComandos::ultimoCorteNaConfirmacao() ? mensagemConfirmacaoIncerta(segundos)
                                                     : DbError::statementTimeoutMessage(segundos);
}

QString mensagemDoErro(const QSqlError &error, bool lost)
{
    if (lost)
        return mensagemPerda();
    if (esperaEsgotada(error))
        return DbError::lockTimeoutMessage();
    return textoDoMotor(error);
}
}

DbError::DbError(const QSqlError &error, const QString &statement)
    : DbError(error, statement,
              conexaoPerdida(error) || (error.type() != QSqlError::NoError && cortadaPorTempo()))
{
}

DbError::DbError(const QSqlError &error, const QString &statement, bool lost)
    : std::runtime_error(mensagemDoErro(error, lost).toStdString()),
      m_error(error),
      // A lock time-out is not classified further either: the message says what happened.
      m_sqlCode(lost || esperaEsgotada(error) ? 0 : error.nativeErrorCode().toInt()),
      m_engineText(lost ? mensagemPerda() : textoDoMotor(error)),
      m_statement(statement),
      m_connectionLost(lost),
      m_statementTimeout(lost && cortadaPorTempo())
{
    if (lost)
        Database::noteConnectionLost();
}

DbError::DbError(const QString &message, int sqlCode)
    : std::runtime_error(message.toStdString()), m_sqlCode(sqlCode), m_engineText(message)
{
}

QString DbError::statementTimeoutMessage(int seconds)
{
    return QStringLiteral("O servidor do banco de dados não respondeu em %1 segundos e a operação foi cancelada: "
                          "nada dela foi gravado.\n"
                          "O que não foi gravado continua na tela. Repita a operação: o sistema se conecta de novo "
                          "ao servidor.")
        .arg(seconds);
}

QString DbError::lockTimeoutMessage() { return QStringLiteral("Registro em uso por outro usuário"); }

bool DbError::lockTimeout() const { return esperaEsgotada(m_error); }

bool DbError::updateConflict() const
{
    return m_sqlCode == -913 || m_engineText.contains(QLatin1String("update conflicts with concurrent update"))
           || m_engineText.contains(QLatin1String("deadlock"));
}

DbError DbError::lostConnection(const QString &message, const QSqlError &error)
{
    DbError e(message.isEmpty() ? mensagemConexaoPerdida() : message);
    e.m_error = error;
    e.m_connectionLost = true;
    Database::noteConnectionLost();
    return e;
}
