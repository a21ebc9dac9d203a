/*
 * Groundwork for list windows that pair an area of search filters with a grid and small panels
 * tied to that grid. A table of declared filters is turned into boxes kept by name; their contents
 * are later handed to a FiltroLista, and a value it refuses is reported against the box it came
 * from. defineLista sets the query and grid that printing, exporting and the context menu work on,
 * so it has to run before them. Registered panels open with Space on their grid and are watched
 * through focus changes, while m_perguntando and m_fechandoPainel keep the form's own focus moves
 * from counting as leaving a panel. One event filter serves the grids, the code boxes and the
 * digit-only boxes.
 */
#include "lists/TfmListaFiltrada.h"

#include <optional>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "controls/Mensagens.h"
#include "controls/PintaDegrade.h"
#include "frame/TfmPreview.h"
#include "lists/PesquisaFiltro.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/report/GridExport.h"
#include "platform/report/GridReport.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/ModalRunner.h"
#include "services/ContextoLogin.h"

namespace {
// True for the panel itself as well as for its descendants, since isAncestorOf leaves out the
// widget it is called on. A null w, meaning that no widget has the focus, counts as outside, and
// so does a widget in another window.
bool lfDentro(const QWidget *painel, const QWidget *w) { return w && (w == painel || painel->isAncestorOf(w)); }

/// Follows the current row of a data source.
class LfAcompanha : public DataLink
{
public:
    explicit LfAcompanha(std::function<void()> mudou) : m_mudou(std::move(mudou)) {}

protected:
    void dataEvent(DataEvent e, int, int) override
    {
        // Before a change nothing the form shows has changed yet: the notice after it follows.
        switch (e) {
        case DataEvent::AboutToReset:
        case DataEvent::RowAboutToInsert:
        case DataEvent::RowAboutToRemove:
        case DataEvent::RowsAboutToAppend:
        case DataEvent::RowsAboutToPrepend:
        case DataEvent::UpdateRecord:
            return;
        // Whatever is not listed above counts as a change, so an event kind added later calls the
        // handler until it is listed. The call goes through guard because it comes from inside the
        // data source's own notification.
        default:
            Application::guard(m_mudou);
        }
    }

private:
    std::function<void()> m_mudou;
};
}

TfmListaFiltrada::TfmListaFiltrada(QWidget *parent) : TfmPadrao(parent)
{
    contextoComModo();
    // The connection is kept so that the destructor can cut it before the panels and grids that
    // focoMudou looks at are destroyed.
    m_foco = connectFocusChange(this, &TfmListaFiltrada::focoMudou);
}

TfmListaFiltrada::~TfmListaFiltrada()
{
    // Nothing may reach this form's handlers while its children go.
    m_foco.desliga();
    // The links belong to this list alone and have no parent to delete them. They go here, while
    // the members their callbacks may use still exist.
    qDeleteAll(m_acompanha);
}

// ---------------------------------------------------------------- the list declared as a table

QGroupBox *TfmListaFiltrada::montaFiltros(const ListaDeclarada &lista, QGridLayout **grade)
{
    m_declarada = lista;
    QGridLayout *g = nullptr;
    QGroupBox *area = areaFiltros(&g);
    if (grade)
        *grade = g;
    // Only a Linha filter moves to a new row, so the first box declared must be a Linha one: that
    // turns -1 into row 0, while AoLado and Ate reuse the current row.
    int linha = -1;
    int coluna = 0;
    for (const FiltroDeclarado &d : lista.filtros) {
        // Option filters get no box here and no entry in m_caixas, so caixa() returns null for
        // them and valoresDasCaixas leaves them out.
        if (d.caixa == CaixaFiltro::Opcao)
            continue;
        // Held in a local so that the pointers from constData stay valid through the switch.
        const QByteArray objeto = d.objeto.toLatin1();
        QWidget *w = nullptr;
        CampoCodigo cod;
        switch (d.caixa) {
        case CaixaFiltro::Numero:
            w = campoNumero(area, objeto.constData());
            break;
        case CaixaFiltro::Texto:
        case CaixaFiltro::Valor:
            w = campoTexto(area, objeto.constData());
            break;
        case CaixaFiltro::Data:
            w = caixaData(area, objeto.constData());
            break;
        case CaixaFiltro::DataDigitada:
            w = campoData(area, objeto.constData());
            break;
        case CaixaFiltro::Estado:
            w = campoEstado(area, objeto.constData());
            break;
        case CaixaFiltro::Opcao:
            break;
        case CaixaFiltro::Codigo: {
            QLineEdit *c = nullptr, *n = nullptr;
            QPushButton *b = nullptr;
            // The temporary byte arrays live until the call ends, which is enough because
            // campoCodigo turns the names into QStrings before it returns.
            cod = campoCodigo(area, d.entidade, c, objeto.constData(), n, d.objetoNome.toLatin1().constData(), b,
                              d.objetoBotao.toLatin1().constData(), d.colunaEmpresa, d.recusaEmpresa);
            m_camposCodigo.insert(d.nome, cod);
            w = c;
            break;
        }
        }
        // For a code filter this is the code's line edit, not the cell widget built below, so
        // reading, clearing and error reports reach the box the user types in.
        m_caixas.insert(d.nome, w);
        // The code with its button in one cell, its name beside them.
        QWidget *celula = w;
        // Only the Codigo case fills cod, so codigo tells a code filter from a plain box. Adding
        // the two widgets to the layout moves them from area into the cell.
        if (cod.codigo) {
            celula = new QWidget(area);
            auto *h = new QHBoxLayout(celula);
            h->setContentsMargins(0, 0, 0, 0);
            h->addWidget(cod.codigo);
            h->addWidget(cod.botao);
        }
        switch (d.posicao) {
        case PosicaoFiltro::Linha:
            g->addWidget(new QLabel(d.rotulo, area), ++linha, 0);
            g->addWidget(celula, linha, 1);
            // Columns 0 and 1 hold the label and the box, so whatever follows in the row starts at
            // 2. For a range with faixaComA the "a" goes to column 2 and the upper box to column
            // 3; without it the upper box takes column 2.
            coluna = 2;
            break;
        case PosicaoFiltro::AoLado: {
            auto *par = new QWidget(area);
            auto *h = new QHBoxLayout(par);
            h->setContentsMargins(0, 0, 0, 0);
            h->addWidget(new QLabel(d.rotulo, par));
            h->addWidget(celula, 1);
            g->addWidget(par, linha, coluna++);
            break;
        }
        case PosicaoFiltro::Ate:
            if (lista.faixaComA)
                g->addWidget(new QLabel(QStringLiteral("a"), area), linha, coluna++);
            g->addWidget(celula, linha, coluna++);
            break;
        }
        // The name goes in the next free column and coluna is not moved past it, so a code filter
        // belongs at the end of its row.
        if (cod.nome)
            g->addWidget(cod.nome, linha, coluna, 1, lista.colunasNome);
    }
    // Connected after the boxes exist. For a code box the name lookup made in campoCodigo was
    // connected earlier and so runs first; buscaDireta then clears the other boxes but leaves this
    // one and its name.
    for (const QString &nome : lista.buscaDireta)
        if (auto *e = caixa<QLineEdit>(nome))
            connectGuarded(e, &QLineEdit::editingFinished, this, [this, nome] { buscaDireta(nome); });
    return area;
}

// Once a direct search box holds something, empties the other filters so that they can't narrow
// the search, except those in ficamNaBuscaDireta. An empty box changes nothing, so merely tabbing
// through it keeps what was typed elsewhere.
void TfmListaFiltrada::buscaDireta(const QString &nome)
{
    const auto *fica = caixa<QLineEdit>(nome);
    if (!fica || fica->text().trimmed().isEmpty())
        return;
    QList<QWidget *> caixas;
    for (const FiltroDeclarado &d : std::as_const(m_declarada.filtros)) {
        // Skipping here also spares the name box of a kept code filter, so code and name stay
        // together.
        if (d.nome == nome || m_declarada.ficamNaBuscaDireta.contains(d.nome))
            continue;
        if (QWidget *w = caixa(d.nome))
            caixas << w;
        if (QLineEdit *n = m_camposCodigo.value(d.nome).nome)
            caixas << n;
    }
    // Clearing a line edit from code does not emit editingFinished, so one direct search box does
    // not set off another.
    limpa(caixas);
}

// Null for a name that was not declared or that belongs to an option filter.
QWidget *TfmListaFiltrada::caixa(const QString &nome) const { return m_caixas.value(nome); }

TfmListaFiltrada::CampoCodigo TfmListaFiltrada::codigoDoFiltro(const QString &nome) const
{
    return m_camposCodigo.value(nome);
}

void TfmListaFiltrada::codigoDoFiltro(const QString &nome, QLineEdit *&codigo, QLineEdit *&caixaNome,
                                      QPushButton *&botao) const
{
    const CampoCodigo c = codigoDoFiltro(nome);
    codigo = c.codigo;
    caixaNome = c.nome;
    botao = c.botao;
}

// Collects the boxes' contents under their filter names, choosing the reading by widget type.
// Combo text is trimmed, while line edit text is passed on as typed, so the declaration's define
// receives any spaces around it.
ValoresFiltro TfmListaFiltrada::valoresDasCaixas() const
{
    ValoresFiltro v;
    for (auto it = m_caixas.constBegin(); it != m_caixas.constEnd(); ++it) {
        if (auto *d = qobject_cast<DateEdit *>(it.value()))
            v.insert(it.key(), d->entered());
        else if (auto *l = qobject_cast<QComboBox *>(it.value()))
            v.insert(it.key(), l->currentText().trimmed());
        else if (auto *e = qobject_cast<QLineEdit *>(it.value()))
            v.insert(it.key(), e->text());
    }
    return v;
}

// Passes the box values to the declaration's own define function. A refused value arrives as
// ValorInvalido, which carries the filter's name, and recusaNaCaixa uses that name to find the
// box.
void TfmListaFiltrada::defineDasCaixas(FiltroLista &f) const
{
    try {
        m_declarada.define(f, valoresDasCaixas());
    } catch (const FiltroLista::ValorInvalido &v) {
        recusaNaCaixa(v);
    }
}

void TfmListaFiltrada::recusaNaCaixa(const FiltroLista::ValorInvalido &v) const
{
    ErroNoCampo(v.mensagem, m_caixas.value(v.filtro));
}

// Takes titles and widths to the grid, but puts the display format on the query's field. The query
// must therefore already have a field for each column that declares a format.
void TfmListaFiltrada::colunasDeclaradas(const ListaDeclarada &declarada, DbGrid *grade, Query *lista)
{
    QList<DbGrid::TextColumn> colunas;
    for (const ColunaDeclarada &c : declarada.colunas) {
        colunas.append({c.campo, c.titulo, c.largura});
        if (!c.formato.isEmpty())
            lista->field(c.campo).setDisplayFormat(c.formato);
    }
    grade->setColumnsInCharacters(colunas);
}

// ---------------------------------------------------------------- filter area

QGroupBox *TfmListaFiltrada::areaFiltros(QGridLayout **grade)
{
    auto *caixa = new QGroupBox(QStringLiteral("Informações para Pesquisa"), this);
    *grade = new QGridLayout(caixa);
    return caixa;
}

QLineEdit *TfmListaFiltrada::campoTexto(QWidget *pai, const char *nome, bool somenteLeitura)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setReadOnly(somenteLeitura);
    // A read-only box only shows a result such as the name of a code, so Tab passes over it.
    if (somenteLeitura)
        e->setFocusPolicy(Qt::NoFocus);
    return e;
}

void TfmListaFiltrada::RecusaFiltro(const FiltroLista::ValorInvalido &v, const QHash<QString, QWidget *> &caixas)
{
    ErroNoCampo(v.mensagem, caixas.value(v.filtro));
}

// The variant for boxes built by hand: takes name and widget pairs and defines the filters in list
// order. It stops at the first refused value, so the filters before it are already defined in f
// when the error is reported. Line edit text is trimmed here.
void TfmListaFiltrada::DefineDasCaixas(FiltroLista &f, const QList<QPair<QString, QWidget *>> &caixas)
{
    try {
        for (const auto &[nome, caixa] : caixas) {
            if (auto *d = qobject_cast<DateEdit *>(caixa))
                f.define(nome, d->entered());
            else if (auto *l = qobject_cast<QComboBox *>(caixa))
                f.define(nome, l->currentText().trimmed());
            else if (auto *e = qobject_cast<QLineEdit *>(caixa))
                f.define(nome, e->text().trimmed());
        }
    } catch (const FiltroLista::ValorInvalido &v) {
        // The lookup by name is needed only to find the refused box, so it is built only on
        // failure. With a repeated name the last widget is the one reported.
        QHash<QString, QWidget *> porNome;
        for (const auto &[nome, caixa] : caixas)
            porNome.insert(nome, caixa);
        RecusaFiltro(v, porNome);
    }
}

// Being in m_numeros is what makes eventFilter apply the digits rule to this box, and installing
// the filter is what brings its keys there. Both are needed.
QLineEdit *TfmListaFiltrada::campoNumero(QWidget *pai, const char *nome)
{
    QLineEdit *e = campoTexto(pai, nome);
    e->installEventFilter(this);
    m_numeros << e;
    return e;
}

QLineEdit *TfmListaFiltrada::campoData(QWidget *pai, const char *nome)
{
    QLineEdit *e = campoTexto(pai, nome);
    // With this mask an empty box still returns its slashes as text, so it can't be tested with
    // isEmpty; dataDigitada looks for a digit instead.
    e->setInputMask(QStringLiteral("99/99/9999"));
    return e;
}

DateEdit *TfmListaFiltrada::caixaData(QWidget *pai, const char *nome)
{
    auto *d = new DateEdit(pai);
    d->setObjectName(QString::fromLatin1(nome));
    return d;
}

// Fills one row: label in column 0, code in 1, button in 2 and the name across 3 to 5. linha moves
// on only with the last widget, leaving the caller at the next free row.
void TfmListaFiltrada::linhaCodigo(QGridLayout *grade, int &linha, const QString &rotulo, const CampoCodigo &campo)
{
    grade->addWidget(new QLabel(rotulo, grade->parentWidget()), linha, 0);
    grade->addWidget(campo.codigo, linha, 1);
    grade->addWidget(campo.botao, linha, 2);
    grade->addWidget(campo.nome, linha++, 3, 1, 3);
}

QComboBox *TfmListaFiltrada::campoEstado(QWidget *pai, const char *nome)
{
    auto *c = new QComboBox(pai);
    c->setObjectName(QString::fromLatin1(nome));
    // The blank entry stands for no state chosen. It must stay first, because limpa resets a combo
    // box by going to index 0.
    c->addItem(QString());
    c->addItems({"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                 "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"});
    return c;
}

// Creates the code box, the read-only name box and the search button, and registers them in
// m_codigos so that codigoTecla can find them by the code box. The reference parameters and the
// returned struct hold the same three pointers.
TfmListaFiltrada::CampoCodigo TfmListaFiltrada::campoCodigo(QWidget *pai, Entidade entidade, QLineEdit *&codigo,
                                                            const char *nomeCodigo, QLineEdit *&nome, const char *nomeNome,
                                                            QPushButton *&botao, const char *nomeBotao,
                                                            const QString &colunaEmpresa, const QString &recusaEmpresa)
{
    // Indexed by the numeric value of Entidade, so the order must match the enum: company, client,
    // salesperson, collection place, supplier. A new entity needs its text here at the same
    // position.
    static const char *const dicas[] = {"Pesquisar Empresas Existentes", "Pesquisar Clientes Existentes",
                                        "Pesquisar Vendedores Existentes", "Pesquisar Locais de Cobrança Existentes",
                                        "Pesquisar Fornecedores Existentes"};
    CampoCodigo c;
    c.codigo = codigo = campoNumero(pai, nomeCodigo);
    c.nome = nome = campoTexto(pai, nomeNome, true);
    c.botao = botao = new QPushButton(QStringLiteral("..."), pai);
    c.botao->setObjectName(QString::fromLatin1(nomeBotao));
    c.botao->setToolTip(QString::fromUtf8(dicas[int(entidade)]));
    // Without focus on click the code box keeps the focus, so pressing the button does not end its
    // editing and start the name lookup before the search.
    c.botao->setFocusPolicy(Qt::NoFocus);
    m_codigos.append({entidade, c});
    // c is captured by value because it is a local that is gone when the signal arrives; the
    // widgets it points to live on with their parent.
    connectGuarded(c.codigo, &QLineEdit::editingFinished, this, [this, entidade, c, colunaEmpresa, recusaEmpresa] {
        MostraNomeDaEntidade(contextoComModo(), entidade, c.codigo, c.nome, colunaEmpresa, recusaEmpresa);
    });
    // The button does exactly what F1 does in the code box.
    connectGuarded(c.botao, &QPushButton::clicked, this, [this, c] { codigoTecla(c.codigo, Qt::Key_F1); });
    return c;
}

// Opens the search that belongs to the entity of this code box. Company and collection place react
// to F1 only; the other searches receive the key and tell F1 from F2 themselves. A box not
// registered by campoCodigo does nothing.
void TfmListaFiltrada::codigoTecla(QLineEdit *codigo, int tecla)
{
    for (const Codigo &c : std::as_const(m_codigos)) {
        if (c.campos.codigo != codigo)
            continue;
        switch (c.entidade) {
        case Entidade::Empresa:
            // The last argument depends on the object name of the name box containing "NomEmp", so
            // renaming that widget changes how the search is called.
            if (tecla == Qt::Key_F1)
                PesquisaFiltro::empresa(this, c.campos.codigo, c.campos.nome,
                                        c.campos.nome->objectName().contains(QLatin1String("NomEmp")));
            return;
        case Entidade::Cliente:
            // Only the client boxes listed in m_clientesDoUsuario use the search that also takes
            // the login context.
            if (m_clientesDoUsuario.contains(c.campos.codigo))
                PesquisaFiltro::clienteDoUsuario(this, tecla, c.campos.codigo, c.campos.nome, contexto());
            else
                PesquisaFiltro::cliente(this, tecla, c.campos.codigo, c.campos.nome);
            return;
        case Entidade::Vendedor:
            PesquisaFiltro::vendedor(this, tecla, c.campos.codigo, c.campos.nome);
            return;
        case Entidade::Banco:
            if (tecla == Qt::Key_F1)
                PesquisaFiltro::banco(this, c.campos.codigo, c.campos.nome);
            return;
        case Entidade::Fornecedor:
            PesquisaFiltro::fornecedor(this, tecla, c.campos.codigo, c.campos.nome);
            return;
        }
    }
}

// Button ids are the positions in opcoes, so checkedId() gives the index of the chosen option and
// reordering the list changes what callers read. A padrao outside the list, such as -1, leaves no
// button checked. caixa must not be null, while the botao of an option may be.
QButtonGroup *TfmListaFiltrada::grupoOpcoes(QWidget *pai, const QString &titulo, const QList<Opcao> &opcoes, int padrao,
                                            const char *nome, QGroupBox **caixa, bool emLinha)
{
    auto *box = new QGroupBox(titulo, pai);
    box->setObjectName(QString::fromLatin1(nome));
    QBoxLayout *l = emLinha ? static_cast<QBoxLayout *>(new QHBoxLayout(box)) : new QVBoxLayout(box);
    auto *grupo = new QButtonGroup(box);
    grupo->setObjectName(QString::fromLatin1(nome));
    for (int i = 0; i < opcoes.size(); ++i) {
        auto *b = new QRadioButton(opcoes.at(i).texto, box);
        grupo->addButton(b, i);
        l->addWidget(b);
        b->setChecked(i == padrao);
        if (opcoes.at(i).botao)
            *opcoes.at(i).botao = b;
    }
    *caixa = box;
    return grupo;
}

void TfmListaFiltrada::LinhasFiltro::campo(const QString &rotulo, QWidget *controle)
{
    grade->addWidget(new QLabel(rotulo, pai), linha, 0);
    grade->addWidget(controle, linha++, 1);
}

// Places a from-to range in one row. With comA the separator takes column 2 and the upper box
// column 3; without it the upper box moves to column 2. linha advances once, with the last widget.
void TfmListaFiltrada::LinhasFiltro::faixa(const QString &rotulo, QWidget *de, QWidget *ate, bool comA)
{
    grade->addWidget(new QLabel(rotulo, pai), linha, 0);
    grade->addWidget(de, linha, 1);
    if (comA)
        grade->addWidget(new QLabel(QStringLiteral("a"), pai), linha, 2);
    grade->addWidget(ate, linha++, comA ? 3 : 2);
}

// Code and button share column 1 through a nested layout, so the name starts at column 2 and spans
// colunasNome columns.
void TfmListaFiltrada::LinhasFiltro::codigo(const QString &rotulo, const CampoCodigo &c, int colunasNome)
{
    grade->addWidget(new QLabel(rotulo, pai), linha, 0);
    auto *h = new QHBoxLayout;
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(c.codigo);
    h->addWidget(c.botao);
    grade->addLayout(h, linha, 1);
    grade->addWidget(c.nome, linha++, 2, 1, colunasNome);
}

// Installs the form's main layout, so it is called once and before the helpers that take coluna.
// Those append from top to bottom, which makes their call order the order on screen.
QVBoxLayout *TfmListaFiltrada::colunaDaLista()
{
    auto *coluna = new QVBoxLayout(this);
    coluna->setContentsMargins(6, 4, 6, 4);
    coluna->setSpacing(3);
    auto *cab = new CabecalhoDegrade(this);
    cab->setObjectName(QStringLiteral("PaintBox"));
    cab->setFixedHeight(30);
    coluna->addWidget(cab);
    return coluna;
}

QPushButton *TfmListaFiltrada::botaoSelecionar(QWidget *pai)
{
    auto *b = new QPushButton(QStringLiteral("&Selecionar"), pai);
    b->setObjectName(QStringLiteral("bSelecionar"));
    b->setDefault(true);
    return b;
}

void TfmListaFiltrada::linhaDeAcoes(QVBoxLayout *coluna, const QList<Acao> &acoes)
{
    auto *linha = new QHBoxLayout;
    for (const Acao &a : acoes) {
        auto *b = new QPushButton(a.texto, this);
        b->setObjectName(QString::fromLatin1(a.nome));
        // Clicking an action leaves the focus where it was, so it does not count as leaving an
        // open panel.
        b->setFocusPolicy(Qt::NoFocus);
        linha->addWidget(b);
        *a.botao = b;
    }
    linha->addStretch();
    coluna->addLayout(linha);
}

// Creates the main grid and registers it through defineLista. The window title is read at this
// moment as the title for printing and export, so it must be set before this call.
DbGrid *TfmListaFiltrada::gradeDaLista(QVBoxLayout *coluna, const char *nome, DataSource *fonte,
                                       const ListaDeclarada &declarada, Query *lista)
{
    auto *g = new DbGrid(this);
    g->setObjectName(QString::fromLatin1(nome));
    g->setDataSource(fonte);
    colunasDeclaradas(declarada, g, lista);
    g->setReadOnlyRows();
    coluna->addWidget(g, 2);
    defineLista(lista, g, windowTitle());
    return g;
}

// A second grid for detail rows, given half the stretch of the main one. It is not passed to
// defineLista, so the print and export menu does not apply to it, and its columns are left to the
// caller.
DbGrid *TfmListaFiltrada::gradeDeItens(QVBoxLayout *coluna, const char *nome, DataSource *fonte)
{
    auto *g = new DbGrid(this);
    g->setObjectName(QString::fromLatin1(nome));
    g->setDataSource(fonte);
    g->setReadOnlyRows();
    coluna->addWidget(g, 1);
    return g;
}

QLabel *TfmListaFiltrada::rotuloStatus(QHBoxLayout *linha, const char *nome)
{
    auto *l = new QLabel(this);
    l->setObjectName(QString::fromLatin1(nome));
    linha->addWidget(l);
    return l;
}

// Adds the calculated item code and sets display formats. The fields named in the arguments must
// already exist in the query, as must CODGRU, CODSUB and CODPRO by the time a row is read.
void TfmListaFiltrada::preparaItensDaNota(Query &itens, const QStringList &quantidadeEValor, const QStringList &aliquotas,
                                          const QString &total, const QString &formatoAliquota)
{
    itens.addCalculatedField(QStringLiteral("CODITE"), QMetaType::QString, [](const Query &q, int row) -> QVariant {
        const auto texto = [&q, row](const char *c) {
            // Reads the row being calculated rather than the current one, since the value is asked
            // for rows other than the selected one.
            return q.valueAt(row, q.findField(QString::fromLatin1(c))->index()).toString().trimmed();
        };
        const QString gru = texto("CODGRU");
        // Groups 01, 002 and 0003 give "01.002.0003". A blank CODGRU gives an empty code instead
        // of a lone "..".
        return gru.isEmpty() ? QString() : gru + u'.' + texto("CODSUB") + u'.' + texto("CODPRO");
    });
    for (const QString &c : quantidadeEValor)
        itens.field(c).setDisplayFormat(QStringLiteral("###,###,##0.0000"));
    for (const QString &c : aliquotas)
        itens.field(c).setDisplayFormat(formatoAliquota);
    itens.field(total).setDisplayFormat(QStringLiteral("###,###,##0.00"));
}

// CODITE is the field added by preparaItensDaNota, so the grid's query has to pass through there
// first.
void TfmListaFiltrada::colunasItensNota(DbGrid *grade, bool comSequencia)
{
    QList<DbGrid::TextColumn> colunas{{QStringLiteral("CODITE"), QStringLiteral("Item"), 14},
                                      {QStringLiteral("DESGE2"), QStringLiteral(" "), 36},
                                      {QStringLiteral("QTPGE2"), QStringLiteral("Quantidade"), 12},
                                      {QStringLiteral("VLUGE2"), QStringLiteral("Valor Unitário"), 12},
                                      {QStringLiteral("IPIGE2"), QStringLiteral("IPI"), 4},
                                      {QStringLiteral("ICMGE2"), QStringLiteral("ICMS"), 4},
                                      {QStringLiteral("TOTITE"), QStringLiteral("Total do Item"), 12}};
    if (comSequencia)
        colunas.append({QStringLiteral("SEQGE2"), QStringLiteral("Seq. Item"), 6});
    grade->setColumnsInCharacters(colunas);
}

// Returns false for null, which lets a caller go on and create the form. In a workspace the widget
// to show and raise is the surrounding subwindow, not the form itself.
bool TfmListaFiltrada::trazAFrente(QWidget *formulario)
{
    if (!formulario)
        return false;
    QWidget *janela = formulario;
    auto *sub = qobject_cast<QMdiSubWindow *>(formulario->parentWidget());
    if (sub)
        janela = sub;
    janela->showNormal();
    janela->raise();
    // In the workspace it becomes the active window, so the keys go to it and not on to the
    // form that asked for it (a frame only raised stays inactive behind the keyboard).
    if (sub && sub->mdiArea())
        sub->mdiArea()->setActiveSubWindow(sub);
    else
        formulario->activateWindow();
    // Leaves the focus alone if a child of the form already has it. Otherwise it goes back to the
    // child that last held it, or to the form when there is none.
    if (!formulario->isAncestorOf(QApplication::focusWidget())) {
        if (QWidget *f = formulario->focusWidget())
            f->setFocus();
        else
            formulario->setFocus();
    }
    return true;
}

// The layout moves the fields into the panel, whatever parent they were created with. focoMudou
// depends on this, since it tells inside from outside by ancestry.
QFrame *TfmListaFiltrada::painelCorrecao(const char *nome, const QList<QPair<QString, QWidget *>> &campos)
{
    auto *painel = new QFrame(this);
    painel->setObjectName(QString::fromLatin1(nome));
    painel->setFrameShape(QFrame::Box);
    auto *linha = new QHBoxLayout(painel);
    for (const auto &[rotulo, campo] : campos) {
        if (!rotulo.isEmpty())
            linha->addWidget(new QLabel(rotulo, painel));
        linha->addWidget(campo);
    }
    return painel;
}

QCheckBox *TfmListaFiltrada::caixaDocumentoConferido()
{
    auto *c = new QCheckBox(QStringLiteral("Documento Conferido ?"), this);
    c->setObjectName(QStringLiteral("EdFlgSin"));
    return c;
}

QFrame *TfmListaFiltrada::painelAliquotaIcms(const char *nomeCampo, QLineEdit *&campo)
{
    campo = campoTexto(this, nomeCampo);
    campo->setValidator(new QIntValidator(0, 99999, campo));
    return painelCorrecao("pnImpostos", {{QStringLiteral("Aliquota de ICMS :"), campo}});
}

// Resets by widget type: dates to no date, text to empty, combos to their first entry. Other
// widget types and null pointers are passed over.
void TfmListaFiltrada::limpa(const QList<QWidget *> &campos)
{
    for (QWidget *w : campos) {
        if (auto *d = qobject_cast<DateEdit *>(w))
            d->setDate(QDate());
        else if (auto *e = qobject_cast<QLineEdit *>(w))
            e->clear();
        else if (auto *c = qobject_cast<QComboBox *>(w))
            c->setCurrentIndex(0);
    }
}

QDate TfmListaFiltrada::dataDigitada(const QLineEdit *caixa)
{
    const QString t = caixa->text().trimmed();
    // An untouched mask reads "//", so the absence of digits is what means no date; that returns a
    // null QDate without an error.
    if (!t.contains(QRegularExpression(QStringLiteral("[0-9]"))))
        return {};
    const QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    // Incomplete dates and impossible ones such as 31/02/2024 end up here.
    if (!d.isValid())
        ErroNoCampo(QStringLiteral("Data Inválida."), const_cast<QLineEdit *>(caixa));
    return d;
}

// An empty box gives a default Decimal rather than an error.
Decimal TfmListaFiltrada::valorDigitado(const QLineEdit *caixa)
{
    const QString t = caixa->text().trimmed();
    if (t.isEmpty())
        return {};
    const std::optional<Decimal> d = Decimal::fromBrazilian(t);
    if (!d)
        ErroNoCampo(QStringLiteral("Valor Inválido."), const_cast<QLineEdit *>(caixa));
    // Reached with no value only if ErroNoCampo returned, so this relies on that call leaving the
    // method.
    return *d;
}

// ---------------------------------------------------------------- the list

void TfmListaFiltrada::defineLista(Query *lista, DbGrid *grade, const QString &titulo)
{
    m_lista = lista;
    m_grade = grade;
    m_titulo = titulo;
    lista->setPageSize(kPagina);
    grade->setContextMenuPolicy(Qt::DefaultContextMenu);
    grade->installEventFilter(this);
}

// Calls mudou after changes reported by fonte. The link is kept in m_acompanha until the form is
// destroyed, so whatever mudou captures must live as long as the form.
void TfmListaFiltrada::acompanhaLinha(DataSource *fonte, std::function<void()> mudou)
{
    auto *link = new LfAcompanha(std::move(mudou));
    link->setDataSource(fonte);
    m_acompanha << link;
}

void TfmListaFiltrada::ImprimeLista()
{
    if (!m_grade || !m_lista || !m_lista->isActive())
        return;
    const ReportDocument documento = GridReport(*m_grade, m_titulo).build();
    TfmPreview::Visualiza(documento, this);
}

// Writes the list to a file, asking for the name only when arquivo is empty. Returns false without
// a message when there is no open list or the dialog is cancelled; a bad extension or a failed
// write shows one first.
bool TfmListaFiltrada::ExportaLista(const QString &arquivo)
{
    if (!m_grade || !m_lista || !m_lista->isActive())
        return false;
    QString caminho = arquivo;
    if (caminho.isEmpty()) {
        QFileDialog dialogo(this, QStringLiteral("Exportar a lista"));
        dialogo.setObjectName(QStringLiteral("ExportaLista"));
        dialogo.setAcceptMode(QFileDialog::AcceptSave);
        dialogo.setOption(QFileDialog::DontUseNativeDialog);
        dialogo.setNameFilters({QStringLiteral("Planilha (*.xlsx)"), QStringLiteral("Página Web (*.htm *.html)"),
                                QStringLiteral("Documento XML (*.xml)")});
        dialogo.setDefaultSuffix(QStringLiteral("xlsx"));
        if (ModalRunner::exec(&dialogo) != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
            return false;
        caminho = dialogo.selectedFiles().constFirst();
    }
    // The extension decides the format, not the filter chosen in the dialog, and case is ignored:
    // "lista.HTML" is written as HTML. The dialog adds xlsx to a bare name, but an arquivo passed
    // in without an extension is refused below.
    const QString sufixo = QFileInfo(caminho).suffix().toLower();
    GridExport::Format formato = GridExport::Format::Xlsx;
    if (sufixo == QLatin1String("htm") || sufixo == QLatin1String("html"))
        formato = GridExport::Format::Html;
    else if (sufixo == QLatin1String("xml"))
        formato = GridExport::Format::Xml;
    else if (sufixo != QLatin1String("xlsx")) {
        MostraMensagem(QStringLiteral("Formato de arquivo não reconhecido: use .xlsx, .htm ou .xml."), QStringLiteral("E"));
        return false;
    }
    // Every row, not only the pages read so far.
    m_lista->fetchAll();
    QString erro;
    if (!GridExport::write(formato, *m_grade, caminho, m_titulo, &erro)) {
        MostraMensagem(QStringLiteral("Não foi possível gravar o arquivo %1. %2").arg(caminho, erro), QStringLiteral("E"));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- panels

void TfmListaFiltrada::registraPainel(QWidget *painel, QWidget *primeiro, DbGrid *grade, std::function<void()> abre,
                                      std::function<void()> sai)
{
    m_paineis.append({painel, primeiro, grade, std::move(abre), std::move(sai)});
    grade->installEventFilter(this);
    painel->hide();
}

// The result points into m_paineis, so it must not be kept across a registraPainel call, which may
// move the entries.
const TfmListaFiltrada::Painel *TfmListaFiltrada::painelDe(const QWidget *painel) const
{
    for (const Painel &p : m_paineis)
        if (p.painel == painel)
            return &p;
    return nullptr;
}

bool TfmListaFiltrada::painelAberto() const
{
    for (const Painel &p : m_paineis)
        if (p.painel->isVisible())
            return true;
    return false;
}

// Allows a panel only when none is open and the query stands on a row with a positive CODEMP. The
// tests on the query's state come before value() so that no field is read without a row.
bool TfmListaFiltrada::podeAbrirPainel(const Query &q)
{
    if (painelAberto() || !q.isActive() || q.isEmpty() || q.value(QStringLiteral("CODEMP")).toInt() <= 0)
        return false;
    const QString &modo = contextoComModo().flgDel;
    return modo == QLatin1String("Nao") || modo.isEmpty();
}

// Shows the panel before focusing its first field. A panel that was not registered is shown
// without moving the focus.
void TfmListaFiltrada::mostraPainel(QWidget *painel)
{
    const Painel *p = painelDe(painel);
    painel->show();
    if (p)
        p->primeiro->setFocus();
}

void TfmListaFiltrada::escondePainel(const Painel &p)
{
    // Hiding the panel and focusing the grid both move the focus out of it. With the flag set
    // focoMudou ignores those moves; otherwise closing would ask the leave question again. Fim
    // clears the flag on any exit, exceptions included.
    m_fechandoPainel = true;
    struct Fim { bool &b; ~Fim() { b = false; } } fim{m_fechandoPainel};
    p.painel->hide();
    p.grade->setFocus();
}

// Closes the open panel without asking or saving. The result tells the caller whether there was
// one to close.
bool TfmListaFiltrada::fechaPainelAberto()
{
    for (const Painel &p : std::as_const(m_paineis))
        if (p.painel->isVisible()) {
            escondePainel(p);
            return true;
        }
    return false;
}

// Asks whether to save and closes the panel only after grava succeeds. With any other answer the
// panel stays open and the focus returns to its first field. Does nothing for a panel that is
// unregistered, hidden or already being closed.
void TfmListaFiltrada::SaiDoPainel(QWidget *painel, const QString &pergunta, const std::function<void()> &grava)
{
    const Painel *p = painelDe(painel);
    if (!p || m_fechandoPainel || !painel->isVisible())
        return;
    bool ok = false;
    {
        // The question's own window takes the focus: that is no leaving of the panel.
        m_perguntando = true;
        struct Fim { bool &b; ~Fim() { b = false; } } fim{m_perguntando};
        ok = MostraMensagem(pergunta, QStringLiteral("S")) == 1;
    }
    if (!ok) {
        p->primeiro->setFocus();
        return;
    }
    try {
        grava();
    } catch (...) {
        // A failed save keeps the panel open with what was typed, and the exception goes on to the
        // caller to be reported.
        p->primeiro->setFocus();
        throw;
    }
    escondePainel(*p);
}

// Detects leaving a panel: the old focus was inside it and the new one is elsewhere in this form.
// Moving between fields of the same panel does not count.
void TfmListaFiltrada::focoMudou(QWidget *antes, QWidget *agora)
{
    if (m_perguntando || m_fechandoPainel || !isVisible() || !lfDentro(this, agora))
        return; // another window (the question itself): the panel stays
    for (const Painel &p : std::as_const(m_paineis)) {
        if (p.painel->isVisible() && lfDentro(p.painel, antes) && !lfDentro(p.painel, agora)) {
            // Set before sai runs, because that handler may open windows or move the focus and
            // would otherwise come back in here.
            m_perguntando = true;
            struct Fim { bool &b; ~Fim() { b = false; } } fim{m_perguntando};
            p.sai();
            // One focus change leaves at most one panel, so the search ends here.
            return;
        }
    }
}

// ---------------------------------------------------------------- keys

bool TfmListaFiltrada::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::ContextMenu && o == m_grade) {
        auto *c = static_cast<QContextMenuEvent *>(e);
        QMenu menu(this);
        // The handlers run inside guard so that an exception from printing or exporting does not
        // travel through Qt's menu loop.
        menu.addAction(QStringLiteral("Imprimir a Lista"), this, [this] { Application::guard([this] { ImprimeLista(); }); });
        menu.addAction(QStringLiteral("Exportar a Lista..."), this,
                       [this] { Application::guard([this] { ExportaLista(); }); });
        menu.exec(c->globalPos());
        return true;
    }
    if (e->type() != QEvent::KeyPress)
        return TfmPadrao::eventFilter(o, e);
    auto *k = static_cast<QKeyEvent *>(e);
    if (k->key() == Qt::Key_Space) {
        for (const Painel &p : std::as_const(m_paineis))
            if (o == p.grade) {
                // Whether the panel may really open is left to abre; the key is consumed either
                // way, so the grid does not act on Space.
                Application::guard([&p] { p.abre(); });
                return true;
            }
    }
    // Tested before the digits rule because code boxes are number boxes too. The key is consumed
    // even where codigoTecla ignores it, such as F2 on a company code.
    if (k->key() == Qt::Key_F1 || k->key() == Qt::Key_F2) {
        for (const Codigo &c : std::as_const(m_codigos))
            if (o == c.campos.codigo) {
                const int tecla = k->key();
                auto *codigo = c.campos.codigo;
                Application::guard([this, codigo, tecla] { codigoTecla(codigo, tecla); });
                return true;
            }
    }
    if (auto *numero = qobject_cast<QLineEdit *>(o); numero && m_numeros.contains(numero)) {
        // The digits only; Backspace is dropped too (Delete erases).
        if (k->key() == Qt::Key_Backspace)
            return true;
        const QString t = k->text();
        // Drops printable characters that are not digits: "7" passes, "-" and a space do not. Keys
        // without text, such as the arrows, and control characters such as Tab or Enter go on as
        // usual.
        if (!t.isEmpty() && t.at(0).isPrint() && !t.at(0).isDigit())
            return true;
    }
    return TfmPadrao::eventFilter(o, e);
}
