#pragma once

#include "notebase/print/FonteNotaBanco.h"

class QWidget;
class TfmManNot;

/// The steps of a note after the editor: entry points for the editor's F12 and for the steps
/// run by key. The chain itself is CadeiaNota, declared per variant.
namespace PassosNota {
/// Runs the editor's variant chain modally from its first step over the editor's open
/// invoicing (CFOP and transport, observation lines, instalments, bank slips when the note has
/// an amount for them, issue). Each step returns to the one before it; once the note was
/// issued the chain closes, the editor's EmissaoConcluida is "S" and the result is true.
bool Executa(TfmManNot &editor);
/// Runs the paper steps from the instalments on (instalments, bank slips, issue); true when the
/// note was issued.
bool ExecutaVencimentos(const ChaveNota &chave, QWidget *parent = nullptr);
/// Runs only the paper issue step (TfmManImp); true when the note was issued.
bool ExecutaEmissao(const ChaveNota &chave, QWidget *parent = nullptr);
}
