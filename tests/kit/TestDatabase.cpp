#include "TestDatabase.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTest>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/files/Paths.h"
#include "platform/widgets/ModalRunner.h"

namespace {
const QString kPassword = QStringLiteral("test");

QString templateFile(bool withDemo)
{
    static QTemporaryDir dir;
    static QString files[2];
    QString &f = files[withDemo ? 1 : 0];
    if (!f.isEmpty())
        return f;
    const QString path = dir.filePath(withDemo ? "demo.fdb" : "schema.fdb");
    try {
        Database::createDatabaseFile(path, "SYSDBA", kPassword);
        Database::open({path, "SYSDBA", kPassword});
        Database::runScriptDir(TestDatabase::schemaDir());
        if (withDemo)
            Database::runScriptDir(TestDatabase::demoDir());
        Database::close();
    } catch (const DbError &e) {
        qFatal("test database: %s", qPrintable(e.engineText()));
    }
    f = path;
    return f;
}
}

void TestKit::initProcess()
{
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    ModalRunner::setStrict(true);
}

TestDatabase::TestDatabase(bool withDemo, const QString &fixtureSql)
{
    const QString tmpl = templateFile(withDemo);
    m_file = m_dir.filePath("base.fdb");
    if (!QFile::copy(tmpl, m_file))
        qFatal("cannot copy the template database");
    QFile::setPermissions(m_file, QFile::ReadOwner | QFile::WriteOwner);
    Paths::setSettingsDir(m_dir.filePath("config"));
    Paths::setDataDir(m_dir.filePath("dados"));
    Database::open({m_file, "SYSDBA", kPassword});
    if (!fixtureSql.isEmpty())
        run(fixtureSql);
}

TestDatabase::~TestDatabase() { Database::close(); }

void TestDatabase::reopen()
{
    Database::close();
    Database::open({m_file, "SYSDBA", kPassword});
}

void TestDatabase::run(const QString &sql)
{
    try {
        Database::runScript(sql);
    } catch (const DbError &e) {
        qFatal("fixture: %s\n%s", qPrintable(e.engineText()), qPrintable(e.statement()));
    }
}

QString TestDatabase::schemaDir() { return QStringLiteral(QUARVEL_SCHEMA_DIR); }
QString TestDatabase::demoDir() { return QStringLiteral(QUARVEL_DEMO_DIR); }
QString TestDatabase::buildDir() { return QStringLiteral(QUARVEL_BUILD_DIR); }
