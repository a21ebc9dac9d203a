/*
 * Tests the customer return notes against a fresh fixture database per test row, on two levels.
 * Part of the tests call the notascliente functions and the Itens object directly, the others
 * press keys in the list window and in the entry window that F4 or F3 opens from it, and then read
 * the tables back with plain SQL. The key order matters, because leaving a box runs its lookup and
 * leaving the last box of a stage stores the header, the item or the totals. Answers to message
 * boxes and handlers for modal dialogs are queued before the key that brings them up, since the
 * key call does not return until the box is closed. The login context, the rights string and the
 * queued answers are global, so they are set or cleared around each row.
 */
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "Respostas.h"
#include "estrada_nota_cliente_fixture.h"
#include "TestDatabase.h"
#include "controls/FocusColor.h"
#include "controls/ThGrid.h"
#include "lookup/Lookups.h"
#include "lookup/TfmAuxPesquisa.h"
#include "lookup/TfmPsqEst.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/ModalRunner.h"
#include "returns/NotasCliente.h"
#include "returns/TfmManCDc.h"
#include "returns/TfmManDCl.h"
#include "returns/TfmManDc2.h"
#include "services/ContextoLogin.h"
#include "services/Globais.h"

using namespace notascliente;
using estradaNotaCliente::digita;

namespace {
// Company 1 (SP) and its branch 2; clients of SP, RJ (one ICMS rate of its own), MG (two) and one
// without a state; one product with outgoing and incoming rules, one missing from the company's
// items and one missing from its stock; three notes: today's unfinished one (1001), a confirmed
// one with an item (1002) and a cancelled one at the branch (1003).
const char *const NC_FIXTURE = R"sql(
INSERT INTO GerEmp (CODEMP, APEEMP, NOMEMP, SIGUFE, CODFIL) VALUES (1, 'EMPRESA', 'Empresa de Teste', 'SP', 0);
INSERT INTO GerEmp (CODEMP, APEEMP, NOMEMP, SIGUFE, CODFIL) VALUES (2, 'FILIAL', 'Filial de Teste', 'SP', 1);
INSERT INTO GerPar (ID_GERPAR, FLGDEL, SEQIMP) VALUES (1, ' ', 0);
INSERT INTO GerUsu (CODUSU, LOGUSU, NOMUSU, CODEMP, CODGUS) VALUES (5, 'TESTE', 'Usuario de Teste', 1, 1);
INSERT INTO FinVen (CODVEN, APEVEN, NOMVEN) VALUES (7, 'VENDEDOR', 'Vendedor de Teste');
INSERT INTO FinCli (CODCLI, NOMCLI, APECLI, UFFCLI, CODVEN, CGCCLI) VALUES (101, 'CLIENTE PAULISTA LTDA', 'PAULISTA', 'SP', 7, '12345678000195');
INSERT INTO FinCli (CODCLI, NOMCLI, APECLI, UFFCLI, CODVEN) VALUES (102, 'CLIENTE CARIOCA LTDA', 'CARIOCA', 'RJ', 7);
INSERT INTO FinCli (CODCLI, NOMCLI, APECLI, UFFCLI, CODVEN) VALUES (103, 'CLIENTE MINEIRO LTDA', 'MINEIRO', 'MG', 7);
INSERT INTO FinCli (CODCLI, NOMCLI, APECLI, CODVEN) VALUES (104, 'CLIENTE SEM ESTADO', 'SEMUF', 7);
INSERT INTO EstPfa (CODPFA, TIPPFA, DSCPFA, MODPFA, LOCPFA, CODCF1) VALUES ('DEVC', 'Entrada', 'DEVOLUCAO DO CLIENTE', 'Devolucoes', 'Mesmo Estado', '1202');
INSERT INTO EstPfa (CODPFA, TIPPFA, DSCPFA, MODPFA, LOCPFA, CODCF1) VALUES ('DEVF', 'Entrada', 'DEVOLUCAO DE FORA', 'Devolucoes', 'Outros Estados', '2202');
INSERT INTO GerIcm (SIGUFE, PERICM) VALUES ('RJ', 7);
INSERT INTO GerIcm (SIGUFE, PERICM) VALUES ('MG', 7);
INSERT INTO GerIcm (SIGUFE, PERICM) VALUES ('MG', 12);
INSERT INTO EstClp (CODCLP) VALUES ('1');
INSERT INTO EstGru (CODGRU, NOMGRU) VALUES ('001', 'FIXACAO');
INSERT INTO EstSub (CODGRU, CODSUB, NOMSUB) VALUES ('001', '0001', 'PARAFUSOS');
INSERT INTO EstPro (CODCLP, CODGRU, CODSUB, CODPRO, DSCPRO, CODUNS, IPISAI, IPITSD, ICMSAI, ICMTSD, IPIENT, IPITEN, ICMENT, ICMTEN)
  VALUES ('1', '001', '0001', '00001', 'PARAFUSO SEXTAVADO', 'PC', 'IPI05', 'Saida', 'ICM18', 'Saida', 'IPI10', 'Entrada', 'ICM12', 'Entrada');
INSERT INTO EstPro (CODCLP, CODGRU, CODSUB, CODPRO, DSCPRO, CODUNS, ICMSAI, ICMTSD) VALUES ('1', '001', '0001', '00002', 'ARRUELA', 'PC', 'ICM18', 'Saida');
INSERT INTO EstPro (CODCLP, CODGRU, CODSUB, CODPRO, DSCPRO, CODUNS, ICMSAI, ICMTSD) VALUES ('1', '001', '0001', '00003', 'PORCA', 'PC', 'ICM18', 'Saida');
INSERT INTO EstIcm (ID_ESTICM, CODICM, TIPICM, PERICM, CODST1, CODST2) VALUES (1, 'ICM18', 'Saida', 18, '0', '00');
INSERT INTO EstIcm (ID_ESTICM, CODICM, TIPICM, PERICM, CODST1, CODST2) VALUES (2, 'ICM12', 'Entrada', 12, '0', '20');
INSERT INTO EstIpi (CODIPI, TIPIPI, PERIPI) VALUES ('IPI05', 'Saida', 5);
INSERT INTO EstIpi (CODIPI, TIPIPI, PERIPI) VALUES ('IPI10', 'Entrada', 10);
INSERT INTO EstIte (CODEMP, CODCLP, CODGRU, CODSUB, CODPRO, VPFITE) VALUES (1, '1', '001', '0001', '00001', 2.5);
INSERT INTO EstIte (CODEMP, CODCLP, CODGRU, CODSUB, CODPRO, VPFITE) VALUES (1, '1', '001', '0001', '00003', 1);
INSERT INTO EstQte (CODEMP, CODCLP, CODGRU, CODSUB, CODPRO) VALUES (1, '1', '001', '0001', '00001');
INSERT INTO FatDCl (CODEMP, DTEGER, NUMGER, SITGER, TIPPFA, NRONFS, DTEFAT, HREFAT, CODCLI, CODVEN, UFEGER, CODPFA, FLGSIN, CODCF1, SEQGER)
  VALUES (1, CURRENT_DATE, 0, 'Nao Concluido', 'Entrada', 1001, CURRENT_DATE, '08:00:00', 101, 7, 'SP', 'DEVC', 'Sim', '1202', 'A1');
INSERT INTO FatDCl (CODEMP, DTEGER, NUMGER, SITGER, TIPPFA, NRONFS, DTEFAT, HREFAT, CODCLI, CODVEN, UFEGER, CODPFA, FLGSIN, CODCF1, SEQGER)
  VALUES (1, '2026-01-10', 0, 'Nao Concluido', 'Entrada', 1002, '2026-01-09', '09:00:00', 102, 7, 'RJ', 'DEVF', 'Sim', '2202', 'A2');
INSERT INTO FatDCl (CODEMP, DTEGER, NUMGER, SITGER, TIPPFA, NRONFS, DTEFAT, HREFAT, CODCLI, CODVEN, UFEGER, CODPFA, FLGSIN, CODCF1, SEQGER)
  VALUES (2, '2026-01-11', 0, 'Nao Concluido', 'Saida', 1003, '2026-01-11', '10:00:00', 103, 7, 'MG', 'DEVF', 'Sim', '2202', 'A3');
INSERT INTO FatDc2 (CODEMP, DTEGER, NUMGER, CODCLP, CODGRU, CODSUB, CODPRO, DESGE2, QTPGE2, VLUGE2, ICMGE2, TOTITE)
  SELECT CODEMP, DTEGER, NUMGER, '1', '001', '0001', '00001', 'PARAFUSO SEXTAVADO', 4, 2.5, 18, 10 FROM FatDCl WHERE NRONFS = 1002;
INSERT INTO FatDc2 (CODEMP, DTEGER, NUMGER, CODCLP, CODGRU, CODSUB, CODPRO, DESGE2, QTPGE2, VLUGE2, ICMGE2, TOTITE)
  SELECT CODEMP, DTEGER, NUMGER, '9', '999', '9999', '99999', 'FRETE', 1, 5, 0, 5 FROM FatDCl WHERE NRONFS = 1003;
UPDATE FatDCl SET SITGER = 'Faturado' WHERE NRONFS IN (1002, 1003);
UPDATE FatDCl SET SITGER = 'Cancelado', OBCGER = 'ERRO' WHERE NRONFS = 1003;
)sql";

// Reads a single value straight from the tables, past the windows and their datasets, so a test
// compares what was stored and not what a form still shows.
QVariant ncUm(const QString &sql, const QVariantMap &p = {}) { return Database::cleaned(Database::scalar(sql, p)); }

// Inserted notes carry NumGer 0 and get their real number from the database, so a test that knows
// a note only by its NroNfs looks the key up here. An unknown number gives a default Chave, which
// the valida() check in entryByKeys is there to catch.
Chave ncChaveDe(int nroNfs)
{
    QSqlQuery q = Database::exec("Select CodEmp, DteGer, NumGer From FatDCl Where NroNfs = :N", {{"N", nroNfs}});
    return q.next() ? Chave{q.value(0).toInt(), q.value(1).toDate(), q.value(2).toInt()} : Chave{};
}

// The trimmed state lets callers compare with the bare word whatever padding the column adds. A
// note that no longer exists comes out as an empty string, and deleteAndCancel uses that to
// recognise a deletion.
QString ncSit(int nroNfs) { return ncUm("Select SitGer From FatDCl Where NroNfs = :N", {{"N", nroNfs}}).toString().trimmed(); }

/// A header stored through the repository: the client's state and seller, the note's type.
Cabecalho ncCabecalho(const QString &tipo, int codCli, int nroNfs = 2001)
{
    // Starts from the same defaults the entry uses, such as the company of the login and the issue
    // date, so callers name only what their case varies.
    Cabecalho c = novo(ContextoAtual());
    c.tipPfa = tipo;
    c.nroNfs = nroNfs;
    c.codCli = codCli;
    // Fills the state and the seller through the two pointers, for example SP and 7 for client
    // 101. It has to run before the next line, which picks the profile from the state.
    nomeCliente(codCli, &c.ufeGer, &c.codVen);
    // DEVC is the fixture's profile for the same state and DEVF the one for other states: client
    // 101 (SP) gets DEVC, clients 102 (RJ) and 103 (MG) get DEVF.
    c.codPfa = c.ufeGer == QLatin1String("SP") ? "DEVC" : "DEVF";
    // With nullptr as second argument the header goes in as a new note, and the returned copy
    // carries the key the database gave it. Callers need that key to build their Itens.
    return gravaCabecalho(c, nullptr, "SSSSS", 5);
}

/// A new note's header typed and stored (client, profile) in a list of its own; the entry waits
/// on the first item.
TfmManDc2 *ncEntradaNoItem(int nroNfs, int codCli = 101, const QString &padrao = QStringLiteral("DEVC"))
{
    // Nothing here deletes the window. It has to outlive this function because the entry works on
    // it, and cleanup() removes whichever of the two is still there.
    auto *fm = new TfmManDCl;
    fm->show();
    return estradaNotaCliente::entradaNoItem(fm, nroNfs, codCli, padrao);
}
} // namespace

// Qt Test calls the private slots in order of declaration, feeds each test the rows of the slot
// with the same name plus _data, and runs init() and cleanup() around each row. A test may
// therefore confirm, cancel or delete the fixture's notes without disturbing the next row. A new
// test needs its slot declared here, with its _data slot if it fetches columns.
class TestNotasCliente : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void insertTag_data();
    void insertTag();
    void headerChecks_data();
    void headerChecks();
    void itemRulesOfTheDirection_data();
    void itemRulesOfTheDirection();
    void refusedProductLeavesTheItem_data();
    void refusedProductLeavesTheItem();
    void itemsKeepTheCounters();
    void databaseRefuses_data();
    void databaseRefuses();
    void typedTotalsAgainstItems_data();
    void typedTotalsAgainstItems();
    void listFilters_data();
    void listFilters();
    void entryByKeys();
    void abandonRemovesTheHeader_data();
    void abandonRemovesTheHeader();
    void refusedNoteClosesTheEntry_data();
    void refusedNoteClosesTheEntry();
    void deleteAndCancel_data();
    void deleteAndCancel();
    void corrections_data();
    void corrections();
    void itemSearches_data();
    void itemSearches();
    void stockInquiry_data();
    void stockInquiry();
    void profileSearchOfTheLocation_data();
    void profileSearchOfTheLocation();
    void searchesOnTheItems_data();
    void searchesOnTheItems();
    void enterOnAnItem_data();
    void enterOnAnItem();
    void gridKeysOnTheItems_data();
    void gridKeysOnTheItems();
    void companyOfTheRestrictedMode_data();
    void companyOfTheRestrictedMode();
    void keyHints_data();
    void keyHints();
    void decimalsAsTyped_data();
    void decimalsAsTyped();

private:
    // Held by pointer so that init() can build a new database for each row and cleanup() can
    // choose the moment it goes, which must be after the windows.
    std::unique_ptr<TestDatabase> m_db;
};

// Runs before each data row. It puts back whatever an earlier row may have changed: the tables,
// the login context and the rights.
void TestNotasCliente::init()
{
    m_db = std::make_unique<TestDatabase>(false, QString::fromUtf8(NC_FIXTURE));
    // User 5 and company 1 of state SP match the fixture's rows. Several expectations rest on
    // them: the user recorded on a cancelled note, the company a new note starts with, and which
    // clients count as being in the same state.
    ContextoAtual().codUsu = 5;
    ContextoAtual().codEmp = 1;
    ContextoAtual().ufEmp = "SP";
    // Ordinary mode, without the restriction to one company or to the branches. Tests of the
    // restricted mode write FlgDel and SeqImp to GerPar instead, and do so before they open a
    // window.
    ContextoAtual().flgDel.clear();
    ContextoAtual().seqImp = 0;
    // One letter per right, S granted and N refused. The test rows show the first three positions:
    // NSSSS refuses inclusion, SNSSS alteration and SSNSS deletion. deleteAndCancel and
    // corrections overwrite this global, hence the reset for each row.
    gDireitos = QStringLiteral("SSSSS");
}

// Also runs when a test stopped at a failed check, so it cannot count on the windows having been
// closed by the test itself.
void TestNotasCliente::cleanup()
{
    // The record of shown messages must start empty too: refusedNoteClosesTheEntry expects exactly
    // one message in each of its two rows.
    Respostas::limpa();
    // The entry first (it repositions its list when it goes), then the lists; a window may take
    // another along, so each is looked at again before it is deleted.
    QList<QPointer<QWidget>> entradas, listas;
    // The windows are gathered first and deleted afterwards, so that the loop does not walk over
    // widgets that its own deletions are removing. Looking through the whole application also
    // finds windows left behind by a test that returned early.
    for (QWidget *w : QApplication::allWidgets()) {
        if (qobject_cast<TfmManDc2 *>(w))
            entradas << w;
        else if (qobject_cast<TfmManDCl *>(w))
            listas << w;
    }
    // A QPointer turns null when its window has already gone with another one, and deleting null
    // does nothing, so no window is deleted twice.
    for (const QPointer<QWidget> &w : std::as_const(entradas))
        delete w.data();
    for (const QPointer<QWidget> &w : std::as_const(listas))
        delete w.data();
    // The database goes last, because the windows hold datasets on it and the entry still
    // repositions its list while it is being destroyed.
    m_db.reset();
}

// The tag is a fixed-width string made of date, time, user and a random number. The rows cover a
// case where each part needs leading zeros and one where the parts fill their width.
void TestNotasCliente::insertTag_data()
{
    QTest::addColumn<QDateTime>("momento");
    QTest::addColumn<int>("usuario");
    QTest::addColumn<int>("aleatorio");
    QTest::addColumn<QString>("esperada");
    // Reads as 04032026 (day, month, year), 050607 (time), 005 (user) and 00042 (random number): 8
    // + 6 + 3 + 5 = 22 characters.
    QTest::newRow("zeros a esquerda") << QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)) << 5 << 42 << "0403202605060700500042";
    // User 999 fills its three digits and 49999 its five, so nothing is padded and the length is
    // still 22.
    QTest::newRow("maiores") << QDateTime(QDate(2026, 12, 31), QTime(23, 59, 58)) << 999 << 49999 << "3112202623595899949999";
}

// The function with explicit arguments can be compared character by character, which is why
// moment, user and random number are passed in.
void TestNotasCliente::insertTag()
{
    QFETCH(QDateTime, momento);
    QFETCH(int, usuario);
    QFETCH(int, aleatorio);
    QFETCH(QString, esperada);
    QCOMPARE(tagInsercao(momento, usuario, aleatorio), esperada);
    // This variant is given the user alone, so its text cannot be foretold and just the length is
    // checked. The entry finds a newly inserted header by this tag, so the length matters to the
    // stored column as well.
    QCOMPARE(novaTag(5).size(), 22);
}

// The column "sem" names the one field that is emptied before the check. An empty message means
// the header is accepted, and "campo" is the field the refusal points to, empty when it concerns a
// right and not a field.
void TestNotasCliente::headerChecks_data()
{
    QTest::addColumn<bool>("novo");
    QTest::addColumn<QString>("sem");
    QTest::addColumn<QString>("direitos");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("campo");
    const QString obrig = "Campo de Preenchimento Obrigatorio não Informado.";
    QTest::newRow("completo") << true << "" << "SSSSS" << "" << "";
    QTest::newRow("sem emissao") << true << "DTEFAT" << "SSSSS" << obrig << "DTEFAT";
    QTest::newRow("sem numero") << true << "NRONFS" << "SSSSS" << obrig << "NRONFS";
    QTest::newRow("sem cliente") << true << "CODCLI" << "SSSSS" << obrig << "CODCLI";
    QTest::newRow("sem vendedor") << true << "CODVEN" << "SSSSS" << obrig << "CODVEN";
    QTest::newRow("sem padrao") << true << "CODPFA" << "SSSSS" << obrig << "CODPFA";
    // The state is not typed but comes with the client, so its absence is reported on the client's
    // field, with a message about the client's billing address.
    QTest::newRow("sem estado") << true << "UFEGER" << "SSSSS"
                                << "Endereço de Faturamento do Cliente Esta Incompleto." << "CODCLI";
    // Inclusion and alteration are separate rights: a new note asks for the first letter, a note
    // stored again for the second, as the last row shows.
    QTest::newRow("sem direito de incluir") << true << "" << "NSSSS" << "Usuario não Possui Direito de Inclusão." << "";
    // An unfinished note stored again needs only the issue date and the number.
    QTest::newRow("inacabada sem cliente") << false << "CODCLI" << "SSSSS" << "" << "";
    QTest::newRow("inacabada sem numero") << false << "NRONFS" << "SSSSS" << obrig << "NRONFS";
    QTest::newRow("inacabada sem direito de alterar") << false << "" << "SNSSS" << "Usuario não Possui Direito de Alteração." << "";
}

// Builds a complete header, takes one field away, and compares the refusal. New headers are then
// really stored, to show that storing and checking agree.
void TestNotasCliente::headerChecks()
{
    QFETCH(bool, novo);
    QFETCH(QString, sem);
    QFETCH(QString, direitos);
    QFETCH(QString, mensagem);
    QFETCH(QString, campo);
    // The qualified name is needed because the local bool "novo" hides the function. The issue
    // date comes from this call: the complete row passes although the test sets no date.
    Cabecalho c = notascliente::novo(ContextoAtual());
    c.nroNfs = 10;
    c.codCli = 101;
    c.codVen = 7;
    c.codPfa = "DEVC";
    c.ufeGer = "SP";
    if (sem == "DTEFAT")
        c.dteFat = QDate();
    if (sem == "NRONFS")
        c.nroNfs = 0;
    if (sem == "CODCLI")
        c.codCli = 0;
    if (sem == "CODVEN")
        c.codVen = 0;
    if (sem == "CODPFA")
        c.codPfa.clear();
    if (sem == "UFEGER")
        c.ufeGer.clear();
    // An empty optional means accepted. The two comparisons below map it to empty strings, so
    // accepted and refused rows share the same code.
    const std::optional<Recusa> r = confereCabecalho(c, novo, direitos);
    QCOMPARE(r ? r->mensagem : QString(), mensagem);
    QCOMPARE(r ? r->campo : QString(), campo);
    // Rows for an unfinished note end at the check, because this header was never inserted and has
    // no stored note behind it to update.
    if (novo && !r) {
        // Stored: the database numbers it, and the entry finds it again by its tag.
        const Cabecalho g = gravaCabecalho(c, nullptr, direitos, 5);
        QVERIFY(g.chave.numGer > 0);
        QCOMPARE(g.sitGer, QString("Nao Concluido"));
        QCOMPARE(g.seqGer.size(), 22);
        QCOMPARE(g.nroNfs, 10);
    }
    // Storing repeats the check by itself and throws, so a caller that forgets to ask
    // confereCabecalho first still cannot insert an incomplete header or one without the right.
    if (novo && r)
        QVERIFY_THROWS_EXCEPTION(RefusedValueError, gravaCabecalho(c, nullptr, direitos, 5));
}

// The product has two sets of rules: ICM18 and IPI05 for outgoing notes, ICM12 and IPI10 for
// incoming ones. The note's type chooses the set, and the client's state may then replace the ICMS
// rate alone; the rule code and the tax situation stay those of the rule.
void TestNotasCliente::itemRulesOfTheDirection_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<int>("cliente");
    QTest::addColumn<QString>("regIcm");
    QTest::addColumn<int>("icms");
    QTest::addColumn<QString>("regIpi");
    QTest::addColumn<int>("ipi");
    QTest::addColumn<QString>("st2");
    // Client 101 is in SP like the company, so no state rate enters: ICM18 gives 18 and situation
    // 00, IPI05 gives 5.
    QTest::newRow("saida no estado: regras de saida") << "Saida" << 101 << "ICM18" << 18 << "IPI05" << 5 << "00";
    QTest::newRow("entrada no estado: regras de entrada") << "Entrada" << 101 << "ICM12" << 12 << "IPI10" << 10 << "20";
    // Another state with exactly one rate of its own: that rate, whatever the rule says.
    QTest::newRow("entrada RJ: aliquota unica do estado") << "Entrada" << 102 << "ICM12" << 7 << "IPI10" << 10 << "20";
    // RJ has a single GerIcm row, at 7, so 18 becomes 7 while REGICM remains ICM18 and CODST2
    // remains 00.
    QTest::newRow("saida RJ: aliquota unica do estado") << "Saida" << 102 << "ICM18" << 7 << "IPI05" << 5 << "00";
    // Two rates: the rule's stands.
    QTest::newRow("entrada MG: duas aliquotas") << "Entrada" << 103 << "ICM12" << 12 << "IPI10" << 10 << "20";
}

// Runs the item's exits as the entry would, one box after the other, and then compares the
// defaults the product brought.
void TestNotasCliente::itemRulesOfTheDirection()
{
    QFETCH(QString, tipo);
    QFETCH(int, cliente);
    QFETCH(QString, regIcm);
    QFETCH(int, icms);
    QFETCH(QString, regIpi);
    QFETCH(int, ipi);
    QFETCH(QString, st2);
    const Cabecalho c = ncCabecalho(tipo, cliente);
    Itens itens(c.chave);
    // Tells the items how many ICMS rates the client's state has as seen from SP: the fixture
    // holds one for RJ and two for MG. It must be set before saiProduto, which decides there
    // between the state's rate and the rule's; without it the RJ rows could not expect 7.
    itens.defineQtdRegraUf(qtdRegraUf(c.ufeGer, "SP"));
    QVariantMap item = itens.novoItem();
    // Short codes, as a person types them. The class is left as novoItem gave it, and the exits
    // widen the others: 1 becomes 001 for the group, 0001 for the subgroup and 00001 for the
    // product.
    item["CODGRU"] = "1";
    item["CODSUB"] = "1";
    item["CODPRO"] = "1";
    // The exits run in the order of the boxes, since each code is looked up under the ones before
    // it. An exit returns a refusal or nothing, so the negation means it passed.
    QVERIFY(!itens.saiClasse(item));
    QVERIFY(!itens.saiGrupo(item));
    QVERIFY(!itens.saiSubgrupo(item));
    const std::optional<Recusa> r = itens.saiProduto(item);
    // Prints the refusal's own text on failure; a bare check would report just that something was
    // refused.
    QVERIFY2(!r, r ? qPrintable(r->mensagem) : "");
    QCOMPARE(item["CODGRU"].toString(), QString("001"));
    QCOMPARE(item["CODPRO"].toString(), QString("00001"));
    QCOMPARE(item["DESGE2"].toString(), QString("PARAFUSO SEXTAVADO"));
    QCOMPARE(item["CODUND"].toString(), QString("PC"));
    QCOMPARE(item["REGICM"].toString(), regIcm);
    QCOMPARE(item["REGIPI"].toString(), regIpi);
    QCOMPARE(item["ICMGE2"].value<Decimal>(), Decimal(icms));
    QCOMPARE(item["IPIGE2"].value<Decimal>(), Decimal(ipi));
    QCOMPARE(item["CODST2"].toString(), st2);
    // 25 units with one decimal place is 2.5, the price in the item's row for company 1 (EstIte).
    // Building it from units avoids a binary fraction.
    QCOMPARE(item["VLUGE2"].value<Decimal>(), Decimal::fromUnits(25, 1));
}

// Each code fails one lookup further on: 9 is not in EstPro, 2 is there but has no EstIte row for
// company 1, and 3 has that row but none in EstQte. Adding one of these rows to the fixture would
// change the expected message.
void TestNotasCliente::refusedProductLeavesTheItem_data()
{
    QTest::addColumn<QString>("produto");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("sem produto") << "9" << "Item Informado não Encontrado.";
    QTest::newRow("fora da empresa") << "2" << "Item Informado não Encontrado na Empresa.";
    QTest::newRow("fora do estoque") << "3" << "Item Informado não Encontrado no Estoque da Empresa.";
}

// A refusal has to leave the item untouched, so that a half-filled line cannot be stored later
// with the tax rule or price of a product that was turned down.
void TestNotasCliente::refusedProductLeavesTheItem()
{
    QFETCH(QString, produto);
    QFETCH(QString, mensagem);
    const Cabecalho c = ncCabecalho("Entrada", 101);
    Itens itens(c.chave);
    QVariantMap item = itens.novoItem();
    // Group and subgroup are given at full width because their exits are not run here; the
    // product's own exit receives the short code.
    item["CODGRU"] = "001";
    item["CODSUB"] = "0001";
    item["CODPRO"] = produto;
    const std::optional<Recusa> r = itens.saiProduto(item);
    QVERIFY(r);
    QCOMPARE(r->mensagem, mensagem);
    // The checks run whole before any default is applied: the item keeps what it had.
    QCOMPARE(item["DESGE2"].toString(), QString());
    QCOMPARE(item.value("REGICM").toString(), QString());
    QCOMPARE(item["ICMGE2"].value<Decimal>(), Decimal());
    QCOMPARE(item["VLUGE2"].value<Decimal>(), Decimal());
}

// Follows the counters of one note while three kinds of item are added and one is deleted: the
// line number, the item count, the last sequence given, and the totals the database keeps on the
// header.
void TestNotasCliente::itemsKeepTheCounters()
{
    const Cabecalho c = ncCabecalho("Entrada", 101);
    Itens itens(c.chave);
    // A text line, a free item and a product.
    QVariantMap texto = itens.novoItem();
    texto["CODCLP"] = "8";
    QVERIFY(!itens.saiClasse(texto));
    // A text line consists of its description, so storing it blank is refused on that field. The
    // optional is read without a test of its own, since a refusal is what this line expects.
    QCOMPARE(itens.confereGravacao(texto)->campo, QString("DESGE2"));
    texto["DESGE2"] = "DEVOLUCAO PARCIAL";
    itens.grava(texto);
    QVariantMap livre = itens.novoItem();
    livre["CODCLP"] = "9";
    QVERIFY(!itens.saiClasse(livre));
    livre["DESGE2"] = "FRETE";
    // A free item at 0 is saved: its quantity and value are not asked for.
    QVERIFY(!itens.saiQuantidade(livre));
    itens.grava(livre);
    QVariantMap produto = itens.novoItem();
    QCOMPARE(produto["NROGE2"].toInt(), 3);
    produto["CODGRU"] = "001";
    produto["CODSUB"] = "0001";
    produto["CODPRO"] = "00001";
    QVERIFY(!itens.saiProduto(produto));
    produto["QTPGE2"] = QVariant::fromValue(Decimal(4));
    QVERIFY(!itens.saiQuantidade(produto));
    // The quantity's exit works out the line total: 4 at the default price of 2.50 gives 10.
    QCOMPARE(produto["TOTITE"].value<Decimal>(), Decimal(10));
    const QVariantMap gravado = itens.grava(produto);
    QCOMPARE(gravado["NROGE2"].toInt(), 3);
    // The count and the last sequence are equal as long as nothing has been deleted; after the
    // deletion below they part, with the count at 2 and the sequence still leading to 4.
    QCOMPARE(itens.cabecalho().qtiGer, 3);
    QCOMPARE(itens.cabecalho().seqIte, 3);
    // The database's totals: 4 × 2.50 and its IPI of 10 %.
    QCOMPARE(itens.cabecalho().totIte, Decimal(10));
    // 10 for the goods plus 10 % IPI of the incoming rule (1) makes 11. The text line and the free
    // item at 0 add nothing.
    QCOMPARE(itens.cabecalho().totGer, Decimal(11));
    // Deleting the first line moves the others up.
    itens.exclui(itens.leItens().first());
    const QList<QVariantMap> restantes = itens.leItens();
    QCOMPARE(restantes.size(), 2);
    QCOMPARE(restantes.at(0)["NROGE2"].toInt(), 1);
    QCOMPARE(restantes.at(1)["NROGE2"].toInt(), 2);
    QCOMPARE(itens.cabecalho().qtiGer, 2);
    // A new item after a delete takes a fresh sequence.
    QCOMPARE(itens.novoItem()["SEQGE2"].toInt(), 4);
}

// Statements sent directly, past the repository and the windows, to show that the database itself
// enforces the life of a note: it is born unfinished, is confirmed only with items, is cancelled
// only after confirmation and with a reason, and does not go back.
void TestNotasCliente::databaseRefuses_data()
{
    QTest::addColumn<QString>("sql");
    QTest::newRow("excluir confirmada") << "Delete From FatDCl Where NroNfs = 1002";
    QTest::newRow("excluir cancelada") << "Delete From FatDCl Where NroNfs = 1003";
    QTest::newRow("cancelada volta a faturada") << "Update FatDCl Set SitGer = 'Faturado' Where NroNfs = 1003";
    QTest::newRow("confirmada volta") << "Update FatDCl Set SitGer = 'Nao Concluido' Where NroNfs = 1002";
    QTest::newRow("confirmar sem itens") << "Update FatDCl Set SitGer = 'Faturado' Where NroNfs = 1001";
    QTest::newRow("cancelar sem motivo") << "Update FatDCl Set SitGer = 'Cancelado' Where NroNfs = 1002";
    QTest::newRow("cancelar inacabada") << "Update FatDCl Set SitGer = 'Cancelado', ObcGer = 'X' Where NroNfs = 1001";
    QTest::newRow("item em nota confirmada")
        << "Insert Into FatDc2 (CodEmp, DteGer, NumGer, CodClp, DesGe2) Select CodEmp, DteGer, NumGer, '8', 'X' From FatDCl Where NroNfs = 1002";
    QTest::newRow("excluir item de nota confirmada")
        << "Delete From FatDc2 i Where Exists (Select 1 From FatDCl h Where h.NroNfs = 1002 and h.NumGer = i.NumGer)";
    QTest::newRow("incluir ja confirmada")
        << "Insert Into FatDCl (CodEmp, DteGer, NumGer, SitGer) Values (1, CURRENT_DATE, 0, 'Faturado')";
}

// Besides the exception, it checks that nothing moved: the number of notes and their states must
// be the same before and after the refused statement.
void TestNotasCliente::databaseRefuses()
{
    QFETCH(QString, sql);
    const int antes = ncUm("Select Count(*) From FatDCl").toInt();
    // The inner query sorts by note number so that the joined text has the same order both times
    // and two equal sets of states compare as equal.
    const QString estados = ncUm("Select List(SitGer) From (Select SitGer From FatDCl Order by NroNfs)").toString();
    QVERIFY_THROWS_EXCEPTION(DbError, Database::exec(sql));
    QCOMPARE(ncUm("Select Count(*) From FatDCl").toInt(), antes);
    QCOMPARE(ncUm("Select List(SitGer) From (Select SitGer From FatDCl Order by NroNfs)").toString(), estados);
}

// The items give 10 for the products and 11 for the note with IPI. The typed amounts use the
// decimal comma, and each one that departs from its computed counterpart yields one line.
void TestNotasCliente::typedTotalsAgainstItems_data()
{
    QTest::addColumn<QString>("produtos");
    QTest::addColumn<QString>("nota");
    QTest::addColumn<int>("linhas");
    QTest::newRow("iguais") << "10" << "11" << 0;
    QTest::newRow("produtos diferem") << "9,5" << "11" << 1;
    QTest::newRow("ambos diferem") << "0" << "0" << 2;
}

// Stores one product, types the totals of the customer's document over the note, and counts the
// differences reported between typed and computed amounts.
void TestNotasCliente::typedTotalsAgainstItems()
{
    QFETCH(QString, produtos);
    QFETCH(QString, nota);
    QFETCH(int, linhas);
    const Cabecalho c = ncCabecalho("Entrada", 101);
    Itens itens(c.chave);
    QVariantMap p = itens.novoItem();
    p["CODGRU"] = "001";
    p["CODSUB"] = "0001";
    p["CODPRO"] = "00001";
    QVERIFY(!itens.saiProduto(p));
    p["QTPGE2"] = QVariant::fromValue(Decimal(4));
    // The quantity's exit is not run here, so the 10,00 expected further down has to come from
    // storing the item.
    itens.grava(p);
    Cabecalho lido;
    // The header returned at the start is older than the item and lacks its totals, so it is read
    // again. This fresh copy is also the "before" version handed to gravaTotais.
    QVERIFY(le(c.chave, lido));
    Cabecalho novos = lido;
    novos.totIt1 = *Decimal::parse(produtos);
    novos.totGe1 = *Decimal::parse(nota);
    const Cabecalho g = gravaTotais(novos, lido);
    // Amounts are kept with two decimals, so the typed value is rounded before it is compared with
    // what came back.
    QCOMPARE(g.totIt1, novos.totIt1.rounded(2));
    const QStringList dif = diferencasTotais(g);
    QCOMPARE(dif.size(), linhas);
    // The products line is reported ahead of the note's total: it is the first in both rows that
    // have differences.
    if (linhas > 0)
        QVERIFY(dif.first().contains("pelos itens 10,00"));
}

// Each row sets one filter and the number of notes it should leave. The last three columns are the
// restricted mode, written to GerPar, and the expected count.
void TestNotasCliente::listFilters_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<int>("status"); // 0 Nao Concluido, 1 Faturado, 2 Cancelado, 3 Todos
    QTest::addColumn<QString>("flgDel");
    QTest::addColumn<int>("seqImp");
    QTest::addColumn<int>("esperado");
    QTest::newRow("todas") << "" << "" << 3 << " " << 0 << 3;
    QTest::newRow("faturadas") << "" << "" << 1 << " " << 0 << 1;
    QTest::newRow("canceladas") << "" << "" << 2 << " " << 0 << 1;
    QTest::newRow("nota 1002") << "EdPsqNroNfs" << "1002" << 3 << " " << 0 << 1;
    QTest::newRow("cliente 101") << "EdPsqCodCli" << "101" << 3 << " " << 0 << 1;
    QTest::newRow("padrao DEVF") << "EdPsqCodPfa" << "DEVF" << 3 << " " << 0 << 2;
    // The date is compared with the issue date, not the entry date. Note 1002 was entered on
    // 10/01/2026 but issued the day before, so it drops out and 1001 and 1003 remain.
    QTest::newRow("emitidas desde") << "EdPsqDteFa1" << "10/01/2026" << 3 << " " << 0 << 2;
    // Just note 1002 reaches the limit: 4 × 2.50 is 10, while 1001 has no items and 1003 totals 5.
    QTest::newRow("total a partir de 10") << "EdPsqTotGe1" << "10" << 3 << " " << 0 << 1;
    // With the flag at "*", a SeqImp above 0 names the one company shown, here 1 with notes 1001
    // and 1002. With 0 it means branches only, which leaves note 1003 of company 2.
    QTest::newRow("so a empresa 1") << "" << "" << 3 << "*" << 1 << 2;
    QTest::newRow("so as filiais") << "" << "" << 3 << "*" << 0 << 1;
}

// Compares the count twice: as the window opens and after a search with the row's filter.
void TestNotasCliente::listFilters()
{
    QFETCH(QString, campo);
    QFETCH(QString, valor);
    QFETCH(int, status);
    QFETCH(QString, flgDel);
    QFETCH(int, seqImp);
    QFETCH(int, esperado);
    // The mode is written before the window is created, because the very first listing already has
    // to respect it.
    Database::exec("Update GerPar Set FlgDel = :F, SeqImp = :S", {{"F", flgDel}, {"S", seqImp}});
    auto *fm = new TfmManDCl;
    fm->show();
    QCOMPARE(fm->windowTitle(), QString("Notas Emitidas pelo Cliente"));
    // Opened on the notes entered today (of the companies the mode lets through).
    QCOMPARE(fm->FatDCl->recordCount(), flgDel == "*" && seqImp == 0 ? 0 : 1);
    if (!campo.isEmpty())
        fm->findChild<QLineEdit *>(campo)->setText(valor);
    // The button ids are the numbers of the status column, so reordering the group would silently
    // change which status a row tests.
    fm->rgStatus->button(status)->setChecked(true);
    // The search replaces the opening limit to today's notes: the row without a filter finds the
    // three notes of the fixture.
    QTest::mouseClick(fm->bbPesquisa, Qt::LeftButton);
    QCOMPARE(fm->FatDCl->recordCount(), esperado);
    fm->close();
}

// One whole note by keyboard: the header, a product, a text line, a free item, the typed totals,
// the confirmation, the start of the next note and the abandoning of that one. The steps build on
// each other, so a failure early on makes the later checks meaningless.
void TestNotasCliente::entryByKeys()
{
    auto *fm = new TfmManDCl;
    fm->show();
    QTest::keyClick(fm->grDCl, Qt::Key_F4);
    // A guarded pointer, because the entry goes away on its own when it is abandoned and the test
    // has to notice that near the end.
    QPointer<TfmManDc2> ed = fm->entrada();
    QVERIFY(ed);
    // The list is narrowed to no note while the entry is open; F4 again brings the entry forward.
    QCOMPARE(fm->FatDCl->recordCount(), 0);
    QTest::keyClick(fm->grDCl, Qt::Key_F4);
    QCOMPARE(fm->entrada(), ed.data());
    QCOMPARE(ed->EdTipPfa->currentText(), QString("Entrada"));
    QCOMPARE(ed->EdFrtGer->currentText(), QString("FOB"));
    QCOMPARE(ed->EdCodEmp->text(), QString("1"));
    // The number stays 0 until the header has been stored, as the database assigns it.
    QCOMPARE(ed->pnNumGer->text(), QString("0"));
    // The header, field by field.
    digita(ed->EdNroNfs, "5001");
    // Enter alone leaves a box with the value it already has, here the default company, and still
    // runs its exit, which fills in the company's name.
    QTest::keyClick(ed->EdCodEmp, Qt::Key_Return);
    QCOMPARE(ed->pnApeEmp->text(), QString("EMPRESA"));
    QTest::keyClick(ed->EdDteFat, Qt::Key_Return);
    digita(ed->EdCodCli, "101");
    QCOMPARE(ed->pnNomCli->text(), QString("CLIENTE PAULISTA LTDA"));
    QCOMPARE(ed->pnCgcCli->text(), QString("12.345.678/0001-95"));
    // The seller was not typed; it came with the client.
    QCOMPARE(ed->EdCodVen->text(), QString("7"));
    QTest::keyClick(ed->EdCodVen, Qt::Key_Return);
    QTest::keyClick(ed->EdFrtGer, Qt::Key_Return);
    digita(ed->EdCodPfa, "DEVC");
    QCOMPARE(ed->pnDscPfa->text(), QString("DEVOLUCAO DO CLIENTE"));
    // The series is the last box of the header, so leaving it stores the note.
    digita(ed->EdSerNot, "1");
    // Stored: numbered by the database, found by its tag; the first item starts.
    const Chave k = ncChaveDe(5001);
    QVERIFY(k.valida());
    QCOMPARE(ed->pnNumGer->text(), QString::number(k.numGer));
    QCOMPARE(ncSit(5001), QString("Nao Concluido"));
    // The fiscal code was not typed either; it belongs to the profile DEVC.
    QCOMPARE(ncUm("Select CodCf1 From FatDCl Where NroNfs = 5001").toString().trimmed(), QString("1202"));
    QVERIFY(ed->editandoItem());
    // Line number over number of lines, and the item being started counts in both: the first one
    // shows 0001/0001 before anything is saved.
    QCOMPARE(ed->pnNroGe2->text(), QString("0001/0001"));
    QCOMPARE(ed->focusWidget(), ed->EdCodClp);
    // A product of class 1: the incoming rules of an entry note.
    digita(ed->EdCodClp, "1");
    digita(ed->EdCodGru, "1");
    digita(ed->EdCodSub, "1");
    digita(ed->EdCodPro, "1");
    // 12 is the incoming rule's rate. The client is in SP, so no state rate replaces it.
    QCOMPARE(ed->EdIcmGe2->text(), QString("12,0000"));
    QCOMPARE(ed->focusWidget(), ed->EdQtpGe2);
    digita(ed->EdQtpGe2, "4");
    QCOMPARE(ed->EdTotIte->text(), QString("10,00"));
    // For a product, leaving the unit box stores the line; description and remark are not visited.
    // The order is that of the boxes on the form.
    for (QLineEdit *e : {ed->EdVluGe2, ed->EdIpiGe2, ed->EdIcmGe2, ed->EdCodSt1, ed->EdCodSt2, ed->EdCodUnd})
        QTest::keyClick(e, Qt::Key_Return);
    QCOMPARE(ncUm("Select QtiGer From FatDCl Where NroNfs = 5001").toInt(), 1);
    QCOMPARE(ncUm("Select RegIcm From FatDc2 Where NumGer = :N", {{"N", k.numGer}}).toString().trimmed(), QString("ICM12"));
    // A text line (class 8): a description only.
    QVERIFY(ed->editandoItem());
    // A text line skips the codes, the quantity and the taxes. Its quantity box is disabled, and
    // leaving the remark is what stores it.
    digita(ed->EdCodClp, "8");
    QCOMPARE(ed->focusWidget(), ed->EdDesGe2);
    QVERIFY(!ed->EdQtpGe2->isEnabled());
    digita(ed->EdDesGe2, "MERCADORIA AVARIADA");
    QTest::keyClick(ed->EdObsGe2, Qt::Key_Return);
    // A free item (class 9) without a description is refused on it.
    digita(ed->EdCodClp, "9");
    QCOMPARE(ed->focusWidget(), ed->EdQtpGe2);
    // The description is passed while still blank: its own exit lets it through and the refusal
    // comes when the line is stored, on leaving the remark.
    for (QLineEdit *e : {ed->EdQtpGe2, ed->EdVluGe2, ed->EdIpiGe2, ed->EdIcmGe2, ed->EdCodSt1, ed->EdCodSt2, ed->EdCodUnd, ed->EdDesGe2})
        QTest::keyClick(e, Qt::Key_Return);
    // The answer has to be waiting before the key, because the message box blocks the key call
    // until somebody closes it.
    Respostas::ok();
    QTest::keyClick(ed->EdObsGe2, Qt::Key_Return);
    QCOMPARE(Respostas::ultima().texto(), QString("Campo de Preenchimento Obrigatorio não Informado."));
    // The refusal puts the focus back on the missing field and keeps what was typed, so just the
    // description has to be added.
    QCOMPARE(ed->focusWidget(), ed->EdDesGe2);
    digita(ed->EdDesGe2, "FRETE");
    QTest::keyClick(ed->EdObsGe2, Qt::Key_Return);
    QCOMPARE(ncUm("Select QtiGer From FatDCl Where NroNfs = 5001").toInt(), 3);
    // Esc drops the item being started; the grid shows the three.
    QTest::keyClick(ed->EdCodClp, Qt::Key_Escape);
    QVERIFY(!ed->editandoItem());
    QCOMPARE(ed->grDc2->rowCount(), 3);
    // The totals typed from the customer's document (F5), one amount off.
    ed->grDc2->setFocus();
    ed->grDc2->setCurrentCell(0, 0);
    QTest::keyClick(ed->grDc2, Qt::Key_F5);
    QVERIFY(ed->editandoTotais());
    for (int i = 0; i < ed->EdTotais.size(); ++i) {
        // Index 4 is the products total, typed as the items give it, and index 9 the note's total,
        // typed as 12,00 against a computed 11,00. The other boxes have to be passed as well,
        // because leaving the last one stores the totals and closes this mode.
        const QString v = i == 4 ? "10,00" : i == 9 ? "12,00" : "0";
        digita(ed->EdTotais.at(i), v);
    }
    QVERIFY(!ed->editandoTotais());
    QCOMPARE(ncUm("Select TotGe1 From FatDCl Where NroNfs = 5001").toDouble(), 12.0);
    // F12: the difference is shown and must be confirmed; Não keeps the note as it was.
    Respostas::nao();
    QTest::keyClick(ed->grDc2, Qt::Key_F12);
    QVERIFY(Respostas::ultima().texto().contains("Valor Total da Nota: digitado 12,00, pelos itens 11,00"));
    QCOMPARE(ncSit(5001), QString("Nao Concluido"));
    Respostas::sim();
    QTest::keyClick(ed->grDc2, Qt::Key_F12);
    QCOMPARE(ncSit(5001), QString("Faturado"));
    // The entry starts the next note at once.
    QCOMPARE(ed->pnNumGer->text(), QString("0"));
    QCOMPARE(ed->EdNroNfs->text(), QString("0"));
    QVERIFY(ed->EdNroNfs->isEnabled());
    // Esc asks to abandon; Sim closes it, and the confirmed note stays.
    Respostas::sim();
    QTest::keyClick(ed->EdNroNfs, Qt::Key_Escape);
    QCOMPARE(Respostas::ultima().texto(), QString("Deseja Realmente Abandonar a Nota ?"));
    // The window goes away through the event loop, so the check waits for the guarded pointer to
    // turn null instead of testing it at once.
    QTRY_VERIFY(!ed);
    QCOMPARE(ncSit(5001), QString("Faturado"));
    // Listed and found by its number.
    fm->findChild<QLineEdit *>("EdPsqNroNfs")->setText("5001");
    QTest::mouseClick(fm->bbPesquisa, Qt::LeftButton);
    QCOMPARE(fm->FatDCl->recordCount(), 1);
    // The list's item dataset follows the current note, so it shows the three lines of 5001.
    QCOMPARE(fm->FatDc2->recordCount(), 3);
    QCOMPARE(fm->pnSitGer->text(), QString("Faturado"));
    // The client's code is shown padded to seven digits, 101 as 0000101.
    QCOMPARE(fm->pnCodCli->text(), QString(" Código do Cliente : 0000101"));
    fm->close();
}

// The rows answer the abandon question with yes and no; "restam" is how many headers with the
// typed number remain afterwards.
void TestNotasCliente::abandonRemovesTheHeader_data()
{
    QTest::addColumn<bool>("sim");
    QTest::addColumn<int>("restam");
    QTest::newRow("abandona") << true << 0;
    QTest::newRow("fica") << false << 1;
}

// The header is stored as soon as its last box is left, long before the note is finished.
// Abandoning has to take it out again, or unfinished notes would pile up.
void TestNotasCliente::abandonRemovesTheHeader()
{
    QFETCH(bool, sim);
    QFETCH(int, restam);
    auto *fm = new TfmManDCl;
    fm->show();
    QTest::keyClick(fm->grDCl, Qt::Key_F4);
    QPointer<TfmManDc2> ed = fm->entrada();
    digita(ed->EdNroNfs, "6001");
    QTest::keyClick(ed->EdCodEmp, Qt::Key_Return);
    QTest::keyClick(ed->EdDteFat, Qt::Key_Return);
    digita(ed->EdCodCli, "101");
    QTest::keyClick(ed->EdCodVen, Qt::Key_Return);
    QTest::keyClick(ed->EdFrtGer, Qt::Key_Return);
    digita(ed->EdCodPfa, "DEVC");
    QTest::keyClick(ed->EdSerNot, Qt::Key_Return);
    // Makes sure the header really is in the table first; otherwise the count of 0 expected after
    // abandoning would prove nothing.
    QCOMPARE(ncUm("Select Count(*) From FatDCl Where NroNfs = 6001").toInt(), 1);
    // The first Escape drops just the item being started. The second one, pressed on the grid, is
    // the one that asks about the note.
    QTest::keyClick(ed->EdCodClp, Qt::Key_Escape);
    sim ? Respostas::sim() : Respostas::nao();
    QTest::keyClick(ed->grDc2, Qt::Key_Escape);
    QCOMPARE(Respostas::ultima().texto(), QString("Deseja Realmente Abandonar a Nota ?"));
    // On yes the window closes through the event loop and has to be waited for; on no it must
    // still be there at once.
    if (sim)
        QTRY_VERIFY(!ed);
    else
        QVERIFY(ed);
    // A header this entry began does not stay "Nao Concluido" once abandoned.
    QCOMPARE(ncUm("Select Count(*) From FatDCl Where NroNfs = 6001").toInt(), restam);
    // The notes that were there before stay.
    QCOMPARE(ncUm("Select Count(*) From FatDCl Where NroNfs < 2000").toInt(), 3);
}

void TestNotasCliente::refusedNoteClosesTheEntry_data()
{
    QTest::addColumn<int>("nroNfs");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("faturada") << 1002 << "Operação não Pode ser Realizada. Nota já Emitida.";
    QTest::newRow("cancelada") << 1003 << "Operação não Pode ser Realizada. Nota Cancelada.";
}

// F3 on a confirmed or cancelled note shows why it cannot be entered again, and the entry closes
// by itself.
void TestNotasCliente::refusedNoteClosesTheEntry()
{
    QFETCH(int, nroNfs);
    QFETCH(QString, mensagem);
    auto *fm = new TfmManDCl;
    fm->show();
    fm->findChild<QLineEdit *>("EdPsqNroNfs")->setText(QString::number(nroNfs));
    QTest::mouseClick(fm->bbPesquisa, Qt::LeftButton);
    QCOMPARE(fm->FatDCl->recordCount(), 1);
    Respostas::ok();
    QTest::keyClick(fm->grDCl, Qt::Key_F3);
    // The entry may already be gone at this point or may still be closing. The guarded pointer and
    // the waiting check accept both.
    QPointer<TfmManDc2> ed = fm->entrada();
    QTRY_VERIFY(!ed);
    QCOMPARE(Respostas::ultima().texto(), mensagem);
    // No abandon question was asked.
    QCOMPARE(Respostas::mostradas().size(), 1);
}

// F6 has different outcomes by state: an unfinished note is deleted, a confirmed one is cancelled
// with a reason, and a cancelled one is refused. An empty "situacao" stands for a note that no
// longer exists.
void TestNotasCliente::deleteAndCancel_data()
{
    QTest::addColumn<int>("nroNfs");
    QTest::addColumn<QString>("direitos");
    QTest::addColumn<QString>("motivo");
    QTest::addColumn<QString>("situacao"); // after; "" = deleted
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("exclui inacabada") << 1001 << "SSSSS" << "" << "" << "Confirma a Exclusão da Nota Fiscal ?";
    QTest::newRow("inacabada sem direito") << 1001 << "SSNSS" << "" << "Nao Concluido"
                                           << "Usuario não Possui Direito de Exclusão.";
    // The texts are compared exactly, including the blank at the end of this question. The reason
    // is typed in lower case to show that the box turns it into capitals.
    QTest::newRow("cancela faturada") << 1002 << "SSSSS" << "mercadoria devolvida" << "Cancelado"
                                      << "Deseja Realmente Cancelar a Nota Fiscal ? ";
    // Three blanks count as no reason: the cancellation is refused and the note remains confirmed.
    QTest::newRow("motivo em branco") << 1002 << "SSSSS" << "   " << "Faturado"
                                      << "Campo de Preenchimento Obrigatorio não Informado.";
    QTest::newRow("cancelada") << 1003 << "SSSSS" << "" << "Cancelado" << "Operação não Pode ser Realizada. Nota já Cancelada";
}

void TestNotasCliente::deleteAndCancel()
{
    QFETCH(int, nroNfs);
    QFETCH(QString, direitos);
    QFETCH(QString, motivo);
    QFETCH(QString, situacao);
    QFETCH(QString, mensagem);
    // Set before the window is created and after init() has granted everything.
    gDireitos = direitos;
    auto *fm = new TfmManDCl;
    fm->show();
    fm->findChild<QLineEdit *>("EdPsqNroNfs")->setText(QString::number(nroNfs));
    QTest::mouseClick(fm->bbPesquisa, Qt::LeftButton);
    QCOMPARE(fm->FatDCl->recordCount(), 1);
    if (nroNfs == 1002) {
        Respostas::sim(); // "Confirma o Cancelamento da Nota Fiscal ?"
        // The handler runs inside the F6 call below, while the reason dialog is open. It can
        // therefore use the test's variables by reference, but a failed check in here leaves just
        // the handler, not the test.
        ModalRunner::enqueue([&](QDialog *d) {
            auto *cdc = qobject_cast<TfmManCDc *>(d);
            QVERIFY(cdc);
            QCOMPARE(cdc->windowTitle(), QString("Cancelamento de Notas Fiscais"));
            QTest::keyClicks(cdc->EdObcGer, motivo);
            QCOMPARE(cdc->EdObcGer->toPlainText(), motivo.toUpper());
            // With a reason, F12 asks a question that needs a yes; with blanks it shows a refusal
            // that needs an OK. The wrong kind of answer would not fit the box.
            if (!motivo.trimmed().isEmpty())
                Respostas::sim();
            else
                Respostas::ok();
            QTest::keyClick(cdc->EdObcGer, Qt::Key_F12);
            QCOMPARE(Respostas::ultima().texto(), mensagem);
            // After a refusal the dialog stays open for correction. It has to be closed here, or
            // the F6 call would not return.
            if (cdc->isVisible())
                QTest::keyClick(cdc->EdObcGer, Qt::Key_Escape);
        });
    } else {
        // The other rows meet one box, a question or a refusal, and the answer queued here closes
        // it.
        Respostas::sim();
    }
    QTest::keyClick(fm->grDCl, Qt::Key_F6);
    // For 1002 the last text was already compared inside the handler; here it is compared for the
    // rows that open no dialog.
    if (nroNfs != 1002)
        QCOMPARE(Respostas::ultima().texto(), mensagem);
    QCOMPARE(ncSit(nroNfs), situacao);
    if (situacao == "Cancelado" && nroNfs == 1002) {
        // A cancellation records the reason, the user and the day, which are those of the login
        // and of today.
        QCOMPARE(ncUm("Select ObcGer From FatDCl Where NroNfs = 1002").toString(), QString("MERCADORIA DEVOLVIDA"));
        QCOMPARE(ncUm("Select UscGer From FatDCl Where NroNfs = 1002").toInt(), 5);
        QCOMPARE(ncUm("Select DtcGer From FatDCl Where NroNfs = 1002").toDate(), QDate::currentDate());
    }
    // A refused cancellation must not leave a trace of the reason either.
    if (motivo == "   ")
        QVERIFY(ncUm("Select ObcGer From FatDCl Where NroNfs = 1002").isNull());
    fm->close();
}

// "grava" tells whether the correction panel opens. In restricted mode Space simply does nothing,
// so no message is expected, while a missing right is explained.
void TestNotasCliente::corrections_data()
{
    QTest::addColumn<int>("nroNfs");
    QTest::addColumn<QString>("direitos");
    QTest::addColumn<QString>("flgDel");
    QTest::addColumn<bool>("grava");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("inacabada") << 1001 << "SSSSS" << " " << true << "";
    QTest::newRow("faturada com direito") << 1002 << "SSSSS" << " " << true << "";
    QTest::newRow("faturada sem direito") << 1002 << "SNSSS" << " " << false
                                          << "Usuario não Possui Direito de Alteração: a Nota já Confirmada ou Cancelada não Pode ser Corrigida.";
    QTest::newRow("modo restrito") << 1002 << "SSSSS" << "*" << false << "";
}

// Corrects a listed note in place: Space opens a panel, and moving the focus out of it asks for
// confirmation and stores. A confirmed note's items can have their ICMS rate corrected the same
// way.
void TestNotasCliente::corrections()
{
    QFETCH(int, nroNfs);
    QFETCH(QString, direitos);
    QFETCH(QString, flgDel);
    QFETCH(bool, grava);
    QFETCH(QString, mensagem);
    gDireitos = direitos;
    // SeqImp 1 keeps the notes of company 1 listed in restricted mode, so that row still finds
    // note 1002 and tests the Space key, not an empty list.
    Database::exec("Update GerPar Set FlgDel = :F, SeqImp = 1", {{"F", flgDel}});
    auto *fm = new TfmManDCl;
    fm->show();
    // The panels store when they lose the focus, and focus moves reach the widgets just in the
    // active window.
    QApplication::setActiveWindow(fm);
    fm->findChild<QLineEdit *>("EdPsqNroNfs")->setText(QString::number(nroNfs));
    QTest::mouseClick(fm->bbPesquisa, Qt::LeftButton);
    QCOMPARE(fm->FatDCl->recordCount(), 1);
    fm->grDCl->setFocus();
    if (!mensagem.isEmpty())
        Respostas::ok();
    QTest::keyClick(fm->grDCl, Qt::Key_Space);
    if (!mensagem.isEmpty())
        QCOMPARE(Respostas::ultima().texto(), mensagem);
    QCOMPARE(fm->pnDadosNota->isVisible(), grava);
    if (grava) {
        // "Documento Conferido ?" off and a series; leaving the panel asks and stores.
        fm->EdFlgSin->setChecked(false);
        fm->EdSerNot->setText("U");
        Respostas::ok();
        // This change of focus is the trigger for the question, so the answer has to be queued on
        // the line before it.
        fm->grDCl->setFocus();
        QCOMPARE(Respostas::ultima().texto(), QString("Confirma Alterações ?"));
        QCOMPARE(ncUm("Select FlgSin From FatDCl Where NroNfs = :N", {{"N", nroNfs}}).toString().trimmed(), QString("Nao"));
        QCOMPARE(ncUm("Select SerNot From FatDCl Where NroNfs = :N", {{"N", nroNfs}}).toString().trimmed(), QString("U"));
    } else {
        // The fixture stores Sim in FLGSIN, so finding Sim again shows that nothing was written.
        QCOMPARE(ncUm("Select FlgSin From FatDCl Where NroNfs = :N", {{"N", nroNfs}}).toString().trimmed(), QString("Sim"));
    }
    if (nroNfs == 1002 && grava) {
        // The ICMS rate of an item of a confirmed note, with the right.
        QApplication::setActiveWindow(fm);
        // The question box above took the activation away, so the window is made active again
        // before the focus moves to the items.
        fm->grDC2->setFocus();
        QTest::keyClick(fm->grDC2, Qt::Key_Space);
        QVERIFY(fm->pnImpostos->isVisible());
        fm->EdIcmGe2->setText("12");
        Respostas::ok();
        fm->grDC2->setFocus();
        QCOMPARE(Respostas::ultima().texto(), QString("Confirma Alteração da Aliquota de ICMS ?"));
        QCOMPARE(ncUm("Select i.IcmGe2 From FatDc2 i Join FatDCl h On h.NumGer = i.NumGer Where h.NroNfs = 1002").toDouble(), 12.0);
        // The database keeps the item's ICMS over the new rate.
        QCOMPARE(ncUm("Select i.TotIcm From FatDc2 i Join FatDCl h On h.NumGer = i.NumGer Where h.NroNfs = 1002").toDouble(), 1.2);
    }
    fm->close();
}

// "pedida" is the search form, the kind of search and the codes it is narrowed by.
// "Ini:I:1:001:0001" is a search by initials on the description, within class 1, group 001 and
// subgroup 0001. F1 and F2 search the box's own level and keep the codes before it, while F6 and
// F7 keep just the class.
void TestNotasCliente::itemSearches_data()
{
    QTest::addColumn<int>("caixa");            // 0 class, 1 group, 2 subgroup, 3 code
    QTest::addColumn<int>("tecla");
    QTest::addColumn<QString>("pedida");       // the search the key opened, and its filters
    QTest::addColumn<QStringList>("resposta"); // the codes the person picks there (none: nothing)
    QTest::addColumn<QStringList>("codigos");  // the four code boxes after it
    QTest::addColumn<int>("foco");             // 1 group, 2 subgroup, 3 code, 4 quantity; -1 the same box
    const QStringList quatro{"1", "001", "0001", "00001"};
    QTest::newRow("F1 classe") << 0 << int(Qt::Key_F1) << "Clp" << QStringList{"1"} << QStringList{"1", "", "", ""} << 1;
    QTest::newRow("F1 grupo") << 1 << int(Qt::Key_F1) << "Ini:G:1::" << QStringList{"1", "001"}
                              << QStringList{"1", "001", "", ""} << 2;
    QTest::newRow("F2 grupo") << 1 << int(Qt::Key_F2) << "Int:G:1::" << QStringList{"1", "001"}
                              << QStringList{"1", "001", "", ""} << 2;
    QTest::newRow("F2 subgrupo") << 2 << int(Qt::Key_F2) << "Int:S:1:001:" << QStringList{"1", "001", "0001"}
                                 << QStringList{"1", "001", "0001", ""} << 3;
    QTest::newRow("F1 codigo") << 3 << int(Qt::Key_F1) << "Ini:I:1:001:0001" << quatro << quatro << 4;
    QTest::newRow("F2 codigo") << 3 << int(Qt::Key_F2) << "Int:I:1:001:0001" << quatro << quatro << 4;
    QTest::newRow("F3 descricao no grupo") << 1 << int(Qt::Key_F3) << "Ini:I:1::" << quatro << quatro << 4;
    QTest::newRow("F5 referencia no codigo") << 3 << int(Qt::Key_F5) << "Ini:R:1:001:0001" << quatro << quatro << 4;
    QTest::newRow("F6 descricao so a classe") << 3 << int(Qt::Key_F6) << "Int:I:1::" << quatro << quatro << 4;
    QTest::newRow("F7 referencia so a classe") << 2 << int(Qt::Key_F7) << "Int:R:1::" << quatro << quatro << 4;
    // Closing the search without a choice leaves the codes as typed and the focus on the box where
    // the key was pressed.
    QTest::newRow("F6 nada escolhido") << 3 << int(Qt::Key_F6) << "Int:I:1::" << QStringList{}
                                       << QStringList{"1", "001", "0001", ""} << -1;
}

// Presses a search key in one of the four code boxes, plays the person inside the dialog, and
// checks which search came up, which codes came back and where the focus went.
void TestNotasCliente::itemSearches()
{
    QFETCH(int, caixa);
    QFETCH(int, tecla);
    QFETCH(QString, pedida);
    QFETCH(QStringList, resposta);
    QFETCH(QStringList, codigos);
    QFETCH(int, foco);
    QPointer<TfmManDc2> ed = ncEntradaNoItem(7001);
    QVERIFY(ed);
    QVERIFY(ed->editandoItem());
    // The index of a box is used by the columns "caixa" and "foco" alike, so quantity has to stay
    // in position 4.
    const QList<QLineEdit *> caixas{ed->EdCodClp, ed->EdCodGru, ed->EdCodSub, ed->EdCodPro, ed->EdQtpGe2};
    // The codes before the box are typed, as a person does.
    for (int i = 0; i < caixa; ++i)
        digita(caixas.at(i), QStringLiteral("1"));
    QString aberta;
    // Runs while the key call further down is blocked by the dialog, and notes what was opened
    // before answering. The comparison can then be made in the test itself, where a failure ends
    // it.
    ModalRunner::enqueue([&](QDialog *d) {
        if (auto *f = qobject_cast<TfmAuxPesquisa *>(d)) {
            aberta = QStringLiteral("%1:%2:%3:%4:%5")
                         .arg(f->forma() == Chaves::Forma::Iniciais ? "Ini" : "Int", f->TipoPesquisa, f->CodClp,
                              f->CodGru, f->CodSub);
            if (resposta.isEmpty()) {
                d->reject();
                return;
            }
            // The choice is handed over through the dialog's own code fields, which the entry
            // reads after acceptance. value() gives an empty text beyond the end of the list, so a
            // group choice of two codes clears subgroup and product.
            f->CodClp = resposta.value(0);
            f->CodGru = resposta.value(1);
            f->CodSub = resposta.value(2);
            f->CodPro = resposta.value(3);
            d->accept();
        } else if (auto *c = qobject_cast<TfmPsqClp *>(d)) {
            aberta = QStringLiteral("Clp");
            QVERIFY(c->consulta->locate(QStringLiteral("CodClp"), resposta.value(0)));
            QTest::keyClick(c->Edpesquisa, Qt::Key_Return);
        } else {
            // An unexpected dialog is closed so that the test does not hang. "aberta" stays empty
            // then, and the comparison below fails.
            d->reject();
        }
    });
    QLineEdit *alvo = caixas.at(caixa);
    alvo->setFocus();
    QTest::keyClick(alvo, Qt::Key(tecla));
    // Zero pending handlers proves that a dialog did open; otherwise the handler would lie in wait
    // for a dialog of a later test.
    QCOMPARE(ModalRunner::pending(), 0);
    QCOMPARE(aberta, pedida);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(caixas.at(i)->text().trimmed(), codigos.at(i));
    QCOMPARE(ed->focusWidget(), foco < 0 ? alvo : caixas.at(foco));
    if (foco == 4) {
        // The product's exits ran: its description and the incoming rule of an entry note.
        QCOMPARE(ed->EdDesGe2->text(), QString("PARAFUSO SEXTAVADO"));
        // The codes were filled in by the search and not typed, so this shows that the product's
        // exits are run after a choice too.
        QCOMPARE(ed->item().value("REGICM").toString(), QString("ICM12"));
        QCOMPARE(ed->EdIcmGe2->text(), QString("12,0000"));
    }
}

// F4 opens the stock inquiry in one of two modes: from a code box it may choose the product (S),
// from the quantity it just shows the stock (N).
void TestNotasCliente::stockInquiry_data()
{
    QTest::addColumn<int>("caixa"); // 0 class .. 3 code, 4 quantity
    QTest::addColumn<QString>("modo");
    QTest::newRow("no codigo escolhe o item") << 3 << "S";
    QTest::newRow("na classe escolhe o item") << 0 << "S";
    QTest::newRow("na quantidade so consulta") << 4 << "N";
}

// In both modes the item must end up with product 00001, either chosen in the inquiry or typed
// before it.
void TestNotasCliente::stockInquiry()
{
    QFETCH(int, caixa);
    QFETCH(QString, modo);
    QPointer<TfmManDc2> ed = ncEntradaNoItem(7002);
    QVERIFY(ed);
    const QList<QLineEdit *> caixas{ed->EdCodClp, ed->EdCodGru, ed->EdCodSub, ed->EdCodPro, ed->EdQtpGe2};
    if (caixa == 4) {
        // A product typed first: the inquiry then only shows the stock.
        for (int i = 0; i < 4; ++i)
            digita(caixas.at(i), "1");
    }
    QString aberta;
    ModalRunner::enqueue([&](QDialog *d) {
        auto *est = qobject_cast<TfmPsqEst *>(d);
        QVERIFY(est);
        aberta = est->ModoSelecao + est->CodClpFiltro;
        // Moves to the product by its full four-part code; without the position, Enter would act
        // on whichever row came first.
        QVERIFY(est->Posiciona({QStringLiteral("1"), QStringLiteral("001"), QStringLiteral("0001"), QStringLiteral("00001")}));
        QTest::keyClick(est->grPro, Qt::Key_Return);
        // The same Enter may leave the inquiry open when nothing can be chosen. It is closed here
        // so that F4 returns.
        if (d->isVisible())
            d->reject();
    });
    caixas.at(caixa)->setFocus();
    QTest::keyClick(caixas.at(caixa), Qt::Key_F4);
    QCOMPARE(ModalRunner::pending(), 0);
    // Mode and class filter joined, "S1" or "N1". The filter is 1 even from the class box where
    // nothing has been typed yet, because a new item already starts in class 1.
    QCOMPARE(aberta, modo + "1");
    // Chosen there or typed before, the product is on the item with its defaults.
    QCOMPARE(ed->EdCodPro->text(), QString("00001"));
    QCOMPARE(ed->EdDesGe2->text(), QString("PARAFUSO SEXTAVADO"));
    QCOMPARE(ed->focusWidget(), ed->EdQtpGe2);
}

// Client 101 is in the company's state and may use DEVC, client 102 is outside it and gets DEVF.
void TestNotasCliente::profileSearchOfTheLocation_data()
{
    QTest::addColumn<int>("cliente");
    QTest::addColumn<QStringList>("listados");
    QTest::newRow("mesmo estado") << 101 << QStringList{"DEVC"};
    QTest::newRow("outro estado") << 102 << QStringList{"DEVF"};
}

// The search for a profile has to be narrowed by the note's type and by the client's location, so
// the client must be typed before F1 is pressed.
void TestNotasCliente::profileSearchOfTheLocation()
{
    QFETCH(int, cliente);
    QFETCH(QStringList, listados);
    // An outgoing profile for the same state. It fits client 101 by location but not by type, so
    // listing it would show that the type is ignored.
    Database::exec(QStringLiteral("INSERT INTO EstPfa (CODPFA, TIPPFA, DSCPFA, MODPFA, LOCPFA, CODCF1) "
                                  "VALUES ('VEND', 'Saida', 'VENDA', 'Vendas', 'Mesmo Estado', '5102')"));
    auto *fm = new TfmManDCl;
    fm->show();
    QTest::keyClick(fm->grDCl, Qt::Key_F4);
    QPointer<TfmManDc2> ed = fm->entrada();
    QVERIFY(ed);
    digita(ed->EdNroNfs, "7003");
    QTest::keyClick(ed->EdCodEmp, Qt::Key_Return);
    QTest::keyClick(ed->EdDteFat, Qt::Key_Return);
    digita(ed->EdCodCli, QString::number(cliente));
    QTest::keyClick(ed->EdCodVen, Qt::Key_Return);
    QTest::keyClick(ed->EdFrtGer, Qt::Key_Return);
    QStringList vistos;
    ModalRunner::enqueue([&](QDialog *d) {
        auto *p = qobject_cast<TfmPsqPfa *>(d);
        QVERIFY(p);
        // Fetches the remaining rows first, so that the loop below sees the complete list and an
        // extra profile cannot go unnoticed.
        p->consulta->fetchAll();
        for (int i = 0; i < p->consulta->recordCount(); ++i)
            vistos << p->consulta->valueAt(i, p->consulta->field(QStringLiteral("CodPfa")).index()).toString().trimmed();
        QVERIFY(p->consulta->locate(QStringLiteral("CodPfa"), listados.constFirst()));
        QTest::keyClick(p->Edpesquisa, Qt::Key_Return);
    });
    QTest::keyClick(ed->EdCodPfa, Qt::Key_F1);
    // Only the profiles of the note's type and of the client's location.
    QCOMPARE(vistos, listados);
    QCOMPARE(ed->EdCodPfa->text(), listados.constFirst());
    QVERIFY(!ed->pnDscPfa->text().isEmpty());
    // Choosing fills in the code but does not leave the box, so one more Enter is needed before
    // the series, whose exit stores the header.
    QCOMPARE(ed->focusWidget(), ed->EdCodPfa);
    // The header then stores with the chosen profile.
    QTest::keyClick(ed->EdCodPfa, Qt::Key_Return);
    QTest::keyClick(ed->EdSerNot, Qt::Key_Return);
    QCOMPARE(ncUm("Select CodPfa From FatDCl Where NroNfs = 7003").toString().trimmed(), listados.constFirst());
}

/// The items of a note being entered, browsed: class "9" stored as "FRETE" (kind 9), the
/// product 1.001.0001.00001 stored (kind 1), or none (kind 0); the grid has the focus.
static void ncItensNaGrade(TfmManDc2 *ed, int tipo)
{
    // A free item passes all its boxes and is stored on leaving the remark, so its description has
    // to be typed on the way. A product ends at the unit box and takes its description from the
    // product itself.
    if (tipo == 9) {
        digita(ed->EdCodClp, "9");
        for (QLineEdit *e : {ed->EdQtpGe2, ed->EdVluGe2, ed->EdIpiGe2, ed->EdIcmGe2, ed->EdCodSt1, ed->EdCodSt2, ed->EdCodUnd})
            QTest::keyClick(e, Qt::Key_Return);
        digita(ed->EdDesGe2, "FRETE");
        QTest::keyClick(ed->EdObsGe2, Qt::Key_Return);
    } else if (tipo == 1) {
        for (QLineEdit *e : {ed->EdCodClp, ed->EdCodGru, ed->EdCodSub, ed->EdCodPro})
            digita(e, "1");
        digita(ed->EdQtpGe2, "4");
        for (QLineEdit *e : {ed->EdVluGe2, ed->EdIpiGe2, ed->EdIcmGe2, ed->EdCodSt1, ed->EdCodSt2, ed->EdCodUnd})
            QTest::keyClick(e, Qt::Key_Return);
    }
    // The next item started is dropped: the items are browsed.
    QTest::keyClick(ed->EdCodClp, Qt::Key_Escape);
}

// On the grid a search key serves two purposes. If the product chosen is the one on the current
// line, that line goes into edit; otherwise a new item starts with the choice. The counter tells
// them apart: 0001/0001 is the stored line, 0002/0002 a second one.
void TestNotasCliente::searchesOnTheItems_data()
{
    QTest::addColumn<int>("tecla");
    QTest::addColumn<int>("itens");            // the item on the grid: 0 none, 9 a free item, 1 the product
    QTest::addColumn<QString>("pedida");       // the search the key opened, and its filters
    QTest::addColumn<QStringList>("resposta"); // what the person picks there (none: nothing)
    QTest::addColumn<QStringList>("codigos");  // the four code boxes after it
    QTest::addColumn<QString>("contador");     // the line counter: a new item or the line in edit
    QTest::addColumn<int>("foco");             // 1 group, 4 quantity, -1 the grid
    const QStringList quatro{"1", "001", "0001", "00001"};
    // A free item is stored with nines in its other codes, and these show again when the search is
    // left without a choice.
    const QStringList frete{"9", "999", "9999", "99999"};
    QTest::newRow("F1 sem itens: novo item da classe") << int(Qt::Key_F1) << 0 << "Clp" << QStringList{"1"}
                                                       << QStringList{"1", "", "", ""} << "0001/0001" << 1;
    QTest::newRow("F2 sem itens: novo item") << int(Qt::Key_F2) << 0 << "Int:I:1::" << quatro << quatro << "0001/0001" << 4;
    QTest::newRow("F1 sobre outro item: novo item") << int(Qt::Key_F1) << 9 << "Clp" << QStringList{"1"}
                                                    << QStringList{"1", "", "", ""} << "0002/0002" << 1;
    QTest::newRow("F3 sobre outro item: novo item") << int(Qt::Key_F3) << 9 << "Ini:I:1::" << quatro << quatro << "0002/0002" << 4;
    QTest::newRow("F6 sobre outro item: novo item") << int(Qt::Key_F6) << 9 << "Int:I:1::" << quatro << quatro << "0002/0002" << 4;
    QTest::newRow("F7 sobre outro item: novo item") << int(Qt::Key_F7) << 9 << "Int:R:1::" << quatro << quatro << "0002/0002" << 4;
    QTest::newRow("F3 o mesmo produto: o item em edicao") << int(Qt::Key_F3) << 1 << "Ini:I:1::" << quatro << quatro
                                                           << "0001/0001" << 4;
    QTest::newRow("F2 o mesmo produto: o item em edicao") << int(Qt::Key_F2) << 1 << "Int:I:1::" << quatro << quatro
                                                           << "0001/0001" << 4;
    // Nothing chosen means no new item either: the grid keeps the focus and the free item remains
    // the current line.
    QTest::newRow("F6 nada escolhido") << int(Qt::Key_F6) << 9 << "Int:I:1::" << QStringList{} << frete << "0001/0001" << -1;
}

// Prepares the grid with no line, a free item or the product, presses the key and answers the
// search. It then stores the result, to tell an added line from a corrected one.
void TestNotasCliente::searchesOnTheItems()
{
    QFETCH(int, tecla);
    QFETCH(int, itens);
    QFETCH(QString, pedida);
    QFETCH(QStringList, resposta);
    QFETCH(QStringList, codigos);
    QFETCH(QString, contador);
    QFETCH(int, foco);
    QPointer<TfmManDc2> ed = ncEntradaNoItem(8001);
    QVERIFY(ed);
    ncItensNaGrade(ed, itens);
    QVERIFY(!ed->editandoItem());
    QCOMPARE(ed->grDc2->rowCount(), itens == 0 ? 0 : 1);
    QString aberta;
    // Works as in itemSearches: it runs while the key call waits, records the search that was
    // opened, and answers it.
    ModalRunner::enqueue([&](QDialog *d) {
        if (auto *f = qobject_cast<TfmAuxPesquisa *>(d)) {
            aberta = QStringLiteral("%1:%2:%3:%4:%5")
                         .arg(f->forma() == Chaves::Forma::Iniciais ? "Ini" : "Int", f->TipoPesquisa, f->CodClp,
                              f->CodGru, f->CodSub);
            if (resposta.isEmpty()) {
                d->reject();
                return;
            }
            f->CodClp = resposta.value(0);
            f->CodGru = resposta.value(1);
            f->CodSub = resposta.value(2);
            f->CodPro = resposta.value(3);
            d->accept();
        } else if (auto *c = qobject_cast<TfmPsqClp *>(d)) {
            aberta = QStringLiteral("Clp");
            QVERIFY(c->consulta->locate(QStringLiteral("CodClp"), resposta.value(0)));
            QTest::keyClick(c->Edpesquisa, Qt::Key_Return);
        } else {
            d->reject();
        }
    });
    ed->grDc2->setFocus();
    QTest::keyClick(ed->grDc2, Qt::Key(tecla));
    QCOMPARE(ModalRunner::pending(), 0);
    QCOMPARE(aberta, pedida);
    const QList<QLineEdit *> caixas{ed->EdCodClp, ed->EdCodGru, ed->EdCodSub, ed->EdCodPro, ed->EdQtpGe2};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(caixas.at(i)->text().trimmed(), codigos.at(i));
    QCOMPARE(ed->pnNroGe2->text(), contador);
    QCOMPARE(ed->editandoItem(), foco >= 0);
    // The cast gives both branches of the conditional one common pointer type, since the grid and
    // the boxes are different classes.
    QCOMPARE(ed->focusWidget(), foco < 0 ? static_cast<QWidget *>(ed->grDc2) : caixas.at(foco));
    if (foco == 4) {
        // The product with its defaults (the incoming rule of an entry note); a stored line keeps its codes.
        QCOMPARE(ed->EdDesGe2->text(), QString("PARAFUSO SEXTAVADO"));
        // A stored line keeps its codes locked, because changing the product would make it a
        // different item; a new one still has them open.
        QCOMPARE(ed->EdCodClp->isEnabled(), itens != 1);
        if (itens != 1)
            QCOMPARE(ed->EdIcmGe2->text(), QString("12,0000"));
        // Stored as the next line, or the line corrected.
        digita(ed->EdQtpGe2, "2");
        for (QLineEdit *e : {ed->EdVluGe2, ed->EdIpiGe2, ed->EdIcmGe2, ed->EdCodSt1, ed->EdCodSt2, ed->EdCodUnd})
            QTest::keyClick(e, Qt::Key_Return);
        if (itens == 1) {
            // The line in edit opens its description and remark as well.
            QTest::keyClick(ed->EdDesGe2, Qt::Key_Return);
            QTest::keyClick(ed->EdObsGe2, Qt::Key_Return);
        }
        const Chave k = ncChaveDe(8001);
        // One line for the empty note, two when the free item was already there, and still one
        // when the stored product was corrected.
        QCOMPARE(ncUm("Select Count(*) From FatDc2 Where NumGer = :N", {{"N", k.numGer}}).toInt(), itens == 0 ? 1 : itens == 9 ? 2 : 1);
        // Exactly one product line at quantity 2: a duplicate, or an old line left at 4, would
        // fail here or in the count above.
        QCOMPARE(ncUm("Select Count(*) From FatDc2 Where NumGer = :N And CodPro = '00001' And QtpGe2 = 2", {{"N", k.numGer}}).toInt(), 1);
        if (itens == 9)
            QCOMPARE(ncUm("Select DesGe2 From FatDc2 Where NumGer = :N And CodClp = '9'", {{"N", k.numGer}}).toString().trimmed(),
                     QString("FRETE"));
    }
}

void TestNotasCliente::gridKeysOnTheItems_data()
{
    QTest::addColumn<int>("linha"); // the grid's line the key is pressed on (two lines)
    QTest::addColumn<int>("tecla");
    QTest::addColumn<int>("linhas");        // the grid's lines after it
    QTest::addColumn<bool>("editando");     // an item is being typed after it
    QTest::addColumn<QString>("contador");  // the line counter after it
    QTest::addColumn<QString>("focoDepois"); // the box or grid with the focus after it
    QTest::newRow("Delete na primeira linha") << 0 << int(Qt::Key_Delete) << 1 << false << "0001/0001" << "grDc2";
    QTest::newRow("Delete na ultima linha") << 1 << int(Qt::Key_Delete) << 1 << false << "0001/0001" << "grDc2";
    QTest::newRow("Seta abaixo na ultima linha: novo item") << 1 << int(Qt::Key_Down) << 2 << true << "0003/0003" << "EdCodClp";
    QTest::newRow("Seta abaixo antes da ultima: so a grade") << 0 << int(Qt::Key_Down) << 2 << false << "0002/0002" << "grDc2";
    QTest::newRow("Enter na primeira linha: o item em edicao") << 0 << int(Qt::Key_Return) << 2 << true << "0001/0002"
                                                               << "EdQtpGe2";
    // Enter puts the focus on the first box the kind of item can change: the quantity for the free
    // item, the description for the text line, which has no quantity.
    QTest::newRow("Enter na ultima linha: o item em edicao") << 1 << int(Qt::Key_Return) << 2 << true << "0002/0002"
                                                             << "EdDesGe2";
}

// Checks grid, tables and counter together, so that a key which changes the screen without the
// database, or the reverse, is noticed.
void TestNotasCliente::gridKeysOnTheItems()
{
    QFETCH(int, linha);
    QFETCH(int, tecla);
    QFETCH(int, linhas);
    QFETCH(bool, editando);
    QFETCH(QString, contador);
    QFETCH(QString, focoDepois);
    QPointer<TfmManDc2> ed = ncEntradaNoItem(8003);
    QVERIFY(ed);
    // A free item, then a text line; the item started after them is dropped.
    digita(ed->EdCodClp, "9");
    for (QLineEdit *e : {ed->EdQtpGe2, ed->EdVluGe2, ed->EdIpiGe2, ed->EdIcmGe2, ed->EdCodSt1, ed->EdCodSt2, ed->EdCodUnd})
        QTest::keyClick(e, Qt::Key_Return);
    digita(ed->EdDesGe2, "FRETE");
    QTest::keyClick(ed->EdObsGe2, Qt::Key_Return);
    digita(ed->EdCodClp, "8");
    digita(ed->EdDesGe2, "AVARIA");
    QTest::keyClick(ed->EdObsGe2, Qt::Key_Return);
    QTest::keyClick(ed->EdCodClp, Qt::Key_Escape);
    QCOMPARE(ed->grDc2->rowCount(), 2);
    ed->grDc2->setFocus();
    ed->grDc2->setCurrentCell(linha, 0);
    QTest::keyClick(ed->grDc2, Qt::Key(tecla));
    QCOMPARE(ed->grDc2->rowCount(), linhas);
    const Chave k = ncChaveDe(8003);
    // An item still being typed is not in the table, so after the down arrow the stored count
    // stays at 2 although the counter says 3.
    QCOMPARE(ncUm("Select Count(*) From FatDc2 Where NumGer = :N", {{"N", k.numGer}}).toInt(), linhas);
    QCOMPARE(ncUm("Select QtiGer From FatDCl Where NroNfs = 8003").toInt(), linhas);
    QCOMPARE(ed->editandoItem(), editando);
    QCOMPARE(ed->pnNroGe2->text(), contador);
    QVERIFY(ed->focusWidget());
    QCOMPARE(ed->focusWidget()->objectName(), focoDepois);
    if (tecla == Qt::Key_Delete) {
        // The line left is the other one, renumbered first.
        const QString fica = linha == 0 ? "AVARIA" : "FRETE";
        QCOMPARE(ncUm("Select DesGe2 From FatDc2 Where NumGer = :N And NroGe2 = 1", {{"N", k.numGer}}).toString().trimmed(), fica);
    }
}

// "quantidade" tells whether the kind of item has a quantity, which decides the box where the edit
// begins.
void TestNotasCliente::enterOnAnItem_data()
{
    QTest::addColumn<int>("itens"); // 9 a free item, 1 a product, 8 a text line
    QTest::addColumn<bool>("quantidade");
    QTest::newRow("item livre") << 9 << true;
    QTest::newRow("produto") << 1 << true;
    QTest::newRow("linha de texto") << 8 << false;
}

// Enter on a stored line opens it for correction with its codes locked, and storing it must change
// that line without adding another.
void TestNotasCliente::enterOnAnItem()
{
    QFETCH(int, itens);
    QFETCH(bool, quantidade);
    QPointer<TfmManDc2> ed = ncEntradaNoItem(8002);
    QVERIFY(ed);
    // The text line is built here because ncItensNaGrade prepares free items and products only.
    if (itens == 8) {
        digita(ed->EdCodClp, "8");
        digita(ed->EdDesGe2, "AVARIA");
        QTest::keyClick(ed->EdObsGe2, Qt::Key_Return);
        QTest::keyClick(ed->EdCodClp, Qt::Key_Escape);
    } else {
        ncItensNaGrade(ed, itens);
    }
    QCOMPARE(ed->grDc2->rowCount(), 1);
    ed->grDc2->setFocus();
    QTest::keyClick(ed->grDc2, Qt::Key_Return);
    QVERIFY(ed->editandoItem());
    QVERIFY(!ed->EdCodClp->isEnabled());
    QCOMPARE(ed->EdQtpGe2->isEnabled(), quantidade);
    // The description of every kind of item can be corrected.
    QVERIFY(ed->EdDesGe2->isEnabled());
    QVERIFY(ed->EdObsGe2->isEnabled());
    QCOMPARE(ed->focusWidget(), quantidade ? ed->EdQtpGe2 : ed->EdDesGe2);
    // Lines with a quantity go through the value and tax boxes first; a text line is already on
    // the description.
    if (quantidade)
        for (QLineEdit *e : {ed->EdQtpGe2, ed->EdVluGe2, ed->EdIpiGe2, ed->EdIcmGe2, ed->EdCodSt1, ed->EdCodSt2, ed->EdCodUnd})
            QTest::keyClick(e, Qt::Key_Return);
    digita(ed->EdDesGe2, "DESCRICAO CORRIGIDA");
    QTest::keyClick(ed->EdObsGe2, Qt::Key_Return);
    const Chave k = ncChaveDe(8002);
    QCOMPARE(ncUm("Select DesGe2 From FatDc2 Where NumGer = :N", {{"N", k.numGer}}).toString().trimmed(),
             QString("DESCRICAO CORRIGIDA"));
    // A correction must not become a second line.
    QCOMPARE(ncUm("Select Count(*) From FatDc2 Where NumGer = :N", {{"N", k.numGer}}).toInt(), 1);
}

// With the flag at "*", SeqImp 2 limits the notes to company 2, which new notes then start with.
// SeqImp 0 allows any branch, so no single company can be proposed and the box starts empty.
void TestNotasCliente::companyOfTheRestrictedMode_data()
{
    QTest::addColumn<QString>("flgDel");
    QTest::addColumn<int>("seqImp");
    QTest::addColumn<QString>("padrao");   // the company a new note starts with
    QTest::addColumn<bool>("aceitaLogin"); // the login's company (1, not a branch) is stored
    QTest::newRow("sem modo restrito") << " " << 0 << "1" << true;
    QTest::newRow("empresa do modo") << "*" << 2 << "2" << false;
    QTest::newRow("somente filiais") << "*" << 0 << "" << false;
}

// The restriction must hold at the moment of storing, and not just in the exit of the company box,
// which a person might not pass.
void TestNotasCliente::companyOfTheRestrictedMode()
{
    QFETCH(QString, flgDel);
    QFETCH(int, seqImp);
    QFETCH(QString, padrao);
    QFETCH(bool, aceitaLogin);
    Database::exec("Update GerPar Set FlgDel = :F, SeqImp = :S", {{"F", flgDel}, {"S", seqImp}});
    auto *fm = new TfmManDCl;
    fm->show();
    QTest::keyClick(fm->grDCl, Qt::Key_F4);
    QPointer<TfmManDc2> ed = fm->entrada();
    QVERIFY(ed);
    QCOMPARE(ed->EdCodEmp->text(), padrao);
    // The login's company put in the box without passing its exit: the store still checks it.
    digita(ed->EdNroNfs, "8101");
    // setText changes the box without leaving it, so the exit's check does not run and company 1
    // gets as far as the store.
    ed->EdCodEmp->setText("1");
    digita(ed->EdCodCli, "101");
    QTest::keyClick(ed->EdCodVen, Qt::Key_Return);
    QTest::keyClick(ed->EdFrtGer, Qt::Key_Return);
    digita(ed->EdCodPfa, "DEVC");
    if (!aceitaLogin)
        Respostas::ok();
    // Leaving the series tries to store. In a restricted mode company 1 is refused here, no row is
    // written and the focus goes to the company box.
    QTest::keyClick(ed->EdSerNot, Qt::Key_Return);
    QCOMPARE(ncUm("Select Count(*) From FatDCl Where NroNfs = 8101").toInt(), aceitaLogin ? 1 : 0);
    if (aceitaLogin)
        return;
    QCOMPARE(Respostas::ultima().texto(), QString("Empresa Informada não Encontrada"));
    QCOMPARE(ed->focusWidget(), ed->EdCodEmp);
    // The company of the mode (or a branch) is stored.
    ed->EdCodEmp->setText("2");
    QTest::keyClick(ed->EdSerNot, Qt::Key_Return);
    QCOMPARE(ncUm("Select CodEmp From FatDCl Where NroNfs = 8101").toInt(), 2);
}

// The hint lists the keys that work in the focused field. The texts are compared exactly,
// abbreviations included, so a change of wording on the form has to be repeated here.
void TestNotasCliente::keyHints_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("dica");
    QTest::newRow("emissao") << "EdDteFat" << "F4-Estoque";
    QTest::newRow("empresa") << "EdCodEmp" << "F1-Iniciais F4-Estoque";
    QTest::newRow("cliente") << "EdCodCli" << "F1-Iniciais F2-Inteligente F4-Estoque";
    QTest::newRow("classe") << "EdCodClp" << "F1-Iniciais F3-Descr F4-Estoque F5-Refer F6-Int/Desc F7-Int/Ref";
    QTest::newRow("subgrupo") << "EdCodSub" << "F1-Ini F2-Int F3-Descr F4-Estoque F5-Ref F6-Int/Dsc F7-Int/Ref";
    QTest::newRow("itens") << "grDc2" << "Enter-Alterar Dados do Item Item DEL-Excluir Item F4-Estoque F5-Alterar Dados da Nota";
}

// Focuses one field of the entry and waits for the hint line to show its text.
void TestNotasCliente::keyHints()
{
    QFETCH(QString, campo);
    QFETCH(QString, dica);
    auto *fm = new TfmManDCl;
    fm->show();
    QTest::keyClick(fm->grDCl, Qt::Key_F4);
    QPointer<TfmManDc2> ed = fm->entrada();
    QVERIFY(ed);
    // The hint follows the focus, and a widget gets the focus just when its window is active,
    // hence the wait before anything is focused.
    QApplication::setActiveWindow(ed);
    QVERIFY(QTest::qWaitForWindowActive(ed));
    auto *w = ed->findChild<QWidget *>(campo);
    QVERIFY(w);
    // The item boxes and the grid are disabled until a header is stored, and a disabled widget
    // cannot take the focus, so the header is typed first for those rows.
    if (!w->isEnabled()) {
        // The item fields and the grid: the header stored, the first item started.
        digita(ed->EdNroNfs, "8201");
        digita(ed->EdCodCli, "101");
        QTest::keyClick(ed->EdCodVen, Qt::Key_Return);
        QTest::keyClick(ed->EdFrtGer, Qt::Key_Return);
        digita(ed->EdCodPfa, "DEVC");
        QTest::keyClick(ed->EdSerNot, Qt::Key_Return);
    }
    w->setFocus();
    // Tries repeatedly, because the hint may be updated a moment after the focus has moved.
    QTRY_COMPARE(ed->pnDica->text(), dica);
}

// The comma is the decimal mark and the point separates thousands: "1,500" is one and a half, not
// 1500, and "1.234,5" is 1234.5. Four decimals are shown whatever was typed.
void TestNotasCliente::decimalsAsTyped_data()
{
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("mostrado");
    QTest::addColumn<double>("quantidade");
    QTest::newRow("um e meio com tres casas") << QString("1,500") << QString("1,5000") << 1.5;
    QTest::newRow("milhar com ponto") << QString("1.234,5") << QString("1.234,5000") << 1234.5;
    QTest::newRow("inteiro") << QString("2") << QString("2,0000") << 2.0;
}

// A quantity typed with the decimal comma is shown back the same way and stays what was typed
// while the next boxes are left (each Enter reads the boxes again).
void TestNotasCliente::decimalsAsTyped()
{
    // A value that is formatted for display and then read again could change its size if the two
    // used different marks, so the quantity is compared after it is left, after the next box is
    // left, and in the table.
    QFETCH(QString, digitado);
    QFETCH(QString, mostrado);
    QFETCH(double, quantidade);
    QPointer<TfmManDc2> ed = ncEntradaNoItem(8301);
    QVERIFY(ed);
    QVERIFY(ed->editandoItem());
    // Class 9 leads straight to the quantity, so no product default can hide what was typed.
    digita(ed->EdCodClp, "9");
    QCOMPARE(ed->focusWidget(), ed->EdQtpGe2);
    digita(ed->EdQtpGe2, digitado);
    QCOMPARE(ed->EdQtpGe2->text(), mostrado);
    digita(ed->EdVluGe2, "2");
    // Leaving the price read the quantity box again: the text 1,5000 has to come back as 1.5 and
    // not as 15000.
    QCOMPARE(ed->EdQtpGe2->text(), mostrado);
    QCOMPARE(ed->EdVluGe2->text(), QString("2,0000"));
    for (QLineEdit *e : {ed->EdIpiGe2, ed->EdIcmGe2, ed->EdCodSt1, ed->EdCodSt2, ed->EdCodUnd})
        QTest::keyClick(e, Qt::Key_Return);
    digita(ed->EdDesGe2, "PECA AVULSA");
    QTest::keyClick(ed->EdObsGe2, Qt::Key_Return);
    const Chave k = ncChaveDe(8301);
    QCOMPARE(ncUm("Select QtpGe2 From FatDc2 Where NumGer = :N", {{"N", k.numGer}}).toDouble(), quantidade);
}

// Supplies main() with a QApplication, which the widgets need, and runs the slots. The include
// after it brings in the generated meta-object code, needed because the Q_OBJECT class is declared
// in a source file.
QTEST_MAIN(TestNotasCliente)
#include "tst_notas_cliente.moc"
