/*
 * Checks invoice printing from an in-memory invoice down to the rows and bytes of a text print
 * job. Most tests take the invoice from fixture(), change a few columns, and drive either the
 * whole engine, which walks a layout of text lines, or just the step that fills numbered fields.
 * Whole pages are compared with expected files in the data directory; smaller layouts written in
 * the tests pin single rules through row numbers. The last tests go through ImprimeNota and the
 * settings, which look in directories set through Paths, so those tests point Paths at temporary
 * directories before calling them.
 */
#include <functional>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "notebase/print/ImpressaoLayoutNota.h"
#include "notebase/print/ImpressaoNota.h"
#include "platform/files/Paths.h"
#include "platform/files/Win1252.h"
#include "platform/textprint/TextPreview.h"
#include "platform/textprint/TextPrintOutput.h"
#include "platform/widgets/ModalRunner.h"
#include "TestDatabase.h"

namespace {
// Dereferences the parse result without checking it, so the text must be a valid number with a
// point as separator, such as "0.0125".
Decimal dec(const char *text) { return *Decimal::fromC(QString::fromLatin1(text)); }

// Needs QUARVEL_SOURCE_DIR in the environment; when it is unset the path starts at "/tests" and
// the expected files are not found.
QString dataDir() { return qEnvironmentVariable("QUARVEL_SOURCE_DIR") + QStringLiteral("/tests/invoice/data"); }

LayoutNota sampleLayout()
{
    LayoutNota l;
    // A missing sample ends the whole run through qFatal, so callers can use the returned layout
    // without checking it.
    if (!l.carrega(dataDir() + QStringLiteral("/LINCOL.TXT")))
        qFatal("sample layout not found");
    return l;
}

// Builds one item row. `folha` goes to SEQNFS, which ties the item to its sheet; the amounts come
// as text so that they stay exact decimals. Whatever is not a parameter is the same for each item,
// such as the 10% IPI rate that itemFields() expects in field 50.
RegistroNota item(int nro, int folha, const QString &ref, const QString &descricao, const char *qtd, const char *unit,
                  const char *total, const QString &trbIpi, const char *totIpi, const QString &obs = {})
{
    // CODPRO is the item number padded to five digits, 1 giving "00001". Joined with the codes
    // above it, it makes the 16-character code that numbersLoseOnlyTheirPadding() expects.
    return RegistroNota{{"NROPE2", nro},
                        {"SEQNFS", folha},
                        {"CODCLP", "1"},
                        {"CODGRU", "010"},
                        {"CODSUB", "0020"},
                        {"CODPRO", QStringLiteral("%1").arg(nro, 5, 10, QLatin1Char('0'))},
                        {"REFPE2", ref},
                        {"DESPE2", descricao},
                        {"OBSPE2", obs},
                        {"CLSIPI", "7318.15.00"},
                        {"CODST1", "0"},
                        {"CODST2", "00"},
                        {"CODUND", "PC"},
                        {"QTPPE2", QVariant::fromValue(dec(qtd))},
                        {"VLQPE2", QVariant::fromValue(dec(unit))},
                        {"TOTPE2", QVariant::fromValue(dec(total))},
                        {"TRBICM", "Sim"},
                        {"ICMPE2", QVariant::fromValue(dec("18"))},
                        {"TRBIPI", trbIpi},
                        {"IPIPE2", QVariant::fromValue(dec("10"))},
                        {"TOTIPI", QVariant::fromValue(dec(totIpi))},
                        {"SEQCLF", 1},
                        {"CODCFO", "5.102"}};
}

/// An invoice of three items on one sheet; `folhas` 2 adds two items on a second sheet.
FonteNotaMemoria fixture(int folhas)
{
    FonteNotaMemoria f;
    // The totals agree with each other: 1100.00 + 25.50 freight + 55.00 IPI = 1180.50, which the
    // two instalments of 590.25 add up to. The ICMS base of 1000.00 and tax of 136.00 are the sums
    // of the two rates below. Keep them in step when changing one, and expect the stored pages to
    // change too.
    f.cab = RegistroNota{{"NRONFS", 1234},
                         {"QTDNFS", folhas},
                         {"NUMRES", 98765},
                         {"FLGSAI", "X"},
                         {"FLGENT", ""},
                         {"DESNAT", "VENDA DE MERCADORIA  "},
                         {"CODCF1", "5.102"},
                         {"CODCF2", "6.102"},
                         {"UFEFAT", "SP"},
                         {"DTEFAT", QDate(2026, 12, 14)},
                         {"BASICM", QVariant::fromValue(dec("1000.00"))},
                         {"TOTICM", QVariant::fromValue(dec("136.00"))},
                         {"BASSUB", QVariant::fromValue(dec("0"))},
                         {"TOTSUB", QVariant::fromValue(dec("0"))},
                         {"TOTFAT", QVariant::fromValue(dec("1100.00"))},
                         {"TOTFRT", QVariant::fromValue(dec("25.50"))},
                         {"TOTSEG", QVariant::fromValue(dec("0"))},
                         {"TOTDES", QVariant::fromValue(dec("0"))},
                         {"TOTIPI", QVariant::fromValue(dec("55.00"))},
                         {"TOTGER", QVariant::fromValue(dec("1180.50"))},
                         {"TOTDSR", QVariant::fromValue(dec("10.00"))},
                         {"DESREG", "Desconto especial de 1%"},
                         {"NOMENT", ""},
                         {"TENCLI", "Rua"},
                         {"ENDCLI", "das Flores"},
                         {"NUMCLI", "100"},
                         {"BAICLI", "Centro"},
                         {"CIDCLI", "Campinas"},
                         {"UFECLI", "SP"},
                         {"CEPCLI", "13010100"},
                         {"CGECLI", "12345678000195"},
                         {"NOMTRA", "Transportes Rapido Ltda"},
                         {"TIPFRT", "1"},
                         {"CGCTRA", "11222333000181"},
                         {"ALTVOL", 3},
                         {"ESPFAT", "CAIXA"},
                         {"INFBRT", QVariant::fromValue(dec("12.50"))},
                         {"INFLIQ", QVariant::fromValue(dec("11.25"))},
                         {"OB1FAT", "Pedido do cliente 4455"},
                         {"OB2FAT", "Entrega em horario comercial"}};
    f.ped = RegistroNota{{"CODCLI", 321}, {"CODVEN", 7}};
    // The accented names here take the page and byte comparisons through characters outside ASCII.
    f.cli = RegistroNota{{"NOMCLI", QStringLiteral("Comércio de Peças São João Ltda")},
                         {"CGCCLI", "12.345.678/0001-95"},
                         {"INSCLI", "110.042.490.114"},
                         {"TEFCLI", "Av"},
                         {"ENFCLI", "Brasil"},
                         {"NRFCLI", "1500"},
                         {"BAFCLI", QStringLiteral("Jardim América")},
                         {"CEFCLI", "01430000"},
                         {"CIFCLI", QStringLiteral("São Paulo")},
                         {"UFFCLI", "SP"},
                         {"PT1CLI", "11"},
                         {"FO1CLI", "3333-4444"}};
    // QTDLIN is the number of rows reserved for items and QTDNOT the rows of a page. The three
    // items of sheet 1 take exactly 8 rows, so lowering QTDLIN to 7 is enough for a refusal in
    // whatTheFormCannotHold().
    f.par = RegistroNota{{"IMPREF", "Sim"}, {"QTDLIN", 8}, {"QTDNOT", 40}};
    // Each item covers a different case: one with a reference, one with a fractional quantity, no
    // IPI and a long observation that needs further rows, and one whose quantity reaches the
    // thousands.
    f.itens << item(1, 1, "REF-001", "Parafuso sextavado 10mm", "5", "2.5", "12.50", "Sim", "1.25")
            << item(2, 1, "", "Chave de boca 1/2 polegada", "2.5", "40", "100.00", "Nao", "0",
                     QStringLiteral("Acompanha estojo plastico e manual; garantia de doze meses contra defeito"))
            << item(3, 1, "", "Arruela lisa", "1000", "0.0125", "12.50", "Sim", "0");
    // Numbering goes on at 4 rather than restarting, so the item numbers stay unique across the
    // sheets.
    if (folhas > 1)
        f.itens << item(4, 2, "REF-004", "Porca sextavada 10mm", "10", "0.90", "9.00", "Sim", "0.90")
                << item(5, 2, "", "Martelo de unha", "1", "35.5", "35.50", "Sim", "3.55");
    f.pe3 << RegistroNota{{"NROPE3", 1}, {"DTVPE3", QDate(2027, 1, 13)}, {"VLPPE3", QVariant::fromValue(dec("590.25"))}}
          << RegistroNota{{"NROPE3", 2}, {"DTVPE3", QDate(2027, 2, 12)}, {"VLPPE3", QVariant::fromValue(dec("590.25"))}};
    // 18% of 600 is 108 and 7% of 400 is 28. Having two rates matters: with a single one, field
    // 208 stays blank, as headerFields() checks.
    f.icm << RegistroNota{{"PERICM", QVariant::fromValue(dec("18"))}, {"BASICM", QVariant::fromValue(dec("600"))},
                          {"TOTICM", QVariant::fromValue(dec("108"))}}
          << RegistroNota{{"PERICM", QVariant::fromValue(dec("7"))}, {"BASICM", QVariant::fromValue(dec("400"))},
                          {"TOTICM", QVariant::fromValue(dec("28"))}};
    // The lines of sheet 1 are given with SEQCLF 2 before 1, and the line of sheet 2 is present
    // even for a one-sheet invoice, so lines have to be picked by SEQNFS and not by their
    // position.
    f.clf << RegistroNota{{"SEQNFS", 1}, {"SEQCLF", 2}, {"CLSIPI", "8204.11.00"}}
          << RegistroNota{{"SEQNFS", 1}, {"SEQCLF", 1}, {"CLSIPI", "7318.15.00"}}
          << RegistroNota{{"SEQNFS", 2}, {"SEQCLF", 1}, {"CLSIPI", "8205.20.00"}};
    return f;
}

/// The rows of a job: every page's rows, pages separated by a form-feed row.
QStringList jobRows(const TextPrintJob &job)
{
    // The split keeps empty rows, so blank rows of the form count and a row's index matches its
    // place on paper.
    return QString::fromUtf8(TextPrint::pageText(job)).split(QStringLiteral("\r\n"));
}

// A file that cannot be opened becomes a single row naming its path, so the comparison fails with
// that path in its message. Line ends are reduced to "\n" so that the expected text compares the
// same whichever way it was checked out.
QStringList fileRows(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("<missing %1>").arg(path)};
    QString text = QString::fromUtf8(f.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text.split(QLatin1Char('\n'));
}

/// Runs the engine over a layout given as lines.
TextPrintJob printWith(FonteNota &fonte, const QStringList &lines, FaixaFolhas faixa = {})
{
    // With the default range all the sheets print, as the three-sheet test relies on. Errors of
    // the engine are not caught here and reach the calling test.
    LayoutNota layout(lines);
    ImpressaoLayoutNota motor(fonte, layout);
    motor.setFaixa(faixa);
    TextPrintJob job;
    motor.imprime(job);
    return job;
}

/// Job rows (1-based, across pages) that hold a text.
QList<int> rowsHolding(const TextPrintJob &job, const QString &text)
{
    // Rows count on from page to page: with 66 rows a page, the first row of the second page is 1
    // * 66 + 0 + 1 = 67. A row that holds the text twice is listed once.
    QList<int> out;
    const int length = job.settings().pageLength;
    for (int p = 0; p < job.pages().size(); ++p) {
        const QStringList rows = job.pageRows(p);
        for (int r = 0; r < rows.size(); ++r)
            if (rows.at(r).contains(text))
                out << p * length + r + 1;
    }
    return out;
}
}

// Each test builds its own invoice, layout and job, so a change made to a fixture does not reach
// the next test or data row.
class TestImpressao : public QObject
{
    Q_OBJECT
private slots:
    void lineKinds_data();
    void lineKinds();
    void pagesOfSheets_data();
    void pagesOfSheets();
    void rawPageBytes();
    void itemFields_data();
    void itemFields();
    void headerFields();
    void sheetsRunOnAndInicio();
    void blockKeepsReservedRows_data();
    void blockKeepsReservedRows();
    void whatTheFormCannotHold_data();
    void whatTheFormCannotHold();
    void documents_data();
    void documents();
    void addressesWithoutParts();
    void amountInWordsBreaksBetweenWords_data();
    void amountInWordsBreaksBetweenWords();
    void numbersLoseOnlyTheirPadding();
    void laterInstalmentsOnLastSheetOnly();
    void demoLayoutPlacesEveryField_data();
    void demoLayoutPlacesEveryField();
    void badLayoutAbandonsJob_data();
    void badLayoutAbandonsJob();
    void secondCopyRange();
    void layoutFoundWithoutCaseAndPrintedToFile();
    void previewOfNote();
    void settings();
};

void TestImpressao::lineKinds_data()
{
    QTest::addColumn<QString>("line");
    // The kind travels as an int, so the enum needs no metatype declaration to be stored in a data
    // row.
    QTest::addColumn<int>("kind");
    using T = LayoutNota::Tipo;
    QTest::newRow("salto") << "salto=003,000 Sim" << int(T::Salto);
    QTest::newRow("salto inicio") << "salto=002,000 Sim Inicio" << int(T::Salto);
    QTest::newRow("cabecalho") << "NotaCab=000,120 Sim" << int(T::NumeroNota);
    QTest::newRow("rodape") << "NotaRod=001,120 Sim" << int(T::NumeroNota);
    QTest::newRow("bloco") << "#00040020=001,002 Sim" << int(T::BlocoItens);
    QTest::newRow("campo") << "#00008=002,010 Sim destinatario" << int(T::Campo);
    // A line counts only when it holds "Sim" with that exact case; "Nao", no mark at all or "sim"
    // leave it ignored, even when the rest is a well-formed field.
    QTest::newRow("desligada") << "#00008=002,010 Nao destinatario" << int(T::Ignorada);
    QTest::newRow("sem marca") << "salto=003,000" << int(T::Ignorada);
    QTest::newRow("em branco com Sim? nao") << "   " << int(T::Ignorada);
    QTest::newRow("minusculas") << "#00008=002,010 sim" << int(T::Ignorada);
    // The whole line is searched, its trailing comment included, so a word in the comment can
    // change the kind: "salto" turns this field 8 into a row jump. The next two rows show the same
    // with "NotaRod" and "#00040". Anyone editing a layout has to keep these words out of the
    // comments.
    QTest::newRow("comentario muda o tipo") << "#00008=002,010 Sim salto do campo" << int(T::Salto);
    QTest::newRow("comentario com NotaRod") << "#00067=001,002 Sim como NotaRod" << int(T::NumeroNota);
    QTest::newRow("comentario com #00040") << "#00041030=000,017 Sim ver #00040" << int(T::BlocoItens);
}

void TestImpressao::lineKinds()
{
    QFETCH(QString, line);
    QFETCH(int, kind);
    QCOMPARE(int(LayoutNota::tipo(line)), kind);
}

void TestImpressao::pagesOfSheets_data()
{
    QTest::addColumn<int>("folhas");
    QTest::addColumn<QString>("expected");
    QTest::newRow("uma folha") << 1 << "nota1.txt";
    QTest::newRow("duas folhas") << 2 << "nota2.txt";
}

void TestImpressao::pagesOfSheets()
{
    QFETCH(int, folhas);
    QFETCH(QString, expected);
    FonteNotaMemoria fonte = fixture(folhas);
    const LayoutNota layout = sampleLayout();
    ImpressaoLayoutNota motor(fonte, layout);
    TextPrintJob job;
    motor.imprime(job);
    QVERIFY(job.isClosed());
    // The job counts what it refused to place; zero means that the whole sheet fitted, which a
    // comparison of rows alone would not say.
    QCOMPARE(job.refused(), 0);
    QCOMPARE(job.pages().size(), folhas);

    const QStringList got = jobRows(job);
    const QStringList want = fileRows(dataDir() + "/" + expected);
    // Rows are compared one by one first, so that a failure names the first row that differs and
    // shows both texts. The sizes come last, because stopping at the shorter list would otherwise
    // let missing or extra rows through.
    for (int r = 0; r < qMin(got.size(), want.size()); ++r)
        QVERIFY2(got.at(r) == want.at(r),
                 qPrintable(QStringLiteral("row %1\n got: [%2]\nwant: [%3]").arg(r + 1).arg(got.at(r), want.at(r))));
    QCOMPARE(got.size(), want.size());
}

// Compares the encoded ESC/P stream, control codes included, where pagesOfSheets() looks at text
// alone. The expected file is read as raw bytes with no line-end conversion, so it must be stored
// unaltered.
void TestImpressao::rawPageBytes()
{
    FonteNotaMemoria fonte = fixture(1);
    const LayoutNota layout = sampleLayout();
    ImpressaoLayoutNota motor(fonte, layout);
    TextPrintJob job;
    motor.imprime(job);
    const QByteArray got = TextPrint::encodeEscP(job);
    QFile f(dataDir() + "/nota1.escp");
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray want = f.readAll();
    for (int i = 0; i < qMin(got.size(), want.size()); ++i)
        QVERIFY2(got.at(i) == want.at(i), qPrintable(QStringLiteral("byte %1 differs").arg(i)));
    QCOMPARE(got.size(), want.size());
}

void TestImpressao::itemFields_data()
{
    QTest::addColumn<QString>("qtd");
    QTest::addColumn<QString>("trbIpi");
    QTest::addColumn<QString>("totIpi");
    QTest::addColumn<QString>("campo46");
    QTest::addColumn<QString>("campo51");
    // Field 46 is right-justified in 12: a whole quantity prints without decimals, a fractional
    // one with four. Field 51 is right-justified in 10 with two decimals, 1.255 becoming 1,26.
    QTest::newRow("inteira") << "5" << "Sim" << "1.255" << "           5" << "      1,26";
    QTest::newRow("fracao") << "2.5" << "Sim" << "0" << "      2,5000" << "      0,00";
    // An untaxed item with no IPI leaves field 51 blank, while the taxed one above with a zero
    // total prints 0,00. The next row shows that an amount prints even when the item is marked
    // untaxed.
    QTest::newRow("milhar") << "1000" << "Nao" << "0" << "       1.000" << " ";
    QTest::newRow("ipi sem tributar") << "0.0001" << "Nao" << "2" << "      0,0001" << "      2,00";
}

void TestImpressao::itemFields()
{
    QFETCH(QString, qtd);
    QFETCH(QString, trbIpi);
    QFETCH(QString, totIpi);
    QFETCH(QString, campo46);
    QFETCH(QString, campo51);
    PreenchimentoNota p;
    CamposNota c;
    FonteNotaMemoria fonte = fixture(1);
    // The note-wide fields are filled first and the item's are then written into the same set,
    // which is the order used for each test here.
    p.fixos(c, fonte);
    p.item(c, item(1, 1, "", "X", qtd.toLatin1().constData(), "1", "1", trbIpi, totIpi.toLatin1().constData()));
    QCOMPARE(c.texto(46), campo46);
    QCOMPARE(c.texto(51), campo51);
    // The rate depends on the taxed mark alone, not on the amount: the row with "Nao" and a total
    // of 2 still leaves it blank.
    QCOMPARE(c.texto(50), trbIpi == "Sim" ? QString(" 10") : QString(" "));
    QCOMPARE(c.texto(40), QString()); // the reference, empty
    // The classification and the operation code lose their dots here: 7318.15.00 becomes 73181500
    // and 5.102 becomes 5102.
    QCOMPARE(c.texto(42), QString("73181500"));
    QCOMPARE(c.texto(209), QString("5102"));
    QCOMPARE(c.fonte(46), QString("Comp20"));
}

void TestImpressao::headerFields()
{
    FonteNotaMemoria fonte = fixture(2);
    // Twelve instalments, the last four in 195 to 206; a single ICMS rate leaves field 208
    // blank; all observation lines empty: the long text goes in pieces of 70.
    for (int i = 3; i <= 12; ++i)
        fonte.pe3 << RegistroNota{{"NROPE3", i}, {"DTVPE3", QDate(2027, 1, i)}, {"VLPPE3", QVariant::fromValue(dec("1"))}};
    fonte.icm.removeLast();
    // Blanks and a null value must both count as an empty observation line; otherwise the long
    // text of OBSFAT would not be used in their place.
    fonte.cab.set("OB1FAT", "  ");
    fonte.cab.set("OB2FAT", QVariant());
    fonte.cab.set("OBSFAT", QString(70, 'a') + QString(30, 'b'));
    fonte.cab.set("TOTGER", QVariant::fromValue(dec("0")));
    // With UFEFAT at "EX" the client's document in field 9 comes out blank although CGCCLI is
    // filled; with "SP", documents() finds it printed.
    fonte.cab.set("UFEFAT", "EX");
    PreenchimentoNota p;
    CamposNota c;
    p.fixos(c, fonte);
    p.folha(c, fonte, 2, true);
    // The invoice number is padded to six digits and the instalment to three. For instalments 9 to
    // 12 the numbers start at 195, the dates at 199 and the amounts at 203, so the twelfth is
    // found in 198, 202 and 206.
    QCOMPARE(c.texto(131), QString("001234/001"));
    QCOMPARE(c.texto(198), QString("001234/012"));
    QCOMPARE(c.texto(202), QString("12/01/2027"));
    QCOMPARE(c.texto(206), QString("          1,00"));
    QCOMPARE(c.texto(208), QString(" "));
    // The 100 characters of OBSFAT split into 70 and 30, leaving nothing for the third line.
    QCOMPARE(c.texto(187), QString(70, 'a'));
    QCOMPARE(c.texto(188), QString(30, 'b'));
    QCOMPARE(c.texto(189), QString());
    QCOMPARE(c.texto(193), QString(" "));
    QCOMPARE(c.fonte(194), QString());
    // A zero total still prints a word, and asterisks fill each of the three lines to 50, so that
    // nothing can be written in after the amount.
    QCOMPARE(c.texto(123), QString("ZERO") + QString(46, '*'));
    QCOMPARE(c.texto(124), QString(50, '*'));
    QCOMPARE(c.texto(125), QString(50, '*'));
    QCOMPARE(c.texto(9), QString(" "));
    QCOMPARE(c.texto(17), QString(" "));
    QCOMPARE(c.texto(5), QString("5.102/6.102"));
    QCOMPARE(c.texto(16), QString("(11)3333-4444"));
    QCOMPARE(c.texto(66), QString("          0,00"));
    // The discount is stored as a positive 10.00 and printed with a minus sign.
    QCOMPARE(c.texto(127), QString("      -10,00"));
    QCOMPARE(c.texto(89), QString(" ")); // sheet 2 has one classification line
    QCOMPARE(c.texto(88), QString("001 - 8205.20.00"));

    // Rates 18, 7 and 12 print in ascending order.
    fonte.icm << RegistroNota{{"PERICM", QVariant::fromValue(dec("7"))}, {"BASICM", QVariant::fromValue(dec("100"))},
                              {"TOTICM", QVariant::fromValue(dec("7"))}}
              << RegistroNota{{"PERICM", QVariant::fromValue(dec("12"))}, {"BASICM", QVariant::fromValue(dec("50"))},
                              {"TOTICM", QVariant::fromValue(dec("6"))}};
    p.folha(c, fonte, 2, true);
    QCOMPARE(c.texto(208), QString("Base 7% R$          100,00 Imp. R$            7,00 "
                                   "Base 12% R$           50,00 Imp. R$            6,00 "
                                   "Base 18% R$          600,00 Imp. R$          108,00"));
    // The same field set is reused on purpose: filling a sheet that is not the last must overwrite
    // what the last sheet left, the rates with a blank and the total with its mask of asterisks.
    p.folha(c, fonte, 1, false);
    QCOMPARE(c.texto(208), QString(" "));
    QCOMPARE(c.texto(57), QString("***,***,***.**"));
    QCOMPARE(c.texto(126), QString(" "));
}

void TestImpressao::sheetsRunOnAndInicio()
{
    // Three sheets of one item each: every sheet walks the layout again, its rows continuing
    // after the previous sheet's, and "Inicio" moves one row more from the second sheet on.
    FonteNotaMemoria fonte = fixture(1);
    fonte.cab.set("QTDNFS", 3);
    fonte.itens = {item(1, 1, "", "A", "1", "1", "1", "Nao", "0"), item(2, 2, "", "B", "1", "1", "1", "Nao", "0"),
                   item(3, 3, "", "C", "1", "1", "1", "Nao", "0")};
    // A page of 66 rows holds all three sheets, so the rows expected below count on within one
    // page.
    fonte.par.set("QTDNOT", 66);
    const QStringList layout{"salto=002,000 Sim Inicio", "NotaCab=000,010 Sim", "salto=000,000 Sim", "#00004=000,000 Sim",
                             "salto=003,000 Sim", "#00067=001,002 Sim", "#00187=001,002 Sim"};
    const TextPrintJob job = printWith(fonte, layout);
    // In a layout line the first number moves down that many rows and the second is the column.
    // Sheet 1 prints the number on row 2, then 3 + 1 rows down gives 6 and one more gives 7. Sheet
    // 2 goes on from 7 with 2 rows plus the extra one of "Inicio", reaching 10, 14 and 15; sheet 3
    // starts from 15 in the same way and reaches 18.
    QCOMPARE(rowsHolding(job, "001234"), (QList<int>{2, 10, 18}));
    QCOMPARE(rowsHolding(job, "VIDE ULTIMA NOTA FISCAL"), QList<int>()); // no item block: no note change
    QCOMPARE(rowsHolding(job, "Transportes"), (QList<int>{6, 14, 22}));
    QCOMPARE(rowsHolding(job, "Pedido do cliente"), (QList<int>{7, 15, 23}));
}

void TestImpressao::blockKeepsReservedRows_data()
{
    QTest::addColumn<int>("items");
    QTest::addColumn<int>("footerRow");
    // Row 1 comes from the jump, the 8 reserved rows (QTDLIN in the fixture) take 2 to 9, and the
    // total goes one row further, to 10. Five items end on row 6 and must not pull the total up.
    QTest::newRow("5 itens em 8 linhas") << 5 << 1 + 8 + 1;
    QTest::newRow("8 itens em 8 linhas") << 8 << 1 + 8 + 1;
}

void TestImpressao::blockKeepsReservedRows()
{
    QFETCH(int, items);
    QFETCH(int, footerRow);
    FonteNotaMemoria fonte = fixture(1);
    fonte.itens.clear();
    for (int i = 1; i <= items; ++i)
        fonte.itens << item(i, 1, "", QStringLiteral("ITEM%1").arg(i, 2, 10, QLatin1Char('0')), "1", "1", "1", "Nao", "0");
    fonte.par.set("QTDNOT", 66);
    QStringList layout{"salto=001,000 Sim", "#00040006=001,002 Sim"};
    // An item block needs 18 lines after its "#00040" line, so the ones not used are filled with
    // lines switched off. With fewer, the layout is rejected, as badLayoutAbandonsJob() shows.
    for (int i = 0; i < 18; ++i)
        layout << (i == 0 ? "#00041010=000,010 Sim" : "#00000000=000,000 Nao");
    layout << "#00066=001,030 Sim total";
    const TextPrintJob job = printWith(fonte, layout);
    for (int i = 1; i <= items; ++i)
        QCOMPARE(rowsHolding(job, QStringLiteral("ITEM%1").arg(i, 2, 10, QLatin1Char('0'))), QList<int>{1 + i});
    QCOMPARE(rowsHolding(job, "1.180,50"), QList<int>{footerRow});
}

/// A fixture changed by a case, for the refusals of what the form cannot hold.
using Mudanca = std::function<void(FonteNotaMemoria &)>;
// Lets a data row hold the function. It has to stand at global scope and before the first
// addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(Mudanca)

void TestImpressao::whatTheFormCannotHold_data()
{
    // Each is refused before anything is printed, with a message that says what does not fit;
    // before, the extra rows were dropped without a word or the rows after the items printed
    // over them.
    QTest::addColumn<Mudanca>("mudanca");
    QTest::addColumn<QString>("mensagem");
    // The fixture brings two instalments and the loop adds eleven, making 13, one more than the
    // form holds.
    QTest::newRow("13 parcelas") << Mudanca([](FonteNotaMemoria &f) {
        for (int i = 3; i <= 13; ++i)
            f.pe3 << RegistroNota{{"NROPE3", i}, {"DTVPE3", QDate(2027, 1, i)}, {"VLPPE3", QVariant::fromValue(dec("1"))}};
    }) << "A nota fiscal tem 13 parcelas e o formulário imprime até 12.";
    QTest::newRow("5 servicos") << Mudanca([](FonteNotaMemoria &f) {
        for (int i = 1; i <= 5; ++i)
            f.ser << RegistroNota{{"CODGRU", "888"}, {"DESSER", "MONTAGEM"}, {"TOTSER", QVariant::fromValue(dec("1"))}};
    }) << "A nota fiscal tem 5 serviços e o formulário imprime até 4.";
    // The fixture's own lines are cleared first so that the count is exactly 29 on sheet 1. The
    // limit of 28 matches the fields 88 to 115.
    QTest::newRow("29 classificacoes numa folha") << Mudanca([](FonteNotaMemoria &f) {
        f.clf.clear();
        for (int i = 1; i <= 29; ++i)
            f.clf << RegistroNota{{"SEQNFS", 1}, {"SEQCLF", i}, {"CLSIPI", QStringLiteral("7318.%1.00").arg(i)}};
    }) << "A folha 1 da nota fiscal tem 29 classificações fiscais e o formulário imprime até 28.";
    QTest::newRow("itens alem das linhas reservadas") << Mudanca([](FonteNotaMemoria &f) { f.par.set("QTDLIN", 7); })
        << "Os itens da folha 1 da nota fiscal ocupam 8 linhas e o formulário reserva 7 linhas para os itens";
    // The reference stands in the code column because the fixture sets IMPREF to "Sim", so its
    // length is what gets checked here.
    QTest::newRow("codigo maior que a coluna") << Mudanca([](FonteNotaMemoria &f) {
        f.itens[0].set("REFPE2", "REF-0000000000001");
    }) << "Item 1 da nota fiscal: código \"REF-0000000000001\" não cabe nas 16 posições";
    // Thousands separators count towards the width: 13 digits and 4 dots make 17 characters for a
    // column of 12.
    QTest::newRow("quantidade maior que a coluna") << Mudanca([](FonteNotaMemoria &f) {
        f.itens[2].set("QTPPE2", QVariant::fromValue(dec("1234567890123")));
    }) << "Item 3 da nota fiscal: quantidade \"1.234.567.890.123\" não cabe nas 12 posições";
}

void TestImpressao::whatTheFormCannotHold()
{
    QFETCH(Mudanca, mudanca);
    QFETCH(QString, mensagem);
    FonteNotaMemoria fonte = fixture(1);
    mudanca(fonte);
    const LayoutNota layout = sampleLayout();
    ImpressaoLayoutNota motor(fonte, layout);
    TextPrintJob job;
    // Caught by hand rather than with the macro for exceptions, because the message must be
    // checked as well. If nothing is thrown, QFAIL returns from the test.
    try {
        motor.imprime(job);
        QFAIL("printed what the form cannot hold");
    } catch (const ErroLayoutNota &e) {
        QVERIFY2(e.mensagem().startsWith(mensagem), qPrintable(e.mensagem()));
    }
    // The refusal must come before any output: the job is neither closed nor holds a page, even
    // when the offending item is the third one.
    QVERIFY(!job.isClosed());
    QVERIFY(job.pages().isEmpty());
}

void TestImpressao::documents_data()
{
    // The client's document (field 9) and the delivery document (second delivery line, 56).
    QTest::addColumn<QString>("documento");
    QTest::addColumn<QString>("campo9");
    QTest::addColumn<QString>("campo56");
    QTest::newRow("cnpj") << "12345678000195" << "12.345.678/0001-95" << "         C.N.P.J.:12.345.678/0001-95";
    // The mask characters are dropped before the kind is decided, so 14 digits give a C.N.P.J. and
    // 11 a C.P.F., typed with or without punctuation. A mask with no digits counts as no document:
    // field 9 is blank and field 56 keeps just its nine leading blanks.
    QTest::newRow("cnpj com mascara") << "12.345.678/0001-95" << "12.345.678/0001-95" << "         C.N.P.J.:12.345.678/0001-95";
    QTest::newRow("cpf") << "12345678909" << "123.456.789-09" << "         C.P.F.:123.456.789-09";
    QTest::newRow("cpf com mascara") << "123.456.789-09" << "123.456.789-09" << "         C.P.F.:123.456.789-09";
    QTest::newRow("vazio") << "" << " " << "         ";
    QTest::newRow("so a mascara") << "  .   .   /    -  " << " " << "         ";
}

void TestImpressao::documents()
{
    QFETCH(QString, documento);
    QFETCH(QString, campo9);
    QFETCH(QString, campo56);
    FonteNotaMemoria fonte = fixture(1);
    // Both records get the document, since field 9 is filled from the client and field 56 from the
    // delivery columns of the note.
    fonte.cli.set("CGCCLI", documento);
    fonte.cab.set("CGECLI", documento);
    PreenchimentoNota p;
    CamposNota c;
    p.fixos(c, fonte);
    QCOMPARE(c.texto(9), campo9);
    QCOMPARE(c.texto(56), campo56);
    // To another receiver the document follows its name, labelled by its kind.
    fonte.cab.set("NOMENT", "Deposito Central");
    p.fixos(c, fonte);
    // The label after a receiver's name has a blank before the colon, unlike the one in field 56,
    // so it cannot be taken over from there. With no document, the name stands alone.
    const QString rotulo = campo56.contains("C.P.F") ? " C.P.F :" : " C.N.P.J :";
    QCOMPARE(c.texto(55), "Entrega: Deposito Central" + (documento.trimmed().size() > 0 && campo9 != " "
                                                                  ? rotulo + campo9 : QString()));
}

void TestImpressao::addressesWithoutParts()
{
    // A client registered without address prints nothing there, not " ,"; parts that are
    // missing leave no separator behind.
    FonteNotaMemoria fonte = fixture(1);
    for (const char *col : {"TEFCLI", "ENFCLI", "NRFCLI"})
        fonte.cli.set(col, "");
    for (const char *col : {"TENCLI", "ENDCLI", "NUMCLI"})
        fonte.cab.set(col, "");
    fonte.cli.set("ENCCLI", "");
    fonte.cli.set("NRCCLI", "45");
    fonte.cli.set("CICCLI", "Campinas");
    for (const char *col : {"TENTRA", "ENDTRA", "NUMTRA", "BAITRA"})
        fonte.cab.set(col, "");
    PreenchimentoNota p;
    CamposNota c;
    p.fixos(c, fonte);
    QCOMPARE(c.texto(11), QString());
    // The street is empty, so the text starts at the number and a dash joins just the parts that
    // exist.
    QCOMPARE(c.texto(38), QString("45 - Campinas"));
    QCOMPARE(c.texto(55), QString("Entrega: Centro - Campinas - SP Cep 13010-100"));
    QCOMPARE(c.texto(72), QString());
    // With the number as the sole part left, it must print without the comma that would follow a
    // street.
    fonte.cli.set("NRFCLI", "1500");
    p.fixos(c, fonte);
    QCOMPARE(c.texto(11), QString("1500"));
}

void TestImpressao::amountInWordsBreaksBetweenWords_data()
{
    QTest::addColumn<QString>("extenso");
    QTest::addColumn<QStringList>("linhas");
    QTest::newRow("uma linha") << "ZERO" << QStringList{"ZERO" + QString(46, '*'), QString(50, '*'), QString(50, '*')};
    // The first line reaches 42 characters; a blank and "CENTAVOS" would make 51, so the word goes
    // down whole and 8 asterisks fill the rest.
    QTest::newRow("palavra na divisa") << "UM MIL E CENTO E OITENTA REAIS E CINCOENTA CENTAVOS"
                                       << QStringList{"UM MIL E CENTO E OITENTA REAIS E CINCOENTA" + QString(8, '*'),
                                                      "CENTAVOS" + QString(42, '*'), QString(50, '*')};
    QTest::newRow("linha cheia") << QString(49, 'A') + " B"
                                 << QStringList{QString(49, 'A') + '*', "B" + QString(49, '*'), QString(50, '*')};
    QTest::newRow("exata") << QString(50, 'A') << QStringList{QString(50, 'A'), QString(50, '*'), QString(50, '*')};
    // This is 143 characters, less than the 150 of three lines, yet it is refused: words are not
    // split, and 45 + 1 + 5 = 51 sends the last word to a fourth line. An empty list stands for an
    // expected exception.
    QTest::newRow("nao cabe") << QString(45, 'A') + ' ' + QString(45, 'B') + ' ' + QString(45, 'C') + ' ' + QString(5, 'D') << QStringList();
    QTest::newRow("palavra maior que a linha") << QString(51, 'A') << QStringList();
}

void TestImpressao::amountInWordsBreaksBetweenWords()
{
    QFETCH(QString, extenso);
    QFETCH(QStringList, linhas);
    if (linhas.isEmpty()) {
        QVERIFY_THROWS_EXCEPTION(ErroLayoutNota, PreenchimentoNota::extensoEmLinhas(extenso));
        return;
    }
    QCOMPARE(PreenchimentoNota::extensoEmLinhas(extenso), linhas);
}

void TestImpressao::numbersLoseOnlyTheirPadding()
{
    // A quantity right-justified in 12 printed in a column of 8 loses blanks on its left, never
    // digits; the item code of 16 characters prints whole in the sample layout.
    FonteNotaMemoria fonte = fixture(1);
    // With "Nao" the code column takes the composed item code instead of the client's reference.
    fonte.par.set("IMPREF", "Nao");
    fonte.itens = {item(1, 1, "", "A", "1234", "1", "1", "Nao", "0")};
    fonte.itens[0].set("CODCLP", "A");
    // Digits after the field number give the width: 16 for the code, which "A-010.0020.00001"
    // fills exactly, and 8 for the quantity. Field 46 holds 1.234 right-justified in 12, so four
    // blanks go from its left.
    QStringList layout{"salto=001,000 Sim", "#00040016=001,002 Sim", "#00046008=000,030 Sim"};
    for (int i = 0; i < 17; ++i)
        layout << "#00000000=000,000 Nao";
    const TextPrintJob job = printWith(fonte, layout);
    QCOMPARE(rowsHolding(job, "A-010.0020.00001"), QList<int>{2});
    // Column 30 is index 29, and the item is on row 2 of the page, index 1.
    QCOMPARE(job.pageRows(0).at(1).mid(29), QString("   1.234"));
}

void TestImpressao::laterInstalmentsOnLastSheetOnly()
{
    // The ninth instalment (field 195) is replaced on the sheets before the last, as the
    // first eight are.
    FonteNotaMemoria fonte = fixture(2);
    for (int i = 3; i <= 9; ++i)
        fonte.pe3 << RegistroNota{{"NROPE3", i}, {"DTVPE3", QDate(2027, 1, i)}, {"VLPPE3", QVariant::fromValue(dec("1"))}};
    fonte.par.set("QTDNOT", 66);
    const TextPrintJob job = printWith(fonte, {"salto=001,000 Sim Inicio", "#00195=000,002 Sim", "#00151=001,002 Sim",
                                               "salto=063,000 Sim"});
    // Sheet 1 jumps 1 row, prints field 151 one row lower and jumps 63 more, ending on row 65.
    // Sheet 2 adds 1 and the extra row of "Inicio", reaching 67, the first row of page two. The
    // notice appears once, on row 2, in the place of field 151.
    QCOMPARE(rowsHolding(job, "001234/009"), QList<int>{66 + 1});
    QCOMPARE(rowsHolding(job, "VIDE ULTIMA NOTA FISCAL"), QList<int>{2});
}

void TestImpressao::demoLayoutPlacesEveryField_data()
{
    // The demo form has a place for every observation line (it printed 3 of the 8), every
    // instalment, every classification line and the fiscal texts.
    QTest::addColumn<QList<int>>("campos");
    QList<int> observacoes, parcelas, classificacoes;
    for (int c = 187; c <= 194; ++c)
        observacoes << c;
    // Instalments 1 to 8 take three fields each, ten apart (131, 141 and 151 for the first); the
    // remaining four use the twelve fields from 195.
    for (int c = 131; c <= 138; ++c)
        parcelas << c << c + 10 << c + 20;
    for (int c = 195; c <= 206; ++c)
        parcelas << c;
    for (int c = 88; c <= 115; ++c)
        classificacoes << c;
    QTest::newRow("observacoes") << observacoes;
    QTest::newRow("parcelas") << parcelas;
    QTest::newRow("classificacoes") << classificacoes;
    QTest::newRow("textos fiscais e desconto") << QList<int>{53, 54, 126, 127};
}

void TestImpressao::demoLayoutPlacesEveryField()
{
    QFETCH(QList<int>, campos);
    LayoutNota layout;
    QVERIFY(layout.carrega(qEnvironmentVariable("QUARVEL_SOURCE_DIR") + "/db/demo/LINCOL.TXT"));
    QList<int> colocados;
    // Only lines of the plain field kind are gathered, so a field that is switched off, or whose
    // comment turns it into another kind, counts as not placed.
    for (int i = 0; i < layout.quantidade(); ++i)
        if (LayoutNota::tipo(layout.linha(i)) == LayoutNota::Tipo::Campo)
            colocados << LayoutNota::campo(layout.linha(i), i);
    for (int c : campos)
        QVERIFY2(colocados.contains(c), qPrintable(QString::number(c)));
}

void TestImpressao::badLayoutAbandonsJob_data()
{
    QTest::addColumn<QStringList>("layout");
    // The block line and 17 more, one short of the 18 that a block needs.
    QStringList curto{"#00040006=001,002 Sim"};
    for (int i = 0; i < 17; ++i)
        curto << "";
    // A valid line comes first in this case and the next, so the error has to be found before that
    // line is printed.
    QTest::newRow("sem igual") << QStringList{"NotaCab=000,010 Sim", "#00008 Sim sem numeros"};
    QTest::newRow("letras") << QStringList{"NotaCab=000,010 Sim", "salto=0a3,000 Sim"};
    QTest::newRow("bloco curto") << curto;
    // The list has its full length here, but a block line that is free text is rejected even
    // though it says "Nao". The outer parentheses make << append to the list; without them each
    // part would be taken as another column of the data row.
    QTest::newRow("comentario no bloco") << (QStringList{"#00040006=001,002 Sim"} << "comentario qualquer Nao"
                                                                                 << QStringList(17, "#00041010=000,010 Sim"));
}

void TestImpressao::badLayoutAbandonsJob()
{
    QFETCH(QStringList, layout);
    FonteNotaMemoria fonte = fixture(1);
    LayoutNota l(layout);
    ImpressaoLayoutNota motor(fonte, l);
    TextPrintJob job;
    QVERIFY_THROWS_EXCEPTION(ErroLayoutNota, motor.imprime(job));
    QVERIFY(!job.isOpen());
    QVERIFY(!job.isClosed());
    QVERIFY(job.pages().isEmpty());
}

void TestImpressao::secondCopyRange()
{
    // Sheet 2 of 2 alone: its own items, the totals of the last sheet, and the extra row of
    // "Inicio" already on the first sheet printed.
    FonteNotaMemoria fonte = fixture(2);
    const LayoutNota layout = sampleLayout();
    ImpressaoLayoutNota motor(fonte, layout);
    motor.setFaixa(FaixaFolhas{2, 2});
    TextPrintJob job;
    motor.imprime(job);
    QCOMPARE(job.pages().size(), 1);
    // Index 40 is the form-feed row between the pages, so the second page starts at 41 and has 40
    // rows.
    const QStringList want = fileRows(dataDir() + "/nota2.txt").mid(41, 40);
    QStringList got = job.pageRows(0);
    // Its rows start one row lower than sheet 2 of the whole print, which follows sheet 1's
    // 39 rows: both show the form from row 3 on.
    for (int r = 0; r < 39; ++r)
        QVERIFY2(got.at(r + 1) == want.at(r), qPrintable(QStringLiteral("row %1").arg(r + 1)));
}

void TestImpressao::layoutFoundWithoutCaseAndPrintedToFile()
{
    QTemporaryDir dir;
    Paths::setDataDir(dir.filePath("dados"));
    Paths::setSettingsDir(dir.filePath("config"));
    FonteNotaMemoria fonte = fixture(1);
    TextOutputSettings saida;
    saida.kind = TextOutputSettings::File;
    saida.file = dir.filePath("saida.prn");
    // The failing call comes first, while the data directory still has no layout; it must also
    // leave no output file behind.
    try {
        ImprimeNota(fonte, saida);
        QFAIL("printed without a layout file");
    } catch (const ErroLayoutNota &e) {
        QCOMPARE(e.mensagem(), MensagemLayoutNaoEncontrado());
    }
    QVERIFY(!QFile::exists(saida.file));

    // The file is copied under a lower-case name, so finding it shows that case does not matter.
    // The output must then equal the same bytes that rawPageBytes() expects.
    QVERIFY(QFile::copy(dataDir() + "/LINCOL.TXT", dir.filePath("dados/lincol.txt")));
    ImprimeNota(fonte, saida);
    QFile out(saida.file), want(dataDir() + "/nota1.escp");
    QVERIFY(out.open(QIODevice::ReadOnly));
    QVERIFY(want.open(QIODevice::ReadOnly));
    QCOMPARE(out.readAll(), want.readAll());
}

void TestImpressao::previewOfNote()
{
    QTemporaryDir dir;
    Paths::setDataDir(dir.path());
    QVERIFY(QFile::copy(dataDir() + "/LINCOL.TXT", dir.filePath("LinCol.Txt")));
    FonteNotaMemoria fonte = fixture(2);
    int pages = 0;
    QString text;
    // Queued before ImprimeNota is called, because the preview opens inside that call. The
    // function writes to local variables by reference, so it has to run before the test ends; the
    // check that nothing is pending confirms that it did.
    ModalRunner::enqueue([&](QDialog *d) {
        auto *p = qobject_cast<TextPreview *>(d);
        QVERIFY(p);
        pages = p->pageCount();
        text = p->pageText();
        d->accept();
    });
    TextOutputSettings saida;
    saida.kind = TextOutputSettings::Preview;
    ImprimeNota(fonte, saida);
    QCOMPARE(ModalRunner::pending(), 0);
    QCOMPARE(pages, 2);
    // The preview opens on the first page, so its text is compared with the first 40 rows alone.
    QCOMPARE(text.split(QLatin1Char('\n')), fileRows(dataDir() + "/nota2.txt").mid(0, 40));
}

void TestImpressao::settings()
{
    QTemporaryDir dir;
    Paths::setSettingsDir(dir.path());
    // With no config.ini yet, the defaults apply: a printer with no server, and the second copy
    // not shown on screen.
    QVERIFY(!ConfiguracaoImpressaoNota::segundaViaNaTela());
    QCOMPARE(int(ConfiguracaoImpressaoNota::saida().kind), int(TextOutputSettings::Printer));
    QVERIFY(ConfiguracaoImpressaoNota::saida().server.isEmpty());
    // Written after the first reads, so the values must come from the file at each call and not
    // from what was read before. Here a lower-case "sim" counts as yes, unlike the mark in a
    // layout line.
    QVERIFY(Win1252::writeFile(dir.filePath("config.ini"),
                               "[impressaonota]\r\nImpressora=matricial_1\r\nSegundaViaNaTela=sim\r\n"));
    QVERIFY(ConfiguracaoImpressaoNota::segundaViaNaTela());
    QCOMPARE(ConfiguracaoImpressaoNota::saida().printer, QString("matricial_1"));
    QCOMPARE(int(ConfiguracaoImpressaoNota::saida().kind), int(TextOutputSettings::Printer));
    // The on-screen choice affects the second copy alone; the first still goes to the printer.
    QCOMPARE(int(ConfiguracaoImpressaoNota::saidaSegundaVia().kind), int(TextOutputSettings::Preview));
}

// The class with Q_OBJECT is declared in this .cpp, so its generated moc code has to be included
// here, after the class.
QUARVEL_TEST_MAIN(TestImpressao)
#include "tst_impressao.moc"
