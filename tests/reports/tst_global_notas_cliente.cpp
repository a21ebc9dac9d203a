/*
 * Checks the customer-note listing against a fixture database by calling
 * GlobalNotasCliente::linhas() with different filters. One test runs a table of filters and
 * compares the note numbers returned, order included; the other reads a single note and compares
 * its name, totals, type and date. Both share the database built before the first test, so a
 * change to the fixture rows can shift the expected values of either.
 */
#include <QTest>

#include "../fiscalfiles/notas_cliente_fixture.h"
#include "TestDatabase.h"
#include "reports/NotasClienteGlobal.h"

// QTest keeps column values by meta-type, so addColumn and QFETCH need this declaration for the
// filter struct.
Q_DECLARE_METATYPE(GlobalNotasCliente::Filtro)

class TestGlobalNotasCliente : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { m_db = std::make_unique<TestDatabase>(false, QString::fromUtf8(kNotasClienteFiscais)); }
    void cleanupTestCase() { m_db.reset(); }
    void filters_data();
    void filters();
    void typedTotals();

private:
    std::unique_ptr<TestDatabase> m_db;
};

void TestGlobalNotasCliente::filters_data()
{
    QTest::addColumn<GlobalNotasCliente::Filtro>("filtro");
    QTest::addColumn<QList<int>>("notas");
    using F = GlobalNotasCliente::Filtro;
    F todas;
    // An untouched filter leaves out 802, which appears only once canceladas is set. The lists are
    // compared element by element, so 806 must come after 807.
    QTest::newRow("emitidas, sem filtro") << todas << QList<int>{801, 803, 805, 807, 806};
    F canceladas;
    canceladas.canceladas = true;
    QTest::newRow("canceladas") << canceladas << QList<int>{802};
    F empresa;
    empresa.codEmp = 2;
    QTest::newRow("empresa") << empresa << QList<int>{805};
    F periodo;
    periodo.inicio = QDate(2026, 2, 13);
    periodo.fim = QDate(2026, 2, 20);
    QTest::newRow("periodo") << periodo << QList<int>{803, 805, 807};
    F saida;
    saida.tipPfa = "Saida";
    QTest::newRow("tipo de operacao") << saida << QList<int>{807};
    F estado;
    estado.ufeGer = "RJ";
    QTest::newRow("estado") << estado << QList<int>{807};
    F modelo;
    modelo.modPfa = "Devolucao";
    QTest::newRow("tipo de nota emitida") << modelo << QList<int>{801, 803, 805, 806};
    F cliente;
    cliente.codCli = 102;
    QTest::newRow("cliente") << cliente << QList<int>{807};
    F aspas;
    // Pasted between quotes in SQL, this text would close the literal and add an always-true
    // condition; compared as plain text it matches no state.
    aspas.ufeGer = "S' OR '1'='1";
    QTest::newRow("texto com aspas nao muda a busca") << aspas << QList<int>{};
}

void TestGlobalNotasCliente::filters()
{
    QFETCH(GlobalNotasCliente::Filtro, filtro);
    QFETCH(QList<int>, notas);
    QList<int> lidas;
    for (const GlobalNotasCliente::Linha &l : GlobalNotasCliente::linhas(filtro))
        lidas << l.nroNfs;
    QCOMPARE(lidas, notas);
}

void TestGlobalNotasCliente::typedTotals()
{
    GlobalNotasCliente::Filtro f;
    f.codEmp = 1;
    // Equal bounds still find the note of that day, so both ends of the period are inclusive.
    f.inicio = f.fim = QDate(2026, 2, 10);
    const QList<GlobalNotasCliente::Linha> l = GlobalNotasCliente::linhas(f);
    // QCOMPARE leaves the test on a mismatch, so at(0) below is not reached with an empty list.
    QCOMPARE(l.size(), 1);
    // The totals typed from the customer's document, not the items' sums.
    QCOMPARE(l.at(0).apeCli, QString("CLIENTE PAULISTA LTDA"));
    QCOMPARE(l.at(0).totFat.toDouble(), 45.0);
    QCOMPARE(l.at(0).totGer.toDouble(), 45.5);
    QCOMPARE(l.at(0).totIcm.toDouble(), 7.5);
    QCOMPARE(l.at(0).totIpi.toDouble(), 0.5);
    QCOMPARE(l.at(0).modPfa, QString("Devolucao"));
    QCOMPARE(l.at(0).dteFat, QDate(2026, 2, 10));
}

QTEST_MAIN(TestGlobalNotasCliente)
#include "tst_global_notas_cliente.moc"
