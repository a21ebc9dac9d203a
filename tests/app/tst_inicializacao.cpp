/*
 * Runs the program's start-up and checks how it ends: with the main window ready, refused because
 * another copy holds the lock, or without access to the database. Dialogs and message boxes block
 * their caller, so a test that expects one queues the answer first, through ModalRunner::enqueue
 * for dialogs and Respostas for messages, and then calls IniciaPrograma or clicks a button.
 * Results are read from the returned Inicio value, the messages recorded, the saved connection
 * profile and the global fmManGDB. init and cleanup surround each test with a new database and
 * cleared globals, because start-up leaves its state in globals.
 */
#include <memory>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QMainWindow>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include "Respostas.h"
#include "TestDatabase.h"
#include "controls/AppInfo.h"
#include "frame/Inicializacao.h"
#include "frame/TfmManApl.h"
#include "frame/TfmManBDE.h"
#include "frame/TfmManLog.h"
#include "frame/TfmManPri.h"
#include "platform/db/ConnectionProfile.h"
#include "platform/db/Database.h"
#include "platform/files/IniFile.h"
#include "platform/files/Paths.h"
#include "platform/files/Win1252.h"
#include "platform/widgets/ModalRunner.h"
#include "services/Globais.h"
#include "services/SocketNFe.h"
#include "services/TfmManGDB.h"

namespace {

// These texts are compared whole with what the program shows, so the line break in kSemAcesso
// counts as well as the wording.
const QString kPergunta = QStringLiteral("Caminho para os Arquivos não Configurados. Configurar?");
const QString kSemAcesso = QStringLiteral("Caminho de Acesso aos Arquivos não Configurados,\n"
                                          "Acesso as Opções do Sistema não podem ser realizados.");
const QString kOutraCopia = QStringLiteral("Existe uma Cópia do Aplicativo em Execução no Momento.");

// Lists the texts in the order recorded, so that one comparison checks the number, the order and
// the wording of the messages.
QStringList textosMostrados()
{
    QStringList r;
    for (const Respostas::Mensagem &m : Respostas::mostradas())
        r << m.texto();
    return r;
}

/// The answer to the set-up dialog: types the fields and presses Ok.
void preencheConfiguracao(const QString &host, const QString &arquivo, const QString &usuarios)
{
    // Captures by value: the step runs later, when the dialog opens inside IniciaPrograma, and by
    // then this function has returned and its parameters are gone.
    ModalRunner::enqueue([=](QDialog *d) {
        auto *f = qobject_cast<TfmManBDE *>(d);
        QVERIFY(f);
        QCOMPARE(f->windowTitle(), QString("Quarvel - Configuração de Acesso"));
        // An empty text sends no keys, so a data row with an empty host or users path leaves that
        // field as the dialog filled it.
        QTest::keyClicks(f->EdNumTcp, host);
        QTest::keyClicks(f->EdNomArq, arquivo);
        QTest::keyClicks(f->EdNomUsu, usuarios);
        QTest::mouseClick(f->bCriar, Qt::LeftButton);
    });
}

}

// Qt Test runs the private slots in the order declared, with init and cleanup around each run, and
// calls a slot once for each row that its _data twin adds.
class TestInicializacao : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void outraCopiaRecusada();
    void marcadorPermiteVariasCopias();
    void semPerfilPerguntaENaoEncerra();
    void configuracaoGravaPerfilEConecta_data();
    void configuracaoGravaPerfilEConecta();
    void caminhoVazioRecusadoECancelarEncerra();
    void servidorNaoGuardaSenhaDoSysdba();
    void arquivoDeConfiguracao_data();
    void arquivoDeConfiguracao();
    void botaoPesquisaLeArquivo();
    void splashComFigura();
    void falhaDeConexao_data();
    void falhaDeConexao();
    void socketDoServicoNFe_data();
    void socketDoServicoNFe();
    void dialogosDoQtEmPortugues(); // last: the translation stays installed

private:
    std::unique_ptr<TestDatabase> m_db;
    // Saves a profile so that the next IniciaPrograma does not ask for the set-up.
    void gravaPerfil(const QString &servidor);
};

// The main form is replaced by an empty QMainWindow, so start-up can reach Pronto without a login
// dialog; falhaDeConexao installs the real TfmManPri because it needs that login.
void TestInicializacao::init()
{
    LimpaGlobais();
    Respostas::limpa();
    m_db = std::make_unique<TestDatabase>(true);
    DefineFabricaFormPrincipal([] {
        auto *w = new QMainWindow;
        w->setWindowTitle(TituloAplicacao());
        return w;
    });
}

// The program is ended first, while its database still exists, and only then is the database
// destroyed. A dialog step still pending means that an expected dialog never opened, which fails
// the test.
void TestInicializacao::cleanup()
{
    EncerraPrograma();
    DefineFabricaFormPrincipal({});
    QCOMPARE(ModalRunner::pending(), 0);
    Respostas::limpa();
    m_db.reset();
    LimpaGlobais();
}

// Sets only the server and the default password; the other fields keep the values
// ConnectionProfile starts with. A failed save returns from this helper alone, not from the test
// that called it.
void TestInicializacao::gravaPerfil(const QString &servidor)
{
    ConnectionProfile p;
    p.servidor = servidor;
    p.senhaPadrao = "test";
    QVERIFY(p.save());
}

// The test plays the other copy by holding the lock file itself. The profile is saved beforehand,
// so the refusal can only come from the lock and the second start needs no set-up.
void TestInicializacao::outraCopiaRecusada()
{
    gravaPerfil(m_db->file());
    // Folder, title and suffix must give the same path that the start-up locks, otherwise the two
    // would not meet.
    QLockFile outra(Paths::settingsDir() + "/" + TituloAplicacao() + ".lock");
    // Zero turns off expiry by age, so the lock lasts until it is released here.
    outra.setStaleLockTime(0);
    QVERIFY(outra.tryLock(0));

    Respostas::ok();
    QCOMPARE(IniciaPrograma({"faturamento"}), Inicio::OutraCopia);
    QCOMPARE(Respostas::ultima().texto(), kOutraCopia);
    // The refusal comes before the data module is created, so there is nothing to undo before the
    // second start.
    QVERIFY(!fmManGDB);

    // Once the other copy is gone the program starts.
    outra.unlock();
    QCOMPARE(IniciaPrograma({"faturamento"}), Inicio::Pronto);
    QVERIFY(fmManGDB);
    QVERIFY(Database::isOpen());
    QCOMPARE(QApplication::applicationName(), TituloAplicacao());
    // No display name of its own (it follows the name), so the window system shows each
    // window's title alone, without " — Quarvel Faturamento" appended.
    QApplication::setApplicationName("outro nome");
    // The display name falls back to the application name only while none was set, so seeing it
    // follow a changed name proves that start-up set none.
    QCOMPARE(QApplication::applicationDisplayName(), QString("outro nome"));
    // The name belongs to the whole application, so it is put back for the tests that follow.
    QApplication::setApplicationName(TituloAplicacao());
}

// The lock is held as in outraCopiaRecusada, but with the marker file present the start goes
// through and shows no message.
void TestInicializacao::marcadorPermiteVariasCopias()
{
    gravaPerfil(m_db->file());
    QLockFile outra(Paths::settingsDir() + "/" + TituloAplicacao() + ".lock");
    outra.setStaleLockTime(0);
    QVERIFY(outra.tryLock(0));
    // An empty file is enough: it is opened for writing and closed with nothing in it.
    QFile marcador(ArquivoMarcadorCopias());
    QVERIFY(marcador.open(QIODevice::WriteOnly));
    marcador.close();

    QCOMPARE(IniciaPrograma({"faturamento"}), Inicio::Pronto);
    QVERIFY(Respostas::mostradas().isEmpty());
}

void TestInicializacao::semPerfilPerguntaENaoEncerra()
{
    // The missing profile is what raises the question, so it is checked before the start.
    QVERIFY(!ConnectionProfile::exists());
    Respostas::nao();
    Respostas::ok();
    // The answers are used in order: No to the set-up question, then Ok to the message about
    // missing access. Start-up then returns SemAcesso without a data module and without writing a
    // profile.
    QCOMPARE(IniciaPrograma({"faturamento"}), Inicio::SemAcesso);
    QCOMPARE(textosMostrados(), QStringList({kPergunta, kSemAcesso}));
    QCOMPARE(Respostas::mostradas().at(1).titulo, QString("Atenção"));
    QVERIFY(!fmManGDB);
    QVERIFY(!ConnectionProfile::exists());
}

void TestInicializacao::configuracaoGravaPerfilEConecta_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("usuarios");
    QTest::addColumn<QString>("servidorUsuarios");
    QTest::newRow("local") << "" << "/dados/Usuarios.fdb" << "/dados/Usuarios.fdb";
    // Three spaces count as no host, so the saved server is the bare path with no host and colon
    // before it. An empty users path is stored empty.
    QTest::newRow("blank host, empty users") << "   " << "" << "";
}

// Yes to the question opens the set-up dialog, whose Ok writes the profile, and the same start
// then connects with it.
void TestInicializacao::configuracaoGravaPerfilEConecta()
{
    QFETCH(QString, host);
    QFETCH(QString, usuarios);
    QFETCH(QString, servidorUsuarios);
    Respostas::sim();
    preencheConfiguracao(host, m_db->file(), usuarios);
    // The profile keeps the passwords it already had.
    {
        // This profile has a password but no server, so the start still asks for the set-up. The
        // password must survive the dialog's save, as the connection below depends on it.
        ConnectionProfile p;
        p.senhaPadrao = "test";
        QVERIFY(p.save());
    }

    QCOMPARE(IniciaPrograma({"faturamento"}), Inicio::Pronto);
    const ConnectionProfile p = ConnectionProfile::load();
    QCOMPARE(p.servidor, m_db->file());
    QCOMPARE(p.servidorUsuarios, servidorUsuarios);
    QCOMPARE(p.senhaPadrao, QString("test"));
    QVERIFY(fmManGDB);
    QVERIFY(Database::isOpen());
    // The open connection uses the server just typed, not one left from the test database's own
    // set-up.
    QCOMPARE(Database::currentParams().server, m_db->file());
}

// Three messages are expected in order: the question, the refusal of the empty path and, after
// Escape, the lack of access. The second opens inside the click on Ok, so its answer must be
// queued before the start.
void TestInicializacao::caminhoVazioRecusadoECancelarEncerra()
{
    Respostas::sim();
    ModalRunner::enqueue([](QDialog *d) {
        auto *f = qobject_cast<TfmManBDE *>(d);
        QVERIFY(f);
        QCOMPARE(f->EdNomOpe->currentText(), QString("Windows"));
        // Only the host is typed; the database path stays empty, and that is what Ok refuses.
        QTest::keyClicks(f->EdNumTcp, "srv");
        QTest::mouseClick(f->bCriar, Qt::LeftButton);
        // Refused: still open, nothing written, the path field has the focus.
        QVERIFY(f->isVisible());
        QCOMPARE(f->Resultado, QString("N"));
        QVERIFY(!ConnectionProfile::exists());
        QCOMPARE(f->focusWidget(), f->EdNomArq);
        QTest::keyClick(f, Qt::Key_Escape);
        QVERIFY(!f->isVisible());
    });
    Respostas::ok(); // "Campo com Conteudo Invalido"
    Respostas::ok(); // no access: the program ends
    QCOMPARE(IniciaPrograma({"faturamento"}), Inicio::SemAcesso);
    QCOMPARE(textosMostrados(), QStringList({kPergunta, "Campo com Conteudo Invalido", kSemAcesso}));
    QVERIFY(!ConnectionProfile::exists());
    QVERIFY(!fmManGDB);
}

/// Set up for a server, a profile that held the embedded engine's SYSDBA and its password keeps
/// neither: the first-connection account is ACESSO, and SYSDBA's password is not written for it.
void TestInicializacao::servidorNaoGuardaSenhaDoSysdba()
{
    {
        // Both password fields are filled, so the test shows that each of them is emptied on
        // saving.
        ConnectionProfile p;
        p.senhaPadrao = "masterkey";
        p.senhaAlternativa = "masterkey";
        QVERIFY(p.save());
    }
    // The dialog is shown but not executed, so its outcome is read from Resultado instead of a
    // return value.
    TfmManBDE f;
    f.show();
    QTest::keyClicks(f.EdNumTcp, "srv");
    QTest::keyClicks(f.EdNomArq, "/dados/base.fdb");
    QTest::mouseClick(f.bCriar, Qt::LeftButton);
    QCOMPARE(f.Resultado, QString("S"));
    const ConnectionProfile p = ConnectionProfile::load();
    // Host and path are joined by a colon: srv and /dados/base.fdb become srv:/dados/base.fdb.
    QCOMPARE(p.servidor, QString("srv:/dados/base.fdb"));
    QCOMPARE(p.usuario, QString("ACESSO"));
    QVERIFY(p.contaPessoal);
    QVERIFY(p.senhaPadrao.isEmpty());
    QVERIFY(p.senhaAlternativa.isEmpty());
    // The raw file is searched too, because load() would not reveal a password left under a key it
    // does not read.
    QFile arquivo(ConnectionProfile::fileName());
    QVERIFY(arquivo.open(QIODevice::ReadOnly));
    QVERIFY(!arquivo.readAll().contains("masterkey"));
}

void TestInicializacao::arquivoDeConfiguracao_data()
{
    QTest::addColumn<QStringList>("linhas");
    QTest::addColumn<QString>("so");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("bco");
    QTest::addColumn<QString>("usu");
    QTest::newRow("one of each") << QStringList{"SO=Linux", "IP=192.168.0.10", "BCO=/dados/base.fdb",
                                                "USU=/dados/usu.fdb"}
                                 << "Linux" << "192.168.0.10" << "/dados/base.fdb" << "/dados/usu.fdb";
    // A key matches anywhere in the line: SO is found inside SOFT, so the text after the equals
    // sign goes to both the system and the database.
    QTest::newRow("BCO line also has SO") << QStringList{"BCO=C:\\SOFT\\BASE.GDB"} << "C:\\SOFT\\BASE.GDB" << ""
                                          << "C:\\SOFT\\BASE.GDB" << "";
    // IP and USU both occur in this line, and with no equals sign each takes the whole line as its
    // value.
    QTest::newRow("no equals: whole line") << QStringList{"IP USU"} << "" << "IP USU" << "" << "IP USU";
    QTest::newRow("case-sensitive") << QStringList{"ip=x", "bco=y"} << "" << "" << "" << "";
    QTest::newRow("value after first equals") << QStringList{"IP=a=b"} << "" << "a=b" << "" << "";
    QTest::newRow("later line wins") << QStringList{"IP=um", "IP=dois"} << "" << "dois" << "" << "";
    // The limit applies to the value, not the line: of the 150 letters after the equals sign 100
    // remain.
    QTest::newRow("cut to 100") << QStringList{"BCO=" + QString(150, 'x')} << "" << "" << QString(100, 'x') << "";
}

// Passes the lines straight to the parser, without a file; botaoPesquisaLeArquivo covers the way
// through the file dialog.
void TestInicializacao::arquivoDeConfiguracao()
{
    QFETCH(QStringList, linhas);
    QFETCH(QString, so);
    QFETCH(QString, ip);
    QFETCH(QString, bco);
    QFETCH(QString, usu);
    const ArquivoConfiguracaoAcesso c = LeArquivoConfiguracaoAcesso(linhas);
    QCOMPARE(c.sistemaOperacional, so);
    QCOMPARE(c.servidor, ip);
    QCOMPARE(c.banco, bco);
    QCOMPARE(c.usuarios, usu);
}

void TestInicializacao::botaoPesquisaLeArquivo()
{
    const QString arquivo = m_db->dir() + "/acesso.ini";
    QVERIFY(Win1252::writeLines(arquivo, {"SO=Linux", "IP=servidor", "BCO=/dados/Base.fdb", "USU=/dados/Usu.fdb"}));

    TfmManBDE f;
    f.show();
    // Nothing chosen: nothing changes.
    ModalRunner::enqueue([](QDialog *d) { d->reject(); });
    // The click does not return until the file dialog closes, so the step that rejects it is
    // queued first.
    QTest::mouseClick(f.BbPesq, Qt::LeftButton);
    QCOMPARE(f.EdNumTcp->text(), QString());

    // Capturing by reference works here because the click below runs the step before this function
    // ends.
    ModalRunner::enqueue([&](QDialog *d) {
        auto *dlg = qobject_cast<QFileDialog *>(d);
        QVERIFY(dlg);
        QCOMPARE(dlg->nameFilters(), QStringList("*.ini"));
        // This is the object name of the name field in Qt's own file dialog, so the test depends
        // on that dialog and not the platform's.
        auto *nome = dlg->findChild<QLineEdit *>("fileNameEdit");
        QVERIFY(nome);
        QTest::keyClicks(nome, arquivo);
        QTest::keyClick(nome, Qt::Key_Return);
    });
    QTest::mouseClick(f.BbPesq, Qt::LeftButton);
    QCOMPARE(f.EdNomOpe->currentText(), QString("Linux"));
    QCOMPARE(f.EdNumTcp->text(), QString("servidor"));
    QCOMPARE(f.EdNomArq->text(), QString("/dados/Base.fdb"));
    QCOMPARE(f.EdNomUsu->text(), QString("/dados/Usu.fdb"));

    QTest::mouseClick(f.bCriar, Qt::LeftButton);
    QCOMPARE(f.Resultado, QString("S"));
    const ConnectionProfile p = ConnectionProfile::load();
    // The host goes in front of both paths, the database's and the users'.
    QCOMPARE(p.servidor, QString("servidor:/dados/Base.fdb"));
    QCOMPARE(p.servidorUsuarios, QString("servidor:/dados/Usu.fdb"));
}

void TestInicializacao::splashComFigura()
{
    gravaPerfil(m_db->file());
    {
        TfmManApl splash;
        QCOMPARE(splash.Resultado, QString("S"));
        QVERIFY(splash.Image1); // the program's own picture
        QCOMPARE(splash.Image1->pixmap().size(), QSize(231, 150));
        QCOMPARE(splash.Label1->text(), QString("Aguarde..."));
        QCOMPARE(splash.size(), QSize(231, 189));
    }
    // A size of 20 by 10 differs from the built-in 231 by 150, so the pixmap's size tells which
    // picture was loaded.
    QImage figura(20, 10, QImage::Format_RGB32);
    figura.fill(Qt::red);
    QVERIFY(figura.save(Paths::dataDir() + "/splash.bmp", "BMP"));
    TfmManApl splash;
    QVERIFY(splash.Image1);
    QCOMPARE(splash.Image1->pixmap().size(), QSize(20, 10));
    QVERIFY(Respostas::mostradas().isEmpty());
}

void TestInicializacao::falhaDeConexao_data()
{
    QTest::addColumn<QString>("caso");
    // The column holds only the start of the message, since the path that follows changes with
    // each run.
    QTest::addColumn<QString>("inicio");
    QTest::newRow("missing database") << "falta" << "Banco de dados não encontrado: ";
    QTest::newRow("read-only database") << "leitura" << "O banco de dados ";
}

/// The database is at fault: the message names its path (what to check), not the profile. The
/// start-up does not wait for the connection: the login reports it at Conectar and stays.
void TestInicializacao::falhaDeConexao()
{
    QFETCH(QString, caso);
    QFETCH(QString, inicio);
    QString arquivo = m_db->dir() + "/nao-existe.fdb";
    if (caso == "leitura") {
        arquivo = m_db->dir() + "/somente-leitura.fdb";
        // A copy is used so that the file exists and is a valid database; only its permissions
        // stand in the way.
        QVERIFY(QFile::copy(m_db->file(), arquivo));
        QVERIFY(QFile::setPermissions(arquivo, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    }
    gravaPerfil(arquivo);
    // Closes the test database's connection, so that the isOpen check near the end speaks only for
    // the login attempt.
    Database::close();
    int encerramentos = 0;
    // The hook refers to a local counter, so it must be removed before this function returns.
    DefineEncerramento([&] { ++encerramentos; });
    DefineFabricaFormPrincipal([] { return new TfmManPri; });
    ModalRunner::enqueue([](QDialog *d) {
        auto *l = qobject_cast<TfmManLog *>(d);
        QVERIFY(l);
        Respostas::ok();
        QTest::keyClicks(l->EdUsuario, "demo");
        QTest::keyClicks(l->EdSenha, "demo");
        QTest::keyClick(l->EdSenha, Qt::Key_Return);
        QVERIFY(l->isVisible());
        QTest::mouseClick(l->bCancelar, Qt::LeftButton);
    });
    QCOMPARE(IniciaPrograma({"faturamento"}), Inicio::Pronto);
    // The login opens after IniciaPrograma has returned. Polling keeps the event loop running
    // while it opens, fails and is cancelled.
    QTRY_COMPARE(fmManPri->PrimeiraAtivacao, QString("S"));
    QCOMPARE(encerramentos, 1);
    QCOMPARE(Respostas::mostradas().size(), 1);
    const Respostas::Mensagem m = Respostas::ultima();
    QVERIFY2(m.texto().startsWith(inicio), qPrintable(m.texto()));
    QVERIFY2(m.texto().contains(arquivo), qPrintable(m.texto()));
    QVERIFY2(!m.texto().contains("conexao.ini"), qPrintable(m.texto()));
    QVERIFY(!Database::isOpen());
    // Ended here and not left to cleanup, so that the release of the lock can be checked below.
    EncerraPrograma();
    DefineEncerramento({});
    QVERIFY(!fmManGDB);
    // The lock is released: the next start is not taken for a second copy.
    QVERIFY(AdquireInstanciaUnica());
    // Gives back write access so the copy can be deleted with its folder. In the missing-database
    // row there is no file, and the result is ignored.
    QFile::setPermissions(arquivo, QFile::ReadOwner | QFile::WriteOwner);
}

void TestInicializacao::socketDoServicoNFe_data()
{
    QTest::addColumn<QString>("config"); // Config.ini; "-" for no file
    QTest::addColumn<bool>("conecta");
    QTest::addColumn<QString>("mensagem");
    // The place marker receives the port of the test's own server, known only once that is
    // listening.
    const QString servico = QStringLiteral("[SERVNFE]\nIP=127.0.0.1\nPORTA=%1\n");
    QTest::newRow("service enabled") << servico + "CONECTAR=Sim\n" << true << "";
    QTest::newRow("service not enabled") << servico << false << "";
    QTest::newRow("enabling switched off") << servico + "CONECTAR=Nao\n" << false << "";
    QTest::newRow("no settings file: no message") << "-" << false << "";
    // A bad port is reported (as a conversion error) and the start goes on, the socket as it was.
    QTest::newRow("bad port") << "[SERVNFE]\nIP=127.0.0.1\nPORTA=6x\nCONECTAR=Sim\n" << false
                              << "Conteúdo Inválido";
}

/// The data module's creation reads the NF-e service's settings and connects only when they
/// enable the service.
void TestInicializacao::socketDoServicoNFe()
{
    QFETCH(QString, config);
    QFETCH(bool, conecta);
    QFETCH(QString, mensagem);
    QTcpServer servico;
    // No port is given, so the system picks a free one; Config.ini is therefore written after this
    // line.
    QVERIFY(servico.listen(QHostAddress::LocalHost));
    if (config != "-")
        QVERIFY(Win1252::writeFile(Paths::settingsDir() + "/Config.ini", config.arg(servico.serverPort())));
    gravaPerfil(m_db->file());
    if (!mensagem.isEmpty())
        Respostas::ok();

    QCOMPARE(IniciaPrograma({"faturamento"}), Inicio::Pronto);
    QVERIFY(fmManGDB);
    SocketNFe &socket = SocketNFePrincipal();
    // The global accessor and the data module must hand out the same object, otherwise two sockets
    // could connect.
    QCOMPARE(&socket, fmManGDB->socketNFe());
    QVERIFY(!socket.TimeSocket->isActive());
    if (mensagem.isEmpty())
        QVERIFY(Respostas::mostradas().isEmpty());
    else
        QVERIFY2(Respostas::ultima().texto().contains(mensagem), qPrintable(Respostas::ultima().texto()));
    QVERIFY(!gSenhaBanco.isEmpty() || mensagem.isEmpty()); // the module's later steps ran

    if (conecta) {
        QCOMPARE(socket.servidor(), QString("127.0.0.1"));
        QCOMPARE(socket.porta(), servico.serverPort());
        QVERIFY(servico.waitForNewConnection(5000));
        QTRY_COMPARE(socket.CliSocket->state(), QAbstractSocket::ConnectedState);
        // A notification of the service reaches the program.
        QTcpSocket *par = servico.nextPendingConnection();
        Respostas::ok();
        // The byte e7 is the c with cedilla in Windows-1252, and the escape ends there because the
        // next letter is no hex digit. Of the fields between the double bars the third is shown as
        // the message.
        par->write("ORDAVIA||AQUI||Servi\xe7o ativo||");
        QVERIFY(par->waitForBytesWritten(5000));
        QTRY_COMPARE(Respostas::mostradas().size(), 1);
        QCOMPARE(Respostas::ultima().texto(), QString("Serviço ativo"));
        // Reconnecting the database (the login) keeps the one connection.
        fmManGDB->ConectaDbMain();
        // Gives a second connection, if one were made, time to reach the server before its absence
        // is checked.
        QTest::qWait(100);
        QVERIFY(!servico.hasPendingConnections());
        QCOMPARE(socket.CliSocket->state(), QAbstractSocket::ConnectedState);
    } else {
        // Waits the full 300 ms, since the absence of a connection can only be seen by letting
        // time pass.
        QVERIFY(!servico.waitForNewConnection(300));
        QCOMPARE(socket.CliSocket->state(), QAbstractSocket::UnconnectedState);
    }
}

// Qt's own dialogs (the file dialog of a saved XML, an input dialog) speak the clerk's language.
void TestInicializacao::dialogosDoQtEmPortugues()
{
    QVERIFY(InstalaTraducaoQt());
    QVERIFY(InstalaTraducaoQt()); // once
    // Built after the translation is installed, because the buttons take their texts when they are
    // created.
    QDialogButtonBox botoes(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
    QCOMPARE(botoes.button(QDialogButtonBox::Cancel)->text(), QString("Cancelar"));
    // The ampersand marks the shortcut letter and can stand anywhere in the text, so it is removed
    // before comparing.
    QCOMPARE(botoes.button(QDialogButtonBox::Save)->text().remove('&'), QString("Salvar"));
}

QUARVEL_TEST_MAIN(TestInicializacao)
#include "tst_inicializacao.moc"
