/*
 * Shows a command's name with a fixed message, in a window whose one action is to close.
 */
#include "frame/TfmNaoDisponivel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "platform/widgets/Application.h"

TfmNaoDisponivel::TfmNaoDisponivel(const QString &comando, const QString &titulo, QWidget *parent)
    : TfmPadrao(parent), m_comando(comando)
{
    setObjectName(QStringLiteral("fmNaoDisponivel_") + comando);
    // Closing also destroys the window, so whoever keeps a pointer to it needs one that notices,
    // such as QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    QString caption = titulo;
    // Menu titles mark the shortcut letter with &, which a window title would show: "&Pedidos"
    // becomes "Pedidos".
    caption.remove(QLatin1Char('&'));
    setWindowTitle(caption.trimmed());

    lbMensagem = new QLabel(QStringLiteral("Opção ainda não disponível.\n\n%1").arg(comando), this);
    lbMensagem->setObjectName(QStringLiteral("lbMensagem"));
    lbMensagem->setAlignment(Qt::AlignCenter);
    bFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    bFechar->setObjectName(QStringLiteral("bFechar"));
    connectGuarded(bFechar, &QPushButton::clicked, this, &QWidget::close);
    // Nothing to cancel here: Esc closes the window, as Fechar does.
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &QWidget::close);
    // Esc acts only while the focus is in this window or one of its children.
    esc->setContext(Qt::WidgetWithChildrenShortcut);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(bFechar);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lbMensagem, 1);
    layout->addLayout(botoes);
    resize(420, 180);
    FormCreate();
}
