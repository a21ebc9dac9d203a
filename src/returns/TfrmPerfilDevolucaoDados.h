#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "lists/ListaDeclarada.h"
#include "platform/db/Decimal.h"
#include "platform/report/GridExport.h"
#include "platform/report/Report.h"

class QAbstractItemModel;
class QStandardItemModel;
class QTableView;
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

/// One group of the profile: its value and what its rows add up to.
struct GrupoPerfil
{
    QString valor;
    int itens = 0;
    Decimal vendido;
    Decimal devolvido;
};

/// The statements of the return profile ("Perfil de Devolução"): one row per returned item
/// (FatDv2 with a returned quantity) with its return (FatDev) and, for an entry note issued as
/// NF-e, the other-type note that holds it (FatGer); a paper entry note's number is the
/// return's own. Read only.
namespace PerfilDevolucao {
/// The list as a table: its filters, the grid's columns and the statement.
const ListaDeclarada &lista();
/// The states offered ("Todos" first).
QStringList situacoes();
/// A code as the profile compares it: a group of digits zero-padded to 3, a subgroup to 4, an
/// item to 5 (the class as typed); a text with anything but digits is kept.
QString completaCodigo(const QString &filtro, const QString &texto);
/// The statement's " and ..." of the filters and the restricted company mode, with its values.
QString condicao(const FiltroPerfil &f, const ContextoLogin &contexto, QList<QPair<QString, QVariant>> &parametros);
/// Opens q on the profile (read a page at a time), every value bound. Throws
/// FiltroLista::ValorInvalido (a value that does not read on its box), DbError.
void seleciona(Query &q, const FiltroPerfil &f, const ContextoLogin &contexto);
/// The sort of the rows: the group's column first, then the chosen one (";"-joined, for Query).
QString ordenacao(const FiltroPerfil &f);
/// The groups of the current selection, in the group's order; empty without a group.
QList<GrupoPerfil> grupos(const FiltroPerfil &f, const ContextoLogin &contexto);
/// The caption of a grid column by its field ("SITDEV": "Status").
QString tituloDe(const QString &campo);

/// The rows as the grid shows them, with a header row before each group ("Status: Devolvido
/// (2 itens)") when `grupo` names a column; the columns in the view's order. The model owns
/// nothing of the view.
QStandardItemModel *modeloAgrupado(const QTableView &view, const QString &grupo, QObject *dono);
/// Writes the grid's rows (every row, grouped as the grid is) to `arquivo` in `formato`.
/// False with `erro` set when the file cannot be written.
bool exporta(GridExport::Format formato, const QTableView &view, const QString &grupo, const QString &arquivo,
             QString *erro = nullptr);
/// The proposed file name of a format: "Perfil de Devolução.htm", ".xlsx", ".xml".
QString nomeProposto(GridExport::Format formato);
/// The printed grid: "Devoluções", A4 landscape, margins 12.7 mm, a group header per group.
Report relatorio(const QTableView &view, const QString &grupo);
} // namespace PerfilDevolucao
