/*
 * Selects the notes of a company and period into FatGsi rows under the window's key, shows them,
 * and writes the Sintegra file for that selection. lista() declares the filter boxes and grid
 * columns from which the constructor builds the form. A search turns the boxes into a
 * Sintegra::Pedido, fills the rows and keeps the Pedido in m_selecao; the send works from that
 * copy and not from the boxes. A successful send empties the rows, while the key itself lasts
 * until the window closes.
 */
#include "fiscalfiles/TfmManSin.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "controls/Mensagens.h"
#include "fiscalfiles/ArquivoNaPasta.h"
#include "controls/PintaDegrade.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/files/Paths.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/DbGrid.h"
#include "services/ContextoLogin.h"

namespace {

/// "Sim" as a ticked box, anything else clear.
class MarcaSimDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // Changes only how the cell is drawn; the field keeps its text. The comparison ignores
    // surrounding blanks but not case, so "Sim " is ticked and "SIM" is not. The text is cleared
    // so that the word is not drawn beside the box.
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

} // namespace

// Built once, on the first call, and shared by all windows of this class; the reference stays
// valid, and callers cannot change the declaration.
const ListaDeclarada &TfmManSin::lista()
{
    static const ListaDeclarada l = [] {
        using namespace TabelaLista;
        ListaDeclarada d;
        // Both dates are inclusive limits on the same column. The constructor finds their boxes by
        // the names "DTEFAT1" and "DTEFAT2", so a rename has to be made in both places.
        d.filtros = {
            FiltroCodigoEmpresa(QStringLiteral("FatGsi.SeqArq")),
            {"DTEFAT1", "Faturados no Periodo de ", C::DataDigitada, "FatGsi.DteFat", F::MaiorIgual, F::Data, "EdDteFat1"},
            {"DTEFAT2", "Faturados no Periodo de ", C::DataDigitada, "FatGsi.DteFat", F::MenorIgual, F::Data, "EdDteFat2",
             P::Ate},
        };
        const QString valor = QStringLiteral("###,###,##0.00");
        // The order matters: the constructor addresses the "Cancelado" column by its position.
        d.colunas = {
            {"NRONFS", "No. NF", 6, "FatGsi.NroNfs", {}},
            {"CODCFO", "CFOP", 5, "FatGsi.CodCfo", {}},
            {"NOMDES", "Cliente/Fornecedor", 31, "FatGsi.NomDes", {}},
            {"UFEFAT", "UF", 2, "FatGsi.UfeFat", {}},
            {"DTEFAT", "Emitida Em", 10, "FatGsi.DteFat", {}},
            {"TOTNOT", "  Total da NF", 10, "FatGsi.TotNot", valor},
            {"PERICM", "   % ICMS", 5, "FatGsi.PerIcm", QStringLiteral("###0")},
            {"BASICM", "  Base ICMS", 10, "FatGsi.BasIcm", valor},
            {"TOTICM", " Total ICMS", 10, "FatGsi.TotIcm", valor},
            {"FLGCAN", "Cancelado", 3, "FatGsi.FlgCan", {}},
        };
        d.chave = QStringList{"FatGsi.ID_FatGsi"};
        // Fields read without a grid column; DsGSIDataChange() shows TipOpe and TipNot in the
        // labels under the grid.
        d.outras = QStringList{"FatGsi.TipOpe", "FatGsi.TipNot", "FatGsi.TotIse"};
        // The rows are chosen by the key alone; the typed period acts earlier, through
        // Sintegra::seleciona(). The closing newline separates :SeqArq from text put after it, as
        // the constructor's "Order by" brings no blank of its own.
        d.origem = QStringLiteral("\nFrom FatGsi\nWhere FatGsi.SeqArq = :SeqArq\n");
        d.colunasNome = 2;
        return d;
    }();
    return l;
}

TfmManSin::TfmManSin(QWidget *parent) : TfmListaFiltrada(parent)
{
    setObjectName(QStringLiteral("fmManSin"));
    setWindowTitle(QStringLiteral("Quarvel - Sintegra"));
    setAttribute(Qt::WA_DeleteOnClose);
    EscFecha = true;
    resize(900, 560);

    FATGSI = new Query(this, QStringLiteral("FATGSI"));
    // The unique key comes last, so rows equal in date, number and rate still keep a fixed order.
    FATGSI->setSql(lista().selecao() + QStringLiteral("Order by FatGsi.DteFat,FatGsi.NroNfs,FatGsi.PerIcm,FatGsi.ID_FatGsi"));
    FATGSI->setKeyFields(lista().camposChave());
    FATGSI->setTag(99); // opened by the selection
    DsGSI = new DataSource(this, FATGSI, QStringLiteral("DsGSI"));

    auto *layout = new QVBoxLayout(this);
    auto *cab = new CabecalhoDegrade(this);
    cab->setObjectName(QStringLiteral("PaintBox"));
    cab->setFixedHeight(30);
    layout->addWidget(cab);

    QGridLayout *g = nullptr;
    layout->addWidget(montaFiltros(lista(), &g));
    // These calls hand the boxes built by montaFiltros() to the members used by the rest of the
    // class, so they have to follow it.
    codigoDoFiltro(QStringLiteral("CODEMP"), EdPsqCodEmp, EdPsqApeEmp, BbPsqEmp);
    ligaCaixas("DTEFAT1", EdDteFat1, "DTEFAT2", EdDteFat2);

    auto *botoes = new QHBoxLayout;
    bSelecionar = new QPushButton(QStringLiteral("&Selecionar"), this);
    bSelecionar->setObjectName(QStringLiteral("bSelecionar"));
    bCriarTexto = new QPushButton(QStringLiteral("&Enviar ..."), this);
    bCriarTexto->setObjectName(QStringLiteral("bCriarTexto"));
    bCriarTexto->setToolTip(QStringLiteral("Enviar Informações Selecionadas"));
    bCriarTexto->setEnabled(false);
    botoes->addStretch();
    botoes->addWidget(bSelecionar);
    botoes->addWidget(bCriarTexto);
    layout->addLayout(botoes);

    auto *rotulo = new QLabel(QStringLiteral("Notas Selecionadas"), this);
    QFont negrito = rotulo->font();
    negrito.setBold(true);
    rotulo->setFont(negrito);
    layout->addWidget(rotulo);
    grGSI = new DbGrid(this);
    grGSI->setObjectName(QStringLiteral("grGSI"));
    grGSI->setDataSource(DsGSI);
    colunasDeclaradas(lista(), grGSI, FATGSI);
    // Index 9, counted from 0, is FLGCAN, the tenth column of lista(); a column inserted before it
    // would shift the tick box to the wrong field. The view does not own its delegate, so the grid
    // is made its parent.
    grGSI->setItemDelegateForColumn(9, new MarcaSimDelegate(grGSI));
    grGSI->setReadOnlyRows();
    layout->addWidget(grGSI, 1);
    defineLista(FATGSI, grGSI, QStringLiteral("Notas Selecionadas"));

    auto *paineis = new QHBoxLayout;
    pnTipOpe = new QLabel(this);
    pnTipOpe->setObjectName(QStringLiteral("pnTipOpe"));
    pnTipNot = new QLabel(this);
    pnTipNot->setObjectName(QStringLiteral("pnTipNot"));
    for (QLabel *p : {pnTipOpe, pnTipNot}) {
        p->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
        p->setFrameShape(QFrame::Panel);
        paineis->addWidget(p, 1);
    }
    layout->addLayout(paineis);

    pnCaption = new QWidget(this);
    pnCaption->setObjectName(QStringLiteral("pnCaption"));
    auto *lc = new QHBoxLayout(pnCaption);
    pnTitulo = new QLabel(pnCaption);
    pnTitulo->setObjectName(QStringLiteral("pnTitulo"));
    lc->addWidget(pnTitulo);
    pnCaption->hide();
    layout->addWidget(pnCaption);

    acompanhaLinha(DsGSI, [this] { DsGSIDataChange(); });
    connectGuarded(bSelecionar, &QPushButton::clicked, this, &TfmManSin::bSelecionarClick);
    connectGuarded(bCriarTexto, &QPushButton::clicked, this, &TfmManSin::bCriarTextoClick);

    FormCreate();
    // m_chave receives the new key together with the function that ends it, so closeEvent() needs
    // only to call encerra().
    SeqArq = m_chave.abre(Sintegra::abre(contexto().codUsu), &Sintegra::encerra);
}

TfmManSin::~TfmManSin() = default;

// Ends the work key before the base handles the close, after which the window deletes itself.
void TfmManSin::closeEvent(QCloseEvent *e)
{
    m_chave.encerra();
    TfmPadrao::closeEvent(e);
}

// Runs on each show, not just the first: the focus returns to the company box every time.
void TfmManSin::showEvent(QShowEvent *e)
{
    TfmPadrao::showEvent(e);
    EdPsqCodEmp->setFocus();
}

// Turns the boxes into a request, refusing the first bad one with the focus on it. Nothing is
// stored here, so a refusal leaves the current selection untouched.
Sintegra::Pedido TfmManSin::pedidoDasCaixas()
{
    // A code refused on leaving its box (unknown, or hidden by the restricted company mode) is
    // still in the box: it never reaches the selection. A blank one clears the name.
    ConfereEmpresaDoFiltro(contextoComModo(), EdPsqCodEmp, EdPsqApeEmp, QStringLiteral("ApeEmp"));
    if (EdPsqCodEmp->text().trimmed().isEmpty())
        ErroNoCampo(QStringLiteral("Campo de Preenchimento Obrigatorio não Informado."), EdPsqCodEmp);
    Sintegra::Pedido p;
    p.codEmp = EdPsqCodEmp->text().trimmed().toInt();
    const QString obrigatorio = QStringLiteral("Campo de Preenchimento Obrigatorio não Informado.");
    p.inicio = ArquivoNaPasta::data(EdDteFat1, obrigatorio);
    p.fim = ArquivoNaPasta::data(EdDteFat2, obrigatorio);
    // Only an end before the start is refused: the 1st to the 31st passes, and so does a single
    // day given twice.
    if (p.fim < p.inicio)
        ErroNoCampo(QStringLiteral("Data Final menor que a Data Inicial."), EdDteFat2);
    return p;
}

// Rereads the rows under the key. The labels are refreshed explicitly, so they are also cleared
// when the new result has no row.
void TfmManSin::reabre()
{
    FATGSI->close();
    FATGSI->setParam(QStringLiteral("SeqArq"), SeqArq);
    FATGSI->open();
    DsGSIDataChange();
}

// Validates, selects, lists, and only then allows the send. Finding nothing is reported after the
// list was reopened, so the grid already shows the empty result.
void TfmManSin::bSelecionarClick()
{
    // The focus leaves the box being typed, so that its check runs first; the company's own
    // check is made once, below.
    if (QWidget *w = focusWidget(); w && w != grGSI) {
        // The blocker acts only if the company box is being left; any other box runs its exit
        // check as the focus moves to the button.
        const QSignalBlocker semSaida(w == EdPsqCodEmp ? static_cast<QObject *>(EdPsqCodEmp) : nullptr);
        bSelecionar->setFocus();
    }
    const Sintegra::Pedido p = pedidoDasCaixas();
    Sintegra::seleciona(SeqArq, p);
    // Kept only once seleciona() has returned, so it describes the rows listed. Dates edited after
    // the search do not reach the file until the next search.
    m_selecao = p;
    reabre();
    if (FATGSI->isEmpty() || FATGSI->value(QStringLiteral("NRONFS")).toInt() < 1)
        ErroNoCampo(QStringLiteral("Informações para Envio não Encontradas."), EdPsqCodEmp);
    bCriarTexto->setEnabled(true);
    grGSI->setFocus();
}

// escolheArquivo, when set, answers in place of the dialog. An empty result cancels the send.
QString TfmManSin::salvaComo(const QString &pasta, const QString &nome)
{
    if (escolheArquivo)
        return escolheArquivo(pasta, nome);
    return ArquivoNaPasta::salvaComo(this, QStringLiteral("Salvar arquivo do Sintegra"), pasta, nome);
}

void TfmManSin::bCriarTextoClick()
{
    // The button's state is tested too, so a call made other than by a click meets the same
    // condition. The note number is read only when there is a row.
    if (!bCriarTexto->isEnabled() || !FATGSI->isActive() || FATGSI->isEmpty()
        || FATGSI->value(QStringLiteral("NRONFS")).toInt() <= 0)
        return;
    if (MostraMensagem(QStringLiteral("Confirma Envio das Informações"), QStringLiteral("S")) != 1)
        return;
    // A copy, because the progress callback is added to it below; m_selecao stays as the search
    // left it, ready for another attempt.
    Sintegra::Pedido p = m_selecao;
    const QString nome = Sintegra::nomeArquivo(p.inicio, p.fim);
    const QString caminho = salvaComo(Paths::exportDir(), nome);
    if (caminho.isEmpty())
        return;

    bSelecionar->setEnabled(false);
    bCriarTexto->setEnabled(false);
    // Each group of records names itself on the panel while the file is made.
    p.etapa = [this, arquivo = QDir::toNativeSeparators(caminho)](const QString &registros) {
        // Both values go into one arg() call, which replaces them in a single pass; chained calls
        // would also replace a "%1" that happened to be in the path.
        pnTitulo->setText(QStringLiteral("Aguarde. Gerando Registros %1 para %2").arg(registros, arquivo));
        // Lets the panel repaint during the run while clicks and keys wait, since only the two
        // buttons are disabled and not the whole form.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    pnTitulo->setText(QStringLiteral("Aguarde. Gerando Registros 50 para %1").arg(QDir::toNativeSeparators(caminho)));
    pnCaption->show();
    Sintegra::Resultado r;
    // Hides the panel and gives "Selecionar" back even if grava() throws. On the normal path
    // agora() runs twice, by the explicit call and by the destructor, and the second run changes
    // nothing. The send button is left out because the outcomes below set it themselves.
    struct Restaura
    {
        TfmManSin *f;
        void agora()
        {
            f->pnCaption->hide();
            f->bSelecionar->setEnabled(true);
        }
        ~Restaura() { agora(); }
    } restaura{this};
    r = Sintegra::grava(p, caminho);
    // The run is over before its message is read: the panel goes, "Selecionar" comes back.
    restaura.agora();
    if (!r.ok) {
        // Nothing was written; the selection stays, to be sent again once corrected.
        bCriarTexto->setEnabled(true);
        MostraMensagem(QStringLiteral("Arquivo não gerado.\n%1").arg(r.erro), QStringLiteral("E"));
        return;
    }
    MostraMensagem(QStringLiteral("Arquivo Gerado com Sucesso\nQuantidade de Registros para Transmissão %1").arg(r.total),
                   QStringLiteral("I"));
    // Only the rows go; the key stays open for the next selection.
    Sintegra::esvazia(SeqArq);
    reabre();
    // Follows what the reread list holds: with no rows left the button stays disabled until
    // another search.
    bCriarTexto->setEnabled(FATGSI->isActive() && !FATGSI->isEmpty());
}

// Shows the current note's two types below the grid. Without a current row both labels are
// emptied, so they do not keep the values of a note no longer listed.
void TfmManSin::DsGSIDataChange()
{
    const bool linha = FATGSI->isActive() && !FATGSI->isEmpty();
    pnTipOpe->setText(linha ? FATGSI->value(QStringLiteral("TIPOPE")).toString().trimmed() : QString());
    pnTipNot->setText(linha ? FATGSI->value(QStringLiteral("TIPNOT")).toString().trimmed() : QString());
}
