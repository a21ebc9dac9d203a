/*
 * Disables a set of windows for the object's lifetime, then enables them and returns the keyboard
 * focus. A shared counter marks the instance created while no other was alive, and only that one
 * records the focused box with its subwindow and restores them. Widgets are held through QPointer,
 * so those deleted meanwhile are skipped.
 */
#include "platform/widgets/EntradaSuspensa.h"

#include <utility>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

namespace {

int g_suspensoes = 0;

// False for a plain QCoreApplication and for no application at all.
bool temJanelas() { return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr; }

/// The last box of the work area's current window, when no box has the keys.
QWidget *focoDaAreaDeTrabalho()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *area = w->isVisible() ? w->findChild<QMdiArea *>() : nullptr)
            if (QMdiSubWindow *sub = area->currentSubWindow(); sub && sub->widget())
                return sub->widget()->focusWidget();
    return nullptr;
}

} // namespace

EntradaSuspensa::EntradaSuspensa(const QList<QWidget *> &alvos, QWidget *formulario)
    : m_externa(g_suspensoes++ == 0)
{
    if (!temJanelas())
        return;
    // Read before the loop below, since disabling a window takes the focus from the box inside it.
    if (m_externa) {
        QWidget *foco = QApplication::focusWidget();
        if (formulario) {
            if (!foco || !formulario->isAncestorOf(foco))
                foco = formulario->focusWidget();
            if (foco && !formulario->isAncestorOf(foco))
                foco = nullptr;
        } else if (!foco) {
            foco = focoDaAreaDeTrabalho();
        }
        m_foco = foco;
        for (QWidget *w = foco ? foco : formulario; w && !m_subjanela; w = w->parentWidget())
            m_subjanela = qobject_cast<QMdiSubWindow *>(w);
    }
    // In the order given: a window before the form inside it.
    for (QWidget *w : alvos) {
        // WA_ForceDisabled marks an explicit disable, not one inherited from a parent. An inner
        // suspension therefore skips what an outer one disabled and does not enable it early.
        if (!w || w->testAttribute(Qt::WA_ForceDisabled) || m_desabilitados.contains(w))
            continue;
        w->setEnabled(false);
        m_desabilitados << w;
    }
}

EntradaSuspensa::~EntradaSuspensa()
{
    --g_suspensoes;
    for (const QPointer<QWidget> &w : std::as_const(m_desabilitados))
        if (w)
            w->setEnabled(true);
    // Tested after the enabling above, because a box inside a disabled window reports itself
    // disabled.
    if (!m_externa || !m_foco || !m_foco->isVisible() || !m_foco->isEnabled())
        return;
    // A dialog over the box keeps the keys.
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != m_foco->window())
        return;
    // Activating a subwindow moves the focus by itself, so the box takes it afterwards.
    if (m_subjanela && m_subjanela->mdiArea() && m_subjanela->isVisible())
        m_subjanela->mdiArea()->setActiveSubWindow(m_subjanela);
    m_foco->setFocus(Qt::OtherFocusReason);
}

QList<QWidget *> EntradaSuspensa::janelasVisiveis()
{
    QList<QWidget *> janelas;
    if (!temJanelas())
        return janelas;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isEnabled() && w->isVisible())
            janelas << w;
    return janelas;
}

void EntradaSuspensa::larga(QWidget *indo)
{
    m_desabilitados.removeAll(indo);
    // A box inside the departing form is forgotten along with it.
    if (m_foco && (m_foco == indo || indo->isAncestorOf(m_foco)))
        m_foco = nullptr;
    if (m_subjanela && (m_subjanela == indo || m_subjanela->isAncestorOf(indo)))
        m_subjanela = nullptr;
}
