// The steps and the issue of an other-type note driven by keys, both roads end to end over a
// small note of its own: a paper note issued, printed through the paper print (a recording
// stand-in) and its print confirmed; a failed print that leaves the note issued and marked not
// printed; an NF-e note with instalments left for the send list; the number refused out of
// sequence; two desks that never share a number.

#include <memory>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "Respostas.h"
#include "TestDatabase.h"
#include "controls/FocusColor.h"
#include "invoice/TfmManNt1.h"
#include "lookup/TfmAuxPesquisa.h"
#include "lookup/TfmPesquisaEntidade.h"
#include "notes/CadeiaNota.h"
#include "othernotes/EmissaoOutraNota.h"
#include "othernotes/OutrasNotas.h"
#include "othernotes/PassosOutraNota.h"
#include "othernotes/PainelItensOutraNota.h"
#include "othernotes/RegistroOutrasNotas.h"
#include "othernotes/TfmManGer.h"
#include "othernotes/TfmManNge.h"
#include "othernotes/TfmManIng.h"
#include "othernotes/TfmManNg1.h"
#include "othernotes/TfmManNg2.h"
#include "othernotes/TfmManNg3.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/files/Paths.h"
#include "platform/files/Win1252.h"
#include "platform/widgets/ModalRunner.h"
#include "services/Funcoes.h"
#include "services/Globais.h"

using namespace outras::emissao;

Q_DECLARE_METATYPE(VarianteNota)

namespace {
const ChaveNota kNota{9, QDate(2026, 12, 10), 70};

// Company 9 (last note 40), client 5, bank 888; note 70 of two lines of one product (stock 100),
// a fiscal text; note 71 another open note of the company.
const char *const kFixture = R"(
INSERT INTO GerEmp (CODEMP, APEEMP, NOMEMP, SIGUFE, QTDNFS) VALUES (9, 'NOVE', 'Nove Ltda', 'SP', 40);
INSERT INTO FinCli (CODCLI, NOMCLI) VALUES (5, 'CLIENTE CINCO');
INSERT INTO FinBan (CODBAN, NOMBAN) VALUES (888, 'CARTEIRA');
INSERT INTO FinUfe (ID_FINUFE, SIGUFE, NOMUFE) VALUES (35, 'SP', 'SAO PAULO');
INSERT INTO FinCie (ID_FINCIE, ID_FINUFE, NOMCIE, SIGNFE) VALUES (1, 35, 'SAO PAULO', '3550308');
INSERT INTO EstTxf (CODTXF, DSCTXF) VALUES ('T1', 'SUSPENSO IPI');
INSERT INTO EstQte (CODEMP, CODCLP, CODGRU, CODSUB, CODPRO, QTDQTE) VALUES (9, 'A', '001', '0012', '00007', 100);
INSERT INTO FatGer (CODEMP, DTEGER, NUMGER, SITGER, TIPPFA, CODCLI, CODVEN, ATUEST, INTFIN, DTEFAT, FLGNFE, CODCF1,
                    UFFCLI, UFECLI, ID_FINUFF, ID_FINCIF, ID_FINUFE, ID_FINCIE, SEQGER)
  VALUES (9, '2026-12-10', 70, 'Nao Concluido', 'Saida', 5, 2, 'Sim', 'Nao', '2026-12-10', 'Nao', 'XXXX',
          'SP', 'SP', 35, 1, 35, 1, 'ETIQUETA70');
INSERT INTO FatGe2 (CODEMP, DTEGER, NUMGER, CODCLP, CODGRU, CODSUB, CODPRO, CODCFO, CODTXF, CLSIPI, QTPGE2, VLUGE2)
  VALUES (9, '2026-12-10', 70, 'A', '001', '0012', '00007', '5.949', 'T1', '7318.15.00', 3, 50);
INSERT INTO FatGe2 (CODEMP, DTEGER, NUMGER, CODCLP, CODGRU, CODSUB, CODPRO, CODCFO, QTPGE2, VLUGE2)
  VALUES (9, '2026-12-10', 70, 'A', '001', '0012', '00007', '5.949', 1, 50);
INSERT INTO FatGer (CODEMP, DTEGER, NUMGER, SITGER, TIPPFA, CODCLI, FLGNFE, SEQGER)
  VALUES (9, '2026-12-10', 71, 'Nao Concluido', 'Saida', 5, 'Nao', 'ETIQUETA71');
)";

QVariant campo(const char *coluna, int numGer = 70)
{
    return Database::cleaned(Database::scalar(QStringLiteral("SELECT %1 FROM FatGer WHERE CODEMP = 9 AND NUMGER = %2")
                                                  .arg(QLatin1String(coluna))
                                                  .arg(numGer)));
}

/// The entry form's header dataset over the note, as the steps receive it.
struct Cabecalho
{
    QWidget dono;
    Query *ger = new Query(&dono, QStringLiteral("FatGer"));
    DataSource *ds = nullptr;
    Cabecalho()
    {
        OutrasNotas::preparaCabecalho(*ger);
        ds = new DataSource(&dono, ger, QStringLiteral("DsGer"));
        ds->setAutoEdit(false);
        OutrasNotas::abreCabecalho(*ger, kNota);
    }
};

/// F12 on a step (the next steps answer from the queue).
void continua(QDialog *d) { QTest::keyClick(d, Qt::Key_F12); }
} // namespace

class TstOutraNotaEmissao : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registraOutrasNotas(); }
    void init();
    void cleanup();

    void papelEmitidaEImpressa();
    void impressaoFalhaDeixaEmitida();
    void papelNaImpressoraDoLeiaute();
    void nfeComParcelasParaEnvio();
    void numeroForaDeSequenciaRecusado();
    void naoNaConfirmacaoConfirmaDeNovo_data();
    void naoNaConfirmacaoConfirmaDeNovo();
    void duasMesasNuncaUmNumero();
    void nfeMantidaEmPapelNuncaVaiParaEnvio();
    void parcelasPorTeclas_data();
    void parcelasPorTeclas();
    void f12DaEntradaEmiteEComecaOutra();
    void bancoPorF1EF2_data();
    void bancoPorF1EF2();
    void cimaNoPrazo_data();
    void cimaNoPrazo();
    void parcelaEmCentavos_data();
    void parcelaEmCentavos();
    void documentoDeEntregaSemMascaraAoDigitar();
    void linhasNFeAte80AoDigitar();
    void recusaDoPasso1NFeNaCaixaRecusada_data();
    void passo1NFePeloTab();
    void recusaDoPasso1NFeNaCaixaRecusada();

private:
    std::unique_ptr<TestDatabase> m_db;
    QList<ChaveNota> m_impressas;
    bool m_imprimeBem = true;
};

void TstOutraNotaEmissao::init()
{
    m_db = std::make_unique<TestDatabase>(false, QString::fromLatin1(kFixture));
    QDir().mkpath(Paths::dataDir());
    QFile::remove(QDir(Paths::dataDir()).filePath("LINCOL.TXT"));
    QVERIFY(QFile::copy(TestDatabase::demoDir() + "/LINCOL.TXT", QDir(Paths::dataDir()).filePath("LINCOL.TXT")));
    m_impressas.clear();
    m_imprimeBem = true;
    impressaoPapel() = [this](const ChaveNota &k, VarianteNota, QWidget *, QString *erro) {
        m_impressas << k;
        if (!m_imprimeBem && erro)
            *erro = QStringLiteral("Impressora desligada.");
        return m_imprimeBem;
    };
    Respostas::limpa();
}

void TstOutraNotaEmissao::cleanup()
{
    restauraImpressaoPapel();
    QCOMPARE(ModalRunner::pending(), 0);
    ModalRunner::clear();
    m_db.reset();
}

void TstOutraNotaEmissao::papelEmitidaEImpressa()
{
    Cabecalho c;
    ModalRunner::enqueue([](QDialog *d) {
        auto &ng1 = *qobject_cast<TfmManNg1 *>(d);
        // The CFOP of the items; a single one empties CFOP 2.
        QCOMPARE(qobject_cast<QLineEdit *>(ng1.campo("EdCodCf1"))->text(), QStringLiteral("5.949"));
        continua(d);
    });
    ModalRunner::enqueue([](QDialog *d) {
        auto &ng2 = *qobject_cast<TfmManNg2 *>(d);
        QCOMPARE(qobject_cast<QLineEdit *>(ng2.linhas.first())->text(), QStringLiteral("7318.15.00  SUSPENSO IPI"));
        continua(d);
    });
    Respostas::ok(); // "Confirmar Documento Fiscal ?"
    ModalRunner::enqueue([](QDialog *d) {
        auto &ing = *qobject_cast<TfmManIng *>(d);
        QCOMPARE(ing.EdNroNfs->text(), QStringLiteral("41"));
        Respostas::sim();   // the postings
        Respostas::ok();    // "Posicione Nota Fiscal e Pressione ENTER"
        Respostas::sim();   // "Nota Impressa Corretamente"
        ing.bcontinuar->click();
    });
    QVERIFY(outras::executaPassos(VarianteNota::Papel, *c.ger, c.ds, &c.dono, {}));
    QCOMPARE(m_impressas, QList<ChaveNota>{kNota});
    QCOMPARE(campo("SITGER").toString(), QStringLiteral("Faturado"));
    QCOMPARE(campo("NRONFS").toInt(), 41);
    QCOMPARE(campo("FLGIMP").toString(), QStringLiteral("Sim"));
    QCOMPARE(campo("FLGATU").toString(), QStringLiteral("F"));
    QCOMPARE(campo("FLGNFE").toString(), QStringLiteral("Nao"));
    QCOMPARE(campo("CODCF2").toString(), QString());
    QCOMPARE(campo("OB1GER").toString(), QStringLiteral("7318.15.00  SUSPENSO IPI"));
    QCOMPARE(Database::scalar("SELECT QTDQTE FROM EstQte WHERE CODEMP = 9").toDouble(), 96.0);
    QCOMPARE(Database::scalar("SELECT QTDNFS FROM GerEmp WHERE CODEMP = 9").toInt(), 41);
    QVERIFY(Respostas::mostradas().first().texto().contains(QStringLiteral("Confirmar Documento Fiscal ?")));
}

void TstOutraNotaEmissao::impressaoFalhaDeixaEmitida()
{
    m_imprimeBem = false;
    ChaveNota k = kNota;
    ModalRunner::enqueue([](QDialog *d) {
        auto &ing = *qobject_cast<TfmManIng *>(d);
        Respostas::sim(); // the postings
        Respostas::ok();  // "Posicione ..."
        Respostas::ok();  // the failed print
        ing.bcontinuar->click();
        // Issued and not printed; the number is closed; Retornar closes the chain.
        QVERIFY(!ing.EdNroNfs->isEnabled());
        ing.bretornar->click();
    });
    QVERIFY(CadeiaNota(tipoOutrasNotas(VarianteNota::Papel), k).executa(PassoNota::Emissao, nullptr));
    QVERIFY(Respostas::ultima().texto().contains(QStringLiteral("não impressa")));
    QVERIFY(Respostas::ultima().texto().contains(QStringLiteral("Impressora desligada.")));
    QCOMPARE(campo("SITGER").toString(), QStringLiteral("Faturado"));
    QCOMPARE(campo("FLGIMP").toString(), QStringLiteral("Nao"));
    QCOMPARE(campo("FLGATU").toString(), QString());
}

void TstOutraNotaEmissao::papelNaImpressoraDoLeiaute()
{
    // The issue prints through the other-type note print with the demo's layout: the printer is a
    // file here, and the note's number is on the page.
    restauraImpressaoPapel();
    // The form's lines for items (without them the print refuses, and says so).
    Database::exec("INSERT INTO FatPar (ID_FATPAR, QTDLIN, QTDNOT, IMPREF) VALUES (1, 20, 66, 'Sim')");
    QTemporaryDir dir;
    const QString antes = Paths::settingsDir();
    Paths::setSettingsDir(dir.path());
    QVERIFY(Win1252::writeFile(dir.filePath("Config.ini"), "[ImpressaoNota]\r\nDestino=Arquivo\r\nArquivo="
                                                               + dir.filePath("nota.prn") + "\r\n"));
    ChaveNota k = kNota;
    ModalRunner::enqueue([](QDialog *d) {
        auto &ing = *qobject_cast<TfmManIng *>(d);
        Respostas::sim(); // the postings
        Respostas::ok();  // "Posicione Nota Fiscal e Pressione ENTER"
        Respostas::sim(); // "Nota Impressa Corretamente"
        ing.bcontinuar->click();
    });
    const bool emitida = CadeiaNota(tipoOutrasNotas(VarianteNota::Papel), k).executa(PassoNota::Emissao, nullptr);
    Paths::setSettingsDir(antes);
    QVERIFY(emitida);
    QCOMPARE(campo("SITGER").toString(), QStringLiteral("Faturado"));
    QCOMPARE(campo("FLGIMP").toString(), QStringLiteral("Sim"));
    QFile prn(dir.filePath("nota.prn"));
    QVERIFY(prn.open(QIODevice::ReadOnly));
    QVERIFY(!prn.readAll().trimmed().isEmpty());
}

void TstOutraNotaEmissao::nfeComParcelasParaEnvio()
{
    // Total 200.00: instalments of 100.00 and 100.00 laid down before.
    Database::exec("UPDATE FatGer SET FLGNFE = 'Sim', INTFIN = 'Sim' WHERE NUMGER = 70");
    for (int i = 1; i <= 2; ++i)
        Database::exec(QStringLiteral("INSERT INTO FatGe3 (CODEMP, DTEGER, NUMGER, SEQGE3, NROGE3, PRAGE3, DTVGE3, VLPGE3, CODBAN)"
                                      " VALUES (9, '2026-12-10', 70, %1, %1, 30, '2027-01-09', 100, 888)")
                           .arg(i));
    Cabecalho c;
    ModalRunner::enqueue(continua); // step 1: the ids are there
    ModalRunner::enqueue(continua); // step 2
    ModalRunner::enqueue([](QDialog *d) {
        auto &ng3 = *qobject_cast<TfmManNg3 *>(d);
        QCOMPARE(ng3.grade->rowCount(), 2);
        QCOMPARE(ng3.lbSaldo->text(), QStringLiteral("0,00"));
        Respostas::ok(); // "Confirmar Documento Fiscal ?"
        ModalRunner::enqueue([](QDialog *d2) {
            Respostas::sim(); // the postings
            qobject_cast<TfmManIng *>(d2)->bcontinuar->click();
        });
        ng3.grade->setFocus();
        continua(d);
    });
    QVERIFY(outras::executaPassos(VarianteNota::NFe, *c.ger, c.ds, &c.dono, {}));
    QVERIFY(m_impressas.isEmpty());
    QCOMPARE(campo("SITGER").toString(), QStringLiteral("Faturado"));
    QCOMPARE(campo("FLGNFE").toString(), QStringLiteral("Sim"));
    QCOMPARE(campo("ENVNFE").toString(), QStringLiteral("Nao"));
    QCOMPARE(campo("FLGIMP").toString(), QStringLiteral("Sim"));
    QCOMPARE(Database::scalar("SELECT COUNT(*) FROM FatGer WHERE NUMGER = 70 AND "
                              + tipoOutrasNotas(VarianteNota::NFe).condicaoEnvio)
                 .toInt(),
             1);
    QCOMPARE(Database::scalar("SELECT COUNT(*) FROM FinCrp p JOIN FinCre c ON c.ID_FINCRE = p.ID_FINCRE"
                              " WHERE c.CODEMP = 9 AND c.NRONFS = 41")
                 .toInt(),
             2);
}

void TstOutraNotaEmissao::numeroForaDeSequenciaRecusado()
{
    ModalRunner::enqueue([](QDialog *d) {
        auto &ing = *qobject_cast<TfmManIng *>(d);
        ing.EdNroNfs->setText(QStringLiteral("43"));
        Respostas::digita(QStringLiteral("NAO"));
        ing.bcontinuar->click();
        QCOMPARE(ing.EdNroNfs->text(), QStringLiteral("41"));
        ing.bretornar->click();
    });
    QVERIFY(!CadeiaNota(tipoOutrasNotas(VarianteNota::Papel), kNota).executa(PassoNota::Emissao, nullptr));
    QVERIFY(Respostas::ultima().texto().contains(QStringLiteral("Fora de Sequencia. Proxima 41")));
    QCOMPARE(campo("SITGER").toString(), QStringLiteral("Nao Concluido"));
    QCOMPARE(campo("NRONFS").toInt(), 0);
}

void TstOutraNotaEmissao::naoNaConfirmacaoConfirmaDeNovo_data()
{
    QTest::addColumn<VarianteNota>("variante");
    QTest::newRow("paper") << VarianteNota::Papel;
    QTest::newRow("NF-e") << VarianteNota::NFe;
}

void TstOutraNotaEmissao::naoNaConfirmacaoConfirmaDeNovo()
{
    // Não to the postings closes the number box and stores nothing; Confirmar again takes the
    // number shown and asks again.
    QFETCH(VarianteNota, variante);
    const bool nfe = variante == VarianteNota::NFe;
    if (nfe)
        Database::exec("UPDATE FatGer SET FLGNFE = 'Sim' WHERE NUMGER = 70");
    ModalRunner::enqueue([nfe](QDialog *d) {
        auto &ing = *qobject_cast<TfmManIng *>(d);
        Respostas::nao(); // the postings
        ing.bcontinuar->click();
        QVERIFY(!ing.EdNroNfs->isEnabled());
        QCOMPARE(ing.EdNroNfs->text(), QStringLiteral("41"));
        QCOMPARE(campo("SITGER").toString(), QStringLiteral("Nao Concluido"));
        const int antes = int(Respostas::mostradas().size());
        Respostas::sim(); // the postings, asked again
        if (!nfe) {
            Respostas::ok();  // "Posicione Nota Fiscal e Pressione ENTER"
            Respostas::sim(); // "Nota Impressa Corretamente"
        }
        ing.bcontinuar->click();
        QCOMPARE(int(Respostas::mostradas().size()), antes + (nfe ? 1 : 3));
        QVERIFY(Respostas::mostradas().at(antes).texto().contains(QStringLiteral("Confirma Nota Fiscal?")));
    });
    QVERIFY(CadeiaNota(tipoOutrasNotas(variante), kNota).executa(PassoNota::Emissao, nullptr));
    QCOMPARE(campo("SITGER").toString(), QStringLiteral("Faturado"));
    QCOMPARE(campo("NRONFS").toInt(), 41);
    QCOMPARE(m_impressas.size(), nfe ? 0 : 1);
}

void TstOutraNotaEmissao::duasMesasNuncaUmNumero()
{
    // The other desk issues its note 71 with number 41 and has not committed yet: this desk waits
    // for it, is refused, and its note stays open.
    Database::setLockTimeout(1);
    const ConnectionParams p = Database::currentParams();
    {
        QSqlDatabase outra = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("outraMesaFG"));
        outra.setDatabaseName(p.server);
        outra.setUserName(p.user);
        outra.setPassword(p.password);
        outra.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
        QVERIFY2(outra.open(), qPrintable(outra.lastError().text()));
        QVERIFY(outra.transaction());
        {
            QSqlQuery q(outra);
            QVERIFY2(q.exec("UPDATE FatGer SET NRONFS = 41, FLGNFS = '*', SITGER = 'Faturado' WHERE CODEMP = 9 AND NUMGER = 71"),
                     qPrintable(q.lastError().text()));
        }
        QVERIFY_THROWS_EXCEPTION(DbError, fatura(kNota, 41, Modo::Papel, le(kNota).lida));
        QCOMPARE(campo("SITGER").toString(), QStringLiteral("Nao Concluido"));
        QVERIFY(outra.commit());
        outra.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("outraMesaFG"));
    Database::setLockTimeout(ConnectionParams::defaultLockTimeout());
    // Committed: still refused; the next number goes, and the issue proposes it.
    QVERIFY_THROWS_EXCEPTION(DbError, fatura(kNota, 41, Modo::Papel, le(kNota).lida));
    QCOMPARE(le(kNota).proximo, 42);
    fatura(kNota, 42, Modo::Papel, le(kNota).lida);
    QCOMPARE(campo("NRONFS").toInt(), 42);
    QCOMPARE(Database::scalar("SELECT COUNT(*) FROM FatGer WHERE CODEMP = 9 AND NRONFS = 41").toInt(), 1);
}

void TstOutraNotaEmissao::nfeMantidaEmPapelNuncaVaiParaEnvio()
{
    // The NF-e dialog over a note kept on paper (FLGNFE "Nao"): asked, printed, and left out of
    // the send list.
    ModalRunner::enqueue([](QDialog *d) {
        auto &ing = *qobject_cast<TfmManIng *>(d);
        Respostas::sim(); // "Confirma emissão da nota fiscal ?"
        Respostas::sim(); // the postings
        Respostas::ok();  // "Posicione ..."
        Respostas::sim(); // "Nota Impressa Corretamente"
        ing.bcontinuar->click();
    });
    QVERIFY(CadeiaNota(tipoOutrasNotas(VarianteNota::NFe), kNota).executa(PassoNota::Emissao, nullptr));
    QCOMPARE(Respostas::mostradas().first().texto(), QStringLiteral("Confirma emissão da nota fiscal ?"));
    QCOMPARE(m_impressas.size(), 1);
    QCOMPARE(campo("SITGER").toString(), QStringLiteral("Faturado"));
    QCOMPARE(campo("FLGNFE").toString(), QStringLiteral("Nao"));
    QCOMPARE(campo("FLGIMP").toString(), QStringLiteral("Sim"));
    QCOMPARE(Database::scalar("SELECT COUNT(*) FROM FatGer WHERE NUMGER = 70 AND "
                              + tipoOutrasNotas(VarianteNota::NFe).condicaoEnvio)
                 .toInt(),
             0);
}

void TstOutraNotaEmissao::parcelasPorTeclas_data()
{
    QTest::addColumn<VarianteNota>("variante");
    QTest::newRow("paper") << VarianteNota::Papel;
    QTest::newRow("NF-e of the pattern 6.125") << VarianteNota::NFe;
}

void TstOutraNotaEmissao::parcelasPorTeclas()
{
    QFETCH(VarianteNota, variante);
    Database::exec("UPDATE FatGer SET INTFIN = 'Sim', CODPFA = '6.125', FLGNFE = 'Sim' WHERE NUMGER = 70");
    Cabecalho c;
    outras::NotaOutraEmEmissao nota(variante, *c.ger, c.ds);
    ModalRunner::enqueue([variante](QDialog *d) {
        auto &ng3 = *qobject_cast<TfmManNg3 *>(d);
        QApplication::setActiveWindow(&ng3);
        // No instalment yet: a new one in the panel, 0 days, due on the note's date, bank 888.
        QVERIFY(ng3.emLinha());
        QCOMPARE(ng3.EdDtv->text(), QStringLiteral("10/12/2026"));
        QCOMPARE(ng3.EdCodBan->text(), QStringLiteral("888"));
        // 30 days give the due date; a value of 0 is refused on leaving the line.
        ng3.EdPra->setFocus();
        ng3.EdPra->setText(QStringLiteral("30"));
        ng3.EdDtv->setFocus();
        QCOMPARE(ng3.EdDtv->text(), QStringLiteral("09/01/2027"));
        ng3.EdVlp->setFocus();
        ng3.EdCodBan->setFocus();
        Respostas::ok();
        QTest::keyClick(ng3.EdCodBan, Qt::Key_Return);
        QCOMPARE(Respostas::ultima().texto(), QStringLiteral("Valor da Parcela para o Vencimento não Informado"));
        // 100.00 and 50.00 of 200.00: saved line by line, each followed by a new one.
        for (const char *v : {"100", "50"}) {
            QApplication::setActiveWindow(&ng3); // back from the message
            ng3.EdVlp->setFocus();
            ng3.EdVlp->setText(QString::fromLatin1(v));
            ng3.EdCodBan->setFocus();
            QTest::keyClick(ng3.EdCodBan, Qt::Key_Return);
        }
        QCOMPARE(ng3.grade->rowCount(), 2);
        QCOMPARE(ng3.lbSaldo->text(), QStringLiteral("50,00"));
        // Esc leaves the new line; F12 from the list: the sum is checked, except on the NF-e of
        // the pattern "6.125", which goes to the question at once.
        QTest::keyClick(d, Qt::Key_Escape);
        QVERIFY(!ng3.emLinha());
        if (variante == VarianteNota::Papel) {
            Respostas::ok();
            QTest::keyClick(d, Qt::Key_F12);
            QCOMPARE(Respostas::ultima().texto(),
                     QStringLiteral("Total de Vencimentos Informados é Menor que o Valor a ser Lançado."));
        } else {
            Respostas::nao(); // "Confirmar Documento Fiscal ?"
            QTest::keyClick(d, Qt::Key_F12);
            QVERIFY(Respostas::ultima().texto().contains(QStringLiteral("Confirmar Documento Fiscal ?")));
        }
        QApplication::setActiveWindow(&ng3);
        // Deleting the first: the second takes its sequence and number.
        ng3.grade->setCurrentCell(0, 0);
        QTest::keyClick(ng3.grade, Qt::Key_Delete);
        QCOMPARE(ng3.grade->rowCount(), 1);
        QTest::keyClick(d, Qt::Key_Escape);
    });
    QVERIFY(!CadeiaNota(tipoOutrasNotas(variante), nota).executa(PassoNota::Vencimentos, &c.dono));
    QCOMPARE(Database::scalar("SELECT SEQGE3 || ':' || NROGE3 || ':' || VLPGE3 FROM FatGe3 WHERE NUMGER = 70").toString(),
             QStringLiteral("1:1:50.0000"));
    QCOMPARE(campo("LANGER").toDouble(), 50.0);
    QCOMPARE(campo("SITGER").toString(), QStringLiteral("Nao Concluido"));
}

void TstOutraNotaEmissao::f12DaEntradaEmiteEComecaOutra()
{
    LimpaGlobais();
    gDireitos = QStringLiteral("SSSSS");
    ContextoAtual().codEmp = 9;
    ContextoAtual().ufEmp = QStringLiteral("SP");
    ContextoAtual().flgDel = QStringLiteral("Nao");
    std::unique_ptr<TfmManGer> f(new TfmManGer(nullptr, VarianteNota::Papel));
    f->show();
    QApplication::setActiveWindow(f.get());
    (void)QTest::qWaitForWindowActive(f.get());
    f->bbPesquisa->click();
    QVERIFY(f->FatGer->locate("NUMGER", 70));
    f->bEditar->click();
    TfmManNge *e = f->entradaAberta();
    QVERIFY(e);
    // Esc on the first step: back on the entry form, the note as it was.
    ModalRunner::enqueue([](QDialog *d) { QTest::keyClick(d, Qt::Key_Escape); });
    emit e->Itens->continuar();
    QCOMPARE(e->NotaEmitida, QStringLiteral("N"));
    QCOMPARE(campo("CODCF1").toString(), QStringLiteral("XXXX"));
    // The whole chain: issued, and the entry form starts a new note.
    ModalRunner::enqueue(continua);
    ModalRunner::enqueue(continua);
    Respostas::ok();
    ModalRunner::enqueue([](QDialog *d) {
        Respostas::sim();
        Respostas::ok();
        Respostas::sim();
        qobject_cast<TfmManIng *>(d)->bcontinuar->click();
    });
    emit e->Itens->continuar();
    QCOMPARE(campo("SITGER").toString(), QStringLiteral("Faturado"));
    QCOMPARE(e->FatGer->state(), Query::Insert);
    QCOMPARE(e->NotaEmitida, QStringLiteral("N"));
    // The keys come back to the new note's first box; Esc there leaves the form, after the
    // question on the new note.
    QTRY_VERIFY(e->isActiveWindow());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(e->EdTipPfa));
    QPointer<TfmManNge> aberta(e);
    Respostas::sim();
    QTest::keyClick(e->EdTipPfa, Qt::Key_Escape);
    QTRY_VERIFY(!f->entradaAberta());
    QCOMPARE(Respostas::ultima().texto(), QStringLiteral("Deseja Realmente Abandonar a Nota ?"));
    LimpaGlobais();
}

void TstOutraNotaEmissao::bancoPorF1EF2_data()
{
    QTest::addColumn<int>("tecla");
    QTest::newRow("F1: the bank list") << int(Qt::Key_F1);
    QTest::newRow("F2: the keyed search") << int(Qt::Key_F2);
}

/// Step 3: F1 in the bank box opens the bank list, F2 the search by any part of the name; the
/// chosen bank and its name come into the line.
void TstOutraNotaEmissao::bancoPorF1EF2()
{
    QFETCH(int, tecla);
    Database::exec("INSERT INTO FinBan (CODBAN, NOMBAN) VALUES (341, 'BANCO ITAU')");
    Database::exec("UPDATE FatGer SET INTFIN = 'Sim' WHERE NUMGER = 70");
    Cabecalho c;
    outras::NotaOutraEmEmissao nota(VarianteNota::Papel, *c.ger, c.ds);
    QString aberta;
    ModalRunner::enqueue([&](QDialog *d) {
        auto &ng3 = *qobject_cast<TfmManNg3 *>(d);
        QVERIFY(ng3.emLinha());
        ng3.EdCodBan->setFocus();
        if (tecla == Qt::Key_F1) {
            ModalRunner::enqueue([&](QDialog *l) {
                aberta = QString::fromLatin1(l->metaObject()->className());
                auto *p = qobject_cast<Pesquisa::Dialogo *>(l);
                QVERIFY(p && p->consulta->locate(QStringLiteral("CODBAN"), 341));
                QTest::keyClick(p->Edpesquisa, Qt::Key_Return);
            });
        } else {
            ModalRunner::enqueue([&](QDialog *l) {
                aberta = QString::fromLatin1(l->metaObject()->className());
                auto *f = qobject_cast<TfmAuxPesquisa *>(l);
                QVERIFY(f);
                f->EdPsqTexto->setText(QStringLiteral("ITAU"));
                QTest::keyClick(f->EdPsqTexto, Qt::Key_Return);
            });
            ModalRunner::enqueue([&](QDialog *l) {
                auto *p = qobject_cast<Pesquisa::Dialogo *>(l);
                QVERIFY(p && p->consulta->locate(QStringLiteral("CODBAN"), 341));
                QTest::keyClick(p->Edpesquisa, Qt::Key_Return);
            });
        }
        QTest::keyClick(ng3.EdCodBan, Qt::Key(tecla));
        QCOMPARE(ng3.EdCodBan->text(), QStringLiteral("341"));
        QCOMPARE(ng3.EdNomBan->text(), QStringLiteral("BANCO ITAU"));
        QCOMPARE(ng3.focusWidget(), ng3.EdCodBan);
        QTest::keyClick(d, Qt::Key_Escape);
        QTest::keyClick(d, Qt::Key_Escape);
    });
    QVERIFY(!CadeiaNota(tipoOutrasNotas(VarianteNota::Papel), nota).executa(PassoNota::Vencimentos, &c.dono));
    QCOMPARE(aberta, tecla == Qt::Key_F1 ? QStringLiteral("TfmPsqBan") : QStringLiteral("TfmAuxPsq"));
}

void TstOutraNotaEmissao::cimaNoPrazo_data()
{
    QTest::addColumn<bool>("comParcela");
    QTest::newRow("no instalment yet: the days box keeps the focus") << false;
    QTest::newRow("an instalment stored: the new one is left for the list") << true;
}

/// Step 3: Up in the days box of a new instalment.
void TstOutraNotaEmissao::cimaNoPrazo()
{
    QFETCH(bool, comParcela);
    Database::exec("UPDATE FatGer SET INTFIN = 'Sim' WHERE NUMGER = 70");
    if (comParcela)
        Database::exec("INSERT INTO FatGe3 (CODEMP, DTEGER, NUMGER, SEQGE3, NROGE3, PRAGE3, DTVGE3, VLPGE3, CODBAN)"
                       " VALUES (9, '2026-12-10', 70, 1, 1, 30, '2027-01-09', 100, 888)");
    Cabecalho c;
    outras::NotaOutraEmEmissao nota(VarianteNota::Papel, *c.ger, c.ds);
    ModalRunner::enqueue([&](QDialog *d) {
        auto &ng3 = *qobject_cast<TfmManNg3 *>(d);
        if (comParcela) {
            QVERIFY(!ng3.emLinha());
            QTest::keyClick(ng3.grade, Qt::Key_Down);
        }
        QVERIFY(ng3.emLinha());
        ng3.EdPra->setFocus();
        QTest::keyClick(ng3.EdPra, Qt::Key_Up);
        QCOMPARE(ng3.emLinha(), !comParcela);
        QCOMPARE(ng3.focusWidget(), comParcela ? static_cast<QWidget *>(ng3.grade) : static_cast<QWidget *>(ng3.EdPra));
        QCOMPARE(ng3.grade->rowCount(), comParcela ? 1 : 0);
        d->reject();
    });
    QVERIFY(!CadeiaNota(tipoOutrasNotas(VarianteNota::Papel), nota).executa(PassoNota::Vencimentos, &c.dono));
    QCOMPARE(Database::scalar("SELECT COUNT(*) FROM FatGe3 WHERE NUMGER = 70").toInt(), comParcela ? 1 : 0);
}

void TstOutraNotaEmissao::parcelaEmCentavos_data()
{
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("gravado"); // empty: refused, nothing stored
    QTest::newRow("0,004 rounds to nothing: refused") << QStringLiteral("0,004") << QString();
    QTest::newRow("0,005 is one cent") << QStringLiteral("0,005") << QStringLiteral("0.0100");
    QTest::newRow("0,01") << QStringLiteral("0,01") << QStringLiteral("0.0100");
}

/// Step 3: the amount of an instalment typed with more decimals than the cents it keeps.
void TstOutraNotaEmissao::parcelaEmCentavos()
{
    QFETCH(QString, digitado);
    QFETCH(QString, gravado);
    Database::exec("UPDATE FatGer SET INTFIN = 'Sim' WHERE NUMGER = 70");
    Cabecalho c;
    outras::NotaOutraEmEmissao nota(VarianteNota::Papel, *c.ger, c.ds);
    ModalRunner::enqueue([&](QDialog *d) {
        auto &ng3 = *qobject_cast<TfmManNg3 *>(d);
        QApplication::setActiveWindow(&ng3);
        QVERIFY(ng3.emLinha());
        ng3.EdVlp->setFocus();
        ng3.EdVlp->setText(digitado);
        ng3.EdCodBan->setFocus();
        if (gravado.isEmpty())
            Respostas::ok();
        QTest::keyClick(ng3.EdCodBan, Qt::Key_Return);
        if (gravado.isEmpty())
            QCOMPARE(Respostas::ultima().texto(), QStringLiteral("Valor da Parcela para o Vencimento não Informado"));
        QCOMPARE(ng3.grade->rowCount(), gravado.isEmpty() ? 0 : 1);
        QApplication::setActiveWindow(&ng3);
        QTest::keyClick(d, Qt::Key_Escape);
        d->reject();
    });
    QVERIFY(!CadeiaNota(tipoOutrasNotas(VarianteNota::Papel), nota).executa(PassoNota::Vencimentos, &c.dono));
    QCOMPARE(Database::scalar("SELECT LIST(VLPGE3) FROM FatGe3 WHERE NUMGER = 70").toString(), gravado);
}

/// Step 1 on paper: the delivery document box drops its mask when a key is released in it, so a
/// CNPJ can be typed over a CPF; leaving it sets the mask of what was typed.
void TstOutraNotaEmissao::documentoDeEntregaSemMascaraAoDigitar()
{
    Database::exec("UPDATE FatGer SET CGECLI = '12345678909' WHERE NUMGER = 70");
    Cabecalho c;
    outras::NotaOutraEmEmissao nota(VarianteNota::Papel, *c.ger, c.ds);
    ModalRunner::enqueue([](QDialog *d) {
        auto &ng1 = *qobject_cast<TfmManNg1 *>(d);
        auto *ed = static_cast<EdDocumento *>(ng1.campo("EdCgeCli"));
        QVERIFY2(ed->mascara().startsWith(QStringLiteral("000.000.000-00")), qPrintable(ed->mascara()));
        ed->setFocus();
        QTest::keyClick(ed, Qt::Key_End);
        QVERIFY(ed->mascara().isEmpty());
        QCOMPARE(ed->documento(), QStringLiteral("12345678909"));
        ed->selectAll();
        QTest::keyClicks(ed, QStringLiteral("12345678000195"));
        qobject_cast<QWidget *>(ng1.campo("EdCodCf1"))->setFocus();
        QVERIFY2(ed->mascara().startsWith(QStringLiteral("00.000.000/0000-00")), qPrintable(ed->mascara()));
        QCOMPARE(ed->documento(), QStringLiteral("12345678000195"));
        QTest::keyClick(d, Qt::Key_Escape);
    });
    CadeiaNota(tipoOutrasNotas(VarianteNota::Papel), nota).executa(PassoNota::Cabecalho, &c.dono);
}

/// Step 2 on NF-e: a line's memo takes at most 80 characters while it is typed.
void TstOutraNotaEmissao::linhasNFeAte80AoDigitar()
{
    Database::exec("UPDATE FatGer SET FLGNFE = 'Sim', OB1GER = 'LINHA' WHERE NUMGER = 70");
    Cabecalho c;
    outras::NotaOutraEmEmissao nota(VarianteNota::NFe, *c.ger, c.ds);
    ModalRunner::enqueue([](QDialog *d) {
        auto &ng2 = *qobject_cast<TfmManNg2 *>(d);
        auto *m = qobject_cast<QPlainTextEdit *>(ng2.linhas.at(1));
        QVERIFY(m);
        m->setFocus();
        QTest::keyClicks(m, QString(78, QLatin1Char('A')) + QStringLiteral("BCDE"));
        QCOMPARE(m->toPlainText(), QString(78, QLatin1Char('A')) + QStringLiteral("BC"));
        // Typed in the middle of a full line: the line stays as it was.
        QTextCursor cursor = m->textCursor();
        cursor.setPosition(10);
        m->setTextCursor(cursor);
        QTest::keyClicks(m, QStringLiteral("ZZ"));
        QCOMPARE(m->toPlainText(), QString(78, QLatin1Char('A')) + QStringLiteral("BC"));
        QCOMPARE(m->textCursor().position(), 10);
        QTest::keyClick(d, Qt::Key_Escape);
    });
    CadeiaNota(tipoOutrasNotas(VarianteNota::NFe), nota).executa(PassoNota::Observacoes, &c.dono);
}

/// Step 1 on NF-e: a refusal of F12 leaves the focus in the box to correct, so what is typed
/// next goes there (the delivery state's refusal left it nowhere, and the window gave it to
/// "Inscr. do subst. trib.": what was typed next changed the note's substitute registration).
void TstOutraNotaEmissao::recusaDoPasso1NFeNaCaixaRecusada_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("caixa");
    QTest::newRow("uf de entrega") << "ID_FINUFE = NULL, UFECLI = 'XX'"
                                   << "Código da UF de entrega é de preenchimento. Verifique e tente novamente."
                                   << "EdUfeCli";
    QTest::newRow("cidade de entrega") << "ID_FINCIE = NULL"
                                       << "Código da cidade de entrega é de preenchimento. Verifique e tente novamente."
                                       << "EdId_FinCie";
    QTest::newRow("uf de faturamento") << "ID_FINUFF = NULL, UFFCLI = 'XX'"
                                       << "UF de faturamente é de preenchimento. Verifique e tente novamente."
                                       << "EdUffCli";
}

void TstOutraNotaEmissao::recusaDoPasso1NFeNaCaixaRecusada()
{
    QFETCH(QString, sql);
    QFETCH(QString, mensagem);
    QFETCH(QString, caixa);
    Database::exec(QStringLiteral("UPDATE FatGer SET FLGNFE = 'Sim', ") + sql + QStringLiteral(" WHERE NUMGER = 70"));
    Cabecalho c;
    outras::NotaOutraEmEmissao nota(VarianteNota::NFe, *c.ger, c.ds);
    QString foco;
    QString ocupado;
    ModalRunner::enqueue([&](QDialog *d) {
        auto &ng1 = *qobject_cast<TfmManNg1 *>(d);
        Respostas::ok();
        ng1.campo("EdNomTra")->setFocus();
        QTest::keyClick(d, Qt::Key_F12);
        // The step takes the keyboard back once the message is gone.
        QTRY_VERIFY(d->isActiveWindow());
        if (QWidget *f = QApplication::focusWidget())
            foco = f->objectName();
        // What is typed next lands in the refused box, none other.
        const QString antes = qobject_cast<QLineEdit *>(ng1.campo("EdInsSub"))->text();
        if (QApplication::focusWidget())
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1"));
        ocupado = qobject_cast<QLineEdit *>(ng1.campo("EdInsSub"))->text() == antes ? QString() : QStringLiteral("EdInsSub");
        QTest::keyClick(d, Qt::Key_Escape);
    });
    CadeiaNota(tipoOutrasNotas(VarianteNota::NFe), nota).executa(PassoNota::Cabecalho, &c.dono);
    QCOMPARE(Respostas::ultima().texto(), mensagem);
    QCOMPARE(foco, caixa);
    QCOMPARE(ocupado, QString());
    QCOMPARE(campo("SITGER").toString(), QStringLiteral("Nao Concluido"));
}

/// Step 1 on NF-e by the keyboard alone: Tab from the first box goes round every box of the
/// step, the nature of the operation and the charges (freight, insurance, other expenses)
/// among them; the charges are shown, not typed, in this step.
void TstOutraNotaEmissao::passo1NFePeloTab()
{
    Database::exec("UPDATE FatGer SET FLGNFE = 'Sim', TOTFRT = 12.5, TOTSEG = 3 WHERE NUMGER = 70");
    Cabecalho c;
    outras::NotaOutraEmEmissao nota(VarianteNota::NFe, *c.ger, c.ds);
    QStringList caminho;
    bool somenteLeitura = true;
    ModalRunner::enqueue([&](QDialog *d) {
        auto &ng1 = *qobject_cast<TfmManNg1 *>(d);
        d->activateWindow();
        (void)QTest::qWaitForWindowActive(d);
        QWidget *primeiro = QApplication::focusWidget();
        for (int i = 0; i < 80 && QApplication::focusWidget(); ++i) {
            caminho << QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            if (QApplication::focusWidget() == primeiro)
                break;
        }
        for (const char *n : {"EdTotFrt", "EdTotSeg", "EdTotDes"})
            somenteLeitura = somenteLeitura && qobject_cast<QLineEdit *>(ng1.campo(n))->isReadOnly();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    CadeiaNota(tipoOutrasNotas(VarianteNota::NFe), nota).executa(PassoNota::Cabecalho, &c.dono);
    for (const char *n : {"EdDesNat", "EdInsSub", "EdTotFrt", "EdTotSeg", "EdTotDes", "EdCodTra", "EdAltVol", "EdCepCli"})
        QVERIFY2(caminho.contains(QLatin1String(n)), qPrintable(caminho.join(QStringLiteral(", "))));
    QCOMPARE(caminho.first(), QStringLiteral("EdDesNat"));
    QVERIFY(somenteLeitura);
}

QUARVEL_TEST_MAIN(TstOutraNotaEmissao)
#include "tst_outra_nota_emissao.moc"
