// The item area of the other-type note entry form driven by keys: items of classes "8", "9" and a
// product added, edited (Enter on the grid) and deleted (Delete on the grid), the header read again
// after every write, and Esc discarding an item being typed. Both variants run the same table.

#include <memory>

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include "TestDatabase.h"
#include "itens_fixture.h"
#include "othernotes/PainelItensOutraNota.h"
#include "platform/db/Database.h"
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

QUARVEL_TEST_MAIN(TstItensForm)
#include "tst_itens_form.moc"
