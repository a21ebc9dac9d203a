/*
 * Keeps one entry per access key in an INI section, its four values joined by "|", and settles
 * which certificate files to sign with; entradaChave splits what registraChave joins, so both
 * depend on the same order.
 */
#include "RegistroChaves.h"

#include <QDir>

#include "nfe/ContratoNFe.h"
#include "platform/files/IniFile.h"
#include "platform/files/Paths.h"

namespace standin {

QString arquivoRegistro()
{
    return QDir(Paths::settingsDir()).filePath(nfe::kProgramaNFe + QStringLiteral(".reg"));
}

QStringList entradaChave(const IniFile &registro, const QString &chave)
{
    const QString v = registro.readString(QStringLiteral("Chaves"), chave);
    // An empty value must not reach split, which would return a list holding one empty item and
    // make an unknown key look registered.
    return v.isEmpty() ? QStringList() : v.split(QLatin1Char('|'));
}

void registraChave(IniFile &registro, const QString &chave, const QString &situacao, int numero,
                   const QString &protocolo, const QString &dh)
{
    registro.writeString(QStringLiteral("Chaves"), chave,
                         QStringList{situacao, QString::number(numero), protocolo, dh}.join(QLatin1Char('|')));
}

Certificado certificadoConfigurado(const IniFile &ini, const QString &pastaPrograma)
{
    Certificado c;
    c.certificado = ini.readString(QStringLiteral("Assinatura"), QStringLiteral("Certificado")).trimmed();
    c.chave = ini.readString(QStringLiteral("Assinatura"), QStringLiteral("Chave")).trimmed();
    // Each path falls back on its own, so the settings may name just one.
    if (c.certificado.isEmpty())
        c.certificado = QDir(pastaPrograma).filePath(QStringLiteral("NFeQuarvel2-certificado.pem"));
    if (c.chave.isEmpty())
        c.chave = QDir(pastaPrograma).filePath(QStringLiteral("NFeQuarvel2-chave.pem"));
    return c;
}

} // namespace standin
