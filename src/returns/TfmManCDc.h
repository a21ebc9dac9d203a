#pragma once

#include "frame/TfmObservacaoPadrao.h"

class QPlainTextEdit;
class QPushButton;
class TfmManDCl;

/// "Cancelamento de Notas Fiscais": the reason of a customer-issued note's cancellation, asked
/// for the list's current note; F12 sets it "Cancelado" with the reason, today, now and the user.
/// Closing without confirming keeps nothing of what was typed.
class TfmManCDc : public TfmObservacaoPadrao
{
    Q_OBJECT
public:
    explicit TfmManCDc(TfmManDCl *lista);

    QPlainTextEdit *EdObcGer = nullptr;

    void bConfirmarClick() override;

private:
    TfmManDCl *m_lista;
};
