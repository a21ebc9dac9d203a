/*
 * Answers dialogs from a queue filled beforehand. Each helper passes an action to enfileira, which
 * wraps it in a callback for ModalRunner; when a dialog opens, the callback reads it, acts on it
 * and adds the result to a record shared by the process. Answers must therefore be queued before
 * the call that opens the dialog, in the order the dialogs will appear.
 */
#include "Respostas.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "controls/TfmMensag.h"
#include "controls/TfmMsgConf.h"
#include "platform/widgets/ModalRunner.h"

namespace {
QList<Respostas::Mensagem> &registro()
{
    static QList<Respostas::Mensagem> r;
    return r;
}

QStringList botoesVisiveis(QDialog *d)
{
    QList<QAbstractButton *> bs = d->findChildren<QAbstractButton *>();
    // findChildren follows the object tree, not the screen, hence the sort by global x: Cancela at
    // x=90 and Ok at x=10 are listed as Ok, Cancela.
    std::sort(bs.begin(), bs.end(), [](QAbstractButton *a, QAbstractButton *b) {
        return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x();
    });
    QStringList r;
    for (QAbstractButton *b : bs)
        if (b->isVisible())
            r << b->text();
    return r;
}

void clica(QAbstractButton *b)
{
    // A null, hidden or disabled button gives only a warning, and the dialog is still recorded.
    if (b && b->isVisible() && b->isEnabled())
        QTest::mouseClick(b, Qt::LeftButton);
    else
        qWarning("Respostas: the button to press is not available");
}

QAbstractButton *botaoDaCaixa(QMessageBox *mb, bool aceitar)
{
    for (QAbstractButton *b : mb->buttons()) {
        const auto role = mb->buttonRole(b);
        if (aceitar && (role == QMessageBox::AcceptRole || role == QMessageBox::YesRole))
            return b;
        if (!aceitar && (role == QMessageBox::RejectRole || role == QMessageBox::NoRole))
            return b;
    }
    // Reached when no button has an accepting role: the default button is taken, then the first
    // one, and null for a box without buttons.
    if (aceitar)
        return mb->defaultButton() ? mb->defaultButton() : (mb->buttons().isEmpty() ? nullptr : mb->buttons().first());
    // May be null, in which case pressiona closes the box instead.
    return mb->escapeButton();
}

void pressiona(QDialog *d, bool primeiro)
{
    if (auto *m = qobject_cast<TfmMensag *>(d))
        clica(primeiro ? m->sbOk : m->sbCancela);
    else if (auto *c = qobject_cast<TfmMsgConf *>(d)) {
        if (primeiro)
            clica(c->sbOk);
        else
            c->close();
    } else if (auto *mb = qobject_cast<QMessageBox *>(d)) {
        if (QAbstractButton *b = botaoDaCaixa(mb, primeiro))
            clica(b);
        else
            mb->close();
    } else if (primeiro)
        d->accept();
    else
        d->reject();
}

void enfileira(const std::function<void(QDialog *, Respostas::Mensagem &)> &acao)
{
    // The dialog is read before the action because the action may close it, and hidden buttons are
    // left out of the reading. The record is added afterwards, so it includes the refused words
    // that digita collects. The action is captured by value since it runs after the helper has
    // returned.
    ModalRunner::enqueue([acao](QDialog *d) {
        Respostas::Mensagem m = Respostas::le(d);
        acao(d, m);
        registro().append(m);
    });
}

QWidget *alvoDeTecla(QDialog *d) { return d->focusWidget() ? d->focusWidget() : d; }
}

Respostas::Mensagem Respostas::le(QDialog *d)
{
    Mensagem m;
    m.classe = QString::fromLatin1(d->metaObject()->className());
    m.titulo = d->windowTitle();
    m.botoes = botoesVisiveis(d);
    if (auto *f = qobject_cast<TfmMensag *>(d)) {
        m.linhas = f->linhas();
        m.icone = f->icone();
    } else if (auto *c = qobject_cast<TfmMsgConf *>(d)) {
        m.linhas = c->linhas();
        m.icone = c->icone();
    } else if (auto *mb = qobject_cast<QMessageBox *>(d)) {
        m.linhas = mb->text().split(QLatin1Char('\n'));
        // The informative text follows the main text: "A\nB" with informative "C" gives the lines
        // A, B, C.
        if (!mb->informativeText().isEmpty())
            m.linhas << mb->informativeText().split(QLatin1Char('\n'));
    } else {
        // Each label that has text gives one entry, even when that text holds line breaks.
        for (QLabel *l : d->findChildren<QLabel *>())
            if (!l->text().isEmpty())
                m.linhas << l->text();
    }
    return m;
}

void Respostas::teclas(QWidget *alvo, const QString &texto)
{
    for (const QChar c : texto) {
        // Plain characters such as 'a' (97) go through keyClick; others, such as 'ã' (227), are
        // sent as the text of an unknown key.
        if (c.unicode() < 128 && c.unicode() >= 32)
            QTest::keyClick(alvo, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, alvo, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void Respostas::ok()
{
    enfileira([](QDialog *d, Mensagem &) { pressiona(d, true); });
}

void Respostas::sim() { ok(); }

void Respostas::cancela()
{
    enfileira([](QDialog *d, Mensagem &) { pressiona(d, false); });
}

void Respostas::nao() { cancela(); }

void Respostas::enter()
{
    enfileira([](QDialog *d, Mensagem &) { QTest::keyClick(alvoDeTecla(d), Qt::Key_Return); });
}

void Respostas::esc()
{
    enfileira([](QDialog *d, Mensagem &) { QTest::keyClick(alvoDeTecla(d), Qt::Key_Escape); });
}

void Respostas::fecha()
{
    enfileira([](QDialog *d, Mensagem &) { d->close(); });
}

void Respostas::digita(const QString &resposta) { digita(QStringList{resposta}); }

void Respostas::digita(const QStringList &tentativas)
{
    enfileira([tentativas](QDialog *d, Mensagem &m) {
        auto *c = qobject_cast<TfmMsgConf *>(d);
        if (!c) {
            // Rejecting an unexpected dialog lets the test go on instead of leaving the dialog
            // open.
            qWarning("Respostas::digita: the dialog \"%s\" is not a typed confirmation", qPrintable(d->windowTitle()));
            d->reject();
            return;
        }
        // With the words A and B, where A is refused and B accepted, recusadas ends up holding
        // just A. Events are processed after each click so that isVisible() shows the outcome.
        for (const QString &t : tentativas) {
            c->EdResp->setFocus();
            c->EdResp->clear();
            Respostas::teclas(c->EdResp, t);
            QTest::mouseClick(c->sbOk, Qt::LeftButton);
            QApplication::processEvents();
            if (!c->isVisible())
                return;
            m.recusadas << t;
        }
        // Reached when every word was refused or the list was empty; closing keeps the caller from
        // waiting for an answer.
        c->close();
    });
}

void Respostas::responde(const std::function<void(QDialog *)> &acao)
{
    enfileira([acao](QDialog *d, Mensagem &) { acao(d); });
}

void Respostas::okVarias(int n)
{
    for (int i = 0; i < n; ++i)
        ok();
}

Respostas::Mensagem Respostas::ultima() { return registro().isEmpty() ? Mensagem() : registro().last(); }

QList<Respostas::Mensagem> Respostas::mostradas() { return registro(); }

void Respostas::limpa()
{
    registro().clear();
    // Drops the unused answers, so ModalRunner::pending() has to be read before this call.
    ModalRunner::clear();
}
