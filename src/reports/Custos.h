#pragma once

#include "lists/RelatorioGrade.h"

/// The costs report ("Custos"): the billed releases (PedLib) that post receivables, per note its
/// items net of the IPI in their prices and of the notes' discount, the billed total, the cost and
/// the release's margin figure; at the end the totals, the net result and the margin over cost.
///
/// A release returned or cancelled in the same month of the same year as its billing is left out
/// (one returned or cancelled in another month, or in the same month of another year, stays); a
/// release whose client or seller row is missing is still listed; a null mark is no mark.
namespace Custos {
/// The declaration: filters (kind of operation, company, client, seller group, seller, billing
/// period), the statement, the detail columns, the sums and the lines of totals.
const RelatorioDeclarado &declaracao();
/// "Total Itens" of a release: items less the IPI in their prices, less the discount when above 0.
Decimal totalItens(const Decimal &totLib, const Decimal &totIpc, const Decimal &totDsr);
} // namespace Custos
