#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QVector>

#include <functional>

#include "lists/ListaDeclarada.h"
#include "platform/db/Decimal.h"
#include "platform/report/GridExport.h"
#include "platform/report/Report.h"

class QObject;
class QStandardItemModel;
class QTableView;
class Query;
struct ContextoLogin;

/// One source of a work-table report: an INSERT ... SELECT into the work table that writes the
/// search's work key (bound as :R_CHVTRB) in its key column and ends in a WHERE clause, to which
/// the search adds the conditions of the filters (" and ...", every value bound).
struct FonteTrabalho
{
    QString insercao;
    /// A filter's column in this source, by filter name; absent: the filter's own column; an empty
    /// column: the filter does not narrow this source.
    QHash<QString, QString> colunas;
    /// The company column the restricted company mode narrows in this source; none when empty.
    QString colunaEmpresa;
    /// Added, with the report's values of the mode (RelatorioDeclarado::valoresModoRestrito),
    /// while the restricted company mode is on.
    QString condicaoModoRestrito;
    /// Follows the conditions (" Group by ..." of a source that sums); none when empty.
    QString fim;
};

/// The work table a report fills before it reads: each search deletes the rows of the form's
/// work key, fills them from every source, reads them all (the list's statement selects from the
/// work table; RelatorioGrade adds the key's condition) and deletes them again, whether the
/// reading went well or not.
struct TabelaTrabalho
{
    QString tabela;      ///< "FatTrb"
    QString colunaChave; ///< "ChvTrb": the 22-character work key (GeraSeqArq)
    QVector<FonteTrabalho> fontes;
    bool ativa() const { return !tabela.isEmpty(); }
};

/// A pick list of the filter area for an option filter (CaixaFiltro::Opcao): its items, the
/// first one empty (no filter), and the item chosen at the start. The chosen text is the value.
struct ListaDeOpcoes
{
    QStringList itens;
    QString inicial;
    QString objeto; ///< the list's object name ("EdPsqModPfa")
};

/// One line of the totals of a banded report: its caption and its value, computed from the sums
/// the statement answered (by field name) for the rows of the search.
struct LinhaResumo
{
    QString titulo;
    std::function<QString(const QHash<QString, Decimal> &)> valor;
};

/// A filter-grid report declared once: the list (filters with their boxes, grid columns,
/// statement) and what a report adds to it: the columns summed per group and over every row, the
/// company column of the restricted company mode, the first sort, the printed page and title,
/// the proposed file name of its exports. The report base (TfmRelatorioGrade) builds the window
/// from it; RelatorioGrade reads, groups, sums, prints and exports by it.
struct RelatorioDeclarado
{
    ListaDeclarada lista;
    /// The window's caption, also the title of the exported files ("Perfil de Devolução").
    QString janela;
    /// The printed title ("Devoluções"); the caption when empty.
    QString titulo;
    /// The bold caption naming the rows, above the grid ("Notas Selecionadas"); none when empty.
    QString tituloLinhas;
    /// The company column the restricted company mode narrows ("dev.CodEmp"); none when empty.
    QString colunaEmpresa;
    /// The fields of the grid's columns summed per group and over every row, in this order.
    QStringList somas;
    /// The captions of summed fields that are no grid column (ListaDeclarada::outras: "TOTNFS"
    /// is "Total NF"), by field; the group panel and the totals show them.
    QHash<QString, QString> titulosSomas;
    /// The sort before a header is clicked (a field of the grid's columns).
    QString ordem;
    PageSetup pagina;
    /// The proposed name of an export, without its extension; the caption when empty.
    QString nomeArquivo;
    /// The proposed name is `nomeArquivo` followed by the day the form was opened (ddMMyyyy),
    /// in upper case for XML ("FatR0412082024.xls", "FATR0412082024.xml").
    bool nomeComData = false;
    /// With the day: the XML name keeps the prefix as written ("EstR0212082024.xml").
    bool xmlComoEscrito = false;
    /// The grid's pop-up menu offers "Colunas..." (the column chooser).
    bool colunasNoMenu = true;
    /// What a row is, one and many ("item", "itens"): the group lines and the counts.
    QString unidade = QStringLiteral("linha");
    QString unidades = QStringLiteral("linhas");
    /// The printed page header lists the company and the filters of the last search.
    bool filtrosNoCabecalho = true;
    /// A filter's caption in the printed header where it is not the box's ("Faturados no
    /// Periodo de" for the dates the screen calls "Emitidas no Periodo de"), by filter name.
    QHash<QString, QString> rotulosNoCabecalho;
    /// The print and the exports carry each group's sums and the sums of every row (the group
    /// panel and the grid's footer show them always).
    bool somasNaSaida = true;
    /// F5 prints (the preview), as most reports have it.
    bool f5Imprime = true;
    /// Object names of the window's parts, as the forms and their tests know them.
    QString nomeConsulta = QStringLiteral("consulta");
    QString nomeGrade = QStringLiteral("grRelatorio");
    QString nomeSelecionar = QStringLiteral("bSelecionar");
    QString nomeImprimir = QStringLiteral("bImprimir");
    /// Added to the statement, with its values bound, while the restricted company mode is on
    /// (" and PedLib.PedTip = 1 and COALESCE(PedLib.FlgDif, '') <> :R_FLGDIF"); the report's own
    /// condition beside the company column's narrowing.
    QString condicaoModoRestrito;
    QVariantMap valoresModoRestrito;
    /// The work table the search fills first (none when its table is empty).
    TabelaTrabalho trabalho;
    /// The pick lists of the option filters, by filter name; the report base builds them.
    QHash<QString, ListaDeOpcoes> listas;
    /// The digits a code filter's code is padded to in a banded report's header, by filter name.
    QHash<QString, int> digitosNoCabecalho;
    /// A banded report's totals, top to bottom (the statement sums the fields of `somas`).
    QVector<LinhaResumo> resumo;

    /// The column of a field; null for a field the grid does not show.
    const ColunaDeclarada *coluna(const QString &campo) const;
    /// The expression a column's field (or another selected field, ListaDeclarada::outras) is
    /// selected as (without its " as NAME"); empty for an unknown field, so no typed text ever
    /// reaches the statement.
    QString expressao(const QString &campo) const;
    /// The caption of a column by its field, or of a sum by titulosSomas (the field itself when
    /// unknown).
    QString tituloDe(const QString &campo) const;
    /// A sum's display format: its column's, or "###,###,##0.00".
    QString formatoDe(const QString &campo) const;
    QString tituloImpresso() const { return titulo.isEmpty() ? janela : titulo; }
    /// "Itens" from "itens".
    QString unidadesNoTitulo() const;
};

/// One search: what the boxes held, the form's own choices for its option filters, and how
/// the rows are grouped and sorted.
struct FiltroRelatorio
{
    ValoresFiltro valores; ///< by filter name, as the boxes held them
    ValoresFiltro opcoes;  ///< option filters (CaixaFiltro::Opcao): a blank value filters nothing
    /// The name beside each code box ("CODCLI": "CLIENTE PAULISTA LTDA"), for the printed header;
    /// a box of another kind that the form names here prints its name too ("CODGRU": "FERRAGENS").
    QHash<QString, QString> nomes;
    /// What an option filter showed ("Todos"), for the printed header; its value when absent.
    QHash<QString, QString> textos;
    /// The grid's column filters (field, value: a null value matches the blank cells); they
    /// narrow the rows, the groups and the sums alike.
    QList<QPair<QString, QVariant>> colunas;
    /// The form's work key of a work-table report.
    QString chaveTrabalho;
    /// Further values the form binds in its work sources' statements (a box of its own that
    /// changes what a source adds up, not which rows it takes), by parameter name.
    QVariantMap parametrosTrabalho;
    QString grupo; ///< a field of the grid's columns; empty: no group
    QString ordem; ///< a field of the grid's columns; empty: the declared sort
    bool decrescente = false;
};

/// One group of the result: its value as the grid shows it, its rows and its sums (in the
/// order of RelatorioDeclarado::somas).
struct GrupoRelatorio
{
    QString valor;
    qint64 linhas = 0;
    QVector<Decimal> somas;
};

/// The reading, grouping, sums, print and export of a declared report. Every filter value is a
/// bound parameter; column expressions come from the declaration only.
namespace RelatorioGrade {
/// The statement's " and ..." of the filters and of the restricted company mode, with its values.
/// Throws FiltroLista::ValorInvalido for a value that does not read on its box.
QString condicao(const RelatorioDeclarado &r, const FiltroRelatorio &f, const ContextoLogin &contexto,
                 QList<QPair<QString, QVariant>> &parametros);
/// The work rows of a search: the key's rows deleted, then each source's INSERT ... SELECT with
/// its conditions (every value bound). Throws FiltroLista::ValorInvalido, DbError.
void preencheTrabalho(const RelatorioDeclarado &r, const FiltroRelatorio &f, const ContextoLogin &contexto);
/// Deletes the rows of the search's work key.
void limpaTrabalho(const RelatorioDeclarado &r, const FiltroRelatorio &f);
/// The values of a column among the rows of the search (its own column filter left out), in
/// their order, at most `limite`; a blank cell as a null value.
QVariantList valoresDaColuna(const RelatorioDeclarado &r, const FiltroRelatorio &f, const ContextoLogin &contexto,
                             const QString &campo, int limite = 500);
/// The grid's column filters as the header of the print tells them: "Região = SUL; Valor = 10,00".
QString textoFiltrosDaGrade(const RelatorioDeclarado &r, const FiltroRelatorio &f);
/// The sort of the rows: the group's field first, then the chosen one (";"-joined, for Query).
QString ordenacao(const RelatorioDeclarado &r, const FiltroRelatorio &f);
/// Opens q on the report (read a page at a time as q's page size says), every value bound.
void seleciona(Query &q, const RelatorioDeclarado &r, const FiltroRelatorio &f, const ContextoLogin &contexto);
/// The groups of the search by the statement (count and sums), in the group's order; empty
/// without a group.
QList<GrupoRelatorio> grupos(const RelatorioDeclarado &r, const FiltroRelatorio &f, const ContextoLogin &contexto);
/// Every row of the search as one group: the count and the sums, by the statement.
GrupoRelatorio totais(const RelatorioDeclarado &r, const FiltroRelatorio &f, const ContextoLogin &contexto);
/// A group's or the total's sums as the grid footer shows them: "Itens: 4   Qtd. Vend.: 173,0000".
QString textoTotais(const RelatorioDeclarado &r, const GrupoRelatorio &g);

/// The lines the printed page header shows: the logged company (short name, name, address,
/// city), a blank, then one line per declared filter as the search had it ("Cliente : 101 -
/// NAME", a range "Emitidas de 01/03/2026 a 31/03/2026"), empty ones too, then a blank.
QStringList linhasDoCabecalho(const RelatorioDeclarado &r, const FiltroRelatorio &f, const ContextoLogin &contexto);

/// The rows as the view shows them (its columns, in its order), every row read, with a line
/// before each group ("Status: Devolvido (2 itens)") when `grupo` names a column and, when the
/// report exports its sums, a line after each group and one after every row with the sums
/// added up by the model from the rows it holds. The model owns nothing of the view.
QStandardItemModel *modeloAgrupado(const RelatorioDeclarado &r, const QTableView &view, const QString &grupo,
                                   QObject *dono);
/// Writes what the view shows (every row, grouped as the grid is) to `arquivo`. False with
/// `erro` set when the file cannot be written.
bool exporta(const RelatorioDeclarado &r, GridExport::Format formato, const QTableView &view, const QString &grupo,
             const QString &arquivo, QString *erro = nullptr);
/// The proposed file name of a format: the name with ".htm", ".xlsx" or ".xml" (with the day the
/// form was opened after it, when the report says so).
QString nomeProposto(const RelatorioDeclarado &r, GridExport::Format formato, const QDate &abertura = {});
/// The printed grid: the declared page and title, the header lines (linhasDoCabecalho, when
/// the report prints them), a header and a footer per group with its count (and sums), and the
/// sums of every row at the end (when the report prints them); the report engine adds the sums up while it lays the pages
/// out, afresh for every document.
/// `empresa`, the logged company's short name, stands on the left of every page's footer when the
/// report prints its header lines.
Report relatorio(const RelatorioDeclarado &r, const QTableView &view, const QString &grupo,
                 const QStringList &cabecalho = {}, const QString &empresa = {});
} // namespace RelatorioGrade
