/*
 * Lays out the shared body of the message dialogs by fixed coordinates, with no layout manager, so
 * whatever changes the window's size must also resize the panel. The constructor places icon and
 * memo, and derived classes then add buttons through botaoMensagem. The text is kept twice, as
 * m_linhas and in the memo, and defineTexto refreshes both.
 */
#include "controls/TfmBaseMensagem.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "controls/TfmMensag.h"
#include "platform/widgets/EditKinds.h"

namespace {
/// Width of the title bar beyond the title's text: the frame's ends and the icon.
constexpr int kFolgaTitulo = 96;
}

TfmBaseMensagem::TfmBaseMensagem(QWidget *parent, Qt::WindowFlags flags, const QString &nome, QSize tamanho,
                                 QRect areaIcone, QRect areaTexto)
    : QDialog(parent, flags)
{
    setObjectName(nome);
    // Set before the first setWindowTitle below, because changeEvent ignores title changes while
    // this is 0.
    m_larguraDesenho = tamanho.width();
    setFixedSize(tamanho);
    setWindowTitle(QStringLiteral("Erro"));

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(QRect(QPoint(0, 0), tamanho));
    // A child widget does not fill its background by default, and without this the hint colour
    // would not show.
    Panel1->setAutoFillBackground(true);
    QPalette pp = Panel1->palette();
    pp.setColor(QPalette::Window, infoBackground());
    Panel1->setPalette(pp);

    imIcone = new QLabel(Panel1);
    imIcone->setObjectName(QStringLiteral("imIcone"));
    imIcone->setGeometry(areaIcone);
    imIcone->setAlignment(Qt::AlignCenter);

    meTexto = new QPlainTextEdit(Panel1);
    meTexto->setObjectName(QStringLiteral("meTexto"));
    meTexto->setGeometry(areaTexto);
    meTexto->setReadOnly(true);
    meTexto->setEnabled(false);
    meTexto->setFrameShape(QFrame::NoFrame);
    meTexto->setFocusPolicy(Qt::NoFocus);
    meTexto->setFont(QFont(QStringLiteral("Tahoma"), 8));
    QPalette mp = meTexto->palette();
    // The memo is disabled, so it draws with the Disabled group; setting all three groups keeps
    // the text black instead of greyed.
    for (auto g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        mp.setColor(g, QPalette::Base, infoBackground());
        mp.setColor(g, QPalette::Text, QColor(Qt::black));
    }
    meTexto->setPalette(mp);
}

QPushButton *TfmBaseMensagem::botaoMensagem(const QString &texto, const QString &nome, QPoint pos)
{
    auto *b = new QPushButton(texto, Panel1);
    b->setObjectName(nome);
    b->setGeometry(QRect(pos, QSize(102, 31)));
    QFont f(QStringLiteral("Tahoma"), 10);
    f.setBold(true);
    b->setFont(f);
    QPalette p = b->palette();
    p.setColor(QPalette::ButtonText, QColor(128, 0, 0));
    b->setPalette(p);
    return b;
}

void TfmBaseMensagem::defineTexto(const QString &texto)
{
    m_linhas = LinhasDaMensagem(texto);
    meTexto->clear();
    meTexto->setPlainText(m_linhas.join(QLatin1Char('\n')));
}

// QDialog would reject the dialog on Esc, so the key is consumed here; the other keys still reach
// it, which lets Enter press the default button.
void TfmBaseMensagem::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TfmBaseMensagem::changeEvent(QEvent *e)
{
    QDialog::changeEvent(e);
    if (e->type() != QEvent::WindowTitleChange || m_larguraDesenho <= 0)
        return;
    // The title bar's font is the window system's: allow a bold one a size larger, and room for
    // the frame's ends.
    QFont fonte = QApplication::font();
    fonte.setBold(true);
    fonte.setPointSizeF(fonte.pointSizeF() * 1.25);
    // A title measuring 300 pixels asks for 396 and widens a 335 design; one of 200 asks for 296
    // and keeps 335. A later, shorter title brings the width back.
    const int largura =
        qMax(m_larguraDesenho, QFontMetrics(fonte).horizontalAdvance(windowTitle()) + kFolgaTitulo);
    if (largura != width()) {
        setFixedSize(largura, height());
        // The constructor sets a title before the panel exists, hence the null test.
        if (Panel1)
            Panel1->resize(largura, Panel1->height());
    }
}
