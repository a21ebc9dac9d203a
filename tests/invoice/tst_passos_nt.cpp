// The CFOP and transport step and the observation lines step, over the header that the
// invoice editor holds open: CFOPs from the items, weights, the ICMS in the observation,
// document masks, saving and dropping, and the eight composed observation lines.

#include <memory>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QLineEdit>
#include <QTest>

#include "notebase/ObservacoesNota.h"
#include "invoice/PassosNota.h"
#include "invoice/TfmManNot.h"
#include "invoice/TfmManNt1.h"
#include "invoice/TfmManNt2.h"
#include "invoice/VencimentosComerciais.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/widgets/ModalRunner.h"
#include "Respostas.h"
#include "TestDatabase.h"

namespace {
// Row key shared by the helpers and the tests: only the order number varies, bound as :n. The text
// starts with a blank and ends in a condition, so it can be glued to a statement and take a
// further " and NROPE2 = ..." after it.
const char *const kNtOnde = " where CODEMP = 1 and DTERES = '2026-12-10' and NUMRES = :n and SEQLIB = 1 and SEQFAT = 1";

// Reads the stored row with a query of its own, not the record the editor holds open, so a test
// can tell what was saved from what is only being edited. The column name is spliced into the SQL,
// so it cannot be bound like a value.
QVariant ntCampo(int numres, const QString &coluna)
{
    return Database::cleaned(Database::scalar("select " + coluna + " from FatPed" + kNtOnde, {{"n", numres}}));
}

/// The release goes to "Faturando": the database makes its invoicing (once).
void ntFatura(int numres)
{
    // The count makes a repeated call harmless: a test may invoice the order, change the row and
    // then call editor(), which comes through here again without a second update.
    if (Database::scalar("select count(*) from FatPed" + QString(kNtOnde), {{"n", numres}}).toInt() == 0)
        Database::exec("update PedLib set PEDTIP = 1, SITLIB = 'Faturando' where CODEMP = 1 and NUMRES = :n", {{"n", numres}});
}

// Invoices the order first, since the row to change exists only after that. The statement passed
// in must end where a where clause can follow, and may bind nothing but :n.
void ntExec(const QString &sql, int numres)
{
    ntFatura(numres);
    Database::exec(sql + kNtOnde, {{"n", numres}});
}

// Texts of the messages shown since the last Respostas::limpa(), in the order they appeared, so
// tests can check them by index.
QStringList ntTextos()
{
    QStringList t;
    for (const Respostas::Mensagem &m : Respostas::mostradas())
        t << m.texto();
    return t;
}

/// A piece of n characters.
QString ntPeca(int n, QChar c = QLatin1Char('A')) { return QString(n, c); }
}

// Each test follows one pattern: prepare the rows, open the editor, queue a lambda for the dialog,
// then call PassosNota::Executa, which opens it. The lambda has to be queued first, because it
// does its work while Executa is still running, and it closes the dialog itself. What was stored
// is checked after Executa returns.
class TestPassosNt : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void cfops_data();
    void cfops();
    void pesosEMarcaDoIcms();
    void observacaoNoLimiteDaColuna();
    void observacaoComIcms_data();
    void observacaoComIcms();
    void mascarasDosDocumentos_data();
    void mascarasDosDocumentos();
    void digitarTiraAMascara();
    void f12GravaAparadoEEscDescarta();
    void erroAoGravarMantemODigitado();
    void valorRecusadoNaCaixa_data();
    void valorRecusadoNaCaixa();

    void linhas_data();
    void linhas();
    void operacaoPropria_data();
    void operacaoPropria();
    void linhasDoBanco();
    void linhasCompostasUmaVez();

private:
    std::unique_ptr<TestDatabase> m_db;
    // Owned by hand: editor() creates it and cleanup() deletes it before the database goes. A test
    // calls editor() once at most, as a second call would overwrite the pointer and leave the
    // first editor undeleted.
    TfmManNot *m_editor = nullptr;
    TfmManNot &editor(int numres);
};

void TestPassosNt::init()
{
    m_db = std::make_unique<TestDatabase>(true);
    // Messages are counted from zero in each test, so none may be left from the one before.
    Respostas::limpa();
}

// The order matters: the editor holds queries open on the database, so it is destroyed before m_db
// is reset.
void TestPassosNt::cleanup()
{
    if (m_editor) {
        m_editor->EmissaoConcluida = QStringLiteral("S");
        delete m_editor;
        m_editor = nullptr;
    }
    // Counted before clear() empties the queue, but compared only at the end: a failing QCOMPARE
    // returns at once and would skip the rest of the teardown. A count above zero means that a
    // dialog the test expected never opened.
    const int pendentes = ModalRunner::pending();
    ModalRunner::clear();
    Respostas::limpa();
    m_db.reset();
    QCOMPARE(pendentes, 0);
}

/// The editor open on the invoicing the database makes when the release goes to "Faturando".
TfmManNot &TestPassosNt::editor(int numres)
{
    ntFatura(numres);
    // Same company, date and sequences as kNtOnde, so ntCampo reads the very row this editor has
    // open. Changes a test makes to the row by SQL must come before this call for the editor to
    // load them.
    m_editor = new TfmManNot(nullptr, VarianteNota::Papel, {1, QDate(2026, 12, 10), numres, 1}, 1);
    m_editor->show();
    return *m_editor;
}

void TestPassosNt::cfops_data()
{
    QTest::addColumn<QStringList>("itens"); // the CFOP of each item, in order
    QTest::addColumn<QString>("cf2Antes");
    QTest::addColumn<QString>("cf1");
    QTest::addColumn<QString>("cf2");
    // 5102 appears three times and 5405 once, so 5102 comes first.
    QTest::newRow("dois cfops") << QStringList{"5102", "5405", "5102", "5102"} << "" << "5102" << "5405";
    // A second CFOP left from an earlier pass would print a CFOP the note does not have.
    QTest::newRow("um so cfop limpa o segundo") << QStringList{"5102", "5102", "5102", "5102"} << "6102" << "5102" << "";
    // 5102 has three items, 5405 two and 5910 one. The list starts with 5405, which shows that the
    // count decides and not the position of the item.
    QTest::newRow("tres cfops, os dois mais frequentes")
        << QStringList{"5405", "5102", "5910", "5102", "5405", "5102"} << "" << "5102" << "5405";
    // Two items each, and 5910 comes first in the items; the lower code still wins the first box.
    QTest::newRow("empate na ordem dos codigos") << QStringList{"5910", "5405", "5910", "5405"} << "" << "5405" << "5910";
    // With no items both boxes end up blank, and the 6102 stored before is cleared as well.
    QTest::newRow("sem itens") << QStringList{} << "6102" << "" << "";
}

void TestPassosNt::cfops()
{
    QFETCH(QStringList, itens);
    QFETCH(QString, cf2Antes);
    QFETCH(QString, cf1);
    QFETCH(QString, cf2);
    // Order 1004 has 22 items: the first ones take the CFOPs of the table, the rest go.
    ntFatura(1004);
    // Keeps the items numbered 1 to itens.size(); an empty list gives 0 and removes all of them.
    Database::exec("delete from FatPe2" + QString(kNtOnde) + " and NROPE2 > :q", {{"n", 1004}, {"q", itens.size()}});
    for (int i = 0; i < itens.size(); ++i)
        Database::exec("update FatPe2 set CODCFO = :c" + QString(kNtOnde) + " and NROPE2 = :i",
                       {{"n", 1004}, {"c", itens.at(i)}, {"i", i + 1}});
    // 'XXXX' is a value no row of the table expects. It proves that the step computed the first
    // CFOP again, and later that Esc brought the saved one back.
    ntExec(QStringLiteral("update FatPed set CODCF1 = 'XXXX', CODCF2 = '%1'").arg(cf2Antes), 1004);
    TfmManNot &ed = editor(1004);
    ModalRunner::enqueue([&](QDialog *d) {
        auto &nt1 = *static_cast<TfmManNt1 *>(d);
        QCOMPARE(nt1.EdCodCf1->text(), cf1);
        QCOMPARE(nt1.EdCodCf2->text(), cf2);
        QVERIFY(!nt1.EdCodCf1->isEnabled() || nt1.EdCodCf1->isReadOnly());
        // QCOMPARE needs both sides of the same type, hence the cast to QWidget. The CFOP boxes
        // take no typing, so the focus starts at the nature of the operation.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(nt1.EdDesNat));
        nt1.reject();
    });
    // Executa returns false when the step is left without going through.
    QVERIFY(!PassosNota::Executa(ed));
    // Esc dropped them: the header is as it was saved.
    QCOMPARE(ntCampo(1004, "CODCF1").toString(), QString("XXXX"));
    // The row in the database and the editor's own record are checked apart: a dropped edit could
    // leave the first intact and the second still changed.
    QCOMPARE(ed.FatPed->field("CODCF1").asString(), QString("XXXX"));
    QCOMPARE(ed.FatPed->state(), Query::Browse);
}

void TestPassosNt::pesosEMarcaDoIcms()
{
    // Zero means not informed: INFBRT and ALTVOL are filled from TOTBRT (12.25) and TOTVOL (3),
    // while INFLIQ already holds 7.5 and must not be replaced by TOTLIQ (11).
    ntExec("update FatPed set INFBRT = 0, INFLIQ = 7.5, ALTVOL = 0, TOTBRT = 12.25, TOTLIQ = 11, TOTVOL = 3,"
           " OBSFAT = 'ICMS ##TOTICM##XRECOLHIDO'",
           1001);
    TfmManNot &ed = editor(1001);
    const QString totIcm = ed.FatPed->field("TOTICM").asDecimal().toBrazilian();
    ModalRunner::enqueue([&](QDialog *d) {
        auto &nt1 = *static_cast<TfmManNt1 *>(d);
        QCOMPARE(nt1.EdInfBrt->text(), QString("12,25"));
        QCOMPARE(nt1.EdInfLiq->text(), QString("7,50")); // typed earlier: kept
        QCOMPARE(nt1.EdAltVol->text(), QString("3"));
        // The amount is right-justified in 15 characters, and a blank is put before the X that
        // touched the marker.
        QCOMPARE(ed.FatPed->field("OBSFAT").asString(), "ICMS " + totIcm.rightJustified(15) + " XRECOLHIDO");
        nt1.reject();
    });
    PassosNota::Executa(ed);
    // The filled weights lived only in the record being edited; after the reject the row still has
    // its zero.
    QCOMPARE(ntCampo(1001, "INFBRT").toString(), QString("0"));
}

void TestPassosNt::observacaoNoLimiteDaColuna()
{
    // 416 characters with the marker: the amount makes it longer than the column's 420. Cut,
    // the end of the text was lost; the person is told and the text stays as typed.
    const QString obs = ntPeca(400) + " ##TOTICM## FIM.";
    // 400 letters, a blank, the 10-character marker, a blank and "FIM." make 416. The amount takes
    // 15 characters in place of the marker's 10, giving 421, one more than the column holds.
    QCOMPARE(obs.size(), 416);
    ntExec("update FatPed set OBSFAT = '" + obs + "'", 1001);
    TfmManNot &ed = editor(1001);
    ModalRunner::enqueue([&](QDialog *d) {
        auto &nt1 = *static_cast<TfmManNt1 *>(d);
        QCOMPARE(ed.FatPed->field("OBSFAT").asString(), obs);
        // F12 opens the observation lines from inside this lambda, so the lambda for that second
        // dialog is queued before the key is sent.
        ModalRunner::enqueue([](QDialog *d2) { d2->reject(); });
        Respostas::ok(); // the observation lines cannot hold its 400-character word either
        QTest::keyClick(&nt1, Qt::Key_F12);
        nt1.reject();
    });
    // Queued before Executa runs, so this answer comes ahead of the one queued inside the lambda;
    // the two messages appear in the same order.
    Respostas::ok(); // shown while the step opens
    PassosNota::Executa(ed);
    QCOMPARE(ntTextos().size(), 2);
    QVERIFY(ntTextos().at(0).contains("Passa de 420 Caracteres"));
    // The word that does not fit takes everything after it along, so the marker and "FIM." are
    // listed as left out too.
    QVERIFY(ntTextos().at(1).contains("Não Incluído:\n" + ntPeca(400) + " ##TOTICM## FIM."));
    QCOMPARE(ntCampo(1001, "OBSFAT").toString(), obs);
}

void TestPassosNt::observacaoComIcms_data()
{
    QTest::addColumn<QString>("obs");
    QTest::addColumn<QString>("esperado");
    // The amount fills 15 characters, here 7 blanks and "1.234,50". The blank already after the
    // marker serves as separator and is not doubled.
    QTest::newRow("entre palavras") << "BASE ##TOTICM## RETIDO" << "BASE        1.234,50 RETIDO";
    QTest::newRow("no fim") << "VALOR ##TOTICM##" << "VALOR        1.234,50";
    // Without a blank after the marker one is added, and the X is kept.
    QTest::newRow("guarda o caractere seguinte") << "A##TOTICM##XB" << "A       1.234,50 XB";
    // Only the first marker is replaced; the second stays as text.
    QTest::newRow("so a primeira") << "##TOTICM## E ##TOTICM##" << "       1.234,50 E ##TOTICM##";
    QTest::newRow("sem marca") << "SEM MARCA" << "SEM MARCA";
}

void TestPassosNt::observacaoComIcms()
{
    QFETCH(QString, obs);
    QFETCH(QString, esperado);
    QCOMPARE(TfmManNt1::ObservacaoComIcms(obs, *Decimal::fromC(u"1234.5")), esperado);
}

void TestPassosNt::mascarasDosDocumentos_data()
{
    QTest::addColumn<QString>("cgeCli");
    QTest::addColumn<QString>("cgcTra");
    QTest::addColumn<QString>("mostraCli");
    QTest::addColumn<QString>("mostraTra");
    // The length picks the mask: 11 digits are shown as a CPF, 14 as a CNPJ. The next row puts 14
    // digits in the customer's box, so the choice does not depend on the box.
    QTest::newRow("cpf e cnpj") << "12345678909" << "12345678000195" << "123.456.789-09" << "12.345.678/0001-95";
    QTest::newRow("cnpj na entrega") << "12345678000195" << "" << "12.345.678/0001-95" << "";
    QTest::newRow("em branco") << "" << "" << "" << "";
}

void TestPassosNt::mascarasDosDocumentos()
{
    QFETCH(QString, cgeCli);
    QFETCH(QString, cgcTra);
    QFETCH(QString, mostraCli);
    QFETCH(QString, mostraTra);
    ntFatura(1001);
    Database::exec("update FatPed set CGECLI = :c, CGCTRA = :t" + QString(kNtOnde),
                   {{"n", 1001}, {"c", cgeCli.isEmpty() ? QVariant() : cgeCli}, {"t", cgcTra.isEmpty() ? QVariant() : cgcTra}});
    TfmManNot &ed = editor(1001);
    ModalRunner::enqueue([&](QDialog *d) {
        auto &nt1 = *static_cast<TfmManNt1 *>(d);
        QCOMPARE(nt1.EdCgeCli->text(), mostraCli);
        QCOMPARE(nt1.EdCgcTra->text(), mostraTra);
        // A box without a document has no mask, so no loose dots and dashes are shown.
        QCOMPARE(nt1.EdCgeCli->mascara().isEmpty(), cgeCli.isEmpty());
        // The literals of the mask are not stored.
        QCOMPARE(nt1.EdCgeCli->documento(), cgeCli);
        nt1.reject();
    });
    PassosNota::Executa(ed);
}

void TestPassosNt::digitarTiraAMascara()
{
    ntExec("update FatPed set CGECLI = '12345678909'", 1001);
    TfmManNot &ed = editor(1001);
    ModalRunner::enqueue([&](QDialog *d) {
        auto &nt1 = *static_cast<TfmManNt1 *>(d);
        // Focus moves only inside the active window, and the mask depends on the box gaining and
        // losing focus.
        QApplication::setActiveWindow(&nt1);
        nt1.EdCgeCli->setFocus();
        QVERIFY(!nt1.EdCgeCli->mascara().isEmpty());
        // Typing frees the box of its mask: a CNPJ typed whole.
        QTest::keyClick(nt1.EdCgeCli, Qt::Key_End);
        // End puts the cursor after the last digit, so the 11 stored digits plus "215" become 14,
        // enough to change from CPF to CNPJ.
        QTest::keyClicks(nt1.EdCgeCli, "215");
        QVERIFY(nt1.EdCgeCli->mascara().isEmpty());
        QCOMPARE(nt1.EdCgeCli->text(), QString("12345678909215"));
        // Leaving it chooses the mask again, by the new length.
        nt1.EdIneCli->setFocus();
        QCOMPARE(nt1.EdCgeCli->text(), QString("12.345.678/9092-15"));
        // The record receives the bare digits; the mask is only how the box shows them.
        QCOMPARE(ed.FatPed->field("CGECLI").asString(), QString("12345678909215"));
        // A click frees it too.
        QTest::mouseClick(nt1.EdCgeCli, Qt::LeftButton);
        QVERIFY(nt1.EdCgeCli->mascara().isEmpty());
        nt1.reject();
    });
    PassosNota::Executa(ed);
}

void TestPassosNt::valorRecusadoNaCaixa_data()
{
    QTest::addColumn<QString>("caixa");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("mensagem"); ///< empty: none, what the box shows then is "mostrado"
    QTest::addColumn<QString>("mostrado");
    // The refusal names the box's limit.
    const QString limite = QString::fromUtf8("Valor Excede o Limite Permitido para o Campo (até 99.999.999.999,99).");
    for (const char *c : {"EdTotFrt", "EdTotSeg", "EdTotDes"}) {
        // A negative amount is refused with a word (the minus is not silently dropped).
        QTest::addRow("%s negativo", c) << c << "-54,75" << "Valor não Pode ser Negativo." << "";
        // Seventeen digits, against the eleven before the comma that the limit allows.
        QTest::addRow("%s dezessete digitos", c) << c << "12345678901234567" << limite << "";
    }
}

/// Freight, insurance and other expenses are never negative (refused with a message), and a
/// value wider than the box is refused once, in Portuguese, with the focus left in the box.
void TestPassosNt::valorRecusadoNaCaixa()
{
    QFETCH(QString, caixa);
    QFETCH(QString, digitado);
    QFETCH(QString, mensagem);
    QFETCH(QString, mostrado);
    TfmManNot &ed = editor(1001);
    // Starts at -1 so that a lambda that never ran, or stopped early, cannot pass for a count of
    // messages.
    int mensagens = -1;
    QString foco;
    QString texto;
    ModalRunner::enqueue([&](QDialog *d) {
        auto &nt1 = *static_cast<TfmManNt1 *>(d);
        QApplication::setActiveWindow(&nt1);
        auto *e = nt1.findChild<QLineEdit *>(caixa);
        QVERIFY(e);
        e->setFocus();
        e->selectAll();
        if (!mensagem.isEmpty())
            Respostas::ok();
        QTest::keyClicks(e, digitado);
        texto = e->text();
        QTest::keyClick(e, Qt::Key_Return);
        mensagens = Respostas::mostradas().size();
        // Taken while the dialog is still open, as the focus is gone once it is rejected. It is
        // compared after Executa.
        foco = nt1.focusWidget() ? nt1.focusWidget()->objectName() : QString();
        nt1.reject();
    });
    PassosNota::Executa(ed);
    if (mensagem.isEmpty()) {
        QCOMPARE(mensagens, 0);
        QCOMPARE(texto, mostrado);
        return;
    }
    // Exactly one: the typing and the Return must not each show the refusal.
    QCOMPARE(mensagens, 1);
    QCOMPARE(Respostas::ultima().texto(), mensagem);
    QCOMPARE(foco, caixa);
}

void TestPassosNt::f12GravaAparadoEEscDescarta()
{
    TfmManNot &ed = editor(1001);
    ModalRunner::enqueue([&](QDialog *d) {
        auto &nt1 = *static_cast<TfmManNt1 *>(d);
        QApplication::setActiveWindow(&nt1);
        nt1.EdDesNat->setFocus();
        nt1.EdDesNat->selectAll();
        // Typed in lower case with blanks around it; the row must end up with "VENDA DE
        // MERCADORIA", trimmed and in capitals.
        QTest::keyClicks(nt1.EdDesNat, "  venda de mercadoria  ");
        QTest::keyClick(nt1.EdDesNat, Qt::Key_Return); // Enter moves on
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(nt1.EdInsSub));
        nt1.EdNomTra->setFocus();
        nt1.EdNomTra->selectAll();
        QTest::keyClicks(nt1.EdNomTra, "TRANSPORTADORA ");
        nt1.EdTotFrt->setFocus();
        nt1.EdTotFrt->selectAll();
        QTest::keyClicks(nt1.EdTotFrt, "10,00");
        nt1.EdMarFat->setFocus();
        QTest::keyClicks(nt1.EdMarFat, "QUARVEL");
        // F12 saves and opens the observation lines; Esc there comes back here.
        ModalRunner::enqueue([&](QDialog *d2) {
            QCOMPARE(QString(d2->metaObject()->className()), QString("TfmManNt2"));
            QTest::keyClick(d2, Qt::Key_Escape);
        });
        QTest::keyClick(&nt1, Qt::Key_F12);
        QVERIFY(nt1.isVisible());
        // The save went through, yet the header is in edit again, so the person can go on changing
        // it after coming back from the observation lines.
        QCOMPARE(ed.FatPed->state(), Query::Edit);
        QCOMPARE(nt1.focusWidget(), static_cast<QWidget *>(nt1.EdDesNat));
        // Typed after the save and left with Esc from the box: dropped.
        QApplication::setActiveWindow(&nt1);
        nt1.EdEspFat->setFocus();
        QTest::keyClicks(nt1.EdEspFat, "CAIXAS");
        QTest::keyClick(nt1.EdEspFat, Qt::Key_Escape);
    });
    // False although F12 saved: the result tells how the step was left, and it was left with Esc.
    QVERIFY(!PassosNota::Executa(ed));
    QCOMPARE(ntCampo(1001, "DESNAT").toString(), QString("VENDA DE MERCADORIA"));
    QCOMPARE(ntCampo(1001, "NOMTRA").toString(), QString("TRANSPORTADORA"));
    QCOMPARE(ntCampo(1001, "MARFAT").toString(), QString("QUARVEL"));
    // The stored amount reads back without trailing zeros, "10", while the editor shows it as
    // "10,00".
    QCOMPARE(ntCampo(1001, "TOTFRT").toString(), QString("10"));
    QVERIFY(ntCampo(1001, "ESPFAT").isNull() || ntCampo(1001, "ESPFAT").toString().isEmpty());
    // The database spread the freight: the editor shows the new total.
    QCOMPARE(ed.totais.value("TOTFRT")->text(), QString("10,00"));
    QCOMPARE(ed.totais.value("TOTGER")->text(), formatNumber(ed.FatPed->field("TOTGER").asDecimal(), "###,###,##0.00"));
    QVERIFY(ed.FatPed->field("ESPFAT").asString().isEmpty());
    QCOMPARE(ed.FatPed->state(), Query::Browse);
    // Nothing may stay pending in the editor's record, or a later save would bring the dropped
    // text back.
    QVERIFY(!ed.FatPed->updatesPending());
    QCOMPARE(ed.EmissaoConcluida, QString("N"));
}

void TestPassosNt::erroAoGravarMantemODigitado()
{
    // A constraint made for this test, so that the refusal comes from the database itself and not
    // from a check in the dialog. It lets NULL and any other text through.
    TestDatabase::run("ALTER TABLE FatPed ADD CONSTRAINT CK_FATPED_TESTE CHECK (DESNAT IS NULL OR DESNAT <> 'RECUSADA');");
    TfmManNot &ed = editor(1001);
    ModalRunner::enqueue([&](QDialog *d) {
        auto &nt1 = *static_cast<TfmManNt1 *>(d);
        QApplication::setActiveWindow(&nt1);
        nt1.EdDesNat->setFocus();
        QTest::keyClicks(nt1.EdDesNat, "RECUSADA");
        // The focus leaves the box before F12, so finding it there again further on shows that the
        // failed save returned it to the first box.
        nt1.EdInsSub->setFocus();
        Respostas::ok(); // the database's refusal
        QTest::keyClick(&nt1, Qt::Key_F12);
        QVERIFY(nt1.isVisible());
        QCOMPARE(nt1.EdDesNat->text(), QString("RECUSADA"));
        QCOMPARE(ed.FatPed->state(), Query::Edit);
        QCOMPARE(nt1.focusWidget(), static_cast<QWidget *>(nt1.EdDesNat));
        // Esc drops the refused text without asking: the message count below stays at the single
        // one from the save.
        QTest::keyClick(&nt1, Qt::Key_Escape);
    });
    PassosNota::Executa(ed);
    QCOMPARE(ntTextos().size(), 1);
    QVERIFY(ntCampo(1001, "DESNAT").toString() != "RECUSADA");
    QVERIFY(ed.FatPed->field("DESNAT").asString() != "RECUSADA");
    QVERIFY(!ed.FatPed->updatesPending());
}

void TestPassosNt::linhas_data()
{
    using ObservacoesNota::TextoFiscal;
    QTest::addColumn<QList<TextoFiscal>>("textos");
    QTest::addColumn<QString>("obs");
    QTest::addColumn<QStringList>("esperado"); // the first lines; the rest empty
    QTest::addColumn<QStringList>("sobras");   // what found no room: the person is told

    // Classes of one code are joined by "/", two blanks come before its text, and one blank before
    // the next code.
    QTest::newRow("classes, texto, outro codigo")
        << QList<TextoFiscal>{{"A", {"X", "Y"}, "DOIS TERMOS"}, {"B", {"Z"}, "UM"}} << ""
        << QStringList{"X/Y  DOIS TERMOS Z  UM"} << QStringList{};
    // Only the first class is looked at: it is blank, so the whole code goes, its class Y and text
    // included.
    QTest::newRow("primeira classe em branco descarta o codigo")
        << QList<TextoFiscal>{{"A", {" ", "Y"}, "TEXTO"}, {"B", {"Z"}, "UM"}} << "" << QStringList{"Z  UM"} << QStringList{};
    QTest::newRow("codigo em branco descartado") << QList<TextoFiscal>{{" ", {"X"}, "TEXTO"}} << "" << QStringList{} << QStringList{};
    // The two blanks before the text stay even with no text after them.
    QTest::newRow("codigo sem texto: dois brancos") << QList<TextoFiscal>{{"A", {"X"}, ""}} << "" << QStringList{"X  "} << QStringList{};
    // The blanks inside the observation are kept as typed, not reduced to one.
    QTest::newRow("observacao segue na mesma linha") << QList<TextoFiscal>{{"A", {"X"}, "T"}} << "PAGAR  EM DIA"
                                                     << QStringList{"X  T PAGAR  EM DIA"} << QStringList{};
    QTest::newRow("sem nada") << QList<TextoFiscal>{} << "   " << QStringList{} << QStringList{};
    // 70 letters, a blank and 10 letters would be 81 characters, so the second word opens a new
    // line; " C" still fits after it.
    QTest::newRow("quebra de linha") << QList<TextoFiscal>{} << ntPeca(70) + " " + ntPeca(10, 'B') + " C"
                                     << QStringList{ntPeca(70), ntPeca(10, 'B') + " C"} << QStringList{};
    // 79 characters plus a blank and the next word do not fit 80.
    QTest::newRow("oitenta no limite") << QList<TextoFiscal>{{"A", {ntPeca(79)}, "P"}} << ""
                                       << QStringList{ntPeca(79) + " ", "P"} << QStringList{};
    // A word of 80 letters fits no line, while one of 79 does. It goes to the leftovers with what
    // comes after it, even "DEPOIS", which would have fitted.
    QTest::newRow("palavra de oitenta some com o resto") << QList<TextoFiscal>{} << "ANTES " + ntPeca(80) + " DEPOIS"
                                                         << QStringList{"ANTES"} << QStringList{ntPeca(80), "DEPOIS"};
}

void TestPassosNt::linhas()
{
    QFETCH(QList<ObservacoesNota::TextoFiscal>, textos);
    QFETCH(QString, obs);
    QFETCH(QStringList, esperado);
    QFETCH(QStringList, sobras);
    QStringList sobrou;
    QStringList l = ObservacoesNota::compoe(textos, obs, Decimal(), Decimal(), &sobrou);
    QCOMPARE(l.size(), 8);
    // There are eight lines whatever the content, so the table lists the first ones and the rest
    // are expected empty.
    while (esperado.size() < 8)
        esperado << QString();
    QCOMPARE(l, esperado);
    QCOMPARE(sobrou, sobras);
}

void TestPassosNt::operacaoPropria_data()
{
    QTest::addColumn<int>("usadas");
    QTest::addColumn<QStringList>("acrescentadas");
    // Three lines of text, three of the own operation and two empty ones make the eight.
    QTest::newRow("tres linhas usadas") << 3
                                        << QStringList{"OPERACAO PROPRIA", "BASE DE CALCULO = 1.234,56",
                                                       "VALOR DO ICMS = 148,15", "", ""};
    QTest::newRow("todas usadas") << 8 << QStringList{};
}

void TestPassosNt::operacaoPropria()
{
    QFETCH(int, usadas);
    QFETCH(QStringList, acrescentadas);
    // Words of 79 characters: one a line.
    QString texto;
    QStringList esperado;
    for (int i = 1; i <= usadas; ++i) {
        // Each word carries its number, so a line lost or out of order shows. Padded to 79, no two
        // of them fit in one line of 80.
        const QString palavra = QStringLiteral("L%1").arg(i).leftJustified(79, QLatin1Char('.'));
        texto += (i > 1 ? " " : "") + palavra;
        esperado << palavra;
    }
    esperado << acrescentadas;
    QStringList sobrou;
    QCOMPARE(ObservacoesNota::compoe({}, texto, *Decimal::fromC(u"1234.56"), *Decimal::fromC(u"148.15"), &sobrou),
             esperado);
    // With every line used the own operation's lines have no room: the person is told.
    QCOMPARE(sobrou.size(), acrescentadas.isEmpty() ? 3 : 0);
    // Either CFOP is enough, and dots and blanks around the code are ignored: " 6.403 " counts as
    // 6403. Being a 5403 does not count, as the last check shows.
    QVERIFY(ObservacoesNota::operacaoPropria("5102", " 6.403 "));
    QVERIFY(ObservacoesNota::operacaoPropria("6411", ""));
    QVERIFY(!ObservacoesNota::operacaoPropria("5403", "6102"));
}

void TestPassosNt::linhasDoBanco()
{
    // Two fiscal texts: one with two classes, one without a row in EstTxf; an item without one.
    ntFatura(1001);
    Database::exec("update FatPe2 set CODTXF = 'IP01', CLSIPI = '111' " + QString(kNtOnde) + " and NROPE2 = 1", {{"n", 1001}});
    Database::exec("update FatPe2 set CODTXF = 'IP01', CLSIPI = '222' " + QString(kNtOnde) + " and NROPE2 = 2", {{"n", 1001}});
    Database::exec("update FatPe2 set CODTXF = 'ZZ99', CLSIPI = '333', CODCFO = '6403'" + QString(kNtOnde) + " and NROPE2 = 3",
                   {{"n", 1001}});
    // The expected amounts come from item 3, the one given CFOP 6403, since the own operation's
    // lines take theirs from it.
    QSqlQuery icms = Database::exec("select BASICM, TOTICM from FatPe2" + QString(kNtOnde) + " and NROPE2 = 3", {{"n", 1001}});
    QVERIFY(icms.next());
    const QString base = formatNumber(*Decimal::fromVariant(icms.value(0)), "###,###,##0.00");
    const QString valor = formatNumber(*Decimal::fromVariant(icms.value(1)), "###,###,##0.00");
    // Guards the sample data: with a zero base the lines checked below would prove nothing.
    QVERIFY(base != "0,00");
    const ChaveNota k{1, QDate(2026, 12, 10), 1001, 1, 1};
    const QList<ObservacoesNota::TextoFiscal> t = ObservacoesNota::textosFiscais(k);
    // Items 1 and 2 share IP01 and become one text with two classes; items without a code add
    // none.
    QCOMPARE(t.size(), 2);
    QCOMPARE(t.at(0).codigo, QString("IP01"));
    QCOMPARE(t.at(0).classes, (QStringList{"111", "222"}));
    QCOMPARE(t.at(0).texto, QString("SAIDA COM SUSPENSAO DO IPI"));
    QCOMPARE(t.at(1).texto, QString());
    const QStringList l = ObservacoesNota::compoe(k, "ENTREGA", "5102", "6.403");
    // Three blanks after 333: two before its text, which is empty, and one before the observation.
    QCOMPARE(l.at(0), QString("111/222  SAIDA COM SUSPENSAO DO IPI 333   ENTREGA"));
    QCOMPARE(l.at(1), QString("OPERACAO PROPRIA"));
    QCOMPARE(l.at(2), "BASE DE CALCULO = " + base);
    QCOMPARE(l.at(3), "VALOR DO ICMS = " + valor);
    // Without a substitution CFOP nothing is added.
    QCOMPARE(ObservacoesNota::compoe(k, "", "5102", "6102").at(1), QString());
}

void TestPassosNt::linhasCompostasUmaVez()
{
    ntExec("update FatPed set OBSFAT = 'ENTREGAR PELA MANHA', OB1FAT = NULL", 1001);
    TfmManNot &ed = editor(1001);
    QCOMPARE(ed.ObsGeradas, QString("N"));
    QString primeira;
    ModalRunner::enqueue([&](QDialog *d) {
        auto &nt1 = *static_cast<TfmManNt1 *>(d);
        ModalRunner::enqueue([&](QDialog *d2) {
            auto &nt2 = *static_cast<TfmManNt2 *>(d2);
            primeira = nt2.EdOB1FAT->toPlainText();
            QVERIFY(primeira.endsWith("ENTREGAR PELA MANHA"));
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(nt2.EdOB1FAT));
            // A correction, saved by F12; Esc in the instalments comes back.
            nt2.EdOB2Fat->setFocus();
            nt2.EdOB2Fat->setPlainText("  CORRIGIDO A MAO  ");
            // The dialogs nest three deep, and each lambda queues the next one before sending the
            // F12 that opens it.
            ModalRunner::enqueue([&](QDialog *d3) {
                QCOMPARE(QString(d3->metaObject()->className()), QString("TfmManNt3"));
                static_cast<TfmManNt3 *>(d3)->reject();
            });
            QTest::keyClick(&nt2, Qt::Key_F12);
            QVERIFY(nt2.isVisible());
            QTest::keyClick(&nt2, Qt::Key_Escape);
        });
        QTest::keyClick(&nt1, Qt::Key_F12);
        // Forward again: the saved lines, not composed again.
        ModalRunner::enqueue([&](QDialog *d2) {
            auto &nt2 = *static_cast<TfmManNt2 *>(d2);
            QCOMPARE(nt2.EdOB2Fat->toPlainText(), QString("CORRIGIDO A MAO"));
            // Emptied and then rejected: the first line must still be in the row at the end, equal
            // to primeira.
            nt2.EdOB1FAT->setPlainText("");
            nt2.reject();
        });
        QTest::keyClick(&nt1, Qt::Key_F12);
        nt1.reject();
    });
    PassosNota::Executa(ed);
    QCOMPARE(ed.ObsGeradas, QString("S"));
    QCOMPARE(ntCampo(1001, "OB1FAT").toString(), primeira);
    QCOMPARE(ntCampo(1001, "OB2FAT").toString(), QString("CORRIGIDO A MAO"));
}

// The test class is declared in this .cpp, so its moc output has to be included here, or the
// Q_OBJECT members would be left undefined.
QUARVEL_TEST_MAIN(TestPassosNt)
#include "tst_passos_nt.moc"
