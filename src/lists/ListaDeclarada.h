#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include "lists/FiltroEmpresa.h"
#include "notes/ColunaDeclarada.h"
#include "platform/db/FiltroLista.h"

/// The box a filter takes its value from, and how that value becomes the filter's.
enum class CaixaFiltro {
    Numero,       ///< digits only (other keys, Backspace too, are dropped)
    Texto,        ///< as typed, trimmed
    Valor,        ///< an amount as typed; blank or 0 leaves the filter out
    Data,         ///< a date box with its calendar; a date that does not exist is refused
    DataDigitada, ///< a date typed as dd/mm/yyyy; a text without a digit leaves the filter out
    Estado,       ///< blank and the 27 state codes
    Codigo,       ///< a code with its name and the lookup of its entity (F1, F2, "...")
    Opcao,        ///< no box: the form sets it from a choice of its own (an option group)
};

/// Where a filter's box goes in the filter area.
enum class PosicaoFiltro {
    Linha,  ///< a row of its own: the label, then the box
    AoLado, ///< on the row of the filter before it: its label and box together, in the next column
    Ate,    ///< the upper bound of the range begun by the filter before it, on that row
};

/// One filter of a list: what it narrows (column, comparison, kind of value), the box it takes
/// its value from, and the label that names it on the screen and in the messages about it.
struct FiltroDeclarado
{
    QString nome;   ///< the parameter (":F_" + nome) and the filter's name in the program
    QString rotulo; ///< the label (an Ate filter shows none of its own; its messages use it)
    CaixaFiltro caixa = CaixaFiltro::Numero;
    QString coluna;
    FiltroLista::Operador operador = FiltroLista::Igual;
    FiltroLista::Tipo tipo = FiltroLista::Inteiro;
    QString objeto; ///< the box's object name
    PosicaoFiltro posicao = PosicaoFiltro::Linha;
    /// A code box: its entity, the object names of its name box and lookup button, and the
    /// company's name column shown (NomEmp or ApeEmp).
    EntidadeFiltro entidade = EntidadeFiltro::Empresa;
    QString objetoNome;
    QString objetoBotao;
    QString colunaEmpresa = QStringLiteral("ApeEmp");
    /// The refusal of a company code without its company; empty: "Empresa Informada não
    /// Encontrada.".
    QString recusaEmpresa;
};

/// What a list's boxes hold, by filter name: a text as typed, or what a date box gives.
using ValoresFiltro = QHash<QString, QVariant>;

/// A list declared once, as a table: its filters with their boxes, its grid columns, its
/// statement. The list base builds the filter area from it, the condition (every value a bound
/// parameter) and the select list (the key, the grid's columns, and the few other columns the
/// form reads; no "Table.*", so long texts are read when a row is opened, not with the list).
struct ListaDeclarada
{
    QVector<FiltroDeclarado> filtros;
    QVector<ColunaDeclarada> colunas;
    /// The key's expressions ("FatPed.CodEmp", ...), selected first.
    QStringList chave;
    /// Other columns the form reads (status labels, panels, print), selected after the grid's.
    QStringList outras;
    /// " From ... Where ..." : the tables, their joins and the list's fixed condition.
    QString origem;
    /// Columns of the filter area that a code's name box spans.
    int colunasNome = 1;
    /// Whether a range shows "a" between its bounds.
    bool faixaComA = true;
    /// Filters that find their rows whatever the rest (an order, a note number): a value typed in
    /// the box of one of them empties the boxes of every other filter (a code's name box too) but
    /// those of `ficamNaBuscaDireta`.
    QStringList buscaDireta;
    QStringList ficamNaBuscaDireta;

    /// Every filter, with its label for the messages.
    FiltroLista filtroLista() const;
    /// "Select <key>, <grid columns>, <others>" + origem.
    QString selecao() const;
    /// The key's field names ("CODEMP;DTERES;..."), for the list's query.
    QString camposChave() const;
    const FiltroDeclarado *filtro(const QString &nome) const;
    /// Each filter of `f` takes its value from `valores` by its box's rule (an amount of 0 or a
    /// date without a digit left out; the rest through FiltroLista::define, which refuses a
    /// value that does not read with FiltroLista::ValorInvalido).
    void define(FiltroLista &f, const ValoresFiltro &valores) const;
};

/// Short names for the tables of the lists (`using namespace TabelaLista;` in a list's file).
namespace TabelaLista {
using C = CaixaFiltro;
using P = PosicaoFiltro;
using F = FiltroLista;
} // namespace TabelaLista

/// The code filters most lists share, with their usual boxes: "EdPsqCodEmp" with its name box and
/// "BbPsqEmp" (the company's `colunaEmpresa` shown), "EdPsqCodCli" with "EdPsqNomCli" and
/// "BbPsqCli", "EdPsqCodVen" with "EdPsqNomVen" and "BbPsqVen".
FiltroDeclarado FiltroCodigoEmpresa(const QString &coluna, const QString &caixaNome = QStringLiteral("EdPsqApeEmp"),
                                    const QString &colunaEmpresa = QStringLiteral("ApeEmp"));
FiltroDeclarado FiltroCodigoCliente(const QString &coluna);
FiltroDeclarado FiltroCodigoVendedor(const QString &coluna);
/// The supplier's code ("CODFOR"): its short name beside it, F1 and the button the search by
/// the start of the text, F2 the one that contains it.
FiltroDeclarado FiltroCodigoFornecedor(const QString &coluna, const QString &caixa = QStringLiteral("EdPsqCodFor"),
                                       const QString &caixaNome = QStringLiteral("EdPsqNomFor"));

/// The field name of a select expression: "FatPed.NumRes" gives NUMRES, "x as Cliente" CLIENTE.
QString CampoDaExpressao(const QString &expressao);

/// A composed column (a text put together from others, such as a code and a name) as the grid
/// shows it: its first `largura` characters, described to the client as that wide. The
/// database's text functions describe their result at their widest (TextoOcor: 1,750 characters,
/// 7 KB in every row of a page) however short the text; `largura` is the widest text the
/// composition gives, so nothing is cut.
QString ColunaComposta(const QString &expressao, int largura, const QString &nome);
