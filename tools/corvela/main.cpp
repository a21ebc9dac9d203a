// Corvela: the correction-letter program's stand-in.
//
//   Corvela PROFILE KEY FAMILY USER            correction letter of a note (nothing changes)
//   Corvela PROFILE KEY FAMILY USER CN PP      cancellation of a sent note
//
// PROFILE is the client's first argument or "DEFAULT@"; KEY the note's 44-digit access key (may
// be empty); FAMILY "FP", "FG", "FD" or "CM"; USER the user's code. Every call is appended (time
// and arguments) to Corvela.log in the settings folder. A cancellation sets the note of that
// key to "Cancelado" in the database the profile names: "DEFAULT@" the client's own connection
// profile (conexao.ini), any other the server of its entry in login.txt, as the client reads it.
// A profile login.txt does not name is refused (exit 4), never taken for the default.

#include <cstdio>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "platform/db/ConnectionProfile.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/files/Paths.h"
#include "platform/files/Win1252.h"
#include "services/TfmManGDB.h"

namespace {

/// The answer the person sees, on the standard output in Windows-1252 (the program's code page).
void responde(const QString &linha)
{
    const QByteArray bytes = Win1252::encode(linha + QStringLiteral("\r\n"));
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

void registra(const QString &linha)
{
    QFile f(QDir(Paths::settingsDir()).filePath(QStringLiteral("Corvela.log")));
    if (f.open(QIODevice::Append))
        f.write(Win1252::encode(QDateTime::currentDateTime().toString(Qt::ISODate) + QLatin1Char(' ') + linha
                                + QStringLiteral("\r\n")));
}

/// The note table of a family and its state column.
struct Familia
{
    const char *sigla;
    const char *tabela;
    const char *situacao;
};
constexpr Familia kFamilias[] = {
    {"FP", "FATPED", "SITFAT"}, {"FG", "FATGER", "SITFAT"}, {"FD", "FATDEV", "SITDEV"}, {"CM", "CMPNFS", "SITNFS"}};

/// The server a profile names: the connection profile's for "DEFAULT@" (or none given), else the
/// server of its login.txt entry; empty (and logged) when login.txt does not name it.
QString servidorDoPerfil(const QString &perfilArgumento, const QString &padrao)
{
    const QString nome = perfilArgumento.trimmed();
    if (nome.isEmpty() || nome.compare(QLatin1String("DEFAULT@"), Qt::CaseInsensitive) == 0)
        return padrao;
    QFile f(Paths::settingsFile(QStringLiteral("login.txt")));
    QStringList linhas;
    if (f.open(QIODevice::ReadOnly | QIODevice::Text))
        linhas = Win1252::decode(f.readAll()).split(QLatin1Char('\n'));
    for (QString &l : linhas)
        l.remove(QLatin1Char('\r'));
    const EntradaLoginTxt e = LeEntradaLoginTxt(linhas, nome);
    if (!e.encontrada || e.servidor.trimmed().isEmpty()) {
        registra(QStringLiteral("perfil \"%1\" não encontrado em login.txt").arg(nome));
        return QString();
    }
    return e.servidor.trimmed();
}

int cancela(const QString &perfilArgumento, const QString &chave, const QString &sigla)
{
    const Familia *familia = nullptr;
    for (const Familia &f : kFamilias)
        if (sigla.compare(QLatin1String(f.sigla), Qt::CaseInsensitive) == 0)
            familia = &f;
    if (!familia) {
        registra(QStringLiteral("família de nota desconhecida: ") + sigla);
        return 2;
    }
    if (!QRegularExpression(QStringLiteral("^[0-9]{44}$")).match(chave).hasMatch()) {
        registra(QStringLiteral("chave de acesso inválida: \"%1\"").arg(chave));
        return 2;
    }
    if (!ConnectionProfile::exists()) {
        registra(QStringLiteral("perfil de conexão não encontrado: ") + ConnectionProfile::fileName());
        return 4;
    }
    const ConnectionProfile perfil = ConnectionProfile::load();
    ConnectionParams p;
    p.server = servidorDoPerfil(perfilArgumento, perfil.servidor);
    if (p.server.isEmpty())
        return 4;
    p.user = perfil.usuario;
    p.password = perfil.senhaPadrao;
    p.role = perfil.papel;
    try {
        Database::open(p);
        const QString tabela = QString::fromLatin1(familia->tabela);
        const QString situacao = QString::fromLatin1(familia->situacao);
        const QSet<QString> colunas = Database::tableColumns(tabela);
        if (!colunas.contains(QStringLiteral("SEQNFE")) || !colunas.contains(situacao)) {
            registra(QStringLiteral("a tabela %1 não tem as colunas SEQNFE e %2").arg(tabela, situacao));
            return 4;
        }
        // Only a note of that key that is still issued; the row count says whether it was.
        TransactionScope t;
        QSqlQuery q = Database::exec(QStringLiteral("UPDATE %1 SET %2 = 'Cancelado' WHERE SEQNFE = :CHAVE AND %2 = 'Faturado'")
                                         .arg(tabela, situacao),
                                     {{QStringLiteral("CHAVE"), chave}});
        const int linhas = q.numRowsAffected();
        t.commit();
        registra(QStringLiteral("%1 nota(s) %2 cancelada(s): %3").arg(linhas).arg(tabela, chave));
        return linhas == 1 ? 0 : 5;
    } catch (const DbError &e) {
        registra(QStringLiteral("erro do banco: ") + QString::fromUtf8(e.what()));
        return 4;
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    registra(args.join(QLatin1Char(' ')));
    if (args.size() < 4) {
        std::fprintf(stderr, "Uso: Corvela PERFIL CHAVE FAMILIA USUARIO [CN PP]\n");
        return 2;
    }
    if (args.size() >= 6 && args.at(4) == QLatin1String("CN") && args.at(5) == QLatin1String("PP"))
        return cancela(args.at(0), args.at(1), args.at(2));
    // A correction letter changes nothing here, but its profile must be one the client knows.
    if (servidorDoPerfil(args.at(0), QStringLiteral("DEFAULT@")).isEmpty())
        return 4;
    if (!QRegularExpression(QStringLiteral("^[0-9]{44}$")).match(args.at(1)).hasMatch()) {
        registra(QStringLiteral("chave de acesso inválida: \"%1\"").arg(args.at(1)));
        responde(QStringLiteral("Carta de Correção não registrada: chave de acesso inválida (\"%1\").").arg(args.at(1)));
        return 2;
    }
    responde(QStringLiteral("Carta de Correção da NF-e de chave %1 registrada para correção (família %2, usuário %3).")
                 .arg(args.at(1), args.at(2), args.at(3)));
    return 0;
}
