// A 30-item release invoiced from the released-orders list: F4 (the database makes the header
// and its 30 items, the editor opens on them), the header left with Enter (written once), one
// item changed and posted. Reports the statements the client sent for that work, besides the
// time; the release is put back between runs.

#include <QApplication>
#include <QTest>

#include "BenchKit.h"
#include "controls/FocusColor.h"
#include "controls/ThGrid.h"
#include "invoice/TfmManLno.h"
#include "invoice/TfmManNot.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/widgets/ModalRunner.h"
#include "services/Globais.h"

namespace {
/// A released order of 30 items of a company: 3001 of the paper company 1, 3002 of the NF-e
/// company 40 (the NF-e variant's list and editor refuse a company that does not issue NF-e).
QString pedido(int codEmp, int numRes, int codCli)
{
    return QStringLiteral(R"(
INSERT INTO PedRes (CODEMP, DTERES, NUMRES, HRERES, UFERES, CODCLI, CODVEN, CODTRA, CODPFA, TIPPFA, MODPFA, FRTRES,
                    TENCLI, ENDCLI, NUMCLI, BAICLI, CIDCLI, UFECLI, CEPCLI, QTPRES)
VALUES (%1, '2026-12-10', %2, '09:00:00', 'SP', %3, 2, 1, '5102', 'Saida', 'Venda', 'CIF',
        'RUA', 'DOS PINHEIROS', '1500', 'PINHEIROS', 'SAO PAULO', 'SP', '05422001', 1);
INSERT INTO PedRe3 (CODEMP, DTERES, NUMRES, NRORE3, PRARE3) VALUES (%1, '2026-12-10', %2, 1, 30);
INSERT INTO PedLib (CODEMP, DTERES, NUMRES, SEQLIB, DTELIB, HRELIB, CODCLI, PEDTIP, SITLIB)
VALUES (%1, '2026-12-10', %2, 1, '2026-12-11', '10:00:00', %3, 0, 'Concluido');
SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE i INTEGER = 1;
BEGIN
  WHILE (i <= 30) DO
  BEGIN
    INSERT INTO PedLb2 (CODEMP, DTERES, NUMRES, SEQLIB, SEQLB2, CODCLP, CODGRU, CODSUB, CODPRO, DESLB2,
                        ULTQTS, VLULB2, VLQLB2, TOTLB2)
    SELECT %1, '2026-12-10', %2, 1, :i, CODCLP, CODGRU, CODSUB, CODPRO, DSCPRO,
           :i, 10 + :i * 0.25, 10 + :i * 0.25, ROUND(:i * (10 + :i * 0.25), 2)
      FROM EstPro
     WHERE CODPRO = '00001'
       AND ((MOD(:i, 3) = 1 AND CODCLP = 'A' AND CODGRU = '001' AND CODSUB = '0001')
         OR (MOD(:i, 3) = 2 AND CODCLP = 'A' AND CODGRU = '001' AND CODSUB = '0002')
         OR (MOD(:i, 3) = 0 AND CODCLP = 'M' AND CODGRU = '002' AND CODSUB = '0001'));
    i = i + 1;
  END
END^
SET TERM ; ^
)")
        .arg(codEmp)
        .arg(numRes)
        .arg(codCli);
}

/// The variant's company and release: 0 paper (company 1, 3001), 1 NF-e (company 40, 3002).
int empresaDe(int variante) { return variante == 0 ? 1 : 40; }
int pedidoDe(int variante) { return variante == 0 ? 3001 : 3002; }

void notaAtiva(QWidget *w)
{
    if (!w->window()->isActiveWindow()) {
        w->window()->activateWindow();
        if (!QTest::qWaitForWindowActive(w->window()))
            QApplication::setActiveWindow(w->window());
    }
}

void notaEnter(QWidget *w)
{
    notaAtiva(w);
    QTest::keyClick(w, Qt::Key_Return);
}

/// The release back to "Concluido" without its invoicing, as before F4.
void notaReinicia(int numRes)
{
    const QVariantMap n{{QStringLiteral("n"), numRes}};
    Database::exec(QStringLiteral("delete from FatPed where NumRes = :n"), n);
    Database::exec(QStringLiteral("update PedLib set SitLib = 'Concluido', PedTip = 0 where NumRes = :n"), n);
}

void BM_NotaDoF4AoItemGravado(benchmark::State &state)
{
    const int variante = int(state.range(0));
    const int numRes = pedidoDe(variante);
    ContextoAtual().codEmp = empresaDe(variante);
    ContextoAtual().ufEmp = QStringLiteral("SP");
    ModalRunner::setStrict(true);
    quint64 total = 0;
    quint64 vezes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        notaReinicia(numRes);
        // 0: the paper list and editor; 1: their NF-e variant (freight default, billing address).
        auto lista = std::make_unique<TfmManLno>(nullptr, variante == 0 ? VarianteNota::Papel : VarianteNota::NFe);
        lista->show();
        lista->EdPsqNumRes->setText(QString::number(numRes));
        lista->bAtualizarClick();
        lista->grLib->setFocus();
        notaAtiva(lista->grLib);
        state.ResumeTiming();

        const quint64 antes = Database::statementsRun();
        QTest::keyClick(lista->grLib, Qt::Key_F4);
        TfmManNot *ed = lista->editorAberto();
        if (!ed || ed->FatPe2->recordCount() != 30) {
            state.SkipWithError("the editor did not open on 30 items");
            break;
        }
        notaAtiva(ed);
        notaEnter(ed->EdDteFat);
        if (ed->EdFrtFat->isVisible())
            notaEnter(ed->EdFrtFat);
        ed->FatPe2->setRecNo(14);
        QTest::keyClick(ed->grPe2, Qt::Key_Return);
        QTest::mouseClick(ed->EdQtpPe2, Qt::LeftButton);
        QTest::keyClick(ed->EdQtpPe2, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(ed->EdQtpPe2, "99");
        notaEnter(ed->EdQtpPe2);
        notaEnter(ed->EdVluPe2);
        notaEnter(ed->EdIpiPe2);
        notaEnter(ed->EdIcmPe2);
        const quint64 feitas = Database::statementsRun() - antes;

        state.PauseTiming();
        if (Database::scalar(QStringLiteral("select QtpPe2 from FatPe2 where NumRes = :n and NroPe2 = 15"),
                             {{QStringLiteral("n"), numRes}})
                .toInt()
            != 99)
            state.SkipWithError("the changed item was not saved");
        total += feitas;
        ++vezes;
        ed->EmissaoConcluida = QStringLiteral("S");
        delete ed;
        lista.reset();
        state.ResumeTiming();
    }
    if (vezes > 0)
        state.counters["statements"] = benchmark::Counter(double(total) / double(vezes));
}
BENCHMARK(BM_NotaDoF4AoItemGravado)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace

int main(int argc, char **argv)
{
    const QByteArray dados = (pedido(1, 3001, 101) + pedido(40, 3002, 401)).toUtf8();
    return BenchKit::main(argc, argv, dados.constData(), true);
}
