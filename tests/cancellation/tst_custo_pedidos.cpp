// The unit cost of invoiced releases' items: written alone and guarded, the item's and the
// release's cost and markup worked out by the database, the list's filters on the order's client
// and seller, and the editor driven by keys.

#include <memory>

#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include "Respostas.h"
#include "SegundaConexao.h"
#include "ListaTeste.h"
#include "Teclado.h"
#include "TestDatabase.h"
#include "cancellation/CustoPedidos.h"
#include "cancellation/TfmManPed.h"
#include "cancellation/TfmManRes.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/ModalRunner.h"
#include "services/ContextoLogin.h"
#include "services/Globais.h"

using namespace CustoPedidos;

namespace {

using teclado::ativa;
using teclado::tecla;
using teclado::digita;

// Order 801 (client 101, seller 2), release 1 invoiced today as note 900 of 3 Nov 2026: item 1
// ten units for 25,00, item 2 four units for 40,00, item 3 not released. The release still
// carries an old client code (999) of its own: the order's client is the one that counts.
// Order 802 (client 105, seller 4), release invoiced on 5 Nov for 150,00. Order 803's release is
// not invoiced.
const char *const FIXTURE = R"sql(
INSERT INTO GerEmp (CODEMP, APEEMP, NOMEMP, SIGUFE, CODFIL) VALUES (1, 'MATRIZ', 'Matriz de Teste', 'SP', 0);
INSERT INTO FinVen (CODVEN, APEVEN, NOMVEN) VALUES (2, 'MARCOS', 'Marcos Pereira');
INSERT INTO FinVen (CODVEN, APEVEN, NOMVEN) VALUES (4, 'JOAO', 'Joao Lima');
INSERT INTO FinCli (CODCLI, NOMCLI, APECLI, CGCCLI) VALUES (101, 'CLIENTE PAULISTA LTDA', 'PAULISTA', '12345678000195');
INSERT INTO FinCli (CODCLI, NOMCLI, APECLI, CGCCLI) VALUES (105, 'CLIENTE MINEIRO', 'MINEIRO', '12345678909');
INSERT INTO EstPfa (CODPFA, TIPPFA, DSCPFA) VALUES ('5.102', 'Saida', 'VENDA DENTRO DO ESTADO');
INSERT INTO PedRes (CODEMP, DTERES, NUMRES, UFERES, CODCLI, CODVEN, CODPFA, TIPPFA) VALUES (1, '2026-11-01', 801, 'SP', 101, 2, '5.102', 'Saida');
INSERT INTO PedLib (CODEMP, DTERES, NUMRES, SEQLIB, DTELIB, CODCLI, SITLIB, TOTLIB, TOTGER) VALUES (1, '2026-11-01', 801, 1, CURRENT_DATE, 999, 'Faturado', 65, 65);
INSERT INTO PedLb2 (CODEMP, DTERES, NUMRES, SEQLIB, SEQLB2, CODCLP, CODGRU, CODSUB, CODPRO, DESLB2, ULTQTS, VLQLB2, TOTLB2) VALUES (1, '2026-11-01', 801, 1, 1, 'A', '001', '0001', '00001', 'PARAFUSO', 10, 2.5, 25);
INSERT INTO PedLb2 (CODEMP, DTERES, NUMRES, SEQLIB, SEQLB2, CODCLP, CODGRU, CODSUB, CODPRO, DESLB2, ULTQTS, VLQLB2, TOTLB2) VALUES (1, '2026-11-01', 801, 1, 2, 'A', '001', '0002', '00001', 'DOBRADICA', 4, 10, 40);
INSERT INTO PedLb2 (CODEMP, DTERES, NUMRES, SEQLIB, SEQLB2, CODCLP, CODGRU, CODSUB, CODPRO, DESLB2, ULTQTS, VLQLB2, TOTLB2) VALUES (1, '2026-11-01', 801, 1, 3, 'A', '001', '0003', '00001', 'TRINCO', 0, 5, 0);
INSERT INTO FatPed (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, DTEFAT, NRONFS, SITFAT, CODCLI, CODVEN) VALUES (1, '2026-11-01', 801, 1, 1, '2026-11-03', 900, 'Faturado', 101, 2);
INSERT INTO PedRes (CODEMP, DTERES, NUMRES, UFERES, CODCLI, CODVEN) VALUES (1, '2026-11-02', 802, 'MG', 105, 4);
INSERT INTO PedLib (CODEMP, DTERES, NUMRES, SEQLIB, DTELIB, CODCLI, SITLIB, TOTLIB, TOTGER) VALUES (1, '2026-11-02', 802, 1, '2026-11-05', 105, 'Faturado', 150, 150);
INSERT INTO PedLb2 (CODEMP, DTERES, NUMRES, SEQLIB, SEQLB2, CODCLP, CODGRU, CODSUB, CODPRO, DESLB2, ULTQTS, VLQLB2, TOTLB2) VALUES (1, '2026-11-02', 802, 1, 1, 'A', '001', '0001', '00001', 'PARAFUSO', 60, 2.5, 150);
INSERT INTO FatPed (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, DTEFAT, NRONFS, SITFAT, CODCLI, CODVEN) VALUES (1, '2026-11-02', 802, 1, 1, '2026-11-05', 901, 'Faturado', 105, 4);
INSERT INTO PedRes (CODEMP, DTERES, NUMRES, UFERES, CODCLI, CODVEN) VALUES (1, '2026-11-02', 803, 'SP', 101, 2);
INSERT INTO PedLib (CODEMP, DTERES, NUMRES, SEQLIB, DTELIB, CODCLI, SITLIB, TOTLIB, TOTGER) VALUES (1, '2026-11-02', 803, 1, '2026-11-05', 101, 'Concluido', 10, 10);
)sql";

// Company, order date, order number and release number, as PedLib's rows are keyed in the fixture.
// abreEditor compares the list's current row with it, and gravaCusto takes it to find the release
// to write.
const Chave k801{1, QDate(2026, 11, 1), 801, 1};

// The text must read as a number with a decimal point, such as "2.5": the parsed result is
// dereferenced with no check.
Decimal dec(const char *t) { return *Decimal::fromC(QString::fromLatin1(t)); }
// A field that yields no Decimal becomes Decimal(), so a figure missing from the grid can be
// compared like a zero one.
Decimal decDe(const QVariant &v) { return Decimal::fromVariant(v).value_or(Decimal()); }
QVariant valor(const QString &sql) { return Database::scalar(sql); }
// The cast to VARCHAR brings the figure over as text, so it reaches Decimal without passing
// through a floating-point number. Order and item number are enough to pick one row because the
// fixture gives order 801 a single release.
Decimal item(int seq, const char *coluna)
{
    return dec(valor(QStringLiteral("Select CAST(%1 AS VARCHAR(30)) From PedLb2 Where NumRes = 801 and SeqLb2 = %2")
                         .arg(QLatin1String(coluna))
                         .arg(seq))
                   .toString()
                   .toLatin1()
                   .constData());
}
// Reads the release's own row the same way as item does. These columns are never written by the
// tests, so what comes back is what the database worked out from the items.
Decimal liberacao(const char *coluna)
{
    return dec(valor(QStringLiteral("Select CAST(%1 AS VARCHAR(30)) From PedLib Where NumRes = 801").arg(QLatin1String(coluna)))
                   .toString()
                   .toLatin1()
                   .constData());
}

} // namespace

// Qt Test calls init and cleanup around every data row as well as every plain test, so a cost
// written in one row never reaches the next. Each slot ending in _data feeds the slot of the same
// name.
class TestCustoPedidos : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void recalculo_data();
    void recalculo();
    void custoNegativoRecusado();
    void filtros_data();
    void filtros();
    void buscaDireta_data();
    void buscaDireta();
    void documento_data();
    void documento();
    void custoPorTeclas();
    void mesmoCustoNaoGrava();
    void outraMesaAvisada();
    void setaParaCima_data();
    void setaParaCima();
    void semDireitoDeAlteracao();
    void umEditorPorVez();

private:
    // Returns null when the list did not open on order 801 or F3 opened no editor, so callers
    // verify the pointer before using it.
    TfmManPed *abreEditor();
    std::unique_ptr<TestDatabase> m_db;
    // Turns null by itself when the form is destroyed, which lets umEditorPorVez prove that a
    // refused close left the list alive.
    QPointer<TfmManRes> m_lista;
};

void TestCustoPedidos::init()
{
    m_db = listaTeste::inicia<TfmManRes>(FIXTURE);
}

void TestCustoPedidos::cleanup()
{
    // Editors are deleted rather than closed, since closing one asks a question that no test is
    // there to answer. The loop relies on a deleted editor no longer being reported by
    // editorAberto.
    listaTeste::encerra(m_lista, m_db, [] {
        while (TfmManPed *e = TfmManRes::editorAberto())
            delete e;
    });
}

TfmManPed *TestCustoPedidos::abreEditor()
{
    m_lista = new TfmManRes;
    m_lista->show();
    // Today's invoiced releases: order 801.
    if (chaveDe(*m_lista->PedLib) != k801)
        return nullptr;
    // F3 on the list's grid opens the current release in the editor. The editor is then fetched
    // from editorAberto, as the key press itself hands nothing back.
    tecla(m_lista->grLib, Qt::Key_F3);
    TfmManPed *e = TfmManRes::editorAberto();
    if (e)
        ativa(e->grLb2);
    return e;
}

// Markup is (total - cost) / cost in percent. Item 1 sells ten units for 25, item 2 four units for
// 40, so the release's total is 65 in all the rows; only the costs change.
void TestCustoPedidos::recalculo_data()
{
    QTest::addColumn<QString>("custo1");
    QTest::addColumn<QString>("custo2");
    QTest::addColumn<QString>("cst1");
    QTest::addColumn<QString>("ren1");
    QTest::addColumn<QString>("cstLib");
    QTest::addColumn<QString>("renLib");
    // Item: 10 x 2 = 20 and (25 - 20) / 20 = 25%. Release: item 2 has no cost yet but its price
    // counts, so (65 - 20) / 20 = 225%.
    QTest::newRow("um item") << "2" << "0" << "20" << "25" << "20" << "225";
    // Item 2 costs 4 x 8 = 32, the release 20 + 32 = 52, and (65 - 52) / 52 = 25%.
    QTest::newRow("dois itens") << "2" << "8" << "20" << "25" << "52" << "25";
    // 10 x 0.3333 = 3.333 is kept as 3.33, and the markup takes the rounded cost: (25 - 3.33) /
    // 3.33 = 650.75%. Worked from 3.333 it would be 650.08%.
    QTest::newRow("centavos arredondados") << "0.3333" << "0" << "3.33" << "650.75" << "3.33" << "1851.95";
    // A cost above the price gives a negative markup: (25 - 30) / 30 = -16.67%. The release stays
    // positive, (65 - 30) / 30 = 116.67%, because item 2 has no cost.
    QTest::newRow("custo acima do preco") << "3" << "0" << "30" << "-16.67" << "30" << "116.67";
    // With no cost there is nothing to divide by, and both markups are expected to be 0. The 7
    // written first makes this a return to zero and not an untouched row.
    QTest::newRow("custo zerado de novo") << "0" << "0" << "0" << "0" << "0" << "0";
}

void TestCustoPedidos::recalculo()
{
    QFETCH(QString, custo1);
    QFETCH(QString, custo2);
    QFETCH(QString, cst1);
    QFETCH(QString, ren1);
    QFETCH(QString, cstLib);
    QFETCH(QString, renLib);
    // A cost written first and then corrected: the database follows each write.
    gravaCusto(k801, 1, Decimal(), dec("7"));
    // The third argument is the cost the caller last read, so it has to be the 7 just written; the
    // default Decimal passed for item 2 is its cost before any write.
    gravaCusto(k801, 1, dec("7"), *Decimal::fromC(custo1));
    gravaCusto(k801, 2, Decimal(), *Decimal::fromC(custo2));
    // The unit cost keeps its four decimals (0.3333) while the cost total below is rounded to
    // cents.
    QCOMPARE(item(1, "VcsLb2"), *Decimal::fromC(custo1));
    QCOMPARE(item(1, "TotCst"), *Decimal::fromC(cst1));
    QCOMPARE(item(1, "TotRen"), *Decimal::fromC(ren1));
    QCOMPARE(liberacao("TotCst"), *Decimal::fromC(cstLib));
    QCOMPARE(liberacao("TotRen"), *Decimal::fromC(renLib));
    // Only the cost was written: the price and the total stay.
    QCOMPARE(item(1, "TotLb2"), dec("25"));
    QCOMPARE(item(1, "VlqLb2"), dec("2.5"));
}

void TestCustoPedidos::custoNegativoRecusado()
{
    // Refused with RefusedValueError, before it could surface as the database's own DbError
    // checked next.
    QVERIFY_THROWS_EXCEPTION(RefusedValueError, gravaCusto(k801, 1, Decimal(), dec("-1")));
    // The database refuses one written by hand as well.
    QVERIFY_THROWS_EXCEPTION(DbError, Database::exec("Update PedLb2 Set VcsLb2 = -1 Where NumRes = 801 and SeqLb2 = 1"));
    // Neither attempt left anything behind: the cost is still the one the fixture's row started
    // with.
    QCOMPARE(item(1, "VcsLb2"), Decimal());
}

void TestCustoPedidos::filtros_data()
{
    // campo is the object name of the box to fill, texto what goes in it, and pedidos the order
    // numbers expected in the list, with an empty text for an empty list.
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("pedidos");
    // Client 101 also has order 803, which stays out because its release is not invoiced.
    QTest::newRow("cliente do pedido") << "EdPsqCodCli" << "101" << "801";
    // 999 is found only in the release's own CODCLI, while order 801 itself says 101, so nothing
    // may match.
    QTest::newRow("codigo antigo da liberacao") << "EdPsqCodCli" << "999" << "";
    QTest::newRow("vendedor do pedido") << "EdPsqCodVen" << "4" << "802";
    QTest::newRow("nota fiscal") << "EdPsqNroNfs" << "900" << "801";
    QTest::newRow("pedido") << "EdPsqNumRes" << "802" << "802";
    QTest::newRow("pedido nao faturado") << "EdPsqNumRes" << "803" << "";
    // Only the lower bound is set: 802 was invoiced on 5 November and passes, 801's note is of 3
    // November.
    QTest::newRow("faturado em") << "EdPsqDtfRes1" << "04/11/2026" << "802";
    // The order's own date is what counts here: 801 is of 1 November, 802 of the 2nd.
    QTest::newRow("emitido ate") << "EdPsqDteres2" << "01/11/2026" << "801";
    // The release totals are 65 for order 801 and 150 for order 802, so 100 parts them in both
    // directions.
    QTest::newRow("valor a partir de") << "EdPsqTotRes1" << "100,00" << "802";
    QTest::newRow("valor ate") << "EdPsqTotRes2" << "100,00" << "801";
}

void TestCustoPedidos::filtros()
{
    QFETCH(QString, campo);
    QFETCH(QString, texto);
    QFETCH(QString, pedidos);
    m_lista = new TfmManRes;
    m_lista->show();
    // The box is looked up by object name so that one test body serves all the filters; a renamed
    // box fails on the check below instead of crashing.
    auto *caixa = m_lista->findChild<QLineEdit *>(campo);
    QVERIFY(caixa);
    caixa->setText(texto);
    QTest::mouseClick(m_lista->bSelecionar, Qt::LeftButton);
    QStringList lidos;
    for (m_lista->PedLib->first(); !m_lista->PedLib->eof(); m_lista->PedLib->next())
        lidos << m_lista->PedLib->value("NUMRES").toString();
    QCOMPARE(lidos.join(' '), pedidos);
    // The client shown is the order's, the one the filter takes.
    if (pedidos == "801") {
        m_lista->PedLib->first();
        // The release's row holds 999 in its own column of this name, so 101 can only have come
        // from the order.
        QCOMPARE(m_lista->PedLib->value("CODCLI").toInt(), 101);
        QVERIFY(m_lista->PedLib->value("APECLI").toString().contains("PAULISTA"));
        QCOMPARE(m_lista->PedLib->value("NRONFS").toInt(), 900);
    }
}

void TestCustoPedidos::buscaDireta_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("texto");
    QTest::newRow("pedido") << "EdPsqNumRes" << "802";
    QTest::newRow("nota fiscal") << "EdPsqNroNfs" << "900";
}

void TestCustoPedidos::buscaDireta()
{
    // An order or a note number typed and left finds its releases whatever the rest: every other
    // filter emptied, the company kept.
    QFETCH(QString, campo);
    QFETCH(QString, texto);
    m_lista = new TfmManRes;
    m_lista->show();
    const QStringList caixas{"EdPsqNumRes", "EdPsqNroNfs", "EdPsqCodEmp", "EdPsqNomEmp", "EdPsqCodCli",
                             "EdPsqNomCli", "EdPsqCodVen", "EdPsqNomVen", "EdPsqDteres1", "EdPsqDteres2",
                             "EdPsqDtfRes1", "EdPsqDtfRes2", "EdPsqTotRes1", "EdPsqTotRes2"};
    // Every box gets something with a digit in it, a full date where the box is a date, so that a
    // box emptied later can be told from one that was never filled.
    for (const QString &nome : caixas) {
        auto *e = m_lista->findChild<QLineEdit *>(nome);
        QVERIFY2(e, qPrintable(nome));
        e->setText(nome.contains("Dte") || nome.contains("Dtf") ? "01/11/2026" : "1");
    }
    auto *caixa = m_lista->findChild<QLineEdit *>(campo);
    // The box under test was filled with "1" too; without this the typed number would be added to
    // it.
    caixa->clear();
    ativa(caixa);
    caixa->setFocus();
    QTest::keyClicks(caixa, texto);
    // Leaving the box by Tab is what sets off the direct search; setting the text alone would not
    // show it.
    tecla(caixa, Qt::Key_Tab);
    QCOMPARE(caixa->text(), texto);
    for (const QString &nome : caixas) {
        if (nome == campo)
            continue;
        // The company's code and name are the two boxes the direct search must leave filled.
        const bool fica = nome == "EdPsqCodEmp" || nome == "EdPsqNomEmp";
        // A date box keeps its mask's separators when emptied.
        const bool vazia = !m_lista->findChild<QLineEdit *>(nome)->text().contains(QRegularExpression("[0-9]"));
        QVERIFY2(vazia == !fica, qPrintable(nome));
    }
}

void TestCustoPedidos::documento_data()
{
    QTest::addColumn<QString>("cgc");
    QTest::addColumn<QString>("mostrado");
    // The length decides the mask: 14 digits are shown as a CNPJ, 11 as a CPF, and a text of
    // blanks as nothing.
    QTest::newRow("CNPJ") << "12345678000195" << "12.345.678/0001-95";
    QTest::newRow("CPF") << "12345678909" << "123.456.789-09";
    QTest::newRow("vazio") << "  " << "";
}

void TestCustoPedidos::documento()
{
    QFETCH(QString, cgc);
    QFETCH(QString, mostrado);
    QCOMPARE(formataDocumento(cgc), mostrado);
}

void TestCustoPedidos::custoPorTeclas()
{
    TfmManPed *e = abreEditor();
    QVERIFY(e);
    QCOMPARE(e->pnCgcCli->text(), QString("12.345.678/0001-95"));
    QCOMPARE(e->PedLb2->recordCount(), 2); // the item not released is not shown
    // The cost box is disabled until Enter on the grid opens it, and being enabled is how the
    // tests tell that a cost is being edited.
    QVERIFY(!e->EdVcsLb2->isEnabled());
    tecla(e->grLb2, Qt::Key_Return);
    QVERIFY(e->EdVcsLb2->isEnabled());
    digita(e->EdVcsLb2, "2,00");
    QTest::keyClick(e->EdVcsLb2, Qt::Key_Return);
    QCOMPARE(item(1, "VcsLb2"), dec("2"));
    QVERIFY(!e->EdVcsLb2->isEnabled());
    // The database's figures shown again, the grid on the next item.
    QCOMPARE(e->pnTotCst->text(), QString("20,00 "));
    QCOMPARE(e->pnTotRen->text(), QString("225,00 % "));
    QCOMPARE(e->PedLb2->value("SEQLB2").toInt(), 2);
    QCOMPARE(decDe(e->PedLb2->value("TOTREN")), Decimal());
    tecla(e->grLb2, Qt::Key_Return);
    digita(e->EdVcsLb2, "8");
    // Down in the box writes the cost just as Enter does, whereas Up drops it.
    QTest::keyClick(e->EdVcsLb2, Qt::Key_Down);
    QCOMPARE(item(2, "VcsLb2"), dec("8"));
    QCOMPARE(e->pnTotCst->text(), QString("52,00 "));
    QCOMPARE(e->pnTotRen->text(), QString("25,00 % "));
    // On the last item the grid stays there.
    QCOMPARE(e->PedLb2->value("SEQLB2").toInt(), 2);
    // Item 2 sells for 40 and costs 4 x 8 = 32: (40 - 32) / 32 = 25%.
    QCOMPARE(decDe(e->PedLb2->value("TOTREN")), dec("25"));
    // Up leaves a typed cost unwritten.
    tecla(e->grLb2, Qt::Key_Return);
    digita(e->EdVcsLb2, "99");
    QTest::keyClick(e->EdVcsLb2, Qt::Key_Up);
    QCOMPARE(item(2, "VcsLb2"), dec("8"));
    // Closing asks; the list shows the release's new markup.
    Respostas::sim();
    // e must not be touched once the editor closes; the guard turns null when it is destroyed, and
    // QTRY_VERIFY lets the event loop run until then.
    QPointer<TfmManPed> guarda(e);
    tecla(e->grLb2, Qt::Key_Escape);
    QCOMPARE(Respostas::ultima().texto(), QString("Deseja Realmente Abandonar o Pedido ?"));
    QTRY_VERIFY(!guarda);
    // The list's row carries the new markup, (65 - 52) / 52 = 25%, with no new click on
    // bSelecionar.
    QCOMPARE(decDe(m_lista->PedLib->value("TOTREN")), dec("25"));
}

void TestCustoPedidos::mesmoCustoNaoGrava()
{
    // Written before the editor opens, so 2 is the cost it reads and later compares with.
    gravaCusto(k801, 1, Decimal(), dec("2"));
    TfmManPed *e = abreEditor();
    QVERIFY(e);
    tecla(e->grLb2, Qt::Key_Return);
    // Another desk changes the cost meanwhile; this desk leaves it as read: nothing is written,
    // nothing reported.
    SegundaConexao outra;
    outra.executa("Update PedLb2 Set VcsLb2 = 5 Where NumRes = 801 and SeqLb2 = 1");
    // "2,0000" equals the 2 read as a number though not as text, so the editor must compare
    // values.
    digita(e->EdVcsLb2, "2,0000");
    QTest::keyClick(e->EdVcsLb2, Qt::Key_Return);
    QVERIFY(!e->EdVcsLb2->isEnabled());
    // A write here would have either put 2 back over the other desk's 5 or been reported as a
    // conflict.
    QCOMPARE(item(1, "VcsLb2"), dec("5"));
    QVERIFY(Respostas::mostradas().isEmpty());
}

void TestCustoPedidos::outraMesaAvisada()
{
    TfmManPed *e = abreEditor();
    QVERIFY(e);
    tecla(e->grLb2, Qt::Key_Return);
    SegundaConexao outra;
    outra.executa("Update PedLb2 Set VcsLb2 = 1.5 Where NumRes = 801 and SeqLb2 = 1");
    digita(e->EdVcsLb2, "2");
    // The answer is queued before the key, because the message is shown while the key press is
    // still being handled.
    Respostas::ok();
    QTest::keyClick(e->EdVcsLb2, Qt::Key_Return);
    QCOMPARE(Respostas::ultima().texto(), QString("Registro alterado por outro usuário"));
    // Not overwritten; the desk's cost is still there to be looked at again.
    QCOMPARE(item(1, "VcsLb2"), dec("1.5"));
    // The database worked out the release's cost from the other desk's write: 10 x 1.5 = 15.
    QCOMPARE(liberacao("TotCst"), dec("15"));
    QVERIFY(e->EdVcsLb2->isEnabled());
    QCOMPARE(e->EdVcsLb2->text(), QString("2"));
    // The grid shows the other desk's cost; Enter again confirms the one typed over it.
    QCOMPARE(decDe(e->PedLb2->value("VCSLB2")), dec("1.5"));
    // This time the write passes, since the cost the editor holds as read is now 1.5, the same as
    // the database's.
    QTest::keyClick(e->EdVcsLb2, Qt::Key_Return);
    QCOMPARE(item(1, "VcsLb2"), dec("2"));
    QVERIFY(!e->EdVcsLb2->isEnabled());
}

void TestCustoPedidos::setaParaCima_data()
{
    QTest::addColumn<QString>("digitado"); ///< empty: the cost as read
    QTest::addColumn<int>("linha");        ///< the grid's row afterwards
    QTest::newRow("custo como lido: o item de cima") << QString() << 0;
    QTest::newRow("custo digitado: descartado, no mesmo item") << QString("9") << 1;
}

// Up in the cost: a cost typed is dropped and the grid stays on the item; over the cost as read
// the grid moves to the item above. Nothing is written either way.
void TestCustoPedidos::setaParaCima()
{
    QFETCH(QString, digitado);
    QFETCH(int, linha);
    TfmManPed *e = abreEditor();
    QVERIFY(e);
    // Starts from the second item, recNo 1 counting from 0, so that there is an item above to move
    // to.
    e->PedLb2->next();
    QCOMPARE(e->PedLb2->recNo(), 1);
    const Decimal antes = item(2, "VcsLb2");
    tecla(e->grLb2, Qt::Key_Return);
    QVERIFY(e->EdVcsLb2->isEnabled());
    // With no text given the box is left exactly as opened, which is the "cost as read" case.
    if (!digitado.isEmpty())
        digita(e->EdVcsLb2, digitado);
    QTest::keyClick(e->EdVcsLb2, Qt::Key_Up);
    QVERIFY(!e->EdVcsLb2->isEnabled());
    QCOMPARE(e->PedLb2->recNo(), linha);
    QCOMPARE(item(2, "VcsLb2"), antes);
    QVERIFY(Respostas::mostradas().isEmpty());
}

void TestCustoPedidos::semDireitoDeAlteracao()
{
    // The N in second place takes away the right to change. The editor still opens and shows the
    // release; it is Enter on the grid that gets refused.
    gDireitos = QStringLiteral("SNSSS");
    TfmManPed *e = abreEditor();
    QVERIFY(e);
    Respostas::ok();
    tecla(e->grLb2, Qt::Key_Return);
    QCOMPARE(Respostas::ultima().texto(), QString("Usuário sem Direito de Alteração."));
    QVERIFY(!e->EdVcsLb2->isEnabled());
}

void TestCustoPedidos::umEditorPorVez()
{
    TfmManPed *e = abreEditor();
    QVERIFY(e);
    tecla(m_lista->grLib, Qt::Key_F3);
    // A second F3 leads back to the editor already open instead of opening another one.
    QCOMPARE(TfmManRes::editorAberto(), e);
    Respostas::ok();
    m_lista->close();
    QCOMPARE(Respostas::ultima().texto(),
             QString("Existem Operações de Alteração em Andamento. Por Favor Feche o Formulario."));
    // The QPointer is still set, so the refused close did not destroy the list.
    QVERIFY(m_lista);
}

QUARVEL_TEST_MAIN(TestCustoPedidos)
#include "tst_custo_pedidos.moc"
