#pragma once

#include "notes/TipoNota.h"

/// Fills the NF-e data editor's facet of the other-type NF-e kind ("FG", FatGer): how its NF-e
/// data is read, its observation lines of 80 characters, its lots ("FATGER"), its referenced
/// documents, the second set of totals and freight column written with the fields, and its own
/// list of notes to open the editor from.
void preencheEdicaoOutrasNFe(TipoNota &tipo);
