// The reprint list over 100,000 issued notes (--linhas=N for another number, made once per
// run): "Selecionar" with every filter blank (the newest notes first, a page at a time, the
// items of the first one, the grids painted) beside a bare QSqlQuery reading the first page of
// the columns the grid shows, and one reading the first page of the list's own statement.

#include <QApplication>

#include <QButtonGroup>

#include "BenchKit.h"
#include "notebase/ReimpressaoNota.h"
#include "lists/TfmListaFiltrada.h"
#include "invoice/TfmManLn2.h"
#include "platform/db/Database.h"
#include "lookup/PesquisaPrefixo.h"
#include "platform/db/Query.h"
#include "platform/widgets/DateEdit.h"
#include "services/Globais.h"

namespace {
QByteArray fixture(int n)
{
    return QStringLiteral(R"(
INSERT INTO GerEmp (CODEMP, APEEMP, NOMEMP, SIGUFE, QTDNFS, FLGNFE) VALUES (1, 'EMPRESA', 'Empresa de Teste', 'SP', 100, 'Nao');
INSERT INTO FinVen (CODVEN, APEVEN, NOMVEN) VALUES (7, 'VENDEDOR', 'Vendedor de Teste');
INSERT INTO FinCli (CODCLI, NOMCLI, APECLI, CODPFA, CODVEN, UFFCLI, TIPPFA) VALUES (1, 'CLIENTE PAULISTA LTDA', 'PAULISTA', '5102', 7, 'SP', 'Saida');
INSERT INTO FinCli (CODCLI, NOMCLI, APECLI, CODPFA, CODVEN, UFFCLI, TIPPFA) VALUES (2, 'CLIENTE MINEIRO LTDA', 'MINEIRO', '5102', 7, 'MG', 'Saida');
SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE i INTEGER = 1;
BEGIN
  WHILE (i <= %1) DO
  BEGIN
    INSERT INTO FatPed (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, DTEFAT, HREFAT, SITFAT, CODCLI, CODVEN, UFEFAT,
                        CODCF1, TOTFAT, TOTIPI, TOTGER, NRONFS, QTDNFS, FLGIMP)
    VALUES (1, DATEADD(-(:i / 100) DAY TO DATE '2026-12-10'), :i, 1, 1,
            DATEADD(-(:i / 100) DAY TO DATE '2026-12-10'), '10:00:00', 'Faturado', 1 + MOD(:i, 2), 7,
            IIF(MOD(:i, 2) = 0, 'SP', 'MG'), '5.102', :i * 1.25, 0, :i * 1.25, :i, 1, 'Sim');
    i = i + 1;
  END
END^
SET TERM ; ^
)")
        .arg(n)
        .toUtf8();
}

int g_notas = 100000;

/// The first page as a hand-written statement would read it: the list's own statement and
/// order, ROWS of one page, every column read.
void BM_PaginaDireta(benchmark::State &state)
{
    const QString sql = BenchKit::semNomesDaVariante(ReimpressaoNota::selectBase() + ReimpressaoNota::ordem(3) + QStringLiteral(" rows ?"));
    BenchKit::readPages(state, sql, {QStringLiteral("Nao"), QStringLiteral("Sim")}, TfmListaFiltrada::kPagina);
}

/// The first page of the columns the grid shows (order, issue date, note, client, seller, CFOP,
/// the three totals), in the list's order (the newest note first) under its fixed condition (paper
/// notes), as a hand-written form would read it.
void BM_PaginaDasColunas(benchmark::State &state)
{
    const QString sql = QStringLiteral(
        "Select FatPed.NumRes, FatPed.DteFat, FatPed.NroNfs, FatPed.CodCli, FatPed.CodVen, FatPed.CodCf1,"
        " FatPed.TotFat, FatPed.TotIpi, FatPed.TotGer From FatPed Where COALESCE(FatPed.FlgNfe, 'Nao') <> 'Sim'")
        + ReimpressaoNota::ordem(3) + QStringLiteral(" rows ?");
    BenchKit::readPages(state, sql, {}, TfmListaFiltrada::kPagina);
}

/// The reprint list with every filter blank: "Selecionar" reads the first page of the notes
/// (the newest first) and the items of the first one, and the grid shows them.
void leLista(benchmark::State &state, bool pinta)
{
    LimpaGlobais();
    gDireitos = QStringLiteral("SSSSS");
    ContextoAtual().flgDel = QStringLiteral("Nao");
    TfmManLn2 lista;
    lista.show();
    for (DateEdit *d : {lista.EdPsqDtfRes1, lista.EdPsqDtfRes2})
        d->setDate(QDate());
    QCoreApplication::processEvents();
    for (auto _ : state) {
        const quint64 antes = Database::statementsRun();
        lista.bSelecionarClick();
        if (pinta)
            QCoreApplication::processEvents(); // the grids painted
        state.counters["statements"] = double(Database::statementsRun() - antes);
        if (lista.FatPed->recordCount() != TfmListaFiltrada::kPagina || lista.FatPed->value("NRONFS").toInt() != g_notas)
            state.SkipWithError("wrong first page");
    }
}
void BM_ListaSemFiltros(benchmark::State &state) { leLista(state, true); }
/// The same without painting: the reading and the grids' models told.
void BM_ListaSemPintura(benchmark::State &state) { leLista(state, false); }
/// What the list read before it read in pages: every note of the statement.
void BM_TodasAsNotas(benchmark::State &state)
{
    Query ped;
    for (auto _ : state) {
        ReimpressaoNota::abreLista(ped, ReimpressaoNota::filtros(), 3, {});
        if (ped.recordCount() != g_notas)
            state.SkipWithError("wrong row count");
    }
}
} // namespace

BENCHMARK(BM_TodasAsNotas)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_PaginaDasColunas)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaginaDireta)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListaSemFiltros)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListaSemPintura)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    g_notas = BenchKit::linhas(argc, argv, 100000);
    const QByteArray dados = fixture(g_notas);
    // The plan of the list's first page, as the list sends it (its statement wrapped, the newest
    // note first): a walk of the order's index, no sort.
    return BenchKit::main(argc, argv, dados.constData(), false, [] {
        const QString base = QStringLiteral("select * from (\n") + ReimpressaoNota::selectBase() + QStringLiteral("\n) QRY");
        fprintf(stderr, "plan: %s\n", qPrintable(PlanoDaConsulta(base + QStringLiteral("\norder by NRONFS desc, CODEMP desc, DTERES desc, NUMRES desc, SEQLIB desc, SEQFAT desc\nrows ?"))));
    });
}
