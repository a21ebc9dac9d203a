/*
 * Builds one e-mail with libcurl and sends it over SMTP, blocking until the transfer ends. envia
 * checks its input before it creates a curl handle, then sets the connection, the envelope, the
 * headers and the MIME parts, and curl_easy_perform does all the network work. The helpers above
 * it format single header or envelope values. What libcurl only points to, such as the lists and
 * the MIME tree, is held by Recursos, which frees it on every return path.
 */
#include "platform/mail/SmtpSender.h"

#include <curl/curl.h>

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QUuid>

namespace {

struct CurlGlobal
{
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~CurlGlobal() { curl_global_cleanup(); }
};

/// RFC 2047 encoded word when the text is not plain ASCII.
QByteArray cabecalhoTexto(const QString &texto)
{
    // One character outside 32..126 is enough to encode the whole text: "Olá" becomes
    // =?UTF-8?B?T2zDoQ==?=. Past this test toLatin1 can lose nothing.
    bool ascii = true;
    for (QChar c : texto)
        if (c.unicode() > 126 || c.unicode() < 32)
            ascii = false;
    if (ascii)
        return texto.toLatin1();
    return "=?UTF-8?B?" + texto.toUtf8().toBase64() + "?=";
}

// Local time with its numeric offset from UTC. An offset of -12600 seconds is -210 minutes and
// gives "-0330": the sign is taken apart first, so the divisions work on the absolute value. The C
// locale keeps day and month names in English, as mail headers require, whatever the user's
// language.
QByteArray dataRfc2822()
{
    const QDateTime agora = QDateTime::currentDateTime();
    const int desvio = agora.offsetFromUtc() / 60;
    const QString fuso = QStringLiteral("%1%2%3")
                             .arg(desvio < 0 ? '-' : '+')
                             .arg(qAbs(desvio) / 60, 2, 10, QLatin1Char('0'))
                             .arg(qAbs(desvio) % 60, 2, 10, QLatin1Char('0'));
    return (QLocale::c().toString(agora, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss ")) + fuso).toLatin1();
}

QByteArray enderecoEnvelope(const QString &endereco)
{
    const QString e = endereco.trimmed();
    return (e.startsWith('<') ? e : "<" + e + ">").toUtf8();
}

/// Header lines keep no line breaks from the caller's text.
QString semQuebras(const QString &texto)
{
    QString t = texto;
    t.replace(QRegularExpression(QStringLiteral("[\r\n]+")), QStringLiteral(" "));
    return t;
}

// Owns what one send allocates. Members may still be null when an early return runs the
// destructor; curl_slist_free_all accepts null. The MIME tree was made for the easy handle, so it
// is freed before it.
struct Recursos
{
    CURL *curl = nullptr;
    curl_mime *mime = nullptr;
    curl_slist *destinos = nullptr;
    curl_slist *cabecalhos = nullptr;
    ~Recursos()
    {
        if (mime)
            curl_mime_free(mime);
        curl_slist_free_all(destinos);
        curl_slist_free_all(cabecalhos);
        if (curl)
            curl_easy_cleanup(curl);
    }
};

}

QStringList SmtpSender::separaEnderecos(const QString &texto)
{
    QStringList r;
    // SkipEmptyParts drops "a;;b" gaps but not "a; ;b", whose middle part is a blank; the trimmed
    // test drops that one.
    for (const QString &p : texto.split(QRegularExpression(QStringLiteral("[;,]")), Qt::SkipEmptyParts))
        if (!p.trimmed().isEmpty())
            r << p.trimmed();
    return r;
}

bool SmtpSender::envia(const SmtpServidor &servidor, const MensagemEmail &mensagem, QString *erro)
{
    // Built on the first call and kept until the program exits, so libcurl's global setup runs
    // once for all sends.
    static CurlGlobal global;
    auto falha = [erro](const QString &motivo) {
        if (erro)
            *erro = motivo;
        return false;
    };
    if (servidor.host.trimmed().isEmpty())
        return falha(QStringLiteral("Servidor de e-mail não configurado."));
    if (mensagem.destinatarios.isEmpty())
        return falha(QStringLiteral("Nenhum destinatário informado."));
    if (mensagem.remetente.trimmed().isEmpty())
        return falha(QStringLiteral("Remetente não informado."));
    // Checked ahead of the transfer because libcurl opens the attachments only while it sends.
    for (const QString &a : mensagem.anexos)
        if (!QFileInfo(a).isFile())
            return falha(QStringLiteral("Anexo não encontrado: %1").arg(a));

    Recursos r;
    r.curl = curl_easy_init();
    if (!r.curl)
        return falha(QStringLiteral("Não foi possível iniciar o envio de e-mail."));

    // "ssl" changes the scheme and "starttls" or empty sets an upgrade option; "nenhuma" matches
    // none of them and keeps libcurl's default, a plain connection.
    const QString seg = servidor.seguranca.trimmed().toLower();
    const QByteArray url = QStringLiteral("%1://%2:%3")
                               .arg(seg == QLatin1String("ssl") ? "smtps" : "smtp")
                               .arg(servidor.host.trimmed())
                               .arg(servidor.porta)
                               .toUtf8();
    curl_easy_setopt(r.curl, CURLOPT_URL, url.constData());
    if (seg == QLatin1String("starttls"))
        curl_easy_setopt(r.curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    else if (seg.isEmpty())
        curl_easy_setopt(r.curl, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    const QByteArray usuario = servidor.usuario.toUtf8();
    const QByteArray senha = servidor.senha.toUtf8();
    if (!servidor.usuario.isEmpty()) {
        curl_easy_setopt(r.curl, CURLOPT_USERNAME, usuario.constData());
        curl_easy_setopt(r.curl, CURLOPT_PASSWORD, senha.constData());
    }
    curl_easy_setopt(r.curl, CURLOPT_TIMEOUT, long(servidor.tempoLimiteSegundos));
    // Connecting gets at most 30 seconds of the total: a limit of 60 gives 30, a limit of 10 gives
    // 10.
    curl_easy_setopt(r.curl, CURLOPT_CONNECTTIMEOUT, long(qMin(servidor.tempoLimiteSegundos, 30)));
    // Keeps libcurl from using signals for its timeouts, which would affect the whole process when
    // other threads run.
    curl_easy_setopt(r.curl, CURLOPT_NOSIGNAL, 1L);

    const QByteArray de = enderecoEnvelope(mensagem.remetente);
    curl_easy_setopt(r.curl, CURLOPT_MAIL_FROM, de.constData());
    // curl_slist_append copies the string, so the temporary may die here. The list itself is not
    // copied by setopt and has to outlive curl_easy_perform.
    for (const QString &d : mensagem.destinatarios)
        r.destinos = curl_slist_append(r.destinos, enderecoEnvelope(d).constData());
    curl_easy_setopt(r.curl, CURLOPT_MAIL_RCPT, r.destinos);

    r.cabecalhos = curl_slist_append(r.cabecalhos, ("Date: " + dataRfc2822()).constData());
    r.cabecalhos = curl_slist_append(r.cabecalhos, ("From: " + semQuebras(mensagem.remetente).toUtf8()).constData());
    r.cabecalhos = curl_slist_append(
        r.cabecalhos, ("To: " + semQuebras(mensagem.destinatarios.join(QStringLiteral(", "))).toUtf8()).constData());
    r.cabecalhos =
        curl_slist_append(r.cabecalhos, ("Subject: " + cabecalhoTexto(semQuebras(mensagem.assunto))).constData());
    const QString dominio = mensagem.remetente.section('@', 1).remove('>').trimmed();
    r.cabecalhos = curl_slist_append(
        r.cabecalhos, ("Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces) + "@"
                       + (dominio.isEmpty() ? QStringLiteral("localhost") : dominio) + ">")
                          .toUtf8()
                          .constData());
    curl_easy_setopt(r.curl, CURLOPT_HTTPHEADER, r.cabecalhos);

    r.mime = curl_mime_init(r.curl);
    curl_mimepart *parte = curl_mime_addpart(r.mime);
    const QByteArray corpo = mensagem.corpo.toUtf8();
    // The first part is the message text. libcurl copies the bytes, and the explicit size means
    // that a null character does not end the body.
    curl_mime_data(parte, corpo.constData(), size_t(corpo.size()));
    curl_mime_type(parte, "text/plain; charset=UTF-8");
    curl_mime_encoder(parte, "quoted-printable");
    for (const QString &a : mensagem.anexos) {
        curl_mimepart *anexo = curl_mime_addpart(r.mime);
        const QByteArray caminho = QFileInfo(a).absoluteFilePath().toUtf8();
        curl_mime_filedata(anexo, caminho.constData());
        curl_mime_encoder(anexo, "base64");
    }
    curl_easy_setopt(r.curl, CURLOPT_MIMEPOST, r.mime);

    // Starts as an empty string so that the test after the transfer can tell whether libcurl wrote
    // a detailed message; if not, the general text of the code is used.
    char detalhe[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(r.curl, CURLOPT_ERRORBUFFER, detalhe);
    const CURLcode rc = curl_easy_perform(r.curl);
    if (rc != CURLE_OK) {
        const QString texto = detalhe[0] ? QString::fromUtf8(detalhe) : QString::fromUtf8(curl_easy_strerror(rc));
        return falha(texto);
    }
    return true;
}
