/*
 * Enters or edits one customer return: its header, the returned and RMA quantities of its items
 * and, for the NF-e, the note's charges. The work goes in stages driven by focus: leaving the
 * header inserts or alters it and locks it, which opens the items and charges. Writes go through
 * RegistroDevolucao, mostly with the values last read, and the queries are then reread so the
 * screen shows what was stored. Checks end a method through the exception of ErroNoCampo. The
 * flags m_salvando, m_conferindoNota and m_fechando keep the form's own focus changes from
 * starting further saves.
 */
#include "returns/TfmManEn1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

#include "controls/Mensagens.h"
#include "controls/PintaDegrade.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/ModalRunner.h"
#include "lookup/Lookups.h"
#include "lookup/TfmAuxPesquisa.h"
#include "returns/CaixasDevolucao.h"
#include "returns/DiferencasDevolucao.h"
#include "returns/TfmManEn2.h"

// The window most recently constructed. A newer one replaces it, which is why the destructor and
// closeEvent clear it only while it still names their own object.
QPointer<TfmManEn1> TfmManEn1::s_aberta;

namespace {
// The validator accepts digits but sets no length and allows an empty box. Callers use toInt,
// which gives 0 both for an empty text and for a number too large for an int, so they treat 0 as
// not informed.
QLineEdit *digitos(QWidget *pai, const char *nome)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
    return e;
}

// Text of one column for a label, empty when there is no row. A numeric column comes out in the
// display format its field carries, unless formato is passed empty: codes such as NUMRES are asked
// for that way and appear as plain text.
QString valor(Query *q, const char *c, const QString &formato = QStringLiteral("###,###,##0.00"))
{
    if (!q->isActive() || q->isEmpty())
        return {};
    Field &f = q->field(QString::fromLatin1(c));
    if (!formato.isEmpty() && f.isNumeric())
        return f.displayTextOf(f.value());
    return f.asString().trimmed();
}

// Null counts as zero, so quantities can be compared without testing for it. A value that is not
// already a Decimal passes through a double and is fixed at four decimals, the precision the item
// quantities use.
Decimal decimalDe(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return Decimal();
    if (v.userType() == Decimal::metaTypeId())
        return v.value<Decimal>();
    return Decimal::fromDouble(v.toDouble(), 4);
}

// Bold is this form's sign for a locked box and normal weight for an editable one, so calls go
// together with setEnabled.
void negrito(QWidget *w, bool bold)
{
    QFont f = w->font();
    f.setBold(bold);
    w->setFont(f);
}
} // namespace

TfmManEn1 *TfmManEn1::aberta() { return s_aberta.data(); }

TfmManEn1::TfmManEn1(const ChaveNota &chave, VarianteNota variante, QWidget *parent)
    : TfmPadrao(parent), m_chave(chave), m_variante(variante)
{
    s_aberta = this;
    setObjectName(QStringLiteral("fmManEn1"));
    setWindowTitle(QString::fromUtf8(diferencasDevolucao(variante).tituloEntrada));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(980, 600);

    FatDev = new Query(this, QStringLiteral("QUSQL")); // opened by the form itself, by its key
    // Left joins keep the return itself readable when its company, customer, seller or profile has
    // no matching row; only the joined names come back null.
    FatDev->setSql(QStringLiteral("Select FatDev.*, GerEmp.ApeEmp, FinCli.NomCli, FinVen.ApeVen, EstPfa.DscPfa From FatDev"
                                  " Left Join GerEmp On GerEmp.CodEmp = FatDev.CodEmp"
                                  " Left Join FinCli On FinCli.CodCli = FatDev.CodCli"
                                  " Left Join FinVen On FinVen.CodVen = FatDev.CodVen"
                                  " Left Join EstPfa On EstPfa.CodPfa = FatDev.CodPfa and EstPfa.TipPfa = FatDev.TipPfa"
                                  " Where ")
                   + RegistroDevolucao::condicaoChave(QStringLiteral("FatDev")));
    FatDev->setKeyFields(QStringLiteral("CODEMP;DTERES;NUMRES;SEQLIB;SEQFAT;SEQDEV"));
    FatDv2 = new Query(this, QStringLiteral("QUSQL1"));
    FatDv2->setSql(QStringLiteral("Select FatDv2.CodEmp, FatDv2.DteRes, FatDv2.NumRes, FatDv2.SeqLib, FatDv2.SeqFat,"
                                  " FatDv2.SeqDev, FatDv2.SeqDv2, TextoOcor(FatDv2.CodGru,'.',FatDv2.CodSub,'.',FatDv2.CodPro,"
                                  "'','') as CodIte, FatDv2.DesDv2, FatDv2.QtpDv2, FatDv2.QtdDv2, FatDv2.UltQtd,"
                                  " FatDv2.QtdRma, FatDv2.SldDv2, FatDv2.CodCfo From FatDv2 Where ")
                   + RegistroDevolucao::condicaoChave(QStringLiteral("FatDv2")) + QStringLiteral(" Order by FatDv2.NroDv2"));
    FatDv2->setKeyFields(QStringLiteral("CODEMP;DTERES;NUMRES;SEQLIB;SEQFAT;SEQDEV;SEQDV2"));
    // valor relies on these formats for the labels and charges, so they are in place before
    // abreRegistro shows anything.
    for (const char *c : {"QTPDV2", "QTDDV2", "ULTQTD", "QTDRMA", "SLDDV2"})
        FatDv2->field(QString::fromLatin1(c)).setDisplayFormat(QStringLiteral("###,###,##0.0000"));
    for (const char *c : {"BASICM", "TOTICM", "BASSUB", "TOTSUB", "TOTDEV", "TOTFRT", "TOTSEG", "TOTDES", "TOTIPI", "TOTGER",
                          "TOTOUTDESP", "TOTDESCINC"})
        FatDev->field(QString::fromLatin1(c)).setDisplayFormat(QStringLiteral("###,###,##0.00"));
    DsDv2 = new DataSource(this, FatDv2, QStringLiteral("DsDv2"));
    // The widgets must exist before abreRegistro fills them. Focus tracking and the scroll signal
    // are connected only afterwards, so the filling cannot be mistaken for the person leaving a
    // box or changing item.
    monta();
    FormCreate();
    abreRegistro();
    m_foco = connectFocusChange(this, [this](QWidget *a, QWidget *b) { focoMudou(a, b); });
    connectGuarded(FatDv2, &Query::scrolled, this, [this] { mostraLinhaItem(); });
    // The scroll signal was connected after the items were opened, so the first row is shown by
    // hand.
    mostraLinhaItem();
}

TfmManEn1::~TfmManEn1()
{
    if (s_aberta == this)
        s_aberta = nullptr;
}

// Creates the widgets of both variants and hides those that belong to the NF-e alone. The other
// methods can therefore use EdCodCfo, the charges or the PIS and COFINS labels without testing for
// null.
void TfmManEn1::monta()
{
    auto *layout = new QVBoxLayout(this);
    auto *cab = new CabecalhoDegrade(this);
    cab->setObjectName(QStringLiteral("PaintBox"));
    cab->setFixedHeight(24);
    layout->addWidget(cab);

    auto *g = new QGridLayout;
    int l = 0;
    auto rotulo = [this](const QString &t) { return new QLabel(t, this); };
    auto mostra = [this](const char *nome) {
        auto *lb = new QLabel(this);
        lb->setObjectName(QString::fromLatin1(nome));
        return lb;
    };
    EdNumNfs = digitos(this, "EdNumNfs");
    lbNumRes = mostra("lbNumRes");
    g->addWidget(rotulo(QStringLiteral("Número da nota fiscal:")), l, 0);
    g->addWidget(EdNumNfs, l, 1);
    g->addWidget(rotulo(QStringLiteral("Número do pedido:")), l, 2);
    g->addWidget(lbNumRes, l, 3);
    lbMarca = mostra("lbMarca");
    lbMarca->setFixedSize(16, 16);
    g->addWidget(lbMarca, l++, 4);
    EdDteDev = new QLineEdit(this);
    EdDteDev->setObjectName(QStringLiteral("EdDteDev"));
    // With this mask an unfilled box still returns its slashes, so the date has to be checked by
    // parsing it, as SalvaCabecalho does, and not by testing for an empty text.
    EdDteDev->setInputMask(QStringLiteral("99/99/9999;_"));
    lbEmpresa = mostra("lbEmpresa");
    g->addWidget(rotulo(QStringLiteral("Emissão:")), l, 0);
    g->addWidget(EdDteDev, l, 1);
    g->addWidget(rotulo(QStringLiteral("Empresa:")), l, 2);
    g->addWidget(lbEmpresa, l++, 3);
    EdFlgFsc = new QComboBox(this);
    EdFlgFsc->setObjectName(QStringLiteral("EdFlgFsc"));
    EdFlgFsc->addItems({QStringLiteral("Sim"), QStringLiteral("Nao")});
    lbDestino = mostra("lbDestino");
    g->addWidget(rotulo(QStringLiteral("Documento fiscal ?")), l, 0);
    g->addWidget(EdFlgFsc, l, 1);
    g->addWidget(rotulo(QStringLiteral("Destino:")), l, 2);
    g->addWidget(lbDestino, l++, 3);
    EdNfsCli = digitos(this, "EdNfsCli");
    lbCliente = mostra("lbCliente");
    g->addWidget(rotulo(QStringLiteral("No. nota fiscal cliente:")), l, 0);
    g->addWidget(EdNfsCli, l, 1);
    g->addWidget(rotulo(QStringLiteral("Cliente:")), l, 2);
    g->addWidget(lbCliente, l++, 3);
    EdCodPfa = new QLineEdit(this);
    EdCodPfa->setObjectName(QStringLiteral("EdCodPfa"));
    EdCodPfa->setMaxLength(10);
    bPsqPfa = new QPushButton(QStringLiteral("..."), this);
    bPsqPfa->setObjectName(QStringLiteral("bPsqPfa"));
    // Without focus of its own, a click here leaves the cursor in EdCodPfa; otherwise the click
    // would count as leaving the profile before the search had filled it.
    bPsqPfa->setFocusPolicy(Qt::NoFocus);
    lbDscPfa = mostra("lbDscPfa");
    auto *pfa = new QHBoxLayout;
    pfa->addWidget(EdCodPfa);
    pfa->addWidget(bPsqPfa);
    pfa->addWidget(lbDscPfa, 1);
    lbVendedor = mostra("lbVendedor");
    g->addWidget(rotulo(QStringLiteral("Padrao de faturamento:")), l, 0);
    g->addLayout(pfa, l, 1);
    g->addWidget(rotulo(QStringLiteral("Vendedor:")), l, 2);
    g->addWidget(lbVendedor, l++, 3);
    EdSerNot = digitos(this, "EdSerNot");
    EdSerNot->setMaxLength(3);
    g->addWidget(rotulo(QStringLiteral("Serie do documento fiscal:")), l, 0);
    g->addWidget(EdSerNot, l++, 1);
    layout->addLayout(g);
    // Defines what counts as the header for travaCabecalho and noCabecalho. A header widget left
    // out of this list would stay unlocked, and moving into it would save the header.
    m_cabecalho = {EdNumNfs, EdDteDev, EdFlgFsc, EdNfsCli, EdCodPfa, bPsqPfa, EdSerNot};
    setTabOrder(EdNumNfs, EdDteDev);
    setTabOrder(EdDteDev, EdFlgFsc);
    setTabOrder(EdFlgFsc, EdNfsCli);
    setTabOrder(EdNfsCli, EdCodPfa);
    setTabOrder(EdCodPfa, EdSerNot);

    grFatDv2 = new DbGrid(this);
    grFatDv2->setObjectName(QStringLiteral("grFatDv2"));
    grFatDv2->setDataSource(DsDv2);
    if (diferencasDevolucao(m_variante).notaEletronica)
        grFatDv2->setColumnsInCharacters({{"CODITE", "Produto", 14},
                                          {"DESDV2", " Descrição", 34},
                                          {"CODCFO", "CFOP", 7},
                                          {"QTPDV2", " Qtd. Vendido", 12},
                                          {"QTDDV2", "Saldo Dev.", 12},
                                          {"ULTQTD", "Qtd.Dev.", 12},
                                          {"QTDRMA", " Qtd.RMA", 12},
                                          {"SLDDV2", " Disponível", 12}});
    else
        grFatDv2->setColumnsInCharacters({{"CODITE", "Nosso código", 14},
                                          {"DESDV2", "Descrição", 36},
                                          {"QTPDV2", "Vendido", 12},
                                          {"QTDDV2", "Saldo dev.", 12},
                                          {"ULTQTD", "Devolvido", 12},
                                          {"QTDRMA", "RMA", 12},
                                          {"SLDDV2", "Disponivel", 12}});
    // The grid serves to choose an item; values are typed in the line below it, opened by Enter.
    grFatDv2->setReadOnlyRows();
    grFatDv2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Space and Enter must be caught before the grid handles them itself.
    grFatDv2->installEventFilter(this);
    setTabOrder(EdSerNot, grFatDv2);
    layout->addWidget(grFatDv2, 1);
    auto *linha = new QHBoxLayout;
    const bool nfe = diferencasDevolucao(m_variante).notaEletronica;
    auto *rotCfo = new QLabel(QStringLiteral("CFOP"), this);
    EdCodCfo = new QLineEdit(this);
    EdCodCfo->setObjectName(QStringLiteral("EdCodCfo"));
    EdCodCfo->setMaxLength(10);
    EdCodCfo->installEventFilter(this);
    linha->addWidget(rotCfo);
    linha->addWidget(EdCodCfo);
    rotCfo->setVisible(nfe);
    EdCodCfo->setVisible(nfe);
    linha->addWidget(new QLabel(QStringLiteral("Devolvido"), this));
    EdUltQtd = new QLineEdit(this);
    EdUltQtd->setObjectName(QStringLiteral("EdUltQtd"));
    linha->addWidget(EdUltQtd);
    linha->addWidget(new QLabel(QStringLiteral("RMA"), this));
    EdQtdRma = new QLineEdit(this);
    EdQtdRma->setObjectName(QStringLiteral("EdQtdRma"));
    linha->addWidget(EdQtdRma);
    linha->addStretch();
    EdUltQtd->installEventFilter(this);
    EdQtdRma->installEventFilter(this);
    layout->addLayout(linha);

    auto *t = new QGridLayout;
    // Each total takes two grid columns, caption and value: col 3 puts the caption in column 6 and
    // the value in column 7. The caption is returned so that the caller can hide it along with the
    // value.
    auto total = [&](const QString &rot, QLabel *&lb, const char *nome, int lin, int col) {
        lb = mostra(nome);
        QLabel *r = rotulo(rot);
        t->addWidget(r, lin, col * 2);
        t->addWidget(lb, lin, col * 2 + 1);
        return r;
    };
    total(QStringLiteral("Base de cálculo do ICMS"), lbBasIcm, "lbBasIcm", 0, 0);
    total(QStringLiteral("Valor do ICMS"), lbTotIcm, "lbTotIcm", 0, 1);
    total(QStringLiteral("Base de cálculo do ICMS substituição"), lbBasSub, "lbBasSub", 0, 2);
    total(QStringLiteral("Valor do ICMS substituição"), lbTotSub, "lbTotSub", 0, 3);
    total(QStringLiteral("Valor total dos produtos"), lbTotDev, "lbTotDev", 0, 4);
    total(QStringLiteral("Valor do frete"), lbTotFrt, "lbTotFrt", 1, 0);
    total(QStringLiteral("Valor do seguro"), lbTotSeg, "lbTotSeg", 1, 1);
    total(QStringLiteral("Outras despesas acessórias"), lbTotDes, "lbTotDes", 1, 2);
    total(QStringLiteral("Valor total do IPI"), lbTotIpi, "lbTotIpi", 1, 3);
    total(QStringLiteral("Valor total da nota"), lbTotGer, "lbTotGer", 1, 4);
    total(QStringLiteral("Itens devolvidos:"), lbQtdDev, "lbQtdDev", 2, 0);
    // Elements of a braced list are evaluated from left to right, so total has already set
    // lbTotPis when the next element reads it; the same holds for lbTotCof. Reordering the list
    // would pass pointers not yet set.
    for (QLabel *lb : {total(QStringLiteral("Valor Pis"), lbTotPis, "lbTotPis", 2, 1), lbTotPis,
                       total(QStringLiteral("Valor Cofins"), lbTotCof, "lbTotCof", 2, 2), lbTotCof})
        lb->setVisible(nfe);
    layout->addLayout(t);
    pnEncargos = new QGroupBox(QStringLiteral("Encargos da nota de entrada"), this);
    pnEncargos->setObjectName(QStringLiteral("pnEncargos"));
    auto *le = new QHBoxLayout(pnEncargos);
    // The boxes are children of pnEncargos because focoMudou and eventFilter recognise a charge by
    // that ancestry.
    auto encargo = [&](const QString &rot, QLineEdit *&ed, const char *nome) {
        le->addWidget(new QLabel(rot, pnEncargos));
        ed = new QLineEdit(pnEncargos);
        ed->setObjectName(QString::fromLatin1(nome));
        ed->setAlignment(Qt::AlignRight);
        ed->installEventFilter(this);
        le->addWidget(ed);
    };
    encargo(QStringLiteral("Frete"), EdTotFrt, "EdTotFrt");
    encargo(QStringLiteral("Seguro"), EdTotSeg, "EdTotSeg");
    encargo(QStringLiteral("Outras Despesas"), EdTotOutDesp, "EdTotOutDesp");
    encargo(QStringLiteral("Desconto Inc."), EdTotDescInc, "EdTotDescInc");
    setTabOrder(EdTotFrt, EdTotSeg);
    setTabOrder(EdTotSeg, EdTotOutDesp);
    setTabOrder(EdTotOutDesp, EdTotDescInc);
    pnEncargos->setVisible(nfe);
    // Stays disabled until mostraEncargos finds a stored return with its header locked.
    pnEncargos->setEnabled(false);
    layout->addWidget(pnEncargos);
    EdCodPfa->installEventFilter(this);
    auto *rodape = new QHBoxLayout;
    lbDica = mostra("lbDica");
    rodape->addWidget(lbDica, 1);
    rodape->addWidget(new QLabel(QStringLiteral("F12 - Confirmar/ESC - Sair"), this));
    layout->addLayout(rodape);

    connectGuarded(EdNumNfs, &QLineEdit::editingFinished, this, [this] {
        // Not again while a dialog of the check has the focus, nor for the invoice already taken.
        if (m_conferindoNota || !EdNumNfs->isEnabled() || cabecalhoGravado() || QApplication::activeModalWidget())
            return;
        if (m_nota && m_nota->nroNfs == EdNumNfs->text().toInt())
            return;
        EdNumNfsExit();
    });
    connectGuarded(bPsqPfa, &QPushButton::clicked, this, [this] { PesquisaPadrao(Qt::Key_F1); });
    // Locks the item line from the start. The item query is not open yet, so the boxes are left
    // blank.
    FechaQuantidades();
}

// Has three outcomes: a new return with default values, a stored one open for changes, or one
// marked by EdicaoRecusada, which showEvent then closes. Nothing is written here.
void TfmManEn1::abreRegistro()
{
    if (m_chave.codEmp <= 0) {
        // A new return: nothing written until the header is left.
        travaCabecalho(false);
        EdDteDev->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        EdFlgFsc->setCurrentText(QStringLiteral("Sim"));
        EdSerNot->setText(QStringLiteral("2"));
        limpaNota();
        return;
    }
    const QVariantMap p = RegistroDevolucao::parametros(m_chave);
    FatDev->setParams(p);
    FatDv2->setParams(p);
    FatDev->open();
    FatDv2->open();
    // The key was given but its row is no longer there; the window still gets built and is closed
    // after being shown.
    if (FatDev->isEmpty()) {
        EdicaoRecusada = QStringLiteral("S");
        return;
    }
    EdNumNfs->setText(FatDev->value(QStringLiteral("NUMNFS")).toString());
    EdDteDev->setText(FatDev->value(QStringLiteral("DTEDEV")).toDate().toString(QStringLiteral("dd/MM/yyyy")));
    EdFlgFsc->setCurrentText(FatDev->value(QStringLiteral("FLGFSC")).toString().trimmed());
    EdNfsCli->setText(FatDev->value(QStringLiteral("NFSCLI")).isNull() ? QString() : FatDev->value(QStringLiteral("NFSCLI")).toString());
    EdCodPfa->setText(FatDev->value(QStringLiteral("CODPFA")).toString().trimmed());
    EdSerNot->setText(FatDev->value(QStringLiteral("SERNOT")).toString().trimmed());
    mostraNota();
    // The stored state decides whether editing is allowed. When it is not, the header is filled
    // but locked, so the person sees the return behind the refusal.
    const TransicaoDevolucao t = EstadosDevolucao::decide(
        AcaoDevolucao::Editar, EstadosDevolucao::deTexto(FatDev->value(QStringLiteral("SITDEV")).toString()));
    if (!t.permitida) {
        EdicaoRecusada = QStringLiteral("S");
        travaCabecalho(true);
        return;
    }
    // An existing return: the invoice and the profile stay as they are.
    travaCabecalho(false);
    // What remains open is the date, the fiscal flag, the customer's invoice number and the
    // series: exactly the four columns that SalvaCabecalho alters on a stored return. The casts
    // give the braced list one common pointer type.
    for (QWidget *w : {static_cast<QWidget *>(EdNumNfs), static_cast<QWidget *>(EdCodPfa), static_cast<QWidget *>(bPsqPfa)}) {
        w->setEnabled(false);
        negrito(w, true);
    }
}

void TfmManEn1::showEvent(QShowEvent *e)
{
    TfmPadrao::showEvent(e);
    if (EdicaoRecusada == QLatin1String("S") && !m_recusaMostrada) {
        m_recusaMostrada = true;
        // A zero timer runs once control is back in the event loop, so the message and the close
        // happen after the show event has finished, not inside it.
        QTimer::singleShot(0, this, [this] {
            Application::guard([this] {
                const QString sit = FatDev->isActive() && !FatDev->isEmpty()
                                        ? FatDev->value(QStringLiteral("SITDEV")).toString()
                                        : QString();
                const TransicaoDevolucao t = EstadosDevolucao::decide(AcaoDevolucao::Editar, EstadosDevolucao::deTexto(sit));
                // Set so that closeEvent does not ask about abandoning an operation that never
                // began.
                DevolucaoConfirmada = QStringLiteral("S");
                if (!t.recusa.isEmpty())
                    MostraMensagem(t.recusa, QStringLiteral("E"));
                close();
            });
        });
        return;
    }
    (m_chave.codEmp > 0 ? EdDteDev : EdNumNfs)->setFocus();
}

void TfmManEn1::travaCabecalho(bool travado)
{
    for (QWidget *w : m_cabecalho) {
        w->setEnabled(!travado);
        negrito(w, travado);
    }
}

// Also accepts a child of a header widget, such as an inner part of the combo box. A null widget
// is never part of the header.
bool TfmManEn1::noCabecalho(const QWidget *w) const
{
    for (const QWidget *c : m_cabecalho)
        if (w == c || (w && c->isAncestorOf(w)))
            return true;
    return false;
}

// A focus outside this window, as in a search dialog, leaves the hint as it is.
void TfmManEn1::mostraDica(QWidget *agora)
{
    if (!agora || agora->window() != window())
        return;
    if (agora == grFatDv2 || grFatDv2->isAncestorOf(agora))
        lbDica->setText(QStringLiteral("Enter-Informar Qtde a separar  Barra de Espaço-Sep saldo/Nao sep  F6-Sep tudo/Nao sep"));
    else if (agora == EdCodPfa)
        lbDica->setText(QStringLiteral("F1-Iniciais F2-Inteligente"));
    else
        lbDica->clear();
}

// Called at each change of item. While the line is being edited it does nothing, otherwise a
// scroll or refresh would overwrite what is being typed.
void TfmManEn1::mostraLinhaItem()
{
    if (m_editandoItem)
        return;
    const bool tem = FatDv2->isActive() && !FatDv2->isEmpty();
    const ItemDevolucao i = itemAtual();
    EdUltQtd->setText(tem ? i.ultQtd.rounded(4).toBrazilian(false) : QString());
    EdQtdRma->setText(tem ? i.qtdRma.rounded(4).toBrazilian(false) : QString());
    EdCodCfo->setText(tem ? i.codCfo : QString());
}

// Decides from the widget left and the one entered which stage has ended. The branches exclude
// each other: a move inside the header checks only the profile, while a move out of it goes to
// SalvaCabecalho, which checks the profile itself when the return is new.
void TfmManEn1::focoMudou(QWidget *antes, QWidget *agora)
{
    mostraDica(agora);
    // Focus moves made during a save or a close, or between this window and a dialog, are not the
    // person leaving a stage. A null agora still passes: the header then stays unsaved, but an
    // open item line or the charges are written.
    if (m_salvando || m_fechando || !isVisible() || !antes || antes->window() != window() || (agora && agora->window() != window()))
        return;
    // Leaving the profile checks it (not when going back to the invoice or the date).
    if (antes == EdCodPfa && agora != bPsqPfa && agora != EdNumNfs && agora != EdDteDev && EdCodPfa->isEnabled()
        && noCabecalho(agora))
        SaiPadrao();
    // Leaving the header saves it.
    else if (noCabecalho(antes) && agora && !noCabecalho(agora) && EdDteDev->isEnabled() && EdicaoRecusada == QLatin1String("N"))
        SalvaCabecalho();
    // Leaving the item line saves the item.
    else if (m_editandoItem && naLinhaItem(antes) && !naLinhaItem(agora))
        SalvaQuantidades();
    // Leaving the charges writes them; going from one charge to the next checks the one left,
    // which keeps the focus when refused.
    else if (pnEncargos->isAncestorOf(antes) && !(agora && pnEncargos->isAncestorOf(agora)))
        SalvaEncargos();
    else if (auto *caixa = qobject_cast<QLineEdit *>(antes); caixa && pnEncargos->isAncestorOf(caixa) && pnEncargos->isEnabled()) {
        // The focus given back by the refusal is no leaving of the box it came from.
        m_salvando = true;
        // Lowers the flag on each way out, including the exception from confereEncargo; left
        // raised, it would silence all later focus handling.
        struct Fim
        {
            bool &b;
            ~Fim() { b = false; }
        } fim{m_salvando};
        confereEncargo(caixa);
    }
}

// Null counts as outside the line, so losing the focus to no widget ends the item's edit too.
bool TfmManEn1::naLinhaItem(const QWidget *w) const { return w && (w == EdUltQtd || w == EdQtdRma || w == EdCodCfo); }

void TfmManEn1::limpaNota()
{
    for (QLabel *lb : {lbNumRes, lbEmpresa, lbDestino, lbCliente, lbVendedor})
        lb->clear();
}

// An invoice just taken has precedence over the stored row, since a new return has no row until
// its header is saved. Once it is saved, m_nota is reset and the same labels come from FatDev.
void TfmManEn1::mostraNota()
{
    if (m_nota) {
        lbNumRes->setText(QString::number(m_nota->chave.numRes));
        lbEmpresa->setText(QStringLiteral("%1 %2").arg(m_nota->chave.codEmp).arg(m_nota->apeEmp));
        lbDestino->setText(m_nota->ufeFat);
        // Codes and names, as the stored return shows them below.
        lbCliente->setText(QStringLiteral("%1 %2").arg(m_nota->codCli).arg(m_nota->nomCli));
        // An invoice without a seller has no code above zero and leaves the label empty instead of
        // showing "0".
        lbVendedor->setText(m_nota->codVen > 0 ? QStringLiteral("%1 %2").arg(m_nota->codVen).arg(m_nota->apeVen) : QString());
        return;
    }
    if (!FatDev->isActive() || FatDev->isEmpty()) {
        limpaNota();
        return;
    }
    lbNumRes->setText(valor(FatDev, "NUMRES", {}));
    lbEmpresa->setText(valor(FatDev, "CODEMP", {}) + QLatin1Char(' ') + valor(FatDev, "APEEMP"));
    lbDestino->setText(valor(FatDev, "UFEDEV"));
    lbCliente->setText(valor(FatDev, "CODCLI", {}) + QLatin1Char(' ') + valor(FatDev, "NOMCLI"));
    lbVendedor->setText(valor(FatDev, "CODVEN", {}) + QLatin1Char(' ') + valor(FatDev, "APEVEN"));
    lbDscPfa->setText(valor(FatDev, "DSCPFA"));
    mostraTotais();
}

// Shows the totals as stored and calculates none of them, so it belongs after a refresh of FatDev.
// It also refills the charges, replacing whatever was typed there and not written.
void TfmManEn1::mostraTotais()
{
    const bool tem = FatDev->isActive() && !FatDev->isEmpty();
    lbBasIcm->setText(valor(FatDev, "BASICM"));
    lbTotIcm->setText(valor(FatDev, "TOTICM"));
    lbBasSub->setText(valor(FatDev, "BASSUB"));
    lbTotSub->setText(valor(FatDev, "TOTSUB"));
    lbTotDev->setText(valor(FatDev, "TOTDEV"));
    lbTotFrt->setText(valor(FatDev, "TOTFRT"));
    lbTotSeg->setText(valor(FatDev, "TOTSEG"));
    lbTotDes->setText(valor(FatDev, "TOTDES"));
    lbTotIpi->setText(valor(FatDev, "TOTIPI"));
    lbTotGer->setText(valor(FatDev, "TOTGER"));
    lbTotPis->setText(valor(FatDev, "TOTPIS"));
    lbTotCof->setText(valor(FatDev, "TOTCOF"));
    mostraEncargos();
    const int qtd = tem ? FatDev->value(QStringLiteral("QTDDEV")).toInt() : 0;
    // A null or negative count is shown as 0.
    lbQtdDev->setText(QString::number(qtd > 0 ? qtd : 0));
    const bool dif = tem && FatDev->value(QStringLiteral("FLGDIF")).toString().trimmed() == QLatin1String("Sim");
    lbMarca->setStyleSheet(dif ? QStringLiteral("background: red") : QStringLiteral("background: lime"));
    // Keeps the colour's meaning readable as a property, without having to parse the style sheet.
    lbMarca->setProperty("vermelho", dif);
}

void TfmManEn1::mostraEncargos()
{
    const bool tem = FatDev->isActive() && !FatDev->isEmpty();
    EdTotFrt->setText(tem ? valor(FatDev, "TOTFRT") : QString());
    EdTotSeg->setText(tem ? valor(FatDev, "TOTSEG") : QString());
    EdTotOutDesp->setText(tem ? valor(FatDev, "TOTOUTDESP") : QString());
    EdTotDescInc->setText(tem ? valor(FatDev, "TOTDESCINC") : QString());
    // The charges open only for a stored return that may be edited and whose header is locked; the
    // disabled date box stands for that lock. Calling this before travaCabecalho(true) therefore
    // leaves them closed.
    pnEncargos->setEnabled(tem && cabecalhoGravado() && EdicaoRecusada == QLatin1String("N") && !EdDteDev->isEnabled());
}

// A blank box counts as zero and zero is accepted; unreadable text or a negative amount is
// refused. The value is dereferenced without a further test because ErroNoCampo does not return.
Decimal TfmManEn1::confereEncargo(QLineEdit *caixa)
{
    const QString t = caixa->text().trimmed();
    const std::optional<Decimal> v = Decimal::fromBrazilian(t.isEmpty() ? QStringLiteral("0") : t);
    if (!v || *v < Decimal())
        ErroNoCampo(QStringLiteral("Valor informado inválido."), caixa);
    return *v;
}

// Writes the four charges in one call, after all of them have passed the check, so a refused box
// leaves the stored charges untouched.
void TfmManEn1::SalvaEncargos()
{
    if (!pnEncargos->isEnabled() || !cabecalhoGravado())
        return;
    const struct
    {
        const char *coluna;
        QLineEdit *caixa;
    } encargos[] = {{"TOTFRT", EdTotFrt}, {"TOTSEG", EdTotSeg}, {"TOTOUTDESP", EdTotOutDesp}, {"TOTDESCINC", EdTotDescInc}};
    QVariantMap antigos, novos;
    for (const auto &e : encargos) {
        const Decimal v = confereEncargo(e.caixa);
        const QString c = QString::fromLatin1(e.coluna);
        // Old and new amounts are both brought to two decimals, so a difference beyond the cents
        // does not pass for a change.
        antigos.insert(c, decimalDe(FatDev->value(c)).rounded(2).toDouble());
        novos.insert(c, v.rounded(2).toDouble());
    }
    m_salvando = true;
    struct Fim
    {
        bool &b;
        ~Fim() { b = false; }
    } fim{m_salvando};
    try {
        RegistroDevolucao::alteraCabecalho(m_chave, FatDev->value(QStringLiteral("SITDEV")).toString().trimmed(), antigos,
                                           novos);
    } catch (...) {
        // The write failed, so the boxes return to the stored amounts before the error goes on.
        // The flag is still raised when the focus moves, hence focoMudou does not try to save
        // again.
        FatDev->refresh();
        FatDv2->refresh();
        mostraTotais();
        EdTotFrt->setFocus();
        throw;
    }
    // The totals as the database made them.
    const int seq = itemAtual().seqDv2;
    FatDev->refresh();
    FatDv2->refresh();
    FatDv2->locate(QStringLiteral("SEQDV2"), seq);
    mostraTotais();
}

// F2 uses the general search with the filters filled in; any other key, and the button, opens the
// profile list with its own statement. Both are limited to entry profiles for returns in the same
// local, the value SaiPadrao also checks against.
void TfmManEn1::PesquisaPadrao(int tecla)
{
    if (!EdCodPfa->isEnabled())
        return;
    const QString local = RegistroDevolucao::localPerfil(m_nota ? m_nota->ufeFat : valor(FatDev, "UFEDEV"), contexto().ufEmp);
    QString codigo, descricao;
    if (tecla == Qt::Key_F2) {
        PesquisaPorTecla(
            Qt::Key_F2, this, QStringLiteral("P"),
            [&local](CamposAuxPesquisa &c) {
                c.LocPfa = local;
                c.TipPfa = QStringLiteral("Entrada");
                c.ModPfa = QStringLiteral("Devolucoes");
            },
            [&](const CamposAuxPesquisa &r) {
                codigo = r.CodPfa;
                descricao = r.DscPfa;
            });
    } else {
        TfmPsqPfa d(this);
        // Closed first because its statement and parameters are replaced before it is opened
        // again.
        d.consulta->close();
        d.consulta->setSql(QStringLiteral(
            " Select EstPfa.CodPfa, EstPfa.TipPfa, EstPfa.DscPfa, EstPfa.DsrPfa, EstPfa.CodCf1, EstPfa.CodCf2,"
            " EstPfa.IntFin, EstPfa.AtuEst, EstPfa.ConSum, EstPfa.ModPfa From EstPfa Where EstPfa.TipPfa = :TipPfa"
            "   and EstPfa.LocPfa = :LocPfa   and EstPfa.ModPfa = :ModPfa Order by EstPfa.DscPfa"));
        d.consulta->setParam(QStringLiteral("TipPfa"), QStringLiteral("Entrada"));
        d.consulta->setParam(QStringLiteral("LocPfa"), local);
        d.consulta->setParam(QStringLiteral("ModPfa"), QStringLiteral("Devolucoes"));
        d.consulta->open();
        d.Executa();
        codigo = d.CodPfa();
        descricao = d.DscPfa();
    }
    activateWindow();
    // A search left without a choice gives no code, and the box keeps what it had.
    if (!codigo.trimmed().isEmpty()) {
        EdCodPfa->setText(codigo.trimmed());
        lbDscPfa->setText(descricao.trimmed());
    }
    EdCodPfa->setFocus();
    // Still empty after the search: return quietly, since SaiPadrao would raise the mandatory
    // field message at someone who merely cancelled.
    if (EdCodPfa->text().trimmed().isEmpty())
        return;
    // SaiPadrao leaves by an exception when the code is not valid, so the focus moves on to the
    // series only with an accepted profile.
    SaiPadrao();
    EdSerNot->setFocus();
}

// Returns the position of the choice in notas, or -1 when the dialog is cancelled. The lines are
// added in the order of notas, so the list's row serves as the index.
int TfmManEn1::escolheNota(const QList<NotaVenda> &notas)
{
    QDialog d(this);
    d.setObjectName(QStringLiteral("fmEscolheNota"));
    d.setWindowTitle(QStringLiteral("Nota fiscal em mais de uma empresa ou pedido"));
    auto *l = new QVBoxLayout(&d);
    l->addWidget(new QLabel(QStringLiteral("Escolha a nota fiscal devolvida:"), &d));
    auto *lista = new QListWidget(&d);
    lista->setObjectName(QStringLiteral("lsNotas"));
    for (const NotaVenda &n : notas)
        lista->addItem(QStringLiteral("Empresa %1 %2 - Pedido %3 de %4 - %5 - %6")
                           .arg(n.chave.codEmp)
                           .arg(n.apeEmp)
                           .arg(n.chave.numRes)
                           .arg(n.chave.dteRes.toString(QStringLiteral("dd/MM/yyyy")), n.nomCli, n.sitFat));
    // With the first line selected from the start, OK has a row to return even if the person
    // touches nothing.
    lista->setCurrentRow(0);
    l->addWidget(lista);
    auto *b = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    QObject::connect(b, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(b, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    QObject::connect(lista, &QListWidget::itemDoubleClicked, &d, &QDialog::accept);
    l->addWidget(b);
    const int r = ModalRunner::exec(&d);
    activateWindow();
    if (r != QDialog::Accepted)
        return -1;
    return lista->currentRow();
}

void TfmManEn1::EdNumNfsExit()
{
    // The messages and the choice dialog below move the focus and would make editingFinished fire
    // again in the middle of this check. The flag stops that, and its guard object lowers it
    // however the method ends.
    m_conferindoNota = true;
    struct Fim
    {
        bool &b;
        ~Fim() { b = false; }
    } fim{m_conferindoNota};
    // Whatever happens below, the header holds no invoice until one is taken.
    m_nota.reset();
    limpaNota();
    const int numero = EdNumNfs->text().toInt();
    if (numero <= 0)
        ErroNoCampo(QStringLiteral("Campo de preenchimento obrigátorio."), EdNumNfs);
    const QList<NotaVenda> notas = RegistroDevolucao::notasDoNumero(numero);
    if (notas.isEmpty())
        ErroNoCampo(QStringLiteral("Nota fiscal informada não localizada."), EdNumNfs);
    // The same number in several companies or orders: the person says which invoice it is.
    int i = 0;
    if (notas.size() > 1) {
        i = escolheNota(notas);
        if (i < 0) {
            EdNumNfs->setFocus();
            return;
        }
    }
    const NotaVenda &n = notas.at(i);
    // An empty text means the invoice may be returned; otherwise the text is the reason shown to
    // the person.
    if (const QString r = RegistroDevolucao::recusaNota(n); !r.isEmpty())
        ErroNoCampo(r, EdNumNfs);
    // Taken only after all the checks. From here on, the editingFinished handler skips the check
    // while the typed number equals this invoice's.
    m_nota = n;
    mostraNota();
}

// The profile must exist for the local derived from the destination and the company's state, so a
// code valid for one invoice may be refused for another. The label is set before the test, and an
// unknown code thus also clears the old description.
void TfmManEn1::SaiPadrao()
{
    const QString local = RegistroDevolucao::localPerfil(m_nota ? m_nota->ufeFat : valor(FatDev, "UFEDEV"), contexto().ufEmp);
    if (EdCodPfa->text().trimmed().isEmpty()) {
        lbDscPfa->clear();
        ErroNoCampo(QStringLiteral("Campo de preenchimento obrigatório."), EdCodPfa);
    }
    const QString dsc = RegistroDevolucao::descricaoPerfil(EdCodPfa->text(), local);
    lbDscPfa->setText(dsc);
    if (dsc.isEmpty())
        ErroNoCampo(QStringLiteral("Padrão de faturamento informado não localizado."), EdCodPfa);
}

// Inserts the return on the first exit from the header and alters it when a stored one was
// reopened. Both ways end with the header locked and the focus on the items; a failed check leaves
// the header open for correction.
void TfmManEn1::SalvaCabecalho()
{
    if (cabecalhoGravado() && !EdDteDev->isEnabled())
        return;
    m_salvando = true;
    struct Fim
    {
        bool &b;
        ~Fim() { b = false; }
    } fim{m_salvando};
    // Parsing also refuses dates that don't exist: 31/02/2024 gives an invalid QDate and ends in
    // the message below.
    const QDate data = QDate::fromString(EdDteDev->text(), QStringLiteral("dd/MM/yyyy"));
    if (!data.isValid())
        ErroNoCampo(QStringLiteral("Campo de preenchimento obrigatório não informado."), EdDteDev);
    if (!cabecalhoGravado()) {
        if (!m_nota)
            ErroNoCampo(QStringLiteral("Campo de preenchimento obrigátorio."), EdNumNfs);
        SaiPadrao();
        NovaDevolucao d;
        d.nota = *m_nota;
        d.dteDev = data;
        d.flgFsc = EdFlgFsc->currentText();
        // An empty box becomes 0 here, whereas the alteration below sends null for it.
        d.nfsCli = EdNfsCli->text().toInt();
        d.codPfa = EdCodPfa->text().trimmed();
        d.serNot = EdSerNot->text().trimmed();
        d.codUsu = contexto().codUsu;
        try {
            // From this point the return has a key, and the code that follows works on the stored
            // row. Only a RefusedValueError is turned into a message at the invoice box; other
            // failures pass on unchanged.
            m_chave = RegistroDevolucao::insere(d);
        } catch (const RefusedValueError &e) {
            // The invoice changed since it was taken: it is looked at again when typed again.
            m_nota.reset();
            limpaNota();
            ErroNoCampo(QString::fromStdString(e.what()), EdNumNfs);
        }
        const QVariantMap p = RegistroDevolucao::parametros(m_chave);
        FatDev->setParams(p);
        FatDv2->setParams(p);
        FatDev->refresh();
        FatDv2->refresh();
        // Must precede mostraNota, which would otherwise show the invoice taken and return before
        // reaching the stored totals.
        m_nota.reset();
        mostraNota();
        emit cabecalhoInserido(m_chave);
    } else {
        auto antigo = [this](const char *c) { return FatDev->value(QString::fromLatin1(c)); };
        // An absent number is kept as a typed null, so the old value passed on does not turn
        // "none" into 0. The new value follows the same rule: an empty box or 0 goes as null.
        const QVariant nfsAntigo = antigo("NFSCLI").isNull() ? QVariant(QMetaType(QMetaType::Int)) : QVariant(antigo("NFSCLI").toInt());
        const int nfs = EdNfsCli->text().toInt();
        RegistroDevolucao::alteraCabecalho(
            m_chave, FatDev->value(QStringLiteral("SITDEV")).toString().trimmed(),
            {{QStringLiteral("DTEDEV"), antigo("DTEDEV")},
             {QStringLiteral("FLGFSC"), antigo("FLGFSC").toString().trimmed()},
             {QStringLiteral("NFSCLI"), nfsAntigo},
             {QStringLiteral("SERNOT"), antigo("SERNOT").toString().trimmed()}},
            {{QStringLiteral("DTEDEV"), data},
             {QStringLiteral("FLGFSC"), EdFlgFsc->currentText()},
             {QStringLiteral("NFSCLI"), nfs > 0 ? QVariant(nfs) : QVariant(QMetaType(QMetaType::Int))},
             {QStringLiteral("SERNOT"), EdSerNot->text().trimmed()}});
        FatDev->refresh();
        FatDv2->refresh();
        mostraNota();
    }
    // The lock comes before mostraEncargos on purpose: the call already made through mostraNota
    // found the date box enabled and left the charges closed.
    travaCabecalho(true);
    mostraEncargos();
    lbDica->setText(QStringLiteral("Enter-Informar Qtde a separar  Barra de Espaço-Sep saldo/Nao sep  F6-Sep tudo/Nao sep"));
    // m_salvando is still raised here, so this move from the header to the grid is not handled as
    // another exit.
    grFatDv2->setFocus();
}

// A snapshot of the item as last read. The write methods receive it along with the new values, so
// it must be taken before any refresh. Without a row it comes back in its default state.
ItemDevolucao TfmManEn1::itemAtual() const
{
    ItemDevolucao i;
    if (!FatDv2->isActive() || FatDv2->isEmpty())
        return i;
    i.seqDv2 = FatDv2->value(QStringLiteral("SEQDV2")).toInt();
    i.ultQtd = decimalDe(FatDv2->value(QStringLiteral("ULTQTD")));
    i.qtdRma = decimalDe(FatDv2->value(QStringLiteral("QTDRMA")));
    i.qtdDv2 = decimalDe(FatDv2->value(QStringLiteral("QTDDV2")));
    i.sldDv2 = decimalDe(FatDv2->value(QStringLiteral("SLDDV2")));
    i.codCfo = FatDv2->value(QStringLiteral("CODCFO")).toString().trimmed();
    return i;
}

// Copies the current item into the line and unlocks it. Nothing is written until SalvaQuantidades;
// FechaQuantidades alone drops the typed values.
void TfmManEn1::AbreQuantidades()
{
    if (!cabecalhoGravado() || !FatDv2->isActive() || FatDv2->isEmpty())
        return;
    const ItemDevolucao i = itemAtual();
    EdUltQtd->setText(i.ultQtd.rounded(4).toBrazilian(false));
    EdQtdRma->setText(i.qtdRma.rounded(4).toBrazilian(false));
    EdCodCfo->setText(i.codCfo);
    m_editandoItem = true;
    for (QLineEdit *e : {EdUltQtd, EdQtdRma, EdCodCfo}) {
        e->setEnabled(true);
        negrito(e, false);
    }
    lbDica->clear();
    // The NF-e entry starts at the item's CFOP.
    QLineEdit *primeiro = diferencasDevolucao(m_variante).notaEletronica ? EdCodCfo : EdUltQtd;
    primeiro->setFocus();
    primeiro->selectAll();
}

// The flag falls first for two reasons: disabling the focused box moves the focus, which focoMudou
// would otherwise take as an exit to be saved, and mostraLinhaItem refuses to write while the flag
// is raised.
void TfmManEn1::FechaQuantidades()
{
    m_editandoItem = false;
    for (QLineEdit *e : {EdUltQtd, EdQtdRma, EdCodCfo}) {
        e->setEnabled(false);
        negrito(e, true);
    }
    mostraLinhaItem();
}

// Rereads both queries, since an item change also alters the header's totals, and returns to the
// item by its sequence. With items 1, 2 and 3 and seqDv2 at 2, proximo leaves item 3 current;
// without it, item 2 stays.
void TfmManEn1::releItens(int seqDv2, bool proximo)
{
    FatDv2->refresh();
    FatDev->refresh();
    FatDv2->locate(QStringLiteral("SEQDV2"), seqDv2);
    if (proximo && !FatDv2->eof())
        FatDv2->next();
    mostraTotais();
    mostraLinhaItem();
}

// Runs from Enter in the RMA box and from focoMudou when the focus leaves the line. The line
// closes only after a successful write or when nothing changed; a refusal keeps it open with the
// typed text.
void TfmManEn1::SalvaQuantidades()
{
    if (!m_editandoItem)
        return;
    const ItemDevolucao lido = itemAtual();
    // A blank quantity counts as zero; text that is no number gives no value and is refused below.
    const std::optional<Decimal> ult = Decimal::fromBrazilian(EdUltQtd->text().trimmed().isEmpty() ? QStringLiteral("0")
                                                                                                    : EdUltQtd->text().trimmed());
    const std::optional<Decimal> rma = Decimal::fromBrazilian(EdQtdRma->text().trimmed().isEmpty() ? QStringLiteral("0")
                                                                                                   : EdQtdRma->text().trimmed());
    if (!ult)
        ErroNoCampo(QStringLiteral("Quantidade informada inválida."), EdUltQtd);
    if (!rma)
        ErroNoCampo(QStringLiteral("Quantidade informada inválida."), EdQtdRma);
    // The paper variant hides the CFOP box, so the stored code is passed back unchanged.
    const QString cfo = diferencasDevolucao(m_variante).notaEletronica ? EdCodCfo->text().trimmed() : lido.codCfo;
    if (*ult == lido.ultQtd && *rma == lido.qtdRma && cfo == lido.codCfo) {
        FechaQuantidades();
        grFatDv2->setFocus();
        return;
    }
    // The box that gets the focus is chosen by the word RMA in the message, so rewording the texts
    // of confereQuantidades can send the focus to the other box.
    if (const QString r = RegistroDevolucao::confereQuantidades(*ult, *rma, lido); !r.isEmpty())
        ErroNoCampo(r, r.contains(QStringLiteral("RMA")) ? EdQtdRma : EdUltQtd);
    // Raised so that a focus change during the write cannot start a second save.
    m_salvando = true;
    try {
        RegistroDevolucao::gravaItem(m_chave, lido, *ult, *rma, cfo);
    } catch (...) {
        m_salvando = false;
        EdUltQtd->setFocus();
        throw;
    }
    m_salvando = false;
    // The line is closed before the reread, as mostraLinhaItem has to be free to show the next
    // item's values.
    FechaQuantidades();
    releItens(lido.seqDv2, true);
    grFatDv2->setFocus();
}

// Changes the current item straight from the grid and stays on it, unlike the edit line, which
// moves to the next one. quantidadeEspaco picks the new quantity from what is already returned and
// what is available.
void TfmManEn1::Espaco()
{
    if (!cabecalhoGravado() || m_editandoItem || !FatDv2->isActive() || FatDv2->isEmpty())
        return;
    const ItemDevolucao lido = itemAtual();
    const Decimal novo = RegistroDevolucao::quantidadeEspaco(lido.ultQtd, lido.sldDv2);
    // The RMA part may not exceed the returned quantity: an RMA of 3 drops to 0 when the new
    // quantity is 0 and stays 3 when it is 5.
    const Decimal rma = lido.qtdRma > novo ? novo : lido.qtdRma;
    try {
        RegistroDevolucao::gravaQuantidades(m_chave, lido, novo, rma);
    } catch (...) {
        // After a refused write the rows are reread, so that a new try starts from the values now
        // stored.
        releItens(lido.seqDv2, false);
        grFatDv2->setFocus();
        throw;
    }
    releItens(lido.seqDv2, false);
    grFatDv2->setFocus();
}

void TfmManEn1::SeparaTudo()
{
    if (!cabecalhoGravado())
        return;
    const int seq = itemAtual().seqDv2;
    // An edit in progress is dropped, not saved, because the operation is about to change the
    // quantities of the whole return.
    if (m_editandoItem)
        FechaQuantidades();
    try {
        RegistroDevolucao::alternaSeparaTudo(m_chave, FatDev->value(QStringLiteral("SITDEV")).toString().trimmed(),
                                             FatDev->value(QStringLiteral("FLGDEV")).toString());
    } catch (...) {
        releItens(seq, false);
        grFatDv2->setFocus();
        throw;
    }
    releItens(seq, false);
    grFatDv2->setFocus();
}

// Works only with the focus on the grid and no item open, so a header, quantity or charge still
// being typed cannot be confirmed half done. A return without items or with no total above zero is
// ignored without a message.
void TfmManEn1::Confirma()
{
    if (!cabecalhoGravado() || m_editandoItem || !grFatDv2->hasFocus())
        return;
    if (FatDev->value(QStringLiteral("QTIDEV")).toInt() <= 0 || decimalDe(FatDev->value(QStringLiteral("TOTDEV"))) <= Decimal())
        return;
    TfmManEn2 dlg(this);
    // The question about the substitution tax belongs to the NF-e alone and is answered before the
    // dialog opens, which receives it as "S" or "N".
    if (diferencasDevolucao(m_variante).notaEletronica)
        dlg.CreditoSemSubstituicao =
            CaixasDevolucao::pergunta(this, QStringLiteral("Deseja descontar valor da substituição no crédidto do cliente?"),
                                      QStringLiteral("Confrimação para o crédito"))
                ? QStringLiteral("S")
                : QStringLiteral("N");
    ModalRunner::exec(&dlg);
    // The flag became "S" while the dialog ran, and closeEvent then skips its question. Otherwise
    // this window stays open for further changes.
    if (DevolucaoConfirmada == QLatin1String("S"))
        close();
}

// Rereads the header alone, leaving the item query and its current row as they are.
void TfmManEn1::Rele()
{
    FatDev->refresh();
    mostraTotais();
}

// The first Esc leaves the item line and discards what was typed in it; only the next one closes
// the window.
void TfmManEn1::Sai()
{
    if (m_editandoItem) {
        FechaQuantidades();
        grFatDv2->setFocus();
        return;
    }
    close();
}

void TfmManEn1::closeEvent(QCloseEvent *e)
{
    // Raised before the question, since the message takes the focus and must not cause a save. It
    // is lowered again if the person stays.
    m_fechando = true;
    bool fica = false;
    Application::guard([&] {
        // Only the answer 0 keeps the window open, and a return already confirmed is not asked
        // about.
        if (DevolucaoConfirmada == QLatin1String("N")
            && MostraMensagem(QStringLiteral("Deseja realmente abandonar a operação ?"), QStringLiteral("O")) == 0) {
            fica = true;
            if (cabecalhoGravado())
                grFatDv2->setFocus();
        }
    });
    if (fica) {
        m_fechando = false;
        e->ignore();
        return;
    }
    // Cleared before fechado is emitted, so that whoever handles the signal already finds aberta()
    // without this window.
    if (s_aberta == this)
        s_aberta = nullptr;
    emit fechado();
    TfmPadrao::closeEvent(e);
}

void TfmManEn1::keyPressEvent(QKeyEvent *e)
{
    const int k = e->key();
    // These keys reach the form from whichever box has the focus, provided that box does not
    // consume them; each method then decides whether it applies at that moment. They are not
    // passed to the base class.
    if (k == Qt::Key_F6 || k == Qt::Key_F12 || k == Qt::Key_Escape) {
        Application::guard([this, k] {
            if (k == Qt::Key_F6)
                SeparaTudo();
            else if (k == Qt::Key_F12)
                Confirma();
            else
                Sai();
        });
        return;
    }
    TfmPadrao::keyPressEvent(e);
}

// Gives Enter a path through the form: on the grid it opens the item line, then goes from CFOP to
// the returned quantity, to the RMA and finally to the save. Returning true keeps the key from the
// widget itself; other events go on to the base class.
bool TfmManEn1::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (o == grFatDv2) {
            if (k->key() == Qt::Key_Space) {
                // Space takes or gives back the current item, from the grid only.
                Application::guard([this] { Espaco(); });
                return true;
            }
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                Application::guard([this] { AbreQuantidades(); });
                return true;
            }
        } else if (o == EdCodPfa && (k->key() == Qt::Key_F1 || k->key() == Qt::Key_F2)) {
            Application::guard([this, k] { PesquisaPadrao(k->key()); });
            return true;
        } else if (o == EdCodCfo && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            EdUltQtd->setFocus();
            EdUltQtd->selectAll();
            return true;
        } else if (pnEncargos->isAncestorOf(qobject_cast<QWidget *>(o))
                   && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            // Enter moves through the charges; from the last one back to the items.
            if (o == EdTotDescInc)
                grFatDv2->setFocus();
            else
                focusNextChild();
            return true;
        } else if (o == EdUltQtd && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            EdQtdRma->setFocus();
            EdQtdRma->selectAll();
            return true;
        } else if (o == EdQtdRma && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            // Guarded because a refused quantity raises an exception, which must not leave an
            // event filter.
            Application::guard([this] { SalvaQuantidades(); });
            return true;
        }
    }
    return TfmPadrao::eventFilter(o, e);
}
