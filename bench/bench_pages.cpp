// Opening a 200,000-row query in a grid: the first page shown, against a bare QSqlQuery
// reading the same first page (same order: the sort column, then the key, on one index), and
// against reading every row.

#include <benchmark/benchmark.h>

#include <QSqlQuery>

#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/widgets/QueryModel.h"
#include "BenchKit.h"

namespace {
const char *kFixture = R"(
create table BchPag (CodIte integer not null primary key, NomIte varchar(40), SigIte char(6),
                     VlrIte numeric(15,2), QtdIte numeric(15,4), DtaIte date);
create index BchPagNom on BchPag (NomIte, CodIte);
create descending index BchPagNomD on BchPag (NomIte, CodIte);
SET TERM ^ ;
execute block as
  declare i integer = 0;
begin
  while (i < 200000) do
  begin
    insert into BchPag values (:i, 'Item ' || lpad(mod(:i * 7919, 200000), 6, '0'), 'S' || mod(:i, 100),
                               :i * 1.5, mod(:i, 9) * 0.125, dateadd(mod(:i, 365) day to date '2024-01-01'));
    i = i + 1;
  end
end^
SET TERM ; ^
)";

const QString kSql = QStringLiteral("select CodIte, NomIte, SigIte, VlrIte, QtdIte, DtaIte from BchPag order by NomIte");
constexpr int kPage = 100;

/// The first page as a hand-written statement would read it.
void BM_BareFirstPage(benchmark::State &state)
{
    for (auto _ : state) {
        QSqlQuery q(Database::dbMain());
        q.setForwardOnly(true);
        q.prepare(QString(kSql) + ", CodIte rows ?");
        q.bindValue(0, kPage);
        q.exec();
        if (BenchKit::readRows(q, 6) != kPage)
            state.SkipWithError("wrong row count");
    }
}

/// Every row through a bare QSqlQuery.
void BM_BareAllRows(benchmark::State &state)
{
    for (auto _ : state) {
        QSqlQuery q(Database::dbMain());
        q.setForwardOnly(true);
        q.exec(kSql);
        if (BenchKit::readRows(q, 6) != 200000)
            state.SkipWithError("wrong row count");
    }
}

/// Open in a grid model: pages of 100 (range 1) or every row (range 0).
void BM_GridOpen(benchmark::State &state)
{
    const bool pages = state.range(0) != 0;
    Query q;
    q.setSql(kSql);
    q.setKeyFields("CODITE");
    q.setPageSize(pages ? kPage : 0);
    DataSource ds(nullptr, &q);
    QueryModel model(&ds);
    for (auto _ : state) {
        q.open();
        // What the grid asks for the rows it shows.
        for (int r = 0; r < 30; ++r)
            for (int c = 0; c < model.columnCount(); ++c) {
                QVariant v = model.data(model.index(r, c));
                benchmark::DoNotOptimize(v);
            }
        if (model.rowCount() != (pages ? kPage : 200000))
            state.SkipWithError("wrong row count");
        q.close();
    }
}

/// Scrolling on: the next page after the first.
void BM_GridNextPage(benchmark::State &state)
{
    Query q;
    q.setSql(kSql);
    q.setKeyFields("CODITE");
    q.setPageSize(kPage);
    DataSource ds(nullptr, &q);
    QueryModel model(&ds);
    q.open();
    for (auto _ : state) {
        if (!model.canFetchMore({})) {
            state.PauseTiming();
            q.close();
            q.open();
            state.ResumeTiming();
        }
        model.fetchMore({});
    }
}

/// Locating a key far from the rows read: the database finds it, and the rows read become a
/// window around it (half a page before it, a page after it).
void BM_LocateFarKey(benchmark::State &state)
{
    Query q;
    q.setSql(kSql);
    q.setKeyFields("CODITE");
    q.setPageSize(kPage);
    for (auto _ : state) {
        state.PauseTiming();
        q.close();
        q.open();
        state.ResumeTiming();
        if (!q.locate("CODITE", int(state.range(0))))
            state.SkipWithError("not found");
    }
}

/// Scrolling up from a row found far down: the page above the rows read.
void BM_GridPreviousPage(benchmark::State &state)
{
    Query q;
    q.setSql(kSql);
    q.setKeyFields("CODITE");
    q.setPageSize(kPage);
    DataSource ds(nullptr, &q);
    QueryModel model(&ds);
    q.open();
    for (auto _ : state) {
        if (!model.canFetchPrevious()) {
            state.PauseTiming();
            q.close();
            q.open();
            if (!q.locate("CODITE", 150000))
                state.SkipWithError("not found");
            state.ResumeTiming();
        }
        if (model.fetchPrevious() <= 0)
            state.SkipWithError("nothing read above");
    }
}

BENCHMARK(BM_BareFirstPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridOpen)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareAllRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridNextPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LocateFarKey)->Arg(1)->Arg(150000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridPreviousPage)->Unit(benchmark::kMillisecond);
}

int main(int argc, char **argv) { return BenchKit::main(argc, argv, kFixture); }
