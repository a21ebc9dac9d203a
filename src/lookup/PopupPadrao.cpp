#include "lookup/PopupPadrao.h"

#include <QAbstractItemView>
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
    p->lower();
    auto *t = new QLabel(titulo, form);
    t->setObjectName(QStringLiteral("lbTitulo"));
    t->setFont(popupFonte(12));
    t->setStyleSheet(QStringLiteral("color: white"));
    t->setGeometry(8, 4, largura - 16, 24);
    QLabel *e = nullptr;
    if (!dicaEnter.isEmpty()) {
        e = new QLabel(dicaEnter, form);
        e->setObjectName(QStringLiteral("lbEnter"));
        e->setFont(popupFonte(10));
        e->setStyleSheet(QStringLiteral("color: white"));
        e->setGeometry(8, altura - 24, largura / 2, 20);
    }
    auto *s = new QLabel(dicaSair, form);
    s->setObjectName(QStringLiteral("lbSair"));
    s->setFont(popupFonte(10));
    s->setStyleSheet(QStringLiteral("color: white"));
    s->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    s->setGeometry(largura / 2, altura - 24, largura / 2 - 8, 20);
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
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
            && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier))) {
            Application::guard([this] { Escolhe(); });
            return true;
        }
    }
    return TfmShowPadrao::eventFilter(watched, event);
}
