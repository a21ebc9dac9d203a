#pragma once

#include <QString>
#include <QVariantMap>

#include "lists/FiltroEmpresa.h"
#include "lists/ListaDeclarada.h"
#include "notebase/print/FonteNotaBanco.h"
#include "platform/db/Decimal.h"
#include "platform/db/FiltroLista.h"

class Query;

/// The statements of the invoice reprint list (TfmManLn2) and its writes. The list narrows
/// FatPed by filters given as data and is read a page at a time; the corrections go through
/// the list's own rows: each writes only the columns it changes, guarded by the values read
/// (a column somebody else changed meanwhile is reported, not overwritten), and reads its row
/// again.
namespace ReimpressaoNota {

/// The list as a table: its filters (FLGIMP from the "Impressão Confirmada ?" choice; NUMRES,
/// UFEFAT, NRONFS, CODEMP, CODCLI, CODVEN, DTERES1/2, DTEFAT1/2 from their boxes), its grid
/// columns and its statement.
const ListaDeclarada &lista();
/// The invoicings (FatPed) with the client's name and the seller's short name: the key, the
/// grid's columns and the few others the form reads, never the long observation lines.
QString selectBase();
/// The filters of the list (lista().filtroLista()).
FiltroLista filtros();
/// " Order by ..." of the "Exibido por" choice (0 Cliente, 1 Vendedor, 2 Data, 3 Número). By
/// number the newest notes come first.
QString ordem(int exibidoPor);
/// The items of the list's current invoicing (parameters: its key).
QString sqlItens();
/// Items read at a time (the list's items grid reads the next page as it scrolls to it).
constexpr int kItensPorPagina = 100;
/// Prepares the list and its items for paged reading and for writing their corrections.
void preparaLista(Query &lista, Query &itens);

/// Opens the list: base + the login's companies + filters + ordering, every value bound.
void abreLista(Query &q, const FiltroLista &f, int exibidoPor, const ContextoLogin &contexto);
/// The list at start: the given day's invoices that are "Faturado".
void abreListaDoDia(Query &q, const QDate &dia, const ContextoLogin &contexto);
/// The list narrowed to one invoicing.
void abreFaturamento(Query &q, const ChaveNota &chave, const ContextoLogin &contexto);

/// The key of the list's current row.
ChaveNota chaveAtual(const Query &q);

/// Empty when the state is one of FinUfe (or "EX", abroad) and the CFOP one of the CFOP table;
/// else why not.
QString confereDadosNota(const QString &ufeFat, const QString &codCf1);
/// Writes the document-checked flag, the state and the first CFOP of the list's current
/// invoicing, and nothing else. Refuses (RefusedValueError, nothing written) what
/// confereDadosNota refuses. Throws DbError (rolled back; the row keeps what was read),
/// UpdateConflictError when another desk changed one of them since the list read it.
void gravaDadosNota(Query &lista, const QString &flgSin, const QString &ufeFat, const QString &codCf1);
/// Writes the ICMS rate of the current item, and nothing else; throws as gravaDadosNota.
void gravaAliquotaIcms(Query &itens, const Decimal &icmPe2);
/// The columns confirmaImpressao writes and expects (FLGIMP, FLGATU, SITFAT) from the list's
/// current row, as the list read them.
QVariantMap impressaoLida(const Query &lista);
/// The first print confirmed: FLGIMP "Sim" and FLGATU "F" in one short transaction, guarded by
/// `lida` (impressaoLida): the note still "Faturado" and its marks as the list read them. True
/// when the row was changed; false when the print is confirmed already (in `lida` or, meanwhile,
/// at another desk). Throws UpdateConflictError with a message for the person (nothing written)
/// when the note was cancelled or its marks changed meanwhile, DbError.
bool confirmaImpressao(const ChaveNota &chave, const QVariantMap &lida);
/// The refusal of the confirmation of a note cancelled at another desk.
QString mensagemNotaAlterada();

/// Why an invoicing of that state cannot be reprinted; empty when it can ("Faturado").
QString motivoRecusa(const QString &sitFat);

/// The check of a sheet range: the message of the first rule broken (empty when the range is
/// good) and which edit it belongs to (0 the initial sequence, 1 the final one).
QString validaFaixa(int inicial, int final, int qtdNfs, int &campo);

} // namespace ReimpressaoNota
