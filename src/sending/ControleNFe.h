#pragma once

#include <QString>

#include "lists/ListaDeclarada.h"

class Query;
struct ContextoLogin;

/// The NF-e control list ("Controle de Notas Fiscais Eletrônicas"): every note issued as NF-e of
/// the registered families that declare their row (FaceControle: the commercial notes "VENDA",
/// the other-type notes "OUTRAS NOTAS", the returns' entry notes "DEVOLUÇÃO", the RMA notes
/// "RMA"), together, by note number and NF-e date: its key, its state and the last answer of the
/// tax authority.
namespace ControleNFe {

/// The list as a table: its filters (company, type, note number, NF-e date range; every value
/// bound), its grid and its statement (the union of the families' rows).
const ListaDeclarada &lista();
/// The types of the pick list, blank first.
QStringList tipos();
/// Opens q on the list's notes by the filters, within the login's companies; one family's notes
/// of a kind whose table is not there are simply not listed.
void abre(Query &q, const FiltroLista &f, const ContextoLogin &contexto);

} // namespace ControleNFe
