#pragma once

#include "lists/RelatorioGrade.h"

/// The per-state billing map ("Mapas - Unidades da Federação"): for a period and optionally one
/// company, one line per destination state (the order's state) with the total billed, the ICMS
/// debited, the total cancelled or returned and the ICMS credited back, summed per search into
/// the work table FatR15.
///
/// Sales are the releases of kind "Vendas" that post receivables and were billed (by invoice or
/// through a budget), in the period of their billing day; cancellations the cancelled ones, in the
/// period of their cancellation day. A release counts once, however many invoices it has: its
/// released total less its invoices' discount, and the ICMS of its invoices (a release billed
/// through a budget debits and credits no ICMS). Returns not deferred and concluded customer
/// returns count in the period of their day; those whose order is unknown go to a line with no
/// state. The restricted company mode narrows every source by its company.
namespace MapaEstados {
const RelatorioDeclarado &declaracao();
} // namespace MapaEstados
