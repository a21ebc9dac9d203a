/*
 * Exercises the life of a goods return against a real database: creation from a sold invoice, item
 * quantities, changes of state, postings to stock and receivables, the entry note, and deletion.
 * The small helpers in the unnamed namespace build a return and read single columns back, so the
 * tests compare what the tables hold after a call. The usual path is nova(), insere(),
 * quantidades() and then mudaSituacao(), whose last argument before the optional maps is the state
 * the caller believes is stored. Several tests change rows through SegundaConexao to stand for
 * another desk, or write plain SQL to reach the database's own rules behind the client's checks.
 * The exact figures depend on the fixture: invoice 9001 of company 1 is NumRes 501, with 10 units
 * at 2.50 and 3 at 40.00.
 */
#include <memory>

#include <QTest>

#include "Respostas.h"
#include "SegundaConexao.h"
#include "TestDatabase.h"
#include "devolucoes_fixture.h"
#include "notes/TipoNota.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "returns/RegistroDevolucao.h"
#include "returns/RegistroDevolucoes.h"
#include "returns/TfmManEn2.h"
#include "services/ContextoLogin.h"

using namespace DevolucoesFixture;

// These let the two enums travel through QTest's data tables with addColumn and QFETCH. The macro
// has to stand at global scope, so it cannot move into the unnamed namespace below.
Q_DECLARE_METATYPE(AcaoDevolucao)
Q_DECLARE_METATYPE(SituacaoDevolucao)

namespace {
using A = AcaoDevolucao;
using S = SituacaoDevolucao;

// The tests compare these texts in full, accents and capitals included, so a reworded refusal in
// the state table must be changed here as well.
const QString kFaturando = "Operação não pode ser realizada. Devolução em processo de faturamento.";
const QString kLancamentos = "Operação não pode ser realizada. Devolução com lançamentos já realizados.";
const QString kCancelada = "Operação não Pode ser Realizada. Devolução já Cancelada.";

// Picks the invoice by company because number 9001 exists in two of them. If no company matches,
// d.nota stays default-constructed and the failure only shows up later, in the call that uses it.
// The invoice is read here, not at insere(), which notaOlhadaDeNovoAoGravar relies on to get a
// stale copy.
NovaDevolucao nova(int empresa = 1, const QString &perfil = "DEV-SP")
{
    const QList<NotaVenda> notas = RegistroDevolucao::notasDoNumero(9001);
    NovaDevolucao d;
    for (const NotaVenda &n : notas)
        if (n.chave.codEmp == empresa)
            d.nota = n;
    d.dteDev = QDate::currentDate();
    d.codPfa = perfil;
    d.codUsu = 5;
    return d;
}

// Reads the item as a desk would have it on screen; gravaQuantidades takes this copy as the state
// to compare with the stored row. When the row does not exist the result is a default
// ItemDevolucao, without an error.
ItemDevolucao item(const ChaveNota &k, int seqDv2)
{
    QVariantMap p = RegistroDevolucao::parametros(k);
    p.insert("SEQDV2", seqDv2);
    QSqlQuery q = Database::exec("Select UltQtd, QtdRma, QtdDv2, SldDv2 From FatDv2 Where "
                                     + RegistroDevolucao::condicaoChave("FatDv2") + " and SeqDv2 = :SEQDV2",
                                 p);
    ItemDevolucao i;
    if (q.next()) {
        i.seqDv2 = seqDv2;
        i.ultQtd = Decimal::fromDouble(q.value(0).toDouble(), 4);
        i.qtdRma = Decimal::fromDouble(q.value(1).toDouble(), 4);
        i.qtdDv2 = Decimal::fromDouble(q.value(2).toDouble(), 4);
        i.sldDv2 = Decimal::fromDouble(q.value(3).toDouble(), 4);
    }
    return i;
}

// Reads the item immediately before writing, so a refusal met through this helper concerns the
// quantities or the state of the return, not a stale copy. A test that wants a conflict must keep
// its own item() result and call gravaQuantidades directly.
void quantidades(const ChaveNota &k, int seqDv2, int ult, int rma = 0)
{
    RegistroDevolucao::gravaQuantidades(k, item(k, seqDv2), Decimal(ult), Decimal(rma));
}

// The column name is joined into the statement because SQL cannot bind an identifier as a
// parameter; callers pass literals. The key and the item number are bound.
QVariant doItem(const ChaveNota &k, int seqDv2, const QString &coluna)
{
    QVariantMap p = RegistroDevolucao::parametros(k);
    p.insert("SEQDV2", seqDv2);
    return um("Select " + coluna + " From FatDv2 Where " + RegistroDevolucao::condicaoChave("FatDv2") + " and SeqDv2 = :SEQDV2",
              p);
}

QVariant doCabecalho(const ChaveNota &k, const QString &coluna)
{
    return um("Select " + coluna + " From FatDev Where " + RegistroDevolucao::condicaoChave("FatDev"),
              RegistroDevolucao::parametros(k));
}

double estoque(const QString &clp, const QString &col = "QtdQte")
{
    return um("Select " + col + " From EstQte Where CodEmp = 1 and CodClp = :C", {{"C", clp}}).toDouble();
}
} // namespace

class TestDevolucaoRegistro : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void tabela_data();
    void tabela();
    void tabelaCobreTodasAsAcoes();
    void etiqueta_data();
    void etiqueta();
    void espaco_data();
    void espaco();
    void limites_data();
    void limites();
    void notaRecusada_data();
    void notaRecusada();
    void insereLeAChavePelaEtiqueta();
    void etiquetaRepetidaTentaOutra();
    void notaOlhadaDeNovoAoGravar();
    void saldoGuardadoPeloBanco();
    void totaisDoCabecalho();
    void marcaDaLiberacao_data();
    void marcaDaLiberacao();
    void separaTudo();
    void lancamentosDevolvidoECancelado();
    void estoqueComRma_data();
    void estoqueComRma();
    void lancamentosSemFlags();
    void abatimentoDasParcelas_data();
    void abatimentoDasParcelas();
    void segundaMesaMudouOItem();
    void faturandoNaoSeExcluiDeOutraMesa();
    void itensSaemComOCabecalho();
    void notaDeEntrada();
    void perguntaLancamentos_data();
    void perguntaLancamentos();

private:
    std::unique_ptr<TestDatabase> m_db;
};

void TestDevolucaoRegistro::initTestCase() { registraDevolucoes(); }

// Runs before every test function and again before every data row, so each row starts from a new
// database loaded with the fixture. That is why fixed keys such as 501 and whole-table counts can
// be asserted. The login context is global state and is set again each time for the same reason.
void TestDevolucaoRegistro::init()
{
    m_db = std::make_unique<TestDatabase>(false, QString::fromUtf8(DevolucoesFixture::sql()));
    ContextoAtual().codUsu = 5;
    ContextoAtual().codEmp = 1;
    ContextoAtual().ufEmp = "SP";
}

void TestDevolucaoRegistro::cleanup()
{
    // The generator installed by etiquetaRepetidaTentaOutra captures local variables by reference.
    // Qt Test calls cleanup() after a failed test too, so dropping it here keeps a later insert
    // from calling a lambda whose variables are gone.
    RegistroDevolucao::defineGeradorSeqReg({});
    Respostas::limpa();
    // Released last, after the other shared state has been put back.
    m_db.reset();
}

// In the refused rows "para" equals "de": a refusal leaves the state where it was. An empty
// "recusa" on a refused row means the action is turned away without a message.
void TestDevolucaoRegistro::tabela_data()
{
    QTest::addColumn<AcaoDevolucao>("acao");
    QTest::addColumn<SituacaoDevolucao>("de");
    QTest::addColumn<bool>("permitida");
    QTest::addColumn<SituacaoDevolucao>("para");
    QTest::addColumn<QString>("recusa");
    // A new return has no stored state yet, so it starts from Outra, the same value deTexto gives
    // for a text it does not know.
    QTest::newRow("criar") << A::Criar << S::Outra << true << S::NaoConcluido << "";
    QTest::newRow("entrada edita nao concluido") << A::Editar << S::NaoConcluido << true << S::NaoConcluido << "";
    QTest::newRow("entrada edita em alteracao") << A::Editar << S::ProcessoAlteracao << true << S::ProcessoAlteracao << "";
    QTest::newRow("entrada recusa devolvido") << A::Editar << S::Devolvido << false << S::Devolvido << kLancamentos;
    QTest::newRow("entrada recusa faturando") << A::Editar << S::Faturando << false << S::Faturando << kFaturando;
    // This row and the next are refusals without text. tabela() checks their decision but does not
    // expect aplica() to throw for them.
    QTest::newRow("entrada fecha cancelado calada") << A::Editar << S::Cancelado << false << S::Cancelado << "";
    QTest::newRow("entrada fecha concluido calada") << A::Editar << S::Concluido << false << S::Concluido << "";
    // Opening a Concluido return from the list moves it back to ProcessoAlteracao, while the plain
    // Editar action on the same state is refused. The two ways in are separate actions for that
    // reason.
    QTest::newRow("F3 concluido vai a alteracao") << A::EditarDaLista << S::Concluido << true << S::ProcessoAlteracao << "";
    QTest::newRow("F3 nao concluido fica") << A::EditarDaLista << S::NaoConcluido << true << S::NaoConcluido << "";
    QTest::newRow("confirma com nota") << A::ConfirmarComNota << S::NaoConcluido << true << S::Concluido << "";
    QTest::newRow("confirma sem nota") << A::ConfirmarSemNota << S::ProcessoAlteracao << true << S::Devolvido << "";
    QTest::newRow("confirma faturando recusa") << A::ConfirmarSemNota << S::Faturando << false << S::Faturando << kFaturando;
    // The entry-note path is Concluido to Faturando, then Devolvido once the note is numbered, or
    // back to Concluido if it is abandoned. Emitting again while already in Faturando is allowed
    // and stays there, so an interrupted emission can be taken up again.
    QTest::newRow("emite entrada de concluido") << A::EmitirEntrada << S::Concluido << true << S::Faturando << "";
    QTest::newRow("emite entrada continua faturando") << A::EmitirEntrada << S::Faturando << true << S::Faturando << "";
    QTest::newRow("emite entrada recusa alteracao")
        << A::EmitirEntrada << S::ProcessoAlteracao << false << S::ProcessoAlteracao
        << "Operação não Pode ser Realizada. Entrada em Processo de Alteração dos Itens Devolvidos.";
    QTest::newRow("abandona entrada") << A::AbandonarEntrada << S::Faturando << true << S::Concluido << "";
    QTest::newRow("numera entrada") << A::NumerarEntrada << S::Faturando << true << S::Devolvido << "";
    QTest::newRow("numera recusa devolvido") << A::NumerarEntrada << S::Devolvido << false << S::Devolvido
                                             << "Operação não pode ser realizada. Devolução já concluida.";
    QTest::newRow("cancela devolvido") << A::Cancelar << S::Devolvido << true << S::Cancelado << "";
    QTest::newRow("cancela recusa cancelado") << A::Cancelar << S::Cancelado << false << S::Cancelado << kCancelada;
    QTest::newRow("F6 exclui nao concluido") << A::ExcluirDaLista << S::NaoConcluido << true << S::NaoConcluido << "";
    QTest::newRow("F6 exclui concluido") << A::ExcluirDaLista << S::Concluido << true << S::Concluido << "";
    QTest::newRow("F6 recusa faturando") << A::ExcluirDaLista << S::Faturando << false << S::Faturando << kFaturando;
    QTest::newRow("F6 recusa devolvido") << A::ExcluirDaLista << S::Devolvido << false << S::Devolvido << kLancamentos;
    QTest::newRow("F6 recusa cancelado") << A::ExcluirDaLista << S::Cancelado << false << S::Cancelado << kCancelada;
    QTest::newRow("painel corrige concluido") << A::CorrigirNaLista << S::Concluido << true << S::Concluido << "";
    QTest::newRow("painel recusa devolvido") << A::CorrigirNaLista << S::Devolvido << false << S::Devolvido << kLancamentos;
    QTest::newRow("painel recusa cancelado") << A::CorrigirNaLista << S::Cancelado << false << S::Cancelado << kCancelada;
    // The note-data panel checks a confirmed return too (its CFOP and date, as the guard allows).
    QTest::newRow("conferencia em devolvido") << A::ConferirNaLista << S::Devolvido << true << S::Devolvido << "";
    QTest::newRow("conferencia em concluido") << A::ConferirNaLista << S::Concluido << true << S::Concluido << "";
    QTest::newRow("conferencia recusa faturando") << A::ConferirNaLista << S::Faturando << false << S::Faturando << kFaturando;
    QTest::newRow("conferencia recusa cancelado") << A::ConferirNaLista << S::Cancelado << false << S::Cancelado << kCancelada;
}

void TestDevolucaoRegistro::tabela()
{
    QFETCH(AcaoDevolucao, acao);
    QFETCH(SituacaoDevolucao, de);
    QFETCH(bool, permitida);
    QFETCH(SituacaoDevolucao, para);
    QFETCH(QString, recusa);
    const TransicaoDevolucao t = EstadosDevolucao::decide(acao, de);
    QCOMPARE(t.permitida, permitida);
    QCOMPARE(t.para, para);
    QCOMPARE(t.recusa, recusa);
    // A refusal that carries a text must also surface as RefusedValueError through aplica(), so
    // decide() and aplica() cannot drift apart on these rows.
    if (!permitida && !recusa.isEmpty())
        QVERIFY_THROWS_EXCEPTION(RefusedValueError, EstadosDevolucao::aplica(acao, de));
}

void TestDevolucaoRegistro::tabelaCobreTodasAsAcoes()
{
    // Every action has a row in every state, and only the open states are ever left for "Devolvido" by a confirmation.
    const S estados[] = {S::NaoConcluido, S::ProcessoAlteracao, S::Concluido, S::Faturando, S::Devolvido, S::Cancelado};
    // Walks the enum by its numeric values, so it depends on the order of declaration. An action
    // whose value falls outside EditarDaLista to ConferirNaLista would not be checked here; a new
    // one belongs inside that range, or the bounds must move.
    for (int a = int(A::EditarDaLista); a <= int(A::ConferirNaLista); ++a)
        for (S s : estados) {
            bool achou = false;
            // Searches the raw table instead of calling decide(), so a missing row cannot be
            // hidden by some default answer.
            for (const TransicaoDevolucao &t : EstadosDevolucao::tabela())
                achou = achou || (int(t.acao) == a && t.de == s);
            QVERIFY2(achou, qPrintable(QString("acao %1 estado %2").arg(a).arg(EstadosDevolucao::texto(s))));
        }
    // Each state must survive the trip to text and back with three blanks added, since a
    // fixed-width text column can come back padded. Without that tolerance a padded state would
    // read as Outra.
    for (S s : estados)
        QCOMPARE(EstadosDevolucao::deTexto(EstadosDevolucao::texto(s) + "   "), s);
    QCOMPARE(EstadosDevolucao::deTexto("Em Aberto"), S::Outra);
}

void TestDevolucaoRegistro::etiqueta_data()
{
    QTest::addColumn<int>("usuario");
    QTest::addColumn<int>("aleatorio");
    QTest::addColumn<QString>("esperada");
    // The 22 characters are day, month and year (15032026), the time (143009), three digits for
    // the user (005) and five for the random number (00123).
    QTest::newRow("usuario curto") << 5 << 123 << "1503202614300900500123";
    // Only the last three digits of the user survive: 1234 gives 234. Users 234 and 1234 therefore
    // share that part, and the tag relies on the time and the random number to tell them apart.
    QTest::newRow("usuario de quatro digitos") << 1234 << 49999 << "1503202614300923449999";
    // A random number above the limit is cut down to 49999, not wrapped round: 70000 gives 49999.
    // The width stays at five digits.
    QTest::newRow("aleatorio alem do limite") << 999 << 70000 << "1503202614300999949999";
}

void TestDevolucaoRegistro::etiqueta()
{
    QFETCH(int, usuario);
    QFETCH(int, aleatorio);
    QFETCH(QString, esperada);
    const QString t = RegistroDevolucao::seqReg(QDateTime(QDate(2026, 3, 15), QTime(14, 30, 9)), usuario, aleatorio);
    QCOMPARE(t, esperada);
    QCOMPARE(t.size(), 22);
    // The live generator uses the current time and its own random number, so only the length can
    // be asserted. User 12345 shows that a five-digit code does not widen the tag.
    QCOMPARE(RegistroDevolucao::novoSeqReg(12345).size(), 22);
}

void TestDevolucaoRegistro::espaco_data()
{
    QTest::addColumn<int>("ult");
    QTest::addColumn<int>("sld");
    QTest::addColumn<int>("esperado");
    // The second figure is the balance still free, so the result is everything the item could
    // hold: 2 already entered plus 3 free gives 5.
    QTest::newRow("soma o disponivel") << 2 << 3 << 5;
    // With nothing free the result is 0 and not 5 + 0 = 5. Repeating the action on a full item
    // therefore clears it, which makes it a toggle.
    QTest::newRow("nada disponivel devolve zero") << 5 << 0 << 0;
    QTest::newRow("toma o disponivel") << 0 << 3 << 3;
}

void TestDevolucaoRegistro::espaco()
{
    QFETCH(int, ult);
    QFETCH(int, sld);
    QFETCH(int, esperado);
    QCOMPARE(RegistroDevolucao::quantidadeEspaco(Decimal(ult), Decimal(sld)), Decimal(esperado));
}

void TestDevolucaoRegistro::limites_data()
{
    QTest::addColumn<QString>("ult");
    QTest::addColumn<QString>("rma");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("no limite") << "5" << "0" << "";
    // The limit is compared at full precision, without rounding first: 5,0001 against 5 is already
    // too much.
    QTest::newRow("um decimo de milesimo alem") << "5,0001" << "0" << "Quantidade informada maior que o saldo a devolver.";
    QTest::newRow("rma igual") << "4" << "4" << "";
    QTest::newRow("rma alem do devolvido") << "4" << "4,5" << "Quantidade para RMA maior que a quantidade devolvida.";
    // A negative quantity gets its own message even though it lies below the balance, so the sign
    // has to be tested apart from the upper limit.
    QTest::newRow("negativa") << "-1" << "0" << "Quantidade informada inválida.";
}

void TestDevolucaoRegistro::limites()
{
    QFETCH(QString, ult);
    QFETCH(QString, rma);
    QFETCH(QString, mensagem);
    ItemDevolucao lido;
    // The item already holds 2 and 3 more are free, so the ceiling is 2 + 3 = 5. Comparing with
    // sldDv2 alone would wrongly refuse an item its own quantity. The texts are in Brazilian form,
    // with a comma for decimals.
    lido.qtdDv2 = Decimal(2);
    lido.sldDv2 = Decimal(3);
    QCOMPARE(RegistroDevolucao::confereQuantidades(*Decimal::fromBrazilian(ult), *Decimal::fromBrazilian(rma), lido), mensagem);
}

void TestDevolucaoRegistro::notaRecusada_data()
{
    QTest::addColumn<int>("numero");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("cancelada") << 9002 << "Nota fiscal informada cancelada.";
    QTest::newRow("ja devolvida inteira") << 9003 << "Nota fiscal informada com devolução já realizada.";
    QTest::newRow("nao confirmada") << 9004 << "Nota fiscal informada não confirmada.";
    QTest::newRow("faturada") << 9001 << "";
}

// Each refused number exists in the fixture, so the lookup finds the invoice and it is recusaNota
// that turns it away. A number that does not exist is a different case: the list comes back empty,
// as the last check shows.
void TestDevolucaoRegistro::notaRecusada()
{
    QFETCH(int, numero);
    QFETCH(QString, mensagem);
    const QList<NotaVenda> notas = RegistroDevolucao::notasDoNumero(numero);
    QVERIFY(!notas.isEmpty());
    QCOMPARE(RegistroDevolucao::recusaNota(notas.first()), mensagem);
    QVERIFY(RegistroDevolucao::notasDoNumero(9999).isEmpty());
}

// Two returns of the same invoice must come out with different keys, and insere() must hand back
// the key that was stored, not the one proposed.
void TestDevolucaoRegistro::insereLeAChavePelaEtiqueta()
{
    // The same number in two companies: both are offered.
    QCOMPARE(RegistroDevolucao::notasDoNumero(9001).size(), 2);
    const ChaveNota k1 = RegistroDevolucao::insere(nova());
    const ChaveNota k2 = RegistroDevolucao::insere(nova());
    QCOMPARE(k1.numRes, 501);
    QCOMPARE(k1.seqDev, 1);
    QCOMPARE(k2.seqDev, 2); // the client proposes 1 for both
    QCOMPARE(doCabecalho(k2, "SitDev").toString(), QString("Nao Concluido"));
    QCOMPARE(doCabecalho(k2, "CodCli").toInt(), 101);
    QCOMPARE(doCabecalho(k2, "AtuEst").toString(), QString("Sim"));
    QVERIFY(doCabecalho(k1, "Id_FatDev").toInt() != doCabecalho(k2, "Id_FatDev").toInt());
    // The items are created together with the header, one for each of the two items of the
    // invoice.
    QCOMPARE(um("Select Count(*) From FatDv2 Where CodEmp = 1 and NumRes = 501 and SeqDev = 2").toInt(), 2);
    QCOMPARE(doItem(k2, 1, "QtpDv2").toDouble(), 10.0);
    // The balance is still the full 10 although k1 exists: a return without quantities takes
    // nothing away from the others. In saldoGuardadoPeloBanco the first return holds 8 and only 2
    // are left.
    QCOMPARE(doItem(k2, 1, "SldDv2").toDouble(), 10.0);
    // The other company's invoice of the same number gets its own return.
    const ChaveNota k3 = RegistroDevolucao::insere(nova(2));
    QCOMPARE(k3.codEmp, 2);
    QCOMPARE(k3.numRes, 601);
    QCOMPARE(doItem(k3, 1, "QtpDv2").toDouble(), 5.0);
}

// A tag already used by another return must lead to a new attempt with a new tag. Since the tag is
// what identifies the row just written, accepting the repeated one could hand back the key of k1.
void TestDevolucaoRegistro::etiquetaRepetidaTentaOutra()
{
    const ChaveNota k1 = RegistroDevolucao::insere(nova());
    const QString primeira = doCabecalho(k1, "SeqReg").toString();
    // Counts the calls to the generator. Exactly two are expected: the repeated tag and the one
    // that succeeds.
    int vezes = 0;
    // The first tag offered is the one the other header holds already.
    RegistroDevolucao::defineGeradorSeqReg([&](int) { return vezes++ == 0 ? primeira : QString("9999999999999900500001"); });
    const ChaveNota k2 = RegistroDevolucao::insere(nova());
    QCOMPARE(vezes, 2);
    QCOMPARE(k2.seqDev, 2); // its own row, not the one that held the tag
    QCOMPARE(doCabecalho(k2, "SeqReg").toString(), QString("9999999999999900500001"));
    // The failed first attempt must leave no header behind.
    QCOMPARE(um("Select Count(*) From FatDev").toInt(), 2);
}

// A check made when the invoice was chosen is not enough, because time passes before the save. The
// copy in d still says the invoice can be returned; insere() has to look at the stored items
// again.
void TestDevolucaoRegistro::notaOlhadaDeNovoAoGravar()
{
    const NovaDevolucao d = nova();
    QVERIFY(RegistroDevolucao::recusaNota(d.nota).isEmpty());
    // Meanwhile the invoice's items were returned whole on another desk.
    SegundaConexao mesa;
    // The context variable lives in the user transaction, so it is set in the same block as the
    // update that needs it. Setting QtdPe2 equal to QtpPe2 marks the items as returned in full.
    mesa.executa("execute block as declare x int; begin x = rdb$set_context('USER_TRANSACTION', 'FAT_CALC', '1');"
                 " update FatPe2 set QtdPe2 = QtpPe2 where CodEmp = 1 and NumRes = 501; end");
    QVERIFY_THROWS_EXCEPTION(RefusedValueError, RegistroDevolucao::insere(d));
    QCOMPARE(um("Select Count(*) From FatDev").toInt(), 0);
}

// The sold quantity is shared by all returns of the invoice: 10 sold less 8 in k1 leaves 2 for k2.
// The rule is tested twice, first in the client and then by SQL that goes round it.
void TestDevolucaoRegistro::saldoGuardadoPeloBanco()
{
    const ChaveNota k1 = RegistroDevolucao::insere(nova());
    quantidades(k1, 1, 8);
    const ChaveNota k2 = RegistroDevolucao::insere(nova());
    QCOMPARE(doItem(k2, 1, "SldDv2").toDouble(), 2.0);
    // The client's limit, and the database's behind it.
    QVERIFY_THROWS_EXCEPTION(RefusedValueError, quantidades(k2, 1, 3));
    QVariantMap p = RegistroDevolucao::parametros(k2);
    // try and catch are used instead of the exception macro because the text of the error matters:
    // it has to be the balance rule that refused, not some other failure of the statement.
    try {
        Database::exec("Update FatDv2 Set UltQtd = 3 Where " + RegistroDevolucao::condicaoChave("FatDv2") + " and SeqDv2 = 1", p);
        QFAIL("o banco aceitou uma quantidade além do saldo");
    } catch (const DbError &e) {
        QVERIFY(QString::fromUtf8(e.what()).contains("maior que o saldo a devolver") || e.engineText().contains("saldo"));
    }
    try {
        // UltQtd = 1 fits the free balance of 2, so the only rule this statement can break is the
        // RMA part being larger than the quantity returned.
        Database::exec("Update FatDv2 Set UltQtd = 1, QtdRma = 2 Where " + RegistroDevolucao::condicaoChave("FatDv2")
                           + " and SeqDv2 = 1",
                       p);
        QFAIL("o banco aceitou RMA além do devolvido");
    } catch (const DbError &e) {
        QVERIFY(e.engineText().contains("RMA"));
    }
    quantidades(k2, 1, 2);
    // The first return's free balance follows the second's.
    QCOMPARE(doItem(k1, 1, "SldDv2").toDouble(), 0.0);
    QCOMPARE(doItem(k1, 1, "QtdDv2").toDouble(), 8.0);
}

void TestDevolucaoRegistro::totaisDoCabecalho()
{
    const ChaveNota k = RegistroDevolucao::insere(nova());
    quantidades(k, 1, 4, 1);
    quantidades(k, 2, 3);
    QCOMPARE(doCabecalho(k, "QtiDev").toInt(), 2);
    // 4 × 2.50 + 3 × 40.00 = 130.00. The unit sent to RMA counts at full value, and the tax of
    // 23.40 is 18% of that total.
    QCOMPARE(doCabecalho(k, "TotDev").toDouble(), 130.0);
    QCOMPARE(doCabecalho(k, "TotIcm").toDouble(), 23.4);
    QCOMPARE(doCabecalho(k, "TotGer").toDouble(), 130.0);
    // Item 1 not whole: a partial return, which is not a release kept apart (FLGDIF).
    QCOMPARE(doCabecalho(k, "FlgDif").toString(), QString("Nao"));
    // Item 1 is now returned in full, 10 of 10, and the mark still does not change: it does not
    // depend on how much of the invoice comes back.
    quantidades(k, 1, 10, 1);
    QCOMPARE(doCabecalho(k, "FlgDif").toString(), QString("Nao"));
}

// A return's FLGDIF is the mark of the returned invoice's release (PedLib.FLGDIF "Sim": kept
// apart), whatever the return's items, and the database keeps it so: a statement's own value
// gives way, and a release marked again takes its returns along.
void TestDevolucaoRegistro::marcaDaLiberacao_data()
{
    QTest::addColumn<QString>("marca");     // the release's FLGDIF ("-": null)
    QTest::addColumn<QString>("esperado");  // the return's
    QTest::addColumn<QString>("digitado");  // written over it by a statement ("-": null)
    QTest::addColumn<QString>("novaMarca"); // the release marked again ("-": null)
    QTest::addColumn<QString>("depois");    // the return's then
    // Traced: a null mark gives "Nao", the "Sim" written over the return is ignored, and marking
    // the release "Sim" then turns the return to "Sim".
    QTest::newRow("sem marca") << "-" << "Nao" << "Sim" << "Sim" << "Sim";
    QTest::newRow("marcada Nao") << "Nao" << "Nao" << "Sim" << "-" << "Nao";
    QTest::newRow("diferida") << "Sim" << "Sim" << "Nao" << "Nao" << "Nao";
    // Writing null must not blank the return's mark; it stays "Sim". Setting the release itself to
    // null afterwards gives "Nao", the same as a release that never had a mark.
    QTest::newRow("diferida, nulo escrito") << "Sim" << "Sim" << "-" << "-" << "Nao";
    // Only the exact word "Sim" counts; "S" is treated as not marked.
    QTest::newRow("outra palavra") << "S" << "Nao" << "Sim" << "Sim" << "Sim";
}

void TestDevolucaoRegistro::marcaDaLiberacao()
{
    QFETCH(QString, marca);
    QFETCH(QString, esperado);
    QFETCH(QString, digitado);
    QFETCH(QString, novaMarca);
    QFETCH(QString, depois);
    // The null still carries the string type, so it can be bound to the text column like the other
    // values.
    const auto valor = [](const QString &v) { return v == "-" ? QVariant(QMetaType::fromType<QString>()) : QVariant(v); };
    // The invoice's release, master data of the suite with its mark.
    Database::exec("Insert Into PedLib (CodEmp, DteRes, NumRes, SeqLib, CodCli, SitLib, FlgDif)"
                   " Values (1, '2026-03-01', 501, 1, 101, 'Faturado', :M)",
                   {{"M", valor(marca)}});
    const ChaveNota k = RegistroDevolucao::insere(nova());
    QCOMPARE(doCabecalho(k, "FlgDif").toString(), esperado);
    // Part of item 1 only: a partial return keeps its release's mark.
    quantidades(k, 1, 4);
    QCOMPARE(doCabecalho(k, "FlgDif").toString(), esperado);
    QVariantMap p = RegistroDevolucao::parametros(k);
    p.insert("V", valor(digitado));
    // Goes straight to the table, since the point is that the database puts the release's mark
    // back whatever a statement writes.
    Database::exec("Update FatDev Set FlgDif = :V Where " + RegistroDevolucao::condicaoChave("FatDev"), p);
    QCOMPARE(doCabecalho(k, "FlgDif").toString(), esperado);
    // Confirmed, then the release marked again: the return follows.
    RegistroDevolucao::mudaSituacao(k, A::ConfirmarSemNota, RegistroDevolucao::situacaoAtual(k));
    QCOMPARE(doCabecalho(k, "SitDev").toString().trimmed(), QString("Devolvido"));
    Database::exec("Update PedLib Set FlgDif = :M Where CodEmp = 1 and NumRes = 501", {{"M", valor(novaMarca)}});
    QCOMPARE(doCabecalho(k, "FlgDif").toString(), depois);
}

// The last argument is the mark the header shows now: a blank fills the items to what is still
// available, "*" empties them. Item 1 goes from 4 to 10 and not to 14, so filling takes the place
// of the quantity entered before.
void TestDevolucaoRegistro::separaTudo()
{
    const ChaveNota k = RegistroDevolucao::insere(nova());
    quantidades(k, 1, 4);
    RegistroDevolucao::alternaSeparaTudo(k, "Nao Concluido", " ");
    QCOMPARE(doItem(k, 1, "UltQtd").toDouble(), 10.0);
    QCOMPARE(doItem(k, 2, "UltQtd").toDouble(), 3.0);
    QCOMPARE(doCabecalho(k, "FlgDev").toString(), QString("*"));
    RegistroDevolucao::alternaSeparaTudo(k, "Nao Concluido", "*");
    QCOMPARE(doItem(k, 1, "UltQtd").toDouble(), 0.0);
    QCOMPARE(doCabecalho(k, "TotDev").toDouble(), 0.0);
    // A confirmed return is not touched.
    RegistroDevolucao::mudaSituacao(k, A::ConfirmarComNota, "Nao Concluido");
    // The state passed matches the stored one, so this is a refusal because the return is
    // Concluido and not a conflict with another desk.
    QVERIFY_THROWS_EXCEPTION(RefusedValueError, RegistroDevolucao::alternaSeparaTudo(k, "Concluido", " "));
}

// Follows one return through every place it posts to, then cancels it and expects the starting
// figures back. It returns 4 of item A, 1 of them to RMA, and 3 of item M.
void TestDevolucaoRegistro::lancamentosDevolvidoECancelado()
{
    const ChaveNota k = RegistroDevolucao::insere(nova());
    quantidades(k, 1, 4, 1);
    quantidades(k, 2, 3);
    RegistroDevolucao::mudaSituacao(k, A::ConfirmarSemNota, "Nao Concluido", {{"OBSMDV", QVariant()}},
                                    {{"OBSMDV", "DEFEITO"}});
    QCOMPARE(doCabecalho(k, "SitDev").toString(), QString("Devolvido"));
    QCOMPARE(estoque("A"), 103.0); // 4 back, 1 of them to RMA
    QCOMPARE(estoque("A", "QtdRma"), 1.0);
    QCOMPARE(estoque("M"), 3.0);
    // The return is worth 130.00 but only 75.00 is open on the second instalment, so 75.00 is
    // posted and the balance stops at zero. The first instalment has nothing open and keeps its
    // mark blank.
    QCOMPARE(um("Select SldCrp From FinCrp Where Id_FinCre = 7001 and SeqCrp = 2").toDouble(), 0.0);
    QCOMPARE(um("Select FlgDev From FinCrp Where Id_FinCre = 7001 and SeqCrp = 2").toString(), QString("*"));
    QCOMPARE(um("Select Coalesce(FlgDev, ' ') From FinCrp Where Id_FinCre = 7001 and SeqCrp = 1").toString().trimmed(), QString());
    // A null EstLan means the posting still stands. After the cancellation none may be left in
    // that condition.
    QCOMPARE(um("Select Count(*) From FatDevLan Where TipLan = 'ESTOQUE' and EstLan is null").toInt(), 2);
    QCOMPARE(um("Select ValLan From FatDevLan Where TipLan = 'RECEBER'").toDouble(), 75.0);
    // The invoice item itself carries the quantity returned, which is how a later return knows
    // what is left.
    QCOMPARE(um("Select QtdPe2 From FatPe2 Where NumRes = 501 and SeqPe2 = 1").toDouble(), 4.0);
    // Nothing posts twice, and the confirmed items stay as confirmed.
    QVERIFY_THROWS_EXCEPTION(RefusedValueError, quantidades(k, 1, 5));
    // Cancelled: every posting reversed.
    RegistroDevolucao::mudaSituacao(k, A::Cancelar, "Devolvido", {{"OBSCFT", QVariant()}}, {{"OBSCFT", "ENGANO"}});
    QCOMPARE(estoque("A"), 100.0);
    QCOMPARE(estoque("A", "QtdRma"), 0.0);
    QCOMPARE(estoque("M"), 0.0);
    QCOMPARE(um("Select SldCrp From FinCrp Where Id_FinCre = 7001 and SeqCrp = 2").toDouble(), 75.0);
    QCOMPARE(um("Select Count(*) From FatDevLan Where EstLan is null").toInt(), 0);
    QCOMPARE(um("Select QtdPe2 From FatPe2 Where NumRes = 501 and SeqPe2 = 1").toDouble(), 0.0);
    // The caller passes the true state, so it is the state table that refuses. A second
    // cancellation would otherwise reverse the postings twice.
    QVERIFY_THROWS_EXCEPTION(RefusedValueError, RegistroDevolucao::mudaSituacao(k, A::Cancelar, "Cancelado"));
}

void TestDevolucaoRegistro::abatimentoDasParcelas_data()
{
    QTest::addColumn<int>("parafusos"); // at 2,50
    QTest::addColumn<int>("esmaltes");  // at 40,00
    QTest::addColumn<bool>("primeiraAberta"); // the first instalment (70,00, due first) not received
    QTest::addColumn<double>("saldo1");
    QTest::addColumn<double>("saldo2");
    QTest::addColumn<QString>("devolvidas"); // FLGDEV of the two instalments
    // A partial return takes off the open balance what it returns, the last instalment first, and
    // never more than is open.
    QTest::newRow("2,50 de 75,00") << 1 << 0 << false << 0.0 << 72.5 << "--";
    QTest::newRow("40,00 de 75,00") << 0 << 1 << false << 0.0 << 35.0 << "--";
    // 25.00 + 120.00 = 145.00 against 75.00 open: the balance stops at zero and the rest is not
    // taken from the instalment already received. That one also stands at zero, but not through
    // this return, so it stays unmarked.
    QTest::newRow("tudo o que está aberto") << 10 << 3 << false << 0.0 << 0.0 << "-*";
    // 2 × 40.00 = 80.00: the last instalment gives its 75.00 and the first the remaining 5.00,
    // going from 70.00 to 65.00.
    QTest::newRow("duas abertas, a última primeiro") << 0 << 2 << true << 65.0 << 0.0 << "-*";
    // 10.00 + 120.00 = 130.00: 75.00 comes off the last instalment and 55.00 off the first, which
    // keeps 15.00.
    QTest::newRow("duas abertas, mais que a última") << 4 << 3 << true << 15.0 << 0.0 << "-*";
}

void TestDevolucaoRegistro::abatimentoDasParcelas()
{
    QFETCH(int, parafusos);
    QFETCH(int, esmaltes);
    QFETCH(bool, primeiraAberta);
    QFETCH(double, saldo1);
    QFETCH(double, saldo2);
    QFETCH(QString, devolvidas);
    // Must happen before the confirmation, which is when the open balances are read and reduced.
    if (primeiraAberta)
        Database::exec("Update FinCrp Set SldCrp = 70, VlsCrp = 70, FlpCrp = ' ' Where Id_FinCre = 7001 and SeqCrp = 1");
    const ChaveNota k = RegistroDevolucao::insere(nova());
    // A zero leaves the item as insere() created it, so no write is made for it.
    if (parafusos)
        quantidades(k, 1, parafusos);
    if (esmaltes)
        quantidades(k, 2, esmaltes);
    RegistroDevolucao::mudaSituacao(k, A::ConfirmarSemNota, "Nao Concluido", {{"OBSMDV", QVariant()}},
                                    {{"OBSMDV", "DEFEITO"}});
    auto saldo = [](int seq) {
        return um("Select SldCrp From FinCrp Where Id_FinCre = 7001 and SeqCrp = :S", {{"S", seq}}).toDouble();
    };
    // Builds one character for each instalment, in order. Null and blank marks both become "-", so
    // the test does not depend on which of the two the table holds.
    auto marcas = [] {
        QString m;
        for (int seq : {1, 2})
            m += um("Select Coalesce(FlgDev, ' ') From FinCrp Where Id_FinCre = 7001 and SeqCrp = :S", {{"S", seq}})
                         .toString()
                         .trimmed()
                         .isEmpty()
                     ? QLatin1Char('-')
                     : QLatin1Char('*');
        return m;
    };
    QCOMPARE(saldo(1), saldo1);
    QCOMPARE(saldo(2), saldo2);
    QCOMPARE(marcas(), devolvidas);
    QCOMPARE(um("Select VlsCrp From FinCrp Where Id_FinCre = 7001 and SeqCrp = 2").toDouble(), saldo2);
    // Cancelled: each instalment has again what it had.
    RegistroDevolucao::mudaSituacao(k, A::Cancelar, "Devolvido", {{"OBSCFT", QVariant()}}, {{"OBSCFT", "ENGANO"}});
    // The first instalment must return to what it had before this return, 70.00 or zero, and not
    // to its face value in both cases.
    QCOMPARE(saldo(1), primeiraAberta ? 70.0 : 0.0);
    QCOMPARE(saldo(2), 75.0);
    QCOMPARE(marcas(), QString("--"));
}

// What a return brings back goes to the item's stock row, its RMA part to the RMA stock; an item
// without a row gets one with just that; the cancellation takes back from each exactly what went.
void TestDevolucaoRegistro::estoqueComRma_data()
{
    QTest::addColumn<int>("seqDv2");      // 1: item A, stock row 100/0; 2: item M, no stock row
    QTest::addColumn<int>("devolvida");
    QTest::addColumn<int>("rma");
    QTest::addColumn<double>("qtdQte");   // after "Devolvido"
    QTest::addColumn<double>("qtdRma");
    QTest::addColumn<double>("qteAntes"); // before, and again after "Cancelado"
    QTest::newRow("com linha, sem RMA") << 1 << 4 << 0 << 104.0 << 0.0 << 100.0;
    // 4 come back and 3 of them go to RMA, so the ordinary stock rises by 1 to 101. In each row
    // the rise in QtdQte plus QtdRma equals the quantity returned.
    QTest::newRow("com linha, parte no RMA") << 1 << 4 << 3 << 101.0 << 3.0 << 100.0;
    QTest::newRow("com linha, tudo no RMA") << 1 << 4 << 4 << 100.0 << 4.0 << 100.0;
    QTest::newRow("sem linha, sem RMA") << 2 << 3 << 0 << 3.0 << 0.0 << 0.0;
    QTest::newRow("sem linha, parte no RMA") << 2 << 3 << 2 << 1.0 << 2.0 << 0.0;
    // With everything sent to RMA a stock row is still created, holding 0 ordinary and 3 in RMA.
    QTest::newRow("sem linha, tudo no RMA") << 2 << 3 << 3 << 0.0 << 3.0 << 0.0;
}

void TestDevolucaoRegistro::estoqueComRma()
{
    QFETCH(int, seqDv2);
    QFETCH(int, devolvida);
    QFETCH(int, rma);
    QFETCH(double, qtdQte);
    QFETCH(double, qtdRma);
    QFETCH(double, qteAntes);
    const QString clp = seqDv2 == 1 ? QStringLiteral("A") : QStringLiteral("M");
    const ChaveNota k = RegistroDevolucao::insere(nova());
    quantidades(k, seqDv2, devolvida, rma);
    RegistroDevolucao::mudaSituacao(k, A::ConfirmarSemNota, "Nao Concluido", {{"OBSMDV", QVariant()}},
                                    {{"OBSMDV", "DEFEITO"}});
    QCOMPARE(estoque(clp), qtdQte);
    QCOMPARE(estoque(clp, "QtdRma"), qtdRma);
    // Only one item has a quantity, so there is a single stock posting to read. It stores the RMA
    // part, which the cancellation needs to take the right amount from each stock.
    QCOMPARE(um("Select QtrLan From FatDevLan Where TipLan = 'ESTOQUE'").toDouble(), double(rma));
    RegistroDevolucao::mudaSituacao(k, A::Cancelar, "Devolvido", {{"OBSCFT", QVariant()}}, {{"OBSCFT", "ENGANO"}});
    QCOMPARE(estoque(clp), qteAntes);
    QCOMPARE(estoque(clp, "QtdRma"), 0.0);
    // For item M the row created by the return stays after the cancellation, at zero in both
    // columns. For item A the count shows that no second row was added beside the existing one.
    QCOMPARE(um("Select Count(*) From EstQte Where CodEmp = 1 and CodClp = :C", {{"C", clp}}).toInt(), 1);
}

// The profile DEV-NADA posts neither to stock nor to receivables, yet the return still reaches
// Devolvido and still uses up the invoice. The quantities returned are kept apart from the
// optional postings.
void TestDevolucaoRegistro::lancamentosSemFlags()
{
    const ChaveNota k = RegistroDevolucao::insere(nova(1, "DEV-NADA"));
    QCOMPARE(doCabecalho(k, "AtuEst").toString(), QString("Nao"));
    quantidades(k, 1, 10);
    quantidades(k, 2, 3);
    RegistroDevolucao::mudaSituacao(k, A::ConfirmarSemNota, "Nao Concluido");
    QCOMPARE(estoque("A"), 100.0);
    QCOMPARE(um("Select SldCrp From FinCrp Where Id_FinCre = 7001 and SeqCrp = 2").toDouble(), 75.0);
    QCOMPARE(um("Select Count(*) From FatDevLan").toInt(), 0);
    // The invoice is returned whole: a new return of it is refused.
    QCOMPARE(RegistroDevolucao::recusaNota(nova().nota), QString("Nota fiscal informada com devolução já realizada."));
}

void TestDevolucaoRegistro::segundaMesaMudouOItem()
{
    const ChaveNota k = RegistroDevolucao::insere(nova());
    // Kept from before the other desk's change on purpose. 5 is within the 10 sold, so the write
    // fails only because the stored row no longer matches this copy.
    const ItemDevolucao lido = item(k, 1);
    SegundaConexao mesa;
    mesa.executa("update FatDv2 set UltQtd = 2 where CodEmp = 1 and NumRes = 501 and SeqDev = 1 and SeqDv2 = 1");
    QVERIFY_THROWS_EXCEPTION(UpdateConflictError, RegistroDevolucao::gravaQuantidades(k, lido, Decimal(5), Decimal()));
    // The other desk's 2 must survive: the losing write changes nothing.
    QCOMPARE(doItem(k, 1, "UltQtd").toDouble(), 2.0);
    // The header: another desk confirmed it; this desk's confirmation is reported.
    mesa.executa("update FatDev set SitDev = 'Concluido' where CodEmp = 1 and NumRes = 501 and SeqDev = 1");
    QVERIFY_THROWS_EXCEPTION(UpdateConflictError, RegistroDevolucao::mudaSituacao(k, A::ConfirmarSemNota, "Nao Concluido"));
    QCOMPARE(doCabecalho(k, "SitDev").toString(), QString("Concluido"));
}

void TestDevolucaoRegistro::faturandoNaoSeExcluiDeOutraMesa()
{
    const ChaveNota k = RegistroDevolucao::insere(nova());
    RegistroDevolucao::mudaSituacao(k, A::ConfirmarComNota, "Nao Concluido");
    // This desk read it "Concluido"; the other desk starts its entry note.
    SegundaConexao mesa;
    mesa.executa("update FatDev set SitDev = 'Faturando' where CodEmp = 1 and NumRes = 501 and SeqDev = 1");
    // Concluido may be deleted, so the state table would let this through. It is the comparison
    // with the stored Faturando that stops it, reported as a conflict.
    QVERIFY_THROWS_EXCEPTION(UpdateConflictError, RegistroDevolucao::exclui(k, "Concluido"));
    // With the true state passed there is no conflict, and the table's own refusal applies.
    // Callers can thus tell "someone changed it" from "this is not allowed".
    QVERIFY_THROWS_EXCEPTION(RefusedValueError, RegistroDevolucao::exclui(k, "Faturando"));
    // Nor by a statement of its own.
    QVERIFY_THROWS_EXCEPTION(DbError, Database::exec("delete from FatDev where CodEmp = 1 and NumRes = 501"));
    QCOMPARE(um("Select Count(*) From FatDev").toInt(), 1);
}

// A return still open can be deleted, and no item may remain without its header, even when it
// already has a quantity.
void TestDevolucaoRegistro::itensSaemComOCabecalho()
{
    const ChaveNota k = RegistroDevolucao::insere(nova());
    quantidades(k, 1, 3);
    RegistroDevolucao::exclui(k, "Nao Concluido");
    QCOMPARE(um("Select Count(*) From FatDev").toInt(), 0);
    QCOMPARE(um("Select Count(*) From FatDv2").toInt(), 0);
}

// The entry note is made from the return's quantities, not from the invoice: item 1 with 4 units
// gives one line of 4, and item 2, with nothing returned, gives none.
void TestDevolucaoRegistro::notaDeEntrada()
{
    const ChaveNota k = RegistroDevolucao::insere(nova());
    quantidades(k, 1, 4);
    const int id = doCabecalho(k, "Id_FatDev").toInt();
    const int numGer = RegistroDevolucao::geraNotaEntrada(id, RegistroDevolucao::novoSeqReg(5));
    QVERIFY(numGer > 0);
    QCOMPARE(doCabecalho(k, "NumGer").toInt(), numGer);
    QCOMPARE(um("Select Count(*) From FatGer Where CodEmp = 1 and NumGer = :N", {{"N", numGer}}).toInt(), 1);
    QCOMPARE(um("Select TipPfa From FatGer Where NumGer = :N", {{"N", numGer}}).toString().trimmed(), QString("Entrada"));
    QCOMPARE(um("Select Count(*) From FatGe2 Where NumGer = :N", {{"N", numGer}}).toInt(), 1); // only what was returned
    QCOMPARE(um("Select QtpGe2 From FatGe2 Where NumGer = :N", {{"N", numGer}}).toDouble(), 4.0);
    // Asked again: the same note.
    QCOMPARE(RegistroDevolucao::geraNotaEntrada(id, RegistroDevolucao::novoSeqReg(5)), numGer);
    QCOMPARE(um("Select Count(*) From FatGer").toInt(), 1);
}

void TestDevolucaoRegistro::perguntaLancamentos_data()
{
    QTest::addColumn<bool>("estoque");
    QTest::addColumn<bool>("financeiro");
    QTest::addColumn<int>("linhas");
    // The question has five fixed lines, and each posting that will be made adds one: both give 7,
    // stock alone gives 6.
    QTest::newRow("os dois") << true << true << 7;
    QTest::newRow("so estoque") << true << false << 6;
    QTest::newRow("nenhum") << false << false << 5;
}

// The local flag estoque hides the helper function of the same name inside this test.
void TestDevolucaoRegistro::perguntaLancamentos()
{
    QFETCH(bool, estoque);
    QFETCH(bool, financeiro);
    QFETCH(int, linhas);
    const QStringList l = TfmManEn2::perguntaLancamentos(estoque, financeiro).split('\n');
    QCOMPARE(l.size(), linhas);
    QCOMPARE(l.first(), QString("          Confirma Devolução da Nota Fiscal ?      "));
    // The widths are part of what is checked, since the blanks position the text in the dialog.
    // size() counts UTF-16 units, so "ç" and "ã" count as one each.
    QCOMPARE(l.at(0).size(), 51);
    QCOMPARE(l.at(2).size(), 51);
    QCOMPARE(l.last(), QString(50, ' '));
    // contains() on a string list matches a whole line, so the leading blank and the closing
    // semicolon matter. The line must be there exactly when the stock flag is set.
    QCOMPARE(l.contains(" . Devolução ao Estoque dos Itens da Nota Fiscal;"), estoque);
}

QUARVEL_TEST_MAIN(TestDevolucaoRegistro)
#include "tst_devolucao_registro.moc"
