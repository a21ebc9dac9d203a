#pragma once

#include <QByteArray>
#include <QString>

/// Windows-1252 text, the encoding of the files that other programs of the suite read.
namespace Win1252 {
QByteArray encode(const QString &text); ///< characters outside the code page become '?'
QString decode(const QByteArray &bytes);

/// Reads a whole text file (Windows-1252); false when it cannot be opened.
bool readFile(const QString &path, QString &text);
/// Writes a whole text file in Windows-1252; lines joined with CR LF when given as a list.
bool writeFile(const QString &path, const QString &text);
bool writeLines(const QString &path, const QStringList &lines);
/// Splits text into lines on CR LF, LF or CR alone.
QStringList splitLines(const QString &text);
}
