// The client lookup over 200,000 clients (--linhas=N for another number, made once per run):
// opening its list (the first page shown in the grid) and the search of a typed prefix once the
// person pauses, near the top of the list and far down it, each against one bare prepared
// QSqlQuery reading the shown columns of the same page by hand.

#include <QLineEdit>
#include <QSqlQuery>

#include "BenchKit.h"
#include "controls/FocusColor.h"
#include "controls/ThGrid.h"
#include "frame/TfmManPsqPadrao.h"
#include "lookup/Lookups.h"
#include "lookup/PesquisaPrefixo.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/ReadStatements.h"
#include "platform/widgets/QueryModel.h"

namespace {
/// The clients: N0000000 to N(n-1) in a scattered order of their codes. The indexes of the
/// table are switched off while it fills and built once at the end (a sort, not a million
/// insertions into each of them).
QByteArray fixture(int n)
{
    return QStringLiteral(R"(
ALTER INDEX IX_FINCLI_NOMCLI INACTIVE;
ALTER INDEX IX_FINCLI_NOMCLI_CODCLI INACTIVE;
ALTER INDEX IX_FINCLI_NOMCLI_CODCLI_D INACTIVE;
ALTER INDEX IX_FINCLI_APECLI INACTIVE;
ALTER INDEX IX_FINCLI_CGCCLI INACTIVE;
SET TERM ^ ;
execute block as
  declare i integer = 1;
begin
  while (i <= %1) do
  begin
    insert into FinCli (CodCli, NomCli, ApeCli, UffCli, CgcCli)
      values (:i, 'N' || lpad(mod(:i * 7919, %1), 7, '0') || ' COMERCIO LTDA', 'AP' || :i, 'SP',
              lpad(:i, 14, '0'));
    i = i + 1;
  end
end^
SET TERM ; ^
ALTER INDEX IX_FINCLI_NOMCLI ACTIVE;
ALTER INDEX IX_FINCLI_NOMCLI_CODCLI ACTIVE;
ALTER INDEX IX_FINCLI_NOMCLI_CODCLI_D ACTIVE;
ALTER INDEX IX_FINCLI_APECLI ACTIVE;
ALTER INDEX IX_FINCLI_CGCCLI ACTIVE;
SET STATISTICS INDEX IX_FINCLI_NOMCLI_CODCLI;
SET STATISTICS INDEX IX_FINCLI_NOMCLI_CODCLI_D;
)")
        .arg(n)
        .toUtf8();
}

int g_linhas = 200000;
/// The columns the lookup's grid shows (name, nickname, code, document, state).
const QString kShownColumns = QStringLiteral("NomCli,ApeCli,CodCli,CgcCli,UffCli");
constexpr int kPage = Pesquisa::Dialogo::kLinhasPorPagina;
constexpr int kShown = 30; ///< rows the grid shows
/// Where the prefixes typed fall in the list: near its top, 43% down it, 90% down it.
constexpr double kDepths[] = {0.0005, 0.43, 0.90};

/// The prefix of the first name at that depth of the list ("N0086000").
QString prefixAt(int depth)
{
    return QStringLiteral("N%1").arg(qint64(kDepths[depth] * g_linhas), 7, 10, QLatin1Char('0'));
}

/// What the grid asks for the rows it shows.
void readShown(QueryModel &model)
{
    for (int r = 0; r < kShown; ++r)
        for (int c = 0; c < model.columnCount(); ++c) {
            QVariant v = model.data(model.index(r, c));
            benchmark::DoNotOptimize(v);
        }
}

/// The first page as a hand-written statement would read it.
void BM_BareFirstPage(benchmark::State &state)
{
    QSqlQuery q(Database::dbMain());
    q.setForwardOnly(true);
    q.prepare("select " + kShownColumns + " from FinCli order by NomCli, CodCli rows ?");
    for (auto _ : state) {
        q.bindValue(0, kPage);
        q.exec();
        if (BenchKit::readRows(q, 5) != kPage)
            state.SkipWithError("wrong row count");
        q.finish();
    }
}

/// The lookup created (it opens its list) and its grid showing the first rows.
void BM_LookupCreate(benchmark::State &state)
{
    for (auto _ : state) {
        TfmPsqCli d;
        readShown(*d.grade->queryModel());
        if (d.consulta->recordCount() != kPage)
            state.SkipWithError("wrong row count");
    }
}

/// The lookup's list opened again in the created dialog: the list alone, without the widgets.
void BM_LookupReopen(benchmark::State &state)
{
    TfmPsqCli d;
    for (auto _ : state) {
        d.consulta->close();
        d.consulta->open();
        readShown(*d.grade->queryModel());
        if (d.consulta->recordCount() != kPage)
            state.SkipWithError("wrong row count");
    }
}

/// A prefix searched by hand, one prepared statement run again: the page of the list from the
/// first name beginning with it, the shown columns.
void BM_BarePrefix(benchmark::State &state)
{
    const QString prefix = prefixAt(int(state.range(0)));
    QSqlQuery q(Database::dbMain());
    q.setForwardOnly(true);
    q.prepare("select " + kShownColumns + " from FinCli where NomCli >= ? order by NomCli, CodCli rows 100");
    for (auto _ : state) {
        q.bindValue(0, prefix);
        q.exec();
        if (BenchKit::readRows(q, 5) != 100)
            state.SkipWithError("wrong row count");
        q.finish();
    }
}

/// The prefix typed in the lookup, searched once the person pauses, on a list just opened:
/// the database finds the row; near the rows read they are read on up to it, far from them
/// the list becomes a window around it.
void BM_LookupPrefix(benchmark::State &state)
{
    const QString prefix = prefixAt(int(state.range(0)));
    TfmPsqCli d;
    const int preparadas = ReadStatements::prepareCount();
    const quint64 enviadas = Database::statementsRun();
    for (auto _ : state) {
        state.PauseTiming();
        d.consulta->close();
        d.consulta->open();
        {
            const QSignalBlocker quieto(d.Edpesquisa);
            d.Edpesquisa->setText(prefix);
        }
        state.ResumeTiming();
        d.Pesquisa();
        if (!d.consulta->value("NomCli").toString().startsWith(prefix))
            state.SkipWithError("not found");
    }
    state.counters["rows"] = d.consulta->recordCount();
    // Statements prepared and run per search (the list's reopening between searches included).
    state.counters["prepares"] = double(ReadStatements::prepareCount() - preparadas) / double(state.iterations());
    state.counters["statements"] = double(Database::statementsRun() - enviadas) / double(state.iterations());
}

/// Page Up pressed past the top of the window around a row found far down: the rows above
/// are read a page at a time.
void BM_LookupPageAbove(benchmark::State &state)
{
    TfmPsqCli d;
    for (auto _ : state) {
        state.PauseTiming();
        d.consulta->close();
        d.consulta->open();
        {
            const QSignalBlocker quieto(d.Edpesquisa);
            d.Edpesquisa->setText(prefixAt(1));
        }
        d.Pesquisa();
        d.consulta->setRecNo(0);
        const int antes = d.consulta->recordCount();
        state.ResumeTiming();
        d.consulta->prior(); // past the first row read: the page above is read
        if (d.consulta->recordCount() != antes + kPage)
            state.SkipWithError("no page read above");
    }
}

/// The plans of the statements the lookup reads with (its statement wrapped, ordered by the name
/// and the key): the first page, a search (the page from the first name not below the text, each
/// row marked when it begins with it), the rows above a row (nearest first).
void showPlans()
{
    TfmPsqCli d;
    const QString lista = d.descricao().sql.section(QStringLiteral("\nOrder by"), 0, 0);
    const QString base = "select * from (\n" + lista + "\n) QRY";
    const QString busca = "select QRY.*, iif(NOMCLI starting with ?, 1, 0) from (\n" + lista + "\n) QRY";
    const QString acima = "\nwhere NOMCLI <= ? and (NOMCLI < ? or (NOMCLI = ? and CODCLI < ?))";
    fprintf(stderr, "plan, first page: %s\n", qPrintable(PlanoDaConsulta(base + "\norder by NOMCLI, CODCLI\nrows ?")));
    fprintf(stderr, "plan, search: %s\n",
            qPrintable(PlanoDaConsulta(busca + "\nwhere (NOMCLI >= ?)\norder by NOMCLI, CODCLI\nrows ?")));
    fprintf(stderr, "plan, rows above: %s\n",
            qPrintable(PlanoDaConsulta(base + acima + "\norder by NOMCLI desc, CODCLI desc\nrows ?")));
}


/// The same page with each row marked by the engine when it begins with the prefix (ICU on each
/// row): what the lookup pays when the first row differs from the text in case or accents.
void BM_BarePrefixMarked(benchmark::State &state)
{
    const QString prefix = prefixAt(int(state.range(0)));
    QSqlQuery q(Database::dbMain());
    q.setForwardOnly(true);
    q.prepare("select " + kShownColumns + ", iif(NomCli starting with ?, 1, 0) from FinCli where NomCli >= ? order by NomCli, CodCli rows 100");
    for (auto _ : state) {
        q.bindValue(0, prefix);
        q.bindValue(1, prefix);
        q.exec();
        if (BenchKit::readRows(q, 6) != 100)
            state.SkipWithError("wrong row count");
        q.finish();
    }
}
BENCHMARK(BM_BarePrefixMarked)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareFirstPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookupCreate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookupReopen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BarePrefix)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookupPrefix)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookupPageAbove)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    DefinePausaPesquisaMs(0);
    g_linhas = BenchKit::linhas(argc, argv, 200000);
    const QByteArray dados = fixture(g_linhas);
    return BenchKit::main(argc, argv, dados.constData(), false, showPlans);
}
