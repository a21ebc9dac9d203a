#pragma once

#include "lists/RelatorioGrade.h"

/// "Relação de Romaneios Pendentes": the items of outbound romaneios (CmpNfs/CmpNf2) that still
/// have a quantity to come back (SldNf2 > 0), of romaneios neither "Recebido", "Cancelado",
/// "Saldo Nao Atendido" nor "Nao Concluido", with the value still open (quantity to receive
/// times the unit value, rounded to 4 decimals), grouped by supplier. Read straight from the
/// romaneios, one row per item; a category, type or brand filter leaves out the items without a
/// product row. The restricted company mode narrows the items by their company.
namespace RomaneiosPendentes {
const RelatorioDeclarado &declaracao();
} // namespace RomaneiosPendentes
