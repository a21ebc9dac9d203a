/*
 * Tests how Query saves cached edits to a Firebird database, how a master carries its details
 * along, and how nested transactions end. A new database is built from one script before a test
 * runs, and the test changes it through Query, through plain statements or through a second
 * connection that plays another desk. Results are checked on two sides: what the record in memory
 * shows, and what a separate select finds stored. Database and TransactionScope are used through
 * static calls, so their state is shared by the whole process; cost is therefore measured as the
 * difference between two readings of a counter.
 */
#include <QTest>

#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlError>

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "SegundaConexao.h"
#include "TestDatabase.h"

namespace {
// The order of the script matters. The four products go in before TstPro_Mai exists, so their
// NomMai stays null until a later write. TstPed_Cod fills only a null key, and the stored orders
// have negative keys, so the numbers 1, 2 and so on from GEN_TSTPED cannot collide with them.
// Sorted by CodPed, order -2 (one item) comes before -1 (two items). SET TERM lets the trigger
// bodies contain semicolons.
const char *kFixture = R"(
create table TstPro (CodPro integer not null primary key, NomPro varchar(40) not null, QtdPro integer,
                     ObsPro varchar(20), NomMai varchar(40));
insert into TstPro values (1, 'Parafuso', 10, null, null);
insert into TstPro values (2, 'Porca', 20, null, null);
insert into TstPro values (3, 'Arruela', 30, null, null);
insert into TstPro values (4, 'Rebite', 40, null, null);
SET TERM ^ ;
create trigger TstPro_Mai for TstPro before insert or update as
begin
  new.NomMai = upper(new.NomPro);
end^
SET TERM ; ^
create sequence GEN_TSTPED;
create table TstPed (CodPed integer not null primary key, NomPed varchar(40) not null);
SET TERM ^ ;
create trigger TstPed_Cod for TstPed before insert as
begin
  if (new.CodPed is null) then new.CodPed = next value for GEN_TSTPED;
end^
SET TERM ; ^
create table TstItp (CodPed integer not null references TstPed(CodPed), SeqItp integer not null,
                     QtdItp integer check (QtdItp > 0), primary key (CodPed, SeqItp));
insert into TstPed values (-1, 'Antigo');
insert into TstPed values (-2, 'Outro');
insert into TstItp values (-1, 1, 5);
insert into TstItp values (-1, 2, 6);
insert into TstItp values (-2, 1, 7);
)";

/// The products with hand-written statements, or with statements made from the update table.
void preparaProdutos(Query &q, bool gerado)
{
    // Column order matters to the tests that read by position: valueAt(0, 2) is QtdPro of the
    // first product. The sort by key gives the fixture rows the indexes 0 to 3.
    q.setSql("select CodPro, NomPro, QtdPro, ObsPro, NomMai from TstPro order by CodPro");
    q.setCachedUpdates(true);
    // The trigger fills this column, and none of the hand-written statements below names it.
    q.field("NOMMAI").setReadOnly(true);
    if (gerado) {
        q.setUpdateTable("TstPro");
        q.setKeyFields("CODPRO");
        return;
    }
    // Parameters carry field names. The where clauses further down use :OLD_CODPRO, the key as it
    // was read, so a record whose key was edited can still be found.
    q.setInsertSql("insert into TstPro (CodPro, NomPro, QtdPro, ObsPro) values (:CODPRO, :NOMPRO, :QTDPRO, :OBSPRO)");
    // The statement names the four writable columns, yet gravaSoColunasAlteradas expects a save
    // through it to leave unchanged columns alone.
    q.setModifySql("update TstPro set\n  CodPro = :CODPRO,\n  NomPro = :NOMPRO,\n  QtdPro = :QTDPRO,\n"
                   "  ObsPro = :OBSPRO\nwhere\n  CodPro = :OLD_CODPRO");
    q.setDeleteSql("delete from TstPro where CodPro = :OLD_CODPRO");
}

// Reads one value with its own select, apart from any Query under test, so a check sees what is
// stored and not what a record holds in memory.
QVariant valor(const QString &sql) { return Database::cleaned(Database::scalar(sql)); }
}

// Qt Test calls init and cleanup around each data row, not just around each function, so rows and
// tests don't see one another's changes and their order doesn't matter.
class TestQueryUpdates : public QObject
{
    Q_OBJECT
private slots:
    // reset builds the new object before it destroys the old one. That is harmless here because
    // cleanup has already emptied m_db, so two test databases don't overlap.
    void init() { m_db.reset(new TestDatabase(false, kFixture)); }
    void cleanup()
    {
        // A transaction left open counts against the test that left it and is not carried
        // unnoticed into the next one.
        QVERIFY(!TransactionScope::active());
        m_db.reset();
    }

    void textoEmBrancoEGravadoComoEscrito_data();
    void textoEmBrancoEGravadoComoEscrito();
    void excluirCancelaEdicaoAntes_data();
    void excluirCancelaEdicaoAntes();
    void transacaoInternaDesfeitaDesfazTudo_data();
    void transacaoInternaDesfeitaDesfazTudo();
    void fecharComTransacaoAbertaEErro();
    void alteracaoDeOutraMesa_data();
    void alteracaoDeOutraMesa();
    void gravaSoColunasAlteradas();
    void semAlteracaoNadaEEnviado();
    void colunasDaTabelaLidasUmaVezPorConexao();
    void releituraPelaChaveMantemORegistro();
    void releituraSoDoQueOBancoCalcula_data();
    void releituraSoDoQueOBancoCalcula();
    void chaveFeitaPeloBancoVolta();
    void comandoPreparadoUmaVezPorGravacao();
    void detalheSegueOMestre();
    void detalheQueNaoReabreMostraOErro();
    void detalheRelidoComOMestre_data();
    void detalheRelidoComOMestre();
    void mestreEDetalhesNumaTransacao();
    void falhaNoDetalheDesfazOMestre();

private:
    // Owns the database for one test run. The Query objects are locals of the test functions, so
    // they are destroyed before cleanup drops this.
    std::unique_ptr<TestDatabase> m_db;
};

// An invalid QVariant in "gravado" stands for a null column. The rows set text, where blanks are
// kept and only empty text becomes null, against a number, where blanks alone already mean null.
void TestQueryUpdates::textoEmBrancoEGravadoComoEscrito_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QVariant>("digitado");
    QTest::addColumn<QVariant>("gravado");
    QTest::newRow("one blank stays") << "OBSPRO" << QVariant(" ") << QVariant(" ");
    QTest::newRow("blanks around stay") << "OBSPRO" << QVariant(" a ") << QVariant(" a ");
    QTest::newRow("empty text is null") << "OBSPRO" << QVariant("") << QVariant();
    QTest::newRow("blank number is null") << "QTDPRO" << QVariant("  ") << QVariant();
}

void TestQueryUpdates::textoEmBrancoEGravadoComoEscrito()
{
    QFETCH(QString, campo);
    QFETCH(QVariant, digitado);
    QFETCH(QVariant, gravado);
    Query q;
    preparaProdutos(q, false);
    q.open();
    q.edit();
    // ObsPro of product 1 starts as null. Giving it a value first makes the empty text a real
    // change; otherwise null would be found whether or not the setting worked.
    q.setValue("OBSPRO", "x");
    q.setValue(campo, digitado);
    // Checked before the save: the change to null happens when the value is set, not when it is
    // written.
    QCOMPARE(q.value(campo).isNull(), gravado.isNull());
    // The record is still in edit, so applyUpdates has to post it before saving.
    q.applyUpdates();
    // Read directly and not through valor, which passes its result through cleaned: the blanks
    // must be compared exactly as stored.
    QSqlQuery r = Database::exec(QString("select %1 from TstPro where CodPro = 1").arg(campo));
    QVERIFY(r.next());
    // Nullness is compared first because a null also turns into an empty string, and the text
    // comparison alone could not tell the two apart.
    QCOMPARE(r.value(0).isNull(), gravado.isNull());
    if (!gravado.isNull())
        QCOMPARE(r.value(0).toString(), gravado.toString());
}

void TestQueryUpdates::excluirCancelaEdicaoAntes_data()
{
    QTest::addColumn<bool>("insercao");
    QTest::newRow("cached insert edited again") << true;
    QTest::newRow("stored record in edit") << false;
}

// Deletes a record while it is being edited, once when it exists only in the cache and once when
// it is stored. The edit has to be dropped before the row goes, or the typed name could land on
// the record that takes its place.
void TestQueryUpdates::excluirCancelaEdicaoAntes()
{
    QFETCH(bool, insercao);
    Query q;
    preparaProdutos(q, false);
    q.open();
    q.setRecNo(1);
    if (insercao) {
        q.insert();
        q.setValue("CODPRO", 9);
        q.setValue("NOMPRO", "Bucha");
        q.post();
    }
    // 9 for the new record. Otherwise 2, because record numbers start at 0 and index 1 is the
    // second product.
    const int codigo = q.value("CODPRO").toInt();
    q.edit();
    // Editing a cached insert again keeps the Insert state, since the database doesn't have the
    // row yet.
    QCOMPARE(q.state(), insercao ? Query::Insert : Query::Edit);
    q.setValue("NOMPRO", "Mudado");
    q.deleteRecord();
    QCOMPARE(q.state(), Query::Browse);
    QCOMPARE(q.findRow("CODPRO", codigo), -1);
    // A cancel now has nothing to undo: the neighbour keeps its values.
    const QString vizinho = q.value("NOMPRO").toString();
    q.cancel();
    QCOMPARE(q.value("NOMPRO").toString(), vizinho);
    // With the insert, 4 + 1 - 1 = 4 rows remain; without it, 4 - 1 = 3.
    QCOMPARE(q.recordCount(), insercao ? 4 : 3);
    q.applyUpdates();
    QCOMPARE(valor("select count(*) from TstPro").toInt(), insercao ? 4 : 3);
    QCOMPARE(valor("select count(*) from TstPro where NomPro = 'Mudado' or CodPro = " + QString::number(codigo)).toInt(), 0);
    // Product 3 moves into the place of the deleted product 2, so it is the row a leftover edit
    // would have changed.
    QCOMPARE(valor("select NomPro from TstPro where CodPro = 3").toString(), QString("Arruela"));
}

void TestQueryUpdates::transacaoInternaDesfeitaDesfazTudo_data()
{
    QTest::addColumn<bool>("explicita");
    QTest::newRow("inner rollback") << true;
    QTest::newRow("inner scope left without commit") << false;
}

// Both ways of ending the inner scope must doom the outer one: an explicit rollback, and leaving
// by an exception without a commit. The outer scope can then no longer commit, and both rows are
// lost together.
void TestQueryUpdates::transacaoInternaDesfeitaDesfazTudo()
{
    QFETCH(bool, explicita);
    {
        TransactionScope externa;
        Database::exec("insert into TstPro (CodPro, NomPro) values (10, 'Externa')");
        // The throw leaves the block of interna, so its destructor has run by the time the handler
        // is entered. The handler is empty because only the mark left on the outer scope matters.
        try {
            TransactionScope interna;
            Database::exec("insert into TstPro (CodPro, NomPro) values (11, 'Interna')");
            if (explicita)
                interna.rollback();
            else
                throw DbError(QStringLiteral("falha interna"));
        } catch (const DbError &) {
        }
        // Must be read while externa is still alive; once the outermost scope has ended the mark
        // is cleared, as checked below.
        QVERIFY(TransactionScope::rollbackOnly());
        QVERIFY_THROWS_EXCEPTION(DbError, externa.commit());
    }
    QVERIFY(!TransactionScope::active());
    QVERIFY(!TransactionScope::rollbackOnly());
    // Fixture keys end at 4, so this counts only rows 10 and 11. After the later commit the same
    // query finds row 12 alone.
    QCOMPARE(valor("select count(*) from TstPro where CodPro >= 10").toInt(), 0);
    // The next transaction is a clean one.
    {
        TransactionScope t;
        Database::exec("insert into TstPro (CodPro, NomPro) values (12, 'Depois')");
        t.commit();
    }
    QCOMPARE(valor("select count(*) from TstPro where CodPro >= 10").toInt(), 1);
}

void TestQueryUpdates::fecharComTransacaoAbertaEErro()
{
    {
        TransactionScope t;
        // The refusal must change nothing: the connection stays open, the scope stays active, and
        // the insert that follows still commits through it.
        QVERIFY_THROWS_EXCEPTION(DbError, Database::close());
        QVERIFY(Database::isOpen());
        QVERIFY(TransactionScope::active());
        Database::exec("insert into TstPro (CodPro, NomPro) values (13, 'Mantido')");
        t.commit();
    }
    QCOMPARE(valor("select count(*) from TstPro where CodPro = 13").toInt(), 1);
}

// An empty "erro" means the save must succeed. "qtdNoBanco" is the quantity expected in the table
// afterwards, with -1 for a row that is gone. The three cases run for hand-written and for
// generated statements, six rows in all, because both must detect conflicts alike.
void TestQueryUpdates::alteracaoDeOutraMesa_data()
{
    QTest::addColumn<bool>("gerado");
    QTest::addColumn<QString>("outra");
    QTest::addColumn<QString>("erro");
    QTest::addColumn<int>("qtdNoBanco");
    // Both messages are compared whole with the text of the exception, so a change of wording has
    // to be made here too.
    const QString alterado = "Registro alterado por outro usuário";
    const QString sumiu = "Registro não encontrado para gravação: alterado ou excluído por outro usuário";
    for (bool gerado : {false, true}) {
        const char *tipo = gerado ? "generated" : "written";
        QTest::addRow("%s: other column", tipo) << gerado << "update TstPro set QtdPro = 99 where CodPro = 2" << ""
                                                << 99;
        QTest::addRow("%s: same column", tipo) << gerado << "update TstPro set NomPro = 'Outra' where CodPro = 2"
                                               << alterado << 20;
        QTest::addRow("%s: row deleted", tipo) << gerado << "delete from TstPro where CodPro = 2" << sumiu << -1;
    }
}

// The other desk writes between this desk's read and its save. Only a change to the column being
// saved, or the loss of the row, is a conflict; a change to another column is kept and picked up.
void TestQueryUpdates::alteracaoDeOutraMesa()
{
    QFETCH(bool, gerado);
    QFETCH(QString, outra);
    QFETCH(QString, erro);
    QFETCH(int, qtdNoBanco);
    Query q;
    preparaProdutos(q, gerado);
    q.open();
    q.locate("CODPRO", 2);
    {
        SegundaConexao mesa;
        mesa.executa(outra); // after this desk read the row
    }
    q.edit();
    q.setValue("NOMPRO", "Porca sextavada");
    if (erro.isEmpty()) {
        q.applyUpdates();
        QCOMPARE(valor("select NomPro from TstPro where CodPro = 2").toString(), QString("Porca sextavada"));
        QCOMPARE(valor("select QtdPro from TstPro where CodPro = 2").toInt(), qtdNoBanco); // the other desk's change stays
        QCOMPARE(q.value("QTDPRO").toInt(), qtdNoBanco); // and the record shows it
        return;
    }
    try {
        q.applyUpdates();
        // Reached only when applyUpdates returns without throwing.
        QFAIL("the other desk's change was overwritten");
    } catch (const UpdateConflictError &e) {
        QCOMPARE(QString::fromUtf8(e.what()), erro);
    }
    // A refused save loses nothing: the change stays pending and the typed name stays in the
    // record, so the person can decide what to do.
    QVERIFY(q.updatesPending());
    QCOMPARE(q.value("NOMPRO").toString(), QString("Porca sextavada"));
    // With -1 the row no longer exists and there is no name to read.
    if (qtdNoBanco >= 0)
        QCOMPARE(valor("select NomPro from TstPro where CodPro = 2").toString(), QString("Outra"));
}

void TestQueryUpdates::semAlteracaoNadaEEnviado()
{
    // A record posted as it was read sends no statement and is not read again.
    Query q;
    preparaProdutos(q, true);
    q.open();
    q.edit();
    q.setValue("NOMPRO", "Parafuso");
    q.post();
    // Taken after the open and the post, so the difference covers applyUpdates alone.
    const quint64 antes = Database::statementsRun();
    q.applyUpdates();
    QCOMPARE(Database::statementsRun(), antes);
    QCOMPARE(q.value("NOMPRO").toString(), QString("Parafuso"));
}

void TestQueryUpdates::colunasDaTabelaLidasUmaVezPorConexao()
{
    // Runs one edit through a Query of its own and returns how many statements its post ran.
    // Cached updates are not turned on, so post writes at once. The Query is gone when the lambda
    // returns, so what the second call saves must come from something kept outside it. Inside, the
    // parameter valor hides the helper of that name.
    auto grava = [](const QString &colunas, const QString &campo, const QVariant &valor) {
        Query q;
        q.setSql("select CodPro, " + colunas + " from TstPro where CodPro = 2");
        q.setUpdateTable("TstPro");
        q.setKeyFields("CODPRO");
        q.open();
        q.edit();
        q.setValue(campo, valor);
        const quint64 antes = Database::statementsRun();
        q.post();
        return Database::statementsRun() - antes;
    };
    // The count is ignored because this first write may also have to read the table's columns. The
    // second call must then need exactly 2.
    grava("NomPro", "NOMPRO", "Porca 1");
    // Another form on the same table: the write and the read of its row, no catalogue.
    QCOMPARE(grava("QtdPro", "QTDPRO", 21), quint64(2));
    QCOMPARE(valor("select QtdPro from TstPro where CodPro = 2").toInt(), 21);

    // A column another desk adds is written once the connection is opened again.
    {
        SegundaConexao mesa;
        mesa.executa("alter table TstPro add CorPro varchar(10)");
    }
    // Kept in a local before the close, so that the same database can be opened again.
    const ConnectionParams params = Database::currentParams();
    Database::close();
    Database::open(params);
    grava("CorPro", "CORPRO", "azul");
    QCOMPARE(valor("select CorPro from TstPro where CodPro = 2").toString(), QString("azul"));
}

// The trigger fires on any update, so writing QtdPro fills NomMai in the table as well. The empty
// text expected on the screen, like the count of 1, shows that the row was not read back. For
// NomPro the count is 2, the write plus the read, and 'Porca 2' comes back as 'PORCA 2'.
void TestQueryUpdates::releituraSoDoQueOBancoCalcula_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QVariant>("novo");
    QTest::addColumn<quint64>("instrucoes"); ///< the write, and the read of the row when due
    QTest::addColumn<QString>("maiusculo");  ///< NOMMAI on the screen after the write
    // NomMai is worked out by a trigger from NomPro: only a change of NomPro reads the row back.
    // (The row was written before the trigger: NomMai reads empty until NomPro changes.)
    QTest::newRow("coluna de que o banco nada calcula") << "QTDPRO" << QVariant(21) << quint64(1) << "";
    QTest::newRow("coluna de que o banco calcula") << "NOMPRO" << QVariant("Porca 2") << quint64(2) << "PORCA 2";
}

void TestQueryUpdates::releituraSoDoQueOBancoCalcula()
{
    QFETCH(QString, campo);
    QFETCH(QVariant, novo);
    QFETCH(quint64, instrucoes);
    QFETCH(QString, maiusculo);
    // The whole table read by a plain "select *": its fields name the columns, so the first
    // write of the connection asks no catalogue either.
    Query q;
    q.setSql("select * from TstPro where CodPro = :Cod");
    q.setParam("Cod", 2);
    q.setUpdateTable("TstPro");
    q.setKeyFields("CODPRO");
    // Names the columns whose change makes a read back necessary. A write that touches none of
    // them does without it.
    q.setReadBackColumns({"NomPro"});
    q.open();
    q.edit();
    q.setValue(campo, novo);
    // Cached updates are off, so the post below is what writes; the select of open is already
    // behind this reading.
    const quint64 antes = Database::statementsRun();
    q.post();
    QCOMPARE(Database::statementsRun() - antes, instrucoes);
    QCOMPARE(q.value(campo), novo);
    QCOMPARE(Database::cleaned(q.value("NOMMAI")).toString(), maiusculo);
    QCOMPARE(valor("select " + campo + " from TstPro where CodPro = 2"), novo);
}

void TestQueryUpdates::gravaSoColunasAlteradas()
{
    // A column this desk did not change is not written, so a trigger sees it unchanged and the
    // value another desk wrote meanwhile stays.
    Query q;
    preparaProdutos(q, false);
    q.open();
    // Created after the open, so only the saves below are logged. "is distinct from" also compares
    // nulls, which a plain <> would leave undecided.
    TestDatabase::run("create table TstLog (Col varchar(20));\n"
                      "SET TERM ^ ;\n"
                      "create trigger TstPro_Log for TstPro after update as\n"
                      "begin\n"
                      "  if (new.QtdPro is distinct from old.QtdPro) then insert into TstLog values ('QTDPRO');\n"
                      "  if (new.NomPro is distinct from old.NomPro) then insert into TstLog values ('NOMPRO');\n"
                      "end^\n"
                      "SET TERM ; ^\n");
    q.edit();
    q.setValue("QTDPRO", 11);
    q.post();
    q.next();
    q.edit();
    q.setValue("QTDPRO", 20); // typed back to what it was: nothing to write
    q.post();
    q.applyUpdates();
    // list joins the logged names with commas, so a single name means a single change: 10 to 11 in
    // the first product. The save touched no name and logged nothing for the second product.
    QCOMPARE(valor("select list(Col) from TstLog").toString(), QString("QTDPRO"));
}

// Only hand-written statements are given here, without key fields, and the saved row must still be
// found for the read back. The second connection changes product 1 and adds product 8 to show
// which rows are read again and which are not.
void TestQueryUpdates::releituraPelaChaveMantemORegistro()
{
    Query q;
    preparaProdutos(q, false);
    q.open();
    q.locate("CODPRO", 3);
    {
        SegundaConexao mesa;
        mesa.executa("update TstPro set QtdPro = 77 where CodPro = 1");
        mesa.executa("insert into TstPro (CodPro, NomPro) values (8, 'Novo da outra mesa')");
    }
    q.edit();
    q.setValue("NOMPRO", "arruela lisa");
    q.applyUpdates();
    // The saved row is read again: the trigger's column shows; the record stays current.
    QCOMPARE(q.recNo(), 2);
    QCOMPARE(q.value("CODPRO").toInt(), 3);
    QCOMPARE(q.value("NOMMAI").toString(), QString("ARRUELA LISA"));
    // The other rows are not read again.
    QCOMPARE(q.recordCount(), 4);
    // The table already holds 77, but this row was not the one saved. refreshRecord brings the 77
    // in at the end.
    QCOMPARE(q.valueAt(0, 2).toInt(), 10);

    // A new record, too, comes back as the database keeps it.
    q.append();
    q.setValue("CODPRO", 5);
    q.setValue("NOMPRO", "bucha");
    q.applyUpdates();
    QCOMPARE(q.value("CODPRO").toInt(), 5);
    QCOMPARE(q.value("NOMMAI").toString(), QString("BUCHA"));
    // The appended record is the fifth, index 4. Product 8 from the other desk is still not shown,
    // so the count at the end is 5 and not 6.
    QCOMPARE(q.recNo(), 4);

    // refreshRecord reads the current record alone.
    q.setRecNo(0);
    QVERIFY(q.refreshRecord());
    QCOMPARE(q.value("QTDPRO").toInt(), 77);
    QCOMPARE(q.recordCount(), 5);
}

void TestQueryUpdates::chaveFeitaPeloBancoVolta()
{
    Query q;
    q.setSql("select CodPed, NomPed from TstPed order by CodPed");
    q.setCachedUpdates(true);
    q.setKeyFields("CODPED");
    // CodPed is passed although it is null: that null is what makes the trigger take the next
    // number. The column is declared not null, so the post must accept the empty key and leave
    // filling it to the database.
    q.setInsertSql("insert into TstPed (CodPed, NomPed) values (:CODPED, :NOMPED)");
    q.open();
    q.append();
    q.setValue("NOMPED", "Novo");
    q.post();
    // While the insert is only cached there is no number yet; the key arrives with the save.
    QVERIFY(q.value("CODPED").isNull());
    q.applyUpdates();
    QCOMPARE(q.value("CODPED").toInt(), 1); // the trigger's number
    QCOMPARE(valor("select NomPed from TstPed where CodPed = 1").toString(), QString("Novo"));
    // Without cached updates the post reads it back as well.
    q.setCachedUpdates(false);
    q.append();
    q.setValue("NOMPED", "Segundo");
    q.post();
    QCOMPARE(q.value("CODPED").toInt(), 2);
}

void TestQueryUpdates::comandoPreparadoUmaVezPorGravacao()
{
    // Adds products 100 to 129, 30 rows with quantity 1, which makes 34 with the fixture's four.
    TestDatabase::run("SET TERM ^ ;\n"
                      "execute block as declare i integer = 100; begin while (i < 130) do begin "
                      "insert into TstPro (CodPro, NomPro, QtdPro) values (:i, 'Item', 1); i = i + 1; end end^\n"
                      "SET TERM ; ^\n");
    Query q;
    preparaProdutos(q, false);
    q.open();
    QCOMPARE(q.recordCount(), 34);
    // Rows are sorted by key, so starting at 100 and running to the end covers just the 30 new
    // ones. Each gets its own key as quantity, different from the stored 1, so every row has
    // something to write.
    for (q.locate("CODPRO", 100); !q.eof(); q.next()) {
        q.edit();
        q.setValue("QTDPRO", q.value("CODPRO").toInt());
        q.post();
    }
    const int antes = q.preparedStatements();
    q.applyUpdates();
    // One update and one read of the row, each prepared once for the 30 rows.
    QCOMPARE(q.preparedStatements() - antes, 2);
    // The sum of 100 to 129 is 229 * 30 / 2 = 3435, which shows that the one prepared update was
    // given new values for each row.
    QCOMPARE(valor("select sum(QtdPro) from TstPro where CodPro >= 100").toInt(), (100 + 129) * 30 / 2);
    // The next save prepares again in its own transaction.
    q.edit();
    // The quantities are now 100 to 129 or the fixture's, so 1 is a real change and the save
    // prepares its update and its read again: 2 + 2 = 4.
    q.setValue("QTDPRO", 1);
    q.applyUpdates();
    QCOMPARE(q.preparedStatements() - antes, 4);
}

void TestQueryUpdates::detalheSegueOMestre()
{
    Query mestre;
    mestre.setSql("select CodPed, NomPed from TstPed order by CodPed");
    Query itens;
    itens.setSql("select CodPed, SeqItp, QtdItp from TstItp where CodPed = :CodPed order by SeqItp");
    itens.setCachedUpdates(true);
    itens.setInsertSql("insert into TstItp (CodPed, SeqItp, QtdItp) values (:CODPED, :SEQITP, :QTDITP)");
    itens.setMaster(&mestre, "CODPED");
    // Neither select has a column or parameter of this name, so the link is refused at once and
    // not at the first move. The test then links again instead of relying on the earlier link.
    QVERIFY_THROWS_EXCEPTION(DbError, itens.setMaster(&mestre, "NAOEXISTE"));
    itens.setMaster(&mestre, "CODPED");
    QCOMPARE(itens.master(), &mestre);
    QCOMPARE(mestre.details(), QList<Query *>{&itens});
    mestre.open();
    QCOMPARE(itens.param("CODPED").toInt(), -2); // set before the detail opens
    itens.open();
    // The master stands on order -2, which has one item. Moving on to -1 must bring its two, the
    // first with quantity 5.
    QCOMPARE(itens.recordCount(), 1);
    mestre.next();
    QCOMPARE(itens.recordCount(), 2);
    QCOMPARE(itens.value("QTDITP").toInt(), 5);
    // A new detail record takes the master's key.
    itens.append();
    QCOMPARE(itens.value("CODPED").toInt(), -1);
    itens.setValue("SEQITP", 3);
    itens.setValue("QTDITP", 1);
    itens.post();
    // Holding changes, the detail keeps its rows while the master moves.
    mestre.prior();
    // The two items of order -1 and the one just posted, although the master is back on -2.
    QCOMPARE(itens.recordCount(), 3);
    itens.cancelUpdates();
    // The master already stands on -2, so it goes to -1 and back to make the detail follow again;
    // then the one item of -2 shows.
    mestre.next();
    mestre.prior();
    QCOMPARE(itens.recordCount(), 1);
    // The detail may go first: the master unlinks it.
    {
        Query outro;
        outro.setSql("select * from TstItp where CodPed = :CodPed");
        outro.setMaster(&mestre, "CODPED");
        QCOMPARE(mestre.details().size(), 2);
    }
    QCOMPARE(mestre.details().size(), 1);
    // Moves once more after outro is destroyed: the master must not reach for a detail that is
    // gone.
    mestre.next();
}

/// The master read again on the same record (refresh, or close and open) reads its detail
/// again: the detail's rows may have changed with the master's, by another form or statement.
void TestQueryUpdates::detalheRelidoComOMestre_data()
{
    QTest::addColumn<bool>("fechaEAbre");
    QTest::addColumn<bool>("alteracaoPendente");
    QTest::newRow("refresh") << false << false;
    QTest::newRow("fecha e abre") << true << false;
    QTest::newRow("detalhe com alteracao pendente") << false << true;
}

// Adds an item behind the detail's back, then reads the master again without leaving order -2. The
// detail goes from 1 row to 2, unless it holds a change, which reading again would throw away. It
// needs no update statements because that change is cancelled and not written.
void TestQueryUpdates::detalheRelidoComOMestre()
{
    QFETCH(bool, fechaEAbre);
    QFETCH(bool, alteracaoPendente);
    Query mestre;
    mestre.setSql("select CodPed, NomPed from TstPed order by CodPed");
    Query itens;
    itens.setSql("select CodPed, SeqItp, QtdItp from TstItp where CodPed = :CodPed order by SeqItp");
    itens.setCachedUpdates(true);
    itens.setMaster(&mestre, "CODPED");
    mestre.open();
    itens.open();
    const int antes = itens.recordCount();
    if (alteracaoPendente) {
        itens.edit();
        itens.setValue("QTDITP", 99);
        itens.post();
    }
    Database::exec(QStringLiteral("insert into TstItp (CodPed, SeqItp, QtdItp) values (:CodPed, 9, 7)"),
                   {{QStringLiteral("CodPed"), mestre.value("CODPED")}});
    if (fechaEAbre) {
        // Opening again lands on the first record, which is the same order -2, so the key alone
        // would not tell the detail to read again.
        mestre.close();
        mestre.open();
    } else {
        mestre.refresh();
    }
    if (alteracaoPendente) {
        // Changes not written yet keep the detail's rows.
        QCOMPARE(itens.recordCount(), antes);
        QCOMPARE(itens.value("QTDITP").toInt(), 99);
        itens.cancelUpdates();
        return;
    }
    QCOMPARE(itens.recordCount(), antes + 1);
    // Nothing more is read while the master stays where it is.
    const quint64 lidos = Database::statementsRun();
    // The master is already on its first record, so this is no move and must cost no statement.
    mestre.first();
    QCOMPARE(itens.recordCount(), antes + 1);
    QCOMPARE(Database::statementsRun(), lidos);
}

/// A detail that fails to read again when its master moves is left closed, and the error
/// reaches the person through the application's error path once the move is over (a
/// notification never throws).
void TestQueryUpdates::detalheQueNaoReabreMostraOErro()
{
    QStringList mostrados;
    Application::setErrorHandler([&](const std::exception &e) { mostrados << QString::fromUtf8(e.what()); });
    // Clears the handler on every way out, including a failed check that returns early. The
    // handler holds a reference to mostrados and must not outlive it.
    const auto restaura = qScopeGuard([] { Application::setErrorHandler({}); });
    Query mestre;
    mestre.setSql("select CodPed, NomPed from TstPed order by CodPed");
    Query itens(nullptr, "quItens");
    // Order -1's items divide by zero as they are read.
    itens.setSql("select CodPed, SeqItp, 1 / (CodPed + 1) as Div from TstItp where CodPed = :CodPed");
    itens.setMaster(&mestre, "CODPED");
    mestre.open();
    itens.open();
    QCOMPARE(itens.recordCount(), 1);
    // Has to be set before the move that logs the message. Qt Test also fails the test if the
    // message does not come.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("a listener failed on a notification"));
    mestre.next(); // to order -1: the detail cannot be read
    QCOMPARE(mestre.value("CODPED").toInt(), -1);
    QVERIFY(!itens.isActive());
    QVERIFY(mostrados.isEmpty()); // not inside the notification
    // Lets the event loop run until the handler has been called, since the error is delivered
    // after the move.
    QTRY_COMPARE(mostrados.size(), 1);
    // The wording is the database's, so either word is accepted, in any case.
    QVERIFY2(mostrados.first().contains("divide", Qt::CaseInsensitive)
                 || mostrados.first().contains("zero", Qt::CaseInsensitive),
             qPrintable(mostrados.first()));
    // The master goes on; the detail stays closed until opened again.
    mestre.prior();
    QVERIFY(!itens.isActive());
    itens.open();
    QCOMPARE(itens.recordCount(), 1);
}

// Only the master's applyUpdates is called, and it has to save the items too. The foreign key sets
// the order: the order row goes first, its key comes back from the trigger, and the items are then
// written with it.
void TestQueryUpdates::mestreEDetalhesNumaTransacao()
{
    Query mestre;
    mestre.setSql("select CodPed, NomPed from TstPed order by CodPed");
    mestre.setCachedUpdates(true);
    mestre.setKeyFields("CODPED");
    mestre.setInsertSql("insert into TstPed (CodPed, NomPed) values (:CODPED, :NOMPED)");
    Query itens;
    itens.setSql("select CodPed, SeqItp, QtdItp from TstItp where CodPed = :CodPed order by SeqItp");
    itens.setCachedUpdates(true);
    itens.setKeyFields("CODPED;SEQITP");
    itens.setInsertSql("insert into TstItp (CodPed, SeqItp, QtdItp) values (:CODPED, :SEQITP, :QTDITP)");
    itens.setMaster(&mestre, "CODPED");
    mestre.open();
    itens.open();
    mestre.append();
    mestre.setValue("NOMPED", "Pedido novo");
    mestre.post();
    // The new order has no key yet, and no stored item matches a null key.
    QCOMPARE(itens.recordCount(), 0);
    for (int i = 1; i <= 3; ++i) {
        itens.append();
        itens.setValue("SEQITP", i);
        itens.setValue("QTDITP", i * 10);
        itens.post();
    }
    mestre.applyUpdates();
    QVERIFY(!mestre.updatesPending());
    QVERIFY(!itens.updatesPending());
    QCOMPARE(mestre.value("CODPED").toInt(), 1);
    QCOMPARE(valor("select count(*) from TstItp where CodPed = 1").toInt(), 3);
    // The detail shows the items of the master's new key.
    QCOMPARE(itens.param("CODPED").toInt(), 1);
    QCOMPARE(itens.recordCount(), 3);
    QCOMPARE(itens.value("CODPED").toInt(), 1);
}

// The second item breaks the check on QtdItp after the order row has already been inserted, so the
// failure must undo the master as well. Both queries must then be back as they were before the
// save, ready for another try.
void TestQueryUpdates::falhaNoDetalheDesfazOMestre()
{
    Query mestre;
    mestre.setSql("select CodPed, NomPed from TstPed order by CodPed");
    mestre.setCachedUpdates(true);
    mestre.setKeyFields("CODPED");
    mestre.setInsertSql("insert into TstPed (CodPed, NomPed) values (:CODPED, :NOMPED)");
    mestre.setModifySql("update TstPed set NomPed = :NOMPED where CodPed = :OLD_CODPED");
    Query itens;
    itens.setSql("select CodPed, SeqItp, QtdItp from TstItp where CodPed = :CodPed order by SeqItp");
    itens.setCachedUpdates(true);
    itens.setInsertSql("insert into TstItp (CodPed, SeqItp, QtdItp) values (:CODPED, :SEQITP, :QTDITP)");
    itens.setMaster(&mestre, "CODPED");
    mestre.open();
    itens.open();
    mestre.append();
    mestre.setValue("NOMPED", "Pedido novo");
    mestre.post();
    itens.append();
    itens.setValue("SEQITP", 1);
    itens.setValue("QTDITP", 1);
    itens.post();
    itens.append();
    itens.setValue("SEQITP", 2);
    itens.setValue("QTDITP", 0); // refused by the check
    itens.post();
    QVERIFY_THROWS_EXCEPTION(DbError, mestre.applyUpdates());
    QVERIFY(!TransactionScope::active());
    QCOMPARE(valor("select count(*) from TstPed where NomPed = 'Pedido novo'").toInt(), 0);
    // The fixture's orders are negative, so a positive key can only come from this save.
    QCOMPARE(valor("select count(*) from TstItp where CodPed > 0").toInt(), 0);
    // Everything stays cached, the key the database gave back is forgotten.
    QVERIFY(mestre.updatesPending());
    QVERIFY(itens.updatesPending());
    QVERIFY(mestre.value("CODPED").isNull());
    QCOMPARE(itens.recordCount(), 2);
    // Corrected, it saves at once.
    itens.edit();
    itens.setValue("QTDITP", 2);
    mestre.applyUpdates();
    const int cod = mestre.value("CODPED").toInt();
    // Not compared with 1: a Firebird sequence is not rolled back, so the number taken by the
    // failed save is used up.
    QVERIFY(cod > 0);
    // Item 1 with quantity 1 and item 2 corrected to 2 make 3.
    QCOMPARE(valor(QString("select sum(QtdItp) from TstItp where CodPed = %1").arg(cod)).toInt(), 3);
}

// The class with Q_OBJECT is declared in a .cpp, so the moc file has to be included after it, as
// the next line does.
QUARVEL_TEST_MAIN(TestQueryUpdates)
#include "tst_queryupdates.moc"
