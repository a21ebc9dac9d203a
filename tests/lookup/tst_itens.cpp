// The item lookups: the price, promotional and cost rows as rules, the panel of stock and
// prices on the demo catalogue, the reserved quantity procedure and the prefix indexes.

#include <functional>
#include <memory>

#include <QLineEdit>
#include <QTest>

#include "TestDatabase.h"
#include "controls/FocusColor.h"
#include "controls/ThGrid.h"
#include "frame/TfmManPsqPadrao.h"
#include "lookup/Lookups.h"
#include "lookup/PesquisaPrefixo.h"
#include "lookup/TfmPsqPro.h"
#include "lookup/TfmPsqProRegras.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/widgets/ModalRunner.h"
#include "services/Globais.h"

namespace {
// Writes the five row flags as text, row 1 first, so a failed comparison shows the whole pattern:
// rows 1 and 2 visible give "11000".
QString linhas(const RegrasItens::Linhas &l)
{
    QString s;
    for (bool v : l)
        s += v ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}

// The reverse of linhas: "00011" sets rows 4 and 5. The text must have at least five characters,
// because at(i) does not accept a position past the end; a character other than '1' counts as
// hidden.
RegrasItens::Linhas deTexto(const QString &s)
{
    RegrasItens::Linhas l{};
    for (int i = 0; i < 5; ++i)
        l[size_t(i)] = s.at(i) == QLatin1Char('1');
    return l;
}

QString painel(TfmPsqItem &d, const QString &caixa) { return d.painel->texto(caixa); }

/// Moves the list to the row whose description begins with the text, as typing does.
void vaiPara(Pesquisa::Dialogo &d, const QString &texto)
{
    // Pesquisa() is called directly after the text is set, so the list has moved by the time the
    // helper returns; the tests read the panel on their very next line.
    d.Edpesquisa->setText(texto);
    d.Pesquisa();
}

// Runs the dialog modally with one action inside it. The action has to end by closing the dialog
// (Enter, Esc or done), since exec comes back only then and the checks after the call need the
// finished dialog.
void executaItens(QDialog &d, const std::function<void()> &acao)
{
    // Queued before exec, which blocks. The function object is copied into the queued lambda,
    // while the locals it refers to stay alive because exec runs within the same call.
    ModalRunner::enqueue([acao](QDialog *) { acao(); });
    ModalRunner::exec(&d);
}
} // namespace

// Qt Test runs the private slots in the order of declaration, and a slot ending in _data supplies
// the rows for the test of the same name. As the class with Q_OBJECT lives in a .cpp, the
// generated tst_itens.moc has to be included at the end.
class TestItens : public QObject
{
    Q_OBJECT
private slots:
    // The demo catalogue without the sales-class items the demo adds for the invoice editor:
    // the rows and counts below are those of the catalogue's classes "A" and "M".
    void initTestCase()
    {
        // The tests count on what remains after these deletes: five references in the reference
        // lookup, four items in the price lookup of company 1, and DOBRADICA, ESMALTE, PARAFUSO
        // FENDA as the first three descriptions. Adding items of class "A" or "M" to the demo
        // changes those expectations.
        m_db = std::make_unique<TestDatabase>(true, QStringLiteral("delete from EstIte where CodClp = '1';\n"
                                                                  "delete from EstQte where CodClp = '1';\n"
                                                                  "delete from EstPro where CodClp = '1';\n"));
    }
    void init()
    {
        // Runs before each data row. The context is global and several tests change the company,
        // the user or the manager flag, so the values are put back here and not at the end of the
        // test that changed them.
        DefinePausaPesquisaMs(0);
        ContextoAtual().codEmp = 1;
        ContextoAtual().codUsu = 1;
        ContextoAtual().flgGer = QStringLiteral("Nao");
    }
    // An action left in the queue would run inside the dialog of a later test, so the test that
    // left it fails here.
    void cleanup() { QCOMPARE(ModalRunner::pending(), 0); }
    void cleanupTestCase() { m_db.reset(); }

    void priceRowsAtShow_data();
    void priceRowsAtShow();
    void promotionalRows_data();
    void promotionalRows();
    void costRowsAndMargins_data();
    void costRowsAndMargins();

    void reservasAnswersOneRowAlways_data();
    void reservasAnswersOneRowAlways();
    void prefixSearchesUseAnIndex_data();
    void prefixSearchesUseAnIndex();

    void descriptionLookupShowsStockAndPricesOfTheUsersCompany_data();
    void descriptionLookupShowsStockAndPricesOfTheUsersCompany();
    void descriptionLookupNamesAndTakenRow();
    void promotionalRowsFollowTheListWithTable02();
    void priceRowsOfTheDialogAtShow();
    void oldCodeLookupUsesTheHeadCompanyStockAndReturnsTheOldCode();
    void oldCodePromotionalRowsWithTable03();
    void priceLookupCostsMarginsAndPurchase_data();
    void priceLookupCostsMarginsAndPurchase();
    void referenceAndPartNumberLookups();
    void aStatementMissingABoundColumnFailsToOpen();
    void barcodes_data();
    void barcodes();

private:
    // One database serves all the tests: an update made by one of them is still there for the
    // next, as init() resets only the context and the search pause.
    std::unique_ptr<TestDatabase> m_db;
};

// ---------------------------------------------------------------- rules

void TestItens::priceRowsAtShow_data()
{
    // "exibe" chooses the mode. Blank or "Sim" shows rows 1 to n of table n; "nao", in whatever
    // case, shows row n alone. The number is taken from the start of the table's text.
    QTest::addColumn<QString>("exibe");
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("visiveis");
    // Table 1 is the exception to "rows 1 to n": it shows all five rows, not just the first, and
    // does so with "NAO" too.
    QTest::newRow("shown, table 1") << "" << "01 Tabela 01" << "11111";
    QTest::newRow("shown, table 2") << "Sim" << "02 Tabela 02" << "11000";
    // Blanks around the table's text are ignored, so this is still table 3 and gives rows 1 to 3.
    QTest::newRow("shown, table 3 with blanks") << "" << "  03 Tabela 03 " << "11100";
    QTest::newRow("shown, table 4") << "" << "04 Tabela 04" << "11110";
    QTest::newRow("shown, table 5") << "" << "05 Tabela 05" << "11111";
    QTest::newRow("shown, no table") << "" << "" << "11111";
    QTest::newRow("NAO, table 1") << "NAO" << "01 Tabela 01" << "11111";
    QTest::newRow("Nao, table 2") << "Nao" << "02 Tabela 02" << "01000";
    QTest::newRow("nao, table 3") << "nao" << "03 Tabela 03" << "00100";
    QTest::newRow("NAO, table 4") << "NAO" << "04 Tabela 04" << "00010";
    QTest::newRow("NAO, table 5") << "NAO" << "05 Tabela 05" << "00001";
    // Without a recognised number there is no row to single out, so even "NAO" falls back to
    // showing all five.
    QTest::newRow("NAO, unknown table") << "NAO" << "Tabela 9" << "11111";
}

void TestItens::priceRowsAtShow()
{
    QFETCH(QString, exibe);
    QFETCH(QString, tabela);
    QTEST(linhas(RegrasItens::PrecosAoMostrar(exibe, tabela)), "visiveis");
}

void TestItens::promotionalRows_data()
{
    // The result depends on the rows visible before ("antes") as well as on the item's flag and
    // the table, so the same item can give different rows according to the one shown before it.
    QTest::addColumn<bool>("codigoAntigo");
    QTest::addColumn<QString>("antes");
    QTest::addColumn<QString>("flgPro");
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("depois");
    // Description lookup: all rows visible at first; a row hidden opens rows 1 to n.
    QTest::newRow("pro: first promotional item keeps all five") << false << "11111" << "Sim" << "02 Tabela 02" << "11111";
    // A flag other than "Sim" hides all five rows, and the table plays no part.
    QTest::newRow("pro: not on promotion hides all") << false << "11111" << "Nao" << "02 Tabela 02" << "00000";
    QTest::newRow("pro: empty flag hides all") << false << "11000" << "" << "02 Tabela 02" << "00000";
    // The flag and table are those of the first case, but the rows start hidden, so only rows 1
    // and 2 open. This pair shows that the previous state matters.
    QTest::newRow("pro: after a hidden row, table 2") << false << "00000" << "Sim" << "02 Tabela 02" << "11000";
    QTest::newRow("pro: table 1") << false << "00000" << "Sim" << "01 Tabela 01" << "10000";
    QTest::newRow("pro: table 4") << false << "00000" << "Sim" << "04 Tabela 04" << "11110";
    QTest::newRow("pro: table 5 shows all") << false << "00000" << "Sim" << "05 Tabela 05" << "11111";
    QTest::newRow("pro: other table shows all") << false << "00000" << "Sim" << "" << "11111";
    // Row 1 is hidden, so rows 1 and 2 are opened; rows 4 and 5 were visible and are left alone,
    // row 3 stays hidden: "00011" becomes "11011".
    QTest::newRow("pro: rows above n keep their state") << false << "00011" << "Sim" << "02 Tabela 02" << "11011";
    // The comparison is case-sensitive here, unlike the "nao" of the price rows.
    QTest::newRow("pro: flag in capitals is not Sim") << false << "11111" << "SIM" << "" << "00000";
    // Old-code lookup: row 1 decides; table n shows rows n to 5.
    QTest::newRow("can: first promotional item keeps all five") << true << "11111" << "Sim" << "03 Tabela 03" << "11111";
    QTest::newRow("can: not on promotion hides all") << true << "11111" << "Nao" << "03 Tabela 03" << "00000";
    // With row 1 hidden, an item off promotion is not handled at all: rows 3 to 5 stay visible,
    // where the description lookup would have hidden them.
    QTest::newRow("can: row 1 hidden already, nothing changes") << true << "00111" << "Nao" << "03 Tabela 03" << "00111";
    // The opposite direction to the description lookup: table 3 opens rows 3, 4 and 5, not 1, 2
    // and 3.
    QTest::newRow("can: after a hidden row, table 3") << true << "00000" << "Sim" << "03 Tabela 03" << "00111";
    QTest::newRow("can: table 2") << true << "00000" << "Sim" << "02 Tabela 02" << "01111";
    QTest::newRow("can: table 5") << true << "00000" << "Sim" << "05 Tabela 05" << "00001";
    QTest::newRow("can: table 1") << true << "00000" << "Sim" << "01 Tabela 01" << "11111";
}

void TestItens::promotionalRows()
{
    QFETCH(bool, codigoAntigo);
    QFETCH(QString, antes);
    QFETCH(QString, flgPro);
    QFETCH(QString, tabela);
    // Both rules take the old state and return the new one without a dialog, so each case can
    // begin from a state of its own choosing.
    const auto r = codigoAntigo ? RegrasItens::PromocionaisCAn(deTexto(antes), flgPro, tabela)
                                : RegrasItens::PromocionaisPro(deTexto(antes), flgPro, tabela);
    QTEST(linhas(r), "depois");
}

void TestItens::costRowsAndMargins_data()
{
    QTest::addColumn<int>("codUsu");
    QTest::addColumn<QString>("flgGer");
    QTest::addColumn<bool>("veCustos");
    // Users 1 and 999 see the costs whatever the manager flag says; other users need exactly
    // "Sim".
    QTest::newRow("user 1") << 1 << "Nao" << true;
    QTest::newRow("user 999") << 999 << "" << true;
    QTest::newRow("manager") << 5 << "Sim" << true;
    QTest::newRow("user 5, not a manager") << 5 << "Nao" << false;
    QTest::newRow("user 5, SIM is not Sim") << 5 << "SIM" << false;
    // The neighbour of 999 is refused, so the rule compares for equality and does not accept a
    // range of high numbers.
    QTest::newRow("user 998") << 998 << "" << false;
}

void TestItens::costRowsAndMargins()
{
    QFETCH(int, codUsu);
    QFETCH(QString, flgGer);
    QTEST(RegrasItens::VeCustos(codUsu, flgGer), "veCustos");
    // Margins: half away from zero, 0 without a cost or a price.
    const auto d = [](const char *t) { return *Decimal::parse(QString::fromLatin1(t)); };
    // The margin is taken on the cost: (0.35 - 0.21) / 0.21 x 100 = 66.666..., rounded to 66.67.
    QCOMPARE(RegrasItens::Margem(d("0.35"), d("0.21")).toString(), QString("66.67"));
    QCOMPARE(RegrasItens::Margem(d("12.90"), d("7.45")).toString(), QString("73.15"));
    // A price below the cost gives a negative margin: (0.10 - 0.16) / 0.16 x 100 = -37.50.
    QCOMPARE(RegrasItens::Margem(d("0.10"), d("0.16")).toString(), QString("-37.50"));
    // A zero cost cannot be a divisor, so the answer is fixed at 0.
    QCOMPARE(RegrasItens::Margem(d("89.90"), d("0")).toString(), QString("0.00"));
    // The formula would give -100 here; a missing price is answered with 0 instead.
    QCOMPARE(RegrasItens::Margem(d("0"), d("5")).toString(), QString("0.00"));
}

// ---------------------------------------------------------------- database

void TestItens::reservasAnswersOneRowAlways_data()
{
    // The item is the four parts of its key joined by ';', split again in the test and bound one
    // by one.
    QTest::addColumn<int>("empresa");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("reservado");
    QTest::newRow("reserved in company 1") << 1 << "A;001;0001;00001" << "120.0000";
    QTest::newRow("nothing reserved") << 33 << "A;001;0001;00001" << "0.0000";
    // An item without a stock row has nothing to add up, yet the procedure still has to answer
    // with a row holding 0.
    QTest::newRow("no stock row") << 1 << "A;001;0001;00003" << "0.0000";
    QTest::newRow("unknown company") << 77 << "A;001;0002;00001" << "0.0000";
}

void TestItens::reservasAnswersOneRowAlways()
{
    QFETCH(int, empresa);
    QFETCH(QString, item);
    const QStringList k = item.split(';');
    Query q;
    q.setSql("select QTD_RESERVADA from RESERVAS(:CodEmp, :CodClp, :CodGru, :CodSub, :CodPro)");
    q.setParam("CodEmp", empresa);
    q.setParam("CodClp", k.at(0));
    q.setParam("CodGru", k.at(1));
    q.setParam("CodSub", k.at(2));
    q.setParam("CodPro", k.at(3));
    q.open();
    // Exactly one row in every case, the unknown company included, so a caller can read the field
    // without testing for an empty result.
    QCOMPARE(q.recordCount(), 1);
    QTEST(q.field("QTD_RESERVADA").asDecimal().toString(), "reservado");
}

void TestItens::prefixSearchesUseAnIndex_data()
{
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<QString>("indice");
    QTest::newRow("description") << "DscPro" << "IX_ESTPRO_DSCPRO";
    QTest::newRow("reference") << "RefPro" << "IX_ESTPRO_REFPRO";
    QTest::newRow("part number") << "NumPro" << "IX_ESTPRO_NUMPRO";
    QTest::newRow("old code") << "CodAnt" << "IX_ESTPRO_CODANT";
}

void TestItens::prefixSearchesUseAnIndex()
{
    QFETCH(QString, coluna);
    QFETCH(QString, indice);
    // The base statement already has its Where, so the prefix condition is joined to it. The value
    // itself stays out of the text, as the parameter PREFIXO.
    const QString sql = SqlPorPrefixo("Select CodClp, CodGru, CodSub, CodPro, DscPro From EstPro Where FlbPro = ' '", coluna, 100);
    const QString plano = PlanoDaConsulta(sql);
    // The plan must name this column's own index; one that reads the table another way fails, and
    // the plan is printed as the message.
    QVERIFY2(plano.contains(indice), qPrintable(plano));
    // The prefix is a bound value: a quote in it finds nothing and breaks nothing.
    Query q;
    q.setSql(sql);
    q.setParam("PREFIXO", "PARAFUSO' OR '1'='1");
    q.open();
    QCOMPARE(q.recordCount(), 0);
    // Closed before the parameter gets its second value; the statement stays the same, so only the
    // bound prefix differs between the two openings.
    q.close();
    // Each column gets a prefix that several demo items share. "P" on the reference, for instance,
    // covers PF-3161, PP-1812 and PS-1420. Asking for at least two rows shows that the search
    // matches by prefix and not by the whole value.
    q.setParam("PREFIXO", coluna == "DscPro" ? "PARAFUSO" : coluna == "RefPro" ? "P" : coluna == "NumPro" ? "FX-5" : "P");
    q.open();
    QVERIFY(q.recordCount() >= 2);
}

// ---------------------------------------------------------------- dialogs

void TestItens::descriptionLookupShowsStockAndPricesOfTheUsersCompany_data()
{
    QTest::addColumn<int>("empresa");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QStringList>("esperado"); // Estoque Atual, Reservado, Saldo, RMA, Preço 1, Desconto 1
    // The balance is worked out as 1500 - 120 reserved - 10 RMA = 1370.
    QTest::newRow("company 1: stock less reserved and RMA")
        << 1 << "PARAFUSO SEXTAVADO"
        << QStringList{"1.500,0000", "120,0000", "1.370,0000", "10,0000", "0,3500", "5,00"};
    QTest::newRow("company 33: its own row")
        << 33 << "PARAFUSO SEXTAVADO" << QStringList{"800,0000", "0,0000", "800,0000", "0,0000", "0,3700", "0,00"};
    QTest::newRow("company 32 is not shown in stock inquiries")
        << 32 << "PARAFUSO SEXTAVADO" << QStringList{"0,0000", "0,0000", "0,0000", "0,0000", "0,0000", "0,00"};
    // The item exists but has no stock row: the boxes show formatted zeros, not blanks.
    QTest::newRow("no stock row") << 1 << "PARAFUSO PHILIPS"
                                  << QStringList{"0,0000", "0,0000", "0,0000", "0,0000", "0,0000", "0,00"};
}

void TestItens::descriptionLookupShowsStockAndPricesOfTheUsersCompany()
{
    QFETCH(int, empresa);
    QFETCH(QString, item);
    QFETCH(QStringList, esperado);
    // Set before the dialog is built and opened, so its queries work for this company from the
    // first row on.
    ContextoAtual().codEmp = empresa;
    // Created by class name, and owned through the base pointer. The cast checks that the name
    // gave the expected class; d only borrows the object.
    std::unique_ptr<Pesquisa::Dialogo> base(CriaPesquisa("TfmPsqPro"));
    auto *d = qobject_cast<TfmPsqPro *>(base.get());
    QVERIFY(d);
    d->consulta->open();
    vaiPara(*d, item);
    // Two of the cases expect nothing but zeros, which a wrong row could also show, so the row
    // reached is checked before the panel is read.
    QVERIFY(d->consulta->value("DscPro").toString().startsWith(item));
    // The order must match that of the values in "esperado", since the two lists are compared
    // position by position.
    const QStringList caixas{"EdQtdIte", "EdQtrIte", "EdSldIte", "EdQtdRma", "EdVb1Ite", "EdDs1Ite"};
    QStringList obtido;
    for (const QString &c : caixas)
        obtido << painel(*d, c);
    QCOMPARE(obtido, esperado);
}

void TestItens::descriptionLookupNamesAndTakenRow()
{
    TfmPsqPro d;
    d.consulta->open();
    // First row (DOBRADICA 3 POL CROMADA): names of its classification.
    QCOMPARE(d.consulta->value("DscPro").toString(), QString("DOBRADICA 3 POL CROMADA"));
    // Names in the panel carry a leading blank, which is why an item without a category shows a
    // single blank further down and not an empty text.
    QCOMPARE(painel(d, "EdNomGru"), QString(" FERRAGENS"));
    QCOMPARE(painel(d, "EdNomSub"), QString(" DOBRADICAS"));
    QCOMPARE(painel(d, "EdNomCat"), QString(" LINHA PROFISSIONAL"));
    QCOMPARE(painel(d, "EdNomMrc"), QString(" FORTEX"));
    QCOMPARE(painel(d, "EdRefPro"), QString(" DB-0300"));
    QCOMPARE(painel(d, "EdQtdEmb"), QString("12"));
    // An item of category, brand 0 shows one blank; the item set apart is not listed.
    vaiPara(d, "PARAFUSO PHILIPS");
    QCOMPARE(painel(d, "EdNomCat"), QString(" "));
    QCOMPARE(painel(d, "EdNomMrc"), QString(" "));
    QCOMPARE(painel(d, "EdNomTip"), QString(" REVENDA"));
    // The search covers the whole list, so this proves the item is absent and not merely away from
    // the current row.
    QVERIFY(!d.consulta->locate("DscPro", "DOBRADICA FORA", Query::PartialKey));

    vaiPara(d, "ESMALTE");
    // Enter takes the current row and closes the dialog; the values below are read after it has
    // closed.
    executaItens(d, [&] { QTest::keyClick(d.Edpesquisa, Qt::Key_Return); });
    QCOMPARE(d.CodClp(), QString("M"));
    QCOMPARE(d.CodGru(), QString("002"));
    QCOMPARE(d.CodSub(), QString("0001"));
    QCOMPARE(d.CodPro(), QString("00001"));
    QCOMPARE(d.DscPro(), QString("ESMALTE SINTETICO BRANCO 3,6L"));
    QCOMPARE(d.SimPro(), QString("ESM-BR"));
    // The names handed to the caller have no leading blank, unlike those in the panel.
    QCOMPARE(d.NomClp(), QString("MATERIA-PRIMA"));
    QCOMPARE(d.NomGru(), QString("TINTAS"));
    QCOMPARE(d.NomSub(), QString("ESMALTES"));

    // Esc: nothing taken.
    TfmPsqPro e;
    // A second dialog, so that nothing taken by the first can be mistaken for a result of this
    // one.
    e.consulta->open();
    executaItens(e, [&] { QTest::keyClick(e.Edpesquisa, Qt::Key_Escape); });
    QVERIFY(e.CodPro().isEmpty());
    QVERIFY(e.NomGru().isEmpty());
}

void TestItens::promotionalRowsFollowTheListWithTable02()
{
    TfmPsqPro d;
    // Set before the query opens, because opening already shows the first item and applies the
    // rule to it.
    d.TabPreco = "02 Tabela 02";
    d.consulta->open();
    // Ordered by description: DOBRADICA (promotion), ESMALTE (not), PARAFUSO FENDA (promotion).
    QCOMPARE(linhas(d.promocionaisVisiveis()), QString("11111"));
    QCOMPARE(painel(d, "EdVp1Ite"), QString("11,9000"));
    // Only the list moves, with no typing: the panel has to follow the query's current row by
    // itself.
    d.consulta->next();
    QCOMPARE(linhas(d.promocionaisVisiveis()), QString("00000"));
    d.consulta->next();
    QCOMPARE(d.consulta->value("DscPro").toString(), QString("PARAFUSO FENDA 3/16 X 1"));
    // The first item is on promotion under the same table and kept all five rows. This one comes
    // after an item that hid them, so only rows 1 and 2 of table 2 open again.
    QCOMPARE(linhas(d.promocionaisVisiveis()), QString("11000"));
    QCOMPARE(painel(d, "EdVp2Ite"), QString("0,2400"));
}

void TestItens::priceRowsOfTheDialogAtShow()
{
    TfmPsqPro d;
    d.ExibePrecos = "nao";
    d.TabPreco = "03 Tabela 03";
    d.consulta->open();
    QString visiveis;
    // The visibility is read while the dialog is running, since isVisible() in Qt is true only
    // when the parents are on screen too. The row pattern is kept in a local for the comparison
    // after closing.
    executaItens(d, [&] {
        visiveis = linhas(d.precosVisiveis());
        QCOMPARE(d.findChild<QLineEdit *>("EdVb3Ite")->isVisible(), true);
        QCOMPARE(d.findChild<QLineEdit *>("EdVb1Ite")->isVisible(), false);
        // Closes the dialog without taking a row, which lets exec return.
        d.done(0);
    });
    QCOMPARE(visiveis, QString("00100"));

    // The keyed searches set both inputs by name.
    TfmPsqCAn c;
    // setProperty raises no error for an unknown name, it merely creates a dynamic property. The
    // "00010" expected below is what shows that both names reached the dialog.
    c.setProperty("ExibePrecos", "NAO");
    c.setProperty("TabPreco", "04 Tabela 04");
    c.consulta->open();
    executaItens(c, [&] {
        visiveis = linhas(c.precosVisiveis());
        c.done(0);
    });
    QCOMPARE(visiveis, QString("00010"));
}

void TestItens::oldCodeLookupUsesTheHeadCompanyStockAndReturnsTheOldCode()
{
    // Company 32 is a branch of company 1; posting its stock there shows company 1's row.
    TestDatabase::run("update GerEmp set LanEst = 'Sim' where CodEmp = 1;");
    ContextoAtual().codEmp = 32;
    TfmPsqCAn d;
    d.consulta->open();
    vaiPara(d, "PARAFUSO SEXTAVADO");
    // The item row's own figures: stock 1500, reserved 120, balance 1380 (no RMA here).
    QCOMPARE(painel(d, "EdQtdIte"), QString("1.500,0000"));
    QCOMPARE(painel(d, "EdQtrIte"), QString("120,0000"));
    QCOMPARE(painel(d, "EdSldIte"), QString("1.380,0000"));
    // This lookup has no RMA line. Asking for it gives a line without a box, and for that reason
    // its balance is 10 higher than the 1370 of the description lookup.
    QVERIFY(!d.painel->linha("EdQtdRma").valor);
    // The user is in company 32, but the stock row that was read belongs to company 1.
    QCOMPARE(d.EstIte->value("CodEmp").toInt(), 1);
    executaItens(d, [&] { QTest::keyClick(d.Edpesquisa, Qt::Key_Return); });
    QCOMPARE(d.CodAnt(), QString("P1420"));
    QCOMPARE(d.CodPro(), QString("00001"));
    QCOMPARE(d.NomSub(), QString("PARAFUSOS"));

    // Without the head company's flag the branch's own (missing) row shows zeros.
    TestDatabase::run("update GerEmp set LanEst = null where CodEmp = 1;");
    // A new dialog is opened after the flag is cleared, so its stock is looked up under the new
    // setting.
    TfmPsqCAn e;
    e.consulta->open();
    vaiPara(e, "PARAFUSO SEXTAVADO");
    QCOMPARE(painel(e, "EdQtdIte"), QString("0,0000"));
}

void TestItens::oldCodePromotionalRowsWithTable03()
{
    TfmPsqCAn d;
    d.TabPreco = "03 Tabela 03";
    d.consulta->open();
    QCOMPARE(linhas(d.promocionaisVisiveis()), QString("11111")); // DOBRADICA, on promotion
    d.consulta->next();                                            // ESMALTE, not
    QCOMPARE(linhas(d.promocionaisVisiveis()), QString("00000"));
    d.consulta->next(); // PARAFUSO FENDA, on promotion
    // Same path as in the description lookup (all visible, all hidden, opened again), but table 3
    // opens rows 3 to 5 here.
    QCOMPARE(linhas(d.promocionaisVisiveis()), QString("00111"));
}

void TestItens::priceLookupCostsMarginsAndPurchase_data()
{
    QTest::addColumn<int>("codUsu");
    QTest::addColumn<QString>("flgGer");
    QTest::addColumn<bool>("custos");
    QTest::newRow("user 999 sees the costs") << 999 << "Nao" << true;
    QTest::newRow("a manager sees the costs") << 7 << "Sim" << true;
    QTest::newRow("user 5 does not") << 5 << "Nao" << false;
}

void TestItens::priceLookupCostsMarginsAndPurchase()
{
    QFETCH(int, codUsu);
    QFETCH(QString, flgGer);
    QFETCH(bool, custos);
    // The user and the flag go into the context before the dialog is created, because the
    // visibility of the costs is checked before the query is opened.
    ContextoAtual().codUsu = codUsu;
    ContextoAtual().flgGer = flgGer;
    std::unique_ptr<Pesquisa::Dialogo> base(CriaPesquisa("TfmPsqPrc"));
    auto *d = qobject_cast<TfmPsqPrc *>(base.get());
    QVERIFY(d);
    QCOMPARE(d->custosVisiveis(), custos);
    d->consulta->open();
    // Company 1 lists the four items that have a row and a stock row there.
    QCOMPARE(d->consulta->recordCount(), 4);
    vaiPara(*d, "PARAFUSO SEXTAVADO");
    // From the price 0.35 and the cost 0.21. The margin and the balance are expected for all three
    // users; only the two cost boxes depend on "custos".
    QCOMPARE(painel(*d, "EdMg1Ite"), QString("66,67"));
    QCOMPARE(painel(*d, "EdSldIte"), QString("1.370,0000"));
    QCOMPARE(painel(*d, "EdQtrIte"), QString("120,0000"));
    // This panel puts the code before the name, where the description lookup shows the name alone.
    QCOMPARE(painel(*d, "EdNomGru"), QString(" 0001 - FERRAGENS"));
    QCOMPARE(painel(*d, "EdNomCat"), QString(" 0001 - LINHA ECONOMICA"));
    QCOMPARE(painel(*d, "EdDulCmp"), QString(" 20/11/2026"));
    // For a user who may not see the costs the box is empty as well as hidden, so the figure
    // cannot be read from the box's text either.
    QCOMPARE(painel(*d, "EdVpfIte"), custos ? QString("0,2100") : QString());
    QCOMPARE(painel(*d, "EdVmeIte"), custos ? QString("0,2035") : QString());
    QCOMPARE(d->painel->linha("EdVpfIte").visivel(), custos);
    QCOMPARE(d->painel->linha("EdVmeIte").visivel(), custos);
    // No cost: margins 0; no quantity bought: no date.
    vaiPara(*d, "ESMALTE");
    QCOMPARE(painel(*d, "EdMg1Ite"), QString("0,00"));
    QCOMPARE(painel(*d, "EdDulCmp"), QString(" "));
    executaItens(*d, [&] { QTest::keyClick(d->Edpesquisa, Qt::Key_Return); });
    // Here the taken row is read by column name through texto(), not through an accessor for each
    // field.
    QCOMPARE(d->texto("CodPro"), QString("00001"));
    QCOMPARE(d->texto("NomGru"), QString("TINTAS"));
    QCOMPARE(d->texto("NomClp"), QString("MATERIA-PRIMA"));
}

void TestItens::referenceAndPartNumberLookups()
{
    std::unique_ptr<Pesquisa::Dialogo> r(CriaPesquisa("TfmPsqRef"));
    QVERIFY(r);
    r->consulta->open();
    QStringList refs;
    // Walks the list from the first row to the last, so the comparison covers the order and the
    // absence of other items as well as the references.
    for (r->consulta->first(); !r->consulta->eof(); r->consulta->next())
        refs << r->consulta->value("RefPro").toString();
    // Ordered by reference; the item set apart (DB-9999) is not listed.
    QCOMPARE(refs, (QStringList{"DB-0300", "ES-BR36", "PF-3161", "PP-1812", "PS-1420"}));
    vaiPara(*r, "PF");
    // These boxes show the bare group and subgroup names, with neither the leading blank nor the
    // code.
    QCOMPARE(r->caixas.at(0)->text(), QString("FERRAGENS"));
    QCOMPARE(r->caixas.at(1)->text(), QString("PARAFUSOS"));
    executaItens(*r, [&] { QTest::keyClick(r->Edpesquisa, Qt::Key_Return); });
    QCOMPARE(r->texto("RefPro"), QString("PF-3161"));
    QCOMPARE(r->texto("CodPro"), QString("00002"));

    std::unique_ptr<Pesquisa::Dialogo> p(CriaPesquisa("TfmPsqPar"));
    QVERIFY(p);
    p->consulta->open();
    // Part numbers are searched by prefix too: "CM-" lands on the enamel, whose description is
    // then checked.
    vaiPara(*p, "CM-");
    QCOMPARE(p->consulta->value("DscPro").toString(), QString("ESMALTE SINTETICO BRANCO 3,6L"));
    executaItens(*p, [&] { QTest::keyClick(p->Edpesquisa, Qt::Key_Return); });
    QCOMPARE(p->texto("CodClp"), QString("M"));
    QCOMPARE(p->texto("NomSub"), QString("ESMALTES"));
}

void TestItens::aStatementMissingABoundColumnFailsToOpen()
{
    TfmPsqPro d;
    // Tells "threw the expected error" apart from "did not throw"; without it, an opening that
    // succeeded would go unnoticed.
    bool falhou = false;
    try {
        // A valid statement for the database, but with only five columns, fewer than the dialog
        // binds. The error therefore comes from the missing column and not from the SQL.
        d.AbreCom("Select CodClp, CodGru, CodSub, CodPro, DscPro From EstPro Order by DscPro");
    } catch (const DbError &e) {
        falhou = true;
        QVERIFY2(QString(e.what()).contains("not found"), e.what());
    }
    QVERIFY(falhou);
    // After the failure the query must not stay open, or the dialog would show a list it cannot
    // bind fully.
    QVERIFY(!d.consulta->isActive());
}

void TestItens::barcodes_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("integracao");
    QTest::addColumn<QString>("codBar");
    // The item has more than one barcode; without the integration filter, the first by sequence is
    // the answer.
    QTest::newRow("first by sequence") << "A;001;0001;00001" << false << "7890000000017";
    // The same item with the filter on skips that first code and gives the flagged one.
    QTest::newRow("only the integration rows") << "A;001;0001;00001" << true << "17890000000014";
    QTest::newRow("no barcode rows, even with EstPro.CbaPro") << "A;001;0001;00002" << false << "";
    // With the filter on, an item without flagged rows gives an empty text; no ordinary barcode
    // stands in for it.
    QTest::newRow("none flagged") << "M;002;0001;00001" << true << "";
}

void TestItens::barcodes()
{
    QFETCH(QString, item);
    QFETCH(bool, integracao);
    const QStringList k = item.split(';');
    // The key is filled by position: class, group, subgroup, product.
    QTEST(CodigoBarrasItem(ChaveItem{k.at(0), k.at(1), k.at(2), k.at(3)}, integracao), "codBar");

    // Finding the item of a scanned barcode: EstBar first, then the item's own code.
    TestDatabase::run("update EstPro set CbaPro = '555000' where CodClp = 'M';");
    // An integration barcode finds its item as well, so this search does not depend on the flag.
    QVERIFY(ItemPorCodigoBarras("17890000000014") == (ChaveItem{"A", "001", "0001", "00001"}));
    // No barcode row is needed here: the code comes from the item's own CbaPro, and the blanks
    // around the scanned text are dropped.
    QVERIFY(ItemPorCodigoBarras(" 555000 ") == (ChaveItem{"M", "002", "0001", "00001"}));
    QVERIFY(!ItemPorCodigoBarras("555' or ''='"));
    // An empty scan finds no item, even though there may be items whose own code is blank.
    QVERIFY(!ItemPorCodigoBarras(""));
}

QUARVEL_TEST_MAIN(TestItens)
#include "tst_itens.moc"
