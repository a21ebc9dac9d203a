#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "fiscalfiles/RegistroArquivosFiscais.h"
#include "fiscalfiles/TfmManSin.h"
#include "janela_fixture.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/files/Paths.h"
#include "platform/widgets/DbGrid.h"
#include "sintegra_fixture.h"

// The Sintegra window opened from its menu command and driven by keys: the selection's preview,
// the file it writes, the work rows of its opening.
class TestSintegraJanela : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { registraArquivosFiscais(); }
    void init() { m_janela.inicia(sintegraFixture()); }
    void cleanup() { QCOMPARE(m_janela.encerra(), 0); }
    void selectsAndWritesTheFile();
    void selectionRefused_data();
    void selectionRefused();
    void refusedCompanyIsNotSelected_data();
    void refusedCompanyIsNotSelected();
    void refusedFileKeepsTheSelection();
    void workRowsOfEndedOpeningsArePurged();

private:
    TfmManSin *abre() { return m_janela.abre(QStringLiteral("FAT0307"), QStringLiteral("Sintegra")); }
    static void digita(QLineEdit *caixa, const QString &texto) { JanelaArquivoFiscal<TfmManSin>::digita(caixa, texto); }
    int linhasDaChave(const QString &tabela, const QString &chave);
    JanelaArquivoFiscal<TfmManSin> m_janela;
};

int TestSintegraJanela::linhasDaChave(const QString &tabela, const QString &chave)
{
    return Database::scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE SEQARQ = :K").arg(tabela), {{"K", chave}}).toInt();
}

void TestSintegraJanela::selectsAndWritesTheFile()
{
    TfmManSin *fm = abre();
    QVERIFY(fm);
    QCOMPARE(fm->windowTitle(), QString("Quarvel - Sintegra"));
    QVERIFY(!fm->bCriarTexto->isEnabled());
    digita(fm->EdPsqCodEmp, "1x");
    QCOMPARE(fm->EdPsqCodEmp->text(), QString("1")); // digits only
    QCOMPARE(fm->EdPsqApeEmp->text(), QString("EMPRESA"));
    digita(fm->EdDteFat1, "01022026");
    digita(fm->EdDteFat2, "28022026");
    QTest::mouseClick(fm->bSelecionar, Qt::LeftButton);

    // One row per note, CFOP and rate, as the file's records 50 (note 1004, never printed, and
    // note 803, not checked, are left out).
    QCOMPARE(fm->FATGSI->recordCount(), 20);
    QVERIFY(fm->bCriarTexto->isEnabled());
    QCOMPARE(fm->FATGSI->value("NRONFS").toInt(), 1001);
    QCOMPARE(fm->pnTipOpe->text(), QString("Vendas"));
    QCOMPARE(fm->pnTipNot->text(), QString("Saida"));
    QCOMPARE(fm->FATGSI->value("NOMDES").toString().trimmed(), QString("CLIENTE PAULISTA LTDA"));
    fm->FATGSI->setRecNo(11);
    QCOMPARE(fm->FATGSI->value("NRONFS").toInt(), 3001);
    QCOMPARE(fm->pnTipOpe->text(), QString("RMA"));
    QCOMPARE(fm->FATGSI->value("NOMDES").toString().trimmed(), QString("FORNECEDOR DE PECAS LTDA"));
    // The purchase, under its supplier, and the store-front note.
    QStringList tipos;
    for (int i = 0; i < fm->FATGSI->recordCount(); ++i) {
        fm->FATGSI->setRecNo(i);
        const int numero = fm->FATGSI->value("NRONFS").toInt();
        if (numero == 6601 || numero == 7001 || numero == 7002)
            tipos << QStringLiteral("%1 %2 %3 %4")
                         .arg(numero)
                         .arg(fm->pnTipOpe->text(), fm->FATGSI->value("FLGCAN").toString().trimmed(),
                              fm->FATGSI->value("NOMDES").toString().trimmed());
    }
    QCOMPARE(tipos, QStringList({"6601 Compras Nao FORNECEDOR DE PECAS LTDA", "6601 Compras Nao FORNECEDOR DE PECAS LTDA",
                                 "7001 Loja Nao CLIENTE PAULISTA LTDA", "7001 Loja Nao CLIENTE PAULISTA LTDA",
                                 "7002 Loja Sim CLIENTE PAULISTA LTDA"}));
    fm->FATGSI->setRecNo(0);

    // The save dialog starts in the fiscal files' folder, proposing the period's name.
    QString pastaProposta, nomeProposto;
    const auto escolhe = fm->escolheArquivo;
    fm->escolheArquivo = [&](const QString &pasta, const QString &nome) {
        pastaProposta = pasta;
        nomeProposto = nome;
        return escolhe(pasta, nome);
    };
    Respostas::ok(); // "Confirma Envio das Informações"
    // The count of records is read with the run over: the progress panel gone, "Selecionar" back.
    bool painelNaMensagem = true, selecionarNaMensagem = false;
    Respostas::responde([&](QDialog *d) {
        painelNaMensagem = fm->pnCaption->isVisible();
        selecionarNaMensagem = fm->bSelecionar->isEnabled();
        d->accept();
    });
    QTest::mouseClick(fm->bCriarTexto, Qt::LeftButton);
    QVERIFY(!painelNaMensagem);
    QVERIFY(selecionarNaMensagem);
    QCOMPARE(Respostas::mostradas().size(), 2);
    QCOMPARE(Respostas::mostradas().at(0).texto(), QString("Confirma Envio das Informações"));
    QCOMPARE(nomeProposto, QString("KT202602.TXT"));
    QCOMPARE(QDir::cleanPath(pastaProposta), QDir::cleanPath(QDir(Paths::dataDir()).filePath("ContFat")));
    QVERIFY(QFileInfo(pastaProposta).isDir());
    QCOMPARE(Respostas::ultima().texto(),
             QString("Arquivo Gerado com Sucesso\nQuantidade de Registros para Transmissão 69"));
    QFile f(m_janela.pasta->filePath("KT202602.TXT"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QFile g(qEnvironmentVariable("QUARVEL_SOURCE_DIR") + "/tests/fiscalfiles/golden/sintegra_fevereiro.txt");
    QVERIFY(g.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), g.readAll().replace("\n", "\r\n"));
    // The panel named each group of records as it was made; the last one stays on its text.
    QCOMPARE(fm->pnTitulo->text(), "Aguarde. Gerando Registros 75 para " + QDir::toNativeSeparators(f.fileName()));

    // The preview is emptied: each file needs a new selection.
    QCOMPARE(fm->FATGSI->recordCount(), 0);
    QVERIFY(!fm->bCriarTexto->isEnabled());
    QVERIFY(fm->bSelecionar->isEnabled());
    QCOMPARE(linhasDaChave("FatGsi", fm->SeqArq), 0);
    QCOMPARE(linhasDaChave("FatSin", fm->SeqArq), 0);
}

void TestSintegraJanela::selectionRefused_data()
{
    QTest::addColumn<QString>("empresa");
    QTest::addColumn<QString>("inicio");
    QTest::addColumn<QString>("fim");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("caixa");
    const QString obrigatorio = "Campo de Preenchimento Obrigatorio não Informado.";
    QTest::newRow("sem empresa") << "" << "01022026" << "28022026" << obrigatorio << "EdPsqCodEmp";
    QTest::newRow("sem inicio") << "1" << "" << "28022026" << obrigatorio << "EdDteFat1";
    QTest::newRow("sem fim") << "1" << "01022026" << "" << obrigatorio << "EdDteFat2";
    QTest::newRow("data que nao existe") << "1" << "30022026" << "28022026" << "Data Inválida." << "EdDteFat1";
    QTest::newRow("fim antes do inicio") << "1" << "28022026" << "01022026" << "Data Final menor que a Data Inicial."
                                         << "EdDteFat2";
    QTest::newRow("nada no periodo") << "1" << "01012026" << "31012026" << "Informações para Envio não Encontradas."
                                     << "EdPsqCodEmp";
}

void TestSintegraJanela::selectionRefused()
{
    QFETCH(QString, empresa);
    QFETCH(QString, inicio);
    QFETCH(QString, fim);
    QFETCH(QString, mensagem);
    QFETCH(QString, caixa);
    TfmManSin *fm = abre();
    QVERIFY(fm);
    if (!empresa.isEmpty())
        digita(fm->EdPsqCodEmp, empresa);
    if (!inicio.isEmpty())
        digita(fm->EdDteFat1, inicio);
    if (!fim.isEmpty())
        digita(fm->EdDteFat2, fim);
    Respostas::ok();
    QTest::mouseClick(fm->bSelecionar, Qt::LeftButton);
    QCOMPARE(Respostas::ultima().texto(), mensagem);
    QCOMPARE(fm->focusWidget() ? fm->focusWidget()->objectName() : QString(), caixa);
    QVERIFY(!fm->bCriarTexto->isEnabled());
}

void TestSintegraJanela::refusedCompanyIsNotSelected_data()
{
    QTest::addColumn<QString>("modo");  ///< the restricted company mode: "Sim" or "Nao"
    QTest::addColumn<int>("seqImp");    ///< the only company of the mode; 0: the branch companies
    QTest::addColumn<QString>("empresa");
    QTest::newRow("empresa que nao existe") << "Nao" << 0 << "99";
    // Company 1 is the head office (no branch code) of the fixture, company 2 a branch.
    QTest::newRow("matriz fora do modo das filiais") << "Sim" << 0 << "1";
    QTest::newRow("empresa fora do modo de uma empresa") << "Sim" << 2 << "1";
}

// A company refused when its code is left stays refused when "Selecionar" is pressed: its
// notes are not listed and no file can be sent for it.
void TestSintegraJanela::refusedCompanyIsNotSelected()
{
    QFETCH(QString, modo);
    QFETCH(int, seqImp);
    QFETCH(QString, empresa);
    ContextoAtual().flgDel = modo;
    ContextoAtual().seqImp = seqImp;
    TfmManSin *fm = abre();
    QVERIFY(fm);
    Respostas::ok(); // leaving the code
    digita(fm->EdPsqCodEmp, empresa);
    QCOMPARE(Respostas::ultima().texto(), QString("Empresa Informada não Encontrada."));
    QCOMPARE(fm->EdPsqApeEmp->text(), QString());
    digita(fm->EdDteFat1, "01022026");
    digita(fm->EdDteFat2, "28022026");
    Respostas::ok();
    QTest::mouseClick(fm->bSelecionar, Qt::LeftButton);
    QCOMPARE(Respostas::mostradas().size(), 2);
    QCOMPARE(Respostas::ultima().texto(), QString("Empresa Informada não Encontrada."));
    QCOMPARE(fm->focusWidget() ? fm->focusWidget()->objectName() : QString(), QString("EdPsqCodEmp"));
    QVERIFY(!fm->FATGSI->isActive() || fm->FATGSI->isEmpty());
    QCOMPARE(linhasDaChave("FatSin", fm->SeqArq), 0);
    QCOMPARE(linhasDaChave("FatGsi", fm->SeqArq), 0);
    QVERIFY(!fm->bCriarTexto->isEnabled());
}

void TestSintegraJanela::refusedFileKeepsTheSelection()
{
    TfmManSin *fm = abre();
    QVERIFY(fm);
    digita(fm->EdPsqCodEmp, "1");
    digita(fm->EdDteFat1, "01022026");
    digita(fm->EdDteFat2, "28022026");
    QTest::mouseClick(fm->bSelecionar, Qt::LeftButton);
    QCOMPARE(fm->FATGSI->recordCount(), 20);
    // The file's value that does not fit is found while it is written: no file, the reason named.
    Database::exec("UPDATE GerEmp SET NOMEMP = :N WHERE CODEMP = 1", {{"N", QString::fromUtf8("QUARVEL \u2126 LTDA")}});
    Respostas::ok();
    Respostas::ok();
    QTest::mouseClick(fm->bCriarTexto, Qt::LeftButton);
    QVERIFY2(Respostas::ultima().texto().startsWith(
                 "Arquivo não gerado.\nEmpresa 1: nome do contribuinte (10 campo 4): o caractere"),
             qPrintable(Respostas::ultima().texto()));
    QCOMPARE(QDir(m_janela.pasta->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    QCOMPARE(fm->FATGSI->recordCount(), 20);
    QVERIFY(fm->bCriarTexto->isEnabled());
    QVERIFY(fm->bSelecionar->isEnabled());
    QVERIFY(!fm->pnCaption->isVisible());
}

void TestSintegraJanela::workRowsOfEndedOpeningsArePurged()
{
    // An opening that ended without closing its window (its attachment is gone) and one still
    // alive on another desk (this attachment stands for it).
    Database::exec("INSERT INTO FatSinAbe (SEQARQ, CODUSU, CONEXAO, USUBCO) VALUES ('MORTA', 1, -1, CURRENT_USER)");
    Database::exec("INSERT INTO FatSinAbe (SEQARQ, CODUSU, CONEXAO, USUBCO) VALUES ('VIVA', 1, CURRENT_CONNECTION, CURRENT_USER)");
    for (const char *k : {"MORTA", "VIVA", "SEM REGISTRO"}) {
        Database::exec("INSERT INTO FatGsi (SEQARQ, NRONFS) VALUES (:K, 1)", {{"K", QString::fromLatin1(k)}});
        Database::exec("INSERT INTO FatSin (SEQARQ, NRONFS) VALUES (:K, 1)", {{"K", QString::fromLatin1(k)}});
    }
    TfmManSin *fm = abre();
    QVERIFY(fm);
    const QString chave = fm->SeqArq;
    QCOMPARE(chave.size(), 22);
    for (const char *k : {"MORTA", "SEM REGISTRO"}) {
        QCOMPARE(linhasDaChave("FatGsi", k), 0);
        QCOMPARE(linhasDaChave("FatSin", k), 0);
    }
    QCOMPARE(linhasDaChave("FatGsi", "VIVA"), 1);
    QCOMPARE(linhasDaChave("FatSinAbe", chave), 1);

    digita(fm->EdPsqCodEmp, "1");
    digita(fm->EdDteFat1, "01022026");
    digita(fm->EdDteFat2, "28022026");
    QTest::mouseClick(fm->bSelecionar, Qt::LeftButton);
    QCOMPARE(linhasDaChave("FatGsi", chave), 20);
    fm->close();
    QTRY_VERIFY(!m_janela.form);
    QCOMPARE(linhasDaChave("FatGsi", chave), 0);
    QCOMPARE(linhasDaChave("FatSin", chave), 0);
    QCOMPARE(linhasDaChave("FatSinAbe", chave), 0);
    QCOMPARE(linhasDaChave("FatGsi", "VIVA"), 1);
}

QTEST_MAIN(TestSintegraJanela)
#include "tst_sintegra_janela.moc"
