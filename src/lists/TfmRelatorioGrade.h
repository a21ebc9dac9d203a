#pragma once

#include <QDate>

#include "lists/RelatorioGrade.h"
#include "lists/TfmListaFiltrada.h"
#include "platform/report/GridExport.h"

class DataSource;
class DbGrid;
class QComboBox;
class QGridLayout;
class QKeyEvent;
class QLabel;
class QPushButton;
class QTableWidget;
class Query;
class ReportDocument;

/// Base of the filter-grid reports: a report is a declaration (RelatorioDeclarado) and what
/// truly differs. The base builds the filter area from the declared filters, "&Selecionar" and
/// "&Imprimir" under them, the group panel ("Agrupar por", the groups with their counts and sums
/// read by the statement), the grid (sorted by a click on a header, again the other way round)
/// with the sums of every row under it, and the grid's pop-up menu: "Exportar para..." (HTML,
/// EXCEL, "XML && XSL") and "Colunas..." (the column chooser). The print shows the filters of
/// the last search, not what the boxes hold since; its sums are added up by the report engine
/// for each document, so a preview and a print give the same totals.
class TfmRelatorioGrade : public TfmListaFiltrada
{
    Q_OBJECT
public:
    explicit TfmRelatorioGrade(const RelatorioDeclarado &declaracao, QWidget *parent = nullptr);
    ~TfmRelatorioGrade() override;

    QPushButton *bSelecionar = nullptr, *bImprimir = nullptr;
    /// The group panel: the column the grid groups by ("(nenhum)" first).
    QComboBox *cbAgrupar = nullptr;
    /// The groups of the search: value, rows and sums.
    QTableWidget *grGrupos = nullptr;
    /// The count and the sums of every row of the search.
    QLabel *lbTotais = nullptr;
    Query *consulta = nullptr;
    DataSource *fonte = nullptr;
    DbGrid *grRelatorio = nullptr;

    const RelatorioDeclarado &declaracao() const { return m_declaracao; }
    /// The filters, group and sort as the form holds them now.
    FiltroRelatorio filtro() const;
    /// The filters of the last search (the print's header), with the group and sort since.
    const FiltroRelatorio &ultimaPesquisa() const { return m_ultimo; }
    /// The field the grid groups by (empty: none).
    QString grupo() const;

    void bSelecionarClick();
    virtual void bImprimirClick();
    /// The document the print previews: the rows of the last search as the grid shows them.
    virtual ReportDocument documento() const;
    /// Exports every row (grouped as the grid is); asks for the file, proposing the report's
    /// name with the format's extension, when none is given. False when nothing was written.
    bool Exporta(GridExport::Format formato, const QString &arquivo = {});
    void HTMLClick() { Exporta(GridExport::Format::Html); }
    void ExcelClick() { Exporta(GridExport::Format::Xlsx); }
    void XMLClick() { Exporta(GridExport::Format::Xml); }
    void Colunas1Click();
    /// A click on a column header: sorts by it (again: the other way round).
    void OrdenaPor(int coluna);
    /// Groups by a column's field (empty: no group); an open list is sorted again.
    void Agrupa(const QString &campo);
    /// The grid's filter of a column: only the rows whose field holds `valor` (a null value: the
    /// blank cells); an invalid value drops the column's filter. The rows, the groups and the
    /// sums are read again with the filters of the last search; the filters stay for the next.
    void FiltraColuna(const QString &campo, const QVariant &valor);
    /// The values a column's filter offers: those of the rows the search found (whatever the
    /// other column filters), in order.
    QVariantList valoresDaColuna(const QString &campo);
    /// The grid's column filters now: "Região = SUL" (empty: none).
    QLabel *lbFiltrosGrade = nullptr;
    /// The pick list of an option filter (RelatorioDeclarado::listas); null for other names.
    QComboBox *lista(const QString &nome) const { return m_listas.value(nome); }
    /// The work key of a work-table report (GeraSeqArq, as long as the form lives).
    const QString &chaveTrabalho() const { return m_chaveTrabalho; }
    /// The day the form was opened (the exports' names of the reports that carry it).
    QDate abertura() const { return m_abertura; }

protected:
    /// The form's own part of a search (option filters, codes completed), before it reads.
    virtual void completaFiltro(FiltroRelatorio &) const {}
    /// Before a search takes its filters: a form whose fixed conditions follow the login (which
    /// may have changed since the form opened) declares them again here.
    virtual void antesDaPesquisa() {}
    /// The statement's sources and fixed conditions (ListaDeclarada::origem) from now on.
    void defineOrigem(const QString &origem) { m_declaracao.lista.origem = origem; }
    /// After a search that read its rows: the focus on the grid.
    virtual void aposPesquisa();
    /// The group panel, the groups, the grid and its totals (a report printed in bands hides them).
    QList<QWidget *> partesDaGrade() const;
    /// The filter area's grid and the row of its buttons, for the form's own controls.
    QGridLayout *gradeFiltros() const { return m_gradeFiltros; }
    int linhaBotoes() const { return m_linhaBotoes; }
    /// A row of the form's own among the filters, the rows below moving down one: right under
    /// the row of `depoisDe`, or under the declared filters and above the buttons. The row to
    /// put its controls on.
    int novaLinhaDeFiltro(QWidget *depoisDe = nullptr);
    /// The row of the form's own control for the declared filter `nome` (a pick list of an
    /// option filter): where the declaration puts it, above the box of the next filter that
    /// starts a row (that row and those below moving down one), else under the declared filters.
    int linhaDoFiltro(const QString &nome);
    /// At the first show: Tab takes the filter area as it stands on the screen, row by row and
    /// left to right, whatever order its controls were made in, then the buttons.
    void showEvent(QShowEvent *e) override;

    bool eventFilter(QObject *o, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    /// Reads the rows, groups and sums of `f` (filling the work table first, and emptying it
    /// after, for a work-table report); `f` becomes the last search once its rows are open.
    void le(const FiltroRelatorio &f);
    void atualizaGrupos();
    /// The group panel just shown: a frame in the workspace grows to the form's minimum.
    void daEspacoAosGrupos();
    /// The header's menu of a column: its filter's values.
    void menuDoTitulo(const QPoint &onde);

    RelatorioDeclarado m_declaracao;
    FiltroRelatorio m_ultimo;
    QString m_ordem;
    bool m_decrescente = false;
    QList<QPair<QString, QVariant>> m_colunas;
    QHash<QString, QComboBox *> m_listas;
    QString m_chaveTrabalho;
    QDate m_abertura = QDate::currentDate();
    QWidget *m_painelGrupos = nullptr;
    QGridLayout *m_gradeFiltros = nullptr;
    int m_linhaBotoes = 0;
    bool m_tabulacaoOrdenada = false;
};
