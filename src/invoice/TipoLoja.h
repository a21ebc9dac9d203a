#pragma once

#include "notes/TipoNota.h"

/// The store-front notes ("LF", LojFat, items LojFa2), known to the NF-e data editor only: how
/// their NF-e data is read, their lots (looked up as an other-type note's) and their own list
/// of notes to open the editor from. Their issue and send belong to the store's program.
const TipoNota &tipoLoja();
