/*
 * Keeps one locked folder per run of the program and hands out paths inside it. Pasta makes the
 * folder on demand and stores its path and lock in the shared Execucao; NovoArquivo, Descarta and
 * both cleanups work from that state. The lock lets LimpaAnteriores, in another copy of the
 * program, tell a folder in use from a leftover.
 */
#include "services/PastaAnexos.h"

#include <memory>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>

#include "platform/files/Paths.h"

namespace PastaAnexos {
namespace {
const QString kTrava = QStringLiteral("uso.lock");

// While trava is held, other runs leave pasta alone, so both are set and cleared together.
struct Execucao
{
    QString pasta;
    std::unique_ptr<QLockFile> trava;
};

Execucao &execucao()
{
    static Execucao e;
    return e;
}

QString base() { return QDir(Paths::dataDir()).filePath(QStringLiteral("anexos")); }

bool soDoDono(const QString &pasta)
{
    return QFile::setPermissions(pasta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
} // namespace

QString Pasta()
{
    Execucao &e = execucao();
    // The data folder may move (tests): a run's folder lives under the one it was made in.
    if (!e.pasta.isEmpty() && QFileInfo(e.pasta).absolutePath() == QFileInfo(base()).absoluteFilePath()
        && QFileInfo::exists(e.pasta))
        return e.pasta;
    // Reached with a folder still recorded only when it vanished or the data folder moved; its
    // lock is released before a new one is taken.
    LimpaAoTerminar();
    if (!QDir().mkpath(base()))
        return {};
    soDoDono(base());
    QTemporaryDir pasta(QDir(base()).filePath(QStringLiteral("exec-XXXXXX")));
    if (!pasta.isValid())
        return {};
    auto trava = std::make_unique<QLockFile>(QDir(pasta.path()).filePath(kTrava));
    // Zero means a lock never expires by age, however long the run lasts; QLockFile still
    // recognises one whose process is gone.
    trava->setStaleLockTime(0);
    if (!trava->tryLock(0))
        return {};
    // Until here a failed return lets QTemporaryDir delete the half-made folder; from now on
    // LimpaAoTerminar has to.
    pasta.setAutoRemove(false);
    soDoDono(pasta.path());
    e.pasta = pasta.path();
    e.trava = std::move(trava);
    return e.pasta;
}

QString NovoArquivo(const QString &nome)
{
    if (nome.isEmpty() || nome.contains(QLatin1Char('/')) || nome.contains(QLatin1Char('\\')) || nome == QLatin1String(".")
        || nome == QLatin1String(".."))
        return {};
    const QString pasta = Pasta();
    if (pasta.isEmpty())
        return {};
    QTemporaryDir sub(QDir(pasta).filePath(QStringLiteral("a-XXXXXX")));
    if (!sub.isValid())
        return {};
    sub.setAutoRemove(false);
    soDoDono(sub.path());
    return QDir(sub.path()).filePath(nome);
}

void Descarta(const QString &arquivo)
{
    const QString pasta = execucao().pasta;
    if (pasta.isEmpty() || arquivo.isEmpty())
        return;
    const QFileInfo info(arquivo);
    const QString sub = info.absolutePath();
    // Only files exactly one subfolder deep pass: "run/a-1/x.pdf" does, "run/uso.lock" does not.
    if (QFileInfo(sub).absolutePath() != QFileInfo(pasta).absoluteFilePath())
        return;
    QFile::remove(info.absoluteFilePath());
    QDir().rmdir(sub);
}

void LimpaAnteriores()
{
    const QDir dir(base());
    if (!dir.exists())
        return;
    const QString propria = QFileInfo(execucao().pasta).absoluteFilePath();
    for (const QFileInfo &info : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (info.absoluteFilePath() == propria)
            continue;
        // A folder whose lock its run still holds belongs to a copy of the program running now.
        QLockFile trava(QDir(info.absoluteFilePath()).filePath(kTrava));
        trava.setStaleLockTime(0);
        if (!trava.tryLock(0))
            continue;
        trava.unlock();
        QDir(info.absoluteFilePath()).removeRecursively();
    }
}

void LimpaAoTerminar()
{
    Execucao &e = execucao();
    if (e.pasta.isEmpty())
        return;
    if (e.trava)
        e.trava->unlock();
    e.trava.reset();
    QDir(e.pasta).removeRecursively();
    e.pasta.clear();
}
}
