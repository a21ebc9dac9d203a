#pragma once

#include <QString>

#include "lists/ListaDeclarada.h"
#include "notes/TipoNota.h"

class DataSource;
class Query;
class QWidget;
class ThGrid;

/// The grids of the send road (the send list, the follow-up, their items), each declared once
/// as a table by the kind's descriptor and made here the same way for every form.
namespace GradesEnvio {

/// Items of a note read at a time by the items grids whose grade names the item's key.
constexpr int kItensPorPagina = 100;

/// A kind's grid as a table: the note's key first (the kind's key columns on `tabela`), then the
/// grid's columns and the others; `condicao` (" Where ...", may be empty) after the origin.
ListaDeclarada declara(const TipoNota &tipo, const QString &tabela, const GradeEnvio &grade,
                       const QString &condicao = {});
/// The send list: the kind's notes waiting to be sent (TipoNota::condicaoEnvio).
ListaDeclarada listaEnvio(const TipoNota &tipo);
/// The items of a note of the kind, by the note's key (the item's own key after it, when the
/// grade names one).
ListaDeclarada listaItens(const TipoNota &tipo, const GradeEnvio &grade);

/// A grid made: its query, data source and grid widget, and the table it was made from.
struct Grade
{
    Query *consulta = nullptr;
    DataSource *fonte = nullptr;
    ThGrid *grade = nullptr;
    ListaDeclarada lista;
};
/// The query ("FatPed" of the commercial notes: the kind's table names it), its source and a
/// read-only grid over it with the declared columns and formats; the query is opened later.
Grade monta(QWidget *form, const QString &nome, const QString &nomeGrade, const ListaDeclarada &lista);
/// The items grid under `notas`: its query follows the current note by the kind's key; an
/// item's NCM (NCMPE2) is its ClsIpi trimmed. No statement when the kind has no items grid.
Grade montaItens(QWidget *form, const TipoNota &tipo, const GradeEnvio &grade, Query *notas);
/// Whether the grid has a statement (a kind without items has none).
bool temItens(const TipoNota &tipo, const GradeEnvio &grade);

} // namespace GradesEnvio

/// The notes and their items as the send road's lists show them: the two queries, their sources
/// and grids, made from the kind's tables (the notes' query is named by the kind's table; the
/// items have no statement for a kind without items).
struct GradesNotaItens
{
    Query *FatPed = nullptr;
    Query *FatPe2 = nullptr;
    DataSource *DsFatPed = nullptr;
    DataSource *DsFatPe2 = nullptr;
    ThGrid *grFatPed = nullptr;
    ThGrid *grFatPe2 = nullptr;

    /// Makes them over `form`: the notes' grid declared by `notas`, the items' by `itens`.
    void montaGrades(QWidget *form, const TipoNota &tipo, const ListaDeclarada &notas, const GradeEnvio &itens);
};
