/*
 * Nothing is cached: each read loads the whole file and scans its lines again, so a change made on
 * disk by another process shows at the next read. Each write goes through modify, which loads the
 * lines, lets a lambda edit them and saves them while the lock is held. sectionRange finds the
 * body of a section and keyOf splits one line; the lookups and edits are built on these two.
 */
#include "platform/files/IniFile.h"

#include <QFileInfo>
#include <QLockFile>

#include "platform/files/Win1252.h"

IniFile::IniFile(const QString &path) : m_path(path) {}

bool IniFile::exists() const { return QFileInfo::exists(m_path); }

// A file that cannot be read gives an empty list, so the readers answer with their defaults.
QStringList IniFile::load() const
{
    QString text;
    if (!Win1252::readFile(m_path, text))
        return {};
    return Win1252::splitLines(text);
}

bool IniFile::save(const QStringList &lines) { return Win1252::writeLines(m_path, lines); }

bool IniFile::modify(const std::function<bool(QStringList &lines)> &change)
{
    // Another process (the NF-e program) may write the same file: the read, the change and the
    // write (a temporary file renamed over the old one) happen under a lock file beside it.
    QLockFile lock(m_path + QStringLiteral(".lck"));
    // A lock file older than 30 seconds counts as abandoned and may be taken over, so a change
    // must finish well within that time. A lock in use is waited for up to 10 seconds, then
    // nothing is written and the answer is false.
    lock.setStaleLockTime(30000);
    if (!lock.tryLock(10000))
        return false;
    QStringList lines = load();
    // A change that answers false had nothing to do: the file is not rewritten and the result is
    // still true, so erasing an absent section or key counts as success.
    if (!change(lines))
        return true;
    return save(lines);
}

// With the lines "[A]", "x=1", "[B]", section A gives {1, 2} and B gives {3, 3}, an empty body.
// The header sits at first - 1. Of two sections with one name the first is used, because the next
// header of whatever name ends the range.
std::pair<int, int> IniFile::sectionRange(const QStringList &lines, const QString &section)
{
    int first = -1;
    for (int i = 0; i < lines.size(); ++i) {
        const QString t = lines[i].trimmed();
        if (t.startsWith('[') && t.endsWith(']')) {
            if (first >= 0)
                return {first, i};
            if (t.mid(1, t.size() - 2).trimmed().compare(section, Qt::CaseInsensitive) == 0)
                first = i + 1;
        }
    }
    return {first, int(lines.size())};
}

// Splits at the first "=", so "a = b=c" gives "a" and "b=c". Comments, lines without "=" and lines
// with a blank key answer false.
bool IniFile::keyOf(const QString &line, QString &key, QString &value)
{
    const int eq = line.indexOf('=');
    if (eq <= 0 || line.trimmed().startsWith(';'))
        return false;
    key = line.left(eq).trimmed();
    value = line.mid(eq + 1).trimmed();
    return !key.isEmpty();
}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    const QStringList lines = load();
    const auto [first, end] = sectionRange(lines, section);
    if (first < 0)
        return def;
    QString k, v;
    for (int i = first; i < end; ++i)
        if (keyOf(lines[i], k, v) && k.compare(key, Qt::CaseInsensitive) == 0)
            return v;
    return def;
}

// "0x1F" gives 31. A missing key, a text that is no number and a number too large for an int give
// def.
int IniFile::readInteger(const QString &section, const QString &key, int def) const
{
    bool ok = false;
    const QString s = readString(section, key);
    const int v = s.startsWith("0x", Qt::CaseInsensitive) ? s.mid(2).toInt(&ok, 16) : s.toInt(&ok);
    return ok ? v : def;
}

bool IniFile::readBool(const QString &section, const QString &key, bool def) const
{
    return readInteger(section, key, def ? 1 : 0) != 0;
}

bool IniFile::sectionExists(const QString &section) const
{
    return sectionRange(load(), section).first >= 0;
}

// The marker serves as the default, so a key that is present with an empty value still counts as
// existing.
bool IniFile::valueExists(const QString &section, const QString &key) const
{
    const QString marker = QStringLiteral("\x01");
    return readString(section, key, marker) != marker;
}

QStringList IniFile::readSection(const QString &section) const
{
    const QStringList lines = load();
    const auto [first, end] = sectionRange(lines, section);
    QStringList keys;
    QString k, v;
    for (int i = first; first >= 0 && i < end; ++i)
        if (keyOf(lines[i], k, v))
            keys << k;
    return keys;
}

bool IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    return modify([&](QStringList &lines) {
        const QString entry = key + "=" + value;
        auto [first, end] = sectionRange(lines, section);
        if (first < 0) {
            // A blank line parts the new section from the text before it, unless the file is empty
            // or already ends with one.
            if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
                lines << QString();
            lines << "[" + section + "]" << entry;
            return true;
        }
        QString k, v;
        for (int i = first; i < end; ++i) {
            if (keyOf(lines[i], k, v) && k.compare(key, Qt::CaseInsensitive) == 0) {
                // The key keeps the spelling it has in the file. With duplicate keys the first is
                // changed, the same one readString returns.
                lines[i] = k + "=" + value;
                return true;
            }
        }
        // Insert after the last non-blank line of the section.
        int at = end;
        // For a body of "a=1" and a blank line before "[B]", the entry lands right after "a=1" and
        // the blank line still parts the sections. Stopping at first keeps it below its own
        // header.
        while (at > first && lines[at - 1].trimmed().isEmpty())
            --at;
        lines.insert(at, entry);
        return true;
    });
}

bool IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    return writeString(section, key, QString::number(value));
}

bool IniFile::eraseSection(const QString &section)
{
    return modify([&](QStringList &lines) {
        const auto [first, end] = sectionRange(lines, section);
        if (first < 0)
            return false;
        // The range starts one line before the body so that the header goes too.
        lines.erase(lines.begin() + first - 1, lines.begin() + end);
        return true;
    });
}

bool IniFile::deleteKey(const QString &section, const QString &key)
{
    return modify([&](QStringList &lines) {
        const auto [first, end] = sectionRange(lines, section);
        QString k, v;
        for (int i = first; first >= 0 && i < end; ++i) {
            if (keyOf(lines[i], k, v) && k.compare(key, Qt::CaseInsensitive) == 0) {
                lines.removeAt(i);
                return true;
            }
        }
        return false;
    });
}
