#pragma once

#include <span>

#include "invoice/print/FonteNotaBanco.h"

class QWidget;
class TfmManNot;

/// The steps of a paper invoice after the editor: entry point for the editor's F12.
namespace PassosNota {
/// Runs the steps modally from the first one over the editor's open invoicing: CFOP and
/// transport, observation lines, instalments, bank slips when the note has an amount for
/// them, issue. Each step returns to the one before it; once the note was issued the chain
/// closes, the editor's EmissaoConcluida is "S" and the result is true.
bool Executa(TfmManNot &editor);
/// Runs the steps from the instalments on (instalments, bank slips, issue); true when the
/// note was issued.
bool ExecutaVencimentos(const ChaveFaturamento &chave, QWidget *parent = nullptr);
/// Runs only the issue step (TfmManImp); true when the note was issued.
bool ExecutaEmissao(const ChaveFaturamento &chave, QWidget *parent = nullptr);

/// The key of the editor's header row.
ChaveFaturamento chaveDe(const TfmManNot &editor);
/// Reads the editor's header row again by its key (the later steps write the instalments,
/// the number and the status straight to the database) and shows its totals again.
void releCabecalho(TfmManNot &editor);
/// Puts the editor's header row into edit (when it is browsing).
void editaCabecalho(TfmManNot &editor);
/// Saves what a step typed into the editor's header row, in one transaction: the control being
/// edited hands its value over, the texts of `aparadas` lose their outer blanks, the row is
/// applied. On failure the row goes back into edit, `foco` gets the focus and the error goes on.
void gravaCabecalho(TfmManNot &editor, std::span<const char *const> aparadas, QWidget *foco);
}
