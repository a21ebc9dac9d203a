/*
 * Keeps the connection profile in an ini file with one section for the main database and one for
 * the user database. The server text is the key value: exists() looks only at it, and load()
 * derives from it the defaults of the account and of the personal login. What save() writes load()
 * reads back, except the account in the users' section, which is written as a copy and taken only
 * from the main one.
 */
#include "platform/db/ConnectionProfile.h"

#include <QFile>

#include "platform/files/IniFile.h"
#include "platform/files/Paths.h"

namespace {
const QString kMain = QStringLiteral("IVask");
const QString kUsers = QStringLiteral("IVaskUsu");
}

QString ConnectionProfile::fileName() { return Paths::settingsFile("conexao.ini"); }

bool ConnectionProfile::exists()
{
    const IniFile ini(fileName());
    // A file whose Servidor is missing or only blanks counts as not configured.
    return ini.exists() && !ini.readString(kMain, "Servidor").trimmed().isEmpty();
}

ConnectionProfile ConnectionProfile::load()
{
    const IniFile ini(fileName());
    ConnectionProfile p;
    p.servidor = ini.readString(kMain, "Servidor");
    // Must come before the account and ContaPessoal, whose defaults hang on it:
    // "srv:/dados/base.fdb" gives ACESSO and "Sim", "/dados/base.fdb" gives SYSDBA and "Nao". A
    // value present in the file wins over either.
    const bool servidor = namesHost(p.servidor);
    p.usuario = ini.readString(kMain, "Usuario", servidor ? serverFirstAccount() : QStringLiteral("SYSDBA"));
    p.senhaPadrao = ini.readString(kMain, "Senha");
    p.senhaAlternativa = ini.readString(kMain, "SenhaAlternativa");
    // Passing the field's own value as the default leaves the defaults in one place, the struct's
    // declaration; the numbers below do the same.
    p.papel = ini.readString(kMain, "Papel", p.papel);
    // Blanks around the word and its case do not matter, but any word other than "Sim" turns the
    // option off.
    p.contaPessoal = ini.readString(kMain, "ContaPessoal", servidor ? QStringLiteral("Sim") : QStringLiteral("Nao"))
                         .trimmed()
                         .compare(QLatin1String("Sim"), Qt::CaseInsensitive)
                     == 0;
    p.esperaBloqueio = ini.readInteger(kMain, "EsperaBloqueio", p.esperaBloqueio);
    p.tempoConexao = ini.readInteger(kMain, "TempoConexao", p.tempoConexao);
    p.intervaloVerificacao = ini.readInteger(kMain, "IntervaloVerificacao", p.intervaloVerificacao);
    p.paginasCache = ini.readInteger(kMain, "PaginasCache", p.paginasCache);
    p.rastreioMotor = ini.readString(kMain, "RastreioMotor", QStringLiteral("Nao"))
                          .trimmed()
                          .compare(QLatin1String("Sim"), Qt::CaseInsensitive)
                      == 0;
    p.servidorUsuarios = ini.readString(kUsers, "Servidor");
    return p;
}

bool ConnectionProfile::save() const
{
    IniFile ini(fileName());
    // The chain stops at the first step that fails and returns false; the permissions come last,
    // once the file has been written.
    return ini.writeString(kMain, "Servidor", servidor) && ini.writeString(kMain, "Usuario", usuario)
        && ini.writeString(kMain, "Senha", senhaPadrao)
        && ini.writeString(kMain, "SenhaAlternativa", senhaAlternativa)
        && ini.writeString(kMain, "Papel", papel)
        && ini.writeString(kMain, "ContaPessoal", contaPessoal ? QStringLiteral("Sim") : QStringLiteral("Nao"))
        && ini.writeString(kMain, "EsperaBloqueio", QString::number(esperaBloqueio))
        && ini.writeString(kMain, "TempoConexao", QString::number(tempoConexao))
        && ini.writeString(kMain, "IntervaloVerificacao", QString::number(intervaloVerificacao))
        && ini.writeString(kMain, "PaginasCache", QString::number(paginasCache))
        && ini.writeString(kMain, "RastreioMotor", rastreioMotor ? QStringLiteral("Sim") : QStringLiteral("Nao"))
        && ini.writeString(kUsers, "Servidor", servidorUsuarios)
        && ini.writeString(kUsers, "Usuario", usuario)
        // The file holds database passwords: only its owner may read it.
        && QFile::setPermissions(fileName(), QFile::ReadOwner | QFile::WriteOwner);
}

bool ConnectionProfile::remove()
{
    IniFile ini(fileName());
    // Only the two sections go, not the file; without Servidor, exists() then answers false.
    return ini.eraseSection(kMain) && ini.eraseSection(kUsers);
}

QString ConnectionProfile::serverText(const QString &host, const QString &path)
{
    const QString h = host.trimmed();
    return h.isEmpty() ? path.trimmed() : h + ":" + path.trimmed();
}

// The position is counted after trimming: "srv:/x" has its colon at 3 and names a host, while a
// path without a colon gives -1. A one-letter host would be taken for a drive letter.
bool ConnectionProfile::namesHost(const QString &server)
{
    // "C:\\dados\\base.fdb" has its colon second; a host has at least two letters before it.
    return server.trimmed().indexOf(QLatin1Char(':')) > 1;
}
