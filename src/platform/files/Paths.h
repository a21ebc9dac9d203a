#pragma once

#include <QString>

/// Where the program keeps its settings and its working files.
///
/// The settings folder holds what used to sit beside the program (Config.ini, login.txt,
/// NFeQuarvel2.ini, the connection profile); the data folder replaces the fixed company
/// folder (layout files, images, work files). Both can be moved by the environment
/// (QUARVEL_CONFIG_DIR, QUARVEL_DATA_DIR) and by tests through the setters.
class Paths
{
public:
    static QString settingsDir();
    static QString dataDir();
    static QString settingsFile(const QString &name);
    static QString dataFile(const QString &name);
    /// "ContFat" in the data folder, made when missing: where the save dialogs of the files
    /// handed to the tax office and the accounting office start.
    static QString exportDir();

    static void setSettingsDir(const QString &dir);
    static void setDataDir(const QString &dir);

    /// Finds a file in a folder without regard to the letter case of its name; returns the
    /// real path, or the folder joined with the name when no such file exists.
    static QString findNoCase(const QString &dir, const QString &name);
};
