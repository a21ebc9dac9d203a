#pragma once

// What the report benchmarks share: the company and parameters their data starts from, the
// window's search with the first screen of its grid read, and the bare statements a
// hand-written form would run for the same screen (a page of the shown columns and its sums or
// groups).

#include <benchmark/benchmark.h>

#include <QAbstractItemModel>
#include <QSqlQuery>
#include <QString>

#include "BenchKit.h"
#include "platform/db/Database.h"
#include "platform/widgets/DbGrid.h"
#include "services/ContextoLogin.h"

namespace RelatorioBench {

/// The rows of the grid a screen shows.
inline constexpr int kTela = 30;
/// The page the bare statement reads.
inline constexpr int kPagina = 100;

/// Company 1 (no branch) and the general parameters without the restricted company mode.
inline QString empresa()
{
    return QStringLiteral(
        "INSERT INTO GerEmp (CODEMP, APEEMP, NOMEMP, SIGUFE, CODFIL) VALUES (1, 'MATRIZ', 'Matriz', 'SP', 0);\n"
        "INSERT INTO GerPar (ID_GERPAR, FLGDEL, SEQIMP) VALUES (1, ' ', 0);\n");
}

/// Each repetition: the window's "Selecionar" and its first screen read cell by cell. The grid
/// must hold `linhas` rows (at least that many when `minimo`).
template <class Janela>
void tela(benchmark::State &state, Janela &fm, int linhas, bool minimo = false)
{
    for (auto _ : state) {
        fm.bSelecionarClick();
        const QAbstractItemModel *m = fm.grRelatorio->model();
        for (int r = 0; r < kTela; ++r)
            for (int c = 0; c < m->columnCount(); ++c) {
                QVariant v = m->index(r, c).data();
                benchmark::DoNotOptimize(v);
            }
        if (minimo ? m->rowCount() < linhas : m->rowCount() != linhas)
            state.SkipWithError("wrong row count");
    }
}

/// Each repetition: the first page of `pagina` (a statement ending in "rows ?") and the whole of
/// `resumo` (sums or groups: `colunasResumo` columns, `linhasResumo` rows).
inline void nua(benchmark::State &state, const QString &pagina, const QString &resumo, int colunasResumo,
                int linhasResumo)
{
    const int colunas = BenchKit::columnCount(pagina);
    for (auto _ : state) {
        if (BenchKit::readPage(pagina, kPagina, colunas) != kPagina)
            state.SkipWithError("wrong row count");
        QSqlQuery g(Database::dbMain());
        g.setForwardOnly(true);
        g.exec(resumo);
        if (BenchKit::readRows(g, colunasResumo) != linhasResumo)
            state.SkipWithError("wrong summary count");
    }
}

} // namespace RelatorioBench
