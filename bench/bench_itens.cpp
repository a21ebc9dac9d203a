// The item lookup over a catalogue of 200,000 items (--linhas=N for another number, made once
// per run): a typed prefix of the description
// answered through the description's index, by a bare QSqlQuery and by the item lookup (its
// list replaced by the prefix statement, first page shown, side panel filled for the first
// item: names and the stock row with RESERVAS).

#include <QSqlQuery>

#include "BenchKit.h"
#include "controls/ThGrid.h"
#include "frame/TfmManPsqPadrao.h"
#include "lookup/PesquisaPrefixo.h"
#include "lookup/TfmPsqPro.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/widgets/QueryModel.h"
#include "services/Globais.h"

namespace {
/// The items: ITEM 0000000 to ITEM (n-1) in a scattered order of their codes, a stock row for
/// every tenth. The catalogue's indexes are switched off while it fills and built once at the end.
QByteArray fixture(int n)
{
    return QStringLiteral(R"(
ALTER INDEX IX_ESTPRO_DSCPRO_CHAVE INACTIVE;
ALTER INDEX IX_ESTPRO_DSCPRO_CHAVE_D INACTIVE;
ALTER INDEX IX_ESTPRO_CODGRU INACTIVE;
ALTER INDEX IX_ESTPRO_DSCPRO INACTIVE;
ALTER INDEX IX_ESTPRO_REFPRO INACTIVE;
ALTER INDEX IX_ESTPRO_NUMPRO INACTIVE;
ALTER INDEX IX_ESTPRO_CODANT INACTIVE;
ALTER INDEX IX_ESTPRO_CODPRO INACTIVE;
ALTER INDEX IX_ESTPRO_CBAPRO INACTIVE;
INSERT INTO EstClp (CODCLP, NOMCLP) VALUES ('1', 'REVENDA');
INSERT INTO GerEmp (CODEMP, APEEMP, EXIEST) VALUES (1, 'MATRIZ', 'Sim');
SET TERM ^ ;
execute block as
  declare i integer = 0;
begin
  while (i < 1000) do
  begin
    insert into EstGru (CodGru, NomGru) values (lpad(:i, 3, '0'), 'GRUPO ' || :i);
    i = i + 1;
  end
  i = 1;
  while (i <= %1) do
  begin
    insert into EstPro (CodClp, CodGru, CodSub, CodPro, DscPro, RefPro, NumPro, CodTip, CodCat, CodMrc, FlgPro)
      values ('1', lpad(mod(:i, 1000), 3, '0'), lpad(:i / 1000, 4, '0'), '00001',
              'ITEM ' || lpad(mod(:i * 7919, %1), 7, '0') || ' ACO INOX', 'R' || :i, 'P' || :i, 0, 0, 0, 'Nao');
    if (mod(:i, 10) = 0) then
    begin
      insert into EstIte (CodEmp, CodClp, CodGru, CodSub, CodPro, QtdIte, Vb1Ite)
        values (1, '1', lpad(mod(:i, 1000), 3, '0'), lpad(:i / 1000, 4, '0'), '00001', 10, 1.5);
      insert into EstQte (CodEmp, CodClp, CodGru, CodSub, CodPro, QtdQte, QtrQte)
        values (1, '1', lpad(mod(:i, 1000), 3, '0'), lpad(:i / 1000, 4, '0'), '00001', 10, 2);
    end
    i = i + 1;
  end
end^
SET TERM ; ^
ALTER INDEX IX_ESTPRO_DSCPRO_CHAVE ACTIVE;
ALTER INDEX IX_ESTPRO_DSCPRO_CHAVE_D ACTIVE;
ALTER INDEX IX_ESTPRO_CODGRU ACTIVE;
ALTER INDEX IX_ESTPRO_DSCPRO ACTIVE;
ALTER INDEX IX_ESTPRO_REFPRO ACTIVE;
ALTER INDEX IX_ESTPRO_NUMPRO ACTIVE;
ALTER INDEX IX_ESTPRO_CODANT ACTIVE;
ALTER INDEX IX_ESTPRO_CODPRO ACTIVE;
ALTER INDEX IX_ESTPRO_CBAPRO ACTIVE;
SET STATISTICS INDEX IX_ESTPRO_DSCPRO;
SET STATISTICS INDEX IX_ESTPRO_DSCPRO_CHAVE;
SET STATISTICS INDEX IX_ESTPRO_DSCPRO_CHAVE_D;
)")
        .arg(n)
        .toUtf8();
}

int g_linhas = 200000;

const QString kBase = QStringLiteral(
    "Select CodClp, CodGru, CodSt1, CodSub, CodPro, DscPro, RefPro, SimPro, CbaPro, NumPro, CodUns, ClfSai, SaiIpi,"
    " SaiIcm, QtdEmb, CodTip, CodCat, FlgPro, LocPro, CodAnt, CodMrc, CodGru || '.' || CodSub || '.' || CodPro as CodIte"
    " From EstPro Where FlbPro = ' '");
constexpr int kShown = 30;
/// Prefixes typed: near the top of the catalogue, 43% and 90% down it (100 items each), and one
/// that matches nothing.
constexpr double kDepths[] = {0.0005, 0.43, 0.90, -1};

QString prefixAt(int depth)
{
    if (kDepths[depth] < 0)
        return QStringLiteral("ITEM 9");
    return QStringLiteral("ITEM ") + QStringLiteral("%1").arg(qint64(kDepths[depth] * g_linhas), 7, 10, QLatin1Char('0')).left(5);
}

void readShownItens(QueryModel &model)
{
    for (int r = 0; r < kShown && r < model.rowCount(); ++r)
        for (int c = 0; c < model.columnCount(); ++c) {
            QVariant v = model.data(model.index(r, c));
            benchmark::DoNotOptimize(v);
        }
}

/// The first 100 items of the prefix, read by hand.
void BM_BarePrefix(benchmark::State &state)
{
    const QString prefix = prefixAt(int(state.range(0)));
    QSqlQuery q(Database::dbMain());
    q.setForwardOnly(true);
    q.prepare(SqlPorPrefixo(kBase, QStringLiteral("DscPro"), 100).replace(QStringLiteral(":PREFIXO"), QStringLiteral("?")));
    int rows = 0;
    for (auto _ : state) {
        q.bindValue(0, prefix);
        q.exec();
        rows = BenchKit::readRows(q, 22);
        q.finish();
    }
    state.counters["rows"] = rows;
}

/// The item lookup's list replaced by the prefix statement and opened: first page in the
/// grid, panel of the first item (names, stock row, RESERVAS).
void BM_LookupPrefix(benchmark::State &state)
{
    const QString prefix = prefixAt(int(state.range(0)));
    TfmPsqPro d;
    const QString sql = SqlPorPrefixo(kBase, QStringLiteral("DscPro"), 0);
    for (auto _ : state) {
        d.consulta->close();
        d.consulta->setSql(sql);
        d.consulta->setParam(QStringLiteral("PREFIXO"), prefix);
        d.consulta->open();
        readShownItens(*d.grade->queryModel());
        if (!d.consulta->isEmpty() && !d.consulta->value(QStringLiteral("DscPro")).toString().startsWith(prefix))
            state.SkipWithError("wrong row");
    }
    state.counters["rows"] = d.consulta->recordCount();
}

/// The plan of the prefix statement the lookup opens (and the bare one reads).
void showPlan()
{
    fprintf(stderr, "plan, prefix: %s\n", qPrintable(PlanoDaConsulta(SqlPorPrefixo(kBase, QStringLiteral("DscPro"), 100))));
}

BENCHMARK(BM_BarePrefix)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookupPrefix)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    DefinePausaPesquisaMs(0);
    ContextoAtual().codEmp = 1;
    g_linhas = BenchKit::linhas(argc, argv, 200000);
    const QByteArray dados = fixture(g_linhas);
    return BenchKit::main(argc, argv, dados.constData(), false, showPlan);
}
