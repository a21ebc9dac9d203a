#include "platform/db/EmbeddedEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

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
    if (!QFileInfo::exists(engine + "/plugins"))
        return fail(QStringLiteral("Motor do Firebird não encontrado em %1").arg(engine));
    if (!QDir().mkpath(root))
        return fail(QStringLiteral("Não foi possível criar a pasta %1").arg(root));

    const QStringList linked = {"plugins", "lib", "intl", "UDF", "firebird.msg", "plugins.conf",
                                "databases.conf", "fbtrace.conf"};
    for (const QString &name : linked) {
        const QString target = engine + "/" + name;
        const QString link = root + "/" + name;
        if (!QFileInfo::exists(target) || QFileInfo(link).isSymLink() || QFileInfo::exists(link))
            continue;
        // Another process may create it at the same moment: only a missing link is an error.
        if (!QFile::link(target, link) && !QFileInfo(link).isSymLink())
            return fail(QStringLiteral("Não foi possível ligar %1").arg(link));
    }

    QByteArray conf;
    QFile base(engine + "/firebird.conf");
    if (base.open(QIODevice::ReadOnly))
        conf = base.readAll();
    conf += "\n# Several processes share one database file.\nServerMode = SuperClassic\n";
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
