/*
 * Stock inquiry: walks a list of items, shows the current one's data, names, prices and stock per
 * company, and can hand the chosen item back. EstPro holds the item list and EstIte the stock of
 * its current row; their afterOpen and afterScroll callbacks lead to DsProDataChange and
 * DsIteDataChange, which write the boxes. Keys arrive first at FormKeyDownEst through an
 * application-wide filter; a search dialog leaves its codes in the m_pend fields, from which
 * reconstroi opens a new list. Options such as ExibePrecos and TabPreco must be set before the
 * form is shown.
 */
#include "lookup/TfmPsqEst.h"

#include <memory>

#include <QApplication>
#include <QDesktopServices>
#include <QGridLayout>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/Mensagens.h"
#include "controls/ThGrid.h"
#include "lookup/TfmAuxIni.h"
#include "lookup/TfmAuxPsq.h"
#include "lookup/TfmEstFoto.h"
#include "lookup/TfmEstPopups.h"
#include "lookup/TfmPsqCod.h"
#include "lookup/TfmPsqProRegras.h"
#include "platform/db/DataSource.h"
#include "platform/db/Decimal.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/widgets/QueryModel.h"

namespace {
// Stock quantities and prices share the format with four decimals; the one with two serves the IPI
// and the smaller box beside each price.
const QString kConsEstQtd = QStringLiteral("###,###,##0.0000");
const QString kConsEstPct = QStringLiteral("###,###,##0.00");

// A value that is null or cannot be read as a number is written as zero, so a numeric box never
// keeps the figure of the item shown before.
QString consEstNumero(const QVariant &v, const QString &formato)
{
    return formatNumber(Decimal::fromVariant(v).value_or(Decimal(0)), formato);
}

/// Keys reach the screen before the focused control (its key preview).
class ConsEstPrevia : public QObject
{
public:
    explicit ConsEstPrevia(TfmPsqEst *form) : QObject(form), m_form(form) {}
    // Installed on the application, so it sees the events of each window and has to pick its own.
    // A key the focused widget ignores is offered by Qt to its parents in turn; accepting it only
    // at the focus widget keeps it from being handled twice. With no focus widget the receiver
    // itself is accepted. A dialog opened from this form is a window of its own, so its keys pass
    // by untouched.
    bool eventFilter(QObject *obj, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *w = qobject_cast<QWidget *>(obj);
        const QWidget *foco = QApplication::focusWidget();
        if (!w || (w != foco && foco && foco->window() == w->window()) || (w != m_form && w->window() != m_form))
            return false;
        // A key whose handler failed is used up, as the base forms' preview does.
        return Application::guardedEvent([&] { return m_form->FormKeyDownEst(static_cast<QKeyEvent *>(event), w); });
    }

private:
    TfmPsqEst *m_form;
};

// One row of the help panel, the key and what it does; both are read as UTF-8 because some hold
// accents.
struct ConsEstAjuda
{
    const char *tecla;
    const char *texto;
};
} // namespace

// The order of the steps matters. The boxes must be in m_caixas before the callbacks are set, and
// the callbacks must be set before the first open, because opening EstIte at the end may already
// run DsIteDataChange, which writes into those boxes.
TfmPsqEst::TfmPsqEst(QWidget *parent) : TfmShowPadrao(parent)
{
    setObjectName(QStringLiteral("fmPsqEst"));
    setWindowTitle(QStringLiteral("Estoque"));
    // Wider than the 750 points the screen once had, so that the names and the description
    // (up to 60 and 70 characters) read whole or nearly so; the width goes to their column.
    resize(900, 450);
    // White titles and the yellow link read on a dark panel, as the inquiry has always looked;
    // the boxes keep their light base.
    {
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(0x1f, 0x3f, 0x66));
        p.setColor(QPalette::WindowText, Qt::white);
        setPalette(p);
        setAutoFillBackground(true);
    }

    EstPro = new Query(this, QStringLiteral("EstPro"));
    EstIte = new Query(this, QStringLiteral("EstIte"));
    quSql = new Query(this, QStringLiteral("quSql"));
    DsPro = new DataSource(this, EstPro, QStringLiteral("DsPro"));
    DsIte = new DataSource(this, EstIte, QStringLiteral("DsIte"));
    EstIte->setSql(ConsultaEstoqueSql::EstoquePorEmpresa());
    for (const char *c : {"QTMITE", "QTDITE", "QTRITE", "QTAITE", "QTDRMA", "ATUITE"})
        EstIte->field(QString::fromLatin1(c)).setDisplayFormat(kConsEstQtd);
    const auto sql = [this](const QString &s) {
        auto *q = new Query(this, QStringLiteral("quSql"));
        q->setSql(s);
        return q;
    };
    // Has a query of its own because its statement stays the same for each item shown, whereas
    // quSql is given one statement after another by the constructor and tomaItem.
    m_quBar = sql(ConsultaEstoqueSql::BarrasDeIntegracao());

    // ---- boxes
    const auto caixaNova = [this](const QString &nome, bool numero, int largura = 0) {
        // Each box is registered in m_caixas under its object name, which is how escreve, texto
        // and linhaVisivel find it. The boxes take no focus, since they only display. A width of 0
        // leaves the size to the layout.
        auto *e = new QLineEdit(this);
        e->setObjectName(nome);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        if (numero)
            e->setAlignment(Qt::AlignRight);
        if (largura > 0)
            e->setFixedWidth(largura);
        m_caixas.insert(nome, e);
        return e;
    };
    const auto rotulo = [this](const QString &t) {
        auto *l = new QLabel(t, this);
        l->setStyleSheet(QStringLiteral("color: white"));
        return l;
    };
    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(6, 6, 6, 6);
    raiz->setSpacing(3);
    auto *topo = new QGridLayout;
    topo->setHorizontalSpacing(4);
    topo->setVerticalSpacing(2);
    topo->setColumnStretch(1, 1);
    raiz->addLayout(topo);
    int lin = 0;
    const auto linha = [&](int coluna, const QString &texto, const QStringList &nomes, bool numero = false,
                           int largura = 0, int colunas = 1) {
        // One logical column takes three grid columns: column 0 puts its label in grid column 0
        // and its boxes in 1, column 1 uses 3 and 4. The width given goes to the first box and any
        // further box gets 60. Each name is mapped to the label and all boxes of the row, so
        // mostraLinha hides or shows the row as a whole from any of its names.
        QLabel *l = rotulo(texto);
        topo->addWidget(l, lin, coluna * 3);
        auto *h = new QHBoxLayout;
        QList<QWidget *> partes{l};
        for (const QString &n : nomes) {
            QLineEdit *e = caixaNova(n, numero, n == nomes.first() ? largura : 60);
            h->addWidget(e);
            partes << e;
        }
        if (nomes.size() > 1) // boxes of a fixed width side by side, from the left
            h->addStretch();
        topo->addLayout(h, lin, coluna * 3 + 1, 1, colunas);
        for (const QString &n : nomes)
            m_linhas.insert(n, partes);
    };
    // Names and item data (left), stock and prices (right).
    linha(0, QStringLiteral("Categoria"), {QStringLiteral("EdNomCat")});
    linha(1, QStringLiteral("Estoque Minimo"), {QStringLiteral("EdQtmIte")}, true);
    ++lin;
    linha(0, QStringLiteral("Tipo"), {QStringLiteral("EdNomTip")});
    linha(1, QStringLiteral("Estoque Máximo"), {QStringLiteral("EdQmaIte")}, true);
    ++lin;
    linha(0, QStringLiteral("Marca"), {QStringLiteral("EdNomMrc")});
    linha(1, QStringLiteral("Estoque Atual"), {QStringLiteral("EdQtdIte")}, true);
    ++lin;
    linha(0, QStringLiteral("Classificação"), {QStringLiteral("EdNomClp")});
    linha(1, QStringLiteral("Estoque Reservado"), {QStringLiteral("EdQtrIte")}, true);
    ++lin;
    linha(0, QStringLiteral("Grupo"), {QStringLiteral("EdNomGru")});
    linha(1, QStringLiteral("RMA :"), {QStringLiteral("EdQtdRma")}, true);
    ++lin;
    linha(0, QStringLiteral("Sub-Grupo"), {QStringLiteral("EdNomSub")});
    linha(1, QStringLiteral("Saldo Disponivel :"), {QStringLiteral("EdAtuIte")}, true);
    ++lin;
    linha(0, QStringLiteral("Código"), {QStringLiteral("EdCodGru"), QStringLiteral("EdCodSub"), QStringLiteral("EdCodPro")},
          false, 60);
    linha(1, QStringLiteral("Estoque Adquirido :"), {QStringLiteral("EdQtaIte")}, true);
    ++lin;
    linha(0, QStringLiteral("Código Barras :"), {QStringLiteral("EdCodBar")});
    linha(1, QStringLiteral("Referencial :"), {QStringLiteral("EdVcrIte")}, true);
    ++lin;
    // The item's second values take the stock column's label and box, which these rows leave
    // free, so each reads under its own label and shows whole.
    const auto segundo = [&](const QString &texto, const QString &nome, bool numero) {
        // These boxes enter m_caixas but not m_linhas: escreve can fill them, while mostraLinha
        // does nothing for their names.
        topo->addWidget(rotulo(texto), lin, 3);
        topo->addWidget(caixaNova(nome, numero), lin, 4, 1, 2);
    };
    // Remembers the row where the prices start. Eight rows come before it, so it is 8, and the
    // loop below sets lin back to 8, 9, 10, 11 and 12 to place the five price rows in grid columns
    // 6 to 11, beside the item rows already laid out. The description spans columns 1 to 5 and so
    // ends just before them.
    const int linPrecos = lin;
    linha(0, QStringLiteral("Unidade"), {QStringLiteral("EdCodUns")});
    segundo(QStringLiteral("IPI :"), QStringLiteral("EdSaiIpi"), true);
    ++lin;
    // The description takes the row up to the prices.
    linha(0, QStringLiteral("Descrição Principal"), {QStringLiteral("EdDscPro")}, false, 0, 5);
    ++lin;
    linha(0, QStringLiteral("Referência"), {QStringLiteral("EdRefPro")});
    segundo(QStringLiteral("Part Number :"), QStringLiteral("EdNumPro"), false);
    ++lin;
    linha(0, QStringLiteral("Localização"), {QStringLiteral("EdLocPro")});
    segundo(QStringLiteral("Classificação Fiscal :"), QStringLiteral("EdClfSai"), false);
    ++lin;
    linha(0, QStringLiteral("Embalagem :"), {QStringLiteral("EdQtdEmb")}, true);
    ++lin;
    linha(0, QStringLiteral("Quantidade de Volumes"), {QStringLiteral("EdQtdVol")}, true);
    segundo(QStringLiteral("Origem do Produto:"), QStringLiteral("EdCodSt1"), false);
    for (int i = 1; i <= 5; ++i) {
        lin = linPrecos + i - 1;
        QLabel *l = rotulo(QStringLiteral("Preço %1 :").arg(i));
        QLabel *lp = rotulo(QStringLiteral("Promocional %1 :").arg(i));
        topo->addWidget(l, lin, 6);
        topo->addWidget(caixaNova(QStringLiteral("EdVb%1Ite").arg(i), true, 90), lin, 7);
        topo->addWidget(caixaNova(QStringLiteral("EdDs%1Ite").arg(i), true, 50), lin, 8);
        topo->addWidget(lp, lin, 9);
        topo->addWidget(caixaNova(QStringLiteral("EdVp%1Ite").arg(i), true, 90), lin, 10);
        topo->addWidget(caixaNova(QStringLiteral("EdDp%1Ite").arg(i), true, 50), lin, 11);
        // The price boxes were not made through linha, so their rows are registered by hand. The
        // key is the price box alone: EdVb1Ite carries its label and EdDs1Ite with it, and
        // EdVp1Ite does the same with EdDp1Ite.
        m_linhas.insert(QStringLiteral("EdVb%1Ite").arg(i),
                        {l, m_caixas.value(QStringLiteral("EdVb%1Ite").arg(i)), m_caixas.value(QStringLiteral("EdDs%1Ite").arg(i))});
        m_linhas.insert(QStringLiteral("EdVp%1Ite").arg(i),
                        {lp, m_caixas.value(QStringLiteral("EdVp%1Ite").arg(i)), m_caixas.value(QStringLiteral("EdDp%1Ite").arg(i))});
    }

    pnSimilar = new QLabel(QStringLiteral("VEJA SIMILAR"), this);
    pnSimilar->setObjectName(QStringLiteral("pnSimilar"));
    pnSimilar->setStyleSheet(QStringLiteral("color: red; font-weight: bold; background: yellow"));
    pnSimilar->hide();

    auto *meio = new QHBoxLayout;
    nvPro = new QWidget(this);
    nvPro->setObjectName(QStringLiteral("nvPro"));
    auto *nav = new QHBoxLayout(nvPro);
    nav->setContentsMargins(0, 0, 0, 0);
    struct Botao
    {
        const char *nome, *texto;
        void (Query::*acao)();
    };
    for (const Botao &b : {Botao{"nbFirst", "|<", &Query::first}, Botao{"nbPrior", "<", &Query::prior},
                           Botao{"nbNext", ">", &Query::next}, Botao{"nbLast", ">|", &Query::last}}) {
        auto *p = new QPushButton(QString::fromLatin1(b.texto), nvPro);
        p->setObjectName(QString::fromLatin1(b.nome));
        p->setFocusPolicy(Qt::NoFocus);
        p->setFixedWidth(30);
        nav->addWidget(p);
        // Copied out of the loop variable, which no longer exists when the button is clicked.
        const auto acao = b.acao;
        connectGuarded(p, &QPushButton::clicked, this, [this, acao] {
            // Before a list has been opened the buttons do nothing.
            if (EstPro->isActive())
                (EstPro->*acao)();
        });
    }
    meio->addWidget(nvPro);
    meio->addStretch();
    meio->addWidget(pnSimilar);
    raiz->addLayout(meio);

    grPro = new ThGrid(this);
    grPro->setObjectName(QStringLiteral("grPro"));
    grPro->setDataSource(DsIte);
    grPro->setReadOnlyRows();
    grPro->verticalHeader()->hide();
    grPro->horizontalHeader()->hide();
    grPro->setFocusPolicy(Qt::ClickFocus);
    // Widths are given in characters and turned into pixels with the grid's own font: with an
    // average of 7 pixels, 15 characters make 7 * 15 + 10 = 115 and the 12 of the RMA column make
    // 94.
    const int c = QFontMetrics(grPro->font()).averageCharWidth();
    struct ColunaEstoque
    {
        const char *campo;
        int largura;
        const char *titulo;
    };
    // The headings stand above their own columns.
    auto *titulos = new QHBoxLayout;
    // The left margin equals the grid's frame and the spacing is zero, because the titles are
    // separate labels that line up with the columns only if both start at the same place and have
    // the same widths. A column added to the list below gets both its title and its grid column
    // from the one entry.
    titulos->setContentsMargins(grPro->frameWidth(), 0, 0, 0);
    titulos->setSpacing(0);
    QList<QueryModel::Column> colunas;
    for (const ColunaEstoque &col : {ColunaEstoque{"APEEMP", 15, "Empresa"}, ColunaEstoque{"QTMITE", 15, "Mínimo"},
                                     ColunaEstoque{"QTDITE", 15, "Estoque"}, ColunaEstoque{"QTRITE", 15, "Reservado"},
                                     ColunaEstoque{"QTAITE", 15, "Adquirido"}, ColunaEstoque{"QTDRMA", 12, "RMA"},
                                     ColunaEstoque{"ATUITE", 15, "Disponivel"}}) {
        const int largura = c * col.largura + 10;
        colunas << QueryModel::Column{QString::fromLatin1(col.campo), QString::fromUtf8(col.titulo), largura};
        auto *titulo = new QLabel(QString::fromUtf8(col.titulo), this);
        titulo->setObjectName(QStringLiteral("lb") + QString::fromLatin1(col.campo) + QStringLiteral("grPro"));
        titulo->setStyleSheet(QStringLiteral("color: white"));
        titulo->setFixedWidth(largura);
        titulos->addWidget(titulo);
    }
    titulos->addStretch();
    raiz->addLayout(titulos);
    grPro->setColumns(colunas);
    raiz->addWidget(grPro, 1);

    auto *rodape = new QHBoxLayout;
    Label29 = new QLabel(QStringLiteral("[Grupo+Sub+Item]"), this);
    Label29->setObjectName(QStringLiteral("Label29"));
    Label29->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    rodape->addWidget(Label29);
    rodape->addWidget(rotulo(QStringLiteral("Web-Site do Fabricante :")));
    lbWebPro = new QLabel(this);
    lbWebPro->setObjectName(QStringLiteral("lbWebPro"));
    lbWebPro->setToolTip(QStringLiteral("clique duas vezes com o mouse sobre o site para acessa-lo"));
    lbWebPro->setStyleSheet(QStringLiteral("color: yellow; text-decoration: underline"));
    // A QLabel has no double-click signal, so the form watches the label's events in eventFilter.
    lbWebPro->installEventFilter(this);
    rodape->addWidget(lbWebPro, 1);
    rodape->addWidget(rotulo(QStringLiteral("F1 - Ajuda    ESC - Sair")));
    raiz->addLayout(rodape);

    // Help panel over the screen.
    pnHelp = new QFrame(this);
    pnHelp->setObjectName(QStringLiteral("pnHelp"));
    pnHelp->setFrameShape(QFrame::Box);
    pnHelp->setAutoFillBackground(true);
    auto *ajuda = new QGridLayout(pnHelp);
    ajuda->addWidget(new QLabel(QStringLiteral("Funções Disponiveis"), pnHelp), 0, 0, 1, 2);
    int a = 1;
    for (const ConsEstAjuda &h : {ConsEstAjuda{"F2", " - Busca pela Descrição do Item"},
                                  ConsEstAjuda{"F3", " - Busca pela Referência do Item"},
                                  ConsEstAjuda{"F4", " - Busca pelo Código do Item"},
                                  ConsEstAjuda{"F5", " - Busca Inteligente pela Descrição do Item"},
                                  ConsEstAjuda{"F6", " - Busca Inteligente pela Referência do Item"},
                                  ConsEstAjuda{"F7", " - Foto do Item"}, ConsEstAjuda{"F8", " - Caracteristicas do Item"},
                                  ConsEstAjuda{"ENTER", " - Confirmar Item"},
                                  ConsEstAjuda{"Barra de Espaço", " - Mudar Ordem de Exibição dos Itens"},
                                  ConsEstAjuda{"Ctrl + B", " - Busca pelo Código de Barras do Item"},
                                  ConsEstAjuda{"Ctrl + P", " - Busca pelo Part-Number"},
                                  ConsEstAjuda{"Ctrl + C", " - Verificar Pedidos de Compra para o Item"},
                                  ConsEstAjuda{"Ctrl + R", " - Verificar Reservas do Item"},
                                  ConsEstAjuda{"ESC", " - Sair"}}) {
        ajuda->addWidget(new QLabel(QString::fromUtf8(h.tecla), pnHelp), a, 0);
        ajuda->addWidget(new QLabel(QString::fromUtf8(h.texto), pnHelp), a++, 1);
    }
    // The panel belongs to no layout. It is placed by hand over the other controls, and F1 raises
    // it when it shows it.
    pnHelp->setGeometry(150, 40, 450, 360);
    pnHelp->hide();

    // From here on, opening or moving either query refreshes the screen, so code that changes the
    // list or the position need not call the display methods itself. Opening EstPro also leads to
    // EstIte being opened for the new current item.
    EstPro->afterOpen = [this](Query &) { DsProDataChange(); };
    EstPro->afterScroll = [this](Query &) { DsProDataChange(); };
    EstIte->afterOpen = [this](Query &) { DsIteDataChange(); };
    EstIte->afterScroll = [this](Query &) { DsIteDataChange(); };

    FormCreate();
    m_filtro = new ConsEstPrevia(this);
    // The destructor takes this filter off again; it has to sit on the application to see a key
    // before the focused control does.
    qApp->installEventFilter(m_filtro);

    // The stock of one company (or of the restricted company mode) comes from the item rows.
    quSql->setSql(ConsultaEstoqueSql::QuantasEmpresas());
    quSql->open();
    const int empresas = quSql->value(QStringLiteral("QtdReg")).toInt();
    quSql->close();
    const ContextoLogin &ctx = contextoComModo();
    // With a single company, or in the restricted mode, the statement set earlier is replaced.
    // This happens after the callbacks are in place and before any item is listed.
    if (empresas == 1 || ctx.modoRestrito()) {
        EstIte->setSql(ConsultaEstoqueSql::EstoqueUmaEmpresa(ctx.modoRestrito(), ctx.seqImp >= 1));
        // The new statement does not have this parameter in each of its forms, so it is set only
        // where it exists.
        if (EstIte->hasParam(QStringLiteral("SeqImp")))
            EstIte->setParam(QStringLiteral("SeqImp"), ctx.seqImp);
        // The formats are given again because setSql has just replaced the statement they were set
        // for.
        for (const char *c2 : {"QTMITE", "QTDITE", "QTRITE", "QTAITE", "QTDRMA", "ATUITE"})
            EstIte->field(QString::fromLatin1(c2)).setDisplayFormat(kConsEstQtd);
        // No item is current yet, so the key is bound as empty strings. DsProDataChange binds the
        // real key when the list opens.
        for (const char *p : {"CodClp", "CodGru", "CodSub", "CodPro"})
            EstIte->setParam(QString::fromLatin1(p), QString());
        EstIte->open();
        m_estoqueAberto = true;
    }
}

// The queries and the filter are children of the form and are destroyed only by the QObject base,
// after the members of this class are gone. Detaching them here keeps a late callback or key from
// reaching a form already half destroyed.
TfmPsqEst::~TfmPsqEst()
{
    if (m_filtro)
        qApp->removeEventFilter(m_filtro);
    EstPro->afterOpen = nullptr;
    EstPro->afterScroll = nullptr;
    EstIte->afterOpen = nullptr;
    EstIte->afterScroll = nullptr;
}

int TfmPsqEst::Executa() { return ModalRunner::exec(this); }

// Opening the list runs DsProDataChange through afterOpen, so the first item is on the screen when
// this returns. Posiciona can then move to another one.
void TfmPsqEst::AbreItens(const QString &codClp, bool porDescricao)
{
    EstPro->close();
    EstPro->setSql(ConsultaEstoqueSql::ItensDaClasse(porDescricao));
    EstPro->setParam(QStringLiteral("CodClp"), codClp);
    EstPro->open();
}

// Builds the search key from the left and stops at the first blank part, since a later code means
// nothing without those before it. Class "1", group "01", a blank subgroup and item "123" search
// CodClp;CodGru for "1" and "01", and the item is ignored. The class is part of the key even when
// blank.
bool TfmPsqEst::Posiciona(const ChaveItem &item)
{
    QStringList campos{QStringLiteral("CodClp")};
    QVariantList valores{item.CodClp};
    for (const auto &[campo, valor] : {std::pair{QStringLiteral("CodGru"), item.CodGru},
                                       std::pair{QStringLiteral("CodSub"), item.CodSub},
                                       std::pair{QStringLiteral("CodPro"), item.CodPro}}) {
        if (valor.trimmed().isEmpty())
            break;
        campos << campo;
        valores << valor;
    }
    // A single field takes a plain value, several fields take a list of values in the same order.
    return EstPro->locate(campos.join(QLatin1Char(';')), valores.size() == 1 ? valores.first() : QVariant(valores),
                          Query::PartialKey);
}

// Answers a key of empty strings when no list is open or the list is empty; callers test for that
// and not for an error.
ChaveItem TfmPsqEst::itemAtual() const
{
    if (!EstPro->isActive() || EstPro->isEmpty())
        return {};
    return {EstPro->value(QStringLiteral("CodClp")).toString(), EstPro->value(QStringLiteral("CodGru")).toString(),
            EstPro->value(QStringLiteral("CodSub")).toString(), EstPro->value(QStringLiteral("CodPro")).toString()};
}

QString TfmPsqEst::texto(const QString &nome) const
{
    const QLineEdit *e = m_caixas.value(nome);
    return e ? e->text() : QString();
}

// Asks isHidden and not isVisible: while the form is not yet on the screen none of its boxes is
// visible, but a box nobody has hidden must already count as shown, because stock can be loaded
// before the first show.
bool TfmPsqEst::linhaVisivel(const QString &nome) const
{
    const QLineEdit *e = m_caixas.value(nome);
    return e && !e->isHidden();
}

// A name without a registered row gives an empty list, so nothing happens.
void TfmPsqEst::mostraLinha(const QString &nome, bool visivel)
{
    for (QWidget *w : m_linhas.value(nome))
        w->setVisible(visivel);
}

// The cursor goes back to the start so that a text longer than its box shows its beginning and not
// its end. An unknown name is ignored without notice, so a misspelt one shows up only as a box
// that stays empty.
void TfmPsqEst::escreve(const QString &nome, const QString &texto)
{
    if (QLineEdit *e = m_caixas.value(nome)) {
        e->setText(texto);
        e->setCursorPosition(0);
    }
}

// The price options are applied here and not in the constructor because the caller sets them in
// between. Only the normal price rows and the reference price are decided here; the promotional
// rows depend on the item and are decided in DsIteDataChange.
void TfmPsqEst::showEvent(QShowEvent *e)
{
    TfmShowPadrao::showEvent(e);
    const RegrasItens::Linhas linhas = RegrasItens::PrecosAoMostrar(ExibePrecos, TabPreco);
    for (int i = 1; i <= 5; ++i)
        mostraLinha(QStringLiteral("EdVb%1Ite").arg(i), linhas[size_t(i - 1)]);
    mostraLinha(QStringLiteral("EdVcrIte"), ExibeReferencial == QStringLiteral("Sim"));
}

// Runs on each open and each move of EstPro. It writes what the item row itself holds, then opens
// EstIte for the item, whose own callback fills the stock and price boxes.
void TfmPsqEst::DsProDataChange()
{
    if (!EstPro->isActive() || EstPro->isEmpty()) {
        LimpaItem();
        return;
    }
    const auto v = [this](const char *c) { return EstPro->value(QString::fromLatin1(c)); };
    const auto t = [&](const char *c) { return v(c).toString(); };
    const QString b = QStringLiteral(" ");
    escreve(QStringLiteral("EdCodGru"), t("CodGru"));
    escreve(QStringLiteral("EdCodSub"), t("CodSub"));
    escreve(QStringLiteral("EdCodPro"), t("CodPro"));
    escreve(QStringLiteral("EdDscPro"), b + t("DscPro"));
    escreve(QStringLiteral("EdRefPro"), b + t("RefPro"));
    escreve(QStringLiteral("EdNumPro"), b + t("NumPro"));
    escreve(QStringLiteral("EdLocPro"), b + t("LocPro"));
    escreve(QStringLiteral("EdCodUns"), b + t("CodUns"));
    // CODNCM wins when it has text; ClfSai is shown only when CODNCM is blank.
    escreve(QStringLiteral("EdClfSai"), b + (t("CODNCM").trimmed().isEmpty() ? t("ClfSai") : t("CODNCM")));
    escreve(QStringLiteral("EdCodSt1"), t("CodSt1"));
    escreve(QStringLiteral("EdQtdEmb"), consEstNumero(v("QtdEmb"), QStringLiteral("######")));
    escreve(QStringLiteral("EdSaiIpi"), consEstNumero(v("SaiIpi"), kConsEstPct));
    escreve(QStringLiteral("EdQtdVol"), consEstNumero(v("QtdVol"), QStringLiteral("0.00")));
    lbWebPro->setText(t("WebPro"));

    // The names are worked out by m_nomes through two functions: one reads a column of the current
    // row, the other writes a box. It therefore needs no knowledge of the query or of the form.
    m_nomes.mostra([this](const QString &coluna) { return EstPro->value(coluna); },
                   [this](const QString &caixa, const QString &texto) { escreve(caixa, texto); });
    pnSimilar->setVisible(!t("SimPro").isEmpty());

    // The stock and the barcode follow the item only when it changes.
    const ChaveItem item = itemAtual();
    // m_estoqueAberto is needed because m_itemEstoque starts out empty and would equal an empty
    // key before anything was read. The isActive test makes a closed EstIte be read again even for
    // the same item.
    if (m_estoqueAberto && item == m_itemEstoque && EstIte->isActive())
        return;
    EstIte->close();
    m_itemEstoque = item;
    EstIte->setParam(QStringLiteral("CodClp"), item.CodClp);
    EstIte->setParam(QStringLiteral("CodGru"), item.CodGru);
    EstIte->setParam(QStringLiteral("CodSub"), item.CodSub);
    EstIte->setParam(QStringLiteral("CodPro"), item.CodPro);
    // The four parameters must be set before this, and EstPro must stand on the item, because the
    // callback run by the open reads FlgPro from that row.
    EstIte->open();
    m_estoqueAberto = true;
    m_quBar->close();
    m_quBar->setParam(QStringLiteral("CodClp"), item.CodClp);
    m_quBar->setParam(QStringLiteral("CodGru"), item.CodGru);
    m_quBar->setParam(QStringLiteral("CodSub"), item.CodSub);
    m_quBar->setParam(QStringLiteral("CodPro"), item.CodPro);
    m_quBar->setParam(QStringLiteral("FlgInt"), QStringLiteral("Sim"));
    m_quBar->open();
    // Only the first row counts when several barcodes come back, and the box is emptied when there
    // is none.
    escreve(QStringLiteral("EdCodBar"), m_quBar->isEmpty() ? QString() : m_quBar->value(QStringLiteral("CodBar")).toString().trimmed());
    m_quBar->close();
}

// Runs when the list is empty or closed. The stock query is opened again with an empty key, so the
// grid follows the boxes and does not keep the rows of the last item.
void TfmPsqEst::LimpaItem()
{
    // No item: nothing of the one shown before stays (names, codes, stock, prices).
    EstIte->close();
    m_itemEstoque = {};
    for (const char *p : {"CodClp", "CodGru", "CodSub", "CodPro"})
        EstIte->setParam(QString::fromLatin1(p), QString());
    EstIte->open();
    m_estoqueAberto = true;
    // Has to come after EstIte is opened: that open runs DsIteDataChange, which writes zeros into
    // the stock and price boxes, and clearing them earlier would leave those zeros on the screen.
    for (QLineEdit *e : std::as_const(m_caixas))
        e->clear();
    lbWebPro->clear();
    pnSimilar->hide();
    m_nomes.esquece();
}

// Fills the stock and price boxes from the current row of EstIte, so moving to another company in
// the grid changes them too. Without a row each value is null and is written as zero by
// consEstNumero.
void TfmPsqEst::DsIteDataChange()
{
    const bool tem = EstIte->isActive() && !EstIte->isEmpty();
    const auto valor = [&](const QString &c) { return tem ? EstIte->value(c) : QVariant(); };
    const QString flgPro = EstPro->isActive() && !EstPro->isEmpty() ? EstPro->value(QStringLiteral("FlgPro")).toString()
                                                                      : QString();
    // The rule for the promotional rows receives their present visibility along with FlgPro and
    // the price table, so the state is read back from the boxes first and its answer is applied to
    // all five rows.
    RegrasItens::Linhas antes{};
    for (int i = 1; i <= 5; ++i)
        antes[size_t(i - 1)] = linhaVisivel(QStringLiteral("EdVp%1Ite").arg(i));
    const RegrasItens::Linhas depois = RegrasItens::PromocionaisPro(antes, flgPro, TabPreco);
    for (int i = 1; i <= 5; ++i)
        mostraLinha(QStringLiteral("EdVp%1Ite").arg(i), depois[size_t(i - 1)]);
    if (flgPro == QStringLiteral("Sim"))
        for (int i = 1; i <= 5; ++i) {
            escreve(QStringLiteral("EdVp%1Ite").arg(i), consEstNumero(valor(QStringLiteral("Vp%1Ite").arg(i)), kConsEstQtd));
            escreve(QStringLiteral("EdDp%1Ite").arg(i), consEstNumero(valor(QStringLiteral("Dp%1Ite").arg(i)), kConsEstPct));
        }
    for (int i = 1; i <= 5; ++i) {
        escreve(QStringLiteral("EdVb%1Ite").arg(i), consEstNumero(valor(QStringLiteral("Vb%1Ite").arg(i)), kConsEstQtd));
        escreve(QStringLiteral("EdDs%1Ite").arg(i), consEstNumero(valor(QStringLiteral("Ds%1Ite").arg(i)), kConsEstPct));
    }
    // The visible row alone is not enough as a test: this can run before showEvent has settled the
    // row, so the option is asked as well.
    if (linhaVisivel(QStringLiteral("EdVcrIte")) || ExibeReferencial == QStringLiteral("Sim"))
        escreve(QStringLiteral("EdVcrIte"), consEstNumero(valor(QStringLiteral("VcrIte")), kConsEstQtd));
    // The box name is derived from the column, QtdRma giving EdQtdRma, so a box and its column
    // must keep matching names.
    for (const char *c : {"QtmIte", "QmaIte", "QtdIte", "QtrIte", "QtdRma", "AtuIte", "QtaIte"})
        escreve(QStringLiteral("Ed") + QLatin1String(c), consEstNumero(valor(QLatin1String(c)), kConsEstQtd));
}

// The double click is used up here; everything else goes on to the base form, which has its own
// filtering.
bool TfmPsqEst::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lbWebPro && event->type() == QEvent::MouseButtonDblClick) {
        Application::guard([this] { lbWebProDblClick(); });
        return true;
    }
    return TfmShowPadrao::eventFilter(watched, event);
}

void TfmPsqEst::lbWebProDblClick()
{
    if (lbWebPro->text().trimmed().isEmpty())
        return;
    // The text of the item is turned into an address first, and an empty result means it could not
    // be, in which case the user gets a message and nothing is opened.
    const QUrl url = FotoItem::EnderecoWeb(lbWebPro->text());
    if (url.isEmpty()) {
        MostraMensagem(QStringLiteral("Endereço do site inválido: ") + lbWebPro->text(), QStringLiteral("E"));
        return;
    }
    QDesktopServices::openUrl(url);
}

// ---------------------------------------------------------------- keys and searches

void TfmPsqEst::pendenteDe(const QString &clp, const QString &gru, const QString &sub, const QString &pro)
{
    m_pend = {clp, gru, sub, pro};
}

// The class is left out on purpose of this test. F4 sets it to "1" even when the dialog was closed
// without a code, and counting it would rebuild the list after a cancelled search.
bool TfmPsqEst::pendente() const
{
    for (const QString *s : {&m_pendSt1, &m_pendCat, &m_pendTip, &m_pendMrc, &m_pend.CodGru, &m_pend.CodSub, &m_pend.CodPro})
        if (!s->trimmed().isEmpty())
            return true;
    return false;
}

// Replaces the item list by the one the pending codes describe. With soCodigos the statement
// selects the code columns and the origin, category, type and brand are not applied. A blank code
// adds no condition, so a group alone lists all its items within the class.
void TfmPsqEst::reconstroi(bool soCodigos)
{
    // The list keeps the class of the item found (class "1" when the search gave none): a
    // screen opened on a line of another class would otherwise show an empty list for the
    // item just chosen. The values found reach SQL as parameters.
    QString sql = soCodigos ? ConsultaEstoqueSql::ColunasCodigos() : ConsultaEstoqueSql::ColunasItem();
    const QString classe = m_pend.CodClp.trimmed().isEmpty() ? QStringLiteral("1") : m_pend.CodClp;
    sql += QStringLiteral(" Where EstPro.CodClp = cast(:PCLP as varchar(70))   and EstPro.FlbPro = ' '");
    QList<std::pair<QString, QString>> valores{{QStringLiteral("PCLP"), classe}};
    const auto condicao = [&](const char *coluna, const QString &valor) {
        if (valor.trimmed().isEmpty())
            return;
        // The class already holds one place in valores, so the first code is bound as P2, the next
        // as P3. The number grows only when a value is bound: if a condition comes back without a
        // placeholder, the following one takes the same number.
        const QString p = QStringLiteral("P%1").arg(valores.size() + 1);
        const QString condicao = ConsultaEstoqueSql::Condicao(QLatin1String(coluna), p, valor);
        sql += condicao;
        // Only a condition that carries a placeholder has its value bound, so statement and
        // parameters stay in step.
        if (condicao.contains(QLatin1Char(':')))
            valores << std::pair{p, valor};
    };
    if (!soCodigos) {
        condicao("CodSt1", m_pendSt1);
        condicao("CodCat", m_pendCat);
        condicao("CodTip", m_pendTip);
        condicao("CodMrc", m_pendMrc);
    }
    condicao("CodGru", m_pend.CodGru);
    condicao("CodSub", m_pend.CodSub);
    condicao("CodPro", m_pend.CodPro);
    sql += ConsultaEstoqueSql::Ordem(OrdemExibicao);
    EstPro->close();
    EstPro->setSql(sql);
    for (const auto &[p, v] : valores)
        EstPro->setParam(p, v);
    EstPro->open();
    // Kept before the codes are cleared below, because proximaOrdem builds the reordered list from
    // it. The clearing makes pendente answer false, so the next key does not rebuild the list
    // again.
    m_filtroLista = m_pend;
    m_pendSt1.clear();
    m_pendCat.clear();
    m_pendTip.clear();
    m_pendMrc.clear();
    m_pend.CodGru.clear();
    m_pend.CodSub.clear();
    m_pend.CodPro.clear();
}

// Moves to the next order and opens the list again with the codes last used by reconstroi, staying
// on the same item where it can be found.
void TfmPsqEst::proximaOrdem()
{
    // Goes 1, 2, 3, 4 and back to 1. The order is also the place in legendas plus one, so 1 reads
    // "[Descrição]" and 4 reads "[Grupo+Sub+Item]"; a new order needs a caption and a higher limit
    // here.
    OrdemExibicao = OrdemExibicao > 3 ? 1 : OrdemExibicao + 1;
    static const char *const legendas[] = {"[Descrição]", "[Referência]", "[Part Number]", "[Grupo+Sub+Item]"};
    Label29->setText(QString::fromUtf8(legendas[OrdemExibicao - 1]));
    // Must be taken before EstPro is closed, since the key is read from its current row.
    const ChaveItem lembrado = itemAtual();
    QString sql = ConsultaEstoqueSql::ColunasItem() + QStringLiteral(" Where EstPro.FlbPro = ' '");
    QList<std::pair<QString, QString>> valores;
    for (const auto &[coluna, valor] : {std::pair{"CodClp", m_filtroLista.CodClp}, std::pair{"CodGru", m_filtroLista.CodGru},
                                        std::pair{"CodSub", m_filtroLista.CodSub}, std::pair{"CodPro", m_filtroLista.CodPro}}) {
        if (valor.trimmed().isEmpty())
            continue;
        // Here the column name doubles as the parameter name, which works because each column
        // occurs at most once.
        sql += ConsultaEstoqueSql::Condicao(QLatin1String(coluna), QLatin1String(coluna), valor);
        valores << std::pair{QString::fromLatin1(coluna), valor};
    }
    EstPro->close();
    EstPro->setSql(sql + ConsultaEstoqueSql::Ordem(OrdemExibicao));
    for (const auto &[p, v] : valores)
        EstPro->setParam(p, v);
    EstPro->open();
    if (!lembrado.CodClp.isEmpty())
        EstPro->locate(QStringLiteral("CodClp;CodGru;CodSub;CodPro"),
                       QVariantList{lembrado.CodClp, lembrado.CodGru, lembrado.CodSub, lembrado.CodPro}, Query::PartialKey);
    // Leaves no item code pending, so the check at the end of FormKeyDownEst does not replace the
    // list just reordered.
    m_pend = {};
}

// Copies the current item to the fields the caller reads and closes the form as accepted. CbaPro
// starts as the item's own barcode and, when CodBarrasEstBar is "Sim", may be replaced: one
// registered barcode is taken as it is, several give the one selected with FlgInt "Sim" or an
// empty text if there is none, and with none registered the item's own stays.
void TfmPsqEst::tomaItem()
{
    const ChaveItem item = itemAtual();
    CodClp = item.CodClp;
    CodGru = item.CodGru;
    CodSub = item.CodSub;
    CodPro = item.CodPro;
    CbaPro = EstPro->isActive() && !EstPro->isEmpty() ? EstPro->value(QStringLiteral("CbaPro")).toString() : QString();
    if (CodBarrasEstBar.trimmed() == QStringLiteral("Sim")) {
        // Prepares a statement with the item's key but leaves the open to the caller, because the
        // last of the three needs FlgInt set before it is opened.
        const auto abre = [&](const QString &s) {
            quSql->close();
            quSql->setSql(s);
            quSql->setParam(QStringLiteral("CodClp"), CodClp);
            quSql->setParam(QStringLiteral("CodGru"), CodGru);
            quSql->setParam(QStringLiteral("CodSub"), CodSub);
            quSql->setParam(QStringLiteral("CodPro"), CodPro);
        };
        abre(ConsultaEstoqueSql::ContaBarrasDoItem());
        quSql->open();
        const int n = quSql->value(QStringLiteral("QtdReg")).toInt();
        if (n == 1) {
            abre(ConsultaEstoqueSql::BarraDoItem(false));
            quSql->open();
            CbaPro = quSql->value(QStringLiteral("CodBar")).toString();
        } else if (n > 1) {
            abre(ConsultaEstoqueSql::BarraDoItem(true));
            quSql->setParam(QStringLiteral("FlgInt"), QStringLiteral("Sim"));
            quSql->open();
            CbaPro = quSql->isEmpty() ? QString() : quSql->value(QStringLiteral("CodBar")).toString();
        }
        quSql->close();
    }
    accept();
}

// Answers true when the key is used up and must not reach the focused control. The order of the
// tests matters: help and Esc come first, then the Ctrl combinations, and only then the plain
// keys.
bool TfmPsqEst::FormKeyDownEst(QKeyEvent *e, QWidget *foco)
{
    const int k = e->key();
    if (k == Qt::Key_F1) {
        pnHelp->show();
        pnHelp->raise();
        return true;
    }
    if (k == Qt::Key_Escape) {
        // Esc closes the help panel first; only a second Esc leaves the form.
        if (pnHelp->isVisible())
            pnHelp->hide();
        else
            reject();
        return true;
    }
    // While the help is open each other key is swallowed, so nothing happens unseen behind the
    // panel.
    if (pnHelp->isVisible())
        return true;

    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    // The grid gets the focus only by a click, and then keeps Up and Down for its own rows.
    const bool naGrade = foco == grPro || grPro->isAncestorOf(foco);
    const ChaveItem item = itemAtual();
    // The group code decides whether there is an item; without one the title and description built
    // below are not used by the item dialogs.
    const bool temItem = !item.CodGru.trimmed().isEmpty();
    const QString descricao = temItem ? EstPro->value(QStringLiteral("DscPro")).toString() : QString();
    const QString titulo = QStringLiteral(" ") + item.CodGru + QLatin1Char('.') + item.CodSub + QLatin1Char('.')
                           + item.CodPro + QStringLiteral(" - ") + descricao;
    bool usada = true;

    // Key-press characters (Ctrl+B, Ctrl+P, Ctrl+C, Ctrl+R).
    if (ctrl && (k == Qt::Key_B || k == Qt::Key_P)) {
        m_pend = {};
        if (k == Qt::Key_B) {
            auto d = std::make_unique<TfmPsqBar>(this);
            d->Executa();
            pendenteDe(d->CodClp, d->CodGru, d->CodSub, d->CodPro);
        } else {
            auto d = std::make_unique<TfmAuxIni>(this);
            d->CodClp = CodClpFiltro;
            d->CodGru = CodGruFiltro;
            d->CodSub = CodSubFiltro;
            d->TipoPesquisa = QStringLiteral("U");
            d->Executa();
            pendenteDe(d->CodClp, d->CodGru, d->CodSub, d->CodPro);
        }
        // One non-blank code of the three is enough. If all come back blank the list stays as it
        // was.
        if (!(m_pend.CodGru + m_pend.CodSub + m_pend.CodPro).trimmed().isEmpty())
            reconstroi(true);
        return true;
    }
    if (ctrl && (k == Qt::Key_C || k == Qt::Key_R)) {
        // Without an item the key is still used up, so it does not reach the focused control as a
        // copy command or a letter.
        if (!temItem)
            return true;
        if (k == Qt::Key_C) {
            auto d = std::make_unique<TfmPsqCmp>(this);
            d->AbreItem(item, titulo);
            d->Executa();
        } else {
            auto d = std::make_unique<TfmPsqRes>(this);
            d->AbreItem(item, titulo);
            d->Executa();
        }
        return true;
    }

    // Common part of F2, F3, F5 and F6: it starts from no pending code, runs the prefix or the
    // contains search and stores the codes it leaves. The list itself is rebuilt once, after the
    // switch.
    const auto busca = [&](bool inteligente, const QString &tipo, bool soPreenchidos) {
        m_pend = {};
        std::unique_ptr<TfmAuxPesquisa> d;
        if (inteligente)
            d = std::make_unique<TfmAuxPsq>(this);
        else
            d = std::make_unique<TfmAuxIni>(this);
        // With soPreenchidos, as F6 asks, a blank filter does not overwrite what the dialog
        // already holds; the other keys copy the filters even when blank.
        const auto copia = [&](QString &destino, const QString &valor) {
            if (!soPreenchidos || !valor.trimmed().isEmpty())
                destino = valor;
        };
        copia(d->CodClp, CodClpFiltro);
        copia(d->CodGru, CodGruFiltro);
        copia(d->CodSub, CodSubFiltro);
        // The item filter is handed only to the contains search.
        if (inteligente)
            copia(d->CodPro, CodProFiltro);
        d->TipoPesquisa = tipo;
        d->Executa();
        pendenteDe(d->CodClp, d->CodGru, d->CodSub, d->CodPro);
    };

    const bool ativo = EstPro->isActive();
    switch (k) {
    case Qt::Key_End: if (ativo) EstPro->last(); break;
    case Qt::Key_Home: if (ativo) EstPro->first(); break;
    case Qt::Key_Left: if (ativo) EstPro->prior(); break;
    case Qt::Key_Right: if (ativo) EstPro->next(); break;
    case Qt::Key_Up:
        // With the focus in the grid the key is reported as not used, so the grid moves through
        // the companies and the item stays.
        if (naGrade)
            usada = false;
        else
            if (ativo) EstPro->next();
        break;
    case Qt::Key_Down:
        if (naGrade)
            usada = false;
        else
            if (ativo) EstPro->prior();
        break;
    case Qt::Key_G: {
        auto d = std::make_unique<TfmPsqGrd>(this);
        // The row of the company selected in the grid gives both the company and the key. Without
        // a stock row the current item is used with company 0.
        const bool tem = EstIte->isActive() && !EstIte->isEmpty();
        d->AbreItem(tem ? EstIte->value(QStringLiteral("CodEmp")).toInt() : 0,
                    tem ? ChaveItem{EstIte->value(QStringLiteral("CodClp")).toString(),
                                    EstIte->value(QStringLiteral("CodGru")).toString(),
                                    EstIte->value(QStringLiteral("CodSub")).toString(),
                                    EstIte->value(QStringLiteral("CodPro")).toString()}
                        : item);
        d->Executa();
        break;
    }
    case Qt::Key_F2: busca(false, QStringLiteral("I"), false); break;
    case Qt::Key_F3: busca(false, QStringLiteral("R"), false); break;
    case Qt::Key_F4:
        // The two dialogs below do not fill the same fields, so everything pending is cleared
        // first. The barcode dialog leaves m_pendSt1 untouched, and an old origin would otherwise
        // narrow its result.
        m_pend = {};
        m_pendSt1.clear();
        m_pendCat.clear();
        m_pendTip.clear();
        m_pendMrc.clear();
        if (BuscaPorCodBarras.trimmed() != QStringLiteral("Sim")) {
            auto d = std::make_unique<TfmPsqCod>(this);
            d->CodClp = CodClpFiltro;
            d->Executa();
            m_pendSt1 = d->CodSt1;
            m_pendCat = d->CodCat;
            m_pendTip = d->CodTip;
            m_pendMrc = d->CodMrc;
            // The code dialog does not tell the class of the item typed; its searches list
            // class "1", and so does the list rebuilt from it.
            pendenteDe(QStringLiteral("1"), d->CodGru, d->CodSub, d->CodPro);
        } else {
            auto d = std::make_unique<TfmPsqCba>(this);
            d->Executa();
            m_pendCat = d->CodCat;
            m_pendTip = d->CodTip;
            m_pendMrc = d->CodMrc;
            pendenteDe(d->CodClp, d->CodGru, d->CodSub, d->CodPro);
        }
        break;
    case Qt::Key_F5: busca(true, QStringLiteral("I"), false); break;
    case Qt::Key_F6: busca(true, QStringLiteral("R"), true); break;
    case Qt::Key_F7:
        // The photo and the characteristics need an item. Without one nothing opens, yet the key
        // counts as used.
        if (temItem) {
            auto d = std::make_unique<TfmPsqImg>(this);
            d->CodCliEmail = CodCliEmail;
            d->AbreItem(item);
            d->Executa();
        }
        break;
    case Qt::Key_F8:
        if (temItem) {
            auto d = std::make_unique<TfmPsqObs>(this);
            d->AbreItem(item);
            d->Executa();
        }
        break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        if (EstPro->isActive())
            EstPro->moveBy(k == Qt::Key_PageUp ? -10 : 10);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter chooses an item only in selection mode. It returns at once because tomaItem has
        // already closed the form and no list is to be rebuilt; in any other mode the key goes on
        // to the focused control.
        if (ModoSelecao == QStringLiteral("S")) {
            tomaItem();
            return true;
        }
        usada = false;
        break;
    case Qt::Key_Space: proximaOrdem(); break;
    case Qt::Key_S: {
        const QString simPro = EstPro->isActive() && !EstPro->isEmpty() ? EstPro->value(QStringLiteral("SimPro")).toString()
                                                                        : QString();
        // An item without similar ones opens no dialog, but the key is used up all the same.
        if (simPro.trimmed().isEmpty())
            break;
        m_pend = {};
        auto d = std::make_unique<TfmPsqSim>(this);
        // A blank price table is not passed on, so the dialog keeps the one it starts with.
        if (!TabPreco.trimmed().isEmpty())
            d->TabPreco = TabPreco;
        d->AbreSimilares(CodClpFiltro, simPro);
        d->Executa();
        pendenteDe(d->CodClp, d->CodGru, d->CodSub, d->CodPro);
        break;
    }
    default: usada = false; break;
    }
    // The single place where the searches of the switch take effect. If F2 brings back group "01",
    // pendente is true and the list is opened again with the item columns; if a dialog leaves no
    // code, the present list and position remain.
    if (pendente())
        reconstroi(false);
    return usada;
}
