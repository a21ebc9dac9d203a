/*
 * Lists the returns of order releases with the current return's items below, filters them, and
 * starts their entry, printing, deletion and cancellation. The list query and the item query are
 * set up together, and the labels follow the current row. Entry runs in a separate editor window,
 * one at a time: while one is open, the actions that need it closed stop with a message and the
 * list refuses to close. When the editor closes, it signals the key it ended on, and the list
 * rereads itself and goes to that return. A concluded return is not deleted but cancelled, through
 * a small dialog that demands a remark and reads the status again before writing.
 */
#include "rma/TfmManDep.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "controls/Mensagens.h"
#include "frame/JanelaPrincipal.h"
#include "frame/TfmPreview.h"
#include "platform/db/DataSource.h"
#include "platform/db/FiltroLista.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/ModalRunner.h"
#include "rma/TfmManDe1.h"

namespace {

std::function<void(QWidget *)> &mostraEditorDep()
{
    static std::function<void(QWidget *)> m = [](QWidget *w) { MostraFormulario(w); };
    return m;
}

// QPointer resets itself to null when the editor is destroyed, so a closed and deleted editor is
// never reported as open.
QPointer<TfmManDe1> &editorDeDevolucao()
{
    static QPointer<TfmManDe1> e;
    return e;
}

const QString kDevolucaoEmAndamento = QStringLiteral("Existem Devoluções de Romaneio em Andamento.");

} // namespace

void TfmManDep::defineMostra(std::function<void(QWidget *)> m)
{
    // An empty function restores the default display, so the stored function can always be called.
    mostraEditorDep() = m ? std::move(m) : [](QWidget *w) { MostraFormulario(w); };
}

TfmManDe1 *TfmManDep::editorAberto()
{
    // The remembered editor answers first; the scan over all widgets finds one that was created
    // elsewhere than in abreEditor.
    if (editorDeDevolucao())
        return editorDeDevolucao();
    for (QWidget *w : QApplication::allWidgets())
        if (auto *e = qobject_cast<TfmManDe1 *>(w))
            return e;
    return nullptr;
}

TfmManDep::TfmManDep(QWidget *parent) : TfmListaFiltrada(parent)
{
    setObjectName(QStringLiteral("fmManDep"));
    setWindowTitle(QStringLiteral("Devolução de Romaneios"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1000, 620);

    FatDep = new Query(this, QStringLiteral("FatDep"));
    DsDep = new DataSource(this, FatDep, QStringLiteral("DsDep"));
    FatDe2 = new Query(this, QStringLiteral("FatDe2"));
    DevolucaoRomaneio::preparaLista(*FatDep, *FatDe2);
    DsDe2 = new DataSource(this, FatDe2, QStringLiteral("DsDe2"));
    FatDe2->field(QStringLiteral("ULTQTS")).setDisplayFormat(QStringLiteral("###,###,##0"));
    FatDe2->field(QStringLiteral("QTDRMA")).setDisplayFormat(QStringLiteral("###,###,##0"));

    QVBoxLayout *layout = colunaDaLista();

    QGridLayout *g = nullptr;
    QGroupBox *gb = montaFiltros(DevolucaoRomaneio::lista(), &g);
    ligaCaixas("NUMRES", EdPsqNumRes, "UFERES", EdPsqUfeRes, "DTEDEP1", EdPsqDteDe1, "DTEDEP2", EdPsqDteDe2);
    QPushButton *bt = nullptr;
    codigoDoFiltro(QStringLiteral("CODEMP"), EdPsqCodEmp, EdPsqApeEmp, bt);
    codigoDoFiltro(QStringLiteral("CODCLI"), EdPsqCodCli, EdPsqNomCli, bt);
    codigoDoFiltro(QStringLiteral("CODVEN"), EdPsqCodVen, EdPsqNomVen, bt);
    const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    // Both ends of the period start at today, matching the rows that abreDoDia loads further down.
    EdPsqDteDe1->setText(hoje);
    EdPsqDteDe2->setText(hoje);
    QGroupBox *gbOrdem = nullptr;
    rgOrdem = grupoOpcoes(gb, QStringLiteral("Exibido por"),
                          {Opcao(QStringLiteral("Cliente")), Opcao(QStringLiteral("Vendedor")),
                           Opcao(QStringLiteral("Data de Entrada")), Opcao(QStringLiteral("Número do Pedido"))},
                          3, "rgOrdem", &gbOrdem, false);
    g->addWidget(gbOrdem, 0, 6, 5, 1);
    bSelecionar = botaoSelecionar(gb);
    g->addWidget(bSelecionar, 5, 6);
    layout->addWidget(gb);

    linhaDeAcoes(layout, {{&bEditar, QStringLiteral("F3-Editar"), "bEditar"},
                          {&bIncluir, QStringLiteral("F4-Novo"), "bIncluir"},
                          {&bImprimir, QStringLiteral("F5 - Imprimir 2ª"), "bImprimir"},
                          {&bExcluir, QStringLiteral("F6 - Excluir"), "bExcluir"}});

    grDep = gradeDaLista(layout, "grDep", DsDep, DevolucaoRomaneio::lista(), FatDep);

    auto *status = new QHBoxLayout;
    pnNomCli = rotuloStatus(status, "pnNomCli");
    pnApeVen = rotuloStatus(status, "pnApeVen");
    pnSitDep = rotuloStatus(status, "pnSitDep");
    layout->addLayout(status);

    grDe2 = gradeDeItens(layout, "grDe2", DsDe2);
    grDe2->setColumnsInCharacters({{"DSCPRO", "Item", 14},
                                   {"DESDE2", "Descrição do Item", 40},
                                   {"ULTQTS", "Qtd. Entrada", 10},
                                   {"QTDRMA", "RMA", 10}});

    // editingFinished fires on Enter and on loss of focus. A blank number leaves the other filters
    // as they are.
    connectGuarded(EdPsqNumRes, &QLineEdit::editingFinished, this, [this] {
        if (EdPsqNumRes->text().trimmed().isEmpty())
            return;
        // An order number finds its returns of any date: every other filter goes.
        limpa({EdPsqCodEmp, EdPsqApeEmp, EdPsqCodCli, EdPsqNomCli, EdPsqCodVen, EdPsqNomVen, EdPsqUfeRes, EdPsqDteDe1,
               EdPsqDteDe2});
    });
    connectGuarded(bSelecionar, &QPushButton::clicked, this, &TfmManDep::bSelecionarClick);
    connectGuarded(bEditar, &QPushButton::clicked, this, &TfmManDep::bEditarClick);
    connectGuarded(bIncluir, &QPushButton::clicked, this, &TfmManDep::bIncluirClick);
    connectGuarded(bImprimir, &QPushButton::clicked, this, &TfmManDep::bImprimirClick);
    connectGuarded(bExcluir, &QPushButton::clicked, this, &TfmManDep::bExcluirClick);
    acompanhaLinha(DsDep, [this] { mostraLinha(); });

    DevolucaoRomaneio::abreDoDia(*FatDep, QDate::currentDate(), contextoComModo());
    FormCreate();
    mostraLinha();
}

TfmManDep::~TfmManDep() = default;

void TfmManDep::showEvent(QShowEvent *e)
{
    TfmPadrao::showEvent(e);
    // Spontaneous show events come from the window system, for example on restoring a minimized
    // window; they must not pull the focus away from where the user was.
    if (!e->spontaneous())
        EdPsqNumRes->setFocus();
}

void TfmManDep::mostraLinha()
{
    // With a closed or empty list the labels go blank instead of reading a row that does not
    // exist.
    const bool linha = FatDep->isActive() && !FatDep->isEmpty();
    auto v = [&](const char *c) { return linha ? FatDep->value(QLatin1String(c)).toString().trimmed() : QString(); };
    pnNomCli->setText(QStringLiteral(" ") + v("NOMCLI"));
    pnApeVen->setText(QStringLiteral(" ") + v("APEVEN"));
    pnSitDep->setText(v("SITDEP"));
}

void TfmManDep::bSelecionarClick()
{
    // Taking the focus makes the box being typed in finish its editing, so an order number clears
    // the other filters before their values are read below.
    bSelecionar->setFocus();
    try {
        DevolucaoRomaneio::seleciona(*FatDep, valoresDasCaixas(), rgOrdem->checkedId(), contextoComModo());
    } catch (const FiltroLista::ValorInvalido &v) {
        recusaNaCaixa(v);
    }
    mostraLinha();
    grDep->setFocus();
}

bool TfmManDep::semEditor()
{
    TfmManDe1 *ed = editorAberto();
    if (!ed)
        return true;
    MostraMensagem(kDevolucaoEmAndamento, QStringLiteral("E"));
    // The editor may sit inside a host window; then it is the host that has to be restored and
    // raised.
    QWidget *janela = ed->parentWidget() ? ed->parentWidget() : ed;
    janela->showNormal();
    janela->raise();
    return false;
}

void TfmManDep::abreEditor(const DevolucaoRomaneio::Chave &k)
{
    auto *ed = new TfmManDe1(k, nullptr);
    ed->defineContexto(contexto());
    // Registered and connected before it is shown, so that editorAberto finds it and its closing
    // signal is not missed.
    editorDeDevolucao() = ed;
    connect(ed, &TfmManDe1::fechadoEm, this,
            [this](const DevolucaoRomaneio::Chave &c) { Application::guard([&] { releEm(c); }); });
    mostraEditorDep()(ed);
}

// Rereads the list and goes to `k`, or back to the row that was current when `k` is invalid.
// Example: the period is today only and the entry ended on order 5120 with yesterday's date. The
// first locate fails, the filters are cleared, 5120 goes into the number box, and the new
// selection contains the return for the second locate.
void TfmManDep::releEm(const DevolucaoRomaneio::Chave &k)
{
    // Read before the refresh, which may leave another row current.
    const DevolucaoRomaneio::Chave atual = DevolucaoRomaneio::chaveDe(*FatDep);
    FatDep->refresh();
    const DevolucaoRomaneio::Chave alvo = k.valida() ? k : atual;
    const QString campos = QStringLiteral("CODEMP;DTERES;NUMRES;SEQLIB;SEQDEP");
    const QVariantList valores{alvo.codEmp, alvo.dteRes, alvo.numRes, alvo.seqLib, alvo.seqDep};
    // The locate must come before the test of `k`: it also repositions on the old row. If that row
    // is gone, the filters stay untouched.
    if (alvo.codEmp > 0 && !FatDep->locate(campos, valores) && k.valida()) {
        // The return the entry ended on is outside the selection: its order's returns are shown.
        limpa({EdPsqCodEmp, EdPsqApeEmp, EdPsqCodCli, EdPsqNomCli, EdPsqCodVen, EdPsqNomVen, EdPsqUfeRes, EdPsqDteDe1,
               EdPsqDteDe2});
        // setText does not emit editingFinished, so the handler that clears the other filters
        // would not run; hence the explicit clearing above.
        EdPsqNumRes->setText(QString::number(k.numRes));
        DevolucaoRomaneio::seleciona(*FatDep, valoresDasCaixas(), rgOrdem->checkedId(), contextoComModo());
        FatDep->locate(campos, valores);
    }
    mostraLinha();
}

void TfmManDep::bIncluirClick()
{
    if (!semEditor())
        return;
    abreEditor({});
}

void TfmManDep::bEditarClick()
{
    const DevolucaoRomaneio::Chave k = DevolucaoRomaneio::chaveDe(*FatDep);
    // The key is tested first, so that without a current row nothing happens, not even the message
    // about an open editor.
    if (k.codEmp <= 0 || !semEditor())
        return;
    abreEditor(k);
}

void TfmManDep::bImprimirClick()
{
    // A return without items is not printed: the item query must be open and hold a row with a
    // company.
    if (!FatDe2->isActive() || FatDe2->isEmpty() || FatDe2->value(QStringLiteral("CODEMP")).toInt() <= 0 || !semEditor())
        return;
    TfmPreview::Visualiza(DevolucaoRomaneio::impressao(DevolucaoRomaneio::chaveDe(*FatDep)), this);
}

void TfmManDep::bExcluirClick()
{
    const DevolucaoRomaneio::Chave k = DevolucaoRomaneio::chaveDe(*FatDep);
    if (k.numRes <= 0 || !semEditor())
        return;
    // The return as it stands now.
    const std::optional<DevolucaoRomaneio::Cabecalho> c = DevolucaoRomaneio::le(k);
    // The return has gone since the list was read; rereading drops it from the grid.
    if (!c) {
        releEm({});
        return;
    }
    // No return follows because ErroNoCampo leaves by exception.
    if (c->sitDep == DevolucaoRomaneio::Cancelado)
        ErroNoCampo(QStringLiteral("Operação não Pode ser Realizada. Devolução já Cancelada."));
    if (c->sitDep == DevolucaoRomaneio::Concluido) {
        TfmManCdp d(this, k);
        ModalRunner::exec(&d);
        // Reread whatever the dialog's result, since its check may have found the return changed
        // elsewhere.
        releEm(k);
        return;
    }
    if (MostraMensagem(QStringLiteral("Confirma a Exclusão do Processo de Devolução ?"), QStringLiteral("O")) != 1)
        return;
    try {
        DevolucaoRomaneio::exclui(k);
    } catch (...) {
        // The reread has its own guard, so that a failure in it does not replace the original
        // error, which is then rethrown.
        Application::guard([this] { releEm({}); });
        throw;
    }
    FatDep->refresh();
    mostraLinha();
    grDep->setFocus();
}

void TfmManDep::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    // Exceptions must not pass out of a Qt event handler, so each action runs under the guard.
    case Qt::Key_F3: Application::guard([this] { bEditarClick(); }); return;
    case Qt::Key_F4: Application::guard([this] { bIncluirClick(); }); return;
    case Qt::Key_F5: Application::guard([this] { bImprimirClick(); }); return;
    case Qt::Key_F6: Application::guard([this] { bExcluirClick(); }); return;
    case Qt::Key_Escape:
        // The first Escape closes only an open panel; the window closes when there is none.
        if (!fechaPainelAberto())
            FechaJanela(this);
        return;
    default: TfmListaFiltrada::keyPressEvent(e);
    }
}

void TfmManDep::closeEvent(QCloseEvent *e)
{
    if (editorAberto()) {
        // Were the list destroyed now, the editor's closing signal would have no receiver and its
        // return would not be shown.
        e->ignore();
        Application::guard([] { ErroNoCampo(kDevolucaoEmAndamento); });
        return;
    }
    TfmListaFiltrada::closeEvent(e);
}

// ---- TfmManCdp

TfmManCdp::TfmManCdp(QWidget *lista, const DevolucaoRomaneio::Chave &chave)
    : TfmObservacaoPadrao(lista, QStringLiteral("Observações"), "EdObsCft", 500, false), m_chave(chave)
{
    setObjectName(QStringLiteral("fmManCdp"));
    setWindowTitle(QStringLiteral("Cancelamento"));
    EdObsCft = memo();
    resize(520, 240);
    FormCreate();
}

void TfmManCdp::bConfirmarClick()
{
    const QString obs = EdObsCft->toPlainText();
    // Only the test is trimmed: a remark of spaces is refused, but an accepted one is passed on
    // exactly as typed.
    if (obs.trimmed().isEmpty())
        ErroNoCampo(QStringLiteral("Campo de Preenchimento Obrigatorio não Informado."), EdObsCft);
    // Read again because another station may have changed or deleted the return while the dialog
    // was open.
    const std::optional<DevolucaoRomaneio::Cabecalho> c = DevolucaoRomaneio::le(m_chave);
    if (!c || c->sitDep != DevolucaoRomaneio::Concluido)
        ErroNoCampo(QStringLiteral("Operação não Pode ser Realizada. A Devolução foi Alterada em Outra Estação."), EdObsCft);
    // The question depends on the header just read, and any answer other than 1 leaves the dialog
    // open with its text.
    if (MostraMensagem(DevolucaoRomaneio::perguntaCancelamento(c->atuEst, c->intFin), QStringLiteral("O")) != 1)
        return;
    try {
        DevolucaoRomaneio::cancela(m_chave, obs, contexto().codUsu);
    } catch (...) {
        // On failure accept is not reached, so the remark remains for another attempt.
        EdObsCft->setFocus();
        throw;
    }
    accept();
}
