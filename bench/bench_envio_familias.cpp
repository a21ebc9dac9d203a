// The send lists of the other families over 200,000 notes each (--linhas=N for another number,
// made once per run), 20,000 of them waiting (the newest, as a desk that sends behind its
// issues has them): other-type notes (first argument 0), returns (1), RMA notes (2). The list
// opened with a blank search ("Localizar nota fiscal": the first page of 100 notes in the
// list's order, the items of the first one, the counters of the whole waiting set, both grids
// painted) against a bare QSqlQuery reading one page of the columns the grid shows in the same
// order; the counters alone, as the database keeps them and as they were counted over the
// list's condition. The second argument switches the family's index of the waiting notes off
// (0: the schema before it) or on (1), as the benchmark asks, outside the timing.

#include <QApplication>
#include <QLabel>

#include "BenchKit.h"
#include "lists/TfmListaFiltrada.h"
#include "lookup/PesquisaPrefixo.h"
#include "othernotes/RegistroOutrasNotas.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/ReadStatements.h"
#include "platform/db/StatementCache.h"
#include "returns/EntradaDevolucao.h"
#include "rma/RegistroRma.h"
#include "sending/EnvioNotasNFe.h"
#include "sending/GradesEnvio.h"
#include "sending/TfmManLn7_NFE.h"
#include "services/ContextoLogin.h"
#include "services/Globais.h"

namespace {
constexpr int kPagina = TfmListaFiltrada::kPagina;
constexpr int kEspera = 20000;
int g_total = 200000;

QByteArray fixture(int n)
{
    return QStringLiteral(R"(
INSERT INTO GerEmp (CODEMP, APEEMP, NOMEMP, SIGUFE, FLGNFE) VALUES (1, 'EMPRESA', 'Empresa de Teste', 'SP', 'Sim');
INSERT INTO GerEmp (CODEMP, APEEMP, NOMEMP, SIGUFE, FLGNFE) VALUES (2, 'FILIAL 2', 'Filial 2', 'SP', 'Sim');
INSERT INTO GerEmp (CODEMP, APEEMP, NOMEMP, SIGUFE, FLGNFE) VALUES (3, 'FILIAL 3', 'Filial 3', 'SP', 'Sim');
INSERT INTO FinCli (CODCLI, NOMCLI, APECLI, UFFCLI) VALUES (1, 'CLIENTE PAULISTA LTDA', 'PAULISTA', 'SP');
INSERT INTO FinCli (CODCLI, NOMCLI, APECLI, UFFCLI) VALUES (2, 'CLIENTE MINEIRO LTDA', 'MINEIRO', 'MG');
INSERT INTO FinFor (CODFOR, NOMFOR, APEFOR, SIGUFE) VALUES (1, 'FORNECEDOR PAULISTA LTDA', 'FORN', 'SP');
SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE i INTEGER = 1;
  DECLARE env VARCHAR(3);
  DECLARE dia DATE;
BEGIN
  -- The newest notes wait; the older ones were sent. One company per family: the NF-e numbers
  -- of a company are one registry for every family.
  WHILE (i <= %1) DO
  BEGIN
    env = IIF(:i > %1 - %2, 'Nao', 'Sim');
    dia = DATEADD((:i / 100) DAY TO DATE '2020-01-01');
    INSERT INTO FatGer (CODEMP, DTEGER, NUMGER, DTEFAT, HREFAT, SITGER, TIPPFA, CODCLI, CODVEN, UFEGER, CODPFA,
                        TOTGER, TOTGE1, NRONFS, FLGIMP, FLGNFE, ENVNFE)
    VALUES (1, :dia, :i, :dia, '10:00:00', 'Faturado', 'Saida', 1 + MOD(:i, 2), 7, 'SP', '5949', :i * 1.25,
            :i * 1.25, :i, 'Sim', 'Sim', :env);
    INSERT INTO FatDev (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQDEV, SITDEV, NRONFS, FLGNOT, FLGNFE, ENVNFE,
                        NUMNFS, CODCLI, DTEDEV, CODPFA, TOTGER)
    VALUES (2, :dia, :i, 1, 1, 1, 'Devolvido', :i, 'Sim', 'Sim', :env, :i + 5000, 1 + MOD(:i, 2), :dia, '1202',
            :i * 1.25);
    INSERT INTO CmpNfs (CODEMP, DTENFS, SEQNFS, SITNFS, CODFOR, CODPFA, TOTGER, TOTGE1, CODUSU, DTEFAT, HREFAT, NRONFS,
                        FLGNFE, ENVNFE)
    VALUES (3, :dia, :i, 'Concluido', 1, '5.949', :i * 1.25, :i * 1.25, 5, :dia, '10:00:00', :i, 'Sim', :env);
    i = i + 1;
  END
END^
EXECUTE BLOCK AS
  DECLARE n VARCHAR(63);
BEGIN
  -- The indexes' statistics as a database in use has them (they were made on empty tables).
  FOR SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES WHERE RDB$RELATION_NAME IN ('FATGER', 'FATDEV', 'CMPNFS') INTO :n DO
    EXECUTE STATEMENT 'SET STATISTICS INDEX ' || n;
END^
SET TERM ; ^
)")
        .arg(n)
        .arg(kEspera)
        .toUtf8();
}

const TipoNota &tipo(int familia)
{
    switch (familia) {
    case 0:
        return tipoOutrasNotas(VarianteNota::NFe);
    case 1:
        return EntradaDevolucao::tipo(VarianteNota::NFe);
    default:
        return tipoEnvioRma();
    }
}

const char *indice(int familia)
{
    static const char *const nomes[] = {"IX_FATGER_ESPERA_NFE", "IX_FATDEV_ESPERA_NFE", "IX_CMPNFS_ESPERA_NFE"};
    return nomes[familia];
}

/// The list's order: its order's columns, then the key's not among them.
QStringList ordemDaLista(const TipoNota &t)
{
    QStringList ordem;
    for (const QString &o : t.gradeEnvio.ordem.trimmed().mid(QStringLiteral("Order by").size()).split(QLatin1Char(',')))
        ordem << o.trimmed().section(QLatin1Char('.'), 1).toUpper();
    for (const QString &k : t.colunasChave)
        if (!ordem.contains(k))
            ordem << k;
    return ordem;
}

/// The list's page statement as the list sends it (its statement wrapped, ordered by its order
/// and the key), for the plans.
QString paginaDaLista(int familia)
{
    const TipoNota &t = tipo(familia);
    return QStringLiteral("select * from (\n") + GradesEnvio::listaEnvio(t).selecao() + QStringLiteral("\n) QRY\norder by ")
           + ordemDaLista(t).join(QStringLiteral(", ")) + QStringLiteral("\nrows ?");
}

/// The bare page: the columns the grid shows, the list's condition and order, ROWS of one page.
QString paginaNua(int familia)
{
    const TipoNota &t = tipo(familia);
    QStringList colunas;
    for (const ColunaDeclarada &c : t.gradeEnvio.colunas)
        colunas << c.expressao;
    QStringList ordem;
    for (const QString &o : ordemDaLista(t))
        ordem << t.tabela + QLatin1Char('.') + o;
    return QStringLiteral("select ") + colunas.join(QStringLiteral(", ")) + t.gradeEnvio.origem + QStringLiteral(" where ")
           + t.condicaoEnvio + QStringLiteral(" order by ") + ordem.join(QStringLiteral(", ")) + QStringLiteral(" rows ?");
}

/// The family's index of the waiting notes on or off, as the benchmark's second argument asks;
/// outside the timing. Each switch prints the plan of the list's first page.
void usaIndice(int familia, bool com)
{
    static bool ligado[3] = {true, true, true};
    if (ligado[familia] == com)
        return;
    // The statements kept prepared hold the index: let them go before the switch.
    ReadStatements::releaseAll();
    StatementCache::releaseAll();
    Database::runScript(QStringLiteral("ALTER INDEX %1 %2;\n").arg(QLatin1String(indice(familia)), com ? "ACTIVE" : "INACTIVE"));
    if (com)
        Database::runScript(QStringLiteral("SET STATISTICS INDEX %1;\n").arg(QLatin1String(indice(familia))));
    ligado[familia] = com;
    fprintf(stderr, "family %d, %s %s: %s\n", familia, indice(familia), com ? "on" : "off",
            qPrintable(PlanoDaConsulta(paginaDaLista(familia))));
}

void BM_PaginaNua(benchmark::State &state)
{
    const int familia = int(state.range(0));
    usaIndice(familia, state.range(1) != 0);
    BenchKit::readPages(state, paginaNua(familia), {}, kPagina);
}

/// The counters as the database keeps them.
void BM_Contadores(benchmark::State &state)
{
    const TipoNota &t = tipo(int(state.range(0)));
    for (auto _ : state)
        if (EnvioNotasNFe::conta(t, ContextoLogin{}).quantidade != kEspera)
            state.SkipWithError("wrong count");
}

/// The counters counted over the list's condition, as the list read them before.
void BM_ContadoresPelaCondicao(benchmark::State &state)
{
    const TipoNota &t = tipo(int(state.range(0)));
    const QString sql = QStringLiteral("select count(*), coalesce(sum(%1.%2), 0) from %1 where %3")
                            .arg(t.tabela, t.colunaTotal, t.condicaoEnvio);
    for (auto _ : state) {
        QSqlQuery q = Database::exec(sql);
        if (!q.next() || q.value(0).toInt() != kEspera)
            state.SkipWithError("wrong count");
    }
}

/// The list with a blank search: first page, the first note's items, the counters, grids painted.
void leLista(benchmark::State &state, bool pinta)
{
    const int familia = int(state.range(0));
    usaIndice(familia, state.range(1) != 0);
    LimpaGlobais();
    gDireitos = QStringLiteral("SSSSS");
    TfmManLn7_NFE lista(tipo(familia), nullptr);
    lista.resize(1340, 700);
    lista.show();
    QCoreApplication::processEvents();
    const QString texto = QStringLiteral("%1 Nota(s)").arg(kEspera);
    const int primeira = g_total - kEspera + 1;
    for (auto _ : state) {
        const quint64 antes = Database::statementsRun();
        lista.batualizarClick();
        if (pinta)
            QCoreApplication::processEvents(); // the grids painted
        const double comandos = double(Database::statementsRun() - antes);
        state.counters["statements"] = comandos;
        // The bound of a reading of the list: the restricted mode, the page, the items, the counters.
        constexpr double kLimiteComandos = 4;
        if (comandos > kLimiteComandos) {
            state.SkipWithError(qPrintable(QStringLiteral("%1 statements a reading of the list, the bound is %2")
                                               .arg(comandos)
                                               .arg(kLimiteComandos)));
            break;
        }
        if (lista.FatPed->recordCount() != kPagina || lista.FatPed->value("NRONFS").toInt() != primeira
            || lista.pnQtdReg->text() != texto)
            state.SkipWithError("wrong first page");
    }
}
void BM_ListaAberta(benchmark::State &state) { leLista(state, true); }
/// The same without painting: the reading and the grids' models told.
void BM_ListaSemPintura(benchmark::State &state) { leLista(state, false); }


void mostraPlanos()
{
    // The counters read once, their lines of the fixture folded.
    for (int f = 0; f < 3; ++f) {
        const int antes = Database::scalar(QStringLiteral("select count(*) from NFe_PendenteFamilia")).toInt();
        const int n = EnvioNotasNFe::conta(tipo(f), ContextoLogin{}).quantidade;
        fprintf(stderr, "family %d: %d waiting, counter lines %d before its reading, %d after\n", f, n, antes,
                Database::scalar(QStringLiteral("select count(*) from NFe_PendenteFamilia")).toInt());
    }
    for (int f = 0; f < 3; ++f) {
        fprintf(stderr, "family %d, list's page: %s\n", f, qPrintable(PlanoDaConsulta(paginaDaLista(f))));
        fprintf(stderr, "family %d, bare page: %s\n", f, qPrintable(PlanoDaConsulta(paginaNua(f))));
    }
}

BENCHMARK(BM_PaginaNua)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_Contadores)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ContadoresPelaCondicao)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ListaAberta)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ListaSemPintura)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(20);
} // namespace

int main(int argc, char **argv)
{
    g_total = BenchKit::linhas(argc, argv, 200000);
    const QByteArray dados = fixture(g_total);
    return BenchKit::main(argc, argv, dados.constData(), false, mostraPlanos);
}
