/*
 * Draws the common frame of the small pop-ups and turns Enter or a double-click on a grid into the
 * pop-up's choice. The frame is a free function, so forms outside this class can use it too; the
 * constructor passes its own pointers to be filled. A subclass places its controls inside
 * areaUtil, registers its grid with escolhaPelaGrade and overrides Escolhe, which does nothing
 * here.
 */
#include "lookup/PopupPadrao.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>

#include "controls/PintaDegrade.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/ModalRunner.h"

namespace {
QFont popupFonte(int pontos)
{
    QFont f(QStringLiteral("MS Sans Serif"), pontos);
    f.setBold(true);
    return f;
}
}

void PopupUtil::montaMoldura(QWidget *form, const QString &legenda, const QString &titulo, const QString &dicaEnter,
                             const QString &dicaSair, int largura, int altura, CabecalhoDegrade **pintura,
                             QLabel **titulo_, QLabel **enter, QLabel **sair)
{
    form->setWindowTitle(legenda);
    form->resize(largura, altura);
    auto *p = new CabecalhoDegrade(form);
    p->setObjectName(QStringLiteral("PaintBox"));
    p->setGeometry(0, 0, largura, altura);
    // Keeps the background, which covers the whole form, behind the other controls.
    p->lower();
    auto *t = new QLabel(titulo, form);
    t->setObjectName(QStringLiteral("lbTitulo"));
    t->setFont(popupFonte(12));
    t->setStyleSheet(QStringLiteral("color: white"));
    t->setGeometry(8, 4, largura - 16, 24);
    // The exit hint keeps the width of its text at the right; the other hint takes the rest of
    // the line, in a smaller type when a narrow pop-up (the photo) would cut it.
    auto *s = new QLabel(dicaSair, form);
    s->setObjectName(QStringLiteral("lbSair"));
    s->setFont(popupFonte(10));
    s->setStyleSheet(QStringLiteral("color: white"));
    s->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The exit hint is measured first because the Enter hint gets what is left. In a form 300
    // wide, a text of 46 takes 50 and starts at 242; `livre` is then 226, so the Enter hint ends
    // at 234, 8 short of it.
    const int larguraSair = qMin(largura - 16, s->fontMetrics().horizontalAdvance(dicaSair) + 4);
    s->setGeometry(largura - 8 - larguraSair, altura - 24, larguraSair, 20);
    QLabel *e = nullptr;
    if (!dicaEnter.isEmpty()) {
        e = new QLabel(dicaEnter, form);
        e->setObjectName(QStringLiteral("lbEnter"));
        const int livre = largura - 16 - larguraSair - 8;
        QFont f = popupFonte(10);
        // Shrinks from 10 points down to 7 at the least; a text still too long at 7 is cut by the
        // label.
        while (f.pointSize() > 7 && QFontMetrics(f).horizontalAdvance(dicaEnter) > livre)
            f.setPointSize(f.pointSize() - 1);
        e->setFont(f);
        e->setStyleSheet(QStringLiteral("color: white"));
        e->setGeometry(8, altura - 24, qMax(livre, 0), 20);
    }
    *pintura = p;
    *titulo_ = t;
    *enter = e;
    *sair = s;
}

PopupPadrao::PopupPadrao(const QString &legenda, const QString &titulo, const QString &dicaEnter,
                         const QString &dicaSair, int largura, int altura, QWidget *parent)
    : TfmShowPadrao(parent)
{
    PopupUtil::montaMoldura(this, legenda, titulo, dicaEnter, dicaSair, largura, altura, &PaintBox, &lbTitulo,
                            &lbEnter, &lbSair);
}

int PopupPadrao::Executa() { return ModalRunner::exec(this); }

// A form of 400 by 300 leaves 388 by 238, starting at (6, 32).
QRect PopupPadrao::areaUtil() const { return QRect(6, 32, width() - 12, height() - 32 - 30); }

void PopupPadrao::escolhaPelaGrade(QAbstractItemView *grade)
{
    grade->installEventFilter(this);
    connectGuarded(grade, &QAbstractItemView::doubleClicked, this, [this] { Escolhe(); });
}

bool PopupPadrao::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && qobject_cast<QAbstractItemView *>(watched)) {
        auto *e = static_cast<QKeyEvent *>(event);
        // Enter with Ctrl, Alt or Shift goes on to the base form. The keypad modifier is not
        // tested, so the keypad's Enter chooses as well.
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
            && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier))) {
            Application::guard([this] { Escolhe(); });
            // The key stops here, so the grid does not handle it too.
            return true;
        }
    }
    return TfmShowPadrao::eventFilter(watched, event);
}
