// One send of a commercial NF-e of 30 items (and of 300) from the send list ("Enviar nota fiscal") to the
// authorised note: asked, the completion dialog confirmed, the key stored, the request written, the NF-e program stand-in
// run and its reply stored; the DANFE declined. Each repetition sends a note of its own (made
// while the clock is stopped); the statements the client sent are counted per send.

#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "BenchKit.h"
#include "Respostas.h"
#include "sending/EnviarNFeVenda.h"
#include "sending/TfmManLn7_NFE.h"
#include "nfe/ContratoNFe.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/files/IniFile.h"
#include "platform/files/Paths.h"
#include "platform/widgets/ModalRunner.h"
#include "services/ContextoLogin.h"
#include "services/Globais.h"

namespace {

/// A new note of company 40 waiting to be sent, with `itens` items; its number.
int novaNota(int itens)
{
    // Static, so the number carries on through the process: the first note is 7001 and the run
    // with 300 items goes on from where the run with 30 stopped, never reusing a key.
    static int numRes = 7000;
    ++numRes;
    // The first arg fills every %1 with the note's number, the second fills %2 with the item
    // count. The note goes in as 'Nao Concluido' and turns 'Faturado' only after its items exist.
    // FAT_CALC is set during the item loop, cleared for the one FAT_RECALCULA call that follows
    // it, and set again around the status update; keep that order when adding steps. Item i
    // carries i in QTPPE2 at 1.7, so no two items are alike.
    Database::runScript(QStringLiteral(R"sql(
INSERT INTO PedRes (CODEMP, DTERES, NUMRES, HRERES, UFERES, CODCLI, CODVEN, CODPFA, TIPPFA, MODPFA, QTPRES)
VALUES (40, '2026-12-12', %1, '09:00:00', 'SP', 401, 2, '5102', 'Saida', 'Venda', 3);
INSERT INTO PedLib (CODEMP, DTERES, NUMRES, SEQLIB, DTELIB, HRELIB, CODCLI, PEDTIP, SITLIB)
VALUES (40, '2026-12-12', %1, 1, '2026-12-13', '10:00:00', 401, 0, 'Concluido');
INSERT INTO FatPed (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, DTEFAT, HREFAT, SITFAT, CODCLI, CODVEN, CODPFA, TIPPFA,
                    UFEFAT, FLGSAI, INTFIN, DESNAT, CODCF1, NRONFS, ID_FRETE, TIPFRT, INDIC_CF, INDIC_PRESENCA, TRBPIS,
                    TRBCOF, TEFCLI, ENFCLI, NRFCLI, BAFCLI, CIFCLI, UFFCLI, CEFCLI, ID_FINUFF, ID_FINCIF, CGECLI,
                    TENCLI, ENDCLI, NUMCLI, BAICLI, CIDCLI, UFECLI, CEPCLI, ID_FINUFE, ID_FINCIE,
                    FLGNFE, ENVNFE, FLGIMP, QTIFAT)
VALUES (40, '2026-12-12', %1, 1, 1, '2026-12-13', '10:30:00', 'Nao Concluido', 401, 2, '5102', 'Saida', 'SP', 'X',
        'Nao', 'VENDA DE MERCADORIA', '5102', %1, 1, '1', 0, 1, '01', '01', 'RUA', 'DOS PINHEIROS', '1500',
        'PINHEIROS', 'SAO PAULO', 'SP', '05422001', 35, 1, '56789012000100', 'RUA', 'DOS PINHEIROS', '1500',
        'PINHEIROS', 'SAO PAULO', 'SP', '05422001', 35, 1, 'Sim', 'Nao', 'Nao', 1);
SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE i INTEGER = 1;
  DECLARE x INTEGER;
BEGIN
  x = RDB$SET_CONTEXT('USER_TRANSACTION', 'FAT_CALC', '1');
  WHILE (i <= %2) DO
  BEGIN
    INSERT INTO FatPe2 (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQPE2, NROPE2, CODCLP, CODGRU, CODSUB, CODPRO, DESPE2,
                        QTPPE2, VLUPE2, VLQPE2, IPIPE2, ICMPE2)
    VALUES (40, '2026-12-12', %1, 1, 1, :i, :i, 'A', '001', '0001', '00001', 'PARAFUSO SEXTAVADO ITEM ' || :i, :i,
            1.7, 1.7, 0, 18);
    i = i + 1;
  END
  x = RDB$SET_CONTEXT('USER_TRANSACTION', 'FAT_CALC', NULL);
  EXECUTE PROCEDURE FAT_RECALCULA (40, '2026-12-12', %1, 1, 1);
  x = RDB$SET_CONTEXT('USER_TRANSACTION', 'FAT_CALC', '1');
  UPDATE FatPed SET SITFAT = 'Faturado' WHERE CODEMP = 40 AND DTERES = '2026-12-12' AND NUMRES = %1;
  x = RDB$SET_CONTEXT('USER_TRANSACTION', 'FAT_CALC', NULL);
END^
SET TERM ; ^
)sql").arg(numRes).arg(itens));
    // The same number was written to NUMRES and NRONFS, which lets the caller search the list by
    // note number and read the result back by NumRes.
    return numRes;
}

// Writes two settings files, one with the program's folders under the data directory and one
// naming the program to run. It is called before the list is built and before any send.
void preparaPrograma()
{
    const QDir dados(Paths::dataDir());
    IniFile ini(Paths::settingsFile(nfe::kIniPrograma));
    ini.writeString(nfe::kSecaoGeral, nfe::kPathLeitura, dados.filePath(QStringLiteral("NFe/Leitura")));
    ini.writeString(nfe::kSecaoGeral, nfe::kPathRetorno, dados.filePath(QStringLiteral("NFe/Retorno")));
    ini.writeString(nfe::kSecaoGeral, nfe::kPathDANFE, dados.filePath(QStringLiteral("NFe/DANFE")));
    ini.writeString(nfe::kSecaoWebService, nfe::kAmbiente, QStringLiteral("2"));
    IniFile cfg(Paths::settingsFile(nfe::kConfigIni));
    cfg.writeString(nfe::kSecaoNFe, nfe::kChavePrograma, QStringLiteral(QUARVEL_NFE_PROGRAMA));
}

// Measures only the click that sends; making the note, listing it and checking the outcome happen
// with the clock paused.
void BM_EnvioNFe(benchmark::State &state)
{
    const int itens = int(state.range(0));
    preparaPrograma();
    // Must match the CODEMP 40 that novaNota writes and the check below reads.
    ContextoAtual().codEmp = 40;
    ContextoAtual().codUsu = 7;
    gDireitos = QStringLiteral("SSSSS");
    TfmManLn7_NFE lista;
    lista.resize(1200, 700);
    lista.show();
    QApplication::processEvents();
    quint64 comandos = 0;
    int envios = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const int numero = novaNota(itens);
        lista.EdPsqNroNfs->setText(QString::number(numero));
        lista.batualizarClick();
        // The replies are queued before the click, in the order the send asks for them: yes to
        // sending, F12 on the completion dialog, no to the DANFE.
        Respostas::sim();
        ModalRunner::enqueue([](QDialog *d) { QTest::keyClick(d, Qt::Key_F12); });
        Respostas::nao(); // no DANFE
        state.ResumeTiming();
        // The counter is cumulative, so the difference around the click leaves out the statements
        // of novaNota, the list's refresh and the check.
        const quint64 antes = Database::statementsRun();
        // "Enviar nota fiscal", as the clerk sends it.
        lista.benviarClick();
        comandos += Database::statementsRun() - antes;
        ++envios;
        state.PauseTiming();
        const QString enviada = Database::scalar(QStringLiteral("select EnvNfe from FatPed where CodEmp = 40 and NumRes = :n"),
                                                 {{QStringLiteral("n"), numero}})
                                    .toString()
                                    .trimmed();
        // The clock must run again before the iteration ends, as the next one starts by pausing
        // it.
        state.ResumeTiming();
        if (enviada != QLatin1String("Sim")) {
            for (const Respostas::Mensagem &m : Respostas::mostradas())
                qWarning() << m.texto();
            state.SkipWithError(qPrintable(QStringLiteral("nota %1 não autorizada: %2").arg(numero).arg(lista.memo_erro->toPlainText())));
            // SkipWithError marks the run as failed but does not leave the loop.
            break;
        }
    }
    // A mean over the sends, with 0 when none ran: 120 statements in 10 sends give 12.
    state.counters["comandos_por_envio"] = envios ? double(comandos) / envios : 0;
    // The bound of a note's send, whatever its items: past it the benchmark fails, naming the count.
    constexpr double kLimiteComandos = 15;
    // Exactly 15 already fails. One extra statement per item would break the bound even at 30
    // items.
    if (envios > 0 && double(comandos) / envios >= kLimiteComandos)
        state.SkipWithError(qPrintable(QStringLiteral("%1 statements a send, the bound is below %2")
                                           .arg(double(comandos) / envios, 0, 'f', 1)
                                           .arg(kLimiteComandos)));
}
// The fixed count makes ten notes per size; otherwise the library would choose how many to send.
BENCHMARK(BM_EnvioNFe)->Arg(30)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv) { return BenchKit::main(argc, argv, "", true); }
