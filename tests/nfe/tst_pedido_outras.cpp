// The request file of an other-type note: the expected files of a shipment, a complementary
// note, an import with its declarations and a return, written from the record tables; the
// family's own fields and records, its refusals, and the reader telling the families apart.
#include <functional>

#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include "arquivos_pedido_fixture.h"
#include "nfe/EscritorPedido.h"
#include "nfe/LeitorPedido.h"
#include "nfe/RegistrosPedido.h"
#include "pedido_outras_fixture.h"
#include "platform/files/Win1252.h"

using namespace nfe;

namespace {

using arquivospedido::leArquivo;
using arquivospedido::linhas;
using arquivospedido::primeiraDiferenca;

// Path of a file in the "outras" set, which holds the files this test expects. arquivosEsperados
// and familias read them through leArquivo.
QString dados(const QString &nome) { return arquivospedido::dados(QStringLiteral("outras"), nome); }

// Fixes the family for the shared helper. The same record code can have another layout in another
// family, as QV0203 does, so the records must be split as Outras.
QStringList codigos(const QByteArray &conteudo) { return arquivospedido::codigos(conteudo, FamiliaPedido::Outras); }

// Returns the field with its padding, so callers compare the full width or trim it themselves.
// ocorrencia counts from zero among the records of that code: 1 is the second QV1202.
QString campo(const QByteArray &conteudo, const QString &codigo, int n, int ocorrencia = 0)
{
    return arquivospedido::campo(conteudo, FamiliaPedido::Outras, codigo, n, ocorrencia);
}

} // namespace

using Mudanca = std::function<void(nfe::NotaPedido &)>;
// Test columns are stored through Qt's meta-type system, which learns these types here. The macro
// specialises a Qt template, so it must stay outside any namespace.
Q_DECLARE_METATYPE(nfe::NotaPedido)
Q_DECLARE_METATYPE(nfe::ReferenciaPedido)
Q_DECLARE_METATYPE(nfe::ItemPedido)
Q_DECLARE_METATYPE(Mudanca)

class TstPedidoOutras : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once, then runs arquivosEsperados once for each row. The column names must
    // match the QFETCH names there, or the fetch fails at run time.
    void arquivosEsperados_data()
    {
        QTest::addColumn<NotaPedido>("nota");
        QTest::addColumn<QString>("arquivo");
        QTest::newRow("remessa") << pedidooutras::remessa() << "remessa.txt";
        QTest::newRow("complemento") << pedidooutras::complemento() << "complemento.txt";
        QTest::newRow("importação") << pedidooutras::importacao() << "importacao.txt";
        QTest::newRow("devolução") << pedidooutras::devolucao() << "devolucao.txt";
    }
    // Byte for byte the file written from the record tables, and read back as sound, in the
    // family's order.
    void arquivosEsperados()
    {
        QFETCH(NotaPedido, nota);
        QFETCH(QString, arquivo);
        const ResultadoPedido r = montaPedidoOutras(nota, pedidofixture::configuracao());
        QVERIFY2(r.ok(), qPrintable(r.erros.join('\n')));
        const QByteArray esperado = leArquivo(dados(arquivo));
        // The bytes are compared inside QVERIFY2 so that a failure prints what primeiraDiferenca
        // finds instead of two long files.
        QVERIFY2(r.conteudo == esperado, qPrintable(primeiraDiferenca(r.conteudo, esperado)));
        // montaPedido is given no family and has to take it from the note, so this also checks
        // that each fixture note is marked as Outras.
        QCOMPARE(montaPedido(nota, pedidofixture::configuracao()).conteudo, esperado);
        QCOMPARE(familiaPedido(esperado), FamiliaPedido::Outras);
        PedidoLido lido = lePedido(esperado, FamiliaPedido::Outras);
        // The order check adds its findings to lido.erros beside those of lePedido. It must run
        // before the loop below gathers them, or a wrong order would go unseen.
        verificaOrdem(lido, FamiliaPedido::Outras);
        QStringList erros;
        for (const ErroPedido &e : lido.erros)
            erros << e.texto();
        QVERIFY2(erros.isEmpty(), qPrintable(erros.join('\n')));
    }

    // The purpose and direction of the note in the identification, the unit of a
    // complementary note, the issuer record without the municipal registration.
    void campos_data()
    {
        QTest::addColumn<NotaPedido>("nota");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<int>("campo");
        QTest::addColumn<QString>("valor");
        using namespace pedidooutras;
        // No fixture covers these two cases, so each is a shipment with one member changed. A
        // difference in the field read can then come only from that member.
        NotaPedido ajuste = remessa();
        ajuste.finalidade = QStringLiteral("3");
        NotaPedido entrada = remessa();
        entrada.saida = false;
        QTest::newRow("normal: finalidade 1") << remessa() << "QV0202" << 17 << "1";
        QTest::newRow("complemento: finalidade 2") << complemento() << "QV0202" << 17 << "2";
        QTest::newRow("ajuste: finalidade 3") << ajuste << "QV0202" << 17 << "3";
        QTest::newRow("devolução: finalidade 4") << devolucao() << "QV0202" << 17 << "4";
        QTest::newRow("saída: tipo 1") << remessa() << "QV0202" << 11 << "1";
        QTest::newRow("entrada: tipo 0") << entrada << "QV0202" << 11 << "0";
        // Values are compared untrimmed: "R$" and four blanks fill the six characters of the unit,
        // so a wrong width fails as surely as a wrong unit.
        QTest::newRow("complemento: unidade R$") << complemento() << "QV020600" << 10 << "R$    ";
        QTest::newRow("complemento: unidade tributável R$") << complemento() << "QV020600" << 15 << "R$    ";
        QTest::newRow("normal: a unidade do item") << remessa() << "QV020600" << 10 << "PC    ";
        QTest::newRow("emitente: CNAE em branco no campo 20") << remessa() << "QV0203" << 20 << "       ";
        QTest::newRow("sem transportadora: CNPJ de zeros") << remessa() << "QV0211" << 3 << "00000000000000";
        // The CPF field takes fourteen zeros like the CNPJ before it, although a CPF has eleven
        // digits.
        QTest::newRow("sem transportadora: CPF de zeros") << remessa() << "QV0211" << 4 << "00000000000000";
        // Amounts are right-aligned in fifteen characters with a point and two decimals, so 100.00
        // has nine blanks before it.
        QTest::newRow("imposto de importação da nota") << importacao() << "QV0210" << 10 << "         100.00";
        QTest::newRow("desconto: só o incondicional") << remessa() << "QV0210" << 9 << "          10.00";
    }
    void campos()
    {
        QFETCH(NotaPedido, nota);
        QFETCH(QString, codigo);
        QFETCH(int, campo);
        const ResultadoPedido r = montaPedidoOutras(nota, pedidofixture::configuracao());
        QVERIFY2(r.ok(), qPrintable(r.erros.join('\n')));
        // The leading :: is needed because the fetched int campo hides the helper of the same
        // name.
        QTEST(::campo(r.conteudo, codigo, campo), "valor");
        // The issuer record is fifteen characters shorter than a commercial note's.
        QCOMPARE(registroPedidoOutras(QStringLiteral("QV0203"))->comprimento() + 15,
                 registroPedido(QStringLiteral("QV0203"))->comprimento());
    }

    // The referenced documents: an NF-e by its key (its year and month from the key), a
    // coupon with 44 zeros and "0000" and its printer's columns.
    void referencias_data()
    {
        QTest::addColumn<ReferenciaPedido>("referencia");
        QTest::addColumn<QStringList>("campos");
        ReferenciaPedido nfe;
        // The key's third to sixth digits are 2501, which is the year and month expected in field
        // 5. anoMes is left unset on purpose of the row, so no other member supplies them.
        nfe.chave = QStringLiteral("35250111222333000505550010000009991000009993");
        nfe.uf = QStringLiteral("35");
        nfe.modelo = QStringLiteral("55");
        nfe.serie = QStringLiteral("1");
        nfe.cnpj = QStringLiteral("11.222.333/0005-05");
        nfe.numero = QStringLiteral("999");
        // The list starts at field 2. The CNPJ loses its punctuation, series 1 becomes 001 and
        // number 999 becomes 000000999. The last four columns belong to the coupon printer and
        // stay blank here.
        QTest::newRow("NF-e") << nfe
                              << QStringList{nfe.chave, "35", "55", "2501", "001", "11222333000505", "000000999", "  ",
                                             "      ", "      ", " "};
        // With no key or NF-e data, the numeric columns are filled with zeros to their full width,
        // while the printer's columns are text padded with blanks on the right: "12" becomes "12
        // ".
        ReferenciaPedido ecf;
        ecf.modeloEcf = QStringLiteral("2D");
        ecf.numeroEcf = QStringLiteral("12");
        ecf.numeroCoo = QStringLiteral("4567");
        ecf.tipoImpressaoEcf = QStringLiteral("1");
        QTest::newRow("cupom") << ecf
                               << QStringList{QString(44, u'0'), "00", "00", "0000", "000", QString(14, u'0'),
                                              "000000000", "2D", "12    ", "4567  ", "1"};
    }
    void referencias()
    {
        QFETCH(ReferenciaPedido, referencia);
        QFETCH(QStringList, campos);
        NotaPedido n = pedidooutras::remessa();
        // The same reference is given twice so that the test sees one QV1202 written for each, and
        // the second one filled as fully as the first.
        n.referencias = {referencia, referencia};
        const ResultadoPedido r = montaPedidoOutras(n, pedidofixture::configuracao());
        QVERIFY2(r.ok(), qPrintable(r.erros.join('\n')));
        // The parentheses around the list are required: braces do not protect commas from the
        // preprocessor, which would read them as further macro arguments.
        QCOMPARE(codigos(r.conteudo).mid(0, 5), (QStringList{"QV0201", "QV0202", "QV1202", "QV1202", "QV0203"}));
        // Entry k of the list is field k + 2, so the eleven entries cover fields 2 to 12. The last
        // argument picks the second QV1202.
        for (int k = 0; k < campos.size(); ++k)
            QCOMPARE(campo(r.conteudo, QStringLiteral("QV1202"), k + 2, 1), campos.at(k));
    }

    // The product code and the item text.
    void itens_data()
    {
        QTest::addColumn<ItemPedido>("item");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("texto");
        ItemPedido generico = pedidooutras::item(1);
        // Class, group, subgroup and product join into thirteen eights. For that code the field
        // carries "CFOP" and the item's CFOP without its point, so 5.949 gives CFOP5949.
        generico.codClp = QStringLiteral("8");
        generico.codGru = QStringLiteral("888");
        generico.codSub = QStringLiteral("8888");
        generico.codPro = QStringLiteral("88888");
        generico.cfop = QStringLiteral("5.949");
        generico.cstIpi = QStringLiteral("50");
        // The two blanks before the dash are the separators on either side of an empty
        // observation.
        QTest::newRow("8888888888888 pelo CFOP") << generico << "CFOP5949" << "Ref: PAR-14  -";
        ItemPedido semNada = pedidooutras::item(1);
        semNada.referencia.clear();
        QTest::newRow("sem referência, observação nem texto") << semNada << "A001000100001" << "-";
        ItemPedido tudo = pedidooutras::item(1);
        // Outer blanks of the observation and the text are dropped, and the CR LF inside the text
        // becomes a single blank, since a line break would split the record.
        tudo.referencia = QStringLiteral("AB-12");
        tudo.observacao = QStringLiteral("  Cor azul  ");
        tudo.textoImpressao = QStringLiteral(" Tinta\r\nlinha 2");
        QTest::newRow("referência, observação e texto") << tudo << "A001000100001" << "Ref: AB-12 Cor azul - Tinta linha 2";
    }
    void itens()
    {
        QFETCH(ItemPedido, item);
        NotaPedido n = pedidooutras::devolucao();
        // A single item makes the first QV020600 and the first QV1206 the ones of the row's item.
        n.itens = {item};
        const ResultadoPedido r = montaPedidoOutras(n, pedidofixture::configuracao());
        QVERIFY2(r.ok(), qPrintable(r.erros.join('\n')));
        QFETCH(QString, codigo);
        QCOMPARE(campo(r.conteudo, QStringLiteral("QV020600"), 3).trimmed(), codigo);
        QFETCH(QString, texto);
        const QString obtido = campo(r.conteudo, QStringLiteral("QV1206"), 2);
        // The width is checked before trimming, because the trimmed comparison below would also
        // accept a field that is too short.
        QCOMPARE(obtido.size(), 500);
        QCOMPARE(obtido.trimmed(), texto);
    }

    // What cannot make a sound NF-e is refused, naming the note, the item and the field: a
    // declaration without its dates (never sent as 30/12/1899), a declaration number or a
    // manufacturer's code that would change if cut.
    void recusas_data()
    {
        QTest::addColumn<Mudanca>("muda");
        QTest::addColumn<QString>("mensagem");
        // The changes index the first item's declarations 0 and 1 and an addition of the first, so
        // the import fixture must keep at least two declarations there, the first with an
        // addition.
        QTest::newRow("DI sem data de registro") << Mudanca([](NotaPedido &n) {
            n.itens[0].declaracoes[0].registro = QDate();
        }) << "Nota 2303, item 1: a declaração de importação 2612345678 não tem data de registro";
        // Spoils the second declaration, so the message must name 2612345679 and not the first
        // one's 2612345678.
        QTest::newRow("DI sem data de desembaraço") << Mudanca([](NotaPedido &n) {
            n.itens[0].declaracoes[1].desembaraco = QDate();
        }) << "Nota 2303, item 1: a declaração de importação 2612345679 não tem data de desembaraço";
        QTest::newRow("número da DI longo demais") << Mudanca([](NotaPedido &n) {
            // These are the ten digits of the good number 2612345678, but the slash and hyphen
            // make twelve characters. The number is refused as given, not stripped to fit.
            n.itens[0].declaracoes[0].numero = QStringLiteral("26/1234567-8");
        }) << "número da declaração de importação (QV1207 campo 2)";
        QTest::newRow("código do fabricante longo demais") << Mudanca([](NotaPedido &n) {
            n.itens[0].declaracoes[0].adicoes[0].fabricante = QString(61, u'F');
        }) << "código do fabricante (QV1208 campo 4)";
        QTest::newRow("chave referenciada longa demais") << Mudanca([](NotaPedido &n) {
            ReferenciaPedido r;
            // The 44-digit key of the NF-e row above with a 0 added, 45 digits in all.
            r.chave = QStringLiteral("352501112223330005055500100000099910000099930");
            n.referencias = {r};
        }) << "chave da NF-e referenciada (QV1202 campo 2)";
    }
    void recusas()
    {
        QFETCH(Mudanca, muda);
        // A new note for each row keeps one row's change from reaching the next.
        NotaPedido n = pedidooutras::importacao();
        muda(n);
        const ResultadoPedido r = montaPedidoOutras(n, pedidofixture::configuracao());
        QVERIFY(!r.ok());
        QVERIFY(r.conteudo.isEmpty());
        QFETCH(QString, mensagem);
        // Only part of the text is looked for, since the message may say more and other errors may
        // stand beside it.
        QVERIFY2(r.erros.join('\n').contains(mensagem), qPrintable(r.erros.join('\n')));
    }

    // The reader tells the families apart and checks each one's order.
    void familias_data()
    {
        QTest::addColumn<QByteArray>("conteudo");
        // The family travels as an int because FamiliaPedido is not among the types declared to Qt
        // above. familias casts it back.
        QTest::addColumn<int>("familia");
        QTest::addColumn<QString>("erro");
        const QByteArray imp = leArquivo(dados(QStringLiteral("importacao.txt")));
        const QByteArray rem = leArquivo(dados(QStringLiteral("remessa.txt")));
        // Needs QUARVEL_SOURCE_DIR in the environment. When it is unset the path starts at /tests
        // and the file is not found in the source tree.
        QTest::newRow("comercial") << leArquivo(qEnvironmentVariable("QUARVEL_SOURCE_DIR") + QStringLiteral("/tests/nfe/dados/um_item.txt"))
                                   << int(FamiliaPedido::Comercial) << QString();
        QTest::newRow("outra, sem registros só dela") << rem << int(FamiliaPedido::Outras) << QString();
        QTest::newRow("importação") << imp << int(FamiliaPedido::Outras) << QString();
        QStringList l = linhas(imp);
        // indexOf with a regular expression matches whole strings, hence the trailing ".*". Index
        // 1 is the place right after QV0201, where the reader expects QV0202, so that is the code
        // the error names.
        l.move(l.indexOf(QRegularExpression(QStringLiteral("^QV1207.*"))), 1);
        QTest::newRow("DI fora do item") << Win1252::encode(l.join(QStringLiteral("\r\n"))) << int(FamiliaPedido::Outras)
                                         << "QV0202 esperado aqui";
        QStringList m = linhas(imp);
        // Only the first QV1206 goes, leaving its item's QV020600 without the record that must
        // follow it.
        m.removeAt(m.indexOf(QRegularExpression(QStringLiteral("^QV1206.*"))));
        QTest::newRow("item sem QV1206") << Win1252::encode(m.join(QStringLiteral("\r\n"))) << int(FamiliaPedido::Outras)
                                         << "QV1206 esperado aqui";
    }
    void familias()
    {
        QFETCH(QByteArray, conteudo);
        QFETCH(int, familia);
        QFETCH(QString, erro);
        // The two spoiled files must still be recognised as Outras: a wrong order is reported as
        // an error and does not change the family.
        QCOMPARE(int(familiaPedido(conteudo)), familia);
        PedidoLido lido = lePedido(conteudo, FamiliaPedido(familia));
        verificaOrdem(lido, FamiliaPedido(familia));
        QStringList erros;
        for (const ErroPedido &e : lido.erros)
            erros << e.texto();
        // An empty erro means the file must read with no errors. Otherwise the expected text is
        // enough, as one misplaced record can raise several.
        if (erro.isEmpty())
            QVERIFY2(erros.isEmpty(), qPrintable(erros.join('\n')));
        else
            QVERIFY2(erros.join('\n').contains(erro), qPrintable(erros.join('\n')));
    }
};

// Runs on QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(TstPedidoOutras)
#include "tst_pedido_outras.moc"
