/*
 * Shows a message with one, two or no buttons and leaves the answer in Resposta. The caller picks
 * a kind with configuraTipo and sets FocoCancela before showing, since the focus is chosen in
 * showEvent. The buttons and the Esc key of a Sim/Não question end in the same two click handlers,
 * which set Resposta before the dialog closes. The line splitting and icon choice are free
 * functions, so the other message dialog uses them too.
 */
#include "controls/TfmMensag.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include "platform/widgets/Application.h"

QStringList LinhasDaMensagem(const QString &texto)
{
    if (texto.isEmpty())
        return {};
    QStringList linhas = texto.split(QLatin1Char('\n'));
    // The split of "a\nb\n" gives "a", "b" and an empty piece; that last one is dropped, leaving
    // two lines. Only one piece goes, so "a\n\n" keeps its blank second line.
    if (texto.endsWith(QLatin1Char('\n')))
        linhas.removeLast();
    return linhas;
}

void DefineIconeMensagem(QLabel *label, const QString &nome)
{
    QStyle::StandardPixmap sp;
    if (nome == QLatin1String("ERRO"))
        sp = QStyle::SP_MessageBoxCritical;
    else if (nome == QLatin1String("ATENCAO"))
        sp = QStyle::SP_MessageBoxInformation;
    else if (nome == QLatin1String("SELECAO"))
        sp = QStyle::SP_MessageBoxQuestion;
    else {
        label->clear();
        // The property carries the icon's name beside the picture, and is emptied with it so that
        // the two agree.
        label->setProperty("icone", QString());
        return;
    }
    label->setPixmap(label->style()->standardIcon(sp, nullptr, label).pixmap(32, 32));
    label->setProperty("icone", nome);
}

TfmMensag::TfmMensag(QWidget *parent)
    : TfmBaseMensagem(parent,
                      Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint
                          | Qt::WindowStaysOnTopHint,
                      QStringLiteral("fmMensag"), QSize(335, 187), QRect(4, 4, 41, 41), QRect(48, 8, 285, 140))
{
    sbOk = botaoMensagem(QStringLiteral("&Ok"), QStringLiteral("sbOk"), QPoint(129, 155));
    sbOk->setDefault(true);
    sbCancela = botaoMensagem(QStringLiteral("&Cancela"), QStringLiteral("sbCancela"), QPoint(232, 155));

    connectGuarded(sbOk, &QPushButton::clicked, this, &TfmMensag::sbOkClick);
    connectGuarded(sbCancela, &QPushButton::clicked, this, &TfmMensag::sbCancelaClick);
}

void TfmMensag::configuraTipo(const QString &tipo)
{
    if (tipo == QLatin1String("E") || tipo == QLatin1String("I")) {
        setWindowTitle(tipo == QLatin1String("E") ? QStringLiteral("Alerta de Segurança") : QStringLiteral("Atenção"));
        sbOk->setVisible(true);
        // A lone Ok takes the right-hand place where Cancela stands in the two-button kinds.
        sbOk->move(232, 155);
        sbCancela->setVisible(false);
        m_icone = tipo == QLatin1String("E") ? QStringLiteral("ERRO") : QStringLiteral("ATENCAO");
    } else if (tipo == QLatin1String("J")) {
        setWindowTitle(QStringLiteral("Atenção"));
        sbOk->setVisible(false);
        sbCancela->setVisible(false);
        m_icone = QStringLiteral("ATENCAO");
    } else if (tipo == QLatin1String("O") || tipo == QLatin1String("S")) {
        setWindowTitle(QStringLiteral("Seleção"));
        const bool simNao = tipo == QLatin1String("O");
        m_simNao = simNao;
        sbOk->setText(simNao ? QStringLiteral("&Sim") : QStringLiteral("&Ok"));
        sbCancela->setText(simNao ? QStringLiteral("&Não") : QStringLiteral("&Cancela"));
        sbOk->setVisible(true);
        sbOk->move(129, 155);
        sbCancela->setVisible(true);
        sbCancela->move(232, 155);
        m_icone = QStringLiteral("SELECAO");
    } else {
        // An unknown kind leaves before the icon call, so caption, buttons and icon all stay as
        // they were.
        return;
    }
    DefineIconeMensagem(imIcone, m_icone);
}

void TfmMensag::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // The child buttons are already visible when the show event arrives, so isVisible reflects the
    // kind chosen. Kind "J" shows neither button and the focus is left alone.
    if (FocoCancela == 1 && sbCancela->isVisible())
        sbCancela->setFocus();
    else if (sbOk->isVisible())
        sbOk->setFocus();
}

void TfmMensag::keyPressEvent(QKeyEvent *e)
{
    // A question answered Sim or Não: Esc answers Não.
    if (e->key() == Qt::Key_Escape && m_simNao && sbCancela->isVisible()) {
        e->accept();
        sbCancelaClick();
        return;
    }
    TfmBaseMensagem::keyPressEvent(e);
}

void TfmMensag::sbOkClick()
{
    Resposta = 1;
    accept();
}

void TfmMensag::sbCancelaClick()
{
    // Resposta also starts at 0, so closing a box not yet answered reads the same as this button.
    Resposta = 0;
    reject();
}
