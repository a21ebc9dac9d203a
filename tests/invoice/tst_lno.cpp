// The released-orders list driven by keys on the demo database: search, restricted company
// mode, F4 (start invoicing, also from two desks at once), the editor-open guard, F2, F5 (the
// picking list against an expected page file) and F6.

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include "Respostas.h"
#include "SegundaConexao.h"
#include "TestDatabase.h"
#include "controls/ThGrid.h"
#include "editor_fixture.h"
#include "invoice/LiberacoesFaturamento.h"
#include "invoice/TfmManLno.h"
#include "invoice/TfmManNot.h"
#include "invoice/TfmManObp.h"
#include "notebase/TfrmIndicadores.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/textprint/TextPrintJob.h"
#include "platform/textprint/TextPrintOutput.h"
#include "platform/textprint/TextPrintSetup.h"
#include "platform/widgets/LookupCombo.h"
#include "platform/widgets/ModalRunner.h"
#include "services/Globais.h"
#include <QDialog>

namespace {
QString lnoDataDir() { return qEnvironmentVariable("QUARVEL_SOURCE_DIR") + QStringLiteral("/tests/invoice/data"); }

/// The demo's releases: 1001 to 1004 of the paper company (1), 2001 to 2003 of the NF-e one (40).
ChaveNota lnoChave(int numRes)
{
    return numRes > 2000 ? ChaveNota{40, QDate(2026, 12, 12), numRes, 1} : ChaveNota{1, QDate(2026, 12, 10), numRes, 1};
}

QString lnoSitLib(int numRes) { return LiberacoesFaturamento::situacao(lnoChave(numRes)); }

int lnoFaturamentos(int numRes)
{
    return Database::scalar(QStringLiteral("select count(*) from FatPed where CodEmp = :e and NumRes = :n"),
                            {{QStringLiteral("e"), lnoChave(numRes).codEmp}, {QStringLiteral("n"), numRes}})
        .toInt();
}

QList<int> lnoPedidos(Query &q)
{
    QList<int> r;
    for (int i = 0; i < q.recordCount(); ++i)
        r << q.valueAt(i, q.field(QStringLiteral("NUMRES")).index()).toInt();
    return r;
}

/// Moves the list to an order and gives the grid the focus.
void lnoVaiPara(TfmManLno &f, int numRes)
{
    QVERIFY(f.PedLib->locate(QStringLiteral("NUMRES"), numRes));
    f.grLib->setFocus();
}
} // namespace

Q_DECLARE_METATYPE(VarianteNota)

class TestLno : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void busca_data();
    void busca();
    void buscaSoDigitos();
    void empresaRestrita_data();
    void empresaRestrita();
    void f4IniciaFaturamentoEAbreEditor();
    void f12NoEditorSegueParaOsPassos();
    void outraEstrada_data();
    void outraEstrada();
    void f4Recusada_data();
    void f4Recusada();
    void f4DuasMesas();
    void f4EmpresaMudouDeEstrada_data();
    void f4EmpresaMudouDeEstrada();
    void f4OutraMesaJaIniciou();
    void guardaEditorAberto();
    void duasVariantesLadoALado();
    void f2RetornaLiberacao();
    void f2OutraMesaMudou_data();
    void f2OutraMesaMudou();
    void f6Observacoes();
    void f5Separacao();
    void separacaoSemParcelas();

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TfmManLno> m_form;
    TfmManLno &abre();
};

void TestLno::init()
{
    LimpaGlobais();
    m_db = std::make_unique<TestDatabase>(true);
    // The cases run on both roads keep the NF-e company's releases; the others read every
    // release of the paper company's demo alone.
    if (qstrcmp(QTest::currentTestFunction(), "f4Recusada") != 0 && qstrcmp(QTest::currentTestFunction(), "outraEstrada") != 0
        && qstrcmp(QTest::currentTestFunction(), "f4EmpresaMudouDeEstrada") != 0)
        SemPedidosDaEmpresaNFe();
    ContextoAtual().codEmp = 1;
    ContextoAtual().ufEmp = QStringLiteral("SP");
    TfmManLno::SaidaSeparacao() = TextOutputSettings();
    TfmManLno::SaidaSeparacao().kind = TextOutputSettings::File;
    TfmManLno::SaidaSeparacao().file = m_db->dir() + QStringLiteral("/separacao.txt");
}

void TestLno::cleanup()
{
    DescartaEditor();
    m_form.reset();
    ModalRunner::clear();
    Respostas::limpa();
    m_db.reset();
    LimpaGlobais();
}

TfmManLno &TestLno::abre()
{
    m_form = std::make_unique<TfmManLno>();
    m_form->show();
    return *m_form;
}

void TestLno::busca_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QList<int>>("pedidos");
    QTest::newRow("vazio lista todos") << "" << QList<int>{1001, 1002, 1003, 1004};
    QTest::newRow("um pedido") << "1002" << QList<int>{1002};
    QTest::newRow("inexistente") << "999" << QList<int>{};
    QTest::newRow("longo demais") << "99999999999999" << QList<int>{};
}

void TestLno::busca()
{
    QFETCH(QString, texto);
    QFETCH(QList<int>, pedidos);
    TfmManLno &f = abre();
    f.EdPsqNumRes->setText(texto);
    QTest::mouseClick(f.bAtualizar, Qt::LeftButton);
    QCOMPARE(lnoPedidos(*f.PedLib), pedidos);
}

void TestLno::buscaSoDigitos()
{
    TfmManLno &f = abre();
    f.EdPsqNumRes->setFocus();
    QTest::keyClicks(f.EdPsqNumRes, "10'0 3");
    QCOMPARE(f.EdPsqNumRes->text(), QStringLiteral("1003"));
    QTest::mouseClick(f.bAtualizar, Qt::LeftButton);
    QCOMPARE(lnoPedidos(*f.PedLib), QList<int>{1003});
    QCOMPARE(f.pnCodCli->text(), QStringLiteral(" Código do Cliente : 0000104"));
}

void TestLno::empresaRestrita_data()
{
    QTest::addColumn<QString>("flgDel");
    QTest::addColumn<int>("seqImp");
    QTest::addColumn<int>("codFil");
    QTest::addColumn<int>("linhas");
    QTest::newRow("modo normal") << "" << 0 << 0 << 4;
    QTest::newRow("restrito, so a empresa 1") << "*" << 1 << 0 << 4;
    QTest::newRow("restrito, outra empresa") << "*" << 2 << 0 << 0;
    QTest::newRow("restrito, filiais; 1 nao e filial") << "*" << 0 << 0 << 0;
    QTest::newRow("restrito, filiais; 1 e filial") << "*" << 0 << 5 << 4;
}

void TestLno::empresaRestrita()
{
    QFETCH(QString, flgDel);
    QFETCH(int, seqImp);
    QFETCH(int, codFil);
    QFETCH(int, linhas);
    Database::exec(QStringLiteral("update GerPar set FlgDel = :f, SeqImp = :s"),
                   {{QStringLiteral("f"), flgDel.isEmpty() ? QVariant() : QVariant(flgDel)}, {QStringLiteral("s"), seqImp}});
    Database::exec(QStringLiteral("update GerEmp set CodFil = :c where CodEmp = 1"), {{QStringLiteral("c"), codFil}});
    TfmManLno &f = abre();
    QCOMPARE(f.PedLib->recordCount(), linhas);
}

void TestLno::f4IniciaFaturamentoEAbreEditor()
{
    TfmManLno &f = abre();
    lnoVaiPara(f, 1001);
    QTest::keyClick(f.grLib, Qt::Key_F4);
    QCOMPARE(lnoSitLib(1001), QStringLiteral("Faturando"));
    QCOMPARE(lnoFaturamentos(1001), 1);
    QVERIFY(m_form->editorAberto());
    QCOMPARE(f.SeqFatSel, 1);
    QCOMPARE(f.NumResSel, 1001);
    // The list holds only the chosen release, with its open invoicing below.
    QCOMPARE(lnoPedidos(*f.PedLib), QList<int>{1001});
    QCOMPARE(f.FatPed->recordCount(), 1);
    QCOMPARE(f.pnSitFat->text(), QStringLiteral("Nao Concluido"));
    // The editor shows the invoicing the database made, its totals exact.
    QCOMPARE(m_form->editorAberto()->FatPe2->recordCount(), 3);
    QCOMPARE(m_form->editorAberto()->totais.value(QStringLiteral("TOTFAT"))->text(),
             formatNumber(m_form->editorAberto()->FatPed->field(QStringLiteral("TOTFAT")).asDecimal(), QStringLiteral("###,###,##0.00")));
    QVERIFY(m_form->editorAberto()->FatPed->field(QStringLiteral("TOTFAT")).asDecimal() > Decimal());
    QCOMPARE(m_form->editorAberto()->pnNroPe2->text(), QStringLiteral("0001/0003"));

    // Esc in the editor asks to abandon; Sim removes the open invoicing and refreshes the list.
    Respostas::sim();
    QTest::keyClick(m_form->editorAberto()->grPe2, Qt::Key_Escape);
    QCOMPARE(Respostas::ultima().texto(), QStringLiteral("Deseja Realmente Abandonar a Emissão da Nota Fiscal ?"));
    QTRY_VERIFY(!m_form->editorAberto());
    QCOMPARE(lnoFaturamentos(1001), 0);
    QCOMPARE(f.FatPed->recordCount(), 0);
}

void TestLno::f12NoEditorSegueParaOsPassos()
{
    TfmManLno &f = abre();
    lnoVaiPara(f, 1001);
    QTest::keyClick(f.grLib, Qt::Key_F4);
    QVERIFY(m_form->editorAberto());
    QString passo;
    // The operation indicators of the header come first.
    ModalRunner::enqueue([](QDialog *d) {
        auto *ind = qobject_cast<TfrmIndicadores *>(d);
        QVERIFY(ind);
        ind->edIndicCF->setValue(0);
        ind->edIndicPresenca->setValue(1);
        ind->sbOkClick();
    });
    ModalRunner::enqueue([&](QDialog *d) {
        passo = QString::fromLatin1(d->metaObject()->className());
        d->reject();
    });
    m_form->editorAberto()->grPe2->setFocus();
    QTest::keyClick(m_form->editorAberto()->grPe2, Qt::Key_F12);
    QCOMPARE(passo, QStringLiteral("TfmManNt1"));
    // Leaving the steps without issuing keeps the editor open on its invoicing.
    QVERIFY(m_form->editorAberto());
    QCOMPARE(m_form->editorAberto()->EmissaoConcluida, QStringLiteral("N"));
}

void TestLno::outraEstrada_data()
{
    QTest::addColumn<VarianteNota>("variante");
    QTest::addColumn<int>("empresa");     ///< the road's company
    QTest::addColumn<QString>("outro");   ///< an order of the other kind's company
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("papel") << VarianteNota::Papel << 1 << "2001"
                           << "A Empresa 40 Emite NF-e: Fature o Pedido pela Emissão da NF-e.";
    QTest::newRow("nfe") << VarianteNota::NFe << 40 << "1001"
                         << "A Empresa 1 Emite Nota Fiscal em Papel: Fature o Pedido pela Emissão de Notas Fiscais.";
}

/// Each road lists only the orders of the companies of its kind; an order of the other kind,
/// searched for by its number, is not listed and the person is told which road invoices it.
void TestLno::outraEstrada()
{
    QFETCH(VarianteNota, variante);
    QFETCH(int, empresa);
    QFETCH(QString, outro);
    QFETCH(QString, mensagem);
    ContextoAtual().codEmp = empresa;
    m_form = std::make_unique<TfmManLno>(nullptr, variante);
    m_form->show();
    TfmManLno &f = *m_form;
    const int colEmp = f.PedLib->field(QStringLiteral("CODEMP")).index();
    QVERIFY(f.PedLib->recordCount() > 0);
    for (int i = 0; i < f.PedLib->recordCount(); ++i)
        QCOMPARE(f.PedLib->valueAt(i, colEmp).toInt(), empresa);
    f.EdPsqNumRes->setText(outro);
    Respostas::ok();
    QTest::mouseClick(f.bAtualizar, Qt::LeftButton);
    QCOMPARE(Respostas::mostradas().size(), 1);
    QCOMPARE(Respostas::ultima().texto(), mensagem);
    QCOMPARE(f.PedLib->recordCount(), 0);
    QVERIFY(!f.editorAberto());
    QCOMPARE(LiberacoesFaturamento::confereEstrada(outro.toInt() / 1000 == 2 ? 40 : 1, variante), mensagem);
}

void TestLno::f4Recusada_data()
{
    QTest::addColumn<VarianteNota>("variante");
    QTest::addColumn<int>("numRes");
    QTest::addColumn<QString>("situacao");
    QTest::addColumn<QString>("mensagem");
    const QString emAberto = QStringLiteral("Operação não Pode ser Realizada. Liberação do Pedido com Faturamento em Aberto. "
                                            "Verifique F3 para alterar NF.");
    QTest::newRow("papel: faturando") << VarianteNota::Papel << 1002 << "Faturando" << emAberto + QLatin1Char('[');
    // The NF-e list's text ends with the point.
    QTest::newRow("nfe: faturando") << VarianteNota::NFe << 2002 << "Faturando" << emAberto;
    // Invoiced meanwhile: the keyed re-query no longer finds it, and the action ends silently.
    QTest::newRow("papel: faturado") << VarianteNota::Papel << 1002 << "Faturado" << "";
    QTest::newRow("nfe: faturado") << VarianteNota::NFe << 2002 << "Faturado" << "";
}

void TestLno::f4Recusada()
{
    QFETCH(VarianteNota, variante);
    QFETCH(int, numRes);
    QFETCH(QString, situacao);
    QFETCH(QString, mensagem);
    // "Faturando" through the database's own road, so the release has its open invoicing. A
    // "Faturado" release is no longer listed: the list read it while it was "Concluido".
    const bool antes = situacao == QLatin1String("Faturando");
    auto muda = [&] {
        QCOMPARE(LiberacoesFaturamento::iniciaFaturamento(lnoChave(numRes)), LiberacoesFaturamento::Inicio::Iniciado);
        if (!antes)
            Database::exec(QStringLiteral("update PedLib set SitLib = 'Faturado' where NumRes = :n"), {{QStringLiteral("n"), numRes}});
    };
    if (antes)
        muda();
    ContextoAtual().codEmp = lnoChave(numRes).codEmp;
    m_form = std::make_unique<TfmManLno>(nullptr, variante);
    m_form->show();
    TfmManLno &f = *m_form;
    lnoVaiPara(f, numRes);
    if (!antes)
        muda();
    Respostas::ok();
    QTest::keyClick(f.grLib, Qt::Key_F4);
    QCOMPARE(Respostas::ultima().texto(), mensagem);
    if (mensagem.isEmpty()) {
        Respostas::limpa();
        QCOMPARE(f.PedLib->recordCount(), 0);
    }
    QVERIFY(!m_form->editorAberto());
    QCOMPARE(lnoSitLib(numRes), situacao);
    QCOMPARE(lnoFaturamentos(numRes), 1);
    if (situacao == QLatin1String("Faturando")) {
        // F3 opens the open invoicing instead.
        QTest::keyClick(f.grLib, Qt::Key_F3);
        QVERIFY(m_form->editorAberto());
        QCOMPARE(m_form->editorAberto()->FatPed->value(QStringLiteral("NUMRES")).toInt(), numRes);
    }
}

void TestLno::f4DuasMesas()
{
    using LiberacoesFaturamento::Inicio;
    QCOMPARE(LiberacoesFaturamento::iniciaFaturamento(lnoChave(1003)), Inicio::Iniciado);
    QCOMPARE(LiberacoesFaturamento::iniciaFaturamento(lnoChave(1003)), Inicio::Faturando);
    QCOMPARE(lnoFaturamentos(1003), 1);
    QCOMPARE(LiberacoesFaturamento::iniciaFaturamento({1, QDate(2026, 12, 10), 4711, 1}), Inicio::Outro);
}

void TestLno::f4EmpresaMudouDeEstrada_data()
{
    QTest::addColumn<VarianteNota>("variante");
    QTest::addColumn<int>("numRes");
    QTest::addColumn<bool>("muda");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("papel") << VarianteNota::Papel << 1001 << false << QString();
    QTest::newRow("nfe") << VarianteNota::NFe << 2001 << false << QString();
    QTest::newRow("papel: a empresa passou a emitir NF-e")
        << VarianteNota::Papel << 1001 << true << "A Empresa 1 Emite NF-e: Fature o Pedido pela Emissão da NF-e.";
    QTest::newRow("nfe: a empresa passou ao papel")
        << VarianteNota::NFe << 2001 << true
        << "A Empresa 40 Emite Nota Fiscal em Papel: Fature o Pedido pela Emissão de Notas Fiscais.";
}

void TestLno::f4EmpresaMudouDeEstrada()
{
    // The list read the release while its company issued on this road; the company's kind may
    // change before F4. The start reads the company with the release it writes: one reading and
    // one write, or the reading alone and nothing written.
    QFETCH(VarianteNota, variante);
    QFETCH(int, numRes);
    QFETCH(bool, muda);
    QFETCH(QString, mensagem);
    const ChaveNota c = lnoChave(numRes);
    ContextoAtual().codEmp = c.codEmp;
    m_form = std::make_unique<TfmManLno>(nullptr, variante);
    m_form->show();
    TfmManLno &f = *m_form;
    lnoVaiPara(f, numRes);
    if (muda)
        Database::exec(QStringLiteral("update GerEmp set FlgNfe = :f where CodEmp = :e"),
                       {{QStringLiteral("f"), variante == VarianteNota::NFe ? QStringLiteral("Nao") : QStringLiteral("Sim")},
                        {QStringLiteral("e"), c.codEmp}});
    if (muda) {
        Respostas::ok();
        const quint64 antes = Database::statementsRun();
        QTest::keyClick(f.grLib, Qt::Key_F4);
        QCOMPARE(Database::statementsRun() - antes, quint64(1));
        QCOMPARE(Respostas::ultima().texto(), mensagem);
        QVERIFY(!f.editorAberto());
        QCOMPARE(lnoSitLib(numRes), QStringLiteral("Concluido"));
        QCOMPARE(lnoFaturamentos(numRes), 0);
        // The start by itself, as the list asks it.
        QCOMPARE(LiberacoesFaturamento::iniciaFaturamento(c, variante), LiberacoesFaturamento::Inicio::OutraEstrada);
        QCOMPARE(lnoSitLib(numRes), QStringLiteral("Concluido"));
        return;
    }
    const quint64 antes = Database::statementsRun();
    QCOMPARE(LiberacoesFaturamento::iniciaFaturamento(c, variante), LiberacoesFaturamento::Inicio::Iniciado);
    QCOMPARE(Database::statementsRun() - antes, quint64(2));
    QCOMPARE(lnoSitLib(numRes), QStringLiteral("Faturando"));
    QCOMPARE(lnoFaturamentos(numRes), 1);
    // F4 on the list that still shows it "Concluido": told it is being invoiced, the list shows
    // the release alone as it now is, with its invoicing.
    Respostas::ok();
    QTest::keyClick(f.grLib, Qt::Key_F4);
    QVERIFY(Respostas::ultima().texto().contains(QStringLiteral("Faturamento em Aberto")));
    QVERIFY(!f.editorAberto());
    QCOMPARE(lnoPedidos(*f.PedLib), QList<int>{numRes});
    QCOMPARE(f.PedLib->value(QStringLiteral("SITLIB")).toString().trimmed(), QStringLiteral("Faturando"));
    QCOMPARE(f.FatPed->recordCount(), 1);
}

void TestLno::f4OutraMesaJaIniciou()
{
    // Both desks read the release while it was "Concluido"; the other desk presses F4 first.
    TfmManLno &f = abre();
    lnoVaiPara(f, 1001);
    QCOMPARE(LiberacoesFaturamento::iniciaFaturamento(lnoChave(1001)), LiberacoesFaturamento::Inicio::Iniciado);
    QCOMPARE(f.PedLib->value(QStringLiteral("SITLIB")).toString(), QStringLiteral("Concluido"));
    Respostas::ok();
    QTest::keyClick(f.grLib, Qt::Key_F4);
    QVERIFY(Respostas::ultima().texto().contains(QStringLiteral("Faturamento em Aberto")));
    QVERIFY(!m_form->editorAberto());
    QCOMPARE(lnoFaturamentos(1001), 1);
}

void TestLno::guardaEditorAberto()
{
    TfmManLno &f = abre();
    lnoVaiPara(f, 1001);
    QTest::keyClick(f.grLib, Qt::Key_F4);
    QVERIFY(m_form->editorAberto());
    QPointer<TfmManNot> editor = m_form->editorAberto();
    f.EdPsqNumRes->clear();
    f.bAtualizarClick();
    lnoVaiPara(f, 1002);
    // F4, F2 and F5 only bring the open editor forward: no dialog, nothing changes.
    for (Qt::Key k : {Qt::Key_F4, Qt::Key_F2, Qt::Key_F5, Qt::Key_F3})
        QTest::keyClick(f.grLib, k);
    QCOMPARE(Respostas::mostradas().size(), 0);
    QCOMPARE(m_form->editorAberto(), editor.data());
    QCOMPARE(lnoSitLib(1002), QStringLiteral("Concluido"));
    QVERIFY(!QFile::exists(TfmManLno::SaidaSeparacao().file));
    // The list does not close while the editor is open.
    Respostas::ok();
    QTest::keyClick(f.grLib, Qt::Key_Escape);
    QCOMPARE(Respostas::ultima().texto(), QStringLiteral("Existem Emissões de Nota em Andamento. Por Favor Feche o Formulario."));
    QVERIFY(f.isVisible());
}

namespace {
/// Company 33 issues NF-e and has one release of its own, order 3003 (a copy of 1003).
void lnoEmpresaNFe()
{
    Database::exec(QStringLiteral("update GerEmp set FlgNFe = 'Sim' where CodEmp = 33"));
    Database::exec(QStringLiteral(
        "insert into PedRes (CODEMP, DTERES, NUMRES, HRERES, UFERES, CODCLI, CODVEN, CODTRA, CODPFA, TIPPFA, MODPFA,"
        " FRTRES, TENCLI, ENDCLI, NUMCLI, BAICLI, CIDCLI, UFECLI, CEPCLI, QTPRES)"
        " select 33, DTERES, 3003, HRERES, UFERES, CODCLI, CODVEN, CODTRA, CODPFA, TIPPFA, MODPFA, FRTRES, TENCLI,"
        " ENDCLI, NUMCLI, BAICLI, CIDCLI, UFECLI, CEPCLI, QTPRES from PedRes where CODEMP = 1 and NUMRES = 1003"));
    Database::exec(QStringLiteral("insert into PedRe3 (CODEMP, DTERES, NUMRES, NRORE3, PRARE3)"
                                  " select 33, DTERES, 3003, NRORE3, PRARE3 from PedRe3 where CODEMP = 1 and NUMRES = 1003"));
    Database::exec(QStringLiteral(
        "insert into PedLib (CODEMP, DTERES, NUMRES, SEQLIB, DTELIB, HRELIB, TOTLIB, TOTIPI, TOTGER, QTSLIB, CODCLI,"
        " PEDTIP, SITLIB) select 33, DTERES, 3003, SEQLIB, DTELIB, HRELIB, TOTLIB, TOTIPI, TOTGER, QTSLIB, CODCLI,"
        " PEDTIP, SITLIB from PedLib where CODEMP = 1 and NUMRES = 1003"));
    Database::exec(QStringLiteral(
        "insert into PedLb2 (CODEMP, DTERES, NUMRES, SEQLIB, SEQLB2, CODCLP, CODGRU, CODSUB, CODPRO, DESLB2, ULTQTS,"
        " VLULB2, VLQLB2, TOTLB2) select 33, DTERES, 3003, SEQLIB, SEQLB2, CODCLP, CODGRU, CODSUB, CODPRO, DESLB2,"
        " ULTQTS, VLULB2, VLQLB2, TOTLB2 from PedLb2 where CODEMP = 1 and NUMRES = 1003"));
}

/// A list working for one company only (the restricted mode of its login).
std::unique_ptr<TfmManLno> lnoListaDaEmpresa(VarianteNota variante, int codEmp)
{
    ContextoLogin c = ContextoAtual();
    c.codEmp = codEmp;
    c.flgDel = QStringLiteral("Sim");
    c.seqImp = codEmp;
    ContextoAtual() = c;
    auto f = std::make_unique<TfmManLno>(nullptr, variante);
    f->show();
    return f;
}
} // namespace

void TestLno::duasVariantesLadoALado()
{
    lnoEmpresaNFe();
    auto papel = lnoListaDaEmpresa(VarianteNota::Papel, 1);
    auto nfe = lnoListaDaEmpresa(VarianteNota::NFe, 33);
    QCOMPARE(papel->objectName(), QStringLiteral("fmManLno"));
    QCOMPARE(nfe->objectName(), QStringLiteral("fmManLno_NFE"));
    // Each list reads the releases of its own login's company.
    QCOMPARE(lnoPedidos(*papel->PedLib), (QList<int>{1001, 1002, 1003, 1004}));
    QCOMPARE(lnoPedidos(*nfe->PedLib), QList<int>{3003});

    // F4 on both: two editors at once, each of its list's variant and company.
    lnoVaiPara(*papel, 1001);
    QTest::keyClick(papel->grLib, Qt::Key_F4);
    lnoVaiPara(*nfe, 3003);
    QTest::keyClick(nfe->grLib, Qt::Key_F4);
    QPointer<TfmManNot> edPapel = papel->editorAberto();
    QPointer<TfmManNot> edNFe = nfe->editorAberto();
    QVERIFY(edPapel && edNFe && edPapel != edNFe);
    QCOMPARE(edPapel->variante(), VarianteNota::Papel);
    QCOMPARE(edNFe->variante(), VarianteNota::NFe);
    QCOMPARE(edPapel->contexto().codEmp, 1);
    QCOMPARE(edNFe->contexto().codEmp, 33);
    QCOMPARE(edPapel->FatPed->value(QStringLiteral("NUMRES")).toInt(), 1001);
    QCOMPARE(edNFe->FatPed->value(QStringLiteral("CODEMP")).toInt(), 33);

    // Each guard brings its own editor forward and starts nothing.
    papel->bAtualizarClick();
    lnoVaiPara(*papel, 1002);
    QTest::keyClick(papel->grLib, Qt::Key_F4);
    QCOMPARE(Respostas::mostradas().size(), 0);
    QCOMPARE(papel->editorAberto(), edPapel.data());
    QCOMPARE(nfe->editorAberto(), edNFe.data());
    QCOMPARE(lnoSitLib(1002), QStringLiteral("Concluido"));

    // Abandoning the NF-e editor frees the NF-e list alone; its row is read again.
    Respostas::sim();
    QTest::keyClick(edNFe->grPe2, Qt::Key_Escape);
    QCOMPARE(Respostas::ultima().texto(), QStringLiteral("Deseja Realmente Abandonar a Emissão da Nota Fiscal ?"));
    QTRY_VERIFY(!edNFe);
    QVERIFY(!nfe->editorAberto());
    QCOMPARE(papel->editorAberto(), edPapel.data());
    QCOMPARE(Database::scalar(QStringLiteral("select count(*) from FatPed where CodEmp = 33")).toInt(), 0);
    QCOMPARE(lnoPedidos(*nfe->PedLib), QList<int>{3003});
    QCOMPARE(nfe->FatPed->recordCount(), 0);

    // The paper list still refuses to close; the NF-e list closes.
    Respostas::limpa();
    Respostas::ok();
    QTest::keyClick(papel->grLib, Qt::Key_Escape);
    QCOMPARE(Respostas::ultima().texto(), QStringLiteral("Existem Emissões de Nota em Andamento. Por Favor Feche o Formulario."));
    QVERIFY(papel->isVisible());
    QPointer<TfmManLno> listaNFe = nfe.release(); // it goes when it closes
    QTest::keyClick(listaNFe->grLib, Qt::Key_Escape);
    QTRY_VERIFY(!listaNFe);

    // Closing the paper editor frees the paper list.
    Respostas::sim();
    QTest::keyClick(edPapel->grPe2, Qt::Key_Escape);
    QTRY_VERIFY(!edPapel);
    QVERIFY(!papel->editorAberto());
    QCOMPARE(lnoFaturamentos(1001), 0);
}

void TestLno::f2RetornaLiberacao()
{
    QCOMPARE(LiberacoesFaturamento::iniciaFaturamento(lnoChave(1002)), LiberacoesFaturamento::Inicio::Iniciado);
    TfmManLno &f = abre();
    lnoVaiPara(f, 1002);
    Respostas::cancela();
    QTest::keyClick(f.grLib, Qt::Key_F2);
    QCOMPARE(Respostas::ultima().texto(), QStringLiteral("Confirma Retorno do Pedido para a Liberação ?"));
    QCOMPARE(lnoSitLib(1002), QStringLiteral("Faturando"));
    Respostas::ok();
    QTest::keyClick(f.grLib, Qt::Key_F2);
    QCOMPARE(lnoSitLib(1002), QStringLiteral("Nao Concluido"));
    QCOMPARE(lnoFaturamentos(1002), 0);
    QCOMPARE(f.PedLib->recordCount(), 0);
    QCOMPARE(f.focusWidget(), f.grLib);
    f.bAtualizarClick();
    QCOMPARE(lnoPedidos(*f.PedLib), (QList<int>{1001, 1003, 1004}));
}

void TestLno::f2OutraMesaMudou_data()
{
    QTest::addColumn<int>("pedido");
    QTest::addColumn<bool>("iniciadoAqui"); // this desk pressed F4 before the list was read
    QTest::addColumn<QStringList>("outraMesa");
    QTest::addColumn<QString>("situacao");
    QTest::addColumn<int>("faturamentos");
    // The other desk's invoicing, being edited there, is not removed under it.
    QTest::newRow("faturamento iniciado lá") << 1001 << false << QStringList{"SitLib = 'Faturando', PedTip = 1"}
                                             << "Faturando" << 1;
    // Returned and released again there: the release stays as the other desk left it.
    QTest::newRow("liberado de novo lá") << 1002 << true
                                         << QStringList{"SitLib = 'Nao Concluido'", "SitLib = 'Concluido'"}
                                         << "Concluido" << 0;
}

void TestLno::f2OutraMesaMudou()
{
    QFETCH(int, pedido);
    QFETCH(bool, iniciadoAqui);
    QFETCH(QStringList, outraMesa);
    QFETCH(QString, situacao);
    QFETCH(int, faturamentos);
    if (iniciadoAqui)
        QCOMPARE(LiberacoesFaturamento::iniciaFaturamento(lnoChave(pedido)), LiberacoesFaturamento::Inicio::Iniciado);
    TfmManLno &f = abre();
    lnoVaiPara(f, pedido);
    // The other desk changes the release while this one asks "Confirma Retorno ...".
    Respostas::responde([&](QDialog *d) {
        {
            SegundaConexao mesa;
            for (const QString &mudanca : outraMesa)
                mesa.executa(QStringLiteral("update PedLib set ") + mudanca
                             + QStringLiteral(" where CodEmp = 1 and DteRes = '2026-12-10' and NumRes = %1 and SeqLib = 1").arg(pedido));
        }
        d->findChild<QAbstractButton *>(QStringLiteral("sbOk"))->click();
    });
    Respostas::ok(); // the refusal
    QTest::keyClick(f.grLib, Qt::Key_F2);
    QCOMPARE(ModalRunner::pending(), 0);
    QCOMPARE(Respostas::ultima().texto(), LiberacoesFaturamento::mensagemLiberacaoAlterada());
    QCOMPARE(lnoSitLib(pedido), situacao);
    QCOMPARE(lnoFaturamentos(pedido), faturamentos);
    // The list shows the release as it is now.
    QCOMPARE(f.PedLib->value(QStringLiteral("SITLIB")).toString().trimmed(), situacao);
}

void TestLno::f6Observacoes()
{
    TfmManLno &f = abre();
    lnoVaiPara(f, 1001);
    QString texto;
    Respostas::responde([&texto](QDialog *d) {
        texto = d->findChild<QTextEdit *>(QStringLiteral("dbObsRes"))->toPlainText();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    QTest::keyClick(f.grLib, Qt::Key_F6);
    QCOMPARE(texto, QStringLiteral("ENTREGAR NO PERIODO DA MANHA"));
}

void TestLno::f5Separacao()
{
    Database::exec(QStringLiteral("update FinTra set TenTra = 'RUA', EndTra = 'DO PORTO', NumTra = '12', BaiTra = 'CENTRO', "
                                  "CidTra = 'SANTOS', CepTra = '11010000', PrtTra = '13', FonTra = '3222-1000' "
                                  "where CodTra = 1"));
    TfmManLno &f = abre();
    lnoVaiPara(f, 1001);
    Respostas::nao();
    QTest::keyClick(f.grLib, Qt::Key_F5);
    QCOMPARE(Respostas::ultima().texto(), QStringLiteral("Confirma Impressão do Pedido ?"));
    QVERIFY(!QFile::exists(TfmManLno::SaidaSeparacao().file));
    // The printer set-up comes next: cancelled, nothing is printed.
    Respostas::sim();
    Respostas::responde([](QDialog *d) {
        auto *setup = qobject_cast<TextPrintSetup *>(d);
        QVERIFY(setup);
        QTest::mouseClick(setup->bCancelar, Qt::LeftButton);
    });
    QTest::keyClick(f.grLib, Qt::Key_F5);
    QCOMPARE(ModalRunner::pending(), 0);
    QVERIFY(!QFile::exists(TfmManLno::SaidaSeparacao().file));
    Respostas::sim();
    Respostas::responde([](QDialog *d) {
        auto *setup = qobject_cast<TextPrintSetup *>(d);
        QVERIFY(setup);
        QTest::mouseClick(setup->bOk, Qt::LeftButton);
    });
    QTest::keyClick(f.grLib, Qt::Key_F5);
    QCOMPARE(ModalRunner::pending(), 0);
    QFile saida(TfmManLno::SaidaSeparacao().file);
    QVERIFY(saida.open(QIODevice::ReadOnly));
    const QByteArray escp = saida.readAll();
    // The page as text, compared with the expected page.
    TextPrintJob job(LiberacoesFaturamento::configuracaoSeparacao());
    job.open();
    LiberacoesFaturamento::compoeSeparacao(job, lnoChave(1001));
    job.close();
    QVERIFY(escp.contains("PEDIDO SEPARADO"));
    // The raw page holds what the layout places: the last digit of each item total, the whole
    // page number in 10 cpi, and the lines in bold 10 cpi in bold.
    const QByteArray esc("\x1b");
    QVERIFY(escp.contains("250,00"));
    QVERIFY(escp.contains("Total Item"));
    QVERIFY(escp.contains(esc + "P\x12" + "Pagina No. 001" + esc + "P\x0f"));
    QVERIFY(escp.contains(esc + "P\x12" + esc + "EPedido       :    1001" + esc + "F"));
    QVERIFY(escp.contains(esc + "E" + "INFORMACOES ADICIONAIS:" + esc + "F"));
    QVERIFY(escp.contains(esc + "W\x01" + "PEDIDO SEPARADO" + esc + "W"));
    QCOMPARE(job.cut(), 0);
    QFile esperado(lnoDataDir() + QStringLiteral("/separacao1001.txt"));
    const QByteArray obtido = TextPrint::pageText(job);
    if (!esperado.exists() && qEnvironmentVariableIsSet("QUARVEL_GRAVA_ESPERADO")) {
        QVERIFY(esperado.open(QIODevice::WriteOnly));
        esperado.write(obtido);
        esperado.close();
    }
    QVERIFY(esperado.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromLatin1(obtido), QString::fromLatin1(esperado.readAll()));
}

void TestLno::separacaoSemParcelas()
{
    // An order without instalments: no division by zero, an average term of 0.
    Database::exec(QStringLiteral("update PedRes set QtpRes = 0 where NumRes = 1004"));
    TextPrintJob job;
    job.open();
    LiberacoesFaturamento::compoeSeparacao(job, lnoChave(1004));
    job.close();
    const QString texto = QString::fromLatin1(TextPrint::pageText(job));
    QVERIFY(texto.contains(QStringLiteral("Prazo Medio : 0,00 Dias")));
    QVERIFY(texto.contains(QStringLiteral("Transportadora :       3 - ")));
}

QUARVEL_TEST_MAIN(TestLno)
#include "tst_lno.moc"
