#pragma once

#include <QVariantMap>

#include "frame/TfmPadrao.h"
#include "notes/ChaveNota.h"
#include "notes/TipoNota.h"

class QLabel;
class QLineEdit;
class CabecalhoDegrade;
class QPushButton;

namespace outras {
/// The columns of an other-type note that its reprint reads and guards (QTDNFS, FLGIMP, FLGATU,
/// SITGER, NRONFS); empty when the note is gone.
QVariantMap leImpressaoOutraNota(const ChaveNota &chave);
/// Records that the note's print came out right (FLGATU "F", FLGIMP "Sim"), and nothing else, in
/// one short transaction guarded by what the dialog read (`lida`): the note must still be
/// "Faturado" under the same number. Throws UpdateConflictError with a message for the person
/// (nothing written) when the note changed, was cancelled or is gone; DbError.
void confirmaImpressaoOutraNota(const ChaveNota &chave, const QVariantMap &lida);
} // namespace outras

/// "Reimpressão de Nota Fiscal" (paper) and "Outros tipos de notas fiscais - Reimpressão" (NF-e):
/// prints again a range of the sheets of an issued other-type note, as the issue printed them,
/// and records the print when the issue never did.
class TfmManSge : public TfmShowPadrao
{
    Q_OBJECT
public:
    TfmManSge(const ChaveNota &chave, VarianteNota variante, QWidget *parent = nullptr);

    QLineEdit *EdSeqIni = nullptr;
    QLineEdit *EdSeqFin = nullptr;
    QLabel *EdQtdNfs = nullptr;
    QPushButton *bcontinuar = nullptr;
    QPushButton *bretornar = nullptr;

    bool impressaoConfirmada = false; ///< the print confirmation was written

    void bcontinuarClick();
    void bretornarClick() { reject(); }

    /// The header gradient over the whole dialog, behind its controls.
    CabecalhoDegrade *PaintBox = nullptr;

protected:
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    ChaveNota m_chave;
    VarianteNota m_variante;
    int m_qtdNfs = 0;
    QVariantMap m_lida;
};
