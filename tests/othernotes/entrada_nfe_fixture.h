#pragma once

// An other-type NF-e of the demo's NF-e company 40 as a clerk makes it by keys: "Outros Tipos de
// Notas Fiscais" > "Emissão da NF-e", F4, the header (client, type, billing pattern, the
// operation's indicators), the demo's product typed as an item, and F12 from the item boxes
// through the steps to the issue at the number the company proposes. Nothing is written by SQL.

#include <utility>

#include <QApplication>
#include <QDialog>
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

/// The NF-e browser of other-type notes open and active (the caller owns it).
inline TfmManGer *abreNavegador()
{
    auto *lista = new TfmManGer(nullptr, VarianteNota::NFe);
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
/// the type box when asked, the billing pattern; Enter past the pattern asks the operation's
/// indicators (final consumer 0, presence 9) and stores the header for the items.
inline void digitaCabecalho(TfmManNge &e, const QString &cliente, const QString &padrao, bool entrada = false)
{
    digita(e.EdCodCli, cliente);
    QTest::keyClick(e.EdCodCli, Qt::Key_Tab);
    if (entrada) {
        e.EdTipPfa->setFocus();
        QTest::keyClick(e.EdTipPfa, Qt::Key_Down);
        QCOMPARE(e.EdTipPfa->text(), QStringLiteral("Entrada"));
    }
    digita(e.EdCodPfa, padrao);
    Respostas::responde([](QDialog *d) {
        auto *ind = qobject_cast<TfrmIndicadores *>(d);
        QVERIFY(ind);
        ind->edIndicCF->setValue(0);
        ind->edIndicPresenca->setValue(9);
        QTest::keyClick(d, Qt::Key_F12);
    });
    enter(e.EdCodPfa);
}

/// The demo's product 1.004.0001.00001 typed by its codes in the new item's boxes, with its
/// quantity and price; the item is stored by Enter past its remark (EdObsGe2), which is left
/// to the caller for what else the item takes.
inline void digitaProduto(PainelItensOutraNota &p, const QString &quantidade = QStringLiteral("10"),
                          const QString &preco = QStringLiteral("5.52"))
{
    QVERIFY(p.editando());
    for (auto [caixa, texto] : {std::pair{p.EdCodClp, "1"}, std::pair{p.EdCodGru, "4"}, std::pair{p.EdCodSub, "1"},
                                std::pair{p.EdCodPro, "1"}}) {
        digita(caixa, QString::fromLatin1(texto));
        enter(caixa);
    }
    QVERIFY(ModalRunner::pending() == 0);
    QCOMPARE(p.EdDesGe2->text(), QStringLiteral("DIPIRONA 500MG CX 10 COMP"));
    digita(p.EdQtpGe2, quantidade);
    digita(p.EdVluGe2, preco);
}

/// F12 from the new item's class box: the first step with the nature typed (and the billing and
/// delivery states and cities the client lacks), the remarks as offered, the document confirmed
/// and the issue at the number the company proposes, which `numero` gets.
inline void emitePelosPassos(PainelItensOutraNota &p, const QString &natureza, int &numero)
{
    ModalRunner::enqueue([natureza](QDialog *d) {
        auto *ng1 = qobject_cast<TfmManNg1 *>(d);
        QVERIFY2(ng1, diz(d).constData());
        auto *nat = qobject_cast<QLineEdit *>(ng1->campo(QStringLiteral("EdDesNat")));
        QVERIFY(nat && nat->isEnabled() && !nat->isReadOnly());
        digita(nat, natureza);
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
    Respostas::ok(); // "Confirmar Documento Fiscal ?"
    ModalRunner::enqueue([&numero](QDialog *d) {
        auto *ing = qobject_cast<TfmManIng *>(d);
        QVERIFY2(ing, diz(d).constData());
        numero = ing->EdNroNfs->text().toInt();
        Respostas::sim(); // the postings
        QTest::keyClick(d, Qt::Key_F12);
    });
    QTest::keyClick(p.EdCodClp, Qt::Key_F12);
}

} // namespace entradaNFe
