#include "platform/db/DbError.h"

DbError::DbError(const QSqlError &error, const QString &statement)
    : std::runtime_error((error.databaseText().isEmpty() ? error.text() : error.databaseText()).toStdString()),
      m_error(error),
      m_sqlCode(error.nativeErrorCode().toInt()),
      m_engineText(error.databaseText().isEmpty() ? error.text() : error.databaseText()),
      m_statement(statement)
{
}

DbError::DbError(const QString &message, int sqlCode)
    : std::runtime_error(message.toStdString()), m_sqlCode(sqlCode), m_engineText(message)
{
}
