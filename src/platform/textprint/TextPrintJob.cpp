/*
 * Collects texts by row and column into pages, and holds the width arithmetic and the plain-letter
 * conversion that the preview and the printer encoding share. open() must come before print(),
 * which files each text under its page; close() then stops further texts but keeps the pages,
 * while abandon() drops them. Items keep their whole text: the cut at the right margin is made
 * when pages are read, using room().
 */
#include "platform/textprint/TextPrintJob.h"

TextPrintJob::TextPrintJob(const TextPrintSettings &settings) : m_settings(settings) {}

void TextPrintJob::open()
{
    m_pages.clear();
    m_refused = 0;
    m_cut = 0;
    m_open = true;
    m_closed = false;
}

bool TextPrintJob::print(int row, int column, const QString &text, TextStyle style)
{
    if (!m_open || row < 1 || column < 1) {
        ++m_refused;
        return false;
    }
    // With 66 rows a page, row 67 gives page index 66 / 66 = 1 and row 66 % 66 + 1 = 1. Pages
    // skipped over are added empty, so the forms stay in step with the rows.
    const int length = qMax(1, m_settings.pageLength);
    const int page = (row - 1) / length;
    while (m_pages.size() <= page)
        m_pages.append(TextPage());
    TextItem item;
    item.row = (row - 1) % length + 1;
    item.column = column;
    // Converted before the margin test, because letters such as "ß" become two characters and
    // lengthen the text.
    item.text = m_settings.transliterate ? TextPrint::transliterate(text) : text;
    item.style = style;
    if (item.text.size() > TextPrint::room(m_settings, column, style))
        ++m_cut;
    m_pages[page].items.append(item);
    return true;
}

void TextPrintJob::close()
{
    m_open = false;
    m_closed = true;
}

void TextPrintJob::abandon()
{
    m_pages.clear();
    m_open = false;
    m_closed = false;
}

QStringList TextPrintJob::pageRows(int page) const
{
    const int length = qMax(1, m_settings.pageLength);
    QList<QString> rows(length);
    if (page < 0 || page >= m_pages.size())
        return QStringList();
    for (const TextItem &it : m_pages.at(page).items) {
        QString &r = rows[it.row - 1];
        const QString text = it.text.left(TextPrint::room(m_settings, it.column, it.style));
        if (text.isEmpty())
            continue;
        const int end = it.column - 1 + int(text.size());
        // Padding up to the text's end makes sure that the columns being replaced exist.
        if (r.size() < end)
            r = r.leftJustified(end, QLatin1Char(' '));
        r.replace(it.column - 1, text.size(), text);
    }
    QStringList out;
    for (QString &r : rows) {
        while (r.endsWith(QLatin1Char(' ')))
            r.chop(1);
        out.append(r);
    }
    return out;
}

int TextPrint::cpiOf(TextStyle style, int defaultPitch)
{
    switch (style) {
    case TextStyle::Cpi10:
    case TextStyle::Cpi10Bold: return 10;
    case TextStyle::Cpi12: return 12;
    case TextStyle::Cpi17:
    case TextStyle::BoldExpanded:
    case TextStyle::Expanded: return 17;
    case TextStyle::Cpi20: return 20;
    case TextStyle::Default: break;
    }
    return defaultPitch == 10 || defaultPitch == 12 || defaultPitch == 20 ? defaultPitch : 17;
}

int TextPrint::room(const TextPrintSettings &settings, int column, TextStyle style)
{
    const int pitch = cpiOf(TextStyle::Default, settings.defaultPitch);
    const int left = settings.columns - column + 1;
    if (left <= 0)
        return 0;
    // In whole characters: left columns of 1/pitch inch hold left * cpi / pitch characters of
    // 1/cpi inch (of 2/cpi when doubled); exact in integers.
    const int wide = style == TextStyle::BoldExpanded || style == TextStyle::Expanded ? 2 : 1;
    // With 136 columns at 17 cpi, a text from column 1 has room for 136 * 10 / 17 = 80 characters
    // at 10 cpi, or 136 * 17 / 34 = 68 when expanded.
    return left * cpiOf(style, pitch) / (pitch * wide);
}

QString TextPrint::transliterate(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u >= 32 && u < 127) {
            out.append(c);
            continue;
        }
        if (u < 32 || u == 127 || (u >= 0x80 && u < 0xA0)) {
            out.append(QLatin1Char(' '));
            continue;
        }
        // These have no canonical decomposition into a plain letter or sign, so the step below
        // would turn them into "?".
        switch (u) {
        case 0x00AA: out.append(QLatin1Char('a')); continue; // ª
        case 0x00BA:                                         // º
        case 0x00B0: out.append(QLatin1Char('o')); continue; // °
        case 0x00A0: out.append(QLatin1Char(' ')); continue;
        case 0x00DF: out.append(QLatin1String("ss")); continue;
        case 0x00C6: out.append(QLatin1String("AE")); continue;
        case 0x00E6: out.append(QLatin1String("ae")); continue;
        case 0x2013:
        case 0x2014: out.append(QLatin1Char('-')); continue;
        case 0x2018:
        case 0x2019: out.append(QLatin1Char('\'')); continue;
        case 0x201C:
        case 0x201D: out.append(QLatin1Char('"')); continue;
        default: break;
        }
        // Form D splits "ç" into "c" and a combining cedilla; only the first character is kept.
        const QString d = QString(c).normalized(QString::NormalizationForm_D);
        if (!d.isEmpty() && d.at(0).unicode() >= 32 && d.at(0).unicode() < 127)
            out.append(d.at(0));
        else
            out.append(QLatin1Char('?'));
    }
    return out;
}
