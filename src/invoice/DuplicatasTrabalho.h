#pragma once

#include <QString>

class Query;

#include "lists/FiltroEmpresa.h"
#include "lists/ListaDeclarada.h"

/// A duplicata selection: what the filter boxes hold, by filter name (blank ones are not used),
/// and the two choices of the form.
struct FiltroDuplicatas
{
    ValoresFiltro valores;
    enum Status { NaoCanceladas, Canceladas, StatusTodos } status = NaoCanceladas;
    enum Tipo { Recebidas, NaoRecebidas, TipoTodos } tipo = NaoRecebidas;
};

/// The statements of the duplicata print (TfmManLn5): its work rows in FatDup.
namespace DuplicatasTrabalho {
/// The list as a table: the filters of the selection (RESFAT1/2, NRONFS1/2, CODEMP, CODCLI,
/// CODVEN, CODBAN, DTECRE1/2 typed dd/mm/yyyy, TOTCRE1/2 amounts; SEQIMP from the restricted
/// company mode), the grid's columns and the work list's statement.
const ListaDeclarada &lista();
/// Registers a new opening of the duplicata print under its work key (GeraSeqArq) and removes
/// the work rows of openings that ended. Answers the key.
QString abre(int codUsu);
/// Removes this opening's rows and registration, then the rows of other openings that ended.
void encerra(const QString &chave);
/// Replaces this opening's rows by the instalments that the filter selects, each marked for
/// printing, for the user of `contexto` and within its restricted company mode; every typed
/// value is a bound parameter. Answers the rows copied. Throws
/// FiltroLista::ValorInvalido for a value that does not read, DbError from the database.
int seleciona(const QString &chave, const ContextoLogin &contexto, const FiltroDuplicatas &filtro);
/// Prepares the work list: its statement (opened by the selection), its key, and the write of
/// the print mark alone (cached, applied by the form).
void preparaLista(Query &lista);
/// The statement of the work list (parameter ArqDup): the key, the grid's columns and what
/// the duplicata print reads.
QString sqlLista();
}
