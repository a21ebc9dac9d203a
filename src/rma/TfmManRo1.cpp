/*
 * Edits one packing list, its header, items and totals, over two queries with cached updates.
 * Leaving a panel is what saves it: focoMudou first checks the box that was left and then runs
 * Panel1Exit, Panel3Exit or pnTotaisExit, which apply the row and read it back. A saved header
 * leads to its items, a saved new item to the next new one, and Esc or Up back to the grid, from
 * where Confirma sets the situation. Focus moves made by the code are mostly wrapped in Silencio
 * so they trigger no check, and which boxes are enabled tells the form's mode.
 */
#include "rma/TfmManRo1.h"

#include <memory>

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/FocusColor.h"
#include "controls/Mensagens.h"
#include "controls/PecasFormulario.h"
#include "controls/PintaDegrade.h"
#include "controls/ThGrid.h"
#include "frame/TfmPreview.h"
#include "lookup/ConsultaEstoqueItem.h"
#include "lookup/Lookups.h"
#include "lookup/TfmAuxIni.h"
#include "lookup/TfmAuxPesquisa.h"
#include "lookup/TfmAuxPsq.h"
#include "lookup/TfmPsqEst.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/EditKinds.h"
#include "platform/widgets/FieldBinding.h"
#include "rma/EntradasRomaneio.h"
#include "rma/ImpressaoRomaneio.h"
#include "rma/ItemRomaneio.h"
#include "rma/TfmManRo13.h"
#include "services/Funcoes.h"

namespace {

// The four texts differ in an accent, a final point or a few words, and different checks use
// different ones, so merging them would change what the user reads.
const QString kObrigatorio = QStringLiteral("Campo de Preenchimento Obrigatorio não Informado");
const QString kObrigatorioPonto = QStringLiteral("Campo de Preenchimento Obrigatorio não Informado.");
const QString kObrigatorioAcento = QStringLiteral("Campo de Preenchimento Obrigátorio não Informado");
const QString kObrigatorioItem = QStringLiteral("Campo de Preenchimento Obrigatorio.");

// The leading blank matters, since the text is appended directly to a statement that ends in a
// table name.
const char *const kChave = " Where CodEmp = :CodEmp and DteNfs = :DteNfs and SeqNfs = :SeqNfs";

// The order is shared: the constructor fills edTotais and pnTotaisValores in this sequence, and
// mostraTotais pairs entry i with panel i.
const struct { const char *coluna; const char *rotulo; } kTotais[] = {
    {"BASIC1", "Base de Calculo do ICMS"}, {"TOTIC1", "Valor do ICMS"},
    {"BASSU1", "Base de Cálculo do ICMS Substituição"}, {"TOTSU1", "Valor do ICMS Substituição"},
    {"TOTIT1", "Valor Total dos Produtos"}, {"TOTFRT", "Valor do Frete"}, {"TOTSEG", "Valor do Seguro"},
    {"TOTDES", "Outras Despesas Acessórias"}, {"TOTIP1", "Valor Total do IPI"}, {"TOTGE1", "Valor Total da Nota"}};

// aplicaDica takes the first row whose blank-separated list holds the focused control's object
// name, so these names must match the ones given in the constructor. The last value becomes
// SelecaoItem, which decides whether the stock inquiry may fill in the item. A control found in no
// row, such as EdCodTip, keeps the previous hint.
const struct { const char *controles; const char *dica; bool selecao; } kDicas[] = {
    {"EdDteFat EdFrtNfs", "F4-Estoque", false},
    {"EdCodEmp EdCodPfa", "F1-Iniciais F4-Estoque", false},
    {"EdCodFor", "F1-Iniciais F2-Inteligente F4-Estoque", false},
    {"EdCodClp", "F1-Iniciais F3-Descr F4-Estoque F5-Refer F6-Int/Desc F7-Int/Ref", true},
    {"EdCodGru EdCodPro", "F1-Ini F2-Int F3-Descr F4-Estoque F5-Refer F6-Int/Dsc F7-Int/Ref", true},
    {"EdCodSub", "F1-Ini F2-Int F3-Descr F4-Estoque F5-Ref F6-Int/Dsc F7-Int/Ref", true},
    {"EdQtpNf2 EdVluNf2 EdIpiNf2 EdIcmNf2 EdDesNf2 EdObsNf2", "F4-Estoque", false},
    {"grNf2", "Enter-Alterar Dados do Item Item DEL-Excluir Item F4-Estoque F5-Alterar Dados da Nota", false},
};

using pecas::editor;
using pecas::moldura;
using pecas::painel;
using pecas::Silencio;

QToolButton *botao(QWidget *pai, const char *nome)
{
    auto *b = new QToolButton(pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setText(QStringLiteral("..."));
    // Without focus of its own the button leaves the focus in the box beside it, so a click does
    // not set off that box's exit check.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// A null or unreadable value counts as zero.
Decimal decimalDe(const QVariant &v) { return Decimal::fromVariant(v).value_or(Decimal()); }

} // namespace

// The key is only remembered here; reading waits for the first show, in FormShow. A company below
// 1 stands for a new packing list.
TfmManRo1::TfmManRo1(QWidget *parent, const Romaneio::Chave &chave) : TfmPadrao(parent), EditorItensFoco(this)
{
    setObjectName(QStringLiteral("fmManRo1"));
    setWindowTitle(QStringLiteral("Emissão de Romaneio"));
    CodEmpAtual = chave.codEmp;
    DteNfsAtual = chave.dteNfs;
    SeqNfsAtual = chave.seqNfs;

    CmpNfs = new Query(this, QStringLiteral("CmpNfs"));
    CmpNfs->setSql(QStringLiteral("Select * From CmpNfs") + QString::fromLatin1(kChave));
    CmpNfs->setKeyFields(QStringLiteral("CODEMP;DTENFS;SEQNFS"));
    // Edits stay in the query until applyUpdates, which is what lets Esc and closing drop them
    // with cancelUpdates.
    CmpNfs->setCachedUpdates(true);
    CmpNfs->setUpdateTable(QStringLiteral("CmpNfs"));
    CmpNfs->setTag(99); // opened by the editor itself, on its key
    for (const auto &t : kTotais)
        CmpNfs->field(QString::fromLatin1(t.coluna)).setDisplayFormat(QStringLiteral("###,###,##0.00"));
    DsNfs = new DataSource(this, CmpNfs, QStringLiteral("DsNfs"));
    // Typing in a bound box does not start an edit by itself. The row opens through an explicit
    // edit or append, in step with the boxes being enabled.
    DsNfs->setAutoEdit(false);

    CmpNf2 = new Query(this, QStringLiteral("CmpNf2"));
    // The items are read in the order of NRONF2, their position. The grid's next and prior and the
    // test for the last row in naUltimaLinha rely on that order, while SEQNF2 is the part that
    // belongs to the key.
    CmpNf2->setSql(QStringLiteral("Select * From CmpNf2") + QString::fromLatin1(kChave) + QStringLiteral(" Order by NroNf2"));
    CmpNf2->setKeyFields(QStringLiteral("CODEMP;DTENFS;SEQNFS;SEQNF2"));
    CmpNf2->setCachedUpdates(true);
    CmpNf2->setUpdateTable(QStringLiteral("CmpNf2"));
    CmpNf2->setTag(99);
    for (const char *c : {"QTPNF2", "VLUNF2"})
        CmpNf2->field(QString::fromLatin1(c)).setDisplayFormat(QStringLiteral("###,###,##0.0000"));
    for (const char *c : {"IPINF2", "ICMNF2", "TOTITE"})
        CmpNf2->field(QString::fromLatin1(c)).setDisplayFormat(QStringLiteral("###,###,##0.00"));
    DsNf2 = new DataSource(this, CmpNf2, QStringLiteral("DsNf2"));
    DsNf2->setAutoEdit(false);

    auto *lay = new QVBoxLayout(this);
    auto *degrade = new CabecalhoDegrade(this);
    degrade->setFixedHeight(6);
    lay->addWidget(degrade);

    // --- header
    Panel1 = moldura(this, "Panel1");
    auto *g1 = new QGridLayout(Panel1);
    const QRegularExpression digitos(QStringLiteral("[0-9]*"));
    EdCodTip = editor<TdxDBColorEdit>(Panel1, "EdCodTip", DsNfs, "CODTIP", QStringLiteral("Região Operacional do Fornecedor (1,2,3)"));
    EdCodTip->setValidator(new QRegularExpressionValidator(digitos, EdCodTip));
    EdCodTip->setMaxLength(1);
    EdCodEmp = editor<TdxDBColorEdit>(Panel1, "EdCodEmp", DsNfs, "CODEMP");
    EdCodEmp->setValidator(new QRegularExpressionValidator(digitos, EdCodEmp));
    btEmp = botao(Panel1, "btEmp");
    pnApeEmp = painel(Panel1, "pnApeEmp");
    EdDteFat = editor<TdxDBColorDateEdit>(Panel1, "EdDteFat", DsNfs, "DTEFAT", QStringLiteral("Data de Emissão da Nota Fiscal"));
    EdCodFor = editor<TdxDBColorEdit>(Panel1, "EdCodFor", DsNfs, "CODFOR");
    EdCodFor->setValidator(new QRegularExpressionValidator(digitos, EdCodFor));
    btFor = botao(Panel1, "btFor");
    pnUfeNfs = painel(Panel1, "pnUfeNfs");
    pnNomFor = painel(Panel1, "pnNomFor");
    EdFrtNfs = new TdxDBColorPickEdit(Panel1);
    EdFrtNfs->setObjectName(QStringLiteral("EdFrtNfs"));
    EdFrtNfs->addItems({QStringLiteral("CIF"), QStringLiteral("FOB")});
    EdFrtNfs->setListOnly(true);
    EdFrtNfs->setToolTip(QStringLiteral("Tipo de Frete ( CIF - Emitente ou FOB - Destinatario )"));
    bindField(EdFrtNfs, DsNfs, QStringLiteral("FRTNFS"));
    EdCodPfa = editor<TdxDBColorEdit>(Panel1, "EdCodPfa", DsNfs, "CODPFA");
    btPfa = botao(Panel1, "btPfa");
    pnDscPfa = painel(Panel1, "pnDscPfa");
    pnSeqNfs = painel(Panel1, "pnSeqNfs");
    pnSeqNfs->setText(QStringLiteral("0"));
    auto rotulo = [&](const char *t) { return new QLabel(QString::fromUtf8(t), Panel1); };
    for (QWidget *w : {static_cast<QWidget *>(EdCodEmp), static_cast<QWidget *>(EdCodFor), static_cast<QWidget *>(pnSeqNfs),
                       static_cast<QWidget *>(EdCodPfa), static_cast<QWidget *>(EdDteFat)})
        w->setFixedWidth(widthForCharacters(w, 12));
    EdCodTip->setFixedWidth(widthForCharacters(EdCodTip, 3));
    g1->addWidget(rotulo("Região Operacional"), 0, 0);
    g1->addWidget(EdCodTip, 0, 1);
    g1->addWidget(rotulo("Nro. Operação"), 0, 4);
    g1->addWidget(pnSeqNfs, 0, 5);
    g1->addWidget(rotulo("Empresa"), 1, 0);
    g1->addWidget(EdCodEmp, 1, 1);
    g1->addWidget(btEmp, 1, 2);
    g1->addWidget(pnApeEmp, 1, 3);
    g1->addWidget(rotulo("Emissão"), 1, 4);
    g1->addWidget(EdDteFat, 1, 5);
    g1->addWidget(rotulo("Fornecedor"), 2, 0);
    g1->addWidget(EdCodFor, 2, 1);
    g1->addWidget(btFor, 2, 2);
    g1->addWidget(pnNomFor, 2, 3);
    g1->addWidget(rotulo("Destino"), 2, 4);
    g1->addWidget(pnUfeNfs, 2, 5);
    g1->addWidget(rotulo("Frete"), 3, 0);
    g1->addWidget(EdFrtNfs, 3, 1);
    g1->addWidget(rotulo("Padrao Faturamento"), 4, 0);
    g1->addWidget(EdCodPfa, 4, 1);
    g1->addWidget(btPfa, 4, 2);
    g1->addWidget(pnDscPfa, 4, 3, 1, 3);
    g1->setColumnStretch(3, 1);
    lay->addWidget(Panel1);

    // --- items
    auto *linhaGrade = new QHBoxLayout;
    grNf2 = new ThGrid(this);
    grNf2->setObjectName(QStringLiteral("grNf2"));
    grNf2->setSelectionBehavior(QAbstractItemView::SelectRows);
    grNf2->setDataSource(DsNf2);
    grNf2->setColumnsInCharacters({{QStringLiteral("CODCLP"), QStringLiteral("Cls"), 3},
                                   {QStringLiteral("CODGRU"), QStringLiteral("Grupo"), 5},
                                   {QStringLiteral("CODSUB"), QStringLiteral("SubGrupo"), 6},
                                   {QStringLiteral("CODPRO"), QStringLiteral("Item"), 7},
                                   {QStringLiteral("QTPNF2"), QStringLiteral("Quantidade"), 15},
                                   {QStringLiteral("VLUNF2"), QStringLiteral("Preço Unit"), 15},
                                   {QStringLiteral("IPINF2"), QStringLiteral("IPI"), 7},
                                   {QStringLiteral("ICMNF2"), QStringLiteral("ICMS"), 7},
                                   {QStringLiteral("TOTITE"), QStringLiteral("Total Item"), 18}});
    linhaGrade->addWidget(grNf2, 1);
    auto *itens = new QVBoxLayout;
    itens->addWidget(new QLabel(QStringLiteral("Itens"), this));
    pnItens = painel(this, "pnItens");
    pnItens->setText(QStringLiteral("0000/0000"));
    itens->addWidget(pnItens);
    itens->addStretch();
    linhaGrade->addLayout(itens);
    lay->addLayout(linhaGrade, 1);

    Panel3 = moldura(this, "Panel3");
    auto *g3 = new QGridLayout(Panel3);
    EdCodClp = editor<TdxDBColorEdit>(Panel3, "EdCodClp", DsNf2, "CODCLP", QStringLiteral("Classificação do Item"));
    EdCodGru = editor<TdxDBColorEdit>(Panel3, "EdCodGru", DsNf2, "CODGRU", QStringLiteral("Grupo do Item"));
    EdCodSub = editor<TdxDBColorEdit>(Panel3, "EdCodSub", DsNf2, "CODSUB", QStringLiteral("Sub-Grupo do Item"));
    EdCodPro = editor<TdxDBColorEdit>(Panel3, "EdCodPro", DsNf2, "CODPRO", QStringLiteral("Código do Item"));
    // EdCodPro is left out because an item code may hold more than digits. The lengths below fit
    // the padding done on exit: three places for the group, four for the sub-group.
    for (auto *e : {EdCodClp, EdCodGru, EdCodSub})
        e->setValidator(new QRegularExpressionValidator(digitos, e));
    EdCodClp->setMaxLength(1);
    EdCodGru->setMaxLength(3);
    EdCodSub->setMaxLength(4);
    EdCodPro->setMaxLength(5);
    EdQtpNf2 = editor<TdxDBColorCurrencyEdit>(Panel3, "EdQtpNf2", DsNf2, "QTPNF2", QStringLiteral("Quantidade"));
    EdVluNf2 = editor<TdxDBColorCurrencyEdit>(Panel3, "EdVluNf2", DsNf2, "VLUNF2", QStringLiteral("Preço Unitário"));
    EdIpiNf2 = editor<TdxDBColorCurrencyEdit>(Panel3, "EdIpiNf2", DsNf2, "IPINF2", QStringLiteral("Aliquota de IPI"));
    EdIcmNf2 = editor<TdxDBColorCurrencyEdit>(Panel3, "EdIcmNf2", DsNf2, "ICMNF2", QStringLiteral("Aliquota de ICMS"));
    EdTotIte = editor<TdxDBColorCurrencyEdit>(Panel3, "EdTotIte", DsNf2, "TOTITE");
    for (auto *e : {EdQtpNf2, EdVluNf2})
        e->setDecimals(4);
    for (auto *e : {EdIpiNf2, EdIcmNf2, EdTotIte})
        e->setDecimals(2);
    // The item total is worked out by gravaTotalItem from quantity and price, so it can be neither
    // typed in nor reached by the focus.
    FieldBinding::of(EdTotIte)->setReadOnly(true);
    EdTotIte->setFocusPolicy(Qt::NoFocus);
    EdDesNf2 = editor<TdxDBColorEdit>(Panel3, "EdDesNf2", DsNf2, "DESNF2", QStringLiteral("Descrição do Item"));
    EdObsNf2 = editor<TdxDBColorEdit>(Panel3, "EdObsNf2", DsNf2, "OBSNF2", QStringLiteral("Observações Sobre o Item"));
    EdDesNf2->setMaxLength(40);
    EdObsNf2->setMaxLength(40);
    pnDesNf2 = painel(Panel3, "pnDesNf2");
    pnObsNf2 = painel(Panel3, "pnObsNf2");
    const std::pair<QWidget *, int> larguras[] = {{EdCodClp, 3}, {EdCodGru, 5}, {EdCodSub, 6}, {EdCodPro, 7},
                                                  {EdQtpNf2, 15}, {EdVluNf2, 15}, {EdIpiNf2, 8}, {EdIcmNf2, 8},
                                                  {EdTotIte, 18}};
    int col = 0;
    for (const auto &[e, n] : larguras) {
        e->setFixedWidth(widthForCharacters(e, n));
        g3->addWidget(e, 0, col++);
    }
    // Each description box shares its cell with a panel. editoresDescricao shows one and hides the
    // other, so the two must be switched together.
    g3->addWidget(EdDesNf2, 1, 0, 1, 9);
    g3->addWidget(pnDesNf2, 1, 0, 1, 9);
    g3->addWidget(EdObsNf2, 2, 0, 1, 9);
    g3->addWidget(pnObsNf2, 2, 0, 1, 9);
    lay->addWidget(Panel3);

    // --- note totals
    pnTotais = moldura(this, "pnTotais");
    auto *gt = new QGridLayout(pnTotais);
    int i = 0;
    for (const auto &t : kTotais) {
        const QString coluna = QString::fromLatin1(t.coluna);
        auto *ed = editor<TdxDBColorCurrencyEdit>(pnTotais, "", DsNfs, t.coluna);
        ed->setObjectName(QStringLiteral("Ed") + coluna);
        ed->setDecimals(2);
        auto *valor = painel(pnTotais, "");
        valor->setObjectName(QStringLiteral("pn") + coluna);
        valor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Five totals to a row, with each label above its box: entry 7 gets its label in row 2 and
        // its box in row 3, both in column 2. Box and value panel share the cell, and
        // editoresTotais shows one of them.
        gt->addWidget(new QLabel(QString::fromUtf8(t.rotulo), pnTotais), (i / 5) * 2, i % 5);
        gt->addWidget(ed, (i / 5) * 2 + 1, i % 5);
        gt->addWidget(valor, (i / 5) * 2 + 1, i % 5);
        edTotais << ed;
        pnTotaisValores << valor;
        ++i;
    }
    lay->addWidget(pnTotais);

    auto *rodape = new QHBoxLayout;
    LbText = new QLabel(QStringLiteral("F1-Iniciais F2-Inteligente"), this);
    LbText->setObjectName(QStringLiteral("LbText"));
    rodape->addWidget(LbText, 1);
    rodape->addWidget(new QLabel(QStringLiteral("F12-Cont Esc-Sair"), this));
    lay->addLayout(rodape);

    // Everything starts switched off; FormShow or novoCabecalho turns on what the packing list
    // allows.
    editoresCabecalho(false, false);
    editoresItem(false);
    editoresDescricao(false, false);
    editoresTotais(false);

    m_controles = {EdCodTip, EdCodEmp, EdDteFat, EdCodFor, EdFrtNfs, EdCodPfa, grNf2, EdCodClp, EdCodGru, EdCodSub,
                   EdCodPro, EdQtpNf2, EdVluNf2, EdIpiNf2, EdIcmNf2, EdDesNf2, EdObsNf2};
    for (auto *e : edTotais)
        m_controles.insert(e);

    connectGuarded(btEmp, &QToolButton::clicked, this, &TfmManRo1::btEmpClick);
    connectGuarded(btFor, &QToolButton::clicked, this, &TfmManRo1::btForClick);
    connectGuarded(btPfa, &QToolButton::clicked, this, [this] { btPfaClick(false); });
    CmpNfs->afterScroll = [this](Query &) { mostraCabecalho(); };
    // The price is remembered only while browsing. During an edit PrecoAnterior has to keep the
    // price from before the typing, because EdVluNf2Exit compares against it.
    CmpNf2->afterScroll = [this](Query &) {
        if (CmpNf2->state() == Query::Browse)
            PrecoAnterior = decimalNf2("VLUNF2");
        mostraContador();
    };
    CmpNf2->onNewRecord = [this](Query &) { CmpNf2NewRecord(); };
    // Focus tracking starts when the boxes and their callbacks are in place; closeEvent stops it
    // again with desligaFoco.
    ligaFoco();
    resize(900, 640);
    FormCreate();
}

TfmManRo1::~TfmManRo1() = default;

// ---------------------------------------------------------------- reading

Romaneio::Chave TfmManRo1::chave() const
{
    // Without a row a default key comes back, with an invalid date that reabreItens replaces
    // before it binds the parameter.
    if (!CmpNfs->isActive() || CmpNfs->isEmpty())
        return {};
    return {CmpNfs->value(QStringLiteral("CODEMP")).toInt(), CmpNfs->value(QStringLiteral("DTENFS")).toDate(),
            CmpNfs->value(QStringLiteral("SEQNFS")).toInt()};
}

QString TfmManRo1::textoNfs(const char *campo) const
{
    if (!CmpNfs->isActive() || CmpNfs->isEmpty())
        return {};
    return CmpNfs->value(QString::fromLatin1(campo)).toString().trimmed();
}

QString TfmManRo1::textoNf2(const char *campo) const
{
    // An empty result counts as no item only while browsing. The first item of a packing list is
    // typed while the query may still report itself empty, and its values must be readable then.
    if (!CmpNf2->isActive() || (CmpNf2->isEmpty() && CmpNf2->state() == Query::Browse))
        return {};
    return CmpNf2->value(QString::fromLatin1(campo)).toString().trimmed();
}

Decimal TfmManRo1::decimalNf2(const char *campo) const
{
    if (!CmpNf2->isActive() || (CmpNf2->isEmpty() && CmpNf2->state() == Query::Browse))
        return {};
    return decimalDe(CmpNf2->value(QString::fromLatin1(campo)));
}

// The profile's place follows from two states, the supplier's in UFENFS and the company's. UFENFS
// must therefore be set before a profile is looked up.
QString TfmManRo1::localPerfil() const { return Romaneio::LocalPerfil(textoNfs("UFENFS"), contexto().ufEmp); }

void TfmManRo1::abreCabecalho(const Romaneio::Chave &k)
{
    // Closes, binds the key and opens again. An invalid date is replaced by 1900-01-01 so that the
    // parameter holds a real date. The items come after the header because reabreItens takes its
    // key from the header row just read.
    CmpNfs->close();
    CmpNfs->setParam(QStringLiteral("CodEmp"), k.codEmp);
    CmpNfs->setParam(QStringLiteral("DteNfs"), k.dteNfs.isValid() ? QVariant(k.dteNfs) : QVariant(QDate(1900, 1, 1)));
    CmpNfs->setParam(QStringLiteral("SeqNfs"), k.seqNfs);
    CmpNfs->open();
    reabreItens();
    mostraCabecalho();
}

void TfmManRo1::releCabecalho()
{
    // Item count and totals are not added up in this form. After a change they are read back from
    // the header's record, and the panels then show what the database holds.
    CmpNfs->refreshRecord();
    mostraTotais();
    mostraContador();
}

int TfmManRo1::qtiDaNota() const
{
    return CmpNfs->value(QStringLiteral("QTINFS")).toInt();
}

void TfmManRo1::reabreItens()
{
    const Romaneio::Chave k = chave();
    // The items are reopened on the header's current key, which puts the grid back on the first
    // one. A caller that wants to stay on an item has to locate it again, as Panel3Exit does.
    CmpNf2->close();
    CmpNf2->setParam(QStringLiteral("CodEmp"), k.codEmp);
    CmpNf2->setParam(QStringLiteral("DteNfs"), k.dteNfs.isValid() ? QVariant(k.dteNfs) : QVariant(QDate(1900, 1, 1)));
    CmpNf2->setParam(QStringLiteral("SeqNfs"), k.seqNfs);
    CmpNf2->open();
    mostraContador();
}

void TfmManRo1::mostraCabecalho()
{
    // Without a header the name panels are cleared. With one, only the number, the state and the
    // totals are shown here; the names of company, supplier and profile are filled by FormShow,
    // the exit checks and the searches.
    if (!CmpNfs->isActive() || CmpNfs->isEmpty()) {
        for (QLabel *l : {pnApeEmp, pnNomFor, pnUfeNfs, pnDscPfa})
            l->clear();
        pnSeqNfs->setText(QStringLiteral("0"));
        mostraTotais();
        return;
    }
    pnSeqNfs->setText(QString::number(CmpNfs->value(QStringLiteral("SEQNFS")).toInt()));
    pnUfeNfs->setText(textoNfs("UFENFS"));
    mostraTotais();
}

void TfmManRo1::mostraTotais()
{
    const bool tem = CmpNfs->isActive() && !CmpNfs->isEmpty();
    // displayText applies the format given to each field in the constructor. Without a header the
    // panels are blank, not zero.
    for (int i = 0; i < pnTotaisValores.size(); ++i)
        pnTotaisValores[i]->setText(tem ? CmpNfs->field(QString::fromLatin1(kTotais[i].coluna)).displayText() : QString());
}

void TfmManRo1::mostraContador()
{
    const int qti = CmpNfs->isActive() && !CmpNfs->isEmpty() ? CmpNfs->value(QStringLiteral("QTINFS")).toInt() : 0;
    int atual = 0;
    int total = qti;
    // An item being inserted is not yet in QTINFS, so it counts as one more on both sides. With
    // three items saved, browsing the second shows 0002/0003 and a new one shows 0004/0004.
    if (CmpNf2->isActive() && CmpNf2->state() == Query::Insert) {
        atual = qti + 1;
        total = qti + 1;
    } else if (CmpNf2->isActive() && !CmpNf2->isEmpty()) {
        atual = CmpNf2->value(QStringLiteral("NRONF2")).toInt();
    }
    pnItens->setText(PreencheZeros(QString::number(atual), 4) + QLatin1Char('/') + PreencheZeros(QString::number(total), 4));
    const bool editando = CmpNf2->isActive() && CmpNf2->state() != Query::Browse;
    pnDesNf2->setText(editando || !CmpNf2->isActive() || CmpNf2->isEmpty() ? textoNf2("DESNF2") : textoNf2("DESNF2"));
    pnObsNf2->setText(textoNf2("OBSNF2"));
}

// ---------------------------------------------------------------- enabling

void TfmManRo1::liga(QWidget *w, bool ligado)
{
    // The enabled flag is more than looks: itemEmEdicao, TeclaEsc and focoMudou read it to learn
    // what is being edited. A box that is off is shown in bold.
    w->setEnabled(ligado);
    QFont f = w->font();
    f.setBold(!ligado);
    w->setFont(f);
}

// With both flags set, all header boxes open, as for a new packing list. With only the first,
// region, date and freight can change, while company, supplier and profile stay as saved along
// with their search buttons.
void TfmManRo1::editoresCabecalho(bool ligados, bool novos)
{
    for (QWidget *w : {static_cast<QWidget *>(EdCodTip), static_cast<QWidget *>(EdDteFat), static_cast<QWidget *>(EdFrtNfs)})
        liga(w, ligados);
    for (QWidget *w : {static_cast<QWidget *>(EdCodEmp), static_cast<QWidget *>(EdCodFor), static_cast<QWidget *>(EdCodPfa)})
        liga(w, ligados && novos);
    for (QToolButton *b : {btEmp, btFor, btPfa})
        b->setEnabled(ligados && novos);
}

void TfmManRo1::editoresItem(bool ligados)
{
    for (QWidget *w : {static_cast<QWidget *>(EdCodClp), static_cast<QWidget *>(EdCodGru), static_cast<QWidget *>(EdCodSub),
                       static_cast<QWidget *>(EdCodPro), static_cast<QWidget *>(EdQtpNf2), static_cast<QWidget *>(EdVluNf2),
                       static_cast<QWidget *>(EdIpiNf2), static_cast<QWidget *>(EdIcmNf2)})
        liga(w, ligados);
}

void TfmManRo1::editoresDescricao(bool ligados, bool visiveis)
{
    liga(EdDesNf2, ligados);
    liga(EdObsNf2, ligados);
    EdDesNf2->setVisible(visiveis);
    EdObsNf2->setVisible(visiveis);
    pnDesNf2->setVisible(!visiveis);
    pnObsNf2->setVisible(!visiveis);
}

void TfmManRo1::editoresTotais(bool ligados)
{
    // Boxes and panels swap as one: while the boxes are on they cover the values, and when they go
    // off the panels return.
    for (int i = 0; i < edTotais.size(); ++i) {
        liga(edTotais[i], ligados);
        edTotais[i]->setVisible(ligados);
        pnTotaisValores[i]->setVisible(!ligados);
    }
}

// The quantity box is on for new items and for most changes. The description box covers class 8,
// where AlteraItem opens the descriptions alone.
bool TfmManRo1::itemEmEdicao() const { return EdQtpNf2->isEnabled() || EdDesNf2->isEnabled(); }

// ---------------------------------------------------------------- opening

void TfmManRo1::showEvent(QShowEvent *e)
{
    TfmPadrao::showEvent(e);
    // Only the first show loads the packing list. Hiding and showing the window again must not
    // read over what is being typed.
    if (m_aberto)
        return;
    m_aberto = true;
    Application::guard([this] { FormShow(); });
    // The refusal waits for the event loop, so that its message and the closing come after this
    // show event has finished.
    if (SomenteConsulta == QLatin1String("S"))
        QTimer::singleShot(0, this, [this] { Application::guard([this] { recusaAbertura(); }); });
}

void TfmManRo1::FormShow()
{
    // The hold lasts for the whole method. m_silencio works as a counter, so the further hold
    // inside novoCabecalho adds to this one and its end does not lift it.
    Silencio s(m_silencio);
    if (CodEmpAtual < 1) {
        SelecaoItem = QStringLiteral("N");
        LbText->clear();
        novoCabecalho();
        return;
    }
    SelecaoItem = QStringLiteral("S");
    abreCabecalho({CodEmpAtual, DteNfsAtual, SeqNfsAtual});
    // A key that finds no row is treated like one that may not be edited: showEvent sees the S and
    // closes the window through recusaAbertura.
    if (CmpNfs->isEmpty()) {
        SomenteConsulta = QStringLiteral("S");
        return;
    }
    const ContextoLogin &c = contextoComModo();
    pnApeEmp->setText(Romaneio::ApelidoEmpresa(CmpNfs->value(QStringLiteral("CODEMP")).toInt(), c.modoRestrito(), c.seqImp));
    pnDscPfa->setText(Database::cleaned(Database::scalar(QStringLiteral(" Select DscPfa From EstPfa Where EstPfa.TipPfa = :TipPfa"
                                                                        " and EstPfa.CodPfa = :CodPfa"),
                                                         {{QStringLiteral("TipPfa"), textoNfs("TIPPFA")},
                                                          {QStringLiteral("CodPfa"), textoNfs("CODPFA")}}))
                          .toString()
                          .trimmed());
    if (const auto f = Romaneio::LeFornecedor(CmpNfs->value(QStringLiteral("CODFOR")).toInt()))
        pnNomFor->setText(f->nomFor);
    const QString sit = textoNfs("SITNFS");
    // Only these two situations open for editing. The header goes into edit at once, but company,
    // supplier and profile stay off because the packing list already exists.
    if (sit == Romaneio::NaoConcluido || sit == Romaneio::ProcessoAlteracao) {
        CmpNfs->edit();
        editoresCabecalho(true, false);
        EdCodTip->setFocus();
    } else {
        SomenteConsulta = QStringLiteral("S");
    }
}

void TfmManRo1::recusaAbertura()
{
    const Romaneio::Aceite a = Romaneio::Aceita(Romaneio::Acao::Editar, {textoNfs("SITNFS")});
    // Set before the window closes, so that closeEvent does not ask whether to abandon a packing
    // list that was not opened for editing.
    EmissaoEncerrada = QStringLiteral("S");
    if (!a.mensagem.isEmpty())
        MostraMensagem(a.mensagem, QStringLiteral("E"));
    FechaJanela(this);
}

void TfmManRo1::novoCabecalho()
{
    Silencio s(m_silencio);
    // The key of company 0 and number 0 is meant to find nothing and leaves an open query for the
    // append that follows.
    abreCabecalho({0, QDate(1900, 1, 1), 0});
    CmpNfs->append();
    const ContextoLogin &c = contexto();
    const auto poe = [this](const char *campo, const QVariant &v) { CmpNfs->setValue(QString::fromLatin1(campo), v); };
    poe("CODTIP", 1);
    for (const char *campo : {"SEQNFS", "QTINFS", "QTDVOL", "ALTVOL", "SEQITE", "QTDNFS"})
        poe(campo, 0);
    for (const char *campo : {"TOTITE", "TOTGER", "BASICM", "TOTICM", "BASIPI", "TOTIPI", "TOTBRT"})
        poe(campo, 0);
    poe("OBSNFS", QString());
    // DTENFS is part of the key and takes today's date. It has no box on this form, unlike the
    // issue date DTEFAT set next, which the user may change.
    poe("DTENFS", QDate::currentDate());
    poe("DTEFAT", QDate::currentDate());
    poe("FRTNFS", QStringLiteral("FOB"));
    poe("FLGIMP", QStringLiteral("Nao"));
    poe("TIPPFA", QStringLiteral("Saida"));
    // Without a company in the context the field stays null, not zero. EdCodEmpExit then asks for
    // one, since a null reads as 0 there.
    poe("CODEMP", c.codEmp > 0 ? QVariant(c.codEmp) : QVariant());
    poe("SITNFS", Romaneio::NaoConcluido);
    poe("HREFAT", QTime::currentTime().toString(QStringLiteral("hh:mm:ss")));
    // The responsible user ("Responsavel" of the list and of the printed packing list).
    poe("CODUSU", c.codUsu > 0 ? QVariant(c.codUsu) : QVariant());
    for (QLabel *l : {pnApeEmp, pnNomFor, pnUfeNfs, pnDscPfa})
        l->clear();
    if (c.codEmp > 0)
        pnApeEmp->setText(c.apeEmp);
    pnSeqNfs->setText(QStringLiteral("0"));
    reabreItens();
    editoresCabecalho(true, true);
    editoresItem(false);
    editoresDescricao(false, false);
    editoresTotais(false);
    EdCodTip->setFocus();
}

// ---------------------------------------------------------------- header

void TfmManRo1::EdCodEmpExit()
{
    // A box that is off or a header that is not being edited has nothing to check. This matters
    // because focoMudou calls the exit checks for any move away from the box.
    if (!EdCodEmp->isEnabled() || CmpNfs->state() == Query::Browse)
        return;
    const int codEmp = CmpNfs->value(QStringLiteral("CODEMP")).toInt();
    // ErroNoCampo ends the check with an exception, so the lines below it run only with a usable
    // value. The other exit checks count on this too.
    if (codEmp <= 0)
        ErroNoCampo(kObrigatorioAcento, EdCodEmp);
    const ContextoLogin &c = contextoComModo();
    const QString ape = Romaneio::ApelidoEmpresa(codEmp, c.modoRestrito(), c.seqImp);
    if (ape.isEmpty())
        ErroNoCampo(QStringLiteral("Empresa Informada não Encontrada"), EdCodEmp);
    pnApeEmp->setText(ape);
}

void TfmManRo1::EdCodForExit(QWidget *destino)
{
    // Going back to the date or the company is allowed with the supplier still missing or wrong;
    // the check waits until the user moves on.
    if (!EdCodFor->isEnabled() || CmpNfs->state() == Query::Browse || destino == EdDteFat || destino == EdCodEmp)
        return;
    const int codFor = CmpNfs->value(QStringLiteral("CODFOR")).toInt();
    if (codFor <= 0)
        ErroNoCampo(kObrigatorioAcento, EdCodFor);
    const auto f = Romaneio::LeFornecedor(codFor);
    if (!f)
        ErroNoCampo(QStringLiteral("Fornecedor Informado não Encontrado"), EdCodFor);
    // The supplier's state is stored in the header because localPerfil, and through it the profile
    // search and the item's taxes, depends on it.
    CmpNfs->setValue(QStringLiteral("UFENFS"), f->sigUfe);
    pnUfeNfs->setText(f->sigUfe);
    pnNomFor->setText(f->nomFor);
}

void TfmManRo1::EdCodPfaExit(QWidget *destino)
{
    if (!EdCodPfa->isEnabled() || CmpNfs->state() == Query::Browse)
        return;
    // These boxes come before the profile, so going back to them needs no valid profile yet.
    if (destino == EdFrtNfs || destino == EdCodFor || destino == EdDteFat || destino == EdCodEmp)
        return;
    const QString codPfa = textoNfs("CODPFA");
    if (codPfa.isEmpty())
        ErroNoCampo(kObrigatorio, EdCodPfa);
    // The profile is looked up by type, code and place together. A code that exists only for
    // another place is refused as not found.
    const auto p = Romaneio::PerfilDoRomaneio(textoNfs("TIPPFA"), codPfa, localPerfil());
    if (!p)
        ErroNoCampo(QStringLiteral("Padrão de Faturamento Informado não Encontrado"), EdCodPfa);
    pnDscPfa->setText(p->dscPfa);
    CmpNfs->setValue(QStringLiteral("MODPFA"), p->modPfa);
    // A profile typed takes its switches as one chosen from a list does.
    CmpNfs->setValue(QStringLiteral("INTFIN"), p->intFin);
    CmpNfs->setValue(QStringLiteral("ATUEST"), p->atuEst);
}

void TfmManRo1::Panel1Exit()
{
    if (CmpNfs->state() == Query::Browse || !CmpNfs->isActive())
        return;
    // Moves the text still in the boxes into the row, so that the checks below see what was typed
    // last.
    CmpNfs->updateRecord();
    if (CmpNfs->value(QStringLiteral("DTEFAT")).isNull())
        ErroNoCampo(kObrigatorio, EdDteFat);
    const bool novo = CmpNfs->state() == Query::Insert;
    QString tag;
    // The box checks do not cover everything: a box may not have been visited, and leaving it with
    // Up skips its check. A new header is therefore tested again here before it is written.
    if (novo) {
        if (CmpNfs->value(QStringLiteral("CODTIP")).toInt() == 0)
            ErroNoCampo(kObrigatorioPonto, EdCodTip);
        if (CmpNfs->value(QStringLiteral("CODFOR")).toInt() <= 0)
            ErroNoCampo(kObrigatorioPonto, EdCodFor);
        if (textoNfs("CODPFA").isEmpty())
            ErroNoCampo(kObrigatorioPonto, EdCodPfa);
        if (textoNfs("UFENFS").isEmpty())
            ErroNoCampo(QStringLiteral("Endereço do Fornecedor Esta Incompleto."), EdCodFor);
        // A tag already written (the same second, user and draw) would find another row.
        do
            tag = GeraSeqArq();
        while (Romaneio::ChavePorTag(tag));
        // The row goes out with SEQNFS 0, so the key it carries now cannot be relied on to find it
        // afterwards. The tag in SEQOPE is what leads back to it after saving.
        CmpNfs->setValue(QStringLiteral("SEQOPE"), tag);
    } else {
        tag = textoNfs("SEQOPE");
    }
    // Kept from before the save as the fallback for an existing header whose tag finds nothing.
    const Romaneio::Chave antes = chave();
    try {
        CmpNfs->applyUpdates();
    } catch (...) {
        // After a failed save the row goes back into edit and the focus into an open box, so that
        // the user can correct and try again. The error itself is passed on.
        if (CmpNfs->state() == Query::Browse && !CmpNfs->isEmpty())
            CmpNfs->edit();
        (EdCodTip->isEnabled() ? static_cast<QWidget *>(EdCodTip) : EdDteFat)->setFocus();
        throw;
    }
    Silencio s(m_silencio);
    // A header without a tag is read again by its own key. Otherwise the tag decides, which for a
    // new packing list brings the number it was saved under.
    const std::optional<Romaneio::Chave> k = tag.isEmpty() ? std::optional<Romaneio::Chave>(chave()) : Romaneio::ChavePorTag(tag);
    abreCabecalho(k.value_or(novo ? chave() : antes));
    CodEmpAtual = chave().codEmp;
    DteNfsAtual = chave().dteNfs;
    SeqNfsAtual = chave().seqNfs;
    emit cabecalhoGravado(chave());
    // Read once for each saved header and kept, because EdCodProExit hands it on for each item
    // that is looked up.
    QtdIcmDestino = Romaneio::QtdIcmDestino(textoNfs("UFENFS"), contexto().ufEmp);
    editoresCabecalho(false, false);
    // This profile takes its items from entries, so the picker runs before any item is typed. Each
    // link reads header and items again, which is why the count tested after it is current.
    if (textoNfs("CODPFA") == EntradasRomaneio::PerfilEntradas) {
        TfmManRo13 picker(this, chave());
        picker.aoVincular = [this] {
            releCabecalho();
            reabreItens();
        };
        picker.Executa();
    }
    // A packing list that already has items goes to the grid; an empty one starts its first item
    // directly.
    if (CmpNfs->value(QStringLiteral("QTINFS")).toInt() != 0) {
        grNf2->setFocus();
        aplicaDica(grNf2);
    } else {
        NovoItem();
    }
}

void TfmManRo1::btEmpClick()
{
    if (!EdCodEmp->isEnabled())
        return;
    TfmPsqEmp d(this);
    {
        // The hold covers only the dialog. The move to the date box below happens outside it, so
        // leaving the company box still runs EdCodEmpExit on the chosen company.
        Silencio s(m_silencio);
        d.Executa();
    }
    if (d.CodEmp() > 0) {
        CmpNfs->setValue(QStringLiteral("CODEMP"), int(d.CodEmp()));
        pnApeEmp->setText(d.ApeEmp());
        EdDteFat->setFocus();
    }
}

void TfmManRo1::btForClick()
{
    if (!EdCodFor->isEnabled())
        return;
    // Held to the end, unlike the company search: the callback itself writes the supplier's state
    // and name, so the focus moves on without EdCodForExit. A code of 0 or less means nothing was
    // chosen and leaves the header as it was.
    Silencio s(m_silencio);
    PesquisaPorTecla(
        Qt::Key_F1, this, QStringLiteral("F"), [](CamposAuxPesquisa &) {},
        [this](const CamposAuxPesquisa &r) {
            if (r.CodFor <= 0)
                return;
            CmpNfs->setValue(QStringLiteral("CODFOR"), r.CodFor);
            CmpNfs->setValue(QStringLiteral("UFENFS"), r.SigUfe.trimmed());
            pnUfeNfs->setText(r.SigUfe.trimmed());
            pnNomFor->setText(r.ApeFor.trimmed());
            EdFrtNfs->setFocus();
        });
}

void TfmManRo1::btPfaClick(bool pelaTecla)
{
    if (!EdCodPfa->isEnabled())
        return;
    TfmPsqPfa d(this);
    QString sql = QStringLiteral("Select CodPfa, TipPfa, DscPfa, DsrPfa, CodCf1, CodCf2, IntFin, AtuEst, ConSum, ModPfa"
                                 " From EstPfa Where TipPfa = :TipPfa and LocPfa = :LocPfa");
    // Opened by F1 the list shows the profiles of each model; opened by the button it leaves out
    // those of model Vendas. The parameter is bound further down under the same condition, because
    // the statement names it only then.
    if (!pelaTecla)
        sql += QStringLiteral(" and ModPfa <> :Vendas");
    sql += QStringLiteral(" Order by DscPfa");
    d.consulta->close();
    d.consulta->setSql(sql);
    d.consulta->setParam(QStringLiteral("TipPfa"), textoNfs("TIPPFA"));
    d.consulta->setParam(QStringLiteral("LocPfa"), localPerfil());
    if (!pelaTecla)
        d.consulta->setParam(QStringLiteral("Vendas"), QStringLiteral("Vendas"));
    d.consulta->open();
    {
        Silencio s(m_silencio);
        d.Executa();
    }
    const QString cod = d.CodPfa().trimmed();
    if (!cod.isEmpty()) {
        // MODPFA is not written here. The focus returns to the profile box, and EdCodPfaExit looks
        // the profile up and fills it in when the user moves on.
        CmpNfs->setValue(QStringLiteral("CODPFA"), cod);
        pnDscPfa->setText(d.DscPfa().trimmed());
        // Chosen by key or by button, the profile brings its own switches.
        CmpNfs->setValue(QStringLiteral("INTFIN"), d.IntFin().trimmed());
        CmpNfs->setValue(QStringLiteral("ATUEST"), d.AtuEst().trimmed());
    }
    Silencio s(m_silencio);
    EdCodPfa->setFocus();
}

// ---------------------------------------------------------------- items

void TfmManRo1::CmpNf2NewRecord()
{
    // Runs from append, before the user sees the new row: it sets the defaults, ties the item to
    // the header's key and opens the item boxes.
    const auto poe = [this](const char *campo, const QVariant &v) { CmpNf2->setValue(QString::fromLatin1(campo), v); };
    for (const char *c : {"ICMNF2", "IPINF2", "LIQNF2", "BRTNF2", "QTPNF2", "VLUNF2", "BASIPI", "TOTIPI", "BASICM",
                          "TOTICM", "TOTITE", "TOTNF2", "TOTBRT", "TOTLIQ"})
        poe(c, 0);
    for (const char *c : {"DESNF2", "OBSNF2", "FLGATU"})
        poe(c, QString());
    poe("CODCLP", QStringLiteral("1"));
    poe("CODTAM", QStringLiteral("UN"));
    poe("CODCOR", QStringLiteral("UN"));
    const Romaneio::Chave k = chave();
    poe("CODEMP", k.codEmp);
    // The item's own company starts as the header's. EdCodProExit uses CODEIT to find the price
    // and the stock.
    poe("CODEIT", k.codEmp);
    poe("DTENFS", k.dteNfs);
    poe("SEQNFS", k.seqNfs);
    // Key and position come from two header counters that may differ: with SEQITE 5 and QTINFS 3
    // the new item gets key 6 at position 4. Both must be fresh, so the header is read again after
    // each saved item.
    poe("SEQNF2", CmpNfs->value(QStringLiteral("SEQITE")).toInt() + 1);
    poe("NRONF2", CmpNfs->value(QStringLiteral("QTINFS")).toInt() + 1);
    // With zero as the previous price, the first positive price typed counts as a change and sets
    // the total.
    PrecoAnterior = Decimal();
    editoresDescricao(false, false);
    editoresItem(true);
    Silencio s(m_silencio);
    EdCodClp->setFocus();
    aplicaDica(EdCodClp);
    mostraContador();
}

void TfmManRo1::descartaItem()
{
    // A new item dropped leaves no scroll behind: the counter is shown again for the item
    // the grid is back on.
    CmpNf2->cancelUpdates();
    mostraContador();
}

void TfmManRo1::NovoItem()
{
    Silencio s(m_silencio);
    // The append sets off CmpNf2NewRecord, which does the rest, including the focus. The hold
    // keeps that move from being taken as leaving the grid.
    CmpNf2->append();
}

void TfmManRo1::EdCodClpExit()
{
    // The class must exist even when it is one that needs no price. focoMudou calls this only
    // while an item is being edited.
    const QString clp = textoNf2("CODCLP");
    if (clp.isEmpty() || !ItemRomaneio::ClasseExiste(clp))
        ErroNoCampo(QStringLiteral("Classificação Informada não Encontrada."), EdCodClp);
}

void TfmManRo1::SobeDaClasse()
{
    Silencio s(m_silencio);
    // With no item saved there is no row above to go to, so the focus stays in the class box and
    // the new item is kept.
    if (CmpNfs->value(QStringLiteral("QTINFS")).toInt() == 0 && CmpNf2->isEmpty()) {
        EdCodClp->setFocus();
        return;
    }
    editoresItem(false);
    // Going up from an item with changes drops it and returns to the grid. With nothing pending
    // the grid simply moves one row up.
    if (CmpNf2->state() != Query::Browse || CmpNf2->updatesPending()) {
        descartaItem();
    } else if (CmpNf2->recNo() > 0) {
        CmpNf2->prior();
    }
    grNf2->setFocus();
    aplicaDica(grNf2);
}

void TfmManRo1::EdCodGruExit(QWidget *destino)
{
    if (destino == EdCodClp)
        return;
    QString gru = textoNf2("CODGRU");
    if (gru.isEmpty())
        ErroNoCampo(QStringLiteral("Grupo Informado não Encontrado."), EdCodGru);
    if (CmpNf2->state() == Query::Browse)
        return;
    // The padded code is written before the lookup, so the box and the search use the same form: 7
    // becomes 007. Free codes are accepted without having to exist.
    gru = PreencheZeros(gru, 3);
    CmpNf2->setValue(QStringLiteral("CODGRU"), gru);
    if (!ItemRomaneio::CodigoLivre(gru) && !ItemRomaneio::GrupoExiste(gru))
        ErroNoCampo(QStringLiteral("Grupo Informado não Encontrado."), EdCodGru);
}

void TfmManRo1::EdCodSubExit(QWidget *destino)
{
    if (destino == EdCodGru || destino == EdCodClp)
        return;
    QString sub = textoNf2("CODSUB");
    if (sub.isEmpty())
        ErroNoCampo(QStringLiteral("Sub-Grupo Informado não Encontrado."), EdCodSub);
    if (CmpNf2->state() == Query::Browse)
        return;
    // Padded to four places, so 25 becomes 0025.
    sub = PreencheZeros(sub, 4);
    CmpNf2->setValue(QStringLiteral("CODSUB"), sub);
    // What is missing is the pair of group and sub-group, so the error goes to the group box,
    // where the pair begins.
    if (!ItemRomaneio::CodigoLivre(sub) && !ItemRomaneio::SubgrupoExiste(textoNf2("CODGRU"), sub))
        ErroNoCampo(QStringLiteral("Grupo e Sub-Grupo não Encontrado."), EdCodGru);
}

void TfmManRo1::EdCodProExit(QWidget *destino)
{
    if (destino == EdCodSub || destino == EdCodGru || destino == EdCodClp)
        return;
    QString pro = textoNf2("CODPRO");
    if (pro.isEmpty())
        ErroNoCampo(QStringLiteral("Item Informado não Encontrado."), EdCodPro);
    if (CmpNf2->state() == Query::Browse)
        return;
    pro = FormataCodigo(pro);
    CmpNf2->setValue(QStringLiteral("CODPRO"), pro);
    // A free code ends here: there is no product to take the description, the taxes or the price
    // from, so the user types them.
    if (ItemRomaneio::CodigoLivre(pro))
        return;
    const QString clp = textoNf2("CODCLP"), gru = textoNf2("CODGRU"), sub = textoNf2("CODSUB");
    const auto produto = ItemRomaneio::LeProduto(clp, gru, sub, pro);
    if (!produto)
        ErroNoCampo(QStringLiteral("Item Informado não Encontrado."), EdCodPro);
    CmpNf2->setValue(QStringLiteral("DESNF2"), produto->dscPro);
    CmpNf2->setValue(QStringLiteral("CODUND"), produto->codUns);

    ItemRomaneio::ConsultaPadroes c;
    // The profile code is read from the saved header by its key, while type, state and place come
    // from the open header row.
    c.codPfa = Database::cleaned(Database::scalar(QStringLiteral("Select CodPfa from CmpNfs") + QString::fromLatin1(kChave),
                                                  {{QStringLiteral("CodEmp"), chave().codEmp},
                                                   {QStringLiteral("DteNfs"), chave().dteNfs},
                                                   {QStringLiteral("SeqNfs"), chave().seqNfs}}))
                   .toString()
                   .trimmed();
    c.tipPfa = textoNfs("TIPPFA");
    c.locPfa = localPerfil();
    c.ufeNfs = textoNfs("UFENFS");
    c.ufEmp = contexto().ufEmp;
    c.qtdIcmDestino = QtdIcmDestino;
    c.codClp = clp;
    c.codGru = gru;
    c.codSub = sub;
    c.codPro = pro;
    const ItemRomaneio::PadroesFiscais p = ItemRomaneio::FontePadroesAtual()(c);
    // Regime and type go together, and an empty regime leaves both as they are. The two rates, by
    // contrast, are written in any case, so a rate from an earlier code does not stay behind.
    if (!p.regIpi.isEmpty()) {
        CmpNf2->setValue(QStringLiteral("REGIPI"), p.regIpi);
        CmpNf2->setValue(QStringLiteral("TIPIPI"), p.tipIpi);
    }
    if (!p.regIcm.isEmpty()) {
        CmpNf2->setValue(QStringLiteral("REGICM"), p.regIcm);
        CmpNf2->setValue(QStringLiteral("TIPICM"), p.tipIcm);
    }
    CmpNf2->setValue(QStringLiteral("ICMNF2"), p.icm.toString());
    if (!p.codSt1.isEmpty())
        CmpNf2->setValue(QStringLiteral("CODST1"), p.codSt1);
    if (!p.codSt2.isEmpty())
        CmpNf2->setValue(QStringLiteral("CODST2"), p.codSt2);
    CmpNf2->setValue(QStringLiteral("IPINF2"), p.ipi.toString());

    const int codEit = CmpNf2->value(QStringLiteral("CODEIT")).toInt();
    const auto preco = ItemRomaneio::PrecoEstoque(codEit, clp, gru, sub, pro);
    if (!preco)
        ErroNoCampo(QStringLiteral("Item Informado não Encontrado na Empresa."), EdCodPro);
    CmpNf2->setValue(QStringLiteral("VLUNF2"), QVariant::fromValue(*preco));
    // The stock price becomes the price to compare with, and the total is written right away.
    // Leaving the price box without changing it then has nothing left to do.
    PrecoAnterior = *preco;
    gravaTotalItem(ItemRomaneio::Total(decimalNf2("QTPNF2"), *preco));
    // This last check uses size and colour, which a new item sets to UN. It comes after the fields
    // were filled, so a refused item still shows its description and price.
    if (!ItemRomaneio::TemGradeEstoque(codEit, clp, gru, sub, pro, textoNf2("CODTAM"), textoNf2("CODCOR")))
        ErroNoCampo(QStringLiteral("Item Informado não Encontrado no Estoque da Empresa."), EdCodPro);
}

// Both item totals follow the quantity and the price: TOTITE feeds the taxes and the header,
// TOTNF2 the fiscal files, the IPI reports and the item grid of the send list.
void TfmManRo1::gravaTotalItem(const Decimal &total)
{
    CmpNf2->setValue(QStringLiteral("TOTITE"), QVariant::fromValue(total));
    CmpNf2->setValue(QStringLiteral("TOTNF2"), QVariant::fromValue(total));
}

Decimal TfmManRo1::totalNaCaixa(const Decimal &quantidade, const Decimal &preco, QWidget *caixa)
{
    // A value the calculation refuses is turned into an error on the box it came from, so the user
    // is taken to the quantity or the price and not just told of a failure.
    try {
        return ItemRomaneio::Total(quantidade, preco);
    } catch (const RefusedValueError &e) {
        ErroNoCampo(QString::fromUtf8(e.what()), caixa);
    }
    return {};
}

void TfmManRo1::EdQtpNf2Exit(QWidget *destino)
{
    if (destino == EdCodPro || destino == EdCodSub || destino == EdCodGru || destino == EdCodClp)
        return;
    if (CmpNf2->state() == Query::Browse)
        return;
    const Decimal qtd = decimalNf2("QTPNF2");
    // A positive quantity renews the total with the present price. Zero or less is refused, except
    // for a free class, where the total stays as it stands.
    if (qtd.sign() > 0)
        gravaTotalItem(totalNaCaixa(qtd, decimalNf2("VLUNF2"), EdQtpNf2));
    else if (!ItemRomaneio::ClasseLivre(textoNf2("CODCLP")))
        ErroNoCampo(kObrigatorioItem, EdQtpNf2);
}

void TfmManRo1::EdVluNf2Exit(QWidget *destino)
{
    if (destino == EdQtpNf2 || destino == EdCodPro || destino == EdCodSub || destino == EdCodGru || destino == EdCodClp)
        return;
    if (CmpNf2->state() == Query::Browse)
        return;
    const Decimal preco = decimalNf2("VLUNF2");
    if (preco.sign() > 0) {
        // Only a changed price renews the total; a changed quantity was dealt with when its own
        // box was left. With 10 remembered, leaving at 10 does nothing, while 12 is remembered and
        // the total written again.
        if (preco != PrecoAnterior) {
            PrecoAnterior = preco;
            gravaTotalItem(totalNaCaixa(decimalNf2("QTPNF2"), preco, EdVluNf2));
        }
    } else if (!ItemRomaneio::ClasseLivre(textoNf2("CODCLP"))) {
        ErroNoCampo(kObrigatorioItem, EdVluNf2);
    }
}

void TfmManRo1::Panel3Exit()
{
    Silencio s(m_silencio);
    // Nothing is being edited, so there is nothing to save: the boxes are switched off and the
    // grid takes over.
    if (CmpNf2->state() == Query::Browse) {
        editoresItem(false);
        editoresDescricao(false, false);
        grNf2->setFocus();
        aplicaDica(grNf2);
        return;
    }
    // As in the header, the last text typed has to reach the row before it is checked.
    CmpNf2->updateRecord();
    // Price and quantity are tested again because Up skips the box checks. The error goes to the
    // value box if it is on, else to the description, since a box that is off cannot take the
    // focus.
    if (!ItemRomaneio::ClasseLivre(textoNf2("CODCLP"))) {
        if (decimalNf2("VLUNF2").isZero())
            ErroNoCampo(kObrigatorioPonto, EdVluNf2->isEnabled() ? static_cast<QWidget *>(EdVluNf2) : EdDesNf2);
        if (decimalNf2("QTPNF2").isZero())
            ErroNoCampo(kObrigatorioPonto, EdQtpNf2->isEnabled() ? static_cast<QWidget *>(EdQtpNf2) : EdDesNf2);
    }
    const bool novo = CmpNf2->state() == Query::Insert;
    // Kept before saving, because reabreItens loses the place in the grid.
    const int nro = CmpNf2->value(QStringLiteral("NRONF2")).toInt();
    try {
        CmpNf2->applyUpdates();
    } catch (...) {
        // The row is put back into edit after a failure so that the values can be corrected. A new
        // item returns to its class box, a changed one to the first box that is on.
        if (CmpNf2->state() == Query::Browse && !CmpNf2->isEmpty())
            CmpNf2->edit();
        (novo ? static_cast<QWidget *>(EdCodClp) : EdQtpNf2->isEnabled() ? static_cast<QWidget *>(EdQtpNf2) : EdDesNf2)->setFocus();
        throw;
    }
    // The header must come first: NovoItem numbers the next item from SEQITE and QTINFS, and with
    // the old values it would repeat the key just used.
    releCabecalho();
    reabreItens();
    editoresDescricao(false, false);
    if (novo) {
        NovoItem();
        return;
    }
    CmpNf2->locate(QStringLiteral("NRONF2"), nro);
    // Saving a change to item 3 of 3 goes on to a new item 4, while a change to item 2 of 3
    // returns to the grid on item 3.
    if (nro >= CmpNfs->value(QStringLiteral("QTINFS")).toInt()) {
        NovoItem();
        return;
    }
    CmpNf2->next();
    editoresItem(false);
    grNf2->setFocus();
    aplicaDica(grNf2);
}

void TfmManRo1::AlteraItem()
{
    if (!CmpNf2->isActive() || CmpNf2->isEmpty() || CmpNf2->value(QStringLiteral("CODEMP")).toInt() <= 0)
        return;
    Silencio s(m_silencio);
    CmpNf2->edit();
    // The four code boxes stay off: the product of a saved item is not changed here, only its
    // values and texts. Class 8 opens the descriptions alone, class 9 the numbers alone, and the
    // others both.
    editoresItem(false);
    const QString clp = textoNf2("CODCLP");
    if (clp == QLatin1String("8")) {
        editoresDescricao(true, true);
        EdDesNf2->setFocus();
    } else if (clp == QLatin1String("9")) {
        editoresDescricao(false, false);
        for (QWidget *w : {static_cast<QWidget *>(EdQtpNf2), static_cast<QWidget *>(EdVluNf2),
                           static_cast<QWidget *>(EdIpiNf2), static_cast<QWidget *>(EdIcmNf2)})
            liga(w, true);
        EdQtpNf2->setFocus();
    } else {
        for (QWidget *w : {static_cast<QWidget *>(EdQtpNf2), static_cast<QWidget *>(EdVluNf2),
                           static_cast<QWidget *>(EdIpiNf2), static_cast<QWidget *>(EdIcmNf2)})
            liga(w, true);
        editoresDescricao(true, true);
        EdQtpNf2->setFocus();
    }
    // The focus was moved under a hold, so focoMudou did not set the hint and it has to be set
    // here.
    aplicaDica(QApplication::focusWidget());
}

void TfmManRo1::ExcluiItem()
{
    // Deleting is possible only while browsing, so an item that is being typed cannot be removed
    // from under its own edit.
    if (!CmpNf2->isActive() || CmpNf2->isEmpty() || CmpNf2->state() != Query::Browse)
        return;
    excluiItemAtual(QStringLiteral("NRONF2"), grNf2);
}

// ---------------------------------------------------------------- totals

void TfmManRo1::ModoTotais()
{
    // The totals open only when there is at least one item. The header goes into edit first
    // because the boxes are bound to it and do not start an edit themselves.
    if (!CmpNf2->isActive() || CmpNf2->isEmpty() || CmpNf2->value(QStringLiteral("CODEMP")).toInt() <= 0)
        return;
    Silencio s(m_silencio);
    CmpNfs->edit();
    editoresTotais(true);
    edTotais.first()->setFocus();
}

void TfmManRo1::pnTotaisExit()
{
    Silencio s(m_silencio);
    if (CmpNfs->state() == Query::Browse) {
        editoresTotais(false);
        return;
    }
    try {
        CmpNfs->applyUpdates();
    } catch (...) {
        // After a failure the totals stay open and in edit, with the focus on the first one, so
        // the typed values can be corrected.
        if (CmpNfs->state() == Query::Browse)
            CmpNfs->edit();
        edTotais.first()->setFocus();
        throw;
    }
    // The panels are about to replace the boxes, so they first get the totals as the database now
    // holds them.
    releCabecalho();
    editoresTotais(false);
    grNf2->setFocus();
    aplicaDica(grNf2);
}

// ---------------------------------------------------------------- confirmation, print, closing

void TfmManRo1::Confirma()
{
    // Confirming needs the focus on the grid and at least one saved item. While the focus is in a
    // box of the header, an item or the totals, the key does nothing.
    if (QApplication::focusWidget() != grNf2 || CmpNfs->value(QStringLiteral("QTINFS")).toInt() <= 0)
        return;
    Silencio s(m_silencio);
    const int regiao = CmpNfs->value(QStringLiteral("CODTIP")).toInt();
    const auto grava = [this](const QString &situacao) {
        try {
            CmpNfs->edit();
            CmpNfs->setValue(QStringLiteral("SITNFS"), situacao);
            CmpNfs->applyUpdates();
        } catch (...) {
            // The branch for regions 1 and 2 sets this flag before saving, so a failure has to
            // take it back. Otherwise closing would no longer ask about an unfinished packing
            // list.
            EmissaoEncerrada = QStringLiteral("N");
            // The edit is left first and the cached change dropped after it, so that the header
            // shows its former situation again.
            if (CmpNfs->state() != Query::Browse)
                CmpNfs->cancel();
            CmpNfs->cancelUpdates();
            grNf2->setFocus();
            throw;
        }
    };
    // Regions 1 and 2 go on to the fiscal note and are left waiting for it. Any other region is
    // concluded here, after a question that depends on whether the profile moves stock, and its
    // print is offered.
    if (regiao == 1 || regiao == 2) {
        if (MostraMensagem(QStringLiteral("Confirmar Documento Fiscal ?"), QStringLiteral("S")) != 1) {
            grNf2->setFocus();
            return;
        }
        EmissaoEncerrada = QStringLiteral("S");
        grava(Romaneio::AguardandoNota);
        emit cabecalhoGravado(chave());
    } else {
        if (MostraMensagem(Romaneio::PerguntaConfirmaRomaneio(textoNfs("ATUEST") == QLatin1String("Sim")),
                           QStringLiteral("O"))
            != 1) {
            grNf2->setFocus();
            return;
        }
        grava(Romaneio::Concluido);
        const Romaneio::Chave k = chave();
        // Read again after the save, so that the print and the listeners work from the header as
        // stored.
        abreCabecalho(k);
        emit cabecalhoGravado(k);
        EmissaoEncerrada = QStringLiteral("S");
        if (MostraMensagem(QStringLiteral("Confirma Impressão do Romaneio ?"), QStringLiteral("O")) == 1)
            Imprime();
    }
    if (EmissaoEncerrada == QLatin1String("S")) {
        // The window stays open for the next packing list: the flag goes back to N, and a blank
        // header replaces the finished one.
        EmissaoEncerrada = QStringLiteral("N");
        novoCabecalho();
    } else {
        grNf2->setFocus();
    }
}

void TfmManRo1::Imprime()
{
    const ReportDocument doc = ImpressaoRomaneio::Monta(chave(), contexto());
    TfmPreview::Visualiza(doc, this);
}

void TfmManRo1::closeEvent(QCloseEvent *e)
{
    // Starts as true, so only a declined question keeps the window open.
    bool fecha = true;
    Silencio s(m_silencio);
    Application::guard([&] {
        // A finished or refused packing list closes without a question. Otherwise the items are
        // dropped before the header, each by leaving its edit first and then discarding what was
        // cached.
        if (EmissaoEncerrada != QLatin1String("S")) {
            if (MostraMensagem(QStringLiteral("Deseja Realmente Abandonar a Nota ?"), QStringLiteral("O")) != 1) {
                fecha = false;
                return;
            }
            if (CmpNf2->state() != Query::Browse)
                CmpNf2->cancel();
            CmpNf2->cancelUpdates();
            if (CmpNfs->state() != Query::Browse)
                CmpNfs->cancel();
            CmpNfs->cancelUpdates();
        }
    });
    if (!fecha) {
        e->ignore();
        return;
    }
    // Set before the window is taken down, because focus changes during closing would otherwise
    // run the exit checks and save a panel.
    m_fechando = true;
    desligaFoco();
    e->accept();
    emit fechado();
}

// ---------------------------------------------------------------- focus and keys

void TfmManRo1::aplicaDica(QWidget *w)
{
    if (!w || w->objectName().isEmpty())
        return;
    for (const auto &d : kDicas) {
        // The list is split and compared by whole names, so one control's name inside another's
        // does not match.
        if (!QString::fromLatin1(d.controles).split(QLatin1Char(' ')).contains(w->objectName()))
            continue;
        LbText->setText(QString::fromUtf8(d.dica));
        SelecaoItem = d.selecao ? QStringLiteral("S") : QStringLiteral("N");
        return;
    }
}

void TfmManRo1::focoMudou(QWidget *antes, QWidget *agora)
{
    // Moves under a hold, moves while closing and moves out of the form are ignored. Switching to
    // another window therefore neither checks nor saves anything.
    if (m_silencio > 0 || m_fechando || !agora || !isAncestorOf(agora))
        return;
    // Esc and Up both skip the check of the box that was left, but only Esc also skips the saving
    // of the panel below.
    const bool pulaChecagens = m_saida == SaidaFoco::Esc || m_saida == SaidaFoco::Acima;
    // The box check runs before the panel is saved. When it refuses the value its exception ends
    // this method, so a panel is not written with a refused box.
    if (antes && isAncestorOf(antes) && !pulaChecagens) {
        Silencio s(m_silencio);
        if (antes == EdCodEmp)
            EdCodEmpExit();
        else if (antes == EdCodFor)
            EdCodForExit(agora);
        else if (antes == EdCodPfa)
            EdCodPfaExit(agora);
        else if (antes == EdCodClp && CmpNf2->state() != Query::Browse)
            EdCodClpExit();
        else if (antes == EdCodGru)
            EdCodGruExit(agora);
        else if (antes == EdCodSub)
            EdCodSubExit(agora);
        else if (antes == EdCodPro)
            EdCodProExit(agora);
        else if (antes == EdQtpNf2)
            EdQtpNf2Exit(agora);
        else if (antes == EdVluNf2)
            EdVluNf2Exit(agora);
    }
    if (antes && isAncestorOf(antes) && m_saida != SaidaFoco::Esc) {
        // A check may have moved the focus itself. What counts for the panel is where the focus is
        // now, not where it was going.
        QWidget *foco = QApplication::focusWidget();
        if (foco && foco != agora)
            agora = foco;
        // At most one panel is saved for each move. The items and the totals also need their boxes
        // to be on, so passing through a panel that is switched off writes nothing.
        if (Panel1->isAncestorOf(antes) && !Panel1->isAncestorOf(agora))
            Panel1Exit();
        else if (Panel3->isAncestorOf(antes) && !Panel3->isAncestorOf(agora) && itemEmEdicao())
            Panel3Exit();
        else if (pnTotais->isAncestorOf(antes) && !pnTotais->isAncestorOf(agora) && edTotais.first()->isEnabled())
            pnTotaisExit();
    }
    // How the focus left applies to a single move; kept longer, it would skip the checks of the
    // next one.
    m_saida = SaidaFoco::Nenhuma;
    aplicaDica(QApplication::focusWidget());
}

void TfmManRo1::ConsultaEstoque()
{
    QWidget *antes = QApplication::focusWidget();
    TfmPsqEst est(this);
    // The hint of the focused control decides the mode: from the code and value-free boxes marked
    // in kDicas an item may be chosen, from the others the inquiry only shows stock.
    est.ModoSelecao = SelecaoItem;
    // The inquiry lists the products of class "1"; with a group, subgroup or code typed, only
    // those, by description.
    const QString clp = QStringLiteral("1");
    est.CodClpFiltro = clp;
    ListaItensDaConsulta(est, clp, textoNf2("CODGRU"), textoNf2("CODSUB"), textoNf2("CODPRO"));
    {
        Silencio s(m_silencio);
        est.Executa();
    }
    Silencio s(m_silencio);
    // The choice is taken over only in selection mode, with a product picked and the code boxes
    // on. In a saved item those boxes are off, so its product stays.
    if (SelecaoItem == QLatin1String("S") && !est.CodGru.trimmed().isEmpty() && EdCodGru->isEnabled()) {
        garanteEdicaoItem();
        CmpNf2->setValue(QStringLiteral("CODCLP"), est.CodClp.trimmed());
        CmpNf2->setValue(QStringLiteral("CODGRU"), est.CodGru.trimmed());
        CmpNf2->setValue(QStringLiteral("CODSUB"), est.CodSub.trimmed());
        CmpNf2->setValue(QStringLiteral("CODPRO"), est.CodPro.trimmed());
    }
    // The focus goes to the code box so that leaving it runs EdCodProExit, which brings
    // description, taxes and price. With no code the user returns to where the inquiry was called.
    if (!textoNf2("CODPRO").isEmpty() && EdCodPro->isEnabled())
        EdCodPro->setFocus();
    else if (antes && isAncestorOf(antes))
        antes->setFocus();
}

void TfmManRo1::pesquisaCodigo(QWidget *w, int tecla)
{
    if (tecla == Qt::Key_F3 || tecla == Qt::Key_F5 || tecla == Qt::Key_F6 || tecla == Qt::Key_F7) {
        // By description (F3, F6) or by reference (F5, F7), from any of the four code boxes.
        std::unique_ptr<TfmAuxPesquisa> f;
        if (tecla == Qt::Key_F3 || tecla == Qt::Key_F5)
            f = std::make_unique<TfmAuxIni>(this);
        else
            f = std::make_unique<TfmAuxPsq>(this);
        // Two choices combined: F3 and F5 open TfmAuxIni, F6 and F7 open TfmAuxPsq, and F5 and F7
        // search by reference. F6, for example, gives TfmAuxPsq with I.
        f->TipoPesquisa = tecla == Qt::Key_F5 || tecla == Qt::Key_F7 ? QStringLiteral("R") : QStringLiteral("I");
        f->CodClp = textoNf2("CODCLP");
        f->CodGru = textoNf2("CODGRU");
        f->CodSub = textoNf2("CODSUB");
        {
            Silencio s(m_silencio);
            f->Executa();
        }
        Silencio s(m_silencio);
        // An empty group means nothing was chosen, and the codes typed so far stay.
        if (!f->CodGru.trimmed().isEmpty() && EdCodGru->isEnabled()) {
            garanteEdicaoItem();
            CmpNf2->setValue(QStringLiteral("CODCLP"), f->CodClp.trimmed());
            CmpNf2->setValue(QStringLiteral("CODGRU"), f->CodGru.trimmed());
            CmpNf2->setValue(QStringLiteral("CODSUB"), f->CodSub.trimmed());
            CmpNf2->setValue(QStringLiteral("CODPRO"), f->CodPro.trimmed());
        }
        if (!textoNf2("CODPRO").isEmpty() && EdCodPro->isEnabled())
            EdCodPro->setFocus();
        return;
    }
    if (tecla != Qt::Key_F1 && tecla != Qt::Key_F2)
        return;
    if (w == EdCodClp) {
        // The class has a plain list only, so F2 does nothing there.
        if (tecla != Qt::Key_F1)
            return;
        TfmPsqClp d(this);
        {
            Silencio s(m_silencio);
            d.Executa();
        }
        Silencio s(m_silencio);
        if (!d.CodClp().trimmed().isEmpty()) {
            garanteEdicaoItem();
            CmpNf2->setValue(QStringLiteral("CODCLP"), d.CodClp().trimmed());
        }
        // A free class keeps the focus where it is; any other goes on to the group, as long as
        // that box is on.
        const QString clp = textoNf2("CODCLP");
        (!ItemRomaneio::ClasseLivre(clp) && EdCodGru->isEnabled() ? static_cast<QWidget *>(EdCodGru) : EdCodClp)->setFocus();
        return;
    }
    const QString clp = textoNf2("CODCLP"), gru = textoNf2("CODGRU"), sub = textoNf2("CODSUB");
    Silencio s(m_silencio);
    PesquisaPorTecla(
        tecla, this, w == EdCodGru ? QStringLiteral("G") : w == EdCodSub ? QStringLiteral("S") : QStringLiteral("I"),
        [&](CamposAuxPesquisa &f) {
            f.CodClp = clp;
            // Each box narrows its search by the codes before it: the group by class, the
            // sub-group by class and group, the item by all three.
            if (w != EdCodGru) {
                f.CodGru = gru;
                f.CodSub = w == EdCodPro ? sub : QString();
            }
        },
        [&](const CamposAuxPesquisa &r) {
            if (w == EdCodGru) {
                if (!r.CodGru.trimmed().isEmpty()) {
                    garanteEdicaoItem();
                    CmpNf2->setValue(QStringLiteral("CODGRU"), r.CodGru.trimmed());
                }
                (!textoNf2("CODGRU").isEmpty() && EdCodSub->isEnabled() ? static_cast<QWidget *>(EdCodSub) : EdCodGru)->setFocus();
            } else if (w == EdCodSub) {
                // The group is written along with the sub-group, since a sub-group belongs to its
                // group and the two are checked as a pair.
                if (!r.CodSub.trimmed().isEmpty()) {
                    garanteEdicaoItem();
                    CmpNf2->setValue(QStringLiteral("CODGRU"), r.CodGru.trimmed());
                    CmpNf2->setValue(QStringLiteral("CODSUB"), r.CodSub.trimmed());
                }
                (!textoNf2("CODSUB").isEmpty() && EdCodPro->isEnabled() ? static_cast<QWidget *>(EdCodPro) : EdCodSub)->setFocus();
            } else {
                // A product brings all four codes, so they are replaced together and cannot end up
                // as a mix of two products.
                if (!r.CodGru.trimmed().isEmpty()) {
                    garanteEdicaoItem();
                    CmpNf2->setValue(QStringLiteral("CODCLP"), r.CodClp.trimmed());
                    CmpNf2->setValue(QStringLiteral("CODGRU"), r.CodGru.trimmed());
                    CmpNf2->setValue(QStringLiteral("CODSUB"), r.CodSub.trimmed());
                    CmpNf2->setValue(QStringLiteral("CODPRO"), r.CodPro.trimmed());
                }
                (!textoNf2("CODPRO").isEmpty() && EdQtpNf2->isEnabled() ? static_cast<QWidget *>(EdQtpNf2) : EdCodPro)->setFocus();
            }
        });
}

bool TfmManRo1::eventFilter(QObject *o, QEvent *e)
{
    // The form's own keys come first; only what they leave goes to the base class.
    return filtraTecla(o, e) || TfmPadrao::eventFilter(o, e);
}

bool TfmManRo1::TeclaControle(QWidget *w, QKeyEvent *k)
{
    const int tecla = k->key();
    // True means the key is used up. Esc is handled before the modifier test and for any control,
    // because it has to work in each mode of the form.
    if (tecla == Qt::Key_Escape) {
        TeclaEsc();
        return true;
    }
    // Function keys pressed with a modifier are left to others; the searches below answer to the
    // plain key only.
    if (tecla >= Qt::Key_F1 && tecla <= Qt::Key_F12 && !isPlainKey(k))
        return false;
    if (tecla == Qt::Key_Up && w == EdCodClp) {
        SobeDaClasse();
        return true;
    }
    if (tecla == Qt::Key_Up && (w == EdCodTip || (w == EdQtpNf2 && !EdCodClp->isEnabled())))
        return true; // leaving upwards keeps the focus there
    if (w == EdCodEmp && tecla == Qt::Key_F1) {
        btEmpClick();
        return true;
    }
    if (w == EdCodFor && (tecla == Qt::Key_F1 || tecla == Qt::Key_F2)) {
        if (!EdCodFor->isEnabled())
            return true;
        Silencio s(m_silencio);
        PesquisaPorTecla(
            tecla, this, QStringLiteral("F"), [](CamposAuxPesquisa &) {},
            [this](const CamposAuxPesquisa &r) {
                if (r.CodFor <= 0)
                    return;
                CmpNfs->setValue(QStringLiteral("CODFOR"), r.CodFor);
                CmpNfs->setValue(QStringLiteral("UFENFS"), r.SigUfe.trimmed());
                pnUfeNfs->setText(r.SigUfe.trimmed());
                pnNomFor->setText(r.ApeFor.trimmed());
                EdFrtNfs->setFocus();
            });
        return true;
    }
    if (w == EdCodPfa && tecla == Qt::Key_F1) {
        btPfaClick(true);
        return true;
    }
    // Comes before the test for the code boxes, whose range from F1 to F7 includes F4. The stock
    // inquiry therefore opens from these boxes as well.
    if (tecla == Qt::Key_F4) {
        ConsultaEstoque();
        return true;
    }
    if ((w == EdCodClp || w == EdCodGru || w == EdCodSub || w == EdCodPro) && tecla >= Qt::Key_F1 && tecla <= Qt::Key_F7) {
        pesquisaCodigo(w, tecla);
        return true;
    }
    if (w != grNf2)
        return false;
    return teclaNaGrade(k);
}

bool TfmManRo1::naUltimaLinha() const
{
    // The last row is the one whose position has reached the header's count: with QTINFS 3, the
    // item with NRONF2 3. An item being edited does not count as one.
    return CmpNf2->state() == Query::Browse && CmpNf2->isActive() && !CmpNf2->isEmpty()
        && CmpNf2->value(QStringLiteral("NRONF2")).toInt() >= CmpNfs->value(QStringLiteral("QTINFS")).toInt();
}

bool TfmManRo1::teclaTotais()
{
    // The key counts as used even when there is no item and the totals do not open.
    ModoTotais();
    return true;
}

bool TfmManRo1::teclaContinua()
{
    Confirma();
    return true;
}

void TfmManRo1::TeclaEsc()
{
    Silencio s(m_silencio);
    // Esc goes back one level at a time: an open item first, then the totals, and only then the
    // window. The order matters because the header may be in edit as well, and the last test would
    // close the form.
    if (EdQtpNf2->isEnabled() || EdCodClp->isEnabled()) {
        descartaItem();
        editoresItem(false);
        editoresDescricao(false, false);
        grNf2->setFocus();
        aplicaDica(grNf2);
        return;
    }
    if (EdDesNf2->isEnabled()) {
        descartaItem();
        editoresDescricao(false, false);
        grNf2->setFocus();
        aplicaDica(grNf2);
        return;
    }
    if (edTotais.first()->isEnabled()) {
        // Only the totals' changes are dropped. The panels are then filled again from the row,
        // since they were hidden while the boxes were open.
        if (CmpNfs->state() != Query::Browse)
            CmpNfs->cancel();
        CmpNfs->cancelUpdates();
        editoresTotais(false);
        mostraTotais();
        grNf2->setFocus();
        return;
    }
    // Closes from the grid or from a header in edit; closeEvent then asks before anything unsaved
    // is given up.
    if (QApplication::focusWidget() == grNf2 || CmpNfs->state() != Query::Browse)
        FechaJanela(this);
}

void TfmManRo1::keyPressEvent(QKeyEvent *e)
{
    // The base class sees a key only after both the item editor and the form's general keys have
    // passed it on.
    if (!teclaDaJanela(e) && !FormularioBase::FormKeyDown(e))
        TfmPadrao::keyPressEvent(e);
}
