/*
 * Checks a write guarded by the values a desk read earlier. A test builds an EscritaGuardada from
 * the row's key and a column's old and new values, lets a SegundaConexao change or delete rows in
 * between, then calls atualiza or exclui. The outcome is judged twice: by the UpdateConflictError
 * raised or not, and by what the table holds afterwards. The order matters, since the guard must
 * carry values from before the other desk's statement.
 */
#include <QTest>

#include <memory>
#include <stdexcept>

#include "platform/db/Database.h"
#include "platform/db/Decimal.h"
#include "platform/db/EscritaGuardada.h"
#include "platform/db/Query.h"
#include "SegundaConexao.h"
#include "TestDatabase.h"

namespace {
const char *kFixture = R"(
create table TstVen (CodEmp integer not null, SeqVen integer not null, DtvVen date, VlpVen numeric(15,2),
                     SitVen varchar(15), ObsVen varchar(20), primary key (CodEmp, SeqVen));
insert into TstVen values (1, 1, '2026-01-10', 100.00, 'Aberto', null);
insert into TstVen values (1, 2, '2026-02-10', 200.00, 'Aberto', 'Segunda');
)";

// The result of fromC is dereferenced unchecked, so pass text that parses, with a dot before the
// cents.
QVariant tegReais(const char *texto) { return QVariant::fromValue(*Decimal::fromC(QString::fromLatin1(texto))); }

QVariant tegValor(const QString &sql) { return Database::cleaned(Database::scalar(sql)); }

/// The second instalment as this desk read it, its value changed from 200 to 250.
EscritaGuardada tegSegunda(const QVariant &novoValor = tegReais("250.00"))
{
    EscritaGuardada e("TstVen");
    e.chave("CodEmp", 1).chave("SeqVen", 2);
    // The old value is written here, not read from the table, so it must stay equal to the VlpVen
    // of row (1, 2) in kFixture. If the two drift apart, the rows expecting success would report a
    // conflict.
    e.altera("VlpVen", tegReais("200.00"), novoValor);
    return e;
}
}

class TestEscritaGuardada : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before each data row too, so a row that deletes or changes an instalment
    // leaves nothing behind for the next.
    void init() { m_db = std::make_unique<TestDatabase>(false, kFixture); }
    void cleanup()
    {
        // Checked while the database still exists: a test that leaves a transaction open fails
        // here rather than disturbing the one after it.
        QVERIFY(!TransactionScope::active());
        m_db.reset();
    }

    void outraMesaAntes_data();
    void outraMesaAntes();
    void exclusaoGuardada_data();
    void exclusaoGuardada();
    void semMudancaNadaEnvia();
    void guardaDeNulo();
    void conflitoDesfazOTrabalhoInteiro();
    void nomesSoDoPrograma_data();
    void nomesSoDoPrograma();

private:
    std::unique_ptr<TestDatabase> m_db;
};

// An empty `outra` means no other desk, an empty `exigeSit` no demanded state, and an empty `erro`
// that the write must succeed. `vlpNoBanco` is row 2's final amount as text, empty when the row is
// gone.
void TestEscritaGuardada::outraMesaAntes_data()
{
    QTest::addColumn<QString>("outra");
    QTest::addColumn<QString>("exigeSit");
    QTest::addColumn<QString>("erro");
    QTest::addColumn<QString>("vlpNoBanco");
    const QString alterado = UpdateConflictError::alterado();
    const QString sumiu = UpdateConflictError::naoEncontrado();
    QTest::newRow("no other desk") << "" << "" << "" << "250.00";
    QTest::newRow("other desk, other column") << "update TstVen set ObsVen = 'Mudou' where SeqVen = 2" << "" << ""
                                              << "250.00";
    QTest::newRow("other desk, another row") << "update TstVen set VlpVen = 9 where SeqVen = 1" << "" << ""
                                             << "250.00";
    QTest::newRow("other desk, same column") << "update TstVen set VlpVen = 300 where SeqVen = 2" << "" << alterado
                                             << "300.00";
    // The guard compares values, not whether the row was touched: 200 written over 200.00 is no
    // conflict.
    QTest::newRow("other desk, same value written") << "update TstVen set VlpVen = 200 where SeqVen = 2" << ""
                                                    << "" << "250.00";
    QTest::newRow("row deleted") << "delete from TstVen where SeqVen = 2" << "" << sumiu << "";
    QTest::newRow("state still as demanded") << "update TstVen set ObsVen = 'Mudou' where SeqVen = 2" << "Aberto"
                                             << "" << "250.00";
    // VlpVen is still 200.00 here, so the column's guard alone would let the write through; the
    // demanded state is what stops it, and the text given to mensagemConflito is reported.
    QTest::newRow("state changed") << "update TstVen set SitVen = 'Pago' where SeqVen = 2" << "Aberto"
                                   << "Parcela já paga por outro usuário" << "200.00";
    // The demand holds and the amount is what differs, so the general text is expected even though
    // mensagemConflito was set.
    QTest::newRow("state kept, column changed") << "update TstVen set VlpVen = 300 where SeqVen = 2" << "Aberto"
                                                << alterado << "300.00";
}

void TestEscritaGuardada::outraMesaAntes()
{
    QFETCH(QString, outra);
    QFETCH(QString, exigeSit);
    QFETCH(QString, erro);
    QFETCH(QString, vlpNoBanco);
    EscritaGuardada e = tegSegunda();
    if (!exigeSit.isEmpty())
        e.exige("SitVen", exigeSit).mensagemConflito("Parcela já paga por outro usuário");
    if (!outra.isEmpty()) {
        // The inner block ends the second connection's life before this desk writes.
        SegundaConexao mesa;
        mesa.executa(outra); // after this desk read the row
    }
    // Both outcomes are covered: a write that succeeds against an expected conflict fails on the
    // QVERIFY2, and an unexpected conflict fails in the catch, where its text is compared with an
    // empty `erro`.
    try {
        QVERIFY(e.atualiza());
        QVERIFY2(erro.isEmpty(), "the other desk's change was overwritten");
    } catch (const UpdateConflictError &x) {
        QCOMPARE(QString::fromUtf8(x.what()), erro);
    }
    // The cast is done by the database, so the cents are part of the comparison: "250.00", not
    // "250".
    QCOMPARE(tegValor("select cast(VlpVen as varchar(20)) from TstVen where SeqVen = 2").toString(), vlpNoBanco);
    // This desk changes VlpVen alone, so a text the other desk put in ObsVen must survive the
    // write.
    if (outra.contains("ObsVen"))
        QCOMPARE(tegValor("select ObsVen from TstVen where SeqVen = 2").toString(), QString("Mudou"));
}

void TestEscritaGuardada::exclusaoGuardada_data()
{
    QTest::addColumn<QString>("outra");
    QTest::addColumn<QString>("erro");
    // Rows left in the whole table, which starts with two. A refused deletion leaves 2; "already
    // deleted" leaves 1 because the other desk removed the row.
    QTest::addColumn<int>("restam");
    QTest::newRow("unchanged") << "" << "" << 1;
    QTest::newRow("guarded column changed") << "update TstVen set VlpVen = 300 where SeqVen = 2"
                                            << UpdateConflictError::alterado() << 2;
    QTest::newRow("already deleted") << "delete from TstVen where SeqVen = 2" << UpdateConflictError::naoEncontrado()
                                     << 1;
}

void TestEscritaGuardada::exclusaoGuardada()
{
    QFETCH(QString, outra);
    QFETCH(QString, erro);
    QFETCH(int, restam);
    // The old value given to altera also guards a deletion; the new value, 250.00, has no bearing
    // on the results expected here.
    const EscritaGuardada e = tegSegunda();
    if (!outra.isEmpty()) {
        SegundaConexao mesa;
        mesa.executa(outra);
    }
    try {
        e.exclui();
        QVERIFY(erro.isEmpty());
    } catch (const UpdateConflictError &x) {
        QCOMPARE(QString::fromUtf8(x.what()), erro);
    }
    QCOMPARE(tegValor("select count(*) from TstVen").toInt(), restam);
}

// With equal old and new values atualiza returns false, and the unchanged statement counter shows
// that nothing was sent to the database, not even a check of the row.
void TestEscritaGuardada::semMudancaNadaEnvia()
{
    const quint64 antes = Database::statementsRun();
    QVERIFY(!tegSegunda(tegReais("200.00")).atualiza());
    QCOMPARE(Database::statementsRun(), antes);
}

void TestEscritaGuardada::guardaDeNulo()
{
    // ObsVen was null when read: a text another desk wrote since is not overwritten.
    EscritaGuardada e("TstVen");
    // Row 1 is the one whose ObsVen is null in the fixture; the empty QVariant says it was null
    // when read.
    e.chave("CodEmp", 1).chave("SeqVen", 1).altera("ObsVen", QVariant(), "Minha; drop table TstVen");
    {
        SegundaConexao mesa;
        mesa.executa("update TstVen set ObsVen = 'Dela' where SeqVen = 1");
    }
    QVERIFY_THROWS_EXCEPTION(UpdateConflictError, e.atualiza());
    QCOMPARE(tegValor("select ObsVen from TstVen where SeqVen = 1").toString(), QString("Dela"));
    // Read again, the same write goes through, the text bound as it was typed.
    EscritaGuardada outra("TstVen");
    // A new object is needed because the first still carries null as the value read. The quote in
    // the new text would end an SQL literal if it were pasted into the statement.
    outra.chave("CodEmp", 1).chave("SeqVen", 1).altera("ObsVen", "Dela", "Minha'; drop");
    QVERIFY(outra.atualiza());
    QCOMPARE(tegValor("select ObsVen from TstVen where SeqVen = 1").toString(), QString("Minha'; drop"));
}

// Two writes in one transaction: the first matches its row, the second meets 300 where it expects
// 200.00. The exception skips the commit, so the first write must be undone as well.
void TestEscritaGuardada::conflitoDesfazOTrabalhoInteiro()
{
    EscritaGuardada primeira("TstVen");
    primeira.chave("CodEmp", 1).chave("SeqVen", 1).altera("SitVen", "Aberto", "Pago");
    {
        SegundaConexao mesa;
        mesa.executa("update TstVen set VlpVen = 300 where SeqVen = 2");
    }
    try {
        // Declared inside the try so that unwinding destroys the scope before the catch runs; the
        // check below then reads outside the transaction.
        TransactionScope t;
        primeira.atualiza();
        tegSegunda().atualiza();
        t.commit();
        QFAIL("the conflict was not reported");
    } catch (const UpdateConflictError &) {
    }
    // "Pago" here would mean the first write outlived the failed second one.
    QCOMPARE(tegValor("select SitVen from TstVen where SeqVen = 1").toString(), QString("Aberto"));
}

// SQL parameters can stand for values but not for table or column names, so names become part of
// the statement's text and have to be refused when they are not plain names.
void TestEscritaGuardada::nomesSoDoPrograma_data()
{
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("coluna");
    QTest::newRow("table with a statement") << "TstVen; delete from TstVen" << "VlpVen";
    QTest::newRow("column with a quote") << "TstVen" << "VlpVen = 0 --";
    QTest::newRow("empty column") << "TstVen" << "";
}

void TestEscritaGuardada::nomesSoDoPrograma()
{
    QFETCH(QString, tabela);
    QFETCH(QString, coluna);
    // The whole chain is one expression, so the test accepts a refusal from any call in it.
    // atualiza is not called: a bad name must be caught while the write is being built.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, EscritaGuardada(tabela).chave("CodEmp", 1).altera(coluna, 1, 2));
    QCOMPARE(tegValor("select count(*) from TstVen").toInt(), 2);
}

QUARVEL_TEST_MAIN(TestEscritaGuardada)
#include "tst_escritaguardada.moc"
