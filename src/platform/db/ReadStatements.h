#pragma once

#include <memory>

#include <QSqlQuery>
#include <QString>

/// Statements that read rows outside any transaction, prepared once and run again (a search or
/// a page of a grid runs the same text with other values).
///
/// Each statement lives in a read-only read-committed transaction of its own, which the engine
/// starts already committed: it holds no snapshot and no lock and keeps no garbage from being
/// collected, and every run sees what is committed at that moment. So a statement may stay
/// prepared while a person looks at the grid. Inside a TransactionScope the reads go through
/// the transaction instead (they must see its changes): readStatement() answers null there.
///
/// Reads run one at a time on the GUI thread and each run is read to its end before the next,
/// so one statement per text serves every query that reads that text. The last few texts are
/// kept; all of them go when dbMain closes.
namespace ReadStatements {

/// The kept statement of that text ("?" placeholders), prepared now when new; null inside a
/// TransactionScope. Held, it outlives a release (the engine frees it when the last holder goes). Throws DbError when it does not prepare (sqlForErrors names it).
std::shared_ptr<QSqlQuery> statement(const QString &sql, const QString &sqlForErrors = {});
/// Drops every kept statement (dbMain closes or reconnects).
void releaseAll();
/// Statements prepared since the program started (for tests and benchmarks).
int prepareCount();
/// Statements kept now.
int keptCount();

/// True while a kept statement is being prepared: the transaction the driver starts for it
/// is then read-only read-committed (the client library's entry point asks).
bool preparingKeptRead();

} // namespace ReadStatements
