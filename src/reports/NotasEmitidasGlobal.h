#pragma once

#include "lists/RelatorioGrade.h"

/// The global issued-notes report ("Relação de Notas Fiscais Emitidas (Global)"): every note of a
/// period across the kinds of notes the company issues or receives (commercial invoices,
/// store-front notes, other-type notes, customer-issued return notes, returns with their own
/// note and on the customer's note, purchase entries, RMA notes), each with its totals of items,
/// note, ICMS, IPI, PIS and COFINS, copied per search into the work table FatR16.
///
/// An NF-e counts once sent, a paper note once printed (condicaoNotaEmitida). "Canceladas"
/// lists the cancelled notes instead; "Filtrar por data de Cancelamento" narrows the period by
/// the cancellation day. "Tipo de Operação" keeps the outgoing kinds ("Saida": invoices,
/// store-front, RMA) or the incoming ones ("Entrada": returns, entries); other-type and
/// customer-issued notes are narrowed by their own operation. "Nao Cadastrados" lists the notes of
/// clients not registered (FinCli.CodMcr '1'), and narrows no supplier's note. The transmission
/// period keeps only notes with a transmission day within it.
namespace NotasEmitidasGlobal {
const RelatorioDeclarado &declaracao();
/// The value of "Tipo de Nota Emitida" that lists the notes of clients not registered.
inline const char *naoCadastrados() { return "Nao Cadastrados"; }
} // namespace NotasEmitidasGlobal
