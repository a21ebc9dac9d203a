#pragma once

#include <QDate>
#include <QString>

#include "rma/Romaneio.h"

/// The purchase entries linked to a "5.905" packing list (CmpNf5). Taking an entry in sets
/// the link's FLGENT "Sim" (the database copies the entry's items into the packing list);
/// taking it off marks the purchase entry (CmpEnt FLGATU "*", FLGROM "Sim") and deletes the
/// link (the database removes the items it brought). Each is one transaction: when any part
/// fails nothing is kept, and the error (a row changed or gone on another desk included)
/// goes to the caller.
namespace EntradasRomaneio {

/// The billing profile whose packing lists take purchase entries.
inline const QString PerfilEntradas = QStringLiteral("5.905");

struct Vinculo
{
    Romaneio::Chave romaneio;
    int seqNf5 = 0;
    int empEnt = 0;
    QDate dteEnt;
    int numEnt = 0;
};

/// Takes the entry in: FLGENT from "Nao" (as read) to "Sim".
void Vincula(const Vinculo &v);
/// Takes the entry off the packing list.
void Desvincula(const Vinculo &v);

} // namespace EntradasRomaneio
