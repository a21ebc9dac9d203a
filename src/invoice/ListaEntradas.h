#pragma once

#include <QDate>
#include <QString>

#include "notebase/print/FonteNotaDevolucao.h"
#include "lists/ListaDeclarada.h"

class Query;

/// An entry-note selection: what the filter boxes hold, by filter name (blank ones are not used),
/// and the two choices of the form.
struct FiltroEntradas
{
    ValoresFiltro valores;
    enum Ordem { PorCliente, PorVendedor, PorData, PorNota } ordem = PorNota;
    enum Impresso { Sim, Nao, Todos } impresso = Todos;
};

/// The statements of the return entry-note list (TfmManEne) and its write.
namespace ListaEntradas {
/// The list as a table: its filters (FLGIMP from the "Impressão Confirmada ?" choice; the others
/// from their boxes, DTEDEV1/2 typed dd/mm/yyyy and TOTGER1/2 amounts), its grid's columns and
/// its statement.
const ListaDeclarada &lista();
/// The returns whose entry note was issued: the key, the grid's columns and the few others the
/// form reads.
QString sqlBase();
/// The list at start: the day's returns, by entry-note number.
QString sqlDoDia();
/// The returned items of the list's current return (parameters: its key).
QString sqlItens();
/// Prepares the list and its items for paged reading and for writing the note data.
void preparaLista(Query &lista, Query &itens);
/// Runs the list on q with every typed value bound. Throws FiltroLista::ValorInvalido, DbError.
void seleciona(Query &q, const FiltroEntradas &f);
/// The note data the list's panel edits: "Documento Conferido ?", state, CFOP and issue date.
struct DadosNotaEntrada
{
    bool conferido = false;
    QString ufe;
    QString cfo;
    QDate emissao;
};
/// Empty when the panel's data may be written; else why not (an empty or invalid date).
QString confereDadosNota(const DadosNotaEntrada &dados);
/// Writes those four columns of the list's current return, and nothing else, each guarded by
/// the value the list read (GravaNaLinha). Refuses data confereDadosNota refuses
/// (RefusedValueError). Throws UpdateConflictError, DbError.
void GravaDadosNota(Query &lista, const DadosNotaEntrada &dados);
/// The refusal of "Imprimir" for a return in that state; empty when it may print.
QString recusaImpressao(const QString &sitDev, int nroNfs);
}
