#pragma once

#include <QChar>
#include <QString>

/// Small readings of SQL text shared by the dataset's statement, reading and writing code.
namespace QuerySql {
/// A character that continues a name (letters, digits, "_" and "$").
bool isIdentChar(QChar c);
/// Where the quoted text ('...' or "...", doubled quotes inside) or comment (-- or /* */)
/// that starts at i ends (the index after it, at most n); i itself when none starts there.
qsizetype endOfQuotedOrComment(const QString &sql, qsizetype i, qsizetype n);
/// The statement without its own top-level ORDER BY; kept whole when FIRST, SKIP, ROWS or
/// UNION make the order choose the rows.
QString withoutOrderBy(const QString &sql);
}
