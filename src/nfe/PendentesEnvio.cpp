/*
 * Reads how many notes wait to be sent and their total, for commercial notes or for one family;
 * both queries return the same two columns, which one shared reader takes.
 */
#include "nfe/PendentesEnvio.h"

#include <QSqlQuery>
#include <QVariant>

#include "platform/db/Database.h"

namespace nfe {

namespace {
Pendentes le(QSqlQuery &q)
{
    Pendentes p;
    // With no row the count stays 0.
    if (q.next()) {
        p.quantidade = q.value(0).toInt();
        p.total = Decimal::fromVariant(Database::cleaned(q.value(1))).value_or(Decimal());
    }
    return p;
}
} // namespace

Pendentes pendentesEnvio()
{
    QSqlQuery q = Database::exec(QStringLiteral("select QTDREG, TOTREG from FATPED_PENDENTES_NFE"));
    return le(q);
}

Pendentes pendentesEnvio(const QString &familia)
{
    QSqlQuery q = Database::exec(QStringLiteral("select QTDREG, TOTREG from NFE_PENDENTES_FAMILIA(:Familia)"),
                                 {{QStringLiteral("Familia"), familia}});
    return le(q);
}

} // namespace nfe
