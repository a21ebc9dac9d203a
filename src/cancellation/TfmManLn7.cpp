/*
 * Selects receivable documents into a working list, lets the user mark them, and issues bank slips
 * for the marked ones, either to the preview or as PDF files sent by e-mail. The working rows
 * belong to the key SeqArq, taken when the window is built and ended when it closes, and the calls
 * to BoletosTrabalho and BoletoImpressao that touch them pass it. FatBol only shows those rows, so
 * each change to them is followed by reabre and contaMarcados. Both ways of issuing go through
 * emite, which leaves its result in ultimaEmissao and its pages in ultimoDocumento for the caller
 * to judge. The e-mail run repeats selection and issue once for each document number.
 */
#include "cancellation/TfmManLn7.h"

#include <QAction>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFile>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "cancellation/BoletoImpressao.h"
#include "controls/Mensagens.h"
#include "controls/PainelAguarde.h"
#include "controls/PintaDegrade.h"
#include "frame/TfmPreview.h"
#include "platform/db/DataSource.h"
#include "platform/db/FiltroLista.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/EditKinds.h"
#include "platform/db/Database.h"
#include "services/Email.h"
#include "services/Funcoes.h"

namespace {

/// The issue mark as a check box: ticked for "Sim".
class MarcaBoletoDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The base call fills the option from the model, so the changes must follow it. The text is
    // cleared to leave the tick alone in the cell, and a value other than "Sim", an empty one
    // included, shows unticked.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->features |= QStyleOptionViewItem::HasCheckIndicator;
        option->checkState =
            index.data(Qt::DisplayRole).toString().trimmed() == QLatin1String("Sim") ? Qt::Checked : Qt::Unchecked;
        option->text.clear();
        option->displayAlignment = Qt::AlignCenter;
    }
};

QLabel *painelVermelho(QWidget *pai, const char *nome, const QString &texto)
{
    auto *l = new QLabel(texto, pai);
    l->setObjectName(QString::fromLatin1(nome));
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Qt::red);
    l->setPalette(p);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// Finds a field by name without regard to case, and gives -1 when there is none. The callers pass
// the result straight to valueAt, so the names they ask for must be fields of the query.
int coluna(const Query &q, const QString &nome)
{
    for (int c = 0; c < q.fieldCount(); ++c)
        if (q.field(c).name().compare(nome, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

/// Documents the grid shows without scrolling.
constexpr int kDocumentosVisiveis = 10;
const QString kDica = QStringLiteral("Barra de espaço-Selecionar ou não um documento para emitir boleto");

} // namespace

TfmManLn7::TfmManLn7(QWidget *parent) : TfmListaFiltrada(parent)
{
    setObjectName(QStringLiteral("fmManLn7"));
    setWindowTitle(QStringLiteral("Emissão de boleto bancário"));
    setAttribute(Qt::WA_DeleteOnClose);
    EscFecha = true;
    resize(900, 482);

    // Prepared here but opened only by the first selection, which is why temLinhas, linhaMudou and
    // EdPesquisaChange test isActive.
    FatBol = new Query(this, QStringLiteral("FatBol"));
    BoletosTrabalho::preparaLista(*FatBol);
    DsFatBol = new DataSource(this, FatBol, QStringLiteral("DsFatBol"));

    auto *layout = new QVBoxLayout(this);
    auto *cab = new CabecalhoDegrade(this);
    cab->setObjectName(QStringLiteral("PaintBox"));
    cab->setFixedHeight(24);
    layout->addWidget(cab);

    QGridLayout *g = nullptr;
    QGroupBox *gb = montaFiltros(BoletosTrabalho::lista(), &g);
    gb->setTitle(QStringLiteral("Informações para pesquisa"));
    // Sets the pointers of the range boxes, each pair being the lower and upper end of one filter.
    // It must run before these boxes are used.
    ligaCaixas("NUMRES1", EdPsqId_PedRes1, "NUMRES2", EdPsqId_PedRes2, "NRONFS1", EdPsqNroNfs1, "NRONFS2", EdPsqNroNfs2,
               "DTECRE1", EdPsqDteFat1, "DTECRE2", EdPsqDteFat2, "VLPCRP1", EdPsqVlpCrp1, "VLPCRP2", EdPsqVlpCrp2);
    codigoDoFiltro(QStringLiteral("CODEMP"), EdPsqCodEmp, EdPsqApeEmp, bPsqEmp);
    codigoDoFiltro(QStringLiteral("CODCLI"), EdPsqCodCli, EdPsqNomCli, bPsqCli);
    codigoDoFiltro(QStringLiteral("CODVEN"), EdPsqCodVen, EdPsqApeVen, bPsqVen);
    codigoDoFiltro(QStringLiteral("CODBAN"), EdPsqCodBan, EdPsqNomBan, bPsqBan);
    // This window's own hints on its search buttons.
    bPsqEmp->setToolTip(QStringLiteral("Pesquisar empresas cadastradas"));
    bPsqCli->setToolTip(QStringLiteral("Pesquisar clientes cadastrados"));
    bPsqVen->setToolTip(QStringLiteral("Pesquisar vendedores cadastrados"));
    bPsqBan->setToolTip(QStringLiteral("Pesquisar locais de cobrança cadastrados"));
    QGroupBox *gbStatus = nullptr;
    grupoOpcoes(gb, QStringLiteral(" Status "),
                {{QStringLiteral("Emitidos"), &rbEmitidos}, {QStringLiteral("Não emitidos"), &rbNaoEmitidos},
                 {QStringLiteral("Todos"), &rbTodos}},
                1, "rgEmitidos", &gbStatus, false);
    g->addWidget(gbStatus, 0, 4, 4, 1);
    bSelecionar = new QPushButton(QStringLiteral("&Selecionar"), gb);
    bSelecionar->setObjectName(QStringLiteral("bSelecionar"));
    g->addWidget(bSelecionar, 4, 4);
    btnEnviarPorEmail = new QPushButton(QStringLiteral("Enviar Por Email"), gb);
    btnEnviarPorEmail->setObjectName(QStringLiteral("btnEnviarPorEmail"));
    g->addWidget(btnEnviarPorEmail, 5, 4);
    layout->addWidget(gb);

    auto *gbLista = new QGroupBox(QStringLiteral("Documentos selecionados"), this);
    auto *ll = new QVBoxLayout(gbLista);
    auto *linhaPesquisa = new QHBoxLayout;
    linhaPesquisa->addWidget(new QLabel(QStringLiteral(" Numero do documento:"), gbLista));
    EdPesquisa = campoNumero(gbLista, "EdPesquisa");
    linhaPesquisa->addWidget(EdPesquisa);
    linhaPesquisa->addStretch();
    ll->addLayout(linhaPesquisa);
    grBol = new DbGrid(gbLista);
    grBol->setObjectName(QStringLiteral("grBol"));
    grBol->setDataSource(DsFatBol);
    colunasDeclaradas(BoletosTrabalho::lista(), grBol, FatBol);
    // The delegate is tied to a position, counted from zero. A change in the order of the declared
    // columns has to move this number too.
    grBol->setItemDelegateForColumn(6, new MarcaBoletoDelegate(grBol));
    grBol->setReadOnlyRows();
    // Lets eventFilter take Space and F4 before the grid handles them itself.
    grBol->installEventFilter(this);
    acSelecionarTodos = new QAction(QStringLiteral("Selecionar todos"), grBol);
    acDesmarcarTodos = new QAction(QStringLiteral("Desmarcar todos"), grBol);
    grBol->addAction(acSelecionarTodos);
    grBol->addAction(acDesmarcarTodos);
    // With this policy a right click on the grid shows the two actions above as its menu.
    grBol->setContextMenuPolicy(Qt::ActionsContextMenu);
    // The filters take most of the window: the grid keeps room for ten documents, so the marks
    // are checked before the slips are issued (the window grows to it, within a 1366x768 screen).
    grBol->setMinimumHeight(grBol->horizontalHeader()->sizeHint().height()
                            + kDocumentosVisiveis * grBol->verticalHeader()->defaultSectionSize() + 2 * grBol->frameWidth());
    ll->addWidget(grBol, 1);
    layout->addWidget(gbLista, 1);

    auto *paineis = new QHBoxLayout;
    pnBanco = painelVermelho(this, "pnBanco", QStringLiteral(" Local de cobranca: "));
    pnNosNum = painelVermelho(this, "pnNosNum", QStringLiteral(" Número bancário: "));
    auto *pnQtd = painelVermelho(this, "pnQtd", QStringLiteral(" Qtde de documentos selecionados:"));
    pnQtdReg = painelVermelho(this, "pnQtdReg", QStringLiteral("0 "));
    paineis->addWidget(pnBanco, 2);
    paineis->addWidget(pnNosNum, 2);
    paineis->addWidget(pnQtd);
    paineis->addWidget(pnQtdReg);
    layout->addLayout(paineis);
    auto *rodape = new QHBoxLayout;
    pnTexto = painelVermelho(this, "pnTexto", QString());
    pnTexto->setFrameShape(QFrame::NoFrame);
    bImprimir = new QPushButton(QStringLiteral("F4-Imprimir"), this);
    bImprimir->setObjectName(QStringLiteral("bImprimir"));
    // Stays off until a selection has found rows. Without focus, a click on it does not take the
    // keyboard away from the grid.
    bImprimir->setEnabled(false);
    bImprimir->setFocusPolicy(Qt::NoFocus);
    rodape->addWidget(pnTexto, 1);
    rodape->addWidget(bImprimir);
    layout->addLayout(rodape);

    pnSequenc = new PainelAguarde(this, QStringLiteral("pnSequenc"), PainelAguarde::ComProgresso);
    pbSequenc = pnSequenc->barra();

    connectGuarded(bSelecionar, &QPushButton::clicked, this, &TfmManLn7::bSelecionarClick);
    connectGuarded(bImprimir, &QPushButton::clicked, this, &TfmManLn7::bImprimirClick);
    connectGuarded(btnEnviarPorEmail, &QPushButton::clicked, this, &TfmManLn7::btnEnviarPorEmailClick);
    connectGuarded(acSelecionarTodos, &QAction::triggered, this, [this] { marcaTodos(true); });
    connectGuarded(acDesmarcarTodos, &QAction::triggered, this, [this] { marcaTodos(false); });
    connectGuarded(EdPesquisa, &QLineEdit::textChanged, this, &TfmManLn7::EdPesquisaChange);
    acompanhaLinha(DsFatBol, [this] { linhaMudou(); });
    // The hint on the space bar is shown while the focus is where Space marks a row, and cleared
    // when it goes to the filters. Other controls of the window leave the text as it is. The new
    // widget is null when the application loses the focus, and it may belong to another window;
    // both cases are ignored.
    connect(qApp, &QApplication::focusChanged, this, [this, gb](QWidget *, QWidget *agora) {
        if (!agora || !isAncestorOf(agora))
            return;
        if (agora == grBol || agora == EdPesquisa)
            pnTexto->setText(kDica);
        else if (gb->isAncestorOf(agora))
            pnTexto->clear();
    });

    FormCreate();
    // The key has to exist before the first selection, since each step from there on works on the
    // rows stored under it.
    SeqArq = m_chave.abre(GeraSeqArq(), &BoletosTrabalho::apaga);
}

TfmManLn7::~TfmManLn7() = default;

void TfmManLn7::closeEvent(QCloseEvent *e)
{
    // The key is ended before the base class handles the close, because the window deletes itself
    // once the close is accepted.
    m_chave.encerra();
    TfmPadrao::closeEvent(e);
}

void TfmManLn7::showEvent(QShowEvent *e)
{
    TfmPadrao::showEvent(e);
    // Today's date is put in only at the first show. If the window is hidden and shown again, the
    // dates typed by the user stay.
    if (!m_mostrado) {
        m_mostrado = true;
        const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
        EdPsqDteFat1->setText(hoje);
        EdPsqDteFat2->setText(hoje);
    }
    EdPsqId_PedRes1->setFocus();
}

// Starts from the values of all the boxes and corrects what they cannot tell by themselves. The
// status falls back to the documents not yet issued when neither of the other two options is
// checked.
FiltroBoletos TfmManLn7::filtro() const
{
    FiltroBoletos f;
    f.valores = valoresDasCaixas();
    // A date box counts only when it holds a digit.
    for (const char *nome : {"DTECRE1", "DTECRE2"}) {
        const QString n = QString::fromLatin1(nome);
        // A box holding only separators, such as "  /  /    ", has text but no date. Its entry is
        // removed, so that end of the period does not limit the selection.
        if (!f.valores.value(n).toString().contains(QRegularExpression(QStringLiteral("[0-9]"))))
            f.valores.remove(n);
    }
    f.status = rbEmitidos->isChecked() ? FiltroBoletos::Emitidos
               : rbTodos->isChecked()  ? FiltroBoletos::Todos
                                       : FiltroBoletos::NaoEmitidos;
    return f;
}

// Rows count only if the first one has a company number above zero. The actions that mark, issue
// or send start with this test, so they do nothing before the first selection or after an empty
// one.
bool TfmManLn7::temLinhas() const
{
    return FatBol->isActive() && !FatBol->isEmpty() && FatBol->valueAt(0, coluna(*FatBol, QStringLiteral("CODEMP"))).toInt() > 0;
}

// Closes and opens the query again, because the rows are changed outside it. The current row is
// lost, and a caller that needs it must find it again. All rows are fetched, as the search and the
// e-mail run go through them by recordCount.
void TfmManLn7::reabre()
{
    FatBol->close();
    FatBol->setParam(QStringLiteral("SeqArq"), SeqArq);
    FatBol->open();
    FatBol->fetchAll();
}

void TfmManLn7::contaMarcados()
{
    // The count comes from the working rows, not from the grid, so it has to be asked again after
    // each change of the marks.
    const int n = BoletosTrabalho::marcados(SeqArq);
    pnQtdReg->setText(n > 0 ? QString::number(n) + QLatin1Char(' ') : QStringLiteral("0 "));
}

void TfmManLn7::linhaMudou()
{
    if (!FatBol->isActive() || FatBol->isEmpty()) {
        pnBanco->setText(QStringLiteral(" Local de cobranca: "));
        pnNosNum->setText(QStringLiteral(" Número bancário: "));
        return;
    }
    const int codBan = FatBol->value(QStringLiteral("CODBAN")).toInt();
    // A bank code below 1 means no collection place, and only the caption is left. With the name
    // "ABC" and code 7 the panel reads " Local de cobranca: ABC ( 7 )".
    pnBanco->setText(codBan < 1 ? QStringLiteral(" Local de cobranca: ")
                                : QStringLiteral(" Local de cobranca: ") + FatBol->value(QStringLiteral("NOMBAN")).toString().trimmed()
                                      + QStringLiteral(" ( ") + QString::number(codBan) + QStringLiteral(" )"));
    pnNosNum->setText(QStringLiteral(" Número bancário: ") + FatBol->value(QStringLiteral("NOSNUM")).toString().trimmed());
}

void TfmManLn7::bSelecionarClick()
{
    // Moving the focus to the button ends the editing of a box before the filter is read. When the
    // grid has the focus no box is being edited, so it is left there.
    if (QWidget *w = focusWidget(); w && w != grBol)
        bSelecionar->setFocus();
    try {
        BoletosTrabalho::seleciona(SeqArq, contexto(), filtro());
    } catch (const FiltroLista::ValorInvalido &v) {
        recusaNaCaixa(v);
    }
    reabre();
    contaMarcados();
    // An empty selection leaves the button as it was, so bImprimirClick tests the rows itself.
    if (temLinhas())
        bImprimir->setEnabled(true);
    grBol->setFocus();
}

void TfmManLn7::marcaLinha()
{
    if (!temLinhas())
        return;
    // Empties the search so that the next number can be typed at once. The current row does not
    // move, because EdPesquisaChange returns on an empty text.
    if (EdPesquisa->hasFocus() && !EdPesquisa->text().isEmpty())
        EdPesquisa->clear();
    const int linha = FatBol->recNo();
    // The position does not survive reabre, so the four fields that identify the row are kept. The
    // row number serves only the failure path below.
    const QVariantList chave{FatBol->value(QStringLiteral("CODEMP")), FatBol->value(QStringLiteral("DTECRE")),
                             FatBol->value(QStringLiteral("NUMCRE")), FatBol->value(QStringLiteral("NUMCRP"))};
    // The mark is toggled: "Nao" becomes "Sim", and whatever else is stored, an empty value
    // included, becomes "Nao".
    const bool desmarcada = FatBol->value(QStringLiteral("FLGIMP")).toString().trimmed() == QLatin1String("Nao");
    FatBol->edit();
    FatBol->setValue(QStringLiteral("FLGIMP"), desmarcada ? QStringLiteral("Sim") : QStringLiteral("Nao"));
    try {
        FatBol->applyUpdates();
    } catch (...) {
        // When the update fails the pending change is dropped, the stored rows are read again and
        // the same position is restored, so the grid does not show a mark that was not saved. The
        // error then goes on to the guard around the call.
        FatBol->cancelUpdates();
        reabre();
        FatBol->setRecNo(linha);
        grBol->setFocus();
        throw;
    }
    reabre();
    contaMarcados();
    FatBol->locate(QStringLiteral("CODEMP;DTECRE;NUMCRE;NUMCRP"), chave);
    // Moves to the next document, so pressing Space repeatedly marks one after another. Rows count
    // from zero: among five, row 2 goes on to row 3, while row 4 is the last and stays.
    if (FatBol->recNo() < FatBol->recordCount() - 1)
        FatBol->next();
    grBol->setFocus();
}

void TfmManLn7::marcaTodos(bool marca)
{
    if (!temLinhas())
        return;
    // A pending edit in the grid is dropped first, since the marks are changed directly in the
    // working rows and then read again.
    FatBol->cancelUpdates();
    EdPesquisa->clear();
    BoletosTrabalho::marcaTodos(SeqArq, marca);
    reabre();
    contaMarcados();
}

// Goes to the first row whose document number begins with the typed digits. With the rows 118, 120
// and 1234, typing "12" stops at 120 and "123" at 1234. If none matches, the current row stays.
void TfmManLn7::EdPesquisaChange()
{
    const QString t = EdPesquisa->text().trimmed();
    if (t.isEmpty() || !FatBol->isActive())
        return;
    const int col = coluna(*FatBol, QStringLiteral("NUMCRE"));
    for (int row = 0; row < FatBol->recordCount(); ++row)
        if (FatBol->valueAt(row, col).toString().startsWith(t)) {
            FatBol->setRecNo(row);
            return;
        }
}

void TfmManLn7::bImprimirClick()
{
    if (!temLinhas() || !bImprimir->isEnabled())
        return;
    // The flag is set from the start of emite until its guard runs, so a second request in between
    // gets this message and starts nothing.
    if (m_emitindo) {
        MostraMensagem(QStringLiteral("Emissão de boletos já em andamento."), QStringLiteral("E"));
        return;
    }
    if (MostraMensagem(QStringLiteral("Confirma emissão dos boletos ?"), QStringLiteral("O")) != 1)
        return;
    emite({});
    // emite has already shown the message for a refused run. Otherwise failures are summed up
    // first, and only a run with no failure and nothing issued is reported as having no marked
    // document.
    if (ultimaEmissao.recusada)
        return;
    if (!ultimaEmissao.falhas.isEmpty())
        MostraMensagem(BoletosTrabalho::resumo(ultimaEmissao), QStringLiteral("E"));
    else if (ultimaEmissao.emitidos == 0)
        MostraMensagem(QStringLiteral("Nenhum documento marcado para emissão de boleto."), QStringLiteral("E"));
}

// Issues the marked documents, builds their pages and sends them to the preview when pdf is empty,
// or to that file when it is not. A file that cannot be written is added to the failures of
// ultimaEmissao, with no document number. With no sheets nothing is shown or written, and
// ultimoDocumento is still replaced.
void TfmManLn7::emite(const QString &pdf)
{
    m_emitindo = true;
    // Its destructor runs on each way out, a refusal or an exception included, so the flag and the
    // waiting panel cannot be left on. Reading the list again may fail, and it is guarded because
    // an exception leaving a destructor would end the program.
    struct Guarda
    {
        TfmManLn7 *fm;
        ~Guarda()
        {
            fm->m_emitindo = false;
            fm->pnSequenc->esconde();
            Application::guard([this] {
                fm->reabre();
                fm->contaMarcados();
            });
            fm->grBol->setFocus();
        }
    } guarda{this};

    ultimoDocumento = ReportDocument();
    pnSequenc->progresso(0, 1);
    pnSequenc->mostra(QStringLiteral("Aguarde. Configurando os boletos..."));
    // One date serves both the issue and the printed texts, so they agree even if midnight passes
    // during the run. dataEmissao replaces today's date when it is set.
    const QDate hoje = dataEmissao.isValid() ? dataEmissao : QDate::currentDate();
    ultimaEmissao = BoletosTrabalho::emite(
        SeqArq, [this](int feitos, int total) { pnSequenc->progresso(feitos, total); }, hoje);
    if (ultimaEmissao.recusada) {
        MostraMensagem(QStringLiteral("Emissão de boletos já em andamento."), QStringLiteral("E"));
        return;
    }
    pnSequenc->esconde();

    QList<TextosBoleto> textos;
    for (const FolhaBoleto &f : BoletoImpressao::folhas(SeqArq))
        textos.append(BoletoImpressao::textos(f, contexto(), hoje));
    ultimoDocumento = BoletoImpressao::documento(textos);
    if (!textos.isEmpty()) {
        if (pdf.isEmpty())
            TfmPreview::Visualiza(ultimoDocumento, this, {}, true);
        else if (!ultimoDocumento.writePdf(pdf))
            ultimaEmissao.falhas.append({QString(), QStringLiteral("Não foi possível gravar o arquivo %1.").arg(pdf)});
    }
    // Comes after the pages are built, because folhas reads by the same key. A refused run or an
    // exception leaves before this point. The guard then reads the list again.
    BoletosTrabalho::apaga(SeqArq);
}

void TfmManLn7::btnEnviarPorEmailClick()
{
    if (!temLinhas())
        return;
    if (m_emitindo) {
        MostraMensagem(QStringLiteral("Emissão de boletos já em andamento."), QStringLiteral("E"));
        return;
    }
    // The documents of the grid, in its order, each with its client.
    QList<QPair<int, int>> documentos;
    const int colNum = coluna(*FatBol, QStringLiteral("NUMCRE"));
    const int colCli = coluna(*FatBol, QStringLiteral("CODCLI"));
    for (int row = 0; row < FatBol->recordCount(); ++row) {
        const int numCre = FatBol->valueAt(row, colNum).toInt();
        // A document with several instalments has one row for each. Three rows numbered 500 give
        // one entry, with the client of the first. The numbers are collected before the loop
        // because each selection below refills the grid.
        bool visto = false;
        for (const auto &d : std::as_const(documentos))
            visto = visto || d.first == numCre;
        if (!visto)
            documentos.append({numCre, FatBol->valueAt(row, colCli).toInt()});
    }
    // The run's own folder: its files, and nothing else, go with it at the end.
    QTemporaryDir pasta;
    if (!pasta.isValid())
        ErroNoCampo(QStringLiteral("Não foi possível criar a pasta temporária dos boletos."));
    BoletosTrabalho::ResultadoEmissao total;
    int enviados = 0;
    for (const auto &[numCre, codCli] : std::as_const(documentos)) {
        const QString email = Database::scalar(QStringLiteral("Select EM1CLI From FinCli Where CodCli = :CodCli"),
                                               {{QStringLiteral("CodCli"), codCli}})
                                  .toString()
                                  .trimmed();
        // A client without a valid address is added to the failures before anything is selected,
        // so this run does not issue that document, and the next one follows.
        if (email.isEmpty() || !EmailValido(email)) {
            total.falhas.append({QString::number(numCre), QStringLiteral("Cliente %1 sem e-mail válido.").arg(codCli)});
            continue;
        }
        // The same number at both ends narrows the selection to this document: 1234 to 1234. The
        // other filters stay as the user left them and still apply.
        EdPsqNroNfs1->setText(QString::number(numCre));
        EdPsqNroNfs2->setText(QString::number(numCre));
        bSelecionarClick();
        const QString arquivo = pasta.filePath(QStringLiteral("%1_%2.pdf").arg(codCli).arg(numCre));
        emite(arquivo);
        // Each call of emite replaces ultimaEmissao, so its figures are added to the total before
        // the next document.
        total.emitidos += ultimaEmissao.emitidos;
        total.falhas += ultimaEmissao.falhas;
        // No message is sent without its attachment. A file that could not be written is already
        // among the failures, as emite added it.
        if (ultimaEmissao.recusada || ultimoDocumento.pageCount() == 0 || !QFile::exists(arquivo))
            continue;
        if (EnviaEmail(1, QStringLiteral("Boleto bancário - Nota fiscal %1").arg(numCre),
                       QStringLiteral("Segue em anexo o boleto bancário da nota fiscal %1.").arg(numCre), email, {arquivo}, 0))
            ++enviados;
        else
            total.falhas.append({QString::number(numCre), QStringLiteral("Falha no envio do e-mail para %1.").arg(email)});
    }
    EdPsqNroNfs1->clear();
    EdPsqNroNfs2->clear();
    // After the run the result covers all the documents, not just the last one issued.
    ultimaEmissao = total;
    if (total.falhas.isEmpty())
        MostraMensagem(QStringLiteral("Procediemento Finalizado com Sucesso."), QStringLiteral("I"));
    else
        MostraMensagem(QStringLiteral("%1 e-mail(s) enviado(s). ").arg(enviados) + BoletosTrabalho::resumo(total),
                       QStringLiteral("E"));
}

void TfmManLn7::keyPressEvent(QKeyEvent *e)
{
    // Serves F4 while the focus is outside the grid. Within the grid, eventFilter takes the key
    // first.
    if (e->key() == Qt::Key_F4 && isPlainKey(e)) {
        Application::guard([this] { bImprimirClick(); });
        return;
    }
    TfmPadrao::keyPressEvent(e);
}

bool TfmManLn7::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress && o == grBol) {
        auto *k = static_cast<QKeyEvent *>(e);
        // Returning true ends the key here, so the grid does not also act on Space with its own
        // selection.
        if (k->key() == Qt::Key_Space) {
            Application::guard([this] { marcaLinha(); });
            return true;
        }
        if (k->key() == Qt::Key_F4 && isPlainKey(k)) {
            Application::guard([this] { bImprimirClick(); });
            return true;
        }
    }
    // In the search box Space marks the row that was found and is not typed into the number, so a
    // document can be searched and marked without leaving the box.
    if (e->type() == QEvent::KeyPress && o == EdPesquisa && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Space) {
        Application::guard([this] { marcaLinha(); });
        return true;
    }
    return TfmListaFiltrada::eventFilter(o, e);
}
