#pragma once

#include "notes/TipoNota.h"

// Other notes ("Outros Tipos de Notas Fiscais", family "FG"), paper and NF-e: kinds, chain, forms, print.

/// The other-type notes' kind of a road (FatGer keyed by CODEMP, DTEGER, NUMGER).
const TipoNota &tipoOutrasNotas(VarianteNota variante);

/// Registers the other notes' kinds (TiposNota, for the chain and the send road) and forms (the
/// command table): FAT020201 opens the paper browser, FATOCRIACAO_NFE the NF-e one. Called at
/// start-up beside the commercial kinds.
void registraOutrasNotas();
