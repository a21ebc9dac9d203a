#include <algorithm>

#include <QSignalSpy>
#include <QSqlRecord>
#include <QTest>

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QTableView>

#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/ReadStatements.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/FieldBinding.h"
#include "platform/widgets/QueryModel.h"
#include "TestDatabase.h"

namespace {
// 5,000 items: names repeat every 700 rows and every 13th has none, so the order of a page
// depends on the key as well; values of ten cents add up exactly only as decimals.
const char *kFixture = R"(
create table PagGrp (CodGrp integer not null primary key, NomGrp varchar(30));
insert into PagGrp values (1, 'Ferragens');
insert into PagGrp values (2, 'Tintas');
insert into PagGrp values (3, 'Madeiras');
create table PagIte (CodIte integer not null primary key, NomIte varchar(40), VlrIte numeric(15,2),
                     QtdIte numeric(15,4), GrpIte integer);
SET TERM ^ ;
execute block as
  declare i integer = 1;
begin
  while (i <= 5000) do
  begin
    insert into PagIte values (:i,
      iif(mod(:i, 13) = 0, null, 'Item ' || lpad(mod(:i * 7, 700), 3, '0')),
      0.10 + mod(:i, 3) * 0.01, mod(:i, 9) * 0.125, mod(:i, 3) + 1);
    i = i + 1;
  end
end^
SET TERM ; ^
)";

const QString kSql = QStringLiteral("select CodIte, NomIte, VlrIte, QtdIte, GrpIte from PagIte order by NomIte");

QList<int> codesInDatabase(const QString &orderBy, const QString &where = {})
{
    QList<int> out;
    QSqlQuery q = Database::exec("select CodIte from PagIte " + where + " order by " + orderBy);
    while (q.next())
        out << q.value(0).toInt();
    return out;
}

QList<int> codesOf(const Query &q)
{
    QList<int> out;
    const int c = const_cast<Query &>(q).field("CODITE").index();
    for (int r = 0; r < q.recordCount(); ++r)
        out << q.valueAt(r, c).toInt();
    return out;
}

void paged(Query &q, int pageSize = 100)
{
    q.setSql(kSql);
    q.setKeyFields("CODITE");
    q.setPageSize(pageSize);
}
}

class TestQueryPages : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { m_db.reset(new TestDatabase(false, kFixture)); }
    void cleanupTestCase() { m_db.reset(); }

    void openReadsOnePage();
    void pagesFollowTheOrder_data();
    void pagesFollowTheOrder();
    void cursorReadsOnWhenItPassesTheEnd();
    void gridFetchesAsItScrolls();
    void locateOfAnUnreadKeyAsksTheDatabase_data();
    void locateOfAnUnreadKeyAsksTheDatabase();
    void windowAroundAFarRow_data();
    void windowAroundAFarRow();
    void windowWithPendingChangesReadsUpToTheRow();
    void gridReadsTheRowsAboveAtItsTop();
    void rowHeaderAsWideAsItsWidestNumber_data();
    void rowHeaderAsWideAsItsWidestNumber();
    void readingResetsTheGridOnce_data();
    void readingResetsTheGridOnce();
    void cellTextAsThePainterDrawsIt_data();
    void cellTextAsThePainterDrawsIt();
    void sortKeepsTheCurrentRecord_data();
    void sortKeepsTheCurrentRecord();
    void filterCondition_data();
    void filterCondition();
    void refreshRowReadsOneRowByKey();
    void unknownFieldNamesAreErrors();
    void numericColumnsAreExactDecimals();
    void openRunsNoCatalogueQueryPerNumericColumn();
    void calculatedAndLookupFields();
    void searchesReuseTheirStatements_data();
    void searchesReuseTheirStatements();
    void searchReadsFromTheFirstRowNotBelowTheText_data();
    void searchReadsFromTheFirstRowNotBelowTheText();
    void keptStatementsReadWhatIsCommitted();

private:
    std::unique_ptr<TestDatabase> m_db;
};

void TestQueryPages::openReadsOnePage()
{
    Query q;
    paged(q);
    q.open();
    QCOMPARE(q.recordCount(), 100);
    QVERIFY(!q.isAllFetched());
    QVERIFY(q.canFetchMore());
    QCOMPARE(codesOf(q), codesInDatabase("NomIte asc nulls first, CodIte").mid(0, 100));

    // Without a page size every row is read at open, as before.
    Query all;
    all.setSql(kSql);
    all.open();
    QCOMPARE(all.recordCount(), 5000);
    QVERIFY(all.isAllFetched());

    Query noKey;
    noKey.setSql(kSql);
    noKey.setPageSize(100);
    QVERIFY_THROWS_EXCEPTION(DbError, noKey.open());
    QVERIFY(!noKey.isActive());
}

void TestQueryPages::pagesFollowTheOrder_data()
{
    QTest::addColumn<QString>("sort");
    QTest::addColumn<QString>("orderBy");
    QTest::newRow("statement's order") << "" << "NomIte asc nulls first, CodIte";
    QTest::newRow("descending with nulls") << "NOMITE DESC" << "NomIte desc nulls last, CodIte";
    QTest::newRow("decimal column") << "VLRITE DESC" << "VlrIte desc, CodIte";
    QTest::newRow("two columns") << "GRPITE;NOMITE DESC" << "GrpIte, NomIte desc nulls last, CodIte";
}

void TestQueryPages::pagesFollowTheOrder()
{
    QFETCH(QString, sort);
    QFETCH(QString, orderBy);
    Query q;
    paged(q, 333);
    q.setSortFields(sort);
    q.open();
    int pages = 1;
    while (q.canFetchMore()) {
        QVERIFY(q.fetchMore() > 0 || q.isAllFetched());
        ++pages;
    }
    QCOMPARE(pages, 16); // 15 full pages and the one that finds the end
    QCOMPARE(codesOf(q), codesInDatabase(orderBy));
}

void TestQueryPages::cursorReadsOnWhenItPassesTheEnd()
{
    Query q;
    paged(q);
    q.open();
    q.setRecNo(99);
    q.next();
    QCOMPARE(q.recNo(), 100);
    QCOMPARE(q.recordCount(), 200);
    q.moveBy(250);
    QCOMPARE(q.recNo(), 350);
    QCOMPARE(q.recordCount(), 400);
    q.last(); // reads the rest
    QCOMPARE(q.recordCount(), 5000);
    QVERIFY(q.isAllFetched());
    QVERIFY(q.eof());
    QCOMPARE(q.value("CODITE").toInt(), codesInDatabase("NomIte asc nulls first, CodIte").last());
}

void TestQueryPages::gridFetchesAsItScrolls()
{
    Query q;
    paged(q);
    DataSource ds(nullptr, &q);
    QueryModel model(&ds);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    q.open();
    QCOMPARE(model.rowCount(), 100);
    QVERIFY(model.canFetchMore({}));
    model.fetchMore({});
    QCOMPARE(model.rowCount(), 200);
    QCOMPARE(model.data(model.index(150, 0)).toString(), QString::number(codesOf(q).at(150)));

    QTableView view;
    view.setModel(&model);
    view.resize(400, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.scrollToBottom();
    QTRY_VERIFY(model.rowCount() > 200);
    QCOMPARE(q.recordCount(), model.rowCount());
    q.close();
}

void TestQueryPages::locateOfAnUnreadKeyAsksTheDatabase_data()
{
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("options");
    QTest::addColumn<int>("expected"); ///< CodIte found; 0: none
    QTest::newRow("key") << "CODITE" << QVariant(4321) << 0 << 4321;
    QTest::newRow("key given as text") << "CODITE" << QVariant("4000") << 0 << 4000;
    QTest::newRow("missing key") << "CODITE" << QVariant(999999) << 0 << 0;
    // The first in the order among the items named 'Item 650'.
    QTest::newRow("start of a name") << "NOMITE" << QVariant("item 65") << int(Query::PartialKey | Query::CaseInsensitive)
                                     << codesInDatabase("NomIte, CodIte", "where NomIte starting with 'Item 65'").first();
    // A text longer than the column (40) matches nothing and asks the engine nothing: sent,
    // it would be refused as a string right truncation.
    QTest::newRow("start longer than the column") << "NOMITE" << QVariant("ITEM 65" + QString(34, 'X'))
                                                  << int(Query::PartialKey | Query::CaseInsensitive) << 0;
    QTest::newRow("name longer than the column") << "NOMITE" << QVariant(QString(41, 'I')) << 0 << 0;
}

void TestQueryPages::locateOfAnUnreadKeyAsksTheDatabase()
{
    QFETCH(QString, fields);
    QFETCH(QVariant, value);
    QFETCH(int, options);
    QFETCH(int, expected);
    Query q;
    paged(q);
    DataSource ds(nullptr, &q);
    QueryModel model(&ds);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    q.open();
    const bool found = q.locate(fields, value, Query::LocateOptions(options));
    QCOMPARE(found, expected != 0);
    const QList<int> order = codesInDatabase("NomIte asc nulls first, CodIte");
    if (!found) {
        QCOMPARE(q.recordCount(), 100); // nothing read for a key that is not there
        QCOMPARE(q.recNo(), 0);
        return;
    }
    QCOMPARE(q.value("CODITE").toInt(), expected);
    // The rows read are a run of the result around it (a window of a page and a half when it
    // lies far down), and the grid shows them.
    const int first = int(order.indexOf(expected)) - q.recNo();
    QCOMPARE(codesOf(q), order.mid(first, q.recordCount()));
    QCOMPARE(q.isStartFetched(), first == 0);
    QVERIFY(q.recordCount() <= 100 + 50 + 1);
    QCOMPARE(model.rowCount(), q.recordCount());
    // Paging goes on after what was read, and before it.
    if (q.canFetchMore()) {
        q.fetchMore();
        QCOMPARE(codesOf(q), order.mid(first, q.recordCount()));
    }
    while (q.canFetchPrevious())
        QVERIFY(q.fetchPrevious() > 0 || q.isStartFetched());
    QCOMPARE(codesOf(q), order.mid(0, q.recordCount()));
    QCOMPARE(q.value("CODITE").toInt(), expected);
    QCOMPARE(q.recNo(), int(order.indexOf(expected)));
    QCOMPARE(model.rowCount(), q.recordCount());
}

void TestQueryPages::windowAroundAFarRow_data()
{
    QTest::addColumn<QString>("sort");
    QTest::addColumn<QString>("orderBy");
    QTest::addColumn<int>("position"); ///< of the row sought in the order
    QTest::addColumn<bool>("window");  ///< the rows read become a window (else read on up to it)
    QTest::newRow("near: read on") << "" << "NomIte asc nulls first, CodIte" << 150 << false;
    QTest::newRow("among the unnamed") << "" << "NomIte asc nulls first, CodIte" << 300 << true;
    QTest::newRow("just after the unnamed") << "" << "NomIte asc nulls first, CodIte" << 420 << true;
    QTest::newRow("far") << "" << "NomIte asc nulls first, CodIte" << 4000 << true;
    QTest::newRow("last row") << "" << "NomIte asc nulls first, CodIte" << 4999 << true;
    QTest::newRow("descending with nulls") << "NOMITE DESC" << "NomIte desc nulls last, CodIte" << 4800 << true;
    QTest::newRow("two columns") << "GRPITE;NOMITE DESC" << "GrpIte, NomIte desc nulls last, CodIte" << 2500 << true;
}

void TestQueryPages::windowAroundAFarRow()
{
    QFETCH(QString, sort);
    QFETCH(QString, orderBy);
    QFETCH(int, position);
    QFETCH(bool, window);
    const QList<int> order = codesInDatabase(orderBy);
    const int code = order.at(position);
    Query q;
    paged(q);
    q.setSortFields(sort);
    DataSource ds(nullptr, &q);
    QueryModel model(&ds);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QList<int> scrolledTo;
    connect(&q, &Query::scrolled, this, [&](int row) { scrolledTo << row; });
    q.open();
    QVERIFY(q.locate("CODITE", code));
    QCOMPARE(q.value("CODITE").toInt(), code);
    QCOMPARE(scrolledTo.size(), 1);
    QCOMPARE(scrolledTo.last(), q.recNo());
    QCOMPARE(q.isStartFetched(), !window);
    const int first = position - q.recNo();
    QCOMPARE(codesOf(q), order.mid(first, q.recordCount()));
    if (window) {
        QCOMPARE(q.recNo(), qMin(50, position));
        QCOMPARE(q.recordCount(), q.recNo() + 1 + qMin(100, 4999 - position));
        QCOMPARE(q.canFetchMore(), position + 100 < 4999);
        QVERIFY(!q.isAllFetched());
    }

    // The cursor going up past the first row reads the rows above; the record stays.
    q.setRecNo(0);
    const int top = q.value("CODITE").toInt();
    q.prior();
    QCOMPARE(q.bof(), first == 0);
    QCOMPARE(q.value("CODITE").toInt(), first == 0 ? top : order.at(first - 1));
    QCOMPARE(codesOf(q), order.mid(int(order.indexOf(q.value("CODITE").toInt())) - q.recNo(), q.recordCount()));
    const int at = qMax(0, qMax(0, first - 1) - 1000);
    q.moveBy(-1000);
    QCOMPARE(q.value("CODITE").toInt(), order.at(at));
    QCOMPARE(codesOf(q), order.mid(at - q.recNo(), q.recordCount()));
    QCOMPARE(model.rowCount(), q.recordCount());

    // The first match in the order is found, also when it lies before the rows read and one
    // among them matches too (every name begins "Item "; every 13th item has none).
    QVERIFY(q.locate("CODITE", code));
    QVERIFY(q.locate("NOMITE", "Item ", Query::PartialKey));
    const int firstNamed = *std::find_if(order.begin(), order.end(), [](int c) { return c % 13 != 0; });
    QCOMPARE(q.value("CODITE").toInt(), firstNamed);
    QCOMPARE(codesOf(q), order.mid(int(order.indexOf(firstNamed)) - q.recNo(), q.recordCount()));

    // first() reads the first page again in place of the window.
    q.first();
    QVERIFY(q.isStartFetched());
    QCOMPARE(q.recNo(), 0);
    QCOMPARE(codesOf(q), order.mid(0, q.recordCount()));
    QCOMPARE(model.rowCount(), q.recordCount());
}

void TestQueryPages::windowWithPendingChangesReadsUpToTheRow()
{
    Query q;
    paged(q);
    q.setCachedUpdates(true);
    q.setInsertSql("insert into PagIte (CodIte) values (:CODITE)");
    q.setModifySql("update PagIte set VlrIte = :VLRITE where CodIte = :OLD_CODITE");
    q.setDeleteSql("delete from PagIte where CodIte = :OLD_CODITE");
    q.open();
    q.edit();
    q.setValue("VLRITE", "9,99");
    q.post();
    const QList<int> order = codesInDatabase("NomIte asc nulls first, CodIte");
    QVERIFY(q.locate("CODITE", order.at(3000)));
    // A change not written yet keeps its row: every row up to the one sought is read.
    QVERIFY(q.isStartFetched());
    QCOMPARE(q.recNo(), 3000);
    QCOMPARE(codesOf(q), order.mid(0, q.recordCount()));
    QCOMPARE(q.updateStatus(0), UpdateStatus::Modified);
    q.cancelUpdates();
}

void TestQueryPages::rowHeaderAsWideAsItsWidestNumber_data()
{
    QTest::addColumn<int>("pageSize");
    QTest::addColumn<int>("scrolls");   // pages read below the first as the grid goes down
    QTest::addColumn<int>("locateAt");  // a far row found by its key (-1: none)
    QTest::addColumn<bool>("hideLast"); // the last row hidden by the view
    QTest::addColumn<bool>("biggerFont"); // the header's font grown after a first measure

    QTest::newRow("one row") << 1 << 0 << -1 << false << false;
    QTest::newRow("nine rows") << 9 << 0 << -1 << false << false;
    QTest::newRow("ten rows") << 10 << 0 << -1 << false << false;
    QTest::newRow("a page of 100") << 100 << 0 << -1 << false << false;
    QTest::newRow("pages read down to 1000") << 100 << 9 << -1 << false << false;
    QTest::newRow("a window far down") << 100 << 0 << 3000 << false << false;
    QTest::newRow("the last of 100 hidden") << 100 << 0 << -1 << true << false;
    QTest::newRow("a bigger font") << 100 << 0 << -1 << false << true;
}

/// The grid's row header takes the width of its widest number, as a header that measures every
/// row would, whatever the rows read.
void TestQueryPages::rowHeaderAsWideAsItsWidestNumber()
{
    QFETCH(int, pageSize);
    QFETCH(int, scrolls);
    QFETCH(int, locateAt);
    QFETCH(bool, hideLast);
    QFETCH(bool, biggerFont);
    Query q;
    paged(q, qMax(pageSize, 1));
    DataSource ds(nullptr, &q);
    DbGrid grid;
    grid.setDataSource(&ds);
    grid.resize(400, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    if (pageSize > 0)
        q.open();
    for (int i = 0; i < scrolls; ++i)
        q.fetchMore();
    if (locateAt >= 0)
        QVERIFY(q.locate("CODITE", codesInDatabase("NomIte asc nulls first, CodIte").at(locateAt)));
    if (hideLast)
        grid.setRowHidden(q.recordCount() - 1, true);
    QCOMPARE(grid.queryModel()->rowCount(), q.recordCount());
    if (biggerFont) {
        const QSize before = grid.verticalHeader()->sizeHint();
        QFont f = grid.verticalHeader()->font();
        f.setPointSizeF(f.pointSizeF() * 3);
        grid.verticalHeader()->setFont(f);
        QVERIFY(grid.verticalHeader()->sizeHint().width() > before.width());
    }

    QHeaderView everyRow(Qt::Vertical);
    everyRow.setModel(grid.queryModel());
    everyRow.setFont(grid.verticalHeader()->font());
    if (hideLast)
        everyRow.setSectionHidden(q.recordCount() - 1, true);
    QCOMPARE(grid.verticalHeader()->sizeHint(), everyRow.sizeHint());
    if (pageSize > 0)
        QVERIFY(grid.verticalHeader()->sizeHint().width()
                >= grid.verticalHeader()->fontMetrics().horizontalAdvance(
                    QString::number(q.recordCount() - (hideLast ? 1 : 0))));
    q.close();
}

void TestQueryPages::readingResetsTheGridOnce_data()
{
    QTest::addColumn<QString>("reading");
    QTest::addColumn<bool>("paintAtOnce");     // the grid painted before the event loop turns
    QTest::addColumn<int>("resetsAtOnce");      // resets the views heard before the event loop turns
    QTest::addColumn<int>("resetsAfterEvents"); // and once it turned
    // Every reading begins one reset at once (the views are told the rows go).

    QTest::newRow("refresh") << "refresh" << false << 1 << 1;
    QTest::newRow("closed, another statement, opened") << "reopen" << false << 1 << 1;
    QTest::newRow("a detail following its master") << "detail" << false << 1 << 1;
    QTest::newRow("closed and left closed") << "close" << false << 0 << 1;
    QTest::newRow("closed, painted at once") << "close" << true << 1 << 1;
    QTest::newRow("closed, an opening that fails") << "fails" << false << 0 << 1;
}

/// A reading (the query closed, then opened) is one reset of the grid's model, whatever reads:
/// the grid then stands on the query's current record, its first row. A query left closed
/// empties the grid at the next turn of the event loop, or before the grid paints.
void TestQueryPages::readingResetsTheGridOnce()
{
    QFETCH(QString, reading);
    QFETCH(bool, paintAtOnce);
    QFETCH(int, resetsAtOnce);
    QFETCH(int, resetsAfterEvents);
    Query master;
    master.setSql("select CodGrp, NomGrp from PagGrp order by CodGrp");
    Query q;
    if (reading == "detail") {
        q.setSql("select CodIte, NomIte, VlrIte, QtdIte, GrpIte from PagIte where GrpIte = :GRPITE order by CodIte");
        q.setMaster(&master, "GRPITE=CODGRP");
        master.open();
    } else {
        paged(q);
    }
    DataSource ds(nullptr, &q);
    DbGrid grid;
    grid.setDataSource(&ds);
    grid.resize(400, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    q.open();
    q.next();
    q.next();
    QCoreApplication::processEvents();
    QCOMPARE(grid.currentIndex().row(), 2);

    QSignalSpy about(grid.model(), &QAbstractItemModel::modelAboutToBeReset);
    QSignalSpy reset(grid.model(), &QAbstractItemModel::modelReset);
    if (reading == "refresh") {
        q.refresh();
    } else if (reading == "reopen") {
        q.close();
        q.setSql(kSql + " , CodIte");
        q.open();
    } else if (reading == "detail") {
        master.next();
    } else if (reading == "close") {
        q.close();
    } else {
        q.close();
        q.setSql("select CodIte, SemColuna from PagIte");
        bool failed = false;
        try {
            q.open();
        } catch (const DbError &) {
            failed = true;
        }
        QVERIFY(failed);
    }
    if (paintAtOnce)
        grid.viewport()->repaint();
    QCOMPARE(reset.count(), resetsAtOnce);
    QCOMPARE(about.count(), 1);
    QCOMPARE(grid.model()->rowCount(), q.recordCount());
    QCoreApplication::processEvents();
    QCOMPARE(reset.count(), resetsAfterEvents);
    QCOMPARE(about.count(), resetsAfterEvents);
    QCOMPARE(grid.model()->rowCount(), q.recordCount());
    QCOMPARE(grid.verticalHeader()->count(), q.recordCount());
    if (q.isActive()) {
        QVERIFY(q.recordCount() > 0);
        QCOMPARE(q.recNo(), 0);
        QCOMPARE(grid.currentIndex().row(), 0);
        QVERIFY(grid.selectionModel()->isSelected(grid.currentIndex()));
        QCOMPARE(grid.model()->data(grid.model()->index(0, 0)).toString(), q.field("CODITE").asString());
    } else {
        QVERIFY(!grid.currentIndex().isValid());
    }
}

void TestQueryPages::cellTextAsThePainterDrawsIt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");

    const int left = Qt::AlignLeft | Qt::AlignVCenter;
    const int right = Qt::AlignRight | Qt::AlignVCenter;
    QTest::newRow("a name on the left") << "CLIENTE PAULISTA LTDA" << left << 220 << 20;
    QTest::newRow("a number on the right") << "1.234.567,89" << right << 120 << 20;
    QTest::newRow("centred") << "Sim" << int(Qt::AlignCenter) << 60 << 20;
    QTest::newRow("on top") << "Nao" << int(Qt::AlignLeft | Qt::AlignTop) << 60 << 30;
    QTest::newRow("at the bottom") << "Nao" << int(Qt::AlignRight | Qt::AlignBottom) << 60 << 30;
    QTest::newRow("a name wider than its cell") << "CLIENTE PAULISTA LTDA" << left << 70 << 20;
    QTest::newRow("a number wider than its cell") << "123.456.789,00" << right << 40 << 20;
    QTest::newRow("as wide as its cell") << "MMMMMMMMMM" << left << -1 << 20;
    QTest::newRow("trailing blanks on the right") << "ABC   " << right << 100 << 20;
    QTest::newRow("a tab and a carriage return") << "A\tB\rC" << left << 100 << 20;
    QTest::newRow("accents") << "Ação São Paulo Paraná" << left << 200 << 20;
    QTest::newRow("a cell lower than its line") << "Alto" << left << 100 << 6;
    QTest::newRow("empty") << "" << left << 100 << 20;
}

/// The grid's cells draw their text as QPainter::drawText does, elided as the style elides it:
/// the same pixels, the text shaped once.
void TestQueryPages::cellTextAsThePainterDrawsIt()
{
    QFETCH(QString, text);
    QFETCH(int, alignment);
    QFETCH(int, width);
    QFETCH(int, height);
    DbGrid grid;
    const QFont font = grid.font();
    QImage expected(260, 60, QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::white);
    QImage drawn = expected;
    {
        QPainter p(&expected);
        p.setFont(font);
        p.setPen(Qt::black);
        const QFontMetrics fm(p.font(), p.device());
        const QRect r(10, 10, width < 0 ? fm.horizontalAdvance(text) : width, height);
        QString t = text;
        if (fm.horizontalAdvance(t) > r.width())
            t = fm.elidedText(t, Qt::ElideRight, r.width());
        p.drawText(r, alignment | Qt::TextSingleLine, t);
    }
    {
        QPainter p(&drawn);
        p.setFont(font);
        p.setPen(Qt::black);
        const QFontMetrics fm(p.font(), p.device());
        const QRect r(10, 10, width < 0 ? fm.horizontalAdvance(text) : width, height);
        drawCellText(&p, r, alignment, text, Qt::ElideRight);
    }
    QCOMPARE(drawn, expected);
}

void TestQueryPages::gridReadsTheRowsAboveAtItsTop()
{
    Query q;
    paged(q);
    DataSource ds(nullptr, &q);
    DbGrid grid;
    grid.setDataSource(&ds);
    QAbstractItemModelTester tester(grid.queryModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    grid.resize(400, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    q.open();
    const QList<int> order = codesInDatabase("NomIte asc nulls first, CodIte");
    QVERIFY(q.locate("CODITE", order.at(3000)));
    QVERIFY(!q.isStartFetched());
    QCOMPARE(grid.currentIndex().row(), q.recNo());
    const int rows = q.recordCount();

    // Scrolled to its top, the grid reads the page above; the rows shown stay on the screen.
    grid.scrollToTop();
    QTRY_VERIFY(q.recordCount() > rows);
    QVERIFY(grid.rowAt(0) > 0);
    QCOMPARE(q.value("CODITE").toInt(), order.at(3000));
    QCOMPARE(grid.currentIndex().row(), q.recNo());
    QCOMPARE(codesOf(q), order.mid(3000 - q.recNo(), q.recordCount()));

    // Up from the first row does the same.
    grid.setCurrentIndex(grid.queryModel()->index(0, 0));
    const int firstCode = q.value("CODITE").toInt();
    QTest::keyClick(&grid, Qt::Key_Up);
    QCOMPARE(q.value("CODITE").toInt(), order.at(int(order.indexOf(firstCode)) - 1));
    QCOMPARE(grid.currentIndex().row(), q.recNo());
    QCOMPARE(codesOf(q), order.mid(int(order.indexOf(firstCode)) - 1 - q.recNo(), q.recordCount()));
    q.close();
}

void TestQueryPages::sortKeepsTheCurrentRecord_data()
{
    QTest::addColumn<int>("pageSize");
    QTest::newRow("all rows in memory") << 0;
    QTest::newRow("pages") << 100;
}

void TestQueryPages::sortKeepsTheCurrentRecord()
{
    QFETCH(int, pageSize);
    Query q;
    paged(q, pageSize);
    DataSource ds(nullptr, &q);
    QueryModel model(&ds);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    q.open();
    QVERIFY(q.locate("CODITE", 77));
    q.setSortFields("VLRITE DESC");
    QCOMPARE(q.value("CODITE").toInt(), 77);
    const QList<int> order = codesInDatabase("VlrIte desc, CodIte");
    QCOMPARE(codesOf(q), order.mid(0, q.recordCount()));
    QCOMPARE(q.recNo(), int(order.indexOf(77)));

    // Through the grid's header: ascending by code.
    model.sort(model.columnOf("CODITE"), Qt::AscendingOrder);
    QCOMPARE(q.value("CODITE").toInt(), 77);
    QCOMPARE(q.recNo(), 76);
    QCOMPARE(q.sortFields(), QString("CODITE"));
    QVERIFY_THROWS_EXCEPTION(DbError, q.setSortFields("NAOEXISTE"));
    QVERIFY_THROWS_EXCEPTION(DbError, q.setSortFields("CODITE; drop table PagIte"));
    QCOMPARE(q.sortFields(), QString("CODITE"));
}

void TestQueryPages::filterCondition_data()
{
    QTest::addColumn<int>("pageSize");
    QTest::newRow("all rows in memory") << 0;
    QTest::newRow("pages") << 100;
}

void TestQueryPages::filterCondition()
{
    QFETCH(int, pageSize);
    Query q;
    paged(q, pageSize);
    q.open();
    QVERIFY(q.locate("CODITE", 6)); // group 1
    q.setFilter("GrpIte = :GRP and VlrIte >= :MINIMO");
    q.setParam("GRP", 1);
    q.setParam("MINIMO", QVariant::fromValue(*Decimal::fromC(u"0.10")));
    q.refresh();
    QVERIFY(q.locate("CODITE", 6));
    q.fetchAll();
    const QList<int> expected = codesInDatabase("NomIte asc nulls first, CodIte", "where GrpIte = 1");
    QCOMPARE(codesOf(q), expected);

    // A filter changed on the open query keeps the current record when it still passes.
    q.setParam("GRP", 1);
    q.setFilter("GrpIte = :GRP or CodIte = 5");
    QCOMPARE(q.value("CODITE").toInt(), 6);
    q.setFilter("");
    QCOMPARE(q.value("CODITE").toInt(), 6);
    q.fetchAll();
    QCOMPARE(q.recordCount(), 5000);
    // A value typed by a person is bound, never part of the statement.
    q.setFilter("NomIte = :NOME");
    q.setParam("NOME", "x' or 1=1 --");
    q.refresh();
    QCOMPARE(q.recordCount(), 0);
}

void TestQueryPages::refreshRowReadsOneRowByKey()
{
    Query q;
    paged(q);
    q.open();
    QVERIFY(q.locate("CODITE", 2));
    const int row = q.recNo();
    const int rows = q.recordCount();
    Database::exec("update PagIte set VlrIte = 99.99 where CodIte = 2");
    QCOMPARE(q.field("VLRITE").asDecimal().toString(), QString("0.12"));
    const bool read = q.refreshRow(row);
    Database::exec("update PagIte set VlrIte = 0.12 where CodIte = 2");
    QVERIFY(read);
    QCOMPARE(q.field("VLRITE").asDecimal().toString(), QString("99.99"));
    QCOMPARE(q.recordCount(), rows);
    QCOMPARE(q.recNo(), row);
    Database::exec("delete from PagIte where CodIte = 1");
    QVERIFY(q.locate("CODITE", 1));
    QVERIFY(!q.refreshRow(q.recNo())); // gone: nothing changes
    QCOMPARE(q.value("CODITE").toInt(), 1);
    Database::exec("insert into PagIte values (1, 'Item 007', 0.11, 0.125, 2)");
}

void TestQueryPages::unknownFieldNamesAreErrors()
{
    Query q;
    q.setSql(kSql);
    // Reading never declares a field: a misspelt name is an error while closed...
    QVERIFY_THROWS_EXCEPTION(DbError, q.value("NOMITEE"));
    // ...and a field named for its settings before the first opening must be in the result.
    q.field("NOMITE").setDisplayLabel("Nome");
    q.field("VLRITEE").setDisplayFormat("###,###,##0.00");
    QVERIFY_THROWS_EXCEPTION(DbError, q.open());
    QVERIFY(!q.isActive());

    Query ok;
    ok.setSql(kSql);
    ok.field("NOMITE").setDisplayLabel("Nome");
    ok.open();
    QCOMPARE(ok.field("NOMITE").displayLabel(), QString("Nome"));
    QVERIFY_THROWS_EXCEPTION(DbError, ok.value("NOMITEE"));
    ok.close();
    QVERIFY_THROWS_EXCEPTION(DbError, ok.field("NOMITEE"));
    QVERIFY_THROWS_EXCEPTION(DbError, ok.value("NOMITEE"));
    QVERIFY(ok.value("NOMITE").isNull()); // a known field of a closed query reads null
}

void TestQueryPages::numericColumnsAreExactDecimals()
{
    Query q;
    q.setSql(kSql);
    q.field("VLRITE").setDisplayFormat("###,###,##0.00");
    q.open();
    Field &vlr = q.field("VLRITE");
    QVERIFY(vlr.isDecimal());
    QVERIFY(vlr.isNumeric());
    QCOMPARE(vlr.scale(), 2);
    QCOMPARE(q.field("QTDITE").scale(), 4);
    QCOMPARE(vlr.value().typeId(), Decimal::metaTypeId());

    Decimal total = Decimal::fromUnits(0, 2);
    Decimal quantities = Decimal::fromUnits(0, 4);
    double drifting = 0;
    const int v = vlr.index(), t = q.field("QTDITE").index();
    for (int r = 0; r < q.recordCount(); ++r) {
        total += *Decimal::fromVariant(q.valueAt(r, v));
        quantities += *Decimal::fromVariant(q.valueAt(r, t));
        drifting += q.valueAt(r, v).toDouble();
    }
    QCOMPARE(total.toString(), Database::scalar("select cast(sum(VlrIte) as varchar(30)) from PagIte").toString());
    QCOMPARE(quantities.toString(), Database::scalar("select cast(sum(QtdIte) as varchar(30)) from PagIte").toString());
    QVERIFY(drifting != total.toDouble()); // the same sum in doubles is off

    // Texts as before, and what is typed is rounded as the column stores it.
    QVERIFY(q.locate("CODITE", 2));
    QCOMPARE(vlr.displayText(), QString("0,12"));
    QCOMPARE(vlr.editText(), QString("0,12"));
    QCOMPARE(vlr.asDouble(), 0.12);
    QCOMPARE(vlr.asDecimal(), *Decimal::fromC(u"0.12"));
    q.setCachedUpdates(true);
    q.edit();
    vlr.setValue("1.234,565");
    QCOMPARE(vlr.asDecimal().toString(), QString("1234.57"));
    QCOMPARE(vlr.displayText(), QString("1.234,57"));
    vlr.setValue(2.675); // a double is taken as the number it was written as
    QCOMPARE(vlr.asDecimal().toString(), QString("2.68"));
    QVERIFY_THROWS_EXCEPTION(ConversionError, vlr.setValue("doze"));
    q.cancel();
}

void TestQueryPages::openRunsNoCatalogueQueryPerNumericColumn()
{
    // Record reads of this connection, as the engine counts them.
    auto reads = [] {
        return Database::scalar("select r.MON$RECORD_SEQ_READS + r.MON$RECORD_IDX_READS from MON$ATTACHMENTS a "
                                "join MON$RECORD_STATS r on r.MON$STAT_ID = a.MON$STAT_ID "
                                "where a.MON$ATTACHMENT_ID = current_connection")
            .toLongLong();
    };
    const QString sql = QStringLiteral("select VlrIte, QtdIte, VlrIte * 2 as Dobro, QtdIte + 1 as Mais, "
                                       "cast(VlrIte as numeric(9,3)) as Outro from PagIte where CodIte = 1");
    auto bare = [&] {
        QSqlQuery b(Database::dbMain());
        b.setForwardOnly(true);
        b.exec(sql);
        while (b.next())
            ;
    };
    bare(); // the engine knows the tables from here on
    qint64 before = reads();
    bare();
    const qint64 bareReads = reads() - before;

    Query q;
    q.setSql(sql);
    before = reads();
    q.open();
    const qint64 openReads = reads() - before;
    QCOMPARE(q.recordCount(), 1);
    QCOMPARE(openReads, bareReads);

    // What the driver's record description costs, for comparison.
    before = reads();
    {
        QSqlQuery r(Database::dbMain());
        r.setForwardOnly(true);
        r.exec(sql);
        r.record();
        while (r.next())
            ;
    }
    QVERIFY(reads() - before > bareReads);
}

void TestQueryPages::calculatedAndLookupFields()
{
    Query grupos;
    grupos.setSql("select CodGrp, NomGrp from PagGrp order by CodGrp");
    Query q;
    paged(q);
    q.setCachedUpdates(true);
    q.setModifySql("update PagIte set GrpIte = :GRPITE where CodIte = :OLD_CODITE");
    q.addCalculatedField("VLRTOT", QMetaType::Type(Decimal::metaTypeId()), [](const Query &qq, int row) -> QVariant {
        const auto vlr = Decimal::fromVariant(qq.valueAt(row, 2));
        const auto qtd = Decimal::fromVariant(qq.valueAt(row, 3));
        if (!vlr || !qtd)
            return {};
        return QVariant::fromValue((*vlr * *qtd).rounded(2));
    }).setDisplayFormat("###,###,##0.00");
    q.addLookupField("NOMGRP", "GRPITE", &grupos, "CODGRP", "NOMGRP").setDisplayLabel("Grupo");
    QVERIFY_THROWS_EXCEPTION(DbError, q.addCalculatedField("VLRTOT", QMetaType::Int, {}));
    grupos.open();
    q.open();
    QVERIFY(q.locate("CODITE", 5)); // 0.12 x 0.625, group 3
    QCOMPARE(q.field("VLRTOT").displayText(), QString("0,08"));
    QCOMPARE(q.value("NOMGRP").toString(), QString("Madeiras"));
    QVERIFY(q.field("NOMGRP").isCalculated());

    // The grid shows them like any field: every field, and chosen columns.
    DataSource ds(nullptr, &q);
    QueryModel all(&ds);
    QAbstractItemModelTester tester(&all, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(all.columnCount(), 7);
    QCOMPARE(all.headerData(6, Qt::Horizontal).toString(), QString("Grupo"));
    QCOMPARE(all.data(all.index(q.recNo(), 6)).toString(), QString("Madeiras"));
    QueryModel chosen(&ds);
    chosen.setColumns({{"CODITE"}, {"NOMGRP"}, {"VLRTOT"}});
    QCOMPARE(chosen.data(chosen.index(q.recNo(), 1)).toString(), QString("Madeiras"));
    QCOMPARE(chosen.data(chosen.index(q.recNo(), 2)).toString(), QString("0,08"));
    QVERIFY(!(chosen.flags(chosen.index(q.recNo(), 1)) & Qt::ItemIsEditable));

    // A bound edit shows it, and follows the code it depends on.
    QWidget form;
    auto *edit = new QLineEdit(&form);
    bindField(edit, &ds, "NOMGRP");
    QCOMPARE(edit->text(), QString("Madeiras"));
    QSignalSpy changed(&chosen, &QAbstractItemModel::dataChanged);
    q.edit();
    q.setValue("GRPITE", 2);
    QCOMPARE(edit->text(), QString("Tintas"));
    QVERIFY(!changed.isEmpty());
    QCOMPARE(chosen.data(chosen.index(q.recNo(), 1)).toString(), QString("Tintas"));
    QVERIFY_THROWS_EXCEPTION(DbError, q.setValue("NOMGRP", "x"));
    q.cancel();
    QCOMPARE(edit->text(), QString("Madeiras"));
    q.close();
}

void TestQueryPages::searchesReuseTheirStatements_data()
{
    QTest::addColumn<QStringList>("prefixes");
    // Far from the rows read (a window each time), near them, and texts no row begins with.
    QTest::newRow("far, far again") << QStringList{"Item 5", "Item 3", "Item 6", "Item 1"};
    QTest::newRow("near, then far") << QStringList{"Item 003", "Item 004", "Item 45", "Item 2"};
    QTest::newRow("no match") << QStringList{"Nada", "Zzz", "Item 9"};
}

void TestQueryPages::searchesReuseTheirStatements()
{
    QFETCH(QStringList, prefixes);
    Query q;
    paged(q);
    q.open();
    // Each kind of search prepares its statements once: the second round prepares nothing.
    for (const QString &p : std::as_const(prefixes)) {
        q.first();
        q.locate("NOMITE", p, Query::PartialKey);
    }
    const int prepared = ReadStatements::prepareCount();
    for (const QString &p : std::as_const(prefixes)) {
        q.first();
        const bool found = q.locate("NOMITE", p, Query::PartialKey);
        QCOMPARE(found, !codesInDatabase("CodIte", "where NomIte starting with '" + p + "'").isEmpty());
        if (found) {
            QVERIFY(q.value("NOMITE").toString().startsWith(p));
            // The first match in the order: no row before it begins with the text.
            const QList<int> order = codesInDatabase("NomIte asc nulls first, CodIte");
            const QList<int> matches = codesInDatabase("NomIte asc nulls first, CodIte", "where NomIte starting with '" + p + "'");
            QCOMPARE(q.value("CODITE").toInt(), matches.first());
            QVERIFY(order.indexOf(matches.first()) >= 0);
        }
    }
    QCOMPARE(ReadStatements::prepareCount(), prepared);
}

void TestQueryPages::searchReadsFromTheFirstRowNotBelowTheText_data()
{
    // 130 names "A001".. before four that begin with "CASA" and 200 "Z001".. after them; the
    // first page holds 100 rows. The search reads the page from the first name not below the
    // text: "CASA" compares equal to "CASA " (trailing blanks), so the match of "CASA " is the
    // row after it.
    // Outside the page read from the text the rows read become a window that begins at that
    // page's first row; the rows above it are read as the grid or the cursor goes up.
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("janela"); ///< the rows read become a window (else they go on)
    QTest::addColumn<int>("linha");   ///< the row found in the window: rows between the text and it
    // Statements sent: the page alone when its first row begins with the text as typed; the page
    // with each row marked by the engine when the first row differs in case, accents or blanks;
    // one more, the match statement, when the page holds no match.
    QTest::addColumn<int>("comandos");
    QTest::newRow("in the rows read") << "A05" << false << 0 << 1;
    QTest::newRow("a little after the page: a window") << "A12" << true << 0 << 1;
    QTest::newRow("a blank after the word") << "CASA " << true << 1 << 2;
    QTest::newRow("the word") << "casa" << true << 0 << 2;
    QTest::newRow("far: a window") << "Z08" << true << 0 << 1;
    QTest::newRow("the last name") << "Z200" << true << 0 << 1;
    QTest::newRow("no name begins with it") << "CASAX" << false << 0 << 3;
    QTest::newRow("after every name") << "ZZ" << false << 0 << 2;
}

void TestQueryPages::searchReadsFromTheFirstRowNotBelowTheText()
{
    QFETCH(QString, texto);
    QFETCH(bool, janela);
    QFETCH(int, linha);
    QFETCH(int, comandos);
    static bool feito = false;
    if (!feito) {
        Database::runScript(R"(
create table PagNom (CodNom integer not null primary key, NomNom varchar(20) collate UNICODE_CI_AI);
SET TERM ^ ;
execute block as
  declare i integer = 1;
begin
  while (i <= 130) do
  begin
    insert into PagNom values (100 + :i, 'A' || lpad(:i, 3, '0'));
    i = i + 1;
  end
  i = 1;
  while (i <= 200) do
  begin
    insert into PagNom values (300 + :i, 'Z' || lpad(:i, 3, '0'));
    i = i + 1;
  end
end^
SET TERM ; ^
insert into PagNom values (1, 'CASA');
insert into PagNom values (2, 'CASA BRANCA');
insert into PagNom values (3, 'CASAS');
insert into PagNom values (4, 'Casa Verde');
)");
        feito = true;
    }
    QList<int> ordem;
    {
        QSqlQuery c = Database::exec("select CodNom from PagNom order by NomNom, CodNom");
        while (c.next())
            ordem << c.value(0).toInt();
    }
    QList<int> casam;
    {
        QSqlQuery c = Database::exec("select CodNom from PagNom where NomNom starting with :t order by NomNom, CodNom",
                                     {{"t", texto}});
        while (c.next())
            casam << c.value(0).toInt();
    }
    Query q;
    q.setSql("select CodNom, NomNom from PagNom order by NomNom");
    q.setKeyFields("CODNOM");
    q.setPageSize(100);
    DataSource ds(nullptr, &q);
    QueryModel model(&ds);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    q.open();
    const quint64 antes = Database::statementsRun();
    const bool achou = q.locate("NOMNOM", texto, Query::PartialKey);
    QCOMPARE(int(Database::statementsRun() - antes), comandos);
    QCOMPARE(achou, !casam.isEmpty());
    auto lidos = [&] {
        QList<int> out;
        for (int r = 0; r < q.recordCount(); ++r)
            out << q.valueAt(r, 0).toInt();
        return out;
    };
    if (!achou) {
        QCOMPARE(lidos(), ordem.mid(0, 100)); // nothing moved
        QCOMPARE(q.recNo(), 0);
        return;
    }
    // The first match in the order, among a run of the result the grid shows.
    QCOMPARE(q.value("CODNOM").toInt(), casam.first());
    const int primeiro = int(ordem.indexOf(casam.first())) - q.recNo();
    QCOMPARE(lidos(), ordem.mid(primeiro, q.recordCount()));
    QCOMPARE(q.isStartFetched(), !janela);
    QCOMPARE(model.rowCount(), q.recordCount());
    if (janela) {
        QCOMPARE(q.recNo(), linha);
        QCOMPARE(q.recordCount(), qMin(100, int(ordem.size()) - primeiro));
    }
    // Paging goes on after the rows read and before them.
    while (q.canFetchMore())
        QVERIFY(q.fetchMore() > 0 || q.isAllFetched());
    while (q.canFetchPrevious())
        QVERIFY(q.fetchPrevious() > 0 || q.isStartFetched());
    QCOMPARE(lidos(), ordem);
    QCOMPARE(q.value("CODNOM").toInt(), casam.first());
    QCOMPARE(model.rowCount(), q.recordCount());
}

void TestQueryPages::keptStatementsReadWhatIsCommitted()
{
    Query q;
    paged(q, 10);
    q.open();
    const int code = q.value("CODITE").toInt();
    const QString name = q.value("NOMITE").toString();
    // Committed after the statement was kept: the next opening reads it.
    Database::exec("update PagIte set VlrIte = 7.77 where CodIte = " + QString::number(code));
    q.close();
    q.open();
    QCOMPARE(q.value("CODITE").toInt(), code);
    QCOMPARE(q.field("VLRITE").asDecimal().toString(), QStringLiteral("7.77"));
    {
        // Inside a transaction the reads see its changes, and they are gone after its rollback.
        TransactionScope t;
        Database::exec("update PagIte set VlrIte = 8.88 where CodIte = " + QString::number(code));
        q.close();
        q.open();
        QCOMPARE(q.field("VLRITE").asDecimal().toString(), QStringLiteral("8.88"));
        t.rollback();
    }
    q.close();
    q.open();
    QCOMPARE(q.field("VLRITE").asDecimal().toString(), QStringLiteral("7.77"));
    QCOMPARE(q.value("NOMITE").toString(), name);
    Database::exec("update PagIte set VlrIte = 0.10 + mod(CodIte, 3) * 0.01 where CodIte = " + QString::number(code));
}

QUARVEL_TEST_MAIN(TestQueryPages)
#include "tst_querypages.moc"
