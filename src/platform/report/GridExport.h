#pragma once

#include <QList>
#include <QString>

class QAbstractItemModel;
class QTableView;

/// Export of a grid (a table model, or what a table view shows) to files that other programs
/// open: an HTML table, an .xlsx workbook and a plain XML document. The first row of each is
/// the column titles; cells carry the text the grid shows, and the workbook keeps numbers and
/// dates as numbers and dates.
namespace GridExport {
enum class Format { Html, Xlsx, Xml };

/// The model's columns a view shows, in the view's order (hidden ones left out).
QList<int> visibleColumns(const QTableView &view);

/// Writes rows of `model` (all rows; `columns` empty = every column). False with `error` set
/// when the file cannot be written.
bool write(Format format, const QAbstractItemModel &model, const QString &path, const QString &title,
           const QList<int> &columns = {}, QString *error = nullptr);
/// The same for what a view shows.
bool write(Format format, const QTableView &view, const QString &path, const QString &title,
           QString *error = nullptr);
}
