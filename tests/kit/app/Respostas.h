#pragma once

#include <functional>

#include <QList>
#include <QString>
#include <QStringList>

class QDialog;
class QWidget;

/// Scripted answers to the program's message dialogs (MostraMensagem, ConfirmaSimNao,
/// ErroNoCampo, the standard error box) for tests. Each call enqueues the answer to the next
/// dialog that opens (ModalRunner); every dialog answered here is recorded, so a test can read
/// what was shown.
///
///     Respostas::sim();                       // the next question is answered "Sim"
///     QCOMPARE(MostraMensagem("Gravar?", "O"), 1);
///     QCOMPARE(Respostas::ultima().texto(), QString("Gravar?"));
namespace Respostas {

struct Mensagem
{
    QString classe;        ///< "TfmMensag", "TfmMsgConf", "QMessageBox" or the dialog's class
    QString titulo;        ///< window caption
    QStringList linhas;    ///< lines of the message as the dialog shows them
    QString icone;         ///< "ERRO", "ATENCAO", "SELECAO" or empty
    QStringList botoes;    ///< captions of the visible buttons, left to right
    QStringList recusadas; ///< typed answers that the confirmation refused (dialog stayed open)
    QString texto() const { return linhas.join(QLatin1Char('\n')); }
};

void ok();       ///< presses Ok (or Sim: the first button); a message box: its default/accept button
void sim();      ///< same as ok()
void cancela();  ///< presses Cancela (or Não: the second button)
void nao();      ///< same as cancela()
void enter();    ///< presses Enter on the focused control
void esc();      ///< presses Esc (the message dialogs ignore it)
void fecha();    ///< closes the window without any button
/// ConfirmaSimNao: types the word into the answer box and presses Ok. The dialog stays open
/// when the word is refused; the answer then closes it, and ConfirmaSimNao returns "".
void digita(const QString &resposta);
/// ConfirmaSimNao: tries each word in turn until one is accepted.
void digita(const QStringList &tentativas);
/// Records the dialog, then hands it to a custom answer.
void responde(const std::function<void(QDialog *)> &acao);
/// Enqueues n answers that press Ok.
void okVarias(int n);

/// Types the text into a widget key by key, accented letters included (QTest::keyClicks
/// takes only ASCII).
void teclas(QWidget *alvo, const QString &texto);

/// What a dialog shows (classe, título, linhas, ícone, botões).
Mensagem le(QDialog *dialogo);

Mensagem ultima();            ///< the last dialog answered through these helpers (empty when none)
QList<Mensagem> mostradas();  ///< every dialog answered since limpa()
void limpa();                 ///< forgets the recorded dialogs and every answer not yet used
}
