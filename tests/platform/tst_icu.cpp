// The embedded engine and ICU in a program that carries the loader audit module (as the
// program and the start-up benchmark do): names of ICU libraries other than the one already in
// the process are not searched for, and the engine still finds the installed ICU for its
// conversions, its Unicode collations and WIN1252.

#include <dlfcn.h>
#include <link.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "platform/db/Database.h"
#include "TestDatabase.h"

namespace {
/// Full path of the loaded library whose file name starts with `prefixo`, or empty.
QString caminhoCarregado(const char *prefixo)
{
    struct Busca
    {
        const char *prefixo;
        QString caminho;
    } busca{prefixo, {}};
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *dados) {
            auto *b = static_cast<Busca *>(dados);
            const QString caminho = QString::fromLocal8Bit(info->dlpi_name ? info->dlpi_name : "");
            if (QFileInfo(caminho).fileName().startsWith(QLatin1String(b->prefixo))) {
                b->caminho = caminho;
                return 1;
            }
            return 0;
        },
        &busca);
    return busca.caminho;
}
}

class TestIcu : public QObject
{
    Q_OBJECT
private slots:
    void otherIcuNamesAreNotSearched_data();
    void otherIcuNamesAreNotSearched();
    void childLoadsByName();
    void engineUsesIcu_data();
    void engineUsesIcu();
};

void TestIcu::otherIcuNamesAreNotSearched_data()
{
    QTest::addColumn<QString>("prefixo");
    QTest::newRow("common library") << "libicuuc.so.";
    QTest::newRow("collation library") << "libicui18n.so.";
}

/// A folder on the child's library path holds links to the loaded ICU library under an older
/// ICU name and under a name of no ICU. The child finds the loaded library by its own name and
/// by the neutral one (so the path works), but not by the older ICU name.
void TestIcu::otherIcuNamesAreNotSearched()
{
    QFETCH(QString, prefixo);
#ifndef QUARVEL_ICU_AUDIT
    QSKIP("built without the loader audit module (sanitizer build)");
#endif
    const QString carregado = caminhoCarregado(prefixo.toLatin1().constData());
    if (carregado.isEmpty())
        QSKIP("ICU is not in this process (Qt built without ICU)");
    QTemporaryDir pasta;
    QVERIFY(pasta.isValid());
    const QString antigo = prefixo + "5", neutro = QStringLiteral("libquarvel_outro_nome.so.1");
    QVERIFY(QFile::link(carregado, pasta.filePath(antigo)));
    QVERIFY(QFile::link(carregado, pasta.filePath(neutro)));

    auto carregaNoFilho = [&](const QString &nome) {
        QProcess filho;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LD_LIBRARY_PATH", pasta.path());
        env.insert("QUARVEL_ICU_NOME", nome);
        filho.setProcessEnvironment(env);
        filho.start(QCoreApplication::applicationFilePath(), {"childLoadsByName"});
        if (!filho.waitForFinished(60000) || filho.exitStatus() != QProcess::NormalExit)
            return -1;
        return filho.exitCode();
    };
    QCOMPARE(carregaNoFilho(QFileInfo(carregado).fileName()), 0);
    QCOMPARE(carregaNoFilho(neutro), 0);
    QVERIFY(carregaNoFilho(antigo) != 0);
}

/// In the child run by otherIcuNamesAreNotSearched: loads the library QUARVEL_ICU_NOME names.
void TestIcu::childLoadsByName()
{
    const QByteArray nome = qgetenv("QUARVEL_ICU_NOME");
    if (nome.isEmpty())
        QSKIP("only in the child process");
    void *h = dlopen(nome.constData(), RTLD_LAZY);
    QVERIFY2(h, dlerror());
    dlclose(h);
}

void TestIcu::engineUsesIcu_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("upper case of accented text") << "select upper(cast(:t as varchar(20))) from rdb$database"
                                                 << QStringLiteral("AÇÃO ÉÜ");
    QTest::newRow("unicode collation, case and accents ignored")
        << "select count(*) from rdb$database where cast(:t as varchar(20)) collate unicode_ci_ai = 'ACAO EU'"
        << "1";
    QTest::newRow("WIN1252 both ways")
        << "select cast(cast(:t as varchar(20) character set win1252) as varchar(20)) from rdb$database"
        << QStringLiteral("Ação éü");
}

void TestIcu::engineUsesIcu()
{
    QFETCH(QString, sql);
    QFETCH(QString, esperado);
    TestDatabase db;
    QCOMPARE(Database::scalar(sql, {{"t", QStringLiteral("Ação éü")}}).toString(), esperado);
}

QUARVEL_TEST_MAIN(TestIcu)
#include "tst_icu.moc"
