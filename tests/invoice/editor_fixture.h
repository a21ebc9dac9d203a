#pragma once

#include <QApplication>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include "invoice/TfmManNot.h"
#include "notebase/TfrmIndicadores.h"
#include "platform/widgets/FieldBinding.h"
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

/// Answers the operation indicators that F12 of the editor asks first: not a final consumer
/// (or, `consumidorFinal` 1, a final consumer), buyer present.
inline void RespondeIndicadores(int consumidorFinal = 0)
{
    ModalRunner::enqueue([consumidorFinal](QDialog *d) {
        auto *ind = qobject_cast<TfrmIndicadores *>(d);
        QVERIFY(ind);
        ind->edIndicCF->setValue(consumidorFinal);
        ind->edIndicPresenca->setValue(1);
        ind->sbOkClick();
    });
}

/// The boxes that Tab reaches from `inicio` (itself first) up to `fim`: the order in which a
/// person goes through a form, each box as "name:COLUMN" (the column it is bound to, if any).
/// Stops at a box met twice.
inline QStringList OrdemDoTab(QWidget *janela, QWidget *inicio, QWidget *fim)
{
    QApplication::setActiveWindow(janela);
    inicio->setFocus();
    QStringList ordem;
    QList<QWidget *> vistos;
    for (QWidget *w = QApplication::focusWidget(); w && !vistos.contains(w); w = QApplication::focusWidget()) {
        vistos << w;
        const FieldBinding *b = FieldBinding::of(w);
        ordem << w->objectName() + QLatin1Char(':') + (b ? b->fieldName().toUpper() : QString());
        if (w == fim)
            break;
        QTest::keyClick(w, Qt::Key_Tab);
    }
    return ordem;
}

/// Boxes named after their columns ("EdCodTra" on CODTRA), as OrdemDoTab gives them.
inline QStringList ComSuasColunas(const QStringList &nomes)
{
    QStringList r;
    for (const QString &n : nomes)
        r << n + QLatin1Char(':') + n.mid(2).toUpper();
    return r;
}
