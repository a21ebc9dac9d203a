/*
 * Builds the header step of issuing an other-type note, in a paper or an NF-e layout, with boxes
 * bound to the columns of the note's header record. The constructor lays out the boxes, and the
 * first show fills in state ids, weights and CFOPs that can be derived. From then on the event
 * filter turns focus changes and F1/F2 into exits and searches, which compare the record with the
 * values kept in m_lembrados to tell a real change from a mere visit. F12 trims and saves the
 * record, checking it first for the NF-e, and hands over to the next step. Closing the window
 * discards what was not saved.
 */
#include "othernotes/TfmManNg1.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSqlQuery>
#include <QVBoxLayout>

#include "controls/FocusColor.h"
#include "controls/Mensagens.h"
#include "controls/PintaDegrade.h"
#include "controls/ThEditAlfa.h"
#include "lookup/TfmAuxPesquisa.h"
#include "notes/NotaEmEmissao.h"
#include "othernotes/EmissaoOutraNota.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/FieldBinding.h"

using namespace outras::emissao;

namespace {
// One entry per variant, handed to the base constructor with the chain.
const TextosVariante kNg1Variantes[] = {
    {VarianteNota::Papel, "fmManNg1", "Outros Tipos de Notas Fiscais"},
    {VarianteNota::NFe, "fmManNg1_NFE", "Outros tipos de notas fiscais - Emissão da NF-e"},
};

/// The columns written back trimmed on F12, in this order (paper; the NF-e list after it).
const char *const kNg1AparadosPapel[] = {"CODCF1", "CODCF2", "DESNAT", "INSSUB", "NOMTRA", "CGCTRA", "INSTRA",
                                         "TENTRA", "ENDTRA", "NUMTRA", "BAITRA", "CIDTRA", "UFETRA", "CEPTRA",
                                         "NROGER", "PLCTRA", "UFEPLC", "NOMENT", "TENCLI", "ENDCLI", "NUMCLI",
                                         "CGECLI", "INECLI", "BAICLI", "CIDCLI", "UFECLI", "CEPCLI"};
// Walked twice on F12 for the NF-e: first to trim the record before the header check, then by
// grava when it saves.
const char *const kNg1AparadosNFe[] = {"CODCF1", "CODCF2", "DESNAT", "INSSUB", "NOMTRA", "CGCTRA", "INSTRA", "TENTRA",
                                       "ENDTRA", "REFTRA", "NUMTRA", "BAITRA", "CIDTRA", "UFETRA", "CEPTRA", "NROGER",
                                       "ESPGER", "MARGER", "PLCTRA", "UFEPLC", "CEFCLI", "TEFCLI", "ENFCLI", "RFFCLI",
                                       "NRFCLI", "BAFCLI", "CIFCLI", "UFFCLI", "CEPCLI", "TENCLI", "ENDCLI", "REFCLI",
                                       "NUMCLI", "BAICLI", "CIDCLI", "UFECLI", "CGECLI", "INECLI"};

/// The three addresses of the NF-e: their state text, state id and city id columns and boxes.
struct EnderecoNg1
{
    // Column names in the header record. The row order is a contract: 0 is the carrier, 1 billing,
    // 2 delivery, and the same index selects pnUf, pnCidade and the object names given in
    // endereco.
    const char *uf, *idUf, *idCidade;
    // Object names of the boxes. They must equal the names montaNFe and endereco give, because
    // eventFilter finds the address of a box by comparing them.
    const char *edUf, *edIdCidade;
};
const EnderecoNg1 kNg1Enderecos[] = {
    {"UFETRA", "ID_TRAUFE", "ID_TRACIE", "EdUfeTra", "EdId_TraCie"},
    {"UFFCLI", "ID_FINUFF", "ID_FINCIF", "EdUffCli", "EdId_FinCif"},
    {"UFECLI", "ID_FINUFE", "ID_FINCIE", "EdUfeCli", "EdId_FinCie"},
};

// Shown in LbText while a carrier or city code box of the NF-e has the focus.
const QString kNg1DicaCodigo = QStringLiteral("F1-Iniciais F2-Inteligente");

// Looks up the id of a state by its abbreviation. Callers take a result below 1 as not found and
// write null to the id column instead.
int ng1IdEstado(const QString &uf)
{
    const int id = Database::scalar(QStringLiteral("select Id_FinUfe from FinUfe where SigUfe = :uf"), {{QStringLiteral("uf"), uf}})
                       .toInt();
    return id;
}
} // namespace

// The chain must already hold a note, since it is dereferenced here without a test. m_lay has to
// exist before montaNFe or montaPapel runs, as secao adds its titles and grids to it.
TfmManNg1::TfmManNg1(const CadeiaNota &cadeia, QWidget *parent)
    : TfmPassoNota(cadeia, kNg1Variantes, parent)
    , m_nota(*cadeia.nota())
    , m_nfe(cadeia.variante() == VarianteNota::NFe)
{
    m_lay = new QVBoxLayout(this);
    PaintBox = new CabecalhoDegrade(this);
    PaintBox->setObjectName(QStringLiteral("PaintBox"));
    PaintBox->setMinimumHeight(8);
    m_lay->addWidget(PaintBox);
    if (m_nfe)
        montaNFe();
    else
        montaPapel();
    auto *botoes = new QHBoxLayout;
    // The hint label belongs to the NF-e alone, which is why eventFilter tests LbText before
    // writing to it.
    if (m_nfe) {
        LbText = new QLabel(this);
        LbText->setObjectName(QStringLiteral("LbText"));
        botoes->addWidget(LbText);
    }
    botoes->addStretch();
    bcontinuar = new QPushButton(QStringLiteral("F12 - Continuar"), this);
    bcontinuar->setObjectName(QStringLiteral("bcontinuar"));
    bretornar = new QPushButton(m_nfe ? QStringLiteral("ESC - Retornar") : QStringLiteral("Esc - Retornar"), this);
    bretornar->setObjectName(QStringLiteral("bretornar"));
    for (QPushButton *b : {bcontinuar, bretornar}) {
        // In a dialog an auto-default button can be pressed by Enter; without this, Enter in a box
        // could continue or leave the step.
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    m_lay->addLayout(botoes);
    connectGuarded(bcontinuar, &QPushButton::clicked, this, &TfmManNg1::bcontinuarClick);
    connectGuarded(bretornar, &QPushButton::clicked, this, &TfmManNg1::bRetornarClick);
    FormCreate();
    m_nota.edita();
}

// ---------------------------------------------------------------- building

void TfmManNg1::secao(const QString &titulo)
{
    // Opens a titled block with a grid of its own and restarts the row and column counters. The
    // box builders place their widgets in m_grade, so a section must be opened before the first of
    // them is called.
    auto *l = new QLabel(titulo, this);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    m_lay->addWidget(l);
    m_grade = new QGridLayout;
    m_grade->setVerticalSpacing(2);
    m_lay->addLayout(m_grade);
    m_linha = 0;
    m_coluna = 0;
}

void TfmManNg1::linha()
{
    // Only the counters move; the grid itself grows when the next widget is placed.
    ++m_linha;
    m_coluna = 0;
}

namespace {
// Places a label and its box in the grid, then binds the box to its column. The column counter is
// taken by reference and moves on by one cell for the label plus the width of the box: starting at
// 0 with a box 3 cells wide, the label takes 0, the box 1 to 3, and the next label goes to 4.
template <typename T> T *ng1Liga(TfmManNg1 *form, QGridLayout *grade, int linha, int &coluna, T *ed, const char *nome,
                                 const char *col, const QString &rotulo, bool editavel, int colunas, DataSource *ds)
{
    // The object name is what eventFilter uses to recognise the box, so renaming one silently
    // disconnects its exit and its search.
    ed->setObjectName(QLatin1String(nome));
    grade->addWidget(new QLabel(rotulo, form), linha, coluna++);
    grade->addWidget(ed, linha, coluna, 1, colunas);
    coluna += colunas;
    FieldBinding *b = bindField(ed, ds, QLatin1String(col));
    // A box that is only shown is also taken out of the tab order and cannot be clicked into, so
    // the keyboard passes it by.
    if (!editavel) {
        b->setReadOnly(true);
        ed->setFocusPolicy(Qt::NoFocus);
    }
    return ed;
}
} // namespace

QWidget *TfmManNg1::texto(const char *nome, const char *coluna, const QString &rotulo, bool editavel, int colunas)
{
    // The event filter gives this box its exit handling, and the entry in m_campos files it under
    // the same name that its widget carries.
    auto *ed = new TdxDBColorEdit(this);
    ed->setValidator(ValidadorMaiusculas(ed));
    // The typing limit comes from the column itself. A column that is missing, not text or without
    // a declared size leaves the box with its default limit.
    if (const Field *f = m_nota.cabecalho().findField(QLatin1String(coluna)); f && f->isText() && f->size() > 0)
        ed->setMaxLength(f->size());
    ed->installEventFilter(this);
    m_campos.insert(QLatin1String(nome), ed);
    return ng1Liga(this, m_grade, m_linha, m_coluna, ed, nome, coluna, rotulo, editavel, colunas, m_nota.fonteCabecalho());
}

// Unlike the other builders this one installs no event filter, as no amount has an exit or a
// search. The focus policy for shown NF-e amounts must be set after ng1Liga, which would otherwise
// put it back to none.
QWidget *TfmManNg1::valor(const char *nome, const char *coluna, const QString &rotulo, bool editavel, int decimais)
{
    auto *ed = new TdxDBColorCurrencyEdit(this);
    ed->setDecimals(decimais);
    ed->setAlignment(Qt::AlignRight);
    ed->setAllowNegative(false);
    m_campos.insert(QLatin1String(nome), ed);
    ng1Liga(this, m_grade, m_linha, m_coluna, ed, nome, coluna, rotulo, editavel, 1, m_nota.fonteCabecalho());
    // The NF-e's charges are shown, not typed, in this step: the keyboard still reaches them,
    // read-only, as it reaches every amount of the note.
    if (!editavel && m_nfe)
        ed->setFocusPolicy(Qt::StrongFocus);
    return ed;
}

QWidget *TfmManNg1::documento(const char *nome, const char *coluna, const QString &rotulo)
{
    // Created without choosing a mask here: EdCgeCliExit and EdCgcTraExit set it from the document
    // itself, and they need the event filter to be run on leaving.
    auto *ed = new EdDocumento(this);
    ed->installEventFilter(this);
    m_campos.insert(QLatin1String(nome), ed);
    return ng1Liga(this, m_grade, m_linha, m_coluna, ed, nome, coluna, rotulo, true, 1, m_nota.fonteCabecalho());
}

// An empty box is accepted, and nine digits are the most that can be typed: the largest code,
// 999999999, still fits the int that inteiroDe returns.
QWidget *TfmManNg1::codigo(const char *nome, const char *coluna, const QString &rotulo, bool editavel)
{
    auto *ed = new TdxDBColorEdit(this);
    // Digits only.
    ed->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), ed));
    ed->setAlignment(Qt::AlignRight);
    ed->installEventFilter(this);
    m_campos.insert(QLatin1String(nome), ed);
    return ng1Liga(this, m_grade, m_linha, m_coluna, ed, nome, coluna, rotulo, editavel, 1, m_nota.fonteCabecalho());
}

// The order of the calls is the layout. Each builder takes the next free cells of the current row,
// so a call added or removed shifts those after it up to the next linha or secao.
void TfmManNg1::montaPapel()
{
    secao(QStringLiteral("Nota Fiscal "));
    texto("EdFlgSai", "FLGSAI", QStringLiteral("Saida"), false);
    texto("EdFlgEnt", "FLGENT", QStringLiteral("Entrada"), false);
    texto("EdCodCf1", "CODCF1", QStringLiteral("CFOP 1 :"));
    // Shown only: its value comes from the items, through aplicaCfops in FormShow.
    texto("EdCodCf2", "CODCF2", QStringLiteral("CFOP 2 :"), false);
    linha();
    texto("EdDesNat", "DESNAT", QStringLiteral("Nat. Operação :"), true, 3);
    texto("EdInsSub", "INSSUB", QStringLiteral("Inscr. do Sub. Trib.:"));
    secao(QStringLiteral("Cálculo do Imposto"));
    valor("EdTotFrt", "TOTFRT", QStringLiteral("Valor do Frete :"), true);
    valor("EdTotSeg", "TOTSEG", QStringLiteral("Valor do Seguro :"), true);
    valor("EdTotDes", "TOTDES", QStringLiteral("Outras Despesas Acessórias :"), true);
    secao(QStringLiteral("Transportador/Volumes Transportados"));
    texto("EdNomTra", "NOMTRA", QStringLiteral("Nome/Razão Social :"), true, 3);
    documento("EdCgcTra", "CGCTRA", QStringLiteral("C.N.P.J :"));
    texto("EdInsTra", "INSTRA", QStringLiteral("Inscrição Estadual :"));
    linha();
    texto("EdTenTra", "TENTRA", QStringLiteral("Endereço:"));
    texto("EdEndTra", "ENDTRA", QString(), true, 3);
    texto("EdNumTra", "NUMTRA", QStringLiteral("No :"));
    linha();
    texto("EdBaiTra", "BAITRA", QStringLiteral("Bairro :"));
    texto("EdCidTra", "CIDTRA", QStringLiteral("Cidade :"));
    texto("EdUfeTra", "UFETRA", QStringLiteral("UF :"));
    texto("EdCepTra", "CEPTRA", QStringLiteral("Cep :"));
    linha();
    texto("EdPlcTra", "PLCTRA", QStringLiteral("Placa :"));
    texto("EdUfePlc", "UFEPLC", QStringLiteral("UF :"));
    texto("EdTipFrt", "TIPFRT", QStringLiteral("Frete :"), false);
    linha();
    codigo("EdAltVol", "ALTVOL", QStringLiteral("Quantidade Volumes :"));
    texto("EdNroGer", "NROGER", QStringLiteral("Número :"));
    texto("EdEspGer", "ESPGER", QStringLiteral("Especie:"));
    texto("EdMarGer", "MARGER", QStringLiteral("Marca :"));
    linha();
    valor("EdInfBrt", "INFBRT", QStringLiteral("Peso Bruto :"), true);
    valor("EdInfLiq", "INFLIQ", QStringLiteral("Peso Liquido :"), true);
    secao(QStringLiteral("Informações para Entrega"));
    texto("EdNomEnt", "NOMENT", QStringLiteral("Razão Social :"), true, 3);
    linha();
    texto("EdTenCli", "TENCLI", QStringLiteral("Endereço:"));
    texto("EdEndCli", "ENDCLI", QString(), true, 3);
    texto("EdNumCli", "NUMCLI", QStringLiteral("No :"));
    linha();
    documento("EdCgeCli", "CGECLI", QStringLiteral("C.N.P.J :"));
    texto("EdIneCli", "INECLI", QStringLiteral("Inscrição Estadual :"));
    linha();
    texto("EdBaiCli", "BAICLI", QStringLiteral("Bairro :"));
    texto("EdCidCli", "CIDCLI", QStringLiteral("Cidade :"));
    texto("EdUfeCli", "UFECLI", QStringLiteral("UF :"));
    texto("EdCepCli", "CEPCLI", QStringLiteral("Cep :"));
}

// Adds the NF-e cells of one address to the current row: state id, city code box, search button
// and city name.
void TfmManNg1::endereco(int i)
{
    const EnderecoNg1 &e = kNg1Enderecos[i];
    // This label and pnCidade are not bound to a column. Code that changes the state or city id
    // must also write their text, or the window goes on showing the old one.
    pnUf[i] = new QLabel(this);
    pnUf[i]->setObjectName(QStringLiteral("pnId_%1").arg(i == 0 ? QStringLiteral("TraUfe") : i == 1 ? QStringLiteral("FinUff")
                                                                                                     : QStringLiteral("FinUfe")));
    m_grade->addWidget(new QLabel(QStringLiteral("UF (NFe):"), this), m_linha, m_coluna++);
    m_grade->addWidget(pnUf[i], m_linha, m_coluna++);
    codigo(e.edIdCidade, e.idCidade, QStringLiteral("Município (NFe):"));
    auto *botao = new QPushButton(QStringLiteral("..."), this);
    botao->setObjectName(i == 0 ? QStringLiteral("sbTraCie") : i == 1 ? QStringLiteral("sbPsqCif") : QStringLiteral("sbPsqCie"));
    botao->setToolTip(QStringLiteral("Pesquisar código do município para nota fiscal eletrônica"));
    botao->setAutoDefault(false);
    // A click leaves the focus where it was, so pressing the button does not itself run the exit
    // of the box being typed in.
    botao->setFocusPolicy(Qt::NoFocus);
    m_grade->addWidget(botao, m_linha, m_coluna++);
    pnCidade[i] = new QLabel(this);
    pnCidade[i]->setObjectName(i == 0 ? QStringLiteral("pnNomCia") : i == 1 ? QStringLiteral("pnNomCif") : QStringLiteral("pnNomCie"));
    m_grade->addWidget(pnCidade[i], m_linha, m_coluna++, 1, 3);
    // The index is captured by value, as each button must keep its own address after this method
    // returns.
    connectGuarded(botao, &QPushButton::clicked, this, [this, i] { PesquisaMunicipio(i, Qt::Key_F1); });
}

void TfmManNg1::montaNFe()
{
    secao(QStringLiteral("Cálculo do imposto"));
    // Editable in both twins: nothing else gives the NF-e its nature of the operation.
    texto("EdDesNat", "DESNAT", QStringLiteral("Nat. operação:"), true, 3);
    texto("EdInsSub", "INSSUB", QStringLiteral("Inscr. do subst. trib.:"));
    linha();
    valor("EdTotFrt", "TOTFRT", QStringLiteral("Valor do frete:"), false);
    valor("EdTotSeg", "TOTSEG", QStringLiteral("Valor do seguro:"), false);
    // Same box name as on paper but another column: TOTOUTDESP here, TOTDES there.
    valor("EdTotDes", "TOTOUTDESP", QStringLiteral("Outras despesas acessórias:"), false);
    secao(QStringLiteral("Transportador/Volumes transportados"));
    codigo("EdCodTra", "CODTRA", QStringLiteral("Transportadora:"));
    texto("EdNomTra", "NOMTRA", QStringLiteral("Nome/Razão social:"), true, 3);
    linha();
    documento("EdCgcTra", "CGCTRA", QStringLiteral("CNPJ:"));
    texto("EdInsTra", "INSTRA", QStringLiteral("Inscrição estadual:"));
    linha();
    texto("EdTenTra", "TENTRA", QStringLiteral("Endereço:"));
    texto("EdEndTra", "ENDTRA", QString(), true, 3);
    texto("EdNumTra", "NUMTRA", QStringLiteral("No :"));
    texto("EdRefTra", "REFTRA", QStringLiteral("Complemento:"));
    linha();
    texto("EdBaiTra", "BAITRA", QStringLiteral("Bairro:"));
    texto("EdCidTra", "CIDTRA", QStringLiteral("Cidade:"));
    texto("EdUfeTra", "UFETRA", QStringLiteral("UF:"));
    texto("EdCepTra", "CEPTRA", QStringLiteral("Cep:"));
    linha();
    // Its number must match the address whose boxes were just laid out: 0 carrier here, 1 billing
    // and 2 delivery further down.
    endereco(0);
    linha();
    texto("EdPlcTra", "PLCTRA", QStringLiteral("Placa:"));
    texto("EdUfePlc", "UFEPLC", QStringLiteral("UF:"));
    codigo("EdAltVol", "ALTVOL", QStringLiteral("Total de volumes:"));
    texto("EdNroGer", "NROGER", QStringLiteral("Número:"));
    linha();
    texto("EdEspGer", "ESPGER", QStringLiteral("Especie:"));
    texto("EdMarGer", "MARGER", QStringLiteral("Marca:"));
    valor("EdInfBrt", "INFBRT", QStringLiteral("Peso bruto:"), true, 4);
    valor("EdInfLiq", "INFLIQ", QStringLiteral("Peso liquido:"), true, 4);
    secao(QStringLiteral("Endereço de faturamento"));
    texto("EdTefCli", "TEFCLI", QStringLiteral("Endereço:"));
    texto("EdEnfCli", "ENFCLI", QString(), true, 3);
    texto("EdNrfCli", "NRFCLI", QStringLiteral("No:"));
    texto("EdRffCli", "RFFCLI", QStringLiteral("Complemento:"));
    linha();
    texto("EdBafCli", "BAFCLI", QStringLiteral("Bairro:"));
    texto("EdCifCli", "CIFCLI", QStringLiteral("Cidade:"));
    texto("EdUffCli", "UFFCLI", QStringLiteral("UF:"));
    texto("EdCefCli", "CEFCLI", QStringLiteral("Cep:"));
    linha();
    endereco(1);
    secao(QStringLiteral("Endereço de entrega"));
    texto("EdTenCli", "TENCLI", QStringLiteral("Endereço:"));
    texto("EdEndCli", "ENDCLI", QString(), true, 3);
    texto("EdNumCli", "NUMCLI", QStringLiteral("No:"));
    texto("EdRefCli", "REFCLI", QStringLiteral("Complemento:"));
    linha();
    documento("EdCgeCli", "CGECLI", QStringLiteral("CNPJ/CPF:"));
    texto("EdIneCli", "INECLI", QStringLiteral("Inscrição Est./RG:"));
    linha();
    texto("EdBaiCli", "BAICLI", QStringLiteral("Bairro:"));
    texto("EdCidCli", "CIDCLI", QStringLiteral("Cidade:"));
    texto("EdUfeCli", "UFECLI", QStringLiteral("UF:"));
    texto("EdCepCli", "CEPCLI", QStringLiteral("Cep:"));
    linha();
    endereco(2);
}

// ---------------------------------------------------------------- show

QString TfmManNg1::textoDe(const char *coluna) const
{
    // Reads the record, not the box: text still being typed is not seen until the box has handed
    // it to its column.
    return m_nota.cabecalho().field(QLatin1String(coluna)).asString();
}

int TfmManNg1::inteiroDe(const char *coluna) const { return m_nota.cabecalho().field(QLatin1String(coluna)).asInt(); }

void TfmManNg1::showEvent(QShowEvent *e)
{
    TfmPassoNota::showEvent(e);
    // Qt sends a show event again when a hidden window comes back. FormShow must run once, or it
    // would take the current values as the remembered ones and hide a change from the exits.
    if (m_mostrado)
        return;
    m_mostrado = true;
    Application::guard([this] { FormShow(); });
}

void TfmManNg1::mostraCidade(int i, int idCidade)
{
    QSqlQuery q = Database::exec(QStringLiteral("select NomCie, SigNfe from FinCie where Id_FinCie = :id"),
                                 {{QStringLiteral("id"), idCidade}});
    QString nome, ibge;
    if (q.next()) {
        nome = Database::cleaned(q.value(0)).toString().trimmed();
        ibge = Database::cleaned(q.value(1)).toString().trimmed();
    }
    // When the city is not found both parts are empty and the label shows just the IBGE caption.
    pnCidade[i]->setText(nome + QStringLiteral(" IBGE: ") + ibge);
}

void TfmManNg1::FormShow()
{
    Query &ger = m_nota.cabecalho();
    // Without a header record there is nothing to derive, and the boxes stay as they are.
    if (!ger.isActive() || ger.isEmpty())
        return;
    if (m_nfe) {
        // The starting values against which the exits compare. Without them, the first visit to a
        // filled carrier box would count as a change and load the carrier over what the note
        // holds.
        for (const char *c : {"CODTRA", "UFETRA", "UFFCLI", "UFECLI", "ID_TRACIE", "ID_FINCIF", "ID_FINCIE"})
            m_lembrados.insert(QLatin1String(c), Database::cleaned(ger.value(QLatin1String(c))));
    }
    m_nota.edita();
    if (m_nfe) {
        for (int i = 0; i < 3; ++i) {
            const EnderecoNg1 &e = kNg1Enderecos[i];
            const QString uf = textoDe(e.uf).trimmed();
            // Only a state that has text but no id yet is looked up; an id already stored is kept.
            // If the text is unknown the column is set to null, and the label stays blank because
            // the test below finds no positive id.
            if (!uf.isEmpty() && inteiroDe(e.idUf) == 0) {
                const int id = ng1IdEstado(textoDe(e.uf));
                ger.setValue(QLatin1String(e.idUf), id >= 1 ? QVariant(id) : QVariant());
            }
            if (inteiroDe(e.idUf) > 0)
                pnUf[i]->setText(QString::number(inteiroDe(e.idUf)));
            if (m_lembrados.value(QLatin1String(e.idCidade)).toInt() > 0)
                mostraCidade(i, m_lembrados.value(QLatin1String(e.idCidade)).toInt());
        }
    }
    // The informed weights start from the computed ones.
    if (ger.field(QStringLiteral("INFBRT")).asDecimal().isZero())
        ger.setValue(QStringLiteral("INFBRT"), ger.value(QStringLiteral("TOTBRT")));
    if (ger.field(QStringLiteral("INFLIQ")).asDecimal().isZero())
        ger.setValue(QStringLiteral("INFLIQ"), ger.value(QStringLiteral("TOTLIQ")));
    // The CFOPs of the items.
    QString cf1 = textoDe("CODCF1"), cf2 = textoDe("CODCF2");
    // Works on local copies, so that a CFOP is written to the record only when it came out
    // different from the stored one.
    aplicaCfops(cfopsMaisFrequentes(m_nota.chaveNota()), m_nfe, cf1, cf2);
    if (cf1 != textoDe("CODCF1"))
        ger.setValue(QStringLiteral("CODCF1"), cf1);
    if (cf2 != textoDe("CODCF2"))
        ger.setValue(QStringLiteral("CODCF2"), cf2);
    // Called directly because no box has lost the focus yet; this gives the documents already
    // stored their masks on opening.
    EdCgeCliExit();
    EdCgcTraExit();
    campo(QStringLiteral("EdDesNat"))->setFocus();
}

// ---------------------------------------------------------------- exits

namespace {
void ng1AplicaMascara(EdDocumento *ed, Mascara m)
{
    // Any result other than no mask or CPF gets the CNPJ mask.
    ed->setMascara(m == Mascara::Nenhuma ? QString() : m == Mascara::Cpf ? EdDocumento::mascaraCpf() : EdDocumento::mascaraCnpj());
}
} // namespace

void TfmManNg1::EdCgeCliExit()
{
    // The cast holds because both layouts build EdCgeCli with documento; building it with another
    // method would break it. The same goes for EdCgcTra below.
    auto *ed = static_cast<EdDocumento *>(campo(QStringLiteral("EdCgeCli")));
    ng1AplicaMascara(ed, mascaraDocumento(ed->documento()));
}

void TfmManNg1::EdCgcTraExit()
{
    auto *ed = static_cast<EdDocumento *>(campo(QStringLiteral("EdCgcTra")));
    ng1AplicaMascara(ed, mascaraDocumento(ed->documento(), true));
}

void TfmManNg1::EdCodTraExit()
{
    Query &ger = m_nota.cabecalho();
    const int codTra = inteiroDe("CODTRA");
    // An unchanged code leaves at once, so carrier data corrected by hand in the note is not
    // overwritten when the user merely passes through the box.
    if (codTra == m_lembrados.value(QStringLiteral("CODTRA")).toInt())
        return;
    m_lembrados.insert(QStringLiteral("CODTRA"), codTra);
    const char *const colunas[] = {"NOMTRA", "CGCTRA", "INSTRA", "TENTRA", "ENDTRA", "REFTRA",
                                   "BAITRA", "CIDTRA", "UFETRA", "CEPTRA"};
    // An empty or zero code means no carrier: the text columns are blanked without a query.
    if (codTra < 1) {
        for (const char *c : colunas)
            ger.setValue(QLatin1String(c), QString());
        m_lembrados.insert(QStringLiteral("ID_TRACIE"), ger.value(QStringLiteral("ID_TRACIE")));
        pnUf[0]->clear();
        pnCidade[0]->clear();
        return;
    }
    QSqlQuery q = Database::exec(QStringLiteral("select NomTra, CgcTra, InsTra, TenTra, EndTra, RefTra, BaiTra, CidTra, SigUfe,"
                                                " CepTra, NumTra, Id_FinUfe, Id_FinCie from FinTra where CodTra = :cod"),
                                 {{QStringLiteral("cod"), codTra}});
    const bool achou = q.next();
    // The first ten columns of the query stand in the same order as colunas, so index 8 carries
    // SigUfe to UFETRA. NumTra, Id_FinUfe and Id_FinCie follow as 10, 11 and 12; a column added to
    // the query has to go after them. A code that is not found blanks the texts.
    for (int i = 0; i < 10; ++i)
        ger.setValue(QLatin1String(colunas[i]), achou ? Database::cleaned(q.value(i)).toString().trimmed() : QString());
    ger.setValue(QStringLiteral("NUMTRA"), achou ? Database::cleaned(q.value(10)).toString().trimmed() : QString());
    // Keeps the state box in step with the loaded carrier. Otherwise leaving that box would look
    // like a change of state, and EdUfeExit would clear the city id set below.
    m_lembrados.insert(QStringLiteral("UFETRA"), textoDe("UFETRA"));
    if (achou && q.value(11).toInt() > 0) {
        ger.setValue(QStringLiteral("ID_TRAUFE"), q.value(11).toInt());
        pnUf[0]->setText(QString::number(q.value(11).toInt()));
    }
    if (achou && q.value(12).toInt() > 0) {
        ger.setValue(QStringLiteral("ID_TRACIE"), q.value(12).toInt());
        // Remembered as well, so that leaving the city box does not read the same city again.
        m_lembrados.insert(QStringLiteral("ID_TRACIE"), q.value(12).toInt());
        mostraCidade(0, q.value(12).toInt());
    }
}

void TfmManNg1::EdUfeExit(int i)
{
    const EnderecoNg1 &e = kNg1Enderecos[i];
    Query &ger = m_nota.cabecalho();
    const QString uf = textoDe(e.uf);
    if (uf == m_lembrados.value(QLatin1String(e.uf)).toString())
        return;
    m_lembrados.insert(QLatin1String(e.uf), uf);
    // The city belonged to the previous state. Changing the delivery state from SP to RJ sets
    // ID_FINCIE to null and ID_FINUFE to the id of RJ.
    ger.setValue(QLatin1String(e.idCidade), QVariant());
    const int id = ng1IdEstado(uf);
    ger.setValue(QLatin1String(e.idUf), id > 0 ? QVariant(id) : QVariant());
    if (id > 0)
        pnUf[i]->setText(QString::number(id));
}

void TfmManNg1::EdId_CieExit(int i)
{
    const EnderecoNg1 &e = kNg1Enderecos[i];
    const int id = inteiroDe(e.idCidade);
    // The name is read again only when the code really changed, which spares a query on each pass
    // through the box.
    if (id == m_lembrados.value(QLatin1String(e.idCidade)).toInt())
        return;
    m_lembrados.insert(QLatin1String(e.idCidade), id);
    mostraCidade(i, id);
}

void TfmManNg1::PesquisaMunicipio(int i, int tecla)
{
    const EnderecoNg1 &e = kNg1Enderecos[i];
    QWidget *caixa = campo(QLatin1String(e.edIdCidade));
    const int idUf = inteiroDe(e.idUf);
    // The search is restricted to one state, so it cannot start without its id. No return follows:
    // stopping here depends on ErroNoCampo not coming back.
    if (idUf <= 0)
        ErroNoCampo(QStringLiteral("Código para UF da NFe não informado."), caixa);
    // Any key other than F2 is treated as F1. The first function passes the state to the search,
    // the second receives the chosen city and ignores a result without a positive id.
    PesquisaPorTecla(tecla == Qt::Key_F2 ? Qt::Key_F2 : Qt::Key_F1, this, QStringLiteral("Municipios"),
                     [idUf](CamposAuxPesquisa &c) { c.Id_FinUfe = idUf; },
                     [&](const CamposAuxPesquisa &r) {
                         if (r.Id_FinCie <= 0)
                             return;
                         // m_lembrados is left alone, so leaving the box after a new choice still
                         // runs EdId_CieExit in full and reads the name from FinCie.
                         m_nota.cabecalho().setValue(QLatin1String(e.idCidade), r.Id_FinCie);
                         pnCidade[i]->setText(r.NomCie.trimmed() + QStringLiteral(" IBGE: ") + r.SigNfe.trimmed());
                     });
    if (caixa)
        caixa->setFocus();
}

void TfmManNg1::PesquisaTransportadora(int tecla)
{
    int codigo = 0;
    // The function that receives the choice writes to a local variable read just below, so the
    // search has to finish before PesquisaPorTecla returns. With nothing chosen the code stays 0
    // and the note is untouched.
    PesquisaPorTecla(tecla, this, QStringLiteral("T"), [](CamposAuxPesquisa &) {},
                     [&](const CamposAuxPesquisa &r) { codigo = r.CodTra; });
    if (codigo > 0) {
        m_nota.cabecalho().setValue(QStringLiteral("CODTRA"), codigo);
        // Setting the column by code does not leave the box, so the exit is called here to load
        // the carrier. When the box is really left later, the code is already remembered and
        // nothing is loaded twice.
        EdCodTraExit();
    }
    campo(QStringLiteral("EdCodTra"))->setFocus();
}

bool TfmManNg1::eventFilter(QObject *o, QEvent *e)
{
    if (!o->isWidgetType())
        return TfmPassoNota::eventFilter(o, e);
    auto *w = static_cast<QWidget *>(o);
    const QString nome = w->objectName();
    // The prefix covers the three city code boxes, whose names all begin with EdId_.
    const bool codigoNFe = m_nfe && (nome == QLatin1String("EdCodTra") || nome.startsWith(QLatin1String("EdId_")));
    if (e->type() == QEvent::FocusIn && LbText)
        LbText->setText(codigoNFe ? kNg1DicaCodigo : QString());
    // Paper: releasing a key or a mouse button in the delivery document box takes its mask
    // off, so either a CPF or a CNPJ can be typed; leaving the box sets it again.
    if (!m_nfe && nome == QLatin1String("EdCgeCli")
        && (e->type() == QEvent::KeyRelease || e->type() == QEvent::MouseButtonRelease)) {
        auto *ed = static_cast<EdDocumento *>(w);
        // Tested first so that the mask is taken off once and not set again at every further key.
        if (!ed->mascara().isEmpty())
            Application::guard([&] { ed->setMascara(QString()); });
    }
    if (e->type() == QEvent::KeyPress && codigoNFe) {
        const int tecla = static_cast<QKeyEvent *>(e)->key();
        if (tecla == Qt::Key_F1 || tecla == Qt::Key_F2) {
            Application::guard([&] {
                if (nome == QLatin1String("EdCodTra"))
                    PesquisaTransportadora(tecla);
                else
                    for (int i = 0; i < 3; ++i)
                        if (nome == QLatin1String(kNg1Enderecos[i].edIdCidade))
                            PesquisaMunicipio(i, tecla);
            });
            // The key stops here; neither the box nor the base class sees an F1 or F2 that has
            // opened a search.
            return true;
        }
    }
    // The exits are skipped when the focus is lost because the window is no longer visible, so
    // closing it starts no lookups.
    if (e->type() == QEvent::FocusOut && isVisible()) {
        // Let the box hand its text to its column first, then the exit of that box.
        Application::guard([&] {
            if (nome == QLatin1String("EdCgeCli"))
                EdCgeCliExit();
            else if (nome == QLatin1String("EdCgcTra"))
                EdCgcTraExit();
            else if (m_nfe && nome == QLatin1String("EdCodTra"))
                EdCodTraExit();
            else if (m_nfe)
                for (int i = 0; i < 3; ++i) {
                    // A box that matches none of the three addresses falls through without an
                    // exit.
                    if (nome == QLatin1String(kNg1Enderecos[i].edUf))
                        EdUfeExit(i);
                    else if (nome == QLatin1String(kNg1Enderecos[i].edIdCidade))
                        EdId_CieExit(i);
                }
        });
    }
    return TfmPassoNota::eventFilter(o, e);
}

// ---------------------------------------------------------------- continue, return

void TfmManNg1::bcontinuarClick()
{
    Query &ger = m_nota.cabecalho();
    if (m_nfe) {
        // The focused box hands its text to its column before the checks.
        QPointer<QWidget> antes = QApplication::focusWidget();
        // F12 does not move the focus by itself. Clearing it also runs the exit of that box, so a
        // state typed just before F12 already has its id when the header is checked. The box is
        // remembered to give the focus back if the check refuses.
        if (antes)
            antes->clearFocus();
        ger.updateRecord();
        m_nota.edita();
        for (const char *c : kNg1AparadosNFe) {
            const QString v = textoDe(c);
            // Written only when trimming changes something, which leaves the other columns
            // untouched.
            if (v.trimmed() != v)
                ger.setValue(QLatin1String(c), v.trimmed());
        }
        // The carrier code is repeated in TRASDA; without a carrier TRASDA keeps what it had.
        if (inteiroDe("CODTRA") > 0)
            ger.setValue(QStringLiteral("TRASDA"), inteiroDe("CODTRA"));
        QVariantMap colunas;
        // Collected after the trimming, so the check sees a text made only of spaces as empty.
        for (const char *c : {"TENTRA", "ENDTRA", "REFTRA", "BAITRA", "CIDTRA", "UFETRA", "CEPTRA", "ID_TRAUFE", "ID_TRACIE",
                              "ID_FINUFF", "ID_FINCIF", "ID_FINUFE", "ID_FINCIE"})
            colunas.insert(QLatin1String(c), Database::cleaned(ger.value(QLatin1String(c))));
        const Falha f = confereCabecalhoNFe(colunas);
        // An empty message means the header passed. No return follows the refusal below: keeping a
        // refused header away from grava depends on ErroNoCampo not coming back.
        if (!f.mensagem.isEmpty()) {
            QWidget *alvo = campo(f.controle);
            // A refused box that takes no focus leaves it where it was, never nowhere (the
            // window would then hand it to its first box).
            auto focavel = [](QWidget *w) { return w && w->isEnabled() && w->focusPolicy() != Qt::NoFocus; };
            ErroNoCampo(f.mensagem, focavel(alvo) ? alvo : focavel(antes) && isAncestorOf(antes) ? antes.data()
                                                                                                   : campo(QStringLiteral("EdDesNat")));
        }
        m_nota.grava(kNg1AparadosNFe, campo(QStringLiteral("EdDesNat")));
    } else {
        // Paper goes straight to grava with its own list of columns, without confereCabecalhoNFe.
        m_nota.grava(kNg1AparadosPapel, campo(QStringLiteral("EdDesNat")));
    }
    // Read again after saving so that the next step starts from the stored note, and once more
    // after segue because the steps that follow may have changed it.
    m_nota.rele();
    const bool emitida = segue(PassoNota::Cabecalho);
    m_nota.rele();
    // Either sign is enough to close this step: the result of the chain or the state of the note
    // just read again.
    if (emitida || m_nota.emitida()) {
        accept();
        return;
    }
    // The user came back without issuing: the header is opened for editing again and the step
    // stays on screen.
    m_nota.edita();
    campo(QStringLiteral("EdDesNat"))->setFocus();
}

void TfmManNg1::bRetornarClick() { reject(); }

void TfmManNg1::done(int r)
{
    // accept and reject both end in done, so this one place covers F12, Esc and closing the
    // window. After a successful F12 the header has already been saved by grava; on return the
    // unsaved changes are dropped.
    Application::guard([this] { m_nota.descarta(); });
    TfmPassoNota::done(r);
}
