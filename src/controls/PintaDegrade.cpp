/*
 * Builds a stepped gradient from overlapping solid fills that shrink towards the top left, so each
 * later fill leaves a strip of the earlier one at the right and bottom; the header widget repaints
 * through it.
 */
#include "controls/PintaDegrade.h"

#include <QPainter>

void PintaDegrade(QPainter &canvas, const QRect &retangulo, const QColor &cor)
{
    constexpr int kPassos = 20;
    const int esquerda = retangulo.left();
    const int topo = retangulo.top();
    int direita = retangulo.left() + retangulo.width();
    int base = retangulo.top() + retangulo.height();
    // Whole division: a width of 110 steps by 5 and the last fill is 15 wide, while a side under
    // 20 pixels steps by 0 and never shrinks.
    const int dx = (direita - esquerda) / kPassos;
    const int dy = (base - topo) / kPassos;
    int r = cor.red(), g = cor.green(), b = cor.blue();
    const int passo = (255 - r) / kPassos;
    for (int i = 0; i < kPassos; ++i) {
        if (direita > esquerda && base > topo)
            canvas.fillRect(QRect(esquerda, topo, direita - esquerda, base - topo), QColor(r, g, b));
        direita -= dx;
        base -= dy;
        r = (r + passo) % 256;
        g = (g + passo) % 256;
        b = (b + passo) % 256;
    }
}

CabecalhoDegrade::CabecalhoDegrade(QWidget *parent) : QWidget(parent) {}

void CabecalhoDegrade::setCor(const QColor &cor)
{
    m_cor = cor;
    update();
}

void CabecalhoDegrade::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    PintaDegrade(p, rect(), m_cor);
}
