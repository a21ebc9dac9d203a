/*
 * Checks the request text of an NF-e in both directions: notes built in memory go through
 * montaPedidoComercial and the result is compared with stored files or read back by lePedido.
 * Lower down, formataCampo is tested field by field; higher up, verificaOrdemComercial checks the
 * sequence of records and gravaPedido the file on disk. A refused note gives messages and no
 * content, a damaged file gives errors with record, line and field. Most tests start from base(),
 * change one thing and look at one field, so changing that fixture affects many rows at once.
 */
#include <functional>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "nfe/EscritorPedido.h"
#include "nfe/LeitorPedido.h"
#include "nfe/RegistrosPedido.h"
#include "arquivos_pedido_fixture.h"
#include "pedido_fixture.h"
#include "platform/files/Win1252.h"
#include "TestDatabase.h"

using namespace nfe;
using namespace pedidofixture;

// Lets Codificacao be a column type of a QTest data table. It has to stand at global scope and
// before the first use in addColumn.
Q_DECLARE_METATYPE(nfe::Codificacao)

namespace {

QString dados(const QString &nome) { return arquivospedido::dados({}, nome); }

using arquivospedido::leArquivo;

// A test table holds its values as QVariant while formataCampo takes a ValorCampo; this turns one
// into the other by the stored type.
ValorCampo valorDe(const QVariant &v)
{
    // An invalid QVariant becomes the empty ValorCampo, which is not the same as an empty text: a
    // Zeros field of width 14 gives 14 blanks for the first and 14 zeros for the second.
    if (!v.isValid())
        return {};
    // The id of Decimal is assigned when the type is registered at run time, so it cannot be a
    // case label of the switch below.
    if (v.metaType().id() == Decimal::metaTypeId())
        return v.value<Decimal>();
    switch (v.metaType().id()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        return v.toLongLong();
    case QMetaType::QDate:
        return v.toDate();
    case QMetaType::QDateTime:
        return v.toDateTime();
    // Other types go as text. A QString needs this, and so would a new value type that has no case
    // of its own.
    default:
        return v.toString();
    }
}

// What montaPedidoComercial needs to produce one of the stored files again.
struct Caso
{
    NotaPedido nota;
    ConfiguracaoPedido config;
    std::optional<ContingenciaPedido> contingencia;
};

Caso caso(const QString &arquivo)
{
    if (arquivo == QLatin1String("um_item.txt"))
        return {base(), configuracao(), std::nullopt};
    if (arquivo == QLatin1String("lotes.txt"))
        return {lotes(), configuracao(), std::nullopt};
    if (arquivo == QLatin1String("exportacao.txt"))
        return {exportacao(), configuracao(), std::nullopt};
    if (arquivo == QLatin1String("difal.txt"))
        return {difal(), difalVazio(), std::nullopt};
    if (arquivo == QLatin1String("parcelas.txt"))
        return {parcelas(), comReferencia(), std::nullopt};
    // The set for dpec.txt, the one file with a contingency. It is also what an unknown name gets,
    // so a file added to kArquivos needs its own branch above or it is compared with this note.
    return {dpec(), producaoSemZeros(), contingencia()};
}

const QStringList kArquivos = {QStringLiteral("um_item.txt"), QStringLiteral("lotes.txt"), QStringLiteral("exportacao.txt"),
                               QStringLiteral("difal.txt"), QStringLiteral("parcelas.txt"), QStringLiteral("dpec.txt")};

// Shortcut without a contingency. Tests that need one call montaPedidoComercial themselves.
ResultadoPedido monta(const NotaPedido &n, const ConfiguracaoPedido &c = configuracao())
{
    return montaPedidoComercial(n, c);
}

/// The request read back; fails the test when the writer refused it.
PedidoLido lido(const NotaPedido &n, const ConfiguracaoPedido &c = configuracao())
{
    const ResultadoPedido r = monta(n, c);
    // The writer's messages are logged here because the caller gets just the request read back and
    // would not see why the note was refused.
    if (!r.ok())
        qWarning() << r.erros;
    return lePedido(r.conteudo);
}

} // namespace

// Holds no state and needs no database: each test builds its own note from the fixtures, so the
// tests can run alone and in any order.
class TstPedido : public QObject
{
    Q_OBJECT

private slots:
    void codificacao_data();
    void codificacao();
    void arquivoEsperado_data();
    void arquivoEsperado();
    void leituraDoEsperado_data();
    void leituraDoEsperado();
    void camposLidos_data();
    void camposLidos();
    void leitorRecusa_data();
    void leitorRecusa();
    void ordemRecusada_data();
    void ordemRecusada();
    void notaRecusada_data();
    void notaRecusada();
    void registros_data();
    void registros();
    void lotesPorItem();
    void informacoesAdicionais_data();
    void informacoesAdicionais();
    void gravacao();
    void valoresCortados_data();
    void valoresCortados();
    void opcionalQueNaoCabe_data();
    void opcionalQueNaoCabe();
};

void TstPedido::codificacao_data()
{
    QTest::addColumn<Codificacao>("cod");
    QTest::addColumn<int>("largura");
    QTest::addColumn<int>("decimais");
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<QString>("esperado");
    // A refused value is expected to give an empty text along with a message, so these rows have
    // QString() as the expected text.
    QTest::addColumn<bool>("recusado");
    using C = Codificacao;
    auto d = [](const char *t) { return QVariant::fromValue(dec(t)); };
    const QString a40 = QString(40, u'A'), b15 = QString(15, u'B');
    QTest::newRow("texto dobrado") << C::Texto << 20 << 0 << QVariant(QStringLiteral(" Ação  Ótima ")) << QStringLiteral("Acao Otima          ") << false;
    QTest::newRow("texto em branco") << C::Texto << 5 << 0 << QVariant(QStringLiteral("   ")) << QStringLiteral("     ") << false;
    QTest::newRow("texto nulo") << C::Texto << 3 << 0 << QVariant() << QStringLiteral("   ") << false;
    // The escaped form is what counts against the width: 40 letters and the 7 characters of "
    // &amp; " make 47, which leaves 13 of the 15 letters B.
    QTest::newRow("escape conta inteiro no corte") << C::Texto << 60 << 0 << QVariant(a40 + QStringLiteral(" & ") + b15)
                                                   << a40 + QStringLiteral(" &amp; ") + b15.left(13) << false;
    // A cut at 10 would end in "&a". An escape that does not fit whole is dropped, and blanks fill
    // the field after "Quarvel".
    QTest::newRow("escape partido fica fora") << C::Texto << 10 << 0 << QVariant(QStringLiteral("Quarvel & Cia"))
                                              << QStringLiteral("Quarvel   ") << false;
    // The two apostrophes come out differently: the one of D'Avila as a blank, the one of O'Neil
    // as an escape. The result is exactly 30 characters long.
    QTest::newRow("aspas e apostrofos") << C::Texto << 30 << 0 << QVariant(QStringLiteral("D'Avila \"O'Neil\""))
                                        << QStringLiteral("D Avila &quot;O&#39;Neil&quot;").leftJustified(30) << false;
    QTest::newRow("quebras de linha") << C::Texto << 30 << 0 << QVariant(QStringLiteral("LINHA\r\nDOIS\nTRES\rQUATRO"))
                                      << QStringLiteral("LINHA DOIS TRES QUATRO        ") << false;
    QTest::newRow("texto inteiro cabe") << C::TextoInteiro << 7 << 0 << QVariant(QStringLiteral("0104500")) << QStringLiteral("0104500") << false;
    QTest::newRow("texto inteiro curto") << C::TextoInteiro << 9 << 0 << QVariant(QStringLiteral("ANP")) << QStringLiteral("ANP      ") << false;
    // Where Texto cuts, TextoInteiro refuses: nine digits in a field of seven would otherwise
    // become another code.
    QTest::newRow("CEST longo recusado") << C::TextoInteiro << 7 << 0 << QVariant(QStringLiteral("010450012")) << QString() << true;
    // Simples takes off the outer blanks but keeps the accents, while Texto turns "Ação" into
    // "Acao".
    QTest::newRow("simples sem dobra") << C::Simples << 6 << 0 << QVariant(QStringLiteral("  Açaí  ")) << QStringLiteral("Açaí  ") << false;
    QTest::newRow("simples cortado") << C::Simples << 15 << 0 << QVariant(QStringLiteral("12345678901234567890"))
                                     << QStringLiteral("123456789012345") << false;
    QTest::newRow("simples uma linha") << C::Simples << 8 << 0 << QVariant(QStringLiteral("A\r\nB")) << QStringLiteral("A B     ") << false;
    QTest::newRow("digitos de mascara") << C::Digitos << 14 << 0 << QVariant(QStringLiteral("110.042.490-220"))
                                        << QStringLiteral("110042490220  ") << false;
    QTest::newRow("digitos em branco") << C::Digitos << 4 << 0 << QVariant(QStringLiteral("ISENTO")) << QStringLiteral("    ") << false;
    // Too many digits are refused and not cut, since the first 14 of 15 would read as a different
    // number.
    QTest::newRow("digitos demais") << C::Digitos << 14 << 0 << QVariant(QStringLiteral("123456789012345")) << QString() << true;
    QTest::newRow("zeros de CEP com traco") << C::Zeros << 8 << 0 << QVariant(QStringLiteral("01001-000")) << QStringLiteral("01001000") << false;
    QTest::newRow("zeros de CNPJ formatado") << C::Zeros << 14 << 0 << QVariant(QStringLiteral("11.222.333/0005-05"))
                                             << QStringLiteral("11222333000505") << false;
    // An empty text is filled with zeros, an absent value in the next row with blanks. valorDe has
    // to keep the two apart for this.
    QTest::newRow("zeros vazio") << C::Zeros << 14 << 0 << QVariant(QString()) << QString(14, u'0') << false;
    QTest::newRow("zeros sem valor: brancos") << C::Zeros << 14 << 0 << QVariant() << QString(14, u' ') << false;
    QTest::newRow("zeros: telefone de 11 digitos recusado") << C::Zeros << 10 << 0 << QVariant(QStringLiteral("11987654321")) << QString() << true;
    QTest::newRow("zeros: CSOSN em campo de CST recusado") << C::Zeros << 2 << 0 << QVariant(QStringLiteral("101")) << QString() << true;
    QTest::newRow("numero") << C::Numero << 9 << 0 << QVariant(qint64(1234)) << QStringLiteral("000001234") << false;
    // A null number gives zeros, where a null date further down is refused: a date has no neutral
    // form.
    QTest::newRow("numero nulo") << C::Numero << 9 << 0 << QVariant() << QStringLiteral("000000000") << false;
    QTest::newRow("pais zero") << C::Numero << 4 << 0 << QVariant(qint64(0)) << QStringLiteral("0000") << false;
    QTest::newRow("numero longo recusado") << C::Numero << 9 << 0 << QVariant(qint64(1234567890)) << QString() << true;
    QTest::newRow("item 1000 recusado") << C::Numero << 3 << 0 << QVariant(qint64(1000)) << QString() << true;
    QTest::newRow("numero negativo recusado") << C::Numero << 4 << 0 << QVariant(qint64(-1)) << QString() << true;
    QTest::newRow("numero a direita") << C::NumeroDireita << 10 << 0 << QVariant(qint64(1238)) << QStringLiteral("      1238") << false;
    QTest::newRow("dois digitos") << C::DoisDigitos << 2 << 0 << QVariant(qint64(1)) << QStringLiteral("01") << false;
    QTest::newRow("dois digitos: 100 recusado") << C::DoisDigitos << 2 << 0 << QVariant(qint64(100)) << QString() << true;
    QTest::newRow("aliquota 7") << C::Valor << 5 << 2 << d("7") << QStringLiteral(" 7.00") << false;
    QTest::newRow("aliquota 99.99") << C::Valor << 5 << 2 << d("99.99") << QStringLiteral("99.99") << false;
    // A value longer than its field is cut as the layout cuts it when nothing of its value is lost.
    QTest::newRow("aliquota 100 como 100.0") << C::Valor << 5 << 2 << d("100") << QStringLiteral("100.0") << false;
    QTest::newRow("margem 140 como 140.0") << C::Valor << 5 << 2 << d("140") << QStringLiteral("140.0") << false;
    QTest::newRow("aliquota 100.5 como 100.5") << C::Valor << 5 << 2 << d("100.5") << QStringLiteral("100.5") << false;
    QTest::newRow("1000 como 1000.") << C::Valor << 5 << 2 << d("1000") << QStringLiteral("1000.") << false;
    // 100.25 has six characters for five places and the cut would lose the 5. 100.5 passes because
    // "100.50" loses just a zero.
    QTest::newRow("aliquota 100.25 recusada") << C::Valor << 5 << 2 << d("100.25") << QString() << true;
    QTest::newRow("12345.6 recusado") << C::Valor << 5 << 2 << d("12345.6") << QString() << true;
    QTest::newRow("valor nulo") << C::Valor << 15 << 2 << QVariant() << QStringLiteral("           0.00") << false;
    // Rounding comes before the padding and takes the half cent up: 1.005 gives 1.01.
    QTest::newRow("valor arredondado") << C::Valor << 15 << 2 << d("1.005") << QStringLiteral("           1.01") << false;
    QTest::newRow("valor negativo") << C::Valor << 15 << 2 << d("-3.5") << QStringLiteral("          -3.50") << false;
    QTest::newRow("quatro decimais") << C::Valor << 15 << 4 << d("1.7") << QStringLiteral("         1.7000") << false;
    QTest::newRow("tres decimais") << C::Valor << 15 << 3 << d("3.6") << QStringLiteral("          3.600") << false;
    QTest::newRow("sem agrupamento") << C::Valor << 15 << 2 << d("1234567.8") << QStringLiteral("     1234567.80") << false;
    // The text has 16 characters for 15 places and its last digit is a 5, so it cannot be cut
    // without changing the value.
    QTest::newRow("valor grande recusado") << C::Valor << 15 << 2 << d("1234567890123.45") << QString() << true;
    QTest::newRow("data") << C::Data << 10 << 0 << QVariant(QDate(2025, 3, 5)) << QStringLiteral("2025-03-05") << false;
    QTest::newRow("data nula recusada") << C::Data << 10 << 0 << QVariant(QDate()) << QString() << true;
    QTest::newRow("data e hora") << C::DataHora << 19 << 0 << QVariant(QDateTime(QDate(2026, 1, 2), QTime(8, 5, 9)))
                                 << QStringLiteral("2026-01-02 08:05:09") << false;
    QTest::newRow("data com barras") << C::DataBarra << 10 << 0 << QVariant(QDate(2025, 3, 5)) << QStringLiteral("05/03/2025") << false;
    QTest::newRow("como esta") << C::ComoEsta << 7 << 0 << QVariant(QStringLiteral("3550308")) << QStringLiteral("3550308") << false;
    // ComoEsta neither pads nor cuts: the text has to fill the field exactly, and six digits in a
    // field of seven are refused.
    QTest::newRow("como esta curto recusado") << C::ComoEsta << 7 << 0 << QVariant(QStringLiteral("550308")) << QString() << true;
    QTest::newRow("como esta nao digito recusado") << C::ComoEsta << 7 << 0 << QVariant(QStringLiteral("35A0308")) << QString() << true;
}

void TstPedido::codificacao()
{
    QFETCH(Codificacao, cod);
    QFETCH(int, largura);
    QFETCH(int, decimais);
    QFETCH(QVariant, valor);
    QFETCH(QString, esperado);
    QFETCH(bool, recusado);
    CampoPedido f;
    f.numero = 2;
    f.largura = largura;
    f.codificacao = cod;
    f.decimais = decimais;
    // Set for all rows, but it decides only the ComoEsta row with a letter; the text rows hold
    // letters and are still accepted.
    f.soDigitos = true;
    QString erro;
    const QString t = formataCampo(f, valorDe(valor), &erro);
    // The message is the sign of a refusal. It starts empty and has to stay empty for an accepted
    // value.
    QCOMPARE(!erro.isEmpty(), recusado);
    QCOMPARE(t, esperado);
}

void TstPedido::arquivoEsperado_data()
{
    QTest::addColumn<QString>("arquivo");
    for (const QString &a : kArquivos)
        QTest::newRow(qPrintable(a)) << a;
}

void TstPedido::arquivoEsperado()
{
    QFETCH(QString, arquivo);
    const Caso c = caso(arquivo);
    const ResultadoPedido r = montaPedidoComercial(c.nota, c.config, c.contingencia);
    QVERIFY2(r.ok(), qPrintable(r.erros.join(u'\n')));
    const QByteArray esperado = leArquivo(dados(arquivo));
    // Splitting at LF leaves the CR at the end of each piece, so a wrong line end shows up as a
    // difference too.
    const QList<QByteArray> le = esperado.split('\n');
    const QList<QByteArray> lo = r.conteudo.split('\n');
    // The lines are compared first so that a failure shows the first one that differs, decoded.
    // The loop stops at the shorter text; the two checks after it catch missing lines and any
    // other byte.
    for (qsizetype i = 0; i < std::min(le.size(), lo.size()); ++i)
        QVERIFY2(lo.at(i) == le.at(i), qPrintable(QStringLiteral("line %1:\n got: %2\nwant: %3")
                                                      .arg(i + 1)
                                                      .arg(Win1252::decode(lo.at(i)), Win1252::decode(le.at(i)))));
    QCOMPARE(lo.size(), le.size());
    QCOMPARE(r.conteudo, esperado);
}

void TstPedido::leituraDoEsperado_data() { arquivoEsperado_data(); }

void TstPedido::leituraDoEsperado()
{
    QFETCH(QString, arquivo);
    const QByteArray bytes = leArquivo(dados(arquivo));
    PedidoLido p = lePedido(bytes);
    // Adds its errors to p.erros, so it has to run before they are collected and before valido()
    // is asked.
    verificaOrdemComercial(p);
    QStringList erros;
    for (const ErroPedido &e : p.erros)
        erros << e.texto();
    QVERIFY2(p.valido(), qPrintable(erros.join(u'\n')));
    // Field by field the whole line comes back, each field of its declared width.
    const QStringList linhas = Win1252::decode(bytes).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(p.registros.size(), linhas.size());
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        const RegistroLido &r = p.registros.at(i);
        QCOMPARE(r.linha, int(i + 1));
        // The fields joined without a separator have to give the line again, so no character is
        // lost or counted twice between two neighbours.
        QCOMPARE(r.campos.join(QString()), linhas.at(i));
        // Checked on its own because a field may be empty, like the CST of the IPI in lotes.txt,
        // and its absence would not show in the joined text.
        QCOMPARE(r.campos.size(), registroPedido(r.codigo)->campos.size());
    }
}

void TstPedido::camposLidos_data()
{
    QTest::addColumn<QString>("arquivo");
    QTest::addColumn<QString>("registro");
    // The occurrence counts records of the same code from 1. Field numbers start at 1 as well, and
    // field 1 is the record code itself.
    QTest::addColumn<int>("ocorrencia");
    QTest::addColumn<int>("campo");
    QTest::addColumn<QString>("valor");
    // Decoding from UTF-8 comes before the padding, so an accented letter counts as one character
    // of the width.
    auto p = [](const char *t, int w) { return QString::fromUtf8(t).leftJustified(w); };
    auto r = [](const char *t, int w) { return QString::fromUtf8(t).rightJustified(w); };
    QTest::newRow("chave") << "um_item.txt" << "QV0201" << 1 << 3 << chave(1234);
    QTest::newRow("lote nulo") << "um_item.txt" << "QV0201" << 1 << 4 << "000000000";
    QTest::newRow("codigo numerico") << "um_item.txt" << "QV0202" << 1 << 3 << "000263686";
    QTest::newRow("digito") << "um_item.txt" << "QV0202" << 1 << 15 << "5";
    QTest::newRow("ambiente de homologacao") << "um_item.txt" << "QV0202" << 1 << 16 << "2";
    QTest::newRow("versao") << "um_item.txt" << "QV0202" << 1 << 19 << "QUARVEL FATURA";
    QTest::newRow("razao social") << "um_item.txt" << "QV0203" << 1 << 4 << p("Quarvel Eletronica Demonstracao Ltda", 60);
    QTest::newRow("substituto") << "um_item.txt" << "QV0203" << 1 << 18 << QString(18, u' ');
    QTest::newRow("campo 19 vazio") << "um_item.txt" << "QV0203" << 1 << 19 << "";
    // A note without a carrier has blanks here. With a CNPJ given, the CPF field of the same
    // record holds 14 zeros (see parcelas.txt below).
    QTest::newRow("sem transportadora") << "um_item.txt" << "QV0211" << 1 << 3 << QString(14, u' ');
    QTest::newRow("quantidade") << "um_item.txt" << "QV020600" << 1 << 11 << r("200.0000", 15);
    QTest::newRow("CEST") << "um_item.txt" << "QV020600" << 1 << 29 << "0104500";
    QTest::newRow("CST do IPI") << "um_item.txt" << "QV020801" << 1 << 7 << "50";
    // The recipient's CPF goes to field 3, left-aligned in 14 places, and the CNPJ field before it
    // stays blank.
    QTest::newRow("CPF do cliente") << "lotes.txt" << "QV0204" << 1 << 3 << p("98765432100", 14);
    QTest::newRow("CNPJ vazio do cliente") << "lotes.txt" << "QV0204" << 1 << 2 << QString(14, u' ');
    QTest::newRow("segundo lote") << "lotes.txt" << "QV3207" << 2 << 2 << p("L2026-002", 20);
    QTest::newRow("validade do lote") << "lotes.txt" << "QV3207" << 1 << 5 << "10/01/2031";
    QTest::newRow("preco maximo") << "lotes.txt" << "QV4207" << 1 << 6 << r("12.34", 15);
    // The code follows the item's text directly, without a blank between them, and the line break
    // inside the text has become a blank.
    QTest::newRow("FCI no texto do item") << "lotes.txt" << "QV1206" << 2 << 2
                                          << p("LINHA UM LINHA DOISB01F70AF-10BF-4B1F-848C-65FF57F616FE", 500);
    QTest::newRow("escape na descricao") << "lotes.txt" << "QV020600" << 2 << 5 << p("ESMALTE SINTETICO BRANCO 3,6L &amp; CIA", 120);
    // The field is there with no characters at all, unlike a blank one such as the CNPJ above,
    // which keeps its width.
    QTest::newRow("CST do IPI vazio") << "lotes.txt" << "QV020801" << 2 << 7 << "";
    QTest::newRow("embarque") << "exportacao.txt" << "QV1211" << 1 << 2 << "SP";
    QTest::newRow("destino exterior") << "exportacao.txt" << "QV0202" << 1 << 21 << "03";
    QTest::newRow("municipio exterior") << "exportacao.txt" << "QV0204" << 1 << 9 << "9999999";
    QTest::newRow("CSOSN") << "difal.txt" << "QV020701" << 1 << 4 << "102";
    QTest::newRow("partilha") << "difal.txt" << "QV2207" << 1 << 6 << r("100.0000", 15);
    QTest::newRow("texto fixo acentuado") << "difal.txt" << "QV0214" << 1 << 2
        << p("Total do ICMS Interestadual para a UF de destino: R$ 11,13; Total do ICMS relativo ao Fundo de Combate à "
             "Pobreza: R$ 2,78;  Pedido 2003", 8000);
    QTest::newRow("fatura") << "parcelas.txt" << "QV0212" << 1 << 2 << r("1238", 60);
    QTest::newRow("terceira parcela") << "parcelas.txt" << "QV0213" << 3 << 2 << p("1238-03", 60);
    QTest::newRow("mes da parcela") << "parcelas.txt" << "QV0213" << 3 << 5 << "03";
    QTest::newRow("CPF da transportadora com CNPJ") << "parcelas.txt" << "QV0211" << 1 << 4 << QString(14, u'0');
    QTest::newRow("contingencia") << "dpec.txt" << "QV1201" << 1 << 2 << "2026-12-13 14:30:05";
    QTest::newRow("producao") << "dpec.txt" << "QV0202" << 1 << 16 << "1";
    QTest::newRow("codigo sem zeros") << "dpec.txt" << "QV020600" << 1 << 3 << p("1.1.1", 60);
}

void TstPedido::camposLidos()
{
    QFETCH(QString, arquivo);
    QFETCH(QString, registro);
    QFETCH(int, ocorrencia);
    QFETCH(int, campo);
    QFETCH(QString, valor);
    const PedidoLido p = lePedido(leArquivo(dados(arquivo)));
    const QVector<RegistroLido> rs = p.doCodigo(registro);
    // Checked first, because at() must not be called with an index past the end.
    QVERIFY(rs.size() >= ocorrencia);
    QCOMPARE(rs.at(ocorrencia - 1).campo(campo), valor);
}

void TstPedido::leitorRecusa_data()
{
    QTest::addColumn<QByteArray>("conteudo");
    QTest::addColumn<QString>("registro");
    QTest::addColumn<int>("linha");
    QTest::addColumn<int>("campo");
    const QByteArray um = leArquivo(dados(QStringLiteral("um_item.txt")));
    const QList<QByteArray> linhas = um.split('\n');
    // Overwrites bytes in a copy of the file. The line counts from 1 and the position from 0. As
    // many bytes are replaced as are put in, so the line keeps its length and the error comes from
    // the content.
    auto troca = [&](int linha, int pos, const QByteArray &por) {
        QList<QByteArray> l = linhas;
        l[linha - 1].replace(pos, por.size(), por);
        return l.join('\n');
    };
    const QByteArray cabecalho = linhas.at(0) + '\n';
    QTest::newRow("so LF no fim da linha") << QByteArray(um).replace("\r\n", "\n").left(62) + "\r\n" << QString() << 1 << 0;
    // The file has 12 records. Without its last CR LF the error belongs to the last line, and no
    // record is named.
    QTest::newRow("sem CR LF no fim") << um.left(um.size() - 2) << QString() << 12 << 0;
    QTest::newRow("registro desconhecido") << QByteArray("QV9999XX\r\n") << QString() << 1 << 0;
    QTest::newRow("linha curta") << cabecalho.left(40) + "\r\n" << QStringLiteral("QV0201") << 1 << 0;
    // Byte 0x81 has no character in Windows-1252. The rest of the first line is kept, so its
    // length stays right.
    QTest::newRow("byte fora do codigo") << QByteArray("QV0201S\x81") + um.mid(8, 54) << QString() << 1 << 0;
    // The sum is the 6 letters of the record code and the widths of fields 2 to 15, which gives
    // position 121, the start of field 16.
    QTest::newRow("ambiente 3") << troca(2, 6 + 2 + 9 + 60 + 1 + 2 + 1 + 9 + 10 + 10 + 1 + 7 + 1 + 1 + 1, "3")
                                << QStringLiteral("QV0202") << 2 << 16;
    QTest::newRow("valor sem as duas decimais") << troca(10, 6 + 15 * 4, "      340.000 ") << QStringLiteral("QV0210") << 10 << 6;
    // 6 for the record code and 28 for the two fields of 14 before the name, so the blank lands on
    // the first character of field 4.
    QTest::newRow("texto comecando com espaco") << troca(3, 6 + 28, " Q") << QStringLiteral("QV0203") << 3 << 4;
    QTest::newRow("data invalida") << troca(2, 6 + 2 + 9 + 60 + 1 + 2 + 1 + 9, "2026-13-13") << QStringLiteral("QV0202") << 2 << 9;
    QTest::newRow("literal trocado") << troca(2, 6 + 2 + 9 + 60 + 1, "65") << QStringLiteral("QV0202") << 2 << 6;
    // This record code has 8 characters, not 6, so field 2 starts at position 8.
    QTest::newRow("numero com espaco") << troca(5, 8, " 01") << QStringLiteral("QV020600") << 5 << 2;
}

void TstPedido::leitorRecusa()
{
    QFETCH(QByteArray, conteudo);
    QFETCH(QString, registro);
    QFETCH(int, linha);
    QFETCH(int, campo);
    const PedidoLido p = lePedido(conteudo);
    QVERIFY(!p.valido());
    // One matching error is enough, because a single damage may lead to further errors on the same
    // line or after it. The message lists all of them when none matches.
    bool achou = false;
    QStringList textos;
    for (const ErroPedido &e : p.erros) {
        textos << e.texto();
        achou = achou || (e.registro == registro && e.linha == linha && e.campo == campo);
    }
    QVERIFY2(achou, qPrintable(textos.join(u'\n')));
}

void TstPedido::ordemRecusada_data()
{
    QTest::addColumn<QByteArray>("conteudo");
    // For a record that is missing or out of place this is the one expected at that line, not the
    // one found there. The last row differs: it names the record that should not follow QV0214.
    QTest::addColumn<QString>("registro");
    QTest::addColumn<int>("linha");
    QTest::addColumn<int>("campo");
    const QList<QByteArray> l = leArquivo(dados(QStringLiteral("lotes.txt"))).split('\n');
    auto junta = [](QList<QByteArray> x) { return x.join('\n'); };
    QList<QByteArray> trocadas = l;
    trocadas.swapItemsAt(0, 1);
    QTest::newRow("identificacao antes do cabecalho") << junta(trocadas) << "QV0201" << 1 << 0;
    QList<QByteArray> semFim = l;
    semFim.removeAt(semFim.size() - 2); // QV0214 (the last element is the empty rest after its CR LF)
    QTest::newRow("sem QV0214") << junta(semFim) << "QV0214" << 26 << 0;
    QList<QByteArray> pulado = l;
    pulado[17].replace(8, 3, "004"); // the third item's QV020600 numbered 4
    QTest::newRow("itens fora de sequencia") << junta(pulado) << "QV020600" << 18 << 2;
    QList<QByteArray> loteFora = l;
    loteFora.move(8, 9); // the second lot after the ICMS of its item
    QTest::newRow("lote depois do ICMS") << junta(loteFora) << "QV020801" << 10 << 0;
    QList<QByteArray> depois = l;
    depois.insert(depois.size() - 1, l.at(0));
    QTest::newRow("registro depois do QV0214") << junta(depois) << "QV0201" << 27 << 0;
}

void TstPedido::ordemRecusada()
{
    QFETCH(QByteArray, conteudo);
    QFETCH(QString, registro);
    QFETCH(int, linha);
    QFETCH(int, campo);
    PedidoLido p = lePedido(conteudo);
    QVERIFY(p.valido()); // every line alone is sound
    verificaOrdemComercial(p);
    QStringList textos;
    bool achou = false;
    for (const ErroPedido &e : p.erros) {
        textos << e.texto();
        achou = achou || (e.registro == registro && e.linha == linha && e.campo == campo);
    }
    QVERIFY2(achou, qPrintable(textos.join(u'\n')));
}

void TstPedido::notaRecusada_data()
{
    // Selects the case of the switch in notaRecusada, so a new row needs a case with the same
    // number.
    QTest::addColumn<int>("caso");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("chave curta") << 0 << "Nota 1234: a chave de acesso";
    QTest::newRow("numero longo") << 1 << "Nota 1234567890: número da nota (QV0202 campo 8)";
    // The municipality code is the state's number followed by SigNfe and has to have seven digits.
    // One digit for the state leaves six, just as the four digits of SigNfe do in the next row.
    QTest::newRow("UF de um algarismo") << 2 << "Nota 1234: código do município de cobrança (QV0204 campo 9)";
    QTest::newRow("SigNfe curto") << 3 << "Nota 1234: código do município do emitente (QV0202 campo 12)";
    QTest::newRow("CEST longo") << 4 << "Nota 1234, item 1: CEST (QV020600 campo 29)";
    QTest::newRow("aliquota 100.25") << 5 << "Nota 1234, item 1: alíquota do ICMS (QV020701 campo 8)";
    QTest::newRow("item sem produto") << 6 << "Nota 1234, item 2: o produto A00100019 não tem cadastro de produto (EstPro)";
    QTest::newRow("CFOP sem algarismo") << 7 << "Nota 1234: o CFOP da nota";
    QTest::newRow("sem modalidade do frete") << 8 << "Nota 1234: a modalidade do frete";
    QTest::newRow("CNPJ sem transportadora") << 9 << "Nota 1234: a transportadora tem CNPJ/CPF";
    QTest::newRow("caractere fora do codigo") << 10 << "Nota 1234: razão social do emitente (QV0203 campo 4)";
    QTest::newRow("CST do PIS de um algarismo") << 11 << "Nota 1234, item 1: situação tributária do PIS (QV020901 campo 3)";
    QTest::newRow("parcela sem vencimento") << 12 << "Nota 1234: a parcela 1 não tem vencimento";
    QTest::newRow("UF do emitente sem codigo") << 13 << "Nota 1234: o estado do emitente";
}

void TstPedido::notaRecusada()
{
    QFETCH(int, caso);
    QFETCH(QString, mensagem);
    NotaPedido n = base();
    switch (caso) {
    case 0: n.chave.chop(1); break;
    case 1: n.numero = 1234567890; break;
    case 2: n.cobranca.municipio.idUf = 5; break;
    case 3: n.emitente.municipio.sigNfe = QStringLiteral("5030"); break;
    case 4: n.itens[0].cest = QStringLiteral("010450012"); break;
    case 5: n.itens[0].aliqIcms = dec("100.25"); break;
    case 6: {
        ItemPedido i = parafuso(2);
        i.codPro = QStringLiteral("9");
        // The second item stands for an order line whose product is no longer registered. The
        // first item stays valid, so the message has to name item 2.
        i.temProduto = false;
        n.itens.append(i);
        break;
    }
    case 7: n.cfop = QStringLiteral("X102"); break;
    case 8: n.modalidadeFrete.reset(); break;
    case 9: n.cnpjTransportadora = QStringLiteral("01234567000195"); break;
    // This character does not exist in Windows-1252, the encoding of the request, so the name
    // cannot be written.
    case 10: n.emitente.nome = QStringLiteral("Quarvel \u4e2d Ltda"); break;
    case 11: n.itens[0].cstPis = QStringLiteral("1"); break;
    case 12:
        // Needed for the instalments to be looked at: with "Nao" they are left out of the request,
        // as the rows for QV0212 and QV0213 in registros show.
        n.integraFinanceiro = QStringLiteral("Sim");
        n.parcelas = {{1, 30, QDate(), dec("357.00")}};
        break;
    case 13: n.emitente.municipio.idUf = 0; break;
    }
    const ResultadoPedido r = monta(n);
    QVERIFY(!r.ok());
    // A refused note yields no partial request, so the content cannot be sent by mistake.
    QVERIFY(r.conteudo.isEmpty());
    QVERIFY2(r.erros.join(u'\n').contains(mensagem), qPrintable(r.erros.join(u'\n')));
}

void TstPedido::registros_data()
{
    QTest::addColumn<int>("caso");
    QTest::addColumn<QString>("registro");
    QTest::addColumn<int>("campo");
    QTest::addColumn<QString>("valor"); // "-": no such record
    QTest::newRow("empresa com CPF: CNPJ zerado") << 0 << "QV0203" << 2 << QString(14, u'0');
    // The issuer's CPF is filled with zeros on the left to 14 places, the recipient's in the next
    // row with blanks on the right. The two records encode the field differently.
    QTest::newRow("empresa com CPF: CPF") << 0 << "QV0203" << 3 << "00012345678909";
    QTest::newRow("cliente com CPF formatado") << 1 << "QV0204" << 3 << "12345678909   ";
    QTest::newRow("Sim e prazos zero: pagamento 0") << 2 << "QV0202" << 5 << "0";
    QTest::newRow("CFOP 6102: destino 02") << 3 << "QV0202" << 21 << "02";
    QTest::newRow("sem CEP de entrega: sem QV0205") << 4 << "QV0205" << 1 << "-";
    // Delivery and billing address of base() are the same. A difference in the type of street
    // alone is enough to produce the delivery record.
    QTest::newRow("so o tipo de logradouro difere") << 5 << "QV0205" << 3 << QStringLiteral("AL DOS PINHEIROS").leftJustified(60);
    QTest::newRow("FLGDIFAL S e consumidor final 0: sem QV2207") << 6 << "QV2207" << 1 << "-";
    QTest::newRow("UF ex minuscula: sem QV1211") << 7 << "QV1211" << 1 << "-";
    QTest::newRow("Nao com parcelas: sem QV0212") << 8 << "QV0212" << 1 << "-";
    QTest::newRow("Nao com parcelas: sem QV0213") << 8 << "QV0213" << 1 << "-";
    // The two empty lines before it must not leave blanks at the start of the text.
    QTest::newRow("observacao so em Ob3Fat no comeco") << 9 << "QV0214" << 2 << QStringLiteral("TERCEIRA").leftJustified(8000);
    QTest::newRow("CR LF na observacao do item: 500") << 10 << "QV1206" << 2 << QStringLiteral("A B").leftJustified(500);
    QTest::newRow("texto do SUPRIMIR_ZEROS") << 11 << "QV020600" << 3 << QStringLiteral("1.1.1").leftJustified(60);
    QTest::newRow("referencia como codigo") << 12 << "QV020600" << 3 << QStringLiteral("AB-12").leftJustified(60);
    QTest::newRow("NCM vazio: oito zeros") << 13 << "QV020600" << 6 << "00000000";
    // The issuer's state number 35 and the five digits 50308 make the seven of the code.
    QTest::newRow("SigNfe de cinco algarismos") << 14 << "QV0202" << 12 << "3550308";
    QTest::newRow("com fundo de pobreza e observacao") << 15 << "QV0214" << 2
        << QStringLiteral("Total do ICMS relativo ao Fundo de Combate à Pobreza: R$ 1234,50;  OBS").leftJustified(8000);
    // The indicator follows the registration the recipient has (a blank taken from " 1" went
    // as a non-contributor beside its IE).
    QTest::newRow("indicador da IE com branco na frente") << 16 << "QV0204" << 19 << "1";
    // The destination state's ICMS goes where the authority takes it only: an interstate sale to
    // a final consumer who is not a contributor.
    QTest::newRow("FLGDIFAL S e consumidor no estado: sem QV2207") << 17 << "QV2207" << 1 << "-";
    QTest::newRow("FLGDIFAL S e consumidor contribuinte de outro estado: sem QV2207") << 18 << "QV2207" << 1 << "-";
    QTest::newRow("FLGDIFAL S e consumidor nao contribuinte de outro estado: QV2207") << 19 << "QV2207" << 1 << "QV2207";
    QTest::newRow("FLGDIFAL N e consumidor nao contribuinte de outro estado: sem QV2207") << 20 << "QV2207" << 1 << "-";
    // Where the authority does not ask for it, a group of zeros stays out (the NF-e program
    // refuses it); one with values goes.
    QTest::newRow("FLGDIFAL S e remessa sem valores a nao contribuinte de outro estado: sem QV2207")
        << 21 << "QV2207" << 1 << "-";
    QTest::newRow("FLGDIFAL S e remessa com valores a nao contribuinte de outro estado: QV2207")
        << 22 << "QV2207" << 1 << "QV2207";
}

void TstPedido::registros()
{
    QFETCH(int, caso);
    QFETCH(QString, registro);
    QFETCH(int, campo);
    QFETCH(QString, valor);
    NotaPedido n = base();
    ConfiguracaoPedido c = configuracao();
    switch (caso) {
    case 0: n.emitente.cnpj = QStringLiteral("12345678909"); break;
    case 1: n.destinatario.cnpj = QStringLiteral("123.456.789-09"); break;
    case 2:
        n.integraFinanceiro = QStringLiteral("Sim");
        n.parcelas = {{1, 0, QDate(2026, 12, 13), dec("357.00")}};
        break;
    case 3: n.cfop = QStringLiteral("6102"); break;
    case 4:
        n.entrega.cep.clear();
        // The street differs from the billing address, which would call for a QV0205. Its absence
        // is then due to the missing CEP.
        n.entrega.logradouro = QStringLiteral("OUTRA RUA");
        break;
    case 5: n.entrega.tipoLogradouro = QStringLiteral("AL"); break;
    case 6: c.flgDifal = QStringLiteral("S"); break;
    case 7:
        n.entrega.uf = n.cobranca.uf = QStringLiteral("ex");
        n.cobranca.municipio = n.entrega.municipio = {99, QStringLiteral("99999"), QStringLiteral("EXTERIOR")};
        break;
    case 8: n.parcelas = {{1, 30, QDate(2027, 1, 12), dec("357.00")}}; break;
    case 9: n.observacoes[2] = QStringLiteral("TERCEIRA"); break;
    case 10: n.itens[0].observacao = QStringLiteral("A\r\nB"); break;
    case 11: c.suprimirZeros = 1; break;
    case 12:
        c.impRef = true;
        n.itens[0].referencia = QStringLiteral("AB-12");
        break;
    case 13: n.itens[0].ncm = QStringLiteral("  "); break;
    case 14: n.emitente.municipio.sigNfe = QStringLiteral("50308"); break;
    case 15:
        n.totFcpUfDest = dec("1234.5");
        n.observacao = QStringLiteral("OBS");
        break;
    case 16: n.destinatario.indicadorIE = QStringLiteral(" 1"); break;
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
    case 22:
        // The six cases share one setting, a final consumer with the option on, and each departs
        // from it in one point. 17 stays inside the state, 18 keeps the state registration, 20
        // turns the option off; 21 and 22 are shipments, without and with a value.
        c.flgDifal = caso == 20 ? QStringLiteral("N") : QStringLiteral("S");
        n.consumidorFinal = 1;
        if (caso != 17)
            n.cfop = n.itens[0].cfop = caso >= 21 ? QStringLiteral("6949") : QStringLiteral("6102");
        if (caso == 22)
            n.itens[0].basUfDest = n.itens[0].total;
        // Without a registration and with indicator 9 the recipient is not a contributor. Case 18
        // keeps the registration of base() and so gets no QV2207.
        if (caso != 18) {
            n.destinatario.inscricaoEstadual.clear();
            n.destinatario.indicadorIE = QStringLiteral("9");
        }
        break;
    }
    const PedidoLido p = lido(n, c);
    QVERIFY(p.valido());
    const QVector<RegistroLido> rs = p.doCodigo(registro);
    if (valor == QLatin1String("-")) {
        QVERIFY(rs.isEmpty());
        // The rows with "-" end here, since there is no record whose field could be compared.
        return;
    }
    QVERIFY(!rs.isEmpty());
    QCOMPARE(rs.first().campo(campo), valor);
}

// Rates and margins the layout writes with fewer decimals go as it writes them: the request is
// written, read back whole, and sent.
void TstPedido::valoresCortados_data()
{
    QTest::addColumn<int>("caso");
    QTest::addColumn<QString>("registro");
    QTest::addColumn<int>("campo");
    QTest::addColumn<QString>("valor");
    // Written with two decimals this is "140.00", six characters for five places; the zero at the
    // end is dropped and the value is the same.
    QTest::newRow("margem da substituicao de 140%") << 0 << "QV020701" << 12 << "140.0";
    QTest::newRow("aliquota do ICMS de 100%") << 1 << "QV020701" << 8 << "100.0";
    QTest::newRow("aliquota do IPI de 100%") << 2 << "QV020801" << 5 << "100.0";
    // This field has 15 places and four decimals, so 100.0000 fits and nothing is cut.
    QTest::newRow("partilha de 100%") << 3 << "QV2207" << 6 << QStringLiteral("100.0000").rightJustified(15);
}

void TstPedido::valoresCortados()
{
    QFETCH(int, caso);
    QFETCH(QString, registro);
    QFETCH(int, campo);
    QFETCH(QString, valor);
    NotaPedido n = base();
    ConfiguracaoPedido c = configuracao();
    // Refers to the element inside n.itens, so no item may be added to the list while i is in use.
    ItemPedido &i = n.itens[0];
    switch (caso) {
    case 0:
        // Situation 10 is ICMS charged together with its tax substitution, which the margin and
        // the rate below belong to.
        i.situacao = QStringLiteral("10");
        i.margemSub = 140;
        i.aliqSub = 18;
        break;
    case 1: i.aliqIcms = 100; break;
    case 2: i.aliqIpi = 100; break;
    case 3:
        // An interstate sale to a final consumer who is not a contributor: the sharing's record.
        c.flgDifal = QStringLiteral("S");
        n.consumidorFinal = 1;
        n.cfop = i.cfop = QStringLiteral("6102");
        n.destinatario.inscricaoEstadual.clear();
        n.destinatario.indicadorIE = QStringLiteral("9");
        i.aliqIcmsInterPart = 100;
        break;
    }
    const ResultadoPedido r = montaPedidoComercial(n, c);
    QVERIFY2(r.ok(), qPrintable(r.erros.join(u'\n')));
    const PedidoLido p = lePedido(r.conteudo);
    // value(0) gives a default object when there is no error or no record, so these lines do not
    // index an empty list.
    QVERIFY2(p.valido(), qPrintable(p.erros.value(0).texto()));
    QCOMPARE(p.doCodigo(registro).value(0).campo(campo), valor);
}

// An optional field whose value it cannot hold goes empty, never cut to another value, and the
// person is told of it once; the request is still written.
void TstPedido::opcionalQueNaoCabe_data()
{
    QTest::addColumn<int>("caso");
    QTest::addColumn<QString>("registro");
    QTest::addColumn<int>("campo");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("aviso");
    // What an empty field looks like depends on its encoding: ten zeros for the telephones, twelve
    // blanks for the SUFRAMA number.
    QTest::newRow("celular do emitente") << 0 << "QV0203" << 16 << "0000000000" << "telefone do emitente (QV0203 campo 16)";
    QTest::newRow("celular do cliente") << 1 << "QV0204" << 15 << "0000000000" << "telefone do destinatário (QV0204 campo 15)";
    QTest::newRow("SUFRAMA longa") << 2 << "QV0204" << 17 << QString(12, u' ') << "inscrição SUFRAMA (QV0204 campo 17)";
}

void TstPedido::opcionalQueNaoCabe()
{
    QFETCH(int, caso);
    QFETCH(QString, registro);
    QFETCH(int, campo);
    QFETCH(QString, valor);
    QFETCH(QString, aviso);
    NotaPedido n = base();
    switch (caso) {
    case 0: n.emitente.fone = QStringLiteral("98765-4321"); break;
    case 1: n.destinatario.fone = QStringLiteral("9 9123-4567"); break;
    case 2: n.destinatario.suframa = QStringLiteral("1234567890123"); break;
    }
    const ResultadoPedido r = montaPedidoComercial(n, configuracao());
    QVERIFY2(r.ok(), qPrintable(r.erros.join(u'\n')));
    // Exactly one warning: the refused field has to be reported, and neither twice nor together
    // with others.
    QCOMPARE(r.avisos.size(), 1);
    QVERIFY2(r.avisos.first().startsWith(aviso), qPrintable(r.avisos.first()));
    QVERIFY(r.avisos.first().contains(QStringLiteral("enviado em branco")));
    const PedidoLido p = lePedido(r.conteudo);
    QVERIFY(p.valido());
    QCOMPARE(p.doCodigo(registro).value(0).campo(campo), valor);
}

void TstPedido::lotesPorItem()
{
    // The same product on two items: each item gets the lots entered for it, not both.
    NotaPedido n = base();
    n.itens = {parafuso(1), parafuso(2)};
    // seqPe2 ties a lot to its item. Both items have the same product, so a match by product code
    // would give each of them both lots.
    n.itens[0].seqPe2 = 1;
    n.itens[1].seqPe2 = 2;
    LotePedido a{QStringLiteral("A"), QStringLiteral("001"), QStringLiteral("0001"), QStringLiteral("00001"),
                 QStringLiteral("L-A"), 120, QDate(2026, 1, 10), QDate(2031, 1, 10), Decimal(), 1};
    // The second lot is a copy and differs only in its number and in seqPe2, which leaves seqPe2
    // as the sole guide to the right item.
    LotePedido b = a;
    b.numero = QStringLiteral("L-B");
    b.seqPe2 = 2;
    n.lotes = {a, b};
    const PedidoLido p = lido(n);
    QVERIFY(p.valido());
    QStringList itemDoLote;
    QString item;
    // The lots come after the QV020600 of their item, so the last item number seen is the one a
    // lot belongs to.
    for (const RegistroLido &r : p.registros) {
        if (r.codigo == QLatin1String("QV020600"))
            item = r.campo(2);
        else if (r.codigo == QLatin1String("QV3207"))
            itemDoLote << item + u':' + r.campo(2).trimmed();
    }
    QCOMPARE(itemDoLote, (QStringList{QStringLiteral("001:L-A"), QStringLiteral("002:L-B")}));
}

void TstPedido::gravacao()
{
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("INTPOS.TMP"));
    const ResultadoPedido bom = monta(base());
    QVERIFY(gravaPedido(caminho, bom).isEmpty());
    QCOMPARE(leArquivo(caminho), bom.conteudo);
    // The request has to be the one file in the folder: a temporary file left over from the
    // writing would show up here.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("INTPOS.TMP")});

    // A refused note leaves no request behind, not even the previous note's.
    NotaPedido ruim = base();
    // The file of the first save still exists at this point. The checks below need it, because
    // they are about its removal when a refused note is saved over it.
    ruim.chave.clear();
    const QStringList erros = gravaPedido(caminho, monta(ruim));
    QVERIFY(!erros.isEmpty());
    QVERIFY(!QFile::exists(caminho));

    // A file that cannot be written: a message, and nothing left behind.
    const QString semPasta = dir.filePath(QStringLiteral("nao/existe/INTPOS.TMP"));
    const QStringList falha = gravaPedido(semPasta, bom);
    QCOMPARE(falha.size(), 1);
    QVERIFY(falha.first().contains(QStringLiteral("Erro de entrada/saída")));
    QVERIFY(!QFile::exists(semPasta));
}

void TstPedido::informacoesAdicionais_data()
{
    QTest::addColumn<QString>("observacao"); // OBSFAT, the order's remark
    QTest::addColumn<QString>("linha1");     // Ob1Fat
    QTest::addColumn<QString>("esperado");
    // The marker is replaced by the note's total with "R$" and a decimal comma: 357.00 gives "R$
    // 357,00".
    QTest::newRow("marcador do total") << "" << "TOTAL DA NOTA {{TOTNFE}}" << "TOTAL DA NOTA R$ 357,00";
    QTest::newRow("marcador na observação do pedido") << "VALOR {{TOTNFE}}" << "" << "VALOR R$ 357,00";
    // The order's remark is already contained in the first line, so it is not put in front a
    // second time.
    QTest::newRow("observação do pedido já na primeira linha")
        << "ENTREGAR PELA MANHA" << "MERCADORIA ISENTA ENTREGAR PELA MANHA" << "MERCADORIA ISENTA ENTREGAR PELA MANHA";
    QTest::newRow("observação do pedido e as linhas") << "OBS" << "LINHA" << "OBS LINHA";
    // The marker has to be in capitals; with just the lower-case form the text stays as typed.
    QTest::newRow("marcador minúsculo sozinho fica") << "" << "TOTAL {{totnfe}}" << "TOTAL {{totnfe}}";
}

void TstPedido::informacoesAdicionais()
{
    QFETCH(QString, observacao);
    QFETCH(QString, linha1);
    QFETCH(QString, esperado);
    NotaPedido n = base();
    // The marker takes its amount from this field, so it is set here and not left to what base()
    // holds.
    n.totNota = dec("357.00");
    n.observacao = observacao;
    n.observacoes[0] = linha1;
    const PedidoLido p = lido(n, configuracao());
    QVERIFY(p.valido());
    // The field is padded with blanks to 8000 places, hence the trimmed comparison.
    QCOMPARE(p.doCodigo(QStringLiteral("QV0214")).first().campo(2).trimmed(), esperado);
}

QUARVEL_TEST_MAIN(TstPedido)
#include "tst_pedido.moc"
