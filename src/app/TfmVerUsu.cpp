/*
 * Locks the running program until the logged user types the password again or chooses to end the
 * application. The user name comes from gLogUsu and cannot be edited; bConectarClick checks the
 * password against GerUsu, and bCancelarClick asks before shutting down. While the dialog is
 * visible gTelaBloqueada is 1, set and cleared by the show and hide events. The constructor reads
 * gLogUsu once, so the dialog must be created after the login.
 */
#include "app/TfmVerUsu.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

#include "app/Globais.h"
#include "app/Mensagens.h"
#include "app/Senhas.h"
#include "app/TfmManLog.h"
#include "app/TfmManPri.h"
#include "platform/db/Database.h"

TfmVerUsu::TfmVerUsu(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmVerUsu"));
    setWindowTitle(QStringLiteral("Login"));
    // With CustomizeWindowHint only the listed decorations are requested, so the title bar is
    // asked for without a close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Label3 = new QLabel(QStringLiteral("Digite um nome de usuário e senha válidos para acesso ao sistema."), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setWordWrap(true);
    Label1 = new QLabel(QStringLiteral("Usuário:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("Senha:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    // Lower case is for display only; bConectarClick turns the name back to upper case for the
    // query.
    EdUsuario = new QLineEdit(gLogUsu.toLower(), this);
    EdUsuario->setObjectName(QStringLiteral("EdUsuario"));
    EdUsuario->setEnabled(false);
    EdSenha = new QLineEdit(this);
    EdSenha->setObjectName(QStringLiteral("EdSenha"));
    EdSenha->setMaxLength(15);
    EdSenha->setEchoMode(QLineEdit::Password);
    ForcaCaixa(EdSenha, true);
    bConectar = new QPushButton(QStringLiteral("Co&nectar"), this);
    bConectar->setObjectName(QStringLiteral("bConectar"));
    bCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    bCancelar->setObjectName(QStringLiteral("bCancelar"));
    // Neither button may react to Enter by itself, since eventFilter already handles that key in
    // the password field.
    for (QPushButton *b : {bConectar, bCancelar}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(bConectar, &QPushButton::clicked, this, &TfmVerUsu::bConectarClick);
    connect(bCancelar, &QPushButton::clicked, this, &TfmVerUsu::bCancelarClick);

    QPalette navy = palette();
    navy.setColor(QPalette::WindowText, QColor(0, 0, 128));
    navy.setColor(QPalette::ButtonText, QColor(0, 0, 128));
    for (QWidget *w : std::initializer_list<QWidget *>{Label3, Label1, Label2, bConectar, bCancelar})
        w->setPalette(navy);

    auto *grade = new QGridLayout;
    grade->addWidget(Label1, 0, 0);
    grade->addWidget(EdUsuario, 0, 1);
    grade->addWidget(Label2, 1, 0);
    grade->addWidget(EdSenha, 1, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(bConectar);
    botoes->addWidget(bCancelar);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Image1);
    layout->addWidget(Label3);
    layout->addLayout(grade);
    layout->addLayout(botoes);
    setFixedSize(360, 200);
    Image1->setMaximumHeight(40);

    CarregaImagemLogin(Image1);
    AplicaCorDosRotulos({Label3, Label1, Label2, bConectar, bCancelar});
    // Needed for eventFilter to see the field's keys before the field does.
    EdSenha->installEventFilter(this);
    EdSenha->setFocus();
}

QString TfmVerUsu::textoConfirmaSaida()
{
    // There is no line break here: 15 blanks stand before the first sentence and 28 before the
    // second, so the layout depends on how the message box wraps the text.
    return QString(15, QLatin1Char(' ')) + QStringLiteral("Aplicação sera Finalizada.") + QString(28, QLatin1Char(' '))
        + QStringLiteral("Todas as Operações em Execução no sistema serão Canceladas. Confirma?");
}

bool TfmVerUsu::eventFilter(QObject *obj, QEvent *ev)
{
    if (obj == EdSenha && ev->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(ev)->key();
        // Down acts like Enter here. Returning true consumes the key, so neither the field nor the
        // dialog handles it a second time.
        if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Down) {
            bConectarClick();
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
    // Accepting and rejecting both hide the dialog, so clearing the flag here covers either way
    // out.
    gTelaBloqueada = 0;
}

void TfmVerUsu::bConectarClick()
{
    // The hash is read again: a password changed during this run unlocks with its new value.
    const QVariant senUsu =
        Database::scalar(QStringLiteral(" Select SenUsu From GerUsu where LogUsu = :LogUsu"),
                         {{QStringLiteral("LogUsu"), EdUsuario->text().toUpper()}});
    // The typed password goes through CriptografaSenha and is compared with the stored hash. An
    // invalid value, with no hash to compare, is refused before that step.
    if (!senUsu.isValid() || CriptografaSenha(EdSenha->text()) != senUsu.toString())
        ErroNoCampo(QStringLiteral("Senha Inválida"), EdSenha);
    accept();
}

void TfmVerUsu::bCancelarClick()
{
    // In type S the answer 1 stands for Ok; any other answer keeps the screen locked.
    if (MostraMensagem(textoConfirmaSaida(), QStringLiteral("S")) == 1) {
        EncerraAplicacao();
        // The qualified call runs QDialog's own done, without passing through an override.
        QDialog::done(QDialog::Rejected);
        return;
    }
    // The user stayed, so the cursor returns to the password field for another try.
    EdSenha->setFocus();
}
