#pragma once

#include <functional>

#include "controls/PainelAguarde.h"
#include "frame/TfmObservacaoPadrao.h"
#include "rma/NotasEmitidasRomaneio.h"

class QFrame;
class QPlainTextEdit;
class QPushButton;

/// "Emissão de Notas Fiscais de Saida": the cancellation of a packing list's note that was not
/// sent as NF-e, opened by the cancellation list (TfmManLr3) for its current row. The reason (at
/// least 15 characters), two typed "SIM" and the note's number typed again; then an NF-e number
/// never sent is voided through the NF-e program ("INUTIL"), and a paper note's number or a
/// packing list without note is only cancelled here (the tax authority is never asked to void
/// those). Nothing is written unless the program answered; its error file is shown in the panel.
class TfmManCnf : public TfmObservacaoPadrao
{
    Q_OBJECT
public:
    TfmManCnf(QWidget *lista, const NotasEmitidas::Nota &nota);

    QPlainTextEdit *EdObcNfs = nullptr;
    QFrame *pn_erro = nullptr;
    QPlainTextEdit *memo_erro = nullptr;
    QPushButton *bt_erro = nullptr;
    PainelAguarde *pnMensag = nullptr;

    void bConfirmarClick() override;
    bool cancelada() const { return m_cancelada; }

    /// The typed confirmation of the note's number: true when the person typed that number
    /// (the NF-e control list's confirmation; tests put their own answer here).
    using ConfereNumero = std::function<bool(QWidget *dono, int numero)>;
    static void defineConfereNumero(ConfereNumero f);

private:
    NotasEmitidas::Nota m_nota;
    bool m_cancelada = false;
};
