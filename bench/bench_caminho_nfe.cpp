// The NF-e road of a 30-item invoice of the demo's NF-e company (40), from F4 on the released
// order in the NF-e list to the note marked for sending: the list's F4, the editor, the header
// step (the carrier's and the delivery city codes typed), the observation lines, one instalment
// on a collecting bank, "Deseja gerar boletos?" answered Ok and its bank slip, "Confirmar
// Documento Fiscal ?", the issue (next number, the postings confirmed). The counters give the
// statements sent to the engine for one road, in total and by stretch.

#include <benchmark/benchmark.h>

#include "CaminhoDriver.h"

namespace {
/// Orders 5101 to 5200 of the NF-e demo client DROGARIA PINHEIROS, each released with 30 items
/// (the two items of order 2001 over and over; numbers the demo does not use: its notes waiting
/// to be sent are orders 2101 to 2104).
CaminhoDriver::Estrada g_nfe{VarianteNota::NFe, 40, 5101, 401, "2026-12-12", "2026-12-13", 2001, 2};

void BM_CaminhoDaNFe(benchmark::State &state) { CaminhoDriver::percorre(state, g_nfe); }

BENCHMARK(BM_CaminhoDaNFe)->Iterations(10)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv) { return CaminhoDriver::main(argc, argv, g_nfe); }
