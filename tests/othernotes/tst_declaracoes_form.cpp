// The NF-e entry form of other-type notes with import declarations and referenced documents,
// driven by keys and clicks: F12 refused while an item of CFOP "3..." lacks a declaration or a
// return note refers to no document, F8 opening the declaration dialog only for such an item,
// the declaration dialog's rows and checks, "Nfe referência", and Ctrl+A importing a workbook.

#include <memory>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "platform/files/Planilha.h"

#include "Respostas.h"
#include "TestDatabase.h"
#include "itens_fixture.h"
#include "planilha_fixture.h"
#include "othernotes/DeclaracoesImportacao.h"
#include "othernotes/PainelItensOutraNota.h"
#include "othernotes/RegistroOutrasNotas.h"
#include "othernotes/TFMMANDI2.h"
#include "othernotes/TfmManGer.h"
#include "othernotes/TfmManNge.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/widgets/DateEdit.h"
#include "services/Funcoes.h"
#include "services/Globais.h"

using namespace outras;

namespace {

// Company 7 (itens_fixture.h) with a product of class "1"; note 60 of import mode with an item
// of CFOP 3.102 and one of 5.949; note 61 of return mode (written in lower case) without
// referenced documents; note 62 of return mode with one.
const char *const kFixtureForm = R"(
INSERT INTO FinCli (CODCLI, NOMCLI, CODVEN, UFFCLI, CGCCLI) VALUES (101, 'CLIENTE PAULISTA', NULL, 'SP', '12345678000195');
INSERT INTO EstClp (CODCLP) VALUES ('1');
INSERT INTO EstPro (CODCLP, CODGRU, CODSUB, CODPRO, DSCPRO, CODUNS, CODST1, CODST2, CODNCM, IPISAI, IPITSD, ICMSAI, ICMTSD)
  VALUES ('1', '001', '0012', '00009', 'PORCA IMPORTADA', 'UN', '1', '00', '73181600', 'IPI05', 'Saida', 'ICM18', 'Saida');
INSERT INTO EstIte (CODEMP, CODCLP, CODGRU, CODSUB, CODPRO, VCPITE, VPFITE) VALUES (7, '1', '001', '0012', '00009', 10, 10);
INSERT INTO EstQte (CODEMP, CODCLP, CODGRU, CODSUB, CODPRO) VALUES (7, '1', '001', '0012', '00009');
INSERT INTO EstPfa (CODPFA, TIPPFA, DSCPFA, MODPFA, LOCPFA) VALUES ('PI', 'Saida', 'IMPORTACAO', 'Importacao', 'Mesmo Estado');
INSERT INTO EstPfa (CODPFA, TIPPFA, DSCPFA, MODPFA, LOCPFA) VALUES ('PD', 'Saida', 'DEVOLUCAO', ' devolucoes ', 'Mesmo Estado');
INSERT INTO GerIcm (SIGUFE, PERICM) VALUES ('SP', 18);
INSERT INTO FatGer (CODEMP, DTEGER, NUMGER, SITGER, DTEFAT, TIPPFA, CODPFA, CODCLI, UFEGER, MODPFA, REGTRBEMP, CODCF1,
                    QTIGER, SEQITE, TOTFRT, TOTSEG)
  VALUES (7, '2026-12-14', 60, 'Nao Concluido', '2026-12-14', 'Saida', 'PI', 101, 'SP', 'Importacao', 3, '3.102', 0, 0, 0, 0);
INSERT INTO FatGer (CODEMP, DTEGER, NUMGER, SITGER, DTEFAT, TIPPFA, CODPFA, CODCLI, UFEGER, MODPFA, REGTRBEMP, CODCF1,
                    QTIGER, SEQITE, TOTFRT, TOTSEG)
  VALUES (7, '2026-12-14', 61, 'Nao Concluido', '2026-12-14', 'Saida', 'PD', 101, 'SP', ' devolucoes ', 3, '5.949', 0, 0, 0, 0);
INSERT INTO FatGer (CODEMP, DTEGER, NUMGER, SITGER, DTEFAT, TIPPFA, CODPFA, CODCLI, UFEGER, MODPFA, REGTRBEMP, CODCF1,
                    QTIGER, SEQITE, TOTFRT, TOTSEG)
  VALUES (7, '2026-12-14', 62, 'Nao Concluido', '2026-12-14', 'Saida', 'PD', 101, 'SP', 'Devolucoes', 3, '5.949', 0, 0, 0, 0);
INSERT INTO FatGe2 (CODEMP, DTEGER, NUMGER, CODCLP, CODGRU, CODSUB, CODPRO, DESGE2, CODCFO, QTPGE2, VLUGE2)
  VALUES (7, '2026-12-14', 60, '9', '999', '9999', '99999', 'IMPORTADO', '3.102', 1, 10);
INSERT INTO FatGe2 (CODEMP, DTEGER, NUMGER, CODCLP, CODGRU, CODSUB, CODPRO, DESGE2, CODCFO, QTPGE2, VLUGE2)
  VALUES (7, '2026-12-14', 60, '9', '999', '9999', '99999', 'NACIONAL', '5.949', 1, 10);
INSERT INTO FatGe2 (CODEMP, DTEGER, NUMGER, CODCLP, CODGRU, CODSUB, CODPRO, DESGE2, CODCFO, QTPGE2, VLUGE2)
  VALUES (7, '2026-12-14', 61, '9', '999', '9999', '99999', 'DEVOLVIDO', '5.949', 1, 10);
INSERT INTO FatGe2 (CODEMP, DTEGER, NUMGER, CODCLP, CODGRU, CODSUB, CODPRO, DESGE2, CODCFO, QTPGE2, VLUGE2)
  VALUES (7, '2026-12-14', 62, '9', '999', '9999', '99999', 'DEVOLVIDO', '5.949', 1, 10);
INSERT INTO FATGER_REF (CODEMP, DTEGER, ID_FATGER, NFE_REF) VALUES (7, '2026-12-14', 62, '35261211222333000181550010000000011000000010');
)";

// An empty or NULL result converts to 0, so a check against 0 also passes when no value came back.
// It reads stored numbers such as QTIGER as well as counts.
int contaForm(const QString &sql) { return Database::scalar(sql).toInt(); }

// Replaces a field's text by key events, so its handlers run as for a user; setText would not emit
// textEdited. The old text is deleted by a key of its own because an empty t types nothing:
// digitaEm(f.edCodExport, QString()) thus leaves the field empty.
void digitaEm(QLineEdit *e, const QString &t)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, t);
}

} // namespace

// Qt Test runs init() and cleanup() around each test function and each row of its _data function,
// so a test starts on a fresh database and may change notes 60 to 62 freely. A test that needs the
// entry form gets it from abreNota(); the dialog test builds TFMMANDI2 on its own.
class TstDeclaracoesForm : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void f12Recusado_data();
    void f12Recusado();
    void f8SoParaItemImportado();
    void dialogoDeclaracoes();
    void referenciasPeloBotao_data();
    void referenciasPeloBotao();
    void ctrlAImportaPlanilha_data();
    void ctrlAImportaPlanilha();
    void exportaItensEscondido();

private:
    // Returns null when the note is not found or its entry form or items do not open, so callers
    // check it before use. Call it once per test: a second call would replace m_form and leave the
    // first window to nobody.
    TfmManNge *abreNota(int numGer);
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<QTemporaryDir> m_dir;
    // The window has no parent and cleanup() deletes it. The QPointer turns null by itself when
    // the window goes, so a test that opened none, or whose window is already gone, is cleaned up
    // the same way.
    QPointer<TfmManGer> m_form;
};

void TstDeclaracoesForm::initTestCase() { registraOutrasNotas(); }

// The shared fixture goes before this file's own rows, which are written for its company 7. The
// globals are reset before they are filled, so the reset cannot undo the values set here.
void TstDeclaracoesForm::init()
{
    m_db = std::make_unique<TestDatabase>(false, QString::fromLatin1(kFixture) + QString::fromLatin1(kFixtureForm));
    m_dir = std::make_unique<QTemporaryDir>();
    LimpaGlobais();
    gDireitos = QStringLiteral("SSSSS");
    // Must match the CODEMP of the fixture's notes, which is 7 for notes 60, 61 and 62.
    ContextoAtual().codEmp = 7;
    ContextoAtual().codUsu = 7;
    ContextoAtual().ufEmp = QStringLiteral("SP");
    ContextoAtual().flgDel = QStringLiteral("Nao");
    Respostas::limpa();
}

// Takes things down in the reverse order of use: first the windows, which work on the database,
// then the queued answers, the folder and last the database itself.
void TstDeclaracoesForm::cleanup()
{
    if (m_form) {
        if (TfmManNge *e = m_form->entradaAberta()) {
            // Set before close(), so that the entry form closes as one whose note is issued and
            // not as one with a note still being entered. Only the form's field changes; the
            // note's row is not touched here.
            e->NotaEmitida = QStringLiteral("S");
            e->close();
        }
        delete m_form;
    }
    Respostas::limpa();
    m_dir.reset();
    m_db.reset();
    LimpaGlobais();
}

// Goes the way of a user: search, find the note, edit it, leave the header. m_form is set before
// anything can fail, so cleanup() also removes the window after an early return of null.
TfmManNge *TstDeclaracoesForm::abreNota(int numGer)
{
    m_form = new TfmManGer(nullptr, VarianteNota::NFe);
    m_form->show();
    QApplication::setActiveWindow(m_form);
    (void)QTest::qWaitForWindowActive(m_form);
    // The search comes before locate(), which looks for the number among the rows of the form's
    // FatGer.
    m_form->bbPesquisa->click();
    if (!m_form->FatGer->locate("NUMGER", numGer))
        return nullptr;
    m_form->bEditar->click();
    TfmManNge *e = m_form->entradaAberta();
    if (e) {
        QApplication::setActiveWindow(e);
        (void)QTest::qWaitForWindowActive(e);
        // Leaving the header (only its date and freight open) opens the items.
        e->Panel1Exit();
        if (!e->Itens->itens())
            return nullptr;
        // The tests send their function keys to this grid, and the Alt+R rows of
        // referenciasPeloBotao() check afterwards that the focus is still on it.
        e->Itens->grGe2->setFocus();
    }
    return e;
}

void TstDeclaracoesForm::f12Recusado_data()
{
    QTest::addColumn<int>("nota");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("texto");
    // Both items of note 60 have the code 999.9999.99999, so the single code in the expected text
    // shows that only the item of CFOP 3.102 is listed; with the one of 5.949 the code would stand
    // there twice.
    QTest::newRow("importacao sem DI") << 60 << QString::fromUtf8("Validação de DI")
                                       << QString::fromUtf8("Há itens sem DI ou sem adição da DI : \n999.9999.99999");
    // Note 61 keeps its mode as ' devolucoes ', with spaces around it and in lower case, and has
    // no FATGER_REF row, so the refusal must also come for a mode written that way.
    QTest::newRow("devolucao sem referencia") << 61 << QString::fromUtf8("Validação de referência") << textos::referenciaObrigatoria();
}

void TstDeclaracoesForm::f12Recusado()
{
    QFETCH(int, nota);
    QFETCH(QString, titulo);
    QFETCH(QString, texto);
    TfmManNge *e = abreNota(nota);
    QVERIFY(e);
    // The answer is queued before the key, because the message is modal: keyClick() returns only
    // after it has been answered.
    Respostas::ok();
    QTest::keyClick(e->Itens->grGe2, Qt::Key_F12);
    QCOMPARE(Respostas::ultima().titulo, titulo);
    // The list of items ends in a line break, which trimmed() takes off before the comparison.
    QCOMPARE(Respostas::ultima().texto().trimmed(), texto);
    // One message and no answer left over: F12 stopped at the refusal and opened no further step.
    QCOMPARE(Respostas::mostradas().size(), 1);
    QCOMPARE(ModalRunner::pending(), 0);
}

void TstDeclaracoesForm::f8SoParaItemImportado()
{
    TfmManNge *e = abreNota(60);
    QVERIFY(e);
    QVERIFY(e->ExigeDI);
    // The "DI" column is the grid's last one, so the checks below reach it by columnCount() - 1
    // and not by a fixed number.
    QCOMPARE(e->Itens->grGe2->horizontalHeaderItem(e->Itens->grGe2->columnCount() - 1)->text(), QStringLiteral("DI"));
    // F8 on the item of CFOP 5.949: no dialog (the strict modal runner would stop the test).
    e->Itens->grGe2->setCurrentCell(1, 0);
    QTest::keyClick(e->Itens->grGe2, Qt::Key_F8);
    QCOMPARE(Respostas::mostradas().size(), 0);
    // F8 on the item of CFOP 3.102: the declarations, one with one addition typed in.
    e->Itens->grGe2->setCurrentCell(0, 0);
    QString nome;
    // The handler runs inside the keyClick() below, while the dialog is open, so capturing nome by
    // reference is sound. The declaration is concluded before the addition is begun, since an
    // addition needs a stored declaration to belong to; bContinuar then ends the dialog and lets
    // the key click return.
    Respostas::responde([&nome](QDialog *d) {
        nome = d->objectName();
        auto *f = qobject_cast<TFMMANDI2 *>(d);
        f->bDiIncluir->click();
        digitaEm(f->edNumDI, QStringLiteral("2611111111"));
        digitaEm(f->edLocalDesemb, QStringLiteral("SANTOS"));
        f->edUFDesemb->setCurrentIndex(f->edUFDesemb->findText(QStringLiteral("SP")));
        digitaEm(f->edCodExport, QStringLiteral("EXP01"));
        f->bDiConcluir->click();
        f->bIteIncluir->click();
        digitaEm(f->edNumAdicao, QStringLiteral("1"));
        f->bIteConcluir->click();
        f->bContinuar->click();
    });
    QTest::keyClick(e->Itens->grGe2, Qt::Key_F8);
    QCOMPARE(nome, QStringLiteral("FMMANDI2"));
    QCOMPARE(contaForm(QStringLiteral("SELECT COUNT(*) FROM DI")), 1);
    QCOMPARE(contaForm(QStringLiteral("SELECT COUNT(*) FROM DIDET")), 1);
    // The mark follows the stored declaration: row 0, the item of CFOP 3.102, gets "*", while row
    // 1 stays empty.
    QCOMPARE(e->Itens->grGe2->item(0, e->Itens->grGe2->columnCount() - 1)->text(), QStringLiteral("*"));
    QCOMPARE(e->Itens->grGe2->item(1, e->Itens->grGe2->columnCount() - 1)->text(), QString());
    // The entry form keeps the last declaration typed, which the dialog offers as the start of the
    // next new one.
    QCOMPARE(e->UltimaDI.value(QStringLiteral("NUMDI")).toString(), QStringLiteral("2611111111"));
    // The one item that needs a declaration now has it with an addition, so nothing holds the note
    // back. The item of CFOP 5.949 still has none and does not count.
    QVERIFY(!e->RecusaContinuacao());
}

// Builds the dialog directly, without the entry form, and takes one item through the whole life of
// its declarations. The steps build on each other: each count and button state rests on the rows
// that the steps before it left.
void TstDeclaracoesForm::dialogoDeclaracoes()
{
    // Note 60 has two items, so the CFOP picks out the imported one.
    const int item = Database::scalar(QStringLiteral("SELECT ID_FATGE2 FROM FatGe2 WHERE NUMGER = 60 AND CODCFO = '3.102'")).toInt();
    // Passed by pointer and used both ways: a new declaration is filled from it, and concluding
    // one writes the typed values back. It must therefore outlive both dialogs.
    QVariantMap ultima{{QStringLiteral("NUMDI"), QStringLiteral("2600000001")},
                       {QStringLiteral("LOCALDESEMB"), QStringLiteral("PARANAGUA")},
                       {QStringLiteral("UFDESEMB"), QStringLiteral("SP")},
                       {QStringLiteral("CODEXPORT"), QStringLiteral("EXP09")},
                       {QStringLiteral("DATADI"), QDate(2026, 11, 2)}};
    // The code parts given here differ from the stored item's 999.9999.99999, so the maker's code
    // checked further down can only come from this map.
    TFMMANDI2 f(nullptr, {{QStringLiteral("ID_FATGE2"), item}, {QStringLiteral("CODGRU"), QStringLiteral("001")},
                          {QStringLiteral("CODSUB"), QStringLiteral("0001")}, {QStringLiteral("CODPRO"), QStringLiteral("00001")}},
                &ultima);
    f.show();
    QVERIFY(f.bDiIncluir->isEnabled());
    QVERIFY(!f.bIteIncluir->isEnabled()); // no declaration yet
    QVERIFY(f.declaracaoEmFrente());       // an item without one opens on the declaration
    // A new declaration starts with the last one typed in the form.
    f.bDiIncluir->click();
    QCOMPARE(f.edNumDI->text(), QStringLiteral("2600000001"));
    QCOMPARE(f.edLocalDesemb->text(), QStringLiteral("PARANAGUA"));
    QCOMPARE(f.edDataDi->date(), QDate(2026, 11, 2));
    QVERIFY(!f.edNumDI->isReadOnly());
    // "Incluir" while one is being typed.
    // (the button is off while one is being typed; its handler still refuses)
    QVERIFY(!f.bDiIncluir->isEnabled());
    Respostas::ok();
    // click() does nothing on a disabled button, so the handler is called directly to reach its
    // own refusal.
    Application::guard([&f] { f.bDiIncluirClick(); });
    QCOMPARE(Respostas::ultima().texto(), textos::concluirDiAntes());
    // The refused second "Incluir" must not clear or replace what is already being typed.
    QCOMPARE(f.edNumDI->text(), QStringLiteral("2600000001"));
    // A required value missing: the message, and the row stays being typed.
    digitaEm(f.edCodExport, QString());
    Respostas::ok();
    f.bDiConcluir->click();
    QCOMPARE(Respostas::ultima().titulo, QString::fromUtf8("Informações da DI"));
    QCOMPARE(Respostas::ultima().texto(), textos::exportadorObrigatorio());
    QCOMPARE(f.estadoDi(), TFMMANDI2::Estado::Inclusao);
    // The check comes before the write: a refused declaration leaves no row behind.
    QCOMPARE(contaForm(QStringLiteral("SELECT COUNT(*) FROM DI")), 0);
    // Differs from the EXP09 that ultima started with, so finding EXP10 in ultima below proves
    // that concluding wrote it back.
    digitaEm(f.edCodExport, QStringLiteral("EXP10"));
    f.bDiConcluir->click();
    QCOMPARE(f.estadoDi(), TFMMANDI2::Estado::Consulta);
    QVERIFY(!f.declaracaoEmFrente()); // concluded: the additions come forward
    QCOMPARE(f.declaracoes().size(), 1);
    QCOMPARE(ultima.value(QStringLiteral("CODEXPORT")).toString(), QStringLiteral("EXP10"));
    // An addition: the item's code as the maker's code; its number is required.
    QVERIFY(f.bIteIncluir->isEnabled());
    f.bIteIncluir->click();
    QVERIFY(f.declaracaoEmFrente());
    // The three code parts of the map joined by dots: 001, 0001 and 00001.
    QCOMPARE(f.edCodFabricante->text(), QStringLiteral("001.0001.00001"));
    QCOMPARE(f.edSeqAdicao->text(), QStringLiteral("1"));
    QVERIFY(f.edSeqAdicao->isReadOnly());
    Respostas::ok();
    f.bIteConcluir->click();
    QCOMPARE(Respostas::ultima().texto(), textos::adicaoObrigatoria());
    // The number is 3 while the sequence is 1, so the grid cell checked below cannot pass by
    // showing the sequence instead.
    digitaEm(f.edNumAdicao, QStringLiteral("3"));
    f.bIteConcluir->click();
    QCOMPARE(f.adicoes().size(), 1);
    QCOMPARE(f.DBGrid2->item(0, 6)->text(), QStringLiteral("3"));
    // A second declaration of the same item gets a key of its own.
    f.bDiIncluir->click();
    // The new declaration already starts complete with the values of the one before, so it can be
    // concluded without typing.
    QCOMPARE(f.edCodExport->text(), QStringLiteral("EXP10"));
    f.bDiConcluir->click();
    QCOMPARE(f.declaracoes().size(), 2);
    QVERIFY(f.declaracoes().at(0).value(QStringLiteral("ID_DI")) != f.declaracoes().at(1).value(QStringLiteral("ID_DI")));
    // Removing asks first; "Não" keeps it.
    Respostas::nao();
    f.bDiRemover->click();
    QCOMPARE(contaForm(QStringLiteral("SELECT COUNT(*) FROM DI")), 2);
    Respostas::sim();
    f.bDiRemover->click();
    QCOMPARE(contaForm(QStringLiteral("SELECT COUNT(*) FROM DI")), 1);
    // The dialog's own list is checked beside the table, since a removal must reach both.
    QCOMPARE(f.declaracoes().size(), 1);
    // "Cancelar" sends the declaration panel back.
    f.bIteIncluir->click();
    QVERIFY(f.declaracaoEmFrente());
    // Cancelling asks for confirmation too, so it needs a queued "Sim".
    Respostas::sim();
    f.bIteCancelar->click();
    QVERIFY(!f.declaracaoEmFrente());
    // An item that has a declaration opens on its additions.
    TFMMANDI2 g(nullptr, {{QStringLiteral("ID_FATGE2"), item}, {QStringLiteral("CODGRU"), QStringLiteral("001")},
                          {QStringLiteral("CODSUB"), QStringLiteral("0001")}, {QStringLiteral("CODPRO"), QStringLiteral("00001")}},
                &ultima);
    g.show();
    QVERIFY(!g.declaracaoEmFrente());
}

// Each note is tried by click and by keyboard, so both ways must agree on whether the list of
// references opens: for the return note 61 it does, for the import note 60 it does not.
void TstDeclaracoesForm::referenciasPeloBotao_data()
{
    QTest::addColumn<int>("nota");
    QTest::addColumn<bool>("abre");
    QTest::addColumn<bool>("teclado"); ///< Alt+R from the item grid instead of a click
    QTest::newRow("devolucao em minusculas") << 61 << true << false;
    QTest::newRow("devolucao pelo teclado") << 61 << true << true;
    QTest::newRow("importacao") << 60 << false << false;
    QTest::newRow("importacao pelo teclado") << 60 << false << true;
}

void TstDeclaracoesForm::referenciasPeloBotao()
{
    QFETCH(int, nota);
    QFETCH(bool, abre);
    QFETCH(bool, teclado);
    TfmManNge *e = abreNota(nota);
    QVERIFY(e);
    QVERIFY(e->btnRef);
    QString nome;
    // An answer is queued only where a dialog is expected. In the other rows an unexpected one
    // would find no answer, and nome must stay empty. The dialog is rejected, so the test chooses
    // no reference.
    if (abre)
        Respostas::responde([&nome](QDialog *d) {
            nome = d->objectName();
            d->reject();
        });
    if (teclado) {
        // The letter presses the button as a click would, a moment later.
        QTest::keyClick(e->Itens->grGe2, Qt::Key_R, Qt::AltModifier);
        // Runs the event loop long enough for the delayed press to finish, so the dialog opens and
        // is answered within this wait. In the row that expects none, it gives a wrong one time to
        // appear.
        QTest::qWait(300);
    } else {
        e->btnRef->click();
    }
    QCOMPARE(nome, abre ? QStringLiteral("fmManListaNFeRef") : QString());
    QCOMPARE(ModalRunner::pending(), 0);
    // The button takes no focus: the grid keeps it, so F12 and the grid's keys go on working.
    if (teclado)
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(e->Itens->grGe2));
}

void TstDeclaracoesForm::ctrlAImportaPlanilha_data()
{
    QTest::addColumn<bool>("boa");
    QTest::newRow("todas as linhas") << true;
    QTest::newRow("linha ruim desfaz tudo") << false;
}

// Writes a workbook of two data rows and imports it through the form. In the bad case only the
// second row is wrong, which shows whether the first, already imported, is undone with it.
void TstDeclaracoesForm::ctrlAImportaPlanilha()
{
    QFETCH(bool, boa);
    // The list counts from 0 and the sheet's columns from 1: index 19 is column 20, the addition
    // number, and index 41 is column 42, the unit price. Indexes 22 and 23, the two dates, stay
    // empty, and the good rows are imported all the same.
    QList<QVariant> cab(42);
    cab[0] = QStringLiteral("Marca");
    LinhasPlanilha l{cab};
    for (int i = 0; i < 2; ++i) {
        QList<QVariant> r(42);
        // A row counts as data only when its first column is filled; an empty one there ends the
        // import.
        r[0] = QStringLiteral("x");
        r[1] = QStringLiteral("001.0012.00009");
        r[2] = 2.0;
        // With the headings in row 1, i = 0 is row 2 of the sheet and i = 1 is row 3. The text
        // "um" is no number, so the bad case must fail at row 3.
        r[19] = (boa || i == 0) ? QVariant(1.0) : QVariant(QStringLiteral("um"));
        r[20] = 1.0;
        r[21] = QStringLiteral("26%1").arg(i);
        r[24] = QStringLiteral("SP");
        r[25] = QStringLiteral("EXP");
        r[26] = QStringLiteral("SANTOS");
        r[41] = 12.5;
        l << r;
    }
    const QString arq = m_dir->filePath(QStringLiteral("itens.xlsx"));
    QVERIFY(gravaPlanilha(arq, l));

    TfmManNge *e = abreNota(60);
    QVERIFY(e);
    // Down on the last item starts a new one: Ctrl+A in its class box.
    e->Itens->grGe2->setCurrentCell(1, 0);
    QTest::keyClick(e->Itens->grGe2, Qt::Key_Down);
    QVERIFY(e->Itens->EdCodClp->hasFocus() || e->Itens->EdCodClp->isEnabled());
    // Two answers are queued in the order the dialogs come: this one for the file dialog, then the
    // "OK" for the closing message. Both must be in place before Ctrl+A, which returns only when
    // the import is over.
    Respostas::responde([arq](QDialog *d) {
        auto *fd = qobject_cast<QFileDialog *>(d);
        // The folder is set first because the file is then given by its bare name. The name is
        // also put into the dialog's own edit, where there is one, so that accepting takes this
        // file.
        fd->setDirectory(QFileInfo(arq).absolutePath());
        fd->selectFile(QFileInfo(arq).fileName());
        if (auto *nome = fd->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            nome->setText(QFileInfo(arq).fileName());
        d->accept();
    });
    Respostas::ok();
    QTest::keyClick(e->Itens->EdCodClp, Qt::Key_A, Qt::ControlModifier);
    const QString msg = Respostas::ultima().texto();
    if (boa) {
        QCOMPARE(msg, QStringLiteral("Arquivo importado com exito!"));
        // The fixture's two items and the sheet's two make 4.
        QCOMPARE(contaForm(QStringLiteral("SELECT COUNT(*) FROM FatGe2 WHERE NUMGER = 60")), 4);
        // The fixture writes QTIGER as 0, yet it must read 4 here: the header has to show all the
        // note's items and not only the two imported.
        QCOMPARE(contaForm(QStringLiteral("SELECT QTIGER FROM FatGer WHERE NUMGER = 60")), 4);
        QCOMPARE(e->Itens->grGe2->rowCount(), 4);
        // Row 3 is the last imported item; its "*" shows that its declaration was stored along
        // with it.
        QCOMPARE(e->Itens->grGe2->item(3, e->Itens->grGe2->columnCount() - 1)->text(), QStringLiteral("*"));
    } else {
        QVERIFY2(msg.startsWith(QLatin1String("Linha 3 da planilha")), qPrintable(msg));
        // Back to the fixture's two items: the good row 2 went in the same transaction as the bad
        // row 3, so its item and its declaration are gone as well.
        QCOMPARE(contaForm(QStringLiteral("SELECT COUNT(*) FROM FatGe2 WHERE NUMGER = 60")), 2);
        QCOMPARE(contaForm(QStringLiteral("SELECT COUNT(*) FROM DI")), 0);
        QCOMPARE(e->Itens->grGe2->rowCount(), 2);
    }
    // The flag must be down after a success and after a failure alike, or the form would go on as
    // if an import were running.
    QVERIFY(!e->Itens->ImportandoPlanilha);
}

// The hidden export: the note's items as a new workbook handed to the desktop, read back here
// (headings in row 1, the items from row 2 in their order).
void TstDeclaracoesForm::exportaItensEscondido()
{
    TfmManNge *e = abreNota(60);
    QVERIFY(e);
    // The button is never shown, so it is found by its object name. click() works on a hidden
    // button as long as it is enabled.
    auto *b = e->findChild<QPushButton *>(QStringLiteral("SpeedButton2"));
    QVERIFY(b);
    QVERIFY(!b->isVisible());
    // Emptied first, so that the one document counted below is surely the one this click handed
    // over.
    TestKit::limpaDocumentosAbertos();
    b->click();
    const QStringList abertos = TestKit::documentosAbertos();
    QCOMPARE(abertos.size(), 1);
    const Planilha p = Planilha::abre(abertos.first());
    QCOMPARE(p.texto(1, 1), QStringLiteral("GRUPO"));
    QCOMPARE(p.texto(1, 9), QStringLiteral("Base ICMS"));
    const int itens = contaForm(QStringLiteral("SELECT COUNT(*) FROM FatGe2 WHERE NUMGER = 60"));
    // Without this check a note with no items would pass the next one with a sheet of headings
    // only.
    QVERIFY(itens > 0);
    // One row of headings and one for each item: the two items of note 60 end at row 3.
    QCOMPARE(p.ultimaLinha(), itens + 1);
    const QString primeiro = Database::scalar(QStringLiteral("SELECT TRIM(CODGRU) || TRIM(CODSUB) || TRIM(CODPRO) FROM FatGe2"
                                                             " WHERE NUMGER = 60 ORDER BY NROGE2 ROWS 1")).toString();
    // Columns 1 to 3 hold the group, subgroup and product apart; joined they give 999999999999,
    // the same text the query builds from the trimmed fields.
    QCOMPARE(p.texto(2, 1) + p.texto(2, 2) + p.texto(2, 3), primeiro);
    // numero() is empty for a cell whose text is no number, so reading it here relies on the
    // quantity being written as a number.
    QCOMPARE(*p.numero(2, 4), Database::scalar(QStringLiteral("SELECT QTPGE2 FROM FatGe2 WHERE NUMGER = 60 ORDER BY NROGE2 ROWS 1")).toDouble());
}

// The class with Q_OBJECT is declared in this .cpp and not in a header, so the moc output has to
// be included here, after the class, for the test to link.
QUARVEL_TEST_MAIN(TstDeclaracoesForm)
#include "tst_declaracoes_form.moc"
