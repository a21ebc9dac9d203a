#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "platform/widgets/Application.h"

/// A fresh embedded database made from the project's schema, opened as dbMain.
///
/// Each TestDatabase copies a template: the one the build made once (build/testdb), or, when
/// a script is newer than it, one made once per test process. A test class (or a test case)
/// starts from a clean database quickly. Settings and data folders point into the same temporary folder.
class TestDatabase
{
public:
    /// withDemo: also load db/demo. fixtureSql: a script run after the schema.
    explicit TestDatabase(bool withDemo = false, const QString &fixtureSql = {});
    ~TestDatabase();

    QString file() const { return m_file; }
    QString dir() const { return m_dir.path(); }

    /// Closes dbMain and opens it again on the same file.
    void reopen();
    /// Runs a script on dbMain (each statement committed).
    static void run(const QString &sql);

    static QString schemaDir();
    static QString demoDir();
    static QString buildDir();

private:
    QTemporaryDir m_dir;
    QString m_file;
};

/// Common start of every test process: offscreen platform, strict modal runner, a private
/// engine folder; called by QUARVEL_TEST_MAIN before the test object runs.
namespace TestKit {
void initProcess();
/// The documents the program handed to the desktop to be shown (Documento::abre) since the
/// last call of limpaDocumentosAbertos; in tests nothing is really opened.
QStringList documentosAbertos();
/// Puts the recording in place of the desktop (initProcess does; a test with a main of its own calls it).
void registraDocumentosAbertos();
void limpaDocumentosAbertos();
/// What the program installs at start (the error translation): only in the application's
/// test kit (tests/kit/app), which defines QUARVEL_APP_TESTKIT.
void initApplication();
}

#ifdef QUARVEL_APP_TESTKIT
#define QUARVEL_TEST_INIT_APPLICATION() TestKit::initApplication()
#else
#define QUARVEL_TEST_INIT_APPLICATION()
#endif

/// The start of every test program's main: the platform, the application object `app`, the kit.
#define QUARVEL_TEST_START(argc, argv)                                                                                 \
    qputenv("QT_QPA_PLATFORM",                                                                                         \
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));           \
    Application app(argc, argv);                                                                                       \
    TestKit::initProcess();                                                                                            \
    QUARVEL_TEST_INIT_APPLICATION()

#define QUARVEL_TEST_MAIN(TestClass)                                                                                   \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        QUARVEL_TEST_START(argc, argv);                                                                                \
        TestClass tc;                                                                                                  \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }
