/*
 * Lists the packing lists that wait for their fiscal note, with the items of the current one, and
 * starts or undoes the step that follows. The constructor builds a master and a detail query on
 * the same three-part key; later changes of the master's statement go through abreLista, which
 * also brings the supplier panel up to date. Issuing narrows the list to the chosen row, reads it
 * again and only then opens the wizard step, while returning asks first, changes the record and
 * lists again. As long as a TfmManRo2 exists in the application, this window neither starts a
 * second one nor closes.
 */
#include "rma/TfmManLro.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QVBoxLayout>

#include "controls/Mensagens.h"
#include "frame/JanelaPrincipal.h"
#include "platform/db/DataSource.h"
#include "platform/db/FiltroLista.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/DbGrid.h"
#include "rma/NotaRomaneio.h"
#include "rma/TfmManRo2.h"

// Built once, on the first call, and handed out by reference for the rest of the program. The
// filter boxes, the grid, the key fields and the search condition are all taken from this one
// declaration, so its column names must match those the base statement selects.
const ListaDeclarada &TfmManLro::lista()
{
    static const ListaDeclarada l = [] {
        using namespace TabelaLista;
        ListaDeclarada d;
        d.filtros = {{"SEQNFS", "Nro. Operação :", C::Texto, "CmpNfs.SeqNfs", F::Igual, F::Inteiro, "EdPsqSeqNfs"}};
        d.colunas = {{"DTENFS", "Emitida Em", 10, "CmpNfs.DteNfs", {}},
                     {"SEQNFS", "Nro. Operação", 10, "CmpNfs.SeqNfs", {}},
                     {"NOMFOR", "Fornecedor", 40, "FinFor.NomFor", {}},
                     {"QTINFS", "Qtde Itens", 8, "CmpNfs.QtiNfs", {}},
                     {"TOTIT1", "Total de Itens", 14, "CmpNfs.TotIt1", "###,###,##0.00"},
                     {"TOTGE1", "Total da Operação", 14, "CmpNfs.TotGe1", "###,###,##0.00"}};
        // Company, date and number identify a packing list only together; the detail query and
        // ChaveEscolhida use the same three parts.
        d.chave = QStringList{"CmpNfs.CodEmp", "CmpNfs.DteNfs", "CmpNfs.SeqNfs"};
        return d;
    }();
    return l;
}

TfmManLro::TfmManLro(QWidget *parent) : TfmListaFiltrada(parent)
{
    setObjectName(QStringLiteral("fmManLro"));
    setWindowTitle(QStringLiteral("Emissão de Nota Fiscal"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(900, 560);

    CmpNfs = new Query(this, QStringLiteral("CmpNfs"));
    CmpNfs->setSql(NotaRomaneio::SqlListaBase() + NotaRomaneio::OrdemLista());
    CmpNfs->setKeyFields(lista().camposChave());
    DsNfs = new DataSource(this, CmpNfs, QStringLiteral("DsNfs"));
    CmpNf2 = new Query(this, QStringLiteral("CmpNf2"));
    // The bound names repeat the master's key fields, which is how setMaster makes the items
    // follow the current row. CodIte joins three codes with points: 001, 0002 and 00003 give
    // 001.0002.00003.
    CmpNf2->setSql(QStringLiteral(
        "Select CmpNf2.CodEmp, CmpNf2.DteNfs, CmpNf2.SeqNfs, CmpNf2.SeqNf2, CmpNf2.CodClp, CmpNf2.CodGru, CmpNf2.CodSub,"
        " CmpNf2.CodPro, CmpNf2.CodGru || '.' || CmpNf2.CodSub || '.' || CmpNf2.CodPro as CodIte, CmpNf2.DesNf2,"
        " CmpNf2.ObsNf2, CmpNf2.QtpNf2, CmpNf2.QtdNf2, CmpNf2.QtnNf2, CmpNf2.VluNf2, CmpNf2.IpiNf2, CmpNf2.IcmNf2,"
        " CmpNf2.TotIte, CmpNf2.NroNf2 From CmpNf2"
        " Where CmpNf2.CodEmp = :CodEmp and CmpNf2.DteNfs = :DteNfs and CmpNf2.SeqNfs = :SeqNfs Order by CmpNf2.NroNf2"));
    CmpNf2->setKeyFields(QStringLiteral("CODEMP;DTENFS;SEQNFS;SEQNF2"));
    CmpNf2->setMaster(CmpNfs, QStringLiteral("CODEMP;DTENFS;SEQNFS"));
    CmpNf2->field(QStringLiteral("QTPNF2")).setDisplayFormat(QStringLiteral("###,###,##0"));
    CmpNf2->field(QStringLiteral("VLUNF2")).setDisplayFormat(QStringLiteral("###,###,##0.0000"));
    CmpNf2->field(QStringLiteral("IPINF2")).setDisplayFormat(QStringLiteral("##0"));
    CmpNf2->field(QStringLiteral("ICMNF2")).setDisplayFormat(QStringLiteral("##0"));
    CmpNf2->field(QStringLiteral("TOTITE")).setDisplayFormat(QStringLiteral("###,###,##0.00"));
    DsNf2 = new DataSource(this, CmpNf2, QStringLiteral("DsNf2"));

    QVBoxLayout *lay = colunaDaLista();
    QGridLayout *g = nullptr;
    QGroupBox *area = montaFiltros(lista(), &g);
    // The box is a member that has no value until this call fills it in, so nothing above may
    // touch EdPsqSeqNfs.
    ligaCaixas("SEQNFS", EdPsqSeqNfs);
    // Nine digits at most keep the number inside a 32-bit integer (999999999 is below 2147483647).
    // An empty box is accepted too.
    EdPsqSeqNfs->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), EdPsqSeqNfs));
    bAtualizar = new QPushButton(QStringLiteral("&Localizar Operação"), area);
    bAtualizar->setObjectName(QStringLiteral("bAtualizar"));
    bAtualizar->setAutoDefault(false);
    g->addWidget(bAtualizar, 0, 2);
    g->setColumnStretch(3, 1);
    lay->addWidget(area);
    // The two button members are filled through the addresses passed here, so they can be used
    // only after this call.
    linhaDeAcoes(lay, {{&btnRetornar, QStringLiteral("F3 - Retornar"), "btnRetornar"},
                       {&bEmitir, QStringLiteral("F4 - Emitir Nota Fiscal"), "bEmitir"}});
    bEmitir->setAutoDefault(false);
    btnRetornar->setAutoDefault(false);

    grNfs = gradeDaLista(lay, "grNfs", DsNfs, lista(), CmpNfs);
    pnCodFor = new QLabel(this);
    pnCodFor->setObjectName(QStringLiteral("pnCodFor"));
    pnCodFor->setFrameShape(QFrame::Panel);
    pnCodFor->setFrameShadow(QFrame::Sunken);
    lay->addWidget(pnCodFor);
    grNf2 = gradeDeItens(lay, "grNf2", DsNf2);
    grNf2->setColumnsInCharacters({{"CODITE", "Item", 14},
                                   {"DESNF2", "Descrição", 36},
                                   {"QTPNF2", "Qtde", 8},
                                   {"VLUNF2", "Valor Unitário", 12},
                                   {"IPINF2", "IPI", 4},
                                   {"ICMNF2", "ICMS", 4},
                                   {"TOTITE", "Total do Item", 12}});

    connectGuarded(bAtualizar, &QPushButton::clicked, this, &TfmManLro::bAtualizarClick);
    connectGuarded(bEmitir, &QPushButton::clicked, this, &TfmManLro::bEmitirClick);
    connectGuarded(btnRetornar, &QPushButton::clicked, this, &TfmManLro::btnRetornarClick);
    connectGuarded(EdPsqSeqNfs, &QLineEdit::returnPressed, this, &TfmManLro::bAtualizarClick);
    connect(CmpNfs, &Query::scrolled, this, [this] { mostraFornecedor(); });
    FormCreate();
    mostraFornecedor();
}

TfmManLro::~TfmManLro() = default;

void TfmManLro::showEvent(QShowEvent *e)
{
    TfmListaFiltrada::showEvent(e);
    // A spontaneous show comes from the window system, for example on restoring a minimised
    // window. Only a show asked for by the program moves the focus.
    if (!e->spontaneous())
        EdPsqSeqNfs->setFocus();
}

void TfmManLro::mostraFornecedor()
{
    const QString prefixo = QStringLiteral(" Código do Fornecedor : ");
    // A closed or empty list, a null and a zero all count as no supplier and leave the bare
    // prefix. A code is padded to seven digits: 123 shows as 0000123.
    const int codFor = CmpNfs->isActive() && !CmpNfs->isEmpty() ? CmpNfs->value(QStringLiteral("CODFOR")).toInt() : 0;
    pnCodFor->setText(codFor > 0 ? prefixo + QStringLiteral("%1").arg(codFor, 7, 10, QLatin1Char('0')) : prefixo);
}

// The parameters are set after the statement because they belong to its bound names. The supplier
// panel is set explicitly at the end so that it is also right when the new result is empty.
void TfmManLro::abreLista(const QString &sql, const QVariantMap &parametros)
{
    CmpNfs->close();
    CmpNfs->setSql(sql);
    CmpNfs->setParams(parametros);
    CmpNfs->open();
    mostraFornecedor();
}

void TfmManLro::bAtualizarClick()
{
    // The filter starts as a copy of the declaration and takes its values from the boxes. Its
    // condition goes between the base statement and the order clause, and what was typed travels
    // as bound parameters, not as statement text.
    FiltroLista f = lista().filtroLista();
    defineDasCaixas(f);
    QVariantMap parametros;
    for (const auto &[nome, valor] : f.parametros())
        parametros.insert(nome, valor);
    abreLista(NotaRomaneio::SqlListaBase() + f.condicao() + NotaRomaneio::OrdemLista(), parametros);
}

void TfmManLro::Reabre()
{
    // Statement and parameters stay as they are, so after F4 has narrowed the list only the chosen
    // packing list is read again.
    CmpNfs->refresh();
    mostraFornecedor();
}

TfmManRo2 *TfmManLro::passoAberto()
{
    // Looks through the widgets of the whole application, not only this window's children, so a
    // step opened from elsewhere counts too. It counts until its object is destroyed, even when
    // hidden.
    for (QWidget *w : QApplication::allWidgets())
        if (auto *p = qobject_cast<TfmManRo2 *>(w))
            return p;
    return nullptr;
}

void TfmManLro::bEmitirClick()
{
    if (TfmManRo2 *p = passoAberto()) {
        // A step that sits inside another widget is brought forward through that holder; one
        // without a parent is raised itself.
        QWidget *janela = p->parentWidget() ? p->parentWidget() : p;
        janela->showNormal();
        janela->raise();
        return;
    }
    if (!CmpNfs->isActive() || CmpNfs->isEmpty() || CmpNfs->value(QStringLiteral("CODEMP")).toInt() <= 0)
        return;
    // Copied before abreLista closes the query, because the current row is gone after that.
    ChaveEscolhida = {CmpNfs->value(QStringLiteral("CODEMP")).toInt(), CmpNfs->value(QStringLiteral("DTENFS")).toDate(),
                      CmpNfs->value(QStringLiteral("SEQNFS")).toInt()};
    // The list shows the chosen packing list alone, and only while it still waits.
    abreLista(NotaRomaneio::SqlListaBase()
                  + QStringLiteral(" and CmpNfs.CodEmp = :CodEmp and CmpNfs.DteNfs = :DteNfs and CmpNfs.SeqNfs = :SeqNfs"),
              {{QStringLiteral("CodEmp"), ChaveEscolhida.codEmp},
               {QStringLiteral("DteNfs"), ChaveEscolhida.dteNfs},
               {QStringLiteral("SeqNfs"), ChaveEscolhida.seqNfs}});
    // An empty result means the packing list stopped waiting since it was listed. No step opens,
    // and the list stays narrowed until the next search.
    if (CmpNfs->isEmpty())
        return;
    auto *passo = new TfmManRo2(ChaveEscolhida, this);
    passo->defineContexto(contexto());
    MostraFormulario(passo);
}

void TfmManLro::btnRetornarClick()
{
    if (!CmpNfs->isActive() || CmpNfs->isEmpty() || CmpNfs->value(QStringLiteral("CODEMP")).toInt() <= 0)
        return;
    const Romaneio::Chave k{CmpNfs->value(QStringLiteral("CODEMP")).toInt(), CmpNfs->value(QStringLiteral("DTENFS")).toDate(),
                            CmpNfs->value(QStringLiteral("SEQNFS")).toInt()};
    if (MostraMensagem(QStringLiteral("Deseja Retornar o Romaneio %1 para Alteração ?").arg(k.seqNfs), QStringLiteral("O")) != 1)
        return;
    try {
        NotaRomaneio::Retorna(k);
    } catch (...) {
        // The list shows what the database holds, then the error is told.
        Application::guard([this] { bAtualizarClick(); });
        // The original error goes on to the caller after the list was read again under a guard of
        // its own.
        throw;
    }
    bAtualizarClick();
}

void TfmManLro::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_F3:
        // Key events do not pass through connectGuarded, and an exception must not leave a Qt
        // event handler, so the guard is set here.
        Application::guard([this] { btnRetornarClick(); });
        return;
    case Qt::Key_F4:
        Application::guard([this] { bEmitirClick(); });
        return;
    case Qt::Key_Escape:
        FechaJanela(this);
        return;
    default:
        TfmListaFiltrada::keyPressEvent(e);
    }
}

void TfmManLro::closeEvent(QCloseEvent *e)
{
    if (passoAberto()) {
        // The close is refused before the message appears; otherwise WA_DeleteOnClose would
        // destroy the list the open step was started from.
        e->ignore();
        Application::guard(
            [] { ErroNoCampo(QStringLiteral("Existem Emissões de Nota em Andamento. Por Favor Feche o Formulario.")); });
        return;
    }
    TfmListaFiltrada::closeEvent(e);
}
