#pragma once

#include "notebase/TfmPassoNota.h"
#include "returns/EntradaDevolucao.h"

class QLineEdit;
class QPushButton;

/// The issue of a return's entry note ("Emissão de Notas Fiscais"; NF-e "Notas fiscais (Comercial)
/// - Emissão de nota fiscal de entrada"): proposes the company's next free number, checks the
/// typed one (EntradaDevolucao::confereNumero: missing, in use, out of sequence only with the
/// right and "SIM"), refuses what the note cannot hold before the number is taken, numbers the
/// return and, after the confirmation of the postings, makes it "Devolvido". Then the variant's
/// end: paper prints it through LINCOL.TXT and asks "Nota Impressa Corretamente" (a "Não" prints
/// again); NF-e leaves it marked for the entry notes' send list. Only the desk that holds the
/// return issues it.
class TfmManIdn : public TfmPassoNota
{
    Q_OBJECT
public:
    TfmManIdn(const CadeiaNota &cadeia, QWidget *parent = nullptr);

    /// The chain ends: the note was issued (or found issued when leaving).
    bool EmissaoConcluida = false;

    QLineEdit *EdNroNfs = nullptr;
    QPushButton *bcontinuar = nullptr, *bretornar = nullptr;

    void FormShow();
    void bcontinuarClick();
    void bretornarClick();

protected:
    void teclaRetornar() override { bretornarClick(); }
    void teclaContinuar() override { bcontinuarClick(); }
    void showEvent(QShowEvent *e) override;

private:
    bool direitoForaDeSequencia() const;
    bool m_mostrado = false;
};

/// The issue strategy of the entry note's kind: runs TfmManIdn.
class EmissaoEntrada : public EstrategiaEmissao
{
public:
    bool emite(const CadeiaNota &cadeia, QWidget *pai) const override;
};
