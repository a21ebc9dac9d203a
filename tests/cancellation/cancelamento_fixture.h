#pragma once

// The cancellation as a clerk drives it: "Movimentações" > "Cancelamento" searched by a note's
// number, and the answers to the cancellation dialog (the reason, "SIM" twice, the number typed
// again).

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QTest>

#include "Respostas.h"
#include "cancellation/TfmManCno.h"
#include "cancellation/TfmManLn3.h"
#include "frame/TfmConCn1_NFE.h"
#include "platform/db/Query.h"
#include "platform/widgets/ModalRunner.h"

namespace cancelamento {

/// The browser searched by the note's number alone, the billing period (today's) emptied.
inline void procuraPeloNumero(TfmManLn3 &f, int numero)
{
    f.EdPsqNroNfs->setFocus();
    QTest::keyClicks(f.EdPsqNroNfs, QString::number(numero));
    for (QLineEdit *e : {f.EdPsqDteFat1, f.EdPsqDteFat2}) {
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(e, Qt::Key_Backspace);
    }
    f.bSelecionar->click();
}

/// The clerk's answers to the cancellation dialog: the reason, "SIM" to both questions and
/// the note's number typed again. The questions and the number dialog are queued from inside
/// the dialog, after it.
inline void respondeCancelamento(int numero, const char *motivo)
{
    ModalRunner::enqueue([numero, motivo](QDialog *dlg) {
        auto *d = qobject_cast<TfmManCno *>(dlg);
        QVERIFY(d);
        QTest::keyClicks(d->EdObCan.at(0), motivo);
        Respostas::digita(QStringLiteral("SIM"));
        Respostas::digita(QStringLiteral("SIM"));
        ModalRunner::enqueue([numero](QDialog *dlg) {
            auto *c = qobject_cast<TfmConCn1_NFE *>(dlg);
            QVERIFY2(c, qPrintable(Respostas::le(dlg).texto()));
            QTest::keyClicks(c->EdNroNfs, QString::number(numero));
            QTest::keyClick(c, Qt::Key_F12);
        });
        QTest::keyClick(d, Qt::Key_F12);
    });
}

/// The note `numero` of the browser's tab `tab` ("FP" the commercial notes, "FG" the other-type
/// ones) cancelled from the browser as a clerk does it, for `motivo`.
inline void cancelaPeloNavegador(int numero, const char *tab, const char *motivo)
{
    TfmManLn3 f;
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    procuraPeloNumero(f, numero);
    QVERIFY(f.FatPed->locate(QStringLiteral("TAB"), QString::fromLatin1(tab)));
    QCOMPARE(f.FatPed->value(QStringLiteral("NRONFS")).toInt(), numero);
    respondeCancelamento(numero, motivo);
    f.bCancelar->click();
    QCOMPARE(ModalRunner::pending(), 0);
}

} // namespace cancelamento
