// The commercial NF-e send list with 20,000 notes waiting among 45,000 issued: the list opened
// ("Localizar nota fiscal" with a blank search: the first page of 100 notes in number order, the
// items of the first one, the counters of the whole set, both grids painted) against a bare
// QSqlQuery reading the same first page. Between two runs the first page of the last run is sent
// and the 100 notes after the 20,000 become pending, so each run reads notes the run before did
// not (20,000 waiting at every run).

#include <QApplication>
#include <QLabel>

#include "BenchKit.h"
#include "invoice/EnvioNotasNFe.h"
#include "lists/TfmListaFiltrada.h"
#include "invoice/TfmManLn7_NFE.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "services/Globais.h"

namespace {
constexpr int kNotas = 45000;
constexpr int kPendentes = 20000;

const char *kFixture = R"(
INSERT INTO FinCli (CODCLI, NOMCLI, APECLI, CODPFA) VALUES (1, 'CLIENTE PAULISTA LTDA', 'PAULISTA', '5102');
SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE i INTEGER = 1;
BEGIN
  -- Notes 1 to 20,000 wait to be sent; the others were sent already.
  WHILE (i <= 45000) DO
  BEGIN
    INSERT INTO FatPed (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, DTEFAT, SITFAT, CODCLI, CODPFA, TOTGER, NRONFS,
                        FLGNFE, ENVNFE, FLGIMP)
    VALUES (1, DATEADD(-(:i / 100) DAY TO DATE '2026-12-10'), :i, 1, 1, DATEADD(-(:i / 100) DAY TO DATE '2026-12-10'),
            'Faturado', 1, '5102', :i * 1.25, :i, 'Sim', IIF(:i <= 20000, 'Nao', 'Sim'), 'Nao');
    i = i + 1;
  END
END^
SET TERM ; ^
-- The engine's statistics of the indexes, as a database in use has them after a backup and
-- restore (made on empty tables, they would tell the optimizer that one issued state is rare).
SET STATISTICS INDEX IX_FATPED_SITFAT;
SET STATISTICS INDEX IX_FATPED_ENVIO_NFE;
SET STATISTICS INDEX IX_FATPED_PENDENTE_NFE;
)";

/// The pending set moves on by one page: the first page of the last run is sent, the 100 notes
/// after the set wait. Outside the timing.
void proximosDados(int &primeira)
{
    Database::exec(QStringLiteral("update FatPed set EnvNfe = 'Sim' where CodEmp = 1 and NroNfs >= :a and NroNfs < :b"),
                   {{QStringLiteral("a"), primeira}, {QStringLiteral("b"), primeira + TfmListaFiltrada::kPagina}});
    Database::exec(QStringLiteral("update FatPed set EnvNfe = 'Nao' where CodEmp = 1 and NroNfs >= :a and NroNfs < :b"),
                   {{QStringLiteral("a"), primeira + kPendentes},
                    {QStringLiteral("b"), primeira + kPendentes + TfmListaFiltrada::kPagina}});
    primeira += TfmListaFiltrada::kPagina;
    if (primeira + kPendentes + TfmListaFiltrada::kPagina > kNotas)
        qFatal("bench_envio_nfe: more runs than the fixture holds notes for");
}

/// The first page as a hand-written statement would read it: the list's own statement and order,
/// ROWS of one page, every column read.
void BM_PaginaDireta(benchmark::State &state)
{
    static int primeira = 1;
    const QString sql = EnvioNotasNFe::sqlSelecao() + EnvioNotasNFe::sqlFiltro() + EnvioNotasNFe::sqlOrdem()
                        + QStringLiteral(", FatPed.CodEmp, FatPed.DteRes, FatPed.NumRes, FatPed.SeqLib, FatPed.SeqFat rows ?");
    const int colunas = BenchKit::columnCount(sql);
    for (auto _ : state) {
        state.PauseTiming();
        proximosDados(primeira);
        state.ResumeTiming();
        if (BenchKit::readPage(sql, TfmListaFiltrada::kPagina, colunas) != TfmListaFiltrada::kPagina)
            state.SkipWithError("wrong row count");
    }
}

/// The counters alone: the notes waiting and their total.
void BM_Contadores(benchmark::State &state)
{
    for (auto _ : state) {
        const EnvioNotasNFe::Contagem c = EnvioNotasNFe::conta();
        if (c.quantidade != kPendentes)
            state.SkipWithError("wrong count");
    }
}

/// The list with a blank search: first page, the first note's items, the counters, grids painted.
void BM_ListaAberta(benchmark::State &state)
{
    static int primeira = 12001; // a stretch of notes the bare runs did not touch
    LimpaGlobais();
    gDireitos = QStringLiteral("SSSSS");
    TfmManLn7_NFE lista;
    lista.resize(1340, 700);
    lista.show();
    QCoreApplication::processEvents();
    // From here on the stretch of the list's runs: notes 12,001 on wait.
    Database::exec(QStringLiteral("update FatPed set EnvNfe = IIF(NroNfs >= :a and NroNfs < :b, 'Nao', 'Sim') where CodEmp = 1"),
                   {{QStringLiteral("a"), primeira}, {QStringLiteral("b"), primeira + kPendentes}});
    for (auto _ : state) {
        state.PauseTiming();
        proximosDados(primeira);
        state.ResumeTiming();
        const quint64 antes = Database::statementsRun();
        lista.batualizarClick();
        QCoreApplication::processEvents(); // the grids painted
        state.counters["statements"] = double(Database::statementsRun() - antes);
        if (lista.FatPed->recordCount() != TfmListaFiltrada::kPagina
            || lista.FatPed->value("NRONFS").toInt() != primeira || lista.pnQtdReg->text() != QStringLiteral("20000 Nota(s)"))
            state.SkipWithError("wrong first page");
    }
}
} // namespace

BENCHMARK(BM_PaginaDireta)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_Contadores)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_ListaAberta)->Unit(benchmark::kMillisecond)->Iterations(40);

int main(int argc, char **argv) { return BenchKit::main(argc, argv, kFixture); }
