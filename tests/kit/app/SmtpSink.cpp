/*
 * Runs a small SMTP server on a thread of its own, with blocking sockets and one client at a time.
 * The constructor returns once the port is known; run() then keeps the accepted messages and the
 * command lines, which tests read as copies taken under m_mutex. The destructor raises m_parar and
 * waits for the thread.
 */
#include "SmtpSink.h"

#include <QElapsedTimer>
#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>

SmtpSink::SmtpSink(bool recusa, bool ofereceTls) : m_recusa(recusa), m_ofereceTls(ofereceTls)
{
    m_pronto.lock();
    start();
    m_pronto.lock(); // until the port is known
    m_pronto.unlock();
}

SmtpSink::~SmtpSink()
{
    m_parar = true;
    wait(15000);
}

QList<SmtpSink::Mensagem> SmtpSink::mensagens() const
{
    QMutexLocker l(&m_mutex);
    return m_mensagens;
}

QString SmtpSink::transcricao() const
{
    QMutexLocker l(&m_mutex);
    return m_transcricao;
}

void SmtpSink::run()
{
    QTcpServer servidor;
    servidor.listen(QHostAddress::LocalHost, 0);
    m_porta = servidor.serverPort();
    // Releases the constructor, so the port must be stored before this line.
    m_pronto.unlock();
    while (!m_parar) {
        // The short timeout lets the loop look at m_parar about every 100 ms.
        if (!servidor.waitForNewConnection(100))
            continue;
        QTcpSocket *s = servidor.nextPendingConnection();
        auto diz = [s](const QByteArray &linha) {
            s->write(linha + "\r\n");
            s->waitForBytesWritten(2000);
        };
        diz("220 localhost ESMTP sink");
        Mensagem atual;
        bool emDados = false;
        bool esperaCredenciais = false;
        QElapsedTimer relogio;
        relogio.start();
        bool fim = false;
        // The 20 seconds cover the whole session, so a silent client cannot hold up the next one
        // for longer.
        while (!fim && !m_parar && relogio.elapsed() < 20000 && s->state() == QAbstractSocket::ConnectedState) {
            // Lines already buffered are checked first, because waitForReadyRead waits for new
            // data only.
            if (!s->canReadLine() && !s->waitForReadyRead(100))
                continue;
            while (!fim && s->canReadLine()) {
                const QByteArray linha = s->readLine();
                const QByteArray cmd = linha.trimmed();
                if (emDados) {
                    // The raw line must also start with the dot, so " ." remains part of the body.
                    if (cmd == "." && linha.startsWith('.')) {
                        emDados = false;
                        if (m_recusa) {
                            diz("554 mensagem recusada");
                        } else {
                            QMutexLocker l(&m_mutex);
                            // Stored before the 250 reply, so a client that has seen the reply
                            // finds its message in mensagens().
                            m_mensagens << atual;
                            diz("250 OK recebida");
                        }
                        // Starts the next message but keeps the credentials, as a client
                        // authenticates once per connection.
                        atual = Mensagem{QString(), QStringList(), QByteArray(), atual.autenticacao};
                    } else {
                        // Undoes SMTP dot stuffing: "..fim" is stored as ".fim".
                        atual.dados += linha.startsWith("..") ? linha.mid(1) : linha;
                    }
                    continue;
                }
                {
                    QMutexLocker l(&m_mutex);
                    m_transcricao += QString::fromUtf8(cmd) + QLatin1Char('\n');
                }
                const QByteArray up = cmd.toUpper();
                // Tested before the commands, since the line after a bare AUTH PLAIN is
                // credentials whatever it contains. It is taken from cmd, not up, because Base64
                // depends on case.
                if (esperaCredenciais) {
                    esperaCredenciais = false;
                    atual.autenticacao = QString::fromLatin1(cmd);
                    diz("235 autenticado");
                } else if (up == "AUTH PLAIN") {
                    esperaCredenciais = true;
                    diz("334 ");
                } else if (up.startsWith("AUTH PLAIN ")) {
                    // Skips the 11 characters of "AUTH PLAIN ".
                    atual.autenticacao = QString::fromLatin1(cmd.mid(11));
                    diz("235 autenticado");
                } else if (up.startsWith("EHLO")) {
                    // "250-" marks a reply that continues and "250 " its last line.
                    diz(m_ofereceTls ? "250-localhost\r\n250-STARTTLS\r\n250 AUTH PLAIN" : "250-localhost\r\n250 AUTH PLAIN");
                } else if (up.startsWith("HELO")) {
                    diz("250 localhost");
                } else if (up == "STARTTLS") {
                    // The request is noted and refused, so the session stays in plain text.
                    m_pediuTls = true;
                    diz("454 TLS indisponivel no teste");
                } else if (up.startsWith("MAIL FROM:")) {
                    // Skips 10 characters: "MAIL FROM:<x>" gives "x".
                    atual.de = QString::fromUtf8(cmd.mid(10)).remove('<').remove('>').trimmed();
                    diz("250 OK");
                } else if (up.startsWith("RCPT TO:")) {
                    atual.para << QString::fromUtf8(cmd.mid(8)).remove('<').remove('>').trimmed();
                    diz("250 OK");
                } else if (up == "DATA") {
                    emDados = true;
                    diz("354 envie");
                } else if (up == "RSET") {
                    atual = Mensagem();
                    diz("250 OK");
                } else if (up == "QUIT") {
                    diz("221 tchau");
                    fim = true;
                } else {
                    diz("250 OK");
                }
            }
        }
        s->disconnectFromHost();
        if (s->state() != QAbstractSocket::UnconnectedState)
            s->waitForDisconnected(1000);
        delete s;
    }
}
