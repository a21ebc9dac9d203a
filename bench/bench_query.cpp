// Speed of the dataset layer: opening and fetching through Query against a bare QSqlQuery,
// and one save through a navigator (write, reopen, find the record again).

#include <benchmark/benchmark.h>

#include <QSqlQuery>

#include "BenchKit.h"
#include "TestDatabase.h"
#include "controls/ThDBNavigator.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "services/Globais.h"

namespace {
// Keys run from 0 to 99,999 in BchIte and from 0 to 199 in BchCli. The largest argument below
// reads the whole first table, and the save needs client 100 to exist.
const char *kFixture = R"(
create table BchIte (CodIte integer not null primary key, NomIte varchar(40), SigIte char(6),
                     VlrIte numeric(15,2), DtaIte date);
SET TERM ^ ;
execute block as
  declare i integer = 0;
begin
  while (i < 100000) do
  begin
    insert into BchIte values (:i, 'Item ' || :i, 'S' || mod(:i, 100), :i * 1.5,
                               dateadd(mod(:i, 365) day to date '2024-01-01'));
    i = i + 1;
  end
end^
SET TERM ; ^
create table BchCli (CodCli integer not null primary key, NomCli varchar(40));
SET TERM ^ ;
execute block as
  declare i integer = 0;
begin
  while (i < 200) do
  begin
    insert into BchCli values (:i, 'Cliente ' || :i);
    i = i + 1;
  end
end^
SET TERM ; ^
)";

// Query binds :N by name; the bare benchmark swaps it for a positional placeholder.
const QString kSql = QStringLiteral("select first (:N) CodIte, NomIte, SigIte, VlrIte, DtaIte from BchIte order by CodIte");

void BM_BareQuery(benchmark::State &state)
{
    const int n = int(state.range(0));
    for (auto _ : state) {
        QSqlQuery q(Database::dbMain());
        // Rows are read once from first to last, so Qt need not keep them for moving back.
        q.setForwardOnly(true);
        // replace() changes the string in place, so it works on a copy of the constant.
        q.prepare(QString(kSql).replace(":N", "?"));
        q.bindValue(0, n);
        q.exec();
        int rows = 0;
        while (q.next()) {
            for (int c = 0; c < 5; ++c) {
                QVariant v = q.value(c);
                benchmark::DoNotOptimize(v);
            }
            ++rows;
        }
        // An argument above the 100,000 rows of the fixture would fail here.
        if (rows != n)
            state.SkipWithError("wrong row count");
    }
    // Makes the report give rows per second, which compares the two sizes directly.
    state.SetItemsProcessed(state.iterations() * n);
}

// The statement and its parameter are set once; each pass times open(), the count and close().
// Unlike the bare benchmark, it does not read the values column by column.
void BM_QueryOpen(benchmark::State &state)
{
    const int n = int(state.range(0));
    Query q;
    q.setSql(kSql);
    q.setParam("N", n);
    for (auto _ : state) {
        q.open();
        if (q.recordCount() != n)
            state.SkipWithError("wrong row count");
        q.close();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_NavigatorSave(benchmark::State &state)
{
    // Set before the navigator takes its permissions from it below.
    gDireitos = "SSSSS";
    Query q;
    q.setSql("select CodCli, NomCli from BchCli order by CodCli");
    q.setCachedUpdates(true);
    q.setModifySql("update BchCli set NomCli = :NOMCLI where CodCli = :OLD_CODCLI");
    q.setDeleteSql("delete from BchCli where CodCli = :OLD_CODCLI");
    DataSource ds(nullptr, &q);
    ThDBNavigator nav;
    nav.Permissao = gDireitos;
    nav.setDataSource(&ds);
    q.open();
    // Gives each pass a new name, "Cliente 1", then "Cliente 2", so every save has a real change
    // to write.
    int i = 0;
    for (auto _ : state) {
        q.locate("CODCLI", 100);
        q.edit();
        q.setValue("NOMCLI", QString("Cliente %1").arg(++i));
        nav.SBSalvaClick();
        // The save reopens the query, so this checks that the cursor came back to client 100 and
        // not to another row.
        if (q.value("CODCLI").toInt() != 100)
            state.SkipWithError("record not found again");
    }
}

BENCHMARK(BM_BareQuery)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryOpen)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NavigatorSave)->Unit(benchmark::kMillisecond);
}

int main(int argc, char **argv) { return BenchKit::main(argc, argv, kFixture); }
