/*
 * Runs one batch of bank slips through the selection form once, then checks what it left behind.
 * The setup fills a test database and the login context, drives the form to a PDF, and keeps three
 * results in members: the summary message, the codes read back from the instalments and the loaded
 * PDF. The test functions only read those members, so they depend on the setup having finished.
 * One compares the totals, the message and the stored codes; the other runs once per page,
 * comparing the scanned barcode and the page's text with literal values.
 */
#include <memory>

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <poppler-qt6.h>

#include "Respostas.h"
#include "TestDatabase.h"
#include "boletos_fixture.h"
#include "boletos_pdf.h"
#include "cancellation/TfmManLn7.h"
#include "platform/db/Database.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/ModalRunner.h"
#include "services/Globais.h"

/// A batch of slips of the five banks issued from the selection form by keys, as the preview
/// shows them, written to PDF and read back: each page's barcode by a barcode reader, every
/// field by its text.
class TestBoletosLote : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void loteEmitido();
    void pagina_data();
    void pagina();

private:
    // The setup fills these members and the tests share them. Members are destroyed in reverse
    // order, so the document goes before the temporary directory that holds its file.
    std::unique_ptr<TestDatabase> m_db;
    QTemporaryDir m_dir;
    std::unique_ptr<Poppler::Document> m_pdf;
    QString m_resumo;
    QStringList m_gravados; ///< "numcre/numcrp|barbol|digbol|nosnum|flgbol" of the instalments
};

// A failed check returns from here at once, and Qt Test then skips the test functions but still
// runs cleanupTestCase, which must therefore cope with members that were never filled.
void TestBoletosLote::initTestCase()
{
    QVERIFY2(leitorDeBarrasInstalado(), "zbarimg (zbar-tools) não instalado");
    m_db = std::make_unique<TestDatabase>(false, QString::fromUtf8(BOLETOS_FIXTURE));
    ContextoLogin &c = ContextoAtual();
    c.codUsu = 1;
    c.codGUs = 1;
    c.codEmp = 1;
    c.flgDel = QStringLiteral("Nao");
    // These company fields are printed: the "empresa" list in pagina_data expects them on all six
    // pages, so a change here needs the same change there. The cleared fax is tested too, by
    // "Fax:" among the texts absent from the first page.
    c.apeEmp = QStringLiteral("EMPRESA");
    c.nomEmp = QStringLiteral("Empresa de Teste Ltda");
    c.endEmp = QStringLiteral("Rua A,10 - Centro");
    c.cidUfCepEmp = QStringLiteral("Sao Paulo - SP 01001-000");
    c.cgcEmp = QStringLiteral("12.345.678/0001-95");
    c.foneEmp = QStringLiteral("(11) 5555-1234");
    c.faxEmp.clear();
    c.foneUsu.clear(); // the user has no phone: the company's still prints

    TfmManLn7 *fm = selecaoSemPeriodo();
    QTest::mouseClick(fm->rbTodos, Qt::LeftButton);
    QTest::mouseClick(fm->bSelecionar, Qt::LeftButton);
    // Five banks (the bank without slips is left out): eight instalments.
    QCOMPARE(fm->FatBol->recordCount(), 8);
    // The comparison is exact, including the trailing space after the number.
    QCOMPARE(fm->pnQtdReg->text(), QStringLiteral("8 "));
    QVERIFY(fm->bImprimir->isEnabled());

    QString pdf = m_dir.filePath(QStringLiteral("boletos.pdf"));
    // Issued on 10/03/2026: the processing date printed and the year of a new Sicredi number.
    fm->dataEmissao = QDate(2026, 3, 10);
    // The answers are queued before the key press because the dialogs are modal: keyClick comes
    // back only when the run is over, too late to answer them. The extra ok() is for the closing
    // message, expected here because two slips fail.
    respondeEmissaoEmPdf(pdf);
    Respostas::ok();
    QTest::keyClick(fm->grBol, Qt::Key_F4);
    // An answer left in the queue would mean that an expected dialog never opened.
    QCOMPARE(ModalRunner::pending(), 0);
    // The message box may wrap the lines: compared without line breaks.
    m_resumo = Respostas::ultima().texto().simplified();
    // The run's rows are gone; the grid is empty again.
    QCOMPARE(fm->FatBol->recordCount(), 0);
    // The count above comes from the form's dataset; this one asks the table itself.
    QCOMPARE(Database::scalar(QStringLiteral("Select Count(*) From FatBol")).toInt(), 0);
    // Reads every instalment that has a bank, not just the eight selected, so rows the batch must
    // leave alone are compared as well. The ordering is needed because loteEmitido compares the
    // list position by position.
    QSqlQuery q = Database::exec(QStringLiteral("Select NumCre, SeqCrp, BarBol, DigBol, NosNum, FlgBol From FinCrp"
                                                " Where CodBan is not null Order by NumCre, SeqCrp"));
    // A null code becomes an empty string, so an instalment without a slip reads "5004/1||||Nao".
    // The four-string arg() fills %3 to %6 in one pass, so no value can be taken for a later
    // placeholder.
    while (q.next())
        m_gravados << QStringLiteral("%1/%2|%3|%4|%5|%6")
                          .arg(q.value(0).toInt())
                          .arg(q.value(1).toInt())
                          .arg(q.value(2).toString().trimmed(), q.value(3).toString().trimmed(),
                               q.value(4).toString().trimmed(), q.value(5).toString().trimmed());
    fm->close();
    // Loaded only after the run has written the file; a null result stops the tests here, which is
    // why loteEmitido can use the pointer unchecked.
    m_pdf = Poppler::Document::load(pdf);
    QVERIFY(m_pdf);
}

void TestBoletosLote::cleanupTestCase()
{
    // Resetting is harmless on null pointers, so this also works after a setup that stopped early.
    m_pdf.reset();
    Respostas::limpa();
    m_db.reset();
}

void TestBoletosLote::loteEmitido()
{
    // Eight instalments less the two refused give six pages. 5007/1 is refused because
    // 100.000.000,00 is 10000000000 cents, eleven digits, while the barcode's amount field has
    // ten.
    QCOMPARE(m_pdf->numPages(), 6);
    // Never a success over missing slips: the two that could not be coded are told.
    QCOMPARE(m_resumo, QStringLiteral("6 boleto(s) emitido(s); 2 não emitido(s):\n"
                                      "5006/1: Código do beneficiário do boleto com 8 dígitos: \"76543210\" (o banco pede 7).\n"
                                      "5007/1: Valor do boleto acima de 99.999.999,99, que o código de barras não comporta:"
                                      " 100.000.000,00.")
                           .simplified());
    // The database wrote the codes back into the instalments; the Itaú number without its
    // digit, the stored barcode that disagreed with the title computed again.
    QCOMPARE(m_gravados,
             QStringList({"5001/1|00192140600001234570000001234567000123456717|00190.00009  01234.567004  01234.567178  2  "
                          "14060000123457|000012345674|Sim",
                          "5002/1|03398999900000100339765432100000000000510101|03399.76540  32100.000002  00005.101019  8  "
                          "99990000010033|0000000000051|Sim",
                          "5002/2|23795100000000099991234090000000000200123450|23791.23405 90000.000001 02001.234505 5 "
                          "10000000009999|00000000002P|Sim",
                          "5003/1|34191138600000000291091234567800057123457000|34191.09123  34567.800056  71234.570001  1  "
                          "13860000000029|12345678|Sim",
                          "5003/2|74891152500002500011126200007401000212345108|74891.12628 00007.401003 02123.451086 1 "
                          "15250000250001|262000074|Sim",
                          "5004/1||||Nao",
                          "5005/1|34199156500000050001091234567980057123457000|34191.09123  34567.980056  71234.570001  9  "
                          "15650000005000|12345679|Sim",
                          "5006/1||||Nao",
                          "5007/1||||Nao",
                          "5008/1||||Nao",
                          "5008/2||||Nao",
                          "5008/3||||Nao"}));
}

// Page indexes follow the order of the instalments marked "Sim" in loteEmitido: 5001/1 is page 0
// and 5005/1 is page 5. A slip added to or dropped from the batch shifts the indexes after it.
void TestBoletosLote::pagina_data()
{
    QTest::addColumn<int>("pagina");
    QTest::addColumn<QString>("barras");
    QTest::addColumn<QStringList>("presentes");
    QTest::addColumn<QStringList>("ausentes");
    // Must equal the dataEmissao set in initTestCase.
    const QString hoje = QStringLiteral("10/03/2026");
    const QStringList empresa{"EMPRESA", "Empresa de Teste Ltda", "Rua A,10 - Centro", "Sao Paulo - SP 01001-000",
                              "CPF/CNPJ: 12.345.678/0001-95", "Telefone: (11) 5555-1234",
                              "Empresa de Teste Ltda - CNPJ: 12.345.678/0001-95", hoje};
    const QStringList paulista{"1 CLIENTE PAULISTA LTDA - CNPJ: 12.345.678/0001-95", "RUA DAS FLORES, 100 FUNDOS CENTRO",
                               "SAO PAULO - SP 01001-000"};
    const QStringList jose{"2 JOSE DA SILVA - CPF: 123.456.789-09", "AV BRASIL", "CAMPINAS"};
    // The first two entries are skipped with mid(2) where this serves as a list of absent texts,
    // leaving "COBRANÇA SIMPLES", "REAL" and "NÃO", which are expected only on the Santander page.
    const QStringList naoSantander{"Uso do Banco/Convênio", "R$", "COBRANÇA SIMPLES", "REAL", "NÃO"};
    // The barcode reads as bank 001, currency 9, check digit 2, due factor 1406, amount 0000123457
    // and 25 digits of free field. The factor is 1000 on 22/02/2025 plus the 406 days to
    // 04/04/2026.
    QTest::newRow("banco do brasil")
        << 0 << "00192140600001234570000001234567000123456717"
        << empresa + paulista
               + QStringList{"Banco do Brasil", "001-9", "00190.00009  01234.567004  01234.567178  2  14060000123457",
                             "NOTA FISCAL:", "5001", "VENCIMENTO:", "04/04/2026", "5001/1", "05/03/2026", "55",
                             "1.234,57", "12345670001234567", "1234-5/001234-5", "17", "Uso do Banco/Convênio", "DM",
                             "Pagável em qualquer banco até o vencimento. Após, atualize o boleto no site bb.com.br.",
                             "Protestar 5 dias corridos após o vencimento", "Após o vencimento cobrar mora de R$ 1,23 ao dia",
                             "Após o vencimento cobrar multa de R$ 24,69", "NAO RECEBER APOS 30 DIAS", "DUVIDAS 0800"}
        << QStringList{"Fax:", "NAO IMPRESSA", "REAL", "COBRANÇA SIMPLES"};
    // Due on 21/02/2025, the last day before the factor restarts, hence 9999. The number is
    // printed as 000000000005-1 but stored without the hyphen.
    QTest::newRow("santander")
        << 1 << "03398999900000100339765432100000000000510101"
        << empresa + jose
               + QStringList{"Santander", "033-7", "03399.76540  32100.000002  00005.101019  8  99990000010033",
                             "Pagável preferencialmente no Banco Santander.", "5002/1", "21/02/2025", "100,33",
                             "000000000005-1", "7654321", "4444 / 7654321", "COBRANÇA SIMPLES - RCR", "REAL", "NÃO"}
        << QStringList{"Uso do Banco/Convênio", "Protestar", "Após o vencimento", "CLIENTE PAULISTA"};
    // Due one day after the Santander slip, so the factor is back at 1000. The "P" is the check
    // digit for rest 1: portfolio 09 and number 2 give 9*7 + 2*2 = 67, and 67 mod 11 is 1.
    QTest::newRow("bradesco")
        << 2 << "23795100000000099991234090000000000200123450"
        << empresa + jose
               + QStringList{"Bradesco", "237-2", "23791.23405 90000.000001 02001.234505 5 10000000009999",
                             "Pagável preferencialmente nas agências do Bradesco.", "5002/2", "22/02/2025", "99,99",
                             "09/00000000002-P", "0012345-8", "1234-5/0012345-8", "Uso do Banco/Convênio",
                             "SUJEITO A NEGATIVAÇÃO APÓS 5 DIAS CORRIDOS DO VENCIMENTO"}
        << QStringList{"Protestar", "COBRANÇA SIMPLES", "REAL", "NÃO", "7654321"};
    // The free field joins 109, 12345678, digit 0, agency 0057, account 123457 and 000; the digit
    // 0 is printed after the hyphen but is not in the stored number.
    QTest::newRow("itau")
        << 3 << "34191138600000000291091234567800057123457000"
        << empresa + paulista
               + QStringList{"Banco Itaú S.A.", "341-7", "34191.09123  34567.800056  71234.570001  1  13860000000029",
                             "Até o vencimento, preferencialmente no Itaú e após o vencimento, somente no Itaú.",
                             "5003/1", "30/12/2025", "15/03/2026", "0,29", "109/12345678-0", "0057/12345-7", "109",
                             "Protestar 10 dias corridos após o vencimento"}
        << naoSantander.mid(2) + QStringList{"SUJEITO A NEGATIVAÇÃO", "JOSE DA SILVA"};
    // The year in the number is the (2026), not the title's (2025).
    QTest::newRow("sicredi")
        << 4 << "74891152500002500011126200007401000212345108"
        << empresa + paulista
               + QStringList{"Banco Sicredi", "748-X", "74891.12628 00007.401003 02123.451086 1 15250000250001",
                             "PAGÁVEL PREFERENCIALMENTE NAS COOPERATIVAS DE CRÉDITO DO SICREDI.", "5003/2", "01/08/2026",
                             "2.500,01", "26/200007-4", "0100.02.12345"}
        << naoSantander.mid(2) + QStringList{"Protestar", "109/"};
    // The stored number kept; the barcode that did not match the title computed again.
    QTest::newRow("itau com numero gravado")
        << 5 << "34199156500000050001091234567980057123457000"
        << empresa + paulista
               + QStringList{"34191.09123  34567.980056  71234.570001  9  15650000005000", "5005/1", "10/09/2026", "50,00",
                             "109/12345679-8"}
        << QStringList{"34190000000000000000000000000000000000000000"};
}

void TestBoletosLote::pagina()
{
    QFETCH(int, pagina);
    QFETCH(QString, barras);
    QFETCH(QStringList, presentes);
    QFETCH(QStringList, ausentes);
    // Checks the index before the page is requested, since a shorter PDF would have no such page.
    QVERIFY(m_pdf && pagina < m_pdf->numPages());
    std::unique_ptr<Poppler::Page> page = m_pdf->page(pagina);
    QVERIFY(page);

    // The bars as a reader sees them on the printed page.
    const QImage imagem = page->renderToImage(300, 300);
    // The image path carries the page index, so each page has its own file in the temporary
    // directory.
    QCOMPARE(barrasLidas(imagem, m_dir.filePath(QStringLiteral("pagina%1.png").arg(pagina))), barras);

    // Runs of blanks and line breaks are collapsed here and in the expected texts, so wrapped text
    // and the double spaces of some typeable lines still match. The exact spacing is compared in
    // loteEmitido, on the stored lines.
    const QString texto = page->text(QRectF()).simplified();
    for (const QString &p : presentes)
        QVERIFY2(texto.contains(p.simplified()), qPrintable(QStringLiteral("falta \"%1\" em: %2").arg(p, texto)));
    // The match is a case-sensitive substring search, so a short entry such as "REAL" fails on any
    // capitalised word containing it.
    for (const QString &a : ausentes)
        QVERIFY2(!texto.contains(a.simplified()), qPrintable(QStringLiteral("sobra \"%1\" em: %2").arg(a, texto)));
}

// Supplies a main() with the application object the widgets need; the .moc include below is
// required because the Q_OBJECT class is defined in a .cpp.
QTEST_MAIN(TestBoletosLote)
#include "tst_boletos_lote.moc"
