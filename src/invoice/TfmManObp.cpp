/*
 * Shows the remarks of one order in a read-only modal window. The caller fills and opens PedRes,
 * then calls Mostra and Executa in that order; Mostra takes a copy, so a query reopened later
 * needs another call.
 */
#include "invoice/TfmManObp.h"

#include <QKeyEvent>
#include <QLabel>
#include <QTextEdit>
#include <QVBoxLayout>

#include "platform/db/Query.h"
#include "platform/widgets/ModalRunner.h"

TfmManObp::TfmManObp(QWidget *parent) : TfmShowPadrao(parent)
{
    setObjectName(QStringLiteral("fmManObp"));
    setWindowTitle(QStringLiteral("Quarvel"));
    PedRes = new Query(this, QStringLiteral("PedRes"));
    PedRes->setSql(QStringLiteral("Select ObsRes From PedRes Where CodEmp = :CodEmp and DteRes = :DteRes and NumRes = :NumRes"));
    PedRes->setTag(99);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(new QLabel(QStringLiteral("Observações do Pedido"), this));
    dbObsRes = new QTextEdit(this);
    dbObsRes->setObjectName(QStringLiteral("dbObsRes"));
    dbObsRes->setReadOnly(true);
    lay->addWidget(dbObsRes);
    lay->addWidget(new QLabel(QStringLiteral("ESC-Sair"), this));
    FormCreate();
}

// A closed query or one without rows gives an empty text, which also clears what an earlier call
// had shown.
void TfmManObp::Mostra()
{
    dbObsRes->setPlainText(PedRes->isActive() && !PedRes->isEmpty() ? PedRes->value(QStringLiteral("OBSRES")).toString()
                                                                     : QString());
}

int TfmManObp::Executa() { return ModalRunner::exec(this); }

void TfmManObp::keyPressEvent(QKeyEvent *e)
{
    // Taken before the base class sees the key, so Escape closes the window here.
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    TfmShowPadrao::keyPressEvent(e);
}
