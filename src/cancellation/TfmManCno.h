#pragma once

#include <QList>

#include "cancellation/CancelamentoNota.h"
#include "controls/PainelAguarde.h"
#include "frame/TfmPadrao.h"
#include "notes/ChaveNota.h"

class QFrame;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
struct TipoNota;

/// "Notas fiscais (Comercial)  - Cancelamento": the cancellation of one issued note of any family.
/// The reason in five lines (upper case, 80 characters each, 15 characters at least), the
/// question naming what the family's database gives back, the second question and the note's
/// number typed again (TfmConCn1_NFE); then CancelamentoNota cancels it: an authorised NF-e
/// through CANCELA, a number never sent through INUTIL, a paper note by its state. The NF-e
/// program's error file is shown in the error panel; nothing is written unless it answered.
class TfmManCno : public TfmShowPadrao
{
    Q_OBJECT
public:
    TfmManCno(const TipoNota &tipo, const ChaveNota &chave, QWidget *parent = nullptr);

    QList<QLineEdit *> EdObCan; ///< EdOb1Can..EdOb5Can
    /// The wait panel: each step of the run through the NF-e program.
    PainelAguarde *pnMensag = nullptr;
    QFrame *pn_erro = nullptr;
    QPlainTextEdit *memo_erro = nullptr;
    QPushButton *bt_erro = nullptr;
    QPushButton *bConfirmar = nullptr; ///< "F12-Confirmar "
    QPushButton *bCancelar = nullptr;  ///< "ESC-Cancelar"

    void bConfirmarClick();
    bool cancelada() const { return m_cancelada; }

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    /// The refusal told (under its own caption when it has one), the first line focused.
    void mostraRecusa(const CancelamentoNota::Resultado &r);

    const TipoNota &m_tipo;
    ChaveNota m_chave;
    bool m_cancelada = false;
};
