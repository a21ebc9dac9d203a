/*
 * Exercises the column customiser (TfmManCol, TfmColR02) against a small report grid, and the
 * consumer and presence dialog (TfrmIndicadores) against a one-row query. The column tests change
 * the dialog's list and read the grid back, so both must agree on order and visibility. The
 * indicator test is table-driven: a row gives the starting data and an action name, and a lambda
 * queued in ModalRunner before Executa() blocks plays that action. The outcome is then read from
 * the query bound to the dialog. Tables are prepared once, while queued lambdas and message
 * answers are cleared after each row.
 */
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include "Respostas.h"
#include "TabelasDeOutrasAreas.h"
#include "TestDatabase.h"
#include "frame/TfmManCol.h"
#include "notebase/TfrmIndicadores.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/widgets/LookupCombo.h"
#include "platform/widgets/ModalRunner.h"

using namespace TabelasDeOutrasAreas;

namespace {
/// A report grid of four columns, the third hidden.
struct GradeRelatorio
{
    // Parent of the grid, so it deletes grFat. modelo is declared later and is destroyed first; a
    // Qt view copes with that by dropping the model.
    QWidget relatorio;
    QTableView *grFat;
    QStandardItemModel modelo{2, 4};

    GradeRelatorio()
    {
        grFat = new QTableView(&relatorio);
        // The TfmColR02 test passes the report widget and no grid pointer, so the grid has to be
        // found among that widget's children.
        grFat->setObjectName("grFat");
        modelo.setHorizontalHeaderLabels({"Nota", "Cliente", "Vendedor", "Total"});
        grFat->setModel(&modelo);
        // Has to follow setModel(): before it the header has no sections, and hiding column 2
        // would have no effect.
        grFat->setColumnHidden(2, true);
    }
    /// Captions of the visible columns in display order.
    QStringList visiveis() const
    {
        // Walks visual positions and maps each to its logical column, because a moved column keeps
        // its logical index. With Total moved to the front, visual 0 is logical 3, and the result
        // is Total, Nota, Cliente; the hidden Vendedor is skipped.
        QStringList r;
        for (int v = 0; v < 4; ++v) {
            const int l = grFat->horizontalHeader()->logicalIndex(v);
            if (!grFat->isColumnHidden(l))
                r << modelo.headerData(l, Qt::Horizontal).toString();
        }
        return r;
    }
};

// Flattens the dialog's list to one string per row, the caption plus "+" when column 1 is checked
// and "-" otherwise, so one comparison covers both order and visibility.
QStringList linhas(const TfmManCol &d)
{
    QStringList r;
    for (int i = 0; i < d.TLCustomize->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *it = d.TLCustomize->topLevelItem(i);
        r << it->text(0) + (it->checkState(1) == Qt::Checked ? "+" : "-");
    }
    return r;
}
} // namespace

class TestColunas : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void manCol_carregaEExibe();
    void manCol_arrastaLinha_data();
    void manCol_arrastaLinha();
    void colR02_gradeDoRelatorio();

    void indicadores_data();
    void indicadores();

private:
    // Lives from initTestCase() to the end of the test object, so what one row writes, such as
    // OP_PADRAO, is still there for the next.
    std::unique_ptr<TestDatabase> m_db;
};

void TestColunas::initTestCase()
{
    m_db = std::make_unique<TestDatabase>();
    adicionaSeAusente("FINCLI", "CODTCL", "VARCHAR(2)");
    criaSeAusente("INDIC_CF", "CREATE TABLE INDIC_CF (ID INTEGER NOT NULL, TIPO VARCHAR(60));");
    criaSeAusente("INDIC_PRESENCA", "CREATE TABLE INDIC_PRESENCA (ID INTEGER NOT NULL, SITUACAO VARCHAR(50));");
    criaSeAusente("PEDPAR", "CREATE TABLE PEDPAR (OP_PADRAO VARCHAR(2));");
    // The tables are emptied first so that the rows are known exactly: indicadores() counts the
    // presence entries. Row 99 is stored on purpose, since the lookup must leave it out.
    TestDatabase::run("delete from INDIC_CF; delete from INDIC_PRESENCA;"
                      "insert into INDIC_CF (ID, TIPO) values (0, 'Normal');"
                      "insert into INDIC_CF (ID, TIPO) values (1, 'Consumidor final');"
                      "insert into INDIC_PRESENCA (ID, SITUACAO) values (1, 'Operação presencial');"
                      "insert into INDIC_PRESENCA (ID, SITUACAO) values (2, 'Pela Internet');"
                      "insert into INDIC_PRESENCA (ID, SITUACAO) values (99, 'Outros');");
    // The two clients differ in CODTCL: the rows below expect indicator "1" for client 20 (type 4)
    // and "0" for client 21 (type 2).
    QVERIFY(insere("FINCLI", {"CODCLI", "NOMCLI", "CODTCL"}, {20, "CONSUMIDOR", "4"}));
    QVERIFY(insere("FINCLI", {"CODCLI", "NOMCLI", "CODTCL"}, {21, "REVENDA", "2"}));
    // indicadores() sets OP_PADRAO with an update that has no where clause; on an empty table it
    // would change nothing.
    if (Database::scalar("select count(*) from PEDPAR").toInt() == 0)
        QVERIFY(insere("PEDPAR", {"OP_PADRAO"}, {"1"}));
}

void TestColunas::cleanup()
{
    // Runs after each data row, also a failed one, so a lambda or answer left over cannot act on
    // the next dialog. The message count in indicadores() also relies on starting from zero.
    ModalRunner::clear();
    Respostas::limpa();
}

void TestColunas::manCol_carregaEExibe()
{
    GradeRelatorio r;
    TfmManCol d(&r.relatorio);
    QCOMPARE(d.windowTitle(), QString("Colunas"));
    d.CarregaColunas(r.grFat);
    // A hidden column is still listed, unchecked, so that it can be shown again.
    QCOMPARE(linhas(d), (QStringList{"Nota+", "Cliente+", "Vendedor-", "Total+"}));
    QCOMPARE(d.TLCustomize->headerItem()->text(0), QString("Colunas"));
    QCOMPARE(d.TLCustomize->headerItem()->text(1), QString("Exibir"));

    // Queued before Executa(), which does not return until the dialog closes; the lambda runs
    // while it is open.
    ModalRunner::enqueue([&](QDialog *) {
        d.TLCustomize->topLevelItem(0)->setCheckState(1, Qt::Unchecked); // at once, while open
        QCOMPARE(r.visiveis(), (QStringList{"Cliente", "Total"}));
        d.TLCustomize->topLevelItem(2)->setCheckState(1, Qt::Checked);
        // Escape closes the dialog without undoing anything: afterwards Nota is still hidden and
        // Vendedor shown.
        QTest::keyClick(d.TLCustomize, Qt::Key_Escape);
    });
    d.Executa();
    QVERIFY(!d.isVisible());
    QCOMPARE(r.visiveis(), (QStringList{"Cliente", "Vendedor", "Total"}));
}

void TestColunas::manCol_arrastaLinha_data()
{
    QTest::addColumn<int>("de");
    QTest::addColumn<int>("sobre");
    QTest::addColumn<QStringList>("lista");
    QTest::addColumn<QStringList>("grade");
    // A dropped row goes in front of the row it is dropped on. Moving 3 onto 0 puts Total before
    // Nota; in the next case, moving 0 onto 3 puts Nota before Total, at index 2 and not at the
    // end. The grid lists leave out the hidden Vendedor.
    QTest::newRow("ultima sobre a primeira") << 3 << 0 << QStringList{"Total+", "Nota+", "Cliente+", "Vendedor-"}
                                             << QStringList{"Total", "Nota", "Cliente"};
    QTest::newRow("primeira sobre a ultima") << 0 << 3 << QStringList{"Cliente+", "Vendedor-", "Nota+", "Total+"}
                                             << QStringList{"Cliente", "Nota", "Total"};
    QTest::newRow("sobre si mesma") << 1 << 1 << QStringList{"Nota+", "Cliente+", "Vendedor-", "Total+"}
                                    << QStringList{"Nota", "Cliente", "Total"};
}

void TestColunas::manCol_arrastaLinha()
{
    QFETCH(int, de);
    QFETCH(int, sobre);
    QFETCH(QStringList, lista);
    QFETCH(QStringList, grade);
    GradeRelatorio r;
    TfmManCol d(&r.relatorio);
    d.CarregaColunas(r.grFat);
    d.MoveLinha(de, sobre);
    QCOMPARE(linhas(d), lista);
    QCOMPARE(r.visiveis(), grade);
    // The list and the grid stay in step: a second move works on the new order.
    d.MoveLinha(3, 0);
    // Compares all four columns, the hidden one included, which visiveis() would skip. In the
    // first case the second move takes Vendedor from row 3 to the front, giving Vendedor, Total,
    // Nota, Cliente on both sides.
    QStringList ordemGrade;
    for (int v = 0; v < 4; ++v)
        ordemGrade << r.modelo.headerData(r.grFat->horizontalHeader()->logicalIndex(v), Qt::Horizontal).toString();
    QStringList ordemLista;
    for (int i = 0; i < 4; ++i)
        ordemLista << d.TLCustomize->topLevelItem(i)->text(0);
    QCOMPARE(ordemGrade, ordemLista);
}

void TestColunas::colR02_gradeDoRelatorio()
{
    GradeRelatorio r;
    TfmColR02 d(&r.relatorio);
    // No CarregaColunas() call here: the constructor alone must have filled the list from the
    // report's grid.
    QCOMPARE(linhas(d), (QStringList{"Nota+", "Cliente+", "Vendedor-", "Total+"}));
    d.TLCustomize->topLevelItem(3)->setCheckState(1, Qt::Unchecked);
    QCOMPARE(r.visiveis(), (QStringList{"Nota", "Cliente"}));
}

void TestColunas::indicadores_data()
{
    QTest::addColumn<QString>("codTcl");   // of the header
    QTest::addColumn<int>("codCli");
    QTest::addColumn<QString>("opPadrao"); // PedPar
    QTest::addColumn<QString>("acao");
    QTest::addColumn<int>("resultado");
    // An invalid QVariant in either indicator column means that the field is expected to be NULL.
    QTest::addColumn<QVariant>("indicCF");
    QTest::addColumn<QVariant>("indicPresenca");
    QTest::addColumn<int>("avisos");
    // Plain ints, because the value streamed into a row must have the type declared by addColumn.
    const int ok = QDialog::Accepted;
    const int abort = TfrmIndicadores::Abort;
    QTest::newRow("consumidor final fecha sozinho") << "" << 20 << "1" << "nada" << ok << QVariant("1") << QVariant("1") << 0;
    // The header's type 2 wins over the type 4 stored for client 20, so "0" is expected here.
    QTest::newRow("tipo do cabecalho") << "2" << 20 << "2" << "nada" << ok << QVariant("0") << QVariant("2") << 0;
    // A default of 99 is not among the presence entries, so nothing is preselected and the dialog
    // waits for a choice.
    QTest::newRow("presenca 99 espera") << "" << 21 << "99" << "escolhePresenca2" << ok << QVariant("0") << QVariant("2") << 0;
    QTest::newRow("ok sem presenca fica") << "" << 21 << "99" << "okOkEscolhe" << ok << QVariant("0") << QVariant("1") << 1;
    // Cancelling the message ends the dialog with Abort but keeps the consumer indicator "0"; the
    // Cancel button, in "cancelar limpa", empties both fields.
    QTest::newRow("ok sem presenca e cancela") << "" << 21 << "99" << "okCancela" << abort << QVariant("0") << QVariant() << 1;
    QTest::newRow("enter e saida da presenca") << "" << 21 << "99" << "enterSai" << ok << QVariant("0") << QVariant("2") << 0;
    QTest::newRow("cancelar limpa") << "" << 21 << "99" << "cancelar" << abort << QVariant() << QVariant() << 0;
    // From the keyboard: Tab reaches both buttons, Enter presses the one focused; Enter on the
    // last list and F12 confirm; a confirmation refused says why and focuses the empty list.
    QTest::newRow("tab ate cancelar e enter") << "" << 21 << "99" << "tabCancelar" << abort << QVariant() << QVariant() << 0;
    QTest::newRow("enter na presenca confirma") << "" << 21 << "99" << "enterPresenca" << ok << QVariant("0") << QVariant("2") << 0;
    QTest::newRow("f12 confirma") << "" << 21 << "99" << "f12" << ok << QVariant("0") << QVariant("2") << 0;
    QTest::newRow("sem consumidor final avisa") << "" << 21 << "99" << "semConsumidor" << abort << QVariant() << QVariant() << 1;
}

void TestColunas::indicadores()
{
    QFETCH(QString, codTcl);
    QFETCH(int, codCli);
    QFETCH(QString, opPadrao);
    QFETCH(QString, acao);
    QFETCH(int, resultado);
    QFETCH(QVariant, indicCF);
    QFETCH(QVariant, indicPresenca);
    QFETCH(int, avisos);
    TestDatabase::run(QString("update PEDPAR set OP_PADRAO = '%1';").arg(opPadrao));

    // The note header in edit, as the invoice editors hand it over.
    Query cab(nullptr, "FatPed");
    // RDB$DATABASE is Firebird's one-row system table, so this yields exactly one record. The
    // casts give the constants and the two empty indicators a definite column type.
    cab.setSql("select cast(:TCL as varchar(2)) CODTCL, cast(:CLI as integer) CODCLI, "
               "cast(null as varchar(2)) INDIC_CF, cast(null as varchar(2)) INDIC_PRESENCA from RDB$DATABASE");
    cab.setParam("TCL", codTcl);
    cab.setParam("CLI", codCli);
    // Edits are held in the query, as the select has no table column that they could be written
    // to.
    cab.setCachedUpdates(true);
    cab.open();
    cab.edit();
    DataSource ds(nullptr, &cab);

    TfrmIndicadores d;
    d.Liga(&ds);
    QCOMPARE(d.edIndicPresenca->count(), 2); // 99 is never offered
    int vistos = 0;
    QWidget *focoDepoisDoEnter = nullptr;
    // With "nada" no branch matches, so the dialog has to close by itself.
    ModalRunner::enqueue([&](QDialog *) {
        if (acao == "escolhePresenca2") {
            d.edIndicPresenca->setValue(2);
            d.sbOk->click();
        } else if (acao == "okOkEscolhe") {
            // The answer is queued before the click, because the message opens and waits inside
            // it.
            Respostas::ok();
            d.sbOk->click();
            vistos = d.isVisible() ? 1 : 0; // stays open
            d.edIndicPresenca->setValue(1);
            d.sbOk->click();
        } else if (acao == "okCancela") {
            Respostas::cancela();
            d.sbOk->click();
        } else if (acao == "enterSai") {
            // Enter goes to the other lookup; leaving the presence lookup with both set presses OK.
            d.edIndicCF->setFocus();
            QTest::keyClick(d.edIndicCF, Qt::Key_Return);
            focoDepoisDoEnter = QApplication::focusWidget();
            d.edIndicPresenca->setValue(2);
            // Moves focus away from the presence lookup, which is the event under test; the wait
            // that follows lets the event loop run what that triggers.
            d.edIndicCF->setFocus();
            QTest::qWait(20);
        } else if (acao == "cancelar") {
            d.sbCancel->click();
        } else if (acao == "tabCancelar") {
            QStringList ordem;
            d.edIndicCF->setFocus(Qt::TabFocusReason);
            // The name is recorded before Tab is sent, so the first entry is the starting widget.
            // The fourth Tab moves past sbCancel, which is why focus is set back explicitly below.
            for (int i = 0; i < 4; ++i) {
                ordem << QApplication::focusWidget()->objectName();
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            }
            QCOMPARE(ordem, (QStringList{"edIndicCF", "edIndicPresenca", "sbOk", "sbCancel"}));
            d.sbCancel->setFocus(Qt::TabFocusReason);
            QTest::keyClick(d.sbCancel, Qt::Key_Return);
        } else if (acao == "enterPresenca") {
            d.edIndicPresenca->setValue(2);
            d.edIndicPresenca->setFocus(Qt::TabFocusReason);
            QTest::keyClick(d.edIndicPresenca, Qt::Key_Return);
        } else if (acao == "f12") {
            d.edIndicPresenca->setValue(2);
            d.edIndicCF->setFocus(Qt::TabFocusReason);
            // Sent from the first lookup, to show that F12 confirms without being on the last one.
            QTest::keyClick(d.edIndicCF, Qt::Key_F12);
        } else if (acao == "semConsumidor") {
            d.edIndicCF->setValue(QVariant());
            d.edIndicPresenca->setValue(2);
            d.edIndicPresenca->setFocus(Qt::TabFocusReason);
            Respostas::ok();
            QTest::keyClick(d.edIndicPresenca, Qt::Key_Return);
            vistos = d.isVisible() ? 1 : 0;
            // Asks the dialog for its own focus widget, which does not depend on the dialog being
            // the active window.
            focoDepoisDoEnter = d.focusWidget();
            d.sbCancel->click();
        }
    });
    // Blocks until the lambda or the dialog itself closes it; the checks below read the state left
    // behind.
    QCOMPARE(d.Executa(), resultado);
    QCOMPARE(cab.value("INDIC_CF").isNull(), !indicCF.isValid());
    if (indicCF.isValid())
        QCOMPARE(cab.value("INDIC_CF").toString(), indicCF.toString());
    QCOMPARE(cab.value("INDIC_PRESENCA").isNull(), !indicPresenca.isValid());
    if (indicPresenca.isValid())
        QCOMPARE(cab.value("INDIC_PRESENCA").toString(), indicPresenca.toString());
    QCOMPARE(Respostas::mostradas().size(), avisos);
    if (avisos) {
        QCOMPARE(Respostas::ultima().titulo, QString("ATENÇÃO"));
        QCOMPARE(Respostas::ultima().texto(),
                 QString("Será necessario informar: \"Indicação de ConsumidorFinal\" e \"Indicação de Presença do "
                         "Consumidor\" para dar continuidade do processo."));
    }
    // vistos was recorded inside the lambda, where a failing check would leave just the lambda and
    // not this test.
    if (acao == "okOkEscolhe" || acao == "semConsumidor")
        QCOMPARE(vistos, 1);
    if (acao == "semConsumidor")
        QCOMPARE(focoDepoisDoEnter, static_cast<QWidget *>(d.edIndicCF));
    if (acao == "enterSai")
        QCOMPARE(focoDepoisDoEnter, static_cast<QWidget *>(d.edIndicPresenca));
}

QUARVEL_TEST_MAIN(TestColunas)
#include "tst_colunas.moc"
