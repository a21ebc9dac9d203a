#include <memory>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include "app/Globais.h"
#include "app/Replicacao.h"
#include "app/TfmManGDB.h"
#include "app/TfmManPri.h"
#include "platform/db/ConnectionProfile.h"
#include "platform/db/Database.h"
#include "platform/files/IniFile.h"
#include "platform/widgets/ModalRunner.h"
#include "TestDatabase.h"

class TestReplicacao : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { m_db = std::make_unique<TestDatabase>(true); }
    void cleanupTestCase()
    {
        delete m_pri;
        LimpaGlobais();
        m_db.reset();
    }

    void switchOffCallsNothing();
    void withoutBranchDatabaseNothingIsReplicated();
    void branchNamedInTheProfile();

private:
    std::unique_ptr<TestDatabase> m_db;
    TfmManPri *m_pri = nullptr;
};

void TestReplicacao::switchOffCallsNothing()
{
    const int antes = Replicacao::membrosChamados();
    Replicacao::AposGravarRegra(QStringLiteral("001"), QStringLiteral("S"));
    QCOMPARE(Replicacao::membrosChamados(), antes); // no main form
    m_pri = new TfmManPri;
    QVERIFY(!m_pri->ReplicacaoAtiva);
    QVERIFY(!Replicacao::Ativa());
    Replicacao::AposGravarRegra(QStringLiteral("001"), QStringLiteral("S"));
    Replicacao::AposGravarEstadoRegra(QStringLiteral("SP"), QStringLiteral("001"), QStringLiteral("S"));
    QCOMPARE(Replicacao::membrosChamados(), antes);
}

void TestReplicacao::withoutBranchDatabaseNothingIsReplicated()
{
    QVERIFY(m_pri);
    QVERIFY(!Replicacao::AliasExiste(QStringLiteral("Quarvel_01")));
    m_pri->ReplicacaoAtiva = true;
    const int antes = Replicacao::membrosChamados();
    Replicacao::AposGravarRegra(QStringLiteral("001"), QStringLiteral("S"));
    Replicacao::AposGravarEstadoRegra(QStringLiteral("SP"), QStringLiteral("001"), QStringLiteral("S"));
    Replicacao::ReplicaIPI(QStringLiteral("01"), QStringLiteral("S"));
    Replicacao::ReplicaICM(QStringLiteral("01"), QStringLiteral("S"));
    Replicacao::ReplicaGerUfe(QStringLiteral("SP"));
    QCOMPARE(Replicacao::membrosChamados(), antes + 5);
    QCOMPARE(Replicacao::procedimentosExecutados(), 0);
    QCOMPARE(ModalRunner::history().size(), 0); // no message either
    m_pri->ReplicacaoAtiva = false;
}

/// A branch database named in the connection profile is wired by the data module; a saved
/// rule reaches it only with the switch on and EstPar.REPLICA_REGRAS "1".
void TestReplicacao::branchNamedInTheProfile()
{
    const QString filial = m_db->dir() + "/filial.fdb";
    Database::createDatabaseFile(filial, "SYSDBA", "test");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QIBASE", "preparaFilial");
        db.setDatabaseName(filial);
        db.setUserName("SYSDBA");
        db.setPassword("test");
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec("create table RecebidoStr (CODSTR varchar(10), TIPSTR varchar(10), NOMSTR varchar(60))"));
        QVERIFY(q.exec("create procedure REPLIC_ESTSTR (VICODSTR varchar(10), VITIPSTR varchar(10), VINOMSTR varchar(60))"
                       " as begin insert into RecebidoStr values (:VICODSTR, :VITIPSTR, :VINOMSTR); end"));
        db.close();
    }
    QSqlDatabase::removeDatabase("preparaFilial");

    ConnectionProfile perfil;
    perfil.servidor = m_db->file();
    perfil.senhaPadrao = "test";
    perfil.senhaAlternativa = "test";
    QVERIFY(perfil.save());
    IniFile ini(ConnectionProfile::fileName());
    QVERIFY(ini.writeString("Quarvel_01", "Servidor", filial));
    TestDatabase::run("insert into EstStr (CODSTR, TIPSTR, NOMSTR) values ('900', 'Saida', 'REGRA DA FILIAL');\n"
                      "insert into EstPar (ID_ESTPAR, REPLICA_REGRAS) values (1, '0');\n");

    if (!m_pri)
        m_pri = new TfmManPri;
    auto *dm = new TfmManGDB(perfil, ArgumentosConexao{});
    fmManGDB = dm;
    QVERIFY(Replicacao::AliasExiste("Quarvel_01"));
    QVERIFY(!Replicacao::AliasExiste("Quarvel_02"));
    const auto recebidas = [] {
        QSqlQuery q(QSqlDatabase::database("Quarvel_01"));
        q.exec("select count(*) from RecebidoStr");
        return q.next() ? q.value(0).toInt() : -1;
    };
    const int antes = Replicacao::procedimentosExecutados();

    Replicacao::AposGravarRegra("900", "Saida"); // switch off: nothing
    m_pri->ReplicacaoAtiva = true;
    Replicacao::AposGravarRegra("900", "Saida"); // REPLICA_REGRAS "0": nothing
    QCOMPARE(Replicacao::procedimentosExecutados(), antes);
    TestDatabase::run("update EstPar set REPLICA_REGRAS = '1';\n");
    Replicacao::AposGravarRegra("900", "Saida");
    Replicacao::AposGravarRegra("999", "Saida"); // no such rule: nothing
    // A state row whose replication fails is rolled back without a word.
    Replicacao::AposGravarEstadoRegra("SP", "900", "Saida");
    m_pri->ReplicacaoAtiva = false;
    QCOMPARE(Replicacao::procedimentosExecutados(), antes + 1);
    QCOMPARE(recebidas(), 1);
    QCOMPARE(ModalRunner::history().size(), 0);

    delete dm;
    QVERIFY(!Replicacao::AliasExiste("Quarvel_01"));
    ini.eraseSection("Quarvel_01");
}

QUARVEL_TEST_MAIN(TestReplicacao)
#include "tst_replicacao.moc"
