#include <QApplication>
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
#include "platform/widgets/Application.h"
#include "platform/widgets/ModalRunner.h"
#include "services/Globais.h"
#include "services/TraducaoErros.h"
#include "servidor_fixture.h"

namespace {
const QString kPerdida = QStringLiteral("A conexão com o banco de dados foi perdida (o servidor parou ou a rede caiu).\n"
                                        "A operação não foi concluída e o que não foi gravado continua na tela.\n"
                                        "Repita a operação: o sistema se conecta de novo ao servidor.");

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

QUARVEL_SERVIDOR_TEST_MAIN(TestServidorQueda, nullptr)
#include "tst_servidor_queda.moc"
