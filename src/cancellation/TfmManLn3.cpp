/*
 * Lists issued notes by filter, shows the items and state of the current one, and cancels it or
 * attaches its XML. A selection copies the filters into m_ultima and opens FatPed with them; each
 * change of row runs linhaMudou, which fills FatPe4 and the status labels. Cancelling narrows the
 * list to one note, remembered in m_sozinha, and Releia reads again either that note or the last
 * selection. RetornoServico takes the answer of a cancellation service and refreshes the open
 * lists.
 */
#include "cancellation/TfmManLn3.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "cancellation/AnexoXmlNota.h"
#include "cancellation/CancelamentoNota.h"
#include "cancellation/TfmManCno.h"
#include "controls/Mensagens.h"
#include "nfe/ProgramaNFe.h"
#include "notes/TipoNota.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/ModalRunner.h"

namespace {

// Built once, at the first call, and shared by the filter boxes and the grid, so both come from
// the same declaration.
const ListaDeclarada &declaracaoLn3()
{
    static const ListaDeclarada l = [] {
        using namespace TabelaLista;
        ListaDeclarada d;
        FiltroDeclarado empresa = FiltroCodigoEmpresa(QStringLiteral("CodEmp"));
        empresa.recusaEmpresa = QStringLiteral("Empresa Informada não localizada.");
        // The two date filters work on the same column, one from and one up to, with both ends
        // included: the same day in both boxes gives that day's notes.
        d.filtros = {
            {"NUMRES", "Pedido", C::Numero, "NumRes", F::Igual, F::Inteiro, "EdPsqId_PedRes"},
            {"NRONFS", "Nota Fiscal", C::Numero, "NroNfs", F::Igual, F::Inteiro, "EdPsqNroNfs", P::AoLado},
            empresa,
            FiltroCodigoCliente(QStringLiteral("CodCli")),
            FiltroCodigoVendedor(QStringLiteral("CodVen")),
            {"DTEFAT1", "Faturamento", C::DataDigitada, "DteFat", F::MaiorIgual, F::Data, "EdPsqDteFat1"},
            {"DTEFAT2", "Faturamento", C::DataDigitada, "DteFat", F::MenorIgual, F::Data, "EdPsqDteFat2", P::Ate},
        };
        d.colunas = {
            {"NRONFS", "Nota Fiscal", 10, "NroNfs", {}},
            {"DTEFAT", "Emissão", 10, "DteFat", QStringLiteral("dd/MM/yyyy")},
            {"CODCLI", "Cliente", 8, "CodCli", {}},
            {"APEVEN", "Vendedor", 24, "ApeVen", {}},
            {"CODCF1", "Padrão Fat.", 10, "CodCf1", {}},
            {"TOTFAT", " Total Itens", 12, "TotFat", QStringLiteral("###,###,##0.00")},
            {"TOTIPI", "        Total IPI", 12, "TotIpi", QStringLiteral("###,###,##0.00")},
            {"TOTGER", "         Total Geral", 12, "TotGer", QStringLiteral("###,###,##0.00")},
            {"TAB", "TAB", 4, "Tab", {}},
        };
        // These columns together identify a row. Tab is part of them and also serves, with the
        // FLGNFE flag, to find the note's family in tipoDe.
        d.chave = QStringList{"Tab", "CodEmp", "DteRes", "NumRes", "SeqLib", "SeqFat", "SeqDev"};
        // An order or a note number finds its notes whatever the rest: every other filter goes.
        d.buscaDireta = {QStringLiteral("NUMRES"), QStringLiteral("NRONFS")};
        return d;
    }();
    return l;
}

} // namespace

// The queries and their data sources exist before the grids that show them, and the row handler is
// connected once the labels it writes to have been created.
TfmManLn3::TfmManLn3(QWidget *parent) : TfmListaFiltrada(parent)
{
    setObjectName(QStringLiteral("fmManLn3"));
    setWindowTitle(QStringLiteral("Notas fiscais (Comercial)  - Cancelamento"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1000, 620);

    FatPed = new Query(this, QStringLiteral("FatPed"));
    ListaCancelamento::preparaLista(*FatPed);
    DsFat = new DataSource(this, FatPed, QStringLiteral("DsFat"));
    FatPe4 = new Query(this, QStringLiteral("FatPe4"));
    DsPe4 = new DataSource(this, FatPe4, QStringLiteral("DsPe4"));

    QVBoxLayout *layout = colunaDaLista();
    QGridLayout *g = nullptr;
    // montaFiltros also hands out its grid layout through g, which is needed to place the select
    // button beside the filters.
    QGroupBox *gb = montaFiltros(declaracaoLn3(), &g);
    ligaCaixas("NUMRES", EdPsqId_PedRes, "NRONFS", EdPsqNroNfs, "DTEFAT1", EdPsqDteFat1, "DTEFAT2", EdPsqDteFat2);
    QPushButton *bt = nullptr;
    codigoDoFiltro(QStringLiteral("CODEMP"), EdPsqCodEmp, EdPsqApeEmp, bt);
    codigoDoFiltro(QStringLiteral("CODCLI"), EdPsqCodCli, EdPsqNomCli, bt);
    codigoDoFiltro(QStringLiteral("CODVEN"), EdPsqCodVen, EdPsqNomVen, bt);
    bSelecionar = botaoSelecionar(gb);
    g->addWidget(bSelecionar, 0, 6);
    layout->addWidget(gb);
    linhaDeAcoes(layout, {{&bCancelar, QStringLiteral("&Cancelar"), "bCancelar"}});

    grFat = gradeDaLista(layout, "grFat", DsFat, declaracaoLn3(), FatPed);
    auto *paineis = new QHBoxLayout;
    pnNomCli = rotuloStatus(paineis, "pnNomCli");
    pnHreFat = rotuloStatus(paineis, "pnHreFat");
    pnSitFat = rotuloStatus(paineis, "pnSitFat");
    layout->addLayout(paineis);
    grPe4 = gradeDeItens(layout, "grPe4", DsPe4);
    grPe4->setColumnsInCharacters({{"CODITE", "Item", 19},
                                   {"DESPE4", " ", 40},
                                   {"QTPPE4", "    Quantidade", 12},
                                   {"VLUPE4", "          Unitario", 12},
                                   {"IPIPE4", "    IPI", 6},
                                   {"ICMPE4", "   ICMS", 6},
                                   {"TOTPE4", "       Total Item", 12}});

    // Both dates start as today, so the selection made when the form first appears is limited to
    // today's notes.
    EdPsqDteFat1->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    EdPsqDteFat2->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));

    connectGuarded(bSelecionar, &QPushButton::clicked, this, &TfmManLn3::bSelecionarClick);
    connectGuarded(bCancelar, &QPushButton::clicked, this, &TfmManLn3::bCancelarClick);
    acompanhaLinha(DsFat, [this] { linhaMudou(); });
    grFat->installEventFilter(this);
    FormCreate();
}

TfmManLn3::~TfmManLn3() = default;

void TfmManLn3::showEvent(QShowEvent *e)
{
    TfmPadrao::showEvent(e);
    // Spontaneous events come from the window system, for example when a minimised window is
    // restored. Together with m_mostrado this makes the first selection run once, so showing the
    // form again does not discard the user's list.
    if (e->spontaneous() || m_mostrado)
        return;
    m_mostrado = true;
    Application::guard([this] { bSelecionarClick(); });
    // Comes after the selection because bSelecionarClick ends by focusing the grid.
    EdPsqNroNfs->setFocus();
}

void TfmManLn3::keyPressEvent(QKeyEvent *e)
{
    if (e->modifiers() == Qt::NoModifier && e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    TfmListaFiltrada::keyPressEvent(e);
}

bool TfmManLn3::eventFilter(QObject *o, QEvent *e)
{
    if (o == grFat && e->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(e);
        const Qt::KeyboardModifiers m = k->modifiers();
        // Ctrl, Shift and the numeric keypad are needed together, so the ordinary plus and minus
        // keys keep their usual effect. Plus attaches the authorised XML, minus the cancellation
        // XML.
        if ((m & Qt::ControlModifier) && (m & Qt::ShiftModifier) && (m & Qt::KeypadModifier)
            && (k->key() == Qt::Key_Plus || k->key() == Qt::Key_Minus)) {
            const bool autorizado = k->key() == Qt::Key_Plus;
            Application::guard([this, autorizado] { AnexaXml(autorizado); });
            return true;
        }
    }
    return TfmListaFiltrada::eventFilter(o, e);
}

// Attaches an XML file to the current note. It ends silently without the permission, a current
// row, a known family or a chosen file; a file that does not pass the check is refused with a
// message and nothing is attached.
void TfmManLn3::AnexaXml(bool autorizado)
{
    if (!AnexoXmlNota::permitido(contexto()))
        return;
    const ListaCancelamento::Linha l = ListaCancelamento::linhaAtual(*FatPed);
    if (l.tab.isEmpty())
        return;
    const bool nfe = FatPed->value(QStringLiteral("FLGNFE")).toString().trimmed() == QLatin1String("Sim");
    const TipoNota *tipo = ListaCancelamento::tipoDe(l.tab, nfe);
    if (!tipo)
        return;
    // The dialog opens in the NF-e program's return folder when that program is configured;
    // otherwise no folder is given.
    const QString pasta = nfe::ProgramaNFe::configurado() ? nfe::leLocais().retorno : QString();
    QString arquivo;
    // When escolheArquivo is set it supplies the path in place of the dialog.
    if (escolheArquivo) {
        arquivo = escolheArquivo(pasta);
    } else {
        QFileDialog d(this, QStringLiteral("XML Apenas NFe"), pasta);
        d.setObjectName(QStringLiteral("OpenDialog"));
        d.setNameFilter(QStringLiteral("XML Apenas NFe (*.xml)"));
        d.setFileMode(QFileDialog::ExistingFile);
        d.setOption(QFileDialog::DontUseNativeDialog);
        if (ModalRunner::exec(&d) == QDialog::Accepted && !d.selectedFiles().isEmpty())
            arquivo = d.selectedFiles().constFirst();
    }
    if (arquivo.isEmpty())
        return;
    QByteArray xml;
    // An empty text means the file was accepted. The same call fills xml, so anexa stores the
    // content that was checked without reading the file again.
    if (const QString recusa = AnexoXmlNota::recusa(*tipo, l.chave, arquivo, xml); !recusa.isEmpty()) {
        MostraMensagem(recusa, QStringLiteral("E"));
        return;
    }
    AnexoXmlNota::anexa(*tipo, l.chave,
                        autorizado ? AnexoXmlNota::Arquivo::Autorizado : AnexoXmlNota::Arquivo::Cancelamento, xml);
    Releia();
    MostraMensagem(QStringLiteral("Concluido"), QStringLiteral("I"));
}

ListaCancelamento::Filtros TfmManLn3::filtros() const
{
    ListaCancelamento::Filtros f;
    f.numRes = EdPsqId_PedRes->text();
    f.nroNfs = EdPsqNroNfs->text();
    f.codEmp = EdPsqCodEmp->text();
    f.codCli = EdPsqCodCli->text();
    f.codVen = EdPsqCodVen->text();
    f.dteFat1 = dataDigitada(EdPsqDteFat1);
    f.dteFat2 = dataDigitada(EdPsqDteFat2);
    return f;
}

// Freezes the filters in m_ultima. A later reading uses them as they were at this moment: a date
// typed since then has no effect until the user selects again.
void TfmManLn3::bSelecionarClick()
{
    m_ultima = filtros();
    m_sozinha = {};
    ReabreLista();
    grFat->setFocus();
}

// Goes back to the full selection, forgetting the single note. linhaMudou is called directly so
// that items and labels also match a list that came back empty.
void TfmManLn3::ReabreLista()
{
    m_sozinha = {};
    ListaCancelamento::seleciona(*FatPed, m_ultima);
    linhaMudou();
}

// Keeps what the user is looking at: the single note after a cancellation, or else the last
// selection.
void TfmManLn3::Releia()
{
    if (m_sozinha.tab.isEmpty()) {
        ReabreLista();
        return;
    }
    ListaCancelamento::abreNota(*FatPed, m_sozinha.tab, m_sozinha.chave);
    linhaMudou();
}

void TfmManLn3::RetornoServico(const QString &servico, const QString &texto)
{
    const TipoNota *tipo = nullptr;
    // Only NF-e types are compared, by the name of their cancellation service; an answer from a
    // service that none of them uses is ignored.
    for (const TipoNota *t : TiposNota::todos())
        if (t->variante == VarianteNota::NFe && t->servicoCancelamento == servico)
            tipo = t;
    if (!tipo)
        return;
    // The answer is applied before the lists are read, so they show the note's new state by the
    // time the message appears.
    const CancelamentoNota::Resultado r = CancelamentoNota::confirmaServico(*tipo, texto);
    for (QWidget *w : QApplication::topLevelWidgets())
        for (TfmManLn3 *f : w->findChildren<TfmManLn3 *>() << qobject_cast<TfmManLn3 *>(w))
            if (f)
                f->Releia();
    MostraMensagem(r.mensagem, r.feito ? QStringLiteral("I") : QStringLiteral("E"));
}

void TfmManLn3::linhaMudou()
{
    const ListaCancelamento::Linha l = ListaCancelamento::linhaAtual(*FatPed);
    // Called before the test for an empty row, so the items follow the list when it has no current
    // note instead of keeping those of the previous one.
    ListaCancelamento::abreItens(*FatPe4, l);
    if (l.tab.isEmpty()) {
        pnNomCli->clear();
        pnHreFat->clear();
        pnSitFat->clear();
        return;
    }
    pnNomCli->setText(QStringLiteral(" Cliente: ") + FatPed->value(QStringLiteral("NOMCLI")).toString().trimmed());
    pnHreFat->setText(FatPed->value(QStringLiteral("HREFAT")).toString().trimmed());
    QString sit = FatPed->value(QStringLiteral("SITFAT")).toString().trimmed();
    if (FatPed->value(QStringLiteral("ENVNFE")).toString().trimmed() == QLatin1String("Sim"))
        sit += QStringLiteral(" Enviado SeFaz");
    pnSitFat->setText(sit);
}

// Takes the row's key and family before the list is reopened, since abreNota replaces the contents
// of FatPed. A family without a declared cancellation is refused here, and ErroNoCampo must not
// return, because tipo is dereferenced below.
void TfmManLn3::bCancelarClick()
{
    const ListaCancelamento::Linha l = ListaCancelamento::linhaAtual(*FatPed);
    if (l.tab.isEmpty())
        return;
    const bool nfe = FatPed->value(QStringLiteral("FLGNFE")).toString().trimmed() == QLatin1String("Sim");
    const TipoNota *tipo = ListaCancelamento::tipoDe(l.tab, nfe);
    if (!tipo || !tipo->cancelamentoDeclarado())
        ErroNoCampo(QStringLiteral("Notas desta família não são canceladas por esta opção."));
    // The list on the note alone while it is cancelled, and after: its new state shown.
    m_sozinha = l;
    ListaCancelamento::abreNota(*FatPed, l.tab, l.chave);
    {
        // The inner block destroys the dialog before the list is read again and brought to the
        // front.
        TfmManCno dialogo(*tipo, l.chave, this);
        ModalRunner::exec(&dialogo);
    }
    // Read again whatever the dialog's outcome, since the state may have changed even without a
    // completed cancellation. m_sozinha stays set, so the list keeps to this note until the next
    // selection.
    ListaCancelamento::abreNota(*FatPed, l.tab, l.chave);
    linhaMudou();
    // While the NF-e program ran the main window was disabled and the MDI area may have
    // brought another window forward: this list comes back to the front with its focus.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w)) {
            // The search stops at the nearest MDI window. A form shown outside an MDI area finds
            // none and only gets the focus on its grid.
            if (sub->mdiArea())
                sub->mdiArea()->setActiveSubWindow(sub);
            break;
        }
    grFat->setFocus();
}
