// The paper road of a 30-item invoice, from F4 on the released order to the note "Faturado"
// and printed: the list's F4, the editor, the CFOP and transport step, the observation lines,
// one instalment on a collecting bank and its bank slip, the issue (next number, confirmation,
// print through the demo LINCOL.TXT into a file, printed right). The counters give the
// statements sent to the engine for one road, in total and by stretch.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include "BenchKit.h"
#include "Respostas.h"
#include "controls/FocusColor.h"
#include "controls/ThGrid.h"
#include "invoice/TfmManImp.h"
#include "invoice/TfmManLno.h"
#include "invoice/TfmManNot.h"
#include "invoice/TfmManVencimentos.h"
#include "invoice/TfrmIndicadores.h"
#include "invoice/print/ImpressaoNota.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/files/IniFile.h"
#include "platform/files/Paths.h"
#include "platform/widgets/LookupCombo.h"
#include "platform/widgets/ModalRunner.h"
#include "services/Globais.h"

namespace {
constexpr int kPrimeiroPedido = 2001;
constexpr int kPedidos = 100;
/// The next order not invoiced yet: each repetition takes orders of its own.
int g_proximoPedido = kPrimeiroPedido;

/// Orders 2001 to 2100 of the demo client ALVORADA, each released with 30 items (ten
/// repetitions of ten roads).
const char *kFixture = R"(
SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE n INTEGER = 2001;
  DECLARE i INTEGER;
BEGIN
  WHILE (n < 2101) DO
  BEGIN
    INSERT INTO PedRes (CODEMP, DTERES, NUMRES, HRERES, UFERES, CODCLI, CODVEN, CODTRA, CODPFA, TIPPFA, MODPFA, FRTRES,
                        TENCLI, ENDCLI, NUMCLI, BAICLI, CIDCLI, UFECLI, CEPCLI, QTPRES)
    SELECT CODEMP, DTERES, :n, HRERES, UFERES, CODCLI, CODVEN, CODTRA, CODPFA, TIPPFA, MODPFA, FRTRES,
           TENCLI, ENDCLI, NUMCLI, BAICLI, CIDCLI, UFECLI, CEPCLI, 1
      FROM PedRes WHERE CODEMP = 1 AND NUMRES = 1001;
    INSERT INTO PedLib (CODEMP, DTERES, NUMRES, SEQLIB, DTELIB, HRELIB, CODCLI, PEDTIP, SITLIB)
    VALUES (1, '2026-12-10', :n, 1, '2026-12-11', '14:02:00', 101, 0, 'Concluido');
    i = 1;
    WHILE (i <= 30) DO
    BEGIN
      INSERT INTO PedLb2 (CODEMP, DTERES, NUMRES, SEQLIB, SEQLB2, CODCLP, CODGRU, CODSUB, CODPRO, DESLB2,
                          ULTQTS, VLULB2, VLQLB2, TOTLB2)
      SELECT 1, '2026-12-10', :n, 1, :i, CODCLP, CODGRU, CODSUB, CODPRO, DESLB2, :i, VLULB2, VLQLB2, :i * VLULB2
        FROM PedLb2 WHERE CODEMP = 1 AND NUMRES = 1001 AND SEQLB2 = MOD(:i - 1, 3) + 1;
      i = i + 1;
    END
    n = n + 1;
  END
END^
SET TERM ; ^
)";

/// A line of the instalments or bank slips: the whole amount in 30 days on bank 237.
void bcLinha(TfmManVencimentos &f)
{
    QApplication::setActiveWindow(&f);
    const QString valor = f.lbTotal->text();
    f.EdPra->setFocus();
    f.EdPra->selectAll();
    QTest::keyClicks(f.EdPra, "30");
    QTest::keyClick(f.EdPra, Qt::Key_Return);
    if (QApplication::focusWidget() == f.EdDtv)
        QTest::keyClick(f.EdDtv, Qt::Key_Return);
    f.EdVlp->selectAll();
    QTest::keyClicks(f.EdVlp, valor);
    QTest::keyClick(f.EdVlp, Qt::Key_Return);
    f.EdCodBan->selectAll();
    QTest::keyClicks(f.EdCodBan, "237");
    QTest::keyClick(f.EdCodBan, Qt::Key_Return);
    QTest::keyClick(&f, Qt::Key_Escape);
}

void BM_CaminhoDoPapel(benchmark::State &state)
{
    QDir().mkpath(Paths::dataDir());
    QDir().mkpath(Paths::settingsDir());
    const QString layout = QDir(Paths::dataDir()).filePath("LINCOL.TXT");
    QFile::remove(layout);
    QFile::copy(TestDatabase::demoDir() + "/LINCOL.TXT", layout);
    IniFile ini(Paths::settingsFile("Config.ini"));
    ini.writeString(ConfiguracaoImpressaoNota::secao(), "Destino", "Arquivo");
    ini.writeString(ConfiguracaoImpressaoNota::secao(), "Arquivo", QDir(Paths::settingsDir()).filePath("nota.prn"));

    TfmManLno lista;
    lista.show();
    const int primeiro = g_proximoPedido;
    int pedido = primeiro;
    quint64 total = 0, f4 = 0, passos = 0, emissao = 0;
    for (auto _ : state) {
        if (pedido >= kPrimeiroPedido + kPedidos) {
            state.SkipWithError("no released order left");
            break;
        }
        // The whole list again, as "Atualizar" shows it (after F4 it holds the chosen release).
        lista.EdPsqNumRes->clear();
        lista.bAtualizarClick();
        const quint64 inicio = Database::statementsRun();
        quint64 antesDaEmissao = inicio;
        lista.PedLib->locate("NUMRES", pedido);
        lista.grLib->setFocus();
        QTest::keyClick(lista.grLib, Qt::Key_F4);
        TfmManNot *ed = lista.editorAberto();
        if (!ed || ed->FatPe2->recordCount() != 30) {
            state.SkipWithError("the editor did not open on 30 items");
            break;
        }
        // The header as a person leaves it: Enter through the date and the freight to the grid.
        ed->activateWindow();
        QApplication::setActiveWindow(ed);
        QTest::keyClick(ed->EdDteFat, Qt::Key_Return);
        QTest::keyClick(ed->EdFrtFat, Qt::Key_Return);
        const quint64 editor = Database::statementsRun();
        // F12 asks the operation indicators first.
        ModalRunner::enqueue([](QDialog *d) {
            auto *ind = static_cast<TfrmIndicadores *>(d);
            ind->edIndicCF->setValue(0);
            ind->edIndicPresenca->setValue(1);
            ind->sbOkClick();
        });
        ModalRunner::enqueue([&](QDialog *nt1) {
            ModalRunner::enqueue([&](QDialog *nt2) {
                ModalRunner::enqueue([&](QDialog *d3) {
                    auto &nt3 = *static_cast<TfmManNt3 *>(d3);
                    bcLinha(nt3);
                    ModalRunner::enqueue([&](QDialog *d4) {
                        auto &nt4 = *static_cast<TfmManNt4 *>(d4);
                        bcLinha(nt4);
                        Respostas::ok(); // Imprime Documento Fiscal ?
                        ModalRunner::enqueue([&](QDialog *imp) {
                            antesDaEmissao = Database::statementsRun();
                            Respostas::sim(); // the postings
                            Respostas::ok();  // position the form
                            Respostas::sim(); // printed right
                            QTest::keyClick(imp, Qt::Key_F12);
                        });
                        QTest::keyClick(nt4.grade, Qt::Key_F12);
                    });
                    QTest::keyClick(nt3.grade, Qt::Key_F12);
                });
                QTest::keyClick(nt2, Qt::Key_F12);
            });
            QTest::keyClick(nt1, Qt::Key_F12);
        });
        QTest::keyClick(ed->grPe2, Qt::Key_F12);
        const quint64 fim = Database::statementsRun();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (lista.editorAberto() || ModalRunner::pending() != 0
            || Database::cleaned(Database::scalar("select FLGIMP from FatPed where CODEMP = 1 and NUMRES = :n",
                                                  {{"n", pedido}}))
                   .toString()
                != "Sim") {
            state.SkipWithError("the note was not issued and printed");
            break;
        }
        total += fim - inicio;
        f4 += editor - inicio;
        passos += antesDaEmissao - editor;
        emissao += fim - antesDaEmissao;
        ++pedido;
    }
    g_proximoPedido = pedido;
    const double n = double(qMax(1, pedido - primeiro));
    state.counters["statements"] = double(total) / n;
    state.counters["f4_editor"] = double(f4) / n;
    state.counters["steps"] = double(passos) / n;
    state.counters["issue_print"] = double(emissao) / n;
    Respostas::limpa();
    ModalRunner::clear();
}

BENCHMARK(BM_CaminhoDoPapel)->Iterations(10)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    LimpaGlobais();
    ContextoAtual().codEmp = 1;
    ContextoAtual().ufEmp = QStringLiteral("SP");
    return BenchKit::main(argc, argv, kFixture, true);
}
