// The entry note of a return without its forms: who holds the return, the number checks, the
// number shared with the company's other notes, the sheets, the writes and the remarks.

#include <memory>

#include <QDir>
#include <QFile>
#include <QTest>

#include "Respostas.h"
#include "SegundaConexao.h"
#include "TestDatabase.h"
#include "entrada_fixture.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/files/Paths.h"
#include "notebase/print/CamposNota.h"
#include "notebase/print/FonteNotaDevolucao.h"
#include "notes/ConferenciaVeiculo.h"
#include "returns/EntradaDevolucao.h"
#include "returns/RegistroDevolucao.h"
#include "returns/RegistroDevolucoes.h"
#include "services/ContextoLogin.h"

using namespace EntradaFixture;
namespace E = EntradaDevolucao;

// Each test function, and each row of a data table, runs against a TestDatabase of its own, built
// in init and dropped in cleanup. Most cases create a return with devolucao(), drive it through
// toma or retoma, numera and confirma (or abandona to undo), and then read FatDev, FatNum or
// GerEmp back to see what was really written. Steps usually get a new E::le(k), because taking a
// return depends on the state that was read; an old read is passed on purpose to provoke a
// conflict. The number, freight and confirmation-text cases only compare function results with
// literals. The two metatypes let the enums travel as table columns.
Q_DECLARE_METATYPE(EntradaDevolucao::DecisaoNumero)
Q_DECLARE_METATYPE(EntradaDevolucao::Posse)

class TestEntradaDevolucao : public QObject
{
    Q_OBJECT
private slots:
    // Runs once, before the first init, so the registration is in place before a case opens its
    // database.
    void initTestCase() { registraDevolucoes(); }
    void init();
    void cleanup();

    void posse_data();
    void posse();
    void duasMesasTomamAMesma_data();
    void duasMesasTomamAMesma();
    void retomadaSoComDireito();
    void abandonoDevolveNumeroEPosse();
    void confereNumero_data();
    void confereNumero();
    void numeroNuncaRepetido_data();
    void numeroNuncaRepetido();
    void numeroDaLinhaInserida_data();
    void numeroDaLinhaInserida();
    void propostaPulaNumeroDeEntrada();
    void folhasEContador();
    void devolvidoSemNumeroRecusado();
    void marcasDaNFe();
    void observacoes();
    void linhaLongaRecusada();
    void itemQueNaoCabeRecusadoAntesDoNumero();
    void textoConfirmacaoFalaDeDevolucao();
    void clienteNoExterior_data();
    void clienteNoExterior();
    void freteDaNFe_data();
    void freteDaNFe();
    void totaisEDescontoPorFolha_data();
    void totaisEDescontoPorFolha();

private:
    std::unique_ptr<TestDatabase> m_db;
};

// QTest calls this before each test function and again for each data row, so no row sees numbers
// or states left by another.
void TestEntradaDevolucao::init()
{
    m_db = std::make_unique<TestDatabase>(false, sql());
    // The paper number is laid out on the demo's form before it stays.
    QDir().mkpath(Paths::dataDir());
    // QFile::copy does not overwrite, so this also fails if the data folder still holds an earlier
    // LINCOL.TXT. One case below rewrites that file, and the others count on starting from the
    // demo's copy.
    QVERIFY(QFile::copy(TestDatabase::demoDir() + "/LINCOL.TXT", QDir(Paths::dataDir()).filePath("LINCOL.TXT")));
    // The cases repeat these values as literals: 5 is the user given to toma, and 1 is the CODEMP
    // in the queries. Change them together.
    ContextoAtual().codUsu = 5;
    ContextoAtual().codEmp = 1;
}

void TestEntradaDevolucao::cleanup()
{
    Respostas::limpa();
    // Dropped here and not left to the next init: make_unique builds the new database before the
    // assignment would destroy the old one, so two would be alive at once.
    m_db.reset();
}

void TestEntradaDevolucao::posse_data()
{
    QTest::addColumn<QString>("situacao");
    QTest::addColumn<QString>("conexao"); // "minha", "outra", "nenhuma"
    QTest::addColumn<EntradaDevolucao::Posse>("posse");
    QTest::newRow("concluido livre") << "Concluido" << "nenhuma" << E::Posse::Livre;
    QTest::newRow("faturando desta mesa") << "Faturando" << "minha" << E::Posse::Minha;
    QTest::newRow("faturando de outra mesa") << "Faturando" << "outra" << E::Posse::Alheia;
    // A return in "Faturando" with no connection recorded counts as another desk's, not as free.
    // It can then only be had through retoma, which asks for the right.
    QTest::newRow("faturando sem registro") << "Faturando" << "nenhuma" << E::Posse::Alheia;
    QTest::newRow("devolvido") << "Devolvido" << "nenhuma" << E::Posse::Recusada;
    QTest::newRow("nao concluido") << "Nao Concluido" << "nenhuma" << E::Posse::Recusada;
}

void TestEntradaDevolucao::posse()
{
    QFETCH(QString, situacao);
    QFETCH(QString, conexao);
    QFETCH(EntradaDevolucao::Posse, posse);
    const ChaveNota k = devolucao(situacao);
    // "nenhuma" leaves ConEmi as the fixture wrote it; the other two values overwrite it.
    if (conexao != "nenhuma") {
        QVariantMap p = RegistroDevolucao::parametros(k);
        // Any number other than this connection's own plays the other desk, so no second
        // connection has to be opened here.
        p.insert("C", conexao == "minha" ? E::conexaoAtual() : E::conexaoAtual() + 1000);
        Database::exec("Update FatDev Set ConEmi = :C Where " + RegistroDevolucao::condicaoChave("FatDev"), p);
    }
    QCOMPARE(E::posse(E::le(k)), posse);
}

void TestEntradaDevolucao::duasMesasTomamAMesma_data()
{
    QTest::addColumn<bool>("outraPrimeiro");
    QTest::newRow("esta mesa primeiro") << false;
    QTest::newRow("outra mesa primeiro") << true;
}

// Both orders start from the same read, so the outcome depends only on whose write lands first.
// The loser must change nothing, and the return ends in "Faturando" with one holder.
void TestEntradaDevolucao::duasMesasTomamAMesma()
{
    QFETCH(bool, outraPrimeiro);
    const ChaveNota k = devolucao("Concluido");
    const E::Lida lida = E::le(k); // both desks read "Concluido"
    // A real second connection is needed, because CURRENT_CONNECTION in the statement below takes
    // the number of the connection that runs it.
    SegundaConexao outra;
    // The other desk's F4 is the same conditional write: only from "Concluido".
    const QString tomaOutra = "Update FatDev Set SitDev = 'Faturando', ConEmi = CURRENT_CONNECTION Where "
                              + ondeLiteral(k) + " and SitDev = 'Concluido'";
    if (outraPrimeiro) {
        outra.executa(tomaOutra);
        // The read still says "Concluido" but the row no longer does, so toma has to report the
        // conflict and not overwrite the other desk's holder.
        QVERIFY_THROWS_EXCEPTION(UpdateConflictError, E::toma(lida, 5));
        QCOMPARE(E::posse(E::le(k)), E::Posse::Alheia);
    } else {
        E::toma(lida, 5);
        outra.executa(tomaOutra); // matches no row: the state is no longer "Concluido"
        QCOMPARE(E::posse(E::le(k)), E::Posse::Minha);
        QCOMPARE(coluna(k, "USUEMI").toInt(), 5);
    }
    QCOMPARE(coluna(k, "SITDEV").toString(), QString("Faturando"));
}

void TestEntradaDevolucao::retomadaSoComDireito()
{
    const ChaveNota k = devolucao("Faturando"); // left by a desk that died: no holder recorded
    E::Lida l = E::le(k);
    QCOMPARE(E::posse(l), E::Posse::Alheia);
    // Without the right the take-over is refused before any write: the holder is still null on the
    // next line.
    QVERIFY_THROWS_EXCEPTION(RefusedValueError, E::retoma(l, 5, false));
    QVERIFY(coluna(k, "CONEMI").isNull());
    // The read is still good here, since the refused attempt left the holder null as it was when
    // read. This call changes it, which makes the same read stale for the next attempt.
    E::retoma(l, 5, true);
    QCOMPARE(E::posse(E::le(k)), E::Posse::Minha);
    // A second take-over from the same (old) read finds the holder changed.
    QVERIFY_THROWS_EXCEPTION(UpdateConflictError, E::retoma(l, 6, true));
    QVERIFY(E::perguntaRetomada(l).endsWith("Assumir a emissão nesta estação ?"));
}

// Follows a number from reservation to release: numera puts a row in FatNum, and abandona has to
// remove that row, clear the number and the holder, and put the state back to "Concluido".
void TestEntradaDevolucao::abandonoDevolveNumeroEPosse()
{
    const ChaveNota k = devolucao("Concluido");
    E::toma(E::le(k), 5);
    E::numera(E::le(k), 130, true);
    QCOMPARE(Database::scalar("select count(*) from FatNum where CODEMP = 1 and FAMNFS = 'NFE' and NRONFS = 130").toInt(), 1);
    E::abandona(E::le(k));
    QCOMPARE(coluna(k, "SITDEV").toString(), QString("Concluido"));
    // toInt gives 0 for a null as well as for a stored zero, so this accepts either form of "no
    // number".
    QCOMPARE(coluna(k, "NRONFS").toInt(), 0);
    QVERIFY(coluna(k, "CONEMI").isNull());
    // Unlike the count before it, this one does not filter by FAMNFS, so a row left in either
    // series would show.
    QCOMPARE(Database::scalar("select count(*) from FatNum where CODEMP = 1 and NRONFS = 130").toInt(), 0);
    // Abandoning a return that is no longer "Faturando" writes nothing.
    E::abandona(E::le(k));
    QCOMPARE(coluna(k, "SITDEV").toString(), QString("Concluido"));
}

// The rows also fix the order of the checks: a missing number comes first, then a number in use,
// then the sequence, and the user's right matters only for the last.
void TestEntradaDevolucao::confereNumero_data()
{
    QTest::addColumn<int>("digitado");
    QTest::addColumn<int>("proximo");
    QTest::addColumn<bool>("emUso");
    QTest::addColumn<bool>("direito");
    QTest::addColumn<EntradaDevolucao::DecisaoNumero>("decisao");
    QTest::addColumn<QString>("mensagem");
    using D = E::DecisaoNumero;
    // Zero and negative values both count as not informed, whether or not the user has the right.
    QTest::newRow("sem numero") << 0 << 121 << false << true << D::FaltaNumero
                                << "Número da Nota Fiscal não Informado. Próximo No. 121";
    QTest::newRow("negativo") << -3 << 121 << false << false << D::FaltaNumero
                              << "Número da Nota Fiscal não Informado. Próximo No. 121";
    // Typing exactly the next number needs no right and gives no message.
    QTest::newRow("o proximo") << 121 << 121 << false << false << D::Segue << "";
    // The right turns a break in sequence into a question; without it, the same 125 against 121 is
    // a refusal.
    QTest::newRow("acima com direito") << 125 << 121 << false << true << D::ForaDeSequencia
                                       << "Nota Fiscal Informada Fora de Sequencia. Proxima 121. Confirma ?";
    QTest::newRow("abaixo com direito") << 90 << 121 << false << true << D::ForaDeSequencia
                                        << "Nota Fiscal Informada Fora de Sequencia. Proxima 121. Confirma ?";
    QTest::newRow("acima sem direito")
        << 125 << 121 << false << false << D::SemDireito
        << "Nota Fiscal Informada Fora de Sequencia. Proxima 121. Usuário sem permissão para emitir fora de sequência.";
    // The right does not help with a number in use: 90 is also out of sequence, yet the answer is
    // EmUso and not a question.
    QTest::newRow("abaixo em uso com direito")
        << 90 << 121 << true << true << D::EmUso
        << "Número de Nota Fiscal 90 já utilizado em outra nota fiscal da empresa. Informe outro número.";
    QTest::newRow("em uso sem direito")
        << 90 << 121 << true << false << D::EmUso
        << "Número de Nota Fiscal 90 já utilizado em outra nota fiscal da empresa. Informe outro número.";
}

void TestEntradaDevolucao::confereNumero()
{
    QFETCH(int, digitado);
    QFETCH(int, proximo);
    QFETCH(bool, emUso);
    QFETCH(bool, direito);
    QFETCH(EntradaDevolucao::DecisaoNumero, decisao);
    QFETCH(QString, mensagem);
    const E::ConferenciaNumero c = E::confereNumero(digitado, proximo, emUso, direito);
    QCOMPARE(c.decisao, decisao);
    QCOMPARE(c.mensagem, mensagem);
}

void TestEntradaDevolucao::numeroNuncaRepetido_data()
{
    QTest::addColumn<bool>("nfe");
    QTest::newRow("papel") << false;
    QTest::newRow("nfe") << true;
}

// The same number is tried by a second return and then by a plain insert into FatNum, in each of
// the two series.
void TestEntradaDevolucao::numeroNuncaRepetido()
{
    QFETCH(bool, nfe);
    const ChaveNota a = devolucao("Faturando");
    const ChaveNota b = devolucao("Faturando", {}, 1, 1);
    // The invoice 9001 of the company holds its number in the paper series.
    if (!nfe) {
        QVERIFY(E::numeroEmUso(a, false, 9001));
        QVERIFY_THROWS_EXCEPTION(DbError, E::numera(E::le(a), 9001, false));
        QCOMPARE(coluna(a, "NRONFS").toInt(), 0);
    }
    E::numera(E::le(a), 121, nfe);
    // The return asking is left out of the search, so repeating the check on a numbered return
    // does not refuse its own number.
    QVERIFY(!E::numeroEmUso(a, nfe, 121)); // its own number
    QVERIFY(E::numeroEmUso(b, nfe, 121));
    QVERIFY_THROWS_EXCEPTION(DbError, E::numera(E::le(b), 121, nfe));
    QCOMPARE(coluna(b, "NRONFS").toInt(), 0);
    // No invoice of the company can take it either.
    bool recusado = false;
    try {
        // This insert bypasses EntradaDevolucao, so the refusal has to come from the database
        // itself and holds for other writers too.
        Database::exec(QStringLiteral("insert into FatNum (CODEMP, FAMNFS, NRONFS, DTERES, NUMRES, SEQLIB, SEQFAT)"
                                      " values (1, :F, 121, '2026-03-01', 503, 1, 1)"),
                       {{"F", nfe ? "NFE" : "NF"}});
    } catch (const DbError &) {
        recusado = true;
    }
    QVERIFY(recusado);
}

void TestEntradaDevolucao::numeroDaLinhaInserida_data()
{
    QTest::addColumn<bool>("nfe");
    QTest::addColumn<int>("numero");
    QTest::addColumn<bool>("aceito");
    QTest::newRow("papel livre") << false << 130 << true;
    QTest::newRow("nfe livre") << true << 130 << true;
    // Refused because an invoice holds 9001 on paper; the next row is refused because return a
    // takes 121 as NF-e first.
    QTest::newRow("papel da fatura 9001") << false << 9001 << false;
    QTest::newRow("nfe ja de outra devolucao") << true << 121 << false;
}

// A return written already numbered (a load, a copy) holds its number as one numbered by the
// issue does; one whose number another note holds is not written; deleted, it frees the number.
void TestEntradaDevolucao::numeroDaLinhaInserida()
{
    QFETCH(bool, nfe);
    QFETCH(int, numero);
    QFETCH(bool, aceito);
    const ChaveNota a = devolucao("Faturando");
    E::numera(E::le(a), 121, true);
    ChaveNota b = a;
    // Only the sequence differs, so the copy belongs to the same invoice as a but is a separate
    // return.
    b.seqDev = 50;
    QVariantMap q = RegistroDevolucao::parametros(a);
    // V, N and F join the key parameters of a in one map, since the statement selects from a's row
    // and replaces just these values.
    q.insert(QStringLiteral("V"), b.seqDev);
    q.insert(QStringLiteral("N"), numero);
    q.insert(QStringLiteral("F"), nfe ? QStringLiteral("Sim") : QStringLiteral("Nao"));
    // The copy is written as "Nao Concluido", so holding a number does not depend on the return
    // being in issue. Customer, seller and date come from a's row.
    const QString insere = QStringLiteral(
        "Insert Into FatDev (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQDEV, SITDEV, NRONFS, FLGNFE, CODCLI, CODVEN, DTEDEV)"
        " Select CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, :V, 'Nao Concluido', :N, :F, CODCLI, CODVEN, DTEDEV From FatDev Where ")
        + RegistroDevolucao::condicaoChave(QStringLiteral("FatDev"));
    bool recusado = false;
    try {
        Database::exec(insere, q);
    } catch (const DbError &) {
        recusado = true;
    }
    QCOMPARE(!recusado, aceito);
    if (!aceito)
        return;
    // Counts the number in its own series. It is called twice: 1 after the insert, 0 after the
    // delete.
    const auto registrado = [&] {
        return Database::scalar(QStringLiteral("Select Count(*) From FatNum Where CODEMP = 1 and FAMNFS = :M and NRONFS = :N"),
                                {{"M", nfe ? "NFE" : "NF"}, {"N", numero}})
            .toInt();
    };
    // The statement wrote only to FatDev, so the FatNum row must have come from the database's own
    // reaction to the insert.
    QCOMPARE(registrado(), 1);
    // The next desk is neither offered it nor may take it.
    QVERIFY(E::numeroEmUso(a, nfe, numero));
    QVERIFY(E::proximoNumero(1, nfe) != numero);
    // The key is b's, so only the copy goes; a and its 121 stay.
    Database::exec(QStringLiteral("Delete From FatDev Where ") + RegistroDevolucao::condicaoChave(QStringLiteral("FatDev")),
                   RegistroDevolucao::parametros(b));
    QCOMPARE(registrado(), 0);
}

void TestEntradaDevolucao::propostaPulaNumeroDeEntrada()
{
    const ChaveNota a = devolucao("Faturando");
    // The fixture leaves 121 as the next number in both series, and the 121 and 122 used across
    // these cases rest on that.
    QCOMPARE(E::proximoNumero(1, false), 121);
    E::numera(E::le(a), 121, false);
    // A second desk is offered the next one while the first return still waits for its confirmation.
    QCOMPARE(E::proximoNumero(1, false), 122);
}

// Walks the whole issue in its required order: take, number, confirm. Sheets and item positions
// are checked after numbering, the counter and the postings after confirming.
void TestEntradaDevolucao::folhasEContador()
{
    // Two items to a sheet (FatPar.QTDLIN 2): the two returned items make one sheet.
    const ChaveNota k = devolucao("Concluido");
    E::toma(E::le(k), 5);
    E::numera(E::le(k), 121, true);
    // On the return, QTDNFS counts sheets: 2 items at 2 to a sheet make 1. The column of the same
    // name in GerEmp, read further down, ends at the number issued, 121.
    QCOMPARE(coluna(k, "QTDNFS").toInt(), 1);
    QVariantMap p = RegistroDevolucao::parametros(k);
    // Ordered by SEQDV2 so that the two rows can be checked in turn: the first item gets 1, 1, 1
    // and the second has 2 in NRODV2 and 2 in SEQDV3.
    QSqlQuery q = Database::exec("select NRODV2, SEQNFD, SEQDV3 from FatDv2 where " + RegistroDevolucao::condicaoChave("FatDv2")
                                     + " order by SEQDV2",
                                 p);
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 1);
    QCOMPARE(q.value(1).toInt(), 1);
    QCOMPARE(q.value(2).toInt(), 1);
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 2);
    QCOMPARE(q.value(2).toInt(), 2);
    QCOMPARE(Database::scalar("select count(*) from FatDv3 where " + RegistroDevolucao::condicaoChave("FatDv3"), p).toInt(), 2);
    QCOMPARE(Database::scalar("select count(*) from FatDv4 where " + RegistroDevolucao::condicaoChave("FatDv4"), p).toInt(), 1);
    E::confirma(E::le(k), true);
    QCOMPARE(coluna(k, "SITDEV").toString(), QString("Devolvido"));
    QCOMPARE(Database::scalar("select QTDNFS from GerEmp where CODEMP = 1").toInt(), 121);
    // The postings of the return were made.
    QVERIFY(Database::scalar("select count(*) from FatDevLan where " + RegistroDevolucao::condicaoChave("FatDevLan"), p).toInt() > 0);
    // Once confirmed, the counter stands at 121, so the next offer is 122.
    QCOMPARE(E::proximoNumero(1, true), 122);
}

void TestEntradaDevolucao::devolvidoSemNumeroRecusado()
{
    // The fixture gives a return in "Faturando" with no number, so numera is left out on purpose.
    // The confirmation must fail and leave the state as it was.
    const ChaveNota k = devolucao("Faturando");
    QVERIFY_THROWS_EXCEPTION(DbError, E::confirma(E::le(k), false));
    QCOMPARE(coluna(k, "SITDEV").toString(), QString("Faturando"));
}

// The marks are read after the whole issue, so this case fixes their final values and not which
// step writes each one.
void TestEntradaDevolucao::marcasDaNFe()
{
    const ChaveNota k = devolucao("Concluido");
    E::toma(E::le(k), 5);
    E::numera(E::le(k), 121, true);
    E::confirma(E::le(k), true);
    QCOMPARE(coluna(k, "FLGNOT").toString(), QString("Sim"));
    QCOMPARE(coluna(k, "FLGNFE").toString(), QString("Sim"));
    QCOMPARE(coluna(k, "ENVNFE").toString(), QString("Nao"));
    // One spelling of the print mark, written and read.
    QCOMPARE(coluna(k, "FLGIMP").toString(), QString("Sim"));
    QCOMPARE(Database::scalar("select count(*) from FatNum where CODEMP = 1 and FAMNFS = 'NFE' and NRONFS = 121").toInt(), 1);
}

void TestEntradaDevolucao::observacoes()
{
    // The lines take the return's remark (OBSDEV), never the customer's complaint (OBSMDV).
    const ChaveNota k = devolucao("Faturando", "CLIENTE ALEGA DEFEITO", 4, 2, "DEVOLUCAO POR AVARIA NO TRANSPORTE");
    QStringList sobras;
    const QStringList l = E::compoeObservacoes(k, &sobras);
    // There are 8 lines whatever the length of the text; the unused ones are empty, as the check
    // on the second line without a remark shows.
    QCOMPARE(l.size(), 8);
    // The texts are joined and then broken between words at 80 characters. This line is exactly 80
    // long, so "AVARIA" moves to the next one.
    QCOMPARE(l.at(0), QString("7318.15.00  IPI SUSPENSO CONFORME ART 29 3208.10.00  ICMS DIFERIDO DEVOLUCAO POR"));
    QCOMPARE(l.at(1), QString("AVARIA NO TRANSPORTE"));
    // What does not fit in the 8 lines would be returned here; this text takes only two.
    QVERIFY(sobras.isEmpty());
    // Without a remark, the fiscal texts alone.
    const ChaveNota semObs = devolucao("Faturando", "CLIENTE ALEGA DEFEITO", 1, 1);
    QCOMPARE(E::compoeObservacoes(semObs).at(0), QString("7318.15.00  IPI SUSPENSO CONFORME ART 29 3208.10.00  ICMS DIFERIDO"));
    QVERIFY(E::compoeObservacoes(semObs).at(1).isEmpty());
}

void TestEntradaDevolucao::linhaLongaRecusada()
{
    const ChaveNota k = devolucao("Faturando");
    QVERIFY(E::confereCabe(k, false).isEmpty());
    QVariantMap p = RegistroDevolucao::parametros(k);
    // 81 is the first length over the limit of 80, and Ob3Dev is the third line, hence the 3 in
    // the message.
    p.insert("L", QString(81, 'X'));
    Database::exec("Update FatDev Set Ob3Dev = :L Where " + RegistroDevolucao::condicaoChave("FatDev"), p);
    QCOMPARE(E::confereCabe(k, false), QString("Linhas de Informações Complementares com mais de 80 caracteres: 3. Corrija antes de emitir."));
    // The same 81 characters pass when the second argument is true, so the limit applies only to
    // the false case.
    QVERIFY(E::confereCabe(k, true).isEmpty());
}

void TestEntradaDevolucao::itemQueNaoCabeRecusadoAntesDoNumero()
{
    // A form whose item-code column holds 10 characters: "A-001.0001.00001" does not fit.
    const QString arquivo = QDir(Paths::dataDir()).filePath("LINCOL.TXT");
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QByteArray layout = f.readAll();
    f.close();
    // replace does nothing when the key is absent, so without this check a changed demo layout
    // would leave the column at its old width and the test would fail for an unclear reason.
    QVERIFY(layout.contains("#00040016="));
    // The code has 16 characters and just fits the original 16; a width of 10 cuts it.
    layout.replace("#00040016=", "#00040010=");
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(layout);
    f.close();
    const ChaveNota k = devolucao("Faturando");
    // The type matters: a RefusedValueError comes from the layout check, not from a number clash.
    // The checks after it show that nothing was kept: no number, no sheet mark, no FatNum row, and
    // 121 is still on offer.
    QVERIFY_THROWS_EXCEPTION(RefusedValueError, E::numera(E::le(k), 121, false));
    QCOMPARE(coluna(k, "NRONFS").toInt(), 0);
    QVERIFY(coluna(k, "FLGNFS").isNull());
    QCOMPARE(Database::scalar("select count(*) from FatNum where CODEMP = 1 and NRONFS = 121").toInt(), 0);
    QCOMPARE(E::proximoNumero(1, false), 121);
}

void TestEntradaDevolucao::textoConfirmacaoFalaDeDevolucao()
{
    const QStringList l = E::textoConfirmacao(true, true).split('\n');
    // Both flags on give 7 lines; both off give 5.
    QCOMPARE(l.size(), 7);
    // Each line is padded to exactly 50 characters, which is why the texts below are compared
    // trimmed.
    for (const QString &s : l)
        QCOMPARE(s.size(), 50);
    QCOMPARE(l.at(4).trimmed(), QString(". Devolução ao Estoque dos Itens Devolvidos;"));
    QCOMPARE(l.at(5).trimmed(), QString(". Valor Devolvido Abatido dos Titulos a Receber."));
    QCOMPARE(E::textoConfirmacao(false, false).split('\n').size(), 5);
}

void TestEntradaDevolucao::clienteNoExterior_data()
{
    QTest::addColumn<QString>("uf");
    QTest::addColumn<QString>("cnpj");
    QTest::addColumn<QString>("inscricao");
    QTest::newRow("no estado") << "SP" << "12.345.678/0001-95" << "110042490114";
    // A client abroad has neither: the entry note prints them blank.
    QTest::newRow("no exterior") << "EX" << "" << "";
}

void TestEntradaDevolucao::clienteNoExterior()
{
    QFETCH(QString, uf);
    // The customer's record holds both documents in both rows, so the blanks abroad must come from
    // the state "EX" on the return and not from missing data.
    Database::exec("Update FinCli Set CgcCli = '12345678000195', InsCli = '110042490114' Where CodCli = 101");
    const ChaveNota k = devolucao("Faturando");
    QVariantMap p = RegistroDevolucao::parametros(k);
    p.insert("U", uf);
    Database::exec("Update FatDev Set UfeDev = :U Where " + RegistroDevolucao::condicaoChave("FatDev"), p);
    FonteNotaDevolucao fonte;
    // Loaded after both updates, so that the source sees the new state and documents.
    QVERIFY(fonte.carrega(k));
    PreenchimentoEntrada preenche;
    CamposNota c;
    preenche.fixos(c, fonte);
    // QTEST looks the expected value up by column name, so these columns need no QFETCH. The
    // stored digits 12345678000195 come out with the mask.
    QTEST(c.texto(9).trimmed(), "cnpj");
    QTEST(c.texto(18).trimmed(), "inscricao");
}

void TestEntradaDevolucao::freteDaNFe_data()
{
    QTest::addColumn<QString>("frete");
    QTest::addColumn<QString>("recusa");
    const QString falta = "Campo de preenchimento obrigatório não informado.";
    const QString invalida = "Modalidade do frete inválida. Informe 0, 1, 2, 3, 4 ou 9.";
    QTest::newRow("sem frete") << "9" << "";
    QTest::newRow("remetente") << "0" << "";
    QTest::newRow("terceiros") << "2" << "";
    // A blank counts as not informed and gets its own message, apart from a value outside the
    // list.
    QTest::newRow("vazio") << " " << falta;
    QTest::newRow("fora da tabela") << "5" << invalida;
    QTest::newRow("letra") << "F" << invalida;
    // The text is judged as a whole and not as a number: "09" is refused although "9" is accepted.
    QTest::newRow("dois algarismos") << "09" << invalida;
}

void TestEntradaDevolucao::freteDaNFe()
{
    QFETCH(QString, frete);
    QTEST(ConferenciaVeiculo::confereFrete(frete), "recusa");
}

// The print of a note of several forms: a form that continues shows stars in the totals
// and leaves the discount line (126, 127) blank; the last form shows the values.
void TestEntradaDevolucao::totaisEDescontoPorFolha_data()
{
    QTest::addColumn<bool>("ultima");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("desconto");
    QTest::newRow("folha que continua") << false << "***,***,***.**" << " " << " ";
    // The amount is right-aligned in 14 characters, the same width as the stars. The discount is
    // printed with a minus sign in 12.
    QTest::newRow("ultima folha") << true << "        112,50" << "DESCONTO ESPECIAL" << "      -12,50";
}

void TestEntradaDevolucao::totaisEDescontoPorFolha()
{
    QFETCH(bool, ultima);
    FonteNotaMemoria f;
    // The rows are in memory, with no return in the database. The figures agree: 125 less 12.50
    // gives 112.50, and QTDNFS 2 makes sheet 2 the last.
    f.cab = RegistroNota{{"NRONFS", 121}, {"TOTGER", 112.5}, {"TOTFAT", 125}, {"TOTDSR", 12.5},
                         {"DESREG", "DESCONTO ESPECIAL"}, {"QTDNFS", 2}};
    PreenchimentoEntrada preenche;
    CamposNota c;
    // fixos and folha fill the same CamposNota: first the fields common to the note, then those of
    // one sheet.
    preenche.fixos(c, f);
    preenche.folha(c, f, ultima ? 2 : 1, ultima);
    QTEST(c.texto(66), "total");
    // An empty field becomes one space here, because the table writes "blank" as a single space.
    QTEST(c.texto(126).trimmed().isEmpty() ? QString(" ") : c.texto(126).trimmed(), "texto");
    // Compared untrimmed, so the width and the place of the sign are checked too; on a sheet that
    // continues the field must be exactly one space.
    QTEST(c.texto(127), "desconto");
}

// The class with Q_OBJECT is declared in this .cpp, so its generated moc code has to be included
// after it.
QTEST_MAIN(TestEntradaDevolucao)
#include "tst_entrada_devolucao.moc"
