// The stock inquiry on the demo catalogue: the item's data, stock per company and prices, the
// keys that move and search, selection mode; its pop-ups; the photo decoding and mailing.

#include <memory>

#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

#include "Respostas.h"
#include "TestDatabase.h"
#include "controls/FocusColor.h"
#include "controls/ThGrid.h"
#include "lookup/TfmAuxIni.h"
#include "lookup/TfmObsCli.h"
#include "lookup/TfmEstFoto.h"
#include "lookup/TfmEstPopups.h"
#include "lookup/TfmPsqCod.h"
#include "lookup/TfmPsqEst.h"
#include "lookup/TfmPsqFro.h"
#include "lookup/TfmPsqIcm.h"
#include "lookup/TfmPsqLib.h"
#include "lookup/TfmPsqTab.h"
#include "platform/db/Query.h"
#include "platform/files/IniFile.h"
#include "platform/files/Paths.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/widgets/QueryModel.h"
#include "platform/widgets/RichTextEdit.h"
#include "services/Globais.h"
#include "services/NFeUtil.h"
#include "services/PastaAnexos.h"

namespace {
/// Items of class 1, the class the inquiry's searches list.
const char *const kFixtureClasse1 =
    "UPDATE OR INSERT INTO EstClp (CODCLP, NOMCLP) VALUES ('1', 'PRODUTOS') MATCHING (CODCLP);\n"
    "INSERT INTO EstPro (CODCLP, CODGRU, CODSUB, CODPRO, DSCPRO, CODTIP, CODMRC, CODCAT, REFPRO, NUMPRO, CODST1, CODUNS,\n"
    "    CLFSAI, SAIIPI, SAIICM, QTDEMB, FLGPRO, LOCPRO, CBAPRO, WEBPRO, SIMPRO)\n"
    "  VALUES ('1', '001', '0001', '00010', 'ARRUELA LISA 1/4', 1, 1, 1, 'AR-014', 'FX-7001-14', '0', 'UN', '73182200', 5, 18,\n"
    "    100, 'Nao', 'A-03-01', '7890000000109', 'www.fortex.com.br', 'ARR-14');\n"
    "INSERT INTO EstPro (CODCLP, CODGRU, CODSUB, CODPRO, DSCPRO, CODTIP, CODMRC, CODCAT, REFPRO, NUMPRO, CODST1, CODUNS,\n"
    "    CLFSAI, SAIIPI, SAIICM, QTDEMB, FLGPRO, LOCPRO, SIMPRO)\n"
    "  VALUES ('1', '001', '0001', '00011', 'ARRUELA PRESSAO 1/4', 1, 1, 1, 'AP-014', 'FX-7002-14', '0', 'UN', '73182100', 5, 18,\n"
    "    100, 'Sim', 'A-03-02', 'ARR-14');\n"
    "INSERT INTO EstIte (CODEMP, CODCLP, CODGRU, CODSUB, CODPRO, QTDITE, QTRITE, QTMITE, VB1ITE, VB2ITE, VB3ITE, VB4ITE, VB5ITE,\n"
    "    VP1ITE, VP2ITE, VP3ITE, VP4ITE, VP5ITE)\n"
    "  VALUES (1, '1', '001', '0001', '00010', 900, 0, 100, 0.12, 0.11, 0.10, 0.10, 0.09, 0, 0, 0, 0, 0);\n"
    "INSERT INTO EstIte (CODEMP, CODCLP, CODGRU, CODSUB, CODPRO, QTDITE, QTRITE, QTMITE, VB1ITE, VB2ITE, VB3ITE, VB4ITE, VB5ITE,\n"
    "    VP1ITE, VP2ITE, VP3ITE, VP4ITE, VP5ITE)\n"
    "  VALUES (1, '1', '001', '0001', '00011', 400, 0, 50, 0.15, 0.14, 0.13, 0.12, 0.11, 0.13, 0.12, 0.11, 0.10, 0.09);\n"
    "INSERT INTO EstQte (CODEMP, CODCLP, CODGRU, CODSUB, CODPRO, QTDQTE, QTRQTE, QTMQTE, QTAQTE, QTDRMA)\n"
    "  VALUES (1, '1', '001', '0001', '00010', 900, 10, 100, 0, 0);\n"
    "INSERT INTO EstQte (CODEMP, CODCLP, CODGRU, CODSUB, CODPRO, QTDQTE, QTRQTE, QTMQTE, QTAQTE, QTDRMA)\n"
    "  VALUES (1, '1', '001', '0001', '00011', 400, 0, 50, 0, 0);\n";

// Keys run class, group, subgroup, item. kArruela comes from the fixture above; the other two are
// not inserted there, so they must already be in the demo catalogue. Checks that name kParafuso's
// stock, prices and photo depend on that data.
const ChaveItem kParafuso{"A", "001", "0001", "00001"};
const ChaveItem kEsmalte{"M", "002", "0001", "00001"};
const ChaveItem kArruela{"1", "001", "0001", "00010"};

// Reads the stored photo of the item that kParafuso names. The key is written out in the SQL, so
// changing kParafuso means changing it here too. The raw bytes serve both as good input for the
// decoder and as the reference for the mailed attachment.
QByteArray fotoDemo()
{
    Query q(nullptr, "quFoto");
    q.setSql("Select ImgPro From EstPro Where CodClp = 'A' and CodGru = '001' and CodSub = '0001' and CodPro = '00001'");
    q.open();
    return q.value("ImgPro").toByteArray();
}
} // namespace

// Qt Test runs the private slots in the order of declaration, and a slot ending in _data feeds
// rows to the slot of the same name. All of them share one database, so what a test writes stays
// for those after it. The order matters: similarItemsShowTheirNames leaves category, type and
// brand of both ARR-14 items at 0, while barcodeDialogs and searchFindingNothingClearsTheItem need
// them still at 1.
class TestConsultaEstoque : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void itemStockPerCompanyAndPrices();
    void restrictedModeStock_data();
    void restrictedModeStock();
    void keysMoveTheListAndChangeTheOrder();
    void stockHeadingsStandOverTheirColumns();
    void selectionModeReturnsTheItem_data();
    void selectionModeReturnsTheItem();
    void barcodeSearchNarrowsTheList();
    void searchesKeepTheClassOfTheItemFound_data();
    void searchesKeepTheClassOfTheItemFound();
    void barcodeDialogs_data();
    void barcodeDialogs();
    void barcodeBoxTakesDigitsAndCommaOnly();
    void searchFindingNothingClearsTheItem_data();
    void searchFindingNothingClearsTheItem();
    void photoDecodes();
    void corruptPhotoShowsAMessage();
    void photoIsMailedFromATemporaryFile();
    void popupsShowTheirRows();
    void popupHintsShowWhole_data();
    void popupHintsShowWhole();
    void similarItemsShowTheirNames_data();
    void similarItemsShowTheirNames();
    void webAddress_data();
    void webAddress();

private:
    // Not a slot, so Qt Test does not run it by itself; popupsShowTheirRows calls it inside a try
    // block.
    void popupsShowTheirRowsCorpo();
    // Created once in initTestCase and held until the test object goes. The settings folder and
    // m_dir lie inside its directory.
    std::unique_ptr<TestDatabase> m_db;
    QString m_dir;
};

// Runs once, before the first test. The database comes first because both folders are derived from
// its directory, and the settings are pointed there so that the mail test writes its configuration
// among the test's own files.
void TestConsultaEstoque::initTestCase()
{
    m_db = std::make_unique<TestDatabase>(true, QString::fromLatin1(kFixtureClasse1));
    m_dir = m_db->dir() + "/correio";
    QDir().mkpath(m_dir);
    Paths::setSettingsDir(m_db->dir() + "/config");
}

// Runs before every test function and again before every data row. The context is global, so
// company and deletion flag are put back here; seqImp is not, which is why restrictedModeStock
// restores it itself.
void TestConsultaEstoque::init()
{
    ContextoAtual().codEmp = 1;
    ContextoAtual().flgDel = QStringLiteral("Nao");
}

void TestConsultaEstoque::cleanup()
{
    // A handler still queued means that a dialog the test expected never opened, so it counts as a
    // failure even if the test's own checks passed.
    QCOMPARE(ModalRunner::pending(), 0);
    ModalRunner::clear();
    Respostas::limpa();
}

// The form is never shown here: the boxes are read through texto(), and visibility is asked with
// isVisibleTo(), which tells whether the panel would appear if the form did. Texts carry a leading
// blank and numbers use the comma as decimal mark, so both belong to the expected values.
void TestConsultaEstoque::itemStockPerCompanyAndPrices()
{
    TfmPsqEst f;
    f.AbreItens("A");
    QVERIFY(f.Posiciona(kParafuso));
    QCOMPARE(f.texto("EdDscPro"), QString(" PARAFUSO SEXTAVADO 1/4 X 2"));
    QCOMPARE(f.texto("EdCodGru") + f.texto("EdCodSub") + f.texto("EdCodPro"), QString("001000100001"));
    QCOMPARE(f.texto("EdNomClp"), QString(" PRODUTO ACABADO"));
    QCOMPARE(f.texto("EdQtdEmb"), QString("100"));
    QCOMPARE(f.texto("EdSaiIpi"), QString("5,00"));
    QCOMPARE(f.texto("EdCodBar"), QString("17890000000014")); // the one flagged for integration
    QCOMPARE(f.lbWebPro->text(), QString("www.fortex.com.br"));
    QVERIFY(f.pnSimilar->isVisibleTo(&f));
    // Companies 1 and 33 are listed in the stock inquiry; each shows its own figures.
    QCOMPARE(f.EstIte->recordCount(), 2);
    QCOMPARE(f.texto("EdQtdIte"), QString("1.500,0000"));
    QCOMPARE(f.texto("EdQtrIte"), QString("120,0000"));
    QCOMPARE(f.texto("EdQtdRma"), QString("10,0000"));
    QCOMPARE(f.texto("EdAtuIte"), QString("1.370,0000")); // 1500 - (120 + 10)
    QCOMPARE(f.texto("EdVb1Ite"), QString("0,3500"));
    QCOMPARE(f.texto("EdDs1Ite"), QString("5,00"));
    // The quantity and price boxes follow the current row of EstIte: moving from the first company
    // to 33 must change 1.500,0000 to 800,0000 and 0,3500 to 0,3700 with no further call.
    f.EstIte->next();
    QCOMPARE(f.EstIte->value("CodEmp").toInt(), 33);
    QCOMPARE(f.texto("EdQtdIte"), QString("800,0000"));
    QCOMPARE(f.texto("EdVb1Ite"), QString("0,3700"));
    // Not on promotion: the promotional rows are hidden.
    QVERIFY(!f.linhaVisivel("EdVp1Ite"));

    // An item without stock rows: an empty grid and zeros.
    f.AbreItens("A");
    QVERIFY(f.Posiciona({"A", "001", "0001", "00003"}));
    QCOMPARE(f.EstIte->recordCount(), 0);
    QCOMPARE(f.texto("EdQtdIte"), QString("0,0000"));
    QCOMPARE(f.texto("EdVb1Ite"), QString("0,0000"));
    QCOMPARE(f.texto("EdNomMrc"), QString(" "));
}

void TestConsultaEstoque::restrictedModeStock_data()
{
    // seqImp goes into GerPar.SEQIMP, empresas lists the companies expected in the stock grid, and
    // atual is expected in both the quantity and the available box. With 33 that company stands
    // alone with its 800; with 0 the grid is empty and both boxes show zero.
    QTest::addColumn<int>("seqImp");
    QTest::addColumn<QStringList>("empresas");
    QTest::addColumn<QString>("atual");
    QTest::newRow("one company") << 33 << QStringList{"33"} << "800,0000";
    QTest::newRow("the branches") << 0 << QStringList{} << "0,0000";
}

void TestConsultaEstoque::restrictedModeStock()
{
    QFETCH(int, seqImp);
    QFETCH(QStringList, empresas);
    QFETCH(QString, atual);
    // Set up before anything is changed, because a failing QCOMPARE returns from the function at
    // once. Without it the altered GerPar row and context would reach the tests that follow, and
    // init() resets neither GerPar nor seqImp.
    const auto volta = qScopeGuard([] {
        TestDatabase::run("update GerPar set FLGDEL = null, SEQIMP = 0;");
        ContextoAtual().flgDel = QStringLiteral("Nao");
        ContextoAtual().seqImp = 0;
    });
    // The mode is made of two settings, the GerPar row and an empty flgDel in the context. Both
    // are in place before the form is built and the items are opened.
    Query q(nullptr, "quSql");
    q.setSql("update GerPar set FLGDEL = '*', SEQIMP = :S");
    q.setParam("S", seqImp);
    q.execSql();
    ContextoAtual().flgDel.clear();
    TfmPsqEst f;
    f.AbreItens("A");
    QVERIFY(f.Posiciona(kParafuso));
    // The codes are gathered in grid order, so the comparison below checks the order of the
    // companies as well as which ones are listed.
    QStringList lista;
    for (int r = 0; r < f.EstIte->recordCount(); ++r)
        lista << f.EstIte->valueAt(r, f.EstIte->findField("CodEmp")->index()).toString();
    QCOMPARE(lista, empresas);
    QCOMPARE(f.texto("EdQtdIte"), atual);
    QCOMPARE(f.texto("EdAtuIte"), atual);
}

void TestConsultaEstoque::stockHeadingsStandOverTheirColumns()
{
    TfmPsqEst f;
    f.AbreItens("A");
    // The form has to be really on screen: column positions and label visibility mean nothing
    // until the layout has been done.
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    const QueryModel *m = f.grPro->queryModel();
    QCOMPARE(m->columnCount(), 7);
    for (int c = 0; c < m->columnCount(); ++c) {
        // The grid's headings are separate labels on the form, matched to the model's header
        // texts. A column whose header text is changed without its label finds no match and fails
        // with that text as the message.
        const QString titulo = m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        const QLabel *rotulo = nullptr;
        for (const QLabel *l : f.findChildren<QLabel *>())
            if (l->text() == titulo && l->isVisible())
                rotulo = l;
        QVERIFY2(rotulo, qPrintable(titulo));
        // A column position is relative to the grid's viewport and a label's to its parent, so
        // both are mapped to the form before they are compared. The left edges may differ by up to
        // 3 pixels, and the label must start above the grid.
        const int coluna = f.grPro->viewport()->mapTo(&f, QPoint(f.grPro->columnViewportPosition(c), 0)).x();
        const int inicio = rotulo->mapTo(&f, QPoint(0, 0)).x();
        QVERIFY2(qAbs(inicio - coluna) <= 3, qPrintable(titulo));
        QVERIFY2(rotulo->mapTo(&f, QPoint(0, 0)).y() < f.grPro->mapTo(&f, QPoint(0, 0)).y(), qPrintable(titulo));
    }
}

void TestConsultaEstoque::keysMoveTheListAndChangeTheOrder()
{
    TfmPsqEst f;
    f.AbreItens("A", false);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    // recNo() counts from 0: from the first row Up gives 1, Down returns to 0, and End gives
    // recordCount() - 1.
    f.EstPro->first();
    QTest::keyClick(&f, Qt::Key_Up); // Up goes to the next item
    QCOMPARE(f.EstPro->recNo(), 1);
    QTest::keyClick(&f, Qt::Key_Down);
    QCOMPARE(f.EstPro->recNo(), 0);
    QTest::keyClick(&f, Qt::Key_End);
    QCOMPARE(f.EstPro->recNo(), f.EstPro->recordCount() - 1);
    QTest::keyClick(&f, Qt::Key_Home);
    QCOMPARE(f.EstPro->recNo(), 0);

    // Space before any search lists every class, keeps the item and changes the caption.
    QCOMPARE(f.Label29->text(), QString("[Grupo+Sub+Item]"));
    // An item away from the start of the list, so that a reload which merely fell back to the
    // first row would not pass the itemAtual() check below.
    const ChaveItem dobradica{"A", "001", "0002", "00001"};
    QVERIFY(f.Posiciona(dobradica));
    QTest::keyClick(&f, Qt::Key_Space);
    QCOMPARE(f.Label29->text(), QString("[Referência]"));
    QCOMPARE(f.itemAtual(), dobradica);
    QVERIFY(f.EstPro->recordCount() >= 6); // classes A, M and 1

    // The help panel blocks every key until Esc.
    QTest::keyClick(&f, Qt::Key_F1);
    QVERIFY(f.pnHelp->isVisible());
    // Space would normally change the order, so an unchanged caption shows that the panel
    // swallowed the key. Esc then closes the panel and must not reach the form, which stays open.
    QTest::keyClick(&f, Qt::Key_Space);
    QCOMPARE(f.Label29->text(), QString("[Referência]"));
    QTest::keyClick(&f, Qt::Key_Escape);
    QVERIFY(!f.pnHelp->isVisible());
    QVERIFY(f.isVisible());

    // Enter without selection mode does not close.
    QTest::keyClick(&f, Qt::Key_Return);
    QVERIFY(f.isVisible());
    QCOMPARE(f.CodGru, QString());
}

void TestConsultaEstoque::selectionModeReturnsTheItem_data()
{
    // estBar picks where the returned barcode comes from: empty takes CBAPRO of the item, "Sim"
    // looks in EstBar. There 00010 has one row, whose code is returned although it is not flagged.
    // 00011 has two rows with FlgInt 'Nao', so no row stands out and the result is empty.
    QTest::addColumn<QString>("estBar");
    QTest::addColumn<QString>("codPro");
    QTest::addColumn<QString>("barras");
    QTest::newRow("item's own barcode") << "" << "00010" << "7890000000109";
    QTest::newRow("from EstBar, one barcode") << "Sim" << "00010" << "7890000000222";
    QTest::newRow("from EstBar, two, none flagged") << "Sim" << "00011" << "";
}

void TestConsultaEstoque::selectionModeReturnsTheItem()
{
    QFETCH(QString, estBar);
    QFETCH(QString, codPro);
    QFETCH(QString, barras);
    Query q(nullptr, "quSql");
    // Matching on CodBar keeps the table at three rows although this test runs once for each data
    // row; a plain insert would add them again. They also stay in EstBar for the tests that
    // follow.
    q.setSql("Update or Insert Into EstBar (CodBar, CodClp, CodGru, CodSub, CodPro, NroBar, FlgInt) "
             "Values (:CodBar, '1', '001', '0001', :CodPro, :NroBar, 'Nao') Matching (CodBar)");
    for (const auto &[bar, pro, nro] : {std::tuple{"7890000000222", "00010", 1}, std::tuple{"7890000000333", "00011", 1},
                                        std::tuple{"7890000000444", "00011", 2}}) {
        q.setParam("CodBar", bar);
        q.setParam("CodPro", pro);
        q.setParam("NroBar", nro);
        q.execSql();
    }
    TfmPsqEst f;
    // Both switches are set before the items are opened. ModoSelecao is what makes Return accept
    // the dialog; without it Return leaves the form open, as keysMoveTheListAndChangeTheOrder
    // checks.
    f.ModoSelecao = "S";
    f.CodBarrasEstBar = estBar;
    f.AbreItens("1");
    f.show();
    QVERIFY(f.Posiciona({"1", "001", "0001", codPro}));
    QTest::keyClick(&f, Qt::Key_Return);
    QCOMPARE(f.result(), int(QDialog::Accepted));
    // The four parts joined: "1" + "001" + "0001" + "00010" gives "1001000100010", the same form
    // that barcodeDialogs compares.
    QCOMPARE(f.CodClp + f.CodGru + f.CodSub + f.CodPro, "10010001" + codPro);
    QCOMPARE(f.CbaPro, barras);
}

void TestConsultaEstoque::barcodeSearchNarrowsTheList()
{
    TfmPsqEst f;
    f.AbreItens("1");
    f.show();
    // The handler is queued before the key press because Ctrl+B opens the search modally: keyClick
    // returns after the dialog has closed. A failing QVERIFY inside the lambda leaves just the
    // lambda, but the test is still marked as failed.
    ModalRunner::enqueue([](QDialog *d) {
        auto *bar = qobject_cast<TfmPsqBar *>(d);
        QVERIFY(bar);
        bar->EdCbaPro->setText("7890000000109");
        bar->bPesquisar->click();
    });
    QTest::keyClick(&f, Qt::Key_B, Qt::ControlModifier);
    QCOMPARE(f.EstPro->recordCount(), 1);
    QCOMPARE(f.itemAtual(), kArruela);
    // Space keeps the item alone (the list filter holds its key) and changes only the caption.
    QTest::keyClick(&f, Qt::Key_Space);
    QCOMPARE(f.EstPro->recordCount(), 1);
    QCOMPARE(f.itemAtual(), kArruela);

    // A search closed without a choice leaves the list as it was.
    ModalRunner::enqueue([](QDialog *d) { d->reject(); });
    QTest::keyClick(&f, Qt::Key_B, Qt::ControlModifier);
    QCOMPARE(f.EstPro->recordCount(), 1);
}

void TestConsultaEstoque::searchesKeepTheClassOfTheItemFound_data()
{
    // busca picks the key and dialog used, achado is the item expected to be left alone in the
    // list. The form starts on class "A" in all three rows, so the last one shows the class
    // changing to "1".
    QTest::addColumn<QString>("busca");
    QTest::addColumn<ChaveItem>("achado");
    QTest::newRow("barcode, Ctrl+B") << "barras" << kParafuso;
    QTest::newRow("description, F2") << "descricao" << kParafuso;
    // The code dialog does not tell the class of what it found; its searches list class "1".
    QTest::newRow("item code, F4: class 1") << "codigo" << kArruela;
}

void TestConsultaEstoque::searchesKeepTheClassOfTheItemFound()
{
    QFETCH(QString, busca);
    QFETCH(ChaveItem, achado);
    // Opened on a note line of class "A", as the invoice editor opens it.
    TfmPsqEst f;
    f.CodClpFiltro = "A";
    f.AbreItens("A");
    f.show();
    // The starting item differs from all the expected ones, so a search that did nothing could not
    // pass.
    QVERIFY(f.Posiciona({"A", "001", "0002", "00001"}));
    if (busca == "barras") {
        ModalRunner::enqueue([](QDialog *d) {
            auto *bar = qobject_cast<TfmPsqBar *>(d);
            QVERIFY(bar);
            // The barcode that itemStockPerCompanyAndPrices reads in EdCodBar for kParafuso, an
            // item of class "A".
            bar->EdCbaPro->setText("17890000000014");
            bar->bPesquisar->click();
        });
        QTest::keyClick(&f, Qt::Key_B, Qt::ControlModifier);
    } else if (busca == "descricao") {
        ModalRunner::enqueue([](QDialog *d) {
            auto *ini = qobject_cast<TfmAuxIni *>(d);
            QVERIFY(ini);
            // F2 opens two dialogs, one from within the other. The handler for the result list is
            // queued inside the first handler, before the Return that opens that list; Return in
            // the list's search box then takes the row it stands on.
            ModalRunner::enqueue([](QDialog *lista) {
                auto *pro = qobject_cast<Pesquisa::Dialogo *>(lista);
                QVERIFY(pro);
                QTest::keyClick(pro->Edpesquisa, Qt::Key_Return);
            });
            ini->EdPsqTexto->setText("PARAFUSO SEX");
            QTest::keyClick(ini->EdPsqTexto, Qt::Key_Return);
        });
        QTest::keyClick(&f, Qt::Key_F2);
    } else {
        ModalRunner::enqueue([](QDialog *d) {
            auto *cod = qobject_cast<TfmPsqCod *>(d);
            QVERIFY(cod);
            // Group, subgroup and item of kArruela without its class. Return in the last box
            // starts the search, so the other two must be filled by then.
            cod->EdCodGru->setText("001");
            cod->EdCodSub->setText("0001");
            cod->EdCodPro->setFocus();
            cod->EdCodPro->setText("00010");
            QTest::keyClick(cod->EdCodPro, Qt::Key_Return);
        });
        QTest::keyClick(&f, Qt::Key_F4);
    }
    // The item found is the one left in the list, and Space keeps it.
    QCOMPARE(f.EstPro->recordCount(), 1);
    QCOMPARE(f.itemAtual(), achado);
    QTest::keyClick(&f, Qt::Key_Space);
    QCOMPARE(f.EstPro->recordCount(), 1);
    QCOMPARE(f.itemAtual(), achado);
}

void TestConsultaEstoque::barcodeDialogs_data()
{
    // cba chooses TfmPsqCba, which also returns category, type and brand, instead of TfmPsqBar.
    // chave is the joined key, empty when nothing is found. An empty mensagem means that the
    // search succeeds and the dialog closes by itself.
    QTest::addColumn<bool>("cba");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("own barcode") << false << "7890000000109" << "1001000100010" << "";
    QTest::newRow("own barcode, with categories") << true << "7890000000109" << "1001000100010" << "";
    QTest::newRow("not found") << false << "123" << "" << "Codigo de Barras não Localizado.";
    // The quotes must reach the query as part of the value. If they became part of the SQL, the
    // condition '1'='1' would hold for all rows and an item would be found.
    QTest::newRow("quote is only text") << false << "1' or '1'='1" << "" << "Codigo de Barras não Localizado.";
    QTest::newRow("blank refused") << true << "  " << "" << "Código de Barras não Informado.";
    // Longer than the barcode columns (20): not found, as any other code no item has.
    QTest::newRow("longer than the column") << false << "789000000010912345678" << "" << "Codigo de Barras não Localizado.";
    // 70 digits here and 21 in the row above, against a column of 20: one well past the limit and
    // one just past it.
    QTest::newRow("longer than the column, with categories") << true << QString(70, '7') << ""
                                                             << "Codigo de Barras não Localizado.";
}

void TestConsultaEstoque::barcodeDialogs()
{
    QFETCH(bool, cba);
    QFETCH(QString, texto);
    QFETCH(QString, chave);
    QFETCH(QString, mensagem);
    std::unique_ptr<TfmPsqBar> d(cba ? new TfmPsqCba : new TfmPsqBar);
    // The handler works through d, which the test owns, so the key fields can still be read after
    // Executa() returns. The answer to the message box is queued before the click, because the
    // click does not return until that box is closed. After a refusal the dialog stays open, and
    // without reject() Executa() would never return.
    ModalRunner::enqueue([&](QDialog *) {
        d->EdCbaPro->setText(texto);
        if (!mensagem.isEmpty())
            Respostas::ok();
        d->bPesquisar->click();
        if (!mensagem.isEmpty()) {
            QCOMPARE(Respostas::ultima().texto(), mensagem);
            QVERIFY(d->isVisible()); // stays open
            d->reject();
        }
    });
    d->Executa();
    QCOMPARE(d->CodClp + d->CodGru + d->CodSub + d->CodPro, chave);
    // Category, type and brand are each 1 in the fixture, hence "111".
    if (cba && !chave.isEmpty())
        QCOMPARE(d->CodCat + d->CodTip + d->CodMrc, QString("111"));
}

void TestConsultaEstoque::searchFindingNothingClearsTheItem_data()
{
    // campo names the field of the codes dialog to fill. The keys in the fixture have 3, 4 and 5
    // characters for group, subgroup and item, so "0001", "000001" and "0000100" are too long for
    // them. 99999999999 is above 2147483647, the largest 32-bit integer.
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("valor");
    QTest::newRow("group no item has") << "CodGru" << "999";
    QTest::newRow("group longer than its column") << "CodGru" << "0001";
    QTest::newRow("subgroup longer than its column") << "CodSub" << "000001";
    QTest::newRow("item longer than its column") << "CodPro" << "0000100";
    QTest::newRow("origin longer than its column") << "CodSt1" << "00";
    QTest::newRow("category no whole number") << "CodCat" << "99999999999";
}

/// F4 (codes) with a value no item has, or one that cannot fit its column: an empty list,
/// no message, and nothing of the item shown before stays on the screen.
void TestConsultaEstoque::searchFindingNothingClearsTheItem()
{
    QFETCH(QString, campo);
    QFETCH(QString, valor);
    TfmPsqEst f;
    f.AbreItens("1");
    f.show();
    // The item is shown first, with its description and stock, so that the checks for empty boxes
    // below prove a clearing and not a form that was never filled.
    QVERIFY(f.Posiciona(kArruela));
    QCOMPARE(f.texto("EdDscPro"), QString(" ARRUELA LISA 1/4"));
    QCOMPARE(f.texto("EdQtdIte"), QString("900,0000"));
    ModalRunner::enqueue([&](QDialog *d) {
        auto *cod = qobject_cast<TfmPsqCod *>(d);
        QVERIFY(cod);
        // The value is put straight into the dialog's result field, past its edit boxes. Any campo
        // not listed falls to CodCat. reject() merely closes the dialog: the inquiry searches with
        // the fields as they were left.
        QString *alvo = campo == "CodGru"   ? &cod->CodGru
                        : campo == "CodSub" ? &cod->CodSub
                        : campo == "CodPro" ? &cod->CodPro
                        : campo == "CodSt1" ? &cod->CodSt1
                                            : &cod->CodCat;
        *alvo = valor;
        d->reject();
    });
    // The history keeps growing across tests, so the count is compared with its value just before
    // the key press.
    const qsizetype antes = ModalRunner::history().size();
    QTest::keyClick(&f, Qt::Key_F4);
    QCOMPARE(ModalRunner::history().size(), antes + 1); // the codes dialog only: no error message
    QCOMPARE(f.EstPro->recordCount(), 0);
    // Trimmed because an empty name box may hold a single blank, as EdNomMrc does for the item
    // without stock.
    for (const char *caixa : {"EdDscPro", "EdCodGru", "EdCodSub", "EdCodPro", "EdNomGru", "EdNomSub", "EdNomClp",
                              "EdNomCat", "EdRefPro", "EdCodBar", "EdQtdIte", "EdAtuIte", "EdVb1Ite"})
        QVERIFY2(f.texto(caixa).trimmed().isEmpty(), caixa);
    QCOMPARE(f.EstIte->recordCount(), 0);
    QCOMPARE(f.lbWebPro->text(), QString());
    QVERIFY(!f.pnSimilar->isVisibleTo(&f));

    // The next search that finds the item shows it whole again.
    ModalRunner::enqueue([](QDialog *d) {
        auto *cod = qobject_cast<TfmPsqCod *>(d);
        cod->CodGru = "001";
        cod->CodSub = "0001";
        cod->CodPro = "00010";
        d->reject();
    });
    QTest::keyClick(&f, Qt::Key_F4);
    QCOMPARE(f.itemAtual(), kArruela);
    QCOMPARE(f.texto("EdDscPro"), QString(" ARRUELA LISA 1/4"));
    QCOMPARE(f.texto("EdNomClp"), QString(" PRODUTOS"));
    QCOMPARE(f.texto("EdNomCat").isEmpty(), false);
    QCOMPARE(f.texto("EdQtdIte"), QString("900,0000"));
}

void TestConsultaEstoque::barcodeBoxTakesDigitsAndCommaOnly()
{
    TfmPsqCba d;
    d.show();
    d.EdCbaPro->setFocus();
    // The letter is dropped and the rest kept: "12a,3" becomes "12,3". Backspace is refused as
    // well, so the text after it is unchanged.
    QTest::keyClicks(d.EdCbaPro, "12a,3");
    QCOMPARE(d.EdCbaPro->text(), QString("12,3"));
    QTest::keyClick(d.EdCbaPro, Qt::Key_Backspace);
    QCOMPARE(d.EdCbaPro->text(), QString("12,3"));
}

void TestConsultaEstoque::photoDecodes()
{
    const FotoItem::Decodificada foto = FotoItem::DecodificaJpeg(fotoDemo());
    QVERIFY2(foto.erro.isEmpty(), qPrintable(foto.erro));
    QCOMPARE(foto.imagem.size(), QSize(16, 12));
    // No bytes at all means an item without photo: a null picture and no error. Data that is
    // present but unreadable must give an error instead, as corruptPhotoShowsAMessage checks.
    QVERIFY(FotoItem::DecodificaJpeg({}).imagem.isNull());
    QVERIFY(FotoItem::DecodificaJpeg({}).erro.isEmpty());

    TfmPsqImg img;
    img.AbreItem(kParafuso);
    QVERIFY(!img.imagem.isNull());
    QVERIFY(!img.lbErro->isVisibleTo(&img));
    // The same dialog is used again on purpose: the picture of the item before must not remain.
    img.AbreItem(kEsmalte); // no photo: an empty picture
    QVERIFY(img.imagem.isNull());
    QVERIFY(!img.lbErro->isVisibleTo(&img));
}

void TestConsultaEstoque::corruptPhotoShowsAMessage()
{
    QByteArray jpeg = fotoDemo();
    // A photo cut after 40 bytes, 17 bytes of plain text, and the two opening bytes followed by
    // 300 bytes of 0xff. The two short ones must report an error. The last is 302 bytes long and
    // passes with any outcome, so for it the loop shows that decoding comes back.
    for (const QByteArray &ruim : {jpeg.left(40), QByteArray("not a jpeg at all"), jpeg.left(2) + QByteArray(300, '\xff')}) {
        const FotoItem::Decodificada foto = FotoItem::DecodificaJpeg(ruim);
        QVERIFY(foto.imagem.isNull() || !foto.erro.isEmpty() || ruim.size() > 100);
        if (ruim.size() < 100)
            QVERIFY(!foto.erro.isEmpty());
    }
    Query q(nullptr, "quSql");
    q.setSql("Update EstPro Set ImgPro = :Img Where CodClp = 'M' and CodGru = '002' and CodSub = '0001' and CodPro = '00001'");
    q.setParam("Img", QByteArray("corrupt"));
    q.execSql();
    TfmPsqImg img;
    img.AbreItem(kEsmalte);
    QVERIFY(img.imagem.isNull());
    QVERIFY(img.lbErro->isVisibleTo(&img));
    QVERIFY(img.lbErro->text().contains("JPEG"));
    // Puts the photo back to null, the state in which photoDecodes expects kEsmalte.
    q.setParam("Img", QVariant());
    q.execSql();
}

void TestConsultaEstoque::photoIsMailedFromATemporaryFile()
{
    // A shell script takes the place of the mail program. It empties args.txt in its own folder,
    // writes one argument per line there and copies any argument that is an existing file to
    // anexo.jpg. It then exits with 0 in the first pass and 3 in the second, standing for a
    // successful and a failed hand-off.
    const QString programa = m_dir + "/correio.sh";
    for (int saida : {0, 3}) {
        QFile f(programa);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QString("#!/bin/sh\nd=\"$(dirname \"$0\")\"\n: > \"$d/args.txt\"\n"
                        "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$d/args.txt\";"
                        " [ -f \"$a\" ] && cp \"$a\" \"$d/anexo.jpg\"; done\nexit %1\n")
                    .arg(saida)
                    .toUtf8());
        // The script must be closed before it is run: the text has to be on disk, and Linux
        // refuses to execute a file that is open for writing. It also needs the execute permission
        // set next.
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        IniFile(ArquivoConfigNFe()).writeString("EMAIL", "Programa", programa);
        // Removes the copy left by the pass before, which would otherwise satisfy the comparison
        // at the end of the second pass.
        QFile::remove(m_dir + "/anexo.jpg");

        TfmPsqImg img;
        img.CodCliEmail = "101";
        img.AbreItem(kParafuso);
        // The input box must already offer the address of customer 101 set in CodCliEmail;
        // accepting it unchanged sends the photo there. When the script fails, a message follows,
        // and its answer is queued before EnviaFoto() too.
        ModalRunner::enqueue([](QDialog *d) {
            auto *caixa = qobject_cast<QInputDialog *>(d);
            QVERIFY(caixa);
            QCOMPARE(caixa->textValue(), QString("compras@alvorada.com.br"));
            d->accept();
        });
        if (saida != 0)
            Respostas::ok();
        const int r = img.EnviaFoto();
        QCOMPARE(r == 0, saida == 0);
        QFile args(m_dir + "/args.txt");
        QVERIFY(args.open(QIODevice::ReadOnly));
        const QStringList a = QString::fromUtf8(args.readAll()).split('\n', Qt::SkipEmptyParts);
        QVERIFY(a.contains("Foto : 001.0001.00001"));
        QVERIFY(a.contains("Envio de foto do produto: 001.0001.00001 - PARAFUSO SEXTAVADO 1/4 X 2"));
        // The address may arrive plain or with its @ percent-encoded. As it is in the last
        // argument, "--attach" cannot be the last one, and reading the entry after it stays within
        // the list.
        QVERIFY(a.last().contains("compras%40alvorada.com.br") || a.last().contains("compras@alvorada.com.br"));
        const int i = a.indexOf("--attach");
        QVERIFY(i >= 0);
        const QString anexo = a.at(i + 1);
        QVERIFY(anexo.endsWith("/imgpro.jpg"));
        QVERIFY(!anexo.startsWith(QCoreApplication::applicationDirPath()));
        // Handed over, the photo waits for the mail program (which reads it after the hand-off
        // returned) in this run's folder of attachments; a failed hand-off leaves nothing.
        QVERIFY(anexo.startsWith(PastaAnexos::Pasta() + "/"));
        QCOMPARE(QFile::exists(anexo), saida == 0);
        QFile copia(m_dir + "/anexo.jpg");
        QVERIFY(copia.open(QIODevice::ReadOnly));
        // The copy was made while the script ran, so this proves that the attachment held the
        // whole photo even in the failing pass, where the file itself is gone afterwards.
        QCOMPARE(copia.readAll(), fotoDemo());
    }
}

void TestConsultaEstoque::popupsShowTheirRows()
{
    // Turns an exception from any of the pop-ups into an ordinary test failure that shows its
    // text.
    try {
        popupsShowTheirRowsCorpo();
    } catch (const std::exception &e) {
        QFAIL(e.what());
    }
}

void TestConsultaEstoque::popupsShowTheirRowsCorpo()
{
    {
        TfmPsqObs d;
        d.AbreItem(kParafuso);
        QVERIFY(d.EdObsPro->toPlainText().contains("classe 8.8"));
        QVERIFY(d.EdObsPro->isReadOnly());
        // Each pop-up is opened a second time on an item without rows, to show that nothing of the
        // first item is left behind.
        d.AbreItem(kEsmalte);
        QCOMPARE(d.EdObsPro->toPlainText(), QString());
    }
    {
        TfmPsqCmp d;
        d.AbreItem(kParafuso, " 001.0001.00001 - PARAFUSO");
        QCOMPARE(d.CmpPed->recordCount(), 1);
        QCOMPARE(d.pnApeFor->text(), QString(" VALE DO ACO"));
        QCOMPARE(d.Panel3->text(), QString(" 001.0001.00001 - PARAFUSO"));
        d.AbreItem(kEsmalte, "x");
        QCOMPARE(d.CmpPed->recordCount(), 0);
        QCOMPARE(d.pnApeFor->text(), QString(" "));
    }
    {
        TfmPsqRes d;
        d.AbreItem(kParafuso, "t");
        QCOMPARE(d.PedRes->recordCount(), 1);
        QCOMPARE(d.LojPed->recordCount(), 1);
        QVERIFY(d.pnApeCli1->text().startsWith(" Cliente : 101 - ALVORADA MATERIAIS DE CONSTRUCAO LTDA/ALVORADA"));
        QCOMPARE(d.pnApeCli2->text(), QString(" Cliente : CONSUMIDOR BALCAO"));
    }
    {
        TfmPsqGrd d;
        d.AbreItem(1, kEsmalte);
        QCOMPARE(d.EstTam->recordCount(), 2);
        QCOMPARE(d.EstQte->recordCount(), 2);
        QCOMPARE(d.EstQte->value("NomCor").toString(), QString("01 - BRANCO"));
        // Return on the colour grid takes the current colour and closes the dialog. For "01 -
        // BRANCO" the code returned is "01".
        ModalRunner::enqueue([&](QDialog *) { QTest::keyClick(d.grCor, Qt::Key_Return); });
        d.grCor->setFocus();
        d.Executa();
        QCOMPARE(d.CodCor, QString("01"));
        TfmPsqGrd vazio;
        vazio.AbreItem(1, kParafuso);
        QCOMPARE(vazio.EstTam->recordCount(), 0);
        // An item without sizes may leave the quantity query closed or open with no rows; both are
        // accepted.
        QVERIFY(!vazio.EstQte->isActive() || vazio.EstQte->isEmpty());
    }
    {
        TfmPsqSim d;
        d.AbreSimilares("1", "ARR-14");
        QCOMPARE(d.EstPro->recordCount(), 2);
        QCOMPARE(d.EstIte->recordCount(), 1);
        // The items come in key order, so one step leads from 00010 to 00011. The pop-up must
        // return the row it stands on, not the first.
        d.EstPro->next();
        ModalRunner::enqueue([&](QDialog *) { QTest::keyClick(d.grPro, Qt::Key_Return); });
        d.Executa();
        QCOMPARE(d.CodPro, QString("00011"));
    }
}

void TestConsultaEstoque::popupHintsShowWhole_data()
{
    QTest::addColumn<QString>("popup");
    // Each name needs its own branch in popupHintsShowWhole. The last else there takes whatever is
    // left, so a name added without a branch would test TfmPsqFro again.
    for (const char *p : {"obs", "img", "grd", "cmp", "res", "bar", "cba", "sim", "obscli", "icm", "tab", "lib", "cro", "fro"})
        QTest::newRow(p) << QString::fromLatin1(p);
}

void TestConsultaEstoque::popupHintsShowWhole()
{
    QFETCH(QString, popup);
    std::unique_ptr<QWidget> d;
    if (popup == "obs")
        d = std::make_unique<TfmPsqObs>();
    else if (popup == "img")
        d = std::make_unique<TfmPsqImg>();
    else if (popup == "grd")
        d = std::make_unique<TfmPsqGrd>();
    else if (popup == "cmp")
        d = std::make_unique<TfmPsqCmp>();
    else if (popup == "res")
        d = std::make_unique<TfmPsqRes>();
    else if (popup == "bar")
        d = std::make_unique<TfmPsqBar>();
    else if (popup == "cba")
        d = std::make_unique<TfmPsqCba>();
    else if (popup == "sim")
        d = std::make_unique<TfmPsqSim>();
    else if (popup == "obscli")
        d = std::make_unique<TfmObsCli>();
    else if (popup == "icm")
        d = std::make_unique<TfmPsqIcm>();
    else if (popup == "tab")
        d = std::make_unique<TfmPsqTab>();
    else if (popup == "lib")
        d = std::make_unique<TfmPsqLib>();
    else if (popup == "cro")
        d = std::make_unique<TfmPsqCro>();
    else
        d = std::make_unique<TfmPsqFro>();
    // Each hint at the bottom is read whole, inside the window, and the two texts do not meet.
    int fimAnterior = -1;
    for (const char *nome : {"lbEnter", "lbSair"}) {
        const QLabel *l = d->findChild<QLabel *>(QString::fromLatin1(nome));
        if (!l)
            continue;
        // Measured with the label's own font, since the label may be wider than its text. A
        // right-aligned text starts at the right edge less its width: with the edge at 300 and a
        // text of 80 it starts at 220, which must lie beyond the end of the hint before. A pop-up
        // lacking one of the labels skips that check.
        const int largura = l->fontMetrics().horizontalAdvance(l->text());
        QVERIFY2(largura <= l->width(), qPrintable(l->text()));
        QVERIFY(l->geometry().left() >= 0 && l->geometry().right() < d->width());
        const int inicio = (l->alignment() & Qt::AlignRight) ? l->geometry().right() - largura : l->geometry().left();
        QVERIFY2(inicio > fimAnterior, qPrintable(l->text()));
        fimAnterior = inicio + largura;
    }
}

void TestConsultaEstoque::similarItemsShowTheirNames_data()
{
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QStringList>("nomes"); // category, type, brand
    QTest::newRow("named") << 1 << QStringList{" LINHA ECONOMICA", " REVENDA", " FORTEX"};
    QTest::newRow("code 0: one blank") << 0 << QStringList{" ", " ", " "};
}

void TestConsultaEstoque::similarItemsShowTheirNames()
{
    QFETCH(int, codigo);
    QFETCH(QStringList, nomes);
    Query q(nullptr, "quSql");
    // One number goes into category, type and brand of both fixture items, which share SimPro
    // 'ARR-14'. The change is not undone, so after the last row the codes stay at 0.
    q.setSql("Update EstPro Set CodCat = :C, CodTip = :C, CodMrc = :C Where SimPro = 'ARR-14'");
    q.setParam("C", codigo);
    q.execSql();
    // A failing QCOMPARE returns from this lambda and not from the test, hence the
    // currentTestFailed() checks after the calls that have more steps behind them.
    const auto confere = [&](TfmPsqSim &d) {
        QCOMPARE(d.painel->texto("EdNomCat"), nomes.at(0));
        QCOMPARE(d.painel->texto("EdNomTip"), nomes.at(1));
        QCOMPARE(d.painel->texto("EdNomMrc"), nomes.at(2));
        QCOMPARE(d.painel->texto("EdNomClp"), QString(" PRODUTOS"));
        QCOMPARE(d.painel->texto("EdNomGru"), QString(" FERRAGENS"));
        QCOMPARE(d.painel->texto("EdNomSub"), QString(" PARAFUSOS"));
        QCOMPARE(d.painel->texto("EdCodGru") + d.painel->texto("EdCodSub"), QString("0010001"));
    };
    {
        TfmPsqSim d;
        d.AbreSimilares("1", "ARR-14");
        confere(d);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(d.painel->texto("EdCodPro"), QString("00010"));
        // The second item has the same codes, so its names must come out the same when they are
        // asked for again within one pop-up.
        d.EstPro->next();
        confere(d);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(d.painel->texto("EdCodPro"), QString("00011"));
    }
    // A second pop-up starts its name memory afresh: its first item shows the same names.
    TfmPsqSim d;
    d.AbreSimilares("1", "ARR-14");
    confere(d);
}

void TestConsultaEstoque::webAddress_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("url");
    QTest::newRow("host only") << "www.fortex.com.br" << "http://www.fortex.com.br";
    QTest::newRow("https") << "https://fortex.com.br/catalogo?x=1" << "https://fortex.com.br/catalogo?x=1";
    QTest::newRow("file scheme") << "file:///etc/passwd" << "";
    QTest::newRow("javascript") << "javascript:alert(1)" << "";
    QTest::newRow("user part") << "http://user:pw@fortex.com.br" << "";
    QTest::newRow("blank inside") << "www.fortex .com.br" << "";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("bad host") << "http://for_tex!.com" << "";
}

void TestConsultaEstoque::webAddress()
{
    QFETCH(QString, texto);
    QFETCH(QString, url);
    // An empty QUrl turns into an empty string, so refusals and accepted addresses go through the
    // same comparison.
    QCOMPARE(FotoItem::EnderecoWeb(texto).toString(), url);
}

// The .moc file is included below because the class with Q_OBJECT is declared in this .cpp and not
// in a header; without it the meta-object code would be missing at link time.
QUARVEL_TEST_MAIN(TestConsultaEstoque)
#include "tst_consultaestoque.moc"
