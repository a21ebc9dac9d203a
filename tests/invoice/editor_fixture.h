#pragma once

#include <QApplication>
#include <QWidget>

#include "invoice/TfmManNot.h"

/// The invoice editor open on screen (null when none): a closed editor is hidden at once.
inline TfmManNot *EditorAberto()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *ed = qobject_cast<TfmManNot *>(w); ed && ed->isVisible())
            return ed;
    return nullptr;
}

/// Closes an editor a test left open without asking (cleanup).
inline void DescartaEditor()
{
    if (TfmManNot *ed = EditorAberto()) {
        ed->EmissaoConcluida = QStringLiteral("S");
        delete ed;
    }
}
