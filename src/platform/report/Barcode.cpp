/*
 * Turns text into a linear barcode through zint and draws it. The two halves meet in a string of
 * '1' and '0' modules: modules() produces it, interleaved2of5() is a shortcut to it, and paint()
 * stretches it over a rectangle of any width.
 */
#include "platform/report/Barcode.h"

#include <memory>

#include <QPainter>

#include <zint.h>

namespace Barcode {

QString interleaved2of5(const QString &digits, QString *error)
{
    return modules(Symbology::Interleaved2of5, digits, error);
}

QString modules(Symbology symbology, const QString &digits, QString *error)
{
    std::unique_ptr<zint_symbol, void (*)(zint_symbol *)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    if (!symbol) {
        if (error)
            *error = QStringLiteral("zint: sem memória");
        return {};
    }
    symbol->symbology = symbology == Symbology::Code128 ? BARCODE_CODE128 : BARCODE_C25INTER;
    const QByteArray data = digits.toLatin1();
    const int rc = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char *>(data.constData()),
                                   int(data.size()));
    // Codes below ZINT_ERROR are warnings, with which zint still builds the symbol.
    if (rc >= ZINT_ERROR || data.isEmpty()) {
        if (error)
            *error = QString::fromLatin1(symbol->errtxt);
        return {};
    }
    QString modules;
    modules.reserve(symbol->width);
    // A linear symbol needs only row 0. Its modules are packed eight to a byte, lowest bit first:
    // column 10 is bit 2 of byte 1.
    for (int col = 0; col < symbol->width; ++col)
        modules += (symbol->encoded_data[0][col >> 3] >> (col & 7)) & 1 ? QLatin1Char('1') : QLatin1Char('0');
    return modules;
}

void paint(QPainter &painter, const QRectF &rect, const QString &modules)
{
    if (modules.isEmpty())
        return;
    const double w = rect.width() / modules.size();
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (int i = 0; i < modules.size();) {
        if (modules[i] != QLatin1Char('1')) {
            ++i;
            continue;
        }
        // Adjacent bar modules are drawn as one rectangle, so rounding cannot leave seams inside a
        // bar. "11010" over a width of 50 gives one bar at 0, 20 wide, and one at 30, 10 wide.
        int j = i;
        while (j < modules.size() && modules[j] == QLatin1Char('1'))
            ++j;
        painter.drawRect(QRectF(rect.left() + i * w, rect.top(), (j - i) * w, rect.height()));
        i = j;
    }
    painter.restore();
}

}
