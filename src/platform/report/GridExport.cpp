/*
 * Exports a table model, or the visible part of a table view, as HTML, XML or an Excel workbook.
 * The view form of write() picks the columns and calls the model form, which first loads all rows,
 * settles the column list and then chooses the writer. HTML and XML are built in memory from the
 * displayed text and saved by gexSave; the workbook takes typed values from gexValue and goes
 * through a temporary file of its own. Column numbers are the model's logical ones throughout, and
 * their order in the list is the order of output.
 */
#include "platform/report/GridExport.h"

#include <QAbstractItemModel>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QHeaderView>
#include <QSaveFile>
#include <QTableView>
#include <QXmlStreamWriter>

#include <xlsxwriter.h>

#include "platform/db/Decimal.h"
#include "platform/db/Query.h"
#include "platform/widgets/QueryModel.h"

namespace GridExport {
namespace {

QList<int> gexColumns(const QAbstractItemModel &m, const QList<int> &columns)
{
    if (!columns.isEmpty())
        return columns;
    QList<int> all;
    for (int c = 0; c < m.columnCount(); ++c)
        all << c;
    return all;
}

QString gexTitle(const QAbstractItemModel &m, int c)
{
    return m.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
}

QString gexText(const QAbstractItemModel &m, int r, int c)
{
    return m.data(m.index(r, c), Qt::DisplayRole).toString();
}

/// The cell's value with its type: a query grid's field value, else the model's edit value.
QVariant gexValue(const QAbstractItemModel &m, int r, int c)
{
    // Only a QueryModel given directly takes this way. Another model, a proxy over one included,
    // fails the cast and answers through its edit role, as does a column without a usable field.
    if (const auto *qm = qobject_cast<const QueryModel *>(&m)) {
        const Field *f = qm->fieldAt(c);
        if (f && f->index() >= 0 && qm->query())
            return qm->query()->valueAt(r, f->index());
    }
    return m.data(m.index(r, c), Qt::EditRole);
}

void gexFetchAll(const QAbstractItemModel &m)
{
    // Models that load on demand count only the rows fetched so far, so this has to run before a
    // writer loops to rowCount(). Fetching is not const in Qt, hence the cast. The loop ends when
    // the model reports that nothing is left.
    auto &mm = const_cast<QAbstractItemModel &>(m);
    while (mm.canFetchMore(QModelIndex()))
        mm.fetchMore(QModelIndex());
}

bool gexSave(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile f(path);
    // The steps run in order and stop at the first failure. A short write counts as one, and since
    // QSaveFile replaces the target only in commit(), an existing file then stays as it was.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

bool gexHtml(const QAbstractItemModel &m, const QString &path, const QString &title, const QList<int> &cols,
             QString *error)
{
    QString h = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title></head><body>\n"
                               "<h3>%1</h3>\n<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\n<tr>")
                    .arg(title.toHtmlEscaped());
    for (int c : cols)
        h += QStringLiteral("<th>%1</th>").arg(gexTitle(m, c).toHtmlEscaped());
    h += QStringLiteral("</tr>\n");
    for (int r = 0; r < m.rowCount(); ++r) {
        h += QStringLiteral("<tr>");
        for (int c : cols) {
            const QVariant a = m.data(m.index(r, c), Qt::TextAlignmentRole);
            // Tests the right-alignment flag alone, so a vertical flag combined with it makes no
            // difference.
            const bool right = a.isValid() && (Qt::Alignment(a.toInt()) & Qt::AlignRight);
            h += (right ? QStringLiteral("<td align=\"right\">") : QStringLiteral("<td>")) +
                 gexText(m, r, c).toHtmlEscaped() + QStringLiteral("</td>");
        }
        h += QStringLiteral("</tr>\n");
    }
    h += QStringLiteral("</table>\n</body></html>\n");
    return gexSave(path, h.toUtf8(), error);
}

bool gexXml(const QAbstractItemModel &m, const QString &path, const QString &title, const QList<int> &cols,
            QString *error)
{
    QByteArray bytes;
    QXmlStreamWriter w(&bytes);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("grade"));
    // Attributes have to be written before the first child element, while the start tag is still
    // open.
    w.writeAttribute(QStringLiteral("titulo"), title);
    w.writeStartElement(QStringLiteral("colunas"));
    for (int c : cols)
        w.writeTextElement(QStringLiteral("coluna"), gexTitle(m, c));
    w.writeEndElement();
    for (int r = 0; r < m.rowCount(); ++r) {
        w.writeStartElement(QStringLiteral("linha"));
        // The values carry no column name: the nth "valor" of a row belongs to the nth "coluna".
        // An empty cell must therefore still write its element, or the later ones would shift.
        for (int c : cols)
            w.writeTextElement(QStringLiteral("valor"), gexText(m, r, c));
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return gexSave(path, bytes, error);
}

bool gexXlsx(const QAbstractItemModel &m, const QString &path, const QString &title, const QList<int> &cols,
             QString *error)
{
    // libxlsxwriter writes the file itself: write beside the target, then replace it.
    const QString temp = path + QStringLiteral(".parcial");
    // Clears what an interrupted export may have left under this name.
    QFile::remove(temp);
    lxw_workbook *wb = workbook_new(QFile::encodeName(temp).constData());
    if (!wb) {
        if (error)
            *error = QStringLiteral("Não foi possível criar o arquivo %1").arg(path);
        return false;
    }
    // Excel allows 31 characters in a sheet name and none of the seven replaced below: "Vendas
    // 01/02" becomes "Vendas 01_02".
    QString sheetName = title.left(31);
    for (QChar &ch : sheetName)
        if (QStringLiteral("[]:*?/\\").contains(ch))
            ch = QLatin1Char('_');
    lxw_worksheet *ws = workbook_add_worksheet(wb, sheetName.isEmpty() ? nullptr : sheetName.toUtf8().constData());
    // The library can still refuse the name, for example when it begins with an apostrophe; a null
    // name makes it choose a default such as Sheet1.
    if (!ws)
        ws = workbook_add_worksheet(wb, nullptr);
    lxw_format *bold = workbook_add_format(wb);
    format_set_bold(bold);
    lxw_format *money = workbook_add_format(wb);
    format_set_num_format(money, "#,##0.00");
    lxw_format *date = workbook_add_format(wb);
    format_set_num_format(date, "dd/mm/yyyy");
    // Sheet columns are numbered by position in the list, not by model column, so hidden or moved
    // columns leave no gaps. Row 0 holds the titles, and model row r lands in row r + 1.
    for (int i = 0; i < cols.size(); ++i)
        worksheet_write_string(ws, 0, lxw_col_t(i), gexTitle(m, cols[i]).toUtf8().constData(), bold);
    for (int r = 0; r < m.rowCount(); ++r)
        for (int i = 0; i < cols.size(); ++i) {
            const auto row = lxw_row_t(r + 1);
            const auto col = lxw_col_t(i);
            const QVariant v = gexValue(m, r, cols[i]);
            const int t = v.userType();
            // Comes before the type tests because a null value can still have a type and would be
            // written as a zero or a bad date. The cell stays empty.
            if (v.isNull() || !v.isValid()) {
                continue;
            } else if (t == Decimal::metaTypeId()) {
                const Decimal d = v.value<Decimal>();
                // The cell keeps the number and the format only changes its look: 1234.5 shows as
                // 1,234.50. A Decimal whose scale is 0 gets no format and shows without forced
                // decimals, like the integers below.
                worksheet_write_number(ws, row, col, d.toDouble(), d.scale() > 0 ? money : nullptr);
            } else if (t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::Short ||
                       t == QMetaType::UInt || t == QMetaType::Double) {
                worksheet_write_number(ws, row, col, v.toDouble(), t == QMetaType::Double ? money : nullptr);
            } else if (t == QMetaType::QDate || t == QMetaType::QDateTime) {
                const QDateTime dt = v.toDateTime();
                // The time of day goes into the cell's value too, though the format shows only the
                // date.
                lxw_datetime x{dt.date().year(), dt.date().month(), dt.date().day(), dt.time().hour(),
                               dt.time().minute(), double(dt.time().second())};
                worksheet_write_datetime(ws, row, col, &x, date);
            } else {
                worksheet_write_string(ws, row, col, gexText(m, r, cols[i]).toUtf8().constData(), nullptr);
            }
        }
    // The file is written here, so this is where disk errors appear. The call also frees the
    // workbook with its sheets and formats, even on failure; none of them may be used afterwards.
    const lxw_error rc = workbook_close(wb);
    if (rc != LXW_NO_ERROR) {
        QFile::remove(temp);
        if (error)
            *error = QString::fromLatin1(lxw_strerror(rc));
        return false;
    }
    // QFile::rename does not overwrite, so the old target has to go first. This point is reached
    // only with a completely written temporary file.
    QFile::remove(path);
    if (!QFile::rename(temp, path)) {
        QFile::remove(temp);
        if (error)
            *error = QStringLiteral("Não foi possível gravar o arquivo %1").arg(path);
        return false;
    }
    return true;
}

} // namespace

QList<int> visibleColumns(const QTableView &view)
{
    QList<int> cols;
    const QHeaderView *h = view.horizontalHeader();
    const QAbstractItemModel *m = view.model();
    if (!m)
        return cols;
    // Walks the positions on screen and maps each to its model column. With columns shown in the
    // order 2, 0, 1 and column 0 hidden, the result is 2, 1.
    for (int v = 0; v < h->count(); ++v) {
        const int c = h->logicalIndex(v);
        if (!view.isColumnHidden(c))
            cols << c;
    }
    return cols;
}

bool write(Format format, const QAbstractItemModel &model, const QString &path, const QString &title,
           const QList<int> &columns, QString *error)
{
    gexFetchAll(model);
    const QList<int> cols = gexColumns(model, columns);
    switch (format) {
    case Format::Html:
        return gexHtml(model, path, title, cols, error);
    case Format::Xlsx:
        return gexXlsx(model, path, title, cols, error);
    case Format::Xml:
        return gexXml(model, path, title, cols, error);
    }
    return false;
}

bool write(Format format, const QTableView &view, const QString &path, const QString &title, QString *error)
{
    if (!view.model())
        return false;
    return write(format, *view.model(), path, title, visibleColumns(view), error);
}

}
