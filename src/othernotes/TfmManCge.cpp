/*
 * Cancels an issued note in FatGer after asking for a reason. The dialog loads two flags of the
 * note when built, keeps the typed reason in upper case and within the limit, and on confirmation
 * asks a question worded from those flags. The write itself is a free function that needs no
 * dialog: it reads the present cancellation columns and hands them over as the expected old values
 * of a guarded update. Failures travel as exceptions, so the dialog closes as accepted only once
 * the write has returned.
 */
#include "othernotes/TfmManCge.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "controls/Mensagens.h"
#include "controls/PintaDegrade.h"
#include "platform/db/EscritaGuardada.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/MemoEdit.h"
#include "services/Globais.h"

namespace {
constexpr int CGE_TAMANHO = 500;

QString cgeMensagemAlterada()
{
    return QStringLiteral("Operação não Pode ser Realizada. A Nota Fiscal foi Alterada ou Cancelada por Outro Usuário.");
}
} // namespace

// Builds the text piece by piece: the heading appears when at least one flag is set, while the
// blank separator lines are added in every case. With only intFin set, the stock entry leaves an
// empty gap and the receivables entry follows it.
QString outras::perguntaCancelamento(bool atuEst, bool intFin)
{
    const QString nl = QStringLiteral("\n");
    QString t = QStringLiteral("Deseja Realmente Cancelar a Nota Fiscal ? ");
    if (atuEst || intFin)
        t += nl + QStringLiteral(" ") + nl + QStringLiteral(" Ao Confirmar Ocorrerão os Seguintes Lançamentos :");
    t += nl + QStringLiteral(" ") + nl;
    if (atuEst)
        t += QStringLiteral(" . Devolução ao Estoque dos Itens da Nota Fiscal;");
    t += nl + QStringLiteral(" ") + nl;
    if (intFin)
        t += QStringLiteral(" . Exclusão dos Titulos a Receber Decorrentes da Emissão da Nota Fiscal.");
    return t;
}

void outras::cancelaOutraNota(const ChaveNota &k, const QString &motivo, int codUsu, const QDateTime &quando)
{
    // Upper case comes before the cut because it can lengthen the text (ß becomes SS); the other
    // order could exceed 500. Repeating it here binds callers that don't come through the dialog.
    const QString texto = motivo.toUpper().left(CGE_TAMANHO);
    const QString hora = quando.time().toString(QStringLiteral("hh:mm:ss"));
    // The cancellation columns every family shares (DTECAN, HRECAN, USUCAN, the five reason
    // lines), which the management reports read; the note's own ones (OBCGER with the whole
    // reason, DTCGER, HRCGER, USCGER) are kept filled too. What they hold now guards the write.
    const QStringList colunas{QStringLiteral("OBCGER"), QStringLiteral("DTCGER"), QStringLiteral("HRCGER"),
                              QStringLiteral("USCGER"), QStringLiteral("DTECAN"), QStringLiteral("HRECAN"),
                              QStringLiteral("USUCAN"), QStringLiteral("OB1CAN"), QStringLiteral("OB2CAN"),
                              QStringLiteral("OB3CAN"), QStringLiteral("OB4CAN"), QStringLiteral("OB5CAN")};
    // Old values, one per entry of `colunas` and in the same order; with no row found they are all
    // null.
    QVariantList antes;
    QSqlQuery q = Database::exec(QStringLiteral("Select %1 From FatGer Where CodEmp = :CodEmp and DteGer = :DteGer and "
                                                "NumGer = :NumGer")
                                     .arg(colunas.join(QStringLiteral(", "))),
                                 {{QStringLiteral("CodEmp"), k.codEmp}, {QStringLiteral("DteGer"), k.dteRes},
                                  {QStringLiteral("NumGer"), k.numRes}});
    const bool achou = q.next();
    for (int i = 0; i < colunas.size(); ++i)
        antes << (achou ? Database::cleaned(q.value(i)) : QVariant());
    // The reason in the five lines of 80 characters, its line breaks as blanks.
    QString resto = QString(texto).replace(QLatin1Char('\r'), QString()).replace(QLatin1Char('\n'), QLatin1Char(' ')).trimmed();
    QVariantList linhas;
    for (int i = 0; i < 5; ++i) {
        // Each pass takes 80 characters and trims them, so a blank at a cut is dropped. A reason
        // of 170 characters gives pieces of 80, 80 and 10, then two nulls. Five lines hold 400
        // characters; anything beyond that is kept only in OBCGER.
        const QString l = resto.left(80).trimmed();
        linhas << (l.isEmpty() ? QVariant() : QVariant(l));
        resto = resto.mid(80);
    }
    // Matched to `colunas` by position: a column added, removed or moved there needs the same
    // change here.
    const QVariantList novos{texto, quando.date(), hora, codUsu, quando.date(), hora, codUsu,
                             linhas.at(0), linhas.at(1), linhas.at(2), linhas.at(3), linhas.at(4)};
    // The expected status is the fixed "Faturado", not a value read above, so a note already
    // cancelled before the read is refused as well.
    EscritaGuardada e(QStringLiteral("FatGer"));
    e.chave(QStringLiteral("CODEMP"), k.codEmp)
        .chave(QStringLiteral("DTEGER"), k.dteRes)
        .chave(QStringLiteral("NUMGER"), k.numRes)
        .mensagemConflito(cgeMensagemAlterada())
        .altera(QStringLiteral("SITGER"), QStringLiteral("Faturado"), QStringLiteral("Cancelado"));
    for (int i = 0; i < colunas.size(); ++i)
        e.altera(colunas.at(i), antes.at(i), novos.at(i));
    try {
        e.atualiza();
    } catch (const UpdateConflictError &) {
        // Cancelled or changed at another desk: said as such, nothing written over it.
        throw UpdateConflictError(cgeMensagemAlterada());
    }
}

TfmManCge::TfmManCge(const ChaveNota &chave, QWidget *parent) : TfmShowPadrao(parent), m_chave(chave)
{
    setObjectName(QStringLiteral("fmManCge"));
    setWindowTitle(QStringLiteral("Cancelamento de Notas Fiscais"));
    PaintBox = new CabecalhoDegrade(this);
    PaintBox->setObjectName(QStringLiteral("PaintBox"));
    PaintBox->setCor(palette().color(QPalette::Window));
    PaintBox->lower();
    auto *l = new QVBoxLayout(this);
    auto *titulo = new QLabel(QStringLiteral("Observações"), this);
    QFont negrito = titulo->font();
    negrito.setBold(true);
    titulo->setFont(negrito);
    l->addWidget(titulo);
    EdObcGer = new MemoEdit(this);
    EdObcGer->setObjectName(QStringLiteral("EdObcGer"));
    EdObcGer->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    EdObcGer->setTabChangesFocus(false);
    l->addWidget(EdObcGer, 1);
    auto *b = new QHBoxLayout;
    bConfirmar = new QPushButton(QStringLiteral("F12-Confirmar "), this);
    bConfirmar->setObjectName(QStringLiteral("bConfirmar"));
    bCancelar = new QPushButton(QStringLiteral("ESC-Cancelar"), this);
    bCancelar->setObjectName(QStringLiteral("bCancelar"));
    for (QPushButton *p : {bConfirmar, bCancelar}) {
        // An auto-default button could be pressed by Enter in a dialog, and here that could start
        // the cancellation.
        p->setAutoDefault(false);
        b->addWidget(p);
    }
    l->addLayout(b);
    resize(520, 260);
    // Typed in upper case, at most 500 characters.
    connectGuarded(EdObcGer, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = EdObcGer->toPlainText();
        const QString certo = t.toUpper().left(CGE_TAMANHO);
        // Text already in form is left alone, as replacing it would reset the cursor and the undo
        // history.
        if (certo == t)
            return;
        QTextCursor c = EdObcGer->textCursor();
        // The cut may leave the cursor past the end: at 510 after a paste, it goes back to 500.
        const int pos = qMin(c.position(), int(certo.size()));
        // setPlainText emits textChanged, which would enter this handler again.
        const QSignalBlocker bloqueio(EdObcGer);
        EdObcGer->setPlainText(certo);
        c = EdObcGer->textCursor();
        c.setPosition(pos);
        EdObcGer->setTextCursor(c);
    });
    connectGuarded(bConfirmar, &QPushButton::clicked, this, &TfmManCge::bConfirmarClick);
    connectGuarded(bCancelar, &QPushButton::clicked, this, &TfmManCge::bCancelarClick);

    const QVariantMap p{{QStringLiteral("CodEmp"), chave.codEmp}, {QStringLiteral("DteGer"), chave.dteRes},
                        {QStringLiteral("NumGer"), chave.numRes}};
    // These flags only word the question; the write doesn't use them. Without a row both stay
    // false.
    QSqlQuery q = Database::exec(QStringLiteral("Select AtuEst, IntFin From FatGer Where CodEmp = :CodEmp and "
                                                "DteGer = :DteGer and NumGer = :NumGer"),
                                 p);
    if (q.next()) {
        m_atuEst = q.value(0).toString().trimmed() == QLatin1String("Sim");
        m_intFin = q.value(1).toString().trimmed() == QLatin1String("Sim");
    }
    FormCreate();
}

void TfmManCge::showEvent(QShowEvent *e)
{
    TfmShowPadrao::showEvent(e);
    EdObcGer->setFocus();
}

// The gradient is outside the layout, so its size follows the dialog only through here.
void TfmManCge::resizeEvent(QResizeEvent *e)
{
    TfmShowPadrao::resizeEvent(e);
    PaintBox->setGeometry(rect());
    PaintBox->lower();
}

void TfmManCge::keyPressEvent(QKeyEvent *e)
{
    if (e->modifiers() == Qt::NoModifier && (e->key() == Qt::Key_F12 || e->key() == Qt::Key_Escape)) {
        const int k = e->key();
        // Key events don't pass through connectGuarded, so the exceptions of the click methods are
        // caught by this guard instead.
        Application::guard([this, k] {
            if (k == Qt::Key_F12)
                bConfirmarClick();
            else
                bCancelarClick();
        });
        return;
    }
    // Enter inside the memo starts a new line (the memo takes it before the form).
    TfmShowPadrao::keyPressEvent(e);
}

// The order is rights, reason, question, write. ErroNoCampo leaves by exception, so each refusal
// ends the method before the next step.
void TfmManCge::bConfirmarClick()
{
    // The rights letter of the browser's command (letter 3: delete and cancel) is checked
    // here too, where the note is changed, not only before the dialog opens.
    const QString &direitos = contexto().direitos;
    // The size is tested first because at(2) needs three letters. "NNS" passes; "SSN" and "SS" are
    // refused.
    if (!direitos.isEmpty() && (direitos.size() < 3 || direitos.at(2) != QLatin1Char('S')))
        ErroNoCampo(QStringLiteral("Usuario Não Possui Acesso a Opcão."));
    const QString motivo = EdObcGer->toPlainText().toUpper().left(CGE_TAMANHO);
    // Blanks and line breaks alone count as empty, though the reason is passed on untrimmed.
    if (motivo.trimmed().isEmpty()) {
        try {
            ErroNoCampo(QStringLiteral("Campo de Preenchimento Obrigatorio não Informado."), EdObcGer);
        } catch (...) {
            EdObcGer->setFocus(); // a memo is not focused by the message itself
            throw;
        }
    }
    // Any answer but 1 returns to the open dialog with the reason still typed.
    if (MostraMensagem(outras::perguntaCancelamento(m_atuEst, m_intFin), QStringLiteral("O")) != 1)
        return;
    try {
        outras::cancelaOutraNota(m_chave, motivo, ContextoAtual().codUsu, QDateTime::currentDateTime());
    } catch (...) {
        EdObcGer->setFocus();
        throw;
    }
    // Reached only when the write didn't throw; after a failure the dialog stays open for another
    // try.
    cancelada = true;
    accept();
}
