// Draws the program's pictures: the band of the login window and the splash. Not part of the
// build; run once when the pictures change and commit the PNGs beside this file:
//
//   g++ -std=c++20 -fPIC desenha_imagens.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/desenha
//   QT_QPA_PLATFORM=offscreen /tmp/desenha src/app/imagens

#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {
const QColor kAzulEscuro(0, 32, 96);
const QColor kAzul(0, 84, 166);
const QColor kCiano(64, 170, 220);
const QColor kOuro(242, 196, 64);

/// The mark: three rising bars in a rounded square, as in a small bar chart of an invoice.
void desenhaMarca(QPainter &p, const QRectF &r)
{
    QPainterPath fundo;
    fundo.addRoundedRect(r, r.width() * 0.18, r.width() * 0.18);
    p.fillPath(fundo, QColor(255, 255, 255, 230));
    const qreal l = r.width() / 7;
    const qreal base = r.bottom() - r.height() * 0.18;
    const qreal alturas[] = {0.30, 0.48, 0.66};
    for (int i = 0; i < 3; ++i) {
        const QRectF barra(r.left() + l * (1 + 2 * i), base - r.height() * alturas[i], l, r.height() * alturas[i]);
        p.fillRect(barra, i == 2 ? kOuro : kAzul);
    }
}

QImage faixaLogin()
{
    QImage img(720, 80, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient g(0, 0, img.width(), 0);
    g.setColorAt(0, kAzulEscuro);
    g.setColorAt(0.6, kAzul);
    g.setColorAt(1, kCiano);
    p.fillRect(img.rect(), g);
    p.fillRect(QRectF(0, img.height() - 5, img.width(), 5), kOuro);
    desenhaMarca(p, QRectF(18, 12, 52, 52));
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(34);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(88, 0, 600, 75), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Quarvel Faturamento"));
    return img;
}

QImage splash()
{
    QImage img(231, 150, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient g(0, 0, 0, img.height());
    g.setColorAt(0, kAzulEscuro);
    g.setColorAt(0.7, kAzul);
    g.setColorAt(1, kCiano);
    p.fillRect(img.rect(), g);
    desenhaMarca(p, QRectF(85.5, 16, 60, 60));
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(24);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 82, img.width(), 30), Qt::AlignCenter, QStringLiteral("Quarvel"));
    f.setPixelSize(15);
    f.setBold(false);
    p.setFont(f);
    p.setPen(kOuro);
    p.drawText(QRectF(0, 110, img.width(), 24), Qt::AlignCenter, QStringLiteral("Faturamento"));
    p.fillRect(QRectF(0, img.height() - 4, img.width(), 4), kOuro);
    return img;
}
}

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QString pasta = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    const bool ok = faixaLogin().save(pasta + QStringLiteral("/login.png")) && splash().save(pasta + QStringLiteral("/splash.png"));
    return ok ? 0 : 1;
}
