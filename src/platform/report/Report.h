#pragma once

#include <deque>
#include <functional>
#include <vector>

#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QStringList>

#include "platform/db/Decimal.h"
#include "platform/report/Barcode.h"

class QPagedPaintDevice;
class QPainter;
class Query;

/// The running sums and counts a computed item may read, by the names given to them.
class ReportTotals
{
public:
    virtual ~ReportTotals() = default;
    /// The sum named `name` as it stands when the item is placed (zero for an unknown name).
    virtual Decimal sum(const QString &name) const = 0;
    virtual qint64 count(const QString &name) const = 0;
};

/// The bands of a banded report, in the order they may appear on a page.
enum class BandKind {
    Title,        ///< once, at the top of the first page (under the page header)
    PageHeader,   ///< top of every page
    ColumnHeader, ///< under the page header (and the title) of every page
    GroupHeader,  ///< when a group's key starts
    Detail,       ///< once per row of the report's dataset
    SubDetail,    ///< once per row of the sub-dataset, after each detail row
    GroupFooter,  ///< when a group's key ends
    Summary,      ///< once, after the last row
    PageFooter    ///< bottom of every page
};

/// One thing drawn in a band. Positions and sizes are millimetres from the band's top-left.
struct ReportItem
{
    enum Kind {
        Label,      ///< text
        FieldText,  ///< the value of `field` in the band's dataset, formatted
        Computed,   ///< the text `compute` returns for the current rows and totals
        Sum,        ///< the sum of `field` over the detail (or sub-detail) rows of the scope
        Count,      ///< the number of detail rows of the scope
        PageNumber, ///< `text` with %1 the page number and %2 the number of pages
        Image,
        Line,       ///< from the rectangle's top-left to its bottom-right
        Box,        ///< the rectangle's outline
        Barcode     ///< the symbol (`symbology`) of `field` (or `text` when no field)
    };
    Kind kind = Label;
    QRectF rect;
    QString text;
    QString field;
    /// Numbers: "###,###,##0.00" style; dates: "dd/MM/yyyy"; empty: the field's own display text.
    QString format;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    double fontSize = 9; ///< points
    bool bold = false;
    /// Sum and Count: the group whose rows they take (its index), -1 for the whole report.
    int group = -1;
    QImage image;
    double penWidth = 0.2; ///< lines and boxes, millimetres
    /// Sum and Count: the name computed items read them by.
    QString name;
    /// False: not drawn (a sum that only computed items read).
    bool visible = true;
    /// The text's lines ("\n") grow the item and its band downwards.
    bool multiLine = false;
    std::function<QString(const ReportTotals &)> compute;
    /// Barcode: Interleaved 2 of 5 (bank slips) or Code 128 (an NF-e access key).
    ::Barcode::Symbology symbology = ::Barcode::Symbology::Interleaved2of5;
};

struct ReportBand
{
    BandKind kind = BandKind::Detail;
    double height = 5; ///< millimetres
    int group = -1;    ///< group headers and footers: the group's index
    /// The next band starts a new page (one bank slip per page).
    bool newPageAfter = false;
    std::vector<ReportItem> items;

    ReportItem &add(ReportItem::Kind kind, const QRectF &rect, const QString &textOrField = {});
};

/// A group of consecutive detail rows with the same value of a dataset column.
struct ReportGroup
{
    QString field;
};

/// Paper, orientation and margins (millimetres).
struct PageSetup
{
    QPageSize::PageSizeId size = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{10, 10, 10, 10};

    QSizeF sizeMm() const; ///< the paper in the orientation
};

class ReportDocument;

/// A report description: its bands, groups, sums and page setup, filled from queries.
class Report
{
public:
    QString title;
    PageSetup page;
    Query *dataset = nullptr;    ///< rows of the detail band (opened when closed)
    Query *subDataset = nullptr; ///< rows of the sub-detail band, read again for each detail row
    /// Parameters of subDataset taken from the same-named columns of the detail row.
    QStringList subLinks;
    std::vector<ReportGroup> groups;

    ReportBand &addBand(BandKind kind, double height, int group = -1);
    const std::deque<ReportBand> &bands() const { return m_bands; }
    /// The first band of a kind (of a group, for group headers and footers), to add to it;
    /// null when there is none.
    ReportBand *band(BandKind kind, int group = -1);

    /// Lays the rows out into pages. Throws DbError when a dataset cannot be read.
    ReportDocument build() const;

private:
    std::deque<ReportBand> m_bands; ///< a deque: references from addBand stay valid
};

/// One item placed on a page: millimetres from the paper's top-left, its text resolved.
struct PlacedItem
{
    ReportItem item;
    QRectF rect;
    QString text;
};

struct ReportPage
{
    std::vector<PlacedItem> items;
};

/// The laid-out pages of a report. Preview, printer, PDF and page images all draw through
/// paintPage, so they show the same thing.
class ReportDocument
{
public:
    QString title;
    PageSetup page;
    std::vector<ReportPage> pages;

    int pageCount() const { return int(pages.size()); }
    /// Draws one page; the painter's device gives the resolution (its origin is the paper's corner).
    void paintPage(QPainter &painter, int index) const;
    /// A page as an image at dpi dots per inch, white paper.
    QImage pageImage(int index, double dpi) const;
    /// Draws pages [from, to] (1-based, 0 = all) on a printer or PDF writer. `proceed` is asked
    /// before each page (false cancels). Returns false when cancelled or the device failed.
    bool print(QPagedPaintDevice &device, int from = 0, int to = 0,
               const std::function<bool(int page)> &proceed = {}) const;
    /// Writes the pages as a PDF file. False when the file cannot be written.
    bool writePdf(const QString &path) const;
    /// Writes the pages as one HTML page of positioned pages. False when it cannot be written.
    bool writeHtml(const QString &path) const;
    /// Writes the pages as RichText: each line of a page a table row whose cells hold its
    /// texts, images and barcodes (lines and boxes are left out), a page break between pages.
    /// False when it cannot be written.
    bool writeRtf(const QString &path) const;
    /// All text of the pages, one item a line (for searches and tests).
    QStringList texts(int index) const;
};
