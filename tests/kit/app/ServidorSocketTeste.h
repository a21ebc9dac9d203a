#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QTcpServer;
class QTcpSocket;

/// A local stand-in of the NF-e service for tests: listens on 127.0.0.1 (a free port), records
/// every byte a client sends and, when an answer is set, writes it back after each message.
/// It lives on the GUI thread: a test processes events until the bytes arrive (recebidos()).
class ServidorSocketTeste : public QObject
{
    Q_OBJECT
public:
    /// `segura`: a service that is slow to take connections: it listens, but a client's
    /// connection is not made until libera() (its queue of connections is kept full).
    explicit ServidorSocketTeste(bool segura = false);
    ~ServidorSocketTeste() override;

    quint16 porta() const;
    QByteArray recebidos() const { return m_recebidos; }
    /// Waits (processing events) until at least n bytes arrived; false when they did not.
    bool esperaBytes(int n, int ms = 5000);
    /// What the service answers to each message (nothing when empty).
    void defineResposta(const QByteArray &resposta) { m_resposta = resposta; }
    /// Writes an answer to every connected client now.
    void responde(const QByteArray &resposta);
    /// Takes the connections held so far and every later one.
    void libera();
    /// Stops listening and drops every connection (a service that went away).
    void fecha();

private:
    QTcpServer *m_servidor;
    QTcpSocket *m_ocupante = nullptr; ///< the connection that keeps the queue full
    QByteArray m_recebidos;
    QByteArray m_resposta;
};
