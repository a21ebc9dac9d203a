// Sending a commercial NF-e from the send list through the NF-e program's stand-in, on the demo
// notes of company 40: the authorised note stored whole (key, protocol, reason, receipt, the XML
// byte for byte) and gone from the list with its DANFE; a program that dies; a failed write of
// the key or of the authorisation; a second send after a lost reply; the automatic mail caught by
// the test kit's SMTP sink; the DPEC contingency road. The denial, the rejection, a program that
// hangs or leaves no reply, as every family meets them, are the commercial row of
// tst_envia_familias.

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>
#include <QXmlStreamReader>

#include "../invoice/nfe_comercial_fixture.h"
#include "../nfe/troca_fixture.h"
#include "Respostas.h"
#include "envio_fixture.h"
#include "SmtpSink.h"
#include "EsquemaNFe.h"
#include "TestDatabase.h"
#include "controls/JustificativaDPEC.h"
#include "controls/ThGrid.h"
#include "invoice/TFrmEditNfe.h"
#include "invoice/TfrmParEditNFe.h"
#include "invoice/TiposComerciais.h"
#include "nfe/LeitorPedido.h"
#include "nfe/ProgramaNFe.h"
#include "sending/EmailNFe.h"
#include "sending/RegistroEnvio.h"
#include "sending/EnviarNFeVenda.h"
#include "sending/TfmManCn1_NFE.h"
#include "sending/TfmManLn7_NFE.h"
#include "nfe/ContratoNFe.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/files/Paths.h"
#include "platform/files/Win1252.h"
#include "platform/widgets/ModalRunner.h"
#include "services/ContextoLogin.h"
#include "services/Globais.h"
#include "services/NFeUtil.h"

using EnvioVenda::Desfecho;
Q_DECLARE_METATYPE(EnvioVenda::Desfecho)

using envio::digitaJustificativa;
using envio::kJustificativa;
using envio::leArquivo;

namespace {

QString programa() { return QStringLiteral(QUARVEL_NFE_PROGRAMA); }

QVariant valor(int nro, const char *coluna)
{
    return Database::cleaned(Database::scalar(
        QStringLiteral("select %1 from FatPed where CodEmp = 40 and NroNfs = :n").arg(QLatin1String(coluna)),
        {{QStringLiteral("n"), nro}}));
}

QList<int> notasDaLista(const Query &q)
{
    QList<int> r;
    const int c = q.findField(QStringLiteral("NRONFS"))->index();
    for (int i = 0; i < q.recordCount(); ++i)
        r << q.valueAt(i, c).toInt();
    return r;
}

/// The text part of a message as sent (quoted-printable, UTF-8), decoded.
QString textoDoCorpo(const QByteArray &dados)
{
    const qsizetype ini = dados.indexOf("quoted-printable\r\n\r\n");
    if (ini < 0)
        return {};
    QByteArray qp = dados.mid(ini + qsizetype(qstrlen("quoted-printable\r\n\r\n")));
    qp = qp.left(qp.indexOf("\r\n--"));
    qp.replace("=\r\n", "");
    QByteArray r;
    for (qsizetype i = 0; i < qp.size(); ++i) {
        if (qp[i] == '=' && i + 2 < qp.size()) {
            r += char(qp.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
        } else if (qp[i] != '\r') {
            r += qp[i];
        }
    }
    return QString::fromUtf8(r);
}

/// F12 in the completion dialog: the note is written as it is.
void confirmaCompletude()
{
    ModalRunner::enqueue([](QDialog *d) {
        QVERIFY(qobject_cast<TfmManCn1_NFE *>(d));
        QTest::keyClick(d, Qt::Key_F12);
    });
}

} // namespace

struct PastasNFe : envio::PastasNFe
{
    PastasNFe() : envio::PastasNFe(programa()) {}
};

class TestEnviaNFe : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void caminhoPrincipal();
    void envioDevolveOTecladoALista();
    void usuarioDoFormulario_data();
    void usuarioDoFormulario();
    void painelDeErroPeloTeclado_data();
    void painelDeErroPeloTeclado();
    void programaFalha_data();
    void programaFalha();
    void chaveNaoGravada();
    void cadastroIncompleto_data();
    void cadastroIncompleto();
    void regraDaSefazAntesDoEnvio_data();
    void regraDaSefazAntesDoEnvio();
    void chaveExistenteMantida();
    void autorizacaoNaoGravadaEDuplicidade();
    void duplicidadeSemXml();
    void email_data();
    void email();
    void emailComposicao();
    void emailContabilidade_data();
    void emailContabilidade();
    void correcaoNoEditorChegaANFe();
    void pisCofinsRecalculadosNoEditor_data();
    void pisCofinsRecalculadosNoEditor();
    void receberSegueParcelaAjustada_data();
    void receberSegueParcelaAjustada();
    void disponibilidadeComEsperaLimitada_data();
    void disponibilidadeComEsperaLimitada();
    void motivoLongoNaoImpedeAutorizacao_data();
    void motivoLongoNaoImpedeAutorizacao();
    void contingencia();
    void contingenciaDaNotaDoDemo();
    void dpecSefazRecusado();
    void notaDoDemoAutorizada_data();
    void notaDoDemoAutorizada();
    void descricaoAnpLonga_data();
    void descricaoAnpLonga();

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<PastasNFe> m_pastas;
    std::unique_ptr<TfmManLn7_NFE> m_form;
    TfmManLn7_NFE &abreEm(int nro);
    /// Sends note n as a person does: Sim, F12 in the completion dialog, then `depois` answers.
    EnvioVenda::Resultado envia(int nro, const std::function<void()> &depois = {});
    void configuraEmail(quint16 porta, const QString &seguranca = QStringLiteral("nenhuma"));
    int autorizacoesDoPrograma() const;
    /// Release 2001 of company 40 issued from the NF-e orders list by keys, logged in as its
    /// company's clerk: the note's number (0 when it was not issued).
    static int emite2001DaLista();
};

void TestEnviaNFe::init()
{
    TestKit::registraDocumentosAbertos(); // the DANFE is recorded, not opened on this desktop
    LimpaGlobais();
    qunsetenv(nfe::kVariavelResultado);
    m_db = std::make_unique<TestDatabase>(true);
    m_pastas = std::make_unique<PastasNFe>();
    ContextoAtual().codEmp = 40;
    ContextoAtual().codUsu = 7;
    gDireitos = QStringLiteral("SSSSS");
}

void TestEnviaNFe::cleanup()
{
    m_form.reset();
    qunsetenv(nfe::kVariavelResultado);
    QCOMPARE(ModalRunner::pending(), 0);
    ModalRunner::clear();
    Respostas::limpa();
    m_pastas.reset();
    m_db.reset();
    LimpaGlobais();
}

TfmManLn7_NFE &TestEnviaNFe::abreEm(int nro)
{
    m_form = std::make_unique<TfmManLn7_NFE>();
    m_form->resize(1200, 700);
    m_form->show();
    QApplication::processEvents();
    if (!m_form->FatPed->locate(QStringLiteral("NRONFS"), nro))
        qFatal("note %d not listed", nro);
    return *m_form;
}

EnvioVenda::Resultado TestEnviaNFe::envia(int nro, const std::function<void()> &depois)
{
    TfmManLn7_NFE &f = abreEm(nro);
    Respostas::sim();
    confirmaCompletude();
    if (depois)
        depois();
    return EnviarNFeVenda(f, EnvioVenda::kNormal);
}

void TestEnviaNFe::configuraEmail(quint16 porta, const QString &seguranca)
{
    IniFile ini = m_pastas->ini();
    ini.writeString(QStringLiteral("E-mail"), QStringLiteral("host"), QStringLiteral("127.0.0.1"));
    ini.writeString(QStringLiteral("E-mail"), QStringLiteral("PortaSMTP"), QString::number(porta));
    ini.writeString(QStringLiteral("E-mail"), QStringLiteral("usuario"), QStringLiteral("nfe@demonfe.com.br"));
    ini.writeString(QStringLiteral("E-mail"), QStringLiteral("senha"), QStringLiteral("s3gr3d0-smtp"));
    ini.writeString(QStringLiteral("E-mail"), QStringLiteral("seguranca"), seguranca);
    ini.writeString(QStringLiteral("E-mail"), QStringLiteral("automatico"), QStringLiteral("1"));
    // Production: the mail goes to the real recipients.
    ini.writeString(nfe::kSecaoWebService, nfe::kAmbiente, QStringLiteral("1"));
}

int TestEnviaNFe::autorizacoesDoPrograma() const
{
    const IniFile reg(QDir(m_pastas->config).filePath(nfe::kProgramaNFe + QStringLiteral(".reg")));
    int n = 0;
    for (const QString &k : reg.readSection(QStringLiteral("Chaves")))
        if (reg.readString(QStringLiteral("Chaves"), k).startsWith(QLatin1String("AUTORIZADA")))
            ++n;
    return n;
}

// The whole road of note 101, by the list's button: asked, completed, sent, authorised, stored
// in full, the DANFE printed and confirmed, the mail with both files.
void TestEnviaNFe::caminhoPrincipal()
{
    SmtpSink sink;
    configuraEmail(sink.porta());
    Database::exec(QStringLiteral("update FinTra set EMATRA = 'expedicao@rapidopaulista.com.br' where CODTRA = 1"));
    TfmManLn7_NFE &f = abreEm(101);
    QVERIFY(valor(101, "SEQNFE").isNull());
    Respostas::sim();
    confirmaCompletude();
    Respostas::sim(); // Autorizada; Confirma impressão da DANFE ?
    // The DANFE is shown before the clerk is asked whether it printed well.
    QStringList abertosAntesDaPergunta;
    Respostas::responde([&](QDialog *d) {
        abertosAntesDaPergunta = TestKit::documentosAbertos();
        for (QAbstractButton *b : d->findChildren<QAbstractButton *>())
            if (b->isVisible() && b->text().remove(QLatin1Char('&')) == QLatin1String("Sim")) {
                b->click();
                return;
            }
        QFAIL("no Sim button");
    });
    TestKit::limpaDocumentosAbertos();
    QTest::mouseClick(f.benviar, Qt::LeftButton);

    QStringList mostradas;
    for (const Respostas::Mensagem &m : Respostas::mostradas())
        mostradas << m.texto();
    const QString protocolo = valor(101, "PRONFE").toString();
    QCOMPARE(protocolo.size(), 15);
    QCOMPARE(mostradas, (QStringList{"Confirma envio para emissão da NFe ?",
                                     "NF-e 101 Autorizada\nProtocolo: " + protocolo + "\n\nConfirma impressão da DANFE ?",
                                     "DANFE impressa corretamente ?"}));
    QVERIFY(f.isEnabled());
    QVERIFY(!f.pnMensag->isVisible());

    // Stored: the settled key, protocol, reason, receipt date and time, the XML as the program wrote it.
    const QString chave = valor(101, "SEQNFE").toString();
    QVERIFY(nfe::chaveValida(chave));
    QCOMPARE(chave.mid(34, 1), QString("1"));
    const QString xml = QDir(m_pastas->retorno).filePath(nfe::nomeXmlRetorno(101, chave));
    QVERIFY(QFileInfo::exists(xml));
    const QByteArray bytes = leArquivo(xml);
    QCOMPARE(valor(101, "ARQNFE").toByteArray(), bytes);
    const nfe::LeituraRetorno lido = nfe::leRetornoXml(bytes);
    QCOMPARE(valor(101, "ENVNFE").toString(), QString("Sim"));
    QCOMPARE(valor(101, "USUNFE").toInt(), 7);
    QCOMPARE(valor(101, "PRONFE").toString(), lido.retorno.protocolo);
    QCOMPARE(lido.retorno.protocolo.size(), 15);
    QCOMPARE(valor(101, "RETNFE").toString(), lido.retorno.motivo);
    QVERIFY(!lido.retorno.motivo.isEmpty());
    QCOMPARE(valor(101, "DTEPNF").toDate(), lido.retorno.data);
    QCOMPARE(valor(101, "DTENFE").toDate(), lido.retorno.data);
    QCOMPARE(valor(101, "HREPNF").toString(), lido.retorno.hora);
    QCOMPARE(valor(101, "NFETH").toInt(), 1);
    QCOMPARE(valor(101, "IMPNFE").toString(), QString("Sim"));
    QVERIFY(valor(101, "CONSULTA_NFE").isNull());
    QCOMPARE(valor(101, "SITFAT").toString(), QString("Faturado"));

    // Gone from the list; the DANFE exists.
    QVERIFY(!notasDaLista(*f.FatPed).contains(101));
    QCOMPARE(f.pnQtdReg->text(), QString("3 Nota(s)"));
    const QString pdf = QDir(m_pastas->danfe).filePath(nfe::nomeDanfe(chave));
    QVERIFY(QFileInfo::exists(pdf));
    QVERIFY(leArquivo(pdf).startsWith("%PDF"));
    QCOMPARE(abertosAntesDaPergunta.size(), 1);
    QCOMPARE(QFileInfo(abertosAntesDaPergunta.first()).canonicalFilePath(), QFileInfo(pdf).canonicalFilePath());

    // The mail: client and carrier, the body filled, both files attached; the password nowhere shown.
    QTRY_COMPARE_WITH_TIMEOUT(sink.mensagens().size(), 2, 60000);
    const QList<SmtpSink::Mensagem> ms = sink.mensagens();
    QCOMPARE(ms[0].de, QString("nfe@demonfe.com.br"));
    // The client's mail goes to the demo's accountant too (FatPar.EMAIL_CONTABILIDADE).
    QCOMPARE(ms[0].para, (QStringList{"contabilidade@quarvel.com.br", "Compras@DrogariaPinheiros.com.br"}));
    QCOMPARE(ms[1].para, QStringList{"expedicao@rapidopaulista.com.br"});
    const QString emitente = LimpaTextoXML(Database::cleaned(Database::scalar(
        QStringLiteral("select NOMEMP from GerEmp where CODEMP = 40"))).toString()).trimmed();
    QVERIFY(!emitente.isEmpty());
    for (const SmtpSink::Mensagem &m : ms) {
        const QString dados = QString::fromUtf8(m.dados);
        QVERIFY(dados.contains(QStringLiteral("filename=\"") + QFileInfo(xml).fileName() + QLatin1Char('"')));
        QVERIFY(dados.contains(QStringLiteral("filename=\"") + QFileInfo(pdf).fileName() + QLatin1Char('"')));
        const QString corpo = textoDoCorpo(m.dados);
        QVERIFY2(corpo.startsWith(QStringLiteral("Autorização de uso - Protocolo:") + lido.retorno.protocolo + "\n"),
                 qPrintable(corpo.left(200)));
        QVERIFY(corpo.contains(QStringLiteral("Nota Fiscal Eletrônica número 000.000.101 série 1 da ") + emitente
                               + QStringLiteral(". com validade")));
        QVERIFY(corpo.contains(QStringLiteral("Para acompanhar o produto, a ") + emitente + QStringLiteral(" encaminhou")));
        QVERIFY(!corpo.contains(QLatin1Char('#')));
        QVERIFY(!m.autenticacao.isEmpty());
    }
    QVERIFY(QString::fromUtf8(ms[0].dados).contains(QStringLiteral("Subject: NF-e: 000.000.101 ") + emitente.toUpper() + "\r\n"));
    QVERIFY(QString::fromUtf8(ms[1].dados).contains(QStringLiteral("Subject: ") + emitente.leftJustified(60)
                                                    + QStringLiteral(" NF-e: 000.000.101 ") + emitente.toUpper() + "\r\n"));
    for (const Respostas::Mensagem &m : Respostas::mostradas())
        QVERIFY(!m.texto().contains(QStringLiteral("s3gr3d0")));
}

/// After a send the list keeps the keys, in the work area beside another window: the wait
/// disabled the main window and the form, and the main window, active again, handed the keys to
/// the first box of the other window, which came forward (the releases list after a send).
void TestEnviaNFe::envioDevolveOTecladoALista()
{
    QMainWindow janela;
    auto *area = new QMdiArea(&janela);
    janela.setCentralWidget(area);
    auto *outra = new QWidget;
    outra->setObjectName(QStringLiteral("outraJanela"));
    new QLineEdit(outra);
    area->addSubWindow(outra)->resize(400, 200);
    auto *f = new TfmManLn7_NFE;
    QMdiSubWindow *sub = area->addSubWindow(f);
    sub->resize(1200, 640);
    janela.resize(1366, 740);
    janela.show();
    janela.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&janela));
    area->setActiveSubWindow(sub);
    QVERIFY(f->FatPed->locate(QStringLiteral("NRONFS"), 101));
    f->benviar->setFocus();
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->benviar));
    Respostas::sim();
    confirmaCompletude();
    Respostas::sim(); // Autorizada; Confirma impressão da DANFE ?
    Respostas::sim(); // DANFE impressa corretamente ?
    QTest::keyClick(f->benviar, Qt::Key_Space);
    QCOMPARE(valor(101, "ENVNFE").toString(), QString("Sim"));
    // The main window, active again after the last question, gives the keys to the list.
    janela.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&janela));
    QWidget *foco = QApplication::focusWidget();
    QVERIFY2(foco && f->isAncestorOf(foco), qPrintable(foco ? foco->objectName() : QStringLiteral("(nada)")));
    QCOMPARE(area->activeSubWindow(), sub);
}

// The user recorded is the one the list was opened for, not whoever logged in since.
void TestEnviaNFe::usuarioDoFormulario_data()
{
    QTest::addColumn<QByteArray>("resultado");
    QTest::addColumn<QString>("envNfe");
    QTest::newRow("authorised") << QByteArray("autoriza") << "Sim";
    QTest::newRow("denied") << QByteArray("denega") << "Sim";
}

void TestEnviaNFe::usuarioDoFormulario()
{
    QFETCH(QByteArray, resultado);
    QFETCH(QString, envNfe);
    qputenv(nfe::kVariavelResultado, resultado);
    envia(101, [] {
        ContextoAtual().codUsu = 9; // another login after the list was opened
        Respostas::nao();           // the DANFE (authorised) or the denial's message
    });
    QCOMPARE(valor(101, "ENVNFE").toString(), envNfe);
    QCOMPARE(valor(101, "USUNFE").toInt(), 7);
}

void TestEnviaNFe::painelDeErroPeloTeclado_data()
{
    QTest::addColumn<QByteArray>("resultado");
    QTest::addColumn<QString>("mudanca");
    QTest::addColumn<QString>("texto");
    QTest::newRow("answer of the program") << QByteArray("rejeita") << QString() << "Rejeição 539";
    // A billing city id that names no city: the request is refused before the program runs.
    QTest::newRow("request refused") << QByteArray() << "update FatPed set ID_FINCIF = 3550308 where CODEMP = 40 and NRONFS = 101"
                                     << "código do município de cobrança";
}

// The error panel takes the focus once the list is enabled again, so Enter leaves it.
void TestEnviaNFe::painelDeErroPeloTeclado()
{
    QFETCH(QByteArray, resultado);
    QFETCH(QString, mudanca);
    QFETCH(QString, texto);
    if (!resultado.isEmpty())
        qputenv(nfe::kVariavelResultado, resultado);
    if (!mudanca.isEmpty())
        Database::exec(mudanca);
    envia(101);
    QVERIFY(m_form->pn_erro->isVisible());
    QVERIFY2(m_form->memo_erro->toPlainText().contains(texto), qPrintable(m_form->memo_erro->toPlainText()));
    QVERIFY(m_form->isEnabled());
    QCOMPARE(m_form->focusWidget(), static_cast<QWidget *>(m_form->bt_erro));
    QTest::keyClick(m_form->focusWidget(), Qt::Key_Return);
    QVERIFY(!m_form->pn_erro->isVisible());
    QCOMPARE(m_form->focusWidget(), static_cast<QWidget *>(m_form->grFatPed));
}

void TestEnviaNFe::programaFalha_data()
{
    QTest::addColumn<QString>("resultado");
    QTest::addColumn<QString>("mensagem");
    // The hang and the program that leaves no reply are rows of the family table
    // (tst_envia_familias); the usual wait here, so a slow start is not taken for a hang.
    QTest::addColumn<int>("esperaSegundos");
    QTest::newRow("morre") << "falha" << "terminou com o código" << 60;
}

void TestEnviaNFe::programaFalha()
{
    QFETCH(QString, resultado);
    QFETCH(QString, mensagem);
    QFETCH(int, esperaSegundos);
    m_pastas->configIni().writeString(nfe::kSecaoNFe, nfe::kEsperaNFeSegundos, QString::number(esperaSegundos));
    qputenv(nfe::kVariavelResultado, resultado.toLatin1());
    const EnvioVenda::Resultado r = envia(101, [] { Respostas::ok(); });
    QCOMPARE(r.desfecho, Desfecho::Pendente);
    QVERIFY2(Respostas::ultima().texto().contains(mensagem), qPrintable(Respostas::ultima().texto()));
    QVERIFY(Respostas::ultima().texto().contains(QStringLiteral("pendente")));
    QCOMPARE(valor(101, "ENVNFE").toString(), QString("Nao"));
    QVERIFY(valor(101, "ARQNFE").isNull());
    QVERIFY(notasDaLista(*m_form->FatPed).contains(101) || m_form->FatPed->recordCount() >= 1);
    QVERIFY(m_form->isEnabled());
    QVERIFY(!m_form->pnMensag->isVisible());
}

// A key that cannot be written stops the send before anything reaches the NF-e program.
void TestEnviaNFe::chaveNaoGravada()
{
    Database::runScript(QStringLiteral(
        "SET TERM ^ ;\nCREATE TRIGGER TESTE_SEM_CHAVE FOR FatPed ACTIVE BEFORE UPDATE POSITION 50 AS BEGIN "
        "IF (NEW.SEQNFE IS DISTINCT FROM OLD.SEQNFE) THEN EXCEPTION E_MENSAGEM '##Chave recusada no teste.##'; END^\n"
        "SET TERM ; ^\n"));
    const EnvioVenda::Resultado r = envia(101, [] { Respostas::ok(); });
    QCOMPARE(r.desfecho, Desfecho::NaoEnviada);
    QVERIFY2(Respostas::ultima().texto().startsWith(QStringLiteral("Não foi possível gravar a chave de acesso da NF-e 101")),
             qPrintable(Respostas::ultima().texto()));
    QVERIFY(valor(101, "SEQNFE").isNull());
    QVERIFY(QDir(m_pastas->leitura).entryList(QDir::Files).isEmpty());
    QCOMPARE(autorizacoesDoPrograma(), 0);
}

void TestEnviaNFe::cadastroIncompleto_data()
{
    QTest::addColumn<QString>("mudanca");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("uf da empresa") << "update GerEmp set ID_FINUFE = 0 where CODEMP = 40"
                                   << "Código da UF para emissão de NFe não informado no cadastro da empresa.";
    QTest::newRow("municipio da empresa") << "update GerEmp set ID_FINCIE = 0 where CODEMP = 40"
                                          << "Código de municipio para emissão de NFe não informado no cadastro da empresa.";
    QTest::newRow("pais da empresa") << "update GerEmp set ID_FINPAI = NULL where CODEMP = 40"
                                     << "Código do país para emissão de NFe não informado no cadastro da empresa.";
    QTest::newRow("pais do cliente") << "update FinCli set ID_FINPAI = 0 where CODCLI = 401"
                                     << "Código do país para emissão de NFe não informado no cadastro do cliente.";
    QTest::newRow("logradouro do cliente")
        << "update FatPed set TEFCLI = NULL, ENFCLI = 'R' where CODEMP = 40 and NRONFS = 101"
        << "Cliente 401 - DROGARIA PINHEIROS LTDA: Logradouro do faturamento \"R\" tem menos de 2 caracteres, o mínimo "
           "da NF-e. Complete o cadastro antes de enviar a NF-e.";
}

// Company and client checks before anything is written: no key, no request, the note as it was.
void TestEnviaNFe::cadastroIncompleto()
{
    QFETCH(QString, mudanca);
    QFETCH(QString, mensagem);
    Database::exec(mudanca);
    TfmManLn7_NFE &f = abreEm(101);
    Respostas::sim();
    confirmaCompletude();
    Respostas::ok();
    QTest::mouseClick(f.benviar, Qt::LeftButton); // the check ends the handler silently after its message
    QCOMPARE(Respostas::ultima().texto(), mensagem);
    QVERIFY(valor(101, "SEQNFE").isNull());
    QVERIFY(!QDir(m_pastas->leitura).exists() || QDir(m_pastas->leitura).entryList(QDir::Files).isEmpty());
    QVERIFY(m_form->isEnabled());
}

void TestEnviaNFe::regraDaSefazAntesDoEnvio_data()
{
    QTest::addColumn<QString>("mudanca");
    QTest::addColumn<QString>("campo");  // the clerk's line, field first
    QTest::addColumn<QString>("rejeicao");
    QTest::newRow("CFOP de entrada no item")
        << "update FatPe2 i set i.CODCFO = '1.102' where exists (select 1 from FatPed f where f.CODEMP = i.CODEMP and "
           "f.DTERES = i.DTERES and f.NUMRES = i.NUMRES and f.SEQLIB = i.SEQLIB and f.SEQFAT = i.SEQFAT and "
           "f.CODEMP = 40 and f.NRONFS = 101)"
        << "Nota 101, item 1, campo CFOP do item (CFOP): CFOP 1102 é de entrada numa nota de saída (tpNF 1)."
        << "Rejeição 518: CFOP de entrada para NF-e de saída";
    QTest::newRow("cliente de outro país") << "update FinCli set ID_FINPAI = 639 where CODCLI = 401"
                                           << "Nota 101, campo país do destinatário (cPais): destinatário em SP com o país 639."
                                           << "Rejeição 511: Não é de Operação com Exterior e Código País destinatário difere "
                                              "de 1058 (Brasil)";
}

// A note the tax authority would refuse by one of its rules stops before anything is written:
// the clerk told which note, item and field break which rule; no key, no request.
void TestEnviaNFe::regraDaSefazAntesDoEnvio()
{
    QFETCH(QString, mudanca);
    QFETCH(QString, campo);
    QFETCH(QString, rejeicao);
    Database::exec(mudanca);
    TfmManLn7_NFE &f = abreEm(101);
    Respostas::sim();
    confirmaCompletude();
    Respostas::ok();
    const EnvioVenda::Resultado r = EnviarNFeVenda(f, EnvioVenda::kNormal);
    QCOMPARE(r.desfecho, Desfecho::NaoEnviada);
    QCOMPARE(Respostas::ultima().texto(), r.mensagem);
    QVERIFY2(r.mensagem.startsWith(QStringLiteral("A NF-e 101 seria rejeitada pela SEFAZ e não foi enviada.")), qPrintable(r.mensagem));
    QVERIFY2(r.mensagem.contains(campo + QStringLiteral(" - ") + rejeicao), qPrintable(r.mensagem));
    QVERIFY(valor(101, "SEQNFE").isNull());
    QVERIFY(!QDir(m_pastas->leitura).exists() || QDir(m_pastas->leitura).entryList(QDir::Files).isEmpty());
    QCOMPARE(autorizacoesDoPrograma(), 0);
    QVERIFY(m_form->isEnabled());
}

// A note that has a key keeps it: the request carries it and the program settles its own from it.
void TestEnviaNFe::chaveExistenteMantida()
{
    // Not the key the send would generate: another month and numeric code.
    const QString antiga = GeraChaveNFe(35, QStringLiteral("11222333000505"), 55, QDate(2026, 11, 30), 1, 101);
    QVERIFY(nfe::chaveValida(antiga));
    Database::exec(QStringLiteral("update FatPed set SEQNFE = :k where CODEMP = 40 and NRONFS = 101"),
                   {{QStringLiteral("k"), antiga}});
    const EnvioVenda::Resultado r = envia(101, [] { Respostas::nao(); });
    QCOMPARE(r.desfecho, Desfecho::Autorizada);
    const QString chave = valor(101, "SEQNFE").toString();
    QCOMPARE(chave.left(34), antiga.left(34));
    QCOMPARE(chave.mid(35, 8), antiga.mid(35, 8)); // the program's key, made from the note's
}

// The authorisation cannot be stored: the person is told, the note marked for a status query
// (not looking unsent); the next send gets SEFAZ's duplicity answer and records the first
// authorisation, with its XML, and no second NF-e exists.
void TestEnviaNFe::autorizacaoNaoGravadaEDuplicidade()
{
    Database::runScript(QStringLiteral(
        "SET TERM ^ ;\nCREATE TRIGGER TESTE_SEM_AUTORIZACAO FOR FatPed ACTIVE BEFORE UPDATE POSITION 50 AS BEGIN "
        "IF (NEW.ENVNFE = 'Sim' AND OLD.ENVNFE = 'Nao') THEN EXCEPTION E_MENSAGEM '##Falha simulada.##'; END^\n"
        "SET TERM ; ^\n"));
    EnvioVenda::Resultado r = envia(101, [] { Respostas::ok(); });
    QCOMPARE(r.desfecho, Desfecho::NaoGravada);
    QVERIFY(Respostas::ultima().texto().contains(QStringLiteral("foi autorizada pela SEFAZ")));
    QVERIFY(Respostas::ultima().texto().contains(QStringLiteral("marcada para consulta")));
    QCOMPARE(valor(101, "ENVNFE").toString(), QString("Nao"));
    QVERIFY(valor(101, "ARQNFE").isNull()); // nothing of the authorisation half-stored
    QCOMPARE(valor(101, "CONSULTA_NFE").toString(), QString("S"));
    QVERIFY(valor(101, "RETNFE").toString().contains(QStringLiteral("consulte a situação")));
    const QString protocolo = valor(101, "PRONFE").toString();
    QCOMPARE(protocolo.size(), 15);
    QCOMPARE(valor(101, "SEQNFE").toString(), r.chave);
    QCOMPARE(autorizacoesDoPrograma(), 1);

    // The note marked for a query is queried from the send list, where it still is.
    TfmManLn7_NFE &f = *m_form;
    QVERIFY(f.FatPed->locate(QStringLiteral("NRONFS"), 102));
    QApplication::processEvents();
    QVERIFY(!f.bConsultar->isEnabled()); // no key: nothing to query
    QVERIFY(f.FatPed->locate(QStringLiteral("NRONFS"), 101));
    QApplication::processEvents();
    QVERIFY(f.bConsultar->isEnabled());
    Respostas::limpa();
    Respostas::sim(); // Confirma consulta ?
    Respostas::ok();  // the answer
    QTest::mouseClick(f.bConsultar, Qt::LeftButton);
    QVERIFY2(Respostas::ultima().texto().contains(QStringLiteral("100 - Autorizado o uso da NF-e")),
             qPrintable(Respostas::ultima().texto()));
    QVERIFY(Respostas::ultima().texto().contains(protocolo));
    QVERIFY(f.isEnabled());

    Database::exec(QStringLiteral("DROP TRIGGER TESTE_SEM_AUTORIZACAO"));
    Respostas::limpa();
    r = envia(101, [] {
        Respostas::ok();  // the earlier authorisation was recorded
        Respostas::nao(); // no DANFE
    });
    QCOMPARE(r.desfecho, Desfecho::AutorizadaAnterior);
    QCOMPARE(autorizacoesDoPrograma(), 1);
    QCOMPARE(valor(101, "ENVNFE").toString(), QString("Sim"));
    QCOMPARE(valor(101, "PRONFE").toString(), protocolo);
    QVERIFY(valor(101, "CONSULTA_NFE").isNull());
    const QString xml = QDir(m_pastas->retorno).filePath(nfe::nomeXmlRetorno(101, r.chave));
    QCOMPARE(valor(101, "ARQNFE").toByteArray(), leArquivo(xml));
}

// The duplicity answer without the earlier XML: its protocol recorded, the note marked for a query.
void TestEnviaNFe::duplicidadeSemXml()
{
    EnvioVenda::Resultado r = envia(101, [] { Respostas::nao(); });
    QCOMPARE(r.desfecho, Desfecho::Autorizada);
    const QString protocolo = valor(101, "PRONFE").toString();
    // The reply is lost: the note as it stands when no answer reached the database (still
    // waiting, no protocol, no XML), written by the database's owner since no user may undo an
    // authorisation.
    Database::runScript(QStringLiteral(
        "SET TERM ^ ;\nEXECUTE BLOCK AS DECLARE x INTEGER; BEGIN "
        "x = RDB$SET_CONTEXT('USER_TRANSACTION', 'FAT_CALC', '1'); "
        "UPDATE FatPed SET ENVNFE = 'Nao', PRONFE = NULL, ARQNFE = NULL WHERE CODEMP = 40 AND NRONFS = 101; END^\n"
        "SET TERM ; ^\n"));
    QVERIFY(QFile::remove(QDir(m_pastas->retorno).filePath(nfe::nomeXmlRetorno(101, r.chave))));
    Respostas::limpa();
    r = envia(101, [] { Respostas::ok(); });
    QCOMPARE(r.desfecho, Desfecho::AutorizadaAnterior);
    QVERIFY(Respostas::ultima().texto().contains(QStringLiteral("nenhuma nova NF-e foi emitida")));
    QCOMPARE(autorizacoesDoPrograma(), 1);
    QCOMPARE(valor(101, "ENVNFE").toString(), QString("Sim"));
    QCOMPARE(valor(101, "PRONFE").toString(), protocolo);
    QCOMPARE(valor(101, "CONSULTA_NFE").toString(), QString("S"));
}

void TestEnviaNFe::email_data()
{
    QTest::addColumn<bool>("recusa");
    QTest::addColumn<bool>("tls");
    QTest::addColumn<QString>("emailCliente");
    QTest::addColumn<int>("entregues");
    QTest::addColumn<QString>("nota");
    QTest::addColumn<QString>("contador"); // FatPar.EMAIL_CONTABILIDADE
    QTest::newRow("servidor recusa") << true << false << "compras@drogaria.com.br" << 0
                                     << "Não foi possível enviar o e-mail da NF-e para o(a) cliente" << "";
    QTest::newRow("cliente sem e-mail") << false << false << "" << 0
                                        << "E-mail da NF-e para o(a) cliente não enviado: destinatário não informado."
                                        << "";
    QTest::newRow("cliente sem e-mail, com contador") << false << false << "" << 1 << "" << "contas@contador.com.br";
    QTest::newRow("tls oferecido") << false << true << "compras@drogaria.com.br" << 1 << "" << "";
    // The server would take it: the client refuses it, and says so.
    QTest::newRow("cliente com nome em vez de e-mail")
        << false << false << "compras drogaria" << 0
        << "E-mail da NF-e para o(a) cliente não enviado: O endereço \"compras drogaria\" não é um e-mail válido."
        << "";
}

// The mail after a stored authorisation: what goes wrong is told, nothing is undone.
void TestEnviaNFe::email()
{
    QFETCH(bool, recusa);
    QFETCH(bool, tls);
    QFETCH(QString, emailCliente);
    QFETCH(int, entregues);
    QFETCH(QString, nota);
    QFETCH(QString, contador);
    SmtpSink sink(recusa, tls);
    configuraEmail(sink.porta(), QString());
    Database::exec(QStringLiteral("update FatPar set EMAIL_CONTABILIDADE = :e"),
                   {{QStringLiteral("e"), contador.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(contador)}});
    Database::exec(QStringLiteral("update FinCli set EM1CLI = :e where CODCLI = 401"), {{QStringLiteral("e"), emailCliente}});
    Database::exec(QStringLiteral("update FatPed set CODTRA = NULL where CODEMP = 40 and NRONFS = 101"));
    const EnvioVenda::Resultado r = envia(101, [&] {
        Respostas::nao(); // no DANFE: the mail carries the XML alone
        if (!nota.isEmpty())
            Respostas::ok();
    });
    QCOMPARE(r.desfecho, Desfecho::Autorizada);
    QCOMPARE(valor(101, "ENVNFE").toString(), QString("Sim"));
    QCOMPARE(sink.mensagens().size(), entregues);
    if (!nota.isEmpty()) {
        QVERIFY2(Respostas::ultima().texto().startsWith(nota), qPrintable(Respostas::ultima().texto()));
        QVERIFY(!Respostas::ultima().texto().contains(QStringLiteral("s3gr3d0")));
    }
    QCOMPARE(sink.pediuTls(), tls);
    if (entregues)
        QCOMPARE(sink.mensagens().first().para, contador.isEmpty() ? QStringList{emailCliente} : QStringList{contador});
}

void TestEnviaNFe::emailContabilidade_data()
{
    QTest::addColumn<int>("ambiente");
    QTest::addColumn<QString>("contador");
    QTest::addColumn<QString>("cliente");
    QTest::addColumn<QString>("destinatario");
    QTest::newRow("produção: contador e cliente") << 1 << " contas@contador.com.br " << "cliente@x.com.br"
                                                  << "contas@contador.com.br;cliente@x.com.br";
    QTest::newRow("produção: cliente sem e-mail") << 1 << "contas@contador.com.br" << ""
                                                  << "contas@contador.com.br";
    QTest::newRow("produção sem contador") << 1 << "" << "cliente@x.com.br" << "cliente@x.com.br";
    QTest::newRow("homologação: só os endereços de teste") << 2 << "contas@contador.com.br" << "cliente@x.com.br"
                                                           << "teste@quarvel.com.br";
}

void TestEnviaNFe::emailContabilidade()
{
    QFETCH(int, ambiente);
    QFETCH(QString, contador);
    QFETCH(QString, cliente);
    QFETCH(QString, destinatario);
    EmailNFe::DadosNota d;
    d.numero = 7;
    d.emitente = QStringLiteral("Demo Nfe Ltda");
    d.emailCliente = cliente;
    d.emailContabilidade = contador;
    d.temTransportadora = true;
    d.emailTransportadora = QStringLiteral("transp@y.com.br");
    EmailNFe::Configuracao c;
    c.ambiente = ambiente;
    c.enderecoTeste = QStringLiteral("teste@quarvel.com.br");
    const QList<EmailNFe::Mensagem> m = EmailNFe::compoe(d, c);
    QCOMPARE(m.at(0).destinatario, destinatario);
    // One copy for the accountant: the carrier's mail goes to the carrier alone.
    QCOMPARE(m.at(1).destinatario, ambiente == 1 ? QString("transp@y.com.br") : QString("teste@quarvel.com.br"));
}

namespace {
void digitaNaCaixa(QWidget *w, const QString &texto)
{
    w->setFocus();
    if (auto *e = qobject_cast<QLineEdit *>(w))
        e->selectAll();
    QTest::keyClick(w, Qt::Key_Delete);
    QTest::keyClicks(w, texto);
}

bool idDestExporta(const QStringList &destino) { return destino.value(0) == QLatin1String("3"); }

/// The values of the first elements of these names in an XML, in document order of the names.
QHash<QString, QStringList> valoresXml(const QByteArray &xml, const QStringList &nomes)
{
    QHash<QString, QStringList> r;
    QXmlStreamReader x(xml);
    while (!x.atEnd()) {
        if (x.readNext() == QXmlStreamReader::StartElement && nomes.contains(x.name().toString())) {
            const QString nome = x.name().toString();
            r[nome] << x.readElementText();
        }
    }
    return r;
}
} // namespace

// The road through a correction, as a person takes it: note 101, issued and not sent, opened in
// the NF-e data editor by the send list's "Alterar" (the question answered "Alterar"), its
// freight, the first item's quantity and price corrected, the totals by F5, saved by F12; then
// sent: the request and the authorised XML (valid against the schema) carry the corrections.
void TestEnviaNFe::correcaoNoEditorChegaANFe()
{
    // The items' tax situations, which the editor's item check asks for.
    Database::exec(QStringLiteral("update FatPe2 set CSTIPI = '53', CSTPIS = '01', CSTCOF = '01', CLSIPI = '73181500'"
                                  " where CODEMP = 40 and NUMRES = 2101"));
    RegistraFormulariosEnvio();
    const auto semEditor = qScopeGuard([] { TfmManLn7_NFE::DefineEditor({}); });
    {
        TfmManLn7_NFE &f = abreEm(101);
        Respostas::responde([](QDialog *d) {
            QCOMPARE(d->windowTitle(), QString("Alterar NFe"));
            auto *alterar = d->findChild<QPushButton *>(QStringLiteral("btAlterar"));
            QVERIFY(alterar);
            alterar->click();
        });
        bool salvo = false;
        ModalRunner::enqueue([&salvo](QDialog *d) {
            auto *ed = qobject_cast<TFrmEditNfe *>(d);
            QVERIFY(ed);
            QVERIFY(ed->carregada());
            QCOMPARE(ed->Modo, QString("ALT"));
            QCOMPARE(ed->dados().cabecalho.NUMNOT, 101);
            digitaNaCaixa(ed->campo(QStringLiteral("VLRFRETE")), QStringLiteral("15,00"));
            ed->GridProd->setCurrentCell(0, 0);
            digitaNaCaixa(ed->campo(QStringLiteral("ITE_QUANTIDADE")), QStringLiteral("210"));
            digitaNaCaixa(ed->campo(QStringLiteral("ITE_VALUNITARIO")), QStringLiteral("1,8"));
            digitaNaCaixa(ed->campo(QStringLiteral("ITE_VALLIQ")), QStringLiteral("378,00"));
            // F5: the goods and note totals, the freight spread over the items.
            Respostas::responde([](QDialog *p) {
                auto *par = qobject_cast<TfrmParEditNFe *>(p);
                QVERIFY(par);
                for (const char *c : {"cbTotPro", "cbTotNot", "cbFrete"})
                    par->caixa(QLatin1String(c))->setChecked(true);
                par->bOk->click();
            });
            QTest::keyClick(ed->campo(QStringLiteral("ITE_VALLIQ")), Qt::Key_F5);
            QCOMPARE(ed->dados().cabecalho.VLRTOTNOT.rounded(2).toString(), QString("532.11"));
            QTest::keyClick(ed->campo(QStringLiteral("ITE_VALLIQ")), Qt::Key_F12);
            QVERIFY2(!ed->isVisible(), qPrintable(Respostas::ultima().texto()));
            QCOMPARE(ed->result(), int(QDialog::Accepted));
            salvo = true;
        });
        QTest::mouseClick(f.AlteraNFe, Qt::LeftButton);
        QVERIFY(salvo);
    }
    QCOMPARE(valor(101, "TOTFRT").toDouble(), 15.0);
    QCOMPARE(valor(101, "TOTGER").toDouble(), 532.11);

    EnvioVenda::Resultado r = envia(101, [] { Respostas::nao(); /* no DANFE */ });
    QVERIFY2(r.desfecho == Desfecho::Autorizada, qPrintable(r.mensagem + QLatin1Char(' ') + Respostas::ultima().texto()));

    // The request as handed to the program.
    const nfe::PedidoLido pedido =
        nfe::lePedido(leArquivo(QDir(nfe::ProgramaNFe::pastaBase()).filePath(QStringLiteral("REQ/INTPOS.TMP"))));
    const QVector<nfe::RegistroLido> produtos = pedido.doCodigo(QStringLiteral("QV020600"));
    QCOMPARE(produtos.size(), 2);
    QCOMPARE(produtos.at(0).campo(11).trimmed().toDouble(), 210.0);
    QCOMPARE(produtos.at(0).campo(12).trimmed().toDouble(), 1.8);
    QCOMPARE(produtos.at(0).campo(13).trimmed().toDouble(), 378.0);
    QCOMPARE(qRound((produtos.at(0).campo(18).trimmed().toDouble() + produtos.at(1).campo(18).trimmed().toDouble()) * 100),
             1500);
    const nfe::RegistroLido totais = pedido.doCodigo(QStringLiteral("QV0210")).first();
    QCOMPARE(totais.campo(7).trimmed().toDouble(), 15.0);
    QCOMPARE(totais.campo(15).trimmed().toDouble(), 532.11);

    // The authorised XML, as stored on the note.
    const QByteArray xml = valor(101, "ARQNFE").toByteArray();
    const QHash<QString, QStringList> v = valoresXml(xml, {"qCom", "vUnCom", "vProd", "vFrete", "vNF"});
    QCOMPARE(v.value("qCom").value(0).toDouble(), 210.0);
    QCOMPARE(v.value("vUnCom").value(0).toDouble(), 1.8);
    QCOMPARE(v.value("vProd").value(0).toDouble(), 378.0);
    QVERIFY2(v.value("vFrete").contains(QStringLiteral("15.00")), qPrintable(v.value("vFrete").join(',')));
    QCOMPARE(v.value("vNF").value(0).toDouble(), 532.11);
    const QStringList faltas = esquema::valida(xml, QStringLiteral("procNFe_v4.00.xsd"));
    QVERIFY2(faltas.isEmpty(), qPrintable(faltas.join(QLatin1Char('\n'))));
}

void TestEnviaNFe::pisCofinsRecalculadosNoEditor_data()
{
    QTest::addColumn<QStringList>("marcadas");
    QTest::newRow("valores dos itens e totais") << QStringList{"cbValPis", "cbValCof", "cbTotPis", "cbTotCof"};
    QTest::newRow("bases, valores e totais")
        << QStringList{"cbBCPis", "cbBCCof", "cbValPis", "cbValCof", "cbTotPis", "cbTotCof", "cbTotNot"};
    QTest::newRow("tudo, pelos dois Inverte") << QStringList{};
}

int TestEnviaNFe::emite2001DaLista()
{
    ContextoLogin &c = ContextoAtual();
    c.ufEmp = QStringLiteral("SP");
    c.flgDel = QStringLiteral("Sim");
    c.seqImp = 40;
    if (!nfeComercial::emiteDaLista(2001))
        return 0;
    Respostas::limpa();
    return Database::scalar(QStringLiteral("SELECT NRONFS FROM FatPed WHERE CODEMP = 40 AND NUMRES = 2001")).toInt();
}

// Release 2001 issued from the NF-e list by keys: the invoicing gives each item its PIS and
// COFINS (its net value at the billing parameters' 0,65% and 3%) and leaves their base and rate
// empty. Opened by the send list's "Alterar", F5 with the PIS and COFINS boxes ticked works
// them out again from the same base and rates, F12 saves, and the authorised NF-e carries
// them (they went to 0,00 with the rates read as empty).
void TestEnviaNFe::pisCofinsRecalculadosNoEditor()
{
    QFETCH(QStringList, marcadas);
    const int nro = emite2001DaLista();
    QVERIFY(nro > 0);
    QCOMPARE(valor(nro, "TOTPIS").toDouble(), 3.11);
    QCOMPARE(valor(nro, "TOTCOF").toDouble(), 14.37);

    RegistraFormulariosEnvio();
    const auto semEditor = qScopeGuard([] { TfmManLn7_NFE::DefineEditor({}); });
    {
        TfmManLn7_NFE &f = abreEm(nro);
        Respostas::responde([](QDialog *d) {
            auto *alterar = d->findChild<QPushButton *>(QStringLiteral("btAlterar"));
            QVERIFY(alterar);
            alterar->click();
        });
        bool salvo = false;
        ModalRunner::enqueue([&salvo, marcadas](QDialog *d) {
            auto *ed = qobject_cast<TFrmEditNfe *>(d);
            QVERIFY(ed);
            QVERIFY(ed->carregada());
            QCOMPARE(ed->dados().itens.size(), 2);
            Respostas::responde([marcadas](QDialog *p) {
                auto *par = qobject_cast<TfrmParEditNFe *>(p);
                QVERIFY(par);
                if (marcadas.isEmpty()) {
                    par->SpeedButton1->click();
                    par->SpeedButton2->click();
                }
                for (const QString &m : marcadas)
                    par->caixa(m)->setChecked(true);
                par->bOk->click();
            });
            QTest::keyClick(ed->campo(QStringLiteral("VLRFRETE")), Qt::Key_F5);
            const nfe::DadosNFe &dados = ed->dados();
            QCOMPARE(dados.itens.at(0).TOTPIS.rounded(2).toString(), QString("2.21"));
            QCOMPARE(dados.itens.at(1).TOTCOF.rounded(2).toString(), QString("4.17"));
            QCOMPARE(dados.cabecalho.VLRPIS.rounded(2).toString(), QString("3.11"));
            QCOMPARE(dados.cabecalho.VLRCOFINS.rounded(2).toString(), QString("14.37"));
            QCOMPARE(dados.cabecalho.VLRTOTNOT.rounded(2).toString(), QString("510.02"));
            QTest::keyClick(ed->campo(QStringLiteral("VLRFRETE")), Qt::Key_F12);
            QVERIFY2(!ed->isVisible(), qPrintable(Respostas::ultima().texto()));
            salvo = true;
        });
        QTest::mouseClick(f.AlteraNFe, Qt::LeftButton);
        QVERIFY(salvo);
    }
    QCOMPARE(valor(nro, "TOTPIS").toDouble(), 3.11);
    QCOMPARE(valor(nro, "TOTCOF").toDouble(), 14.37);

    EnvioVenda::Resultado r = envia(nro, [] { Respostas::nao(); /* no DANFE */ });
    QVERIFY2(r.desfecho == Desfecho::Autorizada, qPrintable(r.mensagem + QLatin1Char(' ') + Respostas::ultima().texto()));
    // The items' values, then the note's totals.
    const QHash<QString, QStringList> v = valoresXml(valor(nro, "ARQNFE").toByteArray(), {"pPIS", "vPIS", "vCOFINS"});
    QCOMPARE(v.value("pPIS"), QStringList({"0.65", "0.65"}));
    QCOMPARE(v.value("vPIS"), QStringList({"2.21", "0.90", "3.11"}));
    QCOMPARE(v.value("vCOFINS"), QStringList({"10.20", "4.17", "14.37"}));
}

void TestEnviaNFe::receberSegueParcelaAjustada_data()
{
    QTest::addColumn<bool>("semParcelas");    ///< the note's instalments removed before the correction
    QTest::addColumn<QString>("recebimento"); ///< what the receivables' side did after the issue; empty: nothing
    QTest::addColumn<QString>("parcela");     ///< the instalment afterwards (empty: none)
    const QString emParte = QStringLiteral(
        "update FinCrp set VPPCRP = 100, SLDCRP = 410.02, VLSCRP = 410.02, DULCRP = current_date"
        " where ID_FINCRE = (select ID_FINCRE from FinCre where CODEMP = 40 and NUMRES = 2001)");
    QTest::newRow("receber em aberto") << false << "" << "522.02";
    // Part of it received: the receivable is no longer the note's to rewrite, the save refused.
    QTest::newRow("parcela recebida em parte") << false << emParte << "510.02";
    // A note with no instalments: its one receivable for the whole note follows its total.
    QTest::newRow("sem parcelas, receber em aberto") << true << "" << "";
    QTest::newRow("sem parcelas, recebido em parte") << true << emParte << "";
}

// Release 2001 issued from the NF-e list by keys, one instalment of its whole 510,02 posted to
// the receivables. Opened by the send list's "Alterar", 12,00 of freight typed, F5 brings the
// total to 522,02, F12 and "Sim" to the adjustment of the last instalment: the receivable the
// issue posted takes the same 522,02 (it stayed at 510,02, the note and its receivable in
// disagreement); the authorised NF-e carries 522,02 as its total and its instalment. A
// receivable something already happened to is not rewritten: the save is refused, nothing
// written. Either way the list stays on the corrected note.
// The same note with its instalment removed before the correction (the database lets a desk do
// so while the NF-e is not sent; no form issues a note with a receivable and no instalments):
// nothing to adjust is asked, and its one receivable follows the note's total the same way, or
// the save is refused.
void TestEnviaNFe::receberSegueParcelaAjustada()
{
    QFETCH(bool, semParcelas);
    QFETCH(QString, recebimento);
    QFETCH(QString, parcela);
    const bool aceita = recebimento.isEmpty();
    const int nro = emite2001DaLista();
    QVERIFY(nro > 0);
    const auto receber = [nro] {
        return Database::cleaned(Database::scalar(
                                     QStringLiteral("SELECT CAST(p.VLPCRP AS VARCHAR(20)) || '/' || CAST(p.SLDCRP AS VARCHAR(20))"
                                                    " || '/' || CAST(p.VLSCRP AS VARCHAR(20)) || '/' || CAST(c.VALCRE AS VARCHAR(20))"
                                                    " || '/' || CAST(c.TOTCRE AS VARCHAR(20))"
                                                    " FROM FinCre c JOIN FinCrp p ON p.ID_FINCRE = c.ID_FINCRE"
                                                    " WHERE c.CODEMP = 40 AND c.NUMRES = 2001 AND c.NRONFS = :n"),
                                     {{QStringLiteral("n"), nro}}))
            .toString();
    };
    const auto parcelaDaNota = [nro] {
        return Database::scalar(QStringLiteral("SELECT LIST(CAST(p.VLPPE3 AS VARCHAR(20))) FROM FatPe3 p JOIN FatPed f"
                                               " ON f.CODEMP = p.CODEMP AND f.DTERES = p.DTERES AND f.NUMRES = p.NUMRES"
                                               " AND f.SEQLIB = p.SEQLIB AND f.SEQFAT = p.SEQFAT"
                                               " WHERE f.CODEMP = 40 AND f.NRONFS = :n"),
                                {{QStringLiteral("n"), nro}})
            .toString();
    };
    QCOMPARE(parcelaDaNota(), QString("510.02"));
    QCOMPARE(receber(), QString("510.02/510.02/510.02/510.02/510.02"));
    if (semParcelas) {
        Database::exec(QStringLiteral("DELETE FROM FatPe3 WHERE CODEMP = 40 AND NUMRES = 2001"));
        QCOMPARE(parcelaDaNota(), QString());
    }
    if (!aceita)
        Database::exec(recebimento);
    const QString receberAntes = receber();

    RegistraFormulariosEnvio();
    const auto semEditor = qScopeGuard([] { TfmManLn7_NFE::DefineEditor({}); });
    {
        TfmManLn7_NFE &f = abreEm(nro);
        QVERIFY(f.FatPed->recordCount() > 1);
        QVERIFY(f.FatPed->locate(QStringLiteral("NRONFS"), nro));
        Respostas::responde([](QDialog *d) {
            auto *alterar = d->findChild<QPushButton *>(QStringLiteral("btAlterar"));
            QVERIFY(alterar);
            alterar->click();
        });
        bool feito = false;
        QString pergunta, erro;
        ModalRunner::enqueue([&](QDialog *d) {
            auto *ed = qobject_cast<TFrmEditNfe *>(d);
            QVERIFY(ed);
            QVERIFY(ed->carregada());
            digitaNaCaixa(ed->campo(QStringLiteral("VLRFRETE")), QStringLiteral("12,00"));
            Respostas::responde([](QDialog *p) {
                auto *par = qobject_cast<TfrmParEditNFe *>(p);
                QVERIFY(par);
                for (const char *cx : {"cbTotNot", "cbFrete"})
                    par->caixa(QLatin1String(cx))->setChecked(true);
                par->bOk->click();
            });
            QTest::keyClick(ed->campo(QStringLiteral("VLRFRETE")), Qt::Key_F5);
            QCOMPARE(ed->dados().cabecalho.VLRTOTNOT.rounded(2).toString(), QString("522.02"));
            if (!semParcelas)
                Respostas::sim(); // Ajustar a última parcela ... e gravar?
            if (!aceita)
                Respostas::ok(); // the refusal
            const qsizetype antes = Respostas::mostradas().size(); // the question "Alterar NFe" of the list
            QTest::keyClick(ed->campo(QStringLiteral("VLRFRETE")), Qt::Key_F12);
            const QList<Respostas::Mensagem> ms = Respostas::mostradas();
            for (qsizetype i = antes; i < ms.size(); ++i) {
                if (ms.at(i).texto().contains(QStringLiteral("Ajustar a última parcela")))
                    pergunta = ms.at(i).texto();
                else if (erro.isEmpty())
                    erro = ms.at(i).texto();
            }
            if (!aceita) {
                QVERIFY(ed->isVisible());
                Respostas::sim(); // leave, the changes discarded
                QTest::keyClick(ed->campo(QStringLiteral("VLRFRETE")), Qt::Key_Escape);
            }
            QVERIFY2(!ed->isVisible(), qPrintable(Respostas::ultima().texto()));
            feito = true;
        });
        QTest::mouseClick(f.AlteraNFe, Qt::LeftButton);
        QVERIFY(feito);
        if (semParcelas)
            QVERIFY2(pergunta.isEmpty(), qPrintable(pergunta));
        else
            QVERIFY2(pergunta.contains(QStringLiteral("Ajustar a última parcela (1) de R$ 510,02 para R$ 522,02")),
                     qPrintable(pergunta));
        QVERIFY2(aceita == erro.isEmpty(), qPrintable(erro));
        QVERIFY2(aceita || erro.contains(QStringLiteral("já tem movimento no contas a receber")), qPrintable(erro));
        QVERIFY2(aceita || !semParcelas || erro.contains(QStringLiteral("o total da nota não pode mais ser alterado")),
                 qPrintable(erro));
        // The list read again, still on the note just corrected.
        QCOMPARE(f.FatPed->value("NRONFS").toInt(), nro);
    }
    QCOMPARE(parcelaDaNota(), parcela);
    QCOMPARE(qRound(valor(nro, "TOTGER").toDouble() * 100), aceita ? 52202 : 51002);
    if (!aceita) {
        QCOMPARE(receber(), receberAntes);
        return;
    }
    QCOMPARE(receber(), QString("522.02/522.02/522.02/522.02/522.02"));

    EnvioVenda::Resultado r = envia(nro, [] { Respostas::nao(); /* no DANFE */ });
    QVERIFY2(r.desfecho == Desfecho::Autorizada, qPrintable(r.mensagem + QLatin1Char(' ') + Respostas::ultima().texto()));
    const QHash<QString, QStringList> v = valoresXml(valor(nro, "ARQNFE").toByteArray(), {"vNF", "vDup"});
    QCOMPARE(v.value("vNF"), QStringList{"522.02"});
    QCOMPARE(v.value("vDup"), semParcelas ? QStringList{} : QStringList{"522.02"});
}

void TestEnviaNFe::disponibilidadeComEsperaLimitada_data()
{
    QTest::addColumn<QString>("resultado");
    QTest::addColumn<int>("espera");
    QTest::addColumn<QString>("mensagem"); // an error shown, empty: none
    QTest::newRow("responde") << "autoriza" << 60 << "";
    // The wait itself is what is tested: it ends the run long before the stand-in would answer.
    QTest::newRow("não responde no tempo") << "demora:60000" << 5
                                           << "O programa da NF-e não respondeu em 5 segundos e foi interrompido.";
}

void TestEnviaNFe::disponibilidadeComEsperaLimitada()
{
    QFETCH(QString, resultado);
    QFETCH(int, espera);
    QFETCH(QString, mensagem);
    // "Disponibilidade" runs the configured program (the stand-in, not a fixed path beside the
    // client) and waits no longer than a send.
    m_pastas->ini().writeString(nfe::kSecaoStandIn, nfe::kResultado, resultado);
    m_pastas->configIni().writeString(nfe::kSecaoNFe, nfe::kEsperaNFeSegundos, QString::number(espera));
    TfmManLn7_NFE &f = abreEm(101);
    Respostas::limpa();
    if (!mensagem.isEmpty())
        Respostas::ok();
    QTest::mouseClick(f.bDisponibilidade, Qt::LeftButton);
    QStringList erros;
    for (const Respostas::Mensagem &m : Respostas::mostradas())
        if (m.texto().contains(QStringLiteral("programa da NF-e")))
            erros << m.texto();
    QCOMPARE(erros, mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
    QVERIFY(f.isEnabled());
    const QString log = [] {
        QString t;
        Win1252::readFile(QDir(Paths::settingsDir()).filePath(nfe::kProgramaNFe + QStringLiteral(".log")), t);
        return t;
    }();
    // The program that answered is the configured one. A run cut by the wait may be cut before
    // the program got as far as its log on a busy machine: there the message is the proof.
    if (mensagem.isEmpty())
        QVERIFY2(log.contains(QStringLiteral("DISPONIBILIDADE")), qPrintable(log));
}

void TestEnviaNFe::motivoLongoNaoImpedeAutorizacao_data()
{
    QTest::addColumn<int>("tamanho");
    QTest::newRow("cabe na coluna") << 100;
    QTest::newRow("maior que a coluna") << 101;
    QTest::newRow("muito maior") << 600;
}

void TestEnviaNFe::motivoLongoNaoImpedeAutorizacao()
{
    QFETCH(int, tamanho);
    // An authorisation whose reason is longer than RETNFE: recorded, the reason whole in the XML.
    const std::optional<EnvioVenda::NotaVenda> nota = EnvioVenda::leNota(tipoComercial(VarianteNota::NFe), {40, QDate(2026, 12, 12), 2101, 1, 1});
    QVERIFY(nota);
    QString motivo = QStringLiteral("Autorizado o uso da NF-e");
    while (motivo.size() < tamanho)
        motivo += QStringLiteral(" - observação");
    motivo = motivo.left(tamanho);
    nfe::RetornoXML r;
    r.protocolo = QStringLiteral("135260000000777");
    r.motivo = motivo;
    r.data = QDate(2026, 12, 13);
    r.hora = QStringLiteral("10:00:00");
    const QByteArray xml = QStringLiteral("<nfeProc><xMotivo>%1</xMotivo></nfeProc>").arg(motivo).toUtf8();
    const QString chave = QStringLiteral("35261211222333000181550010000001011000001010");
    EnvioVenda::gravaAutorizacao(*nota, EnvioVenda::kNormal, chave, r, xml, QString(), 7);
    QCOMPARE(valor(101, "ENVNFE").toString(), QString("Sim"));
    QCOMPARE(valor(101, "PRONFE").toString(), QString("135260000000777"));
    QCOMPARE(valor(101, "RETNFE").toString(), motivo.left(100));
    QVERIFY(valor(101, "CONSULTA_NFE").isNull());
    QVERIFY(valor(101, "ARQNFE").toByteArray().contains(motivo.toUtf8()));
}

void TestEnviaNFe::emailComposicao()
{
    QCOMPARE(EmailNFe::textoNumero(1234), QString("000.001.234"));
    EmailNFe::DadosNota d;
    d.numero = 1234;
    d.emitente = QStringLiteral("Demo Nfe Ltda").leftJustified(60);
    d.protocolo = QStringLiteral("135260000000123");
    d.emailCliente = QStringLiteral("cliente@x.com.br");
    d.temTransportadora = true;
    d.emailTransportadora = QStringLiteral("transp@y.com.br");
    d.arquivoXml = QStringLiteral("/tmp/1234.xml");
    EmailNFe::Configuracao c;
    c.ambiente = 1; // production: the real recipients
    QList<EmailNFe::Mensagem> m = EmailNFe::compoe(d, c);
    QCOMPARE(m.size(), 2);
    QCOMPARE(m[0].assunto, QString("NF-e: 000.001.234 DEMO NFE LTDA"));
    QCOMPARE(m[1].assunto, d.emitente + " NF-e: 000.001.234 DEMO NFE LTDA");
    QCOMPARE(m[0].corpo.section('\n', 0, 0), QString("Autorização de uso - Protocolo:135260000000123"));
    QVERIFY(m[0].corpo.contains("número 000.001.234 série 1 da Demo Nfe Ltda. com validade"));
    QCOMPARE(m[1].destinatario, QString("transp@y.com.br"));
    // Ambiente 2 (homologation, also the default): the test addresses, empty unless configured.
    c.ambiente = 2;
    m = EmailNFe::compoe(d, c);
    QCOMPARE(m[0].destinatario, QString());
    QCOMPARE(m[1].destinatario, QString());
    c.enderecoTeste = QStringLiteral("teste@quarvel.com.br");
    QCOMPARE(EmailNFe::compoe(d, c)[0].destinatario, QString("teste@quarvel.com.br"));
    QCOMPARE(EmailNFe::compoe(d, c)[1].destinatario, QString("teste@quarvel.com.br"));
    QCOMPARE(EmailNFe::Configuracao().ambiente, 2);
    // A carrier whose address the check refuses gets no mail.
    d.emailTransportadora = QStringLiteral("sem arroba");
    QCOMPARE(EmailNFe::compoe(d, c).size(), 1);
}

// Note 101 issued in contingency, its DANFE with the DPEC registration, then sent to SEFAZ.
void TestEnviaNFe::contingencia()
{
    TfmManLn7_NFE &f = abreEm(101);
    // Out of contingency the commands are not offered for a note that was never in it.
    QVERIFY(!f.ContDPOEC->isVisibleTo(&f));
    QVERIFY(!f.ContDPOEC->isEnabled());
    m_pastas->configIni().writeString(nfe::kSecaoNFe, QStringLiteral("ContingenciaDPEC"), QStringLiteral("Sim"));
    f.batualizarClick();
    QVERIFY(f.FatPed->locate(QStringLiteral("NRONFS"), 101));
    QVERIFY(f.ContDPOEC->isVisibleTo(&f));
    QVERIFY(f.ContDPOEC->isEnabled());
    Respostas::sim();
    confirmaCompletude();
    digitaJustificativa();
    f.ContDPOEC->click();
    QCOMPARE(valor(101, "ENVDPEC").toString(), QString("S"));
    QCOMPARE(valor(101, "USUDPEC").toInt(), 7);
    QCOMPARE(valor(101, "ENVNFE").toString(), QString("Nao"));
    const QString protDpec = valor(101, "PROTDPEC").toString();
    QVERIFY(!protDpec.isEmpty());
    QCOMPARE(valor(101, "JUSTDPEC").toString(), QString::fromLatin1(kJustificativa)); // trimmed on read
    QCOMPARE(valor(101, "CHAR_LENGTH(JUSTDPEC)").toInt(), 255);                          // padded as sent
    const QString chave = valor(101, "SEQNFE").toString();
    QCOMPARE(chave.mid(34, 1), QString("4"));
    const QString protContingencia = valor(101, "PRONFE").toString();
    // Still listed, drawn red, "Enviar nota fiscal" off and the contingency commands on.
    QVERIFY(f.FatPed->locate(QStringLiteral("NRONFS"), 101));
    QApplication::processEvents();
    QVERIFY(!f.benviar->isEnabled());
    QVERIFY(f.DPECSEFAZ->isEnabled());
    QVERIFY(f.btnImprimeDPEC->isEnabled());
    const QImage foto = f.grFatPed->grab().toImage();
    bool vermelho = false;
    for (int y = 0; y < foto.height() && !vermelho; ++y)
        for (int x = 0; x < foto.width() && !vermelho; ++x)
            vermelho = foto.pixelColor(x, y) == QColor(Qt::red);
    QVERIFY(vermelho);

    // "Imprime DPEC": the DANFE with the DPEC registration.
    Respostas::sim();
    f.btnImprimeDPEC->click();
    const QString pdf = QDir(m_pastas->danfe).filePath(nfe::nomeDanfe(chave));
    QVERIFY(QFileInfo::exists(pdf));

    // "DPEC -> SEFAZ": confirmed, with the final protocol.
    Respostas::sim(); // proceed
    Respostas::nao(); // no DANFE
    f.DPECSEFAZ->click();
    QCOMPARE(valor(101, "ENVNFE").toString(), QString("Sim"));
    const QString final = valor(101, "PRONFE").toString();
    QCOMPARE(final.size(), 15);
    QVERIFY(final != protContingencia);
    const QString xml = QDir(m_pastas->retorno).filePath(nfe::nomeXmlRetorno(101, chave));
    QCOMPARE(valor(101, "ARQNFE").toByteArray(), leArquivo(xml));
    QVERIFY(!notasDaLista(*f.FatPed).contains(101));
}

// Note 103 of the demo is marked in contingency without the registration (no DPEC protocol):
// with contingency switched on it is issued in contingency again, then sent to SEFAZ, and leaves
// the list authorised.
void TestEnviaNFe::contingenciaDaNotaDoDemo()
{
    TfmManLn7_NFE &f = abreEm(103);
    // Out of contingency: only its two commands; it cannot be completed yet.
    QVERIFY(f.DPECSEFAZ->isVisibleTo(&f));
    QVERIFY(!f.ContDPOEC->isEnabled());
    QVERIFY(!f.benviar->isEnabled());
    m_pastas->configIni().writeString(nfe::kSecaoNFe, QStringLiteral("ContingenciaDPEC"), QStringLiteral("Sim"));
    f.batualizarClick();
    QVERIFY(f.FatPed->locate(QStringLiteral("NRONFS"), 103));
    QVERIFY(f.ContDPOEC->isVisibleTo(&f));
    QVERIFY(f.ContDPOEC->isEnabled());

    Respostas::sim();
    confirmaCompletude();
    ModalRunner::enqueue([](QDialog *d) {
        auto *j = qobject_cast<TfmJustificativaDPEC *>(d);
        QVERIFY(j);
        // The justification kept on the note is offered again.
        QVERIFY(j->mmJustificativa->toPlainText().startsWith(QStringLiteral("SERVICO DA SEFAZ FORA DO AR")));
        QTest::mouseClick(j->btnProsseguir, Qt::LeftButton);
    });
    f.ContDPOEC->click();
    QVERIFY(!valor(103, "PROTDPEC").toString().isEmpty());
    QCOMPARE(valor(103, "ENVDPEC").toString(), QString("S"));
    QVERIFY(f.FatPed->locate(QStringLiteral("NRONFS"), 103));
    QVERIFY(!f.ContDPOEC->isEnabled()); // registered now: not issued twice
    QVERIFY(f.DPECSEFAZ->isEnabled());

    Respostas::sim(); // proceed
    Respostas::sim(); // Autorizada; Confirma impressão da DANFE ?
    Respostas::sim(); // DANFE impressa corretamente ?
    f.DPECSEFAZ->click();
    QCOMPARE(valor(103, "ENVNFE").toString(), QString("Sim"));
    const QList<Respostas::Mensagem> m = Respostas::mostradas();
    QVERIFY(m.size() >= 3);
    QVERIFY2(m.at(m.size() - 2).texto().startsWith(QStringLiteral("NF-e 103 Autorizada\nProtocolo: ")
                                                     + valor(103, "PRONFE").toString()),
             qPrintable(m.at(m.size() - 2).texto()));
    QCOMPARE(valor(103, "IMPNFE").toString(), QString("Sim"));
    QVERIFY(!notasDaLista(*f.FatPed).contains(103));
}

// Note 103 of the demo is marked issued in contingency but SEFAZ knows no such registration: the
// NF-e program answers CONFIRMA_ENV "N" and the note stays in contingency, reported as failed,
// even though a reply XML of the note lies in the return folder.
void TestEnviaNFe::dpecSefazRecusado()
{
    Database::exec(QStringLiteral("update FatPed set SEQNFE = :k where CODEMP = 40 and NRONFS = 103"),
                   {{QStringLiteral("k"), troca::notaExemplo(103).chave}});
    QDir().mkpath(m_pastas->retorno);
    QFile velho(QDir(m_pastas->retorno).filePath(nfe::nomeXmlRetorno(103, troca::notaExemplo(103).chave)));
    QVERIFY(velho.open(QIODevice::WriteOnly));
    velho.write("<nfeProc><protNFe><infProt><nProt>135250000000099</nProt></infProt></protNFe></nfeProc>\r\n");
    velho.close();
    TfmManLn7_NFE &f = abreEm(103);
    Respostas::sim();
    const EnvioVenda::Resultado r = EnviarDPECSefaz(f);
    QCOMPARE(r.desfecho, Desfecho::Rejeitada);
    QVERIFY(f.pn_erro->isVisible());
    QVERIFY(f.memo_erro->toPlainText().contains(QStringLiteral("não registrada em contingência")));
    QCOMPARE(IniFile(QDir(m_pastas->config).filePath(nfe::kConfigIni)).readString(nfe::kSecaoDpec, nfe::kConfirmaEnv),
             QString("N"));
    QCOMPARE(valor(103, "ENVNFE").toString(), QString("Nao"));
    QCOMPARE(valor(103, "ENVDPEC").toString(), QString("S"));
    QVERIFY(valor(103, "PRONFE").isNull());
}

// The demo's notes that go out as they stand are authorised and the authorised XML validates:
// the export goes to a client abroad (destination 3, state EX, the city of every place abroad,
// the country, the foreign document in place of a CNPJ) with no delivery address, which the
// completion dialog asks about.
void TestEnviaNFe::notaDoDemoAutorizada_data()
{
    QTest::addColumn<int>("nro");
    QTest::addColumn<bool>("semEntrega");
    QTest::addColumn<QStringList>("destino"); // idDest, UF, cMun, cPais, xPais, idEstrangeiro
    QTest::newRow("101 no estado") << 101 << false
                                   << QStringList{"1", "SP", "3550308", "1058", "BRASIL", ""};
    QTest::newRow("104 exportação") << 104 << true
                                    << QStringList{"3", "EX", "9999999", "639", "ARGENTINA", "30712345678"};
}

void TestEnviaNFe::notaDoDemoAutorizada()
{
    QFETCH(int, nro);
    QFETCH(bool, semEntrega);
    QFETCH(QStringList, destino);
    const EnvioVenda::Resultado r = envia(nro, [&] {
        if (semEntrega)
            Respostas::sim(); // "Valida Entrega": sent without a delivery address
        Respostas::nao();     // no DANFE
    });
    QVERIFY2(r.desfecho == Desfecho::Autorizada, qPrintable(r.mensagem + QLatin1Char(' ') + Respostas::ultima().texto()));
    const QByteArray xml = valor(nro, "ARQNFE").toByteArray();
    const QStringList faltas = esquema::valida(xml, QStringLiteral("procNFe_v4.00.xsd"));
    QVERIFY2(faltas.isEmpty(), qPrintable(faltas.join(QLatin1Char('\n'))));
    const QHash<QString, QStringList> v = valoresXml(xml, {"idDest", "dest", "CNPJ", "idEstrangeiro"});
    QCOMPARE(v.value("idDest"), QStringList{destino.at(0)});
    // The recipient's block alone.
    const qsizetype ini = xml.indexOf("<dest>"), fim = xml.indexOf("</dest>");
    QVERIFY(ini > 0 && fim > ini);
    const QHash<QString, QStringList> d =
        valoresXml(xml.mid(ini, fim - ini + 7), {"UF", "cMun", "cPais", "xPais", "idEstrangeiro", "CNPJ"});
    QCOMPARE(d.value("UF"), QStringList{destino.at(1)});
    QCOMPARE(d.value("cMun"), QStringList{destino.at(2)});
    QCOMPARE(d.value("cPais"), QStringList{destino.at(3)});
    QCOMPARE(d.value("xPais").value(0).toUpper(), destino.at(4));
    QCOMPARE(d.value("idEstrangeiro").value(0), destino.at(5));
    QCOMPARE(d.value("CNPJ").isEmpty(), !destino.at(5).isEmpty());
    // The port of embarkation of an export, none otherwise.
    const QHash<QString, QStringList> e = valoresXml(xml, {"UFSaidaPais", "xLocExporta"});
    QCOMPARE(e.value("UFSaidaPais").join(','), idDestExporta(destino) ? QString("SP") : QString());
    QCOMPARE(e.value("xLocExporta").join(','), idDestExporta(destino) ? QString("PORTO DE SANTOS") : QString());
}

void TestEnviaNFe::descricaoAnpLonga_data()
{
    QTest::addColumn<int>("tamanho");
    QTest::newRow("80 caracteres") << 80;
    QTest::newRow("95 caracteres, o maior da NF-e") << 95;
}

// Note 101 with a fuel as its first item (the product's ANP code and description in the
// catalogue): the ANP description, the product record's last field, goes whole to the program
// and the NF-e up to the 95 characters the NF-e takes. One longer than 80 refused the send.
void TestEnviaNFe::descricaoAnpLonga()
{
    QFETCH(int, tamanho);
    const QString descricao = QStringLiteral("OLEO DIESEL B S10 COMUM PARA USO RODOVIARIO COM ADICAO DE BIODIESEL CONFORME "
                                             "PERCENTUAL VIGENTE NA DATA")
                                  .left(tamanho);
    QCOMPARE(descricao.size(), tamanho);
    Database::exec(QStringLiteral("update EstPro r set CODANP = '820101034', DESCANP = :d where exists (select 1 from "
                                  "FatPe2 p where p.CODEMP = 40 and p.NUMRES = 2101 and p.NROPE2 = 1 and p.CODCLP = "
                                  "r.CODCLP and p.CODGRU = r.CODGRU and p.CODSUB = r.CODSUB and p.CODPRO = r.CODPRO)"),
                   {{QStringLiteral("d"), descricao}});
    const EnvioVenda::Resultado r = envia(101, [] { Respostas::nao(); /* no DANFE */ });
    QVERIFY2(r.desfecho == Desfecho::Autorizada, qPrintable(r.mensagem + QLatin1Char(' ') + Respostas::ultima().texto()));
    const nfe::PedidoLido pedido =
        nfe::lePedido(leArquivo(QDir(nfe::ProgramaNFe::pastaBase()).filePath(QStringLiteral("REQ/INTPOS.TMP"))));
    QVERIFY(pedido.erros.isEmpty());
    const nfe::RegistroLido produto = pedido.doCodigo(QStringLiteral("QV020600")).value(0);
    QCOMPARE(produto.campo(30), QStringLiteral("820101034"));
    QCOMPARE(produto.campo(33), descricao.leftJustified(80));
    const QByteArray xml = valor(101, "ARQNFE").toByteArray();
    QCOMPARE(valoresXml(xml, {"descANP"}).value("descANP"), QStringList{descricao});
    const QStringList faltas = esquema::valida(xml, QStringLiteral("procNFe_v4.00.xsd"));
    QVERIFY2(faltas.isEmpty(), qPrintable(faltas.join(QLatin1Char('\n'))));
}

QUARVEL_TEST_MAIN(TestEnviaNFe)
#include "tst_envia_nfe.moc"
