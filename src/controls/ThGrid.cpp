/*
 * Shows a query in a grid that filters typing and holds the user on a record until it is saved or
 * cancelled. Keys reach it by two paths, its own key handler and the event filter on the cell
 * editors, and both apply the same test and upper-casing. The lock asks the query for its state at
 * every event, so nothing here has to be reset when editing ends.
 */
#include "controls/ThGrid.h"

#include <QApplication>
#include <QChildEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>

#include "controls/FocusColor.h"
#include "controls/ThEditAlfa.h"

ThGrid::ThGrid(QWidget *parent) : DbGrid(parent), m_foco(new CorDeFocoControle(this))
{
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    QPalette titulos = horizontalHeader()->palette();
    titulos.setColor(QPalette::ButtonText, QColor(128, 0, 0));
    titulos.setColor(QPalette::WindowText, QColor(128, 0, 0));
    horizontalHeader()->setPalette(titulos);
    QPalette indicador = verticalHeader()->palette();
    indicador.setColor(QPalette::Button, QColor(Qt::yellow));
    verticalHeader()->setPalette(indicador);
    // Cell editors are children of the viewport: they get the same filter when created.
    viewport()->installEventFilter(this);
    verticalScrollBar()->installEventFilter(this);
}

QColor ThGrid::CorDeFoco() const { return m_foco->cor(); }
void ThGrid::setCorDeFoco(const QColor &cor) { m_foco->setCor(cor); }

bool ThGrid::registroEmEdicao() const
{
    const Query *q = dataSource() ? dataSource()->query() : nullptr;
    // Posting a row ends Edit or Insert, but its cached updates may still be unapplied; the third
    // test keeps the lock until then.
    return q && (q->state() == Query::Edit || q->state() == Query::Insert || q->updatesPending());
}

bool ThGrid::cliquesBloqueados() const
{
    const Query *q = dataSource() ? dataSource()->query() : nullptr;
    return q && q->isActive() && registroEmEdicao();
}

bool ThGrid::filtraTecla(QKeyEvent *e)
{
    const QChar c = CaractereDaTecla(e);
    if (c.isNull() || CaractereAceito(c))
        return true;
    QApplication::beep();
    return false;
}

bool ThGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == viewport()) {
        if (event->type() == QEvent::ChildAdded) {
            if (auto *w = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
                w->installEventFilter(this);
        }
        return DbGrid::eventFilter(watched, event);
    }
    if (watched == verticalScrollBar()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
            // True swallows the event, so the bar cannot scroll; otherwise the bar handles it as
            // usual.
            return registroEmEdicao();
        default:
            return false;
        }
    }
    if (event->type() == QEvent::KeyPress && watched->parent() == viewport()) {
        auto *ke = static_cast<QKeyEvent *>(event);
        if (!filtraTecla(ke))
            return true;
        QKeyEvent maiuscula = TeclaMaiuscula(ke);
        // sendEvent comes back through this filter, so the copy goes out only when the text
        // changed: "a" is resent as "A", and the second pass finds no difference and lets it reach
        // the editor. Without the comparison the resending would not end.
        if (maiuscula.text() != ke->text()) {
            QCoreApplication::sendEvent(watched, &maiuscula);
            return true;
        }
    }
    return DbGrid::eventFilter(watched, event);
}

void ThGrid::keyPressEvent(QKeyEvent *e)
{
    if (!filtraTecla(e)) {
        e->accept();
        return;
    }
    QKeyEvent maiuscula = TeclaMaiuscula(e);
    DbGrid::keyPressEvent(&maiuscula);
    // The base class marked the copy, not the event Qt delivered, so its answer is carried back.
    e->setAccepted(maiuscula.isAccepted());
}

QModelIndex ThGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    if (registroEmEdicao()) {
        const QModelIndex atual = currentIndex();
        switch (action) {
        case MoveUp:
        case MoveDown:
        case MovePageUp:
        case MovePageDown:
            return atual;
        case MoveNext:
            // Tab past the last column would wrap to the next row. With 5 columns, Tab at column 3
            // goes to 4 and at 4 stays.
            if (atual.column() >= model()->columnCount() - 1)
                return atual;
            break;
        case MovePrevious:
            // An invalid index has column -1 and also stays where it is.
            if (atual.column() <= 0)
                return atual;
            break;
        default:
            break;
        }
    }
    return DbGrid::moveCursor(action, modifiers);
}

void ThGrid::mousePressEvent(QMouseEvent *e)
{
    if (cliquesBloqueados()) {
        e->accept();
        return;
    }
    DbGrid::mousePressEvent(e);
}

void ThGrid::mouseReleaseEvent(QMouseEvent *e)
{
    if (cliquesBloqueados()) {
        e->accept();
        return;
    }
    DbGrid::mouseReleaseEvent(e);
}

void ThGrid::mouseDoubleClickEvent(QMouseEvent *e)
{
    if (cliquesBloqueados()) {
        e->accept();
        return;
    }
    DbGrid::mouseDoubleClickEvent(e);
}

void ThGrid::wheelEvent(QWheelEvent *e)
{
    if (registroEmEdicao()) {
        e->accept();
        return;
    }
    DbGrid::wheelEvent(e);
}
