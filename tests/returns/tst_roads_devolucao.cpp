// The roads of the returns family as a clerk drives them, one row per road: each opens the
// family's first form by its menu command on a fresh database and goes by keys to the issued
// note and, for an NF-e, through the send list, the completion dialog and the NF-e program's
// stand-in to the authorised XML. Nothing the forms write is inserted here: the fixture and the
// demo hold only what comes before the road (the sales invoice, its client, the billing standards).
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
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include "EsquemaNFe.h"
#include "Respostas.h"
#include "TestDatabase.h"
#include "entrada_fixture.h"
#include "estrada_devolucao_fixture.h"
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

/// The key of the demo's invoice 3541 of company 40 (CNPJ 11.222.333/0005-05), authorised.
constexpr char kChaveFatura3541[] = "35261211222333000505550010000035411000035412";

} // namespace

class TestRoadsDevolucao : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;

    void papelComNotaDeEntrada();
    void nfePelaCadeiaDeEntrada();

    /// As company 40's clerk: the session of the NF-e company.
    static void entraComoNFe();
    /// The first item of company 40's order `pedido` as the invoicing left it: `fatura` is a SET
    /// of its columns (empty: as it is).
    static void faturadaComo(const QString &fatura, int pedido);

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
    }
    void estradas()
    {
        QFETCH(QString, estrada);
        const std::pair<const char *, void (TestRoadsDevolucao::*)()> tabela[] = {
            {"papel", &TestRoadsDevolucao::papelComNotaDeEntrada},
            {"nfe cadeia", &TestRoadsDevolucao::nfePelaCadeiaDeEntrada},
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

void TestRoadsDevolucao::entraComoNFe()
{
    ContextoAtual().codUsu = 7;
    ContextoAtual().codEmp = 40;
    ContextoAtual().ufEmp = QStringLiteral("SP");
    ContextoAtual().flgDel = QStringLiteral("Nao");
    ContextoAtual().codGUs = 1;
    ContextoAtual().direitos = QStringLiteral("SSSSS");
    gDireitos = QStringLiteral("SSSSS");
}

void TestRoadsDevolucao::faturadaComo(const QString &fatura, int pedido)
{
    if (fatura.isEmpty())
        return;
    // The invoice's own figures, kept as written (the invoicing's recalculation held off).
    TransactionScope t;
    Database::exec(QStringLiteral("Execute Procedure FAT_CALC_POE ('1')"));
    Database::exec(QStringLiteral("Update FatPe2 Set %1 Where CodEmp = 40 and NumRes = :N and SeqPe2 = 1").arg(fatura),
                   {{QStringLiteral("N"), pedido}});
    Database::exec(QStringLiteral("Execute Procedure FAT_CALC_POE (Null)"));
    t.commit();
}

void TestRoadsDevolucao::variantesNFe_data()
{
    // The sale as the invoicing left it: a SET of its first item (empty: as the demo has it).
    QTest::addColumn<QString>("fatura");
    // The customer: 401 the demo's invoice 3541; another, a sale of the fixture to that client.
    QTest::addColumn<int>("cliente");
    QTest::addColumn<int>("nota");
    QTest::addColumn<int>("pedido");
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

    // Invoice 3541 of the demo (order 5541): a hundred screws at 2,50 and three cans of enamel
    // at 43,3333 (130,00).
    QTest::newRow("desconto da nota na fatura")
        << "TotDsr = 25" << 401 << 3541 << 5541 << "DEV-SP" << QStringList{"40"} << QStringList{} << "1202" << "1" << 1
        << QStringList{"vProd=100.00", "vDesc=10.00", "vNF=90.00"};
    // Sold under substitution (situation 10, CFOP 5.403): the returned share of its base and
    // tax, returned as 1.411.
    QTest::newRow("substituição tributária")
        << "CodSt2 = '10', CodCfo = '5.403', BasSub = 350, TotSub = 28, MrgSub = 40, IcmSub = 18" << 401 << 3541 << 5541
        << "DEV-SP" << QStringList{"40"} << QStringList{} << "1411" << "1" << 1
        << QStringList{"vProd=100.00", "vBCST=140.00", "vST=11.20", "vNF=111.20"};
    // Sold with 10 % of IPI: the returned share of it.
    QTest::newRow("ipi")
        << "IpiPe2 = 10" << 401 << 3541 << 5541 << "DEV-SP" << QStringList{"40"} << QStringList{} << "1202" << "1" << 1
        << QStringList{"vProd=100.00", "vIPI=10.00", "vNF=110.00"};
    QTest::newRow("dois itens em parte")
        << "" << 401 << 3541 << 5541 << "DEV-SP" << QStringList{"20", "1"} << QStringList{} << "1202" << "1" << 2
        << QStringList{"vProd=93.33", "vNF=93.33"};
    QTest::newRow("só o segundo item")
        << "" << 401 << 3541 << 5541 << "DEV-SP" << QStringList{"", "2"} << QStringList{} << "1202" << "1" << 1
        << QStringList{"vProd=86.67", "vNF=86.67"};
    QTest::newRow("frete, seguro e outras despesas na entrada")
        << "" << 401 << 3541 << 5541 << "DEV-SP" << QStringList{"40", "1"}
        << QStringList{"TOTFRT=12,50", "TOTSEG=3,20", "TOTDES=4,30"} << "1202" << "1" << 2
        << QStringList{"vProd=143.33", "vFrete=12.50", "vSeg=3.20", "vOutro=4.30", "vNF=163.33"};
    // The demo's releases issued from the NF-e list by keys (the invoice's number 0: the one the
    // issue gives), with the IPI the invoicing charges: 2003, twenty cans of enamel at 48,70
    // (IPI 10 %) to Rio de Janeiro; 2002, ten boxes of dipyrone at 8,90 (IPI 5 %) and 7,5 of
    // amoxicillin to a consumer of São Paulo. A sale of the fixture:
    // the screws sold abroad (no release of the demo goes there).
    QTest::newRow("cliente de outro estado")
        << "" << 403 << 0 << 2003 << "DEV-OE" << QStringList{"10"} << QStringList{} << "2202" << "2" << 1
        << QStringList{"vProd=487.00", "vIPI=48.70", "vNF=535.70"};
    QTest::newRow("consumidor")
        << "" << 402 << 0 << 2002 << "DEV-SP" << QStringList{"10"} << QStringList{} << "1202" << "1" << 1
        << QStringList{"vProd=89.00", "vIPI=4.45", "vNF=93.45"};
    QTest::newRow("cliente no exterior")
        << "" << 404 << 3599 << 5963 << "DEV-EX" << QStringList{"10"} << QStringList{} << "3202" << "3" << 1
        << QStringList{"vProd=25.00", "vNF=25.00"};
}

// An NF-e company's return registered by keys on the returns list (FAT02040101), waiting for its
// entry note; the entry notes of NF-e returns (FATDCRIACAO_NFE) issue it with the charges typed
// in the transport step, and the send list (FATDENVIO_NFE) sends it through the stand-in: the
// authorised XML carries the items returned, the CFOP of the note's destination and totals that
// add up.
void TestRoadsDevolucao::variantesNFe()
{
    QFETCH(QString, fatura);
    QFETCH(int, cliente);
    QFETCH(int, nota);
    QFETCH(int, pedido);
    QFETCH(QString, perfil);
    QFETCH(QStringList, quantidades);
    QFETCH(QStringList, encargos);
    QFETCH(QString, cfop);
    QFETCH(QString, idDest);
    QFETCH(int, itens);
    QFETCH(QStringList, totais);
    const estradaDevolucao::EnderecoNFe endereco = estradaDevolucao::enderecoDoCliente(cliente);
    // The sale: the demo's invoice, one issued from the NF-e list by keys, or the fixture's.
    const bool liberacao = nota == 0;
    m_db = std::make_unique<TestDatabase>(
        true, cliente == 401 || liberacao
                  ? QString()
                  : estradaDevolucao::faturaDe(cliente, endereco.uf, pedido, nota, endereco.uf == QLatin1String("SP") ? 18 : 12));
    if (liberacao) {
        entraComoNFe();
        ContextoAtual().flgDel = QStringLiteral("Sim");
        ContextoAtual().seqImp = 40;
        QVERIFY2(nfeComercial::emiteDaLista(pedido), qPrintable(mostradas()));
        Respostas::limpa();
        nota = Database::scalar(QStringLiteral("SELECT NRONFS FROM FatPed WHERE CODEMP = 40 AND NUMRES = :n"),
                                {{QStringLiteral("n"), pedido}})
                   .toInt();
        QVERIFY(nota > 0);
    }
    faturadaComo(fatura, pedido);
    PastasNFe pastas;
    entraComoNFe();

    std::unique_ptr<QWidget> wl;
    ChaveNota chave;
    QPointer<TfmManEn1> ed = estradaDevolucao::registraPorTeclas("FAT02040101", wl, nota, pedido, perfil, chave);
    QVERIFY2(ed, qPrintable(mostradas()));
    estradaDevolucao::digitaQuantidades(ed, quantidades);
    if (QTest::currentTestFailed())
        return;
    estradaDevolucao::confirmaComNotaDeEntrada(ed, QStringLiteral("produto avariado"));
    if (QTest::currentTestFailed())
        return;
    const QString onde = RegistroDevolucao::condicaoChave(QStringLiteral("FatDev"));
    const QVariantMap p = RegistroDevolucao::parametros(chave);
    QCOMPARE(devolucao("SITDEV", onde, p).toString(), QStringLiteral("Concluido"));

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

    const QByteArray xml = enviaEntradaNFe(numero);
    if (QTest::currentTestFailed())
        return;
    const QString texto = QString::fromUtf8(xml);
    QVERIFY2(texto.contains(QStringLiteral("<idDest>%1</idDest>").arg(idDest)), qPrintable(idDest));
    QCOMPARE(texto.count(QStringLiteral("<det nItem=")), itens);
    QVERIFY2(texto.count(QStringLiteral("<CFOP>%1</CFOP>").arg(cfop)) == itens, qPrintable(texto.mid(texto.indexOf(QStringLiteral("<CFOP>")), 20)));
    for (const QString &t : totais) {
        const QString tag = t.section(QLatin1Char('='), 0, 0);
        QVERIFY2(qAbs(estradaOutras::total(texto, qPrintable(tag)) - t.section(QLatin1Char('='), 1).toDouble()) < 0.005,
                 qPrintable(t + QStringLiteral(" / ") + QString::number(estradaOutras::total(texto, qPrintable(tag)))));
    }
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

void TestRoadsDevolucao::notaEmOutrosTipos_data()
{
    // The sale as the invoicing left it: a SET of its first item (empty: as the demo has it).
    QTest::addColumn<QString>("fatura");
    // The quantities returned, item by item (empty: the item passed by).
    QTest::addColumn<QStringList>("quantidades");
    // The charges typed in the return's panel: its box's name=text.
    QTest::addColumn<QStringList>("encargos");
    QTest::addColumn<QStringList>("totais");
    // Invoice 3541 of the demo: a hundred screws at 2,50 and three cans of enamel at 43,3333.
    QTest::newRow("frete, seguro e outras despesas")
        << "" << QStringList{"40"} << QStringList{"EdTotFrt=10,00", "EdTotSeg=2,00", "EdTotOutDesp=5,50"}
        << QStringList{"vProd=100.00", "vFrete=10.00", "vSeg=2.00", "vOutro=5.50", "vNF=117.50"};
    QTest::newRow("desconto incondicional")
        << "" << QStringList{"40"} << QStringList{"EdTotDescInc=4,00"}
        << QStringList{"vProd=100.00", "vDesc=4.00", "vNF=96.00"};
    QTest::newRow("dois itens em parte com frete")
        << "" << QStringList{"20", "1"} << QStringList{"EdTotFrt=7,00"}
        << QStringList{"vProd=93.33", "vFrete=7.00", "vNF=100.33"};
    QTest::newRow("substituição tributária")
        << "CodSt2 = '10', BasSub = 350, TotSub = 28, MrgSub = 40, IcmSub = 18" << QStringList{"40"} << QStringList{}
        << QStringList{"vProd=100.00", "vBCST=140.00", "vST=11.20", "vNF=111.20"};
}

// An NF-e company's clerk on "Itens Devolvidos - NF-e" (FATDITENS_NFE): the return typed by keys
// with the entry note's charges, confirmed with its entry note, which the database makes as an
// other-type NF-e; that note issued from its browser (FATOCRIACAO_NFE, F3 and the steps) and sent
// from its send list: authorised, with the charges typed.
void TestRoadsDevolucao::notaEmOutrosTipos()
{
    QFETCH(QString, fatura);
    QFETCH(QStringList, quantidades);
    QFETCH(QStringList, encargos);
    QFETCH(QStringList, totais);
    m_db = std::make_unique<TestDatabase>(true);
    faturadaComo(fatura, 5541);
    {
        // The sale authorised: its NF-e's key on the invoice.
        TransactionScope t;
        Database::exec(QStringLiteral("Execute Procedure FAT_CALC_POE ('1')"));
        Database::exec(QStringLiteral("Update FatPed Set SeqNfe = :K Where CodEmp = 40 and NumRes = 5541"),
                       {{QStringLiteral("K"), QString::fromLatin1(kChaveFatura3541)}});
        Database::exec(QStringLiteral("Execute Procedure FAT_CALC_POE (Null)"));
        t.commit();
    }
    QVERIFY(nfe::chaveValida(QString::fromLatin1(kChaveFatura3541)));
    const envio::PastasNFe pastas{QStringLiteral(QUARVEL_NFE_PROGRAMA)};
    entraComoNFe();

    std::unique_ptr<QWidget> wl;
    ChaveNota chave;
    QPointer<TfmManEn1> ed = estradaDevolucao::registraPorTeclas("FATDITENS_NFE", wl, 3541, 5541, QStringLiteral("DEV-SP"), chave);
    QVERIFY2(ed, qPrintable(mostradas()));
    estradaDevolucao::digitaQuantidades(ed, quantidades, QStringLiteral("1.202"));
    if (QTest::currentTestFailed())
        return;
    // The charges: each typed in its box, Enter through the panel back to the items.
    for (const QString &e : encargos) {
        auto *box = ed->findChild<QLineEdit *>(e.section(QLatin1Char('='), 0, 0));
        QVERIFY2(box, qPrintable(e));
        digita(box, e.section(QLatin1Char('='), 1));
        enter(box);
    }
    ed->grFatDv2->setFocus();
    Respostas::nao(); // "Deseja descontar valor da substituição no crédidto do cliente?"
    Respostas::responde([](QDialog *d) {
        auto *c = qobject_cast<TfmManEn2 *>(d);
        QVERIFY(c);
        c->EdObsMdv->setFocus();
        QTest::keyClicks(c->EdObsMdv, QStringLiteral("produto avariado"));
        QTest::keyClick(c, Qt::Key_F12);
    });
    Respostas::sim(); // "Confirma a Devolução dos Itens Informados ?"
    Respostas::sim(); // "Deseja Emitir Nota Fiscal de Entrada da Mercadoria ?"
    Respostas::ok();  // "Atenção Nota Fiscal será gerada em Outros Tipos de Nota ..."
    ativa(ed);
    ed->grFatDv2->setFocus();
    QTest::keyClick(ed->grFatDv2, Qt::Key_F12);
    QTRY_VERIFY2(!ed, qPrintable(mostradas()));
    const QString onde = RegistroDevolucao::condicaoChave(QStringLiteral("FatDev"));
    const QVariantMap p = RegistroDevolucao::parametros(chave);
    const int numGer = devolucao("NUMGER", onde, p).toInt();
    QVERIFY2(numGer > 0, qPrintable(mostradas()));

    // The other-type NF-e notes' browser: the note found, F3, Tab out of its header, F12 from
    // the items through the steps to the issue.
    TfmManGer *outras = nullptr;
    const std::unique_ptr<QWidget> wo = abreComando("FATOCRIACAO_NFE", &outras);
    QVERIFY(outras);
    ativa(outras);
    outras->bbPesquisa->click();
    QVERIFY(outras->FatGer->locate(QStringLiteral("NUMGER"), numGer));
    outras->grGer->setFocus();
    QTest::keyClick(outras->grGer, Qt::Key_F3);
    TfmManNge *nge = outras->entradaAberta();
    QVERIFY2(nge, qPrintable(mostradas()));
    ativa(nge);
    // Dated today, referring to the invoice's NF-e.
    QCOMPARE(nge->EdDteFat->date(), QDate::currentDate());
    QCOMPARE(Database::cleaned(Database::scalar(QStringLiteral("select NFE_REF from FATGER_REF where CODEMP = 40 and ID_FATGER = :N"),
                                                {{QStringLiteral("N"), numGer}}))
                 .toString(),
             QString::fromLatin1(kChaveFatura3541));
    for (int i = 0; i < 12 && QApplication::focusWidget() && nge->Panel1->isAncestorOf(QApplication::focusWidget()); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    int numero = 0;
    // Its pattern posts receivables: one instalment of the whole note in 30 days.
    entradaNFe::emitePelosPassos(*nge->Itens, QStringLiteral("DEVOLUCAO DE VENDA"), numero, true, [](QDialog *d) {
        auto *ng3 = qobject_cast<TfmManNg3 *>(d);
        QVERIFY2(ng3, entradaNFe::diz(d).constData());
        QApplication::setActiveWindow(d);
        const QString saldo = ng3->lbSaldo->text();
        digita(ng3->EdPra, QStringLiteral("30"));
        digita(ng3->EdVlp, saldo);
        ng3->EdCodBan->setFocus();
        QTest::keyClick(ng3->EdCodBan, Qt::Key_Return);
        QApplication::setActiveWindow(d);
        if (ng3->emLinha())
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : d, Qt::Key_Escape);
        QTest::keyClick(d, Qt::Key_F12);
    });
    QVERIFY2(numero > 0, qPrintable(mostradas()));

    estradaOutras::Nota n;
    n.natureza = QStringLiteral("DEVOLUCAO DE VENDA");
    n.entrada = true;
    estradaOutras::Emitida feita;
    estradaOutras::envia(pastas, n, numero, feita);
    if (QTest::currentTestFailed())
        return;
    const QString texto = QString::fromUtf8(feita.xml);
    for (const QString &e : {QStringLiteral("<tpNF>0</tpNF>"), QStringLiteral("<finNFe>4</finNFe>"),
                             QStringLiteral("<refNFe>%1</refNFe>").arg(QLatin1String(kChaveFatura3541))})
        QVERIFY2(texto.contains(e), qPrintable(e));
    for (const QString &t : totais) {
        const QString tag = t.section(QLatin1Char('='), 0, 0);
        QVERIFY2(qAbs(estradaOutras::total(texto, qPrintable(tag)) - t.section(QLatin1Char('='), 1).toDouble()) < 0.005,
                 qPrintable(t + QStringLiteral(" / ") + QString::number(estradaOutras::total(texto, qPrintable(tag)))));
    }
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
