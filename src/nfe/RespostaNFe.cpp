/*
 * Pulls the protocol, reason, receipt moment and access key out of a reply by searching each line
 * for literal tags, with no XML parser. Each value goes into the result as its line is read,
 * except the date, which waits for the end of the loop. A date that fails there empties the whole
 * result and leaves only the error text.
 */
#include "nfe/RespostaNFe.h"

#include <QRegularExpression>
#include <QStringList>
#include <QTime>

namespace nfe {

namespace {

/// The text after `marca` on the line, or a null text when the line does not hold it.
QString depoisDe(const QString &linha, QLatin1StringView marca)
{
    // A marker that ends its line gives an empty text, not a null one, so callers testing isNull()
    // still count it as found.
    const qsizetype p = linha.indexOf(marca);
    return p < 0 ? QString() : linha.mid(p + marca.size());
}

} // namespace

LeituraRetorno leRetornoXml(const QByteArray &conteudo)
{
    static const QRegularExpression fimDeLinha(QStringLiteral("\r\n|\n|\r"));
    static const QRegularExpression formatoData(
        QStringLiteral("^([0-9]{4})-([0-9]{2})-([0-9]{2})T([0-9]{2}:[0-9]{2}:[0-9]{2})"));
    static const QRegularExpression chave44(QStringLiteral("^[0-9]{44}"));
    LeituraRetorno r;
    QString dataLida; // the last <dhRecbto> value, checked once all lines are read
    bool temData = false;
    const QStringList linhas = QString::fromUtf8(conteudo).split(fimDeLinha);
    for (const QString &linha : linhas) {
        const QString prot = depoisDe(linha, QLatin1StringView("<nProt>"));
        if (!prot.isNull())
            r.retorno.protocolo = prot.left(15);
        const qsizetype i = linha.indexOf(QLatin1StringView("<xMotivo>"));
        if (i >= 0) {
            // 9 is the length of "<xMotivo>". Without a closing tag on the same line, the rest of
            // the line is taken.
            const qsizetype inicio = i + 9;
            const qsizetype fim = linha.indexOf(QLatin1StringView("</xMotivo>"), inicio);
            r.retorno.motivo = fim < 0 ? linha.mid(inicio) : linha.mid(inicio, fim - inicio);
        }
        // An event's answer (a cancellation) names its receipt moment dhRegEvento.
        QString dh = depoisDe(linha, QLatin1StringView("<dhRecbto>"));
        // The event tag is tried only when the line has no <dhRecbto>, which therefore wins when
        // both share a line.
        if (dh.isNull())
            dh = depoisDe(linha, QLatin1StringView("<dhRegEvento>"));
        if (!dh.isNull()) {
            // 25 characters hold the full form: 19 for the date and time, 6 for the offset. A
            // shorter value drags part of the closing tag along.
            dataLida = dh.left(25);
            temData = true;
        }
        const QString id = depoisDe(linha, QLatin1StringView("infNFe versao=\"4.00\" Id=\"NFe"));
        if (!id.isNull()) {
            // A marker followed by fewer than 44 digits leaves any key found earlier in place.
            const auto m = chave44.match(id);
            if (m.hasMatch())
                r.retorno.chave = m.captured(0);
        }
    }
    // A reply with neither date tag skips this check: data stays null, hora stays empty and ok()
    // is true.
    if (temData) {
        // The pattern stops after the seconds, so the offset is ignored and the time is kept as
        // written, with no conversion to local time.
        const auto m = formatoData.match(dataLida);
        const QDate data =
            m.hasMatch() ? QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()) : QDate();
        const QTime hora = m.hasMatch() ? QTime::fromString(m.captured(4), QStringLiteral("HH:mm:ss")) : QTime();
        // The pattern checks digits only; month 13 or hour 25 matches it and is caught here.
        if (!data.isValid() || !hora.isValid()) {
            r.erro = QStringLiteral("Data de recebimento inválida no XML de retorno da NF-e: \"%1\". "
                                    "A nota continua pendente de envio.")
                         .arg(dataLida.section(QLatin1Char('<'), 0, 0));
            r.retorno = RetornoXML();
            return r;
        }
        r.retorno.data = data;
        r.retorno.hora = m.captured(4);
    }
    return r;
}

} // namespace nfe
