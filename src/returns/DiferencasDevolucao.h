#pragma once

#include "frame/Comandos.h"
#include "notes/TipoNota.h"

/// What the paper return forms and their NF-e twins differ in: one row per variant. The forms
/// are one class each and read their texts and choices here.
struct DiferencasDevolucao
{
    VarianteNota variante;
    Comando comando;           ///< the returns list's command (its rights are this command's)
    const char *tituloLista;   ///< the returns list's caption
    const char *tituloEntrada; ///< the entry's and the confirmation's caption
    /// "Sim" to "Deseja Emitir Nota Fiscal de Entrada da Mercadoria ?": the return waits for its
    /// entry note ("Concluido"); the NF-e twin has the database make the note (DEV_FATGER) and
    /// closes the return at once ("Devolvido" with the note's operation number).
    bool notaEsperaEmissao;
    /// The entry's item line opens the item's CFOP beside its quantities; the entry shows the
    /// charges typed for the entry note and asks about the tax-substitution credit on F12.
    bool notaEletronica;
    const char *tituloCancelamento; ///< the cancellation dialog's caption
    const char *semDireito;         ///< the list's refusal of an action the user's rights deny
    const char *jaCancelada;        ///< the list's refusal of F6 on a cancelled return
    const char *perguntaExclusao;   ///< the list's question before it deletes a return
    /// F3 and F6 narrow the list to the return acted on (until the next selection).
    bool listaSoDaAcao;
};

/// The row of a variant.
const DiferencasDevolucao &diferencasDevolucao(VarianteNota variante);
