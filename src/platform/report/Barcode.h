#pragma once

#include <QRectF>
#include <QString>

class QPainter;

/// Interleaved 2 of 5 symbols (the bars of bank slips), encoded by zint.
namespace Barcode {
/// The modules of the symbol of `digits`, one character per module: '1' bar, '0' space,
/// start and stop patterns included. Empty when the text cannot be encoded (error set).
QString interleaved2of5(const QString &digits, QString *error = nullptr);
/// Fills the bars of `modules` across `rect` (device units), full height.
void paint(QPainter &painter, const QRectF &rect, const QString &modules);
}
