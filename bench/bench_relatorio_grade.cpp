// The report base over 1,000,000 sales (--linhas=N for another number, made once per run) in
// eight regions: its first grouped page as the window shows it ("&Selecionar" with the rows
// grouped by region: the list's first page, read into the grid's model, the groups with their
// counts and sums and the sums of every row), against the bare statements a hand-written form
// would run for the same screen: the first page of the shown columns in the group's order and
// the groups' counts and sums.

#include "RelatorioBench.h"
#include "lists/TfmRelatorioGrade.h"
#include "platform/db/Query.h"

namespace {
int g_linhas = 1000000;

QByteArray bchFixture(int linhas)
{
    const QString tabela = QStringLiteral(R"(
CREATE TABLE BchVenda (ID INTEGER NOT NULL PRIMARY KEY, CODEMP INTEGER, REGIAO VARCHAR(20), NOMVEN VARCHAR(30),
                       DTEVEN DATE, VALVEN NUMERIC(15,2), QTDVEN NUMERIC(15,3));
CREATE INDEX BchVendaRegiao ON BchVenda (REGIAO, ID);
)");
    const QString dados = QStringLiteral(R"(
SET TERM ^ ;
execute block as
  declare i integer = 1;
begin
  while (i <= %1) do
  begin
    insert into BchVenda values (:i, 1, 'REGIAO ' || mod(:i * 7, 8), 'VENDEDOR ' || mod(:i, 300),
                                 dateadd(mod(:i, 365) day to date '2025-01-01'), mod(:i, 100000) / 100.0,
                                 mod(:i, 1000) / 10.0);
    i = i + 1;
  end
end^
SET TERM ; ^
SET STATISTICS INDEX BchVendaRegiao;
)");
    return (tabela + RelatorioBench::empresa() + dados.arg(linhas)).toUtf8();
}

RelatorioDeclarado bchVendas()
{
    using namespace TabelaLista;
    RelatorioDeclarado r;
    r.lista.filtros = {{"REGIAO", "Região", C::Texto, "v.Regiao", F::Igual, F::Texto, "EdPsqRegiao"}};
    r.lista.colunas = {
        {"ID", "Venda", 8, "v.Id", {}},
        {"REGIAO", "Região", 12, "v.Regiao", {}},
        {"VENDEDOR", "Vendedor", 20, "v.NomVen as Vendedor", {}},
        {"DTEVEN", "Data", 10, "v.DteVen", "dd/MM/yyyy"},
        {"VALVEN", "Valor", 12, "v.ValVen", "###,###,##0.00"},
        {"QTDVEN", "Quantidade", 10, "v.QtdVen", "###,###,##0.000"},
    };
    r.lista.chave = QStringList{"v.Id"};
    r.lista.origem = QStringLiteral(" From BchVenda v Where v.Id > 0");
    r.janela = QStringLiteral("Vendas por Região");
    r.colunaEmpresa = QStringLiteral("v.CodEmp");
    r.somas = QStringList{QStringLiteral("VALVEN"), QStringLiteral("QTDVEN")};
    r.ordem = QStringLiteral("ID");
    return r;
}

/// The window's first grouped page: the search, the first screen of the grid read.
void BM_RelatorioPrimeiraPaginaAgrupada(benchmark::State &state)
{
    ContextoAtual().flgDel = QStringLiteral("Nao");
    TfmRelatorioGrade fm(bchVendas());
    fm.show();
    fm.Agrupa(QStringLiteral("REGIAO"));
    RelatorioBench::tela(state, fm, RelatorioBench::kPagina);
}

/// The same screen by hand: the first page of the shown columns in the group's order, and the
/// groups' counts and sums.
void BM_RelatorioNuaPrimeiraPaginaAgrupada(benchmark::State &state)
{
    const QString pagina = QStringLiteral("select v.Id, v.Regiao, v.NomVen, v.DteVen, v.ValVen, v.QtdVen from BchVenda v"
                                          " where v.Id > 0 order by v.Regiao, v.Id rows ?");
    const QString grupos = QStringLiteral("select v.Regiao, count(*), sum(v.ValVen), sum(v.QtdVen) from BchVenda v"
                                          " where v.Id > 0 group by 1 order by 1");
    RelatorioBench::nua(state, pagina, grupos, 4, 8);
}
} // namespace

BENCHMARK(BM_RelatorioNuaPrimeiraPaginaAgrupada)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RelatorioPrimeiraPaginaAgrupada)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    g_linhas = BenchKit::linhas(argc, argv, 1000000);
    const QByteArray dados = bchFixture(g_linhas);
    return BenchKit::main(argc, argv, dados.constData());
}
