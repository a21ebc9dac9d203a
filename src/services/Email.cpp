/*
 * Checks recipient addresses by simple text rules and sends mail over SMTP. The two functions are
 * independent: EnviaEmail does not run EmailValido on its recipients, so a caller that wants the
 * check makes it first. The server's settings are read through a new IniFile on each send.
 */
#include "services/Email.h"

#include <QApplication>
#include <QCursor>

#include "controls/Mensagens.h"
#include "platform/files/IniFile.h"
#include "platform/files/Paths.h"
#include "platform/files/Win1252.h"
#include "platform/mail/SmtpSender.h"

namespace {

/// Characters never accepted in an address (single bytes of the Windows code page).
const QByteArray &caracteresProibidos()
{
    static const QByteArray c = Win1252::encode(QStringLiteral("!#$%¨&*()+=§¬¢¹²³£´`çÇ,;:<>~^?/|[]{}ºª°"));
    return c;
}

}

bool EmailValido(const QString &endereco)
{
    // Address and forbidden characters are encoded alike, so the comparisons below are between
    // single bytes.
    const QByteArray e = Win1252::encode(endereco.left(255));
    if (e.isEmpty())
        return true;
    const qsizetype arroba = e.indexOf('@');
    const qsizetype ponto = e.indexOf('.');
    const qsizetype ultimo = e.size() - 1;
    if (arroba < 0 || ponto < 0)
        return false;
    if (arroba == 0 || arroba == ultimo)
        return false;
    // ponto is the first dot only, so a later one at the end needs endsWith.
    if (ponto == 0 || ponto == ultimo || e.endsWith('.'))
        return false;
    if (e.contains(' '))
        return false;
    if (qAbs(arroba - ponto) == 1)
        return false;
    // The set includes the comma and semicolon, so a list of recipients fails here and must be
    // split beforehand.
    for (char c : caracteresProibidos())
        if (e.contains(c))
            return false;
    if (e.contains(".."))
        return false;
    if (e.count('@') >= 2)
        return false;
    if (e.at(0) == '.' || e.at(0) == '_' || e.at(0) == '-')
        return false;
    if (e.indexOf("com") == arroba + 1)
        return false;
    // Refuses a first hyphen or underscore touching the at sign: with arroba at 3, positions 2 and
    // 4.
    for (char c : {'-', '_'}) {
        const qsizetype p = e.indexOf(c);
        if (p >= 0 && (p == arroba - 1 || p == arroba + 1))
            return false;
    }
    return true;
}

bool EnviaEmail(int tipo, const QString &assunto, const QString &corpo, const QString &destinatarios,
                const QStringList &anexos, int flag)
{
    Q_UNUSED(tipo);
    Q_UNUSED(flag);
    const IniFile ini(Paths::settingsFile(QStringLiteral("NFeQuarvel2.ini")));
    const QString secao = QStringLiteral("E-mail");
    SmtpServidor servidor;
    servidor.host = ini.readString(secao, QStringLiteral("host")).trimmed();
    servidor.porta = ini.readInteger(secao, QStringLiteral("PortaSMTP"), 25);
    servidor.usuario = ini.readString(secao, QStringLiteral("usuario")).trimmed();
    // Not trimmed, unlike its neighbours, so blanks at its ends are kept.
    servidor.senha = ini.readString(secao, QStringLiteral("senha"));
    servidor.seguranca = ini.readString(secao, QStringLiteral("seguranca")).trimmed();

    MensagemEmail m;
    m.remetente = ini.readString(secao, QStringLiteral("remetente"), servidor.usuario).trimmed();
    m.destinatarios = SmtpSender::separaEnderecos(destinatarios);
    m.assunto = assunto;
    m.corpo = corpo;
    m.anexos = anexos;

    QString erro;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = SmtpSender::envia(servidor, m, &erro);
    // Restored before the message, so the error box does not appear under the wait cursor.
    QApplication::restoreOverrideCursor();
    if (!ok)
        MostraMensagem(QStringLiteral("Não foi possível enviar o e-mail.\n") + erro, QStringLiteral("E"));
    return ok;
}
