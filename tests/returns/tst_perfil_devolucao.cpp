/*
 * Drives the returns profile form through its own widgets and compares the grid, group panel,
 * exports, print and query plan with a small fixed set of returns. init() builds a database from
 * PD_FIXTURE, resets the global login context and opens the form; a test then fills boxes, clicks
 * the search and reads a column back with pdColuna(). Modal dialogs block the call that opens
 * them, so their answers are queued beforehand through Respostas or ModalRunner. Unless a test
 * sorts or groups, expected lists follow the return's state and then its key: orders 700, 500,
 * 500, 600.
 */
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "Respostas.h"
#include "TestDatabase.h"
#include "controls/FocusColor.h"
#include "lookup/PesquisaPrefixo.h"
#include "lookup/TfmAuxPesquisa.h"
#include "lookup/TfmPesquisaEntidade.h"
#include "platform/files/Planilha.h"
#include "frame/TfmManCol.h"
#include "frame/TfmPreview.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/ModalRunner.h"
#include "returns/TfrmPerfilDevolucao.h"
#include "returns/TfrmPerfilDevolucaoDados.h"
#include "services/ContextoLogin.h"
#include "services/Globais.h"

namespace {
// Five returned items, of which the profile lists four: the second item of order 500 has ULTQTD 0
// and stays out. The first return of order 500 carries its own entry note number, 12345; the
// second has 0 and points through NUMGER 77 to FatGer, where the number is 3344. FatGer 78 is
// named by no return here. Item 00003 has no EstPro record, so its description can come from
// DESDV2 alone. A new row here changes the expected lists of many tests.
const char *const PD_FIXTURE = R"sql(
INSERT INTO GerEmp (CODEMP, APEEMP, NOMEMP, SIGUFE, CODFIL) VALUES (1, 'MATRIZ', 'Matriz de Teste', 'SP', 0);
INSERT INTO GerEmp (CODEMP, APEEMP, NOMEMP, SIGUFE, CODFIL) VALUES (2, 'FILIAL RJ', 'Filial do Rio', 'RJ', 1);
INSERT INTO GerEmp (CODEMP, APEEMP, NOMEMP, SIGUFE, CODFIL) VALUES (3, 'FILIAL MG', 'Filial de Minas', 'MG', 1);
INSERT INTO GerPar (ID_GERPAR, FLGDEL, SEQIMP) VALUES (1, ' ', 0);
INSERT INTO FinCli (CODCLI, NOMCLI, APECLI, CODVEN) VALUES (101, 'CLIENTE PAULISTA LTDA', 'PAULISTA', 0);
INSERT INTO FinCli (CODCLI, NOMCLI, APECLI, CODVEN) VALUES (103, 'CLIENTE CARIOCA LTDA', 'CARIOCA', 0);
INSERT INTO EstClp (CODCLP, NOMCLP) VALUES ('1', 'FERRAGENS');
INSERT INTO EstClp (CODCLP, NOMCLP) VALUES ('2', 'TINTAS');
INSERT INTO EstGru (CODGRU, NOMGRU) VALUES ('001', 'FIXADORES');
INSERT INTO EstGru (CODGRU, NOMGRU) VALUES ('002', 'ACABAMENTO');
INSERT INTO EstSub (CODGRU, CODSUB, NOMSUB) VALUES ('001', '0001', 'PARAFUSOS');
INSERT INTO EstSub (CODGRU, CODSUB, NOMSUB) VALUES ('001', '0012', 'ARRUELAS');
INSERT INTO EstPro (CODCLP, CODGRU, CODSUB, CODPRO, DSCPRO) VALUES ('1', '001', '0001', '00001', 'PARAFUSO SEXTAVADO');
INSERT INTO EstPro (CODCLP, CODGRU, CODSUB, CODPRO, DSCPRO) VALUES ('1', '001', '0012', '00007', 'ARRUELA LISA');
INSERT INTO FatDev (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQDEV, SITDEV, NRONFS, FLGNFE, NUMNFS, NFSCLI, CODCLI, DTEDEV)
VALUES (1, '2026-03-01', 500, 1, 1, 1, 'Devolvido', 12345, 'Sim', 1200, 4411, 101, '2026-03-10');
INSERT INTO FatDev (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQDEV, SITDEV, NRONFS, FLGNFE, NUMNFS, NFSCLI, CODCLI, DTEDEV, NUMGER)
VALUES (1, '2026-03-01', 500, 1, 1, 2, 'Devolvido', 0, 'Sim', 1200, 4412, 101, '2026-03-12', 77);
INSERT INTO FatGer (CODEMP, DTEGER, NUMGER, NRONFS, FLGNFE) VALUES (1, '2026-03-12', 77, 3344, 'Sim');
INSERT INTO FatGer (CODEMP, DTEGER, NUMGER, NRONFS, FLGNFE) VALUES (2, '2026-03-12', 78, 9999, 'Sim');
INSERT INTO FatDev (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQDEV, SITDEV, NRONFS, FLGNFE, NUMNFS, CODCLI, DTEDEV)
VALUES (2, '2026-03-02', 600, 1, 1, 1, 'Nao Concluido', 0, 'Nao', 1300, 103, '2026-03-15');
INSERT INTO FatDev (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQDEV, SITDEV, NRONFS, FLGNFE, NUMNFS, CODCLI, DTEDEV)
VALUES (3, '2026-03-05', 700, 1, 1, 1, 'Cancelado', 555, 'Nao', 1400, 103, '2026-03-20');
INSERT INTO FatDv2 (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQDEV, SEQDV2, CODCLP, CODGRU, CODSUB, CODPRO, DESDV2, ULTQTD, QTPDV2)
VALUES (1, '2026-03-01', 500, 1, 1, 1, 1, '1', '001', '0001', '00001', 'PARAFUSO SEXTAVADO', 10, 100);
INSERT INTO FatDv2 (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQDEV, SEQDV2, CODCLP, CODGRU, CODSUB, CODPRO, DESDV2, ULTQTD, QTPDV2)
VALUES (1, '2026-03-01', 500, 1, 1, 1, 2, '2', '002', '0001', '00003', 'TINTA ACRILICA', 0, 4);
INSERT INTO FatDv2 (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQDEV, SEQDV2, CODCLP, CODGRU, CODSUB, CODPRO, DESDV2, ULTQTD, QTPDV2)
VALUES (1, '2026-03-01', 500, 1, 1, 2, 1, '1', '001', '0012', '00007', 'ARRUELA LISA', 5, 50);
INSERT INTO FatDv2 (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQDEV, SEQDV2, CODCLP, CODGRU, CODSUB, CODPRO, DESDV2, ULTQTD, QTPDV2)
VALUES (2, '2026-03-02', 600, 1, 1, 1, 1, '1', '001', '0001', '00001', 'PARAFUSO SEXTAVADO', 2, 20);
INSERT INTO FatDv2 (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQDEV, SEQDV2, CODCLP, CODGRU, CODSUB, CODPRO, DESDV2, ULTQTD, QTPDV2)
VALUES (3, '2026-03-05', 700, 1, 1, 1, 1, '2', '002', '0001', '00003', 'TINTA ACRILICA', 1.5, 3);
)sql";

// The folder with the expected export files, found through the source tree's environment variable.
// Without that variable the path starts at the root, pdLe() reads nothing and the file comparison
// fails.
QString pdDados() { return qEnvironmentVariable("QUARVEL_SOURCE_DIR") + QStringLiteral("/tests/returns/data/"); }

// Makes two texts comparable whatever their line ends: "a\r\nb\r\n" and "a\nb" both give {"a",
// "b"}. Blank lines in the middle are kept and still count as a difference.
QStringList pdLinhas(const QByteArray &b)
{
    QStringList l = QString::fromUtf8(b).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n');
    // A closing newline leaves an empty last element after the split. The isEmpty() test comes
    // first because an empty file ends up as an empty list, on which constLast() may not be
    // called.
    while (!l.isEmpty() && l.constLast().isEmpty())
        l.removeLast();
    return l;
}

// A file that can't be opened gives the same empty array as an empty file, so callers notice it by
// the content they expected.
QByteArray pdLe(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

/// The values of one column of the result, in the grid's order (every row read).
QStringList pdColuna(TfrmPerfilDevolucao *fm, const char *campo)
{
    // The query is paged: without this the model would hold just the rows read so far, and the
    // lists compared would depend on the page size.
    fm->perfilDevolucao->fetchAll();
    QStringList out;
    const int c = fm->grDevolucao->queryModel()->columnOf(QString::fromLatin1(campo));
    // data() without a role asks for the display text, so numbers and dates come back as the user
    // sees them, for example "3,0000" and "10/03/2026".
    for (int r = 0; r < fm->grDevolucao->model()->rowCount(); ++r)
        out << fm->grDevolucao->model()->index(r, c).data().toString();
    return out;
}
} // namespace

// Test table columns travel inside QVariant, so the type of the workbook rows needs a metatype.
// The macro specialises a template and therefore stands at global scope, outside the unnamed
// namespace.
Q_DECLARE_METATYPE(QList<QVariantList>)

class TestPerfilDevolucao : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs init() and cleanup() around each data row, not once per function, so a row
    // never sees the changes another row made to the database. A slot ending in _data fills the
    // rows of the slot it is named after and isn't run as a test itself.
    void init();
    void cleanup();
    void filters_data();
    void filters();
    void entryNoteNumber();
    void entryNoteNumberedOnTheReturn();
    void unreadableValueTakesTheFocus();
    void codeBoxes_data();
    void codeBoxes();
    void companyOutsideTheMode_data();
    void companyOutsideTheMode();
    void sortByHeader();
    void groups();
    void exportFiles_data();
    void exportFiles();
    void exportAsksForTheFile();
    void workbookCells_data();
    void workbookCells();
    void clientSearchOfTheUser_data();
    void clientSearchOfTheUser();
    void columnChooser();
    void print();
    void stateOfTheReturnOnItsItems_data();
    void stateOfTheReturnOnItsItems();
    void firstPageWalksTheIndex_data();
    void firstPageWalksTheIndex();

private:
    // Has to outlive the form, which queries it; cleanup() destroys the two in that order.
    std::unique_ptr<TestDatabase> m_db;
    // Turns null by itself when the form is deleted, so no dangling pointer stays behind between
    // tests.
    QPointer<TfrmPerfilDevolucao> m_fm;
};

// The order matters: the database and the login context must be in place before the form is
// created and shown.
void TestPerfilDevolucao::init()
{
    m_db = std::make_unique<TestDatabase>(false, QString::fromUtf8(PD_FIXTURE));
    // The context is global and outlives a test. clientSearchOfTheUser() changes the seller and
    // the user group, so they are put back here for the test that follows.
    ContextoAtual().codUsu = 5;
    ContextoAtual().flgDel.clear();
    ContextoAtual().seqImp = 0;
    ContextoAtual().codVen = 0;
    ContextoAtual().codGUs = 0;
    ContextoAtual().codAtd = 0;
    gDireitos = QStringLiteral("SSSSS");
    m_fm = new TfrmPerfilDevolucao;
    m_fm->show();
}

void TestPerfilDevolucao::cleanup()
{
    // Answers and recorded messages are shared by the whole program. Tests that expect no message,
    // such as filters(), need to start without those of the test before.
    Respostas::limpa();
    // The form goes first, while the database its queries use still exists. Deleting through a
    // QPointer that is already null does nothing.
    delete m_fm.data();
    m_db.reset();
}

// Each row fills at most one box, named by its object name, and gives the order numbers expected
// in grid order. An order appears once per listed item, so 500 comes twice when both of its
// returns match.
void TestPerfilDevolucao::filters_data()
{
    QTest::addColumn<QString>("caixa");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("modo"); // "" free, "1" only company 1, "filiais" only the branches
    QTest::addColumn<QStringList>("pedidos");
    const QStringList todos{"700", "500", "500", "600"}; // by state: Cancelado, Devolvido x2, Nao Concluido
    QTest::newRow("nenhum") << "" << "" << "" << todos;
    QTest::newRow("status devolvido") << "EdSitDev" << "Devolvido" << "" << QStringList{"500", "500"};
    QTest::newRow("status cancelado") << "EdSitDev" << "Cancelado" << "" << QStringList{"700"};
    QTest::newRow("status nao concluido") << "EdSitDev" << "Nao Concluido" << "" << QStringList{"600"};
    // The state is compared whole: "Concluido" must not pick up order 600, whose state is "Nao
    // Concluido".
    QTest::newRow("status concluido") << "EdSitDev" << "Concluido" << "" << QStringList{};
    QTest::newRow("nfe de venda") << "edNumNfs" << "1200" << "" << QStringList{"500", "500"};
    // The blanks around the number must not keep it from being read.
    QTest::newRow("pedido") << "edNumRes" << " 600 " << "" << QStringList{"600"};
    QTest::newRow("entrada em papel") << "edNroNfs" << "12345" << "" << QStringList{"500"};
    // This number stands in FatGer, not on the return, whose own NRONFS is 0. The filter has to
    // follow NUMGER 77 to find the second return of order 500.
    QTest::newRow("entrada nfe") << "edNroNfs" << "3344" << "" << QStringList{"500"};
    QTest::newRow("entrada de outra empresa") << "edNroNfs" << "9999" << "" << QStringList{};
    QTest::newRow("nfe do cliente") << "edNfsCli" << "4412" << "" << QStringList{"500"};
    QTest::newRow("empresa") << "EdCodEmp" << "2" << "" << QStringList{"600"};
    QTest::newRow("cliente") << "EdCodCli" << "103" << "" << QStringList{"700", "600"};
    QTest::newRow("classificacao") << "EdCodClp" << "2" << "" << QStringList{"700"};
    // A short code is filled with zeros on the left to the width of its column: "1" becomes "001"
    // here, "12" becomes "0012" for the subgroup and "1" becomes "00001" for the item.
    QTest::newRow("grupo completado") << "EdCodGru" << "1" << "" << QStringList{"500", "500", "600"};
    QTest::newRow("subgrupo completado") << "EdCodSub" << "12" << "" << QStringList{"500"};
    QTest::newRow("item completado") << "EdCodPro" << "1" << "" << QStringList{"500", "600"};
    // Both date limits include the day typed. The return of 12/03 is listed in this row and in the
    // next, while the one of 10/03 appears just in the next.
    QTest::newRow("desde") << "EdDteDev1" << "12/03/2026" << "" << QStringList{"700", "500", "600"};
    QTest::newRow("ate") << "EdDteDev2" << "12/03/2026" << "" << QStringList{"500", "500"};
    // The quotes are part of the code looked for, and no item has such a code, so the list is
    // empty.
    QTest::newRow("aspas sao so valor") << "EdCodPro" << "1' or '1'='1" << "" << QStringList{};
    // The company mode narrows the list even with no box filled, and in the rows below it adds to
    // the filter typed: client 103 has returns in companies 2 and 3, so company 1 shows none of
    // them.
    QTest::newRow("modo empresa 1") << "" << "" << "1" << QStringList{"500", "500"};
    QTest::newRow("modo filiais") << "" << "" << "filiais" << QStringList{"700", "600"};
    QTest::newRow("modo empresa 1 e cliente de filial") << "EdCodCli" << "103" << "1" << QStringList{};
    QTest::newRow("modo filiais e status") << "EdSitDev" << "Cancelado" << "filiais" << QStringList{"700"};
}

void TestPerfilDevolucao::filters()
{
    QFETCH(QString, caixa);
    QFETCH(QString, valor);
    QFETCH(QString, modo);
    QFETCH(QStringList, pedidos);
    // With FlgDel set to '*', SeqImp 1 limits the profile to company 1 and 0 to the branches, 2
    // and 3. The form is already open at this point, so the row passes only if the mode is read
    // after opening.
    if (!modo.isEmpty())
        Database::exec("Update GerPar Set FlgDel = '*', SeqImp = :S", {{"S", modo == "1" ? 1 : 0}});
    // The state is a combo box, so the line edit lookup below wouldn't find it.
    if (caixa == "EdSitDev")
        m_fm->EdSitDev->setCurrentText(valor);
    else if (!caixa.isEmpty())
        m_fm->findChild<QLineEdit *>(caixa)->setText(valor);
    // Subgroup codes are numbered within a group (the key of EstSub begins with CODGRU), so this
    // box is tested with its group filled in.
    if (caixa == "EdCodSub")
        m_fm->EdCodGru->setText("001");
    QTest::mouseClick(m_fm->bPesquisa, Qt::LeftButton);
    QVERIFY(Respostas::mostradas().isEmpty());
    QCOMPARE(pdColuna(m_fm, "NUM_PEDIDO"), pedidos);
}

void TestPerfilDevolucao::entryNoteNumber()
{
    QTest::mouseClick(m_fm->bPesquisa, Qt::LeftButton);
    // An NF-e numbered on the return (its entry-note chain): the return's number; an NF-e the
    // database made: the other-type note's; paper: the return's own number; none: empty.
    QCOMPARE(pdColuna(m_fm, "NFE_ENTRADA"), (QStringList{"555", "12345", "3344", ""}));
    // The code shown joins group, subgroup and item with dots and leaves the class out. Quantities
    // are shown with a decimal comma and four places, so 1.5 reads "1,5000".
    QCOMPARE(pdColuna(m_fm, "CODIGO"), (QStringList{"002.0001.00003", "001.0001.00001", "001.0012.00007", "001.0001.00001"}));
    QCOMPARE(pdColuna(m_fm, "QTD_PEDIDO_VENDA"), (QStringList{"3,0000", "100,0000", "50,0000", "20,0000"}));
    QCOMPARE(pdColuna(m_fm, "QTD_DEVOLVIDA"), (QStringList{"1,5000", "10,0000", "5,0000", "2,0000"}));
    QCOMPARE(pdColuna(m_fm, "DATA_EMISSAO_DEVOLUCAO").at(1), QString("10/03/2026"));
}

void TestPerfilDevolucao::entryNoteNumberedOnTheReturn()
{
    // An NF-e entry note the return numbered itself, with no other-type note behind it.
    Database::exec("Update FatDev Set NumGer = null, NroNfs = 4455 Where NumRes = 500 and SeqDev = 2");
    QTest::mouseClick(m_fm->bPesquisa, Qt::LeftButton);
    QCOMPARE(pdColuna(m_fm, "NFE_ENTRADA"), (QStringList{"555", "12345", "4455", ""}));
    // The filter must find the number by the same rule that shows it in the column. With NumGer
    // null, 4455 is read from the return itself.
    m_fm->edNroNfs->setText("4455");
    QTest::mouseClick(m_fm->bPesquisa, Qt::LeftButton);
    QCOMPARE(pdColuna(m_fm, "DESCRICAO"), QStringList{"ARRUELA LISA"});
}

// A value that can't be read as a number stops the search: one message naming the box, the focus
// on that box, and the query left closed.
void TestPerfilDevolucao::unreadableValueTakesTheFocus()
{
    // Keyboard focus belongs to the active window, so the test waits for the activation before it
    // relies on focus.
    m_fm->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_fm));
    m_fm->edNumNfs->setText("12a");
    // Queued before the click, because the click doesn't return until the message is answered.
    Respostas::ok();
    QTest::mouseClick(m_fm->bPesquisa, Qt::LeftButton);
    QCOMPARE(Respostas::mostradas().size(), 1);
    QVERIFY(Respostas::ultima().texto().contains("NFe de Venda"));
    QCOMPARE(m_fm->focusWidget(), static_cast<QWidget *>(m_fm->edNumNfs));
    QVERIFY(!m_fm->perfilDevolucao->isActive());
}

// Columns: the box, the text typed, the text left after completion, the name shown and the
// message. A code that isn't found stays in its box, completed, while the name box is left empty.
void TestPerfilDevolucao::codeBoxes_data()
{
    QTest::addColumn<QString>("caixa");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("fica");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("classe") << "EdCodClp" << "1" << "1" << "FERRAGENS" << "";
    QTest::newRow("classe inexistente") << "EdCodClp" << "5" << "5" << "" << "Classificação Informada não Encontrada.";
    QTest::newRow("grupo") << "EdCodGru" << "1" << "001" << "FIXADORES" << "";
    QTest::newRow("grupo inexistente") << "EdCodGru" << "9" << "009" << "" << "Grupo Informado não Encontrado.";
    QTest::newRow("subgrupo") << "EdCodSub" << "12" << "0012" << "ARRUELAS" << "";
    QTest::newRow("subgrupo de outro grupo") << "EdCodSub" << "2" << "0002" << "" << "SubGrupo Informado não Encontrado.";
    QTest::newRow("item") << "EdCodPro" << "7" << "00007" << "ARRUELA LISA" << "";
    // Item 00001 exists, but under subgroup 0001. The test fills in subgroup 0012, so the lookup
    // must take the boxes above into account and not the item code alone.
    QTest::newRow("item de outro subgrupo") << "EdCodPro" << "1" << "00001" << "" << "Item Informado não Encontrado.";
}

void TestPerfilDevolucao::codeBoxes()
{
    QFETCH(QString, caixa);
    QFETCH(QString, digitado);
    QFETCH(QString, fica);
    QFETCH(QString, nome);
    QFETCH(QString, mensagem);
    // Class 1, group 001 and subgroup 0012 frame the lookups; the box under test is then
    // overwritten with the typed value.
    m_fm->EdCodClp->setText("1");
    m_fm->EdCodGru->setText("001");
    m_fm->EdCodSub->setText("0012");
    auto *e = m_fm->findChild<QLineEdit *>(caixa);
    e->setText(digitado);
    if (!mensagem.isEmpty())
        Respostas::ok();
    // setText() doesn't emit editingFinished, so the signal that makes the form complete and look
    // up the code is sent by hand.
    emit e->editingFinished();
    QCOMPARE(e->text(), fica);
    // When no message is expected both sides are empty, so this line also catches a message that
    // shouldn't have appeared.
    QCOMPARE(Respostas::ultima().texto(), mensagem);
    // Code and name boxes are paired by their object names: "EdCodGru" goes with "EdNomGru".
    const QString nomeCaixa = QString(caixa).replace("EdCod", "EdNom");
    QCOMPARE(m_fm->findChild<QLineEdit *>(nomeCaixa)->text(), nome);
}

// The same two modes as in filters(), now on the company box. Companies 1 to 3 all exist in
// GerEmp, so an empty name means refused by the mode, not missing from the table.
void TestPerfilDevolucao::companyOutsideTheMode_data()
{
    QTest::addColumn<int>("seqImp");
    QTest::addColumn<QString>("empresa");
    QTest::addColumn<QString>("nome");
    QTest::newRow("a do modo") << 1 << "1" << "MATRIZ";
    QTest::newRow("outra do modo") << 1 << "2" << "";
    QTest::newRow("filial") << 0 << "3" << "FILIAL MG";
    QTest::newRow("matriz fora das filiais") << 0 << "1" << "";
}

void TestPerfilDevolucao::companyOutsideTheMode()
{
    QFETCH(int, seqImp);
    QFETCH(QString, empresa);
    QFETCH(QString, nome);
    Database::exec("Update GerPar Set FlgDel = '*', SeqImp = :S", {{"S", seqImp}});
    m_fm->EdCodEmp->setText(empresa);
    // An answer is queued just for the rows in which the company is refused; the others must pass
    // without a message.
    if (nome.isEmpty())
        Respostas::ok();
    emit m_fm->EdCodEmp->editingFinished();
    QCOMPARE(m_fm->EdPsqApeEmp->text(), nome);
    QCOMPARE(Respostas::ultima().texto(), nome.isEmpty() ? QString("Empresa Informada não Encontrada.") : QString());
}

void TestPerfilDevolucao::sortByHeader()
{
    QTest::mouseClick(m_fm->bPesquisa, Qt::LeftButton);
    const int desc = m_fm->grDevolucao->queryModel()->columnOf("DESCRICAO");
    // OrdenaPor() takes a column index of the model, found here by field name. The first call
    // sorts ascending, and a second call on the same column reverses it.
    m_fm->OrdenaPor(desc);
    QCOMPARE(pdColuna(m_fm, "DESCRICAO"),
             (QStringList{"ARRUELA LISA", "PARAFUSO SEXTAVADO", "PARAFUSO SEXTAVADO", "TINTA ACRILICA"}));
    // Again: the other way round.
    m_fm->OrdenaPor(desc);
    QCOMPARE(pdColuna(m_fm, "DESCRICAO").constFirst(), QString("TINTA ACRILICA"));
    // Kept by the next search.
    QTest::mouseClick(m_fm->bPesquisa, Qt::LeftButton);
    // "ARRUELA LISA" comes last because the descending order survived the new search; with the
    // default order the last row would be a "PARAFUSO SEXTAVADO".
    QCOMPARE(pdColuna(m_fm, "DESCRICAO").constLast(), QString("ARRUELA LISA"));
}

void TestPerfilDevolucao::groups()
{
    QTest::mouseClick(m_fm->bPesquisa, Qt::LeftButton);
    QVERIFY(!m_fm->grGrupos->isVisible());
    m_fm->Agrupa("CODIGO");
    // The rows follow the group, and the group panel sums each group.
    QCOMPARE(pdColuna(m_fm, "CODIGO"),
             (QStringList{"001.0001.00001", "001.0001.00001", "001.0012.00007", "002.0001.00003"}));
    QVERIFY(m_fm->grGrupos->isVisible());
    // Four rows but three codes: 001.0001.00001 was returned in orders 500 and 600. Its line
    // counts 2 items and sums 100 + 20 = 120 sold and 10 + 2 = 12 returned.
    QCOMPARE(m_fm->grGrupos->rowCount(), 3);
    QCOMPARE(m_fm->grGrupos->item(0, 0)->text(), QString("001.0001.00001"));
    QCOMPARE(m_fm->grGrupos->item(0, 1)->text(), QString("2"));
    QCOMPARE(m_fm->grGrupos->item(0, 2)->text(), QString("120,0000"));
    QCOMPARE(m_fm->grGrupos->item(0, 3)->text(), QString("12,0000"));
    // Within a group, the chosen sort.
    QCOMPARE(pdColuna(m_fm, "SITDEV").mid(0, 2), (QStringList{"Devolvido", "Nao Concluido"}));
    // The groups follow the filters.
    m_fm->EdCodEmp->setText("1");
    QTest::mouseClick(m_fm->bPesquisa, Qt::LeftButton);
    // Company 1 has two listed items with different codes, so the panel must be rebuilt by the
    // search, not just by Agrupa().
    QCOMPARE(m_fm->grGrupos->rowCount(), 2);
    // An empty field name removes the grouping and hides the panel; the export tests use the same
    // call for their ungrouped rows.
    m_fm->Agrupa(QString());
    QVERIFY(!m_fm->grGrupos->isVisible());
}

void TestPerfilDevolucao::exportFiles_data()
{
    QTest::addColumn<QString>("grupo");
    QTest::addColumn<QString>("extensao");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("html") << "" << "htm" << "perfil.htm";
    QTest::newRow("xml") << "" << "xml" << "perfil.xml";
    QTest::newRow("html por status") << "SITDEV" << "htm" << "perfil_status.htm";
    QTest::newRow("xml por status") << "SITDEV" << "xml" << "perfil_status.xml";
    // An empty expected file marks the workbook rows, where just the start of the file is checked
    // here. workbookCells() reads the contents.
    QTest::newRow("xlsx") << "" << "xlsx" << "";
    QTest::newRow("xlsx por status") << "SITDEV" << "xlsx" << "";
}

void TestPerfilDevolucao::exportFiles()
{
    QFETCH(QString, grupo);
    QFETCH(QString, extensao);
    QFETCH(QString, esperado);
    QTest::mouseClick(m_fm->bPesquisa, Qt::LeftButton);
    m_fm->Agrupa(grupo);
    QTemporaryDir dir;
    const QString arquivo = dir.filePath("perfil." + extensao);
    const GridExport::Format f = extensao == "htm"   ? GridExport::Format::Html
                                 : extensao == "xml" ? GridExport::Format::Xml
                                                     : GridExport::Format::Xlsx;
    // With a path given, Exporta() writes straight to it; called without one, as in
    // exportAsksForTheFile(), it opens the file dialog first.
    QVERIFY(m_fm->Exporta(f, arquivo));
    const QByteArray escrito = pdLe(arquivo);
    if (esperado.isEmpty()) {
        QVERIFY(escrito.startsWith("PK")); // a zip: the workbook
        return;
    }
    // Compared as lines, so a checkout that changes line ends doesn't fail the test, and a
    // difference is reported at the line where it occurs.
    QCOMPARE(pdLinhas(escrito), pdLinhas(pdLe(pdDados() + esperado)));
}

void TestPerfilDevolucao::exportAsksForTheFile()
{
    // Nothing selected yet: nothing to export, nothing asked.
    QVERIFY(!m_fm->Exporta(GridExport::Format::Html));
    QTest::mouseClick(m_fm->bPesquisa, Qt::LeftButton);
    QTemporaryDir dir;
    QString proposto;
    // The handler runs while Exporta() waits in its dialog. A QVERIFY in it returns from the
    // lambda alone, so the checks after the call still run.
    ModalRunner::enqueue([&](QDialog *d) {
        auto *dlg = qobject_cast<QFileDialog *>(d);
        QVERIFY(dlg);
        // Keeps just the file name, as the folder proposed depends on the machine. The extension
        // follows the format: .xml here, .htm for Html.
        proposto = dlg->selectedFiles().value(0).section('/', -1);
        dlg->reject();
    });
    QVERIFY(!m_fm->Exporta(GridExport::Format::Xml));
    QCOMPARE(proposto, QString("Perfil de Devolução.xml"));
    QVERIFY(QDir(dir.path()).isEmpty());
    ModalRunner::enqueue([&](QDialog *d) {
        auto *dlg = qobject_cast<QFileDialog *>(d);
        // The proposed name, in the folder chosen.
        dlg->setDirectory(dir.path());
        dlg->selectFile(QString("Perfil de Devolução.htm"));
        // QFileDialog declares accept() protected, while in QDialog it is public. The cast makes
        // the call possible, and being virtual it still runs the file dialog's own version.
        static_cast<QDialog *>(dlg)->accept();
    });
    QVERIFY(m_fm->Exporta(GridExport::Format::Html));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"Perfil de Devolução.htm"});
}

using LinhasPlanilha = QList<QVariantList>;

// The expected sheet, row by row. The type of each value picks the check in workbookCells():
// double for a number, QDate for a date, text for text, an invalid QVariant for a blank cell.
void TestPerfilDevolucao::workbookCells_data()
{
    QTest::addColumn<QString>("grupo");
    QTest::addColumn<LinhasPlanilha>("linhas");
    const QVariantList titulos{"Item",       "Descrição",  "Cliente",   "Ped. Venda", "NFe. Venda", "NFe. Cli.",
                               "NFe. Ent.", "Dte. Dev.", "Qtd. Vend.", "Qtd. Devol.", "Status"};
    const QVariant vazio;
    const QVariantList tinta{"002.0001.00003", "TINTA ACRILICA", 103.0, 700.0, 1400.0, vazio,
                             555.0, QDate(2026, 3, 20), 3.0, 1.5, "Cancelado"};
    const QVariantList parafuso{"001.0001.00001", "PARAFUSO SEXTAVADO", 101.0, 500.0, 1200.0, 4411.0,
                                12345.0, QDate(2026, 3, 10), 100.0, 10.0, "Devolvido"};
    const QVariantList arruela{"001.0012.00007", "ARRUELA LISA", 101.0, 500.0, 1200.0, 4412.0,
                               3344.0, QDate(2026, 3, 12), 50.0, 5.0, "Devolvido"};
    // Two blanks: this return has no client note, and its entry note number is 0 with no FatGer
    // behind it, which must leave the cell blank and not write 0.
    const QVariantList aberto{"001.0001.00001", "PARAFUSO SEXTAVADO", 103.0, 600.0, 1300.0, vazio,
                              vazio, QDate(2026, 3, 15), 20.0, 2.0, "Nao Concluido"};
    // A group line has its text in the first column; the rest is padded with blanks to the width
    // of the titles, so the test also checks that nothing else was written in that row.
    auto grupo = [&](const char *texto) {
        QVariantList l{QString::fromUtf8(texto)};
        while (l.size() < titulos.size())
            l << vazio;
        return l;
    };
    QTest::newRow("sem grupo") << "" << LinhasPlanilha{titulos, tinta, parafuso, arruela, aberto};
    QTest::newRow("por status") << "SITDEV"
                                << LinhasPlanilha{titulos, grupo("Status: Cancelado (1 item)"), tinta,
                                                  grupo("Status: Devolvido (2 itens)"), parafuso, arruela,
                                                  grupo("Status: Nao Concluido (1 item)"), aberto};
}

void TestPerfilDevolucao::workbookCells()
{
    QFETCH(QString, grupo);
    QFETCH(LinhasPlanilha, linhas);
    QTest::mouseClick(m_fm->bPesquisa, Qt::LeftButton);
    m_fm->Agrupa(grupo);
    QTemporaryDir dir;
    const QString arquivo = dir.filePath("perfil.xlsx");
    QVERIFY(m_fm->Exporta(GridExport::Format::Xlsx, arquivo));
    // Read back cell by cell: text as text, numbers as numbers, dates as dates, blanks blank.
    const Planilha p = Planilha::abre(arquivo);
    // Rows and columns of the sheet count from 1 and the lists from 0, hence the + 1 in the reads
    // below. Group lines count as rows: 5 without groups, 8 by state.
    QCOMPARE(p.ultimaLinha(), linhas.size());
    for (int r = 0; r < linhas.size(); ++r) {
        for (int c = 0; c < linhas.at(r).size(); ++c) {
            const QVariant esperado = linhas.at(r).at(c);
            const QString onde = QStringLiteral("linha %1 coluna %2").arg(r + 1).arg(c + 1);
            if (!esperado.isValid()) {
                QVERIFY2(p.texto(r + 1, c + 1).isEmpty(), qPrintable(onde));
            } else if (esperado.metaType().id() == QMetaType::QDate) {
                QVERIFY2(p.data(r + 1, c + 1).has_value(), qPrintable(onde));
                QCOMPARE(*p.data(r + 1, c + 1), esperado.toDate());
            } else if (esperado.metaType().id() == QMetaType::Double) {
                // The stored type is checked before the value, so a number written as text fails
                // even when its digits are right.
                QVERIFY2(p.celula(r + 1, c + 1).metaType().id() == QMetaType::Double, qPrintable(onde));
                QCOMPARE(*p.numero(r + 1, c + 1), esperado.toDouble());
            } else {
                QCOMPARE(p.texto(r + 1, c + 1), esperado.toString());
            }
        }
        // Nothing beyond the grid's columns.
        QVERIFY(p.texto(r + 1, linhas.at(r).size() + 1).isEmpty());
    }
}

// Client 103 gets seller 3 in the test and 101 keeps seller 0. A user of seller 3 in group 4 sees
// 103 alone, while one in group 1 sees both.
void TestPerfilDevolucao::clientSearchOfTheUser_data()
{
    QTest::addColumn<int>("tecla"); // 0: the button
    QTest::addColumn<int>("codVen");
    QTest::addColumn<int>("codGUs");
    QTest::addColumn<QStringList>("vistos");
    QTest::newRow("F1 vendedor do usuario") << int(Qt::Key_F1) << 3 << 4 << QStringList{"103"};
    QTest::newRow("F2 vendedor do usuario") << int(Qt::Key_F2) << 3 << 4 << QStringList{"103"};
    QTest::newRow("botao vendedor do usuario") << 0 << 3 << 4 << QStringList{"103"};
    QTest::newRow("F2 grupo 1 ve todos") << int(Qt::Key_F2) << 3 << 1 << QStringList{"101", "103"};
}

void TestPerfilDevolucao::clientSearchOfTheUser()
{
    QFETCH(int, tecla);
    QFETCH(int, codVen);
    QFETCH(int, codGUs);
    QFETCH(QStringList, vistos);
    Database::exec(QStringLiteral("Update FinCli Set CodVen = 3 Where CodCli = 103"));
    ContextoAtual().codVen = codVen;
    ContextoAtual().codGUs = codGUs;
    ContextoAtual().codAtd = 0;
    // A form of its own, created after the login context is set; init() opened m_fm with seller
    // and group 0.
    TfrmPerfilDevolucao fm;
    fm.show();
    QString forma;
    QStringList linhas;
    // Two dialogs open one after the other, the search text and then the result list, and the
    // handlers are taken in the order they were queued.
    ModalRunner::enqueue([&](QDialog *d) {
        auto *f = qobject_cast<TfmAuxPesquisa *>(d);
        QVERIFY(f);
        forma = f->forma() == Chaves::Forma::Iniciais ? QStringLiteral("Ini") : QStringLiteral("Int");
        QCOMPARE(f->CodVenUsu, codVen);
        QCOMPARE(f->CodGUsUsu, codGUs);
        // Both client names begin with "CLIENTE", so the text excludes neither and the seller
        // alone decides who is listed.
        f->EdPsqTexto->setText(QStringLiteral("CLIENTE"));
        QTest::keyClick(f->EdPsqTexto, Qt::Key_Return);
    });
    ModalRunner::enqueue([&](QDialog *d) {
        auto *p = qobject_cast<Pesquisa::Dialogo *>(d);
        QVERIFY(p);
        p->consulta->fetchAll();
        for (int i = 0; i < p->consulta->recordCount(); ++i)
            linhas << p->consulta->valueAt(i, p->consulta->field(QStringLiteral("CodCli")).index()).toString();
        // Puts the cursor on the last expected client, so Return chooses a known row: 103 in these
        // tables.
        QVERIFY(p->consulta->locate(QStringLiteral("CodCli"), vistos.constLast().toInt()));
        QTest::keyClick(p->Edpesquisa, Qt::Key_Return);
    });
    fm.EdCodCli->setFocus();
    if (tecla == 0)
        QTest::mouseClick(fm.bPsqCli, Qt::LeftButton);
    else
        QTest::keyClick(fm.EdCodCli, Qt::Key(tecla));
    // The button must open the same kind of search as F1; F2 opens the other one.
    QCOMPARE(forma, tecla == Qt::Key_F2 ? QStringLiteral("Int") : QStringLiteral("Ini"));
    // The order of the result list isn't under test, so it is sorted before the comparison.
    linhas.sort();
    QCOMPARE(linhas, vistos);
    QCOMPARE(fm.EdCodCli->text(), vistos.constLast());
    QCOMPARE(fm.EdNomCli->text().trimmed(), vistos.constLast() == "103" ? QString("CLIENTE CARIOCA LTDA")
                                                                         : QString("CLIENTE PAULISTA LTDA"));
}

void TestPerfilDevolucao::columnChooser()
{
    QTest::mouseClick(m_fm->bPesquisa, Qt::LeftButton);
    ModalRunner::enqueue([](QDialog *d) {
        auto *c = qobject_cast<TfmManCol *>(d);
        QVERIFY(c);
        // One line per grid column, the same eleven as the workbook titles. The name is in column
        // 0 and the tick in column 1.
        QCOMPARE(c->TLCustomize->topLevelItemCount(), 11);
        for (int i = 0; i < c->TLCustomize->topLevelItemCount(); ++i)
            if (c->TLCustomize->topLevelItem(i)->text(0) == QString("Descrição"))
                c->TLCustomize->topLevelItem(i)->setCheckState(1, Qt::Unchecked);
        c->close();
    });
    m_fm->Colunas1Click();
    QVERIFY(m_fm->grDevolucao->isColumnHidden(m_fm->grDevolucao->queryModel()->columnOf("DESCRICAO")));
    // The export leaves out what the grid hides.
    QTemporaryDir dir;
    // The checks below look for the title and for a value, since a hidden column could lose its
    // header and still export its data.
    QVERIFY(m_fm->Exporta(GridExport::Format::Xml, dir.filePath("p.xml")));
    const QString xml = QString::fromUtf8(pdLe(dir.filePath("p.xml")));
    QVERIFY(!xml.contains("Descrição"));
    QVERIFY(!xml.contains("ARRUELA"));
    QVERIFY(xml.contains("Qtd. Devol."));
}

void TestPerfilDevolucao::print()
{
    QTest::mouseClick(m_fm->bPesquisa, Qt::LeftButton);
    m_fm->Agrupa("SITDEV");
    QStringList textos;
    bool paisagem = false;
    ModalRunner::enqueue([&](QDialog *d) {
        auto *p = qobject_cast<TfmPreview *>(d);
        QVERIFY(p);
        const ReportDocument *doc = p->ppViewer->document();
        paisagem = doc->page.orientation == QPageLayout::Landscape;
        // Texts are gathered page by page in the document's order, so their positions in the list
        // can be compared to prove which line comes under which header. Searches in the list match
        // a whole text, not a part of it.
        for (int i = 0; i < doc->pageCount(); ++i)
            textos << doc->texts(i);
        p->bbFim->click();
    });
    QTest::mouseClick(m_fm->bImprime, Qt::LeftButton);
    QVERIFY(paisagem);
    QVERIFY(textos.contains("Devoluções"));
    // One header per state, with its rows under it.
    QCOMPARE(textos.count("Status:"), 3);
    const int devolvido = textos.indexOf("Devolvido");
    QVERIFY(devolvido >= 0);
    QVERIFY(textos.indexOf("ARRUELA LISA") > devolvido);
    QVERIFY(textos.indexOf("Nao Concluido") > textos.indexOf("ARRUELA LISA"));
}

// FatDv2 has a state column of its own, SITDV2. These rows write to the return or to the item and
// check that the profile follows the return in both cases. Once order 600 is cancelled it comes
// before 700, as company 2 sorts before company 3.
void TestPerfilDevolucao::stateOfTheReturnOnItsItems_data()
{
    QTest::addColumn<QString>("escrita");
    QTest::addColumn<QString>("situacao");
    QTest::addColumn<QStringList>("pedidos");
    // %1 and %2 are places for one more column and its value; filled with empty strings, the
    // statement leaves SITDV2 out.
    const QString item600 = "INSERT INTO FatDv2 (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQDEV, SEQDV2, CODCLP, CODGRU, CODSUB,"
                            " CODPRO, DESDV2, ULTQTD, QTPDV2%1) VALUES (2, '2026-03-02', 600, 1, 1, 1, 2, '1', '001', '0012',"
                            " '00007', 'ARRUELA LISA', 3, 30%2)";
    // The profile lists each item under its return's state, the state of now.
    QTest::newRow("nova situacao da devolucao, filtro")
        << "Update FatDev Set SitDev = 'Cancelado' Where CodEmp = 2 and NumRes = 600" << "Cancelado"
        << QStringList{"600", "700"};
    QTest::newRow("nova situacao da devolucao, ordem")
        << "Update FatDev Set SitDev = 'Cancelado' Where CodEmp = 2 and NumRes = 600" << "Todos"
        << QStringList{"600", "700", "500", "500"};
    QTest::newRow("situacao anterior deixa de listar")
        << "Update FatDev Set SitDev = 'Cancelado' Where CodEmp = 2 and NumRes = 600" << "Nao Concluido" << QStringList{};
    QTest::newRow("item novo") << item600.arg(QString(), QString()) << "Nao Concluido" << QStringList{"600", "600"};
    // The item is written as "Devolvido" under a return that is "Nao Concluido", so a search for
    // "Devolvido" must still give just the two of order 500.
    QTest::newRow("item escrito com outra situacao")
        << item600.arg(", SITDV2", ", 'Devolvido'") << "Devolvido" << QStringList{"500", "500"};
    QTest::newRow("item alterado com outra situacao")
        << "Update FatDv2 Set SitDv2 = 'Devolvido', DesDv2 = 'PARAFUSO' Where CodEmp = 2 and NumRes = 600"
        << "Nao Concluido" << QStringList{"600"};
}

void TestPerfilDevolucao::stateOfTheReturnOnItsItems()
{
    QFETCH(QString, escrita);
    QFETCH(QString, situacao);
    QFETCH(QStringList, pedidos);
    Database::exec(escrita);
    m_fm->EdSitDev->setCurrentText(situacao);
    QTest::mouseClick(m_fm->bPesquisa, Qt::LeftButton);
    QVERIFY(Respostas::mostradas().isEmpty());
    QCOMPARE(pdColuna(m_fm, "NUM_PEDIDO"), pedidos);
}

// Paging continues from the last row read by comparing keys: a later state, or the same state with
// a later company, or the same company with a later order. The leading SITDEV >= ? follows from
// the rest and gives the index a place to start.
void TestPerfilDevolucao::firstPageWalksTheIndex_data()
{
    QTest::addColumn<QString>("condicao");
    QTest::addColumn<QString>("ordem");
    const QString chave = "CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQDEV, SEQDV2";
    // The first page in the profile's order, and the next one after the last row read.
    QTest::newRow("primeira pagina") << QString() << "SITDEV, " + chave;
    QTest::newRow("pagina seguinte")
        << "SITDEV >= ? and (SITDEV > ? or (SITDEV = ? and (CODEMP > ? or (CODEMP = ? and NUMRES > ?))))"
        << "SITDEV, " + chave;
}

void TestPerfilDevolucao::firstPageWalksTheIndex()
{
    QFETCH(QString, condicao);
    QFETCH(QString, ordem);
    // A page of the profile reads its rows in the order of an index, without sorting every
    // returned item first (the statement as the paged query sends it).
    const QString sql = "select * from (\n" + PerfilDevolucao::lista().selecao() + "\n) QRY"
                        + (condicao.isEmpty() ? QString() : "\nwhere " + condicao) + "\norder by " + ordem + "\nrows ?";
    const QString plano = PlanoDaConsulta(sql);
    // A SORT in the plan would mean reading the whole result before the first page can be shown.
    // The plan is passed as the failure text, so a change of plan can be read in the log.
    QVERIFY2(!plano.contains("SORT"), qPrintable(plano));
    // The absence of a sort isn't enough: the rows must come in the order of this index, so
    // renaming it or changing its columns means revisiting this test.
    QVERIFY2(plano.contains("ORDER IX_FATDV2_PERFIL"), qPrintable(plano));
}

// The class has Q_OBJECT and is defined in a .cpp file, so its generated moc code has to be
// included here, after the definition.
QUARVEL_TEST_MAIN(TestPerfilDevolucao)
#include "tst_perfil_devolucao.moc"
