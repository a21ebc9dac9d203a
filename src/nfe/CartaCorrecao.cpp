/*
 * Works out which correction-letter executable to run and the checked argument list for it,
 * without starting the process itself.
 */
#include "nfe/CartaCorrecao.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>

#include "nfe/ContratoNFe.h"
#include "platform/files/IniFile.h"
#include "platform/files/Paths.h"

namespace nfe {

QString programaCartaCorrecao()
{
    const QString definido = IniFile(Paths::settingsFile(kConfigIni))
                                 .readString(kSecaoNFe, QStringLiteral("ProgramaCartaCorrecao"))
                                 .trimmed();
    // A blank setting counts as unset. A configured path is returned as written, with no test that
    // the file exists.
    if (!definido.isEmpty())
        return definido;
    return QDir(QCoreApplication::applicationDirPath()).filePath(kProgramaCartaCorrecao);
}

QStringList argumentosCartaCorrecao(const QString &primeiroArgumento, const QString &chaveAcesso, const QString &sigla,
                                    int codUsu)
{
    const QString perfil = primeiroArgumento.trimmed().isEmpty() ? QStringLiteral("DEFAULT@") : primeiroArgumento;
    static const QRegularExpression palavra(QStringLiteral("^[A-Za-z0-9_@.:\\-]+$"));
    static const QRegularExpression familia(QStringLiteral("^[A-Z]{2}$"));
    // A non-blank profile is not trimmed, so one with a leading blank is refused. A leading dash
    // passes the pattern but could be read as an option.
    if (!palavra.match(perfil).hasMatch() || perfil.startsWith(QLatin1Char('-')) || !chaveValida(chaveAcesso)
        || !familia.match(sigla).hasMatch() || codUsu <= 0)
        return {};
    return {perfil, chaveAcesso, sigla, QString::number(codUsu)};
}

} // namespace nfe
