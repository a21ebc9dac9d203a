#include <memory>

#include <QTest>

#include "app/Globais.h"
#include "app/Replicacao.h"
#include "app/TfmManPri.h"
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

QUARVEL_TEST_MAIN(TestReplicacao)
#include "tst_replicacao.moc"
