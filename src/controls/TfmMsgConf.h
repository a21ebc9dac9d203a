#pragma once

#include "controls/TfmBaseMensagem.h"

class QLineEdit;

/// The typed confirmation of ConfirmaSimNao: the dialog closes only on Ok with "SIM" or
/// "NAO" typed (any letter case); Esc does nothing.
class TfmMsgConf : public TfmBaseMensagem
{
    Q_OBJECT
public:
    explicit TfmMsgConf(QWidget *parent = nullptr);

    void configuraTipo(const QString &tipo);

    QLabel *Label1;
    QLineEdit *EdResp;
    QPushButton *sbOk;

    QString Resposta;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void sbOkClick();
};
