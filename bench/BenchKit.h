#pragma once

// What the benchmarks share: reading a bare QSqlQuery's rows the way a hand-written form
// would, and the program's start (an offscreen application over a fresh database made with
// the benchmark's fixture).

#include <benchmark/benchmark.h>

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <ibase.h>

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

/// The names of a statement's columns, asked once: Qt's record() asks the system tables about
/// every column, which a hand-written form would not do on every read.
inline QStringList columnNames(const QString &sql)
{
    QSqlQuery q(Database::dbMain());
    q.prepare(sql);
    const QSqlRecord r = q.record();
    QStringList names;
    for (int c = 0; c < r.count(); ++c)
        names << r.fieldName(c);
    return names;
}

/// The number of a statement's columns, asked once (see columnNames).
inline int columnCount(const QString &sql) { return int(columnNames(sql).size()); }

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

/// A statement ending in "rows ?" executed as a hand-written form sends it: prepared, forward
/// only, its own "?" values bound first (`values`), the page size last.
inline QSqlQuery executePage(const QString &sql, const QVariantList &values, int pageSize)
{
    QSqlQuery q(Database::dbMain());
    q.setForwardOnly(true);
    q.prepare(sql);
    int i = 0;
    for (const QVariant &v : values)
        q.bindValue(i++, v);
    q.bindValue(i, pageSize);
    q.exec();
    return q;
}

/// The same page read, every column of every row; the rows read.
inline int readPage(const QString &sql, const QVariantList &values, int pageSize, int columns)
{
    QSqlQuery q = executePage(sql, values, pageSize);
    return readRows(q, columns);
}

/// The benchmark's loop over one page of `sql` (its "?" values, then the page size), every
/// iteration; a page of another number of rows than `pageSize` is an error.
inline void readPages(benchmark::State &state, const QString &sql, const QVariantList &values, int pageSize)
{
    const int columns = columnCount(sql);
    for (auto _ : state)
        if (readPage(sql, values, pageSize, columns) != pageSize)
            state.SkipWithError("wrong row count");
}

/// A list's statement with the paper/NF-e condition's named values written as "?" (bound by
/// readPage in that order: "Nao", "Sim"), as a hand-written form would send it.
inline QString semNomesDaVariante(QString sql)
{
    return sql.replace(QLatin1String(":VARIANTE_PAPEL"), QLatin1String("?")).replace(QLatin1String(":VARIANTE_NFE"), QLatin1String("?"));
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

/// The pages of the database the engine keeps in memory, from "--paginas-cache=N" on the command
/// line (taken out of it); 0 without it: the program's setting (the profile's PaginasCache).
inline int paginasCache(int &argc, char **argv)
{
    int n = 0;
    int out = 1;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a.startsWith("--paginas-cache=")) {
            n = qMax(0, a.mid(16).toInt());
            continue;
        }
        argv[out++] = argv[i];
    }
    argc = out;
    return n;
}

/// Writes the pages of the cache into the database's header (as `gfix -buffers` does), which
/// every connection opened after takes over the engine's setting, and opens the database again.
inline void definePaginasCache(TestDatabase &db, int paginas)
{
    Database::close();
    const QByteArray nome = QFile::encodeName(db.file());
    std::string dpb(1, char(isc_dpb_version1));
    auto texto = [&dpb](char item, const std::string &v) {
        dpb += item;
        dpb += char(v.size());
        dpb += v;
    };
    texto(isc_dpb_user_name, "SYSDBA");
    texto(isc_dpb_password, "test"); // the test databases' password (embedded: not checked)
    dpb += char(isc_dpb_set_page_buffers);
    dpb += char(4);
    for (int i = 0; i < 4; ++i)
        dpb += char((paginas >> (8 * i)) & 0xff);
    ISC_STATUS_ARRAY status;
    isc_db_handle h = 0;
    if (isc_attach_database(status, short(nome.size()), nome.constData(), &h, short(dpb.size()), dpb.data()) != 0)
        qFatal("the cache pages could not be set");
    isc_detach_database(status, &h);
    db.reopen();
}

/// The benchmark program: runs the registered benchmarks against a database made with the
/// fixture (and the demo data when asked). "--paginas-cache=N" runs them with N pages of cache.
/// `afterFixture` runs once the database is made (the plans of the statements measured).
inline int main(int argc, char **argv, const char *fixture, bool withDemo = false, void (*afterFixture)() = nullptr)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const int paginas = paginasCache(argc, argv);
    Application app(argc, argv);
    TestKit::initProcess();
    TestDatabase db(withDemo, QString::fromUtf8(fixture));
    if (paginas > 0)
        definePaginasCache(db, paginas);
    {
        QSqlQuery q = Database::exec(QStringLiteral("select MON$PAGE_BUFFERS, MON$PAGE_SIZE from MON$DATABASE"));
        if (q.next())
            fprintf(stderr, "cache: %d pages of %d bytes\n", q.value(0).toInt(), q.value(1).toInt());
    }
    if (afterFixture)
        afterFixture();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace BenchKit
