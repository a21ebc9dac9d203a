/*
 * Finds returned notes, shows the items of the one selected, and lets it be printed again or have
 * a few of its data corrected. ListaEntradas holds the filter declaration, the statements and the
 * writing; this window gathers the boxes into a filter, passes it on and shows the result.
 * DsDevDataChange follows the current row to refresh the status labels, and is also called
 * directly after a search, a print and a correction. Space in the grid opens the correction panel;
 * leaving that panel asks before the data are written.
 */
#include "invoice/TfmManEne.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "controls/Mensagens.h"
#include "invoice/TfmManSdn.h"
#include "platform/db/DataSource.h"
#include "platform/db/FiltroLista.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/ModalRunner.h"

TfmManEne::TfmManEne(QWidget *parent) : TfmListaFiltrada(parent)
{
    setObjectName(QStringLiteral("fmManEne"));
    setWindowTitle(QStringLiteral("Reimpressão de Notas Fiscais"));
    // The window deletes itself when closed, so it has to be created with new and not kept on the
    // stack.
    setAttribute(Qt::WA_DeleteOnClose);
    // Wide and low enough for the workspace of a 1366 x 768 screen, with both grids in view.
    resize(1120, 600);

    FatDev = new Query(this, QStringLiteral("FatDev"));
    FatDev->setSql(ListaEntradas::sqlDoDia());
    // The opening query is bound to today, and the two date boxes below are filled with today as
    // well, so that the boxes agree with what that query asks for.
    FatDev->setParam(QStringLiteral("DteDev"), QDate::currentDate());
    DsDev = new DataSource(this, FatDev, QStringLiteral("DsDev"));
    FatDv2 = new Query(this, QStringLiteral("FatDv2"));
    ListaEntradas::preparaLista(*FatDev, *FatDv2);
    DsDv2 = new DataSource(this, FatDv2, QStringLiteral("DsDv2"));
    FatDv2->field(QStringLiteral("VLQDV2")).setDisplayFormat(QStringLiteral("###,###,##0.0000"));
    FatDv2->field(QStringLiteral("IPIDV2")).setDisplayFormat(QStringLiteral("###0"));
    FatDv2->field(QStringLiteral("ICMDV2")).setDisplayFormat(QStringLiteral("###0"));
    FatDv2->field(QStringLiteral("TOTDV2")).setDisplayFormat(QStringLiteral("###,###,##0.00"));

    QVBoxLayout *layout = colunaDaLista();
    QGridLayout *g = nullptr;
    // Builds the filter boxes from the list's declaration and hands back their grid in the second
    // argument. ligaCaixas and codigoDoFiltro then tie the member pointers to those boxes by
    // filter name, so the pointers may be used only after those calls.
    QGroupBox *gb = montaFiltros(ListaEntradas::lista(), &g);
    g->setVerticalSpacing(3);
    ligaCaixas("NUMRES", EdPsqNumRes, "UFEDEV", EdPsqUfeDev, "NUMNFS", EdPsqNumNfs, "NFSCLI", EdPsqNfsCli, "NRONFS",
               EdPsqNroNfs, "DTEDEV1", EdPsqDteDv1, "DTEDEV2", EdPsqDteDv2, "TOTGER1", EdPsqTotDv1, "TOTGER2", EdPsqTotDv2);
    codigoDoFiltro(QStringLiteral("CODEMP"), EdPsqCodEmp, EdPsqApeEmp, BbPsqEmp);
    codigoDoFiltro(QStringLiteral("CODCLI"), EdPsqCodCli, EdPsqNomCli, BbPsqCli);
    codigoDoFiltro(QStringLiteral("CODVEN"), EdPsqCodVen, EdPsqNomVen, BbPsqVen);
    EdPsqDteDv1->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    EdPsqDteDv2->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));

    QGroupBox *gbOrdem = nullptr;
    QGroupBox *gbImp = nullptr;
    grupoOpcoes(gb, QStringLiteral(" Exibido por "),
                {{QStringLiteral("Cliente"), &rbCliente}, {QStringLiteral("Vendedor"), &rbVendedor},
                 {QStringLiteral("Data de Devolução"), &rbData}, {QStringLiteral("Número da Nota Fiscal"), &rbNota}},
                3, "rgOrdem", &gbOrdem);
    grupoOpcoes(gb, QStringLiteral(" Impressão Confirmada ? "),
                {{QStringLiteral("Sim"), &rbImpSim}, {QStringLiteral("Nao"), &rbImpNao}, {QStringLiteral("Todos"), &rbImpTodos}},
                2, "rgImpresso", &gbImp);
    // The fourth column of the filter grid, from top to bottom: the order in rows 0 to 3, the
    // print choice in rows 4 to 6, the buttons in row 7.
    g->addWidget(gbOrdem, 0, 3, 4, 1);
    g->addWidget(gbImp, 4, 3, 3, 1);
    layout->addWidget(gb);

    // The buttons close the search, under its choices.
    auto *botoes = new QHBoxLayout;
    g->addLayout(botoes, 7, 3);
    bSelecionar = botaoSelecionar(this);
    BitBtn1 = new QPushButton(QStringLiteral("&Imprimir"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    botoes->addStretch();
    botoes->addWidget(bSelecionar);
    botoes->addWidget(BitBtn1);

    grDev = gradeDaLista(layout, "grDev", DsDev, ListaEntradas::lista(), FatDev);
    EdFlgSin = caixaDocumentoConferido();
    EdUfeFat = campoTexto(this, "EdUfeFat");
    EdUfeFat->setMaxLength(2);
    EdCodCfo = campoTexto(this, "EdCodCfo");
    EdCodCfo->setMaxLength(10);
    EdDteDev = campoData(this, "EdDteDev");
    pnDadosNota = painelCorrecao("pnDadosNota", {{QString(), EdFlgSin},
                                                 {QStringLiteral("UF :"), EdUfeFat},
                                                 {QStringLiteral("C.F.O.P :"), EdCodCfo},
                                                 {QStringLiteral("Emitida Em :"), EdDteDev}});
    layout->addWidget(pnDadosNota);
    registraPainel(pnDadosNota, EdFlgSin, grDev, [this] { grDevKeyDown(Qt::Key_Space); }, [this] { pnDadosNotaExit(); });
    auto *status = new QHBoxLayout;
    pnApeVen = rotuloStatus(status, "pnApeVen");
    pnHreDev = rotuloStatus(status, "pnHreDev");
    pnSitImp = rotuloStatus(status, "pnSitImp");
    layout->addLayout(status);
    grDv2 = new DbGrid(this);
    grDv2->setObjectName(QStringLiteral("grDv2"));
    grDv2->setDataSource(DsDv2);
    grDv2->setColumnsInCharacters({{"DSCPRO", "Item", 58}, {"ULTQTD", "Qtde. devolvida", 10}, {"VLQDV2", "Unitario", 12},
                                   {"IPIDV2", "IPI", 4}, {"ICMDV2", "ICMS", 4}, {"TOTDV2", "Total Item", 12}});
    grDv2->queryModel()->setReadOnly(true);
    grDv2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(grDv2, 1);

    for (QLineEdit *e : {EdPsqNumRes, EdPsqNumNfs, EdPsqNfsCli, EdPsqNroNfs})
        connectGuarded(e, &QLineEdit::editingFinished, this, [this, e] { NumeroExit(e); });
    connectGuarded(bSelecionar, &QPushButton::clicked, this, &TfmManEne::bSelecionarClick);
    connectGuarded(BitBtn1, &QPushButton::clicked, this, &TfmManEne::BitBtn1Click);
    acompanhaLinha(DsDev, [this] { DsDevDataChange(); });
    FormCreate();
    DsDevDataChange();
}

TfmManEne::~TfmManEne() = default;

void TfmManEne::showEvent(QShowEvent *e)
{
    TfmPadrao::showEvent(e);
    EdPsqNumRes->setFocus();
}

// Only collects: the values of the boxes are judged in ListaEntradas::seleciona, where one that
// does not read ends in ValorInvalido. With no button checked the order falls to the note number
// and the print choice to all.
FiltroEntradas TfmManEne::filtro() const
{
    FiltroEntradas f;
    f.valores = valoresDasCaixas();
    f.ordem = rbCliente->isChecked() ? FiltroEntradas::PorCliente
              : rbVendedor->isChecked() ? FiltroEntradas::PorVendedor
              : rbData->isChecked() ? FiltroEntradas::PorData : FiltroEntradas::PorNota;
    f.impresso = rbImpSim->isChecked() ? FiltroEntradas::Sim : rbImpNao->isChecked() ? FiltroEntradas::Nao : FiltroEntradas::Todos;
    return f;
}

void TfmManEne::bSelecionarClick()
{
    // Takes the focus from the box being typed in, so that its editingFinished, and with it
    // NumeroExit, runs before the filter is collected.
    bSelecionar->setFocus();
    try {
        ListaEntradas::seleciona(*FatDev, filtro());
    } catch (const FiltroLista::ValorInvalido &v) {
        // The box whose value does not read takes the focus, to be corrected there.
        recusaNaCaixa(v);
    }
    DsDevDataChange();
    grDev->setFocus();
}

// A number is searched for alone: the other criteria would narrow the search and could hide the
// note, above all the dates that start as today. Typing 1234 into EdPsqNumNfs empties the codes,
// names, dates, UF and the other three numbers, so of two numbers the last one entered counts. An
// empty number box changes nothing, and the order and print choices stay as they are.
void TfmManEne::NumeroExit(QLineEdit *ed)
{
    if (ed->text().trimmed().isEmpty())
        return;
    QList<QWidget *> outros;
    for (QWidget *w : std::initializer_list<QWidget *>{EdPsqCodEmp, EdPsqApeEmp, EdPsqCodCli, EdPsqNomCli, EdPsqCodVen,
                                                       EdPsqNomVen, EdPsqNumRes, EdPsqNumNfs, EdPsqNfsCli, EdPsqNroNfs,
                                                       EdPsqDteDv1, EdPsqDteDv2, EdPsqUfeDev})
        if (w != ed)
            outros << w;
    limpa(outros);
    EdPsqTotDv1->setText(QStringLiteral("0,00"));
    EdPsqTotDv2->setText(QStringLiteral("0,00"));
}

// Shows the name that belongs to the code typed. The company names its column, ApeEmp; the client
// and the seller below pass an empty one.
void TfmManEne::EdPsqCodEmpExit() { MostraNomeDaEntidade(contextoComModo(), Entidade::Empresa, EdPsqCodEmp, EdPsqApeEmp, QStringLiteral("ApeEmp")); }

void TfmManEne::EdPsqCodCliExit() { MostraNomeDaEntidade(contextoComModo(), Entidade::Cliente, EdPsqCodCli, EdPsqNomCli, {}); }

void TfmManEne::EdPsqCodVenExit() { MostraNomeDaEntidade(contextoComModo(), Entidade::Vendedor, EdPsqCodVen, EdPsqNomVen, {}); }

void TfmManEne::DsDevDataChange()
{
    const bool linha = FatDev->isActive() && !FatDev->isEmpty();
    // Gives an empty text when there is no row, so the labels keep their captions and lose only
    // the value.
    auto v = [this, linha](const char *c) {
        return linha ? FatDev->value(QString::fromLatin1(c)).toString().trimmed() : QString();
    };
    pnApeVen->setText(QStringLiteral(" ") + v("APEVEN"));
    pnHreDev->setText(QStringLiteral(" ") + v("HREDEV"));
    pnSitImp->setText(QStringLiteral(" Impressão Confirmada (Sim/Nao) : ") + v("FLGIMP"));
}

// Expects a current row, which BitBtn1Click makes sure of before calling; a null column would come
// out as 0 or as an invalid date.
ChaveNota TfmManEne::chaveAtual() const
{
    ChaveNota k;
    k.codEmp = FatDev->value(QStringLiteral("CODEMP")).toInt();
    k.dteRes = FatDev->value(QStringLiteral("DTERES")).toDate();
    k.numRes = FatDev->value(QStringLiteral("NUMRES")).toInt();
    k.seqLib = FatDev->value(QStringLiteral("SEQLIB")).toInt();
    k.seqFat = FatDev->value(QStringLiteral("SEQFAT")).toInt();
    k.seqDev = FatDev->value(QStringLiteral("SEQDEV")).toInt();
    return k;
}

void TfmManEne::BitBtn1Click()
{
    if (!FatDev->isActive() || FatDev->isEmpty() || FatDev->value(QStringLiteral("CODEMP")).toInt() <= 0)
        return;
    const QString sit = FatDev->value(QStringLiteral("SITDEV")).toString().trimmed();
    const QString recusa = ListaEntradas::recusaImpressao(sit, FatDev->value(QStringLiteral("NRONFS")).toInt());
    if (!recusa.isEmpty()) {
        MostraMensagem(recusa, QStringLiteral("E"));
        return;
    }
    // A status other than Devolvido that was not refused above ends here without a message.
    if (sit != QLatin1String("Devolvido"))
        return;
    TfmManSdn dlg(chaveAtual(), this);
    ModalRunner::exec(&dlg);
    // Confirmed here, or refused because another desk changed the return: the row as it is now.
    FatDev->refreshRecord();
    DsDevDataChange();
}

void TfmManEne::grDevKeyDown(int key)
{
    if (key != Qt::Key_Space || !podeAbrirPainel(*FatDev))
        return;
    // Ticked for "Sim" alone; an empty or other value shows unticked. The panel is filled before
    // it is shown, from the current row, so edits dropped earlier do not reappear.
    EdFlgSin->setChecked(FatDev->value(QStringLiteral("FLGSIN")).toString().trimmed() == QLatin1String("Sim"));
    EdUfeFat->setText(FatDev->value(QStringLiteral("UFEDEV")).toString().trimmed());
    EdCodCfo->setText(FatDev->value(QStringLiteral("CODCF1")).toString().trimmed());
    EdDteDev->setText(FatDev->value(QStringLiteral("DTEDEV")).toDate().toString(QStringLiteral("dd/MM/yyyy")));
    mostraPainel(pnDadosNota);
}

void TfmManEne::pnDadosNotaExit()
{
    SaiDoPainel(pnDadosNota, QStringLiteral("Confirma Alterações ?"), [this] {
        ListaEntradas::DadosNotaEntrada d;
        d.conferido = EdFlgSin->isChecked();
        d.ufe = EdUfeFat->text();
        d.cfo = EdCodCfo->text();
        // The same format grDevKeyDown writes. A text that is no date, such as one with the day
        // 31/02, or an empty one gives an invalid QDate, and that is what GravaDadosNota receives.
        d.emissao = QDate::fromString(EdDteDev->text(), QStringLiteral("dd/MM/yyyy"));
        ListaEntradas::GravaDadosNota(*FatDev, d);
        DsDevDataChange();
    });
}

// Esc works in two steps: with the panel open it closes just the panel, and the next Esc closes
// the window.
void TfmManEne::FormKeyDown(int key)
{
    if (key != Qt::Key_Escape)
        return;
    // Esc drops the panel's edits without a question.
    if (!fechaPainelAberto())
        close();
}

// Esc stops here and does not reach the base class; the other keys do.
void TfmManEne::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        Application::guard([this] { FormKeyDown(Qt::Key_Escape); });
        return;
    }
    TfmPadrao::keyPressEvent(e);
}
