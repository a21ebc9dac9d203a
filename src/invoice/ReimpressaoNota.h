#pragma once

#include <QString>

#include "invoice/print/FonteNotaBanco.h"
#include "platform/db/Decimal.h"
#include "platform/db/FiltroLista.h"

class Query;
struct ContextoLogin;

/// The statements of the invoice reprint list (TfmManLn2) and its writes. The list narrows
/// FatPed by filters given as data; the corrections write only the columns they change, each
/// in one short transaction, so a column somebody else changed meanwhile keeps its value.
namespace ReimpressaoNota {

/// FatPed with the client's name and the seller's short name.
QString selectBase();
/// The filters of the list, in the order their conditions are joined: FLGIMP, NUMRES, CODEMP,
/// CODCLI, CODVEN, UFEFAT, NRONFS, DTERES1, DTERES2, DTEFAT1, DTEFAT2.
FiltroLista filtros();
/// " Order by ..." of the "Exibido por" choice (0 Cliente, 1 Vendedor, 2 Data, 3 Número).
QString ordem(int exibidoPor);
/// The restricted company mode of `contexto`: the single company of the mode, else the branch
/// companies; empty outside the mode. Its company is bound as :R_SEQIMP.
QString condicaoEmpresa(const ContextoLogin &contexto);

/// Opens the list: base + restricted mode + filters + ordering, every value bound.
void abreLista(Query &q, const FiltroLista &f, int exibidoPor, const ContextoLogin &contexto);
/// The list at start: today's (or the given day's) invoices that are "Faturado".
void abreListaDoDia(Query &q, const QDate &dia, const ContextoLogin &contexto);
/// The list narrowed to one invoicing.
void abreFaturamento(Query &q, const ChaveFaturamento &chave, const ContextoLogin &contexto);

/// The key of the list's current row.
ChaveFaturamento chaveAtual(const Query &q);

/// Writes the document-checked flag, the state and the first CFOP of the invoicing, and
/// nothing else. Throws DbError (rolled back).
void gravaDadosNota(const ChaveFaturamento &chave, const QString &flgSin, const QString &ufeFat, const QString &codCf1);
/// Writes the ICMS rate of one item, and nothing else. Throws DbError (rolled back).
void gravaAliquotaIcms(const ChaveFaturamento &chave, int seqPe2, const Decimal &icmPe2);
/// The first print confirmed: FLGIMP "Sim" and FLGATU "F" where FLGIMP is still "Nao". True when
/// the row was changed. Throws DbError (rolled back).
bool confirmaImpressao(const ChaveFaturamento &chave);

/// Why an invoicing of that state cannot be reprinted; empty when it can ("Faturado").
QString motivoRecusa(const QString &sitFat);

/// The check of a sheet range: the message of the first rule broken (empty when the range is
/// good) and which edit it belongs to (0 the initial sequence, 1 the final one).
QString validaFaixa(int inicial, int final, int qtdNfs, int &campo);

} // namespace ReimpressaoNota
