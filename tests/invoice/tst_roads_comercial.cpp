// The commercial NF-e's roads as a clerk drives them, by keys, on the demo's NF-e company (40):
// "Emissão da NF-e", F4 on a release, the editor (the note's discount by Ctrl+V), F12 through
// the header, the observation lines, the instalments and the issue; then "Envio da NF-e à
// SEFAZ" (freight, insurance and other expenses typed in the NF-e data editor its "Alterar nota
// fiscal" opens, F5, F12), the completion dialog and the NF-e program's stand-in, up to the
// authorised XML: valid against the schema, signed, each of its totals the sum of its items'
// and the note's total the sum of its parts. No row of the note is written here by SQL: what
// the NF-e carries is what the forms wrote.

#include <memory>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QHash>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QXmlStreamReader>

#include "../sending/envio_fixture.h"
#include "EsquemaNFe.h"
#include "Respostas.h"
#include "TestDatabase.h"
#include "editor_fixture.h"
#include "nfe_comercial_fixture.h"
#include "invoice/TfmManLno.h"
#include "invoice/TfmManNot.h"
#include "invoice/TFrmEditNfe.h"
#include "invoice/TfrmParEditNFe.h"
#include "invoice/TiposComerciais.h"
#include "nfe/ContratoNFe.h"
#include "nfe/RegrasSefaz.h"
#include "platform/db/Database.h"
#include "platform/widgets/ModalRunner.h"
#include "sending/RegistroEnvio.h"
#include "sending/TfmManCn1_NFE.h"
#include "sending/TfmManLn7_NFE.h"
#include "services/ContextoLogin.h"
#include "services/Globais.h"

using nfeComercial::Digitado;
using nfeComercial::Pergunta;

namespace {

QVariant campo(int numRes, const char *coluna)
{
    return Database::cleaned(Database::scalar(
        QStringLiteral("select %1 from FatPed where CODEMP = 40 and NUMRES = :r").arg(QLatin1String(coluna)),
        {{QStringLiteral("r"), numRes}}));
}

/// The amounts of an authorised NF-e: each item's (by tag, in cents, summed over its own
/// elements), the ICMS totals', the instalments' and the CFOPs of its items.
struct Lida
{
    QList<QHash<QString, qint64>> itens;
    QHash<QString, qint64> totais;
    QList<qint64> parcelas;
    QStringList cfops;
    QHash<QString, QString> ide;
};

Lida le(const QByteArray &xml)
{
    Lida l;
    QXmlStreamReader x(xml);
    enum { Fora, Item, Totais } onde = Fora;
    while (!x.atEnd()) {
        const QXmlStreamReader::TokenType t = x.readNext();
        if (t == QXmlStreamReader::EndElement) {
            if (x.name() == QLatin1String("det") || x.name() == QLatin1String("ICMSTot"))
                onde = Fora;
            continue;
        }
        if (t != QXmlStreamReader::StartElement)
            continue;
        const QString nome = x.name().toString();
        if (nome == QLatin1String("det")) {
            l.itens.append(QHash<QString, qint64>());
            onde = Item;
        } else if (nome == QLatin1String("ICMSTot")) {
            onde = Totais;
        } else if (nome == QLatin1String("CFOP")) {
            l.cfops << x.readElementText();
        } else if (nome == QLatin1String("vDup")) {
            l.parcelas << qRound64(x.readElementText().toDouble() * 100);
        } else if (onde == Fora && (nome == QLatin1String("idDest") || nome == QLatin1String("indFinal")
                                    || nome == QLatin1String("finNFe") || nome == QLatin1String("tpNF"))) {
            l.ide.insert(nome, x.readElementText());
        } else if (onde != Fora && nome.startsWith(QLatin1Char('v'))) {
            const QString texto = x.readElementText(QXmlStreamReader::SkipChildElements);
            bool ok = false;
            const double v = texto.toDouble(&ok);
            if (!ok)
                continue;
            if (onde == Item)
                l.itens.last()[nome] += qRound64(v * 100);
            else
                l.totais[nome] += qRound64(v * 100);
        }
    }
    return l;
}

} // namespace

class TestRoadsComercial : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<envio::PastasNFe> m_pastas;
    std::unique_ptr<TfmManLno> m_lista;

    /// The note of release `numRes` sent from "Envio da NF-e à SEFAZ" as the clerk does it: the
    /// amounts typed first in the NF-e data editor ("Alterar nota fiscal", "Alterar", each amount
    /// in its box, F5 with its box and the note's total ticked, F12, "Sim" to the last
    /// instalment's adjustment), then the button, "Sim", F12 in the completion dialog, no DANFE;
    /// the authorised XML stored on it.
    /// `editor`: what is typed over other boxes too ("VLRDES=20,00"; an item's, "ITE_VALDESC=20,00",
    /// on the first item; a list's, "INDIC_CF=Consumidor", its item by its first letters),
    /// `marcas`: the boxes of F5 ticked besides. `memo`: what the send list showed (its messages,
    /// its error memo).
    QByteArray envia(int numRes, const QString &frete, const QString &seguro, const QString &outras,
                     const QStringList &editor = {}, const QStringList &marcas = {}, QString *memo = nullptr);

private slots:
    void initTestCase()
    {
        registraTiposComerciais();
        RegistraFormulariosEnvio();
    }
    void cleanupTestCase() { TfmManLn7_NFE::DefineEditor({}); }
    void init();
    void cleanup();

    void estrada_data();
    void estrada();
    void consumidor_data();
    void consumidor();
    void modalidadeDoFrete_data();
    void modalidadeDoFrete();
};

void TestRoadsComercial::init()
{
    TestKit::registraDocumentosAbertos();
    LimpaGlobais();
    qunsetenv(nfe::kVariavelResultado);
    m_db = std::make_unique<TestDatabase>(true);
    m_pastas = std::make_unique<envio::PastasNFe>(QStringLiteral(QUARVEL_NFE_PROGRAMA));
    nfeComercial::sessaoDoFaturista();
    Respostas::limpa();
}

void TestRoadsComercial::cleanup()
{
    DescartaEditor();
    m_lista.reset();
    const int pendentes = ModalRunner::pending();
    ModalRunner::clear();
    Respostas::limpa();
    m_pastas.reset();
    m_db.reset();
    LimpaGlobais();
    QCOMPARE(pendentes, 0);
}

QByteArray TestRoadsComercial::envia(int numRes, const QString &frete, const QString &seguro, const QString &outras,
                                     const QStringList &editor, const QStringList &marcasItem, QString *memo)
{
    QStringList caixas = editor;
    QStringList marcas = marcasItem;
    const struct
    {
        const char *caixa, *marca;
        QString texto;
    } valores[] = {{"VLRFRETE", "cbFrete", frete},
                   {"VLRSEGURO", "cbSeguro", seguro},
                   {"VLROUTDESP", "cbOutDesp", outras}};
    for (const auto &v : valores) {
        if (v.texto.isEmpty())
            continue;
        caixas << QLatin1String(v.caixa) + QLatin1Char('=') + v.texto;
        marcas << QLatin1String(v.marca);
    }
    return nfeComercial::enviaDaLista(numRes, m_pastas->retorno, caixas, marcas, memo);
}

void TestRoadsComercial::estrada_data()
{
    QTest::addColumn<int>("numRes");
    QTest::addColumn<QString>("desconto"); ///< the note's discount typed by Ctrl+V in the editor (percent)
    QTest::addColumn<QString>("frete");    ///< freight, insurance, other expenses typed in the NF-e data editor
    QTest::addColumn<QString>("seguro");
    QTest::addColumn<QString>("outras");
    QTest::addColumn<QStringList>("prazos");
    QTest::addColumn<QString>("cfop"); ///< what every item's CFOP starts with
    QTest::addColumn<QString>("idDest");
    QTest::addColumn<QString>("indFinal");
    QTest::addColumn<QStringList>("editor"); ///< other boxes typed in the NF-e data editor (ITE_: the first item's)
    QTest::addColumn<QStringList>("marcas"); ///< F5's boxes ticked for them
    QTest::addColumn<QStringList>("alterado"); ///< the second item's quantity, price and IPI rate typed in the editor

    const QStringList nada;
    // Release 2001: a screw of IPI 5% and a paint of IPI 10%, inside the state.
    QTest::newRow("2001 como vem") << 2001 << "" << "" << "" << "" << nada << "5" << "1" << "0" << nada << nada << nada;
    QTest::newRow("2001 desconto da nota")
        << 2001 << "10" << "" << "" << "" << nada << "5" << "1" << "0" << nada << nada << nada;
    QTest::newRow("2001 frete") << 2001 << "" << "15,00" << "" << "" << nada << "5" << "1" << "0" << nada << nada << nada;
    QTest::newRow("2001 seguro e outras despesas")
        << 2001 << "" << "" << "7,50" << "4,25" << nada << "5" << "1" << "0" << nada << nada << nada;
    QTest::newRow("2001 tudo e tres parcelas") << 2001 << "5" << "12,30" << "3,33" << "2,01"
                                              << QStringList{"30", "60", "90"} << "5" << "1" << "0" << nada << nada << nada;
    // Release 2002: a final consumer (the pattern 5102CF).
    QTest::newRow("2002 consumidor") << 2002 << "" << "" << "" << "" << nada << "5" << "1" << "1" << nada << nada << nada;
    QTest::newRow("2002 consumidor com frete e desconto")
        << 2002 << "3" << "9,90" << "" << "" << QStringList{"28", "56"} << "5" << "1" << "1" << nada << nada << nada;
    // Release 2003: a client of another state (RJ).
    QTest::newRow("2003 outro estado") << 2003 << "" << "" << "" << "" << nada << "6" << "2" << "0" << nada << nada << nada;
    QTest::newRow("2003 outro estado com despesas")
        << 2003 << "2,5" << "20,00" << "5,00" << "1,00" << QStringList{"28", "42"} << "6" << "2" << "0" << nada << nada << nada;
    // Corrections typed in the NF-e data editor: the note's discount and charges, the first item's.
    QTest::newRow("2001 desconto da nota pelo editor")
        << 2001 << "" << "" << "" << "" << nada << "5" << "1" << "0" << QStringList{"VLRDES=20,00"} << nada << nada;
    QTest::newRow("2001 frete e seguro pelo editor so com o total")
        << 2001 << "" << "" << "" << "" << nada << "5" << "1" << "0" << QStringList{"VLRFRETE=15,00", "VLRSEGURO=2,50", "VLROUTDESP=1,25"}
        << nada << nada;
    QTest::newRow("2001 desconto no item pelo editor")
        << 2001 << "" << "" << "" << "" << nada << "5" << "1" << "0" << QStringList{"ITE_VALDESC=20,00"} << nada << nada;
    QTest::newRow("2001 desconto da nota pelo editor e tres parcelas")
        << 2001 << "" << "" << "" << "" << QStringList{"30", "60", "90"} << "5" << "1" << "0"
        << QStringList{"VLRDES=100,00"} << nada << nada;
    QTest::newRow("2001 desconto da nota e do item")
        << 2001 << "5" << "" << "" << "" << nada << "5" << "1" << "0" << QStringList{"ITE_VALDESC=10,00"} << nada << nada;
    QTest::newRow("2001 substituicao no item pelo editor")
        << 2001 << "" << "" << "" << "" << nada << "5" << "1" << "0"
        << QStringList{"ITE_CSTICMS=10", "ITE_MVA=35", "ITE_ALIQSUB=18"}
        << QStringList{"cbBcIcmStITE", "cbValsub", "cbBcIcmSt", "cbTotIcmSub"} << nada;
    // The second item changed in the editor before the issue: its price and IPI rate.
    QTest::newRow("2001 item alterado no editor")
        << 2001 << "" << "" << "" << "" << nada << "5" << "1" << "0" << nada << nada << QStringList{"", "50", ""};
    QTest::newRow("2001 preco de tres casas") << 2001 << "" << "" << "" << "" << nada << "5" << "1" << "0" << nada
                                             << nada << QStringList{"", "46,375", ""};
    QTest::newRow("2001 quantidade fracionada") << 2001 << "" << "" << "" << "" << nada << "5" << "1" << "0" << nada
                                               << nada << QStringList{"2,5", "", ""};
    QTest::newRow("2001 item alterado com desconto e frete")
        << 2001 << "4" << "11,11" << "" << "" << QStringList{"20", "40"} << "5" << "1" << "0" << nada << nada
        << QStringList{"2", "49,99", ""};
}

void TestRoadsComercial::estrada()
{
    QFETCH(int, numRes);
    QFETCH(QString, desconto);
    QFETCH(QString, frete);
    QFETCH(QString, seguro);
    QFETCH(QString, outras);
    QFETCH(QStringList, prazos);
    QFETCH(QString, cfop);
    QFETCH(QString, idDest);
    QFETCH(QString, indFinal);
    QFETCH(QStringList, editor);
    QFETCH(QStringList, marcas);
    QFETCH(QStringList, alterado);

    TfmManNot *ed = nfeComercial::abreEditor(m_lista, numRes, indFinal.toInt());
    QVERIFY2(ed, qPrintable(envio::mostradas()));
    if (!alterado.isEmpty()) {
        nfeComercial::alteraItem(ed, 2, alterado);
        if (QTest::currentTestFailed())
            return;
    }
    if (!desconto.isEmpty()) {
        nfeComercial::digitaDesconto(ed, desconto);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(qRound64(campo(numRes, "DSCNOT").toDouble() * 100), nfeComercial::centavos(desconto));
    }
    Digitado dig = nfeComercial::digitadoDaLiberacao(numRes);
    dig.prazos = prazos;
    nfeComercial::Vista v;
    nfeComercial::emite(ed, v, dig);
    if (QTest::currentTestFailed())
        return;
    for (int i = 0; i < 100 && EditorAberto(); ++i)
        QTest::qWait(50);
    QVERIFY2(!EditorAberto(), qPrintable(envio::mostradas()));
    QCOMPARE(campo(numRes, "SITFAT").toString(), QStringLiteral("Faturado"));
    Respostas::limpa();

    const QByteArray xml = envia(numRes, frete, seguro, outras, editor, marcas);
    QVERIFY2(!xml.isEmpty(), qPrintable(envio::mostradas()));
    const QStringList faltas = esquema::valida(xml, QStringLiteral("procNFe_v4.00.xsd"));
    QVERIFY2(faltas.isEmpty(), qPrintable(faltas.join(QLatin1Char('\n'))));
    const QStringList assinatura = esquema::verificaAssinaturas(xml);
    QVERIFY2(assinatura.isEmpty(), qPrintable(assinatura.join(QLatin1Char('\n'))));

    const Lida l = le(xml);
    QVERIFY(!l.itens.isEmpty());
    // Each total the sum of the items'.
    for (const char *tag : {"vProd", "vDesc", "vFrete", "vSeg", "vOutro", "vIPI", "vICMSST", "vBCST", "vICMS", "vPIS",
                            "vCOFINS", "vFCPST"}) {
        const QString t = QLatin1String(tag);
        qint64 soma = 0;
        for (const auto &item : l.itens)
            soma += item.value(t);
        const QString nomeTotal = t == QLatin1String("vICMSST") ? QStringLiteral("vST") : t;
        QVERIFY2(soma == l.totais.value(nomeTotal), qPrintable(QStringLiteral("%1: itens %2, total %3")
                                                                   .arg(t).arg(soma).arg(l.totais.value(nomeTotal))));
    }
    // The note's total the sum of its parts.
    const auto tot = [&l](const char *tag) { return l.totais.value(QLatin1String(tag)); };
    QCOMPARE(tot("vNF"), tot("vProd") - tot("vDesc") + tot("vST") + tot("vFCPST") + tot("vFrete") + tot("vSeg")
                             + tot("vOutro") + tot("vII") + tot("vIPI") + tot("vIPIDevol") + tot("vServ"));
    // What the clerk typed, where she typed it.
    const auto typed = [](const QString &s) { return nfeComercial::centavos(s); };
    const auto noEditor = [&editor, &typed](const char *caixa) {
        const QString prefixo = QLatin1String(caixa) + QLatin1Char('=');
        for (const QString &c : editor)
            if (c.startsWith(prefixo))
                return typed(c.mid(prefixo.size()));
        return qint64(0);
    };
    QCOMPARE(tot("vFrete"), typed(frete) + noEditor("VLRFRETE"));
    QCOMPARE(tot("vSeg"), typed(seguro) + noEditor("VLRSEGURO"));
    QCOMPARE(tot("vOutro"), typed(outras) + noEditor("VLROUTDESP"));
    const qint64 descontoItem = noEditor("ITE_VALDESC");
    // The note's discount in percent comes off each item's goods, rounded to the cent.
    qint64 descontoPercentual = 0;
    const double percentual = QString(desconto).replace(u',', u'.').toDouble();
    for (const auto &i : l.itens)
        descontoPercentual += qRound64(i.value(QStringLiteral("vProd")) * percentual / 100.0);
    QCOMPARE(tot("vDesc"), descontoPercentual + noEditor("VLRDES") + descontoItem);
    QVERIFY(l.itens.first().value(QStringLiteral("vDesc")) >= descontoItem);
    if (noEditor("ITE_ALIQSUB") > 0)
        QVERIFY(tot("vST") > 0 && tot("vBCST") > 0);
    // The item as it was changed.
    if (!alterado.isEmpty()) {
        QVERIFY(l.itens.size() >= 2);
        const QString qtd = alterado.value(0).isEmpty() ? QStringLiteral("3") : alterado.value(0);
        const QString preco = alterado.value(1).isEmpty() ? QStringLiteral("46,37") : alterado.value(1);
        const auto numero = [](QString t) { return t.replace(u',', u'.').toDouble(); };
        QCOMPARE(l.itens.at(1).value(QStringLiteral("vProd")), qRound64(numero(qtd) * numero(preco) * 100 + 1e-6));
    }
    // The note as the database keeps it, and its instalments.
    QCOMPARE(tot("vNF"), qRound64(campo(numRes, "TOTGER").toDouble() * 100));
    qint64 parcelas = 0;
    for (qint64 p : l.parcelas)
        parcelas += p;
    QCOMPARE(l.parcelas.size(), qMax<qsizetype>(1, prazos.size()));
    QCOMPARE(parcelas, tot("vNF"));
    // Direction and destination.
    for (const QString &c : l.cfops)
        QVERIFY2(c.startsWith(cfop), qPrintable(l.cfops.join(u',')));
    QCOMPARE(l.ide.value(QStringLiteral("tpNF")), QStringLiteral("1"));
    QCOMPARE(l.ide.value(QStringLiteral("idDest")), idDest);
    QCOMPARE(l.ide.value(QStringLiteral("indFinal")), indFinal);
}

// The consumer's indicator and the destination state's ICMS, from the issue through the send
// list: a sale to a person left "0 - Normal" is stopped before it goes (the authority refuses a
// non-contributor's sale that is not to a final consumer) and goes once the clerk picks
// "1 - Consumidor final" in the NF-e data editor; with "Realiza Calculo do DIFAL" on, a sale in
// the state and one to a contributor of another state go without the group, one to a person of
// another state with it (its values typed in the item's group "Operações inter estaduais
// Consumidor final"); with the setting off that one is stopped.
void TestRoadsComercial::consumidor_data()
{
    QTest::addColumn<int>("numRes");
    QTest::addColumn<int>("indicador");        ///< the final consumer's indicator answered at the issue
    QTest::addColumn<bool>("difal");           ///< "Realiza Calculo do DIFAL" on
    QTest::addColumn<bool>("naoContribuinte"); ///< the client of another state without a state registration
    QTest::addColumn<int>("rejeicao");         ///< the rule the first send is stopped by (0: it goes)
    QTest::addColumn<QStringList>("editor");   ///< typed in the NF-e data editor before the (next) send
    QTest::addColumn<QStringList>("marcas");
    QTest::addColumn<QString>("idDest");
    QTest::addColumn<bool>("grupo"); ///< the NF-e carries ICMSUFDest

    const QStringList nada;
    const QStringList difal{"ITE_BAS_UFDEST=974,00", "ITE_ALIQ_ICMSUFDEST=20", "ITE_ALIQ_ICMSINTER=12",
                            "ITE_ALIQ_ICMSINTERPART=100", "ITE_TOT_ICMSUFDEST=77,92"};
    const QStringList totaisDifal{"cbBCFCP", "cbBCUFEmitente", "cbBCUFDestino"};
    QTest::newRow("2002 deixado em 0 - Normal")
        << 2002 << 0 << false << false << 696 << QStringList{"INDIC_CF=Consumidor"} << nada << "1" << false;
    QTest::newRow("2002 com o DIFAL ligado") << 2002 << 1 << true << false << 0 << nada << nada << "1" << false;
    QTest::newRow("2003 consumidor contribuinte com o DIFAL ligado")
        << 2003 << 1 << true << false << 0 << nada << nada << "2" << false;
    QTest::newRow("2003 nao contribuinte com o DIFAL ligado")
        << 2003 << 1 << true << true << 0 << difal << totaisDifal << "2" << true;
    QTest::newRow("2003 nao contribuinte com o DIFAL desligado")
        << 2003 << 1 << false << true << 694 << QStringList() << nada << "2" << false;
    QTest::newRow("2003 nao contribuinte deixado em 0 - Normal")
        << 2003 << 0 << true << true << 696 << (QStringList{"INDIC_CF=Consumidor"} + difal) << totaisDifal << "2" << true;
}

void TestRoadsComercial::consumidor()
{
    QFETCH(int, numRes);
    QFETCH(int, indicador);
    QFETCH(bool, difal);
    QFETCH(bool, naoContribuinte);
    QFETCH(int, rejeicao);
    QFETCH(QStringList, editor);
    QFETCH(QStringList, marcas);
    QFETCH(QString, idDest);
    QFETCH(bool, grupo);

    // The company's setting and the client's registration: reference data.
    Database::exec(QStringLiteral("update FatPar set FLGDIFAL = :f"), {{QStringLiteral("f"), difal ? QStringLiteral("S") : QStringLiteral("N")}});
    if (naoContribuinte)
        Database::exec(QStringLiteral("update FinCli set INSCLI = null where CODCLI = 403"));

    TfmManNot *ed = nfeComercial::abreEditor(m_lista, numRes, indicador);
    QVERIFY2(ed, qPrintable(envio::mostradas()));
    nfeComercial::Vista v;
    nfeComercial::emite(ed, v, nfeComercial::digitadoDaLiberacao(numRes));
    if (QTest::currentTestFailed())
        return;
    for (int i = 0; i < 100 && EditorAberto(); ++i)
        QTest::qWait(50);
    QVERIFY2(!EditorAberto(), qPrintable(envio::mostradas()));
    QCOMPARE(campo(numRes, "INDIC_CF").toInt(), indicador);
    Respostas::limpa();

    QByteArray xml;
    if (rejeicao) {
        // Stopped before it goes: the clerk is told the note, the rule and the field.
        QString memo;
        QVERIFY(envia(numRes, {}, {}, {}, {}, {}, &memo).isEmpty());
        QVERIFY(campo(numRes, "ENVNFE").toString() != QLatin1String("Sim"));
        const int nro = campo(numRes, "NRONFS").toInt();
        QVERIFY2(memo.contains(QStringLiteral("A NF-e %1 seria rejeitada pela SEFAZ e não foi enviada. Corrija:").arg(nro)),
                 qPrintable(memo));
        const QString regra = nfe::textoRegra(rejeicao).mid(QStringLiteral("Rejeição: ").size());
        QVERIFY2(memo.contains(QStringLiteral("Rejeição %1: %2").arg(rejeicao).arg(regra)),
                 qPrintable(memo));
        QVERIFY2(memo.contains(rejeicao == 696 ? QStringLiteral("(indFinal)") : QStringLiteral("(ICMSUFDest)")),
                 qPrintable(memo));
        if (editor.isEmpty())
            return; // nothing the clerk types gets it out
        Respostas::limpa();
    }
    xml = envia(numRes, {}, {}, {}, editor, marcas);
    QVERIFY2(!xml.isEmpty(), qPrintable(envio::mostradas()));
    const QStringList faltas = esquema::valida(xml, QStringLiteral("procNFe_v4.00.xsd"));
    QVERIFY2(faltas.isEmpty(), qPrintable(faltas.join(QLatin1Char('\n'))));
    QVERIFY(esquema::verificaAssinaturas(xml).isEmpty());
    const Lida l = le(xml);
    QCOMPARE(l.ide.value(QStringLiteral("indFinal")), QStringLiteral("1"));
    QCOMPARE(l.ide.value(QStringLiteral("idDest")), idDest);
    QCOMPARE(campo(numRes, "INDIC_CF").toInt(), 1);
    const QString texto = QString::fromUtf8(xml);
    QCOMPARE(texto.contains(QStringLiteral("<ICMSUFDest>")), grupo);
    QVERIFY2(texto.contains(naoContribuinte || numRes == 2002 ? QStringLiteral("<indIEDest>9</indIEDest>")
                                                              : QStringLiteral("<indIEDest>1</indIEDest>")),
             qPrintable(texto.left(3000)));
    if (grupo) {
        // What the clerk typed, on the item and summed in the note's totals.
        QVERIFY2(texto.contains(QStringLiteral("<vBCUFDest>974.00</vBCUFDest>"))
                     && texto.contains(QStringLiteral("<pICMSInter>12.00</pICMSInter>")),
                 qPrintable(texto));
        QCOMPARE(l.itens.first().value(QStringLiteral("vICMSUFDest")), 7792);
        QCOMPARE(l.totais.value(QStringLiteral("vICMSUFDest")), 7792);
    }
}

void TestRoadsComercial::modalidadeDoFrete_data()
{
    QTest::addColumn<QString>("fretePedido");
    QTest::addColumn<QString>("modFrete");
    QTest::newRow("pedido CIF: por conta do remetente") << "CIF" << "0";
    QTest::newRow("pedido FOB: por conta do destinatario") << "FOB" << "1";
}

// The freight the order was sold with is the one the NF-e declares: nothing on the road lets
// the clerk choose another, and the paper note prints the order's.
void TestRoadsComercial::modalidadeDoFrete()
{
    QFETCH(QString, fretePedido);
    QFETCH(QString, modFrete);
    Database::exec(QStringLiteral("update PedRes set FRTRES = :f where CodEmp = 40 and NumRes = 2001"),
                   {{QStringLiteral("f"), fretePedido}});
    TfmManNot *ed = nfeComercial::abreEditor(m_lista, 2001, 0);
    QVERIFY2(ed, qPrintable(envio::mostradas()));
    nfeComercial::Vista v;
    nfeComercial::emite(ed, v, nfeComercial::digitadoDaLiberacao(2001));
    if (QTest::currentTestFailed())
        return;
    for (int i = 0; i < 100 && EditorAberto(); ++i)
        QTest::qWait(50);
    QVERIFY2(!EditorAberto(), qPrintable(envio::mostradas()));
    Respostas::limpa();
    const QByteArray xml = envia(2001, {}, {}, {}, {}, {});
    QVERIFY2(!xml.isEmpty(), qPrintable(envio::mostradas()));
    QVERIFY2(xml.contains("<modFrete>" + modFrete.toLatin1() + "</modFrete>"), xml.constData());
}

QTEST_MAIN(TestRoadsComercial)
#include "tst_roads_comercial.moc"
