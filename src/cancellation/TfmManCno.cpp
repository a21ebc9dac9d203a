/*
 * Asks for the reason for cancelling one issued note, in five typed lines, and runs the
 * cancellation. The rules and the work itself sit in CancelamentoNota; the dialog gathers the
 * text, puts the checks in order and shows the outcome. A confirmation passes through permission,
 * reason, a read of the note, its refusal rules and the operator's answers, and whichever fails
 * stops the run before anything is cancelled. The dialog closes with accept both when the note is
 * cancelled and when the request was merely sent; m_cancelada tells the two apart.
 */
#include "cancellation/TfmManCno.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "cancellation/CancelamentoNota.h"
#include "controls/Mensagens.h"
#include "controls/PainelAguarde.h"
#include "frame/TfmConCn1_NFE.h"
#include "notes/TipoNota.h"
#include "platform/widgets/Application.h"

TfmManCno::TfmManCno(const TipoNota &tipo, const ChaveNota &chave, QWidget *parent)
    : TfmShowPadrao(parent), m_tipo(tipo), m_chave(chave)
{
    setObjectName(QStringLiteral("fmManCno"));
    setWindowTitle(QStringLiteral("Notas fiscais (Comercial)  - Cancelamento"));
    auto *l = new QVBoxLayout(this);
    auto *titulo = new QLabel(QStringLiteral("Motivo do cancelamento"), this);
    l->addWidget(titulo);
    for (int i = 1; i <= 5; ++i) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("EdOb%1Can").arg(i));
        e->setMaxLength(80);
        // textEdited fires for the user's edits only, so the setText below does not call this
        // handler again.
        connect(e, &QLineEdit::textEdited, e, [e](const QString &t) {
            if (t == t.toUpper())
                return;
            // setText sends the cursor to the end. Typing "x" between "AB" and "CD" leaves it at
            // 3, and without the restore it would jump to 5.
            const int pos = e->cursorPosition();
            e->setText(t.toUpper());
            e->setCursorPosition(pos);
        });
        // The order of this list is the order in which the lines reach CancelamentoNota.
        EdObCan << e;
        l->addWidget(e);
    }
    pnMensag = new PainelAguarde(this, QStringLiteral("pnMensag"));
    pn_erro = new QFrame(this);
    pn_erro->setObjectName(QStringLiteral("pn_erro"));
    auto *le = new QVBoxLayout(pn_erro);
    memo_erro = new QPlainTextEdit(pn_erro);
    memo_erro->setObjectName(QStringLiteral("memo_erro"));
    memo_erro->setReadOnly(true);
    le->addWidget(memo_erro);
    bt_erro = new QPushButton(QStringLiteral("&Ok"), pn_erro);
    bt_erro->setObjectName(QStringLiteral("bt_erro"));
    le->addWidget(bt_erro);
    pn_erro->hide();
    l->addWidget(pn_erro);
    // The spare height below the lines, not between them.
    l->addStretch(1);
    auto *b = new QHBoxLayout;
    bConfirmar = new QPushButton(QStringLiteral("F12-Confirmar "), this);
    bConfirmar->setObjectName(QStringLiteral("bConfirmar"));
    bCancelar = new QPushButton(QStringLiteral("ESC-Cancelar"), this);
    bCancelar->setObjectName(QStringLiteral("bCancelar"));
    for (QPushButton *p : {bConfirmar, bCancelar}) {
        // Push buttons in a dialog are auto-default in Qt, so Enter in a reason line could
        // otherwise press one of these two.
        p->setAutoDefault(false);
        b->addWidget(p);
    }
    l->addLayout(b);
    connectGuarded(bConfirmar, &QPushButton::clicked, this, &TfmManCno::bConfirmarClick);
    connectGuarded(bCancelar, &QPushButton::clicked, this, [this] { reject(); });
    connect(bt_erro, &QPushButton::clicked, this, [this] {
        pn_erro->hide();
        EdObCan.first()->setFocus();
    });
    resize(620, 330);
    FormCreate();
}

void TfmManCno::showEvent(QShowEvent *e)
{
    TfmShowPadrao::showEvent(e);
    EdObCan.first()->setFocus();
}

void TfmManCno::keyPressEvent(QKeyEvent *e)
{
    // Only the bare keys count; with Shift, Ctrl or Alt held they go to the base class.
    if (e->modifiers() == Qt::NoModifier && (e->key() == Qt::Key_F12 || e->key() == Qt::Key_Escape)) {
        const int k = e->key();
        // Key events do not pass through connectGuarded, so the guard is applied here to treat
        // errors as on the button clicks.
        Application::guard([this, k] {
            if (k == Qt::Key_F12)
                bConfirmarClick();
            else
                reject();
        });
        return;
    }
    TfmShowPadrao::keyPressEvent(e);
}

// Relies on ErroNoCampo leaving the method by an exception, since no return follows those calls.
void TfmManCno::bConfirmarClick()
{
    if (!CancelamentoNota::permitido(contexto()))
        ErroNoCampo(QStringLiteral("Usuario Não Possui Acesso a Opcão."));
    QStringList linhas;
    for (QLineEdit *e : EdObCan)
        linhas << e->text();
    if (const QString recusa = CancelamentoNota::recusaMotivo(CancelamentoNota::motivoDe(linhas)); !recusa.isEmpty()) {
        // The reason is told under its own caption, as a notice; the first line takes the focus.
        MostraAviso(QMessageBox::Information, QStringLiteral("Validação da observação"), recusa, this);
        EdObCan.first()->setFocus();
        return;
    }
    // Read at each confirmation, so the checks and the questions use the note's present state, not
    // the one when the dialog opened.
    const std::optional<CancelamentoNota::Nota> nota = CancelamentoNota::le(m_tipo, m_chave);
    if (!nota) {
        mostraRecusa(CancelamentoNota::notaNaoEncontrada(m_tipo));
        return;
    }
    if (const QString recusa = CancelamentoNota::recusa(m_tipo, *nota); !recusa.isEmpty())
        ErroNoCampo(recusa);
    // The questions stop at the first one not answered "SIM". The number is asked for last, and
    // only when the note has one: numero 1234 means three confirmations, numero 0 just two.
    if (ConfirmaSimNao(CancelamentoNota::pergunta(m_tipo, *nota), QStringLiteral("E")) != QLatin1String("SIM")
        || ConfirmaSimNao(QStringLiteral("Tem certeza que esta realmente cancelando a nota fiscal correta ?"),
                          QStringLiteral("E"))
               != QLatin1String("SIM")
        || (nota->numero > 0 && !ConfirmaNumeroNota(nota->numero, this, windowTitle()))) {
        EdObCan.first()->setFocus();
        return;
    }
    // Declared outside the block so that the panel is already hidden when the outcome is shown.
    CancelamentoNota::Resultado r;
    {
        // Each step of the run on the panel, painted before the NF-e program holds the dialog;
        // hidden again however the run ends.
        const PainelAguarde::Guarda esconde(pnMensag);
        r = CancelamentoNota::cancela(m_tipo, m_chave, linhas, contexto(),
                                      [this](const QString &texto) { pnMensag->mostra(texto); });
    }
    if (r.feito) {
        m_cancelada = true;
        accept();
        return;
    }
    if (r.enviado) {
        // The service's answer confirms the cancellation; the note stays issued until then.
        MostraMensagem(r.mensagem, QStringLiteral("I"));
        accept();
        return;
    }
    // The dialog stays open with the typed reason intact; bt_erro hides the panel and returns to
    // the first line, ready for another try.
    if (!r.linhasErro.isEmpty()) {
        memo_erro->setPlainText(r.linhasErro.join(QLatin1Char('\n')));
        pn_erro->show();
        bt_erro->setFocus();
        return;
    }
    mostraRecusa(r);
}

void TfmManCno::mostraRecusa(const CancelamentoNota::Resultado &r)
{
    // A refusal with a caption of its own is a warning box under it.
    if (r.titulo.isEmpty())
        MostraMensagem(r.mensagem, QStringLiteral("E"));
    else
        MostraAviso(QMessageBox::Warning, r.titulo, r.mensagem, this);
    EdObCan.first()->setFocus();
}
