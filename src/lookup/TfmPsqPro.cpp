/*
 * Builds the item lookups: a list with a search box and, below them, a panel of read-only boxes
 * describing the current row. PainelItem lays out the boxes and finds them by object name,
 * TfmPsqItem places the panel in the dialog, and TfmPsqProBase fills it. Each row change goes
 * through linhaMudou, which refreshes the names, then the stock query EstIte, then the promotional
 * rows and the amounts. The flag m_antigo selects the old-code variant, which differs in captions,
 * boxes, stock SQL and the company whose stock is read.
 */
#include "lookup/TfmPsqPro.h"

#include <utility>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>

#include "controls/FocusColor.h"
#include "controls/ThGrid.h"
#include "lookup/ConsultaEstoqueSql.h"
#include "lookup/PesquisaItensSql.h"
#include "platform/db/DataSource.h"
#include "platform/db/Decimal.h"
#include "platform/db/Query.h"
#include "services/Globais.h"

namespace {
// This format also serves the prices and promotional prices, which therefore show four decimals;
// the boxes beside them use the two-decimal one.
const QString kProFmtQtd = QStringLiteral("###,###,##0.0000");
const QString kProFmtPct = QStringLiteral("###,###,##0.00");

/// A number of the row in a display format; 0 when null or absent.
QString numeroPro(const QVariant &v, const QString &formato)
{
    return formatNumber(Decimal::fromVariant(v).value_or(Decimal(0)), formato);
}
} // namespace

// ---------------------------------------------------------------- PainelItem

void PainelItem::Linha::mostra(bool visivel) const
{
    // The casts give the list a single element type. A row added without a side box has a null
    // lado, hence the test.
    for (QWidget *w : {static_cast<QWidget *>(rotulo), static_cast<QWidget *>(valor), static_cast<QWidget *>(lado)})
        if (w)
            w->setVisible(visivel);
}

// isHidden tells whether the row itself was hidden. isVisible would also be false for every row
// while the dialog is not yet on screen, and the price and promotional rules would then start from
// wrong rows.
bool PainelItem::Linha::visivel() const { return valor && !valor->isHidden(); }

// Needs at least one column, because adiciona and adicionaCaixas evaluate the last one on every
// call. With three columns the stretch factors share the width 4:3:3.
PainelItem::PainelItem(QWidget *parent, int colunas) : QWidget(parent)
{
    setObjectName(QStringLiteral("pnItem"));
    auto *fora = new QHBoxLayout(this);
    fora->setContentsMargins(0, 0, 0, 0);
    fora->setSpacing(10);
    for (int i = 0; i < colunas; ++i) {
        auto *g = new QGridLayout;
        g->setContentsMargins(0, 0, 0, 0);
        g->setVerticalSpacing(1);
        g->setHorizontalSpacing(4);
        g->setColumnStretch(1, 1);
        // Rows stay together at the top; the names need the widest column.
        auto *coluna = new QVBoxLayout;
        coluna->addLayout(g);
        coluna->addStretch(1);
        fora->addLayout(coluna, i == 0 ? 4 : 3);
        m_colunas << g;
    }
}

PainelItem::Linha PainelItem::adiciona(int coluna, const QString &nome, const QString &rotulo, bool numero,
                                              const QString &nomeLado)
{
    // A column number out of range falls back to the last column.
    QGridLayout *g = m_colunas.value(coluna, m_colunas.last());
    // The row count is the next free row, so rows appear in the order of the calls.
    const int r = g->rowCount();
    Linha l;
    l.rotulo = new QLabel(rotulo, this);
    // The first two letters of the box name are replaced: EdRefPro gets the label lbRefPro. Box
    // names must therefore start with a two-letter prefix.
    l.rotulo->setObjectName(QStringLiteral("lb") + nome.mid(2));
    auto caixa = [this, numero](const QString &n) {
        auto *ed = new QLineEdit(this);
        ed->setObjectName(n);
        ed->setReadOnly(true);
        ed->setFocusPolicy(Qt::NoFocus);
        ed->setFixedHeight(18);
        if (numero)
            ed->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return ed;
    };
    l.valor = caixa(nome);
    g->addWidget(l.rotulo, r, 0);
    // Without a side box the value spans both remaining grid columns, which keeps its right edge
    // in line with the rows that have one.
    if (nomeLado.isEmpty()) {
        g->addWidget(l.valor, r, 1, 1, 2);
    } else {
        l.lado = caixa(nomeLado);
        l.lado->setFixedWidth(46);
        g->addWidget(l.valor, r, 1);
        g->addWidget(l.lado, r, 2);
    }
    // The row is stored under the name of its value box only. The side box is reached through its
    // own object name, or hidden and shown together with the row.
    m_linhas.insert(nome, l);
    return l;
}

// Puts several boxes behind one label, which is named after the first box. These boxes are not
// entered in m_linhas, so they can be written and read by name but are not shown or hidden as a
// row.
void PainelItem::adicionaCaixas(int coluna, const QStringList &nomes, const QString &rotulo)
{
    QGridLayout *g = m_colunas.value(coluna, m_colunas.last());
    const int r = g->rowCount();
    auto *l = new QLabel(rotulo, this);
    l->setObjectName(QStringLiteral("lb") + nomes.value(0).mid(2));
    g->addWidget(l, r, 0);
    auto *caixas = new QHBoxLayout;
    caixas->setContentsMargins(0, 0, 0, 0);
    caixas->setSpacing(4);
    for (const QString &nome : nomes) {
        auto *ed = new QLineEdit(this);
        ed->setObjectName(nome);
        ed->setReadOnly(true);
        ed->setFocusPolicy(Qt::NoFocus);
        ed->setFixedHeight(18);
        caixas->addWidget(ed);
    }
    g->addLayout(caixas, r, 1, 1, 2);
}

// An unknown name is ignored, so callers may offer a text for which this panel has no box.
void PainelItem::escreve(const QString &nome, const QString &texto) const
{
    if (QLineEdit *ed = findChild<QLineEdit *>(nome)) {
        ed->setText(texto);
        ed->setCursorPosition(0); // a long name shows its beginning
    }
}

QString PainelItem::texto(const QString &nome) const
{
    const QLineEdit *ed = findChild<QLineEdit *>(nome);
    return ed ? ed->text() : QString();
}

// ---------------------------------------------------------------- TfmPsqItem

TfmPsqItem::TfmPsqItem(const Pesquisa::Descricao &descricao, QWidget *owner) : Pesquisa::Dialogo(descricao, owner) {}

// Stacks grid, search box and panel from the grid's present top. With a grid height of 176, the
// search box starts 180 below that top and ends at 204, and the panel starts at 208 and stops 30
// pixels above the dialog's bottom. It creates the panel, so it must run before rows are added.
void TfmPsqItem::montaPainel(int colunas, int alturaGrade)
{
    const int w = descricao().tamanho.width();
    const int h = descricao().tamanho.height();
    const int topo = grade->geometry().top();
    grade->setGeometry(6, topo, w - 12, alturaGrade);
    Edpesquisa->setGeometry(6, topo + alturaGrade + 4, w - 12, 24);
    const int y = topo + alturaGrade + 32;
    painel = new PainelItem(this, colunas);
    painel->setGeometry(6, y, w - 12, h - 30 - y);
    // Only the search box takes the focus.
    grade->setFocusPolicy(Qt::NoFocus);
}

// Reads the state back from the widgets, so no separate record of the shown rows has to be kept in
// step. Index 0 stands for EdVb1Ite and index 4 for EdVb5Ite.
RegrasItens::Linhas TfmPsqItem::precosVisiveis() const
{
    RegrasItens::Linhas r{};
    for (int i = 0; i < 5; ++i)
        r[size_t(i)] = painel->linha(QStringLiteral("EdVb%1Ite").arg(i + 1)).visivel();
    return r;
}

RegrasItens::Linhas TfmPsqItem::promocionaisVisiveis() const
{
    RegrasItens::Linhas r{};
    for (int i = 0; i < 5; ++i)
        r[size_t(i)] = painel->linha(QStringLiteral("EdVp%1Ite").arg(i + 1)).visivel();
    return r;
}

void TfmPsqItem::mostraPromocionais(const RegrasItens::Linhas &linhas) const
{
    for (int i = 0; i < 5; ++i)
        painel->linha(QStringLiteral("EdVp%1Ite").arg(i + 1)).mostra(linhas[size_t(i)]);
}

QString TfmPsqItem::nome(Query *q, const QVariantList &valores)
{
    return NomesClassificacao::primeiroValor(q, valores);
}

// The query belongs to the dialog and is only prepared here; it gets its values later, through
// nome.
Query *TfmPsqItem::sqlNome(const QString &sql)
{
    auto *q = new Query(this, QStringLiteral("quSql"));
    q->setSql(sql);
    return q;
}

// ---------------------------------------------------------------- TfmPsqProBase

TfmPsqProBase::TfmPsqProBase(const Pesquisa::Descricao &descricao, bool codigoAntigo, QWidget *owner)
    : TfmPsqItem(descricao, owner), m_antigo(codigoAntigo)
{
    m_quFil = sqlNome(PesquisaItensSql::FilialDaEmpresa());
    m_quLan = sqlNome(PesquisaItensSql::LancaEstoqueDaEmpresa());

    EstIte = new Query(this, QStringLiteral("EstIte"));
    DsIte = new DataSource(this, EstIte, QStringLiteral("DsIte"));
    EstIte->setSql(PesquisaItensSql::EstoqueDoItemNaEmpresa(m_antigo));

    montaPainel(3, 176);
    PainelItem &p = *painel;
    // Captions the old-code lookup writes otherwise.
    const auto rotulo = [this](const char *antigo, const char *normal) {
        // The captions arrive as plain char literals with accented letters, so they must be
        // decoded as UTF-8.
        return QString::fromUtf8(m_antigo ? antigo : normal);
    };
    p.adiciona(0, QStringLiteral("EdNomCat"), QStringLiteral("Categoria"), false);
    p.adiciona(0, QStringLiteral("EdNomTip"), QStringLiteral("Tipo "), false);
    p.adiciona(0, QStringLiteral("EdNomMrc"), QStringLiteral("Marca "), false);
    p.adiciona(0, QStringLiteral("EdNomGru"), QStringLiteral("Grupo "), false);
    p.adiciona(0, QStringLiteral("EdNomSub"), QStringLiteral("Sub-Grupo "), false);
    p.adiciona(0, QStringLiteral("EdRefPro"), QStringLiteral("Referência"), false);
    p.adiciona(0, QStringLiteral("EdLocPro"), rotulo("Localização :", "Localização"), false);
    p.adiciona(0, QStringLiteral("EdCodUns"), QStringLiteral("Unidade"), false);
    p.adiciona(0, QStringLiteral("EdClfSai"),
               rotulo("Classificação Fiscal :", "Classificação fiscal"), false);
    if (!m_antigo)
        p.adiciona(0, QStringLiteral("EdCodSt1"), QStringLiteral("Origem do Produto:"), false);
    p.adiciona(1, QStringLiteral("EdQtdEmb"), rotulo("Embalagem :", "Embalagem"), true);
    p.adiciona(1, QStringLiteral("EdQtmIte"), QStringLiteral("Estoque Minimo"), true);
    p.adiciona(1, QStringLiteral("EdQtdIte"), QStringLiteral("Estoque Atual"), true);
    p.adiciona(1, QStringLiteral("EdQtrIte"), QStringLiteral("Estoque Reservado"), true);
    p.adiciona(1, QStringLiteral("EdQtaIte"), rotulo("Estoque Adquirido :", "Estoque adquirido"), true);
    p.adiciona(1, QStringLiteral("EdSldIte"), rotulo("Saldo Disponivel :", "Saldo disponivel"), true);
    if (!m_antigo)
        p.adiciona(1, QStringLiteral("EdQtdRma"), QStringLiteral("RMA"), true);
    // Each row pairs a value box with a narrow side box, EdVb1Ite with EdDs1Ite for example. The
    // numbering from 1 to 5 must match the column names that linhaMudou builds in the same way.
    for (int i = 1; i <= 5; ++i)
        p.adiciona(2, QStringLiteral("EdVb%1Ite").arg(i), QStringLiteral("Preço %1 :").arg(i), true,
                   QStringLiteral("EdDs%1Ite").arg(i));
    for (int i = 1; i <= 5; ++i)
        p.adiciona(2, QStringLiteral("EdVp%1Ite").arg(i), QStringLiteral("Promocional %1 :").arg(i), true,
                   QStringLiteral("EdDp%1Ite").arg(i));
}

void TfmPsqProBase::showEvent(QShowEvent *e)
{
    // Price rows are only hidden here, once, by the caller's inputs.
    if (!m_mostrado) {
        // ExibePrecos and TabPreco must be set before the first show, since later changes to them
        // no longer alter the price rows.
        m_mostrado = true;
        const RegrasItens::Linhas v = RegrasItens::PrecosAoMostrar(ExibePrecos, TabPreco);
        for (int i = 0; i < 5; ++i)
            if (!v[size_t(i)])
                painel->linha(QStringLiteral("EdVb%1Ite").arg(i + 1)).mostra(false);
    }
    Pesquisa::Dialogo::showEvent(e);
}

// Fills the panel from the current row. Without a panel, an open query or a current row it returns
// at once, and the boxes keep what they showed.
void TfmPsqProBase::linhaMudou()
{
    if (!painel || !consulta->isActive() || consulta->isEmpty() || consulta->recNo() < 0)
        return;
    PainelItem &p = *painel;
    const auto txt = [this](const char *c) { return QStringLiteral(" ") + consulta->value(QLatin1String(c)).toString(); };
    p.escreve(QStringLiteral("EdRefPro"), txt("RefPro"));
    p.escreve(QStringLiteral("EdLocPro"), txt("LocPro"));
    p.escreve(QStringLiteral("EdCodUns"), txt("CodUns"));
    p.escreve(QStringLiteral("EdClfSai"), txt("ClfSai"));
    if (!m_antigo)
        p.escreve(QStringLiteral("EdCodSt1"), txt("CodSt1"));
    atualizaNomes();
    p.escreve(QStringLiteral("EdQtdEmb"), numeroPro(consulta->value(QStringLiteral("QtdEmb")), QStringLiteral("#####0")));
    // Must come before the amounts below, which are read from EstIte and would otherwise belong to
    // the previous item.
    atualizaEstoque();

    const QString flgPro = consulta->value(QStringLiteral("FlgPro")).toString();
    // The rules receive the rows visible so far along with the item's flag and the price table, so
    // the outcome can depend on what the previous item left on screen.
    const RegrasItens::Linhas antes = promocionaisVisiveis();
    const RegrasItens::Linhas depois = m_antigo ? RegrasItens::PromocionaisCAn(antes, flgPro, TabPreco)
                                                : RegrasItens::PromocionaisPro(antes, flgPro, TabPreco);
    mostraPromocionais(depois);

    // An item without a stock row yields empty values, which numeroPro turns into zeros, so the
    // figures of the previous item do not linger.
    const bool temEstoque = EstIte->isActive() && !EstIte->isEmpty();
    const auto valor = [&](const QString &c) { return temEstoque ? EstIte->value(c) : QVariant(); };
    // The promotional boxes are rewritten only for an item flagged Sim; for others only the
    // visibility of their rows is decided, above.
    if (flgPro == QStringLiteral("Sim"))
        for (int i = 1; i <= 5; ++i) {
            p.escreve(QStringLiteral("EdVp%1Ite").arg(i), numeroPro(valor(QStringLiteral("Vp%1Ite").arg(i)), kProFmtQtd));
            p.escreve(QStringLiteral("EdDp%1Ite").arg(i), numeroPro(valor(QStringLiteral("Dp%1Ite").arg(i)), kProFmtPct));
        }
    for (int i = 1; i <= 5; ++i) {
        p.escreve(QStringLiteral("EdVb%1Ite").arg(i), numeroPro(valor(QStringLiteral("Vb%1Ite").arg(i)), kProFmtQtd));
        p.escreve(QStringLiteral("EdDs%1Ite").arg(i), numeroPro(valor(QStringLiteral("Ds%1Ite").arg(i)), kProFmtPct));
    }
    // One name serves twice: QtmIte is the column in EstIte and, with Ed in front, the box in the
    // panel.
    for (const char *c : {"QtmIte", "QtdIte", "QtrIte", "QtaIte", "SldIte"})
        p.escreve(QStringLiteral("Ed") + QLatin1String(c), numeroPro(valor(QLatin1String(c)), kProFmtQtd));
    if (!m_antigo)
        p.escreve(QStringLiteral("EdQtdRma"), numeroPro(valor(QStringLiteral("QtdRma")), kProFmtQtd));
}

// The name memory reads the key columns through the first function and writes each name through
// the second. It keeps the names afterwards, and aoTomarRegistro takes them from there.
void TfmPsqProBase::atualizaNomes()
{
    // The class's name is only given back with the item: its panel has no box for it.
    m_nomes.mostra([this](const QString &coluna) { return consulta->value(coluna); },
                   [this](const QString &caixa, const QString &texto) { painel->escreve(caixa, texto); });
}

// Used only by the old-code lookup. If the company is 3, the first query gives 1 and the second
// answers Sim for 1, the stock of company 1 is shown; with any other answer it stays 3. A missing
// result converts to 0 and also keeps the own company.
int TfmPsqProBase::empresaDoEstoque()
{
    // A branch that posts its stock to its head company shows the head company's stock.
    const int fil = nome(m_quFil, {contexto().codEmp}).toInt();
    if (fil > 0 && nome(m_quLan, {fil}) == QStringLiteral("Sim"))
        return fil;
    return contexto().codEmp;
}

// Reopens EstIte only when the item has changed, which saves a query when the same row is
// announced again. The two variants recognise an unchanged item differently.
void TfmPsqProBase::atualizaEstoque()
{
    const QVariantList item{consulta->value(QStringLiteral("CodClp")), consulta->value(QStringLiteral("CodGru")),
                            consulta->value(QStringLiteral("CodSub")), consulta->value(QStringLiteral("CodPro"))};
    static const QStringList chaves{QStringLiteral("CodClp"), QStringLiteral("CodGru"), QStringLiteral("CodSub"),
                                    QStringLiteral("CodPro")};
    if (!m_antigo) {
        // Here the parameters of the last run are compared, company included. An item without
        // stock thus counts as already loaded, although its result is empty.
        bool igual = EstIte->isActive() && EstIte->param(QStringLiteral("CodEmp")).toInt() == contexto().codEmp;
        for (int i = 0; igual && i < 4; ++i)
            igual = EstIte->param(chaves.at(i)).toString() == item.at(i).toString();
        if (igual)
            return;
        EstIte->close();
        for (int i = 0; i < 4; ++i)
            EstIte->setParam(chaves.at(i), item.at(i).toString());
        EstIte->setParam(QStringLiteral("CodEmp"), contexto().codEmp);
        EstIte->open();
        return;
    }
    // Here the key in the loaded stock row is compared, so an empty result matches nothing and the
    // query runs again.
    bool igual = EstIte->isActive() && !EstIte->isEmpty();
    for (int i = 0; igual && i < 4; ++i)
        igual = EstIte->value(chaves.at(i)).toString() == item.at(i).toString();
    if (igual)
        return;
    EstIte->close();
    // The company is looked up only once a reload is certain, because finding it can take two
    // further queries.
    EstIte->setParam(QStringLiteral("CodEmp"), empresaDoEstoque());
    for (int i = 0; i < 4; ++i)
        EstIte->setParam(chaves.at(i), item.at(i).toString());
    EstIte->open();
}

// Relies on linhaMudou having refreshed the names for the row being taken. Without a row the three
// results are set to empty, so that no earlier names are handed back.
void TfmPsqProBase::aoTomarRegistro(bool temLinha)
{
    // The names come from the name memory, which holds the current row's names.
    defineResultado(QStringLiteral("NomClp"), temLinha ? m_nomes.classe() : QString());
    defineResultado(QStringLiteral("NomGru"), temLinha ? m_nomes.grupo() : QString());
    defineResultado(QStringLiteral("NomSub"), temLinha ? m_nomes.subGrupo() : QString());
}
