#pragma once

#include <QStringList>

#include "platform/report/Report.h"

class QTableView;

/// The printed form of a filter-grid report: the columns a query grid shows, side by side in
/// the view's order with widths in proportion to the view's, under the title and the date,
/// with the page number below and the number of rows at the end. The report reads the grid's
/// query (the view must show a QueryModel; otherwise the report has no rows). `headerLines`, when
/// given, are printed under the title on every page (the filters a report was read with).
Report GridReport(const QTableView &view, const QString &title, const PageSetup &page = {},
                  const QStringList &headerLines = {});
