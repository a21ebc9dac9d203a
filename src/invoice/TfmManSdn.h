#pragma once

#include <QVariantMap>

#include "frame/TfmPadrao.h"
#include "notebase/print/FonteNotaDevolucao.h"
#include "platform/textprint/TextPrintJob.h"
#include "platform/textprint/TextPrintOutput.h"

class QLabel;
class QLineEdit;
class QPushButton;

/// The return's columns the print confirmation writes and expects (FLGIMP, FLGATU, SITDEV,
/// NRONFS), as the reprint dialog read them.
QVariantMap LeImpressaoDevolucao(const ChaveNota &chave);
/// Writes the print confirmation of a return (FLGATU "*", FLGIMP "Sim") in one short
/// transaction, only those two columns, guarded by `lida` (LeImpressaoDevolucao when the dialog
/// opened): the return must still be "Devolvido" under the same entry-note number and its marks
/// as read. False when nothing was written because the print is confirmed already (by this read
/// or, meanwhile, at another desk). Throws UpdateConflictError with a message for the person
/// (nothing written) when the return changed or is gone, DbError.
bool ConfirmaImpressaoDevolucao(const ChaveNota &chave, const QVariantMap &lida);
/// The refusal when the return is no longer the entry note the dialog printed.
QString MensagemDevolucaoAlterada();

/// "Reimpressão de Nota Fiscal": prints again a range of sheets of a return's entry note
/// through the note print engine, fed from the return tables.
class TfmManSdn : public TfmShowPadrao
{
    Q_OBJECT
public:
    TfmManSdn(const ChaveNota &chave, QWidget *parent = nullptr);

    QLineEdit *EdSeqIni = nullptr;
    QLineEdit *EdSeqFin = nullptr;
    QLabel *EdQtdNfs = nullptr;
    QPushButton *bcontinuar = nullptr;
    QPushButton *bretornar = nullptr;

    TextOutputSettings saida;      ///< where the note goes (Config.ini [ImpressaoNota], second copies)
    bool impressaoConfirmada = false; ///< the print confirmation was written

    void bcontinuarClick();
    void bretornarClick() { reject(); }

protected:
    void showEvent(QShowEvent *e) override;

private:
    ChaveNota m_chave;
    int m_qtdNfs = 0;
    QString m_flgImp;
    QVariantMap m_lida; ///< the marks and state the confirmation expects

};
