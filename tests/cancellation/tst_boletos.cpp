/*
 * Drives the slip form as a clerk would, with keys and clicks, against a database built anew for
 * each test. A selection copies instalments from FinCrp into work rows in FatBol, the grid marks
 * or unmarks them, and the issue writes the codes and FlgBol back to FinCrp. Dialogs are modal, so
 * their answers are queued in Respostas before the key or click that opens them, in the order they
 * appear. Other tests call BoletosTrabalho and BoletoImpressao directly for rules that need no
 * form.
 */
#include <memory>

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include "Respostas.h"
#include "SmtpSink.h"
#include "TestDatabase.h"
#include "boletos_fixture.h"
#include "cancellation/BoletoImpressao.h"
#include "cancellation/BoletosTrabalho.h"
#include "cancellation/RegistroCancelamento.h"
#include "cancellation/TfmManLn7.h"
#include "frame/FormsRegistro.h"
#include "frame/TfmManPri.h"
#include "frame/TfmPreview.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/files/IniFile.h"
#include "platform/files/Paths.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/ModalRunner.h"
#include "services/Globais.h"

namespace {

// Gives the rows as "document/instalment", such as "5003/2", in grid order. The query is the one
// the grid shows, so the current row is put back at the end and callers can go on using recNo().
QStringList linhasDaGrade(Query *q)
{
    QStringList r;
    const int recNo = q->recNo();
    for (int i = 0; i < q->recordCount(); ++i) {
        q->setRecNo(i);
        r << QStringLiteral("%1/%2").arg(q->value(QStringLiteral("NUMCRE")).toInt()).arg(q->value(QStringLiteral("NUMCRP")).toInt());
    }
    q->setRecNo(recNo);
    return r;
}

/// F4 on the grid, "Confirma emissão dos boletos ?" answered Sim and the preview closed: the
/// preview's pages (-1 when none was shown).
int emiteNaPrevia(TfmManLn7 *fm)
{
    // Stays -1 if the preview never opens, which sets that case apart from a preview with no
    // pages.
    int paginas = -1;
    // The answers are taken in order: Sim for the question, then the function below for the
    // preview. Both must be queued before F4, because the key press does not return until the
    // dialogs are closed.
    Respostas::sim();
    Respostas::responde([&paginas](QDialog *d) {
        auto *p = qobject_cast<TfmPreview *>(d);
        // Read while the dialog is still open, as the document belongs to its viewer. The variable
        // is captured by reference and is filled by the time keyClick returns.
        paginas = p->ppViewer->document()->pageCount();
        p->bbFim->click();
    });
    QTest::keyClick(fm->grBol, Qt::Key_F4);
    return paginas;
}

// Reads the marks from top to bottom, "Sim" or "Nao", trimmed so that blanks padding the column do
// not spoil a comparison. The current row is restored here too.
QStringList marcas(Query *q)
{
    QStringList r;
    const int recNo = q->recNo();
    for (int i = 0; i < q->recordCount(); ++i) {
        q->setRecNo(i);
        r << q->value(QStringLiteral("FLGIMP")).toString().trimmed();
    }
    q->setRecNo(recNo);
    return r;
}

// Types instead of calling setText, so that the box's validator and key handling take part. With
// an empty text it only clears the box.
void digita(QLineEdit *e, const QString &texto)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, texto);
}

// A slip whose fields agree with one another: the barcode holds factor 1386, which is 15/03/2026,
// and 0000000029 cents, the 29 units with two decimals below. codCnb joins account 12345 and its
// digit 7. A change to one of them should be carried to the barcode and the line.
FolhaBoleto folhaItau()
{
    FolhaBoleto f;
    f.codBan = 341;
    f.codAgb = QStringLiteral("0057");
    f.codCnb = QStringLiteral("123457");
    f.codTco = QStringLiteral("109");
    f.nosNum = QStringLiteral("12345678");
    f.codBar = QStringLiteral("34191138600000000291091234567800057123457000");
    f.linDig = QStringLiteral("34191.09123  34567.800056  71234.570001  1  13860000000029");
    f.numCre = 5003;
    f.numCrp = 1;
    f.dteCre = QDate(2025, 12, 30);
    f.dtvCrp = QDate(2026, 3, 15);
    f.vlpCrp = Decimal::fromUnits(29, 2);
    f.codCli = 1;
    f.nomCli = QStringLiteral("CLIENTE");
    return f;
}

} // namespace

/// The slip selection form driven by keys, and the rules between the work rows and the print.
class TestBoletos : public QObject
{
    Q_OBJECT
private slots:
    // Run before and after each test, and for each row of a table, so no test sees the marks or
    // issues of another.
    void init();
    void cleanup();
    void menuAbreOFormulario();
    void gradeCabeNaTela();
    void selecao_data();
    void selecao();
    void espacoMarcaEDesce();
    void marcaTodosPeloMenu();
    void painelDaLinhaEPesquisa();
    void desmarcadoNaoSaiNaEmissao();
    void segundaEmissaoRecusada();
    void semLinhasF4NadaFaz();
    void linhaRecusada_data();
    void linhaRecusada();
    void anoDoSicrediEODaEmissao();
    void enviaPorEmail_data();
    void enviaPorEmail();
    void textosDoBoleto_data();
    void textosDoBoleto();
    void demoEmiteOsCincoBancos();

private:
    // Returns the form already shown and with its rows selected; the caller closes it. Passing
    // false keeps the choice the form opens with, "Não emitidos".
    TfmManLn7 *abreSelecionado(bool todos = true);
    std::unique_ptr<TestDatabase> m_db;
};

void TestBoletos::init()
{
    // The fixture's rows are what the expected lists and counts below are written for; only
    // demoEmiteOsCincoBancos replaces this database.
    m_db = std::make_unique<TestDatabase>(false, QString::fromUtf8(BOLETOS_FIXTURE));
    LimpaGlobais();
    ContextoLogin &c = ContextoAtual();
    c.codUsu = 1;
    c.codGUs = 1;
    c.codEmp = 1;
    c.flgDel = QStringLiteral("Nao");
    c.seqImp = 0;
}

void TestBoletos::cleanup()
{
    // Answers left over by a test that failed halfway are dropped, or the next test's first dialog
    // would take them.
    Respostas::limpa();
    m_db.reset();
    LimpaGlobais();
}

TfmManLn7 *TestBoletos::abreSelecionado(bool todos)
{
    auto *fm = new TfmManLn7;
    fm->show();
    // The form opens with today as its period, which would hide the fixture's older documents, so
    // both dates are emptied before selecting.
    for (QLineEdit *e : {fm->EdPsqDteFat1, fm->EdPsqDteFat2})
        digita(e, QString());
    if (todos)
        QTest::mouseClick(fm->rbTodos, Qt::LeftButton);
    QTest::mouseClick(fm->bSelecionar, Qt::LeftButton);
    return fm;
}

void TestBoletos::menuAbreOFormulario()
{
    // Called before the main window is created, as in the other tests that open FAT0309 from the
    // menu.
    registraCancelamento();
    TestDatabase::run(QStringLiteral("update GerEmp set FLGNFE = 'Nao' where CodEmp = 1;"));
    auto pri = std::make_unique<TfmManPri>();
    pri->PrimeiraAtivacao = QStringLiteral("N");
    pri->show();
    QAction *acao = pri->acao(QStringLiteral("FAT0309"));
    QVERIFY(acao);
    QCOMPARE(acao->text(), QStringLiteral("Emissão de Boleto Bancário"));
    acao->trigger();
    auto *fm = qobject_cast<TfmManLn7 *>(pri->formularioAberto(QStringLiteral("FAT0309")));
    QVERIFY(fm);
    QCOMPARE(fm->windowTitle(), QStringLiteral("Emissão de boleto bancário"));
    // The filters' labels, each with its colon.
    QStringList rotulos;
    for (const QLabel *l : fm->findChildren<QLabel *>())
        rotulos << l->text();
    // The labels are gathered first and then looked up by text, so their order and position on the
    // form do not matter. QVERIFY2 names the missing one.
    for (const char *r : {"Número do pedido:", "Nota fiscal:", "Empresa:", "Cliente:", "Vendedor:", "Local de cobrança:",
                          "Faturados no periodo de:", "Valor do documento:"})
        QVERIFY2(rotulos.contains(QString::fromUtf8(r)), r);
    // The search buttons' hints.
    QCOMPARE(fm->bPsqEmp->toolTip(), QStringLiteral("Pesquisar empresas cadastradas"));
    QCOMPARE(fm->bPsqCli->toolTip(), QStringLiteral("Pesquisar clientes cadastrados"));
    QCOMPARE(fm->bPsqVen->toolTip(), QStringLiteral("Pesquisar vendedores cadastrados"));
    QCOMPARE(fm->bPsqBan->toolTip(), QStringLiteral("Pesquisar locais de cobrança cadastrados"));
    // Opened: the period is today, "Não emitidos" chosen, the focus on the first order box,
    // nothing to print yet.
    const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    QCOMPARE(fm->EdPsqDteFat1->text(), hoje);
    QCOMPARE(fm->EdPsqDteFat2->text(), hoje);
    QVERIFY(fm->rbNaoEmitidos->isChecked());
    QVERIFY(!fm->bImprimir->isEnabled());
    // Focus arrives through the event loop, so it is waited for. The cast is there because
    // QCOMPARE wants the same type on both sides.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(fm->EdPsqId_PedRes1));
    // Nothing of today: the selection finds nothing and F4 stays off.
    QTest::mouseClick(fm->bSelecionar, Qt::LeftButton);
    QCOMPARE(fm->FatBol->recordCount(), 0);
    QVERIFY(!fm->bImprimir->isEnabled());
    // The form is closed inside the main window and the count is polled, since the removal may
    // need a turn of the event loop.
    pri->mdiArea->closeAllSubWindows();
    QTRY_COMPARE(pri->quantidadeAbertos(), 0);
}

// Opened from the menu on a 1366x768 screen, the window shows ten documents in its grid
// (the filters above take most of its height), each client's name whole, and still fits the
// workspace's height.
void TestBoletos::gradeCabeNaTela()
{
    registraCancelamento();
    TestDatabase::run(QStringLiteral("update GerEmp set FLGNFE = 'Nao' where CodEmp = 1;"));
    auto pri = std::make_unique<TfmManPri>();
    pri->PrimeiraAtivacao = QStringLiteral("N");
    pri->resize(1366, 700);
    pri->show();
    // Sizes are measured below, and they are final only once the window is shown and laid out.
    QVERIFY(QTest::qWaitForWindowExposed(pri.get()));
    pri->acao(QStringLiteral("FAT0309"))->trigger();
    auto *fm = qobject_cast<TfmManLn7 *>(pri->formularioAberto(QStringLiteral("FAT0309")));
    QVERIFY(fm);
    QTRY_VERIFY(fm->grBol->isVisible());
    // Whole rows only: integer division drops a row cut by the edge, so a viewport of 299 with
    // rows of 30 counts 9 and fails.
    const int linhas = fm->grBol->viewport()->height() / fm->grBol->verticalHeader()->defaultSectionSize();
    QVERIFY2(linhas >= 10, qPrintable(QString::number(linhas)));
    // In the MDI area the form sits inside a subwindow, and it is that window, with its title bar
    // and frame, that has to fit the workspace.
    QWidget *janela = fm->parentWidget() ? fm->parentWidget() : fm;
    QVERIFY2(janela->frameGeometry().height() <= pri->mdiArea->viewport()->height(),
             qPrintable(QStringLiteral("%1 > %2").arg(janela->frameGeometry().height()).arg(pri->mdiArea->viewport()->height())));
    // A client's name in capitals, as the demo's, is read whole in its column.
    const QString nome = QStringLiteral("ALVORADA MATERIAIS DE CONSTRUCAO LTDA");
    int cliente = -1;
    // The column is found by its title, so the test survives a change in column order.
    for (int c = 0; c < fm->grBol->model()->columnCount(); ++c)
        if (fm->grBol->model()->headerData(c, Qt::Horizontal).toString() == QLatin1String("Cliente"))
            cliente = c;
    QVERIFY(cliente >= 0);
    // The 8 pixels leave room for the cell's margins beside the text, which is measured with the
    // grid's own font.
    QVERIFY2(fm->grBol->columnWidth(cliente) >= fm->grBol->fontMetrics().horizontalAdvance(nome) + 8,
             qPrintable(QString::number(fm->grBol->columnWidth(cliente))));
    pri->mdiArea->closeAllSubWindows();
    QTRY_COMPARE(pri->quantidadeAbertos(), 0);
}

// caixa and caixa2 are the object names of the boxes to fill, and an empty name fills none. The
// lists check order as well as content: 5003/1 and 5003/2 lie apart because the title's
// instalments belong to different banks, as the row for bank 341 shows.
void TestBoletos::selecao_data()
{
    QTest::addColumn<QString>("caixa");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("caixa2");
    QTest::addColumn<QString>("valor2");
    QTest::addColumn<int>("status"); // 0 Emitidos, 1 Não emitidos, 2 Todos
    QTest::addColumn<QStringList>("linhas");
    // By bank, then date, document and instalment; the bank without slips never.
    QTest::newRow("todos") << "" << "" << "" << "" << 2
                           << QStringList{"5001/1", "5002/1", "5006/1", "5002/2", "5003/1", "5005/1", "5007/1", "5003/2"};
    QTest::newRow("nao emitidos") << "" << "" << "" << "" << 1
                                  << QStringList{"5001/1", "5002/1", "5006/1", "5002/2", "5003/1", "5007/1", "5003/2"};
    QTest::newRow("emitidos") << "" << "" << "" << "" << 0 << QStringList{"5005/1"};
    QTest::newRow("notas 5002 a 5003") << "EdPsqNroNfs1" << "5002" << "EdPsqNroNfs2" << "5003" << 2
                                       << QStringList{"5002/1", "5002/2", "5003/1", "5003/2"};
    // With only the final box filled the range is open at its start, so everything up to 5001 is
    // wanted.
    QTest::newRow("so a nota final") << "EdPsqNroNfs2" << "5001" << "" << "" << 2 << QStringList{"5001/1"};
    QTest::newRow("pedidos 902 a 903") << "EdPsqId_PedRes1" << "902" << "EdPsqId_PedRes2" << "903" << 2
                                       << QStringList{"5002/1", "5002/2", "5003/1", "5003/2"};
    QTest::newRow("so o pedido final") << "EdPsqId_PedRes2" << "901" << "" << "" << 2 << QStringList{"5001/1"};
    QTest::newRow("banco 341") << "EdPsqCodBan" << "341" << "" << "" << 2 << QStringList{"5003/1", "5005/1", "5007/1"};
    QTest::newRow("cliente 2") << "EdPsqCodCli" << "2" << "" << "" << 2 << QStringList{"5002/1", "5006/1", "5002/2"};
    QTest::newRow("valor 99,99 a 100,33") << "EdPsqVlpCrp1" << "99,99" << "EdPsqVlpCrp2" << "100,33" << 2
                                          << QStringList{"5002/1", "5002/2"};
    // Both ends are the same day and its documents are found, so the range includes its limits.
    QTest::newRow("faturados em 30/12/2025") << "EdPsqDteFat1" << "30/12/2025" << "EdPsqDteFat2" << "30/12/2025" << 2
                                             << QStringList{"5003/1", "5003/2"};
    QTest::newRow("vendedor inexistente") << "EdPsqCodVen" << "8" << "" << "" << 2 << QStringList{};
}

void TestBoletos::selecao()
{
    QFETCH(QString, caixa);
    QFETCH(QString, valor);
    QFETCH(QString, caixa2);
    QFETCH(QString, valor2);
    QFETCH(int, status);
    QFETCH(QStringList, linhas);
    auto *fm = new TfmManLn7;
    fm->show();
    for (QLineEdit *e : {fm->EdPsqDteFat1, fm->EdPsqDteFat2})
        digita(e, QString());
    // The box is looked up by the object name given in the table; a misspelt name finds no widget
    // to type in.
    if (!caixa.isEmpty())
        digita(fm->findChild<QLineEdit *>(caixa), valor);
    if (!caixa2.isEmpty())
        digita(fm->findChild<QLineEdit *>(caixa2), valor2);
    QRadioButton *opcao = status == 0 ? fm->rbEmitidos : status == 1 ? fm->rbNaoEmitidos : fm->rbTodos;
    QTest::mouseClick(opcao, Qt::LeftButton);
    QTest::mouseClick(fm->bSelecionar, Qt::LeftButton);
    QCOMPARE(linhasDaGrade(fm->FatBol), linhas);
    // The panel's text ends in a space. Here it equals the number of rows because a fresh
    // selection comes with all of them marked.
    QCOMPARE(fm->pnQtdReg->text(), QStringLiteral("%1 ").arg(linhas.size()));
    QCOMPARE(fm->bImprimir->isEnabled(), !linhas.isEmpty());
    fm->close();
}

void TestBoletos::espacoMarcaEDesce()
{
    auto *fm = abreSelecionado();
    QCOMPARE(fm->FatBol->recordCount(), 8);
    QCOMPARE(fm->pnQtdReg->text(), QStringLiteral("8 "));
    // The instalment and the title's count of instalments.
    fm->FatBol->setRecNo(3);
    QCOMPARE(fm->FatBol->value(QStringLiteral("PARCELA")).toString(), QStringLiteral("002/002"));
    fm->grBol->setFocus();
    fm->FatBol->setRecNo(0);
    QTest::keyClick(fm->grBol, Qt::Key_Space);
    QTest::keyClick(fm->grBol, Qt::Key_Space);
    QTest::keyClick(fm->grBol, Qt::Key_Space);
    // Each Space unmarked its row and moved one down.
    QCOMPARE(marcas(fm->FatBol), QStringList({"Nao", "Nao", "Nao", "Sim", "Sim", "Sim", "Sim", "Sim"}));
    QCOMPARE(fm->FatBol->recNo(), 3);
    QCOMPARE(fm->pnQtdReg->text(), QStringLiteral("5 "));
    // The same count is read through SeqArq, which shows that the marks were saved in the work
    // rows and not only painted in the grid.
    QCOMPARE(BoletosTrabalho::marcados(fm->SeqArq), 5);
    // On the last row the grid stays: a second Space marks it again.
    fm->FatBol->setRecNo(7);
    QTest::keyClick(fm->grBol, Qt::Key_Space);
    QCOMPARE(fm->FatBol->recNo(), 7);
    QCOMPARE(marcas(fm->FatBol).last(), QStringLiteral("Nao"));
    QTest::keyClick(fm->grBol, Qt::Key_Space);
    QCOMPARE(marcas(fm->FatBol).last(), QStringLiteral("Sim"));
    QCOMPARE(fm->pnQtdReg->text(), QStringLiteral("5 "));
    fm->close();
}

void TestBoletos::marcaTodosPeloMenu()
{
    auto *fm = abreSelecionado();
    QCOMPARE(fm->grBol->contextMenuPolicy(), Qt::ActionsContextMenu);
    QVERIFY(fm->grBol->actions().contains(fm->acDesmarcarTodos));
    fm->acDesmarcarTodos->trigger();
    QCOMPARE(marcas(fm->FatBol), QStringList(8, QStringLiteral("Nao")));
    QCOMPARE(fm->pnQtdReg->text(), QStringLiteral("0 "));
    // Nothing marked: F4 issues nothing and says so.
    Respostas::sim();
    Respostas::ok();
    QTest::keyClick(fm->grBol, Qt::Key_F4);
    // Zero pending answers means that both dialogs really appeared.
    QCOMPARE(ModalRunner::pending(), 0);
    QCOMPARE(Respostas::ultima().texto(), QStringLiteral("Nenhum documento marcado para emissão de boleto."));
    QCOMPARE(fm->ultimaEmissao.emitidos, 0);
    // The 1 is the fixture's 5005/1, issued beforehand; the attempt added none.
    QCOMPARE(Database::scalar(QStringLiteral("Select Count(*) From FinCrp Where FlgBol = 'Sim'")).toInt(), 1);
    // The issue removed the run's rows: selected again, all marked by the menu.
    QTest::mouseClick(fm->bSelecionar, Qt::LeftButton);
    fm->acDesmarcarTodos->trigger();
    fm->acSelecionarTodos->trigger();
    QCOMPARE(marcas(fm->FatBol), QStringList(8, QStringLiteral("Sim")));
    QCOMPARE(fm->pnQtdReg->text(), QStringLiteral("8 "));
    fm->close();
}

void TestBoletos::painelDaLinhaEPesquisa()
{
    auto *fm = abreSelecionado();
    fm->grBol->setFocus();
    QTRY_COMPARE(fm->pnTexto->text(), QStringLiteral("Barra de espaço-Selecionar ou não um documento para emitir boleto"));
    fm->FatBol->setRecNo(0);
    QCOMPARE(fm->pnBanco->text(), QStringLiteral(" Local de cobranca: BANCO DO BRASIL ( 1 )"));
    QCOMPARE(fm->pnNosNum->text(), QStringLiteral(" Número bancário: "));
    // The search box moves to the first document beginning with what is typed.
    fm->EdPesquisa->setFocus();
    QTest::keyClicks(fm->EdPesquisa, "5005");
    // linhasDaGrade walks through the rows but puts the current one back, so recNo() still gives
    // the row the search moved to.
    QCOMPARE(linhasDaGrade(fm->FatBol).at(fm->FatBol->recNo()), QStringLiteral("5005/1"));
    QCOMPARE(fm->pnBanco->text(), QStringLiteral(" Local de cobranca: ITAU ( 341 )"));
    QCOMPARE(fm->pnNosNum->text(), QStringLiteral(" Número bancário: 12345679"));
    // Space in the search box clears it and marks the row.
    QTest::keyClick(fm->EdPesquisa, Qt::Key_Space);
    QVERIFY(fm->EdPesquisa->text().isEmpty());
    // Row 5 is 5005/1, the one just found. The Space acts as a command there and is not left as
    // text in the box.
    QCOMPARE(marcas(fm->FatBol).at(5), QStringLiteral("Nao"));
    // A filter box clears the hint.
    fm->EdPsqNroNfs1->setFocus();
    QTRY_VERIFY(fm->pnTexto->text().isEmpty());
    fm->close();
}

void TestBoletos::desmarcadoNaoSaiNaEmissao()
{
    // Only the instalments not yet issued are listed here, which leaves 5005/1 out of the grid.
    auto *fm = abreSelecionado(false);
    fm->acDesmarcarTodos->trigger();
    fm->grBol->setFocus();
    fm->FatBol->setRecNo(0); // 5001/1, Banco do Brasil
    // After all were unmarked, Space turns this one row back to "Sim", so a single slip of one
    // page is issued.
    QTest::keyClick(fm->grBol, Qt::Key_Space);
    QCOMPARE(emiteNaPrevia(fm), 1);
    QCOMPARE(ModalRunner::pending(), 0);
    QCOMPARE(fm->ultimaEmissao.emitidos, 1);
    QVERIFY(fm->ultimaEmissao.falhas.isEmpty());
    // 5001/1 joins the fixture's 5005/1, which makes two.
    QCOMPARE(Database::scalar(QStringLiteral("Select Count(*) From FinCrp Where FlgBol = 'Sim'")).toInt(), 2);
    QCOMPARE(Database::scalar(QStringLiteral("Select FlgBol From FinCrp Where NumCre = 5002 and SeqCrp = 1")).toString(),
             QStringLiteral("Nao"));
    // Every row of the run is gone, unmarked ones too.
    QCOMPARE(Database::scalar(QStringLiteral("Select Count(*) From FatBol")).toInt(), 0);
    QCOMPARE(fm->FatBol->recordCount(), 0);
    fm->close();
}

void TestBoletos::segundaEmissaoRecusada()
{
    auto *fm = abreSelecionado();
    BoletosTrabalho::ResultadoEmissao segunda;
    bool chamada = false;
    // The progress function calls emite again with the same key while the first run is still
    // going, which puts the second one in its path without threads. The flag is set before the
    // inner call so that later progress steps do not repeat it.
    const auto primeira = BoletosTrabalho::emite(fm->SeqArq, [&](int, int) {
        if (!chamada) {
            chamada = true;
            segunda = BoletosTrabalho::emite(fm->SeqArq);
        }
    });
    QVERIFY(chamada);
    QVERIFY(segunda.recusada);
    QCOMPARE(segunda.emitidos, 0);
    QVERIFY(!primeira.recusada);
    // Six of the eight rows give slips. 5007/1 is one that does not, as its 100.000.000,00 has no
    // room in the barcode.
    QCOMPARE(primeira.emitidos, 6);
    // All eight rows are marked ENV, those without a slip included, and are still in the table:
    // emite called directly does not remove them, while after F4 on the form FatBol is empty.
    QCOMPARE(Database::scalar(QStringLiteral("Select Count(*) From FatBol Where FlgAlt = 'ENV'")).toInt(), 8);
    // Done, the key may run again.
    QVERIFY(!BoletosTrabalho::emite(fm->SeqArq).recusada);
    fm->close();
}

void TestBoletos::semLinhasF4NadaFaz()
{
    auto *fm = new TfmManLn7;
    fm->show();
    fm->grBol->setFocus();
    QTest::keyClick(fm->grBol, Qt::Key_F4);
    QTest::keyClick(fm->grBol, Qt::Key_Space);
    fm->acSelecionarTodos->trigger();
    // No dialog was opened at all: without rows F4 does not even reach its question, and Space and
    // the menu have no effect.
    QCOMPARE(ModalRunner::history().size(), 0);
    fm->close();
}

// The message tells which rule stopped the row. A stored number is checked against the calculated
// one and never silently replaced.
void TestBoletos::linhaRecusada_data()
{
    QTest::addColumn<int>("banco");
    QTest::addColumn<QString>("nosNum");
    QTest::addColumn<QString>("mensagem");
    // An Itaú number stored with a digit appended is never given a second one.
    QTest::newRow("itau com digito gravado") << 341 << "123456780"
                                             << "Nosso número do boleto com 9 dígitos: \"123456780\" (o banco pede 8).";
    // Sequence 2 with carteira 09 gives 9 x 7 + 2 x 2 = 67, rest 1, hence the P: the calculated
    // number is 00000000002P, and the stored one ends in 3P.
    QTest::newRow("bradesco gravado diferente") << 237 << "00000000003P"
                                                << "Nosso número gravado (00000000003P) difere do calculado (00000000002P).";
    QTest::newRow("banco sem boleto") << 104 << "" << "Banco 104 sem emissão de boleto.";
}

void TestBoletos::linhaRecusada()
{
    QFETCH(int, banco);
    QFETCH(QString, nosNum);
    QFETCH(QString, mensagem);
    LinhaBoleto l;
    l.codBan = banco;
    l.dteCre = QDate(2026, 3, 5);
    l.dtvCrp = QDate(2026, 4, 4);
    l.vlpCrp = Decimal::fromUnits(1000, 2);
    // The sequence a new number is made from. In the Bradesco row it supplies the 2 that the
    // stored number disagrees with.
    l.seqBol = 2;
    l.nosNum = nosNum;
    l.codTco = banco == 341 ? QStringLiteral("109") : QStringLiteral("009");
    // Itaú's agency comes as four digits, while the other rows carry a fifth after the agency. The
    // accounts have their digit joined at the end.
    l.codAgb = banco == 341 ? QStringLiteral("0057") : QStringLiteral("12345");
    l.codCnb = banco == 341 ? QStringLiteral("123457") : QStringLiteral("00123458");
    try {
        BoletosTrabalho::calcula(l);
        QFAIL("a linha foi calculada");
    } catch (const BoletoCodigos::ErroBoleto &e) {
        QCOMPARE(e.mensagem(), mensagem);
    }
}

// A new Sicredi number takes the year of the day of the issue, not the title's; a number
// already stored keeps its own year, so a slip issued again another year is the same slip.
void TestBoletos::anoDoSicrediEODaEmissao()
{
    LinhaBoleto l;
    l.codBan = 748;
    // Deliberately far from the day of issue: if the title's year were used, the number would
    // begin with 19 instead of 26.
    l.dteCre = QDate(2019, 12, 31);
    l.emissao = QDate(2026, 3, 10);
    l.dtvCrp = QDate(2026, 8, 1);
    l.vlpCrp = Decimal::fromUnits(250001, 2);
    l.seqBol = 7;
    l.codAgb = QStringLiteral("01009");
    l.codCnb = QStringLiteral("123450");
    l.posSic = QStringLiteral("02");
    l.benSic = QStringLiteral("12345");
    const EmissaoLinha e = BoletosTrabalho::calcula(l);
    QCOMPARE(e.nosNumGravado.left(3), QStringLiteral("262"));
    // The first 19 digits hold bank, check digit, factor and amount, and two more precede the
    // number, so its nine digits start at index 21.
    QCOMPARE(e.codigos.barras.mid(21, 9), e.nosNumGravado);
    // The same row issued again the next year gives the same number.
    l.nosNum = e.nosNumGravado;
    l.emissao = QDate(2027, 1, 5);
    // Equal barcodes mean that number, due date, amount and check digits all stayed the same,
    // although the day of issue moved to 2027.
    QCOMPARE(BoletosTrabalho::calcula(l).codigos.barras, e.codigos.barras);
}

// One message goes out per document, with a file named client_document: the two instalments of
// 5003 travel in 1_5003.pdf, so three slips make two attachments. The limit of 5003 in the first
// row keeps 5007/1, which cannot be issued, out of the selection.
void TestBoletos::enviaPorEmail_data()
{
    QTest::addColumn<QString>("cliente");
    QTest::addColumn<QString>("notaAte");
    QTest::addColumn<QStringList>("anexos");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QStringList>("emitidas"); // instalments whose slips were issued
    QTest::newRow("cliente com e-mail") << "1" << "5003" << QStringList{"1_5001.pdf", "1_5003.pdf"}
                                        << "Procediemento Finalizado com Sucesso."
                                        << QStringList{"5001/1", "5003/1", "5003/2"};
    // The client without an address and the slip too large are told; never a success.
    QTest::newRow("todos") << "" << "" << QStringList{"1_5001.pdf", "1_5003.pdf"}
                           << "2 e-mail(s) enviado(s). 3 boleto(s) emitido(s); 3 não emitido(s): 5002: Cliente 2 sem"
                              " e-mail válido. 5006: Cliente 2 sem e-mail válido. 5007/1: Valor do boleto acima de"
                              " 99.999.999,99, que o código de barras não comporta: 100.000.000,00."
                           << QStringList{"5001/1", "5003/1", "5003/2"};
}

void TestBoletos::enviaPorEmail()
{
    QFETCH(QString, cliente);
    QFETCH(QString, notaAte);
    QFETCH(QStringList, anexos);
    QFETCH(QString, mensagem);
    QFETCH(QStringList, emitidas);
    QTemporaryDir config;
    // The settings folder is moved to the temporary one before the ini is opened, so the mail
    // settings written below never reach a real configuration.
    Paths::setSettingsDir(config.path());
    SmtpSink sink;
    IniFile ini(Paths::settingsFile(QStringLiteral("NFeQuarvel2.ini")));
    ini.writeString(QStringLiteral("E-mail"), QStringLiteral("host"), QStringLiteral("127.0.0.1"));
    // The sink picks its own port, so it must exist before the settings are written.
    ini.writeString(QStringLiteral("E-mail"), QStringLiteral("PortaSMTP"), QString::number(sink.porta()));
    ini.writeString(QStringLiteral("E-mail"), QStringLiteral("usuario"), QStringLiteral("cobranca@empresa.com.br"));
    ini.writeString(QStringLiteral("E-mail"), QStringLiteral("senha"), QStringLiteral("segredo"));
    ini.writeString(QStringLiteral("E-mail"), QStringLiteral("seguranca"), QStringLiteral("nenhuma"));
    TestDatabase::run(QStringLiteral("update FinCli set EM1CLI = 'financeiro@paulista.com.br' where CodCli = 1;"));

    auto *fm = new TfmManLn7;
    fm->show();
    for (QLineEdit *e : {fm->EdPsqDteFat1, fm->EdPsqDteFat2})
        digita(e, QString());
    if (!cliente.isEmpty())
        digita(fm->EdPsqCodCli, cliente);
    if (!notaAte.isEmpty())
        digita(fm->EdPsqNroNfs2, notaAte);
    QTest::mouseClick(fm->bSelecionar, Qt::LeftButton);
    Respostas::ok();
    QTest::mouseClick(fm->btnEnviarPorEmail, Qt::LeftButton);
    QCOMPARE(ModalRunner::pending(), 0);
    // simplified() turns line breaks and repeated spaces into single ones, so the table can hold
    // the message as one line.
    QCOMPARE(Respostas::ultima().texto().simplified(), mensagem);
    QStringList recebidos;
    for (const SmtpSink::Mensagem &m : sink.mensagens()) {
        QCOMPARE(m.para, QStringList{QStringLiteral("financeiro@paulista.com.br")});
        // The file name is searched in the raw message. The names are collected in the order the
        // messages arrived, so the comparison below also checks the order of sending.
        for (const QString &a : anexos)
            if (m.dados.contains(a.toLatin1()))
                recebidos << a;
    }
    QCOMPARE(sink.mensagens().size(), anexos.size());
    QCOMPARE(recebidos, anexos);
    QStringList emitidasNoBanco;
    // 5005 is left out because the fixture already had it issued; what remains is the work of this
    // run.
    QSqlQuery q = Database::exec(QStringLiteral("Select NumCre, SeqCrp From FinCrp Where FlgBol = 'Sim' and NumCre <> 5005"
                                                " Order by NumCre, SeqCrp"));
    while (q.next())
        emitidasNoBanco << QStringLiteral("%1/%2").arg(q.value(0).toInt()).arg(q.value(1).toInt());
    QCOMPARE(emitidasNoBanco, emitidas);
    QVERIFY(fm->EdPsqNroNfs1->text().isEmpty());
    QCOMPARE(Database::scalar(QStringLiteral("Select Count(*) From FatBol")).toInt(), 0);
    fm->close();
}

// The five instruction lines are compared as a whole, so a text in the wrong line fails. caso
// picks the fields textosDoBoleto fills, and an unknown name fills none, as "sem documento" does.
void TestBoletos::textosDoBoleto_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("pagador");
    QTest::addColumn<QStringList>("instrucoes");
    QTest::addColumn<QString>("telefone");
    QTest::addColumn<QString>("endereco2");
    // The length of the document decides its label and mask: 11 digits make a CPF and 14 a CNPJ.
    // City and state are filled in these two rows only; without them the address line is the CEP
    // alone, with no stray dash.
    QTest::newRow("cpf") << "cpf" << "1 CLIENTE - CPF: 123.456.789-09" << QStringList(5, QString()) << ""
                         << "SAO PAULO - SP 01001-000";
    QTest::newRow("cnpj") << "cnpj" << "1 CLIENTE - CNPJ: 12.345.678/0001-95" << QStringList(5, QString()) << ""
                          << "SAO PAULO - SP 01001-000";
    QTest::newRow("sem documento") << "sem documento" << "1 CLIENTE" << QStringList(5, QString()) << "" << "01001-000";
    QTest::newRow("negativacao sem prazo")
        << "negativacao sem prazo" << "1 CLIENTE"
        << QStringList{"", "", "", "SUJEITO A NEGATIVAÇÃO APÓS CORRIDOS DO VENCIMENTO", ""} << "" << "01001-000";
    // The negative listing takes the fourth line in place of MSG2, while MSG3 keeps the fifth. The
    // 5 days go into that sentence, and no protest line appears.
    QTest::newRow("negativacao no primeiro codigo com protesto")
        << "negativacao 1" << "1 CLIENTE"
        << QStringList{"", "", "", "SUJEITO A NEGATIVAÇÃO APÓS 5 DIAS CORRIDOS DO VENCIMENTO", "MSG3"} << "" << "01001-000";
    // Codes such as "AB" and "6X" are no numbers and bring no negative listing, so the same 5 days
    // give the protest line and MSG2 keeps its place.
    QTest::newRow("codigo nao numerico nao negativa")
        << "codigo texto" << "1 CLIENTE"
        << QStringList{"Protestar 5 dias corridos após o vencimento", "", "", "MSG2", "MSG3"} << "" << "01001-000";
    QTest::newRow("telefone da empresa sem o do usuario")
        << "telefone" << "1 CLIENTE" << QStringList(5, QString()) << "Telefone: (11) 5555-1234" << "01001-000";
}

void TestBoletos::textosDoBoleto()
{
    QFETCH(QString, caso);
    QFETCH(QString, pagador);
    QFETCH(QStringList, instrucoes);
    QFETCH(QString, telefone);
    QFETCH(QString, endereco2);
    FolhaBoleto f = folhaItau();
    f.cecCli = QStringLiteral("01001000");
    // A context of its own, not the global one set by init, so that only the fields given here can
    // show up in the texts.
    ContextoLogin c;
    c.nomEmp = QStringLiteral("Empresa");
    if (caso == QLatin1String("cpf") || caso == QLatin1String("cnpj")) {
        f.cgcCli = caso == QLatin1String("cpf") ? QStringLiteral("12345678909") : QStringLiteral("12345678000195");
        f.cicCli = QStringLiteral("SAO PAULO");
        f.ufcCli = QStringLiteral("SP");
    } else if (caso == QLatin1String("negativacao sem prazo")) {
        f.in1Cnb = QStringLiteral("66");
        f.mensg2 = QString();
    } else if (caso == QLatin1String("negativacao 1")) {
        f.in1Cnb = QStringLiteral("6601");
        f.qtdPro = 5;
        f.mensg2 = QStringLiteral("MSG2");
        f.mensg3 = QStringLiteral("MSG3");
    } else if (caso == QLatin1String("codigo texto")) {
        f.in1Cnb = QStringLiteral("AB");
        f.in2Cnb = QStringLiteral("6X");
        f.qtdPro = 5;
        f.mensg2 = QStringLiteral("MSG2");
        f.mensg3 = QStringLiteral("MSG3");
    } else if (caso == QLatin1String("telefone")) {
        c.foneEmp = QStringLiteral("(11) 5555-1234");
        // With the user's telephone empty, the company's is printed in its place.
        c.foneUsu.clear();
    }
    // The date is passed in, which keeps the processing date in the expected text fixed.
    const TextosBoleto t = BoletoImpressao::textos(f, c, QDate(2026, 3, 1));
    QCOMPARE(t.pagador, pagador);
    QCOMPARE(t.instrucoes, instrucoes);
    QCOMPARE(t.fonEmp, telefone);
    QCOMPARE(t.endereco2, endereco2);
    // Carteira, number and the number's digit. The 0 is modulo 10 over 0057 12345 109 12345678,
    // whose sum is 80.
    QCOMPARE(t.nossoNumero, QStringLiteral("109/12345678-0"));
    QCOMPARE(t.dataProcessamento, QStringLiteral("01/03/2026"));
}

// The demo's instalments of the five banks, listed and issued from the menu as a clerk does it:
// every slip coded, and the one of a bank without slips never offered.
void TestBoletos::demoEmiteOsCincoBancos()
{
    m_db.reset(); // one connection at a time: the fixture's goes first
    m_db = std::make_unique<TestDatabase>(true);
    registraCancelamento();
    auto pri = std::make_unique<TfmManPri>();
    pri->PrimeiraAtivacao = QStringLiteral("N");
    pri->show();
    pri->acao(QStringLiteral("FAT0309"))->trigger();
    auto *fm = qobject_cast<TfmManLn7 *>(pri->formularioAberto(QStringLiteral("FAT0309")));
    QVERIFY(fm);
    for (QLineEdit *e : {fm->EdPsqDteFat1, fm->EdPsqDteFat2})
        digita(e, QString());
    QTest::mouseClick(fm->rbTodos, Qt::LeftButton);
    QTest::mouseClick(fm->bSelecionar, Qt::LeftButton);
    QStringList linhas = linhasDaGrade(fm->FatBol);
    // Sorted as text because the grid orders by date, and that order would change with the day the
    // test runs.
    linhas.sort(); // by bank and date: the demo's dates follow today's
    QCOMPARE(linhas, (QStringList{"900001/1", "900001/2", "915301/1", "915302/1", "915303/1", "915304/1",
                                  "915305/1", "925541/1"}));
    fm->grBol->setFocus();
    const int paginas = emiteNaPrevia(fm);
    QCOMPARE(ModalRunner::pending(), 0);
    // The reasons are printed before the check, since a failed isEmpty() alone would not tell
    // which document was refused or why.
    for (const BoletosTrabalho::Falha &f : fm->ultimaEmissao.falhas)
        qWarning("%s: %s", qPrintable(f.documento), qPrintable(f.motivo));
    QVERIFY(fm->ultimaEmissao.falhas.isEmpty());
    QCOMPARE(fm->ultimaEmissao.emitidos, 8);
    QCOMPARE(paginas, 8);
    // Counts only instalments stored with a full 44-digit barcode and a digit for their number, so
    // an issue that set just the flag would not reach eight.
    QCOMPARE(Database::scalar(QStringLiteral("Select Count(*) From FinCrp Where FlgBol = 'Sim' and Char_Length(BarBol) = 44"
                                             " and DigBol <> ''")).toInt(),
             8);
    pri->mdiArea->closeAllSubWindows();
    QTRY_COMPARE(pri->quantidadeAbertos(), 0);
}

// Widgets need a QApplication, which this macro creates, unlike the guiless one.
QTEST_MAIN(TestBoletos)
#include "tst_boletos.moc"
