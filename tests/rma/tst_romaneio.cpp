// The packing-list record: which state each action takes and what it says otherwise, and the
// database's share (numbering by the insert tag, item counters and totals, renumbering, the
// stock issue and its reversal, the note split, items removed with their header), the item
// tax defaults read from the rule tables, the purchase entries taken in and off in one
// transaction, and a state change against another desk's.

#include <QSqlQuery>
#include <QTest>

#include "SegundaConexao.h"
#include "TestDatabase.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "rma/EntradasRomaneio.h"
#include "rma/ItemRomaneio.h"
#include "rma/RegistroRma.h"
#include "rma/Romaneio.h"
#include "romaneio_fixture.h"

using Romaneio::Acao;

// The state tables carry an Acao as a test column, and addColumn and QFETCH pass it through
// QVariant. The macro specialises a Qt template, so it must stay at global scope, ahead of the
// anonymous namespace and the class.
Q_DECLARE_METATYPE(Romaneio::Acao)

namespace {

// One value from one query. The keys of the map are the placeholders without their colon, so {"n",
// 801} fills :n.
QVariant valor(const QString &sql, const QVariantMap &p = {}) { return Database::scalar(sql, p); }

// A value that does not convert becomes a default Decimal instead of failing the test, so a
// comparison through here does not tell an unreadable value from that default.
Decimal dec(const QVariant &v) { return Decimal::fromVariant(v).value_or(Decimal()); }
// For the literals and column texts of the tests, written with a decimal point as in "12.5". The
// result is dereferenced unchecked, so the text must be a valid number.
Decimal dec(const char *t) { return *Decimal::fromC(QString::fromLatin1(t)); }

/// A packing list written as the editor writes it: number 0 and its tag.
Romaneio::Chave novoRomaneio(const QString &tag, const QString &codPfa = QStringLiteral("5.949"), int codFor = 1,
                             const QString &atuEst = QStringLiteral("Sim"))
{
    // SeqNfs goes in as 0 and the database gives the real number, which is why the row has to be
    // found again by its tag. The state is fixed as SP; tests for another destination update
    // UfeNfs afterwards. AtuEst "Sim" is what lets the conclusion post to the stock.
    Database::exec(QStringLiteral("insert into CmpNfs (CodEmp, DteNfs, SeqNfs, SeqOpe, CodTip, CodFor, UfeNfs, CodPfa, TipPfa, AtuEst)"
                                  " values (1, :d, 0, :t, 3, :f, 'SP', :p, 'Saida', :a)"),
                   {{"d", QDate(2026, 12, 1)}, {"t", tag}, {"f", codFor}, {"p", codPfa}, {"a", atuEst}});
    // ChavePorTag is empty for an unknown tag. Dereferencing it here relies on the insert above: a
    // refused insert throws DbError before this line is reached.
    return *Romaneio::ChavePorTag(tag);
}

// Writes one item with sequence and position 0, both numbered by the database. Group 010 and
// subgroup 0001 are fixed, so the tests vary just class, product, quantity, price and rates. The
// numbers come as text and go straight to Decimal, which keeps a value like 1.335 exact, where a
// double would not.
void item(const Romaneio::Chave &k, const QString &clp, const QString &pro, const char *qtd, const char *preco,
          const char *icm = "0", const char *ipi = "0")
{
    // Converted once because quantity and price are both stored and also multiplied into the
    // item's total.
    const Decimal q = dec(qtd), p = dec(preco);
    // TotIte is worked out here by ItemRomaneio::Total, rounded to cents, while the header's
    // totals are left to the database. So 3 x 1.335 arrives as 4.01 and the header adds up rounded
    // items. The product code also serves as the description.
    Database::exec(QStringLiteral("insert into CmpNf2 (CodEmp, DteNfs, SeqNfs, SeqNf2, NroNf2, CodClp, CodGru, CodSub, CodPro,"
                                  " QtpNf2, VluNf2, TotIte, IcmNf2, IpiNf2, DesNf2)"
                                  " values (:e, :d, :s, 0, 0, :clp, '010', '0001', :pro, :q, :p, :t, :icm, :ipi, :des)"),
                   {{"e", k.codEmp}, {"d", k.dteNfs}, {"s", k.seqNfs}, {"clp", clp}, {"pro", pro},
                    {"q", QVariant::fromValue(q)}, {"p", QVariant::fromValue(p)},
                    {"t", QVariant::fromValue(ItemRomaneio::Total(q, p))}, {"icm", QVariant::fromValue(dec(icm))},
                    {"ipi", QVariant::fromValue(dec(ipi))}, {"des", pro}});
}

// The three names match the :e, :d and :s of the queries below; a query that uses this map has to
// keep those names.
QVariantMap chaveSql(const Romaneio::Chave &k) { return {{"e", k.codEmp}, {"d", k.dteNfs}, {"s", k.seqNfs}}; }

// The column name is spliced into the SQL, since a name cannot be bound as a parameter; pass it
// literals from the tests, not data.
QVariant doCabecalho(const Romaneio::Chave &k, const char *coluna)
{
    return valor(QStringLiteral("select %1 from CmpNfs where CodEmp = :e and DteNfs = :d and SeqNfs = :s").arg(QLatin1String(coluna)),
                 chaveSql(k));
}

// Gives each item as "position:product", as in "1:00001", sorted by position. One list comparison
// thus checks which items are left, their order and that their numbering has no gap.
QStringList posicoes(const Romaneio::Chave &k)
{
    QSqlQuery q = Database::exec(QStringLiteral("select NroNf2, CodPro from CmpNf2 where CodEmp = :e and DteNfs = :d and SeqNfs = :s"
                                                " order by NroNf2"),
                                 chaveSql(k));
    QStringList r;
    while (q.next())
        r << q.value(0).toString() + QLatin1Char(':') + q.value(1).toString().trimmed();
    return r;
}

// The ordinary stock of company 1 in class 7, leaving out the RMA quantity that the same row
// holds. The fixture starts product 00001 at 50.
Decimal estoqueDe(const char *pro)
{
    return dec(valor(QStringLiteral("select QtdQte from EstQte where CodEmp = 1 and CodClp = '7' and CodPro = :p"), {{"p", pro}}));
}

} // namespace

// The database tests each work on a database of their own, so they can count whole tables and
// update without a where clause: the rows met are those the test itself wrote or the fixture
// brought. The tests go through Romaneio, ItemRomaneio and EntradasRomaneio for actions and
// through plain SQL for what the database does by itself.
class TestRomaneio : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void aceitacao_data();
    void aceitacao();
    void f6ExcluiOuCancela_data();
    void f6ExcluiOuCancela();
    void localDoPerfil_data();
    void localDoPerfil();
    void perguntaDaRegiaoTres_data();
    void perguntaDaRegiaoTres();

    void numeroPelaEtiqueta();
    void etiquetaUnica();
    void situacaoForaDaLista();
    void itensContadoresETotais();
    void exclusaoRenumeraItens();
    void cabecalhoLevaItens();
    void baixaDeEstoque_data();
    void baixaDeEstoque();
    void cancelamentoDevolveEstoque();
    void estoqueDoRma_data();
    void estoqueDoRma();
    void cfopPeloDestino_data();
    void cfopPeloDestino();
    void ncmEMarcaDoIpi_data();
    void ncmEMarcaDoIpi();
    void despesasNoTotal_data();
    void despesasNoTotal();
    void divisaoDaNota();
    void notaConcluidaNFe();

    void padroesFiscais_data();
    void padroesFiscais();
    void fontePadroesSubstituivel();
    void codigosLivres_data();
    void codigosLivres();

    void entradaOferecidaEVinculada();
    void desvinculoRemoveItens();
    void desvinculoFalhoNadaMuda();
    void vinculoDeOutraMesa();
    void situacaoDeOutraMesa();

private:
    // Stays null in the tests init leaves without a database, so those must not run a query.
    std::unique_ptr<TestDatabase> m_db;
};

// Runs once, before the first init, so the registration is in place for all the tests while the
// database is made anew for each.
void TestRomaneio::initTestCase() { registraRma(); }

void TestRomaneio::init()
{
    // The tables of states and texts read no database.
    static const QByteArrayList semBanco{"aceitacao", "f6ExcluiOuCancela", "localDoPerfil", "perguntaDaRegiaoTres",
                                         "codigosLivres"};
    // Qt Test calls init before each data row, not once per function, so each row starts from the
    // fixture's quantities and numbers. The names in the list above must match the slots exactly:
    // a renamed slot would get a database it does not need.
    if (!semBanco.contains(QTest::currentTestFunction()))
        m_db = std::make_unique<TestDatabase>(false, QString::fromUtf8(kRomaneioFixture));
}

// Qt Test calls this after a failed row too, so the next init does not meet the database of the
// one before.
void TestRomaneio::cleanup() { m_db.reset(); }

// ---------------------------------------------------------------- states

void TestRomaneio::aceitacao_data()
{
    QTest::addColumn<Acao>("acao");
    QTest::addColumn<QString>("situacao");
    QTest::addColumn<int>("nroNfs");
    QTest::addColumn<bool>("aceita");
    // An empty message does not mean acceptance: several rows expect a refusal without a text, as
    // for a list already invoiced. This is why the flag and the message are two columns.
    QTest::addColumn<QString>("mensagem");
    const QString op = QStringLiteral("Operação não Pode ser Realizada. ");
    const QString concluida = op + "Operação já Concluida.";
    const QString recebimentos = op + "Operação com Recebimentos já Realizados.";
    const QString saldo = op + "Operação com Saldo não Atendido.";
    const QString cancelada = op + "Operação Cancelada.";
    struct Linha { Acao acao; const char *nome; };
    // Editor and list: the same refusals.
    for (const Linha &l : {Linha{Acao::Editar, "editar"}, Linha{Acao::Excluir, "excluir"}}) {
        // Builds the row's name from the action and the state, as "editar processo", so that the
        // two passes of the loop do not produce the same names. The temporary lives until the row
        // has been created.
        const auto n = [&](const char *s) { return QByteArray(l.nome) + " " + s; };
        QTest::newRow(n("nao concluido")) << l.acao << Romaneio::NaoConcluido << 0 << true << QString();
        QTest::newRow(n("processo")) << l.acao << Romaneio::ProcessoAlteracao << 0 << true << QString();
        // The one state of this loop where the two actions part: a list waiting for its note can
        // be deleted but not edited, and the refusal to edit carries no message.
        QTest::newRow(n("aguardando")) << l.acao << Romaneio::AguardandoNota << 0 << (l.acao == Acao::Excluir) << QString();
        QTest::newRow(n("concluido")) << l.acao << Romaneio::Concluido << 0 << false << concluida;
        QTest::newRow(n("faturado")) << l.acao << Romaneio::Faturado << 9 << false << QString();
        QTest::newRow(n("recebido parcialmente")) << l.acao << Romaneio::RecebidoParcialmente << 0 << false << recebimentos;
        QTest::newRow(n("recebido")) << l.acao << Romaneio::Recebido << 0 << false << recebimentos;
        QTest::newRow(n("saldo")) << l.acao << Romaneio::SaldoNaoAtendido << 0 << false << saldo;
        QTest::newRow(n("cancelado")) << l.acao << Romaneio::Cancelado << 0 << false << cancelada;
    }
    // Trailing blanks in the stored state must not matter: padded, the word still counts as Nao
    // Concluido.
    QTest::newRow("editar com brancos") << Acao::Editar << QString("Nao Concluido   ") << 0 << true << QString();
    // In the same state the note's number decides: with 0 the concluded list can be cancelled,
    // with 15 it is refused with the text for a concluded operation.
    QTest::newRow("cancelar concluido sem nota") << Acao::Cancelar << Romaneio::Concluido << 0 << true << QString();
    QTest::newRow("cancelar concluido com nota") << Acao::Cancelar << Romaneio::Concluido << 15 << false << concluida;
    QTest::newRow("cancelar nao concluido") << Acao::Cancelar << Romaneio::NaoConcluido << 0 << false << QString();
    // Goes through the states the unit itself lists, so a state added there gets a row at once and
    // is expected to be refused until it is named in the condition below.
    for (const QString &s : Romaneio::Situacoes()) {
        const bool aceita = s == Romaneio::ProcessoAlteracao || s == Romaneio::AguardandoNota || s == Romaneio::Concluido
                            || s == Romaneio::Faturado || s == Romaneio::RecebidoParcialmente;
        QTest::newRow(qPrintable("saldo " + s)) << Acao::SaldoNaoAtendido << s << 0 << aceita << QString();
    }
    // The action that makes the note words its refusals about the packing list, "Romaneio não
    // Concluido.", where the editor's speak of the operation. AguardandoNota is the one state it
    // takes in these rows.
    const QString rom = op + "Romaneio ";
    QTest::newRow("nota aguardando") << Acao::NotaFiscal << Romaneio::AguardandoNota << 0 << true << QString();
    QTest::newRow("nota nao concluido") << Acao::NotaFiscal << Romaneio::NaoConcluido << 0 << false << rom + "não Concluido.";
    QTest::newRow("nota processo") << Acao::NotaFiscal << Romaneio::ProcessoAlteracao << 0 << false
                                   << rom + "em Processo de Alteração.";
    QTest::newRow("nota concluido") << Acao::NotaFiscal << Romaneio::Concluido << 0 << false << rom + "Concluido.";
    QTest::newRow("nota recebido") << Acao::NotaFiscal << Romaneio::Recebido << 0 << false
                                   << rom + "com Recebimentos já Realizados.";
    QTest::newRow("nota saldo") << Acao::NotaFiscal << Romaneio::SaldoNaoAtendido << 0 << false
                                << rom + "com Saldo não Atendido.";
    QTest::newRow("nota cancelado") << Acao::NotaFiscal << Romaneio::Cancelado << 0 << false << rom + "Cancelado.";
    QTest::newRow("nota faturado") << Acao::NotaFiscal << Romaneio::Faturado << 3 << false << QString();
    for (const QString &s : Romaneio::Situacoes())
        QTest::newRow(qPrintable("cancelar nota " + s)) << Acao::CancelarNota << s << 0
                                                        << (s != Romaneio::Cancelado && s != Romaneio::NaoConcluido) << QString();
    // Exporting asks for both conditions: the state Faturado and a note number other than 0. Each
    // of the next two rows drops one of them.
    QTest::newRow("exportar faturado") << Acao::Exportar << Romaneio::Faturado << 12 << true << QString();
    QTest::newRow("exportar faturado sem nota") << Acao::Exportar << Romaneio::Faturado << 0 << false << QString();
    QTest::newRow("exportar concluido") << Acao::Exportar << Romaneio::Concluido << 12 << false << QString();
    // A word outside the list of states is refused and does not fall through to acceptance.
    QTest::newRow("palavra desconhecida") << Acao::Editar << QString("Bloqueado") << 0 << false << QString();
}

void TestRomaneio::aceitacao()
{
    QFETCH(Acao, acao);
    QFETCH(QString, situacao);
    QFETCH(int, nroNfs);
    QFETCH(bool, aceita);
    QFETCH(QString, mensagem);
    // Only the state and the note's number vary in these rows; the two remaining members of the
    // state are left at their defaults.
    const Romaneio::Aceite a = Romaneio::Aceita(acao, {situacao, nroNfs, {}, {}});
    QCOMPARE(a.aceita, aceita);
    QCOMPARE(a.mensagem, mensagem);
}

void TestRomaneio::f6ExcluiOuCancela_data()
{
    QTest::addColumn<QString>("situacao");
    QTest::addColumn<int>("nroNfs");
    QTest::addColumn<bool>("aceita");
    QTest::addColumn<Acao>("acao");
    // One key stands for two actions, and the state picks between them: a list not yet concluded
    // is deleted, a concluded one without a note is cancelled.
    QTest::newRow("nao concluido exclui") << Romaneio::NaoConcluido << 0 << true << Acao::Excluir;
    QTest::newRow("aguardando exclui") << Romaneio::AguardandoNota << 0 << true << Acao::Excluir;
    QTest::newRow("concluido sem nota cancela") << Romaneio::Concluido << 0 << true << Acao::Cancelar;
    // A refusal still reports an action, Excluir, and the test compares it as well; a caller has
    // to look at the acceptance before the action.
    QTest::newRow("concluido com nota recusa") << Romaneio::Concluido << 44 << false << Acao::Excluir;
    QTest::newRow("cancelado recusa") << Romaneio::Cancelado << 0 << false << Acao::Excluir;
}

void TestRomaneio::f6ExcluiOuCancela()
{
    QFETCH(QString, situacao);
    QFETCH(int, nroNfs);
    QFETCH(bool, aceita);
    QFETCH(Acao, acao);
    const Romaneio::AceiteF6 r = Romaneio::AceitaExclusaoOuCancelamento({situacao, nroNfs, {}, {}});
    QCOMPARE(r.aceite.aceita, aceita);
    QCOMPARE(r.acao, acao);
}

void TestRomaneio::localDoPerfil_data()
{
    QTest::addColumn<QString>("uf");
    QTest::addColumn<QString>("local");
    QTest::newRow("exterior") << "EX" << "Importacao ou Exportacao";
    QTest::newRow("outro estado") << "MG" << "Outros Estados";
    QTest::newRow("mesmo estado") << "SP" << "Mesmo Estado";
    // The state is compared without its trailing blanks; otherwise "SP " would pass for another
    // state and pick the wrong profile rules.
    QTest::newRow("com brancos") << "SP " << "Mesmo Estado";
}

void TestRomaneio::localDoPerfil()
{
    QFETCH(QString, uf);
    QFETCH(QString, local);
    QCOMPARE(Romaneio::LocalPerfil(uf, "SP"), local);
}

void TestRomaneio::perguntaDaRegiaoTres_data()
{
    QTest::addColumn<bool>("estoque");
    QTest::addColumn<int>("linhas");
    QTest::newRow("com baixa") << true << 6;
    QTest::newRow("sem baixa") << false << 5;
}

void TestRomaneio::perguntaDaRegiaoTres()
{
    QFETCH(bool, estoque);
    QFETCH(int, linhas);
    // The text is checked line by line because its layout is part of it: the line about the stock
    // makes six lines instead of five, and the others stay.
    const QStringList l = Romaneio::PerguntaConfirmaRomaneio(estoque).split('\n');
    QCOMPARE(l.size(), linhas);
    // Each line is padded to 50 characters. QString counts an accented letter as one, so "ã" and
    // "ç" do not upset the width.
    for (const QString &s : l)
        QCOMPARE(s.size(), 50);
    // The title is centred: 19 characters with 15 blanks before and 16 after make 50. The heading
    // in the third line has 49, hence the trim before it is compared.
    QCOMPARE(l[0], QString(15, ' ') + "Confirma Romaneio ?" + QString(16, ' '));
    QCOMPARE(l[2].trimmed(), QString("Ao Confirmar Ocorrerão os Seguintes Lançamentos :"));
    QCOMPARE(l.join('\n').contains("Baixas nos Estoques dos Itens Lançados;"), estoque);
}

// ---------------------------------------------------------------- database

void TestRomaneio::numeroPelaEtiqueta()
{
    // Both lists have the same company and date, so the number alone tells their keys apart. The
    // test asks for positive and different numbers, not for particular ones.
    const Romaneio::Chave a = novoRomaneio("0112202610000000700001");
    const Romaneio::Chave b = novoRomaneio("0112202610000000700002");
    QVERIFY(a.seqNfs > 0);
    QVERIFY(b.seqNfs != a.seqNfs);
    QVERIFY(doCabecalho(a, "ID_CMPNFS").toInt() > 0);
    QCOMPARE(doCabecalho(a, "SITNFS").toString(), Romaneio::NaoConcluido);
    // An unknown tag gives an empty result and not an exception; callers must test it before they
    // dereference.
    QVERIFY(!Romaneio::ChavePorTag("nao existe"));
}

void TestRomaneio::etiquetaUnica()
{
    novoRomaneio("TAG-REPETIDA");
    QVERIFY_THROWS_EXCEPTION(DbError, novoRomaneio("TAG-REPETIDA"));
    // The refused insert left nothing behind: the first list is still the one row in the table.
    QCOMPARE(valor("select count(*) from CmpNfs").toInt(), 1);
}

void TestRomaneio::situacaoForaDaLista()
{
    const Romaneio::Chave k = novoRomaneio("T1");
    // The database itself refuses a state outside its list, even in a direct update that goes
    // round Romaneio::MudaSituacao, and the old state stays.
    QVERIFY_THROWS_EXCEPTION(DbError, Database::exec("update CmpNfs set SitNfs = 'Qualquer'"));
    QCOMPARE(doCabecalho(k, "SITNFS").toString(), Romaneio::NaoConcluido);
}

void TestRomaneio::itensContadoresETotais()
{
    const Romaneio::Chave k = novoRomaneio("T1");
    // The three items give distinct roundings and rates. A free-code line with quantity 0 sits in
    // the middle to show that it takes a position and a sequence but adds nothing to the totals.
    item(k, "7", "00001", "2", "12.5", "18", "5");  // 25.00, ICMS 4.50, IPI 1.25
    item(k, "8", "88888", "0", "0");
    item(k, "9", "99999", "3", "1.335", "12");       // 4.01 (4.005 half away from zero), ICMS 0.48
    QCOMPARE(posicoes(k), (QStringList{"1:00001", "2:88888", "3:99999"}));
    QCOMPARE(doCabecalho(k, "QTINFS").toInt(), 3);
    QCOMPARE(doCabecalho(k, "SEQITE").toInt(), 3);
    // 25.00 + 0 + 4.01 = 29.01. Compared as text, so the two decimal places are checked along with
    // the value.
    QCOMPARE(dec(doCabecalho(k, "TOTITE")).toString(), QString("29.01"));
    // 18% of 25.00 is 4.50 and 12% of 4.01 is 0.48, so 4.98; the tax is rounded item by item.
    QCOMPARE(dec(doCabecalho(k, "TOTICM")).toString(), QString("4.98"));
    QCOMPARE(dec(doCabecalho(k, "TOTIPI")), dec("1.25"));
    // 29.01 of items plus 1.25 of IPI. The ICMS of 4.98 is not added, since it is contained in the
    // price.
    QCOMPARE(dec(doCabecalho(k, "TOTGER")), dec("30.26"));
    QCOMPARE(dec(doCabecalho(k, "TOTGE1")), dec("30.26"));
    QCOMPARE(dec(doCabecalho(k, "BASIC1")), dec("29.01"));
}

void TestRomaneio::exclusaoRenumeraItens()
{
    const Romaneio::Chave k = novoRomaneio("T1");
    item(k, "7", "00001", "1", "10");
    item(k, "9", "99999", "1", "20");
    item(k, "8", "88888", "0", "0");
    // Deletes by position, which the database then closes up: the items at 2 and 3 become 1 and 2
    // in their old order, and the header's count and totals follow.
    Database::exec("delete from CmpNf2 where NroNf2 = 1");
    QCOMPARE(posicoes(k), (QStringList{"1:99999", "2:88888"}));
    QCOMPARE(doCabecalho(k, "QTINFS").toInt(), 2);
    // The next item takes a new sequence, never the one deleted.
    QCOMPARE(doCabecalho(k, "SEQITE").toInt(), 3);
    QCOMPARE(dec(doCabecalho(k, "TOTITE")), dec("20"));
    item(k, "7", "00001", "1", "1");
    // NroNf2 is a position and moves; SeqNf2 identifies the item and must not be given twice.
    // Three items were written and one deleted, so the fourth takes 4 although the list holds
    // three.
    QCOMPARE(valor("select max(SeqNf2) from CmpNf2").toInt(), 4);
}

void TestRomaneio::cabecalhoLevaItens()
{
    // Profile 5.905 makes the database offer the supplier's purchase entries as soon as the header
    // is written, which gives the list rows in CmpNf5 as well as items.
    const Romaneio::Chave k = novoRomaneio("T1", "5.905");
    item(k, "7", "00001", "1", "10");
    // Without this check the zero expected for CmpNf5 at the end would prove nothing, as the table
    // could have been empty from the start.
    QVERIFY(valor("select count(*) from CmpNf5").toInt() > 0);
    Database::exec("delete from CmpNfs");
    QCOMPARE(valor("select count(*) from CmpNf2").toInt(), 0);
    QCOMPARE(valor("select count(*) from CmpNf5").toInt(), 0);
}

void TestRomaneio::baixaDeEstoque_data()
{
    QTest::addColumn<QString>("atuEst");
    QTest::addColumn<QString>("para");
    QTest::addColumn<QString>("estoque");
    QTest::addColumn<int>("lancamentos");
    // 50 less the 3 sent is 47. One movement is expected though the list has three items, because
    // the two with free codes, 88888 and 99999, post nothing, even with a quantity of 5.
    QTest::newRow("concluido com baixa") << "Sim" << Romaneio::Concluido << "47.0000" << 1;
    QTest::newRow("concluido sem baixa") << "Nao" << Romaneio::Concluido << "50.0000" << 0;
    QTest::newRow("aguardando nota") << "Sim" << Romaneio::AguardandoNota << "50.0000" << 0;
}

void TestRomaneio::baixaDeEstoque()
{
    QFETCH(QString, atuEst);
    QFETCH(QString, para);
    QFETCH(QString, estoque);
    QFETCH(int, lancamentos);
    const Romaneio::Chave k = novoRomaneio("T1", "5.949", 1, atuEst);
    item(k, "7", "00001", "3", "12.5");
    item(k, "8", "88888", "0", "0");
    item(k, "9", "99999", "5", "1");
    // The change names the state it expects to leave as well as the one it goes to. The stock
    // moves with the step to Concluido, provided the header's AtuEst is "Sim".
    Romaneio::MudaSituacao(k, Romaneio::NaoConcluido, para);
    QCOMPARE(estoqueDe("00001"), dec(qPrintable(estoque)));
    QCOMPARE(valor("select count(*) from CmpNf6").toInt(), lancamentos);
    // EstIte holds the quantity a second time, and it has to move together with EstQte.
    QCOMPARE(dec(valor("select QtdIte from EstIte where CodEmp = 1 and CodPro = '00001'")), dec(qPrintable(estoque)));
    if (lancamentos) {
        QCOMPARE(valor("select TipMov from CmpNf6").toString(), QString("Saida"));
        // Movements carry a sign: an issue of 3 is stored as -3, and its reversal will be
        // positive.
        QCOMPARE(dec(valor("select QtdMov from CmpNf6")), dec("-3"));
    }
}

void TestRomaneio::cancelamentoDevolveEstoque()
{
    const Romaneio::Chave k = novoRomaneio("T1");
    item(k, "7", "00001", "4", "1");
    Romaneio::MudaSituacao(k, Romaneio::NaoConcluido, Romaneio::Concluido);
    QCOMPARE(estoqueDe("00001"), dec("46"));
    Romaneio::MudaSituacao(k, Romaneio::Concluido, Romaneio::Cancelado);
    QCOMPARE(estoqueDe("00001"), dec("50"));
    // The reversal is a movement of its own, of type Estorno and with a positive quantity, and not
    // a mere correction of the balance.
    QCOMPARE(valor("select count(*) from CmpNf6 where TipMov = 'Estorno' and QtdMov = 4").toInt(), 1);
}

// The goods sent back go out of the company's RMA stock first (what returns put aside for RMA),
// the rest out of its ordinary stock; an item without a stock row gets one, so the posting is
// never lost; the cancellation puts back exactly what was taken, where it was taken from.
void TestRomaneio::estoqueDoRma_data()
{
    QTest::addColumn<QString>("produto");
    QTest::addColumn<QString>("rmaAntes"); // EstQte.QTDRMA before; empty: no stock row
    QTest::addColumn<QString>("enviado");
    QTest::addColumn<QString>("depois");   // "QTDQTE/QTDRMA" after the issue
    // With 5 in RMA and 3 sent, RMA falls to 2 and the ordinary 50 is untouched. In the next row
    // the 1 in RMA is used up and the other 2 come from the ordinary stock, 50 to 48.
    QTest::newRow("rma cobre tudo") << "00001" << "5" << "3" << "50.0000/2.0000";
    QTest::newRow("rma cobre parte") << "00001" << "1" << "3" << "48.0000/0.0000";
    QTest::newRow("sem rma") << "00001" << "0" << "3" << "47.0000/0.0000";
    // Product 00002 has no stock row. The one created for it goes to -3, so a negative ordinary
    // stock is accepted here, and the RMA quantity stays at 0.
    QTest::newRow("sem linha de estoque") << "00002" << QString() << "3" << "-3.0000/0.0000";
}

void TestRomaneio::estoqueDoRma()
{
    QFETCH(QString, produto);
    QFETCH(QString, rmaAntes);
    QFETCH(QString, enviado);
    QFETCH(QString, depois);
    // Tested with isNull and not isEmpty: a null text marks the row without stock, while "0" is a
    // real quantity to be written.
    if (!rmaAntes.isNull())
        Database::exec("update EstQte set QtdRma = :r where CodEmp = 1 and CodPro = :p",
                       {{"r", QVariant::fromValue(dec(qPrintable(rmaAntes)))}, {"p", produto}});
    // Reads both quantities as one text so that a unit taken from the wrong stock shows up even
    // when the sum is right. Without a stock row the text is empty.
    const auto estoque = [&] {
        return valor("select QtdQte || '/' || QtdRma from EstQte where CodEmp = 1 and CodClp = '7' and CodPro = :p",
                     {{"p", produto}})
            .toString();
    };
    const QString antes = estoque();
    const Romaneio::Chave k = novoRomaneio("T1");
    item(k, "7", produto, qPrintable(enviado), "1");
    Romaneio::MudaSituacao(k, Romaneio::NaoConcluido, Romaneio::Concluido);
    QCOMPARE(estoque(), depois);
    // One movement for the whole quantity, also where it was split between the two stocks.
    QCOMPARE(valor("select count(*) from CmpNf6 where TipMov = 'Saida'").toInt(), 1);
    Romaneio::MudaSituacao(k, Romaneio::Concluido, Romaneio::Cancelado);
    // The stock row created by the issue is not removed by the cancellation: it remains with
    // zeros, so that case cannot be compared with the empty text read before.
    QCOMPARE(estoque(), antes.isEmpty() ? QString("0.0000/0.0000") : antes);
}

// The CFOPs of an RMA note follow the supplier's state, as the commercial road's: an item
// without one takes the note's CFOP 1, else its profile's code, with the destination's first
// digit; the note's CFOP 1 typed for the wrong destination gets the destination's digit.
void TestRomaneio::cfopPeloDestino_data()
{
    QTest::addColumn<QString>("uf");
    QTest::addColumn<QString>("cfop1");    // the note's CFOP 1 as typed (empty: none)
    QTest::addColumn<QString>("cfopItem"); // the item's as written (empty: none)
    QTest::addColumn<QString>("nota");     // the note's CFOP 1 stored
    QTest::addColumn<QString>("item");     // the item's CFOP stored
    // The first digit gives the destination: 5 inside the state, 6 to another state, 7 abroad. The
    // remainder of the profile's code, .949, is kept.
    QTest::newRow("no estado, pelo perfil") << "SP" << "" << "" << "" << "5.949";
    QTest::newRow("outro estado, pelo perfil") << "MG" << "" << "" << "" << "6.949";
    QTest::newRow("exterior, pelo perfil") << "EX" << "" << "" << "" << "7.949";
    // The digit is replaced and the way of writing is kept: 5915 without a point becomes 6915, and
    // 6.915 becomes 5.915 in the next row.
    QTest::newRow("outro estado, cfop 1 digitado") << "MG" << "5915" << "" << "6915" << "6915";
    QTest::newRow("no estado, cfop 1 digitado") << "SP" << "6.915" << "" << "5.915" << "5.915";
    // A CFOP corrected on the item is the clerk's: kept (the send's checks name it).
    QTest::newRow("outro estado, cfop corrigido no item") << "BA" << "" << "5.102" << "" << "5.102";
}

void TestRomaneio::cfopPeloDestino()
{
    QFETCH(QString, uf);
    QFETCH(QString, cfop1);
    QFETCH(QString, cfopItem);
    QFETCH(QString, nota);
    QFETCH(QString, item);
    const Romaneio::Chave k = novoRomaneio("T1");
    // novoRomaneio writes SP, so the state is changed before the item exists, as is the CFOP 1
    // below; the item is then written against a header that already has the row's destination.
    Database::exec("update CmpNfs set UfeNfs = :u", {{"u", uf}});
    if (!cfop1.isEmpty())
        Database::exec("update CmpNfs set CodCf1 = :c", {{"c", cfop1}});
    ::item(k, "7", "00001", "1", "10");
    // Typed after the item was written, so it replaces the CFOP the database had given. The header
    // has no CFOP 1 in that row and must not gain one from the item.
    if (!cfopItem.isEmpty())
        Database::exec("update CmpNf2 set CodCfo = :c", {{"c", cfopItem}});
    QCOMPARE(doCabecalho(k, "CODCF1").toString(), nota);
    QCOMPARE(valor("select CodCfo from CmpNf2").toString(), item);
    // The items that followed the note's CFOP follow it when the clerk types another.
    if (cfopItem.isEmpty()) {
        // The new code is typed with a 5 for all the rows. The item takes the .910 but has to keep
        // the digit of its destination, so 6.949 becomes 6.910; that is why the two parts are
        // compared apart.
        Database::exec("update CmpNfs set CodCf1 = '5.910'");
        QCOMPARE(valor("select CodCfo from CmpNf2").toString().mid(1), QString(".910"));
        QCOMPARE(valor("select CodCfo from CmpNf2").toString().left(1), item.left(1));
    }
}

// The item's NCM class and IPI mark, which the NF-e needs and no form writes: its IPI rule's
// class, else the product's; "Sim" when it bears IPI.
void TestRomaneio::ncmEMarcaDoIpi_data()
{
    QTest::addColumn<QString>("classeRegra");   // EstIpi.CLSIPI of the item's rule
    QTest::addColumn<QString>("classeProduto"); // EstPro.CLFSAI
    QTest::addColumn<QString>("ipi");
    QTest::addColumn<QString>("ncm");
    QTest::addColumn<QString>("trbIpi");
    // Both classes are filled and differ, which shows that the rule's comes first. In the next row
    // the rule has none and the product's is used; its rate of 0 gives "Nao" although the item
    // still names a rule.
    QTest::newRow("da regra do ipi") << "84834010" << "73181500" << "5" << "84834010" << "Sim";
    QTest::newRow("do produto") << "" << "73181500" << "0" << "73181500" << "Nao";
}

void TestRomaneio::ncmEMarcaDoIpi()
{
    QFETCH(QString, classeRegra);
    QFETCH(QString, classeProduto);
    QFETCH(QString, ipi);
    QFETCH(QString, ncm);
    QFETCH(QString, trbIpi);
    // The classes are put in the tables before the item is written, since the item copies its
    // class from them at that moment.
    Database::exec("update EstIpi set ClsIpi = :c where CodIpi = 'IPI5'", {{"c", classeRegra}});
    Database::exec("update EstPro set ClfSai = :c where CodPro = '00001'", {{"c", classeProduto}});
    const Romaneio::Chave k = novoRomaneio("T1");
    // Written out here because item() gives no IPI rule, and the class is found through RegIpi and
    // TipIpi.
    Database::exec("insert into CmpNf2 (CodEmp, DteNfs, SeqNfs, SeqNf2, NroNf2, CodClp, CodGru, CodSub, CodPro, QtpNf2,"
                   " VluNf2, TotIte, IpiNf2, RegIpi, TipIpi) values (:e, :d, :s, 0, 0, '7', '010', '0001', '00001', 1, 10,"
                   " 10, :i, 'IPI5', 'Saida')",
                   {{"e", k.codEmp}, {"d", k.dteNfs}, {"s", k.seqNfs}, {"i", QVariant::fromValue(dec(qPrintable(ipi)))}});
    QCOMPARE(valor("select ClsIpi from CmpNf2").toString(), ncm);
    QCOMPARE(valor("select TrbIpi from CmpNf2").toString(), trbIpi);
    // The rate corrected: the mark follows it.
    Database::exec("update CmpNf2 set IpiNf2 = :i", {{"i", ipi == "0" ? 5 : 0}});
    // The mark follows the rate in both directions: from 5 to 0 it turns to "Nao", from 0 to 5 to
    // "Sim".
    QCOMPARE(valor("select TrbIpi from CmpNf2").toString(), QString(trbIpi == "Sim" ? "Nao" : "Sim"));
}

// Freight, insurance and other expenses typed in any step reach the note's totals in the same
// write; a total corrected by hand in the same statement stays as typed; none is negative.
void TestRomaneio::despesasNoTotal_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("totge1"); // empty: refused
    QTest::addColumn<QString>("totger");
    // The item is worth 25.00 plus 1.25 of IPI, so the note starts at 26.25 and a freight of 5
    // makes it 31.25.
    QTest::newRow("frete") << "update CmpNfs set TotFrt = 5" << "31.25" << "31.25";
    QTest::newRow("frete e seguro") << "update CmpNfs set TotFrt = 5, TotSeg = 2" << "33.25" << "33.25";
    QTest::newRow("outras despesas") << "update CmpNfs set TotDes = 1.5" << "27.75" << "27.75";
    // The two totals part here: TOTGE1 keeps the 30 typed in the same statement, while TOTGER is
    // still worked out as 31.25.
    QTest::newRow("total corrigido junto") << "update CmpNfs set TotFrt = 5, TotGe1 = 30" << "30.00" << "31.25";
    QTest::newRow("frete negativo") << "update CmpNfs set TotFrt = -5" << "" << "";
    QTest::newRow("seguro negativo") << "update CmpNfs set TotSeg = -0.01" << "" << "";
}

void TestRomaneio::despesasNoTotal()
{
    QFETCH(QString, sql);
    QFETCH(QString, totge1);
    QFETCH(QString, totger);
    const Romaneio::Chave k = novoRomaneio("T1");
    item(k, "7", "00001", "2", "12.5", "18", "5"); // 25.00 + IPI 1.25
    if (totge1.isEmpty()) {
        bool recusado = false;
        // Caught by hand because the text matters as well as the type: any other DbError, such as
        // a mistake in the SQL, must not count as the expected refusal.
        try {
            Database::exec(sql);
        } catch (const DbError &e) {
            recusado = QString::fromUtf8(e.what()).contains(QStringLiteral("não Pode"));
        }
        QVERIFY(recusado);
        // The refused statement changed nothing, so the total is still 25.00 + 1.25.
        QCOMPARE(dec(doCabecalho(k, "TOTGE1")), dec("26.25"));
        return;
    }
    Database::exec(sql);
    QCOMPARE(dec(doCabecalho(k, "TOTGE1")), dec(qPrintable(totge1)));
    QCOMPARE(dec(doCabecalho(k, "TOTGER")), dec(qPrintable(totger)));
    // The next item keeps the expenses in the total.
    item(k, "7", "00001", "1", "10");
    // Read back from the header instead of taken from the row's SQL, so the same check serves all
    // the accepted rows.
    const Decimal despesas = dec(doCabecalho(k, "TOTFRT")) + dec(doCabecalho(k, "TOTSEG")) + dec(doCabecalho(k, "TOTDES"));
    // 25.00 + 1.25 + 10.00 = 36.25 before expenses. With a freight of 5 the total has to be 41.25,
    // so the second item neither loses the freight nor counts it twice.
    QCOMPARE(dec(doCabecalho(k, "TOTGER")), dec("36.25") + despesas);
}

void TestRomaneio::divisaoDaNota()
{
    // Two lines per note, so three items need two notes. The parameter has to be there before the
    // list is divided.
    Database::exec("insert into FatPar (ID_FATPAR, QTDLIN) values (1, 2)");
    const Romaneio::Chave k = novoRomaneio("T1");
    item(k, "7", "00001", "1", "10", "18");
    item(k, "7", "00001", "1", "10", "12");
    item(k, "7", "00001", "1", "10", "18");
    Database::exec("update CmpNf2 set ClsIpi = '84' where NroNf2 in (1, 3)");
    Romaneio::MudaSituacao(k, Romaneio::NaoConcluido, Romaneio::AguardandoNota);
    // One number is written on the header, and the notes after the first count on from it: the
    // items of the first get 300 and that of the second 301.
    Database::exec("update CmpNfs set NroNfs = 300, FlgNfs = '*'");
    QCOMPARE(doCabecalho(k, "QTDNFS").toInt(), 2);
    QSqlQuery q = Database::exec("select NroNf2, SeqNfg, SeqNf3, NroNfs from CmpNf2 order by NroNf2");
    QStringList r;
    while (q.next())
        r << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()}.join('/');
    // Position, note, line within the note and note number. The line starts again at 1 in the
    // second note, while the item's position stays 3.
    QCOMPARE(r, (QStringList{"1/1/1/300", "2/1/2/300", "3/2/1/301"}));
    QCOMPARE(valor("select count(*) from CmpNf3").toInt(), 3);
    // Just the first item counts: 18% of 10.00. The second bears 12% and the third, also at 18%,
    // belongs to the second note.
    QCOMPARE(dec(valor("select sum(TotIcm) from CmpNf4 where SeqNfg = 1 and PerIcm = 18")), dec("1.80"));
    // 18% and 12% in the first note and 18% in the second: the same rate in two notes is not
    // merged into one row.
    QCOMPARE(valor("select count(*) from CmpNf4").toInt(), 3);
}

void TestRomaneio::notaConcluidaNFe()
{
    // Written directly because novoRomaneio is tied to company 1 and type 3, and this needs
    // company 2 and type 1. The row begins in the state that waits for its note.
    Database::exec("insert into CmpNfs (CodEmp, DteNfs, SeqNfs, SeqOpe, CodTip, SitNfs) values (2, '2026-12-01', 0, 'NFE1', 1,"
                   " 'Aguardando Emissao de Nota Fiscal')");
    // The number is given while the note is still awaited and the state is changed in a statement
    // of its own, so the conclusion finds a note already numbered.
    Database::exec("update CmpNfs set NroNfs = 77, FlgNfs = '*' where SeqOpe = 'NFE1'");
    Database::exec("update CmpNfs set SitNfs = 'Concluido' where SeqOpe = 'NFE1'");
    // On conclusion the note is marked as an NF-e and as not yet sent, and that pair together with
    // the state lets the sending begin.
    QCOMPARE(valor("select FlgNfe || '/' || EnvNfe from CmpNfs where SeqOpe = 'NFE1'").toString(), QString("Sim/Nao"));
    const Romaneio::Chave k = *Romaneio::ChavePorTag("NFE1");
    // Reads the state from the database and does not build it by hand as aceitacao does, so the
    // acceptance below rests on what the statements above really stored.
    const Romaneio::Estado e = *Romaneio::LeEstado(k);
    QVERIFY(Romaneio::Aceita(Acao::EnviarNFe, e).aceita);
}

// ---------------------------------------------------------------- item defaults

void TestRomaneio::padroesFiscais_data()
{
    QTest::addColumn<QString>("codPfa");
    QTest::addColumn<QString>("ufe");
    QTest::addColumn<int>("qtdDestino");
    QTest::addColumn<QString>("regIcm");
    QTest::addColumn<QString>("icm");
    QTest::addColumn<QString>("st2");
    QTest::addColumn<QString>("regIpi");
    QTest::addColumn<QString>("ipi");
    // 5.949 has a row of type "Entrada" too: the one of the packing list's type is taken.
    // ICMX has a row per issuing state: the company's (SP, 18 %), never the first (RJ, 7 %).
    QTest::newRow("mesmo estado") << "5.949" << "SP" << 0 << "ICMX" << "18" << "00" << "IPI5" << "5";
    // The count of rates for the destination changes the outcome: MG has one and its 4% is taken,
    // while BA has two and the result is 12%. Both find the same rule, ICM12.
    QTest::newRow("destino com uma aliquota") << "6.949" << "MG" << 1 << "ICM12" << "4" << "20" << "IPI5" << "5";
    QTest::newRow("destino com duas aliquotas") << "6.949" << "BA" << 2 << "ICM12" << "12" << "20" << "IPI5" << "5";
    // No rules means empty codes and zero rates, not an error, and an unknown profile gives the
    // same in the next row.
    QTest::newRow("perfil sem regras") << "5.102" << "SP" << 0 << "" << "0" << "" << "" << "0";
    QTest::newRow("perfil desconhecido") << "9.999" << "SP" << 0 << "" << "0" << "" << "" << "0";
}

void TestRomaneio::padroesFiscais()
{
    QFETCH(QString, codPfa);
    QFETCH(QString, ufe);
    QFETCH(int, qtdDestino);
    QFETCH(QString, regIcm);
    QFETCH(QString, icm);
    QFETCH(QString, st2);
    QFETCH(QString, regIpi);
    QFETCH(QString, ipi);
    // Checked first because the same count is handed to the query below; a wrong count then shows
    // here and not as a puzzling rate.
    QCOMPARE(Romaneio::QtdIcmDestino(ufe, "SP"), qtdDestino);
    ItemRomaneio::ConsultaPadroes c;
    c.codPfa = codPfa;
    c.tipPfa = "Saida";
    // The place is derived from the two states as in localDoPerfil, so the rows need to give only
    // the destination.
    c.locPfa = Romaneio::LocalPerfil(ufe, "SP");
    c.ufeNfs = ufe;
    c.ufEmp = "SP";
    c.qtdIcmDestino = qtdDestino;
    c.codClp = "7";
    c.codGru = "010";
    c.codSub = "0001";
    c.codPro = "00001";
    // Calls the table lookup directly and not through the replaceable source, so the result does
    // not depend on what that source holds.
    const ItemRomaneio::PadroesFiscais p = ItemRomaneio::PadroesPelasTabelas(c);
    QCOMPARE(p.regIcm, regIcm);
    QCOMPARE(p.icm, dec(qPrintable(icm)));
    QCOMPARE(p.codSt2, st2);
    QCOMPARE(p.regIpi, regIpi);
    QCOMPARE(p.ipi, dec(qPrintable(ipi)));
}

void TestRomaneio::fontePadroesSubstituivel()
{
    // The source is one object shared by the whole program and handed out by reference. The copy
    // kept here is what puts it back for the tests that run later.
    ItemRomaneio::FontePadroes antes = ItemRomaneio::FontePadroesAtual();
    ItemRomaneio::FontePadroesAtual() = [](const ItemRomaneio::ConsultaPadroes &) {
        ItemRomaneio::PadroesFiscais p;
        p.icm = dec("3");
        return p;
    };
    QCOMPARE(ItemRomaneio::FontePadroesAtual()({}).icm, dec("3"));
    ItemRomaneio::FontePadroesAtual() = antes;
    // With the former source in place again, an empty query gives a zero rate, not the 3 of the
    // substitute.
    QVERIFY(ItemRomaneio::FontePadroesAtual()({}).icm.isZero());
}

void TestRomaneio::codigosLivres_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<bool>("livre");
    // A free code repeats a single digit, 8 or 9, and the rows show lengths from three to five. A
    // mixture such as 89898 is an ordinary product code, and so is not free; nor is an empty text.
    QTest::newRow("888") << "888" << true;
    QTest::newRow("9999") << "9999" << true;
    QTest::newRow("88888") << "88888" << true;
    QTest::newRow("89898") << "89898" << false;
    QTest::newRow("00001") << "00001" << false;
    QTest::newRow("vazio") << "" << false;
}

void TestRomaneio::codigosLivres()
{
    QFETCH(QString, codigo);
    QFETCH(bool, livre);
    QCOMPARE(ItemRomaneio::CodigoLivre(codigo), livre);
}

// ---------------------------------------------------------------- purchase entries

namespace {
// Builds the link from the offer stored for the entry, as a desk that has just read its list would
// hold it. Tests that simulate a second desk call it early on purpose, to keep a link that has
// since gone stale.
EntradasRomaneio::Vinculo vinculoDe(const Romaneio::Chave &k, int numEnt)
{
    QSqlQuery q = Database::exec("select SeqNf5, EmpEnt, DteEnt, NumEnt from CmpNf5 where NumEnt = :n", {{"n", numEnt}});
    // An entry on no list's offer gives an empty link, so the test that uses it fails in the
    // action and not on an invalid row.
    if (!q.next())
        return {};
    return {k, q.value(0).toInt(), q.value(1).toInt(), q.value(2).toDate(), q.value(3).toInt()};
}
} // namespace

void TestRomaneio::entradaOferecidaEVinculada()
{
    const Romaneio::Chave k = novoRomaneio("T1", "5.905");
    // The supplier's two entries, not the other supplier's.
    QCOMPARE(valor("select list(NumEnt) from (select NumEnt from CmpNf5 order by NumEnt)").toString(), QString("801,802"));
    // Taking the entry in copies its item to the packing list, and the header's total then follows
    // as for an item typed by hand.
    EntradasRomaneio::Vincula(vinculoDe(k, 801));
    QCOMPARE(posicoes(k), QStringList{"1:00001"});
    QCOMPARE(dec(doCabecalho(k, "TOTITE")), dec("25"));
    // Taken in once: a second time finds it taken and changes nothing.
    QVERIFY_THROWS_EXCEPTION(UpdateConflictError, EntradasRomaneio::Vincula(vinculoDe(k, 801)));
    QCOMPARE(posicoes(k).size(), 1);
    // A second packing list of the supplier is not offered the entries the first holds.
    const Romaneio::Chave outro = novoRomaneio("T2", "5.905");
    // Entry 802 was offered to the first list but not taken in, and it is withheld as well: an
    // offer is enough to keep an entry from the next list.
    QCOMPARE(valor("select count(*) from CmpNf5 where SeqNfs = :s", {{"s", outro.seqNfs}}).toInt(), 0);
}

void TestRomaneio::desvinculoRemoveItens()
{
    const Romaneio::Chave k = novoRomaneio("T1", "5.905");
    // An item of the clerk's own, written before the entry's, shows that taking the entry off
    // removes what the entry brought and leaves this one in position 1.
    item(k, "9", "99999", "1", "4");
    EntradasRomaneio::Vincula(vinculoDe(k, 801));
    EntradasRomaneio::Desvincula(vinculoDe(k, 801));
    QCOMPARE(posicoes(k), QStringList{"1:99999"});
    QCOMPARE(dec(doCabecalho(k, "TOTITE")), dec("4"));
    // In SQL a null on either side of || makes the whole result null, so this comparison also
    // proves that both marks are filled.
    QCOMPARE(valor("select FlgRom || FlgAtu from CmpEnt where NumEnt = 801").toString(), QString("Sim*"));
    QCOMPARE(valor("select count(*) from CmpNf5 where NumEnt = 801").toInt(), 0);
}

void TestRomaneio::desvinculoFalhoNadaMuda()
{
    const Romaneio::Chave k = novoRomaneio("T1", "5.905");
    // Read before the other desk acts, so it still describes a link that will be gone when
    // Desvincula runs.
    const EntradasRomaneio::Vinculo v = vinculoDe(k, 802);
    // Another desk took the link off first: the entry must not be marked by this desk's try.
    {
        SegundaConexao outra;
        outra.executa("delete from CmpNf5 where NumEnt = 802");
        outra.executa("update CmpEnt set FlgRom = 'Nao', FlgAtu = null where NumEnt = 802");
    }
    // Taking off a link that no longer exists is a conflict and not a silent success; the caller
    // learns that the data changed under it.
    QVERIFY_THROWS_EXCEPTION(UpdateConflictError, EntradasRomaneio::Desvincula(v));
    // The null is turned into "-" so that it can be compared. A "*" here would mean that the
    // failed try had marked the entry and not undone it.
    QCOMPARE(valor("select coalesce(FlgAtu, '-') from CmpEnt where NumEnt = 802").toString(), QString("-"));
}

void TestRomaneio::vinculoDeOutraMesa()
{
    const Romaneio::Chave k = novoRomaneio("T1", "5.905");
    const EntradasRomaneio::Vinculo v = vinculoDe(k, 801);
    {
        SegundaConexao outra;
        // Setting the flag is all the other desk does; the database copies the items by itself. A
        // repeated take would therefore double them, which the conflict below prevents.
        outra.executa("update CmpNf5 set FlgEnt = 'Sim' where NumEnt = 801");
    }
    QVERIFY_THROWS_EXCEPTION(UpdateConflictError, EntradasRomaneio::Vincula(v));
    // The other desk's take brought the items once.
    QCOMPARE(posicoes(k).size(), 1);
}

void TestRomaneio::situacaoDeOutraMesa()
{
    const Romaneio::Chave k = novoRomaneio("T1");
    {
        SegundaConexao outra;
        outra.executa("update CmpNfs set SitNfs = 'Processo de Alteracao'");
    }
    // The state expected, Nao Concluido, is no longer the stored one, so the change is refused
    // before anything is posted.
    QVERIFY_THROWS_EXCEPTION(UpdateConflictError, Romaneio::MudaSituacao(k, Romaneio::NaoConcluido, Romaneio::Concluido));
    // What the other desk wrote stands: the failed change does not overwrite it.
    QCOMPARE(doCabecalho(k, "SITNFS").toString(), Romaneio::ProcessoAlteracao);
}

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// after it; through it Qt Test finds the private slots to run.
QUARVEL_TEST_MAIN(TestRomaneio)
#include "tst_romaneio.moc"
