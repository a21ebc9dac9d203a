/*
 * Completes the carrier, volumes and addresses of one issued note in a modal dialog and writes
 * them on F12. The constructor reads the note into a cached query, keeps the values read in
 * m_lidos and binds the controls to the query. Leaving a control passes through eventFilter to
 * saiuDe, which stores the text and runs the handler of the carrier, document, state or city.
 * These handlers compare with remembered values and act only on a change. bcontinuarClick then
 * tidies and checks the row, and grava writes it against m_lidos.
 */
#include "sending/TfmManCn1_NFE.h"

#include <span>
#include <variant>

#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "controls/FocusColor.h"
#include "controls/Mensagens.h"
#include "controls/PintaDegrade.h"
#include "controls/ThEditAlfa.h"
#include "sending/EnvioNotasNFe.h"
#include "sending/TfmManLn7_NFE.h"
#include "notebase/EdDocumento.h"
#include "lookup/TfmAuxPesquisa.h"
#include "notes/ConferenciaVeiculo.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/EscritaGuardada.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/FieldBinding.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/widgets/PickEdit.h"

namespace {
/// The columns that F12 writes back trimmed (the nature of the operation, shown only, is a fiscal
/// datum of the issued note and stays as issued).
const char *const kCn1Aparados[] = {"CODCF1", "CODCF2", "INSSUB", "NOMTRA", "CGCTRA", "INSTRA", "TENTRA",
                                    "ENDTRA", "REFTRA", "NUMTRA", "BAITRA", "CIDTRA", "UFETRA", "CEPTRA", "NROFAT",
                                    "PLCTRA", "UFEPLC", "TEFCLI", "ENFCLI", "RFFCLI", "NRFCLI", "BAFCLI", "CIFCLI",
                                    "UFFCLI", "CEFCLI", "TENCLI", "ENDCLI", "REFCLI", "NUMCLI", "CGECLI", "INECLI",
                                    "BAICLI", "CIDCLI", "UFECLI", "CEPCLI"};

// eventFilter shows this in LbText while one of the four searchable code boxes has the focus.
const QString kDicaPesquisa = QStringLiteral("F1-Iniciais F2-Inteligente");

// The panel belongs to the given parent widget, which deletes it. The minimum width keeps it
// visible while it has no text.
QLabel *cn1Painel(QWidget *pai, const char *nome)
{
    auto *l = new QLabel(pai);
    l->setObjectName(QString::fromLatin1(nome));
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumWidth(60);
    return l;
}

/// A control of an address block: a text box; the state (two letters); a CNPJ/CPF box; the CEP
/// (masked); the state's NF-e code (shown only); the city's NF-e code (digits, searched); a
/// panel; the search button. `FimDeLinha` ends the row.
enum class TipoCn1 { Texto, Uf, Documento, Cep, CodigoUf, CodigoCidade, Painel, Botao, FimDeLinha };

/// A control of an address block: its kind, member and object name, column, caption and the
/// grid columns it spans.
struct CaixaCn1
{
    TipoCn1 tipo;
    // A pointer to a member, not to a widget: the tables exist before any dialog does and serve
    // every dialog opened. The constructor applies it to its own object to store the control it
    // has just created.
    std::variant<TdxDBColorEdit *TfmManCn1_NFE::*, EdDocumento *TfmManCn1_NFE::*, QLabel *TfmManCn1_NFE::*,
                 QPushButton *TfmManCn1_NFE::*>
        membro;
    // The column stays null for panels and buttons, which are not bound to the query. An empty
    // caption creates no label.
    const char *nome = nullptr, *campo = nullptr, *rotulo = "";
    int colunas = 1;
};

using Cn1 = TfmManCn1_NFE;

// The variant has to hold some alternative even here. The null pointer is not used, because the
// case for the end of a row only moves the position.
constexpr CaixaCn1 kCn1FimDeLinha{TipoCn1::FimDeLinha, static_cast<QLabel *Cn1::*>(nullptr)};

// The order gives both the place and the default tab order, since Qt follows the order of
// creation. In the first row the caption is in column 0 and EdTenTra in 1; EdEndTra skips the
// empty caption's column 2 and spans 3 to 5; the number's caption and box take 6 and 7, the
// complement's 8 and 9.
const CaixaCn1 kCn1Transportadora[] = {
    {TipoCn1::Texto, &Cn1::EdTenTra, "EdTenTra", "TENTRA", "Endereço:"},
    {TipoCn1::Texto, &Cn1::EdEndTra, "EdEndTra", "ENDTRA", "", 3},
    {TipoCn1::Texto, &Cn1::EdNumTra, "EdNumTra", "NUMTRA", "No :"},
    {TipoCn1::Texto, &Cn1::EdRefTra, "EdRefTra", "REFTRA", "Complemento:"},
    kCn1FimDeLinha,
    {TipoCn1::Documento, &Cn1::EdCgcTra, "EdCgcTra", "CGCTRA", "CNPJ:"},
    {TipoCn1::Texto, &Cn1::EdInsTra, "EdInsTra", "INSTRA", "Inscrição estadual:"},
    {TipoCn1::Texto, &Cn1::EdBaiTra, "EdBaiTra", "BAITRA", "Bairro:"},
    {TipoCn1::Texto, &Cn1::EdCidTra, "EdCidTra", "CIDTRA", "Cidade:"},
    kCn1FimDeLinha,
    {TipoCn1::Uf, &Cn1::EdUfeTra, "EdUfeTra", "UFETRA", "UF:"},
    {TipoCn1::Cep, &Cn1::EdCepTra, "EdCepTra", "CEPTRA", "Cep:"},
    {TipoCn1::CodigoUf, &Cn1::EdId_TraUfe, "EdId_TraUfe", "ID_TRAUFE", "UF (NFe):"},
    {TipoCn1::Painel, &Cn1::pnId_TraUfe, "pnId_TraUfe"},
    kCn1FimDeLinha,
    {TipoCn1::CodigoCidade, &Cn1::EdId_TraCie, "EdId_TraCie", "ID_TRACIE", "Município (NFe):"},
    {TipoCn1::Botao, &Cn1::sbTraCie, "sbTraCie"},
    {TipoCn1::Painel, &Cn1::pnNomCia, "pnNomCia", nullptr, "", 4},
};

// This block has no document box, so aplicaMascaras has nothing to do for it. Its state and city
// columns are named again in m_grupos[1]; a column changed here has to change there too.
const CaixaCn1 kCn1Faturamento[] = {
    {TipoCn1::Texto, &Cn1::EdTefCli, "EdTefCli", "TEFCLI", "Endereço:"},
    {TipoCn1::Texto, &Cn1::EdEnfCli, "EdEnfCli", "ENFCLI", "", 3},
    {TipoCn1::Texto, &Cn1::EdNrfCli, "EdNrfCli", "NRFCLI", "No:"},
    {TipoCn1::Texto, &Cn1::EdRffCli, "EdRffCli", "RFFCLI", "Complemento:"},
    kCn1FimDeLinha,
    {TipoCn1::Texto, &Cn1::EdBafCli, "EdBafCli", "BAFCLI", "Bairro:"},
    {TipoCn1::Texto, &Cn1::EdCifCli, "EdCifCli", "CIFCLI", "Cidade:"},
    {TipoCn1::Uf, &Cn1::EdUffCli, "EdUffCli", "UFFCLI", "UF:"},
    {TipoCn1::Cep, &Cn1::EdCefCli, "EdCefCli", "CEFCLI", "Cep:"},
    kCn1FimDeLinha,
    {TipoCn1::CodigoUf, &Cn1::EdId_FinUff, "EdId_FinUff", "ID_FINUFF", "UF (NFe):"},
    {TipoCn1::Painel, &Cn1::pnId_FinUff, "pnId_FinUff"},
    {TipoCn1::CodigoCidade, &Cn1::EdId_FinCif, "EdId_FinCif", "ID_FINCIF", "Município (NFe):"},
    {TipoCn1::Botao, &Cn1::sbPsqCif, "sbPsqCif"},
    {TipoCn1::Painel, &Cn1::pnNomCif, "pnNomCif", nullptr, "", 3},
};

// The state and city columns are repeated in m_grupos[2]. The document box takes a CPF or a CNPJ,
// and its mask is chosen later from the stored number.
const CaixaCn1 kCn1Entrega[] = {
    {TipoCn1::Texto, &Cn1::EdTenCli, "EdTenCli", "TENCLI", "Endereço:"},
    {TipoCn1::Texto, &Cn1::EdEndCli, "EdEndCli", "ENDCLI", "", 3},
    {TipoCn1::Texto, &Cn1::EdNumCli, "EdNumCli", "NUMCLI", "No:"},
    {TipoCn1::Texto, &Cn1::EdRefCli, "EdRefCli", "REFCLI", "Complemento:"},
    kCn1FimDeLinha,
    {TipoCn1::Documento, &Cn1::EdCgeCli, "EdCgeCli", "CGECLI", "CNPJ/CPF:"},
    {TipoCn1::Texto, &Cn1::EdIneCli, "EdIneCli", "INECLI", "Inscrição Est./RG:"},
    {TipoCn1::Texto, &Cn1::EdBaiCli, "EdBaiCli", "BAICLI", "Bairro:"},
    {TipoCn1::Texto, &Cn1::EdCidCli, "EdCidCli", "CIDCLI", "Cidade:"},
    kCn1FimDeLinha,
    {TipoCn1::Uf, &Cn1::EdUfeCli, "EdUfeCli", "UFECLI", "UF:"},
    {TipoCn1::Cep, &Cn1::EdCepCli, "EdCepCli", "CEPCLI", "Cep:"},
    {TipoCn1::CodigoUf, &Cn1::EdId_FinUfe, "EdId_FinUfe", "ID_FINUFE", "UF (NFe):"},
    {TipoCn1::Painel, &Cn1::pnId_FinUfe, "pnId_FinUfe"},
    kCn1FimDeLinha,
    {TipoCn1::CodigoCidade, &Cn1::EdId_FinCie, "EdId_FinCie", "ID_FINCIE", "Município (NFe):"},
    {TipoCn1::Botao, &Cn1::sbPsqCie, "sbPsqCie"},
    {TipoCn1::Painel, &Cn1::pnNomCie, "pnNomCie", nullptr, "", 3},
};
} // namespace

namespace {
/// A completion column declared in the dialog's own name ("NROGER as NROFAT"): the dialog's
/// field, and the kind's column it reads and writes.
QString campoCompletude(const QString &c)
{
    // For "NROGER as NROFAT" the separator is at 6, so the text from 10 on gives "NROFAT". A plain
    // "CODTRA" has no separator and comes back unchanged.
    const qsizetype as = c.indexOf(QLatin1String(" as "), 0, Qt::CaseInsensitive);
    return as < 0 ? c : c.mid(as + 4).trimmed();
}
QString colunaCompletude(const QString &c)
{
    // The same example gives the first 6 characters, "NROGER". grava needs this name for the
    // table, while the query knows the value only as "NROFAT".
    const qsizetype as = c.indexOf(QLatin1String(" as "), 0, Qt::CaseInsensitive);
    return as < 0 ? c : c.left(as).trimmed();
}
} // namespace

TfmManCn1_NFE::TfmManCn1_NFE(TfmManLn7_NFE *lista) : TfmManCn1_NFE(lista->tipo(), lista->chaveAtual(), lista) {}

// Nota and m_fat are the same query, one as a pointer and the other through it. Members are
// initialised in the order the class declares them, so Nota must stay declared before m_fat.
TfmManCn1_NFE::TfmManCn1_NFE(const TipoNota &tipo, const ChaveNota &chave, QWidget *parent)
    : TfmShowPadrao(parent), Nota(new Query(this, tipo.tabela)), m_tipo(tipo), m_chave(chave), m_fat(*Nota),
      m_devolucao(tipo.completude.modelo == ModeloCompletude::Devolucao)
{
    // The return model takes the carrier's ids with it and has no carrier of the exit.
    if (m_devolucao) {
        m_variante.transportadoraDaSaida = false;
        m_variante.idsDaTransportadora = true;
    }
    setObjectName(tipo.completude.nome);
    setWindowTitle(tipo.tituloCompletude);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The note read by its key: what the person changes here is written by F12 alone.
    m_fat.setSql(QStringLiteral("Select ") + (tipo.colunasChave + tipo.colunasCompletude).join(QStringLiteral(", "))
                 + QStringLiteral(" From ") + tipo.tabela + QStringLiteral(" Where ") + tipo.condicaoChave());
    const QVariantMap chaves = tipo.parametrosChave(chave);
    m_fat.setParams(chaves);
    m_fat.setKeyFields(tipo.camposChave());
    // The edits stay in memory: grava writes to the table by a statement of its own, and done
    // drops them when the dialog is cancelled.
    m_fat.setCachedUpdates(true);
    m_fat.open();
    // These are the values grava later expects to find in the table, so they are taken before any
    // control can change the row. They are kept under the dialog's own field names. When the note
    // is not found the map stays empty, and the handlers stop at their isEmpty tests.
    if (!m_fat.isEmpty())
        for (const QString &c : tipo.colunasCompletude)
            m_lidos.insert(campoCompletude(c), m_fat.value(campoCompletude(c)));
    auto *ds = new DataSource(this, Nota, QStringLiteral("DsNota"));

    auto *lay = new QVBoxLayout(this);
    PaintBox = new CabecalhoDegrade(this);
    PaintBox->setObjectName(QStringLiteral("PaintBox"));
    PaintBox->setFixedHeight(8);
    lay->addWidget(PaintBox);

    // The lambdas below share these four variables as a writing position. grupo has to run before
    // any control is added, because it creates the grid and sets the parent; after that each
    // control moves the column past itself.
    QGridLayout *grade = nullptr;
    QWidget *pai = this;
    int linha = 0, coluna = 0;
    auto grupo = [&](const QString &titulo) {
        auto *gb = new QGroupBox(titulo, this);
        lay->addWidget(gb);
        grade = new QGridLayout(gb);
        grade->setVerticalSpacing(3);
        pai = gb;
        linha = 0;
        coluna = 0;
    };
    auto proximaLinha = [&] {
        ++linha;
        coluna = 0;
    };
    // An empty caption still uses up its column, so the boxes stay aligned with those of the other
    // rows.
    auto rotulo = [&](const QString &r) {
        if (!r.isEmpty())
            grade->addWidget(new QLabel(r, pai), linha, coluna);
        ++coluna;
    };
    // Wide enough for what the column holds (up to 22 characters; longer texts scroll).
    auto largura = [&](QWidget *ed, int caracteres, int maximo = 22) {
        // With the default maximum, a column of 60 characters asks for 22 and a column of 1 asks
        // for 3.
        ed->setMinimumWidth(ed->fontMetrics().averageCharWidth() * qBound(3, caracteres, maximo) + 14);
    };
    // The common end of every bound control. The object name is needed later, because
    // bcontinuarClick finds the control to blame by it. The event filter is needed for the leave
    // handlers, the search keys and the hint; a control added without it would be bound but would
    // not react.
    auto liga = [&](auto *ed, const char *nome, const char *campo, const QString &r, int colunas = 1) {
        ed->setObjectName(QLatin1String(nome));
        // The text's width is shared between the columns spanned: a field of 60 over 3 columns
        // asks for 20 characters.
        if (const Field *f = m_fat.findField(QLatin1String(campo)); f && f->isText() && f->size() > 0)
            largura(ed, f->size() / colunas);
        rotulo(r);
        grade->addWidget(ed, linha, coluna, 1, colunas);
        coluna += colunas;
        bindField(ed, ds, QLatin1String(campo));
        ed->installEventFilter(this);
        return ed;
    };
    // The length is limited to the column's size, so a text too long for the table cannot be
    // typed. A column that is missing, not text or without a size sets no limit.
    auto texto = [&](const char *nome, const char *campo, const QString &r, int colunas = 1) {
        auto *ed = new TdxDBColorEdit(pai);
        ed->setValidator(ValidadorMaiusculas(ed));
        if (const Field *f = m_fat.findField(QLatin1String(campo)); f && f->isText() && f->size() > 0)
            ed->setMaxLength(f->size());
        return liga(ed, nome, campo, r, colunas);
    };
    // Nine digits at most keep the largest entry, 999999999, within the range of the int that
    // inteiro returns. The pattern accepts an empty box too, which is how a code is removed.
    auto numero = [&](const char *nome, const char *campo, const QString &r) {
        auto *ed = new TdxDBColorEdit(pai);
        ed->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), ed));
        ed->setAlignment(Qt::AlignRight);
        largura(ed, 8);
        return liga(ed, nome, campo, r);
    };
    // Shows a column that the person does not edit. A disabled box takes no focus, so it does not
    // reach saiuDe; its value changes only through the query.
    auto desligado = [&](const char *nome, const char *campo, const QString &r) {
        auto *ed = liga(new TdxDBColorEdit(pai), nome, campo, r);
        largura(ed, 4);
        ed->setEnabled(false);
        return ed;
    };
    // The width is set after liga to replace the one taken from the column. A CNPJ with its
    // punctuation has 18 characters, 14 digits and 4 signs. The CNPJ and CPF boxes start without a
    // mask and receive it from aplicaMascaras, once the number is known.
    auto documento = [&](const char *nome, const char *campo, const QString &r, const QString &mascara = {}) {
        auto *ed = new EdDocumento(pai);
        ed->setMascara(mascara);
        liga(ed, nome, campo, r);
        largura(ed, mascara.isEmpty() ? 18 : 10);
        return ed;
    };
    auto peso = [&](const char *nome, const char *campo, const QString &r) {
        auto *ed = new TdxDBColorCurrencyEdit(pai);
        ed->setDecimals(4);
        ed->setAlignment(Qt::AlignRight);
        largura(ed, 14);
        return liga(ed, nome, campo, r);
    };
    // The label is not bound to a column: FormShow and the leave handlers have to set its text
    // whenever the id it explains changes.
    auto painel = [&](const char *nome, int colunas = 1) {
        QLabel *p = cn1Painel(pai, nome);
        grade->addWidget(p, linha, coluna, 1, colunas);
        coluna += colunas;
        return p;
    };
    auto botao = [&](const char *nome) {
        auto *b = new QPushButton(QStringLiteral("..."), pai);
        b->setObjectName(QLatin1String(nome));
        // The field being edited keeps the focus when the button is clicked, so the click is not a
        // leave and starts no leave handler.
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedWidth(26);
        grade->addWidget(b, linha, coluna++);
        return b;
    };
    // An address block from its table, control by control (a kind that does not match its
    // member's type is a fault of the table, found at the first opening).
    auto endereco = [&](std::span<const CaixaCn1> caixas) {
        for (const CaixaCn1 &c : caixas) {
            const QString r = QString::fromUtf8(c.rotulo);
            // The member is fetched only inside the case that needs it. Fetching it before the
            // switch would throw for entries that hold another type, such as a panel.
            auto edicao = [&c] { return std::get<TdxDBColorEdit *TfmManCn1_NFE::*>(c.membro); };
            auto documentoDe = [&c] { return std::get<EdDocumento *TfmManCn1_NFE::*>(c.membro); };
            switch (c.tipo) {
            case TipoCn1::FimDeLinha:
                proximaLinha();
                break;
            case TipoCn1::Texto:
                this->*edicao() = texto(c.nome, c.campo, r, c.colunas);
                break;
            case TipoCn1::Uf: {
                TdxDBColorEdit *ed = this->*edicao() = texto(c.nome, c.campo, r);
                // Comes after texto to replace the limit taken from the column's size.
                ed->setMaxLength(2);
                largura(ed, 3);
                break;
            }
            case TipoCn1::Documento:
                this->*documentoDe() = documento(c.nome, c.campo, r);
                break;
            case TipoCn1::Cep:
                // Only kinds that ask for mascaraCep get the postal code mask, and with it the
                // narrower box of 10 characters.
                this->*documentoDe() =
                    documento(c.nome, c.campo, r, m_tipo.completude.mascaraCep ? QStringLiteral("00000-000; ") : QString());
                break;
            case TipoCn1::CodigoUf:
                this->*edicao() = desligado(c.nome, c.campo, r);
                break;
            case TipoCn1::CodigoCidade:
                this->*edicao() = numero(c.nome, c.campo, r);
                break;
            case TipoCn1::Painel:
                this->*std::get<QLabel *TfmManCn1_NFE::*>(c.membro) = painel(c.nome, c.colunas);
                break;
            case TipoCn1::Botao:
                this->*std::get<QPushButton *TfmManCn1_NFE::*>(c.membro) = botao(c.nome);
                break;
            }
        }
    };

    grupo(QString());
    // These boxes are created for a return only; code that uses them has to check m_devolucao
    // first.
    if (m_devolucao) {
        EdFlgSai = desligado("EdFlgSai", "FLGSAI", QStringLiteral("Saida"));
        EdFlgEnt = desligado("EdFlgEnt", "FLGENT", QStringLiteral("Entrada"));
        EdCodCf1 = desligado("EdCodCf1", "CODCF1", QStringLiteral("CFOP 1:"));
        EdCodCf2 = desligado("EdCodCf2", "CODCF2", QStringLiteral("CFOP 2:"));
        for (QWidget *w : {EdCodCf1, EdCodCf2})
            largura(w, 8);
        proximaLinha();
    }
    EdDesNat = texto("EdDesNat", "DESNAT", QStringLiteral("Nat. operação:"), 5);
    // Giving 60 as the maximum as well lifts the usual limit of 22 characters.
    largura(EdDesNat, 60, 60);
    // The commercial note's nature is a fiscal datum of the issued note; a return's, and that of
    // a kind whose chain may leave it empty, are completed here.
    if (!m_devolucao && !tipo.completude.naturezaEditavel)
        FieldBinding::of(EdDesNat)->setReadOnly(true);
    EdInsSub = texto("EdInsSub", "INSSUB", QStringLiteral("Inscr. do subst. trib.:"), 1);

    grupo(QStringLiteral("Transportador/Volumes transportados"));
    EdCodTra = numero("EdCodTra", "CODTRA", QStringLiteral("Transportadora:"));
    EdNomTra = texto("EdNomTra", "NOMTRA", QStringLiteral("Nome/Razão social:"), 5);
    proximaLinha();
    endereco(kCn1Transportadora);
    proximaLinha();
    EdPlcTra = texto("EdPlcTra", "PLCTRA", QStringLiteral("Placa:"));
    EdUfePlc = texto("EdUfePlc", "UFEPLC", QStringLiteral("UF:"));
    if (m_devolucao) {
        // A return's entry note is completed here, its freight mode too (one digit of the NF-e).
        EdTipFrt = texto("EdTipFrt", "TIPFRT", QStringLiteral("Frete:"));
        // Replaces the upper-case validator that texto installed. The pattern also accepts an
        // empty box.
        EdTipFrt->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]?")), EdTipFrt));
        largura(EdTipFrt, 4);
    } else {
        // The same member shows another column here, ID_FRETE instead of TIPFRT, and cannot be
        // edited.
        EdTipFrt = desligado("EdTipFrt", "ID_FRETE", QStringLiteral("Frete:"));
    }
    EdAltVol = numero("EdAltVol", "ALTVOL", QStringLiteral("Total de volumes:"));
    proximaLinha();
    EdNroFat = texto("EdNroFat", "NROFAT", QStringLiteral("Número:"));
    EdEspFat = texto("EdEspFat", "ESPFAT", QStringLiteral("Especie:"));
    EdMarFat = texto("EdMarFat", "MARFAT", QStringLiteral("Marca:"));
    proximaLinha();
    EdInfBrt = peso("EdInfBrt", "INFBRT", QStringLiteral("Peso bruto:"));
    EdInfLiq = peso("EdInfLiq", "INFLIQ", QStringLiteral("Peso liquido:"));

    grupo(QStringLiteral("Endereço de faturamento"));
    endereco(kCn1Faturamento);

    grupo(QStringLiteral("Endereço de entrega"));
    endereco(kCn1Entrega);
    PickEdit *ufEmb = nullptr;
    // A return has no embarkation fields. The later tests on EdUfEMB rely on the pointer being
    // null in that case.
    if (!m_devolucao) {
    proximaLinha();
    ufEmb = new PickEdit(pai);
    // The empty first entry lets the person take a chosen state back, since only listed entries
    // are accepted.
    ufEmb->addItem(QString());
    ufEmb->addItems({"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                     "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"});
    ufEmb->setListOnly(true);
    EdUfEMB = liga(ufEmb, "EdUfEMB", "UFEMB", QStringLiteral("UF de Embarque:"));
    edLocEmb = texto("edLocEmb", "LOCEMB", QStringLiteral("Local de Embarque:"), 4);
    }

    auto *botoes = new QHBoxLayout;
    LbText = new QLabel(this);
    LbText->setObjectName(QStringLiteral("LbText"));
    botoes->addWidget(LbText, 1);
    bretornar = new QPushButton(QStringLiteral("ESC - Cancelar"), this);
    bretornar->setObjectName(QStringLiteral("bretornar"));
    bcontinuar = new QPushButton(QStringLiteral("F12 - Enviar"), this);
    bcontinuar->setObjectName(QStringLiteral("bcontinuar"));
    for (QPushButton *b : {bretornar, bcontinuar}) {
        // In a dialog, Enter presses an auto-default button; without this, Enter in a text box
        // could cancel or send the note.
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    lay->addLayout(botoes);
    // The embarkation fields come after the send button.
    if (EdUfEMB) {
        setTabOrder(bcontinuar, EdUfEMB);
        setTabOrder(EdUfEMB, edLocEmb);
    }

    // Filled only now because the entries point to controls created above. The order is carrier,
    // billing, delivery, and EdCodTraExit relies on the carrier being at 0. The last two values
    // are the state and city id last seen, which FormShow sets from the note.
    m_grupos[0] = {"UFETRA", "ID_TRAUFE", "CIDTRA", "ID_TRACIE", EdUfeTra, EdId_TraCie, pnId_TraUfe, pnNomCia, {}, 0};
    m_grupos[1] = {"UFFCLI", "ID_FINUFF", "CIFCLI", "ID_FINCIF", EdUffCli, EdId_FinCif, pnId_FinUff, pnNomCif, {}, 0};
    m_grupos[2] = {"UFECLI", "ID_FINUFE", "CIDCLI", "ID_FINCIE", EdUfeCli, EdId_FinCie, pnId_FinUfe, pnNomCie, {}, 0};

    connectGuarded(bcontinuar, &QPushButton::clicked, this, &TfmManCn1_NFE::bcontinuarClick);
    connectGuarded(bretornar, &QPushButton::clicked, this, &TfmManCn1_NFE::bRetornarClick);
    connectGuarded(sbPsqCif, &QPushButton::clicked, this, [this] { PesquisaCidade(m_grupos[1], Qt::Key_F1); });
    connectGuarded(sbPsqCie, &QPushButton::clicked, this, [this] { PesquisaCidade(m_grupos[2], Qt::Key_F1); });
    connectGuarded(sbTraCie, &QPushButton::clicked, this, [this] {
        if (m_variante.buscaCidadeTransportadora)
            PesquisaCidade(m_grupos[0], Qt::Key_F1);
    });

    FormCreate();
    // saiuDe ignores a leave while the row is not in edit, so the row has to be in that state
    // before the person starts.
    if (m_fat.isActive() && !m_fat.isEmpty())
        m_fat.edit();
}

int TfmManCn1_NFE::Executa() { return ModalRunner::exec(this); }

// Trimmed, so blanks around a stored value do not count as a change when it is compared with a
// remembered one.
QString TfmManCn1_NFE::texto(const char *coluna) const
{
    return m_fat.value(QLatin1String(coluna)).toString().trimmed();
}

// A null, an empty text or one that is not a number gives 0, which the callers take as no code.
int TfmManCn1_NFE::inteiro(const char *coluna) const { return m_fat.value(QLatin1String(coluna)).toInt(); }

// Writes only a different value. A null column compares equal to an empty text, so it stays null
// instead of becoming an empty string.
void TfmManCn1_NFE::defineTexto(const char *coluna, const QString &valor)
{
    if (m_fat.value(QLatin1String(coluna)).toString() != valor)
        m_fat.setValue(QLatin1String(coluna), valor);
}

void TfmManCn1_NFE::showEvent(QShowEvent *e)
{
    TfmShowPadrao::showEvent(e);
    // FormShow must run once only: a second run would take the edited values as the remembered
    // ones and move the focus back to the first box.
    if (m_mostrado)
        return;
    m_mostrado = true;
    Application::guard([this] { FormShow(); });
}

// Completes the NF-e ids of one address. With comEstado the state's id comes from its
// abbreviation, and an unknown one clears it. The city is then looked up by name within that
// state, but only if the variant allows it and the note has a name and no city id, so a stored id
// is not replaced.
void TfmManCn1_NFE::derivaIds(Grupo &g, bool comEstado)
{
    if (comEstado) {
        const int uf = EnvioNotasNFe::idEstado(texto(g.uf));
        if (uf > 0)
            m_fat.setValue(QLatin1String(g.idUf), uf);
        else
            m_fat.field(QLatin1String(g.idUf)).clear();
    }
    // Read again from the row, because the step above may just have set or cleared it.
    const int uf = inteiro(g.idUf);
    if (!m_variante.cidadesPeloNome || uf <= 0 || texto(g.cidade).isEmpty() || inteiro(g.idCie) > 0)
        return;
    const int cie = EnvioNotasNFe::idCidade(uf, texto(g.cidade));
    if (cie > 0)
        m_fat.setValue(QLatin1String(g.idCie), cie);
    else
        m_fat.field(QLatin1String(g.idCie)).clear();
}

void TfmManCn1_NFE::FormShow()
{
    if (!m_fat.isActive() || m_fat.isEmpty())
        return;
    // What the note holds at the start counts as already seen, so leaving a box without changing
    // it does not trigger a lookup or overwrite edited texts.
    m_codTraLembrado = inteiro("CODTRA");
    for (Grupo &g : m_grupos) {
        g.ufLembrada = texto(g.uf);
        g.cieLembrada = inteiro(g.idCie);
    }
    if (EdUfEMB) {
        // A CFOP starting with 7, such as 7101, opens the embarkation fields; 5102 leaves them
        // disabled.
        const bool exportacao = texto("CODCF1").startsWith(QLatin1Char('7'));
        EdUfEMB->setEnabled(exportacao);
        edLocEmb->setEnabled(exportacao);
    }
    m_fat.edit();
    // The cities of the panels in one reading.
    QList<int> cidades;
    for (const Grupo &g : std::as_const(m_grupos))
        cidades << g.cieLembrada;
    const QHash<int, QString> textos = EnvioNotasNFe::textosCidades(cidades);
    for (Grupo &g : m_grupos) {
        // The state is derived only when the note has an abbreviation but no id; an id already
        // stored is kept.
        derivaIds(g, !texto(g.uf).isEmpty() && inteiro(g.idUf) <= 0);
        const int uf = inteiro(g.idUf);
        g.pnUf->setText(uf > 0 ? QString::number(uf) : QString());
        // An id of no city shows as textoCidade shows it.
        g.pnCie->setText(g.cieLembrada > 0 ? textos.value(g.cieLembrada, EnvioNotasNFe::textoCidade(QString(), QString()))
                                           : QString());
    }
    aplicaMascaras();
    EdDesNat->setFocus();
}

// The delivery document is masked by its length: 11 characters give the CPF mask, 14 the CNPJ one.
// An empty box gets no mask, so either kind can be typed. The carrier's document, when filled,
// takes the CNPJ mask. It runs again after each change to these columns made by the carrier lookup
// or by leaving their boxes.
void TfmManCn1_NFE::aplicaMascaras()
{
    const QString cge = texto("CGECLI");
    EdCgeCli->setMascara(cge.isEmpty() ? QString() : cge.size() < 12 ? EdDocumento::mascaraCpf() : EdDocumento::mascaraCnpj());
    EdCgcTra->setMascara(texto("CGCTRA").isEmpty() ? QString() : EdDocumento::mascaraCnpj());
}

// Recognises only a group's state box and its city code box; for any other control the result is
// null and the caller does nothing more.
TfmManCn1_NFE::Grupo *TfmManCn1_NFE::grupoDe(QObject *o)
{
    for (Grupo &g : m_grupos)
        if (g.edUf == o || g.edIdCie == o)
            return &g;
    return nullptr;
}

// Called on a loss of focus and directly by bcontinuarClick, which then moves the focus, so the
// same control can arrive twice in a row. This does no harm, because the handlers either compare
// with the remembered value or only set the masks again.
void TfmManCn1_NFE::saiuDe(QWidget *w)
{
    // Nothing to act on once the note is no longer being completed (the dialog closing).
    if (!m_fat.isActive() || m_fat.isEmpty() || m_fat.state() != Query::Edit)
        return;
    // What was typed reaches the note before the leave handler reads it.
    if (FieldBinding *b = FieldBinding::of(w))
        b->updateRecord();
    if (w == EdCodTra)
        EdCodTraExit();
    else if (w == EdCgeCli)
        EdCgeCliExit();
    else if (w == EdCgcTra)
        EdCgcTraExit();
    else if (Grupo *g = grupoDe(w))
        w == g->edUf ? EstadoExit(*g) : CidadeExit(*g);
}

void TfmManCn1_NFE::EdCodTraExit()
{
    const int cod = inteiro("CODTRA");
    // An unchanged code must not load the carrier again, as that would overwrite name and address
    // texts corrected by hand.
    if (cod == m_codTraLembrado)
        return;
    m_codTraLembrado = cod;
    const QVariantMap t = EnvioNotasNFe::transportadora(cod > 0 ? cod : 0);
    // The keys of the map are the note's column names, so each value goes straight to the column
    // of its key.
    for (auto it = t.cbegin(); it != t.cend(); ++it) {
        // A code of 0 clears the carrier's texts but keeps the street number.
        if (cod <= 0 && it.key() == QLatin1String("NUMTRA"))
            continue;
        defineTexto(it.key().toLatin1().constData(), it.value().toString());
    }
    if (cod <= 0 && m_variante.limpaPaineisSemTransportadora) {
        Grupo &g = m_grupos[0];
        // Only the panels are emptied here; the ids in the row stay. Remembering the current city
        // id keeps CidadeExit from filling the panel again when the box is left unchanged.
        g.cieLembrada = inteiro(g.idCie);
        g.pnUf->clear();
        g.pnCie->clear();
    }
    if (m_variante.idsDaTransportadora && cod > 0) {
        // The carrier's NF-e state and city come with it, and leaving its state unchanged
        // afterwards keeps them. A carrier without its own state id takes the state of its
        // abbreviation (none when it is not in the states' table); a carrier without its own
        // city keeps the note's city only while the state stays the same (a city of another
        // state would go into the NF-e under this carrier).
        Grupo &g = m_grupos[0];
        g.ufLembrada = texto(g.uf);
        // Taken before the id is overwritten, because the decision about the city below compares
        // the old state with the new one.
        const int ufAntes = inteiro(g.idUf);
        auto [uf, cie] = EnvioNotasNFe::idsTransportadora(cod);
        if (uf <= 0)
            uf = EnvioNotasNFe::idEstado(g.ufLembrada);
        if (uf > 0) {
            m_fat.setValue(QLatin1String(g.idUf), uf);
            g.pnUf->setText(QString::number(uf));
        } else if (ufAntes > 0) {
            m_fat.field(QLatin1String(g.idUf)).clear();
            g.pnUf->clear();
        }
        if (cie > 0) {
            m_fat.setValue(QLatin1String(g.idCie), cie);
            g.cieLembrada = cie;
            g.pnCie->setText(EnvioNotasNFe::textoCidade(cie));
        } else if (qMax(uf, 0) != qMax(ufAntes, 0) && inteiro(g.idCie) > 0) {
            // Ids of 0 or less count alike as no state. Going from state 5 to 8, or from 5 to
            // none, drops the city; from 5 to 5, or from none to none, keeps it.
            m_fat.field(QLatin1String(g.idCie)).clear();
            g.cieLembrada = 0;
            g.pnCie->clear();
        }
    }
    aplicaMascaras();
}

void TfmManCn1_NFE::EdCodTraKeyDown(int tecla)
{
    // Stays 0 when the search ends without a choice, and then the note is not touched.
    int escolhido = 0;
    PesquisaPorTecla(
        tecla, this, QStringLiteral("T"), [](CamposAuxPesquisa &) {},
        [&](const CamposAuxPesquisa &c) { escolhido = c.CodTra; });
    if (escolhido <= 0)
        return;
    m_fat.setValue(QStringLiteral("CODTRA"), escolhido);
    // The focus is still in the box, so the leave handler is called directly to bring the
    // carrier's data in at once. The real leave later finds the same code and does nothing.
    EdCodTraExit();
}

void TfmManCn1_NFE::EstadoExit(Grupo &g)
{
    const QString uf = texto(g.uf);
    if (uf == g.ufLembrada)
        return;
    g.ufLembrada = uf;
    const int antes = inteiro(g.idUf);
    const int novo = EnvioNotasNFe::idEstado(uf);
    // The same state written differently keeps its city.
    if (novo > 0 && novo == antes)
        return;
    // The city id belonged to the former state, so it goes before the new state is stored. An
    // abbreviation that idEstado does not know ends with both ids cleared.
    m_fat.field(QLatin1String(g.idCie)).clear();
    g.pnCie->clear();
    if (novo > 0)
        m_fat.setValue(QLatin1String(g.idUf), novo);
    else
        m_fat.field(QLatin1String(g.idUf)).clear();
    g.pnUf->setText(novo > 0 ? QString::number(novo) : QString());
}

// Shows the text for a city code typed by hand; removing the code empties the panel. It reads the
// city only when the code differs from the last one seen.
void TfmManCn1_NFE::CidadeExit(Grupo &g)
{
    const int cie = inteiro(g.idCie);
    if (cie == g.cieLembrada)
        return;
    g.cieLembrada = cie;
    g.pnCie->setText(cie > 0 ? EnvioNotasNFe::textoCidade(cie) : QString());
}

void TfmManCn1_NFE::PesquisaCidade(Grupo &g, int tecla)
{
    if (FieldBinding *b = FieldBinding::of(g.edUf))
        b->updateRecord();
    const int uf = inteiro(g.idUf);
    // The search is limited to the cities of one state, so it needs the state's id first. The code
    // below counts on ErroNoCampo not returning.
    if (uf <= 0)
        ErroNoCampo(QStringLiteral("Código para UF da NFe não informado."), g.edIdCie);
    int escolhido = 0;
    QString nome, ibge;
    // Any key but F2 is passed on as F1, so the buttons and the keys share this one path. The name
    // and NF-e code come back with the choice, and the panel can be filled without reading the
    // city again.
    PesquisaPorTecla(
        tecla == Qt::Key_F2 ? Qt::Key_F2 : Qt::Key_F1, this, QStringLiteral("MUNICIPIOS"),
        [uf](CamposAuxPesquisa &c) { c.Id_FinUfe = uf; },
        [&](const CamposAuxPesquisa &c) {
            escolhido = c.Id_FinCie;
            nome = c.NomCie;
            ibge = c.SigNfe;
        });
    if (escolhido > 0) {
        m_fat.setValue(QLatin1String(g.idCie), escolhido);
        // Remembered here so that leaving the box afterwards does not look the same city up once
        // more.
        g.cieLembrada = escolhido;
        g.pnCie->setText(EnvioNotasNFe::textoCidade(nome, ibge));
    }
    g.edIdCie->setFocus();
}

// An edited number may change kind: going from 11 to 14 characters moves it from the CPF mask to
// the CNPJ one.
void TfmManCn1_NFE::EdCgeCliExit() { aplicaMascaras(); }
void TfmManCn1_NFE::EdCgcTraExit() { aplicaMascaras(); }

void TfmManCn1_NFE::bcontinuarClick()
{
    if (!m_fat.isActive() || m_fat.isEmpty())
        return;
    // F12 pressed inside a box does not move the focus, so its leave handler is run here first.
    // Otherwise a carrier or state just typed would be sent without the data that depends on it.
    if (QWidget *w = focusWidget(); w && w != bcontinuar) {
        saiuDe(w);
        bcontinuar->setFocus();
    }
    m_fat.updateRecord();
    if (m_fat.state() == Query::Browse)
        m_fat.edit();
    // Writes only when trimming changes something, so other columns stay equal to the values in
    // m_lidos. A null stays null.
    auto apara = [this](const char *c) {
        const QVariant v = m_fat.value(QLatin1String(c));
        if (!v.isNull() && v.toString() != v.toString().trimmed())
            m_fat.setValue(QLatin1String(c), v.toString().trimmed());
    };
    for (const char *c : kCn1Aparados)
        apara(c);
    // The return model also completes the nature and the volumes' kind and brand.
    if (m_devolucao)
        for (const char *c : {"DESNAT", "ESPFAT", "MARFAT"})
            apara(c);
    // An empty number of volumes or weight goes into the note as 0, not as null.
    for (const char *c : {"ALTVOL", "INFBRT", "INFLIQ"})
        if (m_fat.value(QLatin1String(c)).isNull())
            m_fat.setValue(QLatin1String(c), 0);
    // Where the model has a carrier of the exit, TRASDA follows the chosen carrier. Without a
    // carrier, TRASDA keeps its value.
    if (m_variante.transportadoraDaSaida && inteiro("CODTRA") > 0 && inteiro("TRASDA") != inteiro("CODTRA"))
        m_fat.setValue(QStringLiteral("TRASDA"), inteiro("CODTRA"));

    // A column that this kind does not read appears as null instead of failing, so the same checks
    // serve kinds with different columns.
    auto valor = [this](const QString &c) { return m_fat.findField(c) ? m_fat.value(c) : QVariant(); };
    if (const auto situacao = EnvioNotasNFe::situacoesPadrao(
            m_tipo.completude.situacoes, valor, [this](const QString &c, const QVariant &v) { m_fat.setValue(c, v); }))
        ErroNoCampo(*situacao, nullptr);

    // The question about the delivery address is handed over as a function, so the person sees it
    // only if the check calls it. Returns have a check of their own without that question.
    const auto falha = m_devolucao ? EnvioNotasNFe::confereCompletudeDevolucao(valor)
                                   : EnvioNotasNFe::confereCompletude(valor,
                                                        [this] {
                                                            return PerguntaAviso(QMessageBox::Warning,
                                                                                 QStringLiteral("Valida Entrega"),
                                                                                 EnvioNotasNFe::perguntaSemEntrega(), this);
                                                        });
    // The check names the control by its object name, the one liga gave it, and the focus can go
    // to the field at fault.
    if (falha)
        ErroNoCampo(falha->mensagem, findChild<QWidget *>(falha->controle));
    // The vehicle's plate and its state, as every road checks them.
    if (const auto r = ConferenciaVeiculo::confere(texto("PLCTRA"), texto("UFEPLC")))
        ErroNoCampo(r->mensagem, r->coluna == QLatin1String("PLCTRA") ? static_cast<QWidget *>(EdPlcTra) : EdUfePlc);

    // When the write fails the dialog stays open with what was typed. The row has to return to
    // edit, or the leave handlers would ignore further corrections; the error then goes on to the
    // caller.
    try {
        grava();
    } catch (...) {
        if (m_fat.state() == Query::Browse)
            m_fat.edit();
        EdDesNat->setFocus();
        throw;
    }
    // Set before accept, because accept leads to done, which treats anything but "S" as a cancel
    // and drops the edits.
    Confirmado = QStringLiteral("S");
    accept();
}

// This is the dialog's only write to the table. For "NROGER as NROFAT" the column changed is
// NROGER, while its old and new values are both found under NROFAT.
void TfmManCn1_NFE::grava()
{
    // Each changed column guarded by the value read when the dialog opened: a note changed
    // meanwhile by another desk is reported, not overwritten.
    EscritaGuardada escrita(m_tipo.tabela);
    const QVariantMap chaves = m_tipo.parametrosChave(m_chave);
    for (const QString &c : m_tipo.colunasChave)
        escrita.chave(c, chaves.value(c));
    for (const QString &c : m_tipo.colunasCompletude)
        escrita.altera(colunaCompletude(c), m_lidos.value(campoCompletude(c)), m_fat.value(campoCompletude(c)));
    escrita.atualiza();
}

void TfmManCn1_NFE::bRetornarClick()
{
    Confirmado = QStringLiteral("N");
    reject();
}

// Accepting, cancelling and the window's close button all end here. Both the result and Confirmado
// have to say yes; otherwise Confirmado becomes "N", so a caller that reads it does not take a
// closed window for a sent note.
void TfmManCn1_NFE::done(int r)
{
    // Leaving without a write drops what was typed.
    if (r != QDialog::Accepted || Confirmado != QLatin1String("S")) {
        Confirmado = QStringLiteral("N");
        Application::guard([this] {
            if (m_fat.isActive())
                m_fat.cancelUpdates();
        });
    }
    TfmShowPadrao::done(r);
}

void TfmManCn1_NFE::keyPressEvent(QKeyEvent *e)
{
    // Handled before the base class, so that Escape takes the same path as the cancel button.
    if (e->key() == Qt::Key_Escape) {
        Application::guard([this] { bRetornarClick(); });
        return;
    }
    if (e->key() == Qt::Key_F12) {
        Application::guard([this] { bcontinuarClick(); });
        return;
    }
    TfmShowPadrao::keyPressEvent(e);
}

bool TfmManCn1_NFE::eventFilter(QObject *o, QEvent *e)
{
    auto *w = qobject_cast<QWidget *>(o);
    if (w && e->type() == QEvent::FocusIn) {
        // The focus coming to any other watched control clears the hint.
        const bool pesquisa = w == EdCodTra || w == EdId_TraCie || w == EdId_FinCif || w == EdId_FinCie;
        LbText->setText(pesquisa ? kDicaPesquisa : QString());
    } else if (w && e->type() == QEvent::FocusOut) {
        // A dialog opened over this one is not a leave.
        const auto razao = static_cast<QFocusEvent *>(e)->reason();
        if (razao != Qt::ActiveWindowFocusReason && razao != Qt::PopupFocusReason)
            Application::guard([this, w] { saiuDe(w); });
    } else if (w && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        const bool digitos = w == EdCodTra || w == EdId_TraCie || w == EdId_FinCif || w == EdId_FinCie;
        if (digitos) {
            if (k->key() == Qt::Key_F1 || k->key() == Qt::Key_F2) {
                const int tecla = k->key();
                Application::guard([this, w, tecla] {
                    if (w == EdCodTra)
                        EdCodTraKeyDown(tecla);
                    else if (Grupo *g = grupoDe(w))
                        PesquisaCidade(*g, tecla);
                });
                // The key ends here, so the box and the form do not act on it a second time.
                return true;
            }
            // Digits only; Backspace is dropped too.
            if (k->key() == Qt::Key_Backspace)
                return true;
            // Only printable characters are filtered: a letter is dropped, while Tab, the arrows
            // and control combinations have no printable text and go on to the box.
            const QString t = k->text();
            if (!t.isEmpty() && t.at(0).isPrint() && !t.at(0).isDigit())
                return true;
        }
    }
    // The focus events seen above are passed on as well; the control still needs them for its own
    // behaviour.
    return TfmShowPadrao::eventFilter(o, e);
}
