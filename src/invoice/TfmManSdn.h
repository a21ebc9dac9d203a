#pragma once

#include "frame/TfmPadrao.h"
#include "invoice/print/FonteNotaDevolucao.h"
#include "platform/textprint/TextPrintJob.h"
#include "platform/textprint/TextPrintOutput.h"

class QLabel;
class QLineEdit;
class QPushButton;

/// Writes the print confirmation of a return (FLGATU "*", FLGIMP "Sim") in one short
/// transaction; only those two columns change. Throws DbError.
void ConfirmaImpressaoDevolucao(const ChaveNota &chave);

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
};
