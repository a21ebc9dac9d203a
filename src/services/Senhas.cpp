/*
 * Turns a typed password into the 11-character form the program stores, by running crypt_r and
 * feeding its output back in as the key of a second run. The one-argument overload reads the salt
 * from the settings on each call and hands it to the two-argument one, which checks the salt
 * before hashing anything.
 */
#include "services/Senhas.h"

#include <crypt.h>

#include <cstring>
#include <memory>
#include <stdexcept>

#include <QRegularExpression>

#include "platform/files/IniFile.h"
#include "platform/files/Paths.h"
#include "platform/files/Win1252.h"

namespace {

/// Settings defaults of the password hash.
const char *const kSecao = "SENHAS";
const char *const kChaveSal = "SAL";
const char *const kSalPadrao = "QV";

bool salValido(const QString &sal)
{
    static const QRegularExpression re(QStringLiteral("^[./0-9A-Za-z]{2}$"));
    return re.match(sal).hasMatch();
}

/// One pass of the DES crypt: the 11 characters after the salt.
QByteArray passo(const QByteArray &chave, const QByteArray &sal)
{
    auto dados = std::make_unique<crypt_data>();
    // crypt_r expects its work area zeroed before the first use.
    std::memset(dados.get(), 0, sizeof(crypt_data));
    const char *r = crypt_r(chave.constData(), sal.constData(), dados.get());
    // A good result has 13 characters, 2 of salt and 11 of hash. Null, another length or a leading
    // '*' means failure, which must throw and not pass for a hash.
    if (!r || std::strlen(r) != 13 || r[0] == '*')
        throw std::runtime_error("Falha ao criptografar a senha.");
    return QByteArray(r + 2, 11);
}

}

QString CriptografaSenha(const QString &senha, const QString &sal)
{
    if (!salValido(sal))
        throw std::runtime_error(
            QStringLiteral("Sal de senhas inválido na configuração: \"%1\".").arg(sal).toStdString());
    const QByteArray s = sal.toLatin1();
    // Key bytes as the system typed them (Windows code page); a NUL would cut the key.
    QByteArray chave = Win1252::encode(senha);
    chave.replace('\0', QByteArray());
    return QString::fromLatin1(passo(passo(chave, s), s));
}

QString CriptografaSenha(const QString &senha) { return CriptografaSenha(senha, SalDasSenhas()); }

QString SalDasSenhas()
{
    const IniFile ini(Paths::settingsFile(QStringLiteral("Config.ini")));
    // Trimming lets " QV " in the file pass the two-character check as "QV".
    return ini.readString(QString::fromLatin1(kSecao), QString::fromLatin1(kChaveSal), QString::fromLatin1(kSalPadrao))
        .trimmed();
}
