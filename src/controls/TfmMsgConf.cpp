/*
 * Asks the user to type the answer and accepts only the two words, stored in capitals in Resposta.
 * Setting the text also sets the height: the memo grows and the label, edit and button below it
 * slide down by the same amount. The width is left to the base class, which follows the title, so
 * text and title may be set in either order.
 */
#include "controls/TfmMsgConf.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>

#include "controls/TfmMensag.h"
#include "platform/widgets/Application.h"

TfmMsgConf::TfmMsgConf(QWidget *parent)
    : TfmBaseMensagem(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint,
                      QStringLiteral("fmMsgConf"), QSize(328, 194), QRect(2, 4, 47, 41), QRect(50, 8, 276, 101))
{
    Label1 = new QLabel(QStringLiteral("\"Sim\" ou \"Nao\""), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(50, 114, 200, 16);

    EdResp = new QLineEdit(Panel1);
    EdResp->setObjectName(QStringLiteral("EdResp"));
    EdResp->setGeometry(50, 134, 120, 21);

    sbOk = botaoMensagem(QStringLiteral("&Ok"), QStringLiteral("sbOk"), QPoint(216, 156));
    // As the default button, Ok is pressed by Enter while the focus is in the edit.
    sbOk->setDefault(true);
    sbOk->setAutoDefault(true);

    connectGuarded(sbOk, &QPushButton::clicked, this, &TfmMsgConf::sbOkClick);
}

void TfmMsgConf::configuraTipo(const QString &tipo)
{
    if (tipo == QLatin1String("E")) {
        setWindowTitle(QStringLiteral("Erro"));
        m_icone = QStringLiteral("ERRO");
    } else if (tipo == QLatin1String("I") || tipo == QLatin1String("J")) {
        setWindowTitle(QStringLiteral("Atenção"));
        m_icone = QStringLiteral("ATENCAO");
    } else if (tipo == QLatin1String("O") || tipo == QLatin1String("S")) {
        setWindowTitle(QStringLiteral("Seleção"));
        m_icone = QStringLiteral("SELECAO");
    } else {
        // An unknown kind falls back to the error caption with no icon, unlike TfmMensag, which
        // keeps what it had.
        setWindowTitle(QStringLiteral("Erro"));
        m_icone.clear();
    }
    DefineIconeMensagem(imIcone, m_icone);
}

namespace {
constexpr int kAlturaDesenho = 194;
constexpr int kAlturaTexto = 101; ///< the memo's designed height
}

// The base version is not virtual: a call through a TfmBaseMensagem pointer would fill the memo
// without adjusting the height.
void TfmMsgConf::defineTexto(const QString &texto)
{
    TfmBaseMensagem::defineTexto(texto);
    ajustaAltura();
}

void TfmMsgConf::ajustaAltura()
{
    // The memo neither scrolls nor takes the focus: what does not fit is lost to the keyboard,
    // so the memo takes the height of its lines as they wrap, and the answer moves down with it.
    const QTextDocument *doc = meTexto->document();
    // With the 276 pixel memo, no frame and Qt's default margin of 4, the lines wrap at 264
    // pixels.
    const int largura = meTexto->width() - 2 * meTexto->frameWidth() - 2 * int(doc->documentMargin()) - 4;
    const QFontMetrics fm(meTexto->font());
    int altura = 2 * int(doc->documentMargin()) + 2 * meTexto->frameWidth() + 2;
    // An empty line is measured as a space, otherwise it would add no height. If every line took
    // 13 pixels, seven would make 10 + 91 = 101 and fit exactly, and an eighth would give an extra
    // of 13.
    for (const QString &l : std::as_const(m_linhas))
        altura += fm.boundingRect(QRect(0, 0, qMax(1, largura), 0), Qt::TextWordWrap,
                                  l.isEmpty() ? QStringLiteral(" ") : l)
                      .height();
    int extra = qMax(0, altura - kAlturaTexto);
    // Growth stops at the screen's free height less 48 and the designed 194; a free height of 1080
    // allows 838 more.
    if (const QScreen *tela = screen() ? screen() : QGuiApplication::primaryScreen())
        extra = qMin(extra, qMax(0, tela->availableGeometry().height() - 48 - kAlturaDesenho));
    // The growth already applied is read back from the memo, so a new text moves the controls only
    // by the difference: from 13 to 39 they go down 26, and a shorter text brings them up again.
    const int antes = meTexto->height() - kAlturaTexto;
    if (extra == antes)
        return;
    const int delta = extra - antes;
    meTexto->resize(meTexto->width(), kAlturaTexto + extra);
    for (QWidget *w : {static_cast<QWidget *>(Label1), static_cast<QWidget *>(EdResp), static_cast<QWidget *>(sbOk)})
        w->move(w->x(), w->y() + delta);
    setFixedSize(width(), kAlturaDesenho + extra);
    Panel1->resize(width(), kAlturaDesenho + extra);
}

void TfmMsgConf::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    EdResp->setFocus();
}

void TfmMsgConf::sbOkClick()
{
    // Leaving the edit first lets a pending exit handler run before the answer is read.
    if (QWidget *foco = focusWidget())
        foco->clearFocus();
    // Letter case is ignored but nothing is trimmed: "sim" passes, "sim " does not. A refused
    // answer keeps the dialog open with the focus back in the edit.
    const QString r = EdResp->text().toUpper();
    if (r != QLatin1String("SIM") && r != QLatin1String("NAO")) {
        EdResp->setFocus();
        return;
    }
    Resposta = r;
    accept();
}
