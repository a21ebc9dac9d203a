#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <QTest>

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/FieldBinding.h"
#include "TestDatabase.h"

// Views bound to a query never read it after it, or the data source between them, is gone;
// the grid model stays consistent whatever its listeners do.

namespace {
const char *kFixture = R"(
create table TstIte (CodIte integer not null primary key, NomIte varchar(20) not null, VlrIte numeric(15,2));
insert into TstIte values (1, 'PARAFUSO', 12.5);
insert into TstIte values (2, 'PORCA', 3.25);
insert into TstIte values (3, 'ARRUELA', null);
)";

void prepara(Query &q)
{
    q.setSql("select CodIte, NomIte, VlrIte from TstIte order by CodIte");
    q.setCachedUpdates(true);
    q.setInsertSql("insert into TstIte (CodIte, NomIte, VlrIte) values (:CODITE, :NOMITE, :VLRITE)");
    q.setModifySql("update TstIte set NomIte = :NOMITE, VlrIte = :VLRITE where CodIte = :OLD_CODITE");
    q.setDeleteSql("delete from TstIte where CodIte = :OLD_CODITE");
    q.field("NOMITE").setDisplayLabel("Nome");
}

/// A listener that fails on one kind of notification.
class Falha : public QueryListener
{
public:
    explicit Falha(DataEvent quando) : m_quando(quando) {}
    void queryEvent(DataEvent event, int, int) override
    {
        if (event == m_quando) {
            ++vezes;
            throw std::runtime_error("falha no ouvinte");
        }
    }
    int vezes = 0;

private:
    DataEvent m_quando;
};

/// A shown form with a grid, a bound edit, their data source and query, each on the heap so
/// that a case destroys them in the order it wants; the grid model runs under the model
/// tester all along.
struct Tela
{
    QWidget form;
    QPointer<Query> q = new Query(nullptr, "quIte");
    QPointer<DataSource> ds = new DataSource(nullptr, q, "dsIte");
    QPointer<DbGrid> g = new DbGrid(&form);
    QPointer<QLineEdit> ed = new QLineEdit(&form);
    QAbstractItemModelTester tester{g->model(), QAbstractItemModelTester::FailureReportingMode::QtTest};

    Tela()
    {
        prepara(*q);
        auto *lay = new QVBoxLayout(&form);
        lay->addWidget(g);
        lay->addWidget(ed);
        g->setDataSource(ds);
        bindField(ed, ds, "NOMITE");
        q->open();
        form.show();
    }
    ~Tela()
    {
        delete g;
        delete ds;
        delete q;
    }
};
}

class TestLifetimes : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_db.reset(new TestDatabase(false, kFixture)); }
    void cleanup() { m_db.reset(); }

    void destroyOrder_data();
    void destroyOrder();
    void modelStaysConsistent_data();
    void modelStaysConsistent();
    void throwingListenerLeavesTheModelBalanced_data();
    void throwingListenerLeavesTheModelBalanced();
    void updateRecordStillRefusesThePost();
    void dataSourceChangingQueryDropsFields();
    void handlersOfOneEvent();

private:
    std::unique_ptr<TestDatabase> m_db;
};

void TestLifetimes::destroyOrder_data()
{
    QTest::addColumn<QString>("primeiro");
    QTest::addColumn<Query::State>("estado");
    QTest::addColumn<bool>("editorAberto");
    for (const char *primeiro : {"query", "datasource", "grid"})
        for (const auto &[nome, estado] : {std::pair{"browse", Query::Browse}, std::pair{"edit", Query::Edit},
                                           std::pair{"insert", Query::Insert}})
            for (bool editor : {false, true})
                QTest::addRow("%s first, %s%s", primeiro, nome, editor ? ", cell editor open" : "")
                    << QString(primeiro) << estado << editor;
}

/// Whatever goes first, what is left reads nothing of it: the grid shows nothing, its header,
/// flags and selected field answer without the freed fields, and hiding or destroying the
/// rest touches nothing freed (the sanitizer build proves it).
void TestLifetimes::destroyOrder()
{
    QFETCH(QString, primeiro);
    QFETCH(Query::State, estado);
    QFETCH(bool, editorAberto);
    Tela t;
    t.form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&t.form));
    t.g->setCurrentIndex(t.g->model()->index(1, 1));
    if (estado == Query::Edit)
        t.q->edit();
    else if (estado == Query::Insert)
        t.q->insert();
    QCOMPARE(t.q->state(), estado);
    if (editorAberto) {
        t.g->setFocus();
        t.g->edit(t.g->currentIndex());
        QWidget *editor = t.g->indexWidget(t.g->currentIndex());
        if (!editor)
            editor = QApplication::focusWidget();
        QVERIFY(editor && editor != t.g);
        QTest::keyClicks(editor, "XY");
    } else if (estado != Query::Browse) {
        t.ed->setFocus();
        QTest::keyClicks(t.ed, "Z"); // typed, not yet written to the field
    }

    if (primeiro == "query")
        delete t.q;
    else if (primeiro == "datasource")
        delete t.ds;
    else
        delete t.g;

    if (t.g) {
        QAbstractItemModel *m = t.g->model();
        QCOMPARE(m->rowCount(), 0);
        QVERIFY(!t.g->selectedField());
        for (int c = 0; c < m->columnCount(); ++c) {
            m->headerData(c, Qt::Horizontal);
            QCOMPARE(m->flags(m->index(0, c)) & Qt::ItemIsEditable, Qt::ItemFlags());
        }
        QVERIFY(!t.g->queryModel()->fieldAt(1));
        QCOMPARE(t.g->queryModel()->columnOf("NOMITE"), -1);
        t.g->hide();
        t.g->show();
    }
    if (FieldBinding *b = FieldBinding::of(t.ed); b && !t.q)
        QVERIFY(!b->field());
    t.ed->setFocus();
    t.form.hide(); // focus leaves the editors: nothing is written to what is gone
    if (t.q && t.ds)
        QVERIFY(t.ds->query() == t.q);
    if (!t.q && t.ds)
        QVERIFY(!t.ds->query());
}

void TestLifetimes::modelStaysConsistent_data()
{
    QTest::addColumn<QString>("acao");
    for (const char *a : {"close", "open", "insert", "append", "cancel insert", "post insert", "edit cancel",
                          "delete", "refresh", "cancel updates", "set columns", "query destroyed"})
        QTest::newRow(a) << QString(a);
}

/// The model tester follows every change of the query (it fails the case on a begin without
/// its end, on counts that do not match, on a changed row outside the model).
void TestLifetimes::modelStaysConsistent()
{
    QFETCH(QString, acao);
    Tela t;
    Query &q = *t.q;
    const int antes = q.recordCount();
    if (acao == "close") {
        q.close();
    } else if (acao == "open") {
        q.close();
        q.open();
    } else if (acao == "insert" || acao == "append" || acao == "cancel insert" || acao == "post insert") {
        acao == "append" ? q.append() : q.insert();
        QCOMPARE(t.g->model()->rowCount(), antes + 1);
        if (acao == "cancel insert") {
            q.cancel();
        } else if (acao == "post insert") {
            q.setValue("CODITE", 9);
            q.setValue("NOMITE", "NOVO");
            q.post();
        }
    } else if (acao == "edit cancel") {
        q.edit();
        q.setValue("NOMITE", "OUTRO");
        QCOMPARE(t.g->model()->index(0, 1).data().toString(), QString("OUTRO"));
        q.cancel();
        QCOMPARE(t.g->model()->index(0, 1).data().toString(), QString("PARAFUSO"));
    } else if (acao == "delete") {
        q.next();
        q.deleteRecord();
    } else if (acao == "refresh") {
        q.refresh();
    } else if (acao == "cancel updates") {
        q.deleteRecord();
        q.cancelUpdates();
    } else if (acao == "set columns") {
        t.g->setColumns({{"NOMITE", "Descrição", 0}, {"NAOEXISTE", {}, 0}});
        QCOMPARE(t.g->model()->headerData(0, Qt::Horizontal).toString(), QString("Descrição"));
        QCOMPARE(t.g->model()->headerData(1, Qt::Horizontal).toString(), QString("NAOEXISTE"));
    } else {
        delete t.q;
        QCOMPARE(t.g->model()->rowCount(), 0);
        return;
    }
    QCOMPARE(t.g->model()->rowCount(), q.isActive() ? q.recordCount() : 0);
}

void TestLifetimes::throwingListenerLeavesTheModelBalanced_data()
{
    QTest::addColumn<DataEvent>("quando");
    QTest::addColumn<QString>("acao");
    QTest::newRow("insert, fails on the new row") << DataEvent::RowInserted << "insert";
    QTest::newRow("insert, fails before the new row") << DataEvent::RowAboutToInsert << "insert";
    QTest::newRow("insert, fails on the state") << DataEvent::StateChanged << "insert";
    QTest::newRow("cancel insert, fails on removal") << DataEvent::RowRemoved << "cancel insert";
    QTest::newRow("delete, fails on removal") << DataEvent::RowRemoved << "delete";
    QTest::newRow("refresh, fails on reset") << DataEvent::AboutToReset << "refresh";
    QTest::newRow("edit, fails on the state") << DataEvent::StateChanged << "edit";
}

/// A listener told before the grid that throws does not stop the others from hearing the
/// change: the grid's begin/end pairs stay balanced and the operation completes.
void TestLifetimes::throwingListenerLeavesTheModelBalanced()
{
    QFETCH(DataEvent, quando);
    QFETCH(QString, acao);
    Query q(nullptr, "quIte");
    prepara(q);
    Falha falha(quando);
    q.addListener(&falha); // told first
    DataSource ds(nullptr, &q);
    DbGrid g;
    g.setDataSource(&ds);
    QAbstractItemModelTester tester(g.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    q.open();
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("quIte: a listener failed on a notification: falha no ouvinte"));
    if (acao == "insert") {
        q.insert();
        QCOMPARE(q.state(), Query::Insert);
    } else if (acao == "cancel insert") {
        q.insert();
        q.cancel();
    } else if (acao == "delete") {
        q.deleteRecord();
    } else if (acao == "refresh") {
        q.refresh();
    } else {
        q.edit();
        QCOMPARE(q.state(), Query::Edit);
    }
    QVERIFY(falha.vezes >= 1);
    QCOMPARE(g.model()->rowCount(), q.recordCount());
    q.removeListener(&falha);
}

/// The request for typed values comes before a post changes anything: a value that does not
/// convert still stops the post, and the record stays in edit.
void TestLifetimes::updateRecordStillRefusesThePost()
{
    Query q(nullptr, "quIte");
    prepara(q);
    DataSource ds(nullptr, &q);
    QLineEdit ed;
    bindField(&ed, &ds, "CODITE");
    q.open();
    ed.show();
    ed.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&ed));
    ed.setFocus();
    q.edit();
    QTest::keyClicks(&ed, "abc");
    QVERIFY_THROWS_EXCEPTION(ConversionError, q.post());
    QCOMPARE(q.state(), Query::Edit);
    q.cancel();
}

/// A data source given another query, or none, leaves no field of the old one in the grid.
void TestLifetimes::dataSourceChangingQueryDropsFields()
{
    auto *q1 = new Query(nullptr, "q1");
    prepara(*q1);
    Query q2(nullptr, "q2");
    q2.setSql("select CodIte from TstIte");
    DataSource ds(nullptr, q1);
    DbGrid g;
    QAbstractItemModelTester tester(g.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    g.setDataSource(&ds);
    q1->open();
    q2.open();
    QCOMPARE(g.model()->columnCount(), 3);
    ds.setQuery(&q2);
    QCOMPARE(g.model()->columnCount(), 1);
    QCOMPARE(g.queryModel()->fieldAt(0), q2.fields().front().get());
    delete q1;
    QCOMPARE(g.model()->rowCount(), 3);
    ds.setQuery(nullptr);
    QCOMPARE(g.model()->rowCount(), 0);
    QVERIFY(!g.queryModel()->fieldAt(0));
}

/// An event runs its added handlers and then the assigned one; assigning replaces only the
/// assigned one; an owner's handlers go with the owner.
void TestLifetimes::handlersOfOneEvent()
{
    Query q(nullptr, "quIte");
    prepara(q);
    QStringList chamadas;
    q.beforeEdit = [&](Query &) { chamadas << "form 1"; };
    q.beforeEdit = [&](Query &) { chamadas << "form"; };
    auto *dono = new QObject;
    QObject outro;
    q.beforeEdit.add(dono, [&](Query &) { chamadas << "dono"; });
    q.beforeEdit.add(&outro, [&](Query &) { chamadas << "outro"; });
    QCOMPARE(q.beforeEdit.count(), 3);
    QVERIFY(q.beforeEdit.has(dono));
    q.open();
    q.edit();
    QCOMPARE(chamadas, (QStringList{"dono", "outro", "form"}));
    q.cancel();

    chamadas.clear();
    delete dono;
    QCOMPARE(q.beforeEdit.count(), 2);
    q.edit();
    QCOMPARE(chamadas, (QStringList{"outro", "form"}));
    q.cancel();

    // A refusal stops the rest and the edit.
    chamadas.clear();
    q.beforeEdit.remove(&outro);
    q.beforeEdit.add(&outro, [&](Query &) {
        chamadas << "recusa";
        throw DbError("recusado");
    });
    QVERIFY_THROWS_EXCEPTION(DbError, q.edit());
    QCOMPARE(chamadas, QStringList{"recusa"});
    QCOMPARE(q.state(), Query::Browse);

    q.beforeEdit.remove(&outro);
    q.beforeEdit = nullptr;
    QVERIFY(!q.beforeEdit);
    q.edit();
    QCOMPARE(q.state(), Query::Edit);
}

QUARVEL_TEST_MAIN(TestLifetimes)
#include "tst_lifetimes.moc"
