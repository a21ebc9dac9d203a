// The NF-e road of a 30-item invoice of the demo's NF-e company (40), from F4 on the released
// order in the NF-e list to the note marked for sending: the list's F4, the editor, the header
// step (the carrier's and the delivery city codes typed), the observation lines, one instalment
// on a collecting bank, "Deseja gerar boletos?" answered Ok and its bank slip, "Confirmar
// Documento Fiscal ?", the issue (next number, the postings confirmed). The counters give the
// statements sent to the engine for one road, in total and by stretch.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include "BenchKit.h"
#include "Respostas.h"
#include "controls/FocusColor.h"
#include "controls/ThGrid.h"
#include "invoice/EmissaoNota.h"
#include "invoice/TfmManImp.h"
#include "invoice/TfmManLno.h"
#include "invoice/TfmManNot.h"
#include "invoice/TfmManNt1.h"
#include "invoice/TfmManVencimentos.h"
#include "invoice/TfrmIndicadores.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/widgets/ModalRunner.h"
#include "services/ContextoLogin.h"
#include "services/Globais.h"

namespace {
constexpr int kPrimeiroPedido = 5101;
constexpr int kPedidos = 100;
int g_proximoPedido = kPrimeiroPedido;

/// Orders 5101 to 5200 of the NF-e demo client DROGARIA PINHEIROS, each released with 30 items
/// (numbers the demo does not use: its notes waiting to be sent are orders 2101 to 2104).
const char *kFixture = R"(
SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE n INTEGER = 5101;
  DECLARE i INTEGER;
BEGIN
  WHILE (n < 5201) DO
  BEGIN
    INSERT INTO PedRes (CODEMP, DTERES, NUMRES, HRERES, UFERES, CODCLI, CODVEN, CODTRA, CODPFA, TIPPFA, MODPFA, FRTRES,
                        TENCLI, ENDCLI, NUMCLI, BAICLI, CIDCLI, UFECLI, CEPCLI, QTPRES)
    SELECT CODEMP, DTERES, :n, HRERES, UFERES, CODCLI, CODVEN, CODTRA, CODPFA, TIPPFA, MODPFA, FRTRES,
           TENCLI, ENDCLI, NUMCLI, BAICLI, CIDCLI, UFECLI, CEPCLI, 1
      FROM PedRes WHERE CODEMP = 40 AND NUMRES = 2001;
    INSERT INTO PedLib (CODEMP, DTERES, NUMRES, SEQLIB, DTELIB, HRELIB, CODCLI, PEDTIP, SITLIB)
    VALUES (40, '2026-12-12', :n, 1, '2026-12-13', '14:02:00', 401, 0, 'Concluido');
    i = 1;
    WHILE (i <= 30) DO
    BEGIN
      INSERT INTO PedLb2 (CODEMP, DTERES, NUMRES, SEQLIB, SEQLB2, CODCLP, CODGRU, CODSUB, CODPRO, DESLB2,
                          ULTQTS, VLULB2, VLQLB2, TOTLB2)
      SELECT 40, '2026-12-12', :n, 1, :i, CODCLP, CODGRU, CODSUB, CODPRO, DESLB2, :i, VLULB2, VLQLB2, :i * VLULB2
        FROM PedLb2 WHERE CODEMP = 40 AND NUMRES = 2001 AND SEQLB2 = MOD(:i - 1, 2) + 1;
      i = i + 1;
    END
    n = n + 1;
  END
END^
SET TERM ; ^
)";

/// A line of the instalments or bank slips: the whole amount in 30 days on bank 237.
void bnLinha(TfmManVencimentos &f)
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

void bnCodigo(QLineEdit *e, const char *texto)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, QLatin1String(texto));
    QTest::keyClick(e, Qt::Key_Return);
}

void BM_CaminhoDaNFe(benchmark::State &state)
{
    TfmManLno lista(nullptr, VarianteNota::NFe);
    lista.show();
    const int primeiro = g_proximoPedido;
    int pedido = primeiro;
    quint64 total = 0, f4 = 0, passos = 0, emissao = 0;
    for (auto _ : state) {
        if (pedido >= kPrimeiroPedido + kPedidos) {
            state.SkipWithError("no released order left");
            break;
        }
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
        // The header as a person leaves it: Enter through it to the grid.
        ed->activateWindow();
        QApplication::setActiveWindow(ed);
        ed->EdDteFat->setFocus();
        for (int i = 0; i < 4 && QApplication::focusWidget() && ed->Panel1->isAncestorOf(QApplication::focusWidget()); ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        const quint64 editor = Database::statementsRun();
        ModalRunner::enqueue([](QDialog *d) {
            auto *ind = static_cast<TfrmIndicadores *>(d);
            ind->edIndicCF->setValue(0);
            ind->edIndicPresenca->setValue(1);
            ind->sbOkClick();
        });
        ModalRunner::enqueue([&](QDialog *d1) {
            auto &nt1 = *static_cast<TfmManNt1 *>(d1);
            QApplication::setActiveWindow(&nt1);
            bnCodigo(nt1.EdId_TraCie, "1");
            bnCodigo(nt1.EdId_FinCie, "1");
            ModalRunner::enqueue([&](QDialog *nt2) {
                ModalRunner::enqueue([&](QDialog *d3) {
                    auto &nt3 = *static_cast<TfmManNt3 *>(d3);
                    bnLinha(nt3);
                    Respostas::ok(); // Deseja gerar boletos?
                    ModalRunner::enqueue([&](QDialog *d4) {
                        auto &nt4 = *static_cast<TfmManNt4 *>(d4);
                        bnLinha(nt4);
                        Respostas::ok(); // Confirmar Documento Fiscal ?
                        ModalRunner::enqueue([&](QDialog *imp) {
                            antesDaEmissao = Database::statementsRun();
                            Respostas::sim(); // the postings
                            QTest::keyClick(imp, Qt::Key_F12);
                        });
                        QTest::keyClick(nt4.grade, Qt::Key_F12);
                    });
                    QTest::keyClick(nt3.grade, Qt::Key_F12);
                });
                QTest::keyClick(nt2, Qt::Key_F12);
            });
            QTest::keyClick(&nt1, Qt::Key_F12);
        });
        QTest::keyClick(ed->grPe2, Qt::Key_F12);
        const quint64 fim = Database::statementsRun();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (lista.editorAberto() || ModalRunner::pending() != 0
            || Database::scalar("select count(*) from FatPed where CODEMP = 40 and NUMRES = :n and "
                                    + EmissaoNota::condicaoEnvio(),
                                {{"n", pedido}})
                       .toInt()
                   != 1) {
            state.SkipWithError("the note was not marked for sending");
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
    state.counters["issue"] = double(emissao) / n;
    Respostas::limpa();
    ModalRunner::clear();
}

BENCHMARK(BM_CaminhoDaNFe)->Iterations(10)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    LimpaGlobais();
    ContextoLogin c = ContextoAtual();
    c.codEmp = 40;
    c.ufEmp = QStringLiteral("SP");
    c.flgDel = QStringLiteral("Sim");
    c.seqImp = 40;
    ContextoAtual() = c;
    return BenchKit::main(argc, argv, kFixture, true);
}
