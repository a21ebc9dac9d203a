// Sending an other-type NF-e through the one send road, from the send list made for its kind,
// through the NF-e program's stand-in: a shipment, a complementary note (its own verb and copy),
// an import with its declarations and a return, authorised and stored with the XML in one
// write; the denial, the rejection, the DPEC contingency and its send to SEFAZ; a company
// without its NF-e codes. The notes are inserted here as the issue leaves them ("Faturado",
// FLGNFE "Sim", ENVNFE "Nao") on the demo's NF-e company 40.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include "EsquemaNFe.h"
#include "Respostas.h"
#include "envio_fixture.h"
#include "outras_envio_fixture.h"
#include "ContadoresEnvio.h"
#include "TestDatabase.h"
#include "controls/FocusColor.h"
#include "controls/ThGrid.h"
#include "controls/JustificativaDPEC.h"
#include "nfe/ContratoNFe.h"
#include "nfe/ProgramaNFe.h"
#include "nfe/RespostaNFe.h"
#include "othernotes/OutrasNotas.h"
#include "othernotes/PassosOutraNota.h"
#include "othernotes/RegistroOutrasNotas.h"
#include "othernotes/TfmManIng.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/files/IniFile.h"
#include "platform/files/Paths.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/widgets/SilentAbort.h"
#include "frame/FormsRegistro.h"
#include "sending/EnviarNFeVenda.h"
#include "sending/EnvioServicoNFe.h"
#include "sending/FaixaCorrecaoItem.h"
#include "sending/RegistroEnvio.h"
#include "sending/TfmManCn1_NFE.h"
#include "sending/TfmManCn2_NFE.h"
#include "sending/TfmManLn7_NFE.h"
#include "services/ContextoLogin.h"
#include "services/Globais.h"
#include "services/SocketNFe.h"
#include "ServidorSocketTeste.h"
#include "SmtpSink.h"

using EnvioVenda::Desfecho;
Q_DECLARE_METATYPE(EnvioVenda::Desfecho)

using envio::digitaJustificativa;
using envio::kJustificativa;
using envio::leArquivo;
using envio::mostradas;

namespace {

QString programa() { return QStringLiteral(QUARVEL_NFE_PROGRAMA); }

} // namespace

using namespace outrasEnvio;

struct PastasNFe : envio::PastasNFe
{
    PastasNFe() : envio::PastasNFe(programa()) {}
};

class TestEnviaOutras : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<PastasNFe> m_pastas;
    std::unique_ptr<TfmManLn7_NFE> m_form;

    TfmManLn7_NFE &abreEm(int nro)
    {
        m_form = std::make_unique<TfmManLn7_NFE>(tipo(), nullptr);
        m_form->resize(1200, 700);
        m_form->show();
        QApplication::processEvents();
        if (!m_form->FatPed->locate(QStringLiteral("NRONFS"), nro))
            qFatal("note %d not listed", nro);
        return *m_form;
    }

private slots:
    void init()
    {
        TestKit::registraDocumentosAbertos();
        LimpaGlobais();
        qunsetenv(nfe::kVariavelResultado);
        m_db = std::make_unique<TestDatabase>(true);
        m_pastas = std::make_unique<PastasNFe>();
        ContextoAtual().codEmp = 40;
        ContextoAtual().codUsu = 7;
        gDireitos = QStringLiteral("SSSSS");
        padrao(QStringLiteral("CPL5949"), QStringLiteral("Complemento"));
        padrao(QStringLiteral("DEV5202"), QStringLiteral("Devolucoes"));
        padrao(QStringLiteral("IMP3102"), QStringLiteral("Importacao"), QStringLiteral("Entrada"));
    }
    void cleanup()
    {
        m_form.reset();
        qunsetenv(nfe::kVariavelResultado);
        const int pendentes = ModalRunner::pending();
        ModalRunner::clear();
        Respostas::limpa();
        m_pastas.reset();
        m_db.reset();
        LimpaGlobais();
        QCOMPARE(pendentes, 0);
    }

    // The list of the kind's notes waiting, then the whole road of each purpose: asked, sent by
    // its verb, authorised, stored with the XML byte for byte, out of the list; the NF-e holds
    // the purpose and what the note refers to. While the NF-e program works, the wait panel
    // says the note's information is being sent.
    void autorizada_data()
    {
        QTest::addColumn<QString>("padrao");
        QTest::addColumn<QString>("cfop");
        QTest::addColumn<QString>("verbo");
        QTest::addColumn<QStringList>("noXml");
        const QString ref = QStringLiteral("35250156789012000100550010000043210000432101");
        QTest::newRow("normal") << "OUT5949" << "5949" << "ENVIA 7701" << QStringList{"<finNFe>1</finNFe>"};
        QTest::newRow("complemento") << "CPL5949" << "5949" << "COMPLEMENTO 7701"
                                     << QStringList{"<finNFe>2</finNFe>", "<refNFe>" + ref + "</refNFe>", "<uCom>R$</uCom>"};
        QTest::newRow("devolução") << "DEV5202" << "5202" << "ENVIA 7701"
                                   << QStringList{"<finNFe>4</finNFe>", "<refNFe>" + ref + "</refNFe>"};
    }
    void autorizada()
    {
        QFETCH(QString, padrao);
        QFETCH(QString, cfop);
        insereNota(7701, padrao, cfop);
        if (padrao != QLatin1String("OUT5949"))
            referencia(7701, QStringLiteral("35250156789012000100550010000043210000432101"));
        TfmManLn7_NFE &f = abreEm(7701);
        QCOMPARE(f.windowTitle(), QStringLiteral("Quarvel - Envio Outros Tipos de Nota"));
        Respostas::sim(); // Confirma envio
        confirmaCompletude();
        Respostas::nao(); // no DANFE
        // The list is read again once by the send, the note completed on the way included.
        int leituras = 0;
        const QMetaObject::Connection lidas = connect(f.FatPed, &Query::stateChanged, this,
                                                      [&leituras](Query::State e) { leituras += e == Query::Browse; });
        qputenv(nfe::kVariavelResultado, "demora:1500");
        QStringList aguardes;
        QTimer olho;
        connect(&olho, &QTimer::timeout, this, [&] {
            if (f.pnMensag->isVisible() && !aguardes.contains(f.pnMensag->text()))
                aguardes << f.pnMensag->text();
        });
        olho.start(50);
        QTest::mouseClick(f.benviar, Qt::LeftButton);
        olho.stop();
        qunsetenv(nfe::kVariavelResultado);
        disconnect(lidas);
        QCOMPARE(leituras, 1);
        QCOMPARE(aguardes, QStringList{"Aguarde. Enviando informações da nota."});

        QVERIFY2(valor(7701, "ENVNFE").toString() == QLatin1String("Sim"), qPrintable(mostradas() + f.memo_erro->toPlainText()));
        QCOMPARE(valor(7701, "USUNFE").toInt(), 7);
        QCOMPARE(valor(7701, "SITGER").toString(), QString("Faturado"));
        const QString chave = valor(7701, "SEQNFE").toString();
        QVERIFY(nfe::chaveValida(chave));
        const QString arquivo = QDir(m_pastas->retorno).filePath(nfe::nomeXmlRetorno(7701, chave));
        const QByteArray xml = leArquivo(arquivo);
        QVERIFY(!xml.isEmpty());
        QCOMPARE(valor(7701, "ARQNFE").toByteArray(), xml);
        QCOMPARE(valor(7701, "NFETH").toInt(), 1);
        const nfe::LeituraRetorno lido = nfe::leRetornoXml(xml);
        QCOMPARE(valor(7701, "PRONFE").toString(), lido.retorno.protocolo);
        QCOMPARE(valor(7701, "DTEPNF").toDate(), lido.retorno.data);
        QCOMPARE(valor(7701, "HREPNF").toString(), lido.retorno.hora);
        const QString falhas = esquema::valida(xml, QStringLiteral("procNFe_v4.00.xsd")).join('\n');
        QVERIFY2(falhas.isEmpty(), qPrintable(falhas));
        QFETCH(QStringList, noXml);
        for (const QString &e : noXml)
            QVERIFY2(QString::fromUtf8(xml).contains(e), qPrintable(e));
        QFETCH(QString, verbo);
        QVERIFY2(m_pastas->log().contains(verbo), qPrintable(m_pastas->log()));
        QVERIFY(f.FatPed->isEmpty() || !f.FatPed->locate(QStringLiteral("NRONFS"), 7701));
        QVERIFY(f.isEnabled());
    }

    // The whole road: a note written in the entry goes through the three steps and the issue
    // (the number the company proposes), and the send list sends it as issued there; it is
    // authorised, and the NF-e carries the number, the nature and the item the road left.
    void emitidaPelaEstradaDasOutrasNotas()
    {
        insereNota(7710, QStringLiteral("OUT5949"), QStringLiteral("5949"), QStringLiteral("Saida"), false);
        const int proposto = Database::scalar(QStringLiteral("SELECT QTDNFS FROM GerEmp WHERE CODEMP = 40")).toInt() + 1;
        {
            QWidget dono;
            Query *ger = new Query(&dono, QStringLiteral("FatGer"));
            OutrasNotas::preparaCabecalho(*ger);
            auto *ds = new DataSource(&dono, ger, QStringLiteral("DsGer"));
            ds->setAutoEdit(false);
            OutrasNotas::abreCabecalho(*ger, ChaveNota{40, QDate(2026, 12, 13), 57710});
            ModalRunner::enqueue([](QDialog *d) { QTest::keyClick(d, Qt::Key_F12); }); // CFOP and transport
            ModalRunner::enqueue([](QDialog *d) { QTest::keyClick(d, Qt::Key_F12); }); // texts
            Respostas::ok(); // "Confirmar Documento Fiscal ?"
            int numero = 0;
            ModalRunner::enqueue([&numero](QDialog *d) {
                auto &ing = *qobject_cast<TfmManIng *>(d);
                numero = ing.EdNroNfs->text().toInt();
                Respostas::sim(); // the postings
                ing.bcontinuar->click();
            });
            QVERIFY2(outras::executaPassos(VarianteNota::NFe, *ger, ds, &dono, {}), qPrintable(mostradas()));
            QCOMPARE(numero, proposto);
        }
        QCOMPARE(valor(proposto, "SITGER").toString(), QString("Faturado"));
        QCOMPARE(valor(proposto, "ENVNFE").toString(), QString("Nao"));
        QCOMPARE(valor(proposto, "CODCF1").toString().remove('.'), QString("5949"));

        TfmManLn7_NFE &f = abreEm(proposto);
        // The note issued joined the waiting notes' counters, which the list shows.
        QCOMPARE(TestKit::contadoresDivergem(tipo()), QString());
        const int esperando = f.pnQtdReg->text().section(' ', 0, 0).toInt();
        QVERIFY(esperando > 0);
        Respostas::sim(); // Confirma envio
        confirmaCompletude();
        Respostas::nao(); // no DANFE
        QTest::mouseClick(f.benviar, Qt::LeftButton);
        QVERIFY2(valor(proposto, "ENVNFE").toString() == QLatin1String("Sim"),
                 qPrintable(mostradas() + f.memo_erro->toPlainText()));
        // Sent, it left them.
        QCOMPARE(TestKit::contadoresDivergem(tipo()), QString());
        QCOMPARE(f.pnQtdReg->text(), QStringLiteral("%1 Nota(s)").arg(esperando - 1));
        const QString chave = valor(proposto, "SEQNFE").toString();
        const QByteArray xml = leArquivo(QDir(m_pastas->retorno).filePath(nfe::nomeXmlRetorno(proposto, chave)));
        QCOMPARE(valor(proposto, "ARQNFE").toByteArray(), xml);
        const QString falhas = esquema::valida(xml, QStringLiteral("procNFe_v4.00.xsd")).join('\n');
        QVERIFY2(falhas.isEmpty(), qPrintable(falhas));
        const QString texto = QString::fromUtf8(xml);
        for (const QString &e : {QStringLiteral("<nNF>%1</nNF>").arg(proposto), QStringLiteral("<natOp>OUTRAS SAIDAS</natOp>"),
                                 QStringLiteral("<xProd>PARAFUSO SEXTAVADO 1/4 X 2</xProd>"), QStringLiteral("<CFOP>5949</CFOP>")})
            QVERIFY2(texto.contains(e), qPrintable(e));
    }

    // An import: the declarations and additions of the item, read from the database, reach the
    // NF-e with the import taxes; a declaration without its date is refused before anything goes.
    void importacao()
    {
        insereNota(7702, QStringLiteral("IMP3102"), QStringLiteral("3102"), QStringLiteral("Entrada"));
        Database::exec(QStringLiteral("UPDATE FinCli SET ID_FINPAI = 639, INDIC_ESTRANGEIRO = '30712345678', "
                                      "INDIC_IE = '9' WHERE CODCLI = 404"));
        Database::exec(QStringLiteral(
            "UPDATE FatGer SET CODCLI = 404, CGCCLI = NULL, INSCLI = NULL, UFFCLI = 'EX', UFECLI = 'EX', CEFCLI = NULL, "
            "CEPCLI = NULL, ID_FINUFF = 99, ID_FINCIF = 7, ID_FINUFE = 99, ID_FINCIE = 7, CIFCLI = 'EXTERIOR', "
            "CIDCLI = 'EXTERIOR', UFEMB = 'SP', LOCEMB = 'PORTO DE SANTOS' WHERE NUMGER = 57702"));
        Database::exec(QStringLiteral("UPDATE FatGe2 SET VLRBCII = 1000, VLRIMPII = 100, VLRDESPATU = 20, VLRIOF = 5 "
                                      "WHERE NUMGER = 57702"));
        // The import tax is part of the note's total: 340 + IPI 17 + II 100.
        Database::exec(QStringLiteral("UPDATE FatGer SET TOTIMPII = 100, BASIC1 = 340, TOTIT1 = 340, TOTGE1 = 457 "
                                      "WHERE NUMGER = 57702"));
        const QVariant item = idItem(7702);
        Database::exec(QStringLiteral("INSERT INTO DI (ID_DI, ID_CMPNF2, NUMDI, DATADI, LOCALDESEMB, UFDESEMB, DATADESEMB, "
                                      "CODEXPORT) VALUES (901, :i, '2612345678', NULL, 'PORTO DE SANTOS', 'SP', "
                                      "'2026-12-05', 'ACME-01')"),
                       {{QStringLiteral("i"), item}});
        Database::exec(QStringLiteral("INSERT INTO DIDET (ID_DI, NADICAO, NSEQADIC, CODFAB, VDESCDI) "
                                      "VALUES (901, 1, 1, 'FAB-A', 1.5)"));
        TfmManLn7_NFE &f = abreEm(7702);
        // Without its date the declaration stops the send, naming it; nothing is handed over.
        Respostas::sim();
        confirmaCompletude();
        Respostas::sim(); // abroad, no postal code: goes without a delivery address
        EnvioVenda::Resultado r = EnviarNFeVenda(f, EnvioVenda::kNormal);
        QCOMPARE(r.desfecho, Desfecho::Pendente);
        QVERIFY2(r.mensagem.contains(QStringLiteral("a declaração de importação 2612345678 não tem data de registro")),
                 qPrintable(r.mensagem));
        QVERIFY(!m_pastas->log().contains(QStringLiteral("ENVIA 7702")));
        QCOMPARE(valor(7702, "ENVNFE").toString(), QString("Nao"));

        Database::exec(QStringLiteral("UPDATE DI SET DATADI = '2026-12-01' WHERE ID_DI = 901"));
        f.batualizarClick();
        QVERIFY(f.FatPed->locate(QStringLiteral("NRONFS"), 7702));
        Respostas::sim();
        confirmaCompletude();
        Respostas::sim();
        Respostas::nao();
        r = EnviarNFeVenda(f, EnvioVenda::kNormal);
        QVERIFY2(r.desfecho == Desfecho::Autorizada, qPrintable(r.mensagem + f.memo_erro->toPlainText()));
        const QString xml = QString::fromUtf8(valor(7702, "ARQNFE").toByteArray());
        for (const char *e : {"<tpNF>0</tpNF>", "<nDI>2612345678</nDI>", "<dDI>2026-12-01</dDI>", "<nAdicao>1</nAdicao>",
                              "<cFabricante>FAB-A</cFabricante>", "<vDescDI>1.50</vDescDI>", "<vII>100.00</vII>",
                              "<vDespAdu>20.00</vDespAdu>"})
            QVERIFY2(xml.contains(QLatin1String(e)), e);
    }

    // Issued in DPEC contingency, then "DPEC -> SEFAZ" pressed on the note itself: the
    // confirmation "S" completes it, "N" leaves it in contingency with the family's box. A
    // company working through the NF-e service still sends it by the NF-e program (the service
    // takes the other-type notes' sends only). A note in contingency keeps its NF-e data. The
    // automatic mail goes out with the contingency issue already.
    void contingencia_data()
    {
        QTest::addColumn<bool>("confirma");
        QTest::addColumn<bool>("servico");
        QTest::newRow("CONFIRMA_ENV S") << true << false;
        QTest::newRow("CONFIRMA_ENV N") << false << false;
        QTest::newRow("CONFIRMA_ENV S, empresa pelo serviço") << true << true;
    }
    void contingencia()
    {
        QFETCH(bool, confirma);
        QFETCH(bool, servico);
        insereNota(7704, QStringLiteral("CPL5949"));
        referencia(7704, QStringLiteral("35250156789012000100550010000043210000432101"));
        SmtpSink sink;
        IniFile ini = m_pastas->ini();
        ini.writeString(QStringLiteral("E-mail"), QStringLiteral("host"), QStringLiteral("127.0.0.1"));
        ini.writeString(QStringLiteral("E-mail"), QStringLiteral("PortaSMTP"), QString::number(sink.porta()));
        ini.writeString(QStringLiteral("E-mail"), QStringLiteral("usuario"), QStringLiteral("nfe@demonfe.com.br"));
        ini.writeString(QStringLiteral("E-mail"), QStringLiteral("automatico"), QStringLiteral("1"));
        ini.writeString(nfe::kSecaoWebService, nfe::kAmbiente, QStringLiteral("1"));
        TfmManLn7_NFE &f = abreEm(7704);
        Respostas::sim();
        confirmaCompletude();
        digitaJustificativa();
        EnvioVenda::Resultado r = EnviarNFeVenda(f, EnvioVenda::kDpec);
        QCOMPARE(r.desfecho, Desfecho::Contingencia);
        QCOMPARE(r.email.enviados.size(), 1);
        QCOMPARE(sink.mensagens().size(), 1);
        QCOMPARE(sink.mensagens().first().para.last(), QStringLiteral("Compras@DrogariaPinheiros.com.br"));
        QCOMPARE(valor(7704, "ENVDPEC").toString(), QString("S"));
        QCOMPARE(valor(7704, "ENVNFE").toString(), QString("Nao"));
        QVERIFY(!valor(7704, "PROTDPEC").toString().isEmpty());
        // Contingency goes by the DPEC verb, whatever the purpose.
        QVERIFY(m_pastas->log().contains(QStringLiteral("DPEC 7704")));
        const QString chave = valor(7704, "SEQNFE").toString();
        QCOMPARE(chave.mid(34, 1), QString("4"));

        // The contingency XML lost: the NF-e program answers CONFIRMA_ENV "N".
        if (!confirma)
            QVERIFY(QFile::remove(QDir(m_pastas->retorno).filePath(nfe::nomeXmlRetorno(7704, chave))));
        if (servico)
            Database::exec(QStringLiteral("update FatPar set ENVIO_SERVICO = 'S'"));
        f.batualizarClick();
        QVERIFY(f.FatPed->locate(QStringLiteral("NRONFS"), 7704));
        QVERIFY(f.DPECSEFAZ->isVisible() && f.DPECSEFAZ->isEnabled());
        QVERIFY(!f.benviar->isEnabled());
        QVERIFY(!f.AlteraNFe->isEnabled());
        Respostas::limpa();
        Respostas::sim();
        if (confirma)
            Respostas::nao();
        else
            Respostas::ok();
        QTest::mouseClick(f.DPECSEFAZ, Qt::LeftButton);
        const QList<Respostas::Mensagem> vistas = Respostas::mostradas();
        QVERIFY(!vistas.isEmpty());
        QCOMPARE(vistas.first().texto(), QString("Realemnte deseja enviar NFe-DPEC para Sefaz?"));
        if (!confirma) {
            QCOMPARE(vistas.size(), 2);
            QCOMPARE(vistas.at(1).titulo, QString("DPEC -> SeFaz"));
            QCOMPARE(vistas.at(1).texto(), QString("Houve falha no envio do DPEC para o SeFaz falhou. Tente novamente."));
            QCOMPARE(vistas.at(1).botoes.size(), 1);
        }
        QCOMPARE(m_pastas->configIni().readString(nfe::kSecaoDpec, nfe::kConfirmaEnv), confirma ? QString("S") : QString("N"));
        QCOMPARE(valor(7704, "ENVNFE").toString(), confirma ? QString("Sim") : QString("Nao"));
        QCOMPARE(valor(7704, "SEQNFE").toString(), chave); // the note's own key, not another note's
        if (confirma)
            QCOMPARE(valor(7704, "PRONFE").toString().size(), 15);
    }

    // The menu command opens the list on the demo company's other-type notes waiting; the clerk
    // changes the volumes' kind in the completion dialog (a column of its own name in these
    // notes), sends, and the authorised NF-e carries it.
    void doMenuAteAutorizada()
    {
        registraOutrasNotas();
        RegistraFormulariosEnvio();
        std::unique_ptr<QWidget> w(CriaFormulario(QStringLiteral("FATOENVIO_NFE"), QStringLiteral("Envio da NF-e à SEFAZ"), nullptr));
        auto *f = qobject_cast<TfmManLn7_NFE *>(w.get());
        QVERIFY(f);
        QCOMPARE(f->objectName(), QStringLiteral("fmManGr1_NFE"));
        QCOMPARE(f->windowTitle(), QStringLiteral("Quarvel - Envio Outros Tipos de Nota"));
        f->resize(1366, 768);
        f->show();
        QApplication::processEvents();
        QVERIFY(f->FatPed->locate(QStringLiteral("NRONFS"), 4151));
        QVERIFY(!f->FatPe2->isEmpty());
        QCOMPARE(f->FatPe2->value(QStringLiteral("CODCFO")).toString().trimmed(), QStringLiteral("6949"));
        Respostas::sim();
        ModalRunner::enqueue([](QDialog *d) {
            auto *c = qobject_cast<TfmManCn1_NFE *>(d);
            QVERIFY(c);
            QCOMPARE(c->EdEspFat->text().trimmed(), QStringLiteral("CAIXA"));
            c->EdEspFat->setFocus();
            c->EdEspFat->selectAll();
            QTest::keyClicks(c->EdEspFat, QStringLiteral("PALETE"));
            QTest::keyClick(c->EdEspFat, Qt::Key_Tab);
            QTest::keyClick(d, Qt::Key_F12);
        });
        Respostas::nao(); // no DANFE
        QTest::mouseClick(f->benviar, Qt::LeftButton);
        QVERIFY2(valor(4151, "ENVNFE").toString() == QLatin1String("Sim"), qPrintable(mostradas() + f->memo_erro->toPlainText()));
        QCOMPARE(valor(4151, "ESPGER").toString(), QStringLiteral("PALETE"));
        const QString xml = QString::fromUtf8(valor(4151, "ARQNFE").toByteArray());
        QVERIFY2(xml.contains(QStringLiteral("<esp>PALETE</esp>")), qPrintable(xml.left(4000)));
        QVERIFY(xml.contains(QStringLiteral("<xNome>FARMACIA CARIOCA LTDA</xNome>")));
        QVERIFY(!f->FatPed->locate(QStringLiteral("NRONFS"), 4151));
    }

    // The dialog's CFOPs, recomputed from the items when it opens: the most frequent first,
    // the second (with "/" and the third) after; equal counts by code.
    void cfopsRecalculados_data()
    {
        QTest::addColumn<QStringList>("cfops");
        QTest::addColumn<QString>("cf1");
        QTest::addColumn<QString>("cf2");
        QTest::newRow("tres CFOPs") << QStringList{"5.102", "6.102", "5.102", "5.949", "6.102", "5.102"} << "5.102"
                                    << "6.102/5.949";
        QTest::newRow("quatro CFOPs, empate pelo codigo")
            << QStringList{"5.102", "5.102", "5.102", "6.102", "6.102", "5.949", "5.910"} << "5.102" << "6.102/5.910";
        QTest::newRow("dois empatados") << QStringList{"6.102", "5.102"} << "5.102" << "6.102";
        QTest::newRow("um CFOP: o segundo fica") << QStringList{"5.102", "5.102"} << "5.102" << "6.949";
    }
    void cfopsRecalculados()
    {
        QFETCH(QStringList, cfops);
        insereNota(7710, QStringLiteral("OUT5949"));
        Database::exec(QStringLiteral("UPDATE FatGer SET CODCF2 = '6.949' WHERE NUMGER = 57710"));
        Database::exec(QStringLiteral("DELETE FROM FatGe2 WHERE NUMGER = 57710"));
        for (const QString &c : cfops)
            Database::exec(QStringLiteral("INSERT INTO FatGe2 (CODEMP, DTEGER, NUMGER, CODCLP, CODGRU, CODSUB, CODPRO, CODCFO,"
                                          " QTPGE2, VLUGE2) VALUES (40, '2026-12-13', 57710, 'A', '001', '0001', '00001', :c, 1, 10)"),
                           {{QStringLiteral("c"), c}});
        const ChaveNota chave{40, QDate(2026, 12, 13), 57710};
        const TfmManCn2_NFE::Cfops r = TfmManCn2_NFE::recalculaCfops(tipo(), chave, QStringLiteral("5949"), QStringLiteral("6.949"));
        QTEST(r.cf1, "cf1");
        QTEST(r.cf2, "cf2");
        // The dialog shows them and F12 writes them.
        TfmManLn7_NFE &f = abreEm(7710);
        Respostas::sim();
        QString mostrado;
        ModalRunner::enqueue([&mostrado](QDialog *d) {
            auto *c = qobject_cast<TfmManCn2_NFE *>(d);
            QVERIFY(c);
            mostrado = c->EdCodCf1->text().trimmed() + QLatin1Char(' ') + c->EdCodCf2->text().trimmed();
            QVERIFY(!c->EdCodCf1->isEnabled());
            QTest::keyClick(d, Qt::Key_Escape);
        });
        QTest::mouseClick(f.benviar, Qt::LeftButton);
        QCOMPARE(mostrado, r.cf1 + QLatin1Char(' ') + r.cf2);
        // Esc wrote nothing.
        QCOMPARE(valor(7710, "CODCF1").toString().trimmed(), QStringLiteral("5949"));
        QCOMPARE(valor(7710, "ENVNFE").toString(), QStringLiteral("Nao"));
    }

    // F12 of the dialog: each required value missing stops it on its box with the message, and
    // nothing is sent.
    void conferenciasDoDialogo_data()
    {
        QTest::addColumn<QString>("ajuste");
        QTest::addColumn<bool>("semEntrega");
        QTest::addColumn<QString>("controle");
        QTest::addColumn<QString>("trecho");
        QTest::newRow("bairro de faturamento") << "BAFCLI = ''" << false << "EdBafCli" << "Bairro do faturamento.";
        QTest::newRow("cidade de faturamento") << "CIFCLI = ''" << false << "EdCifCli" << "Município do faturamento.";
        QTest::newRow("numero de faturamento") << "NRFCLI = ''" << false << "EdNrfCli" << "Nro do endereço do faturamento.";
        QTest::newRow("UF de faturamento") << "UFFCLI = '', ID_FINUFF = NULL" << false << "EdUffCli" << "Cód. UF do faturamento.";
        QTest::newRow("municipio de faturamento") << "CIFCLI = 'LUGAR NENHUM', ID_FINCIF = NULL" << false << "EdId_FinCif"
                                                  << "Cód. Município do faturamento.";
        QTest::newRow("UF da transportadora") << "ENDTRA = 'RUA DO PORTO', UFETRA = ''" << false << "EdUfeTra"
                                              << "UF Transportadora.";
        QTest::newRow("municipio da transportadora") << "ENDTRA = 'RUA DO PORTO', UFETRA = 'SP', ID_TRAUFE = 35, ID_TRACIE = NULL"
                                                     << false << "EdId_TraCie" << "Municipio Transportadora.";
        QTest::newRow("sem CEP de entrega, nao") << "CEPCLI = ''" << true << "EdCepCli" << "CEP de entrega.";
        QTest::newRow("entrega sem numero") << "NUMCLI = ''" << false << "EdNumCli" << "Nro do endereço de entrega.";
    }
    void conferenciasDoDialogo()
    {
        QFETCH(QString, ajuste);
        QFETCH(bool, semEntrega);
        QFETCH(QString, controle);
        QFETCH(QString, trecho);
        insereNota(7711, QStringLiteral("OUT5949"));
        Database::exec(QStringLiteral("UPDATE FatGer SET %1 WHERE NUMGER = 57711").arg(ajuste));
        TfmManLn7_NFE &f = abreEm(7711);
        Respostas::sim(); // Confirma envio
        QString foco;
        ModalRunner::enqueue([&foco](QDialog *d) {
            QVERIFY(qobject_cast<TfmManCn2_NFE *>(d));
            QTest::keyClick(d, Qt::Key_F12);
            foco = d->focusWidget() ? d->focusWidget()->objectName() : QString();
            QTest::keyClick(d, Qt::Key_Escape);
        });
        if (semEntrega)
            Respostas::nao(); // "Deseja realemnte emitir sem endereço de entrega."
        Respostas::ok();
        QTest::mouseClick(f.benviar, Qt::LeftButton);
        const QString texto = Respostas::ultima().texto();
        QVERIFY2(texto.startsWith(QStringLiteral("Campo de preenchimento obrigatório não informado.")), qPrintable(texto));
        QVERIFY2(texto.contains(trecho), qPrintable(texto));
        QCOMPARE(foco, controle);
        QCOMPARE(valor(7711, "ENVNFE").toString(), QStringLiteral("Nao"));
        QVERIFY(valor(7711, "SEQNFE").isNull());
    }

    // Freight, insurance and other expenses typed in the dialog: stored on the note, shared out
    // over its items to the cent, the note's total moved by them, and carried by the NF-e.
    void despesasDoDialogoNoXml()
    {
        insereNota(7712, QStringLiteral("OUT5949"));
        // A second item of 160.00: the amounts are shared 340 : 160.
        Database::exec(QStringLiteral(
            "INSERT INTO FatGe2 (CODEMP, DTEGER, NUMGER, SEQGE2, NROGE2, CODCLP, CODGRU, CODSUB, CODPRO, DESGE2, CODCFO, "
            "CLSIPI, CODST1, CODST2, CODUND, QTPGE2, VLUGE2, ICMGE2, IPIGE2, CSTIPI, TRBIPI, CSTPIS, TRBPIS, ALIQPIS, "
            "CSTCOF, TRBCOF, ALIQCOF) VALUES (40, '2026-12-13', 57712, 2, 2, 'A', '001', '0001', '00001', "
            "'PARAFUSO SEXTAVADO 1/4 X 2', '5949', '73181500', '0', '00', 'PC', 100, 1.6, 18, 5, '50', 'T', '01', '01', "
            "0.65, '01', '01', 3)"));
        const double totalAntes = valor(7712, "TOTGE1").toDouble();
        TfmManLn7_NFE &f = abreEm(7712);
        Respostas::sim();
        ModalRunner::enqueue([](QDialog *d) {
            auto *c = qobject_cast<TfmManCn2_NFE *>(d);
            QVERIFY(c);
            QCOMPARE(c->EdTotFrt->text().trimmed(), QStringLiteral("0,00"));
            for (auto [ed, texto] : {std::pair{c->EdTotFrt, "10"}, std::pair{c->EdTotSeg, "5"}, std::pair{c->EdTotDes, "2,5"}}) {
                ed->setFocus();
                ed->selectAll();
                QTest::keyClicks(ed, QString::fromLatin1(texto));
                QTest::keyClick(ed, Qt::Key_Tab);
            }
            QTest::keyClick(d, Qt::Key_F12);
        });
        Respostas::nao(); // no DANFE
        QTest::mouseClick(f.benviar, Qt::LeftButton);
        QVERIFY2(valor(7712, "ENVNFE").toString() == QLatin1String("Sim"), qPrintable(mostradas() + f.memo_erro->toPlainText()));
        QCOMPARE(valor(7712, "TOTFRT").toDouble(), 10.0);
        QCOMPARE(valor(7712, "TOTSEG").toDouble(), 5.0);
        QCOMPARE(valor(7712, "TOTOUTDESP").toDouble(), 2.5);
        QCOMPARE(valor(7712, "TOTGE1").toDouble(), totalAntes + 17.5);
        auto soma = [](const char *c) {
            return Database::scalar(QStringLiteral("select sum(%1) from FatGe2 where NUMGER = 57712").arg(QLatin1String(c))).toDouble();
        };
        QCOMPARE(soma("TOTFRT"), 10.0);
        QCOMPARE(soma("TOTSEG"), 5.0);
        QCOMPARE(soma("TOTOUTDESP"), 2.5);
        QCOMPARE(Database::scalar(QStringLiteral("select TOTFRT from FatGe2 where NUMGER = 57712 and NROGE2 = 1")).toDouble(), 6.8);
        const QByteArray xml = valor(7712, "ARQNFE").toByteArray();
        const QString falhas = esquema::valida(xml, QStringLiteral("procNFe_v4.00.xsd")).join('\n');
        QVERIFY2(falhas.isEmpty(), qPrintable(falhas));
        const QString t = QString::fromUtf8(xml);
        for (const char *e : {"<vFrete>10.00</vFrete>", "<vSeg>5.00</vSeg>", "<vOutro>2.50</vOutro>", "<vFrete>6.80</vFrete>"})
            QVERIFY2(t.contains(QLatin1String(e)), e);
    }

    // The NCM of the item correction strip: eight digits (dots aside), not all equal, or none.
    void ncmDaFaixa_data()
    {
        QTest::addColumn<QString>("ncm");
        QTest::addColumn<bool>("valido");
        QTest::newRow("com pontos") << "8471.30.12" << true;
        QTest::newRow("so digitos") << "84713012" << true;
        QTest::newRow("vazio") << "" << true;
        QTest::newRow("seis digitos") << "8471.30" << false;
        QTest::newRow("nove digitos") << "847130120" << false;
        QTest::newRow("oito zeros") << "00000000" << false;
        QTest::newRow("iguais com pontos") << "1111.11.11" << false;
    }
    void ncmDaFaixa()
    {
        QFETCH(QString, ncm);
        QTEST(FaixaCorrecaoItem::ncmValido(ncm), "valido");
    }

    // Space on the items opens the strip on the current item; Enter through its boxes writes
    // the item and goes on to the next; after the last item the strip closes and the list
    // shows what was written. A refused NCM keeps the strip on its item with nothing written.
    void faixaCorrigeItens()
    {
        insereNota(7713, QStringLiteral("OUT5949"));
        for (int nro : {2, 3})
            Database::exec(QStringLiteral(
                               "INSERT INTO FatGe2 (CODEMP, DTEGER, NUMGER, SEQGE2, NROGE2, CODCLP, CODGRU, CODSUB, CODPRO, "
                               "DESGE2, CODCFO, CLSIPI, CODST1, CODST2, CODUND, QTPGE2, VLUGE2) VALUES (40, '2026-12-13', "
                               "57713, :n, :n, 'A', '001', '0001', '00001', 'PARAFUSO', '5949', '73181500', '0', '00', 'PC', 1, 2)"),
                           {{QStringLiteral("n"), nro}});
        TfmManLn7_NFE &f = abreEm(7713);
        QVERIFY(f.pnalterar);
        QVERIFY(!f.pnalterar->isVisible());
        f.grFatPe2->setFocus();
        QTest::keyClick(f.grFatPe2, Qt::Key_Space);
        QCOMPARE(f.pnalterar->itemAtual(), 1);
        QVERIFY(!f.benviar->isEnabled());
        QCOMPARE(f.pnalterar->EdCodCfo->text(), QStringLiteral("5949"));
        QCOMPARE(f.pnalterar->pnCodIte->text(), QStringLiteral("A-001.0001.00001"));

        auto enterAteOFim = [&] {
            f.pnalterar->EdCodCfo->setFocus();
            for (QLineEdit *e : {f.pnalterar->EdCodCfo, f.pnalterar->EdClsIpi, f.pnalterar->EdCodSt1, f.pnalterar->EdCodSt2,
                                 f.pnalterar->EdCodUnd})
                QTest::keyClick(e, Qt::Key_Return);
        };
        // An NCM of six digits: refused on its box, nothing written.
        f.pnalterar->EdClsIpi->setText(QStringLiteral("8471.30"));
        Respostas::ok();
        enterAteOFim();
        QVERIFY2(Respostas::ultima().texto().startsWith(QStringLiteral("Conteudo invalido. O NCM tem 8 dígitos")),
                 qPrintable(Respostas::ultima().texto()));
        QCOMPARE(f.pnalterar->itemAtual(), 1);
        QCOMPARE(Database::scalar(QStringLiteral("select trim(CLSIPI) from FatGe2 where NUMGER = 57713 and NROGE2 = 1")).toString(),
                 QStringLiteral("73181500"));

        f.pnalterar->EdCodCfo->setText(QStringLiteral("5.102"));
        f.pnalterar->EdClsIpi->setText(QStringLiteral("8471.30.12"));
        enterAteOFim();
        QCOMPARE(f.pnalterar->itemAtual(), 2);
        enterAteOFim();
        QCOMPARE(f.pnalterar->itemAtual(), 3);
        f.pnalterar->EdCodUnd->setText(QStringLiteral("un"));
        enterAteOFim();
        QVERIFY(!f.pnalterar->isVisible());
        QVERIFY(f.benviar->isEnabled());
        QCOMPARE(Database::scalar(QStringLiteral("select trim(CODCFO) || ' ' || trim(CLSIPI) from FatGe2 where NUMGER = 57713 and NROGE2 = 1"))
                     .toString(),
                 QStringLiteral("5.102 8471.30.12"));
        QCOMPARE(Database::scalar(QStringLiteral("select trim(CODUND) from FatGe2 where NUMGER = 57713 and NROGE2 = 3")).toString(),
                 QStringLiteral("UN"));
        QVERIFY(f.FatPed->locate(QStringLiteral("NRONFS"), 7713));

        // Esc closes the strip without writing, and leaves the list open.
        f.grFatPe2->setFocus();
        QTest::keyClick(f.grFatPe2, Qt::Key_Space);
        QVERIFY(f.pnalterar->isVisible());
        f.pnalterar->EdCodCfo->setText(QStringLiteral("6.102"));
        QTest::keyClick(f.pnalterar->EdCodCfo, Qt::Key_Escape);
        QVERIFY(!f.pnalterar->isVisible());
        QVERIFY(f.isVisible());
        QCOMPARE(Database::scalar(QStringLiteral("select count(*) from FatGe2 where NUMGER = 57713 and CODCFO = '6.102'")).toInt(), 0);
    }

    // Through the NF-e service: the completion dialog first (Esc: nothing goes), then the
    // request names the note by its number under the kind's tag.
    void servicoComDialogo()
    {
        insereNota(7714, QStringLiteral("OUT5949"));
        ServidorSocketTeste servidor;
        Database::exec(QStringLiteral("update FatPar set ENVIO_SERVICO = 'S'"));
        IniFile cfg = m_pastas->configIni();
        cfg.writeString(QStringLiteral("SERVNFE"), QStringLiteral("IP"), QStringLiteral("127.0.0.1"));
        cfg.writeString(QStringLiteral("SERVNFE"), QStringLiteral("PORTA"), QString::number(servidor.porta()));
        cfg.writeString(QStringLiteral("SERVNFE"), QStringLiteral("CONECTAR"), QStringLiteral("Sim"));
        SocketNFePrincipal().CliSocket->abort();
        SocketNFePrincipal().ConfiguraSocketNFe();
        TfmManLn7_NFE &f = abreEm(7714);
        ModalRunner::enqueue([](QDialog *d) {
            QVERIFY(qobject_cast<TfmManCn2_NFE *>(d));
            QTest::keyClick(d, Qt::Key_Escape);
        });
        QTest::mouseClick(f.benviar, Qt::LeftButton);
        QVERIFY(f.FatPed->locate(QStringLiteral("NRONFS"), 7714));
        confirmaCompletude();
        QTest::mouseClick(f.benviar, Qt::LeftButton);
        const QByteArray esperado = "FATURA||FATGER_ENVIO||57714||3||";
        QVERIFY(servidor.esperaBytes(esperado.size()));
        QCOMPARE(servidor.recebidos(), esperado);
        QCOMPARE(valor(7714, "ENVNFE").toString(), QStringLiteral("Nao"));
        SocketNFePrincipal().CliSocket->abort();
    }

    // Charges that cannot change: a note whose issue posted its receivable, and a negative
    // amount. The database refuses, the dialog stays with the message and nothing is written.
    void despesasRecusadas_data()
    {
        QTest::addColumn<bool>("receber");
        QTest::addColumn<QString>("frete");
        QTest::addColumn<QString>("trecho");
        QTest::newRow("duplicatas lancadas") << true << "10" << "contas a receber";
        QTest::newRow("frete negativo") << false << "-10" << "Valor informado inválido.";
    }
    void despesasRecusadas()
    {
        QFETCH(bool, receber);
        QFETCH(QString, frete);
        QFETCH(QString, trecho);
        insereNota(7715, QStringLiteral("OUT5949"));
        if (receber)
            Database::exec(QStringLiteral("INSERT INTO FatGerLan (ID_FATGER, SEQLAN, CODEMP, DTEGER, TIPLAN, VALLAN)"
                                          " VALUES (57715, 1, 40, '2026-12-13', 'RECEBER', 357)"));
        TfmManLn7_NFE &f = abreEm(7715);
        Respostas::sim();
        ModalRunner::enqueue([frete](QDialog *d) {
            auto *c = qobject_cast<TfmManCn2_NFE *>(d);
            QVERIFY(c);
            c->EdTotFrt->setFocus();
            c->EdTotFrt->selectAll();
            QTest::keyClicks(c->EdTotFrt, frete);
            QTest::keyClick(c->EdTotFrt, Qt::Key_Tab);
            QTest::keyClick(d, Qt::Key_F12);
            QVERIFY(d->isVisible());
            QTest::keyClick(d, Qt::Key_Escape);
        });
        // The database's refusal reaches the application's handler (here, the test log).
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(trecho)));
        QTest::mouseClick(f.benviar, Qt::LeftButton);
        QCOMPARE(valor(7715, "TOTFRT").toDouble(), 0.0);
        QCOMPARE(valor(7715, "TOTGE1").toDouble(), 357.0);
        QCOMPARE(valor(7715, "ENVNFE").toString(), QStringLiteral("Nao"));
    }

    // The NF-e service names the note by its own id (its number, unique in the whole table),
    // under the kind's tag.
    void servicoPeloIdDaNota()
    {
        insereNota(7706, QStringLiteral("OUT5949"));
        const ChaveNota chave{40, QDate(2026, 12, 13), 57706};
        QCOMPARE(EnvioServicoNFe::mensagemImpressao(tipo(), chave), QStringLiteral("ORDAVIA||FATGER_IMPRIME||57706||"));
        QCOMPARE(tipo().chaveDe([](const QString &c) -> QVariant {
                     return c == QLatin1String("CODEMP") ? QVariant(40)
                          : c == QLatin1String("DTEGER") ? QVariant(QDate(2026, 12, 13))
                          : c == QLatin1String("NUMGER") ? QVariant(57706) : QVariant();
                 }),
                 chave);
    }

    // A company without its NF-e state, city or country code, or a client without its country:
    // the send stops with the message naming it, before anything is written.
    void empresaSemCodigos_data()
    {
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("UF") << "GerEmp.ID_FINUFE" << "Código da UF para emissão de NFe não informado no cadastro da empresa.";
        QTest::newRow("município") << "GerEmp.ID_FINCIE" << "Código de municipio para emissão de NFe não informado no cadastro da empresa.";
        QTest::newRow("país") << "GerEmp.ID_FINPAI" << "Código do país para emissão de NFe não informado no cadastro da empresa.";
        QTest::newRow("país do cliente") << "FinCli.ID_FINPAI"
                                         << "Código do Pais para emissão de NFe não informado no cadastro do Cliente.";
    }
    void empresaSemCodigos()
    {
        QFETCH(QString, coluna);
        insereNota(7705, QStringLiteral("OUT5949"));
        const QString tabela = coluna.section(QLatin1Char('.'), 0, 0);
        const bool empresa = tabela == QLatin1String("GerEmp");
        Database::exec(QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %4")
                           .arg(tabela, coluna.section(QLatin1Char('.'), 1), empresa ? QStringLiteral("NULL") : QStringLiteral("0"),
                                empresa ? QStringLiteral("CODEMP = 40") : QStringLiteral("CODCLI = 401")));
        TfmManLn7_NFE &f = abreEm(7705);
        Respostas::sim();
        confirmaCompletude();
        Respostas::ok();
        bool parou = false;
        try {
            EnviarNFeVenda(f, EnvioVenda::kNormal);
        } catch (const SilentAbort &) {
            parou = true;
        }
        QVERIFY(parou);
        QTEST(Respostas::ultima().texto(), "mensagem");
        QVERIFY(valor(7705, "SEQNFE").isNull());
        QVERIFY(m_pastas->log().isEmpty() || !m_pastas->log().contains(QStringLiteral("7705")));
    }

    // DPEC contingency through the NF-e service: the justification (its cancel ends the
    // command), stored with FLGATU "F" in one guarded write whose failure is shown; then the
    // transport and embarkation dialog (Esc: nothing goes); only its F12 sends the request of
    // mode 4, naming the note by the same id as mode 3 (servicoComDialogo). What reached the
    // socket is read up to a closing message sent after the command.
    void dpecPeloServico_data()
    {
        QTest::addColumn<QString>("caminho");
        QTest::addColumn<QByteArray>("pedido");
        QTest::addColumn<bool>("justificativaGravada");
        QTest::newRow("justificativa cancelada") << "cancela justificativa" << QByteArray() << false;
        QTest::newRow("dialogo cancelado") << "cancela dialogo" << QByteArray() << true;
        QTest::newRow("confirmado") << "confirma" << QByteArray("FATURA||FATGER_ENVIO||57720||4||") << true;
        QTest::newRow("nota enviada por outro terminal") << "falha gravacao" << QByteArray() << false;
    }
    void dpecPeloServico()
    {
        QFETCH(QString, caminho);
        QFETCH(QByteArray, pedido);
        QFETCH(bool, justificativaGravada);
        insereNota(7720, QStringLiteral("OUT5949"));
        ServidorSocketTeste servidor;
        Database::exec(QStringLiteral("update FatPar set ENVIO_SERVICO = 'S'"));
        IniFile cfg = m_pastas->configIni();
        cfg.writeString(QStringLiteral("SERVNFE"), QStringLiteral("IP"), QStringLiteral("127.0.0.1"));
        cfg.writeString(QStringLiteral("SERVNFE"), QStringLiteral("PORTA"), QString::number(servidor.porta()));
        cfg.writeString(QStringLiteral("SERVNFE"), QStringLiteral("CONECTAR"), QStringLiteral("Sim"));
        // This desk works in DPEC contingency: the list offers "Contigência DPEC".
        cfg.writeString(nfe::kSecaoNFe, QStringLiteral("ContingenciaDPEC"), QStringLiteral("Sim"));
        // The protocol an earlier contingency left must not pass for this one's.
        cfg.writeString(QStringLiteral("DPEC"), QStringLiteral("PROTOCOLO"), QStringLiteral("135000000000001"));
        SocketNFePrincipal().CliSocket->abort();
        SocketNFePrincipal().ConfiguraSocketNFe();
        TfmManLn7_NFE &f = abreEm(7720);
        QVERIFY(f.ContDPOEC->isVisible() && f.ContDPOEC->isEnabled());
        const QString flgAntes = valor(7720, "FLGATU").toString();
        QVERIFY(flgAntes != QLatin1String("F"));

        bool dialogo = false;
        if (caminho == QLatin1String("falha gravacao")) {
            Database::exec(QStringLiteral("UPDATE FatGer SET ENVNFE = 'Sim' WHERE NUMGER = 57720"));
            digitaJustificativa();
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("não está mais pendente de envio")));
        } else if (caminho == QLatin1String("cancela justificativa")) {
            ModalRunner::enqueue([](QDialog *d) {
                auto *j = qobject_cast<TfmJustificativaDPEC *>(d);
                QVERIFY(j);
                QTest::keyClicks(j->mmJustificativa, QString::fromLatin1(kJustificativa));
                Respostas::sim(); // "Deseja realmente abortar o envio de contigência?"
                QTest::mouseClick(j->btnCancelar, Qt::LeftButton);
            });
        } else {
            digitaJustificativa();
            const bool confirma = caminho == QLatin1String("confirma");
            ModalRunner::enqueue([&dialogo, confirma](QDialog *d) {
                dialogo = qobject_cast<TfmManCn2_NFE *>(d) != nullptr;
                QTest::keyClick(d, confirma ? Qt::Key_F12 : Qt::Key_Escape);
            });
        }
        QTest::mouseClick(f.ContDPOEC, Qt::LeftButton);
        QCOMPARE(dialogo, caminho == QLatin1String("confirma") || caminho == QLatin1String("cancela dialogo"));
        QCOMPARE(LeProtocoloDPEC(), QString());

        const QByteArray fim = "FIM||";
        EnvioServicoNFe::envia(QString::fromLatin1(fim));
        QVERIFY(servidor.esperaBytes(pedido.size() + fim.size()));
        QCOMPARE(servidor.recebidos(), pedido + fim);
        const QString just = valor(7720, "JUSTDPEC").toString();
        if (justificativaGravada) {
            QCOMPARE(just, QString::fromLatin1(kJustificativa));
            // Padded with blanks to 255 characters.
            QCOMPARE(valor(7720, "CHAR_LENGTH(JUSTDPEC)").toInt(), 255);
            QCOMPARE(valor(7720, "FLGATU").toString(), QStringLiteral("F"));
        } else {
            QVERIFY(just.trimmed().isEmpty());
            QCOMPARE(valor(7720, "FLGATU").toString(), flgAntes);
        }
        // The service sets the NF-e columns; the client sends only.
        QVERIFY(valor(7720, "ENVDPEC").toString().trimmed() != QLatin1String("S"));
        SocketNFePrincipal().CliSocket->abort();
    }
};

QTEST_MAIN(TestEnviaOutras)
#include "tst_envia_outras.moc"
