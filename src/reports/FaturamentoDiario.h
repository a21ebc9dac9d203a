#pragma once

#include "lists/RelatorioGrade.h"

/// The daily billing report ("Faturamento Diario"): the receivables raised by the billed order
/// releases of a period, one line per receivable, read through the work table FatR10. A
/// receivable reaches its release by its billing link or by its budget link; one both links
/// lead to is listed once.
///
/// A release counts when it posts receivables and is "Faturado", or "Devolvido" in another month
/// (of any year) than its billing; with "Considerar Notas Fiscais Canceladas", also "Cancelado"
/// in another month than its billing. The restricted company mode narrows the receivables by
/// their company (the central restriction) and keeps the releases of kind 1 without the 'Sim'
/// mark (a null mark is none).
///
/// The totals split the receivables by the leading digits of their number: one starting with
/// "998" counts under "Total 998", one starting with "999" under "Total 999", every other under
/// "Total NF".
namespace FaturamentoDiario {
const RelatorioDeclarado &declaracao();
/// The group a receivable's number falls in: "998", "999" or "NF", by its leading digits.
QString grupoDoNumero(qint64 numCre);
} // namespace FaturamentoDiario
