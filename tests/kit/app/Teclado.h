#pragma once

// Keys as a person presses them on a window of the program: the window is active first, the
// control has the focus, and what a box holds is selected before typing over it.

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace teclado {

/// Activates the window of `w` (offscreen the window manager may not: then the application's).
inline QWidget *ativa(QWidget *w)
{
    QWidget *janela = w->window();
    if (!janela->isActiveWindow()) {
        janela->activateWindow();
        if (!QTest::qWaitForWindowActive(janela))
            QApplication::setActiveWindow(janela);
    }
    return w;
}

/// A key on a control as a person presses it there: the control has the focus first.
inline void tecla(QWidget *w, int t)
{
    ativa(w);
    if (!w->isWindow() && QApplication::focusWidget() != w)
        w->setFocus();
    QTest::keyClick(w, Qt::Key(t));
}

/// Types over what the box holds (Ctrl+A first), the box having the focus.
inline void digita(QWidget *w, const QString &texto)
{
    ativa(w);
    if (QApplication::focusWidget() != w)
        w->setFocus();
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w, texto);
}

} // namespace teclado
