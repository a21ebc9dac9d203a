// The tax authority's validation rules (nfe/RegrasSefaz): one case per rule, each a sound note
// of the project's fixtures changed to break exactly that rule. The client's check of the request
// it made names note, item and field first and the rule after; the NF-e program's stand-in
// refuses the same request with the rule's code and official text in its error file.

#include <algorithm>
#include <functional>
#include <memory>

#include <QRegularExpression>
#include <QTest>

#include <QTemporaryDir>

#include "EsquemaNFe.h"
#include "arquivos_pedido_fixture.h"
#include "nfe/ContratoNFe.h"
#include "nfe/EscritorPedido.h"
#include "nfe/LeitorPedido.h"
#include "nfe/ProgramaNFe.h"
#include "nfe/RegrasSefaz.h"
#include "pedido_devolucao_fixture.h"
#include "pedido_fixture.h"
#include "pedido_outras_fixture.h"
#include "pedido_rma_fixture.h"
#include "services/Funcoes.h"
#include "TestDatabase.h"
#include "troca_fixture.h"

using namespace nfe;
using pedidofixture::dec;

Q_DECLARE_METATYPE(nfe::Verbo)

namespace {

QString programa() { return QStringLiteral(QUARVEL_NFE_PROGRAMA); }

/// The sound notes the cases start from, with the verb each goes by.
struct Base
{
    NotaPedido nota;
    Verbo verbo = Verbo::Envia;
    ConfiguracaoPedido config = pedidofixture::configuracao();
};

Base venda() { return {pedidofixture::base(1234)}; }
Base entrada() { return {pedidodevolucao::simples()}; }
Base complemento() { return {pedidooutras::complemento(), Verbo::Complemento}; }
Base devolucaoCompra() { return {pedidooutras::devolucao()}; }
Base importacao() { return {pedidooutras::importacao()}; }
Base exportacao() { return {pedidofixture::exportacao()}; }
Base simplesNacional() { return {troca::comoSimplesNacional(pedidofixture::base(1234)), Verbo::EnviaSN}; }

EnderecoPedido noRio()
{
    return {QStringLiteral("RUA"), QStringLiteral("DO OUVIDOR"), QStringLiteral("50"), QString(), QStringLiteral("CENTRO"),
            QStringLiteral("RIO DE JANEIRO"), QStringLiteral("RJ"), QStringLiteral("20040030"),
            {33, QStringLiteral("04557"), QStringLiteral("RIO DE JANEIRO")}};
}

/// The sale's recipient a person without a state registration (not a contributor of the ICMS).
void naoContribuinte(NotaPedido &n)
{
    n.destinatario.cnpj = QStringLiteral("123.456.789-09");
    n.destinatario.inscricaoEstadual.clear();
    n.destinatario.indicadorIE = QStringLiteral("9");
}

/// A sale to a final consumer of Rio de Janeiro who is not a contributor, the setting of the
/// destination state's ICMS on: each item with its group, 6% of its total to Rio de Janeiro.
Base consumidorOutroEstado()
{
    Base b = venda();
    NotaPedido &n = b.nota;
    naoContribuinte(n);
    n.consumidorFinal = 1;
    n.cobranca = n.entrega = noRio();
    n.cfop = QStringLiteral("6102");
    n.totIcmsUfDest = Decimal();
    for (ItemPedido &i : n.itens) {
        i.cfop = n.cfop;
        i.basUfDest = i.total;
        i.aliqIcmsUfDest = 18;
        i.aliqIcmsInter = 12;
        i.aliqIcmsInterPart = 100;
        i.totIcmsUfDest = Decimal::fromUnits(i.total.units() * 6 / 100, i.total.scale());
        n.totIcmsUfDest = n.totIcmsUfDest + i.totIcmsUfDest;
    }
    b.config.flgDifal = QStringLiteral("S");
    return b;
}

/// One case: the rule, where it is broken (item 0: the note; the NF-e's element) and how.
struct Caso
{
    const char *nome;
    int codigo;
    int item;
    const char *campo;
    std::function<Base()> base;
    std::function<void(Base &)> muda;
    /// A request the client's writer does not make: the written one changed.
    std::function<QByteArray(const QByteArray &)> reescreve = {};
    /// The rule points at a whole record (no field of it).
    bool registroInteiro = false;
};

Decimal mais(const Decimal &v, const char *d) { return v + dec(d); }

const QVector<Caso> &casos()
{
    static const QVector<Caso> c{
        {"CFOP de entrada numa saída", 518, 1, "CFOP", venda, [](Base &b) { b.nota.itens[0].cfop = QStringLiteral("1102"); }},
        {"CFOP de saída numa entrada", 519, 1, "CFOP", entrada, [](Base &b) { b.nota.itens[0].cfop = QStringLiteral("5102"); }},
        {"CFOP do exterior no estado", 520, 1, "CFOP", venda, [](Base &b) { b.nota.itens[0].cfop = QStringLiteral("7102"); }},
        {"CFOP estadual a outro estado", 521, 1, "CFOP", venda,
         [](Base &b) { b.nota.cobranca = b.nota.entrega = noRio(); }},
        {"CFOP estadual de remetente de outro estado", 522, 1, "CFOP", entrada,
         [](Base &b) { b.nota.cobranca = b.nota.entrega = noRio(); }},
        {"CFOP interestadual no estado", 523, 1, "CFOP", venda, [](Base &b) { b.nota.itens[0].cfop = QStringLiteral("6102"); }},
        {"CFOP de venda numa devolução", 327, 1, "CFOP", devolucaoCompra,
         [](Base &b) { b.nota.itens[0].cfop = QStringLiteral("5102"); }},
        {"CFOP de devolução numa venda", 328, 1, "CFOP", venda, [](Base &b) { b.nota.itens[0].cfop = QStringLiteral("5202"); }},
        {"complemento sem referência", 254, 0, "NFref", complemento, [](Base &b) { b.nota.referencias.clear(); }},
        {"devolução sem referência", 321, 0, "NFref", devolucaoCompra, [](Base &b) { b.nota.referencias.clear(); }},
        {"CST no Simples Nacional", 590, 1, "CST", venda, [](Base &b) { b.verbo = Verbo::EnviaSN; }},
        {"CSOSN fora do Simples Nacional", 591, 1, "CSOSN", simplesNacional, [](Base &b) { b.verbo = Verbo::Envia; }},
        {"quantidade vezes valor unitário", 629, 1, "vProd", venda,
         [](Base &b) { b.nota.itens[0].valorUnitario = dec("1.80"); }},
        {"base do ICMS", 531, 0, "vBC", venda, [](Base &b) { b.nota.basIcms = mais(b.nota.basIcms, "1.00"); }},
        {"valor do ICMS", 532, 0, "vICMS", venda, [](Base &b) { b.nota.totIcms = mais(b.nota.totIcms, "1.00"); }},
        {"base da substituição", 533, 0, "vBCST", venda, [](Base &b) { b.nota.basSub = mais(b.nota.basSub, "1.00"); }},
        {"valor da substituição", 534, 0, "vST", venda, [](Base &b) { b.nota.totSub = mais(b.nota.totSub, "1.00"); }},
        {"frete", 535, 0, "vFrete", venda, [](Base &b) { b.nota.frete = mais(b.nota.frete, "1.00"); }},
        {"seguro", 536, 0, "vSeg", venda, [](Base &b) { b.nota.seguro = mais(b.nota.seguro, "1.00"); }},
        {"desconto", 537, 0, "vDesc", venda, [](Base &b) { b.nota.desconto = mais(b.nota.desconto, "1.00"); }},
        {"IPI", 538, 0, "vIPI", venda, [](Base &b) { b.nota.totIpi = mais(b.nota.totIpi, "1.00"); }},
        {"total dos produtos", 564, 0, "vProd", venda,
         [](Base &b) { b.nota.totProdutos = mais(b.nota.totProdutos, "1.00"); }},
        {"imposto de importação", 601, 0, "vII", importacao,
         [](Base &b) { b.nota.totImportacao = mais(b.nota.totImportacao, "1.00"); }},
        {"PIS", 602, 0, "vPIS", venda, [](Base &b) { b.nota.totPis = mais(b.nota.totPis, "0.01"); }},
        {"COFINS", 603, 0, "vCOFINS", venda, [](Base &b) { b.nota.totCofins = mais(b.nota.totCofins, "0.01"); }},
        {"outras despesas", 604, 0, "vOutro", venda, [](Base &b) { b.nota.outras = mais(b.nota.outras, "1.00"); }},
        {"total da nota", 610, 0, "vNF", venda, [](Base &b) { b.nota.totNota = mais(b.nota.totNota, "1.00"); }},
        {"CNPJ do emitente", 207, 0, "CNPJ", venda,
         [](Base &b) { b.nota.emitente.cnpj = QStringLiteral("11.222.333/0005-06"); }},
        {"CNPJ do destinatário", 208, 0, "CNPJ", venda,
         [](Base &b) { b.nota.destinatario.cnpj = QStringLiteral("12.345.678/0001-96"); }},
        {"CPF do destinatário", 237, 0, "CPF", venda, [](Base &b) { b.nota.destinatario.cnpj = QStringLiteral("529.982.247-26"); }},
        {"CNPJ no exterior", 507, 0, "CNPJ", exportacao,
         [](Base &b) { b.nota.destinatario.cnpj = QStringLiteral("12345678000195"); }},
        {"sem CNPJ no país", 508, 0, "CNPJ", venda, [](Base &b) { b.nota.destinatario.cnpj.clear(); }},
        {"município no exterior", 509, 0, "cMun", exportacao,
         [](Base &b) { b.nota.cobranca.municipio = {35, QStringLiteral("50308"), QStringLiteral("SAO PAULO")}; }},
        {"Brasil no exterior", 510, 0, "cPais", exportacao, [](Base &b) { b.nota.destinatario.idPais = 1058; }},
        {"outro país no estado", 511, 0, "cPais", venda, [](Base &b) { b.nota.destinatario.idPais = 2496; }},
        {"consumidor de outro estado sem o ICMS da UF de destino", 694, 1, "ICMSUFDest", consumidorOutroEstado,
         [](Base &b) { b.config.flgDifal = QStringLiteral("N"); }, {}, true},
        {"ICMS da UF de destino para destinatário isento", 695, 1, "ICMSUFDest", consumidorOutroEstado, [](Base &) {},
         [](const QByteArray &p) { return troca::trocaCampo(p, reg::Destinatario, 19, "2"); }, true},
        {"não contribuinte sem consumidor final", 696, 0, "indFinal", venda, [](Base &b) { naoContribuinte(b.nota); }},
    };
    return c;
}

ContextoRegras contextoDe(Verbo verbo)
{
    ContextoRegras c;
    c.simplesNacional = verbo == Verbo::EnviaSN || verbo == Verbo::ComplementoSN;
    return c;
}

} // namespace

class TestRegrasSefaz : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<troca::PastasNFe> m_pastas;

private slots:
    void init()
    {
        qunsetenv(kVariavelResultado);
        m_pastas = std::make_unique<troca::PastasNFe>(programa());
    }
    void cleanup() { m_pastas.reset(); }

    // Every rule of the table has its case below, and its official text.
    void tabelaCompleta()
    {
        QList<int> cobertos;
        for (const Caso &c : casos())
            cobertos << c.codigo;
        std::sort(cobertos.begin(), cobertos.end());
        QList<int> tabela = codigosRegras();
        std::sort(tabela.begin(), tabela.end());
        QCOMPARE(cobertos, tabela);
        for (int codigo : codigosRegras())
            QVERIFY2(textoRegra(codigo).startsWith(QStringLiteral("Rejeição: ")), qPrintable(QString::number(codigo)));
    }

    // The notes the cases start from break no rule.
    void basesSemFalhas_data()
    {
        QTest::addColumn<int>("base");
        const char *nomes[] = {"venda", "entrada de devolução", "complemento", "devolução de compra", "importação",
                               "exportação", "Simples Nacional", "consumidor de outro estado"};
        for (int k = 0; k < 8; ++k)
            QTest::newRow(nomes[k]) << k;
    }
    void basesSemFalhas()
    {
        QFETCH(int, base);
        const std::function<Base()> bases[] = {venda, entrada, complemento, devolucaoCompra, importacao, exportacao,
                                               simplesNacional, consumidorOutroEstado};
        const Base b = bases[base]();
        const ResultadoPedido pedido = montaPedido(b.nota, b.config);
        QVERIFY2(pedido.ok(), qPrintable(pedido.erros.join('\n')));
        const QStringList falhas = confereRegrasPedido(pedido.conteudo, b.nota.familia, contextoDe(b.verbo), b.nota.numero);
        QVERIFY2(falhas.isEmpty(), qPrintable(falhas.join('\n')));
    }

    // One rule broken: the client names note, item and field first, then the rule; the
    // stand-in refuses the request with the rule's code and text, item and field.
    void umaRegraPorCaso_data()
    {
        QTest::addColumn<int>("caso");
        for (int k = 0; k < casos().size(); ++k)
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(casos()[k].codigo).arg(QString::fromUtf8(casos()[k].nome))))
                << k;
    }
    void umaRegraPorCaso()
    {
        QFETCH(int, caso);
        const Caso &c = casos()[caso];
        Base b = c.base();
        c.muda(b);
        ResultadoPedido pedido = montaPedido(b.nota, b.config);
        QVERIFY2(pedido.ok(), qPrintable(pedido.erros.join('\n')));
        if (c.reescreve) {
            pedido.conteudo = c.reescreve(pedido.conteudo);
            QVERIFY(!pedido.conteudo.isEmpty());
        }
        const QString codigo = QStringLiteral("Rejeição %1: ").arg(c.codigo);
        const QString texto = textoRegra(c.codigo).mid(QStringLiteral("Rejeição: ").size());

        // The client: the first line is the rule broken, field first.
        const QStringList cliente = confereRegrasPedido(pedido.conteudo, b.nota.familia, contextoDe(b.verbo), b.nota.numero);
        QVERIFY(!cliente.isEmpty());
        const QString inicio = c.item > 0 ? QStringLiteral("Nota %1, item %2, campo ").arg(b.nota.numero).arg(c.item)
                                          : QStringLiteral("Nota %1, campo ").arg(b.nota.numero);
        QVERIFY2(cliente.first().startsWith(inicio), qPrintable(cliente.first()));
        QVERIFY2(cliente.first().contains(QStringLiteral("(%1)").arg(QString::fromLatin1(c.campo))), qPrintable(cliente.first()));
        QVERIFY2(cliente.first().contains(codigo + texto), qPrintable(cliente.first()));

        // The stand-in: refused, with the code and text, the item and the field in its error file.
        const ResultadoNFe r = ProgramaNFe().executa(b.verbo, b.nota.numero, b.nota.chave, pedido.conteudo);
        QCOMPARE(r.situacao, Situacao::Rejeitada);
        const QString erro = r.linhasErro.join('\n');
        QVERIFY2(erro.contains(codigo + texto), qPrintable(erro));
        for (const QString &l : r.linhasErro)
            if (l.startsWith(codigo)) {
                // The field, then the request's record as the client names it: "campo CFOP,
                // CFOP do item (QV020600, linha 5, campo 9)".
                static const QRegularExpression registro(QStringLiteral("^[^(]*\\(QV\\d+, linha \\d+, campo \\d+\\)"));
                // A rule on a whole record (a group there or missing) names the record and its line.
                static const QRegularExpression inteiro(QStringLiteral("^ - campo [A-Za-z]+, QV\\d+, linha \\d+: "));
                const QString depois = l.mid(l.indexOf(QStringLiteral(" - campo %1, ").arg(QString::fromLatin1(c.campo))));
                QVERIFY2(l.contains(QStringLiteral(" - campo %1, ").arg(QString::fromLatin1(c.campo))), qPrintable(l));
                QVERIFY2((c.registroInteiro ? inteiro : registro).match(depois).hasMatch(), qPrintable(l));
                if (c.item > 0)
                    QVERIFY2(l.contains(QStringLiteral("[nItem:%1]").arg(c.item)), qPrintable(l));
            }
        QVERIFY(r.conteudoResposta.isEmpty());
    }

    // Where the authority does not ask for the destination state's group, or where a record of
    // the request does not become one, nothing is refused, neither by the client nor by the
    // stand-in.
    void grupoDaUfDestinoDispensado_data()
    {
        QTest::addColumn<int>("caso");
        QTest::newRow("Simples Nacional") << 0;
        QTest::newRow("retorno de conserto (6.916)") << 1;
        QTest::newRow("remessa para demonstração (6.912)") << 5;
        QTest::newRow("devolução (finNFe 4)") << 2;
        QTest::newRow("registro de zeros numa operação no estado") << 3;
        QTest::newRow("consumidor exportador (idDest 3)") << 4;
    }
    void grupoDaUfDestinoDispensado()
    {
        QFETCH(int, caso);
        Base b = consumidorOutroEstado();
        b.config.flgDifal = QStringLiteral("N");
        QByteArray idDest;
        switch (caso) {
        case 0:
            b.nota = troca::comoSimplesNacional(b.nota);
            b.verbo = Verbo::EnviaSN;
            break;
        case 1:
            b.nota.cfop = b.nota.itens[0].cfop = QStringLiteral("6916");
            break;
        case 5:
            b.nota.cfop = b.nota.itens[0].cfop = QStringLiteral("6912");
            break;
        case 2:
            b.nota = pedidooutras::devolucao();
            naoContribuinte(b.nota);
            b.nota.consumidorFinal = 1;
            b.nota.cobranca = b.nota.entrega = noRio();
            b.nota.cfop = b.nota.itens[0].cfop = QStringLiteral("6202");
            break;
        case 3:
            // The group of zeros the NF-e program leaves out of an operation that is not
            // interstate.
            b.config.flgDifal = QStringLiteral("S");
            for (ItemPedido &i : b.nota.itens)
                i.basUfDest = i.aliqIcmsUfDest = i.aliqIcmsInter = i.aliqIcmsInterPart = i.totIcmsUfDest = Decimal();
            b.nota.totIcmsUfDest = Decimal();
            idDest = "01";
            break;
        case 4:
            b.nota = exportacao().nota;
            b.nota.consumidorFinal = 0;
            break;
        }
        ResultadoPedido pedido = montaPedido(b.nota, b.config);
        QVERIFY2(pedido.ok(), qPrintable(pedido.erros.join('\n')));
        if (!idDest.isEmpty()) {
            QVERIFY(pedido.conteudo.contains(reg::ICMSUFDestino));
            pedido.conteudo = troca::trocaCampo(pedido.conteudo, reg::Identificacao, 21, idDest);
            QVERIFY(!pedido.conteudo.isEmpty());
        }
        const QStringList falhas = confereRegrasPedido(pedido.conteudo, b.nota.familia, contextoDe(b.verbo), b.nota.numero);
        QVERIFY2(falhas.isEmpty(), qPrintable(falhas.join('\n')));
        const ResultadoNFe r = ProgramaNFe().executa(b.verbo, b.nota.numero, b.nota.chave, pedido.conteudo);
        QVERIFY2(r.situacao == Situacao::Autorizada, qPrintable(r.linhasErro.join('\n')));
    }

    // The rules read the consumer's indicator and the destination where each family's request
    // has them; the shorter families' as the NF-e program sends them (a final consumer where
    // the recipient is not a contributor, the destination by the states).
    void consumidorEDestinoLidos_data()
    {
        QTest::addColumn<int>("caso");
        QTest::addColumn<QString>("idDest");
        QTest::addColumn<QString>("indFinal");
        QTest::newRow("venda no estado") << 0 << "1" << "0";
        QTest::newRow("consumidor de outro estado") << 1 << "2" << "1";
        QTest::newRow("exportação") << 2 << "3" << "0";
        QTest::newRow("entrada de devolução") << 3 << "1" << "0";
        QTest::newRow("nota de RMA ao fornecedor de Curitiba") << 4 << "2" << "0";
        QTest::newRow("nota de RMA a uma pessoa de Curitiba") << 5 << "2" << "1";
    }
    void consumidorEDestinoLidos()
    {
        QFETCH(int, caso);
        QFETCH(QString, idDest);
        QFETCH(QString, indFinal);
        Base b;
        switch (caso) {
        case 0: b = venda(); break;
        case 1: b = consumidorOutroEstado(); break;
        case 2: b = exportacao(); break;
        case 3: b = entrada(); break;
        case 4: b.nota = pedidorma::devolucao(); break;
        case 5: b.nota = pedidorma::integrada(); break;
        }
        const ResultadoPedido pedido = montaPedido(b.nota, b.config);
        QVERIFY2(pedido.ok(), qPrintable(pedido.erros.join('\n')));
        const NFeRegras n = nfeDoPedido(lePedido(pedido.conteudo, b.nota.familia), b.nota.familia);
        QCOMPARE(n.destino.valor, idDest);
        QCOMPARE(n.consumidorFinal.valor, indFinal);
        QCOMPARE(n.consumidorFinal.local.registro, QStringLiteral("QV0202"));
        QCOMPARE(n.itens.first().temIcmsUfDestino, caso == 1);
    }

    // The recipient's indicator follows its registration, as the authority cross-checks it.
    void indicadorDaInscricao_data()
    {
        QTest::addColumn<QString>("inscricao");
        QTest::addColumn<QString>("declarado");
        QTest::addColumn<QString>("indicador");
        QTest::newRow("inscrição, declarado não contribuinte") << "123456789012" << "9" << "1";
        QTest::newRow("inscrição com pontos") << "110.042.490.114" << "" << "1";
        QTest::newRow("isento escrito") << "ISENTO" << "1 - Contribuinte" << "2";
        QTest::newRow("sem inscrição, isento declarado") << "" << "2 - Isento" << "2";
        QTest::newRow("sem inscrição, contribuinte declarado") << "" << "1" << "9";
        QTest::newRow("zeros") << "000000" << "" << "9";
        QTest::newRow("nada") << "" << "" << "9";
    }
    void indicadorDaInscricao()
    {
        QFETCH(QString, inscricao);
        QFETCH(QString, declarado);
        QFETCH(QString, indicador);
        QCOMPARE(indicadorIE(inscricao, declarado), indicador);
        // The request carries it so (the commercial and other-type notes' recipient field 19).
        NotaPedido n = pedidofixture::base(1234);
        n.destinatario.inscricaoEstadual = SoNumeros(inscricao).isEmpty() ? QString() : inscricao;
        n.destinatario.indicadorIE = declarado;
        if (inscricao.startsWith(QLatin1String("ISENTO")))
            return; // the request's registration field takes digits only
        const ResultadoPedido r = montaPedido(n, pedidofixture::configuracao());
        QVERIFY2(r.ok(), qPrintable(r.erros.join('\n')));
        QCOMPARE(arquivospedido::campo(r.conteudo, FamiliaPedido::Comercial, QStringLiteral("QV0204"), 19).trimmed(),
                 indicador);
    }

    // Without the published schema package (a newcomer's clone), the schema step is skipped
    // with a message saying where to get it and the rest of a test runs; under CI it fails.
    void esquemaAusente_data()
    {
        QTest::addColumn<QByteArray>("ci");
        QTest::addColumn<bool>("falha");
        QTest::newRow("fora do CI") << QByteArray() << false;
        QTest::newRow("no CI") << QByteArray("true") << true;
    }
    void esquemaAusente()
    {
        QFETCH(QByteArray, ci);
        QFETCH(bool, falha);
        const QByteArray antesPasta = qgetenv("QUARVEL_NFE_SCHEMA_DIR"), antesCi = qgetenv("CI");
        const QTemporaryDir vazia;
        qputenv("QUARVEL_NFE_SCHEMA_DIR", vazia.path().toUtf8());
        if (ci.isEmpty())
            qunsetenv("CI");
        else
            qputenv("CI", ci);
        const bool disponivel = esquema::disponivel();
        const QString pasta = esquema::pasta();
        const QStringList faltas = esquema::valida(QByteArray("<nfeProc/>"), QStringLiteral("procNFe_v4.00.xsd"));
        auto volta = [](const char *nome, const QByteArray &v) { v.isNull() ? qunsetenv(nome) : qputenv(nome, v); };
        volta("QUARVEL_NFE_SCHEMA_DIR", antesPasta);
        volta("CI", antesCi);
        QVERIFY(!disponivel);
        QCOMPARE(pasta, vazia.path());
        QCOMPARE(!faltas.isEmpty(), falha);
        if (falha)
            QVERIFY2(faltas.first().contains(QStringLiteral("QUARVEL_NFE_SCHEMA_DIR"))
                         && faltas.first().contains(QStringLiteral("Portal Nacional da NF-e")),
                     qPrintable(faltas.first()));
    }

    // The shorter families' recipient has no indicator: the stand-in takes it from the
    // registration (a supplier with an IE is a contributor, never "9" beside its IE).
    void indicadorSemCampo()
    {
        const NotaPedido n = pedidorma::devolucao();
        QVERIFY(!n.destinatario.inscricaoEstadual.isEmpty());
        const ResultadoPedido pedido = montaPedido(n, ConfiguracaoPedido());
        QVERIFY2(pedido.ok(), qPrintable(pedido.erros.join('\n')));
        const ResultadoNFe r = ProgramaNFe().executa(Verbo::Envia, n.numero, n.chave, pedido.conteudo);
        QVERIFY2(r.situacao == Situacao::Autorizada, qPrintable(r.mensagem + '\n' + r.linhasErro.join('\n')));
        const QString xml = QString::fromUtf8(r.conteudoResposta);
        QVERIFY2(xml.contains(QStringLiteral("<indIEDest>1</indIEDest>")), qPrintable(xml));
    }
};

QUARVEL_TEST_MAIN(TestRegrasSefaz)
#include "tst_regras_sefaz.moc"
