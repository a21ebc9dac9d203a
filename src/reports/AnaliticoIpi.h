#pragma once

#include "lists/RelatorioGrade.h"

/// The IPI analytic notes report ("Relação Analitica de Notas com Tributação de IPI"): the issued
/// notes of a period across the kinds of notes of the global issued-notes report, each summed
/// from its items whose product code begins with "9" and whose IPI mark is 'Sim' (items, note,
/// ICMS, IPI, PIS and COFINS), into the work table FatR16 under the form's own work key; a note
/// is listed when its IPI sum is above zero.
///
/// A note counts as issued as the global report has it (an NF-e once sent, a paper note once
/// printed; a null NF-e mark is paper). A client chosen reads no supplier's notes (purchase entries,
/// RMA notes), a supplier chosen only those. "Tipo de Operação" keeps the outgoing kinds
/// ("Saida": invoices, store-front, RMA) or the incoming ones ("Entrada": returns, entries);
/// other-type and customer-issued notes are narrowed by their own operation.
namespace AnaliticoIpi {
const RelatorioDeclarado &declaracao();
} // namespace AnaliticoIpi
