// The other-type notes' browser over 100,000 notes (--linhas=N for another number, made once per
// run): "&Selecionar" with every filter blank (the newest notes first, a page at a time, and the
// items of the first one) beside a bare QSqlQuery reading the first page of the columns the grid
// shows, and one reading the first page of the list's own statement.

#include <QApplication>

#include "BenchKit.h"
#include "GradeCrua.h"
#include "lists/TfmListaFiltrada.h"
#include "othernotes/OutrasNotas.h"
#include "othernotes/TfmManGer.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/widgets/DbGrid.h"
#include "services/Globais.h"

namespace {
QByteArray fixture(int n)
{
    return QStringLiteral(R"(
INSERT INTO GerEmp (CODEMP, APEEMP, NOMEMP, SIGUFE, FLGNFE) VALUES (1, 'EMPRESA', 'Empresa de Teste', 'SP', 'Nao');
INSERT INTO FinCli (CODCLI, NOMCLI, UFFCLI) VALUES (1, 'CLIENTE PAULISTA LTDA', 'SP');
INSERT INTO FinCli (CODCLI, NOMCLI, UFFCLI) VALUES (2, 'CLIENTE MINEIRO LTDA', 'MG');
SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE i INTEGER = 1;
BEGIN
  WHILE (i <= %1) DO
  BEGIN
    INSERT INTO FatGer (CODEMP, DTEGER, NUMGER, DTEFAT, HREFAT, SITGER, TIPPFA, CODCLI, CODVEN, UFEGER, CODPFA,
                        TOTGER, TOTGE1, NRONFS, FLGIMP, SEQGER, FLGNFE)
    VALUES (1, DATEADD(-(:i / 100) DAY TO DATE '2026-12-10'), :i,
            DATEADD(-(:i / 100) DAY TO DATE '2026-12-10'), '10:00:00', 'Faturado', 'Saida', 1 + MOD(:i, 2), 7,
            IIF(MOD(:i, 2) = 0, 'SP', 'MG'), '5949', :i * 1.25, :i * 1.25, :i, 'Sim', LPAD(:i, 22, '0'), 'Nao');
    i = i + 1;
  END
END^
SET TERM ; ^
SET STATISTICS INDEX IX_FATGER_DTEFAT_D;
)")
        .arg(n)
        .toUtf8();
}

/// The session the browser opens in: every right, deleted notes hidden.
void entraNoNavegador()
{
    LimpaGlobais();
    gDireitos = QStringLiteral("SSSSS");
    ContextoAtual().flgDel = QStringLiteral("Nao");
}

/// The first page as a hand-written statement would read it: the list's own statement and
/// order, ROWS of one page, every column read.
void BM_PaginaDireta(benchmark::State &state)
{
    const QString sql = BenchKit::semNomesDaVariante(OutrasNotas::lista(VarianteNota::Papel).selecao() + OutrasNotas::ordem(2) + QStringLiteral(" rows ?"));
    BenchKit::readPages(state, sql, {QStringLiteral("Nao"), QStringLiteral("Sim")}, TfmListaFiltrada::kPagina);
}

/// The first page of the columns the grid shows (sequence, note, issue date, seller, pattern, the
/// client's name, total), in the list's order (the newest first) under its fixed condition (paper
/// notes), as a hand-written form would read it.
QString paginaDasColunas()
{
    return QStringLiteral(
               "Select FatGer.NumGer, FatGer.NroNfs, FatGer.DteFat, FatGer.CodVen, FatGer.CodPfa, FinCli.NomCli, FatGer.TotGe1"
               " From FatGer left join FinCli on FinCli.CodCli = FatGer.CodCli Where COALESCE(FatGer.FlgNfe, 'Nao') <> 'Sim'")
        + OutrasNotas::ordem(2) + QStringLiteral(" rows ?");
}

void BM_PaginaDasColunas(benchmark::State &state)
{
    BenchKit::readPages(state, paginaDasColunas(), {}, TfmListaFiltrada::kPagina);
}

/// The same page shown in a plain grid the size of the browser's, in its font, painted.
void BM_PaginaDasColunasPintada(benchmark::State &state)
{
    QSize tamanho;
    QFont fonte;
    {
        entraNoNavegador();
        TfmManGer lista(nullptr, VarianteNota::Papel);
        lista.show();
        QCoreApplication::processEvents();
        tamanho = lista.gradeLista()->size();
        fonte = lista.gradeLista()->font();
    }
    BenchKit::mostraPaginas(state, paginaDasColunas(), {}, TfmListaFiltrada::kPagina, tamanho, fonte);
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
    entraNoNavegador();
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
    entraNoNavegador();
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

BENCHMARK(BM_PaginaDasColunas)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaginaDasColunasPintada)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaginaDireta)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaginaDoConjunto)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NavegadorSemFiltros)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NavegadorSemPintura)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    const QByteArray dados = fixture(BenchKit::linhas(argc, argv, 100000));
    return BenchKit::main(argc, argv, dados.constData(), false, [] {
        QSqlQuery q = Database::exec(QStringLiteral("select count(*), sum(iif(COALESCE(FlgNfe, 'Nao') <> 'Sim', 1, 0)) from FatGer"));
        if (q.next())
            fprintf(stderr, "notes %d, paper %d\n", q.value(0).toInt(), q.value(1).toInt());
    });
}
