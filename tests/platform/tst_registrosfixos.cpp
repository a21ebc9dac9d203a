#include <QTest>

#include "platform/files/RegistrosFixos.h"

using namespace fixos;

Q_DECLARE_METATYPE(fixos::CodigoPagina)

namespace {

CampoFixo campo(int n, int w, Codificacao c, const QString &fonte = {})
{
    CampoFixo f;
    f.numero = n;
    f.largura = w;
    f.codificacao = c;
    f.fonte = fonte;
    return f;
}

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
};

void TestRegistrosFixos::escreveELe_data()
{
    QTest::addColumn<CodigoPagina>("pagina");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<qint64>("unidades");
    QTest::addColumn<int>("escala");
    QTest::addColumn<QByteArray>("arquivo");
    QTest::newRow("1252: cleaned and cut, amount rounded half away from zero")
        << CodigoPagina::Windows1252 << QStringLiteral("joão silva") << qint64(-12345) << 3
        << QByteArray("ABJO\xc3O S  -12.352026-01-31\r\nABC100742  \r\n");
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
    QVERIFY(e.registro(*l.registro(QStringLiteral("AB")), {{}, nome, Quantia{unidades, escala}, QDate(2026, 1, 31)}, erros));
    QVERIFY(e.registro(*l.registro(QStringLiteral("ABC1")), {{}, qint64(7), QStringLiteral("4-2")}, erros));
    QCOMPARE(erros, QStringList());
    QCOMPARE(e.conteudo(), arquivo);
    // What was written reads back, field by field, by the same declaration.
    const ArquivoLido lido = le(l, e.conteudo());
    QVERIFY2(lido.valido(), lido.erros.isEmpty() ? "" : qPrintable(lido.erros.first().texto()));
    QCOMPARE(lido.registros.size(), 2);
    QCOMPARE(lido.registros.at(1).codigo, QStringLiteral("ABC1"));
    QCOMPARE(lido.registros.at(1).campo(3), QStringLiteral("42  "));
    QCOMPARE(lido.registros.at(0).campo(4), QStringLiteral("2026-01-31"));
}

void TestRegistrosFixos::recusaNaEscrita_data()
{
    QTest::addColumn<CodigoPagina>("pagina");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<qint64>("unidades");
    QTest::addColumn<QString>("motivo");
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
    QTest::newRow("line one character short") << QByteArray("ABC1007  4\r\n") << 1 << 0 << QStringLiteral("ABC1");
    QTest::newRow("letters in a count") << QByteArray("ABC10x7   4\r\n") << 1 << 2 << QStringLiteral("ABC1");
    QTest::newRow("amount without its decimals") << QByteArray("ABJOAO      12,32026-01-31\r\n") << 1 << 3 << QStringLiteral("AB");
    QTest::newRow("a date that does not exist") << QByteArray("ABC10074   \r\nABJOAO      1.002026-02-30\r\n") << 2 << 4
                                                << QStringLiteral("AB");
    QTest::newRow("unknown code") << QByteArray("ZZ\r\n") << 1 << 0 << QString();
    QTest::newRow("a byte Windows-1252 leaves undefined") << QByteArray("ABC1007\x81  4\r\n") << 1 << 0 << QString();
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

QTEST_GUILESS_MAIN(TestRegistrosFixos)
#include "tst_registrosfixos.moc"
