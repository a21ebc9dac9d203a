#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "Respostas.h"
#include "TestDatabase.h"
#include "fiscalfiles/RegistroArquivosFiscais.h"
#include "fiscalfiles/TfmManNfp.h"
#include "frame/FormsRegistro.h"
#include "platform/widgets/ModalRunner.h"
#include "services/ContextoLogin.h"
#include "services/Globais.h"
#include "sintegra_fixture.h"

// The Nota Fiscal Paulista window opened from its menu command and driven by keys.
class TestNfpJanela : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { registraArquivosFiscais(); }
    void init();
    void cleanup();
    void writesTheFileAndNamesNotesLeftOut();
    void refused_data();
    void refused();

private:
    TfmManNfp *abre();
    void digita(QLineEdit *caixa, const QString &texto);
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<QTemporaryDir> m_dir;
    QPointer<TfmManNfp> m_form;
};

void TestNfpJanela::init()
{
    LimpaGlobais();
    m_db = std::make_unique<TestDatabase>(false, nfpFixture());
    m_dir = std::make_unique<QTemporaryDir>();
    ContextoLogin &c = ContextoAtual();
    c.codEmp = 1;
    c.codUsu = 1;
    c.ufEmp = QStringLiteral("SP");
    c.flgDel = QStringLiteral("Nao");
    ModalRunner::setStrict(true);
}

void TestNfpJanela::cleanup()
{
    delete m_form;
    const int pendentes = ModalRunner::pending();
    ModalRunner::clear();
    Respostas::limpa();
    m_db.reset();
    LimpaGlobais();
    QCOMPARE(pendentes, 0);
}

TfmManNfp *TestNfpJanela::abre()
{
    if (!FormularioDisponivel(QStringLiteral("FAT0308")))
        return nullptr;
    m_form = qobject_cast<TfmManNfp *>(CriaFormulario(QStringLiteral("FAT0308"), QStringLiteral("NFP"), nullptr));
    if (!m_form)
        return nullptr;
    m_form->show();
    m_form->activateWindow();
    QApplication::setActiveWindow(m_form);
    if (!QTest::qWaitForWindowActive(m_form))
        return nullptr;
    m_form->escolheArquivo = [this](const QString &, const QString &nome) { return m_dir->filePath(nome); };
    return m_form;
}

void TestNfpJanela::digita(QLineEdit *caixa, const QString &texto)
{
    caixa->setFocus();
    caixa->selectAll();
    QTest::keyClicks(caixa, texto);
    QTest::keyClick(caixa, Qt::Key_Tab);
}

void TestNfpJanela::writesTheFileAndNamesNotesLeftOut()
{
    TfmManNfp *fm = abre();
    QVERIFY(fm);
    QCOMPARE(fm->windowTitle(), QString("Nota fiscal paulista"));
    digita(fm->EdPsqCodEmp, "1");
    digita(fm->EdDteFat1, "01032026");
    digita(fm->EdDteFat2, "31032026");
    Respostas::ok(); // "Confirma envio das informações ?"
    Respostas::ok(); // the count
    QTest::mouseClick(fm->bEnviar, Qt::LeftButton);
    QCOMPARE(Respostas::mostradas().size(), 2);
    QCOMPARE(Respostas::mostradas().at(0).texto(), QString("Confirma envio das informações ?"));
    QCOMPARE(Respostas::ultima().texto(),
             QString("Arquivo(s) gerados com sucesso\nquantidade de arquivos para transmissão 11\n\n"
                     "Notas deixadas fora do arquivo:\n"
                     "Nota 5003: nome do cliente contém \"|\" (LOJA A|B LTDA)\n"
                     "Nota 5004: o padrão de faturamento não tem descrição"));
    QFile f(m_dir->filePath("NF01033103.TXT"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QFile g(qEnvironmentVariable("QUARVEL_SOURCE_DIR") + "/tests/fiscalfiles/golden/nfp_marco.txt");
    QVERIFY(g.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), g.readAll().replace("\n", "\r\n"));
}

void TestNfpJanela::refused_data()
{
    QTest::addColumn<QString>("empresa");
    QTest::addColumn<QString>("inicio");
    QTest::addColumn<QString>("fim");
    QTest::addColumn<QString>("mensagem");
    const QString obrigatorio = "Campo de preenchimento obrigatório não informado.";
    QTest::newRow("sem empresa") << "" << "01032026" << "31032026" << obrigatorio;
    QTest::newRow("sem inicio") << "1" << "" << "31032026" << obrigatorio;
    QTest::newRow("sem fim") << "1" << "01032026" << "" << obrigatorio;
    QTest::newRow("nada no periodo") << "1" << "01012026" << "31012026"
                                     << "Nao foram localizadas informações para envio do arquivo.";
}

void TestNfpJanela::refused()
{
    QFETCH(QString, empresa);
    QFETCH(QString, inicio);
    QFETCH(QString, fim);
    QFETCH(QString, mensagem);
    TfmManNfp *fm = abre();
    QVERIFY(fm);
    if (!empresa.isEmpty())
        digita(fm->EdPsqCodEmp, empresa);
    if (!inicio.isEmpty())
        digita(fm->EdDteFat1, inicio);
    if (!fim.isEmpty())
        digita(fm->EdDteFat2, fim);
    Respostas::ok();
    QTest::mouseClick(fm->bEnviar, Qt::LeftButton);
    QCOMPARE(Respostas::ultima().texto(), mensagem);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList());
}

QTEST_MAIN(TestNfpJanela)
#include "tst_nfp_janela.moc"
