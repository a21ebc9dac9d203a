#pragma once

// The counters of a family's send list as the database keeps them, beside the notes its list's
// condition selects counted one by one: the roads' tests check them after each issue, send and
// cancellation.

#include <QSqlQuery>
#include <QString>

#include "notes/TipoNota.h"
#include "platform/db/Database.h"

namespace TestKit {

/// "N Nota(s) / total" of the kind's kept counters and of its condition counted row by row;
/// empty when they agree, else both.
inline QString contadoresDivergem(const TipoNota &tipo)
{
    QSqlQuery q = Database::exec(QStringLiteral("select count(*), cast(coalesce(sum(%1.%2), 0) as numeric(18,2)) from %1 where %3")
                                     .arg(tipo.tabela, tipo.colunaTotal, tipo.condicaoEnvio));
    q.next();
    const int quantidade = q.value(0).toInt();
    const QString total = Decimal::fromVariant(Database::cleaned(q.value(1))).value_or(Decimal()).toString();
    const ContagemEnvio mantidos = tipo.contaEnvio ? tipo.contaEnvio() : ContagemEnvio{};
    if (tipo.contaEnvio && mantidos.quantidade == quantidade && mantidos.total.toString() == total)
        return {};
    return QStringLiteral("kept %1 / %2, counted %3 / %4")
        .arg(mantidos.quantidade)
        .arg(mantidos.total.toString())
        .arg(quantidade)
        .arg(total);
}

} // namespace TestKit
