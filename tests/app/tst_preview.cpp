/*
 * Drives the report preview as a person would: turning pages, printing, mailing and saving.
 * initTestCase() builds one three-page document from a table of 100 lines, and the tests share it
 * without changing it. Since the dialogs are modal, a test first queues a callback with
 * ModalRunner and then opens the window; the callback runs while the dialog is up and must close
 * it. Printing and mailing go through replaceable functions, so nothing reaches a printer or a
 * mail program, and cleanup() takes these functions out again.
 */
#include <memory>

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPdfWriter>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <poppler-qt6.h>
#include <QToolButton>

#include "Respostas.h"
#include "TestDatabase.h"
#include "frame/TfmPreview.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/widgets/ModalRunner.h"
#include "services/PastaAnexos.h"
#include "services/TFormSendMailOptions.h"

namespace {
// Fills the table with "Linha 1" to "Linha 100"; the last one is what the output tests look for on
// the final page. SET TERM changes the terminator because the block itself contains semicolons.
const char *kPrvFixture = R"(
create table PrvLin (NumLin integer not null primary key, DscLin varchar(30));
SET TERM ^ ;
execute block as
  declare i integer = 1;
begin
  while (i <= 100) do
  begin
    insert into PrvLin values (:i, 'Linha ' || :i);
    i = i + 1;
  end
end^
SET TERM ; ^
)";
}

class TestPreview : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init() { Respostas::limpa(); }
    void cleanup()
    {
        // A callback still in the queue means that a dialog the test expected never opened.
        QCOMPARE(ModalRunner::pending(), 0);
        // The functions set by the tests capture local variables by reference and must not be kept
        // after the test has returned.
        TfmPreview::definePrinter({});
        TFormSendMailOptions::defineEnvio({});
    }

    void pagesThroughWithKeys();
    void printShowsCancelAndCancels();
    void mailsTheReport_data();
    void mailsTheReport();
    void mailCancelledSendsNothing();
    void mailFromThePreview();
    void savesToFile_data();
    void savesToFile();
    void savingOverAFileAsks();
    void fileNameFromSubject_data();
    void fileNameFromSubject();

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Query> m_query;
    // Built once from the query and then reused, so every export must show the same three pages.
    ReportDocument m_doc;
};

void TestPreview::initTestCase()
{
    m_db = std::make_unique<TestDatabase>(false, kPrvFixture);
    m_query = std::make_unique<Query>();
    m_query->setSql(QStringLiteral("select NumLin, DscLin from PrvLin order by NumLin"));
    Report r;
    r.title = QStringLiteral("Linhas");
    r.dataset = m_query.get();
    r.addBand(BandKind::PageHeader, 10).add(ReportItem::Label, {0, 0, 100, 8}, QStringLiteral("Linhas"));
    r.addBand(BandKind::Detail, 6).add(ReportItem::FieldText, {0, 0, 100, 6}, QStringLiteral("DSCLIN"));
    r.addBand(BandKind::PageFooter, 8).add(ReportItem::PageNumber, {0, 0, 100, 6});
    m_doc = r.build();
    // The 100 detail bands of height 6 need 600 in all, which spreads over three pages. Key
    // presses, status texts and page counts below rely on that number, so changing a band height
    // may break them.
    QCOMPARE(m_doc.pageCount(), 3);
}

void TestPreview::cleanupTestCase()
{
    // The query reads from the test database, so it is released before the database goes.
    m_query.reset();
    m_db.reset();
}

// The callback records the page box after each step; the list at the end is the sequence a
// three-page document must give, with the first and last page as stops.
void TestPreview::pagesThroughWithKeys()
{
    bool depois = false;
    QStringList vistos;
    ModalRunner::enqueue([&](QDialog *d) {
        auto *f = qobject_cast<TfmPreview *>(d);
        QVERIFY(f);
        QCOMPARE(f->cbZoom->currentText(), QStringLiteral("100%"));
        QCOMPARE(f->ppViewer->zoom(), 100);
        QCOMPARE(f->edPagina->text(), QStringLiteral("1"));
        const auto tecla = [&](Qt::Key k) {
            QTest::keyClick(f->edPagina, k);
            vistos << f->edPagina->text();
        };
        tecla(Qt::Key_End);
        tecla(Qt::Key_Home);
        tecla(Qt::Key_Right);
        tecla(Qt::Key_PageDown);
        tecla(Qt::Key_Down);   // stays on the last page
        tecla(Qt::Key_Left);
        tecla(Qt::Key_Up);
        tecla(Qt::Key_PageUp); // stays on the first page
        // Typing a number has to be confirmed with Enter before the viewer moves; the status line
        // then proves that the page, and not just the box, has changed.
        f->edPagina->setText(QStringLiteral("3"));
        QTest::keyClick(f->edPagina, Qt::Key_Return);
        vistos << f->edPagina->text();
        QCOMPARE(f->sbPreview->currentMessage(), QStringLiteral("Página 3 de 3"));
        f->sbPrimeira->click();
        vistos << f->edPagina->text();
        // Not recorded by itself: the step back from page 3 to 2 shows that this jump reached the
        // last page.
        f->sbUltima->click();
        f->sbAnterior->click();
        vistos << f->edPagina->text();
        f->cbZoom->setCurrentIndex(0);
        // Qt emits activated() when a person picks an entry, not when the index is set by code, so
        // the signal is sent by hand.
        emit f->cbZoom->activated(0);
        QCOMPARE(f->ppViewer->zoom(), 50);
        f->bbFim->click();
    });
    TfmPreview::Visualiza(m_doc, nullptr, [&] { depois = true; });
    // End 3, Home 1, Right 2, PageDown 3, Down 3, Left 2, Up 1, PageUp 1, then 3 typed, 1 from the
    // first-page button and 2 from last followed by previous.
    QCOMPARE(vistos, QStringList({"3", "1", "2", "3", "3", "2", "1", "1", "3", "1", "2"}));
    QVERIFY(depois);
}

void TestPreview::printShowsCancelAndCancels()
{
    QTemporaryDir dir;
    QStringList legendas;
    bool imprimiu = true;
    TfmPreview *janela = nullptr;
    // Stands in for the printer and writes to a PDF in a temporary folder. The status signal
    // arrives while the job runs, which gives the test its moment to look at the window and to
    // cancel.
    TfmPreview::definePrinter([&](ReportViewer &v) {
        QPdfWriter pdf(dir.filePath(QStringLiteral("impresso.pdf")));
        auto c = QObject::connect(&v, &ReportViewer::statusChanged, &v, [&](const QString &s) {
            // Joins the button's caption and whether the page box is enabled, so "&Cancela:0"
            // means cancel is offered and paging is locked.
            legendas << janela->bbFim->text() + QLatin1Char(':') + QString::number(janela->edPagina->isEnabled());
            if (s == QStringLiteral("Imprimindo página 2 de 3"))
                janela->bbFim->click(); // cancels the job, does not close the window
        });
        // Returns false when the job was cancelled, and that result is handed on to the preview.
        imprimiu = v.print(pdf);
        QObject::disconnect(c);
        return imprimiu;
    });
    ModalRunner::enqueue([&](QDialog *d) {
        // Must be set before the print button is pressed, because the status callback uses this
        // pointer.
        janela = qobject_cast<TfmPreview *>(d);
        janela->sbImpressao->click();
        // During the job the button cancelled instead of closing; afterwards the window is still
        // open and the button has its usual caption and role back.
        QVERIFY(janela->isVisible());
        QCOMPARE(janela->bbFim->text(), QStringLiteral("&Fim"));
        QVERIFY(janela->edPagina->isEnabled());
        QCOMPARE(janela->sbPreview->currentMessage(), QStringLiteral("Impressão cancelada"));
        janela->bbFim->click();
    });
    TfmPreview::Visualiza(m_doc, nullptr);
    QVERIFY(!imprimiu);
    QCOMPARE(legendas.first(), QStringLiteral("&Cancela:0"));
}

void TestPreview::mailsTheReport_data()
{
    QTest::addColumn<QString>("formato");
    QTest::addColumn<QString>("assunto");
    QTest::addColumn<QString>("arquivo");
    // The first bytes of the file, by which the content is checked independently of its extension.
    QTest::addColumn<QByteArray>("inicio");
    QTest::newRow("pdf") << "pdf" << QStringLiteral("Vendas Mensais") << QStringLiteral("Vendas Mensais.pdf")
                         << QByteArray("%PDF");
    QTest::newRow("html") << "htm" << QStringLiteral("Vendas Mensais") << QStringLiteral("Vendas Mensais.htm")
                          << QByteArray("<!DOCTYPE html>");
    QTest::newRow("rtf") << "rtf" << QStringLiteral("Vendas Mensais") << QStringLiteral("Vendas Mensais.rtf")
                         << QByteArray("{\\rtf1");
    // Slashes and the colon become underscores and the dots in front are dropped, so "../../etc/"
    // turns into "_.._etc_" and the file cannot land outside its folder.
    QTest::newRow("subject with folders") << "pdf" << QStringLiteral("../../etc/Relatório: março")
                                          << QStringLiteral("_.._etc_Relatório_ março.pdf") << QByteArray("%PDF");
}

void TestPreview::mailsTheReport()
{
    QFETCH(QString, formato);
    QFETCH(QString, assunto);
    QFETCH(QString, arquivo);
    QFETCH(QByteArray, inicio);
    QList<MensagemAnexo> enviadas;
    QByteArray conteudo;
    TFormSendMailOptions::defineEnvio([&](const MensagemAnexo &m) {
        enviadas << m;
        // Reads the attachment at the moment of sending, as a mail program would, which shows that
        // the file is complete by then.
        QFile f(m.arquivo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        conteudo = f.readAll();
    });
    ModalRunner::enqueue([&](QDialog *d) {
        auto *f = qobject_cast<TFormSendMailOptions *>(d);
        QVERIFY(f);
        QCOMPARE(f->EditAssunto->text(), QStringLiteral("Linhas"));
        QVERIFY(!f->RadioButtonEXE->isEnabled());
        QVERIFY(f->RadioButtonRTF->isEnabled() && f->RadioButtonHTM->isEnabled());
        // PDF is preselected, so the rows with that format press no button for it.
        QVERIFY(f->RadioButtonPDF->isChecked());
        QCOMPARE(QApplication::focusWidget(), f->EditDestinatarios);
        f->EditDestinatarios->setText(QStringLiteral("a@b.com.br;c@d.com.br"));
        f->EditAssunto->setText(assunto);
        if (formato == "htm")
            f->RadioButtonHTM->click();
        else if (formato == "rtf")
            f->RadioButtonRTF->click();
        f->BitBtnEnviar->click();
    });
    QVERIFY(TFormSendMailOptions::EnviaRelatorioEmail(m_doc));
    QCOMPARE(enviadas.size(), 1);
    const MensagemAnexo &m = enviadas.first();
    // The subject goes out as typed; the replaced characters concern the file name alone.
    QCOMPARE(m.assunto, assunto);
    QCOMPARE(m.destinatario, QStringLiteral("a@b.com.br;c@d.com.br"));
    QVERIFY(m.corpo.isEmpty());
    QCOMPARE(QFileInfo(m.arquivo).fileName(), arquivo);
    // In this run's folder of attachments, not beside the program.
    QVERIFY(QFileInfo(m.arquivo).absolutePath().startsWith(PastaAnexos::Pasta() + "/"));
    QVERIFY(QFileInfo(m.arquivo).absolutePath() != QDir::currentPath());
    QVERIFY(conteudo.startsWith(inicio));
    if (formato == "htm")
        QVERIFY(conteudo.contains("Linha 100") && conteudo.contains("Página 3 de 3"));
    else if (formato == "rtf")
        QVERIFY(conteudo.contains("Linha 100") && conteudo.contains("P\\u225?gina 3 de 3"));
    // The mail program reads it after the hand-off: it stays until the program ends.
    QVERIFY(QFile::exists(m.arquivo));
    PastaAnexos::LimpaAoTerminar();
    QVERIFY(!QFile::exists(m.arquivo));
    // The folder made for the attachment has to go as well, not just the file in it.
    QVERIFY(!QFileInfo::exists(QFileInfo(m.arquivo).absolutePath()));
}

void TestPreview::mailCancelledSendsNothing()
{
    int envios = 0;
    // Counts the sends; a cancelled dialog must not lead to one.
    TFormSendMailOptions::defineEnvio([&](const MensagemAnexo &) { ++envios; });
    ModalRunner::enqueue([](QDialog *d) { qobject_cast<TFormSendMailOptions *>(d)->BitBtnCancelar->click(); });
    QVERIFY(!TFormSendMailOptions::EnviaRelatorioEmail(m_doc));
    // A mail routine that fails still leaves no file behind.
    QString deixado;
    // Replaces the counting function and notes the path before throwing, so the test can look for
    // the file afterwards. Unlike after a successful send, nobody will read it, so it must be
    // gone.
    TFormSendMailOptions::defineEnvio([&](const MensagemAnexo &m) {
        deixado = m.arquivo;
        throw std::runtime_error("falha no envio");
    });
    ModalRunner::enqueue([](QDialog *d) { qobject_cast<TFormSendMailOptions *>(d)->BitBtnEnviar->click(); });
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, TFormSendMailOptions::EnviaRelatorioEmail(m_doc));
    QCOMPARE(envios, 0);
    QVERIFY(!deixado.isEmpty());
    QVERIFY(!QFile::exists(deixado));
}

void TestPreview::mailFromThePreview()
{
    QStringList enviados;
    TFormSendMailOptions::defineEnvio([&](const MensagemAnexo &m) { enviados << QFileInfo(m.arquivo).fileName(); });
    ModalRunner::enqueue([](QDialog *d) {
        auto *f = qobject_cast<TfmPreview *>(d);
        QVERIFY(f->sbEnviar->isVisible());
        // Queued from within the preview's callback and before the click, because the click does
        // not return until the mail dialog has been answered.
        ModalRunner::enqueue([](QDialog *m) { qobject_cast<TFormSendMailOptions *>(m)->BitBtnEnviar->click(); });
        f->sbEnviar->click();
        f->bbFim->click();
    });
    TfmPreview::Visualiza(m_doc, nullptr, {}, true);
    // With nothing changed in the dialog the name is the report title plus the preselected format.
    QCOMPARE(enviados, QStringList({"Linhas.pdf"}));
    // The report forms of the other pack offer no mail button.
    ModalRunner::enqueue([](QDialog *d) {
        auto *f = qobject_cast<TfmPreview *>(d);
        QVERIFY(!f->sbEnviar->isVisible());
        f->bbFim->click();
    });
    // Called without the last argument, which is what keeps the mail button hidden.
    TfmPreview::Visualiza(m_doc, nullptr);
}

namespace {
/// Answers the preview's save dialog as a person would: picks the file type in its list,
/// types the name and presses Enter.
void prvRespondeSalvar(const QString &caminho, int tipo)
{
    // Captures by value: this function returns before the save dialog opens, and its parameters
    // would be gone by then.
    ModalRunner::enqueue([=](QDialog *d) {
        auto *dlg = qobject_cast<QFileDialog *>(d);
        QVERIFY(dlg);
        QCOMPARE(dlg->acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(dlg->nameFilters(), QStringList({"Documento PDF (*.pdf)", "Formato RichText (*.rtf)",
                                                  "Página Web (*.htm *.html)"}));
        // These are the object names inside Qt's own file dialog, so the helper works with that
        // dialog and not with the native one of the system.
        auto *nome = dlg->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(nome);
        QCOMPARE(nome->text(), QStringLiteral("Linhas.pdf")); // named after the report
        auto *tipos = dlg->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        QVERIFY(tipos);
        // One press of Down per step in the list: 0 keeps PDF, 1 reaches RTF and 2 the web page.
        for (int i = 0; i < tipo; ++i)
            QTest::keyClick(tipos, Qt::Key_Down);
        // The proposed name is cleared first, otherwise the typed path would be added to
        // "Linhas.pdf".
        nome->clear();
        QTest::keyClicks(nome, caminho);
        QTest::keyClick(nome, Qt::Key_Return);
    });
}

QByteArray prvLeArquivo(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}

void TestPreview::savesToFile_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("arquivo");
    QTest::newRow("pdf") << 0 << "linhas" << "linhas.pdf";
    QTest::newRow("rtf") << 1 << "linhas" << "linhas.rtf";
    // The filter lists two extensions and the first, htm, is the one added to a name typed without
    // any.
    QTest::newRow("html") << 2 << "linhas" << "linhas.htm";
    // A typed extension wins over the list: PDF is selected, yet the name stays and the content is
    // checked as HTML.
    QTest::newRow("extension typed") << 0 << "linhas.html" << "linhas.html";
}

/// The preview writes the report to a file of the chosen type; each is read back.
void TestPreview::savesToFile()
{
    QFETCH(int, tipo);
    QFETCH(QString, nome);
    QFETCH(QString, arquivo);
    QTemporaryDir dir;
    ModalRunner::enqueue([&](QDialog *d) {
        auto *f = qobject_cast<TfmPreview *>(d);
        QVERIFY(f->sbSalvar->isVisible());
        QCOMPARE(f->sbSalvar->toolTip(), QStringLiteral("Salvar em arquivo"));
        // Prepares the answer to the save dialog that the next line opens.
        prvRespondeSalvar(dir.filePath(nome), tipo);
        f->sbSalvar->click();
        QCOMPARE(f->sbPreview->currentMessage(), QStringLiteral("Relatório gravado em %1").arg(dir.filePath(arquivo)));
        f->bbFim->click();
    });
    TfmPreview::Visualiza(m_doc, nullptr);
    // Lists the whole folder, so a second file, such as one with a doubled extension, would be
    // noticed.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({arquivo}));
    const QString caminho = dir.filePath(arquivo);
    const QByteArray conteudo = prvLeArquivo(caminho);
    if (arquivo.endsWith(".pdf")) {
        std::unique_ptr<Poppler::Document> pdf = Poppler::Document::load(caminho);
        QVERIFY(pdf);
        QCOMPARE(pdf->numPages(), 3);
        // Pages are counted from 0, so this is the third; an empty rectangle asks for the text of
        // the whole page.
        const QString ultima = pdf->page(2)->text(QRectF());
        QVERIFY2(ultima.contains("Linha 100") && ultima.contains("Página 3 de 3"), qPrintable(ultima));
    } else if (arquivo.endsWith(".rtf")) {
        QVERIFY(conteudo.startsWith("{\\rtf1"));
        // Three pages are separated by two page breaks.
        QCOMPARE(conteudo.count("\\page"), 2);
        QVERIFY(conteudo.contains("Linha 100") && conteudo.contains("P\\u225?gina 3 de 3"));
    } else {
        QVERIFY(conteudo.startsWith("<!DOCTYPE html>"));
        QVERIFY(conteudo.contains("Linha 100") && conteudo.contains("Página 3 de 3"));
    }
}

/// An existing file is replaced only when the person says so.
void TestPreview::savingOverAFileAsks()
{
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("linhas.pdf"));
    {
        // The block closes the file, so its text is on disk before the preview looks at it.
        QFile f(caminho);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("anterior");
    }
    ModalRunner::enqueue([&](QDialog *d) {
        auto *f = qobject_cast<TfmPreview *>(d);
        prvRespondeSalvar(caminho, 0);
        // Queued after the save dialog's answer, because the question about replacing comes once a
        // name has been chosen.
        Respostas::nao();
        f->sbSalvar->click();
        // After a no the old content must be intact, so the file may not be opened for writing
        // before the answer.
        QCOMPARE(prvLeArquivo(caminho), QByteArray("anterior"));
        prvRespondeSalvar(caminho, 0);
        Respostas::sim();
        f->sbSalvar->click();
        f->bbFim->click();
    });
    TfmPreview::Visualiza(m_doc, nullptr);
    // One question for each attempt; init() emptied the record before the test.
    QCOMPARE(Respostas::mostradas().size(), 2);
    QCOMPARE(Respostas::ultima().texto(), QStringLiteral("O arquivo %1 já existe. Substituir?").arg(caminho));
    QVERIFY(prvLeArquivo(caminho).startsWith("%PDF"));
}

void TestPreview::fileNameFromSubject_data()
{
    QTest::addColumn<QString>("assunto");
    QTest::addColumn<QString>("nome");
    QTest::newRow("plain") << "Vendas Mensais" << "Vendas Mensais";
    QTest::newRow("slashes") << "a/b\\c" << "a_b_c";
    // The dots are dropped and nothing is left, so the fallback name is used, as with an empty
    // subject.
    QTest::newRow("dots only") << ".." << "Relatorio";
    QTest::newRow("empty") << "" << "Relatorio";
    // Each forbidden character gives one underscore: two between the letters and four for the run
    // at the end, which is not merged.
    QTest::newRow("reserved") << "x<y>z|?*\"" << "x_y_z____";
    QTest::newRow("accents") << "Preços de março" << "Preços de março";
}

void TestPreview::fileNameFromSubject()
{
    QFETCH(QString, assunto);
    QFETCH(QString, nome);
    QCOMPARE(NomeArquivoDoAssunto(assunto), nome);
}

QUARVEL_TEST_MAIN(TestPreview)
#include "tst_preview.moc"
