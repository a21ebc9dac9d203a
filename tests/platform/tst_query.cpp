/*
 * Checks Query, its fields and the DataSource on top of it against a real database built from one
 * small table of four rows. Each case opens its own Query, drives it as a form would (move, edit,
 * post, apply) and compares both what the query shows and, where writing matters, what a separate
 * statement finds in the table. Record numbers count from 0 and the rows come ordered by key, so
 * record n holds CodIte n + 1 until a case changes something. The expected numbers throughout
 * follow from that fixture, so a row added to it shifts many of them.
 */
#include <utility>

#include <QTest>

#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "TestDatabase.h"

namespace {
// The values are picked for the cases below: records 0 and 3 share the prefix "Parafuso" for
// partial searches, record 2 alone has null amount and date, and each SigIte is shorter than its
// char(6), so padding would show.
const char *kFixture = R"(
create table TstIte (CodIte integer not null primary key, NomIte varchar(40) not null, SigIte char(6),
                     VlrIte numeric(15,2), DtaIte date);
insert into TstIte values (1, 'Parafuso', 'PAR', 12.5, '2024-03-01');
insert into TstIte values (2, 'Porca', 'POR', 3.25, '2024-03-02');
insert into TstIte values (3, 'Arruela', 'ARR', null, null);
insert into TstIte values (4, 'Parafuso longo', 'PARL', 1234.5, '2024-03-04');
)";

// Makes a query editable by giving it the three write statements. Their parameters are named after
// the fields, and the OLD_ prefix asks for the value the record had before the edit. The update
// leaves out SigIte and DtaIte, and the insert leaves out DtaIte, so changes to those never reach
// the table.
void prepara(Query &q)
{
    q.setSql("select CodIte, NomIte, SigIte, VlrIte, DtaIte from TstIte order by CodIte");
    q.setCachedUpdates(true);
    q.setInsertSql("insert into TstIte (CodIte, NomIte, SigIte, VlrIte) values (:CODITE, :NOMITE, :SIGITE, :VLRITE)");
    q.setModifySql("update TstIte set CodIte = :CODITE, NomIte = :NOMITE, VlrIte = :VLRITE\n"
                   "where CodIte = :OLD_CODITE");
    q.setDeleteSql("delete from TstIte\nwhere\n  CodIte = :OLD_CODITE");
}

// Reads the names past any Query and its cache, so the result tells what was really written. The
// order is by key: a row whose key changed moves in the list.
QStringList nomesNoBanco()
{
    QStringList out;
    QSqlQuery q = Database::exec("select NomIte from TstIte order by CodIte");
    while (q.next())
        out << q.value(0).toString();
    return out;
}
}

class TestQuery : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this pair around every data row too, so no case sees another's writes. Emptying
    // the pointer in cleanup destroys the old database before the next is constructed; reset(new
    // ...) alone would construct the new one first.
    void init() { m_db.reset(new TestDatabase(false, kFixture)); }
    void cleanup() { m_db.reset(); }

    void bindableSql_data();
    void bindableSql();
    void paramsAreBoundNotSpliced();
    void unknownParamIsRefused();
    void charColumnsAreTrimmed();
    void textSizeIsInCharacters_data();
    void textSizeIsInCharacters();
    void cursorMovesLikeTheForms();
    void statesAndCancelRestoreValues();
    void cachedUpdatesUseOldValues();
    void failedApplyKeepsTheCache();
    void cancelUpdatesRestoresEverything();
    void withoutCacheEveryPostIsWritten();
    void statementsAreCounted();
    void requiredFieldAndConversionErrors();
    void locate_data();
    void locate();
    void displayFormats_data();
    void displayFormats();
    void onNewRecordSetsDefaults();
    void dataSourceAutoEdit();

private:
    std::unique_ptr<TestDatabase> m_db;
};

// Names come back in upper case, one for each mark and in the order of the marks, so a repeated
// parameter is listed twice and values can be bound by position. A colon inside a literal or a
// comment is left alone.
void TestQuery::bindableSql_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("bound");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("plain") << "select * from T where A = :a and B = :Bb" << "select * from T where A = ? and B = ?"
                           << QStringList{"A", "BB"};
    QTest::newRow("quoted") << "select ':x' from T where A = :a" << "select ':x' from T where A = ?" << QStringList{"A"};
    QTest::newRow("comment") << "select 1 /* :x */ from T -- :y\nwhere A = :OLD_A"
                             << "select 1 /* :x */ from T -- :y\nwhere A = ?" << QStringList{"OLD_A"};
    QTest::newRow("repeated") << "where A = :a or B = :a" << "where A = ? or B = ?" << QStringList{"A", "A"};
}

void TestQuery::bindableSql()
{
    QFETCH(QString, sql);
    QFETCH(QString, bound);
    QFETCH(QStringList, names);
    QStringList got;
    // The leading :: is needed because the test slot of the same name hides the free function.
    QCOMPARE(::bindableSql(sql, &got), bound);
    QCOMPARE(got, names);
}

void TestQuery::paramsAreBoundNotSpliced()
{
    Query q(nullptr, "quTst");
    q.setSql("select CodIte from TstIte where NomIte = :NomIte or NomIte = :nomite");
    // Two spellings of one parameter are a single name here, unlike the list of bindableSql, so
    // one setParam fills both marks.
    QCOMPARE(q.paramNames(), QStringList{"NOMITE"});
    // Pasted into the statement between quotes, this text would close the literal and match all
    // four rows; bound as a value it is just a name that no row has.
    q.setParam("nomIte", "x' or 1=1 --");
    q.open();
    QCOMPARE(q.recordCount(), 0);
    q.close();
    // The name is also accepted with its colon.
    q.setParam(":NOMITE", "Porca");
    q.open();
    QCOMPARE(q.recordCount(), 1);
    QCOMPARE(q.value("CODITE").toInt(), 2);
}

void TestQuery::unknownParamIsRefused()
{
    Query q;
    q.setSql("select * from TstIte where CodIte = :Cod");
    // The refusal comes from setParam itself, before the query is opened, so a misspelt name does
    // not go unnoticed as an unset parameter.
    QVERIFY_THROWS_EXCEPTION(DbError, q.setParam("Outro", 1));
}

void TestQuery::charColumnsAreTrimmed()
{
    Query q;
    // The engine pads a CHAR to its declared length: 'PAR' arrives with three blanks and 'AB' with
    // three. The concatenation gives a VARCHAR, whose two blanks are data.
    q.setSql("select SigIte, NomIte || '  ' as NomPad, cast('AB' as char(5)) as Lit from TstIte where CodIte = 1");
    q.open();
    QCOMPARE(q.value("SIGITE").toString(), QString("PAR"));
    QCOMPARE(q.value("LIT").toString(), QString("AB"));
    QCOMPARE(q.value("NOMPAD").toString(), QString("Parafuso  ")); // VARCHAR keeps its blanks
}

// Expected widths are the declared characters, whatever number of bytes the character set takes; 0
// stands for a type without a width, such as a number, a date or a text blob.
void TestQuery::textSizeIsInCharacters_data()
{
    QTest::addColumn<QString>("expressao");
    QTest::addColumn<int>("largura");
    QTest::newRow("varchar column") << "NomIte" << 40;
    QTest::newRow("char column") << "SigIte" << 6;
    QTest::newRow("column under another name") << "NomIte as Apelido" << 40;
    QTest::newRow("cast") << "cast(NomIte as varchar(12)) as Curto" << 12;
    QTest::newRow("single-byte character set") << "cast(NomIte as varchar(15) character set ascii) as Ascii" << 15;
    // UNICODE_FSS reserves up to three bytes a character, so 45 bytes must still be reported as
    // 15.
    QTest::newRow("three-byte character set") << "cast(NomIte as varchar(15) character set unicode_fss) as Fss" << 15;
    QTest::newRow("no character set") << "cast(NomIte as varchar(15) character set none) as Nenhum" << 15;
    QTest::newRow("octets") << "cast(SigIte as char(8) character set octets) as Bytes" << 8;
    QTest::newRow("text blob") << "cast(NomIte as blob sub_type text) as Memo" << 0;
    QTest::newRow("literal") << "'abc' as Lit" << 3;
    QTest::newRow("integer") << "CodIte" << 0;
    QTest::newRow("date") << "DtaIte" << 0;
}

void TestQuery::textSizeIsInCharacters()
{
    QFETCH(QString, expressao);
    QFETCH(int, largura);
    Query q;
    q.setSql("select " + expressao + " from TstIte where CodIte = 1");
    q.open();
    const Field &f = std::as_const(q).field(0); // 0 would also convert to the QString of field(name)
    QCOMPARE(f.displayWidth(), largura);
    if (f.isText())
        QCOMPARE(f.size(), largura);
}

void TestQuery::cursorMovesLikeTheForms()
{
    Query q;
    prepara(q);
    q.open();
    QVERIFY(q.bof());
    QVERIFY(!q.eof());
    QStringList lidos;
    // eof turns true only when next() finds no further record, not on reaching the last one; that
    // is why the loop reads all four, and why the cursor is still on record 3 after it.
    while (!q.eof()) {
        lidos << q.value("NOMITE").toString();
        q.next();
    }
    QCOMPARE(lidos.size(), 4);
    QCOMPARE(q.recNo(), 3);
    // Moving back clears eof.
    q.prior();
    QCOMPARE(q.recNo(), 2);
    QVERIFY(!q.eof() && !q.bof());
    q.first();
    q.prior();
    QVERIFY(q.bof());
    // A move past the end stops at the last record: from 0, ten steps end at 3 with eof set.
    q.moveBy(10);
    QCOMPARE(q.recNo(), 3);
    QVERIFY(q.eof());
    int rolagens = 0;
    // Attached only now, so the earlier moves are not counted: first() from record 3 and next() to
    // record 1 make two.
    q.afterScroll = [&](Query &) { ++rolagens; };
    q.first();
    q.next();
    QCOMPARE(rolagens, 2);
}

void TestQuery::statesAndCancelRestoreValues()
{
    Query q;
    prepara(q);
    QCOMPARE(q.state(), Query::Inactive);
    QVERIFY_THROWS_EXCEPTION(DbError, q.edit());
    q.open();
    QCOMPARE(q.state(), Query::Browse);
    QVERIFY_THROWS_EXCEPTION(DbError, q.setValue("NOMITE", "x")); // not in edit
    q.edit();
    QCOMPARE(q.state(), Query::Edit);
    q.setValue("NOMITE", "Mudado");
    // Text is converted with a decimal comma, so this is 7.5 until cancel brings back 12.5.
    q.setValue("VLRITE", "7,5");
    QVERIFY(q.isModified());
    q.cancel();
    QCOMPARE(q.state(), Query::Browse);
    QCOMPARE(q.value("NOMITE").toString(), QString("Parafuso"));
    QCOMPARE(q.value("VLRITE").toDouble(), 12.5);

    // insert() puts the new record at the cursor, here before record 0, while append() puts it at
    // the end. Cancelling removes it, returns to the record that was current and leaves nothing in
    // the cache.
    q.insert();
    QCOMPARE(q.state(), Query::Insert);
    QCOMPARE(q.recordCount(), 5);
    QCOMPARE(q.recNo(), 0);
    q.cancel();
    QCOMPARE(q.recordCount(), 4);
    QCOMPARE(q.value("CODITE").toInt(), 1);
    QVERIFY(!q.updatesPending());
}

void TestQuery::cachedUpdatesUseOldValues()
{
    Query q;
    prepara(q);
    q.open();
    q.edit();
    q.setValue("CODITE", 10); // the key itself changes: the statement finds the row by :OLD_CODITE
    q.setValue("NOMITE", "Parafuso sextavado");
    q.post();
    // Posting into the cache does not renew the old value; it stays 1 until the update is applied,
    // or the where clause would look for a key 10 that the table does not have.
    QCOMPARE(q.oldValue("CODITE").toInt(), 1);
    QCOMPARE(q.updateStatus(), UpdateStatus::Modified);
    q.append();
    q.setValue("CODITE", 5);
    q.setValue("NOMITE", "Rebite");
    q.post();
    q.locate("CODITE", 2);
    q.deleteRecord();
    QVERIFY(q.updatesPending());
    QCOMPARE(nomesNoBanco(), (QStringList{"Parafuso", "Porca", "Arruela", "Parafuso longo"})); // nothing written yet
    q.applyUpdates();
    QVERIFY(!q.updatesPending());
    // Porca was deleted, and the edited row now sorts last because its key went from 1 to 10.
    QCOMPARE(nomesNoBanco(), (QStringList{"Arruela", "Parafuso longo", "Rebite", "Parafuso sextavado"}));
}

void TestQuery::failedApplyKeepsTheCache()
{
    Query q;
    prepara(q);
    q.open();
    q.append();
    q.setValue("CODITE", 6);
    q.setValue("NOMITE", "Bucha");
    q.post();
    q.append();
    q.setValue("CODITE", 2); // duplicate key
    q.setValue("NOMITE", "Repetido");
    try {
        // The second record was never posted: applyUpdates posts the open record itself before it
        // writes, and so meets the duplicate key.
        q.applyUpdates();
        QFAIL("duplicate key accepted");
    } catch (const DbError &e) {
        // -803 is the engine's code for a duplicate value in a primary or unique key.
        QCOMPARE(e.sqlCode(), -803);
    }
    QVERIFY(!TransactionScope::active());
    QVERIFY(q.updatesPending());
    QCOMPARE(q.recordCount(), 6);
    QCOMPARE(Database::scalar("select count(*) from TstIte where CodIte = 6").toInt(), 0); // rolled back
    q.last();
    q.edit();
    QCOMPARE(q.state(), Query::Insert); // still a new record
    q.setValue("CODITE", 7);
    // Both records go in this time, with keys 6 and 7, which makes 4 + 2 rows.
    q.applyUpdates();
    QCOMPARE(Database::scalar("select count(*) from TstIte").toInt(), 6);
}

// One edit, one delete and one insert, the first and last already posted, are undone together; the
// deleted record returns to its old position.
void TestQuery::cancelUpdatesRestoresEverything()
{
    Query q;
    prepara(q);
    q.open();
    q.setRecNo(1);
    q.edit();
    q.setValue("NOMITE", "X");
    q.post();
    q.setRecNo(2);
    q.deleteRecord();
    q.append();
    q.setValue("CODITE", 9);
    q.setValue("NOMITE", "Novo");
    q.post();
    q.cancelUpdates();
    QVERIFY(!q.updatesPending());
    QStringList nomes;
    for (q.first(); !q.eof(); q.next())
        nomes << q.value("NOMITE").toString();
    QCOMPARE(nomes, (QStringList{"Parafuso", "Porca", "Arruela", "Parafuso longo"}));
}

void TestQuery::withoutCacheEveryPostIsWritten()
{
    Query q;
    prepara(q);
    q.setCachedUpdates(false);
    q.open();
    q.edit();
    q.setValue("NOMITE", "Direto");
    q.post();
    QCOMPARE(nomesNoBanco().first(), QString("Direto"));
    q.append();
    q.setValue("CODITE", 1);
    q.setValue("NOMITE", "Duplicado");
    // The statement runs inside post(), so the engine's refusal surfaces here and the typed values
    // survive it.
    QVERIFY_THROWS_EXCEPTION(DbError, q.post());
    QCOMPARE(q.state(), Query::Insert); // still there to be corrected
    QCOMPARE(q.value("NOMITE").toString(), QString("Duplicado"));
    q.setValue("CODITE", 8);
    q.post();
    // The record just posted is still the current one, and its delete is written at once as well.
    q.deleteRecord();
    QCOMPARE(Database::scalar("select count(*) from TstIte where CodIte = 8").toInt(), 0);
}

// Benchmarks read the counter around a piece of work: every statement sent counts, the failed
// ones too, whichever way it was sent.
void TestQuery::statementsAreCounted()
{
    const quint64 antes = Database::statementsRun();
    Database::exec("select count(*) from TstIte");
    QCOMPARE(Database::statementsRun(), antes + 1);
    // Key 1 exists, so the engine refuses the row after the statement was sent.
    QVERIFY_THROWS_EXCEPTION(DbError, Database::exec("insert into TstIte (CodIte, NomIte) values (1, 'x')"));
    QCOMPARE(Database::statementsRun(), antes + 2);
    Query q;
    prepara(q);
    q.setCachedUpdates(false);
    q.open();
    const quint64 aberta = Database::statementsRun();
    // Only an increase is asked for, since opening may take more than one statement.
    QVERIFY(aberta > antes + 2);
    q.edit();
    q.setValue("NOMITE", "Contado");
    q.post();
    QVERIFY(Database::statementsRun() > aberta);
}

void TestQuery::requiredFieldAndConversionErrors()
{
    Query q(nullptr, "quIte");
    prepara(q);
    q.field("NOMITE").setRequired(true);
    q.field("NOMITE").setDisplayLabel("Nome");
    q.open();
    QCOMPARE(q.field("nomite").displayLabel(), QString("Nome"));
    q.edit();
    q.setValue("NOMITE", "");
    try {
        q.post();
        QFAIL("empty required field accepted");
    } catch (const RequiredFieldError &e) {
        // The error carries the field's name, not the display label "Nome" set above.
        QCOMPARE(e.fieldName(), QString("NOMITE"));
        QCOMPARE(QString(e.what()), QString("Field 'NOMITE' must have a value"));
    }
    QVERIFY_THROWS_EXCEPTION(ConversionError, q.setValue("VLRITE", "abc"));
    // Well formed as day/month/year, but February has no 31st: the date must exist, not just look
    // right.
    QVERIFY_THROWS_EXCEPTION(ConversionError, q.setValue("DTAITE", "31/02/2024"));
    q.setValue("DTAITE", "05/06/2024");
    QCOMPARE(q.field("DTAITE").asDate(), QDate(2024, 6, 5));
    q.setValue("VLRITE", "1.234,56");
    QCOMPARE(q.field("VLRITE").asDouble(), 1234.56);
    q.cancel();
    q.close();
    try {
        q.open();
        q.first();
        // These deletes stay in the cache; they only empty the dataset so that one more delete is
        // refused, with the query's name leading the message.
        while (!q.isEmpty())
            q.deleteRecord();
        q.deleteRecord();
        QFAIL("delete on an empty dataset accepted");
    } catch (const DbError &e) {
        QCOMPARE(QString(e.what()), QString("quIte: Cannot perform this operation on an empty dataset"));
    }
}

// linha is the record expected, or -1 for no match. With any case allowed, "parafuso" fits records
// 0 and 3 and the first wins. A value that cannot become a number, such as "x", is a miss and not
// a conversion error.
void TestQuery::locate_data()
{
    QTest::addColumn<QString>("campos");
    QTest::addColumn<QVariant>("valores");
    QTest::addColumn<int>("opcoes");
    QTest::addColumn<int>("linha");
    QTest::newRow("integer") << "CODITE" << QVariant(3) << 0 << 2;
    QTest::newRow("integer as text") << "CodIte" << QVariant("4") << 0 << 3;
    QTest::newRow("exact text") << "NOMITE" << QVariant("Porca") << 0 << 1;
    QTest::newRow("exact text misses a prefix") << "NOMITE" << QVariant("Para") << 0 << -1;
    QTest::newRow("partial") << "NOMITE" << QVariant("Parafuso l") << int(Query::PartialKey) << 3;
    QTest::newRow("partial, case") << "NOMITE" << QVariant("parafuso") << int(Query::PartialKey) << -1;
    QTest::newRow("partial, any case") << "NOMITE" << QVariant("parafuso")
                                       << int(Query::PartialKey | Query::CaseInsensitive) << 0;
    QTest::newRow("two fields") << "CODITE;SIGITE" << QVariant(QVariantList{4, "PARL"}) << 0 << 3;
    QTest::newRow("two fields, one differs") << "CODITE;SIGITE" << QVariant(QVariantList{4, "PAR"}) << 0 << -1;
    QTest::newRow("null") << "VLRITE" << QVariant() << 0 << 2;
    QTest::newRow("number") << "VLRITE" << QVariant(3.25) << 0 << 1;
    QTest::newRow("date") << "DTAITE" << QVariant(QDate(2024, 3, 2)) << 0 << 1;
    QTest::newRow("letters for a number") << "CODITE" << QVariant("x") << 0 << -1;
}

void TestQuery::locate()
{
    QFETCH(QString, campos);
    QFETCH(QVariant, valores);
    QFETCH(int, opcoes);
    QFETCH(int, linha);
    Query q;
    prepara(q);
    q.open();
    // Starting from the last record shows two things: a match at record 0 means the search does
    // not begin at the cursor, and a miss must leave the cursor at 3.
    q.last();
    QCOMPARE(q.locate(campos, valores, Query::LocateOptions(opcoes)), linha >= 0);
    QCOMPARE(q.recNo(), linha >= 0 ? linha : 3);
}

// In a format the comma asks for thousands separators and the point marks the decimals, while the
// text comes out with them the other way round: 1234567.891 becomes 1.234.567,89.
void TestQuery::displayFormats_data()
{
    QTest::addColumn<double>("valor");
    QTest::addColumn<QString>("formato");
    QTest::addColumn<QString>("texto");
    QTest::newRow("amount") << 1234567.891 << "###,###,##0.00" << "1.234.567,89";
    QTest::newRow("small") << 0.5 << "###,###,##0.00" << "0,50";
    QTest::newRow("negative") << -1234.5 << "###,##0.00" << "-1.234,50";
    // As a double 2.675 lies slightly below its decimal value, so rounding the binary number would
    // give 2,67.
    QTest::newRow("half up") << 2.675 << "0.00" << "2,68";
    QTest::newRow("optional decimals") << 3.1 << "0.##" << "3,1";
    QTest::newRow("integer") << 42.0 << "000" << "042";
    QTest::newRow("prefix") << 10.0 << "R$ #,##0.00" << "R$ 10,00";
}

void TestQuery::displayFormats()
{
    QFETCH(double, valor);
    QFETCH(QString, formato);
    QFETCH(QString, texto);
    QCOMPARE(formatNumber(valor, formato), texto);
}

void TestQuery::onNewRecordSetsDefaults()
{
    Query q;
    prepara(q);
    // Runs while append() sets the record up; values given here are defaults and do not mark the
    // record as modified.
    q.onNewRecord = [](Query &n) { n.setValue("SIGITE", "NOVO"); };
    QStringList mudou;
    // By the time onChange runs the field already holds the new value, which is what asString()
    // reads.
    q.field("NOMITE").onChange = [&](Field &f) { mudou << f.asString(); };
    q.field("VLRITE").onValidate = [](Field &, const QVariant &v) {
        if (v.toDouble() < 0)
            throw DbError("negativo");
    };
    q.open();
    QCOMPARE(q.field("VLRITE").displayText(), QString("12,50"));
    QCOMPARE(q.field("DTAITE").displayText(), QString("01/03/2024"));
    q.append();
    QCOMPARE(q.value("SIGITE").toString(), QString("NOVO"));
    QVERIFY(!q.isModified());
    q.setValue("NOMITE", "Trava");
    QCOMPARE(mudou, QStringList{"Trava"});
    // An exception from onValidate stops the value before it is stored, so the field stays null.
    QVERIFY_THROWS_EXCEPTION(DbError, q.setValue("VLRITE", -1));
    QVERIFY(q.value("VLRITE").isNull());
}

namespace {
// Keeps the events its data source passes on, in order of arrival.
struct Ouvinte : DataLink
{
    QList<DataEvent> eventos;
    void dataEvent(DataEvent e, int, int) override { eventos << e; }
};
}

void TestQuery::dataSourceAutoEdit()
{
    Query q;
    prepara(q);
    q.open();
    DataSource ds(nullptr, &q);
    Ouvinte o;
    o.setDataSource(&ds);
    ds.setAutoEdit(false);
    // With auto edit off, edit() answers false and leaves the query browsing.
    QVERIFY(!ds.edit());
    QCOMPARE(q.state(), Query::Browse);
    ds.setAutoEdit(true);
    // Drops what arrived earlier, so the StateChanged found below comes from this edit.
    o.eventos.clear();
    QVERIFY(ds.edit());
    QCOMPARE(q.state(), Query::Edit);
    QVERIFY(o.eventos.contains(DataEvent::StateChanged));
    q.post();
    // post() sends UpdateRecord so that bound controls can hand over text not yet written to the
    // field.
    QVERIFY(o.eventos.contains(DataEvent::UpdateRecord));
    {
        // Destroyed at the end of the block while the data source still points to it; the data
        // source must then have no query, and edit() must answer false rather than reach the
        // destroyed one.
        Query outra;
        ds.setQuery(&outra);
    }
    QCOMPARE(o.query(), nullptr);
    QVERIFY(!ds.edit());
}

QUARVEL_TEST_MAIN(TestQuery)
#include "tst_query.moc"
