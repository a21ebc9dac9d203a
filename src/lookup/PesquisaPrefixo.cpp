/*
 * Builds a prefix search on top of a given select, and asks the engine which plan it chose for a
 * statement, so that the use of an index can be checked without running the query. The plan is
 * read with the client library's own call, on the handle that the Qt driver holds.
 */
#include "lookup/PesquisaPrefixo.h"

#include <vector>

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlResult>
#include <QVariant>

#include <ibase.h>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"

QString SqlPorPrefixo(const QString &selecao, const QString &coluna, int linhas)
{
    static const QRegularExpression where(QStringLiteral("\\bwhere\\b"), QRegularExpression::CaseInsensitiveOption);
    QString sql = selecao.trimmed();
    sql += where.match(sql).hasMatch() ? QStringLiteral("\n  and ") : QStringLiteral("\nWhere ");
    sql += coluna + QStringLiteral(" STARTING WITH :PREFIXO\nOrder by ") + coluna;
    // A limit of 0 or less leaves the row count open.
    if (linhas > 0)
        sql += QStringLiteral("\nROWS %1").arg(linhas);
    return sql;
}

QString PlanoDaConsulta(const QString &sql)
{
    QSqlQuery q(Database::dbMain());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw DbError(q.lastError(), sql);
    const QVariant handle = q.result() ? q.result()->handle() : QVariant();
    // The handle arrives untyped, so its size is compared before the cast below reads it.
    if (!handle.isValid() || handle.metaType().sizeOf() != sizeof(isc_stmt_handle))
        throw DbError(QStringLiteral("the driver gives no statement handle"));
    isc_stmt_handle stmt = *static_cast<const isc_stmt_handle *>(handle.constData());
    const char itens[] = {isc_info_sql_get_plan};
    std::vector<char> buffer(16384);
    ISC_STATUS_ARRAY status;
    if (!stmt
        || isc_dsql_sql_info(status, &stmt, sizeof(itens), itens, short(buffer.size()), buffer.data()) != 0
        || buffer[0] != isc_info_sql_get_plan)
        throw DbError(QStringLiteral("the engine gives no plan"));
    // The answer is one item byte, a two-byte length with the low byte first, then the text:
    // length bytes 44 and 1 mean 44 + 256 = 300 characters from byte 3 on.
    const int tamanho = int(isc_vax_integer(buffer.data() + 1, 2));
    if (tamanho < 0 || tamanho > int(buffer.size()) - 3)
        throw DbError(QStringLiteral("the engine gives no plan"));
    return QString::fromUtf8(buffer.data() + 3, tamanho).trimmed();
}
