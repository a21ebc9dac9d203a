// The database's share of an other-type note's issue: the instalment summary kept on the header
// with dense numbers after a delete, the sheets made when the note is numbered, the postings of
// "Faturado" (stock, receivables, the company's counter) recorded in FatGerLan, and their reversal
// on "Cancelado", exactly once. Against a fresh database from the schema with a small note.

#include <memory>

#include <QTest>

#include "TestDatabase.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"

namespace {

// Company 9's note 70 of 2026-12-10: three lines of two products (one twice) and a text line;
// stock 100 of each product.
const char *const kFixture = R"(
INSERT INTO GerEmp (CODEMP, APEEMP, NOMEMP, SIGUFE, QTDNFS) VALUES (9, 'NOVE', 'Nove Ltda', 'SP', 40);
INSERT INTO EstQte (CODEMP, CODCLP, CODGRU, CODSUB, CODPRO, QTDQTE) VALUES (9, 'A', '001', '0012', '00007', 100);
INSERT INTO EstQte (CODEMP, CODCLP, CODGRU, CODSUB, CODPRO, QTDQTE) VALUES (9, 'A', '001', '0012', '00008', 100);
INSERT INTO FatGer (CODEMP, DTEGER, NUMGER, SITGER, TIPPFA, CODCLI, CODVEN, ATUEST, INTFIN, DTEFAT, FLGNFE)
  VALUES (9, '2026-12-10', 70, 'Nao Concluido', 'Saida', 5, 2, 'Sim', 'Sim', '2026-12-10', 'Nao');
INSERT INTO FatGe2 (CODEMP, DTEGER, NUMGER, CODCLP, CODGRU, CODSUB, CODPRO, CLSIPI, QTPGE2, VLUGE2, ICMGE2)
  VALUES (9, '2026-12-10', 70, 'A', '001', '0012', '00007', '73181500', 4, 10, 18);
INSERT INTO FatGe2 (CODEMP, DTEGER, NUMGER, CODCLP, CODGRU, CODSUB, CODPRO, CLSIPI, QTPGE2, VLUGE2, ICMGE2)
  VALUES (9, '2026-12-10', 70, 'A', '001', '0012', '00008', '73182200', 10, 1, 12);
INSERT INTO FatGe2 (CODEMP, DTEGER, NUMGER, CODCLP, CODGRU, CODSUB, CODPRO, CLSIPI, QTPGE2, VLUGE2, ICMGE2)
  VALUES (9, '2026-12-10', 70, 'A', '001', '0012', '00007', '73181500', 1, 10, 18);
INSERT INTO FatGe2 (CODEMP, DTEGER, NUMGER, CODCLP, CODGRU, CODSUB, CODPRO, DESGE2)
  VALUES (9, '2026-12-10', 70, '8', '888', '8888', '88888', 'TEXTO');
)";

// The column goes in as text because a bound parameter cannot stand for an identifier, so callers
// pass only fixed column names. The three key columns narrow the read to the fixture's single
// header row.
QVariant nota(const QString &coluna)
{
    return Database::scalar(QStringLiteral("SELECT %1 FROM FatGer WHERE CODEMP = 9 AND DTEGER = '2026-12-10' AND NUMGER = 70")
                                .arg(coluna));
}
// Takes the whole SET list, so several columns can change in one UPDATE. The tests issue nothing
// but plain statements like this one and then read what the database made of them.
void atualiza(const QString &atribuicoes)
{
    Database::exec(QStringLiteral("UPDATE FatGer SET %1 WHERE CODEMP = 9 AND DTEGER = '2026-12-10' AND NUMGER = 70")
                       .arg(atribuicoes));
}
// Inserts one instalment of note 70. The value is bound as text, so a figure such as 20.004 is not
// first turned into a binary double here. The default due date is the note's date plus the 10 days
// written to PRAGE3.
void parcela(int seq, int nro, const char *valor, const char *vencimento = "2026-12-20")
{
    Database::exec(QStringLiteral("INSERT INTO FatGe3 (CODEMP, DTEGER, NUMGER, SEQGE3, NROGE3, PRAGE3, DTVGE3, VLPGE3, CODBAN) "
                                  "VALUES (9, '2026-12-10', 70, :s, :n, 10, :d, :v, 888)"),
                   {{QStringLiteral("s"), seq}, {QStringLiteral("n"), nro}, {QStringLiteral("v"), QString::fromLatin1(valor)},
                    {QStringLiteral("d"), QString::fromLatin1(vencimento)}});
}
// Filters on company and product code alone, which is enough because the fixture holds one stock
// row per product.
double estoque(const char *pro)
{
    return Database::scalar(QStringLiteral("SELECT QTDQTE FROM EstQte WHERE CODEMP = 9 AND CODPRO = '%1'").arg(QLatin1String(pro)))
        .toDouble();
}
int conta(const QString &sql) { return Database::scalar(sql).toInt(); }

} // namespace

// Qt Test calls init and cleanup around each test function and around each data row, so no row
// sees the postings of another. A slot whose name ends in _data feeds the slot of the same name
// without the suffix.
class TstOutraNotaEmissaoBanco : public QObject
{
    Q_OBJECT

private slots:
    void init();
    // init builds the new database before the assignment would release the old one; dropping it
    // here keeps the two from existing at once.
    void cleanup() { m_db.reset(); }

    void resumoDasParcelas();
    void exclusaoRenumera_data();
    void exclusaoRenumera();
    void folhasAoNumerar();
    void lancamentos_data();
    void lancamentos();
    void estornoUmaVez();

private:
    // Held only for its lifetime: the tests reach the data through the static calls of Database,
    // and the pointer is null between tests.
    std::unique_ptr<TestDatabase> m_db;
};

// Every test starts from the fixture again: stock at 100, the company's counter at 40 and the note
// at 'Nao Concluido'.
void TstOutraNotaEmissaoBanco::init() { m_db = std::make_unique<TestDatabase>(false, QString::fromLatin1(kFixture)); }

void TstOutraNotaEmissaoBanco::resumoDasParcelas()
{
    // Items: 40 + 10 + 10 = 60.
    QCOMPARE(nota("TOTGE1").toDouble(), 60.0);
    parcela(1, 1, "20.004");
    parcela(2, 2, "19.996");
    QCOMPARE(nota("QTPGER").toInt(), 2);
    QCOMPARE(nota("STPGER").toInt(), 2);
    // Each instalment in cents: 20.00 + 20.00.
    QCOMPARE(nota("LANGER").toDouble(), 40.0);
    // What the instalments leave uncovered of the note's total: 60 - 40 = 20.
    QCOMPARE(nota("SLDGER").toDouble(), 20.0);
    // Changing a row must refresh the summary just as inserting one does. The first instalment
    // still counts as 20.00, so the sum is 20 + 40 = 60; an unrounded 60.004 would fail the
    // comparison.
    Database::exec(QStringLiteral("UPDATE FatGe3 SET VLPGE3 = 40 WHERE NUMGER = 70 AND SEQGE3 = 2"));
    QCOMPARE(nota("LANGER").toDouble(), 60.0);
    QCOMPARE(nota("SLDGER").toDouble(), 0.0);
}

// The three instalments are worth 10, 20 and 30, so the value tells which row survived even after
// its numbers have been rewritten.
void TstOutraNotaEmissaoBanco::exclusaoRenumera_data()
{
    QTest::addColumn<int>("apagada");
    QTest::addColumn<QString>("restantes"); // SEQGE3:NROGE3:value, in order

    // Both survivors move down: 2 becomes 1 and 3 becomes 2.
    QTest::newRow("first of three") << 1 << "1:1:20|2:2:30";
    QTest::newRow("middle of three") << 2 << "1:1:10|2:2:30";
    // Nothing has to move here; the remaining rows must keep their numbers.
    QTest::newRow("last of three") << 3 << "1:1:10|2:2:20";
}

void TstOutraNotaEmissaoBanco::exclusaoRenumera()
{
    QFETCH(int, apagada);
    QFETCH(QString, restantes);
    parcela(1, 1, "10");
    parcela(2, 2, "20");
    parcela(3, 3, "30");
    Database::exec(QStringLiteral("DELETE FROM FatGe3 WHERE NUMGER = 70 AND SEQGE3 = %1").arg(apagada));
    QSqlQuery q = Database::exec(QStringLiteral("SELECT SEQGE3, NROGE3, VLPGE3 FROM FatGe3 WHERE NUMGER = 70 ORDER BY SEQGE3"));
    QStringList lidos;
    while (q.next())
        lidos << QStringLiteral("%1:%2:%3").arg(q.value(0).toInt()).arg(q.value(1).toInt()).arg(q.value(2).toDouble());
    QCOMPARE(lidos.join(QLatin1Char('|')), restantes);
    QCOMPARE(nota("QTPGER").toInt(), 2);
    QCOMPARE(nota("STPGER").toInt(), 2);
    // A new instalment takes QTPGER + 1 and STPGER + 1 without meeting a key.
    parcela(3, 3, "5");
    QCOMPARE(nota("QTPGER").toInt(), 3);
}

void TstOutraNotaEmissaoBanco::folhasAoNumerar()
{
    // Two lines to a sheet, so the note's four lines need two sheets.
    Database::exec(QStringLiteral("INSERT INTO FatPar (ID_FATPAR, QTDLIN) VALUES (1, 2)"));
    atualiza(QStringLiteral("NRONFS = 41, FLGNFS = '*'"));
    QCOMPARE(nota("QTDNFS").toInt(), 2);
    // The fixture gives no NROGE2, so this also checks that the lines are numbered 1 to 4 in the
    // order they were inserted.
    QSqlQuery q = Database::exec(QStringLiteral("SELECT NROGE2, SEQNFG FROM FatGe2 WHERE NUMGER = 70 ORDER BY NROGE2"));
    QStringList folhas;
    while (q.next())
        folhas << QStringLiteral("%1:%2").arg(q.value(0).toInt()).arg(q.value(1).toInt());
    QCOMPARE(folhas.join(QLatin1Char(' ')), QStringLiteral("1:1 2:1 3:2 4:2"));
    // Sheet 1 lists both classes, sheet 2 the one of its product line.
    QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM FatGe4 WHERE NUMGER = 70 AND SEQNFG = 1")), 2);
    QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM FatGe4 WHERE NUMGER = 70 AND SEQNFG = 2")), 1);
    // The two lines at 18 percent add up across the sheets: 4 x 10 + 1 x 10 = 50.
    QCOMPARE(Database::scalar(QStringLiteral("SELECT BASICM FROM FatGe5 WHERE NUMGER = 70 AND PERICM = 18")).toDouble(), 50.0);
    // The only line at 12 percent is worth 10 x 1 = 10, which gives 1.2 of tax.
    QCOMPARE(Database::scalar(QStringLiteral("SELECT TOTICM FROM FatGe5 WHERE NUMGER = 70 AND PERICM = 12")).toDouble(), 1.2);
    // Saving the number again makes the same split, not a second one.
    atualiza(QStringLiteral("NRONFS = 42"));
    // Two classes on sheet 1 and one on sheet 2; a split added to the first would give 6.
    QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM FatGe4 WHERE NUMGER = 70")), 3);
    // One row for each rate, 18 and 12; the text line has no rate and adds none.
    QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM FatGe5 WHERE NUMGER = 70")), 2);
}

// The expected FatGerLan count is one entry per product when stock is posted, plus one per
// instalment when receivables are, or a single one if the note has no instalments.
void TstOutraNotaEmissaoBanco::lancamentos_data()
{
    QTest::addColumn<QString>("atuest");
    QTest::addColumn<QString>("intfin");
    QTest::addColumn<int>("parcelas"); // instalments of 30.00 laid down before the issue
    QTest::addColumn<double>("estoque7");
    QTest::addColumn<double>("estoque8");
    QTest::addColumn<QString>("titulo"); // instalment values of the title, "" = no title
    QTest::addColumn<int>("registros");

    // Product 00007 appears on two lines, so 100 - (4 + 1) = 95; product 00008 gives 100 - 10 =
    // 90. Entries: 2 for stock + 2 for instalments = 4.
    QTest::newRow("stock and two instalments") << "Sim" << "Sim" << 2 << 95.0 << 90.0 << "30|30" << 4;
    // With no instalments the title carries the note's whole total, 60, as one value, hence 2 + 1
    // entries.
    QTest::newRow("stock and no instalment: one for the note") << "Sim" << "Sim" << 0 << 95.0 << 90.0 << "60" << 3;
    // The instalments exist, yet with INTFIN at 'Nao' they must produce no title.
    QTest::newRow("stock only") << "Sim" << "Nao" << 2 << 95.0 << 90.0 << "" << 2;
    QTest::newRow("receivables only") << "Nao" << "Sim" << 2 << 100.0 << 100.0 << "30|30" << 2;
    QTest::newRow("nothing") << "Nao" << "Nao" << 0 << 100.0 << 100.0 << "" << 0;
}

void TstOutraNotaEmissaoBanco::lancamentos()
{
    QFETCH(QString, atuest);
    QFETCH(QString, intfin);
    QFETCH(int, parcelas);
    QFETCH(double, estoque7);
    QFETCH(double, estoque8);
    QFETCH(QString, titulo);
    QFETCH(int, registros);
    for (int i = 1; i <= parcelas; ++i)
        parcela(i, i, "30");
    // The switches and the number are stored before the state changes, so that the posting finds
    // them on the header; the title is later looked up by number 41.
    atualiza(QStringLiteral("ATUEST = '%1', INTFIN = '%2', NRONFS = 41, FLGNFS = '*'").arg(atuest, intfin));
    atualiza(QStringLiteral("SITGER = 'Faturado'"));

    QCOMPARE(estoque("00007"), estoque7);
    QCOMPARE(estoque("00008"), estoque8);
    QSqlQuery q = Database::exec(QStringLiteral(
        "SELECT p.VLPCRP, p.NUMCRP, c.ORICRE, c.CODCLI FROM FinCre c JOIN FinCrp p ON p.ID_FINCRE = c.ID_FINCRE "
        "WHERE c.CODEMP = 9 AND c.NRONFS = 41 ORDER BY p.SEQCRP"));
    QStringList valores;
    // Without a title the loop never runs and the joined list is empty, which is what the rows
    // expecting "" compare with.
    while (q.next()) {
        valores << QString::number(q.value(0).toDouble());
        QVERIFY(q.value(1).toString().startsWith(QLatin1String("000041/")));
        QCOMPARE(q.value(2).toString(), QStringLiteral("FG"));
        QCOMPARE(q.value(3).toInt(), 5);
    }
    QCOMPARE(valores.join(QLatin1Char('|')), titulo);
    QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM FatGerLan WHERE ID_FATGER = 70 AND ESTLAN IS NULL")), registros);
    // The text line moves no stock; each product once, with the quantity taken out.
    if (atuest == QLatin1String("Sim"))
        QCOMPARE(Database::scalar(QStringLiteral("SELECT QTDLAN FROM FatGerLan WHERE ID_FATGER = 70 AND TIPLAN = 'ESTOQUE' "
                                                 "AND CODPRO = '00007'"))
                     .toDouble(),
                 5.0);
    // The counter goes from 40 to the issued number 41 in every row, including the one that posts
    // neither stock nor receivables.
    QCOMPARE(Database::scalar(QStringLiteral("SELECT QTDNFS FROM GerEmp WHERE CODEMP = 9")).toInt(), 41);
}

// Issues the note with both switches on, as the fixture sets them, cancels it, and then tries to
// bill it again.
void TstOutraNotaEmissaoBanco::estornoUmaVez()
{
    parcela(1, 1, "25");
    parcela(2, 2, "35");
    atualiza(QStringLiteral("NRONFS = 41, FLGNFS = '*'"));
    atualiza(QStringLiteral("SITGER = 'Faturado'"));
    QCOMPARE(estoque("00007"), 95.0);
    atualiza(QStringLiteral("SITGER = 'Cancelado'"));
    // The quantities taken out come back: 95 + 5 and 90 + 10.
    QCOMPARE(estoque("00007"), 100.0);
    QCOMPARE(estoque("00008"), 100.0);
    QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM FatGerLan WHERE ID_FATGER = 70 AND ESTLAN IS NULL")), 0);
    // Reversed entries are marked through ESTLAN and kept, not deleted: the same two for stock and
    // two for instalments.
    QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM FatGerLan WHERE ID_FATGER = 70 AND ESTLAN IS NOT NULL")), 4);
    // The instalments of the title also stay in the table, flagged as deleted and with a zero
    // balance.
    QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM FinCrp p JOIN FinCre c ON c.ID_FINCRE = p.ID_FINCRE "
                                  "WHERE c.NRONFS = 41 AND p.FLGDEL = '*' AND p.SLDCRP = 0")),
             2);
    QCOMPARE(Database::scalar(QStringLiteral("SELECT SITCRE FROM FinCre WHERE CODEMP = 9 AND NRONFS = 41")).toString(),
             QStringLiteral("Cancelado"));
    // A cancelled note changes state no more, so nothing is reversed twice.
    QVERIFY_THROWS_EXCEPTION(DbError, atualiza(QStringLiteral("SITGER = 'Faturado'")));
    // The refused update must leave no trace; a second posting would have brought the stock back
    // to 95.
    QCOMPARE(estoque("00007"), 100.0);
}

// The class with Q_OBJECT is declared in a .cpp file, so the moc output has to be included after
// it for the meta-object to be defined.
QUARVEL_TEST_MAIN(TstOutraNotaEmissaoBanco)
#include "tst_outra_nota_emissao_banco.moc"
