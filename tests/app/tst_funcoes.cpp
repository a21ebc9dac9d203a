/*
 * Checks a set of free formatting, rounding, date and clipboard helpers against fixed expected
 * results. Table-driven tests pair a slot that fills rows with one that runs once per row; where a
 * table covers several helpers, a text column names the one to call. Helpers that depend on the
 * time or a random draw get substitutes installed by the test, and cleanup removes these
 * afterwards. The tests of date columns and clipboard copies need data, so they build their own
 * database as a local object.
 */
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include "TestDatabase.h"
#include "platform/db/Query.h"
#include "services/Funcoes.h"
#include "services/Globais.h"

// Qt Test finds the private slots through the meta-object and hands each `x_data` table to the
// slot named `x`, so the two names must change together.
class TestFuncoes : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();

    void preenchimento_data();
    void preenchimento();
    void limpeza_data();
    void limpeza();
    void formataCNPJCPF_data();
    void formataCNPJCPF();
    void caracteresIguais_data();
    void caracteresIguais();
    void valorSQL_data();
    void valorSQL();
    void formataDecimalPonto();
    void temDecimais_data();
    void temDecimais();
    void arredonda_data();
    void arredonda();
    void valorExtenso_data();
    void valorExtenso();
    void datas();
    void nomesDasDatas_data();
    void nomesDasDatas();
    void campoDeDataUsaOsNomes();
    void geraSeqArq_data();
    void geraSeqArq();
    void copiaParaAreaTransferencia();
    void teclasDeNavegacao_data();
    void teclasDeNavegacao();
};

// Runs after each row, not just after each slot, and also when the row failed, so no substitute or
// context value carries over into the next one.
void TestFuncoes::cleanup()
{
    // The substitute installed by geraSeqArq captures that slot's locals by reference. Left in
    // place, it would refer to variables that have ended.
    DefineRelogio({});
    DefineSorteio({});
    LimpaGlobais();
}

// The padding helpers differ in what they do before padding. PreencheZeros trims and pads digits
// only: " 42 " at width 5 becomes "00042", while "4A" comes back unpadded. Text longer than the
// width is kept whole, except by AlinhaValor, which cuts it. Blank input gives an empty result
// rather than a field of zeros or blanks.
void TestFuncoes::preenchimento_data()
{
    QTest::addColumn<QString>("rotina");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("largura");
    QTest::addColumn<QString>("esperado");

    QTest::newRow("zeros trimmed") << "PreencheZeros" << " 42 " << 5 << "00042";
    QTest::newRow("zeros letters") << "PreencheZeros" << "4A" << 5 << "4A";
    QTest::newRow("zeros longer") << "PreencheZeros" << "123456" << 5 << "123456";
    QTest::newRow("zeros empty") << "PreencheZeros" << "" << 5 << "";
    QTest::newRow("zeros blanks") << "PreencheZeros" << "   " << 5 << "";
    QTest::newRow("zerosEsq plain") << "ZerosEsquerda" << "42" << 5 << "00042";
    // The result has six characters for a width of 5: three zeros, as if only "42" had been
    // counted, followed by the text with its blank still in front.
    QTest::newRow("zerosEsq blank kept") << "ZerosEsquerda" << " 42" << 5 << "000 42";
    QTest::newRow("zerosEsq no digit test") << "ZerosEsquerda" << "AB" << 4 << "00AB";
    QTest::newRow("zerosEsq longer") << "ZerosEsquerda" << "123456" << 3 << "123456";
    QTest::newRow("espacos") << "PreencheEspacos" << " 42 " << 5 << "   42";
    QTest::newRow("espacos longer") << "PreencheEspacos" << "123456" << 3 << "123456";
    // The decimal comma becomes a point and the text is aligned right: six characters at width 8
    // get two blanks. At width 3 the next row keeps the leftmost characters, "123".
    QTest::newRow("alinha") << "AlinhaValor" << "1234,5" << 8 << "  1234.5";
    QTest::newRow("alinha cut") << "AlinhaValor" << "1234,5" << 3 << "123";
    QTest::newRow("alinha empty") << "AlinhaValor" << "  " << 5 << "";
    QTest::newRow("repete") << "RepeteTexto" << "ab" << 3 << "ababab";
    QTest::newRow("repete zero") << "RepeteTexto" << "ab" << 0 << "";
    QTest::newRow("repete negative") << "RepeteTexto" << "ab" << -2 << "";
}

void TestFuncoes::preenchimento()
{
    QFETCH(QString, rotina);
    QFETCH(QString, texto);
    QFETCH(int, largura);
    QFETCH(QString, esperado);
    QString r;
    // The last branch takes whatever name the others did not match, so a misspelt routine in the
    // table would run RepeteTexto. Add a branch here along with rows for a new helper.
    if (rotina == "PreencheZeros")
        r = PreencheZeros(texto, largura);
    else if (rotina == "ZerosEsquerda")
        r = ZerosEsquerda(texto, largura);
    else if (rotina == "PreencheEspacos")
        r = PreencheEspacos(texto, largura);
    else if (rotina == "AlinhaValor")
        r = AlinhaValor(texto, largura);
    else
        r = RepeteTexto(texto, largura);
    QCOMPARE(r, esperado);
}

// The cleaners disagree on what counts as removable. RemoveEspacos drops blanks anywhere but keeps
// a tab; TrimTexto strips control characters as well as blanks, at the ends only; LimpaBordas also
// strips accented letters at the ends, so "ÁGUA-" loses its first letter but keeps the hyphen.
void TestFuncoes::limpeza_data()
{
    QTest::addColumn<QString>("rotina");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("esperado");

    QTest::newRow("soNumeros") << "SoNumeros" << "  12.345-67  " << "1234567";
    QTest::newRow("soNumeros none") << "SoNumeros" << "abc" << "";
    QTest::newRow("removeEspacos") << "RemoveEspacos" << "  a b\tc  " << "ab\tc";
    QTest::newRow("limpaBordas accent") << "LimpaBordas" << QString::fromUtf8("  ÁGUA-  ") << "GUA-";
    QTest::newRow("limpaBordas control") << "LimpaBordas" << "\t\x01x y\r\n" << "x y";
    QTest::newRow("limpaBordas nothing") << "LimpaBordas" << QString::fromUtf8("  é ") << "";
    // Together with the next row this fixes the order of steps. Here the leading blank goes before
    // the cut to 255, or only 254 letters would remain.
    QTest::newRow("limpaBordas 255") << "LimpaBordas" << (" " + QString(300, 'a')) << QString(255, 'a');
    // The text has 257 characters. Cutting to 255 leaves 254 letters and one blank, and that blank
    // must then go too, so the right end is cleaned after the cut.
    QTest::newRow("limpaBordas cut back") << "LimpaBordas" << (QString(254, 'a') + "  b") << QString(254, 'a');
    QTest::newRow("trim control chars") << "TrimTexto" << "\x01\t ab c \x1f" << "ab c";
    QTest::newRow("formataCodigo digits") << "FormataCodigo" << " 42 " << "00042";
    // Text that is not a number comes back untouched, outer blanks included, whereas digits are
    // trimmed and padded to five.
    QTest::newRow("formataCodigo text") << "FormataCodigo" << " A1 " << " A1 ";
}

void TestFuncoes::limpeza()
{
    QFETCH(QString, rotina);
    QFETCH(QString, texto);
    QFETCH(QString, esperado);
    QString r;
    if (rotina == "SoNumeros")
        r = SoNumeros(texto);
    else if (rotina == "RemoveEspacos")
        r = RemoveEspacos(texto);
    else if (rotina == "LimpaBordas")
        r = LimpaBordas(texto);
    else if (rotina == "TrimTexto")
        r = TrimTexto(texto);
    else
        r = FormataCodigo(texto);
    QCOMPARE(r, esperado);
}

// Existing punctuation is ignored and the digit count picks the mask. Eleven digits give the CPF
// form; more than eleven give the CNPJ form, cut after fourteen, so the final "99" of the
// sixteen-digit row is dropped. Fewer than eleven come back without a mask.
void TestFuncoes::formataCNPJCPF_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("cpf formatted") << "123.456.789-09" << "123.456.789-09";
    QTest::newRow("cpf digits") << "12345678909" << "123.456.789-09";
    QTest::newRow("cnpj") << "12345678000195" << "12.345.678/0001-95";
    QTest::newRow("cnpj formatted") << "12.345.678/0001-95" << "12.345.678/0001-95";
    QTest::newRow("ten digits") << "1234567890" << "1234567890";
    // A short number still gets the CNPJ mask: the twelve digits fill it up to the hyphen and
    // nothing follows.
    QTest::newRow("twelve digits") << "123456780001" << "12.345.678/0001-";
    QTest::newRow("more than fourteen") << "1234567800019599" << "12.345.678/0001-95";
    QTest::newRow("empty") << "" << "";
}

void TestFuncoes::formataCNPJCPF()
{
    QFETCH(QString, texto);
    QFETCH(QString, esperado);
    QCOMPARE(FormataCNPJCPF(texto), esperado);
}

// Outer blanks do not take part in the comparison. A single character counts as all equal, but
// text with nothing left after trimming does not.
void TestFuncoes::caracteresIguais_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("esperado");
    QTest::newRow("repeated trimmed") << "  7777 " << true;
    QTest::newRow("cpf of ones") << "11111111111" << true;
    QTest::newRow("one char") << "5" << true;
    QTest::newRow("different") << "7707" << false;
    QTest::newRow("blank") << "   " << false;
    QTest::newRow("empty") << "" << false;
}

void TestFuncoes::caracteresIguais()
{
    QFETCH(QString, texto);
    QFETCH(bool, esperado);
    QCOMPARE(CaracteresIguais(texto), esperado);
    // Reuses the row's flag to exercise both branches of IIfStr.
    QCOMPARE(IIfStr(esperado, "a", "b"), esperado ? QString("a") : QString("b"));
}

// Thousands points vanish and the decimal comma becomes a point. Blank input is the exception: it
// yields "0,00", with a comma.
void TestFuncoes::valorSQL_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("empty") << "" << "0,00";
    QTest::newRow("blank") << "   " << "0,00";
    QTest::newRow("thousands") << "1.234,56" << "1234.56";
    QTest::newRow("plain") << "12" << "12";
    QTest::newRow("inner blanks") << "1 234,5" << "1234.5";
    // A point at the end turns into a blank instead of vanishing, and the next row shows that a
    // trailing blank is kept. Blanks inside the number are removed.
    QTest::newRow("trailing point") << "12." << "12 ";
    QTest::newRow("trailing blank") << "12 " << "12 ";
}

void TestFuncoes::valorSQL()
{
    QFETCH(QString, texto);
    QFETCH(QString, esperado);
    QCOMPARE(ValorSQL(texto), esperado);
}

// No thousands separator is written, and halves round up: 1234.5 without decimals is "1235", where
// rounding to even would give "1234". The double nearest 2.675 lies slightly below it, yet "2.68"
// is expected.
void TestFuncoes::formataDecimalPonto()
{
    QCOMPARE(FormataDecimalPonto(2, 1234.5), QString("1234.50"));
    QCOMPARE(FormataDecimalPonto(0, 1234.5), QString("1235"));
    QCOMPARE(FormataDecimalPonto(2, 1234567.891), QString("1234567.89"));
    QCOMPARE(FormataDecimalPonto(2, 2.675), QString("2.68"));
}

// Zero and negative values report true even when whole, as -3.0 does. For positive values only
// four decimals count: 2.0001 has a fraction, 2.00001 does not.
void TestFuncoes::temDecimais_data()
{
    QTest::addColumn<double>("valor");
    QTest::addColumn<bool>("esperado");
    QTest::newRow("zero") << 0.0 << true;
    QTest::newRow("negative") << -3.0 << true;
    QTest::newRow("whole") << 2.0 << false;
    QTest::newRow("fraction") << 2.25 << true;
    QTest::newRow("below four decimals") << 2.00001 << false;
    QTest::newRow("fourth decimal") << 2.0001 << true;
    QTest::newRow("large whole") << 1234567.0 << false;
}

void TestFuncoes::temDecimais()
{
    QFETCH(double, valor);
    QFETCH(bool, esperado);
    QCOMPARE(TemDecimais(valor), esperado);
}

// Halves round away from zero, judged by the decimal number as written rather than its binary
// value: 1.005 is stored slightly below the half but must still give 1.01. The value 0.125 is
// exact in binary, so it tests a true tie.
void TestFuncoes::arredonda_data()
{
    QTest::addColumn<double>("valor");
    QTest::addColumn<int>("decimais");
    QTest::addColumn<double>("esperado");
    QTest::newRow("2.675") << 2.675 << 2 << 2.68;
    QTest::newRow("-2.675") << -2.675 << 2 << -2.68;
    QTest::newRow("1.005") << 1.005 << 2 << 1.01;
    QTest::newRow("2.674") << 2.674 << 2 << 2.67;
    QTest::newRow("0.125") << 0.125 << 2 << 0.13;
    QTest::newRow("-0.125") << -0.125 << 2 << -0.13;
    QTest::newRow("0.1249") << 0.1249 << 2 << 0.12;
    QTest::newRow("no decimals half") << 2.5 << 0 << 3.0;
    QTest::newRow("no decimals negative half") << -2.5 << 0 << -3.0;
    QTest::newRow("four decimals") << 1.23455 << 4 << 1.2346;
}

void TestFuncoes::arredonda()
{
    QFETCH(double, valor);
    QFETCH(int, decimais);
    QFETCH(double, esperado);
    // QCOMPARE compares doubles with a small relative tolerance, so a difference in the last bits
    // does not fail a row.
    QCOMPARE(Arredonda(valor, decimais), esperado);
}

// The texts are matched letter by letter, spellings and blanks included. An amount without cents
// ends in a blank after the currency, zero is the bare word "ZERO", and cents alone take "DE REAL"
// or "DE REAIS".
void TestFuncoes::valorExtenso_data()
{
    QTest::addColumn<double>("valor");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("0") << 0.0 << "ZERO";
    QTest::newRow("0.01") << 0.01 << "UM CENTAVO DE REAL";
    QTest::newRow("0.50") << 0.50 << "CINCOENTA CENTAVOS DE REAIS";
    QTest::newRow("1.00") << 1.00 << "UM REAL ";
    QTest::newRow("1.01") << 1.01 << "UM REAL E UM CENTAVO";
    QTest::newRow("21.00") << 21.00 << "VINTE E UM REAIS ";
    QTest::newRow("100.00") << 100.00 << "CEM REAIS ";
    QTest::newRow("101.00") << 101.00 << "CENTO E UM REAIS ";
    QTest::newRow("1000.00") << 1000.00 << "UM MIL REAIS ";
    // A remainder of one follows the thousands without "E", while a remainder of two, in the next
    // row, takes it.
    QTest::newRow("1001.00") << 1001.00 << "UM MIL UM REAIS ";
    QTest::newRow("1002.00") << 1002.00 << "UM MIL E DOIS REAIS ";
    QTest::newRow("1234.56") << 1234.56
                             << "UM MIL E DUZENTOS E TRINTA E QUATRO REAIS E CINCOENTA E SEIS CENTAVOS";
    // "DE" comes before the currency when nothing remains below the millions. 1500000.00 ends in
    // thousands and so goes without it.
    QTest::newRow("1000000.00") << 1000000.00 << "UM MILHAO DE REAIS ";
    QTest::newRow("1000000.50") << 1000000.50 << "UM MILHAO DE REAIS E CINCOENTA CENTAVOS";
    QTest::newRow("1500000.00") << 1500000.00 << "UM MILHAO E QUINHENTOS MIL REAIS ";
    QTest::newRow("2500000000.00") << 2500000000.00 << "DOIS BILHOES E QUINHENTOS MILHOES DE REAIS ";
    // Further cases of the same rules.
    QTest::newRow("teens") << 16.17 << "DEZESEIS REAIS E DEZESETE CENTAVOS";
    QTest::newRow("hundred and one cent") << 100.01 << "CEM REAIS E UM CENTAVO";
    QTest::newRow("nine hundred ninety nine") << 999.99
                                              << "NOVECENTOS E NOVENTA E NOVE REAIS E NOVENTA E NOVE CENTAVOS";
    // Rounding comes before the choice of words: 0.999 becomes 1.00, hence the singular, no cents
    // and the closing blank.
    QTest::newRow("rounded to cents") << 0.999 << "UM REAL ";
}

void TestFuncoes::valorExtenso()
{
    QFETCH(double, valor);
    QFETCH(QString, esperado);
    QCOMPARE(ValorExtenso(valor), esperado);
}

// DataSQL puts the month first, so 7 March 2024 is "03/07/2024". MesExtenso spells "Marco" without
// the cedilla, unlike the "Março" that FormataData gives.
void TestFuncoes::datas()
{
    QCOMPARE(DataSQL(QDate(2024, 3, 7)), QString("03/07/2024"));
    QCOMPARE(DataSQL(QDate(1999, 12, 31)), QString("12/31/1999"));
    QCOMPARE(MesExtenso(QDate(2024, 3, 31)), QString("Marco"));
    QCOMPARE(MesExtenso(QDate(2024, 1, 1)), QString("Janeiro"));
    QCOMPARE(MesExtenso(QDate(2024, 12, 1)), QString("Dezembro"));
}

void TestFuncoes::nomesDasDatas_data()
{
    QTest::addColumn<QDate>("data");
    QTest::addColumn<QString>("formato");
    QTest::addColumn<QString>("esperado");
    // 1 March 2026 is a Sunday.
    QTest::newRow("numbers only") << QDate(2026, 3, 1) << "dd/MM/yyyy" << "01/03/2026";
    QTest::newRow("short day, Sunday") << QDate(2026, 3, 1) << "ddd dd/MM" << "Dom 01/03";
    QTest::newRow("long day, Sunday") << QDate(2026, 3, 1) << "dddd" << "Domingo";
    QTest::newRow("long day, Monday") << QDate(2026, 3, 2) << "dddd" << "Segunda";
    QTest::newRow("long day, Tuesday") << QDate(2026, 3, 3) << "dddd" << "Terça";
    QTest::newRow("short day, Saturday") << QDate(2026, 3, 7) << "ddd" << "Sab";
    QTest::newRow("long day, Saturday") << QDate(2026, 3, 7) << "dddd" << "Sábado";
    QTest::newRow("short month") << QDate(2026, 3, 7) << "MMM/yy" << "Mar/26";
    QTest::newRow("long month with cedilla") << QDate(2026, 3, 7) << "MMMM" << "Março";
    QTest::newRow("long month, December") << QDate(2026, 12, 7) << "MMMM" << "Dezembro";
    QTest::newRow("quoted text kept") << QDate(2026, 3, 1) << "dddd, d 'de' MMMM 'de' yyyy"
                                      << "Domingo, 1 de Março de 2026";
    QTest::newRow("quoted letters are not names") << QDate(2026, 3, 1) << "'ddd MMMM' dd" << "ddd MMMM 01";
    QTest::newRow("quote inside quotes") << QDate(2026, 3, 1) << "'d''agua' MMM" << "d'agua Mar";
    // Four letters are taken first as the long name, and the fifth stands alone as the day number:
    // "Domingo" and then "1".
    QTest::newRow("five letters: long day then day") << QDate(2026, 3, 1) << "ddddd" << "Domingo1";
    QTest::newRow("invalid date") << QDate() << "dddd" << "";
}

void TestFuncoes::nomesDasDatas()
{
    QFETCH(QDate, data);
    QFETCH(QString, formato);
    // QTEST fetches the expected column by itself, which is why it has no QFETCH here.
    QTEST(FormataData(data, formato), "esperado");
    // Runs the row again with midnight of the same day. The formats hold no time part, so date and
    // date-time must give the same text; an invalid date stays invalid and gives an empty one.
    QTEST(FormataData(data.startOfDay(), formato), "esperado");
}

/// A date column shown with a display format carries the program's names, not the locale's.
void TestFuncoes::campoDeDataUsaOsNomes()
{
    // Declared before the query, so it is destroyed after it and the query never outlives its
    // database.
    TestDatabase db;
    Query q(nullptr, "quData");
    q.setSql("select cast('2026-03-02' as date) DATA, cast('2026-03-07 10:30:00' as timestamp) HORA from rdb$database");
    q.open();
    q.field("DATA").setDisplayFormat("ddd dd/MMM");
    q.field("HORA").setDisplayFormat("dddd, dd 'de' MMMM hh:mm");
    QCOMPARE(q.field("DATA").displayText(), QString("Seg 02/Mar"));
    QCOMPARE(q.field("HORA").displayText(), QString("Sábado, 07 de Março 10:30"));
    // Clearing the format brings back the default of day, month and year in numbers.
    q.field("DATA").setDisplayFormat({});
    QCOMPARE(q.field("DATA").displayText(), QString("02/03/2026"));
}

// The tag is day, month and year, then the time, three digits of user and five of the random draw:
// 05032024, 090807, 007 and 00123 make 8 + 6 + 3 + 5 = 22 characters.
void TestFuncoes::geraSeqArq_data()
{
    QTest::addColumn<int>("usuario");
    QTest::addColumn<int>("sorteado");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("small codes") << 7 << 123 << "0503202409080700700123";
    QTest::newRow("largest") << 999 << 49999 << "0503202409080799949999";
    QTest::newRow("zero random") << 1 << 0 << "0503202409080700100000";
    // Only the last three digits of the user code are used, so 1234 appears as 234 and the length
    // holds. Users whose codes end alike share that part of the tag.
    QTest::newRow("user above 999 keeps 22 characters") << 1234 << 5 << "0503202409080723400005";
}

void TestFuncoes::geraSeqArq()
{
    QFETCH(int, usuario);
    QFETCH(int, sorteado);
    QFETCH(QString, esperado);
    ContextoAtual().codUsu = usuario;
    int limitePedido = 0;
    DefineRelogio([] { return QDateTime(QDate(2024, 3, 5), QTime(9, 8, 7)); });
    // Records the limit asked for as well as returning the row's number, so the range of the draw
    // is checked below. The largest number in the table, 49999, is one less than that limit.
    DefineSorteio([&](int limite) {
        limitePedido = limite;
        return sorteado;
    });
    const QString tag = GeraSeqArq();
    QCOMPARE(tag, esperado);
    QCOMPARE(tag.size(), 22);
    QCOMPARE(limitePedido, 50000);
}

void TestFuncoes::copiaParaAreaTransferencia()
{
    // The first product has a different code in each column, so a match shows which column was
    // searched. The second shares only ST1 with it, which gives one search two results.
    TestDatabase db(false, "insert into EstPro (CodClp, CodGru, CodSub, CodPro, CodSts, CodSte, IpiSai, IpiEnt, IcmSai, IcmEnt)"
                           " values ('A', '001', '0001', '00001', 'ST1', 'STE', 'I1', 'IE', 'C1', 'CE');\n"
                           "insert into EstPro (CodClp, CodGru, CodSub, CodPro, CodSts, CodSte, IpiSai, IpiEnt, IcmSai, IcmEnt)"
                           " values ('A', '001', '0001', '00002', 'ST1', 'X', 'X', 'X', 'X', 'X');\n"
                           "insert into FinCli (CodCli, NomCli, CodPfa) values (15, 'CLIENTE QUINZE', 'P''1');\n");
    QClipboard *c = QGuiApplication::clipboard();

    // A known text makes it visible that a search without results leaves the clipboard alone.
    c->setText("antes");
    QVERIFY(!CopiaProdutosST("NADA", "Saida"));
    QCOMPARE(c->text(), QString("antes"));

    QVERIFY(CopiaProdutosST(" ST1 ", " Saida "));
    const QString dois = c->text();
    // Both orders are accepted, so the test does not depend on the order of the rows. Each product
    // ends with a carriage return, the last one included.
    QVERIFY(dois == "A.001.0001.00001\rA.001.0001.00002\r" || dois == "A.001.0001.00002\rA.001.0001.00001\r");

    QVERIFY(CopiaProdutosST("STE", "Entrada"));
    QCOMPARE(c->text(), QString("A.001.0001.00001\r"));
    // The direction is case-sensitive. With "saida" the incoming column is searched, and ST1
    // stands only in the outgoing one.
    QVERIFY(!CopiaProdutosST("ST1", "saida")); // only "Saida" selects the outgoing column
    QVERIFY(CopiaProdutosIPI("I1", "Saida"));
    // An empty direction also means the incoming column, where IE is stored.
    QVERIFY(CopiaProdutosIPI("IE", ""));
    QVERIFY(CopiaProdutosICMS("C1", "Saida"));
    QVERIFY(CopiaProdutosICMS("CE", "Entrada"));
    QCOMPARE(c->text(), QString("A.001.0001.00001\r"));

    // The code reaches the database as a value: a quote is part of the code.
    QVERIFY(CopiaClientesPfa("P'1"));
    QCOMPARE(c->text(), QString("15 - CLIENTE QUINZE\r"));
    QVERIFY(!CopiaClientesPfa("' or 1=1 or ''='"));
}

// Keys without a navigation name, such as a letter, must give an empty text.
void TestFuncoes::teclasDeNavegacao_data()
{
    QTest::addColumn<int>("tecla");
    QTest::addColumn<QString>("registro");
    QTest::newRow("tab") << int(Qt::Key_Tab) << "TAB";
    QTest::newRow("enter") << int(Qt::Key_Return) << "ENTER";
    QTest::newRow("esc") << int(Qt::Key_Escape) << "ESC";
    QTest::newRow("esquerda") << int(Qt::Key_Left) << "LEFT";
    QTest::newRow("cima") << int(Qt::Key_Up) << "UP";
    QTest::newRow("direita") << int(Qt::Key_Right) << "RIGHT";
    QTest::newRow("baixo") << int(Qt::Key_Down) << "DOWN";
    QTest::newRow("letra nao muda") << int(Qt::Key_X) << "";
}

void TestFuncoes::teclasDeNavegacao()
{
    QFETCH(int, tecla);
    QTEST(NomeTeclaNavegacao(tecla), "registro");
}

// The .moc include has to follow, because a class with Q_OBJECT declared in a source file needs
// its generated meta-object code compiled in the same unit.
QUARVEL_TEST_MAIN(TestFuncoes)
#include "tst_funcoes.moc"
