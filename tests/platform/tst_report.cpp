/*
 * Builds reports from a small sales database and checks them in every form they leave in.
 * makeReport describes the bands and items, Report::build lays them out on pages, and the
 * resulting ReportDocument is examined directly, as a PDF read by Poppler, as an RTF read by the
 * small parser here, and as page images. Expected totals are asked of the database separately, and
 * expected barcode modules are worked out from the symbology's own table. The database is created
 * once in initTestCase and the tests only read it, so they can run in any order.
 */
#include <cctype>
#include <memory>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QImage>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <poppler-qt6.h>

#include "platform/db/Database.h"
#include "platform/db/Decimal.h"
#include "platform/db/Query.h"
#include "platform/report/Barcode.h"
#include "platform/report/Report.h"
#include "TestDatabase.h"

namespace {
// Three sellers with 14, 9 and 12 sales; each sale has two or three items. Values in cents
// that add up exactly only as decimals.
const char *kRptFixture = R"(
create table RptVen (NumVen integer not null primary key, CodVdd integer, NomCli varchar(40), VlrVen numeric(15,2));
create table RptIte (NumVen integer not null, SeqIte integer not null, DscIte varchar(40), QtdIte numeric(15,3),
                     primary key (NumVen, SeqIte));
SET TERM ^ ;
execute block as
  declare i integer = 1;
  declare j integer;
begin
  while (i <= 35) do
  begin
    insert into RptVen values (:i, iif(:i <= 14, 1, iif(:i <= 23, 2, 3)), 'Cliente ' || :i, 10.01 * :i + 0.07);
    j = 1;
    while (j <= 2 + mod(:i, 2)) do
    begin
      insert into RptIte values (:i, :j, 'Peça ' || :i || '-' || :j, :j * 1.5);
      j = j + 1;
    end
    i = i + 1;
  end
end^
SET TERM ; ^
)";

/// Interleaved 2 of 5 by the standard's table: each digit is five elements, two of them
/// wide (three modules), the rest narrow (one); pairs of digits interleave bars and spaces.
QString rptExpectedModules(const QString &digits)
{
    // Each text gives the widths of a digit's five elements in modules: 1 is narrow, 3 is wide.
    // The index is the digit, so the input may hold nothing but 0 to 9.
    static const char *table[10] = {"11331", "31113", "13113", "33111", "11313",
                                    "31311", "13311", "11133", "31131", "13131"};
    // The start pattern is a bar, a space, a bar and a space, all narrow.
    QString out = QStringLiteral("1010");
    // Digits are taken in pairs, and an odd last digit would be left out, so the caller pads to an
    // even length.
    for (int i = 0; i + 1 < digits.size(); i += 2) {
        const char *bars = table[digits[i].digitValue()];
        const char *spaces = table[digits[i + 1].digitValue()];
        // The first digit of the pair sets the bars and the second the spaces between them. "00"
        // gives 10 10 111000 111000 10, 18 modules like every pair.
        for (int k = 0; k < 5; ++k) {
            out += QString(bars[k] - '0', QLatin1Char('1'));
            out += QString(spaces[k] - '0', QLatin1Char('0'));
        }
    }
    // The stop pattern is a wide bar, a narrow space and a narrow bar. Eight digits therefore make
    // 4 + 4 * 18 + 5 = 81 modules.
    return out + QStringLiteral("11101");
}

/// The modules read back from one row of pixels across the barcode's rectangle.
QString rptModulesInImage(const QImage &img, const QRectF &mm, double dpi, int count)
{
    // Works only if the bars fill the rectangle from edge to edge, since the width is divided
    // evenly by the number of modules.
    QString out;
    const double left = mm.left() * dpi / 25.4;
    const double width = mm.width() * dpi / 25.4;
    const int y = qRound(mm.center().y() * dpi / 25.4);
    for (int i = 0; i < count; ++i) {
        // Samples the middle of each module, away from its edges. At 300 dpi the 90 mm rectangle
        // is about 1063 pixels, or some 13 pixels for each of 81 modules.
        const int x = int(left + (i + 0.5) * width / count);
        out += qGray(img.pixel(x, y)) < 128 ? QLatin1Char('1') : QLatin1Char('0');
    }
    return out;
}

// In millimetres from the corner of its band. Tests that look for the bars take the placed
// rectangle from the document instead.
const QRectF kRptBarcodeRect(20, 10, 90, 12);

/// Where the tests leave the pages and files they made, for a person to look at:
/// QUARVEL_REPORT_PNG, or test-output/tst_report in the build folder.
QString rptPastaSaida()
{
    // A variable that is set but empty counts as not set.
    const QString pasta = qEnvironmentVariableIsEmpty("QUARVEL_REPORT_PNG")
                              ? TestDatabase::buildDir() + QStringLiteral("/test-output/tst_report")
                              : qEnvironmentVariable("QUARVEL_REPORT_PNG");
    QDir().mkpath(pasta);
    return pasta;
}

/// What a RichText file says, read the way a word processor would: the text of each page
/// (table rows a line each, cells apart by tabs) and the pictures (PNG bytes).
struct RptRtfLido
{
    QStringList paginas;
    QList<QByteArray> figuras;
    bool equilibrado = true; ///< every group closed, none closed too often
};

// Walks the bytes once with a stack of groups. Control words either change the current group or
// add to the text, and plain characters go to the page text or to the picture's hex digits,
// depending on the group they stand in.
RptRtfLido rptLeRtf(const QByteArray &rtf)
{
    RptRtfLido r;
    // There is a page from the start, so paginas.last() is valid before any text arrives.
    r.paginas << QString();
    struct Grupo
    {
        bool ignora = false;
        bool figura = false;
    };
    QList<Grupo> pilha{Grupo{}};
    QByteArray hex;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        const char c = rtf[i];
        // This reference points into the stack, so the branches that push or pop a group continue
        // at once and do not use it again.
        Grupo &g = pilha.last();
        if (c == '{') {
            // A new group starts with its parent's flags, so whatever is nested in an ignored
            // group is ignored too.
            pilha.append(g);
            continue;
        }
        if (c == '}') {
            // Only the outermost picture group ends a picture. A group nested in it has inherited
            // figura, and closing that one must not cut the hex digits in two.
            if (pilha.last().figura && (pilha.size() < 2 || !pilha[pilha.size() - 2].figura)) {
                r.figuras << QByteArray::fromHex(hex);
                hex.clear();
            }
            pilha.removeLast();
            if (pilha.isEmpty()) {
                r.equilibrado = i == rtf.trimmed().size() - 1;
                pilha.append(Grupo{true});
            }
            continue;
        }
        if (c == '\\') {
            const char n = i + 1 < rtf.size() ? rtf[i + 1] : 0;
            // An escaped backslash or brace is text and neither opens nor closes a group.
            if (n == '\\' || n == '{' || n == '}') {
                if (!g.ignora)
                    r.paginas.last() += QLatin1Char(n);
                ++i;
                continue;
            }
            qsizetype j = i + 1;
            while (j < rtf.size() && std::isalpha(uchar(rtf[j])))
                ++j;
            const QByteArray palavra = rtf.mid(i + 1, j - i - 1);
            qsizetype k = j;
            // Takes a minus sign or the first digit of the word's number; the loop after it takes
            // the rest.
            if (k < rtf.size() && (rtf[k] == '-' || std::isdigit(uchar(rtf[k]))))
                ++k;
            while (k < rtf.size() && std::isdigit(uchar(rtf[k])))
                ++k;
            // A word without a number gives 0.
            const int numero = rtf.mid(j, k - j).toInt();
            // One space after a control word ends it and belongs to it; a second one would be
            // text.
            if (k < rtf.size() && rtf[k] == ' ')
                ++k;
            // Stops on the last character of the word, because the loop itself steps forward.
            i = k - 1;
            if (palavra == "fonttbl" || palavra == "info")
                g.ignora = true;
            else if (palavra == "pict")
                g.ignora = g.figura = true;
            // Comes after the flags are set, so the word that starts an ignored group is skipped
            // along with the rest of it.
            if (g.ignora)
                continue;
            QString &t = r.paginas.last();
            if (palavra == "cell" || palavra == "tab")
                t += QLatin1Char('\t');
            else if (palavra == "row") {
                // Each cell ends with a tab; the one after the last cell goes, so "a", "b" reads
                // as "a\tb" and a line end.
                if (t.endsWith(QLatin1Char('\t')))
                    t.chop(1);
                t += QLatin1Char('\n');
            } else if (palavra == "par")
                t += QLatin1Char('\n');
            else if (palavra == "line")
                t += QLatin1Char(' ');
            else if (palavra == "page")
                r.paginas << QString();
            else if (palavra == "u") {
                // RTF writes the code as a signed 16-bit number, so characters above 32767 come as
                // negatives: -1 is 65535.
                t += QChar(ushort(qint16(numero)));
                ++i; // the stand-in character for readers without Unicode
            }
            continue;
        }
        // Line breaks in the source only wrap it; breaks in the text come from control words.
        if (c == '\r' || c == '\n')
            continue;
        // A picture group is also marked as ignored, so figura has to be asked first or its hex
        // digits would be lost.
        if (g.figura)
            hex += c;
        else if (!g.ignora)
            r.paginas.last() += QLatin1Char(c);
    }
    return r;
}
}

// The shared database lives from initTestCase to cleanupTestCase, while each test makes its own
// queries and report.
class TestReport : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { m_db.reset(); }

    void barcodeModules_data();
    void barcodeModules();
    void pagesAndTotals();
    void bandsStayInsidePages();
    void pdfReadsBack();
    void rtfReadsBack();
    void emptyReport();
    void computedItemsAndGrowingMemos();
    void onePagePerRow();

private:
    /// Sales by seller with their items, a sum and count per seller and for the report, and
    /// the barcode of "87654321" in the summary.
    void makeReport(Report &r, Query &ven, Query &ite, const QString &where = {});
    std::unique_ptr<TestDatabase> m_db;
    // Removed with its contents when the object goes, which is why files meant for a person are
    // copied to rptPastaSaida().
    QTemporaryDir m_dir;
};

void TestReport::initTestCase()
{
    m_db = std::make_unique<TestDatabase>(false, kRptFixture);
    QVERIFY(m_dir.isValid());
}

// The report keeps pointers to both queries, so they have to live until build() is done. The
// condition is pasted in as it stands and must bring its own "where".
void TestReport::makeReport(Report &r, Query &ven, Query &ite, const QString &where)
{
    // Sorted by seller first, because a seller's rows must follow one another to form one group.
    ven.setSql("select NumVen, CodVdd, NomCli, VlrVen from RptVen " + where + " order by CodVdd, NumVen");
    ite.setSql("select NumVen, SeqIte, DscIte, QtdIte from RptIte where NumVen = :NumVen order by SeqIte");
    r.title = QStringLiteral("Vendas por vendedor");
    r.dataset = &ven;
    r.subDataset = &ite;
    // Ties the items to the current sale: its NUMVEN goes to the parameter of the same name in the
    // second query.
    r.subLinks = {QStringLiteral("NUMVEN")};
    // This is group 0, the number that the group bands and the group totals refer to.
    r.groups.push_back(ReportGroup{QStringLiteral("CODVDD")});

    // The references returned by addBand and add are each finished with before the next band or
    // item is added, so nothing here depends on how the report stores them.
    ReportBand &ph = r.addBand(BandKind::PageHeader, 12);
    ph.add(ReportItem::Label, {0, 0, 120, 8}, r.title).fontSize = 14;
    ph.add(ReportItem::Line, {0, 10, 190, 0});
    // 40 by 20 pixels keeps the proportion of its 20 by 10 mm place.
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    ph.add(ReportItem::Image, {170, 0, 20, 10}).image = logo;

    ReportBand &ch = r.addBand(BandKind::ColumnHeader, 6);
    ch.add(ReportItem::Label, {0, 0, 20, 6}, QStringLiteral("Venda")).bold = true;
    ch.add(ReportItem::Label, {25, 0, 80, 6}, QStringLiteral("Cliente")).bold = true;
    ch.add(ReportItem::Label, {150, 0, 40, 6}, QStringLiteral("Valor")).align = Qt::AlignRight | Qt::AlignVCenter;

    ReportBand &gh = r.addBand(BandKind::GroupHeader, 8, 0);
    gh.add(ReportItem::Box, {0, 1, 190, 6});
    gh.add(ReportItem::Label, {2, 1, 30, 6}, QStringLiteral("Vendedor:"));
    gh.add(ReportItem::FieldText, {32, 1, 20, 6}, QStringLiteral("CODVDD"));

    ReportBand &d = r.addBand(BandKind::Detail, 6);
    d.add(ReportItem::FieldText, {0, 0, 20, 6}, QStringLiteral("NUMVEN"));
    d.add(ReportItem::FieldText, {25, 0, 80, 6}, QStringLiteral("NOMCLI"));
    ReportItem &v = d.add(ReportItem::FieldText, {150, 0, 40, 6}, QStringLiteral("VLRVEN"));
    v.format = QStringLiteral("###,###,##0.00");
    v.align = Qt::AlignRight | Qt::AlignVCenter;

    ReportBand &sd = r.addBand(BandKind::SubDetail, 5);
    sd.add(ReportItem::FieldText, {30, 0, 80, 5}, QStringLiteral("DSCITE")).fontSize = 8;
    sd.add(ReportItem::FieldText, {110, 0, 20, 5}, QStringLiteral("QTDITE")).format = QStringLiteral("0.000");

    ReportBand &gf = r.addBand(BandKind::GroupFooter, 8, 0);
    // The order of these items matters: pagesAndTotals expects the count just before the sum of
    // the values and the sum of the quantities just after it.
    gf.add(ReportItem::Label, {100, 1, 30, 6}, QStringLiteral("Total vendedor"));
    gf.add(ReportItem::Count, {130, 1, 15, 6}).group = 0;
    ReportItem &gs = gf.add(ReportItem::Sum, {150, 1, 40, 6}, QStringLiteral("VLRVEN"));
    gs.group = 0;
    gs.align = Qt::AlignRight | Qt::AlignVCenter;
    // Sums a field of the items, not of the sales, over the whole seller.
    gf.add(ReportItem::Sum, {60, 1, 30, 6}, QStringLiteral("QTDITE")).group = 0;

    ReportBand &s = r.addBand(BandKind::Summary, 30);
    s.add(ReportItem::Label, {100, 0, 30, 6}, QStringLiteral("Total geral"));
    // No group is set, so this count and the sum after it run over the whole report.
    s.add(ReportItem::Count, {130, 0, 15, 6});
    s.add(ReportItem::Sum, {150, 0, 40, 6}, QStringLiteral("VLRVEN")).align = Qt::AlignRight | Qt::AlignVCenter;
    ReportItem &bc = s.add(ReportItem::Barcode, kRptBarcodeRect);
    bc.text = QStringLiteral("87654321");

    ReportBand &pf = r.addBand(BandKind::PageFooter, 8);
    // Placed 1 mm below the top of its band, a distance bandsStayInsidePages counts on.
    pf.add(ReportItem::PageNumber, {140, 1, 50, 6}).align = Qt::AlignRight | Qt::AlignVCenter;
}

void TestReport::barcodeModules_data()
{
    QTest::addColumn<QString>("digits");
    QTest::newRow("87654321") << QStringLiteral("87654321");
    // 47 digits, an odd number, so this row covers the zero put in front.
    QTest::newRow("boleto") << QStringLiteral("23793381286000782713695000063305975520000370000");
    QTest::newRow("zeros") << QStringLiteral("0000");
}

void TestReport::barcodeModules()
{
    QFETCH(QString, digits);
    // The encoder pads by itself; the expected side has to be given an even number of digits.
    QString padded = digits.size() % 2 ? QLatin1Char('0') + digits : digits;
    QCOMPARE(Barcode::interleaved2of5(digits), rptExpectedModules(padded));
    QString error;
    // A letter gives no modules at all, and the reason goes to the second argument.
    QVERIFY(Barcode::interleaved2of5(QStringLiteral("12A4"), &error).isEmpty());
    QVERIFY(!error.isEmpty());
}

void TestReport::pagesAndTotals()
{
    Query ven, ite;
    Report r;
    makeReport(r, ven, ite);
    const ReportDocument doc = r.build();
    QCOMPARE(doc.pageCount(), 3);

    // The texts of all pages in printing order, so that a total's neighbours can be found by
    // position.
    QStringList all;
    for (int i = 0; i < doc.pageCount(); ++i) {
        const QStringList t = doc.texts(i);
        QVERIFY2(t.contains(QStringLiteral("Página %1 de 3").arg(i + 1)), qPrintable(t.join('|')));
        QVERIFY(t.contains(QStringLiteral("Vendas por vendedor")));
        all += t;
    }
    // Each seller's total, count and items, as the database adds them up.
    QSqlQuery q = Database::exec(QStringLiteral(
        "select v.CodVdd, count(*), sum(v.VlrVen), (select sum(i.QtdIte) from RptIte i join RptVen w on w.NumVen = i.NumVen "
        "where w.CodVdd = v.CodVdd) from RptVen v group by v.CodVdd order by v.CodVdd"));
    Decimal grand;
    int rows = 0;
    int groups = 0;
    while (q.next()) {
        // The sum passes through a double and is brought back to two decimals. The first seller
        // has 10.01 * 105 + 0.07 * 14 = 1052.03.
        const Decimal sum = Decimal::fromDouble(q.value(2).toDouble(), 2);
        grand += sum;
        rows += q.value(1).toInt();
        ++groups;
        // The largest single sale is 350.42, below every seller's total, so the search cannot stop
        // at a detail line.
        const int at = all.indexOf(formatNumber(sum, QStringLiteral("###,###,##0.00")));
        // More than zero, not just found, because the text before it is read next.
        QVERIFY2(at > 0, qPrintable(sum.toBrazilian()));
        QCOMPARE(all[at - 1], q.value(1).toString());
        QCOMPARE(all[at + 1], formatNumber(Decimal::fromVariant(q.value(3)).value_or(Decimal()), QStringLiteral("###,###,##0.00")));
    }
    QCOMPARE(groups, 3);
    const QStringList last = doc.texts(2);
    const int at = last.indexOf(QStringLiteral("Total geral"));
    QVERIFY(at >= 0);
    QCOMPARE(last[at + 1], QString::number(rows));
    QCOMPARE(last[at + 2], grand.toBrazilian());
    // The barcode's digits are listed among the texts of the page.
    QCOMPARE(last[at + 3], QStringLiteral("87654321"));
    // Every item of every sale is printed once.
    QCOMPARE(all.filter(QStringLiteral("Peça ")).size(), 88);
}

void TestReport::bandsStayInsidePages()
{
    Query ven, ite;
    Report r;
    makeReport(r, ven, ite);
    const ReportDocument doc = r.build();
    // The lower edge of the printable area, in millimetres from the top of the sheet.
    const double bottom = doc.page.sizeMm().height() - doc.page.margins.bottom();
    for (int i = 0; i < doc.pageCount(); ++i) {
        double detailBottom = 0;
        double footerTop = 1e9;
        for (const PlacedItem &p : doc.pages[size_t(i)].items) {
            QVERIFY(p.rect.bottom() <= bottom + 1e-6);
            // The page number sits 1 mm down in its band, so taking 1 away gives the top of the
            // footer.
            if (p.item.kind == ReportItem::PageNumber)
                footerTop = qMin(footerTop, p.rect.top() - 1);
            else
                detailBottom = qMax(detailBottom, p.rect.bottom());
        }
        QVERIFY2(detailBottom <= footerTop, qPrintable(QString::number(i)));
    }
}

void TestReport::pdfReadsBack()
{
    Query ven, ite;
    Report r;
    makeReport(r, ven, ite);
    const ReportDocument doc = r.build();
    const QString pdf = m_dir.filePath(QStringLiteral("vendas.pdf"));
    QVERIFY(doc.writePdf(pdf));

    std::unique_ptr<Poppler::Document> read = Poppler::Document::load(pdf);
    QVERIFY(read);
    QCOMPARE(read->numPages(), 3);
    // A null rectangle asks Poppler for the text of the whole page.
    const QString last = read->page(2)->text(QRectF());
    QVERIFY2(last.contains(QStringLiteral("Total geral")), qPrintable(last));
    QVERIFY(last.contains(QStringLiteral("Página 3 de 3")));
    QVERIFY(read->page(0)->text(QRectF()).contains(QStringLiteral("Cliente 1")));

    // The barcode's bars in the PDF as a viewer draws it, and in the page image drawn by the
    // layer itself: the same modules as zint encoded.
    const QString modules = Barcode::interleaved2of5(QStringLiteral("87654321"));
    // Only the last page has the summary, and with it the barcode, in its final place.
    QRectF bcRect;
    for (const PlacedItem &p : doc.pages[2].items)
        if (p.item.kind == ReportItem::Barcode)
            bcRect = p.rect;
    QVERIFY(!bcRect.isNull());
    const double dpi = 300;
    Poppler::Page::Rotation none = Poppler::Page::Rotate0;
    // Smoothed edges would turn into greys near the threshold, so the bars are drawn without
    // antialiasing.
    read->setRenderHint(Poppler::Document::Antialiasing, false);
    const QImage viewed = read->page(2)->renderToImage(dpi, dpi, -1, -1, -1, -1, none);
    QCOMPARE(rptModulesInImage(viewed, bcRect, dpi, modules.size()), modules);
    const QImage drawn = doc.pageImage(2, dpi);
    QCOMPARE(rptModulesInImage(drawn, bcRect, dpi, modules.size()), modules);
    // The pages as a viewer shows them, and the files, for a person to look at.
    const QString saida = rptPastaSaida();
    for (int i = 0; i < read->numPages(); ++i)
        QVERIFY(read->page(i)->renderToImage(100, 100).save(QDir(saida).filePath(QStringLiteral("pagina%1.png").arg(i + 1))));
    // QFile::copy does not overwrite, so the copy of an earlier run is removed first.
    QFile::remove(QDir(saida).filePath(QStringLiteral("vendas.pdf")));
    QVERIFY(QFile::copy(pdf, QDir(saida).filePath(QStringLiteral("vendas.pdf"))));
}

void TestReport::rtfReadsBack()
{
    Query ven, ite;
    Report r;
    makeReport(r, ven, ite);
    const ReportDocument doc = r.build();
    const QString arquivo = m_dir.filePath(QStringLiteral("vendas.rtf"));
    QVERIFY(doc.writeRtf(arquivo));
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray rtf = f.readAll();
    QVERIFY(rtf.startsWith("{\\rtf1\\ansi"));
    QFile::remove(QDir(rptPastaSaida()).filePath(QStringLiteral("vendas.rtf")));
    QFile::copy(arquivo, QDir(rptPastaSaida()).filePath(QStringLiteral("vendas.rtf")));
    const RptRtfLido lido = rptLeRtf(rtf);
    QVERIFY(lido.equilibrado);
    QCOMPARE(lido.paginas.size(), 3);

    for (int i = 0; i < 3; ++i) {
        // Every text of the page, once, in its table cells (the barcode is a picture).
        QStringList celulas = lido.paginas[i].split(QRegularExpression(QStringLiteral("[\t\n]")), Qt::SkipEmptyParts);
        QStringList textos = doc.texts(i);
        // The document lists the barcode's digits as text, but in the RTF they exist only as a
        // picture.
        textos.removeAll(QStringLiteral("87654321"));
        // The table follows the rows on paper and the document follows the order of placing, so
        // both lists are sorted before they are compared.
        celulas.sort();
        textos.sort();
        QCOMPARE(celulas, textos);
    }
    // A line of the report is one row: the count and the grand total beside their label.
    const QStringList linhas = lido.paginas[2].split(QLatin1Char('\n'));
    QString total;
    for (const QString &l : linhas)
        if (l.contains(QStringLiteral("Total geral")))
            total = l;
    QStringList celulasTotal = total.split(QLatin1Char('\t'), Qt::SkipEmptyParts);
    const QStringList t = doc.texts(2);
    const int at = t.indexOf(QStringLiteral("Total geral"));
    // The label, the count and the sum have to share one row and be alone in it.
    QCOMPARE(celulasTotal, QStringList({t[at], t[at + 1], t[at + 2]}));
    QVERIFY(lido.paginas[0].contains(QStringLiteral("Peça 1-1")));

    // The logo of each page and the barcode, whose bars are the modules zint encoded.
    QCOMPARE(lido.figuras.size(), 4);
    const QString modules = Barcode::interleaved2of5(QStringLiteral("87654321"));
    QImage barras;
    for (const QByteArray &png : lido.figuras) {
        const QImage img = QImage::fromData(png, "PNG");
        QVERIFY(!img.isNull());
        // The barcode picture has three pixels to a module, 81 * 3 = 243 across, and is told from
        // the logos by that width.
        if (img.width() == modules.size() * 3)
            barras = img;
    }
    QVERIFY(!barras.isNull());
    QString lidos;
    // Pixel m * 3 + 1 is the middle one of the three that make up module m.
    for (int m = 0; m < modules.size(); ++m)
        lidos += qGray(barras.pixel(m * 3 + 1, barras.height() / 2)) < 128 ? QLatin1Char('1') : QLatin1Char('0');
    QCOMPARE(lidos, modules);
}

void TestReport::emptyReport()
{
    Query ven, ite;
    Report r;
    makeReport(r, ven, ite, QStringLiteral("where 1 = 0"));
    const ReportDocument doc = r.build();
    // Without rows there is still a page with the summary, its count 0 and its sum 0,00, but no
    // group is opened.
    QCOMPARE(doc.pageCount(), 1);
    const QStringList t = doc.texts(0);
    const int at = t.indexOf(QStringLiteral("Total geral"));
    QVERIFY(at >= 0);
    QCOMPARE(t[at + 1], QStringLiteral("0"));
    QCOMPARE(t[at + 2], QStringLiteral("0,00"));
    QVERIFY(!t.contains(QStringLiteral("Vendedor:")));
}

/// A summary computed from hidden sums, a detail value computed from the row, and header memos
/// whose lines grow the page header.
void TestReport::computedItemsAndGrowingMemos()
{
    Query ven;
    ven.setSql(QStringLiteral("select NumVen, VlrVen from RptVen where NumVen <= 4 order by NumVen"));
    Report r;
    r.dataset = &ven;
    ReportBand &ph = r.addBand(BandKind::PageHeader, 10);
    ReportItem &legendas = ph.add(ReportItem::Label, {0, 2, 60, 5}, QStringLiteral("Empresa\nCliente\nPeríodo"));
    legendas.multiLine = true;
    legendas.bold = true;
    // This memo has two lines and its neighbour three; the taller one decides how far the header
    // grows.
    ReportItem &valores = ph.add(ReportItem::Computed, {60, 2, 100, 5});
    valores.multiLine = true;
    valores.compute = [](const ReportTotals &) { return QStringLiteral("001 - Matriz\n00012 - Cliente 12"); };
    ReportBand &d = r.addBand(BandKind::Detail, 5);
    d.add(ReportItem::FieldText, {0, 0, 20, 5}, QStringLiteral("NUMVEN"));
    // Reads the row the query stands on while the report is being built, so the query is captured
    // by reference and must outlive build().
    d.add(ReportItem::Computed, {30, 0, 30, 5}).compute = [&ven](const ReportTotals &) {
        return formatNumber(ven.field(QStringLiteral("VLRVEN")).asDecimal() * Decimal(2), QStringLiteral("###,###,##0.00"));
    };
    ReportBand &s = r.addBand(BandKind::Summary, 10);
    ReportItem &soma = s.add(ReportItem::Sum, {0, 0, 10, 5}, QStringLiteral("VLRVEN"));
    // The name is how the computed item reaches the sum; hiding the item takes it off the page but
    // not out of the totals.
    soma.name = QStringLiteral("Total");
    soma.visible = false;
    ReportItem &n = s.add(ReportItem::Count, {0, 0, 10, 5});
    n.name = QStringLiteral("Vendas");
    n.visible = false;
    s.add(ReportItem::Computed, {0, 0, 40, 5}).compute = [](const ReportTotals &t) {
        // Guards the division when no row was counted.
        return t.count(QStringLiteral("Vendas")) > 0
                   ? formatNumber(t.sum(QStringLiteral("Total")).divided(Decimal(t.count(QStringLiteral("Vendas"))), 2),
                                  QStringLiteral("###,###,##0.00"))
                   : QStringLiteral("0,00");
    };
    const ReportDocument doc = r.build();
    QCOMPARE(doc.pageCount(), 1);
    const QStringList t = doc.texts(0);
    // 10,08 20,09 30,10 40,11: doubled, and their mean 25,095 rounded half away from zero.
    QCOMPARE(t, QStringList({"Empresa\nCliente\nPeríodo", "001 - Matriz\n00012 - Cliente 12", "1", "20,16", "2",
                             "40,18", "3", "60,20", "4", "80,22", "25,10"}));
    // Three lines of 9 points do not fit the 5 mm the memo was given: the header grows, and the
    // first detail row starts below it.
    const double linha = 9 * 25.4 / 72.0 * 1.25;
    const PlacedItem &memo = doc.pages[0].items[0];
    // A line is 9 * 25.4 / 72 * 1.25 = 3.96875 mm, so three take 11.90625 mm.
    QCOMPARE(memo.rect.height(), 3 * linha);
    // Items 0 and 1 are the two memos, which makes this the sale number of the first row.
    const PlacedItem &primeira = doc.pages[0].items[2];
    // The 10 mm header grows by what the memo needs beyond its 5 mm: 10 + 11.90625 - 5 = 16.90625
    // mm below the margin.
    QCOMPARE(primeira.rect.top(), doc.page.margins.top() + 10 + 3 * linha - 5);
    // Both memos print every line.
    const QString pdf = m_dir.filePath(QStringLiteral("memos.pdf"));
    QVERIFY(doc.writePdf(pdf));
    std::unique_ptr<Poppler::Document> read = Poppler::Document::load(pdf);
    const QString texto = read->page(0)->text(QRectF());
    for (const char *l : {"Empresa", "Cliente", "Período", "001 - Matriz", "00012 - Cliente 12", "25,10"})
        QVERIFY2(texto.contains(QString::fromUtf8(l)), l);
}

/// Bank slips: one detail row per page, the barcode of each row's own digits.
void TestReport::onePagePerRow()
{
    Query ven;
    // lpad gives eight digits, "00000001" for the first sale, so the encoder adds no zero and the
    // printed text equals the field.
    ven.setSql(QStringLiteral("select NumVen, lpad(NumVen, 8, '0') CodBar from RptVen where NumVen <= 3 order by NumVen"));
    Report r;
    r.dataset = &ven;
    ReportBand &d = r.addBand(BandKind::Detail, 40);
    // Also breaks after the last row, so the summary falls on a fourth page of its own.
    d.newPageAfter = true;
    d.add(ReportItem::FieldText, {0, 0, 20, 5}, QStringLiteral("NUMVEN"));
    d.add(ReportItem::Barcode, {0, 10, 103, 13}, QStringLiteral("CODBAR"));
    r.addBand(BandKind::Summary, 5).add(ReportItem::Label, {0, 0, 20, 5}, QStringLiteral("Fim"));
    const ReportDocument doc = r.build();
    QCOMPARE(doc.pageCount(), 4);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(doc.texts(i), QStringList({QString::number(i + 1), QStringLiteral("0000000%1").arg(i + 1)}));
        // Item 0 is the sale number and item 1 the barcode, in the order they were added to the
        // band.
        const QRectF bc = doc.pages[size_t(i)].items[1].rect;
        const QString modules = Barcode::interleaved2of5(QStringLiteral("0000000%1").arg(i + 1));
        QCOMPARE(rptModulesInImage(doc.pageImage(i, 300), bc, 300, modules.size()), modules);
    }
    QCOMPARE(doc.texts(3), QStringList({"Fim"}));
}

QUARVEL_TEST_MAIN(TestReport)
#include "tst_report.moc"
