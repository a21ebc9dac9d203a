/*
 * Gives each test its own database file and each test process its common start. The constructor
 * chooses a template, copies it into the object's temporary folder, points the settings and data
 * paths there and opens the copy through Database's static functions; the destructor closes it.
 * Failures while preparing the template, copying it or running a fixture script end the process
 * through qFatal. The kit functions swap the desktop's document opener for one that fills a list
 * shared by the process.
 */
#include "TestDatabase.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTest>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/files/Paths.h"
#include "platform/widgets/Documento.h"
#include "platform/widgets/ModalRunner.h"

namespace {
const QString kPassword = QStringLiteral("test");

// The newest change among a folder's files.
QDateTime newestIn(const QString &dir)
{
    // Stays invalid when the folder has no files; subfolders are not searched.
    QDateTime newest;
    const QFileInfoList files = QDir(dir).entryInfoList(QDir::Files);
    for (const QFileInfo &fi : files)
        newest = qMax(newest, fi.lastModified());
    return newest;
}

// The template the build made (build/testdb, tests/CMakeLists.txt) when it is newer than every
// script it comes from; empty otherwise (a script changed since the last build).
QString builtTemplate(bool withDemo)
{
    const QFileInfo built(QDir(TestDatabase::buildDir()).filePath(withDemo ? "testdb/demo.fdb" : "testdb/schema.fdb"));
    if (!built.isFile())
        return {};
    QDateTime sources = newestIn(TestDatabase::schemaDir());
    if (withDemo)
        sources = qMax(sources, newestIn(TestDatabase::demoDir()));
    // Equal times count as fresh: a template and a newest script both at 10:00:00 are accepted,
    // while a script at 10:00:01 makes the template stale.
    return built.lastModified() >= sources ? built.absoluteFilePath() : QString();
}

QString templateFile(bool withDemo)
{
    // These statics last until the process ends, so later copies still find the folder. Slot 0 is
    // the plain template and slot 1 the demo one; a filled slot is returned without looking at the
    // scripts again.
    static QTemporaryDir dir;
    static QString files[2];
    QString &f = files[withDemo ? 1 : 0];
    if (!f.isEmpty())
        return f;
    f = builtTemplate(withDemo);
    if (!f.isEmpty())
        return f;
    const QString path = dir.filePath(withDemo ? "demo.fdb" : "schema.fdb");
    try {
        Database::createDatabaseFile(path, "SYSDBA", kPassword);
        Database::open({path, "SYSDBA", kPassword});
        Database::runScriptDir(TestDatabase::schemaDir());
        if (withDemo)
            Database::runScriptDir(TestDatabase::demoDir());
        // The template has to be closed before its file is copied, and the constructor then opens
        // its own copy.
        Database::close();
    } catch (const DbError &e) {
        qFatal("test database: %s", qPrintable(e.engineText()));
    }
    f = path;
    return f;
}
}

namespace {
QStringList &abertos()
{
    static QStringList a;
    return a;
}
}

void TestKit::initProcess()
{
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    ModalRunner::setStrict(true);
    registraDocumentosAbertos();
}

void TestKit::registraDocumentosAbertos()
{
    // Opens nothing and returns true for every file, so a test sees the request only through
    // documentosAbertos().
    Documento::defineAbridor([](const QString &arquivo) {
        abertos() << arquivo;
        return true;
    });
}

QStringList TestKit::documentosAbertos() { return abertos(); }
void TestKit::limpaDocumentosAbertos() { abertos().clear(); }

TestDatabase::TestDatabase(bool withDemo, const QString &fixtureSql)
{
    const QString tmpl = templateFile(withDemo);
    m_file = m_dir.filePath("base.fdb");
    if (!QFile::copy(tmpl, m_file))
        qFatal("cannot copy the template database");
    // QFile::copy carries over the template's permissions; a read-only template would otherwise
    // give a database that cannot be written.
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
