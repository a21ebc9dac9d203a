// The request file of an RMA note: the expected files of a return to a supplier company and of
// one to a person with financial integration, written from the record tables of the RMA send;
// the stand-in of the NF-e program makes of each an NF-e the schema accepts; the family's own
// fields and refusals, and the reader telling the family apart.
#include <functional>
#include <memory>

#include <QFile>
#include <QTest>

#include "EsquemaNFe.h"
#include "arquivos_pedido_fixture.h"
#include "nfe/EscritorPedido.h"
#include "nfe/LeitorPedido.h"
#include "nfe/ProgramaNFe.h"
#include "nfe/RegistrosPedido.h"
#include "pedido_rma_fixture.h"
#include "platform/files/Win1252.h"
#include "troca_fixture.h"

using namespace nfe;

namespace {

using arquivospedido::leArquivo;
using arquivospedido::linhas;
using arquivospedido::primeiraDiferenca;

// Binds the shared fixture helpers to this family's data folder, so the tests below pass bare file
// names such as devolucao.txt.
QString dados(const QString &nome) { return arquivospedido::dados(QStringLiteral("rma"), nome); }

// The codes come back in file order with repeats kept, which lets arquivosEsperados compare the
// whole sequence of records and not just their presence.
QStringList codigos(const QByteArray &conteudo) { return arquivospedido::codigos(conteudo, FamiliaPedido::Rma); }

QString campo(const QByteArray &conteudo, const QString &codigo, int n)
{
    // The family goes along because a code and a field number are resolved against that family's
    // own record tables; n is the field number as the refusal messages write it, as in "QV020600
    // campo 6".
    return arquivospedido::campo(conteudo, FamiliaPedido::Rma, codigo, n);
}

} // namespace

using Mudanca = std::function<void(nfe::NotaPedido &, nfe::ConfiguracaoPedido &)>;
// QTest stores column values in QVariant, so both types must be known to the meta-type system
// before addColumn and QFETCH can carry them.
Q_DECLARE_METATYPE(nfe::NotaPedido)
Q_DECLARE_METATYPE(Mudanca)

class TstPedidoRma : public QObject
{
    Q_OBJECT

private slots:
    void arquivosEsperados_data()
    {
        QTest::addColumn<NotaPedido>("nota");
        QTest::addColumn<QString>("arquivo");
        QTest::addColumn<QStringList>("registros");
        // This note has two items, so the run from QV020600 to QV020901 appears twice. QV0205 and
        // QV0212 are missing from the list, since the note has neither a separate delivery place
        // nor an invoice.
        QTest::newRow("empresa, sem entrega nem fatura")
            << pedidorma::devolucao() << "devolucao.txt"
            << QStringList{"QV0201", "QV0202", "QV0203", "QV0204", "QV020600", "QV1206", "QV020701", "QV020801",
                           "QV020901", "QV020600", "QV1206", "QV020701", "QV020801", "QV020901", "QV0210", "QV0211",
                           "QV0214"};
        // One item, hence a single run from QV020600 to QV020901. The delivery place adds QV0205
        // before the items and the invoice adds QV0212 between QV0211 and QV0214.
        QTest::newRow("pessoa, entrega sem CEP, fatura")
            << pedidorma::integrada() << "integrada.txt"
            << QStringList{"QV0201", "QV0202", "QV0203", "QV0204", "QV0205", "QV020600", "QV1206", "QV020701",
                           "QV020801", "QV020901", "QV0210", "QV0211", "QV0212", "QV0214"};
    }
    // Byte for byte the file written from the record tables, read back as sound in the family's
    // order and told apart as an RMA note's.
    void arquivosEsperados()
    {
        QFETCH(NotaPedido, nota);
        QFETCH(QString, arquivo);
        const ResultadoPedido r = montaPedidoRma(nota, pedidofixture::configuracao());
        // Checked before the bytes, so that a refused note prints its own messages instead of a
        // difference against the expected file.
        QVERIFY2(r.ok(), qPrintable(r.erros.join('\n')));
        const QByteArray esperado = leArquivo(dados(arquivo));
        QVERIFY2(r.conteudo == esperado, qPrintable(primeiraDiferenca(r.conteudo, esperado)));
        // The general entry point has to reach the same writer from the note alone: given the same
        // note and configuration it must return the same bytes as montaPedidoRma.
        QCOMPARE(montaPedido(nota, pedidofixture::configuracao()).conteudo, esperado);
        QCOMPARE(familiaPedido(esperado), FamiliaPedido::Rma);
        PedidoLido lido = lePedido(esperado, FamiliaPedido::Rma);
        // Reading and order checking are two steps that report into the same list, lido.erros. The
        // order check must therefore run before the errors are collected below.
        verificaOrdem(lido, FamiliaPedido::Rma);
        QStringList erros;
        for (const ErroPedido &e : lido.erros)
            erros << e.texto();
        QVERIFY2(erros.isEmpty(), qPrintable(erros.join('\n')));
        // QTEST fetches the expected value from the named column itself, so registros needs no
        // QFETCH.
        QTEST(codigos(esperado), "registros");
    }

    // The stand-in of the NF-e program makes of each expected file an NF-e the schema accepts:
    // the destination from the states (no field for it), the supplier as the recipient.
    void standinAutoriza_data()
    {
        QTest::addColumn<QString>("arquivo");
        QTest::addColumn<QStringList>("elementos");
        QTest::newRow("empresa") << "devolucao.txt"
                                 << QStringList{"<idDest>2</idDest>", "<CNPJ>76543210000198</CNPJ>",
                                                "<xNome>METALURGICA PARANA LTDA</xNome>", "<cMun>4106902</cMun>",
                                                "<infAdProd>Defeito de rosca - Aco carbono</infAdProd>",
                                                "<infCpl>ABCDEF</infCpl>", "<modFrete>1</modFrete>"};
        QTest::newRow("pessoa") << "integrada.txt"
                                << QStringList{"<CPF>98765432100</CPF>", "<entrega>", "<vFrete>5.00</vFrete>",
                                               "<vOutro>10.00</vOutro>", "<vNF>372.00</vNF>", "<nFat>5912</nFat>",
                                               "<infCpl>ULTIMA LINHA</infCpl>"};
    }
    void standinAutoriza()
    {
        QFETCH(QString, arquivo);
        // Built before ProgramaNFe runs and kept as a named local, so that it lives until the end
        // of the test; a temporary would be destroyed on this very line.
        troca::PastasNFe pastas(QStringLiteral(QUARVEL_NFE_PROGRAMA));
        const QByteArray pedido = leArquivo(dados(arquivo));
        const PedidoLido lido = lePedido(pedido, familiaPedido(pedido));
        QVERIFY(lido.valido());
        // Key and number are read from the request itself, so the rows need no second copy that
        // could drift from the file. value(0) gives a default record when the code is absent,
        // where indexing would go out of range.
        const QString chave = lido.doCodigo(QStringLiteral("QV0201")).value(0).campo(3).trimmed();
        const int n = lido.doCodigo(QStringLiteral("QV0202")).value(0).campo(8).toInt();
        const ResultadoNFe r = ProgramaNFe().executa(Verbo::Envia, n, chave, pedido);
        QVERIFY2(r.situacao == Situacao::Autorizada, qPrintable(r.mensagem + QLatin1Char('\n') + r.linhasErro.join('\n')));
        // Schema failures and signature failures are joined into one list, so a single check
        // reports both. Outside CI and with no schema package installed, esquema::valida returns
        // no failures, and only the signatures and the elements below are then really checked.
        const QString falhas = (esquema::valida(r.conteudoResposta, QStringLiteral("procNFe_v4.00.xsd"))
                                + esquema::verificaAssinaturas(r.conteudoResposta))
                                   .join(QLatin1Char('\n'));
        QVERIFY2(falhas.isEmpty(), qPrintable(falhas));
        const QString xml = QString::fromUtf8(r.conteudoResposta);
        QFETCH(QStringList, elementos);
        // A plain text search: each fragment must appear exactly as written, tags and decimals
        // included, but its position in the NF-e is not checked.
        for (const QString &e : elementos)
            QVERIFY2(xml.contains(e), qPrintable(e));
        // Each item record must become one det element and none may be lost or doubled: two for
        // devolucao.txt, one for integrada.txt.
        QCOMPARE(xml.count(QStringLiteral("<det nItem=")), lido.doCodigo(QStringLiteral("QV020600")).size());
    }

    // The family's own fields.
    void campos_data()
    {
        QTest::addColumn<Mudanca>("mudanca");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<int>("campo");
        QTest::addColumn<QString>("valor");
        // Typed as Mudanca and not auto: a row's value must have exactly the column's type, and
        // every lambda has a type of its own. The rows below wrap their lambdas in Mudanca(...)
        // for the same reason.
        const Mudanca nada = [](NotaPedido &, ConfiguracaoPedido &) {};
        // Expected values include the padding, as fields are compared at their full width: here
        // the 13 characters of the code are followed by 47 blanks.
        QTest::newRow("sem referência: o código do produto")
            << nada << "QV020600" << 3 << QStringLiteral("A001000100001").leftJustified(60);
        // Both halves are needed: impRef switches the reference on and the item must have one. The
        // next row sets only the switch and falls back to the product's code.
        QTest::newRow("referência ligada: a do item")
            << Mudanca([](NotaPedido &n, ConfiguracaoPedido &c) {
                   c.impRef = true;
                   n.itens[0].referencia = QStringLiteral("R-9");
               })
            << "QV020600" << 3 << QStringLiteral("R-9").leftJustified(60);
        // An empty reference would leave the NF-e without a product code: the product's goes.
        QTest::newRow("referência ligada e vazia: o código do produto")
            << Mudanca([](NotaPedido &, ConfiguracaoPedido &c) { c.impRef = true; })
            << "QV020600" << 3 << QStringLiteral("A001000100001").leftJustified(60);
        QTest::newRow("Simples Nacional: situação de três algarismos")
            << Mudanca([](NotaPedido &n, ConfiguracaoPedido &) {
                   n.emitente.simplesNacional = true;
                   n.itens[0].situacao = QStringLiteral("102");
               })
            << "QV020701" << 4 << "102";
        QTest::newRow("integrada: pagamento 1")
            << Mudanca([](NotaPedido &n, ConfiguracaoPedido &) { n.integraFinanceiro = QStringLiteral("Sim"); })
            << "QV0202" << 5 << "1";
        QTest::newRow("transportadora: tipo e logradouro, sem o número")
            << nada << "QV0211" << 7 << QStringLiteral("AV DAS NACOES").leftJustified(60);
        // A missing CNPJ is written as fourteen zeros, unlike the missing SUFRAMA number below,
        // which stays as nine blanks. The two kinds of empty field must not be swapped.
        QTest::newRow("transportadora sem nome: zeros no CNPJ")
            << Mudanca([](NotaPedido &n, ConfiguracaoPedido &) {
                   n.nomeTransportadora.clear();
                   n.cnpjTransportadora.clear();
               })
            << "QV0211" << 3 << "00000000000000";
        QTest::newRow("fornecedor: SUFRAMA em branco") << nada << "QV0204" << 17 << QString(9, u' ');
        QTest::newRow("item: observação, separador e texto impresso")
            << nada << "QV1206" << 2 << QStringLiteral("Defeito de rosca - Aco carbono").leftJustified(500);
    }
    void campos()
    {
        QFETCH(Mudanca, mudanca);
        // Note and configuration are made afresh for each row, so a change made by one case cannot
        // reach the next.
        NotaPedido n = pedidorma::devolucao();
        ConfiguracaoPedido c = pedidofixture::configuracao();
        mudanca(n, c);
        const ResultadoPedido r = montaPedidoRma(n, c);
        QVERIFY2(r.ok(), qPrintable(r.erros.join('\n')));
        QFETCH(QString, codigo);
        QFETCH(int, campo);
        // The leading :: is required: the local int campo fetched above hides the helper function
        // of the same name.
        QTEST(::campo(r.conteudo, codigo, campo), "valor");
    }

    // The delivery place goes whenever it differs from the billing address, also without a
    // postal code; equal addresses give none.
    void entrega_data()
    {
        QTest::addColumn<Mudanca>("mudanca");
        QTest::addColumn<bool>("tem");
        QTest::newRow("iguais") << Mudanca([](NotaPedido &, ConfiguracaoPedido &) {}) << false;
        // Clearing the postal code makes the addresses differ, and that alone is enough: the
        // record is still written, with the field empty.
        QTest::newRow("só o CEP, vazio") << Mudanca([](NotaPedido &n, ConfiguracaoPedido &) { n.entrega.cep.clear(); }) << true;
        QTest::newRow("só o bairro") << Mudanca([](NotaPedido &n, ConfiguracaoPedido &) { n.entrega.bairro = QStringLiteral("BATEL"); })
                                     << true;
        // Blanks around a value are ignored when the addresses are compared, so " CIC " still
        // equals the billing district and no QV0205 is written.
        QTest::newRow("brancos nas pontas") << Mudanca([](NotaPedido &n, ConfiguracaoPedido &) { n.entrega.bairro = QStringLiteral(" CIC "); })
                                            << false;
    }
    void entrega()
    {
        QFETCH(Mudanca, mudanca);
        NotaPedido n = pedidorma::devolucao();
        ConfiguracaoPedido c = pedidofixture::configuracao();
        mudanca(n, c);
        const ResultadoPedido r = montaPedidoRma(n, c);
        QVERIFY2(r.ok(), qPrintable(r.erros.join('\n')));
        // Only the presence of the delivery record is tested here; its content is covered by the
        // expected file integrada.txt.
        QTEST(codigos(r.conteudo).contains(QStringLiteral("QV0205")), "tem");
    }

    // A note that cannot make a valid NF-e is refused, naming the note, the record and the field.
    void recusas_data()
    {
        QTest::addColumn<Mudanca>("mudanca");
        QTest::addColumn<QString>("mensagem");
        // The freight mode is an optional, and reset() leaves it without a value. The writer must
        // refuse that instead of falling back to some default mode.
        QTest::newRow("frete que não é da NF-e")
            << Mudanca([](NotaPedido &n, ConfiguracaoPedido &) { n.modalidadeFrete.reset(); })
            << "Nota 5911: a modalidade do frete (TIPFRT)";
        QTest::newRow("chave curta")
            << Mudanca([](NotaPedido &n, ConfiguracaoPedido &) { n.chave = QStringLiteral("3526"); })
            << "Nota 5911: a chave de acesso \"3526\" não tem 44 dígitos";
        // Ten digits, where an NCM has eight: the value is refused and not cut to fit. Messages
        // count items from one, so itens[1] is reported as item 2.
        QTest::newRow("NCM longo demais")
            << Mudanca([](NotaPedido &n, ConfiguracaoPedido &) { n.itens[1].ncm = QStringLiteral("7318.15.00.99"); })
            << "Nota 5911, item 2: NCM (classificação fiscal) (QV020600 campo 6)";
    }
    void recusas()
    {
        QFETCH(Mudanca, mudanca);
        NotaPedido n = pedidorma::devolucao();
        ConfiguracaoPedido c = pedidofixture::configuracao();
        mudanca(n, c);
        const ResultadoPedido r = montaPedidoRma(n, c);
        QVERIFY(!r.ok());
        // A refusal must leave no partial content behind that a caller could send by mistake.
        QVERIFY(r.conteudo.isEmpty());
        QFETCH(QString, mensagem);
        // Looks for the message among all those joined, so a case may raise further errors without
        // failing.
        QVERIFY2(r.erros.join('\n').contains(mensagem), qPrintable(r.erros.join('\n')));
    }

    // The other families' files are not taken for an RMA note's.
    void familias()
    {
        const QByteArray rma = leArquivo(dados(QStringLiteral("devolucao.txt")));
        QCOMPARE(familiaPedido(rma), FamiliaPedido::Rma);
        const QByteArray comercial =
            leArquivo(qEnvironmentVariable("QUARVEL_SOURCE_DIR") + QStringLiteral("/tests/nfe/dados/um_item.txt"));
        QCOMPARE(familiaPedido(comercial), FamiliaPedido::Comercial);
        const QByteArray outras =
            leArquivo(qEnvironmentVariable("QUARVEL_SOURCE_DIR") + QStringLiteral("/tests/nfe/dados/outras/remessa.txt"));
        QCOMPARE(familiaPedido(outras), FamiliaPedido::Outras);
        // A lot record has no place in an RMA note's request.
        QStringList l = linhas(rma);
        // Index 5 puts the lot record right after the first item's QV020600, ahead of its QV1206.
        // Its fields are padded to full width, so that the record is objectionable for its place
        // in this family and not for a malformed length.
        l.insert(5, QStringLiteral("QV3207") + QStringLiteral("L1").leftJustified(20) + QStringLiteral("10.000").rightJustified(15)
                        + QStringLiteral("01/01/2026") + QStringLiteral("01/01/2027") + QStringLiteral("0.00").rightJustified(15));
        // Rebuilt with CRLF line ends and in Windows-1252. The test accepts an error from either
        // step, the reading or the order check.
        PedidoLido lido = lePedido(Win1252::encode(l.join(QStringLiteral("\r\n"))), FamiliaPedido::Rma);
        verificaOrdem(lido, FamiliaPedido::Rma);
        QVERIFY(!lido.erros.isEmpty());
    }
};

// Runs with a QCoreApplication and so needs no display. The moc file is included below because the
// Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TstPedidoRma)
#include "tst_pedido_rma.moc"
