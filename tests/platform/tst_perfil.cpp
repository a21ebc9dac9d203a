#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "TestDatabase.h"
#include "platform/db/ConnectionProfile.h"
#include "platform/files/Paths.h"

/// The connection profile's defaults: a profile that names a server host connects each person
/// under an account of its own and never names SYSDBA by itself; an embedded one stays as it was.
class TestPerfil : public QObject
{
    Q_OBJECT
private slots:
    void padroes_data();
    void padroes();

private:
    QTemporaryDir m_dir;
};

void TestPerfil::padroes_data()
{
    QTest::addColumn<QString>("conteudo"); ///< the [IVask] section as written by a person
    QTest::addColumn<bool>("pessoal");
    QTest::addColumn<QString>("usuario");
    QTest::newRow("embedded file") << "Servidor=/dados/base.fdb\n" << false << "SYSDBA";
    QTest::newRow("embedded file, drive letter") << "Servidor=C:\\dados\\base.fdb\n" << false << "SYSDBA";
    QTest::newRow("server") << "Servidor=srvdb:/dados/base.fdb\n" << true << "ACESSO";
    QTest::newRow("server with a port") << "Servidor=srvdb/3051:/dados/base.fdb\n" << true << "ACESSO";
    QTest::newRow("server, shared password said") << "Servidor=srvdb:/dados/base.fdb\nContaPessoal=Nao\n" << false << "ACESSO";
    QTest::newRow("server, its own first account") << "Servidor=srvdb:/dados/base.fdb\nUsuario=ABRE\n" << true << "ABRE";
}

void TestPerfil::padroes()
{
    QFETCH(QString, conteudo);
    QFETCH(bool, pessoal);
    QFETCH(QString, usuario);
    QVERIFY(m_dir.isValid());
    Paths::setSettingsDir(m_dir.path());
    QFile f(ConnectionProfile::fileName());
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(("[IVask]\n" + conteudo).toUtf8());
    f.close();
    const ConnectionProfile p = ConnectionProfile::load();
    QCOMPARE(p.contaPessoal, pessoal);
    QCOMPARE(p.usuario, usuario);
}

QUARVEL_TEST_MAIN(TestPerfil)
#include "tst_perfil.moc"
