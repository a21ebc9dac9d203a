/*
 * Sends NF-e requests through the configured program and checks what comes back: status, access
 * key, protocol, archived errors, XML validity and the text of the PDFs. Most tests get a request
 * from a fixture note or a file on disk, pass it with its verb, number and key to
 * ProgramaNFe::executa, and then inspect the ResultadoNFe and the folders. Some tests replace the
 * process runner with a lambda, or start programs directly. The folders and ini files belong to
 * m_pastas, built anew before a test row, so ini values and environment overrides have to be set
 * before the send they are meant to influence. Verbs that act on an authorised note send that note
 * first in the same test.
 */
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <poppler-qt6.h>

#include "EsquemaNFe.h"
#include "Respostas.h"
#include "TestDatabase.h"
#include "nfe/LeitorPedido.h"
#include "nfe/PedidoBanco.h"
#include "nfe/ProgramaNFe.h"
#include "nfe/RespostaNFe.h"
#include "platform/db/ConnectionProfile.h"
#include "platform/db/Database.h"
#include "platform/files/Win1252.h"
#include "platform/report/Barcode.h"
#include "pedido_fixture.h"
#include "sending/ConfiguracaoNFe.h"
#include "troca_fixture.h"

using nfe::Situacao;
using nfe::Verbo;

// Test tables keep their values by meta-type, and these declarations let both enums be used in
// addColumn and QFETCH. The macro specialises a Qt template, so it has to stay outside the
// anonymous namespace below.
Q_DECLARE_METATYPE(nfe::Verbo)
Q_DECLARE_METATYPE(nfe::Situacao)

namespace {

// QUARVEL_NFE_PROGRAMA is filled in at build time and has to be a string literal, because
// QStringLiteral accepts nothing else. The correction-letter tests also use the folder of this
// path to find their own program.
QString programa() { return QStringLiteral(QUARVEL_NFE_PROGRAMA); }

// Gives decoded text, so callers can compare it with QString literals. Whether the read succeeded
// is not reported separately; a caller has to assert on the content it expects.
QString leTexto(const QString &arquivo)
{
    QString t;
    Win1252::readFile(arquivo, t);
    return t;
}

// Decodes the request, applies muda to the first line that starts with codigo, and encodes it
// again. The match is by prefix: QV0206 would also pick a QV020600 line if that came first. With
// no match the text goes back unchanged and without an error. A final CRLF survives, because split
// leaves an empty last entry that join turns into the line end again.
QByteArray trocaLinha(const QByteArray &pedido, const QString &codigo, const std::function<QString(QString)> &muda)
{
    QStringList linhas = Win1252::decode(pedido).split(QStringLiteral("\r\n"));
    for (QString &l : linhas)
        if (l.startsWith(codigo)) {
            l = muda(l);
            break;
        }
    return Win1252::encode(linhas.join(QStringLiteral("\r\n")));
}

/// What the tax authority checks first: the document against its schema, then every signature.
QString falhasDoXml(const QByteArray &xml, const QString &esquemaXsd)
{
    // Both checks run whatever the first one finds. An empty result means that neither reported
    // anything, which is what callers test before using the same text as their failure message.
    return (esquema::valida(xml, esquemaXsd) + esquema::verificaAssinaturas(xml)).join(QLatin1Char('\n'));
}

// Returns raw bytes, undecoded, because signature checks and byte-for-byte comparisons depend on
// them. A file that cannot be opened gives an empty array, so the failure shows up in the caller's
// next check.
QByteArray leBytes(const QString &arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

/// A note of the table of notes sent through the stand-in, with its settings and verb.
struct CasoNota
{
    nfe::NotaPedido nota;
    nfe::ConfiguracaoPedido config;
    // Filled for the DPEC case and left empty by the others; notasNaSefaz hands it to
    // montaPedidoComercial as it is.
    std::optional<nfe::ContingenciaPedido> contingencia;
    // ENVIA unless the case replaces it, as DPEC and Simples Nacional do. The verb has to suit the
    // note: a contingency note or a Simples Nacional note goes under a verb of its own.
    Verbo verbo = Verbo::Envia;
};

// Builds the note, settings and verb for one row of notasNaSefaz_data, selected by the row's text.
// The spelling has to be the same in both places: an unknown name matches no branch and returns a
// default note. Names with accents are compared through QStringLiteral, since QLatin1String would
// read each byte of the UTF-8 source as a character of its own and not match.
CasoNota casoNota(const QString &caso)
{
    using namespace pedidofixture;
    CasoNota c;
    c.config = configuracao();
    if (caso == QLatin1String("um item")) {
        c.nota = base(301);
        // The access key contains the state code, month of issue, CNPJ, model, series and number.
        // The number given here therefore has to be the one passed to base, and the key is made
        // after the note because it needs the note's issue date.
        c.nota.chave = GeraChaveNFe(35, QStringLiteral("11222333000505"), 55, c.nota.emissao, 1, 301);
    } else if (caso == QLatin1String("lotes")) {
        c.nota = lotes();
    } else if (caso == QLatin1String("parcelas")) {
        c.nota = parcelas();
    } else if (caso == QStringLiteral("exportação")) {
        c.nota = exportacao();
    } else if (caso == QLatin1String("outro estado")) {
        c.nota = base(302);
        c.nota.chave = GeraChaveNFe(35, QStringLiteral("11222333000505"), 55, c.nota.emissao, 1, 302);
        // A CFOP that starts with 6 stands for an outgoing interstate operation. Note and item get
        // the same code in one assignment, and the addresses below move to another state to agree
        // with it.
        c.nota.cfop = c.nota.itens[0].cfop = QStringLiteral("6102");
        // The municipality is given in two parts, the state code 33 and the five-digit code 04557.
        // The state in the address has to be that of the municipality.
        c.nota.cobranca = {QStringLiteral("RUA"), QStringLiteral("DO OUVIDOR"), QStringLiteral("50"), QString(),
                           QStringLiteral("CENTRO"), QStringLiteral("RIO DE JANEIRO"), QStringLiteral("RJ"),
                           QStringLiteral("20040030"), {33, QStringLiteral("04557"), QStringLiteral("RIO DE JANEIRO")}};
        c.nota.entrega = c.nota.cobranca;
        // The rate and the amounts change together: 12% of 340.00 is 40.80. The next line sets the
        // item's and the note's ICMS in one assignment, so the note's total still equals the sum
        // over its items.
        c.nota.itens[0].aliqIcms = 12;
        c.nota.itens[0].totIcms = c.nota.totIcms = dec("40.80");
    } else if (caso == QLatin1String("DPEC")) {
        c.nota = dpec();
        // The contingency data has to accompany the DPEC verb: the row expects both the emission
        // type 4 and the contingency time in the XML.
        c.contingencia = contingencia();
        c.verbo = Verbo::Dpec;
    } else if (caso == QLatin1String("Simples Nacional")) {
        // Three settings belong together here: the note rewritten for a Simples Nacional company,
        // the settings with the destination-state record, and the verb ENVIASN. The row expects
        // both the CSOSN group and the ICMSUFDest group in the result.
        c.nota = troca::comoSimplesNacional(difal());
        c.config = difalVazio();
        c.verbo = Verbo::EnviaSN;
    } else if (caso == QLatin1String("consumidor final por CPF")) {
        c.nota = base(303);
        c.nota.chave = GeraChaveNFe(35, QStringLiteral("11222333000505"), 55, c.nota.emissao, 1, 303);
        c.nota.consumidorFinal = 1;
        // Eleven digits in the cnpj field are a CPF, and the row expects them in a CPF element.
        // Name, state registration and indicator change with it, because a private person has no
        // state registration and indicator 9 marks a recipient who is not an ICMS contributor.
        c.nota.destinatario.cnpj = QStringLiteral("12345678909");
        c.nota.destinatario.nome = QStringLiteral("JOSE DA SILVA");
        c.nota.destinatario.inscricaoEstadual.clear();
        c.nota.destinatario.indicadorIE = QStringLiteral("9");
        c.config = difalVazio(); // a record of zeros for the destination state: no group in an internal sale
    } else if (caso == QStringLiteral("combustível")) {
        // Gasoline: its ANP product code and description, the CODIF of the state; delivered in
        // Rio de Janeiro, where it is consumed.
        c.nota = base(305);
        c.nota.chave = GeraChaveNFe(35, QStringLiteral("11222333000505"), 55, c.nota.emissao, 1, 305);
        c.nota.cfop = c.nota.itens[0].cfop = QStringLiteral("6102");
        // Code and description have to go together. The rows of semNFeValida show the limits: a
        // code of eight digits, a missing description and a description of one letter are each
        // refused.
        c.nota.itens[0].codigoAnp = QStringLiteral("320102001");
        c.nota.itens[0].descricaoAnp = QStringLiteral("GASOLINA C COMUM");
        c.nota.itens[0].codif = QStringLiteral("1234567");
        c.nota.itens[0].aliqIcms = 12;
        c.nota.itens[0].totIcms = c.nota.totIcms = dec("40.80");
        c.nota.entrega = {QStringLiteral("RUA"), QStringLiteral("DO OUVIDOR"), QStringLiteral("50"), QString(),
                          QStringLiteral("CENTRO"), QStringLiteral("RIO DE JANEIRO"), QStringLiteral("RJ"),
                          QStringLiteral("20040030"), {33, QStringLiteral("04557"), QStringLiteral("RIO DE JANEIRO")}};
        // The recipient in Rio de Janeiro too, as the interstate CFOP says.
        c.nota.cobranca = c.nota.entrega;
    } else if (caso == QStringLiteral("item sem IPI")) {
        // The database's default for an item without IPI (outras saídas), its taxation flag
        // "Nao" as the database keeps it.
        c.nota = base(306);
        c.nota.chave = GeraChaveNFe(35, QStringLiteral("11222333000505"), 55, c.nota.emissao, 1, 306);
        nfe::ItemPedido &i = c.nota.itens[0];
        i.cstIpi = QStringLiteral("99");
        i.trbIpi = QStringLiteral("Nao");
        // IPI is part of the note's total. Clearing it on the item therefore means clearing the
        // note's IPI total and lowering the note's total to 340.00 as well; otherwise the sums
        // would disagree.
        i.aliqIpi = i.basIpi = i.totIpi = Decimal();
        c.nota.totIpi = Decimal();
        c.nota.totNota = dec("340.00");
    } else if (caso == QStringLiteral("endereço de entrega")) {
        c.nota = base(304);
        c.nota.chave = GeraChaveNFe(35, QStringLiteral("11222333000505"), 55, c.nota.emissao, 1, 304);
        // The street type and name are separate values here, and the row expects them joined as AV
        // PAULISTA in the delivery group. The other cases that set a delivery address make it
        // equal to the billing address.
        c.nota.entrega = {QStringLiteral("AV"), QStringLiteral("PAULISTA"), QStringLiteral("900"), QStringLiteral("LOJA 3"),
                          QStringLiteral("BELA VISTA"), QStringLiteral("SAO PAULO"), QStringLiteral("SP"),
                          QStringLiteral("01310100"), {35, QStringLiteral("50308"), QStringLiteral("SAO PAULO")}};
    }
    return c;
}

} // namespace

// Qt Test calls the private slots by name. A slot ending in _data fills the table for the slot of
// the same name without the suffix, which then runs once per row, with init before it and cleanup
// after it. QCOMPARE and QVERIFY leave the function they stand in when they fail, so a failed
// check ends that row and cleanup still runs.
class TestTroca : public QObject
{
    Q_OBJECT

private:
    // Owns the folders and ini files of the current row and is valid from init to cleanup. Note
    // numbers can be used again in the next row because of this: several rows of verbos send
    // number 77 and expect it to be authorised each time.
    std::unique_ptr<troca::PastasNFe> m_pastas;

    /// Sends note n (its request written by the project's writer) through the stand-in.
    nfe::ResultadoNFe envia(int numero, Verbo verbo = Verbo::Envia, int itens = 2)
    {
        // The same number gives a note with the same key, so sending it twice within a test is
        // answered as a duplicate, as registro checks. The two Simples Nacional verbs need the
        // note rewritten before the request is made.
        nfe::NotaPedido nota = troca::notaExemplo(numero, itens);
        if (verbo == Verbo::EnviaSN || verbo == Verbo::ComplementoSN)
            nota = troca::comoSimplesNacional(nota);
        // A contingency request needs the time and the reason of the contingency, so this branch
        // calls montaPedidoComercial itself instead of going through troca::pedidoDe, which takes
        // the note alone.
        if (verbo == Verbo::Dpec) {
            const nfe::ContingenciaPedido c{QDateTime(QDate(2025, 3, 5), QTime(10, 0)),
                                            QStringLiteral("Falha de comunicação com a SEFAZ de origem")};
            return nfe::ProgramaNFe().executa(verbo, numero, nota.chave,
                                              nfe::montaPedidoComercial(nota, nfe::ConfiguracaoPedido(), c).conteudo);
        }
        return nfe::ProgramaNFe().executa(verbo, numero, nota.chave, troca::pedidoDe(nota));
    }
    QString xmlDe(const nfe::ResultadoNFe &r) const { return r.arquivoResposta; }

private slots:
    // Runs before each test and each data row. Tests can therefore change the ini files or delete
    // them without restoring anything.
    void init()
    {
        // The environment belongs to the whole process, and tests that set this variable do not
        // restore it. Without the reset, a test that asked for silence would make the sends of the
        // next test fail.
        qunsetenv(nfe::kVariavelResultado);
        m_pastas = std::make_unique<troca::PastasNFe>(programa());
    }
    void cleanup() { m_pastas.reset(); }

    // The reply XML, read line by line.
    void respostaXml_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("protocolo");
        QTest::addColumn<QString>("motivo");
        QTest::addColumn<QDate>("data");
        QTest::addColumn<QString>("hora");
        QTest::addColumn<QString>("chave");
        QTest::addColumn<bool>("erro");
        // The key has 44 digits and appears inside the XML as the Id attribute after the prefix
        // NFe. The rows check that the prefix is dropped.
        const QString k = QStringLiteral("35250311222333000181550010000000771000000770");
        // The elements all stand on one line, so the reader has to find several values within a
        // line and cannot count on one element per line.
        QTest::newRow("uma linha")
            << QStringLiteral("<nfeProc><NFe><infNFe versao=\"4.00\" Id=\"NFe%1\"></infNFe></NFe><protNFe><infProt>"
                              "<dhRecbto>2025-03-05T14:30:59-03:00</dhRecbto><nProt>135250000000123</nProt>"
                              "<xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe></nfeProc>")
                   .arg(k)
                   .toUtf8()
            << "135250000000123" << "Autorizado o uso da NF-e" << QDate(2025, 3, 5) << "14:30:59" << k << false;
        // Three kinds of line end are mixed, and the last line has none. The second xMotivo
        // replaces the first, so the expected reason is "Segundo". Date and time are taken as
        // written: 23:59:00 at offset -02:00 stays on 31 December and is not converted.
        QTest::newRow("várias linhas, protocolo na última sem fim de linha")
            << QStringLiteral("<infNFe versao=\"4.00\" Id=\"NFe%1\">\r\n<xMotivo>Primeiro</xMotivo>\r\n"
                              "<xMotivo>Segundo</xMotivo>\n<dhRecbto>2024-12-31T23:59:00-02:00</dhRecbto>\r"
                              "<nProt>135240000000999</nProt>")
                   .arg(k)
                   .toUtf8()
            << "135240000000999" << "Segundo" << QDate(2024, 12, 31) << "23:59:00" << k << false;
        // The protocol is still read, but a key in an infNFe of version 3.10 is not taken. The
        // missing reason and date give empty values and no error.
        QTest::newRow("outra versão não dá chave")
            << QStringLiteral("<infNFe versao=\"3.10\" Id=\"NFe%1\">\n<nProt>135250000000123</nProt>").arg(k).toUtf8()
            << "135250000000123" << "" << QDate() << "" << "" << false;
        // An event reply carries its time in dhRegEvento instead of dhRecbto, and both fill the
        // same date and hour. It has no infNFe, so the key stays empty.
        QTest::newRow("resposta de evento")
            << QByteArray("<retEvento versao=\"1.00\">\n<infEvento>\n<xMotivo>Evento registrado e vinculado a NF-e</xMotivo>\n"
                          "<dhRegEvento>2025-03-06T09:15:00-03:00</dhRegEvento>\n<nProt>135250000000456</nProt>")
            << "135250000000456" << "Evento registrado e vinculado a NF-e" << QDate(2025, 3, 6) << "09:15:00" << "" << false;
        // The 30th of February and 25:61 cannot be read. The reply then counts as an error, and
        // the protocol is expected empty too, although its element is intact and comes before the
        // date.
        QTest::newRow("data ilegível") << QByteArray("<nProt>135250000000123</nProt>\n<dhRecbto>2025-02-30T25:61:00-03:00</dhRecbto>")
                                       << "" << "" << QDate() << "" << "" << true;
    }
    void respostaXml()
    {
        QFETCH(QByteArray, xml);
        const nfe::LeituraRetorno l = nfe::leRetornoXml(xml);
        QFETCH(bool, erro);
        // The column says whether an error is expected, so it is compared with the negated ok().
        // The value checks below run for the error row as well, where they require every field to
        // be empty.
        QCOMPARE(!l.ok(), erro);
        QTEST(l.retorno.protocolo, "protocolo");
        QTEST(l.retorno.motivo, "motivo");
        QTEST(l.retorno.data, "data");
        QTEST(l.retorno.hora, "hora");
        QTEST(l.retorno.chave, "chave");
    }

    // The expected request files of the record writer's tests go through the stand-in: the
    // reply is read back under the settled key.
    // A request from which no NF-e the schema accepts can be made is refused as the tax
    // authority refuses it: the Simples Nacional one carries an ICMS of its own under CSOSN 102.
    void pedidosDeReferencia_data()
    {
        QTest::addColumn<QString>("arquivo");
        QTest::addColumn<QString>("recusa");
        const QDir dados(qEnvironmentVariable("QUARVEL_SOURCE_DIR") + QStringLiteral("/tests/nfe/dados"));
        // Rows come from the folder's contents, so a new .txt file is tested without a change
        // here. It is expected to be authorised; difal.txt is the single name given an expected
        // refusal, with its record, line and field.
        for (const QString &nome : dados.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name))
            QTest::newRow(qPrintable(nome)) << dados.filePath(nome)
                                            << (nome == QLatin1String("difal.txt") ? QStringLiteral("QV020701, linha 7, campo 9")
                                                                                  : QString());
        // Listing a folder that does not exist gives an empty list and no error, so the folder is
        // checked explicitly. Otherwise a wrong QUARVEL_SOURCE_DIR would just produce no rows.
        QVERIFY(QTest::currentDataTag() || dados.exists());
    }
    void pedidosDeReferencia()
    {
        QFETCH(QString, arquivo);
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray pedido = f.readAll();
        const nfe::PedidoLido lido = nfe::lePedido(pedido);
        QVERIFY(lido.valido());
        // Key, number and verb are taken from the request itself, so a reference file needs no
        // settings of its own: QV0201 field 3 holds the key and QV0202 field 8 the number.
        // value(0) gives a default record when the code is missing, where indexing would go out of
        // bounds.
        const QString chave = lido.doCodigo(QStringLiteral("QV0201")).value(0).campo(3).trimmed();
        const int n = lido.doCodigo(QStringLiteral("QV0202")).value(0).campo(8).toInt();
        // The presence of a QV1201 record marks a contingency request. It is tested before the
        // CSOSN length, so a request with both would go out as DPEC.
        const bool dpec = !lido.doCodigo(QStringLiteral("QV1201")).isEmpty();
        // A CSOSN (three digits) is written for a company under the Simples Nacional only.
        const bool simples = lido.doCodigo(QStringLiteral("QV020701")).value(0).campo(4).size() == 3;
        const nfe::ResultadoNFe r = nfe::ProgramaNFe().executa(dpec ? Verbo::Dpec : simples ? Verbo::EnviaSN : Verbo::Envia, n,
                                                               chave, pedido);
        QFETCH(QString, recusa);
        // A row with an expected refusal ends here: the status and the place named in the error
        // are checked, and the XML checks below do not apply because nothing was authorised.
        if (!recusa.isEmpty()) {
            QCOMPARE(r.situacao, Situacao::Rejeitada);
            QVERIFY2(r.linhasErro.join('\n').contains(recusa), qPrintable(r.linhasErro.join('\n')));
            return;
        }
        QVERIFY2(r.situacao == Situacao::Autorizada, qPrintable(r.mensagem));
        const QString falhas = falhasDoXml(r.conteudoResposta, QStringLiteral("procNFe_v4.00.xsd"));
        QVERIFY2(falhas.isEmpty(), qPrintable(falhas));
        // The key in the result has to be the adopted one and has to equal the key read back from
        // the reply, so a mismatch between the two sources would show here.
        QVERIFY(r.chaveAdotada);
        QCOMPARE(r.retorno.chave, r.chave);
        QCOMPARE(r.retorno.protocolo.size(), 15);
        QVERIFY(r.retorno.data.isValid());
        // The nfeProc holds one det per item of the request.
        QCOMPARE(QString::fromUtf8(r.conteudoResposta).count(QStringLiteral("<det nItem=")),
                 lido.doCodigo(QStringLiteral("QV020600")).size());
    }

    // The other-type notes' expected request files go through the stand-in by their verbs (a
    // complementary note by the complement's): each makes an NF-e the schema accepts, with its
    // referenced documents and import declarations.
    void pedidosOutrasDeReferencia_data()
    {
        QTest::addColumn<QString>("arquivo");
        QTest::addColumn<nfe::Verbo>("verbo");
        QTest::addColumn<QStringList>("elementos");
        const QDir dados(qEnvironmentVariable("QUARVEL_SOURCE_DIR") + QStringLiteral("/tests/nfe/dados/outras"));
        // The expected fragments include their tags, so a value is found in its own element and
        // not somewhere else in the document. In infCpl the two texts follow each other without a
        // separator, and the fragment expects exactly that.
        QTest::newRow("remessa") << dados.filePath(QStringLiteral("remessa.txt")) << Verbo::Envia
                                 << QStringList{"<finNFe>1</finNFe>", "<tpNF>1</tpNF>", "<cProd>CFOP5915</cProd>",
                                                "<infAdProd>Ref: AB-12 Cor azul - Tinta</infAdProd>",
                                                "<infCpl>PEDIDO 123LOTE 9</infCpl>"};
        // Sent with the complement's verb: purpose 2 marks a complementary note, and refNFe
        // carries the key of the note it completes.
        QTest::newRow("complemento") << dados.filePath(QStringLiteral("complemento.txt")) << Verbo::Complemento
                                     << QStringList{"<finNFe>2</finNFe>", "<refNFe>35250111222333000505550010000009991000009993</refNFe>",
                                                    "<uCom>R$</uCom>"};
        // An import is an entry note, hence tpNF 0. Besides the declaration's own elements, the
        // row checks that the import tax appears as an amount of its own and is counted in the
        // note's total.
        QTest::newRow("importação") << dados.filePath(QStringLiteral("importacao.txt")) << Verbo::Envia
                                    << QStringList{"<tpNF>0</tpNF>", "<nDI>2612345678</nDI>", "<dDI>2026-12-01</dDI>",
                                                   "<cFabricante>FAB-D</cFabricante>", "<vDescDI>1.50</vDescDI>",
                                                   "<vII>100.00</vII>", "<vIOF>5.00</vIOF>",
                                                   // the import tax is part of the note's total
                                                   "<vNF>457.00</vNF>"};
        QTest::newRow("devolução") << dados.filePath(QStringLiteral("devolucao.txt")) << Verbo::Envia
                                   << QStringList{"<finNFe>4</finNFe>", "<refNFe>35250156789012000100550010000043210000432101</refNFe>"};
    }
    void pedidosOutrasDeReferencia()
    {
        QFETCH(QString, arquivo);
        QFETCH(nfe::Verbo, verbo);
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray pedido = f.readAll();
        // The family has to be found from the raw request first, because lePedido needs it to know
        // which record layouts to read these files with.
        const nfe::PedidoLido lido = nfe::lePedido(pedido, nfe::familiaPedido(pedido));
        QVERIFY(lido.valido());
        const QString chave = lido.doCodigo(QStringLiteral("QV0201")).value(0).campo(3).trimmed();
        const int n = lido.doCodigo(QStringLiteral("QV0202")).value(0).campo(8).toInt();
        const nfe::ResultadoNFe r = nfe::ProgramaNFe().executa(verbo, n, chave, pedido);
        // The error lines are added to the message so that a refused request shows in the test log
        // which record and field caused it.
        QVERIFY2(r.situacao == Situacao::Autorizada, qPrintable(r.mensagem + QLatin1Char('\n') + r.linhasErro.join('\n')));
        const QString falhas = falhasDoXml(r.conteudoResposta, QStringLiteral("procNFe_v4.00.xsd"));
        QVERIFY2(falhas.isEmpty(), qPrintable(falhas));
        const QString xml = QString::fromUtf8(r.conteudoResposta);
        QFETCH(QStringList, elementos);
        for (const QString &e : elementos)
            QVERIFY2(xml.contains(e), qPrintable(e));
        QCOMPARE(xml.count(QStringLiteral("<det nItem=")), lido.doCodigo(QStringLiteral("QV020600")).size());
    }

    // The returns' hand-written request files go through the stand-in by their verbs (the
    // Simples Nacional company's by ENVIASN): each makes an entry NF-e the schema accepts.
    void pedidosDevolucaoDeReferencia_data()
    {
        QTest::addColumn<QString>("arquivo");
        QTest::addColumn<nfe::Verbo>("verbo");
        QTest::addColumn<QStringList>("elementos");
        // These rows have a folder of their own because the test requires the reader to recognise
        // the family Devolucao for each file.
        const QDir dados(qEnvironmentVariable("QUARVEL_SOURCE_DIR") + QStringLiteral("/tests/nfe/dados/devolucao"));
        // A return of goods (purpose 4) referring to the sale: its NF-e, or a paper invoice
        // (model 1); every item of the entry note with an entry CFOP.
        QTest::newRow("simples") << dados.filePath(QStringLiteral("devolucao_simples.txt")) << Verbo::Envia
                                 << QStringList{"<tpNF>0</tpNF>", "<idDest>1</idDest>", "<modFrete>9</modFrete>",
                                                "<infCpl>DEVOLUCAO REF NF 1234MERCADORIA AVARIADA</infCpl>",
                                                "<finNFe>4</finNFe>",
                                                "<refNFe>35261211222333000505550010000012341000012340</refNFe>"};
        // The reference to a paper invoice uses the refNF group with its parts given one by one:
        // AAMM 2611 is year 26, month 11, followed by the CNPJ, model 01 and number 877. An
        // electronic note would be referenced by its key alone, as in the row above.
        QTest::newRow("completa") << dados.filePath(QStringLiteral("devolucao_completa.txt")) << Verbo::EnviaSN
                                  << QStringList{"<tpNF>0</tpNF>", "<CSOSN>900</CSOSN>", "<CSOSN>400</CSOSN>",
                                                 "<xNome>TRANSPORTES RAPIDOS LTDA</xNome>", "<entrega>", "<finNFe>4</finNFe>",
                                                 "<refNF>", "<AAMM>2611</AAMM>", "<CNPJ>11222333000505</CNPJ>",
                                                 "<mod>01</mod>", "<nNF>877</nNF>", "<CFOP>1411</CFOP>"};
    }
    void pedidosDevolucaoDeReferencia()
    {
        QFETCH(QString, arquivo);
        QFETCH(nfe::Verbo, verbo);
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray pedido = f.readAll();
        // The family is checked before it is used. The next line passes the constant, so a wrong
        // detection fails here and not later as a reading error that is harder to trace.
        QCOMPARE(nfe::familiaPedido(pedido), nfe::FamiliaPedido::Devolucao);
        const nfe::PedidoLido lido = nfe::lePedido(pedido, nfe::FamiliaPedido::Devolucao);
        QVERIFY(lido.valido());
        const QString chave = lido.doCodigo(QStringLiteral("QV0201")).value(0).campo(3).trimmed();
        const int n = lido.doCodigo(QStringLiteral("QV0202")).value(0).campo(8).toInt();
        const nfe::ResultadoNFe r = nfe::ProgramaNFe().executa(verbo, n, chave, pedido);
        QVERIFY2(r.situacao == Situacao::Autorizada, qPrintable(r.mensagem + QLatin1Char('\n') + r.linhasErro.join('\n')));
        const QString falhas = falhasDoXml(r.conteudoResposta, QStringLiteral("procNFe_v4.00.xsd"));
        QVERIFY2(falhas.isEmpty(), qPrintable(falhas));
        const QString xml = QString::fromUtf8(r.conteudoResposta);
        QFETCH(QStringList, elementos);
        for (const QString &e : elementos)
            QVERIFY2(xml.contains(e), qPrintable(e));
        QCOMPARE(xml.count(QStringLiteral("<det nItem=")), lido.doCodigo(QStringLiteral("QV020600")).size());
    }

    // A request the stand-in must refuse, naming the record and the field: an import tax total
    // that is not the items', a declaration without additions, a complement without the note it
    // complements.
    void pedidosOutrasRecusados_data()
    {
        QTest::addColumn<QString>("arquivo");
        QTest::addColumn<nfe::Verbo>("verbo");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("troca");
        QTest::addColumn<QString>("por");
        QTest::addColumn<QString>("recusa");
        QTest::addColumn<QString>("campo"); ///< how the refusal names the field for the clerk (empty: a whole line)
        // codigo is the start of the line to change, troca the text to find in it and por its
        // replacement. Both amounts are padded to the same 15 characters, which matters in a
        // fixed-width record: a shorter text would shift the fields that follow.
        QTest::newRow("imposto de importação da nota") << "importacao.txt" << Verbo::Envia << "QV0210" << "         100.00"
                                                       << "         101.00" << "QV0210, linha" << "";
        // The code includes the first field values and their blanks, so that one particular
        // QV12081 line is picked. An empty troca removes the line. The refusal names the QV1207
        // record the addition belonged to, since the removed line can no longer be named.
        QTest::newRow("DI sem adição") << "importacao.txt" << Verbo::Envia << "QV12081  3  " << "" << "" << "QV1207, linha 11"
                                       << "";
        // With the reference gone, the refusal points to the record that made it necessary: field
        // 17 of QV0202, the purpose of the note. This row also checks the readable name placed
        // before the record's position.
        QTest::newRow("complemento sem referência") << "complemento.txt" << Verbo::Complemento << "QV1202" << "" << ""
                                                    << "QV0202, linha 2, campo 17"
                                                    << "Finalidade da nota (QV0202, linha 2, campo 17): ";
    }
    void pedidosOutrasRecusados()
    {
        QFETCH(QString, arquivo);
        QFETCH(nfe::Verbo, verbo);
        QFETCH(QString, codigo);
        QFETCH(QString, troca);
        QFETCH(QString, por);
        QFile f(qEnvironmentVariable("QUARVEL_SOURCE_DIR") + QStringLiteral("/tests/nfe/dados/outras/") + arquivo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QStringList linhas = Win1252::decode(f.readAll()).split(QStringLiteral("\r\n"));
        if (!codigo.isEmpty()) {
            // indexOf with a regular expression matches the whole entry, so the pattern needs the
            // trailing .* to accept the rest of the line. The code is escaped because it is plain
            // text and not a pattern.
            const qsizetype k = linhas.indexOf(QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(codigo) + QStringLiteral(".*")));
            QVERIFY(k >= 0);
            // An empty troca removes the whole line. Otherwise the search starts at column 6,
            // behind the six characters of the record code, so the code itself cannot be matched.
            if (troca.isEmpty())
                linhas.removeAt(k);
            else
                linhas[k].replace(linhas[k].indexOf(troca, 6), troca.size(), por);
        }
        const QByteArray pedido = Win1252::encode(linhas.join(QStringLiteral("\r\n")));
        // Validity is not asserted here, unlike in the tests above, because the request has just
        // been damaged. It is read for its key and number, which the altered lines do not hold.
        const nfe::PedidoLido lido = nfe::lePedido(pedido, nfe::familiaPedido(pedido));
        const QString chave = lido.doCodigo(QStringLiteral("QV0201")).value(0).campo(3).trimmed();
        const int n = lido.doCodigo(QStringLiteral("QV0202")).value(0).campo(8).toInt();
        const nfe::ResultadoNFe r = nfe::ProgramaNFe().executa(verbo, n, chave, pedido);
        QCOMPARE(r.situacao, Situacao::Rejeitada);
        QFETCH(QString, recusa);
        QVERIFY2(r.linhasErro.join('\n').contains(recusa), qPrintable(r.linhasErro.join('\n')));
        QFETCH(QString, campo);
        if (!campo.isEmpty())
            QVERIFY2(r.linhasErro.join('\n').contains(campo), qPrintable(r.linhasErro.join('\n')));
    }

    // Every verb of the contract against the stand-in, after what it needs first.
    void verbos_data()
    {
        QTest::addColumn<Verbo>("verbo");
        // Kept as int because the enum has no value for "nothing"; verbos converts it back with
        // Verbo(preparo).
        QTest::addColumn<int>("preparo"); // -1: nothing; else the verb sent before
        QTest::addColumn<Situacao>("situacao");
        // Successful verbs end in one of two states: those that bring an authorisation for the
        // note give Autorizada, and the queries, the DANFE, the cancellation and the voiding of a
        // number give Respondida.
        QTest::newRow("ENVIA") << Verbo::Envia << -1 << Situacao::Autorizada;
        QTest::newRow("ENVIASN") << Verbo::EnviaSN << -1 << Situacao::Autorizada;
        QTest::newRow("DPEC") << Verbo::Dpec << -1 << Situacao::Autorizada;
        QTest::newRow("COMPLEMENTO") << Verbo::Complemento << -1 << Situacao::Autorizada;
        QTest::newRow("COMPLEMENTOSN") << Verbo::ComplementoSN << -1 << Situacao::Autorizada;
        // Passes a contingency note on to SEFAZ, so it needs the XML that a DPEC send leaves
        // behind. The result is an authorisation, not a plain answer.
        QTest::newRow("DPECSEFAZ") << Verbo::DpecSefaz << int(Verbo::Dpec) << Situacao::Autorizada;
        QTest::newRow("DANFE") << Verbo::Danfe << int(Verbo::Envia) << Situacao::Respondida;
        QTest::newRow("CONSULTA") << Verbo::Consulta << int(Verbo::Envia) << Situacao::Respondida;
        QTest::newRow("CONSULTA desconhecida") << Verbo::Consulta << -1 << Situacao::Rejeitada;
        QTest::newRow("DISPONIBILIDADE") << Verbo::Disponibilidade << -1 << Situacao::Respondida;
        QTest::newRow("CANCELA") << Verbo::Cancela << int(Verbo::Envia) << Situacao::Respondida;
        QTest::newRow("CANCELA desconhecida") << Verbo::Cancela << -1 << Situacao::Rejeitada;
        QTest::newRow("INUTIL") << Verbo::Inutil << -1 << Situacao::Respondida;
        // A number that already belongs to an authorised note cannot be voided. The row above it
        // voids the same number successfully, because nothing was sent before.
        QTest::newRow("INUTIL de número autorizado") << Verbo::Inutil << int(Verbo::Envia) << Situacao::Rejeitada;
    }
    void verbos()
    {
        QFETCH(Verbo, verbo);
        QFETCH(int, preparo);
        const int n = 77;
        const nfe::NotaPedido nota = troca::notaExemplo(n);
        // Key and file name start as the ones the note would get. If a preparing send runs, both
        // are replaced by what that send settled. The rows for an unknown note keep the initial
        // values, so they ask about a key that was not sent.
        QString chave = nota.chave;
        QString xml = QDir(m_pastas->retorno).filePath(nfe::nomeXmlRetorno(n, chave));
        if (preparo >= 0) {
            const nfe::ResultadoNFe p = envia(n, Verbo(preparo));
            QCOMPARE(p.situacao, Situacao::Autorizada);
            chave = p.chave;
            xml = p.arquivoResposta;
        }
        nfe::ProgramaNFe programa;
        nfe::ResultadoNFe r;
        // Sends go through envia, which builds the request to suit the verb. The other verbs need
        // the key or the XML path of the note prepared above, so each builds its own small
        // request.
        switch (verbo) {
        case Verbo::Envia:
        case Verbo::EnviaSN:
        case Verbo::Dpec:
        case Verbo::Complemento:
        case Verbo::ComplementoSN: r = envia(n, verbo); break;
        case Verbo::DpecSefaz: r = programa.executa(verbo, n, chave, nfe::pedidoCaminhoXml(xml)); break;
        case Verbo::Danfe: r = programa.solicitaDanfe(n, chave); break;
        case Verbo::Consulta: r = programa.executa(verbo, n, chave, nfe::pedidoRegistroEvento(xml)); break;
        // Asks about the service and not about a note, hence number 0, no key and an empty
        // request.
        case Verbo::Disponibilidade: r = programa.executa(verbo, 0, QString(), QByteArray()); break;
        case Verbo::Cancela:
            // The reason contains a line break. The request is a list of lines, so a break left
            // inside the reason would turn one entry into two when written; the row expects the
            // cancellation to succeed all the same.
            r = programa.executa(verbo, n, chave,
                                 nfe::pedidoCancelamento(xml, QStringLiteral("Pedido cancelado\r\npelo cliente por telefone")));
            break;
        case Verbo::Inutil:
            r = programa.executa(verbo, n, chave,
                                 nfe::pedidoInutilizacao(QStringLiteral("11222333000181"),
                                                         QStringLiteral("Número pulado por falha do sistema"), 2025, n));
            break;
        }
        QFETCH(Situacao, situacao);
        QVERIFY2(r.situacao == situacao, qPrintable(r.mensagem));
        // A refusal has to leave error lines and an archived file. The folders are new in this
        // row, so this is the first archived error of the number and gets the ending .EP2. The
        // checks below are for successful runs, hence the return.
        if (situacao == Situacao::Rejeitada) {
            QVERIFY(!r.linhasErro.isEmpty());
            QVERIFY(QFile::exists(r.erroArquivado));
            QVERIFY(r.erroArquivado.endsWith(QLatin1String(".EP2")));
            return;
        }
        // Every request file is gone once read.
        if (nfe::descricao(verbo).comNumero)
            QVERIFY(!QFile::exists(QDir(m_pastas->leitura).filePath(nfe::nomePedido(verbo, n))));
        // The second switch checks what the verb leaves behind. The sending verbs share one block,
        // because each has to end with an authorised XML under the settled key.
        switch (verbo) {
        case Verbo::Envia:
        case Verbo::EnviaSN:
        case Verbo::Dpec:
        case Verbo::Complemento:
        case Verbo::ComplementoSN:
        case Verbo::DpecSefaz:
            // The settled key is adopted, read back from the reply and names the reply's file.
            QVERIFY(r.chaveAdotada || verbo == Verbo::DpecSefaz);
            QVERIFY(nfe::chaveValida(r.chave));
            // Character 34 of the key is the emission type, after state (2), year and month (4),
            // CNPJ (14), model (2), series (3) and number (9). It is 4 for a DPEC note, and it
            // stays 4 when that note is passed on to SEFAZ.
            QCOMPARE(r.chave.mid(34, 1), verbo == Verbo::Dpec || verbo == Verbo::DpecSefaz ? "4" : "1");
            QCOMPARE(r.retorno.chave, r.chave);
            QCOMPARE(r.retorno.protocolo.size(), 15);
            QCOMPARE(r.retorno.motivo, QStringLiteral("Autorizado o uso da NF-e"));
            // The reply's time is at offset -03:00, so today's date is worked out at the same
            // offset. At 01:00 UTC on the 6th it is still 22:00 on the 5th there, and comparing
            // with the machine's local date would fail at such hours.
            QCOMPARE(r.retorno.data, QDateTime::currentDateTimeUtc().toOffsetFromUtc(-3 * 3600).date());
            QCOMPARE(r.retorno.hora.size(), 8);
            QCOMPARE(QFileInfo(r.arquivoResposta).fileName(), nfe::nomeXmlRetorno(n, r.chave));
            QVERIFY(r.conteudoResposta.startsWith("<?xml"));
            {
                // The file is checked from disk, not from the bytes in the result, so what was
                // stored is known to be valid. The braces keep falhas inside this case: C++ does
                // not allow the jump to a later label to pass over its initialisation.
                const QString falhas = falhasDoXml(leBytes(r.arquivoResposta), QStringLiteral("procNFe_v4.00.xsd"));
                QVERIFY2(falhas.isEmpty(), qPrintable(falhas));
            }
            // A contingency send brings a second protocol, that of the DPEC registration, besides
            // the one of the note. danfeDpec passes it on to the DANFE.
            if (verbo == Verbo::Dpec)
                QCOMPARE(r.protocoloDpec.size(), 15);
            if (verbo == Verbo::DpecSefaz)
                QCOMPARE(r.confirmaDpec, QStringLiteral("S"));
            break;
        case Verbo::Danfe:
            // The name is compared without regard to case. The next check requires a further PDF
            // of the same name in the spool folder under the DANFE folder.
            QCOMPARE(QFileInfo(r.arquivoResposta).fileName().toLower(), nfe::nomeDanfe(chave).toLower());
            QVERIFY(QFile::exists(QDir(m_pastas->danfe).filePath(QStringLiteral("spool/") + nfe::nomeDanfe(chave))));
            break;
        case Verbo::Consulta:
            // The answer to a query is plain text and not XML, so status 100 and the key are
            // looked for as text.
            QVERIFY(QString::fromLatin1(r.conteudoResposta).contains(QLatin1String("100 - Autorizado")));
            QVERIFY(QString::fromLatin1(r.conteudoResposta).contains(chave));
            break;
        // This verb has no note to name an answer file after; its answer is looked for in saida.
        case Verbo::Disponibilidade: QVERIFY(r.saida.contains(QStringLiteral("Serviço em Operação"))); break;
        case Verbo::Cancela:
            QCOMPARE(r.retorno.protocolo.size(), 15);
            QCOMPARE(r.retorno.motivo, QStringLiteral("Evento registrado e vinculado a NF-e"));
            QVERIFY(r.retorno.data.isValid());
            {
                // The cancellation is stored as an event document of its own, named after number
                // and key, and has a schema different from the note's. The protocol checked above
                // is that of the event.
                const QString falhas = falhasDoXml(leBytes(QDir(m_pastas->retorno).filePath(nfe::nomeCancelamento(n, chave))),
                                                   QStringLiteral("procEventoCancNFe_v1.00.xsd"));
                QVERIFY2(falhas.isEmpty(), qPrintable(falhas));
            }
            break;
        case Verbo::Inutil:
            QCOMPARE(r.retorno.protocolo.size(), 15);
            {
                // The voiding document is named after the number alone, because a voided number
                // has no access key.
                const QString falhas = falhasDoXml(leBytes(QDir(m_pastas->retorno).filePath(nfe::nomeInutilizacaoXml(n))),
                                                   QStringLiteral("procInutNFe_v4.00.xsd"));
                QVERIFY2(falhas.isEmpty(), qPrintable(falhas));
            }
            break;
        }
    }

    // Notes of every kind sent through the stand-in: each authorised NF-e validates against the
    // published schema and its signature verifies with the certificate it carries.
    void notasNaSefaz_data()
    {
        // The first column is the text casoNota looks for, so it has to be written exactly as
        // there. The second lists fragments that show the case went into the XML and not just that
        // the note was accepted.
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QStringList>("trechos");
        QTest::newRow("um item") << "um item" << QStringList{"<det nItem=\"1\">", "<ICMS00>", "<IPITrib>", "<PISAliq>"};
        QTest::newRow("lotes") << "lotes"
                               << QStringList{"<nLote>L2026-001</nLote>", "<nLote>L2026-002</nLote>", "<med>", "<ICMS40>",
                                              "<PISNT>", "<COFINSNT>", "<CPF>98765432100</CPF>"};
        QTest::newRow("parcelas") << "parcelas" << QStringList{"<nDup>1238-03</nDup>", "<tPag>15</tPag>", "<transporta>"};
        // A buyer abroad has neither CNPJ nor CPF: the document goes into idEstrangeiro, the state
        // becomes EX and the destination type is 3.
        QTest::newRow("exportação") << "exportação"
                                    << QStringList{"<idEstrangeiro>P123456</idEstrangeiro>", "<idDest>3</idDest>",
                                                   "<UF>EX</UF>", "<UFSaidaPais>SP</UFSaidaPais>"};
        QTest::newRow("outro estado") << "outro estado" << QStringList{"<idDest>2</idDest>", "<UF>RJ</UF>"};
        QTest::newRow("DPEC") << "DPEC" << QStringList{"<tpEmis>4</tpEmis>", "<dhCont>2026-12-13T14:30:05-03:00</dhCont>"};
        QTest::newRow("Simples Nacional") << "Simples Nacional"
                                          << QStringList{"<CRT>1</CRT>", "<ICMSSN102>", "<CSOSN>102</CSOSN>", "<IPINT>",
                                                         "<ICMSUFDest>", "<pICMSInter>12.00</pICMSInter>"};
        QTest::newRow("consumidor final por CPF") << "consumidor final por CPF"
                                                  << QStringList{"<CPF>12345678909</CPF>", "<indFinal>1</indFinal>",
                                                                 "<indIEDest>9</indIEDest>"};
        // The line break inside the fragment makes it check neighbouring elements: the CNPJ has to
        // come first within the delivery group. This relies on the XML having one element per
        // line, as the fragments of the next two rows do as well.
        QTest::newRow("endereço de entrega") << "endereço de entrega"
                                             << QStringList{"<entrega>\n<CNPJ>56789012000100</CNPJ>", "<xLgr>AV PAULISTA</xLgr>"};
        QTest::newRow("combustível") << "combustível"
                                     << QStringList{"<comb>\n<cProdANP>320102001</cProdANP>\n<descANP>GASOLINA C COMUM</descANP>\n"
                                                    "<CODIF>1234567</CODIF>\n<UFCons>RJ</UFCons>\n</comb>"};
        QTest::newRow("item sem IPI") << "item sem IPI"
                                      << QStringList{"<cEnq>999</cEnq>", "<IPITrib>\n<CST>99</CST>\n<vBC>0.00</vBC>\n"
                                                                         "<pIPI>0.00</pIPI>\n<vIPI>0.00</vIPI>"};
    }
    void notasNaSefaz()
    {
        QFETCH(QString, caso);
        const CasoNota c = casoNota(caso);
        // The steps are separate so that a failure shows where it came from: the request builder
        // reports through erros, the program through the status and error lines, and the schema
        // and signatures through falhas.
        const nfe::ResultadoPedido pedido = nfe::montaPedidoComercial(c.nota, c.config, c.contingencia);
        QVERIFY2(pedido.ok(), qPrintable(pedido.erros.join('\n')));
        const nfe::ResultadoNFe r = nfe::ProgramaNFe().executa(c.verbo, c.nota.numero, c.nota.chave, pedido.conteudo);
        QVERIFY2(r.situacao == Situacao::Autorizada, qPrintable(r.mensagem + r.linhasErro.join('\n')));
        const QByteArray xml = leBytes(r.arquivoResposta);
        // The result's bytes have to be the file's bytes unchanged. A conversion of encoding or
        // line ends on the way could invalidate the signature.
        QCOMPARE(xml, r.conteudoResposta);
        const QString falhas = falhasDoXml(xml, QStringLiteral("procNFe_v4.00.xsd"));
        QVERIFY2(falhas.isEmpty(), qPrintable(falhas));
        QFETCH(QStringList, trechos);
        for (const QString &t : trechos)
            QVERIFY2(QString::fromUtf8(xml).contains(t), qPrintable(t));
        // The protocol carries the digest of the signed NF-e.
        QVERIFY(xml.contains("<digVal>"));
    }

    // The same checks catch a document the tax authority would refuse: one changed byte of a
    // signed NF-e, an element out of the schema's order.
    void xmlAdulterado()
    {
        const nfe::ResultadoNFe a = envia(96);
        QCOMPARE(a.situacao, Situacao::Autorizada);
        QByteArray xml = a.conteudoResposta;
        // The untouched document has to pass first; without that, the failure expected after the
        // change would prove nothing.
        QVERIFY(esquema::verificaAssinaturas(xml).isEmpty());
        // Changes one letter of the company's name wherever it occurs. Length and structure stay
        // the same, so the schema still accepts the document and the signature check alone notices
        // the change.
        xml.replace("<xNome>Quarvel", "<xNome>Quarval");
        QVERIFY(!esquema::verificaAssinaturas(xml).isEmpty());
        QVERIFY(esquema::valida(xml, QStringLiteral("procNFe_v4.00.xsd")).isEmpty());
        QByteArray foraDeOrdem = a.conteudoResposta;
        // Items have a vBC as well, so the search starts at ICMSTot to find the one in the totals.
        // A vST placed in front of it is a known element in the wrong position, which the schema
        // refuses.
        const qsizetype vbc = foraDeOrdem.indexOf("<vBC>", foraDeOrdem.indexOf("<ICMSTot>"));
        foraDeOrdem.insert(vbc, "<vST>0.00</vST>\n");
        if (esquema::disponivel()) // the schema step (skipped without the schemas outside CI)
            QVERIFY(!esquema::valida(foraDeOrdem, QStringLiteral("procNFe_v4.00.xsd")).isEmpty());
    }

    // A request from which no valid NF-e can be made is refused, as the tax authority refuses
    // it, naming the record and the field; nothing is authorised.
    void semNFeValida_data()
    {
        // caso is a short name that semNFeValida turns into one change of an otherwise good note.
        // registro and campo say where the refusal has to point, so a refusal for a different
        // reason does not pass.
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("registro");
        QTest::addColumn<int>("campo");
        QTest::newRow("ICMS 40 com valor") << "icms40" << "QV020701" << 9;
        QTest::newRow("desoneração com motivo de outra situação") << "desoneracao" << "QV020701" << 15;
        QTest::newRow("CSOSN de emitente do regime normal") << "csosn" << "QV020701" << 4;
        QTest::newRow("CST do ICMS sem grupo") << "cst" << "QV020701" << 4;
        QTest::newRow("PIS 07 com valor") << "pis07" << "QV020901" << 7;
        QTest::newRow("COFINS de situação inválida") << "cofins" << "QV020901" << 8;
        QTest::newRow("IPI de situação inválida") << "ipi" << "QV020801" << 7;
        QTest::newRow("IPI sem situação com valor") << "ipiSemCst" << "QV020801" << 7;
        QTest::newRow("GTIN inválido") << "gtin" << "QV020600" << 4;
        QTest::newRow("frete do total sem frete nos itens") << "frete" << "QV0210" << 7;
        QTest::newRow("placa inválida") << "placa" << "QV0211" << 16;
        QTest::newRow("duplicata de valor zero") << "duplicata" << "QV0213" << 8;
        QTest::newRow("CNPJ do destinatário incompleto") << "cnpj" << "QV0204" << 2;
        QTest::newRow("alíquota interestadual inexistente") << "interestadual" << "QV2207" << 5;
        QTest::newRow("partilha do ICMS numa venda interna") << "partilhaInterna" << "QV2207" << 2;
        QTest::newRow("código ANP de oito algarismos") << "anp8" << "QV020600" << 30;
        QTest::newRow("combustível sem descrição da ANP") << "anpSemDescricao" << "QV020600" << 33;
        QTest::newRow("descrição da ANP de uma letra") << "anpDescricaoCurta" << "QV020600" << 33;
        QTest::newRow("combustível com lote de medicamento") << "anpMedicamento" << "QV020600" << 30;
    }
    void semNFeValida()
    {
        QFETCH(QString, caso);
        const int n = 97;
        nfe::NotaPedido nota = troca::notaExemplo(n);
        nfe::ConfiguracaoPedido config;
        // The destination-state sharing is off by default, so that the other cases are not
        // affected by it. The two cases about the sharing switch it on again.
        config.flgDifal = QStringLiteral("N");
        // A reference into the list of items. It would dangle if items were added or removed, so
        // the cases below change the item's values and leave the list's size alone.
        nfe::ItemPedido &i = nota.itens[0];
        Verbo verbo = Verbo::Envia;
        if (caso == QLatin1String("icms40"))
            i.situacao = QStringLiteral("40");
        if (caso == QLatin1String("desoneracao")) {
            i.situacao = QStringLiteral("20");
            i.redIcms = troca::dec("10");
            i.icmsDesonerado = troca::dec("0.20");
            i.motivoDesoneracao = 7;
        }
        // The company is marked as Simples Nacional while the verb stays ENVIA, the one for the
        // normal regime. The refusal names field 4 of QV020701, the field whose length tells a
        // CSOSN from a CST in pedidosDeReferencia.
        if (caso == QLatin1String("csosn"))
            nota.emitente.simplesNacional = true;
        if (caso == QLatin1String("cst"))
            i.situacao = QStringLiteral("02");
        if (caso == QLatin1String("pis07")) {
            i.cstPis = QStringLiteral("07");
            i.totPis = troca::dec("0.07");
        }
        if (caso == QLatin1String("cofins"))
            i.cstCofins = QStringLiteral("10");
        if (caso == QLatin1String("ipi"))
            i.cstIpi = QStringLiteral("77");
        // The amount without a tax situation is what makes the request wrong; clearing the
        // situation alone would not be this case.
        if (caso == QLatin1String("ipiSemCst")) {
            i.cstIpi.clear();
            i.totIpi = troca::dec("0.50");
        }
        if (caso == QLatin1String("gtin"))
            i.eanEmbalagem = QStringLiteral("12345");
        if (caso == QLatin1String("frete"))
            nota.frete = troca::dec("5");
        if (caso == QLatin1String("placa"))
            nota.placa = QStringLiteral("AB-12");
        // The second instalment's value moves to the first, so the instalments still add up to the
        // invoice. Setting it to zero without that would be refused for the sum, as one row of
        // pedidoInvalido shows, and hide the check for a zero value.
        if (caso == QLatin1String("duplicata")) {
            nota.parcelas[0].valor = nota.parcelas[0].valor + nota.parcelas[1].valor;
            nota.parcelas[1].valor = Decimal();
        }
        if (caso == QLatin1String("cnpj"))
            nota.destinatario.cnpj = QStringLiteral("1234567890");
        // The sharing goes to a final consumer who is not a contributor only.
        if (caso == QLatin1String("partilhaInterna") || caso == QLatin1String("interestadual")) {
            nota.destinatario.inscricaoEstadual.clear();
            nota.destinatario.indicadorIE = QStringLiteral("9");
        }
        if (caso == QLatin1String("partilhaInterna")) {
            // Written for an interstate sale, the request then says the sale is internal.
            nota.consumidorFinal = 1;
            nota.cfop = i.cfop = QStringLiteral("6102");
            config.flgDifal = QStringLiteral("S");
            // The sharing needs its own calculation base. The item's total serves as that, so the
            // group is written and the refusal concerns the sale being internal and not a missing
            // amount.
            i.basUfDest = i.total;
        }
        // The sale is complete and interstate except for the rate: 15% is not among the interstate
        // ICMS rates of 4, 7 and 12%. The other values are filled in so that the rate is the one
        // thing wrong.
        if (caso == QLatin1String("interestadual")) {
            nota.consumidorFinal = 1;
            nota.cfop = i.cfop = QStringLiteral("6102");
            config.flgDifal = QStringLiteral("S");
            i.basUfDest = i.total;
            i.aliqIcmsInter = troca::dec("15");
            i.aliqIcmsUfDest = troca::dec("18");
            i.aliqIcmsInterPart = troca::dec("100");
        }
        // Covers four cases that share the prefix and differ in one point: the code has eight
        // digits, the description is missing, the description has one letter, or a medicine lot is
        // added to a correct fuel item.
        if (caso.startsWith(QLatin1String("anp"))) {
            i.codigoAnp = caso == QLatin1String("anp8") ? QStringLiteral("32010200") : QStringLiteral("320102001");
            i.descricaoAnp = caso == QLatin1String("anpSemDescricao") ? QString()
                : caso == QLatin1String("anpDescricaoCurta")          ? QStringLiteral("G")
                                                                      : QStringLiteral("GASOLINA C COMUM");
            // The lot is tied to its item by the four product codes. The fuel data itself is
            // correct here; what is refused is one item being both fuel and medicine.
            if (caso == QLatin1String("anpMedicamento"))
                nota.medicamentos << nfe::LotePedido{i.codClp, i.codGru, i.codSub, i.codPro, QStringLiteral("M1"), troca::dec("2"),
                                                     QDate(2025, 1, 10), QDate(2027, 1, 10), troca::dec("9.90"), 0};
        }
        nfe::ResultadoPedido pedido = nfe::montaPedidoComercial(nota, config);
        // The request builder accepts each of these notes, so the refusal tested below comes from
        // the NF-e program.
        QVERIFY2(pedido.ok(), qPrintable(pedido.erros.join('\n')));
        // An internal sale would get no sharing group from the builder, so the request is made for
        // an interstate sale and then field 21 of the identification record is set to 01. The
        // check before the change makes sure that the group is there to be refused.
        if (caso == QLatin1String("partilhaInterna")) {
            QVERIFY(pedido.conteudo.contains(nfe::reg::ICMSUFDestino));
            pedido.conteudo = troca::trocaCampo(pedido.conteudo, nfe::reg::Identificacao, 21, "01");
            QVERIFY(!pedido.conteudo.isEmpty());
        }
        const nfe::ResultadoNFe r = nfe::ProgramaNFe().executa(verbo, n, nota.chave, pedido.conteudo);
        QCOMPARE(r.situacao, Situacao::Rejeitada);
        // A refusal leaves the note open for another attempt: it stays pending, keeps the key it
        // was sent with, and has no XML in the return folder.
        QVERIFY(r.pendente());
        QCOMPARE(r.chave, nota.chave);
        QFETCH(QString, registro);
        QFETCH(int, campo);
        const QString erros = r.linhasErro.join('\n');
        // The line number is left open because it depends on the records before it. The colon,
        // after an optional bracket, ends the field number, so "campo 2" does not match "campo
        // 21". Both "QV0210, linha 9, campo 7:" and "Nome (QV0210, linha 9, campo 7):" would fit.
        QVERIFY2(QRegularExpression(QStringLiteral("%1, linha [0-9]+, campo %2\\)?:").arg(registro).arg(campo)).match(erros).hasMatch(),
                 qPrintable(erros));
        QVERIFY(!QFile::exists(QDir(m_pastas->retorno).filePath(nfe::nomeXmlRetorno(n, r.chave))));
    }

    // The names and addresses the NF-e takes with a least length: the check before a send
    // refuses, naming the company or the client and the field, exactly what the NF-e program
    // refuses naming its record and field; what it lets pass is authorised and valid.
    void cadastroCurto_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("registro"); ///< empty: the note goes
        QTest::addColumn<int>("campo");
        QTest::addColumn<QString>("mensagem");
        // This row checks the whole message, which names the client by code and name, then the
        // field, the value found and the least length. Several later rows check just the part that
        // differs.
        QTest::newRow("rua de faturamento de uma letra")
            << "ruaCobranca" << "QV0204" << 5
            << "Cliente 401 - DROGARIA PINHEIROS LTDA: Logradouro do faturamento \"R\" tem menos de 2 caracteres";
        // The street is the type followed by the name. With the name empty, the type "R" is all
        // that is left, and one letter is too short.
        QTest::newRow("tipo de logradouro sem a rua") << "tipoSemRua" << "QV0204" << 5 << "Logradouro do faturamento \"R\"";
        QTest::newRow("rua de faturamento vazia") << "ruaVazia" << "QV0204" << 5 << "Logradouro do faturamento não informado";
        // The ampersand counts as one character, although XML needs five to write it. A length
        // taken after escaping would let it pass.
        QTest::newRow("e comercial sozinho") << "eComercial" << "QV0204" << 5 << "Logradouro do faturamento \"&\"";
        QTest::newRow("número de faturamento em branco") << "numeroCobranca" << "QV0204" << 6
                                                         << "Número do endereço do faturamento não informado";
        QTest::newRow("bairro de faturamento de uma letra") << "bairroCobranca" << "QV0204" << 8 << "Bairro do faturamento \"C\"";
        QTest::newRow("município de faturamento de uma letra") << "municipioCobranca" << "QV0204" << 10
                                                               << "Município (NFe) do faturamento \"X\"";
        QTest::newRow("nome do cliente de uma letra") << "nomeCliente" << "QV0204" << 4 << "Cliente 401 - D: Nome do cliente \"D\"";
        QTest::newRow("rua da empresa de uma letra") << "ruaEmpresa" << "QV0203" << 6
                                                     << "Empresa 40 - Quarvel Eletrônica Demonstração Ltda: Logradouro da empresa \"A\"";
        QTest::newRow("bairro da empresa vazio") << "bairroEmpresa" << "QV0203" << 9 << "Bairro da empresa não informado";
        QTest::newRow("rua de entrega de uma letra") << "ruaEntrega" << "QV0205" << 3 << "Logradouro de entrega \"R\"";
        QTest::newRow("bairro de entrega de uma letra") << "bairroEntrega" << "QV0205" << 6 << "Bairro de entrega \"B\"";
        QTest::newRow("rua de duas letras") << "duasLetras" << "" << 0 << "";
        QTest::newRow("entrega sem CEP não conta") << "entregaSemCep" << "" << 0 << "";
    }
    void cadastroCurto()
    {
        QFETCH(QString, caso);
        const int n = 307;
        nfe::NotaPedido nota = pedidofixture::base(n);
        nota.chave = GeraChaveNFe(35, QStringLiteral("11222333000505"), 55, nota.emissao, 1, n);
        // The client's code appears in the expected messages as "Cliente 401", so the two have to
        // agree.
        nota.destinatario.codigo = 401;
        // A complete delivery address is set in each row before the case spoils a part. The
        // delivery record is then written, and an error in it can come only from the case's own
        // change.
        nota.entrega = {QStringLiteral("AV"), QStringLiteral("PAULISTA"), QStringLiteral("900"), QString(),
                        QStringLiteral("BELA VISTA"), QStringLiteral("SAO PAULO"), QStringLiteral("SP"),
                        QStringLiteral("01310100"), {35, QStringLiteral("50308"), QStringLiteral("SAO PAULO")}};
        nfe::EnderecoPedido &c = nota.cobranca;
        if (caso == QLatin1String("ruaCobranca")) {
            c.tipoLogradouro.clear();
            // The blanks around the letter do not count: the expected message quotes "R" without
            // them.
            c.logradouro = QStringLiteral(" R ");
        }
        if (caso == QLatin1String("tipoSemRua")) {
            c.tipoLogradouro = QStringLiteral("R");
            c.logradouro.clear();
        }
        if (caso == QLatin1String("ruaVazia"))
            c.tipoLogradouro = c.logradouro = QString();
        if (caso == QLatin1String("eComercial")) {
            c.tipoLogradouro.clear();
            c.logradouro = QStringLiteral("&");
        }
        // A number made of blanks is reported as not given, and not as too short.
        if (caso == QLatin1String("numeroCobranca"))
            c.numero = QStringLiteral("   ");
        if (caso == QLatin1String("bairroCobranca"))
            c.bairro = QStringLiteral("C");
        if (caso == QLatin1String("municipioCobranca"))
            c.municipio.nome = QStringLiteral("X");
        if (caso == QLatin1String("nomeCliente"))
            nota.destinatario.nome = QStringLiteral("D");
        if (caso == QLatin1String("ruaEmpresa")) {
            nota.emitente.tipoLogradouro.clear();
            nota.emitente.logradouro = QStringLiteral("A");
        }
        if (caso == QLatin1String("bairroEmpresa"))
            nota.emitente.bairro.clear();
        if (caso == QLatin1String("ruaEntrega")) {
            nota.entrega.tipoLogradouro.clear();
            nota.entrega.logradouro = QStringLiteral("R");
        }
        if (caso == QLatin1String("bairroEntrega"))
            nota.entrega.bairro = QStringLiteral("B");
        // Two characters is the least length, so AV and JD sit exactly on the limit and have to
        // pass both the check before the send and the program.
        if (caso == QLatin1String("duasLetras")) {
            c.tipoLogradouro.clear();
            c.logradouro = QStringLiteral("AV");
            c.bairro = QStringLiteral("JD");
        }
        if (caso == QLatin1String("entregaSemCep")) {
            // Without its postal code no delivery record is written: its one-letter street
            // goes nowhere.
            nota.entrega.tipoLogradouro.clear();
            nota.entrega.logradouro = QStringLiteral("R");
            nota.entrega.cep.clear();
        }
        QFETCH(QString, registro);
        QFETCH(int, campo);
        QFETCH(QString, mensagem);
        // An empty optional means nothing is missing. Otherwise it holds the message shown to the
        // user, which names the field in words and not by record.
        const std::optional<QString> falta = nfe::confereCadastros(nota);
        if (registro.isEmpty())
            QVERIFY2(!falta, qPrintable(falta.value_or(QString())));
        else
            QVERIFY2(falta && falta->contains(mensagem), qPrintable(falta.value_or(QStringLiteral("(nada)"))));

        // The request is built and sent even when the check has just found something. This
        // compares the two rules: what confereCadastros refuses the program has to refuse too, and
        // what it lets pass has to be authorised.
        const nfe::ResultadoPedido pedido = nfe::montaPedidoComercial(nota, pedidofixture::configuracao());
        QVERIFY2(pedido.ok(), qPrintable(pedido.erros.join('\n')));
        const nfe::ResultadoNFe r = nfe::ProgramaNFe().executa(Verbo::Envia, n, nota.chave, pedido.conteudo);
        const QString erros = r.linhasErro.join('\n');
        if (registro.isEmpty()) {
            QVERIFY2(r.situacao == Situacao::Autorizada, qPrintable(r.mensagem + erros));
            const QString falhas = falhasDoXml(leBytes(r.arquivoResposta), QStringLiteral("procNFe_v4.00.xsd"));
            QVERIFY2(falhas.isEmpty(), qPrintable(falhas));
            return;
        }
        QCOMPARE(r.situacao, Situacao::Rejeitada);
        QVERIFY2(QRegularExpression(QStringLiteral("%1, linha [0-9]+, campo %2\\)?:").arg(registro).arg(campo)).match(erros).hasMatch(),
                 qPrintable(erros));
    }

    // A second send of an authorised key answers as a duplicate; after a cancellation a
    // query says so.
    void registro()
    {
        // The steps depend on each other in order: the first send registers the key, the second
        // meets it, the cancellation needs the first send's XML, and the final query shows the
        // cancelled state.
        const nfe::ResultadoNFe a = envia(78);
        QCOMPARE(a.situacao, Situacao::Autorizada);
        const nfe::ResultadoNFe b = envia(78);
        QCOMPARE(b.situacao, Situacao::Rejeitada);
        // A duplicate is reported in two ways, as a flag for the calling code and as text in the
        // error lines.
        QCOMPARE(b.duplicidade, QStringLiteral("S"));
        QVERIFY(b.linhasErro.join(' ').contains(QLatin1String("Duplicidade")));
        nfe::ProgramaNFe p;
        QCOMPARE(p.executa(Verbo::Cancela, 78, a.chave,
                           nfe::pedidoCancelamento(a.arquivoResposta, QStringLiteral("Cancelada a pedido do cliente")))
                     .situacao,
                 Situacao::Respondida);
        // Status 101 replaces the 100 that the same query gives for an authorised note in verbos.
        const nfe::ResultadoNFe c = p.executa(Verbo::Consulta, 78, a.chave, nfe::pedidoCaminhoXml(a.arquivoResposta));
        QVERIFY(QString::fromLatin1(c.conteudoResposta).contains(QLatin1String("101 - Cancelamento")));
    }

    // An invalid request: an error file naming record, line and field, archived as .EP2 (then
    // .EP3); nothing authorised, the request's own key stays.
    void pedidoInvalido_data()
    {
        // The number selects one way of damaging the request in pedidoInvalido. The expected text
        // is the start of the message, with record and line as far as they are fixed.
        QTest::addColumn<int>("caso");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("dígito verificador errado") << 0 << "Chave de acesso (QV0201, linha 1, campo 3): dígito verificador";
        QTest::newRow("campo curto") << 1 << "QV0203, linha 3";
        QTest::newRow("sem fim de linha") << 2 << "QV0214";
        QTest::newRow("itens não somam o total") << 3 << "QV0210, linha";
        QTest::newRow("duplicatas não somam a fatura") << 4 << "QV0212, linha";
    }
    void pedidoInvalido()
    {
        QFETCH(int, caso);
        const int n = 90;
        nfe::NotaPedido nota = troca::notaExemplo(n);
        // Replaces the last digit by the next one, so that it is certain to be wrong: a 4 becomes
        // 5, and a 9 becomes 0 through the remainder.
        if (caso == 0)
            nota.chave = nota.chave.left(43) + QString::number((nota.chave.right(1).toInt() + 1) % 10);
        if (caso == 3)
            nota.totProdutos = troca::dec("999.99");
        if (caso == 4)
            nota.parcelas[1].valor = troca::dec("1");
        QByteArray pedido = troca::pedidoDe(nota);
        QVERIFY(!pedido.isEmpty());
        // Cuts three characters from the end of the line, so the record's last field is incomplete
        // while the other records stay as they were.
        if (caso == 1)
            pedido = trocaLinha(pedido, QStringLiteral("QV0203"), [](QString l) { return l.left(l.size() - 3); });
        // Removes the CRLF after the last record. The message names QV0214, the record left
        // without its line end.
        if (caso == 2)
            pedido.chop(2);
        nfe::ProgramaNFe p;
        // The same request is sent twice to see the archive count up: the first error file becomes
        // .EP2 and the second .EP3. The error file itself has to be gone each time, so it is
        // renamed and not copied.
        for (const char *arquivado : {".EP2", ".EP3"}) {
            const nfe::ResultadoNFe r = p.executa(Verbo::Envia, n, nota.chave, pedido);
            QCOMPARE(r.situacao, Situacao::Rejeitada);
            QVERIFY(r.pendente());
            QFETCH(QString, esperado);
            QVERIFY2(r.linhasErro.join('\n').contains(esperado), qPrintable(r.linhasErro.join('\n')));
            QCOMPARE(r.chave, nota.chave);
            // The 90 in both file names is the note number n written out; changing one means
            // changing the others.
            QCOMPARE(r.erroArquivado, QDir(m_pastas->retorno).filePath(QStringLiteral("LogErro-90") + arquivado));
            QVERIFY(!QFile::exists(QDir(m_pastas->retorno).filePath(QStringLiteral("LogErro-90.txt"))));
        }
    }

    // Denied, and a settled key other than the usual one: both read back.
    void denegadaEOutraChave()
    {
        // Takes effect for the sends that follow in this test, until the second qputenv replaces
        // it. init clears it before the next test.
        qputenv(nfe::kVariavelResultado, "denega");
        const nfe::ResultadoNFe d = envia(81);
        QCOMPARE(d.situacao, Situacao::Denegada);
        QCOMPARE(d.mensagem, QStringLiteral("Nota fiscal será cancelada por ter sido denegada do SeFaz."));
        // A denial settles the note as an authorisation does: its key is adopted and read from the
        // reply, and the note is no longer pending.
        QVERIFY(d.chaveAdotada);
        QCOMPARE(d.retorno.chave, d.chave);
        QVERIFY(!d.pendente());

        qputenv(nfe::kVariavelResultado, "outraChave");
        const nfe::NotaPedido nota = troca::notaExemplo(82);
        const nfe::ResultadoNFe o = envia(82);
        QCOMPARE(o.situacao, Situacao::Autorizada);
        QVERIFY(nfe::chaveValida(o.chave));
        QVERIFY(o.chave != nota.chave);
        // Characters 35 to 42 of the key are its eight-digit numeric code. The settled key differs
        // there from the one sent, and the XML file has to carry the settled key in its name.
        QVERIFY(o.chave.mid(35, 8) != nota.chave.mid(35, 8));
        QCOMPARE(o.retorno.chave, o.chave);
        QVERIFY(QFile::exists(QDir(m_pastas->retorno).filePath(nfe::nomeXmlRetorno(82, o.chave))));
    }

    // Runs that settle nothing leave the note pending with a message of their own.
    void pendentes_data()
    {
        // controle tells the NF-e program how to behave for this note. The situation differs by
        // cause: a run stopped for time is a Falha, while a run that ended without an answer is
        // SemResposta, even with an error code.
        QTest::addColumn<QString>("controle");
        QTest::addColumn<Situacao>("situacao");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<int>("espera"); // seconds: only the row about the wait gives a short one
        QTest::newRow("silencio") << "silencio" << Situacao::SemResposta << "sem deixar resposta" << 60;
        QTest::newRow("demora") << "demora:20000" << Situacao::Falha << "não terminou em 1 segundos" << 1;
        QTest::newRow("falha") << "falha" << Situacao::SemResposta << "código 3" << 60;
        QTest::newRow("dataInvalida") << "dataInvalida" << Situacao::ErroResposta << "Data de recebimento inválida"
                                      << 60;
    }
    void pendentes()
    {
        QFETCH(QString, controle);
        // Per note number in the ini, over the environment's default.
        qputenv(nfe::kVariavelResultado, "autoriza");
        // The setting's name ends in the number of the note sent below; with another number it
        // would not apply, and the default just set would authorise the note.
        m_pastas->ini().writeString(nfe::kSecaoStandIn, QStringLiteral("resultado.83"), controle);
        QFETCH(int, espera);
        m_pastas->configIni().writeString(nfe::kSecaoNFe, nfe::kEsperaNFeSegundos, QString::number(espera));
        // A denial left by an earlier run is not this run's answer.
        m_pastas->configIni().writeString(nfe::kSecaoPassNFe, nfe::kDenegada, QStringLiteral("S"));
        const nfe::ResultadoNFe r = envia(83);
        QFETCH(Situacao, situacao);
        QVERIFY2(r.situacao == situacao, qPrintable(r.mensagem));
        QVERIFY(r.pendente());
        QFETCH(QString, mensagem);
        QVERIFY2(r.mensagem.contains(mensagem), qPrintable(r.mensagem));
        // Nothing of an unusable answer may reach the caller, not even the protocol of the row
        // whose reception date is invalid.
        QVERIFY(r.retorno.protocolo.isEmpty());
        QVERIFY(r.conteudoResposta.isEmpty());
    }

    // The DANFE PDF holds the key, the emitter's name and every item's description.
    void danfePdf()
    {
        // Seventy items are enough to need more than one page, so the test also covers the
        // continuation of the item table.
        const nfe::ResultadoNFe a = envia(84, Verbo::Envia, 70);
        QCOMPARE(a.situacao, Situacao::Autorizada);
        const nfe::ResultadoNFe r = nfe::ProgramaNFe().solicitaDanfe(84, a.chave);
        QCOMPARE(r.situacao, Situacao::Respondida);
        std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(r.arquivoResposta);
        QVERIFY(doc);
        QVERIFY(doc->numPages() >= 2);
        // Items can stand on any page, so the text of the pages is joined before the search. An
        // empty rectangle asks Poppler for the whole page.
        QString texto;
        for (int i = 0; i < doc->numPages(); ++i)
            texto += doc->page(i)->text(QRectF()) + QLatin1Char('\n');
        QVERIFY(texto.contains(a.chave));
        QVERIFY(texto.contains(QStringLiteral("Quarvel Demonstracao & Cia Ltda")));
        // The number has to be followed by a line end or a blank. Without that, "item 7" would
        // also be found in "item 70", and a missing item could go unnoticed.
        for (int i = 1; i <= 70; ++i)
            QVERIFY2(texto.contains(QStringLiteral("Parafuso sextavado item %1\n").arg(i))
                         || texto.contains(QStringLiteral("Parafuso sextavado item %1 ").arg(i)),
                     qPrintable(QString::number(i)));
        QVERIFY2(texto.contains(a.retorno.protocolo), qPrintable(texto.mid(texto.indexOf(QStringLiteral("PROTOCOLO")), 600).simplified()));
    }

    // A note issued in DPEC contingency: its DANFE names the registration (the request's
    // second line) and the key's emission type is 4.
    void danfeDpec()
    {
        const nfe::ResultadoNFe a = envia(95, Verbo::Dpec);
        QCOMPARE(a.situacao, Situacao::Autorizada);
        QCOMPARE(a.chave.mid(34, 1), QStringLiteral("4"));
        // The registration number is passed as a third argument, since it comes from the
        // contingency send's result and not from the key.
        const nfe::ResultadoNFe r = nfe::ProgramaNFe().solicitaDanfe(95, a.chave, a.protocoloDpec);
        QCOMPARE(r.situacao, Situacao::Respondida);
        std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(r.arquivoResposta);
        QVERIFY(doc);
        const QString texto = doc->page(0)->text(QRectF());
        QVERIFY(texto.contains(QStringLiteral("DPEC regularmente registrada, registro ") + a.protocoloDpec));
    }

    // The key's barcode is Code 128 in its numeric set (start C) throughout.
    void codigoDeBarras()
    {
        // The 44 digits make 22 pairs, because the numeric set packs two digits into one symbol.
        // The text has one character per module, so its length is 264 for the 24 symbols plus 13
        // for the stop, 277 in all.
        const QString m = Barcode::modules(Barcode::Symbology::Code128, QStringLiteral("35250311222333000181550010000000771000000770"));
        QVERIFY(m.startsWith(QStringLiteral("11010011100"))); // start C
        // Start, 22 digit pairs, check: 24 symbols of 11 modules, and the stop of 13.
        QCOMPARE(m.size(), 24 * 11 + 13);
    }

    // Folders not set, no settings file: refused with a message, the program not run.
    void semConfiguracao()
    {
        bool rodou = false;
        nfe::ProgramaNFe p;
        // The lambda takes the place of starting the program and records that it was called. The
        // flag is checked at the end, once the three incomplete setups have been tried.
        p.defineExecutor([&](const QString &, const QStringList &, const QString &, const QProcessEnvironment &, int) {
            rodou = true;
            return nfe::Execucao();
        });
        // The setups get worse step by step, and nothing is restored in between. The DANFE folder
        // is cleared first, while the rest is still in order, so that the message can name it;
        // then the return folder, then the whole file.
        m_pastas->ini().writeString(nfe::kSecaoGeral, nfe::kPathDANFE, QString());
        QVERIFY(p.solicitaDanfe(1, QStringLiteral("1")).mensagem.contains(QLatin1String("PathDANFE")));
        // A folder made of blanks counts as not set.
        m_pastas->ini().writeString(nfe::kSecaoGeral, nfe::kPathRetorno, QStringLiteral("  "));
        nfe::ResultadoNFe r = p.executa(Verbo::Envia, 1, QString(), QByteArray("x"));
        QCOMPARE(r.situacao, Situacao::SemConfiguracao);
        QVERIFY(r.mensagem.contains(QLatin1String("PathRetorno")));
        QFile::remove(m_pastas->ini().path());
        r = p.executa(Verbo::Envia, 1, QString(), QByteArray("x"));
        QCOMPARE(r.mensagem, QStringLiteral("Erro. Não foi possível localizar o arquivo de configuração da NF-e."));
        QVERIFY(!rodou);
    }

    // The runner gets an argument list, the working folder and the settings folder; a wait that
    // runs out is a failure, never a success.
    void executorInjetado()
    {
        QStringList args;
        QString pasta;
        QProcessEnvironment amb;
        nfe::ProgramaNFe p;
        p.defineExecutor([&](const QString &, const QStringList &a, const QString &w, const QProcessEnvironment &e, int ms) {
            args = a;
            pasta = w;
            amb = e;
            nfe::Execucao x;
            // 60000 milliseconds is the wait expected without a setting. With another value the
            // runner would report a normal end, and the check for a Falha with "60 segundos" below
            // would not hold.
            x.estado = ms == 60000 ? nfe::Execucao::TempoEsgotado : nfe::Execucao::Terminou;
            return x;
        });
        const nfe::ResultadoNFe r = p.executa(Verbo::Envia, 1234, QStringLiteral("1"), QByteArray("x\r\n"));
        QCOMPARE(args, QStringList({QStringLiteral("ENVIA"), QStringLiteral("1234")}));
        QCOMPARE(pasta, nfe::ProgramaNFe::pastaBase());
        QCOMPARE(amb.value(QStringLiteral("QUARVEL_CONFIG_DIR")), m_pastas->config);
        QCOMPARE(r.situacao, Situacao::Falha);
        QVERIFY(r.mensagem.contains(QLatin1String("60 segundos")));
        // The runner here does not read the request, so the file is still in place and shows its
        // name, made of EVNOTA and the number, and its unchanged content.
        QCOMPARE(leTexto(QDir(m_pastas->leitura).filePath(QStringLiteral("EVNOTA1234.txt"))), QStringLiteral("x\r\n"));
    }

    // The runner: the windows disabled while the program runs and enabled after it; a run past
    // the wait ended and reported as such; the standard output read.
    void executaPrograma()
    {
        QWidget janela;
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        bool desabilitada = false;
        // Fires while the program below is still in its one-second sleep, and notes whether the
        // window is disabled at that moment. It can fire just because ExecutaPrograma keeps
        // handling events while it waits.
        QTimer::singleShot(300, &janela, [&] { desabilitada = !janela.isEnabled(); });
        const QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
        ExecucaoPrograma e = ExecutaPrograma(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("sleep 1; echo pronto")},
                                             QString(), amb, 10000);
        QCOMPARE(e.estado, ExecucaoPrograma::Terminou);
        QCOMPARE(e.saida, QStringLiteral("pronto\n"));
        QVERIFY(desabilitada);
        QVERIFY(janela.isEnabled());
        QElapsedTimer t;
        t.start();
        // The wait is 300 milliseconds for a program that takes 20 seconds. The limit of 10
        // seconds on the elapsed time leaves room for a slow machine and still proves that the
        // program's own end was not waited for.
        e = ExecutaPrograma(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("sleep 20")}, QString(), amb, 300);
        QCOMPARE(e.estado, ExecucaoPrograma::TempoEsgotado);
        QVERIFY(t.elapsed() < 10000);
        QVERIFY(janela.isEnabled());
    }

    // A program that cannot be started: a failure, the note pending.
    void programaAusente()
    {
        // The setting names a file that does not exist, so the start itself fails. This is
        // reported differently from a program that ran and left no answer.
        m_pastas->configIni().writeString(nfe::kSecaoNFe, nfe::kChavePrograma, m_pastas->raiz.filePath(QStringLiteral("nada")));
        const nfe::ResultadoNFe r = envia(94);
        QCOMPARE(r.situacao, Situacao::Falha);
        QVERIFY(r.pendente());
        QVERIFY2(r.mensagem.startsWith(QStringLiteral("Não foi possível executar o programa da NF-e")), qPrintable(r.mensagem));
    }

    // One request at a time per program folder: another desk's lock is waited for, then refused.
    void umPedidoPorVez()
    {
        // One second is how long the send waits for the lock here, so the refusal comes quickly.
        m_pastas->configIni().writeString(nfe::kSecaoNFe, nfe::kEsperaNFeSegundos, QStringLiteral("1"));
        // Folder and name have to be those of the lock that ProgramaNFe takes; otherwise the two
        // would not meet. A second QLockFile object counts as another holder even within one
        // process.
        QLockFile outra(QDir(m_pastas->config).filePath(QStringLiteral("NFeQuarvel2.lock")));
        QVERIFY(outra.tryLock(0));
        const nfe::ResultadoNFe r = envia(85);
        QCOMPARE(r.situacao, Situacao::Ocupado);
        QVERIFY(r.mensagem.contains(QStringLiteral("não terminou")));
        outra.unlock();
        // The send that follows is not about the wait: the usual one.
        m_pastas->configIni().writeString(nfe::kSecaoNFe, nfe::kEsperaNFeSegundos, QStringLiteral("60"));
        // With the lock released the same note is authorised and not answered as a duplicate, so
        // the refused attempt had not reached the program.
        QCOMPARE(envia(85).situacao, Situacao::Autorizada);
    }

    // A reply XML that names another key is renamed to it; a rename that cannot be made is
    // reported, the reply still taken from the bytes read.
    void renomeiaXml_data()
    {
        QTest::addColumn<bool>("ocupado");
        QTest::newRow("renomeado") << false;
        QTest::newRow("nome já existe") << true;
    }
    void renomeiaXml()
    {
        QFETCH(bool, ocupado);
        // The note is sent under this key, while the XML written by the runner names the other one
        // inside. The key in the XML is the one that counts.
        const QString provisoria = troca::notaExemplo(91).chave;
        const QString outra = QStringLiteral("35250311222333000181550010000000911000000919");
        const QString conteudo = QStringLiteral("<infNFe versao=\"4.00\" Id=\"NFe%1\">\n<nProt>135250000000001</nProt>\n"
                                                "<dhRecbto>2025-03-05T14:30:59-03:00</dhRecbto>\n")
                                     .arg(outra);
        const QDir ret(m_pastas->retorno);
        nfe::ProgramaNFe p;
        p.defineExecutor([&](const QString &, const QStringList &, const QString &, const QProcessEnvironment &, int) {
            // The program answers under the key it was given, naming another inside.
            Win1252::writeFile(ret.filePath(nfe::nomeXmlRetorno(91, provisoria)), conteudo);
            nfe::Execucao x;
            x.estado = nfe::Execucao::Terminou;
            return x;
        });
        QDir().mkpath(m_pastas->retorno);
        // A file already carrying the settled key's name blocks the rename. It must not cost the
        // caller the answer.
        if (ocupado)
            Win1252::writeFile(ret.filePath(nfe::nomeXmlRetorno(91, outra)), QStringLiteral("outro"));
        const nfe::ResultadoNFe r = p.executa(Verbo::Envia, 91, provisoria, QByteArray("x\r\n"));
        QCOMPARE(r.situacao, Situacao::Autorizada);
        QCOMPARE(r.chave, outra);
        QCOMPARE(r.conteudoResposta, conteudo.toUtf8());
        // The warning and the sentence in the message appear in just the blocked case. The status,
        // key and content checked above are the same in both rows; what differs is the name the
        // file is left with.
        QCOMPARE(r.avisos.isEmpty(), !ocupado);
        QCOMPARE(r.mensagem.contains(QStringLiteral("não foi renomeado")), ocupado);
        QCOMPARE(QFileInfo(r.arquivoResposta).fileName(), nfe::nomeXmlRetorno(91, ocupado ? provisoria : outra));
    }

    // The request base folder: its four folders made, the last request's files gone.
    void preparaRequisicao()
    {
        const QDir base(nfe::ProgramaNFe::pastaBase());
        QVERIFY(base.mkpath(QStringLiteral("RESP")));
        // Stands for the answer of an earlier request. If it stayed, it could be taken for the
        // answer to the new one.
        Win1252::writeFile(base.filePath(QStringLiteral("RESP/INTPOS.STS")), QStringLiteral("velho"));
        QString erro;
        const QString arquivo = nfe::ProgramaNFe::preparaRequisicao(&erro);
        // The returned path is that of a temporary name in REQ. The function prepares the folders
        // and gives the name; the test does not expect it to write the request.
        QCOMPARE(arquivo, base.filePath(QStringLiteral("REQ/INTPOS.TMP")));
        QVERIFY(erro.isEmpty());
        for (const char *p : {"REQ", "RESP", "BACKUP", "BACKUP/NFE"})
            QVERIFY(base.exists(QString::fromLatin1(p)));
        QVERIFY(!base.exists(QStringLiteral("RESP/INTPOS.STS")));
    }

    // No settings file: the question, and on "Sim" the error; the request is abandoned both ways.
    void confirmaConfiguracao()
    {
        QVERIFY(ConfirmaConfiguracaoNFe());
        QVERIFY(nfe::ProgramaNFe::configurado());
        QFile::remove(m_pastas->ini().path());
        QVERIFY(!nfe::ProgramaNFe::configurado());
        Respostas::limpa();
        // The answers to the message boxes are queued before the call, in the order in which the
        // boxes appear. Clearing first keeps boxes counted earlier out of the size check below.
        Respostas::nao();
        QVERIFY(!ConfirmaConfiguracaoNFe());
        QCOMPARE(Respostas::mostradas().size(), 1);
        QCOMPARE(Respostas::ultima().linhas.join(' '),
                 QStringLiteral("Arquivo de configuração para envio de NFe não encontrado. Deseja continuar?"));
        Respostas::limpa();
        Respostas::sim();
        // After "Sim" a second box shows the error and needs an answer of its own, hence two boxes
        // in this part and one in the first.
        Respostas::ok();
        QVERIFY(!ConfirmaConfiguracaoNFe());
        QCOMPARE(Respostas::mostradas().size(), 2);
        QCOMPARE(Respostas::ultima().linhas.join(' '),
                 QStringLiteral("Erro. Não foi possível localizar o arquivo de configuração da NF-e."));
    }

    // An answer file left by an earlier run is not the answer of a run that left nothing.
    void respostaAntigaNaoTomada_data()
    {
        QTest::addColumn<Verbo>("verbo");
        QTest::newRow("ENVIA") << Verbo::Envia;
        QTest::newRow("DANFE") << Verbo::Danfe;
        QTest::newRow("CONSULTA") << Verbo::Consulta;
        QTest::newRow("CANCELA") << Verbo::Cancela;
        QTest::newRow("INUTIL") << Verbo::Inutil;
    }
    void respostaAntigaNaoTomada()
    {
        QFETCH(Verbo, verbo);
        const nfe::ResultadoNFe a = envia(92);
        QCOMPARE(a.situacao, Situacao::Autorizada);
        nfe::ProgramaNFe p;
        // The request has to suit the verb: the cancellation needs the XML path and a reason, the
        // voiding a number and a reason, and the DANFE and the query the path alone. It is built
        // once and used for both runs.
        const QStringList pedido = verbo == Verbo::Cancela
                                       ? nfe::pedidoCancelamento(a.arquivoResposta, QStringLiteral("Cancelada a pedido do cliente"))
                                   : verbo == Verbo::Inutil
                                       ? nfe::pedidoInutilizacao(QStringLiteral("11222333000181"),
                                                                 QStringLiteral("Número pulado por falha do sistema"), 2025, 93)
                                       : nfe::pedidoCaminhoXml(a.arquivoResposta);
        // Voiding uses 93, since 92 has just been authorised and an authorised number cannot be
        // voided.
        const int n = verbo == Verbo::Inutil ? 93 : 92;
        if (verbo == Verbo::Envia)
            QCOMPARE(envia(92).situacao, Situacao::Rejeitada); // the duplicate: the earlier XML is not taken
        else
            QCOMPARE(p.executa(verbo, n, a.chave, pedido).situacao, Situacao::Respondida);
        // Set after the first answers are in place, so the next run finds old files and adds none.
        // The empty arquivoResposta at the end shows that the old file was not taken for the new
        // answer.
        qputenv(nfe::kVariavelResultado, "silencio");
        const nfe::ResultadoNFe r = verbo == Verbo::Envia ? envia(92) : p.executa(verbo, n, a.chave, pedido);
        QVERIFY2(r.situacao == Situacao::SemResposta, qPrintable(r.mensagem));
        QVERIFY(r.arquivoResposta.isEmpty());
    }

    // The third error of note 77 is archived as .EP4 when .EP2 and .EP3 (of any case) exist.
    void arquivamento()
    {
        QDir().mkpath(m_pastas->retorno);
        const QDir d(m_pastas->retorno);
        Win1252::writeFile(d.filePath(QStringLiteral("LogErro-77.EP2")), QStringLiteral("a"));
        // The lower-case name matters where file names are case-sensitive: looking for exactly
        // .EP3 would find it free and give the number a second third error.
        Win1252::writeFile(d.filePath(QStringLiteral("logerro-77.ep3")), QStringLiteral("b"));
        Win1252::writeFile(d.filePath(QStringLiteral("LogErro-77.txt")), QStringLiteral("c"));
        QCOMPARE(nfe::ProgramaNFe::arquivaErro(d.filePath(QStringLiteral("LogErro-77.txt"))),
                 d.filePath(QStringLiteral("LogErro-77.EP4")));
    }

    // The demo: the NF-e settings scripts/run writes (its own lines, run here on folders of the
    // test), and a note of the NF-e demo company sent from the database through the stand-in
    // comes back authorised, its DANFE a PDF.
    void demonstracao()
    {
        // Puts the order's release back into the state of being invoiced and fills in the invoice
        // fields that the note is read from. The WHERE values are the same key that leNotaPedido
        // gets below; one without the other would find no usable note.
        TestDatabase db(true, QStringLiteral(
            "UPDATE PedLib SET SITLIB = 'Faturando' WHERE CODEMP = 40 AND DTERES = '2026-12-12' AND NUMRES = 2001;\n"
            "UPDATE FatPed SET NRONFS = 1234, DTEFAT = '2026-12-13', SEQNFE = '35261211222333000505550010000012340002636865', "
            "LOTNFE = 77, ID_FRETE = 2, INDIC_CF = 0, INDIC_PRESENCA = 1, TRBPIS = '01', TRBCOF = '01', TEFCLI = 'RUA', "
            "ENFCLI = 'DOS PINHEIROS', NRFCLI = '1500', BAFCLI = 'PINHEIROS', CIFCLI = 'SAO PAULO', UFFCLI = 'SP', "
            "CEFCLI = '05422001', ID_FINUFF = 35, ID_FINCIF = 1, ID_FINUFE = 35, ID_FINCIE = 1 "
            "WHERE CODEMP = 40 AND DTERES = '2026-12-12' AND NUMRES = 2001 AND SEQLIB = 1 AND SEQFAT = 1;\n"));
        QFile run(qEnvironmentVariable("QUARVEL_SOURCE_DIR") + QStringLiteral("/scripts/run"));
        QVERIFY(run.open(QIODevice::ReadOnly));
        const QString script = QString::fromUtf8(run.readAll());
        // The part of the script to run starts at this comment and ends with the first fi on a
        // line of its own. The script has to keep both marks, and an inner fi at the start of a
        // line would cut the part short.
        const qsizetype de = script.indexOf(QStringLiteral("# The NF-e program of the demo"));
        const qsizetype ate = script.indexOf(QStringLiteral("\nfi\n"), de);
        QVERIFY(de > 0 && ate > de);
        const QString config = Paths::settingsDir(), dados = Paths::dataDir();
        QProcess bash;
        QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
        // The script's part uses the variables config and data, which are set by earlier lines not
        // run here. They are given through the environment and point to the test's folders.
        amb.insert(QStringLiteral("config"), config);
        amb.insert(QStringLiteral("data"), dados);
        bash.setProcessEnvironment(amb);
        // The added 4 is the length of the closing mark, so the fi itself is included. With -e the
        // shell stops at the first failing command and with -u at an unset variable, so either one
        // shows in the exit code checked below.
        bash.start(QStringLiteral("bash"), {QStringLiteral("-euc"), script.mid(de, ate + 4 - de)});
        QVERIFY(bash.waitForFinished(30000));
        QCOMPARE(bash.exitCode(), 0);
        // Comes after the script, which writes the settings itself; the test's program has to
        // replace the one set there.
        IniFile(QDir(config).filePath(nfe::kConfigIni)).writeString(nfe::kSecaoNFe, nfe::kChavePrograma, programa());
        QCOMPARE(nfe::leLocais().retorno, dados + QStringLiteral("/NFe/Retorno"));

        const std::optional<nfe::NotaPedido> nota = nfe::leNotaPedido({40, QDate(2026, 12, 12), 2001, 1, 1});
        QVERIFY(nota);
        // Unlike in the other tests, the settings are read and not built by a fixture, so this
        // goes the way a send by a user would go.
        const nfe::ResultadoPedido pedido = nfe::montaPedidoComercial(*nota, nfe::leConfiguracaoPedido());
        QVERIFY2(pedido.ok(), qPrintable(pedido.erros.join('\n')));
        nfe::ProgramaNFe p;
        const nfe::ResultadoNFe r = p.executa(Verbo::Envia, nota->numero, nota->chave, pedido.conteudo);
        QVERIFY2(r.situacao == Situacao::Autorizada, qPrintable(r.mensagem));
        // The demo's note, read from the database, is an NF-e the tax authority accepts.
        const QString falhas = falhasDoXml(r.conteudoResposta, QStringLiteral("procNFe_v4.00.xsd"));
        QVERIFY2(falhas.isEmpty(), qPrintable(falhas));
        QVERIFY(r.conteudoResposta.contains("<IPITrib>\n<CST>50</CST>"));
        const nfe::ResultadoNFe danfe = p.solicitaDanfe(nota->numero, r.chave);
        QCOMPARE(danfe.situacao, Situacao::Respondida);
        QVERIFY(danfe.arquivoResposta.startsWith(dados + QStringLiteral("/NFe/DANFE/")));
        std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(danfe.arquivoResposta);
        QVERIFY(doc);
        QVERIFY(doc->page(0)->text(QRectF()).contains(QStringLiteral("DROGARIA PINHEIROS LTDA")));
    }

    // The correction-letter program logs its calls; with CN PP it cancels the note of the key
    // in the database of the client's own profile.
    void cartaCorrecao()
    {
        TestDatabase db;
        const QString chave = troca::notaExemplo(86).chave;
        // The correction-letter program finds the invoice by its access key, so the row carries
        // the key that is passed to it below.
        Database::exec(QStringLiteral("INSERT INTO FatPed (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SITFAT, NRONFS, FLGNFE, "
                                      "SEQNFE) VALUES (40, '2025-03-05', 2001, 1, 1, 'Faturado', 86, 'Sim', :K)"),
                       {{QStringLiteral("K"), chave}});
        // The program runs as a process of its own and opens its own connection. The saved profile
        // is how it learns which database file to use.
        ConnectionProfile perfil;
        perfil.servidor = db.file();
        perfil.senhaPadrao = QStringLiteral("test");
        QVERIFY(perfil.save());
        const QString corvela = QFileInfo(programa()).dir().filePath(nfe::kProgramaCartaCorrecao);
        // The settings folder is passed on to the child process, so that it reads the profile just
        // saved and writes its log where the test looks for it. Building it in a lambda allows the
        // variable to be const.
        const QProcessEnvironment amb = [] {
            QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
            e.insert(QStringLiteral("QUARVEL_CONFIG_DIR"), Paths::settingsDir());
            return e;
        }();
        // The first call lacks CN PP: it is expected to end normally, be logged and leave the
        // invoice as it was.
        nfe::Execucao x = ExecutaPrograma(corvela, {QStringLiteral("DEFAULT@"), chave, QStringLiteral("FP"),
                                                         QStringLiteral("12")},
                                               QDir::tempPath(), amb, 60000);
        QCOMPARE(x.estado, nfe::Execucao::Terminou);
        QCOMPARE(x.codigoSaida, 0);
        QCOMPARE(Database::scalar(QStringLiteral("SELECT SITFAT FROM FatPed WHERE NRONFS = 86")).toString(),
                 QStringLiteral("Faturado"));
        x = ExecutaPrograma(corvela, {QStringLiteral("DEFAULT@"), chave, QStringLiteral("FP"), QStringLiteral("12"),
                                           QStringLiteral("CN"), QStringLiteral("PP")},
                                 QDir::tempPath(), amb, 60000);
        QCOMPARE(x.codigoSaida, 0);
        // The status was changed by another process over its own connection, so the database is
        // opened again before it is read.
        db.reopen();
        QCOMPARE(Database::scalar(QStringLiteral("SELECT SITFAT FROM FatPed WHERE NRONFS = 86")).toString(),
                 QStringLiteral("Cancelado"));
        const QString log = leTexto(QDir(Paths::settingsDir()).filePath(QStringLiteral("Corvela.log")));
        // The log has one line per call with the arguments separated by blanks. The line end is
        // part of the text looked for, so the first call's line is not mistaken for the beginning
        // of the second's.
        QVERIFY(log.contains(QStringLiteral("DEFAULT@ %1 FP 12\r\n").arg(chave)));
        QVERIFY(log.contains(QStringLiteral("DEFAULT@ %1 FP 12 CN PP\r\n").arg(chave)));
    }

    // The profile argument chooses the database: "DEFAULT@" the client's profile, another name
    // the server of its login.txt entry; a name login.txt does not hold is refused, never taken
    // for the default.
    void cartaCorrecaoPerfil_data()
    {
        QTest::addColumn<QString>("perfil");
        QTest::addColumn<QString>("servidor"); // of the login.txt entry FILIAL: "*" the test database
        QTest::addColumn<int>("saida");
        QTest::addColumn<QString>("situacao");
        QTest::newRow("perfil do login.txt") << "FILIAL" << "*" << 0 << "Cancelado";
        QTest::newRow("perfil em letras minúsculas") << "filial" << "*" << 0 << "Cancelado";
        // The entry is found, but its server cannot be opened. The exit code is 4, and the test's
        // own database stays unchanged, so the program did not fall back to the default profile.
        QTest::newRow("perfil apontando outro banco") << "FILIAL" << "/nao/existe/base.fdb" << 4 << "Faturado";
        QTest::newRow("perfil desconhecido") << "MATRIZ" << "*" << 4 << "Faturado";
    }
    void cartaCorrecaoPerfil()
    {
        QFETCH(QString, perfil);
        QFETCH(QString, servidor);
        QFETCH(int, saida);
        QFETCH(QString, situacao);
        TestDatabase db;
        const QString chave = troca::notaExemplo(87).chave;
        Database::exec(QStringLiteral("INSERT INTO FatPed (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SITFAT, NRONFS, FLGNFE, "
                                      "SEQNFE) VALUES (40, '2025-03-05', 2001, 1, 1, 'Faturado', 87, 'Sim', :K)"),
                       {{QStringLiteral("K"), chave}});
        // The default profile points to the test database in every row. If an unknown name were
        // taken for the default, the invoice would be cancelled, and the row expecting "Faturado"
        // would fail.
        ConnectionProfile p;
        p.servidor = db.file();
        p.senhaPadrao = QStringLiteral("test");
        QVERIFY(p.save());
        QFile login(Paths::settingsFile(QStringLiteral("login.txt")));
        QVERIFY(login.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Writes a single entry named FILIAL. The "*" of the table is replaced here by the test
        // database's file, whose path is not known when the rows are made.
        login.write(QStringLiteral("1 FILIAL ##%1@@FILIAL CENTRO@@\r\n").arg(servidor == "*" ? db.file() : servidor).toUtf8());
        login.close();
        const QString corvela = QFileInfo(programa()).dir().filePath(nfe::kProgramaCartaCorrecao);
        QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
        amb.insert(QStringLiteral("QUARVEL_CONFIG_DIR"), Paths::settingsDir());
        const nfe::Execucao x = ExecutaPrograma(corvela, {perfil, chave, QStringLiteral("FP"), QStringLiteral("12"),
                                                          QStringLiteral("CN"), QStringLiteral("PP")},
                                                QDir::tempPath(), amb, 60000);
        QCOMPARE(x.estado, nfe::Execucao::Terminou);
        // The exit code and the invoice's status are checked together, so a refusal has to be both
        // reported and without effect.
        QCOMPARE(x.codigoSaida, saida);
        db.reopen();
        QCOMPARE(Database::scalar(QStringLiteral("SELECT SITFAT FROM FatPed WHERE NRONFS = 87")).toString(), situacao);
        QFile::remove(Paths::settingsFile(QStringLiteral("login.txt")));
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so its moc file has to be included after it,
// which the next line does.
QUARVEL_TEST_MAIN(TestTroca)
#include "tst_troca.moc"
