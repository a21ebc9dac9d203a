// The roads of the returns family as a clerk drives them, one row per road: each opens the
// family's first form by its menu command on a fresh database and goes by keys to the issued
// note and, for an NF-e, through the send list, the completion dialog and the NF-e program's
// stand-in to the authorised XML. Nothing the forms write is inserted here: the fixture and the
// demo hold only what comes before the road (the sales invoice or the release the clerk issues
// the sale from, its client, the billing standards).
//
// A road is a member function of the table below; another family's roads are rows of their own
// file with the same shape.

#include <functional>
#include <memory>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>
#include <QTime>

#include "EsquemaNFe.h"
#include "Respostas.h"
#include "TestDatabase.h"
#include "entrada_fixture.h"
#include "estrada_acerto_fixture.h"
#include "estrada_devolucao_fixture.h"
#include "estrada_devolucao_nfe_fixture.h"
#include "../invoice/nfe_comercial_fixture.h"
#include "../sending/estrada_outras_fixture.h"
#include "cancellation/RegistroCancelamento.h"
#include "cancellation/TfmManLn3.h"
#include "controls/FocusColor.h"
#include "controls/ThGrid.h"
#include "frame/FormsRegistro.h"
#include "notebase/print/ImpressaoNota.h"
#include "nfe/ContratoNFe.h"
#include "nfe/RespostaNFe.h"
#include "platform/db/Database.h"
#include "platform/db/Decimal.h"
#include "platform/db/Query.h"
#include "platform/files/IniFile.h"
#include "platform/files/Paths.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/ModalRunner.h"
#include "othernotes/RegistroOutrasNotas.h"
#include "othernotes/TfmManNg3.h"
#include "returns/EntradaDevolucao.h"
#include "returns/RegistroDevolucoes.h"
#include "returns/TfmManDn1.h"
#include "returns/TfmManDn2.h"
#include "returns/TfmManDn3.h"
#include "returns/TfmManDno.h"
#include "returns/TfmManEn1.h"
#include "returns/TfmManEn2.h"
#include "returns/TfmManEno.h"
#include "returns/TfmManIdn.h"
#include "sending/RegistroEnvio.h"
#include "sending/TfmManCn1_NFE.h"
#include "sending/TfmManLn7_NFE.h"
#include "services/ContextoLogin.h"
#include "services/Globais.h"

using estradaDevolucao::abreComando;
using estradaDevolucao::ativa;
using estradaDevolucao::digita;
using estradaDevolucao::enter;
using estradaDevolucao::mostradas;
using estradaDevolucaoNFe::entraComoNFe;
using estradaDevolucaoNFe::vendeDaLista;

namespace {

QVariant devolucao(const char *coluna, const QString &onde, const QVariantMap &p = {})
{
    return Database::cleaned(
        Database::scalar(QStringLiteral("select %1 from FatDev where %2").arg(QLatin1String(coluna), onde), p));
}

/// The NF-e program's settings and folders in the test's own folders, the stand-in named.
struct PastasNFe
{
    QString leitura, retorno, danfe;
    PastasNFe()
    {
        const QDir dados(Paths::dataDir());
        leitura = dados.filePath(QStringLiteral("NFe/Leitura"));
        retorno = dados.filePath(QStringLiteral("NFe/Retorno"));
        danfe = dados.filePath(QStringLiteral("NFe/DANFE"));
        IniFile i(QDir(Paths::settingsDir()).filePath(nfe::kIniPrograma));
        i.writeString(nfe::kSecaoGeral, nfe::kPathLeitura, leitura);
        i.writeString(nfe::kSecaoGeral, nfe::kPathRetorno, retorno);
        i.writeString(nfe::kSecaoGeral, nfe::kPathDANFE, danfe);
        i.writeString(nfe::kSecaoWebService, nfe::kAmbiente, QStringLiteral("2"));
        IniFile cfg(QDir(Paths::settingsDir()).filePath(nfe::kConfigIni));
        cfg.writeString(nfe::kSecaoNFe, nfe::kChavePrograma, QStringLiteral(QUARVEL_NFE_PROGRAMA));
        cfg.writeString(nfe::kSecaoNFe, nfe::kEsperaNFeSegundos, QStringLiteral("60"));
    }
};

/// Each item's IPI group of an NF-e's XML: its value is its base times its rate (to the cent the
/// share's rounding moves it), a base of its own beside a value. Answers what does not add up.
QString ipiQueNaoConfere(const QString &texto)
{
    static const QRegularExpression grupo(
        QStringLiteral("<IPITrib><CST>[0-9]+</CST><vBC>([0-9.]+)</vBC><pIPI>([0-9.]+)</pIPI><vIPI>([0-9.]+)</vIPI>"));
    const QString compacto = QString(texto).replace(QRegularExpression(QStringLiteral(">\\s+<")), QStringLiteral("><"));
    QStringList falhas;
    for (auto m = grupo.globalMatch(compacto); m.hasNext();) {
        const QRegularExpressionMatch g = m.next();
        const double base = g.captured(1).toDouble(), aliquota = g.captured(2).toDouble(), valor = g.captured(3).toDouble();
        if (qAbs(base * aliquota / 100 - valor) > 0.011)
            falhas << g.captured(0);
    }
    return falhas.join(QLatin1Char(' '));
}

/// Every `tag=value` of `esperados` against the XML: a tag's value in the ICMS totals, or (a tag
/// written "det:tag") its sum over the items; the ones that differ, with what the XML holds.
QString valoresQueNaoConferem(const QString &texto, const QStringList &esperados)
{
    QStringList falhas;
    for (const QString &t : esperados) {
        const QString tag = t.section(QLatin1Char('='), 0, 0);
        const double valor = tag.startsWith(QStringLiteral("det:"))
            ? estradaOutras::somaItens(texto, qPrintable(tag.mid(4)))
            : estradaOutras::total(texto, qPrintable(tag));
        if (qAbs(valor - t.section(QLatin1Char('='), 1).toDouble()) >= 0.005)
            falhas << t + QStringLiteral(" / ") + QString::number(valor, 'f', 2);
    }
    return falhas.join(QLatin1Char(' '));
}

/// What the open instalments of release `pedido`'s invoice still owe.
double abertoDaFatura(int pedido)
{
    return Database::scalar(QStringLiteral("select coalesce(sum(p.SLDCRP), 0) from FinCre c join FinCrp p on p.ID_FINCRE = c.ID_FINCRE"
                                           " where c.CODEMP = 40 and c.NUMRES = :n and coalesce(p.FLGDEL, ' ') <> '*'"),
                            {{QStringLiteral("n"), pedido}})
        .toDouble();
}

} // namespace

class TestRoadsDevolucao : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;

    void papelComNotaDeEntrada();
    void nfePelaCadeiaDeEntrada();
    void acertoPorTeclas();

    /// The send of a return's entry NF-e from the send list (FATDENVIO_NFE) to the authorised
    /// XML; the completion dialog confirmed as it shows. Answers the XML.
    QByteArray enviaEntradaNFe(int nroNfs);

private slots:
    void initTestCase()
    {
        registraDevolucoes();
        registraOutrasNotas();
        registraCancelamento();
        RegistraFormulariosEnvio();
    }
    void init()
    {
        TestKit::registraDocumentosAbertos();
        LimpaGlobais();
        qunsetenv(nfe::kVariavelResultado);
    }
    void cleanup()
    {
        estradaDevolucao::fechaAbertas();
        DescartaEditor();
        QApplication::processEvents();
        const int pendentes = ModalRunner::pending();
        ModalRunner::clear();
        Respostas::limpa();
        m_db.reset();
        LimpaGlobais();
        QCOMPARE(pendentes, 0);
    }

    void estradas_data()
    {
        QTest::addColumn<QString>("estrada");
        QTest::newRow("devolução em papel com nota de entrada") << QStringLiteral("papel");
        QTest::newRow("NF-e de entrada pela cadeia até o XML autorizado") << QStringLiteral("nfe cadeia");
        QTest::newRow("crédito por acerto") << QStringLiteral("acerto");
    }
    void estradas()
    {
        QFETCH(QString, estrada);
        const std::pair<const char *, void (TestRoadsDevolucao::*)()> tabela[] = {
            {"papel", &TestRoadsDevolucao::papelComNotaDeEntrada},
            {"nfe cadeia", &TestRoadsDevolucao::nfePelaCadeiaDeEntrada},
            {"acerto", &TestRoadsDevolucao::acertoPorTeclas},
        };
        for (const auto &[nome, percorre] : tabela)
            if (estrada == QLatin1String(nome))
                return (this->*percorre)();
        QFAIL("estrada sem percurso");
    }

    void variantesNFe_data();
    void variantesNFe();
    void notaEmOutrosTipos_data();
    void notaEmOutrosTipos();
};

void TestRoadsDevolucao::variantesNFe_data()
{
    // The customer: 401 the demo's invoice 3541 or release 2001; 402 to 404 the releases below.
    QTest::addColumn<int>("cliente");
    // The sale: the demo's invoice `nota` of order `pedido`, or (nota 0) the demo's release
    // `pedido` issued from the NF-e list by keys, the invoice's number the one the issue gives.
    QTest::addColumn<int>("nota");
    QTest::addColumn<int>("pedido");
    // What the clerk typed on that sale: the note's discount by Ctrl+V in the editor (percent),
    // and the boxes typed in the NF-e data editor ("Alterar nota fiscal" on the send list, F5
    // with `marcas` ticked; with them the sale is sent).
    QTest::addColumn<QString>("desconto");
    QTest::addColumn<QStringList>("editor");
    QTest::addColumn<QStringList>("marcas");
    QTest::addColumn<QString>("perfil");
    // The quantities returned, item by item (empty: the item passed by).
    QTest::addColumn<QStringList>("quantidades");
    // The charges typed in the entry note's transport step: column=text.
    QTest::addColumn<QStringList>("encargos");
    QTest::addColumn<QString>("cfop");
    QTest::addColumn<QString>("idDest");
    // The items the NF-e carries and its totals: tag=value.
    QTest::addColumn<int>("itens");
    QTest::addColumn<QStringList>("totais");
    // The return's totals on its form once the quantities are typed (label=text), and what the
    // invoice's open instalments lose on "Devolvido" (empty: not looked at).
    QTest::addColumn<QStringList>("tela");
    QTest::addColumn<QString>("credito");
    // The ICMS rate the clerk types on the first item on the returns list once the return waits
    // for its entry note (its panel, Space on the item; empty: the invoice's rate kept).
    QTest::addColumn<QString>("aliquota");

    const QStringList nada;
    // Release 2001: two hundred screws at 1,70 (IPI 5 %, 340,00) and three cans of enamel at
    // 46,37 (IPI 10 %, 139,10); forty screws come back (68,00, IPI 3,40).
    // The note's discount of 10 % over the items: the screws' 34,00, the forty's 6,80. The invoice
    // took the IPI and the ICMS on the screws less their discount (306,00): the forty's share of
    // them, base 61,20, IPI 3,06, is what the return credits, on the form, in the instalments
    // (68,00 - 6,80 + 3,06) and in its entry note.
    QTest::newRow("desconto da nota na fatura")
        << 401 << 0 << 2001 << "10" << nada << nada << "DEV-SP" << QStringList{"40"} << nada << "1202" << "1" << 1
        << QStringList{"vProd=68.00", "vDesc=6.80", "vIPI=3.06", "vNF=64.26", "vBC=61.20", "vICMS=11.02",
                       "det:vBC=61.20", "det:vICMS=11.02", "det:vIPI=3.06"}
        << QStringList{"lbBasIcm=61,20", "lbTotIcm=11,02", "lbTotIpi=3,06", "lbTotGer=71,06"} << "64.26" << QString();
    // The same return with the rate changed to 12 %: the ICMS of the base the invoice charged.
    QTest::newRow("desconto da nota e alíquota do ICMS trocada")
        << 401 << 0 << 2001 << "10" << nada << nada << "DEV-SP" << QStringList{"40"} << nada << "1202" << "1" << 1
        << QStringList{"vProd=68.00", "vDesc=6.80", "vIPI=3.06", "vNF=64.26", "vBC=61.20", "vICMS=7.34",
                       "det:vBC=61.20", "det:vICMS=7.34", "det:vIPI=3.06"}
        << nada << "64.26" << "12,00";
    // Sold under substitution, typed in the NF-e data editor on the screws (situation 10, CFOP
    // 5.403, margin 40 %, rate 18 %: base (340,00 + 17,00) x 1,4 = 499,80, tax 89,96 - 61,20 =
    // 28,76): the forty's share of its base and tax, returned as 1.411.
    QTest::newRow("substituição tributária")
        << 401 << 0 << 2001 << ""
        << QStringList{"ITE_CSTICMS=10", "ITE_CFOP=5.403", "ITE_MVA=40", "ITE_ALIQSUB=18"}
        << QStringList{"cbBcIcmStITE", "cbValsub", "cbBcIcmSt", "cbTotIcmSub"} << "DEV-SP" << QStringList{"40"} << nada
        << "1411" << "1" << 1 << QStringList{"vProd=68.00", "vBCST=99.96", "vST=5.75", "vIPI=3.40", "vNF=77.15"} << nada << QString() << QString();
    // The enamel, sold with 10 % of IPI by its rule: a can's share of it (13,91 / 3).
    QTest::newRow("ipi")
        << 401 << 0 << 2001 << "" << nada << nada << "DEV-SP" << QStringList{"", "1"} << nada << "1202" << "1" << 1
        << QStringList{"vProd=46.37", "vIPI=4.64", "vNF=51.01"} << nada << QString() << QString();
    // Invoice 3541 of the demo (order 5541): a hundred screws at 2,50 and three cans of enamel
    // at 43,3333 (130,00).
    QTest::newRow("dois itens em parte")
        << 401 << 3541 << 5541 << "" << nada << nada << "DEV-SP" << QStringList{"20", "1"} << nada << "1202" << "1"
        << 2 << QStringList{"vProd=93.33", "vNF=93.33"} << nada << QString() << QString();
    QTest::newRow("só o segundo item")
        << 401 << 3541 << 5541 << "" << nada << nada << "DEV-SP" << QStringList{"", "2"} << nada << "1202" << "1"
        << 1 << QStringList{"vProd=86.67", "vNF=86.67"} << nada << QString() << QString();
    QTest::newRow("frete, seguro e outras despesas na entrada")
        << 401 << 3541 << 5541 << "" << nada << nada << "DEV-SP" << QStringList{"40", "1"}
        << QStringList{"TOTFRT=12,50", "TOTSEG=3,20", "TOTDES=4,30"} << "1202" << "1" << 2
        << QStringList{"vProd=143.33", "vFrete=12.50", "vSeg=3.20", "vOutro=4.30", "vNF=163.33"} << nada << QString() << QString();
    // The demo's releases with the IPI the invoicing charges: 2003, twenty cans of enamel at
    // 48,70 (IPI 10 %) to Rio de Janeiro; 2002, ten boxes of dipyrone at 8,90 (IPI 5 %) and 7,5
    // of amoxicillin to a consumer of São Paulo; 2004, a hundred screws at 2,50 exported, with
    // the screws' IPI of 5 % the invoicing charges by their rule (the ten's 1,25).
    QTest::newRow("cliente de outro estado")
        << 403 << 0 << 2003 << "" << nada << nada << "DEV-OE" << QStringList{"10"} << nada << "2202" << "2" << 1
        << QStringList{"vProd=487.00", "vIPI=48.70", "vNF=535.70"} << nada << QString() << QString();
    QTest::newRow("consumidor")
        << 402 << 0 << 2002 << "" << nada << nada << "DEV-SP" << QStringList{"10"} << nada << "1202" << "1" << 1
        << QStringList{"vProd=89.00", "vIPI=4.45", "vNF=93.45"} << nada << QString() << QString();
    QTest::newRow("cliente no exterior")
        << 404 << 0 << 2004 << "" << nada << nada << "DEV-EX" << QStringList{"10"} << nada << "3202" << "3" << 1
        << QStringList{"vProd=25.00", "vIPI=1.25", "vNF=26.25"} << nada << QString() << QString();
}

// An NF-e company's return registered by keys on the returns list (FAT02040101), waiting for its
// entry note; the entry notes of NF-e returns (FATDCRIACAO_NFE) issue it with the charges typed
// in the transport step, and the send list (FATDENVIO_NFE) sends it through the stand-in: the
// authorised XML carries the items returned, the CFOP of the note's destination and totals that
// add up.
void TestRoadsDevolucao::variantesNFe()
{
    QFETCH(int, cliente);
    QFETCH(int, nota);
    QFETCH(int, pedido);
    QFETCH(QString, desconto);
    QFETCH(QStringList, editor);
    QFETCH(QStringList, marcas);
    QFETCH(QString, perfil);
    QFETCH(QStringList, quantidades);
    QFETCH(QStringList, encargos);
    QFETCH(QString, cfop);
    QFETCH(QString, idDest);
    QFETCH(int, itens);
    QFETCH(QStringList, totais);
    QFETCH(QStringList, tela);
    QFETCH(QString, credito);
    QFETCH(QString, aliquota);
    const estradaDevolucao::EnderecoNFe endereco = estradaDevolucao::enderecoDoCliente(cliente);
    m_db = std::make_unique<TestDatabase>(true);
    PastasNFe pastas;
    if (nota == 0) {
        vendeDaLista(pedido, desconto, editor, marcas, pastas.retorno);
        if (QTest::currentTestFailed())
            return;
        nota = nfeComercial::daFatura(pedido, "NRONFS").toInt();
        QVERIFY(nota > 0);
    }
    entraComoNFe();

    std::unique_ptr<QWidget> wl;
    ChaveNota chave;
    QPointer<TfmManEn1> ed = estradaDevolucao::registraPorTeclas("FAT02040101", wl, nota, pedido, perfil, chave);
    QVERIFY2(ed, qPrintable(mostradas()));
    estradaDevolucao::digitaQuantidades(ed, quantidades);
    if (QTest::currentTestFailed())
        return;
    for (const QString &t : tela) {
        auto *l = ed->findChild<QLabel *>(t.section(QLatin1Char('='), 0, 0));
        QVERIFY2(l, qPrintable(t));
        QCOMPARE(l->text().trimmed(), t.section(QLatin1Char('='), 1));
    }
    const double aberto = abertoDaFatura(pedido);
    estradaDevolucao::confirmaComNotaDeEntrada(ed, QStringLiteral("produto avariado"));
    if (QTest::currentTestFailed())
        return;
    const QString onde = RegistroDevolucao::condicaoChave(QStringLiteral("FatDev"));
    const QVariantMap p = RegistroDevolucao::parametros(chave);
    QCOMPARE(devolucao("SITDEV", onde, p).toString(), QStringLiteral("Concluido"));
    if (!aliquota.isEmpty()) {
        auto *lista = qobject_cast<TfmManEno *>(wl.get());
        QVERIFY(lista);
        ativa(lista);
        QVERIFY(lista->FatDev->locate(QStringLiteral("NUMRES"), pedido));
        lista->grDv2->setFocus();
        lista->FatDv2->first();
        QTest::keyClick(lista->grDv2, Qt::Key_Space);
        QVERIFY(lista->pnImpostos->isVisible());
        digita(lista->EdIcmDv2, aliquota);
        Respostas::sim(); // "Confirma Alteração da Aliquota de ICMS ?"
        enter(lista->EdIcmDv2);
        QVERIFY2(!lista->pnImpostos->isVisible(), qPrintable(mostradas()));
        QCOMPARE(Database::scalar(QStringLiteral("select ICMDV2 from FatDv2 where ULTQTD > 0 and ")
                                      + RegistroDevolucao::condicaoChave(QStringLiteral("FatDv2")),
                                  p)
                     .toString()
                     .toDouble(),
                 QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(aliquota));
        Respostas::limpa();
    }

    std::unique_ptr<QWidget> we;
    QPointer<TfmManDn1> cab = estradaDevolucao::abreEntrada("FATDCRIACAO_NFE", we, nota, QDate::currentDate());
    QVERIFY(cab);
    Respostas::responde([encargos, endereco](QDialog *d) {
        auto *dn2 = qobject_cast<TfmManDn2 *>(d);
        QVERIFY(dn2);
        QList<std::pair<QString, QString>> tipados;
        for (const QString &e : encargos)
            tipados.append({e.section(QLatin1Char('='), 0, 0), e.section(QLatin1Char('='), 1)});
        estradaDevolucao::preencheTransporteNFe(dn2, endereco, QStringLiteral("9"), tipados);
        QTest::keyClick(d, Qt::Key_F12);
    });
    int numero = 0;
    estradaDevolucao::respondeEmissaoDaEntrada(numero);
    QTest::keyClick(cab->grDv2, Qt::Key_F12);
    QTRY_VERIFY2(!cab, qPrintable(mostradas()));
    QVERIFY(numero > 0);
    QCOMPARE(devolucao("SITDEV", onde, p).toString(), QStringLiteral("Devolvido"));
    if (!credito.isEmpty())
        QCOMPARE(qRound64((aberto - abertoDaFatura(pedido)) * 100), qRound64(credito.toDouble() * 100));

    const QByteArray xml = enviaEntradaNFe(numero);
    if (QTest::currentTestFailed())
        return;
    const QString texto = QString::fromUtf8(xml);
    // The entry note's ICMS by rate, as its sheets print it, is the NF-e's.
    const QString porAliquota = QStringLiteral("select coalesce(sum(%1), 0) from FatDv4 where ")
        + RegistroDevolucao::condicaoChave(QStringLiteral("FatDv4"));
    QCOMPARE(qRound64(Database::scalar(porAliquota.arg(QStringLiteral("BASICM")), p).toDouble() * 100),
             qRound64(estradaOutras::total(texto, "vBC") * 100));
    QCOMPARE(qRound64(Database::scalar(porAliquota.arg(QStringLiteral("TOTICM")), p).toDouble() * 100),
             qRound64(estradaOutras::total(texto, "vICMS") * 100));
    QVERIFY2(texto.contains(QStringLiteral("<idDest>%1</idDest>").arg(idDest)), qPrintable(idDest));
    QCOMPARE(texto.count(QStringLiteral("<det nItem=")), itens);
    QVERIFY2(ipiQueNaoConfere(texto).isEmpty(), qPrintable(ipiQueNaoConfere(texto)));
    QVERIFY2(texto.count(QStringLiteral("<CFOP>%1</CFOP>").arg(cfop)) == itens, qPrintable(texto.mid(texto.indexOf(QStringLiteral("<CFOP>")), 20)));
    QVERIFY2(valoresQueNaoConferem(texto, totais).isEmpty(), qPrintable(valoresQueNaoConferem(texto, totais)));
}

// A paper company: the returns list (FAT02040101) takes invoice 9001, ten screws back, the remark
// and "Sim" to the entry note; the entry notes' list (FAT02040102) issues it: date, transport,
// remarks, number, postings, print. The stock takes the screws back and the open instalment loses
// what was returned, no more.
void TestRoadsDevolucao::papelComNotaDeEntrada()
{
    m_db = std::make_unique<TestDatabase>(false, EntradaFixture::sql());
    estradaDevolucao::EntradaPapel feita;
    estradaDevolucao::papelComNotaDeEntrada(QDate(2026, 12, 10), feita);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(feita.numero, 121);
    const QString onde = RegistroDevolucao::condicaoChave(QStringLiteral("FatDev"));
    const QVariantMap p = RegistroDevolucao::parametros(feita.chave);
    const QString &impresso = feita.impresso;

    QCOMPARE(devolucao("SITDEV", onde, p).toString(), QStringLiteral("Devolvido"));
    QCOMPARE(devolucao("NRONFS", onde, p).toInt(), 121);
    QCOMPARE(devolucao("FLGIMP", onde, p).toString(), QStringLiteral("Sim"));
    QVERIFY(QFile(impresso).size() > 0);
    QVERIFY(mostradas().contains(QStringLiteral("Valor Devolvido Abatido dos Titulos a Receber")));
    // Postings: the ten screws back in stock; 25,00 off the open instalment of 75,00.
    QCOMPARE(Database::scalar(QStringLiteral("select QTDQTE from EstQte where CODEMP = 1 and CODCLP = 'A'")).toDouble(), 110.0);
    QCOMPARE(Database::scalar(QStringLiteral("select SLDCRP from FinCrp where ID_FINCRE = 7001 and SEQCRP = 2")).toDouble(),
             50.0);
    QCOMPARE(Database::scalar(QStringLiteral("select SLDCRP from FinCrp where ID_FINCRE = 7001 and SEQCRP = 1")).toDouble(),
             0.0);

    // The cancellation browser (FAT020103) finds the entry note by its number and shows what it
    // returned: the ten screws at 2,50, not the invoice's items and quantities sold.
    TfmManLn3 *cancelamento = nullptr;
    const std::unique_ptr<QWidget> wc = abreComando("FAT020103", &cancelamento);
    QVERIFY(cancelamento);
    ativa(cancelamento);
    cancelamento->EdPsqNroNfs->setFocus();
    QTest::keyClicks(cancelamento->EdPsqNroNfs, QStringLiteral("121"));
    for (QLineEdit *e : {cancelamento->EdPsqDteFat1, cancelamento->EdPsqDteFat2}) {
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(e, Qt::Key_Backspace);
    }
    cancelamento->bSelecionar->click();
    QVERIFY2(cancelamento->FatPed->locate(QStringLiteral("TAB"), QStringLiteral("FD")),
             qPrintable(QString::number(cancelamento->FatPed->recordCount())));
    QCOMPARE(cancelamento->FatPed->value(QStringLiteral("NRONFS")).toInt(), 121);
    QCOMPARE(cancelamento->FatPe4->recordCount(), 1);
    QCOMPARE(cancelamento->FatPe4->value(QStringLiteral("QTPPE4")).toDouble(), 10.0);
    QCOMPARE(cancelamento->FatPe4->value(QStringLiteral("VLUPE4")).toDouble(), 2.5);
    QCOMPARE(cancelamento->FatPe4->value(QStringLiteral("TOTPE4")).toDouble(), 25.0);
}

// An NF-e company (the demo's company 40): the entry notes of NF-e returns (FATDCRIACAO_NFE) take
// the demo's return of invoice 3596 waiting for its note; the clerk types the addresses with
// their NF-e cities and the freight mode in the transport step, the note is numbered, and the
// send list (FATDENVIO_NFE) sends it through the stand-in: authorised, its XML valid, the
// items' PIS and COFINS situations and the freight mode typed in it.
void TestRoadsDevolucao::nfePelaCadeiaDeEntrada()
{
    m_db = std::make_unique<TestDatabase>(true);
    PastasNFe pastas;
    entraComoNFe();
    const QString onde = QStringLiteral("CODEMP = 40 and NUMNFS = 3596");
    QCOMPARE(devolucao("SITDEV", onde).toString(), QStringLiteral("Concluido"));

    std::unique_ptr<QWidget> we;
    QPointer<TfmManDn1> cab = estradaDevolucao::abreEntrada("FATDCRIACAO_NFE", we, 3596, QDate::currentDate());
    QVERIFY(cab);
    Respostas::responde([](QDialog *d) {
        auto *dn2 = qobject_cast<TfmManDn2 *>(d);
        QVERIFY(dn2);
        // The freight mode: the NF-e's "sem frete".
        estradaDevolucao::preencheTransporteNFe(dn2, estradaDevolucao::enderecoPinheiros(), QStringLiteral("9"));
        QTest::keyClick(d, Qt::Key_F12);
    });
    int numero = 0;
    estradaDevolucao::respondeEmissaoDaEntrada(numero);
    QTest::keyClick(cab->grDv2, Qt::Key_F12);
    QTRY_VERIFY2(!cab, qPrintable(mostradas()));
    QVERIFY(numero > 0);
    QCOMPARE(devolucao("SITDEV", onde).toString(), QStringLiteral("Devolvido"));
    QCOMPARE(devolucao("NRONFS", onde).toInt(), numero);
    QCOMPARE(devolucao("ENVNFE", onde).toString(), QStringLiteral("Nao"));
    QCOMPARE(devolucao("TIPFRT", onde).toString(), QStringLiteral("9"));

    const QByteArray xml = enviaEntradaNFe(numero);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(devolucao("ENVNFE", onde).toString(), QStringLiteral("Sim"));
    const QString texto = QString::fromUtf8(xml);
    for (const char *e : {"<tpNF>0</tpNF>", "<natOp>DEVOLUCAO DE VENDA</natOp>", "<CFOP>1202</CFOP>", "<modFrete>9</modFrete>",
                          "<PIS>", "<COFINS>"})
        QVERIFY2(texto.contains(QLatin1String(e)), e);
    // The returned share of the invoice's PIS and COFINS goes with the rate it was invoiced at:
    // each group's value is its base times its rate (to the cent the share's rounding moves it).
    static const QRegularExpression grupo(QStringLiteral("<vBC>([0-9.]+)</vBC><p(PIS|COFINS)>([0-9.]+)</p\\2><v\\2>([0-9.]+)</v\\2>"));
    int grupos = 0;
    const QString compacto = QString(texto).replace(QRegularExpression(QStringLiteral(">\\s+<")), QStringLiteral("><"));
    for (auto m = grupo.globalMatch(compacto); m.hasNext();) {
        const QRegularExpressionMatch g = m.next();
        const double base = g.captured(1).toDouble(), aliquota = g.captured(3).toDouble(), valor = g.captured(4).toDouble();
        QVERIFY2(valor > 0, qPrintable(g.captured(0)));
        QVERIFY2(qAbs(base * aliquota / 100 - valor) <= 0.011, qPrintable(g.captured(0)));
        ++grupos;
    }
    QVERIFY2(grupos >= 2, qPrintable(compacto.mid(compacto.indexOf("<PIS>"), 400)));
}

// A credit by settlement typed in the list of FAT020402 for order 501 (client 101, whose record
// names no seller: the clerk types seller 7): the database numbers it within the order, the
// editor stamps the day, the time and the clerk, the remark goes upper case, the credit as typed,
// born "Indeferido", the commission figures left at their defaults; the list stands on it.
void TestRoadsDevolucao::acertoPorTeclas()
{
    m_db = std::make_unique<TestDatabase>(false, EntradaFixture::sql());
    ContextoAtual().codUsu = 5;
    ContextoAtual().codEmp = 1;
    ContextoAtual().flgDel = QStringLiteral("Nao");
    ContextoAtual().codGUs = 1;
    ContextoAtual().direitos = QStringLiteral("SSSSS");
    gDireitos = QStringLiteral("SSSSS");
    const QTime antes = QTime::currentTime().addSecs(-1);

    std::unique_ptr<QWidget> lista;
    estradaAcerto::Acerto a;
    a.pedido = QStringLiteral("501");
    a.emissao = QDate(2026, 3, 1);
    a.cliente = QStringLiteral("101");
    a.vendedor = QStringLiteral("7");
    a.notaFiscal = QStringLiteral("9001");
    a.observacoes = QStringLiteral("desconto por avaria");
    a.credito = QStringLiteral("1.234,56");
    const bool gravado = estradaAcerto::registra(a, lista);
    estradaAcerto::fechaAberto(lista.get());
    QVERIFY2(gravado, qPrintable(mostradas()));
    QCOMPARE(Respostas::ultima().texto(), QStringLiteral("Confirma Lançamento de Crédito para o Cliente ?"));

    QSqlQuery q = Database::exec(QStringLiteral(
        "select CODEMP, DTERES, NUMRES, SEQCRE, CODCLI, CODVEN, NUMNFS, DTECRE, HRECRE, TOTCRE, OBSCRE, CODUSU, SITCRE,"
        " MEDCOM, BASCOM, TOTCOM from FatCre"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 1);
    QCOMPARE(q.value(1).toDate(), QDate(2026, 3, 1));
    QCOMPARE(q.value(2).toInt(), 501);
    QCOMPARE(q.value(3).toInt(), 1);
    QCOMPARE(q.value(4).toInt(), 101);
    QCOMPARE(q.value(5).toInt(), 7);
    QCOMPARE(q.value(6).toInt(), 9001);
    QCOMPARE(q.value(7).toDate(), QDate::currentDate());
    const QTime hora = QTime::fromString(Database::cleaned(q.value(8)).toString(), QStringLiteral("HH:mm:ss"));
    QVERIFY2(hora.isValid() && hora >= antes, qPrintable(q.value(8).toString()));
    QCOMPARE(Decimal::fromVariant(q.value(9)).value_or(Decimal()).rounded(2).toString(), QStringLiteral("1234.56"));
    QCOMPARE(Database::cleaned(q.value(10)).toString(), QStringLiteral("DESCONTO POR AVARIA"));
    QCOMPARE(q.value(11).toInt(), 5);
    QCOMPARE(Database::cleaned(q.value(12)).toString(), QStringLiteral("Indeferido"));
    for (int c : {13, 14, 15})
        QCOMPARE(q.value(c).toDouble(), 0.0);
    QVERIFY(!q.next());
    // The list, which shows today's credits, stands on the one written.
    auto *fm = qobject_cast<TfmManCre *>(lista.get());
    QVERIFY(fm);
    QCOMPARE(fm->Lista->value(QStringLiteral("NUMRES")).toInt(), 501);
    QCOMPARE(fm->Lista->value(QStringLiteral("SEQCRE")).toInt(), 1);
}

void TestRoadsDevolucao::notaEmOutrosTipos_data()
{
    // What the clerk typed on the sale, as in variantesNFe: the note's discount by Ctrl+V, the
    // boxes of the NF-e data editor and F5's ticks.
    QTest::addColumn<QString>("desconto");
    QTest::addColumn<QStringList>("editor");
    QTest::addColumn<QStringList>("marcas");
    // The quantities returned, item by item (empty: the item passed by).
    QTest::addColumn<QStringList>("quantidades");
    // The charges typed in the return's panel: its box's name=text.
    QTest::addColumn<QStringList>("encargos");
    QTest::addColumn<QStringList>("totais");
    const QStringList nada;
    // Release 2001 issued and sent: two hundred screws at 1,70 (IPI 5 %) and three cans of
    // enamel at 46,37 (IPI 10 %); forty screws come back (68,00, IPI 3,40).
    QTest::newRow("frete, seguro e outras despesas")
        << "" << nada << nada << QStringList{"40"} << QStringList{"EdTotFrt=10,00", "EdTotSeg=2,00", "EdTotOutDesp=5,50"}
        << QStringList{"vProd=68.00", "vIPI=3.40", "vFrete=10.00", "vSeg=2.00", "vOutro=5.50", "vNF=88.90"};
    QTest::newRow("desconto incondicional")
        << "" << nada << nada << QStringList{"40"} << QStringList{"EdTotDescInc=4,00"}
        << QStringList{"vProd=68.00", "vIPI=3.40", "vDesc=4.00", "vNF=67.40"};
    // Twenty screws (34,00, IPI 1,70) and a can of enamel (46,37, IPI 4,64).
    QTest::newRow("dois itens em parte com frete")
        << "" << nada << nada << QStringList{"20", "1"} << QStringList{"EdTotFrt=7,00"}
        << QStringList{"vProd=80.37", "vIPI=6.34", "vFrete=7.00", "vNF=93.71"};
    // The screws under substitution, typed in the NF-e data editor before the send (margin
    // 40 %, rate 18 %: base 499,80, tax 28,76): the forty's share of base and tax.
    QTest::newRow("substituição tributária")
        << "" << QStringList{"ITE_CSTICMS=10", "ITE_CFOP=5.403", "ITE_MVA=40", "ITE_ALIQSUB=18"}
        << QStringList{"cbBcIcmStITE", "cbValsub", "cbBcIcmSt", "cbTotIcmSub"} << QStringList{"40"} << nada
        << QStringList{"vProd=68.00", "vBCST=99.96", "vST=5.75", "vIPI=3.40", "vNF=77.15"};
    // The note's discount of 10 % (the screws' 34,00): the goods come back at what the customer
    // was charged for them, the forty's share of the discount (6,80) the note's discount, and the
    // IPI and ICMS the invoice took on the screws less their discount: the forty's 3,06 of IPI
    // and base 61,20.
    QTest::newRow("desconto da nota na fatura")
        << "10" << nada << nada << QStringList{"40"} << nada
        << QStringList{"vProd=68.00", "vDesc=6.80", "vIPI=3.06", "vNF=64.26", "vBC=61.20", "vICMS=11.02",
                       "det:vBC=61.20", "det:vICMS=11.02", "det:vIPI=3.06"};
}

// An NF-e company's clerk on "Itens Devolvidos - NF-e" (FATDITENS_NFE): the return of a sale
// issued and sent by keys, typed with the entry note's charges, confirmed with its entry note,
// which the database makes as an other-type NF-e; that note issued from its browser
// (FATOCRIACAO_NFE, F3 and the steps) and sent from its send list: authorised, with the charges
// typed, referring to the sale's NF-e.
void TestRoadsDevolucao::notaEmOutrosTipos()
{
    estradaDevolucaoNFe::Devolucao d;
    QFETCH(QString, desconto);
    QFETCH(QStringList, editor);
    QFETCH(QStringList, marcas);
    QFETCH(QStringList, quantidades);
    QFETCH(QStringList, encargos);
    QFETCH(QStringList, totais);
    d.desconto = desconto;
    d.editor = editor;
    d.marcas = marcas;
    d.quantidades = quantidades;
    d.encargos = encargos;
    m_db = std::make_unique<TestDatabase>(true);
    const envio::PastasNFe pastas{QStringLiteral(QUARVEL_NFE_PROGRAMA)};
    estradaDevolucaoNFe::Feita feita;
    estradaDevolucaoNFe::notaEmOutrosTipos(pastas, d, feita);
    if (QTest::currentTestFailed())
        return;
    const QString chaveVenda = feita.chaveVenda;
    QVERIFY(nfe::chaveValida(chaveVenda));
    // The entry note refers to the invoice's NF-e.
    QCOMPARE(Database::cleaned(Database::scalar(QStringLiteral("select NFE_REF from FATGER_REF where CODEMP = 40 and ID_FATGER = :N"),
                                                {{QStringLiteral("N"), feita.numGer}}))
                 .toString(),
             chaveVenda);
    const QString texto = QString::fromUtf8(feita.xml);
    QVERIFY2(ipiQueNaoConfere(texto).isEmpty(), qPrintable(ipiQueNaoConfere(texto)));
    for (const QString &e : {QStringLiteral("<tpNF>0</tpNF>"), QStringLiteral("<finNFe>4</finNFe>"),
                             QStringLiteral("<refNFe>%1</refNFe>").arg(chaveVenda)})
        QVERIFY2(texto.contains(e), qPrintable(e));
    QVERIFY2(valoresQueNaoConferem(texto, totais).isEmpty(), qPrintable(valoresQueNaoConferem(texto, totais)));
}

QByteArray TestRoadsDevolucao::enviaEntradaNFe(int nroNfs)
{
    TfmManLn7_NFE *f = nullptr;
    const std::unique_ptr<QWidget> w = abreComando("FATDENVIO_NFE", &f);
    if (!f) {
        QTest::qFail("sem lista de envio", __FILE__, __LINE__);
        return {};
    }
    ativa(f);
    if (!f->FatPed->locate(QStringLiteral("NRONFS"), nroNfs)) {
        QTest::qFail("nota fora da lista de envio", __FILE__, __LINE__);
        return {};
    }
    // The item's code ("A-001.0001.00001") is read whole in its column.
    const QString item = f->grFatPe2->model()->index(0, 0).data().toString();
    if (item.isEmpty() || f->grFatPe2->columnWidth(0) < f->grFatPe2->fontMetrics().horizontalAdvance(item) + 6) {
        QTest::qFail(qPrintable(QStringLiteral("código do item cortado: ") + item), __FILE__, __LINE__);
        return {};
    }
    Respostas::sim(); // "Confirma envio"
    ModalRunner::enqueue([](QDialog *d) {
        auto *c = qobject_cast<TfmManCn1_NFE *>(d);
        QVERIFY(c);
        QTest::keyClick(d, Qt::Key_F12);
    });
    Respostas::sim(); // authorised: "Confirma impressão da DANFE ?"
    Respostas::sim(); // "DANFE impressa corretamente ?"
    QTest::mouseClick(f->benviar, Qt::LeftButton);
    const QString chave = Database::cleaned(Database::scalar(QStringLiteral("select SEQNFE from FatDev where NRONFS = :n and FLGNFE = 'Sim'"),
                                                             {{QStringLiteral("n"), nroNfs}}))
                              .toString();
    const QByteArray xml = Database::cleaned(Database::scalar(QStringLiteral("select ARQNFE from FatDev where NRONFS = :n and FLGNFE = 'Sim'"),
                                                              {{QStringLiteral("n"), nroNfs}}))
                               .toByteArray();
    if (xml.isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("não autorizada: ") + mostradas() + QLatin1Char(' ') + f->memo_erro->toPlainText()),
                     __FILE__, __LINE__);
        return {};
    }
    if (!nfe::chaveValida(chave))
        QTest::qFail(qPrintable(QStringLiteral("chave inválida: ") + chave), __FILE__, __LINE__);
    const QString falhas = esquema::valida(xml, QStringLiteral("procNFe_v4.00.xsd")).join(QLatin1Char('\n'));
    if (!falhas.isEmpty())
        QTest::qFail(qPrintable(falhas), __FILE__, __LINE__);
    return xml;
}

QUARVEL_TEST_MAIN(TestRoadsDevolucao)
#include "tst_roads_devolucao.moc"
