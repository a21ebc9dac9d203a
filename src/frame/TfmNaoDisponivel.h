#pragma once

#include "frame/TfmPadrao.h"

class QLabel;
class QPushButton;

/// Stands in for a command's form until that form is built: an MDI child that names the
/// command and says the option is not available yet.
class TfmNaoDisponivel : public TfmPadrao
{
    Q_OBJECT
public:
    TfmNaoDisponivel(const QString &comando, const QString &titulo, QWidget *parent = nullptr);

    QString comando() const { return m_comando; }

    QLabel *lbMensagem;
    QPushButton *bFechar;

private:
    QString m_comando;
};
