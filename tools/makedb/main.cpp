// Creates a database file from the project's schema, optionally with the demo data, and
// can write the connection profile that points the program at it.
//
//   makedb [--demo DIR] [--profile] [--password P | --password-stdin] [--alt-password P] SCHEMA_DIR DATABASE_FILE
//   makedb --profile-only [--password P] [--alt-password P] DATABASE_FILE
//
// The SYSDBA password is taken from --password, or from the first line of the standard input
// with --password-stdin, or else from the environment variable ISC_PASSWORD (Firebird's own):
// a password on the command line is visible to every user of the machine in the process list.
//
// DATABASE_FILE may name a database on a Firebird server, "host:/path/base.fdb" or
// "host/port:/path/base.fdb": it is then created through that server (the password is its
// SYSDBA's) and left as written.

#include <cstdio>
#include <iostream>
#include <string>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include "platform/db/ConnectionProfile.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription("Cria o banco de dados do Quarvel Faturamento a partir do esquema.");
    p.addHelpOption();
    p.addOption({"demo", "Pasta de dados de demonstração a carregar.", "dir"});
    p.addOption({"profile", "Grava o perfil de conexão apontando para o banco criado."});
    p.addOption({"password", "Senha padrão do banco (gravada no perfil). Visível na lista de processos: "
                             "prefira --password-stdin ou a variável ISC_PASSWORD.", "senha"});
    p.addOption({"password-stdin", "Lê a senha padrão do banco da primeira linha da entrada padrão."});
    p.addOption({"alt-password", "Senha alternativa do banco (gravada no perfil).", "senha"});
    p.addOption({"force", "Substitui um banco existente."});
    p.addOption({"profile-only", "Só grava o perfil de conexão para um banco já existente."});
    p.addPositionalArgument("schema", "Pasta do esquema (arquivos .sql aplicados em ordem).");
    p.addPositionalArgument("database", "Arquivo do banco a criar.");
    p.process(app);
    const QStringList args = p.positionalArguments();
    QString senha = p.value("password");
    if (!p.isSet("password") && p.isSet("password-stdin")) {
        std::string linha;
        std::getline(std::cin, linha);
        senha = QString::fromStdString(linha);
        if (senha.endsWith(QLatin1Char('\r')))
            senha.chop(1);
    } else if (!p.isSet("password")) {
        senha = qEnvironmentVariable("ISC_PASSWORD");
    }
    auto writeProfile = [&](const QString &file) {
        ConnectionProfile prof;
        prof.servidor = file;
        prof.servidorUsuarios = file;
        prof.senhaPadrao = senha;
        prof.senhaAlternativa = p.value("alt-password");
        if (prof.save())
            return true;
        std::fprintf(stderr, "Não foi possível gravar %s\n", qPrintable(ConnectionProfile::fileName()));
        return false;
    };
    // "host:path" names a server and stays as written; a path alone (or a drive letter) is a local file.
    auto noServidor = [](const QString &arg) { return arg.indexOf(QLatin1Char(':')) > 1; };
    auto destino = [&](const QString &arg) {
        return noServidor(arg) ? arg.trimmed() : QFileInfo(arg).absoluteFilePath();
    };
    if (p.isSet("profile-only") && args.size() == 1)
        return writeProfile(destino(args[0])) ? 0 : 1;
    if (args.size() != 2)
        p.showHelp(2);
    const bool servidor = noServidor(args[1]);
    const QString file = destino(args[1]);
    if (!servidor && QFileInfo::exists(file)) {
        if (!p.isSet("force")) {
            std::fprintf(stderr, "O banco %s já existe.\n", qPrintable(file));
            return 1;
        }
        QFile::remove(file);
    }
    try {
        Database::createDatabaseFile(file, "SYSDBA", senha);
        Database::open({file, "SYSDBA", senha});
        Database::runScriptDir(args[0]);
        if (p.isSet("demo"))
            Database::runScriptDir(p.value("demo"));
        Database::close();
        if (p.isSet("profile") && !writeProfile(file))
            return 1;
    } catch (const DbError &e) {
        Database::close();
        if (!servidor)
            QFile::remove(file);
        std::fprintf(stderr, "%s\n", qPrintable(e.engineText()));
        return 1;
    }
    std::printf("%s\n", qPrintable(file));
    return 0;
}
