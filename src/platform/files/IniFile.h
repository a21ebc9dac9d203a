#pragma once

#include <functional>

#include <QString>
#include <QStringList>

/// An ini file read and written by the rules of the Windows profile routines: section and
/// key names match without regard to case, values are raw text after the first "=" (only
/// the blanks around key and value are trimmed), and writing a value keeps every other line
/// of the file as it was. The file is Windows-1252 with CR LF line ends. A write reads the file
/// again, changes it and replaces it (a temporary file renamed over the old one) while holding
/// a lock file beside it, so two processes writing one file never lose each other's change.
class IniFile
{
public:
    explicit IniFile(const QString &path);

    QString path() const { return m_path; }
    bool exists() const;

    QString readString(const QString &section, const QString &key, const QString &def = {}) const;
    int readInteger(const QString &section, const QString &key, int def = 0) const;
    bool readBool(const QString &section, const QString &key, bool def = false) const;
    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;
    QStringList readSection(const QString &section) const; ///< key names in file order

    /// Writes one value at once to disk; false when the file cannot be written.
    bool writeString(const QString &section, const QString &key, const QString &value);
    bool writeInteger(const QString &section, const QString &key, int value);
    bool eraseSection(const QString &section);
    bool deleteKey(const QString &section, const QString &key);

private:
    QStringList load() const;
    bool save(const QStringList &lines);
    /// Reads, changes (when `change` answers true) and writes the lines under the file's lock.
    bool modify(const std::function<bool(QStringList &lines)> &change);
    /// Line range [first, end) of the section's body; first == -1 when absent.
    static std::pair<int, int> sectionRange(const QStringList &lines, const QString &section);
    static bool keyOf(const QString &line, QString &key, QString &value);

    QString m_path;
};
