/*
 * Decides whether an NF-e XML file may be attached to a note by hand, and writes it there. A
 * caller asks for the login's permission, then for the refusal text, and when that is empty passes
 * the bytes just read on to the update. The update checks nothing itself, so both questions must
 * come before it.
 */
#include "cancellation/AnexoXmlNota.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "nfe/ContratoNFe.h"
#include "nfe/ProgramaNFe.h"
#include "notes/TipoNota.h"
#include "platform/db/Database.h"
#include "services/ContextoLogin.h"

namespace AnexoXmlNota {

bool permitido(const ContextoLogin &contexto)
{
    return contexto.logUsu.trimmed().compare(QLatin1String("TECNICA"), Qt::CaseInsensitive) == 0;
}

QString recusa(const TipoNota &tipo, const ChaveNota &chave, const QString &arquivo, QByteArray &conteudo)
{
    // Emptied first, so a refusal leaves no bytes of an earlier call behind.
    conteudo.clear();
    const QFileInfo info(arquivo);
    if (arquivo.trimmed().isEmpty() || !info.exists() || !info.isFile())
        return QStringLiteral("Arquivo invalido.");
    if (!nfe::ProgramaNFe::configurado())
        return QStringLiteral("Erro. Não foi possível localizar o arquivo de configuração da NF-e.");
    const QString pasta = nfe::leLocais().retorno;
    // Canonical paths have links and ".." resolved before they are compared, and the added "/"
    // keeps a sibling folder such as "retorno2" from passing for "retorno". A folder that does not
    // exist gives an empty path, and every file is refused.
    const QString real = info.canonicalFilePath();
    const QString raiz = QFileInfo(pasta).canonicalFilePath();
    if (!real.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive) || raiz.isEmpty()
        || !real.startsWith(raiz + QLatin1Char('/')))
        return QStringLiteral("Arquivo invalido. Escolha um arquivo XML da pasta de retorno da NF-e (%1).")
            .arg(QDir::toNativeSeparators(pasta));
    const QString chaveAcesso =
        Database::cleaned(Database::scalar(QStringLiteral("Select %1 From %2 Where %3")
                                               .arg(tipo.cancelamento().colunaChaveAcesso, tipo.tabela, tipo.condicaoChave()),
                                           tipo.parametrosChave(chave)))
            .toString()
            .trimmed();
    // Must come before the search in the file: an empty key would be found in any content.
    if (!nfe::chaveValida(chaveAcesso))
        return QStringLiteral("A nota fiscal não tem chave de acesso válida: nenhum XML é anexado a ela.");
    QFile f(real);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("Arquivo invalido.");
    const QByteArray xml = f.readAll();
    if (!xml.contains(chaveAcesso.toLatin1()))
        return QStringLiteral("O arquivo %1 não é da NF-e de chave %2.").arg(info.fileName(), chaveAcesso);
    conteudo = xml;
    return {};
}

void anexa(const TipoNota &tipo, const ChaveNota &chave, Arquivo qual, const QByteArray &xml)
{
    QVariantMap p = tipo.parametrosChave(chave);
    p.insert(QStringLiteral("XML"), xml);
    const QString sets = qual == Arquivo::Autorizado
                             ? QStringLiteral("%1 = 'Sim', ARQNFE = :XML").arg(tipo.cancelamento().colunaEnviada)
                             : QStringLiteral("ARQNFECANC = :XML");
    Database::exec(QStringLiteral("Update %1 Set %2 Where %3").arg(tipo.tabela, sets, tipo.condicaoChave()), p);
}

} // namespace AnexoXmlNota
