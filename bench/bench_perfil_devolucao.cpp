// The return profile over 100,000 returned items (10,000 returns of ten items, in four states and
// three companies; "--linhas=N" for N items): its first page as the form opens it (the list base's paged query, sorted by
// the state, read into the grid's model), against a bare QSqlQuery reading the same first page of
// the same statement; and the same with a customer filter and with the groups of the state.

#include <benchmark/benchmark.h>

#include <cstdio>

#include <QSqlQuery>

#include "BenchKit.h"
#include "lookup/PesquisaPrefixo.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/widgets/QueryModel.h"
#include "returns/TfrmPerfilDevolucaoDados.h"
#include "services/ContextoLogin.h"

namespace {
const char *kFixture = R"(
INSERT INTO GerEmp (CODEMP, APEEMP, NOMEMP, SIGUFE, CODFIL) VALUES (1, 'MATRIZ', 'Matriz', 'SP', 0);
INSERT INTO GerEmp (CODEMP, APEEMP, NOMEMP, SIGUFE, CODFIL) VALUES (2, 'FILIAL 2', 'Filial 2', 'SP', 1);
INSERT INTO GerEmp (CODEMP, APEEMP, NOMEMP, SIGUFE, CODFIL) VALUES (3, 'FILIAL 3', 'Filial 3', 'SP', 1);
SET TERM ^ ;
execute block as
  declare d integer = 0;
  declare i integer;
  declare emp integer;
  declare sit varchar(20);
begin
  while (d < %1) do
  begin
    emp = mod(d, 3) + 1;
    sit = decode(mod(d, 4), 0, 'Devolvido', 1, 'Nao Concluido', 2, 'Cancelado', 'Concluido');
    insert into FatDev (CodEmp, DteRes, NumRes, SeqLib, SeqFat, SeqDev, SitDev, NroNfs, FlgNfe, NumNfs, NfsCli, CodCli, DteDev)
    values (:emp, dateadd(mod(:d, 300) day to date '2025-01-01'), :d, 1, 1, 1, :sit, :d + 1, 'Nao', :d + 5000,
            :d + 9000, mod(:d, 500) + 1, dateadd(mod(:d, 365) day to date '2025-02-01'));
    i = 1;
    while (i <= 10) do
    begin
      insert into FatDv2 (CodEmp, DteRes, NumRes, SeqLib, SeqFat, SeqDev, SeqDv2, CodClp, CodGru, CodSub, CodPro, DesDv2,
                          UltQtd, QtpDv2)
      values (:emp, dateadd(mod(:d, 300) day to date '2025-01-01'), :d, 1, 1, 1, :i, '1', lpad(mod(:d, 50), 3, '0'),
              lpad(:i, 4, '0'), lpad(mod(:d * 7 + :i, 99999), 5, '0'), 'ITEM ' || :i || ' DA DEVOLUCAO ' || :d,
              :i, :i * 10);
      i = i + 1;
    end
    d = d + 1;
  end
end^
-- The indexes' statistics as a loaded database has them (they were made on empty tables).
execute block as
  declare n varchar(63);
begin
  for select trim(rdb$index_name) from rdb$indices where rdb$relation_name in ('FATDEV', 'FATDV2', 'FATGER') into :n do
    execute statement 'SET STATISTICS INDEX ' || n;
end^
SET TERM ; ^
)";
constexpr int kPage = 100;

ContextoLogin bchContexto()
{
    ContextoLogin c;
    c.flgDel = QStringLiteral("Nao");
    return c;
}

/// The profile's statement with its sort as one hand-written page: the state, then the key.
QString bchSqlNua(const QString &condicao)
{
    return PerfilDevolucao::lista().selecao() + condicao
           + QStringLiteral(" order by 18, 1, 2, 3, 4, 5, 6, 7 rows ?");
}

void bchPaginaNua(benchmark::State &state, const QString &condicao, const QVariantList &valores)
{
    BenchKit::readPages(state, bchSqlNua(condicao), valores, kPage);
}

/// The first page as the form opens it: the profile's query, read into the grid's model.
void bchPaginaPerfil(benchmark::State &state, const FiltroPerfil &f)
{
    Query q;
    q.setPageSize(kPage);
    DataSource ds(nullptr, &q);
    QueryModel model(&ds);
    const ContextoLogin c = bchContexto();
    for (auto _ : state) {
        PerfilDevolucao::seleciona(q, f, c);
        for (int r = 0; r < 30; ++r)
            for (int col = 0; col < model.columnCount(); ++col) {
                QVariant v = model.data(model.index(r, col));
                benchmark::DoNotOptimize(v);
            }
        if (model.rowCount() != kPage)
            state.SkipWithError("wrong row count");
    }
}

void BM_PerfilNuaPrimeiraPagina(benchmark::State &state) { bchPaginaNua(state, {}, {}); }

void BM_PerfilPrimeiraPagina(benchmark::State &state) { bchPaginaPerfil(state, FiltroPerfil()); }

void BM_PerfilNuaPorCliente(benchmark::State &state)
{
    bchPaginaNua(state, QStringLiteral(" and dev.CodCli = ?"), {7});
}

void BM_PerfilPorCliente(benchmark::State &state)
{
    FiltroPerfil f;
    f.valores.insert(QStringLiteral("CODCLI"), QStringLiteral("7"));
    bchPaginaPerfil(state, f);
}

/// The groups of the state over every item (the group panel).
void BM_PerfilGruposPorStatus(benchmark::State &state)
{
    FiltroPerfil f;
    f.grupo = QStringLiteral("SITDEV");
    const ContextoLogin c = bchContexto();
    for (auto _ : state) {
        const QList<GrupoPerfil> g = PerfilDevolucao::grupos(f, c);
        if (g.size() != 4)
            state.SkipWithError("wrong group count");
    }
}
} // namespace

BENCHMARK(BM_PerfilNuaPrimeiraPagina)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PerfilPrimeiraPagina)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PerfilNuaPorCliente)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PerfilPorCliente)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PerfilGruposPorStatus)->Unit(benchmark::kMillisecond);

/// The plans of the first pages, before the benchmarks run (an index walk, no sort of every item).
void bchPlanos()
{
    const QString pagina = QStringLiteral("select * from (\n") + PerfilDevolucao::lista().selecao()
                           + QStringLiteral("\n) QRY\norder by SITDEV, CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQDEV, SEQDV2\nrows ?");
    std::fprintf(stderr, "the profile's page: %s\n", qPrintable(PlanoDaConsulta(pagina)));
    std::fprintf(stderr, "bare page: %s\n", qPrintable(PlanoDaConsulta(bchSqlNua({}))));
    std::fprintf(stderr, "bare page of a customer: %s\n",
                 qPrintable(PlanoDaConsulta(bchSqlNua(QStringLiteral(" and dev.CodCli = ?")))));
}

int main(int argc, char **argv)
{
    const int itens = BenchKit::linhas(argc, argv, 100000);
    const QByteArray fixture = QString::fromUtf8(kFixture).arg(qMax(1, itens / 10)).toUtf8();
    return BenchKit::main(argc, argv, fixture.constData(), false, bchPlanos);
}
