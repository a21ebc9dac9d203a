/*
 * Checks address validation and mail sending over real sockets, without an outside server. A
 * sending test starts a ServidorSmtp, takes its port once the constructor returns, and passes it
 * to SmtpSender::envia directly or to EnviaEmail through the settings file. The server thread
 * records commands and message text apart, and the test thread reads both under the same mutex.
 * The server thread has to finish before the record can be taken as complete, and a second session
 * needs a new server.
 */
#include <atomic>

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTest>

#include "Respostas.h"
#include "TestDatabase.h"
#include "platform/files/IniFile.h"
#include "platform/files/Paths.h"
#include "platform/mail/SmtpSender.h"
#include "services/Email.h"

/// A small SMTP server on 127.0.0.1 in a thread of its own (the sender blocks the GUI thread).
/// It takes one session, records what the client said, and refuses recipients whose address
/// contains "recusado".
class ServidorSmtp : public QThread
{
public:
    ServidorSmtp()
    {
        m_pronto.lock();
        start();
        m_pronto.lock(); // until the port is known
        m_pronto.unlock();
    }
    // run() uses the members below, so they must outlive it; this wait holds them until it returns
    // or the limit passes.
    ~ServidorSmtp() override { wait(15000); }

    quint16 porta() const { return m_porta; }
    QString transcricao() const
    {
        QMutexLocker l(&m_mutex);
        return m_transcricao;
    }
    QByteArray dados() const
    {
        QMutexLocker l(&m_mutex);
        return m_dados;
    }

protected:
    // Takes one connection and answers it line by line until QUIT, a lost connection or ten
    // seconds. The sockets are created here because they must belong to the thread that uses them,
    // and the blocking waits replace an event loop, which this thread doesn't run.
    void run() override
    {
        QTcpServer servidor;
        // Port 0 lets the system pick a free port; it must be stored before the unlock that
        // releases the constructor.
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
        diz("220 localhost ESMTP teste");
        bool emDados = false;
        bool esperaCredenciais = false;
        QByteArray buffer;
        QElapsedTimer relogio;
        relogio.start();
        while (relogio.elapsed() < 10000 && s->state() == QAbstractSocket::ConnectedState) {
            // Waits in slices of up to 500 ms, so the time limit and the connection state are
            // checked again even when the client is silent.
            if (!s->canReadLine() && !s->waitForReadyRead(500))
                continue;
            while (s->canReadLine()) {
                const QByteArray linha = s->readLine();
                const QByteArray cmd = linha.trimmed();
                // Message text is tested for first, so a body line such as "QUIT" isn't taken as a
                // command. The untrimmed line is stored to keep its line ending; a lone dot ends
                // the message and isn't stored.
                if (emDados) {
                    if (cmd == ".") {
                        emDados = false;
                        diz("250 OK recebida");
                    } else {
                        QMutexLocker l(&m_mutex);
                        m_dados += linha;
                    }
                    continue;
                }
                {
                    // This scope lets go of the lock before the credentials branch takes it again;
                    // the mutex isn't recursive, so holding on would block the thread.
                    QMutexLocker l(&m_mutex);
                    m_transcricao += QString::fromUtf8(cmd) + "\n";
                }
                // Commands match in either case this way, and the recipient test below therefore
                // looks for "RECUSADO" where the address says "recusado".
                const QByteArray up = cmd.toUpper();
                // Serves clients that send a bare AUTH PLAIN and give the credentials after the
                // 334. The line is recorded again with the command in front, so tests can search
                // for the same text whichever way the client logged in.
                if (esperaCredenciais) {
                    esperaCredenciais = false;
                    QMutexLocker l(&m_mutex);
                    m_transcricao += "AUTH PLAIN " + QString::fromUtf8(cmd) + "\n";
                    diz("235 autenticado");
                } else if (up == "AUTH PLAIN") {
                    esperaCredenciais = true;
                    diz("334 ");
                } else if (up.startsWith("EHLO"))
                    diz("250-localhost\r\n250 AUTH PLAIN");
                else if (up.startsWith("HELO"))
                    diz("250 localhost");
                else if (up.startsWith("AUTH PLAIN"))
                    diz("235 autenticado");
                else if (up.startsWith("MAIL FROM"))
                    diz("250 OK");
                else if (up.startsWith("RCPT TO"))
                    diz(up.contains("RECUSADO") ? "550 destinatario recusado" : "250 OK");
                else if (up == "DATA") {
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

private:
    QMutex m_pronto;
    mutable QMutex m_mutex;
    std::atomic<quint16> m_porta{0};
    QString m_transcricao;
    QByteArray m_dados;
};

class TestEmail : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void emailValido_data();
    void emailValido();
    void enviaMensagemComAnexos();
    void destinatarioRecusadoEFalha();
    void servidorAusenteEFalha();
    void enviaEmailLeConfiguracaoEMostraFalha();

private:
    void configura(quint16 porta);
    TestDatabase *m_db = nullptr;
};

void TestEmail::init()
{
    m_db = new TestDatabase(true);
    Respostas::limpa();
}

void TestEmail::cleanup()
{
    delete m_db;
    m_db = nullptr;
}

// Writes the settings that EnviaEmail works from. Security is "nenhuma" because the test server
// speaks plain text only. A QVERIFY that fails here marks the test as failed but leaves only this
// function; the caller goes on.
void TestEmail::configura(quint16 porta)
{
    IniFile ini(Paths::settingsFile("NFeQuarvel2.ini"));
    QVERIFY(ini.writeString("E-mail", "host", "127.0.0.1"));
    QVERIFY(ini.writeInteger("E-mail", "PortaSMTP", porta));
    QVERIFY(ini.writeString("E-mail", "usuario", "faturamento@quarvel.com.br"));
    QVERIFY(ini.writeString("E-mail", "senha", "segredo"));
    QVERIFY(ini.writeString("E-mail", "seguranca", "nenhuma"));
}

void TestEmail::emailValido_data()
{
    QTest::addColumn<QString>("endereco");
    QTest::addColumn<bool>("valido");
    QTest::newRow("simples") << "fulano@empresa.com.br" << true;
    // Empty text passes, so a caller that requires an address has to check for that separately.
    QTest::newRow("vazio") << "" << true;
    QTest::newRow("sem arroba") << "fulano.empresa.com" << false;
    QTest::newRow("sem ponto") << "fulano@empresa" << false;
    QTest::newRow("arroba no inicio") << "@empresa.com" << false;
    QTest::newRow("arroba no fim") << "fulano.silva@" << false;
    QTest::newRow("ponto no inicio") << ".fulano@empresa.com" << false;
    QTest::newRow("ponto no fim") << "fulano@empresa.com." << false;
    QTest::newRow("espaco") << "fulano silva@empresa.com" << false;
    QTest::newRow("ponto logo apos arroba") << "fulano@.empresa.com" << false;
    QTest::newRow("ponto logo antes da arroba") << "fulano.@empresa.com" << false;
    QTest::newRow("cedilha") << "joaçao@empresa.com" << false;
    QTest::newRow("ordinal") << "nº1@empresa.com" << false;
    QTest::newRow("virgula") << "a,b@empresa.com" << false;
    QTest::newRow("ponto duplo") << "fulano@empresa..com" << false;
    QTest::newRow("duas arrobas") << "fulano@empresa@outra.com" << false;
    QTest::newRow("comeca com sublinhado") << "_fulano@empresa.com" << false;
    QTest::newRow("comeca com hifen") << "-fulano@empresa.com" << false;
    // Refused because the first "com" stands directly after the at sign, at the start of
    // "comercial"; the later ".com" doesn't help. The row "primeiro com no nome" has the same
    // start of domain but meets "com" earlier, in "comprador".
    QTest::newRow("dominio comeca com com") << "fulano@comercial.com.br" << false;
    QTest::newRow("sublinhado antes da arroba") << "fulano_@empresa.com" << false;
    QTest::newRow("hifen depois da arroba") << "fulano@-empresa.com" << false;
    QTest::newRow("hifen no meio") << "fulano-silva@empresa.com" << true;
    QTest::newRow("com mais adiante") << "fulano@empresa.com" << true;
    // Only the first "com" counts: one inside the name keeps a domain starting "com" valid.
    QTest::newRow("primeiro com no nome") << "comprador@comercial.com" << true;
    QTest::newRow("maiusculas") << "Fulano@Empresa.COM" << true;
}

void TestEmail::emailValido()
{
    QFETCH(QString, endereco);
    QFETCH(bool, valido);
    QCOMPARE(EmailValido(endereco), valido);
}

void TestEmail::enviaMensagemComAnexos()
{
    ServidorSmtp servidor;
    const QString xml = QDir(m_db->dir()).filePath("35150111222333000181550010000001231000001234-nfe.xml");
    QFile f(xml);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("<nfeProc>conteudo</nfeProc>");
    f.close();

    SmtpServidor s{"127.0.0.1", servidor.porta(), "usuario@quarvel.com.br", "segredo", "nenhuma", 10};
    MensagemEmail m{"usuario@quarvel.com.br", {"cliente@empresa.com.br", "copia@empresa.com.br"},
                    "Nota Fiscal Eletrônica 123", "Segue a nota.\nObrigado.", {xml}};
    QString erro;
    QVERIFY2(SmtpSender::envia(s, m, &erro), qPrintable(erro));
    // The server thread ends on the client's QUIT, so both records are complete after this.
    servidor.wait(10000);

    // The credentials check below states the length, 31, because the text begins with a zero byte:
    // 1 + 22 for the user + 1 + 7 for the password.
    const QString t = servidor.transcricao();
    QVERIFY2(t.contains("MAIL FROM:<usuario@quarvel.com.br>"), qPrintable(t));
    QVERIFY(t.contains("RCPT TO:<cliente@empresa.com.br>"));
    QVERIFY(t.contains("RCPT TO:<copia@empresa.com.br>"));
    // AUTH PLAIN carries "\0user\0password" in base64.
    QVERIFY(t.contains("AUTH PLAIN " + QByteArray("\0usuario@quarvel.com.br\0segredo", 31).toBase64()));
    const QByteArray d = servidor.dados();
    QVERIFY(d.contains("Subject: =?UTF-8?B?" + QString("Nota Fiscal Eletrônica 123").toUtf8().toBase64() + "?="));
    QVERIFY(d.contains("To: cliente@empresa.com.br, copia@empresa.com.br"));
    QVERIFY(d.contains("35150111222333000181550010000001231000001234-nfe.xml"));
    // The 27 bytes of the file become 36 base64 characters, too few to be wrapped, so a plain
    // search finds them.
    QVERIFY(d.contains(QByteArray("<nfeProc>conteudo</nfeProc>").toBase64()));
}

// The 550 given to RCPT TO must come back as a false result with an error text, and the body must
// not follow.
void TestEmail::destinatarioRecusadoEFalha()
{
    ServidorSmtp servidor;
    SmtpServidor s{"127.0.0.1", servidor.porta(), "", "", "nenhuma", 10};
    MensagemEmail m{"usuario@quarvel.com.br", {"recusado@empresa.com.br"}, "Assunto", "Corpo", {}};
    QString erro;
    QVERIFY(!SmtpSender::envia(s, m, &erro));
    QVERIFY(!erro.isEmpty());
    QVERIFY(!servidor.dados().contains("Corpo"));
}

void TestEmail::servidorAusenteEFalha()
{
    // A port that nobody listens on: take one and close it again.
    quint16 porta = 0;
    {
        QTcpServer t;
        QVERIFY(t.listen(QHostAddress::LocalHost, 0));
        porta = t.serverPort();
    }
    SmtpServidor s{"127.0.0.1", porta, "", "", "nenhuma", 5};
    MensagemEmail m{"usuario@quarvel.com.br", {"cliente@empresa.com.br"}, "Assunto", "Corpo", {}};
    QString erro;
    QVERIFY(!SmtpSender::envia(s, m, &erro));
    QVERIFY(!erro.isEmpty());

    // Nobody listens on this port either, yet the error has to name the missing file and not just
    // the failed connection.
    m.anexos = {QDir(m_db->dir()).filePath("nao-existe.pdf")};
    QVERIFY(!SmtpSender::envia(s, m, &erro));
    QVERIFY(erro.contains("nao-existe.pdf"));
}

// Each half has its own server, since one takes a single session, and writes the settings again
// for the new port.
void TestEmail::enviaEmailLeConfiguracaoEMostraFalha()
{
    {
        ServidorSmtp servidor;
        configura(servidor.porta());
        QVERIFY(EnviaEmail(1, "Assunto", "Corpo da mensagem", "cliente@empresa.com.br; outro@empresa.com.br", {}, 0));
        servidor.wait(10000);
        const QString t = servidor.transcricao();
        QVERIFY2(t.contains("MAIL FROM:<faturamento@quarvel.com.br>"), qPrintable(t));
        QVERIFY(t.contains("RCPT TO:<outro@empresa.com.br>"));
        QVERIFY(Respostas::mostradas().isEmpty());
    }
    {
        ServidorSmtp servidor;
        configura(servidor.porta());
        Respostas::ok();
        QVERIFY(!EnviaEmail(1, "Assunto", "Corpo", "recusado@empresa.com.br", {}, 0));
        QCOMPARE(Respostas::mostradas().size(), 1);
        QVERIFY(Respostas::ultima().texto().startsWith("Não foi possível enviar o e-mail."));
        QCOMPARE(Respostas::ultima().icone, QString("ERRO"));
    }
}

QUARVEL_TEST_MAIN(TestEmail)
#include "tst_email.moc"
