// The item-code entry: codes typed box by box with their names, the searches each box opens
// (with the filters it hands over), Enter and Esc.

#include <memory>

#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include "TestDatabase.h"
#include "lookup/TfmPsqCod.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/ModalRunner.h"
#include "services/Globais.h"

/// A stand-in for the keyed searches: records each request and answers the search form's
/// fields (the filters as set, overwritten by the chosen row when there is one).
struct BuscaFalsa
{
    // Requests in the order they came. init makes a new BuscaFalsa for each test and data row, so
    // last() is this run's newest request and an empty list means no search was asked for.
    QList<PedidoBuscaCodigo> pedidos;
    QVariantHash escolha; ///< empty: the person pressed Esc
    // Lays escolha over the filters: a key in both takes the chosen value, and a filter the choice
    // lacks comes back as it was. An empty escolha therefore answers the filters alone, not an
    // empty hash.
    QVariantHash operator()(const PedidoBuscaCodigo &p)
    {
        pedidos << p;
        QVariantHash r = p.filtros;
        for (auto it = escolha.cbegin(); it != escolha.cend(); ++it)
            r.insert(it.key(), it.value());
        return r;
    }
};

namespace {
// The action is queued first because Executa returns only once the dialog is closed. The action
// has to close it, by reject(), Esc or Enter; the lines after executaCod then read what is left in
// the dialog.
void executaCod(TfmPsqCod &d, const std::function<void()> &acao)
{
    ModalRunner::enqueue([acao](QDialog *) { acao(); });
    d.Executa();
}
} // namespace

class TestItensCodigo : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { m_db = std::make_unique<TestDatabase>(true); }
    void init()
    {
        m_busca = std::make_shared<BuscaFalsa>();
        // The lambda takes its own shared_ptr, so the recorder lives as long as the search is
        // installed, whatever m_busca points to.
        auto b = m_busca;
        TfmPsqCod::DefineBusca([b](const PedidoBuscaCodigo &p, QWidget *) { return (*b)(p); });
    }
    void cleanup()
    {
        TfmPsqCod::DefineBusca({});
        // An action still queued means a test never showed the dialog it was meant for. It is
        // caught here, before the next test's dialog could pick it up.
        QCOMPARE(ModalRunner::pending(), 0);
    }
    void cleanupTestCase() { m_db.reset(); }

    void leavingABoxNormalisesTheCodeAndShowsItsName_data();
    void leavingABoxNormalisesTheCodeAndShowsItsName();
    void enterInTheItemBoxClosesWithEveryCode();
    void enterInTheBrandBoxClosesWithEveryCode();
    void escKeepsWhatLeavingTheItemBoxCopied();
    void aPresetCodeLocksItsBox();
    void typingAcceptsDigitsAndCommaOnly();
    void searchesHandOverTheirFilters();
    void searchClosedWithoutChoice_data();
    void searchClosedWithoutChoice();
    void aCategoryThatIsNoNumberFailsTheSearch();
    void typedCodesAreBoundValues();

private:
    std::unique_ptr<TestDatabase> m_db;
    std::shared_ptr<BuscaFalsa> m_busca;
};

void TestItensCodigo::leavingABoxNormalisesTheCodeAndShowsItsName_data()
{
    QTest::addColumn<QString>("grupo");
    QTest::addColumn<QString>("subgrupo");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QStringList>("esperado"); // boxes, then names
    // The widths are 3, 4 and 5 characters for group, subgroup and item: "1" becomes "001", "2"
    // becomes "0002" and "1" becomes "00001".
    QTest::newRow("digits get left zeros")
        << "1" << "2" << "1"
        << QStringList{"001", "0002", "00001", "FERRAGENS", "DOBRADICAS", "DOBRADICA 3 POL CROMADA"};
    QTest::newRow("7, 12 and 45")
        << "7" << "12" << "45" << QStringList{"007", "0012", "00045", "", "", ""};
    QTest::newRow("a code with a letter stays")
        << "2" << "1" << "A1" << QStringList{"002", "0001", "A1", "TINTAS", "ESMALTES", ""};
    // Nothing is cut: four digits in the group box stay four, and the search for the name answers
    // empty instead of failing.
    QTest::newRow("codes longer than their columns find nothing")
        << "1234" << "123456" << "1234567" << QStringList{"1234", "123456", "1234567", "", "", ""};
    // A single blank stays a blank and is not padded to "000".
    QTest::newRow("blank boxes empty the names") << " " << "" << "" << QStringList{" ", "", "", "", "", ""};
}

void TestItensCodigo::leavingABoxNormalisesTheCodeAndShowsItsName()
{
    QFETCH(QString, grupo);
    QFETCH(QString, subgrupo);
    QFETCH(QString, item);
    TfmPsqCod d;
    QStringList obtido;
    executaCod(d, [&] {
        QCOMPARE(d.focusWidget(), d.EdCodGru);
        // setText goes past the key filter that typingAcceptsDigitsAndCommaOnly checks, so the row
        // with the single blank can reach the box.
        d.EdCodGru->setText(grupo);
        QTest::keyClick(d.EdCodGru, Qt::Key_Return); // leaves for SubGrupo
        QCOMPARE(d.focusWidget(), d.EdCodSub);
        d.EdCodSub->setText(subgrupo);
        QTest::keyClick(d.EdCodSub, Qt::Key_Tab);
        QCOMPARE(d.focusWidget(), d.EdCodPro);
        d.EdCodPro->setText(item);
        // Tab and not Return, because Return in the item box accepts the dialog.
        QTest::keyClick(d.EdCodPro, Qt::Key_Tab);
        QCOMPARE(d.focusWidget(), d.EdCodSt1);
        obtido << d.EdCodGru->text() << d.EdCodSub->text() << d.EdCodPro->text() << d.EdNomGru->text()
               << d.EdNomSub->text() << d.EdDscPro->text();
        d.reject();
    });
    QTEST(obtido, "esperado");
    // Leaving the item box copied the three codes.
    QCOMPARE(d.CodPro, obtido.at(2));
}

// One key press does two things here: it leaves the item box, which pads "8" to "00008", and it
// accepts the dialog, which copies the codes of the other boxes too.
void TestItensCodigo::enterInTheItemBoxClosesWithEveryCode()
{
    TfmPsqCod d;
    executaCod(d, [&] {
        d.EdCodSt1->setText("0");
        d.EdCodCat->setText("2");
        d.EdCodTip->setText("1");
        d.EdCodMrc->setText("1");
        d.EdCodGru->setText("001");
        d.EdCodSub->setText("0002");
        d.EdCodPro->setFocus();
        d.EdCodPro->setText("8"); // no such item: the description stays empty, Enter closes all the same
        QTest::keyClick(d.EdCodPro, Qt::Key_Return);
        QVERIFY(!d.isVisible());
    });
    QCOMPARE(d.result(), int(QDialog::Accepted));
    // The lists stand in extra parentheses because the commas inside the braces would otherwise
    // split them into more macro arguments.
    QCOMPARE((QStringList{d.CodSt1, d.CodCat, d.CodTip, d.CodMrc, d.CodGru, d.CodSub, d.CodPro}),
             (QStringList{"0", "2", "1", "1", "001", "0002", "00008"}));
    QVERIFY(d.EdDscPro->text().isEmpty());
}

void TestItensCodigo::enterInTheBrandBoxClosesWithEveryCode()
{
    TfmPsqCod d;
    executaCod(d, [&] {
        d.EdCodGru->setText("002");
        d.EdCodMrc->setFocus();
        d.EdCodMrc->setText("2");
        // The keypad's Key_Enter, where the item box test uses Key_Return, so both keys are
        // covered.
        QTest::keyClick(d.EdCodMrc, Qt::Key_Enter);
        QVERIFY(!d.isVisible());
    });
    QCOMPARE(d.CodGru, QString("002"));
    QCOMPARE(d.CodMrc, QString("2"));
    QCOMPARE(d.CodPro, QString());
}

// Tells two moments of copying apart: Tab out of the item box writes CodGru, CodSub and CodPro at
// once, while the origin waits for Enter. Esc undoes nothing, so the first three stay.
void TestItensCodigo::escKeepsWhatLeavingTheItemBoxCopied()
{
    TfmPsqCod d;
    d.CodCat = "1";
    executaCod(d, [&] {
        d.EdCodGru->setText("001");
        d.EdCodSub->setText("0001");
        d.EdCodPro->setFocus();
        d.EdCodPro->setText("1");
        QTest::keyClick(d.EdCodPro, Qt::Key_Tab);
        QCOMPARE(d.EdDscPro->text(), QString("PARAFUSO SEXTAVADO 1/4 X 2"));
        d.EdCodSt1->setText("2");
        QTest::keyClick(d.EdCodSt1, Qt::Key_Escape);
        QVERIFY(!d.isVisible());
    });
    QCOMPARE(d.result(), int(QDialog::Rejected));
    QCOMPARE((QStringList{d.CodGru, d.CodSub, d.CodPro}), (QStringList{"001", "0001", "00001"}));
    QCOMPARE(d.CodCat, QString("1")); // the caller's value
    QCOMPARE(d.CodSt1, QString());    // written only by Enter
}

void TestItensCodigo::aPresetCodeLocksItsBox()
{
    TfmPsqCod d;
    // Codes set before Executa count as given by the caller: the box is disabled and bold, its
    // name is looked up at once, and the focus starts in the first box still open, here the
    // subgroup.
    d.CodGru = "002";
    d.CodMrc = "2";
    executaCod(d, [&] {
        QVERIFY(!d.EdCodGru->isEnabled());
        QVERIFY(d.EdCodGru->font().bold());
        QCOMPARE(d.EdCodGru->text(), QString("002"));
        QCOMPARE(d.EdNomGru->text(), QString("TINTAS"));
        QCOMPARE(d.EdNomMrc->text(), QString("COLORMAX"));
        QCOMPARE(d.focusWidget(), d.EdCodSub);
        d.reject();
    });
}

void TestItensCodigo::typingAcceptsDigitsAndCommaOnly()
{
    TfmPsqCod d;
    executaCod(d, [&] {
        QTest::keyClicks(d.EdCodGru, "1a,2");
        QCOMPARE(d.EdCodGru->text(), QString("1,2"));
        // Backspace does not delete in this box, but Delete does: Left puts the cursor before the
        // "2", and Delete takes it out, leaving "1,".
        QTest::keyClick(d.EdCodGru, Qt::Key_Backspace);
        QCOMPARE(d.EdCodGru->text(), QString("1,2"));
        QTest::keyClick(d.EdCodGru, Qt::Key_Left);
        QTest::keyClick(d.EdCodGru, Qt::Key_Delete);
        QCOMPARE(d.EdCodGru->text(), QString("1,"));
        d.EdCodPro->setFocus();
        QTest::keyClicks(d.EdCodPro, "ab1");
        QCOMPARE(d.EdCodPro->text(), QString("AB1")); // the item box takes anything, in capitals
        d.reject();
    });
}

void TestItensCodigo::searchesHandOverTheirFilters()
{
    TfmPsqCod d;
    // Class "A" tells the two item searches apart: F1 hands over "1" in its place, F2 hands over
    // "A".
    d.CodClp = "A";
    executaCod(d, [&] {
        d.EdCodCat->setText("2");
        d.EdCodSt1->setText("0");
        d.EdCodGru->setText("001");
        // F1 in the item box: class "1", group and subgroup even when blank, category as a number.
        m_busca->escolha = {{"CodClp", "A"}, {"CodGru", "001"}, {"CodSub", "0002"}, {"CodPro", "00001"},
                            {"DscPro", "DOBRADICA 3 POL CROMADA"}};
        d.EdCodPro->setFocus();
        QTest::keyClick(d.EdCodPro, Qt::Key_F1);
        QCOMPARE(m_busca->pedidos.size(), 1);
        // A copy, because last() refers into the list and the later searches append to it, which
        // may move its elements.
        const PedidoBuscaCodigo p = m_busca->pedidos.last();
        QCOMPARE(p.forma, QString("TfmAuxIni"));
        QCOMPARE(p.chave, QString("I"));
        QCOMPARE(p.filtros.value("CodClp").toString(), QString("1"));
        QCOMPARE(p.filtros.value("CodGru").toString(), QString("001"));
        // contains() is needed because the subgroup box is blank here: value() alone would look
        // the same for a key handed over empty and a key left out.
        QVERIFY(p.filtros.contains("CodSub"));
        QCOMPARE(p.filtros.value("CodCat").toLongLong(), qint64(2));
        QVERIFY(!p.filtros.contains("CodTip"));
        QVERIFY(!p.filtros.contains("CodSt1")); // only the button hands the origin over
        QCOMPARE(d.EdCodSub->text(), QString("0002"));
        QCOMPARE(d.EdCodPro->text(), QString("00001"));
        QCOMPARE(d.CodPro, QString("00001")); // the item box was left at once
        QCOMPARE(d.EdDscPro->text(), QString("DOBRADICA 3 POL CROMADA"));

        // The button adds the origin; F2 hands the dialog's class and only boxes not blank.
        d.bPsqPro->click();
        QCOMPARE(m_busca->pedidos.last().filtros.value("CodSt1").toString(), QString("0"));
        QCOMPARE(d.focusWidget(), d.EdCodPro);
        d.EdCodSub->clear();
        QTest::keyClick(d.EdCodPro, Qt::Key_F2);
        const PedidoBuscaCodigo q = m_busca->pedidos.last();
        QCOMPARE(q.forma, QString("TfmAuxPsq"));
        QCOMPARE(q.filtros.value("CodClp").toString(), QString("A"));
        QVERIFY(!q.filtros.contains("CodSub"));

        // Category, type and brand searches.
        m_busca->escolha = {{"CODTIP", 2}, {"NOMTIP", "FABRICACAO PROPRIA"}}; // any letter case
        d.EdCodTip->setFocus();
        QTest::keyClick(d.EdCodTip, Qt::Key_F1);
        QCOMPARE(m_busca->pedidos.last().chave, QString("Tipo"));
        QCOMPARE(m_busca->pedidos.last().filtros.value("CodCat").toLongLong(), qint64(2));
        QCOMPARE(d.EdCodTip->text(), QString("2"));
        QCOMPARE(d.EdNomTip->text(), QString("FABRICACAO PROPRIA"));
        m_busca->escolha = {{"CodSt1", "1"}, {"NomSt1", "ESTRANGEIRA"}};
        d.EdCodSt1->setFocus();
        QTest::keyClick(d.EdCodSt1, Qt::Key_F2);
        QCOMPARE(m_busca->pedidos.last().chave, QString("ORIGEM"));
        QCOMPARE(d.EdCodSt1->text(), QString("1"));
        d.reject();
    });
}

void TestItensCodigo::searchClosedWithoutChoice_data()
{
    QTest::addColumn<QString>("caixa");
    QTest::addColumn<int>("tecla");
    QTest::addColumn<QStringList>("esperado"); // Grupo, SubGrupo, subgroup name, Item, description
    // The prefix search keeps the group handed over, so its "choice" empties the rest.
    QTest::newRow("F1 in SubGrupo") << "EdCodSub" << int(Qt::Key_F1)
                                    << QStringList{"001", "", "", "00001", "DOBRADICA 3 POL CROMADA"};
    QTest::newRow("F2 in SubGrupo") << "EdCodSub" << int(Qt::Key_F2)
                                    << QStringList{"001", "0002", "DOBRADICAS", "00001", "DOBRADICA 3 POL CROMADA"};
    // This search hands over group and subgroup, so both come back in the answer; only Item and
    // its description are emptied.
    QTest::newRow("F1 in Item") << "EdCodPro" << int(Qt::Key_F1) << QStringList{"001", "0002", "DOBRADICAS", "", ""};
}

void TestItensCodigo::searchClosedWithoutChoice()
{
    QFETCH(QString, caixa);
    QFETCH(int, tecla);
    TfmPsqCod d;
    QStringList obtido;
    executaCod(d, [&] {
        d.EdCodGru->setText("001");
        d.EdCodSub->setText("0002");
        d.EdNomSub->setText("DOBRADICAS");
        d.EdCodPro->setText("00001");
        d.EdDscPro->setText("DOBRADICA 3 POL CROMADA");
        auto *ed = d.findChild<QLineEdit *>(caixa);
        ed->setFocus();
        QTest::keyClick(ed, Qt::Key(tecla));
        obtido << d.EdCodGru->text() << d.EdCodSub->text() << d.EdNomSub->text() << d.EdCodPro->text()
               << d.EdDscPro->text();
        d.reject();
    });
    QTEST(obtido, "esperado");
}

void TestItensCodigo::aCategoryThatIsNoNumberFailsTheSearch()
{
    TfmPsqCod d;
    executaCod(d, [&] {
        // The comma passes the key filter, but "1,5" is no whole number, so the group search fails
        // before it asks BuscaFalsa for anything.
        d.EdCodCat->setText("1,5");
        d.EdCodGru->setText("001");
        QString erro;
        // The exception raised by the click arrives in this handler, which holds a reference to
        // erro, a local of this action.
        Application::setErrorHandler([&erro](const std::exception &e) { erro = QString::fromUtf8(e.what()); });
        d.bPsqGru->click();
        TestKit::initApplication();
        QVERIFY2(erro.contains("1,5"), qPrintable(erro));
        QVERIFY(m_busca->pedidos.isEmpty());
        QCOMPARE(d.EdCodGru->text(), QString("001"));
        // Leaving the box with such a code finds no name and shows no error.
        d.EdCodCatExit();
        QCOMPARE(d.EdNomCat->text(), QString());
        // Nor with a number past the integer column's range.
        d.EdCodCat->setText("99999999999");
        d.EdCodCatExit();
        QCOMPARE(d.EdNomCat->text(), QString());
        d.reject();
    });
}

// Quotes and "or" in a code must be compared as text. Pasted into the statement they would change
// its condition and could bring up a name; an empty name shows they matched nothing.
void TestItensCodigo::typedCodesAreBoundValues()
{
    TfmPsqCod d;
    d.CodClp = "A' or '1'='1";
    executaCod(d, [&] {
        d.EdCodGru->setText("001' or '1'='1");
        d.EdCodGruExit();
        QCOMPARE(d.EdNomGru->text(), QString());
        d.EdCodGru->setText("001");
        d.EdCodSub->setText("0001");
        d.EdCodPro->setText("00001' or ''='");
        d.EdCodProExit();
        QCOMPARE(d.EdDscPro->text(), QString());
        // The same item, found with a plain class and code, shows that the empty description came
        // from the texts above. CodClp is read at each exit, so it can change while the dialog is
        // open.
        d.CodClp = "A";
        d.EdCodPro->setText("1");
        d.EdCodProExit();
        QCOMPARE(d.EdDscPro->text(), QString("PARAFUSO SEXTAVADO 1/4 X 2"));
        d.reject();
    });
}

// The .moc included below holds the meta-object code of the Q_OBJECT class declared in this .cpp,
// so it has to come after the class.
QUARVEL_TEST_MAIN(TestItensCodigo)
#include "tst_itens_codigo.moc"
