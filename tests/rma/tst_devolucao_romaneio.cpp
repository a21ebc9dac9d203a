// Returns of the goods of an order release: the database's share (items made from the release,
// balances, refusals, postings of "Concluido" and "Cancelado"), the header's checks, and the list
// and entry driven by keys offscreen.

#include <memory>

#include <QApplication>
#include <QPointer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

#include "Respostas.h"
#include "ListaTeste.h"
#include "Teclado.h"
#include "TestDatabase.h"
#include "frame/TfmPreview.h"
#include "lookup/TfmPsqEst.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/report/ReportViewer.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/ModalRunner.h"
#include "rma/DevolucaoRomaneio.h"
#include "rma/RegistroRma.h"
#include "rma/TfmManDe1.h"
#include "rma/TfmManDep.h"
#include "services/ContextoLogin.h"
#include "services/Globais.h"

using namespace DevolucaoRomaneio;

namespace {

using teclado::ativa;
using teclado::tecla;
using teclado::digita;

// Order 501 of company 1 (10 Nov 2026): release 1 invoiced with two items (10 at 2,50 and 4 at
// 10,00), release 2 without items. Order 502: every item returned already. Order 504 on two
// dates.
const char *const FIXTURE = R"sql(
INSERT INTO GerEmp (CODEMP, APEEMP, NOMEMP, SIGUFE, CODFIL) VALUES (1, 'MATRIZ', 'Matriz de Teste', 'SP', 0);
INSERT INTO GerUsu (CODUSU, LOGUSU, NOMUSU, CODEMP, CODGUS) VALUES (7, 'DEVOL', 'Devolucao Teste', 1, 1);
INSERT INTO FinVen (CODVEN, APEVEN, NOMVEN) VALUES (2, 'MARCOS', 'Marcos Pereira');
INSERT INTO FinCli (CODCLI, NOMCLI, APECLI, CODVEN) VALUES (101, 'CLIENTE PAULISTA LTDA', 'PAULISTA', 2);
INSERT INTO EstPfa (CODPFA, TIPPFA, DSCPFA, INTFIN, ATUEST, MODPFA, LOCPFA) VALUES ('5.102', 'Saida', 'VENDA', 'Sim', 'Nao', 'Vendas', 'Mesmo Estado');
INSERT INTO PedRes (CODEMP, DTERES, NUMRES, UFERES, CODCLI, CODVEN, CODPFA, TIPPFA, MODPFA) VALUES (1, '2026-11-10', 501, 'SP', 101, 2, '5.102', 'Saida', 'Vendas');
INSERT INTO PedLib (CODEMP, DTERES, NUMRES, SEQLIB, DTELIB, CODCLI, SITLIB) VALUES (1, '2026-11-10', 501, 1, '2026-11-11', 101, 'Faturado');
INSERT INTO PedLib (CODEMP, DTERES, NUMRES, SEQLIB, DTELIB, CODCLI, SITLIB) VALUES (1, '2026-11-10', 501, 2, '2026-11-12', 101, 'Faturado');
INSERT INTO PedLb2 (CODEMP, DTERES, NUMRES, SEQLIB, SEQLB2, CODCLP, CODGRU, CODSUB, CODPRO, DESLB2, ULTQTS, VLQLB2) VALUES (1, '2026-11-10', 501, 1, 1, 'A', '001', '0001', '00001', 'PARAFUSO', 10, 2.5);
INSERT INTO PedLb2 (CODEMP, DTERES, NUMRES, SEQLIB, SEQLB2, CODCLP, CODGRU, CODSUB, CODPRO, DESLB2, ULTQTS, VLQLB2) VALUES (1, '2026-11-10', 501, 1, 2, 'A', '001', '0002', '00001', 'DOBRADICA', 4, 10);
INSERT INTO PedRe2 (CODEMP, DTERES, NUMRES, SEQRE2, CODCLP, CODGRU, CODSUB, CODPRO, QTDRE2, SLDRE2) VALUES (1, '2026-11-10', 501, 1, 'A', '001', '0001', '00001', 10, 0);
INSERT INTO PedRe2 (CODEMP, DTERES, NUMRES, SEQRE2, CODCLP, CODGRU, CODSUB, CODPRO, QTDRE2, SLDRE2) VALUES (1, '2026-11-10', 501, 2, 'A', '001', '0002', '00001', 4, 0);
INSERT INTO PedRes (CODEMP, DTERES, NUMRES, UFERES, CODCLI, CODVEN, CODPFA, TIPPFA) VALUES (1, '2026-11-10', 502, 'SP', 101, 2, '5.102', 'Saida');
INSERT INTO PedLib (CODEMP, DTERES, NUMRES, SEQLIB, CODCLI, SITLIB) VALUES (1, '2026-11-10', 502, 1, 101, 'Faturado');
INSERT INTO PedRe2 (CODEMP, DTERES, NUMRES, SEQRE2, CODCLP, CODGRU, CODSUB, CODPRO, QTDRE2, SLDRE2, QTFRE2) VALUES (1, '2026-11-10', 502, 1, 'A', '001', '0001', '00001', 3, 0, 3);
INSERT INTO PedRes (CODEMP, DTERES, NUMRES, UFERES, CODCLI, CODVEN) VALUES (1, '2026-10-01', 504, 'SP', 101, 2);
INSERT INTO PedRes (CODEMP, DTERES, NUMRES, UFERES, CODCLI, CODVEN) VALUES (1, '2026-11-05', 504, 'RJ', 101, 2);
)sql";

// Date of orders 501 and 502 in FIXTURE. An order is found by company, date and number together,
// so this constant and the '2026-11-10' literals in the SQL must change together.
const QDate kPedido(2026, 11, 10);

// Dereferences the parsed value without a check, so the text must be a valid number written with a
// dot: "2.5", not "2,5".
Decimal dec(const char *t) { return *Decimal::fromC(QString::fromLatin1(t)); }
// A value that yields no decimal becomes Decimal(), which the tests use as zero. A null column and
// a stored 0 therefore compare equal here.
Decimal decDe(const QVariant &v) { return Decimal::fromVariant(v).value_or(Decimal()); }

/// Whether a dialog answered through Respostas showed the text.
bool mostrou(const QString &texto)
{
    // Searches the whole record of messages, so a question can still be found after later dialogs.
    // The comparison is exact, down to trailing blanks and line breaks.
    for (const Respostas::Mensagem &m : Respostas::mostradas())
        if (m.texto() == texto)
            return true;
    return false;
}

QVariant valor(const QString &sql, const QVariantMap &p = {}) { return Database::scalar(sql, p); }

// Stores a new return of order 501 on each call, dated 20 Nov 2026 and made by user 7 of the
// fixture. Without an argument it takes release 1, the one with two items; a second call on that
// release gives sequence 2.
Chave nova(int seqLib = 1) { return insere(1, kPedido, 501, seqLib, QDate(2026, 11, 20), 7); }

// Reads an item straight from FatDe2, so the tests see the balances as stored and not as a form
// shows them. The result is a snapshot: after gravaItem or confirma it must be read again to see
// the new SldDe2 and QtdDe2.
Item item(const Chave &k, int seq)
{
    QSqlQuery q = Database::exec(QStringLiteral("Select UltQts, QtdRma, SldDe2, QtdDe2 From FatDe2 Where CodEmp = :E and DteRes"
                                                " = :D and NumRes = :N and SeqLib = :L and SeqDep = :S and SeqDe2 = :I"),
                                 {{"E", k.codEmp}, {"D", k.dteRes}, {"N", k.numRes}, {"L", k.seqLib}, {"S", k.seqDep}, {"I", seq}});
    // When no row matches, the item keeps its default values and no error is raised. A nonzero
    // quantity or a set seqDe2 is what tells that the row was found.
    Item i;
    if (q.next()) {
        i.seqDe2 = seq;
        i.ultQts = decDe(q.value(0));
        i.qtdRma = decDe(q.value(1));
        i.sldDe2 = decDe(q.value(2));
        i.qtdDe2 = decDe(q.value(3));
    }
    return i;
}

} // namespace

// Qt Test runs the private slots in the order declared here, and init and cleanup surround each
// test and each row of its _data slot. The first group calls the functions of DevolucaoRomaneio
// directly; the group after the blank line drives the list and the entry through keys, then checks
// the stored rows with item, le and valor.
class TestDevolucaoRomaneio : public QObject
{
    Q_OBJECT
private slots:
    // Runs once, before the first init, while the database is set up again for each test and each
    // data row.
    void initTestCase() { registraRma(); }
    void init();
    void cleanup();

    void novaDevolucaoTomaOsItensDaLiberacao();
    void quantidades_data();
    void quantidades();
    void bancoRecusaSemOCliente_data();
    void bancoRecusaSemOCliente();
    void saldoDeOutraDevolucao();
    void espaco_data();
    void espaco();
    void confirmaLancaNoPedido();
    void confirmadaNaoMuda();
    void exclusaoLevaOsItens();
    void cancelamentoDesfazLancamento();
    void cabecalho_data();
    void cabecalho();
    void pedidoPeloNumeroTomaOMaisRecente();

    void entradaPorTeclas();
    void quantidadeFracionadaNaoDigitada_data();
    void quantidadeFracionadaNaoDigitada();
    void liberacaoSemItensNaoGravaNada();
    void abreConcluidaFecha();
    void excluiPelaLista();
    void estoqueDaDevolucao_data();
    void estoqueDaDevolucao();
    void consultaEstoqueF4();

private:
    // Set by init and handed to listaTeste::encerra in cleanup, so no test keeps rows for the next
    // one.
    std::unique_ptr<TestDatabase> m_db;
    // Set only by the tests that open the list and null in the others. The QPointer also turns
    // null by itself if the list is deleted before cleanup.
    QPointer<TfmManDep> m_lista;
};

void TestDevolucaoRomaneio::init()
{
    // Each test and each data row starts from FIXTURE alone. The tests lean on this: they expect
    // the first return to be sequence 1, and some of their statements name no return key at all.
    m_db = listaTeste::inicia<TfmManDep>(FIXTURE, QStringLiteral("DEVOL"), false);
}

void TestDevolucaoRomaneio::cleanup()
{
    // The lambda removes entries that a test left open, for instance after a failed check. It asks
    // for the open editor again after each delete, and the loop ends when none is left.
    listaTeste::encerra(m_lista, m_db, [] {
        while (TfmManDe1 *e = TfmManDep::editorAberto())
            delete e;
    });
}

void TestDevolucaoRomaneio::novaDevolucaoTomaOsItensDaLiberacao()
{
    const Chave k = nova();
    QCOMPARE(k.seqDep, 1);
    const std::optional<Cabecalho> c = le(k);
    QVERIFY(c);
    QCOMPARE(c->sitDep, NaoConcluido);
    // Release 1 has two PedLb2 rows in the fixture, and each became an item of the return.
    QCOMPARE(c->qtiDep, 2);
    QCOMPARE(c->codCli, 101);
    QCOMPARE(c->codVen, 2);
    // Both flags follow profile 5.102 of the order, which has INTFIN 'Sim' and ATUEST 'Nao'. With
    // the second one off, confirming this return posts no stock.
    QVERIFY(c->intFin);
    QVERIFY(!c->atuEst);
    const Item a = item(k, 1), b = item(k, 2);
    // The opening balance is the quantity of the release item, ULTQTS: 10 for the first and 4 for
    // the second.
    QCOMPARE(a.sldDe2, dec("10"));
    QCOMPARE(b.sldDe2, dec("4"));
    QCOMPARE(a.qtdDe2, Decimal());
    // A second return of the same release is the next sequence.
    QCOMPARE(nova().seqDep, 2);
}

void TestDevolucaoRomaneio::quantidades_data()
{
    QTest::addColumn<QString>("ult");
    QTest::addColumn<QString>("rma");
    QTest::addColumn<QString>("recusa");
    QTest::addColumn<QString>("total"); // TOTGER after the write
    // Item 1 costs 2.50 each, so 10 units give 25.00. An empty "recusa" column marks a row that
    // must be accepted.
    QTest::newRow("todo o saldo") << "10" << "0" << "" << "25.00";
    // The RMA quantity is a part of what came back, not an addition to it: 6 units with 2 in RMA
    // are still worth 6 x 2.50 = 15.00.
    QTest::newRow("parte com RMA") << "6" << "2" << "" << "15.00";
    // The limit itself is allowed: all 5 returned units may go to RMA.
    QTest::newRow("RMA igual ao devolvido") << "5" << "5" << "" << "12.50";
    QTest::newRow("acima do saldo") << "11" << "0" << "Quantidade Informada Maior que o Saldo a Devolver." << "0.00";
    QTest::newRow("RMA acima do devolvido") << "5" << "6" << "Quantidade em RMA Maior que a Quantidade Devolvida." << "0.00";
    // With -1 returned and 0 in RMA, the RMA part is also greater than the quantity returned. The
    // expected text shows that the sign has to be tested before the RMA comparison.
    QTest::newRow("negativa") << "-1" << "0" << "Quantidade Informada não Pode ser Negativa." << "0.00";
}

void TestDevolucaoRomaneio::quantidades()
{
    QFETCH(QString, ult);
    QFETCH(QString, rma);
    QFETCH(QString, recusa);
    QFETCH(QString, total);
    const Chave k = nova();
    const Item lido = item(k, 1);
    const Decimal u = *Decimal::fromC(ult), r = *Decimal::fromC(rma);
    // The same rule is exercised twice: recusaQuantidades only gives the message, and gravaItem
    // below must throw RefusedValueError with the same text.
    QCOMPARE(recusaQuantidades(lido, u, r), recusa);
    try {
        gravaItem(k, lido, u, r);
        // Reached only when the write went through, so a row that expects a refusal fails here if
        // gravaItem accepts it.
        QVERIFY(recusa.isEmpty());
    } catch (const RefusedValueError &e) {
        QCOMPARE(QString::fromUtf8(e.what()), recusa);
    }
    // The total is read from the stored header. After a refused write it must still be 0.00, which
    // shows that nothing was written in part.
    QCOMPARE(le(k)->totGer, *Decimal::fromC(total));
    if (recusa.isEmpty()) {
        const Item depois = item(k, 1);
        QCOMPARE(depois.ultQts, u);
        QCOMPARE(depois.qtdRma, r);
        // Only the returned quantity lowers the balance: 6 units with 2 in RMA leave 10 - 6 = 4.
        QCOMPARE(depois.sldDe2, dec("10") - u);
    }
}

// What the client checks, the database refuses too: a write that skips the client cannot
// return more than the release has, put more into RMA than came back, or touch a closed return.
void TestDevolucaoRomaneio::bancoRecusaSemOCliente_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("mensagem");
    // The statements filter by item number at most and name no return, which works because the
    // test stores a single one before running them.
    QTest::newRow("acima do saldo") << "Update FatDe2 Set UltQts = 11 Where SeqDe2 = 1"
                                    << "Quantidade Informada Maior que o Saldo a Devolver.";
    QTest::newRow("RMA acima") << "Update FatDe2 Set UltQts = 2, QtdRma = 3 Where SeqDe2 = 1"
                               << "Quantidade em RMA Maior que a Quantidade Devolvida.";
    // A return has to be "Concluido" before it can become "Cancelado"; here the update tries to go
    // there straight from the initial state.
    QTest::newRow("estado pulado") << "Update FatDep Set SitDep = 'Cancelado'"
                                   << "Operação não Pode ser Realizada. Situação da Devolução Alterada.";
}

void TestDevolucaoRomaneio::bancoRecusaSemOCliente()
{
    QFETCH(QString, sql);
    QFETCH(QString, mensagem);
    nova();
    try {
        // The transaction and its commit are inside the try, so a refusal is caught whether it
        // comes from the statement or from the commit.
        TransactionScope t;
        Database::exec(sql);
        t.commit();
        QFAIL("aceito");
    } catch (const DbError &e) {
        // Looks for the message within the error text, since a database error can carry more than
        // the message itself.
        QVERIFY2(QString::fromUtf8(e.what()).contains(mensagem), e.what());
    }
    // The refused statement must leave no trace: no quantity on either item and the state as it
    // was.
    QCOMPARE(valor("Select Sum(UltQts) From FatDe2").toInt(), 0);
    QCOMPARE(valor("Select SitDep From FatDep").toString(), NaoConcluido);
}

// The bound is what the release still has: another return not cancelled keeps what it took.
void TestDevolucaoRomaneio::saldoDeOutraDevolucao()
{
    const Chave primeira = nova();
    gravaItem(primeira, item(primeira, 1), dec("3"), Decimal());
    confirma(primeira, QStringLiteral("PRIMEIRA"));
    const Chave segunda = nova();
    const Item lido = item(segunda, 1);
    // QtdDe2 is what has come back over the returns not cancelled, this one included. It starts at
    // the 3 of the first return and becomes 3 + 7 = 10 once this one takes 7.
    QCOMPARE(lido.qtdDe2, dec("3"));
    QCOMPARE(lido.sldDe2, dec("7"));
    // The release had 10 and the first return took 3, so 8 is one above the 7 still free.
    QCOMPARE(recusaQuantidades(lido, dec("8"), Decimal()), QStringLiteral("Quantidade Informada Maior que o Saldo a Devolver."));
    QVERIFY_THROWS_EXCEPTION(RefusedValueError, gravaItem(segunda, lido, dec("8"), Decimal()));
    gravaItem(segunda, lido, dec("7"), Decimal());
    QCOMPARE(item(segunda, 1).sldDe2, Decimal());
    QCOMPARE(item(segunda, 1).qtdDe2, dec("10"));
    // Once the first is cancelled, its quantity is free again.
    cancela(primeira, QStringLiteral("ERRO"), 7);
    const Chave terceira = nova();
    // The second return was never confirmed, yet its 7 units count: 10 - 7 = 3. A return holds its
    // quantity from the moment the item is written, not from its confirmation.
    QCOMPARE(item(terceira, 1).sldDe2, dec("3"));
}

void TestDevolucaoRomaneio::espaco_data()
{
    QTest::addColumn<QString>("ult");
    QTest::addColumn<QString>("sld");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("primeira: todo o saldo") << "0" << "10" << "10";
    QTest::newRow("soma o saldo ao que ja tem") << "4" << "6" << "10";
    // The balance is already used up, so Space works as a switch: the first press takes 10 and
    // leaves 0, and the next one gives back 0.
    QTest::newRow("sem saldo: zera") << "10" << "0" << "0";
    // A balance below zero is treated like an empty one. Adding it would give 3 - 1 = 2, which is
    // not what is expected.
    QTest::newRow("saldo negativo: zera") << "3" << "-1" << "0";
}

// Works on an Item filled by hand, with no stored return behind it: quantidadeEspaco needs just
// the quantity already in the item and its balance.
void TestDevolucaoRomaneio::espaco()
{
    QFETCH(QString, ult);
    QFETCH(QString, sld);
    QFETCH(QString, esperado);
    Item i;
    i.seqDe2 = 1;
    i.ultQts = *Decimal::fromC(ult);
    i.sldDe2 = *Decimal::fromC(sld);
    QCOMPARE(quantidadeEspaco(i), *Decimal::fromC(esperado));
}

void TestDevolucaoRomaneio::confirmaLancaNoPedido()
{
    const Chave k = nova();
    gravaItem(k, item(k, 1), dec("6"), dec("2"));
    // A remark made of blanks counts as missing, and the refusal leaves the return open, so the
    // confirmation can be tried again with a real text.
    QVERIFY_THROWS_EXCEPTION(RefusedValueError, confirma(k, QStringLiteral("   ")));
    QCOMPARE(le(k)->sitDep, NaoConcluido);
    confirma(k, QStringLiteral("CLIENTE DEVOLVEU"));
    QCOMPARE(le(k)->sitDep, Concluido);
    QCOMPARE(le(k)->obsDep, QStringLiteral("CLIENTE DEVOLVEU"));
    // The order item gets the whole returned quantity, 6, without taking off the 2 units in RMA.
    QCOMPARE(decDe(valor("Select QtfRe2 From PedRe2 Where NumRes = 501 and SeqRe2 = 1")), dec("6"));
    // Nothing was returned of item 2. The fixture gives its QTFRE2 no value, hence the Coalesce
    // before comparing with zero.
    QCOMPARE(decDe(valor("Select Coalesce(QtfRe2, 0) From PedRe2 Where NumRes = 501 and SeqRe2 = 2")), Decimal());
}

// The state is read again: a confirmation of a return confirmed meanwhile, or a change of its
// items, is refused and changes nothing.
void TestDevolucaoRomaneio::confirmadaNaoMuda()
{
    const Chave k = nova();
    const Item lido = item(k, 1);
    gravaItem(k, lido, dec("2"), Decimal());
    confirma(k, QStringLiteral("UMA"));
    // A state that has moved on raises UpdateConflictError, unlike an unacceptable value such as a
    // blank remark, which raises RefusedValueError.
    QVERIFY_THROWS_EXCEPTION(UpdateConflictError, confirma(k, QStringLiteral("OUTRA")));
    QCOMPARE(le(k)->obsDep, QStringLiteral("UMA"));
    // The item is read afresh and 3 is well within the release's 10, so the closed state of the
    // return is what causes the refusal.
    QVERIFY_THROWS_EXCEPTION(DbError, gravaItem(k, item(k, 1), dec("3"), Decimal()));
    QCOMPARE(item(k, 1).ultQts, dec("2"));
    // Still 2 and not 4: the refused second confirmation posted nothing more to the order.
    QCOMPARE(decDe(valor("Select QtfRe2 From PedRe2 Where NumRes = 501 and SeqRe2 = 1")), dec("2"));
}

void TestDevolucaoRomaneio::exclusaoLevaOsItens()
{
    const Chave k = nova();
    const Chave outra = nova();
    gravaItem(outra, item(outra, 1), dec("1"), Decimal());
    confirma(outra, QStringLiteral("FICA"));
    // This return is not confirmed yet, so it can be deleted, and its items go with it. The other
    // one is confirmed and must be refused below, keeping both of its items.
    exclui(k);
    QVERIFY(!le(k));
    QCOMPARE(valor("Select Count(*) From FatDe2 Where SeqDep = 1").toInt(), 0);
    QVERIFY_THROWS_EXCEPTION(RefusedValueError, exclui(outra));
    QCOMPARE(valor("Select Count(*) From FatDe2 Where SeqDep = 2").toInt(), 2);
}

void TestDevolucaoRomaneio::cancelamentoDesfazLancamento()
{
    const Chave k = nova();
    gravaItem(k, item(k, 2), dec("4"), dec("1"));
    confirma(k, QStringLiteral("OK"));
    QCOMPARE(decDe(valor("Select QtfRe2 From PedRe2 Where NumRes = 501 and SeqRe2 = 2")), dec("4"));
    // The cancellation needs a reason just as the confirmation needs a remark, and blanks do not
    // count as one.
    QVERIFY_THROWS_EXCEPTION(RefusedValueError, cancela(k, QStringLiteral(" "), 7));
    cancela(k, QStringLiteral("DIGITADA ERRADA"), 7);
    // The reason goes to ObsCft, with the user, date and time of the cancellation beside it.
    QSqlQuery q = Database::exec("Select SitDep, ObsCft, UsuCft, DtcDep, HrcDep From FatDep");
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), Cancelado);
    QCOMPARE(q.value(1).toString(), QStringLiteral("DIGITADA ERRADA"));
    QCOMPARE(q.value(2).toInt(), 7);
    QCOMPARE(q.value(3).toDate(), QDate::currentDate());
    // Only the length of the time text is checked, as its value differs from run to run.
    QCOMPARE(q.value(4).toString().size(), 8);
    // The 4 units posted by the confirmation are taken off the order item again, which returns to
    // zero.
    QCOMPARE(decDe(valor("Select QtfRe2 From PedRe2 Where NumRes = 501 and SeqRe2 = 2")), Decimal());
    // Cancelled once: a second cancellation is refused, nothing posted twice.
    QVERIFY_THROWS_EXCEPTION(UpdateConflictError, cancela(k, QStringLiteral("DE NOVO"), 7));
    QCOMPARE(decDe(valor("Select QtfRe2 From PedRe2 Where NumRes = 501 and SeqRe2 = 2")), Decimal());
}

void TestDevolucaoRomaneio::cabecalho_data()
{
    QTest::addColumn<int>("empresa");
    QTest::addColumn<int>("pedido");
    QTest::addColumn<QDate>("data");
    QTest::addColumn<int>("liberacao");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("campo");
    const QString obrigatorio = QStringLiteral("Campo de Preenchimento Obrigatorio não Informado.");
    QTest::newRow("sem empresa") << 0 << 501 << kPedido << 1 << obrigatorio << "CODEMP";
    // Order 501 does not exist under company 9 either. The company message is expected, so the
    // company has to be checked before the order.
    QTest::newRow("empresa desconhecida") << 9 << 501 << kPedido << 1 << "Empresa Informada não Encontrada." << "CODEMP";
    QTest::newRow("sem pedido") << 1 << 0 << kPedido << 1 << obrigatorio << "NUMRES";
    // The number exists, but on 10 November. The date is part of the order's key, and a number
    // alone is not enough here.
    QTest::newRow("pedido de outra data") << 1 << 501 << QDate(2026, 11, 11) << 1 << "Pedido Informado não Encontrado."
                                          << "NUMRES";
    // Order 502 has 3 units ordered (QTDRE2) and 3 already returned (QTFRE2), which leaves nothing
    // for a new return.
    QTest::newRow("pedido sem saldo") << 1 << 502 << kPedido << 1 << "Pedido sem Saldos para novas Devoluções."
                                      << "NUMRES";
    QTest::newRow("sem liberacao") << 1 << 501 << kPedido << 0 << obrigatorio << "SEQLIB";
    QTest::newRow("liberacao desconhecida") << 1 << 501 << kPedido << 9 << "Liberação não Encontrada para o Pedido."
                                            << "SEQLIB";
    QTest::newRow("certo") << 1 << 501 << kPedido << 1 << "" << "";
}

void TestDevolucaoRomaneio::cabecalho()
{
    QFETCH(int, empresa);
    QFETCH(int, pedido);
    QFETCH(QDate, data);
    QFETCH(int, liberacao);
    QFETCH(QString, mensagem);
    QFETCH(QString, campo);
    // The refusal names the header column at fault along with the message; both are empty when the
    // header is accepted.
    const Recusa r = confereCabecalho(empresa, pedido, data, liberacao, QDate::currentDate());
    QCOMPARE(r.mensagem, mensagem);
    QCOMPARE(r.campo, campo);
}

void TestDevolucaoRomaneio::pedidoPeloNumeroTomaOMaisRecente()
{
    const Pedido p = pedidoPorNumero(1, 504);
    QVERIFY(p.existe);
    // Order number 504 exists on 1 October (SP) and on 5 November (RJ). The lookup by number alone
    // takes the later one, while the lookup with a date below still reaches the earlier one.
    QCOMPARE(p.dteRes, QDate(2026, 11, 5));
    QCOMPARE(p.ufeRes, QStringLiteral("RJ"));
    QCOMPARE(pedido(1, QDate(2026, 10, 1), 504).ufeRes, QStringLiteral("SP"));
    QVERIFY(!pedidoPorNumero(1, 999).existe);
}

// ------------------------------------------------------------ the forms

void TestDevolucaoRomaneio::entradaPorTeclas()
{
    m_lista = new TfmManDep;
    m_lista->show();
    tecla(m_lista, Qt::Key_F4);
    TfmManDe1 *ed = TfmManDep::editorAberto();
    QVERIFY(ed);
    ativa(ed);
    QCOMPARE(ed->EdCodEmp->text(), QStringLiteral("1"));
    QCOMPARE(QApplication::focusWidget(), ed->EdCodEmp);
    // The proposed company is replaced by what is typed, not added to.
    QTest::keyClicks(ed->EdCodEmp, QStringLiteral("1"));
    QCOMPARE(ed->EdCodEmp->text(), QStringLiteral("1"));
    tecla(ed->EdCodEmp, Qt::Key_Return);
    digita(ed->EdNumRes, QStringLiteral("501"));
    tecla(ed->EdNumRes, Qt::Key_Return);
    // Leaving the number box fills in the date of the order found by that number.
    QCOMPARE(ed->EdDteRes->text(), QStringLiteral("10/11/2026"));
    tecla(ed->EdDteRes, Qt::Key_Return);
    QCOMPARE(ed->pnNomCli->text(), QStringLiteral("CLIENTE PAULISTA LTDA"));
    // Nothing is typed here: the release the entry offers is accepted as it stands. The two items
    // loaded afterwards show that it is release 1.
    tecla(ed->EdSeqLib, Qt::Key_Return);
    tecla(ed->EdDteDep, Qt::Key_Return);
    // The header left: stored, its items shown, the focus on them.
    QVERIFY(ed->chave().valida());
    QCOMPARE(QApplication::focusWidget(), ed->grDe2);
    QCOMPARE(ed->FatDe2->recordCount(), 2);
    // Once the return is stored, its header boxes are closed, because they make up the key its
    // items are already stored under.
    QVERIFY(!ed->EdCodEmp->isEnabled());

    // Enter on the first item: 6 back, 2 of them to RMA; leaving the row writes them.
    tecla(ed->grDe2, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), ed->EdUltQts);
    digita(ed->EdUltQts, QStringLiteral("6"));
    tecla(ed->EdUltQts, Qt::Key_Return);
    digita(ed->EdQtdRma, QStringLiteral("2"));
    tecla(ed->EdQtdRma, Qt::Key_Return);
    // Read from the database, which shows that leaving the row stored the quantities and did not
    // merely display them.
    QCOMPARE(item(ed->chave(), 1).ultQts, dec("6"));
    QCOMPARE(item(ed->chave(), 1).qtdRma, dec("2"));
    QVERIFY(!ed->EdUltQts->isEnabled());
    // Space on the second item: its whole balance.
    QCOMPARE(ed->FatDe2->value("SEQDE2").toInt(), 2);
    tecla(ed->grDe2, Qt::Key_Space);
    QCOMPARE(item(ed->chave(), 2).ultQts, dec("4"));
    // The total is 6 x 2.50 + 4 x 10.00 = 55.00, shown with a decimal comma.
    QVERIFY(ed->pnTotDep->text().contains(QStringLiteral("55,00")));

    // F12 on the grid: the remark, then the question.
    const Chave k = ed->chave();
    // Answers have to be queued before the key that needs them, because the dialogs are modal and
    // the key press does not return until they close. They are queued in the order of the dialogs:
    // the remark first, then the question.
    Respostas::responde([](QDialog *d) {
        auto *de2 = qobject_cast<TfmManDe2 *>(d);
        QVERIFY(de2);
        Respostas::teclas(de2->EdObsDep, QStringLiteral("mercadoria avariada"));
        de2->bConfirmar->click();
    });
    Respostas::sim();
    tecla(ed->grDe2, Qt::Key_F12);
    // The entry closes itself after the confirmation, so ed must not be used from here on; its key
    // was copied to k beforehand for this reason.
    QTRY_VERIFY(!TfmManDep::editorAberto());
    // The list stands on the return the entry ended on.
    QCOMPARE(chaveDe(*m_lista->FatDep), k);
    QVERIFY(mostrou(QStringLiteral("Confirma a Entrada dos Itens ? ")));
    QCOMPARE(le(k)->sitDep, Concluido);
    // Typed in small letters and stored in capitals.
    QCOMPARE(le(k)->obsDep, QStringLiteral("MERCADORIA AVARIADA"));
    QCOMPARE(le(k)->totGer, dec("55"));

    // The list stands on it (of any date: the order's number selects it).
    digita(m_lista->EdPsqNumRes, QStringLiteral("501"));
    m_lista->bSelecionar->click();
    QCOMPARE(m_lista->FatDep->recordCount(), 1);
    QCOMPARE(m_lista->pnSitDep->text(), Concluido);

    // F5: the summary in the preview.
    QStringList textos;
    // The texts are collected while the preview is open, because its document is reached through
    // the dialog. Rejecting the dialog then lets the F5 key press return.
    Respostas::responde([&](QDialog *d) {
        auto *p = qobject_cast<TfmPreview *>(d);
        QVERIFY(p && p->ppViewer->document());
        textos = p->ppViewer->document()->texts(0);
        d->reject();
    });
    tecla(m_lista, Qt::Key_F5);
    const QString impresso = textos.join(QLatin1Char('\n'));
    // Pieces that the printed summary must contain. The client's code is padded to seven digits,
    // so 101 prints as 0000101, and the item's code joins group, subgroup and product with dots.
    for (const char *e : {"Devolução de Romaneios", "Crédito Disponibilizado", "55,00", "MERCADORIA AVARIADA", "001.0001.00001",
                          "PARAFUSO", "DOBRADICA", "0000101-PAULISTA"})
        QVERIFY2(impresso.contains(QString::fromUtf8(e)), e);

    // F6 on the confirmed one: the cancellation with its reason.
    Respostas::responde([](QDialog *d) {
        // F6 depends on the state of the current return: a confirmed one asks for a reason and is
        // cancelled, while an open one is deleted, as excluiPelaLista shows.
        auto *cdp = qobject_cast<TfmManCdp *>(d);
        QVERIFY(cdp);
        Respostas::teclas(cdp->EdObsCft, QStringLiteral("lancada errada"));
        cdp->bConfirmar->click();
    });
    Respostas::sim();
    tecla(m_lista, Qt::Key_F6);
    QVERIFY(mostrou(QStringLiteral("Deseja Realmente Cancelar a Nota Fiscal ? \n \n Ao Confirmar Ocorrerão os Seguintes "
                                   "Lançamentos :\n \n\n \n . Cancelamento de Creditos Gerados ao Cliente.")));
    QCOMPARE(le(k)->sitDep, Cancelado);
    QCOMPARE(m_lista->pnSitDep->text(), Cancelado);
    // Cancelled: F6 refuses.
    Respostas::ok();
    tecla(m_lista, Qt::Key_F6);
    QCOMPARE(Respostas::ultima().texto(), QStringLiteral("Operação não Pode ser Realizada. Devolução já Cancelada."));
}

// A release without items: nothing stored, no blank row to fill.
void TestDevolucaoRomaneio::liberacaoSemItensNaoGravaNada()
{
    // An empty key opens the entry for a new return. The company is left as proposed, so typing
    // begins at the order number.
    auto *ed = new TfmManDe1({});
    ed->show();
    ativa(ed);
    digita(ed->EdNumRes, QStringLiteral("501"));
    tecla(ed->EdNumRes, Qt::Key_Return);
    tecla(ed->EdDteRes, Qt::Key_Return);
    // Release 2 exists in PedLib but has no PedLb2 rows, so it passes the header's checks and is
    // stopped only when its items are needed.
    digita(ed->EdSeqLib, QStringLiteral("2"));
    tecla(ed->EdSeqLib, Qt::Key_Return);
    Respostas::ok();
    tecla(ed->EdDteDep, Qt::Key_Return);
    QCOMPARE(Respostas::ultima().texto(), QStringLiteral("Liberação sem Itens para Devolução."));
    QCOMPARE(valor("Select Count(*) From FatDep").toInt(), 0);
    QVERIFY(!ed->chave().valida());
    // The focus goes back to the release, the box to change, and the entry stays open without a
    // key.
    QCOMPARE(ed->focusWidget(), ed->EdSeqLib);
    Respostas::sim();
    ed->close();
}

void TestDevolucaoRomaneio::quantidadeFracionadaNaoDigitada_data()
{
    QTest::addColumn<QString>("ult"); ///< typed into "Devolver"; empty: left as shown
    QTest::addColumn<QString>("rma"); ///< typed into "RMA"; empty: left as shown
    QTest::addColumn<QString>("ultGravada");
    QTest::addColumn<QString>("rmaGravada");
    // The item's whole balance of 2,5 is in the return; the row shows whole numbers.
    QTest::newRow("só o RMA digitado") << "" << "1" << "2.5" << "1";
    QTest::newRow("nada digitado") << "" << "" << "2.5" << "0";
    // A typed whole number replaces the quantity, fraction included: 2.5 becomes 2.
    QTest::newRow("Devolver digitado") << "2" << "" << "2" << "0";
}

// Enter on an item and leaving its row writes what was typed; a box left as shown keeps the
// item's quantity with its fraction.
void TestDevolucaoRomaneio::quantidadeFracionadaNaoDigitada()
{
    QFETCH(QString, ult);
    QFETCH(QString, rma);
    QFETCH(QString, ultGravada);
    QFETCH(QString, rmaGravada);
    // Must come before nova(), since the items of the return take their balance from the release
    // at that moment. Item 2 goes from 4 to 2.5.
    Database::exec("Update PedLb2 Set UltQts = 2.5 Where NumRes = 501 and SeqLib = 1 and SeqLb2 = 2");
    const Chave k = nova();
    auto *ed = new TfmManDe1(k);
    ed->show();
    ativa(ed);
    QVERIFY(ed->FatDe2->locate(QStringLiteral("SEQDE2"), 2));
    ed->grDe2->setFocus();
    // Space writes the whole balance with its fraction, which gives the 2.5 that the following
    // keys must not round.
    tecla(ed->grDe2, Qt::Key_Space);
    QCOMPARE(item(k, 2).ultQts, dec("2.5"));
    // Puts the cursor on item 2 again, whichever row Space left current.
    QVERIFY(ed->FatDe2->locate(QStringLiteral("SEQDE2"), 2));
    tecla(ed->grDe2, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), ed->EdUltQts);
    if (!ult.isEmpty())
        digita(ed->EdUltQts, ult);
    tecla(ed->EdUltQts, Qt::Key_Return);
    if (!rma.isEmpty())
        digita(ed->EdQtdRma, rma);
    tecla(ed->EdQtdRma, Qt::Key_Return);
    // The closed boxes show that the row was left and so written. Without this check, the row
    // where nothing is typed would pass on the 2.5 that Space had stored earlier.
    QVERIFY(!ed->EdUltQts->isEnabled());
    QCOMPARE(item(k, 2).ultQts, dec(qPrintable(ultGravada)));
    QCOMPARE(item(k, 2).qtdRma, dec(qPrintable(rmaGravada)));
    delete ed;
}

void TestDevolucaoRomaneio::abreConcluidaFecha()
{
    const Chave k = nova();
    gravaItem(k, item(k, 1), dec("1"), Decimal());
    confirma(k, QStringLiteral("X"));
    // Held by a QPointer because the entry deletes itself after refusing the confirmed return. The
    // check below has to wait for that, so it retries while events are processed.
    QPointer<TfmManDe1> ed = new TfmManDe1(k);
    Respostas::ok();
    ed->show();
    QTRY_VERIFY(!ed);
    QCOMPARE(Respostas::ultima().texto(), QStringLiteral("Operação não Pode ser Realizada. Devolução já Concluida."));
}

void TestDevolucaoRomaneio::excluiPelaLista()
{
    const Chave k = nova();
    // nova() dates the return 20 Nov 2026. It is moved to the current day so that the list shows
    // it when opened with no selection typed.
    Database::exec("Update FatDep Set DteDep = Current_Date");
    m_lista = new TfmManDep;
    m_lista->show();
    QCOMPARE(m_lista->FatDep->recordCount(), 1);
    // The first F6 is answered "no" and must leave the return in place; the second, answered
    // "yes", deletes it with its items and empties the list.
    Respostas::nao();
    tecla(m_lista, Qt::Key_F6);
    QCOMPARE(Respostas::ultima().texto(), QStringLiteral("Confirma a Exclusão do Processo de Devolução ?"));
    QVERIFY(le(k));
    Respostas::sim();
    tecla(m_lista, Qt::Key_F6);
    QVERIFY(!le(k));
    QCOMPARE(valor("Select Count(*) From FatDe2").toInt(), 0);
    QCOMPARE(m_lista->FatDep->recordCount(), 0);
}

void TestDevolucaoRomaneio::estoqueDaDevolucao_data()
{
    QTest::addColumn<QString>("atuEst");
    QTest::addColumn<bool>("lanca");
    QTest::newRow("perfil atualiza o estoque") << "Sim" << true;
    QTest::newRow("perfil sem estoque") << "Nao" << false;
}

// A confirmed return brings its items back to the stock of the item's company (the RMA part to
// QTDRMA) once; its cancellation takes back what was posted, and nothing else.
void TestDevolucaoRomaneio::estoqueDaDevolucao()
{
    QFETCH(QString, atuEst);
    QFETCH(bool, lanca);
    // Set before the return is made, because the stock flag is already in its header right after
    // nova().
    Database::exec("Update EstPfa Set AtuEst = :A Where CodPfa = '5.102'", {{"A", atuEst}});
    // Only item 1 gets a stock row, with 5 units. Item 2 has none, so its confirmation must also
    // cope with a missing row.
    Database::exec("Insert Into EstQte (CodEmp, CodClp, CodGru, CodSub, CodPro, QtdQte, QtdRma)"
                   " Values (1, 'A', '001', '0001', '00001', 5, 0)");
    // Gives the pair QtdQte and QtdRma. A missing row gives two zeros, just like a row holding
    // zeros, which is why the case without stock posting counts the rows instead.
    auto estoque = [](const char *sub) {
        QSqlQuery q = Database::exec(QStringLiteral("Select QtdQte, QtdRma From EstQte Where CodEmp = 1 and CodClp = 'A'"
                                                    " and CodGru = '001' and CodSub = :S and CodPro = '00001'"),
                                     {{"S", QString::fromLatin1(sub)}});
        return q.next() ? QPair<Decimal, Decimal>(decDe(q.value(0)), decDe(q.value(1))) : QPair<Decimal, Decimal>();
    };
    const Chave k = nova();
    gravaItem(k, item(k, 1), dec("6"), dec("2"));
    gravaItem(k, item(k, 2), dec("4"), dec("1"));
    // Writing the items moves no stock; only the confirmation does.
    QCOMPARE(estoque("0001"), qMakePair(dec("5"), Decimal()));
    confirma(k, QStringLiteral("CLIENTE DEVOLVEU"));
    if (lanca) {
        // Of the 6 units back, 2 go to QTDRMA and the other 4 to QTDQTE: 5 + 4 = 9.
        QCOMPARE(estoque("0001"), qMakePair(dec("9"), dec("2")));
        // The missing stock row is created from nothing: 4 back with 1 in RMA gives 3 and 1.
        QCOMPARE(estoque("0002"), qMakePair(dec("3"), dec("1")));
        // One posting per item is recorded, and an empty EstLan marks the ones not yet undone.
        QCOMPARE(valor("Select Count(*) From FatDepLan Where EstLan is null").toInt(), 2);
    } else {
        QCOMPARE(estoque("0001"), qMakePair(dec("5"), Decimal()));
        QCOMPARE(valor("Select Count(*) From EstQte Where CodSub = '0002'").toInt(), 0);
        QCOMPARE(valor("Select Count(*) From FatDepLan").toInt(), 0);
    }
    // A second confirmation is refused and posts nothing again.
    QVERIFY_THROWS_EXCEPTION(UpdateConflictError, confirma(k, QStringLiteral("OUTRA VEZ")));
    QCOMPARE(estoque("0001").first, lanca ? dec("9") : dec("5"));
    cancela(k, QStringLiteral("DIGITADA ERRADA"), 7);
    // With posting, 9 - 4 = 5 and 2 - 2 = 0. Without it nothing had been added, and the
    // cancellation must leave the same 5 alone.
    QCOMPARE(estoque("0001"), qMakePair(dec("5"), Decimal()));
    if (lanca) {
        QCOMPARE(estoque("0002"), qMakePair(Decimal(), Decimal()));
        // The cancellation fills EstLan on both postings and keeps their rows, so a posting
        // already undone can be told from one still in force.
        QCOMPARE(valor("Select Count(*) From FatDepLan Where EstLan is null").toInt(), 0);
        QCOMPARE(valor("Select Count(*) From FatDepLan").toInt(), 2);
    }
    QVERIFY_THROWS_EXCEPTION(UpdateConflictError, cancela(k, QStringLiteral("DE NOVO"), 7));
    QCOMPARE(estoque("0001"), qMakePair(dec("5"), Decimal()));
}

// F4 opens the stock inquiry on the current item's group, subgroup and code; it selects on a
// return opened to be continued, and only shows once a header field was typed in.
void TestDevolucaoRomaneio::consultaEstoqueF4()
{
    // The products are registered under class '1' although the release items carry class 'A'. The
    // inquiry finds them by group, subgroup and code within its own class filter, not by the
    // item's class.
    Database::exec("INSERT INTO EstPro (CODCLP, CODGRU, CODSUB, CODPRO, DSCPRO, FLBPRO) VALUES ('1', '001', '0001', '00001', 'PARAFUSO', ' ')");
    Database::exec("INSERT INTO EstPro (CODCLP, CODGRU, CODSUB, CODPRO, DSCPRO, FLBPRO) VALUES ('1', '001', '0002', '00001', 'DOBRADICA', ' ')");
    QString modo;
    QStringList listados;
    auto consulta = [&](QDialog *d) {
        auto *est = qobject_cast<TfmPsqEst *>(d);
        QVERIFY(est);
        // Joins the mode and the class filter in one text: "S1" means the inquiry can select
        // within class 1, and "N1" that it only shows.
        modo = est->ModoSelecao + est->CodClpFiltro;
        // The same lambda answers both inquiries of this test, so the list from the first must not
        // mix with the second.
        listados.clear();
        est->EstPro->fetchAll();
        for (est->EstPro->first(); !est->EstPro->eof(); est->EstPro->next())
            listados << est->EstPro->value(QStringLiteral("DSCPRO")).toString().trimmed();
        d->reject();
    };
    const Chave k = nova();
    QPointer<TfmManDe1> ed = new TfmManDe1(k);
    ed->show();
    ativa(ed);
    QCOMPARE(ed->pnDica->text(), QStringLiteral("F1-Iniciais"));
    ed->grDe2->setFocus();
    QCOMPARE(ed->FatDe2->value("SEQDE2").toInt(), 1);
    ModalRunner::enqueue(consulta);
    tecla(ed->grDe2, Qt::Key_F4);
    // Nothing pending means the dialog really opened and used its answer. Otherwise modo and
    // listados would still hold older values.
    QCOMPARE(ModalRunner::pending(), 0);
    QCOMPARE(modo, QStringLiteral("S1"));
    // Both products have code 00001 in group 001. Only the subgroup 0001 of the current item
    // leaves PARAFUSO alone in the list.
    QCOMPARE(listados, QStringList{"PARAFUSO"});
    QCOMPARE(ed->focusWidget(), ed->grDe2);
    delete ed;

    // A new return: typing in the company gives the inquiry that only shows, on every item.
    ed = new TfmManDe1(Chave{});
    ed->show();
    ativa(ed);
    digita(ed->EdCodEmp, QStringLiteral("1"));
    QCOMPARE(ed->pnDica->text(), QStringLiteral("F1-Iniciais F4-Estoque"));
    ModalRunner::enqueue(consulta);
    tecla(ed->EdCodEmp, Qt::Key_F4);
    QCOMPARE(ModalRunner::pending(), 0);
    QCOMPARE(modo, QStringLiteral("N1"));
    // The result comes in order of description: DOBRADICA is first although its subgroup, 0002,
    // comes after that of PARAFUSO.
    QCOMPARE(listados, (QStringList{"DOBRADICA", "PARAFUSO"}));
    digita(ed->EdNumRes, QStringLiteral("5"));
    // The hint follows the focused box: F1 is offered on the company and not on the order number,
    // while F4 stays on both.
    QCOMPARE(ed->pnDica->text(), QStringLiteral("F4-Estoque"));
    Respostas::sim();
    delete ed;
    Respostas::limpa();
}

QUARVEL_TEST_MAIN(TestDevolucaoRomaneio)
#include "tst_devolucao_romaneio.moc"
