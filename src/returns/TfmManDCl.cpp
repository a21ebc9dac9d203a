/*
 * Lists invoices chosen by filter boxes and radio groups, with the items of the current invoice in
 * a second grid, and starts their creation, editing, correction, deletion and cancelling. A search
 * turns the boxes into a Filtro, runs it on FatDCl and keeps it in m_ultimo; FatDc2 follows FatDCl
 * as its detail and is closed before the master is selected again or refreshed, then opened. Edit,
 * new and cancel first narrow the list to one key and leave that key in CodEmpSel, DteGerSel and
 * NumGerSel before the next window opens. The two correction panels write through the notascliente
 * functions and then reread the rows.
 */
#include "returns/TfmManDCl.h"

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
#include "controls/PintaDegrade.h"
#include "controls/ThGrid.h"
#include "frame/JanelaPrincipal.h"
#include "lookup/Lookups.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/FiltroLista.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/ModalRunner.h"
#include "returns/TfmManCDc.h"
#include "returns/TfmManDc2.h"
#include "services/Funcoes.h"

using namespace notascliente;

namespace {
const char *const kDclStatus[] = {"Nao Concluido", "Faturado", "Cancelado", ""};
const char *const kDclTipo[] = {"Saida", "Entrada", ""};
} // namespace

TfmManDCl::TfmManDCl(QWidget *parent) : TfmListaFiltrada(parent)
{
    setObjectName(QStringLiteral("fmManDCl"));
    setWindowTitle(textos::titulo());
    // An accepted close destroys the window, so nothing may use it after closeEvent lets it go.
    setAttribute(Qt::WA_DeleteOnClose);
    const ListaDeclarada &d = lista();

    FatDCl = new Query(this, QStringLiteral("FatDCl"));
    FatDCl->setKeyFields(d.camposChave());
    DsDCl = new DataSource(this, FatDCl, QStringLiteral("DsDCl"));
    FatDc2 = new Query(this, QStringLiteral("FatDc2"));
    FatDc2->setSql(sqlItens());
    FatDc2->setKeyFields(QStringLiteral("CODEMP;DTEGER;NUMGER;SEQGE2"));
    // The items take company, date and number from the current row of FatDCl. The two field lists
    // pair up by position with the master part of the item key; SEQGE2 then tells the items of one
    // invoice apart.
    FatDc2->setMaster(FatDCl, QStringLiteral("CodEmp;DteGer;NumGer"));
    preparaItensDaNota(*FatDc2, {QStringLiteral("QTPGE2"), QStringLiteral("VLUGE2")},
                       {QStringLiteral("IPIGE2"), QStringLiteral("ICMGE2")}, QStringLiteral("TOTITE"));
    DsDC2 = new DataSource(this, FatDc2, QStringLiteral("DsDC2"));

    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(6, 4, 6, 4);
    raiz->setSpacing(3);
    auto *cab = new CabecalhoDegrade(this);
    cab->setObjectName(QStringLiteral("PaintBox"));
    cab->setFixedHeight(24);
    raiz->addWidget(cab);
    QGridLayout *g = nullptr;
    QGroupBox *filtroBox = montaFiltros(d, &g);
    // The names are those of the declared filters, and montaFiltros has to run first because it
    // builds the boxes from that declaration. The members are used right below, so this binding
    // must stay ahead of them.
    ligaCaixas("NUMGER", EdPsqNumGer, "UFEGER", EdPsqUfeGer, "NRONFS", EdPsqNroNfs, "CODPFA", EdPsqCodPfa, "DTE1", EdPsqDteFa1,
               "DTE2", EdPsqDteFa2, "TOT1", EdPsqTotGe1, "TOT2", EdPsqTotGe2);
    codigoDoFiltro(QStringLiteral("CODEMP"), EdPsqCodEmp, EdPsqApeEmp, BbPsqEmp);
    codigoDoFiltro(QStringLiteral("CODCLI"), EdPsqCodCli, EdPsqNomCli, BbPsqCli);
    codigoDoFiltro(QStringLiteral("CODVEN"), EdPsqCodVen, EdPsqNomVen, BbPsqVen);
    EdPsqNroNfs->setMaxLength(9);
    EdPsqCodPfa->setMaxLength(15);
    // The option groups go below the rows the declared filters took: with filters in rows 0 to 3,
    // the order group lands in row 4, and status, type and the search button share row 5.
    int r = g->rowCount();
    QGroupBox *cxOrdem = nullptr, *cxStatus = nullptr, *cxTipo = nullptr;
    rgOrdem = grupoOpcoes(filtroBox, QStringLiteral(" Exibido por "),
                          {QStringLiteral("Cliente"), QStringLiteral("Vendedor"), QStringLiteral("Dt. Emissão"),
                           QStringLiteral("No. Nota Fiscal"), QStringLiteral("Padrão de Faturamento")},
                          2, "rgOrdem", &cxOrdem);
    rgStatus = grupoOpcoes(filtroBox, QStringLiteral(" Status "),
                           {QStringLiteral("Nao Concluido"), QStringLiteral("Faturado"), QStringLiteral("Cancelado"),
                            QStringLiteral("Todos")},
                           3, "rgStatus", &cxStatus);
    rgTipo = grupoOpcoes(filtroBox, QStringLiteral(" Tipo "),
                         {QStringLiteral("Saida"), QStringLiteral("Entrada"), QStringLiteral("Todos")}, 2, "rgTipo", &cxTipo);
    g->addWidget(cxOrdem, r++, 0, 1, 6);
    g->addWidget(cxStatus, r, 0, 1, 3);
    g->addWidget(cxTipo, r, 3, 1, 2);
    bbPesquisa = new QPushButton(QStringLiteral("&Selecionar"), filtroBox);
    bbPesquisa->setObjectName(QStringLiteral("bbPesquisa"));
    bbPesquisa->setDefault(true);
    g->addWidget(bbPesquisa, r, 5);
    raiz->addWidget(filtroBox);

    raiz->addWidget(new QLabel(QStringLiteral("Notas Selecionadas"), this));
    grDCl = new ThGrid(this);
    grDCl->setObjectName(QStringLiteral("grDCl"));
    grDCl->setDataSource(DsDCl);
    grDCl->setSelectionBehavior(QAbstractItemView::SelectRows);
    colunasDeclaradas(d, grDCl, FatDCl);
    raiz->addWidget(grDCl, 2);
    defineLista(FatDCl, grDCl, windowTitle());
    auto *status = new QHBoxLayout;
    pnHreFat = rotuloStatus(status, "pnHreFat");
    pnCodCli = rotuloStatus(status, "pnCodCli");
    pnSitGer = rotuloStatus(status, "pnSitGer");
    pnSitGer->setStyleSheet(QStringLiteral("color: red"));
    pnTipPfa = rotuloStatus(status, "pnTipPfa");
    raiz->addLayout(status);
    raiz->addWidget(new QLabel(QStringLiteral("Itens da Nota"), this));
    grDC2 = new ThGrid(this);
    grDC2->setObjectName(QStringLiteral("grDC2"));
    grDC2->setDataSource(DsDC2);
    grDC2->setSelectionBehavior(QAbstractItemView::SelectRows);
    colunasItensNota(grDC2);
    raiz->addWidget(grDC2, 1);

    EdFlgSin = caixaDocumentoConferido();
    EdCodCf1 = campoTexto(this, "EdCodCf1");
    EdCodCf1->setMaxLength(15);
    EdDteFat = campoData(this, "EdDteFat");
    EdSerNot = campoTexto(this, "EdSerNot");
    EdSerNot->setMaxLength(3);
    pnDadosNota = painelCorrecao("pnDadosNota", {{QString(), EdFlgSin},
                                                 {QStringLiteral("C.F.O.P :"), EdCodCf1},
                                                 {QStringLiteral("Emitida Em :"), EdDteFat},
                                                 {QStringLiteral("Série do Documento Fiscal :"), EdSerNot}});
    raiz->addWidget(pnDadosNota);
    pnImpostos = painelAliquotaIcms("EdIcmGe2", EdIcmGe2);
    raiz->addWidget(pnImpostos);
    // Each panel is registered with its first box, the grid it belongs to, a function that fills
    // it from the current row and one that asks for confirmation and writes.
    registraPainel(pnDadosNota, EdFlgSin, grDCl, [this] { abreDadosNota(); }, [this] { pnDadosNotaExit(); });
    registraPainel(pnImpostos, EdIcmGe2, grDC2, [this] { abreImpostos(); }, [this] { pnImpostosExit(); });

    auto *botoes = new QHBoxLayout;
    const auto botao = [this, botoes](const QString &texto, const QString &dica, const char *nome) {
        auto *b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setToolTip(dica);
        // Without a focus policy a click leaves the focus where it is, so pressing one of these
        // buttons does not by itself make an edit box finish its editing.
        b->setFocusPolicy(Qt::NoFocus);
        botoes->addWidget(b);
        return b;
    };
    bEditar = botao(QStringLiteral("F3-Editar"), QStringLiteral("Editar Pedidos Existentes"), "bEditar");
    bIncluir = botao(QStringLiteral("F4-Novo"), QStringLiteral("Realizar Novo Pedido"), "bIncluir");
    bExcluir = botao(QStringLiteral("F6 - Cancelar"), QStringLiteral("Cancelar Nota Fiscal Emitida"), "bExcluir");
    botoes->addStretch(1);
    raiz->addLayout(botoes);
    resize(1100, 640);

    // The slots report refusals and database errors by throwing, so they are connected through the
    // guarded form; an exception must not escape into Qt's event loop.
    connectGuarded(bbPesquisa, &QPushButton::clicked, this, &TfmManDCl::bbPesquisaClick);
    connectGuarded(bEditar, &QPushButton::clicked, this, &TfmManDCl::bEditarClick);
    connectGuarded(bIncluir, &QPushButton::clicked, this, &TfmManDCl::bIncluirClick);
    connectGuarded(bExcluir, &QPushButton::clicked, this, &TfmManDCl::bExcluirClick);
    // Both number boxes share one handler, which looks only at the invoice number; leaving the
    // other box with that one empty changes nothing.
    connectGuarded(EdPsqNumGer, &QLineEdit::editingFinished, this, &TfmManDCl::EdPsqNumGerExit);
    connectGuarded(EdPsqNroNfs, &QLineEdit::editingFinished, this, &TfmManDCl::EdPsqNumGerExit);
    // The filter sees the function keys before the grids do, so F3, F4 and F6 work while a grid
    // has the focus.
    for (QWidget *w : {static_cast<QWidget *>(grDCl), static_cast<QWidget *>(grDC2)})
        w->installEventFilter(this);
    acompanhaLinha(DsDCl, [this] { DsDClDataChange(); });

    FormCreate();
    // At first the notes entered today.
    m_ultimo = filtro();
    m_ultimo.doDia = true;
    seleciona(*FatDCl, m_ultimo, contextoComModo());
    // The restriction to today serves the opening selection only. estreita copies m_ultimo, so
    // leaving it set would carry the restriction into later selections.
    m_ultimo.doDia = false;
    FatDc2->open();
    DsDClDataChange();
}

TfmManDCl::~TfmManDCl() = default;

void TfmManDCl::showEvent(QShowEvent *e)
{
    TfmPadrao::showEvent(e);
    EdPsqNroNfs->setFocus();
}

Filtro TfmManDCl::filtro() const
{
    Filtro f;
    f.valores = valoresDasCaixas();
    // checkedId gives -1 when no button is checked; the bound turns that into 0, the first choice,
    // and keeps the cast and the two array lookups below in range. The captions of rgOrdem must
    // keep the order of Filtro::Ordem.
    f.ordem = static_cast<Filtro::Ordem>(qBound(0, rgOrdem->checkedId(), 4));
    f.situacao = QString::fromLatin1(kDclStatus[qBound(0, rgStatus->checkedId(), 3)]);
    f.tipo = QString::fromLatin1(kDclTipo[qBound(0, rgTipo->checkedId(), 2)]);
    return f;
}

Chave TfmManDCl::chaveAtual() const
{
    // With no current row the caller gets an empty key, which the handlers recognise by a company
    // or number that is not above 0.
    if (!FatDCl->isActive() || FatDCl->isEmpty())
        return {};
    return {FatDCl->value(QStringLiteral("CODEMP")).toInt(), FatDCl->value(QStringLiteral("DTEGER")).toDate(),
            FatDCl->value(QStringLiteral("NUMGER")).toInt()};
}

// Fills the status labels from the current row. It is also called by hand after each reselection,
// so the labels are blanked when the new list is empty; the emptiness test comes first because
// there is then no row to read.
void TfmManDCl::DsDClDataChange()
{
    const bool vazio = !FatDCl->isActive() || FatDCl->isEmpty();
    auto v = [this, vazio](const char *c) { return vazio ? QString() : FatDCl->value(QLatin1String(c)).toString().trimmed(); };
    pnHreFat->setText(QStringLiteral(" ") + v("HREFAT"));
    const int cli = vazio ? 0 : FatDCl->value(QStringLiteral("CODCLI")).toInt();
    pnCodCli->setText(QStringLiteral(" Código do Cliente : ") + (cli > 0 ? PreencheZeros(QString::number(cli), 7) : QString()));
    pnSitGer->setText(v("SITGER"));
    pnTipPfa->setText(v("TIPPFA"));
}

void TfmManDCl::bbPesquisaClick()
{
    // Enter or a shortcut can trigger the search while a box still has the focus. Clearing it
    // makes that box finish its editing first, so that its handler has run before filtro() reads
    // the boxes.
    if (QWidget *f = QApplication::focusWidget(); f && isAncestorOf(f))
        f->clearFocus();
    const Filtro f = filtro();
    FatDc2->close();
    try {
        seleciona(*FatDCl, f, contextoComModo());
    } catch (const FiltroLista::ValorInvalido &v) {
        // The items are opened again before the refusal is reported. The lines after the catch
        // count on recusaNaCaixa not returning: m_ultimo must keep the last filter that was
        // accepted.
        FatDc2->open();
        recusaNaCaixa(v);
    }
    m_ultimo = f;
    FatDc2->open();
    DsDClDataChange();
    grDCl->setFocus();
}

// An invoice number is searched without the other boxes, so typing one empties them. The number
// box of EdPsqNumGer and the radio groups are left alone, and filtro() still reads them.
void TfmManDCl::EdPsqNumGerExit()
{
    if (EdPsqNroNfs->text().trimmed().isEmpty())
        return;
    limpa({EdPsqCodEmp, EdPsqApeEmp, EdPsqCodCli, EdPsqNomCli, EdPsqCodVen, EdPsqNomVen, EdPsqCodPfa, EdPsqUfeGer,
           EdPsqDteFa1, EdPsqDteFa2, EdPsqTotGe1, EdPsqTotGe2});
}

// Selects again with the last accepted filter plus one key. The key goes into a copy, so m_ultimo
// stays free of it and the next narrowing starts from the user's own search.
void TfmManDCl::estreita(const Chave &chave)
{
    Filtro f = m_ultimo;
    f.chave = chave;
    FatDc2->close();
    seleciona(*FatDCl, f, contextoComModo());
    FatDc2->open();
    DsDClDataChange();
}

void TfmManDCl::reabre(const Chave &chave)
{
    FatDc2->close();
    FatDCl->refresh();
    // An empty key skips the search for the row; bExcluirClick passes one after a delete, when
    // there is no longer a row to return to.
    if (chave.codEmp > 0)
        FatDCl->locate(QStringLiteral("CODEMP;DTEGER;NUMGER"), QVariantList{chave.codEmp, chave.dteGer, chave.numGer});
    FatDc2->open();
    DsDClDataChange();
}

// True when an editor is already open and was brought forward. The handlers then stop, which keeps
// a single editor per list and its selected key unchanged.
bool TfmManDCl::trazEntrada() { return trazAFrente(entrada()); }

void TfmManDCl::abreEntrada()
{
    auto *ed = new TfmManDc2(this);
    // Remembered so that a second editor is not opened and closeEvent can refuse to close the list
    // under it. The callers set the selected key before coming here.
    m_entrada = ed;
    MostraFormulario(ed);
}

void TfmManDCl::bIncluirClick()
{
    if (trazEntrada())
        return;
    // Company 0 and number 0 mean that no invoice is chosen yet; the same values go into the
    // selection fields below.
    estreita({0, QDate::currentDate(), 0});
    CodEmpSel = 0;
    DteGerSel = QDate::currentDate();
    NumGerSel = 0;
    abreEntrada();
}

void TfmManDCl::bEditarClick()
{
    if (trazEntrada())
        return;
    // The key is taken before narrowing, since estreita replaces the rows. It is read again
    // afterwards, so an invoice that has vanished since the search gives an empty key and no
    // editor opens.
    const Chave k = chaveAtual();
    estreita(k.codEmp > 0 ? k : Chave{0, QDate::currentDate(), 0});
    const Chave lida = chaveAtual();
    if (lida.codEmp <= 0)
        return;
    CodEmpSel = lida.codEmp;
    DteGerSel = lida.dteGer;
    NumGerSel = lida.numGer;
    abreEntrada();
}

// The state decides the action: "Nao Concluido" is deleted after a question, "Faturado" goes on to
// the cancelling dialog, "Cancelado" is refused and anything else is ignored.
void TfmManDCl::bExcluirClick()
{
    if (trazEntrada())
        return;
    const Chave k = chaveAtual();
    estreita(k.codEmp > 0 ? k : Chave{0, QDate::currentDate(), 0});
    const Chave lida = chaveAtual();
    if (lida.numGer <= 0)
        return;
    CodEmpSel = lida.codEmp;
    DteGerSel = lida.dteGer;
    NumGerSel = lida.numGer;
    // Read after narrowing, so it is the state just fetched and not the one from the original
    // search. exclui receives it as the state the user agreed to delete.
    const QString sit = FatDCl->value(QStringLiteral("SITGER")).toString().trimmed();
    if (sit == QLatin1String("Cancelado"))
        ErroNoCampo(textos::jaCancelada());
    if (sit != QLatin1String("Nao Concluido") && sit != QLatin1String("Faturado"))
        return;
    // Refused before the question: no right to delete or cancel.
    if (const QString recusa = recusaExclusao(sit, contexto().direitos); !recusa.isEmpty())
        ErroNoCampo(recusa);
    if (sit == QLatin1String("Nao Concluido")) {
        if (MostraMensagem(QStringLiteral("Confirma a Exclusão da Nota Fiscal ?"), QStringLiteral("O")) != 1)
            return;
        try {
            exclui(lida, sit, contexto().direitos);
        } catch (...) {
            // A failed delete may mean the row has changed, so the list is refreshed before the
            // exception goes on to the guard that called this handler.
            reabre({});
            grDCl->setFocus();
            throw;
        }
        reabre({});
        grDCl->setFocus();
        return;
    }
    if (MostraMensagem(QStringLiteral("Confirma o Cancelamento da Nota Fiscal ?"), QStringLiteral("O")) != 1)
        return;
    {
        // The inner block destroys the dialog before the list is refreshed. The refresh follows
        // whatever the dialog's outcome was, and returns to the same invoice.
        TfmManCDc dialogo(this);
        ModalRunner::exec(&dialogo);
    }
    reabre(lida);
}

// ---------------------------------------------------------------- panels

void TfmManDCl::abreDadosNota()
{
    if (!podeAbrirPainel(*FatDCl))
        return;
    const QString sit = FatDCl->value(QStringLiteral("SITGER")).toString().trimmed();
    // The right to correct is checked before the panel is filled. The code below relies on
    // ErroNoCampo not returning, as it has no return of its own here.
    if (const QString r = recusaCorrecao(sit, contexto().direitos); !r.isEmpty())
        ErroNoCampo(r, grDCl);
    EdFlgSin->setChecked(FatDCl->value(QStringLiteral("FLGSIN")).toString().trimmed() == QLatin1String("Sim"));
    EdCodCf1->setText(FatDCl->value(QStringLiteral("CODCF1")).toString().trimmed());
    const QDate dte = FatDCl->value(QStringLiteral("DTEFAT")).toDate();
    // A missing date leaves the box empty. The format must stay the same as the one
    // pnDadosNotaExit parses, or an untouched date would not read back.
    EdDteFat->setText(dte.isValid() ? dte.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    EdSerNot->setText(FatDCl->value(QStringLiteral("SERNOT")).toString().trimmed());
    mostraPainel(pnDadosNota);
}

void TfmManDCl::abreImpostos()
{
    // The panel belongs to an item row, so the detail query must be open; the state that allows
    // the correction still comes from the invoice in FatDCl.
    if (!FatDc2->isActive() || !podeAbrirPainel(*FatDc2))
        return;
    const QString sit = FatDCl->value(QStringLiteral("SITGER")).toString().trimmed();
    if (const QString r = recusaCorrecao(sit, contexto().direitos); !r.isEmpty())
        ErroNoCampo(r, grDC2);
    // Shown without decimals because pnImpostosExit reads the box back as a whole number: a stored
    // 18.00 appears as 18.
    EdIcmGe2->setText(QString::number(FatDc2->value(QStringLiteral("ICMGE2")).toDouble(), 'f', 0));
    mostraPainel(pnImpostos);
}

void TfmManDCl::pnDadosNotaExit()
{
    SaiDoPainel(pnDadosNota, QStringLiteral("Confirma Alterações ?"), [this] {
        const Chave k = chaveAtual();
        const QString sit = FatDCl->value(QStringLiteral("SITGER")).toString().trimmed();
        // The values as read go along with the new ones so that corrigeDados can compare them.
        // They must be taken before reabre rereads the row. The braces fill by position: flag,
        // C.F.O.P., series, date, which differs from the panel, where the date stands before the
        // series.
        DadosNota lidos{FatDCl->value(QStringLiteral("FLGSIN")).toString().trimmed(),
                        FatDCl->value(QStringLiteral("CODCF1")).toString().trimmed(),
                        FatDCl->value(QStringLiteral("SERNOT")).toString().trimmed(),
                        FatDCl->value(QStringLiteral("DTEFAT")).toDate()};
        // An empty or malformed date becomes an invalid QDate, and corrigeDados is the one to deal
        // with it.
        DadosNota novos{EdFlgSin->isChecked() ? QStringLiteral("Sim") : QStringLiteral("Nao"), EdCodCf1->text().trimmed(),
                        EdSerNot->text().trimmed(), QDate::fromString(EdDteFat->text().trimmed(), QStringLiteral("dd/MM/yyyy"))};
        corrigeDados(k, novos, lidos, sit, contexto().direitos);
        CodEmpSel = k.codEmp;
        DteGerSel = k.dteGer;
        NumGerSel = k.numGer;
        reabre(k);
        // After returning to the corrected invoice the list steps to the following one, so a run
        // of invoices can be corrected in turn.
        FatDCl->next();
    });
}

void TfmManDCl::pnImpostosExit()
{
    SaiDoPainel(pnImpostos, QStringLiteral("Confirma Alteração da Aliquota de ICMS ?"), [this] {
        const Chave k = chaveAtual();
        const QString sit = FatDCl->value(QStringLiteral("SITGER")).toString().trimmed();
        const int seq = FatDc2->value(QStringLiteral("SEQGE2")).toInt();
        // A rate that cannot be converted, such as a null, counts as a default Decimal in the
        // comparison with the stored value.
        const Decimal lido = Decimal::fromVariant(FatDc2->value(QStringLiteral("ICMGE2"))).value_or(Decimal());
        corrigeIcms(k, seq, Decimal(EdIcmGe2->text().trimmed().toInt()), lido, sit, contexto().direitos);
        // Only the items are reread, as the invoice row is not touched here. The sequence was
        // saved before the refresh, so the corrected item is found again before stepping to the
        // next.
        FatDc2->refresh();
        FatDc2->locate(QStringLiteral("SEQGE2"), seq);
        FatDc2->next();
    });
}

// ---------------------------------------------------------------- keys and closing

bool TfmManDCl::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress && o->isWidgetType() && isAncestorOf(static_cast<QWidget *>(o))) {
        auto *k = static_cast<QKeyEvent *>(e);
        // Only the bare keys are taken; with a modifier held the event continues to the base class
        // and the grid.
        if (k->modifiers() == Qt::NoModifier
            && (k->key() == Qt::Key_F3 || k->key() == Qt::Key_F4 || k->key() == Qt::Key_F6)) {
            const int tecla = k->key();
            Application::guard([this, tecla] {
                if (tecla == Qt::Key_F3)
                    bEditarClick();
                else if (tecla == Qt::Key_F4)
                    bIncluirClick();
                else
                    bExcluirClick();
            });
            // Consuming the event keeps it from reaching keyPressEvent as well, which would run
            // the same action a second time.
            return true;
        }
    }
    return TfmListaFiltrada::eventFilter(o, e);
}

void TfmManDCl::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Escape:
        // Escape first closes an open correction panel; only when there was none does it close the
        // window, and closeEvent can still refuse that.
        if (!fechaPainelAberto())
            close();
        return;
    case Qt::Key_F3:
        Application::guard([this] { bEditarClick(); });
        return;
    case Qt::Key_F4:
        Application::guard([this] { bIncluirClick(); });
        return;
    case Qt::Key_F6:
        Application::guard([this] { bExcluirClick(); });
        return;
    default:
        break;
    }
    // Keys that FormKeyDown does not handle fall through to the base form.
    if (!FormKeyDown(e))
        TfmPadrao::keyPressEvent(e);
}

void TfmManDCl::closeEvent(QCloseEvent *e)
{
    if (entrada()) {
        // Refused before the message is shown, so the window stays open whatever the message does.
        // The guard is needed because this is a Qt event handler, which an exception must not
        // leave.
        e->ignore();
        Application::guard(
            [] { ErroNoCampo(QStringLiteral("Existem Emissões de Nota em Andamento. Por Favor Feche o Formulario.")); });
        return;
    }
    e->accept();
}
