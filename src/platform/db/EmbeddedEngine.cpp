#include "platform/db/EmbeddedEngine.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include <ibase.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include "platform/db/ConnectionProfile.h"

namespace {
/// The character sets of the intl module (WIN1252 among them). The engine reads the module's
/// configuration from the installed folder, which names the module as $(root)/intl/fbintl, so
/// the module must be in our folder; the engine refuses a module reached through a link to
/// another folder ("CHARACTER SET WIN1252 is not installed"), so it is a copy, refreshed
/// when the installed one changes. Several processes may race: each copies to a name of its
/// own and renames it into place.
bool prepareIntl(const QString &engine, const QString &root, QString *why)
{
    const QString source = engine + "/intl/libfbintl.so";
    if (!QFileInfo::exists(source))
        return true;
    const QString dir = root + "/intl";
    const QFileInfo info(dir);
    if (info.isSymLink() && !QFile::remove(dir) && QFileInfo(dir).isSymLink()) {
        *why = QStringLiteral("Não foi possível substituir o link %1").arg(dir);
        return false;
    }
    if (!QDir().mkpath(dir)) {
        *why = QStringLiteral("Não foi possível criar a pasta %1").arg(dir);
        return false;
    }
    const QString target = dir + "/libfbintl.so";
    const QFileInfo src(source), dst(target);
    if (dst.exists() && !dst.isSymLink() && dst.size() == src.size() && dst.lastModified() >= src.lastModified())
        return true;
    const QString temp = target + "." + QString::number(QCoreApplication::applicationPid());
    QFile::remove(temp);
    if (!QFile::copy(source, temp) || std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(temp);
        *why = QStringLiteral("Não foi possível copiar %1 para %2").arg(source, dir);
        return false;
    }
    return true;
}
}

QString EmbeddedEngine::engineDir()
{
    const QString env = qEnvironmentVariable("QUARVEL_FIREBIRD_ENGINE");
    return env.isEmpty() ? QStringLiteral(QUARVEL_FIREBIRD_ENGINE_DIR) : env;
}

QString EmbeddedEngine::rootDir()
{
    const QString env = qEnvironmentVariable("QUARVEL_FIREBIRD_ROOT");
    if (!env.isEmpty())
        return QDir::cleanPath(env);
    QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty())
        cache = QDir::tempPath();
    return QDir::cleanPath(cache + "/Quarvel/firebird");
}

QString EmbeddedEngine::prepare(QString *error)
{
    const QString root = rootDir();
    const QString engine = engineDir();
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return QString();
    };
    QString motivo;
    if (!QFileInfo::exists(engine + "/plugins"))
        return fail(QStringLiteral("Motor do Firebird não encontrado em %1").arg(engine));
    if (!QDir().mkpath(root))
        return fail(QStringLiteral("Não foi possível criar a pasta %1").arg(root));

    const QStringList linked = {"plugins", "lib", "UDF", "firebird.msg", "plugins.conf", "databases.conf",
                                "fbtrace.conf"};
    for (const QString &name : linked) {
        const QString target = engine + "/" + name;
        const QString link = root + "/" + name;
        if (!QFileInfo::exists(target) || QFileInfo(link).isSymLink() || QFileInfo::exists(link))
            continue;
        // Another process may create it at the same moment: only a missing link is an error.
        if (!QFile::link(target, link) && !QFileInfo(link).isSymLink())
            return fail(QStringLiteral("Não foi possível ligar %1").arg(link));
    }

    if (!prepareIntl(engine, root, &motivo))
        return fail(motivo);

    QByteArray conf;
    QFile base(engine + "/firebird.conf");
    if (base.open(QIODevice::ReadOnly))
        conf = base.readAll();
    conf += "\n# Several processes share one database file.\nServerMode = SuperClassic\n";
    // As a client of a server: how long to try to reach it, and how long a silent link waits
    // before it is checked, so that a server gone away is found and reported (the profile's
    // TempoConexao and IntervaloVerificacao).
    const ConnectionProfile perfil = ConnectionProfile::load();
    conf += QStringLiteral("ConnectionTimeout = %1\nDummyPacketInterval = %2\n")
                .arg(qMax(1, perfil.tempoConexao))
                .arg(qMax(0, perfil.intervaloVerificacao))
                .toUtf8();
    // The pages of the database each connection keeps in memory (the profile's PaginasCache;
    // the engine's own 256 made a search of a large list read its pages again and again).
    conf += QStringLiteral("DefaultDbCachePages = %1\n").arg(qBound(256, perfil.paginasCache, 65536)).toUtf8();
    // The trace plugin is loaded at the first connection of the process, traced or not (0.6 MB
    // of the process's memory); only a profile that asks for it ("RastreioMotor=Sim") keeps it.
    if (!perfil.rastreioMotor)
        conf += "TracePlugin =\n";
    QFile current(root + "/firebird.conf");
    if (!current.open(QIODevice::ReadOnly) || current.readAll() != conf) {
        current.close();
        QSaveFile out(root + "/firebird.conf");
        if (!out.open(QIODevice::WriteOnly) || out.write(conf) != conf.size() || !out.commit())
            return fail(QStringLiteral("Não foi possível gravar %1/firebird.conf").arg(root));
    }
    qputenv("FIREBIRD", QFile::encodeName(root));
    return root;
}

namespace {
/// The warm-up's thread. A program that ends before its first connection (the access check
/// refused it, the data module failed) waits here for the attach to end: a thread still
/// joinable when its std::thread is destroyed ends the process with std::terminate.
struct EmbeddedEngineAquecimento
{
    std::thread thread;
    ~EmbeddedEngineAquecimento()
    {
        if (thread.joinable())
            thread.join();
    }
};

std::mutex g_aquecimentoMutex;
EmbeddedEngineAquecimento g_aquecimento;

void adicionaTexto(std::string &dpb, char item, const std::string &valor)
{
    const size_t n = std::min<size_t>(valor.size(), 255);
    dpb += item;
    dpb += char(n);
    dpb.append(valor, 0, n);
}
}

void EmbeddedEngine::startWarmUp(const QString &path, const QString &user, const QString &password)
{
    const QString arquivo = path.trimmed();
    // "host:path" goes to a server; "C:..." would be a drive letter, never on this system.
    if (arquivo.isEmpty() || arquivo.indexOf(QLatin1Char(':')) > 1 || !QFileInfo::exists(arquivo))
        return;
    std::lock_guard<std::mutex> trava(g_aquecimentoMutex);
    if (g_aquecimento.thread.joinable() || prepare().isEmpty())
        return;
    std::string dpb(1, char(isc_dpb_version1));
    adicionaTexto(dpb, isc_dpb_user_name, (user.trimmed().isEmpty() ? QStringLiteral("SYSDBA") : user).toStdString());
    adicionaTexto(dpb, isc_dpb_password, password.toStdString());
    adicionaTexto(dpb, isc_dpb_lc_ctype, "UTF8");
    const QByteArray nome = QFile::encodeName(arquivo);
    g_aquecimento.thread = std::thread([nome, dpb] {
        ISC_STATUS_ARRAY status;
        isc_db_handle db = 0;
        if (isc_attach_database(status, short(nome.size()), nome.constData(), &db, short(dpb.size()), dpb.data()) == 0)
            isc_detach_database(status, &db);
    });
}

void EmbeddedEngine::waitWarmUp()
{
    std::lock_guard<std::mutex> trava(g_aquecimentoMutex);
    if (g_aquecimento.thread.joinable())
        g_aquecimento.thread.join();
}

namespace {
std::atomic<void (*)()> g_avisoSinal{nullptr};

int aoDesligamentoDoMotor(const int motivo, const int, void *)
{
    void (*aviso)() = g_avisoSinal.load();
    if (motivo != fb_shutrsn_signal || !aviso)
        return 0;
    aviso();
    return 1; // not zero: the shutdown is refused and the program ends itself
}
}

void EmbeddedEngine::interceptSignalShutdown(void (*aviso)())
{
    const bool primeira = g_avisoSinal.exchange(aviso) == nullptr;
    if (!primeira)
        return;
    ISC_STATUS_ARRAY status;
    fb_shutdown_callback(status, aoDesligamentoDoMotor, fb_shut_confirmation, nullptr);
}
