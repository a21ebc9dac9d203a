/*
 * Plays a TCP service on the loopback address, driven by signals while the test processes events.
 * Bytes from all clients go into one buffer, and a set answer is written back when data arrives.
 * In the held mode a connection of its own fills the queue until libera() resumes accepting.
 */
#include "ServidorSocketTeste.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>

ServidorSocketTeste::ServidorSocketTeste(bool segura) : m_servidor(new QTcpServer(this))
{
    if (segura) {
        // A queue of one connection, filled by a connection of our own and not taken: the
        // system leaves the next client's connection unanswered until the queue is emptied.
        m_servidor->setListenBacklogSize(0);
        m_servidor->listen(QHostAddress::LocalHost, 0);
        m_servidor->pauseAccepting();
        m_ocupante = new QTcpSocket(this);
        // The system completes this connection although the server is not accepting.
        m_ocupante->connectToHost(QHostAddress::LocalHost, m_servidor->serverPort());
        if (!m_ocupante->waitForConnected(2000))
            qFatal("ServidorSocketTeste: the queue could not be filled");
    } else {
        m_servidor->listen(QHostAddress::LocalHost, 0);
    }
    connect(m_servidor, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *s = m_servidor->nextPendingConnection()) {
            // The occupying connection is recognised by its port and dropped, so it is never
            // treated as a client.
            if (m_ocupante && s->peerPort() == m_ocupante->localPort()) {
                s->deleteLater();
                continue;
            }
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
    // n counts from the start, as the buffer is never emptied: with 10 bytes already in, waiting
    // for 5 more needs n = 15.
    while (m_recebidos.size() < n && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return m_recebidos.size() >= n;
}

void ServidorSocketTeste::responde(const QByteArray &resposta)
{
    for (QTcpSocket *s : findChildren<QTcpSocket *>())
        s->write(resposta);
}

void ServidorSocketTeste::libera()
{
    m_servidor->resumeAccepting();
}

void ServidorSocketTeste::fecha()
{
    m_servidor->close();
    // Closing the server leaves accepted sockets open, so each one is aborted.
    for (QTcpSocket *s : findChildren<QTcpSocket *>())
        s->abort();
}
