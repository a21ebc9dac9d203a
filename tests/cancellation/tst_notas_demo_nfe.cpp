// The demo's NF-e notes that its data holds as authorised, given the replies the demo's start
// gives them (XmlDemoNFe): each one is a document the authority accepts (its rules, its schema,
// its signature), its DANFE is printed from its family's reprint list, and it is cancelled
// through the NF-e program from the browser like a note sent in the demo.

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QLineEdit>
#include <QTest>

#include "EsquemaNFe.h"
#include "RegistroChaves.h"
#include "Respostas.h"
#include "Teclado.h"
#include "TestDatabase.h"
#include "XmlAutorizadas.h"
#include "cancelamento_fixture.h"
#include "../nfe/troca_fixture.h"
#include "cancellation/RegistroCancelamento.h"
#include "cancellation/TfmManLn3.h"
#include "invoice/TiposComerciais.h"
#include "nfe/ContratoNFe.h"
#include "notes/TipoNota.h"
#include "othernotes/RegistroOutrasNotas.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/files/IniFile.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/ModalRunner.h"
#include "returns/RegistroDevolucoes.h"
#include "rma/RegistroRma.h"
#include "rma/TfmManLr2.h"
#include "sending/TfmManLn8_NFE.h"
#include "services/ContextoLogin.h"
#include "services/Globais.h"

namespace {

QString programaNFe() { return QStringLiteral(QUARVEL_NFE_PROGRAMA); }

QString valor(const QString &sql)
{
    QSqlQuery q = Database::exec(sql);
    return q.next() ? Database::cleaned(q.value(0)).toString() : QString();
}

/// The demo's notes authorised by its data: family table, number.
const QList<std::pair<QString, int>> kAutorizadas = {{"FatPed", 111}, {"FatPed", 112}, {"FatPed", 113},
                                                     {"FatGer", 4121}, {"FatGer", 4122}, {"FatDev", 4123},
                                                     {"CmpNfs", 9001}};

} // namespace

class TestNotasDemoNFe : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<troca::PastasNFe> m_pastas;
    ContextoLogin m_contexto;

    /// The stand-in's certificate, as its settings name it: the one made with the build beside it.
    standin::Certificado certificado() const
    {
        return standin::certificadoConfigurado(m_pastas->ini(), QFileInfo(programaNFe()).absolutePath());
    }

    QString chave(const QString &tabela, int numero) const
    {
        return valor(QStringLiteral("select SEQNFE from %1 where NRONFS = %2 and ENVNFE = 'Sim'").arg(tabela).arg(numero));
    }

    QString retorno(const QString &tabela, int numero) const
    {
        return QDir(m_pastas->retorno).filePath(nfe::nomeXmlRetorno(numero, chave(tabela, numero)));
    }

private slots:
    void initTestCase()
    {
        m_contexto = ContextoAtual();
        registraTiposComerciais();
        registraOutrasNotas();
        registraDevolucoes();
        registraRma();
        registraCancelamento();
    }
    void init()
    {
        TestKit::registraDocumentosAbertos(); // the DANFE is recorded, not opened on this desktop
        qunsetenv(nfe::kVariavelResultado);
        m_db = std::make_unique<TestDatabase>(true);
        m_pastas = std::make_unique<troca::PastasNFe>(programaNFe());
        ContextoAtual().codEmp = 40;
        ContextoAtual().codUsu = 7;
    }
    void cleanup()
    {
        QCOMPARE(ModalRunner::pending(), 0);
        ModalRunner::clear();
        Respostas::limpa();
        m_pastas.reset();
        m_db.reset();
        ContextoAtual() = m_contexto;
        gDireitos.clear();
    }

    // Every note the demo holds as authorised gets its reply, which the authority's schema and
    // the signature check accept, and the stand-in knows its key as it knows a key it authorised
    // (the cancelled one as cancelled). A second run leaves every reply as it is.
    void cadaAutorizadaTemSeuRetorno()
    {
        const standin::ResultadoAutorizadas r = standin::geraXmlAutorizadas(certificado());
        QVERIFY2(r.recusas.isEmpty(), qPrintable(r.recusas.join('\n')));
        QStringList esperados;
        for (const auto &[tabela, numero] : kAutorizadas)
            esperados << retorno(tabela, numero);
        QStringList escritos = r.escritos;
        escritos.sort();
        esperados.sort();
        QCOMPARE(escritos, esperados);
        const IniFile registro(standin::arquivoRegistro());
        for (const auto &[tabela, numero] : kAutorizadas) {
            const QString arquivo = retorno(tabela, numero);
            QFile f(arquivo);
            QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(arquivo));
            const QByteArray xml = f.readAll();
            const QStringList esquema = esquema::valida(xml, QStringLiteral("procNFe_v4.00.xsd"));
            QVERIFY2(esquema.isEmpty(), qPrintable(QString::number(numero) + ": " + esquema.join('\n')));
            const QStringList assinaturas = esquema::verificaAssinaturas(xml);
            QVERIFY2(assinaturas.isEmpty(), qPrintable(QString::number(numero) + ": " + assinaturas.join('\n')));
            const QString protocolo = valor(QStringLiteral("select PRONFE from %1 where NRONFS = %2").arg(tabela).arg(numero));
            QVERIFY(xml.contains("<nProt>" + protocolo.toLatin1() + "</nProt>"));
            const QStringList entrada = standin::entradaChave(registro, chave(tabela, numero));
            QCOMPARE(entrada.value(0), QString(numero == 113 ? "CANCELADA" : "AUTORIZADA"));
            QCOMPARE(entrada.value(2), protocolo);
        }
        const QDateTime antes = QFileInfo(retorno("FatPed", 111)).lastModified();
        const standin::ResultadoAutorizadas outra = standin::geraXmlAutorizadas(certificado());
        QVERIFY(outra.escritos.isEmpty());
        QVERIFY(outra.recusas.isEmpty());
        QCOMPARE(QFileInfo(retorno("FatPed", 111)).lastModified(), antes);
    }

    // The DANFE of a demo note, from its family's reprint list: the NF-e program makes it of the
    // reply, where before it answered that it had made none.
    void danfePelaReimpressao_data()
    {
        QTest::addColumn<QString>("sigla");
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<int>("numero");
        QTest::addColumn<int>("perguntas");
        QTest::newRow("comercial") << "FP" << "FatPed" << 111 << 2;
        QTest::newRow("outras notas") << "FG" << "FatGer" << 4121 << 2;
        QTest::newRow("devolução") << "FD" << "FatDev" << 4123 << 1;
    }
    void danfePelaReimpressao()
    {
        QFETCH(QString, sigla);
        QFETCH(QString, tabela);
        QFETCH(int, numero);
        QFETCH(int, perguntas);
        QVERIFY(standin::geraXmlAutorizadas(certificado()).recusas.isEmpty());
        const TipoNota *tipo = TiposNota::busca(sigla, VarianteNota::NFe);
        QVERIFY(tipo);
        TfmManLn8_NFE f(*tipo, nullptr);
        f.setAttribute(Qt::WA_DeleteOnClose, false);
        f.resize(1200, 700);
        f.show();
        teclado::ativa(&f);
        f.EdPsqNroNfs->setText(QString::number(numero));
        for (DateEdit *d : f.findChildren<DateEdit *>())
            d->setDate({});
        f.bSelecionarClick();
        QCOMPARE(f.FatPed->value("NRONFS").toInt(), numero);
        for (int i = 0; i < perguntas; ++i)
            Respostas::sim();
        QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
        const QList<Respostas::Mensagem> m = Respostas::mostradas();
        QCOMPARE(m.size(), perguntas);
        QCOMPARE(m.last().texto(), QString("DANFE impressa corretamente ?"));
        QVERIFY(QFileInfo::exists(QDir(m_pastas->danfe).filePath(nfe::nomeDanfe(chave(tabela, numero)))));
    }

    // The demo's RMA note (company 1), from the packing lists' "Reimpressão do DANFE".
    void danfeDoRma()
    {
        QVERIFY(standin::geraXmlAutorizadas(certificado()).recusas.isEmpty());
        ContextoAtual().codEmp = 1;
        TfmManLr2 f;
        f.setAttribute(Qt::WA_DeleteOnClose, false);
        f.show();
        f.EdPsqNroNfs->setText(QStringLiteral("9001"));
        f.EdPsqDteNf1->clear();
        f.EdPsqDteNf2->clear();
        f.rgImpressao->button(2)->setChecked(true);
        f.bSelecionarClick();
        QCOMPARE(f.CmpNfs->value("NRONFS").toInt(), 9001);
        // Only the print is asked: the note's print mark is blank, not "Nao", so no confirmation follows.
        Respostas::sim(); // Confirma impressão do DANFE ?
        f.bImprimir->click();
        QCOMPARE(Respostas::mostradas().size(), 1);
        QCOMPARE(Respostas::ultima().texto(), QString("Confirma impressão do DANFE ?"));
        QVERIFY(QFileInfo::exists(QDir(m_pastas->danfe).filePath(nfe::nomeDanfe(chave("CmpNfs", 9001)))));
    }

    // An other-type demo note cancelled from the browser, by keys: the NF-e program accepts the
    // cancellation of a key it knows, and the note is cancelled with the event's protocol.
    void cancelaPeloNavegador()
    {
        QVERIFY(standin::geraXmlAutorizadas(certificado()).recusas.isEmpty());
        gDireitos = QStringLiteral("SSSSS");
        cancelamento::cancelaPeloNavegador(4122, "FG", "nota emitida em duplicidade");
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(valor("select SITGER from FatGer where NRONFS = 4122"), QString("Cancelado"));
        QCOMPARE(valor("select PRCNFE from FatGer where NRONFS = 4122").size(), 15);
    }
};

QTEST_MAIN(TestNotasDemoNFe)
#include "tst_notas_demo_nfe.moc"
