// The exchange with the NF-e program for a 500-item note, against the stand-in: the request
// written, the program run (it validates the request, writes the nfeProc and answers), the
// answers read. Beside it, the stand-in's validation of the same request alone (the record
// reader and the checks), to show its share of the round trip. Each repetition sends a note of
// its own number: nothing of an earlier repetition (registry, reply files) is met again.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>

#include "../tests/nfe/troca_fixture.h"
#include "../tools/nfeprograma/NotaNFe.h"
#include "BenchKit.h"
#include "nfe/LeitorPedido.h"
#include "nfe/ProgramaNFe.h"

namespace {

constexpr int kItens = 500;

QString standIn() { return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../src/NFeQuarvel2")); }

void BM_IdaEVolta500Itens(benchmark::State &state)
{
    troca::PastasNFe pastas(standIn());
    int numero = 1000;
    for (auto _ : state) {
        state.PauseTiming();
        const nfe::NotaPedido nota = troca::notaExemplo(++numero, kItens);
        state.ResumeTiming();
        const QByteArray pedido = troca::pedidoDe(nota);
        const nfe::ResultadoNFe r = nfe::ProgramaNFe().executa(nfe::Verbo::Envia, numero, nota.chave, pedido);
        if (r.situacao != nfe::Situacao::Autorizada) {
            state.SkipWithError(qPrintable(QStringLiteral("not authorised: ") + r.mensagem));
            break;
        }
        benchmark::DoNotOptimize(r.retorno.protocolo);
    }
}
BENCHMARK(BM_IdaEVolta500Itens)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_Validacao500Itens(benchmark::State &state)
{
    int numero = 5000;
    for (auto _ : state) {
        state.PauseTiming();
        const nfe::NotaPedido nota = troca::notaExemplo(++numero, kItens);
        const QByteArray pedido = troca::pedidoDe(nota);
        state.ResumeTiming();
        const nfe::PedidoLido lido = nfe::lePedido(pedido);
        const QStringList erros = standin::validaPedido(lido, {numero, nota.chave, false});
        if (!erros.isEmpty()) {
            state.SkipWithError(qPrintable(erros.first()));
            break;
        }
    }
}
BENCHMARK(BM_Validacao500Itens)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv) { return BenchKit::main(argc, argv, ""); }
