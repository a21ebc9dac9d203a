// The commercial NF-e send list over 200,000 issued notes (--linhas=N for another number, made
// once per run), with 100 and with 100,000 of them waiting: the list opened ("Localizar nota
// fiscal" with a blank search: the first page of 100 notes in number order, the items of the
// first one, the counters of the whole waiting set, both grids painted), the counters alone, and
// a bare QSqlQuery reading the first page of the columns the grid shows and one reading the first
// page of the list's own statement. Between two runs the first page of the last run
// is sent and the 100 notes after the waiting set start waiting (the set goes round the notes),
// so each run reads notes the run before did not, however many runs and repetitions are asked.

#include <QApplication>
#include <QLabel>

#include "BenchKit.h"
#include "lists/TfmListaFiltrada.h"
#include "invoice/TiposComerciais.h"
#include "lookup/PesquisaPrefixo.h"
#include "sending/EnvioNotasNFe.h"
#include "sending/GradesEnvio.h"
#include "sending/TfmManLn7_NFE.h"
#include "platform/db/Database.h"
#include "platform/db/ReadStatements.h"
#include "platform/db/StatementCache.h"
#include "platform/db/Query.h"
#include "services/ContextoLogin.h"
#include "services/Globais.h"

namespace {
constexpr int kPagina = TfmListaFiltrada::kPagina;

QByteArray fixture(int n)
{
    return QStringLiteral(R"(
INSERT INTO FinCli (CODCLI, NOMCLI, APECLI, CODPFA) VALUES (1, 'CLIENTE PAULISTA LTDA', 'PAULISTA', '5102');
SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE i INTEGER = 1;
BEGIN
  -- Every note sent; the benchmarks choose the ones waiting.
  WHILE (i <= %1) DO
  BEGIN
    INSERT INTO FatPed (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, DTEFAT, SITFAT, CODCLI, CODPFA, TOTGER, NRONFS,
                        FLGNFE, ENVNFE, FLGIMP)
    VALUES (1, DATEADD(-(:i / 100) DAY TO DATE '2026-12-10'), :i, 1, 1, DATEADD(-(:i / 100) DAY TO DATE '2026-12-10'),
            'Faturado', 1, '5102', :i * 1.25, :i, 'Sim', 'Sim', 'Nao');
    i = i + 1;
  END
END^
SET TERM ; ^
-- An index of the waiting notes (the three marks, then the number and the key), which the
-- schema no longer makes: measured beside the list without it, it made the page no faster and
-- the list slower with a few notes waiting. The benchmarks switch it on and off.
CREATE INDEX IX_FATPED_ESPERA_NFE ON FatPed (ENVNFE, SITFAT, FLGNFE, NRONFS, CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT);
-- The engine's statistics of the indexes, as a database in use has them after a backup and
-- restore (made on empty tables, they would tell the optimizer that one issued state is rare).
SET STATISTICS INDEX IX_FATPED_SITFAT;
SET STATISTICS INDEX IX_FATPED_ENVIO_NFE;
SET STATISTICS INDEX IX_FATPED_PENDENTE_NFE;
SET STATISTICS INDEX IX_FATPED_ESPERA_NFE;
)")
        .arg(n)
        .toUtf8();
}

int g_total = 200000; ///< notes 1 to g_total
int g_inicio = 1;     ///< the first note of the waiting set
int g_espera = 0;     ///< notes in it (following g_inicio, round the notes)

void poeEspera(int espera);

/// Marks `quantas` notes from `primeira` on (round the notes) waiting ("Nao") or sent ("Sim").
void marca(int primeira, int quantas, const char *env)
{
    const int a = (primeira - 1) % g_total + 1;
    const QString sql = QStringLiteral("update FatPed set EnvNfe = '%1' where CodEmp = 1 and NroNfs >= :a and NroNfs < :b")
                            .arg(QLatin1String(env));
    const int fim = a + quantas;
    Database::exec(sql, {{QStringLiteral("a"), a}, {QStringLiteral("b"), qMin(fim, g_total + 1)}});
    if (fim > g_total + 1)
        Database::exec(sql, {{QStringLiteral("a"), 1}, {QStringLiteral("b"), fim - g_total}});
}

/// The waiting set made `espera` notes long, from where it stands; the counters read once (the
/// lines of the change folded). Outside the timing. False, the benchmark skipped with the reason,
/// when the table holds fewer notes than that (--linhas below the waiting set).
bool poeEspera(benchmark::State &state, int espera)
{
    if (espera > g_total) {
        state.SkipWithError(qPrintable(QStringLiteral("%1 notes cannot wait among %2 (--linhas)").arg(espera).arg(g_total)));
        return false;
    }
    poeEspera(espera);
    return true;
}

void poeEspera(int espera)
{
    if (g_espera == espera)
        return;
    Database::exec(QStringLiteral("update FatPed set EnvNfe = 'Sim' where EnvNfe = 'Nao'"));
    marca(g_inicio, espera, "Nao");
    g_espera = espera;
    EnvioNotasNFe::conta(tipoComercial(VarianteNota::NFe), ContextoAtual());
}

/// The waiting set moves on by one page: its first page is sent, the page after it waits.
void proximosDados()
{
    marca(g_inicio, kPagina, "Sim");
    marca(g_inicio + g_espera, kPagina, "Nao");
    g_inicio = (g_inicio - 1 + kPagina) % g_total + 1;
}

/// The number of the first note of the list: the set's first, or note 1 once it went round.
int primeiraEsperada() { return g_inicio - 1 + g_espera > g_total ? 1 : g_inicio; }

/// The page statements' plan, as the list sends them: the first page.
QString planoPrimeiraPagina();

/// The index of the waiting notes (IX_FATPED_ESPERA_NFE, made by the fixture) switched on
/// (built again, its statistics those of the notes now waiting) or off (the schema as it is), as
/// a benchmark's second argument asks; outside the timing. Each switch prints the first page's plan.
void usaIndiceEspera(bool com)
{
    static bool ligado = true;
    if (ligado == com)
        return;
    // The statements kept prepared by the benchmarks run before (the list's pages, its counters)
    // hold the index: the engine refuses to switch it while they live ("object in use"), which
    // random interleaving of the benchmarks reaches. They are prepared again at their next run.
    ReadStatements::releaseAll();
    StatementCache::releaseAll();
    Database::runScript(com ? QStringLiteral("ALTER INDEX IX_FATPED_ESPERA_NFE ACTIVE;\n")
                            : QStringLiteral("ALTER INDEX IX_FATPED_ESPERA_NFE INACTIVE;\n"));
    ligado = com;
    fprintf(stderr, "index of the waiting notes %s, %d waiting: %s\n", com ? "on" : "off", g_espera,
            qPrintable(planoPrimeiraPagina()));
}

/// The first page as a hand-written statement would read it: the list's own statement and order,
/// ROWS of one page, every column read.
void BM_PaginaDireta(benchmark::State &state)
{
    if (!poeEspera(state, int(state.range(0))))
        return;
    usaIndiceEspera(state.range(1) != 0);
    const TipoNota &tipo = tipoComercial(VarianteNota::NFe);
    const QString sql = GradesEnvio::listaEnvio(tipo).selecao() + tipo.gradeEnvio.ordem
                        + QStringLiteral(", FatPed.CodEmp, FatPed.DteRes, FatPed.NumRes, FatPed.SeqLib, FatPed.SeqFat rows ?");
    const int colunas = BenchKit::columnCount(sql);
    for (auto _ : state) {
        state.PauseTiming();
        proximosDados();
        state.ResumeTiming();
        if (BenchKit::readPage(sql, kPagina, colunas) != qMin(kPagina, g_espera)) {
            state.SkipWithError("wrong row count");
            break; // a skipped benchmark may not pause its clock again
        }
    }
}

/// The first page of the columns the grid shows (note, issue date, order, pattern, client's name,
/// the four totals), in the list's order under its condition, as a hand-written form would read it.
void BM_PaginaDasColunas(benchmark::State &state)
{
    if (!poeEspera(state, int(state.range(0))))
        return;
    usaIndiceEspera(state.range(1) != 0);
    const TipoNota &tipo = tipoComercial(VarianteNota::NFe);
    const QString sql = QStringLiteral(
        "Select FatPed.NroNfs, FatPed.DteFat, FatPed.NumRes, FatPed.CodPfa, FinCli.NomCli, FatPed.TotGer,"
        " FatPed.Tot_FcpUfDest, FatPed.Tot_IcmsUfDest, FatPed.Tot_IcmsUfRemet"
        " From FatPed LEFT JOIN FinCli ON (FatPed.CodCli = FinCli.CodCli) Where ")
        + tipo.condicaoEnvio + tipo.gradeEnvio.ordem
        + QStringLiteral(", FatPed.CodEmp, FatPed.DteRes, FatPed.NumRes, FatPed.SeqLib, FatPed.SeqFat rows ?");
    const int colunas = BenchKit::columnCount(sql);
    for (auto _ : state) {
        state.PauseTiming();
        proximosDados();
        state.ResumeTiming();
        if (BenchKit::readPage(sql, kPagina, colunas) != qMin(kPagina, g_espera)) {
            state.SkipWithError("wrong row count");
            break; // a skipped benchmark may not pause its clock again
        }
    }
}

/// The counters alone: the notes waiting and their total, after the set moved on.
void BM_Contadores(benchmark::State &state)
{
    if (!poeEspera(state, int(state.range(0))))
        return;
    for (auto _ : state) {
        state.PauseTiming();
        proximosDados();
        state.ResumeTiming();
        const EnvioNotasNFe::Contagem c = EnvioNotasNFe::conta(tipoComercial(VarianteNota::NFe), ContextoAtual());
        if (c.quantidade != g_espera) {
            state.SkipWithError("wrong count");
            break; // a skipped benchmark may not pause its clock again
        }
    }
}

/// The list with a blank search: first page, the first note's items, the counters, grids painted.
void leLista(benchmark::State &state, bool pinta)
{
    if (!poeEspera(state, int(state.range(0))))
        return;
    usaIndiceEspera(state.range(1) != 0);
    LimpaGlobais();
    gDireitos = QStringLiteral("SSSSS");
    TfmManLn7_NFE lista;
    lista.resize(1340, 700);
    lista.show();
    QCoreApplication::processEvents();
    const QString texto = QStringLiteral("%1 Nota(s)").arg(g_espera);
    for (auto _ : state) {
        state.PauseTiming();
        proximosDados();
        state.ResumeTiming();
        const quint64 antes = Database::statementsRun();
        lista.batualizarClick();
        if (pinta)
            QCoreApplication::processEvents(); // the grids painted
        state.counters["statements"] = double(Database::statementsRun() - antes);
        if (lista.FatPed->recordCount() != qMin(kPagina, g_espera)
            || lista.FatPed->value("NRONFS").toInt() != primeiraEsperada() || lista.pnQtdReg->text() != texto) {
            state.SkipWithError("wrong first page");
            break; // a skipped benchmark may not pause its clock again
        }
    }
}
void BM_ListaAberta(benchmark::State &state) { leLista(state, true); }
/// The same without painting: the reading and the grids' models told.
void BM_ListaSemPintura(benchmark::State &state) { leLista(state, false); }
QString planoPrimeiraPagina()
{
    const QString lista = GradesEnvio::listaEnvio(tipoComercial(VarianteNota::NFe)).selecao();
    return PlanoDaConsulta("select * from (\n" + lista
                           + "\n) QRY\norder by NRONFS, CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT\nrows ?");
}

/// The statistics taken with 100 notes waiting, then the plans of the list's page statements as the list sends them (its statement wrapped, ordered
/// by the number and the key): the first page and the page after a note.
void mostraPlanos()
{
    const QString lista = GradesEnvio::listaEnvio(tipoComercial(VarianteNota::NFe)).selecao();
    const QString ordem = QStringLiteral("\norder by NRONFS, CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT\nrows ?");
    const QString depois = QStringLiteral(
        "\nwhere NRONFS >= ? and (NRONFS > ? or (NRONFS = ? and (CODEMP > ? or (CODEMP = ? and (DTERES > ? or (DTERES = ?"
        " and (NUMRES > ? or (NUMRES = ? and (SEQLIB > ? or (SEQLIB = ? and SEQFAT > ?))))))))))");
    const QString base = "select * from (\n" + lista + "\n) QRY";
    // The statistics of a database in use: some notes waiting among many sent (taken on notes all
    // sent, they would tell the optimizer that the waiting set is every note).
    poeEspera(100);
    Database::runScript(QStringLiteral("SET STATISTICS INDEX IX_FATPED_ESPERA_NFE;\n"
                                       "SET STATISTICS INDEX IX_FATPED_ENVIADA_NFE;\n"
                                       "SET STATISTICS INDEX IX_FATPED_ENVIO_NFE;\n"
                                       "SET STATISTICS INDEX IX_FATPED_PENDENTE_NFE;\n"));
    fprintf(stderr, "plan, first page: %s\n", qPrintable(PlanoDaConsulta(base + ordem)));
    fprintf(stderr, "plan, page after a note: %s\n", qPrintable(PlanoDaConsulta(base + depois + ordem)));
}

// The page and the list: notes waiting, then 0 as the schema is, 1 with the index of the waiting notes.
BENCHMARK(BM_PaginaDasColunas)->ArgsProduct({{100, 100000}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_PaginaDireta)->ArgsProduct({{100, 100000}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_Contadores)->Arg(100)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_ListaAberta)->ArgsProduct({{100, 100000}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_ListaSemPintura)->ArgsProduct({{100, 100000}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(40);
} // namespace

int main(int argc, char **argv)
{
    g_total = BenchKit::linhas(argc, argv, 200000);
    const QByteArray dados = fixture(g_total);
    return BenchKit::main(argc, argv, dados.constData(), false, mostraPlanos);
}
