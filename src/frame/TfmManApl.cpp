/*
 * Shows a small splash window and decides whether the program has a configured database access.
 * VerificaAcessoConfigurado does the deciding and can be called without the splash. The splash
 * calls it from its constructor, keeps the answer in Resultado and picks its picture or clears its
 * label accordingly.
 */
#include "frame/TfmManApl.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPalette>
#include <QPixmap>
#include <QScreen>
#include <QVBoxLayout>

#include "controls/Mensagens.h"
#include "frame/TfmJanelaLogin.h"
#include "frame/TfmManBDE.h"
#include "platform/db/ConnectionProfile.h"
#include "platform/files/Paths.h"
#include "platform/widgets/ModalRunner.h"

TfmManApl::TfmManApl(QWidget *parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("fmManApl"));
    setFixedSize(231, 189);
    // The window paints its own background with the Dark colour set below just because of this
    // flag.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Dark));
    setPalette(pal);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    Label1 = new QLabel(QStringLiteral("Aguarde..."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setStyleSheet(QStringLiteral("color: yellow; background: transparent;"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Image1, 1);
    layout->addWidget(Label1);

    // Centres the window by subtracting its own middle: on a 1920 by 1080 screen at the origin,
    // (959, 539) less (115, 94) puts the corner at (844, 445).
    if (const QScreen *tela = QGuiApplication::primaryScreen())
        move(tela->geometry().center() - rect().center());

    // Dialogs may open from here, before the splash itself is shown, and Resultado is ready when
    // the constructor ends.
    verificaAcesso();
}

namespace {
void avisaSemAcesso(QWidget *pai)
{
    MostraAviso(QMessageBox::Information, QStringLiteral("Atenção"),
                QStringLiteral("Caminho de Acesso aos Arquivos não Configurados,\n"
                               "Acesso as Opções do Sistema não podem ser realizados."),
                pai);
}
}

QString VerificaAcessoConfigurado(QWidget *pai)
{
    if (ConnectionProfile::exists())
        return QStringLiteral("S");
    QString resultado = QStringLiteral("N");
    if (MostraMensagem(QStringLiteral("Caminho para os Arquivos não Configurados. Configurar?"), QStringLiteral("O"))
        == 1) {
        auto *fmManBDE = new TfmManBDE(pai);
        ModalRunner::exec(fmManBDE);
        // The answer is read between the end of the modal run and the deletion of the dialog.
        resultado = fmManBDE->Resultado;
        delete fmManBDE;
        // The dialog's own S is not enough: the profile must now exist, which also covers a
        // cancelled dialog.
        if (!ConnectionProfile::exists()) {
            resultado = QStringLiteral("N");
            avisaSemAcesso(pai);
        }
    } else {
        avisaSemAcesso(pai);
    }
    return resultado;
}

void TfmManApl::verificaAcesso()
{
    Resultado = VerificaAcessoConfigurado(this);
    if (Resultado == QLatin1String("S")) {
        // The company's splash.bmp in the data folder, else the program's own picture.
        QPixmap figura(Paths::dataFile(QStringLiteral("splash.bmp")));
        if (figura.isNull())
            figura = ImagemDoPrograma(QStringLiteral("splash.png"));
        // With neither picture available the label is deleted, which takes it out of the layout
        // too; the pointer is cleared so that it can be tested.
        if (figura.isNull()) {
            delete Image1;
            Image1 = nullptr;
        } else {
            Image1->setPixmap(figura);
        }
    } else {
        Label1->clear();
    }
}
