#pragma once

#include <QDateTime>
#include <QVariantMap>

#include "frame/TfmPadrao.h"
#include "notes/ChaveNota.h"

class MemoEdit;
class CabecalhoDegrade;
class QPushButton;

namespace outras {
/// The question asked before an issued note is cancelled, naming the postings the database will
/// reverse: the stock (atuEst) and the receivables (intFin).
QString perguntaCancelamento(bool atuEst, bool intFin);
/// Cancels an issued other-type note in one short transaction: SITGER "Cancelado" with the reason
/// (upper case, at most 500 characters), the date, the time (hh:mm:ss) and the user of the
/// cancellation, and nothing else; the database reverses the postings of the issue in the same
/// transaction. Guarded: the note must still be "Faturado" (UpdateConflictError with a message
/// for the person when it was cancelled meanwhile or is gone); DbError.
void cancelaOutraNota(const ChaveNota &chave, const QString &motivo, int codUsu, const QDateTime &quando);
} // namespace outras

/// "Cancelamento de Notas Fiscais": takes the reason and cancels an issued paper other-type note.
class TfmManCge : public TfmShowPadrao
{
    Q_OBJECT
public:
    TfmManCge(const ChaveNota &chave, QWidget *parent = nullptr);

    MemoEdit *EdObcGer = nullptr;
    QPushButton *bConfirmar = nullptr;
    QPushButton *bCancelar = nullptr;

    bool cancelada = false; ///< the cancellation was stored

    void bConfirmarClick();
    void bCancelarClick() { reject(); }

    /// The header gradient over the whole dialog, behind its controls.
    CabecalhoDegrade *PaintBox = nullptr;

protected:
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    ChaveNota m_chave;
    bool m_atuEst = false;
    bool m_intFin = false;
};
