// The paper print of an issued other-type note, its second copy (TfmManSge) and its cancellation
// (TfmManCge), reached from the browser's F5 and F6. The pages are compared row by row with pages
// written by hand for a small layout of the tests' own (tests/othernotes/data/LINCOL.TXT: a form
// of 12 rows with 4 item rows).

#include <memory>

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTime>
#include <QTest>

#include "Respostas.h"
#include "SegundaConexao.h"
#include "TestDatabase.h"
#include "controls/PintaDegrade.h"
#include "controls/ThGrid.h"
#include "frame/TfmManPri.h"
#include "notebase/print/ImpressaoLayoutNota.h"
#include "notebase/print/ImpressaoNota.h"
#include "notebase/print/LayoutNota.h"
#include "othernotes/ImpressaoOutraNota.h"
#include "othernotes/OutrasNotas.h"
#include "othernotes/RegistroOutrasNotas.h"
#include "othernotes/TfmManCge.h"
#include "othernotes/TfmManGer.h"
#include "othernotes/TfmManSge.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/files/Paths.h"
#include "platform/files/Win1252.h"
#include "platform/textprint/TextPrintOutput.h"
#include "platform/widgets/MemoEdit.h"
#include "platform/widgets/ModalRunner.h"
#include "services/Globais.h"

// QTest stores the cells of a data table as QVariant, so the enum has to be a known metatype
// before addColumn and QFETCH can carry it.
Q_DECLARE_METATYPE(VarianteNota)

namespace {

// Root of the test data, taken from the environment. With the variable unset the path starts at
// /tests, the files do not open and the page comparisons fail.
QString ionDados() { return qEnvironmentVariable("QUARVEL_SOURCE_DIR") + QStringLiteral("/tests/othernotes/data"); }

// Splits a text into rows for comparison. It works on its own copy, because the line ends are
// normalised in place.
QStringList ionLinhas(QString t)
{
    // Both kinds of line end must give the same rows, otherwise a carriage return would stay at
    // the end of each row and no page would match.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList rows = t.split(QLatin1Char('\n'));
    // Drops the empty rows at the end, so a final line feed or form filler does not count. Empty
    // rows in the middle stay, and so does a last row made of blanks, since it is not empty.
    while (!rows.isEmpty() && rows.constLast().isEmpty())
        rows.removeLast();
    return rows;
}

// Reads a page written by hand, through the same Latin-1 decoding and row splitting as the printed
// page in ionPaginas. A file that cannot be opened gives an empty list, which a comparison with a
// printed page then reports.
QStringList ionArquivo(const QString &nome)
{
    QFile f(ionDados() + QLatin1Char('/') + nome);
    return f.open(QIODevice::ReadOnly) ? ionLinhas(QString::fromLatin1(f.readAll())) : QStringList();
}

// Note 10: one sheet, items numbered 1 and 3 (a gap), two instalments whose numbers run against
// their due dates. Note 20: three sheets, one item each. Note 30: issued, no sheet. Note 40: not
// issued. Totals are written after the items, which the database sums into the header. All are
// paper notes (FLGNFE "Nao"): the paper browser lists those only.
const char *const kIonFixture = R"sql(
INSERT INTO GerEmp (CODEMP, APEEMP, NOMEMP, SIGUFE) VALUES (1, 'EMPRESA', 'Empresa de Teste', 'SP');
INSERT INTO FatPar (ID_FATPAR, QTDLIN, QTDNOT, IMPREF) VALUES (1, 4, 66, 'Sim');
INSERT INTO FinCli (CODCLI, NOMCLI, APECLI, CGCCLI) VALUES (1, 'CLIENTE TESTE LTDA', 'TESTE', '12345678000195');
INSERT INTO EstQte (CODEMP, CODCLP, CODGRU, CODSUB, CODPRO, QTDQTE) VALUES (1, '1', '001', '0001', '00001', 1000);
INSERT INTO EstQte (CODEMP, CODCLP, CODGRU, CODSUB, CODPRO, QTDQTE) VALUES (1, '1', '001', '0001', '00002', 1000);
INSERT INTO FatGer (CODEMP, DTEGER, NUMGER, SITGER, CODCLI, UFEGER, CODVEN, FLGNFE) VALUES (1, '2026-03-02', 10, 'Nao Concluido', 1, 'SP', 0, 'Nao');
INSERT INTO FatGer (CODEMP, DTEGER, NUMGER, SITGER, CODCLI, UFEGER, CODVEN, FLGNFE) VALUES (1, '2026-03-02', 20, 'Nao Concluido', 1, 'SP', 0, 'Nao');
INSERT INTO FatGer (CODEMP, DTEGER, NUMGER, SITGER, CODCLI, UFEGER, CODVEN, FLGNFE) VALUES (1, '2026-03-02', 30, 'Nao Concluido', 1, 'SP', 0, 'Nao');
INSERT INTO FatGer (CODEMP, DTEGER, NUMGER, SITGER, CODCLI, UFEGER, CODVEN, FLGNFE) VALUES (1, '2026-03-02', 40, 'Nao Concluido', 1, 'SP', 0, 'Nao');
INSERT INTO FatGe2 (CODEMP, DTEGER, NUMGER, SEQGE2, NROGE2, SEQNFG, CODCLP, CODGRU, CODSUB, CODPRO, REFGE2, DESGE2, OBSGE2, QTPGE2, VLUGE2, CODCFO)
  VALUES (1, '2026-03-02', 10, 1, 1, 1, '1', '001', '0001', '00001', 'REF-A', 'PARAFUSO', 'LOTE 7', 100, 1, '5.949');
INSERT INTO FatGe2 (CODEMP, DTEGER, NUMGER, SEQGE2, NROGE2, SEQNFG, CODCLP, CODGRU, CODSUB, CODPRO, REFGE2, DESGE2, QTPGE2, VLUGE2, CODCFO)
  VALUES (1, '2026-03-02', 10, 2, 3, 1, '9', '999', '9999', '99999', 'REF-B', 'PORCA', 50, 1, '5.949');
INSERT INTO FatGe2 (CODEMP, DTEGER, NUMGER, SEQGE2, NROGE2, SEQNFG, CODCLP, CODGRU, CODSUB, CODPRO, REFGE2, DESGE2, QTPGE2, VLUGE2)
  VALUES (1, '2026-03-02', 20, 1, 1, 1, '1', '001', '0001', '00001', 'REF-A', 'PARAFUSO', 100, 1);
INSERT INTO FatGe2 (CODEMP, DTEGER, NUMGER, SEQGE2, NROGE2, SEQNFG, CODCLP, CODGRU, CODSUB, CODPRO, REFGE2, DESGE2, QTPGE2, VLUGE2)
  VALUES (1, '2026-03-02', 20, 2, 2, 2, '1', '001', '0001', '00002', 'REF-B', 'PORCA', 30, 1);
INSERT INTO FatGe2 (CODEMP, DTEGER, NUMGER, SEQGE2, NROGE2, SEQNFG, CODCLP, CODGRU, CODSUB, CODPRO, REFGE2, DESGE2, QTPGE2, VLUGE2)
  VALUES (1, '2026-03-02', 20, 3, 3, 3, '1', '001', '0001', '00003', 'REF-C', 'ARRUELA', 20, 1);
INSERT INTO FatGe3 (CODEMP, DTEGER, NUMGER, SEQGE3, NROGE3, DTVGE3, VLPGE3) VALUES (1, '2026-03-02', 10, 1, 1, '2026-05-01', 50);
INSERT INTO FatGe3 (CODEMP, DTEGER, NUMGER, SEQGE3, NROGE3, DTVGE3, VLPGE3) VALUES (1, '2026-03-02', 10, 2, 2, '2026-04-01', 100);
INSERT INTO FatGe3 (CODEMP, DTEGER, NUMGER, SEQGE3, NROGE3, DTVGE3, VLPGE3) VALUES (1, '2026-03-02', 20, 1, 1, '2026-04-01', 150);
UPDATE FatGer SET SITGER = 'Faturado', NRONFS = 1501, QTDNFS = 1, FLGIMP = 'Nao', FLGATU = ' ', TOTGE1 = 150, TOTIT1 = 150,
                  NOMTRA = 'TRANSPORTADORA X', OB1GER = 'OBS DA NOTA', DTEFAT = '2026-03-02', ATUEST = 'Nao', INTFIN = 'Nao'
 WHERE NUMGER = 10;
UPDATE FatGer SET SITGER = 'Faturado', NRONFS = 1502, QTDNFS = 3, FLGIMP = 'Nao', TOTGE1 = 150, TOTIT1 = 150,
                  NOMTRA = 'TRANSPORTADORA X', OB1GER = 'OBS DA NOTA', DTEFAT = '2026-03-02', ATUEST = 'Sim', INTFIN = 'Sim'
 WHERE NUMGER = 20;
UPDATE FatGer SET SITGER = 'Faturado', NRONFS = 1503, QTDNFS = 0, FLGIMP = 'Sim', TOTGE1 = 0, DTEFAT = '2026-03-02',
                  ATUEST = 'Nao', INTFIN = 'Nao'
 WHERE NUMGER = 30;
)sql";

// Company and date are those of the fixture's notes, so the number alone picks one. A number the
// fixture lacks, such as 99, gives a key that matches no note.
ChaveNota ionChave(int numGer) { return ChaveNota{1, QDate(2026, 3, 2), numGer}; }

// Reads one column of a note straight from the table, past any form, so the tests see what was
// really written.
QVariant ionNota(int numGer, const char *coluna)
{
    // A column name cannot be a bound parameter and goes into the text of the statement; the
    // number is bound. The number alone is enough as a filter, because the fixture has one note
    // for each.
    return Database::cleaned(Database::scalar(QStringLiteral("Select %1 From FatGer Where NumGer = :N").arg(QLatin1String(coluna)),
                                              {{QStringLiteral("N"), numGer}}));
}

/// Lays a note out on the tests' layout, without printing.
QStringList ionPaginas(int numGer, const FaixaFolhas &faixa = {}, VarianteNota v = VarianteNota::Papel,
                       CamposNota *campos = nullptr)
{
    // The two failures below come back as a one-row page, so the comparison in the calling test
    // shows the reason instead of an unexplained empty list.
    FonteOutraNota fonte;
    if (!fonte.carrega(ionChave(numGer)))
        return {QStringLiteral("nota não encontrada")};
    LayoutNota layout;
    if (!layout.carrega(ionDados() + QStringLiteral("/LINCOL.TXT")))
        return {QStringLiteral("layout não encontrado")};
    ImpressaoLayoutNota motor(fonte, layout, std::make_unique<PreenchimentoOutraNota>(v));
    // The default range prints the whole note, as at the issue; an explicit one prints just those
    // sheets, as the second copy does.
    motor.setFaixa(faixa);
    TextPrintJob job;
    motor.imprime(job);
    // Copied after the print has run, so the caller sees the slots as the last printed item left
    // them. That is why the slot checks further down concern the last item.
    if (campos)
        *campos = motor.campos();
    // The finished job is turned into text and cut into rows exactly as ionArquivo does with the
    // expected page.
    return ionLinhas(QString::fromLatin1(TextPrint::pageText(job)));
}

} // namespace

// Each test runs on a database built afresh in init and taken down in cleanup, once for each data
// row. Three routes are exercised: ionPaginas lays pages out in memory, the dialogs are opened
// directly on a key, and TfmManGer is driven by keys. Answers to modal questions are queued in
// Respostas before the click or key that raises them, since that call does not return until the
// dialogs are closed. The presence of nota.prn tells whether something was printed.
class TestImpressaoOutraNota : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void paginasDaNota_data();
    void paginasDaNota();
    void segundaViaIgualAEmissao_data();
    void segundaViaIgualAEmissao();
    void colunasDoCaminhoNFe_data();
    void colunasDoCaminhoNFe();
    void linhaDaClassificacao();
    void oQueOFormularioNaoComporta_data();
    void oQueOFormularioNaoComporta();
    void faixaRecusada_data();
    void faixaRecusada();
    void segundaViaMostraOsTextosInteiros_data();
    void segundaViaMostraOsTextosInteiros();
    void segundaViaRegistraImpressao_data();
    void segundaViaRegistraImpressao();
    void perguntaDoCancelamento_data();
    void perguntaDoCancelamento();
    void motivoEmBrancoRecusado_data();
    void motivoEmBrancoRecusado();
    void naoGuardaNadaSemConfirmar();
    void cancelamentoPeloNavegador();
    void cancelamentoDeNotaJaCancelada();
    void direitosDasTeclas_data();
    void direitosDasTeclas();
    void direitosNosDialogos_data();
    void direitosNosDialogos();
    void tributacaoDoItem_data();
    void tributacaoDoItem();
    void cabecalhoDegradeDosDialogos();
    void navegadorCabeNaTela_data();
    void navegadorCabeNaTela();

private:
    // Replaced for each data row, so a test may change or cancel notes freely. It must outlive the
    // browsers, which cleanup therefore deletes first.
    std::unique_ptr<TestDatabase> m_db;
    // Lives for the whole run and holds Config.ini, written once, and nota.prn, which init removes
    // before each test.
    QTemporaryDir m_dir;
};

void TestImpressaoOutraNota::initTestCase()
{
    // Done once for the whole run, unlike the globals and the database, which init sets up again
    // for each row.
    registraOutrasNotas();
    Paths::setSettingsDir(m_dir.path());
    // Sends the print to a file in the temporary directory. The tests then look at nota.prn to
    // tell a print from a refusal, and no printer is involved.
    QVERIFY(Win1252::writeFile(m_dir.filePath("Config.ini"), "[ImpressaoNota]\r\nDestino=Arquivo\r\nArquivo="
                                                                 + m_dir.filePath("nota.prn") + "\r\n"));
}

void TestImpressaoOutraNota::init()
{
    // Built before the context is filled in. The fixture ends with the updates that issue the
    // notes, so their postings are already in place when a test begins.
    m_db = std::make_unique<TestDatabase>(false, QString::fromUtf8(kIonFixture));
    LimpaGlobais();
    // All five rights granted. Tests that need fewer overwrite this before creating their form,
    // and the next init restores it even when such a test stops at a failed check.
    gDireitos = QStringLiteral("SSSSS");
    ContextoAtual().codEmp = 1;
    // The user number that cancelamentoPeloNavegador expects to find in USCGER and USUCAN.
    ContextoAtual().codUsu = 5;
    ContextoAtual().flgDel = QStringLiteral("Nao");
    Paths::setSettingsDir(m_dir.path());
    Paths::setDataDir(ionDados());
    // A page left by an earlier test would make the checks that nothing was printed fail, and
    // those that something was printed pass for no reason.
    QFile::remove(m_dir.filePath("nota.prn"));
}

void TestImpressaoOutraNota::cleanup()
{
    // QtTest calls this after a failed check too, when answers that were queued but not used may
    // remain; they must not reach the next test's dialogs.
    Respostas::limpa();
    // The browsers are created with no parent, and a failed check leaves the test before its
    // close(). Those still alive are deleted here, while the database they read from still exists.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<TfmManGer *>(w))
            delete w;
    // Last, after the forms that use it are gone.
    m_db.reset();
}

void TestImpressaoOutraNota::paginasDaNota_data()
{
    QTest::addColumn<int>("nota");
    QTest::addColumn<QString>("esperado");
    // One sheet: every item although their numbers have a gap, the first instalment by due date,
    // the totals and the texts; no continuation mark.
    QTest::newRow("uma folha") << 10 << "outra1.txt";
    // Three sheets: "VIDE ULTIMA NOTA FISCAL" for the instalments and the carrier, asterisks in
    // the totals and Continua 1/3, 2/3 on the first two; the extra row of "Inicio" from the second.
    QTest::newRow("tres folhas") << 20 << "outra3.txt";
}

void TestImpressaoOutraNota::paginasDaNota()
{
    QFETCH(int, nota);
    QFETCH(QString, esperado);
    // Compares the number of rows and each row, blanks included, so a column shifted by one
    // position fails.
    QCOMPARE(ionPaginas(nota), ionArquivo(esperado));
}

// Note 20 prints 38 rows: 12 for the first sheet and 13 for each of the other two, which have the
// extra row. Sheet 2 therefore starts at row 12 and sheet 3 at 12 + 13 = 25, and the range 2 to 3
// takes 13 + 13 = 26 rows.
void TestImpressaoOutraNota::segundaViaIgualAEmissao_data()
{
    QTest::addColumn<int>("inicial");
    QTest::addColumn<int>("final");
    QTest::addColumn<int>("desde"); ///< the first row of the issue print the range starts at (0-based)
    QTest::addColumn<int>("linhas");
    QTest::newRow("2 a 3") << 2 << 3 << 12 << 26;
    QTest::newRow("3 a 3") << 3 << 3 << 25 << 13;
    QTest::newRow("2 a 2") << 2 << 2 << 12 << 13;
    QTest::newRow("1 a 3") << 1 << 3 << 0 << 38;
}

// A range must give the very rows of the full print. Sheet 2 reprinted alone keeps its extra first
// row and its continuation mark, as if sheet 1 had come before it.
void TestImpressaoOutraNota::segundaViaIgualAEmissao()
{
    QFETCH(int, inicial);
    QFETCH(int, final);
    QFETCH(int, desde);
    QFETCH(int, linhas);
    const QStringList emissao = ionPaginas(20);
    // Fixes the total the offsets in the table are worked out from. If the layout or the expected
    // pages change, this fails first and shows that the table needs new numbers.
    QCOMPARE(emissao.size(), 38);
    QCOMPARE(ionPaginas(20, FaixaFolhas{inicial, final}), emissao.mid(desde, linhas));
}

// The paper variant leaves the item's CFOP slot and its source empty; the other variant fills it
// with the fixture's 5.949 without the dot.
void TestImpressaoOutraNota::colunasDoCaminhoNFe_data()
{
    QTest::addColumn<VarianteNota>("variante");
    QTest::addColumn<QString>("cfop");
    QTest::addColumn<QString>("fonteCfop");
    QTest::newRow("papel: sem cfop do item") << VarianteNota::Papel << QString() << QString();
    QTest::newRow("nfe: cfop do item") << VarianteNota::NFe << "5949" << "Comp20";
}

void TestImpressaoOutraNota::colunasDoCaminhoNFe()
{
    QFETCH(VarianteNota, variante);
    QFETCH(QString, cfop);
    QFETCH(QString, fonteCfop);
    // Set on both items of the note, so the paper row proves that the class is left out although
    // the item has one.
    Database::exec("Update FatGe2 Set TipClf = 'T1' Where NumGer = 10");
    CamposNota campos;
    const QStringList paginas = ionPaginas(10, {}, variante, &campos);
    // The last item's columns stay in the slots.
    QCOMPARE(campos.texto(209), cfop);
    // The slot also records where its value came from, and that is compared as well as the text.
    QCOMPARE(campos.fonte(209), fonteCfop);
    QCOMPARE(campos.texto(210), variante == VarianteNota::NFe ? QString("T1") : QString());
    // Index 5 is the sixth row of the page. value() gives an empty string when the page is
    // shorter, so the comparison fails instead of the test aborting.
    const QString linha = paginas.value(5);
    // From column 36 on, the two slots stand side by side: 5949 and T1 on the NFe route, nothing
    // but blanks on paper.
    QCOMPARE(linha.mid(36).trimmed(), variante == VarianteNota::NFe ? QString("5949 T1") : QString());
}

void TestImpressaoOutraNota::linhaDaClassificacao()
{
    // The sheet's IPI classes as the issue listed them; each item prints its class's line.
    TestDatabase::run("INSERT INTO FatGe4 (CODEMP, DTEGER, NUMGER, SEQNFG, SEQGE4, CLSIPI) VALUES (1, '2026-03-02', 10, 1, 1, "
                      "'73181500');\nINSERT INTO FatGe4 (CODEMP, DTEGER, NUMGER, SEQNFG, SEQGE4, CLSIPI) VALUES (1, "
                      "'2026-03-02', 10, 1, 2, '7318.22.00');\nUPDATE FatGe2 SET CLSIPI = '7318.22.00' WHERE NUMGER = 10 "
                      "AND SEQGE2 = 2;");
    CamposNota c;
    ionPaginas(10, {}, VarianteNota::Papel, &c);
    // Slots 88 and 89 list the classes with a three-digit line number and the code as stored, dots
    // or not. Slot 90, with no third class, holds one blank rather than an empty text.
    QCOMPARE(c.texto(88), QString("001 - 73181500"));
    QCOMPARE(c.texto(89), QString("002 - 7318.22.00"));
    QCOMPARE(c.texto(90), QString(" "));
    // In the item's own slot the dots are gone: 7318.22.00 becomes 73182200.
    QCOMPARE(c.texto(42), QString("73182200"));
    // The line number that ties the item to the list: its class matched the second entry, 002 in
    // slot 89.
    QCOMPARE(c.texto(207), QString("002"));
}

void TestImpressaoOutraNota::oQueOFormularioNaoComporta_data()
{
    QTest::addColumn<int>("nota");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("mensagem");
    QString treze, cinco;
    // The fixture already gives note 10 the instalments 1 and 2, so adding 3 to 13 makes 13, one
    // more than the form takes.
    for (int i = 3; i <= 13; ++i)
        treze += QString("INSERT INTO FatGe3 (CODEMP, DTEGER, NUMGER, SEQGE3, NROGE3, DTVGE3, VLPGE3) VALUES (1, '2026-03-02', "
                         "10, %1, %1, '2026-06-01', 1);\n")
                     .arg(i);
    // The fixture has no services, so all five come from here, one above the limit of 4. The
    // repeated %1 is replaced everywhere by a single arg call, giving products 00001 to 00005.
    for (int i = 1; i <= 5; ++i)
        cinco += QString("INSERT INTO FatGse (CODEMP, DTEGER, NUMGER, SEQGSE, CODGRU, CODSUB, CODPRO, DESSER) VALUES (1, "
                         "'2026-03-02', 10, %1, '001', '0001', '0000%1', 'SERVICO');\n")
                     .arg(i);
    QTest::newRow("treze parcelas") << 10 << treze << "A nota fiscal tem 13 parcelas e o formulário imprime até 12.";
    QTest::newRow("cinco serviços") << 10 << cinco << "A nota fiscal tem 5 serviços e o formulário imprime até 4.";
    // No statement to run: number 99 is simply absent, and the message comes from the shared
    // function instead of being written out again.
    QTest::newRow("nota inexistente") << 99 << QString() << MensagemNotaNaoEncontrada();
}

void TestImpressaoOutraNota::oQueOFormularioNaoComporta()
{
    QFETCH(int, nota);
    QFETCH(QString, sql);
    QFETCH(QString, mensagem);
    if (!sql.isEmpty())
        TestDatabase::run(sql);
    QString erro;
    // Goes through the full print function instead of ionPaginas, because the refusal and its
    // message are what is tested.
    QVERIFY(!outras::imprimeOutraNota(ionChave(nota), nullptr, &erro));
    QCOMPARE(erro, mensagem);
    // The refusal has to come before any output; a form printed in part would leave the file
    // behind.
    QVERIFY(!QFile::exists(m_dir.filePath("nota.prn")));
}

// Each row breaks one rule and names the field that must get the focus. Note 20 has 3 sheets, so a
// final number of 4 is too high, while 3 to 2 lies inside the note but runs backwards.
void TestImpressaoOutraNota::faixaRecusada_data()
{
    QTest::addColumn<int>("nota");
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QString>("fin");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("foco");
    QTest::newRow("final acima") << 20 << "1" << "4" << "Sequencias Informadas estão Incorretas para as Notas Emitidas para o Pedido."
                                 << "EdSeqIni";
    QTest::newRow("invertida") << 20 << "3" << "2" << "Sequencia Final Informado é Menor que a Sequencia Inicial."
                               << "EdSeqFin";
    QTest::newRow("inicial zero")
        << 20 << "0" << "2"
        << "Número de Sequencia Inicial de Nota Fiscal Informado Fora da Sequencia de Notas Impressas para o Pedido."
        << "EdSeqIni";
    // With no sheets the dialog opens with 1 and 0. That pair is also inverted, yet the message
    // expected is the one about the final number, so the check on a final number of zero has to
    // come before the comparison of the two.
    QTest::newRow("nota sem folhas")
        << 30 << "1" << "0"
        << "Número de Sequencia Final de Nota Fiscal Informado Fora da Sequencia de Notas Impressas para o Pedido."
        << "EdSeqFin";
}

void TestImpressaoOutraNota::faixaRecusada()
{
    QFETCH(int, nota);
    QFETCH(QString, ini);
    QFETCH(QString, fin);
    QFETCH(QString, mensagem);
    QFETCH(QString, foco);
    TfmManSge dlg(ionChave(nota), VarianteNota::Papel);
    dlg.show();
    // The dialog opens on the whole note: from 1 to the number of sheets stored with it.
    QCOMPARE(dlg.EdSeqIni->text(), QString("1"));
    QCOMPARE(dlg.EdSeqFin->text(), ionNota(nota, "QTDNFS").toString());
    dlg.EdSeqIni->setText(ini);
    dlg.EdSeqFin->setText(fin);
    // Queued before the click, because the message box blocks inside it until it is answered.
    Respostas::ok();
    QTest::mouseClick(dlg.bcontinuar, Qt::LeftButton);
    QCOMPARE(Respostas::ultima().texto(), mensagem);
    // focusWidget() gives the dialog's own focus child even if the window system has not made the
    // window active, so the check does not depend on the desktop.
    QCOMPARE(dlg.focusWidget() ? dlg.focusWidget()->objectName() : QString(), foco);
    QVERIFY(dlg.isVisible());
    QVERIFY(!QFile::exists(m_dir.filePath("nota.prn")));
}

void TestImpressaoOutraNota::segundaViaMostraOsTextosInteiros_data()
{
    QTest::addColumn<VarianteNota>("variante");
    QTest::newRow("papel") << VarianteNota::Papel;
    QTest::newRow("nfe") << VarianteNota::NFe;
}

// The reprint dialog is as wide as its instruction lines: none is cut at either end.
void TestImpressaoOutraNota::segundaViaMostraOsTextosInteiros()
{
    QFETCH(VarianteNota, variante);
    TfmManSge dlg(ionChave(20), variante);
    dlg.show();
    // The widths are settled once the window has been shown and laid out; measured earlier they
    // could be those of the unlaid form.
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    const QList<QLabel *> rotulos = dlg.findChildren<QLabel *>();
    // Without this lower limit the loop would pass on a dialog where no label was found.
    QVERIFY(rotulos.size() >= 3);
    for (QLabel *r : rotulos)
        QVERIFY2(r->width() >= r->sizeHint().width(), qPrintable(r->text()));
}

// The question whether the note came out right is asked just for a note marked "Nao". "Sim" and an
// absent mark print without asking and leave both columns as they were.
void TestImpressaoOutraNota::segundaViaRegistraImpressao_data()
{
    QTest::addColumn<QString>("flgImp");
    QTest::addColumn<bool>("responde");  ///< "Nota Impressa Corretamente" is asked
    QTest::addColumn<bool>("correta");   ///< ... and answered Sim
    QTest::addColumn<QString>("flgImpDepois");
    QTest::addColumn<QString>("flgAtuDepois");
    QTest::newRow("não impressa, confirmada") << "Nao" << true << true << "Sim" << "F";
    // Refused: the sheets have been printed, but the note stays marked as not printed and the
    // dialog stays open for another try.
    QTest::newRow("não impressa, recusada") << "Nao" << true << false << "Nao" << "";
    QTest::newRow("já impressa") << "Sim" << false << false << "Sim" << "";
    QTest::newRow("sem marca") << "" << false << false << "" << "";
}

void TestImpressaoOutraNota::segundaViaRegistraImpressao()
{
    QFETCH(QString, flgImp);
    QFETCH(bool, responde);
    QFETCH(bool, correta);
    QFETCH(QString, flgImpDepois);
    QFETCH(QString, flgAtuDepois);
    // FlgAtu is emptied first, so an F found afterwards can only come from the confirmation. An
    // empty cell in the table is stored as null, not as an empty text.
    Database::exec("Update FatGer Set FlgImp = :F, FlgAtu = null Where NumGer = 20",
                   {{"F", flgImp.isEmpty() ? QVariant() : QVariant(flgImp)}});
    TfmManSge dlg(ionChave(20), VarianteNota::Papel);
    dlg.show();
    // The final number keeps the 3 the dialog opened with, so the range printed is 2 to 3.
    dlg.EdSeqIni->setText("2");
    Respostas::sim(); // Confirma Emissão da 2ª Via
    // The second answer is queued only when the second question is expected. A surplus one would
    // stay in the queue and fail the check on pending() below.
    if (responde) {
        if (correta)
            Respostas::sim();
        else
            Respostas::nao();
    }
    QTest::mouseClick(dlg.bcontinuar, Qt::LeftButton);
    // No answer is left over, so each question foreseen was really asked.
    QCOMPARE(ModalRunner::pending(), 0);
    // An empty queue does not tell which questions appeared, so the text is looked for among the
    // messages shown.
    bool perguntou = false;
    for (const Respostas::Mensagem &m : Respostas::mostradas())
        perguntou = perguntou || m.texto() == QLatin1String("Nota Impressa Corretamente");
    QCOMPARE(perguntou, responde);
    // The sheets 2 and 3 as the issue print laid them out.
    QFile f(m_dir.filePath("nota.prn"));
    // True for each row, the refused one included: the print is made before the user is asked
    // about it.
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.size() > 0);
    // The dialog closes itself after a print, except when the user says that it came out wrong.
    QCOMPARE(dlg.isVisible(), responde && !correta);
    QCOMPARE(ionNota(20, "FLGIMP").toString(), flgImpDepois);
    QCOMPARE(ionNota(20, "FLGATU").toString(), flgAtuDepois);
    QCOMPARE(ionNota(20, "SITGER").toString(), QString("Faturado"));
}

// The text is built from the question, the announcement if there is something to announce, a
// spacer, the stock line or nothing, a second spacer, and the receivables line or nothing. The
// spacers remain when a line is missing: with no postings, two of them follow the question
// directly.
void TestImpressaoOutraNota::perguntaDoCancelamento_data()
{
    QTest::addColumn<QString>("atuEst");
    QTest::addColumn<QString>("intFin");
    QTest::addColumn<QString>("pergunta");
    const QString p = "Deseja Realmente Cancelar a Nota Fiscal ? ";
    const QString anuncio = "\n \n Ao Confirmar Ocorrerão os Seguintes Lançamentos :";
    const QString estoque = " . Devolução ao Estoque dos Itens da Nota Fiscal;";
    const QString titulos = " . Exclusão dos Titulos a Receber Decorrentes da Emissão da Nota Fiscal.";
    QTest::newRow("nenhum lançamento") << "Nao" << "Nao" << p + "\n \n\n \n";
    QTest::newRow("estoque e títulos") << "Sim" << "Sim" << p + anuncio + "\n \n" + estoque + "\n \n" + titulos;
    QTest::newRow("só estoque") << "Sim" << "Nao" << p + anuncio + "\n \n" + estoque + "\n \n";
    QTest::newRow("só títulos") << "Nao" << "Sim" << p + anuncio + "\n \n\n \n" + titulos;
}

void TestImpressaoOutraNota::perguntaDoCancelamento()
{
    QFETCH(QString, atuEst);
    QFETCH(QString, intFin);
    QFETCH(QString, pergunta);
    Database::exec("Update FatGer Set AtuEst = :A, IntFin = :I Where NumGer = 10", {{"A", atuEst}, {"I", intFin}});
    TfmManCge dlg(ionChave(10));
    dlg.show();
    // Typed in lower case on purpose: the check on the memo below expects it in capitals.
    QTest::keyClicks(dlg.EdObcGer, "avaria");
    Respostas::nao();
    QTest::keyClick(&dlg, Qt::Key_F12);
    // The function's text is compared in full, with its final line feed, before the shorter form
    // the message box shows.
    QCOMPARE(outras::perguntaCancelamento(atuEst == "Sim", intFin == "Sim"), pergunta);
    QString mostrada = pergunta; // the message box drops the last line feed
    // Only line feeds are taken, not blanks. With no postings the text ends in line feed, blank,
    // line feed; one character goes and the loop stops at the blank.
    while (mostrada.endsWith('\n'))
        mostrada.chop(1);
    QCOMPARE(Respostas::ultima().texto(), mostrada);
    // Não: the dialog stays with the reason typed; nothing is written.
    QVERIFY(dlg.isVisible());
    QCOMPARE(dlg.EdObcGer->toPlainText(), QString("AVARIA"));
    QCOMPARE(ionNota(10, "SITGER").toString(), QString("Faturado"));
}

// Blanks and line breaks count as no reason at all, just like an empty memo.
void TestImpressaoOutraNota::motivoEmBrancoRecusado_data()
{
    QTest::addColumn<QString>("motivo");
    QTest::newRow("vazio") << "";
    QTest::newRow("só brancos") << "   ";
    QTest::newRow("só linhas") << " \n \n";
}

void TestImpressaoOutraNota::motivoEmBrancoRecusado()
{
    QFETCH(QString, motivo);
    TfmManCge dlg(ionChave(10));
    dlg.show();
    // Set directly, because the text includes line breaks and has to reach the check exactly as
    // written in the table.
    dlg.EdObcGer->setPlainText(motivo);
    Respostas::ok();
    QTest::mouseClick(dlg.bConfirmar, Qt::LeftButton);
    // A single message: the refusal comes before the question about cancelling, which would
    // otherwise have been shown too.
    QCOMPARE(Respostas::mostradas().size(), 1);
    QCOMPARE(Respostas::ultima().texto(), QString("Campo de Preenchimento Obrigatorio não Informado."));
    QCOMPARE(dlg.focusWidget(), static_cast<QWidget *>(dlg.EdObcGer));
    QVERIFY(dlg.isVisible());
    QCOMPARE(ionNota(10, "SITGER").toString(), QString("Faturado"));
    QVERIFY(ionNota(10, "OBCGER").isNull());
}

void TestImpressaoOutraNota::naoGuardaNadaSemConfirmar()
{
    TfmManCge dlg(ionChave(10));
    dlg.show();
    QTest::keyClicks(dlg.EdObcGer, "motivo");
    // No answer is queued, so leaving with Escape is expected to ask nothing, even with a reason
    // typed.
    QTest::keyClick(&dlg, Qt::Key_Escape);
    QVERIFY(!dlg.isVisible());
    // The dialog reports its outcome in this flag, which must stay false when it is left without
    // confirming.
    QVERIFY(!dlg.cancelada);
    QCOMPARE(ionNota(10, "SITGER").toString(), QString("Faturado"));
    QVERIFY(ionNota(10, "OBCGER").isNull());
}

// The whole route of F6: the browser's question, the dialog with the reason, the dialog's own
// question, then the columns written and the postings reversed. Answers are used in the order they
// are queued, so the three entries below must follow that sequence.
void TestImpressaoOutraNota::cancelamentoPeloNavegador()
{
    auto *f = new TfmManGer(nullptr, VarianteNota::Papel);
    f->show();
    f->bbPesquisa->click();
    QVERIFY(f->FatGer->locate("NUMGER", 20));
    // The issue took the stock out.
    QCOMPARE(Database::scalar("Select QtdQte From EstQte Where CodEmp = 1 and CodPro = '00001'").toDouble(), 900.0);
    // The reason typed in lower case, longer than the column takes, with a line break.
    const QString longo = QString("mercadoria avariada\n") + QString(600, QLatin1Char('x'));
    Respostas::sim(); // Confirma o Cancelamento da Nota Fiscal ?
    // Runs on the dialog while keyClick is still waiting on it, so capturing the local text by
    // reference is fine. A failed check in here leaves only the lambda, not the test.
    Respostas::responde([&longo](QDialog *d) {
        auto *memo = d->findChild<MemoEdit *>("EdObcGer");
        QVERIFY(memo);
        QCOMPARE(d->focusWidget(), static_cast<QWidget *>(memo));
        memo->setPlainText(longo);
        QTest::keyClick(d, Qt::Key_F12);
    });
    Respostas::sim(); // Deseja Realmente Cancelar a Nota Fiscal ?
    // Taken before the cancellation and compared with >=, so a run that crosses midnight does not
    // fail.
    const QDate hoje = QDate::currentDate();
    f->grGer->setFocus();
    QTest::keyClick(f->grGer, Qt::Key_F6);
    QCOMPARE(ModalRunner::pending(), 0);
    QCOMPARE(ionNota(20, "SITGER").toString(), QString("Cancelado"));
    // The text is 620 characters long, 20 with the line break and 600 of filler; the column keeps
    // the first 500, in capitals, with the line break.
    QCOMPARE(ionNota(20, "OBCGER").toString(), longo.toUpper().left(500));
    QVERIFY(ionNota(20, "DTCGER").toDate() >= hoje);
    QCOMPARE(ionNota(20, "USCGER").toInt(), 5);
    QVERIFY(QTime::fromString(ionNota(20, "HRCGER").toString(), "hh:mm:ss").isValid());
    // The cancellation columns every family shares, which the management reports read: the
    // same date, time and user, the reason in five lines of 80 (its line break a blank).
    QCOMPARE(ionNota(20, "DTECAN").toDate(), ionNota(20, "DTCGER").toDate());
    QCOMPARE(ionNota(20, "HRECAN").toString(), ionNota(20, "HRCGER").toString());
    QCOMPARE(ionNota(20, "USUCAN").toInt(), 5);
    const QString corrido = QString("MERCADORIA AVARIADA ") + QString(600, QLatin1Char('X'));
    QCOMPARE(ionNota(20, "OB1CAN").toString(), corrido.left(80));
    // The fifth line of 80 starts at 4 x 80 = 320. The five lines hold 400 characters, so the rest
    // of the reason is found only in OBCGER.
    QCOMPARE(ionNota(20, "OB5CAN").toString(), corrido.mid(320, 80));
    // The database reversed the issue's postings: the stock is back, the receivable cancelled.
    QCOMPARE(Database::scalar("Select QtdQte From EstQte Where CodEmp = 1 and CodPro = '00001'").toDouble(), 1000.0);
    QCOMPARE(Database::scalar("Select QtdQte From EstQte Where CodEmp = 1 and CodPro = '00002'").toDouble(), 1000.0);
    QCOMPARE(Database::scalar("Select count(*) From FatGerLan Where ID_FATGER = 20 and ESTLAN is null").toInt(), 0);
    // Counted as well, because the check above would also pass if the postings had been deleted
    // instead of marked as reversed.
    QVERIFY(Database::scalar("Select count(*) From FatGerLan Where ID_FATGER = 20 and ESTLAN is not null").toInt() >= 3);
    QCOMPARE(Database::scalar("Select SitCre From FinCre Where CodEmp = 1 and NroNfs = 1502").toString(), QString("Cancelado"));
    // The browser shows it cancelled; a second F6 only says so.
    QCOMPARE(f->FatGer->recordCount(), 1);
    QCOMPARE(f->pnSitGer->text(), QString("Cancelado"));
    // Forgets the messages of the first F6, so that the count below covers the second one alone.
    Respostas::limpa();
    Respostas::ok();
    QTest::keyClick(f->grGer, Qt::Key_F6);
    QCOMPARE(Respostas::mostradas().size(), 1);
    QCOMPARE(Respostas::ultima().texto(), QString("Operação não Pode ser Realizada. Nota já Cancelada"));
    f->close();
}

void TestImpressaoOutraNota::cancelamentoDeNotaJaCancelada()
{
    // Another desk cancels the note while the dialog is open: this one writes nothing over it.
    TfmManCge dlg(ionChave(10));
    dlg.show();
    {
        // The dialog is already open on the note as issued when this update runs. The inner block
        // ends the second connection before the dialog tries to write.
        SegundaConexao outra;
        outra.executa("update FatGer set SITGER = 'Cancelado', OBCGER = 'OUTRA MESA' where NUMGER = 10");
    }
    QTest::keyClicks(dlg.EdObcGer, "minha");
    // The question is still asked, since the dialog does not know of the change yet; the conflict
    // shows when it writes.
    Respostas::sim();
    Respostas::ok(); // the conflict
    QTest::keyClick(&dlg, Qt::Key_F12);
    QVERIFY2(Respostas::ultima().texto().contains("Cancelada por Outro Usuário"), qPrintable(Respostas::ultima().texto()));
    QVERIFY(dlg.isVisible());
    // The other desk's reason is still there, so the refused cancellation did not replace it.
    QCOMPARE(ionNota(10, "OBCGER").toString(), QString("OUTRA MESA"));
}

// The third letter governs F6 and the fourth F5. In each pair one row denies just that letter and
// the other grants nothing else, so a test of the wrong position would fail in one of them.
void TestImpressaoOutraNota::direitosDasTeclas_data()
{
    QTest::addColumn<QString>("direitos");
    QTest::addColumn<int>("tecla");
    QTest::addColumn<bool>("abre");
    QTest::newRow("F5 sem direito de imprimir") << "SSSN" << int(Qt::Key_F5) << false;
    QTest::newRow("F5 com direito") << "NNNS" << int(Qt::Key_F5) << true;
    QTest::newRow("F6 sem direito de excluir") << "SSNS" << int(Qt::Key_F6) << false;
    QTest::newRow("F6 com direito") << "NNSN" << int(Qt::Key_F6) << true;
}

void TestImpressaoOutraNota::direitosDasTeclas()
{
    QFETCH(QString, direitos);
    QFETCH(int, tecla);
    QFETCH(bool, abre);
    gDireitos = direitos;
    auto *f = new TfmManGer(nullptr, VarianteNota::Papel);
    // The browser keeps a context of its own, handed out as a copy that has to be set back. The
    // rights are therefore changed there as well as in the global.
    ContextoLogin c = f->contexto();
    c.direitos = direitos;
    f->defineContexto(c);
    f->show();
    f->bbPesquisa->click();
    QVERIFY(f->FatGer->locate("NUMGER", 20));
    bool aberto = false;
    if (tecla == Qt::Key_F6)
        Respostas::sim(); // Confirma o Cancelamento da Nota Fiscal ?
    // Records that the dialog came up and rejects it at once, so nothing is printed or cancelled
    // even with the right granted.
    Respostas::responde([&aberto](QDialog *d) {
        aberto = true;
        d->reject();
    });
    f->grGer->setFocus();
    QTest::keyClick(f->grGer, Qt::Key(tecla));
    QCOMPARE(aberto, abre);
    // Where the key is refused, this callback was never used and would otherwise still be waiting.
    Respostas::limpa();
    QCOMPARE(ionNota(20, "SITGER").toString(), QString("Faturado"));
    f->close();
}

// The same two positions as for the keys, third for the cancellation and fourth for the print, in
// the five-letter form.
void TestImpressaoOutraNota::direitosNosDialogos_data()
{
    QTest::addColumn<bool>("cancelamento");
    QTest::addColumn<QString>("direitos");
    QTest::addColumn<bool>("faz");
    QTest::newRow("reimpressão sem direito de imprimir") << false << "SSSNS" << false;
    QTest::newRow("reimpressão com direito") << false << "NNNSS" << true;
    QTest::newRow("cancelamento sem direito de excluir") << true << "SSNSS" << false;
    QTest::newRow("cancelamento com direito") << true << "NNSNS" << true;
}

/// The reprint and the cancellation check the rights letter of the command they work for when
/// they are confirmed, not only the browser before it opens them: without it nothing is
/// printed or written.
void TestImpressaoOutraNota::direitosNosDialogos()
{
    QFETCH(bool, cancelamento);
    QFETCH(QString, direitos);
    QFETCH(bool, faz);
    // Set before the dialog is created, which takes its rights from here, as the check on
    // contexto() shows.
    gDireitos = direitos;
    if (cancelamento) {
        TfmManCge dlg(ionChave(20));
        QCOMPARE(dlg.contexto().direitos, direitos);
        dlg.show();
        QTest::keyClicks(dlg.EdObcGer, "avaria");
        // With the right, the message to answer is the question about cancelling; without it, the
        // refusal, which has just an OK.
        if (faz)
            Respostas::sim();
        else
            Respostas::ok();
        QTest::keyClick(&dlg, Qt::Key_F12);
        QCOMPARE(Respostas::ultima().texto().startsWith(QStringLiteral("Usuario Não Possui Acesso a Opcão.")), !faz);
        QCOMPARE(ionNota(20, "SITGER").toString(), faz ? QString("Cancelado") : QString("Faturado"));
    } else {
        QFile::remove(m_dir.filePath("nota.prn"));
        TfmManSge dlg(ionChave(20), VarianteNota::Papel);
        dlg.show();
        if (faz) {
            // Answered with no even though the right is there. The question appearing is proof
            // enough that the rights check was passed, and the file must be absent in both rows.
            Respostas::nao(); // Confirma Emissão da 2ª Via ?
        } else {
            Respostas::ok();
        }
        QTest::mouseClick(dlg.bcontinuar, Qt::LeftButton);
        QCOMPARE(Respostas::ultima().texto().startsWith(QStringLiteral("Usuario Não Possui Acesso a Opcão.")), !faz);
        QVERIFY(!QFile::exists(m_dir.filePath("nota.prn")));
    }
    gDireitos = QStringLiteral("SSSSS");
}

// Rates print right-aligned in three positions, so 18 becomes a blank and 18, and 5 two blanks and
// 5. A rate not charged leaves a single blank.
void TestImpressaoOutraNota::tributacaoDoItem_data()
{
    QTest::addColumn<double>("icms");
    QTest::addColumn<double>("ipi");
    QTest::addColumn<QString>("slot49");
    QTest::addColumn<QString>("slot50");
    QTest::newRow("ICMS and IPI charged") << 18.0 << 5.0 << " 18" << "  5";
    QTest::newRow("only ICMS") << 12.0 << 0.0 << " 12" << " ";
    QTest::newRow("neither") << 0.0 << 0.0 << " " << " ";
}

/// The item's ICMS and IPI rates print in slots 49 and 50 when the item's tax is charged, which
/// the database marks from the rates the item is stored with.
void TestImpressaoOutraNota::tributacaoDoItem()
{
    QFETCH(double, icms);
    QFETCH(double, ipi);
    QFETCH(QString, slot49);
    QFETCH(QString, slot50);
    // The last item printed of note 10 (its number 3).
    Database::exec("Update FatGe2 Set IcmGe2 = :I, IpiGe2 = :P Where NumGer = 10 and SeqGe2 = 2", {{"I", icms}, {"P", ipi}});
    // Checks the marks the database sets before looking at the print, so a failure shows which
    // side is wrong. With 12 and 0 the joined text is SimNao.
    QCOMPARE(Database::scalar("Select TrbIcm || TrbIpi From FatGe2 Where NumGer = 10 and SeqGe2 = 2").toString(),
             QString(icms > 0 ? "Sim" : "Nao") + (ipi > 0 ? "Sim" : "Nao"));
    CamposNota c;
    ionPaginas(10, {}, VarianteNota::Papel, &c);
    QCOMPARE(c.texto(49), slot49);
    QCOMPARE(c.texto(50), slot50);
}

/// Both dialogs paint the header gradient behind their controls, over the whole dialog.
void TestImpressaoOutraNota::cabecalhoDegradeDosDialogos()
{
    TfmManSge sge(ionChave(20), VarianteNota::Papel);
    TfmManCge cge(ionChave(20));
    for (QDialog *d : {static_cast<QDialog *>(&sge), static_cast<QDialog *>(&cge)}) {
        d->show();
        // Looked up by object name as well as type, so renaming the widget in either dialog breaks
        // this test.
        auto *p = d->findChild<CabecalhoDegrade *>(QStringLiteral("PaintBox"));
        QVERIFY(p);
        QCOMPARE(p->geometry(), d->rect());
        QCOMPARE(d->children().indexOf(p) >= 0, true);
        // Behind every other control: the first child in the stacking order.
        QWidget *abaixo = nullptr;
        // Qt keeps child widgets in stacking order, the lowest first. Children that are not
        // widgets, such as layouts, are skipped by the cast.
        for (QObject *o : d->children())
            if (auto *w = qobject_cast<QWidget *>(o); w && !abaixo)
                abaixo = w;
        QCOMPARE(abaixo, static_cast<QWidget *>(p));
        d->close();
    }
}

void TestImpressaoOutraNota::navegadorCabeNaTela_data()
{
    QTest::addColumn<VarianteNota>("variante");
    QTest::newRow("papel") << VarianteNota::Papel;
    QTest::newRow("nfe") << VarianteNota::NFe;
}

void TestImpressaoOutraNota::navegadorCabeNaTela()
{
    // A maximised main window on 1366 x 768 under a desktop panel and the window's title bar;
    // the browser fits its workspace and its grids show a few rows.
    QFETCH(VarianteNota, variante);
    // This test needs the main form and no notes, so the database from init is dropped before
    // another is built without the fixture.
    m_db.reset();
    m_db = std::make_unique<TestDatabase>(true);
    ContextoAtual().codGUs = 1;
    auto *pri = new TfmManPri;
    pri->PrimeiraAtivacao = QStringLiteral("N");
    pri->TrocaEmpresa();
    pri->resize(1366, 768 - 64);
    pri->show();
    QVERIFY(QTest::qWaitForWindowExposed(pri));
    auto *f = new TfmManGer(nullptr, variante);
    QMdiSubWindow *sub = pri->MostraNaArea(f);
    QCoreApplication::processEvents();
    // The workspace is worked out from the intended 1366 x 704, less what the main window uses
    // around it, and not from the window's actual size, which the desktop may have changed. If
    // menus and borders took 6 by 100, the area would be 1360 x 604.
    const QSize area = QSize(1366, 768 - 64) - (pri->size() - pri->mdiArea->viewport()->size());
    // Gathered for the failure message. Setting QUARVEL_MEDIDAS adds the sizes of the layouts and
    // of the direct children, which show what is forcing the form to be too large.
    QString medida = QStringLiteral("%1x%2 in %3x%4").arg(sub->width()).arg(sub->height()).arg(area.width()).arg(area.height());
    if (qEnvironmentVariableIsSet("QUARVEL_MEDIDAS")) {
        medida += QStringLiteral(" form %1x%2 min %3x%4").arg(f->width()).arg(f->height()).arg(f->minimumSizeHint().width()).arg(f->minimumSizeHint().height());
        for (int i = 0; i < f->layout()->count(); ++i)
            if (QLayout *l = f->layout()->itemAt(i)->layout())
                medida += QStringLiteral("\nlayout %1 minw=%2").arg(i).arg(l->minimumSize().width());
    }
    if (qEnvironmentVariableIsSet("QUARVEL_MEDIDAS"))
        for (QWidget *w : f->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            medida += QStringLiteral("\n%1 %2 h=%3 min=%4").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName())
                          .arg(w->height()).arg(w->minimumSizeHint().height()) + QStringLiteral(" w=%1 minw=%2").arg(w->width()).arg(w->minimumSizeHint().width());
    const bool cabe = sub->width() <= area.width() && sub->height() <= area.height();
    // At least three rows of the default height must be visible in both grids; fitting the
    // workspace by squeezing a grid to nothing does not count.
    const bool linhas = f->grGer->viewport()->height() >= 3 * f->grGer->verticalHeader()->defaultSectionSize()
                        && f->grGe2->viewport()->height() >= 3 * f->grGe2->verticalHeader()->defaultSectionSize();
    // The results are held in plain values by now. The main window goes before the checks, because
    // a failed one returns at once and cleanup looks just for browsers, not for this form.
    delete pri;
    QVERIFY2(cabe, qPrintable(medida));
    QVERIFY(linhas);
}

QUARVEL_TEST_MAIN(TestImpressaoOutraNota)
#include "tst_impressao_outra_nota.moc"
