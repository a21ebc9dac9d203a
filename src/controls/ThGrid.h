#pragma once

#include <QColor>

#include "platform/widgets/DbGrid.h"

class CorDeFocoControle;

/// The data grid of the forms: maroon centred titles, the editors' background and focus
/// colour, the character filter (refused characters beep and are dropped, a-z become upper
/// case), and while its query holds a record being edited (edit or insert, or cached updates
/// not applied) it does not let the user leave that record: Up, Down, Page Up, Page Down,
/// Tab past the last column, Shift+Tab before the first, mouse clicks and the vertical scroll
/// bar are ignored.
class ThGrid : public DbGrid
{
    Q_OBJECT
    Q_PROPERTY(QColor CorDeFoco READ CorDeFoco WRITE setCorDeFoco)
public:
    explicit ThGrid(QWidget *parent = nullptr);

    QColor CorDeFoco() const;
    void setCorDeFoco(const QColor &cor);

    /// The query of the grid holds a record being edited or changes not yet applied.
    bool registroEmEdicao() const;

    /// The grid's character filter: false (after a beep) when the key's character is refused.
    bool filtraTecla(QKeyEvent *e);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *e) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;

private:
    bool cliquesBloqueados() const;

    CorDeFocoControle *m_foco;
};
