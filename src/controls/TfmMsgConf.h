#pragma once

#include "controls/TfmBaseMensagem.h"

class QLineEdit;

/// The typed confirmation of ConfirmaSimNao: the dialog closes only on Ok with "SIM" or
/// "NAO" typed (any letter case); Esc does nothing. The designed 328x194 is the least size: a
/// longer message makes the box taller, so every line shows above the answer.
class TfmMsgConf : public TfmBaseMensagem
{
    Q_OBJECT
public:
    explicit TfmMsgConf(QWidget *parent = nullptr);

    void configuraTipo(const QString &tipo);
    /// The message lines (see TfmBaseMensagem::defineTexto), the box grown to show them all.
    void defineTexto(const QString &texto);

    QLabel *Label1;
    QLineEdit *EdResp;
    QPushButton *sbOk;

    QString Resposta;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void sbOkClick();
    /// The box's height for the message now in the memo: the designed one, or more.
    void ajustaAltura();
};
