/*
 * Checks that records of fixed-width fields are written and read back by one and the same
 * declaration. The helpers build a LayoutFixo; EscritorFixo turns a list of values, one per field
 * in order, into a line ended by CR LF, and le takes the bytes apart again by that layout. A
 * refused record adds a message to the caller's list and leaves the content and the counts as they
 * were. For damaged input the reader's first error must name the line, the field and the record.
 * Every test builds its own layout, so no state passes from one to another.
 */
#include <QTest>

#include "platform/files/RegistrosFixos.h"

using namespace fixos;

// The data tables keep these types in their columns, which go through Qt's meta-type system. The
// macro specialises a Qt template, so it stands at global scope with qualified names.
Q_DECLARE_METATYPE(fixos::CodigoPagina)
Q_DECLARE_METATYPE(fixos::Codificacao)
Q_DECLARE_METATYPE(fixos::ValorFixo)

namespace {

// Sets what every field needs; decimais and literal keep their defaults until the caller fills
// them in.
CampoFixo campo(int n, int w, Codificacao c, const QString &fonte = {})
{
    CampoFixo f;
    f.numero = n;
    f.largura = w;
    f.codificacao = c;
    f.fonte = fonte;
    return f;
}

// Field 1 of every record: a literal exactly as wide as its code, so "AB" takes 2 columns and
// "ABC1" takes 4, and the next field starts right behind it.
CampoFixo codigo(const QString &c)
{
    CampoFixo f = campo(1, int(c.size()), Codificacao::Literal, QStringLiteral("código"));
    f.literal = c;
    return f;
}

/// A small format of two records whose codes start alike ("AB" and "ABC1"): a name, an amount
/// and a date; a count and a digits-only code.
LayoutFixo layout(CodigoPagina pagina)
{
    // Eight columns have to hold the sign, the point and both decimals: -12.35 takes six of them
    // and is padded on the left with two spaces.
    CampoFixo valor = campo(3, 8, Codificacao::Valor, QStringLiteral("valor"));
    valor.decimais = 2;
    return LayoutFixo({{QStringLiteral("AB"),
                        {codigo(QStringLiteral("AB")), campo(2, 6, Codificacao::Texto, QStringLiteral("nome")), valor,
                         campo(4, 10, Codificacao::Data, QStringLiteral("data"))}},
                       {QStringLiteral("ABC1"),
                        {codigo(QStringLiteral("ABC1")), campo(2, 3, Codificacao::Numero, QStringLiteral("quantidade")),
                         campo(3, 4, Codificacao::Digitos, QStringLiteral("código"))}}},
                      pagina, [](const QString &t) { return t.toUpper(); });
}

} // namespace

// QTest calls each slot once for every row its "_data" twin adds; contaRegistros has no twin and
// runs once.
class TestRegistrosFixos : public QObject
{
    Q_OBJECT
private slots:
    void escreveELe_data();
    void escreveELe();
    void recusaNaEscrita_data();
    void recusaNaEscrita();
    void leitorAponta_data();
    void leitorAponta();
    void camposFiscais_data();
    void camposFiscais();
    void contaRegistros();
};

void TestRegistrosFixos::escreveELe_data()
{
    QTest::addColumn<CodigoPagina>("pagina");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<qint64>("unidades");
    QTest::addColumn<int>("escala");
    QTest::addColumn<QByteArray>("arquivo");
    // "JOÃO SILVA" is cut to the six characters "JOÃO S". -12345 with scale 3 is -12.345 and
    // becomes -12.35, away from zero.
    QTest::newRow("1252: cleaned and cut, amount rounded half away from zero")
        << CodigoPagina::Windows1252 << QStringLiteral("joão silva") << qint64(-12345) << 3
        << QByteArray("ABJO\xc3O S  -12.352026-01-31\r\nABC100742  \r\n");
    // "ÇÃO" is three characters in five bytes and still gets three spaces to fill six columns;
    // four more spaces then bring "5.00" to its eight.
    QTest::newRow("UTF-8: widths in characters, not bytes")
        << CodigoPagina::Utf8 << QStringLiteral("ção") << qint64(5) << 0
        << QByteArray("AB\xc3\x87\xc3\x83O       5.002026-01-31\r\nABC100742  \r\n");
}

void TestRegistrosFixos::escreveELe()
{
    QFETCH(CodigoPagina, pagina);
    QFETCH(QString, nome);
    QFETCH(qint64, unidades);
    QFETCH(int, escala);
    QFETCH(QByteArray, arquivo);
    const LayoutFixo l = layout(pagina);
    EscritorFixo e(l);
    QStringList erros;
    // The values follow the order of the fields. The first is left empty because the code comes
    // from the literal in the layout.
    QVERIFY(e.registro(*l.registro(QStringLiteral("AB")), {{}, nome, Quantia{unidades, escala}, QDate(2026, 1, 31)}, erros));
    // The digits-only field drops the dash of "4-2" and pads on the right to "42  "; the count 7
    // is filled with zeros to "007".
    QVERIFY(e.registro(*l.registro(QStringLiteral("ABC1")), {{}, qint64(7), QStringLiteral("4-2")}, erros));
    QCOMPARE(erros, QStringList());
    QCOMPARE(e.conteudo(), arquivo);
    // What was written reads back, field by field, by the same declaration.
    const ArquivoLido lido = le(l, e.conteudo());
    // first() needs a non-empty list, hence the empty message when there are no errors.
    QVERIFY2(lido.valido(), lido.erros.isEmpty() ? "" : qPrintable(lido.erros.first().texto()));
    QCOMPARE(lido.registros.size(), 2);
    QCOMPARE(lido.registros.at(1).codigo, QStringLiteral("ABC1"));
    // Fields are asked for by their number, counted from 1 with the code as the first, and come
    // back with their padding.
    QCOMPARE(lido.registros.at(1).campo(3), QStringLiteral("42  "));
    QCOMPARE(lido.registros.at(0).campo(4), QStringLiteral("2026-01-31"));
}

void TestRegistrosFixos::recusaNaEscrita_data()
{
    QTest::addColumn<CodigoPagina>("pagina");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<qint64>("unidades");
    QTest::addColumn<QString>("motivo");
    // 123456789 with scale 0 needs its two decimals as well: "123456789.00" is 12 characters for a
    // field of 8.
    QTest::newRow("amount wider than its field") << CodigoPagina::Windows1252 << QStringLiteral("a") << qint64(123456789)
                                                 << QStringLiteral("valor (AB campo 3)");
    QTest::newRow("a character outside Windows-1252") << CodigoPagina::Windows1252 << QStringLiteral("ж") << qint64(1)
                                                      << QStringLiteral("Windows-1252");
}

void TestRegistrosFixos::recusaNaEscrita()
{
    QFETCH(CodigoPagina, pagina);
    QFETCH(QString, nome);
    QFETCH(qint64, unidades);
    QFETCH(QString, motivo);
    const LayoutFixo l = layout(pagina);
    EscritorFixo e(l);
    QStringList erros;
    // The date is valid and the scale is 0 in both rows, so the name or the amount is the only
    // cause of refusal and exactly one message is expected.
    QVERIFY(!e.registro(*l.registro(QStringLiteral("AB")), {{}, nome, Quantia{unidades, 0}, QDate(2026, 1, 31)}, erros));
    QCOMPARE(erros.size(), 1);
    QVERIFY2(erros.first().contains(motivo), qPrintable(erros.first()));
    // A refused record leaves no line behind.
    QCOMPARE(e.conteudo(), QByteArray());
}

void TestRegistrosFixos::leitorAponta_data()
{
    QTest::addColumn<QByteArray>("arquivo");
    QTest::addColumn<int>("linha");
    QTest::addColumn<int>("campo");
    QTest::addColumn<QString>("registro");
    // Field 0 stands for the line as a whole. Here the line has 10 characters instead of 11, but
    // its code was recognised and is named.
    QTest::newRow("line one character short") << QByteArray("ABC1007  4\r\n") << 1 << 0 << QStringLiteral("ABC1");
    QTest::newRow("letters in a count") << QByteArray("ABC10x7   4\r\n") << 1 << 2 << QStringLiteral("ABC1");
    // The amount's columns hold "    12,3", with a comma and one decimal, where the writer would
    // put "12.30".
    QTest::newRow("amount without its decimals") << QByteArray("ABJOAO      12,32026-01-31\r\n") << 1 << 3 << QStringLiteral("AB");
    // The first line is good, which shows that lines are counted from 1 and that the error belongs
    // to the second.
    QTest::newRow("a date that does not exist") << QByteArray("ABC10074   \r\nABJOAO      1.002026-02-30\r\n") << 2 << 4
                                                << QStringLiteral("AB");
    QTest::newRow("unknown code") << QByteArray("ZZ\r\n") << 1 << 0 << QString();
    // The line has its full 11 characters, so the byte alone is at fault. The record stays empty
    // although the line starts with a known code.
    QTest::newRow("a byte Windows-1252 leaves undefined") << QByteArray("ABC1007\x81  4\r\n") << 1 << 0 << QString();
    // All 11 characters are there and only the line end is missing; again no record is named.
    QTest::newRow("last line without CR LF") << QByteArray("ABC1007   4") << 1 << 0 << QString();
}

void TestRegistrosFixos::leitorAponta()
{
    QFETCH(QByteArray, arquivo);
    QFETCH(int, linha);
    QFETCH(int, campo);
    QFETCH(QString, registro);
    const ArquivoLido lido = le(layout(CodigoPagina::Windows1252), arquivo);
    QVERIFY(!lido.valido());
    const ErroFixo &e = lido.erros.first();
    QCOMPARE(e.linha, linha);
    QCOMPARE(e.campo, campo);
    QCOMPARE(e.registro, registro);
}

void TestRegistrosFixos::camposFiscais_data()
{
    // One record "FF": its code and the field under test (width, decimals); the line written
    // (empty: refused) or the words the refusal holds besides the record and the field.
    QTest::addColumn<Codificacao>("codificacao");
    QTest::addColumn<int>("largura");
    QTest::addColumn<int>("decimais");
    // The rows wrap their values in ValorFixo(...) because QTest wants the streamed type to be
    // exactly the one the column was declared with.
    QTest::addColumn<ValorFixo>("valor");
    QTest::addColumn<QByteArray>("linha");
    QTest::addColumn<QString>("motivo");
    using C = Codificacao;
    QTest::newRow("date as yyyymmdd") << C::DataCompacta << 8 << 0 << ValorFixo(QDate(2026, 2, 3)) << QByteArray("FF20260203")
                                      << QString();
    // An invalid QDate is refused and not written as blanks or zeros.
    QTest::newRow("date missing") << C::DataCompacta << 8 << 0 << ValorFixo(QDate()) << QByteArray()
                                  << QStringLiteral("data não informada");
    QTest::newRow("amount, two decimals implied") << C::ValorSemPonto << 13 << 2 << ValorFixo(Quantia{123456, 2})
                                                  << QByteArray("FF0000000123456") << QString();
    // 12345 with scale 3 is 12.345, rounded to 12.35 and written without its point as 1235, then
    // filled with zeros to six digits.
    QTest::newRow("amount rounded to its decimals") << C::ValorSemPonto << 6 << 2 << ValorFixo(Quantia{12345, 3})
                                                    << QByteArray("FF001235") << QString();
    // 15 with scale 1 is 1.5. It is brought to two decimals, 150, before the zeros go in front;
    // writing 15 would mean 0.15.
    QTest::newRow("amount with fewer decimals than the field") << C::ValorSemPonto << 6 << 2 << ValorFixo(Quantia{15, 1})
                                                               << QByteArray("FF000150") << QString();
    // A plain integer counts whole units: 12 with three decimals is 12000.
    QTest::newRow("quantity, three decimals implied") << C::ValorSemPonto << 11 << 3 << ValorFixo(qint64(12))
                                                      << QByteArray("FF00000012000") << QString();
    // An absent value is written as zero in this encoding, whereas an absent date is refused.
    QTest::newRow("zero amount") << C::ValorSemPonto << 4 << 2 << ValorFixo() << QByteArray("FF0000") << QString();
    QTest::newRow("amount exactly as wide as its field") << C::ValorSemPonto << 4 << 2 << ValorFixo(Quantia{9999, 2})
                                                         << QByteArray("FF9999") << QString();
    QTest::newRow("amount wider than its field") << C::ValorSemPonto << 4 << 2 << ValorFixo(Quantia{10000, 2})
                                                 << QByteArray() << QStringLiteral("10000 tem 5 algarismos e o campo tem 4");
    QTest::newRow("negative amount") << C::ValorSemPonto << 6 << 2 << ValorFixo(Quantia{-100, 2}) << QByteArray()
                                     << QStringLiteral("negativo");
    // A text is not parsed, even when it reads like an amount.
    QTest::newRow("text where an amount goes") << C::ValorSemPonto << 6 << 2 << ValorFixo(QStringLiteral("12,50"))
                                               << QByteArray() << QStringLiteral("não é um valor");
    // The spaces around the text are removed first; the 12 digits that remain are padded on the
    // right to 14.
    QTest::newRow("registration as given") << C::Inscricao << 14 << 0 << ValorFixo(QStringLiteral(" 110042490114 "))
                                           << QByteArray("FF110042490114  ") << QString();
    QTest::newRow("registration empty: ISENTO") << C::Inscricao << 14 << 0 << ValorFixo(QStringLiteral("   "))
                                                << QByteArray("FFISENTO        ") << QString();
    QTest::newRow("registration absent: ISENTO") << C::Inscricao << 14 << 0 << ValorFixo() << QByteArray("FFISENTO        ")
                                                 << QString();
    QTest::newRow("registration wider than its field") << C::Inscricao << 4 << 0 << ValorFixo(QStringLiteral("12345"))
                                                       << QByteArray() << QStringLiteral("tem 5 caracteres e o campo tem 4");
    // The word put in for an absent registration has to fit as well: ISENTO has 6 characters.
    QTest::newRow("ISENTO wider than its field") << C::Inscricao << 4 << 0 << ValorFixo() << QByteArray()
                                                 << QStringLiteral("tem 6 caracteres e o campo tem 4");
    // Encodings of a fixed text: a field declared narrower than its text is refused, never a longer line.
    QTest::newRow("dashed date in a field of 8") << C::Data << 8 << 0 << ValorFixo(QDate(2026, 2, 3)) << QByteArray()
                                                 << QStringLiteral("tem 10 caracteres e o campo tem 8");
    QTest::newRow("moment in a field of 10") << C::DataHora << 10 << 0 << ValorFixo(QDateTime(QDate(2026, 2, 3), QTime(1, 2, 3)))
                                             << QByteArray() << QStringLiteral("tem 19 caracteres e o campo tem 10");
}

void TestRegistrosFixos::camposFiscais()
{
    QFETCH(Codificacao, codificacao);
    QFETCH(int, largura);
    QFETCH(int, decimais);
    QFETCH(ValorFixo, valor);
    QFETCH(QByteArray, linha);
    QFETCH(QString, motivo);
    CampoFixo f = campo(2, largura, codificacao, QStringLiteral("campo em teste"));
    f.decimais = decimais;
    // A layout of a single record, with the code page and the text cleaning left at their
    // defaults.
    const LayoutFixo l({{QStringLiteral("FF"), {codigo(QStringLiteral("FF")), f}}});
    EscritorFixo e(l);
    QStringList erros;
    const bool escrito = e.registro(*l.registro(QStringLiteral("FF")), {{}, valor}, erros);
    // An empty expected line marks a row that must be refused; the checks for written lines
    // further down do not apply to it.
    if (linha.isEmpty()) {
        QVERIFY(!escrito);
        QCOMPARE(erros.size(), 1);
        // The record and the field are named, then why.
        QVERIFY2(erros.first().startsWith(QStringLiteral("campo em teste (FF campo 2): ")), qPrintable(erros.first()));
        QVERIFY2(erros.first().contains(motivo), qPrintable(erros.first()));
        QCOMPARE(e.conteudo(), QByteArray());
        QCOMPARE(e.quantos(QStringLiteral("FF")), 0);
        return;
    }
    QVERIFY2(escrito, qPrintable(erros.join(u'\n')));
    // The rows leave out the line end, so it is added here.
    QCOMPARE(e.conteudo(), linha + "\r\n");
    // The reader takes back what the writer wrote.
    const ArquivoLido lido = le(l, e.conteudo());
    QVERIFY2(lido.valido(), lido.erros.isEmpty() ? "" : qPrintable(lido.erros.first().texto()));
}

void TestRegistrosFixos::contaRegistros()
{
    const LayoutFixo l = layout(CodigoPagina::Windows1252);
    // Both codes are declared in the layout, so the results are dereferenced without a check.
    const RegistroFixo &ab = *l.registro(QStringLiteral("AB"));
    const RegistroFixo &abc = *l.registro(QStringLiteral("ABC1"));
    EscritorFixo e(l);
    QStringList erros;
    for (int i = 0; i < 3; ++i)
        QVERIFY(e.registro(ab, {{}, QStringLiteral("x"), Quantia{i, 0}, QDate(2026, 1, 31)}, erros));
    // 7 fits the three columns of the count. The 7000 tried next has four digits and is refused,
    // so the total is 3 + 1 = 4.
    QVERIFY(e.registro(abc, {{}, qint64(7), QStringLiteral("4")}, erros));
    // A refused record is not counted.
    QVERIFY(!e.registro(abc, {{}, qint64(7000), QStringLiteral("4")}, erros));
    QCOMPARE(e.quantos(QStringLiteral("AB")), 3);
    QCOMPARE(e.quantos(QStringLiteral("ABC1")), 1);
    // Asking for a code the layout does not declare gives 0.
    QCOMPARE(e.quantos(QStringLiteral("ZZ")), 0);
    QCOMPARE(e.total(), 4);
    // The reader must find as many records as the writer counted.
    QCOMPARE(le(l, e.conteudo()).registros.size(), 4);
}

// No window is needed, so the test runs on a QCoreApplication.
QTEST_GUILESS_MAIN(TestRegistrosFixos)
#include "tst_registrosfixos.moc"
