// The request file of a return's entry note: the expected files written by hand from the record
// tables, the family told apart by the reader, the fields where the family differs, and the
// requests it refuses naming the record and the field.
#include <QFile>
#include <QTest>

#include "arquivos_pedido_fixture.h"
#include "nfe/EscritorPedido.h"
#include "nfe/LeitorPedido.h"
#include "nfe/RegistrosPedido.h"
#include "pedido_devolucao_fixture.h"
#include "platform/files/Win1252.h"

using namespace nfe;

namespace {

QByteArray esperado(const QString &nome) { return arquivospedido::leArquivo(arquivospedido::dados(QStringLiteral("devolucao"), nome)); }

using arquivospedido::primeiraDiferenca;

QString campo(const QByteArray &conteudo, const QString &codigo, int n, int ocorrencia = 0)
{
    return arquivospedido::campo(conteudo, FamiliaPedido::Devolucao, codigo, n, ocorrencia);
}

QStringList codigos(const QByteArray &conteudo) { return arquivospedido::codigos(conteudo, FamiliaPedido::Devolucao); }

} // namespace

using Mudanca = std::function<void(nfe::NotaPedido &)>;
Q_DECLARE_METATYPE(nfe::NotaPedido)
Q_DECLARE_METATYPE(Mudanca)

class TstPedidoDevolucao : public QObject
{
    Q_OBJECT

private slots:
    void arquivosEsperados_data()
    {
        QTest::addColumn<NotaPedido>("nota");
        QTest::addColumn<QString>("arquivo");
        QTest::newRow("simples") << pedidodevolucao::simples() << "devolucao_simples.txt";
        QTest::newRow("completa") << pedidodevolucao::completa() << "devolucao_completa.txt";
    }
    // Byte for byte the hand-written file, by the family's writer and by the writer of any
    // family; read back as a return's request, sound and in its order.
    void arquivosEsperados()
    {
        QFETCH(NotaPedido, nota);
        QFETCH(QString, arquivo);
        const ResultadoPedido r = montaPedidoDevolucao(nota, pedidofixture::configuracao());
        QVERIFY2(r.ok(), qPrintable(r.erros.join('\n')));
        const QByteArray e = esperado(arquivo);
        QVERIFY2(r.conteudo == e, qPrintable(primeiraDiferenca(r.conteudo, e)));
        QCOMPARE(montaPedido(nota, pedidofixture::configuracao()).conteudo, e);
        QCOMPARE(familiaPedido(e), FamiliaPedido::Devolucao);
        PedidoLido lido = lePedido(e, FamiliaPedido::Devolucao);
        verificaOrdem(lido, FamiliaPedido::Devolucao);
        QStringList erros;
        for (const ErroPedido &x : lido.erros)
            erros << x.texto();
        QVERIFY2(erros.isEmpty(), qPrintable(erros.join('\n')));
    }

    // The commercial and other-type files stay their own families.
    void familiasDistintas()
    {
        NotaPedido comercial = pedidofixture::base();
        const ResultadoPedido c = montaPedidoComercial(comercial, pedidofixture::configuracao());
        QVERIFY(c.ok());
        QCOMPARE(familiaPedido(c.conteudo), FamiliaPedido::Comercial);
        // The same note as a return is one no other family's layout reads.
        NotaPedido d = comercial;
        d.familia = FamiliaPedido::Devolucao;
        d.tipoFrete = QStringLiteral("2");
        const ResultadoPedido r = montaPedido(d, pedidofixture::configuracao());
        QVERIFY2(r.ok(), qPrintable(r.erros.join('\n')));
        QCOMPARE(familiaPedido(r.conteudo), FamiliaPedido::Devolucao);
        QVERIFY(!lePedido(r.conteudo).valido());
    }

    // The fields where the return's writer differs.
    void campos_data()
    {
        QTest::addColumn<Mudanca>("muda");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<int>("campo");
        QTest::addColumn<QString>("valor");
        QTest::newRow("pagamento: Nao") << Mudanca([](NotaPedido &) {}) << "QV0202" << 5 << "2";
        QTest::newRow("pagamento: Sim")
            << Mudanca([](NotaPedido &n) { n.integraFinanceiro = QStringLiteral("Sim"); }) << "QV0202" << 5 << "1";
        QTest::newRow("pagamento: outro valor")
            << Mudanca([](NotaPedido &n) { n.integraFinanceiro = QStringLiteral("X"); }) << "QV0202" << 5 << "1";
        QTest::newRow("tipo da nota") << Mudanca([](NotaPedido &) {}) << "QV0202" << 11 << "2";
        QTest::newRow("sem observação nem texto do produto")
            << Mudanca([](NotaPedido &) {}) << "QV1206" << 2 << QStringLiteral("-").leftJustified(500);
        QTest::newRow("CFOP 6.405: base e valor da substituição")
            << Mudanca([](NotaPedido &n) {
                   n.itens[0].cfop = QStringLiteral("6.405");
                   n.itens[0].basSub = pedidofixture::dec("12.50");
                   n.itens[0].totSub = pedidofixture::dec("2.25");
               })
            << "QV1206" << 2
            << QStringLiteral("ValorBase:           12.50 Valor St.:            2.25 -").leftJustified(500);
        QTest::newRow("CFOP 5.102: sem substituição no texto")
            << Mudanca([](NotaPedido &n) {
                   n.itens[0].cfop = QStringLiteral("5.102");
                   n.itens[0].observacao = QStringLiteral("OBS");
               })
            << "QV1206" << 2 << QStringLiteral("OBS -").leftJustified(500);
        QTest::newRow("texto com quebras de linha")
            << Mudanca([](NotaPedido &n) { n.itens[0].observacao = QStringLiteral("A\r\nB"); })
            << "QV1206" << 2 << QStringLiteral("A B -").leftJustified(500);
        QTest::newRow("referência sem IMPREF")
            << Mudanca([](NotaPedido &n) { n.itens[0].referencia.clear(); }) << "QV020600" << 3
            << QStringLiteral("A001000100001").leftJustified(60); // impRef off here: the product's codes
        QTest::newRow("desconto do item sozinho")
            << Mudanca([](NotaPedido &n) { n.itens[0].desconto = pedidofixture::dec("0.50"); }) << "QV020600" << 21
            << "           0.50";
        QTest::newRow("sem transportadora: zeros no CNPJ")
            << Mudanca([](NotaPedido &) {}) << "QV0211" << 3 << "00000000000000";
        QTest::newRow("sem transportadora: zeros no CPF")
            << Mudanca([](NotaPedido &) {}) << "QV0211" << 4 << "00000000000000";
        QTest::newRow("endereço da transportadora sem tipo")
            << Mudanca([](NotaPedido &n) {
                   n.nomeTransportadora = QStringLiteral("TRANS");
                   n.logradouroTransportadora = QStringLiteral("RUA X");
               })
            << "QV0211" << 7 << QStringLiteral("RUA X").leftJustified(60);
        QTest::newRow("frete como guardado") << Mudanca([](NotaPedido &n) { n.tipoFrete = QStringLiteral("1"); })
                                             << "QV0211" << 2 << "1";
    }
    void campos()
    {
        QFETCH(Mudanca, muda);
        NotaPedido n = pedidodevolucao::simples();
        muda(n);
        const ResultadoPedido r = montaPedidoDevolucao(n, pedidofixture::configuracao());
        QVERIFY2(r.ok(), qPrintable(r.erros.join('\n')));
        QFETCH(QString, codigo);
        QFETCH(int, campo);
        QTEST(::campo(r.conteudo, codigo, campo), "valor");
    }

    // The product code by the reference when IMPREF says so, blank included.
    void referenciaDoItem()
    {
        ConfiguracaoPedido c = pedidofixture::configuracao();
        c.impRef = true;
        NotaPedido n = pedidodevolucao::simples();
        QCOMPARE(campo(montaPedidoDevolucao(n, c).conteudo, QStringLiteral("QV020600"), 3), QStringLiteral("PAR-14").leftJustified(60));
    }

    // The delivery place: none when every pair equals the billing address; one when a pair
    // differs, with or without a postal code. The invoice only when the note posts to finance.
    void registrosOpcionais_data()
    {
        QTest::addColumn<Mudanca>("muda");
        QTest::addColumn<QStringList>("codigos");
        const QStringList item{"QV020600", "QV1206", "QV020701", "QV020801", "QV020901"};
        // The sale returned (QV1202) after the identification.
        const QStringList inicio{"QV0201", "QV0202", "QV1202", "QV0203", "QV0204"};
        QTest::newRow("entrega igual") << Mudanca([](NotaPedido &) {})
                                       << inicio + item + QStringList{"QV0210", "QV0211", "QV0214"};
        QTest::newRow("entrega sem CEP, outro número") << Mudanca([](NotaPedido &n) {
            n.entrega.cep.clear();
            n.entrega.numero = QStringLiteral("9");
        }) << inicio + QStringList{"QV0205"} + item + QStringList{"QV0210", "QV0211", "QV0214"};
        QTest::newRow("com financeiro") << Mudanca([](NotaPedido &n) { n.integraFinanceiro = QStringLiteral("Sim"); })
                                        << inicio + item + QStringList{"QV0210", "QV0211", "QV0212", "QV0214"};
    }
    void registrosOpcionais()
    {
        QFETCH(Mudanca, muda);
        NotaPedido n = pedidodevolucao::simples();
        n.parcelas = {{1, 30, QDate(2027, 1, 13), pedidofixture::dec("17.85")}}; // never sent by this family
        muda(n);
        const ResultadoPedido r = montaPedidoDevolucao(n, pedidofixture::configuracao());
        QVERIFY2(r.ok(), qPrintable(r.erros.join('\n')));
        QTEST(codigos(r.conteudo), "codigos");
    }

    // What cannot make a valid NF-e is refused, naming the note, the item, the record and the
    // field; nothing is written.
    void recusas_data()
    {
        QTest::addColumn<Mudanca>("muda");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("sem modalidade do frete") << Mudanca([](NotaPedido &n) { n.tipoFrete.clear(); })
                                                 << "Nota 5900: a modalidade do frete (TIPFRT) não foi informada";
        QTest::newRow("frete não numérico") << Mudanca([](NotaPedido &n) { n.tipoFrete = QStringLiteral("C"); })
                                            << "modalidade do frete (QV0211 campo 2)";
        QTest::newRow("chave curta") << Mudanca([](NotaPedido &n) { n.chave = QStringLiteral("123"); })
                                     << "a chave de acesso \"123\" não tem 44 dígitos";
        QTest::newRow("NCM longo demais") << Mudanca([](NotaPedido &n) { n.itens[0].ncm = QStringLiteral("731815001"); })
                                          << "Nota 5900, item 1: NCM (classificação fiscal) (QV020600 campo 6)";
        QTest::newRow("transportadora sem nome")
            << Mudanca([](NotaPedido &n) { n.cnpjTransportadora = QStringLiteral("12345678000195"); })
            << "a transportadora tem CNPJ/CPF (12345678000195) mas não tem nome";
    }
    void recusas()
    {
        QFETCH(Mudanca, muda);
        QFETCH(QString, mensagem);
        NotaPedido n = pedidodevolucao::simples();
        muda(n);
        const ResultadoPedido r = montaPedidoDevolucao(n, pedidofixture::configuracao());
        QVERIFY(!r.ok());
        QVERIFY(r.conteudo.isEmpty());
        QVERIFY2(r.erros.join('\n').contains(mensagem), qPrintable(r.erros.join('\n')));
    }

    // An optional field the return cannot hold (a phone too long) goes empty, with a note to
    // the person; the request is written.
    void opcionalDeixadoDeFora()
    {
        NotaPedido n = pedidodevolucao::simples();
        n.destinatario.suframa = QStringLiteral("1234567890123");
        const ResultadoPedido r = montaPedidoDevolucao(n, pedidofixture::configuracao());
        QVERIFY2(r.ok(), qPrintable(r.erros.join('\n')));
        QCOMPARE(campo(r.conteudo, QStringLiteral("QV0204"), 17), QString(9, u' '));
        QVERIFY2(r.avisos.join('\n').contains(QStringLiteral("SUFRAMA")), qPrintable(r.avisos.join('\n')));
    }
};

QTEST_MAIN(TstPedidoDevolucao)
#include "tst_pedido_devolucao.moc"
