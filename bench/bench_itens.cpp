// The item lookup over a catalogue of 200,000 items (--linhas=N for another number, made once
// per run): the keyed search a clerk runs (F1 "Iniciais" on key "I", a prefix of the
// description typed, Enter: the item lookup over its first page, the panel of the first item
// filled, the grid shown, Esc), and the "Inteligente" one, beside a bare QSqlQuery reading the
// same page of the columns the grid shows, through the description's index (STARTING WITH) and
// as the search read it before (LIKE with a bound pattern).

#include <memory>

#include <QLineEdit>
#include <QSqlQuery>
#include <QTest>

#include "BenchKit.h"
#include "controls/FocusColor.h"
#include "controls/ThGrid.h"
#include "frame/TfmManPsqPadrao.h"
#include "lookup/ChavesPesquisa.h"
#include "lookup/PesquisaPrefixo.h"
#include "lookup/TfmAuxIni.h"
#include "lookup/TfmAuxPsq.h"
#include "lookup/TfmPsqPro.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/widgets/ModalRunner.h"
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

/// The item lookup's grid columns (description, reference, code, part number, old code): what
/// a bare page reads.
const QString kShownColumns =
    QStringLiteral("DscPro, RefPro, CodGru || '.' || CodSub || '.' || CodPro as CodIte, NumPro, CodAnt");

/// The page the lookup reads first, by hand: the first 100 items of the prefix in the list's
/// order (the description and the item's key), the shown columns. `como`: 0 STARTING WITH (what
/// the keyed search sends now), 1 LIKE with a bound pattern (what it sent before: the index
/// gives the order, not the range).
void BM_BarePrefix(benchmark::State &state)
{
    const QString prefix = prefixAt(int(state.range(0)));
    const bool like = state.range(1) == 1;
    QSqlQuery q(Database::dbMain());
    q.setForwardOnly(true);
    q.prepare("select " + kShownColumns + " from EstPro where FlbPro = ' ' and DscPro "
              + (like ? QStringLiteral("LIKE cast(? as varchar(255))") : QStringLiteral("STARTING WITH cast(? as varchar(255))"))
              + " order by DscPro, CodClp, CodGru, CodSub, CodPro rows 100");
    int rows = 0;
    for (auto _ : state) {
        q.bindValue(0, like ? prefix + QLatin1Char('%') : prefix);
        q.exec();
        rows = BenchKit::readRows(q, 5);
        q.finish();
    }
    state.counters["rows"] = rows;
}

/// Statements of one keyed search of an item, at most (5 measured: the first page, the names of
/// the first item's class, group and subgroup, its stock row; the benchmark fails beyond it).
constexpr double kStatementsPerSearch = 8;

/// The road a clerk takes: the keyed search "Iniciais" (F1 in an item box) on key "I", the
/// prefix typed and Enter; the item lookup opens over the first page of the items that begin
/// with it, the panel of the first item filled (names, stock row with RESERVAS, prices); the
/// grid shows its rows and the clerk leaves with Esc. `forma`: 0 "Iniciais", 1 "Inteligente"
/// (the text anywhere in the description: the same page read along the description's order).
void BM_KeyedSearch(benchmark::State &state)
{
    const QString prefix = prefixAt(int(state.range(0)));
    const bool contem = state.range(1) == 1;
    const quint64 antes = Database::statementsRun();
    int rows = 0;
    for (auto _ : state) {
        std::unique_ptr<TfmAuxPesquisa> f;
        if (contem)
            f = std::make_unique<TfmAuxPsq>();
        else
            f = std::make_unique<TfmAuxIni>();
        f->TipoPesquisa = QStringLiteral("I");
        ModalRunner::enqueue([&](QDialog *) {
            f->EdPsqTexto->setText(prefix);
            ModalRunner::enqueue([&](QDialog *d) {
                auto *p = qobject_cast<Pesquisa::Dialogo *>(d);
                if (!p) {
                    state.SkipWithError("the item lookup did not open");
                } else {
                    readShownItens(*p->grade->queryModel());
                    rows = p->consulta->recordCount();
                    if (!contem && !p->consulta->isEmpty()
                        && !p->consulta->value(QStringLiteral("DscPro")).toString().startsWith(prefix))
                        state.SkipWithError("wrong row");
                }
                d->done(0);
            });
            QTest::keyClick(f->EdPsqTexto, Qt::Key_Return);
            f->done(0);
        });
        f->Executa();
    }
    const double porBusca = double(Database::statementsRun() - antes) / double(state.iterations());
    state.counters["rows"] = rows;
    state.counters["statements"] = porBusca;
    if (porBusca > kStatementsPerSearch)
        state.SkipWithError("more statements than the bound");
}

/// The plans of the page the keyed search reads (its statement wrapped, ordered by the
/// description and the key), now and before.
void showPlan()
{
    CamposAuxPesquisa campos;
    const QString agora = Chaves::MontaInstrucao(Chaves::Forma::Iniciais, QStringLiteral("I"), campos, QStringLiteral("ITEM")).sql;
    const QString pagina = "select * from (\n" + agora.section(QStringLiteral(" Order by"), 0, 0)
                           + "\n) QRY\norder by DSCPRO, CODCLP, CODGRU, CODSUB, CODPRO\nrows 100";
    fprintf(stderr, "plan, keyed search page: %s\n", qPrintable(PlanoDaConsulta(pagina)));
}

// Second argument: BM_BarePrefix 0 STARTING WITH, 1 LIKE; BM_KeyedSearch 0 "Iniciais", 1 "Inteligente".
BENCHMARK(BM_BarePrefix)->ArgsProduct({{0, 1, 2, 3}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyedSearch)->ArgsProduct({{0, 1, 2, 3}, {0}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyedSearch)->ArgsProduct({{0, 3}, {1}})->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    DefinePausaPesquisaMs(0);
    ContextoAtual().codEmp = 1;
    g_linhas = BenchKit::linhas(argc, argv, 200000);
    const QByteArray dados = fixture(g_linhas);
    return BenchKit::main(argc, argv, dados.constData(), false, showPlan);
}
