/*
 * Opens a second QIBASE connection with the parameters of the current one and runs each statement
 * in a transaction committed before the call returns. The connection lives in Qt's registry under
 * m_nome, where the methods look it up again. A failure to open, prepare or execute ends the
 * process through qFatal.
 */
#include "SegundaConexao.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include "platform/db/Database.h"

SegundaConexao::SegundaConexao(const QString &nome) : m_nome(nome)
{
    const ConnectionParams p = Database::currentParams();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), m_nome);
    db.setDatabaseName(p.server);
    db.setUserName(p.user);
    db.setPassword(p.password);
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    if (!db.open())
        qFatal("second connection: %s", qPrintable(db.lastError().text()));
}

SegundaConexao::~SegundaConexao()
{
    // The false keeps database() from reopening a closed connection.
    QSqlDatabase::database(m_nome, false).close();
    QSqlDatabase::removeDatabase(m_nome);
}

void SegundaConexao::executa(const QString &sql)
{
    QSqlDatabase db = QSqlDatabase::database(m_nome, false);
    db.transaction();
    {
        QSqlQuery q(db);
        if (!q.exec(sql))
            qFatal("%s", qPrintable(q.lastError().text()));
        q.finish();
    }
    db.commit();
}

void SegundaConexao::executa(const QString &sql, const QVariantMap &parametros)
{
    QSqlDatabase db = QSqlDatabase::database(m_nome, false);
    db.transaction();
    {
        // The inner block destroys the query before its transaction is committed.
        QSqlQuery q(db);
        if (!q.prepare(sql))
            qFatal("%s", qPrintable(q.lastError().text()));
        // Keys come without the colon: NUMRES binds :NUMRES.
        for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
            q.bindValue(QLatin1Char(':') + it.key(), it.value());
        if (!q.exec())
            qFatal("%s", qPrintable(q.lastError().text()));
        q.finish();
    }
    db.commit();
}
