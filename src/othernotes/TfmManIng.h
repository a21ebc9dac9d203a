#pragma once

#include "notebase/TfmPassoNota.h"
#include "othernotes/EmissaoOutraNota.h"

class QLineEdit;
class QPushButton;

/// The issue of an other-type note, paper ("Outros Tipos de Notas Fiscais") or NF-e ("Outros
/// tipos de notas fiscais - Emissão"): proposes the company's next number (GerEmp.QtdNfs + 1),
/// checks it (missing; out of sequence confirmed by typing SIM; NF-e: a number another NF-e of
/// the company holds, the note itself left out, only after two questions), confirms the
/// postings and then, in one transaction, numbers the note and sets it "Faturado" with its marks.
/// - paper (and a note kept on paper in the NF-e dialog): prints it through the settable paper
///   print and records "Nota Impressa Corretamente"; a failed print leaves the note issued and
///   marked not printed, and says so; a note printed from the NF-e dialog is never made
///   eligible for sending;
/// - NF-e: leaves it for the send list (FLGNFE "Sim", ENVNFE "Nao", FLGIMP "Sim"); nothing prints.
/// Nothing is written before the confirmation.
class TfmManIng : public TfmPassoNota
{
    Q_OBJECT
public:
    TfmManIng(const CadeiaNota &cadeia, QWidget *parent);

    bool EmissaoConcluida = false; ///< the note is "Faturado": the chain closes

    QLineEdit *EdNroNfs;
    QPushButton *bcontinuar;
    QPushButton *bretornar;

    void FormShow();
    void bcontinuarClick();
    void bretornarClick();

protected:
    void teclaRetornar() override { bretornarClick(); }
    void teclaContinuar() override { bcontinuarClick(); }
    void showEvent(QShowEvent *e) override;

private:
    void confirmar();
    /// NF-e: the questions of a number another NF-e holds; false when the issue stops.
    bool aceitaDuplicidade(int numero);
    void imprime(const outras::emissao::Situacao &s, int numero, bool aberta);
    void abreNumero(bool aberto);

    ChaveNota m_chave;
    bool m_nfe;
    bool m_mostrado = false;
};

/// The issue strategy of the other-type notes: runs TfmManIng.
class EmissaoOutraNota : public EstrategiaEmissao
{
public:
    bool emite(const CadeiaNota &cadeia, QWidget *pai) const override;
};
