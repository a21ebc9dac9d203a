// One send of an NF-e of the other families from their send lists ("Enviar nota fiscal"), as
// bench_envia_nfe sends the commercial one: the note listed by its number, asked, its completion
// dialog confirmed as it is, the key stored, the request written, the NF-e program stand-in run
// and its reply stored; the DANFE declined. First argument the family (0 other-type notes, 1
// returns), second the note's items (30, 300): the statements of a send do not grow with the
// items, and past the bound the benchmark fails, naming the count. Each repetition sends a note
// of its own, made while the clock is stopped as the family's issue leaves it.

#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "../tests/sending/devolucao_envio_fixture.h"
#include "../tests/sending/envio_fixture.h"
#include "../tests/sending/outras_envio_fixture.h"
#include "BenchKit.h"
#include "Respostas.h"
#include "platform/db/Database.h"
#include "platform/widgets/ModalRunner.h"
#include "sending/TfmManLn7_NFE.h"
#include "services/ContextoLogin.h"
#include "services/Globais.h"

namespace {

/// The family of the first argument.
struct Familia
{
    const char *nome;
    const TipoNota &(*tipo)();
    /// One note waiting for the send with `itens` items; `nro` its number.
    void (*poeNaFila)(int nro, int itens);
    QVariant (*valor)(int nro, const char *coluna);
    void (*completa)();
};

/// An other-type note as the issue leaves it, its one item of the fixture repeated up to
/// `itens`, the header's totals those of all of them.
void outraNaFila(int nro, int itens)
{
    outrasEnvio::insereNota(nro, QStringLiteral("OUT5949"));
    Database::runScript(QStringLiteral(R"sql(
SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE i INTEGER = 2;
BEGIN
  WHILE (i <= %2) DO
  BEGIN
    INSERT INTO FatGe2 (CODEMP, DTEGER, NUMGER, SEQGE2, NROGE2, CODCLP, CODGRU, CODSUB, CODPRO, DESGE2, CODCFO, CLSIPI,
                        CODST1, CODST2, CODUND, QTPGE2, VLUGE2, TOTITE, TOTGE2, ICMGE2, BASICM, TOTICM, IPIGE2, BASIPI,
                        TOTIPI, CSTIPI, TRBIPI, CSTPIS, TRBPIS, BASPIS, ALIQPIS, TOTPIS, CSTCOF, TRBCOF, BASCOF, ALIQCOF,
                        TOTCOF)
    SELECT CODEMP, DTEGER, NUMGER, :i, :i, CODCLP, CODGRU, CODSUB, CODPRO, DESGE2, CODCFO, CLSIPI, CODST1, CODST2,
           CODUND, QTPGE2, VLUGE2, TOTITE, TOTGE2, ICMGE2, BASICM, TOTICM, IPIGE2, BASIPI, TOTIPI, CSTIPI, TRBIPI,
           CSTPIS, TRBPIS, BASPIS, ALIQPIS, TOTPIS, CSTCOF, TRBCOF, BASCOF, ALIQCOF, TOTCOF
      FROM FatGe2 WHERE CODEMP = 40 AND NUMGER = %1 AND SEQGE2 = 1;
    i = i + 1;
  END
END^
SET TERM ; ^
)sql")
                            .arg(50000 + nro)
                            .arg(itens));
    Database::exec(QStringLiteral("UPDATE FatGer SET QTIGER = :n, BASIC1 = 340 * :n, TOTIC1 = 61.2 * :n, TOTIT1 = 340 * :n,"
                                  " TOTIP1 = 17 * :n, TOTPIS = 2.21 * :n, TOTCOF = 10.2 * :n, TOTGE1 = 357 * :n,"
                                  " TOTITE = 340 * :n, TOTGER = 357 * :n, TOTIMPII = 0 WHERE CODEMP = 40 AND NUMGER = :g"),
                   {{QStringLiteral("n"), itens}, {QStringLiteral("g"), 50000 + nro}});
}

/// A return as its entry note's issue leaves it, its one item repeated up to `itens`.
void devolucaoNaFila(int nro, int itens) { devolucaoEnvio::insereDevolucao(nro, 0, 0, itens); }

const Familia kFamilias[] = {
    {"outras", &outrasEnvio::tipo, &outraNaFila, &outrasEnvio::valor, &outrasEnvio::confirmaCompletude},
    {"devolução", &devolucaoEnvio::tipo, &devolucaoNaFila, &devolucaoEnvio::valor, &devolucaoEnvio::confirmaCompletude},
};

void BM_EnvioFamilia(benchmark::State &state)
{
    const Familia &fam = kFamilias[state.range(0)];
    const int itens = int(state.range(1));
    static int proxima = 8000;
    envio::PastasNFe pastas(QStringLiteral(QUARVEL_NFE_PROGRAMA));
    ContextoAtual().codEmp = 40;
    ContextoAtual().codUsu = 7;
    gDireitos = QStringLiteral("SSSSS");
    TfmManLn7_NFE lista(fam.tipo(), nullptr);
    lista.resize(1200, 700);
    lista.show();
    QApplication::processEvents();
    quint64 comandos = 0;
    int envios = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const int nro = ++proxima;
        fam.poeNaFila(nro, itens);
        lista.EdPsqNroNfs->setText(QString::number(nro));
        lista.batualizarClick();
        Respostas::limpa();
        Respostas::sim(); // Confirma envio
        fam.completa();
        Respostas::nao(); // no DANFE
        state.ResumeTiming();
        const quint64 antes = Database::statementsRun();
        // "Enviar nota fiscal", as the clerk sends it.
        lista.benviarClick();
        comandos += Database::statementsRun() - antes;
        ++envios;
        state.PauseTiming();
        const QString enviada = fam.valor(nro, "ENVNFE").toString().trimmed();
        state.ResumeTiming();
        if (enviada != QLatin1String("Sim")) {
            state.SkipWithError(qPrintable(QStringLiteral("%1: nota %2 não autorizada: %3 %4")
                                               .arg(QString::fromUtf8(fam.nome))
                                               .arg(nro)
                                               .arg(envio::mostradas(), lista.memo_erro->toPlainText())));
            break;
        }
    }
    Respostas::limpa();
    ModalRunner::clear();
    const double porEnvio = envios ? double(comandos) / envios : 0;
    state.counters["comandos_por_envio"] = porEnvio;
    // The bound of a family's send, whatever its items: past it the benchmark fails, naming the count.
    constexpr double kLimiteComandos = 15;
    if (envios > 0 && porEnvio >= kLimiteComandos)
        state.SkipWithError(qPrintable(QStringLiteral("%1 statements a send of %2 items, the bound is below %3")
                                           .arg(porEnvio, 0, 'f', 1)
                                           .arg(itens)
                                           .arg(kLimiteComandos)));
}
BENCHMARK(BM_EnvioFamilia)->ArgsProduct({{0, 1}, {30, 300}})->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    // The returns' billing pattern of the entry note.
    const char *fixture = "INSERT INTO EstPfa (CODPFA, TIPPFA, DSCPFA, DSRPFA, CODCF1, CODCF2, INTFIN, ATUEST, CONSUM, MODPFA,"
                          " LOCPFA) VALUES ('DEVNF', 'Entrada', 'DEVOLUCAO NFE', 'DEV', '1202', '2202', 'Nao', 'Nao',"
                          " 'Nao', 'Devolucoes', 'Mesmo Estado');\n";
    return BenchKit::main(argc, argv, fixture, true);
}
