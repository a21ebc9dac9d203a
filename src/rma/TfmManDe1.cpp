/*
 * Enters the return of a released order: a header, its items and, through TfmManDe2, the remark
 * that confirms it. An invalid m_chave means a new return; salvaCabecalho stores the header when
 * the focus leaves Panel1 and fills the key, after which the header is locked and the items open.
 * Focus changes drive the field checks and the saving of quantities, guided by m_saida, which
 * eventFilter sets from the last key. Database work goes mostly through DevolucaoRomaneio, and the
 * items and header are read again after writes so that the screen shows what is stored.
 */
#include "rma/TfmManDe1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "controls/Mensagens.h"
#include "controls/PintaDegrade.h"
#include "lookup/ConsultaEstoqueItem.h"
#include "lookup/Lookups.h"
#include "lookup/TfmPsqEst.h"
#include "lookup/TfmPsqLib.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/ModalRunner.h"

namespace {

const QString kDataDe1 = QStringLiteral("dd/MM/yyyy");

QLabel *painelDe1(QWidget *pai, const char *nome)
{
    auto *l = new QLabel(pai);
    l->setObjectName(QString::fromLatin1(nome));
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    return l;
}

// The validator admits digits only and also an empty box, which toInt reads as 0 and the exits
// refuse as not filled. The limits used here stay within int: nine digits reach 999999999, below
// 2147483647.
QLineEdit *numeroDe1(QWidget *pai, const char *nome, int digitos)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(digitos)), e));
    return e;
}

QLineEdit *dataDe1(QWidget *pai, const char *nome)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setInputMask(QStringLiteral("99/99/9999"));
    return e;
}

// With the input mask an untouched box holds "//", not an empty string. That text, a half-typed
// date or 31/02/2024 all give an invalid QDate, which callers must test with isValid().
QDate lidaDataDe1(const QLineEdit *e) { return QDate::fromString(e->text(), kDataDe1); }

// An empty box counts as 0, and so does text that cannot be read as a number; the caller cannot
// tell these cases apart.
Decimal decimalDe1(const QLineEdit *e)
{
    return Decimal::fromBrazilian(e->text().trimmed().isEmpty() ? QStringLiteral("0") : e->text().trimmed())
        .value_or(Decimal());
}

} // namespace

TfmManDe1::TfmManDe1(const DevolucaoRomaneio::Chave &chave, QWidget *parent) : TfmPadrao(parent), m_chave(chave)
{
    setObjectName(QStringLiteral("fmManDe1"));
    setWindowTitle(QStringLiteral("Devolução de Romaneios"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(960, 560);

    FatDe2 = new Query(this, QStringLiteral("FatDe2"));
    FatDe2->setSql(QStringLiteral(
        "Select FatDe2.CodEmp, FatDe2.DteRes, FatDe2.NumRes, FatDe2.SeqLib, FatDe2.SeqDep, FatDe2.SeqDe2,"
        " FatDe2.CodGru || '.' || FatDe2.CodSub || '.' || FatDe2.CodPro as CodIte, FatDe2.CodGru, FatDe2.CodSub,"
        " FatDe2.CodPro, FatDe2.DesDe2, FatDe2.QtlDe2,"
        " FatDe2.QtdDe2, FatDe2.UltQts, FatDe2.QtdRma, FatDe2.SldDe2 From FatDe2"
        " Where FatDe2.CodEmp = :CodEmp and FatDe2.DteRes = :DteRes and FatDe2.NumRes = :NumRes"
        " and FatDe2.SeqLib = :SeqLib and FatDe2.SeqDep = :SeqDep Order by FatDe2.SeqDe2"));
    FatDe2->setKeyFields(QStringLiteral("CODEMP;DTERES;NUMRES;SEQLIB;SEQDEP;SEQDE2"));
    for (const char *c : {"QTLDE2", "QTDDE2", "ULTQTS", "QTDRMA", "SLDDE2"})
        FatDe2->field(QLatin1String(c)).setDisplayFormat(QStringLiteral("###,###,##0"));
    DsDe2 = new DataSource(this, FatDe2, QStringLiteral("DsDe2"));

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(6, 4, 6, 4);
    auto *cab = new CabecalhoDegrade(this);
    cab->setObjectName(QStringLiteral("PaintBox"));
    cab->setFixedHeight(24);
    lay->addWidget(cab);

    auto *Panel1 = new QGroupBox(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *g = new QGridLayout(Panel1);
    EdCodEmp = numeroDe1(Panel1, "EdCodEmp", 5);
    btEmp = new QPushButton(QStringLiteral("..."), Panel1);
    btEmp->setObjectName(QStringLiteral("btEmp"));
    btEmp->setFocusPolicy(Qt::NoFocus);
    pnApeEmp = painelDe1(Panel1, "pnApeEmp");
    EdNumRes = numeroDe1(Panel1, "EdNumRes", 9);
    EdDteRes = dataDe1(Panel1, "EdDteRes");
    EdSeqLib = numeroDe1(Panel1, "EdSeqLib", 4);
    btLib = new QPushButton(QStringLiteral("..."), Panel1);
    btLib->setObjectName(QStringLiteral("btLib"));
    btLib->setFocusPolicy(Qt::NoFocus);
    EdDteDep = dataDe1(Panel1, "EdDteDep");
    pnUfeRes = painelDe1(Panel1, "pnUfeRes");
    pnCodCli = painelDe1(Panel1, "pnCodCli");
    pnNomCli = painelDe1(Panel1, "pnNomCli");
    pnCodVen = painelDe1(Panel1, "pnCodVen");
    pnNomVen = painelDe1(Panel1, "pnNomVen");
    int l = 0;
    g->addWidget(new QLabel(QStringLiteral("Empresa"), Panel1), l, 0);
    g->addWidget(EdCodEmp, l, 1);
    g->addWidget(btEmp, l, 2);
    g->addWidget(pnApeEmp, l, 3, 1, 3);
    ++l;
    g->addWidget(new QLabel(QStringLiteral("Número do Pedido"), Panel1), l, 0);
    g->addWidget(EdNumRes, l, 1);
    g->addWidget(new QLabel(QStringLiteral("Emissão do Pedido"), Panel1), l, 3);
    g->addWidget(EdDteRes, l, 4);
    ++l;
    g->addWidget(new QLabel(QStringLiteral("Número da Liberação"), Panel1), l, 0);
    g->addWidget(EdSeqLib, l, 1);
    g->addWidget(btLib, l, 2);
    g->addWidget(new QLabel(QStringLiteral("Emissão"), Panel1), l, 3);
    g->addWidget(EdDteDep, l, 4);
    ++l;
    g->addWidget(new QLabel(QStringLiteral("Destino"), Panel1), l, 0);
    g->addWidget(pnUfeRes, l, 1);
    ++l;
    g->addWidget(new QLabel(QStringLiteral("Cliente"), Panel1), l, 0);
    g->addWidget(pnCodCli, l, 1);
    g->addWidget(pnNomCli, l, 3, 1, 3);
    ++l;
    g->addWidget(new QLabel(QStringLiteral("Vendedor"), Panel1), l, 0);
    g->addWidget(pnCodVen, l, 1);
    g->addWidget(pnNomVen, l, 3, 1, 3);
    lay->addWidget(Panel1);

    grDe2 = new DbGrid(this);
    grDe2->setObjectName(QStringLiteral("grDe2"));
    grDe2->setDataSource(DsDe2);
    grDe2->setColumnsInCharacters({{"CODITE", "Nosso Código", 14},
                                   {"DESDE2", "Descrição", 34},
                                   {"QTLDE2", "Quantidade", 9},
                                   {"QTDDE2", "Total Dev", 9},
                                   {"ULTQTS", "Devolver", 9},
                                   {"QTDRMA", "RMA", 9},
                                   {"SLDDE2", "Falta", 9}});
    grDe2->setReadOnlyRows();
    lay->addWidget(grDe2, 1);

    auto *Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto *le = new QHBoxLayout(Panel2);
    le->setContentsMargins(0, 0, 0, 0);
    le->addWidget(new QLabel(QStringLiteral("Devolver"), Panel2));
    EdUltQts = numeroDe1(Panel2, "EdUltQts", 9);
    le->addWidget(EdUltQts);
    le->addWidget(new QLabel(QStringLiteral("RMA"), Panel2));
    EdQtdRma = numeroDe1(Panel2, "EdQtdRma", 9);
    le->addWidget(EdQtdRma);
    le->addStretch();
    pnTotDep = painelDe1(Panel2, "pnTotDep");
    le->addWidget(pnTotDep);
    lay->addWidget(Panel2);
    // Enabled boxes are the sign of an open item edit: the focus handler, Esc and F6 all test
    // EdUltQts->isEnabled(). Only editaItem turns them on and only fechaEdicao turns them off
    // again.
    EdUltQts->setEnabled(false);
    EdQtdRma->setEnabled(false);

    auto *rodape = new QHBoxLayout;
    pnDica = new QLabel(this);
    pnDica->setObjectName(QStringLiteral("pnDica"));
    rodape->addWidget(pnDica);
    rodape->addStretch();
    rodape->addWidget(new QLabel(QStringLiteral("F12-Confirmar/Esc-Sair"), this));
    lay->addLayout(rodape);

    for (QWidget *w : std::initializer_list<QWidget *>{EdCodEmp, EdNumRes, EdDteRes, EdSeqLib, EdDteDep, grDe2, EdUltQts,
                                                       EdQtdRma})
        w->installEventFilter(this);
    connectGuarded(btEmp, &QPushButton::clicked, this, &TfmManDe1::btEmpClick);
    connectGuarded(btLib, &QPushButton::clicked, this, &TfmManDe1::btLibClick);
    connect(FatDe2, &Query::scrolled, this, [this] { mostraTotais(); });
    // Stands in for exit events of the single boxes. It acts only when the focus moves between two
    // widgets of this window after it was opened, and not after Esc. Going backwards skips the
    // header checks, so that a wrong field does not stop the user from returning to an earlier
    // one. Once the key is valid the header exits no longer run.
    m_foco = connectFocusChange(this, [this](QWidget *antes, QWidget *agora) {
        // Another window taking the focus (a message, a lookup) is no leaving of a box, nor is
        // the window coming back after it.
        if (!m_aberto || !agora || !antes || !isAncestorOf(antes) || !isAncestorOf(agora)
            || m_saida == SaidaFoco::Esc)
            return;
        const bool volta = m_saida == SaidaFoco::Acima;
        m_saida = SaidaFoco::Nenhuma;
        if (!m_chave.valida() && !volta) {
            if (antes == EdCodEmp)
                EdCodEmpExit();
            else if (antes == EdNumRes)
                EdNumResExit();
            else if (antes == EdDteRes)
                EdDteResExit();
            else if (antes == EdSeqLib)
                EdSeqLibExit();
        }
        // The header is saved as a whole, only when the focus leaves Panel1. The exit of the last
        // field has run by then, so its refusal, if it throws, comes before any write.
        QWidget *panel1 = EdCodEmp->parentWidget();
        if (panel1->isAncestorOf(antes) && !panel1->isAncestorOf(agora) && !volta)
            salvaCabecalho();
        QWidget *panel2 = EdUltQts->parentWidget();
        // Moving between the two quantity boxes saves nothing; leaving the panel does, backwards
        // as well. The isEnabled test keeps fechaEdicao, which disables the boxes itself, from
        // starting another save.
        if (panel2->isAncestorOf(antes) && !panel2->isAncestorOf(agora) && EdUltQts->isEnabled())
            gravaItem();
    });
    FormCreate();
}

TfmManDe1::~TfmManDe1() = default;

void TfmManDe1::showEvent(QShowEvent *e)
{
    TfmPadrao::showEvent(e);
    // Spontaneous show events come from the window system, for instance when a minimized window is
    // restored. Running the setup again would overwrite what has been typed.
    if (e->spontaneous() || m_aberto)
        return;
    m_aberto = true;
    if (!m_chave.valida()) {
        EdCodEmp->setText(contexto().codEmp > 0 ? QString::number(contexto().codEmp) : QString());
        pnApeEmp->setText(DevolucaoRomaneio::apelidoEmpresa(contexto().codEmp));
        EdSeqLib->setText(QStringLiteral("1"));
        EdDteRes->setText(QDate::currentDate().toString(kDataDe1));
        EdDteDep->setText(QDate::currentDate().toString(kDataDe1));
        pnDica->setText(QString());
        m_selecaoEstoque = QStringLiteral("N");
        travaCabecalho(false);
        // The login's company is proposed: what is typed replaces it.
        EdCodEmp->setFocus();
        EdCodEmp->selectAll();
        return;
    }
    const std::optional<DevolucaoRomaneio::Cabecalho> c = DevolucaoRomaneio::le(m_chave);
    if (!c || c->sitDep != DevolucaoRomaneio::NaoConcluido) {
        // A confirmed or cancelled return is not changed here.
        m_fechada = true;
        const bool concluida = c && c->sitDep == DevolucaoRomaneio::Concluido;
        // Closing waits for the event loop so that showEvent can finish first. A concluded return
        // is explained with a message; one that is gone or in another state closes without words.
        // m_fechada, already set, spares the question in closeEvent and blocks salvaCabecalho.
        QTimer::singleShot(0, this, [this, concluida] {
            Application::guard([&] {
                if (concluida)
                    MostraMensagem(QStringLiteral("Operação não Pode ser Realizada. Devolução já Concluida."),
                                   QStringLiteral("E"));
            });
            FechaJanela(this);
        });
        return;
    }
    EdCodEmp->setText(QString::number(m_chave.codEmp));
    pnApeEmp->setText(DevolucaoRomaneio::apelidoEmpresa(m_chave.codEmp));
    EdNumRes->setText(QString::number(m_chave.numRes));
    EdDteRes->setText(m_chave.dteRes.toString(kDataDe1));
    EdSeqLib->setText(QString::number(m_chave.seqLib));
    mostraPedido(DevolucaoRomaneio::pedido(m_chave.codEmp, m_chave.dteRes, m_chave.numRes));
    const QVariant dteDep = Database::scalar(
        QStringLiteral("Select DteDep From FatDep Where CodEmp = :CodEmp and DteRes = :DteRes and NumRes = :NumRes"
                       " and SeqLib = :SeqLib and SeqDep = :SeqDep"),
        {{QStringLiteral("CodEmp"), m_chave.codEmp}, {QStringLiteral("DteRes"), m_chave.dteRes},
         {QStringLiteral("NumRes"), m_chave.numRes}, {QStringLiteral("SeqLib"), m_chave.seqLib},
         {QStringLiteral("SeqDep"), m_chave.seqDep}});
    // Kept as the date last read: salvaCabecalho compares the box with it to see whether there is
    // anything to write, and hands both dates to gravaData.
    m_dteDepLida = dteDep.toDate();
    EdDteDep->setText(m_dteDepLida.toString(kDataDe1));
    pnDica->setText(QStringLiteral("F1-Iniciais"));
    m_selecaoEstoque = QStringLiteral("S");
    travaCabecalho(true);
    // The key fields of a stored return stay locked; its date is the one header value that can
    // still change, so it alone is opened again.
    EdDteDep->setEnabled(true);
    abreItens();
    EdDteDep->setFocus();
}

// Locked fields turn bold as well as disabled. The lookup buttons follow the fields, since they
// would otherwise replace a company or release already stored.
void TfmManDe1::travaCabecalho(bool trava)
{
    for (QLineEdit *e : {EdCodEmp, EdNumRes, EdDteRes, EdSeqLib, EdDteDep}) {
        e->setEnabled(!trava);
        QFont f = e->font();
        f.setBold(trava);
        e->setFont(f);
    }
    btEmp->setEnabled(!trava);
    btLib->setEnabled(!trava);
}

// Without an order the code panels are emptied instead of showing 0. Callers pass a default Pedido
// to clear the whole block.
void TfmManDe1::mostraPedido(const DevolucaoRomaneio::Pedido &p)
{
    pnUfeRes->setText(p.ufeRes);
    pnCodCli->setText(p.existe ? QString::number(p.codCli) : QString());
    pnNomCli->setText(p.nomCli);
    pnCodVen->setText(p.existe ? QString::number(p.codVen) : QString());
    pnNomVen->setText(p.nomVen);
}

void TfmManDe1::EdCodEmpExit()
{
    const int codEmp = EdCodEmp->text().toInt();
    const QString ape = codEmp > 0 ? DevolucaoRomaneio::apelidoEmpresa(codEmp) : QString();
    // The name is written before the refusals, so an unknown company does not leave the previous
    // company's name beside its code.
    pnApeEmp->setText(ape);
    if (codEmp <= 0)
        ErroNoCampo(QStringLiteral("Campo de Preenchimento Obrigátorio não Informado."), EdCodEmp);
    if (ape.isEmpty())
        ErroNoCampo(QStringLiteral("Empresa Informada não Encontrada."), EdCodEmp);
}

void TfmManDe1::EdNumResExit()
{
    const int numRes = EdNumRes->text().toInt();
    if (numRes <= 0) {
        EdDteRes->clear();
        ErroNoCampo(QStringLiteral("Campo de Preenchimento Obrigátorio não Informado."), EdNumRes);
    }
    // The number and the company are enough to find the order, and its date is filled in from
    // there. Client and seller appear later, when the date box is left and EdDteResExit looks the
    // order up by its full key.
    const DevolucaoRomaneio::Pedido p = DevolucaoRomaneio::pedidoPorNumero(EdCodEmp->text().toInt(), numRes);
    if (!p.existe) {
        EdDteRes->clear();
        mostraPedido({});
        ErroNoCampo(QStringLiteral("Pedido Informado não Encontrado."), EdNumRes);
    }
    EdDteRes->setText(p.dteRes.toString(kDataDe1));
}

void TfmManDe1::EdDteResExit()
{
    const int codEmp = EdCodEmp->text().toInt();
    const int numRes = EdNumRes->text().toInt();
    const DevolucaoRomaneio::Pedido p = DevolucaoRomaneio::pedido(codEmp, lidaDataDe1(EdDteRes), numRes);
    mostraPedido(p);
    if (numRes <= 0)
        ErroNoCampo(QStringLiteral("Campo de Preenchimento Obrigátorio não Informado"), EdNumRes);
    if (!p.existe)
        ErroNoCampo(QStringLiteral("Pedido Informado não Encontrado."), EdNumRes);
    // An order that exists but has nothing left to return is refused here, before any header is
    // stored, and the client just shown is cleared again. The refusals of this exit point at the
    // number, not at the date.
    if (!DevolucaoRomaneio::temSaldo(codEmp, p.dteRes, numRes)) {
        mostraPedido({});
        ErroNoCampo(QStringLiteral("Pedido sem Saldos para novas Devoluções."), EdNumRes);
    }
}

void TfmManDe1::EdSeqLibExit()
{
    const int seqLib = EdSeqLib->text().toInt();
    if (seqLib <= 0)
        ErroNoCampo(QStringLiteral("Campo de Preenchimento Obrigatorio não Informado."), EdSeqLib);
    // An empty status is taken as no such release for this company, date and number, which is why
    // the earlier fields have to be filled first.
    if (DevolucaoRomaneio::situacaoLiberacao(EdCodEmp->text().toInt(), lidaDataDe1(EdDteRes), EdNumRes->text().toInt(), seqLib)
            .isEmpty())
        ErroNoCampo(QStringLiteral("Liberação não Encontrada para o Pedido."), EdSeqLib);
}

void TfmManDe1::btEmpClick()
{
    if (!EdCodEmp->isEnabled())
        return;
    TfmPsqEmp d(this);
    d.Executa();
    if (d.CodEmp() > 0) {
        EdCodEmp->setText(QString::number(d.CodEmp()));
        pnApeEmp->setText(d.ApeEmp());
    }
    EdCodEmp->setFocus();
}

void TfmManDe1::btLibClick()
{
    if (!EdSeqLib->isEnabled())
        return;
    TfmPsqLib d(this);
    // The list is limited to the order in the header. The chosen number is only put in the box;
    // EdSeqLibExit checks it when the focus moves on.
    d.AbreLiberacoes(EdCodEmp->text().toInt(), QDateTime(lidaDataDe1(EdDteRes), QTime()), EdNumRes->text().toInt());
    d.Executa();
    if (d.SeqLib > 0)
        EdSeqLib->setText(QString::number(d.SeqLib));
    EdSeqLib->setFocus();
}

// Has two lives. With a valid key only the date can have changed: it is written when it differs
// from m_dteDepLida, and its box then stays disabled until the return is opened again. With an
// invalid key the whole header is checked and inserted, and the new key switches the window to the
// first case.
void TfmManDe1::salvaCabecalho()
{
    if (m_fechada)
        return;
    const QDate dteDep = lidaDataDe1(EdDteDep);
    if (m_chave.valida()) {
        if (!dteDep.isValid())
            ErroNoCampo(QStringLiteral("Campo de Preenchimento Obrigatorio não Informado"), EdDteDep);
        if (dteDep != m_dteDepLida) {
            DevolucaoRomaneio::gravaData(m_chave, m_dteDepLida, dteDep);
            m_dteDepLida = dteDep;
        }
        EdDteDep->setEnabled(false);
        return;
    }
    const int codEmp = EdCodEmp->text().toInt(), numRes = EdNumRes->text().toInt(), seqLib = EdSeqLib->text().toInt();
    const QDate dteRes = lidaDataDe1(EdDteRes);
    const DevolucaoRomaneio::Recusa r = DevolucaoRomaneio::confereCabecalho(codEmp, numRes, dteRes, seqLib, dteDep);
    if (!r.mensagem.isEmpty()) {
        // The refusal names its field as a column, translated here to the box that gets the focus.
        // A name not listed falls to the date, the remaining header field.
        QLineEdit *campo = r.campo == QLatin1String("CODEMP")   ? EdCodEmp
                           : r.campo == QLatin1String("NUMRES") ? EdNumRes
                           : r.campo == QLatin1String("DTERES") ? EdDteRes
                           : r.campo == QLatin1String("SEQLIB") ? EdSeqLib
                                                                : EdDteDep;
        ErroNoCampo(r.mensagem, campo);
    }
    // A release without items gives no return to fill: nothing is stored.
    if (Database::scalar(QStringLiteral("Select Count(*) From PedLb2 Where CodEmp = :CodEmp and DteRes = :DteRes"
                                        " and NumRes = :NumRes and SeqLib = :SeqLib"),
                         {{QStringLiteral("CodEmp"), codEmp}, {QStringLiteral("DteRes"), dteRes},
                          {QStringLiteral("NumRes"), numRes}, {QStringLiteral("SeqLib"), seqLib}})
            .toInt()
        == 0)
        ErroNoCampo(QStringLiteral("Liberação sem Itens para Devolução."), EdSeqLib);
    // From here on m_chave is valid, so the focus handler skips the header exits. The key must be
    // set before abreItens, which takes its parameters from it.
    m_chave = DevolucaoRomaneio::insere(codEmp, dteRes, numRes, seqLib, dteDep, contexto().codUsu);
    m_dteDepLida = dteDep;
    travaCabecalho(true);
    abreItens();
    grDe2->setFocus();
}

void TfmManDe1::abreItens()
{
    // The query is closed before its parameters change, and opening it runs it again for the
    // current key. Callers that need to stay on a row must locate it afterwards.
    FatDe2->close();
    FatDe2->setParam(QStringLiteral("CodEmp"), m_chave.codEmp);
    FatDe2->setParam(QStringLiteral("DteRes"), m_chave.dteRes);
    FatDe2->setParam(QStringLiteral("NumRes"), m_chave.numRes);
    FatDe2->setParam(QStringLiteral("SeqLib"), m_chave.seqLib);
    FatDe2->setParam(QStringLiteral("SeqDep"), m_chave.seqDep);
    FatDe2->open();
    mostraTotais();
}

// Totals come from the stored header, read anew at each call, and not from summing the grid, so
// they agree with the database after each write. Before the header exists only the caption is
// shown. A quantity below 1 is shown as "0": 0.6 gives "0", while 12 goes through the format.
void TfmManDe1::mostraTotais()
{
    const std::optional<DevolucaoRomaneio::Cabecalho> c =
        m_chave.valida() ? DevolucaoRomaneio::le(m_chave) : std::nullopt;
    if (!c) {
        pnTotDep->setText(QStringLiteral("Total Devolvido :"));
        return;
    }
    pnTotDep->setText(QStringLiteral("Total Devolvido : ") + formatNumber(c->totDep, QStringLiteral("###,###,##0.00"))
                      + QStringLiteral("   ") + (c->qtsDep < Decimal(1) ? QStringLiteral("0")
                                                                         : formatNumber(c->qtsDep, QStringLiteral("###,###,##0"))));
}

// A copy of the current row, taken before anything is written, which gravaItem and espaco hand on
// as the values last read. Without a row it is a default Item; callers treat a seqDe2 of 0 or less
// as no item. Null quantities read as a default Decimal.
DevolucaoRomaneio::Item TfmManDe1::itemAtual() const
{
    DevolucaoRomaneio::Item i;
    if (!FatDe2->isActive() || FatDe2->isEmpty())
        return i;
    auto d = [this](const char *c) { return Decimal::fromVariant(FatDe2->value(QLatin1String(c))).value_or(Decimal()); };
    i.seqDe2 = FatDe2->value(QStringLiteral("SEQDE2")).toInt();
    i.ultQts = d("ULTQTS");
    i.qtdRma = d("QTDRMA");
    i.sldDe2 = d("SLDDE2");
    i.qtdDe2 = d("QTDDE2");
    return i;
}

void TfmManDe1::editaItem()
{
    const DevolucaoRomaneio::Item i = itemAtual();
    if (!m_chave.valida() || i.seqDe2 <= 0)
        return;
    // The texts are kept as shown so that gravaItem can tell an untouched box from a typed one.
    // setText also clears the modified flag, which gives the comparison a clean start.
    m_ultQtsMostrada = formatNumber(i.ultQts, QStringLiteral("0"));
    m_qtdRmaMostrada = formatNumber(i.qtdRma, QStringLiteral("0"));
    EdUltQts->setText(m_ultQtsMostrada);
    EdQtdRma->setText(m_qtdRmaMostrada);
    EdUltQts->setEnabled(true);
    EdQtdRma->setEnabled(true);
    EdUltQts->setFocus();
    EdUltQts->selectAll();
}

// Ends the edit without writing. EdUltQts is disabled before the focus leaves the panel: the focus
// handler reads that as no open edit, so dropping the values does not save them.
void TfmManDe1::fechaEdicao()
{
    // The row shows the item as stored, not what was typed and dropped.
    const DevolucaoRomaneio::Item i = itemAtual();
    EdUltQts->setText(i.seqDe2 > 0 ? formatNumber(i.ultQts, QStringLiteral("0")) : QString());
    EdQtdRma->setText(i.seqDe2 > 0 ? formatNumber(i.qtdRma, QStringLiteral("0")) : QString());
    EdUltQts->setEnabled(false);
    EdQtdRma->setEnabled(false);
    grDe2->setFocus();
}

void TfmManDe1::gravaItem()
{
    const DevolucaoRomaneio::Item i = itemAtual();
    // The boxes show whole numbers: one left as shown must not round the item's quantity.
    const auto digitada = [](const QLineEdit *ed, const QString &mostrada) { return ed->isModified() || ed->text() != mostrada; };
    // Say the item holds 2.6 and the box shows 3. Left alone, the box counts as 2.6 and nothing is
    // written; if 3 is typed again the box is marked modified and 3 is taken. An emptied box gives
    // 0.
    const Decimal ultQts = digitada(EdUltQts, m_ultQtsMostrada) ? decimalDe1(EdUltQts) : i.ultQts;
    const Decimal qtdRma = digitada(EdQtdRma, m_qtdRmaMostrada) ? decimalDe1(EdQtdRma) : i.qtdRma;
    if (i.seqDe2 <= 0 || (ultQts == i.ultQts && qtdRma == i.qtdRma)) {
        fechaEdicao();
        return;
    }
    // The box that gets the focus is picked by the wording of the refusal: a message containing
    // "RMA" goes to the RMA box, others to the quantity. Changing those messages can change the
    // field.
    if (const QString r = DevolucaoRomaneio::recusaQuantidades(i, ultQts, qtdRma); !r.isEmpty())
        ErroNoCampo(r, r.contains(QLatin1String("RMA")) ? EdQtdRma : EdUltQts);
    // The focus goes back to the boxes with the edit still open, and the exception is passed on so
    // that the failure is still reported.
    try {
        DevolucaoRomaneio::gravaItem(m_chave, i, ultQts, qtdRma);
    } catch (...) {
        EdUltQts->setFocus();
        throw;
    }
    // After the reload the cursor returns to the saved item and then steps on, so quantities can
    // be entered row after row. Saved at row 3 and found again at row 3, it goes to row 4; if the
    // item now sits at another row, the cursor stays on it.
    const int linha = FatDe2->recNo();
    abreItens();
    FatDe2->locate(QStringLiteral("SEQDE2"), i.seqDe2);
    if (FatDe2->recNo() == linha)
        FatDe2->next();
    fechaEdicao();
}

void TfmManDe1::espaco()
{
    const DevolucaoRomaneio::Item i = itemAtual();
    if (!m_chave.valida() || i.seqDe2 <= 0)
        return;
    const Decimal nova = DevolucaoRomaneio::quantidadeEspaco(i);
    // The RMA part may not exceed the quantity returned, so it is cut down with it: a new quantity
    // of 0 with 2 in RMA writes 0 and 0, while 5 with 2 writes 5 and 2. Unlike gravaItem, the
    // cursor stays on the item.
    DevolucaoRomaneio::gravaItem(m_chave, i, nova, i.qtdRma > nova ? nova : i.qtdRma);
    abreItens();
    FatDe2->locate(QStringLiteral("SEQDE2"), i.seqDe2);
    grDe2->setFocus();
}

void TfmManDe1::alternaMarca()
{
    if (!m_chave.valida())
        return;
    // An open edit is dropped, not saved, before the marks change. The header is then read again
    // because alternaMarca works from the flag as it is stored now, not from an earlier reading.
    if (EdUltQts->isEnabled())
        fechaEdicao();
    const std::optional<DevolucaoRomaneio::Cabecalho> c = DevolucaoRomaneio::le(m_chave);
    if (!c)
        return;
    DevolucaoRomaneio::alternaMarca(m_chave, c->flgDep);
    grDe2->setFocus();
}

void TfmManDe1::confirma()
{
    // F12 counts only with the focus in the grid, when the header has been stored and no quantity
    // is still being typed. Elsewhere it does nothing.
    if (!m_chave.valida() || QApplication::focusWidget() != grDe2)
        return;
    const std::optional<DevolucaoRomaneio::Cabecalho> c = DevolucaoRomaneio::le(m_chave);
    if (!c || !DevolucaoRomaneio::podeConfirmar(*c))
        return;
    TfmManDe2 d(this, m_chave);
    if (ModalRunner::exec(&d) == QDialog::Accepted) {
        // Set before the window closes, since closeEvent would otherwise ask whether to abandon a
        // return that has just been confirmed.
        m_confirmado = true;
        FechaJanela(this);
    }
}

void TfmManDe1::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_F12:
        Application::guard([this] { confirma(); });
        return;
    case Qt::Key_F6:
        Application::guard([this] { alternaMarca(); });
        return;
    case Qt::Key_F4:
        Application::guard([this] { ConsultaEstoque(); });
        return;
    case Qt::Key_F1:
        if (QApplication::focusWidget() == EdCodEmp)
            Application::guard([this] { btEmpClick(); });
        else if (QApplication::focusWidget() == EdSeqLib)
            Application::guard([this] { btLibClick(); });
        return;
    case Qt::Key_Escape:
        // Esc works in two steps: it first drops an open item edit, and only with none open does
        // it close the window.
        if (EdUltQts->isEnabled()) {
            fechaEdicao();
            return;
        }
        FechaJanela(this);
        return;
    default:
        TfmPadrao::keyPressEvent(e);
    }
}

bool TfmManDe1::eventFilter(QObject *o, QEvent *e)
{
    // A key or a click in a header field: the inquiry no longer selects, and the hint names the
    // keys of that field.
    if ((e->type() == QEvent::KeyRelease || e->type() == QEvent::MouseButtonPress)
        && (o == EdCodEmp || o == EdNumRes || o == EdDteRes || o == EdSeqLib || o == EdDteDep)) {
        m_selecaoEstoque = QStringLiteral("N");
        pnDica->setText(o == EdCodEmp || o == EdSeqLib ? QStringLiteral("F1-Iniciais F4-Estoque")
                                                       : QStringLiteral("F4-Estoque"));
    }
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // Recorded before the key moves the focus, because the focus handler cannot see which key
        // caused the move. Keys that do not leave a field reset it, so an earlier Esc does not
        // silence later checks. The filter must therefore be installed on each box that takes
        // part.
        m_saida = saidaPelaTecla(*k).value_or(SaidaFoco::Nenhuma);
        if (o == grDe2 && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            Application::guard([this] { editaItem(); });
            return true;
        }
        if (o == grDe2 && k->key() == Qt::Key_Space) {
            Application::guard([this] { espaco(); });
            return true;
        }
        // With m_saida now at Esc, the focus change made by fechaEdicao is ignored by the handler.
        // Returning true keeps the same key from reaching keyPressEvent, where it would close the
        // window.
        if (k->key() == Qt::Key_Escape && (o == EdUltQts || o == EdQtdRma)) {
            fechaEdicao();
            return true;
        }
    }
    return TfmPadrao::eventFilter(o, e);
}

void TfmManDe1::ConsultaEstoque()
{
    QWidget *antes = QApplication::focusWidget();
    TfmPsqEst est(this);
    est.ModoSelecao = m_selecaoEstoque;
    est.CodClpFiltro = QStringLiteral("1");
    const bool item = FatDe2->isActive() && !FatDe2->isEmpty();
    // The inquiry opens at the current item's group, subgroup and product; with no item the three
    // parts are empty strings.
    auto parte = [&](const char *coluna) {
        return item ? FatDe2->value(QLatin1String(coluna)).toString().trimmed() : QString();
    };
    ListaItensDaConsulta(est, est.CodClpFiltro, parte("CODGRU"), parte("CODSUB"), parte("CODPRO"));
    est.Executa();
    activateWindow();
    // The focus goes back to the widget that had it, provided it belongs to this window, so the
    // inquiry can be used in the middle of typing.
    if (antes && isAncestorOf(antes))
        antes->setFocus();
}

void TfmManDe1::closeEvent(QCloseEvent *e)
{
    // The question is asked only of a return that was neither confirmed here nor turned away on
    // opening. An answer other than 1 ignores the event and keeps the window open.
    if (!m_confirmado && !m_fechada) {
        bool fica = false;
        Application::guard([&] {
            fica = MostraMensagem(QStringLiteral("Deseja Realmente Abandonar a Operação ?"), QStringLiteral("O")) != 1;
        });
        if (fica) {
            e->ignore();
            return;
        }
    }
    // Cleared first so that focus changes during closing no longer run checks or saves. The key
    // sent with fechadoEm is still invalid when the header was never stored, and receivers must
    // allow for that.
    m_aberto = false;
    emit fechadoEm(m_chave);
    TfmPadrao::closeEvent(e);
}

// ---- TfmManDe2

TfmManDe2::TfmManDe2(TfmManDe1 *editor, const DevolucaoRomaneio::Chave &chave)
    : TfmObservacaoPadrao(editor, QStringLiteral("Observações"), "EdObsDep", 240, false), m_chave(chave)
{
    setObjectName(QStringLiteral("fmManDe2"));
    setWindowTitle(QStringLiteral("Devolução de Romaneios"));
    EdObsDep = memo();
    resize(520, 220);
    FormCreate();
}

// A remark of blanks is refused, but an accepted one is handed on as typed, without trimming.
// accept() comes only after confirma has returned: a failure puts the focus back on the remark,
// leaves this dialog open and keeps the editor from closing as confirmed.
void TfmManDe2::bConfirmarClick()
{
    const QString obs = EdObsDep->toPlainText();
    if (obs.trimmed().isEmpty())
        ErroNoCampo(QStringLiteral("Campo de Preenchimento Obrigatorio não Informado."), EdObsDep);
    if (MostraMensagem(QStringLiteral("Confirma a Entrada dos Itens ? "), QStringLiteral("O")) != 1)
        return;
    try {
        DevolucaoRomaneio::confirma(m_chave, obs);
    } catch (...) {
        EdObsDep->setFocus();
        throw;
    }
    accept();
}
