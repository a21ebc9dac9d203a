#pragma once

// What the benchmarks share: reading a bare QSqlQuery's rows the way a hand-written form
// would, and the program's start (an offscreen application over a fresh database made with
// the benchmark's fixture).

#include <benchmark/benchmark.h>

#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

#include "TestDatabase.h"
#include "platform/db/Database.h"

namespace BenchKit {

/// Reads every row of an executed statement, each of its first `columns` values; the rows read.
inline int readRows(QSqlQuery &q, int columns)
{
    int rows = 0;
    while (q.next()) {
        for (int c = 0; c < columns; ++c) {
            QVariant v = q.value(c);
            benchmark::DoNotOptimize(v);
        }
        ++rows;
    }
    return rows;
}

/// The columns of a statement, asked once: Qt's record() asks the system tables about every
/// column, which a hand-written form would not do on every read.
inline int columnCount(const QString &sql)
{
    QSqlQuery q(Database::dbMain());
    q.prepare(sql);
    return q.record().count();
}

/// One page of a statement ending in "rows ?" as a hand-written form reads it: prepared, the page
/// size bound, every column of every row read; the rows read.
inline int readPage(const QString &sql, int pageSize, int columns)
{
    QSqlQuery q(Database::dbMain());
    q.setForwardOnly(true);
    q.prepare(sql);
    q.bindValue(0, pageSize);
    q.exec();
    return readRows(q, columns);
}

/// The rows of a benchmark's table, from "--linhas=N" on the command line (taken out of it
/// before Google Benchmark reads the rest); `padrao` without it. The table is made once per run.
inline int linhas(int &argc, char **argv, int padrao)
{
    int n = padrao;
    int out = 1;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a.startsWith("--linhas=")) {
            bool ok = false;
            const int v = a.mid(9).toInt(&ok);
            if (ok && v > 0)
                n = v;
            continue;
        }
        argv[out++] = argv[i];
    }
    argc = out;
    return n;
}

/// The benchmark program: runs the registered benchmarks against a database made with the
/// fixture (and the demo data when asked).
/// `afterFixture` runs once the database is made (the plans of the statements measured).
inline int main(int argc, char **argv, const char *fixture, bool withDemo = false, void (*afterFixture)() = nullptr)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    TestKit::initProcess();
    TestDatabase db(withDemo, QString::fromUtf8(fixture));
    if (afterFixture)
        afterFixture();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace BenchKit
