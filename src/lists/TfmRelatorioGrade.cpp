/*
 * Builds a report window from its declaration and keeps the rows in the query, the groups with
 * their totals and the filters behind them in step. A search gathers the boxes into one filter,
 * reads by it and keeps it as the last search once the rows are read. Column filters, grouping,
 * sorting and the printed header then work from that kept filter, so a box edited later has no
 * effect until the next search. A report with a work table fills, reads and empties it within one
 * reading; what needs those rows afterwards uses the rows in memory or reads again.
 */
#include "lists/TfmRelatorioGrade.h"

#include <algorithm>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "controls/Mensagens.h"
#include "controls/PintaDegrade.h"
#include "frame/TfmManCol.h"
#include "frame/TfmPreview.h"
#include "platform/db/DataSource.h"
#include "platform/db/FiltroLista.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/widgets/QueryModel.h"
#include "services/Funcoes.h"

namespace {
/// Moves every item of `g` at row `r` or below one row down: row `r` is free.
void abreLinha(QGridLayout *g, int r)
{
    struct Posicao
    {
        QLayoutItem *item;
        int linha, coluna, linhas, colunas;
    };
    QList<Posicao> descem;
    // Backwards, because takeAt closes the gap and shifts the index of the later items; the ones
    // still to visit keep theirs.
    for (int i = g->count() - 1; i >= 0; --i) {
        Posicao p{nullptr, 0, 0, 0, 0};
        g->getItemPosition(i, &p.linha, &p.coluna, &p.linhas, &p.colunas);
        // Judged by the first row of the item: one that starts above r stays where it is, even
        // when it spans across r.
        if (p.linha < r)
            continue;
        p.item = g->takeAt(i);
        descem << p;
    }
    for (const Posicao &p : descem)
        g->addItem(p.item, p.linha + 1, p.coluna, p.linhas, p.colunas, p.item->alignment());
}

/// The row of `g` that holds `w` (directly or inside a cell of its own), or -1.
int linhaNaGrade(QGridLayout *g, QWidget *w)
{
    // The layout knows only the widgets placed in it directly, so a box inside a container is
    // found by climbing to the parent that is. A null widget, or a climb that runs out of parents,
    // ends in -1.
    for (QWidget *c = w; c; c = c->parentWidget()) {
        const int i = g->indexOf(c);
        if (i >= 0) {
            int linha = 0, coluna = 0, linhas = 0, colunas = 0;
            g->getItemPosition(i, &linha, &coluna, &linhas, &colunas);
            return linha;
        }
    }
    return -1;
}
/// Tab through the cells of `g` as the screen shows them, row by row and left to right. A control
/// takes Tab itself; a cell of several (a code with its button, a group of options) gives it to
/// those of its controls that take it.
void tabulacaoPelaGrade(QGridLayout *g)
{
    struct Celula
    {
        int linha, coluna;
        QWidget *w;
    };
    QList<Celula> celulas;
    for (int i = 0; i < g->count(); ++i) {
        Celula c{0, 0, g->itemAt(i)->widget()};
        int linhas = 0, colunas = 0;
        g->getItemPosition(i, &c.linha, &c.coluna, &linhas, &colunas);
        // Spacers and nested layouts have no widget and take no part in the order.
        if (c.w)
            celulas << c;
    }
    std::stable_sort(celulas.begin(), celulas.end(), [](const Celula &a, const Celula &b) {
        return a.linha != b.linha ? a.linha < b.linha : a.coluna < b.coluna;
    });
    const auto tomaTab = [](const QWidget *w) { return bool(w->focusPolicy() & Qt::TabFocus); };
    QList<QWidget *> ordem;
    for (const Celula &c : celulas) {
        if (tomaTab(c.w)) {
            ordem << c.w;
            continue;
        }
        for (QWidget *f : c.w->findChildren<QWidget *>()) {
            // Not the inside of a control that takes Tab itself (a combo box's editor).
            bool proprio = tomaTab(f);
            // Climbs from the control to the cell; one ancestor on the way that takes Tab is
            // enough to leave the control out.
            for (QWidget *p = f->parentWidget(); proprio && p != c.w; p = p->parentWidget())
                proprio = !tomaTab(p);
            if (proprio)
                ordem << f;
        }
    }
    // The chain is linked front to back (A to B, then B to C), since each call places the second
    // widget right after the first.
    for (qsizetype i = 1; i < ordem.size(); ++i)
        QWidget::setTabOrder(ordem.at(i - 1), ordem.at(i));
}
} // namespace

TfmRelatorioGrade::TfmRelatorioGrade(const RelatorioDeclarado &declaracao, QWidget *parent)
    : TfmListaFiltrada(parent), m_declaracao(declaracao), m_ordem(declaracao.ordem)
{
    setWindowTitle(m_declaracao.janela);
    // Closing deletes the window, so it has to be created on the heap, and a plain pointer kept to
    // it dangles after the close.
    setAttribute(Qt::WA_DeleteOnClose);

    consulta = new Query(this, m_declaracao.nomeConsulta);
    consulta->setTag(99); // opened by "&Selecionar" only
    consulta->setKeyFields(m_declaracao.lista.camposChave());
    // The source is named after the query with its first letter raised: "consulta" gives
    // "dsConsulta".
    fonte = new DataSource(this, consulta, QStringLiteral("ds") + m_declaracao.nomeConsulta.left(1).toUpper()
                                                + m_declaracao.nomeConsulta.mid(1));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    auto *cab = new CabecalhoDegrade(this);
    cab->setObjectName(QStringLiteral("PaintBox"));
    cab->setFixedHeight(26);
    layout->addWidget(cab);
    // Fills m_gradeFiltros, which the pick lists, the buttons and the row methods below all work
    // on, so it comes before them.
    QGroupBox *area = montaFiltros(m_declaracao.lista, &m_gradeFiltros);
    // The pick lists of the option filters, a row each where the declaration puts them (above
    // the next filter that starts a row): the first item empty (no filter).
    const QList<FiltroDeclarado> &filtros = m_declaracao.lista.filtros;
    for (qsizetype i = 0; i < filtros.size(); ++i) {
        const FiltroDeclarado &d = filtros.at(i);
        const auto it = m_declaracao.listas.constFind(d.nome);
        if (d.caixa != CaixaFiltro::Opcao || it == m_declaracao.listas.constEnd())
            continue;
        auto *cb = new QComboBox(area);
        cb->setObjectName(it->objeto.isEmpty() ? d.objeto : it->objeto);
        // The blank is added unless the list already begins with one, so index 0 is the "no
        // filter" choice in both cases, and an empty list still gets an item.
        if (it->itens.isEmpty() || !it->itens.constFirst().isEmpty())
            cb->addItem(QString());
        cb->addItems(it->itens);
        // findText answers -1 when the initial text is not in the list; qMax turns that into the
        // blank item at 0.
        cb->setCurrentIndex(qMax(0, cb->findText(it->inicial)));
        // Asked for before the label and the box are added, because it may push the rows below
        // down to free this one.
        const int linha = linhaDoFiltro(d.nome);
        m_gradeFiltros->addWidget(new QLabel(d.rotulo, area), linha, 0);
        m_gradeFiltros->addWidget(cb, linha, 1, 1, 2);
        m_listas.insert(d.nome, cb);
    }
    // One key serves the window for its whole life: filtro() hands it to each search, and le()
    // removes the rows stored under it after reading them.
    if (m_declaracao.trabalho.ativa())
        m_chaveTrabalho = GeraSeqArq();
    // The first row after the filters: with rows 0 to 4 in use the buttons go to row 5. From here
    // on, whoever opens a row above them must also raise m_linhaBotoes.
    m_linhaBotoes = m_gradeFiltros->rowCount();
    bSelecionar = new QPushButton(QStringLiteral("&Selecionar"), area);
    bSelecionar->setObjectName(m_declaracao.nomeSelecionar);
    bImprimir = new QPushButton(QStringLiteral("&Imprimir"), area);
    bImprimir->setObjectName(m_declaracao.nomeImprimir);
    m_gradeFiltros->addWidget(bSelecionar, m_linhaBotoes, 3);
    m_gradeFiltros->addWidget(bImprimir, m_linhaBotoes, 4);
    layout->addWidget(area);

    // The group panel: the column the rows are grouped by, and its groups.
    m_painelGrupos = new QWidget(this);
    auto *painel = new QHBoxLayout(m_painelGrupos);
    painel->setContentsMargins(0, 0, 0, 0);
    if (!m_declaracao.tituloLinhas.isEmpty()) {
        auto *linhas = new QLabel(m_declaracao.tituloLinhas, m_painelGrupos);
        linhas->setObjectName(QStringLiteral("lbLinhas"));
        QFont negrito = linhas->font();
        negrito.setBold(true);
        linhas->setFont(negrito);
        painel->addWidget(linhas);
        painel->addSpacing(24);
    }
    painel->addWidget(new QLabel(QStringLiteral("Agrupar por"), m_painelGrupos));
    cbAgrupar = new QComboBox(m_painelGrupos);
    cbAgrupar->setObjectName(QStringLiteral("cbAgrupar"));
    // The empty data of this item is what grupo() returns for no grouping; the other items carry
    // their field's name.
    cbAgrupar->addItem(QStringLiteral("(nenhum)"), QString());
    for (const ColunaDeclarada &c : m_declaracao.lista.colunas)
        cbAgrupar->addItem(c.titulo, c.campo);
    painel->addWidget(cbAgrupar);
    painel->addStretch();
    layout->addWidget(m_painelGrupos);

    // Group value, number of rows, then one column for each declared sum; atualizaGrupos fills the
    // cells by position in this same order.
    QStringList titulos{QStringLiteral("Grupo"), m_declaracao.unidadesNoTitulo()};
    for (const QString &s : m_declaracao.somas)
        titulos << m_declaracao.tituloDe(s);
    grGrupos = new QTableWidget(0, int(titulos.size()), this);
    grGrupos->setObjectName(QStringLiteral("grGrupos"));
    grGrupos->setHorizontalHeaderLabels(titulos);
    grGrupos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grGrupos->setSelectionBehavior(QAbstractItemView::SelectRows);
    grGrupos->setMaximumHeight(120);
    grGrupos->hide();
    layout->addWidget(grGrupos);

    grRelatorio = new DbGrid(this);
    grRelatorio->setObjectName(m_declaracao.nomeGrade);
    grRelatorio->setDataSource(fonte);
    colunasDeclaradas(m_declaracao.lista, grRelatorio, consulta);
    // The report's columns are wider together than a screen: the grid scrolls sideways
    // instead of widening the window past the workspace (its frame and close button cut off).
    grRelatorio->setMinimumWidth(0);
    grRelatorio->setReadOnlyRows();
    grRelatorio->setStyleSheet(QStringLiteral("QTableView { background: #ffffe1; color: navy; }"));
    grRelatorio->horizontalHeader()->setSectionsMovable(true);
    grRelatorio->horizontalHeader()->setSectionsClickable(true);
    // A right click on a title is answered by menuDoTitulo with the column's values, while one on
    // the grid itself gets the export menu of eventFilter.
    grRelatorio->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    lbFiltrosGrade = new QLabel(this);
    lbFiltrosGrade->setObjectName(QStringLiteral("lbFiltrosGrade"));
    lbFiltrosGrade->setStyleSheet(QStringLiteral("QLabel { color: maroon; }"));
    lbFiltrosGrade->hide();
    layout->addWidget(lbFiltrosGrade);
    layout->addWidget(grRelatorio, 1);
    lbTotais = new QLabel(this);
    lbTotais->setObjectName(QStringLiteral("lbTotais"));
    lbTotais->setStyleSheet(QStringLiteral("QLabel { color: navy; font-weight: bold; }"));
    layout->addWidget(lbTotais);
    defineLista(consulta, grRelatorio, windowTitle());
    // The work rows are read whole, in one statement, before they are deleted: no page after the
    // first is read by the values of the last row read (many rows share the work key and a sort
    // value, and those after the page's last one would be skipped).
    if (m_declaracao.trabalho.ativa())
        consulta->setPageSize(0);

    // A reading can leave a handler by an exception, which must not travel through Qt's event
    // dispatch; hence the guarded connections here and Application::guard around the menu actions
    // and F5.
    connectGuarded(bSelecionar, &QPushButton::clicked, this, &TfmRelatorioGrade::bSelecionarClick);
    connectGuarded(bImprimir, &QPushButton::clicked, this, &TfmRelatorioGrade::bImprimirClick);
    // activated comes from the user's choice and not from setCurrentIndex, so Agrupa can set the
    // box itself without being called again.
    connectGuarded(cbAgrupar, &QComboBox::activated, this, [this](int i) { Agrupa(cbAgrupar->itemData(i).toString()); });
    connectGuarded(grRelatorio->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfmRelatorioGrade::OrdenaPor);
    connectGuarded(grRelatorio->horizontalHeader(), &QHeaderView::customContextMenuRequested, this,
                   &TfmRelatorioGrade::menuDoTitulo);
}

TfmRelatorioGrade::~TfmRelatorioGrade() = default;

// Frees a row right below the one holding depoisDe, or just above the buttons when it is null, not
// in the grid, or not above the buttons. With the buttons in row 6 and the box in row 2, row 3 is
// returned and the buttons end in row 7; with no box, row 6 is returned and they end in row 7 too.
// The caller puts its controls in the freed row.
int TfmRelatorioGrade::novaLinhaDeFiltro(QWidget *depoisDe)
{
    const int acima = depoisDe ? linhaNaGrade(m_gradeFiltros, depoisDe) : -1;
    const int linha = acima >= 0 && acima < m_linhaBotoes ? acima + 1 : m_linhaBotoes;
    abreLinha(m_gradeFiltros, linha);
    ++m_linhaBotoes;
    return linha;
}

// Finds the row for a pick list so that the screen follows the order of the declaration. It takes
// the place of the next declared filter that starts a row and has its box in the grid: with A in
// row 0 and B in row 1, a list declared between them gets row 1 and B moves to row 2. A second
// list declared before B then gets row 2, below the first.
int TfmRelatorioGrade::linhaDoFiltro(const QString &nome)
{
    const QList<FiltroDeclarado> &filtros = m_declaracao.lista.filtros;
    qsizetype i = 0;
    while (i < filtros.size() && filtros.at(i).nome != nome)
        ++i;
    // A name that is not declared leaves i at the end, so the loop is skipped and the row comes
    // from the last line.
    for (qsizetype j = i + 1; j < filtros.size(); ++j) {
        if (filtros.at(j).posicao != PosicaoFiltro::Linha)
            continue;
        // A filter without a box in the grid gives -1 and the search goes on to the next one.
        if (const int r = linhaNaGrade(m_gradeFiltros, caixa(filtros.at(j).nome)); r >= 0) {
            abreLinha(m_gradeFiltros, r);
            // Once the buttons stand they have moved down with the rest, and their recorded row
            // must follow. While the constructor is still placing the pick lists there is nothing
            // to correct.
            if (bSelecionar)
                ++m_linhaBotoes;
            return r;
        }
    }
    // Declared after every box: under the filters (above the buttons once they stand).
    return bSelecionar ? novaLinhaDeFiltro() : m_gradeFiltros->rowCount();
}

void TfmRelatorioGrade::showEvent(QShowEvent *e)
{
    // Done once, at the first show rather than in the constructor, so that rows a derived form
    // adds after this constructor are in the order as well.
    if (!m_tabulacaoOrdenada) {
        m_tabulacaoOrdenada = true;
        tabulacaoPelaGrade(m_gradeFiltros);
    }
    TfmListaFiltrada::showEvent(e);
}

QString TfmRelatorioGrade::grupo() const { return cbAgrupar->currentData().toString(); }

// Takes a snapshot of the form as it stands now, without touching the last search. Besides the
// boxes it carries the grid's own state (column filters, group and sort order), which is why these
// survive a new search.
FiltroRelatorio TfmRelatorioGrade::filtro() const
{
    FiltroRelatorio f;
    f.valores = valoresDasCaixas();
    for (const FiltroDeclarado &d : m_declaracao.lista.filtros)
        if (d.caixa == CaixaFiltro::Codigo)
            if (const CampoCodigo c = codigoDoFiltro(d.nome); c.nome)
                f.nomes.insert(d.nome, c.nome->text().trimmed());
    // A pick list gives its text both as the option's value and as the text to show for it; the
    // blank item gives an empty string in both.
    for (auto it = m_listas.constBegin(); it != m_listas.constEnd(); ++it) {
        f.opcoes.insert(it.key(), it.value()->currentText().trimmed());
        f.textos.insert(it.key(), it.value()->currentText().trimmed());
    }
    f.colunas = m_colunas;
    f.chaveTrabalho = m_chaveTrabalho;
    f.grupo = grupo();
    f.ordem = m_ordem;
    f.decrescente = m_decrescente;
    return f;
}

void TfmRelatorioGrade::bSelecionarClick()
{
    // The exit check of the box being left runs first.
    bSelecionar->setFocus();
    // This hook runs before the boxes are read, so what it changes in them is part of the search;
    // completaFiltro runs after, on the gathered filter itself.
    antesDaPesquisa();
    FiltroRelatorio f = filtro();
    completaFiltro(f);
    try {
        le(f);
    } catch (const FiltroLista::ValorInvalido &v) {
        recusaNaCaixa(v);
    }
    aposPesquisa();
}

// The default end of a search. A report without a visible grid overrides it, as the focus would
// have nowhere to go.
void TfmRelatorioGrade::aposPesquisa() { grRelatorio->setFocus(); }

// What a report without a grid has to hide. A widget added to the grid's part of the window
// belongs here too, or it would stay on such a report's screen.
QList<QWidget *> TfmRelatorioGrade::partesDaGrade() const
{
    return {m_painelGrupos, grGrupos, lbFiltrosGrade, grRelatorio, lbTotais};
}

// The one way rows are read: a search, a new column filter and the regrouping of a work-table
// report all come here. m_ultimo is replaced only after the rows are read, so a refused filter
// does not become the last search, and before atualizaGrupos, which reads the groups by it.
void TfmRelatorioGrade::le(const FiltroRelatorio &f)
{
    const ContextoLogin &c = contextoComModo();
    if (!m_declaracao.trabalho.ativa()) {
        RelatorioGrade::seleciona(*consulta, m_declaracao, f, c);
        m_ultimo = f;
        atualizaGrupos();
        return;
    }
    // The work rows live only while the search reads them, however it ends.
    try {
        // Inside the try, so that a filling that stops halfway has its rows removed as well.
        RelatorioGrade::preencheTrabalho(m_declaracao, f, c);
        RelatorioGrade::seleciona(*consulta, m_declaracao, f, c);
        // Brings every row into memory while the work rows still exist; the groups and totals are
        // read before the removal for the same reason.
        consulta->fetchAll();
        m_ultimo = f;
        atualizaGrupos();
    } catch (...) {
        // A failure of the removal is swallowed here so that the rethrow below passes on the error
        // that ended the reading.
        try {
            RelatorioGrade::limpaTrabalho(m_declaracao, f);
        } catch (...) {
            // The first error is the one to report.
        }
        throw;
    }
    // Outside the try: after a good reading, an error in the removal is passed on and the removal
    // is not tried twice.
    RelatorioGrade::limpaTrabalho(m_declaracao, f);
}

// Holds one value per column: choosing "RJ" for a column filtered by "SP" replaces it. An invalid
// QVariant drops the column's filter, whereas a null one that has a type is still valid and
// filters by it. Before the first search the choice is just kept and shown; filtro() takes it into
// the search when it comes. A column that is not declared is ignored.
void TfmRelatorioGrade::FiltraColuna(const QString &campo, const QVariant &valor)
{
    if (!m_declaracao.coluna(campo))
        return;
    // Compared without regard to case, then stored under the declared spelling, so one column
    // cannot appear twice under two spellings.
    m_colunas.removeIf([&](const QPair<QString, QVariant> &c) { return c.first.compare(campo, Qt::CaseInsensitive) == 0; });
    if (valor.isValid())
        m_colunas << qMakePair(m_declaracao.coluna(campo)->campo, valor);
    // A filter holding the column filters alone, so the label does not repeat those of the boxes.
    FiltroRelatorio agora;
    agora.colunas = m_colunas;
    const QString texto = RelatorioGrade::textoFiltrosDaGrade(m_declaracao, agora);
    lbFiltrosGrade->setText(QStringLiteral("Filtros da grade: ") + texto);
    lbFiltrosGrade->setVisible(!texto.isEmpty());
    if (!consulta->isActive())
        return;
    // Starts from the last search and not from the boxes, which may have been edited since.
    FiltroRelatorio f = m_ultimo;
    f.colunas = m_colunas;
    le(f);
}

QVariantList TfmRelatorioGrade::valoresDaColuna(const QString &campo)
{
    if (!consulta->isActive())
        return {};
    if (!m_declaracao.trabalho.ativa())
        return RelatorioGrade::valoresDaColuna(m_declaracao, m_ultimo, contextoComModo(), campo);
    // The work rows are gone: the values of the rows read.
    QVariantList out;
    const Field *f = consulta->findField(campo);
    if (!f)
        return out;
    for (int row = 0; row < consulta->recordCount(); ++row) {
        const QVariant v = consulta->valueAt(row, f->index());
        if (!out.contains(v))
            out << v;
    }
    // Nulls come first, and two nulls count as equal: the test is false both ways, as std::sort
    // requires of equal elements.
    std::sort(out.begin(), out.end(), [](const QVariant &a, const QVariant &b) {
        if (a.isNull() || b.isNull())
            return a.isNull() && !b.isNull();
        return QVariant::compare(a, b) == QPartialOrdering::Less;
    });
    return out;
}

void TfmRelatorioGrade::menuDoTitulo(const QPoint &onde)
{
    // The sections can be dragged, so the position is turned into the logical column, which still
    // matches the model's field. A click past the last title gives -1 and opens no menu.
    const int coluna = grRelatorio->horizontalHeader()->logicalIndexAt(onde);
    const Field *f = coluna >= 0 ? grRelatorio->queryModel()->fieldAt(coluna) : nullptr;
    if (!f || !m_declaracao.coluna(f->name()))
        return;
    const QString campo = m_declaracao.coluna(f->name())->campo;
    QMenu menu(this);
    menu.addAction(QStringLiteral("(Todos)"), this, [this, campo] {
        Application::guard([this, campo] { FiltraColuna(campo, QVariant()); });
    });
    menu.addSeparator();
    FiltroRelatorio um;
    for (const QVariant &v : valoresDaColuna(campo)) {
        // The value is worded by the same function as the label of the grid's filters, then cut
        // after the first " = ": "Estado = SP" leaves "SP". The menu and the label therefore show
        // a value alike.
        um.colunas = {qMakePair(campo, v)};
        QString texto = RelatorioGrade::textoFiltrosDaGrade(m_declaracao, um);
        texto = texto.mid(texto.indexOf(QLatin1String(" = ")) + 3);
        menu.addAction(texto, this, [this, campo, v] { Application::guard([this, campo, v] { FiltraColuna(campo, v); }); });
    }
    menu.exec(grRelatorio->horizontalHeader()->mapToGlobal(onde));
}

// Rebuilds the group table and the totals line from m_ultimo, which must already describe the rows
// in the query. With the query closed nothing is read: the table is emptied and hidden, and the
// totals are cleared.
void TfmRelatorioGrade::atualizaGrupos()
{
    const bool aberta = consulta->isActive();
    const QList<GrupoRelatorio> gs =
        aberta ? RelatorioGrade::grupos(m_declaracao, m_ultimo, contextoComModo()) : QList<GrupoRelatorio>();
    grGrupos->setRowCount(int(gs.size()));
    for (int i = 0; i < gs.size(); ++i) {
        const GrupoRelatorio &gp = gs.at(i);
        QStringList textos{gp.valor, QString::number(gp.linhas)};
        // Bounded by both lists, so a group that brings fewer sums than declared leaves its last
        // cells empty.
        for (int k = 0; k < m_declaracao.somas.size() && k < gp.somas.size(); ++k)
            textos << formatNumber(gp.somas.at(k), m_declaracao.formatoDe(m_declaracao.somas.at(k)));
        for (int c = 0; c < textos.size(); ++c) {
            auto *item = new QTableWidgetItem(textos.at(c));
            if (c > 0)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grGrupos->setItem(i, c, item);
        }
    }
    // Noted before the change, so the window grows when the table appears and not at each refresh
    // while it is showing.
    const bool mostrava = grGrupos->isVisible();
    grGrupos->setVisible(!m_ultimo.grupo.isEmpty() && aberta);
    if (grGrupos->isVisible() && !mostrava)
        daEspacoAosGrupos();
    if (!aberta) {
        lbTotais->clear();
        return;
    }
    // The total of the groups is the total of every row; without groups, one more reading.
    GrupoRelatorio total;
    // Groups are added up only when the group's field has a declared expression. Two groups of 3
    // rows and 100.00, and 2 rows and 50.00, then give 5 rows and 150.00 without another
    // statement.
    if (m_ultimo.grupo.isEmpty() || m_declaracao.expressao(m_ultimo.grupo).isEmpty()) {
        total = RelatorioGrade::totais(m_declaracao, m_ultimo, contextoComModo());
    } else {
        // Sized first, so that each declared sum has its zero to add to even when no group came
        // back.
        total.somas.resize(m_declaracao.somas.size());
        for (const GrupoRelatorio &gp : gs) {
            total.linhas += gp.linhas;
            for (int k = 0; k < total.somas.size() && k < gp.somas.size(); ++k)
                total.somas[k] += gp.somas.at(k);
        }
    }
    lbTotais->setText(RelatorioGrade::textoTotais(m_declaracao, total));
}

void TfmRelatorioGrade::daEspacoAosGrupos()
{
    // A frame in the workspace does not follow its form's minimum: without this the groups
    // take the room of the filters, squeezing their boxes shut.
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    if (!sub || !isVisible())
        return;
    // Makes the layout count the table that has just been shown; otherwise the size hint could
    // still be the old one.
    if (layout())
        layout()->activate();
    // What is missing in each direction, with a surplus counted as zero, so the window grows and
    // does not shrink: a minimum of 800x700 against a size of 900x600 gives 0x100.
    const QSize falta = (minimumSizeHint() - size()).expandedTo(QSize(0, 0));
    if (falta == QSize(0, 0))
        return;
    QSize alvo = sub->size() + falta;
    QRect livre = sub->mdiArea() ? sub->mdiArea()->viewport()->rect() : QRect(QPoint(), alvo);
    // No larger than the workspace, even if the form then stays below its minimum.
    alvo = alvo.boundedTo(livre.size());
    sub->resize(alvo);
    // Still within the workspace: up and left as far as the growth needs.
    QPoint onde = sub->pos();
    // Moves the frame just enough for its far edge to fit: in a workspace 700 high, a frame at 200
    // that is now 600 high goes to 100. The outer qMax keeps the top left corner from going
    // negative.
    onde.setX(qMax(0, qMin(onde.x(), livre.width() - alvo.width())));
    onde.setY(qMax(0, qMin(onde.y(), livre.height() - alvo.height())));
    sub->move(onde);
}

// Also works when called from code, since it moves the box to the field itself; an unknown field
// falls back to "(nenhum)". Before any search just the choice is kept, and the next search picks
// it up.
void TfmRelatorioGrade::Agrupa(const QString &campo)
{
    const int i = cbAgrupar->findData(campo);
    cbAgrupar->setCurrentIndex(i < 0 ? 0 : i);
    // Stored first: the sort order and the groups below are both worked out from m_ultimo.
    m_ultimo.grupo = grupo();
    if (!consulta->isActive()) {
        grGrupos->hide();
        return;
    }
    if (m_declaracao.trabalho.ativa()) {
        // The groups are read by the statement: the work rows again.
        le(m_ultimo);
        return;
    }
    // The rows again in the group's order, with the same filters.
    consulta->setSortFields(RelatorioGrade::ordenacao(m_declaracao, m_ultimo));
    atualizaGrupos();
}

// A click on another column sorts it ascending, and a click on the current one turns the direction
// round: ascending, descending, ascending again.
void TfmRelatorioGrade::OrdenaPor(int coluna)
{
    const Field *f = grRelatorio->queryModel()->fieldAt(coluna);
    if (!f)
        return;
    const QString campo = f->name().toUpper();
    m_decrescente = campo == m_ordem ? !m_decrescente : false;
    m_ordem = campo;
    // Written in both places: the form's own fields serve the next search, m_ultimo the rows on
    // screen and a later regrouping.
    m_ultimo.ordem = m_ordem;
    m_ultimo.decrescente = m_decrescente;
    grRelatorio->horizontalHeader()->setSortIndicator(coluna, m_decrescente ? Qt::DescendingOrder : Qt::AscendingOrder);
    grRelatorio->horizontalHeader()->setSortIndicatorShown(true);
    if (consulta->isActive())
        consulta->setSortFields(RelatorioGrade::ordenacao(m_declaracao, m_ultimo));
}

// The rows are taken from the grid as it stands, while the header lines tell the filters of the
// last search.
ReportDocument TfmRelatorioGrade::documento() const
{
    return RelatorioGrade::relatorio(m_declaracao, *grRelatorio, grupo(),
                                     RelatorioGrade::linhasDoCabecalho(m_declaracao, m_ultimo, contexto()),
                                     contexto().apeEmp)
        .build();
}

void TfmRelatorioGrade::bImprimirClick()
{
    // The exit check of the box being left runs first; before any search the page shows the
    // header and no rows. The preview closed, the focus is back where F5 was pressed (the grid
    // being read keeps its row under the arrows).
    const QPointer<QWidget> antes = QApplication::focusWidget();
    if (bImprimir->isVisible())
        bImprimir->setFocus();
    TfmPreview::Visualiza(documento(), this);
    if (antes && antes != bImprimir && isAncestorOf(antes) && antes->isVisible() && antes->isEnabled())
        antes->setFocus();
}

// Answers false when there was no search, when the dialog is cancelled and when the writing fails;
// only the last shows a message. A name passed in skips the dialog.
bool TfmRelatorioGrade::Exporta(GridExport::Format formato, const QString &arquivo)
{
    if (!consulta->isActive())
        return false;
    QString caminho = arquivo;
    if (caminho.isEmpty()) {
        static const char *const filtros[] = {"HTML File (*.htm *.html)", "Planilha do Excel (*.xlsx)", "XML File (*.xml)"};
        static const char *const extensoes[] = {"htm", "xlsx", "xml"};
        // The format is the index into both tables, so their order must follow that of
        // GridExport::Format.
        const int i = int(formato);
        QFileDialog dialogo(this, QStringLiteral("Exportar"));
        dialogo.setObjectName(QStringLiteral("SaveDialog"));
        dialogo.setAcceptMode(QFileDialog::AcceptSave);
        dialogo.setOption(QFileDialog::DontUseNativeDialog);
        dialogo.setNameFilter(QString::fromLatin1(filtros[i]));
        // Added to a name typed without an extension: "vendas" becomes "vendas.xlsx" for the
        // spreadsheet.
        dialogo.setDefaultSuffix(QString::fromLatin1(extensoes[i]));
        dialogo.selectFile(RelatorioGrade::nomeProposto(m_declaracao, formato, m_abertura));
        if (ModalRunner::exec(&dialogo) != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
            return false;
        caminho = dialogo.selectedFiles().constFirst();
    }
    QString erro;
    if (!RelatorioGrade::exporta(m_declaracao, formato, *grRelatorio, grupo(), caminho, &erro)) {
        MostraMensagem(QStringLiteral("Não foi possível gravar o arquivo %1. %2").arg(caminho, erro), QStringLiteral("E"));
        return false;
    }
    return true;
}

void TfmRelatorioGrade::Colunas1Click()
{
    TfmManCol dlg(this);
    dlg.CarregaColunas(grRelatorio);
    dlg.Executa();
}

bool TfmRelatorioGrade::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::ContextMenu && o == grRelatorio) {
        auto *c = static_cast<QContextMenuEvent *>(e);
        QMenu menu(this);
        if (m_declaracao.colunasNoMenu)
            menu.addAction(QStringLiteral("Colunas..."), this, [this] { Application::guard([this] { Colunas1Click(); }); });
        QMenu *exportar = menu.addMenu(QStringLiteral("Exportar para ..."));
        QAction *html =
            exportar->addAction(QStringLiteral("HTML ..."), this, [this] { Application::guard([this] { HTMLClick(); }); });
        html->setStatusTip(QStringLiteral("Exportar Relatorio no Formato HTML"));
        QAction *excel =
            exportar->addAction(QStringLiteral("EXCEL ..."), this, [this] { Application::guard([this] { ExcelClick(); }); });
        excel->setStatusTip(QStringLiteral("Exportar Relatorio no Formato EXCEL"));
        // The doubled ampersand shows as a single one; alone it would mark a shortcut letter.
        QAction *xml = exportar->addAction(QStringLiteral("XML && XSL ..."), this,
                                           [this] { Application::guard([this] { XMLClick(); }); });
        xml->setStatusTip(QStringLiteral("Exportar Relatorio no Formato XML "));
        menu.exec(c->globalPos());
        // The event stops here, so the base class does not handle the same click.
        return true;
    }
    return TfmListaFiltrada::eventFilter(o, e);
}

void TfmRelatorioGrade::keyPressEvent(QKeyEvent *e)
{
    // Where the declaration does not give F5 to printing, the key goes to the base like the
    // others. The call is virtual, so a derived report applies its own conditions for printing.
    if (e->key() == Qt::Key_F5 && m_declaracao.f5Imprime) {
        Application::guard([this] { bImprimirClick(); });
        return;
    }
    TfmListaFiltrada::keyPressEvent(e);
}
