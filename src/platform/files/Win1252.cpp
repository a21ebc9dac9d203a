/*
 * Converts between Qt strings and one-byte Windows-1252, and reads or writes whole files in that
 * encoding. Both directions rest on the kHigh table: decode indexes it by byte, encode searches a
 * hash built from it the other way round. writeLines ends every line with CR LF and passes the
 * text to writeFile, which encodes it; splitLines undoes that join.
 */
#include "platform/files/Win1252.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>

namespace {
// Code points of bytes 0x80..0x9F; 0 marks the five undefined bytes, which map to themselves.
constexpr char16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0};
}

QByteArray Win1252::encode(const QString &text)
{
    static const QHash<char16_t, char> reverse = [] {
        QHash<char16_t, char> r;
        for (int i = 0; i < 32; ++i)
            if (kHigh[i])
                r.insert(kHigh[i], char(0x80 + i));
        return r;
    }();
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // U+20AC is above 0xFF, so the hash turns it into 0x80. U+0080 has a table entry but is no
        // key of the hash, so it becomes '?'.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF) || (u >= 0x80 && u < 0xA0 && !kHigh[u - 0x80]))
            out.append(char(u));
        else
            out.append(reverse.value(u, '?'));
    }
    return out;
}

QString Win1252::decode(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 0x80 && b < 0xA0 && kHigh[b - 0x80])
            out.append(QChar(kHigh[b - 0x80]));
        else
            out.append(QChar(char16_t(b)));
    }
    return out;
}

bool Win1252::readFile(const QString &path, QString &text)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    text = decode(f.readAll());
    return true;
}

bool Win1252::writeFile(const QString &path, const QString &text)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // A failed write shows in commit(), which then returns false and leaves the old file in place.
    f.write(encode(text));
    return f.commit();
}

bool Win1252::writeLines(const QString &path, const QStringList &lines)
{
    QString text = lines.join("\r\n");
    if (!lines.isEmpty())
        text += "\r\n";
    return writeFile(path, text);
}

QStringList Win1252::splitLines(const QString &text)
{
    // CR LF stands first so that the pair counts as one break, not two.
    static const QRegularExpression eol("\r\n|\n|\r");
    QStringList lines = text.split(eol);
    // "a\r\n" splits into "a" and "": only that one last empty part goes, so blank lines before it
    // stay.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}
