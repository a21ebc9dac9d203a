/*
 * Lets the logged user replace the password, and holds the function that stores it. BbConfClick
 * checks the current password, refuses a blank new one, asks for confirmation and only then calls
 * GravaSenhaUsuario. That function sends the change to the database procedure and, for personal
 * accounts, to the server account, with one commit for both.
 */
#include "frame/TfmManTSe.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/Mensagens.h"
#include "frame/TfmManLog.h"
#include "platform/db/ConnectionProfile.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/widgets/Application.h"
#include "services/ContextoLogin.h"
#include "services/Globais.h"
#include "services/Senhas.h"
#include "services/TfmManGDB.h"

// A null senhaAnterior reaches the procedure as SQL null, while any other text, even an empty one,
// goes through CriptografaSenha first.
void GravaSenhaUsuario(int codUsu, const QString &novaSenha, bool contaPessoal, const QString &senhaAnterior)
{
    TransactionScope t;
    // The database checks the password replaced (or the administrator's right) and keeps the
    // hash where no user of the program reads it.
    Database::exec(QStringLiteral("execute procedure GER_TROCA_SENHA(:CodUsu, :Anterior, :Nova)"),
                   {{QStringLiteral("CodUsu"), codUsu},
                    {QStringLiteral("Anterior"), senhaAnterior.isNull() ? QVariant() : QVariant(CriptografaSenha(senhaAnterior))},
                    {QStringLiteral("Nova"), CriptografaSenha(novaSenha)}});
    // The person's own server account changes with it, in the same transaction. The statement
    // takes no parameters: the password goes as a quoted literal.
    if (contaPessoal) {
        // Doubling keeps a quote from ending the literal: ab'c is sent as 'ab''c'.
        QString literal = novaSenha;
        literal.replace(QLatin1Char('\''), QStringLiteral("''"));
        // The statement acts on the account of this connection, whatever codUsu says, so
        // contaPessoal may be true only when codUsu is the logged person.
        Database::exec(QStringLiteral("alter current user set password '%1'").arg(literal));
    }
    // Reached only after every statement has succeeded; an exception leaves earlier, with nothing
    // committed.
    t.commit();
}

TfmManTSe::TfmManTSe(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmManTSe"));
    setWindowTitle(QStringLiteral("Trocar Senha de Acesso"));

    auto *l1 = new QLabel(QStringLiteral("Confirme a Senha Anterior e em Seguida Digite"), this);
    auto *l2 = new QLabel(QStringLiteral("a sua nova Senha."), this);
    auto *l3 = new QLabel(QStringLiteral("Senha Anterior:"), this);
    auto *l4 = new QLabel(QStringLiteral("Nova Senha:"), this);
    EdSenha1 = new QLineEdit(this);
    EdSenha1->setObjectName(QStringLiteral("EdSenha1"));
    EdSenha2 = new QLineEdit(this);
    EdSenha2->setObjectName(QStringLiteral("EdSenha2"));
    // Both boxes need the same limit and case rule, or a password stored from EdSenha2 could not
    // be typed into EdSenha1 at the next change.
    for (QLineEdit *e : {EdSenha1, EdSenha2}) {
        e->setMaxLength(8);
        e->setEchoMode(QLineEdit::Password);
        ForcaCaixa(e, true);
        e->installEventFilter(this);
    }
    BbConf = new QPushButton(QStringLiteral("&Salvar"), this);
    BbConf->setObjectName(QStringLiteral("BbConf"));
    BbCanc = new QPushButton(QStringLiteral("&Sair"), this);
    BbCanc->setObjectName(QStringLiteral("BbCanc"));
    for (QPushButton *b : {BbConf, BbCanc}) {
        // With auto-default on, QDialog would let Enter in a password box click a button.
        b->setAutoDefault(false);
        b->installEventFilter(this);
    }
    connectGuarded(BbConf, &QPushButton::clicked, this, &TfmManTSe::BbConfClick);
    connectGuarded(BbCanc, &QPushButton::clicked, this, &QDialog::reject);

    auto *grade = new QGridLayout;
    grade->addWidget(l3, 0, 0);
    grade->addWidget(EdSenha1, 0, 1);
    grade->addWidget(l4, 1, 0);
    grade->addWidget(EdSenha2, 1, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BbConf);
    botoes->addWidget(BbCanc);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(l1);
    layout->addWidget(l2);
    layout->addLayout(grade);
    layout->addLayout(botoes);
    EdSenha1->setFocus();
}

bool TfmManTSe::eventFilter(QObject *obj, QEvent *ev)
{
    // True means the key has been used to move the focus and must not reach the control as well.
    if (MoveFocoPorTecla(this, ev))
        return true;
    return QDialog::eventFilter(obj, ev);
}

void TfmManTSe::BbConfClick()
{
    // No return follows ErroNoCampo, so the order of check before save depends on that call
    // leaving the method.
    if (!ConfereSenhaUsuario(ContextoAtual().logUsu, EdSenha1->text()).confere)
        ErroNoCampo(QStringLiteral("Senha Anterior Incorreta"), EdSenha1);
    // With an empty password anyone could log in as this user.
    if (EdSenha2->text().trimmed().isEmpty())
        ErroNoCampo(QStringLiteral("Nova Senha não Informada"), EdSenha2);
    // Any answer other than 1 keeps the dialog open with the typed text and stores nothing.
    if (MostraMensagem(QStringLiteral("Confirma Alteração"), QStringLiteral("S")) != 1)
        return;
    // The profile comes from fmManGDB when it exists and is loaded otherwise. The current password
    // goes along because the procedure checks it again; if the call throws, the dialog stays open.
    GravaSenhaUsuario(ContextoAtual().codUsu, EdSenha2->text(),
                      fmManGDB ? fmManGDB->perfil().contaPessoal : ConnectionProfile::load().contaPessoal,
                      EdSenha1->text());
    accept();
}
