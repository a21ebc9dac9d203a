// The invoice reprint list and the second copy, on invoicings issued through the database:
// the list with its items and filters, the corrections that write only their own columns,
// the second copy of a range of sheets and the first-print confirmation.

#include <memory>

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTest>

#include "SegundaConexao.h"
#include "TestDatabase.h"
#include "faturamento_fixture.h"
#include "notebase/ReimpressaoNota.h"
#include "invoice/SegundaViaNota.h"
#include "notebase/print/LayoutNota.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/textprint/TextPrintOutput.h"
#include "services/ContextoLogin.h"
#include "services/Globais.h"

namespace {

// Runs the reprint code against a database that is built afresh for each test. Helpers address a
// note by the same five key values, move an order through release, numbering and issue, and read
// single columns back, so a test can compare what the list shows with what the table holds. Before
// each test, notes 101 and 102 are issued for orders 500 and 502 while order 501 stays unissued.
// Tests then open the list, change rows behind its back, and check which columns a correction or
// print confirmation writes and when it is refused. Second copies are composed into a print job
// and compared as text.
QString ln2DataDir() { return qEnvironmentVariable("QUARVEL_SOURCE_DIR") + QStringLiteral("/tests/invoice/data"); }

// The values must match ln2Params, because tests call the code under test with this key and then
// check the result through those parameters.
ChaveNota ln2Chave(int numres) { return ChaveNota{1, QDate(2026, 12, 1), numres, 1, 1}; }

QVariantMap ln2Params(int numres)
{
    return {{"e", 1}, {"d", QDate(2026, 12, 1)}, {"n", numres}, {"l", 1}, {"f", 1}};
}

// Starts with a space so it can be appended to a select or an update, and ends open so that
// callers can add a further condition such as SEQPE2 = 1. The statement in front must not have a
// where clause of its own.
const char *const kLn2Onde = " where CODEMP = :e and DTERES = :d and NUMRES = :n and SEQLIB = :l and SEQFAT = :f";

// The sql argument names one column and its table. The key condition is appended here, so the
// statement addresses one invoicing of the fixture.
QVariant ln2Campo(int numres, const QString &sql)
{
    return Database::cleaned(Database::scalar(sql + kLn2Onde, ln2Params(numres)));
}

/// The print marks and state of a note as the reprint list reads them.
QVariantMap ln2Lida(int numres)
{
    return {{"FLGIMP", ln2Campo(numres, "select FLGIMP from FatPed")},
            {"FLGATU", ln2Campo(numres, "select FLGATU from FatPed")},
            {"SITFAT", ln2Campo(numres, "select SITFAT from FatPed")}};
}

/// Releases the order to invoicing, gives the note its number and issues it ("Faturado").
void ln2Emite(int numres, int nota, const QList<QPair<int, double>> &parcelas = {})
{
    // The order matters: the release is set up first, then the installments and the note number,
    // and the change to "Faturado" comes last, since the database protects an issued note against
    // later changes.
    Database::exec("update PedLib set PEDTIP = 1, SITLIB = 'Faturando' where CODEMP = 1 and DTERES = '2026-12-01' "
                   "and NUMRES = :n and SEQLIB = 1",
                   {{"n", numres}});
    int seq = 0;
    for (const auto &[nro, valor] : parcelas) {
        // The parameters are built anew for each installment. SEQPE3 follows the order of the list
        // while NROPE3 comes from the pair, so {2, 100.20} followed by {1, 262.00} is stored as
        // sequence 1 with number 2 and sequence 2 with number 1.
        QVariantMap p = ln2Params(numres);
        // The due date moves 30 days per installment number, counted from 14/12/2026: number 1
        // falls on 13/01/2027 and number 2 on 12/02/2027.
        p.insert({{"s", ++seq}, {"r", nro}, {"v", valor}, {"dv", QDate(2026, 12, 14).addDays(30 * nro)}});
        // Due dates of their own: the database would count them from the invoicing's date,
        // which is the day the test runs.
        Database::exec(QStringLiteral("insert into FatPe3 (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQPE3, NROPE3, "
                                      "PRAPE3, VLPPE3, CODBAN, DTVPE3) values (:e, :d, :n, :l, :f, :s, :r, 30 * :r, :v, 888, :dv)"),
                       p);
    }
    QVariantMap p = ln2Params(numres);
    p.insert("nfs", nota);
    Database::exec(QStringLiteral("update FatPed set NRONFS = :nfs, FLGNFS = '*', DTEFAT = '2026-12-10'") + kLn2Onde, p);
    // An issued note carries the print mark "Nao" until its print is confirmed, without being told.
    Database::exec(QStringLiteral("update FatPed set SITFAT = 'Faturado'") + kLn2Onde, ln2Params(numres));
}

// Line ends are made uniform first, so an expected file saved with CRLF compares equal to one
// saved with LF. A final line end yields an empty last element, which counts in the size
// comparison.
QStringList ln2Linhas(const QByteArray &texto)
{
    QString t = QString::fromUtf8(texto);
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t.split(QLatin1Char('\n'));
}

} // namespace

class TestLn2 : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls init and cleanup around every test function and every data row, so a row can
    // change a note without affecting the next one.
    void init();
    void cleanup();

    void listaComItens();
    void filtros_data();
    void filtros();
    void modoRestrito();
    void dadosDaNotaGravaSoSuasColunas();
    void dadosDaNotaMudadosPorOutraMesa();
    void aliquotaGravaSoSuaColuna();
    void recusaNaoFaturada_data();
    void recusaNaoFaturada();
    void faixaDeFolhas_data();
    void faixaDeFolhas();
    void fonteDoBancoNasTabelas();
    void segundaViaFolhas2a3();
    void segundaViaUltimaFolhaParcelasEmOrdem();
    void confirmacaoMarcaImpressa();
    void confirmacaoComOutraMesa_data();
    void confirmacaoComOutraMesa();

private:
    // Held by pointer so that init can build a new database for each run and cleanup can destroy
    // it before the next.
    std::unique_ptr<TestDatabase> m_db;
};

// Leaves three invoicings in company 1: 500 issued as note 101, 502 issued as note 102 with two
// installments, and 501 without a number. The counts expected by the tests rest on this.
void TestLn2::init()
{
    m_db = std::make_unique<TestDatabase>(false, faturamentoFixture());
    // The states and CFOPs a correction may write.
    for (const char *sql : {"insert into FinUfe (ID_FINUFE, SIGUFE, NOMUFE) values (35, 'SP', 'SAO PAULO')",
                            "insert into FinUfe (ID_FINUFE, SIGUFE, NOMUFE) values (33, 'RJ', 'RIO DE JANEIRO')",
                            "insert into CFOP (CODCFO, NOMCFO) values ('5102', 'VENDA')",
                            "insert into CFOP (CODCFO, NOMCFO) values ('6102', 'VENDA - OUTRO ESTADO')"})
        Database::exec(QString::fromLatin1(sql));
    LimpaGlobais();
    ln2Emite(500, 101);
    // Installment 2 is given before installment 1 on purpose for the checks below: a source that
    // returned them in stored sequence would fail the tests that expect number 1 first.
    ln2Emite(502, 102, {{2, 100.20}, {1, 262.00}});
    // Order 501 stays "Faturando": listed by a selection, but not reprintable.
    Database::exec("update PedLib set PEDTIP = 1, SITLIB = 'Faturando' where CODEMP = 1 and NUMRES = 501");
}

void TestLn2::cleanup()
{
    m_db.reset();
    LimpaGlobais();
}

void TestLn2::listaComItens()
{
    Query ped(nullptr, QStringLiteral("FatPed"));
    // The day is the invoice date that ln2Emite writes, not the order date of 01/12/2026. Order
    // 501 was never issued, so two rows are expected.
    ReimpressaoNota::abreListaDoDia(ped, QDate(2026, 12, 10), {});
    QCOMPARE(ped.recordCount(), 2);
    QCOMPARE(ped.value("NRONFS").toInt(), 101);
    QCOMPARE(ped.value("NOMCLI").toString(), QString("CLIENTE PAULISTA LTDA"));
    QCOMPARE(ped.value("APEVEN").toString(), QString("VENDEDOR"));

    Query pe2(nullptr, QStringLiteral("FatPe2"));
    pe2.setSql(QStringLiteral("Select FatPe2.CodEmp, FatPe2.DteRes, FatPe2.NumRes, FatPe2.SeqLib, FatPe2.SeqFat, "
                              "FatPe2.SeqPe2, FatPe2.IcmPe2 From FatPe2 Where FatPe2.CodEmp = :CodEmp and "
                              "FatPe2.DteRes = :DteRes and FatPe2.NumRes = :NumRes and FatPe2.SeqLib = :SeqLib and "
                              "FatPe2.SeqFat = :SeqFat Order by FatPe2.NroPe2"));
    // The detail parameters carry the names of the master's key columns. Moving ped is then enough
    // to change the items: pe2 goes from the 3 items of order 500 to the 30 of order 502 without
    // being opened again here.
    pe2.setMaster(&ped, QStringLiteral("CodEmp;DteRes;NumRes;SeqLib;SeqFat"));
    pe2.open();
    QCOMPARE(pe2.recordCount(), 3);
    ped.next();
    QCOMPARE(ped.value("NRONFS").toInt(), 102);
    QCOMPARE(pe2.recordCount(), 30);

    // Another day: nothing.
    ReimpressaoNota::abreListaDoDia(ped, QDate(2026, 12, 15), {});
    QCOMPARE(ped.recordCount(), 0);
}

void TestLn2::filtros_data()
{
    // Each row gives the filter texts by filter name, the sort option, and the expected note
    // numbers joined by commas. A 0 stands for order 501, whose note number is still empty.
    QTest::addColumn<QVariantMap>("valores");
    QTest::addColumn<int>("ordem");
    QTest::addColumn<QString>("notas");
    QTest::newRow("nada: todas as situações") << QVariantMap{} << 3 << "0,101,102";
    QTest::newRow("pedido") << QVariantMap{{"NUMRES", "502"}} << 3 << "102";
    QTest::newRow("nota") << QVariantMap{{"NRONFS", "101"}} << 3 << "101";
    // Order 501 is absent here although the unfiltered row lists it, so a note that was not issued
    // does not match the mark "Nao".
    QTest::newRow("não impressa") << QVariantMap{{"FLGIMP", "Nao"}} << 3 << "101,102";
    QTest::newRow("cliente por cliente") << QVariantMap{{"CODCLI", "1"}} << 0 << "101,102";
    // The apostrophe must reach the database as plain data: the search finds nothing instead of
    // breaking the statement.
    QTest::newRow("estado com aspas") << QVariantMap{{"UFEFAT", "S'"}} << 3 << "";
    // The names ending in 1 and 2 are the two ends of a period, both inclusive: the same day at
    // both ends still finds the notes of that day.
    QTest::newRow("faturadas no dia") << QVariantMap{{"DTEFAT1", "10/12/2026"}, {"DTEFAT2", "10/12/2026"}} << 2
                                      << "101,102";
    QTest::newRow("pedidos depois") << QVariantMap{{"DTERES1", "02/12/2026"}} << 3 << "";
}

void TestLn2::filtros()
{
    QFETCH(QVariantMap, valores);
    QFETCH(int, ordem);
    QFETCH(QString, notas);
    FiltroLista f = ReimpressaoNota::filtros();
    for (auto it = valores.begin(); it != valores.end(); ++it)
        f.define(it.key(), it.value());
    Query q;
    ReimpressaoNota::abreLista(q, f, ordem, {});
    QStringList got;
    for (q.first(); !q.eof(); q.next())
        got << QString::number(q.value("NRONFS").toInt());
    // With sort option 3 only the set of notes is compared, so the result is sorted as text. For
    // options 0 and 2 the order in which the query delivers the rows is part of the check.
    if (ordem == 3)
        got.sort();
    QCOMPARE(got.join(','), notas);
    // No quote may appear in the statement at all, which shows that filter values are bound and
    // not pasted into the text.
    QVERIFY(!q.sql().contains('\''));
}

void TestLn2::modoRestrito()
{
    // With flgDel at "Sim" the list is limited to the company in seqImp. The fixture's invoicings
    // belong to company 1, so company 2 sees none and company 1 sees three, order 501 included
    // because a selection does not filter by state.
    ContextoLogin contexto;
    contexto.flgDel = QStringLiteral("Sim");
    contexto.seqImp = 2;
    Query q;
    ReimpressaoNota::abreLista(q, ReimpressaoNota::filtros(), 3, contexto);
    QCOMPARE(q.recordCount(), 0); // only company 2
    contexto.seqImp = 1;
    ReimpressaoNota::abreLista(q, ReimpressaoNota::filtros(), 3, contexto);
    QCOMPARE(q.recordCount(), 3);
}

void TestLn2::dadosDaNotaGravaSoSuasColunas()
{
    Query q, itens;
    ReimpressaoNota::preparaLista(q, itens);
    ReimpressaoNota::abreListaDoDia(q, QDate(2026, 12, 10), {});
    const ChaveNota k = ReimpressaoNota::chaveAtual(q);
    QCOMPARE(k.numRes, 500);
    // Somebody else changes the observation and confirms the print after the list was read (the
    // freight of an issued note no longer changes: the database keeps its fiscal columns).
    QCOMPARE(q.value("FLGIMP").toString(), QString("Nao"));
    Database::exec(QStringLiteral("update FatPed set OBSFAT = 'MUDADO POR OUTRO', FLGIMP = 'Sim'") + kLn2Onde,
                   ln2Params(500));
    // The total is compared as a whole number of hundredths, which avoids comparing fractional
    // values.
    const QVariant totGer = ln2Campo(500, "select cast(TOTGER * 100 as bigint) from FatPed");
    // The state is typed in lower case and must be stored as "RJ". The CFOP is accepted with its
    // dot although the table holds 6102, and it is stored as typed.
    ReimpressaoNota::gravaDadosNota(q, QStringLiteral("Sim"), QStringLiteral("rj"), QStringLiteral("6.102"));
    QCOMPARE(ln2Campo(500, "select FLGSIN from FatPed").toString(), QString("Sim"));
    QCOMPARE(ln2Campo(500, "select UFEFAT from FatPed").toString(), QString("RJ"));
    QCOMPARE(ln2Campo(500, "select CODCF1 from FatPed").toString(), QString("6.102"));
    QCOMPARE(ln2Campo(500, "select OBSFAT from FatPed").toString(), QString("MUDADO POR OUTRO"));
    QCOMPARE(ln2Campo(500, "select cast(TOTGER * 100 as bigint) from FatPed"), totGer);
    QCOMPARE(ln2Campo(500, "select SITFAT from FatPed").toString(), QString("Faturado"));
    QCOMPARE(ln2Campo(500, "select FLGIMP from FatPed").toString(), QString("Sim"));
    // The list row was read again: it shows what was saved and what the other desk wrote.
    QCOMPARE(q.value("UFEFAT").toString(), QString("RJ"));
    QCOMPARE(q.value("CODCF1").toString(), QString("6.102"));
    QCOMPARE(q.value("FLGIMP").toString(), QString("Sim"));
}

void TestLn2::dadosDaNotaMudadosPorOutraMesa()
{
    Query q, itens;
    ReimpressaoNota::preparaLista(q, itens);
    ReimpressaoNota::abreListaDoDia(q, QDate(2026, 12, 10), {});
    QCOMPARE(q.value("NUMRES").toInt(), 500);
    // Kept to show that a refused correction writes nothing: the CFOP must stay as it was even
    // though only the state was changed elsewhere.
    const QVariant cfop = ln2Campo(500, "select CODCF1 from FatPed");
    // Another desk corrects the state after this list was read: it is not overwritten.
    Database::exec(QStringLiteral("update FatPed set UFEFAT = 'MG'") + kLn2Onde, ln2Params(500));
    // Unlike the change of observation and print mark in the previous test, this one touches a
    // column the correction itself writes, so it counts as a conflict.
    QVERIFY_THROWS_EXCEPTION(UpdateConflictError, ReimpressaoNota::gravaDadosNota(q, QStringLiteral("Sim"),
                                                                                 QStringLiteral("RJ"),
                                                                                 QStringLiteral("6.102")));
    QCOMPARE(ln2Campo(500, "select UFEFAT from FatPed").toString(), QString("MG"));
    QCOMPARE(ln2Campo(500, "select CODCF1 from FatPed"), cfop);
    // After the refusal the query must be out of edit mode and its row read again, so the user can
    // go on from the current values.
    QCOMPARE(q.state(), Query::Browse);
    QCOMPARE(q.value("UFEFAT").toString(), QString("MG")); // the list shows what the other desk wrote
}

void TestLn2::aliquotaGravaSoSuaColuna()
{
    QVariantMap p = ln2Params(500);
    Query ped, itens;
    ReimpressaoNota::preparaLista(ped, itens);
    ReimpressaoNota::abreListaDoDia(ped, QDate(2026, 12, 10), {});
    itens.open();
    // The rate is written to the item the query stands on, so the position has to be set before
    // gravaAliquotaIcms is called.
    QVERIFY(itens.locate("SEQPE2", 1));
    // The item's description changes meanwhile (written by the database's owner: no user may
    // change an issued note's item).
    TestDatabase::run(QStringLiteral(
        "SET TERM ^ ;\nEXECUTE BLOCK AS DECLARE x INTEGER; BEGIN "
        "x = RDB$SET_CONTEXT('USER_TRANSACTION', 'FAT_CALC', '1'); "
        "UPDATE FatPe2 SET DESPE2 = 'OUTRA DESCRICAO' WHERE CODEMP = 1 AND NUMRES = 500 AND SEQPE2 = 1; END^\n"
        "SET TERM ; ^\n"));
    ReimpressaoNota::gravaAliquotaIcms(itens, *Decimal::fromC(u"12"));
    QCOMPARE(Database::scalar(QStringLiteral("select cast(ICMPE2 as integer) from FatPe2") + kLn2Onde + " and SEQPE2 = 1",
                              p).toInt(),
             12);
    QCOMPARE(Database::cleaned(Database::scalar(QStringLiteral("select DESPE2 from FatPe2") + kLn2Onde
                                                    + " and SEQPE2 = 1",
                                                p)).toString(),
             QString("OUTRA DESCRICAO"));
    // The other items keep their rate.
    QCOMPARE(Database::scalar(QStringLiteral("select cast(ICMPE2 as integer) from FatPe2") + kLn2Onde + " and SEQPE2 = 2",
                              p).toInt(),
             18);
}

void TestLn2::recusaNaoFaturada_data()
{
    QTest::addColumn<QString>("situacao");
    QTest::addColumn<QString>("mensagem");
    // An empty message means the note may be reprinted. The other states must give the exact text
    // shown to the user.
    QTest::newRow("faturado") << "Faturado" << "";
    QTest::newRow("cancelado") << "Cancelado" << "Nota Fiscal Cancelada não pode ser Reimpressa.";
    QTest::newRow("faturando") << "Faturando"
                               << "Nota Fiscal ainda não Faturada (Situação: Faturando) não pode ser Reimpressa.";
}

void TestLn2::recusaNaoFaturada()
{
    QFETCH(QString, situacao);
    QFETCH(QString, mensagem);
    QCOMPARE(ReimpressaoNota::motivoRecusa(situacao), mensagem);
}

void TestLn2::faixaDeFolhas_data()
{
    QTest::addColumn<int>("inicial");
    QTest::addColumn<int>("final");
    QTest::addColumn<int>("qtdNfs");
    // Tells which entry is at fault: 0 for the first sheet, 1 for the last. An accepted range also
    // reports 0.
    QTest::addColumn<int>("campo");
    QTest::addColumn<QString>("inicioDaMensagem");
    QTest::newRow("boa") << 2 << 3 << 3 << 0 << "";
    QTest::newRow("inicial zero") << 0 << 3 << 3 << 0 << "Número de Sequencia Inicial";
    // A last sheet of 0 is reported as a missing number, not as an inverted range, although 0 is
    // also below the first sheet 1. The zero check therefore has to come before the comparison of
    // the two ends.
    QTest::newRow("sem folhas") << 1 << 0 << 0 << 1 << "Número de Sequencia Final";
    QTest::newRow("sem folhas, final 1") << 1 << 1 << 0 << 0 << "Sequencias Informadas";
    QTest::newRow("além do fim") << 1 << 4 << 3 << 0 << "Sequencias Informadas";
    QTest::newRow("invertida") << 3 << 2 << 3 << 1 << "Sequencia Final Informado";
}

void TestLn2::faixaDeFolhas()
{
    QFETCH(int, inicial);
    QFETCH(int, final);
    QFETCH(int, qtdNfs);
    QFETCH(int, campo);
    QFETCH(QString, inicioDaMensagem);
    // Starts at a value no row expects, so the comparison fails if validaFaixa leaves the output
    // untouched, even for an accepted range.
    int c = -1;
    const QString m = ReimpressaoNota::validaFaixa(inicial, final, qtdNfs, c);
    QVERIFY2(inicioDaMensagem.isEmpty() ? m.isEmpty() : m.startsWith(inicioDaMensagem), qPrintable(m));
    QCOMPARE(c, campo);
}

void TestLn2::fonteDoBancoNasTabelas()
{
    // The first print's source over the real tables: every statement runs and finds its rows.
    FonteNotaBanco fonte;
    QVERIFY(fonte.carrega(ln2Chave(502)));
    // An unknown key must make the load return false, and the same object must then be able to
    // load a valid note again.
    QVERIFY(!fonte.carrega(ln2Chave(999)));
    QVERIFY(fonte.carrega(ln2Chave(502)));
    QCOMPARE(fonte.cabecalho().inteiro("NRONFS"), 102);
    QCOMPARE(fonte.cabecalho().inteiro("QTDNFS"), 3);
    QCOMPARE(fonte.pedido().inteiro("CODCLI"), 1);
    QCOMPARE(fonte.pedido().inteiro("CODVEN"), 7);
    QCOMPARE(fonte.cliente().texto("NOMCLI"), QString("CLIENTE PAULISTA LTDA"));
    QCOMPARE(fonte.parametros().inteiro("QTDLIN"), 12);
    QCOMPARE(fonte.parametros().inteiro("QTDNOT"), 66);
    // With 12 lines a sheet, 30 items fill sheets of 12, 12 and 6, which agrees with the 3 sheets
    // in QTDNFS. Item numbers count from 1 across the whole note, so sheet 2 starts at item 13.
    QCOMPARE(fonte.itens.size(), 30);
    QCOMPARE(fonte.qtdItensFolha(1), 12);
    QCOMPARE(fonte.primeiroItemFolha(2), 13);
    QCOMPARE(fonte.item(13)->inteiro("SEQNFS"), 2);
    QCOMPARE(fonte.classificacoes(2).size(), 3);
    QCOMPARE(fonte.classificacoes(2).at(1).aparado("CLSIPI"), QString("32081010"));
    QCOMPARE(fonte.icms().size(), 1);
    QCOMPARE(fonte.icms().at(0).decimal("TOTICM").rounded(2).toString(), QString("52.20"));
    QCOMPARE(fonte.servicos().size(), 1);
    QCOMPARE(fonte.servicos().at(0).aparado("DESSER"), QString("MONTAGEM"));
    QCOMPARE(fonte.parcelas().size(), 2);
    // Number 1 comes first although init stored it second.
    QCOMPARE(fonte.parcelas().at(0).inteiro("NROPE3"), 1);
}

void TestLn2::segundaViaFolhas2a3()
{
    // Checks the sheet count first, so that a change in the fixture shows up here and not as a
    // puzzling text difference further down.
    QCOMPARE(ln2Campo(502, "select QTDNFS from FatPed").toInt(), 3);
    LayoutNota layout;
    QVERIFY(layout.carrega(ln2DataDir() + "/LINCOL.TXT"));
    TextPrintJob job;
    ComponhaSegundaVia(ln2Chave(502), 2, 3, layout, job);
    QCOMPARE(job.pages().size(), 2);
    const QStringList got = ln2Linhas(TextPrint::pageText(job));
    const QString esperado = ln2DataDir() + "/segundavia_2a3.txt";
    QFile f(esperado);
    // Without the expected file the test still fails, but it leaves the composed text in the
    // temporary folder, where it can be checked and used as the new expected file.
    if (!f.open(QIODevice::ReadOnly)) {
        QFile out(QDir::temp().filePath("segundavia_2a3.txt"));
        if (out.open(QIODevice::WriteOnly))
            out.write(TextPrint::pageText(job));
        QFAIL(qPrintable("expected page file missing; written to " + out.fileName()));
    }
    const QStringList want = ln2Linhas(f.readAll());
    // Compares only the rows both texts have, so the first differing row is reported with its
    // number and both contents. A missing or extra row is caught by the size check afterwards.
    for (int r = 0; r < qMin(got.size(), want.size()); ++r)
        QVERIFY2(got.at(r) == want.at(r),
                 qPrintable(QStringLiteral("row %1\n got: [%2]\nwant: [%3]").arg(r + 1).arg(got.at(r), want.at(r))));
    QCOMPARE(got.size(), want.size());
}

void TestLn2::segundaViaUltimaFolhaParcelasEmOrdem()
{
    FonteSegundaVia fonte;
    QVERIFY(fonte.carrega(ln2Chave(502)));
    QCOMPARE(fonte.parcelas().size(), 2);
    QCOMPARE(fonte.parcelas().at(0).inteiro("NROPE3"), 1);
    QCOMPARE(fonte.parcelas().at(1).inteiro("NROPE3"), 2);
    // Two full sheets of 12 come before sheet 3, so it starts at item 25 and holds the remaining 6
    // of 30.
    QCOMPARE(fonte.primeiroItemFolha(3), 25);
    QCOMPARE(fonte.qtdItensFolha(3), 6);
    QCOMPARE(fonte.cliente().texto("NOMCLI"), QString("CLIENTE PAULISTA LTDA"));

    LayoutNota layout;
    QVERIFY(layout.carrega(ln2DataDir() + "/LINCOL.TXT"));
    TextPrintJob job;
    ComponhaSegundaVia(ln2Chave(502), 3, 3, layout, job);
    QCOMPARE(job.pages().size(), 1);
    const QString t = QString::fromUtf8(TextPrint::pageText(job));
    QVERIFY(t.contains("000102/001"));
    // This also proves that the second installment was printed: if it were missing, indexOf would
    // give -1 and the comparison would fail.
    QVERIFY(t.indexOf("000102/001") < t.indexOf("000102/002"));
    // The last sheet must show real amounts, with no asterisk mask in their place.
    QVERIFY(!t.contains("***,***,***.**"));
}

void TestLn2::confirmacaoMarcaImpressa()
{
    const ChaveNota k = ln2Chave(502);
    // The second argument is the note as the list read it. Confirming compares against that
    // reading, so it has to be taken before the call.
    QVERIFY(ReimpressaoNota::confirmaImpressao(k, ln2Lida(502)));
    QCOMPARE(ln2Campo(502, "select FLGIMP from FatPed").toString(), QString("Sim"));
    QCOMPARE(ln2Campo(502, "select FLGATU from FatPed").toString(), QString("F"));
    QVERIFY(ln2Campo(502, "select DATA_IMPRESSAO from FatPed").isNull());
    // Already confirmed: nothing more is written.
    QVERIFY(!ReimpressaoNota::confirmaImpressao(k, ln2Lida(502)));
    // The posting of the issued note is not repeated.
    QCOMPARE(Database::scalar("select count(*) from FinCre").toInt(), 2);
}

void TestLn2::confirmacaoComOutraMesa_data()
{
    // Holds the set clause the other desk runs. The last two columns are what the note must
    // contain at the end, whether or not the confirmation was refused.
    QTest::addColumn<QString>("outraMesa");
    QTest::addColumn<QString>("recusa"); // empty: nothing to refuse
    QTest::addColumn<QString>("flgImp");
    QTest::addColumn<QString>("sitFat");
    QTest::newRow("cancelada") << "SITFAT = 'Cancelado'" << ReimpressaoNota::mensagemNotaAlterada() << "Nao"
                               << "Cancelado";
    QTest::newRow("marca de atualização") << "FLGATU = 'R'" << UpdateConflictError::alterado() << "Nao"
                                          << "Faturado";
    // Here the other desk has already written both marks that a confirmation writes, so the call
    // returns false without raising a conflict.
    QTest::newRow("confirmada lá") << "FLGIMP = 'Sim', FLGATU = 'F'" << QString() << "Sim" << "Faturado";
}

void TestLn2::confirmacaoComOutraMesa()
{
    QFETCH(QString, outraMesa);
    QFETCH(QString, recusa);
    QFETCH(QString, flgImp);
    QFETCH(QString, sitFat);
    // The list read the note; another desk changes it before this desk confirms the print.
    const QVariantMap lida = ln2Lida(502);
    {
        // The change is made through a separate connection after lida was read, which leaves that
        // reading out of date when the confirmation runs.
        SegundaConexao mesa;
        mesa.executa("update FatPed set " + outraMesa
                     + " where CODEMP = 1 and DTERES = '2026-12-01' and NUMRES = 502 and SEQLIB = 1 and SEQFAT = 1");
    }
    if (recusa.isEmpty()) {
        QVERIFY(!ReimpressaoNota::confirmaImpressao(ln2Chave(502), lida));
    } else {
        // Stays empty if nothing is thrown, so a confirmation that wrongly succeeds fails the
        // comparison with the expected message.
        QString texto;
        try {
            ReimpressaoNota::confirmaImpressao(ln2Chave(502), lida);
        } catch (const UpdateConflictError &e) {
            texto = QString::fromStdString(e.what());
        }
        QCOMPARE(texto, recusa);
    }
    QCOMPARE(ln2Campo(502, "select FLGIMP from FatPed").toString(), flgImp);
    QCOMPARE(ln2Campo(502, "select SITFAT from FatPed").toString(), sitFat);
}

// The class with Q_OBJECT is declared in this source file, so the moc output has to be included
// here, after the declaration.
QUARVEL_TEST_MAIN(TestLn2)
#include "tst_ln2.moc"
