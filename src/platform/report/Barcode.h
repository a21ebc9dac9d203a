#pragma once

#include <QRectF>
#include <QString>

class QPainter;

/// Linear barcodes encoded by zint: Interleaved 2 of 5 (the bars of bank slips) and Code 128
/// (the access key of a DANFE: 44 digits, all in its numeric set C).
namespace Barcode {
enum class Symbology { Interleaved2of5, Code128 };
/// The modules of the symbol, one character per module ('1' bar, '0' space), quiet zones left
/// out. Empty when the text cannot be encoded (error set).
QString modules(Symbology symbology, const QString &text, QString *error = nullptr);
/// The modules of the symbol of `digits`, one character per module: '1' bar, '0' space,
/// start and stop patterns included. Empty when the text cannot be encoded (error set).
QString interleaved2of5(const QString &digits, QString *error = nullptr);
/// Fills the bars of `modules` across `rect` (device units), full height.
void paint(QPainter &painter, const QRectF &rect, const QString &modules);
}
