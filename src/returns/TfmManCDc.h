#pragma once

#include "frame/TfmPadrao.h"

class QPlainTextEdit;
class QPushButton;
class TfmManDCl;

/// "Cancelamento de Notas Fiscais": the reason of a customer-issued note's cancellation, asked
/// for the list's current note; F12 sets it "Cancelado" with the reason, today, now and the user.
/// Closing without confirming keeps nothing of what was typed.
class TfmManCDc : public TfmShowPadrao
{
    Q_OBJECT
public:
    explicit TfmManCDc(TfmManDCl *lista);

    QPlainTextEdit *EdObcGer = nullptr;
    QPushButton *bConfirmar = nullptr;
    QPushButton *bCancelar = nullptr;

    void bConfirmarClick();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    TfmManDCl *m_lista;
};
