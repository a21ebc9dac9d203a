#pragma once

#include "frame/TfmPadrao.h"
#include "notebase/print/FonteNotaBanco.h"

class QLabel;
class QLineEdit;
class QPushButton;
class Query;

/// "Reimpressão de Nota Fiscal": prints a range of the sheets of the invoice on which the
/// reprint list rests, and confirms a first print that had not been confirmed.
class TfmManSeg : public TfmShowPadrao
{
    Q_OBJECT
public:
    /// lista: the reprint list's FatPed, resting on the invoice to print; reopened after the
    /// confirmation is written.
    explicit TfmManSeg(Query *lista, QWidget *parent = nullptr);

    QLineEdit *EdSeqIni = nullptr;
    QLineEdit *EdSeqFin = nullptr;
    QLabel *EdQtdNfs = nullptr;
    QPushButton *bcontinuar = nullptr;
    QPushButton *bretornar = nullptr;

    void bcontinuarClick();

protected:
    void showEvent(QShowEvent *e) override;

private:
    Query *m_lista;
    ChaveNota m_chave;
    int m_qtdNfs = 0;
};
