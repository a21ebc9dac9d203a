/*
 * Runs the entry of one note: its header row in FatGer, its items and its totals. Leaving the
 * header panel checks, stores and locks the header, then opens the items; each stored item brings
 * fresh totals back. Continuing from the items runs the issue steps, and an issued note gives way
 * to a new one. Focus changes drive the checks: focoMudou filters them and saiuDe calls the exits,
 * with m_saida telling how the box was left. While m_silencio is above zero, changes made by the
 * code itself set off none of this.
 */
#include "othernotes/TfmManNge.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QTableWidget>

#include "controls/Mensagens.h"
#include "controls/PecasFormulario.h"
#include "notebase/SaidaFoco.h"
#include "notebase/TfrmIndicadores.h"
#include "lookup/ChavesPesquisa.h"
#include "lookup/Lookups.h"
#include "lookup/TfmAuxPesquisa.h"
#include "othernotes/OutrasNotas.h"
#include "othernotes/PainelItensOutraNota.h"
#include "othernotes/PassosOutraNota.h"
#include "othernotes/TfmManGer.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Decimal.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/CurrencyEdit.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/EditKinds.h"
#include "platform/widgets/PickEdit.h"
#include "platform/widgets/SilentAbort.h"
#include "services/Funcoes.h"

namespace {
/// The totals of Panel4: column and caption, paper and NF-e.
struct NgeTotal
{
    // The key that ties an edit to its FatGer field; it is put on the edit as the property
    // "coluna".
    const char *coluna;
    // The caption in the two tables of shown totals, but the object name of the edit in
    // kNgeFixaveisNFe, whose captions come from ngeRotuloNFe.
    const char *rotulo;
};
// The order is the order on the screen: ten entries fill two lines of five.
const NgeTotal kNgeTotaisPapel[] = {
    {"BASIC1", "Base de Calculo do ICMS"}, {"TOTFRT", "Valor do Frete"},
    {"TOTIC1", "Valor do ICMS"},           {"TOTSEG", "Valor do Seguro"},
    {"BASSU1", "Base de Cálculo do ICMS Substituição"}, {"TOTDES", "Outras Despesas Acessórias"},
    {"TOTSU1", "Valor do ICMS Substituição"}, {"TOTIP1", "Valor Total do IPI"},
    {"TOTIT1", "Valor Total dos Produtos"}, {"TOTGE1", "Valor Total da Nota"}};
const NgeTotal kNgeTotaisNFe[] = {
    {"BASIC1", "Base ICMS"},      {"TOTFRT", "Frete"},        {"TOTIC1", "Total ICMS"},
    {"TOTSEG", "Seguro"},         {"BASSU1", "Base St."},     {"TOTOUTDESP", "Outras Despesas"},
    {"TOTSU1", "Total St."},      {"TOTDESCINC", "Desconto Inc."}, {"TOTIT1", "Valor dos Produtos"},
    {"TOTGE1", "Total da Nota"},  {"TOTPIS", "Valor Pis"},    {"TOTCOF", "Valor Cofins"},
    {"TOTIP1", "Total IPI"},      {"BASIP1", "Base IPI"}};
/// The NF-e totals that may be fixed by hand (the others are shown only), with their edits on
/// "Fixar Valor".
const NgeTotal kNgeFixaveisNFe[] = {{"TOTFRT", "EdTotFrt"}, {"BASIC1", "EdBasIc1"},   {"TOTIC1", "EdTotIc1"},
                                    {"TOTSEG", "EdTotSeg"}, {"BASSU1", "EdBasSu1"},   {"TOTOUTDESP", "EdTotDes"},
                                    {"TOTSU1", "EdTotSu1"}, {"TOTDESCINC", "EdTotIp1"}, {"TOTIT1", "EdTotIt1"},
                                    {"TOTGE1", "EdTotGe1"}};
// Finds the caption by a plain search of the NF-e table; a column that is not in it gives an empty
// text.
QString ngeRotuloNFe(const char *coluna)
{
    for (const NgeTotal &t : kNgeTotaisNFe)
        if (qstrcmp(t.coluna, coluna) == 0)
            return QString::fromUtf8(t.rotulo);
    return {};
}

using pecas::Silencio;

// Codes and states are compared with literals such as "Nao Concluido", so blanks around a stored
// value have to go first.
QString ngeTexto(const QVariant &v) { return Database::cleaned(v).toString().trimmed(); }
} // namespace

TfmManNge::TfmManNge(TfmManGer *lista, VarianteNota variante) : TfmPadrao(nullptr), m_variante(variante), m_lista(lista)
{
    const DiferencasOutrasNotas &dif = diferencasOutrasNotas(variante);
    setObjectName(QLatin1String(dif.nomeEntrada));
    setWindowTitle(QString::fromUtf8(dif.tituloEntrada));
    // The form destroys itself once closed, so a pointer kept to it elsewhere does not outlive the
    // close.
    setAttribute(Qt::WA_DeleteOnClose);
    const bool nfe = variante == VarianteNota::NFe;

    FatGer = new Query(this, QStringLiteral("FatGer"));
    FatGer->setTag(99);
    OutrasNotas::preparaCabecalho(*FatGer);
    for (const auto &t : kNgeTotaisNFe)
        FatGer->field(QLatin1String(t.coluna)).setDisplayFormat(QStringLiteral("###,###,##0.00"));
    // TOTDES is on the paper form alone and not in the NF-e table just walked, so it gets its
    // format separately.
    FatGer->field(QStringLiteral("TOTDES")).setDisplayFormat(QStringLiteral("###,###,##0.00"));
    // Connected before the first append, so that a new row has its defaults by the time
    // mostraCabecalho shows it.
    FatGer->onNewRecord = [this](Query &) { FatGerNewRecord(); };
    DsGer = new DataSource(this, FatGer, QStringLiteral("DsGer"));
    // The row goes into edit by explicit calls in this form. The exits read its state to tell a
    // header being typed from a stored one.
    DsGer->setAutoEdit(false);

    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(6, 4, 6, 4);
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    auto *g = new QGridLayout(Panel1);
    g->setVerticalSpacing(2);
    const auto rotulo = [this](const char *t) { return new QLabel(QString::fromUtf8(t), Panel1); };
    const auto painel = [this](const char *nome) { return pecas::painel(Panel1, nome); };
    const auto edit = [this](const char *nome, bool digitos) {
        auto *e = new QLineEdit(Panel1);
        e->setObjectName(QLatin1String(nome));
        // The mark is read by eventFilter, which then refuses printable keys other than digits.
        // The pattern's code is created without it and takes letters as well.
        if (digitos)
            e->setProperty("ngeDigitos", true);
        e->installEventFilter(this);
        return e;
    };
    const auto botao = [this](const char *nome, const char *dica) {
        auto *b = new QPushButton(QStringLiteral("..."), Panel1);
        b->setObjectName(QLatin1String(nome));
        b->setToolTip(QString::fromUtf8(dica));
        // A click on a search button leaves the focus in the box. Otherwise an empty required code
        // would be refused by its exit before the search could open.
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    EdNumGer = edit("EdNumGer", true);
    EdNumGer->setReadOnly(true);
    EdNumGer->setFocusPolicy(Qt::NoFocus);
    EdTipPfa = new PickEdit(Panel1);
    EdTipPfa->setObjectName(QStringLiteral("EdTipPfa"));
    EdTipPfa->addItems({QStringLiteral("Saida"), QStringLiteral("Entrada")});
    EdTipPfa->installEventFilter(this);
    EdCodEmp = edit("EdCodEmp", true);
    pnApeEmp = painel("pnApeEmp");
    bpsqEmp = botao("bpsqEmp", "Pesquisar Empresas Existentes");
    EdDteFat = new DateEdit(Panel1);
    EdDteFat->setObjectName(QStringLiteral("EdDteFat"));
    EdDteFat->installEventFilter(this);
    EdCodCli = edit("EdCodCli", true);
    pnNomCli = painel("pnNomCli");
    pnUfeGer = painel("pnUfeGer");
    pnCgcCli = painel("pnCgcCli");
    bpsqCli = botao("bpsqCli", "Pesquisar Clientes Existentes");
    EdCodVen = edit("EdCodVen", true);
    pnNomVen = painel("pnNomVen");
    bpsqVen = botao("bpsqVen", "Pesquisar Vendedores Existentes");
    EdFrtGer = new QComboBox(Panel1);
    EdFrtGer->setObjectName(QStringLiteral("EdFrtGer"));
    EdFrtGer->installEventFilter(this);
    // Each choice carries the value the row stores: a number for ID_FRETE on the NF-e, the text
    // CIF or FOB for FRTGER on paper. mostraCabecalho looks the choice up by that same value and
    // type.
    if (nfe) {
        QSqlQuery q = Database::exec(QStringLiteral("Select id, descfrt From tipfrt Order by id"));
        while (q.next())
            EdFrtGer->addItem(q.value(0).toString() + QStringLiteral(" - ") + ngeTexto(q.value(1)), q.value(0).toInt());
    } else {
        EdFrtGer->addItem(QStringLiteral("CIF"), QStringLiteral("CIF"));
        EdFrtGer->addItem(QStringLiteral("FOB"), QStringLiteral("FOB"));
    }
    EdCodPfa = edit("EdCodPfa", false);
    EdCodPfa->setMaxLength(15);
    pnNomPfa = painel("pnNomPfa");
    bpsqPfa = botao("bpsqPfa", "Pesquisar Padrões de Faturamentos Existentes");
    g->addWidget(rotulo("Nro. Sequencial"), 0, 0);
    g->addWidget(EdNumGer, 0, 1);
    g->addWidget(rotulo("Tipo de Nota"), 0, 2);
    g->addWidget(EdTipPfa, 0, 3);
    g->addWidget(rotulo("Empresa"), 1, 0);
    g->addWidget(EdCodEmp, 1, 1);
    g->addWidget(bpsqEmp, 1, 2);
    g->addWidget(pnApeEmp, 1, 3);
    g->addWidget(rotulo("Emissão"), 1, 4);
    g->addWidget(EdDteFat, 1, 5);
    g->addWidget(rotulo("Cliente"), 2, 0);
    g->addWidget(EdCodCli, 2, 1);
    g->addWidget(bpsqCli, 2, 2);
    g->addWidget(pnNomCli, 2, 3);
    g->addWidget(pnUfeGer, 2, 4);
    g->addWidget(pnCgcCli, 2, 5);
    g->addWidget(rotulo("Vendedor"), 3, 0);
    g->addWidget(EdCodVen, 3, 1);
    g->addWidget(bpsqVen, 3, 2);
    g->addWidget(pnNomVen, 3, 3);
    g->addWidget(rotulo("Frete"), 3, 4);
    g->addWidget(EdFrtGer, 3, 5);
    g->addWidget(rotulo("Padrao Faturamento"), 4, 0);
    g->addWidget(EdCodPfa, 4, 1);
    g->addWidget(bpsqPfa, 4, 2);
    g->addWidget(pnNomPfa, 4, 3);
    if (nfe) {
        g->addWidget(rotulo("Tipo de classificação:"), 4, 4);
        pnModPfa = painel("pnModPfa");
        g->addWidget(pnModPfa, 4, 5);
    }
    g->setColumnStretch(3, 1);
    raiz->addWidget(Panel1);
    // The order matters: voltouAtras compares positions in this list to tell a step back from a
    // step forward. habilitaCabecalho also uses it to lock and open the boxes.
    m_ordem = {EdTipPfa, EdCodEmp, EdDteFat, EdCodCli, EdCodVen, EdFrtGer, EdCodPfa};

    Panel4 = new QFrame(this);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setFrameShape(QFrame::StyledPanel);
    auto *g4 = new QGridLayout(Panel4);
    // On paper the totals sit directly on Panel4; on the NF-e both variables are moved to the page
    // of the calculated values.
    QWidget *donoCalculado = Panel4;
    QGridLayout *gCalculado = g4;
    if (nfe) {
        g4->setContentsMargins(0, 0, 0, 0);
        PageControl1 = new QTabWidget(Panel4);
        PageControl1->setObjectName(QStringLiteral("PageControl1"));
        tsCalculado = new QWidget;
        tsCalculado->setObjectName(QStringLiteral("tsCalculado"));
        tsFixar = new QWidget;
        tsFixar->setObjectName(QStringLiteral("tsFixar"));
        PageControl1->addTab(tsCalculado, QStringLiteral("Valor Calculado"));
        PageControl1->addTab(tsFixar, QStringLiteral("Fixar Valor"));
        // The page for fixed values stays hidden until AbreTotais shows it, and fechaFixar hides
        // it again.
        PageControl1->setTabVisible(1, false);
        PageControl1->setFocusPolicy(Qt::NoFocus);
        g4->addWidget(PageControl1, 0, 0);
        donoCalculado = tsCalculado;
        gCalculado = new QGridLayout(tsCalculado);
        auto *gFixar = new QGridLayout(tsFixar);
        int j = 0;
        for (const NgeTotal &t : kNgeFixaveisNFe) {
            auto *e = new QLineEdit(tsFixar);
            e->setObjectName(QLatin1String(t.rotulo));
            e->setProperty("coluna", QLatin1String(t.coluna));
            e->setReadOnly(true);
            e->setAlignment(Qt::AlignRight);
            e->installEventFilter(this);
            fixar << e;
            // Each edit takes two grid rows, the caption above the box. Edit 8 gives 8 / 7 * 2 = 2
            // and 8 % 7 = 1: caption in row 2, box in row 3, column 1.
            gFixar->addWidget(new QLabel(ngeRotuloNFe(t.coluna), tsFixar), j / 7 * 2, j % 7);
            gFixar->addWidget(e, j / 7 * 2 + 1, j % 7);
            ++j;
        }
    }
    // The NF-e's fourteen totals in two lines of seven, so that the form with its items fits a
    // 1366 x 768 screen; the paper's in lines of five.
    const int porLinha = nfe ? 7 : 5;
    if (nfe)
        gCalculado->setVerticalSpacing(2);
    int i = 0;
    // Places one total and remembers its column for the later reading and storing. On paper entry
    // 9 gives 9 / 5 * 2 = 2 and 9 % 5 = 4, so its caption is in row 2 and its box in row 3 of the
    // last column.
    const auto poe = [&](const NgeTotal &t) {
        auto *e = new QLineEdit(donoCalculado);
        e->setObjectName(QStringLiteral("Ed") + QLatin1String(t.coluna));
        e->setProperty("coluna", QLatin1String(t.coluna));
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight);
        e->installEventFilter(this);
        totais << e;
        gCalculado->addWidget(new QLabel(QString::fromUtf8(t.rotulo), donoCalculado), i / porLinha * 2, i % porLinha);
        gCalculado->addWidget(e, i / porLinha * 2 + 1, i % porLinha);
        ++i;
    };
    if (nfe)
        for (const auto &t : kNgeTotaisNFe)
            poe(t);
    else
        for (const auto &t : kNgeTotaisPapel)
            poe(t);
    raiz->addWidget(Panel4);

    AreaItens = new QGroupBox(QStringLiteral("Itens da Nota"), this);
    AreaItens->setObjectName(QStringLiteral("Panel3"));
    // A plain group box takes no focus by default, and the exits of the header and of the totals
    // send the focus here.
    AreaItens->setFocusPolicy(Qt::StrongFocus);
    raiz->addWidget(AreaItens, 1);
    Itens = new PainelItensOutraNota(m_variante == VarianteNota::NFe ? outras::VarianteItens::NFe : outras::VarianteItens::Papel,
                                     AreaItens);
    (new QVBoxLayout(AreaItens))->addWidget(Itens);
    connect(Itens, &PainelItensOutraNota::gravou, this, [this] {
        Silencio s(m_silencio);
        // Storing an item can change the sums kept in the header row, so the row is read again
        // before the totals are drawn.
        OutrasNotas::abreCabecalho(*FatGer, chave());
        flagDI();
        mostraTotais();
    });
    // F12: the steps of the issue over the stored note with items; an issued note starts a new one.
    connect(Itens, &PainelItensOutraNota::continuar, this, [this] {
        Application::guard([this] {
            // The steps need a note with a number and at least one item; without them the key does
            // nothing.
            if (!FatGer->isActive() || FatGer->isEmpty() || chave().numRes == 0
                || FatGer->value(QStringLiteral("QTIGER")).toInt() < 1)
                return;
            if (!ValidaContinuacao())
                return;
            // The steps work on this same FatGer. The function passed in lets them have the totals
            // redrawn here while their own dialogs are open.
            const bool emitida = outras::executaPassos(m_variante, *FatGer, DsGer, this, [this] {
                Silencio s(m_silencio);
                mostraTotais();
            });
            Silencio s(m_silencio);
            // The steps' dialogs are gone: the keys come back to this form's window (not to
            // another program's).
            if (QWidget *janela = window()) {
                janela->raise();
                janela->activateWindow();
            }
            if (emitida) {
                NotaEmitida = QStringLiteral("S");
                NovaNotaAposEmissao();
                return;
            }
            // The note was not issued, but the steps may have stored changes. The row is opened
            // again by its key, and the grid gets the focus unless an item is being typed.
            OutrasNotas::abreCabecalho(*FatGer, chave());
            mostraTotais();
            if (Itens->grGe2->rowCount() > 0 && !Itens->editando())
                Itens->grGe2->setFocus();
        });
    });

    // Esc on the grid leaves the form (the close asks before a note not issued is left).
    connect(Itens, &PainelItensOutraNota::sair, this, [this] { FechaJanela(this); }, Qt::QueuedConnection);
    connectGuarded(Itens, &PainelItensOutraNota::totais, this, [this] {
        if (Itens->grGe2->rowCount() > 0)
            AbreTotais();
    });
    if (nfe)
        ligaDeclaracoes();

    // The hint line: the keys of the box in focus on the left, the form's own keys on the right.
    auto *dicas = new QHBoxLayout;
    LbText = new QLabel(QStringLiteral("F1-Iniciais F2-Inteligente"), this);
    LbText->setObjectName(QStringLiteral("LbText"));
    QFont negrito = LbText->font();
    negrito.setBold(true);
    LbText->setFont(negrito);
    dicas->addWidget(LbText, 1);
    auto *teclasForm = new QLabel(QStringLiteral("F12-Cont Esc-Sair"), this);
    teclasForm->setObjectName(QStringLiteral("LbTeclas"));
    teclasForm->setFont(negrito);
    dicas->addWidget(teclasForm);
    raiz->addLayout(dicas);
    connect(Itens, &PainelItensOutraNota::dica, LbText, &QLabel::setText);
    // The header boxes tell their searches (and the stock inquiry, open from anywhere).
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *agora) {
        if (!agora || !LbText)
            return;
        // The hint changes for header boxes with known keys; focus elsewhere leaves the text that
        // is there. The type and date boxes are also tested as ancestors, because an inner editor
        // can hold their focus.
        if (agora == EdCodEmp || agora == EdCodPfa)
            LbText->setText(QStringLiteral("F1-Iniciais F4-Estoque"));
        else if (agora == EdCodCli || agora == EdCodVen)
            LbText->setText(QStringLiteral("F1-Iniciais F2-Inteligente F4-Estoque"));
        else if (agora == EdTipPfa || agora == EdDteFat || (EdTipPfa && EdTipPfa->isAncestorOf(agora))
                 || (EdDteFat && EdDteFat->isAncestorOf(agora)))
            LbText->setText(QStringLiteral("F4-Estoque"));
    });
    // The NF-e form asks for a whole workspace of 1366 x 768 (the main window bounds it): what
    // its boxes leave goes to the item grid.
    resize(nfe ? QSize(1300, 720) : QSize(980, 560));

    connectGuarded(bpsqEmp, &QPushButton::clicked, this, &TfmManNge::bpsqEmpClick);
    connectGuarded(bpsqCli, &QPushButton::clicked, this, &TfmManNge::bpsqCliClick);
    connectGuarded(bpsqVen, &QPushButton::clicked, this, &TfmManNge::bpsqVenClick);
    connectGuarded(bpsqPfa, &QPushButton::clicked, this, [this] { bpsqPfaClick(m_variante == VarianteNota::NFe); });
    connectGuarded(EdTipPfa, &QComboBox::currentTextChanged, this, [this](const QString &t) {
        // mostraCabecalho changes this box under silence. Without the test, showing a row would
        // write its own values back into it.
        if (m_silencio == 0)
            gravaCampo(QStringLiteral("TIPPFA"), t);
    });
    connectGuarded(EdFrtGer, &QComboBox::currentIndexChanged, this, [this](int) {
        // As with the type of note, a change made by the code is not stored. The column depends on
        // the variant, in line with the data loaded into the choices.
        if (m_silencio == 0)
            gravaCampo(m_variante == VarianteNota::NFe ? QStringLiteral("ID_FRETE") : QStringLiteral("FRTGER"),
                       EdFrtGer->currentData());
    });
    m_foco = connectFocusChange(this, &TfmManNge::focoMudou);
    FormCreate();
}

QLineEdit *TfmManNge::total(const QString &coluna) const
{
    // Gives null for a column this variant does not show, such as TOTPIS on paper, so callers have
    // to test the result.
    for (QLineEdit *e : totais)
        if (e->property("coluna").toString() == coluna)
            return e;
    return nullptr;
}

QLineEdit *TfmManNge::fixo(const QString &coluna) const
{
    // The list is filled on the NF-e alone; on paper the answer is null for any column.
    for (QLineEdit *e : fixar)
        if (e->property("coluna").toString() == coluna)
            return e;
    return nullptr;
}

ChaveNota TfmManNge::chave() const { return OutrasNotas::chaveAtual(*FatGer); }

QString TfmManNge::LocPfa() const
{
    // The place of a billing pattern comes from the state on the note and the company's state. The
    // client therefore has to be in the row before a pattern is looked up; with no row the note's
    // state is empty.
    const QString uf = FatGer->isActive() && !FatGer->isEmpty() ? ngeTexto(FatGer->value(QStringLiteral("UFEGER"))) : QString();
    return OutrasNotas::localPadrao(uf, contexto().ufEmp);
}

void TfmManNge::gravaCampo(const QString &coluna, const QVariant &valor)
{
    // Writes while the row is being inserted or edited and ignores the call otherwise, so a box
    // changed over a stored note does not alter it.
    if (!FatGer->isActive() || FatGer->state() == Query::Browse)
        return;
    FatGer->setValue(coluna, valor);
}

// ---------------------------------------------------------------- opening

void TfmManNge::showEvent(QShowEvent *e)
{
    TfmPadrao::showEvent(e);
    // Qt sends a show event each time the form appears again; a second FormShow would open the row
    // anew and lose what was typed.
    if (m_mostrado)
        return;
    m_mostrado = true;
    Application::guard([this] { FormShow(); });
}

void TfmManNge::changeEvent(QEvent *e)
{
    TfmPadrao::changeEvent(e);
    // Activation also comes back after each message or lookup closes, so FormActivate has to bear
    // repeated calls.
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        Application::guard([this] { FormActivate(); });
}

void TfmManNge::FormShow()
{
    TfmManGer *l = lista();
    const ChaveNota k = l ? ChaveNota{l->CodEmp, l->DteGer, l->NumGer} : ChaveNota{};
    Silencio s(m_silencio);
    // Without a list, or without a note chosen in it, the company code is 0 and the form begins a
    // new note.
    if (k.codEmp < 1) {
        SelecionaItem = QStringLiteral("N");
        LbText->clear();
        OutrasNotas::abreCabecalho(*FatGer, {});
        FatGer->append();
        mostraCabecalho();
        habilitaCabecalho(true);
        EdTipPfa->setFocus();
        return;
    }
    SelecionaItem = QStringLiteral("S");
    OutrasNotas::abreCabecalho(*FatGer, k);
    mostraCabecalho();
    // A note in any state but "Nao Concluido" is not opened for change. A key that finds no row
    // takes this path too and closes without a message.
    if (FatGer->isEmpty() || ngeTexto(FatGer->value(QStringLiteral("SITGER"))) != QLatin1String("Nao Concluido")) {
        NotaNaoEditavel = QStringLiteral("S");
        habilitaCabecalho(false);
        // The refusal comes with the activation, once the form is on the screen.
        QTimer::singleShot(0, this, [this] { Application::guard([this] { FormActivate(); }); });
        return;
    }
    // The note's items are in sight while its date and freight are changed.
    Itens->mostraNota(outras::ChaveOutraNota{k.codEmp, k.dteRes, k.numRes});
    FatGer->edit();
    habilitaCabecalho(false);
    // Everything was just locked and set in bold; these two boxes are opened again in normal
    // weight. The client's box stays disabled, which is how Panel1Exit knows not to ask the NF-e
    // indicators for a stored note.
    for (QWidget *w : {static_cast<QWidget *>(EdDteFat), static_cast<QWidget *>(EdFrtGer)}) {
        w->setEnabled(true);
        QFont f = w->font();
        f.setBold(false);
        w->setFont(f);
    }
    EdDteFat->setFocus();
}

void TfmManNge::FormActivate()
{
    TfmPadrao::FormActivate();
    // The timer set in FormShow and the activation itself can both arrive here, and closing the
    // message activates the form once more. The flag lets the refusal happen a single time.
    if (NotaNaoEditavel != QLatin1String("S") || m_recusando)
        return;
    m_recusando = true;
    const QString sit = FatGer->isActive() && !FatGer->isEmpty() ? ngeTexto(FatGer->value(QStringLiteral("SITGER"))) : QString();
    if (sit == QLatin1String("Faturado"))
        MostraMensagem(QStringLiteral("Operação não Pode ser Realizada. Nota já Emitida."), QStringLiteral("E"));
    else if (sit == QLatin1String("Cancelado"))
        MostraMensagem(QStringLiteral("Operação não Pode ser Realizada. Nota Cancelada."), QStringLiteral("E"));
    // Keeps closeEvent from asking whether to abandon a note that was not open for change.
    NotaEmitida = QStringLiteral("S");
    FechaJanela(this);
}

void TfmManNge::FatGerNewRecord()
{
    OutrasNotas::novoCabecalho(*FatGer, m_variante, contexto().codEmp, QDateTime::currentDateTime());
}

void TfmManNge::mostraCabecalho()
{
    Silencio s(m_silencio);
    const bool tem = FatGer->isActive() && !FatGer->isEmpty();
    // With no row each column reads as an empty value, so the form shows blank boxes instead of
    // failing.
    const auto v = [this, tem](const char *c) { return tem ? FatGer->value(QLatin1String(c)) : QVariant(); };
    // A code of zero means not informed yet and is shown as an empty box rather than as 0.
    const auto n = [](const QVariant &x) { return x.toInt() > 0 ? QString::number(x.toInt()) : QString(); };
    EdNumGer->setText(QString::number(v("NUMGER").toInt()));
    EdTipPfa->setText(ngeTexto(v("TIPPFA")));
    EdCodEmp->setText(n(v("CODEMP")));
    EdDteFat->setDate(v("DTEFAT").toDate());
    EdCodCli->setText(n(v("CODCLI")));
    EdCodVen->setText(n(v("CODVEN")));
    EdCodPfa->setText(ngeTexto(v("CODPFA")));
    const QVariant frete = m_variante == VarianteNota::NFe ? QVariant(v("ID_FRETE").toInt()) : QVariant(ngeTexto(v("FRTGER")));
    // A value that is not among the choices gives -1, which becomes the first choice. This runs
    // under silence, so that substitution is shown but not written to the row.
    EdFrtGer->setCurrentIndex(qMax(0, EdFrtGer->findData(frete)));
    if (pnModPfa)
        pnModPfa->setText(ngeTexto(v("MODPFA")));
    flagDI();
    preencheNomes();
    mostraTotais();
}

void TfmManNge::preencheNomes()
{
    const bool tem = FatGer->isActive() && !FatGer->isEmpty();
    const auto v = [this, tem](const char *c) { return tem ? FatGer->value(QLatin1String(c)) : QVariant(); };
    pnApeEmp->setText(OutrasNotas::nomeEmpresa(v("CODEMP").toInt(), contexto()));
    pnNomVen->setText(OutrasNotas::nomeVendedor(v("CODVEN").toInt()));
    // The code alone does not name a pattern: type and place are part of the search, so the same
    // code can have another description on an incoming note.
    const OutrasNotas::Padrao p = OutrasNotas::lePadrao(ngeTexto(v("CODPFA")), ngeTexto(v("TIPPFA")), LocPfa());
    pnNomPfa->setText(p.dscPfa);
    const OutrasNotas::Cliente c = OutrasNotas::leCliente(v("CODCLI").toInt());
    pnNomCli->setText(c.nomCli);
    pnUfeGer->setText(c.uffCli);
    pnCgcCli->setText(OutrasNotas::formataCgc(c.cgcCli));
}

void TfmManNge::mostraTotais()
{
    const bool tem = FatGer->isActive() && !FatGer->isEmpty();
    for (QLineEdit *e : std::as_const(totais)) {
        const QString c = e->property("coluna").toString();
        e->setText(tem ? FatGer->field(c).displayText() : QString());
        // While the totals are open for typing their boxes must stay writable, so a redraw locks
        // them only when they are closed. After Panel4Exit this is what locks the paper boxes
        // again.
        if (!m_totaisAbertos)
            e->setReadOnly(true);
    }
}

void TfmManNge::habilitaCabecalho(bool novo)
{
    // Locked boxes are told apart by bold type, open ones by normal weight; the search buttons
    // follow the same switch.
    for (QWidget *w : std::as_const(m_ordem)) {
        w->setEnabled(novo);
        QFont f = w->font();
        f.setBold(!novo);
        w->setFont(f);
    }
    for (QPushButton *b : {bpsqEmp, bpsqCli, bpsqVen, bpsqPfa})
        b->setEnabled(novo);
}

void TfmManNge::travaCabecalho() { habilitaCabecalho(false); }

// ---------------------------------------------------------------- the header's fields

void TfmManNge::EdCodEmpExit()
{
    // In browse the header is already stored and there is nothing to check on leaving the box.
    if (FatGer->state() == Query::Browse)
        return;
    const int cod = EdCodEmp->text().trimmed().toInt();
    if (cod <= 0) {
        pnApeEmp->clear();
        // The code counts on ErroNoCampo not returning: no return follows it, and going on would
        // search for and store the refused code. The other exits are built the same way.
        ErroNoCampo(QStringLiteral("Campo de Preenchimento Obrigátorio não Informado"), EdCodEmp);
    }
    const QString nome = OutrasNotas::nomeEmpresa(cod, contextoComModo());
    if (nome.isEmpty()) {
        // On paper a wrong code also clears the name beside it; on the NF-e the previous name
        // stays in sight.
        if (m_variante == VarianteNota::Papel)
            pnApeEmp->clear();
        ErroNoCampo(QStringLiteral("Empresa Informada não Encontrada"), EdCodEmp);
    }
    gravaCampo(QStringLiteral("CODEMP"), cod);
    pnApeEmp->setText(nome);
}

void TfmManNge::aplicaCliente(int codCli, const QString &nome, const QString &uf, int codVen, const QString &cgc)
{
    // The typed code, the search button and F2 all pass here, so the row and the panels cannot
    // tell different clients. The client's seller replaces the one already in the row, and a
    // seller code of 0 leaves the box empty.
    gravaCampo(QStringLiteral("CODCLI"), codCli);
    gravaCampo(QStringLiteral("UFEGER"), uf);
    gravaCampo(QStringLiteral("CODVEN"), codVen);
    gravaCampo(QStringLiteral("CGCCLI"), cgc);
    EdCodCli->setText(QString::number(codCli));
    pnNomCli->setText(nome);
    pnUfeGer->setText(uf);
    pnCgcCli->setText(OutrasNotas::formataCgc(cgc));
    EdCodVen->setText(codVen > 0 ? QString::number(codVen) : QString());
    // The client's seller is a proposal: when the focus is already in its box (the client left
    // by Tab), what is typed next replaces it instead of going after it.
    if (EdCodVen->hasFocus() && !EdCodVen->text().isEmpty())
        EdCodVen->selectAll();
    pnNomVen->setText(OutrasNotas::nomeVendedor(codVen));
}

void TfmManNge::EdCodCliExit()
{
    if (FatGer->state() == Query::Browse)
        return;
    const bool papel = m_variante == VarianteNota::Papel;
    const int cod = EdCodCli->text().trimmed().toInt();
    const auto limpaPaineis = [this] {
        pnNomCli->clear();
        pnUfeGer->clear();
        pnCgcCli->clear();
        pnNomVen->clear();
    };
    if (cod <= 0) {
        if (papel)
            limpaPaineis();
        ErroNoCampo(QStringLiteral("Campo de Preenchimento Obrigátorio não Informado"), EdCodCli);
    }
    const OutrasNotas::Cliente c = OutrasNotas::leCliente(cod);
    // A client that was not found is recognised by the code that comes back, which then differs
    // from the one asked for.
    if (c.codCli != cod) {
        if (papel)
            limpaPaineis();
        ErroNoCampo(QStringLiteral("Cliente Informado não Encontrado"), EdCodCli);
    }
    aplicaCliente(c.codCli, c.nomCli, c.uffCli, c.codVen, c.cgcCli);
    // Tested after the client was applied, so the message appears with the client's data in sight.
    // Without the state neither the pattern's place nor the tax rates can be worked out, and
    // Panel1Exit refuses a new note on the same ground.
    if (c.uffCli.isEmpty())
        ErroNoCampo(QStringLiteral("Endereço de Faturamento do Cliente Incompleto. Falta UF"), EdCodCli);
}

void TfmManNge::EdCodVenExit()
{
    if (FatGer->state() == Query::Browse) {
        pnNomVen->clear();
        ErroNoCampo(QStringLiteral("Vendedor Informado não Encontrado"), EdCodVen);
    }
    const int cod = EdCodVen->text().trimmed().toInt();
    if (cod <= 0) {
        pnNomVen->clear();
        ErroNoCampo(QStringLiteral("Campo de Preenchimento Obrigatorio não Informado"), EdCodVen);
    }
    const QString nome = OutrasNotas::nomeVendedor(cod);
    if (nome.isEmpty()) {
        if (m_variante == VarianteNota::Papel)
            pnNomVen->clear();
        ErroNoCampo(QStringLiteral("Vendedor Informado não Encontrado"), EdCodVen);
    }
    // Stored after the name was found, so a refused code does not replace the seller already in
    // the row.
    gravaCampo(QStringLiteral("CODVEN"), cod);
    pnNomVen->setText(nome);
}

void TfmManNge::EdCodPfaExit()
{
    if (FatGer->state() == Query::Browse)
        return;
    const QString cod = EdCodPfa->text().trimmed();
    if (cod.isEmpty()) {
        pnNomPfa->clear();
        ErroNoCampo(QStringLiteral("Campo de Preenchimento Obrigatorio não Informado"), EdCodPfa);
    }
    // Needs the type and the client's state already in the row, which is why both come before the
    // pattern in the order of the boxes.
    const OutrasNotas::Padrao p = OutrasNotas::lePadrao(cod, ngeTexto(FatGer->value(QStringLiteral("TIPPFA"))), LocPfa());
    if (p.dscPfa.isEmpty()) {
        if (m_variante == VarianteNota::Papel)
            pnNomPfa->clear();
        ErroNoCampo(QStringLiteral("Padrão de Faturamento Informado não Encontrado"), EdCodPfa);
    }
    OutrasNotas::aplicaPadrao(*FatGer, p);
    // Kept for Panel1Exit, which writes it to MODPFA of a new note where sales patterns are
    // refused.
    ModPfaNota = p.modPfa;
    pnNomPfa->setText(p.dscPfa);
    if (pnModPfa)
        pnModPfa->setText(p.modPfa);
}

// ---------------------------------------------------------------- lookups

void TfmManNge::bpsqEmpClick()
{
    TfmPsqEmp d(this);
    d.Executa();
    // Leaving the search without a choice gives no code above zero; the row and the boxes then
    // keep what they had.
    if (d.CodEmp() > 0) {
        gravaCampo(QStringLiteral("CODEMP"), int(d.CodEmp()));
        EdCodEmp->setText(QString::number(d.CodEmp()));
        pnApeEmp->setText(d.NomEmp());
    }
    EdCodEmp->setFocus();
}

void TfmManNge::bpsqCliClick()
{
    TfmPsqCli d(this);
    d.Executa();
    if (d.CodCli() > 0)
        aplicaCliente(int(d.CodCli()), d.NomCli(), d.UffCli().trimmed(), int(d.CodVen()),
                      OutrasNotas::leCliente(int(d.CodCli())).cgcCli);
    EdCodCli->setFocus();
}

void TfmManNge::bpsqVenClick()
{
    TfmPsqVen d(this);
    d.Executa();
    if (d.CodVen() > 0) {
        gravaCampo(QStringLiteral("CODVEN"), int(d.CodVen()));
        EdCodVen->setText(QString::number(d.CodVen()));
        pnNomVen->setText(d.ApeVen());
    }
    EdCodVen->setFocus();
}

void TfmManNge::bpsqPfaClick(bool soNaoVendas)
{
    TfmPsqPfa d(this);
    // The lookup's own query is closed and replaced, so that it lists the patterns of this note's
    // type and place alone.
    d.consulta->close();
    d.consulta->setSql(QStringLiteral("Select CodPfa, TipPfa, DscPfa, DsrPfa, CodCf1, CodCf2, IntFin, AtuEst, ConSum, "
                                      "ModPfa From EstPfa Where EstPfa.TipPfa = :TipPfa and EstPfa.LocPfa = :LocPfa")
                       + (soNaoVendas ? QStringLiteral(" and EstPfa.ModPfa <> :ModPfa") : QString())
                       + QStringLiteral(" Order by EstPfa.DscPfa"));
    d.consulta->setParam(QStringLiteral("TipPfa"), ngeTexto(FatGer->value(QStringLiteral("TIPPFA"))));
    d.consulta->setParam(QStringLiteral("LocPfa"), LocPfa());
    if (soNaoVendas)
        d.consulta->setParam(QStringLiteral("ModPfa"), QStringLiteral("Vendas"));
    d.consulta->open();
    d.Executa();
    const QString cod = d.CodPfa().trimmed();
    if (!cod.isEmpty()) {
        // The same flags as a code typed and left: the pattern read again by its code.
        OutrasNotas::Padrao p = OutrasNotas::lePadrao(cod, ngeTexto(FatGer->value(QStringLiteral("TIPPFA"))), LocPfa());
        // When the second reading finds nothing, the pattern is built from what the lookup showed,
        // so the choice is still applied.
        if (p.dscPfa.isEmpty()) {
            p.codPfa = cod;
            p.dscPfa = d.DscPfa();
            p.modPfa = d.ModPfa().trimmed();
            p.atuEst = d.AtuEst().trimmed();
            p.intFin = d.IntFin().trimmed();
        }
        // In browse the row cannot take the pattern's values, so just the boxes change.
        if (FatGer->state() != Query::Browse)
            OutrasNotas::aplicaPadrao(*FatGer, p);
        ModPfaNota = p.modPfa;
        EdCodPfa->setText(cod);
        pnNomPfa->setText(p.dscPfa);
        if (pnModPfa)
            pnModPfa->setText(p.modPfa);
    }
    EdCodPfa->setFocus();
}

// ---------------------------------------------------------------- storing the header

void TfmManNge::Panel1Exit()
{
    if (!FatGer->isActive() || FatGer->isEmpty() || NotaNaoEditavel == QLatin1String("S"))
        return;
    const DiferencasOutrasNotas &dif = diferencasOutrasNotas(m_variante);
    const bool nfe = m_variante == VarianteNota::NFe;
    // The client's box is enabled for a new note and locked for a stored one, so the indicators
    // are asked while the note is being created. They are bound to the same row through DsGer,
    // hence the state is tested again below.
    if (nfe && EdCodCli->isEnabled() && FatGer->state() != Query::Browse) {
        TfrmIndicadores ind(this);
        ind.Liga(DsGer);
        ind.Executa();
    }
    if (FatGer->state() == Query::Browse) {
        if (nfe && EdTipPfa->isEnabled())
            EdTipPfa->setFocus();
        return;
    }
    // A half-typed date is refused by name before anything is stored; what was typed into the
    // date box is the row's.
    ConfereDatasDigitadas(Panel1);
    // The date box has no change handler of its own in this form, so its value enters the row here
    // and is then tested for being empty.
    gravaCampo(QStringLiteral("DTEFAT"), EdDteFat->date());
    if (FatGer->value(QStringLiteral("DTEFAT")).isNull())
        ErroNoCampo(QString::fromUtf8(dif.obrigatorioData), EdDteFat);
    QString etiqueta;
    // These values are required of a new row; on a stored one their boxes are locked. Each refusal
    // names its box, and the order follows the checks from client to state.
    if (FatGer->state() == Query::Insert) {
        if (FatGer->value(QStringLiteral("CODCLI")).toInt() == 0)
            ErroNoCampo(QString::fromUtf8(dif.obrigatorio), EdCodCli);
        if (dif.vendedorObrigatorio && FatGer->value(QStringLiteral("CODVEN")).toInt() == 0)
            ErroNoCampo(QString::fromUtf8(dif.obrigatorio), EdCodVen);
        if (ngeTexto(FatGer->value(QStringLiteral("CODPFA"))).isEmpty())
            ErroNoCampo(QString::fromUtf8(dif.obrigatorio), EdCodPfa);
        if (ngeTexto(FatGer->value(QStringLiteral("UFEGER"))).isEmpty())
            ErroNoCampo(QString::fromUtf8(dif.enderecoIncompleto), EdCodCli);
        // Taken once the four checks have passed. The same value goes into SEQGER and on to
        // gravaCabecalho, which gets a fresh one when the row is merely edited.
        etiqueta = GeraSeqArq();
        FatGer->setValue(QStringLiteral("SEQGER"), etiqueta);
    }
    if (dif.padraoDeVendaRecusado) {
        // The mode is read from the table instead of ModPfaNota, which is set when a pattern is
        // chosen in this form and so says nothing about a stored note opened for change.
        const QString modo = ngeTexto(Database::scalar(
            QStringLiteral("Select ModPfa From EstPfa Where CodPfa = :C and TipPfa = :T"),
            {{QStringLiteral("C"), ngeTexto(FatGer->value(QStringLiteral("CODPFA")))},
             {QStringLiteral("T"), ngeTexto(FatGer->value(QStringLiteral("TIPPFA")))}}));
        if (modo == QLatin1String("Vendas")) {
            MostraAviso(QMessageBox::Information, QStringLiteral("Outros tipo de nota"),
                        QStringLiteral("Não é permitido o uso de Padrão de Faturamento de venda neste modulo. "
                                       "Verifique e tente novamente."),
                        this);
            // The message was already shown, so the exit ends without a text of its own and before
            // anything is stored.
            throw SilentAbort();
        }
        if (FatGer->state() == Query::Insert)
            FatGer->setValue(QStringLiteral("MODPFA"), ModPfaNota);
    }
    // Has to be read before the store, after which the row is no longer in insert.
    const bool novo = FatGer->state() == Query::Insert;
    ChaveNota k;
    try {
        k = OutrasNotas::gravaCabecalho(*FatGer, etiqueta.isEmpty() ? GeraSeqArq() : etiqueta);
    } catch (...) {
        // A failed store can leave the row in browse, where gravaCampo would ignore further
        // typing. It goes back to edit, and the focus to the first box that is open: the company
        // on a new note, the date on a stored one.
        if (FatGer->isActive() && FatGer->state() == Query::Browse && !FatGer->isEmpty())
            FatGer->edit();
        (EdCodEmp->isEnabled() ? static_cast<QWidget *>(EdCodEmp) : static_cast<QWidget *>(EdDteFat))->setFocus();
        throw;
    }
    if (novo && lista())
        lista()->Estreita(k);
    const QString ufEmp = m_variante == VarianteNota::Papel ? contexto().ufEmp : OutrasNotas::estadoEmpresa(k.codEmp);
    // Depends on the client's state and the company's state, and is worked out here because both
    // are settled once the header is stored.
    QtdAliqUF = OutrasNotas::qtdAliquotasUF(ngeTexto(FatGer->value(QStringLiteral("UFEGER"))), ufEmp);
    // The header is left for the items: its fields, locked now, ask nothing more.
    Silencio s(m_silencio);
    // The boxes are filled from the row as it was stored and then locked. The items come last
    // because they open by the key that the store returned.
    mostraCabecalho();
    travaCabecalho();
    AreaItens->setFocus();
    Itens->abre(outras::ChaveOutraNota{k.codEmp, k.dteRes, k.numRes});
}

// ---------------------------------------------------------------- totals

void TfmManNge::AbreTotais()
{
    if (!FatGer->isActive() || FatGer->isEmpty())
        return;
    // After the header was stored the row is in browse, and the values about to be typed need it
    // in edit.
    if (FatGer->state() == Query::Browse)
        FatGer->edit();
    m_totaisAbertos = true;
    // Paper: the shown values open for typing; NF-e: the page "Fixar Valor" with its ten edits.
    const QList<QLineEdit *> &abertos = PageControl1 ? fixar : totais;
    for (QLineEdit *e : abertos) {
        // The boxes showed the display format, with thousands separators; for typing they receive
        // the field's edit text.
        e->setText(FatGer->field(e->property("coluna").toString()).editText());
        e->setReadOnly(false);
    }
    if (PageControl1) {
        PageControl1->setTabVisible(1, true);
        PageControl1->setCurrentWidget(tsFixar);
    }
    abertos.first()->setFocus();
}

void TfmManNge::fechaFixar()
{
    // On paper there is no page to close; the boxes are locked by mostraTotais or CancelaTotais
    // instead.
    if (!PageControl1)
        return;
    for (QLineEdit *e : std::as_const(fixar))
        e->setReadOnly(true);
    PageControl1->setCurrentWidget(tsCalculado);
    PageControl1->setTabVisible(1, false);
}

void TfmManNge::Panel4Exit()
{
    if (!m_totaisAbertos)
        return;
    // Lowered at once so that moving the focus further down does not start a second store. Each
    // refusal below raises it again, which makes the next exit try once more.
    m_totaisAbertos = false;
    // What was typed in the open boxes is written even when the header was stored meanwhile
    // (the focus leaving the header for the totals stores it): nothing typed is dropped.
    if (FatGer->isActive() && !FatGer->isEmpty() && FatGer->state() == Query::Browse)
        FatGer->edit();
    // Without a row in edit there is nowhere to store the values, so the boxes are closed and show
    // the row again.
    if (FatGer->state() != Query::Edit) {
        fechaFixar();
        mostraTotais();
        AreaItens->setFocus();
        return;
    }
    const QList<QLineEdit *> &abertos = PageControl1 ? fixar : totais;
    // A value that is no number, or a negative one, is refused naming its box; the totals stay
    // open on it (nothing typed is stored or dropped meanwhile).
    for (QLineEdit *e : abertos) {
        if (e->isReadOnly())
            continue;
        const QString texto = e->text().trimmed();
        const QVariant v = CurrencyEdit::parse(texto);
        const QString rotulo = rotuloTotal(e->property("coluna").toString());
        // An empty box is not an error here. A text that parse turns into null is, and the totals
        // are marked open before the error so that they can be corrected.
        if (!texto.isEmpty() && v.isNull()) {
            m_totaisAbertos = true;
            ErroNoCampo(QStringLiteral("Valor Inválido em \"%1\".").arg(rotulo), e);
        }
        if (v.isValid() && v.value<Decimal>().isNegative()) {
            m_totaisAbertos = true;
            ErroNoCampo(QStringLiteral("\"%1\" não Pode ser Negativo.").arg(rotulo), e);
        }
    }
    try {
        // All boxes were checked before the first one is written, so a wrong value in the last box
        // does not leave the others half applied.
        for (QLineEdit *e : abertos)
            if (!e->isReadOnly())
                FatGer->field(e->property("coluna").toString()).setValue(e->text().trimmed());
        OutrasNotas::gravaCabecalho(*FatGer, GeraSeqArq());
    } catch (...) {
        // As with the header, a failed store puts the row back in edit; the boxes keep the typed
        // texts for another try.
        if (FatGer->isActive() && FatGer->state() == Query::Browse && !FatGer->isEmpty())
            FatGer->edit();
        m_totaisAbertos = true;
        abertos.first()->setFocus();
        throw;
    }
    Silencio s(m_silencio);
    // The page goes back to the calculated values before they are drawn from the stored row, and
    // the focus leaves the boxes last.
    fechaFixar();
    mostraTotais();
    AreaItens->setFocus();
}

// Gives the name used in the messages about a wrong total. An unknown column gives its own name on
// paper and an empty text on the NF-e.
QString TfmManNge::rotuloTotal(const QString &coluna) const
{
    if (m_variante == VarianteNota::NFe)
        return ngeRotuloNFe(coluna.toLatin1().constData());
    for (const NgeTotal &t : kNgeTotaisPapel)
        if (coluna == QLatin1String(t.coluna))
            return QString::fromUtf8(t.rotulo);
    return coluna;
}

void TfmManNge::CancelaTotais()
{
    if (!m_totaisAbertos)
        return;
    // Lowered before the focus moves: Panel4Exit then finds the totals closed and does not store
    // what is being dropped.
    m_totaisAbertos = false;
    Silencio s(m_silencio);
    if (FatGer->isActive() && !FatGer->isEmpty() && FatGer->state() == Query::Edit)
        FatGer->cancel();
    const QList<QLineEdit *> &abertos = PageControl1 ? fixar : totais;
    // Done here for both variants, because fechaFixar returns at once on paper.
    for (QLineEdit *e : abertos)
        e->setReadOnly(true);
    fechaFixar();
    mostraTotais();
    AreaItens->setFocus();
    // The group gets the focus first and keeps it when the grid has no row to stand on.
    if (Itens->grGe2->rowCount() > 0)
        Itens->grGe2->setFocus();
}

void TfmManNge::NovaNotaAposEmissao()
{
    // From here on the form holds a note not yet issued, and closing it asks again.
    NotaEmitida = QStringLiteral("N");
    Itens->fecha();
    Silencio s(m_silencio);
    // The empty key is the one FormShow uses for a new note: it opens the header anew, and the
    // append starts a fresh row with its defaults.
    OutrasNotas::abreCabecalho(*FatGer, {});
    FatGer->append();
    mostraCabecalho();
    habilitaCabecalho(true);
    EdTipPfa->setFocus();
}

// ---------------------------------------------------------------- focus, keys, closing

bool TfmManNge::voltouAtras(QWidget *campo, QWidget *agora) const
{
    // From the client (position 3) to the company (position 1) the answer is true; to the seller
    // (position 4) it is false. A widget outside the list gives -1, the loop does not run and the
    // move counts as forward.
    const int de = int(m_ordem.indexOf(campo));
    for (int i = 0; i < de; ++i)
        if (agora == m_ordem.at(i) || (agora && m_ordem.at(i)->isAncestorOf(agora)))
            return true;
    return false;
}

void TfmManNge::focoMudou(QWidget *antes, QWidget *agora)
{
    // Ignores changes made by the code, those with no previous widget, those from outside this
    // form and those while it is hidden.
    if (m_silencio > 0 || !antes || !isAncestorOf(antes) || !isVisible())
        return;
    if (agora && !isAncestorOf(agora))
        return; // another window (a message, a lookup): the field is not left
    // Held during the whole exit: messages, dialogs and setFocus calls made by the checks change
    // the focus themselves and would otherwise come back in here.
    Silencio s(m_silencio);
    // The item being typed is stored when the focus leaves the items for another part of the
    // form (a click on the header or the totals): nothing typed is dropped on the way.
    if (Itens->isAncestorOf(antes) && agora && !Itens->isAncestorOf(agora) && Itens->editando()) {
        Itens->guardaItemDigitado();
        return;
    }
    // With no new widget, as when the program loses the focus, the box's own check still runs, but
    // saiuDe does not treat the panel as left.
    saiuDe(antes, agora);
}

void TfmManNge::saiuDe(QWidget *antes, QWidget *agora)
{
    const bool pulaChecagens = m_saida == SaidaFoco::Esc || m_saida == SaidaFoco::Acima;
    // Going back to an earlier box skips the check, so an empty code does not hold the person who
    // wants to correct something above. A locked box has nothing to check.
    if (!pulaChecagens && antes->isEnabled() && !voltouAtras(antes, agora)) {
        if (antes == EdCodEmp)
            EdCodEmpExit();
        else if (antes == EdCodCli)
            EdCodCliExit();
        else if (antes == EdCodVen)
            EdCodVenExit();
        else if (antes == EdCodPfa)
            EdCodPfaExit();
    }
    // An error thrown by the box's check above ends the method first, so the header is not stored
    // with a refused code. The totals do not look at the exit key, because Esc on open totals was
    // already handled in eventFilter.
    if (Panel1->isAncestorOf(antes) && agora && !Panel1->isAncestorOf(agora) && !pulaChecagens)
        Panel1Exit();
    else if (Panel4->isAncestorOf(antes) && agora && !Panel4->isAncestorOf(agora))
        Panel4Exit();
}

bool TfmManNge::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress && o->isWidgetType() && isAncestorOf(static_cast<QWidget *>(o))) {
        auto *k = static_cast<QKeyEvent *>(e);
        // Esc on the open totals leaves them as they were stored.
        if (k->key() == Qt::Key_Escape && m_totaisAbertos && Panel4->isAncestorOf(static_cast<QWidget *>(o))) {
            // The event ends here, so the same Esc does not go on to close the form.
            m_saida = SaidaFoco::Esc;
            Application::guard([this] { CancelaTotais(); });
            return true;
        }
        // The focus signal does not carry the key that caused it. It is remembered now, before the
        // focus moves, for saiuDe to read.
        if (const std::optional<SaidaFoco> saida = saidaPelaTecla(*k))
            m_saida = *saida;
        // Esc in the header being typed (a new note, also the one begun after an issue, or a
        // note opened to change) leaves the form, as the hint says; the close asks before a
        // note not issued is left.
        if (k->key() == Qt::Key_Escape && isPlainKey(k) && Panel1->isAncestorOf(static_cast<QWidget *>(o))
            && FatGer->isActive() && (FatGer->state() == Query::Insert || FatGer->state() == Query::Edit)) {
            // Queued so that the close, with its question and the form's destruction, comes after
            // this key event has been dealt with.
            QMetaObject::invokeMethod(this, [this] { FechaJanela(this); }, Qt::QueuedConnection);
            return true;
        }
        // Codes take the digits only (Backspace too is dropped; Delete erases).
        if (o->property("ngeDigitos").toBool()) {
            if (k->key() == Qt::Key_Backspace)
                return true;
            // Arrows give an empty text, and Tab or Enter a text that is not printable, so they
            // pass; a "7" passes as a digit and an "a" is dropped.
            const QString t = k->text();
            if (!t.isEmpty() && t.at(0).isPrint() && !t.at(0).isDigit())
                return true;
        }
        if (k->key() == Qt::Key_F1 || k->key() == Qt::Key_F2) {
            const bool f1 = k->key() == Qt::Key_F1;
            // Falls to false in the last branch alone, where no search belongs to the box. F2 on
            // the company, for example, goes on to the base class.
            bool usada = true;
            Application::guard([&] {
                if (o == EdCodEmp && f1)
                    bpsqEmpClick();
                else if (o == EdCodCli && f1)
                    bpsqCliClick();
                else if (o == EdCodVen && f1)
                    bpsqVenClick();
                else if (o == EdCodPfa && f1)
                    bpsqPfaClick(false);
                else if ((o == EdCodCli || o == EdCodVen) && !f1)
                    PesquisaPorTecla(
                        Qt::Key_F2, this, o == EdCodCli ? QStringLiteral("C") : QStringLiteral("V"),
                        [](CamposAuxPesquisa &) {},
                        [this, o](const CamposAuxPesquisa &r) {
                            // Answers without a code above zero change nothing. A chosen client
                            // takes the same path as a typed one, with its tax number read by the
                            // code.
                            if (o == EdCodCli && r.CodCli > 0)
                                aplicaCliente(r.CodCli, r.NomCli, r.UffCli.trimmed(), r.CodVen,
                                              OutrasNotas::leCliente(r.CodCli).cgcCli);
                            else if (o == EdCodVen && r.CodVen > 0) {
                                gravaCampo(QStringLiteral("CODVEN"), r.CodVen);
                                EdCodVen->setText(QString::number(r.CodVen));
                                pnNomVen->setText(r.ApeVen);
                            }
                        });
                else
                    usada = false;
            });
            if (usada)
                return true;
        }
    } else if (e->type() == QEvent::FocusOut && static_cast<QFocusEvent *>(e)->reason() == Qt::MouseFocusReason) {
        // Replaces the key remembered from an earlier exit; without it a click after an Esc or an
        // upward move would skip the checks.
        m_saida = SaidaFoco::Mouse;
    }
    return TfmPadrao::eventFilter(o, e);
}

void TfmManNge::closeEvent(QCloseEvent *e)
{
    // The answer is taken inside the guarded function and acted upon after it, since the event has
    // to be accepted or ignored here.
    bool fecha = true;
    Application::guard([&] {
        if (NotaEmitida == QLatin1String("N")) {
            if (MostraMensagem(QStringLiteral("Deseja Realmente Abandonar a Nota ?"), QStringLiteral("O")) != 1) {
                fecha = false;
                return;
            }
            Silencio s(m_silencio);
            // Drops the row being typed and writes still pending; what was stored earlier stays in
            // the database.
            if (FatGer->isActive() && (FatGer->state() != Query::Browse || FatGer->updatesPending()))
                FatGer->cancelUpdates();
        }
    });
    if (!fecha) {
        e->ignore();
        return;
    }
    // Raised without being lowered again: the focus changes while the form goes away must not
    // check or store anything.
    ++m_silencio;
    e->accept();
    // The list may already be gone, hence the test. It is opened again so that it shows what was
    // stored here.
    if (TfmManGer *l = lista())
        Application::guard([l] { l->Reabre(); });
}
