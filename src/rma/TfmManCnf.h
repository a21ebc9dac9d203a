#pragma once

#include <functional>

#include "frame/TfmPadrao.h"
#include "rma/NotasEmitidasRomaneio.h"

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

/// "Emissão de Notas Fiscais de Saida": the cancellation of a packing list's note that was not
/// sent as NF-e, opened by the cancellation list (TfmManLr3) for its current row. The reason (at
/// least 15 characters), two typed "SIM" and the note's number typed again; then an NF-e number
/// never sent is voided through the NF-e program ("INUTIL"), and a paper note's number or a
/// packing list without note is only cancelled here (the tax authority is never asked to void
/// those). Nothing is written unless the program answered; its error file is shown in the panel.
class TfmManCnf : public TfmShowPadrao
{
    Q_OBJECT
public:
    TfmManCnf(QWidget *lista, const NotasEmitidas::Nota &nota);

    QPlainTextEdit *EdObcNfs = nullptr;
    QPushButton *bConfirmar = nullptr, *bCancelar = nullptr;
    QFrame *pn_erro = nullptr;
    QPlainTextEdit *memo_erro = nullptr;
    QPushButton *bt_erro = nullptr;
    QLabel *pnMensag = nullptr;

    void bConfirmarClick();
    bool cancelada() const { return m_cancelada; }

    /// The typed confirmation of the note's number: true when the person typed that number.
    /// The NF-e control list's confirmation is put here when it exists; until then a small
    /// dialog of this form asks it.
    using ConfereNumero = std::function<bool(QWidget *dono, int numero)>;
    static void defineConfereNumero(ConfereNumero f);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    NotasEmitidas::Nota m_nota;
    bool m_cancelada = false;
};
