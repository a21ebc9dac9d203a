#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

#include "Respostas.h"
#include "TestDatabase.h"
#include "frame/TfmManPar.h"
#include "frame/TfmManPri.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/VigiaComandos.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/ModalRunner.h"
#include "services/Globais.h"
#include "services/TraducaoErros.h"
#include "servidor_fixture.h"

namespace {
const QString kPerdida = QStringLiteral("A conexão com o banco de dados foi perdida (o servidor parou ou a rede caiu).\n"
                                        "A operação não foi concluída e o que não foi gravado continua na tela.\n"
                                        "Repita a operação: o sistema se conecta de novo ao servidor.");

/// The messages of a lost connection among those shown (the confirmations left out).
int mensagensDePerda()
{
    int n = 0;
    for (const Respostas::Mensagem &m : Respostas::mostradas())
        if (m.texto().startsWith(QStringLiteral("A conexão com o banco de dados foi perdida"))
            || m.texto().startsWith(QStringLiteral("O servidor do banco de dados não respondeu")))
            ++n;
    return n;
}

/// Lets a frozen server go on after `segundos`, should the test's call never return: the test
/// then fails instead of waiting as long as the server stays frozen.
class Descongela
{
public:
    Descongela(ServerFixture &servidor, int segundos)
        : m_thread([this, &servidor, segundos] {
              std::unique_lock<std::mutex> trava(m_mutex);
              if (!m_cv.wait_for(trava, std::chrono::seconds(segundos), [this] { return m_fim; })) {
                  m_descongelou = true;
                  servidor.freeze(false);
              }
          })
    {
    }
    ~Descongela() { termina(); }
    void termina()
    {
        {
            std::lock_guard<std::mutex> trava(m_mutex);
            m_fim = true;
        }
        m_cv.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }
    bool descongelou() const { return m_descongelou; }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_fim = false;
    std::atomic<bool> m_descongelou{false};
    std::thread m_thread;
};

QString usuarioEPapel()
{
    QSqlQuery q = Database::exec(QStringLiteral("select current_user, current_role from rdb$database"));
    return q.next() ? Database::cleaned(q.value(0)).toString() + "/" + Database::cleaned(q.value(1)).toString()
                    : QString();
}
}

/// A desk whose server goes away (stopped or killed) and comes back: the person reads a clear
/// message, what was typed stays, and the program goes on without a restart.
class TestServidorQueda : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void quedaAoGravarParametros_data();
    void quedaAoGravarParametros();
    void servidorAindaParado();
    void umaMensagemEnquantoParado_data();
    void umaMensagemEnquantoParado();
    void servidorCongeladoDuranteAGravacao_data();
    void servidorCongeladoDuranteAGravacao();

private:
    QVariant valor(const QString &sql) { return m_base.servidor.valueAsSysdba(BaseNoServidor::arquivo(), sql); }
    void reiniciaServidor(bool matar);
    BaseNoServidor m_base;
    QPointer<TfmManPar> m_form;
};

void TestServidorQueda::initTestCase()
{
    InstalaTratamentoErros();
    if (!m_base.prepara())
        QFAIL(qPrintable(m_base.erro()));
}

void TestServidorQueda::init()
{
    LimpaGlobais();
    Respostas::limpa();
    ModalRunner::clear();
    if (!m_base.servidor.isRunning())
        QVERIFY2(m_base.servidor.start(), qPrintable(m_base.servidor.error()));
}

void TestServidorQueda::cleanup()
{
    m_base.servidor.freeze(false);
    delete m_form;
    Sai();
    DefineEncerramento({});
    LimpaGlobais();
}

void TestServidorQueda::reiniciaServidor(bool matar)
{
    m_base.servidor.stop(matar);
    QVERIFY(!m_base.servidor.isRunning());
    QVERIFY2(m_base.servidor.start(), qPrintable(m_base.servidor.error()));
}

void TestServidorQueda::quedaAoGravarParametros_data()
{
    QTest::addColumn<bool>("matar");
    QTest::newRow("server stopped and started again") << false;
    QTest::newRow("server killed and started again") << true;
}

void TestServidorQueda::quedaAoGravarParametros()
{
    QFETCH(bool, matar);
    QCOMPARE(EntraComo("demo", "demo"), int(QDialog::Accepted));
    gDireitos = "SSSSS";
    m_form = new TfmManPar;
    m_form->show();
    QApplication::setActiveWindow(m_form);
    QVERIFY(QTest::qWaitForWindowActive(m_form));
    m_form->EdQtdLin->setFocus();
    m_form->EdQtdLin->selectAll();
    QTest::keyClicks(m_form->EdQtdLin, "24");

    reiniciaServidor(matar);

    Respostas::ok(); // confirm
    Respostas::ok(); // the message
    QTest::mouseClick(m_form->bSalvar, Qt::LeftButton);
    QCOMPARE(Respostas::mostradas().size(), 2);
    QCOMPARE(Respostas::ultima().texto(), kPerdida);
    QVERIFY(!TransactionScope::active());
    // What was typed stays, still being edited.
    QCOMPARE(m_form->FatPar->state(), Query::Edit);
    QCOMPARE(m_form->EdQtdLin->text(), QString("24"));
    QCOMPARE(valor("select QtdLin from FatPar where ID_FATPAR = 1").toInt(), 19);

    // Saving again connects again, as the same user with the same role, and saves.
    Respostas::limpa();
    Respostas::ok();
    QTest::mouseClick(m_form->bSalvar, Qt::LeftButton);
    QCOMPARE(Respostas::mostradas().size(), 1);
    QCOMPARE(Respostas::ultima().texto(), QString("Confirma Alterações"));
    QCOMPARE(valor("select QtdLin from FatPar where ID_FATPAR = 1").toInt(), 24);
    QVERIFY(!Database::connectionLost());
    QCOMPARE(usuarioEPapel(), QString("DEMO/QUARVEL"));
    QCOMPARE(ContextoAtual().codUsu, 10); // the same run: nobody logged in again
    QCOMPARE(m_form->FatPar->state(), Query::Edit);
    QVERIFY(m_base.servidor.runAsSysdba(BaseNoServidor::arquivo(), "update FatPar set QtdLin = 19;"));
}

void TestServidorQueda::servidorAindaParado()
{
    QCOMPARE(EntraComo("demo", "demo"), int(QDialog::Accepted));
    Query empresas;
    empresas.setSql("select CodEmp, ApeEmp from GerEmp order by CodEmp");
    empresas.open();
    const int linhas = empresas.recordCount();
    QVERIFY(linhas > 0);

    m_base.servidor.stop(false);
    // The first use after the drop: the message of a lost connection.
    try {
        Database::scalar("select count(*) from GerEmp");
        QFAIL("a read on a stopped server did not fail");
    } catch (const DbError &e) {
        QVERIFY(e.connectionLost());
        QCOMPARE(e.sqlCode(), 0);
        QCOMPARE(QString::fromUtf8(e.what()), kPerdida);
    }
    QVERIFY(Database::connectionLost());
    // While the server is down, each try says so, naming the server.
    for (int i = 0; i < 2; ++i) {
        try {
            Database::scalar("select count(*) from GerEmp");
            QFAIL("a read on a stopped server did not fail");
        } catch (const DbError &e) {
            QVERIFY(e.connectionLost());
            QCOMPARE(QString::fromUtf8(e.what()),
                     QString("A conexão com o banco de dados foi perdida e o servidor localhost/%1 ainda não responde.\n"
                             "O que não foi gravado continua na tela: repita a operação quando o servidor voltar.")
                         .arg(m_base.servidor.port()));
        }
        QVERIFY(Database::connectionLost());
    }
    try {
        TransactionScope t;
        QFAIL("a transaction began on a stopped server");
    } catch (const DbError &e) {
        QVERIFY(e.connectionLost());
    }
    QVERIFY(!TransactionScope::active());
    QCOMPARE(empresas.recordCount(), linhas); // the rows read before stay

    // The server is back: the next use connects again.
    QVERIFY2(m_base.servidor.start(), qPrintable(m_base.servidor.error()));
    empresas.refresh();
    QCOMPARE(empresas.recordCount(), linhas);
    QVERIFY(!Database::connectionLost());
    QCOMPARE(usuarioEPapel(), QString("DEMO/QUARVEL"));
    {
        TransactionScope t;
        Database::exec("update GerPar set TmpLog = 7");
        t.commit();
    }
    QCOMPARE(valor("select TmpLog from GerPar").toInt(), 7);
    QVERIFY(m_base.servidor.runAsSysdba(BaseNoServidor::arquivo(), "update GerPar set TmpLog = 0;"));
}

void TestServidorQueda::umaMensagemEnquantoParado_data()
{
    QTest::addColumn<bool>("noFormulario");
    QTest::addColumn<bool>("matar");
    QTest::newRow("saving the parameters, server stopped") << true << false;
    QTest::newRow("saving the parameters, server killed") << true << true;
    QTest::newRow("refreshing a list, server stopped") << false << false;
}

/// The server goes away while the person works: one message says so, the tries that follow
/// while it is down say nothing more, and the first one after it is back goes through.
void TestServidorQueda::umaMensagemEnquantoParado()
{
    QFETCH(bool, noFormulario);
    QFETCH(bool, matar);
    QCOMPARE(EntraComo("demo", "demo"), int(QDialog::Accepted));
    gDireitos = "SSSSS";
    Query empresas;
    empresas.setSql("select CodEmp, ApeEmp from GerEmp order by CodEmp");
    empresas.open();
    const int linhas = empresas.recordCount();
    if (noFormulario) {
        m_form = new TfmManPar;
        m_form->show();
        QApplication::setActiveWindow(m_form);
        QVERIFY(QTest::qWaitForWindowActive(m_form));
        m_form->EdQtdLin->setFocus();
        m_form->EdQtdLin->selectAll();
        QTest::keyClicks(m_form->EdQtdLin, "23");
    }
    const auto opera = [&] {
        if (noFormulario) {
            Respostas::okVarias(2); // the confirmation and, maybe, a message
            QTest::mouseClick(m_form->bSalvar, Qt::LeftButton);
        } else {
            Respostas::ok();
            Application::guard([&] { empresas.refresh(); });
        }
    };

    m_base.servidor.stop(matar);
    for (int i = 0; i < 6; ++i)
        opera();
    QCOMPARE(mensagensDePerda(), 1);
    QVERIFY(!TransactionScope::active());
    QVERIFY(Database::connectionLost());
    if (noFormulario) {
        QCOMPARE(m_form->FatPar->state(), Query::Edit);
        QCOMPARE(m_form->EdQtdLin->text(), QString("23"));
    }

    // The server is back: the next try connects again and goes through without a word.
    QVERIFY2(m_base.servidor.start(), qPrintable(m_base.servidor.error()));
    Respostas::limpa();
    ModalRunner::clear();
    opera();
    QCOMPARE(mensagensDePerda(), 0);
    QVERIFY(!Database::connectionLost());
    if (noFormulario) {
        QCOMPARE(valor("select QtdLin from FatPar where ID_FATPAR = 1").toInt(), 23);
        QVERIFY(m_base.servidor.runAsSysdba(BaseNoServidor::arquivo(), "update FatPar set QtdLin = 19;"));
    } else {
        QCOMPARE(empresas.recordCount(), linhas);
    }

    // A second loss is told again.
    Respostas::limpa();
    ModalRunner::clear();
    m_base.servidor.stop(matar);
    opera();
    opera();
    QCOMPARE(mensagensDePerda(), 1);
}

void TestServidorQueda::servidorCongeladoDuranteAGravacao_data()
{
    QTest::addColumn<bool>("naConfirmacao");
    QTest::newRow("frozen before a statement of the transaction") << false;
    QTest::newRow("frozen before the commit") << true;
}

/// The server freezes (it keeps the connection and answers nothing) in the middle of a save: the
/// call gives up after the statement time-out instead of waiting for as long as the freeze, the
/// person reads why, nothing of the save is half-written (a statement cut before the commit is
/// rolled back; a commit cut on its way may have reached the server, and the person is told to
/// check), and the next operation after the server comes back connects again and goes through.
void TestServidorQueda::servidorCongeladoDuranteAGravacao()
{
    QFETCH(bool, naConfirmacao);
    QCOMPARE(EntraComo("demo", "demo"), int(QDialog::Accepted));
    QVERIFY(VigiaComandos::conexoesVigiadas() > 0);
    const int limite = Database::statementTimeout();
    QCOMPARE(limite, ConnectionParams::defaultStatementTimeout());
    Database::setStatementTimeout(2);
    const int antes = valor("select TmpLog from GerPar").toInt();
    const int qtdAntes = valor("select QtdLin from FatPar where ID_FATPAR = 1").toInt();

    Respostas::okVarias(3);
    QElapsedTimer relogio;
    {
        Descongela seguranca(m_base.servidor, 150);
        relogio.start();
        Application::guard([&] {
            TransactionScope t;
            Database::exec("update GerPar set TmpLog = TmpLog + 5");
            if (naConfirmacao) {
                Database::exec("update FatPar set QtdLin = QtdLin + 1 where ID_FATPAR = 1");
                m_base.servidor.freeze(true);
            } else {
                m_base.servidor.freeze(true);
                Database::exec("update FatPar set QtdLin = QtdLin + 1 where ID_FATPAR = 1");
            }
            t.commit();
        });
        seguranca.termina();
        QVERIFY2(!seguranca.descongelou(), "the call waited for as long as the server stayed frozen");
    }
    QVERIFY2(relogio.elapsed() < 120000, qPrintable(QString::number(relogio.elapsed())));
    QVERIFY(!TransactionScope::active());
    QVERIFY(Database::connectionLost());
    QVERIFY(Database::statementTimedOut());
    QCOMPARE(Respostas::mostradas().size(), 1);
    if (naConfirmacao) {
        // The commit may have reached the server before it froze: the person is told to check.
        QVERIFY(VigiaComandos::ultimoCorteNaConfirmacao());
        QVERIFY2(Respostas::ultima().texto().startsWith(
                     QStringLiteral("O servidor do banco de dados não respondeu em 2 segundos à confirmação da gravação")),
                 qPrintable(Respostas::ultima().texto()));
        QVERIFY(Respostas::ultima().texto().contains(QStringLiteral("confira os dados")));
    } else {
        QVERIFY(!VigiaComandos::ultimoCorteNaConfirmacao());
        QCOMPARE(Respostas::ultima().texto(), DbError::statementTimeoutMessage(2));
    }

    // The server goes on and drops the connection that was cut; the next operation connects again.
    m_base.servidor.freeze(false);
    QTRY_COMPARE_WITH_TIMEOUT(valor("select count(*) from mon$attachments a where a.mon$user = 'DEMO'").toInt(), 0,
                              60000);
    const int tmpLog = valor("select TmpLog from GerPar").toInt();
    const int qtdLin = valor("select QtdLin from FatPar where ID_FATPAR = 1").toInt();
    if (naConfirmacao) {
        // Nothing half-done: both changes were committed, or neither.
        QVERIFY2((tmpLog == antes && qtdLin == qtdAntes) || (tmpLog == antes + 5 && qtdLin == qtdAntes + 1),
                 qPrintable(QString("%1 %2").arg(tmpLog).arg(qtdLin)));
    } else {
        // A statement cut before the commit: the server rolled the whole transaction back.
        QCOMPARE(tmpLog, antes);
        QCOMPARE(qtdLin, qtdAntes);
    }
    Respostas::limpa();
    ModalRunner::clear();
    {
        TransactionScope t;
        Database::exec("update GerPar set TmpLog = 7");
        t.commit();
    }
    QVERIFY(!Database::connectionLost());
    QVERIFY(!Database::statementTimedOut());
    QCOMPARE(Database::statementTimeout(), 2); // kept across the opening again
    QCOMPARE(usuarioEPapel(), QString("DEMO/QUARVEL"));
    QCOMPARE(valor("select TmpLog from GerPar").toInt(), 7);
    QVERIFY(m_base.servidor.runAsSysdba(
        BaseNoServidor::arquivo(),
        QString("update GerPar set TmpLog = %1; update FatPar set QtdLin = %2 where ID_FATPAR = 1;").arg(antes).arg(qtdAntes)));
    Database::setStatementTimeout(limite);
}

QUARVEL_SERVIDOR_TEST_MAIN(TestServidorQueda, nullptr)
#include "tst_servidor_queda.moc"
