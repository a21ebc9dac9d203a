/*
 * Shows the reprint dialog of an other-type note, prints the chosen sheets and, where it is due,
 * records that the print came out right. The constructor reads the note's row once into m_lida,
 * and that one reading feeds the sheet count, the test of the print flag and the old values that
 * guard the confirming write. The Confirmar button hands the two range fields, the count and three
 * callbacks to ReimpressaoFaixa::executa, whose result decides whether the dialog stays open. The
 * row is not read again before the write, so a change made at another desk meanwhile surfaces as a
 * conflict there.
 */
#include "othernotes/TfmManSge.h"

#include <iterator>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "controls/Mensagens.h"
#include "controls/PintaDegrade.h"
#include "notebase/ReimpressaoFaixa.h"
#include "notebase/print/ImpressaoNota.h"
#include "othernotes/ImpressaoOutraNota.h"
#include "platform/db/Database.h"
#include "platform/db/EscritaGuardada.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"

namespace {
// Starts with a space because it is appended straight after the column list of a Select; its three
// parameters are the ones sgeChave fills.
const QString SGE_ONDE = QStringLiteral(" From FatGer Where CodEmp = :CodEmp and DteGer = :DteGer and NumGer = :NumGer");

QVariantMap sgeChave(const ChaveNota &k)
{
    // The key's dteRes and numRes hold, for these notes, the values of DteGer and NumGer.
    return {{QStringLiteral("CodEmp"), k.codEmp}, {QStringLiteral("DteGer"), k.dteRes}, {QStringLiteral("NumGer"), k.numRes}};
}

QString sgeMensagemAlterada()
{
    return QStringLiteral("Nota Fiscal Alterada por Outro Usuário: a Impressão da Nota Fiscal não foi Confirmada.");
}
} // namespace

QVariantMap outras::leImpressaoOutraNota(const ChaveNota &k)
{
    // The values are taken by position, so the Select list and the array of names below must keep
    // the same order: index 3 is SITGER in both.
    QSqlQuery q = Database::exec(QStringLiteral("Select QtdNfs, FlgImp, FlgAtu, SitGer, NroNfs") + SGE_ONDE, sgeChave(k));
    static const char *const colunas[] = {"QTDNFS", "FLGIMP", "FLGATU", "SITGER", "NRONFS"};
    QVariantMap lida;
    // At most one row is read. With no row the map stays empty, and a later value() gives an
    // invalid QVariant, which reads as 0 or as empty text.
    if (q.next())
        for (int i = 0; i < int(std::size(colunas)); ++i)
            lida.insert(QLatin1String(colunas[i]), Database::cleaned(q.value(i)));
    return lida;
}

void outras::confirmaImpressaoOutraNota(const ChaveNota &k, const QVariantMap &lida)
{
    // The situation is demanded as the fixed text "Faturado", whatever was read, while the number
    // must equal the one read. Each altered column goes with its value as read and then its new
    // value, so `lida` has to come from leImpressaoOutraNota, with its upper-case keys.
    EscritaGuardada(QStringLiteral("FatGer"))
        .chave(QStringLiteral("CODEMP"), k.codEmp)
        .chave(QStringLiteral("DTEGER"), k.dteRes)
        .chave(QStringLiteral("NUMGER"), k.numRes)
        .exige(QStringLiteral("SITGER"), QStringLiteral("Faturado"))
        .exige(QStringLiteral("NRONFS"), lida.value(QStringLiteral("NRONFS")))
        .mensagemConflito(sgeMensagemAlterada())
        .altera(QStringLiteral("FLGATU"), lida.value(QStringLiteral("FLGATU")), QStringLiteral("F"))
        .altera(QStringLiteral("FLGIMP"), lida.value(QStringLiteral("FLGIMP")), QStringLiteral("Sim"))
        .atualiza();
}

TfmManSge::TfmManSge(const ChaveNota &chave, VarianteNota variante, QWidget *parent)
    : TfmShowPadrao(parent), m_chave(chave), m_variante(variante)
{
    const bool papel = variante == VarianteNota::Papel;
    setObjectName(papel ? QStringLiteral("fmManSge") : QStringLiteral("fmManSge_NFE"));
    setWindowTitle(papel ? QStringLiteral("Reimpressão de Nota Fiscal")
                         : QStringLiteral("Outros tipos de notas fiscais - Reimpressão"));
    // The gradient is not put in the layout: it lies under the other controls, and resizeEvent
    // gives it its size.
    PaintBox = new CabecalhoDegrade(this);
    PaintBox->setObjectName(QStringLiteral("PaintBox"));
    PaintBox->setCor(palette().color(QPalette::Window));
    PaintBox->lower();
    auto *l = new QVBoxLayout(this);
    for (const char *t : {"Digite o Número da Nota a Iniciar a Reimpressão, ", "Obedecendo a Sequência Informada abaixo com",
                          "Os Números das Notas Emitidas para o Pedido Informado."}) {
        auto *r = new QLabel(QString::fromUtf8(t), this);
        r->setAlignment(Qt::AlignHCenter);
        l->addWidget(r);
    }
    auto *g = new QGridLayout;
    auto *rotuloQtd = new QLabel(QStringLiteral("Quantidade de Notas Emitidas :"), this);
    QFont negrito = rotuloQtd->font();
    negrito.setBold(true);
    rotuloQtd->setFont(negrito);
    EdQtdNfs = new QLabel(this);
    EdQtdNfs->setObjectName(QStringLiteral("EdQtdNfs"));
    EdQtdNfs->setFont(negrito);
    EdQtdNfs->setStyleSheet(QStringLiteral("color: red"));
    EdSeqIni = new QLineEdit(this);
    EdSeqIni->setObjectName(QStringLiteral("EdSeqIni"));
    EdSeqFin = new QLineEdit(this);
    EdSeqFin->setObjectName(QStringLiteral("EdSeqFin"));
    for (QLineEdit *e : {EdSeqIni, EdSeqFin}) {
        e->setAlignment(Qt::AlignCenter);
        // The validator's upper limit and the maximum length agree on eight digits. The note's own
        // sheet count plays no part here; it goes to executa with the fields.
        e->setValidator(new QIntValidator(0, 99999999, e));
        e->setMaxLength(8);
    }
    g->addWidget(rotuloQtd, 0, 0);
    g->addWidget(EdQtdNfs, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Sequencia Inicial"), this), 1, 0);
    g->addWidget(EdSeqIni, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Sequencia Final"), this), 2, 0);
    g->addWidget(EdSeqFin, 2, 1);
    l->addLayout(g);
    auto *b = new QHBoxLayout;
    bcontinuar = new QPushButton(QStringLiteral("&Confirmar"), this);
    bcontinuar->setObjectName(QStringLiteral("bcontinuar"));
    bretornar = new QPushButton(QStringLiteral("&Retornar"), this);
    bretornar->setObjectName(QStringLiteral("bretornar"));
    b->addWidget(bcontinuar);
    b->addWidget(bretornar);
    l->addLayout(b);
    // Fixed at the size of its texts: the instruction lines are read whole.
    setFixedSize(sizeHint().expandedTo(QSize(330, 220)));
    setTabOrder(EdSeqIni, EdSeqFin);
    setTabOrder(EdSeqFin, bcontinuar);
    setTabOrder(bcontinuar, bretornar);
    connectGuarded(bcontinuar, &QPushButton::clicked, this, &TfmManSge::bcontinuarClick);
    connectGuarded(bretornar, &QPushButton::clicked, this, &TfmManSge::bretornarClick);

    // Read after the controls exist, since the count fills them at once. A note of 3 sheets opens
    // with the range 1 to 3; when the row is gone the count is 0 and the final field shows 0.
    m_lida = outras::leImpressaoOutraNota(chave);
    m_qtdNfs = m_lida.value(QStringLiteral("QTDNFS")).toInt();
    EdQtdNfs->setText(QString::number(m_qtdNfs));
    EdSeqIni->setText(QStringLiteral("1"));
    EdSeqFin->setText(QString::number(m_qtdNfs));
    FormCreate();
}

void TfmManSge::showEvent(QShowEvent *e)
{
    TfmShowPadrao::showEvent(e);
    EdSeqIni->setFocus();
}

// Keeps the gradient at the full size of the dialog and sends it to the back again, so that it
// does not cover the controls.
void TfmManSge::resizeEvent(QResizeEvent *e)
{
    TfmShowPadrao::resizeEvent(e);
    PaintBox->setGeometry(rect());
    PaintBox->lower();
}

void TfmManSge::bcontinuarClick()
{
    // The rights letter of the browser's command (letter 4: print) is checked
    // here too, where the note is changed, not only before the dialog opens.
    const QString &direitos = contexto().direitos;
    // The length is tested before the fourth letter is read: "SSN" is refused without reading past
    // its end, "SSSN" is refused by its letter and "NNNS" passes.
    if (!direitos.isEmpty() && (direitos.size() < 4 || direitos.at(3) != QLatin1Char('S')))
        ErroNoCampo(QStringLiteral("Usuario Não Possui Acesso a Opcão."));
    // Prints one range of sheets; when the print is refused, the reason it gave is reported
    // against the initial sequence field.
    const auto imprime = [this](int ini, int fin) {
        QString motivo;
        if (!outras::imprimeOutraNota(m_chave, FaixaFolhas{ini, fin}, this, &motivo, m_variante))
            ErroNoCampo(motivo, EdSeqIni);
    };
    // The second callback tells whether the flag read at opening is anything but "Nao", so an
    // empty flag counts the same as "Sim". The third writes the confirmation with the values of
    // that same reading.
    const ReimpressaoFaixa::Fim fim = ReimpressaoFaixa::executa(
        EdSeqIni, EdSeqFin, m_qtdNfs, imprime,
        [this] { return m_lida.value(QStringLiteral("FLGIMP")).toString().trimmed() != QLatin1String("Nao"); },
        [this] { outras::confirmaImpressaoOutraNota(m_chave, m_lida); });
    if (fim == ReimpressaoFaixa::Fim::Fica)
        return;
    // Any end other than Fica closes the dialog as accepted, so the caller learns from this field,
    // not from the dialog's result, whether the confirmation was written.
    impressaoConfirmada = fim == ReimpressaoFaixa::Fim::Confirmada;
    accept();
}
