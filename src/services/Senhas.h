#pragma once

#include <QString>

/// The password hash kept in GerUsu.SenUsu: the traditional DES crypt applied twice with the
/// program's fixed two-character salt (first to the password, then to the 11 characters of the
/// first result); the 11 encoded characters, without the salt in front.
QString CriptografaSenha(const QString &senha);
/// The same with the given salt (two characters of ".", "/", 0-9, A-Z, a-z).
/// Throws std::runtime_error for a salt that the algorithm does not accept.
QString CriptografaSenha(const QString &senha, const QString &sal);

/// The salt of every password of the program: Config.ini of the settings folder, section
/// [SENHAS], key "SAL"; the system's value when the key is absent.
QString SalDasSenhas();
