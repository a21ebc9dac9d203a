#pragma once

#include "notebase/TfmPassoNota.h"
#include "rma/NotaRomaneio.h"
#include "rma/Romaneio.h"

class NotaEmEmissao;
class QLineEdit;
class QPushButton;

/// "Emissão de Nota Fiscal (Romaneio)", the issue of a packing list's note: proposes the
/// company's next number (or keeps the one the note holds), refuses a number that is not a
/// whole number above zero or that another note of the company holds, asks for the postings to
/// be confirmed and then issues the note in one guarded write ("Concluido", the number, FLGNFS
/// "*"). A company that issues NF-e finds the note on the send list (FLGNFE "Sim", ENVNFE "Nao",
/// set by the database). A refused number writes nothing and leaves the step open on the
/// number; a packing list that no longer waits is refused and the wizard ends. Both variants
/// check the number against the company's sequence (a number out of it only with "SIM" typed).
/// A paper company issues through the paper command instead ("&Confirmar", F12): the note
/// issued as above, then printed on LINCOL.TXT (ImpressaoNotaRomaneio) and, once the person says
/// it came out right, marked printed (FLGATU "F", FLGIMP "Sim"); otherwise it may be printed again.
class TfmManIro : public TfmPassoNota
{
    Q_OBJECT
public:
    TfmManIro(const CadeiaNota &cadeia, QWidget *parent = nullptr);

    QLineEdit *EdNroNfs;
    QPushButton *BitBtn1, *bretornar;
    QPushButton *bcontinuar; ///< the paper command, shown for a paper company

    void FormShow();
    void BitBtn1Click(); ///< "&Confirmar"
    void bretornarClick();
    void bcontinuarClick(); ///< paper issue and print

protected:
    void teclaRetornar() override { bretornarClick(); }
    void teclaContinuar() override;
    void showEvent(QShowEvent *e) override;

private:
    /// The number typed in the box, checked as both variants check it: an integer, proposed as
    /// the company's next when 0, out of sequence only with "SIM", held by no other note of the
    /// company (ErroNoCampo otherwise). False when the person declined the out-of-sequence
    /// number (the box has the focus again).
    bool numeroDigitado(const Romaneio::Chave &k, const NotaRomaneio::Situacao &s, int &numero);
    NotaEmEmissao &m_nota;
    bool m_mostrado = false;
};
