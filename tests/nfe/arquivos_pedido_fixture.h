#pragma once

// The request files the tests compare: the expected files kept beside the tests, their lines,
// the first difference for a failure message, and the records read back by family.

#include <QFile>
#include <QString>
#include <QStringList>

#include "nfe/LeitorPedido.h"
#include "platform/files/Win1252.h"

namespace arquivospedido {

/// The path of an expected file in tests/nfe/dados/`pasta` (the folder itself when empty).
inline QString dados(const QString &pasta, const QString &nome)
{
    const QString base = qEnvironmentVariable("QUARVEL_SOURCE_DIR") + QStringLiteral("/tests/nfe/dados/");
    return pasta.isEmpty() ? base + nome : base + pasta + QLatin1Char('/') + nome;
}

/// A file's bytes; a missing one ends the test.
inline QByteArray leArquivo(const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("expected file missing: %s", qPrintable(caminho));
    return f.readAll();
}

inline QStringList linhas(const QByteArray &b) { return Win1252::decode(b).split(QStringLiteral("\r\n")); }

/// The first line that differs, with the column where it does, for the failure message.
inline QString primeiraDiferenca(const QByteArray &obtido, const QByteArray &esperado)
{
    const QStringList a = linhas(obtido), b = linhas(esperado);
    for (qsizetype i = 0; i < qMax(a.size(), b.size()); ++i) {
        const QString x = a.value(i), y = b.value(i);
        if (x == y)
            continue;
        qsizetype c = 0;
        while (c < x.size() && c < y.size() && x.at(c) == y.at(c))
            ++c;
        return QStringLiteral("linha %1, coluna %2:\nobtido:   %3\nesperado: %4").arg(i + 1).arg(c + 1).arg(x.mid(c, 80), y.mid(c, 80));
    }
    return {};
}

/// The records' codes in file order, read as the family's request.
inline QStringList codigos(const QByteArray &conteudo, nfe::FamiliaPedido familia)
{
    QStringList r;
    for (const nfe::RegistroLido &l : nfe::lePedido(conteudo, familia).registros)
        r << l.codigo;
    return r;
}

/// Field `n` of the `ocorrencia`-th record `codigo`, read as the family's request.
inline QString campo(const QByteArray &conteudo, nfe::FamiliaPedido familia, const QString &codigo, int n,
                     int ocorrencia = 0)
{
    return nfe::lePedido(conteudo, familia).doCodigo(codigo).value(ocorrencia).campo(n);
}

} // namespace arquivospedido
