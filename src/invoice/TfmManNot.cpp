/*
 * Runs the window in which one invoicing becomes a fiscal note: it loads the header (FatPed) and
 * items (FatPe2) by key and saves each stage before the next. focoMudou drives the flow: leaving a
 * box runs that box's exit check, and leaving a panel runs the panel's exit, which writes with
 * applyUpdates. A Silencio on m_silencio keeps that machinery still while code moves the focus
 * itself. m_dif points at the row of paper or NF-e differences. FormShow opens the data, Continua
 * leads to issuing, and closeEvent deletes an invoicing that is abandoned.
 */
#include "invoice/TfmManNot.h"

#include "invoice/PassosNota.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QSqlQuery>
#include <QTimer>
#include <QVBoxLayout>

#include <span>
#include <utility>

#include "controls/FocusColor.h"
#include "controls/Mensagens.h"
#include "controls/PecasFormulario.h"
#include "controls/PintaDegrade.h"
#include "controls/ThGrid.h"
#include "notebase/TextosVariante.h"
#include "invoice/TfmLote.h"
#include "notebase/TfrmIndicadores.h"
#include "lookup/TfmAuxIni.h"
#include "lookup/TfmAuxPsq.h"
#include "lookup/TfmPsqEst.h"
#include "lookup/TfmPsqIcm.h"
#include "lookup/TfmPsqTab.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Decimal.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/LookupCombo.h"
#include "platform/widgets/EditKinds.h"
#include "platform/widgets/FieldBinding.h"
#include "services/Funcoes.h"


/// What a group of controls of the editor sets when it is entered (or released into).
struct DicaControles
{
    // aplicaDica splits this on blanks and compares whole names, so a control renamed with
    // setObjectName must be renamed here too, or it silently stops changing the hint.
    const char *controles; ///< objectNames, blank-separated
    // Ends up in SelecionaItem as "S" or "N", which ConsultaEstoque reads to decide whether the
    // item picked in the stock window is written into the row.
    bool selecionaItem;
    bool estoque; ///< the stock panel shown
    const char *dica;
};

/// What the NF-e editor does differently from the paper one.
struct DiferencasEditor
{
    VarianteNota variante;
    // Appended straight after kNotChave, so it has to start with " and". An order that it cuts off
    // gives an empty FatPed, which FormShow then treats as a closed note.
    const char *corte;         ///< condition before the key: the orders the variant reads
    const char *mensagemCorte; ///< shown when the order is before the cut-off (null: none)
    // VAL_DESCONTO is selected for the NF-e alone; MostraDesconto looks at descontoFixo before
    // touching that column, because the paper variant's FatPar does not have it.
    const char *sqlFatPar;
    // Pasted into the sub-select of leCabecalho as a column of GerEmp, so it must be a plain
    // column name.
    const char *colunaEmpresa; ///< the company's name shown beside its code
    // The constructor reads these by position, 0 to 9: a label moved here moves on the screen
    // while the box beside it stays where it was.
    const char *rotulos[10];   ///< header labels, in the order of the header grid
    const char *contador;      ///< the item counter before the items are read
    // Doubles as the switch of the whole freight lookup: when null, TIPFRT and EdModFrt are not
    // created and the CIF/FOB pick list is shown in their place.
    const char *freteInicial;  ///< TIPFRT code given to an invoicing without a MODFRT (null: none)
    bool enderecoCobranca;     ///< the client's billing address is copied into the header at opening
    bool descontoFixo;         ///< FatPar.VAL_DESCONTO above 0 is the note's discount, not typed
    bool lotes;                ///< the "Informar Lotes" button
    // Takes the place of TOTDES in the totals, both as the FatPed column read and as the label's
    // object name.
    const char *outrasDespesas; ///< the column of the "Outras Despesas Acessórias" total
    /// The hint line, the stock panel and SelecionaItem follow the key or mouse release in a
    /// control instead of the entering of it.
    bool dicasAoSoltar;
    /// The item line shows the net price, and neither CFOP nor classification; rates centred.
    bool precoLiquido;
    /// Decimals the IPI and ICMS rate boxes show (a rate keeps those it has until one is typed),
    /// and the rates' format in the grid.
    int decimaisTaxas;
    const char *formatoTaxas;
    // A view, not a copy: the arrays it points at have static storage, so they outlive each
    // editor.
    std::span<const DbGrid::TextColumn> colunasItens;
    /// Hints of the controls: one row per group of controls.
    std::span<const DicaControles> dicas;
};

namespace {
// Shared by the header and item queries. It names five parameters: FatPed gets them from the
// constructor, and FatPe2 gets them through its master link to FatPed, so a change to this key has
// to be made in both places.
const char *const kNotChave =
    " Where CodEmp = :CodEmp and DteRes = :DteRes and NumRes = :NumRes and SeqLib = :SeqLib and SeqFat = :SeqFat";

// The order here is the order on the screen, five to a row. Each coluna is also the key under
// which the label is kept in totais, so it must exist in FatPed (TOTDES is swapped for the
// variant's own column first).
const struct { const char *coluna; const char *rotulo; } kNotTotais[] = {
    {"BASICM", "Base de Calculo do ICMS"}, {"TOTICM", "Valor do ICMS"},
    {"BASSUB", "Base de Cálculo do ICMS Substituição"}, {"TOTSUB", "Valor do ICMS Substituição"},
    {"TOTFAT", "Valor Total dos Produtos"}, {"TOTFRT", "Valor do Frete"}, {"TOTSEG", "Valor do Seguro"},
    {"TOTDES", "Outras Despesas Acessórias"}, {"TOTIPI", "Valor Total do IPI"}, {"TOTGER", "Valor Total da Nota"}};

const char *const kNotDicaCodigos = "F1-Ini F2-Int F3-Descr F4-Estoque F5-Ref F6-Int/Descr F7-Int/Ref";
const char *const kNotDicaEstoque = "F4-Estoque";
const char *const kNotDicaGrade = "D-Descrição/Obs F4-Estoque";

// aplicaDica stops at the first row that names the control, so a control belongs in one row only.
// On paper the unit price shares the row of the quantity and shows the stock panel; in the NF-e
// table it does not.
const DicaControles kNotDicasPapel[] = {
    {"EdCodGru EdCodSub EdCodPro", true, false, kNotDicaCodigos},
    {"EdQtpPe2 EdVluPe2", false, true, kNotDicaEstoque},
    {"EdDteFat EdIpiPe2 EdIcmPe2 EdCodSt1 EdCodSt2", false, false, kNotDicaEstoque},
    {"grPe2", false, false, kNotDicaGrade},
};
// The NF-e shows the stock for the quantity alone: moving from EdQtpPe2 to EdVluPe2 picks the
// third row, whose estoque is false, and the panel is hidden.
const DicaControles kNotDicasNFe[] = {
    {"EdCodGru EdCodSub EdCodPro", true, false, kNotDicaCodigos},
    {"EdQtpPe2", false, true, kNotDicaEstoque},
    {"EdDteFat EdDtcTmo EdValTmo EdVluPe2 EdIpiPe2 EdIcmPe2 EdCodSt1 EdCodSt2 EdDscNot", false, false, kNotDicaEstoque},
    {"grPe2", false, false, kNotDicaGrade},
};

// The item code reads as one column under "Nosso Código" (group, subgroup, item).
const DbGrid::TextColumn kNotColunasPapel[] = {
    {QStringLiteral("CODGRU"), QStringLiteral("Nosso Código"), 5}, {QStringLiteral("CODSUB"), QStringLiteral(" "), 6},
    {QStringLiteral("CODPRO"), QStringLiteral(" "), 7},             {QStringLiteral("CODCFO"), QStringLiteral("CFOP"), 7},
    {QStringLiteral("CLSIPI"), QStringLiteral("Cl. Fisc."), 10},    {QStringLiteral("CODST1"), QStringLiteral("ST1"), 4},
    {QStringLiteral("CODST2"), QStringLiteral("ST2"), 4},           {QStringLiteral("QTPPE2"), QStringLiteral("Quantidade"), 15},
    {QStringLiteral("VLUPE2"), QStringLiteral("Valor Unit"), 15},   {QStringLiteral("IPIPE2"), QStringLiteral("IPI"), 7},
    {QStringLiteral("ICMPE2"), QStringLiteral("ICMS"), 7},          {QStringLiteral("TOTPE2"), QStringLiteral("Total Item"), 18}};
// Widths hold the largest value of each column ("9.999.999,9999", "99.999.999.999,99").
const DbGrid::TextColumn kNotColunasNFe[] = {
    {QStringLiteral("CODGRU"), QStringLiteral("Nosso Código"), 5}, {QStringLiteral("CODSUB"), QStringLiteral(" "), 7},
    {QStringLiteral("CODPRO"), QStringLiteral(" "), 10},            {QStringLiteral("QTPPE2"), QStringLiteral("Quantidade"), 15},
    {QStringLiteral("VLUPE2"), QStringLiteral("Preço Unit"), 16},   {QStringLiteral("IPIPE2"), QStringLiteral("IPI"), 7},
    {QStringLiteral("ICMPE2"), QStringLiteral("ICMS"), 8},          {QStringLiteral("CODST1"), QStringLiteral("ST1"), 5},
    {QStringLiteral("CODST2"), QStringLiteral("ST2"), 4},           {QStringLiteral("VLQPE2"), QStringLiteral("Valor Liq"), 16},
    {QStringLiteral("TOTPE2"), QStringLiteral("Total Item"), 18}};
const QString kNotObrigatorio = QStringLiteral("Campo de Preenchimento Obrigatorio.");
const QString kNotObrigatorioNaoInformado = QStringLiteral("Campo de Preenchimento Obrigatorio não Informado.");

/// Cells of a grid column drawn centred.
class NotCentrado : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *o, const QModelIndex &i) const override
    {
        // The base call fills the option from the model, alignment included, so the centring has
        // to come after it or it would be overwritten.
        QStyledItemDelegate::initStyleOption(o, i);
        o->displayAlignment = Qt::AlignCenter;
    }
};

using pecas::editor;
using pecas::moldura;
using pecas::painel;
using pecas::Silencio;

// Builds one read-only figure of the stock panel. With NoFocus the box cannot be reached by Tab or
// mouse, so it does not take part in the focus changes that focoMudou acts on.
QLineEdit *notCaixaEstoque(QWidget *pai, const char *nome)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignRight);
    return e;
}

// Reads a column as Decimal and turns a null or unreadable value into zero. The checks rely on
// this: a quantity never typed compares as 0 and is refused just like a typed 0.
Decimal notDecimal(const Query &q, const char *campo)
{
    return Decimal::fromVariant(q.value(QString::fromLatin1(campo))).value_or(Decimal());
}

const TextosVariante kNotVariantes[] = {
    {VarianteNota::Papel, "fmManNot", "Emissão de Notas Fiscais"},
    {VarianteNota::NFe, "fmManNot_NFE", "Notas fiscais (Comercial)"},
};

// Rows are filled by position, so a field added to or moved in DiferencasEditor has to be added or
// moved in both rows here. The day in corte, the one in mensagemCorte and the one tested in
// FormShow are the same cut-off and must change together.
const DiferencasEditor kNotDiferencas[] = {
    {VarianteNota::Papel, "", nullptr, "Select FlgCot,LerObs From FatPar", "NomEmp",
     {"Número do Pedido", "Empresa", "Emissão", "Cliente", "Destino", "Vendedor", "Frete", "Padrao Faturamento",
      "Última Cotação", "Valor Cotação"},
     "0000/0000", nullptr, false, false, false, "TOTDES", false, false, 4, "##0.00", kNotColunasPapel, kNotDicasPapel},
    {VarianteNota::NFe, " and FatPed.DteRes >= '2015-01-04'",
     "Pedido anterior a 04/01/2015: o seu faturamento não é emitido como NF-e.",
     "Select FlgCot,LerObs, VAL_DESCONTO From FatPar", "ApeEmp",
     {"Número do pedido:", "Empresa:", "Emissão:", "Cliente:", "Destino:", "Vendedor:", "Frete:",
      "Padrao de faturamento:", "Última cotação:", "Valor da cotação:"},
     "000/000", "1", true, true, true, "TOTOUTDESP", true, true, 2, ",0.00;-,0.00", kNotColunasNFe, kNotDicasNFe},
};

// Finds the row of the variant. A variant without a row falls back to the first one, the paper
// editor, so the result can be held as a reference to static data.
const DiferencasEditor &notDiferencas(VarianteNota v)
{
    for (const DiferencasEditor &d : kNotDiferencas)
        if (d.variante == v)
            return d;
    return kNotDiferencas[0];
}

/// The client's billing address columns that the NF-e header takes at every opening.
const char *const kNotEnderecoCobranca[] = {"TEFCLI", "ENFCLI", "NRFCLI", "RFFCLI", "BAFCLI",
                                            "CIFCLI", "UFFCLI", "CEFCLI", "ID_FINUFF", "ID_FINCIF"};
} // namespace

// Builds the queries, the controls and their links, but opens no data: FormShow does that when the
// window is first shown. Everything is created locked, and the differences between the variants
// are taken from the one row in dif instead of being tested one variant at a time.
TfmManNot::TfmManNot(QWidget *parent, VarianteNota variante, const ChaveNota &chave, int seqFat)
    : TfmPadrao(parent), EditorItensFoco(this), m_variante(variante), m_chave(chave), m_seqFat(seqFat), m_entrada(variante)
{
    const TextosVariante &textos = textosDe(kNotVariantes, variante);
    setObjectName(QLatin1String(textos.nome));
    setWindowTitle(QString::fromUtf8(textos.titulo));
    // The editor deletes itself after an accepted close, so code that opened it must not keep a
    // plain pointer. The orders list holds it in a QPointer, which becomes null by itself.
    setAttribute(Qt::WA_DeleteOnClose);

    FatPed = new Query(this, QStringLiteral("FatPed"));
    const DiferencasEditor &dif = notDiferencas(variante);
    // Keeping the address is sound because notDiferencas returns an element of a static table, not
    // a temporary.
    m_dif = &dif;
    FatPed->setSql(QStringLiteral("Select * From FatPed") + kNotChave + QString::fromLatin1(dif.corte));
    FatPed->setKeyFields(QStringLiteral("CODEMP;DTERES;NUMRES;SEQLIB;SEQFAT"));
    // Changes stay in memory until applyUpdates. That is what lets the panel exits check the whole
    // row first, and lets TeclaEsc and closeEvent drop it with cancel.
    FatPed->setCachedUpdates(true);
    FatPed->setUpdateTable(QStringLiteral("FatPed"));
    // The header's columns the database works from (FatPed's triggers: the totals spread and
    // computed again, the sheets, the number registry, the postings, the print mark): a write
    // of other columns alone (indicators, weights, observations) is not read back.
    FatPed->setReadBackColumns({"DSCNOT", "TOTFRT", "TOTSEG", "TOTDES", "TOTGER", "TOTFAT", "FLGNFS", "NRONFS",
                                "SITFAT", "FLGIMP", "FLGNFE"});
    FatPed->setParam(QStringLiteral("CodEmp"), chave.codEmp);
    FatPed->setParam(QStringLiteral("DteRes"), chave.dteRes);
    FatPed->setParam(QStringLiteral("NumRes"), chave.numRes);
    FatPed->setParam(QStringLiteral("SeqLib"), chave.seqLib);
    FatPed->setParam(QStringLiteral("SeqFat"), seqFat);
    FatPed->field(QStringLiteral("VALTMO")).setDisplayFormat(QStringLiteral("###,###,##0.0000"));
    FatPed->field(QStringLiteral("DSCNOT")).setDisplayFormat(QStringLiteral("###,###,##0.00"));
    DsFat = new DataSource(this, FatPed, QStringLiteral("DsFat"));
    // With automatic editing off, typing does not open a record for change; the code calls edit()
    // itself at the steps where a change is allowed. The item source gets the same setting.
    DsFat->setAutoEdit(false);

    FatPe2 = new Query(this, QStringLiteral("FatPe2"));
    FatPe2->setSql(QStringLiteral("Select * From FatPe2") + kNotChave + QStringLiteral(" Order by FatPe2.NroPe2"));
    FatPe2->setKeyFields(QStringLiteral("CODEMP;DTERES;NUMRES;SEQLIB;SEQFAT;SEQPE2"));
    FatPe2->setCachedUpdates(true);
    FatPe2->setUpdateTable(QStringLiteral("FatPe2"));
    // Ties the items to the header by the same five columns as kNotChave, which is why FormShow
    // opens FatPed before FatPe2.
    FatPe2->setMaster(FatPed, QStringLiteral("CodEmp;DteRes;NumRes;SeqLib;SeqFat"));
    for (const char *c : {"QTPPE2", "VLUPE2"})
        FatPe2->field(QString::fromLatin1(c)).setDisplayFormat(QStringLiteral("###,###,##0.0000"));
    for (const char *c : {"IPIPE2", "ICMPE2"})
        FatPe2->field(QString::fromLatin1(c)).setDisplayFormat(QString::fromLatin1(dif.formatoTaxas));
    FatPe2->field(QStringLiteral("VLQPE2")).setDisplayFormat(QStringLiteral("###,###,##0.0000"));
    FatPe2->field(QStringLiteral("TOTPE2")).setDisplayFormat(QStringLiteral("###,###,##0.00"));
    // When the entry does not write the fiscal columns, they are locked at the field, so no box or
    // code path of this editor can change them by accident.
    if (!m_entrada.gravaFiscais())
        for (const char *c : EntradaItemNota::ColunasFiscais)
            FatPe2->field(QString::fromLatin1(c)).setReadOnly(true);
    DsPe2 = new DataSource(this, FatPe2, QStringLiteral("DsPe2"));
    DsPe2->setAutoEdit(false);

    // Left closed here. FormShow opens it only for a note that can still be issued, hence the
    // isActive tests in flgCot and MostraDesconto.
    FatPar = new Query(this, QStringLiteral("FatPar"));
    FatPar->setSql(QString::fromLatin1(dif.sqlFatPar));

    // --- header
    auto *lay = new QVBoxLayout(this);
    PaintBox1 = new CabecalhoDegrade(this);
    PaintBox1->setObjectName(QStringLiteral("PaintBox1"));
    PaintBox1->setFixedHeight(6);
    lay->addWidget(PaintBox1);
    Panel1 = moldura(this, "Panel1");
    auto *g1 = new QGridLayout(Panel1);
    pnNumRes = painel(Panel1, "pnNumRes");
    pnCodEmp = painel(Panel1, "pnCodEmp");
    pnNomEmp = painel(Panel1, "pnNomEmp");
    EdDteFat = editor<TdxDBColorDateEdit>(Panel1, "EdDteFat", DsFat, "DTEFAT", QStringLiteral("Data de Emissão da Nota Fiscal"));
    pnCodCli = painel(Panel1, "pnCodCli");
    pnNomCli = painel(Panel1, "pnNomCli");
    pnUfeFat = painel(Panel1, "pnUfeFat");
    pnCodVen = painel(Panel1, "pnCodVen");
    pnNomVen = painel(Panel1, "pnNomVen");
    EdFrtFat = new TdxDBColorPickEdit(Panel1);
    EdFrtFat->setObjectName(QStringLiteral("EdFrtFat"));
    EdFrtFat->addItems({QStringLiteral("CIF"), QStringLiteral("FOB")});
    EdFrtFat->setToolTip(QStringLiteral("Tipo de Frete ( CIF - Emitente ou FOB - Destinatario )"));
    EdFrtFat->setListOnly(true);
    bindField(EdFrtFat, DsFat, QStringLiteral("FRTFAT"));
    pnCodPfa = painel(Panel1, "pnCodPfa");
    pnNomPfa = painel(Panel1, "pnNomPfa");
    EdDtcTmo = editor<TdxDBColorDateEdit>(Panel1, "EdDtcTmo", DsFat, "DTCTMO", {});
    // Display only: disabled here and absent from the widgets that FormShow and editoresCabecalho
    // turn on.
    EdDtcTmo->setEnabled(false);
    EdDtcTmo->setFocusPolicy(Qt::NoFocus);
    EdValTmo = editor<TdxDBColorCurrencyEdit>(Panel1, "EdValTmo", DsFat, "VALTMO", {});
    EdValTmo->setDecimals(4);
    auto rotulo = [&](const char *t) { return new QLabel(QString::fromUtf8(t), Panel1); };
    // Codes and dates as wide as they need; the names take the rest, so the editor fits the
    // work area of a 1366 x 768 screen.
    for (QWidget *w : {static_cast<QWidget *>(pnNumRes), static_cast<QWidget *>(pnCodEmp), static_cast<QWidget *>(pnCodCli),
                       static_cast<QWidget *>(pnCodVen), static_cast<QWidget *>(pnCodPfa)})
        w->setFixedWidth(widthForCharacters(w, 10));
    for (QWidget *w : {static_cast<QWidget *>(EdDteFat), static_cast<QWidget *>(EdDtcTmo), static_cast<QWidget *>(pnUfeFat),
                       static_cast<QWidget *>(EdFrtFat)})
        w->setFixedWidth(widthForCharacters(w, 12));
    EdValTmo->setFixedWidth(widthForCharacters(EdValTmo, 16));
    g1->setColumnStretch(4, 1);
    g1->addWidget(rotulo(dif.rotulos[0]), 0, 0);
    g1->addWidget(pnNumRes, 0, 1);
    g1->addWidget(rotulo(dif.rotulos[1]), 0, 2);
    g1->addWidget(pnCodEmp, 0, 3);
    g1->addWidget(pnNomEmp, 0, 4);
    g1->addWidget(rotulo(dif.rotulos[2]), 0, 5);
    g1->addWidget(EdDteFat, 0, 6);
    g1->addWidget(rotulo(dif.rotulos[3]), 1, 0);
    g1->addWidget(pnCodCli, 1, 1);
    g1->addWidget(pnNomCli, 1, 2, 1, 3);
    g1->addWidget(rotulo(dif.rotulos[4]), 1, 5);
    g1->addWidget(pnUfeFat, 1, 6);
    g1->addWidget(rotulo(dif.rotulos[5]), 2, 0);
    g1->addWidget(pnCodVen, 2, 1);
    g1->addWidget(pnNomVen, 2, 2, 1, 3);
    g1->addWidget(rotulo(dif.rotulos[6]), 2, 5);
    g1->addWidget(EdFrtFat, 2, 6);
    // The NF-e's freight mode (a TIPFRT row) is shown, never typed here.
    if (dif.freteInicial) {
        TIPFRT = new Query(this, QStringLiteral("TIPFRT"));
        TIPFRT->setSql(QStringLiteral(
            "select frt.id,CAST(frt.id as VARCHAR(2))||' - ' ||frt.descfrt nomfrt FROM TIPFRT frt order by frt.id"));
        dsTipFrt = new DataSource(this, TIPFRT, QStringLiteral("dsTipFrt"));
        TIPFRT->afterScroll = [this](Query &) { DsPe2DataChange(); };
        EdModFrt = new LookupCombo(Panel1);
        EdModFrt->setObjectName(QStringLiteral("EdModFrt"));
        EdModFrt->setEnabled(false);
        EdModFrt->setFocusPolicy(Qt::NoFocus);
        EdModFrt->setMinimumWidth(widthForCharacters(EdModFrt, 20));
        bindField(EdModFrt, DsFat, QStringLiteral("ID_FRETE"));
        g1->addWidget(EdModFrt, 2, 6, 1, 2);
    }
    // EdFrtFat and EdModFrt share the cell at row 2, column 6. The variant with a freteInicial
    // shows the lookup and hides the pick list, and the other shows the pick list alone.
    EdFrtFat->setVisible(!dif.freteInicial);
    g1->addWidget(rotulo(dif.rotulos[7]), 3, 0);
    g1->addWidget(pnCodPfa, 3, 1);
    g1->addWidget(pnNomPfa, 3, 2, 1, 3);
    g1->addWidget(rotulo(dif.rotulos[8]), 4, 0);
    g1->addWidget(EdDtcTmo, 4, 1);
    g1->addWidget(rotulo(dif.rotulos[9]), 4, 2);
    g1->addWidget(EdValTmo, 4, 3);
    lay->addWidget(Panel1);

    // --- items
    grPe2 = new ThGrid(this);
    grPe2->setObjectName(QStringLiteral("grPe2"));
    grPe2->setSelectionBehavior(QAbstractItemView::SelectRows);
    grPe2->setDataSource(DsPe2);
    grPe2->setColumnsInCharacters(QList<DbGrid::TextColumn>(dif.colunasItens.begin(), dif.colunasItens.end()));
    if (dif.precoLiquido) // the NF-e grid shows its rates centred
        for (const char *c : {"IPIPE2", "ICMPE2"})
            grPe2->setItemDelegateForColumn(grPe2->queryModel()->columnOf(QString::fromLatin1(c)), new NotCentrado(grPe2));
    auto *linhaGrade = new QHBoxLayout;
    linhaGrade->addWidget(grPe2, 1);
    auto *itens = new QVBoxLayout;
    itens->addWidget(new QLabel(QStringLiteral("Itens"), this));
    pnNroPe2 = painel(this, "pnNroPe2");
    pnNroPe2->setText(QString::fromLatin1(dif.contador));
    itens->addWidget(pnNroPe2);
    if (dif.lotes) {
        // Alt+L from the keyboard (the grid keeps the focus).
        Button1 = new QPushButton(QStringLiteral("Informar &Lotes"), this);
        Button1->setObjectName(QStringLiteral("Button1"));
        // Without this a click would take the focus from the grid, and focoMudou would see the
        // person leaving it.
        Button1->setFocusPolicy(Qt::NoFocus);
        itens->addWidget(Button1);
        connectGuarded(Button1, &QPushButton::clicked, this, &TfmManNot::Button1Click);
    }
    itens->addStretch();
    linhaGrade->addLayout(itens);
    lay->addLayout(linhaGrade, 1);

    Panel3 = moldura(this, "Panel3");
    auto *g3 = new QHBoxLayout(Panel3);
    EdCodGru = editor<TdxDBColorEdit>(Panel3, "EdCodGru", DsPe2, "CODGRU", QStringLiteral("Grupo do Item"));
    EdCodSub = editor<TdxDBColorEdit>(Panel3, "EdCodSub", DsPe2, "CODSUB", QStringLiteral("Sub-Grupo do Item"));
    EdCodPro = editor<TdxDBColorEdit>(Panel3, "EdCodPro", DsPe2, "CODPRO", QStringLiteral("Código do Item"));
    const QRegularExpression soDigitos(QStringLiteral("[0-9]*"));
    EdCodGru->setValidator(new QRegularExpressionValidator(soDigitos, EdCodGru));
    EdCodSub->setValidator(new QRegularExpressionValidator(soDigitos, EdCodSub));
    EdCodGru->setMaxLength(3);
    EdCodSub->setMaxLength(4);
    EdCodPro->setMaxLength(5);
    EdQtpPe2 = editor<TdxDBColorCurrencyEdit>(Panel3, "EdQtpPe2", DsPe2, "QTPPE2", QStringLiteral("Quantidade Pedida do Item"));
    EdVluPe2 = editor<TdxDBColorCurrencyEdit>(Panel3, "EdVluPe2", DsPe2, "VLUPE2", QStringLiteral("Preço Praticado para o Item"));
    EdIpiPe2 = editor<TdxDBColorCurrencyEdit>(Panel3, "EdIpiPe2", DsPe2, "IPIPE2", QStringLiteral("Aliquota de IPI"));
    EdIcmPe2 = editor<TdxDBColorCurrencyEdit>(Panel3, "EdIcmPe2", DsPe2, "ICMPE2", QStringLiteral("Aliquota de ICMS"));
    for (auto *e : {EdQtpPe2, EdVluPe2})
        e->setDecimals(4);
    for (auto *e : {EdIpiPe2, EdIcmPe2})
        e->setDecimals(dif.decimaisTaxas);
    // Boxes and grid columns are as wide as the largest value they take ("9.999.999,9999",
    // rates up to "999,9999", a line total up to "99.999.999.999,99").
    EdQtpPe2->setIntegerDigits(EntradaItemNota::DigitosQuantidade);
    EdVluPe2->setIntegerDigits(EntradaItemNota::DigitosPreco);
    EdIpiPe2->setIntegerDigits(3);
    EdIcmPe2->setIntegerDigits(3);
    EdCodCfo = editor<TdxDBColorEdit>(Panel3, "EdCodCfo", DsPe2, "CODCFO", {});
    EdClsIpi = editor<TdxDBColorEdit>(Panel3, "EdClsIpi", DsPe2, "CLSIPI", {});
    EdCodSt1 = editor<TdxDBColorEdit>(Panel3, "EdCodSt1", DsPe2, "CODST1", {});
    EdCodSt2 = editor<TdxDBColorEdit>(Panel3, "EdCodSt2", DsPe2, "CODST2", {});
    EdVlqPe2 = editor<TdxDBColorCurrencyEdit>(Panel3, "EdVlqPe2", DsPe2, "VLQPE2",
                                                 QStringLiteral("Preço Liquido Praticado para o Item"));
    EdVlqPe2->setDecimals(4);
    EdVlqPe2->setIntegerDigits(EntradaItemNota::DigitosPreco);
    EdTotPe2 = editor<TdxDBColorCurrencyEdit>(Panel3, "EdTotPe2", DsPe2, "TOTPE2", {});
    for (QWidget *e : {static_cast<QWidget *>(EdCodCfo), static_cast<QWidget *>(EdClsIpi), static_cast<QWidget *>(EdCodSt1),
                       static_cast<QWidget *>(EdCodSt2), static_cast<QWidget *>(EdVlqPe2), static_cast<QWidget *>(EdTotPe2)}) {
        // These columns are filled from the product, the price or the database, so the boxes are
        // locked twice: the binding refuses changes and NoFocus keeps the keyboard out.
        FieldBinding::of(e)->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    for (QWidget *e : {static_cast<QWidget *>(EdCodGru), static_cast<QWidget *>(EdCodSub), static_cast<QWidget *>(EdCodPro),
                       static_cast<QWidget *>(EdQtpPe2), static_cast<QWidget *>(EdVluPe2), static_cast<QWidget *>(EdIpiPe2),
                       static_cast<QWidget *>(EdIcmPe2), static_cast<QWidget *>(EdCodCfo), static_cast<QWidget *>(EdClsIpi),
                       static_cast<QWidget *>(EdCodSt1), static_cast<QWidget *>(EdCodSt2), static_cast<QWidget *>(EdVlqPe2),
                       static_cast<QWidget *>(EdTotPe2)})
        g3->addWidget(e);
    {
        const std::pair<QWidget *, int> larguras[] = {{EdCodGru, 5},  {EdCodSub, 6},  {EdCodPro, 7},  {EdQtpPe2, 15},
                                                      {EdVluPe2, 15}, {EdIpiPe2, 9},  {EdIcmPe2, 9},  {EdCodCfo, 7},
                                                      {EdClsIpi, 10}, {EdCodSt1, 4},  {EdCodSt2, 4},  {EdVlqPe2, 15},
                                                      {EdTotPe2, 18}};
        for (const auto &[e, n] : larguras)
            e->setFixedWidth(widthForCharacters(e, n));
    }
    // The net price takes the place of CFOP and classification. The boxes exist in both variants,
    // and hiding them instead of not creating them lets the rest of the code use the pointers
    // without a null test.
    EdCodCfo->setVisible(!dif.precoLiquido);
    EdClsIpi->setVisible(!dif.precoLiquido);
    EdVlqPe2->setVisible(dif.precoLiquido);
    if (dif.precoLiquido)
        for (auto *e : {EdIpiPe2, EdIcmPe2})
            e->setAlignment(Qt::AlignCenter);
    g3->addStretch();
    lay->addWidget(Panel3);

    Panel2 = moldura(this, "Panel2");
    auto *g2 = new QGridLayout(Panel2);
    EdDesPe2 = editor<TdxDBColorEdit>(Panel2, "EdDesPe2", DsPe2, "DESPE2", QStringLiteral("Descrição do Item"));
    EdObsPe2 = editor<TdxDBColorEdit>(Panel2, "EdObsPe2", DsPe2, "OBSPE2", QStringLiteral("Observações Sobre o Item"));
    pnDesPe2 = painel(Panel2, "pnDesPe2");
    pnObsPe2 = painel(Panel2, "pnObsPe2");
    // The editor and the read-only panel of each text are put in the same cell on purpose:
    // editoresDescricao shows one and hides the other, so the row does not move when the
    // description is opened for change.
    g2->addWidget(EdDesPe2, 0, 0);
    g2->addWidget(pnDesPe2, 0, 0);
    g2->addWidget(EdObsPe2, 1, 0);
    g2->addWidget(pnObsPe2, 1, 0);
    lay->addWidget(Panel2);

    auto *grade = new QGridLayout;
    int i = 0;
    for (const auto &t : kNotTotais) {
        // The other expenses total is the variant's column.
        const char *coluna = qstrcmp(t.coluna, "TOTDES") == 0 ? dif.outrasDespesas : t.coluna;
        auto *valor = painel(this, "");
        valor->setObjectName(QStringLiteral("pn") + QString::fromLatin1(coluna));
        valor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Each total takes two grid rows, label above value, five totals across. The eighth, i =
        // 7, gives 7 / 5 * 2 = 2 for the label row, 3 for the value row and column 7 % 5 = 2.
        grade->addWidget(new QLabel(QString::fromUtf8(t.rotulo), this), (i / 5) * 2, i % 5);
        grade->addWidget(valor, (i / 5) * 2 + 1, i % 5);
        // Keyed by the column actually read, not by the table's name, since DsPe2DataChange passes
        // each key to FatPed->field.
        totais.insert(QString::fromLatin1(coluna), valor);
        ++i;
    }
    lay->addLayout(grade);

    pnEstoque = moldura(this, "pnEstoque");
    auto *ge = new QGridLayout(pnEstoque);
    ge->addWidget(new QLabel(QStringLiteral(" Posição de Estoque"), pnEstoque), 0, 0, 1, 4);
    EdQtaIte = notCaixaEstoque(pnEstoque, "EdQtaIte");
    EdQtdIte = notCaixaEstoque(pnEstoque, "EdQtdIte");
    EdQtrIte = notCaixaEstoque(pnEstoque, "EdQtrIte");
    EdSldIte = notCaixaEstoque(pnEstoque, "EdSldIte");
    ge->addWidget(new QLabel(QStringLiteral("Estoque Adquirido"), pnEstoque), 1, 0);
    ge->addWidget(EdQtaIte, 1, 1);
    ge->addWidget(new QLabel(QStringLiteral("Estoque Atual"), pnEstoque), 1, 2);
    ge->addWidget(EdQtdIte, 1, 3);
    ge->addWidget(new QLabel(QStringLiteral("Estoque Reservado"), pnEstoque), 2, 0);
    ge->addWidget(EdQtrIte, 2, 1);
    ge->addWidget(new QLabel(QStringLiteral("Estoque Disponivel"), pnEstoque), 2, 2);
    ge->addWidget(EdSldIte, 2, 3);
    pnEstoque->hide();
    lay->addWidget(pnEstoque);

    pnDscNot = moldura(this, "pnDscNot");
    auto *gd = new QHBoxLayout(pnDscNot);
    gd->addWidget(new QLabel(QStringLiteral("Desconto Praticado para a Nota Fiscal (%) : "), pnDscNot));
    EdDscNot = editor<TdxDBColorCurrencyEdit>(pnDscNot, "EdDscNot", DsFat, "DSCNOT", {});
    EdDscNot->setDecimals(2);
    EdDscNot->setEnabled(false);
    EdDscNot->setIntegerDigits(3);
    EdDscNot->setToolTip(QStringLiteral("Percentual de Desconto sobre o Valor da Nota Fiscal (0 a 100 %)"));
    gd->addWidget(EdDscNot);
    pnDscNot->hide();
    lay->addWidget(pnDscNot);

    auto *rodape = new QHBoxLayout;
    LbText = new QLabel(QStringLiteral("F1-Iniciais F2-Inteligente"), this);
    LbText->setObjectName(QStringLiteral("LbText"));
    rodape->addWidget(LbText, 1);
    rodape->addWidget(new QLabel(QStringLiteral("F12-Cont Esc-Sair"), this));
    lay->addLayout(rodape);
    PaintBox2 = new CabecalhoDegrade(this);
    PaintBox2->setObjectName(QStringLiteral("PaintBox2"));
    PaintBox2->setFixedHeight(6);
    lay->addWidget(PaintBox2);

    // Starts with the header, item and description editors off. FormShow opens the header by hand,
    // and the items follow once the header has been saved.
    editoresCabecalho(false);
    editoresItem(false);
    editoresDescricao(false);

    m_controles = {EdDteFat, EdFrtFat, EdValTmo, grPe2, EdCodGru, EdCodSub, EdCodPro, EdQtpPe2,
                   EdVluPe2, EdIpiPe2, EdIcmPe2, EdDesPe2, EdObsPe2, EdDscNot};

    // Hooked up only now because DsPe2DataChange writes to the totals, the counter and the
    // description panels, which must exist before the first scroll or state change arrives.
    FatPed->afterScroll = [this](Query &) { DsPe2DataChange(); };
    FatPe2->afterScroll = [this](Query &) { DsPe2DataChange(); };
    FatPe2->onNewRecord = [this](Query &) { FatPe2NewRecord(); };
    // Scrolling does not cover a move between browse, edit and insert on the same row, so the
    // state change refreshes too: the item counter depends on it. The guard is there because an
    // exception must not pass through a Qt signal.
    connect(FatPe2, &Query::stateChanged, this, [this] { Application::guard([this] { DsPe2DataChange(); }); });
    ligaFoco();
    FormCreate();
}

TfmManNot::~TfmManNot() = default;

// ---------------------------------------------------------------- opening

void TfmManNot::showEvent(QShowEvent *e)
{
    // A window can be shown more than once, for instance after being minimised, but the opening
    // steps may run only once: a second FormShow would put the header back into editing halfway
    // through the items.
    TfmPadrao::showEvent(e);
    if (m_ativado)
        return;
    // Set before FormShow runs, so a show event raised by the opening itself, such as one caused
    // by a message, does not start it again.
    m_ativado = true;
    Application::guard([this] { FormShow(); });
    // The work area's frame took the form's size before the header was filled: it widens to
    // what the header needs, so that the NF-e's freight mode is read whole ("1 - Contratação do
    // Frete por conta do destinatário/remetente (FOB)" was cut).
    if (auto *janela = qobject_cast<QMdiSubWindow *>(parentWidget()))
        if (const int falta = minimumSizeHint().width() - width(); falta > 0)
            janela->resize(janela->width() + falta, janela->height());
}

// Opens the data and decides which of two roads the editor takes. A header that is missing or not
// "Nao Concluido" marks the note closed and schedules FormActivate; otherwise the header goes into
// editing and the keyboard lands on the issue date. leCabecalho comes early because
// CopiaEnderecoCobranca uses the address it collects.
void TfmManNot::FormShow()
{
    Silencio s(m_silencio);
    if (!FatPed->isActive())
        FatPed->open();
    if (!FatPe2->isActive())
        FatPe2->open();
    leCabecalho();
    const QString sit = FatPed->isEmpty() ? QString() : FatPed->value(QStringLiteral("SITFAT")).toString().trimmed();
    // NotaFechada is the lock of the whole window: with "S", focoMudou runs no exit checks, no
    // hints are applied and TeclaControle accepts nothing but Esc.
    if (FatPed->isEmpty() || sit != QLatin1String("Nao Concluido"))
        NotaFechada = QStringLiteral("S");
    // An empty header may have other causes than the cut-off, so the order's own date is tested
    // before the message is shown. The test is "before the day" and corte is "from the day on", so
    // an order of the day itself is read and gets no message.
    if (FatPed->isEmpty() && m_dif->mensagemCorte && m_chave.dteRes < QDate(2015, 1, 4))
        MostraMensagem(QString::fromUtf8(m_dif->mensagemCorte), QStringLiteral("E"));
    DsPe2DataChange();
    if (NotaFechada == QLatin1String("S")) {
        grPe2->setFocus();
        // A timer of 0 runs FormActivate after the show event has returned to the event loop. It
        // closes the window, which should not happen while that window is still being shown.
        QTimer::singleShot(0, this, [this] { Application::guard([this] { FormActivate(); }); });
        return;
    }
    FatPar->open();
    // The quotation value can be typed only when the parameters say "Sim"; a missing FatPar row
    // counts as no. editoresCabecalho cannot turn this box on, since it keeps EdValTmo off once it
    // is off, so the header is enabled here box by box.
    EdValTmo->setEnabled(!FatPar->isEmpty()
                         && FatPar->value(QStringLiteral("FLGCOT")).toString().trimmed() == QLatin1String("Sim"));
    EdDteFat->setEnabled(true);
    EdFrtFat->setEnabled(true);
    for (QWidget *w : {static_cast<QWidget *>(EdDteFat), static_cast<QWidget *>(EdFrtFat), static_cast<QWidget *>(EdValTmo)}) {
        QFont f = w->font();
        // Bold marks a box that is locked, the same sign that editoresCabecalho uses.
        f.setBold(!w->isEnabled());
        w->setFont(f);
    }
    // Must come before the two calls below, which write into FatPed. It also gives Esc its meaning
    // during the header: TeclaEsc sees a state other than Browse and closes the editor.
    FatPed->edit();
    if (m_dif->enderecoCobranca)
        CopiaEnderecoCobranca();
    if (m_dif->freteInicial)
        MostraFrete();
    EdDteFat->setFocus();
    // Silencio is still active here, so the setFocus above does not reach focoMudou; the hint has
    // to be applied by hand.
    entrouEm(EdDteFat);
}

// Settles the NF-e freight mode and shows it. It needs FatPed in editing, because a header without
// MODFRT gets one written here, and the value is saved later together with the header by
// Panel1Exit.
void TfmManNot::MostraFrete()
{
    // Opened with the form's other datasets when it was created.
    if (!TIPFRT->isActive())
        TIPFRT->open();
    // The modes are a fixed table: the box is filled and measured once, by the first note.
    if (EdModFrt->count() == 0)
        PreencheModosFrete();
    if (FatPed->value(QStringLiteral("MODFRT")).isNull()) {
        // The order's freight: a CIF order's freight is the issuer's (TIPFRT 0), any other the
        // recipient's ("1 - ..."), as the paper note prints it; nothing here lets the clerk
        // change it afterwards. Shown as its TIPFRT row; the mode the NF-e sends (ID_FRETE) is
        // the same one when none is set.
        const bool cif = FatPed->value(QStringLiteral("FRTFAT")).toString().trimmed() == QLatin1String("CIF");
        const int codigo = cif ? 0 : QString::fromLatin1(m_dif->freteInicial).toInt();
        const QVariant nome = TIPFRT->lookup(QStringLiteral("ID"), codigo, QStringLiteral("NOMFRT"));
        // MODFRT takes the text of the TIPFRT row and ID_FRETE the code. For a FOB order codigo is
        // 1, and MODFRT gets the NOMFRT of row 1; if TIPFRT has no such row, the bare "1" is
        // stored, so the field is not left null.
        FatPed->setValue(QStringLiteral("MODFRT"), nome.isNull() ? QString::number(codigo) : nome.toString());
        // A mode already chosen for the NF-e is kept, so the two fields may differ when only
        // MODFRT was empty. The box shows ID_FRETE, not MODFRT.
        if (FatPed->value(QStringLiteral("ID_FRETE")).isNull())
            FatPed->setValue(QStringLiteral("ID_FRETE"), codigo);
    }
    EdModFrt->setValue(FatPed->value(QStringLiteral("ID_FRETE")));
    QFont f = EdModFrt->font();
    f.setBold(false);
    EdModFrt->setFont(f);
}

// Loads the modes into the combo and fixes its width. The font is switched to bold only to measure
// it and then put back, and the larger of the old minimum and the measured width wins, so the box
// never shrinks.
void TfmManNot::PreencheModosFrete()
{
    // Keeps the combo's signals quiet while it is filled, since it is bound to ID_FRETE and
    // filling is not a choice made by the person.
    QSignalBlocker b(EdModFrt);
    EdModFrt->fillFrom(*TIPFRT, QStringLiteral("ID"), QStringLiteral("NOMFRT"));
    // As wide as its longest mode in bold, as the box shows it once the header is left.
    const QFont normal = EdModFrt->font();
    QFont negrito = normal;
    negrito.setBold(true);
    EdModFrt->setFont(negrito);
    const int largura = EdModFrt->sizeHint().width();
    EdModFrt->setFont(normal);
    EdModFrt->setMinimumWidth(qMax(EdModFrt->minimumWidth(), largura));
}

// Opens the lot entry for the current item. The lots are tied to the item by its full key, SEQPE2
// included, so the item must be a saved row: one being edited, an empty list or a row still
// waiting to be inserted is refused.
void TfmManNot::Button1Click()
{
    if (FatPe2->state() != Query::Browse || FatPe2->isEmpty() || FatPe2->updateStatus() == UpdateStatus::Inserted)
        ErroNoCampo(QStringLiteral("Grave o item antes de informar os seus lotes."));
    TfmLote fm(TfmLote::Tipo::Lote, this);
    TfmLote::Escopo e;
    e.codEmp = FatPe2->value(QStringLiteral("CODEMP")).toInt();
    e.dteRes = FatPe2->value(QStringLiteral("DTERES")).toDate();
    e.numRes = FatPe2->value(QStringLiteral("NUMRES")).toInt();
    e.seqLib = FatPe2->value(QStringLiteral("SEQLIB")).toInt();
    e.seqFat = FatPe2->value(QStringLiteral("SEQFAT")).toInt();
    e.seqPe2 = FatPe2->value(QStringLiteral("SEQPE2")).toInt();
    e.codClp = textoItem("CODCLP");
    e.codGru = textoItem("CODGRU");
    e.codSub = textoItem("CODSUB");
    e.codPro = textoItem("CODPRO");
    fm.DescricaoItem = textoItem("DESPE2");
    fm.Abre(e);
    fm.Executa();
    // The button does not take the focus, but the dialog does, so the keyboard is given back to
    // the grid.
    grPe2->setFocus();
}

// Writes the client's billing address into the header being edited. The values in m_cobranca and
// the names in kNotEnderecoCobranca are paired by position, and the size test makes sure that the
// whole set was read before the first one is used.
void TfmManNot::CopiaEnderecoCobranca()
{
    // Read with the order's client name (leCabecalho); nothing when the client has no row.
    if (m_cobranca.size() != int(std::size(kNotEnderecoCobranca)))
        return;
    int i = 0;
    for (const char *c : kNotEnderecoCobranca) {
        QVariant v = m_cobranca.at(i++);
        // Texts lose their padding, while the two ID columns and nulls are not strings and go
        // through unchanged, so a null is not turned into an empty text.
        if (v.typeId() == QMetaType::QString)
            v = v.toString().trimmed();
        FatPed->setValue(QString::fromLatin1(c), v);
    }
}

// Fills the header panels from FatPed and from one query over the order. The joins are left joins,
// so an order whose client, seller or billing standard has no row still shows its codes, with the
// missing name blank. An empty FatPed leaves the panels as they are.
void TfmManNot::leCabecalho()
{
    if (FatPed->isEmpty())
        return;
    const ContextoLogin &ctx = contextoComModo();
    const int codEmp = FatPed->value(QStringLiteral("CODEMP")).toInt();
    pnCodEmp->setText(QString::number(codEmp));
    pnNumRes->setText(QString::number(FatPed->value(QStringLiteral("NUMRES")).toInt()));
    pnUfeFat->setText(FatPed->value(QStringLiteral("UFEFAT")).toString().trimmed());
    // The order's client, seller and billing standard with their names, in one reading.
    const QString empresa = ctx.modoRestrito() ? QStringLiteral(" and e.CodFil > 0") : QString();
    // The NF-e header also takes the client's billing address, from the same client row.
    QString cobranca;
    // The client's own code goes in front of the address columns as a marker: it is null when the
    // left join found no client.
    if (m_dif->enderecoCobranca)
        cobranca = QStringLiteral(", c.CodCli");
    if (m_dif->enderecoCobranca)
        for (const char *c : kNotEnderecoCobranca)
            cobranca += QStringLiteral(", c.") + QString::fromLatin1(c);
    QSqlQuery q = Database::exec(
        QStringLiteral("Select r.CodCli, r.CodVen, r.CodPfa, r.TipPfa, r.ModPfa, c.NomCli, v.ApeVen, p.DsrPfa,"
                       " (Select e.")
            + QString::fromLatin1(m_dif->colunaEmpresa) + QStringLiteral(" From GerEmp e Where e.CodEmp = r.CodEmp")
            + empresa + QStringLiteral(")") + cobranca
            + QStringLiteral(" From PedRes r"
                             " Left Join FinCli c On c.CodCli = r.CodCli"
                             " Left Join FinVen v On v.CodVen = r.CodVen"
                             " Left Join EstPfa p On p.CodPfa = r.CodPfa and p.TipPfa = r.TipPfa"
                             " Where r.CodEmp = :CodEmp and r.DteRes = :DteRes and r.NumRes = :NumRes"),
        {{QStringLiteral("CodEmp"), codEmp}, {QStringLiteral("DteRes"), FatPed->value(QStringLiteral("DTERES"))},
         {QStringLiteral("NumRes"), FatPed->value(QStringLiteral("NUMRES"))}});
    // The positions follow the Select list: 0 to 7 are the order and its names, 8 is the company,
    // 9 the client marker and 10 onward the address. A column added before the company shifts all
    // the later ones.
    auto texto = [&](int c) { return Database::cleaned(q.value(c)).toString().trimmed(); };
    if (q.next()) {
        pnCodCli->setText(texto(0));
        pnCodVen->setText(texto(1));
        pnCodPfa->setText(texto(2));
        pnNomCli->setText(texto(5));
        pnNomVen->setText(texto(6));
        pnNomPfa->setText(texto(7));
        pnNomEmp->setText(texto(8));
        m_cobranca.clear();
        // Without a client row m_cobranca stays empty, so CopiaEnderecoCobranca leaves the
        // header's address untouched instead of overwriting it with nulls.
        if (m_dif->enderecoCobranca && !q.value(9).isNull())
            for (int i = 0; i < int(std::size(kNotEnderecoCobranca)); ++i)
                m_cobranca << Database::cleaned(q.value(10 + i));
    }
}

// Ends the visit to a note that cannot be issued here. An invoiced or cancelled note gets a
// message, and any other case, such as an empty header, closes without one.
void TfmManNot::FormActivate()
{
    const QString sit = FatPed->isEmpty() ? QString() : FatPed->value(QStringLiteral("SITFAT")).toString().trimmed();
    if (sit == QLatin1String("Faturado"))
        MostraMensagem(QStringLiteral("Operação não Pode ser Realizada. Nota Fiscal já Emitida."), QStringLiteral("E"));
    else if (sit == QLatin1String("Cancelado"))
        MostraMensagem(QStringLiteral("Operação não Pode ser Realizada. Nota Fiscal Cancelada."), QStringLiteral("E"));
    // Set before close() so that closeEvent neither asks about abandoning the note nor reaches the
    // branch that deletes the header.
    EmissaoConcluida = QStringLiteral("S");
    close();
}

// ---------------------------------------------------------------- display

void TfmManNot::DsPe2DataChange()
{
    // Refreshes what is not bound to a field: totals, item counter and description panels. It is
    // called by the scrolls, by the item state changes and by hand after writes, so it has to cope
    // with closed or empty queries.
    if (!FatPed->isActive() || FatPed->isEmpty())
        return;
    for (auto it = totais.begin(); it != totais.end(); ++it)
        it.value()->setText(formatNumber(FatPed->field(it.key()).asDecimal(), QStringLiteral("###,###,##0.00")));
    const int qti = FatPed->value(QStringLiteral("QTIFAT")).toInt();
    if (!FatPe2->isActive() || FatPe2->isEmpty()) {
        // With no items the counter still shows the header's quantity of items, and the
        // descriptions are cleared so that those of a deleted item do not stay on the screen.
        pnNroPe2->setText(EntradaItemNota::contador(0, qti, false));
        pnDesPe2->clear();
        pnObsPe2->clear();
        return;
    }
    const bool novo = FatPe2->state() == Query::Insert;
    pnNroPe2->setText(EntradaItemNota::contador(FatPe2->value(QStringLiteral("NROPE2")).toInt(), qti, novo));
    pnDesPe2->setText(textoItem("DESPE2"));
    pnObsPe2->setText(textoItem("OBSPE2"));
    // Remembered only while browsing. During a change UltimoPreco must keep the price from before
    // it, since EdVluPe2Exit compares the two to learn whether the person altered it.
    if (FatPe2->state() == Query::Browse)
        UltimoPreco = notDecimal(*FatPe2, "VLUPE2");
}

// Reads an item column as text without surrounding blanks, so codes from padded columns compare
// equal to typed ones and a column of blanks counts as empty.
QString TfmManNot::textoItem(const char *campo) const
{
    return FatPe2->value(QString::fromLatin1(campo)).toString().trimmed();
}

// Builds the key from the row loaded in FatPed, invoicing sequence included, so it is meaningful
// only while the header has a row. m_chave, given at construction, is the one that survives the
// deletion of the header.
ChaveNota TfmManNot::chave() const
{
    ChaveNota c;
    c.codEmp = FatPed->value(QStringLiteral("CODEMP")).toInt();
    c.dteRes = FatPed->value(QStringLiteral("DTERES")).toDate();
    c.numRes = FatPed->value(QStringLiteral("NUMRES")).toInt();
    c.seqLib = FatPed->value(QStringLiteral("SEQLIB")).toInt();
    c.seqFat = FatPed->value(QStringLiteral("SEQFAT")).toInt();
    return c;
}

// Turns the header boxes on or off, with bold for the off state. It can switch EdValTmo off but
// not on again: that box depends on a parameter read in FormShow, and this method would not know
// whether it was allowed.
void TfmManNot::editoresCabecalho(bool ligados)
{
    for (QWidget *w : {static_cast<QWidget *>(EdDteFat), static_cast<QWidget *>(EdFrtFat), static_cast<QWidget *>(EdValTmo)}) {
        w->setEnabled(ligados && (w != EdValTmo || EdValTmo->isEnabled()));
        QFont f = w->font();
        f.setBold(!ligados);
        w->setFont(f);
    }
    // The freight lookup is never enabled; leaving the header shows it bold.
    if (EdModFrt && !ligados) {
        QFont f = EdModFrt->font();
        f.setBold(true);
        EdModFrt->setFont(f);
    }
}

// Turns the item boxes on or off. comCodigos is false when an existing item is changed: its codes
// stay locked and only quantity, price and rates open.
void TfmManNot::editoresItem(bool ligados, bool comCodigos)
{
    for (QWidget *w : {static_cast<QWidget *>(EdCodGru), static_cast<QWidget *>(EdCodSub), static_cast<QWidget *>(EdCodPro)})
        w->setEnabled(ligados && comCodigos);
    for (QWidget *w : {static_cast<QWidget *>(EdQtpPe2), static_cast<QWidget *>(EdVluPe2), static_cast<QWidget *>(EdIpiPe2),
                       static_cast<QWidget *>(EdIcmPe2)})
        w->setEnabled(ligados);
}

// Tells whether an item is open for typing, in either mode: with the codes locked, the quantity
// box is enabled and still gives true. TeclaEsc uses it to choose what to close.
bool TfmManNot::editorItemLigado() const
{
    for (QWidget *w : {static_cast<QWidget *>(EdCodGru), static_cast<QWidget *>(EdCodSub), static_cast<QWidget *>(EdCodPro),
                       static_cast<QWidget *>(EdQtpPe2), static_cast<QWidget *>(EdVluPe2), static_cast<QWidget *>(EdIcmPe2),
                       static_cast<QWidget *>(EdIpiPe2)})
        if (w->isEnabled())
            return true;
    return false;
}

// Swaps each description editor with the panel under it. EdDesPe2 being enabled is also the sign
// that TeclaEsc, focoMudou and Panel2Exit use to know that a description is being changed.
void TfmManNot::editoresDescricao(bool ligados)
{
    EdDesPe2->setEnabled(ligados);
    EdObsPe2->setEnabled(ligados);
    EdDesPe2->setVisible(ligados);
    EdObsPe2->setVisible(ligados);
    pnDesPe2->setVisible(!ligados);
    pnObsPe2->setVisible(!ligados);
}

// Shows a stock reading and notes which item it belongs to. Without a reading the boxes are blank
// and not "0", so an unknown stock does not look like an empty one.
void TfmManNot::mostraEstoque(const std::optional<EntradaItemNota::Estoque> &e)
{
    m_estoqueDe = chaveEstoque();
    EdQtdIte->setText(e ? EntradaItemNota::textoEstoque(e->qtdQte) : QString());
    EdQtrIte->setText(e ? EntradaItemNota::textoEstoque(e->qtrQte) : QString());
    EdQtaIte->setText(e ? EntradaItemNota::textoEstoque(e->qtaQte) : QString());
    // A missing reading counts as zero here for the colour only, which gives navy; red is kept for
    // an available stock below zero. Exactly 0 is navy too.
    const Decimal saldo = e ? e->disponivel() : Decimal();
    EdSldIte->setText(e ? EntradaItemNota::textoEstoque(saldo) : QString());
    QPalette p = EdSldIte->palette();
    p.setColor(QPalette::Text, saldo.isNegative() ? QColor(Qt::red) : QColor(0, 0, 128));
    EdSldIte->setPalette(p);
    pnEstoque->show();
}

// Identifies the item whose stock is shown, such as "1|02|003|0004|00005" for CODEIT 1 and the
// codes 02, 003, 0004 and 00005. The separator keeps neighbouring codes apart: 1 and 23 do not
// read like 12 and 3. A row without group or item code gives an empty key.
QString TfmManNot::chaveEstoque() const
{
    if (!FatPe2->isActive() || FatPe2->isEmpty() || textoItem("CODGRU").isEmpty() || textoItem("CODPRO").isEmpty())
        return {};
    return QStringList{QString::number(FatPe2->value(QStringLiteral("CODEIT")).toInt()), textoItem("CODCLP"),
                       textoItem("CODGRU"), textoItem("CODSUB"), textoItem("CODPRO")}
        .join(QLatin1Char('|'));
}

// Shows the stock panel for the current row and reads the stock only when the key differs from
// m_estoqueDe. Going back and forth between boxes of one item therefore costs no query.
void TfmManNot::estoqueDoItem()
{
    // The panel tells the stock of the item being changed, never that of the item entered
    // before it: an item taken from the grid has its own stock read.
    const QString chave = chaveEstoque();
    if (chave == m_estoqueDe) {
        pnEstoque->show();
        return;
    }
    mostraEstoque(chave.isEmpty() ? std::nullopt
                                  : m_entrada.leEstoque(FatPe2->value(QStringLiteral("CODEIT")).toInt(), textoItem("CODCLP"),
                                                        textoItem("CODGRU"), textoItem("CODSUB"), textoItem("CODPRO")));
}

// Answers from the FatPar already loaded, and turns to the general reading when the note was
// opened closed and FatPar was left unopened.
QString TfmManNot::flgCot()
{
    // The parameters were read when the editor showed the note.
    if (FatPar->isActive() && !FatPar->isEmpty() && FatPar->findField(QStringLiteral("FLGCOT")))
        return FatPar->value(QStringLiteral("FLGCOT")).toString().trimmed();
    return NotaEmEmissao::flgCot();
}

// Reads the current header row again after an item was written, because the totals and QTIFAT are
// the database's work. Panel3Exit depends on this before it compares the item number with QTIFAT.
void TfmManNot::releCabecalho()
{
    FatPed->refreshRecord();
    DsPe2DataChange();
}

int TfmManNot::qtiDaNota() const
{
    return FatPed->value(QStringLiteral("QTIFAT")).toInt();
}

// Reads the item list again after a write that changed several rows. Forgetting m_estoqueDe makes
// the next item with a code get its stock read afresh even if it is the same item.
void TfmManNot::reabreItens()
{
    m_estoqueDe.clear(); // a write may have moved the stock
    FatPe2->refresh();
    DsPe2DataChange();
}

// Goes to an item by its number on the note. The write exits save NROPE2 before applyUpdates and
// come back through here, so the grid stays on the item just handled.
bool TfmManNot::localizaItem(int nroPe2)
{
    return FatPe2->locate(QStringLiteral("NROPE2"), nroPe2);
}

// ---------------------------------------------------------------- focus and keys

void TfmManNot::entrouEm(QWidget *w)
{
    // The paper editor changes its hints on entering a control. For the NF-e this does nothing,
    // since eventFilter applies them when the key or button is released.
    if (!m_dif->dicasAoSoltar)
        aplicaDica(w);
}

// Applies the first row of the hint table that names the control. A control with no row changes
// nothing, so the previous hint and SelecionaItem remain in force.
void TfmManNot::aplicaDica(QWidget *w)
{
    // isAncestorOf is false for the form itself and for widgets of other windows, so a dialog
    // opened on top of the editor cannot change its hints.
    if (!w || w->objectName().isEmpty() || !isAncestorOf(w))
        return;
    for (const DicaControles &d : m_dif->dicas) {
        if (!QString::fromLatin1(d.controles).split(QLatin1Char(' ')).contains(w->objectName()))
            continue;
        SelecionaItem = d.selecionaItem ? QStringLiteral("S") : QStringLiteral("N");
        if (d.estoque)
            estoqueDoItem();
        else
            pnEstoque->hide();
        LbText->setText(QString::fromUtf8(d.dica));
        return;
    }
}

// Turns a change of focus into exit checks: first the box that was left, then its panel if the
// focus has gone outside it, then the hint of the new control. A check that throws stops the
// chain, so a panel is not written while one of its boxes is being refused. Nothing runs when the
// focus leaves the application, because agora is then null.
void TfmManNot::focoMudou(QWidget *antes, QWidget *agora)
{
    if (m_silencio > 0 || !agora || !isAncestorOf(agora) || NotaFechada == QLatin1String("S"))
        return;
    if (antes && isAncestorOf(antes)) {
        // The checks move the focus themselves. Without this guard each of those moves would come
        // back into focoMudou and run the checks of a box the person never left.
        Silencio s(m_silencio);
        if (antes == EdDteFat)
            EdDteFatExit();
        else if (antes == EdCodGru)
            EdCodGruExit();
        else if (antes == EdCodSub)
            EdCodSubExit();
        else if (antes == EdCodPro)
            EdCodProExit();
        else if (antes == EdQtpPe2)
            EdQtpPe2Exit();
        else if (antes == EdVluPe2)
            EdVluPe2Exit();
        else if (antes == EdIpiPe2)
            EdIpiPe2Exit();
        else if (antes == EdDesPe2 && m_saida == SaidaFoco::Acima)
            Panel2Exit();
        // The box's check may have sent the focus elsewhere, so the panel test must use where it
        // is now. After the item code, for instance, EdCodProExit puts it in EdQtpPe2, still
        // inside Panel3, and Panel3Exit must not run yet.
        QWidget *foco = QApplication::focusWidget();
        if (foco && foco != agora)
            agora = foco;
        // One panel at most is left per change, and the header comes first. The extra tests on
        // Panel2 and pnDscNot skip an exit when the box's own check or TeclaEsc has already closed
        // that panel.
        if (Panel1->isAncestorOf(antes) && !Panel1->isAncestorOf(agora))
            Panel1Exit();
        else if (Panel3->isAncestorOf(antes) && !Panel3->isAncestorOf(agora))
            Panel3Exit();
        else if (Panel2->isAncestorOf(antes) && !Panel2->isAncestorOf(agora) && EdDesPe2->isEnabled())
            Panel2Exit();
        else if (pnDscNot->isAncestorOf(antes) && !pnDscNot->isAncestorOf(agora) && pnDscNot->isVisible())
            pnDscNotExit();
    }
    // Asks for the focus again instead of using agora, because the panel's exit may have moved it
    // too.
    entrouEm(QApplication::focusWidget());
}

bool TfmManNot::eventFilter(QObject *o, QEvent *e)
{
    // The NF-e editor updates its hints when a key or the mouse button is released in a control.
    if ((e->type() == QEvent::KeyRelease || e->type() == QEvent::MouseButtonRelease) && m_dif->dicasAoSoltar
        && o->isWidgetType() && NotaFechada != QLatin1String("S")) {
        auto *w = static_cast<QWidget *>(o);
        // Mouse and key events of a scrolling view reach its viewport, which has no row in the
        // hint table, so the grid itself stands for it.
        if (w->parentWidget() == grPe2) // the grid's viewport
            w = grPe2;
        if (isAncestorOf(w))
            aplicaDica(w);
    }
    // Applying a hint does not consume the event: the key still goes through filtraTecla and then
    // to the parent class.
    return filtraTecla(o, e) || TfmPadrao::eventFilter(o, e);
}

// Decides the keys pressed inside a control, where true means that the key was taken. Esc comes
// before the closed-note test so that a closed note can still be left. The item searches work only
// in the three code boxes, and F4 works from any control of an open note.
bool TfmManNot::TeclaControle(QWidget *w, QKeyEvent *k)
{
    const int tecla = k->key();
    if (tecla == Qt::Key_Escape) {
        TeclaEsc();
        return true;
    }
    if (NotaFechada == QLatin1String("S"))
        return false;
    // The function keys act alone; with Ctrl or Alt they are the window's (Ctrl+F4 closes it).
    if (tecla >= Qt::Key_F1 && tecla <= Qt::Key_F12 && !isPlainKey(k))
        return false;
    // Handled before the F1 to F7 range below, which includes F4; PesquisaItem ignores that key
    // for the same reason.
    if (tecla == Qt::Key_F4) {
        ConsultaEstoque();
        return true;
    }
    const bool codigo = w == EdCodGru || w == EdCodSub || w == EdCodPro;
    if (codigo && tecla >= Qt::Key_F1 && tecla <= Qt::Key_F7) {
        PesquisaItem(w, tecla);
        return true;
    }
    if (w != grPe2)
        return false;
    return teclaNaGrade(k);
}

// Answers for the keys that mean something special in this editor's grid. True means taken and
// false means refused here, while no value leaves the key without an answer of its own. The tests
// with Ctrl come before the plain ones, so Ctrl+D does not open the description.
std::optional<bool> TfmManNot::teclaPropriaDaGrade(QKeyEvent *k)
{
    const int tecla = k->key();
    const bool ctrl = k->modifiers() & Qt::ControlModifier;
    if (tecla == Qt::Key_F12) {
        Continua();
        return true;
    }
    // Opens the discount while browsing. During the change of an item the key is still taken but
    // does nothing, so it does not fall through to the grid.
    if (ctrl && tecla == Qt::Key_V) {
        if (FatPe2->state() == Query::Browse)
            MostraDesconto();
        return true;
    }
    if (ctrl)
        return false;
    switch (tecla) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A second Enter takes the person from the grid into the item being changed (the grid
        // keeps the keyboard on a record being edited).
        if (FatPe2->state() == Query::Edit && EdQtpPe2->isEnabled()) {
            // AlteraItem leaves the paper grid with the keyboard and the item in editing; this is
            // the step that moves on. For the NF-e, AlteraItem has already done it.
            EdQtpPe2->setFocus();
            return true;
        }
        return std::nullopt;
    case Qt::Key_D:
        AlteraDescricao();
        return true;
    case Qt::Key_Delete:
        // Deletion depends on the entry's permission. Returning true when it is refused keeps the
        // key from reaching the grid.
        if (!m_entrada.excluiItens())
            return true; // taken, and nothing done
        return std::nullopt;
    case Qt::Key_F5:
        return false;
    default:
        return std::nullopt;
    }
}

// Tells whether the down arrow should start a new item. recNo counts from 0, so with 3 items the
// last line is 2, and an empty list counts as its own last line. An item being edited or inserted
// gives false.
bool TfmManNot::naUltimaLinha() const
{
    return m_entrada.novoPelaSeta() && FatPe2->state() == Query::Browse && FatPe2->isActive()
        && (FatPe2->isEmpty() || FatPe2->recNo() == FatPe2->recordCount() - 1);
}

void TfmManNot::keyPressEvent(QKeyEvent *e)
{
    // Keys that reach the form itself (its controls let them through).
    if (!teclaDaJanela(e) && !FormularioBase::FormKeyDown(e))
        TfmPadrao::keyPressEvent(e);
}

// Undoes one layer at a time: the discount panel, then the header, then an item, then a
// description, and closes the editor when none is open. The discount must be tested first, because
// it also puts FatPed into editing and would otherwise be taken for the header and close the
// window.
void TfmManNot::TeclaEsc()
{
    // Esc abandons what was typed, so the focus moves below must not trigger the exit checks that
    // would validate or save it.
    Silencio s(m_silencio);
    if (pnDscNot->isVisible()) {
        if (FatPed->state() == Query::Edit)
            FatPed->cancel();
        EdDscNot->setEnabled(false);
        pnDscNot->hide();
        grPe2->setFocus();
        return;
    }
    if (FatPed->state() != Query::Browse) {
        close();
        return;
    }
    // The record is cancelled before the boxes are locked, so that they show the stored values
    // again; an insertion disappears from the list.
    if (FatPe2->state() == Query::Edit || FatPe2->state() == Query::Insert)
        FatPe2->cancel();
    if (editorItemLigado()) {
        editoresItem(false);
        pnEstoque->hide();
        grPe2->setFocus();
        // Called by hand because the Silencio above keeps focoMudou from doing it.
        entrouEm(grPe2);
    } else if (EdDesPe2->isEnabled()) {
        editoresDescricao(false);
        grPe2->setFocus();
        entrouEm(grPe2);
    } else {
        close();
    }
}

// ---------------------------------------------------------------- header

void TfmManNot::EdDteFatExit()
{
    // The date is the first box of the form. Going up from it has nowhere to go, so the focus is
    // put back, and with it still inside Panel1 the header is not saved.
    if (m_saida == SaidaFoco::Acima)
        EdDteFat->setFocus();
}

// Checks the issue date and saves the header, after which the items can be entered. The date must
// be filled and lie between the order's date and today, both limits accepted. The null test comes
// first, since the comparisons need a real date.
void TfmManNot::Panel1Exit()
{
    if (FatPed->isEmpty())
        return;
    if (FatPed->value(QStringLiteral("DTEFAT")).isNull())
        ErroNoCampo(QStringLiteral("Campo de Preenchimento Obrigatorio não Informado"), EdDteFat);
    if (FatPed->field(QStringLiteral("DTEFAT")).asDate() < FatPed->field(QStringLiteral("DTERES")).asDate())
        ErroNoCampo(QStringLiteral("Data de Emissão Inferior a Data do Pedido."), EdDteFat);
    if (FatPed->field(QStringLiteral("DTEFAT")).asDate() > QDate::currentDate())
        ErroNoCampo(QStringLiteral("Data de Emissão Superior a Data Atual."), EdDteFat);
    // The header was already saved, so there is nothing to write and only the locking and the
    // focus are repeated.
    if (FatPed->state() == Query::Browse) {
        editoresCabecalho(false);
        grPe2->setFocus();
        return;
    }
    try {
        FatPed->applyUpdates();
    } catch (...) {
        // A refused write puts the header back into editing with the person on the date, and the
        // error goes on to the caller. Without edit() the boxes would be open over a record that
        // is no longer being changed.
        FatPed->edit();
        EdDteFat->setFocus();
        throw;
    }
    // Counted once per header, since it depends on the states and not on the item. With exactly 1
    // rate EdCodProExit fills it in; with more than 1, EdVluPe2Exit offers the choice.
    QtdAliquotasIcm = m_entrada.qtdAliquotasIcm(FatPed->value(QStringLiteral("UFEFAT")).toString(), contexto().ufEmp);
    DsPe2DataChange();
    editoresCabecalho(false);
    grPe2->setFocus();
}

// ---------------------------------------------------------------- items

void TfmManNot::FatPe2NewRecord()
{
    // Runs through onNewRecord on each append, from NovoItem or from the chaining in Panel3Exit,
    // so it is the single place that prepares a new item. novoItem sets the starting values from
    // the header before the boxes are opened.
    m_entrada.novoItem(*FatPe2, *FatPed);
    // Zero makes any valid first price count as changed in EdVluPe2Exit, which then fills the net
    // price and the total.
    UltimoPreco = Decimal();
    editoresItem(true);
    EdCodGru->setFocus();
    entrouEm(EdCodGru);
    DsPe2DataChange();
}

void TfmManNot::NovoItem()
{
    // The append opens the boxes and moves the focus from the grid to the group code; that move is
    // not the person's and must not run exit checks.
    Silencio s(m_silencio);
    FatPe2->append();
    DsPe2DataChange();
}

// Checks the group code when it is left. Moving to the header or pressing Esc skips the check, and
// going up abandons the item and returns to the grid.
void TfmManNot::EdCodGruExit()
{
    QWidget *foco = QApplication::focusWidget();
    if (foco == EdDteFat || foco == EdFrtFat || m_saida == SaidaFoco::Esc)
        return;
    if (m_saida == SaidaFoco::Acima) {
        // On a note without items there is no line above to return to, so the person is kept in
        // the group box.
        if (FatPed->value(QStringLiteral("QTIFAT")).toInt() <= 0) {
            EdCodGru->setFocus();
            return;
        }
        editoresItem(false);
        // Cancelling leaves FatPe2 in Browse. focoMudou then finds the focus outside Panel3 and
        // calls Panel3Exit, which in that state only locks the boxes and does not save.
        if (FatPe2->state() == Query::Edit || FatPe2->state() == Query::Insert)
            FatPe2->cancel();
        else if (FatPe2->recNo() > 0)
            FatPe2->prior();
        grPe2->setFocus();
        return;
    }
    const QString gru = textoItem("CODGRU");
    if (FatPe2->state() == Query::Browse) {
        if (EdCodGru->isEnabled() && gru.isEmpty())
            ErroNoCampo(QStringLiteral("Grupo Informado não Encontrado."), EdCodGru);
        return;
    }
    // The lines after an ErroNoCampo count on it not returning: below, an empty group would
    // otherwise be formatted and looked up.
    if (gru.isEmpty())
        ErroNoCampo(QStringLiteral("Grupo Informado não Encontrado"), EdCodGru);
    const QString cod = EntradaItemNota::formataGrupo(gru);
    // The formatted code is written before it is looked up, so a refused code appears in the box
    // in the same form that was searched for.
    FatPe2->setValue(QStringLiteral("CODGRU"), cod);
    if (!m_entrada.grupoExiste(cod))
        ErroNoCampo(QStringLiteral("Grupo Informado não Encontrado."), EdCodGru);
}

// Checks the subgroup together with the group. When the pair does not exist the person is sent
// back to the group, since either of the two may be the wrong one. Going back to the group box
// skips the check.
void TfmManNot::EdCodSubExit()
{
    if (QApplication::focusWidget() == EdCodGru || m_saida == SaidaFoco::Esc
        || m_saida == SaidaFoco::Acima)
        return;
    const QString sub = textoItem("CODSUB");
    if (sub.isEmpty())
        ErroNoCampo(QStringLiteral("Sub-Grupo Informado não Encontrado."), EdCodSub);
    if (FatPe2->state() == Query::Browse)
        return;
    const QString cod = EntradaItemNota::formataSubGrupo(sub);
    FatPe2->setValue(QStringLiteral("CODSUB"), cod);
    if (!m_entrada.subGrupoExiste(textoItem("CODGRU"), cod))
        ErroNoCampo(QStringLiteral("Grupo e Sub-Grupo Informado não Encontrado."), EdCodGru);
}

// Completes an item from its codes. In order it formats the code, settles the class, refuses a
// duplicate, reads the product, copies its rates, unit, codes and description, and reads the
// stock. PesquisaItem and ConsultaEstoque also call it directly after writing a code, so it must
// not depend on focoMudou having been the caller.
void TfmManNot::EdCodProExit()
{
    QWidget *foco = QApplication::focusWidget();
    if (foco == EdCodGru || foco == EdCodSub || m_saida == SaidaFoco::Esc
        || m_saida == SaidaFoco::Acima)
        return;
    const QString pro = textoItem("CODPRO");
    if (pro.isEmpty())
        ErroNoCampo(QStringLiteral("Item Informado não Encontrado."), EdCodPro);
    if (FatPe2->state() == Query::Browse)
        return;
    const QString cod = EntradaItemNota::formataItem(pro);
    FatPe2->setValue(QStringLiteral("CODPRO"), cod);
    QString clp = textoItem("CODCLP");
    const QString gru = textoItem("CODGRU"), sub = textoItem("CODSUB");
    // An item of the order typed by its codes, not one of the class the entry adds, is found
    // in the order's class.
    if (FatPe2->state() == Query::Insert && clp == EntradaItemNota::classeItens() && !m_entrada.leProduto(clp, gru, sub, cod)) {
        const QString doPedido = m_entrada.classeNoPedido(chave(), gru, sub, cod);
        if (!doPedido.isEmpty()) {
            clp = doPedido;
            FatPe2->setValue(QStringLiteral("CODCLP"), clp);
        }
    }
    // Done only on insertion, because a saved item would find itself. It has to come after the
    // class is settled, since the class is part of the comparison along with the codes, CODTAM and
    // CODCOR.
    if (FatPe2->state() == Query::Insert
        && m_entrada.itemDuplicado(chave(), clp, gru, sub, cod, textoItem("CODTAM"), textoItem("CODCOR")))
        ErroNoCampo(QStringLiteral("Item Duplicado."), EdCodPro);
    const auto produto = m_entrada.leProduto(clp, gru, sub, cod);
    if (!produto)
        ErroNoCampo(QStringLiteral("Item Informado não Encontrado."), EdCodPro);
    // The product's own rates come first; the ICMS one is replaced just below when the destination
    // state has a single rate. The opposite order would lose the state's rate.
    FatPe2->setValue(QStringLiteral("ICMPE2"), QVariant::fromValue(produto->saiIcm));
    FatPe2->setValue(QStringLiteral("IPIPE2"), QVariant::fromValue(produto->saiIpi));
    FatPe2->setValue(QStringLiteral("CODUND"), produto->codUns);
    FatPe2->setValue(QStringLiteral("CODST1"), produto->codSt1);
    FatPe2->setValue(QStringLiteral("CODST2"), produto->codSt2);
    FatPe2->setValue(QStringLiteral("DESPE2"), m_entrada.descricaoItem(*produto));
    if (QtdAliquotasIcm == 1)
        FatPe2->setValue(QStringLiteral("ICMPE2"),
                         QVariant::fromValue(m_entrada.aliquotaDoEstado(FatPed->value(QStringLiteral("UFEFAT")).toString())));
    const auto estoque = m_entrada.leEstoque(FatPe2->value(QStringLiteral("CODEIT")).toInt(), clp, gru, sub, cod);
    // A product may exist without stock data for this company. It is refused even though the
    // columns above were already filled; the record is still unsaved at this point.
    if (!estoque)
        ErroNoCampo(QStringLiteral("Item Informado não Encontrado na Empresa."), EdCodPro);
    mostraEstoque(*estoque);
    DsPe2DataChange();
    EdQtpPe2->setFocus();
}

// Checks the quantity, recomputes the line total with the net price, and offers the price tables
// for a new item. Returning to the code boxes skips all of this, and the stock panel then stays
// visible.
void TfmManNot::EdQtpPe2Exit()
{
    QWidget *foco = QApplication::focusWidget();
    if (foco == EdCodGru || foco == EdCodSub || foco == EdCodPro)
        return;
    pnEstoque->hide();
    if (FatPe2->state() == Query::Browse || m_saida == SaidaFoco::Esc || m_saida == SaidaFoco::Acima)
        return;
    const Decimal qtd = notDecimal(*FatPe2, "QTPPE2");
    if (qtd <= Decimal())
        ErroNoCampo(kNotObrigatorio, EdQtpPe2);
    // At this point a new item may still have no net price; notDecimal then gives 0, and the total
    // is computed again once a price is chosen or typed.
    FatPe2->setValue(QStringLiteral("TOTPE2"), QVariant::fromValue(EntradaItemNota::totalLinha(qtd, notDecimal(*FatPe2, "VLQPE2"))));
    // The tables are offered on insertion only, so changing the quantity of a saved item keeps its
    // price. If the choice is left, EscolheTabelaPreco has already put the focus back on the
    // quantity.
    if (FatPe2->state() == Query::Insert && m_entrada.ofereceTabelas() && !EscolheTabelaPreco(qtd))
        return;
    EdVluPe2->setFocus();
}

// Lets the person pick one of five table prices and fills price, net price and total from it.
// Returns false when nothing was picked, which stops the quantity exit from moving on.
bool TfmManNot::EscolheTabelaPreco(const Decimal &qtd)
{
    const auto precos = m_entrada.precosTabela(FatPe2->value(QStringLiteral("CODEIT")).toInt(), textoItem("CODCLP"),
                                               textoItem("CODGRU"), textoItem("CODSUB"), textoItem("CODPRO"));
    TfmPsqTab fm(this);
    // The rows are numbered from 1 with two digits, so index 1 is shown as "TABELA 02".
    for (int i = 0; i < 5; ++i)
        fm.PreencheLinha(i, QStringLiteral("TABELA %1").arg(i + 1, 2, 10, QLatin1Char('0')),
                         formatNumber(precos[i], QStringLiteral("###,###,##0.0000")));
    fm.Executa();
    if (fm.NumTabela <= 0) {
        EdQtpPe2->setFocus();
        return false;
    }
    // NumTabela counts from 1 and the array from 0: table 2 takes precos[1]. The upper limit turns
    // a larger number into the last table, index 4, so the array is not read past its end.
    const Decimal preco = precos[std::min(fm.NumTabela, 5) - 1];
    FatPe2->setValue(QStringLiteral("VLUPE2"), QVariant::fromValue(preco));
    FatPe2->setValue(QStringLiteral("VLQPE2"), QVariant::fromValue(preco));
    // Recording the chosen price makes EdVluPe2Exit see it as unchanged when the person accepts
    // it, so that exit returns before its own recalculation and rate choice.
    UltimoPreco = preco;
    FatPe2->setValue(QStringLiteral("TOTPE2"), QVariant::fromValue(EntradaItemNota::totalLinha(qtd, preco)));
    // With the price box locked the person could not correct a zero price, so it is refused here.
    // With the box open, zero passes and EdVluPe2Exit demands a value.
    if (!EdVluPe2->isEnabled() && preco == Decimal())
        ErroNoCampo(QStringLiteral("Item sem Preço Únitario Informado."), EdQtpPe2);
    return true;
}

// Checks the price and, only if it differs from UltimoPreco, resets the net price and the total
// and then offers the ICMS rates. A price left alone keeps its net price, which a discount spread
// over the items may have made different from the unit price.
void TfmManNot::EdVluPe2Exit()
{
    QWidget *foco = QApplication::focusWidget();
    if (foco == EdQtpPe2 || foco == EdCodGru || foco == EdCodSub || foco == EdCodPro)
        return;
    if (FatPe2->state() == Query::Browse || m_saida == SaidaFoco::Esc || m_saida == SaidaFoco::Acima)
        return;
    const Decimal preco = notDecimal(*FatPe2, "VLUPE2");
    if (preco <= Decimal())
        ErroNoCampo(kNotObrigatorio, EdVluPe2);
    if (preco == UltimoPreco)
        return;
    FatPe2->setValue(QStringLiteral("VLQPE2"), QVariant::fromValue(preco));
    UltimoPreco = preco;
    FatPe2->setValue(QStringLiteral("TOTPE2"),
                     QVariant::fromValue(EntradaItemNota::totalLinha(notDecimal(*FatPe2, "QTPPE2"), preco)));
    // With one rate or none for the state there is nothing to choose; a single rate was already
    // filled in by EdCodProExit.
    if (QtdAliquotasIcm <= 1)
        return;
    TfmPsqIcm icm(this);
    icm.AbreAliquotas(FatPed->value(QStringLiteral("UFEFAT")).toString().trimmed());
    icm.Executa();
    // Leaving the choice keeps the rate the item had when the choice allows it; else the rate
    // is left to be typed.
    if (icm.Cancelado != QLatin1String("N")) {
        // A null rate gives no value here, so it cannot match and ICMPE2 stays null. A rate of 12
        // is kept only if one of the listed PERICM is also 12.
        const std::optional<Decimal> atual = Decimal::fromVariant(FatPe2->value(QStringLiteral("ICMPE2")));
        bool permitida = false;
        if (atual && icm.GerIcm->isActive())
            for (icm.GerIcm->first(); !icm.GerIcm->eof(); icm.GerIcm->next())
                permitida = permitida || icm.GerIcm->field(QStringLiteral("PERICM")).asDecimal() == *atual;
        if (!permitida)
            FatPe2->setValue(QStringLiteral("ICMPE2"), QVariant());
        return;
    }
    FatPe2->setValue(QStringLiteral("ICMPE2"), QVariant::fromValue(Decimal::fromDouble(icm.PerIcm, 4)));
    // The focus goes back to the price, and the next exit from it finds the price equal to
    // UltimoPreco and returns early, so the choice is not asked twice.
    EdVluPe2->setFocus();
}

// Saves the item when the focus leaves its boxes and decides what comes next. The quantity, price,
// total and rates are checked again here because the person can leave by mouse from any box
// without passing through the others.
void TfmManNot::Panel3Exit()
{
    // Reached after an item was cancelled or when nothing was opened: there is no record to save,
    // so the boxes are just locked.
    if (FatPe2->state() == Query::Browse) {
        editoresItem(false);
        grPe2->setFocus();
        return;
    }
    if (m_saida == SaidaFoco::Esc)
        return;
    if (notDecimal(*FatPe2, "QTPPE2").isZero())
        ErroNoCampo(kNotObrigatorioNaoInformado, EdQtpPe2);
    // The focus cannot go to a locked box, so when the price is not typed the error is placed on
    // the quantity.
    if (notDecimal(*FatPe2, "VLUPE2").isZero())
        ErroNoCampo(kNotObrigatorioNaoInformado, EdVluPe2->isEnabled() ? static_cast<QWidget *>(EdVluPe2) : EdQtpPe2);
    const QString erroTotal = EntradaItemNota::confereTotal(notDecimal(*FatPe2, "QTPPE2"), notDecimal(*FatPe2, "VLQPE2"));
    if (!erroTotal.isEmpty())
        ErroNoCampo(erroTotal, EdQtpPe2);
    confereAliquota(EdIpiPe2);
    confereAliquota(EdIcmPe2);
    // Both values are taken before applyUpdates, which ends the editing and may leave the query on
    // another state or row.
    const bool novo = FatPe2->state() == Query::Insert;
    const int nro = FatPe2->value(QStringLiteral("NROPE2")).toInt();
    try {
        FatPe2->applyUpdates();
    } catch (...) {
        // Reopens the record so that what was typed can be corrected, on the first box the person
        // can use: the group for a new item, the quantity for an existing one, whose codes are
        // locked.
        FatPe2->edit();
        (novo ? static_cast<QWidget *>(EdCodGru) : EdQtpPe2)->setFocus();
        throw;
    }
    releCabecalho();
    // New items are entered in a chain: each one saved starts the next through append and
    // FatPe2NewRecord, until the person goes up or presses Esc.
    if (novo) {
        FatPe2->append();
        return;
    }
    localizaItem(nro);
    // After changing the last item the editor goes on to a new one; otherwise it steps to the next
    // line in the grid. With QTIFAT 3, saving item 3 appends, while saving item 2 moves to item 3.
    if (nro >= FatPed->value(QStringLiteral("QTIFAT")).toInt()) {
        FatPe2->append();
        return;
    }
    FatPe2->next();
    editoresItem(false);
    grPe2->setFocus();
}

// Refuses a rate that is not among those permitted for the item. The same routine serves both
// boxes: the one passed in picks the column, the list of rates and the name used in the message,
// and receives the focus on error.
void TfmManNot::confereAliquota(TdxDBColorCurrencyEdit *caixa)
{
    const bool icms = caixa == EdIcmPe2;
    const QString coluna = icms ? QStringLiteral("ICMPE2") : QStringLiteral("IPIPE2");
    // A rate the item already had on file and that nobody changed is left as it is.
    if (FatPe2->state() == Query::Edit && FatPe2->value(coluna) == FatPe2->oldValue(coluna))
        return;
    const QString clp = textoItem("CODCLP"), gru = textoItem("CODGRU"), sub = textoItem("CODSUB"), pro = textoItem("CODPRO");
    const QList<Decimal> permitidas =
        icms ? m_entrada.aliquotasIcmPermitidas(FatPed->value(QStringLiteral("UFEFAT")).toString(), contexto().ufEmp, clp, gru,
                                                sub, pro)
             : m_entrada.aliquotasIpiPermitidas(clp, gru, sub, pro);
    const QString erro =
        EntradaItemNota::confereAliquota(FatPe2->value(coluna), permitidas, icms ? QStringLiteral("ICMS") : QStringLiteral("IPI"));
    if (!erro.isEmpty())
        ErroNoCampo(erro, caixa);
}

// Checks the IPI rate early only when the person moves on to the ICMS box. Other ways out are
// covered by Panel3Exit, which checks both rates before saving, and going back leaves the rate for
// later.
void TfmManNot::EdIpiPe2Exit()
{
    if (FatPe2->state() == Query::Browse || m_saida == SaidaFoco::Esc || m_saida == SaidaFoco::Acima
        || QApplication::focusWidget() != EdIcmPe2)
        return;
    confereAliquota(EdIpiPe2);
}

// Opens the current item for change with its codes locked. It does nothing on an empty list,
// during another change, on a row without a company code or when the entry does not permit
// changes.
void TfmManNot::AlteraItem()
{
    if (FatPe2->isEmpty() || FatPe2->state() != Query::Browse || FatPe2->value(QStringLiteral("CODEMP")).toInt() <= 0
        || !m_entrada.alteracaoPermitida())
        return;
    FatPe2->edit();
    // The price on file becomes the reference, so leaving the price box untouched does not
    // recompute the net price.
    UltimoPreco = notDecimal(*FatPe2, "VLUPE2");
    editoresItem(true, false);
    // The NF-e road takes the person into the item's quantity; the paper editor keeps the grid
    // until the person moves into the editors.
    if (m_variante == VarianteNota::NFe && EdQtpPe2->isEnabled())
        EdQtpPe2->setFocus();
}

// Opens only the item's description and remarks, under the same conditions as AlteraItem. The item
// boxes stay locked, so the record in editing can receive nothing but those texts, and Panel2Exit
// saves them.
void TfmManNot::AlteraDescricao()
{
    if (FatPe2->isEmpty() || FatPe2->state() != Query::Browse || FatPe2->value(QStringLiteral("CODEMP")).toInt() <= 0
        || !m_entrada.alteracaoPermitida())
        return;
    Silencio s(m_silencio);
    FatPe2->edit();
    editoresDescricao(true);
    EdDesPe2->setFocus();
}

// Saves or drops the changed texts. focoMudou can reach it twice for one move, once for going up
// from EdDesPe2 and once for leaving the panel; the first call locks the editors, and the test at
// the top turns the second into nothing.
void TfmManNot::Panel2Exit()
{
    if (!EdDesPe2->isEnabled())
        return;
    // Without a real change the record is cancelled instead of written, which spares the database
    // a write and a new reading of the header.
    if (FatPe2->state() == Query::Browse || !FatPe2->isModified()) {
        if (FatPe2->state() == Query::Edit)
            FatPe2->cancel();
        editoresDescricao(false);
        return;
    }
    const int nro = FatPe2->value(QStringLiteral("NROPE2")).toInt();
    try {
        FatPe2->applyUpdates();
    } catch (...) {
        FatPe2->edit();
        (EdCodGru->isEnabled() ? static_cast<QWidget *>(EdCodGru) : EdQtpPe2)->setFocus();
        throw;
    }
    releCabecalho();
    localizaItem(nro);
    editoresDescricao(false);
    DsPe2DataChange();
    grPe2->setFocus();
}

// Deletes the current item through the shared routine, which is told the column that numbers the
// items and the grid to work on. A row without a class, or one being changed, is left alone.
void TfmManNot::ExcluiItem()
{
    if (FatPe2->isEmpty() || FatPe2->state() != Query::Browse || textoItem("CODCLP").isEmpty())
        return;
    excluiItemAtual(QStringLiteral("NROPE2"), grPe2);
}

// Opens the discount panel with the header in editing. It is available only when flgDel is "Nao".
// A discount fixed in FatPar is written at once and locked: with VAL_DESCONTO 5 the box shows 5
// and cannot be typed, while 0 leaves it free.
void TfmManNot::MostraDesconto()
{
    if (contextoComModo().flgDel != QLatin1String("Nao"))
        return;
    Silencio s(m_silencio);
    FatPed->edit();
    pnDscNot->show();
    EdDscNot->setEnabled(true);
    // descontoFixo is tested first and cuts the expression short, so the paper variant does not
    // look for a column that its FatPar lacks.
    const Decimal fixo = m_dif->descontoFixo && FatPar->isActive() && !FatPar->isEmpty() ? notDecimal(*FatPar, "VAL_DESCONTO")
                                                                                        : Decimal();
    if (fixo > Decimal())
        FatPed->setValue(QStringLiteral("DSCNOT"), QVariant::fromValue(fixo));
    // Set on each opening, not just when a fixed discount exists, so the box becomes writable
    // again if there is none.
    FieldBinding::of(EdDscNot)->setReadOnly(fixo > Decimal());
    EdDscNot->setFocus();
}

// Saves the discount on leaving the panel. An unchanged value is cancelled and the panel closes
// without a write. With an invalid one the panel stays open and the focus returns to the box.
void TfmManNot::pnDscNotExit()
{
    if (FatPed->state() == Query::Browse || !FatPed->isModified()) {
        if (FatPed->state() == Query::Edit)
            FatPed->cancel();
        EdDscNot->setEnabled(false);
        pnDscNot->hide();
        return;
    }
    // A discount of the whole note goes from 0 to 100 %; anything else is refused, not capped.
    const QString erroDesconto = EntradaItemNota::confereDesconto(notDecimal(*FatPed, "DSCNOT"));
    if (!erroDesconto.isEmpty())
        ErroNoCampo(erroDesconto, EdDscNot);
    try {
        // DSCNOT and the totals are among the columns read back after a write, so the header is up
        // to date after this; the items are not, hence the reopening below.
        FatPed->applyUpdates();
    } catch (...) {
        FatPed->edit();
        EdDscNot->setFocus();
        throw;
    }
    // The database spread the discount over the items.
    reabreItens();
    EdDscNot->setEnabled(false);
    pnDscNot->hide();
    grPe2->setFocus();
}

// ---------------------------------------------------------------- searches

void TfmManNot::escreveCodigos(const QString &clp, const QString &gru, const QString &sub, const QString &pro)
{
    // Writes the codes found by a search into the item. An empty argument leaves its column as it
    // was, which lets the callers set a group alone or everything but the item code.
    garanteEdicaoItem();
    if (!clp.isEmpty())
        FatPe2->setValue(QStringLiteral("CODCLP"), clp);
    if (!gru.isEmpty())
        FatPe2->setValue(QStringLiteral("CODGRU"), gru);
    if (!sub.isEmpty())
        FatPe2->setValue(QStringLiteral("CODSUB"), sub);
    if (!pro.isEmpty())
        FatPe2->setValue(QStringLiteral("CODPRO"), pro);
}

// Runs the search of a function key and puts the result into the item. F1, F3 and F5 open the
// search by initials, and F2, F6 and F7 the other one. F1 and F2 look for the code of the box they
// were pressed in, while the remaining keys search for items by description or reference from any
// code box.
void TfmManNot::PesquisaItem(QWidget *editor, int tecla)
{
    const bool iniciais = tecla == Qt::Key_F1 || tecla == Qt::Key_F3 || tecla == Qt::Key_F5;
    if (tecla == Qt::Key_F4)
        return;
    std::unique_ptr<TfmAuxPesquisa> f;
    if (iniciais)
        f = std::make_unique<TfmAuxIni>(this);
    else
        f = std::make_unique<TfmAuxPsq>(this);
    // The dialog's code fields work both ways: what is set here narrows the search, and the same
    // fields are read back as the choice.
    const QString clp = textoItem("CODCLP"), gru = textoItem("CODGRU"), sub = textoItem("CODSUB");
    const QString classe = EntradaItemNota::classeItens();
    const bool codigoDoEditor = tecla == Qt::Key_F1 || tecla == Qt::Key_F2;
    if (codigoDoEditor && editor == EdCodGru) {
        f->CodClp = classe;
        f->TipoPesquisa = QStringLiteral("G");
    } else if (codigoDoEditor && editor == EdCodSub) {
        f->CodClp = classe;
        f->CodGru = gru;
        f->TipoPesquisa = QStringLiteral("S");
    } else if (tecla == Qt::Key_F2) {
        f->CodClp = classe;
        f->CodGru = gru;
        f->CodSub = sub;
        f->TipoPesquisa = QStringLiteral("I");
    } else {
        // The items of every class: those of the order too, whatever their class.
        f->CodClp = clp.isEmpty() || clp == classe ? QString() : clp;
        f->CodGru = gru;
        f->CodSub = sub;
        f->TipoPesquisa = tecla == Qt::Key_F5 || tecla == Qt::Key_F7 ? QStringLiteral("R") : QStringLiteral("I");
    }
    {
        // The dialog takes the focus and returns it. Without this the code box would count as
        // left, and its exit check would refuse a code that is still being looked up.
        Silencio s(m_silencio);
        f->Executa();
    }
    const QString rGru = f->CodGru.trimmed();
    const bool escolheu = !rGru.isEmpty();
    if (codigoDoEditor && editor == EdCodGru) {
        if (!rGru.isEmpty()) {
            Silencio s(m_silencio);
            escreveCodigos({}, rGru, {}, {});
        }
        // Moves on when the row now has a group, whether it came from this search or was there
        // before; otherwise the person stays in the same box. The subgroup branch does the same
        // with the item code.
        if (!textoItem("CODGRU").isEmpty() && EdCodSub->isEnabled())
            EdCodSub->setFocus();
        else
            editor->setFocus();
        return;
    }
    if (codigoDoEditor && editor == EdCodSub) {
        if (!rGru.isEmpty()) {
            Silencio s(m_silencio);
            escreveCodigos({}, rGru, f->CodSub.trimmed(), {});
        }
        if (!textoItem("CODSUB").isEmpty() && EdCodPro->isEnabled())
            EdCodPro->setFocus();
        else
            editor->setFocus();
        return;
    }
    if (codigoDoEditor) { // F1 and F2 on the item code
        if (escolheu && (tecla == Qt::Key_F2 || EdCodGru->isEnabled())) {
            Silencio s(m_silencio);
            escreveCodigos(f->CodClp.trimmed(), rGru, f->CodSub.trimmed(), f->CodPro.trimmed());
        }
        if (!textoItem("CODPRO").isEmpty() && FatPe2->state() != Query::Browse) {
            // The item's exit checks run on the code found (they read it and show its stock).
            {
                Silencio s(m_silencio);
                // The focus has to leave the code boxes before EdCodProExit is called, since that
                // check returns at once when it finds the focus in the group or subgroup. It is
                // silent so that the check does not run twice.
                EdQtpPe2->setFocus();
            }
            // EdCodProExit skips its work when the last way out was Esc or going up, so an old
            // value in m_saida has to be replaced first.
            m_saida = tecla == Qt::Key_F1 ? SaidaFoco::F1 : SaidaFoco::F2;
            Silencio s(m_silencio);
            EdCodProExit();
            entrouEm(EdQtpPe2);
        } else {
            editor->setFocus();
        }
        return;
    }
    // F3 and F5 take the whole item; F6 and F7 its class, group and subgroup only.
    if (escolheu) {
        Silencio s(m_silencio);
        if (tecla == Qt::Key_F3 || tecla == Qt::Key_F5)
            escreveCodigos(f->CodClp.trimmed(), rGru, f->CodSub.trimmed(), f->CodPro.trimmed());
        else if (tecla == Qt::Key_F7 || EdCodGru->isEnabled())
            escreveCodigos(f->CodClp.trimmed(), rGru, f->CodSub.trimmed(), {});
    }
    Silencio s(m_silencio);
    editor->setFocus();
}

// Opens the stock list on the current item and, when SelecionaItem is "S", brings the chosen item
// back into the row. In the quantity or the grid it is consultation only. The widget that had the
// focus is remembered because the dialog takes it.
void TfmManNot::ConsultaEstoque()
{
    QWidget *antes = QApplication::focusWidget();
    TfmPsqEst est(this);
    est.ModoSelecao = SelecionaItem;
    // The list of the row's own class, so the row's item is the one shown (items of the order
    // may be of another class than the ones the entry adds).
    const bool linha = FatPe2->isActive() && !FatPe2->isEmpty() && !textoItem("CODGRU").isEmpty();
    const QString classe = linha && !textoItem("CODCLP").isEmpty() ? textoItem("CODCLP") : EntradaItemNota::classeItens();
    est.CodClpFiltro = classe;
    est.AbreItens(classe);
    if (linha)
        est.Posiciona({classe, textoItem("CODGRU"), textoItem("CODSUB"), textoItem("CODPRO")});
    {
        Silencio s(m_silencio);
        est.Executa();
    }
    // The group box must be enabled as well, so an existing item, whose codes are locked, cannot
    // be exchanged for another one from here.
    if (SelecionaItem == QLatin1String("S") && !est.CodGru.trimmed().isEmpty() && EdCodGru->isEnabled()) {
        Silencio s(m_silencio);
        escreveCodigos(est.CodClp.trimmed(), est.CodGru.trimmed(), est.CodSub.trimmed(), est.CodPro.trimmed());
    }
    if (!textoItem("CODPRO").isEmpty() && EdCodPro->isEnabled()) {
        {
            Silencio s(m_silencio);
            // Puts the person on the item code before it is checked: if the check refuses the
            // code, the focus is already on the box to correct, and if it passes, it moves on to
            // the quantity.
            EdCodPro->setFocus();
        }
        m_saida = SaidaFoco::F4;
        Silencio s(m_silencio);
        EdCodProExit();
        return;
    }
    if (antes && isAncestorOf(antes)) {
        Silencio s(m_silencio);
        antes->setFocus();
    }
}

// ---------------------------------------------------------------- next step and closing

void TfmManNot::Continua()
{
    // F12 acts only from the grid, when no box is waiting to be saved, and only on a note whose
    // products add up to more than zero. The steps are the zero-total question, the indicators,
    // and then PassosNota, which tells whether the note was issued.
    if (focusWidget() != grPe2 || FatPed->isEmpty() || FatPed->field(QStringLiteral("TOTFAT")).asDecimal() <= Decimal())
        return;
    // A note of no value (a whole discount) is issued only when the person says so.
    if (FatPed->field(QStringLiteral("TOTGER")).asDecimal() <= Decimal()
        && MostraMensagem(QStringLiteral("Valor Total da Nota Zerado. Deseja Continuar a Emissão ?"), QStringLiteral("O"), 1) != 1)
        return;
    // The operation indicators of the header come first; without them the note goes no further.
    {
        Silencio s(m_silencio);
        // The indicators dialog works on FatPed through DsFat, so the header is opened for it and
        // then either saved or cancelled. On both ways out the header is back in Browse, which the
        // later steps and TeclaEsc count on.
        FatPed->edit();
        TfrmIndicadores ind(this);
        ind.Liga(DsFat);
        if (ind.Executa() != QDialog::Accepted) {
            FatPed->cancel();
            grPe2->setFocus();
            return;
        }
        try {
            FatPed->applyUpdates();
        } catch (...) {
            // Unlike the other saves, a refusal here cancels instead of reopening the header: the
            // dialog is already closed, and there is no box on the form in which the indicators
            // could be corrected.
            FatPed->cancel();
            grPe2->setFocus();
            throw;
        }
        grPe2->setFocus();
    }
    // Starts as false so that an error stopped by the guard counts as not issued and the editor
    // stays open for another try.
    bool emitida = false;
    Application::guard([&] { emitida = PassosNota::Executa(*this); });
    if (emitida) {
        // Set before close(), or closeEvent would ask whether to abandon a note that has just been
        // issued.
        EmissaoConcluida = QStringLiteral("S");
        close();
    }
}

// Decides whether the window may close and what becomes of the note. Without EmissaoConcluida the
// person must confirm, and an invoicing still "Nao Concluido" is then deleted. If the person
// declines or the deletion fails, the event is ignored and the editor stays.
void TfmManNot::closeEvent(QCloseEvent *e)
{
    bool fecha = true;
    bool emitida = false;
    // The question takes the focus from the form. When it comes back, the exit checks must not run
    // and refuse or save values that are being abandoned.
    Silencio s(m_silencio);
    Application::guard([&] {
        if (EmissaoConcluida != QLatin1String("S")) {
            if (MostraMensagem(QStringLiteral("Deseja Realmente Abandonar a Emissão da Nota Fiscal ?"), QStringLiteral("O"), 1) != 1) {
                fecha = false;
                return;
            }
            // Pending changes of the item and the header are dropped first, so that the deletion
            // below does not carry a half-typed record along with it.
            if (FatPe2->state() == Query::Edit || FatPe2->state() == Query::Insert)
                FatPe2->cancel();
            if (FatPed->state() == Query::Edit)
                FatPed->cancel();
            // Only a real row that is still open may be deleted: the state is read again from
            // FatPed, so a note already "Faturado" or "Cancelado" is kept even when the person
            // confirms.
            if (FatPed->isActive() && !FatPed->isEmpty() && FatPed->value(QStringLiteral("NUMRES")).toInt() > 0
                && FatPed->value(QStringLiteral("SITFAT")).toString().trimmed() == QLatin1String("Nao Concluido")) {
                try {
                    FatPed->deleteRecord();
                    FatPed->applyUpdates();
                } catch (...) {
                    // The header stays, and so does the editor: the person is told why.
                    FatPed->cancelUpdates();
                    // Must be set before the exception leaves the lambda, because the code after
                    // the guard looks at it to refuse the close.
                    fecha = false;
                    throw;
                }
            }
        }
        // Two conditions are needed: the editor finished its work, and the header reads
        // "Faturado". On an abandoned note the first fails, and on a cancelled one the second. A
        // note that was already invoiced when it was opened satisfies both.
        emitida = EmissaoConcluida == QLatin1String("S") && FatPed->isActive() && !FatPed->isEmpty()
            && FatPed->value(QStringLiteral("SITFAT")).toString().trimmed() == QLatin1String("Faturado");
    });
    if (!fecha) {
        e->ignore();
        return;
    }
    // Disconnected before the close is accepted, so the focus changes of a window being taken down
    // no longer reach focoMudou.
    desligaFoco();
    e->accept();
    // Sends the key given at construction, not chave(), because FatPed may have no row left after
    // the deletion. The receiver uses it to find the release in its list.
    emit fechado(m_chave, emitida);
}
