/*
 * Checks the password hash against known values and checks where its salt comes from. The data
 * tests call CriptografaSenha with an explicit salt, while salDaConfiguracao uses the one-argument
 * form, which takes the salt SalDasSenhas reads from the settings. init() builds a fresh
 * TestDatabase before each data row and cleanup() deletes it.
 */
#include <stdexcept>

#include <QTest>

#include "TestDatabase.h"
#include "platform/files/IniFile.h"
#include "platform/files/Paths.h"
#include "services/Senhas.h"

/// Expected hashes computed with the system's crypt(3) (traditional DES), applied twice.
class TestSenhas : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void criptografa_data();
    void criptografa();
    void salDaConfiguracao();
    void salInvalidoRecusado_data();
    void salInvalidoRecusado();

private:
    TestDatabase *m_db = nullptr;
};

void TestSenhas::init() { m_db = new TestDatabase(false); }

void TestSenhas::cleanup()
{
    delete m_db;
    m_db = nullptr;
}

void TestSenhas::criptografa_data()
{
    QTest::addColumn<QString>("senha");
    QTest::addColumn<QString>("sal");
    QTest::addColumn<QString>("hash");
    QTest::newRow("demo") << "DEMO"
                          << "QV"
                          << "fCEUXWlSsRc";
    QTest::newRow("minusculas diferem") << "demo"
                                        << "QV"
                                        << "t5r9X0Nyv2.";
    QTest::newRow("vazia") << ""
                           << "QV"
                           << "16N99JKlyhs";
    QTest::newRow("oito caracteres") << "ABCDEFGH"
                                     << "QV"
                                     << "hSkT.s/2eiA";
    // Traditional DES crypt uses at most eight characters, so ABCDEFGHIJK must hash exactly like
    // ABCDEFGH in the row above.
    QTest::newRow("so os oito primeiros contam") << "ABCDEFGHIJK"
                                                 << "QV"
                                                 << "hSkT.s/2eiA";
    QTest::newRow("digitos") << "SENHA123"
                             << "QV"
                             << "iEfnCufq8yY";
    QTest::newRow("outro sal") << "DEMO"
                               << "ab"
                               << "DgjJzLiIQYw";
    // Full stop and slash belong to the crypt salt alphabet (a-z, A-Z, 0-9, . and /), so they must
    // be accepted.
    QTest::newRow("sal com ponto e barra") << "SENHA"
                                           << "./"
                                           << "a22jM1sRk1.";
}

void TestSenhas::criptografa()
{
    QFETCH(QString, senha);
    QFETCH(QString, sal);
    QFETCH(QString, hash);
    QCOMPARE(CriptografaSenha(senha, sal), hash);
    // crypt(3) returns 13 characters, two of salt and 11 of hash; only the 11 are expected here.
    QCOMPARE(CriptografaSenha(senha, sal).size(), 11);
}

void TestSenhas::salDaConfiguracao()
{
    QCOMPARE(SalDasSenhas(), QString("QV"));
    QCOMPARE(CriptografaSenha("DEMO"), QString("fCEUXWlSsRc"));

    IniFile ini(Paths::settingsFile("Config.ini"));
    // The salt changes after it has already been read once, so the test fails if the first value
    // is kept in memory.
    QVERIFY(ini.writeString("SENHAS", "SAL", "ab"));
    QCOMPARE(SalDasSenhas(), QString("ab"));
    QCOMPARE(CriptografaSenha("DEMO"), QString("DgjJzLiIQYw"));
}

void TestSenhas::salInvalidoRecusado_data()
{
    QTest::addColumn<QString>("sal");
    QTest::newRow("um caractere") << "Q";
    QTest::newRow("tres caracteres") << "QVX";
    // The length is right here; only the $ makes the salt invalid.
    QTest::newRow("caractere fora do alfabeto") << "Q$";
    QTest::newRow("vazio") << "";
}

void TestSenhas::salInvalidoRecusado()
{
    QFETCH(QString, sal);
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, CriptografaSenha("DEMO", sal));
}

QUARVEL_TEST_MAIN(TestSenhas)
#include "tst_senhas.moc"
