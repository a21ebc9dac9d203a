// The recalculation of a note's NF-e data and the check of an item: pure functions, no database.

#include <QTest>

#include "TestDatabase.h"
#include "nfe/CalculoNFe.h"

using namespace nfe;

namespace QTest {
// Lets a failed QCOMPARE print the two decimals. Qt Test looks for this specialisation in
// namespace QTest, so it has to stay there and be declared before the first comparison of
// Decimals.
template <>
inline char *toString(const Decimal &d)
{
    // The UTF-8 bytes belong to a temporary that dies with this statement, so the text is copied;
    // Qt Test releases the copy with delete[], which matches qstrdup.
    return qstrdup(d.toString().toUtf8().constData());
}
}

namespace {
// The parsed value is dereferenced without a check, so the text must be a valid decimal with a
// point.
Decimal dec(const char *texto) { return *Decimal::fromC(QString::fromLatin1(texto)); }

/// An item with the figures of a case.
ItemNFe item(const char *valliq, const char *valipi = "0")
{
    ItemNFe i;
    i.VALLIQ = dec(valliq);
    i.VALIPI = dec(valipi);
    return i;
}
}

// Allows OpcoesCalculo as a column type in addColumn and QFETCH. The macro must stand outside any
// namespace, hence the full name.
Q_DECLARE_METATYPE(nfe::OpcoesCalculo)

class TestCalculoNFe : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the slots in this order. A slot ending in _data is not a test of its own: it
    // fills the table for the slot of the same name, which then runs once per row.
    void calculoItem_data();
    void calculoItem();
    void totalDaNota();
    void descontoDosItensNoTotal_data();
    void descontoDosItensNoTotal();
    void rateio_data();
    void rateio();
    void rateioDeMuitosItens();
    void inverte();
    void validaItem_data();
    void validaItem();
    void direcaoDanfe_data();
    void direcaoDanfe();
    void formataDecimalPonto_data();
    void formataDecimalPonto();
};

// --- calculator -------------------------------------------------------------------------------

void TestCalculoNFe::calculoItem_data()
{
    QTest::addColumn<OpcoesCalculo>("opcoes");
    QTest::addColumn<QStringList>("entrada"); // VALLIQ VALIPI MVA ALIQICMS BASICMS VALICMS ALIQSUB BASESUB ALIQIPI BASIPI
    QTest::addColumn<QStringList>("saida");   // BASESUB VALICMS VALSUB VALIPI

    OpcoesCalculo st;
    st.cbBcIcmStITE = true;
    QTest::newRow("BC ICMS ST: (100 + 10) x 1,40") << st
        << QStringList{"100.00", "10.00", "40", "0", "0", "0", "0", "0", "0", "0"}
        << QStringList{"154.00", "0", "0", "10.00"};
    // 154.00 x 18% = 27.72, less the ICMS of 30.00, gives -2.28; a negative substitution tax is
    // stored as 0.00.
    OpcoesCalculo sub;
    sub.cbValsub = true;
    QTest::newRow("ICMS ST negativo vira 0") << sub
        << QStringList{"0", "0", "0", "0", "0", "30.00", "18", "154.00", "0", "0"}
        << QStringList{"154.00", "30.00", "0.00", "0"};
    // The ICMS is recalculated before the substitution tax uses it: 154.00 x 12% = 18.48 replaces
    // the 99, then 27.72 - 18.48 = 9.24. In the opposite order the 99 would push the result to
    // zero.
    OpcoesCalculo subPos = sub;
    subPos.cbValIcm = true;
    QTest::newRow("ICMS ST sobre o ICMS calculado") << subPos
        << QStringList{"0", "0", "0", "12", "154.00", "99", "18", "154.00", "0", "0"}
        << QStringList{"154.00", "18.48", "9.24", "0"};
    // The IPI comes first, 100.00 x 5% = 5.00, and then the base, (100.00 + 5.00) x 1.40 = 147.00.
    // With the old IPI of 10.00 the base would be 154.00.
    OpcoesCalculo stIpi = st;
    stIpi.cbValIpi = true;
    QTest::newRow("a base ST usa o IPI recalculado") << stIpi
        << QStringList{"100.00", "10.00", "40", "0", "0", "0", "0", "0", "5", "100.00"}
        << QStringList{"147.00", "0", "0", "5.00"};
    // 33.33 x 18% = 5.9994, stored as 6.00.
    OpcoesCalculo icm;
    icm.cbValIcm = true;
    QTest::newRow("ICMS arredondado ao centavo") << icm
        << QStringList{"0", "0", "0", "18", "33.33", "0", "0", "0", "0", "0"}
        << QStringList{"0", "6.00", "0", "0"};
    // Starting from options all off, the inversion ticks every item box. With neither margin nor
    // substitution rate the base stays 0; the plain formula would have given 100.00 x 1.00 =
    // 100.00.
    OpcoesCalculo invertido;
    invertido.inverteItens();
    QTest::newRow("tudo invertido, item sem substituição: base ST fica 0") << invertido
        << QStringList{"100.00", "0", "0", "18", "100.00", "18.00", "0", "0", "0", "0"}
        << QStringList{"0", "18.00", "0.00", "0.00"};
    // The substitution rate alone is enough to build the base: 100.00 x 1.00 = 100.00, then 18.00
    // - 12.00 = 6.00.
    QTest::newRow("tudo invertido, item com alíquota ST sem margem") << invertido
        << QStringList{"100.00", "0", "0", "12", "100.00", "12.00", "18", "0", "0", "0"}
        << QStringList{"100.00", "12.00", "6.00", "0.00"};
    // The figures disagree on purpose (18% of 100 is not 1.00), so a recalculation of an unticked
    // field would show.
    QTest::newRow("nada marcado, nada muda") << OpcoesCalculo{}
        << QStringList{"100.00", "10.00", "40", "18", "100", "1.00", "18", "5", "5", "100"}
        << QStringList{"5", "1.00", "0", "10.00"};
}

void TestCalculoNFe::calculoItem()
{
    QFETCH(OpcoesCalculo, opcoes);
    QFETCH(QStringList, entrada);
    QFETCH(QStringList, saida);
    DadosNFe d;
    ItemNFe i;
    // The pointers follow the order of the "entrada" column; a change in one needs the same change
    // in the other, and in the count of the loop below.
    Decimal *campos[] = {&i.VALLIQ, &i.VALIPI, &i.MVA, &i.ALIQICMS, &i.BASICMS, &i.VALICMS, &i.ALIQSUB, &i.BASESUB,
                         &i.ALIQIPI, &i.BASIPI};
    for (int n = 0; n < 10; ++n)
        *campos[n] = *Decimal::fromC(entrada.at(n));
    // The list takes a copy, so the fields must be filled before this line, and the results are
    // read from the list and not from i.
    d.itens << i;
    calcula(d, opcoes);
    const ItemNFe &r = d.itens.first();
    QCOMPARE(r.BASESUB, *Decimal::fromC(saida.at(0)));
    QCOMPARE(r.VALICMS, *Decimal::fromC(saida.at(1)));
    QCOMPARE(r.VALSUB, *Decimal::fromC(saida.at(2)));
    QCOMPARE(r.VALIPI, *Decimal::fromC(saida.at(3)));
    // Holds for every row, including the one with nothing ticked.
    QCOMPARE(r.CODDESONERACAO, QString("0"));
}

void TestCalculoNFe::totalDaNota()
{
    // Only "Total da Nota": rebuilt from the header as it stands, the items not summed.
    DadosNFe d;
    // Far from the 100.00 in the header, so a total that summed the items would be noticed.
    d.itens << item("999.99");
    // A reference into d: calcula changes the note in place, and the checks below read the new
    // values through it.
    CabecalhoNFe &c = d.cabecalho;
    c.VLRICMST = dec("10.00");
    c.VLRIPI = dec("5.00");
    c.VLRTOTPRO = dec("100.00");
    c.VLRFRETE = dec("20.00");
    c.VLRSEGURO = dec("3.00");
    c.VLROUTDESP = dec("2.00");
    c.VLRIMPI = dec("1.00");
    c.VLRDES = dec("4.00");
    OpcoesCalculo o;
    o.cbTotNot = true;
    calcula(d, o);
    // 100.00 + 10.00 + 5.00 + 20.00 + 3.00 + 2.00 + 1.00 - 4.00 = 137.00.
    QCOMPARE(c.VLRTOTNOT, dec("137.00"));
    QCOMPARE(c.VLRTOTPRO, dec("100.00"));

    // With the sums ticked the note total rests on the new sums.
    o.cbTotPro = o.cbTotIpi = o.cbTotIcm = o.cbBcIcm = true;
    d.itens.first().VALIPI = dec("7.50");
    d.itens.first().VALICMS = dec("1.10");
    d.itens.first().BASICMS = dec("50.00");
    d.itens << item("0.01", "0.01");
    calcula(d, o);
    QCOMPARE(c.VLRTOTPRO, dec("1000.00"));
    QCOMPARE(c.VLRIPI, dec("7.51"));
    QCOMPARE(c.VLRICM, dec("1.10"));
    QCOMPARE(c.BCICM, dec("50.00"));
    // 1000.00 + 10.00 + 7.51 + 20.00 + 3.00 + 2.00 + 1.00 - 4.00 = 1039.51. The substitution tax
    // keeps the header's 10.00 because its sum is not ticked, and the ICMS of 1.10 is not added.
    QCOMPARE(c.VLRTOTNOT, dec("1039.51"));
}

void TestCalculoNFe::descontoDosItensNoTotal_data()
{
    QTest::addColumn<int>("origem");
    QTest::addColumn<QString>("total");
    // An invoicing's "Desconto" is its own discount (TOTDSR): the items' discounts come off the
    // total besides. An other-type note's or a shop's "Desconto" is its items' discounts summed.
    QTest::newRow("FP") << int(Origem::FatPed) << "81.00";
    // 100.00 - 4.00 = 96.00, the items' 15.00 being left out; the FP row above takes them off too,
    // 96.00 - 15.00 = 81.00.
    QTest::newRow("FG") << int(Origem::FatGer) << "96.00";
    QTest::newRow("LF") << int(Origem::LojFat) << "96.00";
}

void TestCalculoNFe::descontoDosItensNoTotal()
{
    QFETCH(int, origem);
    QFETCH(QString, total);
    DadosNFe d;
    d.origem = Origem(origem);
    d.itens << item("60.00") << item("40.00");
    d.itens[0].VALDESC = dec("10.00");
    d.itens[1].VALDESC = dec("5.00");
    // Set by hand because the goods sum is not ticked; the total starts from this value.
    d.cabecalho.VLRTOTPRO = dec("100.00");
    d.cabecalho.VLRDES = dec("4.00");
    OpcoesCalculo o;
    o.cbTotNot = true;
    calcula(d, o);
    QCOMPARE(d.cabecalho.VLRTOTNOT, dec(qPrintable(total)));
}

void TestCalculoNFe::rateio_data()
{
    QTest::addColumn<QStringList>("liquidos");
    QTest::addColumn<QString>("frete");
    QTest::addColumn<QStringList>("parcelas");
    // Over the goods total (60.00), not over the note total: 100 x 10/60, 100 x 20/60, the rest.
    QTest::newRow("tres itens") << QStringList{"10.00", "20.00", "30.00"} << "100.00"
                                << QStringList{"16.67", "33.33", "50.00"};
    QTest::newRow("um item leva tudo") << QStringList{"7.00"} << "12.34" << QStringList{"12.34"};
    // The expected 1.00 is the freight that rateio() puts on the items beforehand: with no goods
    // total to divide by, they keep what they had.
    QTest::newRow("total zero nada reparte") << QStringList{"0", "0"} << "50.00" << QStringList{"1.00", "1.00"};
    // 0.10 / 3 rounds to 0.03, and the last item takes the remaining 0.04, so the cents add up.
    QTest::newRow("terços") << QStringList{"1.00", "1.00", "1.00"} << "0.10" << QStringList{"0.03", "0.03", "0.04"};
    // Shares rounded up pass the amount before the last item (0.006 -> 0.01 three times over
    // 0.02): the ones after take what is left, never below zero.
    QTest::newRow("arredondadas para cima") << QStringList{"3.00", "3.00", "3.00", "1.00"} << "0.02"
                                            << QStringList{"0.01", "0.01", "0.00", "0.00"};
}

void TestCalculoNFe::rateio()
{
    QFETCH(QStringList, liquidos);
    QFETCH(QString, frete);
    QFETCH(QStringList, parcelas);
    DadosNFe d;
    for (const QString &l : liquidos) {
        ItemNFe i = item(l.toLatin1().constData());
        i.TOTFRT = dec("1.00");
        // A marker: the header carries an insurance of 500.00, but its box is not ticked, so 9.99
        // must survive.
        i.TOTSEG = dec("9.99");
        d.itens << i;
    }
    d.cabecalho.VLRFRETE = *Decimal::fromC(frete);
    d.cabecalho.VLRSEGURO = dec("500.00");
    OpcoesCalculo o;
    o.cbFrete = true; // only the freight
    calcula(d, o);
    for (int n = 0; n < parcelas.size(); ++n) {
        QCOMPARE(d.itens.at(n).TOTFRT, *Decimal::fromC(parcelas.at(n)));
        QCOMPARE(d.itens.at(n).TOTSEG, dec("9.99"));
    }
}

void TestCalculoNFe::rateioDeMuitosItens()
{
    // 997 items of uneven values: each expense adds up to the header to the cent.
    DadosNFe d;
    // The values run from 0.37 to 100.37 (n = 1 gives 7.37, n = 101 gives 0.37), so no item is
    // worth zero.
    for (int n = 1; n <= 997; ++n)
        d.itens << item(QString::number(n * 7 % 101 + 0.37, 'f', 2).toLatin1().constData());
    d.cabecalho.VLRFRETE = dec("1234.57");
    // Less than one cent per item: even the largest share is about 0.002 and rounds to 0.00, which
    // leaves the whole 0.99 to the last item.
    d.cabecalho.VLRSEGURO = dec("0.99");
    d.cabecalho.VLROUTDESP = dec("333.33");
    OpcoesCalculo o;
    o.cbFrete = o.cbSeguro = o.cbOutDesp = true;
    calcula(d, o);
    Decimal frete, seguro, outras;
    for (const ItemNFe &i : d.itens) {
        QVERIFY(!i.TOTFRT.isNegative());
        QVERIFY(i.TOTFRT.scale() <= 2);
        frete += i.TOTFRT;
        seguro += i.TOTSEG;
        outras += i.TOTOUTDESP;
    }
    QCOMPARE(frete, dec("1234.57"));
    QCOMPARE(seguro, dec("0.99"));
    QCOMPARE(outras, dec("333.33"));
}

void TestCalculoNFe::inverte()
{
    OpcoesCalculo o;
    o.inverteCabecalho();
    QVERIFY(o.cbBcIcm && o.cbBcIcmSt && o.cbBCIPI && o.cbBCPis && o.cbBCCof && o.cbTotIcm && o.cbTotIcmSub && o.cbTotIpi
            && o.cbTotPis && o.cbTotCof && o.cbTotPro && o.cbTotII && o.cbTotNot);
    // These header boxes stay out of the inversion, and the freight box belongs to the items'
    // group.
    QVERIFY(!o.cbBCFCP && !o.cbBCUFEmitente && !o.cbBCUFDestino && !o.cbFrete);
    o.inverteItens();
    QVERIFY(o.cbBcIcmStITE && o.cbValIcm && o.cbValsub && o.cbValIpi && o.cbValPis && o.cbValCof && o.cbFrete
            && o.cbSeguro && o.cbOutDesp);
    o.inverteCabecalho();
    // A second inversion clears the header boxes and leaves the items' group as it was.
    QVERIFY(!o.cbBcIcm && !o.cbTotNot && o.cbFrete);
}

void TestCalculoNFe::validaItem_data()
{
    QTest::addColumn<QString>("ncm");
    QTest::addColumn<QString>("orig");
    QTest::addColumn<QString>("cstIpi");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("passa") << "73181500" << "0" << "53" << "";
    // Only the length and the forbidden characters count; the NCM is not required to be numeric.
    QTest::newRow("oito letras passam") << "ABCDEFGH" << "0" << "53" << "";
    QTest::newRow("sete digitos") << "7318150" << "0" << "53"
                                  << "A.001.0001.00001 - NCM : '7318150' - Quantidade digitos diferente de 8 no NCM.";
    QTest::newRow("ponto") << "7318.150" << "0" << "53"
                           << "A.001.0001.00001 - NCM : '7318.150' - Não pode possuir traços, pontos ou espaços no NCM.";
    // Nine characters, yet the message is about the space: the forbidden characters are checked
    // before the length.
    QTest::newRow("branco no fim") << "73181500 " << "0" << "53"
                                   << "A.001.0001.00001 - NCM : '73181500 ' - Não pode possuir traços, pontos ou espaços no NCM.";
    // A lone space counts as a missing origin.
    QTest::newRow("sem origem") << "73181500" << " " << "53"
                                << "A.001.0001.00001 - Origem : ' ' - Obrigatório informar origem do produto.";
    QTest::newRow("sem CST IPI") << "73181500" << "0" << ""
                                 << "A.001.0001.00001 - Situação tributária do IPI : '' - Obrigatório informar situação "
                                    "tributária do IPI do produto.";
    // The apostrophe is doubled inside the quoted value of the message. It is not a forbidden
    // character, so the seven characters fail on length.
    QTest::newRow("aspas dobradas") << "731'500" << "0" << "53"
                                    << "A.001.0001.00001 - NCM : '731''500' - Quantidade digitos diferente de 8 no NCM.";
}

void TestCalculoNFe::validaItem()
{
    QFETCH(QString, ncm);
    QFETCH(QString, orig);
    QFETCH(QString, cstIpi);
    QFETCH(QString, mensagem);
    ItemNFe i;
    i.CODCLP = "A";
    i.CODGRU = "001";
    i.CODSUB = "0001";
    i.CODPRO = "00001";
    i.NCM = ncm;
    i.ORIG = orig;
    // The remaining tax situations are filled in, so only the columns of the row can cause a
    // message.
    i.CSTICMS = "00";
    i.CSTIPI = cstIpi;
    i.CSTPIS = "01";
    i.CSTCOF = "01";
    // No message means the item passes, which the table writes as an empty text. The nfe:: is
    // needed because the slot of the same name hides the function inside the class.
    QCOMPARE(nfe::validaItem(i).value_or(QString()), mensagem);
}

void TestCalculoNFe::direcaoDanfe_data()
{
    QTest::addColumn<QStringList>("cfops");
    QTest::addColumn<QString>("direcao");
    // The first item decides: the same two CFOPs in the opposite order, two rows below, give "1 -
    // Saída".
    QTest::newRow("1102") << QStringList{"1102", "5102"} << "0 - Entrada";
    QTest::newRow("3102") << QStringList{"3102"} << "0 - Entrada";
    QTest::newRow("5102") << QStringList{"5102", "1102"} << "1 - Saída";
    QTest::newRow("6102") << QStringList{"6102"} << "1 - Saída";
    // Without items, or with a CFOP that starts with a letter, the direction falls back to
    // outgoing.
    QTest::newRow("sem itens") << QStringList{} << "1 - Saída";
    QTest::newRow("letra") << QStringList{"X102"} << "1 - Saída";
}

void TestCalculoNFe::direcaoDanfe()
{
    QFETCH(QStringList, cfops);
    QFETCH(QString, direcao);
    QList<ItemNFe> itens;
    for (const QString &c : cfops) {
        ItemNFe i;
        i.CFOP = c;
        itens << i;
    }
    QCOMPARE(nfe::direcaoDanfe(itens), direcao);
}

void TestCalculoNFe::formataDecimalPonto_data()
{
    QTest::addColumn<QString>("valor");
    QTest::addColumn<int>("decimais");
    QTest::addColumn<QString>("texto");
    QTest::newRow("preço") << "12.5" << 4 << "12.5000";
    QTest::newRow("quantidade") << "3" << 3 << "3.000";
    QTest::newRow("valor") << "1234.5" << 2 << "1234.50";
    QTest::newRow("negativo") << "-0.5" << 2 << "-0.50";
    // A half rounds up here; rounding to the even digit would give 0.12.
    QTest::newRow("arredonda") << "0.125" << 2 << "0.13";
}

void TestCalculoNFe::formataDecimalPonto()
{
    QFETCH(QString, valor);
    QFETCH(int, decimais);
    QFETCH(QString, texto);
    QCOMPARE(nfe::formataDecimalPonto(decimais, *Decimal::fromC(valor)), texto);
}

// The test class is defined in this .cpp, so its moc output has to be included after it.
QUARVEL_TEST_MAIN(TestCalculoNFe)
#include "tst_calculonfe.moc"
