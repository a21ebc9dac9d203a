#pragma once

#include <span>

#include "notes/TipoNota.h"

/// What a twin form shows differently per note variant: one row per variant in the form's
/// table, so the form holds no test of the variant for its texts.
struct TextosVariante
{
    VarianteNota variante;
    const char *nome;   ///< objectName
    const char *titulo; ///< caption (UTF-8)
    const char *pergunta = nullptr; ///< the question before the issue, for the steps that ask it
};

/// The row of `tabela` for `variante`; a table without it is a fault of the program (logic_error).
const TextosVariante &textosDe(std::span<const TextosVariante> tabela, VarianteNota variante);
