/*
 * Builds the common login dialog, which derived windows complete with their own click methods. The
 * constructor creates the controls, connects both buttons to the pure virtual slots, lays
 * everything out and then calls for the picture and the label colours. conectaGuardado gives
 * derived windows a second way into the same bConectarClick that the button reaches.
 */
#include "frame/TfmJanelaLogin.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "frame/TfmManLog.h"
#include "platform/widgets/Application.h"

// Outside any namespace: the macro declares the resource's function where it stands.
static void iniciaRecursos() { Q_INIT_RESOURCE(imagens); }

QPixmap ImagemDoPrograma(const QString &nome)
{
    // The comma expression registers the resources once, on the first call and before a picture is
    // read; resources linked in from a static library are not found without it.
    static const bool iniciado = (iniciaRecursos(), true);
    Q_UNUSED(iniciado);
    // A name that is not among the resources gives a null QPixmap, which the caller can test.
    return QPixmap(QStringLiteral(":/imagens/") + nome);
}

void TfmJanelaLogin::conectaGuardado()
{
    Application::guard([this] { bConectarClick(); });
}

TfmJanelaLogin::TfmJanelaLogin(QWidget *parent, const QString &nome, Qt::WindowFlags flags) : QDialog(parent)
{
    setObjectName(nome);
    setWindowTitle(QStringLiteral("Login"));
    // CustomizeWindowHint with the title hint alone leaves out the system menu and the close
    // button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | flags);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Label3 = new QLabel(QStringLiteral("Digite um nome de usuário e senha válidos para acesso ao sistema."), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setWordWrap(true);
    Label1 = new QLabel(QStringLiteral("Usuário:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("Senha:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    EdUsuario = new QLineEdit(this);
    EdUsuario->setObjectName(QStringLiteral("EdUsuario"));
    EdSenha = new QLineEdit(this);
    EdSenha->setObjectName(QStringLiteral("EdSenha"));
    EdSenha->setEchoMode(QLineEdit::Password);
    ForcaCaixa(EdSenha, true);
    bConectar = new QPushButton(QStringLiteral("Co&nectar"), this);
    bConectar->setObjectName(QStringLiteral("bConectar"));
    bCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    bCancelar->setObjectName(QStringLiteral("bCancelar"));
    // Buttons in a QDialog are auto-default, so without this Enter in an edit would press one of
    // them.
    for (QPushButton *b : {bConectar, bCancelar}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    // The slots are still pure virtual at this point; they are called on a click, when the derived
    // object is complete.
    connectGuarded(bConectar, &QPushButton::clicked, this, &TfmJanelaLogin::bConectarClick);
    connectGuarded(bCancelar, &QPushButton::clicked, this, &TfmJanelaLogin::bCancelarClick);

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
    Image1->setFixedHeight(38);

    // Both calls come last, when the controls exist and already have their navy palette.
    CarregaImagemLogin(Image1);
    AplicaCorDosRotulos({Label3, Label1, Label2, bConectar, bCancelar});
}
