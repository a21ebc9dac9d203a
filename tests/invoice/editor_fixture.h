#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>

#include "invoice/TfmManNot.h"
#include "invoice/TfrmIndicadores.h"
#include "platform/widgets/LookupCombo.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/db/Database.h"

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

/// The demo without the releases of its NF-e company (40), for the tests that read every
/// release of the paper company's demo.
inline void SemPedidosDaEmpresaNFe()
{
    for (const char *t : {"PedLib", "PedRe3", "PedRes"})
        Database::exec(QStringLiteral("delete from %1 where CodEmp = 40").arg(QLatin1String(t)));
}

/// Answers the operation indicators that F12 of the editor asks first: not a final consumer,
/// buyer present.
inline void RespondeIndicadores()
{
    ModalRunner::enqueue([](QDialog *d) {
        auto *ind = qobject_cast<TfrmIndicadores *>(d);
        QVERIFY(ind);
        ind->edIndicCF->setValue(0);
        ind->edIndicPresenca->setValue(1);
        ind->sbOkClick();
    });
}
