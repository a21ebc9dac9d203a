#pragma once

#include <QChar>
#include <QString>

/// Small readings of SQL text shared by the dataset's statement, reading and writing code.
namespace QuerySql {
/// A character that continues a name (letters, digits, "_" and "$").
bool isIdentChar(QChar c);
/// The statement without its own top-level ORDER BY; kept whole when FIRST, SKIP, ROWS or
/// UNION make the order choose the rows.
QString withoutOrderBy(const QString &sql);
}
