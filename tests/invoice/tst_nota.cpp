// The invoice editor driven by keys on the demo database, from F4 of the released-orders list:
// the header, new, changed and deleted items with their checks, the searches and the stock
// inquiry, the ICMS rate choice, the discount, the totals, the operation indicators at F12, and
// the closing rules.

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>

#include "Respostas.h"
#include "TestDatabase.h"
#include "controls/FocusColor.h"
#include "controls/ThGrid.h"
#include "editor_fixture.h"
#include "invoice/LiberacoesFaturamento.h"
#include "invoice/TfmManLno.h"
#include "invoice/PassosNota.h"
#include "invoice/TfmManNot.h"
#include "invoice/TfmManNt1.h"
#include "notebase/TfrmIndicadores.h"
#include "lookup/TfmAuxPesquisa.h"
#include "lookup/TfmPsqEst.h"
#include "lookup/TfmPsqIcm.h"
#include "lookup/TfmPsqTab.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/widgets/LookupCombo.h"
#include "platform/widgets/ModalRunner.h"
#include "services/Globais.h"
#include "Teclado.h"

namespace {
/// Items of class 1 (the class the editor adds) with their stock in company 1: one with stock
/// to spare, one whose reservations exceed the stock, one code with a letter, and one item no
/// company stocks.
const char *kNotaFixture = R"sql(
INSERT INTO EstPro (CODCLP, CODGRU, CODSUB, CODPRO, DSCPRO, SAIICM, SAIIPI, CODUNS, CODST1, CODST2, CLFSAI) VALUES ('1', '001', '0001', '00001', 'PARAFUSO CLASSE UM', 18, 5, 'PC', '0', '00', '73181500');
INSERT INTO EstPro (CODCLP, CODGRU, CODSUB, CODPRO, DSCPRO, SAIICM, SAIIPI, CODUNS, CODST1, CODST2, CLFSAI) VALUES ('1', '001', '0002', '00001', 'DOBRADICA CLASSE UM', 18, 8, 'PC', '0', '00', '83021000');
INSERT INTO EstPro (CODCLP, CODGRU, CODSUB, CODPRO, DSCPRO, SAIICM, SAIIPI, CODUNS, CODST1, CODST2, CLFSAI) VALUES ('1', '002', '0001', '00001', 'ESMALTE CLASSE UM', 18, 10, 'GL', '0', '00', '32081010');
INSERT INTO EstPro (CODCLP, CODGRU, CODSUB, CODPRO, DSCPRO, SAIICM, SAIIPI, CODUNS, CODST1, CODST2, CLFSAI) VALUES ('1', '001', '0001', 'AB1', 'PARAFUSO COM LETRA', 18, 5, 'PC', '0', '00', '73181500');
INSERT INTO EstQte (CODEMP, CODCLP, CODGRU, CODSUB, CODPRO, QTDQTE, QTRQTE, QTAQTE, QTDRMA) VALUES (1, '1', '001', '0001', '00001', 100, 30, 50, 0);
INSERT INTO EstQte (CODEMP, CODCLP, CODGRU, CODSUB, CODPRO, QTDQTE, QTRQTE, QTAQTE, QTDRMA) VALUES (1, '1', '001', '0002', '00001', 5, 8.5, 0, 0);
INSERT INTO EstQte (CODEMP, CODCLP, CODGRU, CODSUB, CODPRO, QTDQTE, QTRQTE, QTAQTE, QTDRMA) VALUES (1, '1', '001', '0001', 'AB1', 10, 0, 0, 0);
INSERT INTO EstQte (CODEMP, CODCLP, CODGRU, CODSUB, CODPRO, QTDQTE, QTRQTE, QTAQTE, QTDRMA) VALUES (40, '1', '001', '0001', '00001', 100, 30, 50, 0);
INSERT INTO EstQte (CODEMP, CODCLP, CODGRU, CODSUB, CODPRO, QTDQTE, QTRQTE, QTAQTE, QTDRMA) VALUES (40, '1', '001', '0001', 'AB1', 10, 0, 0, 0);
SET TERM ^ ;
CREATE TRIGGER TST_NOTA_RECUSA FOR FatPe2 ACTIVE BEFORE INSERT OR UPDATE POSITION 99 AS
BEGIN
  IF (NEW.QTPPE2 = 777 AND RDB$GET_CONTEXT('USER_TRANSACTION', 'FAT_CALC') IS NULL) THEN
    EXCEPTION E_MENSAGEM '##Quantidade recusada.##';
END^
CREATE TRIGGER TST_NOTA_NAO_APAGA FOR FatPe2 ACTIVE BEFORE DELETE POSITION 99 AS
BEGIN
  IF (OLD.DESPE2 = 'NAO APAGAR' AND RDB$GET_CONTEXT('USER_TRANSACTION', 'FAT_CALC') IS NULL) THEN
    EXCEPTION E_MENSAGEM '##Item preso.##';
END^
CREATE TRIGGER TST_NOTA_PRENDE FOR FatPed ACTIVE BEFORE DELETE POSITION 99 AS
BEGIN
  IF (RDB$GET_CONTEXT('USER_SESSION', 'TST_PRENDE') = '1') THEN
    EXCEPTION E_MENSAGEM '##Faturamento preso.##';
END^
CREATE TRIGGER TST_NOTA_COTACAO FOR FatPed ACTIVE BEFORE UPDATE POSITION 99 AS
BEGIN
  IF (NEW.VALTMO = 777) THEN
    EXCEPTION E_MENSAGEM '##Cotacao recusada.##';
END^
SET TERM ; ^
)sql";

// Middle part of the key {1, date, 1003, 1} in notaJaEmitida. The call that starts the invoicing
// and the editor built by hand both take it from here, so the two address the same released order.
const QDate kNotaData(2026, 12, 10);

// Reads one value straight from the database, past the editor's own datasets, so a comparison with
// it proves what was stored and not what a box shows. abandonoRecusadoAvisa also uses it to run a
// select whose effect is setting a session variable.
QVariant notaValor(const QString &sql, const QVariantMap &p = {}) { return Database::scalar(sql, p); }

// Counts the stored rows of an order. An item still being typed is not among them: after
// novoItemCompleto posts its item the panel reads 0005/0005 while this returns 4.
int notaItens(int numRes)
{
    return notaValor(QStringLiteral("select count(*) from FatPe2 where NumRes = :n"), {{QStringLiteral("n"), numRes}}).toInt();
}

// A value that does not convert to a decimal comes out as zero, so comparing the result with zero
// does not tell a missing value from a stored 0. Where that difference matters, as in aliquotaIcm,
// the test asks isNull() of the field itself.
Decimal notaDec(const QVariant &v) { return Decimal::fromVariant(v).value_or(Decimal()); }

/// The window of a control is the active one again once a dialog answered by the script closed
/// (as it is for a person): keys then move the focus the way they do on the screen.
QWidget *notaAtiva(QWidget *w) { return teclado::ativa(w); }

// The key is an int because the data tables carry keys in int columns. QTest sends a key to the
// widget it is given and not to the one with the focus, so a test that cares where the keyboard is
// has to compare notaFoco() as well.
void notaTecla(QWidget *w, int tecla, Qt::KeyboardModifiers mod = Qt::NoModifier)
{
    QTest::keyClick(notaAtiva(w), Qt::Key(tecla), mod);
}

/// Selects what a control holds and types the text over it.
void notaDigita(QWidget *w, const QString &texto)
{
    // Without the selection the digits would go into the text already there: a box showing 0,0000
    // would not end up holding what the test typed. An empty text types nothing after the
    // selection, so the old content stays; dataEmissaoRecusada presses Delete itself for that
    // reason.
    notaTecla(w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w, texto);
}

// Enter is how the tests leave a box: it runs the box's check and moves the focus on, or leaves
// the focus where the check puts it. In the last box of a header or an item it also starts the
// write to the database.
void notaEnter(QWidget *w) { notaTecla(w, Qt::Key_Return); }

QWidget *notaFoco()
{
    // QApplication::focusWidget() is null while no window of the program is active, which can be
    // the case right after a scripted dialog closes. Activating the editor first makes the answer
    // the box a person would be typing in. With no editor open the plain focus is returned, which
    // may be null.
    if (EditorAberto())
        notaAtiva(EditorAberto());
    return QApplication::focusWidget();
}

/// A new item, its group box focused: on paper Down on the last row of the grid; on the NF-e
/// road (where Down starts none) the last item posted again, Enter through its boxes.
void notaNovaLinha(TfmManNot *ed)
{
    // Down starts a new item from the last row; from a row above it would move to the next one. On
    // the other road too the last row matters, because posting the last item is what opens a new
    // one, while posting an earlier item moves the grid on.
    ed->FatPe2->last();
    if (ed->variante() == VarianteNota::Papel) {
        notaTecla(ed->grPe2, Qt::Key_Down);
        return;
    }
    // The first Enter opens the item for change and leaves the focus on the grid, the second goes
    // into its first open box. dicasAoEntrar checks the same two steps on the paper road.
    notaTecla(ed->grPe2, Qt::Key_Return);
    notaTecla(ed->grPe2, Qt::Key_Return);
    // Stops when the focus reaches the group box of the new item or leaves the item's panel. The
    // limit of five keeps a box that refuses its value, and so holds the focus, from turning this
    // into an endless loop; the caller then finds the focus somewhere other than EdCodGru.
    for (int i = 0; i < 5 && notaFoco() && ed->Panel3->isAncestorOf(notaFoco()) && notaFoco() != ed->EdCodGru; ++i)
        notaEnter(notaFoco());
}

/// The road of each variant on the demo: the paper company's order 1001, the NF-e company's
/// order 2001 (three and two items).
struct NotaRoad
{
    VarianteNota variante;
    // Written into the context by abre before the list is built, so the list shows this company's
    // orders.
    int codEmp;
    int numRes;
    // The number of items the order has before a test touches it. itemRecusado compares the stored
    // count with it to prove nothing was posted, and consultaEstoqueDaLinha makes one data row per
    // item from it, so it has to follow the demo data.
    int itens;
    const char *nome;
};
// notaRoad picks from this table by position: entry 0 is the paper road, entry 1 the NF-e road.
// The data functions loop over it and put nome in front of their row names, so each case runs once
// per road under a name of its own.
const NotaRoad kNotaRoads[] = {{VarianteNota::Papel, 1, 1001, 3, "papel"}, {VarianteNota::NFe, 40, 2001, 2, "nfe"}};

const NotaRoad &notaRoad(VarianteNota v) { return v == VarianteNota::Papel ? kNotaRoads[0] : kNotaRoads[1]; }

/// The item's group, subgroup and item codes, each box left with Enter.
void notaCodigos(TfmManNot *ed, const QString &gru, const QString &sub, const QString &pro)
{
    // Types into the three boxes by name whatever the checks say, so it suits codes whose group
    // and subgroup exist and where at most the item code is refused. codigosPreenchidos, which
    // needs an earlier box refused, types box by box instead.
    notaDigita(ed->EdCodGru, gru);
    notaEnter(ed->EdCodGru);
    notaDigita(ed->EdCodSub, sub);
    notaEnter(ed->EdCodSub);
    notaDigita(ed->EdCodPro, pro);
    notaEnter(ed->EdCodPro);
}
} // namespace

// Lets the enum travel through addColumn and QFETCH, which store their values as meta types. It
// stands outside the unnamed namespace because the macro specialises a template that lives in the
// global one.
Q_DECLARE_METATYPE(VarianteNota)

class TestNota : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and, for a test with data, before each row.
    // Every row therefore starts from a newly built database, and what one row writes does not
    // reach the next.
    void init();
    void cleanup();

    // The private slots run in the order declared here. A slot whose name ends in _data is not a
    // test: it fills the table for the slot with the same name without the ending, which then runs
    // once per row. Renaming one of a pair without the other separates them.
    void cabecalhoPostaUmaVez();
    void novoItemCompleto();
    void itemDuplicado();
    void codigosPreenchidos_data();
    void codigosPreenchidos();
    void itemSemEstoqueNaEmpresa();
    void estoqueNegativoEmVermelho();
    void aliquotaIcm_data();
    void aliquotaIcm();
    void escolhaAliquotaNaoReabreComMesmoPreco();
    void alteraItem();
    void alteraUltimoItemIniciaNovo();
    void excluiItem();
    void excluiUnicoItemIniciaNovo();
    void descricaoEObservacao();
    void desconto();
    void despesaRateadaSemParcelaNegativa_data();
    void despesaRateadaSemParcelaNegativa();
    void descontoModoRestrito();
    void pesquisasF1F2();
    void pesquisaF6PreencheSoGrupo();
    void consultaEstoqueF4();
    void dicasAoEntrar();
    void escNovoItemVoltaAGrade();
    void cimaVoltaAGrade();
    void cliqueDepoisDeCimaConfereOCampo();
    void abandonoRecusadoAvisa();
    void f12SemTotalOuForaDaGrade();
    void f12IndicadoresDesistencia();
    void notaJaEmitida();
    void cotacaoComFlgCot();
    void falhaAoGravarItem();
    void falhaAoExcluirItem();
    void falhaAoGravarCabecalho();
    void listaEnterBusca();

    void caixaSelecionaAoEntrar();
    void quantidadeSelecionadaAposPesquisa_data();
    void quantidadeSelecionadaAposPesquisa();
    void itemRecusado_data();
    void itemRecusado();
    void precoArredondadoUmaVez();
    void aliquotaRecusada_data();
    void aliquotaRecusada();
    void itemDoPedidoPeloCodigo_data();
    void itemDoPedidoPeloCodigo();
    void dataEmissaoRecusada_data();
    void dataEmissaoRecusada();
    void freteSoDaLista_data();
    void freteSoDaLista();
    void notaZeradaPergunta();
    void perguntaPadraoNao_data();
    void perguntaPadraoNao();
    void consultaEstoqueDaLinha_data();
    void consultaEstoqueDaLinha();
    void listaDepoisDoEditor_data();
    void listaDepoisDoEditor();
    void ctrlF4FechaAJanela();
    void indicadoresPeloTeclado();

private:
    // Declared before the list so that it is destroyed after it: members go in reverse order, and
    // the list reads through this database. cleanup keeps the same order explicitly.
    std::unique_ptr<TestDatabase> m_db;
    // The list whose F4 opened the editor. It has to stay alive while the editor is open, because
    // the editor goes back to it on closing; listaDepoisDoEditor checks the row and the focus
    // there. abre replaces it at each call.
    std::unique_ptr<TfmManLno> m_lista;
    // Returns null when the order is not in the list, when F4 opens no editor, or when the
    // editor's window does not become active. Callers test the pointer with QVERIFY before using
    // it.
    TfmManNot *abre(int numRes, VarianteNota variante = VarianteNota::Papel);
    /// The variant's list of its company and the editor of its road's order (by F4).
    TfmManNot *abre(VarianteNota variante) { return abre(notaRoad(variante).numRes, variante); }
    // Presses Enter on whatever header box has the focus instead of naming the boxes, so one body
    // serves both editors although their headers differ. Returns null when the grid is not
    // reached.
    TfmManNot *abreNaGrade(VarianteNota variante);
    /// Opens the editor and leaves its header with Enter: the grid has the focus.
    TfmManNot *abreNaGrade(int numRes);
    /// From the grid: a new item typed key by key and posted (Enter through to the grid).
    void novoItem(TfmManNot *ed, const QString &gru, const QString &sub, const QString &pro, const QString &qtd,
                  const QString &preco);
    /// From the grid: Down on the last item and a new item typed up to its price (Enter past it).
    void ateOPreco(TfmManNot *ed, const QString &gru, const QString &sub, const QString &pro, const QString &qtd,
                   const QString &preco);
};

void TestNota::init()
{
    // The globals are process-wide, so they are emptied before the test as well as after it; what
    // an earlier test left there does not count.
    LimpaGlobais();
    m_db = std::make_unique<TestDatabase>(true, QString::fromUtf8(kNotaFixture));
    // The paper company and its state. abre replaces the company with the road's own, while the
    // state stays SP on both roads. With it order 1001, whose customer is in SP, is the case where
    // the item's own ICMS rate applies.
    ContextoAtual().codEmp = 1;
    ContextoAtual().ufEmp = QStringLiteral("SP");
    // In strict mode a dialog for which no answer was queued fails the test. Several tests lean on
    // this: where they queue nothing, passing is itself the proof that no dialog opened.
    ModalRunner::setStrict(true);
}

void TestNota::cleanup()
{
    // The windows go before the database, because their datasets read through it: first the
    // editor, then the list it was opened from. This also runs after a failed check, when the
    // editor may still be in the middle of an item.
    DescartaEditor();
    m_lista.reset();
    // Answers a failed test did not use would otherwise be handed to the first dialog of the next
    // test. Respostas also keeps the messages shown, which the tests count, so both are emptied.
    ModalRunner::clear();
    Respostas::limpa();
    m_db.reset();
    LimpaGlobais();
}

TfmManNot *TestNota::abre(int numRes, VarianteNota variante)
{
    // Has to come before the list is built, since the list loads the orders of the company in the
    // context. Order 2001, for example, is found with company 40 set.
    ContextoAtual().codEmp = notaRoad(variante).codEmp;
    m_lista = std::make_unique<TfmManLno>(nullptr, variante);
    m_lista->show();
    // Failures come back as a null pointer because the QVERIFY family ends with a bare return,
    // which does not compile in a function that returns a value. The check is left to the calling
    // test.
    if (!m_lista->PedLib->locate(QStringLiteral("NUMRES"), numRes))
        return nullptr;
    m_lista->grLib->setFocus();
    QTest::keyClick(m_lista->grLib, Qt::Key_F4);
    if (!EditorAberto())
        return nullptr;
    // Focus moves between boxes in an active window. Without the wait the first keys could arrive
    // before the window system has activated the editor, and focus comparisons would fail by
    // chance.
    EditorAberto()->activateWindow();
    if (!QTest::qWaitForWindowActive(EditorAberto()))
        return nullptr;
    return EditorAberto();
}

TfmManNot *TestNota::abreNaGrade(VarianteNota variante)
{
    TfmManNot *ed = abre(variante);
    // A freshly opened editor has to start in the issue date. Checking it here makes a wrong start
    // show as a failed opening and not as odd results further on.
    if (!ed || notaFoco() != ed->EdDteFat)
        return nullptr;
    // Enter through the header (the NF-e editor has no freight box to type).
    for (int i = 0; i < 3 && ed->Panel1->isAncestorOf(notaFoco()); ++i)
        notaEnter(notaFoco());
    // At most three Enters were pressed above. If a header box refused its value the focus is
    // still in the header, and null tells the caller so.
    return notaFoco() == ed->grPe2 ? ed : nullptr;
}

// For the paper road alone, as abre defaults to it. It counts on exactly two boxes, date and
// freight. With FlgCot set to 'Sim' the quotation box comes after the freight, so cotacaoComFlgCot
// and falhaAoGravarCabecalho open with abre and walk the header themselves.
TfmManNot *TestNota::abreNaGrade(int numRes)
{
    TfmManNot *ed = abre(numRes);
    if (!ed || notaFoco() != ed->EdDteFat)
        return nullptr;
    notaEnter(ed->EdDteFat);
    notaEnter(ed->EdFrtFat);
    return notaFoco() == ed->grPe2 ? ed : nullptr;
}

// Makes no comparison of its own, because the last Enter can end in different places: the IPI box,
// or the price again after a rate was taken from the choice. The choice opens inside that Enter,
// so a test that expects it has to queue its answer before calling this.
void TestNota::ateOPreco(TfmManNot *ed, const QString &gru, const QString &sub, const QString &pro, const QString &qtd,
                         const QString &preco)
{
    notaNovaLinha(ed);
    notaCodigos(ed, gru, sub, pro);
    notaDigita(ed->EdQtpPe2, qtd);
    notaEnter(ed->EdQtpPe2);
    notaDigita(ed->EdVluPe2, preco);
    notaEnter(ed->EdVluPe2);
}

void TestNota::novoItem(TfmManNot *ed, const QString &gru, const QString &sub, const QString &pro, const QString &qtd,
                        const QString &preco)
{
    // Posting the last item already opens the next new one with the focus in the group box. The
    // test for the grid lets this be called in a row, or right after abreNaGrade, without starting
    // a second item.
    if (notaFoco() == ed->grPe2) {
        notaNovaLinha(ed);
    }
    // A failed comparison returns from this helper and not from the test that called it. The
    // failure is recorded, but the test goes on, which is why callers check the stored result
    // afterwards.
    QCOMPARE(notaFoco(), ed->EdCodGru);
    notaCodigos(ed, gru, sub, pro);
    QCOMPARE(notaFoco(), ed->EdQtpPe2);
    notaDigita(ed->EdQtpPe2, qtd);
    notaEnter(ed->EdQtpPe2);
    notaDigita(ed->EdVluPe2, preco);
    notaEnter(ed->EdVluPe2);
    // Enter without typing accepts the rates the item brought along. The Enter in the ICMS box is
    // the one that posts the item, so a test expecting a refusal from the database queues its
    // answer before calling this.
    notaEnter(ed->EdIpiPe2);
    notaEnter(ed->EdIcmPe2);
}

void TestNota::cabecalhoPostaUmaVez()
{
    TfmManNot *ed = abre(1001);
    QVERIFY(ed);
    QCOMPARE(ed->windowTitle(), QStringLiteral("Emissão de Notas Fiscais"));
    QCOMPARE(ed->pnNumRes->text(), QStringLiteral("1001"));
    QCOMPARE(ed->pnNomCli->text(), QStringLiteral("ALVORADA MATERIAIS DE CONSTRUCAO LTDA"));
    QCOMPARE(ed->pnUfeFat->text(), QStringLiteral("SP"));
    QVERIFY(!ed->pnNomEmp->text().isEmpty());
    // Opening the editor puts the header straight into edit, so the first Enter out of its last
    // box has something to write. The grid is reached once that write succeeded.
    QCOMPARE(ed->FatPed->state(), Query::Edit);
    QVERIFY(ed->EdDteFat->isEnabled());
    QVERIFY(!ed->EdValTmo->isEnabled()); // the billing parameters ask for no quotation
    // The freight type, then the grid: the header is written once and its editors stay off.
    notaEnter(ed->EdDteFat);
    QCOMPARE(notaFoco(), static_cast<QWidget *>(ed->EdFrtFat));
    ed->EdFrtFat->setCurrentText(QStringLiteral("FOB"));
    // The counter is read right before the Enter that writes the header, so the difference covers
    // this one step: at most three statements. A second write of the header, or a reload of more
    // than is needed, would push it over.
    const quint64 antes = Database::statementsRun();
    notaEnter(ed->EdFrtFat);
    QCOMPARE(notaFoco(), static_cast<QWidget *>(ed->grPe2));
    QVERIFY2(Database::statementsRun() - antes <= 3, QByteArray::number(Database::statementsRun() - antes));
    QCOMPARE(ed->FatPed->state(), Query::Browse);
    QVERIFY(!ed->EdDteFat->isEnabled());
    QVERIFY(!ed->EdFrtFat->isEnabled());
    QCOMPARE(notaValor(QStringLiteral("select FrtFat from FatPed where NumRes = 1001")).toString(), QStringLiteral("FOB"));
    // The customer is in SP, the company's own state, so there are no interstate rates to choose
    // from and the item's own rate is kept. aliquotaIcm covers the orders with one and two rates.
    QCOMPARE(ed->QtdAliquotasIcm, 0);
    QCOMPARE(ed->LbText->text(), QStringLiteral("D-Descrição/Obs F4-Estoque"));
    // Browsing: the counter of the second item of three.
    notaTecla(ed->grPe2, Qt::Key_Down);
    QCOMPARE(ed->pnNroPe2->text(), QStringLiteral("0002/0003"));
}

void TestNota::novoItemCompleto()
{
    TfmManNot *ed = abreNaGrade(1001);
    QVERIFY(ed);
    // Taken before the item is typed. The check after posting is on the growth, so it does not
    // depend on what the demo items add up to.
    const Decimal totAntes = ed->FatPed->field(QStringLiteral("TOTFAT")).asDecimal();
    notaNovaLinha(ed);
    QCOMPARE(ed->FatPe2->state(), Query::Insert);
    QCOMPARE(ed->pnNroPe2->text(), QStringLiteral("0004/0004"));
    QCOMPARE(notaFoco(), static_cast<QWidget *>(ed->EdCodGru));
    QCOMPARE(ed->SelecionaItem, QStringLiteral("S"));
    QCOMPARE(ed->LbText->text(), QStringLiteral("F1-Ini F2-Int F3-Descr F4-Estoque F5-Ref F6-Int/Descr F7-Int/Ref"));
    QCOMPARE(ed->FatPe2->value(QStringLiteral("CODCLP")).toString(), QStringLiteral("1"));
    QCOMPARE(ed->FatPe2->value(QStringLiteral("CODTAM")).toString(), QStringLiteral("UN"));
    QCOMPARE(ed->FatPe2->value(QStringLiteral("SEQPE2")).toInt(), 4);

    // Short codes are typed on purpose: 1, 1 and 1 become 001, 0001 and 00001, the fixture's
    // PARAFUSO CLASSE UM. Leaving the last box reads the item and fills in its description, unit
    // and both rates.
    notaCodigos(ed, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"));
    QCOMPARE(Respostas::mostradas().size(), 0);
    QCOMPARE(notaFoco(), static_cast<QWidget *>(ed->EdQtpPe2));
    QCOMPARE(ed->FatPe2->value(QStringLiteral("DESPE2")).toString(), QStringLiteral("PARAFUSO CLASSE UM"));
    QCOMPARE(notaDec(ed->FatPe2->value(QStringLiteral("ICMPE2"))), Decimal(18));
    QCOMPARE(notaDec(ed->FatPe2->value(QStringLiteral("IPIPE2"))), Decimal(5));
    QCOMPARE(ed->FatPe2->value(QStringLiteral("CODUND")).toString(), QStringLiteral("PC"));
    QVERIFY(ed->pnEstoque->isVisible());
    // The figures come from the fixture's stock row for company 1: 100 in stock, 30 reserved and
    // 50 in the third column. The balance is stock less reservations, 100 - 30 = 70; the 50 does
    // not enter into it. The trailing space is part of the text the boxes show.
    QCOMPARE(ed->EdQtdIte->text(), QStringLiteral("100,0000 "));
    QCOMPARE(ed->EdQtrIte->text(), QStringLiteral("30,0000 "));
    QCOMPARE(ed->EdQtaIte->text(), QStringLiteral("50,0000 "));
    QCOMPARE(ed->EdSldIte->text(), QStringLiteral("70,0000 "));

    // Quantity 0 is refused.
    Respostas::ok();
    // The item box left the quantity at zero, so leaving the box without typing would meet the
    // same refusal. The focus has to stay here, because without a quantity the line has no total.
    notaDigita(ed->EdQtpPe2, QStringLiteral("0"));
    notaEnter(ed->EdQtpPe2);
    QCOMPARE(Respostas::ultima().texto(), QStringLiteral("Campo de Preenchimento Obrigatorio."));
    QCOMPARE(notaFoco(), static_cast<QWidget *>(ed->EdQtpPe2));
    notaDigita(ed->EdQtpPe2, QStringLiteral("3"));
    notaEnter(ed->EdQtpPe2);
    QVERIFY(!ed->pnEstoque->isVisible() || notaFoco() == ed->EdVluPe2);
    notaDigita(ed->EdVluPe2, QStringLiteral("3,3333"));
    notaEnter(ed->EdVluPe2);
    // The line total in exact decimals: 3 x 3,3333 = 9,9999 -> 10,00.
    QCOMPARE(notaDec(ed->FatPe2->value(QStringLiteral("TOTPE2"))), Decimal::fromUnits(1000, 2));
    // The unit price keeps its four decimals, 33333 units of 0,0001 being 3,3333. Rounding is done
    // on the line total alone; a price cut to 3,33 first would give 9,99 and not 10,00.
    QCOMPARE(notaDec(ed->FatPe2->value(QStringLiteral("VLQPE2"))), Decimal::fromUnits(33333, 4));
    notaEnter(ed->EdIpiPe2);
    notaEnter(ed->EdIcmPe2);
    // Posted: the database has it, the header's totals follow, and the next new item is ready.
    QCOMPARE(notaItens(1001), 4);
    QCOMPARE(notaDec(notaValor(QStringLiteral("select TotPe2 from FatPe2 where NumRes = 1001 and NroPe2 = 4"))),
             Decimal::fromUnits(1000, 2));
    // The header's total grows by exactly the line's 10,00. The item carries 5 % IPI, which would
    // be 0,50, so this total holds the goods without that tax.
    QCOMPARE(ed->FatPed->field(QStringLiteral("TOTFAT")).asDecimal(), totAntes + Decimal(10));
    QCOMPARE(ed->totais.value(QStringLiteral("TOTFAT"))->text(),
             formatNumber(totAntes + Decimal(10), QStringLiteral("###,###,##0.00")));
    QCOMPARE(ed->FatPe2->state(), Query::Insert);
    QCOMPARE(ed->pnNroPe2->text(), QStringLiteral("0005/0005"));
    QCOMPARE(notaFoco(), static_cast<QWidget *>(ed->EdCodGru));
}

// The check for a duplicate belongs to entering codes. This test posts an item, types the same one
// again on the new row that follows, and then changes the quantity of the stored one, where the
// codes are not entered again.
void TestNota::itemDuplicado()
{
    TfmManNot *ed = abreNaGrade(1001);
    QVERIFY(ed);
    novoItem(ed, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4"));
    QCOMPARE(notaItens(1001), 4);
    Respostas::ok();
    // The same item in another spelling: 001 and 0001 where the first entry had 1 and 1. It is
    // still found to be a duplicate, since the comparison is made on the filled-in codes.
    notaCodigos(ed, QStringLiteral("001"), QStringLiteral("0001"), QStringLiteral("1"));
    QCOMPARE(Respostas::ultima().texto(), QStringLiteral("Item Duplicado."));
    QCOMPARE(notaFoco(), static_cast<QWidget *>(ed->EdCodPro));
    // Changing the item already on the note never runs the check.
    Respostas::limpa();
    notaTecla(ed->EdCodPro, Qt::Key_Escape);
    QCOMPARE(notaFoco(), static_cast<QWidget *>(ed->grPe2));
    QCOMPARE(ed->FatPe2->state(), Query::Browse);
    // Esc has to take the half-typed row out of the dataset altogether. A change left pending
    // would be written together with the next item posted.
    QVERIFY(!ed->FatPe2->updatesPending());
    ed->FatPe2->last();
    notaTecla(ed->grPe2, Qt::Key_Return);
    // Enter on the grid opens the item but leaves the focus on the grid, so the click is what
    // moves into the quantity. The tests that change an item use the click or a second Enter for
    // this.
    QTest::mouseClick(notaAtiva(ed->EdQtpPe2), Qt::LeftButton);
    notaDigita(ed->EdQtpPe2, QStringLiteral("5"));
    notaEnter(ed->EdQtpPe2);
    notaEnter(ed->EdVluPe2);
    notaEnter(ed->EdIpiPe2);
    notaEnter(ed->EdIcmPe2);
    QCOMPARE(Respostas::mostradas().size(), 0);
    // Read from the row with number 4: the change went into the stored item and did not become a
    // fifth row.
    QCOMPARE(notaDec(notaValor(QStringLiteral("select QtpPe2 from FatPe2 where NumRes = 1001 and NroPe2 = 4"))), Decimal(5));
}

void TestNota::codigosPreenchidos_data()
{
    QTest::addColumn<VarianteNota>("variante");
    QTest::addColumn<QString>("gru");
    QTest::addColumn<QString>("sub");
    QTest::addColumn<QString>("pro");
    // The field under test, and at the same time how far the test types: with CODSUB the group and
    // subgroup are entered and the item code is not.
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("mensagem");
    struct Caso { const char *nome, *gru, *sub, *pro, *campo, *valor, *mensagem; };
    // Numeric codes are filled with zeros on the left to the width of their field: 7 becomes 007,
    // 12 becomes 0012, 45 becomes 00045. A group longer than three digits keeps its first three,
    // 0001 giving 000. An empty code stays empty, and one with a letter stays AB1. Messages are
    // compared exactly, down to the full stop the one for an empty group lacks.
    const Caso casos[] = {
        {"grupo 7", "7", "", "", "CODGRU", "007", "Grupo Informado não Encontrado."},
        {"grupo longo", "0001", "", "", "CODGRU", "000", "Grupo Informado não Encontrado."},
        {"grupo vazio", "", "", "", "CODGRU", "", "Grupo Informado não Encontrado"},
        {"subgrupo 12", "1", "12", "", "CODSUB", "0012", "Grupo e Sub-Grupo Informado não Encontrado."},
        {"subgrupo vazio", "1", "", "", "CODSUB", "", "Sub-Grupo Informado não Encontrado."},
        {"item 45", "1", "1", "45", "CODPRO", "00045", "Item Informado não Encontrado."},
        {"item com letra", "1", "1", "AB1", "CODPRO", "AB1", ""},
    };
    // The same checks on both roads.
    for (const NotaRoad &r : kNotaRoads)
        for (const Caso &c : casos)
            QTest::addRow("%s: %s", r.nome, c.nome)
                << r.variante << QString::fromUtf8(c.gru) << QString::fromUtf8(c.sub) << QString::fromUtf8(c.pro)
                << QString::fromUtf8(c.campo) << QString::fromUtf8(c.valor) << QString::fromUtf8(c.mensagem);
}

void TestNota::codigosPreenchidos()
{
    QFETCH(VarianteNota, variante);
    QFETCH(QString, gru);
    QFETCH(QString, sub);
    QFETCH(QString, pro);
    QFETCH(QString, campo);
    QFETCH(QString, valor);
    QFETCH(QString, mensagem);
    TfmManNot *ed = abreNaGrade(variante);
    QVERIFY(ed);
    notaNovaLinha(ed);
    QCOMPARE(notaFoco(), static_cast<QWidget *>(ed->EdCodGru));
    // Queued for the row without a message too. There it stays unused, and the branch for an empty
    // mensagem throws it away.
    Respostas::ok();
    notaDigita(ed->EdCodGru, gru);
    notaEnter(ed->EdCodGru);
    // Stops at the box under test. Going on after a refusal would type into the next box and raise
    // a second message, for which there is no answer.
    if (campo != QLatin1String("CODGRU")) {
        notaDigita(ed->EdCodSub, sub);
        notaEnter(ed->EdCodSub);
    }
    if (campo == QLatin1String("CODPRO")) {
        notaDigita(ed->EdCodPro, pro);
        notaEnter(ed->EdCodPro);
    }
    // The filled-in value is compared even where the code was refused: the zeros are added before
    // the search for the code, so the dataset holds 007 although there is no such group.
    QCOMPARE(ed->FatPe2->value(campo).toString(), valor);
    if (mensagem.isEmpty()) {
        Respostas::limpa();
        QCOMPARE(notaFoco(), static_cast<QWidget *>(ed->EdQtpPe2));
    } else {
        QCOMPARE(Respostas::ultima().texto(), mensagem);
        // The code typed right after the message replaces the refused one (the box showed the
        // refused code again as the window came back, unselected, and the digits went after it).
        auto *box = qobject_cast<QLineEdit *>(notaFoco());
        QVERIFY(box);
        QTest::keyClicks(box, QStringLiteral("1"));
        QCOMPARE(box->text().trimmed(), QStringLiteral("1"));
    }
}

void TestNota::itemSemEstoqueNaEmpresa()
{
    TfmManNot *ed = abreNaGrade(1001);
    QVERIFY(ed);
    notaNovaLinha(ed);
    Respostas::ok();
    // ESMALTE CLASSE UM is in the item table but the fixture gives it no stock row. The codes are
    // therefore valid and the refusal comes from the second look-up, the one by company, with a
    // message of its own.
    notaCodigos(ed, QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("1"));
    QCOMPARE(Respostas::ultima().texto(), QStringLiteral("Item Informado não Encontrado na Empresa."));
    QCOMPARE(notaFoco(), static_cast<QWidget *>(ed->EdCodPro));
}

void TestNota::estoqueNegativoEmVermelho()
{
    TfmManNot *ed = abreNaGrade(1001);
    QVERIFY(ed);
    notaNovaLinha(ed);
    // DOBRADICA CLASSE UM has 5 in stock and 8,5 reserved, so the balance is 5 - 8,5 = -3,5. A
    // negative balance is shown in red but does not refuse the item.
    notaCodigos(ed, QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1"));
    QCOMPARE(ed->EdSldIte->text(), QStringLiteral("-3,5000 "));
    QCOMPARE(ed->EdSldIte->palette().color(QPalette::Text), QColor(Qt::red));
}

void TestNota::aliquotaIcm_data()
{
    QTest::addColumn<int>("numRes");
    // The number of rates the editor finds for the customer's state when it opens: 0 keeps the
    // item's rate, 1 replaces it without asking, 2 opens the choice once the price is entered.
    QTest::addColumn<int>("aliquotas");
    QTest::addColumn<bool>("escolha");
    QTest::addColumn<Decimal>("escolhida"); ///< the rate taken in the choice; zero: Esc
    // The rate expected on the item after the price. Zero stands for an empty field here and not
    // for a rate of 0 %, and it sends the test down the branch that checks the required-field
    // message.
    QTest::addColumn<Decimal>("icms");
    QTest::addColumn<int>("doItem"); ///< the item's own rate
    // The item's rate is 18 except in the row that needs a rate the choice contains. For BA the
    // choice holds 7 and 12: with an item at 12, Esc keeps 12; with an item at 18, which is not
    // among them, Esc leaves the field empty.
    QTest::newRow("mesmo estado: a do item") << 1001 << 0 << false << Decimal() << Decimal(18) << 18;
    QTest::newRow("RJ, uma aliquota") << 1002 << 1 << false << Decimal() << Decimal(12) << 18;
    QTest::newRow("BA, duas: escolhida") << 1004 << 2 << true << Decimal(7) << Decimal(7) << 18;
    // Leaving the choice keeps the item's rate when the choice allows it; else the rate is left
    // empty, to be typed (zero here).
    QTest::newRow("BA, duas: Esc mantem a do item permitida") << 1004 << 2 << true << Decimal() << Decimal(12) << 12;
    QTest::newRow("BA, duas: Esc com a do item fora da escolha") << 1004 << 2 << true << Decimal() << Decimal() << 18;
}

void TestNota::aliquotaIcm()
{
    QFETCH(int, numRes);
    QFETCH(int, aliquotas);
    QFETCH(bool, escolha);
    QFETCH(Decimal, escolhida);
    QFETCH(Decimal, icms);
    QFETCH(int, doItem);
    // Done before the editor opens and before the codes are typed, because the rate is copied from
    // the item table to the new row when the item is read.
    Database::exec(QStringLiteral("update EstPro set SaiIcm = :i where CodClp = '1' and CodGru = '001' and CodSub = '0001' and CodPro = '00001'"),
                   {{QStringLiteral("i"), doItem}});
    TfmManNot *ed = abreNaGrade(numRes);
    QVERIFY(ed);
    QCOMPARE(ed->QtdAliquotasIcm, aliquotas);
    // Set from inside the dialog's answer, so comparing it with escolha afterwards proves both
    // cases: the choice opened where it should, and a queued answer did not go unused.
    bool abriu = false;
    if (escolha) {
        // The answer runs later, inside the Enter that leaves the price, and refers to this
        // function's variables, so they have to outlive it. A failed check inside leaves the
        // lambda alone; it is still recorded against the test.
        ModalRunner::enqueue([&](QDialog *d) {
            auto *icm = qobject_cast<TfmPsqIcm *>(d);
            QVERIFY(icm);
            abriu = true;
            QCOMPARE(icm->GerIcm->recordCount(), 2);
            if (escolhida.isZero()) {
                QTest::keyClick(icm->grIcm, Qt::Key_Escape);
            } else {
                icm->GerIcm->locate(QStringLiteral("PERICM"), QVariant::fromValue(escolhida));
                QTest::keyClick(icm->grIcm, Qt::Key_Return);
            }
        });
    }
    // Quantity 2 at 10. The last Enter in here is the one that opens the choice, which is why the
    // answer was queued above.
    ateOPreco(ed, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("10"));
    QCOMPARE(abriu, escolha);
    // A rate taken brings the focus back to the price.
    QCOMPARE(notaFoco(), static_cast<QWidget *>(escolha && !escolhida.isZero() ? ed->EdVluPe2 : ed->EdIpiPe2));
    if (icms.isZero()) {
        // notaDec would turn a missing rate into zero and hide the difference, so the field is
        // asked directly. The box has to be empty as well, so that a person sees a rate is
        // missing.
        QVERIFY(ed->FatPe2->value(QStringLiteral("ICMPE2")).isNull());
        QCOMPARE(ed->EdIcmPe2->text(), QString());
        // Required: the item is not posted without it.
        Respostas::ok();
        notaEnter(ed->EdIpiPe2);
        notaEnter(ed->EdIcmPe2);
        QCOMPARE(Respostas::ultima().texto(), QStringLiteral("Campo de Preenchimento Obrigatorio não Informado."));
        QCOMPARE(notaFoco(), static_cast<QWidget *>(ed->EdIcmPe2));
        // The header's own item count is the expected value because the order differs from row to
        // row. Stored rows and header agreeing shows that the refused item reached neither.
        QCOMPARE(notaItens(numRes), ed->FatPed->value(QStringLiteral("QTIFAT")).toInt());
        notaDigita(ed->EdIcmPe2, QStringLiteral("12"));
        notaEnter(ed->EdIcmPe2);
        QCOMPARE(notaDec(notaValor(QStringLiteral("select IcmPe2 from FatPe2 where NumRes = :n and CodClp = '1'"),
                                   {{QStringLiteral("n"), numRes}})),
                 Decimal(12));
        return;
    }
    QCOMPARE(notaDec(ed->FatPe2->value(QStringLiteral("ICMPE2"))), icms);
}

void TestNota::escolhaAliquotaNaoReabreComMesmoPreco()
{
    TfmManNot *ed = abreNaGrade(1004);
    QVERIFY(ed);
    // Enter with no movement takes the row the choice opens on. The comparison at the end shows
    // that this is the 7 % rate.
    ModalRunner::enqueue([](QDialog *d) { QTest::keyClick(qobject_cast<TfmPsqIcm *>(d)->grIcm, Qt::Key_Return); });
    ateOPreco(ed, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("10"));
    // An empty queue means the choice did open and took its answer. Without this check the rest
    // would also pass if it had never appeared.
    QCOMPARE(ModalRunner::pending(), 0);
    QCOMPARE(notaFoco(), static_cast<QWidget *>(ed->EdVluPe2));
    // The same price again: no second choice (a dialog without an answer would end the test).
    notaDigita(ed->EdVluPe2, QStringLiteral("10"));
    notaEnter(ed->EdVluPe2);
    QCOMPARE(notaFoco(), static_cast<QWidget *>(ed->EdIpiPe2));
    QCOMPARE(notaDec(ed->FatPe2->value(QStringLiteral("ICMPE2"))), Decimal(7));
}

void TestNota::alteraItem()
{
    TfmManNot *ed = abreNaGrade(1001);
    QVERIFY(ed);
    ed->FatPe2->first();
    notaTecla(ed->grPe2, Qt::Key_Return);
    QCOMPARE(ed->FatPe2->state(), Query::Edit);
    // The codes are closed while a stored item is changed; quantity, price and rates are open.
    // Another product means deleting the item and entering a new one.
    QVERIFY(!ed->EdCodGru->isEnabled());
    QVERIFY(ed->EdQtpPe2->isEnabled());
    QCOMPARE(notaFoco(), static_cast<QWidget *>(ed->grPe2));
    QTest::mouseClick(notaAtiva(ed->EdQtpPe2), Qt::LeftButton);
    QCOMPARE(notaFoco(), static_cast<QWidget *>(ed->EdQtpPe2));
    notaDigita(ed->EdQtpPe2, QStringLiteral("200"));
    notaEnter(ed->EdQtpPe2);
    notaEnter(ed->EdVluPe2);
    notaEnter(ed->EdIpiPe2);
    // Read just before the Enter that posts, so the statements counted are those of the write and
    // of the rereading after it, and not the checks of the boxes before.
    const quint64 antes = Database::statementsRun();
    notaEnter(ed->EdIcmPe2);
    // One update, the row and the header read again by their keys (and, on the first write, the
    // table's columns).
    QVERIFY2(Database::statementsRun() - antes <= 4, QByteArray::number(Database::statementsRun() - antes));
    // The line had 100 at 2,50, which is 250,00. With the quantity at 200 and the price untouched
    // the total has to become 500,00, so the total is computed anew when the quantity changes.
    QCOMPARE(notaDec(notaValor(QStringLiteral("select TotPe2 from FatPe2 where NumRes = 1001 and NroPe2 = 1"))), Decimal(500));
    QCOMPARE(ed->FatPe2->state(), Query::Browse);
    // After a changed item is posted the grid moves to the next one, here from number 1 to number
    // 2, and its boxes are closed again. On the last item there is no next one, which is the case
    // of alteraUltimoItemIniciaNovo.
    QCOMPARE(ed->FatPe2->value(QStringLiteral("NROPE2")).toInt(), 2);
    QVERIFY(!ed->EdQtpPe2->isEnabled());
    QCOMPARE(notaFoco(), static_cast<QWidget *>(ed->grPe2));
    QCOMPARE(ed->FatPed->field(QStringLiteral("TOTFAT")).asDecimal(),
             notaDec(notaValor(QStringLiteral("select TotFat from FatPed where NumRes = 1001"))));
}

void TestNota::alteraUltimoItemIniciaNovo()
{
    TfmManNot *ed = abreNaGrade(1001);
    QVERIFY(ed);
    ed->FatPe2->last();
    notaTecla(ed->grPe2, Qt::Key_Return);
    QTest::mouseClick(notaAtiva(ed->EdQtpPe2), Qt::LeftButton);
    notaDigita(ed->EdQtpPe2, QStringLiteral("8"));
    notaEnter(ed->EdQtpPe2);
    notaEnter(ed->EdVluPe2);
    notaEnter(ed->EdIpiPe2);
    notaEnter(ed->EdIcmPe2);
    // Posting the change to the last of three items moves on past the end, and that opens a new
    // row: the dataset is inserting and the counter shows 4 of 4 before anything is stored.
    QCOMPARE(ed->FatPe2->state(), Query::Insert);
    QCOMPARE(ed->pnNroPe2->text(), QStringLiteral("0004/0004"));
    QCOMPARE(notaFoco(), static_cast<QWidget *>(ed->EdCodGru));
}

void TestNota::excluiItem()
{
    TfmManNot *ed = abreNaGrade(1001);
    QVERIFY(ed);
    ed->FatPe2->first();
    notaTecla(ed->grPe2, Qt::Key_Delete);
    // Deleting asks nothing and gives no message. Strict mode would have failed the test had a
    // question appeared.
    QCOMPARE(Respostas::mostradas().size(), 0);
    QCOMPARE(notaItens(1001), 2);
    // The lines were renumbered: the grid stands on the item that now has number 1.
    QCOMPARE(ed->FatPe2->recordCount(), 2);
    QCOMPARE(ed->FatPe2->value(QStringLiteral("NROPE2")).toInt(), 1);
    QCOMPARE(ed->pnNroPe2->text(), QStringLiteral("0001/0002"));
    // The header counts the items itself, and its row has to be read again after the deletion for
    // this to show 2.
    QCOMPARE(ed->FatPed->value(QStringLiteral("QTIFAT")).toInt(), 2);
    // The last one: the grid goes to the new last item.
    ed->FatPe2->last();
    notaTecla(ed->grPe2, Qt::Key_Delete);
    QCOMPARE(ed->FatPe2->value(QStringLiteral("NROPE2")).toInt(), 1);
    QCOMPARE(ed->FatPe2->state(), Query::Browse);
}

void TestNota::excluiUnicoItemIniciaNovo()
{
    TfmManNot *ed = abreNaGrade(1001);
    QVERIFY(ed);
    for (int i = 0; i < 3; ++i) {
        // The state is checked before each Delete, so the new row is shown to open after the third
        // deletion and not after the first or second. A Delete pressed while inserting would not
        // be deleting a stored item.
        QCOMPARE(ed->FatPe2->state(), Query::Browse);
        notaTecla(ed->grPe2, Qt::Key_Delete);
    }
    QCOMPARE(notaItens(1001), 0);
    QCOMPARE(ed->FatPe2->state(), Query::Insert);
    QCOMPARE(ed->pnNroPe2->text(), QStringLiteral("0001/0001"));
    QCOMPARE(notaFoco(), static_cast<QWidget *>(ed->EdCodGru));
    // A note without items has to show a total of zero and not the last total it had.
    QCOMPARE(ed->FatPed->field(QStringLiteral("TOTFAT")).asDecimal(), Decimal());
}

void TestNota::descricaoEObservacao()
{
    TfmManNot *ed = abreNaGrade(1001);
    QVERIFY(ed);
    ed->FatPe2->first();
    // The plain letter D in the grid opens the description and the remark of the current item. The
    // panel that shows the description is hidden meanwhile and comes back with the new text once
    // both are written.
    notaTecla(ed->grPe2, Qt::Key_D);
    QCOMPARE(notaFoco(), static_cast<QWidget *>(ed->EdDesPe2));
    QVERIFY(!ed->pnDesPe2->isVisible());
    notaDigita(ed->EdDesPe2, QStringLiteral("PARAFUSO ESPECIAL"));
    notaEnter(ed->EdDesPe2);
    QCOMPARE(notaFoco(), static_cast<QWidget *>(ed->EdObsPe2));
    notaDigita(ed->EdObsPe2, QStringLiteral("LOTE 7"));
    notaEnter(ed->EdObsPe2);
    QCOMPARE(notaFoco(), static_cast<QWidget *>(ed->grPe2));
    // In SQL joining with || gives null as soon as one side is null, so the one comparison proves
    // that both texts were stored, in a single row.
    QCOMPARE(notaValor(QStringLiteral("select DesPe2 || '|' || ObsPe2 from FatPe2 where NumRes = 1001 and NroPe2 = 1")).toString(),
             QStringLiteral("PARAFUSO ESPECIAL|LOTE 7"));
    QVERIFY(ed->pnDesPe2->isVisible());
    QCOMPARE(ed->pnDesPe2->text(), QStringLiteral("PARAFUSO ESPECIAL"));
    QVERIFY(!ed->EdDesPe2->isEnabled());
}

void TestNota::desconto()
{
    TfmManNot *ed = abreNaGrade(1001);
    QVERIFY(ed);
    // Two totals are kept because a discount affects them differently: TOTFAT stays as it was,
    // TOTGER goes down.
    const Decimal totFat = ed->FatPed->field(QStringLiteral("TOTFAT")).asDecimal();
    const Decimal totGer = ed->FatPed->field(QStringLiteral("TOTGER")).asDecimal();
    notaTecla(ed->grPe2, Qt::Key_V, Qt::ControlModifier);
    QVERIFY(ed->pnDscNot->isVisible());
    QCOMPARE(notaFoco(), static_cast<QWidget *>(ed->EdDscNot));
    notaDigita(ed->EdDscNot, QStringLiteral("10"));
    notaEnter(ed->EdDscNot);
    QVERIFY(!ed->pnDscNot->isVisible());
    QCOMPARE(notaFoco(), static_cast<QWidget *>(ed->grPe2));
    QCOMPARE(notaDec(notaValor(QStringLiteral("select DscNot from FatPed where NumRes = 1001"))), Decimal(10));
    // The database spread it over the items, and the totals follow.
    const Decimal dsr = notaDec(notaValor(QStringLiteral("select sum(VdrPe2) from FatPe2 where NumRes = 1001")));
    QVERIFY(dsr > Decimal());
    // The current row of the editor has to show the rate the database gave it, which it does once
    // the items have been read again after the discount was written. Without that the grid would
    // go on showing the old values.
    QCOMPARE(notaDec(ed->FatPe2->value(QStringLiteral("DSRPE2"))), Decimal(10));
    QVERIFY(ed->FatPed->field(QStringLiteral("TOTGER")).asDecimal() < totGer);
    QCOMPARE(ed->FatPed->field(QStringLiteral("TOTFAT")).asDecimal(), totFat);
    // More than 100 % (an amount typed as a rate) is refused, never capped: the note keeps its
    // discount and the panel its focus.
    Respostas::ok();
    notaTecla(ed->grPe2, Qt::Key_V, Qt::ControlModifier);
    notaDigita(ed->EdDscNot, QStringLiteral("500"));
    notaEnter(ed->EdDscNot);
    QCOMPARE(Respostas::ultima().texto(), QStringLiteral("Desconto Superior a 100% do Valor da Nota."));
    QCOMPARE(notaFoco(), static_cast<QWidget *>(ed->EdDscNot));
    QCOMPARE(notaDec(notaValor(QStringLiteral("select DscNot from FatPed where NumRes = 1001"))), Decimal(10));
    // Esc leaves the panel without writing.
    notaDigita(ed->EdDscNot, QStringLiteral("5"));
    // Esc here closes the discount panel and nothing more. In the grid the same key asks whether
    // to abandon the note, so the editor still being visible with no question raised shows that
    // the panel took the key.
    notaTecla(ed->EdDscNot, Qt::Key_Escape);
    QVERIFY(!ed->pnDscNot->isVisible());
    QCOMPARE(notaDec(notaValor(QStringLiteral("select DscNot from FatPed where NumRes = 1001"))), Decimal(10));
    QVERIFY(ed->isVisible());
}

void TestNota::despesaRateadaSemParcelaNegativa_data()
{
    QTest::addColumn<QString>("caixa");  // the box of the CFOP and transport step
    QTest::addColumn<QString>("parcela"); // the item's share
    QTest::addColumn<QString>("nfe");     // the same share as the NF-e sends it
    // The box is looked up by its object name and the two columns are put into the query by name,
    // so these strings have to follow the form and the table.
    QTest::newRow("frete") << QStringLiteral("EdTotFrt") << QStringLiteral("VFRPE2") << QStringLiteral("TOTFRT");
    QTest::newRow("seguro") << QStringLiteral("EdTotSeg") << QStringLiteral("VSEPE2") << QStringLiteral("TOTSEG");
    QTest::newRow("outras despesas") << QStringLiteral("EdTotDes") << QStringLiteral("VDAPE2") << QStringLiteral("TOTOUTDESP");
}

/// An amount typed in the transport step goes over the items by their value. With a small item
/// last, the shares of the others rounded up (1,02 over 250,00, 137,70 and 86,42 and 1,00: 0,54,
/// 0,30 and 0,19) passed the amount, and the last item took a share below zero.
void TestNota::despesaRateadaSemParcelaNegativa()
{
    QFETCH(QString, caixa);
    QFETCH(QString, parcela);
    QFETCH(QString, nfe);
    TfmManNot *ed = abreNaGrade(1001);
    QVERIFY(ed);
    // One piece at 1,00 becomes the fourth and last item. With the items at 250,00, 137,70, 86,42
    // and 1,00 the first three shares of 1,02 round up to 0,54 + 0,30 + 0,19 = 1,03, which would
    // leave -0,01 for this one if it simply took the rest.
    novoItem(ed, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"));
    QCOMPARE(notaItens(1001), 4);
    // Posting opened another new row. It is dropped so that the steps run from the grid with four
    // stored items.
    notaTecla(ed->EdCodGru, Qt::Key_Escape);
    QCOMPARE(notaFoco(), static_cast<QWidget *>(ed->grPe2));
    ModalRunner::enqueue([&](QDialog *d) {
        auto *nt1 = qobject_cast<TfmManNt1 *>(d);
        QVERIFY(nt1);
        auto *valor = nt1->findChild<QLineEdit *>(caixa);
        QVERIFY(valor);
        // The box receives its keys and its focus events as if typed by a person when its window
        // is the active one; a dialog just opened by the script need not be active yet.
        QApplication::setActiveWindow(nt1);
        valor->setFocus();
        valor->selectAll();
        QTest::keyClicks(valor, QStringLiteral("1,02"));
        // F12 opens the next dialog inside the key press and comes back once that has closed, so
        // its answer is queued before the key is sent. Esc there returns to this step, which is
        // then rejected, ending both.
        ModalRunner::enqueue([](QDialog *d2) { QTest::keyClick(d2, Qt::Key_Escape); });
        QTest::keyClick(nt1, Qt::Key_F12);
        nt1->reject();
    });
    // Called directly and not through F12 in the grid, where the operation indicators would be the
    // first dialog. It returns false because the steps were given up, yet the amounts typed were
    // already spread over the items.
    QVERIFY(!PassosNota::Executa(*ed));
    QCOMPARE(ModalRunner::pending(), 0);
    for (const QString &coluna : {parcela, nfe}) {
        // Column names cannot be bound as parameters, so they are put into the text; they come
        // from the fixed table above.
        QSqlQuery q = Database::exec(QStringLiteral("select min(%1), sum(%1), count(*) from FatPe2 where NumRes = 1001").arg(coluna));
        QVERIFY(q.next());
        QVERIFY2(!notaDec(q.value(0)).isNegative(), qPrintable(coluna + QStringLiteral(" ") + q.value(0).toString()));
        // The shares have to add up to the amount typed to the cent. Cutting a negative share to
        // zero would satisfy the check before this one but leave the sum at 1,03.
        QCOMPARE(notaDec(q.value(1)), Decimal::fromUnits(102, 2));
        QCOMPARE(q.value(2).toInt(), 4);
    }
}

void TestNota::descontoModoRestrito()
{
    // Written before the editor opens. With these parameters set Ctrl+V is ignored: the panel
    // stays hidden and the focus does not leave the grid.
    Database::exec(QStringLiteral("update GerPar set FlgDel = '*', SeqImp = 1"));
    TfmManNot *ed = abreNaGrade(1001);
    QVERIFY(ed);
    notaTecla(ed->grPe2, Qt::Key_V, Qt::ControlModifier);
    QVERIFY(!ed->pnDscNot->isVisible());
    QCOMPARE(notaFoco(), static_cast<QWidget *>(ed->grPe2));
}

void TestNota::pesquisasF1F2()
{
    TfmManNot *ed = abreNaGrade(1001);
    QVERIFY(ed);
    notaNovaLinha(ed);
    // Collects what each search was opened with as form, kind and codes, to be compared in one go
    // at the end. The lambda keeps a reference to it, so it has to outlive the answers.
    QStringList chaves;
    // Queues the answer for one search: it records how the search was called, then puts the chosen
    // codes into the dialog's fields and accepts, as choosing a row would. Codes left empty are
    // those the kind of search does not return.
    auto responde = [&](const char *gru, const char *sub, const char *pro) {
        ModalRunner::enqueue([&chaves, gru, sub, pro](QDialog *d) {
            auto *f = qobject_cast<TfmAuxPesquisa *>(d);
            QVERIFY(f);
            chaves << QStringLiteral("%1:%2:%3%4")
                          .arg(f->forma() == Chaves::Forma::Iniciais ? QStringLiteral("Ini") : QStringLiteral("Int"),
                               f->TipoPesquisa, f->CodClp, f->CodGru);
            f->CodClp = QStringLiteral("1");
            f->CodGru = QString::fromLatin1(gru);
            f->CodSub = QString::fromLatin1(sub);
            f->CodPro = QString::fromLatin1(pro);
            d->accept();
        });
    };
    responde("001", "", "");
    notaTecla(ed->EdCodGru, Qt::Key_F1);
    QCOMPARE(ed->FatPe2->value(QStringLiteral("CODGRU")).toString(), QStringLiteral("001"));
    QCOMPARE(notaFoco(), static_cast<QWidget *>(ed->EdCodSub));
    responde("001", "0002", "");
    notaTecla(ed->EdCodSub, Qt::Key_F2);
    QCOMPARE(ed->FatPe2->value(QStringLiteral("CODSUB")).toString(), QStringLiteral("0002"));
    QCOMPARE(notaFoco(), static_cast<QWidget *>(ed->EdCodPro));
    responde("001", "0002", "00001");
    notaTecla(ed->EdCodPro, Qt::Key_F1);
    // Class and group are joined without a separator. In the second entry 1001 is class 1 and
    // group 001; in the third 001 is the group with an empty class, since the item search is not
    // limited to one class.
    QCOMPARE(chaves, (QStringList{QStringLiteral("Ini:G:1"), QStringLiteral("Int:S:1001"), QStringLiteral("Ini:I:001")}));
    // The item's exit checks ran: the item is read and the quantity has the focus.
    QCOMPARE(notaFoco(), static_cast<QWidget *>(ed->EdQtpPe2));
    QCOMPARE(ed->FatPe2->value(QStringLiteral("DESPE2")).toString(), QStringLiteral("DOBRADICA CLASSE UM"));
    QCOMPARE(ed->FatPe2->value(QStringLiteral("CODPRO")).toString(), QStringLiteral("00001"));
}

void TestNota::pesquisaF6PreencheSoGrupo()
{
    TfmManNot *ed = abreNaGrade(1001);
    QVERIFY(ed);
    notaNovaLinha(ed);
    notaDigita(ed->EdCodGru, QStringLiteral("1"));
    notaEnter(ed->EdCodGru);
    notaDigita(ed->EdCodSub, QStringLiteral("1"));
    notaEnter(ed->EdCodSub);
    notaDigita(ed->EdCodPro, QStringLiteral("AB1"));
    QString tipo;
    // The answer names an item of another group than the one typed, 002 where 001 was entered, so
    // it can be seen which of its codes the editor takes over.
    ModalRunner::enqueue([&](QDialog *d) {
        auto *f = qobject_cast<TfmAuxPesquisa *>(d);
        tipo = f->TipoPesquisa + (f->forma() == Chaves::Forma::Inteligente ? QStringLiteral("/Int") : QString());
        f->CodClp = QStringLiteral("1");
        f->CodGru = QStringLiteral("002");
        f->CodSub = QStringLiteral("0001");
        f->CodPro = QStringLiteral("00001");
        d->accept();
    });
    notaTecla(ed->EdCodPro, Qt::Key_F6);
    QCOMPARE(tipo, QStringLiteral("I/Int"));
    QCOMPARE(ed->FatPe2->value(QStringLiteral("CODGRU")).toString(), QStringLiteral("002"));
    QCOMPARE(ed->FatPe2->value(QStringLiteral("CODSUB")).toString(), QStringLiteral("0001"));
    // The group and subgroup were replaced, but the box still holds AB1 and keeps the focus. The
    // code the search returned, 00001, is not put there.
    QCOMPARE(ed->EdCodPro->text(), QStringLiteral("AB1"));
    QCOMPARE(notaFoco(), static_cast<QWidget *>(ed->EdCodPro));
}

void TestNota::consultaEstoqueF4()
{
    TfmManNot *ed = abreNaGrade(1001);
    QVERIFY(ed);
    notaNovaLinha(ed);
    QString modo;
    ModalRunner::enqueue([&](QDialog *d) {
        auto *est = qobject_cast<TfmPsqEst *>(d);
        QVERIFY(est);
        // S means the stock inquiry was opened to choose an item, and the 1 after it is the class
        // it is limited to. From the grid further down the same window opens with N.
        modo = est->ModoSelecao + est->CodClpFiltro;
        // Moves to a known item before Enter, so the result does not depend on the order in which
        // the inquiry lists its rows.
        QVERIFY(est->Posiciona({QStringLiteral("1"), QStringLiteral("001"), QStringLiteral("0002"), QStringLiteral("00001")}));
        QTest::keyClick(est->grPro, Qt::Key_Return);
    });
    notaTecla(ed->EdCodGru, Qt::Key_F4);
    QCOMPARE(modo, QStringLiteral("S1"));
    QCOMPARE(ed->FatPe2->value(QStringLiteral("CODSUB")).toString(), QStringLiteral("0002"));
    // The item's checks ran at once: the stock panel and the quantity.
    QCOMPARE(notaFoco(), static_cast<QWidget *>(ed->EdQtpPe2));
    QCOMPARE(ed->FatPe2->value(QStringLiteral("DESPE2")).toString(), QStringLiteral("DOBRADICA CLASSE UM"));
    QVERIFY(ed->pnEstoque->isVisible());
    // From the grid F4 only shows the stock: nothing is taken.
    notaTecla(ed->EdQtpPe2, Qt::Key_Escape);
    ModalRunner::enqueue([&](QDialog *d) {
        modo = qobject_cast<TfmPsqEst *>(d)->ModoSelecao;
        d->reject();
    });
    notaTecla(ed->grPe2, Qt::Key_F4);
    QCOMPARE(modo, QStringLiteral("N"));
    QCOMPARE(notaFoco(), static_cast<QWidget *>(ed->grPe2));
}

void TestNota::dicasAoEntrar()
{
    TfmManNot *ed = abre(1001);
    QVERIFY(ed);
    // The hint line follows the control with the focus: the header and the quantity offer F4, the
    // grid adds D, and the codes of a new item show the search keys. It has to be right at opening
    // too, before the focus has moved once.
    QCOMPARE(ed->LbText->text(), QStringLiteral("F4-Estoque"));
    notaEnter(ed->EdDteFat);
    notaEnter(ed->EdFrtFat);
    QCOMPARE(ed->LbText->text(), QStringLiteral("D-Descrição/Obs F4-Estoque"));
    ed->FatPe2->first();
    notaTecla(ed->grPe2, Qt::Key_Return);
    QCOMPARE(notaFoco(), static_cast<QWidget *>(ed->grPe2));
    // A second Enter goes into the quantity.
    notaTecla(ed->grPe2, Qt::Key_Return);
    QCOMPARE(notaFoco(), static_cast<QWidget *>(ed->EdQtpPe2));
    QCOMPARE(ed->LbText->text(), QStringLiteral("F4-Estoque"));
    QVERIFY(ed->pnEstoque->isVisible());
    // N while a stored item is changed and S while a new one is entered. It belongs with the hint
    // line: the search keys are offered where an item may still be chosen.
    QCOMPARE(ed->SelecionaItem, QStringLiteral("N"));
}

void TestNota::escNovoItemVoltaAGrade()
{
    TfmManNot *ed = abreNaGrade(1001);
    QVERIFY(ed);
    notaNovaLinha(ed);
    // The group is typed but not left, so its check has not run. Esc then has to drop the row
    // without checking the text or asking.
    notaDigita(ed->EdCodGru, QStringLiteral("1"));
    notaTecla(ed->EdCodGru, Qt::Key_Escape);
    QCOMPARE(Respostas::mostradas().size(), 0);
    QCOMPARE(ed->FatPe2->state(), Query::Browse);
    // The row that was being inserted is gone from the dataset itself, which holds the three
    // stored items again.
    QCOMPARE(ed->FatPe2->recordCount(), 3);
    QVERIFY(!ed->EdCodGru->isEnabled());
    QCOMPARE(notaFoco(), static_cast<QWidget *>(ed->grPe2));
    // Esc in the grid asks whether to abandon; Não keeps the editor.
    Respostas::nao();
    notaTecla(ed->grPe2, Qt::Key_Escape);
    QCOMPARE(Respostas::ultima().texto(), QStringLiteral("Deseja Realmente Abandonar a Emissão da Nota Fiscal ?"));
    QVERIFY(EditorAberto());
    QCOMPARE(notaItens(1001), 3);
}

void TestNota::cimaVoltaAGrade()
{
    TfmManNot *ed = abre(1001);
    QVERIFY(ed);
    // Up in the date stays there: the header is not left.
    notaTecla(ed->EdDteFat, Qt::Key_Up);
    QCOMPARE(notaFoco(), static_cast<QWidget *>(ed->EdDteFat));
    QCOMPARE(ed->FatPed->state(), Query::Edit);
    notaEnter(ed->EdDteFat);
    notaEnter(ed->EdFrtFat);
    // Up in the group of a new item drops it and goes back to the grid.
    notaNovaLinha(ed);
    QCOMPARE(ed->FatPe2->state(), Query::Insert);
    notaTecla(ed->EdCodGru, Qt::Key_Up);
    // Stepping back with Up runs no check on the empty group, so no message may appear. The row is
    // dropped as with Esc.
    QCOMPARE(Respostas::mostradas().size(), 0);
    QCOMPARE(ed->FatPe2->state(), Query::Browse);
    QCOMPARE(ed->FatPe2->recordCount(), 3);
    QVERIFY(!ed->EdCodGru->isEnabled());
    QCOMPARE(notaFoco(), static_cast<QWidget *>(ed->grPe2));
    QCOMPARE(notaItens(1001), 3);
}

void TestNota::cliqueDepoisDeCimaConfereOCampo()
{
    TfmManNot *ed = abreNaGrade(1001);
    QVERIFY(ed);
    notaNovaLinha(ed);
    // Group 1 exists, so the focus moves on to the subgroup and there is a box to step back from.
    notaDigita(ed->EdCodGru, QStringLiteral("1"));
    notaEnter(ed->EdCodGru);
    QCOMPARE(notaFoco(), static_cast<QWidget *>(ed->EdCodSub));
    // Up steps back to the group without checking the subgroup.
    notaTecla(ed->EdCodSub, Qt::Key_Up);
    QCOMPARE(notaFoco(), static_cast<QWidget *>(ed->EdCodGru));
    QCOMPARE(Respostas::mostradas().size(), 0);
    // A group that does not exist, left with a click: the group is checked (the Up before
    // does not make the click a step back that drops the item).
    notaDigita(ed->EdCodGru, QStringLiteral("999"));
    Respostas::ok();
    QTest::mouseClick(notaAtiva(ed->EdCodSub), Qt::LeftButton);
    QCOMPARE(Respostas::ultima().texto(), QStringLiteral("Grupo Informado não Encontrado."));
    // The item is still being typed: the refusal puts the focus back in the group and keeps the
    // new row. Had the click been taken for a step back, the row would be gone and the state would
    // be browse.
    QCOMPARE(ed->FatPe2->state(), Query::Insert);
    QCOMPARE(notaFoco(), static_cast<QWidget *>(ed->EdCodGru));
}

void TestNota::abandonoRecusadoAvisa()
{
    TfmManNot *ed = abreNaGrade(1001);
    QVERIFY(ed);
    // The database refuses to remove the invoicing.
    notaValor(QStringLiteral("select rdb$set_context('USER_SESSION', 'TST_PRENDE', '1') from rdb$database"));
    // The answers are used in the order they are queued: first Yes to the question, then OK to the
    // message that carries the database's refusal.
    Respostas::sim();
    Respostas::ok();
    notaTecla(ed->grPe2, Qt::Key_Escape);
    QCOMPARE(Respostas::mostradas().size(), 2);
    QCOMPARE(Respostas::mostradas().first().texto(), QStringLiteral("Deseja Realmente Abandonar a Emissão da Nota Fiscal ?"));
    // Compared by contents and not in full, because the text of a refused statement may carry more
    // around the message of the trigger.
    QVERIFY(Respostas::ultima().texto().contains(QStringLiteral("Faturamento preso.")));
    QVERIFY(ed->isVisible());
    QCOMPARE(EditorAberto(), ed);
    QCOMPARE(notaValor(QStringLiteral("select count(*) from FatPed where NumRes = 1001")).toInt(), 1);
    QCOMPARE(notaItens(1001), 3);
    // The variable belongs to the database session and not to a transaction, so it would go on
    // blocking deletions of the header. It is removed before cleanup discards the editor.
    notaValor(QStringLiteral("select rdb$set_context('USER_SESSION', 'TST_PRENDE', null) from rdb$database"));
}

void TestNota::f12SemTotalOuForaDaGrade()
{
    TfmManNot *ed = abre(1001);
    QVERIFY(ed);
    // Still in the header: nothing happens (a dialog without an answer would end the test).
    notaTecla(ed->EdDteFat, Qt::Key_F12);
    notaEnter(ed->EdDteFat);
    notaEnter(ed->EdFrtFat);
    // Three deletions empty the note, which opens a new row by itself; the Esc after them drops
    // that row so that F12 is pressed in the grid and not in a box.
    for (int i = 0; i < 3; ++i)
        notaTecla(ed->grPe2, Qt::Key_Delete);
    notaTecla(ed->EdCodGru, Qt::Key_Escape);
    QCOMPARE(notaFoco(), static_cast<QWidget *>(ed->grPe2));
    QCOMPARE(ed->FatPed->field(QStringLiteral("TOTFAT")).asDecimal(), Decimal());
    notaTecla(ed->grPe2, Qt::Key_F12);
    // The history holds the dialogs that were opened, answered or not. Empty means that neither
    // F12, in the header or on a note without total, went as far as the first step.
    QCOMPARE(ModalRunner::history().size(), 0);
}

void TestNota::f12IndicadoresDesistencia()
{
    TfmManNot *ed = abreNaGrade(1001);
    QVERIFY(ed);
    QString classe;
    // Records which dialog came up before cancelling it. The name is compared outside, after the
    // key press has returned.
    ModalRunner::enqueue([&](QDialog *d) {
        classe = QString::fromLatin1(d->metaObject()->className());
        QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("sbCancel")), Qt::LeftButton);
    });
    notaTecla(ed->grPe2, Qt::Key_F12);
    QCOMPARE(classe, QStringLiteral("TfrmIndicadores"));
    // Abort: the editor stays on the grid, nothing further opened.
    QCOMPARE(ModalRunner::history().size(), 1);
    QVERIFY(EditorAberto());
    QCOMPARE(ed->FatPed->state(), Query::Browse);
    QCOMPARE(notaFoco(), static_cast<QWidget *>(ed->grPe2));
    // Both indicators chosen: written on the header, then the next step opens.
    ModalRunner::enqueue([](QDialog *d) {
        auto *ind = qobject_cast<TfrmIndicadores *>(d);
        ind->edIndicCF->setValue(1);
        ind->edIndicPresenca->setValue(1);
        QTest::mouseClick(ind->sbOk, Qt::LeftButton);
    });
    QString passo;
    // Two answers are queued for one F12, the indicators and then whatever step follows. The
    // second one notes that something opened and rejects it, so the note is not carried further.
    ModalRunner::enqueue([&](QDialog *d) {
        passo = QString::fromLatin1(d->metaObject()->className());
        d->reject();
    });
    notaTecla(ed->grPe2, Qt::Key_F12);
    QVERIFY(!passo.isEmpty());
    // The steps were given up after the indicators, and still both values are in the header's row:
    // they are written when their dialog is confirmed and not at the end.
    QCOMPARE(notaValor(QStringLiteral("select Indic_Cf || '/' || Indic_Presenca from FatPed where NumRes = 1001")).toString(),
             QStringLiteral("1/1"));
}

void TestNota::notaJaEmitida()
{
    // Creates the header the way the list does when an order is taken, so there is a row for the
    // next statement to mark as issued.
    QCOMPARE(LiberacoesFaturamento::iniciaFaturamento({1, kNotaData, 1003, 1}), LiberacoesFaturamento::Inicio::Iniciado);
    Database::exec(QStringLiteral("update FatPed set SitFat = 'Faturado', NroNfs = 900 where NumRes = 1003"));
    Respostas::ok();
    // The editor closes itself on finding the note issued. The QPointer turns null when the object
    // is deleted, which happens in the event loop, and so the next check waits for it and does not
    // look once.
    QPointer<TfmManNot> ed = new TfmManNot(nullptr, VarianteNota::Papel, {1, kNotaData, 1003, 1}, 1);
    ed->show();
    QTRY_VERIFY(!ed);
    QVERIFY(!EditorAberto());
    QCOMPARE(Respostas::ultima().texto(), QStringLiteral("Operação não Pode ser Realizada. Nota Fiscal já Emitida."));
    QCOMPARE(Respostas::mostradas().size(), 1);
    // Closing an editor on an issued note must not remove the invoicing, as abandoning one that is
    // still open does.
    QCOMPARE(notaValor(QStringLiteral("select count(*) from FatPed where NumRes = 1003")).toInt(), 1);
}

void TestNota::cotacaoComFlgCot()
{
    // Set before the editor is opened, since the header decides at opening which of its boxes are
    // on. The box for the date of the quotation stays off in this mode too.
    Database::exec(QStringLiteral("update FatPar set FlgCot = 'Sim'"));
    TfmManNot *ed = abre(1001);
    QVERIFY(ed);
    QVERIFY(ed->EdValTmo->isEnabled());
    QVERIFY(!ed->EdDtcTmo->isEnabled());
    notaEnter(ed->EdDteFat);
    notaEnter(ed->EdFrtFat);
    QCOMPARE(notaFoco(), static_cast<QWidget *>(ed->EdValTmo));
    notaDigita(ed->EdValTmo, QStringLiteral("5,4321"));
    notaEnter(ed->EdValTmo);
    QCOMPARE(notaFoco(), static_cast<QWidget *>(ed->grPe2));
    // The quotation is stored with its four decimals: 54321 units of 0,0001 are 5,4321.
    QCOMPARE(notaDec(notaValor(QStringLiteral("select ValTmo from FatPed where NumRes = 1001"))), Decimal::fromUnits(54321, 4));
    QVERIFY(!ed->EdValTmo->isEnabled());
}

void TestNota::falhaAoGravarItem()
{
    TfmManNot *ed = abreNaGrade(1001);
    QVERIFY(ed);
    // The database refuses the new item: nothing of it stays, the item is still being typed.
    Respostas::ok();
    // 777 is the quantity the fixture's trigger refuses. The trigger lets a write pass while
    // FAT_CALC is set in the transaction, so it stops the editor's own insert and not updates made
    // under that mark.
    novoItem(ed, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("777"), QStringLiteral("2"));
    QVERIFY(Respostas::ultima().texto().contains(QStringLiteral("Quantidade recusada.")));
    QCOMPARE(notaItens(1001), 3);
    // Either state is accepted: what counts is that the row is still open with what was typed, so
    // it can be corrected without entering the codes again.
    QVERIFY(ed->FatPe2->state() == Query::Edit || ed->FatPe2->state() == Query::Insert);
    QCOMPARE(notaFoco(), static_cast<QWidget *>(ed->EdCodGru));
    // Corrected, it is written once.
    QTest::mouseClick(notaAtiva(ed->EdQtpPe2), Qt::LeftButton);
    notaDigita(ed->EdQtpPe2, QStringLiteral("2"));
    notaEnter(ed->EdQtpPe2);
    notaEnter(ed->EdVluPe2);
    notaEnter(ed->EdIpiPe2);
    notaEnter(ed->EdIcmPe2);
    // One row more than before, not two: the refused attempt left nothing behind in the dataset or
    // the database to be written along with the corrected one.
    QCOMPARE(notaItens(1001), 4);
    QCOMPARE(notaDec(notaValor(QStringLiteral("select QtpPe2 from FatPe2 where NumRes = 1001 and NroPe2 = 4"))), Decimal(2));
    // A changed item refused: the database keeps what it had.
    notaTecla(ed->EdCodGru, Qt::Key_Escape);
    ed->FatPe2->first();
    notaTecla(ed->grPe2, Qt::Key_Return);
    QTest::mouseClick(notaAtiva(ed->EdQtpPe2), Qt::LeftButton);
    notaDigita(ed->EdQtpPe2, QStringLiteral("777"));
    notaEnter(ed->EdQtpPe2);
    notaEnter(ed->EdVluPe2);
    notaEnter(ed->EdIpiPe2);
    // Queued just before the Enter that posts. The boxes before it accept the quantity, since the
    // refusal comes from the database alone.
    Respostas::ok();
    notaEnter(ed->EdIcmPe2);
    QVERIFY(Respostas::ultima().texto().contains(QStringLiteral("Quantidade recusada.")));
    // The stored quantity is still the 100 the item began with, while the editor stays in edit
    // with the focus on the quantity, ready for another value.
    QCOMPARE(notaDec(notaValor(QStringLiteral("select QtpPe2 from FatPe2 where NumRes = 1001 and NroPe2 = 1"))), Decimal(100));
    QCOMPARE(ed->FatPe2->state(), Query::Edit);
    QCOMPARE(notaFoco(), static_cast<QWidget *>(ed->EdQtpPe2));
}

void TestNota::falhaAoExcluirItem()
{
    TfmManNot *ed = abreNaGrade(1001);
    QVERIFY(ed);
    // The description is what the fixture's delete trigger looks for. It is changed in the
    // database and not in the editor, and that is enough because the trigger reads the stored row.
    Database::exec(QStringLiteral("update FatPe2 set DesPe2 = 'NAO APAGAR' where NumRes = 1001 and NroPe2 = 2"));
    QVERIFY(ed->FatPe2->locate(QStringLiteral("NROPE2"), 2));
    Respostas::ok();
    notaTecla(ed->grPe2, Qt::Key_Delete);
    QVERIFY(Respostas::ultima().texto().contains(QStringLiteral("Item preso.")));
    QCOMPARE(notaItens(1001), 3);
    QCOMPARE(ed->FatPe2->recordCount(), 3);
    QCOMPARE(ed->FatPe2->state(), Query::Browse);
    // A deletion that failed has to be undone in the dataset too. If it stayed pending, the row
    // would be missing from the grid or be deleted again with the next write.
    QVERIFY(!ed->FatPe2->updatesPending());
    QCOMPARE(notaFoco(), static_cast<QWidget *>(ed->grPe2));
    // The next item still goes.
    QVERIFY(ed->FatPe2->locate(QStringLiteral("NROPE2"), 3));
    notaTecla(ed->grPe2, Qt::Key_Delete);
    QCOMPARE(notaItens(1001), 2);
}

void TestNota::falhaAoGravarCabecalho()
{
    Database::exec(QStringLiteral("update FatPar set FlgCot = 'Sim'"));
    TfmManNot *ed = abre(1001);
    QVERIFY(ed);
    notaEnter(ed->EdDteFat);
    notaEnter(ed->EdFrtFat);
    // The trigger on the header refuses a quotation of 777. The box is open for typing because
    // FlgCot was set before the editor opened.
    notaDigita(ed->EdValTmo, QStringLiteral("777"));
    Respostas::ok();
    notaEnter(ed->EdValTmo);
    QVERIFY(Respostas::ultima().texto().contains(QStringLiteral("Cotacao recusada.")));
    // Back in the header, still being edited, nothing written.
    QCOMPARE(ed->FatPed->state(), Query::Edit);
    QCOMPARE(notaFoco(), static_cast<QWidget *>(ed->EdDteFat));
    // A column without a value passes as zero here. The failed write must leave neither the 777
    // nor anything else in it.
    QVERIFY(notaDec(notaValor(QStringLiteral("select ValTmo from FatPed where NumRes = 1001"))).isZero());
    notaEnter(ed->EdDteFat);
    notaEnter(ed->EdFrtFat);
    notaDigita(ed->EdValTmo, QStringLiteral("2"));
    notaEnter(ed->EdValTmo);
    QCOMPARE(notaFoco(), static_cast<QWidget *>(ed->grPe2));
    // The second attempt goes through the whole header again from the date, where the refusal had
    // put the focus, and then reaches the grid.
    QCOMPARE(notaDec(notaValor(QStringLiteral("select ValTmo from FatPed where NumRes = 1001"))), Decimal(2));
}

void TestNota::listaEnterBusca()
{
    m_lista = std::make_unique<TfmManLno>();
    m_lista->show();
    m_lista->activateWindow();
    // The list is opened directly, without abre, so it has to be made active here before its
    // search box can take the focus.
    QVERIFY(QTest::qWaitForWindowActive(m_lista.get()));
    m_lista->EdPsqNumRes->setFocus();
    QTest::keyClicks(m_lista->EdPsqNumRes, "1003");
    QTest::keyClick(m_lista->EdPsqNumRes, Qt::Key_Return);
    // The search narrows the list to the one order typed. It starts with Return here and with the
    // Enter of the numeric pad further down; the two are different keys to Qt.
    QCOMPARE(m_lista->PedLib->recordCount(), 1);
    QCOMPARE(m_lista->PedLib->value(QStringLiteral("NUMRES")).toInt(), 1003);
    // A text that would break a statement built from it finds nothing and breaks nothing.
    m_lista->EdPsqNumRes->setText(QStringLiteral("1' or '1'='1"));
    QTest::keyClick(m_lista->EdPsqNumRes, Qt::Key_Enter);
    QCOMPARE(m_lista->PedLib->recordCount(), 0);
}

void TestNota::caixaSelecionaAoEntrar()
{
    TfmManNot *ed = abreNaGrade(1001);
    QVERIFY(ed);
    notaNovaLinha(ed);
    notaCodigos(ed, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"));
    QCOMPARE(notaFoco(), static_cast<QWidget *>(ed->EdQtpPe2));
    // The box shows its value selected: what is typed replaces it.
    QCOMPARE(ed->EdQtpPe2->selectedText(), QStringLiteral("0,0000"));
    // Typed without notaDigita on purpose: its Ctrl+A would select the text and hide a box that
    // had not done so itself. Unselected, the digits would be added to 0,0000 and the quantity
    // would not be 50.
    QTest::keyClicks(ed->EdQtpPe2, QStringLiteral("50"));
    notaEnter(ed->EdQtpPe2);
    QCOMPARE(notaDec(ed->FatPe2->value(QStringLiteral("QTPPE2"))), Decimal(50));
    QCOMPARE(notaFoco(), static_cast<QWidget *>(ed->EdVluPe2));
    QCOMPARE(ed->EdVluPe2->selectedText(), ed->EdVluPe2->text());
}

void TestNota::quantidadeSelecionadaAposPesquisa_data()
{
    // An int because the key is passed on to notaTecla as one.
    QTest::addColumn<int>("tecla");
    QTest::newRow("F1") << int(Qt::Key_F1);
    QTest::newRow("F3") << int(Qt::Key_F3);
    QTest::newRow("F2") << int(Qt::Key_F2);
}

/// The quantity box the search leaves the keyboard in shows its value selected, as after Enter:
/// what is typed replaces it.
void TestNota::quantidadeSelecionadaAposPesquisa()
{
    QFETCH(int, tecla);
    TfmManNot *ed = abreNaGrade(1001);
    QVERIFY(ed);
    notaNovaLinha(ed);
    ModalRunner::enqueue([](QDialog *d) {
        auto *f = qobject_cast<TfmAuxPesquisa *>(d);
        QVERIFY(f);
        f->CodClp = QStringLiteral("1");
        f->CodGru = QStringLiteral("001");
        f->CodSub = QStringLiteral("0001");
        f->CodPro = QStringLiteral("00001");
        d->accept();
    });
    // The group and subgroup are entered by hand so that the search is called from the item box,
    // the one whose search leads on to the quantity.
    notaDigita(ed->EdCodGru, QStringLiteral("1"));
    notaEnter(ed->EdCodGru);
    notaDigita(ed->EdCodSub, QStringLiteral("1"));
    notaEnter(ed->EdCodSub);
    notaTecla(ed->EdCodPro, tecla);
    // After F3 the focus is still in the item box, so Enter is needed to run its checks. F1 and F2
    // run them at once and go to the quantity themselves.
    if (tecla == Qt::Key_F3)
        notaEnter(ed->EdCodPro);
    QCOMPARE(notaFoco(), static_cast<QWidget *>(ed->EdQtpPe2));
    QCOMPARE(ed->EdQtpPe2->selectedText(), ed->EdQtpPe2->text());
    // Plain key clicks again, so that the digits replace the value through the box's own
    // selection.
    QTest::keyClicks(ed->EdQtpPe2, QStringLiteral("50"));
    notaEnter(ed->EdQtpPe2);
    QCOMPARE(notaDec(ed->FatPe2->value(QStringLiteral("QTPPE2"))), Decimal(50));
}

void TestNota::itemRecusado_data()
{
    QTest::addColumn<VarianteNota>("variante");
    QTest::addColumn<QString>("qtd");
    // Empty when the quantity is what gets refused; the test then does not go on to the price.
    QTest::addColumn<QString>("preco");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("foco");
    // The refusal names the box's limit.
    const QString limite = QString::fromUtf8("Valor Excede o Limite Permitido para o Campo (até 9.999.999,9999).");
    for (const NotaRoad &r : kNotaRoads) {
        // 999999999 is over the limit and is refused, not cut to fit. 0,00004 has four decimals
        // too many to survive: it rounds to 0,0000 and counts as not filled in. A quantity of
        // 0,0001 at 1 is accepted in its box, but the total of 0,0001 rounds to 0,00.
        QTest::addRow("%s: quantidade alem da caixa", r.nome) << r.variante << "999999999" << "" << limite << "EdQtpPe2";
        QTest::addRow("%s: quantidade zero depois de arredondada", r.nome)
            << r.variante << "0,00004" << "" << "Campo de Preenchimento Obrigatorio." << "EdQtpPe2";
        QTest::addRow("%s: preco alem da caixa", r.nome) << r.variante << "1" << "12345678" << limite << "EdVluPe2";
        QTest::addRow("%s: total zero depois de arredondado", r.nome)
            << r.variante << "0,0001" << "1" << "Total do Item Zerado. Verifique a Quantidade e o Preço." << "EdQtpPe2";
    }
}

void TestNota::itemRecusado()
{
    QFETCH(VarianteNota, variante);
    QFETCH(QString, qtd);
    QFETCH(QString, preco);
    QFETCH(QString, mensagem);
    QFETCH(QString, foco);
    TfmManNot *ed = abreNaGrade(variante);
    QVERIFY(ed);
    notaNovaLinha(ed);
    // The first pair names its type, which lets the others be written as plain braces. The codes
    // 1, 1 and 1 are an item that both companies of the fixture have in stock.
    for (const auto &[caixa, texto] : {std::pair<QWidget *, QString>{ed->EdCodGru, QStringLiteral("1")}, {ed->EdCodSub, QStringLiteral("1")},
                                        {ed->EdCodPro, QStringLiteral("1")}}) {
        notaDigita(caixa, texto);
        notaEnter(caixa);
    }
    // On the NF-e road a quantity taken offers the price tables: the first one is taken.
    if (variante == VarianteNota::NFe && !preco.isEmpty())
        ModalRunner::enqueue([](QDialog *d) {
            auto *t = qobject_cast<TfmPsqTab *>(d);
            QVERIFY(t);
            t->StrTab->setCurrentCell(0, 0);
            QTest::keyClick(t->StrTab, Qt::Key_Return);
        });
    // One answer for the one message expected. A second message would find none and fail the test
    // in strict mode.
    Respostas::ok();
    notaDigita(ed->EdQtpPe2, qtd);
    notaEnter(ed->EdQtpPe2);
    if (!preco.isEmpty()) {
        notaDigita(ed->EdVluPe2, preco);
        notaEnter(ed->EdVluPe2);
        // A price over the limit keeps the focus in its box. If the focus moved on, the refusal is
        // the one made at posting, the total of zero, and it takes two more Enters to get there.
        if (notaFoco() == ed->EdIpiPe2) {
            notaEnter(ed->EdIpiPe2);
            notaEnter(ed->EdIcmPe2);
        }
    }
    QCOMPARE(Respostas::mostradas().size(), 1);
    QCOMPARE(Respostas::mostradas().first().texto(), mensagem);
    // The refusal leads to the box to be corrected. For a total of zero that is the quantity,
    // although the message also names the price and the last key was pressed in the ICMS box.
    QCOMPARE(notaFoco()->objectName(), foco);
    // Nothing was posted, nothing was cut.
    QCOMPARE(notaItens(notaRoad(variante).numRes), notaRoad(variante).itens);
}

void TestNota::aliquotaRecusada_data()
{
    QTest::addColumn<int>("numRes");
    QTest::addColumn<QString>("ipi");
    QTest::addColumn<QString>("icms");
    QTest::addColumn<QString>("mensagem"); ///< empty: posted
    QTest::addColumn<QString>("foco");
    // The refusal lists the rates that would be accepted, so the expected text holds them in their
    // order. Order 1001 takes 0, 18 and 12 for ICMS; order 1002, for RJ, takes 0 and 12, so the
    // item's own 18 is refused there.
    const QString fora = QStringLiteral("Alíquota de %1 não Permitida pelas Regras Fiscais. Informe: %2.");
    QTest::newRow("ICMS 99") << 1001 << "5" << "99" << fora.arg("ICMS", "0,00; 18,00; 12,00") << "EdIcmPe2";
    // The IPI box comes first and holds the focus when it refuses, so the ICMS of this row is not
    // typed.
    QTest::newRow("IPI 99") << 1001 << "99" << "18" << fora.arg("IPI", "0,00; 5,00") << "EdIpiPe2";
    QTest::newRow("ICMS negativo") << 1001 << "5" << "-5" << "Alíquota de ICMS não Pode ser Negativa." << "EdIcmPe2";
    QTest::newRow("IPI negativo") << 1001 << "-5" << "18" << "Alíquota de IPI não Pode ser Negativa." << "EdIpiPe2";
    QTest::newRow("RJ: ICMS do estado de dentro") << 1002 << "5" << "18" << fora.arg("ICMS", "0,00; 12,00") << "EdIcmPe2";
    QTest::newRow("ICMS de uma regra do estado") << 1001 << "5" << "12" << "" << "";
    QTest::newRow("isento") << 1001 << "0" << "0" << "" << "";
}

/// The rates typed for an item are those the rule tables allow; anything else is refused in its
/// box and nothing is posted.
void TestNota::aliquotaRecusada()
{
    QFETCH(int, numRes);
    QFETCH(QString, ipi);
    QFETCH(QString, icms);
    QFETCH(QString, mensagem);
    QFETCH(QString, foco);
    TfmManNot *ed = abreNaGrade(numRes);
    QVERIFY(ed);
    // Counted here because the rows use different orders; a posted item has to make it one more, a
    // refused one has to leave it alone.
    const int itens = notaItens(numRes);
    ateOPreco(ed, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("10"));
    QCOMPARE(notaFoco(), static_cast<QWidget *>(ed->EdIpiPe2));
    Respostas::ok();
    notaDigita(ed->EdIpiPe2, ipi);
    notaEnter(ed->EdIpiPe2);
    // Reached when the IPI was accepted. Otherwise the focus is still in the IPI box and the
    // message has already been shown.
    if (notaFoco() == ed->EdIcmPe2) {
        notaDigita(ed->EdIcmPe2, icms);
        notaEnter(ed->EdIcmPe2);
    }
    if (mensagem.isEmpty()) {
        // The answer queued above stays unused in these rows. Counting the messages shown is what
        // proves that none came up.
        QCOMPARE(Respostas::mostradas().size(), 0);
        QCOMPARE(notaItens(numRes), itens + 1);
        return;
    }
    QCOMPARE(Respostas::mostradas().size(), 1);
    QCOMPARE(Respostas::ultima().texto(), mensagem);
    QCOMPARE(notaFoco()->objectName(), foco);
    QCOMPARE(notaItens(numRes), itens);
}

void TestNota::itemDoPedidoPeloCodigo_data()
{
    QTest::addColumn<bool>("pesquisa"); ///< found by F1 on the item code (else typed)
    QTest::newRow("digitado") << false;
    QTest::newRow("F1") << true;
}

/// An item of the order (class "M" on the demo), deleted from the note, is entered again in a
/// new row by its codes or found by the item search.
void TestNota::itemDoPedidoPeloCodigo()
{
    QFETCH(bool, pesquisa);
    // Only the order's class has the item (the fixture's class "1" twin goes).
    Database::exec(QStringLiteral("delete from EstPro where CodClp = '1' and CodGru = '002'"));
    TfmManNot *ed = abreNaGrade(1001);
    QVERIFY(ed);
    QVERIFY(ed->FatPe2->locate(QStringLiteral("CODCLP"), QStringLiteral("M")));
    notaTecla(ed->grPe2, Qt::Key_Delete);
    QCOMPARE(notaItens(1001), 2);
    notaNovaLinha(ed);
    notaDigita(ed->EdCodGru, QStringLiteral("2"));
    notaEnter(ed->EdCodGru);
    notaDigita(ed->EdCodSub, QStringLiteral("1"));
    notaEnter(ed->EdCodSub);
    if (pesquisa) {
        // Starts as a text no search would pass on, so that the empty class compared below is
        // known to come from the dialog and not from an answer that never ran.
        QString classe = QStringLiteral("?");
        ModalRunner::enqueue([&](QDialog *d) {
            auto *f = qobject_cast<TfmAuxPesquisa *>(d);
            QVERIFY(f);
            classe = f->CodClp;
            // The search of every class offers the order's item.
            f->CodClp = QStringLiteral("M");
            f->CodGru = QStringLiteral("002");
            f->CodSub = QStringLiteral("0001");
            f->CodPro = QStringLiteral("00001");
            d->accept();
        });
        notaTecla(ed->EdCodPro, Qt::Key_F1);
        QCOMPARE(classe, QString());
    } else {
        // No message is expected. With an answer queued an unexpected one would be closed and then
        // counted by the next check, which gives a clearer failure than a dialog left without an
        // answer.
        Respostas::ok();
        notaDigita(ed->EdCodPro, QStringLiteral("1"));
        notaEnter(ed->EdCodPro);
        QCOMPARE(Respostas::mostradas().size(), 0);
    }
    QCOMPARE(notaFoco(), static_cast<QWidget *>(ed->EdQtpPe2));
    QCOMPARE(ed->FatPe2->value(QStringLiteral("CODCLP")).toString(), QStringLiteral("M"));
    // The order's own description, not the one of the item in class 1: the row was filled from
    // class M although a new row starts with class 1.
    QCOMPARE(ed->FatPe2->value(QStringLiteral("DESPE2")).toString(), QStringLiteral("ESMALTE SINTETICO BRANCO 3,6L"));
}

void TestNota::precoArredondadoUmaVez()
{
    TfmManNot *ed = abreNaGrade(1001);
    QVERIFY(ed);
    notaNovaLinha(ed);
    // The price has six decimals and the field keeps four: 48,123456 becomes 48,1235.
    for (const auto &[caixa, texto] : {std::pair<QWidget *, QString>{ed->EdCodGru, QStringLiteral("1")}, {ed->EdCodSub, QStringLiteral("1")},
                                        {ed->EdCodPro, QStringLiteral("1")}, {ed->EdQtpPe2, QStringLiteral("1")},
                                        {ed->EdVluPe2, QStringLiteral("48,123456")}}) {
        notaDigita(caixa, texto);
        notaEnter(caixa);
    }
    notaEnter(ed->EdIpiPe2);
    notaEnter(ed->EdIcmPe2);
    QCOMPARE(Respostas::mostradas().size(), 0);
    // Rounded once, half away from zero, and stored as typed through the driver.
    QCOMPARE(notaValor(QStringLiteral("select cast(VluPe2 * 10000 as bigint) from FatPe2 where NumRes = 1001 and NroPe2 = 4"))
                 .toLongLong(),
             481235);
    // The total comes from the rounded price: 1 x 48,1235 gives 48,12. Both columns are read as
    // whole numbers, multiplied inside the database, so no conversion of decimals on the way out
    // can hide a difference in what is stored.
    QCOMPARE(notaValor(QStringLiteral("select cast(TotPe2 * 100 as bigint) from FatPe2 where NumRes = 1001 and NroPe2 = 4"))
                 .toLongLong(),
             4812);
}

void TestNota::dataEmissaoRecusada_data()
{
    QTest::addColumn<VarianteNota>("variante");
    // Typed as digits in the order day, month, year without separators. The rows cover dates that
    // do not exist, one left unfinished, none at all, and two real ones outside the range from the
    // order's date to today.
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("mensagem");
    for (const NotaRoad &r : kNotaRoads) {
        QTest::addRow("%s: zeros", r.nome) << r.variante << "00000000" << "Data Inválida.";
        QTest::addRow("%s: 31 de fevereiro", r.nome) << r.variante << "31022026" << "Data Inválida.";
        QTest::addRow("%s: pela metade", r.nome) << r.variante << "1012" << "Data Inválida.";
        QTest::addRow("%s: vazia", r.nome) << r.variante << "" << "Campo de Preenchimento Obrigatorio não Informado";
        QTest::addRow("%s: antes do pedido", r.nome) << r.variante << "01011990" << "Data de Emissão Inferior a Data do Pedido.";
        QTest::addRow("%s: depois de hoje", r.nome) << r.variante << "31122099" << "Data de Emissão Superior a Data Atual.";
    }
}

void TestNota::dataEmissaoRecusada()
{
    QFETCH(VarianteNota, variante);
    QFETCH(QString, digitado);
    QFETCH(QString, mensagem);
    TfmManNot *ed = abre(variante);
    QVERIFY(ed);
    const QVariantMap pedido{{QStringLiteral("n"), notaRoad(variante).numRes}};
    // The date the row has from the start of the invoicing. Comparing with it shows that the
    // refused date was not written, whatever that first date is.
    const QDate antes = notaValor(QStringLiteral("select DteFat from FatPed where NumRes = :n"), pedido).toDate();
    QCOMPARE(notaFoco(), static_cast<QWidget *>(ed->EdDteFat));
    // Two answers, because Enter is pressed twice and the box can refuse each time.
    Respostas::okVarias(2);
    notaTecla(ed->EdDteFat, Qt::Key_A, Qt::ControlModifier);
    // Needed for the row with an empty text: selecting alone would leave the old date in the box,
    // and Enter would accept it.
    notaTecla(ed->EdDteFat, Qt::Key_Delete);
    QTest::keyClicks(ed->EdDteFat, digitado);
    notaEnter(ed->EdDteFat);
    // Goes to whichever box has the focus now. If the date was refused that is the date again, and
    // it has to be refused once more and not let through on the second try.
    notaEnter(notaFoco());
    QVERIFY(!Respostas::mostradas().isEmpty());
    QCOMPARE(Respostas::mostradas().first().texto(), mensagem);
    QCOMPARE(notaFoco(), static_cast<QWidget *>(ed->EdDteFat));
    // The date typed stays to be corrected; the row keeps the date it had.
    QCOMPARE(notaValor(QStringLiteral("select DteFat from FatPed where NumRes = :n"), pedido).toDate(), antes);
}

void TestNota::freteSoDaLista_data()
{
    QTest::addColumn<QString>("digitado");
    // What the database should hold afterwards; empty means that the text is refused. A value of
    // the list typed in small letters is stored in the list's own spelling, fob becoming FOB.
    QTest::addColumn<QString>("gravado");
    QTest::newRow("texto livre") << "zzz" << "";
    QTest::newRow("da lista em minusculas") << "fob" << "FOB";
}

void TestNota::freteSoDaLista()
{
    QFETCH(QString, digitado);
    QFETCH(QString, gravado);
    TfmManNot *ed = abre(1001);
    QVERIFY(ed);
    // The header may already have a freight type, so the refused text is checked against the value
    // before and not against an empty one.
    const QString antes = notaValor(QStringLiteral("select FrtFat from FatPed where NumRes = 1001")).toString();
    notaEnter(ed->EdDteFat);
    QCOMPARE(notaFoco(), static_cast<QWidget *>(ed->EdFrtFat));
    Respostas::ok();
    notaDigita(ed->EdFrtFat, digitado);
    notaEnter(ed->EdFrtFat);
    if (gravado.isEmpty()) {
        QCOMPARE(Respostas::ultima().texto(), QStringLiteral("Informe um dos Valores da Lista: CIF, FOB."));
        QCOMPARE(notaFoco(), static_cast<QWidget *>(ed->EdFrtFat));
        QCOMPARE(notaValor(QStringLiteral("select FrtFat from FatPed where NumRes = 1001")).toString(), antes);
    } else {
        QCOMPARE(Respostas::mostradas().size(), 0);
        QCOMPARE(notaFoco(), static_cast<QWidget *>(ed->grPe2));
        QCOMPARE(notaValor(QStringLiteral("select FrtFat from FatPed where NumRes = 1001")).toString(), gravado);
    }
}

void TestNota::notaZeradaPergunta()
{
    TfmManNot *ed = abreNaGrade(1001);
    QVERIFY(ed);
    notaTecla(ed->grPe2, Qt::Key_V, Qt::ControlModifier);
    // Exactly 100 % is the highest discount accepted; more than that is refused, as desconto
    // shows. It brings TOTGER to zero while the items keep their value, so F12 asks here, unlike
    // on a note without items, where it does nothing.
    notaDigita(ed->EdDscNot, QStringLiteral("100"));
    notaEnter(ed->EdDscNot);
    QCOMPARE(ed->FatPed->field(QStringLiteral("TOTGER")).asDecimal(), Decimal());
    // A note of no value goes on only when the person says so.
    Respostas::nao();
    notaTecla(ed->grPe2, Qt::Key_F12);
    QCOMPARE(Respostas::ultima().texto(), QStringLiteral("Valor Total da Nota Zerado. Deseja Continuar a Emissão ?"));
    // The question is the one dialog so far: the answer No ends F12 before the first step.
    QCOMPARE(ModalRunner::history().size(), 1);
    QCOMPARE(notaFoco(), static_cast<QWidget *>(ed->grPe2));
    Respostas::sim();
    QString passo;
    // Queued after the Yes because the dialogs come in that order: the question, then the
    // indicators, which are cancelled to end the test there.
    ModalRunner::enqueue([&](QDialog *d) {
        passo = QString::fromLatin1(d->metaObject()->className());
        QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("sbCancel")), Qt::LeftButton);
    });
    notaTecla(ed->grPe2, Qt::Key_F12);
    QCOMPARE(passo, QStringLiteral("TfrmIndicadores"));
}

void TestNota::perguntaPadraoNao_data()
{
    QTest::addColumn<bool>("zerada"); ///< the question of a note of no value (else: abandoning)
    QTest::addColumn<int>("tecla");   ///< the key that answers it
    QTest::newRow("nota zerada, Enter") << true << int(Qt::Key_Return);
    QTest::newRow("nota zerada, Esc") << true << int(Qt::Key_Escape);
    QTest::newRow("abandono, Enter") << false << int(Qt::Key_Return);
    QTest::newRow("abandono, Esc") << false << int(Qt::Key_Escape);
}

/// Questions that throw work away or issue something unusual answer "Não" to Enter and Esc.
void TestNota::perguntaPadraoNao()
{
    QFETCH(bool, zerada);
    QFETCH(int, tecla);
    TfmManNot *ed = abreNaGrade(1001);
    QVERIFY(ed);
    if (zerada) {
        notaTecla(ed->grPe2, Qt::Key_V, Qt::ControlModifier);
        // The box says what it takes.
        QVERIFY(ed->pnDscNot->findChild<QLabel *>()->text().contains(QLatin1String("(%)")));
        notaDigita(ed->EdDscNot, QStringLiteral("100"));
        notaEnter(ed->EdDscNot);
    }
    // The buttons are read while the question is open and compared after it has closed. Their
    // order is checked as well.
    QStringList botoes;
    Respostas::responde([&](QDialog *d) {
        botoes = Respostas::le(d).botoes;
        // The key goes to the control with the focus inside the question, as it would for a
        // person, so with Enter it is the button chosen by default that answers. The dialog itself
        // takes the key if nothing in it has the focus.
        QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, Qt::Key(tecla));
    });
    notaTecla(ed->grPe2, zerada ? Qt::Key_F12 : Qt::Key_Escape);
    // Proves that the question did open. Without it the checks below would also pass if the key
    // had done nothing.
    QCOMPARE(ModalRunner::pending(), 0);
    QCOMPARE(botoes, (QStringList{QStringLiteral("&Sim"), QStringLiteral("&Não")}));
    QVERIFY(EditorAberto());
    // No was the answer in all four rows: the editor is open, the focus is back in the grid and
    // the three items are still stored.
    QCOMPARE(notaFoco(), static_cast<QWidget *>(ed->grPe2));
    QCOMPARE(notaItens(1001), 3);
}

void TestNota::consultaEstoqueDaLinha_data()
{
    QTest::addColumn<VarianteNota>("variante");
    QTest::addColumn<int>("linha");
    for (const NotaRoad &r : kNotaRoads)
        for (int i = 1; i <= r.itens; ++i)
            QTest::addRow("%s: linha %d", r.nome, i) << r.variante << i;
}

void TestNota::consultaEstoqueDaLinha()
{
    QFETCH(VarianteNota, variante);
    QFETCH(int, linha);
    TfmManNot *ed = abreNaGrade(variante);
    QVERIFY(ed);
    QVERIFY(ed->FatPe2->locate(QStringLiteral("NROPE2"), linha));
    // The four parts of the item's key joined by dots. The same is done with the item the inquiry
    // stands on, so one comparison covers class, group, subgroup and code.
    const QString item = QStringList{ed->FatPe2->value(QStringLiteral("CODCLP")).toString(), ed->FatPe2->value(QStringLiteral("CODGRU")).toString(),
                                     ed->FatPe2->value(QStringLiteral("CODSUB")).toString(), ed->FatPe2->value(QStringLiteral("CODPRO")).toString()}
                             .join(QLatin1Char('.'));
    QString mostrado;
    ModalRunner::enqueue([&](QDialog *d) {
        // Read while the dialog is open, before it is rejected. Running through the rows shows
        // that the inquiry follows the grid and does not simply open on its first item.
        const ChaveItem c = qobject_cast<TfmPsqEst *>(d)->itemAtual();
        mostrado = QStringList{c.CodClp, c.CodGru, c.CodSub, c.CodPro}.join(QLatin1Char('.'));
        d->reject();
    });
    notaTecla(ed->grPe2, Qt::Key_F4);
    QCOMPARE(mostrado, item);
}

void TestNota::listaDepoisDoEditor_data()
{
    QTest::addColumn<VarianteNota>("variante");
    QTest::addColumn<bool>("abandona");
    for (const NotaRoad &r : kNotaRoads) {
        QTest::addRow("%s: abandono", r.nome) << r.variante << true;
        QTest::addRow("%s: Esc sem nota aberta", r.nome) << r.variante << false;
    }
}

void TestNota::listaDepoisDoEditor()
{
    QFETCH(VarianteNota, variante);
    QFETCH(bool, abandona);
    ContextoAtual().codEmp = notaRoad(variante).codEmp;
    m_lista = std::make_unique<TfmManLno>(nullptr, variante);
    m_lista->show();
    const int pedidos = m_lista->PedLib->recordCount();
    // With a single order the later check could not tell the full list from one narrowed to the
    // edited order.
    QVERIFY(pedidos > 1);
    // The count came from a list of its own. It is dropped because abre builds another, the one
    // the editor will return to.
    m_lista.reset();
    TfmManNot *ed = abandona ? abreNaGrade(variante) : abre(variante);
    QVERIFY(ed);
    if (abandona) {
        Respostas::sim();
        notaTecla(ed->grPe2, Qt::Key_Escape);
    } else {
        // Marks the note as finished, so closing asks nothing; strict mode would fail the test if
        // it did.
        ed->EmissaoConcluida = QStringLiteral("S");
        ed->close();
    }
    // The editor goes away through the event loop, so this waits. The list is reloaded and takes
    // the focus after that, and the focus too is waited for below.
    QTRY_VERIFY(!EditorAberto());
    // Every released order again, the edited one current, and the keyboard on the list.
    QCOMPARE(m_lista->PedLib->recordCount(), pedidos);
    QCOMPARE(m_lista->PedLib->value(QStringLiteral("NUMRES")).toInt(), notaRoad(variante).numRes);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(m_lista->grLib));
}

void TestNota::ctrlF4FechaAJanela()
{
    TfmManNot *ed = abreNaGrade(1001);
    QVERIFY(ed);
    // Not the stock inquiry (the strict runner would fail on a dialog without an answer): the
    // window's closing, with its question.
    Respostas::nao();
    notaTecla(ed->grPe2, Qt::Key_F4, Qt::ControlModifier);
    QCOMPARE(Respostas::ultima().texto(), QStringLiteral("Deseja Realmente Abandonar a Emissão da Nota Fiscal ?"));
    QVERIFY(EditorAberto());
    // Alt+F4 sent to the grid must not be taken for a plain F4 either. The history still holds the
    // one question of Ctrl+F4, so this key opened neither the inquiry nor another question.
    notaTecla(ed->grPe2, Qt::Key_F4, Qt::AltModifier);
    QCOMPARE(ModalRunner::history().size(), 1);
}

void TestNota::indicadoresPeloTeclado()
{
    TfmManNot *ed = abreNaGrade(1001);
    QVERIFY(ed);
    Database::exec(QStringLiteral("update PedPar set OP_PADRAO = 99"));
    ModalRunner::enqueue([](QDialog *d) {
        auto *ind = qobject_cast<TfrmIndicadores *>(d);
        QVERIFY(ind);
        // The first box has the focus, drawn as the keyboard's.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(ind->edIndicCF));
        QVERIFY(ind->testAttribute(Qt::WA_KeyboardFocusChange));
        // Down opens the list; it does not change the value unseen.
        const QVariant presenca = ind->edIndicPresenca->value();
        // The focus is given with the reason of the Tab key, so the box takes it as it would from
        // the keyboard and not as from a click.
        ind->edIndicPresenca->setFocus(Qt::TabFocusReason);
        QTest::keyClick(ind->edIndicPresenca, Qt::Key_Down);
        QCOMPARE(ind->edIndicPresenca->value(), presenca);
        // The list opened by Down is closed again, otherwise it would go on taking the keys meant
        // for the first box.
        ind->edIndicPresenca->hidePopup();
        // Enter goes forward.
        ind->edIndicCF->setFocus(Qt::TabFocusReason);
        QTest::keyClick(ind->edIndicCF, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(ind->edIndicPresenca));
        // Cancelling ends the steps, so no further dialog comes up that would need an answer.
        QTest::mouseClick(ind->sbCancel, Qt::LeftButton);
    });
    notaTecla(ed->grPe2, Qt::Key_F12);
    // The answer was used, so the checks inside it did run. They would otherwise be skipped
    // without a trace.
    QCOMPARE(ModalRunner::pending(), 0);
}

// The test class is declared in this source file, so the code moc generates for it has to be
// included at the end. It holds the table of slots by which Qt Test finds the tests and their data
// functions.
QUARVEL_TEST_MAIN(TestNota)
#include "tst_nota.moc"
