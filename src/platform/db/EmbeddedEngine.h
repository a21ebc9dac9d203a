#pragma once

#include <QString>

/// The embedded Firebird engine in SuperClassic mode, so that the program and the
/// external programs it runs can open one database file at the same time.
///
/// The installed engine's files are linked into a folder of our own beside a firebird.conf
/// that sets the mode; the FIREBIRD variable names that folder. Must run before the first
/// connection of the process (the engine reads its configuration once).
namespace EmbeddedEngine {
/// Prepares the folder (idempotent, safe when several processes race) and sets FIREBIRD.
/// Returns the folder, or an empty text with the reason in *error.
QString prepare(QString *error = nullptr);
/// The folder used: QUARVEL_FIREBIRD_ROOT when set, else a folder in the user's cache.
QString rootDir();
/// The installed engine's folder (plugins, intl, firebird.msg).
QString engineDir();

/// Starts the engine on a thread of its own by attaching once to the database file `path`
/// (a local file; a server text "host:path" is left alone), so that the engine's own start
/// (loading its modules and finding the character-set library) runs while the windows are
/// being built. Call it as early as possible; Database::open waits for it. Needs no Qt objects.
void startWarmUp(const QString &path, const QString &user, const QString &password);
/// Waits for the attach started by startWarmUp, if any.
void waitWarmUp();

/// The Firebird client answers SIGINT and SIGTERM itself: it shuts the engine down and every
/// connection of the process dies under the program, which then reports a lost connection.
/// This refuses that shutdown and calls `aviso` instead (on the engine's own thread: it must
/// only do what a signal handler may, such as writing to a pipe), so the program ends the way
/// it chooses. Other shutdowns (the end of the process) go on as before.
void interceptSignalShutdown(void (*aviso)());
}
