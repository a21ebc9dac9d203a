#pragma once

#include <atomic>

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThread>

/// A local SMTP server for tests, on 127.0.0.1 in a thread of its own (the mail sender blocks the
/// thread that calls it). It takes any number of sessions until it is destroyed, speaks enough
/// SMTP for a client (EHLO, AUTH PLAIN, MAIL, RCPT, DATA, RSET, QUIT) and keeps every message it
/// accepted. Options: refuse every message (a server that says no), or offer STARTTLS and record
/// that the client asked for it (the sink speaks no TLS: it answers 454 and the session goes on
/// in plain text, as a client that only tries TLS accepts).
class SmtpSink : public QThread
{
public:
    struct Mensagem
    {
        QString de;
        QStringList para;
        QByteArray dados;        ///< the message as sent (headers and MIME body), dot-unstuffed
        QString autenticacao;    ///< the AUTH PLAIN argument as sent (base64), empty when none
    };

    explicit SmtpSink(bool recusa = false, bool ofereceTls = false);
    ~SmtpSink() override;

    quint16 porta() const { return m_porta; }
    QList<Mensagem> mensagens() const;
    /// Every command line the clients sent, one per line (message data left out).
    QString transcricao() const;
    bool pediuTls() const { return m_pediuTls; }

protected:
    void run() override;

private:
    QMutex m_pronto;
    mutable QMutex m_mutex;
    std::atomic<quint16> m_porta{0};
    std::atomic<bool> m_parar{false};
    std::atomic<bool> m_pediuTls{false};
    bool m_recusa;
    bool m_ofereceTls;
    QList<Mensagem> m_mensagens;
    QString m_transcricao;
};
