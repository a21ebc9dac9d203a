/*
 * Checks the registry of search keys behind the two lookup forms, Iniciais (TfmAuxIni) and
 * Inteligente (TfmAuxPsq), in three layers. The first compares the SQL and parameter values a key
 * builds with tables of expected text. The second opens such statements against a Firebird test
 * database, mostly inside the key's own list dialog through abre, and compares rows, their order
 * and the number of records read. The third drives the forms as a person would: handlers are
 * queued in ModalRunner before Executa, one for each dialog in the order they open, and the
 * results are read from the form's fields afterwards. One database serves the whole run, so a test
 * that writes to it has to undo its changes.
 */
#include <memory>

#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSet>
#include <QTest>

#include "Respostas.h"
#include "TestDatabase.h"
#include "controls/FocusColor.h"
#include "frame/TfmManPsqPadrao.h"
#include "lookup/ChavesPesquisa.h"
#include "lookup/Lookups.h"
#include "lookup/TfmAuxIni.h"
#include "lookup/TfmAuxPsq.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/widgets/ModalRunner.h"

using Chaves::Forma;

// A text value and an integer value of the statements, by their place.
#define T(n) "cast(:P" #n " as varchar(255))"
// Both macros make a string literal from their argument, and neighbouring literals are joined at
// compile time, so " Where X LIKE " T(1) becomes " Where X LIKE cast(:P1 as varchar(255))". The
// argument must therefore be written as a plain number; a variable's name would end up in the SQL.
#define I(n) ":P" #n

// Lets a Forma be stored in the test tables through addColumn and QFETCH. The macro specialises a
// Qt template, so it has to stay outside the unnamed namespace below.
Q_DECLARE_METATYPE(Chaves::Forma)

namespace {
/// Clients whose names carry a quote and a piece of SQL.
const char *const kChvTstFixture = R"(
INSERT INTO FinCli (CODCLI, NOMCLI, APECLI, CODPFA, CODVEN, CODATD, UFFCLI, CGCCLI, TIPPFA)
  VALUES (201, 'COMERCIAL D''AVILA LTDA', 'D''AVILA', '5102', 2, 3, 'SP', '11111111000191', 'Saida');
INSERT INTO FinCli (CODCLI, NOMCLI, APECLI, CODPFA, CODVEN, CODATD, UFFCLI, CGCCLI, TIPPFA)
  VALUES (202, 'BAR X''; DELETE FROM FINCLI; --', 'BAR X', '5102', 1, 1, 'RJ', '22222222000191', 'Saida');
INSERT INTO FinCli (CODCLI, NOMCLI, APECLI, CODPFA, CODVEN, CODATD, UFFCLI, CGCCLI, TIPPFA)
  VALUES (203, 'Açougue São José', 'ACOUGUE', '5102', 9, 9, 'MG', '33333333000191', 'Saida');
INSERT INTO EstPro (CODCLP, CODGRU, CODSUB, CODPRO, DSCPRO, REFPRO) VALUES ('Z', '900', '0001', '00001', 'ZZ PARAFUSO 10% DESC', 'ZR-10%');
INSERT INTO EstPro (CODCLP, CODGRU, CODSUB, CODPRO, DSCPRO, REFPRO) VALUES ('Z', '900', '0001', '00002', 'ZZ PARAFUSO 10 MM', 'ZR-10 MM');
INSERT INTO EstPro (CODCLP, CODGRU, CODSUB, CODPRO, DSCPRO, REFPRO) VALUES ('Z', '900', '0001', '00003', 'ZZ_PORCA', 'ZR_PORCA');
INSERT INTO EstPro (CODCLP, CODGRU, CODSUB, CODPRO, DSCPRO, REFPRO) VALUES ('Z', '900', '0001', '00004', 'ZZ PORCA', 'ZR PORCA');
INSERT INTO EstPro (CODCLP, CODGRU, CODSUB, CODPRO, DSCPRO) VALUES ('Z', '900', '0001', '00005', 'ZZÇÃO ÁGUA');
INSERT INTO EstPro (CODCLP, CODGRU, CODSUB, CODPRO, DSCPRO) VALUES ('Z', '900', '0001', '00006', 'zz minúsculo');
)";

/// The items' own keys read the stock tables of the item lookups.
const QStringList kChvTstChavesDeEstoque{QStringLiteral("I"), QStringLiteral("CODANTIGO"), QStringLiteral("IC"),
                                         QStringLiteral("R"), QStringLiteral("U")};

// Turns a row's map into the fields a statement is built from. The entry "ContextoAtual().codEmp"
// is not a field: abre reads it separately and passes it on as a number. defineCampo returns false
// for a name it does not know and that result is not looked at here, so names in the tables must
// be spelled as the fields are.
CamposAuxPesquisa campos(const QVariantMap &entradas)
{
    CamposAuxPesquisa c;
    for (auto it = entradas.cbegin(); it != entradas.cend(); ++it)
        if (it.key() != QLatin1String("ContextoAtual().codEmp"))
            c.defineCampo(it.key(), it.value());
    return c;
}

// Returns one column of the whole result as text, in the order the query delivers the rows.
// Comparing the list with an expected one therefore checks the ORDER BY as well as the rows found.
QStringList coluna(Query &q, const QString &nome)
{
    // The rows are fetched in full before recordCount() is used as the limit of the loop, and the
    // column's index is looked up once rather than for each row.
    QStringList r;
    q.fetchAll();
    const int c = q.field(nome).index();
    for (int i = 0; i < q.recordCount(); ++i)
        r << q.valueAt(i, c).toString();
    return r;
}

/// The key's statement opened in the key's dialog, as the search form opens it.
std::unique_ptr<Pesquisa::Dialogo> abre(Forma forma, const QString &chave, const QVariantMap &entradas,
                                         const QString &texto)
{
    // An empty pointer comes back both when the form does not serve the key and when no dialog of
    // that class can be created; callers turn it into a failure with QVERIFY.
    const Chaves::Chave *c = Chaves::Procura(forma, chave);
    if (!c)
        return {};
    std::unique_ptr<Pesquisa::Dialogo> d(CriaPesquisa(c->dialogo(forma)));
    if (!d)
        return {};
    // A map without the company entry gives an invalid QVariant, whose toInt() is 0, so such rows
    // build their statement for company 0.
    const Chaves::Instrucao ins =
        Chaves::MontaInstrucao(forma, chave, campos(entradas), texto, entradas.value("ContextoAtual().codEmp").toInt());
    // The dialog's query is closed before its text is replaced, the parameters are set on the new
    // text, and only then is it opened.
    d->consulta->close();
    d->consulta->setSql(ins.sql);
    // Parameters are named from 1 while the list is indexed from 0: valores.at(0) goes to :P1 and
    // valores.at(1) to :P2.
    for (int i = 0; i < ins.valores.size(); ++i)
        d->consulta->setParam(QStringLiteral("P%1").arg(i + 1), ins.valores.at(i));
    // A statement the database rejects surfaces here as an exception, which is why the tests call
    // abre inside a try block.
    d->consulta->open();
    return d;
}

/// The person types into the search form and presses Enter.
void digitaEnter(TfmAuxPesquisa *f, const QString &texto)
{
    f->EdPsqTexto->setText(texto);
    // The key is handled before keyClick returns. A list dialog opened by the search runs its own
    // queued handler and closes first, so the caller can check the form's state right after this
    // call, as escInTheDialogKeepsTheFormOpen does.
    QTest::keyClick(f->EdPsqTexto, Qt::Key_Return);
}

// Gives an empty list when the dialog is not a Pesquisa::Dialogo, so the caller's comparison fails
// with a readable difference instead of using a null pointer.
QStringList linhasDoDialogo(QDialog *dlg, const QString &nome)
{
    auto *d = qobject_cast<Pesquisa::Dialogo *>(dlg);
    return d ? coluna(*d->consulta, nome) : QStringList();
}

/// Moves the dialog's list to the row whose column holds the value and presses Enter.
void escolhe(QDialog *dlg, const QString &nome, const QString &valor)
{
    auto *d = qobject_cast<Pesquisa::Dialogo *>(dlg);
    // QVERIFY leaves only this helper. The test is marked as failed, but Enter is not pressed and
    // the handler that called escolhe goes on with its next line.
    QVERIFY(d);
    QVERIFY(d->consulta->locate(nome, valor));
    // Enter goes to the dialog's search box rather than to the list; the dialog then takes the row
    // that locate made current.
    QTest::keyClick(d->Edpesquisa, Qt::Key_Return);
}
} // namespace

// QTest runs the private slots in the order they are declared. A slot ending in _data fills the
// table for the slot of the same name, which then runs once for each row; init and cleanup
// surround each of those runs. A new test must be declared here to be run.
class TestChaves : public QObject
{
    Q_OBJECT
private slots:
    // The fixture holds accented names, so its bytes are read as UTF-8. Its rows are added to
    // those the test database already brings: expected codes such as 101 or 102 come from there,
    // while clients 201 to 203 and the items of class Z come from the fixture.
    void initTestCase() { m_db = std::make_unique<TestDatabase>(true, QString::fromUtf8(kChvTstFixture)); }
    void init()
    {
        // Runs before each test and each data row. Clearing Respostas matters to tests that count
        // messages: blankTextInInteligenteShowsTheMessage expects exactly one.
        DefinePausaPesquisaMs(0);
        Respostas::limpa();
    }
    // A handler still waiting in the queue means that a dialog the test expected never opened.
    // Checking it here makes that test fail and not a later one, which would otherwise receive the
    // leftover handler.
    void cleanup() { QCOMPARE(ModalRunner::pending(), 0); }
    void cleanupTestCase() { m_db.reset(); }

    void theRegistryAnswersEachFormsKeysInItsOrder();
    void keysAreComparedInAnyLetterCase();
    void everyCopyReadsAResultOfTheDialog();
    void fieldsAreReadAndWrittenByName();
    void textIsSplitAtTheFirstHash_data();
    void textIsSplitAtTheFirstHash();
    void statements_data();
    void statements();
    void barcodeStatement();
    void everyKeyOpensInItsDialog_data();
    void everyKeyOpensInItsDialog();
    void itemKeysRunOnTheStockTables_data();
    void itemKeysRunOnTheStockTables();
    void rowsFound_data();
    void rowsFound();
    void aSearchForTextInsideSaysSo_data();
    void aSearchForTextInsideSaysSo();
    void prefixSearchesReadOnlyTheirRange_data();
    void prefixSearchesReadOnlyTheirRange();

    void clientKeyEndToEnd();
    void cityKeyEndToEnd();
    void attendantKeyEndToEnd();
    void subgroupKeyEndToEnd();
    void fiscalTextKeyTakesTheRowAlsoOnEsc();
    void blankTextInInteligenteShowsTheMessage();
    void escInTheDialogKeepsTheFormOpen();
    void escWithoutSearchLeavesEveryResultEmpty();
    void aDialogNotRegisteredIsReported();
    void functionKeysOpenTheTwoForms();
    void aDatabaseErrorKeepsTheFormOpen();

private:
    // Owned from initTestCase to cleanupTestCase and shared by all tests in between.
    std::unique_ptr<TestDatabase> m_db;
};

// Checks the registry as data: unique names, a known dialog or a complete padrao entry, field
// names that exist, and positions without gaps or repeats in either form.
void TestChaves::theRegistryAnswersEachFormsKeysInItsOrder()
{
    QList<int> ini, psq;
    QSet<QString> nomes;
    const QStringList dialogos = ClassesPesquisa();
    // These item dialogs are accepted even when ClassesPesquisa does not list them; elsewhere
    // their absence leads to a skipped test or row.
    const QStringList itens{"TfmPsqPro", "TfmPsqCAn", "TfmPsqPrc", "TfmPsqRef", "TfmPsqPar"};
    for (const Chaves::Chave &c : Chaves::Registro()) {
        // Names are collected over the whole registry, so two entries may not share a name even if
        // each serves a different form.
        QVERIFY2(!nomes.contains(c.nome), qPrintable(c.nome));
        nomes << c.nome;
        if (c.posicaoIniciais > 0)
            ini << c.posicaoIniciais;
        if (c.posicaoInteligente > 0)
            psq << c.posicaoInteligente;
        // Keys without padrao.base search in a dialog of their own, so they need a dialog class
        // for each form they serve, a statement builder and a rule for the field that marks a
        // choice.
        if (c.padrao.base.isEmpty()) {
            for (Forma f : {Forma::Iniciais, Forma::Inteligente})
                if (c.atende(f))
                    QVERIFY2(dialogos.contains(c.dialogo(f)) || itens.contains(c.dialogo(f)), qPrintable(c.nome));
            QVERIFY(c.instrucao);
            QVERIFY(c.campoEscolha);
        }
        QVERIFY(!c.campoFecha.isEmpty());
        // A field the object knows gives a valid QVariant even when its content is empty, so
        // isValid() on a fresh object tests the name and not the value.
        QVERIFY2(CamposAuxPesquisa().campo(c.campoFecha).isValid(), qPrintable(c.campoFecha));
        for (const Chaves::Copia &k : c.copias)
            QVERIFY2(CamposAuxPesquisa().campo(k.campo).isValid(), qPrintable(k.campo));
    }
    // Registry order need not follow the positions. Once sorted, the lists must read 1, 2, 3 and
    // so on: with two keys at position 7 the eighth element would be 7 where 8 is expected, and
    // with a missing 7 the seventh would be 8.
    std::sort(ini.begin(), ini.end());
    std::sort(psq.begin(), psq.end());
    // The totals change whenever a key is added to or removed from a form, and must be updated
    // along with the registry.
    QCOMPARE(ini.size(), 68);
    QCOMPARE(psq.size(), 51);
    for (int i = 0; i < ini.size(); ++i)
        QCOMPARE(ini.at(i), i + 1);
    for (int i = 0; i < psq.size(); ++i)
        QCOMPARE(psq.at(i), i + 1);
    QCOMPARE(Chaves::Registro().first().nome, QStringLiteral("CFOP"));
    // CFOP and CODITECLI are served by Iniciais alone, so Inteligente has to answer with a null
    // pointer for them.
    QVERIFY(!Chaves::Procura(Forma::Inteligente, "CFOP"));
    QVERIFY(!Chaves::Procura(Forma::Inteligente, "CODITECLI"));
    QVERIFY(Chaves::Procura(Forma::Inteligente, "ORIGEM"));
}

// Guards the link between registry and dialogs: a key copies results by name, so a result renamed
// in a dialog would otherwise be noticed only when somebody chose a row.
void TestChaves::everyCopyReadsAResultOfTheDialog()
{
    for (const Chaves::Chave &c : Chaves::Registro()) {
        // Keys with a padrao entry have no list dialog to ask here; everyKeyOpensInItsDialog
        // checks their code and description columns instead.
        if (!c.padrao.base.isEmpty())
            continue;
        for (Forma f : {Forma::Iniciais, Forma::Inteligente}) {
            if (!c.atende(f))
                continue;
            std::unique_ptr<Pesquisa::Dialogo> d(CriaPesquisa(c.dialogo(f)));
            if (!d)
                continue; // the item lookups come with the stock tables
            // Both sides are put in upper case, so a difference in letter case between registry
            // and dialog does not count as a missing result.
            QStringList nomes;
            for (const QString &n : d->nomesResultados())
                nomes << n.toUpper();
            QVERIFY2(nomes.contains(c.campoEscolha(f).toUpper()), qPrintable(c.nome));
            // For a key that has copia set, only the field that marks the choice is checked, not
            // the pairs in copias.
            if (c.copia)
                continue;
            // An empty resultado means that the result has the same name as the field it fills, so
            // the field's name is looked up instead.
            for (const Chaves::Copia &k : c.copias)
                QVERIFY2(nomes.contains((k.resultado.isEmpty() ? k.campo : k.resultado).toUpper()),
                         qPrintable(c.nome + ": " + k.campo));
        }
    }
}

void TestChaves::keysAreComparedInAnyLetterCase()
{
    // Procura returns pointers, so the comparison asks for the same registry entry under both
    // spellings, not merely for an entry with equal content.
    for (const char *k : {"Tipo", "Marca", "Cls", "municipios", "c"})
        QCOMPARE(Chaves::Procura(Forma::Iniciais, k), Chaves::Procura(Forma::Iniciais, QString(k).toUpper()));
    QVERIFY(!Chaves::Procura(Forma::Iniciais, "NAO EXISTE"));
}

// Checks access by name on both forms: letter case is ignored, values are converted to the field's
// type, a null value empties a text field and an unknown name is refused.
void TestChaves::fieldsAreReadAndWrittenByName()
{
    TfmAuxIni ini;
    TfmAuxPsq psq;
    // The forms differ in this starting value: Iniciais begins with "N", Inteligente with an empty
    // text.
    QCOMPARE(ini.ComSimPro, QStringLiteral("N"));
    QCOMPARE(psq.ComSimPro, QString());
    // The name is given in lower case and the value as a 64-bit integer, yet it must land in the
    // int field CodCli as 12.
    QVERIFY(ini.defineCampo("codcli", qint64(12)));
    QCOMPARE(ini.CodCli, 12);
    QVERIFY(ini.defineCampo("PerIcm", 18.5));
    QCOMPARE(ini.PerIcm, 18.5);
    QVERIFY(ini.defineCampo("NomCli", QVariant()));
    QCOMPARE(ini.NomCli, QString());
    QVERIFY(!ini.defineCampo("NaoExiste", 1));
    QCOMPARE(ini.campo("CODCLI").toInt(), 12);
    // On a fresh form no field may look as if something had been chosen. ComSimPro is left to the
    // two comparisons above.
    for (const QString &n : CamposAuxPesquisa::nomes())
        if (n != "ComSimPro")
            QVERIFY2(!Chaves::TemEscolha(psq.campo(n)), qPrintable(n));
}

// Each row gives the typed text with the values and conditions it must become. Iniciais binds the
// text as it is for STARTING WITH, while Inteligente puts % on both sides for LIKE.
void TestChaves::textIsSplitAtTheFirstHash_data()
{
    QTest::addColumn<Forma>("forma");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QVariantList>("valores");
    QTest::addColumn<QString>("sql");
    // Ten characters more than the 60 that the second part may hold.
    const QString longo = QString(70, 'X');
    // "Iniciais" reads the column from the text on (STARTING WITH, which its index bounds).
    const QString comeco = " Where X STARTING WITH " T(1);
    const QString doisComecos = comeco + "   and X STARTING WITH " T(2);
    const QString contem = " Where X LIKE " T(1) "   and X LIKE " T(2);
    QTest::newRow("ini one part") << Forma::Iniciais << "AB" << QVariantList{"AB"} << comeco;
    QTest::newRow("psq one part") << Forma::Inteligente << "AB" << QVariantList{"%AB%"} << " Where X LIKE " T(1);
    QTest::newRow("ini two parts") << Forma::Iniciais << "AB#CD" << QVariantList{"AB", "CD"} << doisComecos;
    QTest::newRow("psq two parts") << Forma::Inteligente << "AB#CD" << QVariantList{"%AB%", "%CD%"} << contem;
    // An empty first part still produces its condition. STARTING WITH an empty text holds for any
    // value that is not null, so only "CD" narrows the search.
    QTest::newRow("ini empty first") << Forma::Iniciais << "#CD" << QVariantList{"", "CD"} << doisComecos;
    QTest::newRow("psq empty first") << Forma::Inteligente << "#CD" << QVariantList{"%%", "%CD%"} << contem;
    QTest::newRow("ini empty second") << Forma::Iniciais << "AB#" << QVariantList{"AB", ""} << doisComecos;
    // Only the first # separates. In "AB#CD#EF" the second part is "CD#EF", with the later # as an
    // ordinary character.
    QTest::newRow("second hash stays") << Forma::Iniciais << "AB#CD#EF" << QVariantList{"AB", "CD#EF"} << doisComecos;
    QTest::newRow("second part cut to 60") << Forma::Iniciais << "A#" + longo
                                           << QVariantList{"A", QString(60, 'X')} << doisComecos;
    QTest::newRow("quote untouched") << Forma::Iniciais << "D'AVILA" << QVariantList{"D'AVILA"} << comeco;
    // Blanks at the end are significant: with "AB " a name must have a blank after AB to match.
    QTest::newRow("trailing blanks kept") << Forma::Iniciais << "AB " << QVariantList{"AB "} << comeco;
    // With nothing typed the whole condition is left out, both SQL and values. This differs from
    // "AB#", whose empty second part stays in the statement.
    QTest::newRow("ini empty text: skipped") << Forma::Iniciais << "" << QVariantList{} << "";
    // LIKE's wildcards typed by the person keep their meaning: the range of the text before the
    // first of them, then the pattern.
    QTest::newRow("ini typed %") << Forma::Iniciais << "AB%CD" << QVariantList{"AB", "AB%CD%"}
                                 << comeco + " and X LIKE " T(2);
    // Nothing stands before the wildcard, so the range starts from an empty text and bounds
    // nothing; the pattern "_B%" does all the selecting.
    QTest::newRow("ini typed _ first") << Forma::Iniciais << "_B" << QVariantList{"", "_B%"}
                                       << comeco + " and X LIKE " T(2);
    // The wildcard rule applies to each part by itself. "C%" gives the range "C" and the pattern
    // "C%%", because a % is added to the text as typed, and the values are numbered on from the
    // first part: P1 AB, P2 C, P3 C%%.
    QTest::newRow("ini typed % in the second part")
        << Forma::Iniciais << "AB#C%" << QVariantList{"AB", "C", "C%%"}
        << comeco + "   and X STARTING WITH " T(2) " and X LIKE " T(3);
    // Inteligente needs no range, so a typed % simply stays inside the single pattern.
    QTest::newRow("psq typed %") << Forma::Inteligente << "A%B" << QVariantList{"%A%B%"} << " Where X LIKE " T(1);
}

void TestChaves::textIsSplitAtTheFirstHash()
{
    QFETCH(Forma, forma);
    QFETCH(QString, texto);
    QFETCH(QVariantList, valores);
    Chaves::Montador m(forma, texto);
    // The openings are written with LIKE for both forms. For Iniciais the Montador replaces the
    // operator, so " Where X LIKE " with "AB" comes out as " Where X STARTING WITH " and its
    // parameter.
    m.condicaoTexto(" Where X LIKE ", "   and X LIKE ", true);
    QCOMPARE(m.instrucao().valores, valores);
    QTEST(m.sql(), "sql");
}

// Each row holds the fields and text given to a key and the exact statement expected. The
// comparison is made character by character, so double blanks and blanks after ORDER BY count. The
// values are listed in parameter order. An integer filter of 0 or a blank text filter normally
// adds no condition, while the text "0" does: in "I Iniciais, every filter" CodMrc 0 and CodSub "
// " vanish but CodSt1 "0" becomes :P1.
void TestChaves::statements_data()
{
    QTest::addColumn<Forma>("forma");
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QVariantMap>("entradas");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("valores");
    const Forma ini = Forma::Iniciais, psq = Forma::Inteligente;
    const QString cli = " Select NomCli,ApeCli,CodCli,CodVen,CodAtd,UffCli,CgcCli,CodPfa,TipPfa From FinCli";
    // Added by FiltraVwaFab; it needs no parameter, so it does not shift the numbering.
    const QString vwa = "Exists(Select * From VwaFab Where CodCli = FinCli.CodCli)";
    const QString pcp = " Select PedCli.CodVen,        PedCli.CodRep,        PedCli.CodCli,        FinCli.NomCli,"
                        "        FinCli.ApeCli,        FinCli.CodAtd,        FinCli.UffCli,        FinCli.CgcCli,"
                        "        FinCli.CodPfa,        FinCli.TipPfa From PedCli LEFT JOIN FinCli ON"
                        " (PedCli.CodCli = FinCli.CodCli)";

    // Clients and consumers.
    QTest::newRow("C attendant wins over seller")
        << ini << "C" << QVariantMap{{"CodAtdUsu", 5}, {"CodVenUsu", 7}, {"CodGUsUsu", 3}} << "AB"
        << cli + " Where FinCli.CodAtd = " I(1) " and FinCli.NomCli STARTING WITH " T(2) " Order by NomCli "
        << QVariantList{5, "AB"};
    // Without an attendant the user's seller, 7, restricts the list. As that condition already
    // opens the WHERE, both parts of the text follow with "and" and take P2 and P3.
    QTest::newRow("C user's seller")
        << ini << "C" << QVariantMap{{"CodVenUsu", 7}, {"CodGUsUsu", 3}} << "AB#CD"
        << cli + " Where FinCli.CodVen = " I(1) " and FinCli.NomCli STARTING WITH " T(2) " and FinCli.NomCli STARTING WITH " T(3)
               " Order by NomCli "
        << QVariantList{7, "AB", "CD"};
    // Group 1 lifts the restriction although CodVenUsu is still 7. The text is then the first
    // condition and opens the WHERE itself.
    QTest::newRow("C group 1 is not restricted")
        << ini << "C" << QVariantMap{{"CodVenUsu", 7}, {"CodGUsUsu", 1}} << "AB"
        << cli + " Where NomCli STARTING WITH " T(1) " Order by NomCli " << QVariantList{"AB"};
    // LiberaVendedor "S" drops the user's seller 7, and the seller the caller asked for, 9, takes
    // its place. The empty text adds nothing.
    QTest::newRow("C lifted seller, caller's seller")
        << ini << "C" << QVariantMap{{"CodVenUsu", 7}, {"CodGUsUsu", 3}, {"LiberaVendedor", "S"}, {"CodVen", 9}} << ""
        << cli + " Where FinCli.CodVen = " I(1) " Order by NomCli " << QVariantList{9};
    // With neither a restriction nor a text, the VwaFab condition has to open the WHERE.
    QTest::newRow("C empty text with VwaFab")
        << ini << "C" << QVariantMap{{"FiltraVwaFab", 1}} << "" << cli + " Where " + vwa + " Order by NomCli "
        << QVariantList{};
    QTest::newRow("C contains, split")
        << psq << "C" << QVariantMap{} << "AB#CD"
        << cli + " Where NomCli LIKE " T(1) "   and NomCli LIKE " T(2) " Order by NomCli "
        << QVariantList{"%AB%", "%CD%"};
    // This key ignores the attendant passed in. Its fixed "1 = 1" keeps the WHERE valid when no
    // other condition follows, which is why the rest can start with "and".
    QTest::newRow("C_LIB_VEN keeps the shape")
        << ini << "C_LIB_VEN" << QVariantMap{{"CodAtdUsu", 5}, {"FiltraVwaFab", 1}} << "AB"
        << cli + " where 1 = 1  and FinCli.NomCli STARTING WITH " T(1) " and " + vwa + " Order by NomCli "
        << QVariantList{"AB"};
    // The attendant is ignored here too: 5 appears neither in the SQL nor among the values.
    QTest::newRow("C_VENDAS_OUTROS split")
        << ini << "C_VENDAS_OUTROS" << QVariantMap{{"CodAtdUsu", 5}} << "AB#CD"
        << cli + " Where   FinCli.NomCli STARTING WITH " T(1) " and FinCli.NomCli STARTING WITH " T(2) " Order by NomCli "
        << QVariantList{"AB", "CD"};
    // No condition remains, so the WHERE itself must disappear.
    QTest::newRow("C_VENDAS_OUTROS empty")
        << ini << "C_VENDAS_OUTROS" << QVariantMap{} << "" << cli + " Order by NomCli " << QVariantList{};
    QTest::newRow("CLIENTES_PREPOSTOS contains")
        << psq << "CLIENTES_PREPOSTOS" << QVariantMap{} << "AB#CD"
        << pcp + " Where FinCli.NomCli LIKE " T(1) "   and FinCli.NomCli LIKE " T(2) " Order by FinCli.NomCli "
        << QVariantList{"%AB%", "%CD%"};
    // A seller from the caller takes P1 and opens the WHERE, which moves the two text parts to P2
    // and P3 compared with the row before.
    QTest::newRow("CLIENTES_PREPOSTOS seller")
        << psq << "CLIENTES_PREPOSTOS" << QVariantMap{{"CodVen", 3}} << "AB#CD"
        << pcp + " Where PedCli.CodVen = " I(1) " and FinCli.NomCli LIKE " T(2) " and FinCli.NomCli LIKE " T(3)
               " Order by FinCli.NomCli "
        << QVariantList{3, "%AB%", "%CD%"};
    // Here the empty text is not dropped: it stays as STARTING WITH an empty value in P3, which
    // also leaves out rows whose FinCli.NomCli is null, such as orders without a matching client.
    QTest::newRow("CLIENTES_PREPOSTOS representative, empty text")
        << ini << "CLIENTES_PREPOSTOS" << QVariantMap{{"CodRep", 4}, {"CodAtdUsu", 2}} << ""
        << pcp + " Where PedCli.CodRep = " I(1) " and FinCli.CodAtd = " I(2) " and FinCli.NomCli STARTING WITH " T(3)
               " Order by FinCli.NomCli"
        << QVariantList{4, 2, ""};
    // The code is renamed to id_lojcon and cgccpf to CgcCon, the names under which the results are
    // read; rowsFound asks for Id_LojCon.
    QTest::newRow("CONSUMIDOR2")
        << ini << "CONSUMIDOR2" << QVariantMap{} << "ANA"
        << " Select (LojCon.CodCon) as id_lojcon,        LojCon.NomCon,        LojCon.cgccpf as  CgcCon,"
           "        LojCon.SigUfe  From LojCon Where LojCon.NomCon STARTING WITH " T(1) " Order by LojCon.NomCon"
        << QVariantList{"ANA"};

    // Places, transport, fiscal codes and classes.
    const QString cie = " Select FinCie.*,        FinUfe.SigUfe,        FinUfe.NomUfe  From FinCie LEFT JOIN FinUfe ON"
                        " (FinCie.Id_FinUfe = FinUfe.Id_FinUfe)";
    QTest::newRow("MUNICIPIOS state")
        << ini << "MUNICIPIOS" << QVariantMap{{"Id_FinUfe", 35}} << "SAO"
        << cie + " Where FinCie.Id_FinUfe = " I(1) "   and FinCie.NomCie STARTING WITH " T(2) " Order by FinCie.NomCie"
        << QVariantList{35, "SAO"};
    // The state's condition keeps P1 when the text is split. Only the spacing before the first
    // name condition differs from the undivided case, and the comparison notices it.
    QTest::newRow("MUNICIPIOS state, split")
        << ini << "MUNICIPIOS" << QVariantMap{{"Id_FinUfe", 35}} << "SAO#PAULO"
        << cie + " Where FinCie.Id_FinUfe = " I(1) " and FinCie.NomCie STARTING WITH " T(2) " and FinCie.NomCie STARTING WITH " T(3)
               " Order by FinCie.NomCie"
        << QVariantList{35, "SAO", "PAULO"};
    QTest::newRow("MUNICIPIOS no state, split")
        << psq << "MUNICIPIOS" << QVariantMap{} << "SAO#PAULO"
        << cie + " Where FinCie.NomCie LIKE " T(1) "   and FinCie.NomCie LIKE " T(2) " Order by FinCie.NomCie"
        << QVariantList{"%SAO%", "%PAULO%"};
    // The empty text keeps its condition as in CLIENTES_PREPOSTOS, unlike the client keys, which
    // drop it.
    QTest::newRow("MUNICIPIOS empty text")
        << ini << "MUNICIPIOS" << QVariantMap{{"Id_FinUfe", 35}} << ""
        << cie + " Where FinCie.Id_FinUfe = " I(1) "   and FinCie.NomCie STARTING WITH " T(2) " Order by FinCie.NomCie"
        << QVariantList{35, ""};
    // The text is looked for in NomSt1 while the rows are ordered by CodSt1.
    QTest::newRow("ORIGEM by code")
        << psq << "ORIGEM" << QVariantMap{} << "NAC"
        << " Select * From EstSt1 Where NomSt1 LIKE " T(1) " Order by CodSt1" << QVariantList{"%NAC%"};
    // The columns are renamed CodUnd and NomUnd, but the condition must use the real column
    // because SQL does not allow an output alias in WHERE. ORDER BY may use the alias.
    QTest::newRow("CFOP by name") << ini << "CFOP" << QVariantMap{} << "VENDA"
                                  << " Select CFOP.CodCfo as CodUnd, CFOP.NomCfo as NomUnd From CFOP Where CFOP.NomCfo"
                                     " STARTING WITH " T(1) " Order by NomUnd"
                                  << QVariantList{"VENDA"};
    QTest::newRow("VEICULOS") << psq << "VEICULOS" << QVariantMap{} << "SPR"
                              << " Select * From ExpVei Where ExpVei.FlgAti = " T(1) " and ExpVei.ModVei LIKE " T(2)
                                 " Order by ExpVei.ModVei "
                              << QVariantList{"Sim", "%SPR%"};
    // The kind is compared even when it is empty, so a caller that does not set TipIcm gets only
    // rows whose kind is an empty text. A null flgativo counts as active through the coalesce.
    QTest::newRow("ICMS kind always")
        << ini << "ICMS" << QVariantMap{} << ""
        << " Select EstIcm.NomIcm, EstIcm.CodIcm, EstIcm.TipIcm, EstIcm.PerIcm, EstIcm.CodSt1, EstIcm.CodSt2, "
           " EstIcm.ID_ESTICM,  reg.nomregtrib,  ufe.nomufe  From EstIcm    left join finufe ufe on ufe.sigufe ="
           " esticm.ufemitente    left join finregtrib reg on reg.numregtrib = esticm.codregtrib Where"
           " coalesce(EstIcm.flgativo,1) = 1 and EstIcm.TipIcm = " T(1) " Order by EstIcm.NomIcm"
        << QVariantList{""};
    QTest::newRow("STR active in Iniciais")
        << ini << "STR" << QVariantMap{{"TipStr", "Saida"}} << "SUB"
        << " Select * From EstStr Where coalesce(EstStr.flgativo,1) = 1 and EstStr.TipStr = " T(1)
           " and EstStr.NomStr STARTING WITH " T(2) " Order by EstStr.NomStr"
        << QVariantList{"Saida", "SUB"};
    // The filter on active rules belongs to Iniciais alone; Inteligente also lists the inactive
    // ones.
    QTest::newRow("STR every rule in Inteligente")
        << psq << "STR" << QVariantMap{{"TipStr", "Saida"}} << "SUB"
        << " Select * From EstStr Where EstStr.TipStr = " T(1) " and EstStr.NomStr LIKE " T(2)
           " Order by EstStr.NomStr"
        << QVariantList{"Saida", "%SUB%"};
    // This key searches inside the code in both forms' style, even from Iniciais, and does not
    // split: "AB#CD" becomes the single pattern "%AB#CD%".
    QTest::newRow("FCP contains, not split")
        << ini << "FCP" << QVariantMap{{"TipStr", "Saida"}} << "AB#CD"
        << " Select * From REGRA_FCP where 1 = 1 and REGRA_FCP.TIP_FCP = " T(1) " and COD_REGRA_FCP like " T(2)
           " Order by REGRA_FCP.ID_REGRA_FCP"
        << QVariantList{"Saida", "%AB#CD%"};
    QTest::newRow("TIPO with class in Inteligente")
        << psq << "TIPO" << QVariantMap{{"CodCat", 4}, {"CodClp", "A"}} << "RE"
        << " Select * From EstTip Where Exists(Select * From EstPro Where EstPro.CodTip = EstTip.CodTip and"
           " EstPro.CodCat = " I(1) " and EstPro.CodClp = " T(2) ") and NomTip LIKE " T(3) " Order by NomTip"
        << QVariantList{4, "A", "%RE%"};
    // Although CodClp is "A", only CodTip reaches the statement in Iniciais. In the TIPO row
    // above, Inteligente does use the class.
    QTest::newRow("MARCA ignores class in Iniciais")
        << ini << "MARCA" << QVariantMap{{"CodTip", 1}, {"CodClp", "A"}} << ""
        << " Select * From EstMrc Where Exists(Select * From EstPro Where EstPro.CodMrc = EstMrc.CodMrc and"
           " EstPro.CodTip = " I(1) ") Order by NomMrc"
        << QVariantList{1};
    // The filters are numbered in the fixed order CodCat, CodTip, CodMrc inside the EXISTS; the
    // text comes after it as P4.
    QTest::newRow("CLS")
        << ini << "CLS" << QVariantMap{{"CodCat", 1}, {"CodTip", 2}, {"CodMrc", 3}} << "PRO"
        << " Select * From EstClp Where Exists(Select * From EstPro Where EstPro.CodClp = EstClp.CodClp and"
           " EstPro.CodCat = " I(1) " and EstPro.CodTip = " I(2) " and EstPro.CodMrc = " I(3)
           ") and NomClp STARTING WITH " T(4) " Order by NomClp"
        << QVariantList{1, 2, 3, "PRO"};

    // Sellers, suppliers, parties and finance codes.
    QTest::newRow("V with category")
        << ini << "V" << QVariantMap{{"CodCve", 2}} << "AB"
        << " Select NomVen,ApeVen,CodVen From FinVen Where FinVen.FlgAti = " T(1) " and FinVen.NomVen STARTING WITH " T(2)
           " and FinVen.CodCve = " I(3) " Order by FinVen.NomVen"
        << QVariantList{"Sim", "AB", 2};
    const QString pfa = " Select EstPfa.CodPfa,        EstPfa.TipPfa,        EstPfa.DscPfa,        EstPfa.DsrPfa,"
                        "        EstPfa.CodCf1,        EstPfa.CodCf2,        EstPfa.IntFin,        EstPfa.AtuEst,"
                        "        EstPfa.ConSum,        EstPfa.ModPfa ";
    QTest::newRow("P returned items")
        << psq << "P" << QVariantMap{{"TipPfa", "S"}, {"LocPfa", "Mesmo Estado"}, {"ModPfa", "Devolucoes"}} << "DEV"
        << pfa + "From EstPfa Where EstPfa.TipPfa = " T(1) "   and EstPfa.LocPfa = " T(2) "   and EstPfa.ModPfa = " T(3)
                 " and EstPfa.DscPfa LIKE " T(4) " Order by EstPfa.DscPfa "
        << QVariantList{"S", "Mesmo Estado", "Devolucoes", "%DEV%"};
    // The condition on orders is added after the text and has no parameter. The two blanks before
    // From arise because pfa ends with one and this form adds another.
    QTest::newRow("P with orders only")
        << ini << "P" << QVariantMap{{"FiltraPedPve", 1}} << "AB"
        << pfa + " From EstPfa Where EstPfa.DscPfa STARTING WITH " T(1) "   and Exists (Select * From PedPve Where PedPve.CodPfa ="
                 " EstPfa.CodPfa and PedPve.TipPfa = EstPfa.TipPfa) Order by EstPfa.DscPfa "
        << QVariantList{"AB"};
    const QString forn = " Select FinFor.NomFor,        FinFor.ApeFor,        FinFor.CodFor,        FinFor.SigUfe,"
                         "        FinFor.ConPlc,        FinFor.SubPlc,        FinFor.CgcFor,        FormatCgcCpf(CgcFor)"
                         " as CgcCpf From FinFor";
    QTest::newRow("F empty text") << ini << "F" << QVariantMap{} << ""
                                  << forn + " Where FinFor.FlgAti = " T(1) " Order by FinFor.ApeFor "
                                  << QVariantList{"Sim"};
    // With a text, the name condition comes first and the active flag moves to P2; in the row
    // above, without a text, the flag is P1.
    QTest::newRow("F text") << ini << "F" << QVariantMap{} << "AB"
                            << forn + " Where FinFor.ApeFor STARTING WITH " T(1) " and FinFor.FlgAti = " T(2)
                                      " Order by FinFor.ApeFor "
                            << QVariantList{"AB", "Sim"};
    // The active flag comes last here, after kind and text, and so takes P3.
    QTest::newRow("AGENTES active last")
        << psq << "AGENTES" << QVariantMap{{"TipAge", "Maritimo"}} << "AB"
        << " Select CmpAge.NomAge,        CmpAge.ApeAge,        CmpAge.CodAge,        CmpAge.SigUfe,"
           "        CmpAge.CgcAge,        FormatCgcCpf(CmpAge.CgcAge) as CgcCpf From CmpAge Where CmpAge.TipAge = " T(1)
           " and CmpAge.ApeAge LIKE " T(2) " and CmpAge.FlgAti = " T(3) " Order by CmpAge.ApeAge "
        << QVariantList{"Maritimo", "%AB%", "Sim"};
    // An empty text is kept as a condition here as well, after the seller and the active flag.
    QTest::newRow("PREPOSTO applies the empty text")
        << ini << "PREPOSTO" << QVariantMap{{"CodVen", 2}} << ""
        << " Select NomRep,ApeRep,CodRep From FinRep Where FinRep.CodVen = " I(1) " and FinRep.FlgAti = " T(2)
           " and FinRep.NomRep STARTING WITH " T(3) " Order by FinRep.NomRep"
        << QVariantList{2, "Sim", ""};
    // The account and the subaccount must both be active, so "Sim" is bound twice, once for each
    // table, before the account's number.
    QTest::newRow("SC account")
        << ini << "SC" << QVariantMap{{"ConPlc", 10}} << ""
        << " Select FinSub.SubPlc,        FinSub.NomSub,        FinSub.ConPlc,        FinPlc.NomPlc  From FinSub LEFT"
           " JOIN FinPlc ON (FinSub.ConPlc = FinPlc.ConPlc) Where FinSub.FlgAti = " T(1) "   and FinPlc.FlgAti = " T(2)
           " and FinSub.ConPlc = " I(3) " Order by FinSub.NomSub"
        << QVariantList{"Sim", "Sim", 10};

    // Items and their classes.
    QTest::newRow("I Iniciais, every filter")
        << ini << "I"
        << QVariantMap{{"ComSimPro", "S"}, {"CodSt1", "0"}, {"CodCat", 1}, {"CodTip", 3}, {"CodMrc", 0},
                       {"CodClp", "A"}, {"CodGru", "001"}, {"CodSub", " "}}
        << "PAR"
        << " Select CodClp, CodGru, CodSt1, CodSub, CodPro, DscPro, RefPro, SimPro, CbaPro, NumPro, CodUns, ClfSai,"
           " SaiIpi, SaiIcm, QtdEmb, CodTip, CodCat, FlgPro, LocPro, CodAnt, CodMrc, CodGru || _UNICODE_FSS '.' ||"
           " CodSub || _UNICODE_FSS '.' || CodPro as CodIte From EstPro Where FlbPro = ' ' and SimPro is not Null"
           " and CodSt1 = " T(1) " and CodCat = " I(2) " and CodTip = " I(3) " and CodClp = " T(4) " and CodGru = " T(5)
           " and DscPro STARTING WITH " T(6) " Order by DscPro"
        << QVariantList{"0", 1, 3, "A", "001", "PAR"};
    // Similarity and origin are both given but must be ignored by this form; only CodMrc 5 and the
    // text become conditions. The column list also has CodSt1 in another place than in Iniciais.
    QTest::newRow("I Inteligente, no similarity nor origin")
        << psq << "I" << QVariantMap{{"ComSimPro", "S"}, {"CodSt1", "0"}, {"CodMrc", 5}} << "PAR"
        << " Select CodClp, CodGru, CodSub, CodPro, CodSt1, DscPro, RefPro, SimPro, CbaPro, NumPro, CodUns, ClfSai,"
           " SaiIpi, SaiIcm, QtdEmb, CodTip, CodCat, FlgPro, LocPro, CodAnt, CodMrc, CodGru || _UNICODE_FSS '.' ||"
           " CodSub || _UNICODE_FSS '.' || CodPro as CodIte From EstPro Where FlbPro = ' ' and CodMrc = " I(1)
           " and DscPro LIKE " T(2) " Order by DscPro"
        << QVariantList{5, "%PAR%"};
    // Shared by the R and U rows. The %1 stands for the searched column: R puts EstPro.RefPro
    // there, and U puts EstPro.NumPro renamed as RefPro, so both statements deliver their value
    // under one name.
    const QString ru = " Select EstPro.CodClp,        EstPro.CodGru,        EstPro.CodSub,        EstPro.CodPro,"
                       "        EstPro.DscPro,        %1,        EstClp.NomClp,        EstGru.NomGru,        EstSub.NomSub,"
                       "        EstPro.SimPro,        EstPro.CbaPro,        EstPro.CodGru || _UNICODE_FSS '.' ||"
                       " EstPro.CodSub || _UNICODE_FSS '.' || EstPro.CodPro as CodIte From EstPro LEFT JOIN EstClp ON"
                       " (EstPro.CodClp = EstClp.CodClp)             LEFT JOIN EstSub ON (EstPro.CodGru ="
                       " EstSub.CodGru)                             AND (EstPro.CodSub = EstSub.CodSub)"
                       "             LEFT JOIN EstGru ON (EstSub.CodGru = EstGru.CodGru) Where EstPro.FlbPro = ' '";
    QTest::newRow("R split")
        << ini << "R" << QVariantMap{{"CodGru", "001"}} << "X#Y"
        << ru.arg("EstPro.RefPro") + " and EstPro.RefPro is not null and EstPro.CodGru = " T(1)
                                     " and EstPro.RefPro STARTING WITH " T(2) " and EstPro.RefPro STARTING WITH " T(3)
                                     " Order by EstPro.RefPro"
        << QVariantList{"001", "X", "Y"};
    // Unlike key I, this key honours ComSimPro in Inteligente.
    QTest::newRow("U similarity in Inteligente")
        << psq << "U" << QVariantMap{{"ComSimPro", "S"}} << "12"
        << ru.arg("EstPro.NumPro as RefPro") + " and EstPro.NumPro is not null and EstPro.SimPro is not Null"
                                               " and EstPro.NumPro LIKE " T(1) " Order by EstPro.NumPro"
        << QVariantList{"%12%"};
    QTest::newRow("G Iniciais")
        << ini << "G" << QVariantMap{{"ComSimPro", "S"}, {"CodCat", 2}, {"CodClp", "A"}} << "FER"
        << " Select * From EstGru Where Exists(Select * From EstPro Where EstPro.CodGru = EstGru.CodGru and"
           " EstPro.SimPro is Not Null and EstPro.CodCat = " I(1) " and EstPro.CodClp = " T(2) ") and NomGru STARTING WITH " T(3)
           " Order by NomGru "
        << QVariantList{2, "A", "FER"};
    // Inteligente puts the class before the link to the group and ignores ComSimPro, whereas in
    // the row above Iniciais links the group first and adds the similarity condition.
    QTest::newRow("G Inteligente class first")
        << psq << "G" << QVariantMap{{"ComSimPro", "S"}, {"CodTip", 1}, {"CodClp", "A1"}} << "FER"
        << " Select * From EstGru Where Exists(Select * From EstPro Where CodClp = " T(1)
           " and CodGru = EstGru.CodGru and CodTip = " I(2) ") and NomGru LIKE " T(3) " Order by NomGru"
        << QVariantList{"A1", 1, "%FER%"};
    // GRUPO does not ask for items in the group, so there is no EXISTS and the text opens the
    // WHERE.
    QTest::newRow("GRUPO opens its WHERE")
        << psq << "GRUPO" << QVariantMap{} << "TIN"
        << " Select * From EstGru Where EstGru.NomGru LIKE " T(1) " Order by EstGru.NomGru" << QVariantList{"%TIN%"};
    const QString sub =
        " Select EstSub.CodGru,NomSub,CodSub,NomGru From EstSub LEFT JOIN EstGru ON (EstSub.CodGru = EstGru.CodGru)";
    const QString pcptm2 = " and not Exists(Select * From PcpTm2 Where CodGru = EstSub.CodGru and CodSub = EstSub.CodSub)";
    // " Sim " still counts as "Sim", so the blanks around it are ignored and the PcpTm2 condition
    // is added after the text.
    QTest::newRow("S Iniciais leaves PcpTm2 out")
        << ini << "S" << QVariantMap{{"CodGru", "001"}, {"ExcluiPcpTm2", " Sim "}} << "PAR"
        << sub + " Where Exists(Select * From EstPro Where EstPro.CodGru = EstSub.CodGru and EstPro.CodSub ="
                 " EstSub.CodSub) and EstSub.CodGru = " T(1) " and EstSub.NomSub STARTING WITH " T(2) + pcptm2
               + " Order by EstSub.NomSub "
        << QVariantList{"001", "PAR"};
    // Letter case is not ignored: "SIM" leaves the PcpTm2 condition out.
    QTest::newRow("S Inteligente, SIM is not Sim")
        << psq << "S" << QVariantMap{{"CodClp", "A"}, {"ExcluiPcpTm2", "SIM"}} << "PAR"
        << sub + " Where Exists(Select * From EstPro Where CodClp = " T(1)
                 " and CodGru = EstSub.CodGru and CodSub = EstSub.CodSub) and EstSub.NomSub LIKE " T(2)
                 " Order by EstSub.NomSub "
        << QVariantList{"A", "%PAR%"};
    QTest::newRow("SUBGRUPO without group")
        << ini << "SUBGRUPO" << QVariantMap{} << "ESM#X"
        << sub + " Where EstSub.NomSub STARTING WITH " T(1) "   and EstSub.NomSub STARTING WITH " T(2) " Order by EstSub.NomSub"
        << QVariantList{"ESM", "X"};
    QTest::newRow("SUBGRUPO with group")
        << psq << "SUBGRUPO" << QVariantMap{{"CodGru", "002"}} << "ESM"
        << sub + " Where EstSub.CodGru = " T(1) " and EstSub.NomSub LIKE " T(2) " Order by EstSub.NomSub"
        << QVariantList{"002", "%ESM%"};
    // Client 0 is bound like any other number, although most integer filters drop a 0. A caller
    // that names no client therefore finds only rows stored under client 0.
    QTest::newRow("CODITECLI client 0")
        << ini << "CODITECLI" << QVariantMap{} << "ALV"
        << " select pedicl.codicl, pedicl.codclp,  pedicl.codgru, pedicl.codsub, pedicl.codpro  from pedicl"
           "  where pedicl.codcli = " I(1) " and pedicl.codicl STARTING WITH " T(2) " Order by pedicl.codicl "
        << QVariantList{0, "ALV"};

    // Other codes.
    QTest::newRow("UF opens its WHERE")
        << ini << "UF" << QVariantMap{} << "SAO"
        << " Select * From GerUfe Where GerUfe.NomUfe STARTING WITH " T(1) " Order by GerUfe.NomUfe " << QVariantList{"SAO"};
    QTest::newRow("CPGTO split")
        << ini << "CPGTO" << QVariantMap{} << "A#B"
        << " Select * From PedCnd Where NOMCND STARTING WITH " T(1) " and NOMCND STARTING WITH " T(2) " Order by NOMCND "
        << QVariantList{"A", "B"};
    // The one behaviour for both forms here is a search from the start: even Inteligente binds
    // "BRA" without any %.
    QTest::newRow("PAISES starts with in Inteligente")
        << psq << "PAISES" << QVariantMap{} << "BRA"
        << " Select * From FinPai Where FinPai.NomPai STARTING WITH " T(1) " Order by FinPai.NomPai" << QVariantList{"BRA"};
    const QString agb = " Select FinAgb.CodBan,        FinAgb.CodAgb,        FinAgb.NomAgb,        FinBan.NomBan  From"
                        " FinAgb LEFT JOIN FinBan ON (FinAgb.CodBan = FinBan.CodBan)";
    QTest::newRow("A without bank")
        << ini << "A" << QVariantMap{} << "AG"
        << agb + " Where FinAgb.NomAgb STARTING WITH " T(1) " Order by NomAgb " << QVariantList{"AG"};
    QTest::newRow("A with bank")
        << psq << "A" << QVariantMap{{"CodBan", 1}} << "AG"
        << agb + " Where FinAgb.CodBan = " I(1) " and FinAgb.NomAgb LIKE " T(2) " Order by FinAgb.NomAgb"
        << QVariantList{1, "%AG%"};
    // With no bank given, the branch is the first condition and must open the WHERE rather than
    // continue it.
    QTest::newRow("N branch opens the WHERE")
        << ini << "N" << QVariantMap{{"CodAgb", "0001"}} << ""
        << " Select FinCnb.CodBan,        FinCnb.CodAgb,        FinCnb.CodCnb,        FinCnb.NomCnb,        FinBan.NomBan,"
           "        FinAgb.NomAgb  From FinCnb LEFT JOIN FinAgb ON (FinCnb.CodBan = FinAgb.CodBan                  "
           "             AND FinCnb.CodAgb = FinAgb.CodAgb)             LEFT JOIN FinBan ON (FinAgb.CodBan ="
           " FinBan.CodBan) Where FinCnb.CodAgb = " T(1) " Order by NomCnb"
        << QVariantList{"0001"};
    // Three levels are joined and each must be active, so "Sim" takes P1 to P3, the level 1 code
    // P4 and the text P5.
    QTest::newRow("N3 under level 1")
        << ini << "N3" << QVariantMap{{"Id_FinCtb", 5}} << "CX"
        << " Select FinCt3.Id_FinCt3,        FinCt3.Id_FinCt2,        FinCt2.Id_FinCtb,        FinCtb.NomCtb,"
           "        FinCt2.NomCt2,        FinCt3.NomCt3 From FinCt3,FinCt2,FinCtb Where FinCt3.Id_FinCt2 ="
           " FinCt2.Id_FinCt2   and FinCt2.Id_FinCtb = FinCtb.Id_FinCtb   and FinCt3.FlgAti = " T(1)
           "   and FinCt2.FlgAti = " T(2) "   and FinCtb.FlgAti = " T(3) " and FinCt2.Id_FinCtb = " I(4)
           " and FinCt3.NomCt3 STARTING WITH " T(5) " Order by FinCt3.NomCt3"
        << QVariantList{"Sim", "Sim", "Sim", 5, "CX"};
    QTest::newRow("N1") << psq << "N1" << QVariantMap{} << "CX"
                        << " Select FinCtb.Id_FinCtb,        FinCtb.NomCtb From FinCtb Where FinCtb.FlgAti = " T(1)
                           " and FinCtb.NomCtb LIKE " T(2) " Order by FinCtb.NomCtb"
                        << QVariantList{"Sim", "%CX%"};
}

// Compares text and values only and opens no query, so it would accept SQL the database rejects;
// everyKeyOpensInItsDialog and rowsFound cover that side.
void TestChaves::statements()
{
    QFETCH(Forma, forma);
    QFETCH(QString, chave);
    QFETCH(QVariantMap, entradas);
    QFETCH(QString, texto);
    QFETCH(QString, sql);
    QFETCH(QVariantList, valores);
    const Chaves::Instrucao ins = Chaves::MontaInstrucao(forma, chave, campos(entradas), texto);
    QCOMPARE(ins.sql, sql);
    // The sizes are compared first so that at(i) in the loop stays within both lists. The values
    // are compared as text, which lets 5 in the table match whatever number type the builder
    // binds.
    QCOMPARE(ins.valores.size(), valores.size());
    for (int i = 0; i < valores.size(); ++i)
        QCOMPARE(ins.valores.at(i).toString(), valores.at(i).toString());
}

void TestChaves::barcodeStatement()
{
    CamposAuxPesquisa c;
    c.CodClp = "A";
    c.CodGru = "001";
    c.CodSub = "0001";
    c.CodPro = "00001";
    Chaves::Instrucao ins = Chaves::InstrucaoCodigoDeBarras(c);
    QCOMPARE(ins.sql, QStringLiteral(" Select EstBar.CodBar From EstBar Where EstBar.CodClp = " T(1)
                                     "   and EstBar.CodGru = " T(2) "   and EstBar.CodSub = " T(3)
                                     "   and EstBar.CodPro = " T(4) " Order by EstBar.NroBar"));
    QCOMPARE(ins.valores, (QVariantList{"A", "001", "0001", "00001"}));
    // The flag is trimmed before it is used: " Sim " adds a fifth condition, bound as "Sim", ahead
    // of the ORDER BY. Without it the statement has four parameters.
    c.FlgInt = " Sim ";
    ins = Chaves::InstrucaoCodigoDeBarras(c);
    QVERIFY(ins.sql.endsWith("   and EstBar.CodPro = " T(4) "   and EstBar.FlgInt = " T(5) " Order by EstBar.NroBar"));
    QCOMPARE(ins.valores.last().toString(), QStringLiteral("Sim"));
}

// Makes two rows for each key and form. The empty text reaches the branch that may drop the
// condition, and "A#B" reaches the one that builds two.
void TestChaves::everyKeyOpensInItsDialog_data()
{
    QTest::addColumn<Forma>("forma");
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QString>("texto");
    for (const Chaves::Chave &c : Chaves::Registro()) {
        // The items' own dialogs come with the stock tables; itemKeysRunOnTheStockTables
        // runs their statements meanwhile.
        if (kChvTstChavesDeEstoque.contains(c.nome)
            && !std::unique_ptr<Pesquisa::Dialogo>(CriaPesquisa(c.dialogoIniciais)))
            continue;
        for (Forma f : {Forma::Iniciais, Forma::Inteligente}) {
            if (!c.atende(f))
                continue;
            const QString nome = (f == Forma::Iniciais ? "ini " : "psq ") + c.nome;
            QTest::newRow(qPrintable(nome + " empty")) << f << c.nome << QString();
            QTest::newRow(qPrintable(nome + " split")) << f << c.nome << QStringLiteral("A#B");
        }
    }
}

void TestChaves::everyKeyOpensInItsDialog()
{
    QFETCH(Forma, forma);
    QFETCH(QString, chave);
    QFETCH(QString, texto);
    const Chaves::Chave *c = Chaves::Procura(forma, chave);
    QVERIFY(c);
    if (!c->padrao.base.isEmpty()) {
        // These keys have no statement builder, so their base query is run with its order. Both
        // columns named in the registry must exist, and the test data must hold at least one row.
        Query q(nullptr, "SQLQuery");
        q.setSql(c->padrao.base + c->padrao.ordem);
        q.open();
        QVERIFY(q.findField(c->padrao.campoCodigo));
        QVERIFY(q.findField(c->padrao.campoDescricao));
        QVERIFY(!q.isEmpty());
        return;
    }
    // Opening checks every column the dialog's grid and results read.
    std::unique_ptr<Pesquisa::Dialogo> d;
    // QTest would report an escaping exception without saying which statement failed; the catch
    // passes on the database's own message.
    try {
        d = abre(forma, chave, {}, texto);
    } catch (const std::exception &e) {
        QFAIL(e.what());
    }
    QVERIFY(d);
    QVERIFY(d->consulta->isActive());
}

void TestChaves::itemKeysRunOnTheStockTables_data()
{
    QTest::addColumn<Forma>("forma");
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QVariantMap>("entradas");
    QTest::addColumn<QString>("texto");
    // Sets every filter the item keys may use, so that all optional conditions meet in one
    // statement and their parameter numbers are checked by the database.
    const QVariantMap todos{{"ComSimPro", "S"}, {"CodSt1", "0"}, {"CodCat", 1}, {"CodTip", 1}, {"CodMrc", 1},
                            {"CodClp", "A"}, {"CodGru", "001"}, {"CodSub", "0001"}, {"ExcluiPcpTm2", "Sim"}};
    // G and S are run here too; with ExcluiPcpTm2 set, S reads PcpTm2, one of the tables whose
    // presence the test checks first.
    for (const QString &k : kChvTstChavesDeEstoque + QStringList{"G", "S"})
        for (Forma f : {Forma::Iniciais, Forma::Inteligente}) {
            const QString nome = (f == Forma::Iniciais ? "ini " : "psq ") + k;
            QTest::newRow(qPrintable(nome)) << f << k << QVariantMap{} << "A#B";
            QTest::newRow(qPrintable(nome + " every filter")) << f << k << todos << "PAR";
        }
}

// Runs the item statements in a plain Query, without a dialog, so they are tried even where the
// item dialogs are not registered. No rows are compared: it is enough that the database accepts
// the SQL and its parameters.
void TestChaves::itemKeysRunOnTheStockTables()
{
    QFETCH(Forma, forma);
    QFETCH(QString, chave);
    QFETCH(QVariantMap, entradas);
    QFETCH(QString, texto);
    {
        // Looks the tables up in Firebird's catalogue, where unquoted names are kept in upper
        // case. All three must exist, since a count of 1 or 2 still leaves statements that cannot
        // run.
        Query t(nullptr, "quTabela");
        t.setSql("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME in ('ESTITE', 'ESTBAR', 'PCPTM2')");
        t.open();
        if (t.valueAt(0, 0).toInt() < 3)
            QSKIP("the stock tables of the item lookups are not in this schema");
    }
    const Chaves::Instrucao ins = Chaves::MontaInstrucao(forma, chave, campos(entradas), texto, 1);
    Query q(nullptr, "EstPro");
    q.setSql(ins.sql);
    for (int i = 0; i < ins.valores.size(); ++i)
        q.setParam(QStringLiteral("P%1").arg(i + 1), ins.valores.at(i));
    try {
        q.open();
        CamposAuxPesquisa c = campos(entradas);
        c.CodPro = "00001";
        // An empty flag gives the barcode statement with four parameters and "Sim" the one with
        // five, so both forms are opened.
        for (const char *flg : {"", "Sim"}) {
            c.FlgInt = QString::fromLatin1(flg);
            const Chaves::Instrucao b = Chaves::InstrucaoCodigoDeBarras(c);
            Query qb(nullptr, "quSql");
            qb.setSql(b.sql);
            for (int i = 0; i < b.valores.size(); ++i)
                qb.setParam(QStringLiteral("P%1").arg(i + 1), b.valores.at(i));
            qb.open();
        }
    } catch (const std::exception &e) {
        QFAIL(e.what());
    }
    QVERIFY(q.isActive());
}

// Lists the rows each search must find, in order. The order is often by name or description, so
// codes can look unsorted.
void TestChaves::rowsFound_data()
{
    QTest::addColumn<Forma>("forma");
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QVariantMap>("entradas");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<QStringList>("linhas");
    const Forma ini = Forma::Iniciais, psq = Forma::Inteligente;
    QTest::newRow("C quote") << ini << "C" << QVariantMap{} << "COMERCIAL D'AV" << "NomCli"
                             << QStringList{"COMERCIAL D'AVILA LTDA"};
    // The text is bound as a value, so the quote and the words after it are merely characters to
    // look for; client 202 has them in its name.
    QTest::newRow("C SQL in the text") << psq << "C" << QVariantMap{} << "X'; DELETE" << "CodCli" << QStringList{"202"};
    // The whole text, quotes included, is compared with the names, and no name contains it.
    QTest::newRow("C injection finds nothing")
        << psq << "C" << QVariantMap{} << "AVILA' OR '1'='1" << "CodCli" << QStringList{};
    QTest::newRow("C attendant") << ini << "C" << QVariantMap{{"CodAtdUsu", 4}} << "" << "CodCli"
                                 << QStringList{"102", "105"};
    QTest::newRow("C VwaFab") << ini << "C" << QVariantMap{{"FiltraVwaFab", 1}} << "" << "CodCli"
                              << QStringList{"101", "102", "106"};
    QTest::newRow("CLIENTES_PREPOSTOS") << ini << "CLIENTES_PREPOSTOS" << QVariantMap{{"CodVen", 2}, {"CodRep", 1}}
                                        << "" << "CodCli" << QStringList{"101", "102"};
    QTest::newRow("CONSUMIDOR2 code") << ini << "CONSUMIDOR2" << QVariantMap{} << "RIC" << "Id_LojCon"
                                      << QStringList{"102"};
    // Both names begin with SA and belong to state 35; N sorts before O, which puts SANTOS first.
    QTest::newRow("MUNICIPIOS state") << ini << "MUNICIPIOS" << QVariantMap{{"Id_FinUfe", 35}} << "SA" << "NomCie"
                                      << QStringList{"SANTOS", "SAO PAULO"};
    // A name must contain both an A and an O. CAMPINAS, which cityKeyEndToEnd finds, has no O and
    // is left out.
    QTest::newRow("MUNICIPIOS both parts") << psq << "MUNICIPIOS" << QVariantMap{} << "A#O" << "NomCie"
                                           << QStringList{"RIO DE JANEIRO", "SALVADOR", "SANTOS", "SAO PAULO"};
    QTest::newRow("TIPO category 1") << ini << "TIPO" << QVariantMap{{"CodCat", 1}} << "" << "NomTip"
                                     << QStringList{"REVENDA"};
    QTest::newRow("TIPO any item") << ini << "TIPO" << QVariantMap{} << "" << "NomTip"
                                   << QStringList{"FABRICACAO PROPRIA", "REVENDA"};
    QTest::newRow("CFOP by name") << ini << "CFOP" << QVariantMap{} << "VENDA" << "CodUnd"
                                  << QStringList{"5102", "6102"};
    QTest::newRow("STR kind") << psq << "STR" << QVariantMap{{"TipStr", "Saida"}} << "SUB" << "CodStr"
                              << QStringList{"ST-MG", "ST-SP"};
    // The rows come by description, so 5910 may stand before 5102.
    QTest::newRow("P orders only") << ini << "P" << QVariantMap{{"FiltraPedPve", 1}} << "" << "CodPfa"
                                   << QStringList{"5910", "5102"};
    QTest::newRow("V contains") << psq << "V" << QVariantMap{} << "ALVES" << "CodVen" << QStringList{"4"};
    QTest::newRow("F") << ini << "F" << QVariantMap{} << "EMB" << "CodFor" << QStringList{"2"};
    QTest::newRow("G class") << ini << "G" << QVariantMap{{"CodClp", "M"}} << "" << "NomGru" << QStringList{"TINTAS"};
    QTest::newRow("G class Inteligente") << psq << "G" << QVariantMap{{"CodClp", "A"}} << "R" << "NomGru"
                                         << QStringList{"FERRAGENS"};
    QTest::newRow("GRUPO every group") << ini << "GRUPO" << QVariantMap{} << "" << "CodGru"
                                       << QStringList{"001", "003", "004", "002"};
    QTest::newRow("S group") << ini << "S" << QVariantMap{{"CodGru", "001"}} << "" << "NomSub"
                             << QStringList{"DOBRADICAS", "PARAFUSOS"};
    // SUBGRUPO has no condition on items, so it also lists a subgroup that has none; key S would
    // leave it out.
    QTest::newRow("SUBGRUPO contains") << psq << "SUBGRUPO" << QVariantMap{} << "SEM" << "NomSub"
                                       << QStringList{"SUBGRUPO SEM ITENS"};
    QTest::newRow("CODITECLI client") << ini << "CODITECLI" << QVariantMap{{"CodCli", 101}} << "ALV" << "CODICL"
                                      << QStringList{"ALV-DOB-03", "ALV-PAR-14"};
    // ASI lies inside a name such as BRASIL but begins none, so an empty list shows that this key
    // does not search inside names.
    QTest::newRow("PAISES starts with") << psq << "PAISES" << QVariantMap{} << "ASI" << "NomPai" << QStringList{};
    QTest::newRow("A bank") << psq << "A" << QVariantMap{{"CodBan", 237}} << "AG" << "CodAgb" << QStringList{"12345", "1234"};
    QTest::newRow("N branch") << ini << "N" << QVariantMap{{"CodBan", 341}, {"CodAgb", "0500"}} << "" << "CodCnb"
                              << QStringList{"55555-1"};

    // "Iniciais" reads the rows that begin with the text as typed; LIKE's wildcards a person
    // types keep their meaning (% any text, _ any one character).
    const QVariantMap z{{"CodClp", "Z"}};
    // Class Z keeps these rows to the six items of the fixture. "10 MM" comes before "10% DESC"
    // because a blank sorts before %.
    QTest::newRow("I prefix") << ini << "I" << z << "ZZ PARAFUSO" << "CodPro" << QStringList{"00002", "00001"};
    // The blank typed at the end is kept, so "10% DESC" no longer matches and only "10 MM" is
    // left.
    QTest::newRow("I prefix with a blank at its end")
        << ini << "I" << z << "ZZ PARAFUSO 10 " << "CodPro" << QStringList{"00002"};
    // The % is a wildcard and not the character itself, so "10 MM" is found as well as "10% DESC".
    QTest::newRow("I typed %") << ini << "I" << z << "ZZ PARAFUSO 10%" << "CodPro" << QStringList{"00002", "00001"};
    QTest::newRow("I typed % then text") << ini << "I" << z << "ZZ PARAFUSO 10%D" << "CodPro" << QStringList{"00001"};
    // The _ stands for exactly one character and matches the blank in "ZZ PORCA" as well as the
    // underscore in "ZZ_PORCA".
    QTest::newRow("I typed _") << ini << "I" << z << "ZZ_P" << "CodPro" << QStringList{"00002", "00001", "00004", "00003"};
    QTest::newRow("I typed % first") << ini << "I" << z << "%PORCA" << "CodPro" << QStringList{"00004", "00003"};
    QTest::newRow("I accents") << ini << "I" << z << "ZZÇÃO Á" << "CodPro" << QStringList{"00005"};
    // Item descriptions are compared with letter case: "ZZ MIN" does not reach "zz minúsculo".
    // Client names behave differently, as the row "C accents and case" shows.
    QTest::newRow("I upper case finds no lower-case description")
        << ini << "I" << z << "ZZ MIN" << "CodPro" << QStringList{};
    QTest::newRow("I nothing begins with it") << ini << "I" << z << "ZZZ" << "CodPro" << QStringList{};
    QTest::newRow("I empty text") << ini << "I" << z << "" << "CodPro"
                                  << QStringList{"00002", "00001", "00004", "00003", "00005", "00006"};
    // Both parts are matched from the start of the same column, so a row must begin with "ZZ" and
    // also with "ZZ P". "ZZ_PORCA" meets only the first.
    QTest::newRow("I both parts") << ini << "I" << z << "ZZ#ZZ P" << "CodPro" << QStringList{"00002", "00001", "00004"};
    QTest::newRow("I contains") << psq << "I" << z << "PORCA" << "CodPro" << QStringList{"00004", "00003"};
    // The fixture gives these items no CodAnt, and "ZZ P" begins their descriptions: this key too
    // finds its rows by description.
    QTest::newRow("CODANTIGO prefix") << ini << "CODANTIGO" << z << "ZZ P" << "CodPro"
                                      << QStringList{"00002", "00001", "00004"};
    // The _ matches the blank, the hyphen and the underscore after ZR. Items 00005 and 00006 have
    // no reference and cannot appear.
    QTest::newRow("R typed _") << ini << "R" << z << "ZR_" << "CodPro" << QStringList{"00004", "00002", "00001", "00003"};
    QTest::newRow("R typed % literal start") << ini << "R" << z << "ZR-10%" << "CodPro" << QStringList{"00002", "00001"};
    // For clients neither accents nor letter case matter: the plain capitals find "Açougue São
    // José".
    QTest::newRow("C accents and case") << ini << "C" << QVariantMap{} << "ACOUGUE SAO" << "CodCli" << QStringList{"203"};
    QTest::newRow("C typed _") << ini << "C" << QVariantMap{} << "A_OUGUE" << "CodCli" << QStringList{"203"};
}

void TestChaves::aSearchForTextInsideSaysSo_data()
{
    QTest::addColumn<bool>("inteligente");
    QTest::addColumn<QString>("titulo");
    QTest::newRow("Iniciais") << false << "Itens - Descrição";
    QTest::newRow("Inteligente") << true << "Itens - Descrição - contendo \"PORCA\"";
}

void TestChaves::aSearchForTextInsideSaysSo()
{
    QFETCH(bool, inteligente);
    std::unique_ptr<TfmAuxPesquisa> f;
    if (inteligente)
        f = std::make_unique<TfmAuxPsq>();
    else
        f = std::make_unique<TfmAuxIni>();
    f->TipoPesquisa = "I";
    QString titulo;
    QStringList linhas;
    // The first handler serves the search form and the second the list it opens. Both capture
    // locals by reference, which is sound because Executa returns only after they have run.
    ModalRunner::enqueue([&](QDialog *) { digitaEnter(f.get(), inteligente ? "PORCA" : "ZZ P"); });
    ModalRunner::enqueue([&](QDialog *d) {
        auto *p = qobject_cast<Pesquisa::Dialogo *>(d);
        if (p)
            titulo = p->lbTitulo->text();
        linhas = linhasDoDialogo(d, "CodPro");
        // Closing the list with 0 chooses nothing and would leave the search form open, so the
        // form is closed as well to let Executa return.
        d->done(0);
        f->done(0);
    });
    f->Executa();
    QTEST(titulo, "titulo");
    // Item 00004, "ZZ PORCA", matches both searches: it begins with "ZZ P" and contains "PORCA".
    QVERIFY(linhas.contains("00004"));
}

// Each text has few matches, or none, and sorts after the rows the test inserts, so a count of
// records read tells a bounded search from a full walk.
void TestChaves::prefixSearchesReadOnlyTheirRange_data()
{
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<QStringList>("linhas");
    QTest::newRow("I") << "I" << "ZZ PORCA" << "CodPro" << QStringList{"00004"};
    QTest::newRow("I typed %") << "I" << "ZZ PAR%MM" << "CodPro" << QStringList{"00002"};
    QTest::newRow("I nothing") << "I" << "ZZZ" << "CodPro" << QStringList{};
    QTest::newRow("CODANTIGO") << "CODANTIGO" << "ZZ PORCA" << "CodPro" << QStringList{"00004"};
    QTest::newRow("R") << "R" << "ZR PORCA" << "CodPro" << QStringList{"00004"};
    QTest::newRow("C") << "C" << "ACOUGUE" << "CodCli" << QStringList{"203"};
}

void TestChaves::prefixSearchesReadOnlyTheirRange()
{
    // Thousands of rows that sort before the ones sought: a search the index does not bound
    // walks them all.
    QFETCH(QString, chave);
    QFETCH(QString, texto);
    QFETCH(QString, coluna);
    // The rows are named so that they come just before the ones sought: "ZY ITEM 00001" before
    // "ZZ", "ZQ1" before "ZR", and "ACO00001" before "ACOUGUE", as digits sort before letters. SET
    // TERM changes the terminator so that the semicolons inside the block do not end it.
    TestDatabase::run(R"(
SET TERM ^ ;
execute block as
  declare i integer = 1;
begin
  while (i <= 3000) do
  begin
    insert into EstPro (CodClp, CodGru, CodSub, CodPro, DscPro, RefPro, CodAnt)
      values ('Y', '901', '0001', lpad(:i, 5, '0'), 'ZY ITEM ' || lpad(:i, 5, '0'), 'ZQ' || :i, 'ZQ' || :i);
    insert into FinCli (CodCli, NomCli, ApeCli) values (100000 + :i, 'ACO' || lpad(:i, 5, '0'), 'Z' || :i);
    i = i + 1;
  end
end^
SET TERM ; ^
)");
    // Runs on every way out of the test, including the early returns of QFAIL and QVERIFY. Without
    // it the 3000 items and clients 100001 to 103000 would stay in the shared database, and the
    // next data row would insert the same rows again.
    const auto limpa = qScopeGuard([] {
        TestDatabase::run("delete from EstPro where CodClp = 'Y'; delete from FinCli where CodCli > 100000;");
    });
    // Adds up the records this connection has read, by scan and by index. Firebird fixes its
    // monitoring data for the length of a transaction, so two calls can differ only if each reads
    // in a transaction of its own.
    const auto leituras = [] {
        return Database::scalar("select r.MON$RECORD_SEQ_READS + r.MON$RECORD_IDX_READS from MON$ATTACHMENTS a "
                                "join MON$RECORD_STATS r on r.MON$STAT_ID = a.MON$STAT_ID "
                                "where a.MON$ATTACHMENT_ID = current_connection")
            .toLongLong();
    };
    const qint64 antes = leituras();
    std::unique_ptr<Pesquisa::Dialogo> d;
    try {
        d = abre(Forma::Iniciais, chave, {}, texto);
    } catch (const std::exception &e) {
        QFAIL(e.what());
    }
    QVERIFY(d);
    // Taken before coluna fetches the rest of the list, so it covers creating the dialog and
    // opening its statement.
    const qint64 lidas = leituras() - antes;
    // The local variable coluna hides the helper of the same name, hence the :: in front.
    QTEST(::coluna(*d->consulta, coluna), "linhas");
    // The limit is a tenth of the 3000 rows added: walking them would exceed it by far, while a
    // bounded search has room for the reads of opening the dialog.
    QVERIFY2(lidas < 300, qPrintable(QString::number(lidas)));
}

// Opens the statement in the key's dialog and compares the named column, rows and order, with the
// table.
void TestChaves::rowsFound()
{
    QFETCH(Forma, forma);
    QFETCH(QString, chave);
    QFETCH(QVariantMap, entradas);
    QFETCH(QString, texto);
    QFETCH(QString, coluna);
    std::unique_ptr<Pesquisa::Dialogo> d;
    try {
        d = abre(forma, chave, entradas, texto);
    } catch (const std::exception &e) {
        QFAIL(e.what());
    }
    QVERIFY(d);
    QTEST(::coluna(*d->consulta, coluna), "linhas");
}

// Follows one choice from typed text to the form's fields: the key is given in lower case, the
// text in two parts, and the chosen row fills every client field.
void TestChaves::clientKeyEndToEnd()
{
    TfmAuxIni f;
    f.TipoPesquisa = "c";
    QStringList vistas;
    // Queued before Executa because that call does not return until the form has closed.
    // "ALV#ALVORADA" asks for names that begin with both parts, which leaves a single client.
    ModalRunner::enqueue([&](QDialog *) { digitaEnter(&f, "ALV#ALVORADA"); });
    ModalRunner::enqueue([&](QDialog *d) {
        // A comparison that fails inside a handler leaves only the handler; the test function
        // itself goes on after Executa and is reported as failed.
        QCOMPARE(d->objectName(), QStringLiteral("fmPsqCli"));
        vistas = linhasDoDialogo(d, "NomCli");
        escolhe(d, "CodCli", "101");
    });
    f.Executa();
    QCOMPARE(vistas, QStringList{"ALVORADA MATERIAIS DE CONSTRUCAO LTDA"});
    QCOMPARE(f.CodCli, 101);
    QCOMPARE(f.NomCli, QStringLiteral("ALVORADA MATERIAIS DE CONSTRUCAO LTDA"));
    QCOMPARE(f.CodVen, 2);
    QCOMPARE(f.CodAtd, 3);
    QCOMPARE(f.UffCli, QStringLiteral("SP"));
    QCOMPARE(f.CgcCli, QStringLiteral("12345678000195"));
    QCOMPARE(f.CodPfa, QStringLiteral("5102"));
    QCOMPARE(f.TipPfa, QStringLiteral("Saida"));
    // Choosing a row closes the search form too, not just the list.
    QVERIFY(!f.isVisible());
}

void TestChaves::cityKeyEndToEnd()
{
    TfmAuxPsq f;
    f.TipoPesquisa = "MUNICIPIOS";
    // Set before Executa, the state acts as a filter. "PINA" lies inside CAMPINAS, so the match
    // also shows that Inteligente searches within names.
    f.Id_FinUfe = 35;
    QStringList vistas;
    ModalRunner::enqueue([&](QDialog *) { digitaEnter(&f, "PINA"); });
    ModalRunner::enqueue([&](QDialog *d) {
        vistas = linhasDoDialogo(d, "NomCie");
        escolhe(d, "NomCie", "CAMPINAS");
    });
    f.Executa();
    QCOMPARE(vistas, QStringList{"CAMPINAS"});
    QCOMPARE(f.Id_FinCie, 2);
    QCOMPARE(f.NomCie, QStringLiteral("CAMPINAS"));
    QCOMPARE(f.SigNfe, QStringLiteral("3509502"));
}

void TestChaves::attendantKeyEndToEnd()
{
    TfmAuxPsq f;
    f.TipoPesquisa = "ATENDENTES";
    ModalRunner::enqueue([&](QDialog *) { digitaEnter(&f, "RIBEIRO"); });
    ModalRunner::enqueue([&](QDialog *d) {
        QCOMPARE(linhasDoDialogo(d, "CodAtd"), QStringList{"2"});
        escolhe(d, "CodAtd", "2");
    });
    f.Executa();
    QCOMPARE(f.CodAtd, 2);
    // The text "RIBEIRO" finds the attendant, yet the field receives another column of the row, so
    // the name handed back need not contain the text searched for.
    QCOMPARE(f.NomAtd, QStringLiteral("DUDA")); // the nickname
}

void TestChaves::subgroupKeyEndToEnd()
{
    TfmAuxIni f;
    f.TipoPesquisa = "S";
    f.CodGru = "001";
    // Iniciais accepts an empty text and lists every subgroup of group 001; Inteligente answers a
    // blank text with a message instead.
    ModalRunner::enqueue([&](QDialog *) { digitaEnter(&f, ""); });
    ModalRunner::enqueue([&](QDialog *d) {
        QCOMPARE(linhasDoDialogo(d, "NomSub"), (QStringList{"DOBRADICAS", "PARAFUSOS"}));
        escolhe(d, "NomSub", "PARAFUSOS");
    });
    f.Executa();
    // The group's name is filled in along with the subgroup, although the caller gave only the
    // group's code.
    QCOMPARE(f.CodGru, QStringLiteral("001"));
    QCOMPARE(f.NomGru, QStringLiteral("FERRAGENS"));
    QCOMPARE(f.CodSub, QStringLiteral("0001"));
    QCOMPARE(f.NomSub, QStringLiteral("PARAFUSOS"));
}

void TestChaves::fiscalTextKeyTakesTheRowAlsoOnEsc()
{
    TfmAuxIni f;
    f.TipoPesquisa = "TEXTOFISCAL";
    QStringList vistas;
    ModalRunner::enqueue([&](QDialog *) { digitaEnter(&f, ""); });
    ModalRunner::enqueue([&](QDialog *d) {
        // This key opens a TfmManPsqPadrao, which linhasDoDialogo and escolhe do not handle, so
        // its query and text box are used directly.
        auto *p = qobject_cast<TfmManPsqPadrao *>(d);
        QVERIFY(p);
        vistas = coluna(*p->SQLQuery, "CODTXF");
        p->SQLQuery->locate("CODTXF", "ST01");
        // Esc in this dialog still hands back the current row. In the list dialogs Esc chooses
        // nothing, as escInTheDialogKeepsTheFormOpen shows.
        QTest::keyClick(p->edtDescricao, Qt::Key_Escape);
    });
    f.Executa();
    QCOMPARE(vistas, (QStringList{"ST01", "RD01"})); // the ICMS texts by description
    QCOMPARE(f.CodTxf, QStringLiteral("ST01"));
}

void TestChaves::blankTextInInteligenteShowsTheMessage()
{
    TfmAuxPsq f;
    f.TipoPesquisa = "C";
    ModalRunner::enqueue([&](QDialog *) {
        // The answer must be ready before the search starts, since the message is shown while
        // Enter is still being handled.
        Respostas::ok();
        // Three blanks count as no text at all, so no list opens and the form stays on screen.
        digitaEnter(&f, "   ");
        QVERIFY(f.isVisible());
    });
    f.Executa();
    QCOMPARE(Respostas::mostradas().size(), 1);
    QCOMPARE(Respostas::ultima().texto(), QStringLiteral("Texto para Pesquisa não Informado"));
    QCOMPARE(f.CodCli, 0);
}

// One handler serves the form through two searches, while the other two handlers serve the lists
// these open. The first list is left with Esc and the second with a choice.
void TestChaves::escInTheDialogKeepsTheFormOpen()
{
    TfmAuxIni f;
    f.TipoPesquisa = "B";
    int dialogos = 0;
    ModalRunner::enqueue([&](QDialog *) {
        digitaEnter(&f, "BRA");
        QVERIFY(f.isVisible());
        // Esc in the list must leave the result untouched, so that a second search starts with
        // nothing chosen.
        QCOMPARE(f.CodBan, 0);
        digitaEnter(&f, "ITA");
        // The choice in the second list closes the form while its own handler is still running.
        QVERIFY(!f.isVisible());
    });
    ModalRunner::enqueue([&](QDialog *d) {
        ++dialogos;
        QCOMPARE(linhasDoDialogo(d, "NomBan"), QStringList{"BRADESCO"});
        QTest::keyClick(qobject_cast<Pesquisa::Dialogo *>(d)->Edpesquisa, Qt::Key_Escape);
    });
    ModalRunner::enqueue([&](QDialog *d) {
        ++dialogos;
        escolhe(d, "CodBan", "341");
    });
    f.Executa();
    // Shows that both lists were really opened; the checks inside their handlers would otherwise
    // go unnoticed if they never ran.
    QCOMPARE(dialogos, 2);
    QCOMPARE(f.CodBan, 341);
    QCOMPARE(f.NomBan, QStringLiteral("ITAU UNIBANCO"));
}

void TestChaves::escWithoutSearchLeavesEveryResultEmpty()
{
    TfmAuxPsq f;
    f.TipoPesquisa = "V";
    ModalRunner::enqueue([&](QDialog *) { QTest::keyClick(f.EdPsqTexto, Qt::Key_Escape); });
    f.Executa();
    QVERIFY(!f.isVisible());
    // TipoPesquisa is left out because the test itself set it. ComSimPro can stay in because
    // Inteligente starts with it empty; Iniciais starts with "N".
    for (const QString &n : CamposAuxPesquisa::nomes())
        if (n != "TipoPesquisa")
            QVERIFY2(!Chaves::TemEscolha(f.campo(n)), qPrintable(n));
}

void TestChaves::aDialogNotRegisteredIsReported()
{
    // The message can appear only while the dialog class is missing, so the test steps aside once
    // TfmPsqPro can be created.
    if (std::unique_ptr<Pesquisa::Dialogo>(CriaPesquisa("TfmPsqPro")))
        QSKIP("the item lookup is registered");
    TfmAuxIni f;
    f.TipoPesquisa = "I";
    ModalRunner::enqueue([&](QDialog *) {
        Respostas::ok();
        digitaEnter(&f, "PAR");
        QVERIFY(f.isVisible());
    });
    f.Executa();
    // The message ends with the class name the registry asked for, which tells which dialog is
    // lacking.
    QCOMPARE(Respostas::ultima().texto(), QStringLiteral("Tela de Pesquisa não Disponível: TfmPsqPro"));
    QCOMPARE(f.CodPro, QString());
}

void TestChaves::functionKeysOpenTheTwoForms()
{
    // F3 has no form, so the function answers false and neither of the empty callbacks is needed.
    QVERIFY(!PesquisaPorTecla(Qt::Key_F3, nullptr, "V", {}, {}));
    int codVen = 0;
    QString apeVen;
    QColor antes, durante;
    ModalRunner::enqueue([&](QDialog *d) {
        auto *f = qobject_cast<TfmAuxPesquisa *>(d);
        QVERIFY(qobject_cast<TfmAuxIni *>(d));
        digitaEnter(f, "JUL");
    });
    ModalRunner::enqueue([&](QDialog *d) {
        // The list has the search form as its parent, which gives access to the form's text box
        // while the list is open.
        auto *f = qobject_cast<TfmAuxPesquisa *>(d->parentWidget());
        QVERIFY(f);
        durante = f->EdPsqTexto->palette().color(QPalette::Base);
        escolhe(d, "CodVen", "3");
    });
    // The first callback sets the filters before the form runs, and the second reads the results
    // after a choice. The return value tells that the key was one of the two served.
    QVERIFY(PesquisaPorTecla(
        Qt::Key_F1, nullptr, "V", [](CamposAuxPesquisa &c) { c.CodCve = 0; },
        [&](const CamposAuxPesquisa &c) {
            codVen = c.CodVen;
            apeVen = c.ApeVen;
            // The cast holds because the object handed to the callback is the search form itself.
            // In spite of its name, antes takes the colour found after the choice.
            antes = static_cast<const TfmAuxPesquisa &>(c).EdPsqTexto->palette().color(QPalette::Base);
        }));
    QCOMPARE(codVen, 3);
    QCOMPARE(apeVen, QStringLiteral("JULIANA"));
    // The seller key shows the box in its normal colour while the list is up, then in its focus colour.
    QCOMPARE(durante, CorFundoEditor());
    QCOMPARE(antes, CorFocoPadrao());

    // CriaPesquisaPorTecla hands over a form that the caller owns, so it is put in a unique_ptr.
    // It is only inspected, never run.
    std::unique_ptr<TfmAuxPesquisa> psq(CriaPesquisaPorTecla(Qt::Key_F2));
    QVERIFY(qobject_cast<TfmAuxPsq *>(psq.get()));
    QCOMPARE(psq->windowTitle(), QStringLiteral("Inteligente"));
    QCOMPARE(psq->size(), QSize(679, 35));
}

// Forces an error while the list's statement is being opened and checks that the form survives it,
// still open and with its fields as they were.
void TestChaves::aDatabaseErrorKeepsTheFormOpen()
{
    TfmAuxIni f;
    f.TipoPesquisa = "STR";
    // TipStr is bound to a parameter cast to varchar(255), so 300 characters cannot fit and the
    // database refuses the statement.
    f.TipStr = QString(300, 'X'); // longer than any text a statement takes
    // Set beforehand so that the final comparison can tell a field left alone from one that was
    // emptied.
    f.CodStr = "ST-SP";
    QStringList classes;
    ModalRunner::enqueue([&](QDialog *) {
        // Answers the message by recording its class and closing it. It is registered before Enter
        // because the message appears while the key is being handled.
        Respostas::responde([&](QDialog *d) {
            classes << d->metaObject()->className();
            d->done(0);
        });
        digitaEnter(&f, "SUB");
        QVERIFY(f.isVisible());
    });
    f.Executa();
    // Exactly one dialog may have appeared, and its class must not be one of the TfmPsq lists: the
    // error is reported in place of a list, not on top of one.
    QCOMPARE(classes.size(), 1);
    QVERIFY2(!classes.first().startsWith("TfmPsq"), qPrintable(classes.first()));
    QCOMPARE(f.CodStr, QStringLiteral("ST-SP"));
}

// The macro supplies main. The .moc file is included after it because the class with Q_OBJECT is
// defined in this source file and not in a header.
QUARVEL_TEST_MAIN(TestChaves)
#include "tst_chaves.moc"
