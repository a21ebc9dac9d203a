/*
 * Runs the costs report form through its widgets against a database built for each test. The usual
 * path is init, then abre to open the form by its menu command, then the filter boxes, then
 * seleciona to run the search. The result is read back from the query's rows (notas), from the
 * form's running sums (somas), and from the texts of the preview or the PDF. Tests share only the
 * database and the form pointer, and cleanup removes the form before the database. Most
 * expectations are worked out by hand from the fixture; the demo test computes its own with SQL.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include "Respostas.h"
#include "TestDatabase.h"
#include "relatorios_fixture.h"
#include "frame/FormsRegistro.h"
#include "frame/TfmPreview.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/widgets/ModalRunner.h"
#include "reports/Custos.h"
#include "reports/RegistroRelatorios.h"
#include "reports/TfmFatR06.h"
#include "services/ContextoLogin.h"
#include "services/Globais.h"

// The costs report ("Custos", FAT020303): its releases and filters, its totals computed from the
// statement's sums, the header of the last search, the PDF read back, and the demo of both
// companies checked against their billed releases.

namespace {
// Company 1; releases of January to March 2026 (one cancelled in 2027):
//   1  Faturado, two invoices (IPI 60 + 40, discount 20 + 10), seller 1 of group 1, no mark
//   2  Devolvido in February after a January billing; its client has no row; mark 'Sim'
//   3  Devolvido in the month of its billing: left out
//   4  Cancelado in March 2027 after a March 2026 billing; its seller has no row; no cost; PedTip 0
//   5  Faturado, not posting receivables; 6 the same with the flag null: left out
//   7  company 2, "Remessas", mark 'Nao'
//   8  not billed
const char *const CT_FIXTURE = R"sql(
INSERT INTO GerEmp (CODEMP, APEEMP, NOMEMP, SIGUFE, CODFIL) VALUES (1, 'MATRIZ', 'Matriz de Teste', 'SP', 0);
INSERT INTO GerEmp (CODEMP, APEEMP, NOMEMP, SIGUFE, CODFIL) VALUES (2, 'FILIAL', 'Filial de Teste', 'SP', 1);
INSERT INTO GerPar (ID_GERPAR, FLGDEL, SEQIMP) VALUES (1, ' ', 0);
INSERT INTO FinGve (CODGVE, NOMGVE) VALUES (1, 'INTERNOS');
INSERT INTO FinGve (CODGVE, NOMGVE) VALUES (2, 'EXTERNOS');
INSERT INTO FinVen (CODVEN, APEVEN, NOMVEN, CODGVE) VALUES (1, 'ANA', 'ANA PAULA', 1);
INSERT INTO FinVen (CODVEN, APEVEN, NOMVEN, CODGVE) VALUES (2, 'BETO', 'ROBERTO', 2);
INSERT INTO FinCli (CODCLI, NOMCLI, APECLI) VALUES (101, 'ALVORADA MATERIAIS LTDA', 'ALVORADA');
INSERT INTO PedRes (CODEMP, DTERES, NUMRES, CODCLI) VALUES (1, '2026-01-05', 1, 101);
INSERT INTO PedRes (CODEMP, DTERES, NUMRES, CODCLI) VALUES (1, '2026-01-05', 2, 102);
INSERT INTO PedRes (CODEMP, DTERES, NUMRES, CODCLI) VALUES (1, '2026-01-05', 3, 101);
INSERT INTO PedRes (CODEMP, DTERES, NUMRES, CODCLI) VALUES (1, '2026-01-05', 4, 101);
INSERT INTO PedRes (CODEMP, DTERES, NUMRES, CODCLI) VALUES (1, '2026-01-05', 5, 101);
INSERT INTO PedRes (CODEMP, DTERES, NUMRES, CODCLI) VALUES (1, '2026-01-05', 6, 101);
INSERT INTO PedRes (CODEMP, DTERES, NUMRES, CODCLI) VALUES (2, '2026-01-05', 7, 101);
INSERT INTO PedRes (CODEMP, DTERES, NUMRES, CODCLI) VALUES (1, '2026-01-05', 8, 101);
INSERT INTO PedLib (CODEMP, DTERES, NUMRES, SEQLIB, SITLIB, INTFIN, NRONFS, DTEFAT, CODCLI, CODVEN, MODPFA, PEDTIP, FLGDIF,
                    TOTLIB, TOTIPC, TOTGER, TOTCST, TOTREN)
VALUES (1, '2026-01-05', 1, 1, 'Faturado', 'Sim', 101, '2026-01-10', 101, 1, 'Vendas', 1, NULL, 1000, 50, 1100, 600, 58.33);
INSERT INTO PedLib (CODEMP, DTERES, NUMRES, SEQLIB, SITLIB, INTFIN, NRONFS, DTEFAT, DTEDEV, CODCLI, CODVEN, MODPFA, PEDTIP,
                    FLGDIF, TOTLIB, TOTIPC, TOTGER, TOTCST, TOTREN)
VALUES (1, '2026-01-05', 2, 1, 'Devolvido', 'Sim', 102, '2026-01-20', '2026-02-03', 102, 2, 'Vendas', 1, 'Sim', 500, 0, 500, 400, 25);
INSERT INTO PedLib (CODEMP, DTERES, NUMRES, SEQLIB, SITLIB, INTFIN, NRONFS, DTEFAT, DTEDEV, CODCLI, CODVEN, MODPFA, PEDTIP,
                    TOTLIB, TOTGER, TOTCST)
VALUES (1, '2026-01-05', 3, 1, 'Devolvido', 'Sim', 103, '2026-01-12', '2026-01-25', 101, 1, 'Vendas', 1, 70, 70, 30);
INSERT INTO PedLib (CODEMP, DTERES, NUMRES, SEQLIB, SITLIB, INTFIN, NRONFS, DTEFAT, DTEDEL, CODCLI, CODVEN, MODPFA, PEDTIP,
                    TOTLIB, TOTIPC, TOTGER, TOTCST, TOTREN)
VALUES (1, '2026-01-05', 4, 1, 'Cancelado', 'Sim', 104, '2026-03-10', '2027-03-02', 101, 9, 'Vendas', 0, 200, 10, 210, 0, 0);
INSERT INTO PedLib (CODEMP, DTERES, NUMRES, SEQLIB, SITLIB, INTFIN, NRONFS, DTEFAT, CODCLI, CODVEN, MODPFA, PEDTIP, TOTLIB, TOTGER)
VALUES (1, '2026-01-05', 5, 1, 'Faturado', 'Nao', 105, '2026-01-15', 101, 1, 'Vendas', 1, 90, 90);
INSERT INTO PedLib (CODEMP, DTERES, NUMRES, SEQLIB, SITLIB, INTFIN, NRONFS, DTEFAT, CODCLI, CODVEN, MODPFA, PEDTIP, TOTLIB, TOTGER)
VALUES (1, '2026-01-05', 6, 1, 'Faturado', NULL, 106, '2026-01-15', 101, 1, 'Vendas', 1, 80, 80);
INSERT INTO PedLib (CODEMP, DTERES, NUMRES, SEQLIB, SITLIB, INTFIN, NRONFS, DTEFAT, CODCLI, CODVEN, MODPFA, PEDTIP, FLGDIF,
                    TOTLIB, TOTIPC, TOTGER, TOTCST, TOTREN)
VALUES (2, '2026-01-05', 7, 1, 'Faturado', 'Sim', 107, '2026-02-15', 101, 1, 'Remessas', 1, 'Nao', 300, 0, 300, 100, 200);
INSERT INTO PedLib (CODEMP, DTERES, NUMRES, SEQLIB, SITLIB, CODCLI, TOTLIB, TOTGER) VALUES (1, '2026-01-05', 8, 1, 'Concluido', 101, 60, 60);
INSERT INTO FatPed (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, TOTIPI, TOTDSR) VALUES (1, '2026-01-05', 1, 1, 1, 60, 20);
INSERT INTO FatPed (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, TOTIPI, TOTDSR) VALUES (1, '2026-01-05', 1, 1, 2, 40, 10);
INSERT INTO FatPed (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, TOTIPI, TOTDSR) VALUES (1, '2026-01-05', 4, 1, 1, 21, 0);
INSERT INTO FatPar (ID_FATPAR, QTDLIN, QTDNOT) VALUES (1, 12, 66);
INSERT INTO EstPfa (CODPFA, TIPPFA, DSCPFA, MODPFA, INTFIN, ATUEST) VALUES ('5102', 'Saida', 'VENDA', 'Vendas', 'Sim', 'Nao');
INSERT INTO EstPro (CODCLP, CODGRU, CODSUB, CODPRO, DSCPRO, CODUNS, SAIIPI, SAIICM, CLFSAI)
VALUES ('1', '001', '0001', '00001', 'PARAFUSO TRIBUTADO', 'PC', 10, 18, '73181500');
INSERT INTO PedRes (CODEMP, DTERES, NUMRES, CODCLI, CODVEN, CODPFA, TIPPFA, MODPFA, UFERES, QTPRES)
VALUES (1, '2026-01-05', 9, 101, 2, '5102', 'Saida', 'Vendas', 'SP', 1);
INSERT INTO PedLib (CODEMP, DTERES, NUMRES, SEQLIB, SITLIB, CODCLI, PEDTIP, TOTLIB, TOTGER, TOTCST)
VALUES (1, '2026-01-05', 9, 1, 'Concluido', 101, 0, 40, 40, 10);
INSERT INTO PedLb2 (CODEMP, DTERES, NUMRES, SEQLIB, SEQLB2, CODCLP, CODGRU, CODSUB, CODPRO, DESLB2, ULTQTS, VLULB2, VLQLB2)
VALUES (1, '2026-01-05', 9, 1, 1, '1', '001', '0001', '00001', 'PARAFUSO TRIBUTADO', 4, 10, 10);
)sql";


} // namespace

// Every test and every data row starts with a new database and no form, so a test may change
// tables or issue a note without affecting the next. The private helpers act on m_fm and need abre
// to have succeeded first.
class TestCustos : public QObject
{
    Q_OBJECT
private slots:
    // Runs once, before any init. abre finds the form by the command "FAT020303", which the
    // reports' registration has to have made known by then.
    void initTestCase() { registraRelatorios(); }
    void init();
    void cleanup();
    void releases_data();
    void releases();
    void totals_data();
    void totals();
    void printShowsTheLastSearch();
    void nothingToPrint();
    void billedReleaseTakesItsNote();
    void demoOfBothCompanies_data();
    void demoOfBothCompanies();

private:
    void abre();
    void digita(const char *caixa, const QString &texto) { relatorios::digita(m_fm, caixa, texto); }
    void tipo(const QString &texto);
    // Clicks the real button instead of calling its slot, so the focus and the enabled state that
    // follow are those a user would get.
    void seleciona() { QTest::mouseClick(m_fm->bSelecionar, Qt::LeftButton); }
    QStringList notas() const;
    QStringList previa() { return relatorios::previa(m_fm); }

    std::unique_ptr<TestDatabase> m_db;
    // Becomes null by itself if the form is destroyed during a test, so the delete in cleanup
    // cannot free it twice.
    QPointer<TfmFatR06> m_fm;
};

// Called by Qt Test before each data row as well as each plain test, which is why the
// restricted-mode row of releases cannot leak its GerPar update into the rows after it.
void TestCustos::init()
{
    // The database is chosen by the name of the running test. If demoOfBothCompanies is renamed
    // without changing this string, it gets the small fixture, which has no company 40, and its
    // check for n > 0 fails.
    const bool demo = QByteArray(QTest::currentTestFunction()) == "demoOfBothCompanies";
    m_db = std::make_unique<TestDatabase>(demo, demo ? QString() : QString::fromUtf8(CT_FIXTURE));
    relatorios::contextoPadrao(QStringLiteral("MATRIZ"));
}

// Runs after failed tests too, when the form may never have been opened; deleting a null pointer
// does nothing.
void TestCustos::cleanup()
{
    Respostas::limpa();
    // The form goes before the database because it still holds the query whose rows came from it.
    delete m_fm.data();
    m_db.reset();
}

// Opens the form and checks its starting state: focus on the type list, "Vendas" chosen and
// printing disabled. As "Vendas" is the default, a test that wants all kinds of release must call
// tipo("") after this.
void TestCustos::abre()
{
    // As the menu opens it: the command's form.
    relatorios::abre(m_fm, QStringLiteral("FAT020303"), QStringLiteral("Custos"), QStringLiteral("Custos"));
    // A failed check inside a helper returns from that helper only, not from the test. This line
    // and the same test after each abre() call stop the code from going on with a form that is
    // missing or in the wrong state.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(QApplication::focusWidget(), m_fm->lista("MODPFA"));
    QCOMPARE(m_fm->lista("MODPFA")->currentText(), QString("Vendas"));
    QVERIFY(!m_fm->bImprimir->isEnabled());
}

// Chooses by exact, case-sensitive text. A text not in the list gives index -1, which clears the
// selection without any error, so a misspelt type would leave the list with nothing chosen.
void TestCustos::tipo(const QString &texto)
{
    QComboBox *cb = m_fm->lista("MODPFA");
    cb->setCurrentIndex(cb->findText(texto));
}

// Returns the note numbers in the order of the query's rows, so comparing against a list checks
// the sorting as well as the selection. No rows give an empty list.
QStringList TestCustos::notas() const
{
    QStringList out;
    Query *q = m_fm->consulta;
    // Fetches everything before counting, so the loop covers the whole result and not just the
    // rows the form has needed so far.
    q->fetchAll();
    for (int r = 0; r < q->recordCount(); ++r)
        out << q->valueAt(r, q->findField("NRONFS")->index()).toString();
    return out;
}

// The expected notes follow from the fixture. Notes 103, 105 and 106 appear in no row: the first
// was returned in the month of its billing, the others do not have IntFin 'Sim'. All rows but the
// first and "remessas" leave the type empty, so that the other filter alone decides.
void TestCustos::releases_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("empresa");
    QTest::addColumn<QString>("cliente");
    QTest::addColumn<QString>("grupo");
    QTest::addColumn<QString>("vendedor");
    QTest::addColumn<QString>("de");
    QTest::addColumn<QString>("ate");
    QTest::addColumn<bool>("restrito");
    QTest::addColumn<QStringList>("notas");
    // Returned in another month, or cancelled in the same month of the next year: listed; a
    // missing client or seller row does not drop the note.
    QTest::newRow("vendas") << "Vendas" << "" << "" << "" << "" << "" << "" << false << QStringList{"101", "102", "104"};
    QTest::newRow("todos os tipos") << "" << "" << "" << "" << "" << "" << "" << false
                                    << QStringList{"101", "102", "104", "107"};
    QTest::newRow("remessas") << "Remessas" << "" << "" << "" << "" << "" << "" << false << QStringList{"107"};
    QTest::newRow("empresa 2") << "" << "2" << "" << "" << "" << "" << "" << false << QStringList{"107"};
    QTest::newRow("cliente 101") << "" << "" << "101" << "" << "" << "" << "" << false << QStringList{"101", "104", "107"};
    QTest::newRow("cliente sem cadastro") << "" << "" << "102" << "" << "" << "" << "" << false << QStringList{"102"};
    // Note 104 matches neither group: its seller 9 has no FinVen row, hence no group. It is still
    // listed when no group is asked for.
    QTest::newRow("grupo 1") << "" << "" << "" << "1" << "" << "" << "" << false << QStringList{"101", "107"};
    QTest::newRow("grupo 2") << "" << "" << "" << "2" << "" << "" << "" << false << QStringList{"102"};
    QTest::newRow("vendedor 2") << "" << "" << "" << "" << "2" << "" << "" << false << QStringList{"102"};
    QTest::newRow("desde fevereiro") << "" << "" << "" << "" << "" << "01/02/2026" << "" << false
                                     << QStringList{"104", "107"};
    // The period goes by the billing date, not the return date: note 102, billed on 20 January and
    // returned on 3 February, is found here and not in "desde fevereiro".
    QTest::newRow("ate janeiro") << "" << "" << "" << "" << "" << "" << "31/01/2026" << false << QStringList{"101", "102"};
    QTest::newRow("periodo") << "" << "" << "" << "" << "" << "15/01/2026" << "28/02/2026" << false
                             << QStringList{"102", "107"};
    // The restricted mode: PedTip 1 and no 'Sim' mark (a null mark is none).
    QTest::newRow("modo restrito") << "" << "" << "" << "" << "" << "" << "" << true << QStringList{"101", "107"};
    // No client has the number 999, so this row covers the empty result: print disabled, focus
    // left on the search button and a line count of zero.
    QTest::newRow("nenhuma") << "" << "" << "999" << "" << "" << "" << "" << false << QStringList{};
}

void TestCustos::releases()
{
    QFETCH(QString, tipo);
    QFETCH(QString, empresa);
    QFETCH(QString, cliente);
    QFETCH(QString, grupo);
    QFETCH(QString, vendedor);
    QFETCH(QString, de);
    QFETCH(QString, ate);
    QFETCH(bool, restrito);
    QFETCH(QStringList, notas);
    // The fixture has SeqImp at 0 already, so the change that counts is FlgDel going from blank to
    // '*'. It is made before the form opens. Of the four notes usually listed, 102 then falls out
    // by its 'Sim' mark and 104 by its PedTip 0.
    if (restrito)
        Database::exec("Update GerPar Set FlgDel = '*', SeqImp = 0");
    abre();
    if (QTest::currentTestFailed())
        return;
    // The fetched variables tipo and notas hide the methods of the same names, so those are called
    // through this->.
    this->tipo(tipo);
    digita("EdPsqCodEmp", empresa);
    digita("EdPsqCodCli", cliente);
    digita("EdPsqCodGve", grupo);
    digita("EdPsqCodVen", vendedor);
    // The dates are set as finished text with their slashes, without typing key by key.
    m_fm->findChild<QLineEdit *>("EdPsqDteFt1")->setText(de);
    m_fm->findChild<QLineEdit *>("EdPsqDteFt2")->setText(ate);
    seleciona();
    // A search must not raise a message, even when it finds nothing.
    QVERIFY(Respostas::mostradas().isEmpty());
    QCOMPARE(this->notas(), notas);
    QCOMPARE(m_fm->bImprimir->isEnabled(), !notas.isEmpty());
    QCOMPARE(QApplication::focusWidget(), notas.isEmpty() ? m_fm->bSelecionar : m_fm->bImprimir);
    // LINHAS is summed by the form on its own, so this ties the form's totals to the number of
    // rows listed.
    QCOMPARE(m_fm->somas().value("LINHAS"), Decimal(qint64(notas.size())));
}

// Worked from the fixture for "todas": items are 1000 - 50 - 30 = 920, then 500, 190 and 300, in
// all 1.910. The net starts from the release totals: 2000 - 60 of IPI in the prices - 1100 of cost
// = 840, and the margin is 840 x 100 / 1100 = 76,36. The discount of 30 lowers the items but not
// the net.
void TestCustos::totals_data()
{
    QTest::addColumn<QString>("cliente");
    QTest::addColumn<QString>("de");
    QTest::addColumn<QStringList>("itens");  // "Total Itens" of each note, in order
    QTest::addColumn<QStringList>("totais"); // itens, faturado, IPI, custos, liquido, margem
    // Items less the IPI in the prices less the discount (two invoices: 20 + 10); a note without
    // invoices has no IPI nor discount; the net takes no discount off; margin = net x 100 / cost.
    QTest::newRow("todas") << "" << "" << QStringList{"920,00", "500,00", "190,00", "300,00"}
                           << QStringList{"1.910,00", "2.110,00", "121,00", "1.100,00", "840,00", "76,36"};
    // Without cost the margin is 0,00.
    QTest::newRow("sem custo") << "101" << "01/03/2026" << QStringList{"190,00"}
                               << QStringList{"190,00", "210,00", "21,00", "0,00", "190,00", "0,00"};
}

void TestCustos::totals()
{
    QFETCH(QString, cliente);
    QFETCH(QString, de);
    QFETCH(QStringList, itens);
    QFETCH(QStringList, totais);
    abre();
    if (QTest::currentTestFailed())
        return;
    tipo("");
    digita("EdPsqCodCli", cliente);
    m_fm->findChild<QLineEdit *>("EdPsqDteFt1")->setText(de);
    seleciona();
    const QStringList t = previa();
    // The rows' "Total Itens", in the note order.
    QStringList lidos;
    for (const QString &s : itens)
        if (t.contains(s))
            lidos << s;
    QCOMPARE(lidos, itens);
    // The trailing blanks belong to the captions of the totals. They keep them apart from the
    // plain column title "Total Faturado", which the preview holds as a text of its own.
    const QStringList titulos{"Total Itens              ", "Total Faturado             ", "Total IPI          ",
                              "Custos              ",      "Total Liquido               ", "Margem                "};
    for (int i = 0; i < titulos.size(); ++i)
        QCOMPARE(relatorios::valorApos(t, titulos.at(i)), totais.at(i));
    // The same as the function of a row says.
    QCOMPARE(Custos::totalItens(Decimal(1000), Decimal(50), Decimal(30)), Decimal(920));
    // A negative discount counts as none: 200 - 10 stays 190 and does not grow to 195.
    QCOMPARE(Custos::totalItens(Decimal(200), Decimal(10), Decimal(-5)), Decimal(190));
}

// With "Vendas" left as the type, these filters leave note 101 alone: 107 is a "Remessas" release,
// and the seller of 104 belongs to no group.
void TestCustos::printShowsTheLastSearch()
{
    abre();
    if (QTest::currentTestFailed())
        return;
    digita("EdPsqCodCli", "101");
    digita("EdPsqCodGve", "1");
    m_fm->findChild<QLineEdit *>("EdPsqDteFt1")->setText("01/01/2026");
    seleciona();
    QCOMPARE(notas(), (QStringList{"101"}));
    // The boxes change after the search: the header tells the search its rows came from.
    tipo("Remessas");
    digita("EdPsqCodCli", "102");
    m_fm->findChild<QLineEdit *>("EdPsqDteFt1")->setText("01/01/2020");
    // Both previews are taken after the boxes changed and without a new search, so the header must
    // come from values kept at search time.
    const QStringList primeira = previa();
    const QStringList segunda = previa();
    for (const char *e : {"Custos", "Tipo de Operação", "Vendas", "Cliente", "00101 - ALVORADA MATERIAIS LTDA",
                          "Grupo de Vendedores", "001 - INTERNOS", "Emitido no Periodo de", "01/01/2026 a ", "MATRIZ",
                          "Nota", "Total Faturado", "0000101-ALVORADA", "0000001-ANA"})
        QVERIFY2(primeira.contains(QString::fromUtf8(e)), e);
    // Joining the texts makes this a search inside them; contains on the list itself matches only
    // a whole text. A date can sit within a longer line such as "01/01/2026 a ", so the whole-text
    // form would not find it there.
    QVERIFY(!primeira.join(u'|').contains("01/01/2020"));
    QVERIFY(!primeira.contains("Remessas"));
    QVERIFY(!primeira.join(u'|').contains("00102"));
    // Empty filters have no line.
    QVERIFY(!primeira.contains("Empresa"));
    QVERIFY(!primeira.contains("Vendedor"));
    QVERIFY(primeira.join(u'|').contains("Emitido Em    :   "));
    QVERIFY(primeira.contains("Página No.   1"));
    // A second print gives the same totals (only the time of printing may differ).
    auto semHora = [](QStringList l) {
        // Drops only the line with the time of printing. The filter line "Emitido no Periodo de"
        // begins differently and stays in the comparison.
        l.removeIf([](const QString &s) { return s.startsWith("Emitido Em"); });
        return l;
    };
    QCOMPARE(semHora(segunda), semHora(primeira));
    QCOMPARE(relatorios::valorApos(primeira, "Total Faturado             "), QString("1.100,00"));
    // The captions and the values are two memos side by side, a filter a line in both.
    const ReportDocument doc = m_fm->documento();
    // Counts the memos found, since the loop skips whatever does not look like one. Without the
    // count, a changed layout could match nothing and the checks inside would pass unrun.
    int memos = 0;
    for (const PlacedItem &p : doc.pages.at(0).items) {
        // The first line of each memo is blank, so the type filter is at index 1: its caption in
        // one memo, its value "Vendas" in the other. The length is tested first because reading
        // index 1 of a shorter list is out of range.
        const QStringList linhas = p.text.split(u'\n');
        if (linhas.size() < 3 || (linhas.at(1) != "Tipo de Operação" && linhas.at(1) != "Vendas"))
            continue;
        ++memos;
        QVERIFY(p.item.multiLine);
        QVERIFY(p.item.bold);
        QCOMPARE(linhas.size(), 6); // blank, four filters, blank
    }
    QCOMPARE(memos, 2);
    // The PDF says the same (read back by poppler).
    QTemporaryDir dir;
    QVERIFY(m_fm->documento().writePdf(dir.filePath("custos.pdf")));
    const QString pdf = relatorios::textoPdf(dir.filePath("custos.pdf"));
    for (const char *e : {"Custos", "00101 - ALVORADA MATERIAIS LTDA", "001 - INTERNOS", "Total Liquido", "920,00",
                          "1.100,00", "Margem", "MATRIZ"})
        QVERIFY2(pdf.contains(QString::fromUtf8(e)), e);
}

void TestCustos::nothingToPrint()
{
    abre();
    if (QTest::currentTestFailed())
        return;
    // Before any search and after one that finds nothing, F5 opens no preview (the strict modal
    // runner fails on a dialog nobody answers).
    QTest::keyClick(m_fm, Qt::Key_F5);
    digita("EdPsqCodCli", "999");
    seleciona();
    QVERIFY(!m_fm->bImprimir->isEnabled());
    QTest::keyClick(m_fm, Qt::Key_F5);
    // Calling the slot directly gets past the disabled button, so the slot itself has to cope with
    // having no rows.
    m_fm->bImprimirClick();
    QVERIFY(Respostas::mostradas().isEmpty());
}

void TestCustos::billedReleaseTakesItsNote()
{
    // Order 9 (four items of 10,00 with 10 % IPI, seller 2) released and issued as note 109 by
    // the issue step's own code: the release becomes "Faturado" with the note's data.
    relatorios::liberaEEmite(1, QDate(2026, 1, 5), 9, relatorios::Emissao::PapelImpresso, 109);
    if (QTest::currentTestFailed())
        return;
    // The fixture inserts release 9 as "Concluido", without note, billing date, seller, IntFin or
    // ModPfa, so the values read here were written by the issue step. Seller 2 is the one on the
    // order, while 'Sim' and 'Vendas' agree with the pattern 5102 it uses.
    QSqlQuery q = Database::exec("Select NroNfs, DteFat, CodVen, IntFin, ModPfa From PedLib Where CodEmp = 1 and NumRes = 9");
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 109);
    QCOMPARE(q.value(1).toDate(), QDate::currentDate());
    QCOMPARE(q.value(2).toInt(), 2);
    QCOMPARE(Database::cleaned(q.value(3)).toString().trimmed(), QString("Sim"));
    QCOMPARE(Database::cleaned(q.value(4)).toString().trimmed(), QString("Vendas"));
    abre();
    if (QTest::currentTestFailed())
        return;
    digita("EdPsqCodVen", "2");
    seleciona();
    QCOMPARE(notas(), (QStringList{"102", "109"}));
    // 4 x 10,00 at 10 % gives 4,00, all from note 109. Note 102 is listed as well but has no
    // FatPed row, so it adds nothing.
    QCOMPARE(relatorios::valorApos(previa(), "Total IPI          "), QString("4,00"));
}

void TestCustos::demoOfBothCompanies_data()
{
    QTest::addColumn<int>("empresa");
    QTest::newRow("papel") << 1;
    QTest::newRow("nfe") << 40;
}

void TestCustos::demoOfBothCompanies()
{
    QFETCH(int, empresa);
    // The page header prints the short name from the login context, so it is set to that of the
    // company under test before the form opens; the PDF is checked for it at the end.
    ContextoAtual().apeEmp = Database::scalar("Select ApeEmp From GerEmp Where CodEmp = :E", {{"E", empresa}}).toString();
    abre();
    if (QTest::currentTestFailed())
        return;
    tipo("");
    digita("EdPsqCodEmp", QString::number(empresa));
    seleciona();
    QVERIFY(Respostas::mostradas().isEmpty());
    // The company's invoiced releases that post receivables, summed here on their own.
    QSqlQuery q = Database::exec(
        "Select count(*), sum(l.TotLib), sum(l.TotGer), sum(l.TotCst), sum(l.TotIpc),"
        " (Select sum(p.TotIpi) From FatPed p Join PedLib x On x.CodEmp = p.CodEmp and x.DteRes = p.DteRes"
        "   and x.NumRes = p.NumRes and x.SeqLib = p.SeqLib Where x.CodEmp = :E and x.SitLib = 'Faturado'"
        "   and x.IntFin = 'Sim')"
        " From PedLib l Where l.CodEmp = :E and l.SitLib = 'Faturado' and l.IntFin = 'Sim'",
        {{"E", empresa}});
    // The invoices' IPI comes from a subquery of its own because a release can have several
    // invoices. Joining FatPed to the main sums would repeat the release for each: the fixture's
    // release 1, with two, would count its 1000 twice.
    QVERIFY(q.next());
    const int n = q.value(0).toInt();
    // Guards against an empty pass: with no releases the count and the sums would agree at zero.
    QVERIFY2(n > 0, "the demo company has invoiced releases");
    // The count above takes only "Faturado", whereas the report also lists releases returned or
    // cancelled in a later month. The two agree as long as the demo company has none of those.
    QCOMPARE(m_fm->consulta->recordCount(), n);
    // Reads a column of the row q stands on: 1 TotLib, 2 TotGer, 3 TotCst, 4 TotIpc, 5 the
    // invoices' TotIpi. A sum that cannot be read as a number, such as a null one, becomes zero.
    const auto dec = [&](int c) { return Decimal::fromVariant(Database::cleaned(q.value(c))).value_or(Decimal()); };
    QCOMPARE(m_fm->somas().value("TOTLIB"), dec(1));
    QCOMPARE(m_fm->somas().value("TOTGER"), dec(2));
    QCOMPARE(m_fm->somas().value("TOTCST"), dec(3));
    QCOMPARE(m_fm->somas().value("TOTIPI"), dec(5));
    const QStringList t = previa();
    QCOMPARE(relatorios::valorApos(t, "Total Faturado             "), formatNumber(dec(2), "###,###,##0.00"));
    QCOMPARE(relatorios::valorApos(t, "Custos              "), formatNumber(dec(3), "###,###,##0.00"));
    // Net is the release total less the IPI in the prices less the cost, the same rule as in
    // totals_data, with no discount taken off.
    QCOMPARE(relatorios::valorApos(t, "Total Liquido               "), formatNumber(dec(1) - dec(4) - dec(3), "###,###,##0.00"));
    // Printed to PDF and read back.
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("custos_%1.pdf").arg(empresa));
    QVERIFY(m_fm->documento().writePdf(arquivo));
    const QString pdf = relatorios::textoPdf(arquivo);
    QVERIFY(pdf.contains("Custos"));
    QVERIFY(pdf.contains(ContextoAtual().apeEmp));
    QVERIFY(pdf.contains(formatNumber(dec(2), "###,###,##0.00")));
}

// The test class is declared in this .cpp, so the moc output has to be included after it;
// otherwise the code that Q_OBJECT calls for would be missing at link time.
QUARVEL_TEST_MAIN(TestCustos)
#include "tst_custos.moc"
