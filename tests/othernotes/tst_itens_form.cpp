// The item area of the other-type note entry form driven by keys: items of classes "8", "9" and a
// product added, edited (Enter on the grid) and deleted (Delete on the grid), the header read again
// after every write, and Esc discarding an item being typed. Both variants run the same table.

#include <memory>

#include <QApplication>
#include <QHeaderView>
#include <QScopeGuard>
#include <QMdiSubWindow>
#include <QMdiArea>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableWidget>
#include <QTest>

#include "TestDatabase.h"
#include "itens_fixture.h"
#include "nfe/PedidoBanco.h"
#include "notes/ChaveNota.h"
#include "othernotes/PainelItensOutraNota.h"
#include "othernotes/RegistroOutrasNotas.h"
#include "othernotes/TfmManGer.h"
#include "othernotes/TfmManNge.h"
#include "platform/db/Query.h"
#include "services/ContextoLogin.h"
#include "services/Globais.h"
#include "platform/db/Database.h"
#include "controls/ThGrid.h"
#include "frame/TfmManPri.h"
#include "frame/TfmManPsqPadrao.h"
#include "controls/FocusColor.h"
#include "lookup/TfmAuxPesquisa.h"
#include "lookup/TfmPesquisaEntidade.h"
#include "lookup/TfmPsqEst.h"
#include "platform/widgets/ModalRunner.h"

using namespace outras;

Q_DECLARE_METATYPE(outras::VarianteItens)

namespace {

Decimal somaTotais()
{
    return Decimal::fromDouble(nota(QStringLiteral("SELECT COALESCE(SUM(TOTGE2), 0) FROM FatGe2")).toDouble(), 2);
}

void digita(QLineEdit *e, const QString &texto)
{
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, texto);
}

void enter(QWidget *w) { QTest::keyClick(w, Qt::Key_Return); }

} // namespace

class TstItensForm : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void incluiEditaExcluiPorTeclas_data();
    void incluiEditaExcluiPorTeclas();
    void escDescartaItem_data();
    void escDescartaItem();
    void consultaEstoqueEGrade_data();
    void consultaEstoqueEGrade();
    void produtoDaDemoPelaDescricao_data();
    void produtoDaDemoPelaDescricao();
    void extrasNFeChegamAoPedido();
    void referenciaPorCtrlR_data();
    void referenciaPorCtrlR();
    void impostosDigitados_data();
    void impostosDigitados();
    void enterNoFormularioDeEntrada();
    void caixaDeTotais_data();
    void caixaDeTotais();
    void entradaNFeCabeNaTela();
    void f12GuardaOItemDigitado_data();
    void f12GuardaOItemDigitado();
    void escNaGradeSai();
    void quantidadeComVirgula_data();
    void quantidadeComVirgula();
    void dicasDasTeclas_data();
    void dicasDasTeclas();
    void fechadaNaoMostraItem_data();
    void fechadaNaoMostraItem();
    void substituicaoDaRegraDoEstado_data();
    void substituicaoDaRegraDoEstado();

private:
    std::unique_ptr<TestDatabase> m_db;
};

void TstItensForm::init()
{
    m_db = std::make_unique<TestDatabase>(false, QString::fromLatin1(kFixture));
    ModalRunner::clear();
    ModalRunner::setStrict(true);
}

void TstItensForm::cleanup()
{
    ModalRunner::clear();
    m_db.reset();
}

void TstItensForm::incluiEditaExcluiPorTeclas_data()
{
    QTest::addColumn<VarianteItens>("variante");
    QTest::newRow("papel") << VarianteItens::Papel;
    QTest::newRow("nfe") << VarianteItens::NFe;
}

void TstItensForm::incluiEditaExcluiPorTeclas()
{
    QFETCH(VarianteItens, variante);
    PainelItensOutraNota p(variante);
    QSignalSpy gravou(&p, &PainelItensOutraNota::gravou);
    p.show();
    p.abre(kNota);
    // A note without items starts a new item at once.
    QVERIFY(p.editando());
    QVERIFY(p.EdCodClp->isEnabled());
    const auto confereCabecalho = [&](int itens) {
        QCOMPARE(p.itens()->cabecalho().qtiGer, itens);
        QCOMPARE(p.grGe2->rowCount(), itens);
        QCOMPARE(p.itens()->cabecalho().totIt1, somaTotais());
    };

    // Class 8: only the description and the remark; an empty description is refused.
    digita(p.EdCodClp, QStringLiteral("8"));
    enter(p.EdCodClp);
    QVERIFY(!p.EdQtpGe2->isEnabled());
    QVERIFY(p.EdDesGe2->isEnabled());
    QCOMPARE(p.item().value("CODPRO").toString(), QStringLiteral("88888"));
    ModalRunner::enqueue([](QDialog *d) { d->reject(); });
    enter(p.EdObsGe2);
    QCOMPARE(ModalRunner::pending(), 0);
    QCOMPARE(gravou.size(), 0);
    digita(p.EdDesGe2, QStringLiteral("TEXTO LIVRE"));
    enter(p.EdDesGe2);
    enter(p.EdObsGe2);
    QCOMPARE(gravou.size(), 1);
    confereCabecalho(1);
    // The next item starts at once.
    QVERIFY(p.editando());
    QCOMPARE(p.item().value("NROGE2").toInt(), 2);
    QCOMPARE(p.pnNroGe2->text(), QStringLiteral("0002/0002"));

    // Class 9: the fiscal and value fields and the description.
    digita(p.EdCodClp, QStringLiteral("9"));
    enter(p.EdCodClp);
    QVERIFY(p.EdQtpGe2->isEnabled());
    QVERIFY(!p.EdCodGru->isEnabled());
    digita(p.EdQtpGe2, QStringLiteral("2"));
    digita(p.EdVluGe2, QStringLiteral("3"));
    digita(p.EdDesGe2, QStringLiteral("SERVICO"));
    enter(p.EdObsGe2);
    QCOMPARE(gravou.size(), 2);
    confereCabecalho(2);

    // A product by its codes: padded, its description from the product.
    digita(p.EdCodClp, QStringLiteral("A"));
    enter(p.EdCodClp);
    digita(p.EdCodGru, QStringLiteral("1"));
    enter(p.EdCodGru);
    digita(p.EdCodSub, QStringLiteral("12"));
    enter(p.EdCodSub);
    digita(p.EdCodPro, QStringLiteral("7"));
    enter(p.EdCodPro);
    QCOMPARE(p.item().value("CODPRO").toString(), QStringLiteral("00007"));
    QCOMPARE(p.EdDesGe2->text(), QStringLiteral("PARAFUSO SEXTAVADO"));
    digita(p.EdQtpGe2, QStringLiteral("2"));
    digita(p.EdVluGe2, QStringLiteral("5"));
    enter(p.EdObsGe2);
    QCOMPARE(gravou.size(), 3);
    confereCabecalho(3);
    QCOMPARE(p.itens()->cabecalho().totIt1, Decimal::fromDouble(16, 2));

    // Esc leaves the new item; Enter on the grid opens the product again, its codes closed.
    QTest::keyClick(p.EdCodClp, Qt::Key_Escape);
    QVERIFY(!p.editando());
    p.grGe2->setCurrentCell(2, 0);
    enter(p.grGe2);
    QVERIFY(p.editando());
    QVERIFY(!p.EdCodPro->isEnabled());
    digita(p.EdQtpGe2, QStringLiteral("4"));
    enter(p.EdObsGe2);
    QCOMPARE(gravou.size(), 4);
    confereCabecalho(3);
    QCOMPARE(p.itens()->cabecalho().totIt1, Decimal::fromDouble(26, 2));

    // Delete on the grid removes the text line; the others move up.
    QTest::keyClick(p.EdCodClp, Qt::Key_Escape);
    p.grGe2->setCurrentCell(0, 0);
    QTest::keyClick(p.grGe2, Qt::Key_Delete);
    QCOMPARE(gravou.size(), 5);
    confereCabecalho(2);
    QCOMPARE(nota(QStringLiteral("SELECT COUNT(*) FROM FatGe2")).toInt(), 2);
    QCOMPARE(p.itens()->cabecalho().totIt1, Decimal::fromDouble(26, 2));
}

void TstItensForm::escDescartaItem_data() { incluiEditaExcluiPorTeclas_data(); }

void TstItensForm::escDescartaItem()
{
    QFETCH(VarianteItens, variante);
    PainelItensOutraNota p(variante);
    p.show();
    p.abre(kNota);
    digita(p.EdCodClp, QStringLiteral("9"));
    enter(p.EdCodClp);
    digita(p.EdDesGe2, QStringLiteral("NAO FICA"));
    QTest::keyClick(p.EdDesGe2, Qt::Key_Escape);
    QVERIFY(!p.editando());
    QVERIFY(!p.EdDesGe2->isEnabled());
    QCOMPARE(nota(QStringLiteral("SELECT COUNT(*) FROM FatGe2")).toInt(), 0);
}

void TstItensForm::consultaEstoqueEGrade_data()
{
    QTest::addColumn<VarianteItens>("variante");
    QTest::newRow("papel") << VarianteItens::Papel;
    QTest::newRow("nfe") << VarianteItens::NFe;
}

void TstItensForm::consultaEstoqueEGrade()
{
    QFETCH(VarianteItens, variante);
    // A product of class "1", the class the stock inquiry lists.
    TestDatabase::run(R"(
INSERT INTO EstClp (CODCLP) VALUES ('1');
INSERT INTO EstPro (CODCLP, CODGRU, CODSUB, CODPRO, DSCPRO, CODUNS, CODST1, CODST2, CODNCM, IPISAI, IPITSD, ICMSAI, ICMTSD)
  VALUES ('1', '001', '0012', '00009', 'PORCA', 'UN', '0', '00', '73181600', 'IPI05', 'Saida', 'ICM18', 'Saida');
INSERT INTO EstIte (CODEMP, CODCLP, CODGRU, CODSUB, CODPRO, VCPITE, VPFITE) VALUES (7, '1', '001', '0012', '00009', 4, 4);
INSERT INTO EstQte (CODEMP, CODCLP, CODGRU, CODSUB, CODPRO) VALUES (7, '1', '001', '0012', '00009');
)");
    PainelItensOutraNota p(variante);
    QSignalSpy totais(&p, &PainelItensOutraNota::totais);
    p.show();
    p.abre(kNota);
    QVERIFY(p.editando());
    // The first item typed after the items open is a product: its tax defaults read the
    // header's regime, so the header was read when the items opened.
    // F4 from the class box of an item being typed: the chosen item is taken, and the code
    // boxes' exits run at once (the product's description and tax defaults).
    QString modo;
    ModalRunner::enqueue([&](QDialog *d) {
        auto *est = qobject_cast<TfmPsqEst *>(d);
        QVERIFY(est);
        modo = est->ModoSelecao + est->CodClpFiltro;
        QVERIFY(est->Posiciona({QStringLiteral("1"), QStringLiteral("001"), QStringLiteral("0012"), QStringLiteral("00009")}));
        QTest::keyClick(est->grPro, Qt::Key_Return);
    });
    p.EdCodClp->setFocus();
    QTest::keyClick(p.EdCodClp, Qt::Key_F4);
    QCOMPARE(ModalRunner::pending(), 0);
    QCOMPARE(modo, QStringLiteral("S1"));
    QCOMPARE(p.item().value("CODPRO").toString(), QStringLiteral("00009"));
    QCOMPARE(p.item().value("DESGE2").toString(), QStringLiteral("PORCA"));
    QVERIFY(!p.EdCodPro->isEnabled());
    QVERIFY(p.EdQtpGe2->isEnabled());
    digita(p.EdQtpGe2, QStringLiteral("2"));
    enter(p.EdQtpGe2);
    digita(p.EdVluGe2, QStringLiteral("5"));
    QVERIFY(p.gravaItem());
    QCOMPARE(p.grGe2->rowCount(), 1);
    // From the grid F4 only shows the stock: nothing is taken; F5 opens the totals.
    QTest::keyClick(p.EdCodClp, Qt::Key_Escape);
    QVERIFY(!p.editando());
    ModalRunner::enqueue([&](QDialog *d) {
        modo = qobject_cast<TfmPsqEst *>(d)->ModoSelecao;
        d->reject();
    });
    QTest::keyClick(p.grGe2, Qt::Key_F4);
    QCOMPARE(modo, QStringLiteral("N"));
    QCOMPARE(p.grGe2->rowCount(), 1);
    QTest::keyClick(p.grGe2, Qt::Key_F5);
    QCOMPARE(totais.size(), 1);
}

/// The road a clerk takes on the demo: a new item proposes class "1", F3 in the class box finds
/// a product by the start of its description, and the codes' exits fill the item from the
/// product and the demo's rules (description, CFOP of the pattern, NCM, unit, rates, price).
void TstItensForm::produtoDaDemoPelaDescricao_data()
{
    QTest::addColumn<VarianteItens>("variante");
    QTest::addColumn<int>("empresa");
    QTest::addColumn<QString>("classe"); ///< typed over the proposed one; empty: kept
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("descricao");
    QTest::addColumn<QStringList>("esperado"); ///< class, group, sub, code, CFOP, NCM, unit
    QTest::addColumn<QString>("preco");
    QTest::addColumn<QString>("icms");
    QTest::addColumn<QString>("ipi");
    QTest::newRow("papel, classe proposta")
        << VarianteItens::Papel << 1 << QString() << QStringLiteral("PARAFUSO")
        << QStringLiteral("PARAFUSO AUTOATARRACHANTE 4,2 X 32")
        << QStringList{"1", "001", "0001", "00101", "5949", "73181500", "UN"} << QStringLiteral("0.22")
        << QStringLiteral("18") << QStringLiteral("5");
    QTest::newRow("papel, classe A") << VarianteItens::Papel << 1 << QStringLiteral("A") << QStringLiteral("DOBRADICA")
                                     << QStringLiteral("DOBRADICA 3 POL CROMADA")
                                     << QStringList{"A", "001", "0002", "00001", "5949", "83021000", "PC"}
                                     << QStringLiteral("7.45") << QStringLiteral("18") << QStringLiteral("8");
    QTest::newRow("nfe, classe proposta")
        << VarianteItens::NFe << 40 << QString() << QStringLiteral("DIPIRONA") << QStringLiteral("DIPIRONA 500MG CX 10 COMP")
        << QStringList{"1", "004", "0001", "00001", "5949", "30049099", "CX"} << QStringLiteral("0")
        << QStringLiteral("18") << QStringLiteral("5");
}

void TstItensForm::produtoDaDemoPelaDescricao()
{
    QFETCH(VarianteItens, variante);
    QFETCH(int, empresa);
    QFETCH(QString, classe);
    QFETCH(QString, texto);
    QFETCH(QString, descricao);
    QFETCH(QStringList, esperado);
    QFETCH(QString, preco);
    QFETCH(QString, icms);
    QFETCH(QString, ipi);
    m_db.reset();
    m_db = std::make_unique<TestDatabase>(true);
    DefinePausaPesquisaMs(0);
    // The demo's note of the company being entered, without items yet (0450).
    QSqlQuery q = Database::exec(QStringLiteral("SELECT DTEGER, NUMGER FROM FatGer WHERE CODEMP = :E AND SEQGER = :S"),
                                 {{QStringLiteral("E"), empresa},
                                  {QStringLiteral("S"), empresa == 1 ? QStringLiteral("1512202609100000100001")
                                                                     : QStringLiteral("1512202610200001100004")}});
    QVERIFY(q.next());
    const ChaveOutraNota chave{empresa, q.value(0).toDate(), q.value(1).toInt()};
    PainelItensOutraNota p(variante);
    p.show();
    p.abre(chave);
    QCOMPARE(p.EdCodClp->text(), QStringLiteral("1"));
    if (!classe.isEmpty())
        digita(p.EdCodClp, classe);
    ModalRunner::enqueue([&](QDialog *d) {
        auto *f = qobject_cast<TfmAuxPesquisa *>(d);
        QVERIFY(f);
        f->EdPsqTexto->setText(texto);
        QTest::keyClick(f->EdPsqTexto, Qt::Key_Return);
    });
    ModalRunner::enqueue([&](QDialog *d) {
        auto *l = qobject_cast<Pesquisa::Dialogo *>(d);
        QVERIFY(l);
        QVERIFY(l->consulta->locate(QStringLiteral("DSCPRO"), descricao));
        QTest::keyClick(l->Edpesquisa, Qt::Key_Return);
    });
    p.EdCodClp->setFocus();
    QTest::keyClick(p.EdCodClp, Qt::Key_F3);
    // No message came: the class, the codes and the product passed their checks.
    QCOMPARE(ModalRunner::pending(), 0);
    const QStringList colunas{"CODCLP", "CODGRU", "CODSUB", "CODPRO", "CODCFO", "CLSIPI", "CODUND"};
    QStringList obtido;
    for (const QString &c : colunas)
        obtido << p.item().value(c).toString();
    QCOMPARE(obtido, esperado);
    QCOMPARE(p.EdDesGe2->text(), descricao);
    // Read from its first word: the box is narrower than a long description.
    QCOMPARE(p.EdDesGe2->cursorPosition(), 0);
    QCOMPARE(p.item().value("VLUGE2").value<Decimal>(), *Decimal::parse(preco));
    QCOMPARE(p.item().value("ICMGE2").value<Decimal>(), *Decimal::parse(icms));
    QCOMPARE(p.item().value("IPIGE2").value<Decimal>(), *Decimal::parse(ipi));
    QCOMPARE(p.focusWidget(), p.EdQtpGe2);
    // The clerk types the quantity and stores the item; the row is kept as entered.
    digita(p.EdQtpGe2, QStringLiteral("10"));
    enter(p.EdQtpGe2);
    // No cost column named (the NF-e demo has no EstPar row): the clerk types the price.
    const QString precoFinal = preco == QLatin1String("0") ? QStringLiteral("5.52") : preco;
    if (preco == QLatin1String("0"))
        digita(p.EdVluGe2, precoFinal);
    enter(p.EdVluGe2);
    QVERIFY(p.gravaItem());
    QSqlQuery g = Database::exec(
        QStringLiteral("SELECT CODCFO, CLSIPI, CODUND, TOTGE2 FROM FatGe2 WHERE CODEMP = :E AND NUMGER = :N"),
        {{QStringLiteral("E"), empresa}, {QStringLiteral("N"), chave.numGer}});
    QVERIFY(g.next());
    QCOMPARE(g.value(0).toString().trimmed(), esperado.at(4));
    QCOMPARE(g.value(1).toString().trimmed(), esperado.at(5));
    QCOMPARE(g.value(2).toString().trimmed(), esperado.at(6));
    QCOMPARE(Decimal::fromDouble(g.value(3).toDouble(), 2), Decimal::parse(precoFinal)->multiplied(Decimal::fromDouble(10, 0), 2));
}

/// NF-e: the PIS and COFINS rates, the relief reason (open only for a tax situation that allows
/// one), the import values (open only for a CFOP "3...") and the item's code on the NF-e are typed
/// in the item boxes, stored with the item and read by the NF-e request; a situation without
/// relief stores the reason 0.
void TstItensForm::extrasNFeChegamAoPedido()
{
    TestDatabase::run("INSERT INTO FatPar (ID_FATPAR, CUSTOM_COD_DESC) VALUES (1, '1');");
    PainelItensOutraNota p(VarianteItens::NFe);
    p.show();
    p.abre(kNota);
    QVERIFY(p.edAliqPis->isVisible());
    digita(p.EdCodClp, QStringLiteral("9"));
    enter(p.EdCodClp);
    QCOMPARE(p.focusWidget(), p.EdCodCfo);
    QVERIFY(!p.edBCII->isEnabled());
    digita(p.EdCodCfo, QStringLiteral("3.102"));
    enter(p.EdCodCfo);
    QVERIFY(p.edBCII->isEnabled());
    QVERIFY(!p.edMotivo->isEnabled());
    digita(p.EdCodSt2, QStringLiteral("040"));
    enter(p.EdCodSt2);
    QVERIFY(p.edMotivo->isEnabled());
    p.edMotivo->setCurrentIndex(p.edMotivo->findData(9));
    digita(p.EdQtpGe2, QStringLiteral("2"));
    enter(p.EdQtpGe2);
    digita(p.EdVluGe2, QStringLiteral("50"));
    enter(p.EdVluGe2);
    digita(p.edAliqPis, QStringLiteral("1.65"));
    digita(p.edAliqCof, QStringLiteral("7.6"));
    digita(p.edBCII, QStringLiteral("100"));
    digita(p.edII, QStringLiteral("10"));
    enter(p.edII);
    digita(p.edDespAdu, QStringLiteral("3"));
    digita(p.edIOF, QStringLiteral("1"));
    enter(p.edIOF);
    QVERIFY(!p.pnReferencia->isVisible());
    QTest::keyClick(p.EdDesGe2, Qt::Key_R, Qt::ControlModifier);
    QVERIFY(p.pnReferencia->isVisible());
    QVERIFY(p.EdRefGe2->isEnabled());
    digita(p.EdRefGe2, QStringLiteral("REF-77"));
    digita(p.EdDesGe2_1, QStringLiteral("PECA IMPORTADA"));
    QCOMPARE(p.EdDesGe2->text(), QStringLiteral("PECA IMPORTADA"));
    QVERIFY(p.gravaItem());

    const auto linha = [](const char *colunas) {
        QSqlQuery q = Database::exec(QStringLiteral("SELECT %1 FROM FatGe2 WHERE CODEMP = 7 AND NUMGER = 50").arg(QLatin1String(colunas)));
        QStringList l;
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                l << (q.value(i).typeId() == QMetaType::Double ? QString::number(q.value(i).toDouble(), 'g', 12)
                                                               : Database::cleaned(q.value(i)).toString().trimmed());
        return l.join(QLatin1Char('|'));
    };
    // The grid shows the item's PIS and COFINS rates.
    QStringList titulos;
    for (int c = 0; c < p.grGe2->columnCount(); ++c)
        titulos << p.grGe2->horizontalHeaderItem(c)->text();
    QCOMPARE(Decimal::parse(p.grGe2->item(0, int(titulos.indexOf(QStringLiteral("%Pis"))))->text()), Decimal::parse(u"1.65"));
    QCOMPARE(Decimal::parse(p.grGe2->item(0, int(titulos.indexOf(QStringLiteral("%Cofins"))))->text()), Decimal::parse(u"7.6"));
    QCOMPARE(linha("CODDESONERACAO, ALIQPIS, ALIQCOF, VLRBCII, VLRIMPII, VLRDESPATU, VLRIOF, REFGE2, DESGE2, TOTPIS"),
             QStringLiteral("9|1.65|7.6|100|10|3|1|REF-77|PECA IMPORTADA|1.65"));

    ChaveNota chave;
    chave.codEmp = kNota.codEmp;
    chave.dteRes = kNota.dteGer;
    chave.numRes = kNota.numGer;
    const std::optional<nfe::NotaPedido> pedido = nfe::leNotaPedidoOutras(chave);
    QVERIFY(pedido && pedido->itens.size() == 1);
    const nfe::ItemPedido &i = pedido->itens.constFirst();
    QCOMPARE(i.referencia, QStringLiteral("REF-77"));
    QCOMPARE(i.motivoDesoneracao, 9);
    QCOMPARE(i.aliqPis, *Decimal::parse(u"1.65"));
    QCOMPARE(i.aliqCofins, *Decimal::parse(u"7.6"));
    QCOMPARE(i.baseImportacao, *Decimal::parse(u"100"));
    QCOMPARE(i.impostoImportacao, *Decimal::parse(u"10"));
    QCOMPARE(i.despesasAduaneiras, *Decimal::parse(u"3"));
    QCOMPARE(i.iof, *Decimal::parse(u"1"));

    // Opened again, a tax situation without relief closes the reason and stores 0.
    QTest::keyClick(p.EdCodClp, Qt::Key_Escape);
    p.grGe2->setCurrentCell(0, 0);
    enter(p.grGe2);
    QVERIFY(p.edMotivo->isEnabled());
    digita(p.EdCodSt2, QStringLiteral("000"));
    enter(p.EdCodSt2);
    QVERIFY(!p.edMotivo->isEnabled());
    QVERIFY(p.gravaItem());
    QCOMPARE(linha("CODDESONERACAO, REFGE2"), QStringLiteral("0|REF-77"));
}

void TstItensForm::referenciaPorCtrlR_data()
{
    QTest::addColumn<QString>("parametro");
    QTest::addColumn<bool>("abre");
    QTest::newRow("1") << QStringLiteral("1") << true;
    QTest::newRow("0") << QStringLiteral("0") << false;
    QTest::newRow("vazio") << QString() << false;
    QTest::newRow("não numérico") << QStringLiteral("S") << false;
}

/// Ctrl+R shows the item's code and texts on the NF-e only while FATPAR.CUSTOM_COD_DESC is 1.
void TstItensForm::referenciaPorCtrlR()
{
    QFETCH(QString, parametro);
    QFETCH(bool, abre);
    Database::exec(QStringLiteral("INSERT INTO FatPar (ID_FATPAR, CUSTOM_COD_DESC) VALUES (1, :P)"),
                   {{QStringLiteral("P"), parametro.isNull() ? QVariant() : QVariant(parametro)}});
    PainelItensOutraNota p(VarianteItens::NFe);
    p.show();
    p.abre(kNota);
    QTest::keyClick(p.EdCodClp, Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(p.pnReferencia->isVisible(), abre);
    QCOMPARE(p.EdRefGe2->isEnabled(), abre);
}

void TstItensForm::impostosDigitados_data()
{
    QTest::addColumn<QString>("padrao");
    QTest::addColumn<QString>("modo");
    QTest::addColumn<bool>("digitavel");
    QTest::addColumn<QString>("gravado"); ///< BASICM|TOTICM|BASPIS
    QTest::newRow("complemento") << "PC" << "Complemento" << true << "40|7.2|100";
    QTest::newRow("importação") << "PI" << "Importacao" << true << "40|7.2|100";
    QTest::newRow("outras") << "P1" << "Outras" << false << "100|18|100";
}

/// The item's tax values are typed over only on the patterns of import and complement; what is
/// typed is stored as typed (the database does not compute it again), the rest as computed.
void TstItensForm::impostosDigitados()
{
    QFETCH(QString, padrao);
    QFETCH(QString, modo);
    QFETCH(bool, digitavel);
    QFETCH(QString, gravado);
    TestDatabase::run("INSERT INTO EstPfa (CODPFA, TIPPFA, DSCPFA, MODPFA) VALUES ('PI', 'Saida', 'IMPORTACAO', 'Importacao');");
    Database::exec(QStringLiteral("UPDATE FatGer SET CODPFA = :C, MODPFA = :M WHERE CODEMP = 7 AND NUMGER = 50"),
                   {{QStringLiteral("C"), padrao}, {QStringLiteral("M"), modo}});
    PainelItensOutraNota p(VarianteItens::NFe);
    p.show();
    p.abre(kNota);
    digita(p.EdCodClp, QStringLiteral("9"));
    enter(p.EdCodClp);
    digita(p.EdQtpGe2, QStringLiteral("1"));
    digita(p.EdVluGe2, QStringLiteral("100"));
    digita(p.EdIcmGe2, QStringLiteral("18"));
    digita(p.edAliqPis, QStringLiteral("1"));
    digita(p.EdDesGe2, QStringLiteral("SERVICO"));
    QCOMPARE(p.edBaseICMSItem->isReadOnly(), !digitavel);
    QCOMPARE(p.edTotIcmItem->isReadOnly(), !digitavel);
    if (digitavel) {
        digita(p.edBaseICMSItem, QStringLiteral("40"));
        digita(p.edTotIcmItem, QStringLiteral("7.2"));
    }
    QVERIFY(p.gravaItem());
    QSqlQuery q = Database::exec(QStringLiteral("SELECT BASICM, TOTICM, BASPIS FROM FatGe2 WHERE CODEMP = 7 AND NUMGER = 50"));
    QVERIFY(q.next());
    QCOMPARE(QStringList({Database::cleaned(q.value(0)).toString(), Database::cleaned(q.value(1)).toString(),
                          Database::cleaned(q.value(2)).toString()})
                 .join(QLatin1Char('|')),
             gravado);
    // The header's sums follow the stored values.
    QCOMPARE(Decimal::fromDouble(nota(QStringLiteral("SELECT TOTICM FROM FatGer")).toDouble(), 2),
             *Decimal::parse(gravado.section(QLatin1Char('|'), 1, 1)));
}

/// In the entry form the base form sees Enter first (it moves the focus on): Enter in an item box
/// still runs that box's exit, so the codes typed on the demo bring the product's defaults and
/// Enter past the last box stores the item.
void TstItensForm::enterNoFormularioDeEntrada()
{
    m_db.reset();
    m_db = std::make_unique<TestDatabase>(true);
    registraOutrasNotas();
    LimpaGlobais();
    gDireitos = QStringLiteral("SSSSS");
    ContextoAtual().codEmp = 1;
    ContextoAtual().codUsu = 1;
    ContextoAtual().ufEmp = QStringLiteral("SP");
    ContextoAtual().flgDel = QStringLiteral("Nao");
    const int numGer = Database::scalar(QStringLiteral("SELECT NUMGER FROM FatGer WHERE SEQGER = '1512202609100000100001'")).toInt();
    QPointer<TfmManGer> f = new TfmManGer(nullptr, VarianteNota::Papel);
    f->show();
    QApplication::setActiveWindow(f);
    (void)QTest::qWaitForWindowActive(f);
    f->bbPesquisa->click();
    QVERIFY(f->FatGer->locate("NUMGER", numGer));
    f->bEditar->click();
    TfmManNge *e = f->entradaAberta();
    QVERIFY(e);
    QApplication::setActiveWindow(e);
    (void)QTest::qWaitForWindowActive(e);
    e->Panel1Exit();
    PainelItensOutraNota &p = *e->Itens;
    QVERIFY(p.editando());
    // The codes typed as they come: the class the box proposes ("1") is replaced, not added to.
    QCOMPARE(p.EdCodClp->text(), QStringLiteral("1"));
    // The form's hint line names the keys of the box in focus.
    QTRY_COMPARE(e->LbText->text(), QStringLiteral("F1-Iniciais F3-Descr F4-Estoque F5-Refer F6-Int/Desc F7-Int/Ref"));
    for (const auto &[caixa, texto] : {std::pair{p.EdCodClp, "1"}, std::pair{p.EdCodGru, "77"}, std::pair{p.EdCodGru, "1"},
                                       std::pair{p.EdCodSub, "2"}, std::pair{p.EdCodPro, "101"}}) {
        QCOMPARE(QApplication::focusWidget(), caixa);
        QTest::keyClicks(caixa, QString::fromLatin1(texto));
        QCOMPARE(caixa->text().trimmed(), QString::fromLatin1(texto));
        // A group not in the catalogue is refused; the number typed right after the message
        // replaces the refused one.
        QString recusa;
        if (caixa == p.EdCodGru && qstrcmp(texto, "77") == 0)
            ModalRunner::enqueue([&recusa](QDialog *d) {
                auto *m = qobject_cast<QMessageBox *>(d);
                recusa = m ? m->text() : QString::fromLatin1(d->metaObject()->className());
                d->accept();
            });
        enter(caixa);
        QCOMPARE(ModalRunner::pending(), 0);
        if (caixa == p.EdCodGru && qstrcmp(texto, "77") == 0) {
            QVERIFY2(!recusa.isEmpty(), "the unknown group is refused");
            // The desktop gives the window back after the message.
            QApplication::setActiveWindow(e);
            QVERIFY(QTest::qWaitForWindowActive(e));
        }
    }
    QCOMPARE(p.item().value("CODPRO").toString(), QStringLiteral("00101"));
    QCOMPARE(p.EdDesGe2->text(), QStringLiteral("DOBRADICA PINO SOLTO 3 1/2"));
    QCOMPARE(p.EdClsIpi->text(), QStringLiteral("83021000"));
    QCOMPARE(p.EdCodUnd->text(), QStringLiteral("PC"));
    QCOMPARE(p.item().value("VLUGE2").value<Decimal>(), *Decimal::parse(u"9.9"));
    for (QLineEdit *caixa : {p.EdCodCfo, p.EdClsIpi, p.EdCodSt1, p.EdCodSt2, p.EdCodUnd}) {
        caixa->setFocus();
        enter(caixa);
    }
    // Enter past the unit: the quantity the box proposes is replaced by what is typed.
    QCOMPARE(QApplication::focusWidget(), p.EdQtpGe2);
    QTest::keyClicks(p.EdQtpGe2, QStringLiteral("3"));
    enter(p.EdQtpGe2);
    QCOMPARE(p.EdTotGe2->text(), QStringLiteral("29,70"));
    for (QLineEdit *caixa : {p.EdVluGe2, p.EdIpiGe2, p.EdIcmGe2}) {
        caixa->setFocus();
        enter(caixa);
    }
    QCOMPARE(p.grGe2->rowCount(), 1);
    QCOMPARE(Database::scalar(QStringLiteral("SELECT TOTGE2 FROM FatGe2 WHERE CODEMP = 1 AND NUMGER = :N"), {{QStringLiteral("N"), numGer}})
                 .toDouble(),
             29.7);
    e->NotaEmitida = QStringLiteral("S");
    e->close();
    delete f;
    LimpaGlobais();
}

void TstItensForm::caixaDeTotais_data() { incluiEditaExcluiPorTeclas_data(); }

/// NF-e: the read-only box "Totais" shows the header's totals and follows every write (an item
/// stored, edited, deleted); the paper form has no such box.
void TstItensForm::caixaDeTotais()
{
    QFETCH(VarianteItens, variante);
    Database::exec(QStringLiteral("UPDATE FatGer SET TOTSEG = 2.5, TOTOUTDESP = 1.25, TOTDESCINC = 0.75 WHERE CODEMP = 7"));
    PainelItensOutraNota p(variante);
    p.show();
    p.abre(kNota);
    QCOMPARE(p.gbTotais->isVisible(), variante == VarianteItens::NFe);
    if (variante != VarianteItens::NFe)
        return;
    const auto mostrado = [&](const char *coluna) {
        QLineEdit *e = p.caixaTotal(QLatin1String(coluna));
        if (!e)
            return QString(QStringLiteral("sem caixa ") + QLatin1String(coluna));
        return e->isReadOnly() ? e->text() : QStringLiteral("editável");
    };
    const auto confere = [&](const QStringList &esperados) {
        const char *const colunas[] = {"TOTIT1", "TOTFRT", "TOTSEG", "TOTOUTDESP", "TOTIPI", "TOTSUB", "TOTDESCINC", "TOTGE1"};
        QStringList vistos;
        for (const char *c : colunas)
            vistos << mostrado(c);
        QCOMPARE(vistos, esperados);
    };
    // The charges changed on the header (without items yet) moved its total by their difference.
    confere({"0,00", "10,00", "2,50", "1,25", "0,00", "0,00", "0,75", "3,00"});

    // A product of 2 x 5.00 with IPI 5 %: products 10.00, IPI 0.50; the note 10 + 0.50 + 10
    // (freight) + 2.50 + 1.25 - 0.75.
    digita(p.EdCodClp, QStringLiteral("A"));
    enter(p.EdCodClp);
    digita(p.EdCodGru, QStringLiteral("1"));
    enter(p.EdCodGru);
    digita(p.EdCodSub, QStringLiteral("12"));
    enter(p.EdCodSub);
    digita(p.EdCodPro, QStringLiteral("7"));
    enter(p.EdCodPro);
    digita(p.EdQtpGe2, QStringLiteral("2"));
    digita(p.EdVluGe2, QStringLiteral("5"));
    QVERIFY(p.gravaItem());
    confere({"10,00", "10,00", "2,50", "1,25", "0,50", "0,00", "0,75", "23,50"});

    // Edited to 4 items: products 20.00, IPI 1.00.
    QTest::keyClick(p.EdCodClp, Qt::Key_Escape);
    p.grGe2->setCurrentCell(0, 0);
    enter(p.grGe2);
    digita(p.EdQtpGe2, QStringLiteral("4"));
    QVERIFY(p.gravaItem());
    confere({"20,00", "10,00", "2,50", "1,25", "1,00", "0,00", "0,75", "34,00"});

    // Deleted: back to the header's own amounts.
    QTest::keyClick(p.EdCodClp, Qt::Key_Escape);
    p.grGe2->setCurrentCell(0, 0);
    QTest::keyClick(p.grGe2, Qt::Key_Delete);
    confere({"0,00", "10,00", "2,50", "1,25", "0,00", "0,00", "0,75", "13,00"});
}

/// The NF-e entry form, with its totals, item boxes and item grid, fits the workspace of a
/// maximised main window on 1366 x 768 (under a desktop panel and the title bar), the grid
/// showing rows.
void TstItensForm::entradaNFeCabeNaTela()
{
    m_db.reset();
    m_db = std::make_unique<TestDatabase>(true);
    registraOutrasNotas();
    LimpaGlobais();
    gDireitos = QStringLiteral("SSSSS");
    ContextoAtual().codEmp = 1;
    ContextoAtual().codUsu = 1;
    ContextoAtual().ufEmp = QStringLiteral("SP");
    ContextoAtual().flgDel = QStringLiteral("Nao");
    auto *pri = new TfmManPri;
    const auto apaga = qScopeGuard([pri] { delete pri; });
    pri->PrimeiraAtivacao = QStringLiteral("N");
    pri->show();
    QVERIFY(QTest::qWaitForWindowExposed(pri));
    pri->showNormal();
    // Under a window manager, leaving the maximised state reaches the window a moment after the
    // call and can undo a resize made meanwhile: the size is asked again until it has held a while
    // (the area then spans most of the window's width).
    const QSize alvo(1366, 768 - 64);
    for (int i = 0, firme = 0; i < 100 && firme < 4; ++i) {
        if (pri->size() != alvo)
            pri->resize(alvo);
        QTest::qWait(50);
        firme = pri->size() == alvo && pri->mdiArea->viewport()->width() > 1000 ? firme + 1 : 0;
    }
    QCOMPARE(pri->size(), alvo);
    QCoreApplication::processEvents();
    const QSize area = pri->mdiArea->viewport()->size();
    QPointer<TfmManGer> f = new TfmManGer(nullptr, VarianteNota::NFe);
    f->show();
    f->bbPesquisa->click();
    QVERIFY(f->FatGer->recordCount() > 0);
    // The demo's NF-e note being entered (the browser lists the NF-e notes only).
    QVERIFY(f->FatGer->locate(QStringLiteral("SITGER"), QStringLiteral("Nao Concluido")));
    f->bEditar->click();
    TfmManNge *e = f->entradaAberta();
    QVERIFY(e);
    QMdiSubWindow *sub = pri->MostraNaArea(e);
    QCoreApplication::processEvents();
    const QString medida = QStringLiteral("%1x%2 in %3x%4, minimum %5x%6")
                               .arg(sub->width()).arg(sub->height()).arg(area.width()).arg(area.height())
                               .arg(e->minimumSizeHint().width()).arg(e->minimumSizeHint().height());
    QVERIFY2(sub->height() <= area.height() && sub->width() <= area.width(), qPrintable(medida));
    QVERIFY2(e->Itens->grGe2->viewport()->height() >= 2 * e->Itens->grGe2->verticalHeader()->defaultSectionSize(),
             qPrintable(medida + QStringLiteral(", grid %1").arg(e->Itens->grGe2->viewport()->height())));
    delete f;
}

void TstItensForm::f12GuardaOItemDigitado_data()
{
    QTest::addColumn<VarianteItens>("variante");
    QTest::addColumn<bool>("completo");
    for (VarianteItens v : {VarianteItens::Papel, VarianteItens::NFe}) {
        const char *n = v == VarianteItens::Papel ? "papel" : "nfe";
        QTest::addRow("%s: item completo", n) << v << true;
        QTest::addRow("%s: item sem descricao", n) << v << false;
    }
}

// F12 from a box of an item being typed: the item is stored first (the steps then run); an item
// refused is told and F12 goes no further, nothing typed lost.
void TstItensForm::f12GuardaOItemDigitado()
{
    QFETCH(VarianteItens, variante);
    QFETCH(bool, completo);
    PainelItensOutraNota p(variante);
    QSignalSpy gravou(&p, &PainelItensOutraNota::gravou);
    QSignalSpy continuar(&p, &PainelItensOutraNota::continuar);
    p.show();
    p.abre(kNota);
    digita(p.EdCodClp, QStringLiteral("9"));
    enter(p.EdCodClp);
    digita(p.EdQtpGe2, QStringLiteral("2"));
    digita(p.EdVluGe2, QStringLiteral("3"));
    if (completo)
        digita(p.EdDesGe2, QStringLiteral("SERVICO"));
    else
        ModalRunner::enqueue([](QDialog *d) { d->reject(); }); // the refusal
    QTest::keyClick(p.EdVluGe2, Qt::Key_F12);
    QCOMPARE(ModalRunner::pending(), 0);
    QCOMPARE(gravou.size(), completo ? 1 : 0);
    QCOMPARE(continuar.size(), completo ? 1 : 0);
    QCOMPARE(nota(QStringLiteral("SELECT COUNT(*) FROM FatGe2")).toInt(), completo ? 1 : 0);
    if (!completo) {
        QVERIFY(p.editando());
        QCOMPARE(p.EdQtpGe2->text(), QStringLiteral("2,0000"));
    }
}

// Esc on the grid (no item being typed) leaves the form, as its hint "Esc-Sair" says.
void TstItensForm::escNaGradeSai()
{
    PainelItensOutraNota p(VarianteItens::NFe);
    QSignalSpy sair(&p, &PainelItensOutraNota::sair);
    p.show();
    p.abre(kNota);
    QTest::keyClick(p.EdCodClp, Qt::Key_Escape); // the new item is left
    QVERIFY(!p.editando());
    QCOMPARE(sair.size(), 0);
    QTest::keyClick(p.grGe2, Qt::Key_Escape);
    QCOMPARE(sair.size(), 1);
}

void TstItensForm::quantidadeComVirgula_data()
{
    QTest::addColumn<VarianteItens>("variante");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("mostrado");
    QTest::addColumn<double>("quantidade");
    for (VarianteItens v : {VarianteItens::Papel, VarianteItens::NFe}) {
        const char *n = v == VarianteItens::Papel ? "papel" : "nfe";
        QTest::addRow("%s: um e meio com tres casas", n) << v << QStringLiteral("1,500") << QStringLiteral("1,5000") << 1.5;
        QTest::addRow("%s: milhar com ponto", n) << v << QStringLiteral("1.234,5") << QStringLiteral("1.234,5000") << 1234.5;
        QTest::addRow("%s: inteiro", n) << v << QStringLiteral("2") << QStringLiteral("2,0000") << 2.0;
    }
}

// A quantity typed with the decimal comma is shown back the same way and stays what was typed
// when the next boxes are left (the boxes are read again on every Enter).
void TstItensForm::quantidadeComVirgula()
{
    QFETCH(VarianteItens, variante);
    QFETCH(QString, digitado);
    QFETCH(QString, mostrado);
    QFETCH(double, quantidade);
    PainelItensOutraNota p(variante);
    QSignalSpy gravou(&p, &PainelItensOutraNota::gravou);
    p.show();
    p.abre(kNota);
    digita(p.EdCodClp, QStringLiteral("9"));
    enter(p.EdCodClp);
    digita(p.EdQtpGe2, digitado);
    enter(p.EdQtpGe2);
    QCOMPARE(p.EdQtpGe2->text(), mostrado);
    digita(p.EdVluGe2, QStringLiteral("2"));
    enter(p.EdVluGe2);
    QCOMPARE(p.EdQtpGe2->text(), mostrado);
    QCOMPARE(p.EdVluGe2->text(), QStringLiteral("2,0000"));
    digita(p.EdDesGe2, QStringLiteral("SERVICO"));
    enter(p.EdDesGe2);
    enter(p.EdObsGe2);
    QCOMPARE(gravou.size(), 1);
    QCOMPARE(nota(QStringLiteral("SELECT QTPGE2 FROM FatGe2")).toDouble(), quantidade);
    QCOMPARE(nota(QStringLiteral("SELECT TOTGE2 FROM FatGe2")).toDouble(), quantidade * 2);
    // The grid shows the stored item the same way.
    const int coluna = [&] {
        for (int c = 0; c < p.grGe2->columnCount(); ++c)
            if (p.grGe2->horizontalHeaderItem(c) && p.grGe2->horizontalHeaderItem(c)->text() == QStringLiteral("Quantidade"))
                return c;
        return -1;
    }();
    QVERIFY(coluna >= 0);
    QCOMPARE(p.grGe2->item(0, coluna)->text(), mostrado);
}

void TstItensForm::dicasDasTeclas_data()
{
    QTest::addColumn<VarianteItens>("variante");
    QTest::addColumn<QString>("grade");
    QTest::newRow("papel") << VarianteItens::Papel
                           << QStringLiteral("Enter-Alterar Dados do Item Item DEL-Excluir Item F4-Estoque F5-Alterar Dados da Nota");
    QTest::newRow("nfe") << VarianteItens::NFe
                         << QStringLiteral("Enter-Alterar Dados do Item Item DEL-Excluir Item F4-Estoque F5-Alterar Dados da Nota F8-DI");
}

// The hint line follows the focus through the item boxes and the grid, naming the keys each answers.
void TstItensForm::dicasDasTeclas()
{
    QFETCH(VarianteItens, variante);
    QFETCH(QString, grade);
    PainelItensOutraNota p(variante);
    QSignalSpy dica(&p, &PainelItensOutraNota::dica);
    p.show();
    QApplication::setActiveWindow(&p);
    QVERIFY(QTest::qWaitForWindowActive(&p));
    p.abre(kNota);
    const auto ultima = [&] { return dica.isEmpty() ? QString() : dica.last().at(0).toString(); };
    p.EdCodClp->setFocus();
    QTRY_COMPARE(ultima(), QStringLiteral("F1-Iniciais F3-Descr F4-Estoque F5-Refer F6-Int/Desc F7-Int/Ref"));
    digita(p.EdCodClp, QStringLiteral("A"));
    enter(p.EdCodClp);
    QCOMPARE(QApplication::focusWidget(), p.EdCodGru);
    QTRY_COMPARE(ultima(), QStringLiteral("F1-Ini F2-Int F3-Descr F4-Estoque F5-Refer F6-Int/Dsc F7-Int/Ref"));
    digita(p.EdCodGru, QStringLiteral("1"));
    enter(p.EdCodGru);
    digita(p.EdCodSub, QStringLiteral("12"));
    enter(p.EdCodSub);
    digita(p.EdCodPro, QStringLiteral("7"));
    enter(p.EdCodPro);
    p.EdCodUnd->setFocus();
    QTRY_COMPARE(ultima(), QStringLiteral("F1-Iniciais F4-Estoque"));
    p.EdQtpGe2->setFocus();
    QTRY_COMPARE(ultima(), QStringLiteral("F4-Estoque"));
    QTest::keyClick(p.EdQtpGe2, Qt::Key_Escape);
    QVERIFY(!p.editando());
    p.grGe2->setFocus();
    QTRY_COMPARE(ultima(), grade);
}

void TstItensForm::fechadaNaoMostraItem_data() { incluiEditaExcluiPorTeclas_data(); }

// The note closed (the entry form starts the next note after an issue): none of its item's
// values stay in the boxes.
void TstItensForm::fechadaNaoMostraItem()
{
    QFETCH(VarianteItens, variante);
    PainelItensOutraNota p(variante);
    p.show();
    p.abre(kNota);
    digita(p.EdCodClp, QStringLiteral("9"));
    enter(p.EdCodClp);
    digita(p.EdQtpGe2, QStringLiteral("2"));
    digita(p.EdVluGe2, QStringLiteral("3"));
    digita(p.EdDesGe2, QStringLiteral("SERVICO"));
    enter(p.EdObsGe2);
    QTest::keyClick(p.EdCodClp, Qt::Key_Escape);
    p.grGe2->setCurrentCell(0, 0);
    enter(p.grGe2); // the stored item in the boxes
    QCOMPARE(p.EdDesGe2->text(), QStringLiteral("SERVICO"));
    p.fecha();
    for (QLineEdit *e : {p.EdCodClp, p.EdCodGru, p.EdCodSub, p.EdCodPro, p.EdCodCfo, p.EdClsIpi, p.EdCodSt1, p.EdCodSt2,
                         p.EdCodUnd, p.EdQtpGe2, p.EdVluGe2, p.EdIpiGe2, p.EdIcmGe2, p.EdTotGe2, p.EdDesGe2, p.EdObsGe2})
        QVERIFY2(e->text().isEmpty(), qPrintable(e->objectName() + QLatin1Char('=') + e->text()));
    QCOMPARE(p.pnNroGe2->text(), QStringLiteral("0000/0000"));
}

void TstItensForm::substituicaoDaRegraDoEstado_data()
{
    QTest::addColumn<VarianteItens>("variante");
    QTest::addColumn<QString>("baseRegra"); // EstUfe "% Base de Cálculo"
    QTest::addColumn<double>("icms"); // the item's own ICMS rate
    QTest::addColumn<double>("basSub");
    QTest::addColumn<double>("totSub");
    // 10 x 10,00: ICMS 18 % of 100,00 (18,00), IPI 5 % (5,00); margin 40 %, rate 18 %.
    // The whole base: (100 + 5) x 1,40 = 147,00; 147,00 x 18 % - 18,00 = 8,46.
    QTest::newRow("nfe, the whole base (the rules form's 100)") << VarianteItens::NFe << "100" << 18.0 << 147.0 << 8.46;
    QTest::newRow("papel, the whole base (the rules form's 100)") << VarianteItens::Papel << "100" << 18.0 << 147.0 << 8.46;
    // 80 % of it: 117,60; 117,60 x 18 % = 21,17 - 18,00 = 3,17.
    QTest::newRow("nfe, 80 % of the base") << VarianteItens::NFe << "80" << 18.0 << 117.6 << 3.17;
    QTest::newRow("nfe, a rule without it (0)") << VarianteItens::NFe << "0" << 18.0 << 147.0 << 8.46;
    // No ICMS of its own: the goods stay in the base, 147,00 x 18 % = 26,46 with nothing to take off.
    QTest::newRow("nfe, no ICMS of its own") << VarianteItens::NFe << "100" << 0.0 << 147.0 << 26.46;
    QTest::newRow("papel, no ICMS of its own") << VarianteItens::Papel << "100" << 0.0 << 147.0 << 26.46;
}

/// A product with a substitution rule for the note's state, typed and stored through the panel:
/// the rule's base percentage gives the item's substitution base and value.
void TstItensForm::substituicaoDaRegraDoEstado()
{
    QFETCH(VarianteItens, variante);
    QFETCH(QString, baseRegra);
    QFETCH(double, icms);
    QFETCH(double, basSub);
    QFETCH(double, totSub);
    Database::exec(QStringLiteral("UPDATE EstPro SET CODSTS = 'ST1', TIPSTS = 'Saida' WHERE CODPRO = '00007'"));
    Database::exec(QStringLiteral("INSERT INTO EstUfe (CODSTR, TIPSTR, SIGUFE, ICMSUB, MRGSUB, BASESB, CODST2, UFEMITENTE,"
                                  " CODREGTRIB) VALUES ('ST1', 'Saida', 'SP', 18, 40, %1, '10', 'SP', 3)")
                       .arg(baseRegra));
    Database::exec(QStringLiteral("UPDATE EstIcm SET PERICM = %1 WHERE CODICM = 'ICM18'").arg(icms));
    PainelItensOutraNota p(variante);
    p.show();
    p.abre(kNota);
    digita(p.EdCodClp, QStringLiteral("A"));
    enter(p.EdCodClp);
    digita(p.EdCodGru, QStringLiteral("1"));
    enter(p.EdCodGru);
    digita(p.EdCodSub, QStringLiteral("12"));
    enter(p.EdCodSub);
    digita(p.EdCodPro, QStringLiteral("7"));
    enter(p.EdCodPro);
    digita(p.EdQtpGe2, QStringLiteral("10"));
    digita(p.EdVluGe2, QStringLiteral("10"));
    enter(p.EdObsGe2);
    QCOMPARE(nota(QStringLiteral("SELECT COUNT(*) FROM FatGe2")).toInt(), 1);
    QCOMPARE(nota(QStringLiteral("SELECT ICMGE2 FROM FatGe2")).toDouble(), icms);
    QCOMPARE(nota(QStringLiteral("SELECT TOTICM FROM FatGe2")).toDouble(), icms);
    QCOMPARE(nota(QStringLiteral("SELECT TOTIPI FROM FatGe2")).toDouble(), 5.0);
    QCOMPARE(nota(QStringLiteral("SELECT BASSUB FROM FatGe2")).toDouble(), basSub);
    QCOMPARE(nota(QStringLiteral("SELECT TOTSUB FROM FatGe2")).toDouble(), totSub);
    // The note's total carries it.
    QCOMPARE(nota(QStringLiteral("SELECT TOTSU1 FROM FatGer")).toDouble(), totSub);
    QCOMPARE(nota(QStringLiteral("SELECT TOTGE1 FROM FatGer")).toDouble(), 100 + 5 + totSub + 10);
}

QUARVEL_TEST_MAIN(TstItensForm)
#include "tst_itens_form.moc"
