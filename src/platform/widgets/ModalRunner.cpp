#include "platform/widgets/ModalRunner.h"

#include <deque>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QStringList>

namespace {
std::deque<ModalRunner::Answer> g_answers;
bool g_strict = false;
}

namespace {
/// A desktop with a window manager activates a window some time after it asks: a scripted
/// answer types into the dialog only once it has the keys, as a person would (offscreen the
/// window is active at once).
void esperaAtivar(QWidget *janela)
{
    QElapsedTimer t;
    t.start();
    while (janela && janela->isVisible() && !janela->isActiveWindow() && t.elapsed() < 2000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

/// Gives the keyboard back to the window that had it before a dialog: a desktop may leave no
/// window of the program active once a dialog closes, and what is typed next would go nowhere
/// (or to another program). The window's own focus widget takes the keys again; a handler that
/// focuses a box after the dialog (a refusal) sets which one.
class DevolveTeclado
{
public:
    explicit DevolveTeclado(QDialog *dialog) : m_dialog(dialog), m_janela(QApplication::activeWindow()) {}
    ~DevolveTeclado()
    {
        // The window that had the keys may be a dialog itself (a step of the issue, a search
        // over it): another dialog still up is one other than that window.
        QWidget *modal = QApplication::activeModalWidget();
        if (!m_janela || m_janela == m_dialog || !m_janela->isVisible() || (modal && modal != m_janela)
            || QApplication::activePopupWidget() || QApplication::activeWindow() == m_janela)
            return;
        m_janela->activateWindow();
    }

private:
    QPointer<QDialog> m_dialog;
    QPointer<QWidget> m_janela;
};
} // namespace

int ModalRunner::exec(QDialog *dialog)
{
    history() << dialog->windowTitle();
    DevolveTeclado devolve(dialog);
    if (g_answers.empty()) {
        if (g_strict)
            qFatal("Dialog \"%s\" opened without a scripted answer", qPrintable(dialog->windowTitle()));
        return dialog->exec();
    }
    Answer answer = std::move(g_answers.front());
    g_answers.pop_front();
    dialog->setResult(0);
    dialog->show();
    dialog->activateWindow();
    QApplication::processEvents();
    esperaAtivar(dialog);
    answer(dialog);
    QApplication::processEvents();
    if (dialog->isVisible())
        dialog->hide();
    return dialog->result();
}

void ModalRunner::enqueue(Answer answer) { g_answers.push_back(std::move(answer)); }
int ModalRunner::pending() { return int(g_answers.size()); }
void ModalRunner::clear()
{
    g_answers.clear();
    history().clear();
}
void ModalRunner::setStrict(bool strict) { g_strict = strict; }
bool ModalRunner::strict() { return g_strict; }

QStringList &ModalRunner::history()
{
    static QStringList h;
    return h;
}
