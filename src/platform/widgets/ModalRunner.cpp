#include "platform/widgets/ModalRunner.h"

#include <deque>

#include <QApplication>
#include <QDialog>
#include <QStringList>

namespace {
std::deque<ModalRunner::Answer> g_answers;
bool g_strict = false;
}

int ModalRunner::exec(QDialog *dialog)
{
    history() << dialog->windowTitle();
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
