/*
 * Checks the arithmetic behind Brazilian bank slips: check digits, due-date factor, amount field,
 * the 44-digit barcode and the 47-digit typed line. Tables of rows feed one test function each,
 * first for the small helpers and then for the five bank functions whose results are made of the
 * same parts, so a failure in a helper's table often explains one in a bank's. Refusals are
 * recognised by the text of the ErroBoleto thrown, while a bad typed line is answered with an
 * empty string. No state passes from one row to the next.
 */
#include <QDate>
#include <QTest>

#include "cancellation/BoletoCodigos.h"

using namespace BoletoCodigos;

namespace {
// Amounts in the tables are written with a dot and no thousands mark, as in "1234.56". The result
// is dereferenced at once, so a row's text has to be one that fromC can read.
Decimal dec(const QString &t) { return *Decimal::fromC(t); }
}

/// The codes of the five banks' slips, and the rules they share.
class TestBoletoCodigos : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls X_data before X to build the table, then runs X once for each row. The pair is
    // matched by name alone, so renaming one slot without the other leaves QFETCH with no data.
    void modulos_data();
    void modulos();
    void digitoDasBarras_data();
    void digitoDasBarras();
    void fator_data();
    void fator();
    void valor_data();
    void valor();
    void bancos_data();
    void bancos();
    void recusados_data();
    void recusados();
    void linhaInvalida_data();
    void linhaInvalida();
};

// modulo10 gives a finished digit, but modulo11 gives the bare rest, because the banks turn the
// same rest into different digits. For 566612457800 with base 9 the weighted sum is 229 and the
// rest 9; 11 - 9 makes the manual's 2, while the column holds the 9.
void TestBoletoCodigos::modulos_data()
{
    QTest::addColumn<QString>("digitos");
    QTest::addColumn<int>("m10");
    QTest::addColumn<int>("resto9");
    QTest::addColumn<int>("resto7");
    // Agency 0057, account 12345, carteira 110, number 12345678: the DAC 8 of the bank's manual.
    QTest::newRow("itau manual") << "00571234511012345678" << 8 << 1 << 5;
    // Carteira 19 and number 00000000002: the digit 8 (rest 3, base 7) of Bradesco's manual.
    QTest::newRow("bradesco manual") << "1900000000002" << 5 << 0 << 3;
    // 566612457800: the digit 2 (rest 9, base 9) of Santander's manual.
    QTest::newRow("santander manual") << "566612457800" << 9 << 9 << 4;
    // Sum 10: a multiple of ten gives 0, never 10.
    QTest::newRow("soma multipla de 10") << "19" << 0 << 10 << 10;
    // From the right, 5 x 2 = 10 counts as 1 + 0 and 5 x 1 as 5, so the sum is 6 and the digit 10
    // - 6 = 4. In modulo 11 the weights are 2 and 3: 10 + 15 = 25, rest 3.
    QTest::newRow("soma 6") << "55" << 4 << 3 << 3;
    QTest::newRow("zeros") << "0000" << 0 << 0 << 0;
}

void TestBoletoCodigos::modulos()
{
    QFETCH(QString, digitos);
    QFETCH(int, m10);
    QFETCH(int, resto9);
    QFETCH(int, resto7);
    QCOMPARE(modulo10(digitos), m10);
    // The second argument is the highest weight: from the right the weights run from 2 up to it
    // and start again at 2. In 1900000000002 the 9 is the twelfth digit, so it weighs 5 with base
    // 9 and 7 with base 7; the sums 55 and 69 leave 0 and 3.
    QCOMPARE(modulo11(digitos, 9), resto9);
    QCOMPARE(modulo11(digitos, 7), resto7);
}

// The rows hold 43 digits: the barcode without its own check digit, which goes into the fifth
// position of the finished code.
void TestBoletoCodigos::digitoDasBarras_data()
{
    QTest::addColumn<QString>("digitos43");
    QTest::addColumn<int>("digito");
    // Rests 0, 1 and 10 (11 minus them: 11, 10, 1... the first two not digits) all give 1.
    QTest::newRow("resto 0") << QString(43, QLatin1Char('0')) << 1;
    // With zeros everywhere else, the last digit alone sets the rest, at weight 2: 6 gives 12,
    // rest 1; 5 gives 10, rest 10; 1 gives 2, and 11 - 2 = 9.
    QTest::newRow("resto 1") << QString(42, QLatin1Char('0')) + "6" << 1;
    QTest::newRow("resto 10") << QString(42, QLatin1Char('0')) + "5" << 1;
    QTest::newRow("resto 2") << QString(42, QLatin1Char('0')) + "1" << 9;
}

void TestBoletoCodigos::digitoDasBarras()
{
    QFETCH(QString, digitos43);
    QFETCH(int, digito);
    QCOMPARE(digitoBarras(digitos43), digito);
}

// The factor counts the days from 07/10/1997 in four digits. Day 9999 is 21/02/2025; the next
// would need a fifth digit, so the count goes back to 1000, not to 0000, and a cycle from then on
// lasts 9000 days. 13/10/2049 is day 18999, which is 8999 days after the restart, hence 9999
// again.
void TestBoletoCodigos::fator_data()
{
    QTest::addColumn<QDate>("vencimento");
    QTest::addColumn<QString>("fator");
    QTest::newRow("base") << QDate(1997, 10, 7) << "0000";
    QTest::newRow("dia seguinte a base") << QDate(1997, 10, 8) << "0001";
    QTest::newRow("03/07/2000") << QDate(2000, 7, 3) << "1000";
    QTest::newRow("21/02/2025") << QDate(2025, 2, 21) << "9999";
    // Same factor as 03/07/2000: the four digits alone do not tell which cycle a due date belongs
    // to.
    QTest::newRow("22/02/2025 recomeca em 1000") << QDate(2025, 2, 22) << "1000";
    QTest::newRow("23/02/2025") << QDate(2025, 2, 23) << "1001";
    QTest::newRow("fim do segundo ciclo") << QDate(2049, 10, 13) << "9999";
    QTest::newRow("terceiro ciclo") << QDate(2049, 10, 14) << "1000";
}

void TestBoletoCodigos::fator()
{
    QFETCH(QDate, vencimento);
    QFETCH(QString, fator);
    QCOMPARE(fatorVencimento(vencimento), fator);
}

// The field is the amount in cents, without separators, filled with zeros on the left to ten
// digits.
void TestBoletoCodigos::valor_data()
{
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("campo");
    QTest::newRow("1.234,56") << "1234.56" << "0000123456";
    // In binary floating point 0.29 x 100 comes out just under 29, and a cut to whole cents would
    // give 28. The row holds the conversion to exact decimals.
    QTest::newRow("0,29") << "0.29" << "0000000029";
    QTest::newRow("zero") << "0" << "0000000000";
    // 10.005 is 1000.5 cents, an exact tie, and it goes up to 1001. Cutting, or rounding ties to
    // the even cent, would give 1000.
    QTest::newRow("tres casas arredonda") << "10.005" << "0000001001";
    // The largest amount that fits; one cent more is the 100000000.00 refused in recusados.
    QTest::newRow("maior que cabe") << "99999999.99" << "9999999999";
    // 2147483648 cents is one more than a signed 32-bit integer can hold.
    QTest::newRow("acima do inteiro de 32 bits") << "21474836.48" << "2147483648";
}

void TestBoletoCodigos::valor()
{
    QFETCH(QString, valor);
    QFETCH(QString, campo);
    QCOMPARE(campoValor(dec(valor)), campo);
}

// The pieces follow the parameter order of each bank's function, so their count and meaning change
// with the bank. Due dates on 21/02/2025 and 22/02/2025 put rows on both sides of the factor's
// restart.
void TestBoletoCodigos::bancos_data()
{
    QTest::addColumn<int>("banco");
    QTest::addColumn<QStringList>("pecas");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QDate>("vencimento");
    QTest::addColumn<QString>("barras");
    QTest::addColumn<QString>("linha");
    QTest::addColumn<QString>("nossoNumero");
    QTest::addColumn<QString>("digito");
    // The barcode in parts: 341 and 9, check digit 4, factor 9999, cents 0000123457, then 25
    // digits laid out by the bank: carteira 109, number 12345678, its digit 0, agency 0057,
    // account 12345 with digit 7, and 000. The number's digit is modulo 10 over agency, account,
    // carteira and number, whose sum here is 80.
    QTest::newRow("itau vence 21/02/2025") << 341 << QStringList{"109", "0057", "12345", "7", "12345678"} << QString("1234.57") << QDate(2025, 2, 21)
        << QString("34194999900001234571091234567800057123457000")
        << QString("34191.09123  34567.800056  71234.570001  4  99990000123457") << QString("12345678") << QString("0");
    // One day later the factor and the general check digit change, from 9999 and 4 to 1000 and 1.
    // The first three fields of the line stay the same, as they carry only the bank, the 9 and the
    // bank's own 25 digits.
    QTest::newRow("itau vence 22/02/2025") << 341 << QStringList{"109", "0057", "12345", "7", "12345678"} << QString("1234.57") << QDate(2025, 2, 22)
        << QString("34191100000001234571091234567800057123457000")
        << QString("34191.09123  34567.800056  71234.570001  1  10000000123457") << QString("12345678") << QString("0");
    QTest::newRow("itau centavos impares") << 341 << QStringList{"175", "1234", "54321", "0", "00000981"} << QString("0.29") << QDate(2026, 3, 15)
        << QString("34196138600000000291750000098141234543210000")
        << QString("34191.75009  00098.141237  45432.100001  6  13860000000029") << QString("00000981") << QString("4");
    // Carteira and number with base 7: 9 x 7 + 2 x 2 = 67 leaves 1, and 11 - 1 = 10 is no single
    // digit, so the letter P stands for it. The P stays out of the barcode, whose last part is
    // 1234 09 00000000002 0012345 0.
    QTest::newRow("bradesco resto 1 da P") << 237 << QStringList{"09", "1234", "0012345", "2"} << QString("99.99") << QDate(2025, 2, 21)
        << QString("23791999900000099991234090000000000200123450")
        << QString("23791.23405 90000.000001 02001.234505 1 99990000009999") << QString("00000000002") << QString("P");
    // 9 x 7 + 7 x 2 = 77 leaves 0, which gives the digit 0.
    QTest::newRow("bradesco resto 0 da 0") << 237 << QStringList{"09", "1234", "0012345", "7"} << QString("99.99") << QDate(2025, 2, 22)
        << QString("23796100000000099991234090000000000700123450")
        << QString("23791.23405 90000.000001 07001.234504 6 10000000009999") << QString("00000000007") << QString("0");
    QTest::newRow("bradesco centavos impares") << 237 << QStringList{"19", "0301", "0004567", "00000000002"} << QString("0.01") << QDate(2026, 12, 31)
        << QString("23794167700000000010301190000000000200045670")
        << QString("23790.30113 90000.000001 02000.456703 4 16770000000001") << QString("00000000002") << QString("8");
    // The three Santander rows cover the rests that need care: 5 x 2 = 10 leaves 10, and 11 - 10 =
    // 1; 14 gives 4 x 2 + 1 x 3 = 11, rest 0, digit 0; 6 x 2 = 12 leaves 1, and the 10 that
    // follows from it is written as 0.
    QTest::newRow("santander resto 10 da 1") << 33 << QStringList{"1234567", "101", "5"} << QString("1000.33") << QDate(2025, 2, 21)
        << QString("03398999900001000339123456700000000000510101")
        << QString("03399.12347  56700.000005  00005.101019  8  99990000100033") << QString("000000000005") << QString("1");
    QTest::newRow("santander resto 0 da 0") << 33 << QStringList{"1234567", "101", "14"} << QString("1000.33") << QDate(2025, 2, 22)
        << QString("03398100000001000339123456700000000001400101")
        << QString("03399.12347  56700.000005  00014.001010  8  10000000100033") << QString("000000000014") << QString("0");
    QTest::newRow("santander resto 1 da 0") << 33 << QStringList{"7654321", "102", "6"} << QString("0.77") << QDate(2026, 5, 5)
        << QString("03398143700000000779765432100000000000600102")
        << QString("03399.76540  32100.000002  00006.001028  8  14370000000077") << QString("000000000006") << QString("0");
    // The number comes back whole, with the year 25, a 2, the sequence 00007 and the check digit
    // at its end. That is why the digito column is empty in the Sicredi rows.
    QTest::newRow("sicredi nosso numero resto 10 da 0") << 748 << QStringList{"0100", "02", "12345", "25", "7"} << QString("2500.01") << QDate(2025, 2, 21)
        << QString("74894999900002500011125200007001000212345109")
        << QString("74891.12529 00007.001001 02123.451094 4 99990000250001") << QString("252000070") << QString("");
    QTest::newRow("sicredi campo livre resto 10 da 0") << 748 << QStringList{"0100", "02", "12345", "25", "5"} << QString("2500.01") << QDate(2025, 2, 22)
        << QString("74896100000002500011125200005501000212345100")
        << QString("74891.12529 00005.501002 02123.451003 6 10000000250001") << QString("252000055") << QString("");
    QTest::newRow("sicredi centavos impares") << 748 << QStringList{"0718", "15", "54321", "26", "123"} << QString("19.99") << QDate(2026, 8, 1)
        << QString("74894152500000019991126200123407181554321100")
        << QString("74891.12628 00123.407181 15543.211005 4 15250000001999") << QString("262001234") << QString("");
    // The number is returned with eleven digits, but the barcode carries ten: 000000, convênio
    // 1234567, 0001234567, carteira 17. Its digit 4 is modulo 10: 5 + 6 + 1 + 4 + 6 + 2 + 2 = 26.
    QTest::newRow("bb vence 21/02/2025") << 1 << QStringList{"1234567", "17", "1234567"} << QString("5432.19") << QDate(2025, 2, 21)
        << QString("00196999900005432190000001234567000123456717")
        << QString("00190.00009  01234.567004  01234.567178  6  99990000543219") << QString("00001234567") << QString("4");
    QTest::newRow("bb vence 22/02/2025") << 1 << QStringList{"1234567", "17", "1234567"} << QString("5432.19") << QDate(2025, 2, 22)
        << QString("00191100000005432190000001234567000123456717")
        << QString("00190.00009  01234.567004  01234.567178  1  10000000543219") << QString("00001234567") << QString("4");
    // Short pieces are filled with zeros on the left, the convênio to seven digits and the number
    // 45 to 0000000045 in the barcode.
    QTest::newRow("bb convenio 123 vira 0000123") << 1 << QStringList{"123", "18", "45"} << QString("0.03") << QDate(2026, 1, 2)
        << QString("00197131400000000030000000000123000000004518")
        << QString("00190.00009  00000.123000  00000.045187  7  13140000000003") << QString("00000000045") << QString("5");
}

void TestBoletoCodigos::bancos()
{
    QFETCH(int, banco);
    QFETCH(QStringList, pecas);
    QFETCH(QString, valor);
    QFETCH(QDate, vencimento);
    QFETCH(QString, barras);
    QFETCH(QString, linha);
    QFETCH(QString, nossoNumero);
    QFETCH(QString, digito);
    const Decimal v = dec(valor);
    // With a bank number that has no case, c stays as constructed and the comparisons below run on
    // it; a new bank needs its case here and in recusados.
    Codigos c;
    switch (banco) {
    case 341:
        c = itau(pecas[0], pecas[1], pecas[2], pecas[3], pecas[4], v, vencimento);
        break;
    case 237:
        c = bradesco(pecas[0], pecas[1], pecas[2], pecas[3], v, vencimento);
        break;
    case 33:
        c = santander(pecas[0], pecas[1], pecas[2], v, vencimento);
        break;
    case 748:
        c = sicredi(pecas[0], pecas[1], pecas[2], pecas[3], pecas[4], v, vencimento);
        break;
    case 1:
        c = bancoBrasil(pecas[0], pecas[1], pecas[2], v, vencimento);
        break;
    }
    QCOMPARE(c.barras, barras);
    QCOMPARE(c.linha, linha);
    QCOMPARE(c.nossoNumero, nossoNumero);
    QCOMPARE(c.digito, digito);
    QCOMPARE(c.barras.size(), 44);
    // The separators are removed from a copy, as c.linha is still needed. The banks space the line
    // differently: two spaces between fields for Itaú, Santander and Banco do Brasil, one for
    // Bradesco and Sicredi, and barrasDaLinha has to read both.
    QCOMPARE(QString(c.linha).remove(QLatin1Char('.')).remove(QLatin1Char(' ')).size(), 47);
    // The line leads back to the barcode.
    QCOMPARE(barrasDaLinha(c.linha), c.barras);
}

void TestBoletoCodigos::recusados_data()
{
    QTest::addColumn<int>("banco");
    QTest::addColumn<QStringList>("pecas");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QDate>("vencimento");
    QTest::addColumn<QString>("mensagem");
    // Good pieces, for the rows that spoil only the amount or the due date. Within this function
    // the name hides the function itau.
    const QStringList itau{"109", "0057", "12345", "7", "12345678"};
    QTest::newRow("valor acima de dez digitos") << 341 << itau << "100000000.00" << QDate(2026, 1, 1)
                                              << "Valor do boleto acima de 99.999.999,99, que o código de barras não comporta: 100.000.000,00.";
    // The amount is refused before the pieces are looked at.
    QTest::newRow("valor antes das pecas") << 341 << QStringList{"1X9", "0057", "12345", "7", "12345678"}
                                           << "100000000.00" << QDate(2026, 1, 1)
                                           << "Valor do boleto acima de 99.999.999,99, que o código de barras não comporta: 100.000.000,00.";
    QTest::newRow("valor negativo") << 341 << itau << "-1.00" << QDate(2026, 1, 1) << "Valor do boleto negativo: -1,00.";
    QTest::newRow("vencimento antes da base") << 341 << itau << "1.00" << QDate(1997, 10, 6)
                                              << "Vencimento do boleto anterior a 07/10/1997: 06/10/1997.";
    QTest::newRow("sem vencimento") << 341 << itau << "1.00" << QDate() << "Vencimento do boleto não informado.";
    QTest::newRow("nosso numero itau longo") << 341 << QStringList{"109", "0057", "12345", "7", "123456789"} << "1.00"
                                             << QDate(2026, 1, 1)
                                             << "Nosso número do boleto com 9 dígitos: \"123456789\" (o banco pede 8).";
    QTest::newRow("conta com letra") << 341 << QStringList{"109", "0057", "1234X", "7", "12345678"} << "1.00"
                                     << QDate(2026, 1, 1) << "Conta do boleto deve conter somente números: \"1234X\".";
    QTest::newRow("beneficiario santander longo") << 33 << QStringList{"12345678", "101", "5"} << "1.00" << QDate(2026, 1, 1)
                                                  << "Código do beneficiário do boleto com 8 dígitos: \"12345678\" (o banco pede 7).";
    // A lone space counts as a missing piece, not as one of the wrong length.
    QTest::newRow("convenio bb em branco") << 1 << QStringList{" ", "17", "5"} << "1.00" << QDate(2026, 1, 1)
                                           << "Convênio do boleto não informado.";
    QTest::newRow("bradesco agencia longa") << 237 << QStringList{"09", "12345", "0012345", "7"} << "1.00"
                                            << QDate(2026, 1, 1)
                                            << "Agência do boleto com 5 dígitos: \"12345\" (o banco pede 4).";
    QTest::newRow("sicredi posto longo") << 748 << QStringList{"0100", "123", "12345", "25", "7"} << "1.00"
                                         << QDate(2026, 1, 1) << "Posto do boleto com 3 dígitos: \"123\" (o banco pede 2).";
}

void TestBoletoCodigos::recusados()
{
    QFETCH(int, banco);
    QFETCH(QStringList, pecas);
    QFETCH(QString, valor);
    QFETCH(QDate, vencimento);
    QFETCH(QString, mensagem);
    const Decimal v = dec(valor);
    try {
        switch (banco) {
        case 341:
            itau(pecas[0], pecas[1], pecas[2], pecas[3], pecas[4], v, vencimento);
            break;
        case 237:
            bradesco(pecas[0], pecas[1], pecas[2], pecas[3], v, vencimento);
            break;
        case 33:
            santander(pecas[0], pecas[1], pecas[2], v, vencimento);
            break;
        case 748:
            sicredi(pecas[0], pecas[1], pecas[2], pecas[3], pecas[4], v, vencimento);
            break;
        case 1:
            bancoBrasil(pecas[0], pecas[1], pecas[2], v, vencimento);
            break;
        }
        // Reached only if the bank's function returned without throwing, so a row that is no
        // longer refused fails here instead of passing silently.
        QFAIL("o boleto foi calculado");
    } catch (const ErroBoleto &e) {
        // The whole text is compared, including the offending value and the length the bank asks
        // for, so a change of wording must be made in the table too.
        QCOMPARE(e.mensagem(), mensagem);
    }
}

void TestBoletoCodigos::linhaInvalida_data()
{
    QTest::addColumn<QString>("linha");
    const QString boa = QStringLiteral("34191.09123  34567.800056  71234.570001  4  99990000123457");
    QTest::newRow("boa") << boa;
    // Positions count the dots and spaces. Index 10 is the check digit of the first field:
    // 341910912 sums 37, which asks for 3, so the 4 is wrong. Index 38 is the check digit of the
    // third field.
    QTest::newRow("digito do campo 1 errado") << QString(boa).replace(10, 1, QLatin1Char('4'));
    QTest::newRow("digito do campo 3 errado") << QString(boa).replace(38, 1, QLatin1Char('2'));
    // Without its last character the line has 46 digits instead of 47.
    QTest::newRow("curta") << boa.chopped(1);
    QTest::newRow("letra") << QString(boa).replace(0, 1, QLatin1Char('A'));
}

void TestBoletoCodigos::linhaInvalida()
{
    QFETCH(QString, linha);
    const QString barras = barrasDaLinha(linha);
    // The tag is a plain char pointer; the QByteArray makes this a comparison of text rather than
    // of addresses.
    if (QByteArray(QTest::currentDataTag()) == "boa")
        QCOMPARE(barras, QStringLiteral("34194999900001234571091234567800057123457000"));
    else
        QVERIFY(barras.isEmpty());
}

// Nothing here needs a window, so a QCoreApplication is enough. The class with Q_OBJECT lives in
// this .cpp, which is why the generated .moc must be included after it.
QTEST_GUILESS_MAIN(TestBoletoCodigos)
#include "tst_boleto_codigos.moc"
