#include <functional>
#include <memory>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "../cancellation/cancelamento_fixture.h"
#include "../invoice/nfe_comercial_fixture.h"
#include "../returns/entrada_fixture.h"
#include "../returns/estrada_acerto_fixture.h"
#include "../returns/estrada_devolucao_fixture.h"
#include "../returns/estrada_nota_cliente_fixture.h"
#include "../rma/rma_envio_fixture.h"
#include "../rma/romaneio_fixture.h"
#include "../sending/envio_fixture.h"
#include "../sending/estrada_outras_fixture.h"
#include "Respostas.h"
#include "TestDatabase.h"
#include "relatorios_fixture.h"
#include "cancellation/RegistroCancelamento.h"
#include "cancellation/TfmManLn3.h"
#include "frame/FormsRegistro.h"
#include "lists/TfmRelatorioGrade.h"
#include "nfe/RespostaNFe.h"
#include "othernotes/EmissaoOutraNota.h"
#include "platform/files/Paths.h"
#include "othernotes/RegistroOutrasNotas.h"
#include "platform/db/Database.h"
#include "platform/db/Decimal.h"
#include "platform/db/Query.h"
#include "platform/widgets/ModalRunner.h"
#include "invoice/TiposComerciais.h"
#include "reports/RegistroRelatorios.h"
#include "returns/RegistroDevolucoes.h"
#include "rma/RegistroRma.h"
#include "rma/TfmManRo1.h"
#include "rma/TfmManRom.h"
#include "sending/RegistroEnvio.h"
#include "services/ContextoLogin.h"
#include "services/Globais.h"

// The management reports over notes their forms made, as a clerk makes them: in the demo's NF-e
// company two commercial NF-e issued from the NF-e list and sent (one of São Paulo, one of Rio de
// Janeiro), a third sent and then cancelled from the cancellation browser, an other-type NF-e
// sent and another sent and cancelled; in the returns' world a return typed in the returns list
// with its paper entry note; in the packing lists' world an RMA packing list issued by the note
// wizard and sent; in the paper company (1) two commercial notes issued and printed from
// "Emissão da Nota Fiscal" (the printed note showing the total its form saved), the second
// cancelled from the cancellation browser, two other-type paper notes printed, the second
// cancelled the same way, and four notes a customer issued recorded in "Notas Emitidas pelo
// Cliente" (confirmed; confirmed and not checked; cancelled in the list; left being entered). Each report is opened by its menu command, filtered by keys to the
// company and the day, "Selecionar", and its rows and totals are read against the notes as the
// forms and the NF-e program left them (the authorised XML's totals, the quantities typed, the
// client, the state, the situation, the cancellation's reason and clerk).

/// The world a report's notes are made in.
enum class Mundo { Nenhum, Demo, Devolucao, Romaneio, Papel };

namespace {

const QString kValor = QStringLiteral("###,###,##0.00");

QString hoje() { return QDate::currentDate().toString(QStringLiteral("ddMMyyyy")); }

/// An amount of the authorised XML's totals, as text with two decimals.
QString doXml(const QByteArray &xml, const char *tag)
{
    return Decimal::fromDouble(estradaOutras::total(QString::fromUtf8(xml), tag), 2).toString();
}

QString textoDe(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
    return Database::cleaned(v).toString().trimmed();
}

bool numero(const QString &t)
{
    static const QRegularExpression re(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    return re.match(t).hasMatch();
}

QString emCentavos(const QString &t) { return Decimal::fromC(t).value_or(Decimal()).rounded(2).toString(); }

} // namespace

Q_DECLARE_METATYPE(Mundo)

class TestEstradasRelatorios : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void reports_data();
    void reports();

private:
    void fazMundo(Mundo m);
    void mundoDemo();
    void mundoDevolucao();
    void mundoRomaneio();
    void mundoPapel();
    /// The paper note `nro` of company 1's table `tabela` as its form saved it, its columns kept
    /// under `nome` ("TOTGER" as "totger" + nome, ...).
    void guardaNotaPapel(const QString &nome, const char *tabela, int nro, const QStringList &colunas);
    /// The commercial NF-e of the demo's release `numRes` issued and sent by keys (what `caixas`
    /// says typed in the NF-e data editor first); its figures kept under the release's number.
    void comercialEnviada(int numRes, const QStringList &caixas = {});
    /// An other-type NF-e issued and sent by keys; its figures kept under `nome`.
    void outraEnviada(const QString &nome);
    /// Cancels note `nro` of the family `tab` from the cancellation browser, by keys.
    void cancelaPeloNavegador(int nro, const char *tab, const char *motivo);
    void guardaXml(const QString &nome, int nro, const QByteArray &xml);
    /// The report of `comando` opened by its command, `filtros` typed, "Selecionar".
    void seleciona(const QString &comando, const QStringList &filtros);
    /// The rows the report finds now, each column kept as "nome:key:COLUMN".
    void guardaLinhas(const QString &nome, const QString &comando, const QStringList &filtros, const QString &chave);
    /// A token of the expected figures: a kept value, a sum of them ("a+b"), or itself.
    QString valor(const QString &token) const;

    Mundo m_mundo = Mundo::Nenhum;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<envio::PastasNFe> m_pastas;
    QPointer<TfmManGer> m_outras;
    QPointer<TfmRelatorioGrade> m_fm;
    QHash<QString, QString> m_v;
};

void TestEstradasRelatorios::initTestCase()
{
    registraRelatorios();
    registraDevolucoes();
    registraRma();
    registraOutrasNotas();
    registraCancelamento();
    registraTiposComerciais();
    RegistraFormulariosEnvio();
}

void TestEstradasRelatorios::cleanup()
{
    delete m_fm.data();
    QApplication::processEvents();
    const int pendentes = ModalRunner::pending();
    ModalRunner::clear();
    Respostas::limpa();
    QCOMPARE(pendentes, 0);
}

void TestEstradasRelatorios::cleanupTestCase()
{
    estradaOutras::fechaAberta(m_outras);
    estradaDevolucao::fechaAbertas();
    estradaNotaCliente::fechaAbertas();
    rmaEnvio::fechaEditores();
    QApplication::processEvents();
    outras::emissao::restauraImpressaoPapel();
    ModalRunner::clear();
    Respostas::limpa();
    m_pastas.reset();
    m_db.reset();
    qunsetenv(nfe::kVariavelResultado);
}

QString TestEstradasRelatorios::valor(const QString &token) const
{
    if (token.contains(u'+')) {
        Decimal soma;
        for (const QString &p : token.split(u'+'))
            soma = soma + Decimal::fromC(valor(p)).value_or(Decimal());
        return soma.rounded(2).toString();
    }
    if (token == QLatin1String("{dia}"))
        return QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (token.contains(u'{')) {
        QString texto = token;
        for (auto it = m_v.cbegin(); it != m_v.cend(); ++it)
            texto.replace(QLatin1Char('{') + it.key() + QLatin1Char('}'), it.value());
        return texto;
    }
    return m_v.value(token, token);
}

void TestEstradasRelatorios::guardaXml(const QString &nome, int nro, const QByteArray &xml)
{
    QVERIFY2(!xml.isEmpty(), qPrintable(nome));
    QVERIFY2(QString::fromUtf8(xml).contains(QStringLiteral("<nNF>%1</nNF>").arg(nro)), qPrintable(nome));
    m_v.insert(QStringLiteral("nf") + nome, QString::number(nro));
    const std::pair<const char *, const char *> tags[] = {{"vnf", "vNF"},   {"vprod", "vProd"}, {"vicms", "vICMS"},
                                                          {"vipi", "vIPI"}, {"vpis", "vPIS"},   {"vcof", "vCOFINS"},
                                                          {"vfrete", "vFrete"}, {"vdesc", "vDesc"}};
    for (const auto &[nomeValor, tag] : tags)
        m_v.insert(QString::fromLatin1(nomeValor) + nome, doXml(xml, tag));
}

void TestEstradasRelatorios::comercialEnviada(int numRes, const QStringList &caixas)
{
    ContextoAtual().codEmp = 40;
    ContextoAtual().codUsu = 7;
    ContextoAtual().ufEmp = QStringLiteral("SP");
    ContextoAtual().codGUs = 1;
    ContextoAtual().direitos = QStringLiteral("SSSSS");
    ContextoAtual().flgDel = QStringLiteral("Nao");
    gDireitos = QStringLiteral("SSSSS");
    QVERIFY2(nfeComercial::emiteDaLista(numRes), qPrintable(QString::number(numRes)));
    Respostas::limpa();
    const QByteArray xml = nfeComercial::enviaDaLista(numRes, m_pastas->retorno, caixas);
    Respostas::limpa();
    guardaXml(QString::number(numRes), nfeComercial::daFatura(numRes, "NRONFS").toInt(), xml);
}

void TestEstradasRelatorios::outraEnviada(const QString &nome)
{
    ContextoAtual().codEmp = 40;
    ContextoAtual().codUsu = 7;
    ContextoAtual().flgDel = QStringLiteral("Nao");
    gDireitos = QStringLiteral("SSSSS");
    estradaOutras::Nota outra;
    outra.cst = QStringLiteral("49"); // the pattern names no PIS and COFINS situation
    estradaOutras::Emitida emitida;
    estradaOutras::emiteEEnvia(m_outras, *m_pastas, outra, emitida);
    if (QTest::currentTestFailed())
        return;
    Respostas::limpa();
    guardaXml(nome, emitida.numero, emitida.xml);
}

void TestEstradasRelatorios::cancelaPeloNavegador(int nro, const char *tab, const char *motivo)
{
    gDireitos = QStringLiteral("SSSSS");
    cancelamento::cancelaPeloNavegador(nro, tab, motivo);
    Respostas::limpa();
}

void TestEstradasRelatorios::mundoDemo()
{
    m_db = std::make_unique<TestDatabase>(true);
    relatorios::contextoPadrao(QStringLiteral("DEMO"));
    m_pastas = std::make_unique<envio::PastasNFe>(QStringLiteral(QUARVEL_NFE_PROGRAMA));
    TestKit::registraDocumentosAbertos();
    qunsetenv(nfe::kVariavelResultado);
    // The demo's own returns of today (rows of its data), in the state map before the notes.
    guardaLinhas(QStringLiteral("antes"), QStringLiteral("FAT02030802"),
                 {QStringLiteral("EdPsqCodEmp=40"), QStringLiteral("EdPsqDteres1={hoje}"),
                  QStringLiteral("EdPsqDteres2={hoje}")},
                 QStringLiteral("UFERES"));
    if (QTest::currentTestFailed())
        return;
    // Release 2001 of São Paulo, 2003 of Rio de Janeiro (its freight typed in the NF-e data
    // editor before the send); 2002 sent and cancelled the same day.
    for (int r : {2001, 2002, 2003}) {
        comercialEnviada(r, r == 2003 ? QStringList{QStringLiteral("VLRFRETE=15,00")} : QStringList{});
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(m_v.value(QStringLiteral("vfrete2003")), QString("15.00"));
    // Cancelled by the demo's NF-e clerk.
    ContextoAtual().codUsu = 11;
    ContextoAtual().logUsu = QStringLiteral("NFE");
    cancelaPeloNavegador(m_v.value(QStringLiteral("nf2002")).toInt(), "FP", "pedido desfeito pelo cliente");
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(nfeComercial::daFatura(2002, "SITFAT").toString().trimmed(), QString("Cancelado"));
    // Two other-type notes; the second cancelled.
    outraEnviada(QStringLiteral("Outra"));
    if (QTest::currentTestFailed())
        return;
    outraEnviada(QStringLiteral("OutraCancelada"));
    if (QTest::currentTestFailed())
        return;
    ContextoAtual().codUsu = 11;
    ContextoAtual().logUsu = QStringLiteral("NFE");
    cancelaPeloNavegador(m_v.value(QStringLiteral("nfOutraCancelada")).toInt(), "FG", "remessa desfeita");
    if (QTest::currentTestFailed())
        return;
    m_v.insert(QStringLiteral("ape401"),
               Database::cleaned(Database::scalar(QStringLiteral("Select ApeCli From FinCli Where CodCli = 401"))).toString());
    m_v.insert(QStringLiteral("ape402"),
               Database::cleaned(Database::scalar(QStringLiteral("Select ApeCli From FinCli Where CodCli = 402"))).toString());
    m_v.insert(QStringLiteral("ape403"),
               Database::cleaned(Database::scalar(QStringLiteral("Select ApeCli From FinCli Where CodCli = 403"))).toString());
    m_v.insert(QStringLiteral("login11"),
               Database::cleaned(Database::scalar(QStringLiteral("Select LogUsu From GerUsu Where CodUsu = 11"))).toString());
    QCOMPARE(m_v.value(QStringLiteral("login11")), QString("NFE"));
    // The releases' released totals (the demo's release 2001 holds its paint at 139,10, the
    // note at 3 x 46,37).
    for (int r : {2001, 2002, 2003})
        m_v.insert(QStringLiteral("lib%1").arg(r),
                   Decimal::fromVariant(Database::cleaned(Database::scalar(
                                            QStringLiteral("Select TotLib - Coalesce(TotDsr, 0) From PedLib Where CodEmp = 40"
                                                           " and NumRes = :r"),
                                            {{QStringLiteral("r"), r}})))
                       .value_or(Decimal())
                       .rounded(2)
                       .toString());
    relatorios::contextoPadrao(QStringLiteral("DEMO"));
}

void TestEstradasRelatorios::mundoDevolucao()
{
    m_db = std::make_unique<TestDatabase>(false, EntradaFixture::sql());
    relatorios::contextoPadrao(QStringLiteral("MATRIZ"));
    // The release of invoice 9001, which the returns' world leaves out (its client and seller
    // are the order's): the reports read the client, the seller and the state through it.
    Database::exec(QStringLiteral("INSERT INTO PedLib (CODEMP, DTERES, NUMRES, SEQLIB, DTELIB, CODCLI, CODVEN, PEDTIP,"
                                  " SITLIB, DTEFAT, MODPFA) VALUES (1, '2026-03-01', 501, 1, '2026-03-01', 101, 7, 0,"
                                  " 'Faturado', '2026-03-01', 'Vendas')"));
    estradaDevolucao::EntradaPapel feita;
    estradaDevolucao::papelComNotaDeEntrada(QDate::currentDate(), feita);
    if (QTest::currentTestFailed())
        return;
    m_v.insert(QStringLiteral("nfEntrada"), QString::number(feita.numero));
    // A credit by settlement on the same order, typed in its list (FAT020402) by the clerk of
    // the session (user 5, whose login the reports show).
    Database::exec(QStringLiteral("INSERT INTO GerUsu (CODUSU, LOGUSU, NOMUSU, CODEMP, CODGUS) VALUES (5, 'BALCAO',"
                                  " 'Balconista', 1, 1)"));
    estradaAcerto::Acerto a;
    a.pedido = QStringLiteral("501");
    a.emissao = QDate(2026, 3, 1);
    a.cliente = QStringLiteral("101");
    a.vendedor = QStringLiteral("7");
    a.notaFiscal = QStringLiteral("9001");
    a.observacoes = QStringLiteral("acerto de frete");
    a.credito = QStringLiteral("1.234,56");
    std::unique_ptr<QWidget> lista;
    const bool gravado = estradaAcerto::registra(a, lista);
    estradaAcerto::fechaAberto(lista.get());
    lista.reset();
    QVERIFY2(gravado, qPrintable(estradaDevolucao::mostradas()));
    relatorios::contextoPadrao(QStringLiteral("MATRIZ"));
}

void TestEstradasRelatorios::mundoRomaneio()
{
    m_db = std::make_unique<TestDatabase>(false, QString::fromUtf8(kRomaneioFixture) + QString::fromUtf8(rmaEnvio::kEnvio)
                                                     + QString::fromUtf8(rmaEnvio::kEstoqueEnvio));
    m_pastas = std::make_unique<envio::PastasNFe>(QStringLiteral(QUARVEL_NFE_PROGRAMA));
    TestKit::registraDocumentosAbertos();
    qunsetenv(nfe::kVariavelResultado);
    ContextoAtual().ufEmp = QStringLiteral("SP");
    ContextoAtual().codGUs = 1;
    ContextoAtual().direitos = QStringLiteral("SSSSS");
    ContextoAtual().codUsu = 7;
    ContextoAtual().flgDel = QStringLiteral("Nao");
    gDireitos = QStringLiteral("SSSSS");
    const QByteArray xml = rmaEnvio::emiteEEnviaNota1(m_pastas->retorno);
    if (QTest::currentTestFailed())
        return;
    guardaXml(QStringLiteral("Rma"), 1, xml);
    relatorios::contextoPadrao(QStringLiteral("FILIAL"));
}

void TestEstradasRelatorios::guardaNotaPapel(const QString &nome, const char *tabela, int nro, const QStringList &colunas)
{
    QVERIFY2(nro > 0, qPrintable(nome + QStringLiteral(": ") + estradaDevolucao::mostradas()));
    m_v.insert(QStringLiteral("nf") + nome, QString::number(nro));
    Query q;
    q.setSql(QStringLiteral("Select %1 From %2 Where CodEmp = 1 and NroNfs = :n")
                 .arg(colunas.join(QStringLiteral(", ")), QString::fromLatin1(tabela)));
    q.setParam(QStringLiteral("n"), nro);
    q.open();
    QVERIFY2(!q.eof(), qPrintable(nome));
    for (const QString &c : colunas)
        m_v.insert(c.toLower() + nome, emCentavos(textoDe(q.value(c)).isEmpty() ? QStringLiteral("0") : textoDe(q.value(c))));
}

void TestEstradasRelatorios::mundoPapel()
{
    m_db = std::make_unique<TestDatabase>(true);
    ContextoAtual().codEmp = 1;
    ContextoAtual().codUsu = 10;
    ContextoAtual().logUsu = QStringLiteral("DEMO");
    ContextoAtual().codGUs = 1;
    ContextoAtual().ufEmp = QStringLiteral("SP");
    ContextoAtual().direitos = QStringLiteral("SSSSS");
    ContextoAtual().flgDel = QStringLiteral("Nao");
    ContextoAtual().apeEmp = QStringLiteral("MATRIZ");
    gDireitos = QStringLiteral("SSSSS");
    // The company's own returns of today (rows of its data), in the state map before the notes.
    guardaLinhas(QStringLiteral("antes"), QStringLiteral("FAT02030802"),
                 {QStringLiteral("EdPsqCodEmp=1"), QStringLiteral("EdPsqDteres1={hoje}"),
                  QStringLiteral("EdPsqDteres2={hoje}")},
                 QStringLiteral("UFERES"));
    if (QTest::currentTestFailed())
        return;
    for (const char *comando : {"FAT02030801", "FAT02030803"}) {
        const QString mapa = QString::fromLatin1(comando);
        guardaLinhas(mapa, mapa,
                     {QStringLiteral("EdPsqCodEmp=1"), QStringLiteral("EdPsqDteres1={hoje}"),
                      QStringLiteral("EdPsqDteres2={hoje}")},
                     QStringLiteral("DTEMOV"));
        if (QTest::currentTestFailed())
            return;
        const QString dia = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
        for (const char *c : {"TOTVEN", "TOTDIC", "TOTCMP", "TOTCIC"})
            m_v.insert(QStringLiteral("antes%1:%2").arg(mapa, QLatin1String(c)),
                       m_v.value(QStringLiteral("%1:%2:%3").arg(mapa, dia, QLatin1String(c)), QStringLiteral("0")));
    }
    ContextoAtual().codUsu = 10;
    ContextoAtual().flgDel = QStringLiteral("Nao");
    // Release 1001 of São Paulo and 1002 of Rio de Janeiro issued and printed; each printed note
    // shows the total its form saved.
    const QString impressa = QDir(Paths::settingsDir()).filePath(QStringLiteral("nota.prn"));
    const QStringList colunas{QStringLiteral("TotFat"), QStringLiteral("TotGer"), QStringLiteral("TotIcm"),
                              QStringLiteral("TotIpi"), QStringLiteral("TotPis"), QStringLiteral("TotCof"),
                              QStringLiteral("TotFrt")};
    for (int r : {1001, 1002}) {
        QFile::remove(impressa);
        const int nro = nfeComercial::emitePapelDaLista(r);
        guardaNotaPapel(QString::number(r), "FatPed", nro, colunas);
        if (QTest::currentTestFailed())
            return;
        Respostas::limpa();
        QFile prn(impressa);
        QVERIFY2(prn.open(QIODevice::ReadOnly), qPrintable(impressa));
        const QString texto = QString::fromLatin1(prn.readAll());
        const QString total = formatNumber(Decimal::fromC(m_v.value(QStringLiteral("totger%1").arg(r))).value_or(Decimal()),
                                           kValor);
        QVERIFY2(texto.contains(total), qPrintable(total + QStringLiteral(" / ") + texto));
        QCOMPARE(Database::cleaned(Database::scalar(QStringLiteral("Select FlgImp From FatPed Where CodEmp = 1 and NroNfs = :n"),
                                                    {{QStringLiteral("n"), nro}}))
                     .toString()
                     .trimmed(),
                 QString("Sim"));
    }
    // 1002 cancelled from the cancellation browser by the clerk.
    cancelaPeloNavegador(m_v.value(QStringLiteral("nf1002")).toInt(), "FP", "cliente desistiu da compra");
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(Database::cleaned(Database::scalar(QStringLiteral("Select SitFat From FatPed Where CodEmp = 1 and NumRes = 1002")))
                 .toString()
                 .trimmed(),
             QString("Cancelado"));
    // Two other-type paper notes of the screws to client 101, printed.
    int outra = 0;
    for (const QString &nome : {QStringLiteral("OutraPapel"), QStringLiteral("OutraPapelCancelada")}) {
        int nro = 0;
        estradaOutras::emitePapelDoDemo(m_outras, nro);
        if (QTest::currentTestFailed())
            return;
        Respostas::limpa();
        guardaNotaPapel(nome, "FatGer", nro,
                        {QStringLiteral("TotIt1"), QStringLiteral("TotGe1"), QStringLiteral("TotIc1"),
                         QStringLiteral("TotIp1"), QStringLiteral("TotPis"), QStringLiteral("TotCof")});
        if (QTest::currentTestFailed())
            return;
        if (outra == 0)
            outra = nro;
    }
    estradaOutras::fechaAberta(m_outras);
    cancelaPeloNavegador(m_v.value(QStringLiteral("nfOutraPapelCancelada")).toInt(), "FG", "remessa nao saiu");
    if (QTest::currentTestFailed())
        return;
    m_v.insert(QStringLiteral("modOutraPapel"),
               Database::cleaned(Database::scalar(QStringLiteral("Select p.ModPfa From FatGer g JOIN EstPfa p ON"
                                                                 " (p.CodPfa = g.CodPfa and p.TipPfa = g.TipPfa)"
                                                                 " Where g.CodEmp = 1 and g.NroNfs = :n"),
                                                  {{QStringLiteral("n"), outra}}))
                   .toString()
                   .trimmed());
    // Four notes client 101 issued, recorded today in "Notas Emitidas pelo Cliente": one
    // confirmed, one confirmed with "Documento Conferido ?" cleared, one confirmed and cancelled
    // in the list, one still being entered (its entry stays open while the reports run). Their
    // totals as the clerk typed them.
    {
        TfmManDCl *lista = nullptr;
        std::unique_ptr<QWidget> w = estradaNotaCliente::abreLista(&lista);
        if (!lista)
            return;
        const QStringList nomes{QStringLiteral("Cliente"), QStringLiteral("ClienteNaoConferida"),
                                QStringLiteral("ClienteCancelada"), QStringLiteral("ClienteEmDigitacao")};
        for (int k = 0; k < nomes.size(); ++k) {
            estradaNotaCliente::Nota n = estradaNotaCliente::notaDoDemo(7501 + k);
            n.conferido = k != 1;
            const estradaNotaCliente::Lancada feita = estradaNotaCliente::lanca(lista, n, k != 3);
            if (QTest::currentTestFailed())
                return;
            QCOMPARE(feita.situacao, QString(k == 3 ? "Nao Concluido" : "Faturado"));
            if (k == 2)
                estradaNotaCliente::cancelaDaLista(lista, n.numero, QStringLiteral("nota digitada em duplicidade"));
            guardaNotaPapel(nomes.at(k), "FatDCl", n.numero,
                            {QStringLiteral("TotIt1"), QStringLiteral("TotGe1"), QStringLiteral("TotIc1"),
                             QStringLiteral("TotIp1"), QStringLiteral("TotPis"), QStringLiteral("TotCof")});
            if (QTest::currentTestFailed())
                return;
        }
    }
    for (int c : {101, 103}) {
        m_v.insert(QStringLiteral("ape%1").arg(c),
                   Database::cleaned(Database::scalar(QStringLiteral("Select ApeCli From FinCli Where CodCli = :c"),
                                                      {{QStringLiteral("c"), c}}))
                       .toString());
        m_v.insert(QStringLiteral("nom%1").arg(c),
                   Database::cleaned(Database::scalar(QStringLiteral("Select NomCli From FinCli Where CodCli = :c"),
                                                      {{QStringLiteral("c"), c}}))
                       .toString()
                       .trimmed());
    }
    for (int r : {1001, 1002})
        m_v.insert(QStringLiteral("lib%1").arg(r),
                   Decimal::fromVariant(Database::cleaned(Database::scalar(
                                            QStringLiteral("Select TotLib - Coalesce(TotDsr, 0) From PedLib Where CodEmp = 1"
                                                           " and NumRes = :r"),
                                            {{QStringLiteral("r"), r}})))
                       .value_or(Decimal())
                       .rounded(2)
                       .toString());
    relatorios::contextoPadrao(QStringLiteral("MATRIZ"));
}

void TestEstradasRelatorios::fazMundo(Mundo m)
{
    if (m == m_mundo)
        return;
    cleanupTestCase();
    m_v.clear();
    m_mundo = Mundo::Nenhum;
    switch (m) {
    case Mundo::Demo: mundoDemo(); break;
    case Mundo::Devolucao: mundoDevolucao(); break;
    case Mundo::Romaneio: mundoRomaneio(); break;
    case Mundo::Papel: mundoPapel(); break;
    case Mundo::Nenhum: break;
    }
    if (!QTest::currentTestFailed())
        m_mundo = m;
}

void TestEstradasRelatorios::seleciona(const QString &comando, const QStringList &filtros)
{
    delete m_fm.data();
    relatorios::abre(m_fm, comando, QString());
    if (QTest::currentTestFailed())
        return;
    for (const QString &f : filtros) {
        const QString caixa = f.section(u'=', 0, 0);
        const QString texto = f.section(u'=', 1).replace(QStringLiteral("{hoje}"), hoje());
        if (caixa.startsWith(QLatin1String("list:"))) {
            relatorios::escolhe(m_fm, qPrintable(caixa.mid(5)), texto);
        } else if (caixa.startsWith(QLatin1String("check:"))) {
            auto *marca = m_fm->findChild<QCheckBox *>(caixa.mid(6));
            QVERIFY2(marca, qPrintable(caixa));
            const bool marcada = texto != QLatin1String("Nao");
            if (marca->isChecked() != marcada)
                QTest::mouseClick(marca, Qt::LeftButton, {}, QPoint(4, marca->height() / 2));
            QVERIFY2(marca->isChecked() == marcada, qPrintable(caixa));
        } else if (caixa.startsWith(QLatin1String("opt:"))) {
            auto *g = m_fm->findChild<QButtonGroup *>(caixa.mid(4));
            QVERIFY2(g, qPrintable(caixa));
            QAbstractButton *b = nullptr;
            for (QAbstractButton *o : g->buttons())
                if (o->text() == texto)
                    b = o;
            QVERIFY2(b, qPrintable(texto));
            b->setFocus();
            QTest::keyClick(b, Qt::Key_Space);
            QVERIFY(b->isChecked());
        }
        else
            relatorios::digita(m_fm, qPrintable(caixa), texto, true);
        if (QTest::currentTestFailed())
            return;
    }
    QTest::mouseClick(m_fm->bSelecionar, Qt::LeftButton);
    QCOMPARE(Respostas::mostradas().size(), 0);
    QVERIFY(m_fm->consulta->isActive());
    m_fm->consulta->fetchAll();
}

void TestEstradasRelatorios::guardaLinhas(const QString &nome, const QString &comando, const QStringList &filtros,
                                          const QString &chave)
{
    seleciona(comando, filtros);
    if (QTest::currentTestFailed())
        return;
    Query *q = m_fm->consulta;
    for (int r = 0; r < q->recordCount(); ++r) {
        const QString k = textoDe(q->valueAt(r, q->findField(chave)->index()));
        for (int c = 0; c < q->fieldCount(); ++c)
            m_v.insert(QStringLiteral("%1:%2:%3").arg(nome, k, q->field(c).name().toUpper()), textoDe(q->valueAt(r, c)));
    }
    delete m_fm.data();
}

void TestEstradasRelatorios::reports_data()
{
    QTest::addColumn<Mundo>("mundo");
    QTest::addColumn<QString>("comando");
    QTest::addColumn<QStringList>("filtros"); ///< box=text typed ({hoje}: today); list:box=item picked;
                                              ///< check:box ticked (check:box=Nao cleared); opt:group=option clicked
    QTest::addColumn<QString>("chave");       ///< the column that tells the rows apart
    QTest::addColumn<QStringList>("linhas");  ///< every row found: column=expected;...
    QTest::addColumn<QStringList>("somas");   ///< the columns whose total the footer shows

    const auto periodo = [](const char *emp, const char *d1, const char *d2, const char *empresa) {
        return QStringList{QStringLiteral("%1=%2").arg(QLatin1String(emp), QLatin1String(empresa)),
                           QStringLiteral("%1={hoje}").arg(QLatin1String(d1)),
                           QStringLiteral("%1={hoje}").arg(QLatin1String(d2))};
    };
    const QStringList ftDemo = periodo("EdPsqCodEmp", "EdPsqDteFt1", "EdPsqDteFt2", "40");

    // The commercial notes sent: products, note, taxes and freight as authorised; the cancelled
    // one is not issued any more.
    QTest::newRow("resumo de saidas") << Mundo::Demo << "FAT02030101" << ftDemo << "NRONFS"
        << QStringList{"NRONFS=nf2001;APECLI=ape401;TOTFAT=vprod2001;TOTGER=vnf2001;TOTICM=vicms2001;TOTIPI=vipi2001;"
                       "TOTPIS=vpis2001;TOTCOF=vcof2001;TOTFRT=vfrete2001;SITFAT=Faturado",
                       "NRONFS=nf2003;APECLI=ape403;TOTFAT=vprod2003;TOTGER=vnf2003;TOTICM=vicms2003;TOTIPI=vipi2003;"
                       "TOTPIS=vpis2003;TOTCOF=vcof2003;TOTFRT=vfrete2003;SITFAT=Faturado"}
        << QStringList{"TOTFAT", "TOTGER", "TOTICM", "TOTIPI"};
    // Found by the state and the client the notes were issued to.
    QTest::newRow("resumo de saidas, RJ") << Mundo::Demo << "FAT02030101" << (ftDemo + QStringList{"list:EdPsqUfeRes=RJ"})
        << "NRONFS" << QStringList{"NRONFS=nf2003;APECLI=ape403;TOTGER=vnf2003"} << QStringList{"TOTGER"};
    QTest::newRow("resumo de saidas, cliente 401") << Mundo::Demo << "FAT02030101"
        << (ftDemo + QStringList{"EdPsqCodCli=401"}) << "NRONFS"
        << QStringList{"NRONFS=nf2001;APECLI=ape401;TOTGER=vnf2001"} << QStringList{"TOTGER"};
    // The cancelled one: its totals, the day, the reason and the clerk who cancelled it.
    QTest::newRow("resumo de canceladas") << Mundo::Demo << "FAT02030102" << ftDemo << "NRONFS"
        << QStringList{"NRONFS=nf2002;APECLI=ape402;NUMRES=2002;TOTGER=vnf2002;TOTICM=vicms2002;TOTIPI=vipi2002;"
                       "DTCFAT={dia};OBSCFT=PEDIDO DESFEITO PELO CLIENTE;LOGUSU=login11"}
        << QStringList{"TOTGER", "TOTICM", "TOTIPI"};
    // The items of the releases invoiced (the cancelled one no more), by client and item.
    QTest::newRow("itens faturados") << Mundo::Demo << "FAT02030103" << ftDemo << "CLIENTE|ITEM"
        << QStringList{"CLIENTE=0000401-{ape401};ITEM=001.0001.00001-PARAFUSO SEXTAVADO 1/4 X 2;ULTQTS=200",
                       "CLIENTE=0000401-{ape401};ITEM=002.0001.00001-ESMALTE SINTETICO BRANCO 3,6L;ULTQTS=3",
                       "CLIENTE=0000403-{ape403};ITEM=002.0001.00001-ESMALTE SINTETICO BRANCO 3,6L;ULTQTS=20"}
        << QStringList{};
    // "Total Faturado" of a billed release: its note's total as authorised, with the IPI the
    // note charged and the freight typed in the NF-e data editor after the issue.
    QTest::newRow("pedidos faturados") << Mundo::Demo << "FAT020307" << ftDemo << "NUMRES"
        << QStringList{"NUMRES=2001;NRONFS=nf2001;TOTGER=vnf2001;NOMCLI=00401-{ape401}",
                       "NUMRES=2003;NRONFS=nf2003;TOTGER=vnf2003;NOMCLI=00403-{ape403}"}
        << QStringList{"TOTGER"};
    QTest::newRow("custos") << Mundo::Demo << "FAT020303" << ftDemo << "NRONFS"
        << QStringList{"NRONFS=nf2001;NUMRES=2001;TOTGER=vnf2001;TOTIPI=vipi2001",
                       "NRONFS=nf2003;NUMRES=2003;TOTGER=vnf2003;TOTIPI=vipi2003"}
        << QStringList{};
    QTest::newRow("faturamento diario") << Mundo::Demo << "FAT020305"
        << periodo("EdPsqCodEmp", "EdPsqDteFat1", "EdPsqDteFat2", "40") << "NRONFS"
        << QStringList{"NRONFS=nf2001;TOTGER=vnf2001", "NRONFS=nf2003;TOTGER=vnf2003"} << QStringList{};
    // Per state: billed what was released and sold (the cancelled note too, billed and cancelled
    // today), the notes' ICMS debited; the cancelled one back with its ICMS, beside the demo's own
    // returns of today.
    QTest::newRow("mapa por estado") << Mundo::Demo << "FAT02030802"
        << periodo("EdPsqCodEmp", "EdPsqDteres1", "EdPsqDteres2", "40") << "UFERES"
        << QStringList{"UFERES=RJ;TOTFAT=lib2003;TOTICM=vicms2003;TOTDEV=0;TOTDIC=0",
                       "UFERES=SP;TOTFAT=lib2001+lib2002;TOTICM=vicms2001+vicms2002;"
                       "TOTDEV=antes:SP:TOTDEV+lib2002;TOTDIC=antes:SP:TOTDIC+vicms2002"}
        << QStringList{"TOTFAT", "TOTICM", "TOTDEV", "TOTDIC"};
    const QStringList grDemo = periodo("EdPsqCodEmp", "EdPsqDteGr1", "EdPsqDteGr2", "40");
    QTest::newRow("outras emitidas") << Mundo::Demo << "FAT02030201" << grDemo << "NRONFS"
        << QStringList{"NRONFS=nfOutra;APECLI=ape401;TOTFAT=vprodOutra;TOTGER=vnfOutra;TOTICM=vicmsOutra;"
                       "TOTIPI=vipiOutra;TOTPIS=vpisOutra;TOTCOF=vcofOutra"}
        << QStringList{"TOTFAT", "TOTGER", "TOTICM", "TOTIPI"};
    QTest::newRow("outras canceladas") << Mundo::Demo << "FAT02030202" << grDemo << "NRONFS"
        << QStringList{"NRONFS=nfOutraCancelada;APECLI=ape401;TOTGER=vnfOutraCancelada;"
                       "TOTICM=vicmsOutraCancelada;TOTIPI=vipiOutraCancelada;DTCGER={dia};OBCGER=REMESSA DESFEITA;"
                       "LOGUSU=login11"}
        << QStringList{"TOTGER", "TOTICM", "TOTIPI"};

    // The paper company: release 1001 (São Paulo) printed, 1002 (Rio de Janeiro) printed and
    // cancelled, an other-type note printed; each row as the note's form saved it. In the state
    // map the company's own returns of today (one without an order's state) stay as they were.
    const QStringList ftPapel = periodo("EdPsqCodEmp", "EdPsqDteFt1", "EdPsqDteFt2", "1");
    QTest::newRow("papel: resumo de saidas") << Mundo::Papel << "FAT02030101" << ftPapel << "NRONFS"
        << QStringList{"NRONFS=nf1001;APECLI=ape101;NUMRES=1001;TOTFAT=totfat1001;TOTGER=totger1001;TOTICM=toticm1001;"
                       "TOTIPI=totipi1001;TOTPIS=totpis1001;TOTCOF=totcof1001;TOTFRT=totfrt1001;SITFAT=Faturado"}
        << QStringList{"TOTFAT", "TOTGER", "TOTICM", "TOTIPI", "TOTPIS", "TOTCOF", "TOTFRT"};
    QTest::newRow("papel: resumo de canceladas") << Mundo::Papel << "FAT02030102" << ftPapel << "NRONFS"
        << QStringList{"NRONFS=nf1002;APECLI=ape103;NUMRES=1002;TOTLIB=lib1002;TOTGER=totger1002;TOTICM=toticm1002;"
                       "TOTIPI=totipi1002;DTCFAT={dia};OBSCFT=CLIENTE DESISTIU DA COMPRA;LOGUSU=DEMO"}
        << QStringList{"TOTLIB", "TOTGER", "TOTICM", "TOTIPI"};
    QTest::newRow("papel: itens faturados") << Mundo::Papel << "FAT02030103" << ftPapel << "CLIENTE|ITEM"
        << QStringList{"CLIENTE=0000101-{ape101};ITEM=001.0001.00001-PARAFUSO SEXTAVADO 1/4 X 2;ULTQTS=100",
                       "CLIENTE=0000101-{ape101};ITEM=001.0002.00001-DOBRADICA 3 POL CROMADA;ULTQTS=7",
                       "CLIENTE=0000101-{ape101};ITEM=002.0001.00001-ESMALTE SINTETICO BRANCO 3,6L;ULTQTS=3"}
        << QStringList{};
    QTest::newRow("papel: pedidos faturados") << Mundo::Papel << "FAT020307" << ftPapel << "NUMRES"
        << QStringList{"NUMRES=1001;NRONFS=nf1001;TOTGER=totger1001;NOMCLI=00101-{ape101}"} << QStringList{"TOTGER"};
    QTest::newRow("papel: custos") << Mundo::Papel << "FAT020303" << ftPapel << "NRONFS"
        << QStringList{"NRONFS=nf1001;NUMRES=1001;TOTGER=totger1001;TOTIPI=totipi1001"} << QStringList{};
    QTest::newRow("papel: faturamento diario") << Mundo::Papel << "FAT020305"
        << periodo("EdPsqCodEmp", "EdPsqDteFat1", "EdPsqDteFat2", "1") << "NRONFS"
        << QStringList{"NRONFS=nf1001;TOTGER=totger1001"} << QStringList{};
    // A release cancelled in the month it was billed stays out even when the cancelled ones count.
    QTest::newRow("papel: faturamento diario, com canceladas") << Mundo::Papel << "FAT020305"
        << (periodo("EdPsqCodEmp", "EdPsqDteFat1", "EdPsqDteFat2", "1") + QStringList{"check:ckIgnorarCanceladas"})
        << "NRONFS" << QStringList{"NRONFS=nf1001;TOTGER=totger1001"} << QStringList{};
    QTest::newRow("papel: mapa por estado") << Mundo::Papel << "FAT02030802"
        << periodo("EdPsqCodEmp", "EdPsqDteres1", "EdPsqDteres2", "1") << "UFERES"
        << QStringList{"UFERES=;TOTFAT=0;TOTICM=0;TOTDEV=antes::TOTDEV+0;TOTDIC=antes::TOTDIC+0",
                       "UFERES=SP;TOTFAT=lib1001;TOTICM=toticm1001;TOTDEV=antes:SP:TOTDEV+0;TOTDIC=antes:SP:TOTDIC+0",
                       "UFERES=RJ;TOTFAT=lib1002;TOTICM=toticm1002;TOTDEV=antes:RJ:TOTDEV+lib1002;"
                       "TOTDIC=antes:RJ:TOTDIC+toticm1002"}
        << QStringList{"TOTFAT", "TOTICM", "TOTDEV", "TOTDIC"};
    QTest::newRow("papel: outras emitidas") << Mundo::Papel << "FAT02030201"
        << periodo("EdPsqCodEmp", "EdPsqDteGr1", "EdPsqDteGr2", "1") << "NRONFS"
        << QStringList{"NRONFS=nfOutraPapel;APECLI=ape101;TOTFAT=totit1OutraPapel;TOTGER=totge1OutraPapel;"
                       "TOTICM=totic1OutraPapel;TOTIPI=totip1OutraPapel;TOTPIS=totpisOutraPapel;TOTCOF=totcofOutraPapel"}
        << QStringList{"TOTFAT", "TOTGER", "TOTICM", "TOTIPI"};

    QTest::newRow("papel: outras canceladas") << Mundo::Papel << "FAT02030202"
        << periodo("EdPsqCodEmp", "EdPsqDteGr1", "EdPsqDteGr2", "1") << "NRONFS"
        << QStringList{"NRONFS=nfOutraPapelCancelada;APECLI=ape101;TOTGER=totge1OutraPapelCancelada;"
                       "TOTICM=totic1OutraPapelCancelada;TOTIPI=totip1OutraPapelCancelada;DTCGER={dia};"
                       "OBCGER=REMESSA NAO SAIU;LOGUSU=DEMO"}
        << QStringList{"TOTGER", "TOTICM", "TOTIPI"};
    // The tax maps of the day: the printed notes' totals and taxes out, beside the company's own
    // returns of today and the customers' confirmed notes (their typed totals) coming in. "Descontar Substituição Tributária", ticked when the ICMS map
    // opens, leaves out the other-type note (its item is under substitution); cleared, it counts.
    const QStringList maDia = periodo("EdPsqCodEmp", "EdPsqDteres1", "EdPsqDteres2", "1");
    QTest::newRow("papel: mapa do icms") << Mundo::Papel << "FAT02030801" << maDia << "DTEMOV"
        << QStringList{"DTEMOV={dia};TOTVEN=antesFAT02030801:TOTVEN+totger1001;TOTDIC=antesFAT02030801:TOTDIC+toticm1001;"
                       "TOTCMP=antesFAT02030801:TOTCMP+totge1Cliente+totge1ClienteNaoConferida;"
                       "TOTCIC=antesFAT02030801:TOTCIC+totic1Cliente+totic1ClienteNaoConferida"}
        << QStringList{"TOTVEN", "TOTDIC", "TOTCMP", "TOTCIC"};
    QTest::newRow("papel: mapa do icms, com substituicao") << Mundo::Papel << "FAT02030801"
        << (maDia + QStringList{"check:CheckBox1=Nao"}) << "DTEMOV"
        << QStringList{"DTEMOV={dia};TOTVEN=antesFAT02030801:TOTVEN+totger1001+totge1OutraPapel;"
                       "TOTDIC=antesFAT02030801:TOTDIC+toticm1001+totic1OutraPapel"}
        << QStringList{"TOTVEN", "TOTDIC"};
    // Only products of codes "9..." count in the IPI map: none of these notes.
    QTest::newRow("papel: mapa do ipi") << Mundo::Papel << "FAT02030803" << maDia << "DTEMOV" << QStringList{}
        << QStringList{};
    // Every outgoing note of the day in one list ("Tipo de Operação :" "Saida", as it opens): the
    // printed ones (the commercial note and the other-type one; not the customers' incoming
    // notes), then with "Canceladas" ticked the cancelled ones.
    const QStringList ftGlobal = periodo("EdPsqCodEmp", "EdPsqDteFt1", "EdPsqDteFt2", "1");
    QTest::newRow("papel: global") << Mundo::Papel << "FAT020310" << ftGlobal << "NRONFS|MODPFA"
        << QStringList{"NRONFS=nf1001;MODPFA=Vendas;DTEFAT={dia};DTENFE=;APECLI=nom101;TOTFAT=totfat1001;"
                       "TOTGER=totger1001;TOTICM=toticm1001;TOTIPI=totipi1001;TOTPIS=totpis1001;TOTCOF=totcof1001",
                       "NRONFS=nfOutraPapel;MODPFA=modOutraPapel;DTEFAT={dia};DTENFE=;APECLI=nom101;TOTFAT=totit1OutraPapel;"
                       "TOTGER=totge1OutraPapel;TOTICM=totic1OutraPapel;TOTIPI=totip1OutraPapel;"
                       "TOTPIS=totpisOutraPapel;TOTCOF=totcofOutraPapel"}
        << QStringList{"TOTFAT", "TOTGER", "TOTICM", "TOTIPI", "TOTPIS", "TOTCOF"};
    // A paper note has no transmission date: a transmission period leaves them all out.
    QTest::newRow("papel: global, transmitidas") << Mundo::Papel << "FAT020310"
        << (ftGlobal + QStringList{"EdPsqDteNf1={hoje}", "EdPsqDteNf2={hoje}"}) << "NRONFS|MODPFA" << QStringList{}
        << QStringList{};
    QTest::newRow("papel: global, canceladas") << Mundo::Papel << "FAT020310"
        << (ftGlobal + QStringList{"check:ckCanceladas"}) << "NRONFS|MODPFA"
        << QStringList{"NRONFS=nf1002;MODPFA=Vendas;APECLI=nom103;TOTFAT=totfat1002;TOTGER=totger1002;"
                       "TOTICM=toticm1002;TOTIPI=totipi1002",
                       "NRONFS=nfOutraPapelCancelada;MODPFA=modOutraPapel;APECLI=nom101;TOTFAT=totit1OutraPapelCancelada;"
                       "TOTGER=totge1OutraPapelCancelada;TOTICM=totic1OutraPapelCancelada;TOTIPI=totip1OutraPapelCancelada"}
        << QStringList{"TOTGER", "TOTICM", "TOTIPI"};
    // "Entrada": the customers' confirmed notes (checked or not; the one being entered is no note
    // yet) with the totals typed from their paper; with "Canceladas" ticked the cancelled one.
    QTest::newRow("papel: global, entradas") << Mundo::Papel << "FAT020310"
        << (ftGlobal + QStringList{"list:EdPsqTipOpe=Entrada"}) << "NRONFS|MODPFA"
        << QStringList{"NRONFS=nfCliente;MODPFA=Devolucao;DTEFAT={dia};DTENFE=;APECLI=nom101;TOTFAT=totit1Cliente;"
                       "TOTGER=totge1Cliente;TOTICM=totic1Cliente;TOTIPI=totip1Cliente;TOTPIS=totpisCliente;"
                       "TOTCOF=totcofCliente",
                       "NRONFS=nfClienteNaoConferida;MODPFA=Devolucao;DTEFAT={dia};DTENFE=;APECLI=nom101;"
                       "TOTFAT=totit1ClienteNaoConferida;TOTGER=totge1ClienteNaoConferida;TOTICM=totic1ClienteNaoConferida;"
                       "TOTIPI=totip1ClienteNaoConferida;TOTPIS=totpisClienteNaoConferida;TOTCOF=totcofClienteNaoConferida"}
        << QStringList{"TOTFAT", "TOTGER", "TOTICM", "TOTIPI", "TOTPIS", "TOTCOF"};
    QTest::newRow("papel: global, entradas canceladas") << Mundo::Papel << "FAT020310"
        << (ftGlobal + QStringList{"list:EdPsqTipOpe=Entrada", "check:ckCanceladas"}) << "NRONFS|MODPFA"
        << QStringList{"NRONFS=nfClienteCancelada;MODPFA=Devolucao;APECLI=nom101;TOTFAT=totit1ClienteCancelada;"
                       "TOTGER=totge1ClienteCancelada;TOTICM=totic1ClienteCancelada;TOTIPI=totip1ClienteCancelada"}
        << QStringList{"TOTGER", "TOTICM", "TOTIPI"};
    // The return of ten screws at 2,50 (ICMS 18%) on invoice 9001 of release 501, with its paper
    // entry note: the returns of the period, the items returned, the state map's credit.
    const QStringList crDev = periodo("EdPsqCodEmp", "EdPsqDteCr1", "EdPsqDteCr2", "1");
    QTest::newRow("devolucoes de pedidos") << Mundo::Devolucao << "FAT02030601" << crDev << "NUMRES"
        << QStringList{"NUMRES=501;NUMNFS=9001;NFSCLI=nfEntrada;DTEDEV={dia};TOTDEV=25.00;TOTIPI=0;"
                       "NOMCLI=00101-PAULISTA;NOMVEN=00007-VENDEDOR"}
        << QStringList{"TOTDEV", "TOTIPI"};
    // The credit by settlement on the same order: the order, the invoice and the credit as typed,
    // the client and seller by their short names, the clerk's login, born "Indeferido".
    QTest::newRow("devolucoes por acertos") << Mundo::Devolucao << "FAT02030602" << crDev << "NUMRES"
        << QStringList{"NUMRES=501;DTERES=01/03/2026;NUMNFS=9001;DTECRE={dia};NOMCLI=00101-PAULISTA;"
                       "NOMVEN=00007-VENDEDOR;TOTCRE=1234.56;OBSCRE=ACERTO DE FRETE;LOGUSU=005-BALCAO;SITCRE=Indeferido"}
        << QStringList{"TOTCRE=1234.56"};
    QTest::newRow("devolucoes por acertos, diferidas") << Mundo::Devolucao << "FAT02030602"
        << (crDev + QStringList{"opt:rgStatus=Diferido"}) << "NUMRES" << QStringList{} << QStringList{};
    QStringList itensDev = periodo("EdPsqCodEmp", "EdPsqDteres1", "EdPsqDteres2", "1");
    itensDev << QStringLiteral("EdCodClp="); // the class the form offers ("1") left out
    QTest::newRow("itens devolvidos") << Mundo::Devolucao << "FAT02050501" << itensDev << "CODITE"
        << QStringList{"CODITE=A-001.0001.00001;QTDDEV=10;QTDRMA=0;TOTDEV=25.00"} << QStringList{"TOTDEV"};
    QTest::newRow("itens devolvidos por cliente") << Mundo::Devolucao << "FAT02050504" << itensDev << "CODPRO"
        << QStringList{"CODPRO=00001;CLIENTE=00101-CLIENTE PAULISTA LTDA;QTDDEV=10;QTDRMA=0;TOTDEV=25.00"}
        << QStringList{};
    QTest::newRow("mapa por estado, devolucao") << Mundo::Devolucao << "FAT02030802"
        << periodo("EdPsqCodEmp", "EdPsqDteres1", "EdPsqDteres2", "1") << "UFERES"
        << QStringList{"UFERES=SP;TOTFAT=0;TOTICM=0;TOTDEV=25.00;TOTDIC=4.50"}
        << QStringList{"TOTFAT", "TOTICM", "TOTDEV", "TOTDIC"};

    // The packing list of two of items 00001 (12,50) and 00003 (3,00) sent to supplier 1: both
    // still to come back, nothing received yet; the RMA stock what the issue left of it (00003:
    // 4 less 2; 00001 had 1, all of it sent).
    QTest::newRow("romaneios pendentes") << Mundo::Romaneio << "FAT02050503"
        << periodo("EdPsqCodEmp", "EdPsqDtePed1", "EdPsqDtePed2", "2") << "CODITE"
        << QStringList{"CODITE=7-010.0001.00001;NUMPED=1;NRONFS=1;QTPPE2=2;QTRPE2=0;SLDPE2=2;TOTNAT=25.00",
                       "CODITE=7-010.0001.00003;NUMPED=1;NRONFS=1;QTPPE2=2;QTRPE2=0;SLDPE2=2;TOTNAT=6.00"}
        << QStringList{"TOTNAT=vprodRma"};
    QTest::newRow("estoque rma") << Mundo::Romaneio << "FAT02050502" << QStringList{"EdPsqCodEmp=2"} << "CODITE"
        << QStringList{"CODITE=7-010.0001.00003;QTDRMA=2;TOTAL=6.00"} << QStringList{"TOTAL"};
}

void TestEstradasRelatorios::reports()
{
    QFETCH(Mundo, mundo);
    QFETCH(QString, comando);
    QFETCH(QStringList, filtros);
    QFETCH(QString, chave);
    QFETCH(QStringList, linhas);
    QFETCH(QStringList, somas);
    fazMundo(mundo);
    if (QTest::currentTestFailed())
        return;
    Respostas::limpa();

    seleciona(comando, filtros);
    if (QTest::currentTestFailed())
        return;
    Query *q = m_fm->consulta;

    // The rows found, by their key.
    const QStringList colunasChave = chave.split(u'|');
    const auto chaveDa = [&](const std::function<QString(const QString &)> &de) {
        QStringList partes;
        for (const QString &c : colunasChave)
            partes << de(c);
        return partes.join(u'|');
    };
    QHash<QString, int> achadas;
    for (int r = 0; r < q->recordCount(); ++r) {
        const QString k = chaveDa([&](const QString &c) {
            const auto *f = q->findField(c);
            return f ? textoDe(q->valueAt(r, f->index())) : QStringLiteral("(sem %1)").arg(c);
        });
        QVERIFY2(!achadas.contains(k), qPrintable(QStringLiteral("%1 listada duas vezes").arg(k)));
        achadas.insert(k, r);
    }
    QStringList esperadas;
    QHash<QString, Decimal> totais;
    for (const QString &linha : linhas) {
        QHash<QString, QString> campos;
        for (const QString &par : linha.split(u';'))
            campos.insert(par.section(u'=', 0, 0), valor(par.section(u'=', 1)));
        const QString k = chaveDa([&](const QString &c) { return campos.value(c); });
        esperadas << k;
        QVERIFY2(achadas.contains(k), qPrintable(QStringLiteral("%1 %2 não listada; listadas: %3")
                                                     .arg(chave, k, QStringList(achadas.keys()).join(u','))));
        const int r = achadas.value(k);
        for (auto it = campos.cbegin(); it != campos.cend(); ++it) {
            const auto *c = q->findField(it.key());
            QVERIFY2(c, qPrintable(it.key()));
            const QString lido = textoDe(q->valueAt(r, c->index()));
            if (numero(it.value())) {
                const QString l = emCentavos(lido.isEmpty() ? QStringLiteral("0") : lido);
                QVERIFY2(l == emCentavos(it.value()), qPrintable(QStringLiteral("%1 %2: %3 lido, %4 esperado")
                                                                    .arg(k, it.key(), l, emCentavos(it.value()))));
                totais[it.key()] = totais.value(it.key()) + Decimal::fromC(it.value()).value_or(Decimal());
            } else {
                QVERIFY2(lido == it.value(), qPrintable(QStringLiteral("%1 %2: %3 lido, %4 esperado")
                                                           .arg(k, it.key(), lido, it.value())));
            }
        }
    }
    QStringList lidas = achadas.keys();
    lidas.sort();
    esperadas.sort();
    QCOMPARE(lidas, esperadas);
    // The footer's totals: the rows' figures added up.
    // (a column given with a figure: the total must be that figure as well).
    for (const QString &soma : somas) {
        const QString s = soma.section(u'=', 0, 0);
        if (soma.contains(u'='))
            QCOMPARE(totais.value(s).rounded(2).toString(), valor(soma.section(u'=', 1)));
        const QString texto = QStringLiteral("%1: %2").arg(m_fm->declaracao().tituloDe(s),
                                                            formatNumber(totais.value(s).rounded(2), kValor));
        QVERIFY2(m_fm->lbTotais->text().contains(texto), qPrintable(m_fm->lbTotais->text() + QStringLiteral(" / ") + texto));
    }
}

QTEST_MAIN(TestEstradasRelatorios)
#include "tst_estradas_relatorios.moc"
