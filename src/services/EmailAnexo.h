#pragma once

#include <QString>
#include <QStringList>

/// Mail handed to the person's own mail program: it opens its compose window with the
/// recipients, subject, body and attachments filled in, and the person sends from there.
///
/// The program is Config.ini [EMAIL] "Programa" (default "xdg-email"), run with an argument
/// list in the xdg-email convention: "--utf8", "--subject" text, "--body" text, "--attach" path
/// for each file, then the recipients as one "mailto:" address (each address percent-encoded,
/// joined by ","). An empty subject or body is left out. The
/// desktop hand-off has no sender field: the mail program sends from its own account.

/// One message to at most one recipient with at most one attachment (empty texts: none).
/// 0 when the message was handed over; -1 when the mail program could not be started;
/// otherwise the program's exit code. A failure is shown as «Error sending mail (N).».
int EnviaEmailAnexo(const QString &assunto, const QString &corpo, const QString &anexo, const QString &nomeRemetente,
                    const QString &emailRemetente, const QString &nomeDestinatario,
                    const QString &emailDestinatario);

/// One message to a list of recipients (separated by ";" or ",") with any number of
/// attachments. 0 when handed over; otherwise non-zero (-1: the program could not be started;
/// else its exit code), after the box "Erro ao tentar enviar email.".
int EnviaEmailLista(const QString &assunto, const QString &corpo, const QString &nomeRemetente,
                    const QString &emailRemetente, const QString &nomeDestinatario, const QString &destinatarios,
                    const QStringList &anexos);

/// The recipients of a list: commas count as ";", every piece trimmed, empty pieces dropped
/// (a short last address is kept).
QStringList SeparaDestinatarios(const QString &lista);

/// The mail program and the arguments a message is handed over with.
QString ProgramaEmail();
QStringList ArgumentosEmail(const QString &assunto, const QString &corpo, const QStringList &destinatarios,
                            const QStringList &anexos);
