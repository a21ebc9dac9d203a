#pragma once

#include <functional>

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include "ServerFixture.h"
#include "TestDatabase.h"
#include "platform/db/ConnectionProfile.h"

/// The demo database on a Firebird server of the test's own, reached as the program reaches a
/// server: the connection profile names "localhost/PORT:/path", each person logs in under a
/// server account of the same name, with the database password, and the role QUARVEL.
///
/// Users: DEMO / demo (group 2 "Faturamento", from the demo data), CONSULTA / X (group 3
/// "Consulta") and CAIXA2 / X (group 2, the second desk), made in GerUsu by SYSDBA, which
/// grants them the role; OUTRO, an account of the server with no user of the program and
/// without the role.
class BaseNoServidor
{
public:
    static QString arquivo() { return QStringLiteral("quarvel.fdb"); }

    /// Starts the server, makes the database through it with makedb, creates the accounts
    /// and writes the connection profile into a settings folder of its own. False, with the
    /// reason in erro(), when any step fails.
    bool prepara();
    QString erro() const { return m_erro.isEmpty() ? servidor.error() : m_erro; }

    /// The database password: the one of the profile, of SYSDBA and of every account.
    QString senhaBanco() const { return servidor.sysdbaPassword(); }
    ConnectionParams parametros(const QString &usuario,
                                const QString &papel = ConnectionParams::defaultRole()) const
    {
        return servidor.params(arquivo(), usuario, senhaBanco(), papel);
    }
    /// The connection profile the program reads (also saved as conexao.ini).
    ConnectionProfile perfil() const;

    ServerFixture servidor;

private:
    QTemporaryDir m_config;
    QString m_erro;
};

/// Starts the program's data module on the saved profile (as the start-up does) and logs in
/// through the login window, typing the user and the password; `mensagens` messages shown by
/// the login are answered with Ok (Respostas records them). The dialog's result.
int EntraComo(const QString &usuario, const QString &senha, int mensagens = 0);
/// Frees the data module and closes dbMain.
void Sai();

/// Another desk: this test program run again as a second copy of the client, which does one
/// job on the server and answers on its standard output (one line per result).
class OutraMesa
{
public:
    /// Starts `programa --mesa tarefa argumentos...` with the same environment; the database
    /// password goes in the environment (QUARVEL_MESA_SENHA), never on the command line.
    void inicia(const QString &tarefa, const QStringList &argumentos, const QString &senha);
    /// Waits for the line that says the desk is ready (connected), then tells it to go on.
    bool esperaPronta();
    void prossegue();
    /// Waits for the end: true when the desk ended with 0.
    bool termina(int msecs = 120000);
    QStringList linhas() const { return m_linhas; }
    QString saida() const { return m_linhas.join('\n') + '\n' + m_erros; }

private:
    void le();
    QProcess m_processo;
    QStringList m_linhas;
    QString m_erros;
};

/// In a copy run as another desk: the database password its parent gave it.
QString SenhaDaMesa();
/// In a copy run as another desk: says it is ready and waits for the go.
void MesaPronta();
/// The line a desk writes as its result.
void MesaResponde(const QString &linha);

/// A test program whose copies also serve as other desks: `--mesa TAREFA ARGS...` runs the
/// function given (its result is the exit code) instead of the tests.
#define QUARVEL_SERVIDOR_TEST_MAIN(TestClass, funcaoMesa)                                                             \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        QUARVEL_TEST_START(argc, argv);                                                                                \
        if (argc > 2 && qstrcmp(argv[1], "--mesa") == 0) {                                                             \
            std::function<int(const QStringList &)> mesa = funcaoMesa;                                                 \
            return mesa ? mesa(QCoreApplication::arguments().mid(2)) : 2;                                             \
        }                                                                                                              \
        TestClass tc;                                                                                                  \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }
