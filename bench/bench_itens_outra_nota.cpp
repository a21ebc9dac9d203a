// An other-type note entered item by item: the write of one product item (its tax checks, the
// insert in one transaction, the row and the header read again) on a note without items and on a
// note that holds 199 items already, the 200th. The database keeps the note's counters and
// totals by the item's difference, so the 200th item should cost what the first does.

#include <benchmark/benchmark.h>

#include "BenchKit.h"
#include "TestDatabase.h"
#include "othernotes/ItensOutraNota.h"
#include "platform/db/Database.h"

namespace {

const char *kFixture = R"(
INSERT INTO GerEmp (CODEMP, APEEMP, NOMEMP, SIGUFE) VALUES (7, 'SETE', 'Sete Ltda', 'SP');
INSERT INTO EstPar (ID_ESTPAR, FLGTAB) VALUES (1, 'Custo Ponderado');
INSERT INTO EstClp (CODCLP) VALUES ('A');
INSERT INTO EstGru (CODGRU, NOMGRU) VALUES ('001', 'FIXACAO');
INSERT INTO EstSub (CODGRU, CODSUB, NOMSUB) VALUES ('001', '0012', 'PARAFUSOS');
INSERT INTO EstPro (CODCLP, CODGRU, CODSUB, CODPRO, DSCPRO, CODUNS, CODST1, CODST2, CODNCM, IPISAI, IPITSD, ICMSAI, ICMTSD)
  VALUES ('A', '001', '0012', '00007', 'PARAFUSO SEXTAVADO', 'UN', '0', '00', '73181500', 'IPI05', 'Saida', 'ICM18', 'Saida');
INSERT INTO EstIcm (ID_ESTICM, CODICM, TIPICM, PERICM, CODST1, CODST2, UFEMITENTE, CODREGTRIB)
  VALUES (1, 'ICM18', 'Saida', 18, '0', '00', 'SP', 3);
INSERT INTO EstIpi (CODIPI, TIPIPI, PERIPI, ALIQ_PIS, ALIQ_COF, CSTIPI, CSTPIS, CSTCOF)
  VALUES ('IPI05', 'Saida', 5, 1.65, 7.6, '50', '01', '01');
INSERT INTO EstPfa (CODPFA, TIPPFA, DSCPFA, MODPFA, TRBPIS, TRBCOF) VALUES ('P1', 'Saida', 'OUTRAS', 'Outras', 'Sim', 'Sim');
INSERT INTO EstIte (CODEMP, CODCLP, CODGRU, CODSUB, CODPRO, VCPITE) VALUES (7, 'A', '001', '0012', '00007', 2.5);
INSERT INTO EstQte (CODEMP, CODCLP, CODGRU, CODSUB, CODPRO) VALUES (7, 'A', '001', '0012', '00007');
INSERT INTO FatGer (CODEMP, DTEGER, NUMGER, SITGER, TIPPFA, CODPFA, UFEGER, MODPFA, REGTRBEMP, CODCF1, QTIGER, SEQITE)
  VALUES (7, '2026-12-14', 1, 'Nao Concluido', 'Saida', 'P1', 'SP', 'Outras', 3, '5.949', 0, 0);
INSERT INTO FatGer (CODEMP, DTEGER, NUMGER, SITGER, TIPPFA, CODPFA, UFEGER, MODPFA, REGTRBEMP, CODCF1, QTIGER, SEQITE)
  VALUES (7, '2026-12-14', 200, 'Nao Concluido', 'Saida', 'P1', 'SP', 'Outras', 3, '5.949', 0, 0);
)";

/// The item as the entry form has it when the focus leaves the panel: the code's exits run.
QVariantMap itemDigitado(outras::ItensOutraNota &itens)
{
    QVariantMap m = itens.novoItem();
    m.insert(QStringLiteral("CODCLP"), QStringLiteral("A"));
    m.insert(QStringLiteral("CODGRU"), QStringLiteral("1"));
    m.insert(QStringLiteral("CODSUB"), QStringLiteral("12"));
    m.insert(QStringLiteral("CODPRO"), QStringLiteral("7"));
    itens.saiClasse(m);
    itens.saiGrupo(m);
    itens.saiSubgrupo(m);
    itens.saiProduto(m);
    m.insert(QStringLiteral("QTPGE2"), QVariant::fromValue(Decimal(3)));
    itens.saiQuantidade(m);
    return m;
}

/// Writes the note's item number `n` (the items before it already stored) and deletes it again
/// outside the measure, so each iteration writes the same item on the same note.
void escreveItem(benchmark::State &state, int numGer, int anteriores)
{
    outras::ItensOutraNota itens({7, QDate(2026, 12, 14), numGer}, outras::VarianteItens::NFe);
    itens.releCabecalho();
    while (itens.cabecalho().qtiGer < anteriores)
        itens.grava(itemDigitado(itens));
    for (auto _ : state) {
        state.PauseTiming();
        const QVariantMap m = itemDigitado(itens);
        state.ResumeTiming();
        const outras::ItensOutraNota::Gravacao g = itens.grava(m);
        benchmark::DoNotOptimize(g);
        state.PauseTiming();
        if (g.erro || itens.cabecalho().qtiGer != anteriores + 1)
            state.SkipWithError("item não gravado");
        itens.exclui(g.item);
        state.ResumeTiming();
    }
    state.counters["itens_antes"] = anteriores;
}

void BM_PrimeiroItem(benchmark::State &state) { escreveItem(state, 1, 0); }
void BM_Item200(benchmark::State &state) { escreveItem(state, 200, 199); }

/// The code's exit of a product (the tax defaults: product, pattern, rules, company row, stock).
void BM_PadroesDoProduto(benchmark::State &state)
{
    outras::ItensOutraNota itens({7, QDate(2026, 12, 14), 1}, outras::VarianteItens::NFe);
    itens.releCabecalho();
    for (auto _ : state) {
        QVariantMap m = itemDigitado(itens);
        benchmark::DoNotOptimize(m);
    }
}

} // namespace

BENCHMARK(BM_PrimeiroItem)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Item200)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PadroesDoProduto)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) { return BenchKit::main(argc, argv, kFixture); }
