#pragma once

#include <QColor>
#include <QWidget>

class QPainter;

/// Paints the stepped band of the forms' headers: twenty fills of the rectangle, each one a
/// twentieth narrower and lower (anchored at the top left) and lighter by (255 - red) / 20 on
/// every colour byte, a byte past 255 wrapping around. An empty rectangle paints nothing.
void PintaDegrade(QPainter &canvas, const QRect &retangulo, const QColor &cor);

/// The header paint box of a form: PintaDegrade over its whole area in its colour (navy).
class CabecalhoDegrade : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor cor READ cor WRITE setCor)
public:
    explicit CabecalhoDegrade(QWidget *parent = nullptr);

    QColor cor() const { return m_cor; }
    void setCor(const QColor &cor);

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QColor m_cor{0, 0, 128};
};
