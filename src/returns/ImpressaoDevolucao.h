#pragma once

#include <QString>

#include "notes/ChaveNota.h"
#include "platform/report/Report.h"

struct ContextoLogin;

/// The prints of a return that the returns lists offer (F5): the paper list's items report; the
/// NF-e list's simplified print of its
/// returned items, and the return authorisation sent to the customer ("Itens devolvidos",
/// TfmManE03: banded, landscape, mailed from the preview). Only items with a returned quantity
/// are printed; every amount is formatted from its decimal value.
namespace ImpressaoDevolucao {
/// "Notas fiscais (Comercial) - Itens devolvidos": the return's items and its credit.
ReportDocument simplificada(const ChaveNota &chave, const ContextoLogin &login);
/// "Devoluções - Notas Fiscais", the paper returns list's F5: the return's items with the order's
/// date and the sales invoice's number, its remark and the credit given (TOTGER, with the IPI).
ReportDocument itensDevolvidos(const ChaveNota &chave);
/// The authorisation of the return of that key.
ReportDocument autorizacao(const ChaveNota &chave, const ContextoLogin &login);
/// The entry CFOP of a returned item as the authorisation prints it, for the sale it undoes:
/// 1xxx as 5.xxx, 2xxx as 6.xxx, 3xxx as 7.xxx; any other as typed ("x.xxx"); empty when the
/// CFOP holds no digit.
QString cfopImpresso(const QString &codCfo);
}
