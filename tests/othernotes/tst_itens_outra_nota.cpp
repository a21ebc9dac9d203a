// The items of an other-type note without the window: a new item's defaults, the code checks,
// classes "8", "9" and products added, edited and deleted with the header's totals read again
// after every write, line numbers kept dense by the database, and a refused or failed write that
// leaves nothing of the item behind. Both variants (paper and NF-e) run the same tables.

#include <memory>

#include <QSqlQuery>
#include <QTest>

#include "TestDatabase.h"
#include "itens_fixture.h"
#include "othernotes/ItensOutraNota.h"
#include "othernotes/RegrasFiscaisLembradas.h"
#include "notebase/RegrasFiscaisBanco.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"

using namespace outras;

// Lets the enum travel through QVariant, which addColumn and QFETCH rely on to hand a table's
// variant to its test. The macro belongs at global scope, hence the qualified name in spite of the
// using directive.
Q_DECLARE_METATYPE(outras::VarianteItens)

namespace {

// Text that does not parse falls back to a default Decimal instead of failing, so a mistyped
// literal in a table shows up only as a wrong comparison.
Decimal dec(const char *s) { return Decimal::fromC(QString::fromLatin1(s)).value_or(Decimal()); }
QVariant dv(const char *s) { return QVariant::fromValue(dec(s)); }

// The column name is spliced into the SQL because a bound parameter cannot stand for a column.
// COALESCE turns the NULL sum of a note without items into 0, and the double is brought to two
// decimals so that it compares exactly with the header's Decimals.
Decimal somaItens(const char *coluna)
{
    return Decimal::fromDouble(nota(QStringLiteral("SELECT COALESCE(SUM(%1), 0) FROM FatGe2").arg(QLatin1String(coluna))).toDouble(), 2);
}

/// The header as re-read agrees with the items in the database.
void confereCabecalho(const ItensOutraNota &itens)
{
    // The header is taken as the last write left it: there is no releCabecalho here, so a grava or
    // exclui that forgot to refresh it makes these comparisons fail. A failed QCOMPARE returns
    // from this helper alone; the calling test goes on, though it is already marked as failed.
    const CabecalhoItens &c = itens.cabecalho();
    QCOMPARE(c.qtiGer, nota(QStringLiteral("SELECT COUNT(*) FROM FatGe2")).toInt());
    QCOMPARE(c.totIt1, somaItens("TOTGE2"));
    QCOMPARE(c.basIc1, somaItens("BASICM"));
    QCOMPARE(c.totIc1, somaItens("TOTICM"));
    QCOMPARE(c.totIp1, somaItens("TOTIPI"));
    // The note's total: products, IPI, substitution and the header's own freight (10).
    QCOMPARE(c.totGe1, somaItens("TOTGE2") + somaItens("TOTIPI") + somaItens("TOTSUB") + dec("10"));
}

/// A new item of a class, its codes and its fields as a person would type them.
QVariantMap digita(ItensOutraNota &itens, const QString &classe, const QString &pro, const char *qtd, const char *valor,
                   const QString &descricao = {})
{
    // The calls follow the order of the boxes, because each one works on the map the previous one
    // completed: the product is looked up with a group and subgroup already padded. A refused code
    // gives back an empty map, which a caller can test with isEmpty.
    QVariantMap m = itens.novoItem();
    m.insert(QStringLiteral("CODCLP"), classe);
    if (itens.saiClasse(m))
        return {};
    // Classes 8 and 9 have no registered product, so there are no codes to look up. For the others
    // the short forms are typed on purpose: "1", "12" and "7" become "001", "0012" and "00007" on
    // the way through the checks.
    if (classe != QLatin1String("8") && classe != QLatin1String("9")) {
        m.insert(QStringLiteral("CODGRU"), QStringLiteral("1"));
        m.insert(QStringLiteral("CODSUB"), QStringLiteral("12"));
        m.insert(QStringLiteral("CODPRO"), pro);
        if (itens.saiGrupo(m) || itens.saiSubgrupo(m) || itens.saiProduto(m))
            return {};
    }
    // Set after the product check, which brings its own unit value: a typed value replaces it, and
    // a null one leaves it in place. That is how a test chooses between the product's price and
    // its own.
    if (classe != QLatin1String("8")) {
        m.insert(QStringLiteral("QTPGE2"), dv(qtd));
        if (valor)
            m.insert(QStringLiteral("VLUGE2"), dv(valor));
    }
    // Also after the product check, so a given description wins over the registered one. Left
    // empty, a product keeps its own and classes 8 and 9 stay without any.
    if (!descricao.isEmpty())
        m.insert(QStringLiteral("DESGE2"), descricao);
    // Computes the item's total from quantity and unit value. The answer is dropped here, so a
    // refused quantity does not empty the map; tests about refusals call saiQuantidade themselves.
    if (classe != QLatin1String("8"))
        itens.saiQuantidade(m);
    return m;
}

} // namespace

// Each test drives ItensOutraNota the way the entry does: releCabecalho loads the header, digita
// builds an item through the box checks, grava or exclui writes it, and the result is compared
// both with the header the object holds and with what the database stored. Refusals by rule come
// back in Gravacao::erro, while refusals by the database arrive as DbError. Slots ending in _data
// fill the table of the test with the same name, and the tests share nothing but the fixture each
// of them starts from.
class TstItensOutraNota : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void novoItem();
    void codigos_data();
    void codigos();
    void quantidade_data();
    void quantidade();
    void classes_data();
    void classes();
    void totaisAposCadaEscrita_data();
    void totaisAposCadaEscrita();
    void numerosDensos();
    void recusaNaoGrava_data();
    void recusaNaoGrava();
    void falhaDoBancoNaoGrava();
    void notaEmitida();
    void valoresDoEditorMantidos();
    void basePisInformada_data();
    void basePisInformada();
    void basesPisCofinsDigitadas_data();
    void basesPisCofinsDigitadas();
    void regrasLembradas();
    void cfopDoPadrao_data();
    void cfopDoPadrao();
    void aliquotaUnicaDoEstado_data();
    void aliquotaUnicaDoEstado();
    void despesasDepoisDosItens_data();
    void despesasDepoisDosItens();

private:
    // Held by pointer so that its life is that of one test run, from init to cleanup, and not that
    // of the test object.
    std::unique_ptr<TestDatabase> m_db;
};

// Qt runs this before each test function and, where there is a table, before each of its rows.
// Counts, sequences and totals can therefore be asserted as absolute numbers, whatever the
// previous row wrote.
void TstItensOutraNota::init() { m_db = std::make_unique<TestDatabase>(false, QString::fromLatin1(kFixture)); }

// Runs after a failed test too. Without the reset, the assignment in init would build the next
// database while the old one was still alive.
void TstItensOutraNota::cleanup() { m_db.reset(); }

// Three products are stored and the last is deleted, which sets the two counters apart; a new item
// then shows which counter feeds which field.
void TstItensOutraNota::novoItem()
{
    ItensOutraNota itens(kNota, VarianteItens::NFe);
    // Called before the first item is made, since a new item takes its numbers and defaults from
    // the header. Tests that alter the note or its pattern beforehand do so ahead of this call.
    itens.releCabecalho();
    for (const char *pro : {"00007", "00008", "00007"}) {
        QVariantMap m = digita(itens, QStringLiteral("A"), QString::fromLatin1(pro), "1", nullptr);
        QVERIFY(!itens.grava(m).erro);
    }
    // After a deletion SEQITE stays above QTIGER: the new item's sequence follows SEQITE.
    itens.exclui(itens.leItem(3));
    const QVariantMap m = itens.novoItem();
    // Three stored and one deleted leave SEQITE at 3 and QTIGER at 2, so the sequence is 3 + 1 = 4
    // while the line number is 2 + 1 = 3. A sequence once given is not handed out again.
    QCOMPARE(m.value("SEQGE2").toInt(), 4);
    QCOMPARE(m.value("NROGE2").toInt(), 3);
    QCOMPARE(m.value("CODCLP").toString(), QStringLiteral("1"));
    QCOMPARE(m.value("CODTAM").toString(), QStringLiteral("UN"));
    QCOMPARE(m.value("CODCOR").toString(), QStringLiteral("UN"));
    QCOMPARE(m.value("CODCFO").toString(), QStringLiteral("5.949"));
    QCOMPARE(m.value("CODEIT").toInt(), 7);
    QCOMPARE(Decimal::fromVariant(m.value("TOTGE2")).value(), Decimal());
}

// One row per code typed and left. The stored form is checked on refused rows as well: "2" stays
// in the map as "002" although no such group exists.
void TstItensOutraNota::codigos_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("guardado");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("foco");
    QTest::newRow("classe vazia") << "CODCLP" << "" << "" << textos::classeNaoEncontrada() << "CODCLP";
    QTest::newRow("classe sem cadastro") << "CODCLP" << "Z" << "Z" << textos::classeNaoEncontrada() << "CODCLP";
    QTest::newRow("classe 8") << "CODCLP" << "8" << "8" << "" << "";
    QTest::newRow("grupo 1 vira 001") << "CODGRU" << "1" << "001" << "" << "";
    QTest::newRow("grupo sem cadastro") << "CODGRU" << "2" << "002" << textos::grupoNaoEncontrado() << "CODGRU";
    QTest::newRow("grupo vazio") << "CODGRU" << "" << "" << textos::grupoNaoEncontrado() << "CODGRU";
    QTest::newRow("subgrupo 12 vira 0012") << "CODSUB" << "12" << "0012" << "" << "";
    // The subgroup is looked up together with its group, so an unknown pair sends the focus back
    // to CODGRU and not to the box just left.
    QTest::newRow("par sem cadastro") << "CODSUB" << "13" << "0013" << textos::grupoSubgrupoNaoEncontrado() << "CODGRU";
    QTest::newRow("item 7 vira 00007") << "CODPRO" << "7" << "00007" << "" << "";
    // Padding applies to numeric codes; with a letter in it the code stays as typed and is simply
    // not found.
    QTest::newRow("item com letra fica") << "CODPRO" << "7A" << "7A" << "Item Informado não Encontrado." << "CODPRO";
    QTest::newRow("item vazio") << "CODPRO" << "" << "" << "Item Informado não Encontrado." << "CODPRO";
}

// Checks one box at a time. The map starts with a valid class, group and subgroup, and the field
// under test is then overwritten, so a refusal can come from that field alone.
void TstItensOutraNota::codigos()
{
    QFETCH(QString, campo);
    QFETCH(QString, valor);
    QFETCH(QString, guardado);
    QFETCH(QString, mensagem);
    QFETCH(QString, foco);
    ItensOutraNota itens(kNota, VarianteItens::NFe);
    itens.releCabecalho();
    QVariantMap m = itens.novoItem();
    m.insert("CODCLP", QStringLiteral("A"));
    m.insert("CODGRU", QStringLiteral("001"));
    m.insert("CODSUB", QStringLiteral("0012"));
    m.insert(campo, valor);
    // Each box has its own check, and the last branch takes CODPRO. An empty optional means
    // accepted, which the comparisons below read as an empty message and an empty focus.
    const std::optional<ErroCampo> e = campo == QLatin1String("CODCLP")   ? itens.saiClasse(m)
                                       : campo == QLatin1String("CODGRU") ? itens.saiGrupo(m)
                                       : campo == QLatin1String("CODSUB") ? itens.saiSubgrupo(m)
                                                                          : itens.saiProduto(m);
    QCOMPARE(e ? e->mensagem : QString(), mensagem);
    QCOMPARE(e ? e->campo : QString(), foco);
    QCOMPARE(m.value(campo).toString(), guardado);
    // Class 8 fills the codes with its own digit: 888, 8888 and 88888, three, four and five
    // characters, joined here into twelve.
    if (valor == QLatin1String("8"))
        QCOMPARE(m.value("CODGRU").toString() + m.value("CODSUB").toString() + m.value("CODPRO").toString(),
                 QStringLiteral("888888888888"));
}

// The unit value is fixed at 0.625 in the test, which makes the rounding visible: 1 x 0.625 gives
// 0.63, so an exact half goes up, and 3 x 0.625 = 1.875 gives 1.88. Refused quantities expect a
// total of 0.
void TstItensOutraNota::quantidade_data()
{
    QTest::addColumn<VarianteItens>("variante");
    QTest::addColumn<QString>("padrao");
    QTest::addColumn<QString>("cfop");
    QTest::addColumn<QString>("qtd");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("total");
    const QString obrig = textos::obrigatorio();
    QTest::newRow("papel zero") << VarianteItens::Papel << "P1" << "5.949" << "0" << obrig << "0";
    QTest::newRow("papel arredonda") << VarianteItens::Papel << "P1" << "5.949" << "1" << "" << "0.63";
    QTest::newRow("nfe negativa") << VarianteItens::NFe << "P1" << "5.949" << "-1" << textos::quantidadeNegativa() << "0";
    QTest::newRow("nfe zero") << VarianteItens::NFe << "P1" << "5.949" << "0" << obrig << "0";
    // On the NF-e a zero quantity is accepted in two cases, this CFOP or the pattern PC in the
    // next row. With CFOP 5.949 and pattern P1, as in the row above, the same zero is refused.
    QTest::newRow("nfe zero credito") << VarianteItens::NFe << "P1" << "1.604" << "0" << "" << "0";
    QTest::newRow("nfe zero complemento") << VarianteItens::NFe << "PC" << "5.949" << "0" << "" << "0";
    QTest::newRow("nfe arredonda") << VarianteItens::NFe << "P1" << "5.949" << "3" << "" << "1.88";
    // Seventeen digits: refused once, naming the box and its limit (never stored, never an
    // overflow message that comes back on every key).
    const QString limite = textos::acimaDoLimite(QStringLiteral("Quantidade"), 11);
    for (VarianteItens v : {VarianteItens::Papel, VarianteItens::NFe})
        QTest::addRow("%s 17 digitos", v == VarianteItens::Papel ? "papel" : "nfe")
            << v << "P1" << "5.949" << "12345678901234567" << limite << "0";
}

void TstItensOutraNota::quantidade()
{
    QFETCH(VarianteItens, variante);
    QFETCH(QString, padrao);
    QFETCH(QString, cfop);
    QFETCH(QString, qtd);
    QFETCH(QString, mensagem);
    QFETCH(QString, total);
    // Written before the object reads the header, so that the pattern is the row's when the
    // quantity is judged.
    Database::exec(QStringLiteral("UPDATE FatGer SET CODPFA = :P WHERE CODEMP = 7"), {{"P", padrao}});
    ItensOutraNota itens(kNota, variante);
    itens.releCabecalho();
    QVariantMap m = itens.novoItem();
    m.insert("CODCFO", cfop);
    m.insert("QTPGE2", dv(qtd.toLatin1().constData()));
    m.insert("VLUGE2", dv("0.625"));
    const std::optional<ErroCampo> e = itens.saiQuantidade(m);
    QCOMPARE(e ? e->mensagem : QString(), mensagem);
    if (e)
        QCOMPARE(e->campo, QStringLiteral("QTPGE2"));
    // Checked after refusals too: a refused quantity must not leave a computed total in the map.
    QCOMPARE(Decimal::fromVariant(m.value("TOTGE2")).value(), dec(total.toLatin1().constData()));
}

// Text, free item and product are the three ways digita and the item rules divide, each run for
// paper and for NF-e, six rows in all.
void TstItensOutraNota::classes_data()
{
    QTest::addColumn<VarianteItens>("variante");
    QTest::addColumn<QString>("classe");
    for (const auto &[nome, v] : {std::pair{"papel", VarianteItens::Papel}, std::pair{"nfe", VarianteItens::NFe}}) {
        QTest::addRow("%s texto", nome) << v << "8";
        QTest::addRow("%s livre", nome) << v << "9";
        QTest::addRow("%s produto", nome) << v << "A";
    }
}

// Takes one item through its whole life: added, edited, deleted. After each write the header is
// compared with the sums in the database, so a step that leaves it stale is caught where it
// happens.
void TstItensOutraNota::classes()
{
    QFETCH(VarianteItens, variante);
    QFETCH(QString, classe);
    ItensOutraNota itens(kNota, variante);
    itens.releCabecalho();
    const bool produto = classe == QLatin1String("A");
    // The product gets no unit value, so the one its registration brings can be checked below.
    // Class 9 is given 10 by hand, and class 8 ignores both quantity and value.
    QVariantMap m = digita(itens, classe, QStringLiteral("7"), "4", produto ? nullptr : "10");
    QVERIFY(!m.isEmpty());
    if (!produto) {
        // Classes 8 and 9 need a description.
        const ItensOutraNota::Gravacao semDescricao = itens.grava(m);
        QVERIFY(semDescricao.erro);
        QCOMPARE(semDescricao.erro->campo, QStringLiteral("DESGE2"));
        // The refusal must come before anything is written, so the table is still empty and the
        // same map can be completed and stored.
        QCOMPARE(nota("SELECT COUNT(*) FROM FatGe2").toInt(), 0);
        m.insert("DESGE2", QStringLiteral("LINHA DE TEXTO"));
    } else {
        QCOMPARE(m.value("DESGE2").toString(), QStringLiteral("PARAFUSO SEXTAVADO"));
        QCOMPARE(Decimal::fromVariant(m.value("ICMGE2")).value(), dec("18"));
        QCOMPARE(Decimal::fromVariant(m.value("IPIGE2")).value(), dec("5"));
        // The variants price a product differently: with the same registration the NF-e takes 2.5
        // and paper takes 2. The quantity of 4 therefore makes 10 on one and 8 on the other.
        QCOMPARE(Decimal::fromVariant(m.value("VLUGE2")).value(), dec(variante == VarianteItens::NFe ? "2.5" : "2"));
    }
    // A free item has no product to bring a rate, so one is typed, where the product above
    // received its 18.
    if (classe == QLatin1String("9"))
        m.insert("ICMGE2", dv("12"));

    // Added.
    ItensOutraNota::Gravacao g = itens.grava(m);
    QVERIFY2(!g.erro, qPrintable(g.erro ? g.erro->mensagem : QString()));
    // The returned item is the stored row, with its numbers and the identifier the database gave
    // it. The edit and the deletion below start from it and not from the typed map.
    QCOMPARE(g.item.value("NROGE2").toInt(), 1);
    QCOMPARE(g.item.value("SEQGE2").toInt(), 1);
    QVERIFY(g.item.value("ID_FATGE2").toInt() > 0);
    // Codes of classes 8 and 9 are the class digit repeated, "888" or "999" for the group, against
    // the product's padded "001".
    QCOMPARE(g.item.value("CODGRU").toString(), produto ? QStringLiteral("001") : QString(3, classe.front()));
    QCOMPARE(itens.cabecalho().qtiGer, 1);
    QCOMPARE(itens.cabecalho().seqIte, 1);
    confereCabecalho(itens);
    const Decimal totalAntes = itens.cabecalho().totGe1;

    // Edited: the quantity doubles; the database computes the item and the header again.
    QVariantMap e = g.item;
    // A text line has no quantity, so for class 8 the remark alone changes.
    if (classe != QLatin1String("8")) {
        e.insert("QTPGE2", dv("8"));
        QVERIFY(!itens.saiQuantidade(e));
    }
    e.insert("OBSGE2", QStringLiteral("ALTERADO"));
    // The second argument is the item as it was read before the edit; with it the existing row is
    // rewritten. The count staying at 1 below shows that no second row was added.
    g = itens.grava(e, g.item);
    QVERIFY(!g.erro);
    QCOMPARE(g.item.value("OBSGE2").toString(), QStringLiteral("ALTERADO"));
    QCOMPARE(itens.cabecalho().qtiGer, 1);
    confereCabecalho(itens);
    // The total must grow strictly when the quantity goes from 4 to 8. Class 8 is left out because
    // it carries no value.
    if (classe != QLatin1String("8"))
        QVERIFY(itens.cabecalho().totGe1 > totalAntes);

    // Deleted.
    itens.exclui(g.item);
    QCOMPARE(nota("SELECT COUNT(*) FROM FatGe2").toInt(), 0);
    QCOMPARE(itens.cabecalho().qtiGer, 0);
    // The sequence counter does not go back with the deletion, even when the note is empty again;
    // the item count does.
    QCOMPARE(itens.cabecalho().seqIte, 1);
    confereCabecalho(itens);
}

void TstItensOutraNota::totaisAposCadaEscrita_data()
{
    QTest::addColumn<VarianteItens>("variante");
    QTest::newRow("papel") << VarianteItens::Papel;
    QTest::newRow("nfe") << VarianteItens::NFe;
}

// Builds a note with one item of each kind, then edits one and deletes another, checking the
// header after each write instead of once at the end, where two errors could cancel out.
void TstItensOutraNota::totaisAposCadaEscrita()
{
    QFETCH(VarianteItens, variante);
    ItensOutraNota itens(kNota, variante);
    itens.releCabecalho();
    QVERIFY(!itens.grava(digita(itens, QStringLiteral("A"), QStringLiteral("7"), "10", nullptr)).erro);
    confereCabecalho(itens);
    QVERIFY(!itens.grava(digita(itens, QStringLiteral("9"), {}, "3", "0.625", QStringLiteral("AMOSTRA"))).erro);
    confereCabecalho(itens);
    QVERIFY(!itens.grava(digita(itens, QStringLiteral("8"), {}, "0", nullptr, QStringLiteral("TEXTO"))).erro);
    confereCabecalho(itens);
    // The product's ICMS: 18% of 10 x cost.
    const QVariantMap primeiro = itens.leItem(1);
    // On the NF-e 10 x 2.5 = 25, so the ICMS is 4.50 and the IPI 1.25; on paper 10 x 2 = 20 gives
    // 3.60 and 1.00. Reading the total first lets both variants share the comparisons.
    const Decimal tot = Decimal::fromVariant(primeiro.value("TOTGE2")).value();
    QCOMPARE(Decimal::fromVariant(primeiro.value("TOTICM")).value(), tot.multiplied(dec("0.18"), 2));
    QCOMPARE(Decimal::fromVariant(primeiro.value("TOTIPI")).value(), tot.multiplied(dec("0.05"), 2));
    QVariantMap e = primeiro;
    // 10 x 3.333 = 33.33 replaces the product's price. With the free item's 3 x 0.625, rounded to
    // 1.88, the items now add up to 35.21.
    e.insert("VLUGE2", dv("3.333"));
    QVERIFY(!itens.saiQuantidade(e));
    QVERIFY(!itens.grava(e, primeiro).erro);
    confereCabecalho(itens);
    QCOMPARE(itens.cabecalho().totIt1, dec("33.33") + dec("1.88"));
    itens.exclui(itens.leItem(2));
    confereCabecalho(itens);
    QCOMPARE(itens.cabecalho().totIt1, dec("33.33"));
}

// Tells the two numberings apart: NROGE2 is the position on the note and closes up after a
// deletion, while SEQGE2 belongs to the item and keeps its gaps.
void TstItensOutraNota::numerosDensos()
{
    ItensOutraNota itens(kNota, VarianteItens::NFe);
    itens.releCabecalho();
    for (const char *d : {"UM", "DOIS", "TRES", "QUATRO"})
        QVERIFY(!itens.grava(digita(itens, QStringLiteral("8"), {}, "0", nullptr, QString::fromLatin1(d))).erro);
    itens.exclui(itens.leItem(2));
    QVERIFY(!itens.grava(digita(itens, QStringLiteral("8"), {}, "0", nullptr, QStringLiteral("CINCO"))).erro);
    QStringList ordem;
    QList<int> numeros;
    QList<int> sequencias;
    for (const QVariantMap &m : itens.leItens()) {
        ordem << m.value("DESGE2").toString();
        numeros << m.value("NROGE2").toInt();
        sequencias << m.value("SEQGE2").toInt();
    }
    QCOMPARE(ordem, (QStringList{"UM", "TRES", "QUATRO", "CINCO"}));
    QCOMPARE(numeros, (QList<int>{1, 2, 3, 4}));
    QCOMPARE(sequencias, (QList<int>{1, 3, 4, 5}));
    QCOMPARE(itens.cabecalho().qtiGer, 4);
    QCOMPARE(itens.cabecalho().seqIte, 5);
    // Deleting the last keeps the others as they are.
    itens.exclui(itens.leItem(4));
    // With the last line gone there is no gap to close, so the remaining lines still end at 3.
    QCOMPARE(itens.leItens().size(), 3);
    QCOMPARE(itens.leItens().last().value("NROGE2").toInt(), 3);
}

void TstItensOutraNota::recusaNaoGrava_data()
{
    // SQL run between the typing and the storing of the item; the empty one stands for the case
    // where the unit value is set to zero instead.
    QTest::addColumn<QString>("some");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("estoque") << "DELETE FROM EstQte WHERE CODPRO = '00007'" << "Item Informado não Encontrado no Estoque da Empresa.";
    QTest::newRow("empresa") << "DELETE FROM EstIte WHERE CODPRO = '00007'" << "Item Informado não Encontrado na Empresa.";
    QTest::newRow("valor zero") << "" << "Campo de Preenchimento Obrigatorio não Informado.";
}

void TstItensOutraNota::recusaNaoGrava()
{
    // A product checked when its code was typed but gone when the item is stored: the item's
    // write is refused and nothing of it (nor of the header) changes.
    QFETCH(QString, some);
    QFETCH(QString, mensagem);
    ItensOutraNota itens(kNota, VarianteItens::NFe);
    itens.releCabecalho();
    // Another product is stored first, so that the counts and the total to be preserved are not
    // zero. A refused write that cleared the header would otherwise pass unnoticed.
    QVERIFY(!itens.grava(digita(itens, QStringLiteral("A"), QStringLiteral("8"), "2", nullptr)).erro);
    // Typed while the registrations still exist, so the code checks pass and the refusal can come
    // from grava alone.
    QVariantMap m = digita(itens, QStringLiteral("A"), QStringLiteral("7"), "10", nullptr);
    if (some.isEmpty())
        m.insert("VLUGE2", dv("0"));
    else
        Database::exec(some);
    const QVariant antes = nota("SELECT TOTGER FROM FatGer");
    const ItensOutraNota::Gravacao g = itens.grava(m);
    QVERIFY(g.erro);
    QCOMPARE(g.erro->mensagem, mensagem);
    QCOMPARE(nota("SELECT COUNT(*) FROM FatGe2").toInt(), 1);
    QCOMPARE(nota("SELECT QTIGER FROM FatGer").toInt(), 1);
    // The refused item must not use up a sequence either: the counter still stands at the first
    // item's 1.
    QCOMPARE(nota("SELECT SEQITE FROM FatGer").toInt(), 1);
    QCOMPARE(nota("SELECT TOTGER FROM FatGer"), antes);
}

// Differs from recusaNaoGrava in how the failure arrives: no rule stops the item, so the statement
// reaches the database and its error is thrown, not returned in Gravacao::erro.
void TstItensOutraNota::falhaDoBancoNaoGrava()
{
    // The database refuses the row (a remark longer than its column): rolled back, nothing kept.
    ItensOutraNota itens(kNota, VarianteItens::Papel);
    itens.releCabecalho();
    QVariantMap m = digita(itens, QStringLiteral("9"), {}, "1", "5", QStringLiteral("LIVRE"));
    m.insert("OBSGE2", QString(101, QLatin1Char('X')));
    QVERIFY_THROWS_EXCEPTION(DbError, itens.grava(m));
    QCOMPARE(nota("SELECT COUNT(*) FROM FatGe2").toInt(), 0);
    QCOMPARE(nota("SELECT QTIGER FROM FatGer").toInt(), 0);
    // COALESCE covers a note that has not been given a total yet, for which NULL and 0 mean the
    // same here.
    QCOMPARE(nota("SELECT COALESCE(TOTGER, 0) FROM FatGer").toDouble(), 0.0);
}

// Once the note is issued its items are closed in both directions: storing a new one returns an
// error, deleting one throws, and the item stored before stays.
void TstItensOutraNota::notaEmitida()
{
    ItensOutraNota itens(kNota, VarianteItens::NFe);
    itens.releCabecalho();
    const ItensOutraNota::Gravacao g = itens.grava(digita(itens, QStringLiteral("8"), {}, "0", nullptr, QStringLiteral("A")));
    QVERIFY(!g.erro);
    // Changed directly in the table after the object's own write, so the refusals below depend on
    // the stored situation and not on a header read earlier.
    Database::exec(QStringLiteral("UPDATE FatGer SET SITGER = 'Faturado' WHERE CODEMP = 7"));
    const ItensOutraNota::Gravacao outro = itens.grava(digita(itens, QStringLiteral("8"), {}, "0", nullptr, QStringLiteral("B")));
    QVERIFY(outro.erro);
    QCOMPARE(outro.erro->mensagem, textos::notaEmitida());
    QVERIFY_THROWS_EXCEPTION(DbError, itens.exclui(g.item));
    QCOMPARE(nota("SELECT COUNT(*) FROM FatGe2").toInt(), 1);
}

void TstItensOutraNota::valoresDoEditorMantidos()
{
    // The NF-e data editor writes an item's values under its mark: nothing is computed again,
    // neither the item nor the header's sums (the editor writes those itself).
    ItensOutraNota itens(kNota, VarianteItens::NFe);
    itens.releCabecalho();
    QVERIFY(!itens.grava(digita(itens, QStringLiteral("A"), QStringLiteral("7"), "10", nullptr)).erro);
    const QVariant toticm = nota("SELECT TOTICM FROM FatGer");
    {
        // The mark is set, used and cleared inside one transaction. Were it left on, the plain
        // update further down would not be computed again and its checks would fail.
        TransactionScope t;
        Database::exec(QStringLiteral("EXECUTE PROCEDURE FAT_EDICAO_NFE('E')"));
        Database::exec(QStringLiteral("UPDATE FatGe2 SET QTPGE2 = 20, BASICM = 1, TOTICM = 2 WHERE CODEMP = 7"));
        Database::exec(QStringLiteral("EXECUTE PROCEDURE FAT_EDICAO_NFE(NULL)"));
        t.commit();
    }
    QCOMPARE(nota("SELECT TOTICM FROM FatGe2").toDouble(), 2.0);
    // Still 10 x 2.5 = 25 although the quantity is now 20: under the mark not even the item's own
    // total is recomputed.
    QCOMPARE(nota("SELECT TOTGE2 FROM FatGe2").toDouble(), 25.0);
    QCOMPARE(nota("SELECT TOTICM FROM FatGer"), toticm);
    // Without the mark, a value written in the statement is kept too, and the header follows it.
    Database::exec(QStringLiteral("UPDATE FatGe2 SET QTPGE2 = 30, TOTICM = 7, BASICM = 70 WHERE CODEMP = 7"));
    QCOMPARE(nota("SELECT TOTICM FROM FatGe2").toDouble(), 7.0);
    // The quantity was written and the total was not, so the total is computed: 30 x 2.5 = 75.
    // TOTICM was part of the statement and therefore keeps its 7.
    QCOMPARE(nota("SELECT TOTGE2 FROM FatGe2").toDouble(), 75.0);
    // The header moves by the change in the item, 7 - 2 = 5, on top of the 4.50 it kept through
    // the marked edit. It is not summed again from the items, which would give 7.
    QCOMPARE(nota("SELECT TOTICM FROM FatGer").toDouble(), toticm.toDouble() + 5.0);
}

void TstItensOutraNota::basePisInformada_data()
{
    QTest::addColumn<QString>("baipis");  ///< the PIS base brought in with the item
    QTest::addColumn<QString>("aliqPis");
    QTest::addColumn<double>("depois");   ///< BAIPIS after the quantity changes from 2 to 3 (unit 50)
    // The typed 80 does not survive the edit: 3 x 50 = 150 takes its place. The other rows end at
    // 0, one because no base was brought in, the other because the rate is 0 in spite of the 80.
    QTest::newRow("informada segue a base") << "80" << "1.65" << 150.0;
    QTest::newRow("sem base informada fica zero") << "0" << "1.65" << 0.0;
    QTest::newRow("sem PIS a base é zero") << "80" << "0" << 0.0;
}

/// The PIS base typed or imported (BAIPIS) follows the item's PIS base once the item changes.
void TstItensOutraNota::basePisInformada()
{
    QFETCH(QString, baipis);
    QFETCH(QString, aliqPis);
    QFETCH(double, depois);
    ItensOutraNota itens(kNota, VarianteItens::NFe);
    itens.releCabecalho();
    QVariantMap m = digita(itens, QStringLiteral("9"), {}, "2", "50", QStringLiteral("SERVICO"));
    // The item's own base is 2 x 50 = 100, so storing 80 shows that a new item keeps the value it
    // came with.
    m.insert(QStringLiteral("BAIPIS"), dv(baipis.toLatin1().constData()));
    m.insert(QStringLiteral("ALIQPIS"), dv(aliqPis.toLatin1().constData()));
    const ItensOutraNota::Gravacao g = itens.grava(m);
    QVERIFY(!g.erro);
    // Stored as brought in.
    QCOMPARE(nota("SELECT BAIPIS FROM FatGe2").toDouble(), baipis.toDouble());
    // Starts from the stored item, which also goes to grava as the previous state, so this is an
    // edit and not a second item.
    QVariantMap editado = g.item;
    editado.insert(QStringLiteral("QTPGE2"), dv("3"));
    QVERIFY(!itens.saiQuantidade(editado));
    QVERIFY(!itens.grava(editado, g.item).erro);
    QCOMPARE(nota("SELECT BAIPIS FROM FatGe2").toDouble(), depois);
}

void TstItensOutraNota::basesPisCofinsDigitadas_data()
{
    QTest::addColumn<bool>("editado"); ///< typed over when the item is opened again, not when new
    QTest::newRow("item novo") << false;
    QTest::newRow("item editado") << true;
}

/// On an import pattern the PIS and COFINS bases are typed over, their values are not: the values
/// follow the typed bases at the item's rates, and the header's sums follow the values.
void TstItensOutraNota::basesPisCofinsDigitadas()
{
    QFETCH(bool, editado);
    // The pattern and the header both say "Importacao", and both are written before releCabecalho;
    // impostosDigitaveis is then checked, because the rest of the test rests on it.
    TestDatabase::run("INSERT INTO EstPfa (CODPFA, TIPPFA, DSCPFA, MODPFA) VALUES ('PI', 'Saida', 'IMPORTACAO', 'Importacao');");
    Database::exec(QStringLiteral("UPDATE FatGer SET CODPFA = 'PI', MODPFA = 'Importacao' WHERE CODEMP = 7 AND NUMGER = 50"));
    ItensOutraNota itens(kNota, VarianteItens::NFe);
    itens.releCabecalho();
    QVERIFY(itens.impostosDigitaveis());
    QVariantMap m = digita(itens, QStringLiteral("9"), {}, "1", "100", QStringLiteral("SERVICO"));
    m.insert(QStringLiteral("ALIQPIS"), dv("1.65"));
    m.insert(QStringLiteral("ALIQCOF"), dv("7.6"));
    // Names the columns typed over and goes to grava with the item, so that these two bases are
    // kept as typed instead of the item's own 100.
    const QSet<QString> digitados{QStringLiteral("BASPIS"), QStringLiteral("BASCOF")};
    // Left empty for a new item. Filled with the stored row, it turns the same grava call below
    // into an edit.
    QVariantMap lido;
    if (editado) {
        const ItensOutraNota::Gravacao g = itens.grava(m);
        QVERIFY(!g.erro);
        // Before the bases are typed over, the PIS follows the item's full value: 100 at 1.65% is
        // 1.65. The edit must bring this down.
        QCOMPARE(nota("SELECT TOTPIS FROM FatGe2").toDouble(), 1.65);
        lido = g.item;
        m = g.item;
    }
    m.insert(QStringLiteral("BASPIS"), dv("50"));
    m.insert(QStringLiteral("BASCOF"), dv("40"));
    QVERIFY(!itens.grava(m, lido, digitados).erro);
    QCOMPARE(nota("SELECT BASPIS FROM FatGe2").toDouble(), 50.0);
    // 50 at 1.65% is 0.825, stored as 0.83; 40 at 7.6% is 3.04. The note has one item, so the
    // header must show the same two values.
    QCOMPARE(nota("SELECT TOTPIS FROM FatGe2").toDouble(), 0.83);
    QCOMPARE(nota("SELECT BASCOF FROM FatGe2").toDouble(), 40.0);
    QCOMPARE(nota("SELECT TOTCOF FROM FatGe2").toDouble(), 3.04);
    QCOMPARE(nota("SELECT TOTPIS FROM FatGer").toDouble(), 0.83);
    QCOMPARE(nota("SELECT TOTCOF FROM FatGer").toDouble(), 3.04);
}

/// The rules read once per question: asked again, a question is answered from memory; questions
/// that differ in any part (the issuer's state given or not, another company) are asked apart.
void TstItensOutraNota::regrasLembradas()
{
    auto banco = std::make_shared<fiscal::RegrasFiscaisBanco>();
    RegrasFiscaisLembradas r(banco);
    const fiscal::CodigoItem sete{QStringLiteral("A"), QStringLiteral("001"), QStringLiteral("0012"), QStringLiteral("00007")};
    const fiscal::CodigoItem oito{QStringLiteral("A"), QStringLiteral("001"), QStringLiteral("0012"), QStringLiteral("00008")};
    // The first pass asks the database and the next two repeat the same questions, so the answers
    // must stay equal and the count of reads must not grow.
    for (int vez = 0; vez < 3; ++vez) {
        QCOMPARE(r.produto(sete).dscPro, QStringLiteral("PARAFUSO SEXTAVADO"));
        QCOMPARE(r.produto(oito).dscPro, QStringLiteral("ARRUELA"));
        QVERIFY(r.itemEmpresa(7, sete).has_value());
        // A "not found" is an answer to remember as well. If it were asked again on each pass, the
        // count at the end would exceed 14.
        QVERIFY(!r.itemEmpresa(8, sete).has_value());
        QCOMPARE(r.linhasEstoque(7, sete, QStringLiteral("UN"), QStringLiteral("UN")), 1);
        QCOMPARE(r.linhasEstoque(7, sete, QStringLiteral("P"), QStringLiteral("UN")), 0);
        QVERIFY(r.regraIcms(QStringLiteral("ICM18"), QStringLiteral("Saida"), QStringLiteral("SP"), 3).achado);
        QVERIFY(!r.regraIcms(QStringLiteral("ICM18"), QStringLiteral("Saida"), QStringLiteral("RJ"), 3).achado);
        // Without state and regime this is a question of its own; the answer remembered for "SP"
        // and 3 must not be used for it.
        QVERIFY(r.regraIcms(QStringLiteral("ICM18"), QStringLiteral("Saida"), std::nullopt, std::nullopt).achado);
        QCOMPARE(r.regraIpi(QStringLiteral("IPI05"), QStringLiteral("Saida")).perIpi, dec("5"));
        QCOMPARE(r.padrao(QStringLiteral("P1"), QStringLiteral("Saida")).trbPis, QStringLiteral("Sim"));
        QVERIFY(!r.padrao(QStringLiteral("P1"), QStringLiteral("Entrada")).achado);
        QCOMPARE(r.ufEmpresa(7), QStringLiteral("SP"));
        QCOMPARE(r.flgTab(), QStringLiteral("Custo Ponderado"));
        // The distinct questions of one pass: two products, two company items, two stock counts,
        // three ICMS rules, one IPI rule, two patterns, one state and one table flag, 14 in all.
        // Checked inside the loop, so the pass that reads again is the one that fails.
        QCOMPARE(r.leituras(), 14);
    }
}

/// A note whose header has no CFOP gives a new item the pattern's: the first one in the
/// company's state, the second one outside it, and abroad the first one's operation in the
/// foreign group of the note's direction (3 coming in, 7 going out).
void TstItensOutraNota::cfopDoPadrao_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("uf");
    QTest::addColumn<QString>("cfop");
    QTest::newRow("saida no estado") << "Saida" << "SP" << "5.949";
    QTest::newRow("saida para outro estado") << "Saida" << "RJ" << "6.949";
    // 5.949 becomes 7.949: the operation after the point is kept and the first digit changes. The
    // pattern's second code, 6.949, is not used abroad.
    QTest::newRow("exportacao") << "Saida" << "EX" << "7.949";
    QTest::newRow("entrada no estado") << "Entrada" << "SP" << "1.949";
    QTest::newRow("entrada de outro estado") << "Entrada" << "RJ" << "2.949";
    QTest::newRow("importacao") << "Entrada" << "EX" << "3.949";
}

void TstItensOutraNota::cfopDoPadrao()
{
    QFETCH(QString, tipo);
    QFETCH(QString, uf);
    QFETCH(QString, cfop);
    Database::exec(QStringLiteral("INSERT INTO EstPfa (CODPFA, TIPPFA, DSCPFA, MODPFA, CODCF1, CODCF2)"
                                  " VALUES ('PE', 'Entrada', 'ENTRADAS', 'Outras', '1.949', '2.949')"));
    Database::exec(QStringLiteral("UPDATE EstPfa SET CODCF1 = '5.949', CODCF2 = '6.949' WHERE CODPFA = 'P1'"));
    // Clearing the header's CFOP forces the fallback to the pattern. Code and type change together
    // because a pattern is found by both: P1 exists for "Saida" and not for "Entrada".
    Database::exec(QStringLiteral("UPDATE FatGer SET CODCF1 = NULL, UFEGER = :UF, TIPPFA = :TIPO, CODPFA = :PFA"),
                   {{QStringLiteral("UF"), uf},
                    {QStringLiteral("TIPO"), tipo},
                    {QStringLiteral("PFA"), tipo == QLatin1String("Saida") ? QStringLiteral("P1") : QStringLiteral("PE")}});
    ItensOutraNota itens(kNota, VarianteItens::NFe);
    itens.releCabecalho();
    QCOMPARE(itens.novoItem().value("CODCFO").toString(), cfop);
}

void TstItensOutraNota::aliquotaUnicaDoEstado_data()
{
    QTest::addColumn<QString>("uf");
    QTest::addColumn<QStringList>("aliquotas"); ///< GerIcm rates of the note's state
    QTest::addColumn<QString>("icms");
    // The state's rate applies when the note goes to another state and exactly one is registered.
    // With two, with none, or within the company's own state, the product keeps the 18 of its
    // rule.
    QTest::newRow("outro estado, uma aliquota") << "RJ" << QStringList{"12"} << "12";
    QTest::newRow("outro estado, duas aliquotas") << "RJ" << QStringList{"12", "7"} << "18";
    QTest::newRow("outro estado sem aliquota") << "RJ" << QStringList{} << "18";
    QTest::newRow("mesmo estado, uma aliquota") << "SP" << QStringList{"17"} << "18";
}

// A paper note to another state with a single ICMS rate registered: its products take that
// rate, not their rule's, whichever form stored the header.
void TstItensOutraNota::aliquotaUnicaDoEstado()
{
    QFETCH(QString, uf);
    QFETCH(QStringList, aliquotas);
    QFETCH(QString, icms);
    // The rates and the note's state are in place before the header is read and the product typed,
    // since it is the typing that picks the rate.
    for (const QString &a : std::as_const(aliquotas))
        Database::exec(QStringLiteral("INSERT INTO GerIcm (SIGUFE, PERICM) VALUES (:U, :P)"),
                       {{QStringLiteral("U"), uf}, {QStringLiteral("P"), a.toInt()}});
    Database::exec(QStringLiteral("UPDATE FatGer SET UFEGER = :UF"), {{QStringLiteral("UF"), uf}});
    ItensOutraNota itens(kNota, VarianteItens::Papel);
    itens.releCabecalho();
    const QVariantMap m = digita(itens, QStringLiteral("A"), QStringLiteral("7"), "2", "3");
    QVERIFY(!m.isEmpty());
    // The typed map is checked without being stored: the rate is already settled when the
    // product's code has been accepted.
    QCOMPARE(m.value("ICMGE2").value<Decimal>(), dec(icms.toLatin1().constData()));
}

void TstItensOutraNota::despesasDepoisDosItens_data()
{
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("diferenca"); ///< empty: refused
    // The fixture's header already carries a freight of 10, so raising it to 25 adds 15 to the
    // total, not 25. Insurance and expenses add their full amount.
    QTest::newRow("frete maior") << "TOTFRT" << "25" << "15";
    QTest::newRow("seguro") << "TOTSEG" << "5" << "5";
    QTest::newRow("outras despesas") << "TOTDES" << "2.5" << "2.5";
    QTest::newRow("frete negativo") << "TOTFRT" << "-10" << "";
}

// Freight, insurance or expenses changed on a note being entered after its items (the totals'
// F5, the first step): the note's total follows; a negative charge is refused.
void TstItensOutraNota::despesasDepoisDosItens()
{
    QFETCH(QString, coluna);
    QFETCH(QString, valor);
    QFETCH(QString, diferenca);
    ItensOutraNota itens(kNota, VarianteItens::Papel);
    itens.releCabecalho();
    QVariantMap m = digita(itens, QStringLiteral("A"), QStringLiteral("7"), "2", "3");
    QVERIFY(!itens.grava(m).erro);
    // Read from the table after the item is stored and rounded to two decimals, so the later
    // difference is exact and holds the effect of the charge alone.
    const Decimal antes = Decimal::fromDouble(nota(QStringLiteral("SELECT TOTGE1 FROM FatGer")).toDouble(), 2);
    const QString sql = QStringLiteral("UPDATE FatGer SET %1 = :V WHERE CODEMP = 7 AND NUMGER = 50").arg(coluna);
    // An empty difference marks the refused row: the update must throw, and the test ends there
    // because there is no new total to compare.
    if (diferenca.isEmpty()) {
        QVERIFY_THROWS_EXCEPTION(DbError, Database::exec(sql, {{QStringLiteral("V"), valor.toDouble()}}));
        return;
    }
    Database::exec(sql, {{QStringLiteral("V"), valor.toDouble()}});
    const Decimal depois = Decimal::fromDouble(nota(QStringLiteral("SELECT TOTGE1 FROM FatGer")).toDouble(), 2);
    // The items are not touched between the two readings, so the database itself must carry the
    // charge into the note's total.
    QCOMPARE(depois - antes, dec(diferenca.toLatin1().constData()));
}

// The moc file is included below because the Q_OBJECT class is defined in this .cpp and not in a
// header; without it the class's meta-object would be missing at link time.
QUARVEL_TEST_MAIN(TstItensOutraNota)
#include "tst_itens_outra_nota.moc"
