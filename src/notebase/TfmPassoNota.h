#pragma once

#include <span>

#include "frame/TfmPadrao.h"
#include "notes/CadeiaNota.h"
#include "notebase/TextosVariante.h"

/// The base of the step forms of a note chain: the variant's texts, the modal run, and the keys
/// every step shares (Esc returns, F12 goes on); a step gives its two actions and may keep F12 to
/// itself or take a key of its own first.
class TfmPassoNota : public TfmShowPadrao
{
    Q_OBJECT
public:
    int Executa();
    const CadeiaNota &cadeia() const { return m_cadeia; }

protected:
    TfmPassoNota(const CadeiaNota &cadeia, std::span<const TextosVariante> variantes, QWidget *parent);

    /// This variant's row of the form's table.
    const TextosVariante &textos() const { return m_textos; }
    /// Esc and F12.
    virtual void teclaRetornar() = 0;
    virtual void teclaContinuar() = 0;
    /// Whether F12 goes on now (it is taken either way).
    virtual bool continuaPorTecla() const { return true; }
    /// A key of the step's own, seen before the form's moves; true when used.
    virtual bool teclaDoPasso(QKeyEvent *) { return false; }
    void keyPressEvent(QKeyEvent *e) override;

    /// Runs the step after `atual` (the bank slips only `comBoletos`); when the note was issued
    /// there, the note knows it. True when issued.
    bool segue(PassoNota atual, bool comBoletos = true);

    CadeiaNota m_cadeia;

private:
    TextosVariante m_textos;
};
