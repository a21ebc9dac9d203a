#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include "lists/RelatorioGrade.h"
#include "platform/db/Decimal.h"
#include "platform/report/Report.h"

class Query;
struct ContextoLogin;

/// The banded reports of the management reports: a declared report (RelatorioDeclarado: its
/// filters, statement, detail columns, summed fields and lines of totals) printed as bands
/// instead of a grid. The page header holds the title, the time of printing, the page number
/// and two memos side by side, the captions and the values of the filters of the search; the
/// column captions head the rows on every page; the page footer shows the logged company's
/// short name; the summary band the report's totals. Every total is computed from the sums the
/// statement answered for the search, never added up while the pages are laid out, so a preview
/// and a print (or two prints) show the same totals.
namespace RelatorioBandas {

/// The two memos of the page header: a blank line, then a caption and a value for every filled
/// filter of the search, in the declared order (a code padded to its digits, " - " and its
/// name; a list its text; a period "dd/mm/yyyy a dd/mm/yyyy" when either date is filled), then
/// a blank line.
struct Cabecalho
{
    QStringList rotulos;
    QStringList valores;
};
Cabecalho filtrosDoCabecalho(const RelatorioDeclarado &r, const FiltroRelatorio &f);

/// The sums of the declared fields over the rows of the search, by the statement, by field
/// (upper case), with "LINHAS" the number of rows.
QHash<QString, Decimal> somas(const RelatorioDeclarado &r, const FiltroRelatorio &f, const ContextoLogin &contexto);

/// The report of the rows of `dados` (the search's, already open): the header of `f`, the
/// detail columns of the declaration, and the lines of totals computed from `somas`.
Report relatorio(const RelatorioDeclarado &r, Query *dados, const FiltroRelatorio &f,
                 const QHash<QString, Decimal> &somas, const QString &empresa, const QDateTime &emissao);

} // namespace RelatorioBandas
