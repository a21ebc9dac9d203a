/*
 * Drives the grid report form with two declarations made here, one reading a table directly and
 * one gathering two tables in a work table first. Before each test, and each row of a data-driven
 * one, a fresh database is filled from the fixture, the login context is set and a form is opened;
 * most tests then fill boxes, click the search button and compare rows, totals, print and exports
 * with figures worked out from the fixture. Dialogs block the caller, so the code that handles one
 * is queued before the action that opens it.
 */
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QSet>
#include <QTest>

#include <poppler-qt6.h>

#include "Respostas.h"
#include "TestDatabase.h"
#include "frame/TfmManCol.h"
#include "frame/TfmPreview.h"
#include "lists/TfmRelatorioGrade.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/files/Planilha.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/widgets/QueryModel.h"
#include "services/ContextoLogin.h"
#include "services/Globais.h"

// A report that exists only here: its own table, made by the test, and its declaration. The
// report base must filter, group, sum, sort, print and export it with nothing of its own.

namespace {
// The expected figures in the tests come from these rows: the five sales add up to 1595.06 in
// value and 17.000 in quantity, so changing a row means reworking them. FLGDIF covers its three
// cases: null, 'Sim' and 'Nao'. Counter sale 13 has a value above the limit of TstTrab's check, so
// a work table search that takes it in fails; tests that must succeed filter it out.
const char *const RG_FIXTURE = R"sql(
CREATE TABLE TstVenda (ID INTEGER NOT NULL PRIMARY KEY, CODEMP INTEGER, REGIAO VARCHAR(20), NOMVEN VARCHAR(30),
                       DTEVEN DATE, VALVEN NUMERIC(15,2), QTDVEN NUMERIC(15,3), FLGDIF VARCHAR(3));
CREATE TABLE TstBalcao (ID INTEGER NOT NULL PRIMARY KEY, EMPBAL INTEGER, ZONA VARCHAR(20), VALOR NUMERIC(15,2));
CREATE TABLE TstTrab (CHVTRB VARCHAR(22) NOT NULL, ORIGEM VARCHAR(10), ID INTEGER, REGIAO VARCHAR(20),
                      VALVEN NUMERIC(15,2) CHECK (VALVEN < 5000));
INSERT INTO GerEmp (CODEMP, APEEMP, NOMEMP, SIGUFE, CODFIL) VALUES (1, 'MATRIZ', 'Matriz de Teste', 'SP', 0);
INSERT INTO GerEmp (CODEMP, APEEMP, NOMEMP, SIGUFE, CODFIL) VALUES (2, 'FILIAL RJ', 'Filial do Rio', 'RJ', 1);
INSERT INTO GerEmp (CODEMP, APEEMP, NOMEMP, SIGUFE, CODFIL) VALUES (3, 'FILIAL MG', 'Filial de Minas', 'MG', 1);
INSERT INTO GerPar (ID_GERPAR, FLGDEL, SEQIMP) VALUES (1, ' ', 0);
INSERT INTO TstVenda VALUES (1, 1, 'SUL', 'ANA', '2026-03-02', 100.50, 2, NULL);
INSERT INTO TstVenda VALUES (2, 1, 'NORTE', 'BRUNO', '2026-03-05', 1234.56, 10.5, 'Sim');
INSERT INTO TstVenda VALUES (3, 2, 'SUL', 'CARLA', '2026-03-10', 50, 1.25, 'Nao');
INSERT INTO TstVenda VALUES (4, 3, 'NORTE', 'ANA', '2026-03-15', 10, 0.25, NULL);
INSERT INTO TstVenda VALUES (5, 1, 'SUL', 'BRUNO', '2026-03-20', 200, 3, 'Nao');
INSERT INTO TstBalcao VALUES (11, 1, 'SUL', 30);
INSERT INTO TstBalcao VALUES (12, 3, 'NORTE', 70);
INSERT INTO TstBalcao VALUES (13, 2, 'OESTE', 9999);
)sql";

// The direct report: one table, every kind of filter the tests use, two summed columns and a
// condition for the restricted mode.
RelatorioDeclarado rgVendas()
{
    using namespace TabelaLista;
    RelatorioDeclarado r;
    // The last text of each filter is the object name by which the tests find its box. The two
    // date filters share one title, and the print joins them in a single line, "Vendidas no
    // Período de : 05/03/2026 a " when only the first is filled.
    r.lista.filtros = {
        FiltroCodigoEmpresa(QStringLiteral("v.CodEmp")),
        {"REGIAO", "Região", C::Texto, "v.Regiao", F::Igual, F::Texto, "EdPsqRegiao"},
        {"DTEVEN1", "Vendidas no Período de", C::DataDigitada, "v.DteVen", F::MaiorIgual, F::Data, "EdPsqDteVen1"},
        {"DTEVEN2", "Vendidas no Período de", C::DataDigitada, "v.DteVen", F::MenorIgual, F::Data, "EdPsqDteVen2", P::Ate},
        {"NOMVEN", "Vendedor", C::Opcao, "v.NomVen", F::Igual, F::Texto, "EdPsqNomVen"},
    };
    // The choices of the NOMVEN filter, tied to it by the key; the tests pick one of them by its
    // text.
    r.listas.insert(QStringLiteral("NOMVEN"), {{"ANA", "BRUNO", "CARLA"}, {}, {}});
    // The first text is the field name that grouping, sorting and column filters use. It has to
    // match the name the statement returns: v.NomVen is renamed, so its column is VENDEDOR while
    // its filter stays NOMVEN.
    r.lista.colunas = {
        {"ID", "Venda", 6, "v.Id", {}},
        {"REGIAO", "Região", 12, "v.Regiao", {}},
        {"VENDEDOR", "Vendedor", 20, "v.NomVen as Vendedor", {}},
        {"DTEVEN", "Data", 10, "v.DteVen", "dd/MM/yyyy"},
        {"VALVEN", "Valor", 12, "v.ValVen", "###,###,##0.00"},
        {"QTDVEN", "Quantidade", 10, "v.QtdVen", "###,###,##0.000"},
    };
    r.lista.chave = QStringList{"v.Id"};
    // Ends in a Where that holds for every fixture row, because the further conditions, such as
    // the restricted mode's below, begin with " and".
    r.lista.origem = QStringLiteral(" From TstVenda v Where v.Id > 0");
    r.janela = QStringLiteral("Vendas por Região");
    r.titulo = QStringLiteral("Vendas");
    r.colunaEmpresa = QStringLiteral("v.CodEmp");
    // The mode leaves out the sales marked 'Sim'; one without a mark stays.
    r.condicaoModoRestrito = QStringLiteral(" and COALESCE(v.FlgDif, '') <> :R_FLGDIF");
    // The name must match the parameter in the condition above. COALESCE is needed there because
    // in SQL null <> 'Sim' is not true: without it sales 1 and 4, which have no mark, would drop
    // out too.
    r.valoresModoRestrito = {{QStringLiteral("R_FLGDIF"), QStringLiteral("Sim")}};
    // The order here is the order of the sums in the totals line and in the group panel's columns.
    r.somas = QStringList{QStringLiteral("VALVEN"), QStringLiteral("QTDVEN")};
    r.ordem = QStringLiteral("ID");
    // Singular and plural for counting rows: the plural gives "Vendas: 5" under the grid and "(2
    // vendas)" in a group's title.
    r.unidade = QStringLiteral("venda");
    r.unidades = QStringLiteral("vendas");
    return r;
}

/// The sales of both tables gathered in a work table first: the shop's sales have no date and
/// name their region ZONA.
RelatorioDeclarado rgVendasTrabalho()
{
    using namespace TabelaLista;
    RelatorioDeclarado r;
    // The filters are written against TstVenda's columns, although the grid reads TstTrab: they
    // act while the work table is being filled, once for each source.
    r.lista.filtros = {
        FiltroCodigoEmpresa(QStringLiteral("v.CodEmp")),
        {"REGIAO", "Região", C::Texto, "v.Regiao", F::Igual, F::Texto, "EdPsqRegiao"},
        {"DTEVEN1", "Vendidas no Período de", C::DataDigitada, "v.DteVen", F::MaiorIgual, F::Data, "EdPsqDteVen1"},
    };
    r.lista.colunas = {
        {"ORIGEM", "Origem", 8, "t.Origem", {}},
        {"ID", "Venda", 6, "t.Id", {}},
        {"REGIAO", "Região", 12, "t.Regiao", {}},
        {"VALVEN", "Valor", 12, "t.ValVen", "###,###,##0.00"},
    };
    // An Id is unique only within its own table, so the origin is part of the key.
    r.lista.chave = QStringList{"t.Origem", "t.Id"};
    r.lista.origem = QStringLiteral(" From TstTrab t Where t.Id > 0");
    // No unit is declared in this one, and the totals line then counts "Linhas".
    r.janela = QStringLiteral("Vendas de Todas as Lojas");
    r.somas = QStringList{QStringLiteral("VALVEN")};
    r.ordem = QStringLiteral("ID");
    r.trabalho.tabela = QStringLiteral("TstTrab");
    // Each form marks its work rows with a key of its own in this column and reads back only
    // those.
    r.trabalho.colunaChave = QStringLiteral("t.ChvTrb");
    FonteTrabalho vendas;
    // :R_CHVTRB receives the form's key. The column list is the same in both sources, so the two
    // kinds of sale end up in one shape.
    vendas.insercao = QStringLiteral("Insert into TstTrab (ChvTrb, Origem, Id, Regiao, ValVen) "
                                     "Select :R_CHVTRB, 'VENDA', v.Id, v.Regiao, v.ValVen From TstVenda v Where v.Id > 0");
    // This source maps no filters: the declared ones already name its columns.
    vendas.colunaEmpresa = QStringLiteral("v.CodEmp");
    FonteTrabalho balcao;
    balcao.insercao = QStringLiteral("Insert into TstTrab (ChvTrb, Origem, Id, Regiao, ValVen) "
                                     "Select :R_CHVTRB, 'BALCAO', b.Id, b.Zona, b.Valor From TstBalcao b Where b.Id > 0");
    // Maps each filter, by its key, to this table's column. The empty text for DTEVEN1 says that
    // the source has no such column, so the filter is left out for it instead of making the
    // statement fail.
    balcao.colunas = {{QStringLiteral("CODEMP"), QStringLiteral("b.EmpBal")},
                      {QStringLiteral("REGIAO"), QStringLiteral("b.Zona")},
                      {QStringLiteral("DTEVEN1"), QString()}};
    balcao.colunaEmpresa = QStringLiteral("b.EmpBal");
    r.trabalho.fontes = {vendas, balcao};
    return r;
}

// Counts the rows of every key, not just the form's, so a test can see both that its own rows are
// gone and that another's stayed.
int rgLinhasDeTrabalho() { return Database::scalar("Select count(*) From TstTrab").toInt(); }

QString rgDados() { return qEnvironmentVariable("QUARVEL_SOURCE_DIR") + QStringLiteral("/tests/lists/data/"); }

// A file that cannot be opened reads as empty.
QByteArray rgLe(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Makes texts comparable whatever their line ends: "a\r\nb\r\n" and "a\nb" both give {"a", "b"}.
// Empty lines are dropped only at the end; one in the middle still counts.
QStringList rgLinhas(const QByteArray &b)
{
    QStringList l = QString::fromUtf8(b).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n');
    while (!l.isEmpty() && l.constLast().isEmpty())
        l.removeLast();
    return l;
}

/// The values of one column, in the grid's order (every row read).
QStringList rgColuna(TfmRelatorioGrade *fm, const char *campo)
{
    // The query reads in pages, so without this the model could hold only the first rows.
    fm->consulta->fetchAll();
    QStringList out;
    const int c = fm->grRelatorio->queryModel()->columnOf(QString::fromLatin1(campo));
    for (int r = 0; r < fm->grRelatorio->model()->rowCount(); ++r)
        out << fm->grRelatorio->model()->index(r, c).data().toString();
    return out;
}

/// Every text of a previewed document's pages, a line of a multi-line text apart.
QStringList rgTextos(const ReportDocument &doc)
{
    // Splitting lets a test look for a whole line with contains(), which on a list matches
    // complete items only.
    QStringList out;
    for (int i = 0; i < doc.pageCount(); ++i)
        for (const QString &t : doc.texts(i))
            out << t.split(u'\n');
    return out;
}
} // namespace

using LinhasPlanilha = QList<QVariantList>;
// QTest can hold a type in a data column only when it is known to the meta-type system.
Q_DECLARE_METATYPE(QList<QVariantList>)

class TestRelatorioGrade : public QObject
{
    Q_OBJECT
private slots:
    // QTest calls init and cleanup around every test, and around each row of a test that has a
    // _data slot, so no row sees what another changed.
    void init();
    void cleanup();
    void filters_data();
    void filters();
    void groupsAndSums();
    void sortByHeader();
    void printShowsTheLastSearch();
    void exportFiles_data();
    void exportFiles();
    void workbookCells_data();
    void workbookCells();
    void columnFilters_data();
    void columnFilters();
    void printBeforeAnySearch();
    void workTable_data();
    void workTable();
    void workTableReadsEveryRow();
    void proposedNames_data();
    void proposedNames();
    void columnChooser();

private:
    // Null when the form has no line edit of that name, so the name must be one declared in the
    // filters.
    QLineEdit *caixa(const char *nome) const { return m_fm->findChild<QLineEdit *>(QString::fromLatin1(nome)); }
    void seleciona() { QTest::mouseClick(m_fm->bSelecionar, Qt::LeftButton); }

    std::unique_ptr<TestDatabase> m_db;
    // Turns null by itself if the form is destroyed elsewhere, which keeps the deletes in the
    // tests and in cleanup from freeing it twice.
    QPointer<TfmRelatorioGrade> m_fm;
};

void TestRelatorioGrade::init()
{
    // The database comes first, since the form and its searches work on it.
    m_db = std::make_unique<TestDatabase>(false, QString::fromUtf8(RG_FIXTURE));
    // The context is global and outlives a test, so every field the tests rely on is set again
    // here. The company's names and address are the ones looked for in the printed header.
    ContextoAtual().codUsu = 5;
    ContextoAtual().flgDel.clear();
    ContextoAtual().seqImp = 0;
    ContextoAtual().apeEmp = QStringLiteral("MATRIZ");
    ContextoAtual().nomEmp = QStringLiteral("Matriz de Teste");
    ContextoAtual().endEmp = QStringLiteral("Rua das Flores,10 - Centro");
    ContextoAtual().cidUfCepEmp = QStringLiteral("Campinas - SP CEP 13010-000");
    gDireitos = QStringLiteral("SSSSS");
    m_fm = new TfmRelatorioGrade(rgVendas());
    m_fm->show();
}

void TestRelatorioGrade::cleanup()
{
    // Runs after a failed test too, so answers left over there do not reach the next one.
    Respostas::limpa();
    // The form holds a query on the database and has to go before it.
    delete m_fm.data();
    m_db.reset();
}

void TestRelatorioGrade::filters_data()
{
    QTest::addColumn<QString>("caixa");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("modo"); // "" free, "1" only company 1, "filiais" only the branches
    QTest::addColumn<QStringList>("vendas");
    QTest::newRow("nenhum") << "" << "" << "" << QStringList{"1", "2", "3", "4", "5"};
    QTest::newRow("empresa") << "EdPsqCodEmp" << "1" << "" << QStringList{"1", "2", "5"};
    QTest::newRow("regiao") << "EdPsqRegiao" << "NORTE" << "" << QStringList{"2", "4"};
    // The whole text is one value, equal to no region, so no row comes back. Were it spliced into
    // the statement, the part after the quote would be true for every sale.
    QTest::newRow("regiao com aspas e so valor") << "EdPsqRegiao" << "SUL' or '1'='1" << "" << QStringList{};
    // Sale 3 is dated exactly 10/03/2026 and appears in this row and the next: both ends of the
    // period are included.
    QTest::newRow("desde") << "EdPsqDteVen1" << "10/03/2026" << "" << QStringList{"3", "4", "5"};
    QTest::newRow("ate") << "EdPsqDteVen2" << "10/03/2026" << "" << QStringList{"1", "2", "3"};
    QTest::newRow("lista vendedor") << "EdPsqNomVen" << "ANA" << "" << QStringList{"1", "4"};
    QTest::newRow("lista vazia") << "EdPsqNomVen" << "" << "" << QStringList{"1", "2", "3", "4", "5"};
    // The mode also leaves out the sales marked 'Sim' (the report's own condition), not those
    // without a mark.
    QTest::newRow("modo empresa 1") << "" << "" << "1" << QStringList{"1", "5"};
    // Companies 2 and 3 are the branches, marked by CODFIL 1 in the fixture; sales 3 and 4 are
    // theirs.
    QTest::newRow("modo filiais") << "" << "" << "filiais" << QStringList{"3", "4"};
    QTest::newRow("modo filiais e vendedor") << "EdPsqNomVen" << "ANA" << "filiais" << QStringList{"4"};
    QTest::newRow("modo filiais e regiao") << "EdPsqRegiao" << "SUL" << "filiais" << QStringList{"3"};
    // The mode and the box are combined, not one in place of the other: no sale belongs to both
    // company 1 and company 2.
    QTest::newRow("modo empresa 1 e empresa filial") << "EdPsqCodEmp" << "2" << "1" << QStringList{};
}

void TestRelatorioGrade::filters()
{
    QFETCH(QString, caixa);
    QFETCH(QString, valor);
    QFETCH(QString, modo);
    QFETCH(QStringList, vendas);
    // The form is already open when the mode changes, so the rows expected below require the
    // search itself to read it. FLGDEL '*' turns it on, and SEQIMP chooses between company 1 and
    // the branches.
    if (!modo.isEmpty())
        Database::exec("Update GerPar Set FlgDel = '*', SeqImp = :S", {{"S", modo == "1" ? 1 : 0}});
    // The vendor filter is a combo box and the others are line edits, so the kind of widget found
    // decides how the value is entered. The empty name means no box at all and must not match an
    // unnamed child.
    if (auto *lista = m_fm->findChild<QComboBox *>(caixa); lista && !caixa.isEmpty())
        lista->setCurrentIndex(lista->findText(valor));
    else if (!caixa.isEmpty())
        this->caixa(caixa.toLatin1().constData())->setText(valor);
    seleciona();
    // No message box may have come up: a failed statement would show here, before the rows are
    // compared.
    QVERIFY(Respostas::mostradas().isEmpty());
    QCOMPARE(rgColuna(m_fm, "ID"), vendas);
    // The statement never goes to the clipboard.
    QVERIFY(QGuiApplication::clipboard()->text().isEmpty());
    // The count under the grid is the statement's, over the same filters.
    QVERIFY2(m_fm->lbTotais->text().startsWith(QStringLiteral("Vendas: %1").arg(vendas.size())),
             qPrintable(m_fm->lbTotais->text()));
}

void TestRelatorioGrade::groupsAndSums()
{
    seleciona();
    // All five sales: 100.50 + 1234.56 + 50 + 10 + 200 = 1595.06, and 2 + 10.5 + 1.25 + 0.25 + 3 =
    // 17.
    QCOMPARE(m_fm->lbTotais->text(), QString("Vendas: 5   Valor: 1.595,06   Quantidade: 17,000"));
    QVERIFY(!m_fm->grGrupos->isVisible());
    m_fm->Agrupa("REGIAO");
    // The rows follow the group (within it, the declared sort); the panel sums each group.
    QCOMPARE(rgColuna(m_fm, "ID"), (QStringList{"2", "4", "1", "3", "5"}));
    QVERIFY(m_fm->grGrupos->isVisible());
    QCOMPARE(m_fm->grGrupos->rowCount(), 2);
    // The panel's columns are the group's value, its row count and then the declared sums. NORTE
    // has sales 2 and 4: 1234.56 + 10 = 1244.56.
    const QStringList norte{"NORTE", "2", "1.244,56", "10,750"};
    const QStringList sul{"SUL", "3", "350,50", "6,250"};
    for (int c = 0; c < 4; ++c) {
        QCOMPARE(m_fm->grGrupos->item(0, c)->text(), norte.at(c));
        QCOMPARE(m_fm->grGrupos->item(1, c)->text(), sul.at(c));
    }
    QCOMPARE(m_fm->lbTotais->text(), QString("Vendas: 5   Valor: 1.595,06   Quantidade: 17,000"));
    // The groups and the sums follow the filters.
    caixa("EdPsqCodEmp")->setText("1");
    seleciona();
    // Company 1 has sales 1, 2 and 5, so both regions remain. SUL loses sale 3 of company 2:
    // 100.50 + 200 = 300.50.
    QCOMPARE(m_fm->grGrupos->rowCount(), 2);
    QCOMPARE(m_fm->grGrupos->item(1, 2)->text(), QString("300,50"));
    QCOMPARE(m_fm->lbTotais->text(), QString("Vendas: 3   Valor: 1.535,06   Quantidade: 15,500"));
    // An empty name removes the grouping; the company filter of the last search still holds.
    m_fm->Agrupa(QString());
    QVERIFY(!m_fm->grGrupos->isVisible());
    QCOMPARE(rgColuna(m_fm, "ID"), (QStringList{"1", "2", "5"}));
}

void TestRelatorioGrade::sortByHeader()
{
    seleciona();
    const int valor = m_fm->grRelatorio->queryModel()->columnOf("VALVEN");
    // By amount, not by the text shown: 10, 50, 100.50, 200, 1234.56. Sorted as text, 100,50 would
    // come before 50,00.
    m_fm->OrdenaPor(valor);
    QCOMPARE(rgColuna(m_fm, "ID"), (QStringList{"4", "3", "1", "5", "2"}));
    // Again: the other way round.
    m_fm->OrdenaPor(valor);
    QCOMPARE(rgColuna(m_fm, "ID"), (QStringList{"2", "5", "1", "3", "4"}));
    // Kept by the next search, and within the groups.
    m_fm->Agrupa("REGIAO");
    seleciona();
    // The group goes first and in ascending order, though the chosen sort is descending: NORTE has
    // 1234.56 and 10, then SUL has 200, 100.50 and 50.
    QCOMPARE(rgColuna(m_fm, "ID"), (QStringList{"2", "4", "5", "1", "3"}));
}

void TestRelatorioGrade::printShowsTheLastSearch()
{
    // Leaves out sale 1 of 2 March, so sales 2 to 5 are printed.
    caixa("EdPsqDteVen1")->setText("05/03/2026");
    caixa("EdPsqRegiao")->setText("");
    seleciona();
    m_fm->Agrupa("REGIAO");
    // The boxes change after the search: the print tells the search its rows came from.
    caixa("EdPsqDteVen1")->setText("01/01/2020");
    caixa("EdPsqRegiao")->setText("SUL");
    QTemporaryDir dir;
    QList<QStringList> previstos;
    // Two rounds, one for each way of printing, with the pages of both kept for comparison.
    for (int vez = 0; vez < 2; ++vez) {
        // Queued before the click because the preview is modal: the click returns only after this
        // code has closed it.
        ModalRunner::enqueue([&](QDialog *d) {
            auto *p = qobject_cast<TfmPreview *>(d);
            QVERIFY(p);
            const ReportDocument *doc = p->ppViewer->document();
            previstos << rgTextos(*doc);
            // The PDF is written once, from the first preview, while its document still exists.
            if (previstos.size() == 1)
                QVERIFY(doc->writePdf(dir.filePath("vendas.pdf")));
            // Closes the preview; without it the action that opened it would not return.
            p->bbFim->click();
        });
        // The button, then F5 on the grid.
        if (vez == 0)
            QTest::mouseClick(m_fm->bImprimir, Qt::LeftButton);
        else
            QTest::keyClick(m_fm->grRelatorio, Qt::Key_F5);
    }
    QCOMPARE(previstos.size(), 2);
    // A second preview gives the same totals: the sums are the document's, not the print's.
    QCOMPARE(previstos.at(0), previstos.at(1));
    // The two lists are equal, so checking the first covers both ways of printing.
    const QStringList &t = previstos.at(0);
    for (const char *esperado : {"Vendas", "MATRIZ", "Matriz de Teste", "Rua das Flores,10 - Centro",
                                 "Campinas - SP CEP 13010-000", "Empresa :  - ", "Região : ",
                                 "Vendidas no Período de : 05/03/2026 a "})
        QVERIFY2(t.contains(QString::fromUtf8(esperado)), esperado);
    QVERIFY(!t.join(u'|').contains("01/01/2020"));
    // The company's short name heads the header and stands once in the footer of each page.
    QCOMPARE(t.count("MATRIZ"), 2);
    QVERIFY(!t.contains("Região : SUL"));
    // Each group: its header, its rows, its count and sums; then the sums of every row.
    QCOMPARE(t.count("Região:"), 2);
    const int norte = t.indexOf("NORTE");
    QVERIFY(norte >= 0);
    // The positions prove the order on the page: sale 2's value, the sums of NORTE, those of SUL,
    // then the grand total. A missing text has index -1 and fails its comparison.
    QVERIFY(t.indexOf("1.234,56") > norte);
    QVERIFY(t.indexOf("1.244,56") > t.indexOf("1.234,56"));
    QVERIFY(t.indexOf("10,750") > t.indexOf("1.234,56"));
    // SUL in this period is sales 3 and 5: 50 + 200 = 250 and 1.25 + 3 = 4.25.
    QVERIFY(t.indexOf("250,00") > t.indexOf("1.244,56"));
    QVERIFY(t.indexOf("4,250") > t.indexOf("1.244,56"));
    // The grand total is 1244.56 + 250 = 1494.56, with 10.75 + 4.25 = 15 in quantity. It must
    // appear just once, as the count below checks.
    QVERIFY(t.indexOf("1.494,56") > t.indexOf("250,00"));
    QVERIFY(t.indexOf("15,000") > t.indexOf("250,00"));
    QCOMPARE(t.count("1.494,56"), 1);
    // The PDF says the same (read back by poppler).
    std::unique_ptr<Poppler::Document> pdf = Poppler::Document::load(dir.filePath("vendas.pdf"));
    QVERIFY(pdf);
    // An empty rectangle asks poppler for the whole page. Its line breaks depend on the layout, so
    // the text is brought to single spaces before the search.
    QString texto;
    for (int i = 0; i < pdf->numPages(); ++i)
        texto += pdf->page(i)->text(QRectF()).simplified() + u' ';
    for (const char *esperado : {"Vendas", "MATRIZ", "Vendidas no Período de : 05/03/2026", "Região:", "NORTE", "SUL",
                                 "BRUNO", "CARLA", "1.234,56", "1.244,56", "10,750", "250,00", "4,250", "1.494,56",
                                 "15,000", "Vendas:"})
        QVERIFY2(texto.contains(QString::fromUtf8(esperado)), esperado);
    QVERIFY(!texto.contains("01/01/2020"));
    QVERIFY(!texto.contains("100,50")); // sale 1 is before the period searched
}

// The last column names a stored file in the tests' data folder; a change of the export's layout
// or of the fixture's sales needs those files brought up to date.
void TestRelatorioGrade::exportFiles_data()
{
    QTest::addColumn<QString>("grupo");
    QTest::addColumn<QString>("extensao");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("html") << "" << "htm" << "vendas.htm";
    QTest::newRow("xml") << "" << "xml" << "vendas.xml";
    QTest::newRow("html por regiao") << "REGIAO" << "htm" << "vendas_regiao.htm";
    QTest::newRow("xml por regiao") << "REGIAO" << "xml" << "vendas_regiao.xml";
}

void TestRelatorioGrade::exportFiles()
{
    QFETCH(QString, grupo);
    QFETCH(QString, extensao);
    QFETCH(QString, esperado);
    seleciona();
    m_fm->Agrupa(grupo);
    QTemporaryDir dir;
    const QString arquivo = dir.filePath("vendas." + extensao);
    QVERIFY(m_fm->Exporta(extensao == "htm" ? GridExport::Format::Html : GridExport::Format::Xml, arquivo));
    // Compared as lists of lines, so a difference in line ends between the two files does not
    // count.
    QCOMPARE(rgLinhas(rgLe(arquivo)), rgLinhas(rgLe(rgDados() + esperado)));
}

void TestRelatorioGrade::workbookCells_data()
{
    QTest::addColumn<QString>("grupo");
    QTest::addColumn<LinhasPlanilha>("linhas");
    const QVariantList titulos{"Venda", "Região", "Vendedor", "Data", "Valor", "Quantidade"};
    // An invalid QVariant stands for a cell that must be blank.
    const QVariant vazio;
    // The type of each value selects the check made on its cell. The sale number is written 1.0
    // because an int would be compared as text, and the cell must hold a number.
    const QVariantList v1{1.0, "SUL", "ANA", QDate(2026, 3, 2), 100.5, 2.0};
    const QVariantList v2{2.0, "NORTE", "BRUNO", QDate(2026, 3, 5), 1234.56, 10.5};
    const QVariantList v3{3.0, "SUL", "CARLA", QDate(2026, 3, 10), 50.0, 1.25};
    const QVariantList v4{4.0, "NORTE", "ANA", QDate(2026, 3, 15), 10.0, 0.25};
    const QVariantList v5{5.0, "SUL", "BRUNO", QDate(2026, 3, 20), 200.0, 3.0};
    const QVariantList geral{"Total Geral", vazio, vazio, vazio, 1595.06, 17.0};
    QTest::newRow("sem grupo") << "" << LinhasPlanilha{titulos, v1, v2, v3, v4, v5, geral};
    QTest::newRow("por regiao") << "REGIAO"
                                << LinhasPlanilha{titulos,
                                                  {"Região: NORTE (2 vendas)", vazio, vazio, vazio, vazio, vazio},
                                                  v2,
                                                  v4,
                                                  {"Total de NORTE", vazio, vazio, vazio, 1244.56, 10.75},
                                                  {"Região: SUL (3 vendas)", vazio, vazio, vazio, vazio, vazio},
                                                  v1,
                                                  v3,
                                                  v5,
                                                  {"Total de SUL", vazio, vazio, vazio, 350.5, 6.25},
                                                  geral};
}

void TestRelatorioGrade::workbookCells()
{
    QFETCH(QString, grupo);
    QFETCH(LinhasPlanilha, linhas);
    seleciona();
    m_fm->Agrupa(grupo);
    QTemporaryDir dir;
    const QString arquivo = dir.filePath("vendas.xlsx");
    QVERIFY(m_fm->Exporta(GridExport::Format::Xlsx, arquivo));
    // Read back cell by cell: text as text, numbers as numbers, dates as dates, blanks blank.
    const Planilha p = Planilha::abre(arquivo);
    // One row for each expected line, so nothing may follow the grand total. Grouped, that is 11:
    // the titles, two groups with a title and a total each, five sales and the general total.
    QCOMPARE(p.ultimaLinha(), linhas.size());
    for (int r = 0; r < linhas.size(); ++r) {
        // The expected list counts from 0 and the sheet from 1, hence the + 1 in every read.
        for (int c = 0; c < linhas.at(r).size(); ++c) {
            const QVariant esperado = linhas.at(r).at(c);
            const QString onde = QStringLiteral("linha %1 coluna %2").arg(r + 1).arg(c + 1);
            if (!esperado.isValid()) {
                QVERIFY2(p.texto(r + 1, c + 1).isEmpty(), qPrintable(onde));
            } else if (esperado.metaType().id() == QMetaType::QDate) {
                // Checked before it is dereferenced: the cell may hold text that only looks like a
                // date, and then there is no value.
                QVERIFY2(p.data(r + 1, c + 1).has_value(), qPrintable(onde));
                QCOMPARE(*p.data(r + 1, c + 1), esperado.toDate());
            } else if (esperado.metaType().id() == QMetaType::Double) {
                QVERIFY2(p.numero(r + 1, c + 1).has_value(), qPrintable(onde));
                QCOMPARE(*p.numero(r + 1, c + 1), esperado.toDouble());
            } else {
                QCOMPARE(p.texto(r + 1, c + 1), esperado.toString());
            }
        }
        // The column after the last one must be empty, which catches a column too many.
        QVERIFY(p.texto(r + 1, linhas.at(r).size() + 1).isEmpty());
    }
}

void TestRelatorioGrade::columnFilters_data()
{
    QTest::addColumn<QString>("empresa"); // the company box
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<QString>("grupo");
    QTest::addColumn<QStringList>("vendas");
    QTest::addColumn<QString>("totais");
    QTest::addColumn<QStringList>("grupos"); // "value rows sum" of each group
    QTest::newRow("regiao") << "" << "REGIAO" << QVariant("SUL") << "" << QStringList{"1", "3", "5"}
                            << "Vendas: 3   Valor: 350,50   Quantidade: 6,250" << QStringList{};
    // Ana sold in both regions: sale 4 in NORTE for 10 and sale 1 in SUL for 100.50, so each group
    // keeps one row and the total is 110.50.
    QTest::newRow("vendedor por regiao")
        << "" << "VENDEDOR" << QVariant("ANA") << "REGIAO" << QStringList{"4", "1"}
        << "Vendas: 2   Valor: 110,50   Quantidade: 2,250" << QStringList{"NORTE 1 10,00", "SUL 1 100,50"};
    // The filter takes the value itself, not the text "50,00" that the grid shows.
    QTest::newRow("valor") << "" << "VALVEN" << QVariant(50) << "" << QStringList{"3"}
                           << "Vendas: 1   Valor: 50,00   Quantidade: 1,250" << QStringList{};
    // The filter narrows the search's rows further: SUL has sales 1, 3 and 5, and company 1 has
    // only the first and last of them.
    QTest::newRow("com a empresa") << "1" << "REGIAO" << QVariant("SUL") << "" << QStringList{"1", "5"}
                                   << "Vendas: 2   Valor: 300,50   Quantidade: 5,000" << QStringList{};
    // No row at all still gives a full totals line, with zeros instead of blanks.
    QTest::newRow("aspas so valor") << "" << "REGIAO" << QVariant("SUL' or '1'='1") << "" << QStringList{}
                                    << "Vendas: 0   Valor: 0,00   Quantidade: 0,000" << QStringList{};
}

void TestRelatorioGrade::columnFilters()
{
    QFETCH(QString, empresa);
    QFETCH(QString, campo);
    QFETCH(QVariant, valor);
    QFETCH(QString, grupo);
    QFETCH(QStringList, vendas);
    QFETCH(QString, totais);
    QFETCH(QStringList, grupos);
    caixa("EdPsqCodEmp")->setText(empresa);
    seleciona();
    m_fm->Agrupa(grupo);
    // The values offered are those of the search's rows.
    if (campo == "REGIAO")
        QCOMPARE(m_fm->valoresDaColuna(campo), (QVariantList{"NORTE", "SUL"}));
    // Acts at once, with no click on the search button: rows, totals and groups are compared right
    // after it.
    m_fm->FiltraColuna(campo, valor);
    QCOMPARE(rgColuna(m_fm, "ID"), vendas);
    QCOMPARE(m_fm->lbTotais->text(), totais);
    // The number of groups is checked only in the rows that group.
    QCOMPARE(m_fm->grGrupos->rowCount(), grupo.isEmpty() ? m_fm->grGrupos->rowCount() : int(grupos.size()));
    for (int i = 0; i < grupos.size(); ++i)
        QCOMPARE(QStringList({m_fm->grGrupos->item(i, 0)->text(), m_fm->grGrupos->item(i, 1)->text(),
                              m_fm->grGrupos->item(i, 2)->text()})
                     .join(u' '),
                 grupos.at(i));
    // isVisibleTo asks whether the label would show when its form does, whatever the state of the
    // window itself.
    QVERIFY(m_fm->lbFiltrosGrade->isVisibleTo(m_fm));
    // The filter stays for the next search; the print tells it under the boxes' filters.
    seleciona();
    QCOMPARE(rgColuna(m_fm, "ID"), vendas);
    // The header lines are built straight from the declaration and the last search, without
    // opening a preview.
    const QStringList cabecalho = RelatorioGrade::linhasDoCabecalho(m_fm->declaracao(), m_fm->ultimaPesquisa(), ContextoAtual());
    QVERIFY2(cabecalho.join(u'|').contains("Filtros da grade : " + m_fm->declaracao().tituloDe(campo) + " = "),
             qPrintable(cabecalho.join(u'|')));
    // The exports take the same rows: the workbook has the titles, the rows and the total line.
    QTemporaryDir dir;
    QVERIFY(m_fm->Exporta(GridExport::Format::Xlsx, dir.filePath("f.xlsx")));
    // The + 2 is the title line and the grand total, so a filter that leaves no sale still gives
    // two lines. Groups add lines of their own, so only the ungrouped rows are counted.
    if (grupo.isEmpty())
        QCOMPARE(Planilha::abre(dir.filePath("f.xlsx")).ultimaLinha(), int(vendas.size()) + 2);
    // Dropped: every row again.
    m_fm->FiltraColuna(campo, QVariant());
    QVERIFY(!m_fm->lbFiltrosGrade->isVisibleTo(m_fm));
    // An invalid value drops the column's filter but not the search's: company 1 still has three
    // sales, against five with the box empty.
    QCOMPARE(rgColuna(m_fm, "ID").size(), empresa.isEmpty() ? 5 : 3);
}

void TestRelatorioGrade::printBeforeAnySearch()
{
    // Boxes filled but no search made: the page shows the header without them, and no rows.
    caixa("EdPsqRegiao")->setText("NORTE");
    QStringList textos;
    ModalRunner::enqueue([&](QDialog *d) {
        auto *p = qobject_cast<TfmPreview *>(d);
        QVERIFY(p);
        textos = rgTextos(*p->ppViewer->document());
        p->bbFim->click();
    });
    QTest::keyClick(m_fm->grRelatorio, Qt::Key_F5);
    QVERIFY(!textos.isEmpty());
    QVERIFY(textos.contains("Vendas"));
    QVERIFY(textos.contains("Região : "));
    QVERIFY(!textos.contains("Região : NORTE"));
    QVERIFY(!textos.contains("BRUNO"));
    // The count is printed as the text right after its label, so it is read from the next position
    // of the list.
    const int registros = int(textos.indexOf("Registros:"));
    QVERIFY(registros >= 0);
    QCOMPARE(textos.value(registros + 1), QString("0"));
    QVERIFY(Respostas::mostradas().isEmpty());
}

// The rows are expected by Id, which puts the counter's sales (11 and 12) after the others. Each
// row that must succeed has a region or company that keeps counter sale 13 out.
void TestRelatorioGrade::workTable_data()
{
    QTest::addColumn<QString>("empresa");
    QTest::addColumn<QString>("regiao");
    QTest::addColumn<QString>("desde");
    QTest::addColumn<QString>("modo");
    QTest::addColumn<QStringList>("linhas"); // "ORIGEM ID", in the sort
    QTest::addColumn<bool>("falha");
    QTest::newRow("sul") << "" << "SUL" << "" << "" << QStringList{"VENDA 1", "VENDA 3", "VENDA 5", "BALCAO 11"} << false;
    // The date narrows the sales only: the shop's source does not take it.
    QTest::newRow("sul desde o dia 5") << "" << "SUL" << "05/03/2026" << ""
                                       << QStringList{"VENDA 3", "VENDA 5", "BALCAO 11"} << false;
    QTest::newRow("empresa 3") << "3" << "" << "" << "" << QStringList{"VENDA 4", "BALCAO 12"} << false;
    // Sale 13 belongs to company 2, a branch, so the mode alone would let it in; NORTE leaves it
    // out.
    QTest::newRow("modo filiais") << "" << "NORTE" << "" << "filiais" << QStringList{"VENDA 4", "BALCAO 12"} << false;
    // The shop's OESTE sale breaks the work table's check: the search fails, its rows go anyway.
    QTest::newRow("falha ao preencher") << "" << "" << "" << "" << QStringList{} << true;
}

void TestRelatorioGrade::workTable()
{
    QFETCH(QString, empresa);
    QFETCH(QString, regiao);
    QFETCH(QString, desde);
    QFETCH(QString, modo);
    QFETCH(QStringList, linhas);
    QFETCH(bool, falha);
    if (!modo.isEmpty())
        Database::exec("Update GerPar Set FlgDel = '*', SeqImp = 0");
    // init opened the form of the direct report; this test needs one built on the other
    // declaration.
    delete m_fm.data();
    m_fm = new TfmRelatorioGrade(rgVendasTrabalho());
    m_fm->show();
    // As long as the CHVTRB column allows, VARCHAR(22); a longer key would not fit in the work
    // table.
    QCOMPARE(m_fm->chaveTrabalho().size(), 22);
    // Another form's rows stay: each touches only its own key.
    Database::exec("Insert into TstTrab (ChvTrb, Origem, Id, Regiao, ValVen) Values ('OUTRA', 'VENDA', 99, 'SUL', 1)");
    caixa("EdPsqCodEmp")->setText(empresa);
    caixa("EdPsqRegiao")->setText(regiao);
    caixa("EdPsqDteVen1")->setText(desde);
    // The answer to the error message is queued before the click that raises it, since the message
    // waits for one.
    if (falha)
        Respostas::ok();
    seleciona();
    QCOMPARE(Respostas::mostradas().size(), falha ? 1 : 0);
    // Only the row keyed 'OUTRA' is left. The form's own rows are gone by the time the search
    // ends, whether it succeeded or failed halfway through the second source.
    QCOMPARE(rgLinhasDeTrabalho(), 1);
    if (falha)
        return;
    // The work rows are already deleted here, so what is read now must have been fetched during
    // the search.
    m_fm->consulta->fetchAll();
    QStringList lidas;
    for (int r = 0; r < m_fm->consulta->recordCount(); ++r)
        lidas << m_fm->consulta->valueAt(r, m_fm->consulta->findField("ORIGEM")->index()).toString() + " " +
                     m_fm->consulta->valueAt(r, m_fm->consulta->findField("ID")->index()).toString();
    QCOMPARE(lidas, linhas);
    QVERIFY2(m_fm->lbTotais->text().startsWith(QStringLiteral("Linhas: %1").arg(linhas.size())),
             qPrintable(m_fm->lbTotais->text()));
    // Grouping and a column filter read the work rows again, and leave none behind.
    m_fm->Agrupa("ORIGEM");
    // Every row of the data that gets this far has sales of both origins, and exactly one from the
    // counter; the counts below rest on that.
    QCOMPARE(m_fm->grGrupos->rowCount(), 2);
    m_fm->FiltraColuna("ORIGEM", "BALCAO");
    QCOMPARE(m_fm->consulta->recordCount(), 1);
    QCOMPARE(m_fm->grGrupos->rowCount(), 1);
    // The values offered follow the column's own filter as well, so VENDA is no longer among them.
    QCOMPARE(m_fm->valoresDaColuna("ORIGEM"), QVariantList{"BALCAO"});
    QCOMPARE(rgLinhasDeTrabalho(), 1);
}

void TestRelatorioGrade::workTableReadsEveryRow()
{
    // More work rows than a page, keyed as the reports key them (by the work key, the same for
    // every row) and sorted by a column many of them share: every row is read, once.
    Database::exec("execute block as declare i integer = 100; begin while (i < 350) do begin"
                   " insert into TstVenda values (:i, 1, iif(mod(:i, 2) = 0, 'SUL', 'NORTE'), 'ANA', '2026-03-02', 1, 1, null);"
                   " i = i + 1; end end");
    // The two fields changed below make paging hard: the key tells no row from another, and the
    // sort has only two values, SUL and NORTE. A next page that started from either would skip or
    // repeat rows.
    RelatorioDeclarado r = rgVendasTrabalho();
    r.lista.chave = QStringList{"t.ChvTrb"};
    r.ordem = QStringLiteral("REGIAO");
    delete m_fm.data();
    m_fm = new TfmRelatorioGrade(r);
    m_fm->show();
    // Also keeps out counter sale 13, whose value the work table refuses.
    caixa("EdPsqCodEmp")->setText("1");
    seleciona();
    // Company 1: sales 1, 2 and 5, the 250 above, and the shop's sale 11.
    QCOMPARE(m_fm->consulta->recordCount(), 3 + 250 + 1);
    // Repeated rows would fall together in the set. With the row count right and as many distinct
    // pairs of origin and Id, each row was read exactly once.
    QSet<QString> lidas;
    for (int row = 0; row < m_fm->consulta->recordCount(); ++row)
        lidas << m_fm->consulta->valueAt(row, m_fm->consulta->findField("ORIGEM")->index()).toString() + " " +
                     m_fm->consulta->valueAt(row, m_fm->consulta->findField("ID")->index()).toString();
    QCOMPARE(lidas.size(), 3 + 250 + 1);
    // No other form's row was inserted in this test, so the table must be empty.
    QCOMPARE(rgLinhasDeTrabalho(), 0);
}

void TestRelatorioGrade::proposedNames_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<bool>("comData");
    // The format travels as an int and is cast back for the call.
    QTest::addColumn<int>("formato");
    QTest::addColumn<QString>("esperado");
    const int html = int(GridExport::Format::Html), xlsx = int(GridExport::Format::Xlsx), xml = int(GridExport::Format::Xml);
    // With no file name declared, the window's title is used, not the shorter printed title
    // "Vendas".
    QTest::newRow("titulo") << "" << false << html << QString::fromUtf8("Vendas por Região.htm");
    QTest::newRow("prefixo") << "FatR05" << false << xml << "FatR05.xml";
    // With the day the form was opened: as written, XML in upper case.
    QTest::newRow("data html") << "FatR04" << true << html << "FatR0412082024.htm";
    // The day is added as ddMMyyyy: 12 August 2024 becomes 12082024. In the XML case below only
    // the name goes to upper case; the extension stays in lower case, and so does a name without a
    // date.
    QTest::newRow("data planilha") << "FatR04" << true << xlsx << "FatR0412082024.xlsx";
    QTest::newRow("data xml") << "FatR04" << true << xml << "FATR0412082024.xml";
}

void TestRelatorioGrade::proposedNames()
{
    QFETCH(QString, nome);
    QFETCH(bool, comData);
    QFETCH(int, formato);
    QFETCH(QString, esperado);
    RelatorioDeclarado r = rgVendas();
    r.nomeArquivo = nome;
    r.nomeComData = comData;
    // Called without a form, with a fixed day, so the result does not depend on when the test
    // runs.
    QCOMPARE(RelatorioGrade::nomeProposto(r, GridExport::Format(formato), QDate(2024, 8, 12)), esperado);
}

void TestRelatorioGrade::columnChooser()
{
    seleciona();
    // "Colunas...": clearing "Exibir" of a column hides it at once.
    ModalRunner::enqueue([](QDialog *d) {
        auto *c = qobject_cast<TfmManCol *>(d);
        QVERIFY(c);
        // Column 0 holds the titles. The match is exact and must be unique, so the box cleared
        // below is surely that column's.
        const QList<QTreeWidgetItem *> l = c->TLCustomize->findItems(QString::fromUtf8("Região"), Qt::MatchExactly, 0);
        QCOMPARE(l.size(), 1);
        l.first()->setCheckState(1, Qt::Unchecked);
        c->close();
    });
    // Returns when the queued code has closed the dialog, so the grid can be checked right after.
    m_fm->Colunas1Click();
    QVERIFY(m_fm->grRelatorio->isColumnHidden(m_fm->grRelatorio->queryModel()->columnOf("REGIAO")));
    // The print and the exports follow the grid's columns.
    const QStringList textos = rgTextos(m_fm->documento());
    QVERIFY(textos.contains("Vendedor"));
    // Looks for a text that is exactly the column's title. The filter line "Região : " is another
    // text and may remain in the header.
    QVERIFY(!textos.contains(QString::fromUtf8("Região")));
    QTemporaryDir dir;
    QVERIFY(m_fm->Exporta(GridExport::Format::Xlsx, dir.filePath("c.xlsx")));
    const Planilha p = Planilha::abre(dir.filePath("c.xlsx"));
    QCOMPARE(p.texto(1, 1), QString("Venda"));
    QCOMPARE(p.texto(1, 2), QString("Vendedor"));
    // The columns after the hidden one move left: six declared less one leaves five, so the sixth
    // title cell is empty.
    QCOMPARE(p.texto(1, 6), QString());
}

// The test class is declared in a .cpp file, so the code moc makes for its Q_OBJECT has to be
// included here, after the class.
QUARVEL_TEST_MAIN(TestRelatorioGrade)
#include "tst_relatorio_grade.moc"
