#pragma once

// An other-type note of the demo as a clerk makes it by keys: "Outros Tipos de Notas Fiscais" >
// "Emissão da NF-e" (company 40) or "Emissão" (company 1, paper), F4, the header (client, type,
// billing pattern, an NF-e's operation indicators), a product typed as an item, and F12 from the
// item boxes through the steps to the issue at the number the company proposes (a paper note
// printed). Nothing is written by SQL.

#include <functional>
#include <utility>

#include <QApplication>
#include <QDialog>
#include <QList>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTest>

#include "Respostas.h"
#include "controls/ThGrid.h"
#include "notebase/TfrmIndicadores.h"
#include "othernotes/PainelItensOutraNota.h"
#include "othernotes/TfmManGer.h"
#include "othernotes/TfmManIng.h"
#include "othernotes/TfmManNg1.h"
#include "othernotes/TfmManNg2.h"
#include "othernotes/TfmManNge.h"
#include "platform/widgets/ModalRunner.h"

namespace entradaNFe {

inline void digita(QLineEdit *e, const QString &texto)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, texto);
}

inline void enter(QWidget *w) { QTest::keyClick(w, Qt::Key_Return); }

/// What a dialog says when it is a message (for a failure's text).
inline QByteArray diz(QDialog *d)
{
    QStringList t{QString::fromLatin1(d->metaObject()->className())};
    if (auto *m = qobject_cast<QMessageBox *>(d))
        t << m->text();
    for (QPlainTextEdit *l : d->findChildren<QPlainTextEdit *>())
        t << l->toPlainText();
    return t.join(QLatin1Char('|')).toUtf8();
}

/// The product the roads type by default: the demo's item 1/4/1/1.
inline constexpr char kProduto[] = "DIPIRONA 500MG CX 10 COMP";

/// The browser of other-type notes of the road open and active (the caller owns it).
inline TfmManGer *abreNavegador(VarianteNota variante = VarianteNota::NFe)
{
    auto *lista = new TfmManGer(nullptr, variante);
    lista->resize(1366, 700);
    lista->show();
    QApplication::setActiveWindow(lista);
    (void)QTest::qWaitForWindowActive(lista);
    return lista;
}

/// F4 on the browser: the entry form on a new note, active; null when none opened.
inline TfmManNge *novaNota(TfmManGer &lista)
{
    lista.grGer->setFocus();
    QTest::keyClick(lista.grGer, Qt::Key_F4);
    TfmManNge *e = lista.entradaAberta();
    if (e) {
        QApplication::setActiveWindow(e);
        (void)QTest::qWaitForWindowActive(e);
    }
    return e;
}

/// The header typed: the client by its code (its seller comes with it), "Entrada" by Down in
/// the type box when asked, the billing pattern; Enter past the pattern asks an NF-e's operation
/// indicators (final consumer `consumidorFinal`, 0 unless told; presence 9) and stores the header
/// for the items.
inline void digitaCabecalho(TfmManNge &e, const QString &cliente, const QString &padrao, bool entrada = false,
                            bool nfe = true, int consumidorFinal = 0)
{
    digita(e.EdCodCli, cliente);
    QTest::keyClick(e.EdCodCli, Qt::Key_Tab);
    if (entrada) {
        e.EdTipPfa->setFocus();
        QTest::keyClick(e.EdTipPfa, Qt::Key_Down);
        QCOMPARE(e.EdTipPfa->text(), QStringLiteral("Entrada"));
    }
    digita(e.EdCodPfa, padrao);
    if (nfe)
        Respostas::responde([consumidorFinal](QDialog *d) {
            auto *ind = qobject_cast<TfrmIndicadores *>(d);
            QVERIFY(ind);
            ind->edIndicCF->setValue(consumidorFinal);
            ind->edIndicPresenca->setValue(9);
            QTest::keyClick(d, Qt::Key_F12);
        });
    enter(e.EdCodPfa);
}

/// A product typed by its codes (class, group, subgroup, item; the demo's 1.004.0001.00001 by
/// default, whose description `produto` is) in the new item's boxes, with its quantity and price;
/// the item is stored by Enter past its remark (EdObsGe2), which is left to the caller for what
/// else the item takes.
inline void digitaProduto(PainelItensOutraNota &p, const QString &quantidade = QStringLiteral("10"),
                          const QString &preco = QStringLiteral("5.52"),
                          const QStringList &codigos = {QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("1"),
                                                        QStringLiteral("1")},
                          const QString &produto = QString::fromLatin1(kProduto))
{
    QVERIFY(p.editando());
    QCOMPARE(codigos.size(), 4);
    QLineEdit *const caixas[] = {p.EdCodClp, p.EdCodGru, p.EdCodSub, p.EdCodPro};
    for (int i = 0; i < 4; ++i) {
        digita(caixas[i], codigos.at(i));
        enter(caixas[i]);
    }
    QVERIFY(ModalRunner::pending() == 0);
    QCOMPARE(p.EdDesGe2->text(), produto);
    digita(p.EdQtpGe2, quantidade);
    digita(p.EdVluGe2, preco);
}

/// F12 from the new item's class box: the first step with the nature typed (and, for an NF-e, the
/// billing and delivery states and cities the client lacks), the remarks as offered, the document
/// confirmed and the issue at the number the company proposes, which `numero` gets (a paper note
/// printed, its print confirmed). A pattern that posts receivables opens the instalments step
/// between the remarks and the confirmation: `vencimentos` answers it. `noPasso` is what else is
/// typed in the first step: each box by its name and what is typed in it.
inline void emitePelosPassos(PainelItensOutraNota &p, const QString &natureza, int &numero, bool nfe = true,
                             const std::function<void(QDialog *)> &vencimentos = {},
                             const QList<std::pair<QString, QString>> &noPasso = {})
{
    ModalRunner::enqueue([natureza, nfe, noPasso](QDialog *d) {
        auto *ng1 = qobject_cast<TfmManNg1 *>(d);
        QVERIFY2(ng1, diz(d).constData());
        auto *nat = qobject_cast<QLineEdit *>(ng1->campo(QStringLiteral("EdDesNat")));
        QVERIFY(nat && nat->isEnabled() && !nat->isReadOnly());
        digita(nat, natureza);
        for (const auto &[nome, texto] : noPasso) {
            auto *caixa = qobject_cast<QLineEdit *>(ng1->campo(nome));
            QVERIFY2(caixa && caixa->isEnabled() && !caixa->isReadOnly(), qPrintable(nome));
            digita(caixa, texto);
            QTest::keyClick(caixa, Qt::Key_Tab);
        }
        if (!nfe) {
            QTest::keyClick(d, Qt::Key_F12);
            return;
        }
        const auto caixa = [ng1](const char *nome) { return qobject_cast<QLineEdit *>(ng1->campo(QLatin1String(nome))); };
        for (const char *uf : {"EdUffCli", "EdUfeCli"}) {
            QVERIFY2(caixa(uf), uf);
            if (caixa(uf)->text().trimmed().isEmpty()) {
                digita(caixa(uf), QStringLiteral("SP"));
                enter(caixa(uf));
            }
        }
        for (const char *cidade : {"EdId_FinCif", "EdId_FinCie"}) {
            QVERIFY2(caixa(cidade), cidade);
            if (caixa(cidade)->text().trimmed().isEmpty() || caixa(cidade)->text().trimmed() == QLatin1String("0")) {
                digita(caixa(cidade), QStringLiteral("3550308"));
                enter(caixa(cidade));
            }
        }
        QTest::keyClick(d, Qt::Key_F12);
    });
    ModalRunner::enqueue([](QDialog *d) {
        QVERIFY2(qobject_cast<TfmManNg2 *>(d), diz(d).constData());
        QTest::keyClick(d, Qt::Key_F12);
    });
    // A pattern that posts receivables: the instalments step, as the caller answers it.
    if (vencimentos)
        ModalRunner::enqueue(vencimentos);
    Respostas::ok(); // "Confirmar Documento Fiscal ?"
    ModalRunner::enqueue([&numero, nfe](QDialog *d) {
        auto *ing = qobject_cast<TfmManIng *>(d);
        QVERIFY2(ing, diz(d).constData());
        numero = ing->EdNroNfs->text().toInt();
        Respostas::sim(); // the postings
        if (!nfe) {
            Respostas::ok();  // "Posicione Nota Fiscal e Pressione ENTER"
            Respostas::sim(); // "Nota Impressa Corretamente"
        }
        QTest::keyClick(d, Qt::Key_F12);
    });
    QTest::keyClick(p.EdCodClp, Qt::Key_F12);
}

} // namespace entradaNFe
