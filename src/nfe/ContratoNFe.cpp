/*
 * Keeps the naming and text conventions for exchanging files with the NF-e program. A table with
 * one row per verb gives the request and error file names, which the number completes; the return
 * files use fixed patterns outside the table. The pedido functions build the request lines and
 * leave writing them to the caller. Changing nomeXmlRetorno means changing chaveDoNomeXml too,
 * since that one reads the access key back out of the name.
 */
#include "nfe/ContratoNFe.h"

#include <QFileInfo>
#include <QRegularExpression>

#include "services/NFeUtil.h"

namespace nfe {

const QList<DescricaoVerbo> &verbos()
{
    // Rows are filled by position, so their order must follow the fields of DescricaoVerbo. The
    // table is built once and lives until the program ends, which keeps the references handed out
    // by descricao valid.
    static const QList<DescricaoVerbo> tabela = {
        {Verbo::Envia, QStringLiteral("ENVIA"), QStringLiteral("EVNOTA"), QStringLiteral(".txt"),
         QStringLiteral("LogErro-"), TipoResposta::XmlNota, true, true},
        {Verbo::EnviaSN, QStringLiteral("ENVIASN"), QStringLiteral("EVNOTA"), QStringLiteral(".txt"),
         QStringLiteral("LogErro-"), TipoResposta::XmlNota, true, true},
        {Verbo::Dpec, QStringLiteral("DPEC"), QStringLiteral("DPEC"), QStringLiteral(".txt"),
         QStringLiteral("LogErro-"), TipoResposta::XmlNota, true, true},
        {Verbo::Complemento, QStringLiteral("COMPLEMENTO"), QStringLiteral("CPNOTA"), QStringLiteral(".txt"),
         QStringLiteral("LogErro-"), TipoResposta::XmlNota, true, true},
        {Verbo::ComplementoSN, QStringLiteral("COMPLEMENTOSN"), QStringLiteral("CPNOTA"), QStringLiteral(".txt"),
         QStringLiteral("LogErro-"), TipoResposta::XmlNota, true, true},
        {Verbo::DpecSefaz, QStringLiteral("DPECSEFAZ"), QStringLiteral("DEPCSEFAZ"), QStringLiteral(".txt"),
         QStringLiteral("LogErro-"), TipoResposta::XmlNota, false, true},
        {Verbo::Danfe, QStringLiteral("DANFE"), QStringLiteral("DANFE"), QStringLiteral(".txt"), QString(),
         TipoResposta::Pdf, false, true},
        {Verbo::Consulta, QStringLiteral("CONSULTA"), QStringLiteral("CSNOTA"), QStringLiteral(".txt"),
         QStringLiteral("LogErro-CS"), TipoResposta::TextoConsulta, false, true},
        {Verbo::Disponibilidade, QStringLiteral("DISPONIBILIDADE"), QString(), QString(), QString(),
         TipoResposta::SaidaPadrao, false, false},
        {Verbo::Cancela, QStringLiteral("CANCELA"), QStringLiteral("CNNOTA"), QStringLiteral(".TXT"),
         QStringLiteral("LogErro-CN"), TipoResposta::XmlCancelamento, false, true},
        {Verbo::Inutil, QStringLiteral("INUTIL"), QStringLiteral("INUTILIZAR"), QStringLiteral(".txt"),
         QStringLiteral("LogErro-IN"), TipoResposta::Inutilizacao, false, true},
    };
    return tabela;
}

const DescricaoVerbo &descricao(Verbo verbo)
{
    for (const DescricaoVerbo &d : verbos())
        if (d.verbo == verbo)
            return d;
    // A verb with no row gets the first one, ENVIA's, so a new verb needs its own row to get its
    // own names.
    return verbos().first();
}

std::optional<Verbo> verboDoNome(const QString &nome)
{
    for (const DescricaoVerbo &d : verbos())
        if (d.nome.compare(nome.trimmed(), Qt::CaseInsensitive) == 0)
            return d.verbo;
    return std::nullopt;
}

// Cancela with number 123 gives "CNNOTA123.TXT"; the extension's case comes from the row. ENVIA
// and ENVIASN share a prefix, so the same number gives both the same file name.
QString nomePedido(Verbo verbo, int numero)
{
    const DescricaoVerbo &d = descricao(verbo);
    return d.prefixoPedido + QString::number(numero) + d.extensaoPedido;
}

QString nomeErro(Verbo verbo, int numero)
{
    const DescricaoVerbo &d = descricao(verbo);
    // An empty prefix marks a verb without an error file, as for DANFE, and the caller gets an
    // empty name. Consulta with 123 gives "LogErro-CS123.txt".
    return d.prefixoErro.isEmpty() ? QString() : d.prefixoErro + QString::number(numero) + QStringLiteral(".txt");
}

QString nomeXmlRetorno(int numero, const QString &chave)
{
    return QString::number(numero) + QStringLiteral(" - NF-e- ") + chave + QStringLiteral(".xml");
}

QString nomeDanfe(const QString &chave) { return chave + QStringLiteral("-nfe.pdf"); }

QString nomeConsulta(int numero)
{
    return QString::number(numero) + QStringLiteral(" Consulta - NF-e- ") + QString::number(numero) + QStringLiteral(".TXT");
}

QString nomeCancelamento(int numero, const QString &chave)
{
    return QString::number(numero) + QStringLiteral(" Cancelamento - NF-e- ") + chave + QStringLiteral(".xml");
}

QString nomeInutilizacaoXml(int numero) { return QString::number(numero) + QStringLiteral(" INUTILIZADA - NF-e.xml"); }
QString nomeInutilizacaoTxt(int numero) { return QString::number(numero) + QStringLiteral(" INUTILIZADA - NF-e.txt"); }

QString chaveDoNomeXml(const QString &caminho)
{
    // The pattern is anchored only at the end, so names from nomeCancelamento match as well. The
    // check digit is not verified here; chaveValida does that.
    static const QRegularExpression re(QStringLiteral("NF-e- ([0-9]{44})\\.xml$"), QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(QFileInfo(caminho).fileName());
    return m.hasMatch() ? m.captured(1) : QString();
}

QStringList pedidoCaminhoXml(const QString &caminhoXml) { return {caminhoXml}; }

QStringList pedidoRegistroEvento(const QString &caminhoXml)
{
    // The path is padded to 401 characters after the three-letter prefix, so a 30-character path
    // gets 371 blanks and the line is 404 long. Padding never shortens a longer path.
    return {QStringLiteral("QVC") + caminhoXml.leftJustified(401, QLatin1Char(' '))};
}

QStringList pedidoCancelamento(const QString &caminhoXml, const QString &motivo)
{
    // The reason may hold line breaks: the program reads everything after the padded path.
    QStringList linhas = (QStringLiteral("QVC") + caminhoXml.leftJustified(401, QLatin1Char(' ')) + motivo)
                             .split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    // "\r\n" comes first in the pattern so that a Windows line break splits once instead of
    // leaving an empty line between. Blank lines inside the reason are kept.
    return linhas;
}

QStringList pedidoDanfe(const QString &caminhoXml, const QString &protocoloDpec)
{
    QStringList linhas{caminhoXml};
    // Without a protocol the request has one line only, not an empty second one.
    if (!protocoloDpec.trimmed().isEmpty())
        linhas << protocoloDpec.trimmed();
    return linhas;
}

QStringList pedidoInutilizacao(const QString &cnpj, const QString &motivo, int ano, int numero)
{
    // Series 1 is the default when the caller gives none.
    return pedidoInutilizacao(cnpj, motivo, ano, 1, numero);
}

QStringList pedidoInutilizacao(const QString &cnpj, const QString &motivo, int ano, int serie, int numero)
{
    return {cnpj, motivo, QString::number(ano), QStringLiteral("55"), QString::number(serie), QString::number(numero)};
}

bool chaveValida(const QString &chave)
{
    static const QRegularExpression digitos(QStringLiteral("^[0-9]{44}$"));
    // The pattern runs first, so the check digit is computed only over 43 real digits and compared
    // with the 44th.
    return digitos.match(chave).hasMatch() && DigitoMod11(chave.left(43)) == chave.right(1);
}

int ambienteDoTexto(const QString &valor)
{
    // Only "1", blanks around it ignored, selects production. Empty text, "01" or "2" all select
    // homologation, so an unset value cannot reach production.
    return valor.trimmed() == QLatin1String("1") ? kAmbienteProducao : kAmbienteHomologacao;
}

} // namespace nfe
