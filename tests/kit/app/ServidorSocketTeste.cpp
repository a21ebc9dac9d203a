#include "ServidorSocketTeste.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>

ServidorSocketTeste::ServidorSocketTeste() : m_servidor(new QTcpServer(this))
{
    m_servidor->listen(QHostAddress::LocalHost, 0);
    connect(m_servidor, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *s = m_servidor->nextPendingConnection()) {
            s->setParent(this);
            connect(s, &QTcpSocket::readyRead, this, [this, s] {
                m_recebidos += s->readAll();
                if (!m_resposta.isEmpty())
                    s->write(m_resposta);
            });
        }
    });
}

ServidorSocketTeste::~ServidorSocketTeste() = default;

quint16 ServidorSocketTeste::porta() const { return m_servidor->serverPort(); }

bool ServidorSocketTeste::esperaBytes(int n, int ms)
{
    QElapsedTimer t;
    t.start();
    while (m_recebidos.size() < n && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return m_recebidos.size() >= n;
}

void ServidorSocketTeste::responde(const QByteArray &resposta)
{
    for (QTcpSocket *s : findChildren<QTcpSocket *>())
        s->write(resposta);
}

void ServidorSocketTeste::fecha()
{
    m_servidor->close();
    for (QTcpSocket *s : findChildren<QTcpSocket *>())
        s->abort();
}

SumidouroSmtpTeste::SumidouroSmtpTeste()
{
    m_pronto.lock();
    start();
    m_pronto.lock(); // until the port is known
    m_pronto.unlock();
}

SumidouroSmtpTeste::~SumidouroSmtpTeste() { wait(15000); }

QByteArray SumidouroSmtpTeste::dados() const
{
    QMutexLocker l(&m_mutex);
    return m_dados;
}

QString SumidouroSmtpTeste::destinatarios() const
{
    QMutexLocker l(&m_mutex);
    return m_destinatarios;
}

void SumidouroSmtpTeste::run()
{
    QTcpServer servidor;
    servidor.listen(QHostAddress::LocalHost, 0);
    m_porta = servidor.serverPort();
    m_pronto.unlock();
    if (!servidor.waitForNewConnection(10000))
        return;
    QTcpSocket *s = servidor.nextPendingConnection();
    auto diz = [s](const QByteArray &linha) {
        s->write(linha + "\r\n");
        s->waitForBytesWritten(2000);
    };
    diz("220 localhost ESMTP sumidouro");
    bool emDados = false;
    QElapsedTimer relogio;
    relogio.start();
    while (relogio.elapsed() < 10000 && s->state() == QAbstractSocket::ConnectedState) {
        if (!s->canReadLine() && !s->waitForReadyRead(200))
            continue;
        while (s->canReadLine()) {
            const QByteArray linha = s->readLine();
            const QByteArray cmd = linha.trimmed();
            if (emDados) {
                if (cmd == ".") {
                    emDados = false;
                    diz("250 OK");
                } else {
                    QMutexLocker l(&m_mutex);
                    m_dados += linha;
                }
                continue;
            }
            const QByteArray up = cmd.toUpper();
            if (up.startsWith("EHLO"))
                diz("250 localhost");
            else if (up.startsWith("RCPT TO")) {
                QMutexLocker l(&m_mutex);
                m_destinatarios += QString::fromUtf8(cmd.mid(8)) + QLatin1Char(';');
                diz("250 OK");
            } else if (up == "DATA") {
                emDados = true;
                diz("354 envie");
            } else if (up == "QUIT") {
                diz("221 tchau");
                s->disconnectFromHost();
                return;
            } else
                diz("250 OK");
        }
    }
}
