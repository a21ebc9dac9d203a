#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QTimer;

/// A warning that cannot be dismissed unread: its check box "Li e desejo continuar." and its
/// OK button stay disabled for a while after every activation (8 s), and OK closes it only
/// with the box ticked. Returns 0; callers read nothing from it.
int AvisoConfirmaLeitura(const QString &mensagem, const QString &titulo);

/// Milliseconds the warning stays locked (8000; tests shorten it).
int EsperaAvisoLeitura();
void DefineEsperaAvisoLeitura(int ms);

class TfmAvisoLeitura : public QDialog
{
    Q_OBJECT
public:
    TfmAvisoLeitura(const QString &mensagem, const QString &titulo, QWidget *parent = nullptr);

    QLabel *lbMsg;
    QCheckBox *ckbli;
    QPushButton *btnOk;

    /// Disables the box and the button and unlocks them after the wait.
    void trava();

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void btnOkClick();
    QTimer *m_espera;
};
