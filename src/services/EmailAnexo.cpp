/*
 * Hands messages to an external mail program instead of talking to a server. The program's name
 * comes from the NF-e settings, its arguments are built from the subject, body, recipients and
 * files, and ExecutaAguardandoSaida gives back a code, where anything but 0 is reported to the
 * user. Sender and recipient names are accepted but never reach the program.
 */
#include "services/EmailAnexo.h"

#include <QApplication>
#include <QMessageBox>
#include <QUrl>

#include "controls/Mensagens.h"
#include "platform/files/IniFile.h"
#include "services/NFeUtil.h"

QString ProgramaEmail()
{
    const QString p = IniFile(ArquivoConfigNFe()).readString(QStringLiteral("EMAIL"), QStringLiteral("Programa")).trimmed();
    return p.isEmpty() ? QStringLiteral("xdg-email") : p;
}

QStringList ArgumentosEmail(const QString &assunto, const QString &corpo, const QStringList &destinatarios,
                            const QStringList &anexos)
{
    QStringList args{QStringLiteral("--utf8")};
    // Each option and its value are separate entries, and an empty value drops both, so no option
    // is left to take the next one as its value.
    if (!assunto.isEmpty())
        args << QStringLiteral("--subject") << assunto;
    if (!corpo.isEmpty())
        args << QStringLiteral("--body") << corpo;
    for (const QString &a : anexos)
        if (!a.isEmpty())
            args << QStringLiteral("--attach") << a;
    // The recipients go as one mailto address, so that nothing typed as an address is ever
    // read as an option of the program.
    QStringList enderecos;
    // A comma inside one entry becomes %2C and cannot be mistaken for the separator joined below;
    // a blank becomes %20. The result is plain ASCII, so fromLatin1 loses nothing.
    for (const QString &d : destinatarios)
        if (!d.isEmpty())
            enderecos << QString::fromLatin1(QUrl::toPercentEncoding(d, "@+"));
    if (!enderecos.isEmpty())
        args << QStringLiteral("mailto:") + enderecos.join(QLatin1Char(','));
    return args;
}

QStringList SeparaDestinatarios(const QString &lista)
{
    QString resto = lista.trimmed();
    // With one separator a single split is enough: "a, b;;c" gives a, b and c, the empty part
    // being dropped.
    resto.replace(QLatin1Char(','), QLatin1Char(';'));
    QStringList r;
    for (const QString &parte : resto.split(QLatin1Char(';'))) {
        const QString d = parte.trimmed();
        if (!d.isEmpty())
            r << d;
    }
    return r;
}

int EnviaEmailAnexo(const QString &assunto, const QString &corpo, const QString &anexo, const QString &nomeRemetente,
                    const QString &emailRemetente, const QString &nomeDestinatario,
                    const QString &emailDestinatario)
{
    Q_UNUSED(nomeRemetente);
    Q_UNUSED(emailRemetente);
    Q_UNUSED(nomeDestinatario);
    // Taken whole as one address, without the splitting EnviaEmailLista does; blank text gives no
    // recipient and so no mailto argument.
    const QStringList destinatarios = emailDestinatario.trimmed().isEmpty() ? QStringList()
                                                                            : QStringList{emailDestinatario.trimmed()};
    const QStringList anexos = anexo.isEmpty() ? QStringList() : QStringList{anexo};
    const int r = ExecutaAguardandoSaida(ProgramaEmail(), ArgumentosEmail(assunto, corpo, destinatarios, anexos));
    if (r != 0)
        MostraMensagem(QStringLiteral("Error sending mail (%1).").arg(r), QStringLiteral("E"));
    return r;
}

int EnviaEmailLista(const QString &assunto, const QString &corpo, const QString &nomeRemetente,
                    const QString &emailRemetente, const QString &nomeDestinatario, const QString &destinatarios,
                    const QStringList &anexos)
{
    Q_UNUSED(nomeRemetente);
    Q_UNUSED(emailRemetente);
    Q_UNUSED(nomeDestinatario);
    const int r = ExecutaAguardandoSaida(ProgramaEmail(),
                                         ArgumentosEmail(assunto, corpo, SeparaDestinatarios(destinatarios), anexos));
    if (r != 0) {
        MostraAviso(QMessageBox::Critical, QStringLiteral("Envio de Email"), QStringLiteral("Erro ao tentar enviar email."));
    }
    return r;
}
