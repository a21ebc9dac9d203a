// The global issued-notes report over a month of 10,000 sent invoices (--linhas=N for another
// number), with as many in the month before: "Selecionar" for the month with every kind of
// operation (each kind's rows copied to the work table and read whole, the grid's first screen
// shown, the sums of every row, the work rows deleted), against the bare statements a hand-written form would run
// for the same screen: the first page of the month's invoices with their clients' names in the
// report's order, and their sums.

#include <QComboBox>
#include <QLineEdit>

#include "RelatorioBench.h"
#include "reports/TfmFatR15.h"

namespace {
int g_linhas = 10000;

QByteArray bngFixture(int linhas)
{
    const QString dados = QStringLiteral(R"(
SET TERM ^ ;
execute block as
  declare i integer = 1;
begin
  while (i <= 300) do
  begin
    insert into FinCli (CodCli, NomCli, ApeCli) values (:i, 'CLIENTE ' || :i, 'CLI ' || :i);
    i = i + 1;
  end
  i = 1;
  while (i <= 2 * %1) do
  begin
    insert into FatPed (CodEmp, DteRes, NumRes, SeqLib, SeqFat, NroNfs, SitFat, EnvNfe, DteFat, DteNfe, CodCli, UfeFat,
                        ModPfa, TotFat, TotGer, TotIcm, TotIpi, TotPis, TotCof)
    values (1, date '2026-01-01', :i, 1, 1, :i, 'Faturado', 'Sim',
            iif(:i <= %1, dateadd(mod(:i, 31) day to date '2026-03-01'), dateadd(mod(:i, 28) day to date '2026-02-01')),
            date '2026-03-01', mod(:i, 300) + 1, 'SP', 'Vendas', mod(:i, 1000), mod(:i, 1000) + 10, 18, 10, 1, 3);
    i = i + 1;
  end
end^
SET TERM ; ^
SET STATISTICS INDEX IX_FATPED_DTEFAT;
)");
    return (RelatorioBench::empresa() + dados.arg(linhas)).toUtf8();
}

/// The report's screen for March 2026, every kind of operation.
void BM_NotasEmitidasGlobalMes(benchmark::State &state)
{
    ContextoAtual().flgDel = QStringLiteral("Nao");
    TfmFatR15 fm;
    fm.show();
    fm.lista(QStringLiteral("TIPOPE"))->setCurrentIndex(0);
    fm.findChild<QLineEdit *>(QStringLiteral("EdPsqDteFt1"))->setText(QStringLiteral("01/03/2026"));
    fm.findChild<QLineEdit *>(QStringLiteral("EdPsqDteFt2"))->setText(QStringLiteral("31/03/2026"));
    RelatorioBench::tela(state, fm, RelatorioBench::kTela, true);
}

/// The same screen by hand: the first page of the month's invoices and their sums.
void BM_NotasEmitidasGlobalNuaMes(benchmark::State &state)
{
    const QString pagina = QStringLiteral(
        "select p.NroNfs, p.ModPfa, p.DteFat, p.DteNfe, c.NomCli, p.TotFat, p.TotGer, p.TotIcm, p.TotIpi, p.TotPis,"
        " p.TotCof from FatPed p left join FinCli c on c.CodCli = p.CodCli"
        " where p.DteFat >= date '2026-03-01' and p.DteFat <= date '2026-03-31'"
        " and p.SitFat in ('Faturado', 'Devolvido') and (p.EnvNfe = 'Sim' or (p.FlgNfe = 'Nao' and p.FlgImp = 'Sim'))"
        " order by p.DteFat, p.NroNfs rows ?");
    const QString somas = QStringLiteral(
        "select count(*), sum(p.TotFat), sum(p.TotGer), sum(p.TotIcm), sum(p.TotIpi), sum(p.TotPis), sum(p.TotCof)"
        " from FatPed p where p.DteFat >= date '2026-03-01' and p.DteFat <= date '2026-03-31'"
        " and p.SitFat in ('Faturado', 'Devolvido') and (p.EnvNfe = 'Sim' or (p.FlgNfe = 'Nao' and p.FlgImp = 'Sim'))");
    RelatorioBench::nua(state, pagina, somas, 7, 1);
}
} // namespace

BENCHMARK(BM_NotasEmitidasGlobalNuaMes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NotasEmitidasGlobalMes)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    g_linhas = BenchKit::linhas(argc, argv, 10000);
    const QByteArray dados = bngFixture(g_linhas);
    return BenchKit::main(argc, argv, dados.constData());
}
