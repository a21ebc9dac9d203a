/*
 * Checks the rows SintegraNotasCliente::linhas() gives for a company and a period. Each data row
 * holds the arguments and the expected rows as text; the test writes what it reads in the same
 * form, joined by bars, and compares the two lists. One database, filled from the fixture, serves
 * all the data rows.
 */
#include <QTest>

#include "TestDatabase.h"
#include "fiscalfiles/NotasClienteSintegra.h"
#include "notas_cliente_fixture.h"

class TestSintegraNotasCliente : public QObject
{
    Q_OBJECT
private slots:
    // linhas() is given only the company and the dates, so the database must stand before the
    // first case runs.
    void initTestCase() { m_db = std::make_unique<TestDatabase>(false, QString::fromUtf8(kNotasClienteFiscais)); }
    void cleanupTestCase() { m_db.reset(); }
    void rowsPerNoteAndRate_data();
    void rowsPerNoteAndRate();

private:
    std::unique_ptr<TestDatabase> m_db;
};

void TestSintegraNotasCliente::rowsPerNoteAndRate_data()
{
    QTest::addColumn<int>("empresa");
    QTest::addColumn<QDate>("inicio");
    QTest::addColumn<QDate>("fim");
    QTest::addColumn<QStringList>("linhas");
    // number | cancelled | series | type | date | state | CFOP (five characters) | client | rate | total | ICMS base | ICMS
    QTest::newRow("fevereiro da empresa 1")
        << 1 << QDate(2026, 2, 1) << QDate(2026, 2, 28)
        << QStringList{"801|Nao|1|Entrada|10/02/2026|SP|1.202|101|0.00|0.00|0.00|0.00",
                       "801|Nao|1|Entrada|10/02/2026|SP|1.202|101|12.00|10.00|10.00|1.20",
                       "801|Nao|1|Entrada|10/02/2026|SP|1.202|101|18.00|35.00|35.00|6.30",
                       "802|Sim|2|Entrada|12/02/2026|SP|1202|101|18.00|20.00|20.00|3.60",
                       "807|Nao|1|Saida|20/02/2026|RJ|6915|102|18.00|20.00|20.00|3.60"};
    QTest::newRow("empresa 2") << 2 << QDate(2026, 2, 1) << QDate(2026, 2, 28)
                               << QStringList{"805|Nao|1|Entrada|15/02/2026|SP|1202|101|18.00|20.00|20.00|3.60"};
    // Note 802 is dated on the first day and 806 on the last; 801, of 10/02, drops out. 806 comes
    // after 807: the order expected follows the date, not the number.
    QTest::newRow("o periodo inclui as pontas") << 1 << QDate(2026, 2, 12) << QDate(2026, 3, 1)
                                                << QStringList{"802|Sim|2|Entrada|12/02/2026|SP|1202|101|18.00|20.00|20.00|3.60",
                                                               "807|Nao|1|Saida|20/02/2026|RJ|6915|102|18.00|20.00|20.00|3.60",
                                                               "806|Nao|1|Entrada|01/03/2026|SP|1202|101|18.00|20.00|20.00|3.60"};
    QTest::newRow("nada no periodo") << 1 << QDate(2026, 1, 1) << QDate(2026, 1, 31) << QStringList{};
}

void TestSintegraNotasCliente::rowsPerNoteAndRate()
{
    QFETCH(int, empresa);
    QFETCH(QDate, inicio);
    QFETCH(QDate, fim);
    QFETCH(QStringList, linhas);
    QStringList lidas;
    // Two fixed decimals with a point in any locale: 6.3 becomes "6.30", as the expected rows
    // write it.
    const auto d = [](const Decimal &v) { return QString::number(v.toDouble(), 'f', 2); };
    for (const SintegraNotasCliente::Linha &l : SintegraNotasCliente::linhas(empresa, inicio, fim)) {
        // The same for each row, so left out of the text; a failure here ends the case before the
        // lists are compared.
        QCOMPARE(l.tipOpe, QString("Nota Emitida pelo Cliente"));
        QCOMPARE(l.totIse.toDouble(), 0.0);
        QCOMPARE(l.empGer, empresa);
        // The CFOP goes in as read: "1.202" and "1202" are both expected, so the dot must survive.
        lidas << QStringList{QString::number(l.nroNfs), l.flgCan, l.serNot, l.tipNot, l.dteFat.toString("dd/MM/yyyy"),
                             l.ufeFat, l.codCfo, QString::number(l.codDes), d(l.perIcm), d(l.totNot), d(l.basIcm),
                             d(l.totIcm)}
                     .join('|');
    }
    // A missing, extra or misplaced row fails; an empty period must give no row at all.
    QCOMPARE(lidas, linhas);
}

QTEST_MAIN(TestSintegraNotasCliente)
#include "tst_sintegra_notas_cliente.moc"
