/*
 * Lets the user filter a list of notes, see the items of the current one and act on it. The
 * constructor builds the filters, grids and panels and then opens today's list; bbPesquisaClick
 * replaces that list from the boxes. FatGer holds the notes and FatGe2 the items of the current
 * row, so a fresh reading of the notes closes FatGe2 first and opens it again afterwards. Buttons
 * and function keys meet in the same click handlers, which test the rights, narrow the list where
 * needed and pass the note on through CodEmp, DteGer and NumGer. While the entry form is open,
 * m_entrada keeps a second one from opening and this window from closing.
 */
#include "othernotes/TfmManGer.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/Mensagens.h"
#include "controls/ThGrid.h"
#include "frame/JanelaPrincipal.h"
#include "lookup/Lookups.h"
#include "othernotes/OutrasNotas.h"
#include "othernotes/TfmManCge.h"
#include "othernotes/TfmManNge.h"
#include "othernotes/TfmManSge.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/EditKinds.h"
#include "platform/widgets/ModalRunner.h"
#include "services/Funcoes.h"

namespace {
// The function-local static is built at the first call, so DefineReimpressao may be called even
// during the start-up of other statics. One hook serves the whole program, not one browser; an
// empty one leaves F5 with its own dialog.
std::function<void(TfmManGer &)> &gerReimpressao()
{
    static std::function<void(TfmManGer &)> f;
    return f;
}
// Same arrangement as gerReimpressao, read by bExcluirClick when an issued note is to be
// cancelled.
std::function<void(TfmManGer &)> &gerCancelamento()
{
    static std::function<void(TfmManGer &)> f;
    return f;
}

const char *const kGerStatus[] = {"Nao Concluido", "Faturado", "Cancelado", ""};
const char *const kGerImpresso[] = {"Sim", "Nao", ""};
const char *const kGerTipo[] = {"Saida", "Entrada", ""};
} // namespace

void TfmManGer::DefineReimpressao(std::function<void(TfmManGer &)> reimprime) { gerReimpressao() = std::move(reimprime); }
// Setting an empty function brings the built-in dialog back, since the handlers test the hook
// before they call it.
void TfmManGer::DefineCancelamento(std::function<void(TfmManGer &)> cancela) { gerCancelamento() = std::move(cancela); }

TfmManGer::TfmManGer(QWidget *parent, VarianteNota variante) : TfmListaFiltrada(parent), m_variante(variante)
{
    const DiferencasOutrasNotas &dif = diferencasOutrasNotas(variante);
    setObjectName(QLatin1String(dif.nomeLista));
    setWindowTitle(QString::fromUtf8(dif.tituloLista));
    // An accepted close also deletes the form, so nothing may keep a plain pointer to it
    // afterwards. closeEvent refuses the close while the entry form, which is created with this
    // browser as its parent, is still open.
    setAttribute(Qt::WA_DeleteOnClose);
    const ListaDeclarada &declarada = OutrasNotas::lista(variante);

    FatGer = new Query(this, QStringLiteral("FatGer"));
    FatGer->setTag(99);
    DsGer = new DataSource(this, FatGer, QStringLiteral("DsGer"));
    FatGe2 = new Query(this, QStringLiteral("FatGe2"));
    FatGe2->setTag(99);
    OutrasNotas::preparaLista(*FatGer, *FatGe2, variante);
    preparaItensDaNota(*FatGe2, {QStringLiteral("QTPGE2"), QStringLiteral("VLUGE2")},
                       {QStringLiteral("IPIGE2"), QStringLiteral("ICMGE2")}, QStringLiteral("TOTITE"));
    DsGe2 = new DataSource(this, FatGe2, QStringLiteral("DsGe2"));

    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(6, 4, 6, 4);
    raiz->setSpacing(3);
    QGridLayout *g = nullptr;
    QGroupBox *filtro = montaFiltros(declarada, &g);
    // Ties the filter names of the declared list to the members. These pointers are null up to
    // here, so the lines that set lengths, the pattern's row and the connections have to come
    // later.
    ligaCaixas("NUMGER", EdPsqNumGer, "UFEGER", EdPsqUfeGer, "NRONFS", EdPsqNroNfs, "CODPFA", EdPsqCodPfa, "DTEFAT1",
               EdPsqDteGr1, "DTEFAT2", EdPsqDteGr2, "TOTGER1", EdPsqTotGr1, "TOTGER2", EdPsqTotGr2);
    codigoDoFiltro(QStringLiteral("CODEMP"), EdPsqCodEmp, EdPsqNomEmp, BbPsqEmp);
    codigoDoFiltro(QStringLiteral("CODCLI"), EdPsqCodCli, EdPsqNomCli, BbPsqCli);
    codigoDoFiltro(QStringLiteral("CODVEN"), EdPsqCodVen, EdPsqNomVen, BbPsqVen);
    EdPsqNroNfs->setMaxLength(9);
    EdPsqCodPfa->setMaxLength(15);
    // The pattern's description and its lookup beside the code, on the code's row.
    {
        int linha = -1, coluna = -1, rs = 0, cs = 0;
        // Asks the grid where the code box landed instead of fixing a cell, so the declared
        // filters can change place. With the code in column 1, the button goes to column 2 and the
        // description spans columns 3 to 5.
        g->getItemPosition(g->indexOf(EdPsqCodPfa), &linha, &coluna, &rs, &cs);
        EdPsqNomPfa = campoTexto(filtro, "EdPsqNomPfa", true);
        BbPsqPfa = new QPushButton(QStringLiteral("..."), filtro);
        BbPsqPfa->setObjectName(QStringLiteral("BbPsqPfa"));
        BbPsqPfa->setToolTip(QStringLiteral("Pesquisar Padrões de Faturamentos Existentes"));
        BbPsqPfa->setFocusPolicy(Qt::NoFocus);
        g->addWidget(BbPsqPfa, linha, coluna + 1);
        g->addWidget(EdPsqNomPfa, linha, coluna + 2, 1, 3);
    }
    // Taken before the choices are added, so it counts the rows of the filter boxes alone; the
    // column of choices later spans just that many.
    const int linhasCampos = g->rowCount();
    QGroupBox *cxOrdem = nullptr, *cxStatus = nullptr, *cxImpresso = nullptr, *cxTipo = nullptr;
    rgOrdem = grupoOpcoes(filtro, QStringLiteral(" Exibido por "),
                          {QStringLiteral("Cliente"), QStringLiteral("Vendedor"), QStringLiteral("Dt. Emissão"),
                           QStringLiteral("No. Nota Fiscal"), QStringLiteral("Padrão de Faturamento")},
                          2, "rgOrdem", &cxOrdem);
    rgStatus = grupoOpcoes(filtro, QStringLiteral(" Status "),
                           {QStringLiteral("Nao Concluido"), QStringLiteral("Faturado"), QStringLiteral("Cancelado"),
                            QStringLiteral("Todos")},
                           3, "rgStatus", &cxStatus);
    rgImpresso = grupoOpcoes(filtro, QStringLiteral(" Impressão Confirmada ? "),
                             {QStringLiteral("Sim"), QStringLiteral("Nao"), QStringLiteral("Todos")}, 2, "rgImpresso",
                             &cxImpresso);
    rgTipo = grupoOpcoes(filtro, QStringLiteral(" Tipo "),
                         {QStringLiteral("Saida"), QStringLiteral("Entrada"), QStringLiteral("Todos")}, 2, "rgTipo", &cxTipo);
    bbPesquisa = new QPushButton(QStringLiteral("&Selecionar"), filtro);
    bbPesquisa->setObjectName(QStringLiteral("bbPesquisa"));
    bbPesquisa->setDefault(true);
    // The choices beside the boxes, so the form keeps its height for the grids (1366 x 768);
    // the five orders on two rows.
    delete cxOrdem->layout();
    // A widget accepts one layout at a time, so the group's own had to go before this one is set.
    // Deleting a layout leaves its buttons alive as children of the box, and they are placed again
    // below.
    auto *ordens = new QGridLayout(cxOrdem);
    ordens->setVerticalSpacing(0);
    // Three to a row: button 3 goes to row 1, column 0 and button 4 to row 1, column 1. The count
    // must follow the texts given to rgOrdem.
    for (int i = 0; i < 5; ++i)
        ordens->addWidget(rgOrdem->button(i), i / 3, i % 3);
    auto *escolhas = new QVBoxLayout;
    escolhas->setSpacing(2);
    escolhas->addWidget(cxOrdem);
    escolhas->addWidget(cxStatus);
    auto *ultima = new QHBoxLayout;
    ultima->addWidget(cxImpresso);
    ultima->addWidget(cxTipo);
    ultima->addWidget(bbPesquisa, 0, Qt::AlignBottom);
    escolhas->addLayout(ultima);
    escolhas->addStretch(1);
    // Columns count from zero, so columnCount() is the first free one, to the right of the boxes.
    // qMax keeps the row span valid at 1 or more.
    g->addLayout(escolhas, 0, g->columnCount(), qMax(1, linhasCampos), 1);
    g->setVerticalSpacing(2);
    raiz->addWidget(filtro);

    auto *botoes = new QHBoxLayout;
    const auto botao = [this, botoes](const QString &texto, const char *nome) {
        auto *b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nome));
        // A click on these buttons leaves the focus where it was, so the grid keeps it while the
        // action runs.
        b->setFocusPolicy(Qt::NoFocus);
        botoes->addWidget(b);
        return b;
    };
    bEditar = botao(QStringLiteral("F3-Editar"), "bEditar");
    bIncluir = botao(QStringLiteral("F4-Novo"), "bIncluir");
    bImprimir = botao(QStringLiteral("F5 - Imprimir 2ª"), "bImprimir");
    bExcluir = botao(QString::fromUtf8(dif.rotuloF6), "bExcluir");
    botoes->addStretch(1);
    raiz->addLayout(botoes);
    // The rights of the menu option: insert (F4), alter (F3 and the panels), delete (F6), print (F5).
    bIncluir->setEnabled(temDireito(1));
    // Disabling the buttons stops the mouse alone. The keys call the handlers directly, which is
    // why those test temDireito again.
    bEditar->setEnabled(temDireito(2));
    bExcluir->setEnabled(temDireito(3));
    bImprimir->setEnabled(temDireito(4));

    auto *titulo = new QLabel(QStringLiteral("Notas Selecionadas"), this);
    raiz->addWidget(titulo);
    grGer = new ThGrid(this);
    grGer->setObjectName(QStringLiteral("grGer"));
    grGer->setDataSource(DsGer);
    grGer->setSelectionBehavior(QAbstractItemView::SelectRows);
    colunasDeclaradas(declarada, grGer, FatGer);
    raiz->addWidget(grGer, 2);
    defineLista(FatGer, grGer, windowTitle());
    auto *status = new QHBoxLayout;
    pnSitImp = rotuloStatus(status, "pnSitImp");
    pnSitGer = rotuloStatus(status, "pnSitGer");
    pnSitGer->setStyleSheet(QStringLiteral("color: red"));
    pnHreGer = rotuloStatus(status, "pnHreGer");
    pnCodCli = rotuloStatus(status, "pnCodCli");
    pnTipPfa = rotuloStatus(status, "pnTipPfa");
    raiz->addLayout(status);
    raiz->addWidget(new QLabel(QStringLiteral("Itens da Nota"), this));
    grGe2 = new ThGrid(this);
    grGe2->setObjectName(QStringLiteral("grGe2"));
    grGe2->setDataSource(DsGe2);
    grGe2->setSelectionBehavior(QAbstractItemView::SelectRows);
    colunasItensNota(grGe2, dif.gradeDevolucao);
    raiz->addWidget(grGe2, 1);

    EdFlgSin = caixaDocumentoConferido();
    EdCodCfo = campoTexto(this, "EdCodCfo");
    EdCodCfo->setMaxLength(10);
    pnDadosNota = painelCorrecao("pnDadosNota", {{QString(), EdFlgSin}, {QStringLiteral("C.F.O.P :"), EdCodCfo}});
    raiz->addWidget(pnDadosNota);
    pnImpostos = painelAliquotaIcms("EdIcmGe2", EdIcmGe2);
    raiz->addWidget(pnImpostos);
    // Hidden until Space calls them.
    pnDadosNota->hide();
    pnImpostos->hide();
    // Gives each panel its first field, the grid it belongs to, the step that fills and shows it
    // and the step that runs on leaving it.
    registraPainel(pnDadosNota, EdFlgSin, grGer, [this] { AbreDadosNota(); }, [this] { pnDadosNotaExit(); });
    registraPainel(pnImpostos, EdIcmGe2, grGe2, [this] { AbreImpostos(); }, [this] { pnImpostosExit(); });

    connectGuarded(bbPesquisa, &QPushButton::clicked, this, &TfmManGer::bbPesquisaClick);
    connectGuarded(bEditar, &QPushButton::clicked, this, &TfmManGer::bEditarClick);
    connectGuarded(bIncluir, &QPushButton::clicked, this, &TfmManGer::bIncluirClick);
    connectGuarded(bImprimir, &QPushButton::clicked, this, &TfmManGer::bImprimirClick);
    connectGuarded(bExcluir, &QPushButton::clicked, this, &TfmManGer::bExcluirClick);
    connectGuarded(EdPsqNumGer, &QLineEdit::editingFinished, this, &TfmManGer::EdPsqNumGerExit);
    connectGuarded(EdPsqNroNfs, &QLineEdit::editingFinished, this, &TfmManGer::EdPsqNumGerExit);
    connectGuarded(EdPsqCodPfa, &QLineEdit::editingFinished, this, &TfmManGer::EdPsqCodPfaExit);
    connectGuarded(BbPsqPfa, &QPushButton::clicked, this, [this] {
        // The button lists every pattern; F1 those that are not of sales.
        TfmPsqPfa d(this);
        // The search dialog's own query is closed and given another text before Executa shows it.
        // When no code comes back, the boxes stay as they were.
        d.consulta->close();
        d.consulta->setSql(QStringLiteral("Select CodPfa, TipPfa, DscPfa, DsrPfa, CodCf1, CodCf2, IntFin, AtuEst, "
                                          "ConSum, ModPfa From EstPfa Order by EstPfa.DscPfa"));
        d.consulta->open();
        d.Executa();
        if (!d.CodPfa().trimmed().isEmpty()) {
            EdPsqCodPfa->setText(d.CodPfa().trimmed());
            EdPsqNomPfa->setText(d.DscPfa());
        }
        EdPsqCodPfa->setFocus();
    });
    // These widgets may use a function key themselves or need F1, so eventFilter sees their keys
    // first. Keys that other children leave unhandled climb to keyPressEvent.
    for (QWidget *w : {static_cast<QWidget *>(EdPsqNumGer), static_cast<QWidget *>(EdPsqNroNfs),
                       static_cast<QWidget *>(EdPsqCodPfa), static_cast<QWidget *>(grGer), static_cast<QWidget *>(grGe2)})
        w->installEventFilter(this);
    // Keeps the status labels in step with the current row. The code also calls DsGerDataChange
    // itself after each opening, so the labels are right for an empty list too.
    acompanhaLinha(DsGer, [this] { DsGerDataChange(); });

    FormCreate();
    OutrasNotas::abreListaDoDia(*FatGer, QDate::currentDate(), m_variante);
    // The items open after the notes because they belong to the current row of FatGer.
    FatGe2->open();
    DteGer = QDate::currentDate();
    DsGerDataChange();
    EdPsqNroNfs->setFocus();
}

TfmManGer::~TfmManGer() = default;

// Grows past 1200 x 600 when the layout needs more: a minimum of 1250 x 580 gives 1250 x 600.
QSize TfmManGer::sizeHint() const { return QSize(1200, 600).expandedTo(minimumSizeHint()); }

// m_entrada is a QPointer, which turns null by itself when the entry form is destroyed, so no
// close notice is needed to clear it.
TfmManNge *TfmManGer::entradaAberta() const { return m_entrada.data(); }

// The rights are a row of letters and letra counts from 1. With "SNSS", temDireito(2) reads the
// second letter, N, and refuses; with "SS", temDireito(4) finds the text too short and refuses as
// well.
bool TfmManGer::temDireito(int letra) const
{
    const QString &d = contexto().direitos;
    // No rights handed over (a form made outside the menu): every action, as the menu's group 1.
    return d.isEmpty() || (d.size() >= letra && d.at(letra - 1) == QLatin1Char('S'));
}

void TfmManGer::DsGerDataChange()
{
    // A closed or empty list has no row to read, so the labels are written without values instead
    // of keeping those of the previous note.
    const bool vazio = !FatGer->isActive() || FatGer->isEmpty();
    auto v = [this, vazio](const char *c) { return vazio ? QString() : FatGer->value(QLatin1String(c)).toString().trimmed(); };
    pnSitImp->setText(QStringLiteral(" Impressão Confirmada (Sim/Nao) : ") + v("FLGIMP"));
    pnSitGer->setText(v("SITGER"));
    pnHreGer->setText(QStringLiteral(" ") + v("HREFAT"));
    // A client code of zero or less leaves the label without a number, rather than showing a row
    // of zeros.
    const int cli = vazio ? 0 : FatGer->value(QStringLiteral("CODCLI")).toInt();
    pnCodCli->setText(QStringLiteral(" Código do Cliente : ") + (cli > 0 ? PreencheZeros(QString::number(cli), 7) : QString()));
    pnTipPfa->setText(v("TIPPFA"));
}

// Builds the filter from the groups and boxes and reads the list again. Giving up the focus makes
// a line edit emit editingFinished, so the exit handlers, which may clear other boxes, have run
// before the values are collected.
void TfmManGer::bbPesquisaClick()
{
    // A box being typed in gives up the focus, so its value counts; the list, which takes the
    // focus after the reading, keeps it (leaving it and coming back only painted it twice).
    if (QWidget *f = QApplication::focusWidget(); f && f != grGer && isAncestorOf(f))
        f->clearFocus();
    FiltroLista f = OutrasNotas::lista(m_variante).filtroLista();
    // checkedId() is -1 when no button is checked; qBound turns that into 0, the first choice, and
    // keeps the index inside the table.
    f.define(QStringLiteral("SITGER"), QString::fromLatin1(kGerStatus[qBound(0, rgStatus->checkedId(), 3)]));
    f.define(QStringLiteral("FLGIMP"), QString::fromLatin1(kGerImpresso[qBound(0, rgImpresso->checkedId(), 2)]));
    f.define(QStringLiteral("TIPPFA"), QString::fromLatin1(kGerTipo[qBound(0, rgTipo->checkedId(), 2)]));
    defineDasCaixas(f);
    // Each read is a short read-only transaction of its own (the page, then the items of its
    // first note).
    FatGe2->close();
    OutrasNotas::abreLista(*FatGer, f, rgOrdem->checkedId(), m_variante);
    FatGe2->open();
    DsGerDataChange();
    grGer->setFocus();
}

// Serves the exits of both number boxes. Once an invoice number is given, the other boxes listed
// here are emptied, so that old criteria don't hide the note looked for. The option groups and
// EdPsqNumGer are left alone.
void TfmManGer::EdPsqNumGerExit()
{
    if (EdPsqNroNfs->text().trimmed().isEmpty())
        return;
    limpa({EdPsqCodEmp, EdPsqNomEmp, EdPsqCodCli, EdPsqNomCli, EdPsqCodVen, EdPsqNomVen, EdPsqCodPfa, EdPsqNomPfa,
           EdPsqUfeGer, EdPsqDteGr1, EdPsqDteGr2, EdPsqTotGr1, EdPsqTotGr2});
}

// Shows the description of a typed pattern code. The search is for patterns of type 'Saida', and a
// blank code clears the description without a query.
void TfmManGer::EdPsqCodPfaExit()
{
    const QString cod = EdPsqCodPfa->text().trimmed();
    if (cod.isEmpty()) {
        EdPsqNomPfa->clear();
        return;
    }
    QString sql = QStringLiteral("Select DscPfa From EstPfa Where EstPfa.TipPfa = 'Saida' and EstPfa.CodPfa = :C");
    QVariantMap p{{QStringLiteral("C"), cod}};
    // Variants with this mark also require the pattern to be linked in PedPve to the seller in the
    // filter. A blank seller box becomes 0 in the query.
    if (diferencasOutrasNotas(m_variante).pesquisaPadraoPorVendedor) {
        sql += QStringLiteral(" and exists (Select 1 From PedPve Where PedPve.CodPfa = EstPfa.CodPfa and "
                              "PedPve.TipPfa = EstPfa.TipPfa and PedPve.CodVen = :V)");
        p.insert(QStringLiteral("V"), EdPsqCodVen->text().trimmed().toInt());
    }
    EdPsqNomPfa->setText(Database::cleaned(Database::scalar(sql, p)).toString().trimmed());
}

// ---------------------------------------------------------------- the entry form

bool TfmManGer::GuardaEntrada() { return trazAFrente(entradaAberta()); }

// Reads the key, narrows the list to it and reads the key again. The caller gets the second one,
// taken from the fresh row, so its test for a company above zero also catches an empty list. The
// public fields keep the key from before the narrowing.
ChaveNota TfmManGer::EstreitaNaAtual()
{
    const ChaveNota k = OutrasNotas::chaveAtual(*FatGer);
    CodEmp = k.codEmp;
    DteGer = k.dteRes;
    NumGer = k.numRes;
    Estreita(k);
    return OutrasNotas::chaveAtual(*FatGer);
}

// Leaves one note in FatGer and its items in FatGe2. The previous filter is gone afterwards; the
// user gets a wider list again with Selecionar.
void TfmManGer::Estreita(const ChaveNota &chave)
{
    FatGe2->close();
    OutrasNotas::abreNota(*FatGer, chave, m_variante);
    FatGe2->open();
    DsGerDataChange();
}

// Unlike Estreita, runs the query of FatGer again as it is, with no new key.
void TfmManGer::Reabre()
{
    FatGe2->close();
    FatGer->refresh();
    FatGe2->open();
    DsGerDataChange();
}

void TfmManGer::AbreEntrada()
{
    // The form gets this browser as its parent and the same rights before it is shown. Both the
    // handover fields and the narrowed list must be ready by now, so callers set them first.
    auto *ed = new TfmManNge(this, m_variante);
    ed->defineContexto(contexto());
    // Set before the form is shown, so GuardaEntrada and closeEvent already know of it.
    m_entrada = ed;
    MostraFormulario(ed);
}

void TfmManGer::bIncluirClick()
{
    if (!temDireito(1) || GuardaEntrada())
        return;
    // Narrows to a key with company 0 and number 0, so the entry form doesn't start over the note
    // that was selected. Company 0 in the public fields then tells it that the note is new.
    Estreita({0, QDate::currentDate(), 0});
    CodEmp = 0;
    NumGer = 0;
    AbreEntrada();
}

void TfmManGer::bEditarClick()
{
    if (!temDireito(2) || GuardaEntrada())
        return;
    // The note is read again just before editing, so the form starts from the stored state and not
    // from a row that may have been on screen for a while.
    const ChaveNota k = EstreitaNaAtual();
    if (k.codEmp <= 0)
        return;
    NumGer = k.numRes;
    AbreEntrada();
}

// Reprints the current note. The status is tested after the narrowing, on the row just read: a
// note not issued and a cancelled one are refused with a message.
void TfmManGer::bImprimirClick()
{
    if (!temDireito(4) || GuardaEntrada())
        return;
    const ChaveNota k = EstreitaNaAtual();
    if (k.codEmp <= 0)
        return;
    const QString sit = OutrasNotas::situacao(*FatGer);
    if (sit == QLatin1String("Nao Concluido")) {
        MostraMensagem(QStringLiteral("Operação não Pode ser Realizada. Nota não Emitida"), QStringLiteral("E"));
        return;
    }
    if (sit == QLatin1String("Cancelado")) {
        MostraMensagem(QStringLiteral("Operação não Pode ser Realizada. Nota já Cancelada"), QStringLiteral("E"));
        return;
    }
    // A hook takes over the step completely; the dialog and the new reading below it are skipped.
    if (gerReimpressao()) {
        gerReimpressao()(*this);
        return;
    }
    TfmManSge dlg(k, m_variante, this);
    ModalRunner::exec(&dlg);
    // Reads the note again, so the grid and labels show what the dialog left stored.
    Estreita(k);
}

// One key with two outcomes, chosen by status: a note not concluded is deleted, an issued one is
// cancelled. Cancelling is for the paper variant; NF-e notes past "Nao Concluido" are turned away
// with an error first.
void TfmManGer::bExcluirClick()
{
    if (!temDireito(3))
        return;
    // Paper refuses to go on while the entry form is open and narrows the list first. The NF-e
    // variant takes the key of the current row and leaves the list as it is.
    const bool papel = m_variante == VarianteNota::Papel;
    ChaveNota k;
    if (papel) {
        if (GuardaEntrada())
            return;
        k = EstreitaNaAtual();
    } else {
        k = OutrasNotas::chaveAtual(*FatGer);
    }
    if (k.numRes <= 0)
        return;
    // Read after the narrowing above, so on paper it is the status just fetched. For NF-e the
    // steps below count on ErroNoCampo not returning.
    const QString sit = OutrasNotas::situacao(*FatGer);
    if (!papel && sit != QLatin1String("Nao Concluido"))
        ErroNoCampo(QStringLiteral("Nota já concluida. Utiliza a opção de cancelamento de Notas."));
    if (sit == QLatin1String("Nao Concluido")) {
        if (MostraMensagem(QStringLiteral("Confirma a Exclusão da Nota Fiscal ?"), QStringLiteral("O")) != 1)
            return;
        // A failed deletion still reads the list again and gives the grid the focus, then passes
        // the error on to the guard around the click. The screen is therefore up to date when the
        // message comes.
        try {
            OutrasNotas::excluiNota(k);
        } catch (...) {
            Reabre();
            grGer->setFocus();
            throw;
        }
        Reabre();
        grGer->setFocus();
        return;
    }
    if (sit == QLatin1String("Faturado")) {
        if (MostraMensagem(QStringLiteral("Confirma o Cancelamento da Nota Fiscal ?"), QStringLiteral("O")) != 1)
            return;
        if (gerCancelamento()) {
            gerCancelamento()(*this);
        } else {
            TfmManCge dlg(k, this);
            ModalRunner::exec(&dlg);
        }
        // Runs after the hook as well as after the dialog, because either may have changed the
        // status of the note.
        Estreita(k);
        return;
    }
    if (sit == QLatin1String("Cancelado"))
        MostraMensagem(QStringLiteral("Operação não Pode ser Realizada. Nota já Cancelada"), QStringLiteral("E"));
}

// ---------------------------------------------------------------- panels

void TfmManGer::AbreDadosNota()
{
    // The right to alter is tested here because Space reaches the panel without passing through
    // bEditar. The fields are filled from the current row before the panel is shown, so values
    // from another note don't linger.
    if (!temDireito(2) || !podeAbrirPainel(*FatGer))
        return;
    EdFlgSin->setChecked(FatGer->value(QStringLiteral("FLGSIN")).toString().trimmed() == QLatin1String("Sim"));
    EdCodCfo->setText(FatGer->value(QStringLiteral("CODCF1")).toString().trimmed());
    mostraPainel(pnDadosNota);
}

void TfmManGer::AbreImpostos()
{
    if (!temDireito(2) || !FatGe2->isActive() || !podeAbrirPainel(*FatGe2))
        return;
    // Shown without decimals because pnImpostosExit reads the box back as a whole number: a stored
    // 12.00 appears as 12.
    EdIcmGe2->setText(QString::number(FatGe2->value(QStringLiteral("ICMGE2")).toDouble(), 'f', 0));
    mostraPainel(pnImpostos);
}

void TfmManGer::pnDadosNotaExit()
{
    // The storing step is handed over as a function, so the question and the closing of the panel
    // stay in SaiDoPainel. The labels are written again after the change.
    SaiDoPainel(pnDadosNota, QStringLiteral("Confirma Alterações ?"), [this] {
        OutrasNotas::gravaDadosNota(*FatGer, EdFlgSin->isChecked() ? QStringLiteral("Sim") : QStringLiteral("Nao"),
                                    EdCodCfo->text());
        DsGerDataChange();
    });
}

void TfmManGer::pnImpostosExit()
{
    SaiDoPainel(pnImpostos, QStringLiteral("Confirma Alteração da Aliquota de ICMS ?"), [this] {
        OutrasNotas::gravaAliquotaIcms(*FatGe2, EdIcmGe2->text().trimmed().toInt());
        // Moves to the following item, so the rates can be corrected down the grid one after the
        // other.
        FatGe2->next();
    });
}

// ---------------------------------------------------------------- keys and closing

bool TfmManGer::TeclaAcao(int tecla)
{
    // The result says whether the key was taken, not whether the action was done: F3 without the
    // right to alter still counts as used. Escape closes an open panel first and the form when
    // there is none.
    switch (tecla) {
    case Qt::Key_F3: bEditarClick(); return true;
    case Qt::Key_F4: bIncluirClick(); return true;
    case Qt::Key_F5: bImprimirClick(); return true;
    case Qt::Key_F6: bExcluirClick(); return true;
    case Qt::Key_Escape:
        if (!fechaPainelAberto())
            close();
        return true;
    default: return false;
    }
}

// Catches the action keys before the watched boxes and grids can use them. Escape is not taken
// here and goes on through the base filter.
bool TfmManGer::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress && o->isWidgetType() && isAncestorOf(static_cast<QWidget *>(o))) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (isPlainKey(k) && (k->key() == Qt::Key_F3 || k->key() == Qt::Key_F4 || k->key() == Qt::Key_F5
                              || k->key() == Qt::Key_F6)) {
            const int tecla = k->key();
            // An exception must not escape through Qt's event delivery, so the action runs inside
            // the guard. The key is copied beforehand and the event itself is not used there.
            Application::guard([this, tecla] { TeclaAcao(tecla); });
            return true;
        }
        if (o == EdPsqCodPfa && k->key() == Qt::Key_F1) {
            Application::guard([this] {
                // F1 lists the patterns that are not of sales.
                TfmPsqPfa d(this);
                d.consulta->close();
                d.consulta->setSql(QStringLiteral("Select CodPfa, TipPfa, DscPfa, DsrPfa, CodCf1, CodCf2, IntFin, "
                                                  "AtuEst, ConSum, ModPfa From EstPfa Where EstPfa.ModPfa <> :ModPfa "
                                                  "Order by EstPfa.DscPfa"));
                // In SQL a null is not different from a value, so patterns without a ModPfa don't
                // appear in this list.
                d.consulta->setParam(QStringLiteral("ModPfa"), QStringLiteral("Vendas"));
                d.consulta->open();
                d.Executa();
                if (!d.CodPfa().trimmed().isEmpty()) {
                    EdPsqCodPfa->setText(d.CodPfa().trimmed());
                    EdPsqNomPfa->setText(d.DscPfa());
                }
                EdPsqCodPfa->setFocus();
            });
            return true;
        }
    }
    return TfmListaFiltrada::eventFilter(o, e);
}

void TfmManGer::keyPressEvent(QKeyEvent *e)
{
    if (isPlainKey(e)) {
        bool usada = false;
        // usada is filled from inside the guard. A key that no action takes goes to FormKeyDown,
        // and after that to the handler of TfmPadrao.
        Application::guard([&] { usada = TeclaAcao(e->key()); });
        if (usada)
            return;
    }
    if (!FormKeyDown(e))
        TfmPadrao::keyPressEvent(e);
}

void TfmManGer::closeEvent(QCloseEvent *e)
{
    // The close is refused before the message is raised, so the form stays whatever happens in the
    // guard. ErroNoCampo reports by raising, hence the guard around it.
    if (entradaAberta()) {
        e->ignore();
        Application::guard(
            [] { ErroNoCampo(QStringLiteral("Existem Emissões de Nota em Andamento. Por Favor Feche o Formulario.")); });
        return;
    }
    e->accept();
}
