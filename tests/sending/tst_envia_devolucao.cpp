// Sending a return's entry NF-e through the one send road, from the send list made for its kind
// (menu FATDENVIO_NFE), through the NF-e program's stand-in: completed in the return model of the
// completion dialog (a clerk's change reaching the XML), authorised, stored with the XML in one
// write, its DANFE and the mail; the denial, the rejection, a program that hangs and a reply that
// never comes, each leaving the return pending or recorded once; the same through the NF-e
// service. The returns are inserted here as the entry note's issue leaves them ("Devolvido",
// FLGNOT "Sim", FLGNFE "Sim", ENVNFE "Nao") on the demo's NF-e company 40.

#include <QApplication>
#include <QLabel>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "EsquemaNFe.h"
#include "Respostas.h"
#include "devolucao_envio_fixture.h"
#include "envio_fixture.h"
#include "controls/FocusColor.h"
#include "ServidorSocketTeste.h"
#include "SmtpSink.h"
#include "TestDatabase.h"
#include "ContadoresEnvio.h"
#include "frame/FormsRegistro.h"
#include "nfe/ContratoNFe.h"
#include "nfe/ProgramaNFe.h"
#include "nfe/RespostaNFe.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/files/IniFile.h"
#include "platform/files/Paths.h"
#include "platform/widgets/ModalRunner.h"
#include "returns/EntradaDevolucao.h"
#include "returns/RegistroDevolucoes.h"
#include "sending/EnviarNFeVenda.h"
#include "controls/ThGrid.h"
#include "sending/EnvioServicoNFe.h"
#include "sending/FaixaCorrecaoItem.h"
#include "sending/RegistroEnvio.h"
#include "sending/TfmManCn1_NFE.h"
#include "sending/TfmManLn7_NFE.h"
#include "services/ContextoLogin.h"
#include "services/Globais.h"
#include "services/SocketNFe.h"

using EnvioVenda::Desfecho;
Q_DECLARE_METATYPE(EnvioVenda::Desfecho)

using envio::leArquivo;
using envio::mostradas;

namespace {

QString programa() { return QStringLiteral(QUARVEL_NFE_PROGRAMA); }

} // namespace

using namespace devolucaoEnvio;

struct PastasNFe : envio::PastasNFe
{
    PastasNFe() : envio::PastasNFe(programa()) {}
};

class TestEnviaDevolucao : public QObject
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
            qFatal("return %d not listed", nro);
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
        padrao();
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

    // The menu command opens the list of the returns waiting; the clerk changes the nature of
    // the operation in the completion dialog, sends; the return is authorised, stored in one
    // write with the XML byte for byte, its DANFE printed and confirmed, the XML mailed; the
    // NF-e carries the clerk's nature and comes in (tpNF 0).
    void doMenuAteAutorizada()
    {
        // (5910 is the demo's RMA NF-e: one NF-e numbering for every family of the company.)
        insereDevolucao(5912);
        SmtpSink sink;
        IniFile ini = m_pastas->ini();
        ini.writeString(QStringLiteral("E-mail"), QStringLiteral("host"), QStringLiteral("127.0.0.1"));
        ini.writeString(QStringLiteral("E-mail"), QStringLiteral("PortaSMTP"), QString::number(sink.porta()));
        ini.writeString(QStringLiteral("E-mail"), QStringLiteral("usuario"), QStringLiteral("nfe@demonfe.com.br"));
        ini.writeString(QStringLiteral("E-mail"), QStringLiteral("senha"), QStringLiteral("s3gr3d0-smtp"));
        ini.writeString(QStringLiteral("E-mail"), QStringLiteral("automatico"), QStringLiteral("1"));
        // Production: the mail goes to the client.
        ini.writeString(nfe::kSecaoWebService, nfe::kAmbiente, QStringLiteral("1"));

        registraDevolucoes();
        RegistraFormulariosEnvio();
        std::unique_ptr<QWidget> w(CriaFormulario(QStringLiteral("FATDENVIO_NFE"), QStringLiteral("Envio"), nullptr));
        auto *f = qobject_cast<TfmManLn7_NFE *>(w.get());
        QVERIFY(f);
        QCOMPARE(f->objectName(), QStringLiteral("fmManEn3_NFE"));
        QCOMPARE(f->windowTitle(), QStringLiteral("Devoluções - Notas Fiscais (Comercial) - Emissão de nota fiscal eletrônica"));
        f->resize(1366, 768);
        f->show();
        QApplication::processEvents();
        QVERIFY(f->AlteraNFe->isHidden());
        QVERIFY(f->bDisponibilidade->isHidden());
        QVERIFY(f->FatPed->locate(QStringLiteral("NRONFS"), 5912));
        QCOMPARE(f->FatPe2->value(QStringLiteral("CODCFO")).toString().trimmed(), QStringLiteral("1.202"));
        // The list's counters are those of the returns waiting.
        QCOMPARE(TestKit::contadoresDivergem(tipo()), QString());
        const int esperando = f->pnQtdReg->text().section(' ', 0, 0).toInt();
        QVERIFY(esperando > 1);
        Respostas::sim(); // Confirma envio
        ModalRunner::enqueue([](QDialog *d) {
            auto *c = qobject_cast<TfmManCn1_NFE *>(d);
            QVERIFY(c);
            QVERIFY(c->EdFlgEnt && !c->EdFlgEnt->isEnabled());
            QCOMPARE(c->EdCodCf1->text().trimmed(), QStringLiteral("1.202"));
            QVERIFY(!c->EdUfEMB);
            c->EdDesNat->setFocus();
            c->EdDesNat->selectAll();
            QTest::keyClicks(c->EdDesNat, QStringLiteral("retorno de mercadoria"));
            QTest::keyClick(c->EdDesNat, Qt::Key_Tab);
            QTest::keyClick(d, Qt::Key_F12);
        });
        Respostas::sim(); // Autorizada; Confirma impressão da DANFE ?
        Respostas::sim(); // DANFE impressa corretamente ?
        QTest::mouseClick(f->benviar, Qt::LeftButton);

        QVERIFY2(valor(5912, "ENVNFE").toString() == QLatin1String("Sim"), qPrintable(mostradas() + f->memo_erro->toPlainText()));
        // Sent, it left them.
        QCOMPARE(TestKit::contadoresDivergem(tipo()), QString());
        QCOMPARE(f->pnQtdReg->text(), QStringLiteral("%1 Nota(s)").arg(esperando - 1));
        QCOMPARE(valor(5912, "DESNAT").toString(), QStringLiteral("RETORNO DE MERCADORIA"));
        QCOMPARE(valor(5912, "USUNFE").toInt(), 7);
        QCOMPARE(valor(5912, "SITDEV").toString(), QStringLiteral("Devolvido"));
        QCOMPARE(valor(5912, "IMPNFE").toString(), QStringLiteral("Sim"));
        const QString chave = valor(5912, "SEQNFE").toString();
        QVERIFY(nfe::chaveValida(chave));
        const QString arquivo = QDir(m_pastas->retorno).filePath(nfe::nomeXmlRetorno(5912, chave));
        const QByteArray xml = leArquivo(arquivo);
        QVERIFY(!xml.isEmpty());
        QCOMPARE(valor(5912, "ARQNFE").toByteArray(), xml);
        QCOMPARE(valor(5912, "NFETH").toInt(), 1);
        const nfe::LeituraRetorno lido = nfe::leRetornoXml(xml);
        QCOMPARE(valor(5912, "PRONFE").toString(), lido.retorno.protocolo);
        QCOMPARE(valor(5912, "DTEPNF").toDate(), lido.retorno.data);
        QCOMPARE(valor(5912, "HREPNF").toString(), lido.retorno.hora);
        const QString falhas = esquema::valida(xml, QStringLiteral("procNFe_v4.00.xsd")).join('\n');
        QVERIFY2(falhas.isEmpty(), qPrintable(falhas));
        const QString texto = QString::fromUtf8(xml);
        for (const char *e : {"<natOp>RETORNO DE MERCADORIA</natOp>", "<tpNF>0</tpNF>", "<CFOP>1202</CFOP>",
                              "<infCpl>MERCADORIA AVARIADA</infCpl>", "<modFrete>9</modFrete>"})
            QVERIFY2(texto.contains(QLatin1String(e)), e);
        QVERIFY2(m_pastas->log().contains(QStringLiteral("ENVIA 5912")), qPrintable(m_pastas->log()));
        QVERIFY(QFileInfo::exists(QDir(m_pastas->danfe).filePath(nfe::nomeDanfe(chave))));
        QVERIFY(!f->FatPed->locate(QStringLiteral("NRONFS"), 5912));
        QVERIFY(f->isEnabled());
        // The mail carries the XML.
        QTRY_VERIFY_WITH_TIMEOUT(!sink.mensagens().isEmpty(), 60000);
        QCOMPARE(sink.mensagens().first().para.last(), QStringLiteral("Compras@DrogariaPinheiros.com.br"));
        QVERIFY(QString::fromUtf8(sink.mensagens().first().dados).contains(QFileInfo(arquivo).fileName()));

        // Sent once: another send of the same return finds it sent and runs nothing.
        const QString log = m_pastas->log();
        Respostas::sim();
        Respostas::ok();
        const EnvioVenda::Resultado de_novo = EnviaNFe(tipo(), f->chaveAtual(), EnvioVenda::kNormal, *f, 7);
        QCOMPARE(de_novo.desfecho, Desfecho::NaoEnviada);
        QCOMPARE(m_pastas->log(), log);
    }

    // The keyboard reaches every command of the list: Tab from the search goes through the
    // notes and their items to "Enviar nota fiscal" (the grids kept the Tab, so a clerk
    // without a mouse never reached the send).
    void tabChegaAoEnvio()
    {
        insereDevolucao(5912);
        TfmManLn7_NFE &f = abreEm(5912);
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        f.EdPsqNroNfs->setFocus();
        QStringList caminho;
        for (int i = 0; i < 20 && QApplication::focusWidget() != f.benviar; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            caminho << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QStringLiteral("(nada)"));
        }
        QVERIFY2(QApplication::focusWidget() == f.benviar, qPrintable(caminho.join(QStringLiteral(", "))));
    }

    // Esc leaves the list from whichever of its controls has the keyboard, its commands'
    // buttons included (the send's button kept the key and the list stayed).
    void escFechaALista_data()
    {
        QTest::addColumn<QString>("controle");
        QTest::newRow("notas") << "grFatPed";
        QTest::newRow("itens") << "grFatPe2";
        QTest::newRow("número da nota") << "EdPsqNroNfs";
        QTest::newRow("Enviar nota fiscal") << "benviar";
    }
    void escFechaALista()
    {
        QFETCH(QString, controle);
        insereDevolucao(5912);
        abreEm(5912);
        QPointer<TfmManLn7_NFE> f = m_form.release();
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f));
        auto *w = f->findChild<QWidget *>(controle);
        QVERIFY(w);
        w->setFocus();
        QCOMPARE(QApplication::focusWidget(), w);
        QTest::keyClick(w, Qt::Key_Escape);
        QTRY_VERIFY(!f);
        QVERIFY(Respostas::mostradas().isEmpty());
    }

    // A return with insurance and other expenses on its header alone: its items take their
    // shares, so the NF-e's items add up to its total and the authority accepts it.
    void despesasDoCabecalhoNosItens()
    {
        insereDevolucao(5913, 1.25, 2.5);
        QCOMPARE(valor(5913, "TOTGER").toDouble(), 21.6);
        TfmManLn7_NFE &f = abreEm(5913);
        Respostas::sim();
        confirmaCompletude();
        Respostas::nao(); // no DANFE
        const EnvioVenda::Resultado r = EnviarNFeVenda(f, EnvioVenda::kNormal);
        QVERIFY2(r.desfecho == Desfecho::Autorizada, qPrintable(r.mensagem + mostradas() + f.memo_erro->toPlainText()));
        const QByteArray xml = valor(5913, "ARQNFE").toByteArray();
        const QString falhas = esquema::valida(xml, QStringLiteral("procNFe_v4.00.xsd")).join('\n');
        QVERIFY2(falhas.isEmpty(), qPrintable(falhas));
        const QString texto = QString::fromUtf8(xml);
        for (const char *e : {"<vSeg>1.25</vSeg>", "<vOutro>2.50</vOutro>", "<vNF>21.60</vNF>"})
            QVERIFY2(texto.contains(QLatin1String(e)), e);
    }

    // Through the NF-e service: the return named by its own id under "FATDEV_ENVIO" in mode 3,
    // nothing written by the client; the service's answer refreshes the open list.
    void servico()
    {
        insereDevolucao(5912);
        ServidorSocketTeste servidor;
        Database::exec(QStringLiteral("update FatPar set ENVIO_SERVICO = 'S'"));
        IniFile cfg = m_pastas->configIni();
        cfg.writeString("SERVNFE", "IP", "127.0.0.1");
        cfg.writeString("SERVNFE", "PORTA", QString::number(servidor.porta()));
        cfg.writeString("SERVNFE", "CONECTAR", "Sim");
        SocketNFePrincipal().CliSocket->abort();
        SocketNFePrincipal().ConfiguraSocketNFe();
        const QString id = valor(5912, "ID_FATDEV").toString();
        QVERIFY(!id.isEmpty());
        TfmManLn7_NFE &f = abreEm(5912);
        QTest::mouseClick(f.benviar, Qt::LeftButton);
        const QByteArray esperado = "FATURA||FATDEV_ENVIO||" + id.toLatin1() + "||3||";
        QVERIFY(servidor.esperaBytes(esperado.size()));
        QCOMPARE(servidor.recebidos(), esperado);
        QCOMPARE(valor(5912, "ENVNFE").toString(), QString("Nao"));
        QVERIFY(valor(5912, "SEQNFE").isNull());
        Database::exec(QStringLiteral("update FatDev set EnvNfe = 'Sim' where NroNfs = 5912 and CodEmp = 40"));
        servidor.responde("ORDAVIA||FATDEV_ENVIO||Nota enviada||");
        QTRY_VERIFY(!f.FatPed->locate(QStringLiteral("NRONFS"), 5912));
        QVERIFY(Respostas::mostradas().isEmpty());
    }

    // The list holds the returns waiting only (not sent, not cancelled, NF-e, with a number);
    // the search by number is bound, a text that is no number finds nothing.
    void lista()
    {
        insereDevolucao(5913);
        insereDevolucao(5914);
        insereDevolucao(5915);
        insereDevolucao(5916);
        Database::exec(QStringLiteral("update FatDev set EnvNfe = 'Sim' where NroNfs = 5914 and CodEmp = 40"));
        Database::exec(QStringLiteral("update FatDev set SitDev = 'Cancelado' where NroNfs = 5915 and CodEmp = 40"));
        Database::exec(QStringLiteral("update FatDev set FlgNot = 'Nao' where NroNfs = 5916 and CodEmp = 40"));
        TfmManLn7_NFE &f = abreEm(5913);
        for (int n : {5914, 5915, 5916})
            QVERIFY2(!f.FatPed->locate(QStringLiteral("NRONFS"), n), qPrintable(QString::number(n)));
        f.EdPsqNroNfs->setText(QStringLiteral("5913"));
        f.batualizarClick();
        QCOMPARE(f.FatPed->recordCount(), 1);
        f.EdPsqNroNfs->setText(QStringLiteral("5913' or '1'='1"));
        f.batualizarClick();
        QVERIFY(f.FatPed->isEmpty());
    }

    // The clerk corrects the return's item in the list's strip, by keys (CFOP, NCM, unit), and
    // sends it: the NF-e carries the corrected codes.
    void correcaoDoItemNaNFe()
    {
        insereDevolucao(5917);
        TfmManLn7_NFE &f = abreEm(5917);
        QVERIFY(f.pnalterar);
        f.grFatPe2->setFocus();
        QTest::keyClick(f.grFatPe2, Qt::Key_Space);
        QVERIFY(f.pnalterar->isVisible());
        QTest::keyClicks(f.pnalterar->EdCodCfo, QStringLiteral("1.411"));
        QTest::keyClick(f.pnalterar->EdCodCfo, Qt::Key_Return);
        QTest::keyClicks(f.pnalterar->EdClsIpi, QStringLiteral("8471.30.12"));
        QTest::keyClick(f.pnalterar->EdClsIpi, Qt::Key_Return);
        QTest::keyClick(f.pnalterar->EdCodSt1, Qt::Key_Return);
        QTest::keyClick(f.pnalterar->EdCodSt2, Qt::Key_Return);
        QTest::keyClicks(f.pnalterar->EdCodUnd, QStringLiteral("UN"));
        QTest::keyClick(f.pnalterar->EdCodUnd, Qt::Key_Return);
        QVERIFY2(!f.pnalterar->isVisible(), qPrintable(mostradas()));
        QCOMPARE(f.FatPed->value(QStringLiteral("NRONFS")).toInt(), 5917);
        Respostas::sim();
        confirmaCompletude();
        Respostas::nao(); // no DANFE
        const EnvioVenda::Resultado r = EnviarNFeVenda(f, EnvioVenda::kNormal);
        QVERIFY2(r.desfecho == Desfecho::Autorizada, qPrintable(r.mensagem + mostradas() + f.memo_erro->toPlainText()));
        const QString xml = QString::fromUtf8(valor(5917, "ARQNFE").toByteArray());
        for (const char *e : {"<CFOP>1411</CFOP>", "<NCM>84713012</NCM>", "<uCom>UN</uCom>"})
            QVERIFY2(xml.contains(QLatin1String(e)), e);
    }
};

QTEST_MAIN(TestEnviaDevolucao)
#include "tst_envia_devolucao.moc"
