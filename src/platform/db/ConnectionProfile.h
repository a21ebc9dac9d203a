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
    /// "ContaPessoal=Sim": each person logs in under a server account of its own, which the
    /// server authenticates with the person's own password; `usuario` and `senhaPadrao` then
    /// serve only the first connection, before the login. The default of a profile that names a
    /// server host (with "Usuario" then ACESSO, not SYSDBA); an embedded profile keeps "Nao".
    bool contaPessoal = false;
    int esperaBloqueio = 10;      ///< "EsperaBloqueio": lock time-out of the transactions, seconds
    int tempoConexao = 15;        ///< "TempoConexao": seconds to reach the server before giving up
    int intervaloVerificacao = 60; ///< "IntervaloVerificacao": seconds of silence before the link is checked
    /// "PaginasCache": database pages the embedded engine keeps in memory for each connection
    /// (its own default is 256, 2 MB: fewer than one reopening and one search of a large list
    /// touch, so each search read them from the file again). 512 hold them; more cost memory for
    /// each page ever read (and a descriptor of each page at the connection) and searched no
    /// faster. A server keeps its own setting.
    int paginasCache = 512;
    /// "RastreioMotor=Sim": the embedded engine loads its trace plugin, so that an administrator
    /// can trace the program's own engine (a trace session on its folder). Off by default: the
    /// plugin is loaded at the first connection of every process and costs its memory whether
    /// or not anyone traces. A server keeps its own setting.
    bool rastreioMotor = false;

    static QString fileName();  ///< full path of the profile file
    static bool exists();       ///< the main alias is configured
    static ConnectionProfile load();
    bool save() const;
    static bool remove();

    /// Server text from a host and a path: "host:path", or the path alone for a blank host.
    static QString serverText(const QString &host, const QString &path);
    /// The server text names a host ("host:/path", "host/3050:/path"), not a file of the
    /// embedded engine ("/path", "C:\\path").
    static bool namesHost(const QString &server);
    /// The first-connection account a server profile names when it names none (never SYSDBA).
    static QString serverFirstAccount() { return QStringLiteral("ACESSO"); }
};
