/*
 * Lists packing lists with their items and starts what can be done with the selected one: edit,
 * create, print, delete or cancel, unattended balance and text export. Most actions first make
 * sure that no editor is open, then narrow the list to the selected row and read it afresh, so
 * that they decide on stored data. The key kept in CodEmpAtual, DteNfsAtual and SeqNfsAtual links
 * the steps: the editor is opened on it, a save updates it, and the list is reopened by it
 * afterwards. Space opens small panels over the grids that change a few columns without the
 * editor.
 */
#include "rma/TfmManRom.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/Mensagens.h"
#include "controls/PainelAguarde.h"
#include "frame/Direitos.h"
#include "frame/JanelaPrincipal.h"
#include "frame/TfmPreview.h"
#include "lookup/Lookups.h"
#include "lookup/TfmAuxPesquisa.h"
#include "lookup/TfmPsqCro.h"
#include "lookup/TfmPsqFro.h"
#include "platform/db/DataSource.h"
#include "platform/db/FiltroLista.h"
#include "platform/db/Query.h"
#include "platform/files/Paths.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/ModalRunner.h"
#include "rma/ExportaRomaneio.h"
#include "rma/TFrmObsRMN.h"
#include "rma/TfmManFro.h"
#include "rma/ImpressaoRomaneio.h"
#include "rma/TfmManRo1.h"
#include "services/Globais.h"

namespace {

/// The packing-list editor as the list opens it: on the list's key (CodEmpAtual below 1: a new
/// one), in the main window's work area; the list follows what it saves and reads its rows again
/// when it closes.
QWidget *editorPadrao(TfmManRom *lista)
{
    // The key is copied when the editor is made, so the list's fields must be set before this
    // runs. The list is the context object of both connections, and Qt drops them if the list is
    // destroyed first.
    auto *ed = new TfmManRo1(nullptr, Romaneio::Chave{lista->CodEmpAtual, lista->DteNfsAtual, lista->SeqNfsAtual});
    ed->defineContexto(lista->contexto());
    QObject::connect(ed, &TfmManRo1::cabecalhoGravado, lista,
                     [lista](const Romaneio::Chave &c) { Application::guard([&] { lista->EditorGravou(c.codEmp, c.dteNfs, c.seqNfs); }); });
    QObject::connect(ed, &TfmManRo1::fechado, lista, [lista] { Application::guard([lista] { lista->EditorFechou(); }); });
    MostraFormulario(ed);
    return ed;
}

// One factory for the whole program, not one for each list: replacing it affects lists that are
// already open. The local static is built on first use, which avoids any dependence on
// initialization order.
TfmManRom::FabricaEditor &fabricaEditor()
{
    static TfmManRom::FabricaEditor f = editorPadrao;
    return f;
}

/// The editor this list opened (the one-editor rule also counts those opened elsewhere).
QPointer<QWidget> &editorDaLista()
{
    // A QPointer turns null by itself when the editor is destroyed, so an editor that went away
    // without announcing it does not block the list for good.
    static QPointer<QWidget> e;
    return e;
}

const QString kSemAcesso = QStringLiteral("Usuario Não Possui Acesso a Opcão.");

} // namespace

// An empty function brings back the standard editor, so the stored factory can be called without a
// test.
void TfmManRom::defineEditor(FabricaEditor fabrica) { fabricaEditor() = fabrica ? std::move(fabrica) : editorPadrao; }

TfmManRom::TfmManRom(QWidget *parent) : TfmListaRomaneios(parent)
{
    setObjectName(QStringLiteral("fmManRom"));
    setWindowTitle(QStringLiteral("Emissão de Romaneio"));
    // Closing destroys the list, so it has to be created on the heap and not touched after a
    // successful close.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1120, 640);

    CmpNfs = new Query(this, QStringLiteral("CmpNfs"));
    DsNfs = new DataSource(this, CmpNfs, QStringLiteral("DsNfs"));
    CmpNf2 = new Query(this, QStringLiteral("CmpNf2"));
    ListaRomaneios::preparaLista(*CmpNfs, *CmpNf2);
    DsNf2 = new DataSource(this, CmpNf2, QStringLiteral("DsNf2"));
    CmpNf2->field(QStringLiteral("QTPNF2")).setDisplayFormat(QStringLiteral("###,###,##0"));
    CmpNf2->field(QStringLiteral("QTDNF2")).setDisplayFormat(QStringLiteral("###,###,##0"));
    CmpNf2->field(QStringLiteral("QTNNF2")).setDisplayFormat(QStringLiteral("###,###,##0"));
    CmpNf2->field(QStringLiteral("VLUNF2")).setDisplayFormat(QStringLiteral("###,###,##0.0000"));
    // The two rates are shown without decimals although the stored value may have them;
    // pnAliquotasExit depends on telling a shown rate from a typed one.
    CmpNf2->field(QStringLiteral("IPINF2")).setDisplayFormat(QStringLiteral("##0"));
    CmpNf2->field(QStringLiteral("ICMNF2")).setDisplayFormat(QStringLiteral("##0"));
    CmpNf2->field(QStringLiteral("TOTITE")).setDisplayFormat(QStringLiteral("###,###,##0.00"));

    QVBoxLayout *layout = colunaDaLista();

    QGridLayout *g = nullptr;
    QGroupBox *gb = montaFiltrosRomaneio(ListaRomaneios::lista(), &g);
    g->setVerticalSpacing(3);

    QGroupBox *gbStatus = nullptr;
    QList<Opcao> opcoes;
    for (const QString &c : ListaRomaneios::CaptionsStatus())
        opcoes << Opcao(c);
    rgStatus = grupoOpcoes(gb, QStringLiteral(" Status "), opcoes, 8, "rgStatus", &gbStatus, false);
    g->addWidget(gbStatus, 0, 5, 8, 1);
    bSelecionar = botaoSelecionar(gb);
    g->addWidget(bSelecionar, 8, 5);
    layout->addWidget(gb);

    linhaDeAcoes(layout, {{&bEditar, QStringLiteral("F3-Editar"), "bEditar"},
                          {&bNovo, QStringLiteral("F4-Novo"), "bNovo"},
                          {&bImprimir, QStringLiteral("F5 - Imprimir 2ª"), "bImprimir"},
                          {&bExcluir, QStringLiteral("F6 - Excluir"), "bExcluir"},
                          {&bSaldo, QStringLiteral("F7 - Saldo não Atendido"), "bSaldo"}});

    grNfs = gradeDaLista(layout, "grNfs", DsNfs, ListaRomaneios::lista(), CmpNfs);

    pnCabecalho = new QGroupBox(this);
    pnCabecalho->setObjectName(QStringLiteral("pnCabecalho"));
    auto *lc = new QHBoxLayout(pnCabecalho);
    EdFlgSin = new QCheckBox(QStringLiteral("Documento Conferido ?"), pnCabecalho);
    EdFlgSin->setObjectName(QStringLiteral("EdFlgSin"));
    lc->addWidget(EdFlgSin);
    lc->addWidget(new QLabel(QStringLiteral("UF :"), pnCabecalho));
    EdUfeNfs = campoTexto(pnCabecalho, "EdUfeNfs");
    EdUfeNfs->setMaxLength(2);
    lc->addWidget(EdUfeNfs);
    lc->addWidget(new QLabel(QStringLiteral("C.F.O.P :"), pnCabecalho));
    EdCodCf1 = campoTexto(pnCabecalho, "EdCodCf1");
    EdCodCf1->setMaxLength(15);
    lc->addWidget(EdCodCf1);
    layout->addWidget(pnCabecalho);
    // Ties the panel to its grid: Space on grNfs fills and opens it with EdFlgSin as its first
    // box, and leaving it runs the save in pnCabecalhoExit.
    registraPainel(pnCabecalho, EdFlgSin, grNfs, [this] { grNfsKeyDown(Qt::Key_Space); }, [this] { pnCabecalhoExit(); });

    auto *status = new QHBoxLayout;
    pnSitNfs = rotuloStatus(status, "pnSitNfs");
    pnHreFat = rotuloStatus(status, "pnHreFat");
    pnCodPro = rotuloStatus(status, "pnCodPro");
    layout->addLayout(status);

    grNf2 = gradeDeItens(layout, "grNf2", DsNf2);
    grNf2->setColumnsInCharacters({{"DESNF2", "Descrição do Item", 33},
                                   {"QTPNF2", "      Enviado", 10},
                                   {"QTDNF2", "     Recebido", 10},
                                   {"QTNNF2", "    Não Atendido", 10},
                                   {"VLUNF2", "    Valor Unitário", 12},
                                   {"IPINF2", "   IPI", 4},
                                   {"ICMNF2", "  ICMS", 4},
                                   {"TOTITE", "    Total do Item", 12}});

    pnAliquotas = new QGroupBox(this);
    pnAliquotas->setObjectName(QStringLiteral("pnAliquotas"));
    auto *la = new QHBoxLayout(pnAliquotas);
    la->addWidget(new QLabel(QStringLiteral("Aliquota de ICMS :"), pnAliquotas));
    EdIcmNf2 = campoNumero(pnAliquotas, "EdIcmNf2");
    EdIcmNf2->setMaxLength(5);
    la->addWidget(EdIcmNf2);
    la->addWidget(new QLabel(QStringLiteral("Aliquota de IPI :"), pnAliquotas));
    EdIpiNf2 = campoNumero(pnAliquotas, "EdIpiNf2");
    EdIpiNf2->setMaxLength(5);
    la->addWidget(EdIpiNf2);
    layout->addWidget(pnAliquotas);
    registraPainel(pnAliquotas, EdIcmNf2, grNf2, [this] { grNf2KeyDown(Qt::Key_Space); }, [this] { pnAliquotasExit(); });

    connectGuarded(bSelecionar, &QPushButton::clicked, this, &TfmManRom::bSelecionarClick);
    connectGuarded(bEditar, &QPushButton::clicked, this, &TfmManRom::bEditarClick);
    connectGuarded(bNovo, &QPushButton::clicked, this, &TfmManRom::bNovoClick);
    connectGuarded(bImprimir, &QPushButton::clicked, this, &TfmManRom::bImprimirClick);
    connectGuarded(bExcluir, &QPushButton::clicked, this, &TfmManRom::bExcluirClick);
    connectGuarded(bSaldo, &QPushButton::clicked, this, &TfmManRom::bSaldoClick);
    // Both grids report to the same method because it refreshes the labels of the header and of
    // the item together.
    acompanhaLinha(DsNfs, [this] { DsNfsDataChange(); });
    acompanhaLinha(DsNf2, [this] { DsNfsDataChange(); });

    // Today's packing lists of every company (of the mode's), by number.
    ListaRomaneios::abreDoDia(*CmpNfs, QDate::currentDate(), contextoComModo());
    FormCreate();
    DsNfsDataChange();
}

TfmManRom::~TfmManRom() = default;

void TfmManRom::showEvent(QShowEvent *e)
{
    TfmPadrao::showEvent(e);
    // A spontaneous show comes from the window system, such as a restore after minimizing. It must
    // not move the cursor, and the rights are not read again for it.
    if (!e->spontaneous()) {
        Application::guard([this] { leDireitos(); });
        EdPsqNroNfs->setFocus();
    }
}

void TfmManRom::leDireitos()
{
    // The list's own command; DireitosAcesso answers "S" and leaves the letters in gDireitos
    // for the cases it reserves.
    QString d = DireitosAcesso(comando(), contexto());
    // A short answer that is not empty means that the letters are in gDireitos. An empty answer is
    // kept and padded to "NNNNN", which denies everything; likewise "SS" becomes "SSNNN".
    if (d.size() < 5 && !d.isEmpty())
        d = gDireitos;
    m_direitos = d.leftJustified(5, u'N');
    // Positions count from zero: 0 is new, 1 is edit and 2 is delete. The calls of exigeDireito
    // use the same positions.
    bNovo->setEnabled(m_direitos.at(0) == u'S');
    bEditar->setEnabled(m_direitos.at(1) == u'S');
    bExcluir->setEnabled(m_direitos.at(2) == u'S');
}

// Needed besides the disabled buttons, because the function keys call the click methods directly.
// Before the rights are read the string is empty, and the size test then refuses. Callers go
// straight on after this call, so they count on ErroNoCampo to break off.
void TfmManRom::exigeDireito(int letra)
{
    if (m_direitos.size() <= letra || m_direitos.at(letra) != u'S')
        ErroNoCampo(kSemAcesso);
}

FiltroRomaneios TfmManRom::filtro() const
{
    FiltroRomaneios f;
    f.valores = valoresDasCaixas();
    // checkedId() is -1 when no option is marked; that case is treated as option 8.
    f.status = rgStatus->checkedId() < 0 ? 8 : rgStatus->checkedId();
    return f;
}

void TfmManRom::bSelecionarClick()
{
    // Moving the focus first makes the box being edited receive its focus-out before the filter
    // reads the boxes.
    bSelecionar->setFocus();
    try {
        ListaRomaneios::seleciona(*CmpNfs, filtro(), contextoComModo());
    } catch (const FiltroLista::ValorInvalido &v) {
        // A filter value that cannot be used is handed back with the exception, so that the
        // refusal can point at the box it came from.
        recusaNaCaixa(v);
    }
    DsNfsDataChange();
    grNfs->setFocus();
}

// Asks for the list's own editor first, since a replaced factory may return another class. The
// search by class name then finds editors opened elsewhere, hidden ones included, because
// allWidgets() does not look at visibility.
QWidget *TfmManRom::editorAberto()
{
    if (editorDaLista())
        return editorDaLista();
    for (QWidget *w : QApplication::allWidgets())
        if (w->inherits("TfmManRo1"))
            return w;
    return nullptr;
}

bool TfmManRom::semEditorAberto(const QString &mensagem)
{
    QWidget *ed = editorAberto();
    if (!ed)
        return true;
    MostraMensagem(mensagem, QStringLiteral("E"));
    // An editor placed inside a frame or subwindow is brought forward through its parent; raising
    // only the inner widget would leave the frame behind others.
    QWidget *janela = ed->parentWidget() ? ed->parentWidget() : ed;
    janela->showNormal();
    janela->raise();
    return false;
}

// Stores the key of the selected row and reopens the list with that row alone. The key is copied
// first because reopening replaces the rows it is read from. A false answer means that there was
// no row, or that it was no longer found on rereading, and callers must stop.
bool TfmManRom::restringeAoAtual()
{
    if (!CmpNfs->isActive() || CmpNfs->isEmpty())
        return false;
    const ChaveRomaneio k = ListaRomaneios::chaveAtual(*CmpNfs);
    CodEmpAtual = k.codEmp;
    DteNfsAtual = k.dteNfs.toDate();
    SeqNfsAtual = k.seqNfs;
    ListaRomaneios::abreUm(*CmpNfs, k, contextoComModo());
    DsNfsDataChange();
    return !CmpNfs->isEmpty();
}

void TfmManRom::abreEditor()
{
    QWidget *ed = fabricaEditor()(this);
    // A factory may return null, which leaves no editor registered. The standard one has already
    // shown its window, so show() below serves editors that have not.
    editorDaLista() = ed;
    if (ed && !ed->isVisible())
        ed->show();
}

// A new packing list starts with a placeholder key and gets its real one on saving. Storing it
// here lets the list show the saved row and find it again in EditorFechou.
void TfmManRom::EditorGravou(int codEmp, const QDate &dteNfs, int seqNfs)
{
    CodEmpAtual = codEmp;
    DteNfsAtual = dteNfs;
    SeqNfsAtual = seqNfs;
    ListaRomaneios::abreUm(*CmpNfs, {CodEmpAtual, DteNfsAtual, SeqNfsAtual}, contextoComModo());
    DsNfsDataChange();
}

void TfmManRom::EditorFechou()
{
    // Forgotten before the reread, as the editor object may still exist while it reports its
    // closing. The list then stays on this one packing list, not on the earlier selection.
    editorDaLista() = nullptr;
    ListaRomaneios::abreUm(*CmpNfs, {CodEmpAtual, DteNfsAtual, SeqNfsAtual}, contextoComModo());
    DsNfsDataChange();
}

void TfmManRom::bEditarClick()
{
    exigeDireito(1);
    if (!CmpNfs->isActive() || CmpNfs->isEmpty() || CmpNfs->value(QStringLiteral("SEQNFS")).toInt() <= 0)
        return;
    // This test comes before restringeAoAtual, which overwrites the stored key; an editor still
    // open would otherwise have its list reopened on another packing list when it closes.
    if (!semEditorAberto(QStringLiteral("Existe um Romaneio em Andamento.")))
        return;
    if (!restringeAoAtual())
        return;
    try {
        // The row is marked before the editor opens. If that fails, the error goes on to the
        // caller after the focus returns to the grid, and no editor appears.
        ListaRomaneios::marcaAlteracao(*CmpNfs);
    } catch (...) {
        grNfs->setFocus();
        throw;
    }
    DsNfsDataChange();
    abreEditor();
}

void TfmManRom::bNovoClick()
{
    exigeDireito(0);
    if (!semEditorAberto(QStringLiteral("Existe um Romaneio em Andamento.")))
        return;
    // Company 0 is what tells the editor to start a new packing list. The list is reopened on this
    // placeholder key too, so that it no longer shows the row selected before.
    CodEmpAtual = 0;
    SeqNfsAtual = -1;
    DteNfsAtual = QDate::currentDate();
    ListaRomaneios::abreUm(*CmpNfs, {CodEmpAtual, DteNfsAtual, SeqNfsAtual}, contextoComModo());
    DsNfsDataChange();
    abreEditor();
}

void TfmManRom::bImprimirClick()
{
    // Printing asks for no right, unlike edit, new and delete; it only needs a row with a valid
    // company.
    if (!CmpNfs->isActive() || CmpNfs->isEmpty() || CmpNfs->value(QStringLiteral("CODEMP")).toInt() <= 0)
        return;
    if (!semEditorAberto(QStringLiteral("Existe um Romaneio em Andamento.")) || !restringeAoAtual())
        return;
    // In these questions the answer 1 is the confirmation; any other result, such as closing the
    // box, leaves things as they are.
    if (MostraMensagem(QStringLiteral("Confirma Impressão do Romaneio ?"), QStringLiteral("O")) != 1)
        return;
    const ChaveRomaneio k = ListaRomaneios::chaveAtual(*CmpNfs);
    const ReportDocument doc = ImpressaoRomaneio::Monta(Romaneio::Chave{k.codEmp, k.dteNfs.toDate(), k.seqNfs}, contexto());
    TfmPreview::Visualiza(doc, this);
}

void TfmManRom::bExcluirClick()
{
    // F6 either deletes or cancels, depending on the status and the note number. Both are read
    // after restringeAoAtual, so a change made elsewhere since the list was opened is taken into
    // account before the choice.
    exigeDireito(2);
    if (!semEditorAberto(QStringLiteral("Existe um Romaneio em Andamento.")) || !restringeAoAtual())
        return;
    if (CmpNfs->value(QStringLiteral("SEQNFS")).toInt() <= 0)
        return;
    const ListaRomaneios::AcaoF6 acao = ListaRomaneios::decideF6(CmpNfs->value(QStringLiteral("SITNFS")).toString(),
                                                                 CmpNfs->value(QStringLiteral("NRONFS")));
    switch (acao.tipo) {
    case ListaRomaneios::AcaoF6::Nada:
        return;
    case ListaRomaneios::AcaoF6::Recusa:
        MostraMensagem(acao.mensagem, QStringLiteral("E"));
        return;
    case ListaRomaneios::AcaoF6::Excluir: {
        if (MostraMensagem(acao.mensagem, QStringLiteral("O")) != 1)
            return;
        bool feito = false;
        try {
            // False means that the row was changed by someone else and was not deleted; other
            // failures arrive as exceptions and pass on once the focus is back on the grid.
            feito = ListaRomaneios::exclui(*CmpNfs);
        } catch (...) {
            grNfs->setFocus();
            throw;
        }
        if (!feito)
            MostraMensagem(UpdateConflictError::alterado(), QStringLiteral("E"));
        // Done after a conflict as well as after a deletion: the user sees either the row as it is
        // stored now or that it is gone.
        ListaRomaneios::abreUm(*CmpNfs, {CodEmpAtual, DteNfsAtual, SeqNfsAtual}, contextoComModo());
        DsNfsDataChange();
        grNfs->setFocus();
        return;
    }
    case ListaRomaneios::AcaoF6::Cancelar: {
        if (MostraMensagem(acao.mensagem, QStringLiteral("O")) != 1)
            return;
        // The remark is required; a dialog closed without one cancels nothing.
        const std::optional<QString> obs = TFrmObsRMN::Pede(this);
        if (!obs)
            return;
        try {
            ListaRomaneios::cancela(*CmpNfs, *obs);
        } catch (...) {
            grNfs->setFocus();
            throw;
        }
        DsNfsDataChange();
        return;
    }
    }
}

void TfmManRom::bSaldoClick()
{
    if (!CmpNfs->isActive() || CmpNfs->isEmpty() || CmpNfs->value(QStringLiteral("CODEMP")).toInt() <= 0)
        return;
    if (!semEditorAberto(QStringLiteral("Existe uma Emissão em Andamento.")) || !restringeAoAtual())
        return;
    // A status that does not accept the operation ends it without a message.
    if (!ListaRomaneios::aceitaSaldoNaoAtendido(CmpNfs->value(QStringLiteral("SITNFS")).toString()))
        return;
    {
        // The inner block destroys the dialog before the list is read again. Its result is not
        // looked at: the reread happens however it was closed.
        TfmManFro dlg(ListaRomaneios::chaveAtual(*CmpNfs), this);
        ModalRunner::exec(&dlg);
    }
    ListaRomaneios::abreUm(*CmpNfs, {CodEmpAtual, DteNfsAtual, SeqNfsAtual}, contextoComModo());
    DsNfsDataChange();
}

// The two statuses are the ones for which DsNfsDataChange puts "F10 - " before the text; a status
// added here needs the same prefix there. Both dialogs are driven through the TfmPsqCro base, and
// any other status does nothing.
void TfmManRom::MostraObservacao()
{
    if (!CmpNfs->isActive() || CmpNfs->isEmpty())
        return;
    const QString sit = CmpNfs->value(QStringLiteral("SITNFS")).toString().trimmed();
    std::unique_ptr<TfmPsqCro> dlg;
    if (sit == QLatin1String("Cancelado"))
        dlg = std::make_unique<TfmPsqCro>(this);
    else if (sit == QLatin1String("Saldo Nao Atendido"))
        dlg = std::make_unique<TfmPsqFro>(this);
    else
        return;
    const ChaveRomaneio k = ListaRomaneios::chaveAtual(*CmpNfs);
    dlg->AbreRomaneio(k.codEmp, k.dteNfs.toDateTime(), k.seqNfs);
    dlg->Executa();
}

void TfmManRom::GeraArquivoTexto(const QString &arquivo)
{
    if (!CmpNfs->isActive() || CmpNfs->isEmpty())
        return;
    const ChaveRomaneio k = ListaRomaneios::chaveAtual(*CmpNfs);
    // The export reads the packing list again from its key and does not use the columns of the
    // grid. A packing list that is not found gets the same message as one that may not be
    // exported.
    const std::optional<exportaromaneio::Dados> d = exportaromaneio::Le(k.codEmp, k.dteNfs.toDate(), k.seqNfs);
    if (!d || !exportaromaneio::PodeExportar(d->cabecalho)) {
        MostraMensagem(QStringLiteral("Operação não Pode ser Realizada. Somente Romaneios Faturados com Nota Fiscal "
                                      "Geram o Arquivo Texto."),
                       QStringLiteral("E"));
        return;
    }
    // The whole text is built in memory before a file name is asked for, so a refused packing list
    // neither opens the dialog nor touches the disk.
    const exportaromaneio::Resultado r = exportaromaneio::Gera(d->empresa, d->cabecalho, d->itens);
    if (!r.gerado()) {
        MostraMensagem(QStringLiteral("Arquivo não Gerado:\n") + r.recusas.join(u'\n'), QStringLiteral("E"));
        return;
    }
    // A caller that passes a path skips the dialog; the menu passes none, so the user chooses.
    // Cancelling the dialog ends the export without a message.
    QString caminho = arquivo;
    if (caminho.isEmpty()) {
        QFileDialog dialogo(this, QStringLiteral("Gerar arquivo texto para importação"));
        dialogo.setObjectName(QStringLiteral("ExportaRomaneio"));
        dialogo.setAcceptMode(QFileDialog::AcceptSave);
        dialogo.setOption(QFileDialog::DontUseNativeDialog);
        dialogo.setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot | QDir::Writable);
        dialogo.setDirectory(Paths::exportDir());
        dialogo.selectFile(exportaromaneio::NomeArquivo(QDate::currentDate()));
        if (ModalRunner::exec(&dialogo) != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
            return;
        caminho = dialogo.selectedFiles().constFirst();
    }
    QString erro;
    bool gravado = false;
    {
        // The header and each item are one step of the bar; the panel goes before any message.
        PainelAguarde progresso(this, QStringLiteral("pnProgresso"), PainelAguarde::ComProgresso);
        // Twelve items give 13 steps. The writing is a single call, so the bar goes from 0
        // straight to 13 when it returns.
        const int passos = static_cast<int>(d->itens.size()) + 1;
        progresso.progresso(0, passos);
        progresso.mostra(QStringLiteral("Aguarde ... Gerando Informações."));
        gravado = exportaromaneio::Grava(caminho, r.conteudo, &erro);
        progresso.progresso(passos, passos);
    }
    if (!gravado) {
        MostraMensagem(erro, QStringLiteral("E"));
        return;
    }
    MostraMensagem(exportaromaneio::MensagemFinal(caminho, r), QStringLiteral("I"));
}

void TfmManRom::DsNfsDataChange()
{
    const bool linha = CmpNfs->isActive() && !CmpNfs->isEmpty();
    const QString sit = linha ? CmpNfs->value(QStringLiteral("SITNFS")).toString().trimmed() : QString();
    // For instance "F10 - Cancelado" tells the user that a remark can be read with F10, while
    // other statuses are shown alone.
    pnSitNfs->setText(sit == QLatin1String("Cancelado") || sit == QLatin1String("Saldo Nao Atendido")
                          ? QStringLiteral("F10 - ") + sit
                          : sit);
    pnHreFat->setText(QStringLiteral(" ") + (linha ? CmpNfs->value(QStringLiteral("HREFAT")).toString().trimmed() : QString()));
    const bool item = CmpNf2->isActive() && !CmpNf2->isEmpty();
    auto v = [this](const char *c) { return CmpNf2->value(QString::fromLatin1(c)).toString().trimmed(); };
    // The three parts are joined with dots, as in 01.02.0003; with no item the label holds one
    // space.
    pnCodPro->setText(item ? v("CODGRU") + u'.' + v("CODSUB") + u'.' + v("CODPRO") : QStringLiteral(" "));
}

// Other keys are ignored, so this can be given any key. The boxes are filled from the row before
// the panel is shown, as they are not bound to the query.
void TfmManRom::grNfsKeyDown(int key)
{
    if (key != Qt::Key_Space || !podeAbrirPainel(*CmpNfs))
        return;
    EdFlgSin->setChecked(CmpNfs->value(QStringLiteral("FLGSIN")).toString().trimmed() == QLatin1String("Sim"));
    EdUfeNfs->setText(CmpNfs->value(QStringLiteral("UFENFS")).toString().trimmed());
    EdCodCf1->setText(CmpNfs->value(QStringLiteral("CODCF1")).toString().trimmed());
    // The CFOP of an issued note is shown, not changed.
    EdCodCf1->setReadOnly(!ListaRomaneios::recusaAliquotas(CmpNfs->value(QStringLiteral("SITNFS")).toString(),
                                                           CmpNfs->value(QStringLiteral("NRONFS")))
                               .isEmpty());
    mostraPainel(pnCabecalho);
}

void TfmManRom::grNf2KeyDown(int key)
{
    if (key != Qt::Key_Space || !podeAbrirPainel(*CmpNf2))
        return;
    // The rates of a packing list whose note was issued stay those of the note.
    const QString recusa = ListaRomaneios::recusaAliquotas(CmpNfs->value(QStringLiteral("SITNFS")).toString(),
                                                           CmpNfs->value(QStringLiteral("NRONFS")));
    if (!recusa.isEmpty()) {
        MostraMensagem(recusa, QStringLiteral("E"));
        return;
    }
    // The rounded texts are kept to compare with later: a stored rate of 7.6 is shown and
    // remembered as "8".
    IcmMostrada = QString::number(CmpNf2->value(QStringLiteral("ICMNF2")).toDouble(), 'f', 0);
    IpiMostrada = QString::number(CmpNf2->value(QStringLiteral("IPINF2")).toDouble(), 'f', 0);
    EdIcmNf2->setText(IcmMostrada);
    EdIpiNf2->setText(IpiMostrada);
    mostraPainel(pnAliquotas);
}

void TfmManRom::pnCabecalhoExit()
{
    // The save is passed as a function and reads the boxes only when it runs. A CFOP box that was
    // read-only gives back the text it was filled with.
    SaiDoPainel(pnCabecalho, QStringLiteral("Confirma Alteração da CFOP ?"), [this] {
        ListaRomaneios::gravaCabecalho(*CmpNfs, EdFlgSin->isChecked(), EdUfeNfs->text(), EdCodCf1->text());
        DsNfsDataChange();
    });
}

void TfmManRom::pnAliquotasExit()
{
    SaiDoPainel(pnAliquotas, QStringLiteral("Confirma Alteração da Aliquota de ICMS ?"), [this] {
        SeqNf2Atual = CmpNf2->value(QStringLiteral("SEQNF2")).toInt();
        // The boxes show whole numbers: one left as shown must not round the item's rate.
        const auto taxa = [this](QLineEdit *ed, const QString &mostrada, const char *coluna) {
            // With 7.6 shown as "8", an untouched box returns the stored 7.6, a typed 12 returns
            // 12, and an "8" typed again returns 8. setText() clears the modified mark, so filling
            // the box does not count as typing. An emptied box gives 0.
            const bool digitada = ed->isModified() || ed->text() != mostrada;
            return digitada ? QVariant(ed->text().toInt()) : CmpNf2->value(QString::fromLatin1(coluna));
        };
        ListaRomaneios::gravaAliquotas(*CmpNf2, CmpNfs->value(QStringLiteral("SITNFS")).toString(),
                                       CmpNfs->value(QStringLiteral("NRONFS")), taxa(EdIcmNf2, IcmMostrada, "ICMNF2"),
                                       taxa(EdIpiNf2, IpiMostrada, "IPINF2"));
        // Moves on to the next item after the save, so that rates can be entered one item after
        // another.
        CmpNf2->next();
        DsNfsDataChange();
    });
}

void TfmManRom::FormKeyDown(int key)
{
    switch (key) {
    case Qt::Key_F3:
        bEditarClick();
        break;
    case Qt::Key_F4:
        bNovoClick();
        break;
    case Qt::Key_F5:
        bImprimirClick();
        break;
    case Qt::Key_F6:
        bExcluirClick();
        break;
    case Qt::Key_F7:
        bSaldoClick();
        break;
    case Qt::Key_F10:
        MostraObservacao();
        break;
    case Qt::Key_Escape:
        // Esc first closes an open panel; only when there is none does it close the list.
        if (!fechaPainelAberto())
            close();
        break;
    default:
        break;
    }
}

void TfmManRom::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_F3:
    case Qt::Key_F4:
    case Qt::Key_F5:
    case Qt::Key_F6:
    case Qt::Key_F7:
    case Qt::Key_F10:
    // These keys stop here and do not reach the base class, which keeps one press from being
    // handled twice. The guard is there because Qt does not support exceptions leaving an event
    // handler.
    case Qt::Key_Escape: {
        const int k = e->key();
        Application::guard([this, k] { FormKeyDown(k); });
        return;
    }
    default:
        TfmPadrao::keyPressEvent(e);
    }
}

void TfmManRom::closeEvent(QCloseEvent *e)
{
    if (editorAberto()) {
        // The close is refused before the message is raised, so the list stays open whatever
        // happens while the message is on screen. An editor opened elsewhere also counts.
        e->ignore();
        Application::guard(
            [] { ErroNoCampo(QStringLiteral("Existem Emissões de Romaneio em Andamento. Por Favor Feche o Formulario.")); });
        return;
    }
    TfmListaFiltrada::closeEvent(e);
}

bool TfmManRom::eventFilter(QObject *o, QEvent *e)
{
    if (o == grNfs && e->type() == QEvent::ContextMenu) {
        auto *c = static_cast<QContextMenuEvent *>(e);
        // The menu can live on the stack because exec() returns only once it is closed. Returning
        // true afterwards keeps the grid from handling the same event itself.
        QMenu menu(this);
        QAction *texto = menu.addAction(QStringLiteral("Gerar arquivo texto para importação"), this,
                                        [this] { Application::guard([this] { GeraArquivoTexto(); }); });
        texto->setToolTip(QStringLiteral("Gerar arquivo texto para importação"));
        menu.addSeparator();
        menu.addAction(QStringLiteral("Imprimir a Lista"), this, [this] { Application::guard([this] { ImprimeLista(); }); });
        menu.addAction(QStringLiteral("Exportar a Lista..."), this,
                       [this] { Application::guard([this] { ExportaLista(); }); });
        menu.exec(c->globalPos());
        return true;
    }
    return TfmListaRomaneios::eventFilter(o, e);
}
