#pragma once

#include <QString>

#include "frame/TfmObservacaoPadrao.h"
#include "notes/TipoNota.h"
#include "returns/RegistroDevolucao.h"

class QPlainTextEdit;
class QPushButton;
class Query;

/// "Cancelamento de Notas Fiscais": the cancellation of a confirmed return ("Devolvido"), opened
/// by the returns list (F6) of either road on its current row. The person writes why; the
/// question lists the postings the database undoes (and what becomes of the return's entry
/// note, which stays in the other-type notes); "Sim" writes the reason, the date, the time and
/// the user with "Cancelado", guarded by the state read. One dialog for the paper and the NF-e
/// returns lists (variante).
class TfmManCdv : public TfmObservacaoPadrao
{
    Q_OBJECT
public:
    /// `fatDev`: the list's returns, on the return to cancel.
    TfmManCdv(QWidget *lista, Query *fatDev, VarianteNota variante);

    QPlainTextEdit *EdObsCft = nullptr;

    void bConfirmarClick() override;
    /// The question by the return's posting flags and its entry note.
    static QString pergunta(bool atuEst, bool intFin, const NotaEntradaDevolucao &nota);
    /// Why the return cannot be cancelled here (the list asks before it opens this dialog): its own
    /// entry note is an NF-e (numbered), which only the note cancellation cancels at the tax
    /// authority or voids. Empty when it can.
    static QString recusaNotaNFe(const ChaveNota &k);

private:
    Query *m_fatDev;
};
