/*
 * Settles the settings and data folders on first use and keeps them in two globals, which the
 * setters replace. The environment comes before the platform's standard location. Each folder
 * getter tries to create its folder before returning the path, and the file getters search it
 * through findNoCase.
 */
#include "platform/files/Paths.h"

#include <QDir>
#include <QStandardPaths>

namespace {
QString g_settings;
QString g_data;

// A path from the environment is used whole; sub is joined only to the standard location or its
// fallback in the home folder.
QString fromEnvOr(const char *var, QStandardPaths::StandardLocation loc, const QString &sub)
{
    const QString env = qEnvironmentVariable(var);
    if (!env.isEmpty())
        return QDir::cleanPath(env);
    QString base = QStandardPaths::writableLocation(loc);
    if (base.isEmpty())
        base = QDir::homePath() + "/.quarvel";
    return QDir::cleanPath(base + "/" + sub);
}

QString ensured(const QString &dir)
{
    QDir().mkpath(dir);
    return dir;
}
}

QString Paths::settingsDir()
{
    if (g_settings.isEmpty())
        g_settings = fromEnvOr("QUARVEL_CONFIG_DIR", QStandardPaths::GenericConfigLocation, "Quarvel");
    return ensured(g_settings);
}

QString Paths::dataDir()
{
    if (g_data.isEmpty())
        g_data = fromEnvOr("QUARVEL_DATA_DIR", QStandardPaths::GenericDataLocation, "Quarvel");
    return ensured(g_data);
}

QString Paths::settingsFile(const QString &name) { return findNoCase(settingsDir(), name); }
QString Paths::dataFile(const QString &name) { return findNoCase(dataDir(), name); }

QString Paths::exportDir() { return ensured(QDir(dataDir()).filePath(QStringLiteral("ContFat"))); }

// An empty path clears the stored folder, so the next settingsDir call works it out again.
void Paths::setSettingsDir(const QString &dir) { g_settings = QDir::cleanPath(dir); }
void Paths::setDataDir(const QString &dir) { g_data = QDir::cleanPath(dir); }

QString Paths::findNoCase(const QString &dir, const QString &name)
{
    const QDir d(dir);
    // The exact name is tried first, so it wins where two files differ only in letter case.
    if (d.exists(name))
        return d.filePath(name);
    const QStringList entries = d.entryList(QDir::Files | QDir::Hidden);
    for (const QString &e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return d.filePath(e);
    return d.filePath(name);
}
