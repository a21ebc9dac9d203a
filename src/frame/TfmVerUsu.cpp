/*
 * Locks the program until the logged user's password is given again. The window opens with that
 * user's name filled in and disabled, so only the password can be typed, and Enter or Down in its
 * box hands over to conectaGuardado. The global gTelaBloqueada is 1 while the window is shown and
 * 0 once it is hidden. The window closes through accept() or, after a confirmed cancel, by ending
 * the application.
 */
#include "frame/TfmVerUsu.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QSqlQuery>

#include "controls/Mensagens.h"
#include "frame/TfmManLog.h"
#include "frame/TfmManPri.h"
#include "platform/db/Database.h"
#include "services/ContextoLogin.h"
#include "services/Globais.h"
#include "services/Senhas.h"

TfmVerUsu::TfmVerUsu(QWidget *parent) : TfmJanelaLogin(parent, QStringLiteral("fmVerUsu"), Qt::WindowStaysOnTopHint)
{
    EdUsuario->setText(ContextoAtual().logUsu.toLower());
    EdUsuario->setEnabled(false);
    EdSenha->setMaxLength(15);
    EdSenha->installEventFilter(this);
    EdSenha->setFocus();
}

QString TfmVerUsu::textoConfirmaSaida()
{
    return QString(15, QLatin1Char(' ')) + QStringLiteral("Aplicação sera Finalizada.") + QString(28, QLatin1Char(' '))
        + QStringLiteral("Todas as Operações em Execução no sistema serão Canceladas. Confirma?");
}

bool TfmVerUsu::eventFilter(QObject *obj, QEvent *ev)
{
    if (obj == EdSenha && ev->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(ev)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Down) {
            // Returning true consumes the key, so the dialog does not act on the same Enter again.
            conectaGuardado();
            return true;
        }
    }
    return QDialog::eventFilter(obj, ev);
}

void TfmVerUsu::showEvent(QShowEvent *ev)
{
    QDialog::showEvent(ev);
    gTelaBloqueada = 1;
}

void TfmVerUsu::hideEvent(QHideEvent *ev)
{
    QDialog::hideEvent(ev);
    gTelaBloqueada = 0;
}

void TfmVerUsu::bConectarClick()
{
    // The database checks the password each time: one changed during this run unlocks with its
    // new value.
    if (!ConfereSenhaUsuario(EdUsuario->text().toUpper(), EdSenha->text()).confere)
        ErroNoCampo(QStringLiteral("Senha Inválida"), EdSenha);
    accept();
}

void TfmVerUsu::bCancelarClick()
{
    if (MostraMensagem(textoConfirmaSaida(), QStringLiteral("S")) == 1) {
        EncerraAplicacao();
        // The qualified call goes straight to QDialog, past an override of done in a class
        // between.
        QDialog::done(QDialog::Rejected);
        return;
    }
    EdSenha->setFocus();
}
