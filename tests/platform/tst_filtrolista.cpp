/*
 * Checks how text typed into list filters becomes an SQL condition with parameters. filtrosDeTeste
 * declares the filters, define gives them typed text, and the result is examined through condicao
 * and parametros or by running a query through aplica. Unreadable text has to be refused in
 * define, before any SQL is built.
 */
#include <QTest>

#include "platform/db/Decimal.h"
#include "platform/db/FiltroLista.h"
#include "platform/db/Query.h"
#include "TestDatabase.h"

namespace {
// Rows 1 and 2 differ by an apostrophe and by six cents, so a loose comparison of name or amount
// would return both. The dates are consecutive days, to test the ends of a range.
const char *const kFixture = R"(
CREATE TABLE TstNot (
    NRONOT INTEGER NOT NULL PRIMARY KEY,
    NOMCLI VARCHAR(40),
    TOTNOT NUMERIC(15,2),
    DTENOT DATE
);
INSERT INTO TstNot VALUES (1, 'D''AVILA COMERCIO', 1234.56, '2026-12-01');
INSERT INTO TstNot VALUES (2, 'DAVILA & FILHOS', 1234.50, '2026-12-02');
INSERT INTO TstNot VALUES (3, 'CASA 100% BRASIL', 0.10, '2026-12-03');
INSERT INTO TstNot VALUES (4, 'OUTRO CLIENTE', 99.99, '2026-12-04');
)";

FiltroLista filtrosDeTeste()
{
    FiltroLista f;
    // The first argument is the filter's name and also names its parameter, as in :F_NRONOT; two
    // filters may therefore share a column, as TOTNOT and TOTMIN do. Filters without a type take
    // text. The order here is the order of the conditions built.
    f.adiciona("NRONOT", "TstNot.NroNot", FiltroLista::Igual, FiltroLista::Inteiro)
        .adiciona("NOMCLI", "TstNot.NomCli", FiltroLista::ComecaCom)
        .adiciona("PARTE", "TstNot.NomCli", FiltroLista::Contem)
        .adiciona("TOTNOT", "TstNot.TotNot", FiltroLista::Igual, FiltroLista::Decimal)
        .adiciona("TOTMIN", "TstNot.TotNot", FiltroLista::MaiorIgual, FiltroLista::Decimal)
        .adiciona("DTE1", "TstNot.DteNot", FiltroLista::MaiorIgual, FiltroLista::Data)
        .adiciona("DTE2", "TstNot.DteNot", FiltroLista::MenorIgual, FiltroLista::Data)
        .rotula("TOTNOT", "Total da Nota");
    return f;
}

using Valores = QList<QPair<QString, QString>>;
}
// Has to stand outside the unnamed namespace, as it specializes a Qt template. The alias keeps the
// comma of QPair<QString, QString> from splitting the macro's argument.
Q_DECLARE_METATYPE(Valores)

class TestFiltroLista : public QObject
{
    Q_OBJECT
private slots:
    void montaCondicao_data();
    void montaCondicao();
    void recusaValoresIlegiveis_data();
    void recusaValoresIlegiveis();
    void filtraNoBanco_data();
    void filtraNoBanco();
};

void TestFiltroLista::montaCondicao_data()
{
    QTest::addColumn<Valores>("valores");
    QTest::addColumn<QString>("condicao");
    QTest::addColumn<QVariantList>("parametros");
    // Blank text leaves a filter out altogether, for a number as for a text.
    QTest::newRow("nothing typed") << Valores{{"NRONOT", "  "}, {"NOMCLI", ""}} << QString() << QVariantList{};
    QTest::newRow("number") << Valores{{"NRONOT", " 42 "}} << " and TstNot.NroNot = :F_NRONOT" << QVariantList{42LL};
    // Trailing blanks go, leading ones stay, since they count in a "starting with" comparison.
    // Quotes and dashes travel in the parameter and leave the condition unchanged.
    QTest::newRow("text keeps quotes and leading blanks")
        << Valores{{"NOMCLI", " D'AVILA' OR 1=1 --  "}} << " and TstNot.NomCli starting with :F_NOMCLI"
        << QVariantList{QString(" D'AVILA' OR 1=1 --")};
    // DTE2 is entered first, yet NRONOT leads because it was declared first; parameters follow the
    // same order as the conditions.
    QTest::newRow("order of declaration, not of entry")
        << Valores{{"DTE2", "31/12/2026"}, {"NRONOT", "7"}}
        << " and TstNot.NroNot = :F_NRONOT and TstNot.DteNot <= :F_DTE2"
        << QVariantList{7LL, QDate(2026, 12, 31)};
    // The dot groups thousands and the comma starts the cents: "1.234,56" becomes 123456 units
    // with 2 decimals.
    QTest::newRow("amount in Brazilian text")
        << Valores{{"TOTNOT", "1.234,56"}} << " and TstNot.TotNot = :F_TOTNOT"
        << QVariantList{QVariant::fromValue(Decimal::fromUnits(123456, 2))};
}

void TestFiltroLista::montaCondicao()
{
    QFETCH(Valores, valores);
    QFETCH(QString, condicao);
    QFETCH(QVariantList, parametros);
    FiltroLista f = filtrosDeTeste();
    for (const auto &v : valores)
        f.define(v.first, v.second);
    QCOMPARE(f.condicao(), condicao);
    const auto p = f.parametros();
    QCOMPARE(p.size(), parametros.size());
    // Just the values are compared here; the parameter names are checked through the condition's
    // text.
    for (int i = 0; i < p.size(); ++i)
        QCOMPARE(p[i].second, parametros[i]);
}

void TestFiltroLista::recusaValoresIlegiveis_data()
{
    QTest::addColumn<QString>("filtro");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("number with letters") << "NRONOT" << "12a" << "NRONOT: valor inválido (informe um número inteiro).";
    // The message shows the label set by rotula; NRONOT and DTE1 have none and appear under their
    // own names.
    QTest::newRow("amount") << "TOTNOT" << "12,3,4" << "Total da Nota: valor inválido (informe um valor como 1.234,56).";
    // The form is right but February has no day 31, so the calendar is checked as well as the
    // pattern.
    QTest::newRow("date") << "DTE1" << "31/02/2026" << "DTE1: valor inválido (informe uma data como 31/12/2026).";
    QTest::newRow("unknown filter") << "NADA" << "1" << "Filtro desconhecido: NADA";
}

void TestFiltroLista::recusaValoresIlegiveis()
{
    QFETCH(QString, filtro);
    QFETCH(QString, valor);
    QFETCH(QString, mensagem);
    FiltroLista f = filtrosDeTeste();
    try {
        f.define(filtro, valor);
        QFAIL("accepted");
    } catch (const FiltroLista::ValorInvalido &e) {
        QCOMPARE(e.mensagem, mensagem);
    }
    // A refused value must leave no trace: the filter stays off instead of holding part of the
    // text.
    QVERIFY(f.condicao().isEmpty());
}

void TestFiltroLista::filtraNoBanco_data()
{
    QTest::addColumn<Valores>("valores");
    QTest::addColumn<QList<int>>("notas");
    QTest::newRow("amount with cents") << Valores{{"TOTNOT", "1.234,56"}} << QList<int>{1};
    QTest::newRow("amount with fewer decimals") << Valores{{"TOTNOT", "1234,5"}} << QList<int>{2};
    // A lone dot before two digits is read as the decimal mark: as a thousands mark it would give
    // 9999 and no rows. Row 4, at exactly 99.99, is included.
    QTest::newRow("amount at least") << Valores{{"TOTMIN", "99.99"}} << QList<int>{1, 2, 4};
    QTest::newRow("text with a quote") << Valores{{"NOMCLI", "D'AVILA"}} << QList<int>{1};
    // If the typed text were pasted into the statement, its `or 1=1` would bring back rows; as a
    // value it matches no name.
    QTest::newRow("SQL typed is a value") << Valores{{"NOMCLI", "D' or 1=1 or NomCli = '"}} << QList<int>{};
    QTest::newRow("percent is a character") << Valores{{"PARTE", "100%"}} << QList<int>{3};
    QTest::newRow("contains ignores case") << Valores{{"PARTE", "filhos"}} << QList<int>{2};
    // Both ends count: the 2nd and the 3rd are in, the 1st and the 4th out.
    QTest::newRow("date range") << Valores{{"DTE1", "02/12/2026"}, {"DTE2", "03/12/2026"}} << QList<int>{2, 3};
    QTest::newRow("no filter") << Valores{} << QList<int>{1, 2, 3, 4};
}

void TestFiltroLista::filtraNoBanco()
{
    QFETCH(Valores, valores);
    QFETCH(QList<int>, notas);
    // Static, so it is built once and shared by the data rows, which only read from it.
    static TestDatabase db(false, QString::fromLatin1(kFixture));
    FiltroLista f = filtrosDeTeste();
    for (const auto &v : valores)
        f.define(v.first, v.second);
    Query q;
    // Each condition starts with " and", so the query needs a Where to follow; `1 = 1` also keeps
    // it valid with no filter set. The Order by is passed apart because the conditions go in front
    // of it.
    f.aplica(q, "Select NroNot From TstNot Where 1 = 1", " Order by NroNot");
    QList<int> lidas;
    for (q.first(); !q.eof(); q.next())
        lidas << q.field("NRONOT").asInt();
    QCOMPARE(lidas, notas);
}

QUARVEL_TEST_MAIN(TestFiltroLista)
#include "tst_filtrolista.moc"
