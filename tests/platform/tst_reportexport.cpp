/*
 * Writes a table view out as HTML, XML and XLSX, reads each file back with small parsers defined
 * here, and compares the cells with what the view's model displays. The printed report of the same
 * view is checked against the same grid. The tests share one database, query, data source, model
 * and view, built in initTestCase and released in cleanupTestCase. Expected and read values have
 * the same shape, a list of rows of strings with the titles first, so the HTML and XML grids
 * compare directly, while XLSX numbers and dates are first formatted as the view shows them.
 */
#include <memory>

#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <zlib.h>

#include "platform/db/DataSource.h"
#include "platform/db/Decimal.h"
#include "platform/db/Query.h"
#include "platform/report/GridExport.h"
#include "platform/report/GridReport.h"
#include "platform/widgets/QueryModel.h"
#include "TestDatabase.h"

namespace {
// The rows carry the edge cases: markup characters, double and single quotes, accents, a negative
// value below one, zero, null text, null dates and a leap day. The word in ObsCli belongs to the
// column the view hides, so finding it in the output means that column leaked.
const char *kExpFixture = R"(
create table ExpCli (CodCli integer not null primary key, NomCli varchar(40), VlrCli numeric(15,2), DatCli date,
                     ObsCli varchar(20));
insert into ExpCli values (1, 'Ferragens <Silva> & Filhos', 1234.56, '2024-03-01', 'oculta');
insert into ExpCli values (2, 'Açúcar "União"', -0.05, '2023-12-31', 'oculta');
insert into ExpCli values (3, 'Zé d''Ávila', 0, null, null);
insert into ExpCli values (4, null, 99999999.99, '2000-02-29', null);
)";

using ExpGrid = QList<QStringList>;

/// The files of a zip archive by name (stored and deflated entries).
QHash<QString, QByteArray> expUnzip(const QByteArray &zip)
{
    QHash<QString, QByteArray> out;
    // Zip integers are little-endian; the uchar casts keep bytes above 127 from being
    // sign-extended into the result.
    const auto u16 = [&](qsizetype at) { return quint16(uchar(zip[at]) | uchar(zip[at + 1]) << 8); };
    const auto u32 = [&](qsizetype at) { return quint32(u16(at)) | quint32(u16(at + 2)) << 16; };
    // The end-of-directory record sits at the tail of the archive, hence the search from the back.
    // Its offset 10 holds the entry count and offset 16 the start of the central directory.
    const qsizetype end = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0)
        return out;
    qsizetype at = u32(end + 16);
    for (int n = u16(end + 10); n > 0; --n) {
        const int method = u16(at + 10);
        // Sizes are taken from the central directory because a local header may hold zeros when
        // the writer puts them after the data.
        const quint32 packed = u32(at + 20), size = u32(at + 24), local = u32(at + 42);
        const QString name = QString::fromUtf8(zip.mid(at + 46, u16(at + 28)));
        at += 46 + u16(at + 28) + u16(at + 30) + u16(at + 32);
        // The local header has its own name and extra lengths, and the extra field may differ from
        // the central one, so the data offset must be worked out from the local copy.
        const qsizetype data = local + 30 + u16(local + 26) + u16(local + 28);
        QByteArray bytes(qsizetype(size), '\0');
        if (method == 0) {
            bytes = zip.mid(data, size);
        } else {
            z_stream s{};
            // Negative window bits select raw deflate, since zip entries carry no zlib header. The
            // output buffer already has the full unpacked size, which lets a single Z_FINISH call
            // complete.
            inflateInit2(&s, -MAX_WBITS);
            s.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zip.constData() + data));
            s.avail_in = packed;
            s.next_out = reinterpret_cast<Bytef *>(bytes.data());
            s.avail_out = size;
            inflate(&s, Z_FINISH);
            inflateEnd(&s);
        }
        out.insert(name, bytes);
    }
    return out;
}

QString expUnescape(QString s)
{
    // The ampersand is decoded last: done first, "&amp;lt;" would turn into "&lt;" and then
    // wrongly into "<".
    return s.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&#39;", "'").replace("&amp;", "&");
}

ExpGrid expReadHtml(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    const QString html = QString::fromUtf8(f.readAll());
    ExpGrid grid;
    static const QRegularExpression row(QStringLiteral("<tr>(.*?)</tr>"), QRegularExpression::DotMatchesEverythingOption);
    // Title and data cells match alike, so the title row becomes row 0. Unlike the row pattern,
    // this one does not let a cell run over a line break.
    static const QRegularExpression cell(QStringLiteral("<t[hd][^>]*>(.*?)</t[hd]>"));
    for (auto r = row.globalMatch(html); r.hasNext();) {
        QStringList cells;
        for (auto c = cell.globalMatch(r.next().captured(1)); c.hasNext();)
            cells << expUnescape(c.next().captured(1));
        grid << cells;
    }
    return grid;
}

ExpGrid expReadXml(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    QXmlStreamReader x(&f);
    ExpGrid grid;
    // readNextStartElement returns false at an end element, so the atEnd test is what carries the
    // walk out of one row and into the next.
    while (x.readNextStartElement() || !x.atEnd()) {
        if (!x.isStartElement())
            continue;
        // The title list and each record open a new row, and the elements inside append to the
        // latest one.
        if (x.name() == QLatin1String("colunas") || x.name() == QLatin1String("linha"))
            grid << QStringList();
        else if (x.name() == QLatin1String("coluna") || x.name() == QLatin1String("valor"))
            grid.last() << x.readElementText();
    }
    return grid;
}

/// Cells of the first sheet: shared strings as their text, numbers as written.
ExpGrid expReadXlsx(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    const QHash<QString, QByteArray> files = expUnzip(f.readAll());
    QStringList shared;
    QXmlStreamReader s(files.value(QStringLiteral("xl/sharedStrings.xml")));
    // Cells refer to shared strings by position, so this list is right as long as each string has
    // a single t element.
    while (!s.atEnd())
        if (s.readNext() == QXmlStreamReader::StartElement && s.name() == QLatin1String("t"))
            shared << s.readElementText();
    ExpGrid grid;
    QXmlStreamReader x(files.value(QStringLiteral("xl/worksheets/sheet1.xml")));
    QString type;
    int col = 0;
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (x.name() == QLatin1String("row")) {
            grid << QStringList();
        } else if (x.name() == QLatin1String("c")) {
            type = x.attributes().value(QLatin1String("t")).toString();
            const QString ref = x.attributes().value(QLatin1String("r")).toString();
            // Just the first letter of the reference is read, which covers columns A to Z: "C4"
            // gives 2.
            col = ref[0].unicode() - 'A';
        } else if (x.name() == QLatin1String("v")) {
            const QString v = x.readElementText();
            // A sheet may leave out empty cells. If a row holds only A and C, B is filled with an
            // empty string so that C still lands at index 2.
            while (grid.last().size() <= col)
                grid.last() << QString();
            grid.last()[col] = type == QLatin1String("s") ? shared.value(v.toInt()) : v;
        }
    }
    return grid;
}
}

class TestReportExport : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void roundTrip_data();
    void roundTrip();
    void unwritableFolder();
    void printedGrid();

private:
    ExpGrid shown() const;
    // Declared from the database outwards: each later object is built on a pointer to an earlier
    // one, so they must be released in the opposite order, as cleanupTestCase does.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Query> m_query;
    std::unique_ptr<DataSource> m_source;
    std::unique_ptr<QueryModel> m_model;
    std::unique_ptr<QTableView> m_view;
    QTemporaryDir m_dir;
};

void TestReportExport::initTestCase()
{
    m_db = std::make_unique<TestDatabase>(false, kExpFixture);
    m_query = std::make_unique<Query>();
    m_query->setSql(QStringLiteral("select CodCli, NomCli, VlrCli, DatCli, ObsCli from ExpCli order by CodCli"));
    m_query->open();
    // roundTrip formats the workbook's numbers with this same mask, so the two must change
    // together.
    m_query->field(QStringLiteral("VLRCLI")).setDisplayFormat(QStringLiteral("###,###,##0.00"));
    m_query->field(QStringLiteral("NOMCLI")).setDisplayLabel(QStringLiteral("Razão social"));
    m_source = std::make_unique<DataSource>(nullptr, m_query.get());
    m_model = std::make_unique<QueryModel>(m_source.get());
    m_view = std::make_unique<QTableView>();
    m_view->setModel(m_model.get());
    m_view->setColumnHidden(4, true);
}

void TestReportExport::cleanupTestCase()
{
    m_view.reset();
    m_model.reset();
    m_source.reset();
    m_query.reset();
    m_db.reset();
}

/// The titles and cells the view shows.
ExpGrid TestReportExport::shown() const
{
    ExpGrid grid;
    // The columns come from the exporter's own helper; the four titles spelled out in roundTrip
    // pin down what it returns.
    const QList<int> cols = GridExport::visibleColumns(*m_view);
    QStringList titles;
    for (int c : cols)
        titles << m_model->headerData(c, Qt::Horizontal).toString();
    grid << titles;
    for (int r = 0; r < m_model->rowCount(); ++r) {
        QStringList cells;
        for (int c : cols)
            cells << m_model->data(m_model->index(r, c)).toString();
        grid << cells;
    }
    return grid;
}

void TestReportExport::roundTrip_data()
{
    QTest::addColumn<int>("format");
    QTest::newRow("html") << int(GridExport::Format::Html);
    QTest::newRow("xml") << int(GridExport::Format::Xml);
    QTest::newRow("xlsx") << int(GridExport::Format::Xlsx);
}

void TestReportExport::roundTrip()
{
    QFETCH(int, format);
    const auto fmt = GridExport::Format(format);
    const QString path = m_dir.filePath(QStringLiteral("grade%1").arg(format));
    QString error;
    QVERIFY2(GridExport::write(fmt, *m_view, path, QStringLiteral("Clientes"), &error), qPrintable(error));

    const ExpGrid expected = shown();
    // One title row plus four records; checked before the rows are indexed.
    QCOMPARE(expected.size(), 5);
    QCOMPARE(expected[0], QStringList({"CODCLI", "Razão social", "VLRCLI", "DATCLI"}));
    if (fmt == GridExport::Format::Html) {
        QCOMPARE(expReadHtml(path), expected);
    } else if (fmt == GridExport::Format::Xml) {
        QCOMPARE(expReadXml(path), expected);
    } else {
        // The workbook keeps numbers and dates as numbers: compare them as values.
        const ExpGrid read = expReadXlsx(path);
        QCOMPARE(read.size(), expected.size());
        QCOMPARE(read[0], expected[0]);
        for (int r = 1; r < read.size(); ++r) {
            QStringList cells = read[r];
            // The reader stops at a row's last value, so a record whose date is null can come back
            // with three cells.
            while (cells.size() < 4)
                cells << QString();
            QCOMPARE(cells[0], expected[r][0]);
            QCOMPARE(cells[1], expected[r][1]);
            const Decimal v = Decimal::fromDouble(cells[2].toDouble(), 2);
            QCOMPARE(formatNumber(v, QStringLiteral("###,###,##0.00")), expected[r][2]);
            // Workbook dates are day counts from 30/12/1899, so 36585 gives 29/02/2000. An empty
            // cell must stay empty and not turn into day zero.
            const QString date = cells[3].isEmpty()
                                     ? QString()
                                     : QDate(1899, 12, 30).addDays(cells[3].toLongLong()).toString("dd/MM/yyyy");
            QCOMPARE(date, expected[r][3]);
        }
    }
}

void TestReportExport::unwritableFolder()
{
    QString error;
    // The parent folders do not exist, so the file cannot be created whatever rights the test runs
    // with.
    const QString path = m_dir.filePath(QStringLiteral("nao/existe/grade.xlsx"));
    for (auto fmt : {GridExport::Format::Html, GridExport::Format::Xml, GridExport::Format::Xlsx}) {
        // Without this, a message left by the previous format would satisfy the check below.
        error.clear();
        QVERIFY(!GridExport::write(fmt, *m_view, path, QStringLiteral("Clientes"), &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!QFile::exists(path));
    }
}

void TestReportExport::printedGrid()
{
    const Report r = GridReport(*m_view, QStringLiteral("Clientes"));
    const ReportDocument doc = r.build();
    QCOMPARE(doc.pageCount(), 1);
    const QStringList t = doc.texts(0);
    const ExpGrid grade = shown();
    // The titles, then every cell as the grid shows it, in the grid's order.
    const int inicio = t.indexOf(grade[0][0]);
    QVERIFY(inicio > 0);
    QStringList esperado;
    for (const QStringList &linha : grade)
        esperado += linha;
    QCOMPARE(t.mid(inicio, esperado.size()), esperado);
    QVERIFY(!t.contains(QStringLiteral("oculta")));
    // The count is the text that directly follows its label in the page's order.
    QCOMPARE(t[t.indexOf(QStringLiteral("Registros:")) + 1], QStringLiteral("4"));
    QVERIFY(t.contains(QStringLiteral("Página 1 de 1")));
}

QUARVEL_TEST_MAIN(TestReportExport)
#include "tst_reportexport.moc"
