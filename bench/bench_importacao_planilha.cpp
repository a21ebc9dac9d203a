// A workbook of 2,000 import rows brought into an other-type NF-e (Ctrl+A): each row an item
// through the item entry's checks and tax defaults, with its declaration and addition, all in one
// transaction; against the same rows inserted with bare prepared statements (item, declaration,
// addition), which is the floor of what the database's own work costs; and reading the workbook
// alone.
//
// The bare inserts write the very item rows the import stores: before the benchmarks run, the
// workbook is imported once into a second note and the columns it wrote are kept in memory, so
// both sides fire the same rules of the database on the same values. Run them side by side with
// --benchmark_enable_random_interleaving=true and repetitions; the import fails past two
// statements a row (the item, its declaration with its addition) and a few for the sheet.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <iterator>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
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
INSERT INTO FatGer (CODEMP, DTEGER, NUMGER, SITGER, TIPPFA, CODPFA, UFEGER, MODPFA, REGTRBEMP, CODCF1, QTIGER, SEQITE)
  VALUES (7, '2026-12-14', 2, 'Nao Concluido', 'Saida', 'PI', 'SP', 'Importacao', 3, '3.102', 0, 0);
)";

constexpr int kLinhas = 2000;
const outras::ChaveOutraNota kNota{7, QDate(2026, 12, 14), 1};
/// The note the workbook is imported into once, for the rows the bare inserts write.
const outras::ChaveOutraNota kModelo{7, QDate(2026, 12, 14), 2};
/// The most statements the import may send: two a row (the item, its declaration with its
/// addition) and a few for the sheet (the header read before and after, the note's state).
constexpr int kComandosPorLinha = 2;
constexpr int kComandosPorPlanilha = 20;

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

QVariantMap chaveDa(const outras::ChaveOutraNota &k)
{
    return {{QStringLiteral("EMP"), k.codEmp}, {QStringLiteral("DTE"), k.dteGer}, {QStringLiteral("NUM"), k.numGer}};
}

/// Empties the note for the next iteration, from its last line to its first: the database moves
/// the lines after a deleted one up, so deleting from the first line rewrote every remaining line
/// (with all its rules) once per deleted line, about two million updates for 2,000 lines in one
/// statement, which kept the bare inserts' first repetition from ever ending.
void limpaNota(const outras::ChaveOutraNota &k = kNota)
{
    TransactionScope t;
    Database::exec(QStringLiteral("DELETE FROM FatGe2 WHERE CODEMP = :EMP AND DTEGER = :DTE AND NUMGER = :NUM"
                                  " ORDER BY NROGE2 DESC"),
                   chaveDa(k));
    t.commit();
}

/// The item rows as the import stores them: the columns it writes (not the keys, the numbering
/// nor what the database computes), one list of values a row, in the rows' order.
struct LinhasImportadas
{
    QStringList colunas;
    QList<QVariantList> valores;
};
LinhasImportadas g_linhas;

void importaModelo()
{
    outras::ItensOutraNota itens(kModelo, outras::VarianteItens::NFe);
    const outras::ImportacaoPlanilhaItens::Resultado r = outras::ImportacaoPlanilhaItens(itens).importa(Planilha::abre(planilha()));
    if (!r.ok() || r.importados != kLinhas)
        qFatal("the workbook could not be imported: %s", qPrintable(r.erro));
    static const QSet<QString> kDoBanco{
        QStringLiteral("ID_FATGE2"), QStringLiteral("SEQGE2"), QStringLiteral("NROGE2"), QStringLiteral("CODEMP"),
        QStringLiteral("DTEGER"),    QStringLiteral("NUMGER"), QStringLiteral("LIQGE2"), QStringLiteral("TOTITE"),
        QStringLiteral("BASIPI"),    QStringLiteral("TOTIPI"), QStringLiteral("BASICM"), QStringLiteral("BASSUB"),
        QStringLiteral("TOTSUB"),    QStringLiteral("BASPIS"), QStringLiteral("BASCOF"), QStringLiteral("TOTPIS"),
        QStringLiteral("TOTCOF")};
    QSqlQuery q = Database::exec(
        QStringLiteral("SELECT * FROM FatGe2 WHERE CODEMP = :EMP AND DTEGER = :DTE AND NUMGER = :NUM ORDER BY NROGE2"),
        chaveDa(kModelo));
    QList<QVariantMap> linhas;
    QSet<QString> escritas;
    while (q.next()) {
        const QSqlRecord rec = q.record();
        QVariantMap m;
        for (int i = 0; i < rec.count(); ++i) {
            const QString c = rec.fieldName(i).toUpper();
            if (kDoBanco.contains(c) || q.value(i).isNull())
                continue;
            m.insert(c, q.value(i));
            escritas.insert(c);
        }
        linhas.append(m);
    }
    g_linhas.colunas = QStringList(escritas.cbegin(), escritas.cend());
    g_linhas.colunas.sort();
    for (const QVariantMap &m : std::as_const(linhas)) {
        QVariantList v;
        for (const QString &c : std::as_const(g_linhas.colunas))
            v.append(m.value(c));
        g_linhas.valores.append(v);
    }
    limpaNota(kModelo);
    fprintf(stderr, "bare inserts: %d item columns a row\n", int(g_linhas.colunas.size()));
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
        const quint64 comandos = Database::statementsRun() - antes;
        state.counters["comandos_por_linha"] = double(comandos) / kLinhas;
        if (!r.ok() || r.importados != kLinhas) {
            state.SkipWithError(qPrintable(r.erro));
            break;
        }
        if (comandos > quint64(kComandosPorLinha * kLinhas + kComandosPorPlanilha)) {
            state.SkipWithError(qPrintable(QStringLiteral("%1 statements for %2 rows (at most %3 a row and %4 for the sheet)")
                                               .arg(comandos)
                                               .arg(kLinhas)
                                               .arg(kComandosPorLinha)
                                               .arg(kComandosPorPlanilha)));
            break;
        }
    }
    state.counters["linhas"] = kLinhas;
    state.counters["s_por_linha"] = benchmark::Counter(kLinhas, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

/// The floor: the same rows as three prepared inserts each, in one transaction, the values taken
/// from memory (no workbook, no checks, no tax defaults).
void BM_InsercoesPreparadas(benchmark::State &state)
{
    QStringList marcas;
    for (int i = 0; i < g_linhas.colunas.size() + 3; ++i)
        marcas << QStringLiteral("?");
    const QString sqlItem = QStringLiteral("INSERT INTO FatGe2 (CODEMP, DTEGER, NUMGER, %1) VALUES (%2) RETURNING ID_FATGE2")
                                .arg(g_linhas.colunas.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", ")));
    for (auto _ : state) {
        state.PauseTiming();
        limpaNota();
        state.ResumeTiming();
        const quint64 antes = Database::statementsRun();
        TransactionScope t;
        QSqlQuery item(Database::dbMain());
        item.prepare(sqlItem);
        QSqlQuery di(Database::dbMain());
        di.prepare(QStringLiteral("INSERT INTO DI (ID_CMPNF2, NUMDI, DATADI, LOCALDESEMB, UFDESEMB, DATADESEMB, CODEXPORT,"
                                  " TAB_ORIGEM) VALUES (?, ?, ?, ?, ?, ?, ?, ?) RETURNING ID_DI"));
        QSqlQuery ad(Database::dbMain());
        ad.prepare(QStringLiteral("INSERT INTO DIDET (ID_DI, NADICAO, NSEQADIC, CODFAB, VDESCDI) VALUES (?, ?, ?, ?, ?)"));
        bool ok = true;
        for (int r = 1; r <= kLinhas && ok; ++r) {
            item.bindValue(0, kNota.codEmp);
            item.bindValue(1, kNota.dteGer);
            item.bindValue(2, kNota.numGer);
            const QVariantList &v = g_linhas.valores.at(r - 1);
            for (int i = 0; i < v.size(); ++i)
                item.bindValue(i + 3, v.at(i));
            Database::countStatement(sqlItem);
            if (!item.exec() || !item.next()) {
                state.SkipWithError(qPrintable(QStringLiteral("item: ") + item.lastError().text()));
                ok = false;
                break;
            }
            const QVariant valoresDi[] = {item.value(0), QString::number(2600000000LL + r), QDate(2011, 3, 1),
                                          QStringLiteral("PORTO DE SANTOS"), QStringLiteral("SP"), QDate(2011, 3, 4),
                                          QStringLiteral("EXP-77"), QStringLiteral("FAT")};
            for (int i = 0; i < int(std::size(valoresDi)); ++i)
                di.bindValue(i, valoresDi[i]);
            Database::countStatement(di.lastQuery());
            if (!di.exec() || !di.next()) {
                state.SkipWithError("DI");
                ok = false;
                break;
            }
            const QVariant valoresAd[] = {di.value(0), r % 50 + 1, 1, QStringLiteral("EXP-77"), 0};
            for (int i = 0; i < int(std::size(valoresAd)); ++i)
                ad.bindValue(i, valoresAd[i]);
            Database::countStatement(ad.lastQuery());
            if (!ad.exec()) {
                state.SkipWithError("adição");
                ok = false;
                break;
            }
            item.finish();
            di.finish();
        }
        if (!ok)
            break;
        t.commit();
        state.counters["comandos_por_linha"] = double(Database::statementsRun() - antes) / kLinhas;
    }
    state.counters["linhas"] = kLinhas;
    state.counters["s_por_linha"] = benchmark::Counter(kLinhas, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_LePlanilha)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportaPlanilha)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_InsercoesPreparadas)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv) { return BenchKit::main(argc, argv, kFixture, false, importaModelo); }
