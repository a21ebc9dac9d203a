#include "ServidorSocketTeste.h"

#include <QCoreApplication>
#include <QElapsedTimer>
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
