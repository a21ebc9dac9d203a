/*
 * Makes released orders by cloning one demo order in SQL, then invoices them one at a time by
 * sending keys to the real forms. The dialogs are modal, so the step for a dialog is queued in
 * ModalRunner, and the answers to question boxes in Respostas, before the key that opens them; the
 * steps nest in the order in which the dialogs appear. Database::statementsRun is read at four
 * points of a road and the differences become the counters. Progress is kept in
 * Estrada::proximoPedido, so a later run goes on with unused orders.
 */
#include "CaminhoDriver.h"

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
#include "notebase/EmissaoNota.h"
#include "invoice/TfmManImp.h"
#include "invoice/TfmManLno.h"
#include "invoice/TfmManNot.h"
#include "invoice/TfmManNt1.h"
#include "invoice/VencimentosComerciais.h"
#include "notebase/TfrmIndicadores.h"
#include "notebase/print/ImpressaoNota.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/files/IniFile.h"
#include "platform/files/Paths.h"
#include "platform/widgets/ModalRunner.h"
#include "services/ContextoLogin.h"
#include "services/Globais.h"

namespace CaminhoDriver {
namespace {

/// A line of the instalments or bank slips: the whole amount in 30 days on bank 237.
void linha(TfmManVencimentos &f)
{
    QApplication::setActiveWindow(&f);
    // The total is copied as text before a key is sent and typed unchanged into EdVlp, so a single
    // line takes up the whole amount.
    const QString valor = f.lbTotal->text();
    f.EdPra->setFocus();
    f.EdPra->selectAll();
    QTest::keyClicks(f.EdPra, "30");
    QTest::keyClick(f.EdPra, Qt::Key_Return);
    // Enter in EdPra may or may not stop at the date box, so the extra Enter is sent only when the
    // focus landed there.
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

/// A code typed into a box and left with Enter.
void codigo(QLineEdit *e, const char *texto)
{
    e->setFocus();
    // With the old text selected, the typed code replaces it instead of being added to it.
    e->selectAll();
    QTest::keyClicks(e, QLatin1String(texto));
    QTest::keyClick(e, Qt::Key_Return);
}

/// The paper note prints through the demo LINCOL.TXT into a file.
void imprimeEmArquivo()
{
    QDir().mkpath(Paths::dataDir());
    QDir().mkpath(Paths::settingsDir());
    const QString layout = QDir(Paths::dataDir()).filePath("LINCOL.TXT");
    // QFile::copy does not overwrite, so a layout left by an earlier run is removed first; the
    // directories have to exist by then.
    QFile::remove(layout);
    QFile::copy(TestDatabase::demoDir() + "/LINCOL.TXT", layout);
    IniFile ini(Paths::settingsFile("Config.ini"));
    ini.writeString(ConfiguracaoImpressaoNota::secao(), "Destino", "Arquivo");
    ini.writeString(ConfiguracaoImpressaoNota::secao(), "Arquivo", QDir(Paths::settingsDir()).filePath("nota.prn"));
}

/// The note of the order came to its end: paper printed, NF-e marked for sending.
bool concluida(const Estrada &e, int pedido)
{
    // An NF-e order must match the sending condition in exactly one FatPed row; a paper order must
    // have FLGIMP reading "Sim" once cleaned.
    if (e.variante == VarianteNota::NFe)
        return Database::scalar("select count(*) from FatPed where CODEMP = :e and NUMRES = :n and "
                                    + EmissaoNota::condicaoEnvio(),
                                {{"e", e.codEmp}, {"n", pedido}})
                   .toInt()
            == 1;
    return Database::cleaned(Database::scalar("select FLGIMP from FatPed where CODEMP = :e and NUMRES = :n",
                                              {{"e", e.codEmp}, {"n", pedido}}))
               .toString()
        == "Sim";
}
} // namespace

QByteArray pedidos(const Estrada &e)
{
    // The item number wraps over the model's items: with 3 of them, i = 1, 2, 3, 4 copies items 1,
    // 2, 3, 1 and i = 30 copies item 3. The model's SEQLB2 must run from 1 without gaps, or the
    // select finds nothing and the order ends with fewer than 30 items. The header copy keeps the
    // model's DTERES while PedLib and PedLb2 take dteRes, so dteRes has to be the model order's
    // own date.
    return QStringLiteral(R"(
SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE n INTEGER = %1;
  DECLARE i INTEGER;
BEGIN
  WHILE (n < %2) DO
  BEGIN
    INSERT INTO PedRes (CODEMP, DTERES, NUMRES, HRERES, UFERES, CODCLI, CODVEN, CODTRA, CODPFA, TIPPFA, MODPFA, FRTRES,
                        TENCLI, ENDCLI, NUMCLI, BAICLI, CIDCLI, UFECLI, CEPCLI, QTPRES)
    SELECT CODEMP, DTERES, :n, HRERES, UFERES, CODCLI, CODVEN, CODTRA, CODPFA, TIPPFA, MODPFA, FRTRES,
           TENCLI, ENDCLI, NUMCLI, BAICLI, CIDCLI, UFECLI, CEPCLI, 1
      FROM PedRes WHERE CODEMP = %3 AND NUMRES = %4;
    INSERT INTO PedLib (CODEMP, DTERES, NUMRES, SEQLIB, DTELIB, HRELIB, CODCLI, PEDTIP, SITLIB)
    VALUES (%3, '%5', :n, 1, '%6', '14:02:00', %7, 0, 'Concluido');
    i = 1;
    WHILE (i <= 30) DO
    BEGIN
      INSERT INTO PedLb2 (CODEMP, DTERES, NUMRES, SEQLIB, SEQLB2, CODCLP, CODGRU, CODSUB, CODPRO, DESLB2,
                          ULTQTS, VLULB2, VLQLB2, TOTLB2)
      SELECT %3, '%5', :n, 1, :i, CODCLP, CODGRU, CODSUB, CODPRO, DESLB2, :i, VLULB2, VLQLB2, :i * VLULB2
        FROM PedLb2 WHERE CODEMP = %3 AND NUMRES = %4 AND SEQLB2 = MOD(:i - 1, %8) + 1;
      i = i + 1;
    END
    n = n + 1;
  END
END^
SET TERM ; ^
)")
        .arg(e.primeiroPedido)
        .arg(e.primeiroPedido + kPedidos)
        .arg(e.codEmp)
        .arg(e.pedidoModelo)
        .arg(QLatin1String(e.dteRes), QLatin1String(e.dteLib))
        .arg(e.codCli)
        .arg(e.itensModelo)
        .toUtf8();
}

void percorre(benchmark::State &state, Estrada &e)
{
    const bool nfe = e.variante == VarianteNota::NFe;
    if (!nfe)
        imprimeEmArquivo();

    TfmManLno lista(nullptr, e.variante);
    lista.show();
    const int primeiro = e.proximoPedido;
    int pedido = primeiro;
    quint64 total = 0, f4 = 0, passos = 0, emissao = 0;
    for (auto _ : state) {
        // From order 2001 the last one made is 2100, so reaching 2101 ends the run. Leaving the
        // loop with break is allowed here because SkipWithError came first.
        if (pedido >= e.primeiroPedido + kPedidos) {
            state.SkipWithError("no released order left");
            break;
        }
        // The whole list again, as "Atualizar" shows it (after F4 it holds the chosen release).
        lista.EdPsqNumRes->clear();
        lista.bAtualizarClick();
        // Read after the refresh, so the list's own statements stay out of the counters, although
        // its time is still measured.
        const quint64 inicio = Database::statementsRun();
        quint64 antesDaEmissao = inicio;
        // F4 works on the list's current row, so the order is located before the key is sent.
        lista.PedLib->locate("NUMRES", pedido);
        lista.grLib->setFocus();
        QTest::keyClick(lista.grLib, Qt::Key_F4);
        TfmManNot *ed = lista.editorAberto();
        if (!ed || ed->FatPe2->recordCount() != 30) {
            state.SkipWithError("the editor did not open on 30 items");
            break;
        }
        // The header as a person leaves it: Enter through it to the grid (on paper, the date and
        // the freight).
        ed->activateWindow();
        QApplication::setActiveWindow(ed);
        if (nfe) {
            ed->EdDteFat->setFocus();
            // At most four Enters, and fewer when the focus leaves Panel1 earlier; the null test
            // covers a moment with no focused widget.
            for (int i = 0; i < 4 && QApplication::focusWidget() && ed->Panel1->isAncestorOf(QApplication::focusWidget());
                 ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        } else {
            QTest::keyClick(ed->EdDteFat, Qt::Key_Return);
            QTest::keyClick(ed->EdFrtFat, Qt::Key_Return);
        }
        // Taken after the header keys, so what leaving those boxes sends counts in f4_editor and
        // not in steps.
        const quint64 editor = Database::statementsRun();
        // F12 asks the operation indicators first.
        ModalRunner::enqueue([](QDialog *d) {
            auto *ind = static_cast<TfrmIndicadores *>(d);
            ind->edIndicCF->setValue(0);
            ind->edIndicPresenca->setValue(1);
            ind->sbOkClick();
        });
        // The casts in these steps are unchecked: the queue order must match the order in which
        // the dialogs open. Capturing by reference works because the F12 below returns only after
        // the whole chain has closed, while the locals still live.
        ModalRunner::enqueue([&](QDialog *d1) {
            auto &nt1 = *static_cast<TfmManNt1 *>(d1);
            if (nfe) {
                // The carrier's and the delivery city codes.
                QApplication::setActiveWindow(&nt1);
                codigo(nt1.EdId_TraCie, "1");
                codigo(nt1.EdId_FinCie, "1");
            }
            ModalRunner::enqueue([&](QDialog *nt2) {
                ModalRunner::enqueue([&](QDialog *d3) {
                    auto &nt3 = *static_cast<TfmManNt3 *>(d3);
                    linha(nt3);
                    if (nfe)
                        Respostas::ok(); // Deseja gerar boletos?
                    ModalRunner::enqueue([&](QDialog *d4) {
                        auto &nt4 = *static_cast<TfmManNt4 *>(d4);
                        linha(nt4);
                        Respostas::ok(); // Imprime (paper) or Confirmar (NF-e) Documento Fiscal ?
                        ModalRunner::enqueue([&](QDialog *imp) {
                            // The border between steps and issue: read in the last dialog, before
                            // its F12 starts the postings.
                            antesDaEmissao = Database::statementsRun();
                            Respostas::sim(); // the postings
                            if (!nfe) {
                                Respostas::ok();  // position the form
                                Respostas::sim(); // printed right
                            }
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
        // Read before the check of the result, whose own select would otherwise be counted.
        const quint64 fim = Database::statementsRun();
        // No event loop runs between roads, so widgets waiting for deleteLater are destroyed here,
        // before editorAberto is asked whether the editor is gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (lista.editorAberto() || ModalRunner::pending() != 0 || !concluida(e, pedido)) {
            state.SkipWithError(nfe ? "the note was not marked for sending" : "the note was not issued and printed");
            break;
        }
        // The three stretches add up to the total: readings of 100, 108, 125 and 136 give 8 + 17 +
        // 11 = 36.
        total += fim - inicio;
        f4 += editor - inicio;
        passos += antesDaEmissao - editor;
        emissao += fim - antesDaEmissao;
        ++pedido;
    }
    // Only finished roads advance the number, so after a failure this is the order that failed.
    e.proximoPedido = pedido;
    // The averages divide by the roads finished; the minimum of 1 avoids a division by zero when
    // the first road fails.
    const double n = double(qMax(1, pedido - primeiro));
    state.counters["statements"] = double(total) / n;
    state.counters["f4_editor"] = double(f4) / n;
    state.counters["steps"] = double(passos) / n;
    state.counters[nfe ? "issue" : "issue_print"] = double(emissao) / n;
    // The bound of a road's statements: past it the benchmark fails, naming the count.
    constexpr double kLimiteComandos = 40;
    if (double(total) / n >= kLimiteComandos)
        state.SkipWithError(qPrintable(QStringLiteral("%1 statements a road, the bound is below %2")
                                           .arg(double(total) / n, 0, 'f', 1)
                                           .arg(kLimiteComandos)));
    // A road that broke off may leave answers or dialog steps queued, which would otherwise be
    // taken by the next run's dialogs.
    Respostas::limpa();
    ModalRunner::clear();
}

int main(int argc, char **argv, const Estrada &e)
{
    LimpaGlobais();
    ContextoAtual().codEmp = e.codEmp;
    ContextoAtual().ufEmp = QStringLiteral("SP");
    if (e.variante == VarianteNota::NFe) {
        ContextoAtual().flgDel = QStringLiteral("Sim");
        ContextoAtual().seqImp = e.codEmp;
    }
    // Kept in a local because BenchKit::main takes a bare pointer into it; the demo data is asked
    // for as the script copies a demo order.
    const QByteArray fixture = pedidos(e);
    return BenchKit::main(argc, argv, fixture.constData(), true);
}

} // namespace CaminhoDriver
