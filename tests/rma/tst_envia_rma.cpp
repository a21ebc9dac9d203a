// Sending an RMA note as NF-e through the one send road: a packing list of an NF-e company
// issued by its note wizard (the carrier typed by the clerk), listed by the RMA send list,
// sent through the NF-e program's stand-in, authorised, stored with its XML in one write as
// invoiced ("Faturado"), mailed to the supplier; the denial, the rejection, a hung program and a
// lost reply each leave the note pending or recorded once; a write that fails stores nothing of
// the authorisation but the mark for a status query.

#include <memory>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include "EsquemaNFe.h"
#include "Respostas.h"
#include "controls/FocusColor.h"
#include "platform/widgets/DbGrid.h"
#include "SmtpSink.h"
#include "TestDatabase.h"
#include "ContadoresEnvio.h"
#include "nfe/ContratoNFe.h"
#include "nfe/RespostaNFe.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/files/IniFile.h"
#include "platform/files/Paths.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/db/Decimal.h"
#include "rma/RegistroRma.h"
#include "rma/Romaneio.h"
#include "rma/TfmManIro.h"
#include "rma/TfmManLro.h"
#include "rma/TfmManRom.h"
#include "rma/TfmManRo1.h"
#include "rma/TfmManRo2.h"
#include "rma/TfmManRo3.h"
#include "rma/TfmManRo4.h"
#include "rma_envio_fixture.h"
#include "romaneio_fixture.h"
#include "sending/EnviarNFeVenda.h"
#include "controls/ThGrid.h"
#include "sending/FaixaCorrecaoItem.h"
#include "sending/TfmManCn1_NFE.h"
#include "sending/TfmManLnRMA_NFE.h"
#include "services/ContextoLogin.h"
#include "services/Globais.h"

using EnvioVenda::Desfecho;
Q_DECLARE_METATYPE(EnvioVenda::Desfecho)

namespace {

QString programa() { return QStringLiteral(QUARVEL_NFE_PROGRAMA); }

QByteArray leArquivo(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString mostradas()
{
    QStringList t;
    for (const Respostas::Mensagem &m : Respostas::mostradas())
        t << m.texto();
    return t.join(QStringLiteral(" | "));
}

} // namespace

using namespace rmaEnvio;

class TestEnviaRma : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir; ///< the NF-e program's folders, fresh for each test
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TfmManLnRMA_NFE> m_lista;
    QString m_retorno;

    /// The NF-e program's settings and folders under the test's folder.
    void pastas()
    {
        const QString config = m_dir->filePath(QStringLiteral("config"));
        QDir().mkpath(config);
        Paths::setSettingsDir(config);
        Paths::setDataDir(m_dir->filePath(QStringLiteral("dados")));
        m_retorno = m_dir->filePath(QStringLiteral("retorno"));
        IniFile i(QDir(config).filePath(nfe::kIniPrograma));
        i.writeString(nfe::kSecaoGeral, nfe::kPathLeitura, m_dir->filePath(QStringLiteral("leitura")));
        i.writeString(nfe::kSecaoGeral, nfe::kPathRetorno, m_retorno);
        i.writeString(nfe::kSecaoGeral, nfe::kPathDANFE, m_dir->filePath(QStringLiteral("danfe")));
        i.writeString(nfe::kSecaoWebService, nfe::kAmbiente, QStringLiteral("2"));
        IniFile cfg(QDir(config).filePath(nfe::kConfigIni));
        cfg.writeString(nfe::kSecaoNFe, nfe::kChavePrograma, programa());
        cfg.writeString(nfe::kSecaoNFe, nfe::kEsperaNFeSegundos, QStringLiteral("60"));
    }
    IniFile ini() const { return IniFile(QDir(Paths::settingsDir()).filePath(nfe::kIniPrograma)); }
    IniFile configIni() const { return IniFile(QDir(Paths::settingsDir()).filePath(nfe::kConfigIni)); }
    /// What the stand-in ran, one line per verb.
    QString log() const
    {
        QString t;
        const QDir d(Paths::settingsDir());
        for (const QString &f : d.entryList({QStringLiteral("*.log")}, QDir::Files))
            t += QString::fromLatin1(leArquivo(d.filePath(f)));
        return t;
    }

    TfmManLnRMA_NFE &abreLista()
    {
        m_lista = std::make_unique<TfmManLnRMA_NFE>(tipoEnvioRma(), nullptr);
        m_lista->resize(1200, 700);
        m_lista->show();
        QApplication::processEvents();
        if (!m_lista->FatPed->locate(QStringLiteral("NRONFS"), 1))
            qFatal("note 1 not listed");
        return *m_lista;
    }

    int autorizacoes() const { return int(log().count(QStringLiteral("ENVIA 1 (autoriza)"))); }

private slots:
    void initTestCase() { registraRma(); }
    void init()
    {
        LimpaGlobais();
        qunsetenv(nfe::kVariavelResultado);
        m_db = std::make_unique<TestDatabase>(false, QString::fromUtf8(kRomaneioFixture) + QString::fromUtf8(kEnvio)
                                                         + QString::fromUtf8(kEstoqueEnvio));
        m_dir = std::make_unique<QTemporaryDir>();
        pastas();
        ContextoLogin &c = ContextoAtual();
        c.codEmp = 2;
        c.ufEmp = QStringLiteral("SP");
        c.codUsu = 7;
        c.logUsu = QStringLiteral("ROMANA");
        c.flgDel = QStringLiteral("Nao");
        gDireitos = QStringLiteral("SSSSS");
    }
    void cleanup()
    {
        m_lista.reset();
        // What a failed road left open: the packing-list editor and its list.
        rmaEnvio::fechaEditores();
        for (const QPointer<QWidget> &w : [] {
                 QList<QPointer<QWidget>> l;
                 for (QWidget *t : QApplication::topLevelWidgets())
                     if (t->inherits("TfmManRom"))
                         l << t;
                 return l;
             }())
            delete w.data();
        qunsetenv(nfe::kVariavelResultado);
        const int pendentes = ModalRunner::pending();
        ModalRunner::clear();
        ModalRunner::setStrict(false);
        Respostas::limpa();
        m_db.reset();
        m_dir.reset();
        LimpaGlobais();
        QCOMPARE(pendentes, 0);
    }

    // The whole road: issued by the wizard, listed, asked, sent, authorised, stored with the
    // XML byte for byte as invoiced, out of the list, mailed to the supplier; the carrier the
    // clerk typed and the supplier are in the NF-e; a second send finds nothing to send.
    void autorizada()
    {
        SmtpSink sink;
        IniFile i = ini();
        i.writeString(QStringLiteral("E-mail"), QStringLiteral("host"), QStringLiteral("127.0.0.1"));
        i.writeString(QStringLiteral("E-mail"), QStringLiteral("PortaSMTP"), QString::number(sink.porta()));
        i.writeString(QStringLiteral("E-mail"), QStringLiteral("usuario"), QStringLiteral("nfe@empresa.com.br"));
        i.writeString(QStringLiteral("E-mail"), QStringLiteral("senha"), QStringLiteral("segredo"));
        i.writeString(QStringLiteral("E-mail"), QStringLiteral("automatico"), QStringLiteral("1"));
        i.writeString(nfe::kSecaoWebService, nfe::kAmbiente, QStringLiteral("1"));
        emitePeloAssistente(QStringLiteral("TRANSPORTES DO CLERK"));
        // The note the wizard issued joined the waiting notes' counters, which the list shows.
        QCOMPARE(TestKit::contadoresDivergem(tipoEnvioRma()), QString());
        TfmManLnRMA_NFE &f = abreLista();
        QCOMPARE(f.pnQtdReg->text(), QStringLiteral("1 Nota(s)"));
        QCOMPARE(f.windowTitle(), QStringLiteral("Notas fiscais (RMA) - Envio da NF-e à SEFAZ "));
        QVERIFY(!f.AlteraNFe->isVisible());
        QCOMPARE(f.pnCodCli->text(), QString("1"));
        Respostas::sim(); // Confirma envio
        completa(QStringLiteral("DEVOLUCAO AO FORNECEDOR")); // the clerk's nature of the operation
        Respostas::nao(); // no DANFE
        QTest::mouseClick(f.benviar, Qt::LeftButton);

        QVERIFY2(nota(1, "ENVNFE").toString() == QLatin1String("Sim"), qPrintable(mostradas() + f.memo_erro->toPlainText()));
        QCOMPARE(nota(1, "SITNFS").toString(), QString("Faturado"));
        QCOMPARE(nota(1, "DESNAT").toString(), QString("DEVOLUCAO AO FORNECEDOR"));
        QCOMPARE(nota(1, "USUNFE").toInt(), 7);
        const QString chave = nota(1, "SEQNFE").toString();
        QVERIFY(nfe::chaveValida(chave));
        const QByteArray xml = leArquivo(QDir(m_retorno).filePath(nfe::nomeXmlRetorno(1, chave)));
        QVERIFY(!xml.isEmpty());
        QCOMPARE(nota(1, "ARQNFE").toByteArray(), xml);
        QCOMPARE(nota(1, "NFETH").toInt(), 1);
        const nfe::LeituraRetorno lido = nfe::leRetornoXml(xml);
        QCOMPARE(nota(1, "PRONFE").toString(), lido.retorno.protocolo);
        QCOMPARE(nota(1, "DTEPNF").toDate(), lido.retorno.data);
        QCOMPARE(nota(1, "HREPNF").toString(), lido.retorno.hora);
        const QString falhas = esquema::valida(xml, QStringLiteral("procNFe_v4.00.xsd")).join('\n');
        QVERIFY2(falhas.isEmpty(), qPrintable(falhas));
        const QString texto = QString::fromUtf8(xml);
        for (const char *e : {"<xNome>PAULISTA PECAS LTDA</xNome>", "<xNome>TRANSPORTES DO CLERK</xNome>",
                              "<CNPJ>56789012000100</CNPJ>", "<cMun>3509502</cMun>", "<idDest>1</idDest>",
                              "<natOp>DEVOLUCAO AO FORNECEDOR</natOp>", "<CST>50</CST>", "<modFrete>1</modFrete>"})
            QVERIFY2(texto.contains(QLatin1String(e)), e);
        QCOMPARE(texto.count(QStringLiteral("<det nItem=")), 2);
        QVERIFY2(log().contains(QStringLiteral("ENVIA 1")), qPrintable(log()));
        QVERIFY(f.FatPed->isEmpty() || !f.FatPed->locate(QStringLiteral("NRONFS"), 1));
        QVERIFY(f.isEnabled());
        // Sent, it left them.
        QCOMPARE(TestKit::contadoresDivergem(tipoEnvioRma()), QString());
        QCOMPARE(f.pnQtdReg->text(), QStringLiteral("0 Nota(s)"));
        QTRY_COMPARE_WITH_TIMEOUT(sink.mensagens().size(), 1, 60000);
        QCOMPARE(sink.mensagens().first().para, QStringList{"rma@paulistapecas.com.br"});

        // Recorded once: the note sent is not asked about, completed nor sent again.
        Respostas::ok(); // the note is not there to be sent
        const EnvioVenda::Resultado r = EnviaNFe(tipoEnvioRma(), f.chaveAtual(), EnvioVenda::kNormal, f, 7);
        QVERIFY(r.desfecho != Desfecho::Autorizada);
        Respostas::limpa();
        QCOMPARE(autorizacoes(), 1);
    }

    // The authorisation's write fails: nothing of it is stored but the key, the protocol and the
    // mark for a status query; the note is not taken for sent nor invoiced.
    void gravacaoFalha()
    {
        emitePeloAssistente(QStringLiteral("TRANSPORTES RAPIDOS"));
        Database::runScript(QStringLiteral(
            "SET TERM ^ ;\nCREATE TRIGGER TESTE_SEM_XML FOR CmpNfs ACTIVE BEFORE UPDATE POSITION 50 AS BEGIN "
            "IF (NEW.ARQNFE IS NOT NULL) THEN EXCEPTION E_MENSAGEM '##XML recusado no teste.##'; END^\n"
            "SET TERM ; ^\n"));
        TfmManLnRMA_NFE &f = abreLista();
        Respostas::sim();
        completa();
        Respostas::ok();
        const EnvioVenda::Resultado r = EnviarNFeVenda(f, EnvioVenda::kNormal);
        Respostas::limpa();
        QCOMPARE(r.desfecho, Desfecho::NaoGravada);
        QCOMPARE(nota(1, "ENVNFE").toString(), QString("Nao"));
        QCOMPARE(nota(1, "SITNFS").toString(), QString("Concluido"));
        QVERIFY(nota(1, "ARQNFE").isNull());
        QCOMPARE(nota(1, "CONSULTA_NFE").toString(), QString("S"));
        QCOMPARE(nota(1, "PRONFE").toString().size(), 15);
    }

    // The list's search is bound: a number lists only that note; letters are not typed.
    void busca()
    {
        emitePeloAssistente(QStringLiteral("TRANSPORTES RAPIDOS"));
        TfmManLnRMA_NFE &f = abreLista();
        QCOMPARE(f.FatPed->recordCount(), 1);
        // Only digits are typed: a quote or a word never reaches the statement.
        QTest::keyClicks(f.EdPsqNroNfs, QStringLiteral("2' or '1'='1"));
        QCOMPARE(f.EdPsqNroNfs->text(), QString("211"));
        f.batualizarClick();
        QCOMPARE(f.FatPed->recordCount(), 0);
        f.EdPsqNroNfs->clear();
        QTest::keyClicks(f.EdPsqNroNfs, QStringLiteral("1"));
        f.batualizarClick();
        QCOMPARE(f.FatPed->recordCount(), 1);
    }

    // The clerk corrects the first item in the list's strip, by keys (CFOP, NCM, unit and the
    // description), leaves the second as it is, and sends: the NF-e carries the corrections.
    void correcaoDoItemNaNFe()
    {
        emitePeloAssistente(QStringLiteral("TRANSPORTES RAPIDOS"));
        Database::exec(QStringLiteral("UPDATE OR INSERT INTO EstSt1 (CODST1, NOMST1) VALUES ('0', 'NACIONAL') MATCHING (CODST1)"));
        Database::exec(QStringLiteral("UPDATE OR INSERT INTO EstSt2 (CODST2, NOMST2) VALUES ('00', 'TRIBUTADA') MATCHING (CODST2)"));
        Database::exec(QStringLiteral("UPDATE OR INSERT INTO EstUnd (CODUND, NOMUND) VALUES ('UN', 'UNIDADE') MATCHING (CODUND)"));
        TfmManLnRMA_NFE &f = abreLista();
        QVERIFY(f.pnalterar);
        f.grFatPe2->setFocus();
        tecla(f.grFatPe2, Qt::Key_Space);
        FaixaCorrecaoItem &s = *f.pnalterar;
        QCOMPARE(s.itemAtual(), 1);
        QVERIFY(s.Eddespe2 && s.Edobspe2);
        QTest::keyClicks(s.EdCodCfo, QStringLiteral("5.915"));
        QTest::keyClick(s.EdCodCfo, Qt::Key_Return);
        QTest::keyClicks(s.EdClsIpi, QStringLiteral("8483.40.90"));
        QTest::keyClick(s.EdClsIpi, Qt::Key_Return);
        QTest::keyClick(s.EdCodSt1, Qt::Key_Return);
        QTest::keyClick(s.EdCodSt2, Qt::Key_Return);
        QTest::keyClicks(s.EdCodUnd, QStringLiteral("UN"));
        QTest::keyClick(s.EdCodUnd, Qt::Key_Return);
        QTest::keyClicks(s.Eddespe2, QStringLiteral("ENGRENAGEM REVISADA"));
        QTest::keyClick(s.Eddespe2, Qt::Key_Return);
        QTest::keyClick(s.Edobspe2, Qt::Key_Return);
        QVERIFY2(s.itemAtual() == 2, qPrintable(mostradas()));
        QTest::keyClick(s.EdCodCfo, Qt::Key_Escape);
        QVERIFY(!s.isVisible());
        QVERIFY(f.benviar->isEnabled());
        Respostas::sim(); // Confirma envio
        completa();
        Respostas::nao(); // no DANFE
        const EnvioVenda::Resultado r = EnviarNFeVenda(f, EnvioVenda::kNormal);
        QVERIFY2(r.desfecho == Desfecho::Autorizada, qPrintable(r.mensagem + mostradas() + f.memo_erro->toPlainText()));
        const QString xml = QString::fromUtf8(nota(1, "ARQNFE").toByteArray());
        for (const char *e : {"<CFOP>5915</CFOP>", "<NCM>84834090</NCM>", "<uCom>UN</uCom>", "ENGRENAGEM REVISADA",
                              "<CFOP>5949</CFOP>", "<NCM>84834010</NCM>"})
            QVERIFY2(xml.contains(QLatin1String(e)), e);
    }

    // The packing-list list follows its editor: once the clerk confirms the packing list
    // (region 1, for its note), the list shows it as written, its total and its state, while
    // the editor goes on to the next one; closed, the editor leaves it so.
    void listaSegueOEditor()
    {
        QPointer<TfmManRom> romaneios = abreRomaneios();
        Romaneio::Chave k;
        confirmaRomaneio(*romaneios, QStringLiteral("1"), QStringLiteral("5.949"),
                         {{"7", "010", "0001", "00001", "2"}, {"7", "010", "0001", "00003", "1"}}, k);
        if (QTest::currentTestFailed())
            return;
        const QVariantMap p{{"e", k.codEmp}, {"d", k.dteNfs}, {"s", k.seqNfs}};
        const QVariant total = Database::scalar("select TotGe1 from CmpNfs where CodEmp = :e and DteNfs = :d and SeqNfs = :s", p);
        QVERIFY(Decimal::fromVariant(total).value_or(Decimal()).sign() > 0);
        const auto confere = [&] {
            QCOMPARE(romaneios->CmpNfs->recordCount(), 1);
            QCOMPARE(romaneios->CmpNfs->value("SEQNFS").toInt(), k.seqNfs);
            QCOMPARE(romaneios->CmpNfs->value("SITNFS").toString().trimmed(), Romaneio::AguardandoNota);
            QCOMPARE(romaneios->pnSitNfs->text(), Romaneio::AguardandoNota);
            QCOMPARE(romaneios->CmpNfs->value("TOTGE1").toDouble(), total.toDouble());
        };
        confere();
        if (QTest::currentTestFailed())
            return;
        fechaEditor();
        confere();
        delete romaneios;
    }

    // The whole road by keys, no row written by hand: the packing list typed in the editor
    // opened from the packing-list list ("RMA" > "Emissão de romaneio"), confirmed for its note;
    // the note wizard from the waiting list ("Emissão de nota fiscal"): the CFOP 1 typed as the
    // clerk knows it, the nature, the freight and the carrier in step 2, the remark lines, the
    // issue; then the send list and the completion dialog to the authorised XML. The database
    // gives the items their CFOP (by the supplier's state), NCM and IPI mark, and the freight
    // reaches the note's total.
    void estradaPeloEditor_data()
    {
        QTest::addColumn<QString>("fornecedor");
        QTest::addColumn<QString>("perfil");
        QTest::addColumn<QString>("cfop");      // the item's CFOP in the NF-e
        QTest::addColumn<QString>("idDest");
        QTest::addColumn<QString>("estoque"); // "QTDRMA/QTDQTE" after the issue
        // "5.949" issues stock: out of the RMA stock first (1), the rest out of the ordinary.
        QTest::newRow("fornecedor no estado") << "1" << "5.949" << "5949" << "1" << "0.0000/49.0000";
        QTest::newRow("fornecedor em outro estado") << "2" << "6.949" << "6949" << "2" << "1.0000/50.0000";
    }
    void estradaPeloEditor()
    {
        QFETCH(QString, fornecedor);
        QFETCH(QString, perfil);
        QFETCH(QString, cfop);
        QFETCH(QString, idDest);
        QFETCH(QString, estoque);
        Database::runScript(QString::fromUtf8(kOutroEstado));
        ModalRunner::setStrict(true);

        // "RMA" > "Emissão de romaneio": F4 opens the editor on a new packing list.
        QPointer<TfmManRom> romaneios = abreRomaneios();
        Romaneio::Chave k;
        digitaRomaneio(*romaneios, fornecedor, perfil, {{"7", "010", "0001", "00001", "2"}}, k);
        delete romaneios;
        if (QTest::currentTestFailed())
            return;
        const QVariantMap p{{"d", k.dteNfs}, {"s", k.seqNfs}};

        // "RMA" > "Emissão de nota fiscal": F4 on it runs the note's steps.
        QString numero;
        emiteNota(k, PassoCabecalho{QStringLiteral("TRANSPORTES DO CLERK"), QStringLiteral("5949"),
                                    QStringLiteral("RETORNO AO FORNECEDOR"), QStringLiteral("5,00")},
                  numero);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(numero, QString("1"));
        QVERIFY2(nota(1, "SITNFS").toString() == Romaneio::Concluido, qPrintable(mostradas()));
        QCOMPARE(nota(1, "CODCF1").toString(), cfop);
        // What the database filled in on the item the editor wrote.
        QSqlQuery q = Database::exec("select CodCfo, ClsIpi, TrbIpi from CmpNf2 where CodEmp = 2 and DteNfs = :d and SeqNfs = :s", p);
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString().remove('.'), cfop);
        QCOMPARE(q.value(1).toString(), QString("84834010"));
        QCOMPARE(q.value(2).toString(), QString("Sim"));
        // 2 x 12,50 + IPI 1,25 + the freight typed in step 2.
        QCOMPARE(Decimal::fromVariant(nota(1, "TOTGE1")).value_or(Decimal()), *Decimal::fromC(QStringLiteral("31.25")));
        QCOMPARE(Database::scalar("select QtdRma || '/' || QtdQte from EstQte where CodEmp = 2 and CodPro = '00001'").toString(),
                 estoque);

        // "RMA" > "Envio da nota ao SEFAZ": its item strip shows the item's total as typed
        // (2 x 12,50); sent, authorised.
        TfmManLnRMA_NFE &f = abreLista();
        int totalItem = -1;
        for (int c = 0; c < f.grFatPe2->model()->columnCount(); ++c)
            if (f.grFatPe2->model()->headerData(c, Qt::Horizontal).toString() == QLatin1String("Total Item"))
                totalItem = c;
        QVERIFY(totalItem >= 0);
        QCOMPARE(f.grFatPe2->model()->rowCount(), 1);
        QCOMPARE(f.grFatPe2->model()->index(0, totalItem).data().toString(), QString("25,00"));
        Respostas::sim(); // Confirma envio
        completa();
        Respostas::nao(); // no DANFE
        const EnvioVenda::Resultado r = EnviarNFeVenda(f, EnvioVenda::kNormal);
        Respostas::limpa();
        QVERIFY2(r.desfecho == Desfecho::Autorizada, qPrintable(r.mensagem + mostradas() + f.memo_erro->toPlainText()));
        QCOMPARE(nota(1, "SITNFS").toString(), QString("Faturado"));
        const QByteArray xml = nota(1, "ARQNFE").toByteArray();
        const QString falhas = esquema::valida(xml, QStringLiteral("procNFe_v4.00.xsd")).join('\n');
        QVERIFY2(falhas.isEmpty(), qPrintable(falhas));
        const QString texto = QString::fromUtf8(xml);
        for (const QString &e : {"<CFOP>" + cfop + "</CFOP>", QString("<NCM>84834010</NCM>"), "<idDest>" + idDest + "</idDest>",
                                 QString("<vFrete>5.00</vFrete>"), QString("<vNF>31.25</vNF>"),
                                 QString("<natOp>RETORNO AO FORNECEDOR</natOp>"),
                                 QString("<xNome>TRANSPORTES DO CLERK</xNome>")})
            QVERIFY2(texto.contains(e), qPrintable(e + " in " + texto));
    }
};

QTEST_MAIN(TestEnviaRma)
#include "tst_envia_rma.moc"
