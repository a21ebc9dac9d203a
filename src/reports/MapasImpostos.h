#pragma once

#include "lists/RelatorioGrade.h"

/// The ICMS and IPI tax maps ("Mapas - ICMS", "Mapas - IPI"): day by day over a period, the
/// notes that left the company with the tax they debited and the notes that came in with the
/// tax they credited, the balance, and the totals of the period. Each search copies the notes of
/// every kind into the work table FatR13 (one row per note for ICMS, per taxed item for IPI) and
/// reads them added up per day from FatR14, whose balance runs from the first day of the search
/// (tax credited less tax debited; positive: credit).
///
/// Outgoing: commercial invoices, store-front notes, other-type and customer-issued notes of
/// kind "Saida", RMA notes. Incoming: returns with their own note and on the customer's note,
/// other-type and customer-issued notes of kind "Entrada", purchase entries. A note of the
/// company's own counts once sent as NF-e or printed on paper (condicaoNotaEmitida).
///
/// The IPI map counts only the items whose product code begins with "9" and that are taxed by
/// IPI. The ICMS map's "Descontar Substituição Tributária" makes a note (an invoice: each of its
/// items) with a substitution value add nothing; it changes no note's presence.
namespace MapasImpostos {

enum class Imposto { Icms, Ipi };

const RelatorioDeclarado &declaracao(Imposto imposto);
/// The bound value of "Descontar Substituição Tributária" in the sources' statements.
inline const char *parametroDesconto() { return "R_DESCST"; }

} // namespace MapasImpostos
