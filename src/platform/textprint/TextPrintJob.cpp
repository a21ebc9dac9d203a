#include "platform/textprint/TextPrintJob.h"

TextPrintJob::TextPrintJob(const TextPrintSettings &settings) : m_settings(settings) {}

void TextPrintJob::open()
{
    m_pages.clear();
    m_refused = 0;
    m_open = true;
    m_closed = false;
}

bool TextPrintJob::print(int row, int column, const QString &text, TextStyle style)
{
    if (!m_open || row < 1 || column < 1) {
        ++m_refused;
        return false;
    }
    const int length = qMax(1, m_settings.pageLength);
    const int page = (row - 1) / length;
    while (m_pages.size() <= page)
        m_pages.append(TextPage());
    TextItem item;
    item.row = (row - 1) % length + 1;
    item.column = column;
    item.text = m_settings.transliterate ? TextPrint::transliterate(text) : text;
    item.style = style;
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
        if (it.column > m_settings.columns)
            continue;
        const QString text = it.text.left(m_settings.columns - it.column + 1);
        const int end = it.column - 1 + int(text.size());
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
        const QString d = QString(c).normalized(QString::NormalizationForm_D);
        if (!d.isEmpty() && d.at(0).unicode() >= 32 && d.at(0).unicode() < 127)
            out.append(d.at(0));
        else
            out.append(QLatin1Char('?'));
    }
    return out;
}
