#pragma once

#include "frame/TfmPadrao.h"

class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

/// The frame of the modal dialogs that take a remark and confirm (a return's confirmation, the
/// cancellations of returns and RMA notes): a label over an upper-case memo of at most `limite`
/// characters with its vertical scroll bar, and "F12-Confirmar " / "ESC-Cancelar" (F12 and Esc
/// press them). The memo takes the focus when the dialog shows; "ESC-Cancelar" closes without
/// writing. The dialog does its confirmation in bConfirmarClick().
class TfmObservacaoPadrao : public TfmShowPadrao
{
    Q_OBJECT
public:
    QPushButton *bConfirmar = nullptr;
    QPushButton *bCancelar = nullptr;

    virtual void bConfirmarClick() = 0;

protected:
    /// `dono` gives the context (login, company); `nomeMemo` is the memo's object name;
    /// `cabecalho`: the gradient band on top.
    TfmObservacaoPadrao(QWidget *dono, const QString &rotulo, const char *nomeMemo, int limite, bool cabecalho = true);
    QPlainTextEdit *memo() const { return m_memo; }
    /// Puts a control of the dialog's own between the memo and the buttons.
    void adicionaAntesDosBotoes(QWidget *w);

    void keyPressEvent(QKeyEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    QVBoxLayout *m_layout = nullptr;
    QPlainTextEdit *m_memo = nullptr;
};
