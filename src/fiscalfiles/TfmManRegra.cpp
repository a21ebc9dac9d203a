/*
 * Runs a record screen whose table, columns, filters, orders, grid, usage checks and printed list
 * come from a DeclaracaoRegra. The constructor creates the query and its data source, has
 * montaTela build the search and edit pages, then hooks new, scroll, delete, save and print.
 * Searching turns the filter boxes into SQL through MontaPesquisa and reopens the one query that
 * the grid, the edit boxes and the report share. A subclass fills the edit page with grupo,
 * adiciona and the box makers, which share a grid cursor and a Tab order, so the order of those
 * calls is the layout. Saving validates, refuses to make inactive a row in use, then writes inside
 * one transaction.
 */
#include "fiscalfiles/TfmManRegra.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QVBoxLayout>

#include "controls/Mensagens.h"
#include "controls/ThDBEdit.h"
#include "controls/ThDBNavigator.h"
#include "controls/ThEditAlfa.h"
#include "controls/ThGrid.h"
#include "frame/TfmPreview.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/FieldBinding.h"
#include "platform/widgets/LookupCombo.h"
#include "platform/widgets/PickEdit.h"
#include "platform/widgets/SilentAbort.h"
#include "services/Globais.h"

namespace {

/// A row in use is refused under the table's own caption; its users are on the clipboard.
void avisaUso(QMessageBox::Icon icone, const QString &titulo, const QString &texto)
{
    MostraAviso(icone, titulo, texto);
}

} // namespace

namespace regras {

// Puts a backslash before each LIKE wildcard, and before the backslash itself, so that typed text
// matches literally: "10%_A" becomes "10\%\_A". It works only with the ESCAPE '\' clause that
// MontaPesquisa adds to its LIKE conditions.
QString EscapaLike(const QString &texto)
{
    QString r;
    r.reserve(texto.size());
    for (const QChar c : texto) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            r += QLatin1Char('\\');
        r += c;
    }
    return r;
}

// Starts from "WHERE 1 = 1" so that each filter can simply append its own " AND". Table and column
// names come from the declaration and go into the text; what the user typed goes only into
// parameters. A filter that is blank after trimming adds neither condition nor parameter.
Consulta MontaPesquisa(const DeclaracaoRegra &d, const FiltroRegra &f)
{
    Consulta c;
    c.sql = QStringLiteral("SELECT * FROM %1 WHERE 1 = 1").arg(d.tabela);
    if (d.temStatus && !f.status.trimmed().isEmpty()) {
        // Where a null status counts as active, COALESCE reads it as 1, so "Ativo" finds those
        // rows and "Inativo" leaves them out. A bare FLGATIVO comparison would drop them from both
        // searches.
        const QString coluna = d.statusNuloAtivo ? QStringLiteral("COALESCE(FLGATIVO, 1)") : QStringLiteral("FLGATIVO");
        c.sql += QStringLiteral(" AND %1 = :STATUS").arg(coluna);
        // Any text other than "Ativo" that is not blank searches for 0.
        c.parametros.insert(QStringLiteral("STATUS"), f.status.trimmed() == QLatin1String("Ativo") ? 1 : 0);
    }
    const QString tipo = f.tipo.trimmed();
    if (!d.colunaTipo.isEmpty() && !tipo.isEmpty() && tipo != QLatin1String("Todos")) {
        c.sql += QStringLiteral(" AND %1 = :TIPO").arg(d.colunaTipo);
        c.parametros.insert(QStringLiteral("TIPO"), tipo);
    }
    const QString codigo = f.codigo.trimmed();
    if (!codigo.isEmpty()) {
        // By prefix, the code "51" searches for "51%", or for "%51%" in the "Inteligente" search.
        // Without codigoPorPrefixo the code must be equal and the kind of search plays no part.
        if (d.codigoPorPrefixo) {
            c.sql += QStringLiteral(" AND %1 LIKE :CODIGO ESCAPE '\\'").arg(d.colunaCodigo);
            c.parametros.insert(QStringLiteral("CODIGO"),
                                (f.inteligente ? QStringLiteral("%") : QString()) + EscapaLike(codigo) + QLatin1Char('%'));
        } else {
            c.sql += QStringLiteral(" AND %1 = :CODIGO").arg(d.colunaCodigo);
            c.parametros.insert(QStringLiteral("CODIGO"), codigo);
        }
    }
    const QString descricao = f.descricao.trimmed();
    if (!descricao.isEmpty()) {
        // Both sides are put in capitals, the column by the database and the text by Qt, so the
        // search ignores case. "venda" becomes "VENDA%", or "%VENDA%" in the "Inteligente" search.
        c.sql += QStringLiteral(" AND UPPER(%1) LIKE :DESCRICAO ESCAPE '\\'").arg(d.colunaDescricao);
        c.parametros.insert(QStringLiteral("DESCRICAO"), (f.inteligente ? QStringLiteral("%") : QString())
                                                            + EscapaLike(descricao.toUpper()) + QLatin1Char('%'));
    }
    if (!d.colunaClassificacao.isEmpty() && !f.classificacao.trimmed().isEmpty()) {
        c.sql += QStringLiteral(" AND TRIM(%1) = :CLASSIFICACAO").arg(d.colunaClassificacao);
        c.parametros.insert(QStringLiteral("CLASSIFICACAO"), f.classificacao.trimmed());
    }
    // An index out of range falls to the nearest order: with three orders, 7 becomes 2 and -1
    // becomes 0.
    const int ordem = qBound(0, f.ordem, int(d.ordens.size()) - 1);
    if (!d.ordens.isEmpty())
        c.sql += QStringLiteral(" ORDER BY ") + d.ordens.at(ordem).colunas;
    return c;
}

// Runs each usage query in turn and gathers the first column of all its rows as the names of the
// users. An empty list means that no query found a use, which the callers take as leave to delete
// or make inactive.
QStringList UsosDaRegra(const UsoRegra &uso, const QVariant &codigo, const QVariant &tipo)
{
    QStringList r;
    for (const QString &sql : uso.consultas) {
        QVariantMap p{{QStringLiteral("COD"), codigo.toString().trimmed()}};
        // TIP is bound only for a query whose text mentions it, so queries that look by code alone
        // can stand in the same list.
        if (sql.contains(QLatin1String(":TIP"), Qt::CaseInsensitive))
            p.insert(QStringLiteral("TIP"), tipo.toString().trimmed());
        QSqlQuery q = Database::exec(sql, p);
        while (q.next())
            r << Database::cleaned(q.value(0)).toString().trimmed();
    }
    // A user found by several queries is listed once, at the place where it was first found.
    r.removeDuplicates();
    return r;
}

// Compares the whole text, after trimming and putting it in capitals, and gives 0 for any type not
// listed. The literals must keep the exact spelling of the values compared, "EXEESSO" included: a
// changed letter sends that type to 0.
int RegimeDoTipoEmpresa(const QString &tipEmp)
{
    const QString t = tipEmp.trimmed().toUpper();
    if (t == QLatin1String("SIMPLES NACIONAL - EXEESSO DE SUBLIMITE DE RECEITA BRUTA"))
        return 2;
    if (t == QLatin1String("SIMPLES NACIONAL"))
        return 1;
    if (t == QLatin1String("REGIME NORMAL") || t == QLatin1String("NORMAL"))
        return 3;
    return 0;
}

// A blank abbreviation gives an empty name without going to the database. Otherwise the
// abbreviation is trimmed and put in capitals before the lookup, so " sp " is searched as "SP".
QString NomeDoEstado(const QString &sigla)
{
    const QString uf = sigla.trimmed().toUpper();
    if (uf.isEmpty())
        return {};
    return Database::cleaned(Database::scalar(QStringLiteral("SELECT NOMUFE FROM GerUfe WHERE SIGUFE = :UF"),
                                              {{QStringLiteral("UF"), uf}}))
        .toString()
        .trimmed();
}

namespace {
void negrito(QWidget *w, bool sim)
{
    QFont f = w->font();
    f.setBold(sim);
    w->setFont(f);
}
} // namespace

// The query and its data source must exist before montaTela, which ties the navigator, the grid
// and the "Ativo" box to them. The hooks come after it because they use the pages and the
// navigator it creates.
TfmManRegra::TfmManRegra(const DeclaracaoRegra &declaracao, QWidget *parent) : TfmPadrao(parent), m_decl(declaracao)
{
    EscFecha = true;
    QuRegras = new Query(this, QStringLiteral("QuRegras"));
    // At opening every row, in the first order.
    QuRegras->setSql(MontaPesquisa(m_decl, FiltroRegra()).sql);
    QuRegras->setCachedUpdates(true);
    QuRegras->setUpdateTable(m_decl.tabela);
    QuRegras->setKeyFields(m_decl.chave);
    dsRegras = new DataSource(this, QuRegras, QStringLiteral("dsRegras"));
    montaTela();

    QuRegras->onNewRecord = [this](Query &q) {
        // Where the declaration asks for the right to include, the first character of gDireitos
        // must be "S"; an empty string refuses too. The abort comes before any field of the new
        // row is filled.
        if (m_decl.testaDireitoInclusao && !(gDireitos.size() >= 1 && gDireitos.at(0) == QLatin1Char('S')))
            throw SilentAbort();
        // The row starts active before novoRegistro runs, so a subclass can still choose another
        // status there.
        if (m_decl.temStatus)
            q.setValue(QStringLiteral("FLGATIVO"), 1);
        novoRegistro(q);
        // The page is changed before the focus is set, since a box on a hidden page can't take it.
        // The key boxes may still be locked from the row shown before, so they are opened here,
        // and the first of them gets the focus in place of whichever box the change of page chose.
        pcPaginas->setCurrentWidget(tsIdentificacao);
        for (QWidget *w : std::as_const(m_caixasChave)) {
            w->setEnabled(true);
            negrito(w, false);
        }
        if (!m_caixasChave.isEmpty())
            m_caixasChave.first()->setFocus();
    };
    QuRegras->afterScroll = [this](Query &) { travaChaves(); };
    QuRegras->afterOpen = [this](Query &) { travaChaves(); };
    QuRegras->afterCancel = [this](Query &) { travaChaves(); };
    // A row never stored can't be in use, so it is deleted without a check. For a stored row with
    // users, their names go to the clipboard and the abort stops the deletion.
    QuRegras->beforeDelete = [this](Query &q) {
        if (m_decl.uso.consultas.isEmpty() || q.updateStatus() == UpdateStatus::Inserted)
            return;
        const QStringList usos = usosDoRegistro();
        if (usos.isEmpty())
            return;
        QGuiApplication::clipboard()->setText(usos.join(QLatin1Char('\r')) + QLatin1Char('\r'));
        const UsoRegra &u = m_decl.uso;
        // The message is the declaration's text for deletion, else its general usage text, else
        // the fixed sentence. The title falls back from tituloExclusao to titulo in the same way.
        const QString texto = !u.textoExclusao.isEmpty() ? u.textoExclusao
                              : !u.texto.isEmpty()       ? u.texto
                                                         : QStringLiteral("Registro em uso e não poderá ser excluído.");
        avisaUso(QMessageBox::Information, u.tituloExclusao.isEmpty() ? u.titulo : u.tituloExclusao, texto);
        throw SilentAbort();
    };
    navRegras->BeforeSalva = [this](QObject *) { salva(); };
    navRegras->OnSalva = [this](QObject *) {
        // The row is stored now: its key is locked as any stored row's.
        travaChaves();
        aposGravar(*QuRegras);
    };
    navRegras->OnImprime = [this](QObject *) { imprime(); };
    // Without a title for the list there is nothing to print, so the button is taken off the
    // navigator.
    if (m_decl.tituloListagem.isEmpty())
        navRegras->SetEnabledButtons(navRegras->EnabledButtons() - TnavButtons{nbImprime});
}

// Builds the search page whole, but leaves the edit page with only an empty grid and, where there
// is a status, the "Ativo" box. The boxes of the record are added later through adiciona and
// grupo.
void TfmManRegra::montaTela()
{
    auto *raiz = new QVBoxLayout(this);
    auto *topo = new QHBoxLayout;
    topo->addStretch();
    navRegras = new ThDBNavigator(this);
    navRegras->setObjectName(QStringLiteral("navRegras"));
    navRegras->setDataSource(dsRegras);
    topo->addWidget(navRegras);
    raiz->addLayout(topo);

    pcPaginas = new QTabWidget(this);
    pcPaginas->setObjectName(QStringLiteral("pcPaginas"));
    raiz->addWidget(pcPaginas, 1);

    // --- "&Visualizar"
    tsVisualizar = new QWidget;
    tsVisualizar->setObjectName(QStringLiteral("tsVisualizar"));
    auto *lv = new QVBoxLayout(tsVisualizar);
    auto *titPesq = new QLabel(m_decl.tituloPesquisa.isEmpty() ? QStringLiteral("Informações para Pesquisa")
                                                               : m_decl.tituloPesquisa);
    negrito(titPesq, true);
    lv->addWidget(titPesq);
    auto *filtros = new QGridLayout;
    EdPsqCodigo = new ThEditAlfa(tsVisualizar);
    EdPsqCodigo->setObjectName(QStringLiteral("EdPsqCodigo"));
    EdPsqDescricao = new ThEditAlfa(tsVisualizar);
    EdPsqDescricao->setObjectName(QStringLiteral("EdPsqDescricao"));
    CbPsqTipo = new QComboBox(tsVisualizar);
    CbPsqTipo->setObjectName(QStringLiteral("CbPsqTipo"));
    CbPsqTipo->addItems(m_decl.tipos);
    // The search starts on the last type declared. With no types the index is -1, no selection,
    // and the empty text that gives filters nothing.
    CbPsqTipo->setCurrentIndex(m_decl.tipos.size() - 1);
    CbPsqStatus = new QComboBox(tsVisualizar);
    CbPsqStatus->setObjectName(QStringLiteral("CbPsqStatus"));
    CbPsqStatus->addItems({QString(), QStringLiteral("Ativo"), QStringLiteral("Inativo")});
    // The status box is created even where the table has no status, but then stays hidden and out
    // of the grid; btSelecionarClick passes a blank status in that case.
    CbPsqStatus->setVisible(m_decl.temStatus);
    filtros->addWidget(new QLabel(QStringLiteral("Código:")), 0, 0);
    filtros->addWidget(EdPsqCodigo, 0, 1);
    filtros->addWidget(new QLabel(QStringLiteral("Descrição:")), 0, 2);
    filtros->addWidget(EdPsqDescricao, 0, 3);
    filtros->addWidget(new QLabel(QStringLiteral("Tipo:")), 1, 0);
    filtros->addWidget(CbPsqTipo, 1, 1);
    if (m_decl.temStatus) {
        filtros->addWidget(new QLabel(QStringLiteral("Status:")), 1, 2);
        filtros->addWidget(CbPsqStatus, 1, 3);
    }
    // This box exists only where a classification column is declared, so code that reads it must
    // test the pointer first. The blank first item stands for no filter.
    if (!m_decl.colunaClassificacao.isEmpty()) {
        CbPsqClassificacao = new QComboBox(tsVisualizar);
        CbPsqClassificacao->setObjectName(QStringLiteral("CbPsqClassificacao"));
        CbPsqClassificacao->addItem(QString());
        CbPsqClassificacao->addItems(m_decl.classificacoes);
        filtros->addWidget(new QLabel(QStringLiteral("Classificação:")), 1, 4);
        filtros->addWidget(CbPsqClassificacao, 1, 5);
    }
    auto *gbOrdem = new QGroupBox(QStringLiteral(" Exibido Por "), tsVisualizar);
    auto *lo = new QHBoxLayout(gbOrdem);
    rgOrdem = new QButtonGroup(this);
    for (int i = 0; i < m_decl.ordens.size(); ++i) {
        auto *r = new QRadioButton(m_decl.ordens.at(i).titulo, gbOrdem);
        r->setObjectName(QStringLiteral("rbOrdem%1").arg(i));
        // The button's id is its index in ordens, and MontaPesquisa uses that same index to pick
        // the ORDER BY. Reordering the declaration therefore moves both together.
        rgOrdem->addButton(r, i);
        lo->addWidget(r);
        r->setChecked(i == 0);
    }
    auto *gbBusca = new QGroupBox(QStringLiteral(" Tipo de Busca"), tsVisualizar);
    auto *lb = new QHBoxLayout(gbBusca);
    rgBusca = new QButtonGroup(this);
    auto *rbIniciais = new QRadioButton(QStringLiteral("Iniciais"), gbBusca);
    rbIniciais->setObjectName(QStringLiteral("rbIniciais"));
    auto *rbInteligente = new QRadioButton(QStringLiteral("Inteligente"), gbBusca);
    rbInteligente->setObjectName(QStringLiteral("rbInteligente"));
    rgBusca->addButton(rbIniciais, 0);
    // The id 1 is what btSelecionarClick tests to turn the "Inteligente" search on.
    rgBusca->addButton(rbInteligente, 1);
    rbIniciais->setChecked(true);
    lb->addWidget(rbIniciais);
    lb->addWidget(rbInteligente);
    filtros->addWidget(gbOrdem, 2, 0, 1, 2);
    filtros->addWidget(gbBusca, 2, 2, 1, 2);
    btSelecionar = new QPushButton(QStringLiteral("&Selecionar"), tsVisualizar);
    btSelecionar->setObjectName(QStringLiteral("btSelecionar"));
    btSelecionar->setDefault(true);
    filtros->addWidget(btSelecionar, 0, 4);
    lv->addLayout(filtros);
    auto *titGrade = new QLabel(m_decl.tituloGrade.isEmpty() ? QStringLiteral("Regras Selecionadas") : m_decl.tituloGrade);
    negrito(titGrade, true);
    lv->addWidget(titGrade);
    grRegras = new ThGrid(tsVisualizar);
    grRegras->setObjectName(QStringLiteral("grRegras"));
    grRegras->setDataSource(dsRegras);
    grRegras->setColumns(colunasPeloTitulo(grRegras, m_decl.grade));
    grRegras->setReadOnlyRows();
    lv->addWidget(grRegras, 1);
    lv->addWidget(new QLabel(QStringLiteral("Crtl+'I'-Incluir Ctrl+'E'-Excluir Ctrl+'S'-Salvar")));
    pcPaginas->addTab(tsVisualizar, QStringLiteral("&Visualizar"));

    // --- "&Identificação"
    tsIdentificacao = new QWidget;
    tsIdentificacao->setObjectName(QStringLiteral("tsIdentificacao"));
    auto *li = new QVBoxLayout(tsIdentificacao);
    pnEdicao = new QWidget(tsIdentificacao);
    pnEdicao->setObjectName(QStringLiteral("pnEdicao"));
    // Bands from top to bottom: the pairs before any group, then the groups, side by side within
    // a band.
    m_pagina = new QVBoxLayout(pnEdicao);
    // The page's own margins are the tab's.
    m_pagina->setContentsMargins(0, 0, 0, 0);
    lyEdicao = new QGridLayout;
    m_pagina->addLayout(lyEdicao);
    // Boxes added before the first call to grupo fall into this grid, two pairs of label and box
    // to a line.
    novaGrade(lyEdicao, 2);
    li->addWidget(pnEdicao);
    if (m_decl.temStatus) {
        ChAtivo = new QCheckBox(QStringLiteral("Ativo"), tsIdentificacao);
        ChAtivo->setObjectName(QStringLiteral("ChAtivo"));
        FieldBinding *b = bindField(ChAtivo, dsRegras, QStringLiteral("FLGATIVO"));
        b->setCheckValues(1, 0);
        // A rule without status is listed and used as an active one: so its box shows it.
        b->setNullChecked(m_decl.statusNuloAtivo);
        li->addWidget(ChAtivo);
        connectGuarded(ChAtivo, &QCheckBox::clicked, this, &TfmManRegra::ChAtivoClick);
    }
    li->addStretch();
    pcPaginas->addTab(tsIdentificacao, QStringLiteral("&Identificação"));

    connectGuarded(btSelecionar, &QPushButton::clicked, this, &TfmManRegra::btSelecionarClick);
    connectGuarded(grRegras, &QAbstractItemView::doubleClicked, this,
                   [this] { pcPaginas->setCurrentWidget(tsIdentificacao); });
    // Connected after both pages are added: QTabWidget emits currentChanged for the first tab it
    // receives, which would move the focus while the screen is still being built.
    connectGuarded(pcPaginas, &QTabWidget::currentChanged, this, [this] {
        if (pcPaginas->currentWidget() == tsVisualizar)
            EdPsqCodigo->setFocus();
        else if (pcPaginas->currentWidget() == tsIdentificacao)
            focaPrimeiraCaixa();
    });
}

/// A column declared without a width is at least as wide as its caption (in bold, as the column
/// the list is ordered by shows it): the caption is read whole.
QList<QueryModel::Column> TfmManRegra::colunasPeloTitulo(const QTableView *grade, QList<QueryModel::Column> colunas)
{
    // Measures in bold, the widest form the caption takes, and adds 24 pixels of room. With a
    // default section of 100, a caption of 130 gives 154 and one of 60 gives 100. A column with a
    // positive width is left as declared.
    QFont fonteTitulo = grade->horizontalHeader()->font();
    fonteTitulo.setBold(true);
    const QFontMetrics medida(fonteTitulo);
    for (QueryModel::Column &c : colunas)
        if (c.width <= 0)
            c.width = qMax(grade->horizontalHeader()->defaultSectionSize(), medida.horizontalAdvance(c.title) + 24);
    return colunas;
}

/// The page of the row opens on its first box the user may type in (in the order Tab walks, the
/// locked key boxes passed over), not on the "Ativo" box.
void TfmManRegra::focaPrimeiraCaixa()
{
    // If the focus is already inside the edit area it stays there, so a box that was focused on
    // purpose is not taken from the user.
    QWidget *foco = QApplication::focusWidget();
    if (foco && pnEdicao->isAncestorOf(foco))
        return;
    for (QWidget *w : std::as_const(m_ordemTab))
        if (w != ChAtivo && w->isEnabled()) {
            w->setFocus();
            return;
        }
}

void TfmManRegra::showEvent(QShowEvent *e)
{
    // Only the first showing chooses the page and the focus; when the window is hidden and shown
    // again, the user's page is kept. The Tab place of "Ativo" is also settled here, because
    // montaTela creates that box before a subclass has added its own.
    const bool primeira = !m_mostrada;
    m_mostrada = true;
    TfmPadrao::showEvent(e);
    if (primeira) {
        // "Ativo" left under the boxes is reached by Tab after them.
        if (ChAtivo && !m_ordemTab.isEmpty() && !m_ordemTab.contains(ChAtivo))
            QWidget::setTabOrder(m_ordemTab.last(), ChAtivo);
        pcPaginas->setCurrentWidget(tsVisualizar);
        EdPsqCodigo->setFocus();
    }
}

namespace {
/// What takes the focus by Tab in a box: the box, or the boxes it is made of.
void focaveis(QWidget *w, QList<QWidget *> &r)
{
    // A widget that takes Tab itself ends the descent, so its inner parts are not listed apart.
    // Only a container such as the one lado makes is opened, and its children come in the order
    // they were added to it. Child windows are skipped.
    if (w->focusPolicy() & Qt::TabFocus) {
        r << w;
        return;
    }
    for (QObject *o : w->children())
        if (auto *filho = qobject_cast<QWidget *>(o); filho && !filho->isWindow())
            focaveis(filho, r);
}
} // namespace

// Points adiciona at another grid and puts its cursor back on the first cell. A pair takes two
// grid columns, the label at 2n and the box at 2n + 1; at least one pair is kept, so a line always
// has room for a box.
void TfmManRegra::novaGrade(QGridLayout *grade, int pares)
{
    m_grade = grade;
    m_pares = qMax(1, pares);
    m_linha = 0;
    m_coluna = 0;
}

QWidget *TfmManRegra::adiciona(const QString &rotulo, QWidget *caixa, bool linhaInteira)
{
    // A box for the whole line can't share a line already begun, so the cells left on that line
    // stay empty.
    if (linhaInteira && m_coluna != 0) {
        ++m_linha;
        m_coluna = 0;
    }
    // A box without a label (a check box that names itself) starts where the label would.
    const int colunas = linhaInteira ? m_pares * 2 - 1 : 1;
    if (!rotulo.isEmpty()) {
        auto *l = new QLabel(rotulo, pnEdicao);
        l->setBuddy(caixa);
        m_grade->addWidget(l, m_linha, m_coluna * 2);
        m_grade->addWidget(caixa, m_linha, m_coluna * 2 + 1, 1, colunas);
    } else {
        m_grade->addWidget(caixa, m_linha, m_coluna * 2, 1, colunas + 1);
    }
    // The boxes take the width a line leaves; the labels keep theirs.
    m_grade->setColumnStretch(m_coluna * 2 + 1, 1);
    if (linhaInteira || ++m_coluna == m_pares) {
        ++m_linha;
        m_coluna = 0;
    }
    // Tab walks the boxes in the order they are placed: along a line, then down the group, then
    // on to the next group.
    QList<QWidget *> novos;
    // A composite box can hold several Tab stops; each is chained after the last one known, so
    // m_ordemTab must only grow at its end. focaPrimeiraCaixa walks the same list.
    focaveis(caixa, novos);
    for (QWidget *w : std::as_const(novos)) {
        if (!m_ordemTab.isEmpty())
            QWidget::setTabOrder(m_ordemTab.last(), w);
        m_ordemTab << w;
    }
    return caixa;
}

// Makes the new group the target of the following adiciona calls. It opens a new band when asked
// to go below, or when there is no band yet; otherwise it shares the current band's width equally
// with the groups already there.
QGroupBox *TfmManRegra::grupo(const QString &titulo, int pares, PosicaoGrupo posicao)
{
    auto *g = new QGroupBox(titulo, pnEdicao);
    if (posicao == PosicaoGrupo::Abaixo || !m_faixa) {
        m_faixa = new QHBoxLayout;
        m_pagina->addLayout(m_faixa);
    }
    m_faixa->addWidget(g, 1);
    auto *grade = new QGridLayout(g);
    // Narrow margins, so that a page of several groups fits the screen; a group shorter than the
    // one beside it keeps its lines at the top.
    grade->setContentsMargins(8, 4, 8, 4);
    grade->setAlignment(Qt::AlignTop);
    novaGrade(grade, pares);
    return g;
}

// Joins two boxes into one widget that adiciona can place as a single box. The layout takes both
// over as children of the new widget. The focus proxy sends the focus given to the whole, by its
// label's shortcut for instance, to the code.
QWidget *TfmManRegra::lado(QWidget *codigo, QWidget *outro)
{
    auto *w = new QWidget(codigo->parentWidget());
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    // A short code in a box of its size (bold, as a locked key shows it), what goes with it in
    // the rest.
    if (auto *e = qobject_cast<QLineEdit *>(codigo); e && e->maxLength() <= 10) {
        QFont negrito = e->font();
        negrito.setBold(true);
        // Room for one character more than the limit, measured in "M": a code of 4 gets the width
        // of five, plus 12 pixels. A QLineEdit without a limit of its own allows 32767 characters
        // and so keeps its free width.
        e->setMaximumWidth(QFontMetrics(negrito).horizontalAdvance(QString(e->maxLength() + 1, QLatin1Char('M'))) + 12);
    }
    l->addWidget(codigo);
    l->addWidget(outro, 1);
    w->setFocusProxy(codigo);
    return w;
}

// Creates a box tied to a field of the shared data source but does not place it; adiciona does
// that. A largura of 0 or less sets no limit on the text.
ThDBEdit *TfmManRegra::caixa(const char *nome, const QString &campo, int largura)
{
    auto *e = new ThDBEdit(pnEdicao);
    e->setObjectName(QString::fromLatin1(nome));
    e->setDataSource(dsRegras);
    e->setDataField(campo);
    if (largura > 0)
        e->setMaxLength(largura);
    return e;
}

PickEdit *TfmManRegra::lista(const char *nome, const QString &campo, const QStringList &valores)
{
    auto *p = new PickEdit(pnEdicao);
    p->setObjectName(QString::fromLatin1(nome));
    p->addItems(valores);
    p->setListOnly(true);
    bindField(p, dsRegras, campo);
    return p;
}

LookupCombo *TfmManRegra::codigos(const char *nome, const QString &campo, const QString &sql, const QString &chave,
                                  const QString &colunas)
{
    auto *l = new LookupCombo(pnEdicao);
    l->setObjectName(QString::fromLatin1(nome));
    // The query, key and columns stay on the widget as properties, so recarrega can fill the same
    // list again later with other parameters. They must be set before the first recarrega below.
    // The columns are separated by semicolons, and their number is the number of list columns.
    l->setProperty("sqlLista", sql);
    l->setProperty("chaveLista", chave);
    l->setProperty("colunasLista", colunas);
    l->setListColumnCount(int(colunas.split(QLatin1Char(';')).size()));
    // As wide as the page gives it, not as its longest name: the open list shows the names whole.
    l->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    l->setMinimumContentsLength(12);
    recarrega(l);
    bindField(l, dsRegras, campo);
    return l;
}

void TfmManRegra::recarrega(LookupCombo *lista, const QVariantMap &parametros)
{
    Query q;
    q.setSql(lista->property("sqlLista").toString());
    q.setParams(parametros);
    q.open();
    // The value is read before the list is refilled and put back after it. The combo's signals are
    // blocked meanwhile, so that listeners don't take the refill for a choice by the user.
    const QVariant atual = lista->value();
    const QSignalBlocker bloqueio(lista);
    lista->fillFrom(q, lista->property("chaveLista").toString(), lista->property("colunasLista").toString());
    lista->setValue(atual);
}

void TfmManRegra::btSelecionarClick()
{
    FiltroRegra f;
    f.codigo = EdPsqCodigo->text();
    f.descricao = EdPsqDescricao->text();
    f.tipo = CbPsqTipo->currentText();
    f.status = m_decl.temStatus ? CbPsqStatus->currentText() : QString();
    // checkedId is -1 when no button is checked, which falls to the first order.
    f.ordem = qMax(0, rgOrdem->checkedId());
    f.inteligente = rgBusca->checkedId() == 1;
    if (CbPsqClassificacao)
        f.classificacao = CbPsqClassificacao->currentText();
    const Consulta c = MontaPesquisa(m_decl, f);
    // The query is closed before its text changes, and the parameters go in before it opens.
    // MontaPesquisa returns one for each name it wrote in the SQL, so none is left unbound.
    QuRegras->close();
    QuRegras->setSql(c.sql);
    for (auto it = c.parametros.cbegin(); it != c.parametros.cend(); ++it)
        QuRegras->setParam(it.key(), it.value());
    QuRegras->open();
    QuRegras->first();
    grRegras->setFocus();
}

// Locks the key boxes, and shows them in bold, when the current row has a code; with no row, or a
// blank code, they stay open. While a row is being edited nothing changes, so keys opened for a
// new row are not locked under the user's hands, and registroMudou is not called either.
void TfmManRegra::travaChaves()
{
    if (dsRegras->isEditing())
        return;
    const bool temCodigo = QuRegras->isActive() && !QuRegras->isEmpty()
                           && !QuRegras->value(m_decl.colunaCodigo).toString().trimmed().isEmpty();
    for (QWidget *w : std::as_const(m_caixasChave)) {
        w->setEnabled(!temCodigo);
        negrito(w, temCodigo);
    }
    registroMudou();
}

QStringList TfmManRegra::usosDoRegistro()
{
    // Other tables refer to the code as it was stored, so an existing row is looked up by its old
    // values even if the boxes now show others. A new row has no old values and uses the current
    // ones.
    const bool novo = QuRegras->updateStatus() == UpdateStatus::Inserted;
    const QVariant codigo = novo ? QuRegras->value(m_decl.colunaCodigo) : QuRegras->oldValue(m_decl.colunaCodigo);
    const QVariant tipo = m_decl.colunaTipo.isEmpty()
                              ? QVariant()
                              : (novo ? QuRegras->value(m_decl.colunaTipo) : QuRegras->oldValue(m_decl.colunaTipo));
    return UsosDaRegra(m_decl.uso, codigo, tipo);
}

// Answers whether the row may be made inactive, and on a refusal also tells the user why. Callers
// only have to restore the status and stop.
bool TfmManRegra::podeInativar()
{
    if (m_decl.uso.consultas.isEmpty())
        return true;
    const QStringList usos = usosDoRegistro();
    if (usos.isEmpty())
        return true;
    // The list of users for the person, one a line, each ended by a carriage return.
    QGuiApplication::clipboard()->setText(usos.join(QLatin1Char('\r')) + QLatin1Char('\r'));
    avisaUso(QMessageBox::Warning, m_decl.uso.titulo, m_decl.uso.texto);
    return false;
}

void TfmManRegra::ChAtivoClick(bool marcado)
{
    // Only unchecking a stored row under edit needs the usage check; checking the box, or working
    // on a new row, passes straight through.
    if (marcado || QuRegras->state() != Query::Edit || QuRegras->updateStatus() == UpdateStatus::Inserted)
        return;
    if (podeInativar())
        return;
    // Field and box are both put back, so they agree again before the abort. setChecked does not
    // emit clicked, so this handler is not entered a second time.
    QuRegras->setValue(QStringLiteral("FLGATIVO"), 1);
    ChAtivo->setChecked(true);
    throw SilentAbort();
}

void TfmManRegra::salva()
{
    Query &q = *QuRegras;
    // Validation comes first, so a row it rejects by throwing reaches neither the usage check nor
    // the database.
    validaRegistro(q);
    // Made inactive by this save (by the box or otherwise): refused while in use.
    if (m_decl.temStatus && q.updateStatus() != UpdateStatus::Inserted && q.state() != Query::Insert) {
        const QVariant antes = q.oldValue(QStringLiteral("FLGATIVO"));
        const QVariant agora = q.value(QStringLiteral("FLGATIVO"));
        // A null status counts as the declaration says, before and after. With statusNuloAtivo,
        // going from null to 0 is a change to inactive and is checked, while null to null is not.
        // Without it, going from 1 to null is the change that gets checked.
        const bool eraAtivo = antes.isNull() ? m_decl.statusNuloAtivo : antes.toInt() == 1;
        const bool ficaInativo = agora.isNull() ? !m_decl.statusNuloAtivo : agora.toInt() == 0;
        if (eraAtivo && ficaInativo && !podeInativar()) {
            q.setValue(QStringLiteral("FLGATIVO"), 1);
            throw SilentAbort();
        }
    }
    // The member's own writes and the row, in one transaction.
    TransactionScope t;
    // The subclass writes before the row itself is applied. The commit is reached only if neither
    // step throws.
    antesDeGravar(q);
    q.applyUpdates();
    t.commit();
}

// Builds the report over the query the screen is using, so it lists the rows of the last search in
// their order. A declared block layout takes precedence: it returns early and the columns in
// listagem are then not used.
ReportDocument TfmManRegra::documentoListagem()
{
    Report r;
    r.title = m_decl.tituloListagem;
    r.page = m_decl.pagina;
    r.dataset = QuRegras;
    ReportBand &cab = r.addBand(BandKind::PageHeader, 22);
    // The width between the margins; the title and the line under a block span it, and the date
    // and page number take half each.
    const double largura = r.page.sizeMm().width() - r.page.margins.left() - r.page.margins.right();
    ReportItem &t = cab.add(ReportItem::Label, QRectF(0, 0, largura, 7), m_decl.tituloListagem);
    t.bold = true;
    t.fontSize = 12;
    cab.add(ReportItem::Label, QRectF(0, 7, largura / 2, 5),
            QStringLiteral("Emitido Em    :   ") + QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
    ReportItem &pg = cab.add(ReportItem::PageNumber, QRectF(largura / 2, 7, largura / 2, 5), QStringLiteral("Página No.   %1"));
    pg.align = Qt::AlignRight | Qt::AlignVCenter;
    if (!m_decl.bloco.isEmpty()) {
        // One block per row: each caption with its value beside it, a line under the block.
        double altura = 0;
        // The band must hold the lowest item, each being 5 high. With the lowest at y = 18, altura
        // is 23, the band 27 high and the line at 25, which leaves space on both sides of it.
        for (const CampoBloco &c : std::as_const(m_decl.bloco))
            altura = qMax(altura, c.y + 5);
        ReportBand &det = r.addBand(BandKind::Detail, altura + 4);
        for (const CampoBloco &c : std::as_const(m_decl.bloco)) {
            if (!c.titulo.isEmpty()) {
                ReportItem &t = det.add(ReportItem::Label, QRectF(c.x, c.y, c.larguraTitulo, 5), c.titulo);
                t.bold = true;
                t.fontSize = 8;
            }
            // An entry without a field is a caption only. One with a format is set to the right.
            if (c.campo.isEmpty())
                continue;
            ReportItem &v = det.add(ReportItem::FieldText, QRectF(c.x + c.larguraTitulo, c.y, c.largura, 5), c.campo);
            v.format = c.formato;
            v.fontSize = 8;
            if (!c.formato.isEmpty())
                v.align = Qt::AlignRight | Qt::AlignVCenter;
        }
        det.add(ReportItem::Line, QRectF(0, altura + 2, largura, 0));
        return r.build();
    }
    double x = 0;
    for (const ColunaListagem &c : std::as_const(m_decl.listagem)) {
        ReportItem &h = cab.add(ReportItem::Label, QRectF(x, 15, c.largura, 6), c.titulo);
        h.bold = true;
        h.fontSize = 8;
        if (c.direita)
            h.align = Qt::AlignRight | Qt::AlignVCenter;
        // Captions and values walk the same widths, with a gap of 1 between columns: widths of 20
        // and 60 start at 0 and 21, and a third column at 82. The loop for the detail band must
        // advance in the same way, or the values leave their captions.
        x += c.largura + 1;
    }
    ReportBand &det = r.addBand(BandKind::Detail, 5);
    x = 0;
    for (const ColunaListagem &c : std::as_const(m_decl.listagem)) {
        ReportItem &i = det.add(ReportItem::FieldText, QRectF(x, 0, c.largura, 5), c.campo);
        i.format = c.formato;
        i.fontSize = 8;
        if (c.direita)
            i.align = Qt::AlignRight | Qt::AlignVCenter;
        x += c.largura + 1;
    }
    return r.build();
}

void TfmManRegra::imprime()
{
    // A closed or empty query opens no preview. Otherwise printing moves the screen's own cursor
    // to the first row, since the report reads the same query as the grid.
    if (!QuRegras->isActive() || QuRegras->isEmpty())
        return;
    QuRegras->first();
    const ReportDocument doc = documentoListagem();
    TfmPreview::Visualiza(doc, this);
}

} // namespace regras
