/*
 * Shows a message with an icon and up to two buttons, and records the choice in Resposta: 1 for Ok
 * or Sim, 0 for Cancela or Não. The caller picks the layout with configuraTipo and the text with
 * defineTexto before showing the dialog; showEvent then gives the focus to a visible button.
 * LinhasDaMensagem and DefineIconeMensagem are free functions that TfmMsgConf uses too.
 */
#include "app/TfmMensag.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>

#include "platform/widgets/EditKinds.h"

namespace {
QPushButton *botaoMensagem(const QString &texto, QWidget *parent)
{
    auto *b = new QPushButton(texto, parent);
    // The x of 0 is provisional: the constructor and configuraTipo move the button, while its size
    // of 102 by 31 stays.
    b->setGeometry(0, 155, 102, 31);
    QFont f(QStringLiteral("Tahoma"), 10);
    f.setBold(true);
    b->setFont(f);
    QPalette p = b->palette();
    p.setColor(QPalette::ButtonText, QColor(128, 0, 0));
    b->setPalette(p);
    return b;
}
}

QStringList LinhasDaMensagem(const QString &texto)
{
    // Splitting an empty text would give one empty line, so the empty list is returned here.
    if (texto.isEmpty())
        return {};
    QStringList linhas = texto.split(QLatin1Char('\n'));
    // A final line break ends the last line and does not start another: "a\nb\n" splits into "a",
    // "b" and "", and the last is dropped. Only one is removed, so "a\n\n" keeps one blank line.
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
        // Picture and property are cleared together, so the property does not name an icon that is
        // no longer shown.
        label->clear();
        label->setProperty("icone", QString());
        return;
    }
    label->setPixmap(label->style()->standardIcon(sp, nullptr, label).pixmap(32, 32));
    label->setProperty("icone", nome);
}

TfmMensag::TfmMensag(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint
                          | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("fmMensag"));
    setWindowTitle(QStringLiteral("Erro"));
    setFixedSize(335, 187);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(0, 0, 335, 187);
    Panel1->setAutoFillBackground(true);
    QPalette pp = Panel1->palette();
    pp.setColor(QPalette::Window, infoBackground());
    Panel1->setPalette(pp);

    imIcone = new QLabel(Panel1);
    imIcone->setObjectName(QStringLiteral("imIcone"));
    imIcone->setGeometry(4, 4, 41, 41);
    imIcone->setAlignment(Qt::AlignCenter);

    meTexto = new QPlainTextEdit(Panel1);
    meTexto->setObjectName(QStringLiteral("meTexto"));
    meTexto->setGeometry(48, 8, 285, 140);
    meTexto->setReadOnly(true);
    meTexto->setEnabled(false);
    meTexto->setFrameShape(QFrame::NoFrame);
    meTexto->setFocusPolicy(Qt::NoFocus);
    meTexto->setFont(QFont(QStringLiteral("Tahoma"), 8));
    QPalette mp = meTexto->palette();
    // The edit is disabled, so the Disabled group needs these colours too; without it the text
    // would take the style's greyed colour.
    for (auto g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        mp.setColor(g, QPalette::Base, infoBackground());
        mp.setColor(g, QPalette::Text, QColor(Qt::black));
    }
    meTexto->setPalette(mp);

    sbOk = botaoMensagem(QStringLiteral("&Ok"), Panel1);
    sbOk->setObjectName(QStringLiteral("sbOk"));
    sbOk->move(129, 155);
    sbOk->setDefault(true);
    sbCancela = botaoMensagem(QStringLiteral("&Cancela"), Panel1);
    sbCancela->setObjectName(QStringLiteral("sbCancela"));
    sbCancela->move(232, 155);

    connect(sbOk, &QPushButton::clicked, this, &TfmMensag::sbOkClick);
    connect(sbCancela, &QPushButton::clicked, this, &TfmMensag::sbCancelaClick);
}

void TfmMensag::configuraTipo(const QString &tipo)
{
    if (tipo == QLatin1String("E") || tipo == QLatin1String("I")) {
        setWindowTitle(tipo == QLatin1String("E") ? QStringLiteral("Alerta de Segurança") : QStringLiteral("Atenção"));
        sbOk->setVisible(true);
        // A lone Ok takes the right-hand place, x 232, where the cancel button stands in the
        // two-button layout.
        sbOk->move(232, 155);
        sbCancela->setVisible(false);
        m_icone = tipo == QLatin1String("E") ? QStringLiteral("ERRO") : QStringLiteral("ATENCAO");
    } else if (tipo == QLatin1String("J")) {
        setWindowTitle(QStringLiteral("Atenção"));
        // Type J has no button and Esc is ignored, so the code that shows the dialog also has to
        // close it.
        sbOk->setVisible(false);
        sbCancela->setVisible(false);
        m_icone = QStringLiteral("ATENCAO");
    } else if (tipo == QLatin1String("O") || tipo == QLatin1String("S")) {
        setWindowTitle(QStringLiteral("Seleção"));
        // O and S share the layout and the values of Resposta; only the captions differ.
        const bool simNao = tipo == QLatin1String("O");
        sbOk->setText(simNao ? QStringLiteral("Sim") : QStringLiteral("&Ok"));
        sbCancela->setText(simNao ? QStringLiteral("Não") : QStringLiteral("&Cancela"));
        sbOk->setVisible(true);
        sbOk->move(129, 155);
        sbCancela->setVisible(true);
        sbCancela->move(232, 155);
        m_icone = QStringLiteral("SELECAO");
    } else {
        // An unknown type changes nothing: title, buttons and icon stay as the constructor or the
        // last call left them.
        return;
    }
    DefineIconeMensagem(imIcone, m_icone);
}

void TfmMensag::defineTexto(const QString &texto)
{
    // The stored lines and the displayed text come from the same split, so a dropped final line
    // break is missing from both.
    m_linhas = LinhasDaMensagem(texto);
    meTexto->clear();
    meTexto->setPlainText(m_linhas.join(QLatin1Char('\n')));
}

void TfmMensag::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // A button's isVisible is true only once the dialog itself is shown, so the choice waits for
    // this event. If the cancel button is hidden, FocoCancela has no effect and Ok gets the focus.
    if (FocoCancela == 1 && sbCancela->isVisible())
        sbCancela->setFocus();
    else if (sbOk->isVisible())
        sbOk->setFocus();
}

void TfmMensag::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        // QDialog would reject on Esc, closing the dialog without sbOkClick or sbCancelaClick
        // having set Resposta.
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TfmMensag::sbOkClick()
{
    // Set before accept, because that call ends a modal exec and the caller can then read the
    // answer.
    Resposta = 1;
    accept();
}

void TfmMensag::sbCancelaClick()
{
    Resposta = 0;
    reject();
}
