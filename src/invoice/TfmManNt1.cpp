/*
 * Builds and runs the dialog that completes the header of the note being issued: carrier, volumes,
 * weights and addresses, in a paper layout or an NF-e layout. The boxes are bound to columns of
 * the header row that the note object holds, so the handlers read and write that row rather than
 * the widgets. The first show fills in defaults. On the NF-e, leaving a code or state box first
 * pushes the typed text into its column and then runs an exit handler, which compares it with the
 * last value handled and looks up the rest. F12 saves and hands over to the following step, and
 * closing drops whatever was not saved.
 */
#include "invoice/TfmManNt1.h"

#include "invoice/EntradaItemNota.h"
#include "notebase/MontadorCabecalho.h"

#include <iterator>
#include <span>
#include <utility>

#include <QApplication>
#include <QGridLayout>
#include <QHash>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSqlQuery>
#include <QVBoxLayout>

#include "controls/Mensagens.h"
#include "notebase/CfopsNota.h"
#include "controls/PintaDegrade.h"
#include "controls/ThEditAlfa.h"
#include "notes/NotaEmEmissao.h"
#include "lookup/TfmAuxPesquisa.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/FieldBinding.h"
#include "services/Funcoes.h"

namespace {
/// The columns that F12 writes back trimmed, in this order.
const char *const kNt1Aparados[] = {"CODCF1", "CODCF2", "DESNAT", "INSSUB", "NOMTRA", "CGCTRA", "INSTRA",
                                    "TENTRA", "ENDTRA", "NUMTRA", "BAITRA", "CIDTRA", "UFETRA", "CEPTRA",
                                    "NROFAT", "PLCTRA", "UFEPLC", "NOMENT", "TENCLI", "ENDCLI", "NUMCLI",
                                    "CGECLI", "INECLI", "BAICLI", "CIDCLI", "UFECLI", "CEPCLI"};

// One row per variant, passed by the constructor to the step base class. A variant that can reach
// this step needs its row here.
const TextosVariante kNt1Variantes[] = {
    {VarianteNota::Papel, "fmManNt1", "Emissão de Notas Fiscais"},
    {VarianteNota::NFe, "fmManNt1_NFE", "Notas fiscais (Comercial)"},
};
}

// ---------------------------------------------------------------- TfmManNt1

/// A box of an NF-e address block: the member and object name, the column, the caption and the
/// grid columns it spans; a text box or a CNPJ/CPF box. A box without a name ends the row.
/// (Outside the unnamed namespace: TfmManNt1::Endereco holds a span of them.)
struct CaixaNt1
{
    // A named box sets exactly one of these two member pointers; MontadorNt1::endereco tests
    // documento first and otherwise dereferences texto, so a named box with both null would crash
    // there.
    TdxDBColorEdit *TfmManNt1::*texto;
    EdDocumento *TfmManNt1::*documento;
    // A null nome is the end-of-row mark, so a real box must have one. The same text becomes the
    // widget's object name, and ConfereCabecalhoNFe uses such names to say which box is at fault.
    const char *nome, *campo, *rotulo;
    int colunas = 1;
    bool oculta = false; ///< kept in the column, not shown (nor its caption)
};

namespace {

// Leaves documento null, which sends the box down the text branch of MontadorNt1::endereco.
constexpr CaixaNt1 nt1Texto(TdxDBColorEdit *TfmManNt1::*membro, const char *nome, const char *campo, const char *rotulo,
                            int colunas = 1)
{
    return {membro, nullptr, nome, campo, rotulo, colunas};
}

// Takes no column span because the builder's documento() is not given one; colunas keeps its
// default of 1, which the caption arithmetic for hidden boxes also relies on.
constexpr CaixaNt1 nt1Documento(EdDocumento *TfmManNt1::*membro, const char *nome, const char *campo, const char *rotulo)
{
    return {nullptr, membro, nome, campo, rotulo};
}

// Value-initialised, so nome is null, and that is what the builder tests to start another grid
// row.
constexpr CaixaNt1 kNt1FimDeLinha{};

// Order is layout: boxes run left to right until an end-of-row mark, giving three rows here. The
// state box must be the same member that the address names in edUf, or it would not get its
// two-letter limit.
const CaixaNt1 kNt1CaixasTransportadora[] = {
    nt1Texto(&TfmManNt1::EdTenTra, "EdTenTra", "TENTRA", "Endereço:"),
    nt1Texto(&TfmManNt1::EdEndTra, "EdEndTra", "ENDTRA", "Endereço:", 3),
    nt1Texto(&TfmManNt1::EdNumTra, "EdNumTra", "NUMTRA", "No :"),
    kNt1FimDeLinha,
    nt1Texto(&TfmManNt1::EdRefTra, "EdRefTra", "REFTRA", "Complemento:"),
    nt1Documento(&TfmManNt1::EdCgcTra, "EdCgcTra", "CGCTRA", "CNPJ:"),
    nt1Texto(&TfmManNt1::EdInsTra, "EdInsTra", "INSTRA", "Inscrição estadual:"),
    kNt1FimDeLinha,
    nt1Texto(&TfmManNt1::EdBaiTra, "EdBaiTra", "BAITRA", "Bairro:"),
    nt1Texto(&TfmManNt1::EdCidTra, "EdCidTra", "CIDTRA", "Cidade:"),
    nt1Texto(&TfmManNt1::EdUfeTra, "EdUfeTra", "UFETRA", "UF:"),
    nt1Texto(&TfmManNt1::EdCepTra, "EdCepTra", "CEPTRA", "Cep:"),
};

const CaixaNt1 kNt1CaixasFaturamento[] = {
    nt1Texto(&TfmManNt1::EdTefCli, "EdTefCli", "TEFCLI", "Endereço:"),
    nt1Texto(&TfmManNt1::EdEnfCli, "EdEnfCli", "ENFCLI", "Endereço:", 3),
    nt1Texto(&TfmManNt1::EdNrfCli, "EdNrfCli", "NRFCLI", "No:"),
    kNt1FimDeLinha,
    nt1Texto(&TfmManNt1::EdRffCli, "EdRffCli", "RFFCLI", "Complemento:"),
    nt1Texto(&TfmManNt1::EdBafCli, "EdBafCli", "BAFCLI", "Bairro:"),
    nt1Texto(&TfmManNt1::EdCifCli, "EdCifCli", "CIFCLI", "Cidade:"),
    kNt1FimDeLinha,
    nt1Texto(&TfmManNt1::EdUffCli, "EdUffCli", "UFFCLI", "UF:"),
    nt1Texto(&TfmManNt1::EdCefCli, "EdCefCli", "CEFCLI", "Cep:"),
};

// The last entry is written out in full because nt1Texto cannot set oculta. The postal code box is
// still created and bound to CEPCLI, a column that F12 also writes back trimmed; only its display
// is suppressed.
const CaixaNt1 kNt1CaixasEntrega[] = {
    nt1Texto(&TfmManNt1::EdTenCli, "EdTenCli", "TENCLI", "Endereço:"),
    nt1Texto(&TfmManNt1::EdEndCli, "EdEndCli", "ENDCLI", "Endereço:", 3),
    nt1Texto(&TfmManNt1::EdNumCli, "EdNumCli", "NUMCLI", "No:"),
    kNt1FimDeLinha,
    nt1Texto(&TfmManNt1::EdRefCli, "EdRefCli", "REFCLI", "Complemento:"),
    nt1Documento(&TfmManNt1::EdCgeCli, "EdCgeCli", "CGECLI", "CNPJ/CPF:"),
    nt1Texto(&TfmManNt1::EdIneCli, "EdIneCli", "INECLI", "Inscrição Est./RG:"),
    kNt1FimDeLinha,
    nt1Texto(&TfmManNt1::EdBaiCli, "EdBaiCli", "BAICLI", "Bairro:"),
    nt1Texto(&TfmManNt1::EdCidCli, "EdCidCli", "CIDCLI", "Cidade:"),
    nt1Texto(&TfmManNt1::EdUfeCli, "EdUfeCli", "UFECLI", "UF:"),
    {&TfmManNt1::EdCepCli, nullptr, "EdCepCli", "CEPCLI", "Cep:", 1, true},
};
} // namespace

/// An address of the NF-e header with its state and city codes: the state column, its code,
/// the city code, and the boxes and panel that show them; how its block is laid out.
struct TfmManNt1::Endereco
{
    // Header columns: the state's letters, the state's numeric code and the city's numeric code. A
    // code of 0 means not filled in, and both FormShowNFe and ConfereCabecalhoNFe treat it that
    // way.
    const char *uf, *idUf, *idCidade;
    TdxDBColorEdit *TfmManNt1::*edUf;
    TdxDBColorEdit *TfmManNt1::*edIdCidade;
    QLabel *TfmManNt1::*panel;
    const char *titulo; ///< the block's section; none: it goes on in the section before
    std::span<const CaixaNt1> caixas;
    /// The row of the codes: the state code, the city code, its search button and the city's panel.
    TdxDBColorEdit *TfmManNt1::*edIdUf;
    // Filled in by the builder and connected afterwards by montaNFe, which dereferences it, so the
    // address block must be built before the connection is made.
    QPushButton *TfmManNt1::*botao;
    const char *nomeIdUf, *nomeIdCidade, *nomeBotao, *nomePainel;
};

namespace {
// The row order is a contract: 0 carrier, 1 billing, 2 delivery. montaNFe builds the blocks by
// these indexes, and eventFilter derives the same index from the position of a city box in its own
// list. Reordering one without the other would make a search write into the wrong address.
const TfmManNt1::Endereco kNt1Enderecos[] = {
    {"UFETRA", "ID_TRAUFE", "ID_TRACIE", &TfmManNt1::EdUfeTra, &TfmManNt1::EdId_TraCie, &TfmManNt1::pnNomCia, nullptr,
     kNt1CaixasTransportadora, &TfmManNt1::EdId_TraUfe, &TfmManNt1::sbTraCie, "EdId_TraUfe", "EdId_TraCie", "sbTraCie",
     "pnNomCia"},
    {"UFFCLI", "ID_FINUFF", "ID_FINCIF", &TfmManNt1::EdUffCli, &TfmManNt1::EdId_FinCif, &TfmManNt1::pnNomCif,
     "Endereço de faturamento", kNt1CaixasFaturamento, &TfmManNt1::EdId_FinUff, &TfmManNt1::sbPsqCif, "EdId_FinUff",
     "EdId_FinCif", "sbPsqCif", "pnNomCif"},
    {"UFECLI", "ID_FINUFE", "ID_FINCIE", &TfmManNt1::EdUfeCli, &TfmManNt1::EdId_FinCie, &TfmManNt1::pnNomCie,
     "Endereço de entrega", kNt1CaixasEntrega, &TfmManNt1::EdId_FinUfe, &TfmManNt1::sbPsqCie, "EdId_FinUfe",
     "EdId_FinCie", "sbPsqCie", "pnNomCie"},
};

/// The NF-e columns that F12 writes back trimmed.
const char *const kNt1AparadosNFe[] = {"CODCF1", "CODCF2", "DESNAT", "INSSUB", "NOMTRA", "CGCTRA", "INSTRA", "TENTRA",
                                       "ENDTRA", "REFTRA", "NUMTRA", "BAITRA", "CIDTRA", "UFETRA", "CEPTRA", "NROFAT",
                                       "PLCTRA", "UFEPLC", "TEFCLI", "ENFCLI", "RFFCLI", "NRFCLI", "BAFCLI", "CIFCLI",
                                       "UFFCLI", "CEFCLI", "TENCLI", "ENDCLI", "REFCLI", "NUMCLI", "CGECLI", "INECLI",
                                       "BAICLI", "CIDCLI", "UFECLI", "CEPCLI"};

/// The carrier's columns filled from FinTra, with the FinTra column of each.
const struct
{
    // EdCodTraExit pairs these rows with the result of its select by position, row 0 with the
    // first selected column and so on, so the rows and the select list must be changed together.
    // The state is the one pair whose names differ: SIGUFE goes to UFETRA.
    const char *fatPed, *finTra;
} kNt1Transportadora[] = {{"NOMTRA", "NOMTRA"}, {"CGCTRA", "CGCTRA"}, {"INSTRA", "INSTRA"}, {"TENTRA", "TENTRA"},
                          {"ENDTRA", "ENDTRA"}, {"NUMTRA", "NUMTRA"}, {"REFTRA", "REFTRA"}, {"BAITRA", "BAITRA"},
                          {"CIDTRA", "CIDTRA"}, {"UFETRA", "SIGUFE"}, {"CEPTRA", "CEPTRA"}};

// Shown in LbText while a box that accepts the two search keys has the focus; eventFilter blanks
// the label for the other boxes.
const QString NT1_DICA_CODIGO = QStringLiteral("F1-Iniciais F2-Inteligente");

/// The commercial note's header boxes: the note's own (money boxes as wide as a line total),
/// the codes that take F1/F2 and the NF-e address blocks.
struct MontadorNt1 : MontadorCabecalho
{
    // The form whose members receive the created widgets, through the member pointers in the
    // tables. It is needed beside the base's own form because those pointers are typed for this
    // class.
    TfmManNt1 *nt1;

    /// A whole number: digits only.
    TdxDBColorEdit *codigo(const char *nome, const char *campo, const QString &rotulo)
    {
        // Up to nine digits, or none: the largest entry, 999999999, still fits the int through
        // which the exit handlers read the column.
        auto *ed = new TdxDBColorEdit(form);
        ed->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), ed));
        ed->setAlignment(Qt::AlignRight);
        // montaNFe installs the filter again on all line edits; Qt moves a filter that is already
        // installed instead of adding it twice, so the handlers still run once per event.
        ed->installEventFilter(form);
        return liga(ed, QLatin1String(nome), QLatin1String(campo), rotulo, true);
    }
    /// An address block: its boxes row by row, then the state code (disabled), the city code
    /// with its search button and the city's panel. A state box takes two letters.
    void endereco(const TfmManNt1::Endereco &e)
    {
        if (e.titulo)
            secao(QString::fromUtf8(e.titulo));
        else
            proximaLinha();
        // Each created box is stored both in the form's member and in ed, so that the common steps
        // after the branch, such as hiding, work for either kind of box.
        for (const CaixaNt1 &c : e.caixas) {
            if (!c.nome) {
                proximaLinha();
                continue;
            }
            const QString rotulo = QString::fromUtf8(c.rotulo);
            QLineEdit *ed = nullptr;
            if (c.documento) {
                ed = nt1->*c.documento = documento(QLatin1String(c.nome), QLatin1String(c.campo), rotulo);
            } else {
                ed = nt1->*c.texto = texto(QLatin1String(c.nome), QLatin1String(c.campo), rotulo, true, c.colunas);
                if (c.texto == e.edUf)
                    ed->setMaxLength(2);
            }
            if (c.oculta) {
                ed->hide();
                // By now coluna is past the box, so the caption lies one cell before the box's
                // first. For a box of one column with coluna at 6, the box is at 5 and its caption
                // at 6 - 1 - 1 = 4. Hiding only the box would leave its caption standing alone.
                if (QLayoutItem *r = grade->itemAtPosition(linha, coluna - c.colunas - 1); r && r->widget())
                    r->widget()->hide();
            }
        }
        proximaLinha();
        // Disabled because the code is derived from the state's letters: FormShowNFe fills it when
        // it is 0, and EdUfeExit looks it up again when the letters change.
        TdxDBColorEdit *idUf = nt1->*e.edIdUf = texto(QLatin1String(e.nomeIdUf), QLatin1String(e.idUf), QStringLiteral("UF (NFe):"));
        idUf->setEnabled(false);
        idUf->setAlignment(Qt::AlignRight);
        nt1->*e.edIdCidade = codigo(e.nomeIdCidade, e.idCidade, QStringLiteral("Município (NFe):"));
        auto *botao = nt1->*e.botao = new QPushButton(QStringLiteral("..."), form);
        botao->setObjectName(QLatin1String(e.nomeBotao));
        botao->setToolTip(QStringLiteral("Pesquisar código do município para nota fiscal eletrônica"));
        // A click leaves the focus in the box that had it; PesquisaMunicipio moves it to the city
        // code itself once the search is over.
        botao->setFocusPolicy(Qt::NoFocus);
        // In a dialog, Qt would otherwise let Enter in a box press this button and open the
        // search.
        botao->setAutoDefault(false);
        botao->setFixedWidth(28);
        // The button takes one cell and the panel the next four, with coluna advanced by hand
        // because these two widgets are added directly to the grid and not by the builder's box
        // functions.
        grade->addWidget(botao, linha, coluna++);
        auto *painel = nt1->*e.panel = new QLabel(form);
        painel->setObjectName(QLatin1String(e.nomePainel));
        painel->setFrameShape(QFrame::Panel);
        painel->setFrameShadow(QFrame::Sunken);
        grade->addWidget(painel, linha, coluna, 1, 4);
        coluna += 4;
    }
};
}

// The note is held by reference and taken from the chain without a null test, so the chain must
// carry a note that outlives this step. The order of construction matters: the main layout comes
// first, because the two builders fetch it back through layout(), then the boxes, the buttons, and
// only then the first writes to the header row.
TfmManNt1::TfmManNt1(const CadeiaNota &cadeia, QWidget *parent)
    : TfmPassoNota(cadeia, kNt1Variantes, parent)
    , m_nota(*cadeia.nota())
    , m_nfe(cadeia.variante() == VarianteNota::NFe)
{
    // This replaces the whole set of flags, so the dialog type and the close button have to be
    // named again.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto *lay = new QVBoxLayout(this);
    if (m_nfe) {
        lay->setSpacing(3);
    } else {
        PaintBox = new CabecalhoDegrade(this);
        PaintBox->setObjectName(QStringLiteral("PaintBox"));
        PaintBox->setMinimumHeight(8);
        lay->addWidget(PaintBox);
    }
    if (m_nfe)
        montaNFe();
    else
        montaPapel();

    auto *botoes = new QHBoxLayout;
    if (m_nfe) {
        // The boxes have had the event filter since montaNFe, before this label exists, which is
        // why eventFilter tests the pointer before writing a hint. The paper layout does not
        // create it here.
        LbText = new QLabel(this);
        LbText->setObjectName(QStringLiteral("LbText"));
        QFont f = LbText->font();
        f.setBold(true);
        LbText->setFont(f);
        botoes->addWidget(LbText);
    }
    botoes->addStretch();
    bcontinuar = new QPushButton(QStringLiteral("F12 - Continuar"), this);
    bcontinuar->setObjectName(QStringLiteral("bcontinuar"));
    bretornar = new QPushButton(m_nfe ? QStringLiteral("ESC - Retornar") : QStringLiteral("Esc - Retornar"), this);
    bretornar->setObjectName(QStringLiteral("bretornar"));
    if (!m_nfe) {
        bcontinuar->setToolTip(QStringLiteral("Continuar avançando para Emissão da Nota Fiscal"));
        bretornar->setToolTip(QStringLiteral("Retornar a Tela Anterior"));
    }
    // Without this, Enter in a box could press one of the two buttons and save or leave the step
    // while the person is still typing.
    for (QPushButton *b : {bcontinuar, bretornar}) {
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    lay->addLayout(botoes);
    connectGuarded(bcontinuar, &QPushButton::clicked, this, &TfmManNt1::bcontinuarClick);
    connectGuarded(bretornar, &QPushButton::clicked, this, &TfmManNt1::bRetornarClick);

    FormCreate();
    // Puts the header into edit before the constructor writes ALTVOL below; FormShow asks for it
    // again before its own defaults.
    m_nota.edita();
    if (m_nfe) {
        // The chain goes on from here again; the freight as it opened; the volumes from the
        // database's count when none were typed.
        Query &fat = m_nota.cabecalho();
        if (fat.isActive() && !fat.isEmpty()) {
            // Taken once, before anything can be typed. bcontinuarClick compares it with the
            // current freight to refuse one that went from an amount to zero.
            m_freteInicial = fat.field(QStringLiteral("TOTFRT")).asDecimal();
            // A volume count already typed wins. With ALTVOL 0 and TOTVOL 12 the column becomes
            // 12; with ALTVOL 3 it stays 3; with both at 0 nothing is written, so the row is not
            // changed for no reason.
            if (fat.field(QStringLiteral("ALTVOL")).asInt() <= 0
                && fat.field(QStringLiteral("TOTVOL")).asInt() != fat.field(QStringLiteral("ALTVOL")).asInt())
                fat.setValue(QStringLiteral("ALTVOL"), fat.value(QStringLiteral("TOTVOL")));
        }
    }
}

void TfmManNt1::montaPapel()
{
    // The builder is a local helper that only lives during this call; the widgets it makes remain
    // through the form. The cast holds because the constructor has just installed a QVBoxLayout as
    // the form's layout.
    MontadorNt1 m{{this, static_cast<QVBoxLayout *>(layout()), m_nota.fonteCabecalho(), &m_nota.cabecalho(),
                   EntradaItemNota::DigitosTotal},
                  this};
    m.inicioPapel(this, false);
    EdNroFat = m.texto(QStringLiteral("EdNroFat"), QStringLiteral("NROFAT"), QStringLiteral("Número :"));
    m.placaEVolumes(this);
    EdEspFat = m.texto(QStringLiteral("EdEspFat"), QStringLiteral("ESPFAT"), QStringLiteral("Especie:"));
    EdMarFat = m.texto(QStringLiteral("EdMarFat"), QStringLiteral("MARFAT"), QStringLiteral("Marca :"));
    m.pesos(this);

    // Nine names for ten boxes: EdNomEnt leads the list passed below and has no entry here. From
    // EdTenCli on, names and boxes follow the same order and must be kept in step.
    static const char *const entrega[9] = {"TenCli", "EndCli", "NumCli", "CgeCli", "IneCli",
                                           "BaiCli", "CidCli", "UfeCli", "CepCli"};
    m.entregaPapel({EdNomEnt, EdTenCli, EdEndCli, EdNumCli, EdCgeCli, EdIneCli, EdBaiCli, EdCidCli, EdUfeCli, EdCepCli},
                   entrega);
}

// The calls run in screen order, because the builder keeps a current row and column and each call
// continues from where the last one stopped. The carrier's address therefore has to come between
// the carrier's name and the plate, and the other two addresses after the weights.
void TfmManNt1::montaNFe()
{
    MontadorNt1 m{{this, static_cast<QVBoxLayout *>(layout()), m_nota.fonteCabecalho(), &m_nota.cabecalho(),
                   EntradaItemNota::DigitosTotal},
                  this};
    m.secao(QStringLiteral("Nota fiscal"));
    EdDesNat = m.texto("EdDesNat", "DESNAT", QStringLiteral("Nat. operação:"), false, 5);
    EdInsSub = m.texto("EdInsSub", "INSSUB", QStringLiteral("Inscr. do subst. trib.:"));
    m.proximaLinha();
    EdTotFrt = m.valor("EdTotFrt", "TOTFRT", QStringLiteral("Valor do frete:"), false);
    EdTotSeg = m.valor("EdTotSeg", "TOTSEG", QStringLiteral("Valor do seguro:"), false);
    EdTotDes = m.valor("EdTotDes", "TOTOUTDESP", QStringLiteral("Outras despesas acessórias:"), false);

    m.secao(QStringLiteral("Transportador/Volumes Transportados"));
    EdCodTra = m.codigo("EdCodTra", "CODTRA", QStringLiteral("Transportadora:"));
    EdNomTra = m.texto("EdNomTra", "NOMTRA", QStringLiteral("Nome/Razão social:"), true, 5);
    m.endereco(kNt1Enderecos[0]);
    m.proximaLinha();
    EdPlcTra = m.texto("EdPlcTra", "PLCTRA", QStringLiteral("Placa:"));
    EdUfePlc = m.texto("EdUfePlc", "UFEPLC", QStringLiteral("UF:"));
    EdTipFrt = m.texto("EdTipFrt", "ID_FRETE", QStringLiteral("Frete:"));
    // Shown only: the freight mode is not chosen in this step.
    EdTipFrt->setEnabled(false);
    m.proximaLinha();
    EdAltVol = m.volumes(QStringLiteral("EdAltVol"), QStringLiteral("ALTVOL"), QStringLiteral("Total de volumes:"));
    EdNroFat = m.texto("EdNroFat", "NROFAT", QStringLiteral("Número:"));
    EdEspFat = m.texto("EdEspFat", "ESPFAT", QStringLiteral("Especie:"));
    EdMarFat = m.texto("EdMarFat", "MARFAT", QStringLiteral("Marca:"));
    m.proximaLinha();
    EdInfBrt = m.valor("EdInfBrt", "INFBRT", QStringLiteral("Peso bruto:"), true, 4);
    EdInfLiq = m.valor("EdInfLiq", "INFLIQ", QStringLiteral("Peso liquido:"), true, 4);

    m.endereco(kNt1Enderecos[1]);
    m.endereco(kNt1Enderecos[2]);

    // The index is captured by value, so each button keeps its own address. A click behaves as F1;
    // the F2 search is reached from the keyboard only.
    for (int i = 0; i < 3; ++i)
        connectGuarded(this->*kNt1Enderecos[i].botao, &QPushButton::clicked, this,
                       [this, i] { PesquisaMunicipio(i, Qt::Key_F1); });
    // Every box tells whether it takes F1/F2.
    for (QWidget *w : findChildren<QLineEdit *>())
        w->installEventFilter(this);
}

void TfmManNt1::showEvent(QShowEvent *e)
{
    TfmPassoNota::showEvent(e);
    if (m_mostrado)
        return;
    // Set before the call, not after it: show events come again, for instance when the window is
    // restored, and a FormShow that stopped on an error must not run a second time over values the
    // person has since changed.
    m_mostrado = true;
    Application::guard([this] { FormShow(); });
}

// The five values are the full key of one invoicing, so only its own items are counted. The list
// can be shorter than asked for, even empty for a note without items, so callers must not index it
// without checking its size.
QStringList TfmManNt1::CfopsMaisFrequentes(int codEmp, const QDate &dteRes, int numRes, int seqLib, int seqFat,
                                           int quantos)
{
    return CfopsNota::maisFrequentes(QStringLiteral("FatPe2"),
                                     QStringLiteral("CODEMP = :CodEmp and DTERES = :DteRes and NUMRES = :NumRes"
                                                    " and SEQLIB = :SeqLib and SEQFAT = :SeqFat"),
                                     {{QStringLiteral("CodEmp"), codEmp}, {QStringLiteral("DteRes"), dteRes},
                                      {QStringLiteral("NumRes"), numRes}, {QStringLiteral("SeqLib"), seqLib},
                                      {QStringLiteral("SeqFat"), seqFat}},
                                     quantos);
}

// Replaces the first marker only and returns a text without the marker untouched, so a second run
// over a converted text changes nothing unless it held another marker. The ten characters of the
// marker give way to an amount filled out to 15, so the text grows by five characters, or by six
// when a word follows the marker directly. The caller therefore has to check the length.
QString TfmManNt1::ObservacaoComIcms(const QString &obsFat, const Decimal &totIcm)
{
    const QString marca = QStringLiteral("##TOTICM##");
    const qsizetype p = obsFat.indexOf(marca);
    if (p < 0)
        return obsFat;
    // Every character of the text stays; a blank keeps the amount apart from a word that
    // follows the marker at once.
    const QString resto = obsFat.mid(p + marca.size());
    return obsFat.left(p) + PreencheEspacos(formatNumber(totIcm, QStringLiteral("###,###,##0.00")), 15)
        + (resto.isEmpty() || resto.startsWith(QLatin1Char(' ')) ? QString() : QStringLiteral(" ")) + resto;
}

void TfmManNt1::FormShow()
{
    Query &fat = m_nota.cabecalho();
    if (!fat.isActive() || fat.isEmpty())
        return;
    m_nota.edita();
    if (m_nfe) {
        FormShowNFe();
        return;
    }
    // Weights and volumes start from what the database worked out.
    const struct { const char *informado, *calculado; } pesos[] = {
        {"INFBRT", "TOTBRT"}, {"INFLIQ", "TOTLIQ"}, {"ALTVOL", "TOTVOL"}};
    // A weight or count that was typed is kept. With INFBRT 0 and TOTBRT 12.5 the gross weight
    // becomes 12.5; with INFBRT 10 it stays 10. A calculated zero is not copied, so nothing is
    // written for it.
    for (const auto &p : pesos)
        if (fat.field(QLatin1String(p.informado)).asDecimal().isZero()
            && !fat.field(QLatin1String(p.calculado)).asDecimal().isZero())
            fat.setValue(QLatin1String(p.informado), fat.value(QLatin1String(p.calculado)));

    // The most and the second most frequent item CFOP; the second stays as it was when all
    // items share one.
    const QStringList cfops = CfopsMaisFrequentes(fat.value(QStringLiteral("CODEMP")).toInt(),
                                                  fat.value(QStringLiteral("DTERES")).toDate(),
                                                  fat.value(QStringLiteral("NUMRES")).toInt(),
                                                  fat.value(QStringLiteral("SEQLIB")).toInt(),
                                                  fat.value(QStringLiteral("SEQFAT")).toInt());
    // An empty list yields an empty string, so a note without items has CODCF1 blanked. Items with
    // 5102, 5102 and 6102 give 5102 here and 6102 as the second; items that all share 5102 give an
    // empty second code, and CODCF2 is then blanked.
    const QString cf1 = cfops.value(0);
    if (fat.field(QStringLiteral("CODCF1")).asString() != cf1)
        fat.setValue(QStringLiteral("CODCF1"), cf1);
    // A second CFOP only when the items have one: a note of one CFOP prints no other.
    const QString cf2 = cfops.size() > 1 && cfops.at(1) != cf1 ? cfops.at(1) : QString();
    if (fat.field(QStringLiteral("CODCF2")).asString() != cf2)
        fat.setValue(QStringLiteral("CODCF2"), cf2);

    // Called directly because no box has lost the focus yet: the masks must fit the documents that
    // were loaded with the row, not only those typed later.
    EdCgeCliExit();
    EdCgcTraExit();

    // The amount is wider than the marker: an observation near the column's width would not
    // hold it, and is left as typed, marker included, for the person to shorten.
    Field &obsFat = fat.field(QStringLiteral("OBSFAT"));
    const QString obs = obsFat.asString();
    const QString comIcms = ObservacaoComIcms(obs, fat.field(QStringLiteral("TOTICM")).asDecimal());
    // Three outcomes: too long shows the message and writes nothing, changed is written, unchanged
    // is left alone. In a column of 200, an observation of 198 characters with the marker would
    // become at least 203 and is refused. A size of 0 is taken as no known limit.
    if (obsFat.size() > 0 && comIcms.size() > obsFat.size())
        MostraMensagem(QStringLiteral("A Observação da Nota Fiscal com o Valor do ICMS Passa de %1 Caracteres. "
                                      "A Marca ##TOTICM## foi Mantida: Reduza o Texto da Observação.")
                           .arg(obsFat.size()),
                       QStringLiteral("E"));
    else if (comIcms != obs)
        fat.setValue(QStringLiteral("OBSFAT"), comIcms);
    EdDesNat->setFocus();
}

// Works on its arguments alone and returns the text to store. For SP, or when the total is not
// above zero, the observation comes back as it was. Otherwise the line with the total goes first,
// ended by a carriage return and line feed, with the person's own text behind it.
QString TfmManNt1::ObservacaoComSubstituicao(const QString &obsFat, const QString &ufeFat, const Decimal &totSub)
{
    if (ufeFat.trimmed() == QLatin1String("SP") || totSub <= Decimal())
        return obsFat;
    const QString linha = QStringLiteral("Total de ICMS Substituicao R$ ")
        + PreencheEspacos(formatNumber(totSub, QStringLiteral("###,###,##0.00")), 10);
    // Shown again after a save: the line put there before is not put twice.
    const QString cabeca = QStringLiteral("Total de ICMS Substituicao R$ ");
    QString resto = obsFat;
    // The old line is recognised by its fixed heading and cut up to its line end, so a total that
    // changed from 50 to 80 leaves one line, with 80, and the remark below it intact. If there is
    // no line end, the whole text counts as the old line and nothing of it is kept.
    if (resto.startsWith(cabeca)) {
        const qsizetype fim = resto.indexOf(QStringLiteral("\r\n"));
        resto = fim < 0 ? QString() : resto.mid(fim + 2);
    }
    return linha + QStringLiteral("\r\n") + resto;
}

// Checks plain values, without touching the database or the widgets, and returns the first
// failure, or an empty Falha when the header can go on. A column absent from the map counts as
// blank or zero, so any column tested here must also be in the list that bcontinuarClick collects.
TfmManNt1::Falha TfmManNt1::ConfereCabecalhoNFe(const QVariantMap &c, const Decimal &freteInicial, const Decimal &freteAtual)
{
    auto branco = [&](const char *coluna) { return c.value(QLatin1String(coluna)).toString().trimmed().isEmpty(); };
    auto zero = [&](const char *coluna) { return c.value(QLatin1String(coluna)).toInt() == 0; };
    // One filled address column is enough to make the carrier's state and both its codes
    // compulsory. The carrier's name, document and street number do not count, so a carrier given
    // by name alone passes.
    bool transporte = false;
    for (const char *col : {"TENTRA", "ENDTRA", "REFTRA", "BAITRA", "CIDTRA", "UFETRA", "CEPTRA"})
        transporte = transporte || !branco(col);
    // The delivery address is judged by its state alone: without one, its codes are not asked for.
    // The billing codes are always required.
    const bool entrega = !branco("UFECLI");
    // The order of the rows decides which message is seen when several fail. With a street but no
    // state, the first two rows both fail and the person is told about the state first. For the
    // freight, 150 to 0 is refused, while 150 to 10 and 0 to 0 pass.
    const struct
    {
        bool falha;
        const char *mensagem;
        const char *controle;
    } checagens[] = {
        {transporte && branco("UFETRA"), "UF da  não transportadora informado.", "EdUfeTra"},
        {transporte && zero("ID_TRAUFE"), "Campo de preenchimento obrigatório não informado.", "EdUfeTra"},
        {transporte && zero("ID_TRACIE"), "Código do municipio do transportadora não informado.", "EdId_TraCie"},
        {zero("ID_FINUFF"), "Código da UF do Faturamento não informado.", "EdUffCli"},
        {zero("ID_FINCIF"), "Código do municipio de faturamento não informado.", "EdId_FinCif"},
        {entrega && zero("ID_FINUFE"), "Código da UF de entrega não informado.", "EdId_FinUfe"},
        {entrega && zero("ID_FINCIE"), "Código do municipio de entrega não informado.", "EdId_FinCie"},
        {freteInicial > Decimal() && freteAtual.isZero(), "O frete não pode ser alterado para 0", "EdTotFrt"},
    };
    for (const auto &ch : checagens)
        if (ch.falha)
            return {QString::fromUtf8(ch.mensagem), QLatin1String(ch.controle)};
    return {};
}

// An index out of range is pulled to the nearest address, so -1 gives the carrier and 5 the
// delivery. The bound 2 is tied to the three rows of the table.
const TfmManNt1::Endereco &TfmManNt1::endereco(int i) const { return kNt1Enderecos[qBound(0, i, 2)]; }

void TfmManNt1::FormShowNFe()
{
    Query &fat = m_nota.cabecalho();
    // Records the values as opened. The exit handlers compare with these, so merely passing
    // through a box neither queries the database nor overwrites address data corrected by hand.
    for (const char *c : {"CODTRA", "UFETRA", "UFFCLI", "UFECLI", "ID_TRACIE", "ID_FINCIF", "ID_FINCIE"})
        m_lembrados.insert(QLatin1String(c), Database::cleaned(fat.value(QLatin1String(c))));
    // The state codes of the states typed without one, and the cities' names: one read each.
    QStringList ufs;
    QVariantList cidades;
    for (const Endereco &e : kNt1Enderecos) {
        const QString uf = fat.field(QLatin1String(e.uf)).asString().trimmed();
        // States that already have a code are left out. At most three can be collected, one per
        // address, which matches the three parameters of the query; the same holds for the cities.
        if (!uf.isEmpty() && fat.field(QLatin1String(e.idUf)).asInt() == 0)
            ufs << uf;
        if (fat.field(QLatin1String(e.idCidade)).asInt() > 0)
            cidades << fat.field(QLatin1String(e.idCidade)).asInt();
    }
    if (!ufs.isEmpty()) {
        QSqlQuery q = Database::exec(QStringLiteral("select SIGUFE, ID_FINUFE from FinUfe where SIGUFE in (:U1, :U2, :U3)"),
                                     {{QStringLiteral("U1"), ufs.value(0)}, {QStringLiteral("U2"), ufs.value(1)},
                                      {QStringLiteral("U3"), ufs.value(2)}});
        QHash<QString, int> ids;
        while (q.next())
            ids.insert(Database::cleaned(q.value(0)).toString().trimmed(), q.value(1).toInt());
        // A state that FinUfe does not know yields 0 here and its column is not written, so the
        // missing code is reported when F12 checks the header. Two addresses in the same state are
        // both served by the one row read.
        for (const Endereco &e : kNt1Enderecos) {
            const QString uf = fat.field(QLatin1String(e.uf)).asString().trimmed();
            if (!uf.isEmpty() && fat.field(QLatin1String(e.idUf)).asInt() == 0 && ids.value(uf) > 0)
                fat.setValue(QLatin1String(e.idUf), ids.value(uf));
        }
    }
    if (!cidades.isEmpty()) {
        QSqlQuery q = Database::exec(QStringLiteral("select ID_FINCIE, NOMCIE, SIGNFE from FinCie where ID_FINCIE in (:C1, :C2, :C3)"),
                                     {{QStringLiteral("C1"), cidades.value(0, 0)}, {QStringLiteral("C2"), cidades.value(1, 0)},
                                      {QStringLiteral("C3"), cidades.value(2, 0)}});
        // What is read here also serves EdId_CieExit later, which asks the database only for
        // cities not yet in m_municipios.
        while (q.next())
            m_municipios.insert(q.value(0).toInt(), {Database::cleaned(q.value(1)).toString().trimmed(),
                                                     Database::cleaned(q.value(2)).toString().trimmed()});
        for (int i = 0; i < 3; ++i) {
            const int id = fat.field(QLatin1String(kNt1Enderecos[i].idCidade)).asInt();
            if (id > 0)
                mostraMunicipio(i, m_municipios.value(id).first, m_municipios.value(id).second);
        }
    }
    // Weights default to the database's (the volumes were taken at creation).
    for (const auto &p : {std::pair{"INFBRT", "TOTBRT"}, std::pair{"INFLIQ", "TOTLIQ"}})
        if (fat.field(QLatin1String(p.first)).asDecimal().isZero()
            && !fat.field(QLatin1String(p.second)).asDecimal().isZero())
            fat.setValue(QLatin1String(p.first), fat.value(QLatin1String(p.second)));
    // Up to three CFOPs, not shown.
    const ChaveNota k = m_nota.chaveNota();
    QString cf1 = fat.field(QStringLiteral("CODCF1")).asString(), cf2 = fat.field(QStringLiteral("CODCF2")).asString();
    const QString cf1Antes = cf1, cf2Antes = cf2;
    // The codes go in with their stored values and come out as the note should carry them;
    // comparing with the copies taken before keeps unchanged columns unwritten.
    CfopsNota::paraNFe(CfopsMaisFrequentes(k.codEmp, k.dteRes, k.numRes, k.seqLib, k.seqFat, 3), cf1, cf2);
    if (cf1 != cf1Antes)
        fat.setValue(QStringLiteral("CODCF1"), cf1);
    if (cf2 != cf2Antes) {
        // CODCF2 holds what fits its column; two CFOPs joined always do.
        const Field &f = fat.field(QStringLiteral("CODCF2"));
        fat.setValue(QStringLiteral("CODCF2"), f.size() > 0 && cf2.size() > f.size() ? cf2Antes : cf2);
    }
    // The substitution total in front of the observation, for a destination outside SP.
    Field &obsFat = fat.field(QStringLiteral("OBSFAT"));
    const QString obs = ObservacaoComSubstituicao(obsFat.asString(), fat.field(QStringLiteral("UFEFAT")).asString(),
                                                  fat.field(QStringLiteral("TOTSUB")).asDecimal());
    // Text that already has the right first line is not written again. If the new line would make
    // the observation exceed its column, the whole text is left as it was, since cutting it would
    // lose the end of the person's remark.
    if (obs != obsFat.asString()) {
        if (obsFat.size() > 0 && obs.size() > obsFat.size())
            MostraMensagem(QStringLiteral("A Observação da Nota Fiscal com o Total de ICMS Substituição Passa de %1 "
                                          "Caracteres e não foi Alterada: Reduza o Texto da Observação.")
                               .arg(obsFat.size()),
                           QStringLiteral("E"));
        else
            fat.setValue(QStringLiteral("OBSFAT"), obs);
    }
    EdCgeCliExit();
    EdCgcTraExit();
}

// The label is written even for an empty name and code, so this cannot leave the panel blank;
// EdUfeExit clears it separately for that reason.
void TfmManNt1::mostraMunicipio(int i, const QString &nome, const QString &ibge)
{
    if (QLabel *p = this->*endereco(i).panel)
        p->setText(nome.trimmed() + QStringLiteral(" IBGE: ") + ibge.trimmed());
}

// Fills the carrier's columns from its code, but only when the code differs from the last one
// handled, so carrier data edited by hand survives leaving the box again. A code of 0 or less
// skips the query and blanks the columns.
void TfmManNt1::EdCodTraExit()
{
    Query &fat = m_nota.cabecalho();
    const QVariant codigo = Database::cleaned(fat.value(QStringLiteral("CODTRA")));
    if (codigo.toInt() == m_lembrados.value(QStringLiteral("CODTRA")).toInt())
        return;
    QSqlQuery q;
    bool achou = false;
    if (codigo.toInt() > 0) {
        q = Database::exec(QStringLiteral("select NOMTRA, CGCTRA, INSTRA, TENTRA, ENDTRA, NUMTRA, REFTRA, BAITRA, CIDTRA,"
                                          " SIGUFE, CEPTRA from FinTra where CODTRA = :CodTra"),
                           {{QStringLiteral("CodTra"), codigo.toInt()}});
        achou = q.next();
        // An unknown code stays in its box to be corrected; the carrier shown is kept.
        if (!achou)
            ErroNoCampo(QStringLiteral("Transportadora %1 não Cadastrada. Informe o Código ou Pesquise com F1/F2.")
                            .arg(codigo.toInt()),
                        EdCodTra);
    }
    // Reached only for a known code or for none: ErroNoCampo leaves the handler before this point,
    // so a refused code is not remembered and is checked again the next time the box is left.
    m_lembrados.insert(QStringLiteral("CODTRA"), codigo);
    // No code blanks the carrier. A text longer than the note's column is cut
    // to it, and the person told which.
    QStringList cortados;
    for (int i = 0; i < int(std::size(kNt1Transportadora)); ++i) {
        QString v = achou ? Database::cleaned(q.value(i)).toString().trimmed() : QString();
        Field &f = fat.field(QLatin1String(kNt1Transportadora[i].fatPed));
        // A name of 45 characters in a column of 40 is stored as its first 40, and its full text
        // goes into the message. The message waits until all columns are written, so a long field
        // does not leave the carrier half filled.
        if (f.size() > 0 && v.size() > f.size()) {
            cortados << v;
            v.truncate(f.size());
        }
        if (f.asString() != v)
            fat.setValue(QLatin1String(kNt1Transportadora[i].fatPed), v);
    }
    // The carrier's document has just been replaced by code, without its box losing the focus, so
    // the mask has to be chosen again here.
    EdCgcTraExit();
    if (!cortados.isEmpty())
        MostraMensagem(QStringLiteral("Dados da Transportadora Maiores que os Campos da Nota Fiscal Foram Cortados: %1. "
                                      "Confira.")
                           .arg(cortados.join(QStringLiteral("; "))),
                       QStringLiteral("E"));
}

// Changing the state invalidates the city, because city searches are limited to the state's code.
// Changing SP to MG clears the city and fetches the code of MG; leaving the box with SP unchanged
// does nothing.
void TfmManNt1::EdUfeExit(int i)
{
    const Endereco &e = endereco(i);
    Query &fat = m_nota.cabecalho();
    const QString uf = fat.field(QLatin1String(e.uf)).asString().trimmed();
    if (uf == m_lembrados.value(QLatin1String(e.uf)).toString().trimmed())
        return;
    m_lembrados.insert(QLatin1String(e.uf), uf);
    // Another state: the city goes, and the state's code is looked up again.
    fat.setValue(QLatin1String(e.idCidade), 0);
    // The cleared city is remembered as 0 as well, otherwise leaving the city box untouched would
    // look like a change.
    m_lembrados.insert(QLatin1String(e.idCidade), 0);
    mostraMunicipio(i, QString(), QString());
    if (QLabel *p = this->*e.panel)
        p->clear();
    // A state that is not found ends as code 0, which later blocks the search for a city and fails
    // the check at F12 when that address needs a code.
    const int id = Database::scalar(QStringLiteral("select first 1 ID_FINUFE from FinUfe where SIGUFE = :Uf"),
                                    {{QStringLiteral("Uf"), uf}})
                       .toInt();
    fat.setValue(QLatin1String(e.idUf), qMax(0, id));
}

void TfmManNt1::EdId_CieExit(int i)
{
    const Endereco &e = endereco(i);
    Query &fat = m_nota.cabecalho();
    const int id = fat.field(QLatin1String(e.idCidade)).asInt();
    if (id == m_lembrados.value(QLatin1String(e.idCidade)).toInt())
        return;
    // A city this step already read (shown at the opening, or typed in another box) is shown
    // from that reading.
    bool achou = id > 0 && m_municipios.contains(id);
    // A code of 0 or less is not looked up: it simply removes the city from the panel. A city read
    // here joins m_municipios, so the same code typed in another address needs no second query.
    if (id > 0 && !achou) {
        QSqlQuery q = Database::exec(QStringLiteral("select NOMCIE, SIGNFE from FinCie where ID_FINCIE = :Id"),
                                     {{QStringLiteral("Id"), id}});
        achou = q.next();
        if (achou)
            m_municipios.insert(id, {Database::cleaned(q.value(0)).toString().trimmed(),
                                     Database::cleaned(q.value(1)).toString().trimmed()});
    }
    // The panel is emptied first, so the name of the former city does not stand beside a code that
    // was refused. The handler ends here, and as the code is not remembered, it is tested again on
    // the next exit.
    if (id > 0 && !achou) {
        mostraMunicipio(i, QString(), QString());
        ErroNoCampo(QStringLiteral("Município %1 não Cadastrado. Informe o Código ou Pesquise com F1/F2.").arg(id),
                    this->*e.edIdCidade);
    }
    m_lembrados.insert(QLatin1String(e.idCidade), id);
    mostraMunicipio(i, achou ? m_municipios.value(id).first : QString(), achou ? m_municipios.value(id).second : QString());
}

void TfmManNt1::PesquisaMunicipio(int i, int tecla)
{
    const Endereco &e = endereco(i);
    Query &fat = m_nota.cabecalho();
    TdxDBColorEdit *caixa = this->*e.edIdCidade;
    const int idUf = fat.field(QLatin1String(e.idUf)).asInt();
    // The search is restricted to one state, so without the state's code there is nothing to
    // search in, and the handler stops here with the message.
    if (idUf <= 0)
        ErroNoCampo(QStringLiteral("Código para UF da NFe não informado."), caixa);
    PesquisaPorTecla(tecla == Qt::Key_F2 ? Qt::Key_F2 : Qt::Key_F1, this, QStringLiteral("MUNICIPIOS"),
                     [idUf](CamposAuxPesquisa &c) { c.Id_FinUfe = idUf; },
                     [&](const CamposAuxPesquisa &r) {
                         // No city chosen: the column, the panel and the remembered value stay as
                         // they were.
                         if (r.Id_FinCie <= 0)
                             return;
                         fat.setValue(QLatin1String(e.idCidade), r.Id_FinCie);
                         // Remembering the chosen city together with the column makes the exit
                         // handler see no change, so it does not look the city up again.
                         m_lembrados.insert(QLatin1String(e.idCidade), r.Id_FinCie);
                         mostraMunicipio(i, r.NomCie, r.SigNfe);
                     });
    if (caixa)
        caixa->setFocus();
}

void TfmManNt1::PesquisaTransportadora(int tecla)
{
    int codigo = 0;
    PesquisaPorTecla(tecla, this, QStringLiteral("T"), [](CamposAuxPesquisa &) {},
                     [&](const CamposAuxPesquisa &r) { codigo = r.CodTra; });
    if (codigo > 0) {
        // The code goes through the column, because EdCodTraExit reads it from there and not from
        // the search result. Choosing the carrier already in place changes nothing, since that
        // code is the remembered one.
        m_nota.cabecalho().setValue(QStringLiteral("CODTRA"), codigo);
        EdCodTraExit();
    }
    EdCodTra->setFocus();
}

// The delivery document may be a CNPJ of 14 digits or a CPF of 11, so its mask follows the length,
// while the carrier's box uses the CNPJ mask.
void TfmManNt1::EdCgeCliExit() { EdCgeCli->mascaraPeloTamanho(); }

void TfmManNt1::EdCgcTraExit() { EdCgcTra->mascaraDeCnpj(); }

bool TfmManNt1::eventFilter(QObject *o, QEvent *e)
{
    if (m_nfe && o->isWidgetType()) {
        auto *w = static_cast<QWidget *>(o);
        // The carrier comes first and then the three cities in the order of kNt1Enderecos; the
        // index computed below depends on it.
        const QList<QWidget *> codigos{EdCodTra, EdId_TraCie, EdId_FinCif, EdId_FinCie};
        // EdId_FinCif is at position 2 and gives address 1. A widget outside the list gives -1 - 1
        // = -2, also negative, so a negative value alone does not identify the carrier and the
        // list must be consulted too.
        const int cidade = codigos.indexOf(w) - 1; // 0 carrier, 1 billing, 2 delivery; -1 the carrier's code
        if (e->type() == QEvent::FocusIn && LbText) {
            LbText->setText(codigos.contains(w) ? NT1_DICA_CODIGO : QString());
        } else if (e->type() == QEvent::KeyPress && codigos.contains(w)) {
            const int tecla = static_cast<QKeyEvent *>(e)->key();
            if (tecla == Qt::Key_F1 || tecla == Qt::Key_F2) {
                Application::guard([&] {
                    // What was typed just before the key is still only in the box; it has to reach
                    // the column first, as the search handlers work from the row.
                    if (FieldBinding *b = FieldBinding::of(w))
                        b->updateRecord();
                    if (cidade < 0)
                        PesquisaTransportadora(tecla);
                    else
                        PesquisaMunicipio(cidade, tecla);
                });
                // The key has been used up: passing it on would let the box or the form react to
                // it as well.
                return true;
            }
        } else if (e->type() == QEvent::FocusOut) {
            const QList<QWidget *> ufs{EdUfeTra, EdUffCli, EdUfeCli};
            // A message or search window over the form does not leave the box.
            const Qt::FocusReason motivo = static_cast<QFocusEvent *>(e)->reason();
            if ((codigos.contains(w) || ufs.contains(w)) && motivo != Qt::ActiveWindowFocusReason
                && motivo != Qt::PopupFocusReason) {
                // What was typed reaches the column before the exit handler reads it.
                Application::guard([&] {
                    if (FieldBinding *b = FieldBinding::of(w))
                        b->updateRecord();
                    // The carrier's code has to be tested first, since its index is negative just
                    // like that of the state boxes, which are what remains for the last branch.
                    if (w == EdCodTra)
                        EdCodTraExit();
                    else if (cidade >= 0)
                        EdId_CieExit(cidade);
                    else
                        EdUfeExit(int(ufs.indexOf(w)));
                });
            }
        }
    }
    // Runs for both layouts, apart from the code and state boxes above, and does not consume the
    // event, so the box still performs its own focus and key handling.
    if (o == EdCgeCli || o == EdCgcTra) {
        auto *ed = static_cast<EdDocumento *>(o);
        if (e->type() == QEvent::FocusOut) {
            // What was typed reaches the column before the mask is chosen again.
            if (FieldBinding *b = FieldBinding::of(ed))
                Application::guard([b] { b->updateRecord(); });
            if (o == EdCgeCli)
                EdCgeCliExit();
            else
                EdCgcTraExit();
        } else if (o == EdCgeCli && !m_nfe) {
            // Typing in the box or clicking it frees it of its mask until it is left (paper; the
            // NF-e keeps the mask while the person types).
            ed->liberaMascara(e);
        }
    }
    return TfmPassoNota::eventFilter(o, e);
}

void TfmManNt1::bcontinuarClick()
{
    // Leaving the box sends the pending value to the row through eventFilter. Reading the columns
    // before that would check and save the header without the last thing typed.
    if (m_nfe) {
        // The box being edited hands its value over (its exit handler runs) before the checks.
        if (QWidget *w = QApplication::focusWidget(); w && isAncestorOf(w))
            w->clearFocus();
        Query &fat = m_nota.cabecalho();
        m_nota.edita();
        // TRASDA follows the chosen carrier; when no carrier code is given it keeps its value.
        if (fat.field(QStringLiteral("CODTRA")).asInt() > 0
            && fat.field(QStringLiteral("TRASDA")).asInt() != fat.field(QStringLiteral("CODTRA")).asInt())
            fat.setValue(QStringLiteral("TRASDA"), fat.value(QStringLiteral("CODTRA")));
        // These are the columns that ConfereCabecalhoNFe looks up by name; one left out would be
        // taken for an empty field and could refuse a correct header.
        QVariantMap colunas;
        for (const char *c : {"TENTRA", "ENDTRA", "REFTRA", "BAITRA", "CIDTRA", "UFETRA", "CEPTRA", "ID_TRAUFE",
                              "ID_TRACIE", "ID_FINUFF", "ID_FINCIF", "UFECLI", "ID_FINUFE", "ID_FINCIE"})
            colunas.insert(QLatin1String(c), Database::cleaned(fat.value(QLatin1String(c))));
        const Falha f = ConfereCabecalhoNFe(colunas, m_freteInicial, fat.field(QStringLiteral("TOTFRT")).asDecimal());
        // The failing box is found by its object name. ErroNoCampo ends the handler, so nothing is
        // saved and the following step does not start.
        if (!f.mensagem.isEmpty())
            ErroNoCampo(f.mensagem, findChild<QWidget *>(f.controle));
        m_nota.grava(kNt1AparadosNFe, nullptr);
        m_nota.mostraTotais();
        // True means the chain went on to its end and this dialog can close. Otherwise the person
        // is back here: the row is read again and put into edit once more, so that typing starts
        // from what the database now holds.
        if (segue(PassoNota::Cabecalho)) {
            accept();
            return;
        }
        m_nota.rele();
        m_nota.edita();
        return;
    }
    // The paper road saves without the NF-e checks. When the steps after it come back, the header
    // is put into edit again and the cursor returns to the first box.
    m_nota.grava(kNt1Aparados, EdDesNat);
    // The columns the database works out were read back with the row.
    m_nota.mostraTotais();
    if (segue(PassoNota::Cabecalho)) {
        accept();
        return;
    }
    m_nota.edita();
    EdDesNat->setFocus();
}

// Rejecting a dialog goes through done, which is where unsaved changes are dropped, so nothing
// needs undoing here.
void TfmManNt1::bRetornarClick() { reject(); }

// Child widgets are deleted by the base class destructor, when this class's members no longer
// exist, so the filters have to be taken off while the form is still whole.
TfmManNt1::~TfmManNt1()
{
    // The boxes lose the focus while the form goes: it no longer hears them.
    for (QWidget *w : findChildren<QWidget *>())
        w->removeEventFilter(this);
}

// Both accepting and rejecting pass through here. After F12 the header is already saved, so only
// changes made since then are lost. The discard runs under the guard so that a failure in it is
// handled there and the dialog still closes.
void TfmManNt1::done(int r)
{
    // What was typed since the last save is dropped.
    Application::guard([this] { m_nota.descarta(); });
    TfmPassoNota::done(r);
}
