#include <QFile>
#include <QSqlQuery>
#include <QTest>

#include "invoice/TiposComerciais.h"
#include "nfe/EscritorPedido.h"
#include "nfe/LeitorPedido.h"
#include "nfe/PedidoBanco.h"
#include "platform/db/Database.h"
#include "platform/files/Paths.h"
#include "sending/EnviarNFeVenda.h"
#include "TestDatabase.h"
#include "services/Funcoes.h"

using namespace nfe;

namespace {

// The demo's order 2001 of company 40 invoiced (screws and a paint), numbered and completed as
// the pre-send dialog leaves it (billing and delivery city codes included); a lot of its screws and a medicine lot of its paint, and lots
// of the same order and product that belong elsewhere: a second invoicing of the release and
// an other-type note.
const char *kFixture = R"sql(
UPDATE PedLib SET SITLIB = 'Faturando' WHERE CODEMP = 40 AND DTERES = '2026-12-12' AND NUMRES = 2001;
UPDATE FatPed f SET NRONFS = 1234, DTEFAT = '2026-12-13', SEQNFE = '35261211222333000505550010000012340002636865',
       LOTNFE = 77, ID_FRETE = 2, INDIC_CF = 0, INDIC_PRESENCA = 1, TRBPIS = '01', TRBCOF = '01',
       TEFCLI = 'RUA', ENFCLI = 'DOS PINHEIROS', NRFCLI = '1500', RFFCLI = 'LOJA 2', BAFCLI = 'PINHEIROS',
       CIFCLI = 'SAO PAULO', UFFCLI = 'SP', CEFCLI = '05422001', ID_FINUFF = 35, ID_FINCIF = 1, ID_FINUFE = 35, ID_FINCIE = 1,
       OB3FAT = 'Entregar pela manhã'
 WHERE CODEMP = 40 AND DTERES = '2026-12-12' AND NUMRES = 2001 AND SEQLIB = 1 AND SEQFAT = 1;
INSERT INTO FATPED_LOTE (NLOTE, QLOTE, VPMC, DFAB, DVAL, CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQPE2, TIPO_TABELA,
                         CODCLP, CODGRU, CODSUB, CODPRO)
VALUES ('L1', 200, 0, '2026-01-10', '2031-01-10', 40, '2026-12-12', 2001, 1, 1, 1, 'FATPED', 'A', '001', '0001', '00001');
INSERT INTO FATPED_MED (NLOTE, QLOTE, VPMC, DFAB, DVAL, CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQPE2, TIPO_TABELA,
                        CODCLP, CODGRU, CODSUB, CODPRO)
VALUES ('M1', 3, 99.9, '2026-02-01', '2028-02-01', 40, '2026-12-12', 2001, 1, 1, 2, 'FATPED', 'M', '002', '0001', '00001');
INSERT INTO FatPed (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, CODCLI) VALUES (40, '2026-12-12', 2001, 1, 2, 401);
INSERT INTO FatPe2 (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQPE2, NROPE2, CODCLP, CODGRU, CODSUB, CODPRO, QTPPE2, VLUPE2, VLQPE2)
VALUES (40, '2026-12-12', 2001, 1, 2, 1, 1, 'A', '001', '0001', '00001', 1, 1.7, 1.7);
INSERT INTO FATPED_LOTE (NLOTE, QLOTE, VPMC, DFAB, DVAL, CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQPE2, TIPO_TABELA,
                         CODCLP, CODGRU, CODSUB, CODPRO)
VALUES ('OUTRO FAT', 1, 0, '2026-01-10', '2031-01-10', 40, '2026-12-12', 2001, 1, 2, 1, 'FATPED', 'A', '001', '0001', '00001');
INSERT INTO FATPED_LOTE (NLOTE, QLOTE, VPMC, DFAB, DVAL, CODEMP, DTERES, NUMRES, TIPO_TABELA, CODCLP, CODGRU, CODSUB, CODPRO)
VALUES ('FATGER', 1, 0, '2026-01-10', '2031-01-10', 40, '2026-12-12', 2001, 'FATGER', 'A', '001', '0001', '00001');
)sql";

ChaveNota chave2001() { return {40, QDate(2026, 12, 12), 2001, 1, 1}; }

/// The demo's return 5900 of company 40, its entry NF-e waiting to be sent; the invoice it
/// returns (number 3900) is not among the demo's.
ChaveNota chaveDevolucao()
{
    ChaveNota c{40, QDate(2026, 12, 14), 5900, 1, 1};
    c.seqDev = 1;
    return c;
}
const char *kOndeFatura = " WHERE CODEMP = 40 AND DTERES = '2026-12-14' AND NUMRES = 5900 AND SEQLIB = 1 AND SEQFAT = 1";

QStringList numeros(const QVector<LotePedido> &lotes)
{
    QStringList r;
    for (const LotePedido &l : lotes)
        r << l.numero;
    return r;
}

} // namespace

class TstPedidoBanco : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_db = std::make_unique<TestDatabase>(true, QString::fromUtf8(kFixture)); }
    void cleanupTestCase() { m_db.reset(); }
    void notaDoBanco();
    void pedidoDoBanco();
    void notaInexistente();
    void ambiente();
    void itemSemProduto();
    void situacaoIpiPadrao_data();
    void situacaoIpiPadrao();
    void cadastroCurtoAntesDoEnvio();
    void devolucaoReferenciaAVenda();
    void devolucaoCfopNaDirecaoDaNota_data();
    void devolucaoCfopNaDirecaoDaNota();
    void rmaPisCofinsDeUmaConta();

private:
    std::unique_ptr<TestDatabase> m_db;
};

void TstPedidoBanco::notaDoBanco()
{
    const std::optional<NotaPedido> n = leNotaPedido(chave2001());
    QVERIFY(n);
    QCOMPARE(n->numero, 1234);
    QCOMPARE(n->emissao, QDate(2026, 12, 13));
    QCOMPARE(n->lote, qint64(77));
    QCOMPARE(n->emitente.municipio.idUf, 35);
    QCOMPARE(n->emitente.municipio.nome, QStringLiteral("SAO PAULO"));
    QCOMPARE(n->emitente.nomePais, QStringLiteral("BRASIL"));
    QCOMPARE(n->destinatario.nome, QStringLiteral("DROGARIA PINHEIROS LTDA"));
    QCOMPARE(n->destinatario.nomePais, QStringLiteral("BRASIL"));
    QCOMPARE(n->cobranca.municipio.sigNfe, QStringLiteral("3550308"));
    QCOMPARE(n->modalidadeFrete, std::optional<int>(2));
    QCOMPARE(n->itens.size(), 2);
    QCOMPARE(n->itens.at(0).numero, 1);
    QCOMPARE(n->itens.at(1).codClp, QStringLiteral("M"));
    QVERIFY(n->itens.at(0).temProduto && n->itens.at(1).temProduto);
    QCOMPARE(n->itens.at(0).basPis, Decimal(340)); // the paper road's base where the NF-e column is empty
    // Only the lots of this invoicing: not those of its second invoicing nor of an other-type note.
    QCOMPARE(numeros(n->lotes), QStringList{QStringLiteral("L1")});
    QCOMPARE(numeros(n->medicamentos), QStringList{QStringLiteral("M1")});
    QCOMPARE(n->medicamentos.at(0).precoMaximo, *Decimal::fromC(u"99.9"));
}

void TstPedidoBanco::pedidoDoBanco()
{
    const std::optional<NotaPedido> n = leNotaPedido(chave2001());
    QVERIFY(n);
    const ResultadoPedido r = montaPedidoComercial(*n, leConfiguracaoPedido());
    QVERIFY2(r.ok(), qPrintable(r.erros.join(u'\n')));
    PedidoLido p = lePedido(r.conteudo);
    verificaOrdemComercial(p);
    QStringList erros;
    for (const ErroPedido &e : p.erros)
        erros << e.texto();
    QVERIFY2(p.valido(), qPrintable(erros.join(u'\n')));
    QCOMPARE(p.doCodigo(QStringLiteral("QV0201")).first().campo(4), QStringLiteral("000000077"));
    QCOMPARE(p.doCodigo(QStringLiteral("QV0204")).first().campo(9), QStringLiteral("3550308"));
    const QVector<RegistroLido> lotes = p.doCodigo(QStringLiteral("QV3207"));
    QCOMPARE(lotes.size(), 1);
    QCOMPARE(lotes.first().campo(2).trimmed(), QStringLiteral("L1"));
    QCOMPARE(p.doCodigo(QStringLiteral("QV4207")).size(), 1);
    QCOMPARE(p.doCodigo(QStringLiteral("QV0214")).first().campo(2).trimmed(), QStringLiteral("LOTES CONFERIDOS NA SEPARACAO Entregar pela manha"));
}

void TstPedidoBanco::notaInexistente() { QVERIFY(!leNotaPedido({40, QDate(2026, 12, 12), 2001, 1, 9})); }

void TstPedidoBanco::ambiente()
{
    const QString ini = Paths::settingsFile(QStringLiteral("NFeQuarvel2.ini"));
    QFile::remove(ini);
    QCOMPARE(ambienteNFe(), QStringLiteral("2"));
    QFile f(ini);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[Geral]\r\nPathLeitura=x\r\n[WebService]\r\nAmbiente= 1 \r\n");
    f.close();
    QCOMPARE(ambienteNFe(), QStringLiteral("1"));
    QCOMPARE(leConfiguracaoPedido().ambiente, QStringLiteral("1"));
    QFile::remove(ini);
}

void TstPedidoBanco::itemSemProduto()
{
    // An item whose product has no EstPro row is read and the request refused, never written
    // without it while the totals count it.
    TestDatabase::run(QStringLiteral(
        "INSERT INTO FatPe2 (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQPE2, NROPE2, CODCLP, CODGRU, CODSUB, CODPRO,"
        " QTPPE2, VLUPE2, VLQPE2) VALUES (40, '2026-12-12', 2001, 1, 1, 9, 3, 'Z', '999', '0001', '00001', 1, 1, 1);"));
    const std::optional<NotaPedido> n = leNotaPedido(chave2001());
    QVERIFY(n);
    QCOMPARE(n->itens.size(), 3);
    QVERIFY(!n->itens.at(2).temProduto);
    const ResultadoPedido r = montaPedidoComercial(*n, leConfiguracaoPedido());
    QVERIFY(!r.ok());
    QVERIFY2(r.erros.join(u'\n').contains(QStringLiteral("Nota 1234, item 3: o produto Z999000100001 não tem")),
             qPrintable(r.erros.join(u'\n')));
}

// An item of a commercial note (an exit) without a chosen IPI situation takes the exits'
// default: 50 with IPI, 99 without (a company that pays no IPI), following its IPI as the
// database works it out after the insert; a situation chosen in the NF-e editor stays.
void TstPedidoBanco::situacaoIpiPadrao_data()
{
    QTest::addColumn<int>("ipi");          ///< the item's IPI rate when inserted
    QTest::addColumn<QString>("escolhida"); ///< the situation then chosen (empty: none)
    QTest::addColumn<int>("ipiDepois");    ///< the rate changed afterwards (-1: unchanged)
    QTest::addColumn<QString>("situacao");
    QTest::newRow("item sem IPI") << 0 << "" << -1 << "99";
    QTest::newRow("item com IPI") << 5 << "" << -1 << "50";
    QTest::newRow("IPI dado depois") << 0 << "" << 5 << "50";
    QTest::newRow("IPI retirado depois") << 5 << "" << 0 << "99";
    QTest::newRow("situação escolhida fica") << 0 << "53" << 5 << "53";
    QTest::newRow("99 escolhido com IPI fica") << 5 << "99" << 7 << "99";
}

void TstPedidoBanco::situacaoIpiPadrao()
{
    QFETCH(int, ipi);
    QFETCH(QString, escolhida);
    QFETCH(int, ipiDepois);
    static int seq = 20;
    ++seq;
    const QString onde = QStringLiteral(" WHERE CODEMP = 40 AND DTERES = '2026-12-12' AND NUMRES = 2001 AND SEQLIB = 1"
                                        " AND SEQFAT = 2 AND SEQPE2 = %1").arg(seq);
    TestDatabase::run(QStringLiteral(
        "INSERT INTO FatPe2 (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQPE2, NROPE2, CODCLP, CODGRU, CODSUB, CODPRO,"
        " QTPPE2, VLUPE2, VLQPE2, IPIPE2) VALUES (40, '2026-12-12', 2001, 1, 2, %1, %1, 'A', '001', '0001', '00001',"
        " 10, 17, 17, %2);").arg(seq).arg(ipi));
    QCOMPARE(Database::scalar(QStringLiteral("SELECT TOTIPI FROM FatPe2") + onde).toDouble() > 0, ipi > 0);
    if (!escolhida.isEmpty())
        Database::exec(QStringLiteral("UPDATE FatPe2 SET CSTIPI = '%1'").arg(escolhida) + onde);
    if (ipiDepois >= 0)
        Database::exec(QStringLiteral("UPDATE FatPe2 SET IPIPE2 = %1").arg(ipiDepois) + onde);
    QTEST(Database::scalar(QStringLiteral("SELECT CSTIPI FROM FatPe2") + onde).toString(), "situacao");
}

// The check before the send reads the note as the request will carry it: a billing street of
// one letter stops the send, naming the client and the field.
void TstPedidoBanco::cadastroCurtoAntesDoEnvio()
{
    const TipoNota &tipo = tipoComercial(VarianteNota::NFe);
    std::optional<EnvioVenda::NotaVenda> nota = EnvioVenda::leNota(tipo, chave2001());
    QVERIFY(nota);
    QCOMPARE(EnvioVenda::confereCadastros(*nota), std::optional<QString>());
    TestDatabase::run(QStringLiteral("UPDATE FatPed SET TEFCLI = NULL, ENFCLI = 'R' WHERE CODEMP = 40 AND"
                                     " DTERES = '2026-12-12' AND NUMRES = 2001 AND SEQLIB = 1 AND SEQFAT = 1;"));
    const std::optional<QString> falta = EnvioVenda::confereCadastros(*nota);
    TestDatabase::run(QStringLiteral("UPDATE FatPed SET TEFCLI = 'RUA', ENFCLI = 'DOS PINHEIROS' WHERE CODEMP = 40 AND"
                                     " DTERES = '2026-12-12' AND NUMRES = 2001 AND SEQLIB = 1 AND SEQFAT = 1;"));
    QVERIFY(falta);
    QVERIFY2(falta->startsWith(QStringLiteral("Cliente 401 - DROGARIA PINHEIROS LTDA: Logradouro do faturamento \"R\"")),
             qPrintable(*falta));
}

// A return's entry note is a return of goods (purpose 4) and refers to the sale it returns: the
// invoice's NF-e by its key, a paper invoice (or one known only by the number the return keeps)
// as a model-1 note of the company; the request carries it after the identification.
void TstPedidoBanco::devolucaoReferenciaAVenda()
{
    auto referencia = [] {
        const std::optional<NotaPedido> n = leNotaPedidoDevolucao(chaveDevolucao());
        return n && n->referencias.size() == 1 ? n->referencias.first() : ReferenciaPedido();
    };
    const std::optional<NotaPedido> n = leNotaPedidoDevolucao(chaveDevolucao());
    QVERIFY(n);
    QCOMPARE(n->finalidade, QStringLiteral("4"));
    ReferenciaPedido r = referencia();
    QCOMPARE(r.chave, QString());
    QCOMPARE(r.modelo, QStringLiteral("01"));
    QCOMPARE(r.numero, QStringLiteral("3900"));
    QCOMPARE(r.anoMes, QStringLiteral("2612"));
    QCOMPARE(r.uf, QStringLiteral("35"));
    QCOMPARE(SoNumeros(r.cnpj), SoNumeros(n->emitente.cnpj));

    TestDatabase::run(QStringLiteral("INSERT INTO FatPed (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, CODCLI, NRONFS, DTEFAT) "
                                     "VALUES (40, '2026-12-14', 5900, 1, 1, 401, 3899, '2026-11-30');"));
    r = referencia();
    QCOMPARE(r.modelo, QStringLiteral("01"));
    QCOMPARE(r.numero, QStringLiteral("3899"));
    QCOMPARE(r.anoMes, QStringLiteral("2611"));

    const QString venda = QStringLiteral("35261111222333000505550010000038991000038996");
    TestDatabase::run(QStringLiteral("UPDATE FatPed SET SEQNFE = '%1', FLGNFE = 'Sim'%2;").arg(venda, QLatin1String(kOndeFatura)));
    r = referencia();
    QCOMPARE(r.chave, venda);

    NotaPedido comChave = *leNotaPedidoDevolucao(chaveDevolucao());
    comChave.chave = QStringLiteral("35261211222333000505550010000059001000590023");
    const ResultadoPedido pedido = montaPedido(comChave, ConfiguracaoPedido());
    TestDatabase::run(QStringLiteral("DELETE FROM FatPed%1;").arg(QLatin1String(kOndeFatura)));
    QVERIFY2(pedido.ok(), qPrintable(pedido.erros.join('\n')));
    const PedidoLido lido = lePedido(pedido.conteudo, FamiliaPedido::Devolucao);
    QVERIFY(lido.valido());
    QCOMPARE(lido.doCodigo(QStringLiteral("QV0202")).value(0).campo(17), QStringLiteral("4"));
    QCOMPARE(lido.doCodigo(QStringLiteral("QV1202")).value(0).campo(2), venda);
}

// An item of a return's entry note whose CFOP is of the other direction (the sale's) or missing
// follows the note's direction: the return's CFOP of the sale's where it has one, else the note's.
void TstPedidoBanco::devolucaoCfopNaDirecaoDaNota_data()
{
    QTest::addColumn<QString>("doItem");
    QTest::addColumn<QString>("enviado");
    QTest::newRow("venda com substituição") << "'5.405'" << "1.411";
    QTest::newRow("venda de revenda") << "'5.102'" << "1.202";
    QTest::newRow("outra saída") << "'5.949'" << "1.202";
    QTest::newRow("sem CFOP") << "NULL" << "1.202";
    QTest::newRow("de entrada, mantido") << "'1.411'" << "1.411";
}

void TstPedidoBanco::devolucaoCfopNaDirecaoDaNota()
{
    QFETCH(QString, doItem);
    QFETCH(QString, enviado);
    const QString onde = QStringLiteral(" WHERE CODEMP = 40 AND DTERES = '2026-12-14' AND NUMRES = 5900 AND SEQDEV = 1;");
    TestDatabase::run(QStringLiteral("UPDATE FatDv2 SET CODCFO = %1").arg(doItem) + onde);
    const std::optional<NotaPedido> n = leNotaPedidoDevolucao(chaveDevolucao());
    TestDatabase::run(QStringLiteral("UPDATE FatDv2 SET CODCFO = '1.202'") + onde);
    QVERIFY(n);
    QCOMPARE(n->itens.size(), 1);
    QCOMPARE(n->itens[0].cfop, enviado);
}

// An RMA note's PIS and COFINS: the base and the value of one computation (the value the
// database computed is the base times the rate), even with freight and other expenses on the item.
void TstPedidoBanco::rmaPisCofinsDeUmaConta()
{
    TestDatabase::run(QStringLiteral("UPDATE CmpNf2 SET TOTDES = 10, TOTFRT = 5 WHERE CODEMP = 40 AND CODSUB = '0001' AND "
                                     "SEQNFS = (SELECT FIRST 1 SEQNFS FROM CmpNfs WHERE SEQOPE = 'DEMO-RMA-NFE');"));
    QSqlQuery q = Database::query();
    QVERIFY(q.exec(QStringLiteral("SELECT FIRST 1 DTENFS, SEQNFS FROM CmpNfs WHERE SEQOPE = 'DEMO-RMA-NFE'")));
    QVERIFY(q.next());
    const std::optional<NotaPedido> n = leNotaPedidoRma({40, q.value(0).toDate(), q.value(1).toInt(), 0, 0});
    QVERIFY(n);
    QCOMPARE(n->itens.size(), 2);
    for (const ItemPedido &i : n->itens) {
        QVERIFY(i.aliqPis > Decimal());
        QCOMPARE(i.basPis.multiplied(i.aliqPis, 6).divided(Decimal(100), 2), i.totPis);
        QCOMPARE(i.basCofins.multiplied(i.aliqCofins, 6).divided(Decimal(100), 2), i.totCofins);
    }
}

QUARVEL_TEST_MAIN(TstPedidoBanco)
#include "tst_pedido_banco.moc"
