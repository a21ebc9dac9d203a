// One send of an NF-e of the other families from their send lists ("Enviar nota fiscal"), as
// bench_envia_nfe sends the commercial one: the note listed by its number, asked, its completion
// dialog confirmed as it is, the key stored, the request written, the NF-e program stand-in run
// and its reply stored; the DANFE declined. First argument the family (0 other-type notes, 1
// returns, 2 RMA notes), second the note's items (30, 300): the statements of a send do not grow
// with the items, and past the bound the benchmark fails, naming the count. Each repetition sends
// a note of its own, made while the clock is stopped as the family's issue leaves it (the RMA
// note's packing list typed in its editor and issued by the note wizard, as the RMA road makes
// it).

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QTest>

#include <memory>
#include <utility>

#include "../tests/rma/rma_envio_fixture.h"
#include "../tests/sending/devolucao_envio_fixture.h"
#include "../tests/sending/envio_fixture.h"
#include "../tests/sending/outras_envio_fixture.h"
#include "BenchKit.h"
#include "Respostas.h"
#include "platform/db/Database.h"
#include "platform/widgets/ModalRunner.h"
#include "rma/RegistroRma.h"
#include "sending/TfmManLn7_NFE.h"
#include "sending/TfmManLnRMA_NFE.h"
#include "services/ContextoLogin.h"
#include "services/Globais.h"

namespace {

/// The family of the first argument.
struct Familia
{
    const char *nome;
    const TipoNota &(*tipo)();
    /// One note waiting for the send with `itens` items, `nro` its number where the family's
    /// issue does not number it itself; the number it got.
    int (*poeNaFila)(int nro, int itens);
    QVariant (*valor)(int nro, const char *coluna);
    void (*completa)();
};

/// An other-type note as the issue leaves it, its one item of the fixture repeated up to
/// `itens`, the header's totals those of all of them.
int outraNaFila(int nro, int itens)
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
    return nro;
}

/// A return as its entry note's issue leaves it, its one item repeated up to `itens`.
int devolucaoNaFila(int nro, int itens)
{
    devolucaoEnvio::insereDevolucao(nro, 0, 0, itens);
    return nro;
}

QVariant valorRma(int nro, const char *coluna)
{
    return Database::cleaned(Database::scalar(
        QStringLiteral("select %1 from CmpNfs where CodEmp = 40 and NroNfs = :n").arg(QLatin1String(coluna)),
        {{QStringLiteral("n"), nro}}));
}

/// An RMA note as the RMA road makes it, by keys: "RMA" > "Emissão de romaneio", F4, a packing
/// list of the NF-e company 40 for supplier 2 (Curitiba, the demo's RMA note of that company)
/// with profile "6.949" and `itens` items typed in its editor, confirmed for its note; then
/// "Emissão de nota fiscal", F4 on it: the note wizard as the clerk goes through it by keys (the
/// CFOP, nature and carrier typed, F12 on each step, the postings confirmed); the number the
/// wizard gave it.
int rmaNaFila(int, int itens)
{
    QPointer<TfmManRom> romaneios = rmaEnvio::abreRomaneios();
    Romaneio::Chave k;
    const QList<rmaEnvio::ItemDigitado> digitados(itens, rmaEnvio::ItemDigitado{QStringLiteral("7"), QStringLiteral("001"),
                                                                                 QStringLiteral("0001"), QStringLiteral("00001"),
                                                                                 QStringLiteral("2")});
    QString falha = rmaEnvio::digitaNovoRomaneio(*romaneios, QStringLiteral("2"), QStringLiteral("6.949"), digitados, k);
    if (falha.isEmpty())
        falha = rmaEnvio::confirmaParaNota(k);
    if (falha.isEmpty())
        falha = rmaEnvio::abandonaEditor();
    delete romaneios;
    if (!falha.isEmpty())
        qFatal("RMA: the packing list was not typed: %s (%s)", qPrintable(falha), qPrintable(envio::mostradas()));
    Respostas::limpa();

    auto lista = std::make_unique<TfmManLro>();
    lista->show();
    rmaEnvio::ativa(lista.get());
    lista->bAtualizarClick();
    if (!lista->CmpNfs->locate(QStringLiteral("SEQNFS"), k.seqNfs))
        qFatal("RMA: the packing list %d is not listed", k.seqNfs);
    rmaEnvio::tecla(lista.get(), Qt::Key_F4);
    TfmManRo2 *p1 = TfmManLro::passoAberto();
    if (!p1)
        qFatal("RMA: the note wizard did not open");
    ModalRunner::enqueue([](QDialog *d) {
        auto *p2 = qobject_cast<TfmManRo3 *>(d);
        if (!p2)
            qFatal("RMA: the wizard's carrier step did not come");
        // The step tells an NF-e company the first box the NF-e needs that is empty: the clerk
        // types the CFOP (the database turns it to the supplier's state) and the nature.
        const std::pair<QWidget *, QString> caixas[] = {
            {p2->EdCodCf1, QStringLiteral("6949")},
            {p2->EdDesNat, QStringLiteral("RETORNO DE MERCADORIA INTERESTADUAL")},
            {p2->EdNomTra, QStringLiteral("TRANSPORTES RAPIDOS")}};
        for (const auto &[caixa, texto] : caixas) {
            caixa->setFocus();
            rmaEnvio::digita(caixa, texto);
        }
        ModalRunner::enqueue([](QDialog *d3) {
            auto *p3 = qobject_cast<TfmManRo4 *>(d3);
            if (!p3)
                qFatal("RMA: the wizard's volumes step did not come: %s", qPrintable(Respostas::le(d3).texto()));
            ModalRunner::enqueue([](QDialog *d4) {
                auto *p4 = qobject_cast<TfmManIro *>(d4);
                if (!p4)
                    qFatal("RMA: the wizard's issue step did not come");
                Respostas::sim(); // the postings
                rmaEnvio::tecla(p4, Qt::Key_F12);
            });
            rmaEnvio::tecla(p3, Qt::Key_F12);
        });
        rmaEnvio::tecla(p2, Qt::Key_F12);
    });
    rmaEnvio::tecla(p1->grNf2, Qt::Key_F12);
    for (int espera = 0; TfmManLro::passoAberto() && espera < 1000; ++espera)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    lista.reset();
    QSqlQuery q = Database::exec(QStringLiteral("select NroNfs, SitNfs, FlgNfe, EnvNfe from CmpNfs"
                                                " where CodEmp = :e and DteNfs = :d and SeqNfs = :s"),
                                 {{QStringLiteral("e"), k.codEmp}, {QStringLiteral("d"), k.dteNfs}, {QStringLiteral("s"), k.seqNfs}});
    if (!q.next() || Database::cleaned(q.value(1)).toString().trimmed() != QLatin1String("Concluido")
        || Database::cleaned(q.value(2)).toString().trimmed() != QLatin1String("Sim"))
        qFatal("RMA: the packing list %d was not issued for NF-e: %s", k.seqNfs, qPrintable(envio::mostradas()));
    Respostas::limpa();
    return q.value(0).toInt();
}

void completaRma() { rmaEnvio::completa(); }

const Familia kFamilias[] = {
    {"outras", &outrasEnvio::tipo, &outraNaFila, &outrasEnvio::valor, &outrasEnvio::confirmaCompletude},
    {"devolução", &devolucaoEnvio::tipo, &devolucaoNaFila, &devolucaoEnvio::valor, &devolucaoEnvio::confirmaCompletude},
    {"RMA", &tipoEnvioRma, &rmaNaFila, &valorRma, &completaRma},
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
    // The family's own send list (the RMA notes' only sends).
    const std::unique_ptr<TfmManLn7_NFE> janela = fam.tipo == &tipoEnvioRma
                                                      ? std::make_unique<TfmManLnRMA_NFE>(fam.tipo(), nullptr)
                                                      : std::make_unique<TfmManLn7_NFE>(fam.tipo(), nullptr);
    TfmManLn7_NFE &lista = *janela;
    lista.resize(1200, 700);
    lista.show();
    QApplication::processEvents();
    quint64 comandos = 0;
    int envios = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const int nro = fam.poeNaFila(++proxima, itens);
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
BENCHMARK(BM_EnvioFamilia)->ArgsProduct({{0, 1, 2}, {30, 300}})->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    // The returns' billing pattern of the entry note; the NF-e company's stock of the goods its
    // packing lists send back (the demo keeps them in company 1's stock only, and the packing-list
    // editor refuses an item the company does not hold: "Item Informado não Encontrado na
    // Empresa.").
    const char *fixture = "INSERT INTO EstPfa (CODPFA, TIPPFA, DSCPFA, DSRPFA, CODCF1, CODCF2, INTFIN, ATUEST, CONSUM, MODPFA,"
                          " LOCPFA) VALUES ('DEVNF', 'Entrada', 'DEVOLUCAO NFE', 'DEV', '1202', '2202', 'Nao', 'Nao',"
                          " 'Nao', 'Devolucoes', 'Mesmo Estado');\n"
                          "INSERT INTO EstIte (CODEMP, CODCLP, CODGRU, CODSUB, CODPRO, QTDITE, VPFITE)"
                          " VALUES (40, '7', '001', '0001', '00001', 100000, 2.5);\n"
                          "UPDATE OR INSERT INTO EstQte (CODEMP, CODCLP, CODGRU, CODSUB, CODPRO, QTDQTE, CODTAM, CODCOR)"
                          " VALUES (40, '7', '001', '0001', '00001', 100000, 'UN', 'UN')"
                          " MATCHING (CODEMP, CODCLP, CODGRU, CODSUB, CODPRO);\n";
    registraRma();
    return BenchKit::main(argc, argv, fixture, true);
}
