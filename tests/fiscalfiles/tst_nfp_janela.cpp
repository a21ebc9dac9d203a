#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "fiscalfiles/RegistroArquivosFiscais.h"
#include "fiscalfiles/TfmManNfp.h"
#include "janela_fixture.h"
#include "platform/files/Paths.h"
#include "sintegra_fixture.h"

// The Nota Fiscal Paulista window opened from its menu command and driven by keys.
class TestNfpJanela : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { registraArquivosFiscais(); }
    void init() { m_janela.inicia(nfpFixture()); }
    void cleanup() { QCOMPARE(m_janela.encerra(), 0); }
    void writesTheFileAndNamesNotesLeftOut();
    void saveDialogOpensInTheAccountingFolder();
    void refused_data();
    void refused();
    void unknownCompany();
    void companyRefusedOnSend_data();
    void companyRefusedOnSend();

private:
    TfmManNfp *abre() { return m_janela.abre(QStringLiteral("FAT0308"), QStringLiteral("NFP")); }
    static void digita(QLineEdit *caixa, const QString &texto) { JanelaArquivoFiscal<TfmManNfp>::digita(caixa, texto); }
    JanelaArquivoFiscal<TfmManNfp> m_janela;
};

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
    QList<int> passos;
    connect(fm->ProgressBar, &QProgressBar::valueChanged, this, [&passos](int v) { passos << v; });
    QTest::mouseClick(fm->bEnviar, Qt::LeftButton);
    // Shown at the start, one step for each note (the two left out too), then back to the start.
    QCOMPARE(fm->ProgressBar->maximum(), 5);
    QCOMPARE(passos, (QList<int>{0, 1, 2, 3, 4, 5, 0}));
    QCOMPARE(Respostas::mostradas().size(), 2);
    QCOMPARE(Respostas::mostradas().at(0).texto(), QString("Confirma envio das informações ?"));
    QCOMPARE(Respostas::ultima().texto(),
             QString("Arquivo(s) gerados com sucesso\nquantidade de arquivos para transmissão 16\n\n"
                     "Notas deixadas fora do arquivo:\n"
                     "Nota 5003: nome do cliente contém \"|\" (LOJA A|B LTDA)\n"
                     "Nota 5004: o padrão de faturamento não tem descrição"));
    QFile f(m_janela.pasta->filePath("NF01033103.TXT"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QFile g(qEnvironmentVariable("QUARVEL_SOURCE_DIR") + "/tests/fiscalfiles/golden/nfp_marco.txt");
    QVERIFY(g.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), g.readAll().replace("\n", "\r\n"));
}

// The save dialog itself, as the clerk sees it: opened in the folder of the files handed over
// ("ContFat" of the data folder) with the period's name proposed; the file goes where it is told.
void TestNfpJanela::saveDialogOpensInTheAccountingFolder()
{
    TfmManNfp *fm = abre();
    QVERIFY(fm);
    fm->escolheArquivo = nullptr;
    digita(fm->EdPsqCodEmp, "1");
    digita(fm->EdDteFat1, "01032026");
    digita(fm->EdDteFat2, "31032026");
    const QString caminho = m_janela.pasta->filePath("NOTAS_MARCO.TXT");
    QString pastaDoDialogo, nomeProposto;
    Respostas::ok(); // "Confirma envio das informações ?"
    ModalRunner::enqueue([&](QDialog *dlg) {
        auto *dialogo = qobject_cast<QFileDialog *>(dlg);
        QVERIFY(dialogo);
        pastaDoDialogo = dialogo->directory().absolutePath();
        auto *nome = dialogo->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(nome);
        nomeProposto = nome->text();
        nome->clear();
        QTest::keyClicks(nome, caminho);
        QTest::keyClick(nome, Qt::Key_Return);
    });
    Respostas::ok(); // the count
    QTest::mouseClick(fm->bEnviar, Qt::LeftButton);
    QCOMPARE(ModalRunner::pending(), 0);
    QCOMPARE(pastaDoDialogo, QDir(QDir(Paths::dataDir()).filePath("ContFat")).absolutePath());
    QCOMPARE(nomeProposto, QString("NF01033103.TXT"));
    QVERIFY(Respostas::ultima().texto().startsWith("Arquivo(s) gerados com sucesso"));
    QVERIFY(QFile::exists(caminho));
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
    QCOMPARE(QDir(m_janela.pasta->path()).entryList(QDir::Files), QStringList());
}

// A company code without its company is refused in the window's own words, the name cleared.
void TestNfpJanela::unknownCompany()
{
    TfmManNfp *fm = abre();
    QVERIFY(fm);
    Respostas::ok();
    digita(fm->EdPsqCodEmp, "999");
    QCOMPARE(Respostas::ultima().texto(), QString("Empresa informada não localizada."));
    QVERIFY(fm->EdPsqApeEmp->text().isEmpty());
}

void TestNfpJanela::companyRefusedOnSend_data()
{
    QTest::addColumn<int>("empresaPermitida"); ///< the restricted mode's company; 0: no restriction
    QTest::addColumn<QString>("empresa");
    QTest::addColumn<bool>("saiDaCaixa");      ///< Tab out of the code before "&Enviar ..."
    QTest::addColumn<QStringList>("mensagens");
    const QString recusa = "Empresa informada não localizada.";
    // Refused when leaving its box, the company is refused again by "&Enviar ...", not written.
    QTest::newRow("empresa fora do modo restrito") << 2 << "1" << true << QStringList{recusa, recusa};
    // "&Enviar ..." by its letter with the focus still in the code: told once, and only that.
    QTest::newRow("empresa inexistente, Alt+E na caixa") << 0 << "999" << false << QStringList{recusa};
}

void TestNfpJanela::companyRefusedOnSend()
{
    QFETCH(int, empresaPermitida);
    QFETCH(QString, empresa);
    QFETCH(bool, saiDaCaixa);
    QFETCH(QStringList, mensagens);
    if (empresaPermitida > 0) {
        ContextoAtual().flgDel = QStringLiteral("Sim");
        ContextoAtual().seqImp = empresaPermitida;
    }
    TfmManNfp *fm = abre();
    QVERIFY(fm);
    digita(fm->EdDteFat1, "01032026");
    digita(fm->EdDteFat2, "31032026");
    for (int i = 0; i < mensagens.size(); ++i)
        Respostas::ok();
    if (saiDaCaixa) {
        digita(fm->EdPsqCodEmp, empresa);
        fm->bEnviar->setFocus();
        QTest::keyClick(fm->bEnviar, Qt::Key_Space);
    } else {
        fm->EdPsqCodEmp->setFocus();
        QTest::keyClicks(fm->EdPsqCodEmp, empresa);
        QTest::keyClick(fm->EdPsqCodEmp, Qt::Key_E, Qt::AltModifier);
    }
    QApplication::processEvents();
    QStringList mostradas;
    for (const auto &m : Respostas::mostradas())
        mostradas << m.texto();
    QCOMPARE(mostradas, mensagens);
    QVERIFY(fm->EdPsqApeEmp->text().isEmpty());
    QCOMPARE(QDir(m_janela.pasta->path()).entryList(QDir::Files), QStringList());
}

QTEST_MAIN(TestNfpJanela)
#include "tst_nfp_janela.moc"
