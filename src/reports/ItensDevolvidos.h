#pragma once

#include "lists/RelatorioGrade.h"

/// The returned-items reports: what customers returned in a period, summed per item ("Curva ABC
/// de Itens Devolvidos") or per customer and item ("Relação de Itens Devolvidos por Cliente"),
/// through both return flows: invoice returns "Devolvido" that posted stock and are not a
/// difference (FatDev/FatDv2, a null mark is no difference) and release returns "Concluido" that
/// posted stock (FatDep/FatDe2); only items with a quantity returned. Each search copies the
/// items into the work table CmpR15 and reads them summed from CmpR16. No ABC classes are
/// computed. The restricted company mode narrows the returns by their company.
namespace ItensDevolvidos {

enum class Variante { PorItem, PorCliente };

const RelatorioDeclarado &declaracao(Variante variante);

} // namespace ItensDevolvidos
