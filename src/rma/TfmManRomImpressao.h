#pragma once

#include <QDateTime>

#include "platform/report/Report.h"
#include "rma/TfmManRomLista.h"

struct ContextoLogin;

/// The printed packing list "Romaneio de Saida" (F5 of the list): A4 portrait, the company's
/// letterhead, the supplier block, one band per item, the totals and the signature line.
namespace ImpressaoRomaneio {
/// The pages of the packing list as the database holds it now; an empty document when it is
/// gone. `agora` is the printing moment shown after "Emissão :". Throws DbError.
ReportDocument monta(const ChaveRomaneio &k, const ContextoLogin &contexto, const QDateTime &agora);
}
