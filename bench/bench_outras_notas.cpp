// The other-type notes' browser over 100,000 notes: "&Selecionar" with every filter blank (the
// newest notes first, a page at a time, and the items of the first one) against a bare
// QSqlQuery reading the same first page.

#include <QApplication>

#include "BenchKit.h"
#include "lists/TfmListaFiltrada.h"
#include "othernotes/OutrasNotas.h"
#include "othernotes/TfmManGer.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "services/Globais.h"

namespace {
const char *kFixture = R"(
INSERT INTO GerEmp (CODEMP, APEEMP, NOMEMP, SIGUFE, FLGNFE) VALUES (1, 'EMPRESA', 'Empresa de Teste', 'SP', 'Nao');
INSERT INTO FinCli (CODCLI, NOMCLI, UFFCLI) VALUES (1, 'CLIENTE PAULISTA LTDA', 'SP');
INSERT INTO FinCli (CODCLI, NOMCLI, UFFCLI) VALUES (2, 'CLIENTE MINEIRO LTDA', 'MG');
SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE i INTEGER = 1;
BEGIN
  WHILE (i <= 100000) DO
  BEGIN
    INSERT INTO FatGer (CODEMP, DTEGER, NUMGER, DTEFAT, HREFAT, SITGER, TIPPFA, CODCLI, CODVEN, UFEGER, CODPFA,
                        TOTGER, TOTGE1, NRONFS, FLGIMP, SEQGER)
    VALUES (1, DATEADD(-(:i / 100) DAY TO DATE '2026-12-10'), :i,
            DATEADD(-(:i / 100) DAY TO DATE '2026-12-10'), '10:00:00', 'Faturado', 'Saida', 1 + MOD(:i, 2), 7,
            IIF(MOD(:i, 2) = 0, 'SP', 'MG'), '5949', :i * 1.25, :i * 1.25, :i, 'Sim', LPAD(:i, 22, '0'));
    i = i + 1;
  END
END^
SET TERM ; ^
SET STATISTICS INDEX IX_FATGER_DTEFAT_D;
)";

constexpr int kNotas = 100000;

/// The first page as a hand-written statement would read it: the list's own statement and
/// order, ROWS of one page, every column read.
void BM_PaginaDireta(benchmark::State &state)
{
    const QString sql = OutrasNotas::lista(VarianteNota::Papel).selecao() + OutrasNotas::ordem(2) + QStringLiteral(" rows ?");
    const int colunas = BenchKit::columnCount(sql);
    for (auto _ : state) {
        if (BenchKit::readPage(sql, TfmListaFiltrada::kPagina, colunas) != TfmListaFiltrada::kPagina)
            state.SkipWithError("wrong row count");
    }
}

/// The same first page through the list's dataset, without a window: what the dataset layer
/// adds to the bare statement.
void BM_PaginaDoConjunto(benchmark::State &state)
{
    Query lista;
    Query itens;
    OutrasNotas::preparaLista(lista, itens, VarianteNota::Papel);
    lista.setPageSize(TfmListaFiltrada::kPagina);
    const FiltroLista filtros = OutrasNotas::lista(VarianteNota::Papel).filtroLista();
    for (auto _ : state) {
        OutrasNotas::abreLista(lista, filtros, 2, VarianteNota::Papel);
        if (lista.recordCount() != TfmListaFiltrada::kPagina)
            state.SkipWithError("wrong row count");
    }
}

/// The browser with every filter blank: "&Selecionar" reads the first page of the notes (the
/// newest first) and the items of the first one, and the grids show them.
void BM_NavegadorSemFiltros(benchmark::State &state)
{
    LimpaGlobais();
    gDireitos = QStringLiteral("SSSSS");
    ContextoAtual().flgDel = QStringLiteral("Nao");
    TfmManGer lista(nullptr, VarianteNota::Papel);
    lista.show();
    for (auto _ : state) {
        const quint64 antes = Database::statementsRun();
        lista.bbPesquisaClick();
        QCoreApplication::processEvents(); // the grids painted
        state.counters["statements"] = double(Database::statementsRun() - antes);
        if (lista.FatGer->recordCount() != TfmListaFiltrada::kPagina || lista.FatGer->value("NUMGER").toInt() > 100)
            state.SkipWithError("wrong first page");
    }
}
/// The same without painting: the page and the items read, the grids' models told.
void BM_NavegadorSemPintura(benchmark::State &state)
{
    LimpaGlobais();
    gDireitos = QStringLiteral("SSSSS");
    ContextoAtual().flgDel = QStringLiteral("Nao");
    TfmManGer lista(nullptr, VarianteNota::Papel);
    lista.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        lista.bbPesquisaClick();
        if (lista.FatGer->recordCount() != TfmListaFiltrada::kPagina)
            state.SkipWithError("wrong first page");
    }
}
} // namespace

BENCHMARK(BM_PaginaDireta)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaginaDoConjunto)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NavegadorSemFiltros)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NavegadorSemPintura)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) { return BenchKit::main(argc, argv, kFixture); }
