#pragma once

#include <QString>
#include <QStringList>

#include "Assinatura.h"

// The demo's database holds NF-e notes authorised by its scripts, not by a send: neither the
// NF-e program's reply folder nor its registry knows them, so their DANFE, status query and
// cancellation were refused. This gives each the reply the stand-in would have left, made as it
// makes one: the family's request written by the client's own writer, read back, checked by the
// stand-in and the authority's rules, built into the nfeProc under the note's key and protocol,
// and signed with the stand-in's certificate.

namespace standin {

struct ResultadoAutorizadas
{
    QStringList escritos; ///< the reply files written
    QStringList recusas;  ///< the notes left without one, and why (in Portuguese)
};

/// Every NF-e note of the registered families that was sent and holds a key and a protocol,
/// whose reply XML is not yet in the NF-e program's reply folder (NFeQuarvel2.ini): its reply
/// written there (and in PathXML when set), and its key recorded as authorised (cancelled, for a
/// cancelled note) in the stand-in's registry. The database must be open; NFeQuarvel2.ini must
/// name the folders. A note that already has its reply is left as it is.
ResultadoAutorizadas geraXmlAutorizadas(const Certificado &certificado);

} // namespace standin
