/*
 * Scans SQL text once, left to right, to turn named parameters into positional placeholders, and
 * formats doubles through the exact decimal type. The rewriting asks the quote and comment scanner
 * at each position first, so a colon inside a literal or comment is copied untouched.
 */
#include "platform/db/Query.h"

#include <optional>

#include <QLocale>

#include "platform/db/Decimal.h"
#include "platform/db/QuerySql.h"

bool QuerySql::isIdentChar(QChar c) { return c.isLetterOrNumber() || c == '_' || c == '$'; }

using QuerySql::isIdentChar;

qsizetype QuerySql::endOfQuotedOrComment(const QString &sql, qsizetype i, qsizetype n)
{
    const QChar c = sql.at(i);
    if (c == '\'' || c == '"') {
        qsizetype j = i + 1;
        while (j < n) {
            if (sql.at(j) == c) {
                // A doubled quote stays inside the literal: for 'a''b' from 0, j jumps from 2 to 4
                // and the result is 6.
                if (j + 1 < n && sql.at(j + 1) == c) {
                    j += 2;
                    continue;
                }
                break;
            }
            ++j;
        }
        return qMin(j + 1, n);
    }
    if (c == '-' && i + 1 < n && sql.at(i + 1) == '-') {
        const qsizetype end = sql.indexOf('\n', i);
        return end < 0 || end > n ? n : end;
    }
    if (c == '/' && i + 1 < n && sql.at(i + 1) == '*') {
        const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
        return end < 0 || end + 2 > n ? n : end + 2;
    }
    return i;
}

QString bindableSql(const QString &sql, QStringList *names)
{
    QString out;
    out.reserve(sql.size());
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (const qsizetype stop = QuerySql::endOfQuotedOrComment(sql, i, n); stop != i) {
            out += QStringView(sql).mid(i, stop - i);
            i = stop;
        } else if (c == ':' && i + 1 < n && isIdentChar(sql.at(i + 1)) && (i == 0 || !isIdentChar(sql.at(i - 1)))) {
            qsizetype j = i + 1;
            while (j < n && isIdentChar(sql.at(j)))
                ++j;
            // Repeated names are appended again, since callers bind by position: "A = :x or B =
            // :x" gives two placeholders and the names X, X.
            if (names)
                names->append(sql.mid(i + 1, j - i - 1).toUpper());
            out += '?';
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

QString formatNumber(double value, const QString &format)
{
    // The decimal the double was written with, formatted as exact amounts are.
    try {
        // An empty result or an exception both fall through to the locale formatting below.
        if (const std::optional<Decimal> d = Decimal::fromVariant(value))
            return formatNumber(*d, format);
    } catch (const std::exception &) {
    }
    // Beyond the exact range (no amount of the forms gets there).
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(value, 'f', 2);
}
