/*
 * Tests the client side of the NFe socket: splitting a "||"-separated message into fields,
 * choosing an action from them, reading Config.ini and storing files streamed by the server. The
 * first tests call the free functions directly. The later ones run conecta(), which opens a real
 * loopback connection, then send file bytes with transmite() and messages with envia(), in that
 * order, because a stream notification refers to bytes already received. Folders, server and
 * socket are per test, while the database serves the whole class.
 */
#include <memory>

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "Respostas.h"
#include "TestDatabase.h"
#include "platform/files/Paths.h"
#include "platform/widgets/ModalRunner.h"
#include "services/SocketNFe.h"

// QTest can carry AcaoNFe in a data column only if it is a known metatype.
Q_DECLARE_METATYPE(AcaoNFe)

namespace {
// Replaces the whole Config.ini, written as Latin-1. A failed open records a test failure but
// returns from this helper only, so the calling test goes on.
void sktEscreveConfig(const QString &conteudo)
{
    QFile f(QDir(Paths::settingsDir()).filePath(QStringLiteral("Config.ini")));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(conteudo.toLatin1());
}

void sktApagaConfig()
{
    QFile::remove(QDir(Paths::settingsDir()).filePath(QStringLiteral("Config.ini")));
}

// Gives an empty array both for an empty file and for one that cannot be opened, so a caller that
// must tell them apart has to check existence itself.
QByteArray sktLeArquivo(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}

class TestSocketNFe : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { m_db = std::make_unique<TestDatabase>(); }
    void cleanupTestCase() { m_db.reset(); }
    void init();
    void cleanup();

    void splitsMessages_data();
    void splitsMessages();
    void dispatchRefreshesTheOpenSendForm();
    void settings();
    void messagesShownOnce();
    void streamedFileStored();
    void streamedFileNamesWithFoldersRefused_data();
    void streamedFileNamesWithFoldersRefused();

private:
    /// A client connected to a loopback server; m_peer is the server's end.
    void conecta();
    /// The server streams `bytes` in chunks and the client stores them in ARQ.TMP.SERVER.
    void transmite(const QByteArray &bytes);
    void envia(const QByteArray &mensagem);

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<QTemporaryDir> m_pastas;
    std::unique_ptr<QTcpServer> m_server;
    std::unique_ptr<SocketNFe> m_socket;
    QTcpSocket *m_peer = nullptr;
};

// Answers left over from an earlier test are dropped first. The three folders match the ones
// conecta() hands to the socket; QTemporaryDir removes the previous set when the pointer is
// replaced.
void TestSocketNFe::init()
{
    Respostas::limpa();
    m_pastas = std::make_unique<QTemporaryDir>();
    for (const char *p : {"danfe", "retorno", "tmp"})
        QDir(m_pastas->path()).mkdir(QLatin1String(p));
}

// The client goes before the server it is connected to. m_peer is only set to null, because a
// socket from nextPendingConnection() is a child of the QTcpServer and is deleted with it. The
// last check fails the test if a modal dialog is still pending.
void TestSocketNFe::cleanup()
{
    m_socket.reset();
    m_server.reset();
    m_peer = nullptr;
    sktApagaConfig();
    QCOMPARE(ModalRunner::pending(), 0);
}

void TestSocketNFe::splitsMessages_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("principal");
    QTest::addColumn<QStringList>("campos");
    QTest::addColumn<AcaoNFe>("acaoModulo");
    QTest::addColumn<AcaoNFe>("acaoPrincipal");
    // Fills up to five fields, so that each expected list has the same length as the one
    // splitsMessages() builds from CamposNFe.
    const auto l = [](const char *a, const char *b, const char *c, const char *d = "", const char *e = "") {
        return QStringList{QString::fromUtf8(a), QString::fromUtf8(b), QString::fromUtf8(c), QString::fromUtf8(d),
                           QString::fromUtf8(e)};
    };
    QTest::newRow("aqui") << "ORDAVIA||AQUI||Olá||" << false << l("ORDAVIA", "AQUI", "Olá") << AcaoNFe::Mostra
                          << AcaoNFe::Nenhuma;
    QTest::newRow("aqui other tag") << "OUTRO||AQUI||Olá||" << false << l("OUTRO", "AQUI", "Olá") << AcaoNFe::Nenhuma
                                    << AcaoNFe::Nenhuma;
    QTest::newRow("danfe") << "ORDAVIA||DANFE||/notas/1.pdf||" << false << l("ORDAVIA", "DANFE", "/notas/1.pdf")
                           << AcaoNFe::AbreDanfe << AcaoNFe::Nenhuma;
    QTest::newRow("danfe stream") << "ORDAVIA||DANFE_STREAM||1.pdf||" << false << l("ORDAVIA", "DANFE_STREAM", "1.pdf")
                                  << AcaoNFe::GravaDanfe << AcaoNFe::Nenhuma;
    QTest::newRow("xml stream") << "ORDAVIA||XML_STREAM||1.xml||" << false << l("ORDAVIA", "XML_STREAM", "1.xml")
                                << AcaoNFe::GravaXml << AcaoNFe::Nenhuma;
    QTest::newRow("xml stream other tag") << "X||XML_STREAM||1.xml||" << false << l("X", "XML_STREAM", "1.xml")
                                          << AcaoNFe::Nenhuma << AcaoNFe::Nenhuma;
    // The main form's refresh does not depend on the tag: QUALQUER and, two rows down, an empty
    // tag give the same action as ORDAVIA. The module actions above do need ORDAVIA.
    QTest::newRow("fatped envio") << "QUALQUER||FATPED_ENVIO||" << true << l("QUALQUER", "FATPED_ENVIO", "")
                                  << AcaoNFe::Nenhuma << AcaoNFe::AtualizaEnvio;
    QTest::newRow("fatger envio") << "ORDAVIA||FATGER_ENVIO||x||" << true << l("ORDAVIA", "FATGER_ENVIO", "x")
                                  << AcaoNFe::Nenhuma << AcaoNFe::AtualizaEnvio;
    QTest::newRow("fatdev envio") << "||FATDEV_ENVIO||" << true << l("", "FATDEV_ENVIO", "") << AcaoNFe::Nenhuma
                                  << AcaoNFe::AtualizaEnvio;
    QTest::newRow("denegada") << "X||FATPED_DENEGADA||" << true << l("X", "FATPED_DENEGADA", "") << AcaoNFe::Nenhuma
                              << AcaoNFe::MostraDenegada;
    QTest::newRow("erro") << "ORDAVIA||ERRO||Falha||" << true << l("ORDAVIA", "ERRO", "Falha") << AcaoNFe::Nenhuma
                          << AcaoNFe::MostraPrincipal;
    QTest::newRow("aviso") << "Y||AVISO||Atenção||" << true << l("Y", "AVISO", "Atenção") << AcaoNFe::Nenhuma
                           << AcaoNFe::MostraPrincipal;
    QTest::newRow("avisob") << "ORDAVIA||AVISOB||x||" << true << l("ORDAVIA", "AVISOB", "x") << AcaoNFe::Nenhuma
                            << AcaoNFe::Nenhuma;
    QTest::newRow("conexao") << "ORDAVIA||CONEXAO||ok||" << true << l("ORDAVIA", "CONEXAO", "ok") << AcaoNFe::Nenhuma
                             << AcaoNFe::Nenhuma;
    QTest::newRow("unknown") << "ORDAVIA||OUTRA||x||" << true << l("ORDAVIA", "OUTRA", "x") << AcaoNFe::Nenhuma
                             << AcaoNFe::Nenhuma;
    // The fifth field is filled only when the message is split for the main form; the next row
    // splits the same text for a module and expects campo5 empty.
    QTest::newRow("five fields, main form") << "ORDAVIA||AQUI||a||b||c||" << true << l("ORDAVIA", "AQUI", "a", "b", "c")
                                            << AcaoNFe::Mostra << AcaoNFe::Nenhuma;
    QTest::newRow("five fields, module") << "ORDAVIA||AQUI||a||b||c||" << false << l("ORDAVIA", "AQUI", "a", "b", "")
                                         << AcaoNFe::Mostra << AcaoNFe::Nenhuma;
    // No separator: field 1 empty, the rest loses one character per field taken.
    QTest::newRow("no separator") << "AQUI" << false << l("", "", "", "") << AcaoNFe::Nenhuma << AcaoNFe::Nenhuma;
    // A field counts only when "||" closes it: AQUI ends the text without one, so the kind stays
    // empty and no action is chosen.
    QTest::newRow("kind without separator") << "ORDAVIA||AQUI" << false << l("ORDAVIA", "", "", "")
                                            << AcaoNFe::Nenhuma << AcaoNFe::Nenhuma;
    QTest::newRow("blank") << "   " << true << l("", "", "") << AcaoNFe::Nenhuma << AcaoNFe::Nenhuma;
}

void TestSocketNFe::splitsMessages()
{
    QFETCH(QString, texto);
    QFETCH(bool, principal);
    QFETCH(QStringList, campos);
    QFETCH(AcaoNFe, acaoModulo);
    QFETCH(AcaoNFe, acaoPrincipal);
    const CamposNFe c = SeparaCamposNFe(texto, principal);
    QCOMPARE(QStringList({c.tag, c.tipo, c.texto, c.campo4, c.campo5}), campos);
    // The row's principal flag affects only the field comparison above. Both actions are checked
    // for every row, each with the split its own receiver uses.
    QCOMPARE(AcaoModuloNFe(SeparaCamposNFe(texto)), acaoModulo);
    QCOMPARE(AcaoPrincipalNFe(SeparaCamposNFe(texto, true)), acaoPrincipal);
}

// The open form is found by its object name and refreshed by a click on its search button, which
// the spy counts. Of the three send notifications only FATPED_ENVIO clicks on this form, so the
// count stays at 1 after the FATGER and FATDEV ones.
void TestSocketNFe::dispatchRefreshesTheOpenSendForm()
{
    auto form = std::make_unique<QWidget>();
    form->setObjectName(QStringLiteral("fmManLn7_NFE"));
    auto *localizar = new QPushButton(QStringLiteral("&Localizar nota fiscal"), form.get());
    new QPushButton(QStringLiteral("&Enviar"), form.get());
    QSignalSpy cliques(localizar, &QPushButton::clicked);
    ProcessaRetornoNFe(QStringLiteral("OUTRO||FATPED_ENVIO||"));
    QCOMPARE(cliques.size(), 1);
    ProcessaRetornoNFe(QStringLiteral("ORDAVIA||FATGER_ENVIO||"));
    ProcessaRetornoNFe(QStringLiteral("ORDAVIA||FATDEV_ENVIO||"));
    QCOMPARE(cliques.size(), 1);
    form.reset();
    ProcessaRetornoNFe(QStringLiteral("OUTRO||FATPED_ENVIO||")); // form closed: nothing happens

    // The answer is queued before the call, since the message box would otherwise have nobody to
    // close it.
    Respostas::ok();
    ProcessaRetornoNFe(QStringLiteral("X||FATPED_DENEGADA||"));
    QCOMPARE(Respostas::ultima().texto(), QStringLiteral("Não programada Denegada"));
}

void TestSocketNFe::settings()
{
    // These are the values of a new socket, before ConfiguraSocketNFe has run. The interval of
    // 120000 ms is two minutes, and the timer must not be running yet.
    SocketNFe s;
    QCOMPARE(s.servidor(), QStringLiteral("127.0.0.1"));
    QCOMPARE(s.porta(), quint16(62706));
    QVERIFY(!s.TimeSocket->isActive());
    QCOMPARE(s.TimeSocket->interval(), 120000);

    sktApagaConfig();
    Respostas::ok();
    s.ConfiguraSocketNFe();
    QCOMPARE(Respostas::ultima().texto(),
             QStringLiteral("Não foi encontrado arquivo CONFIG.INI. Favor verifique e tente novamente."));
    QCOMPARE(Respostas::ultima().titulo, QStringLiteral("Quarvel"));

    // Section and keys are in lower case here and in upper case further down; both must be read.
    sktEscreveConfig(QStringLiteral("[servnfe]\nip=10.0.0.5\nporta=\n"));
    s.ConfiguraSocketNFe();
    QCOMPARE(s.servidor(), QStringLiteral("10.0.0.5"));
    QCOMPARE(s.porta(), quint16(62706)); // an empty port keeps the one the socket had
    QCOMPARE(s.CliSocket->state(), QAbstractSocket::UnconnectedState); // the service is not enabled

    sktEscreveConfig(QStringLiteral("[SERVNFE]\nPORTA=4000\n"));
    s.ConfiguraSocketNFe();
    QCOMPARE(s.servidor(), QStringLiteral("127.0.01"));
    QCOMPARE(s.porta(), quint16(4000));

    // Text that is not a number is not treated like an empty port: it throws instead of keeping
    // the old one.
    sktEscreveConfig(QStringLiteral("[SERVNFE]\nPORTA=abc\n"));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, s.ConfiguraSocketNFe());
}

// Order matters: the server listens first, on a free port chosen by the system, because that port
// number goes into Config.ini. The folders and the pause are set before ConfiguraSocketNFe(),
// which starts the connection. At the end the event loop runs until the client too reports itself
// connected.
void TestSocketNFe::conecta()
{
    m_server = std::make_unique<QTcpServer>();
    QVERIFY(m_server->listen(QHostAddress::LocalHost));
    sktEscreveConfig(QStringLiteral("[SERVNFE]\nIP=127.0.0.1\nPORTA=%1\nCONECTAR=Sim\n").arg(m_server->serverPort()));
    m_socket = std::make_unique<SocketNFe>();
    m_socket->pastaDanfe = QDir(m_pastas->path()).filePath(QStringLiteral("danfe"));
    m_socket->pastaRetorno = QDir(m_pastas->path()).filePath(QStringLiteral("retorno"));
    m_socket->pastaTemporaria = QDir(m_pastas->path()).filePath(QStringLiteral("tmp"));
    // transmite() waits 5 ms between chunks, which has to stay well below this pause or one file
    // would be taken for several.
    m_socket->pausaFimArquivo = 100;
    m_socket->ConfiguraSocketNFe();
    QVERIFY(m_server->waitForNewConnection(5000));
    m_peer = m_server->nextPendingConnection();
    QTRY_COMPARE(m_socket->CliSocket->state(), QAbstractSocket::ConnectedState);
}

// Returns once the bytes have left the server's end, which says nothing about the client having
// read them; callers therefore poll with QTRY_COMPARE or wait.
void TestSocketNFe::envia(const QByteArray &mensagem)
{
    m_peer->write(mensagem);
    QVERIFY(m_peer->waitForBytesWritten(5000));
}

void TestSocketNFe::transmite(const QByteArray &bytes)
{
    // mid() shortens the last chunk by itself: the 40009-byte PDF below goes out as five chunks of
    // 7000 and one of 5009. qWait() runs the event loop so the client can read in between.
    for (qsizetype i = 0; i < bytes.size(); i += 7000) {
        m_peer->write(bytes.mid(i, 7000));
        QVERIFY(m_peer->waitForBytesWritten(5000));
        QTest::qWait(5);
    }
    // No end marker is sent, so the client has to notice the end by itself. The file must exist
    // too, because "not receiving" alone could also hold before the first chunk is read.
    QTRY_VERIFY(!m_socket->recebendoArquivo() && QFile::exists(m_socket->arquivoTemporario()));
    QCOMPARE(sktLeArquivo(m_socket->arquivoTemporario()), bytes);
}

void TestSocketNFe::messagesShownOnce()
{
    conecta();
    Respostas::ok();
    // The escapes are Latin-1 bytes, for example 0xE1 for á, and the expected text proves that
    // they are decoded as such.
    envia("ORDAVIA||AQUI||Ol\xe1 do servi\xe7o||");
    QTRY_COMPARE(Respostas::mostradas().size(), 1);
    QCOMPARE(Respostas::ultima().texto(), QStringLiteral("Olá do serviço"));
    Respostas::ok();
    envia("ORDAVIA||ERRO||Falha na transmiss\xe3o||");
    QTRY_COMPARE(Respostas::mostradas().size(), 2);
    QCOMPARE(Respostas::ultima().texto(), QStringLiteral("Falha na transmissão"));
    // Gives a second display time to turn up. AQUI is shown by the module action and ERRO by the
    // main form's, and neither may be shown by both.
    QTest::qWait(50);
    QCOMPARE(Respostas::mostradas().size(), 2);

    QStringList abertos;
    // Records the path instead of opening a viewer.
    m_socket->abreArquivo = [&](const QString &c) { abertos << c; };
    envia("ORDAVIA||DANFE||/notas/000123.pdf||");
    QTRY_COMPARE(abertos, QStringList({"/notas/000123.pdf"}));
}

void TestSocketNFe::streamedFileStored()
{
    conecta();
    QStringList abertos;
    m_socket->abreArquivo = [&](const QString &c) { abertos << c; };
    QSignalSpy gravados(m_socket.get(), &SocketNFe::arquivoGravado);

    // A binary DANFE, then its notification: stored in the DANFE folder and opened.
    QByteArray pdf("%PDF-1.4\n");
    // Runs through every byte value, zero included, so text handling would damage it. Neighbouring
    // bytes always differ, so "||" never occurs in the data.
    for (int i = 0; i < 40000; ++i)
        pdf += char(i % 256);
    transmite(pdf);
    envia("ORDAVIA||DANFE_STREAM||35240100000000000000550010000001231000001234.pdf||");
    QTRY_COMPARE(gravados.size(), 1);
    const QString danfe = QDir(m_socket->pastaDanfe).filePath("35240100000000000000550010000001231000001234.pdf");
    QCOMPARE(gravados[0][0].toString(), danfe);
    QCOMPARE(sktLeArquivo(danfe), pdf);
    QVERIFY(!QFile::exists(m_socket->arquivoTemporario()));
    QCOMPARE(abertos, QStringList({danfe}));

    // A text XML reply goes to the reply folder and is not opened.
    const QByteArray xml = "<?xml version=\"1.0\"?><retEnviNFe><cStat>100</cStat></retEnviNFe>";
    transmite(xml);
    envia("ORDAVIA||XML_STREAM||retorno.xml||");
    QTRY_COMPARE(gravados.size(), 2);
    QCOMPARE(sktLeArquivo(QDir(m_socket->pastaRetorno).filePath("retorno.xml")), xml);
    QCOMPARE(abertos.size(), 1);

    // A second file of the same name does not replace the first; the temporary goes all the same.
    transmite("outro conteudo sem separador");
    envia("ORDAVIA||XML_STREAM||retorno.xml||");
    // The signal still comes when nothing is replaced, so it marks the notification as handled,
    // not a new file as written.
    QTRY_COMPARE(gravados.size(), 3);
    QCOMPARE(sktLeArquivo(QDir(m_socket->pastaRetorno).filePath("retorno.xml")), xml);
    QVERIFY(!QFile::exists(m_socket->arquivoTemporario()));

    // A notification without a streamed file does nothing.
    envia("ORDAVIA||XML_STREAM||outro.xml||");
    // Nothing is expected to happen, so there is no condition to poll for and a fixed wait is
    // used.
    QTest::qWait(100);
    QCOMPARE(gravados.size(), 3);
    QVERIFY(!QFile::exists(QDir(m_socket->pastaRetorno).filePath("outro.xml")));
}

// Each name either holds a folder or drive part, in Unix or Windows form, or is no usable file
// name at all. Backslash and drive forms are refused on every platform.
void TestSocketNFe::streamedFileNamesWithFoldersRefused_data()
{
    QTest::addColumn<QByteArray>("nome");
    QTest::newRow("parent") << QByteArray("../fora.xml");
    QTest::newRow("absolute") << QByteArray("/tmp/fora.xml");
    QTest::newRow("windows folder") << QByteArray("..\\fora.xml");
    QTest::newRow("drive") << QByteArray("C:fora.xml");
    QTest::newRow("dot dot") << QByteArray("..");
    QTest::newRow("empty") << QByteArray("");
}

void TestSocketNFe::streamedFileNamesWithFoldersRefused()
{
    QFETCH(QByteArray, nome);
    conecta();
    QSignalSpy gravados(m_socket.get(), &SocketNFe::arquivoGravado);
    transmite("conteudo do arquivo");
    envia("ORDAVIA||XML_STREAM||" + nome + "||");
    QTRY_COMPARE(gravados.size(), 1);
    // A refusal is reported by the same signal with an empty path, and the temporary file is
    // removed as after a normal store.
    QCOMPARE(gravados[0][0].toString(), QString());
    QVERIFY(!QFile::exists(m_socket->arquivoTemporario()));
    QCOMPARE(QDir(m_socket->pastaRetorno).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList());
    // The parent of the reply folder is checked as well, since "../fora.xml" would land there.
    QCOMPARE(QDir(m_pastas->path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList());
    QVERIFY(!QFile::exists(QStringLiteral("/tmp/fora.xml")));
}

QUARVEL_TEST_MAIN(TestSocketNFe)
#include "tst_socketnfe.moc"
