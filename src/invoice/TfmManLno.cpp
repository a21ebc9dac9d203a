/*
 * Lists released orders in PedLib, with the invoicings of the current one following in FatPed, and
 * starts the actions on them: return to release, edit, issue, print and remarks. Issuing and
 * editing first narrow the list to one release with ReconsultaChave, which also fills the Sel
 * members that AbreEditor hands to the editor. When the editor closes, NotaFechada brings the list
 * up to date, going back to the full list if it was narrowed. Only one editor is open at a time,
 * tracked by m_editor: GuardaEditor brings it forward instead of starting another action, and
 * closeEvent refuses to close the list under it.
 */
#include "invoice/TfmManLno.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "controls/Mensagens.h"
#include "controls/ThGrid.h"
#include "frame/JanelaPrincipal.h"
#include "invoice/TfmManNot.h"
#include "invoice/TfmManObp.h"
#include "platform/db/DataSource.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/files/IniFile.h"
#include "platform/files/Paths.h"
#include "platform/textprint/TextPrintJob.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/EditKinds.h"
#include "services/Funcoes.h"

namespace {
// The button takes no focus, so a click leaves it on the grid or box where the person was working.
// The parent pai owns the button; the layout only places it.
QPushButton *lnoBotao(QWidget *pai, const char *nome, const QString &texto, const QString &dica, QHBoxLayout *lay)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setToolTip(dica);
    b->setFlat(true);
    b->setFocusPolicy(Qt::NoFocus);
    lay->addWidget(b);
    return b;
}
/// What the NF-e list shows differently from the paper one.
struct DiferencasLista
{
    VarianteNota variante;
    const char *nome;
    // Read as UTF-8 because of its accents, as emAberto is, whereas nome is read as Latin-1 and
    // should stay plain ASCII.
    const char *titulo;
    const char *emAberto; ///< F4 on a release whose invoicing is open
};

// The first entry is also what lnoDiferencas returns for a variant that is not in the table, so
// the order matters.
const DiferencasLista kLnoVariantes[] = {
    {VarianteNota::Papel, "fmManLno", "Notas fiscais (Comercial)",
     "Operação não Pode ser Realizada. Liberação do Pedido com Faturamento em Aberto. Verifique F3 para alterar NF.["},
    {VarianteNota::NFe, "fmManLno_NFE", "Notas fiscais (Comercial) - Emissão da NF-e",
     "Operação não Pode ser Realizada. Liberação do Pedido com Faturamento em Aberto. Verifique F3 para alterar NF."},
};

const DiferencasLista &lnoDiferencas(VarianteNota v)
{
    for (const DiferencasLista &d : kLnoVariantes)
        if (d.variante == v)
            return d;
    return kLnoVariantes[0];
}
} // namespace

TfmManLno::TfmManLno(QWidget *parent, VarianteNota variante) : TfmListaFiltrada(parent), m_variante(variante)
{
    setObjectName(QString::fromLatin1(lnoDiferencas(variante).nome));
    setWindowTitle(QString::fromUtf8(lnoDiferencas(variante).titulo));
    setAttribute(Qt::WA_DeleteOnClose);

    PedLib = new Query(this, QStringLiteral("PedLib"));
    // The empty second argument is the order number searched for; bAtualizarClick and Reabre pass
    // the text of the box there.
    LiberacoesFaturamento::preparaLista(*PedLib, {}, contextoComModo(), m_variante);
    PedLib->setKeyFields(LiberacoesFaturamento::lista().camposChave());
    DsLib = new DataSource(this, PedLib, QStringLiteral("DsLib"));
    FatPed = new Query(this, QStringLiteral("FatPed"));
    FatPed->setSql(LiberacoesFaturamento::sqlFaturamentos());
    // The link feeds the current PedLib row into FatPed's four parameters, so moving in the upper
    // grid changes which invoicings are shown. Reabre reads these same parameters to tell whether
    // that happened.
    FatPed->setMaster(PedLib, QStringLiteral("CodEmp;DteRes;NumRes;SeqLib"));
    FatPed->field(QStringLiteral("TOTGER")).setDisplayFormat(QStringLiteral("###,###,##0.00"));
    DsFat = new DataSource(this, FatPed, QStringLiteral("DsFat"));

    auto *lay = new QVBoxLayout(this);
    auto *topo = new QHBoxLayout;
    topo->addWidget(new QLabel(LiberacoesFaturamento::lista().filtro(QStringLiteral("NUMRES"))->rotulo, this));
    EdPsqNumRes = campoNumero(this, "EdPsqNumRes");
    topo->addWidget(EdPsqNumRes);
    bAtualizar = new QPushButton(QStringLiteral("&Localizar o Pedido"), this);
    bAtualizar->setObjectName(QStringLiteral("bAtualizar"));
    bAtualizar->setDefault(true);
    topo->addWidget(bAtualizar);
    lay->addLayout(topo);
    lay->addWidget(new QLabel(QStringLiteral("Pedidos Selecionados"), this));
    grLib = new ThGrid(this);
    grLib->setObjectName(QStringLiteral("grLib"));
    grLib->setDataSource(DsLib);
    grLib->installEventFilter(this);
    colunasDeclaradas(LiberacoesFaturamento::lista(), grLib, PedLib);
    lay->addWidget(grLib, 2);
    defineLista(PedLib, grLib, windowTitle());
    pnCodCli = new QLabel(this);
    pnCodCli->setObjectName(QStringLiteral("pnCodCli"));
    lay->addWidget(pnCodCli);
    lay->addWidget(new QLabel(QStringLiteral("Notas Emitidas"), this));
    grFat = new ThGrid(this);
    grFat->setObjectName(QStringLiteral("grFat"));
    grFat->setDataSource(DsFat);
    grFat->installEventFilter(this);
    grFat->setColumnsInCharacters({{QStringLiteral("SEQFAT"), QStringLiteral("No. Liberação "), 14},
                                   {QStringLiteral("DTEFAT"), QStringLiteral("Emissão"), 10},
                                   {QStringLiteral("LOGUSU"), QStringLiteral("Responsavel"), 59},
                                   {QStringLiteral("TOTGER"), QStringLiteral("Total Faturado"), 10}});
    lay->addWidget(grFat, 1);
    pnSitFat = new QLabel(this);
    pnSitFat->setObjectName(QStringLiteral("pnSitFat"));
    lay->addWidget(pnSitFat);
    auto *botoes = new QHBoxLayout;
    bLiberar = lnoBotao(this, "bLiberar", QStringLiteral("F2 - Voltar para Liberação"),
                        QStringLiteral("Retornar o Pedido para a Liberação para Possiveis Alterações"), botoes);
    bEditar = lnoBotao(this, "bEditar", QStringLiteral("F3-Editar Nota"),
                       QStringLiteral("Editar Notas Fiscais Existentes para a Liberação Pendente"), botoes);
    bEmitir = lnoBotao(this, "bEmitir", QStringLiteral("F4 - Emitir Nota"),
                       QStringLiteral("Emitir Nota Fiscal para Liberação Pendente"), botoes);
    bImprimir = lnoBotao(this, "bImprimir", QStringLiteral("F5 - Imprimir"),
                         QStringLiteral("Imprimir Via de Separação dos Itens do Pedido"), botoes);
    bObservar = lnoBotao(this, "bObservar", QStringLiteral("F6 - Observações"),
                         QStringLiteral("Verificar observações do pedido"), botoes);
    lay->addLayout(botoes);

    connectGuarded(bAtualizar, &QPushButton::clicked, this, &TfmManLno::bAtualizarClick);
    connectGuarded(bLiberar, &QPushButton::clicked, this, &TfmManLno::bLiberarClick);
    connectGuarded(bEditar, &QPushButton::clicked, this, &TfmManLno::bEditarClick);
    connectGuarded(bEmitir, &QPushButton::clicked, this, &TfmManLno::Mu);
    connectGuarded(bImprimir, &QPushButton::clicked, this, &TfmManLno::bImprimirClick);
    connectGuarded(bObservar, &QPushButton::clicked, this, &TfmManLno::bObservarClick);
    // Both scroll handlers write to labels, so they are set only after pnCodCli and pnSitFat
    // exist.
    PedLib->afterScroll = [this](Query &) { AtualizaPainelCliente(); };
    FatPed->afterScroll = [this](Query &q) {
        pnSitFat->setText(q.isEmpty() ? QString() : q.value(QStringLiteral("SITFAT")).toString().trimmed());
    };

    FormCreate();
    // Sets the label's text at once, without relying on a scroll having been reported.
    AtualizaPainelCliente();
    // Enter in the order-number box searches: the key is taken before the base form's focus move.
    qApp->installEventFilter(this);
    EdPsqNumRes->setFocus();
}

// The filter was put on the whole application, so events of other windows also pass through
// eventFilter while this form lives. It is taken off before the form's members go.
TfmManLno::~TfmManLno()
{
    qApp->removeEventFilter(this);
}

// The settings are shared by the lists of both variants for as long as the program runs, and the
// reference returned is to that single object: a caller that wants a change for one print must
// work on a copy, as bImprimirClick does.
TextOutputSettings &TfmManLno::SaidaSeparacao()
{
    // Read once from the settings (section [ImpressaoSeparacao], the keys of the note's); the
    // printer set-up of each print may choose another queue for that print only.
    static TextOutputSettings s = TextOutputSettings::fromIni(IniFile(Paths::settingsFile(QStringLiteral("Config.ini"))),
                                                              QStringLiteral("ImpressaoSeparacao"));
    return s;
}

// Null when no editor is open; GuardaEditor, RetomaFoco and closeEvent decide by it.
TfmManNot *TfmManLno::editorAberto() const
{
    return m_editor.data();
}

void TfmManLno::AtualizaPainelCliente()
{
    // With no current row the code is 0, and the label then shows its caption alone.
    const int cod = PedLib->isActive() && !PedLib->isEmpty() ? PedLib->value(QStringLiteral("CODCLI")).toInt() : 0;
    pnCodCli->setText(QStringLiteral(" Código do Cliente : ")
                      + (cod > 0 ? PreencheZeros(QString::number(cod), 7) : QString()));
}

// An empty key, recognised by codEmp not being above 0, means there is no current release. The
// action methods test for that before doing anything.
ChaveNota TfmManLno::chaveAtual() const
{
    if (!PedLib->isActive() || PedLib->isEmpty())
        return {};
    return {PedLib->value(QStringLiteral("CODEMP")).toInt(), PedLib->value(QStringLiteral("DTERES")).toDate(),
            PedLib->value(QStringLiteral("NUMRES")).toInt(), PedLib->value(QStringLiteral("SEQLIB")).toInt()};
}

// Returns true when an editor is already open, after bringing it to the front; the caller must
// then stop. This keeps a second action from changing the list and the Sel members while a note is
// being edited.
bool TfmManLno::GuardaEditor()
{
    TfmManNot *ed = editorAberto();
    if (!ed)
        return false;
    QWidget *janela = ed;
    // Inside an MDI area the editor is wrapped in a subwindow, and it is this frame that has to be
    // restored and raised.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(ed->parentWidget()))
        janela = sub;
    janela->showNormal();
    janela->raise();
    ed->activateWindow();
    return true;
}

// Reads one release again and leaves it alone in the list, remembering its key in the Sel members.
// False means the release was not found, and callers then give up. The list stays narrowed until
// bAtualizarClick or Reabre reads it in full.
bool TfmManLno::ReconsultaChave(const ChaveNota &c)
{
    CodEmpSel = c.codEmp;
    DteResSel = c.dteRes;
    NumResSel = c.numRes;
    SeqLibSel = c.seqLib;
    LiberacoesFaturamento::preparaChave(*PedLib, c);
    PedLib->open();
    m_soUmaLiberacao = true;
    return !PedLib->isEmpty() && PedLib->value(QStringLiteral("CODEMP")).toInt() > 0;
}

void TfmManLno::Reabre(const ChaveNota &localiza)
{
    // Every released order again (or those of the number searched for), standing on the one
    // that was edited.
    auto liberacaoDosFaturamentos = [this] {
        QVariantList l;
        for (const char *p : {"CodEmp", "DteRes", "NumRes", "SeqLib"})
            l << FatPed->param(QLatin1String(p));
        return l;
    };
    // Taken before PedLib is opened, because opening and locating can move FatPed's parameters to
    // another release. If they stood at company 1, order 500, release 2 and end at the same
    // values, the move did not cause a new reading, so refresh() is called below.
    const QVariantList antes = liberacaoDosFaturamentos();
    LiberacoesFaturamento::preparaLista(*PedLib, EdPsqNumRes->text(), contextoComModo(), m_variante);
    PedLib->open();
    m_soUmaLiberacao = false;
    // With an empty key there is nothing to look for, and the list stays where opening left it.
    if (localiza.codEmp > 0)
        PedLib->locate(QStringLiteral("CODEMP;DTERES;NUMRES;SEQLIB"),
                       QVariantList{localiza.codEmp, localiza.dteRes, localiza.numRes, localiza.seqLib});
    // The invoicings follow the list to the release it stands on, and are read then; standing
    // on the release they were already of, they are read here.
    if (!FatPed->isActive() || liberacaoDosFaturamentos() == antes)
        FatPed->refresh();
    AtualizaPainelCliente();
}

void TfmManLno::RetomaFoco()
{
    // The zero delay lets the event in progress finish, including the closing of the editor,
    // before the focus moves. Giving this as context cancels the call if the form is destroyed
    // first.
    QTimer::singleShot(0, this, [this] {
        Application::guard([this] {
            // If another editor was opened in the meantime, the focus is left with it.
            if (editorAberto())
                return;
            if (auto *janela = qobject_cast<QMdiSubWindow *>(parentWidget())) {
                if (QMdiArea *area = janela->mdiArea())
                    area->setActiveSubWindow(janela);
            }
            activateWindow();
            grLib->setFocus(Qt::OtherFocusReason);
        });
    });
}

// Brings the list up to date after the editor closes, by rereading a single row where possible and
// the whole list otherwise.
void TfmManLno::NotaFechada(const ChaveNota &c, bool emitida)
{
    // Cleared before Reabre reads the box, so that after an issued note the full list comes back
    // and not just the order searched for.
    if (emitida)
        EdPsqNumRes->clear();
    RetomaFoco();
    const QString chave = QStringLiteral("CODEMP;DTERES;NUMRES;SEQLIB");
    const QVariantList valores{c.codEmp, c.dteRes, c.numRes, c.seqLib};
    // Both ways into AbreEditor go through ReconsultaChave, which sets m_soUmaLiberacao, so the
    // usual result is -1 and a full reading. The row is looked up only if bAtualizarClick read the
    // list again while the editor was open.
    const int linha = PedLib->isActive() && !m_soUmaLiberacao ? PedLib->findRow(chave, valores) : -1;
    if (linha < 0 || !PedLib->refreshRow(linha)) {
        // Opened on that release alone, not read yet, or no longer listed: the list is read again.
        Reabre(c);
        return;
    }
    PedLib->locate(chave, valores);
    FatPed->refresh();
    AtualizaPainelCliente();
}

// Also the way back from a narrowed list to the full one: it reads by the text of the box and
// clears m_soUmaLiberacao.
void TfmManLno::bAtualizarClick()
{
    LiberacoesFaturamento::preparaLista(*PedLib, EdPsqNumRes->text(), contextoComModo(), m_variante);
    PedLib->open();
    m_soUmaLiberacao = false;
    AtualizaPainelCliente();
    // An order searched for that the other road invoices: the person is told which.
    if (PedLib->isEmpty())
        if (const QString outra = LiberacoesFaturamento::confereEstradaDoNumero(EdPsqNumRes->text(), m_variante);
            !outra.isEmpty())
            ErroNoCampo(outra, EdPsqNumRes);
}

// Expects the Sel members to be set already: ReconsultaChave fills the release key, and the caller
// fills SeqFatSel.
void TfmManLno::AbreEditor()
{
    auto *ed = new TfmManNot(nullptr, m_variante, {CodEmpSel, DteResSel, NumResSel, SeqLibSel}, SeqFatSel);
    ed->defineContexto(contexto());
    // Set before the editor is shown, so that GuardaEditor and closeEvent already see it.
    m_editor = ed;
    connectGuarded(ed, &TfmManNot::fechado, this, [this](const ChaveNota &c, bool emitida) {
        // Forgotten before NotaFechada runs, because the focus return that it schedules gives up
        // while an editor is still registered.
        m_editor = nullptr;
        NotaFechada(c, emitida);
    });
    MostraFormulario(ed);
}

// Starts the invoicing of the current release and opens the editor on it. The state is judged
// twice: first from the row on screen, which refuses the plain cases without touching the release,
// and then from the result of iniciaFaturamento, which reflects the database.
void TfmManLno::Mu()
{
    if (GuardaEditor())
        return;
    const ChaveNota c = chaveAtual();
    if (c.codEmp <= 0)
        return;
    const QString sit = PedLib->value(QStringLiteral("SITLIB")).toString().trimmed();
    const QString emAberto = QString::fromUtf8(lnoDiferencas(m_variante).emAberto);
    const QString faturado =
        QStringLiteral("Operação não Pode ser Realizada. Liberação do Pedido com Faturamento já Realizado.");
    if (sit == QLatin1String("Faturando"))
        ErroNoCampo(emAberto);
    if (sit == QLatin1String("Faturado"))
        ErroNoCampo(faturado);
    // A release in any state other than the three named is left alone without a message.
    if (sit != QLatin1String("Concluido"))
        return;
    // An order is invoiced on the road of its company's kind only: the start looks at the
    // company in the reading of the transaction that writes, and leaves another road's as it is.
    LiberacoesFaturamento::Inicio r;
    try {
        r = LiberacoesFaturamento::iniciaFaturamento(c, m_variante);
    } catch (...) {
        // After a failure the release is read again, so the list shows its present state when the
        // error reaches the person.
        ReconsultaChave(c);
        throw;
    }
    // Refused before ReconsultaChave, so the list is not narrowed for an order that belongs to the
    // other variant.
    if (r == LiberacoesFaturamento::Inicio::OutraEstrada)
        ErroNoCampo(LiberacoesFaturamento::mensagemOutraEstrada(c.codEmp, m_variante));
    // The release as it now is, alone in the list, with the invoicing the start made.
    if (!ReconsultaChave(c))
        return;
    // The release may have moved on at another desk since this list was read.
    if (r == LiberacoesFaturamento::Inicio::Faturando)
        ErroNoCampo(emAberto);
    if (r == LiberacoesFaturamento::Inicio::Faturado)
        ErroNoCampo(faturado);
    if (r != LiberacoesFaturamento::Inicio::Iniciado)
        return;
    // Reopening PedLib has made FatPed follow to this release, so its current row supplies the
    // invoicing number. A SEQFAT of 3 opens the editor on invoicing 3; an empty FatPed gives 0 and
    // no editor.
    SeqFatSel = FatPed->isActive() && !FatPed->isEmpty() ? FatPed->value(QStringLiteral("SEQFAT")).toInt() : 0;
    if (SeqFatSel > 0)
        AbreEditor();
}

void TfmManLno::bEditarClick()
{
    if (GuardaEditor())
        return;
    if (!FatPed->isActive() || FatPed->isEmpty() || FatPed->value(QStringLiteral("NUMRES")).toInt() <= 0)
        return;
    // The key is taken from the invoicing chosen in the lower grid, not from the release in the
    // upper one.
    const ChaveNota c{FatPed->value(QStringLiteral("CODEMP")).toInt(), FatPed->value(QStringLiteral("DTERES")).toDate(),
                           FatPed->value(QStringLiteral("NUMRES")).toInt(), FatPed->value(QStringLiteral("SEQLIB")).toInt()};
    // Read before ReconsultaChave: reopening PedLib makes FatPed read again, and it may then stand
    // on a different invoicing from the one chosen.
    SeqFatSel = FatPed->value(QStringLiteral("SEQFAT")).toInt();
    if (ReconsultaChave(c))
        AbreEditor();
}

void TfmManLno::bLiberarClick()
{
    if (GuardaEditor())
        return;
    const ChaveNota c = chaveAtual();
    if (c.codEmp <= 0)
        return;
    // The state the person saw: a release that moves on at another desk meanwhile stays as it is.
    const QString sit = PedLib->value(QStringLiteral("SITLIB")).toString().trimmed();
    if (MostraMensagem(QStringLiteral("Confirma Retorno do Pedido para a Liberação ?"), QStringLiteral("S")) != 1)
        return;
    // Reads the release again after the confirmation and stops if it has gone in the meantime.
    if (!ReconsultaChave(c))
        return;
    try {
        // Passes the state seen before the confirmation, not the one just read again, so that the
        // two can be compared.
        LiberacoesFaturamento::retornaLiberacao(c, sit);
    } catch (...) {
        // The list is reread and the grid focused even on failure, and only then does the error go
        // on to the guard.
        PedLib->refresh();
        grLib->setFocus();
        throw;
    }
    PedLib->refresh();
    grLib->setFocus();
}

// Does not call GuardaEditor, so the remarks can be consulted while a note is being edited.
void TfmManLno::bObservarClick()
{
    const ChaveNota c = chaveAtual();
    if (c.codEmp <= 0)
        return;
    TfmManObp dlg(this);
    dlg.PedRes->close();
    // Only three of the four key parts are used: SeqLib is left out, so every release of the same
    // order leads to the same record.
    dlg.PedRes->setParam(QStringLiteral("CodEmp"), c.codEmp);
    dlg.PedRes->setParam(QStringLiteral("DteRes"), c.dteRes);
    dlg.PedRes->setParam(QStringLiteral("NumRes"), c.numRes);
    dlg.PedRes->open();
    dlg.Mostra();
    dlg.Executa();
}

void TfmManLno::bImprimirClick()
{
    if (GuardaEditor())
        return;
    const ChaveNota c = chaveAtual();
    // Reading the release again before asking means a release that has gone is not offered for
    // printing.
    if (c.codEmp <= 0 || !ReconsultaChave(c))
        return;
    if (MostraMensagem(QStringLiteral("Confirma Impressão do Pedido ?"), QStringLiteral("O")) != 1)
        return;
    const TextPrintSettings s = LiberacoesFaturamento::configuracaoSeparacao();
    // The printer set-up before anything is laid out: cancelled, nothing is printed.
    TextOutputSettings destino = SaidaSeparacao();
    // The choice goes into destino, a copy of the shared settings, so it holds for this print
    // only.
    if (!TextPrint::setup(destino, s.title, this))
        return;
    TextPrintJob job(s);
    // The composition has to happen between open() and close(), and the job is delivered only once
    // it is closed.
    job.open();
    LiberacoesFaturamento::compoeSeparacao(job, c);
    job.close();
    TextPrint::deliver(job, destino, this);
}

bool TfmManLno::eventFilter(QObject *o, QEvent *e)
{
    if (o == EdPsqNumRes && e->type() == QEvent::KeyPress) {
        // Enter is tested before isPlainKey, so it searches even with a modifier held.
        const int k = static_cast<QKeyEvent *>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            Application::guard([this] { bAtualizarClick(); });
            return true;
        }
    }
    if (e->type() == QEvent::KeyPress && (o == EdPsqNumRes || o == grLib || o == grFat)
        && isPlainKey(static_cast<QKeyEvent *>(e))) {
        auto *k = static_cast<QKeyEvent *>(e);
        // The action keys act from any control of the list (the grids keep F2 for themselves).
        switch (k->key()) {
        case Qt::Key_F2:
        case Qt::Key_F3:
        case Qt::Key_F4:
        case Qt::Key_F5:
        case Qt::Key_F6:
        case Qt::Key_Escape:
            Application::guard([&] { TeclaAcao(k->key()); });
            // The key counts as handled even when the action did nothing, so the grid or box does
            // not react to it as well.
            return true;
        default:
            break;
        }
    }
    return TfmListaFiltrada::eventFilter(o, e);
}

// The result says whether the key belongs to an action, not whether the action went through. A new
// key also has to be added to the switch in eventFilter, or it will not be intercepted on the
// grids and the search box.
bool TfmManLno::TeclaAcao(int tecla)
{
    switch (tecla) {
    case Qt::Key_Escape: close(); return true;
    case Qt::Key_F2: bLiberarClick(); return true;
    case Qt::Key_F3: bEditarClick(); return true;
    case Qt::Key_F4: Mu(); return true;
    case Qt::Key_F5: bImprimirClick(); return true;
    case Qt::Key_F6: bObservarClick(); return true;
    default: return false;
    }
}

// Covers keys that eventFilter did not take, such as those pressed with the focus on another
// control. FormKeyDown gets its turn next, and TfmPadrao receives only what that leaves.
void TfmManLno::keyPressEvent(QKeyEvent *e)
{
    if (isPlainKey(e) && TeclaAcao(e->key()))
        return;
    if (!FormularioBase::FormKeyDown(e))
        TfmPadrao::keyPressEvent(e);
}

// Escape arrives here too, through close(). Ignoring the event keeps the form alive, which the
// open editor needs because its fechado signal is handled by this list.
void TfmManLno::closeEvent(QCloseEvent *e)
{
    if (editorAberto()) {
        e->ignore();
        // The guard shows the message here, so that the exception does not leave the event
        // handler.
        Application::guard(
            [] { ErroNoCampo(QStringLiteral("Existem Emissões de Nota em Andamento. Por Favor Feche o Formulario.")); });
        return;
    }
    e->accept();
}
