#pragma once

#include <QString>

/// The connection profile: where the main database and the user database are and with
/// which user and passwords to reach them. Kept in "conexao.ini" in the settings folder,
/// in place of the database-engine aliases IVask and IVaskUsu.
///
/// A server text is a path ("/dados/base.fdb", embedded engine) or host, ":", path
/// ("srv:/dados/base.fdb", a Firebird server).
struct ConnectionProfile
{
    QString servidor;          ///< main database (alias IVask)
    QString servidorUsuarios;  ///< user database (alias IVaskUsu)
    QString usuario = QStringLiteral("SYSDBA");
    QString senhaPadrao;       ///< default database password
    QString senhaAlternativa;  ///< alternative database password
    QString papel = QStringLiteral("QUARVEL"); ///< SQL role granted the program's rights ("Papel")

    static QString fileName();  ///< full path of the profile file
    static bool exists();       ///< the main alias is configured
    static ConnectionProfile load();
    bool save() const;
    static bool remove();

    /// Server text from a host and a path: "host:path", or the path alone for a blank host.
    static QString serverText(const QString &host, const QString &path);
};
