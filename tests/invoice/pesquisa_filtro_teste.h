#pragma once

// The code lookups of the list filters (company, client, seller, bank), driven as a person does
// it: F1/F2 in the code box or its "..." button, a row taken or the lookup left.

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "Respostas.h"
#include "controls/FocusColor.h"
#include "lookup/TfmAuxPesquisa.h"
#include "lookup/TfmPesquisaEntidade.h"
#include "platform/db/Query.h"
#include "platform/widgets/ModalRunner.h"

/// Opens the lookup of `cod` (key, or the button named `botao` when key is 0), answers it (takes
/// the row whose `coluna` is `escolhe`, or leaves it when 0; a contains search gets the code and
/// `nome`) and checks what was shown ("entity", the contains search's key, or "" for nothing)
/// and what the filter's boxes hold afterwards. The focus goes back to the code box.
inline void conferePesquisaDoFiltro(QWidget *fm, QLineEdit *cod, QLineEdit *caixaNome, const QString &coluna,
                                    const QString &botao, int tecla, const QString &dialogo, int escolhe,
                                    const QString &codigo, const QString &nome)
{
    QString mostrado;
    if (!dialogo.isEmpty())
        Respostas::responde([&](QDialog *d) {
            if (auto *e = qobject_cast<Pesquisa::Dialogo *>(d)) {
                mostrado = "entity";
                if (escolhe > 0) {
                    QVERIFY(e->consulta->locate(coluna, escolhe));
                    QTest::keyClick(e->Edpesquisa, Qt::Key_Return);
                } else {
                    QTest::keyClick(e->Edpesquisa, Qt::Key_Escape);
                }
            } else if (auto *a = dynamic_cast<TfmAuxPesquisa *>(d)) {
                QCOMPARE(a->forma(), Chaves::Forma::Inteligente);
                mostrado = a->campo("TipoPesquisa").toString();
                if (escolhe > 0) {
                    a->defineCampo(coluna, escolhe);
                    a->defineCampo(coluna == "CodCli" ? "NomCli" : "ApeVen", nome);
                }
                d->reject();
            }
        });
    cod->setFocus();
    if (tecla)
        QTest::keyClick(cod, Qt::Key(tecla));
    else
        QTest::mouseClick(fm->findChild<QPushButton *>(botao), Qt::LeftButton);
    QCOMPARE(ModalRunner::pending(), 0);
    QCOMPARE(mostrado, dialogo);
    QCOMPARE(cod->text(), codigo);
    QCOMPARE(caixaNome->text(), nome);
    QCOMPARE(fm->focusWidget(), cod);
}

/// Types `texto` (a value that does not read) into the filter box named `caixa` and selects: the
/// refusal names it invalid and the box takes the form's focus, to be corrected there.
inline void confereValorIlegivelDoFiltro(QWidget *fm, QPushButton *selecionar, const QString &caixa,
                                         const QString &texto)
{
    auto *box = fm->findChild<QLineEdit *>(caixa);
    QVERIFY(box);
    box->setText(texto);
    Respostas::ok();
    QTest::mouseClick(selecionar, Qt::LeftButton);
    QVERIFY(Respostas::ultima().texto().contains(QStringLiteral("inválid")));
    QCOMPARE(fm->focusWidget(), static_cast<QWidget *>(box)); // the form's focus, back after the message
}
