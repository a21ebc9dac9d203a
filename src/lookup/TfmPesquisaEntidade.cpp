/*
 * Builds a search dialog from a Descricao, which supplies the SQL, the grid columns, the boxes,
 * the search options and the results. Typed text starts a pause timer, and Pesquisa then moves the
 * current row of consulta; the grid and the boxes follow that row through ds. Enter or a
 * double-click goes to TomaRegistro, which copies the row into m_resultados and closes the dialog.
 * Keys reach FormKeyDown by two ways, the event filter for the main controls and keyPressEvent for
 * the rest, and each key press must be acted on only once.
 */
#include "lookup/TfmPesquisaEntidade.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QHash>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QRadioButton>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>

#include "controls/FocusColor.h"
#include "controls/PintaDegrade.h"
#include "controls/ThEditAlfa.h"
#include "controls/ThGrid.h"
#include "frame/TfmManPsqPadrao.h"
#include "frame/TfmPadrao.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/EditKinds.h"
#include "platform/widgets/ModalRunner.h"

/// Rewrites the information boxes whenever the current row (or the whole list) changes.
class VinculoCaixas : public DataLink
{
public:
    explicit VinculoCaixas(Pesquisa::Dialogo *dialogo) : m_dialogo(dialogo) {}

protected:
    // The four events share one path because atualizaCaixas reads the whole state again and copes
    // with a closed or empty query itself. Other events leave the boxes alone.
    void dataEvent(DataEvent event, int, int) override
    {
        switch (event) {
        case DataEvent::Reset:
        case DataEvent::Scrolled:
        case DataEvent::RowChanged:
        case DataEvent::StateChanged:
            m_dialogo->atualizaCaixas();
            break;
        default:
            break;
        }
    }

private:
    Pesquisa::Dialogo *m_dialogo;
};

// Places the buttons row by row: with two columns, item 3 goes to row 1, column 1. The qMax keeps
// a column count of 0 from dividing by zero. Each button's id is its position in itens, which is
// the number itemIndex returns.
GrupoRadio::GrupoRadio(const QStringList &itens, int colunas, QWidget *parent) : QGroupBox(parent)
{
    m_grupo = new QButtonGroup(this);
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->setVerticalSpacing(0);
    for (int i = 0; i < itens.size(); ++i) {
        auto *b = new QRadioButton(itens.at(i), this);
        b->setObjectName(QStringLiteral("rgBusca_%1").arg(i));
        m_grupo->addButton(b, i);
        m_botoes << b;
        layout->addWidget(b, i / qMax(1, colunas), i % qMax(1, colunas));
    }
}

// Gives -1 while no button is checked; colunaBusca counts that as the first option.
int GrupoRadio::itemIndex() const { return m_grupo->checkedId(); }

// An index out of range is ignored and the present choice stays.
void GrupoRadio::setItemIndex(int indice)
{
    if (indice >= 0 && indice < m_botoes.size())
        m_botoes.at(indice)->setChecked(true);
}

// QList::value gives a null pointer for an index out of range, so a caller must pass one below
// quantidade().
QRadioButton *GrupoRadio::botao(int indice) const { return m_botoes.value(indice); }

namespace Pesquisa {

namespace {
const QColor kAzulClaro(237, 244, 252);

// The size is in pixels, not points, because the controls are placed at fixed pixel positions and
// the text has to fit them.
QFont fonte(int pixels, bool negrito)
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(pixels);
    f.setBold(negrito);
    return f;
}

// The value a result holds until a row is taken, and again when there is no row or its column is
// null. It has the result's type, so a caller reads 0, 0.0 or an empty string rather than an
// invalid QVariant.
QVariant vazio(Tipo tipo)
{
    switch (tipo) {
    case Tipo::Inteiro:
        return QVariant(qint64(0));
    case Tipo::Real:
        return QVariant(0.0);
    case Tipo::Texto:
        break;
    }
    return QVariant(QString());
}
} // namespace

// The session is consulted again at each call, so the mode is not frozen at the one found on
// creation. The reference is to the member itself, so a later call may change what an earlier
// caller sees through it.
const ContextoLogin &Dialogo::contextoComModo()
{
    AtualizaModoRestritoPelaSessao(m_contexto);
    return m_contexto;
}

// Gives a heading to a column whose description has none. For a table ending in CLI, NOMCLI
// becomes "Nome" and CODCLI "Código", while NOMVEN and CODVEN both become "Vendedor", since they
// point at another table.
QString TituloDaColuna(const QString &campo, const QString &tabela)
{
    // Whole names first, then the kind of column (its first three letters) and the table it
    // belongs to (the last three).
    static const QHash<QString, QString> nomes{
        {QStringLiteral("SIGUFE"), QStringLiteral("UF")},         {QStringLiteral("UFFCLI"), QStringLiteral("UF")},
        {QStringLiteral("UFEVEI"), QStringLiteral("UF")},         {QStringLiteral("CGCCPF"), QStringLiteral("CNPJ/CPF")},
        {QStringLiteral("REFPRO"), QStringLiteral("Referência")}, {QStringLiteral("CBAPRO"), QStringLiteral("Código de Barras")},
        {QStringLiteral("CODITE"), QStringLiteral("Item")},       {QStringLiteral("DSCPRO"), QStringLiteral("Descrição")},
        {QStringLiteral("CLSIPI"), QStringLiteral("Classificação Fiscal")},
        {QStringLiteral("PERICM"), QStringLiteral("Percentual")}, {QStringLiteral("PERIPI"), QStringLiteral("Percentual")},
        {QStringLiteral("MODVEI"), QStringLiteral("Modelo")},     {QStringLiteral("MARVEI"), QStringLiteral("Marca")},
        {QStringLiteral("PLCVEI"), QStringLiteral("Placa")},      {QStringLiteral("CONPLC"), QStringLiteral("Conta")},
        {QStringLiteral("SUBPLC"), QStringLiteral("Sub-Conta")},  {QStringLiteral("LOGUSU"), QStringLiteral("Usuário")},
        {QStringLiteral("TIP_FCP"), QStringLiteral("Tipo")},      {QStringLiteral("COD_REGRA_FCP"), QStringLiteral("Regra")},
        {QStringLiteral("NOMREGTRIB"), QStringLiteral("Regime Tributário")},
    };
    // Headings for columns that belong to another table, looked up by the last three letters of
    // the column.
    static const QHash<QString, QString> tabelas{
        {QStringLiteral("GRU"), QStringLiteral("Grupo")},        {QStringLiteral("SUB"), QStringLiteral("Sub-Grupo")},
        {QStringLiteral("CLP"), QStringLiteral("Classificação")}, {QStringLiteral("CAT"), QStringLiteral("Categoria")},
        {QStringLiteral("TIP"), QStringLiteral("Tipo")},         {QStringLiteral("MRC"), QStringLiteral("Marca")},
        {QStringLiteral("UND"), QStringLiteral("Unidade")},      {QStringLiteral("UFE"), QStringLiteral("UF")},
        {QStringLiteral("CLI"), QStringLiteral("Cliente")},      {QStringLiteral("VEN"), QStringLiteral("Vendedor")},
        {QStringLiteral("REP"), QStringLiteral("Preposto")},     {QStringLiteral("ATD"), QStringLiteral("Atendente")},
        {QStringLiteral("TRA"), QStringLiteral("Transportadora")}, {QStringLiteral("FOR"), QStringLiteral("Fornecedor")},
        {QStringLiteral("EMP"), QStringLiteral("Empresa")},      {QStringLiteral("BAN"), QStringLiteral("Banco")},
        {QStringLiteral("AGB"), QStringLiteral("Agência")},      {QStringLiteral("CNB"), QStringLiteral("Conta")},
        {QStringLiteral("CIE"), QStringLiteral("Município")},    {QStringLiteral("PAI"), QStringLiteral("País")},
        {QStringLiteral("PRO"), QStringLiteral("Item")},         {QStringLiteral("ICM"), QStringLiteral("Regra de ICMS")},
        {QStringLiteral("IPI"), QStringLiteral("Regra de IPI")}, {QStringLiteral("STR"), QStringLiteral("Regra")},
        {QStringLiteral("PFA"), QStringLiteral("Padrão")},       {QStringLiteral("ST1"), QStringLiteral("Origem")},
        {QStringLiteral("ST2"), QStringLiteral("Situação")},     {QStringLiteral("CON"), QStringLiteral("Consumidor")},
    };
    const QString c = campo.toUpper();
    if (const auto it = nomes.constFind(c); it != nomes.constEnd())
        return it.value();
    const QString propria = tabela.right(3).toUpper();
    // ID_ is tested on its own because its third character is an underscore; ID_PAI is then
    // treated like CODPAI.
    const bool id = c.startsWith(QLatin1String("ID_"));
    const QString tipo = id ? QStringLiteral("ID_") : c.left(3);
    const QString dona = c.right(3);
    const bool daPropria = dona == propria;
    // A column of the table itself, or one with an ending not listed, gets the general word;
    // otherwise the other table's name is more useful. So NOMXYZ still reads "Nome".
    if (tipo == QLatin1String("NOM") || tipo == QLatin1String("DSC"))
        return daPropria || !tabelas.contains(dona) ? (tipo == QLatin1String("NOM") ? QStringLiteral("Nome")
                                                                                   : QStringLiteral("Descrição"))
                                                    : tabelas.value(dona);
    if (tipo == QLatin1String("COD") || id)
        return daPropria || !tabelas.contains(dona) ? QStringLiteral("Código") : tabelas.value(dona);
    // These two kinds keep the same heading whichever table they belong to.
    if (tipo == QLatin1String("APE"))
        return QStringLiteral("Apelido");
    if (tipo == QLatin1String("CGC"))
        return QStringLiteral("CNPJ/CPF");
    // Nothing better known: the name as a word ("Nomcnd" reads better than "NOMCND").
    return c.left(1) + c.mid(1).toLower();
}

// The order matters: the results get their empty values first, so that a dialog closed without a
// choice still answers; the query and ds exist before monta binds the grid to them; the link comes
// after monta, when the boxes exist; aoCriar runs last, on a finished dialog, and may find the
// query already open.
Dialogo::Dialogo(const Descricao &descricao, QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                         | Qt::WindowCloseButtonHint)
    , m_descricao(descricao)
    , m_contexto(ContextoDe(owner))
{
    // Drops the first three characters of the class name: TfmPsqPro gives fmPsqPro.
    setObjectName(QStringLiteral("fm") + m_descricao.classe.mid(3));
    setWindowTitle(m_descricao.legenda);
    setFixedSize(m_descricao.tamanho);
    for (const Resultado &r : m_descricao.resultados)
        m_resultados.insert(r.nome, vazio(r.tipo));

    consulta = new Query(this, m_descricao.tabela);
    ds = new DataSource(this, consulta, QStringLiteral("Ds") + m_descricao.entidade);
    ds->setAutoEdit(false);
    consulta->setSql(m_descricao.sql);
    if (!m_descricao.chave.isEmpty()) {
        // Long lists open at once: typing searches the rows not read yet in the database.
        consulta->setKeyFields(m_descricao.chave);
        consulta->setPageSize(kLinhasPorPagina);
    }
    // Formats are set before the first opening, so a field can be asked for here that the SQL
    // turns out not to return; verificaColunas finds that out.
    for (const Coluna &c : m_descricao.colunas)
        if (!c.formato.isEmpty())
            consulta->field(c.campo).setDisplayFormat(c.formato);
    consulta->afterOpen = [this](Query &) { verificaColunas(); };

    // Starting a running single-shot timer restarts it, so a burst of keystrokes ends in one
    // search.
    m_pausa = new QTimer(this);
    m_pausa->setSingleShot(true);
    connectGuarded(m_pausa, &QTimer::timeout, this, [this] { Pesquisa(); });

    monta();

    m_vinculo = new VinculoCaixas(this);
    m_vinculo->setDataSource(ds);

    if (m_descricao.abreNaCriacao)
        consulta->open();
    if (m_descricao.aoCriar)
        m_descricao.aoCriar(*this);
    // Needed even when nothing was opened: it puts the boxes in their blank state, and it picks up
    // whatever aoCriar changed.
    atualizaCaixas();
}

Dialogo::~Dialogo()
{
    // The boxes' link goes before the data source it listens to.
    delete m_vinculo;
    m_vinculo = nullptr;
}

// Lays the dialog out from the top down with fixed coordinates. The boxes come before the grid
// because their rows push y down, and the grid takes the height left between y and the search box.
void Dialogo::monta()
{
    const int w = m_descricao.tamanho.width();
    const int h = m_descricao.tamanho.height();
    const bool largo = m_descricao.layout == Layout::Largo;
    const bool comRadio = m_descricao.busca.size() > 1;

    // Created first, so it lies behind the controls created after it, although it covers the whole
    // dialog.
    PaintBox = new CabecalhoDegrade(this);
    PaintBox->setObjectName(QStringLiteral("PaintBox"));
    PaintBox->setGeometry(0, 0, w, h);
    PaintBox->setCor(palette().color(QPalette::Window));
    PaintBox->setVisible(m_descricao.pintaFundo);

    // The radio group appears only when there are at least two search options, and the title bar
    // is then taller.
    const int alturaTitulo = comRadio ? 48 : 32;
    pnTitulo = new QFrame(this);
    pnTitulo->setObjectName(QStringLiteral("pnTitulo"));
    pnTitulo->setFrameShape(QFrame::StyledPanel);
    pnTitulo->setGeometry(6, 6, w - 12, alturaTitulo);
    lbTitulo = new QLabel(m_descricao.titulo, pnTitulo);
    lbTitulo->setObjectName(QStringLiteral("lbTitulo"));
    lbTitulo->setFont(fonte(15, true));
    lbTitulo->setStyleSheet(QStringLiteral("color: black"));
    lbTitulo->setGeometry(8, 0, comRadio ? (w - 12) / 3 : w - 28, alturaTitulo);

    if (comRadio) {
        QStringList itens;
        for (const ItemBusca &b : m_descricao.busca)
            itens << b.rotulo;
        rgBusca = new GrupoRadio(itens, m_descricao.colunasRadio, pnTitulo);
        rgBusca->setObjectName(QStringLiteral("rgBusca"));
        // The title takes a third of the bar and the radio group the rest. With w = 612 the bar is
        // 600 wide, the group starts at 200 and is 396 wide, which leaves 4 pixels at the right.
        rgBusca->setGeometry((w - 12) / 3, 2, (w - 12) * 2 / 3 - 4, alturaTitulo - 4);
        rgBusca->setItemIndex(m_descricao.buscaPadrao);
    }

    int y = 6 + alturaTitulo + 4;
    const QFontMetrics fm(fonte(12, false));
    const int porLinha = qMax(1, m_descricao.caixasPorLinha);
    // With w = 612 and three boxes per row, each gets 200 pixels; box 4 then stands at x = 206 in
    // the second row.
    const int larguraCaixa = (w - 12) / porLinha;
    for (int i = 0; i < m_descricao.caixas.size(); ++i) {
        const Caixa &c = m_descricao.caixas.at(i);
        const int x = 6 + (i % porLinha) * larguraCaixa;
        auto *rotulo = new QLabel(c.rotulo, this);
        // Replaces the two-letter prefix of the box's name: EdNomCli gets the label lbNomCli.
        rotulo->setObjectName(QStringLiteral("lb") + c.nome.mid(2));
        const int larguraRotulo = fm.horizontalAdvance(c.rotulo) + 8;
        rotulo->setGeometry(x, y, larguraRotulo, 22);
        auto *caixa = new QLineEdit(this);
        caixa->setObjectName(c.nome);
        caixa->setReadOnly(true);
        caixa->setFocusPolicy(Qt::NoFocus);
        caixa->setGeometry(x + larguraRotulo, y, larguraCaixa - larguraRotulo - 6, 22);
        caixas << caixa;
        // Moves down after a full row and also after the last box, so that a row only partly
        // filled does not end up under the grid.
        if (i % porLinha == porLinha - 1 || i == m_descricao.caixas.size() - 1)
            y += 26;
    }

    grade = new ThGrid(this);
    grade->setObjectName(QStringLiteral("gr") + m_descricao.entidade);
    const int topoGrade = y;
    // The grid ends at h - 62, four pixels above the search box at h - 58.
    const int alturaGrade = h - 62 - topoGrade;
    grade->setGeometry(6, topoGrade, w - 12, alturaGrade);
    grade->setFont(fonte(12, false));
    grade->setStyleSheet(QStringLiteral("color: grey"));
    grade->setDataSource(ds);
    grade->setReadOnlyRows();
    grade->setSelectionMode(QAbstractItemView::SingleSelection);
    grade->verticalHeader()->hide();
    if (m_descricao.dicas)
        grade->setToolTip(QStringLiteral("Clicando Duas Vezes Sobre o Grid o Registro é Selecionado"));
    // Outside the wide layout Tab skips the grid and only a click focuses it, so the keyboard
    // normally stays in the search box, from where FormKeyDown moves the list.
    if (!largo)
        grade->setFocusPolicy(Qt::ClickFocus);
    const QFontMetrics fg(grade->font());
    // A column is as wide as its characters, and never narrower than its heading.
    QFont fonteTitulo = grade->horizontalHeader()->font();
    fonteTitulo.setBold(true);
    const QFontMetrics ft(fonteTitulo);
    // Room for the header's margin on both sides, plus 6 pixels.
    const int margemTitulo = 2 * grade->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, grade->horizontalHeader()) + 6;
    QList<QueryModel::Column> colunas;
    for (const Coluna &c : m_descricao.colunas) {
        const QString titulo = c.titulo.isEmpty() ? TituloDaColuna(c.campo, m_descricao.tabela) : c.titulo;
        // The described width counts characters: 30 at an average of 6 pixels gives 190 with the
        // 10 of padding. A longer heading then widens the column.
        const int largura = fg.averageCharWidth() * c.largura + 10;
        colunas << QueryModel::Column{c.campo, titulo,
                                      titulo.isEmpty() ? largura : qMax(largura, ft.horizontalAdvance(titulo) + margemTitulo)};
    }
    grade->setColumns(colunas);
    connectGuarded(grade, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &) { TomaRegistro(); });

    Edpesquisa = new TdxColorEdit(this);
    Edpesquisa->setObjectName(QStringLiteral("Edpesquisa"));
    Edpesquisa->setGeometry(6, h - 58, w - 12, 24);
    Edpesquisa->setFont(fonte(12, false));
    Edpesquisa->setMaxLength(70);
    Edpesquisa->setValidator(ValidadorMaiusculas(Edpesquisa));
    connectGuarded(Edpesquisa, &QLineEdit::textChanged, this, [this] { EdpesquisaChange(); });

    lbEnter = new QLabel(m_descricao.dicaEnter, this);
    lbEnter->setObjectName(QStringLiteral("lbEnter"));
    lbEnter->setFont(fonte(11, true));
    lbEnter->setGeometry(8, h - 26, w / 2, 20);
    lbSair = new QLabel(m_descricao.dicaSair, this);
    lbSair->setObjectName(QStringLiteral("lbSair"));
    lbSair->setFont(fonte(11, true));
    lbSair->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lbSair->setGeometry(w / 2, h - 26, w / 2 - 8, 20);

    // Tab order: the search box first, then the radio group and the grid (or the grid first).
    if (rgBusca && m_descricao.radioDepoisDaGrade) {
        QWidget::setTabOrder(Edpesquisa, grade);
        QWidget::setTabOrder(grade, rgBusca->botao(0));
    } else {
        QWidget::setTabOrder(Edpesquisa, rgBusca ? static_cast<QWidget *>(rgBusca->botao(0)) : grade);
        if (rgBusca)
            QWidget::setTabOrder(rgBusca->botao(rgBusca->quantidade() - 1), grade);
    }

    // The same list decides who gets the event filter and whose keys keyPressEvent must leave
    // alone. The viewport is in it because an item view receives its mouse events there, not on
    // the grid itself.
    m_filtrados << Edpesquisa << grade << grade->viewport();
    if (rgBusca)
        for (int i = 0; i < rgBusca->quantidade(); ++i)
            m_filtrados << rgBusca->botao(i);
    for (QWidget *wdg : m_filtrados)
        wdg->installEventFilter(this);
}

// Escape and a taken row both close with done(0), so the returned number does not tell them apart;
// m_tomado records whether there was a row.
int Dialogo::Executa() { return ModalRunner::exec(this); }

// Goes through the entries one by one because the name is compared without regard to case, which a
// lookup by key would not do. An unknown name gives an invalid QVariant.
QVariant Dialogo::resultado(const QString &nome) const
{
    for (auto it = m_resultados.cbegin(); it != m_resultados.cend(); ++it)
        if (it.key().compare(nome, Qt::CaseInsensitive) == 0)
            return it.value();
    return {};
}

// Follows the order of the description, not that of the container holding the values.
QStringList Dialogo::nomesResultados() const
{
    QStringList nomes;
    for (const Resultado &r : m_descricao.resultados)
        nomes << r.nome;
    return nomes;
}

// With a single option there is no radio group and the first one is used, as it is when no button
// is checked. An empty result tells Pesquisa to do nothing.
QString Dialogo::colunaBusca() const
{
    if (m_descricao.busca.isEmpty())
        return {};
    const int i = rgBusca ? rgBusca->itemIndex() : 0;
    return m_descricao.busca.value(i < 0 ? 0 : i).coluna;
}

// A pause of zero or less searches at each change. With 300 ms, keys at 0 and 200 ms give a single
// search at 500 ms.
void Dialogo::EdpesquisaChange()
{
    const int pausa = PausaPesquisaMs();
    if (pausa <= 0) {
        Pesquisa();
        return;
    }
    m_pausa->start(pausa);
}

void Dialogo::Pesquisa()
{
    // Pesquisa is also called directly, by TomaRegistro, with the timer still running; stopping it
    // prevents a second search afterwards.
    m_pausa->stop();
    const QString coluna = colunaBusca();
    if (coluna.isEmpty() || !consulta->isActive())
        return;
    // A text no row begins with leaves the current row where it is.
    consulta->locate(coluna, Edpesquisa->text(), Query::PartialKey);
}

// Enter on an empty list also closes the dialog, with each result empty and m_tomado false.
void Dialogo::TomaRegistro()
{
    // Text typed just before Enter is searched first, as if the person had paused.
    if (m_pausa->isActive())
        Pesquisa();
    const bool temLinha = consulta->isActive() && !consulta->isEmpty() && consulta->recNo() >= 0;
    for (const Resultado &r : m_descricao.resultados) {
        // Each result is written again, including those with no column, so a value put there
        // earlier does not survive the taking.
        QVariant v = vazio(r.tipo);
        if (temLinha && !r.coluna.isEmpty()) {
            const QVariant bruto = consulta->value(r.coluna);
            // A null column keeps the typed empty value, so the caller cannot tell null from 0 or
            // from an empty text.
            if (!bruto.isNull()) {
                switch (r.tipo) {
                case Tipo::Inteiro:
                    v = bruto.toLongLong();
                    break;
                case Tipo::Real:
                    v = bruto.toDouble();
                    break;
                case Tipo::Texto:
                    v = bruto.toString();
                    break;
                }
            }
        }
        m_resultados.insert(r.nome, v);
    }
    m_tomado = temLinha;
    // Called when the results are ready and before the dialog closes. An exception thrown here
    // skips done(0), so the dialog stays open.
    aoTomarRegistro(temLinha);
    done(0);
}

// Replaces the SQL of an existing dialog. The afterOpen check still applies, so the new statement
// must return the same required columns as the described one.
void Dialogo::AbreCom(const QString &sql)
{
    consulta->close();
    consulta->setSql(sql);
    consulta->open();
}

// Runs at each opening, so a missing column shows up at once rather than when a row is taken. The
// boxes read their columns through functions that cannot be checked here; a column used only by
// them is covered if it is listed in ocultas.
void Dialogo::verificaColunas()
{
    QStringList exigidas;
    for (const Coluna &c : m_descricao.colunas)
        exigidas << c.campo;
    exigidas << m_descricao.ocultas;
    for (const Resultado &r : m_descricao.resultados)
        if (!r.coluna.isEmpty())
            exigidas << r.coluna;
    for (const ItemBusca &b : m_descricao.busca)
        exigidas << b.coluna;
    for (const QString &nome : exigidas) {
        // A field can exist without a column behind it, as when only its format was set, so the
        // index is tested as well. The query is closed before throwing, so no rows stay open
        // without the required columns.
        const Field *f = consulta->findField(nome);
        if (!f || f->index() < 0) {
            consulta->close();
            throw DbError(QStringLiteral("%1: Field '%2' not found").arg(m_descricao.tabela, nome.toUpper()));
        }
    }
}

// Box i belongs to description i, the order in which monta created them. A box without a text
// function stays blank, as do all of them when there is no current row.
void Dialogo::atualizaCaixas()
{
    const bool temLinha = consulta->isActive() && !consulta->isEmpty() && consulta->recNo() >= 0;
    for (int i = 0; i < caixas.size() && i < m_descricao.caixas.size(); ++i)
        caixas.at(i)->setText(temLinha && m_descricao.caixas.at(i).texto ? m_descricao.caixas.at(i).texto(*consulta)
                                                                        : QString());
    // Called with or without a current row, so what it runs must cope with an empty or closed
    // query.
    linhaMudou();
}

// Returns true when the key is used up. The movement keys return false even after moving the
// query, which lets the control with the focus handle them too.
bool Dialogo::FormKeyDown(QKeyEvent *e)
{
    // When the grid has the focus it moves the row itself on the arrows, Home and End; moving the
    // query here as well would count the key twice.
    const bool focoNaGrade = focusWidget() == grade;
    switch (e->key()) {
    case Qt::Key_Escape:
        done(0);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        TomaRegistro();
        return true;
    // The page keys move ten rows wherever the focus is, unlike the keys below.
    case Qt::Key_PageUp:
        if (consulta->isActive())
            consulta->moveBy(-10);
        return false;
    case Qt::Key_PageDown:
        if (consulta->isActive())
            consulta->moveBy(10);
        return false;
    case Qt::Key_End:
        if (!focoNaGrade && consulta->isActive())
            consulta->last();
        return false;
    case Qt::Key_Home:
        if (!focoNaGrade && consulta->isActive())
            consulta->first();
        return false;
    case Qt::Key_Down:
        if (!focoNaGrade && consulta->isActive())
            consulta->next();
        return false;
    case Qt::Key_Up:
        if (!focoNaGrade && consulta->isActive())
            consulta->prior();
        return false;
    default:
        return false;
    }
}

bool Dialogo::eventFilter(QObject *watched, QEvent *event)
{
    if (m_descricao.coresDeFocoEmuladas
        && (event->type() == QEvent::KeyRelease || event->type() == QEvent::MouseButtonRelease)) {
        // EdpesquisaKeyUp / EdpesquisaMouseUp and grKeyUp / grMouseUp.
        const bool naBusca = watched == Edpesquisa;
        // On a key or mouse release the control just used gets the highlight colour and the other
        // goes back to the normal one. The viewport counts as the grid.
        if (naBusca || watched == grade || watched == grade->viewport()) {
            setEditBackground(Edpesquisa, naBusca ? infoBackground() : CorFundoEditor());
            setEditBackground(grade, naBusca ? CorFundoEditor() : infoBackground());
        }
    }
    // Presses seen on the viewport are left out because one it does not use goes on to the grid,
    // which is filtered too and would act on it again.
    if (event->type() == QEvent::KeyPress && watched != grade->viewport()) {
        auto *e = static_cast<QKeyEvent *>(event);
        // Taking the row or moving the list may ask the database (and a dialog's own taking
        // may refuse): handled here, the key then goes no further.
        if (Application::guardedEvent([&] { return FormKeyDown(e); }))
            return true;
        // Page keys moved the list already; the grid, when it has the focus, pages as usual.
        if ((e->key() == Qt::Key_PageUp || e->key() == Qt::Key_PageDown) && watched != grade)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Does the work only when the focus is on a control outside the filter. Without the early return,
// Down in the search box could move the list twice, once in the filter and once here.
void Dialogo::keyPressEvent(QKeyEvent *e)
{
    // Keys of the filtered controls were handled already; they arrive here when the control
    // did not use them.
    if (m_filtrados.contains(focusWidget())) {
        e->ignore();
        return;
    }
    if (!Application::guardedEvent([&] { return FormKeyDown(e); }))
        QDialog::keyPressEvent(e);
}

// Opens the query late when the description asks for it, unless it is open already, so showing the
// dialog again does not reread the list.
void Dialogo::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (m_descricao.abreAoMostrar && !consulta->isActive())
        Application::guard([this] { consulta->open(); }); // an error shows; the dialog stays, empty
    if (parentWidget()) {
        // Uses the owner's top-level window, so an owner nested inside a form still centres the
        // dialog on the whole form. An owner of 1000 x 800 at the origin puts a 600 x 400 dialog
        // at (200, 200).
        const QRect r = parentWidget()->window()->geometry();
        move(r.center() - rect().center());
    }
    Edpesquisa->setFocus();
}

} // namespace Pesquisa
