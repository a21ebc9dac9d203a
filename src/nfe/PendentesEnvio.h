#pragma once

#include <QString>

#include "platform/db/Decimal.h"

namespace nfe {

/// The commercial notes waiting to be sent (issued "Faturado", electronic, not sent) and their
/// total, as the database keeps them while notes enter and leave that set: the cost does not
/// grow with the notes waiting. Throws DbError.
struct Pendentes
{
    int quantidade = 0;
    Decimal total;
};
Pendentes pendentesEnvio();
/// The same for another family's send list, by its tag ("FG" other-type notes, "FD" returns,
/// "CN" RMA notes), each over its own waiting set (db/schema's NFE_PENDENTES_FAMILIA).
Pendentes pendentesEnvio(const QString &familia);

} // namespace nfe
