// The packing-list list opened on 100,000 packing lists (--linhas=N for another number, made once
// per run): its first page (every packing list,
// "Todos" and no other filter, by date and number) read through the list's own statement, the
// restricted company condition and paged query, and through the form's "Selecionar", against a
// bare QSqlQuery reading the same page of the same statement.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QSqlQuery>

#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/widgets/QueryModel.h"
#include "rma/TfmManRom.h"
#include "rma/TfmManRomLista.h"
#include "services/Globais.h"
#include "BenchKit.h"

namespace {
QByteArray fixture(int n)
{
    return QStringLiteral(R"(
INSERT INTO GerPar (ID_GERPAR, FLGDEL, SEQIMP) VALUES (1, '', 0);
INSERT INTO GerEmp (CODEMP, APEEMP, NOMEMP, CODFIL) VALUES (1, 'MATRIZ', 'Matriz', 0);
INSERT INTO GerEmp (CODEMP, APEEMP, NOMEMP, CODFIL) VALUES (2, 'FILIAL', 'Filial', 1);
INSERT INTO GerUsu (CODUSU, LOGUSU, NOMUSU, CODEMP, CODGUS) VALUES (5, 'MARIA', 'Maria', 1, 1);
SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE i INTEGER = 1;
BEGIN
  WHILE (i <= 500) DO
  BEGIN
    INSERT INTO FinFor (CODFOR, NOMFOR, APEFOR, SIGUFE) VALUES (:i, 'Fornecedor ' || :i, 'FORN' || :i, 'SP');
    i = i + 1;
  END
  i = 1;
  WHILE (i <= %1) DO
  BEGIN
    INSERT INTO CmpNfs (CODEMP, DTENFS, SEQNFS, SITNFS, CODFOR, CODPFA, TOTGER, TOTGE1, CODUSU, DTEFAT, HREFAT)
    VALUES (MOD(:i, 2) + 1, DATEADD(MOD(:i, 730) DAY TO DATE '2024-01-01'), :i,
            DECODE(MOD(:i, 5), 0, 'Nao Concluido', 1, 'Concluido', 2, 'Faturado', 3, 'Cancelado', 'Aguardando Emissao de Nota Fiscal'),
            MOD(:i, 500) + 1, '5.949', :i * 1.25, :i * 1.25, 5, DATEADD(MOD(:i, 730) DAY TO DATE '2024-01-01'), '10:00:00');
    i = i + 1;
  END
END^
SET TERM ; ^
)")
        .arg(n)
        .toUtf8();
}

constexpr int kPagina = 100;

/// The list's statement for "Todos", as the repository builds it.
QString sqlLista() { return ListaRomaneios::lista().selecao() + QStringLiteral(" Order by CmpNfs.DteNfs,CmpNfs.SeqNfs"); }

ContextoLogin contexto()
{
    ContextoLogin c;
    c.codUsu = 5;
    c.codGUs = 1;
    c.flgDel = QStringLiteral("Nao");
    return c;
}

/// One page of the same statement as a hand-written form would read it.
void BM_PaginaCrua(benchmark::State &state)
{
    const QString sql = sqlLista() + QStringLiteral(",CmpNfs.CodEmp rows ?");
    BenchKit::readPages(state, sql, {}, kPagina);
}

/// The bare page of the columns the grid shows, each as the table keeps it (the supplier's code
/// and short name apart, not composed), beside the list's statement.
void BM_PaginaDasColunas(benchmark::State &state)
{
    const QString sql = QStringLiteral(
        "Select CmpNfs.CodEmp, CmpNfs.DteNfs, CmpNfs.SeqNfs, CmpNfs.DteFat, CmpNfs.NroNfs, CmpNfs.CodPfa, CmpNfs.CodFor,"
        " FinFor.ApeFor, CmpNfs.TotGe1, CmpNfs.FlgNfe, CmpNfs.EnvNfe, CmpNfs.ImpNfe, CmpNfs.SeqNfe"
        " From CmpNfs LEFT JOIN FinFor ON (CmpNfs.CodFor = FinFor.CodFor) Where CmpNfs.SeqNfs >= 0"
        " Order by CmpNfs.DteNfs,CmpNfs.SeqNfs,CmpNfs.CodEmp rows ?");
    BenchKit::readPages(state, sql, {}, kPagina);
}

/// The list's own road: filters declared, the restricted condition, paged query in a grid model,
/// the rows a grid shows asked for.
void BM_ListaPrimeiraPagina(benchmark::State &state)
{
    Query q;
    Query itens;
    ListaRomaneios::preparaLista(q, itens);
    q.setPageSize(kPagina);
    DataSource ds(nullptr, &q);
    QueryModel model(&ds);
    const ContextoLogin c = contexto();
    FiltroRomaneios f;
    for (auto _ : state) {
        ListaRomaneios::seleciona(q, f, c);
        for (int r = 0; r < 30; ++r)
            for (int col = 0; col < model.columnCount(); ++col) {
                QVariant v = model.data(model.index(r, col));
                benchmark::DoNotOptimize(v);
            }
        if (model.rowCount() != kPagina)
            state.SkipWithError("wrong row count");
    }
}

/// The form: "&Selecionar" with "Todos" and the dates cleared (the items of the first row
/// follow it), the grids painted.
void formulario(benchmark::State &state, bool pinta)
{
    ContextoAtual() = contexto();
    TfmManRom fm;
    fm.EdPsqDteNf1->clear();
    fm.EdPsqDteNf2->clear();
    fm.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        const quint64 antes = Database::statementsRun();
        fm.bSelecionarClick();
        if (pinta)
            QCoreApplication::processEvents(); // the grids painted
        state.counters["statements"] = double(Database::statementsRun() - antes);
        if (fm.CmpNfs->recordCount() != kPagina)
            state.SkipWithError("wrong row count");
    }
}
void BM_FormularioSelecionar(benchmark::State &state) { formulario(state, true); }
/// The same without painting: the reading and the grids' models told.
void BM_FormularioSemPintura(benchmark::State &state) { formulario(state, false); }


BENCHMARK(BM_PaginaCrua)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaginaDasColunas)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListaPrimeiraPagina)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormularioSelecionar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormularioSemPintura)->Unit(benchmark::kMillisecond);

/// "--sem-indice": the same without the index on the list's order (date, number, company), to
/// show what the order costs without one.
bool g_semIndice = false;

void depoisDoFixture()
{
    if (g_semIndice)
        Database::runScript(QStringLiteral("DROP INDEX IX_CMPNFS_ORDEM;"));
}

} // namespace

int main(int argc, char **argv)
{
    int out = 1;
    for (int i = 1; i < argc; ++i)
        if (QByteArray(argv[i]) == "--sem-indice")
            g_semIndice = true;
        else
            argv[out++] = argv[i];
    argc = out;
    const QByteArray dados = fixture(BenchKit::linhas(argc, argv, 100000));
    return BenchKit::main(argc, argv, dados.constData(), false, depoisDoFixture);
}
