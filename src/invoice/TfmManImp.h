#pragma once

#include "invoice/TfmPassoNota.h"
#include "invoice/print/FonteNotaBanco.h"

class QLabel;
class QLineEdit;
class QPushButton;

/// "Emissão de Notas Fiscais": the last step of the paper invoice. Proposes the company's
/// next note number, asks for an out-of-sequence one to be confirmed with "SIM", confirms the
/// postings, numbers the note and sets it "Faturado" in one transaction, prints it through
/// LINCOL.TXT and records that the print came out right.
///
/// Caller: create it with the invoicing's key, run it (Executa), read EmissaoConcluida.
class TfmManImp : public TfmPassoNota
{
    Q_OBJECT
public:
    TfmManImp(const ChaveFaturamento &chave, QWidget *parent = nullptr);

    /// The note was issued and printed (or left after it was already "Faturado").
    bool EmissaoConcluida = false;

    QLineEdit *EdNroNfs;
    QPushButton *bretornar;
    QPushButton *bcontinuar;

    void FormShow();
    void bcontinuarClick();
    void bretornarClick();

protected:
    void teclaRetornar() override { bretornarClick(); }
    void teclaContinuar() override { bcontinuarClick(); }
    void showEvent(QShowEvent *e) override;

private:
    void abreNumero(bool aberto);
    void confirmar();

    ChaveFaturamento m_chave;
    bool m_numeroAberto = false;
};
