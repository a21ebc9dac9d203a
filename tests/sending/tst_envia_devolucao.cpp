// Sending a return's entry NF-e through the one send road, from the send list made for its kind
// (menu FATDENVIO_NFE), through the NF-e program's stand-in: completed in the return model of the
// completion dialog (a clerk's change reaching the XML), authorised, stored with the XML in one
// write, its DANFE and the mail; the denial, the rejection, a program that hangs and a reply that
// never comes, each leaving the return pending or recorded once; the same through the NF-e
// service. The returns are inserted here as the entry note's issue leaves them ("Devolvido",
// FLGNOT "Sim", FLGNFE "Sim", ENVNFE "Nao") on the demo's NF-e company 40.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "EsquemaNFe.h"
#include "Respostas.h"
#include "envio_fixture.h"
#include "controls/FocusColor.h"
#include "ServidorSocketTeste.h"
#include "SmtpSink.h"
#include "TestDatabase.h"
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

const TipoNota &tipo() { return EntradaDevolucao::tipo(VarianteNota::NFe); }

QVariant valor(int nro, const char *coluna)
{
    return Database::cleaned(Database::scalar(
        QStringLiteral("select %1 from FatDev where CodEmp = 40 and NroNfs = :n and DteRes = '2026-12-14'")
            .arg(QLatin1String(coluna)),
        {{QStringLiteral("n"), nro}}));
}

/// A return of company 40 as its entry NF-e's issue leaves it: ten screws of 1.70 back from
/// client 401 (São Paulo) of its invoice 3900, freight "9", its billing and delivery addresses
/// with their NF-e ids; the header's insurance and other expenses, when given, add to its total.
void insereDevolucao(int nro, double seguro = 0, double outras = 0)
{
    Database::exec(QStringLiteral(
        "INSERT INTO FatDev (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQDEV, SITDEV, NRONFS, NUMNFS, CODCLI, CODVEN, CODPFA, "
        "TIPPFA, DTEDEV, HREDEV, FLGNOT, FLGNFE, ENVNFE, FLGIMP, FLGSAI, FLGENT, DESNAT, CODCF1, CODCF2, INTFIN, "
        "TIPFRT, ALTVOL, ESPDEV, INFBRT, INFLIQ, TEFCLI, ENFCLI, NRFCLI, BAFCLI, CIFCLI, UFFCLI, CEFCLI, ID_FINUFF, "
        "ID_FINCIF, TENCLI, ENDCLI, NUMCLI, BAICLI, CIDCLI, UFECLI, CEPCLI, ID_FINUFE, ID_FINCIE, TRBPIS, TRBCOF, "
        "OB1DEV, QTIDEV, TOTDEV, TOTIPI, BASICM, TOTICM, TOTPIS, TOTCOF, TOTSEG, TOTDES, TOTGER) "
        "VALUES (40, '2026-12-14', :r, 1, 1, 1, 'Devolvido', :n, 3900, 401, 1, 'DEVNF', 'Entrada', '2026-12-14', '09:00:00', "
        "'Sim', 'Sim', 'Nao', 'Sim', ' ', 'X', 'DEVOLUCAO DE VENDA', '1.202', '2.202', 'Nao', '9', 1, 'CAIXA', 4, 3.6, "
        "'RUA', 'DOS PINHEIROS', '1500', 'PINHEIROS', 'SAO PAULO', 'SP', '05422001', 35, 1, 'RUA', 'DOS PINHEIROS', "
        "'1500', 'PINHEIROS', 'SAO PAULO', 'SP', '05422001', 35, 1, '01', '01', 'MERCADORIA AVARIADA', 1, 17, 0.85, 17, "
        "3.06, 0.11, 0.51, :seg, :des, :ger)"),
        {{QStringLiteral("r"), 50000 + nro}, {QStringLiteral("n"), nro}, {QStringLiteral("seg"), seguro},
         {QStringLiteral("des"), outras}, {QStringLiteral("ger"), 17.85 + seguro + outras}});
    Database::exec(QStringLiteral(
        "INSERT INTO FatDv2 (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQDEV, SEQDV2, NRODV2, CODCLP, CODGRU, CODSUB, "
        "CODPRO, DESDV2, CODCFO, CLSIPI, CODST1, CODST2, CODUND, QTPDV2, ULTQTD, VLQDV2, VLUDV2, TOTDV2, ICMDV2, BASICM, "
        "TOTICM, IPIDV2, TRBIPI, BASIPI, TOTIPI, CSTPIS, CSTCOF, ALIQPIS, ALIQCOF, TOTPIS, TOTCOF) "
        "VALUES (40, '2026-12-14', :r, 1, 1, 1, 1, 1, 'A', '001', '0001', '00001', 'PARAFUSO SEXTAVADO 1/4 X 2', "
        "'1.202', '73181500', '0', '00', 'PC', 10, 10, 1.7, 1.7, 17, 18, 17, 3.06, 5, 'T', 17, 0.85, '01', '01', 0.65, "
        "3, 0.11, 0.51)"),
        {{QStringLiteral("r"), 50000 + nro}});
}

void padrao()
{
    Database::exec(QStringLiteral("INSERT INTO EstPfa (CODPFA, TIPPFA, DSCPFA, DSRPFA, CODCF1, CODCF2, INTFIN, ATUEST, "
                                  "CONSUM, MODPFA, LOCPFA) VALUES ('DEVNF', 'Entrada', 'DEVOLUCAO NFE', 'DEV', '1202', "
                                  "'2202', 'Nao', 'Nao', 'Nao', 'Devolucoes', 'Mesmo Estado')"));
}

/// F12 in the return's completion dialog: the return is written as it is.
void confirmaCompletude()
{
    ModalRunner::enqueue([](QDialog *d) {
        auto *c = qobject_cast<TfmManCn1_NFE *>(d);
        QVERIFY(c);
        QCOMPARE(c->objectName(), QStringLiteral("fmManNF1_NFE"));
        QTest::keyClick(d, Qt::Key_F12);
    });
}

} // namespace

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

    // The denial: the return cancelled and marked once; the rejection: the program's error file
    // shown, the return still waiting; a program that hangs and one that leaves no reply: said
    // so, the return still waiting with nothing stored.
    void desfechos_data()
    {
        QTest::addColumn<QByteArray>("resultado");
        QTest::addColumn<int>("espera");
        QTest::addColumn<int>("desfecho");
        QTest::newRow("denegada") << QByteArray("denega") << 60 << int(Desfecho::Denegada);
        QTest::newRow("rejeitada") << QByteArray("rejeita") << 60 << int(Desfecho::Rejeitada);
        QTest::newRow("sem resposta") << QByteArray("silencio") << 60 << int(Desfecho::Pendente);
        QTest::newRow("trava") << QByteArray("demora:8000") << 1 << int(Desfecho::Pendente);
    }
    void desfechos()
    {
        QFETCH(QByteArray, resultado);
        QFETCH(int, espera);
        QFETCH(int, desfecho);
        m_pastas->configIni().writeString(nfe::kSecaoNFe, nfe::kEsperaNFeSegundos, QString::number(espera));
        qputenv(nfe::kVariavelResultado, resultado);
        insereDevolucao(5911);
        TfmManLn7_NFE &f = abreEm(5911);
        Respostas::sim();
        confirmaCompletude();
        if (resultado != "rejeita")
            Respostas::ok();
        const EnvioVenda::Resultado r = EnviarNFeVenda(f, EnvioVenda::kNormal);
        QCOMPARE(int(r.desfecho), desfecho);
        if (r.desfecho == Desfecho::Denegada) {
            QCOMPARE(valor(5911, "SITDEV").toString(), QString("Cancelado"));
            QCOMPARE(valor(5911, "FLGDENEGADA").toString(), QString("S"));
            QCOMPARE(valor(5911, "ENVNFE").toString(), QString("Sim"));
            QVERIFY(!f.FatPed->locate(QStringLiteral("NRONFS"), 5911));
        } else {
            if (r.desfecho == Desfecho::Rejeitada) {
                QVERIFY(f.pn_erro->isVisible());
                QVERIFY(f.memo_erro->toPlainText().contains(QStringLiteral("Rejeição 539")));
            } else {
                QVERIFY2(!r.mensagem.isEmpty() && !r.mensagem.contains(QStringLiteral("LogErro")), qPrintable(r.mensagem));
            }
            QCOMPARE(valor(5911, "ENVNFE").toString(), QString("Nao"));
            QCOMPARE(valor(5911, "SITDEV").toString(), QString("Devolvido"));
            QVERIFY(valor(5911, "ARQNFE").isNull());
            QVERIFY(valor(5911, "PRONFE").isNull());
        }
        QVERIFY(f.isEnabled());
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

    // The return's mail by the NF-e's environment: in production to the client and the
    // carrier; in homologation every mail to the test address of the settings ([E-mail]
    // EnderecoTeste), and with none set no mail leaves (said so). The mail password is never
    // in what the person is shown.
    void emailPorAmbiente_data()
    {
        QTest::addColumn<QString>("ambiente");
        QTest::addColumn<QString>("enderecoTeste");
        QTest::addColumn<QStringList>("destinos"); // the last recipient of each mail, in order
        QTest::newRow("producao") << "1" << "homologa@quarvel.com.br"
                                  << QStringList{"Compras@DrogariaPinheiros.com.br", "expedicao@rapidopaulista.com.br"};
        QTest::newRow("homologacao") << "2" << "homologa@quarvel.com.br"
                                     << QStringList{"homologa@quarvel.com.br", "homologa@quarvel.com.br"};
        QTest::newRow("homologacao sem endereco de teste") << "2" << "" << QStringList{};
    }
    void emailPorAmbiente()
    {
        QFETCH(QString, ambiente);
        QFETCH(QString, enderecoTeste);
        QFETCH(QStringList, destinos);
        insereDevolucao(5917);
        Database::exec(QStringLiteral("UPDATE FinTra SET EMATRA = 'expedicao@rapidopaulista.com.br' WHERE CODTRA = 1"));
        Database::exec(QStringLiteral("UPDATE FatDev SET CODTRA = 1, NOMTRA = 'TRANSPORTADORA RAPIDO PAULISTA LTDA' "
                                      "WHERE CodEmp = 40 AND NroNfs = 5917"));
        SmtpSink sink;
        const QString senha = QStringLiteral("s3gr3d0-smtp");
        IniFile ini = m_pastas->ini();
        ini.writeString(QStringLiteral("E-mail"), QStringLiteral("host"), QStringLiteral("127.0.0.1"));
        ini.writeString(QStringLiteral("E-mail"), QStringLiteral("PortaSMTP"), QString::number(sink.porta()));
        ini.writeString(QStringLiteral("E-mail"), QStringLiteral("usuario"), QStringLiteral("nfe@demonfe.com.br"));
        ini.writeString(QStringLiteral("E-mail"), QStringLiteral("senha"), senha);
        ini.writeString(QStringLiteral("E-mail"), QStringLiteral("automatico"), QStringLiteral("1"));
        ini.writeString(QStringLiteral("E-mail"), nfe::kEnderecoTeste, enderecoTeste);
        ini.writeString(nfe::kSecaoWebService, nfe::kAmbiente, ambiente);
        TfmManLn7_NFE &f = abreEm(5917);
        Respostas::sim();
        confirmaCompletude();
        Respostas::nao(); // no DANFE
        if (destinos.isEmpty())
            Respostas::ok(); // the mail without recipient, said so
        const EnvioVenda::Resultado r = EnviarNFeVenda(f, EnvioVenda::kNormal);
        QVERIFY2(r.desfecho == Desfecho::Autorizada, qPrintable(r.mensagem + mostradas() + f.memo_erro->toPlainText()));
        QCOMPARE(r.email.enviados.size(), destinos.size());
        QStringList recebidos;
        for (const SmtpSink::Mensagem &m : sink.mensagens())
            recebidos << m.para.last();
        QCOMPARE(recebidos, destinos);
        if (destinos.isEmpty())
            QVERIFY2(mostradas().contains(QStringLiteral("destinatário não informado")), qPrintable(mostradas()));
        QVERIFY(!mostradas().contains(senha));
        for (const QString &n : r.email.notas)
            QVERIFY(!n.contains(senha));
    }
};

QTEST_MAIN(TestEnviaDevolucao)
#include "tst_envia_devolucao.moc"
