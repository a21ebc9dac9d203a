#pragma once

#include <QString>

#include "notes/TipoNota.h"

/// The kind whose notes the NF-e data editor opens for a family tag ("FP", "FG", "LF"): the NF-e
/// kind registered under the tag when it reads NF-e data (TipoNota::leDados); otherwise the
/// editor's own row of the tag: the commercial NF-e kind, or the rows of other-type ("FG") and
/// store-front ("LF") notes, whose subsystems register no NF-e kind of their own yet. Null for
/// any other tag (blanks and case ignored).
const TipoNota *tipoEdicaoNFe(const QString &sigla);

/// Fills the data editor's part of an other-type NF-e kind ("FG", FatGer): how its NF-e data
/// is read, its observation lines of 80 characters, its lots ("FATGER"), its referenced
/// documents and the second set of totals and freight column written with the fields. The
/// other-type family's own row calls it, so the editor treats both alike.
void preencheEdicaoOutrasNFe(TipoNota &tipo);
