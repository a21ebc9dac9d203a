#pragma once

#include <QDate>
#include <QString>

#include "lists/FiltroEmpresa.h"
#include "lists/ListaDeclarada.h"
#include "notes/ChaveNota.h"
#include "notes/TipoNota.h"
#include "platform/db/Decimal.h"

class Query;
class TextPrintJob;
struct TextPrintSettings;

/// The statements of the released-orders list, kept apart from its window so that they are
/// tested without one. Every value typed or chosen reaches SQL as a bound parameter.
namespace LiberacoesFaturamento {

/// The list as a table: its filter (the order number's box), its grid columns (the releases
/// "Concluido" or "Faturando" with the client's name) and its statement.
const ListaDeclarada &lista();
/// The list's statement: releases "Concluido" or "Faturando", with the client's name, limited
/// to the login's companies. `numRes` blank lists every release; otherwise only that order
/// number (digits only). Sets text and parameters of the query.
/// Only the orders of the companies of the road's kind (paper, or NF-e by GerEmp.FLGNFE).
void preparaLista(Query &q, const QString &numRes, const ContextoLogin &contexto, VarianteNota variante);
/// Empty when the order's company issues its notes on the road of `variante`; else what tells
/// the person which road invoices it.
QString confereEstrada(int codEmp, VarianteNota variante);
/// Empty when order `numRes` is released on this road, or nowhere; else what tells the person
/// that the other road invoices it.
QString confereEstradaDoNumero(const QString &numRes, VarianteNota variante);
/// The list narrowed to one release (the keyed re-query of the actions).
void preparaChave(Query &q, const ChaveNota &chave);
/// The open invoicings of the current release, as the detail of the list.
QString sqlFaturamentos();

enum class Inicio {
    Iniciado,   ///< this desk moved the release to "Faturando": the database made the invoicing
    Faturando,  ///< already being invoiced (by this or another desk)
    Faturado,   ///< already invoiced
    Outro,      ///< any other state (or the release is gone): nothing to do
    OutraEstrada ///< the release's company issues its notes on the other road: nothing done
};
/// Starts the invoicing of a release "Concluido": sets PedTip 1 and SitLib "Faturando" in one
/// transaction through the guarded write, only while the release is still "Concluido" (two
/// desks pressing F4 together make one invoicing; the second gets Faturando). Throws DbError on
/// other failures.
Inicio iniciaFaturamento(const ChaveNota &chave);
/// The same from the list of a road (F4): the release's company is looked at in the reading of
/// the transaction that writes, and a company of the other road leaves the release as it is
/// (OutraEstrada; mensagemOutraEstrada() says which road invoices it).
Inicio iniciaFaturamento(const ChaveNota &chave, VarianteNota estrada);
/// What tells the person that the company's orders are invoiced on the other road.
QString mensagemOutraEstrada(int codEmp, VarianteNota variante);
/// Sends a release back to "Nao Concluido" (the database removes its open invoicing), only while
/// it is still in `sitLida`, the state the person saw ("Concluido" or "Faturando"): a release
/// that moved on at another desk meanwhile (its invoicing started or issued) is left as it is.
/// Throws RefusedValueError for another `sitLida`, UpdateConflictError (nothing written,
/// mensagemLiberacaoAlterada) when the release changed, DbError.
void retornaLiberacao(const ChaveNota &chave, const QString &sitLida);
/// The refusal of a return to the release of an order that changed at another desk.
QString mensagemLiberacaoAlterada();
/// The SitLib of a release (empty when it is gone).
QString situacao(const ChaveNota &chave);
/// SeqFat of the release's open invoicing ("Nao Concluido"), 0 when none.
int faturamentoAberto(const ChaveNota &chave);

/// The picking list's job: 137 columns of 17 cpi (the width of the paper, which its layout
/// fills), 6 lines per inch, 66 rows a page.
TextPrintSettings configuracaoSeparacao();
/// Composes the picking list "PEDIDO SEPARADO" of a release into an opened job set up by
/// configuracaoSeparacao(). An order without instalments (QtpRes 0) prints
/// no instalment value and an average term of 0. Throws DbError.
void compoeSeparacao(TextPrintJob &job, const ChaveNota &chave);
}
