/*
 * Reprints a range of sheets of a return's entry note and records in FatDev that the print was
 * confirmed. The constructor reads the sheet count and the row's marks once, into m_lida;
 * bcontinuarClick then passes printing, the "already confirmed" test and the confirmation to
 * ReimpressaoFaixa as callbacks. The confirmation compares the row with m_lida, so a return
 * changed while the dialog was open is refused and not overwritten.
 */
#include "invoice/TfmManSdn.h"

#include <iterator>

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

#include "controls/Mensagens.h"
#include "notebase/ReimpressaoFaixa.h"
#include "notebase/print/ImpressaoNota.h"
#include "platform/db/Database.h"
#include "platform/db/EscritaGuardada.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"

namespace {
// Shared tail of the reads of one return. It starts with a space because it is appended directly
// to a column list, and its placeholders must match the names in sdnChave.
const QString SDN_ONDE = QStringLiteral(" From FatDev Where CodEmp = :CodEmp and DteRes = :DteRes and NumRes = :NumRes"
                                        " and SeqLib = :SeqLib and SeqFat = :SeqFat and SeqDev = :SeqDev");

QVariantMap sdnChave(const ChaveNota &k)
{
    return {{QStringLiteral("CodEmp"), k.codEmp}, {QStringLiteral("DteRes"), k.dteRes},
            {QStringLiteral("NumRes"), k.numRes}, {QStringLiteral("SeqLib"), k.seqLib},
            {QStringLiteral("SeqFat"), k.seqFat}, {QStringLiteral("SeqDev"), k.seqDev}};
}
}

QString MensagemDevolucaoAlterada()
{
    return QStringLiteral("Devolução Alterada por Outro Usuário: a Impressão da Nota Fiscal não foi Confirmada.");
}

// The values are picked up by position, so the select list and colunas must keep the same order.
// If the row is gone the map stays empty, and every lookup in it then gives a null value.
QVariantMap LeImpressaoDevolucao(const ChaveNota &k)
{
    QSqlQuery q = Database::exec(QStringLiteral("Select FlgImp, FlgAtu, SitDev, NroNfs") + SDN_ONDE, sdnChave(k));
    static const char *const colunas[] = {"FLGIMP", "FLGATU", "SITDEV", "NRONFS"};
    QVariantMap lida;
    if (q.next())
        for (int i = 0; i < int(std::size(colunas)); ++i)
            lida.insert(QLatin1String(colunas[i]), Database::cleaned(q.value(i)));
    return lida;
}

// The six chave calls locate the row, exige states what must still hold, and altera pairs each
// mark as read with its new value. Passing a freshly read map instead of the one from the opening
// would hide changes made in between.
bool ConfirmaImpressaoDevolucao(const ChaveNota &k, const QVariantMap &lida)
{
    EscritaGuardada e(QStringLiteral("FatDev"));
    e.chave(QStringLiteral("CODEMP"), k.codEmp)
        .chave(QStringLiteral("DTERES"), k.dteRes)
        .chave(QStringLiteral("NUMRES"), k.numRes)
        .chave(QStringLiteral("SEQLIB"), k.seqLib)
        .chave(QStringLiteral("SEQFAT"), k.seqFat)
        .chave(QStringLiteral("SEQDEV"), k.seqDev)
        .exige(QStringLiteral("SITDEV"), QStringLiteral("Devolvido"))
        .exige(QStringLiteral("NRONFS"), lida.value(QStringLiteral("NRONFS")))
        .mensagemConflito(MensagemDevolucaoAlterada())
        .altera(QStringLiteral("FLGATU"), lida.value(QStringLiteral("FLGATU")), QStringLiteral("*"))
        .altera(QStringLiteral("FLGIMP"), lida.value(QStringLiteral("FLGIMP")), QStringLiteral("Sim"));
    try {
        return e.atualiza();
    } catch (const UpdateConflictError &) {
        // Confirmed meanwhile at another desk, the return as it was: what this desk meant to
        // write is there.
        const QVariantMap agora = LeImpressaoDevolucao(k);
        // If another desk confirmed first, the row now reads "Sim", "Devolvido" and the same
        // number, and the result is false. If the number went from 120 to 121, or the row is gone
        // and agora is empty, the conflict is thrown on to the caller.
        if (agora.value(QStringLiteral("FLGIMP")).toString().trimmed() == QLatin1String("Sim")
            && agora.value(QStringLiteral("SITDEV")).toString().trimmed() == QLatin1String("Devolvido")
            && agora.value(QStringLiteral("NRONFS")) == lida.value(QStringLiteral("NRONFS")))
            return false;
        throw;
    }
}

TfmManSdn::TfmManSdn(const ChaveNota &chave, QWidget *parent) : TfmShowPadrao(parent), m_chave(chave)
{
    setObjectName(QStringLiteral("fmManSdn"));
    setWindowTitle(QStringLiteral("Reimpressão de Nota Fiscal"));
    auto *l = new QVBoxLayout(this);
    for (const char *t : {"Digite o Número da Nota a Iniciar a Reimpressão, ", "Obedecendo a Sequência Informada abaixo com",
                          "Os Números das Notas Emitidas para o Pedido Informado."})
        l->addWidget(new QLabel(QString::fromUtf8(t), this));
    auto *g = new QGridLayout;
    EdSeqIni = new QLineEdit(this);
    EdSeqIni->setObjectName(QStringLiteral("EdSeqIni"));
    EdSeqFin = new QLineEdit(this);
    EdSeqFin->setObjectName(QStringLiteral("EdSeqFin"));
    EdQtdNfs = new QLabel(this);
    EdQtdNfs->setObjectName(QStringLiteral("EdQtdNfs"));
    g->addWidget(new QLabel(QStringLiteral("Sequencia Inicial"), this), 0, 0);
    g->addWidget(EdSeqIni, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Sequencia Final"), this), 1, 0);
    g->addWidget(EdSeqFin, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Quantidade de Notas Emitidas :"), this), 2, 0);
    g->addWidget(EdQtdNfs, 2, 1);
    l->addLayout(g);
    auto *b = new QHBoxLayout;
    bcontinuar = new QPushButton(QStringLiteral("&Confirmar"), this);
    bcontinuar->setObjectName(QStringLiteral("bcontinuar"));
    bretornar = new QPushButton(QStringLiteral("&Retornar"), this);
    bretornar->setObjectName(QStringLiteral("bretornar"));
    b->addWidget(bcontinuar);
    b->addWidget(bretornar);
    l->addLayout(b);
    connectGuarded(bcontinuar, &QPushButton::clicked, this, &TfmManSdn::bcontinuarClick);
    connectGuarded(bretornar, &QPushButton::clicked, this, &TfmManSdn::bretornarClick);

    saida = ConfiguracaoImpressaoNota::saidaSegundaVia();
    m_qtdNfs = Database::scalar(QStringLiteral("Select QtdNfs") + SDN_ONDE, sdnChave(chave)).toInt();
    m_lida = LeImpressaoDevolucao(chave);
    // A null mark, or a missing row, is taken as "Nao". Any other text is kept trimmed, and
    // bcontinuarClick treats everything except "Nao" as confirmed.
    m_flgImp = m_lida.value(QStringLiteral("FLGIMP")).isNull() ? QStringLiteral("Nao")
                                                                : m_lida.value(QStringLiteral("FLGIMP")).toString().trimmed();
    EdQtdNfs->setText(QString::number(m_qtdNfs));
    EdSeqIni->setText(QStringLiteral("1"));
    // The range offered is the whole set: with 3 sheets, 1 to 3.
    EdSeqFin->setText(QString::number(m_qtdNfs));
    FormCreate();
}

void TfmManSdn::showEvent(QShowEvent *e)
{
    TfmShowPadrao::showEvent(e);
    EdSeqIni->setFocus();
}

void TfmManSdn::bcontinuarClick()
{
    // The source is loaded anew at each print, so the sheets carry the return as it is now and not
    // as it was when the dialog opened.
    const auto imprime = [this](int ini, int fin) {
        FonteNotaDevolucao fonte;
        if (!fonte.carrega(m_chave))
            ErroNoCampo(MensagemNotaNaoEncontrada(), EdSeqIni);
        ImprimeNota(fonte, saida, FaixaFolhas{ini, fin}, std::make_unique<PreenchimentoDevolucao>(), this);
    };
    // The result of ConfirmaImpressaoDevolucao is dropped on purpose of the callback's form: a
    // confirmation already made at another desk passes like one written here, and only an
    // exception tells of a refusal.
    const ReimpressaoFaixa::Fim fim = ReimpressaoFaixa::executa(
        EdSeqIni, EdSeqFin, m_qtdNfs, imprime, [this] { return m_flgImp != QLatin1String("Nao"); },
        [this] { ConfirmaImpressaoDevolucao(m_chave, m_lida); });
    if (fim == ReimpressaoFaixa::Fim::Fica)
        return;
    // accept also follows endings without a confirmation, so the caller has to read this flag and
    // not the dialog's result to know about it.
    impressaoConfirmada = fim == ReimpressaoFaixa::Fim::Confirmada;
    accept();
}
