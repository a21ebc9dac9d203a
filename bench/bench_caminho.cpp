// The paper road of a 30-item invoice, from F4 on the released order to the note "Faturado"
// and printed: the list's F4, the editor, the CFOP and transport step, the observation lines,
// one instalment on a collecting bank and its bank slip, the issue (next number, confirmation,
// print through the demo LINCOL.TXT into a file, printed right). The counters give the
// statements sent to the engine for one road, in total and by stretch.

#include <benchmark/benchmark.h>

#include "CaminhoDriver.h"

namespace {
/// Orders 2001 to 2100 of the demo client ALVORADA, each released with 30 items (the three
/// items of order 1001 over and over).
CaminhoDriver::Estrada g_papel{VarianteNota::Papel, 1, 2001, 101, "2026-12-10", "2026-12-11", 1001, 3};

void BM_CaminhoDoPapel(benchmark::State &state) { CaminhoDriver::percorre(state, g_papel); }

BENCHMARK(BM_CaminhoDoPapel)->Iterations(10)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv) { return CaminhoDriver::main(argc, argv, g_papel); }
