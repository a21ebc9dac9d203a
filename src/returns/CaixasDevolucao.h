#pragma once

#include <QMessageBox>
#include <QString>

#include "platform/widgets/ModalRunner.h"

/// The returns forms' boxes that carry their own caption (the message dialogs' caption follows
/// their kind): a Yes/No question and a notice with one OK button, run by the modal runner.
namespace CaixasDevolucao {

/// True for "Yes".
inline bool pergunta(QWidget *pai, const QString &texto, const QString &titulo)
{
    QMessageBox box(QMessageBox::Question, titulo, texto, QMessageBox::Yes | QMessageBox::No, pai);
    box.setDefaultButton(QMessageBox::Yes);
    return ModalRunner::exec(&box) == QMessageBox::Yes;
}

inline void aviso(QWidget *pai, const QString &texto, const QString &titulo)
{
    QMessageBox box(QMessageBox::Information, titulo, texto, QMessageBox::Ok, pai);
    ModalRunner::exec(&box);
}

} // namespace CaixasDevolucao
