/*
 * Returns the first matching row by reference, so the table must outlive its use.
 */
#include "notebase/TextosVariante.h"

#include <stdexcept>

const TextosVariante &textosDe(std::span<const TextosVariante> tabela, VarianteNota variante)
{
    for (const TextosVariante &l : tabela)
        if (l.variante == variante)
            return l;
    throw std::logic_error("form without texts for the note variant");
}
