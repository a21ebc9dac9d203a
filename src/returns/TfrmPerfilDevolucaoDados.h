#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "lists/ListaDeclarada.h"
#include "lists/RelatorioGrade.h"

class Query;
struct ContextoLogin;

/// What the return profile selects beyond its boxes: the state, and how the grid groups and
/// sorts its rows (fields of the grid's columns; empty: no group, the state ascending).
struct FiltroPerfil
{
    ValoresFiltro valores; ///< by filter name, as the boxes hold them
    QString situacao = QStringLiteral("Todos");
    QString grupo;
    QString ordem = QStringLiteral("SITDEV");
    bool decrescente = false;
};

/// One group of the profile: its value, its items and the quantities sold and returned.
using GrupoPerfil = GrupoRelatorio;

/// The return profile ("Perfil de Devolução") as a report declared on the list base: one row per
/// returned item (FatDv2 with a returned quantity) with its return (FatDev) and, for an entry note
/// issued as NF-e, the other-type note that holds it (FatGer); the entry note's number is the
/// other-type note's, or the return's own when the return numbered it. Grouped, sorted, summed
/// (quantities sold and returned), printed and exported by the report base. Read only.
namespace PerfilDevolucao {
/// The report: its filters, the grid's columns, the statement, its sums and its print.
const RelatorioDeclarado &declaracao();
/// The list as a table: its filters, the grid's columns and the statement.
const ListaDeclarada &lista();
/// The states offered ("Todos" first).
QStringList situacoes();
/// A code as the profile compares it: a group of digits zero-padded to 3, a subgroup to 4, an
/// item to 5 (the class as typed); a text with anything but digits is kept.
QString completaCodigo(const QString &filtro, const QString &texto);
/// The profile's own part of a search: the state chosen ("Todos": no condition) and the item
/// codes completed.
void completa(FiltroRelatorio &f, const QString &situacao);
/// A search of the profile as the report base takes it.
FiltroRelatorio filtroDe(const FiltroPerfil &f);
/// Opens q on the profile (read a page at a time), every value bound. Throws
/// FiltroLista::ValorInvalido (a value that does not read on its box), DbError.
void seleciona(Query &q, const FiltroPerfil &f, const ContextoLogin &contexto);
/// The groups of the selection, in the group's order; empty without a group.
QList<GrupoPerfil> grupos(const FiltroPerfil &f, const ContextoLogin &contexto);
} // namespace PerfilDevolucao
