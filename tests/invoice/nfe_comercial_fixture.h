#pragma once

// The commercial NF-e as a clerk issues it on the demo's NF-e company (40): F4 on a release of
// the NF-e list opens the editor, its header left with Enter to the items; F12 there runs the
// header (the carrier's and the delivery city typed when F12 asks for them), the observation
// lines, one instalment of the whole total and the issue, by keys. Shared by the NF-e steps'
// tests and the send road's family table.

#include <memory>

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTableWidget>
#include <QTest>

#include "Respostas.h"
#include "controls/ThGrid.h"
#include "editor_fixture.h"
#include "invoice/TfmManImp.h"
#include "invoice/TfmManLno.h"
#include "invoice/TfmManNot.h"
#include "invoice/TfmManNt1.h"
#include "invoice/TfmManNt2.h"
#include "invoice/VencimentosComerciais.h"
#include "platform/widgets/MemoEdit.h"
#include "platform/widgets/ModalRunner.h"

namespace nfeComercial {

/// What the steps showed on the way.
struct Vista
{
    QString cidadeFaturamento, painelObs, numeroProposto;
    QStringList linhas;
};

/// Types one line of the instalments: the term, Enter to the date and on, the value, the bank,
/// Enter past the bank saves it.
inline void pnLinha(TfmManVencimentos &f, const QString &prazo, const QString &valor, const QString &banco)
{
    QApplication::setActiveWindow(&f);
    QVERIFY(f.emLinha());
    f.EdPra->setFocus();
    f.EdPra->selectAll();
    QTest::keyClicks(f.EdPra, prazo);
    QTest::keyClick(f.EdPra, Qt::Key_Return);
    if (QApplication::focusWidget() == f.EdDtv)
        QTest::keyClick(f.EdDtv, Qt::Key_Return);
    f.EdVlp->selectAll();
    QTest::keyClicks(f.EdVlp, valor);
    QTest::keyClick(f.EdVlp, Qt::Key_Return);
    f.EdCodBan->selectAll();
    QTest::keyClicks(f.EdCodBan, banco);
    QTest::keyClick(f.EdCodBan, Qt::Key_Return);
}

/// Types a code into a box and leaves it with Enter.
inline void pnDigita(QLineEdit *e, const QString &texto)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, texto);
    QTest::keyClick(e, Qt::Key_Return);
}

/// With QUARVEL_FOTOS naming a folder (a run under a real display), the whole screen as it is
/// now, to look at each step as a person sees it.
inline void pnFoto(const char *nome)
{
    const QString pasta = qEnvironmentVariable("QUARVEL_FOTOS");
    if (pasta.isEmpty())
        return;
    QTest::qWait(150);
    if (QScreen *tela = QGuiApplication::primaryScreen())
        tela->grabWindow(0).save(pasta + QLatin1Char('/') + QLatin1String(nome) + QStringLiteral(".png"));
}

/// F4 on release `numRes` of the NF-e list (kept in `m_lista`): the editor, its header left
/// with Enter to the items, the operation indicators answered for the F12 to come; null when
/// any of it fails.
inline TfmManNot *abreEditor(std::unique_ptr<TfmManLno> &m_lista, int numRes)
{
    m_lista = std::make_unique<TfmManLno>(nullptr, VarianteNota::NFe);
    m_lista->show();
    if (!m_lista->PedLib->locate("NUMRES", numRes))
        return nullptr;
    m_lista->grLib->setFocus();
    QTest::keyClick(m_lista->grLib, Qt::Key_F4);
    TfmManNot *ed = EditorAberto();
    if (!ed)
        return nullptr;
    ed->activateWindow();
    if (!QTest::qWaitForWindowActive(ed))
        QApplication::setActiveWindow(ed);
    ed->EdDteFat->setFocus();
    for (int i = 0; i < 4 && QApplication::focusWidget() && ed->Panel1->isAncestorOf(QApplication::focusWidget()); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    if (QApplication::focusWidget() != ed->grPe2)
        return nullptr;
    RespondeIndicadores();
    return ed;
}

/// The steps after the editor of a release of company 40, by keys: the header (the carrier's and the delivery
/// city typed when F12 asks for them), the observation lines, one instalment, the issue.
inline void emite(TfmManNot *ed, Vista &v)
{
    QString &cidadeFaturamento = v.cidadeFaturamento;
    QString &painelObs = v.painelObs;
    QString &numeroProposto = v.numeroProposto;
    QStringList &linhas = v.linhas;
    ModalRunner::enqueue([&](QDialog *d1) {
        auto &nt1 = *static_cast<TfmManNt1 *>(d1);
        QApplication::setActiveWindow(&nt1);
        QCOMPARE(nt1.objectName(), QString("fmManNt1_NFE"));
        QVERIFY(!nt1.EdCodCf1); // worked out, not shown
        cidadeFaturamento = nt1.pnNomCif->text();
        pnFoto("1_cabecalho");
        // The carrier's state came with the order, its city not: F12 asks for it, then for the
        // delivery city.
        Respostas::ok();
        QTest::keyClick(&nt1, Qt::Key_F12);
        QCOMPARE(Respostas::ultima().texto(), QString("Código do municipio do transportadora não informado."));
        QCOMPARE(nt1.focusWidget(), static_cast<QWidget *>(nt1.EdId_TraCie));
        QApplication::setActiveWindow(&nt1);
        pnDigita(nt1.EdId_TraCie, "1");
        QCOMPARE(nt1.pnNomCia->text(), QString("SAO PAULO IBGE: 3550308"));
        Respostas::ok();
        QTest::keyClick(&nt1, Qt::Key_F12);
        QCOMPARE(Respostas::ultima().texto(), QString("Código do municipio de entrega não informado."));
        QApplication::setActiveWindow(&nt1);
        pnDigita(nt1.EdId_FinCie, "1");
        QCOMPARE(nt1.pnNomCie->text(), QString("SAO PAULO IBGE: 3550308"));
        pnDigita(nt1.EdEspFat, "caixa");
        pnFoto("2_cabecalho_preenchido");
        ModalRunner::enqueue([&](QDialog *d2) {
            auto &nt2 = *static_cast<TfmManNt2 *>(d2);
            QCOMPARE(nt2.objectName(), QString("fmManNt2_NFE"));
            for (const auto *m : nt2.linhas())
                linhas << m->toPlainText();
            pnFoto("3_observacoes");
            ModalRunner::enqueue([&](QDialog *d3) {
                auto &nt3 = *static_cast<TfmManNt3 *>(d3);
                QCOMPARE(nt3.objectName(), QString("fmManNt3_NFE"));
                painelObs = nt3.pnObsCli->isVisible() ? nt3.pnObsCli->text() : QString();
                const QString total = nt3.lbTotal->text();
                pnLinha(nt3, "30", total, "237");
                QTest::keyClick(&nt3, Qt::Key_Escape); // leaves the next, empty line
                pnFoto("4_vencimentos");
                QApplication::setActiveWindow(&nt3);
                QTest::keyClick(nt3.grade, Qt::Key_F4);
                QTest::keyClick(nt3.grade, Qt::Key_F5);
                // Slips for the instalment of the collecting bank? Cancela: the issue at once.
                Respostas::cancela();
                ModalRunner::enqueue([&](QDialog *di) {
                    auto &imp = *static_cast<TfmManImp *>(di);
                    QApplication::setActiveWindow(&imp);
                    QCOMPARE(imp.objectName(), QString("fmManImp_NFE"));
                    numeroProposto = imp.EdNroNfs->text();
                    pnFoto("5_emissao");
                    Respostas::sim(); // the postings confirmed
                    QTest::keyClick(&imp, Qt::Key_F12);
                });
                QTest::keyClick(nt3.grade, Qt::Key_F12);
            });
            QTest::keyClick(&nt2, Qt::Key_F12);
        });
        QTest::keyClick(&nt1, Qt::Key_F12);
    });
    QTest::keyClick(ed->grPe2, Qt::Key_F12);

}

/// Release `numRes` issued from the NF-e list by keys; the editor closed after it.
inline bool emiteDaLista(int numRes)
{
    std::unique_ptr<TfmManLno> lista;
    TfmManNot *ed = abreEditor(lista, numRes);
    if (!ed)
        return false;
    Vista v;
    emite(ed, v);
    for (int i = 0; i < 100 && EditorAberto(); ++i)
        QTest::qWait(50);
    return !EditorAberto();
}
} // namespace nfeComercial
