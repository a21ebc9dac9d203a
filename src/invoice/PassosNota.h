#pragma once

#include "invoice/print/FonteNotaBanco.h"

class QWidget;

/// The steps of a paper invoice after the editor: entry point for the editor's F12.
namespace PassosNota {
/// Runs the steps modally from the first one for the invoicing (instalments, bank slips
/// when the note has an amount for them, issue); true when the note was issued (the editor
/// then closes the chain).
bool Executa(const ChaveFaturamento &chave, QWidget *parent = nullptr);
/// Runs only the issue step (TfmManImp); true when the note was issued.
bool ExecutaEmissao(const ChaveFaturamento &chave, QWidget *parent = nullptr);
}
