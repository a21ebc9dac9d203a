#pragma once

#include "notebase/EmissaoNota.h"
#include "notebase/TfmPassoNota.h"
#include "notebase/print/FonteNotaBanco.h"

class EmissaoComercial;
class QLabel;
class QLineEdit;
class QPushButton;

/// The last step of a note, in two variants that share the number: it proposes the company's
/// next note number, refuses a number that is not a whole number, asks for an out-of-sequence
/// one to be confirmed with "SIM" and confirms the postings. Then the variant's strategy:
/// - paper ("Emissão de Notas Fiscais", print and confirm): numbers the note and sets it
///   "Faturado" in one transaction, prints it through LINCOL.TXT and records that the print came
///   out right;
/// - NF-e ("Notas Fiscais (Comercial) - Emissão", check and mark for sending): refuses a number
///   another NF-e of the note's company holds, then numbers the note and leaves it "Faturado"
///   for the send list (FlgNfe "Sim", EnvNfe "Nao") in one transaction; nothing is printed.
/// Nothing is written to the note before the confirmation.
///
/// Caller: create it with the invoicing's key (paper) or the chain, run it (Executa), read
/// EmissaoConcluida.
class TfmManImp : public TfmPassoNota
{
    Q_OBJECT
public:
    TfmManImp(const ChaveNota &chave, QWidget *parent = nullptr);
    /// The issue of the chain's variant; the NF-e marks FlgVerBol when the chain's bank slips
    /// were declined.
    TfmManImp(const CadeiaNota &cadeia, QWidget *parent);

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

public:
    struct Diferencas;
    /// The two ends of the issue (EmissaoComercial), after the number checks: print and confirm
    /// (paper); check and mark for sending (NF-e).
    void imprimeEConfirma(const EmissaoNota::Situacao &s, int numero, QWidget *campo);
    void marcaParaEnvio(const EmissaoNota::Situacao &s, int numero, QWidget *campo);

private:
    void abreNumero(bool aberto);
    void confirmar();
    /// The confirmation of the postings of an open note; false (number closed, "Confirmar"
    /// focused) when declined.
    bool confirmaLancamentos(const EmissaoNota::Situacao &s);

    const Diferencas *m_dif;
    const EmissaoComercial *m_emissao;

    ChaveNota m_chave;
    bool m_numeroAberto = false;
};
