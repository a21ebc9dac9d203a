#pragma once

// What the start-up benchmark's children report once their window shows: the resident memory of
// the process. Shared by the program's children and the empty window's own program.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include <QFile>
#include <QHash>
#include <QList>
#include <QtGlobal>

namespace {
/// Writes the child's resident memory ("rss_kb N") on its standard output, and with
/// QUARVEL_MEMORIA=1 in the environment, on its error output, the resident kilobytes of each
/// mapped file (and of the anonymous memory), the largest first, then each anonymous region of
/// 256 kB or more with its size (an allocator's arena, a cache reserved at once).
inline void informaMemoria()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray &linha : status.readAll().split('\n'))
            if (linha.startsWith("VmRSS:"))
                std::printf("rss_kb %lld\n", linha.mid(6).trimmed().split(' ').value(0).toLongLong());
    if (qEnvironmentVariableIntValue("QUARVEL_MEMORIA") != 1)
        return;
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return;
    QHash<QByteArray, qint64> porArquivo;
    // The anonymous regions one by one too (an allocator's arena, a cache allocated at once).
    std::vector<std::pair<qint64, QByteArray>> anonimas;
    QByteArray atual, faixa;
    qint64 tamanho = 0;
    for (const QByteArray &linha : smaps.readAll().split('\n')) {
        if (linha.isEmpty())
            continue;
        if (!linha.at(0) || (linha.at(0) >= '0' && linha.at(0) <= '9') || (linha.at(0) >= 'a' && linha.at(0) <= 'f')) {
            const QList<QByteArray> partes = linha.simplified().split(' ');
            atual = partes.size() > 5 ? partes.at(5) : QByteArray("[anon]");
            faixa = partes.value(0);
        } else if (linha.startsWith("Size:")) {
            tamanho = linha.mid(5).trimmed().split(' ').value(0).toLongLong();
        } else if (linha.startsWith("Rss:")) {
            const qint64 rss = linha.mid(4).trimmed().split(' ').value(0).toLongLong();
            porArquivo[atual] += rss;
            if (atual == "[anon]" && rss >= 256)
                anonimas.emplace_back(rss, faixa + " of " + QByteArray::number(tamanho) + " kB");
        }
    }
    std::vector<std::pair<qint64, QByteArray>> itens;
    for (auto it = porArquivo.cbegin(); it != porArquivo.cend(); ++it)
        itens.emplace_back(it.value(), it.key());
    std::sort(itens.begin(), itens.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    for (size_t i = 0; i < itens.size() && i < 25; ++i)
        std::fprintf(stderr, "%8lld kB %s\n", itens[i].first, itens[i].second.constData());
    std::sort(anonimas.begin(), anonimas.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    for (const auto &[rss, nome] : anonimas)
        std::fprintf(stderr, "%8lld kB   [anon] %s\n", rss, nome.constData());
}

/// With QUARVEL_MEMORIA=1, one line on the error output at a step of the child's road: its
/// resident kilobytes in all, anonymous, in the heap, of ICU and of the engine's library, to
/// see which step takes what. Read line by line: the reading itself allocates nothing that
/// would count in the next step.
inline void informaEtapa(const char *etapa)
{
    if (qEnvironmentVariableIntValue("QUARVEL_MEMORIA") != 1)
        return;
    std::FILE *f = std::fopen("/proc/self/smaps", "r");
    if (!f)
        return;
    enum Tipo { Outro, Anonima, Heap, Icu, Motor };
    long long kb[5] = {}, total = 0;
    Tipo tipo = Outro;
    char linha[512];
    while (std::fgets(linha, sizeof linha, f)) {
        const char c = linha[0];
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) {
            // "start-end perms offset dev inode [name]": anonymous when no name follows.
            tipo = std::strstr(linha, "[heap]")          ? Heap
                 : std::strstr(linha, "libicu")          ? Icu
                 : std::strstr(linha, "libEngine")       ? Motor
                 : std::strchr(linha, '/') || std::strchr(linha, '[') ? Outro
                                                         : Anonima;
        } else if (std::strncmp(linha, "Rss:", 4) == 0) {
            const long long r = std::atoll(linha + 4);
            total += r;
            kb[tipo] += r;
        }
    }
    std::fclose(f);
    std::fprintf(stderr, "etapa %-12s %7lld kB: anônima %6lld, heap %6lld, ICU %5lld, motor %5lld\n", etapa, total,
                 kb[Anonima], kb[Heap], kb[Icu], kb[Motor]);
}

} // namespace
