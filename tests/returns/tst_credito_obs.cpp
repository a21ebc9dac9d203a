/*
 * Drives the credit and remark screens of an order, in their two variants, from keyboard and
 * buttons down to the rows written in the database. Most tests run once for each variant through a
 * data table: a list window is opened, it opens an editor, the editor's entry is checked and saved
 * by AcertosDados, and the row is read back by SQL. Message boxes are answered ahead through
 * Respostas, and modal dialogs are handled by callbacks queued in ModalRunner, so both must be set
 * up before the key or click that opens them. Other tests skip the windows and call AcertosDados
 * or plain SQL, to show that the same rules hold below the forms. The state shared between tests
 * is the login context, the global rights and the database, set again before each data row.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <poppler-qt6.h>

#include "Respostas.h"
#include "TestDatabase.h"
#include "controls/FocusColor.h"
#include "frame/TfmPreview.h"
#include "lookup/TfmAuxPesquisa.h"
#include "lookup/TfmPesquisaEntidade.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/ModalRunner.h"
#include "returns/TfmManCr1.h"
#include "returns/TfmManCre.h"
#include "services/ContextoLogin.h"
#include "services/Globais.h"

namespace {
// The expected counts in the tests come from these rows. Credits and remarks mirror each other:
// three in each table, two of today for order 500 of company 1 (sequence 1 "Indeferido", 2
// "Diferido") and one of five days ago for order 600 of company 2. The orders come before their
// credits and remarks because the database refuses an entry whose order does not exist. Client 102
// names seller 99, who is not in FinVen. A row added here changes the counts in several tests.
const char *const CRE_FIXTURE = R"sql(
INSERT INTO GerEmp (CODEMP, APEEMP, NOMEMP, SIGUFE, CODFIL) VALUES (1, 'EMPRESA', 'Empresa de Teste', 'SP', 0);
INSERT INTO GerEmp (CODEMP, APEEMP, NOMEMP, SIGUFE, CODFIL) VALUES (2, 'FILIAL', 'Filial de Teste', 'SP', 1);
INSERT INTO GerPar (ID_GERPAR, FLGDEL, SEQIMP) VALUES (1, ' ', 0);
INSERT INTO FinVen (CODVEN, APEVEN, NOMVEN) VALUES (2, 'MARCOS', 'Marcos Pereira');
INSERT INTO FinVen (CODVEN, APEVEN, NOMVEN) VALUES (3, 'JULIANA', 'Juliana Costa');
INSERT INTO FinCli (CODCLI, NOMCLI, APECLI, CODVEN) VALUES (101, 'CLIENTE PAULISTA LTDA', 'PAULISTA', 2);
INSERT INTO FinCli (CODCLI, NOMCLI, APECLI, CODVEN) VALUES (102, 'CLIENTE SEM VENDEDOR CADASTRADO', 'SEMVEN', 99);
INSERT INTO FinCli (CODCLI, NOMCLI, APECLI, CODVEN) VALUES (103, 'CLIENTE CARIOCA LTDA', 'CARIOCA', 3);
INSERT INTO GerUsu (CODUSU, LOGUSU, NOMUSU, CODEMP, CODGUS) VALUES (5, 'TESTE', 'Usuario de Teste', 1, 1);
INSERT INTO PedRes (CODEMP, DTERES, NUMRES, CODCLI, CODVEN) VALUES (1, '2026-03-01', 500, 101, 2);
INSERT INTO PedRes (CODEMP, DTERES, NUMRES, CODCLI, CODVEN) VALUES (2, '2026-03-02', 600, 103, 3);
INSERT INTO FatCre (CODEMP, DTERES, NUMRES, SEQCRE, CODCLI, CODVEN, NUMNFS, DTECRE, HRECRE, TOTCRE, OBSCRE, CODUSU, SITCRE)
VALUES (1, '2026-03-01', 500, 1, 101, 2, 1200, CURRENT_DATE, '09:00:00', 150, 'AVARIA NA ENTREGA', 5, 'Indeferido');
INSERT INTO FatCre (CODEMP, DTERES, NUMRES, SEQCRE, CODCLI, CODVEN, NUMNFS, DTECRE, HRECRE, TOTCRE, OBSCRE, CODUSU, SITCRE)
VALUES (1, '2026-03-01', 500, 2, 101, 2, 1200, CURRENT_DATE, '10:00:00', 80.5, 'DIFERENCA DE PRECO', 5, 'Diferido');
INSERT INTO FatCre (CODEMP, DTERES, NUMRES, SEQCRE, CODCLI, CODVEN, NUMNFS, DTECRE, HRECRE, TOTCRE, OBSCRE, CODUSU, SITCRE)
VALUES (2, '2026-03-02', 600, 1, 103, 3, 1300, CURRENT_DATE - 5, '11:00:00', 40, 'FRETE', 5, 'Indeferido');
INSERT INTO FatObs (CODEMP, DTERES, NUMRES, SEQOBS, NUMNFS, DTEOBS, HREOBS, OBSOBS, CODUSU, SITOBS)
VALUES (1, '2026-03-01', 500, 1, 1200, CURRENT_DATE, '09:30:00', 'ENTREGAR PELA MANHA', 5, 'Indeferido');
INSERT INTO FatObs (CODEMP, DTERES, NUMRES, SEQOBS, NUMNFS, DTEOBS, HREOBS, OBSOBS, CODUSU, SITOBS)
VALUES (1, '2026-03-01', 500, 2, NULL, CURRENT_DATE, '09:40:00', 'FRETE COMBINADO', 5, 'Diferido');
INSERT INTO FatObs (CODEMP, DTERES, NUMRES, SEQOBS, NUMNFS, DTEOBS, HREOBS, OBSOBS, CODUSU, SITOBS)
VALUES (2, '2026-03-02', 600, 1, NULL, CURRENT_DATE - 5, '08:00:00', 'CLIENTE NOVO', 5, 'Indeferido');
)sql";

// Gives the list of the variant through its base class, so one test body serves both. The window
// has no parent: it goes away when closed, and cleanup deletes it if a failed check leaves the
// test early.
TfmManCre *creLista(VarianteAcerto v)
{
    return v == VarianteAcerto::Credito ? new TfmManCre : static_cast<TfmManCre *>(new TfmManObs);
}

// Counts the rows of the variant's table. The condition is pasted into the SQL as text, so it must
// be valid SQL by itself; the default "1 = 1" counts the whole table.
int creConta(VarianteAcerto v, const QString &onde = QStringLiteral("1 = 1"))
{
    return Database::scalar(QStringLiteral("Select count(*) From %1 Where %2").arg(TextosDe(v).tabela, onde)).toInt();
}

// Reads one column of one entry as trimmed text, so that padding blanks do not disturb a
// comparison. Order number and sequence are enough to find the row, without company or date,
// because the fixture uses each order number in one company and on one date.
QString creValor(VarianteAcerto v, const QString &coluna, int numRes, int seq)
{
    // Column and table names cannot be bound as parameters, so they are put into the text; the two
    // values are bound.
    return Database::cleaned(Database::scalar(QStringLiteral("Select %1 From %2 Where NumRes = :N and %3 = :S")
                                                   .arg(coluna, TextosDe(v).tabela, TextosDe(v).seq),
                                               {{"N", numRes}, {"S", seq}}))
        .toString()
        .trimmed();
}

/// The list stands on the row of that order and sequence.
bool creLocaliza(TfmManCre *fm, int numRes, int seq)
{
    // The field names are joined by a semicolon and the values follow in the same order: for a
    // credit on order 500, sequence 1, the fields are NUMRES and the credit's sequence column, the
    // values 500 and 1.
    return fm->Lista->locate(QStringLiteral("NUMRES;") + TextosDe(fm->variante()).seq, QVariantList{numRes, seq});
}

// Builds an entry that passes all the checks for its variant, so that a test can spoil a single
// field and know which one caused the refusal. Sequence 0 is for an entry not yet numbered; a test
// of an edit sets the sequence itself.
LancamentoAcerto creCompleto(VarianteAcerto v)
{
    LancamentoAcerto l;
    l.chave = {1, QDate(2026, 3, 1), 500, 0};
    l.obs = QStringLiteral("TEXTO");
    l.numNfs = 1200;
    l.data = QDate::currentDate();
    // Client, seller and value are demanded of credits alone; for a remark they keep their
    // defaults.
    if (v == VarianteAcerto::Credito) {
        l.codCli = 101;
        l.codVen = 2;
        l.totCre = Decimal(10);
    }
    return l;
}
} // namespace

// Lets the variant be a column of the data tables. The macro specialises a Qt template, so it has
// to stand at global scope, outside the namespace above.
Q_DECLARE_METATYPE(VarianteAcerto)

class TestCreditoObs : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs init and cleanup around each data row, not once for each function, so a row may
    // write to the database or change the globals without harming the next.
    void init();
    void cleanup();
    void listOfTodayAndFilters_data();
    void listOfTodayAndFilters();
    void restrictedCompanies_data();
    void restrictedCompanies();
    void newThroughTheEditor_data();
    void newThroughTheEditor();
    void refusals_data();
    void refusals();
    void refusedOnTheForm_data();
    void refusedOnTheForm();
    void databaseRefuses_data();
    void databaseRefuses();
    void editKeepsTheKey_data();
    void editKeepsTheKey();
    void editConflict();
    void deletes_data();
    void deletes();
    void companyBoxCanAlwaysBeLeft_data();
    void companyBoxCanAlwaysBeLeft();
    void clientBringsItsSeller_data();
    void clientBringsItsSeller();
    void listStaysWhileEditorOpen_data();
    void listStaysWhileEditorOpen();
    void clientSearchOfTheUser_data();
    void clientSearchOfTheUser();
    void creditReport();

private:
    // Lives from init to cleanup: each data row starts again from the three credits and three
    // remarks of the fixture.
    std::unique_ptr<TestDatabase> m_db;
};

// Puts back the globals too, since deletes changes the rights and clientSearchOfTheUser changes
// the seller, group and attendant of the login.
void TestCreditoObs::init()
{
    m_db = std::make_unique<TestDatabase>(false, QString::fromUtf8(CRE_FIXTURE));
    // User 5 and company 1 exist in the fixture; newThroughTheEditor expects to find both in a new
    // entry.
    ContextoAtual().codUsu = 5;
    ContextoAtual().codEmp = 1;
    ContextoAtual().flgDel.clear();
    ContextoAtual().seqImp = 0;
    // With seller, group and attendant at zero the client search is not narrowed to the user.
    ContextoAtual().codVen = 0;
    ContextoAtual().codGUs = 0;
    ContextoAtual().codAtd = 0;
    // One letter for each right, "S" granted and "N" denied. The tests use the first for
    // inserting, the second for altering and the third for deleting: "SSNSS" denies deletion.
    gDireitos = QStringLiteral("SSSSS");
}

void TestCreditoObs::cleanup()
{
    // Several tests count the messages shown, so nothing answered or shown in one row may carry
    // over to the next.
    Respostas::limpa();
    // A failed check returns from the test before its close(), leaving the windows open. The
    // remarks list is caught by the same cast, as it derives from TfmManCre.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<TfmManCr1 *>(w) || qobject_cast<TfmManCre *>(w))
            delete w;
    // The database goes last, after the windows that read from it.
    m_db.reset();
}

void TestCreditoObs::listOfTodayAndFilters_data()
{
    QTest::addColumn<VarianteAcerto>("v");
    QTest::addColumn<QString>("numRes");
    QTest::addColumn<QString>("codCli");
    QTest::addColumn<bool>("semDatas");
    QTest::addColumn<int>("situacao"); // 0 Diferido, 1 Indeferido, 2 Todos
    QTest::addColumn<int>("esperado");
    // The expected numbers are the same for both variants because the fixture mirrors its two
    // tables.
    for (VarianteAcerto v : {VarianteAcerto::Credito, VarianteAcerto::Observacao}) {
        const char *n = v == VarianteAcerto::Credito ? "credito" : "observacao";
        // The dates are kept here, so the entry of five days ago stays out: 2 of 3. The rows below
        // clear the dates and start from 3.
        QTest::addRow("%s hoje", n) << v << "" << "" << false << 2 << 2;
        QTest::addRow("%s todos sem datas", n) << v << "" << "" << true << 2 << 3;
        QTest::addRow("%s diferido", n) << v << "" << "" << true << 0 << 1;
        QTest::addRow("%s indeferido", n) << v << "" << "" << true << 1 << 2;
        QTest::addRow("%s pedido", n) << v << "600" << "" << true << 2 << 1;
        // The fixture gives a remark no client of its own; the one match comes through order 600,
        // which belongs to client 103.
        QTest::addRow("%s cliente", n) << v << "" << "103" << true << 2 << 1;
        // Filters add up: order 500 has two entries, of which one is "Diferido", so 1 remains.
        QTest::addRow("%s diferido e pedido", n) << v << "500" << "" << true << 0 << 1;
    }
}

void TestCreditoObs::listOfTodayAndFilters()
{
    QFETCH(VarianteAcerto, v);
    QFETCH(QString, numRes);
    QFETCH(QString, codCli);
    QFETCH(bool, semDatas);
    QFETCH(int, situacao);
    QFETCH(int, esperado);
    TfmManCre *fm = creLista(v);
    fm->show();
    QCOMPARE(fm->windowTitle(), TextosDe(v).tituloLista);
    // Opened on the entries of today.
    QCOMPARE(fm->Lista->recordCount(), 2);
    fm->EdPsqNumRes->setText(numRes);
    fm->EdPsqCodCli->setText(codCli);
    // Emptying both date boxes lifts the limit to today that the list opens with.
    if (semDatas) {
        fm->EdPsqDteCr1->clear();
        fm->EdPsqDteCr2->clear();
    }
    // The order of this array must follow the numbers of the "situacao" column: 0, 1, 2.
    QRadioButton *sit[] = {fm->rbDiferido, fm->rbIndeferido, fm->rbTodos};
    sit[situacao]->setChecked(true);
    QTest::mouseClick(fm->bSelecionar, Qt::LeftButton);
    QCOMPARE(fm->Lista->recordCount(), esperado);
    fm->close();
}

void TestCreditoObs::restrictedCompanies_data()
{
    QTest::addColumn<VarianteAcerto>("v");
    QTest::addColumn<QString>("flgDel");
    QTest::addColumn<int>("seqImp");
    QTest::addColumn<int>("esperado");
    for (VarianteAcerto v : {VarianteAcerto::Credito, VarianteAcerto::Observacao}) {
        const char *n = v == VarianteAcerto::Credito ? "credito" : "observacao";
        // The mode is read from the two fields together. With a blank flag all 3 entries are seen;
        // with "*" and 1, the 2 entries of company 1; with "*" and 0, the single entry of company
        // 2, the one with CODFIL 1 in the fixture.
        QTest::addRow("%s livre", n) << v << " " << 0 << 3;
        QTest::addRow("%s so a empresa 1", n) << v << "*" << 1 << 2;
        QTest::addRow("%s so as filiais", n) << v << "*" << 0 << 1;
    }
}

void TestCreditoObs::restrictedCompanies()
{
    QFETCH(VarianteAcerto, v);
    QFETCH(QString, flgDel);
    QFETCH(int, seqImp);
    QFETCH(int, esperado);
    // The mode is changed before the list is created, so the window works under it from its first
    // query.
    Database::exec("Update GerPar Set FlgDel = :F, SeqImp = :S", {{"F", flgDel}, {"S", seqImp}});
    TfmManCre *fm = creLista(v);
    fm->show();
    fm->EdPsqDteCr1->clear();
    fm->EdPsqDteCr2->clear();
    QTest::mouseClick(fm->bSelecionar, Qt::LeftButton);
    QCOMPARE(fm->Lista->recordCount(), esperado);
    // A company outside the mode is not found by the company box either.
    if (flgDel == "*") {
        // The answer is queued first because the message box opens inside the signal emitted
        // below.
        Respostas::ok();
        // Picks the company that the mode leaves out: 2 when only company 1 is allowed, 1 when
        // only branches are.
        fm->EdPsqCodEmp->setText(seqImp == 1 ? "2" : "1");
        // setText does not emit editingFinished, so the signal is sent by hand to run the check
        // made on leaving the box.
        emit fm->EdPsqCodEmp->editingFinished();
        QCOMPARE(Respostas::ultima().texto(), QString("Empresa Informada não Encontrada."));
        // Emptied, so that leaving the box as the window closes refuses nothing more.
        fm->EdPsqCodEmp->clear();
    }
    fm->close();
}

void TestCreditoObs::newThroughTheEditor_data()
{
    QTest::addColumn<VarianteAcerto>("v");
    QTest::addColumn<QString>("pergunta");
    QTest::newRow("credito") << VarianteAcerto::Credito << "Confirma Lançamento de Crédito para o Cliente ?";
    QTest::newRow("observacao") << VarianteAcerto::Observacao << "Confirma Lançamento da Observação para o Pedido ?";
}

// Follows a new entry from F4 in the list to the stored row: defaults of the editor, a cancelled
// confirmation, an accepted one, then the list placed on the new row.
void TestCreditoObs::newThroughTheEditor()
{
    QFETCH(VarianteAcerto, v);
    QFETCH(QString, pergunta);
    TfmManCre *fm = creLista(v);
    fm->show();
    QTest::keyClick(fm->grLista, Qt::Key_F4);
    // The editor is destroyed once it has saved. A QPointer turns null then, which the test uses
    // below as the sign that it is gone.
    QPointer<TfmManCr1> ed = fm->editor();
    QVERIFY(ed);
    QCOMPARE(ed->windowTitle(), TextosDe(v).tituloEditor);
    // The login's company, "Indeferido".
    QCOMPARE(ed->EdCodEmp->text(), QString("1"));
    QCOMPARE(ed->pnApeEmp->text(), QString("EMPRESA"));
    QCOMPARE(ed->EdSit->currentText(), QString("Indeferido"));
    // F4 again brings the open editor forward: no second one.
    QTest::keyClick(fm->grLista, Qt::Key_F4);
    QCOMPARE(fm->editor(), ed.data());
    ed->EdNumRes->setText("500");
    ed->EdDteRes->setText("01/03/2026");
    // The editor of remarks has no client box; the pointer is null there, so the client, seller
    // and value are skipped.
    if (ed->EdCodCli) {
        ed->EdCodCli->setText("101");
        // Setting the text does not leave the box, so the exit handler is called directly. Client
        // 101 has seller 2 in the fixture, whose short name is MARCOS.
        ed->SaiCliente();
        QCOMPARE(ed->EdCodVen->text(), QString("2"));
        QCOMPARE(ed->pnNomVen->text(), QString("MARCOS"));
        // Typed with a point for thousands and a comma for decimals; the stored value is checked
        // below as 1234.56.
        ed->EdTotCre->setText("1.234,56");
    }
    ed->EdNumNfs->setText("1201");
    // Typed key by key in small letters, to show that the box turns them into capitals while
    // typing.
    QTest::keyClicks(ed->EdObs, "nova entrada");
    QCOMPARE(ed->EdObs->toPlainText(), QString("NOVA ENTRADA"));
    // Cancela leaves everything as it was.
    Respostas::cancela();
    ed->bConfirmar->click();
    // The editor must survive the cancelled question, with its contents ready for the second try.
    QVERIFY(ed);
    QCOMPARE(creConta(v), 3);
    Respostas::ok();
    ed->bConfirmar->click();
    QCOMPARE(Respostas::ultima().texto(), pergunta);
    // The editor goes away through the event loop, so the check waits for it instead of testing at
    // once.
    QTRY_VERIFY(ed.isNull());
    QCOMPARE(creConta(v), 4);
    // Numbered by the database within its order, with the editor's defaults.
    QCOMPARE(creValor(v, TextosDe(v).obs, 500, 3), QString("NOVA ENTRADA"));
    // Sequence 3, because order 500 already has 1 and 2 in the fixture.
    QCOMPARE(creValor(v, TextosDe(v).sit, 500, 3), QString("Indeferido"));
    QCOMPARE(creValor(v, "CodUsu", 500, 3), QString("5"));
    // Read without creValor, which returns text: the date is compared as a date, free of any text
    // format.
    QCOMPARE(Database::scalar(QStringLiteral("Select %1 From %2 Where NumRes = 500 and %3 = 3")
                                  .arg(TextosDe(v).data, TextosDe(v).tabela, TextosDe(v).seq))
                 .toDate(),
             QDate::currentDate());
    if (v == VarianteAcerto::Credito) {
        QCOMPARE(creValor(v, "TotCre", 500, 3), QString("1234.56"));
        QCOMPARE(creValor(v, "CodVen", 500, 3), QString("2"));
    }
    // The list shows it (entered today) and stands on it.
    QCOMPARE(fm->Lista->recordCount(), 3);
    // Refreshing is not enough: the list must also move to the new key, whose sequence the editor
    // could not know before saving.
    QCOMPARE(fm->chaveAtual().seq, 3);
    fm->close();
}

// Each row names one field to spoil in a complete entry, the value to put there, and the message
// and box expected. An empty message means the entry is accepted; an empty box name means the
// refusal belongs to no field.
void TestCreditoObs::refusals_data()
{
    QTest::addColumn<VarianteAcerto>("v");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<bool>("novo");
    QTest::addColumn<QString>("direitos");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("foco");
    // Messages are compared letter by letter. The missing date has its own text, with an accent
    // that this one lacks, so the two cannot share the constant.
    const QString obrig = "Campo de Preenchimento Obrigatorio não Informado.";
    for (VarianteAcerto v : {VarianteAcerto::Credito, VarianteAcerto::Observacao}) {
        const char *n = v == VarianteAcerto::Credito ? "credito" : "observacao";
        QTest::addRow("%s completo", n) << v << "" << QVariant() << true << "SSSSS" << "" << "";
        QTest::addRow("%s sem empresa", n) << v << "codEmp" << QVariant(0) << true << "SSSSS" << obrig << "EdCodEmp";
        QTest::addRow("%s sem pedido", n) << v << "numRes" << QVariant(0) << true << "SSSSS" << obrig << "EdNumRes";
        QTest::addRow("%s sem data", n) << v << "dteRes" << QVariant(QDate()) << true << "SSSSS"
                                       << "Campo de Preenchimento Obrigatório não Informado." << "EdDteRes";
        QTest::addRow("%s pedido inexistente", n) << v << "numRes" << QVariant(999) << true << "SSSSS"
                                                 << "Pedido Informado não Encontrado." << "EdNumRes";
        // Order 500 exists, but under company 1. The order is looked up by its whole key, so
        // changing the company gives the message of a missing order, on the order box.
        QTest::addRow("%s pedido de outra empresa", n) << v << "codEmp" << QVariant(2) << true << "SSSSS"
                                                      << "Pedido Informado não Encontrado." << "EdNumRes";
        // Two blanks count as no text for a new entry; the row on editing below shows that an
        // empty text is accepted there.
        QTest::addRow("%s sem texto", n) << v << "obs" << QVariant("  ") << true << "SSSSS" << obrig << "EdObs";
        QTest::addRow("%s sem direito de incluir", n) << v << "" << QVariant() << true << "NSSSS"
                                                     << "Usuario não Possui Direito de Inclusão." << "";
        // Creating an entry directly as "Diferido" needs the right to alter as well as the right
        // to insert, and the refusal points at the situation box.
        QTest::addRow("%s diferido sem direito de alterar", n) << v << "sit" << QVariant("Diferido") << true << "SNSSS"
                                                              << "Usuario não Possui Direito de Alteração." << "EdSit";
        QTest::addRow("%s alteracao sem direito", n) << v << "" << QVariant() << false << "SNSSS"
                                                    << "Usuario não Possui Direito de Alteração." << "";
        QTest::addRow("%s alteracao sem texto aceita", n) << v << "obs" << QVariant("") << false << "SSSSS" << "" << "";
    }
    const VarianteAcerto c = VarianteAcerto::Credito;
    QTest::newRow("credito sem cliente") << c << "codCli" << QVariant(0) << true << "SSSSS" << obrig << "EdCodCli";
    QTest::newRow("credito sem vendedor") << c << "codVen" << QVariant(0) << true << "SSSSS" << obrig << "EdCodVen";
    QTest::newRow("credito sem nota") << c << "numNfs" << QVariant(0) << true << "SSSSS" << obrig << "EdNumNfs";
    // The value travels as text and is parsed to a Decimal by the test. Zero is refused as a field
    // not filled in, while a negative number has a message of its own.
    QTest::newRow("credito zero") << c << "totCre" << QVariant("0") << true << "SSSSS" << obrig << "EdTotCre";
    QTest::newRow("credito negativo") << c << "totCre" << QVariant("-5") << true << "SSSSS"
                                      << "Crédito Disponibilizado não Pode ser Negativo." << "EdTotCre";
    QTest::newRow("credito negativo na alteracao") << c << "totCre" << QVariant("-5") << false << "SSSSS"
                                                   << "Crédito Disponibilizado não Pode ser Negativo." << "EdTotCre";
    const VarianteAcerto o = VarianteAcerto::Observacao;
    // The invoice number is demanded of a credit but not of a remark; two remarks of the fixture
    // have none.
    QTest::newRow("observacao sem nota aceita") << o << "numNfs" << QVariant(0) << true << "SSSSS" << "" << "";
}

// Tests the same entry twice: confere must name the message and the box, and grava must then
// refuse it with the same message and leave the table as it was.
void TestCreditoObs::refusals()
{
    QFETCH(VarianteAcerto, v);
    QFETCH(QString, campo);
    QFETCH(QVariant, valor);
    QFETCH(bool, novo);
    QFETCH(QString, direitos);
    QFETCH(QString, mensagem);
    QFETCH(QString, foco);
    LancamentoAcerto l = creCompleto(v);
    if (campo == "codEmp")
        l.chave.codEmp = valor.toInt();
    else if (campo == "numRes")
        l.chave.numRes = valor.toInt();
    else if (campo == "dteRes")
        l.chave.dteRes = valor.toDate();
    else if (campo == "obs")
        l.obs = valor.toString();
    else if (campo == "codCli")
        l.codCli = valor.toInt();
    else if (campo == "codVen")
        l.codVen = valor.toInt();
    else if (campo == "numNfs")
        l.numNfs = valor.toInt();
    else if (campo == "totCre")
        l.totCre = *Decimal::parse(valor.toString());
    else if (campo == "sit")
        l.sit = valor.toString();
    // The check runs alone first, without writing; only the call to grava below may touch the
    // table.
    const RecusaAcerto r = AcertosDados::confere(v, l, novo, direitos);
    QCOMPARE(r.mensagem, mensagem);
    QCOMPARE(r.campo, foco);
    // What is refused is never written.
    const int antes = creConta(v);
    // Stands for the entry as it was read before an edit. Its text "TEXTO" is not what the fixture
    // holds in sequence 1, so an edit that passes the checks ends in a conflict.
    LancamentoAcerto lido = creCompleto(v);
    lido.chave.seq = 1;
    if (!novo)
        l.chave.seq = 1;
    try {
        // A null third argument asks for an insert; a pointer asks for an update of the row as it
        // was read.
        AcertosDados::grava(v, l, novo ? nullptr : &lido, direitos);
        // Reached only if grava did not throw, which is right only for rows with no message
        // expected.
        QVERIFY2(mensagem.isEmpty(), "gravou o que devia recusar");
    } catch (const RefusedValueError &e) {
        QCOMPARE(QString::fromUtf8(e.what()), mensagem);
    } catch (const UpdateConflictError &) {
        QVERIFY(!novo); // the fixture's row differs from the one "read" here
    }
    // Only an accepted new entry adds a row, from 3 to 4. Refusals and edits, conflicting or not,
    // leave 3.
    QCOMPARE(creConta(v), antes + (novo && mensagem.isEmpty() ? 1 : 0));
}

void TestCreditoObs::refusedOnTheForm_data()
{
    QTest::addColumn<VarianteAcerto>("v");
    QTest::newRow("credito") << VarianteAcerto::Credito;
    QTest::newRow("observacao") << VarianteAcerto::Observacao;
}

// The refusals of the table above seen from the form: the message is shown, the focus goes to the
// box at fault and the editor stays open for a correction.
void TestCreditoObs::refusedOnTheForm()
{
    QFETCH(VarianteAcerto, v);
    TfmManCre *fm = creLista(v);
    fm->show();
    fm->bIncluirClick();
    TfmManCr1 *ed = fm->editor();
    QVERIFY(ed);
    // An empty order number is refused by the form, on its box, and nothing is asked or written.
    ed->EdDteRes->setText("01/03/2026");
    Respostas::ok();
    ed->bConfirmar->click();
    QCOMPARE(Respostas::ultima().texto(), QString("Campo de Preenchimento Obrigatorio não Informado."));
    // focusWidget gives the box chosen inside the editor, even when the window itself is not the
    // active one on the desktop.
    QCOMPARE(ed->focusWidget(), static_cast<QWidget *>(ed->EdNumRes));
    // An order that does not exist: its own message, on the order number.
    ed->EdNumRes->setText("999");
    Respostas::ok();
    ed->bConfirmar->click();
    QCOMPARE(Respostas::ultima().texto(), QString("Pedido Informado não Encontrado."));
    // Two messages for two clicks: the confirmation question never appeared, as it comes after the
    // checks.
    QCOMPARE(Respostas::mostradas().size(), 2);
    QCOMPARE(creConta(v), 3);
    // The editor is cancelled first, because the list refuses to close while one is open.
    ed->bCancelarClick();
    fm->close();
}

// Statements sent straight to the database, past the forms and AcertosDados, to show that it keeps
// these rules by itself.
void TestCreditoObs::databaseRefuses_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("credito sem pedido")
        << "Insert into FatCre (CodEmp, DteRes, NumRes, TotCre, SitCre) values (1, '2026-03-01', 999, 5, 'Indeferido')"
        << "Pedido Informado não Encontrado.";
    QTest::newRow("observacao sem pedido")
        << "Insert into FatObs (CodEmp, DteRes, NumRes, SitObs) values (1, '2026-03-01', 999, 'Indeferido')"
        << "Pedido Informado não Encontrado.";
    QTest::newRow("credito negativo")
        << "Insert into FatCre (CodEmp, DteRes, NumRes, TotCre, SitCre) values (1, '2026-03-01', 500, -1, 'Indeferido')"
        << "Crédito Disponibilizado não Pode ser Negativo.";
    QTest::newRow("credito negativo alterado") << "Update FatCre Set TotCre = -1 Where SeqCre = 1 and NumRes = 500"
                                               << "Crédito Disponibilizado não Pode ser Negativo.";
    QTest::newRow("situacao estranha") << "Update FatObs Set SitObs = 'Talvez' Where SeqObs = 1 and NumRes = 500"
                                       << "Situação Informada Inválida.";
    // Sequence 2 is the "Diferido" credit of the fixture. Remarks have no such rule, as the
    // deletes test shows.
    QTest::newRow("credito diferido excluido") << "Delete From FatCre Where SeqCre = 2 and NumRes = 500"
                                               << "Crédito Diferido não Pode ser Excluído.";
}

void TestCreditoObs::databaseRefuses()
{
    QFETCH(QString, sql);
    QFETCH(QString, mensagem);
    try {
        Database::exec(sql);
        QFAIL("o banco aceitou");
    } catch (const DbError &e) {
        // The message is searched for inside the error, not compared whole, and in both texts,
        // since the engine may surround it with words of its own.
        QVERIFY2(e.engineText().contains(mensagem) || QString::fromUtf8(e.what()).contains(mensagem), e.what());
    }
}

void TestCreditoObs::editKeepsTheKey_data()
{
    QTest::addColumn<VarianteAcerto>("v");
    QTest::addColumn<QString>("pergunta");
    QTest::newRow("credito") << VarianteAcerto::Credito << "Confirma Alterações no Lançamento de Crédito ?";
    QTest::newRow("observacao") << VarianteAcerto::Observacao << "Confirma Alterações na Observação ?";
}

void TestCreditoObs::editKeepsTheKey()
{
    QFETCH(VarianteAcerto, v);
    QFETCH(QString, pergunta);
    TfmManCre *fm = creLista(v);
    fm->show();
    // F3 edits the row the list stands on, so the list is placed first.
    QVERIFY(creLocaliza(fm, 500, 1));
    QTest::keyClick(fm->grLista, Qt::Key_F3);
    QPointer<TfmManCr1> ed = fm->editor();
    QVERIFY(ed);
    QVERIFY(!ed->novo());
    // The key of a stored entry cannot be changed while editing, so company, order, date and the
    // company search button are disabled. The casts give the braced list a single element type,
    // without which the loop would not compile.
    for (QWidget *w : {static_cast<QWidget *>(ed->EdCodEmp), static_cast<QWidget *>(ed->EdNumRes),
                       static_cast<QWidget *>(ed->EdDteRes), static_cast<QWidget *>(ed->bpsqEmp)})
        QVERIFY(!w->isEnabled());
    QCOMPARE(ed->EdDteRes->text(), QString("01/03/2026"));
    ed->EdObs->setPlainText("texto mudado");
    ed->EdSit->setCurrentText("Diferido");
    Respostas::ok();
    ed->bConfirmar->click();
    QCOMPARE(Respostas::ultima().texto(), pergunta);
    QTRY_VERIFY(ed.isNull());
    // The text was set in small letters by code, not typed, and still reaches the table in
    // capitals.
    QCOMPARE(creValor(v, TextosDe(v).obs, 500, 1), QString("TEXTO MUDADO"));
    QCOMPARE(creValor(v, TextosDe(v).sit, 500, 1), QString("Diferido"));
    // Still 3: the edit changed the row and did not insert another.
    QCOMPARE(creConta(v), 3);
    // The list stands on the row edited, with its new text.
    QCOMPARE(fm->chaveAtual().seq, 1);
    QCOMPARE(fm->EdObs->toPlainText(), QString("TEXTO MUDADO"));
    fm->close();
}

void TestCreditoObs::editConflict()
{
    const VarianteAcerto v = VarianteAcerto::Credito;
    LancamentoAcerto lido;
    // le reports whether the key was found and fills the entry; without this check an empty entry
    // would make the conflict below meaningless.
    QVERIFY(AcertosDados::le(v, {1, QDate(2026, 3, 1), 500, 1}, lido));
    // Another desk changes the remark meanwhile: this desk's change is reported, not written.
    Database::exec("Update FatCre Set ObsCre = 'OUTRA MESA' Where NumRes = 500 and SeqCre = 1");
    // The changes go into a copy. The entry as read must stay untouched, as grava needs it to
    // notice that the row has changed since.
    LancamentoAcerto novo = lido;
    novo.obs = QStringLiteral("ESTA MESA");
    QVERIFY_THROWS_EXCEPTION(UpdateConflictError, AcertosDados::grava(v, novo, &lido, QStringLiteral("SSSSS")));
    QCOMPARE(creValor(v, "ObsCre", 500, 1), QString("OUTRA MESA"));
}

void TestCreditoObs::deletes_data()
{
    QTest::addColumn<VarianteAcerto>("v");
    QTest::addColumn<int>("seq");
    QTest::addColumn<QString>("direitos");
    QTest::addColumn<bool>("confirma");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<int>("restam");
    // The last column counts the whole table after the key: 3 entries, or 2 when one was really
    // deleted.
    for (VarianteAcerto v : {VarianteAcerto::Credito, VarianteAcerto::Observacao}) {
        const char *n = v == VarianteAcerto::Credito ? "credito" : "observacao";
        QTest::addRow("%s indeferido", n) << v << 1 << "SSSSS" << true << TextosDe(v).perguntaExclui << 2;
        QTest::addRow("%s cancela", n) << v << 1 << "SSSSS" << false << TextosDe(v).perguntaExclui << 3;
        // A "Diferido" credit stays; a "Diferido" remark is deleted as any other.
        if (v == VarianteAcerto::Credito)
            QTest::addRow("%s diferido fica", n) << v << 2 << "SSSSS" << true << TextosDe(v).finalNaoExclui << 3;
        else
            QTest::addRow("%s diferida sai", n) << v << 2 << "SSSSS" << true << TextosDe(v).perguntaExclui << 2;
        // The third letter is the right to delete. The refusal takes the place of the question, so
        // the queued OK only dismisses it.
        QTest::addRow("%s sem direito", n) << v << 1 << "SSNSS" << true << "Usuario não Possui Direito de Exclusão." << 3;
    }
}

void TestCreditoObs::deletes()
{
    QFETCH(VarianteAcerto, v);
    QFETCH(int, seq);
    QFETCH(QString, direitos);
    QFETCH(bool, confirma);
    QFETCH(QString, mensagem);
    QFETCH(int, restam);
    // Set before the list is created, so the window has these rights from the start.
    gDireitos = direitos;
    TfmManCre *fm = creLista(v);
    fm->show();
    QVERIFY(creLocaliza(fm, 500, seq));
    if (confirma)
        Respostas::ok();
    else
        Respostas::cancela();
    QTest::keyClick(fm->grLista, Qt::Key_F6);
    QCOMPARE(Respostas::ultima().texto(), mensagem);
    // One message in each case: either the question or the refusal, never one after the other.
    QCOMPARE(Respostas::mostradas().size(), 1);
    QCOMPARE(creConta(v), restam);
    QCOMPARE(fm->Lista->recordCount(), restam - 1); // the one of five days ago is not listed
    fm->close();
}

void TestCreditoObs::companyBoxCanAlwaysBeLeft_data()
{
    QTest::addColumn<VarianteAcerto>("v");
    QTest::addColumn<QString>("empresa");
    QTest::addColumn<bool>("comEsc");
    for (VarianteAcerto v : {VarianteAcerto::Credito, VarianteAcerto::Observacao}) {
        const char *n = v == VarianteAcerto::Credito ? "credito" : "observacao";
        QTest::addRow("%s vazia esc", n) << v << "" << true;
        QTest::addRow("%s vazia cancelar", n) << v << "" << false;
        QTest::addRow("%s inexistente esc", n) << v << "77" << true;
        QTest::addRow("%s inexistente cancelar", n) << v << "77" << false;
    }
}

// The check on leaving the company box must not trap the user: Tab is held back by an invalid
// company, while Esc and Cancel get out.
void TestCreditoObs::companyBoxCanAlwaysBeLeft()
{
    QFETCH(VarianteAcerto, v);
    QFETCH(QString, empresa);
    QFETCH(bool, comEsc);
    TfmManCre *fm = creLista(v);
    fm->show();
    fm->bIncluirClick();
    QPointer<TfmManCr1> ed = fm->editor();
    QVERIFY(ed);
    // Focus events arrive only in an active window, and the check depends on them, so the test
    // waits for activation.
    ed->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(ed));
    ed->EdCodEmp->setFocus();
    ed->EdCodEmp->setText(empresa);
    // Tab stops at the company with its message and keeps the focus there...
    Respostas::ok();
    // Moves the focus as the Tab key would. The box left behind checks its contents, shows the
    // message and takes the focus back.
    ed->EdNumRes->setFocus(Qt::TabFocusReason);
    // These texts have no final stop, unlike the one the list shows for a missing company.
    QCOMPARE(Respostas::ultima().texto(), empresa.isEmpty() ? QString("Campo de Preenchimento Obrigátorio não Informado")
                                                            : QString("Empresa Informada não Encontrada"));
    QCOMPARE(ed->focusWidget(), static_cast<QWidget *>(ed->EdCodEmp));
    // ...but Esc and Cancel leave the editor without another word.
    if (comEsc)
        QTest::keyClick(ed->EdCodEmp, Qt::Key_Escape);
    else
        QTest::mouseClick(ed->bCancelar, Qt::LeftButton);
    QTRY_VERIFY(ed.isNull());
    // Still the single message from Tab: neither way out ran the check of the company again.
    QCOMPARE(Respostas::mostradas().size(), 1);
    QVERIFY(!fm->editor());
    QCOMPARE(creConta(v), 3);
    fm->close();
}

void TestCreditoObs::clientBringsItsSeller_data()
{
    QTest::addColumn<QString>("cliente");
    QTest::addColumn<QString>("vendedor");
    QTest::addColumn<QString>("mensagem");
    // Seller 7 is typed before each case, so the expected code tells whether the client's seller
    // replaced it. Clients 101 and 103 bring 2 and 3.
    QTest::newRow("vendedor do cliente") << "101" << "2" << "";
    QTest::newRow("troca o digitado") << "103" << "3" << "";
    // The code 99 is brought over even though no such seller exists, and the message warns about
    // it. With an unknown or empty client, in the rows below, the typed 7 stays.
    QTest::newRow("vendedor inexistente") << "102" << "99" << "Vendedor Informado para o Cliente não Encontrado.";
    QTest::newRow("cliente inexistente") << "555" << "7" << "Cliente Informado não Encontrado";
    QTest::newRow("sem cliente") << "" << "7" << "Campo de Preenchimento Obrigátorio não Informado";
}

void TestCreditoObs::clientBringsItsSeller()
{
    QFETCH(QString, cliente);
    QFETCH(QString, vendedor);
    QFETCH(QString, mensagem);
    // An editor built alone, without a list, and held on the stack, so it ends with the test.
    TfmManCr1 ed(ChaveAcerto{});
    ed.EdCodVen->setText("7");
    ed.EdCodCli->setText(cliente);
    if (!mensagem.isEmpty())
        Respostas::ok();
    Application::guard([&ed] { ed.SaiCliente(); });
    // Where no message is expected none was queued, and the last text must be empty.
    QCOMPARE(Respostas::ultima().texto(), mensagem);
    QCOMPARE(ed.EdCodVen->text(), vendedor);
    // The client's name is read whole in its box.
    ed.show();
    // The width is only meaningful once the window is laid out, so the test waits until it is
    // exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&ed));
    const QString nome = ed.pnNomCli->text();
    // Ten pixels are set aside for the frame and margins; what is left must hold the whole name.
    // On failure the name is printed.
    QVERIFY2(ed.pnNomCli->width() - 10 >= ed.pnNomCli->fontMetrics().horizontalAdvance(nome), qPrintable(nome));
}

void TestCreditoObs::listStaysWhileEditorOpen_data()
{
    QTest::addColumn<VarianteAcerto>("v");
    QTest::newRow("credito") << VarianteAcerto::Credito;
    QTest::newRow("observacao") << VarianteAcerto::Observacao;
}

// Closing the list while its editor is open is refused with a message; once the editor is gone the
// same close destroys the list.
void TestCreditoObs::listStaysWhileEditorOpen()
{
    QFETCH(VarianteAcerto, v);
    QPointer<TfmManCre> fm = creLista(v);
    fm->show();
    fm->bIncluirClick();
    QPointer<TfmManCr1> ed = fm->editor();
    Respostas::ok();
    fm->close();
    QCOMPARE(Respostas::ultima().texto(), TextosDe(v).emAndamento);
    QVERIFY(fm && fm->isVisible());
    ed->bCancelarClick();
    // The second close must wait until the editor is really destroyed, or the list could still
    // find it open.
    QTRY_VERIFY(ed.isNull());
    fm->close();
    QTRY_VERIFY(fm.isNull());
}

void TestCreditoObs::clientSearchOfTheUser_data()
{
    QTest::addColumn<bool>("editor");
    QTest::addColumn<int>("tecla"); // 0: the button
    QTest::addColumn<int>("codVen");
    QTest::addColumn<int>("codGUs");
    QTest::addColumn<int>("codAtd");
    QTest::addColumn<QStringList>("vistos");
    const int f1 = Qt::Key_F1, f2 = Qt::Key_F2;
    const QStringList todos{"101", "102", "103"};
    for (bool editor : {false, true}) {
        const char *onde = editor ? "editor" : "lista";
        // The three numbers after the key are seller, group and attendant of the user. Seller 3
        // has client 103 alone, so only that one may be seen.
        QTest::addRow("%s F1 vendedor do usuario", onde) << editor << f1 << 3 << 4 << 0 << QStringList{"103"};
        QTest::addRow("%s F2 vendedor do usuario", onde) << editor << f2 << 2 << 4 << 0 << QStringList{"101"};
        QTest::addRow("%s botao vendedor do usuario", onde) << editor << 0 << 3 << 4 << 0 << QStringList{"103"};
        // Attendant 6 is given to client 101 by the test. The user also has seller 3, whose client
        // is 103, yet 101 is seen: the attendant decides.
        QTest::addRow("%s F1 atendente vence o vendedor", onde) << editor << f1 << 3 << 4 << 6 << QStringList{"101"};
        // Group 1 lifts the restriction although the user has a seller; so does seller 0 in the
        // next row, in any other group.
        QTest::addRow("%s F2 grupo 1 ve todos", onde) << editor << f2 << 3 << 1 << 0 << todos;
        QTest::addRow("%s F1 sem vendedor ve todos", onde) << editor << f1 << 0 << 4 << 0 << todos;
    }
}

void TestCreditoObs::clientSearchOfTheUser()
{
    QFETCH(bool, editor);
    QFETCH(int, tecla);
    QFETCH(int, codVen);
    QFETCH(int, codGUs);
    QFETCH(int, codAtd);
    QFETCH(QStringList, vistos);
    // The fixture gives no client an attendant, so the rows with attendant 6 need this one.
    Database::exec(QStringLiteral("Update FinCli Set CodAtd = 6 Where CodCli = 101"));
    ContextoAtual().codVen = codVen;
    ContextoAtual().codGUs = codGUs;
    ContextoAtual().codAtd = codAtd;
    // One of these two is filled, by the "editor" column; the other stays null. The pointers below
    // let the rest of the test ignore which.
    std::unique_ptr<TfmManCre> lista;
    std::unique_ptr<TfmManCr1> ed;
    QLineEdit *codigo = nullptr;
    // Held as a plain QWidget, since the name is read further down through the "text" property,
    // whatever the class of the box.
    QWidget *nome = nullptr;
    QPushButton *botao = nullptr;
    if (editor) {
        ed = std::make_unique<TfmManCr1>(ChaveAcerto{});
        ed->show();
        codigo = ed->EdCodCli;
        nome = ed->pnNomCli;
        botao = ed->bPsqCli;
    } else {
        lista = std::make_unique<TfmManCre>();
        lista->show();
        codigo = lista->EdPsqCodCli;
        nome = lista->EdPsqNomCli;
        botao = lista->BbPsqCli;
    }
    // The user's restriction goes with the search, and the rows shown obey it.
    QString forma;
    QStringList linhas;
    // The search opens two dialogs in turn, and the callbacks are taken in the order queued: first
    // the text to look for, then the choice of the row. The captured locals are still alive, as
    // both dialogs run during the key press below.
    ModalRunner::enqueue([&](QDialog *d) {
        auto *f = qobject_cast<TfmAuxPesquisa *>(d);
        // A failed check here leaves only the callback, not the test; the comparisons after the
        // search then fail on their own.
        QVERIFY(f);
        forma = f->forma() == Chaves::Forma::Iniciais ? QStringLiteral("Ini") : QStringLiteral("Int");
        QCOMPARE(f->TipoPesquisa, QStringLiteral("C"));
        QCOMPARE(f->CodVenUsu, codVen);
        QCOMPARE(f->CodGUsUsu, codGUs);
        QCOMPARE(f->CodAtdUsu, codAtd);
        // The three client names begin with this word, so by itself it narrows nothing: fewer rows
        // can only come from the user's restriction.
        f->EdPsqTexto->setText(QStringLiteral("CLIENTE"));
        QTest::keyClick(f->EdPsqTexto, Qt::Key_Return);
    });
    ModalRunner::enqueue([&](QDialog *d) {
        auto *p = qobject_cast<Pesquisa::Dialogo *>(d);
        QVERIFY(p);
        // Brings in the remaining rows, so that the count and the loop cover the full result.
        p->consulta->fetchAll();
        for (int i = 0; i < p->consulta->recordCount(); ++i)
            linhas << p->consulta->valueAt(i, p->consulta->field(QStringLiteral("CodCli")).index()).toString();
        // Chooses the last client expected, for instance 103 where all three are seen, and Enter
        // brings it back to the form.
        QVERIFY(p->consulta->locate(QStringLiteral("CodCli"), vistos.constLast().toInt()));
        QTest::keyClick(p->Edpesquisa, Qt::Key_Return);
    });
    codigo->setFocus();
    if (tecla == 0)
        QTest::mouseClick(botao, Qt::LeftButton);
    else
        QTest::keyClick(codigo, Qt::Key(tecla));
    // F1 and the button search by initials, F2 by the other form.
    QCOMPARE(forma, tecla == Qt::Key_F2 ? QStringLiteral("Int") : QStringLiteral("Ini"));
    // The order of the dialog is not under test, and the expected codes are listed in ascending
    // order.
    linhas.sort();
    QCOMPARE(linhas, vistos);
    QCOMPARE(codigo->text(), vistos.constLast());
    const QString esperado = Database::scalar(QStringLiteral("Select NomCli From FinCli Where CodCli = :C"),
                                              {{"C", vistos.constLast().toInt()}})
                                 .toString()
                                 .trimmed();
    QCOMPARE(nome->property("text").toString().trimmed(), esperado);
    // The list has no seller to fill. In the editor the choice must act as a typed client would,
    // so 103 brings seller 3.
    if (editor) // the chosen client's own seller
        QCOMPARE(ed->EdCodVen->text(),
                 Database::scalar(QStringLiteral("Select CodVen From FinCli Where CodCli = :C"),
                                  {{"C", vistos.constLast().toInt()}})
                     .toString());
}

// Prints the credit the list stands on, saves the preview as a PDF and searches the text of its
// page.
void TestCreditoObs::creditReport()
{
    TfmManCre fm;
    fm.show();
    QVERIFY(creLocaliza(&fm, 500, 1));
    QTemporaryDir dir;
    const QString pdf = dir.filePath("credito.pdf");
    int paginas = 0;
    // Queued before F5, because the preview is modal and holds the test until it is closed. The
    // PDF must be written while the preview is open, since its document belongs to it.
    ModalRunner::enqueue([&](QDialog *d) {
        auto *p = qobject_cast<TfmPreview *>(d);
        QVERIFY(p);
        paginas = p->ppViewer->pageCount();
        QVERIFY(p->ppViewer->document()->writePdf(pdf));
        p->bbFim->click();
    });
    QTest::keyClick(fm.grLista, Qt::Key_F5);
    // The count starts at 0, so this also proves that the preview was opened.
    QCOMPARE(paginas, 1);
    std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(pdf);
    QVERIFY(doc);
    QCOMPARE(doc->numPages(), 1);
    // An empty rectangle takes the whole page. simplified joins line breaks and repeated blanks
    // into one, so labels of several words can be found.
    const QString texto = doc->page(0)->text(QRectF()).simplified();
    // The codes are expected with leading zeros, three digits for the company and seven for client
    // and seller: 101 becomes 0000101. The value 150 appears as 150,00.
    for (const char *esperado : {"Credito por Acerto", "Empresa", "001-EMPRESA", "Nro. do Pedido", "500", "01/03/2026",
                                 "0000101-CLIENTE PAULISTA LTDA", "0000002-MARCOS", "Nota Fiscal Emitida No.", "1200",
                                 "AVARIA NA ENTREGA", "Crédito Disponibilizado", "150,00", "Página No."})
        QVERIFY2(texto.contains(QString::fromUtf8(esperado)), qPrintable(QString::fromUtf8(esperado) + " em " + texto));
    // The remarks list prints nothing.
    TfmManObs obs;
    // The remarks list never creates the print button, so its pointer is null.
    QVERIFY(!obs.bImprimir);
}

// The class with Q_OBJECT is declared in a source file, not in a header, so its generated code has
// to be included here, after the declaration.
QUARVEL_TEST_MAIN(TestCreditoObs)
#include "tst_credito_obs.moc"
