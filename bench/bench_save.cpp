// Speed of the write path: one save through a navigator on a small and on a large table (the
// saved row is read again by its key, the table is not), and applyUpdates of 30 changed rows
// against one prepared statement; each beside a bare QSqlQuery doing the same work.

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
// Times writes against one table, BchSav, whose first key column splits it into sets of 100,000,
// 200 and 30 rows, so that each benchmark works on a set of its chosen size. The Query benchmarks
// share one set-up routine and go through its cached updates; the bare ones issue the update and
// the re-read themselves inside a transaction. Rows keep what earlier benchmarks wrote, so the
// bare versions read the current values before their loops and carry them forward as guards.
// Failed checks are reported through the benchmark state.
const char *kFixture = R"(
create table BchSav (CodTab integer not null, CodIte integer not null, NomIte varchar(40), QtdIte integer,
                     primary key (CodTab, CodIte));
SET TERM ^ ;
execute block as
  declare i integer = 0;
begin
  while (i < 100000) do
  begin
    insert into BchSav values (1, :i, 'Item ' || :i, :i);
    i = i + 1;
  end
  i = 0;
  while (i < 200) do
  begin
    insert into BchSav values (2, :i, 'Item ' || :i, :i);
    i = i + 1;
  end
  i = 0;
  while (i < 30) do
  begin
    insert into BchSav values (3, :i, 'Item ' || :i, :i);
    i = i + 1;
  end
end^
SET TERM ; ^
)";

/// The table of a given size: 100,000 rows (1), 200 rows (2) or 30 rows (3).
int tabela(int linhas) { return linhas == 100000 ? 1 : linhas == 200 ? 2 : 3; }

// Leaves the query closed: the caller opens it. With cached updates on, an edit waits in the query
// until it is applied, and the update finds its row by the OLD_ key parameters while the plain
// names carry the new values.
void prepara(Query &q, int linhas)
{
    q.setSql("select CodTab, CodIte, NomIte, QtdIte from BchSav where CodTab = :CodTab order by CodIte");
    q.setParam("CodTab", tabela(linhas));
    q.setCachedUpdates(true);
    q.setModifySql("update BchSav set NomIte = :NOMITE, QtdIte = :QTDITE\n"
                   "where CodTab = :OLD_CODTAB and CodIte = :OLD_CODITE");
    q.setDeleteSql("delete from BchSav where CodTab = :OLD_CODTAB and CodIte = :OLD_CODITE");
}

// The argument is the expected row count, which also picks the set. Opening the query and wiring
// the navigator happen before the loop, so their cost stays out of the timing.
void BM_NavigatorSave(benchmark::State &state)
{
    const int linhas = int(state.range(0));
    // Set before it is copied into the navigator's Permissao, which is given the same string.
    gDireitos = "SSSSS";
    Query q;
    prepara(q, linhas);
    DataSource ds(nullptr, &q);
    ThDBNavigator nav;
    nav.Permissao = gDireitos;
    nav.setDataSource(&ds);
    q.open();
    if (q.recordCount() != linhas)
        state.SkipWithError("wrong row count");
    int i = 0;
    for (auto _ : state) {
        // Items are numbered from 0, so item 100 is the 101st row; it exists in the 200-row and
        // 100,000-row sets but not in the 30-row one.
        q.locate("CODITE", 100);
        q.edit();
        // The counter gives each pass a name different from the one written by the pass before.
        q.setValue("NOMITE", QString("Item %1").arg(++i));
        nav.SBSalvaClick();
        // The save must leave the cursor on the same item and the number of rows unchanged. This
        // check is inside the timed loop.
        if (q.value("CODITE").toInt() != 100 || q.recordCount() != linhas)
            state.SkipWithError("record not current after the save");
    }
}

/// The same save by hand: one transaction, the guarded update, the row read again by its key.
void BM_BareSave(benchmark::State &state)
{
    const int linhas = int(state.range(0));
    // Read outside the timing: the first guarded update needs the name now stored, which may come
    // from an earlier benchmark.
    QString anterior = Database::scalar(
        QString("select NomIte from BchSav where CodTab = %1 and CodIte = 100").arg(tabela(linhas))).toString();
    int i = 1000000;
    for (auto _ : state) {
        const QString novo = QString("Item %1").arg(++i);
        QSqlDatabase db = Database::dbMain();
        db.transaction();
        QSqlQuery u(db);
        // "is not distinct from" also matches null with null, where "=" would not. If the name is
        // no longer the one last read, no row is updated and the affected-row check below fails.
        u.prepare("update BchSav set NomIte = ? where (CodTab = ? and CodIte = ?) and NomIte is not distinct from ?");
        u.addBindValue(novo);
        u.addBindValue(tabela(linhas));
        u.addBindValue(100);
        u.addBindValue(anterior);
        if (!u.exec() || u.numRowsAffected() != 1)
            state.SkipWithError("update failed");
        QSqlQuery s(db);
        // Has to be set before the statement is prepared to take effect; the single row is read
        // once, so no scrolling back is needed.
        s.setForwardOnly(true);
        s.prepare("select CodTab, CodIte, NomIte, QtdIte from BchSav where CodTab = ? and CodIte = ?");
        s.addBindValue(tabela(linhas));
        s.addBindValue(100);
        if (!s.exec() || !s.next())
            state.SkipWithError("row not read again");
        benchmark::DoNotOptimize(s.value(2));
        // Releases the result before the transaction is committed.
        s.finish();
        db.commit();
        // The name just written becomes the guard of the next pass; without this the second update
        // would match no row.
        anterior = novo;
    }
}

// Each pass edits and posts the 30 rows, then sends them together with one applyUpdates. The rows
// all receive the pass number, so the sum checked after the loop is 30 times the last one: after 4
// passes, 30 * 4 = 120.
void BM_ApplyUpdates30(benchmark::State &state)
{
    Query q;
    prepara(q, 30);
    q.open();
    int n = 0;
    for (auto _ : state) {
        ++n;
        for (q.first(); !q.eof(); q.next()) {
            q.edit();
            q.setValue("QTDITE", n);
            q.post();
        }
        q.applyUpdates();
    }
    if (Database::scalar("select sum(QtdIte) from BchSav where CodTab = 3").toInt() != 30 * n)
        state.SkipWithError("rows not written");
}

/// The same 30 rows by hand: one prepared update and one prepared read, run 30 times each.
void BM_BareApply30(benchmark::State &state)
{
    // Holds the stored quantity of each item, indexed by item number. It is read from the table
    // because the fixture's values may already have been overwritten by another benchmark.
    QList<int> atual(30);
    for (int r = 0; r < 30; ++r)
        atual[r] = Database::scalar(QString("select QtdIte from BchSav where CodTab = 3 and CodIte = %1").arg(r)).toInt();
    int n = 1000000;
    for (auto _ : state) {
        ++n;
        QSqlDatabase db = Database::dbMain();
        db.transaction();
        QSqlQuery u(db);
        u.prepare("update BchSav set QtdIte = ? where (CodTab = ? and CodIte = ?) and QtdIte is not distinct from ?");
        QSqlQuery s(db);
        s.setForwardOnly(true);
        // The key condition is applied around the whole select, so the set number is bound twice:
        // once inside and once outside.
        s.prepare("select * from (select CodTab, CodIte, NomIte, QtdIte from BchSav where CodTab = ?) R "
                  "where R.CodTab = ? and R.CodIte = ?");
        for (int r = 0; r < 30; ++r) {
            // Binding by position replaces the values of the previous row and keeps the prepared
            // statement.
            u.bindValue(0, n);
            u.bindValue(1, 3);
            u.bindValue(2, r);
            u.bindValue(3, atual[r]);
            if (!u.exec() || u.numRowsAffected() != 1)
                state.SkipWithError("update failed");
            s.bindValue(0, 3);
            s.bindValue(1, 3);
            s.bindValue(2, r);
            if (!s.exec() || !s.next())
                state.SkipWithError("row not read again");
            benchmark::DoNotOptimize(s.value(3));
            // Ends this read so that the same prepared statement can be run for the next item.
            s.finish();
            atual[r] = n;
        }
        // One commit covers the 30 updates of the pass.
        db.commit();
    }
}

// The arguments must be sizes that tabela() knows and that contain item 100; any other number
// would fall to the 30-row set.
BENCHMARK(BM_NavigatorSave)->Arg(200)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSave)->Arg(200)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyUpdates30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareApply30)->Unit(benchmark::kMillisecond);
}

int main(int argc, char **argv) { return BenchKit::main(argc, argv, kFixture); }
