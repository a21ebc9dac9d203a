/*
 * Builds and runs the step of an entry note's chain that edits the note header: operation,
 * charges, carrier and addresses. A table of boxes drives the constructor, which makes the editors
 * of the current variant and binds them to the header record owned by the chain's note. In the
 * NF-e variant, handlers run on leaving a box fill what depends on it (state id, city, carrier
 * data) and compare it with m_lembrados, the values last seen, so that an unchanged box costs no
 * query and erases nothing. Continuing moves the boxes into the record, checks it, saves it and
 * then asks the chain for the next step; closing discards what is still pending.
 */
#include "returns/TfmManDn2.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

#include "controls/FocusColor.h"
#include "controls/Mensagens.h"
#include "controls/PintaDegrade.h"
#include "lookup/TfmAuxPesquisa.h"
#include "notebase/CfopsNota.h"
#include "notebase/EdDocumento.h"
#include "notes/ConferenciaVeiculo.h"
#include "notes/NotaEmEmissao.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/FieldBinding.h"
#include "returns/EntradaDevolucao.h"
#include "returns/RegistroDevolucao.h"

namespace {
// The row is picked by the variant of the chain, in the base class constructor that receives this
// table.
const TextosVariante kDn2Variantes[] = {
    {VarianteNota::Papel, "fmManDn2", "Devolução Completa"},
    {VarianteNota::NFe, "fmManDn2_NFE", "Notas fiscais (Comercial) - Emissão de nota fiscal de entrada"},
};

// The kind picks the editor class: Valor a currency box that refuses negatives, Documento a box
// with a CNPJ or CPF mask, Texto a plain one. The upper-casing and the length limit apply to Texto
// alone.
enum class Tipo { Texto, Valor, Documento };
// Bit flags, so that one test covers the three cases: kAmbos is 1 | 2 = 3. A row marked kNFe gives
// 2 & 1 = 0 on paper and is skipped, while a kAmbos row gives 3 & 1 = 1 and is built.
constexpr int kPapel = 1, kNFe = 2, kAmbos = 3;

/// One box of the step: its group, caption, column, kind, whether it is only shown, and the
/// variants that have it.
struct CampoDn2
{
    // Index into kDn2Grupos, and into the constructor's per-group arrays, so it must stay from 0
    // to 4.
    int grupo;
    // UTF-8 text. An empty caption still takes its cell, which keeps the box aligned with the
    // others, as for the street name that follows its street type.
    const char *rotulo;
    // Column of the note's header. It is also the key of the box in m_caixas and the source of its
    // object name (CODCF1 gives EdCodcf1), so one variant must not have the same column twice.
    const char *coluna;
    Tipo tipo;
    // A box only shown is read-only and disabled, and is left out of the tab order.
    bool somenteLeitura;
    // Mask of kPapel and kNFe, tested against the variant being built.
    int variantes;
};

// A group box is created when the first row that uses it is reached. The billing address has NF-e
// rows only, so its box does not appear on paper.
const char *const kDn2Grupos[] = {"Operação", "Cálculo do imposto", "Transportador/Volumes transportados",
                                  "Endereço de faturamento", "Endereço de entrega"};

// The order of the rows is the order on screen and the tab order. Keep the rows of a group
// together and in group order, as the group boxes are stacked in the order they are first met.
// TIPFRT has two rows because it is only shown on paper and typed on the NF-e; their masks do not
// overlap, so one box is made.
const CampoDn2 kDn2Campos[] = {
    {0, "Saida", "FLGSAI", Tipo::Texto, true, kAmbos},
    {0, "Entrada", "FLGENT", Tipo::Texto, true, kAmbos},
    {0, "CFOP 1 :", "CODCF1", Tipo::Texto, true, kAmbos},
    {0, "CFOP 2 :", "CODCF2", Tipo::Texto, true, kAmbos},
    {0, "Nat. Operação :", "DESNAT", Tipo::Texto, false, kAmbos},
    {0, "Inscr. do Sub. Trib.:", "INSSUB", Tipo::Texto, false, kAmbos},
    {1, "Valor do Frete :", "TOTFRT", Tipo::Valor, false, kAmbos},
    {1, "Valor do Seguro :", "TOTSEG", Tipo::Valor, false, kAmbos},
    {1, "Outras Despesas Acessórias :", "TOTDES", Tipo::Valor, false, kAmbos},
    {2, "Transportadora:", "CODTRA", Tipo::Texto, false, kNFe},
    {2, "Nome/Razão Social :", "NOMTRA", Tipo::Texto, false, kAmbos},
    {2, "C.N.P.J :", "CGCTRA", Tipo::Documento, false, kAmbos},
    {2, "Inscrição Estadual :", "INSTRA", Tipo::Texto, false, kAmbos},
    {2, "Endereço:", "TENTRA", Tipo::Texto, false, kAmbos},
    {2, "", "ENDTRA", Tipo::Texto, false, kAmbos},
    {2, "No :", "NUMTRA", Tipo::Texto, false, kAmbos},
    {2, "Complemento:", "REFTRA", Tipo::Texto, false, kNFe},
    {2, "Bairro :", "BAITRA", Tipo::Texto, false, kAmbos},
    {2, "Cidade :", "CIDTRA", Tipo::Texto, false, kAmbos},
    {2, "UF :", "UFETRA", Tipo::Texto, false, kAmbos},
    {2, "Cep :", "CEPTRA", Tipo::Texto, false, kAmbos},
    {2, "UF (NFe):", "ID_TRAUFE", Tipo::Texto, true, kNFe},
    {2, "Município (NFe):", "ID_TRACIE", Tipo::Texto, false, kNFe},
    {2, "Placa :", "PLCTRA", Tipo::Texto, false, kAmbos},
    {2, "UF :", "UFEPLC", Tipo::Texto, false, kAmbos},
    {2, "Frete :", "TIPFRT", Tipo::Texto, true, kPapel},
    // The NF-e needs its freight mode (0, 1, 2, 3, 4 or 9): typed here, checked on F12.
    {2, "Frete :", "TIPFRT", Tipo::Texto, false, kNFe},
    {2, "Quantidade Volumes :", "QTDVOL", Tipo::Texto, false, kPapel},
    {2, "Total de volumes:", "ALTVOL", Tipo::Texto, false, kNFe},
    {2, "Número :", "NRODEV", Tipo::Texto, false, kAmbos},
    {2, "Especie:", "ESPDEV", Tipo::Texto, false, kAmbos},
    {2, "Marca :", "MARDEV", Tipo::Texto, false, kAmbos},
    {2, "Peso Bruto :", "INFBRT", Tipo::Valor, false, kAmbos},
    {2, "Peso Liquido :", "INFLIQ", Tipo::Valor, false, kAmbos},
    {3, "Endereço:", "TEFCLI", Tipo::Texto, false, kNFe},
    {3, "", "ENFCLI", Tipo::Texto, false, kNFe},
    {3, "No:", "NRFCLI", Tipo::Texto, false, kNFe},
    {3, "Complemento:", "RFFCLI", Tipo::Texto, false, kNFe},
    {3, "Bairro:", "BAFCLI", Tipo::Texto, false, kNFe},
    {3, "Cidade:", "CIFCLI", Tipo::Texto, false, kNFe},
    {3, "UF:", "UFFCLI", Tipo::Texto, false, kNFe},
    {3, "Cep:", "CEFCLI", Tipo::Texto, false, kNFe},
    {3, "UF (NFe):", "ID_FINUFF", Tipo::Texto, true, kNFe},
    {3, "Município (NFe):", "ID_FINCIF", Tipo::Texto, false, kNFe},
    {4, "Razão Social :", "NOMENT", Tipo::Texto, false, kPapel},
    {4, "Endereço:", "TENCLI", Tipo::Texto, false, kAmbos},
    {4, "", "ENDCLI", Tipo::Texto, false, kAmbos},
    {4, "No :", "NUMCLI", Tipo::Texto, false, kAmbos},
    {4, "Complemento:", "REFCLI", Tipo::Texto, false, kNFe},
    {4, "C.N.P.J :", "CGECLI", Tipo::Documento, false, kAmbos},
    {4, "Inscrição Estadual :", "INECLI", Tipo::Texto, false, kAmbos},
    {4, "Bairro :", "BAICLI", Tipo::Texto, false, kAmbos},
    {4, "Cidade :", "CIDCLI", Tipo::Texto, false, kAmbos},
    {4, "UF :", "UFECLI", Tipo::Texto, false, kAmbos},
    {4, "Cep :", "CEPCLI", Tipo::Texto, false, kAmbos},
    {4, "UF (NFe):", "ID_FINUFE", Tipo::Texto, true, kNFe},
    {4, "Município (NFe):", "ID_FINCIE", Tipo::Texto, false, kNFe},
};

/// The texts written back trimmed.
const char *const kDn2Aparados[] = {"DESNAT", "INSSUB", "NOMTRA", "CGCTRA", "INSTRA", "TENTRA", "ENDTRA", "REFTRA",
                                    "NUMTRA", "BAITRA", "CIDTRA", "UFETRA", "CEPTRA", "NRODEV", "ESPDEV", "MARDEV",
                                    "PLCTRA", "UFEPLC", "TEFCLI", "ENFCLI", "RFFCLI", "NRFCLI", "BAFCLI", "CIFCLI",
                                    "UFFCLI", "CEFCLI", "TENCLI", "ENDCLI", "REFCLI", "NUMCLI", "CGECLI", "INECLI",
                                    "BAICLI", "CIDCLI", "UFECLI", "CEPCLI", "NOMENT"};

/// The state box, its state id and its city id of each NF-e address.
struct EnderecoDn2
{
    // The state abbreviation typed by the person; changing it resets the two ids below.
    const char *uf;
    // Shown in a read-only box and derived from the state through FinUfe; the city search is
    // narrowed by it.
    const char *idUf;
    // Key of FinCie, typed or found by the search.
    const char *idCidade;
};
// The position matters: 0 is the carrier, 1 the billing address and 2 the delivery address. The
// same index selects the search button and the city label, and EdCodTraExit counts on the carrier
// being 0.
const EnderecoDn2 kDn2Enderecos[] = {
    {"UFETRA", "ID_TRAUFE", "ID_TRACIE"}, {"UFFCLI", "ID_FINUFF", "ID_FINCIF"}, {"UFECLI", "ID_FINUFE", "ID_FINCIE"}};

/// The index of the address whose city code is that column (-1 when none).
int dn2Endereco(const QString &colunaCidade)
{
    // Columns that are not a city id get -1, which callers take as an ordinary box without search
    // button or city label.
    for (int i = 0; i < int(std::size(kDn2Enderecos)); ++i)
        if (colunaCidade == QLatin1String(kDn2Enderecos[i].idCidade))
            return i;
    return -1;
}

const QString kDn2DicaCodigo = QStringLiteral("F1-Iniciais F2-Inteligente");

// The id of a state in FinUfe. Callers store an id above zero and write null for anything else, so
// an unknown state leaves the id empty instead of 0.
int dn2IdUf(const QString &uf)
{
    return Database::scalar(QStringLiteral("select ID_FINUFE from FinUfe where SIGUFE = :U"), {{QStringLiteral("U"), uf}})
        .toInt();
}
} // namespace

// The note is kept by reference and belongs to the chain, so the chain must already have one here
// and it must outlive this step.
TfmManDn2::TfmManDn2(const CadeiaNota &cadeia, QWidget *parent)
    : TfmPassoNota(cadeia, kDn2Variantes, parent)
    , m_nota(*cadeia.nota())
{
    // The chain's variant turned into the mask bit that the table uses.
    const int variante = cadeia.variante() == VarianteNota::Papel ? kPapel : kNFe;
    auto *l = new QVBoxLayout(this);
    auto *cab = new CabecalhoDegrade(this);
    cab->setObjectName(QStringLiteral("PaintBox"));
    cab->setFixedHeight(16);
    l->addWidget(cab);
    // Null until a row of the variant needs the group.
    QGridLayout *grades[std::size(kDn2Grupos)] = {};
    // Counts the boxes already placed in each group, not the grid lines.
    int linhas[std::size(kDn2Grupos)] = {};
    QWidget *anterior = nullptr;
    for (const CampoDn2 &c : kDn2Campos) {
        if (!(c.variantes & variante))
            continue;
        if (!grades[c.grupo]) {
            auto *gb = new QGroupBox(QString::fromUtf8(kDn2Grupos[c.grupo]), this);
            grades[c.grupo] = new QGridLayout(gb);
            l->addWidget(gb);
        }
        QLineEdit *ed = nullptr;
        if (c.tipo == Tipo::Valor) {
            // Charges and weights are never negative: the box refuses a minus typed, naming
            // it, and keeps the focus (as the other notes' transport steps do).
            auto *valor = new TdxDBColorCurrencyEdit(this);
            // Must be set while the pointer still has its own type, as ed is a plain QLineEdit.
            valor->setAllowNegative(false);
            ed = valor;
        } else if (c.tipo == Tipo::Documento)
            ed = new EdDocumento(this);
        else
            ed = new TdxDBColorEdit(this);
        const QString coluna = QLatin1String(c.coluna);
        ed->setObjectName(QStringLiteral("Ed") + coluna.left(1) + coluna.mid(1).toLower());
        ed->setReadOnly(c.somenteLeitura);
        ed->setEnabled(!c.somenteLeitura);
        if (c.tipo == Tipo::Texto && !c.somenteLeitura)
            connect(ed, &QLineEdit::textEdited, ed, [ed](const QString &t) {
                // Upper case is forced as the person types. setText moves the cursor to the end,
                // so the position is put back, or typing in the middle of a text would jump.
                // setText does not emit textEdited, so this does not call itself again.
                if (t != t.toUpper()) {
                    const int pos = ed->cursorPosition();
                    ed->setText(t.toUpper());
                    ed->setCursorPosition(pos);
                }
            });
        bindField(ed, m_nota.fonteCabecalho(), coluna);
        const Field *f = m_nota.cabecalho().findField(coluna);
        // Typing stops at the column's size. A column not found, or without a size, keeps the
        // editor's own limit.
        if (c.tipo == Tipo::Texto && f && f->size() > 0)
            ed->setMaxLength(f->size());
        QGridLayout *g = grades[c.grupo];
        const int n = linhas[c.grupo]++;
        g->addWidget(new QLabel(QString::fromUtf8(c.rotulo), this), n / 3, (n % 3) * 2);
        // City columns exist in the NF-e variant only, so on paper the buttons and labels of this
        // branch are not created.
        if (const int i = dn2Endereco(coluna); i >= 0) {
            // The city code, its search button and the city found.
            auto *linha = new QHBoxLayout;
            linha->setContentsMargins(0, 0, 0, 0);
            ed->setMaximumWidth(90);
            linha->addWidget(ed);
            bPsqCidade[i] = new QPushButton(QStringLiteral("..."), this);
            bPsqCidade[i]->setObjectName(QStringLiteral("bPsqCidade%1").arg(i));
            bPsqCidade[i]->setToolTip(QStringLiteral("Pesquisar código do município para nota fiscal eletrônica"));
            // In a dialog, Enter pressed in a box could otherwise click this button.
            bPsqCidade[i]->setAutoDefault(false);
            // Clicking the button leaves the focus in the box, so its leaving handler does not run
            // in the middle of the search.
            bPsqCidade[i]->setFocusPolicy(Qt::NoFocus);
            bPsqCidade[i]->setMaximumWidth(28);
            linha->addWidget(bPsqCidade[i]);
            pnCidade[i] = new QLabel(this);
            pnCidade[i]->setObjectName(QStringLiteral("pnCidade%1").arg(i));
            linha->addWidget(pnCidade[i], 1);
            g->addLayout(linha, n / 3, (n % 3) * 2 + 1);
        } else {
            g->addWidget(ed, n / 3, (n % 3) * 2 + 1);
        }
        // Every later access to a box goes through this map, by column name.
        m_caixas.insert(coluna, ed);
        if (!c.somenteLeitura) {
            // Chains each editable box to the previous one, across groups, jumping over those only
            // shown.
            if (anterior)
                setTabOrder(anterior, ed);
            anterior = ed;
        }
    }
    auto *botoes = new QHBoxLayout;
    LbText = new QLabel(this);
    LbText->setObjectName(QStringLiteral("LbText"));
    botoes->addWidget(LbText, 1);
    bcontinuar = new QPushButton(QStringLiteral("F12 - Continuar"), this);
    bcontinuar->setObjectName(QStringLiteral("bcontinuar"));
    bretornar = new QPushButton(cadeia.variante() == VarianteNota::Papel ? QStringLiteral("Esc - Retornar")
                                                                         : QStringLiteral("ESC - Retornar"),
                                this);
    bretornar->setObjectName(QStringLiteral("bretornar"));
    for (QPushButton *b : {bcontinuar, bretornar}) {
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    l->addLayout(botoes);
    connectGuarded(bcontinuar, &QPushButton::clicked, this, &TfmManDn2::bcontinuarClick);
    connectGuarded(bretornar, &QPushButton::clicked, this, &TfmManDn2::bRetornarClick);
    // The mask depends on what was typed, so it is chosen again when the box is left.
    for (const char *doc : {"CGCTRA", "CGECLI"})
        connectGuarded(caixa(QLatin1String(doc)), &QLineEdit::editingFinished, this,
                       [this, doc] { mascaraDocumento(QLatin1String(doc)); });
    // The handlers below need boxes and buttons that the paper variant does not have, such as
    // CODTRA and the city codes.
    if (variante == kNFe) {
        // The lambda keeps the pointer to the column name, which stays valid because the table is
        // static.
        for (const EnderecoDn2 &e : kDn2Enderecos)
            connectGuarded(caixa(QLatin1String(e.uf)), &QLineEdit::editingFinished, this,
                           [this, uf = e.uf] { EdUfeExit(QLatin1String(uf)); });
        connectGuarded(caixa(QStringLiteral("CODTRA")), &QLineEdit::editingFinished, this, &TfmManDn2::EdCodTraExit);
        for (int i = 0; i < int(std::size(kDn2Enderecos)); ++i) {
            connectGuarded(caixa(QLatin1String(kDn2Enderecos[i].idCidade)), &QLineEdit::editingFinished, this,
                           [this, i] { EdId_CieExit(i); });
            connectGuarded(bPsqCidade[i], &QPushButton::clicked, this, [this, i] { PesquisaMunicipio(i, Qt::Key_F1); });
        }
    }
    // Hints, digit filtering and the F1 and F2 searches all come through eventFilter, so each box
    // must have it installed.
    for (QLineEdit *ed : std::as_const(m_caixas))
        ed->installEventFilter(this);
    FormCreate();
}

void TfmManDn2::showEvent(QShowEvent *e)
{
    TfmPassoNota::showEvent(e);
    // A dialog can receive more than one show event. The flag is set before FormShow runs, so the
    // initial filling happens once and does not overwrite later typing.
    if (m_mostrado)
        return;
    m_mostrado = true;
    Application::guard([this] { FormShow(); });
}

// Prepares the record for the person: the note is put in edit first because the values filled
// below are written to it. The paper variant needs just the document masks and the focus.
void TfmManDn2::FormShow()
{
    Query &dev = m_nota.cabecalho();
    m_nota.edita();
    if (m_cadeia.variante() == VarianteNota::NFe) {
        for (const EnderecoDn2 &e : kDn2Enderecos) {
            const QString uf = dev.field(QLatin1String(e.uf)).asString().trimmed();
            // The state as it is now becomes the reference for EdUfeExit. Without it, merely
            // passing through the box would count as a change and clear the city.
            m_lembrados.insert(QLatin1String(e.uf), uf);
            // Only a missing id is looked up; one already in the note is kept.
            if (!uf.isEmpty() && dev.value(QLatin1String(e.idUf)).toInt() == 0) {
                const int id = dn2IdUf(uf);
                dev.setValue(QLatin1String(e.idUf), id > 0 ? QVariant(id) : QVariant());
            }
        }
        m_lembrados.insert(QStringLiteral("CODTRA"), dev.value(QStringLiteral("CODTRA")));
        for (int i = 0; i < int(std::size(kDn2Enderecos)); ++i) {
            const int id = dev.value(QLatin1String(kDn2Enderecos[i].idCidade)).toInt();
            // Recorded as a number, so an empty city is 0, which is also what a blank box converts
            // to in EdId_CieExit.
            m_lembrados.insert(QLatin1String(kDn2Enderecos[i].idCidade), id);
            mostraCidade(i, id);
        }
        // Weights not typed take the computed ones.
        for (const auto &[informado, calculado] : {std::pair{"INFBRT", "TOTBRT"}, std::pair{"INFLIQ", "TOTLIQ"}})
            if (dev.field(QLatin1String(informado)).asDecimal().isZero()
                && !dev.field(QLatin1String(calculado)).asDecimal().isZero())
                dev.setValue(QLatin1String(informado), dev.value(QLatin1String(calculado)));
        // The most frequent CFOPs of the items.
        const QStringList ranking = CfopsNota::maisFrequentes(QStringLiteral("FatDv2"),
                                                               RegistroDevolucao::condicaoChave(QStringLiteral("FatDv2")),
                                                               RegistroDevolucao::parametros(m_nota.chaveNota()), 3);
        // Both codes go through paraNFe as local copies and are compared with the record
        // afterwards, so the columns are written only when they differ.
        QString cf1 = dev.field(QStringLiteral("CODCF1")).asString().trimmed();
        QString cf2 = dev.field(QStringLiteral("CODCF2")).asString().trimmed();
        CfopsNota::paraNFe(ranking, cf1, cf2);
        if (cf1 != dev.field(QStringLiteral("CODCF1")).asString().trimmed())
            dev.setValue(QStringLiteral("CODCF1"), cf1);
        if (cf2 != dev.field(QStringLiteral("CODCF2")).asString().trimmed())
            dev.setValue(QStringLiteral("CODCF2"), cf2);
    }
    for (const char *doc : {"CGCTRA", "CGECLI"})
        mascaraDocumento(QLatin1String(doc));
    // The first box that can be edited; the ones before it in the table are only shown.
    caixa(QStringLiteral("DESNAT"))->setFocus();
}

// Picks the mask from the content. The carrier's document always takes the CNPJ mask; the
// customer's goes by length, so 11 characters give the CPF mask and 14 the CNPJ mask. An empty box
// has no mask. Columns whose box is not an EdDocumento are ignored.
void TfmManDn2::mascaraDocumento(const QString &coluna)
{
    auto *ed = qobject_cast<EdDocumento *>(caixa(coluna));
    if (!ed)
        return;
    const QString v = ed->documento().trimmed();
    if (v.isEmpty())
        ed->setMascara(QString());
    else if (coluna == QLatin1String("CGCTRA") || v.size() >= 12)
        ed->setMascara(EdDocumento::mascaraCnpj());
    else
        ed->setMascara(EdDocumento::mascaraCpf());
}

// Handles a state typed by the person. The city belongs to the old state, so its id and label are
// cleared before the new state's id is looked up.
void TfmManDn2::EdUfeExit(const QString &colunaUf)
{
    Query &dev = m_nota.cabecalho();
    const QString uf = caixa(colunaUf)->text().trimmed();
    // editingFinished also comes with Enter or from just passing through, so an unchanged state
    // must end here or the city would be lost.
    if (uf == m_lembrados.value(colunaUf).toString())
        return;
    m_lembrados.insert(colunaUf, uf);
    for (int i = 0; i < int(std::size(kDn2Enderecos)); ++i) {
        const EnderecoDn2 &e = kDn2Enderecos[i];
        if (colunaUf != QLatin1String(e.uf))
            continue;
        m_nota.edita();
        dev.setValue(QLatin1String(e.idCidade), QVariant());
        // Zero matches the box now blank, so leaving the city box afterwards is not taken as a
        // change.
        m_lembrados.insert(QLatin1String(e.idCidade), 0);
        if (pnCidade[i])
            pnCidade[i]->clear();
        // An empty state needs no query and gets a null id.
        const int id = uf.isEmpty() ? 0 : dn2IdUf(uf);
        dev.setValue(QLatin1String(e.idUf), id > 0 ? QVariant(id) : QVariant());
    }
}

// Copies the carrier's registration into the note when its code changes. A blank or zero code runs
// no query and blanks the copied text columns instead.
void TfmManDn2::EdCodTraExit()
{
    Query &dev = m_nota.cabecalho();
    const int codigo = caixa(QStringLiteral("CODTRA"))->text().trimmed().toInt();
    if (codigo == m_lembrados.value(QStringLiteral("CODTRA")).toInt())
        return;
    m_lembrados.insert(QStringLiteral("CODTRA"), codigo);
    // These follow the order of the select below, because they are read by position. The three
    // columns after them, at 10, 11 and 12, are the state id, the city id and the street number,
    // handled apart.
    static const char *const colunas[] = {"NOMTRA", "CGCTRA", "INSTRA", "TENTRA", "ENDTRA", "REFTRA",
                                          "BAITRA", "CIDTRA", "SIGUFE", "CEPTRA"};
    QSqlQuery q;
    bool achou = false;
    if (codigo > 0) {
        q = Database::exec(QStringLiteral("select NOMTRA, CGCTRA, INSTRA, TENTRA, ENDTRA, REFTRA, BAITRA, CIDTRA, SIGUFE,"
                                          " CEPTRA, ID_FINUFE, ID_FINCIE, NUMTRA from FinTra where CODTRA = :C"),
                           {{QStringLiteral("C"), codigo}});
        achou = q.next();
        if (!achou)
            ErroNoCampo(QStringLiteral("Transportadora %1 não Cadastrada.").arg(codigo), caixa(QStringLiteral("CODTRA")));
    }
    m_nota.edita();
    for (int i = 0; i < int(std::size(colunas)); ++i) {
        // Position 8 is the one column whose name differs: SIGUFE of the carrier goes to UFETRA of
        // the note.
        const QString coluna = i == 8 ? QStringLiteral("UFETRA") : QLatin1String(colunas[i]);
        QString v = achou ? Database::cleaned(q.value(i)).toString().trimmed() : QString();
        const Field &f = dev.field(coluna);
        // The text is cut to the size of the note's column, which need not be that of the
        // carrier's table.
        if (f.size() > 0)
            v.truncate(f.size());
        // Columns that already hold the text are not written again.
        if (f.asString() != v)
            dev.setValue(coluna, v);
    }
    // The carrier's state is the one kept now: its city is not cleared as a state typed is.
    m_lembrados.insert(QStringLiteral("UFETRA"), dev.field(QStringLiteral("UFETRA")).asString().trimmed());
    if (!achou) {
        // Cleared: the state id and city boxes blank; the ids themselves stay.
        pnCidade[0]->clear();
        m_lembrados.insert(QStringLiteral("ID_TRACIE"), dev.value(QStringLiteral("ID_TRACIE")).toInt());
    } else {
        // The carrier's street number comes with its address (a carrier cleared leaves it).
        QString numero = Database::cleaned(q.value(12)).toString().trimmed();
        if (const int tam = dev.field(QStringLiteral("NUMTRA")).size(); tam > 0)
            numero.truncate(tam);
        dev.setValue(QStringLiteral("NUMTRA"), numero);
        if (const int idUf = q.value(10).toInt(); idUf > 0)
            dev.setValue(QStringLiteral("ID_TRAUFE"), idUf);
        if (const int idCie = q.value(11).toInt(); idCie > 0) {
            dev.setValue(QStringLiteral("ID_TRACIE"), idCie);
            // Recorded together with the value, so that leaving the city box does not search for
            // it again.
            m_lembrados.insert(QStringLiteral("ID_TRACIE"), idCie);
            mostraCidade(0, idCie);
        }
    }
    // Done last, as the document may just have been filled or blanked and the mask follows its
    // content.
    mascaraDocumento(QStringLiteral("CGCTRA"));
}

// Shows the city's name and IBGE code beside its box. An id of zero, or one not in FinCie, clears
// the label. Without a label, as on paper, there is nothing to do.
void TfmManDn2::mostraCidade(int endereco, int id)
{
    if (!pnCidade[endereco])
        return;
    QSqlQuery q;
    if (id > 0)
        q = Database::exec(QStringLiteral("select NOMCIE, SIGNFE from FinCie where ID_FINCIE = :Id"),
                           {{QStringLiteral("Id"), id}});
    // The order of the test matters: for an id of zero no query was run, so next must not be
    // reached.
    if (id > 0 && q.next())
        pnCidade[endereco]->setText(Database::cleaned(q.value(0)).toString().trimmed() + QStringLiteral(" IBGE: ")
                                    + Database::cleaned(q.value(1)).toString().trimmed());
    else
        pnCidade[endereco]->clear();
}

// Refreshes the label after a city code is typed; it writes nothing to the note itself.
void TfmManDn2::EdId_CieExit(int endereco)
{
    const QString coluna = QLatin1String(kDn2Enderecos[endereco].idCidade);
    const int id = caixa(coluna)->text().trimmed().toInt();
    if (id == m_lembrados.value(coluna).toInt())
        return;
    m_lembrados.insert(coluna, id);
    mostraCidade(endereco, id);
}

// Searches for a carrier and treats the choice as if its code had been typed. With no choice the
// code stays 0 and the note is not touched.
void TfmManDn2::PesquisaTransportadora(int tecla)
{
    int codigo = 0;
    PesquisaPorTecla(tecla, this, QStringLiteral("T"), [](CamposAuxPesquisa &) {},
                     [&](const CamposAuxPesquisa &r) { codigo = r.CodTra; });
    activateWindow();
    if (codigo > 0) {
        m_nota.edita();
        // The code goes to the record first because EdCodTraExit reads it back from the bound box.
        m_nota.cabecalho().setValue(QStringLiteral("CODTRA"), codigo);
        EdCodTraExit();
    }
    caixa(QStringLiteral("CODTRA"))->setFocus();
}

// Searches for the city of an address, restricted to its state. The state id is therefore
// required, and without it the error points to the city box.
void TfmManDn2::PesquisaMunicipio(int endereco, int tecla)
{
    const EnderecoDn2 &e = kDn2Enderecos[endereco];
    Query &dev = m_nota.cabecalho();
    QLineEdit *codigo = caixa(QLatin1String(e.idCidade));
    const int idUf = dev.value(QLatin1String(e.idUf)).toInt();
    if (idUf <= 0)
        ErroNoCampo(QStringLiteral("Código para UF da NFe não informado."), codigo);
    // Any key other than F2 counts as F1; the search button passes F1.
    PesquisaPorTecla(tecla == Qt::Key_F2 ? Qt::Key_F2 : Qt::Key_F1, this, QStringLiteral("Municipios"),
                     [idUf](CamposAuxPesquisa &c) { c.Id_FinUfe = idUf; },
                     [&](const CamposAuxPesquisa &r) {
                         if (r.Id_FinCie <= 0)
                             return;
                         m_nota.edita();
                         dev.setValue(QLatin1String(e.idCidade), r.Id_FinCie);
                         // The search already returned the name and the code, so the label is
                         // written from them, and the remembered id keeps EdId_CieExit from
                         // querying again.
                         m_lembrados.insert(QLatin1String(e.idCidade), r.Id_FinCie);
                         pnCidade[endereco]->setText(r.NomCie.trimmed() + QStringLiteral(" IBGE: ") + r.SigNfe.trimmed());
                     });
    activateWindow();
    codigo->setFocus();
}

// Works on the boxes of the NF-e variant; on paper all events go straight to the base class.
// Returning true consumes the key, so the box does not receive it.
bool TfmManDn2::eventFilter(QObject *o, QEvent *e)
{
    auto *ed = qobject_cast<QLineEdit *>(o);
    if (ed && m_cadeia.variante() == VarianteNota::NFe) {
        // Finds the column from the box. An editor that is not in the map gives an empty name,
        // which matches none of the cases below.
        const QString coluna = m_caixas.key(ed);
        const int endereco = dn2Endereco(coluna);
        const bool codigo = endereco >= 0 || coluna == QLatin1String("CODTRA");
        // The hint is rewritten whenever a box gets the focus, so ordinary boxes erase the one
        // left by the previous box.
        if (e->type() == QEvent::FocusIn)
            LbText->setText(codigo ? kDn2DicaCodigo
                            : coluna == QLatin1String("TIPFRT")
                                ? QStringLiteral("Modalidade do frete: ") + ConferenciaVeiculo::modosDeFrete()
                                : QString());
        if (coluna == QLatin1String("TIPFRT") && e->type() == QEvent::KeyPress) {
            const QString t = static_cast<QKeyEvent *>(e)->text();
            // Arrows carry no text and Backspace or Enter carry a control character, so they pass;
            // a letter or a sign is swallowed.
            if (!t.isEmpty() && t.at(0).isPrint() && !t.at(0).isDigit())
                return true;
        }
        if (codigo && e->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(e);
            if (k->key() == Qt::Key_F1 || k->key() == Qt::Key_F2) {
                const int tecla = k->key();
                Application::guard([&] {
                    if (endereco >= 0)
                        PesquisaMunicipio(endereco, tecla);
                    else
                        PesquisaTransportadora(tecla);
                });
                return true;
            }
            // Codes take digits only (the editing keys still work).
            const QString t = k->text();
            if (!t.isEmpty() && t.at(0).isPrint() && !t.at(0).isDigit())
                return true;
        }
    }
    return TfmPassoNota::eventFilter(o, e);
}

// The order is fixed: finish the typing, bring it into the record, check, save, and only then go
// on in the chain. The checks read the record, not the boxes.
void TfmManDn2::bcontinuarClick()
{
    Query &dev = m_nota.cabecalho();
    // Taking the focus away fires the leaving handler of the box being typed in, so a state or
    // carrier just changed updates its dependent columns before the checks.
    if (QWidget *w = focusWidget())
        w->clearFocus();
    dev.updateRecord();
    if (m_cadeia.variante() == VarianteNota::NFe) {
        QVariantMap colunas;
        for (const char *c : {"TENTRA", "ENDTRA", "REFTRA", "BAITRA", "CIDTRA", "UFETRA", "CEPTRA", "ID_TRAUFE",
                              "ID_TRACIE", "ID_FINUFF", "ID_FINCIF", "ID_FINUFE", "ID_FINCIE"})
            colunas.insert(QLatin1String(c), dev.value(QLatin1String(c)));
        const QString falta = EntradaDevolucao::confereEnderecosNFe(colunas);
        if (!falta.isEmpty()) {
            // The check answers with the name of the column at fault, or an empty text, and that
            // name finds the box to focus.
            QLineEdit *foco = caixa(falta);
            if (foco && foco->isReadOnly()) // a state id is corrected through its state
                foco = caixa(falta == QLatin1String("ID_TRAUFE")   ? QStringLiteral("UFETRA")
                             : falta == QLatin1String("ID_FINUFF") ? QStringLiteral("UFFCLI")
                                                                   : QStringLiteral("UFECLI"));
            ErroNoCampo(QStringLiteral("Campo de preenchimento obrigatório não informado."), foco);
        }
        // Without its freight mode the note could be issued but never sent.
        if (const QString erro = ConferenciaVeiculo::confereFrete(dev.value(QStringLiteral("TIPFRT")).toString());
            !erro.isEmpty())
            ErroNoCampo(erro, caixa(QStringLiteral("TIPFRT")));
    }
    // The vehicle's plate and its state, checked as the NF-e send checks them: the paper note
    // prints them.
    if (const auto r = ConferenciaVeiculo::confere(dev.value(QStringLiteral("PLCTRA")).toString(),
                                                   dev.value(QStringLiteral("UFEPLC")).toString()))
        ErroNoCampo(r->mensagem, caixa(r->coluna));
    // Reached after the checks above, with the list of texts to be trimmed on the way to the
    // database.
    m_nota.grava(kDn2Aparados, caixa(QStringLiteral("DESNAT")));
    m_nota.mostraTotais();
    // When the chain goes on, this step is finished. Otherwise it stays open, so the note is read
    // again and put back in edit for the person to continue.
    if (segue(PassoNota::Cabecalho)) {
        accept();
        return;
    }
    m_nota.rele();
    m_nota.edita();
    caixa(QStringLiteral("DESNAT"))->setFocus();
}

// Accepting and rejecting the dialog both end here. After a continue the header has already been
// saved, so what is discarded is an edit left pending, as when the person returns with Esc.
void TfmManDn2::done(int r)
{
    Application::guard([this] { m_nota.descarta(); });
    TfmPassoNota::done(r);
}
