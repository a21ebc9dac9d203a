// A workbook of 2,000 import rows brought into an other-type NF-e (Ctrl+A): each row an item
// through the item entry's checks and tax defaults, with its declaration and addition, all in one
// transaction; against the same rows inserted with bare prepared statements (item, declaration,
// addition), which is the floor of what the database's own work costs; and reading the workbook
// alone.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include "BenchKit.h"
#include "TestDatabase.h"
#include "othernotes/ImportacaoPlanilhaItens.h"
#include "othernotes/ItensOutraNota.h"
#include "platform/db/Database.h"
#include "platform/files/Planilha.h"

namespace {

const char *kFixture = R"(
INSERT INTO GerEmp (CODEMP, APEEMP, NOMEMP, SIGUFE) VALUES (7, 'SETE', 'Sete Ltda', 'SP');
INSERT INTO EstPar (ID_ESTPAR, FLGTAB) VALUES (1, 'Custo Ponderado');
INSERT INTO EstClp (CODCLP) VALUES ('1');
INSERT INTO EstGru (CODGRU, NOMGRU) VALUES ('001', 'FIXACAO');
INSERT INTO EstSub (CODGRU, CODSUB, NOMSUB) VALUES ('001', '0012', 'PARAFUSOS');
INSERT INTO EstPro (CODCLP, CODGRU, CODSUB, CODPRO, DSCPRO, CODUNS, CODST1, CODST2, CODNCM, IPISAI, IPITSD, ICMSAI, ICMTSD)
  VALUES ('1', '001', '0012', '00009', 'PORCA IMPORTADA', 'UN', '1', '00', '73181600', 'IPI05', 'Saida', 'ICM18', 'Saida');
INSERT INTO EstIcm (ID_ESTICM, CODICM, TIPICM, PERICM, CODST1, CODST2, UFEMITENTE, CODREGTRIB)
  VALUES (1, 'ICM18', 'Saida', 18, '0', '00', 'SP', 3);
INSERT INTO EstIpi (CODIPI, TIPIPI, PERIPI, ALIQ_PIS, ALIQ_COF, CSTIPI, CSTPIS, CSTCOF)
  VALUES ('IPI05', 'Saida', 5, 1.65, 7.6, '50', '01', '01');
INSERT INTO EstPfa (CODPFA, TIPPFA, DSCPFA, MODPFA) VALUES ('PI', 'Saida', 'IMPORTACAO', 'Importacao');
INSERT INTO EstIte (CODEMP, CODCLP, CODGRU, CODSUB, CODPRO, VCPITE) VALUES (7, '1', '001', '0012', '00009', 10);
INSERT INTO EstQte (CODEMP, CODCLP, CODGRU, CODSUB, CODPRO) VALUES (7, '1', '001', '0012', '00009');
INSERT INTO FatGer (CODEMP, DTEGER, NUMGER, SITGER, TIPPFA, CODPFA, UFEGER, MODPFA, REGTRBEMP, CODCF1, QTIGER, SEQITE)
  VALUES (7, '2026-12-14', 1, 'Nao Concluido', 'Saida', 'PI', 'SP', 'Importacao', 3, '3.102', 0, 0);
)";

constexpr int kLinhas = 2000;
const outras::ChaveOutraNota kNota{7, QDate(2026, 12, 14), 1};

/// The workbook, written once per run.
const QString &planilha()
{
    static QTemporaryDir dir;
    static const QString caminho = [] {
        const QString c = dir.filePath(QStringLiteral("importacao.xlsx"));
        lxw_workbook *wb = workbook_new(QFile::encodeName(c).constData());
        lxw_worksheet *ws = workbook_add_worksheet(wb, "Import");
        for (int r = 1; r <= kLinhas; ++r) {
            worksheet_write_string(ws, lxw_row_t(r), 0, "x", nullptr);
            worksheet_write_string(ws, lxw_row_t(r), 1, "001.0012.00009", nullptr);
            worksheet_write_number(ws, lxw_row_t(r), 2, 1 + r % 7, nullptr);
            worksheet_write_number(ws, lxw_row_t(r), 7, 5, nullptr);
            worksheet_write_number(ws, lxw_row_t(r), 8, 18, nullptr);
            worksheet_write_number(ws, lxw_row_t(r), 19, r % 50 + 1, nullptr);
            worksheet_write_number(ws, lxw_row_t(r), 20, 1, nullptr);
            worksheet_write_string(ws, lxw_row_t(r), 21, QByteArray::number(2600000000 + r).constData(), nullptr);
            worksheet_write_number(ws, lxw_row_t(r), 22, 40603, nullptr);
            worksheet_write_number(ws, lxw_row_t(r), 23, 40606, nullptr);
            worksheet_write_string(ws, lxw_row_t(r), 24, "SP", nullptr);
            worksheet_write_string(ws, lxw_row_t(r), 25, "EXP-77", nullptr);
            worksheet_write_string(ws, lxw_row_t(r), 26, "PORTO DE SANTOS", nullptr);
            worksheet_write_number(ws, lxw_row_t(r), 41, 12.5, nullptr);
        }
        workbook_close(wb);
        return c;
    }();
    return caminho;
}

/// Empties the note for the next iteration, from its last line to its first: the database moves
/// the lines after a deleted one up, so deleting from the first line rewrote every remaining line
/// (with all its rules) once per deleted line, about two million updates for 2,000 lines in one
/// statement, which kept the bare inserts' first repetition from ever ending.
void limpaNota()
{
    TransactionScope t;
    Database::exec(QStringLiteral("DELETE FROM FatGe2 WHERE CODEMP = :EMP AND DTEGER = :DTE AND NUMGER = :NUM"
                                  " ORDER BY NROGE2 DESC"),
                   {{QStringLiteral("EMP"), kNota.codEmp}, {QStringLiteral("DTE"), kNota.dteGer}, {QStringLiteral("NUM"), kNota.numGer}});
    t.commit();
}

void BM_LePlanilha(benchmark::State &state)
{
    const QString &c = planilha();
    for (auto _ : state) {
        Planilha p = Planilha::abre(c);
        benchmark::DoNotOptimize(p);
    }
    state.counters["linhas"] = kLinhas;
}

void BM_ImportaPlanilha(benchmark::State &state)
{
    const QString &c = planilha();
    for (auto _ : state) {
        state.PauseTiming();
        limpaNota();
        outras::ItensOutraNota itens(kNota, outras::VarianteItens::NFe);
        state.ResumeTiming();
        const quint64 antes = Database::statementsRun();
        const outras::ImportacaoPlanilhaItens::Resultado r =
            outras::ImportacaoPlanilhaItens(itens).importa(Planilha::abre(c));
        state.counters["comandos_por_linha"] = double(Database::statementsRun() - antes) / kLinhas;
        if (!r.ok() || r.importados != kLinhas)
            state.SkipWithError(qPrintable(r.erro));
    }
    state.counters["linhas"] = kLinhas;
    state.counters["s_por_linha"] = benchmark::Counter(kLinhas, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

/// The floor: the same rows as three prepared inserts each, in one transaction, the values taken
/// from memory (no workbook, no checks, no tax defaults).
void BM_InsercoesPreparadas(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        limpaNota();
        state.ResumeTiming();
        TransactionScope t;
        QSqlQuery item(Database::dbMain());
        item.prepare(QStringLiteral(
            "INSERT INTO FatGe2 (CODEMP, DTEGER, NUMGER, CODCLP, CODGRU, CODSUB, CODPRO, CODTAM, CODCOR, CODCFO, QTPGE2,"
            " VLUGE2, IPIGE2, ICMGE2, CODST2) VALUES (7, '2026-12-14', 1, '1', '001', '0012', '00009', 'UN', 'UN', '3.102',"
            " ?, 12.5, 5, 18, '00') RETURNING ID_FATGE2"));
        QSqlQuery di(Database::dbMain());
        di.prepare(QStringLiteral("INSERT INTO DI (ID_CMPNF2, NUMDI, DATADI, LOCALDESEMB, UFDESEMB, DATADESEMB, CODEXPORT,"
                                  " TAB_ORIGEM) VALUES (?, ?, '2011-03-01', 'PORTO DE SANTOS', 'SP', '2011-03-04', 'EXP-77',"
                                  " 'FAT') RETURNING ID_DI"));
        QSqlQuery ad(Database::dbMain());
        ad.prepare(QStringLiteral("INSERT INTO DIDET (ID_DI, NADICAO, NSEQADIC, CODFAB, VDESCDI) VALUES (?, ?, 1, 'EXP-77', 0)"));
        for (int r = 1; r <= kLinhas; ++r) {
            item.bindValue(0, 1 + r % 7);
            if (!item.exec() || !item.next()) {
                state.SkipWithError("item");
                break;
            }
            di.bindValue(0, item.value(0));
            di.bindValue(1, QString::number(2600000000LL + r));
            if (!di.exec() || !di.next()) {
                state.SkipWithError("DI");
                break;
            }
            ad.bindValue(0, di.value(0));
            ad.bindValue(1, r % 50 + 1);
            if (!ad.exec()) {
                state.SkipWithError("adição");
                break;
            }
            item.finish();
            di.finish();
        }
        t.commit();
    }
    state.counters["linhas"] = kLinhas;
}

} // namespace

BENCHMARK(BM_LePlanilha)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportaPlanilha)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_InsercoesPreparadas)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv) { return BenchKit::main(argc, argv, kFixture); }
