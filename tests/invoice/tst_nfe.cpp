// The NF-e road of the commercial invoices on the demo's NF-e company (40): the NF-e list and
// editor (freight default, billing address, fixed discount, cut-off date), the item entry of both
// roads (rate boxes, the stock inquiry from an item), and the lots and medicine lots of an item in
// both configurations of one dialog.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include "Respostas.h"
#include "TestDatabase.h"
#include "controls/FocusColor.h"
#include "controls/ThGrid.h"
#include "editor_fixture.h"
#include "invoice/LiberacoesFaturamento.h"
#include "invoice/TfmLote.h"
#include "invoice/TfmManLno.h"
#include "invoice/TfmManNot.h"
#include "notebase/TfrmIndicadores.h"
#include "lookup/TfmPsqEst.h"
#include "lookup/TfmPsqTab.h"
#include "invoice/EntradaItemNota.h"
#include <QSqlQuery>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/widgets/FieldBinding.h"
#include "platform/widgets/ModalRunner.h"
#include "services/ContextoLogin.h"
#include "services/Globais.h"
#include "Teclado.h"

Q_DECLARE_METATYPE(TfmLote::Tipo)

namespace {
const QDate kNfeData(2026, 12, 12);

ChaveNota nfeChave(int numRes) { return {40, kNfeData, numRes, 1}; }

QVariant nfeValor(const QString &sql, const QVariantMap &p = {}) { return Database::scalar(sql, p); }

/// The NF-e list of the NF-e company, as its user sees it.
std::unique_ptr<TfmManLno> nfeLista()
{
    ContextoLogin c = ContextoAtual();
    c.codEmp = 40;
    c.flgDel = QStringLiteral("Sim");
    c.seqImp = 40;
    ContextoAtual() = c;
    auto f = std::make_unique<TfmManLno>(nullptr, VarianteNota::NFe);
    f->show();
    return f;
}

/// F4 on an order of the NF-e list: the editor it opened.
TfmManNot *nfeF4(TfmManLno &f, int numRes)
{
    if (!f.PedLib->locate(QStringLiteral("NUMRES"), numRes))
        return nullptr;
    f.grLib->setFocus();
    QTest::keyClick(f.grLib, Qt::Key_F4);
    return f.editorAberto();
}

/// The scope of the first item of the invoicing of `numRes` (started when it is not).
TfmLote::Escopo nfeEscopo(int numRes)
{
    if (LiberacoesFaturamento::situacao(nfeChave(numRes)) == QLatin1String("Concluido"))
        LiberacoesFaturamento::iniciaFaturamento(nfeChave(numRes));
    QSqlQuery q = Database::exec(QStringLiteral("select first 1 SEQLIB, SEQFAT, SEQPE2, CODCLP, CODGRU, CODSUB, CODPRO"
                                                " from FatPe2 where CodEmp = 40 and NumRes = :n order by SEQPE2"),
                                 {{QStringLiteral("n"), numRes}});
    TfmLote::Escopo e;
    if (!q.next())
        return e;
    e.codEmp = 40;
    e.dteRes = kNfeData;
    e.numRes = numRes;
    e.seqLib = q.value(0).toInt();
    e.seqFat = q.value(1).toInt();
    e.seqPe2 = q.value(2).toInt();
    e.codClp = q.value(3).toString().trimmed();
    e.codGru = q.value(4).toString().trimmed();
    e.codSub = q.value(5).toString().trimmed();
    e.codPro = q.value(6).toString().trimmed();
    return e;
}

QString nfeTabela(TfmLote::Tipo t) { return t == TfmLote::Tipo::Lote ? QStringLiteral("FATPED_LOTE") : QStringLiteral("FATPED_MED"); }

int nfeLotes(TfmLote::Tipo t)
{
    return nfeValor(QStringLiteral("select count(*) from ") + nfeTabela(t)).toInt();
}

/// Types a lot into the open entry row and presses Enter through to the last box.
void nfeDigitaLote(TfmLote &f, const QString &numero, const QString &qtd)
{
    f.EdNLote->selectAll();
    Respostas::teclas(f.EdNLote, numero);
    QTest::keyClick(f.EdNLote, Qt::Key_Return);
    f.EdQLote->selectAll();
    QTest::keyClicks(f.EdQLote, qtd);
    QTest::keyClick(f.EdQLote, Qt::Key_Return);
    QTest::keyClick(f.EdVPMC, Qt::Key_Return);
    QTest::keyClick(f.EdDFab, Qt::Key_Return);
    QTest::keyClick(f.EdDVal, Qt::Key_Return);
}
/// Enter through the header to the items, which writes the header.
bool nfeSaiCabecalho(TfmManNot *ed)
{
    ed->activateWindow();
    if (!QTest::qWaitForWindowActive(ed))
        return false;
    ed->EdDteFat->setFocus();
    for (int i = 0; i < 4 && QApplication::focusWidget() && ed->Panel1->isAncestorOf(QApplication::focusWidget()); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    return QApplication::focusWidget() == ed->grPe2;
}

/// The window of a control made the active one (after a dialog answered by the script).
QWidget *nfeAtiva(QWidget *w) { return teclado::ativa(w); }

/// A key pressed in the control that has the focus, and released there (as on the screen).
void nfeTecla(int tecla, Qt::KeyboardModifiers mod = Qt::NoModifier)
{
    if (TfmManNot *ed = EditorAberto())
        nfeAtiva(ed);
    QWidget *w = QApplication::focusWidget();
    QVERIFY(w);
    QTest::keyPress(nfeAtiva(w), Qt::Key(tecla), mod);
    if (QWidget *agora = QApplication::focusWidget())
        QTest::keyRelease(agora, Qt::Key(tecla), mod);
}

/// Types over what the focused control holds.
void nfeDigita(const QString &texto)
{
    nfeTecla(Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), texto);
}

/// The editor of each road on its demo company's first release, left at the grid: paper on
/// company 1 (order 1001), NF-e on company 40 (order 2001).
struct NfeRoad
{
    VarianteNota variante;
    int codEmp;
    int numRes;
};

NfeRoad nfeRoad(VarianteNota v)
{
    return v == VarianteNota::Papel ? NfeRoad{v, 1, 1001} : NfeRoad{v, 40, 2001};
}

/// The list of the road's company; `restrito`: the restricted mode of its login.
std::unique_ptr<TfmManLno> nfeListaDe(VarianteNota v, bool restrito = true)
{
    ContextoLogin c = ContextoAtual();
    c.codEmp = nfeRoad(v).codEmp;
    c.flgDel = restrito ? QStringLiteral("Sim") : QStringLiteral("Nao");
    c.seqImp = c.codEmp;
    ContextoAtual() = c;
    auto f = std::make_unique<TfmManLno>(nullptr, v);
    f->show();
    return f;
}

int nfeItens(const NfeRoad &r)
{
    return nfeValor(QStringLiteral("select count(*) from FatPe2 where CodEmp = :e and NumRes = :n"),
                    {{QStringLiteral("e"), r.codEmp}, {QStringLiteral("n"), r.numRes}})
        .toInt();
}
} // namespace
Q_DECLARE_METATYPE(VarianteNota)

class TestNfe : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void listaDaEmpresaNFe();
    void editorFreteEEnderecoDeCobranca_data();
    void editorFreteEEnderecoDeCobranca();
    void descontoFixo_data();
    void descontoFixo();
    void pedidoAnteriorAoCorte();
    void lotes_data();
    void lotes();
    void loteAlteradoPeloTeclado_data();
    void loteAlteradoPeloTeclado();
    void loteGravacaoRecusada_data();
    void loteGravacaoRecusada();
    void lotesPeloEditor();
    void loteRecusado_data();
    void loteRecusado();
    void itemComTabelaDePreco_data();
    void itemComTabelaDePreco();
    void cadeiaPorTeclas();
    void diferencasDaEntrada_data();
    void diferencasDaEntrada();
    void setaNaUltimaLinha_data();
    void setaNaUltimaLinha();
    void bloqueioDeAlteracao_data();
    void bloqueioDeAlteracao();
    void dicasAoSoltar_data();
    void dicasAoSoltar();
    void taxasDoItem_data();
    void taxasDoItem();
    void consultaEstoqueDoItem_data();
    void consultaEstoqueDoItem();
    void estoqueDoItemAlterado_data();
    void estoqueDoItemAlterado();

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TfmManLno> m_lista;
    /// The editor of the road, opened by F4 and left at its grid.
    TfmManNot *abreNaGrade(VarianteNota v);
};

TfmManNot *TestNfe::abreNaGrade(VarianteNota v)
{
    m_lista = nfeListaDe(v);
    TfmManNot *ed = nfeF4(*m_lista, nfeRoad(v).numRes);
    if (!ed || !nfeSaiCabecalho(ed))
        return nullptr;
    return ed;
}

void TestNfe::init()
{
    LimpaGlobais();
    m_db = std::make_unique<TestDatabase>(true);
    ContextoAtual().codEmp = 40;
    ContextoAtual().ufEmp = QStringLiteral("SP");
}

void TestNfe::cleanup()
{
    DescartaEditor();
    m_lista.reset();
    ModalRunner::clear();
    Respostas::limpa();
    m_db.reset();
    LimpaGlobais();
}

void TestNfe::listaDaEmpresaNFe()
{
    m_lista = nfeLista();
    QCOMPARE(m_lista->objectName(), QStringLiteral("fmManLno_NFE"));
    QCOMPARE(m_lista->windowTitle(), QStringLiteral("Notas fiscais (Comercial) - Emissão da NF-e"));
    QList<int> pedidos;
    for (int i = 0; i < m_lista->PedLib->recordCount(); ++i)
        pedidos << m_lista->PedLib->valueAt(i, m_lista->PedLib->field(QStringLiteral("NUMRES")).index()).toInt();
    QCOMPARE(pedidos, (QList<int>{2001, 2002, 2003, 2004}));
    QCOMPARE(nfeValor(QStringLiteral("select FLGNFE from GerEmp where CodEmp = 40")).toString(), QStringLiteral("Sim"));
    QCOMPARE(nfeValor(QStringLiteral("select CodEmp from GerUsu where LogUsu = 'NFE'")).toInt(), 40);
}

void TestNfe::editorFreteEEnderecoDeCobranca_data()
{
    QTest::addColumn<QVariant>("freteAntes");
    QTest::addColumn<QString>("frete");
    QTest::addColumn<QString>("mostrado");
    QTest::addColumn<QString>("freteDoPedido");
    QTest::addColumn<int>("codigo");
    // Without one, the order's: CIF the issuer's (0), FOB the recipient's code of the NF-e (1),
    // never 2 (freight by a third party).
    const QString fob = QStringLiteral("1 - Contratação do Frete por conta do destinatário/remetente (FOB)");
    const QString cif = QStringLiteral("0 - Contratação do Frete por conta do Remetente (CIF)");
    QTest::newRow("sem modalidade, pedido CIF: remetente") << QVariant() << cif << cif << "CIF" << 0;
    QTest::newRow("sem modalidade, pedido FOB: destinatario") << QVariant() << fob << fob << "FOB" << 1;
    QTest::newRow("modalidade mantida") << QVariant(QStringLiteral("0 - Emitente")) << "0 - Emitente" << cif << "FOB" << 0;
}

void TestNfe::editorFreteEEnderecoDeCobranca()
{
    QFETCH(QVariant, freteAntes);
    QFETCH(QString, frete);
    QFETCH(QString, mostrado);
    QFETCH(QString, freteDoPedido);
    QFETCH(int, codigo);
    Database::exec(QStringLiteral("update PedRes set FRTRES = :f where CodEmp = 40 and NumRes = 2001"),
                   {{QStringLiteral("f"), freteDoPedido}});
    // The client's billing address changed since the order: the header takes the new one.
    Database::exec(QStringLiteral("update FinCli set ENFCLI = '  DAS ACACIAS  ', NRFCLI = '42' where CodCli = 401"));
    m_lista = nfeLista();
    QPointer<TfmManNot> ed;
    if (freteAntes.isValid()) {
        // An invoicing with a freight mode already, opened again.
        LiberacoesFaturamento::iniciaFaturamento(nfeChave(2001));
        Database::exec(QStringLiteral("update FatPed set MODFRT = :m, ID_FRETE = 0 where CodEmp = 40 and NumRes = 2001"),
                       {{QStringLiteral("m"), freteAntes}});
        ed = new TfmManNot(nullptr, VarianteNota::NFe, nfeChave(2001), 1);
        ed->show();
    } else {
        ed = nfeF4(*m_lista, 2001);
    }
    QVERIFY(ed);
    QCOMPARE(ed->variante(), VarianteNota::NFe);
    QCOMPARE(ed->objectName(), QStringLiteral("fmManNot_NFE"));
    QVERIFY(ed->Button1 && ed->Button1->isVisibleTo(ed));
    if (!freteAntes.isValid()) {
        // Pending until the header is left, then written with it.
        QCOMPARE(ed->FatPed->value(QStringLiteral("MODFRT")).toString(), frete);
        QCOMPARE(ed->FatPed->value(QStringLiteral("ENFCLI")).toString(), QStringLiteral("DAS ACACIAS"));
        QVERIFY(nfeValor(QStringLiteral("select MODFRT from FatPed where CodEmp = 40 and NumRes = 2001")).isNull());
        QVERIFY(nfeSaiCabecalho(ed));
        QTRY_COMPARE(nfeValor(QStringLiteral("select MODFRT from FatPed where CodEmp = 40 and NumRes = 2001")).toString(), frete);
        // The mode the NF-e sends (ID_FRETE) is the same one.
        QCOMPARE(nfeValor(QStringLiteral("select ID_FRETE from FatPed where CodEmp = 40 and NumRes = 2001")).toInt(), codigo);
        QCOMPARE(nfeValor(QStringLiteral("select ENFCLI || ',' || NRFCLI || ',' || CEFCLI || ',' || ID_FINCIF from FatPed"
                                         " where CodEmp = 40 and NumRes = 2001"))
                     .toString(),
                 QStringLiteral("DAS ACACIAS,42,05422001,1"));
    }
    // The lookup shows the header's TIPFRT row, bold once the header is left, and is never enabled.
    QCOMPARE(ed->EdModFrt->currentText(), mostrado);
    QVERIFY(!ed->EdModFrt->isEnabled());
}

void TestNfe::descontoFixo_data()
{
    QTest::addColumn<double>("fixo");
    QTest::addColumn<bool>("somenteLeitura");
    QTest::newRow("com desconto fixo") << 5.0 << true;
    QTest::newRow("sem desconto fixo") << 0.0 << false;
}

void TestNfe::descontoFixo()
{
    QFETCH(double, fixo);
    QFETCH(bool, somenteLeitura);
    Database::exec(QStringLiteral("update FatPar set VAL_DESCONTO = :v"), {{QStringLiteral("v"), fixo}});
    m_lista = nfeLista();
    ContextoAtual().flgDel = QStringLiteral("Nao");
    TfmManNot *ed = nfeF4(*m_lista, 2001);
    QVERIFY(ed);
    ed->defineContexto(ContextoAtual());
    QVERIFY(nfeSaiCabecalho(ed));
    QTest::keyClick(ed->grPe2, Qt::Key_V, Qt::ControlModifier);
    QVERIFY(ed->pnDscNot->isVisible());
    QCOMPARE(FieldBinding::of(ed->EdDscNot)->isReadOnly(), somenteLeitura);
    if (!somenteLeitura)
        return;
    QCOMPARE(ed->FatPed->value(QStringLiteral("DSCNOT")).toDouble(), 5.0);
    ed->grPe2->setFocus(); // leaving the panel writes the discount
    QTRY_COMPARE(nfeValor(QStringLiteral("select DSCNOT from FatPed where CodEmp = 40 and NumRes = 2001")).toDouble(), 5.0);
}

void TestNfe::pedidoAnteriorAoCorte()
{
    // An invoicing of an order of 2014 (a copy of 2003): the NF-e editor does not read it, and says why.
    Database::exec(QStringLiteral(
        "insert into PedRes (CODEMP, DTERES, NUMRES, HRERES, UFERES, CODCLI, CODVEN, CODTRA, CODPFA, TIPPFA, MODPFA,"
        " FRTRES, TENCLI, ENDCLI, NUMCLI, BAICLI, CIDCLI, UFECLI, CEPCLI, QTPRES)"
        " select CODEMP, '2014-12-20', NUMRES, HRERES, UFERES, CODCLI, CODVEN, CODTRA, CODPFA, TIPPFA, MODPFA, FRTRES,"
        " TENCLI, ENDCLI, NUMCLI, BAICLI, CIDCLI, UFECLI, CEPCLI, QTPRES from PedRes where CodEmp = 40 and NumRes = 2003"));
    Database::exec(QStringLiteral(
        "insert into PedLib (CODEMP, DTERES, NUMRES, SEQLIB, DTELIB, HRELIB, TOTLIB, TOTIPI, TOTGER, QTSLIB, CODCLI,"
        " PEDTIP, SITLIB) select CODEMP, '2014-12-20', NUMRES, SEQLIB, '2014-12-21', HRELIB, TOTLIB, TOTIPI, TOTGER,"
        " QTSLIB, CODCLI, PEDTIP, SITLIB from PedLib where CodEmp = 40 and NumRes = 2003"));
    Database::exec(QStringLiteral(
        "insert into PedLb2 (CODEMP, DTERES, NUMRES, SEQLIB, SEQLB2, CODCLP, CODGRU, CODSUB, CODPRO, DESLB2, ULTQTS,"
        " VLULB2, VLQLB2, TOTLB2) select CODEMP, '2014-12-20', NUMRES, SEQLIB, SEQLB2, CODCLP, CODGRU, CODSUB, CODPRO,"
        " DESLB2, ULTQTS, VLULB2, VLQLB2, TOTLB2 from PedLb2 where CodEmp = 40 and NumRes = 2003"));
    const ChaveNota c{40, QDate(2014, 12, 20), 2003, 1};
    LiberacoesFaturamento::iniciaFaturamento(c);
    const int seqFat = nfeValor(QStringLiteral("select max(SEQFAT) from FatPed where CodEmp = 40 and NumRes = 2003"
                                               " and DteRes = '2014-12-20'"))
                           .toInt();
    QVERIFY(seqFat > 0);
    Respostas::ok();
    QPointer<TfmManNot> ed = new TfmManNot(nullptr, VarianteNota::NFe, c, seqFat);
    ed->show();
    QTRY_VERIFY(!ed || !ed->isVisible());
    QVERIFY(Respostas::ultima().texto().contains(QStringLiteral("04/01/2015")));
    delete ed.data();
}

void TestNfe::lotes_data()
{
    QTest::addColumn<TfmLote::Tipo>("tipo");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("editor");
    QTest::newRow("lotes") << TfmLote::Tipo::Lote << "fmLote" << "Lotes" << "EdNLote";
    QTest::newRow("lotes de medicamentos") << TfmLote::Tipo::Medicamento << "fmLotesMed" << "Lotes Medicamentos"
                                           << "EdNLoteMed";
}

void TestNfe::lotes()
{
    QFETCH(TfmLote::Tipo, tipo);
    QFETCH(QString, nome);
    QFETCH(QString, titulo);
    QFETCH(QString, editor);
    const TfmLote::Escopo e = nfeEscopo(2002);
    QVERIFY(e.seqPe2 > 0);
    TfmLote f(tipo);
    QCOMPARE(f.objectName(), nome);
    QCOMPARE(f.EdNLote->objectName(), editor);
    f.Abre(e);
    QCOMPARE(f.windowTitle(), titulo); // no description: the caption stays
    f.show();
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QCOMPARE(f.Label1->text(), QStringLiteral("Quantidade de Lotes:  000"));
    QVERIFY(!f.EdNLote->isEnabled());

    // Append: Down in the empty grid, then Enter through the boxes writes the lot; the
    // database gives the ID and the next lot starts.
    f.DBGrid1->setFocus();
    QTest::keyClick(f.DBGrid1, Qt::Key_Down);
    QCOMPARE(f.fatPedLote->state(), Query::Insert);
    QVERIFY(f.EdNLote->isEnabled());
    nfeDigitaLote(f, QStringLiteral("LT-2026/Ç-0001 ABCDE"), QStringLiteral("7,5"));
    QCOMPARE(nfeLotes(tipo), 1);
    const QString tabela = nfeTabela(tipo);
    QSqlQuery q = Database::exec(QStringLiteral("select ID, NLOTE, QLOTE, SEQPE2, TIPO_TABELA from ") + tabela);
    QVERIFY(q.next());
    const int id = q.value(0).toInt();
    QVERIFY(id > 0);
    QCOMPARE(q.value(1).toString(), QStringLiteral("LT-2026/Ç-0001 ABCDE"));
    QCOMPARE(q.value(2).toDouble(), 7.5);
    QCOMPARE(q.value(3).toInt(), e.seqPe2);
    QCOMPARE(q.value(4).toString().trimmed(), QStringLiteral("FATPED"));
    QCOMPARE(f.Label1->text(), QStringLiteral("Quantidade de Lotes:  001"));
    QCOMPARE(f.fatPedLote->state(), Query::Insert); // the next lot

    // Esc drops the half-typed lot.
    Respostas::teclas(f.EdNLote, QStringLiteral("XYZ"));
    QTest::keyClick(f.EdNLote, Qt::Key_Escape);
    QCOMPARE(f.fatPedLote->state(), Query::Browse);
    QCOMPARE(f.fatPedLote->recordCount(), 1);
    QCOMPARE(nfeLotes(tipo), 1);
    QVERIFY(!f.EdNLote->isEnabled());

    // Edit: Enter on the lot, a new number, Enter through.
    f.DBGrid1->setFocus();
    QTest::keyClick(f.DBGrid1, Qt::Key_Return);
    QCOMPARE(f.fatPedLote->state(), Query::Edit);
    nfeDigitaLote(f, QStringLiteral("L2"), QStringLiteral("3"));
    QCOMPARE(nfeValor(QStringLiteral("select NLOTE from ") + tabela + QStringLiteral(" where ID = :i"),
                      {{QStringLiteral("i"), id}})
                 .toString(),
             QStringLiteral("L2"));
    QCOMPARE(nfeLotes(tipo), 1);
    QTest::keyClick(f.EdNLote, Qt::Key_Escape);

    // Del asks: "Não" keeps the lot, "Sim" deletes it at once.
    f.DBGrid1->setFocus();
    f.fatPedLote->first();
    Respostas::nao();
    QTest::keyClick(f.DBGrid1, Qt::Key_Delete);
    QVERIFY(Respostas::ultima().texto().contains(QStringLiteral("L2")));
    QCOMPARE(nfeLotes(tipo), 1);
    Respostas::sim();
    QTest::keyClick(f.DBGrid1, Qt::Key_Delete);
    QCOMPARE(nfeLotes(tipo), 0);
    QCOMPARE(f.Label1->text(), QStringLiteral("Quantidade de Lotes:  000"));

    // The other configuration's table was never touched.
    const TfmLote::Tipo outro = tipo == TfmLote::Tipo::Lote ? TfmLote::Tipo::Medicamento : TfmLote::Tipo::Lote;
    QCOMPARE(nfeLotes(outro), 0);
}

void TestNfe::loteAlteradoPeloTeclado_data() { lotes_data(); }

void TestNfe::loteAlteradoPeloTeclado()
{
    // The keys only: Enter on a lot opens it with its number selected, so the number typed
    // replaces it (it was added to it: L1L2).
    QFETCH(TfmLote::Tipo, tipo);
    TfmLote f(tipo);
    f.Abre(nfeEscopo(2002));
    f.show();
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.DBGrid1->setFocus();
    QTest::keyClick(f.DBGrid1, Qt::Key_Down);
    nfeDigitaLote(f, QStringLiteral("L1"), QStringLiteral("2"));
    QTest::keyClick(f.EdNLote, Qt::Key_Escape);
    QCOMPARE(f.fatPedLote->state(), Query::Browse);
    f.DBGrid1->setFocus();
    QTest::keyClick(f.DBGrid1, Qt::Key_Return);
    QCOMPARE(f.fatPedLote->state(), Query::Edit);
    QCOMPARE(QApplication::focusWidget(), f.EdNLote);
    Respostas::teclas(f.EdNLote, QStringLiteral("L2"));
    QCOMPARE(f.EdNLote->text(), QStringLiteral("L2"));
    for (QWidget *w : {static_cast<QWidget *>(f.EdNLote), static_cast<QWidget *>(f.EdQLote),
                       static_cast<QWidget *>(f.EdVPMC), static_cast<QWidget *>(f.EdDFab), static_cast<QWidget *>(f.EdDVal)})
        QTest::keyClick(w, Qt::Key_Return);
    QCOMPARE(nfeValor(QStringLiteral("select NLOTE from ") + nfeTabela(tipo), {}).toString(), QStringLiteral("L2"));
    QCOMPARE(nfeLotes(tipo), 1);
}

void TestNfe::loteGravacaoRecusada_data() { lotes_data(); }

void TestNfe::loteGravacaoRecusada()
{
    QFETCH(TfmLote::Tipo, tipo);
    const TfmLote::Escopo e = nfeEscopo(2002);
    TfmLote f(tipo);
    f.Abre(e);
    f.show();
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.DBGrid1->setFocus();
    QTest::keyClick(f.DBGrid1, Qt::Key_Down);
    // Meanwhile the invoicing was abandoned at another desk: the lot has no item to belong to.
    LiberacoesFaturamento::retornaLiberacao(nfeChave(2002), QStringLiteral("Faturando"));
    QCOMPARE(nfeValor(QStringLiteral("select count(*) from FatPe2 where CodEmp = 40 and NumRes = 2002")).toInt(), 0);
    // The failure reaches the application's error boundary (which shows it), not a silent end.
    Respostas::limpa();
    Respostas::ok();
    nfeDigitaLote(f, QStringLiteral("L9"), QStringLiteral("1"));
    QCOMPARE(Respostas::ultima().titulo, QStringLiteral("Alerta de Segurança"));
    QVERIFY2(Respostas::ultima().texto().contains(QStringLiteral("Regras de Dados")), qPrintable(Respostas::ultima().texto()));
    QCOMPARE(nfeLotes(tipo), 0);                // nothing written
    QVERIFY(f.fatPedLote->state() != Query::Browse); // the lot is still there to be corrected or dropped
    QCOMPARE(f.EdNLote->text(), QStringLiteral("L9"));
}

void TestNfe::loteRecusado_data()
{
    QTest::addColumn<TfmLote::Tipo>("tipo");
    QTest::addColumn<QString>("primeiro"); ///< a lot written first ("" none)
    QTest::addColumn<QString>("qtd");      ///< "+n": the item's quantity plus n
    QTest::addColumn<QString>("fabricacao");
    QTest::addColumn<QString>("validade");
    QTest::addColumn<QString>("mensagem"); ///< the start of the refusal ("" written)
    QTest::addColumn<QString>("foco");
    for (const auto &[tipo, nome] : {std::pair{TfmLote::Tipo::Lote, "lote"}, std::pair{TfmLote::Tipo::Medicamento, "medicamento"}}) {
        const QString suf = tipo == TfmLote::Tipo::Lote ? QString() : QStringLiteral("Med");
        QTest::addRow("%s: um lote acima do item", nome) << tipo << "" << "+1" << "" << "" << "A Soma das Quantidades dos Lotes" << "EdQLote" + suf;
        QTest::addRow("%s: dois lotes acima do item", nome) << tipo << "1" << "+0" << "" << "" << "A Soma das Quantidades dos Lotes" << "EdQLote" + suf;
        QTest::addRow("%s: o item inteiro", nome) << tipo << "" << "+0" << "" << "" << "" << "";
        QTest::addRow("%s: validade antes da fabricacao", nome) << tipo << "" << "1" << "10122026" << "09122026"
                                                                 << "Data de Validade Anterior à Data de Fabricação." << "EdDVal" + suf;
        QTest::addRow("%s: validade depois da fabricacao", nome) << tipo << "" << "1" << "10122026" << "10122027" << "" << "";
    }
}

/// The lots of an item add up to no more than the item, and none expires before it is made.
void TestNfe::loteRecusado()
{
    QFETCH(TfmLote::Tipo, tipo);
    QFETCH(QString, primeiro);
    QFETCH(QString, qtd);
    QFETCH(QString, fabricacao);
    QFETCH(QString, validade);
    QFETCH(QString, mensagem);
    QFETCH(QString, foco);
    const TfmLote::Escopo e = nfeEscopo(2002);
    const Decimal doItem = Decimal::fromVariant(nfeValor(QStringLiteral("select QtpPe2 from FatPe2 where CodEmp = 40 and NumRes = 2002 and SeqPe2 = :s"),
                                                         {{QStringLiteral("s"), e.seqPe2}}))
                               .value_or(Decimal());
    QVERIFY(doItem > Decimal(1));
    if (qtd.startsWith(QLatin1Char('+')))
        qtd = (doItem + Decimal(qtd.mid(1).toInt())).toBrazilian(false);
    TfmLote f(tipo);
    f.Abre(e);
    f.show();
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.DBGrid1->setFocus();
    QTest::keyClick(f.DBGrid1, Qt::Key_Down);
    if (!primeiro.isEmpty())
        nfeDigitaLote(f, QStringLiteral("P1"), primeiro);
    const int antes = nfeLotes(tipo);
    Respostas::ok();
    f.EdNLote->selectAll();
    Respostas::teclas(f.EdNLote, QStringLiteral("L7"));
    QTest::keyClick(f.EdNLote, Qt::Key_Return);
    f.EdQLote->selectAll();
    QTest::keyClicks(f.EdQLote, qtd);
    QTest::keyClick(f.EdQLote, Qt::Key_Return);
    QTest::keyClick(f.EdVPMC, Qt::Key_Return);
    QTest::keyClicks(f.EdDFab, fabricacao);
    QTest::keyClick(f.EdDFab, Qt::Key_Return);
    QTest::keyClicks(f.EdDVal, validade);
    QTest::keyClick(f.EdDVal, Qt::Key_Return);
    if (mensagem.isEmpty()) {
        QCOMPARE(Respostas::mostradas().size(), 0);
        QCOMPARE(nfeLotes(tipo), antes + 1);
        Respostas::limpa();
        return;
    }
    QCOMPARE(Respostas::mostradas().size(), 1);
    QVERIFY2(Respostas::ultima().texto().startsWith(mensagem), qPrintable(Respostas::ultima().texto()));
    QCOMPARE(nfeLotes(tipo), antes);
    QCOMPARE(f.focusWidget()->objectName(), foco);
    QVERIFY(f.fatPedLote->state() != Query::Browse);
}

void TestNfe::lotesPeloEditor()
{
    m_lista = nfeLista();
    TfmManNot *ed = nfeF4(*m_lista, 2001);
    QVERIFY(ed);
    QVERIFY(nfeSaiCabecalho(ed));
    QString titulo;
    Respostas::responde([&](QDialog *d) {
        auto *f = qobject_cast<TfmLote *>(d);
        QVERIFY(f);
        titulo = f->windowTitle();
        f->DBGrid1->setFocus();
        QTest::keyClick(f->DBGrid1, Qt::Key_Down);
        nfeDigitaLote(*f, QStringLiteral("A1"), QStringLiteral("100"));
        QTest::keyClick(f->EdNLote, Qt::Key_F12);
    });
    QTest::mouseClick(ed->Button1, Qt::LeftButton);
    QCOMPARE(titulo, QStringLiteral("Lotes. PARAFUSO SEXTAVADO 1/4 X 2"));
    QCOMPARE(nfeLotes(TfmLote::Tipo::Lote), 1);
    // The lots go with their invoicing when it is abandoned.
    Respostas::sim();
    QTest::keyClick(ed->grPe2, Qt::Key_Escape);
    QTRY_VERIFY(!EditorAberto());
    QCOMPARE(nfeLotes(TfmLote::Tipo::Lote), 0);
}

namespace {
/// On the NF-e road a new item follows the posting of the last item: Enter on it (which opens its
/// quantity), and Enter through its boxes; the group box of the new item then has the focus.
bool nfeNovoItemPeloUltimo(TfmManNot *ed)
{
    ed->FatPe2->last();
    ed->grPe2->setFocus();
    nfeTecla(Qt::Key_Return); // the item into change, the focus in its quantity
    for (int i = 0; i < 5 && QApplication::focusWidget() && ed->Panel3->isAncestorOf(QApplication::focusWidget())
                    && QApplication::focusWidget() != ed->EdCodGru;
         ++i)
        nfeTecla(Qt::Key_Return);
    return ed->FatPe2->state() == Query::Insert && QApplication::focusWidget() == ed->EdCodGru;
}

/// Answers the price-table choice: `tabela` 1 to 5, or 0 for Esc; `linhas` gets what it listed.
void nfeEscolheTabela(int tabela, QString *linhas)
{
    ModalRunner::enqueue([=](QDialog *d) {
        auto *t = qobject_cast<TfmPsqTab *>(d);
        QVERIFY(t);
        if (linhas)
            for (int i = 0; i < 5; ++i)
                *linhas += t->StrTab->item(i, 0)->text() + QLatin1Char('=') + t->StrTab->item(i, 1)->text().trimmed()
                    + QLatin1Char(';');
        if (tabela == 0) {
            QTest::keyClick(t->StrTab, Qt::Key_Escape);
            return;
        }
        t->StrTab->setCurrentCell(tabela - 1, 0);
        QTest::keyClick(t->StrTab, Qt::Key_Return);
    });
}

/// Group, subgroup and item typed into the new item, each box left with Enter.
void nfeCodigos(const char *gru, const char *sub, const char *pro)
{
    for (const char *c : {gru, sub, pro}) {
        nfeDigita(QString::fromLatin1(c));
        nfeTecla(Qt::Key_Return);
    }
}
} // namespace

void TestNfe::itemComTabelaDePreco_data()
{
    QTest::addColumn<int>("tabela"); // 0: Esc
    QTest::newRow("tabela 3") << 3;
    QTest::newRow("nenhuma tabela") << 0;
}

/// A new item's quantity offers its price tables: one taken sets the unit and net price and
/// jumps to the price; Esc keeps the focus on the quantity.
void TestNfe::itemComTabelaDePreco()
{
    QFETCH(int, tabela);
    TfmManNot *ed = abreNaGrade(VarianteNota::NFe);
    QVERIFY(ed);
    QVERIFY(nfeNovoItemPeloUltimo(ed));
    nfeCodigos("4", "1", "2");
    QCOMPARE(ed->FatPe2->value(QStringLiteral("DESPE2")).toString(),
             QStringLiteral("AMOXICILINA 500MG CX 21 CAPS").leftJustified(40) + QStringLiteral(" MED-0002"));
    QString linhas;
    nfeEscolheTabela(tabela, &linhas);
    nfeDigita(QStringLiteral("10"));
    nfeTecla(Qt::Key_Return);
    QCOMPARE(linhas, QStringLiteral("TABELA 01=19,9000;TABELA 02=19,5000;TABELA 03=19,0000;TABELA 04=18,5000;TABELA 05=18,0000;"));
    if (tabela == 0) {
        QCOMPARE(ed->focusWidget(), static_cast<QWidget *>(ed->EdQtpPe2));
        return;
    }
    QCOMPARE(ed->FatPe2->value(QStringLiteral("VLUPE2")).toDouble(), 19.0);
    QCOMPARE(ed->FatPe2->value(QStringLiteral("VLQPE2")).toDouble(), 19.0);
    QCOMPARE(ed->FatPe2->value(QStringLiteral("TOTPE2")).toDouble(), 190.0);
    QCOMPARE(ed->focusWidget(), static_cast<QWidget *>(ed->EdVluPe2));
    // The price left unchanged neither recomputes the line nor asks for a rate.
    nfeTecla(Qt::Key_Return);
    QCOMPARE(ed->focusWidget(), static_cast<QWidget *>(ed->EdIpiPe2));
}

/// The NF-e chain by keys on the NF-e demo company: F4 on a release, the editor with the billing
/// address refreshed and the fixed discount, a new item priced from its price table and posted,
/// its lots and medicine lots, Delete deleting nothing, F12 to the indicators and the first step.
void TestNfe::cadeiaPorTeclas()
{
    Database::exec(QStringLiteral("update FatPar set VAL_DESCONTO = 5"));
    Database::exec(QStringLiteral("update FinCli set ENFCLI = 'DAS ACACIAS' where CodCli = 401"));
    m_lista = nfeListaDe(VarianteNota::NFe, false);
    TfmManNot *ed = nfeF4(*m_lista, 2001);
    QVERIFY(ed);
    QCOMPARE(ed->FatPed->value(QStringLiteral("ENFCLI")).toString(), QStringLiteral("DAS ACACIAS"));
    // Order 2001 is CIF: the issuer's freight.
    QCOMPARE(ed->EdModFrt->currentText(), QStringLiteral("0 - Contratação do Frete por conta do Remetente (CIF)"));
    QCOMPARE(ed->pnNomEmp->text(), QStringLiteral("DEMO NFE"));
    QVERIFY(nfeSaiCabecalho(ed));
    QCOMPARE(nfeValor(QStringLiteral("select ENFCLI from FatPed where CodEmp = 40 and NumRes = 2001")).toString(),
             QStringLiteral("DAS ACACIAS"));

    // The fixed discount: shown, not typed, written when the panel is left.
    nfeTecla(Qt::Key_V, Qt::ControlModifier);
    QVERIFY(ed->pnDscNot->isVisible());
    QVERIFY(FieldBinding::of(ed->EdDscNot)->isReadOnly());
    nfeTecla(Qt::Key_Return);
    QTRY_COMPARE(nfeValor(QStringLiteral("select DSCNOT from FatPed where CodEmp = 40 and NumRes = 2001")).toDouble(), 5.0);
    ed->grPe2->setFocus();

    // A new item from its price table, posted by Enter through its boxes.
    const NfeRoad road = nfeRoad(VarianteNota::NFe);
    const int itens = nfeItens(road);
    QVERIFY(nfeNovoItemPeloUltimo(ed));
    nfeCodigos("4", "1", "2");
    nfeEscolheTabela(2, nullptr);
    nfeDigita(QStringLiteral("4"));
    nfeTecla(Qt::Key_Return);
    for (int i = 0; i < 3; ++i) // price, IPI, ICMS
        nfeTecla(Qt::Key_Return);
    QCOMPARE(nfeItens(road), itens + 1);
    QSqlQuery q = Database::exec(QStringLiteral("select VLUPE2, QTPPE2, DESPE2, SEQPE2 from FatPe2"
                                                " where CodEmp = 40 and NumRes = 2001 and CodGru = '004' and CodPro = '00002'"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toDouble(), 19.5);
    QCOMPARE(q.value(1).toDouble(), 4.0);
    QVERIFY(q.value(2).toString().endsWith(QLatin1String(" MED-0002")));
    const int seqPe2 = q.value(3).toInt();
    QCOMPARE(ed->FatPe2->state(), Query::Insert); // the next new item
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(ed->EdCodGru));

    // Back to the grid, onto the item posted: its lots by the editor's button.
    nfeTecla(Qt::Key_Escape);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(ed->grPe2));
    QVERIFY(ed->FatPe2->locate(QStringLiteral("SEQPE2"), seqPe2));
    TfmLote::Escopo escopo;
    Respostas::responde([&](QDialog *d) {
        auto *f = qobject_cast<TfmLote *>(d);
        QVERIFY(f);
        QCOMPARE(f->windowTitle(), QStringLiteral("Lotes. ") + ed->FatPe2->value(QStringLiteral("DESPE2")).toString().trimmed());
        escopo = f->escopo();
        f->DBGrid1->setFocus();
        QTest::keyClick(f->DBGrid1, Qt::Key_Down);
        nfeDigitaLote(*f, QStringLiteral("LOTE-A1"), QStringLiteral("4"));
        QTest::keyClick(f->EdNLote, Qt::Key_F12);
    });
    QTest::mouseClick(ed->Button1, Qt::LeftButton);
    QCOMPARE(nfeValor(QStringLiteral("select NLOTE || '/' || SEQPE2 from FATPED_LOTE")).toString(),
             QStringLiteral("LOTE-A1/%1").arg(seqPe2));
    // Its medicine lots: the second configuration of the dialog, on the same item.
    {
        TfmLote med(TfmLote::Tipo::Medicamento, ed);
        med.DescricaoItem = ed->FatPe2->value(QStringLiteral("DESPE2")).toString();
        med.Abre(escopo);
        med.show();
        nfeAtiva(med.DBGrid1)->setFocus();
        QTest::keyClick(med.DBGrid1, Qt::Key_Down);
        nfeDigitaLote(med, QStringLiteral("MED-77"), QStringLiteral("4"));
        QTest::keyClick(med.EdNLote, Qt::Key_Escape);
        QCOMPARE(med.Label1->text(), QStringLiteral("Quantidade de Lotes:  001"));
    }
    QCOMPARE(nfeValor(QStringLiteral("select NLOTE || '/' || SEQPE2 from FATPED_MED")).toString(),
             QStringLiteral("MED-77/%1").arg(seqPe2));

    // Delete on the grid deletes nothing.
    nfeAtiva(ed->grPe2)->setFocus();
    nfeTecla(Qt::Key_Delete);
    QCOMPARE(nfeItens(road), itens + 1);

    // F12: the operation indicators, then the first step.
    QString passo;
    RespondeIndicadores();
    ModalRunner::enqueue([&](QDialog *d) {
        passo = QString::fromLatin1(d->metaObject()->className());
        d->reject();
    });
    nfeTecla(Qt::Key_F12);
    QCOMPARE(passo, QStringLiteral("TfmManNt1"));
}

void TestNfe::diferencasDaEntrada_data()
{
    QTest::addColumn<VarianteNota>("variante");
    QTest::addColumn<QStringList>("titulos");
    QTest::addColumn<bool>("precoLiquido"); // net price box instead of CFOP and classification
    QTest::addColumn<bool>("gravaFiscais"); // CFOP and substitution columns written
    QTest::addColumn<QString>("outrasDespesas");
    QTest::newRow("papel") << VarianteNota::Papel
                           << QStringList{"Nosso Código", " ", " ", "CFOP", "Cl. Fisc.", "ST1", "ST2", "Quantidade",
                                          "Valor Unit", "IPI", "ICMS", "Total Item"}
                           << false << true << "TOTDES";
    QTest::newRow("nfe") << VarianteNota::NFe
                         << QStringList{"Nosso Código", " ", " ", "Quantidade", "Preço Unit", "IPI", "ICMS", "ST1", "ST2",
                                        "Valor Liq", "Total Item"}
                         << true << false << "TOTOUTDESP";
}

void TestNfe::diferencasDaEntrada()
{
    QFETCH(VarianteNota, variante);
    QFETCH(QStringList, titulos);
    QFETCH(bool, precoLiquido);
    QFETCH(bool, gravaFiscais);
    QFETCH(QString, outrasDespesas);
    TfmManNot *ed = abreNaGrade(variante);
    QVERIFY(ed);
    QStringList t;
    for (int c = 0; c < ed->grPe2->model()->columnCount(); ++c)
        t << ed->grPe2->model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(t, titulos);
    QCOMPARE(ed->EdVlqPe2->isVisibleTo(ed), precoLiquido);
    QCOMPARE(ed->EdCodCfo->isVisibleTo(ed), !precoLiquido);
    QCOMPARE(ed->EdClsIpi->isVisibleTo(ed), !precoLiquido);
    for (const char *c : EntradaItemNota::ColunasFiscais)
        QCOMPARE(ed->FatPe2->field(QString::fromLatin1(c)).isReadOnly(), !gravaFiscais);
    QVERIFY(ed->totais.contains(outrasDespesas));
    // The NF-e grid's rates are centred.
    const QModelIndex icms = ed->grPe2->model()->index(0, titulos.indexOf(QStringLiteral("ICMS")));
    QStyleOptionViewItem opcao;
    opcao.initFrom(ed->grPe2);
    const auto *delegado = qobject_cast<const QStyledItemDelegate *>(ed->grPe2->itemDelegateForIndex(icms));
    QVERIFY(delegado);
    QCOMPARE(delegado != ed->grPe2->itemDelegate(), precoLiquido);
    QCOMPARE(ed->totais.size(), 10);
    // Every grid cell shows its whole value.
    for (int c = 0; c < ed->grPe2->model()->columnCount(); ++c)
        for (int r = 0; r < ed->grPe2->model()->rowCount(); ++r) {
            const QString texto = ed->grPe2->model()->index(r, c).data().toString();
            QVERIFY2(ed->grPe2->fontMetrics().horizontalAdvance(texto) <= ed->grPe2->columnWidth(c), qPrintable(texto));
        }
}

void TestNfe::setaNaUltimaLinha_data()
{
    QTest::addColumn<VarianteNota>("variante");
    QTest::addColumn<bool>("novoItem");
    QTest::newRow("papel: novo item") << VarianteNota::Papel << true;
    QTest::newRow("nfe: nada") << VarianteNota::NFe << false;
}

void TestNfe::setaNaUltimaLinha()
{
    QFETCH(VarianteNota, variante);
    QFETCH(bool, novoItem);
    TfmManNot *ed = abreNaGrade(variante);
    QVERIFY(ed);
    ed->FatPe2->last();
    nfeTecla(Qt::Key_Down);
    QCOMPARE(ed->FatPe2->state() == Query::Insert, novoItem);
    QCOMPARE(QApplication::focusWidget() == ed->EdCodGru, novoItem);
}

void TestNfe::bloqueioDeAlteracao_data()
{
    QTest::addColumn<VarianteNota>("variante");
    QTest::addColumn<QString>("nAltFat");
    QTest::addColumn<bool>("altera");
    QTest::newRow("papel ignora o bloqueio") << VarianteNota::Papel << "*" << true;
    QTest::newRow("nfe bloqueada") << VarianteNota::NFe << "*" << false;
    QTest::newRow("nfe livre") << VarianteNota::NFe << "" << true;
}

/// D and Enter on an item open it for change unless the NF-e road's parameter forbids it; Enter
/// takes the person into the item's quantity on the NF-e road, the paper editor keeps the grid.
void TestNfe::bloqueioDeAlteracao()
{
    QFETCH(VarianteNota, variante);
    QFETCH(QString, nAltFat);
    QFETCH(bool, altera);
    TfmManNot *ed = abreNaGrade(variante);
    QVERIFY(ed);
    // Set while the editor is open: the key reads it.
    Database::exec(QStringLiteral("update FatPar set N_ALT_FAT = :v"), {{QStringLiteral("v"), nAltFat}});
    ed->FatPe2->first();
    nfeTecla(Qt::Key_D);
    QCOMPARE(ed->EdDesPe2->isEnabled(), altera);
    QCOMPARE(ed->FatPe2->state() == Query::Edit, altera);
    if (altera) {
        nfeTecla(Qt::Key_Escape);
        QCOMPARE(ed->FatPe2->state(), Query::Browse);
    }
    ed->grPe2->setFocus();
    nfeTecla(Qt::Key_Return);
    QCOMPARE(ed->EdQtpPe2->isEnabled(), altera);
    QCOMPARE(ed->FatPe2->state() == Query::Edit, altera);
    const bool naQuantidade = altera && variante == VarianteNota::NFe;
    QCOMPARE(QApplication::focusWidget(), naQuantidade ? static_cast<QWidget *>(ed->EdQtpPe2) : ed->grPe2);
}

void TestNfe::dicasAoSoltar_data()
{
    QTest::addColumn<VarianteNota>("variante");
    QTest::addColumn<bool>("estoqueNoPreco");
    QTest::addColumn<QString>("dicaAposFoco"); // focus moved without a key
    QTest::newRow("papel: ao entrar") << VarianteNota::Papel << true << "F4-Estoque";
    QTest::newRow("nfe: ao soltar") << VarianteNota::NFe << false << "D-Descrição/Obs F4-Estoque";
}

/// The paper editor updates hint line and stock panel on entering a control, the NF-e editor
/// on the release of a key or of the mouse button in it.
void TestNfe::dicasAoSoltar()
{
    QFETCH(VarianteNota, variante);
    QFETCH(bool, estoqueNoPreco);
    QFETCH(QString, dicaAposFoco);
    TfmManNot *ed = abreNaGrade(variante);
    QVERIFY(ed);
    ed->FatPe2->first();
    // The item into change: the paper editor by Enter (its grid keeps the focus); on the NF-e
    // road without a key, so the focus reaches the quantity with no key released in it.
    if (variante == VarianteNota::NFe) {
        ed->grPe2->setFocus();
        QTest::keyRelease(ed->grPe2, Qt::Key_Shift); // the grid's hint
        ed->AlteraItem();
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(ed->EdQtpPe2));
    } else
        nfeTecla(Qt::Key_Return);
    QCOMPARE(ed->LbText->text(), QStringLiteral("D-Descrição/Obs F4-Estoque"));
    ed->EdQtpPe2->setFocus(); // entered, no key yet
    QCOMPARE(ed->LbText->text(), dicaAposFoco);
    QTest::keyRelease(ed->EdQtpPe2, Qt::Key_Shift);
    QCOMPARE(ed->LbText->text(), QStringLiteral("F4-Estoque"));
    QCOMPARE(ed->SelecionaItem, QStringLiteral("N"));
    QVERIFY(ed->pnEstoque->isVisible());
    nfeTecla(Qt::Key_Return); // to the price
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(ed->EdVluPe2));
    QCOMPARE(ed->pnEstoque->isVisible(), estoqueNoPreco);
    // A click in the grid (the mouse released there).
    nfeTecla(Qt::Key_Escape);
    QTest::mouseClick(ed->grPe2->viewport(), Qt::LeftButton, {}, ed->grPe2->visualRect(ed->grPe2->model()->index(0, 0)).center());
    QCOMPARE(ed->LbText->text(), QStringLiteral("D-Descrição/Obs F4-Estoque"));
}

void TestNfe::taxasDoItem_data()
{
    QTest::addColumn<VarianteNota>("variante");
    QTest::addColumn<QString>("digitado"); // typed over the ICMS rate (empty: the box only passed)
    QTest::addColumn<QString>("mostrado"); // the box and the grid, once the box is reached
    QTest::addColumn<QString>("gravado");  // FatPe2.ICMPE2 after the item is posted
    QTest::newRow("nfe: taxa mantida") << VarianteNota::NFe << "" << "17,12" << "17.1234";
    QTest::newRow("nfe: taxa digitada como mostrada") << VarianteNota::NFe << "17,12" << "17,12" << "17.1234";
    QTest::newRow("nfe: taxa digitada") << VarianteNota::NFe << "12,5" << "17,12" << "12.5";
    QTest::newRow("nfe: terceira decimal arredondada") << VarianteNota::NFe << "12,555" << "17,12" << "12.56";
    QTest::newRow("papel: taxa mantida") << VarianteNota::Papel << "" << "17,1234" << "17.1234";
}

/// The rate boxes show the road's decimals (two on the NF-e road); an item posted after only
/// its quantity was changed keeps the rate it had, however many decimals it holds; a typed rate
/// is written as typed.
void TestNfe::taxasDoItem()
{
    QFETCH(VarianteNota, variante);
    QFETCH(QString, digitado);
    QFETCH(QString, mostrado);
    QFETCH(QString, gravado);
    const NfeRoad r = nfeRoad(variante);
    const QString item = QStringLiteral(" from FatPe2 where CodEmp = :e and NumRes = :n and NroPe2 = 1");
    const QVariantMap chave{{QStringLiteral("e"), r.codEmp}, {QStringLiteral("n"), r.numRes}};
    const auto icms = [&] {
        return nfeValor(QStringLiteral("select cast(ICMPE2 as varchar(20))") + item, chave).toString();
    };
    // The rates typed are ICMS rules of the company's state (the rule tables refuse any other).
    Database::exec(QStringLiteral("insert into EstIcm (ID_ESTICM, CODICM, TIPICM, NOMICM, PERICM, UFEMITENTE)"
                                  " values (90, 'T1250', 'Saida', 'TESTE 12,50', 12.5, 'SP')"));
    Database::exec(QStringLiteral("insert into EstIcm (ID_ESTICM, CODICM, TIPICM, NOMICM, PERICM, UFEMITENTE)"
                                  " values (91, 'T1256', 'Saida', 'TESTE 12,56', 12.56, 'SP')"));
    // The invoicing exists once the editor opened it.
    TfmManNot *ed = abreNaGrade(variante);
    QVERIFY(ed);
    Database::exec(QStringLiteral("update FatPe2 set ICMPE2 = 17.1234 where CodEmp = :e and NumRes = :n and NroPe2 = 1"),
                   chave);
    QCOMPARE(icms(), QStringLiteral("17.1234"));
    ed->FatPe2->refresh();
    ed->FatPe2->first();
    const int coluna = ed->grPe2->queryModel()->columnOf(QStringLiteral("ICMPE2"));
    QCOMPARE(ed->grPe2->model()->index(0, coluna).data().toString(), QStringLiteral("17,12"));
    ed->grPe2->setFocus();
    nfeTecla(Qt::Key_Return); // the item into change, the focus in its quantity on the NF-e road
    if (variante == VarianteNota::Papel)
        nfeTecla(Qt::Key_Return); // the paper editor's grid keeps it until a second Enter
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(ed->EdQtpPe2));
    nfeDigita(QStringLiteral("3"));
    for (int i = 0; i < 3; ++i) // quantity, price, IPI
        nfeTecla(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(ed->EdIcmPe2));
    QCOMPARE(ed->EdIcmPe2->text(), mostrado);
    if (!digitado.isEmpty())
        nfeDigita(digitado);
    nfeTecla(Qt::Key_Return); // the item posted
    QCOMPARE(ed->FatPe2->state(), Query::Browse);
    QCOMPARE(nfeValor(QStringLiteral("select QTPPE2") + item, chave).toDouble(), 3.0);
    QCOMPARE(icms().remove(QRegularExpression(QStringLiteral("\\.?0+$"))), gravado);
}

void TestNfe::consultaEstoqueDoItem_data()
{
    QTest::addColumn<VarianteNota>("variante");
    QTest::addColumn<QString>("ncm");
    QTest::addColumn<QString>("volumes");
    QTest::addColumn<QString>("classificacao"); // shown (after its leading blank)
    QTest::addColumn<QString>("volumesMostrados");
    QTest::newRow("nfe: NCM e volumes") << VarianteNota::NFe << "73181500" << "12" << "73181500" << "12,00";
    QTest::newRow("nfe: sem NCM, a classificação de saída") << VarianteNota::NFe << "" << "2,5" << "CLF-SAIDA" << "2,50";
    QTest::newRow("papel: NCM e volumes") << VarianteNota::Papel << "84818099" << "3" << "84818099" << "3,00";
}

/// F4 on an item of the editor opens the stock inquiry on that item, whose list carries the
/// item's NCM and volumes: each shown whole beside its label.
void TestNfe::consultaEstoqueDoItem()
{
    QFETCH(VarianteNota, variante);
    QFETCH(QString, ncm);
    QFETCH(QString, volumes);
    TfmManNot *ed = abreNaGrade(variante);
    QVERIFY(ed);
    ed->FatPe2->first();
    const ChaveItem item{ed->FatPe2->value(QStringLiteral("CODCLP")).toString().trimmed(),
                         ed->FatPe2->value(QStringLiteral("CODGRU")).toString().trimmed(),
                         ed->FatPe2->value(QStringLiteral("CODSUB")).toString().trimmed(),
                         ed->FatPe2->value(QStringLiteral("CODPRO")).toString().trimmed()};
    Database::exec(QStringLiteral("update EstPro set CODNCM = :ncm, QTDVOL = :vol, CLFSAI = 'CLF-SAIDA'"
                                  " where CodClp = :clp and CodGru = :gru and CodSub = :sub and CodPro = :pro"),
                   {{QStringLiteral("ncm"), ncm}, {QStringLiteral("vol"), volumes.replace(QLatin1Char(','), QLatin1Char('.'))},
                    {QStringLiteral("clp"), item.CodClp}, {QStringLiteral("gru"), item.CodGru},
                    {QStringLiteral("sub"), item.CodSub}, {QStringLiteral("pro"), item.CodPro}});
    ChaveItem mostrado;
    QString classificacao, volumesMostrados;
    QStringList rotulos, cortados;
    ModalRunner::enqueue([&](QDialog *d) {
        auto *est = qobject_cast<TfmPsqEst *>(d);
        QVERIFY(est);
        mostrado = est->itemAtual();
        classificacao = est->texto(QStringLiteral("EdClfSai")).trimmed();
        volumesMostrados = est->texto(QStringLiteral("EdQtdVol")).trimmed();
        for (const QLabel *l : est->findChildren<QLabel *>())
            rotulos << l->text();
        for (const char *c : {"EdClfSai", "EdQtdVol", "EdNumPro", "EdSaiIpi", "EdCodSt1"}) {
            const QLineEdit *e = est->caixa(QString::fromLatin1(c));
            if (!e->isVisible() || e->fontMetrics().horizontalAdvance(e->text()) > e->contentsRect().width() - 4)
                cortados << QString::fromLatin1(c);
        }
        d->reject();
    });
    ed->grPe2->setFocus();
    nfeTecla(Qt::Key_F4);
    QCOMPARE(mostrado, item);
    QTEST(classificacao, "classificacao");
    QTEST(volumesMostrados, "volumesMostrados");
    for (const char *r : {"Classificação Fiscal :", "Quantidade de Volumes", "Origem do Produto:", "Part Number :", "IPI :"})
        QVERIFY2(rotulos.contains(QString::fromUtf8(r)), r);
    QCOMPARE(cortados, QStringList());
}

void TestNfe::estoqueDoItemAlterado_data()
{
    QTest::addColumn<VarianteNota>("variante");
    QTest::newRow("papel") << VarianteNota::Papel;
    QTest::newRow("nfe") << VarianteNota::NFe;
}

/// The stock panel of an item taken from the grid for change shows that item's stock; the next
/// item changed shows its own, and an item without a stock row in its company shows none.
void TestNfe::estoqueDoItemAlterado()
{
    QFETCH(VarianteNota, variante);
    TfmManNot *ed = abreNaGrade(variante);
    QVERIFY(ed);
    QStringList esperados;
    for (int nro : {1, 2}) {
        QVERIFY(ed->FatPe2->locate(QStringLiteral("NROPE2"), nro));
        const QVariantMap item{{QStringLiteral("e"), ed->FatPe2->value(QStringLiteral("CODEIT"))},
                               {QStringLiteral("clp"), ed->FatPe2->value(QStringLiteral("CODCLP"))},
                               {QStringLiteral("gru"), ed->FatPe2->value(QStringLiteral("CODGRU"))},
                               {QStringLiteral("sub"), ed->FatPe2->value(QStringLiteral("CODSUB"))},
                               {QStringLiteral("pro"), ed->FatPe2->value(QStringLiteral("CODPRO"))}};
        Database::exec(QStringLiteral("delete from EstQte where CodEmp = :e and CodClp = :clp and CodGru = :gru"
                                      " and CodSub = :sub and CodPro = :pro"),
                       item);
        if (nro == 1) {
            Database::exec(QStringLiteral("insert into EstQte (CODEMP, CODCLP, CODGRU, CODSUB, CODPRO, QTDQTE, QTRQTE,"
                                          " QTAQTE, QTDRMA) values (:e, :clp, :gru, :sub, :pro, 111, 11, 1, 0)"),
                           item);
            esperados << QStringLiteral("111,0000 11,0000 100,0000");
        } else {
            esperados << QStringLiteral("  ");
        }
    }
    QStringList mostrados;
    for (int nro : {1, 2}) {
        QVERIFY(ed->FatPe2->locate(QStringLiteral("NROPE2"), nro));
        ed->grPe2->setFocus();
        nfeTecla(Qt::Key_Return); // the item into change, the focus in its quantity on the NF-e road
        if (variante == VarianteNota::Papel)
            nfeTecla(Qt::Key_Return); // the paper editor's grid keeps it until a second Enter
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(ed->EdQtpPe2));
        QVERIFY(ed->pnEstoque->isVisible());
        mostrados << QStringList{ed->EdQtdIte->text().trimmed(), ed->EdQtrIte->text().trimmed(), ed->EdSldIte->text().trimmed()}
                         .join(QLatin1Char(' '));
        nfeTecla(Qt::Key_Escape);
        QCOMPARE(ed->FatPe2->state(), Query::Browse);
    }
    QCOMPARE(mostrados, esperados);
}

QUARVEL_TEST_MAIN(TestNfe)
#include "tst_nfe.moc"
