/*
 * Runs after the base constructor, hiding two of its buttons and retitling its code label, which
 * is skipped when not found.
 */
#include "sending/TfmManLnRMA_NFE.h"

#include <QLabel>
#include <QPushButton>

TfmManLnRMA_NFE::TfmManLnRMA_NFE(const TipoNota &tipo, QWidget *parent) : TfmManLn7_NFE(tipo, parent)
{
    setObjectName(QStringLiteral("fmManLnRMA_NFE"));
    for (QPushButton *b : {bDisponibilidade, AlteraNFe})
        b->hide();
    if (auto *titulo = findChild<QLabel *>(QStringLiteral("pnTitCodCli")))
        titulo->setText(QStringLiteral(" Código do fornecedor:  "));
}
