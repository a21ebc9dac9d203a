#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "Respostas.h"
#include "TestDatabase.h"
#include "frame/Inicializacao.h"
#include "frame/TfmManLog.h"
#include "frame/TfmManPri.h"
#include "platform/db/ConnectionProfile.h"
#include "platform/db/Database.h"
#include "platform/widgets/ModalRunner.h"
#include "services/Globais.h"
#include "services/TfmManGDB.h"

namespace {

/// Holds the connection the start-up opens ahead until the test lets it go.
class Portao
{
public:
    void espera()
    {
        std::unique_lock<std::mutex> trava(m_mutex);
        m_cv.wait(trava, [this] { return m_aberto; });
    }
    void abre()
    {
        {
            std::lock_guard<std::mutex> trava(m_mutex);
            m_aberto = true;
        }
        m_cv.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_aberto = false;
};

void tentaLogin(TfmManLog *l, const QString &usuario, const QString &senha)
{
    l->EdUsuario->clear();
    QTest::keyClicks(l->EdUsuario, usuario);
    l->EdSenha->clear();
    QTest::keyClicks(l->EdSenha, senha);
    QTest::keyClick(l->EdSenha, Qt::Key_Return);
}

/// What the login looked like while Conectar waited for the connection.
struct Espera
{
    bool houve = false;
    QString legenda;
    bool habilitado = true;
    bool senhaSoLeitura = false;
    int cursor = -1;
};

}

/// The program's start-up shows the login window without waiting for the database: the engine
/// starts and attaches on a thread, and only Conectar waits for it.
class TestLoginAntecipado : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void conectarEsperaAConexao_data();
    void conectarEsperaAConexao();
    void cancelarDuranteAEspera();

private:
    void gravaPerfil(const QString &servidor);
    /// Calls `quando` once Conectar is waiting (disabled), from the event loop of the wait.
    void aoEsperar(TfmManLog *l, std::function<void()> quando);

    std::unique_ptr<TestDatabase> m_db;
    std::shared_ptr<Portao> m_portao;
    int m_encerramentos = 0;
};

void TestLoginAntecipado::init()
{
    m_db = std::make_unique<TestDatabase>(true);
    // The program starts with nothing open.
    Database::close();
    LimpaGlobais();
    Respostas::limpa();
    ModalRunner::clear();
    m_encerramentos = 0;
    DefineEncerramento([this] { ++m_encerramentos; });
    DefineFabricaFormPrincipal([] { return new TfmManPri; });
    m_portao = std::make_shared<Portao>();
    Database::setAheadHook([p = m_portao] { p->espera(); });
}

void TestLoginAntecipado::cleanup()
{
    m_portao->abre();
    Database::setAheadHook({});
    EncerraPrograma();
    DefineFabricaFormPrincipal({});
    DefineEncerramento({});
    QCOMPARE(ModalRunner::pending(), 0);
    ModalRunner::clear();
    Respostas::limpa();
    m_db.reset();
    LimpaGlobais();
}

void TestLoginAntecipado::gravaPerfil(const QString &servidor)
{
    ConnectionProfile p;
    p.servidor = servidor;
    p.senhaPadrao = "test";
    QVERIFY(p.save());
}

void TestLoginAntecipado::aoEsperar(TfmManLog *l, std::function<void()> quando)
{
    // Looked at on every turn of the event loop until the button is disabled: the login's own
    // first turn comes before its wait.
    auto *olha = new QTimer(l);
    olha->setInterval(0);
    connect(olha, &QTimer::timeout, l, [olha, l, quando] {
        if (l->bConectar->isEnabled())
            return;
        olha->stop();
        olha->deleteLater();
        quando();
    });
    olha->start();
}

void TestLoginAntecipado::conectarEsperaAConexao_data()
{
    QTest::addColumn<QString>("arquivo"); // "base", "leitura" (read-only copy), "falta" (no file)
    QTest::addColumn<bool>("esperaNoConectar");
    QTest::addColumn<QString>("mensagem"); // the start of the message shown at Conectar
    QTest::newRow("connection ready before Conectar") << "base" << false << "";
    QTest::newRow("connection still under way at Conectar") << "base" << true << "";
    QTest::newRow("connection failing, waited for") << "leitura" << true << "O banco de dados ";
    QTest::newRow("no database file") << "falta" << false << "Banco de dados não encontrado: ";
}

void TestLoginAntecipado::conectarEsperaAConexao()
{
    QFETCH(QString, arquivo);
    QFETCH(bool, esperaNoConectar);
    QFETCH(QString, mensagem);
    QString servidor = m_db->file();
    if (arquivo == "leitura") {
        servidor = m_db->dir() + "/somente-leitura.fdb";
        QVERIFY(QFile::copy(m_db->file(), servidor));
        QVERIFY(QFile::setPermissions(servidor, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    } else if (arquivo == "falta") {
        servidor = m_db->dir() + "/ainda-nao.fdb";
    }
    gravaPerfil(servidor);

    Espera espera;
    ModalRunner::enqueue([&](QDialog *d) {
        auto *l = qobject_cast<TfmManLog *>(d);
        QVERIFY(l);
        // The window is up and usable while the engine has not attached yet.
        QVERIFY(l->isVisible());
        QVERIFY(!Database::isOpen());
        QCOMPARE(Database::openingAhead(), arquivo != "falta");
        if (esperaNoConectar) {
            aoEsperar(l, [&, l] {
                espera.houve = true;
                espera.legenda = l->bConectar->text();
                espera.habilitado = l->bConectar->isEnabled();
                espera.senhaSoLeitura = l->EdSenha->isReadOnly();
                espera.cursor = QApplication::overrideCursor() ? int(QApplication::overrideCursor()->shape()) : -1;
                QVERIFY(Database::openingAhead());
                m_portao->abre();
            });
        } else {
            m_portao->abre();
            QTRY_VERIFY(!Database::openingAhead());
        }
        if (!mensagem.isEmpty())
            Respostas::ok();
        tentaLogin(l, "demo", "demo");
        if (mensagem.isEmpty())
            return;
        // Reported at Conectar; the window stays, the connection not made, the button back.
        QCOMPARE(l->result(), 0);
        QVERIFY(l->isVisible());
        QVERIFY(!Database::isOpen());
        QCOMPARE(l->bConectar->text(), QString("Co&nectar"));
        QVERIFY(l->bConectar->isEnabled());
        QCOMPARE(Respostas::mostradas().size(), 1);
        QCOMPARE(Respostas::ultima().icone, QString("ERRO"));
        QVERIFY2(Respostas::ultima().texto().startsWith(mensagem), qPrintable(Respostas::ultima().texto()));
        QVERIFY2(Respostas::ultima().texto().contains(servidor), qPrintable(Respostas::ultima().texto()));
        // Nothing is lost: with the cause mended, Conectar again logs in.
        if (arquivo == "leitura")
            QVERIFY(QFile::setPermissions(servidor, QFile::ReadOwner | QFile::WriteOwner));
        else
            QVERIFY(QFile::copy(m_db->file(), servidor));
        tentaLogin(l, "demo", "demo");
    });

    QCOMPARE(IniciaPrograma({"faturamento"}), Inicio::Pronto);
    // The engine is left for the login window: nothing loads beside the windows' own start.
    QVERIFY(!Database::openingAhead());
    QVERIFY(fmManGDB);
    QVERIFY(fmManPri);
    QTRY_COMPARE(fmManPri->PrimeiraAtivacao, QString("N"));

    QCOMPARE(espera.houve, esperaNoConectar);
    if (esperaNoConectar) {
        QCOMPARE(espera.legenda, QString("Aguarde..."));
        QVERIFY(!espera.habilitado);
        QVERIFY(espera.senhaSoLeitura);
        QCOMPARE(espera.cursor, int(Qt::WaitCursor));
    }
    QCOMPARE(Respostas::mostradas().size(), mensagem.isEmpty() ? 0 : 1);
    QVERIFY(Database::isOpen());
    QCOMPARE(Database::currentParams().user, QString("DEMO"));
    QCOMPARE(Database::currentParams().server, servidor);
    QCOMPARE(ContextoAtual().codUsu, 10);
    QCOMPARE(fmManPri->windowTitle(), QString("Quarvel Faturamento - DEMO"));
    // The data module's lists came with the login's connection.
    QVERIFY(!fmManGDB->SQLPIS().isEmpty());
    QVERIFY(!QApplication::overrideCursor());
}

/// Cancelar while Conectar waits ends the wait and the program, with nothing reported.
void TestLoginAntecipado::cancelarDuranteAEspera()
{
    gravaPerfil(m_db->file());
    ModalRunner::enqueue([&](QDialog *d) {
        auto *l = qobject_cast<TfmManLog *>(d);
        QVERIFY(l);
        aoEsperar(l, [l] { QTest::mouseClick(l->bCancelar, Qt::LeftButton); });
        tentaLogin(l, "demo", "demo");
        QCOMPARE(l->result(), int(QDialog::Rejected));
    });
    QCOMPARE(IniciaPrograma({"faturamento"}), Inicio::Pronto);
    QTRY_COMPARE(fmManPri->PrimeiraAtivacao, QString("S"));
    QCOMPARE(m_encerramentos, 1);
    QVERIFY(Respostas::mostradas().isEmpty());
    QVERIFY(!Database::isOpen());
    QVERIFY(!QApplication::overrideCursor());
}

QUARVEL_TEST_MAIN(TestLoginAntecipado)
#include "tst_login_antecipado.moc"
