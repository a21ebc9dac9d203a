#pragma once

#include "platform/report/Report.h"
#include "rma/Romaneio.h"

struct ContextoLogin;

/// The printed packing list ("Romaneio de Saida No. ..."): an A4 banded report of the items,
/// with the company's letterhead from the login, the supplier, the responsible user and the
/// totals. The logo "Print.bmp" of the data folder is drawn when it exists.
namespace ImpressaoRomaneio {

/// Lays the packing list out into pages. Throws DbError.
ReportDocument Monta(const Romaneio::Chave &chave, const ContextoLogin &login);

} // namespace ImpressaoRomaneio
