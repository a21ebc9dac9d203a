#pragma once

#include "notes/TipoNota.h"

/// The commercial notes (FatPed), paper and NF-e: the first rows of the note-kind descriptor.
/// Their chain: CFOP and transport, observation lines, instalments, bank slips, issue.
const TipoNota &tipoComercial(VarianteNota variante);

/// Registers both commercial kinds and the store-front notes' kind (called by the invoicing's
/// registration).
void registraTiposComerciais();
