// The instalment and bank-slip steps, and the paper road from a released order to the
// printed note: instalments, bank slips, number, "Faturado", print, postings.

#include <memory>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QApplication>
#include <QTest>

#include "invoice/PassosNota.h"
#include "invoice/TfmManImp.h"
#include "invoice/VencimentosComerciais.h"
#include "notebase/print/ImpressaoNota.h"
#include "lookup/TfmAuxPesquisa.h"
#include "lookup/TfmObsCli.h"
#include "platform/widgets/MemoEdit.h"
#include "platform/db/Database.h"
#include "platform/db/Decimal.h"
#include "platform/files/IniFile.h"
#include "platform/files/Paths.h"
#include "platform/widgets/ModalRunner.h"
#include "Respostas.h"
#include "SegundaConexao.h"
#include "TestDatabase.h"

namespace {

// The folder comes from the environment, so the test program has to be started with
// QUARVEL_SOURCE_DIR set. Unset, the path becomes "/tests/invoice/data" and the copy in init()
// fails there, before a test runs.
QString psDados() { return qEnvironmentVariable("QUARVEL_SOURCE_DIR") + QStringLiteral("/tests/invoice/data"); }

// The same invoicing key twice: as the object handed to the steps and as the SQL text used to look
// behind them. Change both together, or the checks read another row than the one the steps work
// on.
const ChaveNota kPsChave{1, QDate(2026, 12, 10), 1001, 1, 1};
// Starts with a blank so that it can follow a table name directly, and ends open so that a caller
// can add more, as in " and SEQPE3 = 1".
const char *const kPsOnde = " where CODEMP = 1 and DTERES = '2026-12-10' and NUMRES = 1001 and SEQLIB = 1 and SEQFAT = 1";

// The column name is joined into the statement as text, so it has to be a fixed name written in
// the test.
QVariant psCampo(const QString &coluna)
{
    return Database::cleaned(Database::scalar("select " + coluna + " from FatPed" + kPsOnde));
}

// One place for the output path: init() writes it into the print settings and estradaDoPapel()
// looks for the file there afterwards.
QString psSaida() { return QDir(Paths::settingsDir()).filePath("nota.prn"); }

/// Types one line of the step as a person does: term, then value and bank, saved on leaving.
void psLinha(TfmManVencimentos &f, const QString &prazo, const QString &valor, const QString &banco)
{
    // Qt hands keyboard focus to a box only in the active window. Without this the setFocus calls
    // would not produce the leaving of a box that fills in the due date.
    QApplication::setActiveWindow(&f);
    f.EdPra->setFocus();
    f.EdPra->setText(prazo);
    f.EdVlp->setFocus(); // leaving the term sets the due date
    // setText replaces whatever the box holds, so this helper works the same on a new line and on
    // one still open after a refusal. It also means that it proves nothing about typing over a
    // shown value; digitadoSubstituiOQueACaixaMostra() uses keys for that.
    f.EdVlp->setText(valor);
    f.EdCodBan->setFocus();
    f.EdCodBan->setText(banco);
    // Return in the bank box is what saves the line. After a new line is accepted the step opens
    // the next empty one, so calls can follow each other, and a test that needs the grid sends Esc
    // first.
    QTest::keyClick(f.EdCodBan, Qt::Key_Return);
}

// Gives the texts in the order shown. The tests compare the whole list, so a message too many
// fails them just as a missing one does.
QStringList psTextos()
{
    QStringList t;
    for (const Respostas::Mensagem &m : Respostas::mostradas())
        t << m.texto();
    return t;
}
}

// The steps are modal, so a test queues what to do inside a dialog with ModalRunner::enqueue
// before the call that opens it, and queues the answer to a message with Respostas before the
// action that raises it. A failed QVERIFY or QCOMPARE inside a callback leaves that callback, not
// the test function, so the reject() at its end is skipped too.
class TestPassos : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void estradaDoPapel();
    void parcelaRecusada_data();
    void parcelaRecusada();
    void parcelaArredondadaUmaVez();
    void parcelaRecusadaPeloBanco();
    void vencimentoAntesDoFaturamento();
    void totaisQueNaoFecham_data();
    void totaisQueNaoFecham();
    void bancoDesconhecido();
    void excluirEEditar();
    void outraMesaNaMesmaParcela_data();
    void outraMesaNaMesmaParcela();
    void outraMesaAcrescentaParcela();
    void acimaNoPrazo();
    void boletos();
    void digitadoSubstituiOQueACaixaMostra_data();
    void digitadoSubstituiOQueACaixaMostra();
    void observacoesDoCliente_data();
    void observacoesDoCliente();
    void bancoPelaPesquisaInteligente();

private:
    std::unique_ptr<TestDatabase> m_db;
};

void TestPassos::init()
{
    // A database per test: the rows written, the triggers added and the parameters changed by one
    // test are gone for the next, because cleanup() releases it.
    m_db = std::make_unique<TestDatabase>(true);
    Respostas::limpa();
    Database::exec("update PedLib set PEDTIP = 1, SITLIB = 'Faturando' where CODEMP = 1 and NUMRES = 1001");
    // Instalments already present would count in the sums and take the first numbers. The tests
    // expect to start with an empty grid and the whole 507,30 open.
    Database::exec("delete from FatPe3" + QString(kPsOnde));
    // The due dates expected below are counted from this day: 30 days give 13/01/2027 and 45 days
    // give 28/01/2027. Changing it means changing them all.
    Database::exec("update FatPed set DTEFAT = '2026-12-14'" + QString(kPsOnde));
    // QFile::copy does not create folders, so both must exist before the copy and before the
    // settings are written.
    QDir().mkpath(Paths::dataDir());
    QDir().mkpath(Paths::settingsDir());
    QVERIFY(QFile::copy(psDados() + "/LINCOL.TXT", QDir(Paths::dataDir()).filePath("LINCOL.TXT")));
    IniFile ini(Paths::settingsFile("Config.ini"));
    // Sends the print to a file instead of a printer, so that the test needs no device and can
    // check that something was printed.
    ini.writeString(ConfiguracaoImpressaoNota::secao(), "Destino", "Arquivo");
    ini.writeString(ConfiguracaoImpressaoNota::secao(), "Arquivo", psSaida());
}

void TestPassos::cleanup()
{
    // The count is taken before clearing and compared last. A failing QCOMPARE returns at once,
    // and placed earlier it would leave the queue and the database to the next test. A count above
    // zero means that a dialog a test had prepared for did not open.
    const int pendentes = ModalRunner::pending();
    ModalRunner::clear();
    Respostas::limpa();
    m_db.reset();
    QCOMPARE(pendentes, 0);
}

void TestPassos::estradaDoPapel()
{
    // The quantity is scaled by 10000 and cast to a whole number, so the later comparison is
    // between integers and not between floating values.
    const qint64 estoque = Database::scalar("select cast(sum(QTDQTE) * 10000 as bigint) from EstQte where CODEMP = 1").toLongLong();
    // Instalments: 200,00 in 30 days in the company's wallet and 307,30 in 60 days by bank slip.
    ModalRunner::enqueue([&](QDialog *d) {
        auto &nt3 = *static_cast<TfmManNt3 *>(d);
        // The step opens with an empty line ready to type: term 0, due date equal to the invoicing
        // date, bank 888 proposed, and the total of the order still to be spread.
        QVERIFY(nt3.emLinha());
        QCOMPARE(nt3.EdPra->text(), QString("0"));
        QCOMPARE(nt3.EdDtv->text(), QString("14/12/2026"));
        QCOMPARE(nt3.EdCodBan->text(), QString("888"));
        QCOMPARE(nt3.lbTotal->text(), QString("507,30"));
        // 30 days after 14/12/2026 is 13/01/2027: 17 days to the end of December and 13 in
        // January. The balance goes from 507,30 to 307,30.
        psLinha(nt3, "30", "200,00", "888");
        QCOMPARE(nt3.grade->rowCount(), 1);
        QCOMPARE(nt3.grade->item(0, 1)->text(), QString("13/01/2027"));
        // the term and the value by their right edge, as numbers in every grid
        for (int c : {0, 2})
            QCOMPARE(Qt::Alignment(nt3.grade->item(0, c)->textAlignment()), Qt::AlignRight | Qt::AlignVCenter);
        QVERIFY(nt3.emLinha()); // the next line opens at once
        QCOMPARE(nt3.lbSaldo->text(), QString("307,30"));
        // The bank decides what goes on to the next step. The 307,30 on bank 237 is the total the
        // bank slip step opens with; the 200,00 on 888 is left out of it.
        psLinha(nt3, "60", "307,30", "237");
        QCOMPARE(nt3.lbSaldo->text(), QString("0,00"));
        // Esc works in two stages: with a line open it drops the line and the step stays, and from
        // the grid it closes the step, as totaisQueNaoFecham() shows.
        QTest::keyClick(&nt3, Qt::Key_Escape); // leaves the empty line
        QVERIFY(!nt3.emLinha());
        QVERIFY(nt3.isVisible());
        // The bank slips.
        ModalRunner::enqueue([&](QDialog *d4) {
            auto &nt4 = *static_cast<TfmManNt4 *>(d4);
            QCOMPARE(nt4.lbTotal->text(), QString("307,30"));
            QVERIFY(nt4.emLinha());
            // The slips may divide the amount differently from the instalments: 107,30 and 200,00
            // together cover the one instalment of 307,30.
            psLinha(nt4, "15", "107,30", "237");
            psLinha(nt4, "45", "200,00", "237");
            QCOMPARE(nt4.lbSaldo->text(), QString("0,00"));
            Respostas::ok(); // Imprime Documento Fiscal ?
            ModalRunner::enqueue([&](QDialog *di) {
                auto &imp = *static_cast<TfmManImp *>(di);
                QCOMPARE(imp.EdNroNfs->text(), QString("1"));
                // The three answers are queued before F12, because the messages come up while that
                // key press is still being handled. Their order is the order in which the messages
                // are answered.
                Respostas::sim();
                Respostas::ok();
                Respostas::sim();
                QTest::keyClick(&imp, Qt::Key_F12);
            });
            // F12 from the half line does nothing; the button by the mouse drops it and goes on.
            QTest::keyClick(&nt4, Qt::Key_F12);
            QVERIFY(nt4.emLinha());
            nt4.bContinuar->click();
        });
        // Pressed after the bank slip callback has been queued: the next step opens from inside
        // this key press, and the nested callbacks run before it returns.
        QTest::keyClick(&nt3, Qt::Key_F12);
    });
    // True means that the whole road was walked. The checks that follow read the database, not the
    // dialogs, to see that status, print flag, slips, stock and receivables were written.
    QVERIFY(PassosNota::ExecutaVencimentos(kPsChave));
    QCOMPARE(psCampo("SITFAT").toString(), QString("Faturado"));
    QCOMPARE(psCampo("FLGIMP").toString(), QString("Sim"));
    QCOMPARE(Database::scalar("select count(*) from FatPe4" + QString(kPsOnde)).toInt(), 2);
    QVERIFY(Database::scalar("select cast(sum(QTDQTE) * 10000 as bigint) from EstQte where CODEMP = 1").toLongLong() < estoque);
    // The receivable title: one instalment per FatPe3 row.
    QSqlQuery q = Database::exec("select p.DTVCRP, cast(p.VLPCRP * 100 as bigint) from FinCrp p join FinCre c on c.ID_FINCRE = p.ID_FINCRE"
                                 " where c.CODEMP = 1 and c.NRONFS = 1 order by p.SEQCRP");
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toDate(), QDate(2027, 1, 13));
    QCOMPARE(q.value(1).toLongLong(), 20000LL);
    // The receivable follows the instalments, not the slips: the second row holds the full 307,30,
    // that is 30730 cents, although two slips of 107,30 and 200,00 were saved for it.
    QVERIFY(q.next());
    QCOMPARE(q.value(1).toLongLong(), 30730LL);
    QVERIFY(!q.next());
    QVERIFY(QFile::exists(psSaida()));
}

void TestPassos::parcelaRecusada_data()
{
    QTest::addColumn<QString>("vencimento"); ///< typed over the one the term gave; empty: that one
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<int>("vezes"); ///< on leaving the box and again on saving the line
    QTest::newRow("valor zero") << "" << "0,00" << "Valor da Parcela para o Vencimento não Informado" << 1;
    QTest::newRow("valor negativo") << "" << "-5,00" << "Valor da Parcela não Pode ser Negativo." << 1;
    QTest::newRow("alem do que a coluna guarda") << "" << "99.999.999.999.999,99" << "Valor da Parcela Excede o Limite Permitido." << 1;
    // The bad date is refused twice, when the cursor leaves the due date box and again on saving,
    // so two answers are needed. The bad values above are refused once.
    QTest::newRow("31 de fevereiro") << "31/02/2027" << "10,00" << "Data de Vencimento Inválida." << 2;
}

void TestPassos::parcelaRecusada()
{
    QFETCH(QString, vencimento);
    QFETCH(QString, valor);
    QFETCH(QString, mensagem);
    QFETCH(int, vezes);
    ModalRunner::enqueue([&](QDialog *d) {
        auto &nt3 = *static_cast<TfmManNt3 *>(d);
        // Queued before the boxes are touched, since the first message may already come on leaving
        // the due date.
        Respostas::okVarias(vezes);
        QApplication::setActiveWindow(&nt3);
        nt3.EdPra->setFocus();
        nt3.EdPra->setText("10");
        nt3.EdDtv->setFocus(); // leaving the term sets the due date
        if (!vencimento.isEmpty())
            nt3.EdDtv->setText(vencimento);
        nt3.EdVlp->setFocus();
        nt3.EdVlp->setText(valor);
        nt3.EdCodBan->setText("888");
        // Saving is called directly here and not by Return, so it runs inside the guard. The
        // refusal still has to come out as a shown message, which the list after the step counts.
        Application::guard([&] { nt3.SalvaLinha(); });
        QCOMPARE(nt3.grade->rowCount(), 0);
        nt3.reject();
    });
    PassosNota::ExecutaVencimentos(kPsChave);
    // Builds a list with the same text repeated: with 2 it is the message twice, with 1 a single
    // entry.
    QCOMPARE(psTextos(), QStringList(vezes, mensagem));
    // Counts the whole table without the key, so a refused line written under another key would be
    // found as well.
    QCOMPARE(Database::scalar("select count(*) from FatPe3").toInt(), 0);
}

// Typed with three decimals, 1.000,005 has to be stored as 1000,01, which is 100001 cents: the
// half cent goes up, and no message is shown about it.
void TestPassos::parcelaArredondadaUmaVez()
{
    ModalRunner::enqueue([&](QDialog *d) {
        auto &nt3 = *static_cast<TfmManNt3 *>(d);
        psLinha(nt3, "10", "1.000,005", "888");
        nt3.reject();
    });
    PassosNota::ExecutaVencimentos(kPsChave);
    QCOMPARE(psTextos(), QStringList());
    QCOMPARE(Database::scalar("select cast(VlpPe3 * 100 as bigint) from FatPe3").toLongLong(), 100001);
}

void TestPassos::parcelaRecusadaPeloBanco()
{
    // A line the database refuses (a trigger) is said so and leaves the grid and the sums as
    // they were; a line it takes is written and read back with the sums in one statement.
    m_db->run("SET TERM ^ ;\n"
              "CREATE TRIGGER T_RECUSA_PARCELA FOR FatPe3 ACTIVE BEFORE INSERT POSITION 9 AS\n"
              "BEGIN IF (NEW.VLPPE3 = 7) THEN EXCEPTION E_MENSAGEM '##Parcela recusada pela regra local.##'; END^\n"
              "SET TERM ; ^");
    QString lancado, saldo;
    quint64 instrucoes = 0;
    ModalRunner::enqueue([&](QDialog *d) {
        auto &nt3 = *static_cast<TfmManNt3 *>(d);
        psLinha(nt3, "10", "5,00", "888");
        // The sums after the accepted 5,00 are kept as the reference. The refused 7,00 must leave
        // both labels exactly so, and the 8,00 after it must move them.
        lancado = nt3.lbLancado->text();
        saldo = nt3.lbSaldo->text();
        Respostas::ok();
        psLinha(nt3, "20", "7,00", "888");
        QCOMPARE(nt3.grade->rowCount(), 1);
        QCOMPARE(nt3.lbLancado->text(), lancado);
        QCOMPARE(nt3.lbSaldo->text(), saldo);
        // The difference of the two counter readings covers just the saving of this line. A
        // further query added to that path, for instance to read the sums again, makes the check
        // for 1 fail.
        const quint64 antes = Database::statementsRun();
        psLinha(nt3, "30", "8,00", "888");
        instrucoes = Database::statementsRun() - antes;
        QCOMPARE(nt3.grade->rowCount(), 2);
        QCOMPARE(nt3.grade->item(1, 2)->text(), QString("8,00"));
        QVERIFY(nt3.lbLancado->text() != lancado);
        nt3.reject();
    });
    PassosNota::ExecutaVencimentos(kPsChave);
    // The text arrives without the ## marks that the trigger puts around it.
    QCOMPARE(psTextos(), QStringList{"Parcela recusada pela regra local."});
    QCOMPARE(Database::scalar("select count(*) from FatPe3" + QString(kPsOnde)).toInt(), 2);
    // The total kept on the invoicing row is 5,00 + 8,00 = 13,00, or 1300 cents. The refused 7,00
    // is not in it.
    QCOMPARE(Database::scalar("select cast(LANNOT * 100 as bigint) from FatPed" + QString(kPsOnde)).toLongLong(), 1300);
    QCOMPARE(instrucoes, quint64(1));
}

void TestPassos::vencimentoAntesDoFaturamento()
{
    ModalRunner::enqueue([&](QDialog *d) {
        auto &nt3 = *static_cast<TfmManNt3 *>(d);
        QApplication::setActiveWindow(&nt3);
        // Typing a due date gives the term.
        nt3.EdDtv->setFocus();
        // The term is derived backwards from the date: from 14/12/2026 to 28/01/2027 are 17 days
        // in December and 28 in January, so 45.
        nt3.EdDtv->setText("28/01/2027");
        nt3.EdVlp->setFocus();
        QCOMPARE(nt3.EdPra->text(), QString("45"));
        Respostas::ok();
        nt3.EdDtv->setFocus();
        // One day before the invoicing date. Leaving the box brings the message and puts the
        // cursor back into it.
        nt3.EdDtv->setText("13/12/2026");
        nt3.EdVlp->setFocus();
        QApplication::setActiveWindow(&nt3); // back from the message
        QCOMPARE(QApplication::focusWidget(), nt3.EdDtv);
        // The second answer is for saving, which checks the date by itself and has its own
        // wording. The value is set without moving the cursor, so the check on leaving the date
        // box is not run again in between.
        Respostas::ok();
        nt3.EdVlp->setText("10,00");
        Application::guard([&] { nt3.SalvaLinha(); });
        QCOMPARE(nt3.grade->rowCount(), 0);
        nt3.reject();
    });
    PassosNota::ExecutaVencimentos(kPsChave);
    QCOMPARE(psTextos(), (QStringList{"Data de Vencimento Inferior a Data de Emissao do Faturamento.",
                                      "Data de Vencimento Informada Inferior a Data de Faturamento."}));
}

void TestPassos::totaisQueNaoFecham_data()
{
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("mensagem");
    // The order totals 507,30, so the two rows miss it by one cent on either side; no tolerance is
    // allowed.
    QTest::newRow("menor") << "507,29" << "Total de vencimentos informados é menor que o total a ser lançado.";
    QTest::newRow("maior") << "507,31" << "Total de vencimentos informados é maior que o total a ser lançado.";
}

void TestPassos::totaisQueNaoFecham()
{
    QFETCH(QString, valor);
    QFETCH(QString, mensagem);
    ModalRunner::enqueue([&](QDialog *d) {
        auto &nt3 = *static_cast<TfmManNt3 *>(d);
        psLinha(nt3, "30", valor, "888");
        // The empty line opened after the save has to go first, because F12 does nothing while a
        // line is open and the message would not appear.
        QTest::keyClick(&nt3, Qt::Key_Escape);
        Respostas::ok();
        QTest::keyClick(&nt3, Qt::Key_F12);
        QVERIFY(nt3.isVisible());
        // Esc in the grid closes the step.
        QTest::keyClick(&nt3, Qt::Key_Escape);
    });
    // Closing the step gives false, and the invoicing keeps the status it had, so it can be taken
    // up again.
    QVERIFY(!PassosNota::ExecutaVencimentos(kPsChave));
    QCOMPARE(psTextos(), QStringList{mensagem});
    QCOMPARE(psCampo("SITFAT").toString(), QString("Nao Concluido"));
}

void TestPassos::bancoDesconhecido()
{
    ModalRunner::enqueue([&](QDialog *d) {
        auto &nt3 = *static_cast<TfmManNt3 *>(d);
        Respostas::ok();
        // Bank 999 is not in the table. The line is refused as a whole, and no row is added under
        // an unknown bank.
        psLinha(nt3, "30", "10,00", "999");
        QCOMPARE(nt3.grade->rowCount(), 0);
        nt3.reject();
    });
    PassosNota::ExecutaVencimentos(kPsChave);
    QCOMPARE(psTextos(), QStringList{"Banco Informado não Encontrado"});
}

void TestPassos::excluirEEditar()
{
    ModalRunner::enqueue([&](QDialog *d) {
        auto &nt3 = *static_cast<TfmManNt3 *>(d);
        psLinha(nt3, "30", "100,00", "888");
        psLinha(nt3, "60", "407,30", "888");
        QTest::keyClick(&nt3, Qt::Key_Escape);
        QCOMPARE(nt3.grade->rowCount(), 2);
        // Edit the first line: saving returns to the grid on it.
        nt3.grade->setCurrentCell(0, 0);
        QTest::keyClick(nt3.grade, Qt::Key_Return);
        QVERIFY(nt3.emLinha());
        nt3.EdVlp->setText("150,00");
        nt3.EdCodBan->setFocus();
        // Saving an existing line differs from saving a new one: it returns to the grid on the
        // same row and opens no empty line, so no Esc is needed before Delete.
        QTest::keyClick(nt3.EdCodBan, Qt::Key_Return);
        QVERIFY(!nt3.emLinha());
        QCOMPARE(nt3.grade->currentRow(), 0);
        QCOMPARE(nt3.grade->item(0, 2)->text(), QString("150,00"));
        // Delete removes it at once.
        QTest::keyClick(nt3.grade, Qt::Key_Delete);
        QCOMPARE(nt3.grade->rowCount(), 1);
        // After the edit the sum was 150,00 + 407,30. Deleting the first line has to bring it down
        // to 407,30 at once.
        QCOMPARE(nt3.lbLancado->text(), QString("407,30"));
        nt3.reject();
    });
    PassosNota::ExecutaVencimentos(kPsChave);
    QVERIFY(psTextos().isEmpty());
}

void TestPassos::outraMesaNaMesmaParcela_data()
{
    QTest::addColumn<QString>("outra");
    QTest::addColumn<bool>("exclui");
    QTest::addColumn<QString>("erro");
    QTest::addColumn<QString>("valorNoBanco");
    const QString mudou = "update FatPe3 set VLPPE3 = 120" + QString(kPsOnde) + " and SEQPE3 = 1";
    const QString sumiu = "delete from FatPe3" + QString(kPsOnde) + " and SEQPE3 = 1";
    // Writes the row without changing a value. It shows that a conflict is judged by the values
    // this desk had read and not by the mere fact that the row was written.
    const QString outroBanco = "update FatPe3 set PRAPE3 = PRAPE3" + QString(kPsOnde) + " and SEQPE3 = 1";
    QTest::newRow("edit, value changed") << mudou << false << "Registro alterado por outro usuário" << "120.00";
    QTest::newRow("edit, line deleted")
        << sumiu << false << "Registro não encontrado para gravação: alterado ou excluído por outro usuário" << "";
    // No message is expected and this desk's 150,00 is stored. In the conflict rows the other
    // desk's result stands: its 120.00, or no row, which reads back as empty text.
    QTest::newRow("edit, same values written") << outroBanco << false << "" << "150.00";
    QTest::newRow("delete, value changed") << mudou << true << "Registro alterado por outro usuário" << "120.00";
    QTest::newRow("delete, line deleted")
        << sumiu << true << "Registro não encontrado para gravação: alterado ou excluído por outro usuário" << "";
}

void TestPassos::outraMesaNaMesmaParcela()
{
    QFETCH(QString, outra);
    QFETCH(bool, exclui);
    QFETCH(QString, erro);
    QFETCH(QString, valorNoBanco);
    ModalRunner::enqueue([&](QDialog *d) {
        auto &nt3 = *static_cast<TfmManNt3 *>(d);
        psLinha(nt3, "30", "100,00", "888");
        QTest::keyClick(&nt3, Qt::Key_Escape);
        nt3.grade->setCurrentCell(0, 0);
        {
            // The second connection ends with this block, before this desk edits or deletes, so
            // the change comes between reading the line and writing it.
            SegundaConexao mesa; // after this desk read the line
            mesa.executa(outra);
        }
        if (!erro.isEmpty())
            Respostas::ok(); // the conflict
        if (exclui) {
            QTest::keyClick(nt3.grade, Qt::Key_Delete);
        } else {
            QTest::keyClick(nt3.grade, Qt::Key_Return);
            nt3.EdVlp->setText("150,00");
            nt3.EdCodBan->setFocus();
            QTest::keyClick(nt3.EdCodBan, Qt::Key_Return);
        }
        nt3.reject();
    });
    PassosNota::ExecutaVencimentos(kPsChave);
    // With no expected error the list must be empty. An unneeded conflict message would fail the
    // row where the same values were written.
    QCOMPARE(psTextos(), erro.isEmpty() ? QStringList() : QStringList{erro});
    const QVariant valor = Database::scalar("select cast(VLPPE3 as varchar(20)) from FatPe3" + QString(kPsOnde)
                                            + " and SEQPE3 = 1");
    QCOMPARE(Database::cleaned(valor).toString(), valorNoBanco);
}

// Another desk adds a line after this desk read the lines: this desk's new line takes the next
// numbers as the lines stand when it is written, and neither line is lost.
void TestPassos::outraMesaAcrescentaParcela()
{
    ModalRunner::enqueue([&](QDialog *d) {
        auto &nt3 = *static_cast<TfmManNt3 *>(d);
        psLinha(nt3, "30", "100,00", "888");
        {
            SegundaConexao mesa;
            mesa.executa("insert into FatPe3 (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQPE3, NROPE3, PRAPE3, DTVPE3,"
                         " VLPPE3, CODBAN) values (1, '2026-12-10', 1001, 1, 1, 2, 2, 45, '2027-01-28', 50, 888)");
        }
        psLinha(nt3, "60", "20,00", "888");
        QCOMPARE(nt3.grade->rowCount(), 3);
        nt3.reject();
    });
    PassosNota::ExecutaVencimentos(kPsChave);
    QVERIFY(psTextos().isEmpty());
    QSqlQuery q = Database::exec("select SEQPE3, NROPE3, cast(VLPPE3 as integer) from FatPe3" + QString(kPsOnde)
                                 + " order by SEQPE3");
    QStringList linhas;
    while (q.next())
        linhas << QStringLiteral("%1:%2:%3").arg(q.value(0).toInt()).arg(q.value(1).toInt()).arg(q.value(2).toInt());
    // Sequence, number and value of each row: the other desk's 50 stays between the 100 and the 20
    // of this desk.
    QCOMPARE(linhas.join(QLatin1Char('|')), QStringLiteral("1:1:100|2:2:50|3:3:20"));
}

void TestPassos::acimaNoPrazo()
{
    ModalRunner::enqueue([&](QDialog *d) {
        auto &nt3 = *static_cast<TfmManNt3 *>(d);
        QApplication::setActiveWindow(&nt3);
        // No instalment yet: Up keeps the term.
        QTest::keyClick(nt3.EdPra, Qt::Key_Up);
        QVERIFY(nt3.emLinha());
        QCOMPARE(QApplication::focusWidget(), nt3.EdPra);
        psLinha(nt3, "30", "100,00", "888");
        // The term takes digits only, Backspace included among the keys it drops.
        QTest::keyClicks(nt3.EdPra, "4");
        QTest::keyClick(nt3.EdPra, Qt::Key_Backspace);
        QTest::keyClicks(nt3.EdPra, "x5");
        QCOMPARE(nt3.EdPra->text(), QStringLiteral("45"));
        // The next line, half typed, left with Up: not saved, back in the grid.
        QTest::keyClick(nt3.EdPra, Qt::Key_Up);
        QVERIFY(!nt3.emLinha());
        QCOMPARE(QApplication::focusWidget(), nt3.grade);
        QCOMPARE(nt3.grade->rowCount(), 1);
        nt3.reject();
    });
    PassosNota::ExecutaVencimentos(kPsChave);
    QVERIFY(psTextos().isEmpty());
}

void TestPassos::boletos()
{
    // An instalment on the collecting bank gives the amount to cover with bank slips.
    Database::exec("insert into FatPe3 (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQPE3, NROPE3, PRAPE3, VLPPE3, CODBAN)"
                   " select CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, 1, 1, 30, TOTGER, 237 from FatPed" + QString(kPsOnde));
    // The bank slip step is opened by itself, without the instalment step before it, so its amount
    // has to come from the row inserted above.
    TfmManNt4 fm(kPsChave);
    ModalRunner::enqueue([&](QDialog *) {
        QApplication::setActiveWindow(&fm);
        QVERIFY(fm.emLinha());
        // A term of 0 goes on to the due date; a slip of value 0 is saved.
        QTest::keyClick(fm.EdPra, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), fm.EdDtv);
        QTest::keyClick(fm.EdDtv, Qt::Key_Return);
        // The value is left at 0,00. An instalment of zero is refused, as parcelaRecusada() shows,
        // but a slip of zero is accepted.
        QTest::keyClick(fm.EdVlp, Qt::Key_Return);
        QTest::keyClick(fm.EdCodBan, Qt::Key_Return);
        QCOMPARE(fm.grade->rowCount(), 1);
        QCOMPARE(fm.grade->item(0, 2)->text(), QString("0,00"));
        // Continuar by the mouse with a line half typed: the line is dropped.
        QVERIFY(fm.emLinha());
        QTest::keyClicks(fm.EdPra, "10");
        // The click drops the half line and then compares the totals. The saved slip of 0,00 does
        // not cover the amount, so the message follows and needs its answer ready.
        Respostas::ok();
        fm.bContinuar->click();
        QVERIFY(!fm.emLinha());
        QCOMPARE(fm.grade->rowCount(), 1);
        fm.reject();
    });
    fm.Executa();
    QCOMPARE(psTextos(), QStringList{"Total de Boletos é Menor que o Valor a ser Lançado."});
    // The slip was written when its line was saved, so leaving the step afterwards does not take
    // it back.
    QCOMPARE(Database::scalar("select count(*) from FatPe4" + QString(kPsOnde)).toInt(), 1);
}

void TestPassos::digitadoSubstituiOQueACaixaMostra_data()
{
    QTest::addColumn<bool>("boleto");
    QTest::addColumn<QString>("linhaAntes"); ///< the term of a line saved before and then changed; empty: a new line
    QTest::addColumn<QString>("prazo");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("vencimento");
    QTest::addColumn<QString>("valorGravado");
    // The invoicing is dated 14/12/2026. The keys only, as a person types: what the box shows
    // when the step puts the cursor in it is replaced, not added to.
    QTest::newRow("bank slip: the value reached from the term") << true << "" << "15" << "100" << "29/12/2026" << "100,00";
    QTest::newRow("instalment changed: its term") << false << "30" << "45" << "20" << "28/01/2027" << "20,00";
    QTest::newRow("bank slip changed: term and value") << true << "30" << "45" << "20" << "28/01/2027" << "20,00";
}

void TestPassos::digitadoSubstituiOQueACaixaMostra()
{
    QFETCH(bool, boleto);
    QFETCH(QString, linhaAntes);
    QFETCH(QString, prazo);
    QFETCH(QString, valor);
    QFETCH(QString, vencimento);
    QFETCH(QString, valorGravado);
    // Held by the base class because both steps share the boxes, the grid and Executa(), so one
    // sequence of keys serves for either.
    std::unique_ptr<TfmManVencimentos> fm;
    if (boleto) {
        // An instalment on the collecting bank gives the amount to cover with bank slips.
        Database::exec("insert into FatPe3 (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQPE3, NROPE3, PRAPE3, VLPPE3, CODBAN)"
                       " select CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, 1, 1, 30, TOTGER, 237 from FatPed" + QString(kPsOnde));
        fm = std::make_unique<TfmManNt4>(kPsChave);
    } else {
        fm = std::make_unique<TfmManNt3>(kPsChave);
    }
    QString prazoVisto, vencimentoVisto, valorVisto;
    ModalRunner::enqueue([&](QDialog *) {
        TfmManVencimentos &f = *fm;
        QApplication::setActiveWindow(&f);
        if (!linhaAntes.isEmpty()) {
            // Saves a line, leaves the empty one that follows and opens the saved one again with
            // Return. The boxes then show 30 and 10,00, which the typed keys must replace: 45 and
            // not 3045.
            psLinha(f, linhaAntes, "10,00", "888");
            QTest::keyClick(&f, Qt::Key_Escape);
            f.grade->setCurrentCell(0, 0);
            QTest::keyClick(f.grade, Qt::Key_Return);
        }
        QVERIFY(f.emLinha());
        QCOMPARE(QApplication::focusWidget(), f.EdPra);
        // Keys and not setText, which would replace the content by itself and let the test pass
        // even if the step did not select the shown text.
        QTest::keyClicks(f.EdPra, prazo);
        prazoVisto = f.EdPra->text();
        QTest::keyClick(f.EdPra, Qt::Key_Return);
        // Return in the term may stop at the due date, as it does for a term of 0, or go straight
        // to the value. Both ways are accepted; what counts is that the value box is reached.
        if (QApplication::focusWidget() == f.EdDtv)
            QTest::keyClick(f.EdDtv, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), f.EdVlp);
        QTest::keyClicks(f.EdVlp, valor);
        QTest::keyClick(f.EdVlp, Qt::Key_Return);
        QTest::keyClick(f.EdCodBan, Qt::Key_Return);
        QCOMPARE(f.grade->rowCount(), 1);
        vencimentoVisto = f.grade->item(0, 1)->text();
        valorVisto = f.grade->item(0, 2)->text();
        f.reject();
    });
    fm->Executa();
    // The seen texts are compared out here so that a difference fails the test function itself. If
    // the callback was left early they are still empty, and these comparisons fail too.
    QCOMPARE(prazoVisto, prazo);
    QCOMPARE(vencimentoVisto, vencimento);
    QCOMPARE(valorVisto, valorGravado);
    QVERIFY(psTextos().isEmpty());
}

void TestPassos::observacoesDoCliente_data()
{
    QTest::addColumn<QString>("lerObs");
    QTest::addColumn<QString>("obsCli");
    QTest::addColumn<bool>("exige");
    QTest::newRow("ler e com observacao") << "Sim" << "PAGA SO NO BOLETO" << true;
    // A remark made of blanks counts as no remark, so nothing has to be read even though reading
    // is required.
    QTest::newRow("observacao em branco") << "Sim" << "   " << false;
    QTest::newRow("sem leitura exigida") << "Nao" << "PAGA SO NO BOLETO" << false;
}

void TestPassos::observacoesDoCliente()
{
    QFETCH(QString, lerObs);
    QFETCH(QString, obsCli);
    QFETCH(bool, exige);
    Database::exec("update FatPar set LEROBS = :l", {{"l", lerObs}});
    Database::exec("update FinCli set OBSCLI = :o where CODCLI = (select CODCLI from FatPed" + QString(kPsOnde) + ")",
                   {{"o", obsCli}});
    QString mostrado;
    ModalRunner::enqueue([&](QDialog *d) {
        auto &nt3 = *static_cast<TfmManNt3 *>(d);
        QCOMPARE(nt3.pnObsCli->isVisible(), exige);
        // The whole 507,30 goes on bank 888, so nothing is left for bank slips and F12 leads
        // straight to the print question.
        psLinha(nt3, "30", "507,30", "888");
        QTest::keyClick(&nt3, Qt::Key_Escape);
        if (exige) {
            // Continuar is refused until the remarks were opened once.
            Respostas::ok();
            QTest::keyClick(nt3.grade, Qt::Key_F12);
            QVERIFY(nt3.isVisible());
            ModalRunner::enqueue([&](QDialog *o) {
                mostrado = static_cast<TfmObsCli *>(o)->mmObs->toPlainText();
                o->reject();
            });
        }
        // With nothing to read, F8 opens nothing.
        QTest::keyClick(&nt3, Qt::Key_F8);
        // Opening the remarks is what marks them as read. Without remarks to read F8 leaves the
        // mark at 0, and a dialog opened by mistake would have no callback queued for it.
        QCOMPARE(nt3.ObsLida, exige ? 1 : 0);
        // Refusing the print question keeps the step open, so the test has to close it itself.
        Respostas::cancela(); // Imprime documento fiscal ?
        QTest::keyClick(nt3.grade, Qt::Key_F12);
        QVERIFY(nt3.isVisible());
        nt3.reject();
    });
    PassosNota::ExecutaVencimentos(kPsChave);
    QStringList esperado;
    if (exige)
        esperado << "Por favor leia as observações sobre o cliente antes de prosseguir.";
    esperado << "Imprime documento fiscal ?";
    QCOMPARE(psTextos(), esperado);
    // The remarks dialog shows the client's remark and the order's.
    QCOMPARE(mostrado.startsWith(obsCli), exige);
    QCOMPARE(mostrado.contains("ENTREGAR NO PERIODO DA MANHA"), exige);
}

void TestPassos::bancoPelaPesquisaInteligente()
{
    ModalRunner::enqueue([&](QDialog *d) {
        auto &nt3 = *static_cast<TfmManNt3 *>(d);
        QApplication::setActiveWindow(&nt3);
        nt3.EdCodBan->setFocus();
        QString chave;
        // The callback writes into chave by reference. That holds because the search opens and
        // closes during the F2 key press below, while chave still exists.
        Respostas::responde([&chave](QDialog *dlg) {
            auto *a = dynamic_cast<TfmAuxPesquisa *>(dlg);
            QVERIFY(a);
            QCOMPARE(a->forma(), Chaves::Forma::Inteligente);
            chave = a->campo("TipoPesquisa").toString();
            a->defineCampo("CodBan", 237);
            a->defineCampo("NomBan", "BRADESCO");
            // The dialog is rejected on purpose: the bank is taken from the fields CodBan and
            // NomBan and not from how the dialog was closed. The second search sets no field, so
            // the 237 stays.
            dlg->reject();
        });
        QTest::keyClick(nt3.EdCodBan, Qt::Key_F2);
        QCOMPARE(chave, QString("B"));
        QCOMPARE(nt3.EdCodBan->text(), QString("237"));
        QCOMPARE(nt3.EdNomBan->text(), QString("BRADESCO"));
        // Nothing chosen: the bank stays.
        Respostas::responde([](QDialog *dlg) { dlg->reject(); });
        QTest::keyClick(nt3.EdCodBan, Qt::Key_F2);
        QCOMPARE(nt3.EdCodBan->text(), QString("237"));
        nt3.reject();
    });
    PassosNota::ExecutaVencimentos(kPsChave);
}

// The class is declared with Q_OBJECT in a .cpp file, so the moc output has to be included after
// it; without that include the program does not link.
QUARVEL_TEST_MAIN(TestPassos)
#include "tst_passos.moc"
