/*
 * Drives the lookup dialogs with scripted key presses and clicks against a demo database, and
 * checks the row each script lands on and the results the dialog hands back. A case builds a
 * dialog, opens its list where the caller has to (prepara does this for the data-driven cases),
 * and passes a script to executa, which shows the dialog until the script closes it. The database
 * is shared by the cases, so rows added for one case are deleted again, and init resets the
 * company mode and the typing pause. The last cases check the engine's plans for the statements.
 */
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>

#include "Respostas.h"
#include "TestDatabase.h"
#include "controls/FocusColor.h"
#include "controls/ThGrid.h"
#include "frame/TfmManPsqPadrao.h"
#include "lookup/Lookups.h"
#include "lookup/PesquisaPrefixo.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/widgets/QueryModel.h"
#include "services/Globais.h"

namespace {
/// What the caller of each dialog does before showing it: the parameters of the lists the
/// caller opens (the demo values select some rows).
void prepara(Pesquisa::Dialogo &d)
{
    Query &q = *d.consulta;
    const QString classe = d.descricao().classe;
    // Some dialogs open their list when they are built, as TfmPsqCli does. Such a list needs
    // nothing from the caller and is left as it is.
    if (q.isActive())
        return;
    // The parameters have to be set before open() below, since they decide which rows the list
    // holds.
    if (classe == "TfmPsqPcp") {
        q.setParam("CodVen", 2);
        q.setParam("CodRep", 1);
    } else if (classe == "TfmPsqRep") {
        q.setParam("CodVen", 2);
    } else if (classe == "TfmPsqPfa") {
        q.setParam("TipPfa", "Saida");
    } else if (classe == "TfmPsqIcms") {
        q.setParam("TipIcm", "Saida");
    } else if (classe == "TfmPsqIpi") {
        q.setParam("TipIpi", "Saida");
    } else if (classe == "TfmPsqCie") {
        q.setParam("Id_FinUfe", 35);
    }
    if (classe == "TfmPsqVei")
        return; // opens itself when shown
    q.open();
}

/// Runs the dialog with a scripted person.
void executa(Pesquisa::Dialogo &d, const std::function<void(Pesquisa::Dialogo &)> &acao)
{
    // The dialog is captured by reference and the action by copy. The reference stays good because
    // the queued call runs inside Executa, while the caller's dialog is still alive.
    ModalRunner::enqueue([&d, acao](QDialog *) { acao(d); });
    d.Executa();
}

// Reads one column of the rows held so far, without moving the current row. On a paged list these
// are only the rows already read, which goingUpFromARowFoundFarDownReadsTheRowsAbove relies on to
// see the window grow.
QStringList valores(Query &q, const QString &nome)
{
    QStringList r;
    // The position is looked up once for all rows, so the column must exist in the query.
    const int c = q.field(nome).index();
    for (int i = 0; i < q.recordCount(); ++i)
        r << q.valueAt(i, c).toString();
    return r;
}

// The current row's value as text, whatever the column's type: a client code of 106 compares as
// "106".
QString atual(Pesquisa::Dialogo &d, const QString &nome) { return d.consulta->value(nome).toString(); }

// Null when the dialog has no box of that name, so a case that is unsure checks the pointer first.
QLineEdit *caixa(Pesquisa::Dialogo &d, const QString &nome) { return d.findChild<QLineEdit *>(nome); }

/// A text that fits the searched column and finds a row not read yet (typingPastTheColumnWidth).
QString textoQueCabe(const QString &classe, int radio)
{
    if (classe == "TfmPsqRef")
        return "YREF00140";
    if (classe == "TfmPsqVen")
        return "YV140";
    // The texts match row 140 of the 150 that the case inserts: lpad to five digits gives
    // "YCLI00140", while the nickname is unpadded, "YC140". With numbers ending at 150, no other
    // nickname begins with "YC140".
    return radio == 0 ? "YCLI00140" : "YC140";
}
} // namespace

// Each case builds its own dialogs, but all share one database and one application context. A case
// that changes either has to restore it or rely on init, which resets only the pause, the
// restricted mode and its two columns in GerPar.
class TestLookups : public QObject
{
    Q_OBJECT
private slots:
    // Runs once, so the deletes hold for every case. They go from the detail tables to the ones
    // above them: order lines before orders, items before subgroups and groups, users before the
    // company. A new statement has to keep that order.
    void initTestCase()
    {
        m_db = std::make_unique<TestDatabase>(true);
        // The cases read the lists of the paper company's demo: without the NF-e company's
        // company, user, clients, orders and medicine items.
        for (const char *sql :
             {"delete from PedLib where CodEmp = 40", "delete from PedRe3 where CodEmp = 40",
              "delete from PedRes where CodEmp = 40", "delete from EstIte where CodEmp = 40",
              "delete from EstQte where CodEmp = 40", "delete from EstPro where CodGru = '004'",
              "delete from EstSub where CodGru = '004'", "delete from EstGru where CodGru = '004'",
              "delete from FinCli where CodCli between 401 and 403", "delete from GerUsu where CodEmp = 40",
              "delete from GerEmp where CodEmp = 40"})
            Database::exec(QString::fromLatin1(sql));
    }
    void init()
    {
        // With no pause a search follows each key press at once, and scripts can read the current
        // row straight after typing. typingWaitsForThePause sets other values, which is why this
        // is repeated before each case.
        DefinePausaPesquisaMs(0);
        // The mode is kept in memory as well as in GerPar, and once on it stays on even if the
        // table changes. Resetting the table alone would leave later cases restricted.
        ContextoAtual().flgDel.clear();
        ContextoAtual().seqImp = 0;
        TestDatabase::run("update GerPar set FLGDEL = null, SEQIMP = 0;");
    }
    // A script left in the queue would run in the next case's dialog, so the case that left it
    // fails here.
    void cleanup() { QCOMPARE(ModalRunner::pending(), 0); }
    void cleanupTestCase() { m_db.reset(); }

    void everyDialogListsItsColumnsAndReturnsTheTakenRow_data();
    void everyDialogListsItsColumnsAndReturnsTheTakenRow();
    void columnCaptions_data();
    void columnCaptions();
    void columnHeadingsShowWhole_data();
    void columnHeadingsShowWhole();
    void typingPastTheColumnWidthFindsNothingQuietly_data();
    void typingPastTheColumnWidthFindsNothingQuietly();
    void escLeavesTheResultsEmpty_data();
    void escLeavesTheResultsEmpty();
    void enterOnAnEmptyListReturnsNothing();

    void typingMovesToTheFirstRowBeginningWithTheText_data();
    void typingMovesToTheFirstRowBeginningWithTheText();
    void namesAreFoundWithoutCaseOrAccents_data();
    void namesAreFoundWithoutCaseOrAccents();
    void theRadioGroupChoosesTheSearchedColumnFromTheNextChange();
    void typingWaitsForThePause();
    void aLongClientListOpensWithOnePageAndTypingFindsRowsNotReadYet();
    void goingUpFromARowFoundFarDownReadsTheRowsAbove_data();
    void goingUpFromARowFoundFarDownReadsTheRowsAbove();
    void theTakenClientBringsItsSellerAttendantAndBillingProfile_data();
    void theTakenClientBringsItsSellerAttendantAndBillingProfile();
    void pageAndArrowKeysMoveTheList();
    void doubleClickTakesTheRow();
    void clientsOfARepresentativePaintTheirFocusColours();

    void restrictedCompanyMode_data();
    void restrictedCompanyMode();
    void restrictedModeIsReadOnceSwitchedOn();
    void banksBranchesAndAccounts_data();
    void banksBranchesAndAccounts();
    void branchAndAccountBoxes();

    void infoBoxesFollowTheCurrentRow();
    void chartLevelFourReturnsEveryLevel();
    void portsReturnTheirCodeOrTheirKey();
    void callerStatementMissingAColumnFailsToOpen();
    void callerReopeningAStoredListSeesOnlyItsRows();
    void formatCgcCpf_data();
    void formatCgcCpf();
    void prefixStatementUsesAnIndex_data();
    void prefixStatementUsesAnIndex();
    void pagedListsWalkAnIndexWithoutSorting_data();
    void pagedListsWalkAnIndexWithoutSorting();

private:
    std::unique_ptr<TestDatabase> m_db;
};

void TestLookups::everyDialogListsItsColumnsAndReturnsTheTakenRow_data()
{
    QTest::addColumn<QString>("classe");
    // The rows come from the program's own list of lookup classes, so a class added there is
    // tested without a change here. Such a class may need its parameters added to prepara.
    for (const QString &c : ClassesPesquisa())
        QTest::newRow(qPrintable(c)) << c;
}

// Takes the last row of each lookup. The expected results are read from the query inside the
// script, while that row is current, and compared with what the dialog returns after it has
// closed.
void TestLookups::everyDialogListsItsColumnsAndReturnsTheTakenRow()
{
    QFETCH(QString, classe);
    std::unique_ptr<Pesquisa::Dialogo> d(CriaPesquisa(classe));
    QVERIFY(d);
    QCOMPARE(d->windowTitle().isEmpty(), false);
    QCOMPARE(d->size(), d->descricao().tamanho);
    prepara(*d);

    // Filled by the script and read after executa. Results without a column are never put in, and
    // the loop below skips them.
    QVariantMap esperado;
    executa(*d, [&](Pesquisa::Dialogo &f) {
        QCOMPARE(f.focusWidget(), f.Edpesquisa);
        QVERIFY2(f.consulta->isActive(), "the list is open when shown");
        QVERIFY2(f.consulta->recordCount() > 0, "the demo data gives rows");
        // The grid shows the declared columns, every one found in the query.
        const QueryModel *m = f.grade->queryModel();
        // Compares the grid with the description's own column list, so the loop can use the same
        // index for both.
        QCOMPARE(m->columnCount(), int(f.descricao().colunas.size()));
        for (int c = 0; c < m->columnCount(); ++c) {
            const QString campo = f.descricao().colunas.at(c).campo;
            // A null field means that the description names a column which the statement does not
            // deliver.
            QVERIFY2(m->fieldAt(c), qPrintable(campo));
            // A worded caption, never the column's bare name.
            const QString titulo = m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            QVERIFY2(!titulo.isEmpty() && titulo != campo.toUpper(), qPrintable(campo + ": " + titulo));
        }
        QCOMPARE(f.grade->objectName(), "gr" + f.descricao().entidade);
        QCOMPARE(f.consulta->objectName(), f.descricao().tabela);
        // Take the last row: its result columns come back.
        QTest::keyClick(f.Edpesquisa, Qt::Key_End);
        // (A result without a column is the dialog's own: read when the row is taken.)
        for (const Pesquisa::Resultado &r : f.descricao().resultados)
            if (!r.coluna.isEmpty())
                esperado.insert(r.nome, f.consulta->value(r.coluna));
        QTest::keyClick(f.Edpesquisa, Qt::Key_Return);
        QVERIFY(!f.isVisible());
    });
    QVERIFY(d->registroTomado());
    for (const Pesquisa::Resultado &r : d->descricao().resultados) {
        if (!esperado.contains(r.nome))
            continue;
        const QVariant v = esperado.value(r.nome);
        // The declared type picks the getter. A null column passes in each branch when the dialog
        // gives its empty value, because a null QVariant converts to 0, 0.0 or an empty string.
        switch (r.tipo) {
        case Pesquisa::Tipo::Inteiro:
            QCOMPARE(d->inteiro(r.nome), v.toLongLong());
            break;
        case Pesquisa::Tipo::Real:
            QCOMPARE(d->real(r.nome), v.toDouble());
            break;
        case Pesquisa::Tipo::Texto:
            QCOMPARE(d->texto(r.nome), v.toString());
            break;
        }
    }
    // The code field (the first integer, else the first text) tells the caller a row was taken.
    const auto &rs = d->descricao().resultados;
    // Finds the first integer result. Where there is none, the first result is taken and has to be
    // a text that is not blank.
    const auto codigo = std::find_if(rs.begin(), rs.end(), [](const auto &r) { return r.tipo == Pesquisa::Tipo::Inteiro; });
    // Zero is accepted for CodBan and for names beginning with "Con", because there it can be a
    // real code: the branch list has a row of bank 0, as branchAndAccountBoxes shows.
    if (codigo != rs.end())
        QVERIFY(d->inteiro(codigo->nome) > 0 || codigo->nome == "CodBan" || codigo->nome.startsWith("Con"));
    else
        QVERIFY(!d->texto(rs.first().nome).trimmed().isEmpty());
}

// The caption depends on the dialog as well as on the column. A lookup's own code and name read
// plainly "Código" and "Nome", while CodIte in the reference lookup reads "Item".
void TestLookups::columnCaptions_data()
{
    QTest::addColumn<QString>("classe");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("titulo");
    QTest::newRow("group's own name") << "TfmPsqGru" << "NomGru" << "Nome";
    QTest::newRow("group's own code") << "TfmPsqGru" << "CodGru" << "Código";
    QTest::newRow("subgroup's code") << "TfmPsqSub" << "CodSub" << "Código";
    QTest::newRow("client's nickname") << "TfmPsqCli" << "ApeCli" << "Apelido";
    QTest::newRow("client's document") << "TfmPsqCli" << "CgcCli" << "CNPJ/CPF";
    QTest::newRow("client's state") << "TfmPsqCli" << "UffCli" << "UF";
    QTest::newRow("city's state") << "TfmPsqCie" << "SigUfe" << "UF";
    QTest::newRow("city's key") << "TfmPsqCie" << "Id_FinCie" << "Código";
    QTest::newRow("attendant from the sellers") << "TfmPsqAtd" << "NomVen" << "Nome";
    QTest::newRow("item's reference") << "TfmPsqRef" << "RefPro" << "Referência";
    QTest::newRow("item's code") << "TfmPsqRef" << "CodIte" << "Item";
    QTest::newRow("given by the description") << "TfmPsqPro" << "DscPro" << "Descrição do Item";
}

// Looks the column up by its field name and compares its heading. The dialog is neither shown nor
// opened by the case, so the headings have to be in place once it is built.
void TestLookups::columnCaptions()
{
    QFETCH(QString, classe);
    QFETCH(QString, campo);
    std::unique_ptr<Pesquisa::Dialogo> d(CriaPesquisa(classe));
    QVERIFY(d);
    const QueryModel *m = d->grade->queryModel();
    for (int c = 0; c < m->columnCount(); ++c)
        if (d->descricao().colunas.at(c).campo == campo) {
            QTEST(m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), "titulo");
            return;
        }
    // Reached only when the loop finds no such column. Without it a misspelt field in the table of
    // cases would pass with nothing compared.
    QFAIL("no such column");
}

void TestLookups::columnHeadingsShowWhole_data()
{
    QTest::addColumn<QString>("classe");
    for (const QString &c : ClassesPesquisa())
        QTest::newRow(qPrintable(c)) << c;
}

// Checks the widths on the dialog as built, before it is shown, for each lookup class. Lookups
// whose grid has no visible header have nothing to compare and pass at once.
void TestLookups::columnHeadingsShowWhole()
{
    QFETCH(QString, classe);
    std::unique_ptr<Pesquisa::Dialogo> d(CriaPesquisa(classe));
    QVERIFY(d);
    QHeaderView *cabecalho = d->grade->horizontalHeader();
    if (cabecalho->isHidden())
        return;
    // A heading wider than its column's characters widens the column: "Código" over a group
    // code of three digits is read whole.
    const QueryModel *m = d->grade->queryModel();
    for (int c = 0; c < m->columnCount(); ++c) {
        // Hidden columns are left out, as a hidden section has a width of 0 and would fail the
        // comparison.
        if (d->grade->isColumnHidden(c))
            continue;
        const QString titulo = m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        // sectionSizeHint is the width the header needs for this heading, so a column at least
        // that wide shows it uncut.
        QVERIFY2(d->grade->columnWidth(c) >= cabecalho->sectionSizeHint(c), qPrintable(titulo));
    }
}

void TestLookups::typingPastTheColumnWidthFindsNothingQuietly_data()
{
    QTest::addColumn<QString>("classe");
    QTest::addColumn<int>("radio"); ///< -1: the only search column
    QTest::addColumn<QString>("coluna");
    // The number of characters the case types before going one past: a nickname is tried with 20
    // letters and then with 21.
    QTest::addColumn<int>("largura");
    QTest::newRow("client nickname") << "TfmPsqCli" << 1 << "ApeCli" << 20;
    QTest::newRow("client name") << "TfmPsqCli" << 0 << "NomCli" << 60;
    QTest::newRow("seller nickname") << "TfmPsqVen" << 1 << "ApeVen" << 20;
    QTest::newRow("item reference") << "TfmPsqRef" << -1 << "RefPro" << 30;
}

/// Lists longer than a page ask the database for rows not read yet: a text that cannot fit the
/// column matches nothing, and the list stays where it was without an error after each pause.
void TestLookups::typingPastTheColumnWidthFindsNothingQuietly()
{
    QFETCH(QString, classe);
    QFETCH(int, radio);
    QFETCH(QString, coluna);
    QFETCH(int, largura);
    // Puts 150 rows into each of the three tables so that every list tried here is longer than one
    // page. SET TERM changes the end mark to ^ because the block's body has semicolons of its own.
    TestDatabase::run(R"(
SET TERM ^ ;
execute block as
  declare i integer = 1;
begin
  while (i <= 150) do
  begin
    insert into FinCli (CodCli, NomCli, ApeCli) values (200000 + :i, 'YCLI' || lpad(:i, 5, '0'), 'YC' || :i);
    insert into FinVen (CodVen, NomVen, ApeVen) values (20000 + :i, 'YVEN' || lpad(:i, 5, '0'), 'YV' || :i);
    insert into EstPro (CodClp, CodGru, CodSub, CodPro, DscPro, RefPro)
      values ('1', '999', '9999', lpad(:i, 5, '0'), 'YPRO ' || :i, 'YREF' || lpad(:i, 5, '0'));
    i = i + 1;
  end
end^
SET TERM ; ^
)");
    // Runs on every way out, including a failed check that returns early. It is declared before
    // the dialog, so the dialog and its open query are destroyed first and the rows are deleted
    // afterwards.
    const auto limpa = qScopeGuard([] {
        TestDatabase::run("delete from FinCli where CodCli > 200000;\ndelete from FinVen where CodVen > 20000;\n"
                          "delete from EstPro where CodGru = '999';\n");
    });
    std::unique_ptr<Pesquisa::Dialogo> d(CriaPesquisa(classe));
    prepara(*d);
    // Without more rows to read the searches would stay within the rows in memory, and the case
    // would not reach the database request it is about.
    QVERIFY(d->consulta->canFetchMore());
    QString antes, depois, achado;
    // Message boxes and lookups both add to this history, so the count before the dialog lets the
    // end of the case tell an error box from the lookup itself.
    const qsizetype mensagens = ModalRunner::history().size();
    executa(*d, [&](Pesquisa::Dialogo &f) {
        // A lookup with a single search column has -1 here, and its radio group is not touched.
        if (radio >= 0)
            f.rgBusca->setItemIndex(radio);
        QCOMPARE(f.colunaBusca(), coluna);
        // Up to the width the list follows the text (to the first row beginning with "Y");
        // one character past it, typed and searched after the pause, leaves it there.
        QTest::keyClicks(f.Edpesquisa, QString(largura, 'Y'));
        // Calls the search directly, so the row is settled before it is read. Only the first "Y"
        // moved the list; "YY" and longer begin no name, so the row stays through the remaining
        // letters.
        f.Pesquisa();
        antes = atual(f, coluna);
        QTest::keyClicks(f.Edpesquisa, "Y");
        f.Pesquisa();
        depois = atual(f, coluna);
        // A text that fits still finds its row among those not read yet.
        f.Edpesquisa->setText(textoQueCabe(classe, radio));
        f.Pesquisa();
        achado = atual(f, coluna);
        QTest::keyClick(f.Edpesquisa, Qt::Key_Escape);
    });
    QCOMPARE(ModalRunner::history().size(), mensagens + 1); // the lookup itself, no error box
    QVERIFY(antes.startsWith("Y"));
    // One letter too many leaves the row exactly where it was, neither an error nor a jump to the
    // first or last row.
    QCOMPARE(depois, antes);
    QCOMPARE(achado, textoQueCabe(classe, radio));
}

void TestLookups::escLeavesTheResultsEmpty_data()
{
    QTest::addColumn<QString>("classe");
    QTest::addColumn<int>("tecla");
    QTest::newRow("clients, Esc") << "TfmPsqCli" << int(Qt::Key_Escape);
    QTest::newRow("suppliers, Esc") << "TfmPsqFor" << int(Qt::Key_Escape);
    QTest::newRow("ICMS, Esc") << "TfmPsqIcms" << int(Qt::Key_Escape);
    QTest::newRow("chart 6, Esc") << "TfmPsqCt6" << int(Qt::Key_Escape);
    // 0 is no key: the case closes the window itself instead, as the title bar's close box would.
    QTest::newRow("units, close box") << "TfmPsqUnd" << 0;
}

// Moves down one row first, so that a current row exists which differs from the first one and
// could wrongly be returned. Each result then has to hold its empty value: "" for text and 0 for
// numbers.
void TestLookups::escLeavesTheResultsEmpty()
{
    QFETCH(QString, classe);
    QFETCH(int, tecla);
    std::unique_ptr<Pesquisa::Dialogo> d(CriaPesquisa(classe));
    prepara(*d);
    int resultado = -1;
    // Queued directly and not through executa, because this script needs the QDialog pointer for
    // close() and the case checks what Executa returns.
    ModalRunner::enqueue([&](QDialog *f) {
        QTest::keyClick(d->Edpesquisa, Qt::Key_Down);
        if (tecla)
            QTest::keyClick(d->Edpesquisa, Qt::Key(tecla));
        else
            f->close();
    });
    resultado = d->Executa();
    // 0 is QDialog::Rejected, the same answer for Esc and for the close box.
    QCOMPARE(resultado, 0);
    QVERIFY(!d->registroTomado());
    for (const Pesquisa::Resultado &r : d->descricao().resultados) {
        // Integer results are read with real() too, since an empty one is 0 either way.
        if (r.tipo == Pesquisa::Tipo::Texto)
            QCOMPARE(d->texto(r.nome), QString());
        else
            QCOMPARE(d->real(r.nome), 0.0);
    }
    // The list stays open on the row the person left it on.
    QCOMPARE(d->consulta->recNo(), 1);
}

// Representatives are listed for one seller, and seller 999 gives no rows. Enter still closes the
// dialog, and the results stay empty because there is no current row to take.
void TestLookups::enterOnAnEmptyListReturnsNothing()
{
    TfmPsqRep d;
    d.consulta->setParam("CodVen", 999);
    d.consulta->open();
    executa(d, [](Pesquisa::Dialogo &f) { QTest::keyClick(f.Edpesquisa, Qt::Key_Return); });
    QCOMPARE(d.CodRep(), 0);
    QCOMPARE(d.NomRep(), QString());
}

// The texts are typed letter by letter and each letter searches, so the expected name is where the
// last successful search stopped. "casx" finds CASA DAS TINTAS at "cas", and the "x" leaves it
// there.
void TestLookups::typingMovesToTheFirstRowBeginningWithTheText_data()
{
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("nome");
    QTest::newRow("first letter") << "b" << "BOA VISTA COMERCIO DE FERRAGENS LTDA";
    QTest::newRow("several letters") << "pan" << "PANIFICADORA ESTRELA DO NORTE LTDA";
    QTest::newRow("no row begins with it: the row stays") << "casx" << "CASA DAS TINTAS IPIRANGA LTDA";
    // Names are found whatever the case they were stored in; the typed text shows in capitals.
    QTest::newRow("stored in mixed case") << "merc" << "Mercearia Santa Rita";
    QTest::newRow("stored in mixed case, two words") << "mercearia sa" << "Mercearia Santa Rita";
    QTest::newRow("stored in mixed case, past its end finds nothing") << "mercearia x" << "Mercearia Santa Rita";
    // The case turns "\b" into a Backspace. "j" moves the list, and the emptied box sends it back
    // to the first row.
    QTest::newRow("deleting everything goes to the first row") << "j\b" << "ALVORADA MATERIAIS DE CONSTRUCAO LTDA";
}

// Sends one key at a time and reads the row before Enter, so the row on which the typing ended can
// be compared with the one that the dialog returns.
void TestLookups::typingMovesToTheFirstRowBeginningWithTheText()
{
    QFETCH(QString, digitado);
    TfmPsqCli d;
    QString nome;
    QString texto;
    executa(d, [&](Pesquisa::Dialogo &f) {
        for (const QChar c : digitado) {
            if (c == '\b')
                QTest::keyClick(f.Edpesquisa, Qt::Key_Backspace);
            else
                QTest::keyClicks(f.Edpesquisa, QString(c));
        }
        texto = f.Edpesquisa->text();
        nome = atual(f, "NomCli");
        QTest::keyClick(f.Edpesquisa, Qt::Key_Return);
    });
    QTEST(nome, "nome");
    // The box shows capitals whatever was typed. For the row with a Backspace it has to end up
    // empty.
    QCOMPARE(texto, digitado.contains('\b') ? QString() : digitado.toUpper());
    // Enter returns the current row, not one matching the text.
    QCOMPARE(d.NomCli(), nome);
}

void TestLookups::namesAreFoundWithoutCaseOrAccents_data()
{
    QTest::addColumn<int>("radio");
    QTest::addColumn<QString>("digitado");
    // The code is compared instead of the name, as it tells apart two clients whose names both
    // begin with "água".
    QTest::addColumn<int>("codigo");
    // Accented names stored in capitals and in small letters, typed without accents.
    QTest::newRow("accent and capitals") << 0 << "sao jo" << 300001;
    // Both 300002 and 300003 begin with "agua" once case and accents are ignored. "Água Limpa"
    // comes before "água viva", so 300002 is the first match, and only the "v" moves on to 300003.
    QTest::newRow("accent in small letters, first in the order") << 0 << "agua" << 300002;
    QTest::newRow("accent in small letters, further on") << 0 << "agua v" << 300003;
    QTest::newRow("the text runs past the accented letter") << 0 << "agua lim" << 300002;
    QTest::newRow("nickname") << 1 << "acougue" << 300003;
    // "agua " has found 300002, and the "x" matches nothing, so Enter takes the row already
    // reached.
    QTest::newRow("nothing begins with it: the row stays") << 0 << "agua x" << 300002;
}

void TestLookups::namesAreFoundWithoutCaseOrAccents()
{
    QFETCH(int, radio);
    QFETCH(QString, digitado);
    // The clients are inserted before the dialog is built, because TfmPsqCli opens its list on
    // construction and would otherwise not have read them.
    TestDatabase::run(
        "insert into FinCli (CodCli, NomCli, ApeCli) values (300001, 'SÃO JORGE MATERIAIS', 'SÃO JORGE');\n"
        "insert into FinCli (CodCli, NomCli, ApeCli) values (300002, 'Água Limpa Distribuidora', 'limpa');\n"
        "insert into FinCli (CodCli, NomCli, ApeCli) values (300003, 'água viva ltda', 'Açougue Viva');\n");
    const auto limpa = qScopeGuard([] { TestDatabase::run("delete from FinCli where CodCli between 300001 and 300003;\n"); });
    TfmPsqCli d;
    executa(d, [&](Pesquisa::Dialogo &f) {
        f.rgBusca->setItemIndex(radio);
        QTest::keyClicks(f.Edpesquisa, digitado);
        QTest::keyClick(f.Edpesquisa, Qt::Key_Return);
    });
    QTEST(int(d.CodCli()), "codigo");
}

// vistos notes the current supplier after each step. Changing the search column moves nothing by
// itself; the new column counts from the next change of the text.
void TestLookups::theRadioGroupChoosesTheSearchedColumnFromTheNextChange()
{
    // Suppliers by nickname: EMBALAPAR, QUIMILITORAL, VALE DO ACO.
    TfmPsqFor d;
    QStringList vistos;
    executa(d, [&](Pesquisa::Dialogo &f) {
        QVERIFY(f.rgBusca);
        QCOMPARE(f.rgBusca->itemIndex(), 1); // "Fantasia"
        QTest::keyClicks(f.Edpesquisa, "QUI");
        vistos << atual(f, "ApeFor");
        QRadioButton *cnpj = f.rgBusca->botao(2);
        // The click lands near the left edge, on the button's mark. The middle of a wide radio
        // button can lie beyond its text, where a click does not count.
        QTest::mouseClick(cnpj, Qt::LeftButton, {}, QPoint(6, cnpj->height() / 2));
        QCOMPARE(f.rgBusca->itemIndex(), 2);
        vistos << atual(f, "ApeFor"); // choosing the item moves nothing
        // Three presses for the three letters of "QUI". "QU" and "Q" already search the document
        // column and begin no number, so the row changes only when the box is empty.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(f.Edpesquisa, Qt::Key_Backspace);
        vistos << atual(f, "ApeFor"); // an empty text: the first row
        QTest::keyClicks(f.Edpesquisa, "67"); // the stored CNPJ, not the shown one
        vistos << atual(f, "ApeFor") << atual(f, "CgcCpf");
        QTest::keyClick(f.Edpesquisa, Qt::Key_Return);
    });
    QCOMPARE(vistos, (QStringList{"QUIMILITORAL", "QUIMILITORAL", "EMBALAPAR", "VALE DO ACO", "67.890.123/0001-16"}));
    QCOMPARE(d.ApeFor(), QString("VALE DO ACO"));
    QCOMPARE(d.CodFor(), 1);
    QCOMPARE(d.SigUfe(), QString("MG"));
    // These come back with the supplier although the script never touches them: the account and
    // sub-account on the taken row.
    QCOMPARE(d.ConPlc(), 20);
    QCOMPARE(d.SubPlc(), 201);
}

namespace {
/// Records this connection has read, as the engine counts them.
qint64 leiturasDoEngine()
{
    // Adds the sequential and the indexed record reads of this connection. The counters grow for
    // as long as the connection lives, so only the difference between two calls says anything.
    return Database::scalar("select r.MON$RECORD_SEQ_READS + r.MON$RECORD_IDX_READS from MON$ATTACHMENTS a "
                            "join MON$RECORD_STATS r on r.MON$STAT_ID = a.MON$STAT_ID "
                            "where a.MON$ATTACHMENT_ID = current_connection")
        .toLongLong();
}
}

// Three things are checked on 5000 extra clients: opening reads one page, a search far down reads
// a window around its row, and going above that window reads about a page from an index.
void TestLookups::aLongClientListOpensWithOnePageAndTypingFindsRowsNotReadYet()
{
    // The names are padded to five digits so that their text order is also their number order, and
    // "ZCLI" puts them behind the demo clients.
    TestDatabase::run(R"(
SET TERM ^ ;
execute block as
  declare i integer = 1;
begin
  while (i <= 5000) do
  begin
    insert into FinCli (CodCli, NomCli, ApeCli) values (100000 + :i, 'ZCLI' || lpad(:i, 5, '0'), 'Z' || :i);
    i = i + 1;
  end
end^
SET TERM ; ^
)");
    const auto limpa = qScopeGuard([] { TestDatabase::run("delete from FinCli where CodCli > 100000;"); });
    TfmPsqCli d;
    QVERIFY(d.consulta->isActive());
    // Exactly one page is read on opening, and the next line confirms that more rows wait in the
    // database.
    QCOMPARE(d.consulta->recordCount(), Pesquisa::Dialogo::kLinhasPorPagina);
    QVERIFY(!d.consulta->isAllFetched());
    QString nome, acima;
    int lidas = 0;
    bool doInicio = true;
    executa(d, [&](Pesquisa::Dialogo &f) {
        // The first name beginning with this text is ZCLI04320, as ten names share these eight
        // characters and the one ending in 0 sorts first.
        QTest::keyClicks(f.Edpesquisa, "ZCLI0432");
        nome = atual(f, "NomCli");
        // Counted before the Page Up keys, which read more rows and would blur how much the search
        // alone has read.
        lidas = f.consulta->recordCount();
        doInicio = f.consulta->isStartFetched();
        // Page Up goes on above the rows read: they are read as it goes.
        for (int i = 0; i < 6; ++i)
            QTest::keyClick(f.Edpesquisa, Qt::Key_PageUp);
        acima = atual(f, "NomCli");
        QTest::keyClick(f.Edpesquisa, Qt::Key_Return);
    });
    QCOMPARE(nome, QString("ZCLI04320"));
    // Far down the list: a window around the row found, not every row before it.
    QVERIFY(!doInicio);
    // At most a page and a half plus one row, although more than 4000 clients stand before the row
    // found.
    QVERIFY(lidas <= Pesquisa::Dialogo::kLinhasPorPagina * 3 / 2 + 1);
    // Page Up moves ten rows, so six of them go from 4320 to 4260. The code below follows from it:
    // 100000 + 4260.
    QCOMPARE(acima, QString("ZCLI04260"));

    QVERIFY(!d.consulta->isAllFetched());
    QCOMPARE(d.CodCli(), 104260);
    QCOMPARE(d.NomCli(), QString("ZCLI04260"));
    // The rows above are read nearest first from an index: the engine reads about a page of
    // records, not every row before them.
    QVERIFY(!d.consulta->isStartFetched());
    // Goes to the first row held in memory, which is not the first of the list. prior() then has
    // to cross the start of the window and read from the database.
    d.consulta->setRecNo(0);
    const qint64 antes = leiturasDoEngine();
    d.consulta->prior();
    const qint64 leituras = leiturasDoEngine() - antes;
    // Reading every row above would cost thousands of records; the limit of 1000 leaves room for a
    // page and the engine's own reads.
    QVERIFY2(leituras < 1000, qPrintable(QString::number(leituras)));
}

// Four ways of going up. The names whose text begins with "cima" move the current row, while the
// other two only scroll the grid, and the last check of the case tells them apart by that prefix.
void TestLookups::goingUpFromARowFoundFarDownReadsTheRowsAbove_data()
{
    QTest::addColumn<QString>("como");
    QTest::newRow("the wheel over the grid") << "roda";
    QTest::newRow("the bar's upper arrow") << "seta";
    QTest::newRow("Up in the grid") << "cima grade";
    QTest::newRow("Up in the search box") << "cima busca";
}

// Searches for client 2000 of 3000, goes up once in the way given, and checks that the rows read
// above join the window without a gap, a repeat or a change of order.
void TestLookups::goingUpFromARowFoundFarDownReadsTheRowsAbove()
{
    QFETCH(QString, como);
    TestDatabase::run(R"(
SET TERM ^ ;
execute block as
  declare i integer = 1;
begin
  while (i <= 3000) do
  begin
    insert into FinCli (CodCli, NomCli, ApeCli) values (100000 + :i, 'ZCLI' || lpad(:i, 5, '0'), 'Z' || :i);
    i = i + 1;
  end
end^
SET TERM ; ^
)");
    const auto limpa = qScopeGuard([] { TestDatabase::run("delete from FinCli where CodCli > 100000;"); });
    // Builds the same name as the insert does, padded to five digits: 2000 gives "ZCLI02000".
    auto nome = [](int i) { return QStringLiteral("ZCLI%1").arg(i, 5, 10, QLatin1Char('0')); };
    TfmPsqCli d;
    int lidasNaBusca = 0, linhaNaBusca = -1;
    QStringList lidas;
    QString depois;
    executa(d, [&](Pesquisa::Dialogo &f) {
        // "ZCLI0200" is the start of ten names, 2000 to 2009, and the search stops at the first of
        // them.
        QTest::keyClicks(f.Edpesquisa, "ZCLI0200");
        QCOMPARE(atual(f, "NomCli"), nome(2000));
        // The search reads the row found and the page below it: the window begins there.
        lidasNaBusca = f.consulta->recordCount();
        linhaNaBusca = f.consulta->recNo();
        QScrollBar *barra = f.grade->verticalScrollBar();
        if (como == "roda") {
            const QPoint meio = f.grade->viewport()->rect().center();
            // An angle of 120 is one notch of the wheel, and the plus sign means upwards. The
            // event goes to the viewport, the part of the grid that receives the wheel.
            QWheelEvent roda(meio, f.grade->viewport()->mapToGlobal(meio), QPoint(), QPoint(0, 120), Qt::NoButton,
                             Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(f.grade->viewport(), &roda);
        } else if (como == "seta") {
            // The same step as a click on the bar's upper arrow, without having to find the arrow
            // on the screen.
            barra->triggerAction(QAbstractSlider::SliderSingleStepSub);
        } else if (como == "cima grade") {
            f.grade->setFocus();
            QTest::keyClick(f.grade, Qt::Key_Up);
        } else {
            QTest::keyClick(f.Edpesquisa, Qt::Key_Up);
        }
        // The rows above may be read a moment later from the event loop, so the check is repeated
        // until the count grows or the time runs out.
        QTRY_VERIFY(f.consulta->recordCount() > lidasNaBusca);
        // The layouts the reading left pending run before the rows are looked at.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        lidas = valores(*f.consulta, "NomCli");
        depois = atual(f, "NomCli");
        QTest::keyClick(f.Edpesquisa, Qt::Key_Escape);
    });
    // Record 0 is the row found: the window starts with it and holds no row above, so going up
    // cannot be served from memory.
    QCOMPARE(linhaNaBusca, 0);
    QCOMPARE(lidasNaBusca, Pesquisa::Dialogo::kLinhasPorPagina);
    // Whole pages above, in order, joined to the rows read; going up reads nothing below.
    const int acima = int(lidas.indexOf(nome(2000)));
    // indexOf gives -1 when client 2000 is missing, which the first half refuses. The second half
    // refuses a page that was only partly read.
    QVERIFY(acima >= Pesquisa::Dialogo::kLinhasPorPagina && acima % Pesquisa::Dialogo::kLinhasPorPagina == 0);
    QCOMPARE(int(lidas.size()), acima + lidasNaBusca);
    QStringList esperadas;
    // With acima rows read above client 2000, the window has to start at number 2000 - acima and
    // run on without a break for as many names as were read.
    for (int i = 2000 - acima; i < 2000 - acima + int(lidas.size()); ++i)
        esperadas << nome(i);
    QCOMPARE(lidas, esperadas);
    // The wheel and the bar read the rows above and leave the current row; Up moves onto them.
    QCOMPARE(depois, como.startsWith("cima") ? nome(1999) : nome(2000));
}

void TestLookups::theTakenClientBringsItsSellerAttendantAndBillingProfile_data()
{
    // A null text keeps the statement the lookup was built with; the other row opens the list
    // through AbreCom.
    QTest::addColumn<QString>("instrucao"); ///< empty: the lookup's own
    QTest::newRow("the lookup's list (columns of the grid only)") << QString();
    QTest::newRow("a caller's statement that delivers them")
        << "Select NomCli,ApeCli,CodCli,UffCli,CgcCli,CodVen,CodAtd,CodPfa,TipPfa From FinCli Order by NomCli";
}

// The seller, attendant and billing profile have to come back whether or not the open list holds
// their columns. Both clients are tried with both statements, the second one having those columns
// null.
void TestLookups::theTakenClientBringsItsSellerAttendantAndBillingProfile()
{
    QFETCH(QString, instrucao);
    TestDatabase::run("insert into FinCli (CodCli, NomCli, ApeCli, CodVen, CodAtd, CodPfa, TipPfa, UffCli) "
                      "values (300010, 'ZZ TOMADO LTDA', 'TOMADO', 7, 3, '5102', 'Saida', 'MG');\n"
                      "insert into FinCli (CodCli, NomCli, ApeCli) values (300011, 'ZZ VAZIO LTDA', 'VAZIO');\n");
    const auto limpa = qScopeGuard([] { TestDatabase::run("delete from FinCli where CodCli in (300010, 300011);\n"); });
    for (const QString &texto : {QStringLiteral("ZZ TOMADO"), QStringLiteral("ZZ VAZIO")}) {
        TfmPsqCli d;
        // With a caller's statement the columns are in the query. Otherwise the check below makes
        // sure they are not, so the values can only have been fetched for the taken row.
        if (!instrucao.isEmpty())
            d.AbreCom(instrucao);
        else
            QVERIFY(!d.consulta->findField("CodVen") || d.consulta->findField("CodVen")->index() < 0);
        executa(d, [&](Pesquisa::Dialogo &f) {
            QTest::keyClicks(f.Edpesquisa, texto);
            QTest::keyClick(f.Edpesquisa, Qt::Key_Return);
        });
        // The first client has to give the values inserted above. The second has none of them, so
        // its numbers have to be 0 and its texts empty, with nothing left from another row.
        const bool tomado = texto == QLatin1String("ZZ TOMADO");
        QCOMPARE(d.CodCli(), tomado ? 300010 : 300011);
        QCOMPARE(d.CodVen(), tomado ? 7 : 0);
        QCOMPARE(d.CodAtd(), tomado ? 3 : 0);
        QCOMPARE(d.CodPfa(), tomado ? QString("5102") : QString());
        QCOMPARE(d.TipPfa(), tomado ? QString("Saida") : QString());
        QCOMPARE(d.UffCli(), tomado ? QString("MG") : QString());
    }
}

void TestLookups::typingWaitsForThePause()
{
    // A minute is longer than the script runs, so no search can start by itself and antes shows
    // the list untouched.
    DefinePausaPesquisaMs(60000);
    TfmPsqCli d;
    QString antes;
    executa(d, [&](Pesquisa::Dialogo &f) {
        QTest::keyClicks(f.Edpesquisa, "TIN", Qt::NoModifier);
        antes = atual(f, "NomCli");
        // Enter before the pause runs the pending search first.
        QTest::keyClick(f.Edpesquisa, Qt::Key_Return);
    });
    QCOMPARE(antes, QString("ALVORADA MATERIAIS DE CONSTRUCAO LTDA"));
    QCOMPARE(d.CodCli(), 101); // no client name begins with TIN: the row stayed

    TfmPsqCli d2;
    executa(d2, [&](Pesquisa::Dialogo &f) {
        f.rgBusca->setItemIndex(1);
        QTest::keyClicks(f.Edpesquisa, "TIN");
        QTest::keyClick(f.Edpesquisa, Qt::Key_Return);
    });
    // The same three letters as before, now against the nicknames: client 103 is found only if
    // Enter runs the waiting search before it takes the row.
    QCOMPARE(d2.CodCli(), 103);

    // Short enough to let the pause run out. QTRY_COMPARE keeps the event loop going, which the
    // waiting search needs, and no Enter helps it here.
    DefinePausaPesquisaMs(20);
    TfmPsqCli d3;
    executa(d3, [&](Pesquisa::Dialogo &f) {
        QTest::keyClicks(f.Edpesquisa, "PAN");
        QTRY_COMPARE(atual(f, "CodCli"), QString("106"));
        QTest::keyClick(f.Edpesquisa, Qt::Key_Escape);
    });
}

void TestLookups::pageAndArrowKeysMoveTheList()
{
    TfmPsqFor d;
    // Twelve suppliers, in nickname order.
    for (int i = 10; i < 20; ++i)
        Database::exec("insert into FinFor (CodFor, NomFor, ApeFor, FlgAti) values (:c, :n, :a, 'Sim')",
                       {{"c", i}, {"n", QString("EXTRA %1").arg(i)}, {"a", QString("X%1").arg(i)}});
    // The list was opened when the dialog was built, before the inserts. The ten new suppliers
    // join the demo's three and give 13 rows, numbered 0 to 12.
    d.consulta->refresh();
    QList<int> linhas;
    executa(d, [&](Pesquisa::Dialogo &f) {
        QCOMPARE(f.consulta->recordCount(), 13);
        QTest::keyClick(f.Edpesquisa, Qt::Key_PageDown);
        linhas << f.consulta->recNo();
        QTest::keyClick(f.Edpesquisa, Qt::Key_PageDown);
        linhas << f.consulta->recNo(); // stops at the last row
        QTest::keyClick(f.Edpesquisa, Qt::Key_Up);
        linhas << f.consulta->recNo();
        QTest::keyClick(f.Edpesquisa, Qt::Key_PageUp);
        linhas << f.consulta->recNo();
        QTest::keyClick(f.Edpesquisa, Qt::Key_PageUp);
        linhas << f.consulta->recNo(); // stops at the first row
        QTest::keyClick(f.Edpesquisa, Qt::Key_End);
        linhas << f.consulta->recNo();
        QTest::keyClick(f.Edpesquisa, Qt::Key_Home);
        linhas << f.consulta->recNo();
        QTest::keyClick(f.Edpesquisa, Qt::Key_Down);
        linhas << f.consulta->recNo();
        // Enter with the focus in the radio group still takes the row.
        f.rgBusca->botao(0)->setFocus();
        // The key goes to the radio button and not to the search box, so the dialog has to handle
        // Enter for its other controls too.
        QTest::keyClick(f.rgBusca->botao(0), Qt::Key_Return);
    });
    // From row 0, Page Down goes to 10 and then stops at 12, Up gives 11, Page Up gives 1 and then
    // stops at 0. End, Home and Down give 12, 0 and 1, and Enter takes row 1.
    QCOMPARE(linhas, (QList<int>{10, 12, 11, 1, 0, 12, 0, 1}));
    QCOMPARE(d.ApeFor(), QString("QUIMILITORAL"));
    TestDatabase::run("delete from FinFor where CodFor >= 10;");
}

void TestLookups::doubleClickTakesTheRow()
{
    TfmPsqVen d;
    executa(d, [&](Pesquisa::Dialogo &f) {
        // Index 2 is the third row. Its rectangle is read inside the script, when the grid is on
        // the screen, and is in the viewport's coordinates, so the clicks are sent to the
        // viewport.
        const QModelIndex i = f.grade->model()->index(2, 0);
        const QRect r = f.grade->visualRect(i);
        QTest::mouseClick(f.grade->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(f.grade->viewport(), Qt::LeftButton, {}, r.center());
    });
    // Sellers by nickname: JULIANA, MARCOS, ROBERTO, VENDEDOR DEMO.
    QCOMPARE(d.ApeVen(), QString("ROBERTO"));
    QCOMPARE(d.CodVen(), 4);
}

/// The clients of a seller and representative paint the focus colours themselves, on the
/// release of a key or a mouse button over the search box or the grid.
void TestLookups::clientsOfARepresentativePaintTheirFocusColours()
{
    TfmPsqPcp d;
    prepara(d);
    const QColor azul(237, 244, 252);
    // Taken from the running application and not written as numbers, because the tooltip colour
    // depends on the platform and its theme.
    const QColor info = QToolTip::palette().color(QPalette::ToolTipBase);
    QColor buscaNaBusca, gradeNaBusca, buscaNaGrade, gradeNaGrade;
    // The control in use gets the tooltip colour and the other one the blue. The script works in
    // the grid first and then in the search box, so both have to swap.
    executa(d, [&](Pesquisa::Dialogo &f) {
        QTest::keyClick(f.grade, Qt::Key_Down);
        buscaNaGrade = f.Edpesquisa->palette().color(QPalette::Base);
        gradeNaGrade = f.grade->palette().color(QPalette::Base);
        QTest::mouseClick(f.Edpesquisa, Qt::LeftButton);
        buscaNaBusca = f.Edpesquisa->palette().color(QPalette::Base);
        gradeNaBusca = f.grade->palette().color(QPalette::Base);
        QTest::keyClick(f.Edpesquisa, Qt::Key_Escape);
    });
    QCOMPARE(buscaNaGrade, azul);
    QCOMPARE(gradeNaGrade, info);
    QCOMPARE(buscaNaBusca, info);
    QCOMPARE(gradeNaBusca, azul);
}

// The mode is on only when the flag, without its outer blanks, is exactly "*". Then a SEQIMP above
// 0 names the one company shown, and 0 or a negative number shows the branches 32 and 34.
void TestLookups::restrictedCompanyMode_data()
{
    QTest::addColumn<QString>("flgdel");
    QTest::addColumn<int>("seqimp");
    QTest::addColumn<QStringList>("empresas");
    QTest::addColumn<QString>("modo");
    const QStringList todas{"33", "1", "32", "34"}; // by name
    QTest::newRow("off") << QString() << 0 << todas << "Nao";
    QTest::newRow("'S' is not the flag") << "S" << 33 << todas << "Nao";
    QTest::newRow("'**' is not the flag") << "**" << 33 << todas << "Nao";
    QTest::newRow("on, no single company: branches") << "*" << 0 << QStringList{"32", "34"} << "Sim";
    QTest::newRow("on, negative: branches") << "*" << -5 << QStringList{"32", "34"} << "Sim";
    QTest::newRow("on with blanks, company 33") << " * " << 33 << QStringList{"33"} << "Sim";
    // The mode stays on although no company fits. The list is empty and Enter returns 0, instead
    // of falling back to every company.
    QTest::newRow("on, company that does not exist") << "*" << 77 << QStringList{} << "Sim";
}

void TestLookups::restrictedCompanyMode()
{
    QFETCH(QString, flgdel);
    QFETCH(int, seqimp);
    QFETCH(QStringList, empresas);
    // A null QString is stored as a database null and not as an empty text. The update comes
    // before the dialog is built, because its list is already open when the next lines read it.
    Database::exec("update GerPar set FLGDEL = :f, SEQIMP = :s",
                   {{"f", flgdel.isNull() ? QVariant() : QVariant(flgdel)}, {"s", seqimp}});
    TfmPsqEmp d;
    QTEST(d.contexto().flgDel, "modo");
    QCOMPARE(valores(*d.consulta, "CodEmp"), empresas);
    executa(d, [](Pesquisa::Dialogo &f) { QTest::keyClick(f.Edpesquisa, Qt::Key_Return); });
    // first() may not be called on an empty list, so that case is answered with 0 before it is
    // reached.
    QCOMPARE(d.CodEmp(), empresas.isEmpty() ? 0 : empresas.first().toInt());
}

// Builds a new dialog after each change of the table. Off, it lists four companies; switched on,
// the next one sees only the branches; switched off again, the one after that still sees only the
// branches.
void TestLookups::restrictedModeIsReadOnceSwitchedOn()
{
    {
        TfmPsqEmp d;
        QCOMPARE(d.consulta->recordCount(), 4);
    }
    TestDatabase::run("update GerPar set FLGDEL = '*', SEQIMP = 0;");
    {
        TfmPsqEmp d;
        QCOMPARE(valores(*d.consulta, "CodEmp"), (QStringList{"32", "34"}));
        executa(d, [](Pesquisa::Dialogo &f) {
            QTest::keyClicks(f.Edpesquisa, "FILIAL R");
            QTest::keyClick(f.Edpesquisa, Qt::Key_Return);
        });
        QCOMPARE(d.CodEmp(), 34);
        QCOMPARE(d.ApeEmp(), QString("FILIAL RECIFE"));
        QCOMPARE(d.NomEmp(), QString("Quarvel Filial Recife Ltda"));
    }
    // Switched off while the program runs: the mode stays.
    TestDatabase::run("update GerPar set FLGDEL = null;");
    TfmPsqEmp d;
    // Two rows and not four: the mode came from the context in memory and not from the table. This
    // is why init clears flgDel there.
    QCOMPARE(d.consulta->recordCount(), 2);
}

void TestLookups::banksBranchesAndAccounts_data()
{
    QTest::addColumn<bool>("restrito");
    QTest::addColumn<QStringList>("bancos");
    QTest::addColumn<QStringList>("agencias");
    QTest::addColumn<QStringList>("contas");
    QTest::newRow("mode off: everything") << false << QStringList{"1", "104", "237", "33", "341", "748", "888"}
                                          << QStringList{"AGENCIA BRADESCO CENTRO", "AGENCIA CAMPINAS", "AGENCIA CENTRO SP",
                                                         "AGENCIA COOPERATIVA", "AGENCIA ITAU SE", "AGENCIA PAULISTA",
                                                         "AGENCIA PAULISTA BB", "AGENCIA SANTANDER CENTRO",
                                                         "CAIXA DA EMPRESA", "COOPERATIVA SICREDI"}
                                          << QStringList{"BB BOLETOS", "BB COBRANCA INTERNA", "BRADESCO BOLETOS",
                                                         "BRADESCO COBRANCA", "ITAU BOLETOS", "ITAU COBRANCA",
                                                         "ITAU SEM AGENCIA", "SANTANDER BOLETOS", "SICREDI BOLETOS"};
    // Only banks and branches with an account that is not internal (104 and 888 have no account,
    // the branch "0001" of bank 1 only an internal one), and only the internal accounts.
    QTest::newRow("mode on") << true << QStringList{"1", "237", "33", "341", "748"}
                             << QStringList{"AGENCIA BRADESCO CENTRO", "AGENCIA CAMPINAS", "AGENCIA ITAU SE",
                                            "AGENCIA PAULISTA", "AGENCIA PAULISTA BB", "AGENCIA SANTANDER CENTRO",
                                            "COOPERATIVA SICREDI"}
                             << QStringList{"BB COBRANCA INTERNA", "ITAU SEM AGENCIA"};
}

void TestLookups::banksBranchesAndAccounts()
{
    QFETCH(bool, restrito);
    if (restrito)
        TestDatabase::run("update GerPar set FLGDEL = '*', SEQIMP = 1;");
    TfmPsqBan ban;
    QStringList bancos = valores(*ban.consulta, "CodBan");
    // Sorted as text, to match the expected lists whatever the dialog's own order: "104" comes
    // before "237" and "33".
    bancos.sort();
    QTEST(bancos, "bancos");
    TfmPsqAgb agb;
    QTEST(valores(*agb.consulta, "NomAgb"), "agencias");
    TfmPsqCnb cnb;
    QTEST(valores(*cnb.consulta, "NomCnb"), "contas");

    executa(ban, [](Pesquisa::Dialogo &f) {
        // "ITA" is enough to reach ITAU UNIBANCO, bank 341.
        QTest::keyClicks(f.Edpesquisa, "ITA");
        QTest::keyClick(f.Edpesquisa, Qt::Key_Return);
    });
    QCOMPARE(ban.CodBan(), 341);
    QCOMPARE(ban.NomBan(), QString("ITAU UNIBANCO"));
}

// The boxes beside the grid show the code and name of the bank and the branch. When the joined row
// is missing they still show the code, and when there is no code either they show one blank.
void TestLookups::branchAndAccountBoxes()
{
    TfmPsqAgb agb;
    QStringList vistos;
    executa(agb, [&](Pesquisa::Dialogo &f) {
        QLineEdit *banco = caixa(f, "EdNomBan");
        QVERIFY(banco);
        vistos << banco->text(); // AGENCIA BRADESCO CENTRO, bank 237
        QTest::keyClicks(f.Edpesquisa, "AGENCIA CO");
        vistos << banco->text(); // bank 756 has no row
        // "AGENCIA CO" has ten characters. They are deleted one by one so that the next text
        // starts from an empty box.
        for (int i = 0; i < 10; ++i)
            QTest::keyClick(f.Edpesquisa, Qt::Key_Backspace);
        QTest::keyClicks(f.Edpesquisa, "CAIXA");
        vistos << banco->text(); // bank 0
        QTest::keyClick(f.Edpesquisa, Qt::Key_Return);
    });
    QCOMPARE(vistos, (QStringList{"237 - BRADESCO", "756 - ", " "}));
    QCOMPARE(agb.CodBan(), 0);
    // The code keeps its zeros because it is text, while the bank code beside it is a number and
    // comes back as 0.
    QCOMPARE(agb.CodAgb(), QString("0000"));

    TfmPsqCnb cnb;
    vistos.clear();
    executa(cnb, [&](Pesquisa::Dialogo &f) {
        vistos << caixa(f, "EdNomBan")->text() << caixa(f, "EdNomAgb")->text();
        QTest::keyClicks(f.Edpesquisa, "ITAU S");
        vistos << caixa(f, "EdNomBan")->text() << caixa(f, "EdNomAgb")->text();
        QTest::keyClick(f.Edpesquisa, Qt::Key_Return);
    });
    // An account with a blank branch has no branch row, so no bank name either.
    QCOMPARE(vistos, (QStringList{"1 - BANCO DO BRASIL", "12345 - AGENCIA PAULISTA BB", "341 - ", " "}));
    QCOMPARE(cnb.CodCnb(), QString("00001-0"));
    QCOMPARE(cnb.CodAgb(), QString());
    QCOMPARE(cnb.CodBan(), 341);
}

// Three lookups whose boxes show details of the current row. Each script reads them, moves the
// list and reads them again, so a box filled only on opening would fail.
void TestLookups::infoBoxesFollowTheCurrentRow()
{
    // Sub-accounts: by account name (FORNECEDORES, SEM CONTA, DESPESAS ... in name order).
    TfmPsqSpl spl;
    // This list is not open after construction: the caller opens it, as prepara does for the
    // data-driven cases.
    spl.consulta->open();
    QStringList contas;
    executa(spl, [&](Pesquisa::Dialogo &f) {
        QLineEdit *conta = caixa(f, "EdNomPlc");
        QTest::keyClicks(f.Edpesquisa, "AVUL");
        contas << conta->text();
        // Four presses, one for each letter of "AVUL", before the second search begins.
        QTest::keyClick(f.Edpesquisa, Qt::Key_Backspace);
        QTest::keyClick(f.Edpesquisa, Qt::Key_Backspace);
        QTest::keyClick(f.Edpesquisa, Qt::Key_Backspace);
        QTest::keyClick(f.Edpesquisa, Qt::Key_Backspace);
        QTest::keyClicks(f.Edpesquisa, "ALU");
        contas << conta->text();
        QTest::keyClick(f.Edpesquisa, Qt::Key_Return);
    });
    // The sub-account found first has no account, so its box holds a single blank. The second one
    // belongs to account 7.
    QCOMPARE(contas, (QStringList{" ", " 7 - DESPESAS ADMINISTRATIVAS"}));
    QCOMPARE(spl.SubPlc(), 72);
    QCOMPARE(spl.ConPlc(), 7);
    QCOMPARE(spl.NomPlc(), QString("DESPESAS ADMINISTRATIVAS"));

    // Billing profiles: the six boxes change with the row.
    TfmPsqPfa pfa;
    pfa.consulta->setParam("TipPfa", "Saida");
    pfa.consulta->open();
    // A value of the caller's own, set before the dialog is shown. The check after it closes makes
    // sure that taking a row does not reset it.
    pfa.FlgChamador = true;
    QStringList caixas;
    executa(pfa, [&](Pesquisa::Dialogo &f) {
        // The order of these names is the order of the expected list: six texts for the first
        // profile, then six for the one below.
        const QStringList nomes{"EdCfop1", "EdIntFin", "EdConSum", "EdCfop2", "EdAtuEst", "EdModPfa"};
        for (const QString &n : nomes)
            caixas << caixa(f, n)->text();
        QTest::keyClick(f.Edpesquisa, Qt::Key_Down);
        for (const QString &n : nomes)
            caixas << caixa(f, n)->text();
        QTest::keyClick(f.Edpesquisa, Qt::Key_Return);
    });
    QCOMPARE(caixas, (QStringList{"5910", "Nao", "Sim", "6910", "Sim", "Outras", "5915", "Nao", "Nao", "6915", "Nao",
                                  "Remessa"}));
    QCOMPARE(pfa.CodPfa(), QString("5915"));
    QCOMPARE(pfa.DscPfa(), QString("REMESSA PARA CONSERTO"));
    QVERIFY(pfa.FlgChamador);
    // Read from the query and not from a result: after Enter the list is still open on the row
    // taken, so its other columns can be read.
    QCOMPARE(pfa.consulta->value("IntFin").toString(), QString("Nao"));

    // Subgroups: the group of the current subgroup.
    TfmPsqSub sub;
    sub.consulta->open();
    QStringList grupos;
    // One step down is enough: DOBRADICAS belongs to group 001 and ESMALTES, the next by name, to
    // group 002.
    executa(sub, [&](Pesquisa::Dialogo &f) {
        grupos << caixa(f, "EdNomGru")->text();
        QTest::keyClick(f.Edpesquisa, Qt::Key_Down);
        grupos << caixa(f, "EdNomGru")->text();
        QTest::keyClick(f.Edpesquisa, Qt::Key_Escape);
    });
    // Only subgroups with items: DOBRADICAS, ESMALTES, PARAFUSOS.
    QCOMPARE(grupos, (QStringList{"001 - FERRAGENS", "002 - TINTAS"}));
    QCOMPARE(sub.consulta->recordCount(), 3);
}

// Taking a fourth-level account has to return its three upper levels as well. The boxes show their
// names from the top down, and the returned keys show the nesting: 2111 lies in 211, in 21, in 2.
void TestLookups::chartLevelFourReturnsEveryLevel()
{
    TfmPsqCt4 d;
    QStringList caixas;
    executa(d, [&](Pesquisa::Dialogo &f) {
        // One box for each upper level; the fourth level's own name is in the list.
        QCOMPARE(f.caixas.size(), 3);
        for (QLineEdit *c : f.caixas)
            caixas << c->text();
        QTest::keyClick(f.Edpesquisa, Qt::Key_Down);
        for (QLineEdit *c : f.caixas)
            caixas << c->text();
        QTest::keyClick(f.Edpesquisa, Qt::Key_Return);
    });
    QCOMPARE(caixas, (QStringList{"ATIVO", "ATIVO CIRCULANTE", "DISPONIVEL", "PASSIVO", "PASSIVO CIRCULANTE",
                                  "OBRIGACOES"}));
    QCOMPARE(d.Id_FinCt4(), 2111);
    QCOMPARE(d.Id_FinCt3(), 211);
    QCOMPARE(d.Id_FinCt2(), 21);
    QCOMPARE(d.Id_FinCtb(), 2);
    QCOMPARE(d.NomCt4(), QString("FORNECEDORES NACIONAIS"));
    QCOMPARE(d.NomCtb(), QString("PASSIVO"));
}

// The same text is typed in both lookups, which differ in what identifies the port to their
// callers: TfmPsqPor gives its code, 2, and TfmPsqPo1 its key, 11.
void TestLookups::portsReturnTheirCodeOrTheirKey()
{
    TfmPsqPor por;
    por.consulta->open();
    executa(por, [](Pesquisa::Dialogo &f) {
        QTest::keyClicks(f.Edpesquisa, "PARA");
        QTest::keyClick(f.Edpesquisa, Qt::Key_Return);
    });
    QCOMPARE(por.CodPor(), 2);
    TfmPsqPo1 po1;
    po1.consulta->open();
    executa(po1, [](Pesquisa::Dialogo &f) {
        QTest::keyClicks(f.Edpesquisa, "PARA");
        QTest::keyClick(f.Edpesquisa, Qt::Key_Return);
    });
    QCOMPARE(po1.Id_CmpPor(), 11);
    QCOMPARE(po1.ApePor(), QString("PARANAGUA"));
    QCOMPARE(po1.SigUfe(), QString("PR"));
}

void TestLookups::callerStatementMissingAColumnFailsToOpen()
{
    TfmPsqTer d;
    // The list of columns leaves out one that the lookup needs, while the CmpTer.* below delivers
    // it. The failure has to come on opening, as a DbError, and not later when a row is taken.
    QVERIFY_THROWS_EXCEPTION(DbError, d.AbreCom("Select CmpTer.NomTer, CmpTer.ApeTer, CmpTer.CodTer, CmpTer.SigUfe, "
                                                "FormatCgcCpf(CmpTer.CgcTer) as CgcCpf From CmpTer"));
    QVERIFY(!d.consulta->isActive());
    // The failed attempt leaves the dialog usable: the same object opens with a complete
    // statement, and the caller's own condition limits the rows.
    d.AbreCom("Select CmpTer.*, FormatCgcCpf(CmpTer.CgcTer) as CgcCpf From CmpTer Where CmpTer.ApeTer like 'PIN%'");
    QCOMPARE(d.consulta->recordCount(), 1);
}

void TestLookups::callerReopeningAStoredListSeesOnlyItsRows()
{
    TfmPsqCli d;
    // Every client at first.
    QCOMPARE(d.consulta->recordCount(), Database::scalar(QStringLiteral("select count(*) from FinCli")).toInt());
    d.consulta->close();
    // Puts the condition in front of the sort. This works because the stored statement has no
    // Where of its own and spells "Order by" exactly so; replace() is case sensitive.
    d.consulta->setSql(d.consulta->sql().replace("Order by", "Where UffCli = :Uf Order by"));
    d.consulta->setParam("Uf", "SP");
    d.consulta->open();
    executa(d, [](Pesquisa::Dialogo &f) {
        QCOMPARE(valores(*f.consulta, "CodCli"), (QStringList{"101", "104"}));
        // The search has to keep to the reopened statement: "J" finds client 104 among the two
        // rows from SP.
        QTest::keyClicks(f.Edpesquisa, "J");
        QTest::keyClick(f.Edpesquisa, Qt::Key_Return);
    });
    QCOMPARE(d.CodCli(), 104);
    // The result is the document as stored, digits only, without the points and dashes of the
    // formatted form.
    QCOMPARE(d.CgcCli(), QString("12345678909"));
    QCOMPARE(d.UffCli(), QString("SP"));
}

// Fourteen digits are formatted as a CNPJ and eleven as a CPF. Anything else comes back unchanged,
// including a text of the right length with a letter in it, and null stays null.
void TestLookups::formatCgcCpf_data()
{
    QTest::addColumn<QVariant>("documento");
    QTest::addColumn<QVariant>("formatado");
    QTest::newRow("CNPJ") << QVariant("12345678000195") << QVariant("12.345.678/0001-95");
    QTest::newRow("CPF") << QVariant("12345678909") << QVariant("123.456.789-09");
    QTest::newRow("already formatted") << QVariant("12.345.678/0001-95") << QVariant("12.345.678/0001-95");
    QTest::newRow("other length") << QVariant("1234") << QVariant("1234");
    QTest::newRow("letters") << QVariant("1234567800019X") << QVariant("1234567800019X");
    QTest::newRow("empty") << QVariant("") << QVariant("");
    QTest::newRow("null") << QVariant() << QVariant();
}

void TestLookups::formatCgcCpf()
{
    QFETCH(QVariant, documento);
    QFETCH(QVariant, formatado);
    // The cast gives the bound value a type the engine can prepare, also when it is null. Twenty
    // characters hold the longest text tried, a formatted CNPJ of 18. rdb$database has one row, so
    // the function runs once.
    const QVariant v = Database::cleaned(
        Database::scalar("select FormatCgcCpf(cast(:d as varchar(20))) from rdb$database", {{"d", documento}}));
    // Compared apart from the text, because a null value also converts to an empty string and
    // would pass for one.
    QCOMPARE(v.isNull(), formatado.isNull());
    if (!formatado.isNull())
        QCOMPARE(v.toString(), formatado.toString());
}

void TestLookups::prefixStatementUsesAnIndex_data()
{
    QTest::addColumn<QString>("selecao");
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<QString>("indice");
    QTest::addColumn<QString>("prefixo");
    QTest::addColumn<QStringList>("linhas");
    QTest::newRow("clients by name") << "Select NomCli,ApeCli,CodCli From FinCli" << "NomCli" << "IX_FINCLI_NOMCLI"
                                     << "CASA" << QStringList{"CASA DAS TINTAS IPIRANGA LTDA"};
    // An empty prefix matches every client, and the limit of two rows leaves the first two
    // nicknames.
    QTest::newRow("clients by nickname") << "Select NomCli,ApeCli,CodCli From FinCli" << "ApeCli"
                                         << "IX_FINCLI_APECLI" << "" << QStringList{"ALVORADA", "BOA VISTA"};
    // Documents are compared as text, so a CNPJ and a CPF can share a prefix. "12345678000195"
    // comes before "12345678909" because their ninth characters are 0 and 9.
    QTest::newRow("clients by document") << "Select NomCli,ApeCli,CodCli,CgcCli From FinCli" << "CgcCli"
                                         << "IX_FINCLI_CGCCLI" << "1234567" << QStringList{"12345678000195", "12345678909"};
    // The selection already has a condition, so the prefix has to be added to it and not replace
    // it.
    QTest::newRow("active suppliers by nickname")
        << "Select NomFor,ApeFor,CodFor From FinFor Where FinFor.FlgAti = 'Sim'" << "ApeFor" << "IX_FINFOR_APEFOR"
        << "E" << QStringList{"EMBALAPAR"};
}

// Checks the statement twice: its plan has to name the expected index, and its rows have to be the
// right ones in order. The 2 handed to SqlPorPrefixo is the largest number of rows it returns.
void TestLookups::prefixStatementUsesAnIndex()
{
    QFETCH(QString, selecao);
    QFETCH(QString, coluna);
    QFETCH(QString, indice);
    QFETCH(QString, prefixo);
    const QString sql = SqlPorPrefixo(selecao, coluna, 2);
    const QString plano = PlanoDaConsulta(sql);
    QVERIFY2(plano.contains(indice, Qt::CaseInsensitive), qPrintable(plano));
    Query q;
    q.setSql(sql);
    q.setParam("PREFIXO", prefixo);
    q.open();
    QTEST(valores(q, coluna), "linhas");
}

void TestLookups::pagedListsWalkAnIndexWithoutSorting_data()
{
    // The statements a paged lookup reads its pages and searches with: the list's statement
    // wrapped, ordered by its sort and the key, a page after (or, going up, before) a row.
    QTest::addColumn<QString>("lista");
    QTest::addColumn<QString>("ordem");
    QTest::addColumn<QString>("condicao");
    QTest::addColumn<QString>("indice");
    const QString itens = "Select CodClp, CodGru, CodSub, CodPro, DscPro, RefPro From EstPro Where FlbPro = ' '";
    // The key columns follow the description because several items may share one. Without them the
    // order among equals would be open, and a page could repeat or skip rows.
    const QString ordemItens = "DSCPRO, CODCLP, CODGRU, CODSUB, CODPRO";
    // Describes the rows after a given one, column by column. With name and code alone, the rows
    // after ('CASA', 5) include ('CASA', 6) and ('CASB', 1) but not ('CASA', 5). The leading >=
    // adds nothing to the result but gives the index a plain place to start.
    const QString depoisItens = "DSCPRO >= ? and (DSCPRO > ? or (DSCPRO = ? and (CODCLP > ? or (CODCLP = ? and "
                                "(CODGRU > ? or (CODGRU = ? and (CODSUB > ? or (CODSUB = ? and CODPRO > ?))))))))";
    QTest::newRow("items, first page") << itens << ordemItens << "" << "IX_ESTPRO_DSCPRO_CHAVE";
    QTest::newRow("items, a prefix") << itens << ordemItens << "DSCPRO starting with ?" << "IX_ESTPRO_DSCPRO_CHAVE";
    QTest::newRow("items, the page after a row") << itens << ordemItens << depoisItens << "IX_ESTPRO_DSCPRO_CHAVE";
    // Going up reads the nearest rows first, so every column turns to desc. The engine walks an
    // index in one direction only, hence a second, descending index whose name ends in _D.
    QTest::newRow("items, the page above a row")
        << itens << "DSCPRO desc, CODCLP desc, CODGRU desc, CODSUB desc, CODPRO desc" << "DSCPRO <= ?"
        << "IX_ESTPRO_DSCPRO_CHAVE_D";
    const QString clientes = "Select NomCli,ApeCli,CodCli,CodVen,CodAtd,UffCli,CgcCli,CodPfa,TipPfa From FinCli";
    QTest::newRow("clients, a prefix") << clientes << "NOMCLI, CODCLI" << "NOMCLI starting with ?" << "IX_FINCLI_NOMCLI_CODCLI";
    // A search reads the page from the first name not below the text typed.
    QTest::newRow("clients, the page from a text") << clientes << "NOMCLI, CODCLI" << "NOMCLI >= ?" << "IX_FINCLI_NOMCLI_CODCLI";
    QTest::newRow("items, the page from a text") << itens << ordemItens << "DSCPRO >= ?" << "IX_ESTPRO_DSCPRO_CHAVE";
    QTest::newRow("clients, the page after a row")
        << clientes << "NOMCLI, CODCLI" << "NOMCLI >= ? and (NOMCLI > ? or (NOMCLI = ? and CODCLI > ?))"
        << "IX_FINCLI_NOMCLI_CODCLI";
    // The same condition as for the page after a row, with each comparison turned round to match
    // the descending order.
    QTest::newRow("clients, the page above a row")
        << clientes << "NOMCLI desc, CODCLI desc" << "NOMCLI <= ? and (NOMCLI < ? or (NOMCLI = ? and CODCLI < ?))"
        << "IX_FINCLI_NOMCLI_CODCLI_D";
}

// Builds the statement from its parts and looks only at its plan; no rows are read. An empty
// condition leaves the where out, as for the first page.
void TestLookups::pagedListsWalkAnIndexWithoutSorting()
{
    QFETCH(QString, lista);
    QFETCH(QString, ordem);
    QFETCH(QString, condicao);
    QFETCH(QString, indice);
    const QString sql = "select * from (\n" + lista + "\n) QRY" + (condicao.isEmpty() ? QString() : "\nwhere " + condicao)
                        + "\norder by " + ordem + "\nrows ?";
    const QString plano = PlanoDaConsulta(sql);
    // A sort would make the engine read every matching row before giving the first, and a page
    // would then cost as much as the whole list.
    QVERIFY2(!plano.contains("SORT"), qPrintable(plano));
    // The character after the name is checked too, because IX_FINCLI_NOMCLI_CODCLI is also the
    // beginning of IX_FINCLI_NOMCLI_CODCLI_D, and the wrong direction would pass.
    QVERIFY2(plano.contains("ORDER " + indice + ")") || plano.contains("ORDER " + indice + " "), qPrintable(plano));
}

QUARVEL_TEST_MAIN(TestLookups)
#include "tst_lookups.moc"
