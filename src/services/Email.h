#pragma once

#include <QString>
#include <QStringList>

/// The check that the NF-e senders apply to a recipient address before using it.
/// The empty text is valid. At most the first 255 characters are examined.
bool EmailValido(const QString &endereco);

/// Sends a message with attachments through the mail server of NFeQuarvel2.ini [E-mail]
/// ("host", "PortaSMTP", "usuario", "senha"; "remetente" when the sender differs from the
/// login, "seguranca" = nenhuma/starttls/ssl). Recipients are separated by ";" or ",".
/// A failure is shown as an error message and returns false.
/// tipo and flag are kept for the callers' protocol; the senders pass 1 and 0.
bool EnviaEmail(int tipo, const QString &assunto, const QString &corpo, const QString &destinatarios,
                const QStringList &anexos, int flag = 0);
