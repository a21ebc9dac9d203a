#pragma once

#include <QString>

#include "lookup/Lookups.h"
#include "platform/db/Query.h"

/// Shorthands of the lookup descriptions (used only by the Lookups*.cpp files).
namespace Pesquisa {

inline Resultado Int(const QString &nome, const QString &coluna = {})
{
    return {nome, coluna.isEmpty() ? nome : coluna, Tipo::Inteiro};
}
inline Resultado Txt(const QString &nome, const QString &coluna = {})
{
    return {nome, coluna.isEmpty() ? nome : coluna, Tipo::Texto};
}
inline Resultado Dbl(const QString &nome, const QString &coluna = {})
{
    return {nome, coluna.isEmpty() ? nome : coluna, Tipo::Real};
}
/// A single searched column (no radio group).
inline QList<ItemBusca> Uma(const QString &coluna) { return {ItemBusca{QString(), coluna}}; }

/// The text of a column of the current row, right-trimmed; empty when null.
inline QString Valor(Query &q, const QString &coluna) { return q.value(coluna).toString(); }

/// "code - name" of a bank: one blank when the code is below 1.
inline QString CodigoNome(Query &q, const QString &codigo, const QString &nome)
{
    const qint64 c = q.value(codigo).toLongLong();
    if (c < 1)
        return QStringLiteral(" ");
    return QString::number(c) + QStringLiteral(" - ") + Valor(q, nome);
}

} // namespace Pesquisa

/// Defines the class's description (built once) and its constructor.
#define PSQ_DEFINE(Classe, ...)                                                                                        \
    const Pesquisa::Descricao &Classe::Modelo()                                                                       \
    {                                                                                                                  \
        static const Pesquisa::Descricao d = __VA_ARGS__;                                                             \
        return d;                                                                                                      \
    }                                                                                                                  \
    Classe::Classe(QWidget *owner) : Pesquisa::Dialogo(Modelo(), owner) {}
