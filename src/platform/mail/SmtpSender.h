#pragma once

#include <QString>
#include <QStringList>

/// Where and how to reach the mail server.
struct SmtpServidor
{
    QString host;
    int porta = 25;
    QString usuario;  ///< empty: no authentication
    QString senha;
    /// "nenhuma": plain; "starttls": STARTTLS required; "ssl": TLS from the start (smtps).
    /// Empty: STARTTLS when the server offers it.
    QString seguranca;
    int tempoLimiteSegundos = 60;
};

/// One message: plain-text body and any number of file attachments.
struct MensagemEmail
{
    QString remetente;       ///< address of the sender
    QStringList destinatarios;
    QString assunto;
    QString corpo;
    QStringList anexos;      ///< file paths
};

/// Sends mail through SMTP (libcurl). Blocking: the caller waits for the server's last answer.
namespace SmtpSender {
/// True when the server took the message; otherwise false with the reason in *erro.
bool envia(const SmtpServidor &servidor, const MensagemEmail &mensagem, QString *erro = nullptr);

/// Splits a recipient text ("a@x.com; b@y.com, c@z.com") into addresses.
QStringList separaEnderecos(const QString &texto);
}
