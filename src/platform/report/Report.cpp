/*
 * Turns a report definition and its datasets into a document of placed items, then draws, prints
 * or exports that document. Report::build hands the report to a builder, which walks the rows
 * once, resolves each band's texts and stacks the bands down the page in millimetres measured from
 * the paper's corner. The outputs (painter, image, PDF, HTML, RTF) read only the finished pages
 * and touch no dataset. Page numbers are filled in by the outputs, since the page count is known
 * only once the build ends.
 */
#include "platform/report/Report.h"

#include <algorithm>
#include <map>

#include <QBuffer>
#include <QDate>
#include <QFile>
#include <QPainter>
#include <QPagedPaintDevice>
#include <QPdfWriter>
#include <QSaveFile>

#include "platform/db/Decimal.h"
#include "platform/db/Query.h"
#include "platform/report/Barcode.h"

namespace {

constexpr double rptMmPerInch = 25.4;

// Null gives empty text whatever the format. A format applies only to numbers and dates; other
// types fall through to their display text.
QString rptFieldText(const Field &f, const QString &format)
{
    if (f.isNull())
        return {};
    if (format.isEmpty())
        return f.displayText();
    if (f.isDecimal() || f.isNumeric())
        return formatNumber(f.asDecimal(), format);
    // A plain date is formatted as a date and other date types as a date and time, so time parts
    // in the format are filled for the latter.
    if (f.isDate())
        return f.type() == QMetaType::QDate ? f.asDate().toString(format) : f.asDateTime().toString(format);
    return f.displayText();
}

// Null counts as zero, so an empty column leaves a sum unchanged.
Decimal rptDecimalOf(const Field &f)
{
    if (f.isNull())
        return Decimal();
    if (f.isDecimal())
        return f.asDecimal();
    if (f.type() == QMetaType::Double || f.type() == QMetaType::Float)
        return Decimal::fromDouble(f.asDouble(), 4);
    return f.asDecimal();
}

/// Running totals of one Sum or Count item.
struct RptTotal
{
    // Points at the item inside the report's own bands, which therefore have to stay in place and
    // unchanged while the build runs.
    const ReportItem *item = nullptr;
    Decimal sum;
    int scale = 2;
    qint64 count = 0;
};

/// Height of one line of text, millimetres.
double rptLineHeight(double points)
{
    // A point is 1/72 inch and lines are spaced at 1.25 times the font size: 10 pt gives 10 * 25.4
    // / 72 * 1.25 = 4.41 mm.
    return points * 25.4 / 72.0 * 1.25;
}

// Holds the state of one build: the pages made so far, the vertical position and the running
// totals. It also serves as the ReportTotals passed to computed items, which therefore see the
// totals as they stand when their band is placed.
class RptBuilder : public ReportTotals
{
public:
    explicit RptBuilder(const Report &r) : m_r(r)
    {
        // Registers the Sum and Count items of all the bands up front, so that totals accumulate
        // from the first row even when the band that prints them comes last.
        for (const ReportBand &b : r.bands())
            for (const ReportItem &it : b.items)
                if (it.kind == ReportItem::Sum || it.kind == ReportItem::Count)
                    m_totals.push_back(RptTotal{&it});
        m_footer = band(BandKind::PageFooter);
        m_doc.title = r.title;
        m_doc.page = r.page;
        m_paper = r.page.sizeMm();
    }

    // The first total with a matching name wins, ignoring case. A Count item answers with its
    // count, and an unknown name gives zero.
    Decimal sum(const QString &name) const override
    {
        for (const RptTotal &t : m_totals)
            if (t.item->name.compare(name, Qt::CaseInsensitive) == 0)
                return t.item->kind == ReportItem::Count ? Decimal(t.count) : t.sum;
        return Decimal();
    }
    qint64 count(const QString &name) const override
    {
        for (const RptTotal &t : m_totals)
            if (t.item->name.compare(name, Qt::CaseInsensitive) == 0)
                return t.count;
        return 0;
    }

    // Runs once per builder, because the finished document is moved out at the end. Opens the
    // dataset if needed and moves its cursor through all the rows; without a dataset only the page
    // bands and the summary are placed.
    ReportDocument run()
    {
        Query *q = m_r.dataset;
        if (q) {
            if (!q->isActive())
                q->open();
            q->fetchAll();
        }
        newPage();
        std::vector<QVariant> keys;
        bool first = true;
        if (q)
            for (q->first(); !q->eof(); q->next()) {
                std::vector<QVariant> now;
                for (const ReportGroup &g : m_r.groups)
                    now.push_back(q->value(g.field));
                // Index of the outermost group that changed; the first row opens all groups from
                // 0. With two groups, a change in the second key alone gives 1, so only the inner
                // group closes and reopens. A change in the first key gives 0 and restarts both,
                // even if the second key is equal. Equal keys give the group count, and neither
                // loop below runs.
                int from = 0;
                if (!first) {
                    from = int(now.size());
                    for (int i = 0; i < int(now.size()); ++i)
                        if (now[i] != keys[i]) {
                            from = i;
                            break;
                        }
                    // Footers go innermost first and before any reset, so they still print the
                    // totals of the group that just ended.
                    for (int g = int(m_r.groups.size()) - 1; g >= from; --g)
                        place(groupBand(BandKind::GroupFooter, g));
                }
                for (int g = from; g < int(m_r.groups.size()); ++g) {
                    // The reset comes before the header and before the new row is added, so the
                    // group starts from zero with its own first row.
                    resetTotals(g);
                    place(groupBand(BandKind::GroupHeader, g));
                }
                keys = now;
                first = false;
                // Totals are updated before the detail band is placed, so a running total printed
                // in that band includes the current row.
                addToTotals(*q, true);
                place(band(BandKind::Detail));
                subDetails(*q);
            }
        // The loop closes a group only when a later row differs, so the groups still open after
        // the last row are closed here. With no rows nothing was opened and no footer is placed.
        if (!first)
            for (int g = int(m_r.groups.size()) - 1; g >= 0; --g)
                place(groupBand(BandKind::GroupFooter, g));
        place(band(BandKind::Summary));
        // Only the page footer is left to add. A break requested by the last band is still pending
        // and gets dropped, so it leaves no blank page at the end.
        finishPage();
        return std::move(m_doc);
    }

private:
    const ReportBand *band(BandKind k) const
    {
        for (const ReportBand &b : m_r.bands())
            if (b.kind == k)
                return &b;
        return nullptr;
    }
    const ReportBand *groupBand(BandKind k, int g) const
    {
        for (const ReportBand &b : m_r.bands())
            if (b.kind == k && b.group == g)
                return &b;
        return nullptr;
    }

    // Runs the sub-dataset again for each master row. Does nothing unless the report has both a
    // sub-dataset and a SubDetail band, so sums over sub-detail columns need that band too.
    void subDetails(Query &master)
    {
        Query *s = m_r.subDataset;
        const ReportBand *b = band(BandKind::SubDetail);
        if (!s || !b)
            return;
        s->close();
        // Each link name serves twice: as the parameter of the sub-dataset and as the master field
        // that supplies its value. The values are set between close and open so that the new run
        // uses them.
        for (const QString &p : m_r.subLinks)
            s->setParam(p, master.value(p));
        s->open();
        s->fetchAll();
        for (s->first(); !s->eof(); s->next()) {
            addToTotals(*s, false);
            place(b);
        }
    }

    // Clears the totals of this group and of the groups nested in it, which have higher numbers.
    // Totals with a negative group are never cleared, because the build passes only 0 and up.
    void resetTotals(int group)
    {
        for (RptTotal &t : m_totals)
            if (t.item->group >= group) {
                t.sum = Decimal();
                t.count = 0;
            }
    }

    /// Sums take their column from the detail rows, or from the sub-detail rows when the
    /// detail dataset has no such column; counts count detail rows.
    void addToTotals(Query &q, bool detail)
    {
        for (RptTotal &t : m_totals) {
            if (t.item->kind == ReportItem::Count) {
                if (detail)
                    ++t.count;
                continue;
            }
            // The choice depends on the detail dataset's columns, not on the query passed in. If
            // both datasets have the column, only the detail value is added: one detail row with
            // three sub-rows adds one value, not four.
            const bool inDetail = m_r.dataset && m_r.dataset->findField(t.item->field);
            if (inDetail != detail)
                continue;
            if (const Field *f = q.findField(t.item->field)) {
                const Decimal v = rptDecimalOf(*f);
                t.sum += v;
                t.scale = qMax(t.scale, v.scale());
            }
        }
    }

    // Finds the total by the item's address, not its name, so items with equal or empty names keep
    // separate totals. The item passed in must be the one in the report's band; a copy would give
    // empty text.
    QString totalText(const ReportItem &it) const
    {
        for (const RptTotal &t : m_totals)
            if (t.item == &it) {
                if (it.kind == ReportItem::Count)
                    return it.format.isEmpty() ? QString::number(t.count) : formatNumber(Decimal(t.count), it.format);
                return formatNumber(t.sum, it.format.isEmpty() ? QStringLiteral("###,###,##0.00") : it.format);
            }
        return {};
    }

    // Gives the text an item shows for the current row. Page numbers keep their pattern until
    // output, and lines, boxes and images have no text.
    QString resolve(const ReportBand &b, const ReportItem &it) const
    {
        switch (it.kind) {
        case ReportItem::Label:
        case ReportItem::PageNumber:
            return it.text;
        case ReportItem::Computed:
            return it.compute ? it.compute(*this) : QString();
        case ReportItem::Sum:
        case ReportItem::Count:
            return totalText(it);
        case ReportItem::FieldText:
        case ReportItem::Barcode: {
            // With no field set, the item's fixed text is used, which lets a barcode or field item
            // carry a constant.
            if (it.field.isEmpty())
                return it.text;
            Query *q = b.kind == BandKind::SubDetail ? m_r.subDataset : m_r.dataset;
            // Needs an open query standing on a row; otherwise the item is blank. Barcodes ignore
            // the item's format, so the encoded value is the field's display text.
            const Field *f = q && q->isActive() && q->recNo() >= 0 ? q->findField(it.field) : nullptr;
            return f ? rptFieldText(*f, it.kind == ReportItem::Barcode ? QString() : it.format) : QString();
        }
        default:
            return {};
        }
    }

    // Lowest position a body band may reach, and also where the page footer starts. On paper 297
    // mm high with a 10 mm margin and an 8 mm footer it is 279.
    double bottom() const
    {
        return m_paper.height() - m_r.page.margins.bottom() - (m_footer ? m_footer->height : 0);
    }

    /// The band's items with their texts, and the band's height once multi-line texts grew it.
    std::vector<PlacedItem> resolveBand(const ReportBand &b, double &height) const
    {
        std::vector<PlacedItem> out;
        height = b.height;
        for (const ReportItem &it : b.items) {
            PlacedItem p{it, it.rect, resolve(b, it)};
            if (it.multiLine) {
                // Only explicit line breaks are counted; text too wide for its box does not add
                // height.
                const int lines = int(p.text.count(QLatin1Char('\n'))) + 1;
                p.rect.setHeight(qMax(it.rect.height(), lines * rptLineHeight(it.fontSize)));
                // The band grows by as much as its most grown item. Three lines at 10 pt need
                // 13.23 mm, so an item 5 mm high in a 6 mm band makes the band 6 + 13.23 - 5 =
                // 14.23 mm.
                height = qMax(height, b.height + p.rect.height() - it.rect.height());
            }
            // Hidden items are dropped only after the height is worked out, so a hidden multi-line
            // text still makes its band taller.
            if (it.visible)
                out.push_back(std::move(p));
        }
        return out;
    }

    // Places a band with no check for room. The page headers and the footer use it, since going
    // through place() could start another page from within newPage().
    void put(const ReportBand &b)
    {
        double height = 0;
        std::vector<PlacedItem> items = resolveBand(b, height);
        putResolved(items, height);
    }

    // Shifts the items from band to paper coordinates and moves them onto the last page, so the
    // vector is spent afterwards. newPage() must have run first, or there is no page to take them.
    void putResolved(std::vector<PlacedItem> &items, double height)
    {
        ReportPage &page = m_doc.pages.back();
        for (PlacedItem &p : items) {
            p.rect.translate(m_r.page.margins.left(), m_y);
            page.items.push_back(std::move(p));
        }
        m_y += height;
    }

    // Places a body band, starting a new page first when needed. A null band is ignored, so
    // callers can pass the result of a lookup directly.
    void place(const ReportBand *b)
    {
        if (!b)
            return;
        double height = 0;
        std::vector<PlacedItem> items = resolveBand(*b, height);
        // The second test breaks the page only if something already stands below the headers. A
        // band taller than the page is thus placed on a fresh page and runs over, instead of
        // leaving an empty page behind. The small tolerance keeps a band that ends exactly at the
        // bottom from being pushed on by rounding.
        if (m_breakPending || (m_y + height > bottom() + 1e-6 && m_y > m_top + 1e-6)) {
            finishPage();
            newPage();
        }
        m_breakPending = false;
        putResolved(items, height);
        // The break is only noted here and carried out when another band arrives.
        m_breakPending = b->newPageAfter;
    }

    // Starts a page with the page header, then the title on the first page only, then the column
    // header.
    void newPage()
    {
        m_doc.pages.emplace_back();
        m_y = m_r.page.margins.top();
        if (const ReportBand *b = band(BandKind::PageHeader))
            put(*b);
        if (m_doc.pages.size() == 1)
            if (const ReportBand *b = band(BandKind::Title))
                put(*b);
        if (const ReportBand *b = band(BandKind::ColumnHeader))
            put(*b);
        // Taken after the headers, so that place() can tell a page that has only headers from one
        // with rows on it.
        m_top = m_y;
    }

    void finishPage()
    {
        if (!m_footer)
            return;
        // Jumps to the reserved strip however far the rows reached, so the footer sits at the same
        // height on every page.
        m_y = bottom();
        put(*m_footer);
    }

    const Report &m_r;
    ReportDocument m_doc;
    std::vector<RptTotal> m_totals;
    const ReportBand *m_footer = nullptr;
    QSizeF m_paper;
    double m_y = 0;
    double m_top = 0;
    bool m_breakPending = false; ///< the last band asked for a new page before the next one
};

QRectF rptToDevice(const QRectF &mm, double dpiX, double dpiY)
{
    return QRectF(mm.x() * dpiX / rptMmPerInch, mm.y() * dpiY / rptMmPerInch, mm.width() * dpiX / rptMmPerInch,
                  mm.height() * dpiY / rptMmPerInch);
}

// Takes a zero-based index and shows it from one: index 1 of 5 pages gives "Página 2 de 5" when
// the item has no text of its own. Plain replacement lets a text use just one of the markers, or
// neither.
QString rptPageText(const PlacedItem &p, int index, int total)
{
    QString t = p.text.isEmpty() ? QStringLiteral("Página %1 de %2") : p.text;
    return t.replace(QLatin1String("%1"), QString::number(index + 1)).replace(QLatin1String("%2"), QString::number(total));
}

QString rptHtmlEscape(const QString &s)
{
    // Escaping comes first; the other way round, the inserted <br> tags would be escaped as well.
    return s.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br>"));
}

/// Millimetres as twips (RTF's unit, 1/1440 inch).
int rptTwips(double mm)
{
    // For example, a width of 210 mm becomes 11906 twips.
    return qRound(mm * 1440.0 / rptMmPerInch);
}

/// Text for RTF: the control characters escaped, anything past ASCII as \uN with "?" for
/// readers without Unicode, line breaks as \line.
QString rptRtfText(const QString &s)
{
    QString out;
    for (const QChar c : s) {
        const ushort u = c.unicode();
        if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}'))
            out += QLatin1Char('\\') + QString(c);
        else if (c == QLatin1Char('\n'))
            out += QLatin1String("\\line ");
        else if (u == '\t')
            out += QLatin1String("\\tab ");
        else if (u < 32)
            continue;
        else if (u < 128)
            out += c;
        else
            out += QStringLiteral("\\u%1?").arg(int(qint16(u)));
    }
    return out;
}

/// An image as an RTF picture (PNG) of the given size in millimetres.
QString rptRtfPicture(const QImage &img, const QSizeF &mm)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    QString hex = QString::fromLatin1(bytes.toHex());
    // Breaks the hex digits into lines of 128. The step is 129 because each inserted line break
    // takes up one position itself.
    for (qsizetype i = 128; i < hex.size(); i += 129)
        hex.insert(i, QLatin1Char('\n'));
    // picw and pich are the size in pixels, while the goal values are the printed size in twips,
    // so the resolution of the image does not affect its size on paper.
    return QStringLiteral("{\\pict\\pngblip\\picw%1\\pich%2\\picwgoal%3\\pichgoal%4\n%5}")
        .arg(img.width())
        .arg(img.height())
        .arg(rptTwips(mm.width()))
        .arg(rptTwips(mm.height()))
        .arg(hex);
}

} // namespace

// The last argument is a field name for FieldText, Sum and Barcode, and fixed text for the other
// kinds, Count included. The reference returned is to the stored item, so the caller can go on
// setting its properties.
ReportItem &ReportBand::add(ReportItem::Kind kind, const QRectF &rect, const QString &textOrField)
{
    ReportItem it;
    it.kind = kind;
    it.rect = rect;
    if (kind == ReportItem::FieldText || kind == ReportItem::Sum || kind == ReportItem::Barcode)
        it.field = textOrField;
    else
        it.text = textOrField;
    items.push_back(it);
    return items.back();
}

QSizeF PageSetup::sizeMm() const
{
    const QSizeF s = QPageSize(size).size(QPageSize::Millimeter);
    // Page sizes are defined upright, so landscape swaps them: A4 goes from 210 x 297 to 297 x
    // 210.
    return orientation == QPageLayout::Landscape ? s.transposed() : s;
}

ReportBand &Report::addBand(BandKind kind, double height, int group)
{
    ReportBand b;
    b.kind = kind;
    b.height = height;
    b.group = group;
    m_bands.push_back(std::move(b));
    return m_bands.back();
}

// The group number matters only for group headers and footers and is ignored for other kinds.
// Returns the first match, or null.
ReportBand *Report::band(BandKind kind, int group)
{
    const bool deGrupo = kind == BandKind::GroupHeader || kind == BandKind::GroupFooter;
    for (ReportBand &b : m_bands)
        if (b.kind == kind && (!deGrupo || b.group == group))
            return &b;
    return nullptr;
}

// The report itself stays unchanged, but its datasets do not: they may be opened, the sub-dataset
// is rerun, and their cursors move.
ReportDocument Report::build() const
{
    return RptBuilder(*this).run();
}

// Scales millimetres by the resolution of the painter's device, so the same page fits a screen
// image or a printer. An index out of range draws nothing.
void ReportDocument::paintPage(QPainter &painter, int index) const
{
    if (index < 0 || index >= pageCount())
        return;
    const double dx = painter.device()->logicalDpiX();
    const double dy = painter.device()->logicalDpiY();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const PlacedItem &p : pages[size_t(index)].items) {
        const QRectF r = rptToDevice(p.rect, dx, dy);
        const ReportItem &it = p.item;
        switch (it.kind) {
        case ReportItem::Line:
        case ReportItem::Box: {
            QPen pen(Qt::black);
            // At least one device pixel, so thin lines do not vanish at low resolution: 0.2 mm is
            // 0.76 pixels at 96 dpi and becomes 1, but 4.7 at 600 dpi.
            pen.setWidthF(qMax(1.0, it.penWidth * dx / rptMmPerInch));
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            if (it.kind == ReportItem::Line)
                painter.drawLine(r.topLeft(), r.bottomRight());
            else
                painter.drawRect(r);
            break;
        }
        case ReportItem::Image:
            if (!it.image.isNull()) {
                // Keeps the proportions and anchors the picture at the top left: a 200 x 100 image
                // in a square 40 mm box covers 40 x 20 mm.
                QSizeF s = QSizeF(it.image.size()).scaled(r.size(), Qt::KeepAspectRatio);
                painter.drawImage(QRectF(r.topLeft(), s), it.image);
            }
            break;
        case ReportItem::Barcode:
            Barcode::paint(painter, r, Barcode::modules(it.symbology, p.text));
            break;
        default: {
            QFont f(QStringLiteral("DejaVu Sans"));
            f.setPointSizeF(it.fontSize);
            f.setBold(it.bold);
            // Ties the font to the device, so that its point size follows the same resolution as
            // the rectangles.
            painter.setFont(QFont(f, painter.device()));
            painter.setPen(Qt::black);
            const QString text = it.kind == ReportItem::PageNumber ? rptPageText(p, index, pageCount()) : p.text;
            painter.drawText(r, int(it.align) | (it.multiLine ? 0 : int(Qt::TextSingleLine)), text);
        }
        }
    }
    painter.restore();
}

QImage ReportDocument::pageImage(int index, double dpi) const
{
    const QSizeF mm = page.sizeMm();
    QImage img(qRound(mm.width() * dpi / rptMmPerInch), qRound(mm.height() * dpi / rptMmPerInch), QImage::Format_RGB32);
    // The resolution has to be set before the painter starts, because paintPage reads it back from
    // the image to place the items. At 96 dpi an A4 page is 794 x 1123 pixels.
    img.setDotsPerMeterX(qRound(dpi / 0.0254));
    img.setDotsPerMeterY(qRound(dpi / 0.0254));
    img.fill(Qt::white);
    QPainter p(&img);
    paintPage(p, index);
    return img;
}

// Page numbers count from one and include both ends; zero or less means the first or last page,
// and larger numbers are cut to the page count. With 5 pages, 0 to 9 prints 1 to 5. Returns false
// if there are no pages, the device fails or the callback declines a page.
bool ReportDocument::print(QPagedPaintDevice &device, int from, int to, const std::function<bool(int)> &proceed) const
{
    if (pages.empty())
        return false;
    from = from <= 0 ? 1 : qMin(from, pageCount());
    to = to <= 0 ? pageCount() : qMin(to, pageCount());
    // Margins are zero because the placed items already include the report's own. The layout is
    // set before painting begins so that it applies to the first page too.
    device.setPageLayout(QPageLayout(QPageSize(page.size), page.orientation, QMarginsF(0, 0, 0, 0)));
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    for (int i = from; i <= to; ++i) {
        if (proceed && !proceed(i)) {
            painter.end();
            return false;
        }
        // The painter already starts on a first page, so a new one is requested only from the
        // second page printed onwards.
        if (i > from && !device.newPage()) {
            painter.end();
            return false;
        }
        paintPage(painter, i - 1);
    }
    return painter.end();
}

bool ReportDocument::writePdf(const QString &path) const
{
    QPdfWriter writer(path);
    writer.setResolution(600);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Quarvel Faturamento"));
    return print(writer) && QFile::exists(path);
}

// Each page becomes a block of the paper's size, with its items positioned absolutely in
// millimetres.
bool ReportDocument::writeHtml(const QString &path) const
{
    const QSizeF mm = page.sizeMm();
    QString h;
    h += QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title>\n"
                        "<style>body{background:#888;margin:0}.pg{position:relative;background:#fff;margin:8mm auto;"
                        "overflow:hidden;font-family:'DejaVu Sans',Arial,sans-serif}.pg>*{position:absolute;"
                        "box-sizing:border-box;white-space:nowrap;margin:0}</style></head><body>\n")
             .arg(rptHtmlEscape(title));
    const auto pos = [](const QRectF &r) {
        return QStringLiteral("left:%1mm;top:%2mm;width:%3mm;height:%4mm;")
            .arg(r.x(), 0, 'f', 2).arg(r.y(), 0, 'f', 2).arg(r.width(), 0, 'f', 2).arg(r.height(), 0, 'f', 2);
    };
    const auto png = [](const QImage &img) {
        QByteArray bytes;
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "PNG");
        return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
    };
    for (int i = 0; i < pageCount(); ++i) {
        h += QStringLiteral("<div class=\"pg\" style=\"width:%1mm;height:%2mm\">\n")
                 .arg(mm.width(), 0, 'f', 1).arg(mm.height(), 0, 'f', 1);
        for (const PlacedItem &p : pages[size_t(i)].items) {
            const ReportItem &it = p.item;
            switch (it.kind) {
            case ReportItem::Line:
                h += QStringLiteral("<div style=\"%1border-top:%2mm solid #000\"></div>\n")
                         .arg(pos(QRectF(p.rect.topLeft(), QSizeF(p.rect.width(), 0))))
                         .arg(it.penWidth, 0, 'f', 2);
                break;
            case ReportItem::Box:
                h += QStringLiteral("<div style=\"%1border:%2mm solid #000\"></div>\n").arg(pos(p.rect)).arg(it.penWidth, 0, 'f', 2);
                break;
            case ReportItem::Image:
                if (!it.image.isNull())
                    h += QStringLiteral("<img style=\"%1object-fit:contain;object-position:left top\" src=\"%2\">\n")
                             .arg(pos(p.rect), png(it.image));
                break;
            case ReportItem::Barcode: {
                const QString modules = Barcode::modules(it.symbology, p.text);
                if (modules.isEmpty())
                    break;
                // One pixel per module in a single row; the browser stretches it to the item's
                // box, and the pixelated style keeps the bar edges sharp.
                QImage img(modules.size(), 1, QImage::Format_RGB32);
                for (int x = 0; x < modules.size(); ++x)
                    img.setPixel(x, 0, modules[x] == QLatin1Char('1') ? 0xff000000 : 0xffffffff);
                h += QStringLiteral("<img style=\"%1image-rendering:pixelated\" alt=\"%2\" src=\"%3\">\n")
                         .arg(pos(p.rect), rptHtmlEscape(p.text), png(img));
                break;
            }
            default: {
                const QString text = it.kind == ReportItem::PageNumber ? rptPageText(p, i, pageCount()) : p.text;
                const QString align = it.align & Qt::AlignRight ? QStringLiteral("right")
                                      : it.align & Qt::AlignHCenter ? QStringLiteral("center")
                                                                    : QStringLiteral("left");
                // A single line takes the full box height, which centres it vertically. Multi-line
                // text uses the same line height that resolveBand used to size the box.
                const double lineHeight = it.multiLine ? rptLineHeight(it.fontSize) : p.rect.height();
                // The item's text is inserted last, so a marker such as %1 inside it is not
                // replaced by another value.
                h += QStringLiteral("<span style=\"%1font-size:%2pt;%3text-align:%4;line-height:%5mm\">%6</span>\n")
                         .arg(pos(p.rect))
                         .arg(it.fontSize, 0, 'f', 1)
                         .arg(it.bold ? QStringLiteral("font-weight:bold;") : QString(), align)
                         .arg(lineHeight, 0, 'f', 2)
                         .arg(rptHtmlEscape(text));
            }
            }
        }
        h += QStringLiteral("</div>\n");
    }
    h += QStringLiteral("</body></html>\n");
    // The target is replaced only when commit succeeds, so a failed write leaves an existing file
    // as it was. Write errors also surface there, as a false result.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(h.toUtf8());
    return f.commit();
}

// Rebuilds each page as flowing content: items of similar height form a table row, and the space
// between rows becomes blank paragraphs of exact height.
bool ReportDocument::writeRtf(const QString &path) const
{
    const QSizeF mm = page.sizeMm();
    // The pages' items keep their places from the paper's corner; the document's margins are
    // the report's, the bottom one halved so that rounding never pushes a row onto a new page.
    const double left = page.margins.left();
    const double top = page.margins.top();
    QString r;
    r += QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fswiss DejaVu Sans;}}\n");
    r += QStringLiteral("{\\info{\\title %1}}\n").arg(rptRtfText(title));
    r += QStringLiteral("\\paperw%1\\paperh%2\\margl%3\\margr%4\\margt%5\\margb%6%7\n")
             .arg(rptTwips(mm.width()))
             .arg(rptTwips(mm.height()))
             .arg(rptTwips(left))
             .arg(rptTwips(page.margins.right()))
             .arg(rptTwips(top))
             .arg(rptTwips(page.margins.bottom() / 2))
             .arg(page.orientation == QPageLayout::Landscape ? QStringLiteral("\\landscape") : QString());

    for (int i = 0; i < pageCount(); ++i) {
        // The items that carry content, top to bottom, left to right; lines and boxes stay out.
        std::vector<const PlacedItem *> itens;
        for (const PlacedItem &p : pages[size_t(i)].items)
            if (p.item.kind != ReportItem::Line && p.item.kind != ReportItem::Box && p.item.visible &&
                !(p.item.kind == ReportItem::Image && p.item.image.isNull()))
                itens.push_back(&p);
        std::stable_sort(itens.begin(), itens.end(), [](const PlacedItem *a, const PlacedItem *b) {
            return a->rect.top() < b->rect.top();
        });
        // The font size is in half-points, so this break paragraph is 1 pt high and takes hardly
        // any room from the rows.
        if (i > 0)
            r += QStringLiteral("\\pard\\plain\\f0\\fs2\\page\\par\n");
        double y = top;
        for (size_t k = 0; k < itens.size();) {
            // One row of a table: the items whose tops lie within a millimetre of the first.
            const double rowTop = itens[k]->rect.top();
            std::vector<const PlacedItem *> linha;
            // The distance is measured from the row's first item, not from the previous one: tops
            // at 20.0, 20.6 and 21.2 give a row of two, and the third starts the next row.
            while (k < itens.size() && itens[k]->rect.top() < rowTop + 1.0)
                linha.push_back(itens[k++]);
            std::stable_sort(linha.begin(), linha.end(), [](const PlacedItem *a, const PlacedItem *b) {
                return a->rect.left() < b->rect.left();
            });
            double altura = 0;
            for (const PlacedItem *p : linha)
                altura = qMax(altura, p->rect.height());
            // The negative \sl value asks for an exact line height, which makes the paragraph fill
            // the gap. Gaps up to 0.2 mm are ignored.
            if (rowTop - y > 0.2)
                r += QStringLiteral("\\pard\\plain\\f0\\fs2\\sl-%1\\slmult0\\par\n").arg(rptTwips(rowTop - y));
            y = qMax(y, rowTop) + altura;

            // Cells: a gap before an item is an empty cell; an item starting inside the one
            // before joins its cell.
            struct Celula
            {
                double right;
                QString conteudo;
            };
            std::vector<Celula> celulas;
            // Right edge of the last cell so far. With a left margin of 10, items at 10-40, 50-80
            // and 70-95 give a cell to 40, an empty one to 50 and one to 80; the third item starts
            // inside that last cell, joins it and widens it to 95.
            double x = left;
            for (const PlacedItem *p : linha) {
                const ReportItem &it = p->item;
                QString conteudo;
                if (it.kind == ReportItem::Image) {
                    conteudo = rptRtfPicture(it.image, QSizeF(it.image.size()).scaled(p->rect.size(), Qt::KeepAspectRatio));
                } else if (it.kind == ReportItem::Barcode) {
                    const QString modules = Barcode::modules(it.symbology, p->text);
                    if (modules.isEmpty())
                        continue;
                    // Three pixels a module, so that no reader blurs the bars when it scales them.
                    QImage img(modules.size() * 3, 60, QImage::Format_RGB32);
                    img.fill(Qt::white);
                    QPainter pintor(&img);
                    Barcode::paint(pintor, QRectF(0, 0, img.width(), img.height()), modules);
                    pintor.end();
                    conteudo = rptRtfPicture(img, p->rect.size());
                } else {
                    const QString texto = it.kind == ReportItem::PageNumber ? rptPageText(*p, i, pageCount()) : p->text;
                    const QString alinhamento = it.align & Qt::AlignRight     ? QStringLiteral("\\qr")
                                                : it.align & Qt::AlignHCenter ? QStringLiteral("\\qc")
                                                                              : QStringLiteral("\\ql");
                    conteudo = QStringLiteral("%1\\fs%2%3 %4").arg(alinhamento).arg(qRound(it.fontSize * 2))
                                   .arg(it.bold ? QStringLiteral("\\b") : QString(), rptRtfText(texto));
                }
                if (p->rect.left() < x - 0.1 && !celulas.empty()) {
                    celulas.back().conteudo += QStringLiteral("\\line ") + conteudo;
                    celulas.back().right = qMax(celulas.back().right, p->rect.right());
                    x = celulas.back().right;
                    continue;
                }
                if (p->rect.left() > x + 0.1)
                    celulas.push_back({p->rect.left(), QString()});
                // Each new cell ends at least 1 mm further right, so an item of no width still
                // gets a cell and the edges keep increasing.
                x = qMax(p->rect.right(), qMax(x, p->rect.left()) + 1.0);
                celulas.push_back({x, conteudo});
            }
            if (celulas.empty())
                continue;
            r += QStringLiteral("\\trowd\\trgaph0\\trleft0\\trrh-%1\\trpaddl0\\trpaddr0\\trpaddfl3\\trpaddfr3")
                     .arg(rptTwips(altura));
            // The edges of all cells must be declared before any cell's content, and they count
            // from the left margin, not the paper's edge.
            for (const Celula &c : celulas)
                r += QStringLiteral("\\cellx%1").arg(rptTwips(c.right - left));
            r += QLatin1Char('\n');
            for (const Celula &c : celulas)
                r += QStringLiteral("\\pard\\intbl\\plain\\f0\\fs18 %1\\cell\n").arg(c.conteudo);
            r += QStringLiteral("\\row\n");
        }
    }
    r += QStringLiteral("\\pard\\plain\\f0\\fs2\\par}\n");
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(r.toLatin1());
    return f.commit();
}

// Texts of one page in placing order, with page numbers filled in and barcodes given as the text
// they encode. An index out of range gives an empty list.
QStringList ReportDocument::texts(int index) const
{
    QStringList out;
    if (index < 0 || index >= pageCount())
        return out;
    for (const PlacedItem &p : pages[size_t(index)].items)
        if (p.item.kind == ReportItem::PageNumber)
            out << rptPageText(p, index, pageCount());
        else if (p.item.kind != ReportItem::Line && p.item.kind != ReportItem::Box && p.item.kind != ReportItem::Image)
            out << p.text;
    return out;
}
