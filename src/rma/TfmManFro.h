#pragma once

#include "frame/TfmPadrao.h"
#include "rma/TfmManRomLista.h"

class QPlainTextEdit;
class QPushButton;
class Query;

/// "Romaneio com saldo não atendido": closes the balance of one packing list as not met, with a
/// remark (OBFNFS). It reads its own row by the key; F12 writes the remark and the state
/// "Saldo Nao Atendido" (guarded by the state it read), Esc closes and writes nothing.
class TfmManFro : public TfmShowPadrao
{
    Q_OBJECT
public:
    TfmManFro(const ChaveRomaneio &chave, QWidget *parent = nullptr);

    Query *CmpNfs = nullptr;
    QPlainTextEdit *EdObfNfs = nullptr;
    QPushButton *bConfirmar = nullptr;
    QPushButton *bCancelar = nullptr;

    void bConfirmarClick();
    void bCancelarClick();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void showEvent(QShowEvent *e) override;
};
