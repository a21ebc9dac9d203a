#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include "lists/ListaDeclarada.h"

struct TipoNota;

/// The filter area of a family's follow-up of its sent NF-e declared as a table (the other-type
/// and the return notes; the commercial one is the form's own): its boxes, what a box left
/// filled clears, the box that takes the focus, the boxes that start at today and the opening's
/// own narrowing. A family declares it through its follow-up facet (filtrosAcompanhamento).
struct FiltrosAcompanhamento
{
    QString formulario;                  ///< the form's object name ("fmManGr2_NFE")
    ListaDeclarada lista;                ///< the filters, in the order of their conditions
    QHash<QString, QStringList> limpa;   ///< a filter left filled empties these
    QHash<QString, QStringList> escolhas; ///< the choices of an option filter (a pick list)
    QString foco;                        ///< the filter focused when the form is shown
    QStringList hoje;                    ///< the date filters whose boxes start at today
    /// The column that the opening list (only) narrows to today, its boxes left empty.
    QString colunaAbertura;
    /// The object name of the area's select button ("bSelecionar"; the other-type notes' form
    /// names it "bbPesquisa").
    QString botaoSelecionar = QStringLiteral("bSelecionar");
};

/// The pieces the families' filter areas are made of.
namespace FiltrosAcompanhamentoBase {
/// "Table.Column" of the kind's header table.
QString coluna(const TipoNota &tipo, const QString &coluna);
/// A whole-number box ("No. da operação:").
FiltroDeclarado numero(const char *nome, const char *rotulo, const QString &coluna, const char *objeto,
                       TabelaLista::P posicao = TabelaLista::P::Linha);
/// A date box, one end of a range.
FiltroDeclarado data(const char *nome, const char *rotulo, const QString &coluna, FiltroLista::Operador operador,
                     const char *objeto, TabelaLista::P posicao);
/// A box of text as typed (a billing pattern's code).
FiltroDeclarado texto(const char *nome, const char *rotulo, const QString &coluna, const char *objeto);
/// A text filter without a box of its own: the form sets it from a choice (a pick list).
FiltroDeclarado opcao(const char *nome, const char *rotulo, const QString &coluna, const char *objeto);
/// The code filters' labels as the other labels of the area read (with the colon).
FiltroDeclarado rotulado(FiltroDeclarado d);
} // namespace FiltrosAcompanhamentoBase
