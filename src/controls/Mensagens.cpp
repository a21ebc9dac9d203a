/*
 * Shows the application's modal messages and questions. Each box first clears the override cursor,
 * then runs through ModalRunner and turns the outcome into a plain result. ErroNoCampo() builds on
 * these: it shows the error, leads the user to the field and leaves by throwing SilentAbort.
 */
#include "controls/Mensagens.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>

#include "controls/TfmMensag.h"
#include "controls/TfmMsgConf.h"
#include "platform/widgets/EditKinds.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/widgets/SilentAbort.h"

namespace {
void cursorNormal()
{
    // Override cursors form a stack, so all of them are popped; a wait cursor set by the caller
    // does not come back after the message.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

/// Engine messages about a wrong password reach the user in Portuguese.
QString textoSemSenha(const QString &texto, const QString &substituto)
{
    // The match is case-sensitive and replaces the whole text, not just the word.
    return texto.contains(QLatin1String("password")) ? substituto : texto;
}

// Deletes the dialog on every way out, exceptions included; the QPointer covers one already
// destroyed while it ran.
template <class Dialogo>
struct Instancia
{
    QPointer<Dialogo> d;
    Instancia() : d(new Dialogo(QApplication::activeWindow())) {}
    ~Instancia() { delete d.data(); }
};
}

void MostraAviso(QMessageBox::Icon icone, const QString &titulo, const QString &texto, QWidget *pai)
{
    cursorNormal();
    QMessageBox caixa(icone, titulo, texto, QMessageBox::Ok, pai ? pai : QApplication::activeWindow());
    ModalRunner::exec(&caixa);
}

bool PerguntaAviso(QMessageBox::Icon icone, const QString &titulo, const QString &texto, QWidget *pai, bool naoPadrao)
{
    cursorNormal();
    QMessageBox caixa(icone, titulo, texto, QMessageBox::Yes | QMessageBox::No, pai ? pai : QApplication::activeWindow());
    // Only the captions change; the buttons keep their standard ids, so the result can still be
    // compared with Yes.
    caixa.button(QMessageBox::Yes)->setText(QStringLiteral("&Sim"));
    caixa.button(QMessageBox::No)->setText(QStringLiteral("&Não"));
    if (naoPadrao)
        caixa.setDefaultButton(QMessageBox::No);
    return ModalRunner::exec(&caixa) == QMessageBox::Yes;
}

int MostraMensagem(const QString &texto, const QString &tipo, int focoCancela)
{
    cursorNormal();
    Instancia<TfmMensag> fm;
    fm.d->FocoCancela = focoCancela;
    fm.d->configuraTipo(tipo);
    fm.d->defineTexto(textoSemSenha(texto, QStringLiteral("Senha Informada Esta Incorreta")));
    ModalRunner::exec(fm.d);
    return fm.d ? fm.d->Resposta : 0;
}

QString ConfirmaSimNao(const QString &texto, const QString &tipo)
{
    cursorNormal();
    Instancia<TfmMsgConf> fm;
    fm.d->configuraTipo(tipo);
    fm.d->defineTexto(textoSemSenha(texto, QStringLiteral("Senha informada esta incorreta")));
    ModalRunner::exec(fm.d);
    return fm.d ? fm.d->Resposta.toUpper() : QString();
}

void TrazPaginaParaFrente(QWidget *campo)
{
    if (!campo)
        return;
    // QTabWidget keeps its pages in an inner QStackedWidget, so a page is a widget whose parent is
    // such a stack and whose grandparent is the tab widget.
    for (QWidget *w = campo->parentWidget(); w && !w->isWindow(); w = w->parentWidget()) {
        auto *pilha = qobject_cast<QStackedWidget *>(w->parentWidget());
        if (auto *abas = pilha ? qobject_cast<QTabWidget *>(pilha->parentWidget()) : nullptr) {
            abas->setCurrentWidget(w);
            return;
        }
    }
}

void ErroNoCampo(const QString &texto, QWidget *campo)
{
    // The field may be destroyed while the message is open.
    QPointer<QWidget> alvo(campo);
    MostraMensagem(texto, QStringLiteral("E"));
    if (alvo) {
        // The page comes first, since a control on a hidden page cannot take the focus at once.
        TrazPaginaParaFrente(alvo);
        if (alvo->isEnabled() && focusedOnFieldError(alvo)) {
            alvo->setFocus(Qt::OtherFocusReason);
            // What the field holds is selected, so what is typed next replaces it: the focus
            // may only arrive once the desktop brings the window back after the message,
            // which gives it without a selection.
            if (auto *edit = qobject_cast<QLineEdit *>(alvo.data()); edit && !edit->text().isEmpty())
                edit->selectAll();
        }
    }
    // Thrown with or without a field, so nothing after the call runs in the caller.
    throw SilentAbort();
}
