/*
 * Lists invoiced releases with their items and opens the cost editor on the current one. The
 * constructor builds filter boxes and grid from a single declaration and opens the list on the
 * current day; later selections gather the boxes through filtros() and hand them to CustoPedidos.
 * The editor lives in a static pointer shared by all windows of this class, so one can be open at
 * a time. When it closes, its signal makes the list reread and return to the same release, and
 * until it is gone the list refuses to close.
 */
#include "cancellation/TfmManRes.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "cancellation/TfmManPed.h"
#include "controls/Mensagens.h"
#include "frame/JanelaPrincipal.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/DbGrid.h"

namespace {

// Holds the function that puts the editor on screen. It is returned by reference so that
// defineMostra can replace it, and being a local static it is built at first use.
std::function<void(QWidget *)> &mostraEditorRes()
{
    static std::function<void(QWidget *)> m = [](QWidget *w) { MostraFormulario(w); };
    return m;
}

// A QPointer turns null by itself when the editor is destroyed, so nobody has to clear it. Being
// static, it also covers an editor opened from another list window.
QPointer<TfmManPed> &editor()
{
    static QPointer<TfmManPed> e;
    return e;
}

// Built once and reused by each window. The constructor ties its box members to the filters by the
// names given here, such as "DTERES1", so a renamed filter must be renamed in ligaCaixas or
// codigoDoFiltro as well.
const ListaDeclarada &declaracaoRes()
{
    static const ListaDeclarada l = [] {
        using namespace TabelaLista;
        ListaDeclarada d;
        d.filtros = {
            {"NUMRES", "Número do Pedido", C::Numero, "PedLib.NumRes", F::Igual, F::Inteiro, "EdPsqNumRes"},
            {"DTERES1", "Emitido Em", C::DataDigitada, "PedLib.DteRes", F::MaiorIgual, F::Data, "EdPsqDteres1"},
            {"DTERES2", "Emitido Em", C::DataDigitada, "PedLib.DteRes", F::MenorIgual, F::Data, "EdPsqDteres2", P::Ate},
            {"DTFRES1", "Faturado Em", C::DataDigitada, "DteFat", F::MaiorIgual, F::Data, "EdPsqDtfRes1"},
            {"DTFRES2", "Faturado Em", C::DataDigitada, "DteFat", F::MenorIgual, F::Data, "EdPsqDtfRes2", P::Ate},
            {"TOTRES1", "Valor do Pedido", C::Valor, "PedLib.TotGer", F::MaiorIgual, F::Decimal, "EdPsqTotRes1"},
            {"TOTRES2", "Valor do Pedido", C::Valor, "PedLib.TotGer", F::MenorIgual, F::Decimal, "EdPsqTotRes2", P::Ate},
            FiltroCodigoEmpresa(QStringLiteral("PedLib.CodEmp"), QStringLiteral("EdPsqNomEmp"), QStringLiteral("NomEmp")),
            FiltroCodigoCliente(QStringLiteral("PedRes.CodCli")),
            FiltroCodigoVendedor(QStringLiteral("PedRes.CodVen")),
            {"NRONFS", "No. da Nota Fiscal :", C::Numero, "NroNfs", F::Igual, F::Inteiro, "EdPsqNroNfs"},
        };
        d.colunas = {
            {"NUMRES", "Pedido", 8, "NumRes", {}},
            {"NRONFS", "Nota Fiscal", 8, "NroNfs", {}},
            {"DTERES", "Emissão", 10, "DteRes", {}},
            {"DTEFAT", "Dt. Fat", 10, "DteFat", {}},
            {"APECLI", "Cliente", 24, "ApeCli", {}},
            {"CODVEN", "Vend", 5, "CodVen", {}},
            {"TOTLIB", "    Total de Itens ", 12, "TotLib", QStringLiteral("###,###,##0.00")},
            {"TOTGER", "   Total Faturado", 12, "TotGer", QStringLiteral("###,###,##0.00")},
            {"TOTREN", "  % Markup", 9, "TotRen", QStringLiteral("###,###,##0.00")},
        };
        // The four columns together identify a release; releEm looks a row up by the same four.
        d.chave = QStringList{"CodEmp", "DteRes", "NumRes", "SeqLib"};
        // An order or a note number finds its releases whatever the rest: the other filters go,
        // the company stays.
        d.buscaDireta = {QStringLiteral("NUMRES"), QStringLiteral("NRONFS")};
        d.ficamNaBuscaDireta = {QStringLiteral("CODEMP")};
        return d;
    }();
    return l;
}

} // namespace

// An empty function brings the default back, so the stored one can be called without a test.
void TfmManRes::defineMostra(std::function<void(QWidget *)> m)
{
    mostraEditorRes() = m ? std::move(m) : [](QWidget *w) { MostraFormulario(w); };
}

// Null when no editor exists. Qt destroys a window closed with WA_DeleteOnClose through
// deleteLater, so the pointer can stay set for a moment after the close, until the event loop runs
// again.
TfmManPed *TfmManRes::editorAberto() { return editor().data(); }

TfmManRes::TfmManRes(QWidget *parent) : TfmListaFiltrada(parent)
{
    setObjectName(QStringLiteral("fmManRes"));
    setWindowTitle(QStringLiteral("Alterar Informações de Pedidos Faturados"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1000, 620);

    PedLib = new Query(this, QStringLiteral("PedLib"));
    PedLib->setTag(99);
    DsLib = new DataSource(this, PedLib, QStringLiteral("DsLib"));
    PedLb2 = new Query(this, QStringLiteral("PedLb2"));
    PedLb2->setTag(99);
    // Both queries are prepared in one call, and the item query gets its formats afterwards; the
    // release grid takes its formats from the declaration instead.
    CustoPedidos::preparaLista(*PedLib, *PedLb2);
    DsLb2 = new DataSource(this, PedLb2, QStringLiteral("DsLb2"));
    PedLb2->field(QStringLiteral("ULTQTS")).setDisplayFormat(QStringLiteral("###,###,##0.0000"));
    PedLb2->field(QStringLiteral("VLQLB2")).setDisplayFormat(QStringLiteral("###,###,##0.0000"));
    PedLb2->field(QStringLiteral("TOTLB2")).setDisplayFormat(QStringLiteral("###,###,##0.00"));
    PedLb2->field(QStringLiteral("TOTREN")).setDisplayFormat(QStringLiteral("###,###,##0.00"));

    QVBoxLayout *layout = colunaDaLista();
    QGridLayout *g = nullptr;
    QGroupBox *gb = montaFiltros(declaracaoRes(), &g);
    gb->setTitle(QStringLiteral("Inf. para Pesquisas"));
    ligaCaixas("NUMRES", EdPsqNumRes, "DTERES1", EdPsqDteres1, "DTERES2", EdPsqDteres2, "DTFRES1", EdPsqDtfRes1,
               "DTFRES2", EdPsqDtfRes2, "TOTRES1", EdPsqTotRes1, "TOTRES2", EdPsqTotRes2, "NRONFS", EdPsqNroNfs);
    // Takes the search button of each code filter in turn. This class has no use for them, so each
    // call overwrites the last.
    QPushButton *bt = nullptr;
    codigoDoFiltro(QStringLiteral("CODEMP"), EdPsqCodEmp, EdPsqNomEmp, bt);
    codigoDoFiltro(QStringLiteral("CODCLI"), EdPsqCodCli, EdPsqNomCli, bt);
    codigoDoFiltro(QStringLiteral("CODVEN"), EdPsqCodVen, EdPsqNomVen, bt);
    QGroupBox *gbOrdem = nullptr;
    rgOrdem = grupoOpcoes(gb, QStringLiteral(" Exibido por "),
                          {Opcao(QStringLiteral("Cliente")), Opcao(QStringLiteral("Vendedor")),
                           Opcao(QStringLiteral("No. Pedido")), Opcao(QStringLiteral("Dt. Emissão"))},
                          2, "rgOrdem", &gbOrdem, false);
    g->addWidget(gbOrdem, 0, 6, 5, 1);
    bSelecionar = botaoSelecionar(gb);
    g->addWidget(bSelecionar, 5, 6);
    layout->addWidget(gb);
    linhaDeAcoes(layout, {{&bAlterar, QStringLiteral("F3-Alterar Informações"), "bAlterar"}});
    bAlterar->setToolTip(QStringLiteral("F3-Alterar Informações de Markup do Pedido"));

    grLib = gradeDaLista(layout, "grLib", DsLib, declaracaoRes(), PedLib);
    grLb2 = gradeDeItens(layout, "grLb2", DsLb2);
    grLb2->setColumnsInCharacters({{"DSCPRO", "Item", 40},
                                   {"ULTQTS", "  Qtd. Faturada", 12},
                                   {"VLQLB2", "       Unitário", 12},
                                   {"ICMLB2", "  ICMS", 6},
                                   {"TOTLB2", "     Total Item", 12},
                                   {"TOTREN", "   % Markup", 9}});

    connectGuarded(bSelecionar, &QPushButton::clicked, this, &TfmManRes::bSelecionarClick);
    connectGuarded(bAlterar, &QPushButton::clicked, this, &TfmManRes::bAlterarClick);

    // The window opens on the current day's releases without waiting for a selection; the item
    // query is opened after the release query.
    CustoPedidos::abreDoDia(*PedLib, QDate::currentDate());
    PedLb2->open();
    FormCreate();
}

TfmManRes::~TfmManRes() = default;

void TfmManRes::showEvent(QShowEvent *e)
{
    TfmPadrao::showEvent(e);
    // Spontaneous show events come from the window system, as when a minimized window is restored;
    // skipping them leaves the focus where the person had it.
    if (!e->spontaneous())
        EdPsqNumRes->setFocus();
}

// Collects the boxes as they stand. Numbers and codes go as typed text, for CustoPedidos to
// interpret, while dates and values are converted here. The order is the id of the checked option,
// which QButtonGroup gives as -1 when none is checked.
CustoPedidos::Filtros TfmManRes::filtros() const
{
    CustoPedidos::Filtros f;
    f.numRes = EdPsqNumRes->text();
    f.nroNfs = EdPsqNroNfs->text();
    f.codEmp = EdPsqCodEmp->text();
    f.codCli = EdPsqCodCli->text();
    f.codVen = EdPsqCodVen->text();
    f.emitido1 = dataDigitada(EdPsqDteres1);
    f.emitido2 = dataDigitada(EdPsqDteres2);
    f.faturado1 = dataDigitada(EdPsqDtfRes1);
    f.faturado2 = dataDigitada(EdPsqDtfRes2);
    f.valor1 = valorDigitado(EdPsqTotRes1);
    f.valor2 = valorDigitado(EdPsqTotRes2);
    f.ordem = rgOrdem->checkedId();
    return f;
}

void TfmManRes::bSelecionarClick()
{
    // Moving the focus makes the box being typed in lose it, so whatever that box does on leaving
    // happens before filtros() reads it. If the selection throws, the focus stays on the button.
    bSelecionar->setFocus();
    CustoPedidos::seleciona(*PedLib, filtros());
    grLib->setFocus();
}

// Opens the editor on the current release, or brings forward the one already open, even if that
// one is on a different release. Without a usable current row the key has no positive number and
// nothing opens.
void TfmManRes::bAlterarClick()
{
    if (TfmManPed *e = editorAberto()) {
        trazAFrente(e);
        return;
    }
    const CustoPedidos::Chave k = CustoPedidos::chaveDe(*PedLib);
    if (k.numRes <= 0)
        return;
    // No parent is given, so this window doesn't own the editor; it frees itself on closing.
    auto *e = new TfmManPed(k, nullptr);
    // The editor takes its change right from this context, so it has to be set before the person
    // can press Enter on an item.
    e->defineContexto(contexto());
    editor() = e;
    // Naming this window as receiver drops the connection if the list is destroyed first. The
    // guard keeps a failed reread from throwing back through the signal into the editor's
    // closeEvent.
    connect(e, &TfmManPed::fechadoEm, this,
            [this](const CustoPedidos::Chave &c) { Application::guard([&] { releEm(c); }); });
    mostraEditorRes()(e);
}

// Rereads the list so that new totals and markup show, then looks for the edited release by key,
// since a refresh needn't keep the current row. If the release no longer meets the selection, the
// lookup finds nothing.
void TfmManRes::releEm(const CustoPedidos::Chave &k)
{
    PedLib->refresh();
    if (k.valida())
        PedLib->locate(QStringLiteral("CODEMP;DTERES;NUMRES;SEQLIB"), QVariantList{k.codEmp, k.dteRes, k.numRes, k.seqLib});
}

// F3 does the same as the button but is called directly, so it needs its own guard; the button
// gets one from connectGuarded.
void TfmManRes::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_F3: Application::guard([this] { bAlterarClick(); }); return;
    case Qt::Key_Escape: FechaJanela(this); return;
    default: TfmListaFiltrada::keyPressEvent(e);
    }
}

// Refusing to close while an editor exists keeps the list there to receive fechadoEm. The test
// uses the shared pointer, so an editor opened from another list window holds this one open too.
void TfmManRes::closeEvent(QCloseEvent *e)
{
    if (editorAberto()) {
        // Refused before the message is raised, so the window stays whatever happens to the error
        // inside the guard.
        e->ignore();
        Application::guard([] {
            ErroNoCampo(QStringLiteral("Existem Operações de Alteração em Andamento. Por Favor Feche o Formulario."));
        });
        return;
    }
    TfmListaFiltrada::closeEvent(e);
}
