#pragma once

#include <QAction>
#include <QMenu>
#include <QMenuBar>

/// Visible in the menu: the entry and every submenu above it up to the menu bar.
inline bool alcancavel(QAction *a)
{
    if (!a || !a->isVisible())
        return false;
    for (QObject *o : a->associatedObjects()) {
        if (qobject_cast<QMenuBar *>(o))
            return true;
        if (auto *m = qobject_cast<QMenu *>(o))
            return alcancavel(m->menuAction());
    }
    return false;
}
