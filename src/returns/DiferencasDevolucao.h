#pragma once

#include "frame/Comandos.h"
#include "notes/TipoNota.h"

/// What the paper return forms and their NF-e twins differ in: one row per variant. The forms
/// are one class each and read their texts and choices here.
struct DiferencasDevolucao
{
    VarianteNota variante;
    Comando comando;           ///< the returns list's command
    const char *tituloLista;   ///< the returns list's caption
    const char *tituloEntrada; ///< the entry's and the confirmation's caption
    /// "Sim" to "Deseja Emitir Nota Fiscal de Entrada da Mercadoria ?": the return waits for its
    /// entry note ("Concluido"); the NF-e twin closes it at once after DEV_FATGER.
    bool notaEsperaEmissao;
};

/// The row of a variant (the paper row only, until the NF-e twins come).
const DiferencasDevolucao &diferencasDevolucao(VarianteNota variante);
