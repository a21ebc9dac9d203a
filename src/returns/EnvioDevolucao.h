#pragma once

#include "notes/TipoNota.h"

/// The send road's fields of a return's entry NF-e ("FD"): the send list and its items, the
/// request's reader, the completion dialog in the return model, the NF-e service's tag.
void preencheEnvioDevolucao(TipoNota &t);
