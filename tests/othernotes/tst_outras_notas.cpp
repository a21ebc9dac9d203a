// The other-type notes' browser and the header of their entry form, paper and NF-e, driven as a
// person drives them: the filters, F4 (a new header stored and read again under the number the
// database gave it), F3 (reopening or refusing), F5, F6 (a note not issued deleted with what goes
// with it), the abandon question and two desks writing one header.

#include <memory>

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include "Respostas.h"
#include "SegundaConexao.h"
#include "TestDatabase.h"
#include "controls/ThGrid.h"
#include "frame/FormsRegistro.h"
#include "othernotes/OutrasNotas.h"
#include "othernotes/PainelItensOutraNota.h"
#include "othernotes/RegistroOutrasNotas.h"
#include "othernotes/TfmManGer.h"
#include "othernotes/TfmManNge.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/widgets/Application.h"
#include "lookup/Lookups.h"
#include "platform/db/Query.h"
#include "platform/db/VigiaComandos.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/PickEdit.h"
#include "services/Funcoes.h"
#include "services/Globais.h"

// The road is a column type in most tables below, and QTest holds column values in QVariant.
Q_DECLARE_METATYPE(VarianteNota)

namespace {

// Company 1 in SP (paper), 40 in SP (NF-e), 32 a branch. Notes 7001 (not issued, company 1,
// with items, instalments, a sheet, a reference and a lot), 7002 (issued, RJ), 7003 (cancelled,
// company 32, an entry).
const char *const kOnFixture = R"sql(
INSERT INTO GerEmp (CODEMP, APEEMP, NOMEMP, SIGUFE, FLGNFE, TIPEMP) VALUES (1, 'EMPRESA', 'Empresa de Teste', 'SP', 'Nao', 'Lucro Presumido');
INSERT INTO GerEmp (CODEMP, APEEMP, NOMEMP, SIGUFE, FLGNFE, TIPEMP) VALUES (40, 'EMPRESA NFE', 'Empresa NF-e', 'SP', 'Sim', 'Simples Nacional');
INSERT INTO GerEmp (CODEMP, APEEMP, NOMEMP, SIGUFE, FLGNFE, CODFIL) VALUES (32, 'FILIAL', 'Filial', 'SP', 'Nao', 1);
INSERT INTO FinVen (CODVEN, APEVEN, NOMVEN) VALUES (1, 'UM', 'Vendedor Um');
INSERT INTO FinVen (CODVEN, APEVEN, NOMVEN) VALUES (2, 'DOIS', 'Vendedor Dois');
INSERT INTO FinCli (CODCLI, NOMCLI, CODVEN, UFFCLI, CGCCLI) VALUES (101, 'CLIENTE PAULISTA', 2, 'SP', '12345678000195');
INSERT INTO FinCli (CODCLI, NOMCLI, CODVEN, UFFCLI, CGCCLI) VALUES (103, 'CLIENTE CARIOCA', 1, 'RJ', '12345678909');
INSERT INTO FinCli (CODCLI, NOMCLI, CODVEN, UFFCLI) VALUES (105, 'CLIENTE SEM UF', 1, NULL);
INSERT INTO EstPfa (CODPFA, TIPPFA, DSCPFA, INTFIN, ATUEST, MODPFA, LOCPFA) VALUES ('5949', 'Saida', 'OUTRA SAIDA', 'Nao', 'Sim', 'Outras', 'Mesmo Estado');
INSERT INTO EstPfa (CODPFA, TIPPFA, DSCPFA, INTFIN, ATUEST, MODPFA, LOCPFA) VALUES ('6949', 'Saida', 'OUTRA SAIDA UF', 'Sim', 'Nao', 'Outras', 'Outros Estados');
INSERT INTO EstPfa (CODPFA, TIPPFA, DSCPFA, INTFIN, ATUEST, MODPFA, LOCPFA) VALUES ('5102V', 'Saida', 'VENDA', 'Sim', 'Sim', 'Vendas', 'Mesmo Estado');
INSERT INTO GerIcm (SIGUFE, PERICM) VALUES ('RJ', 12);
INSERT INTO GerIcm (SIGUFE, PERICM) VALUES ('RJ', 7);
INSERT INTO FatGer (CODEMP, DTEGER, NUMGER, SITGER, DTEFAT, HREFAT, TIPPFA, CODCLI, UFEGER, CODVEN, CODPFA, FLGIMP,
                    NRONFS, TOTGER, TOTGE1, SEQGER, FLGNFE)
VALUES (1, '2026-12-01', 7001, 'Nao Concluido', '2026-12-01', '09:00:00', 'Saida', 101, 'SP', 2, '5949', 'Nao', 0, 100, 100,
        '0112202609000000100001', '%FLGNFE%');
INSERT INTO FatGer (CODEMP, DTEGER, NUMGER, SITGER, DTEFAT, HREFAT, TIPPFA, CODCLI, UFEGER, CODVEN, CODPFA, FLGIMP,
                    NRONFS, TOTGER, TOTGE1, FLGNFE)
VALUES (1, '2026-12-05', 7002, 'Faturado', '2026-12-05', '10:00:00', 'Saida', 103, 'RJ', 1, '6949', 'Sim', 900, 500, 500,
        '%FLGNFE7002%');
INSERT INTO FatGer (CODEMP, DTEGER, NUMGER, SITGER, DTEFAT, HREFAT, TIPPFA, CODCLI, UFEGER, CODVEN, CODPFA, FLGIMP,
                    NRONFS, TOTGER, TOTGE1, FLGNFE)
VALUES (32, '2026-12-10', 7003, 'Cancelado', '2026-12-10', '11:00:00', 'Entrada', 101, 'SP', 1, '1949', 'Sim', 901, 50, 50,
        '%FLGNFE%');
INSERT INTO FatGe2 (CODEMP, DTEGER, NUMGER, SEQGE2, NROGE2, CODCLP, CODGRU, CODSUB, CODPRO, DESGE2, QTPGE2, VLUGE2, ICMGE2, TOTITE)
VALUES (1, '2026-12-01', 7001, 1, 1, '9', '999', '9999', '99999', 'ITEM UM', 1, 60, 18, 60);
INSERT INTO FatGe2 (CODEMP, DTEGER, NUMGER, SEQGE2, NROGE2, CODCLP, CODGRU, CODSUB, CODPRO, DESGE2, QTPGE2, VLUGE2, ICMGE2, TOTITE)
VALUES (1, '2026-12-01', 7001, 2, 2, '9', '999', '9999', '99999', 'ITEM DOIS', 1, 40, 18, 40);
INSERT INTO FatGe3 (CODEMP, DTEGER, NUMGER, SEQGE3, NROGE3, VLPGE3) VALUES (1, '2026-12-01', 7001, 1, 1, 100);
INSERT INTO FatGe4 (CODEMP, DTEGER, NUMGER, SEQNFG, SEQGE4, CLSIPI) VALUES (1, '2026-12-01', 7001, 1, 1, '73181500');
INSERT INTO FATGER_REF (CODEMP, DTEGER, ID_FATGER, NFE_REF) VALUES (1, '2026-12-01', 7001, '35261211222333000181550010000000011000000010');
INSERT INTO FATPED_LOTE (NLOTE, QLOTE, CODEMP, DTERES, NUMRES, TIPO_TABELA, CODCLP, CODGRU, CODSUB, CODPRO)
VALUES ('L1', 1, 1, '2026-12-01', 7001, 'FATGER', '9', '999', '9999', '99999');
)sql";

// Reads a single number straight from the database. An empty result becomes 0, as
// QVariant::toInt() gives for a value it cannot convert.
int onConta(const QString &sql, const QVariantMap &p = {}) { return Database::scalar(sql, p).toInt(); }

// Reads what is stored, not what a form holds, so a test can tell a save from a mere change on
// screen. The column name is put into the text because a name cannot be a parameter; the number is
// bound. NUMGER alone is enough, since the numbering is one for all companies. The result is
// trimmed, so padding does not upset comparisons.
QString onCampo(int numGer, const char *coluna)
{
    return Database::cleaned(Database::scalar(QStringLiteral("select %1 from FatGer where NUMGER = :n").arg(QLatin1String(coluna)),
                                              {{"n", numGer}}))
        .toString()
        .trimmed();
}

} // namespace

// The cases follow one path: abre() shows the browser, seleciona() runs its search, a key or
// button acts on the note located, and entrada() hands over the entry form. Dialogs block the
// caller, so the answer is queued in Respostas before the action that raises the question. What
// was said is read from Respostas afterwards, and what was stored is read through onCampo() and
// onConta().
class TestOutrasNotas : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void comandosAbremOsNavegadores();
    void filtros_data();
    void filtros();
    void semFiltroAsMaisNovasEmPaginas_data();
    void semFiltroAsMaisNovasEmPaginas();
    void novaNotaGravadaELidaPeloNumeroDoBanco_data();
    void novaNotaGravadaELidaPeloNumeroDoBanco();
    void camposObrigatoriosDaNovaNota_data();
    void camposObrigatoriosDaNovaNota();
    void padraoDeVendaRecusadoNaNFe();
    void editarReabreOuRecusa_data();
    void editarReabreOuRecusa();
    void dataPelaMetadeRecusadaPeloNome_data();
    void dataPelaMetadeRecusadaPeloNome();
    void escNoCabecalhoSai_data();
    void escNoCabecalhoSai();
    void reimpressaoPorSituacao_data();
    void reimpressaoPorSituacao();
    void excluiNotaNaoEmitidaComOQueVaiJunto_data();
    void excluiNotaNaoEmitidaComOQueVaiJunto();
    void exclusaoRecusadaPorSituacao_data();
    void exclusaoRecusadaPorSituacao();
    void exclusaoDeNotaEmitidaPorOutraMesa();
    void perguntaDeAbandono_data();
    void perguntaDeAbandono();
    void totaisFixadosAPagina_data();
    void totaisFixadosAPagina();
    void duasMesasNoMesmoCabecalho_data();
    void duasMesasNoMesmoCabecalho();
    void navegadorNaoFechaComEntradaAberta();
    void numeroUnicoEEtiquetaUnica();
    void cadaEstradaListaAsSuas_data();
    void cadaEstradaListaAsSuas();
    void selecaoRepetidaNaoPreparaDeNovo();
    void aliquotaDoItem_data();
    void aliquotaDoItem();

private:
    std::unique_ptr<TestDatabase> m_db;
    // The guarded pointer turns null if the form is destroyed, so cleanup() can ask whether there
    // is still one to close.
    QPointer<TfmManGer> m_form;
    TfmManGer &abre(VarianteNota v);
    void seleciona(TfmManGer &f);
    TfmManNge *entrada(TfmManGer &f);
};

// The forms and note types are registered once, before any row runs; comandosAbremOsNavegadores()
// finds both commands through this.
void TestOutrasNotas::initTestCase() { registraOutrasNotas(); }

void TestOutrasNotas::init()
{
    // The notes are of the road of the case ("nfe..." rows: NF-e; the others paper), since each
    // browser lists its own road's only; "mistas" holds the issued one of the other road.
    const QString caso = QString::fromLatin1(QTest::currentDataTag() ? QTest::currentDataTag() : "");
    // The row's name is part of the set-up: "nfe: cancelada" stores the notes with "Sim", "papel:
    // cancelada" with "Nao". A test without rows gets paper notes, whatever browser it opens.
    // Renaming a row can therefore empty its list.
    const QString flg = caso.startsWith(QLatin1String("nfe")) ? QStringLiteral("Sim") : QStringLiteral("Nao");
    const QString outro = flg == QLatin1String("Sim") ? QStringLiteral("Nao") : QStringLiteral("Sim");
    // Note 7002 has a mark of its own so that it alone can change road. For "nfe mistas" 7001 and
    // 7003 get "Sim" and 7002 gets "Nao".
    m_db = std::make_unique<TestDatabase>(false, QString::fromUtf8(kOnFixture)
                                                     .replace(QStringLiteral("%FLGNFE7002%"), caso.contains(QLatin1String("mistas")) ? outro : flg)
                                                     .replace(QStringLiteral("%FLGNFE%"), flg));
    // The globals are cleared first and filled after, so each row starts from the same company,
    // user and state. The user number 7 is seen again in the tag of a new note.
    LimpaGlobais();
    gDireitos = QStringLiteral("SSSSS");
    ContextoAtual().codEmp = 1;
    ContextoAtual().codUsu = 7;
    ContextoAtual().ufEmp = QStringLiteral("SP");
    ContextoAtual().flgDel = QStringLiteral("Nao");
    Respostas::limpa();
}

// The order matters: the entry form goes first, then the browser, and the database last, because
// the forms' datasets work on it until they are gone.
void TestOutrasNotas::cleanup()
{
    if (m_form) {
        if (TfmManNge *e = m_form->entradaAberta()) {
            // With the note marked as issued, closing raises no abandon question. Nobody would be
            // there to answer it at this point.
            e->NotaEmitida = QStringLiteral("S");
            e->close();
        }
        delete m_form;
    }
    Respostas::limpa();
    m_db.reset();
    LimpaGlobais();
}

// Shows the browser of one road. The NF-e needs company 40, the one with FLGNFE "Sim", and the
// context is switched before the form is built so that it starts with it. The reference stays
// valid until cleanup() deletes the form; the test must not delete it.
TfmManGer &TestOutrasNotas::abre(VarianteNota v)
{
    if (v == VarianteNota::NFe)
        ContextoAtual().codEmp = 40;
    m_form = new TfmManGer(nullptr, v);
    m_form->show();
    // The window is made active because the tests press keys and look at the focus, which depend
    // on it.
    QApplication::setActiveWindow(m_form);
    (void)QTest::qWaitForWindowActive(m_form);
    return *m_form;
}

// The browser opens on today's notes, so the fixture's are not listed until this search runs. A
// locate() before it would have nothing to find.
void TestOutrasNotas::seleciona(TfmManGer &f) { f.bbPesquisa->click(); }

// Returns null when no entry form is open, so callers check the pointer before using it. The form
// found is brought to the front to receive the keys.
TfmManNge *TestOutrasNotas::entrada(TfmManGer &f)
{
    TfmManNge *e = f.entradaAberta();
    if (e) {
        QApplication::setActiveWindow(e);
        (void)QTest::qWaitForWindowActive(e);
    }
    return e;
}

void TestOutrasNotas::comandosAbremOsNavegadores()
{
    QVERIFY(FormularioDisponivel("FAT020201"));
    QVERIFY(FormularioDisponivel("FATOCRIACAO_NFE"));
    // The forms are created without a parent, so the test owns them and the smart pointers delete
    // them.
    std::unique_ptr<QWidget> papel(CriaFormulario("FAT020201", "Emissão", nullptr));
    QCOMPARE(papel->objectName(), QString("fmManGer"));
    QCOMPARE(papel->windowTitle(), QString("Outros Tipos de Notas Fiscais"));
    std::unique_ptr<QWidget> nfe(CriaFormulario("FATOCRIACAO_NFE", "Emissão da NF-e", nullptr));
    QCOMPARE(nfe->objectName(), QString("fmManGer_NFE"));
    QCOMPARE(nfe->windowTitle(), QString("Outros Tipos de Notas Fiscais - Emissão da NF-e"));
    const TipoNota *t = TiposNota::busca("FG", VarianteNota::NFe);
    QVERIFY(t);
    QCOMPARE(t->tabela, QString("FatGer"));
    QVERIFY(t->leDados);
    // The same code "FG" is looked up per road, and both roads must have an entry.
    QVERIFY(TiposNota::busca("FG", VarianteNota::Papel));
}

void TestOutrasNotas::filtros_data()
{
    QTest::addColumn<VarianteNota>("variante");
    QTest::addColumn<QString>("caixa");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<int>("status"); // the " Status " option (3: Todos)
    QTest::addColumn<int>("impresso"); // 2: Todos
    QTest::addColumn<int>("tipo");     // 2: Todos
    QTest::addColumn<QList<int>>("notas");
    for (VarianteNota v : {VarianteNota::Papel, VarianteNota::NFe}) {
        const char *n = v == VarianteNota::Papel ? "papel" : "nfe";
        // Returns the row itself, with the road already filled in, so that the other columns can
        // be streamed after it. The name must begin with the road, because init() reads it to
        // choose the notes' flag.
        const auto linha = [&](const char *caso) -> QTestData & { return QTest::addRow("%s: %s", n, caso) << v; };
        // The expected order counts too: newest issue date first, that is 7003 of the 10th, 7002
        // of the 5th and 7001 of the 1st.
        linha("todas") << QString() << QString() << 3 << 2 << 2 << QList<int>{7003, 7002, 7001};
        linha("não concluídas") << QString() << QString() << 0 << 2 << 2 << QList<int>{7001};
        linha("faturadas") << QString() << QString() << 1 << 2 << 2 << QList<int>{7002};
        linha("canceladas") << QString() << QString() << 2 << 2 << 2 << QList<int>{7003};
        linha("impressas") << QString() << QString() << 3 << 0 << 2 << QList<int>{7003, 7002};
        linha("não impressas") << QString() << QString() << 3 << 1 << 2 << QList<int>{7001};
        linha("entradas") << QString() << QString() << 3 << 2 << 1 << QList<int>{7003};
        linha("número da nota") << "EdPsqNroNfs" << "900" << 3 << 2 << 2 << QList<int>{7002};
        linha("operação") << "EdPsqNumGer" << "7001" << 3 << 2 << 2 << QList<int>{7001};
        linha("empresa") << "EdPsqCodEmp" << "32" << 3 << 2 << 2 << QList<int>{7003};
        linha("cliente") << "EdPsqCodCli" << "101" << 3 << 2 << 2 << QList<int>{7003, 7001};
        linha("vendedor") << "EdPsqCodVen" << "1" << 3 << 2 << 2 << QList<int>{7003, 7002};
        linha("padrão") << "EdPsqCodPfa" << "6949" << 3 << 2 << 2 << QList<int>{7002};
        // The quotes must reach the database as part of the value. Spliced into the statement they
        // would end the string, and the condition would hold for all three notes instead of none.
        linha("padrão com aspas é só um valor") << "EdPsqCodPfa" << "x' or '1'='1" << 3 << 2 << 2 << QList<int>{};
        linha("estado") << "EdPsqUfeGer" << "RJ" << 3 << 2 << 2 << QList<int>{7002};
        // The limit lies between the notes' dates: 7002 of the 5th and 7003 of the 10th are after
        // it, 7001 of the 1st before it.
        linha("emitidas desde") << "EdPsqDteGr1" << "04/12/2026" << 3 << 2 << 2 << QList<int>{7003, 7002};
        linha("emitidas até") << "EdPsqDteGr2" << "04/12/2026" << 3 << 2 << 2 << QList<int>{7001};
        // The lower limit is inclusive: 100,00 still finds 7001, whose total is exactly 100. In
        // the row below, one cent less as the upper limit leaves only 7003 with its 50.
        linha("total desde") << "EdPsqTotGr1" << "100,00" << 3 << 2 << 2 << QList<int>{7002, 7001};
        linha("total até") << "EdPsqTotGr2" << "99,99" << 3 << 2 << 2 << QList<int>{7003};
    }
}

void TestOutrasNotas::filtros()
{
    QFETCH(VarianteNota, variante);
    QFETCH(QString, caixa);
    QFETCH(QString, valor);
    QFETCH(int, status);
    QFETCH(int, impresso);
    QFETCH(int, tipo);
    QFETCH(QList<int>, notas);
    TfmManGer &f = abre(variante);
    QCOMPARE(f.FatGer->recordCount(), 0); // the notes made today
    f.rgStatus->button(status)->setChecked(true);
    f.rgImpresso->button(impresso)->setChecked(true);
    f.rgTipo->button(tipo)->setChecked(true);
    if (!caixa.isEmpty()) {
        // The box is found by its object name, so a renamed control fails here and not at compile
        // time. Each kind is filled in its own way: text chosen in a combo, a QDate in a date box,
        // plain text in the rest.
        QWidget *w = f.findChild<QWidget *>(caixa);
        QVERIFY(w);
        if (auto *c = qobject_cast<QComboBox *>(w))
            c->setCurrentText(valor);
        else if (auto *d = qobject_cast<DateEdit *>(w))
            d->setDate(QDate::fromString(valor, "dd/MM/yyyy"));
        else
            qobject_cast<QLineEdit *>(w)->setText(valor);
    }
    seleciona(f);
    QList<int> achadas;
    // The notes are collected by walking the dataset from its first row, so the comparison covers
    // the order as well as the selection.
    for (f.FatGer->first(); !f.FatGer->eof(); f.FatGer->next())
        achadas << f.FatGer->value("NUMGER").toInt();
    QCOMPARE(achadas, notas);
}

void TestOutrasNotas::semFiltroAsMaisNovasEmPaginas_data()
{
    QTest::addColumn<VarianteNota>("variante");
    QTest::newRow("papel") << VarianteNota::Papel;
    QTest::newRow("nfe") << VarianteNota::NFe;
}

void TestOutrasNotas::semFiltroAsMaisNovasEmPaginas()
{
    QFETCH(VarianteNota, variante);
    // Adds 250 issued notes, one a day from 2025-01-01 to 2025-09-07, so no two issue dates are
    // equal and all are older than the fixture's. NUMGER 0 asks the database for the next number.
    // The flag is written to suit the browser opened, or it would not list them. SET TERM is
    // needed because the block has semicolons inside.
    TestDatabase::run("SET TERM ^ ;\nEXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < 250) DO BEGIN "
                      "INSERT INTO FatGer (CODEMP, DTEGER, NUMGER, SITGER, DTEFAT, CODCLI, NRONFS, FLGNFE) VALUES (1, "
                      "DATEADD(:i DAY TO DATE '2025-01-01'), 0, 'Faturado', DATEADD(:i DAY TO DATE '2025-01-01'), 101, 2000 + :i, '"
                      + QString(variante == VarianteNota::NFe ? "Sim" : "Nao") + "'); "
                      "i = i + 1; END END^\nSET TERM ; ^");
    TfmManGer &f = abre(variante);
    seleciona(f);
    QCOMPARE(f.FatGer->recordCount(), TfmListaFiltrada::kPagina);
    QCOMPARE(f.FatGer->value("NUMGER").toInt(), 7003); // the newest issue date first
    // The next page follows without a gap or a repeat.
    f.FatGer->fetchMore();
    // Two full pages must fit in the 253 notes, so a page size above 126 would need more rows in
    // the block.
    QCOMPARE(f.FatGer->recordCount(), 2 * TfmListaFiltrada::kPagina);
    QDate antes = f.FatGer->valueAt(0, f.FatGer->findField("DTEFAT")->index()).toDate();
    for (int r = 1; r < f.FatGer->recordCount(); ++r) {
        const QDate d = f.FatGer->valueAt(r, f.FatGer->findField("DTEFAT")->index()).toDate();
        // Strictly falling dates rule out a repeated row, since every date is different. The 253
        // counted after fetchAll() then rules out a lost one.
        QVERIFY2(d < antes, qPrintable(QString("row %1").arg(r)));
        antes = d;
    }
    f.FatGer->fetchAll();
    QCOMPARE(f.FatGer->recordCount(), 253);
}

void TestOutrasNotas::novaNotaGravadaELidaPeloNumeroDoBanco_data()
{
    QTest::addColumn<VarianteNota>("variante");
    QTest::addColumn<QString>("cliente");
    QTest::addColumn<QString>("padrao");
    QTest::addColumn<QString>("atuEst");
    QTest::addColumn<QString>("intFin");
    QTest::addColumn<int>("aliquotas");
    QTest::addColumn<bool>("padraoPelaPesquisa");
    for (VarianteNota v : {VarianteNota::Papel, VarianteNota::NFe}) {
        const char *n = v == VarianteNota::Papel ? "papel" : "nfe";
        // The expected stock and finance flags are those of the pattern in EstPfa: "Sim" and "Nao"
        // for 5949, "Nao" and "Sim" for 6949. The number of rates is that of the client's state in
        // GerIcm: two for RJ, none for SP.
        QTest::addRow("%s: mesmo estado, digitado", n) << v << "101" << "5949" << "Sim" << "Nao" << 0 << false;
        QTest::addRow("%s: outro estado, digitado", n) << v << "103" << "6949" << "Nao" << "Sim" << 2 << false;
        QTest::addRow("%s: outro estado, pela pesquisa", n) << v << "103" << "6949" << "Nao" << "Sim" << 2 << true;
    }
}

void TestOutrasNotas::novaNotaGravadaELidaPeloNumeroDoBanco()
{
    QFETCH(VarianteNota, variante);
    QFETCH(QString, cliente);
    QFETCH(QString, padrao);
    QFETCH(QString, atuEst);
    QFETCH(QString, intFin);
    QFETCH(int, aliquotas);
    QFETCH(bool, padraoPelaPesquisa);
    // The random part of the note's tag is fixed at 42, so that its ending can be checked after
    // the save.
    DefineSorteio([](int) { return 42; });
    TfmManGer &f = abre(variante);
    f.grGer->setFocus();
    QTest::keyClick(f.grGer, Qt::Key_F4);
    TfmManNge *e = entrada(f);
    QVERIFY(e);
    QCOMPARE(f.FatGer->recordCount(), 0); // the list narrowed to the new note, not stored yet
    // The new note exists only in the dataset so far; Insert is the state until the header is
    // left.
    QCOMPARE(e->FatGer->state(), Query::Insert);
    QCOMPARE(e->EdTipPfa->text(), QString("Saida"));
    QCOMPARE(e->EdDteFat->date(), QDate::currentDate());
    QCOMPARE(e->EdCodEmp->text(), variante == VarianteNota::Papel ? QString("1") : QString("40"));
    QVERIFY(e->EdCodCli->isEnabled());
    // The client by its code, with its state and seller; then the pattern.
    e->EdCodCli->setFocus();
    // For client 101 the keys are "1x01" and the box must hold "101".
    QTest::keyClicks(e->EdCodCli, "1x" + cliente.mid(1)); // a letter is dropped
    QCOMPARE(e->EdCodCli->text(), cliente);
    QTest::keyClick(e->EdCodCli, Qt::Key_Tab);
    // Leaving the box fills in what the client record says: 101 is of SP with seller 2, 103 of RJ
    // with seller 1.
    QCOMPARE(e->pnUfeGer->text(), cliente == "101" ? QString("SP") : QString("RJ"));
    QCOMPARE(e->EdCodVen->text(), cliente == "101" ? QString("2") : QString("1"));
    // The seller the client proposes is selected in its box, which Tab reached: what is typed
    // next replaces it (the digits went after it).
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(e->EdCodVen));
    QCOMPARE(e->EdCodVen->selectedText(), e->EdCodVen->text());
    if (padraoPelaPesquisa) {
        // The handler is queued before the click, because the click does not return until the
        // search dialog is closed. A QVERIFY that fails in here leaves only the handler.
        Respostas::responde([&padrao](QDialog *dlg) {
            auto *d = qobject_cast<TfmPsqPfa *>(dlg);
            QVERIFY(d);
            // Of the three patterns two are for the same state. A client of RJ against a company
            // of SP leaves 6949 alone in the list.
            QCOMPARE(d->consulta->recordCount(), 1); // the patterns of the note's location only
            QVERIFY(d->consulta->locate("CodPfa", padrao));
            d->TomaRegistro();
        });
        e->bpsqPfa->click();
    } else {
        // Setting the text does not leave the box, so its exit handler is called by hand to read
        // the pattern.
        e->EdCodPfa->setText(padrao);
        e->EdCodPfaExit();
    }
    QCOMPARE(e->pnNomPfa->text(), cliente == "101" ? QString("OUTRA SAIDA") : QString("OUTRA SAIDA UF"));
    if (variante == VarianteNota::NFe)
        Respostas::responde([](QDialog *dlg) { dlg->reject(); }); // the indicators, left empty
    e->Panel1Exit();
    // Stored, and read again under the number the database gave it.
    const int numero = e->FatGer->value("NUMGER").toInt();
    // The highest number in the fixture is 7003, so one given by the database must lie above it.
    QVERIFY(numero > 7003);
    QCOMPARE(e->EdNumGer->text(), QString::number(numero));
    QCOMPARE(e->FatGer->state(), Query::Browse);
    // The last digits hold the user 7 set in init() and the draw 42.
    QVERIFY(onCampo(numero, "SEQGER").endsWith("00700042"));
    QCOMPARE(onCampo(numero, "SITGER"), QString("Nao Concluido"));
    QCOMPARE(onCampo(numero, "CODPFA"), padrao);
    QCOMPARE(onCampo(numero, "MODPFA"), QString("Outras"));
    QCOMPARE(onCampo(numero, "ATUEST"), atuEst);
    // LANEST is expected to follow the pattern's stock flag, just as ATUEST does.
    QCOMPARE(onCampo(numero, "LANEST"), atuEst);
    QCOMPARE(onCampo(numero, "INTFIN"), intFin);
    // The tax regime comes from the company: "Lucro Presumido" of company 1 is stored as 3,
    // "Simples Nacional" of company 40 as 1.
    QCOMPARE(onCampo(numero, "REGTRBEMP"), variante == VarianteNota::Papel ? QString("3") : QString("1"));
    QCOMPARE(e->QtdAliqUF, aliquotas);
    // The browser shows that note alone.
    QCOMPARE(f.FatGer->recordCount(), 1);
    QCOMPARE(f.FatGer->value("NUMGER").toInt(), numero);
    // The header is locked; the items come next.
    QVERIFY(!e->EdCodCli->isEnabled());
    QVERIFY(!e->bpsqCli->isEnabled());
    QCOMPARE(e->AreaItens->objectName(), QString("Panel3"));
    // Takes the fixed draw off, so that later rows do not go on drawing 42.
    DefineSorteio({});
}

// In the seller column "" keeps the one the client brings, while "0" overwrites it with zero. An
// empty message means the note must be accepted.
void TestOutrasNotas::camposObrigatoriosDaNovaNota_data()
{
    QTest::addColumn<VarianteNota>("variante");
    QTest::addColumn<QString>("cliente");
    QTest::addColumn<QString>("vendedor");
    QTest::addColumn<QString>("padrao");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("campo");
    QTest::newRow("papel: sem cliente") << VarianteNota::Papel << "" << "" << "" << "Campo de Preenchimento Obrigatorio não Informado." << "EdCodCli";
    QTest::newRow("nfe: sem cliente") << VarianteNota::NFe << "" << "" << "" << "Campo de preenchimento obrigatorio não informado." << "EdCodCli";
    QTest::newRow("papel: sem vendedor") << VarianteNota::Papel << "101" << "0" << "5949" << "Campo de Preenchimento Obrigatorio não Informado." << "EdCodVen";
    // The one row that is stored: the NF-e takes a note with seller 0, which paper refuses just
    // above.
    QTest::newRow("nfe: sem vendedor é aceito") << VarianteNota::NFe << "101" << "0" << "5949" << "" << "";
    QTest::newRow("papel: sem padrão") << VarianteNota::Papel << "101" << "" << "" << "Campo de Preenchimento Obrigatorio não Informado." << "EdCodPfa";
    // Client 105 has no state in the fixture, so the note is refused with the focus on the client
    // and not on a state box.
    QTest::newRow("papel: cliente sem estado") << VarianteNota::Papel << "105" << "" << "5949" << "Endereço de Faturamento do Cliente Esta Incompleto." << "EdCodCli";
    QTest::newRow("nfe: cliente sem estado") << VarianteNota::NFe << "105" << "" << "5949" << "Endereço de faturamento do cliente esta incompleto." << "EdCodCli";
}

void TestOutrasNotas::camposObrigatoriosDaNovaNota()
{
    QFETCH(VarianteNota, variante);
    QFETCH(QString, cliente);
    QFETCH(QString, vendedor);
    QFETCH(QString, padrao);
    QFETCH(QString, mensagem);
    QFETCH(QString, campo);
    TfmManGer &f = abre(variante);
    f.bIncluir->click();
    TfmManNge *e = entrada(f);
    QVERIFY(e);
    if (!cliente.isEmpty()) {
        // The client's data go straight into the dataset, without the boxes' exit handlers, so a
        // missing value is first noticed when the header is left. The seller is written after this
        // block, or the client's own would replace the "0" under test.
        const OutrasNotas::Cliente c = OutrasNotas::leCliente(cliente.toInt());
        e->FatGer->setValue("CODCLI", c.codCli);
        e->FatGer->setValue("UFEGER", c.uffCli);
        e->FatGer->setValue("CODVEN", c.codVen);
    }
    if (!vendedor.isEmpty())
        e->FatGer->setValue("CODVEN", vendedor.toInt());
    if (!padrao.isEmpty())
        e->FatGer->setValue("CODPFA", padrao);
    const int antes = onConta("select count(*) from FatGer");
    if (variante == VarianteNota::NFe)
        Respostas::responde([](QDialog *dlg) { dlg->reject(); });
    if (!mensagem.isEmpty())
        Respostas::ok();
    // Answers are used in the order queued: on the NF-e the indicators dialog first, then the
    // message. The exit runs inside guard(), and the refusal is read afterwards from the last
    // message shown.
    Application::guard([e] { e->Panel1Exit(); });
    if (mensagem.isEmpty()) {
        QCOMPARE(onConta("select count(*) from FatGer"), antes + 1);
        return;
    }
    QCOMPARE(Respostas::ultima().texto(), mensagem);
    // A refusal must leave nothing behind: the same count of notes, the dataset still in Insert
    // with what was typed, and the focus on the box to correct.
    QCOMPARE(onConta("select count(*) from FatGer"), antes);
    QCOMPARE(e->FatGer->state(), Query::Insert);
    // The form is asked for its own focus widget, not the application, so the check holds even if
    // the window is not the active one.
    QCOMPARE(e->focusWidget() ? e->focusWidget()->objectName() : QString(), campo);
}

void TestOutrasNotas::padraoDeVendaRecusadoNaNFe()
{
    TfmManGer &f = abre(VarianteNota::NFe);
    f.bIncluir->click();
    TfmManNge *e = entrada(f);
    QVERIFY(e);
    e->FatGer->setValue("CODCLI", 101);
    e->FatGer->setValue("UFEGER", "SP");
    e->EdCodPfa->setText("5102V");
    // The exit handler reads the pattern and sets ModPfaNota, on which the refusal depends: 5102V
    // is of the kind "Vendas".
    e->EdCodPfaExit();
    QCOMPARE(e->ModPfaNota, QString("Vendas"));
    // Two answers are queued: the indicators dialog is rejected, then the refusal is confirmed.
    // The note is not stored, so the three of the fixture remain.
    Respostas::responde([](QDialog *dlg) { dlg->reject(); });
    Respostas::ok();
    Application::guard([e] { e->Panel1Exit(); });
    QCOMPARE(Respostas::ultima().titulo, QString("Outros tipo de nota"));
    QVERIFY(Respostas::ultima().texto().startsWith("Não é permitido o uso de Padrão de Faturamento de venda"));
    QCOMPARE(onConta("select count(*) from FatGer"), 3);
}

// An empty refusal means that F3 must reopen the note; otherwise it is the one message expected.
void TestOutrasNotas::editarReabreOuRecusa_data()
{
    QTest::addColumn<VarianteNota>("variante");
    QTest::addColumn<int>("nota");
    QTest::addColumn<QString>("recusa");
    for (VarianteNota v : {VarianteNota::Papel, VarianteNota::NFe}) {
        const char *n = v == VarianteNota::Papel ? "papel" : "nfe";
        QTest::addRow("%s: não concluída", n) << v << 7001 << QString();
        QTest::addRow("%s: faturada", n) << v << 7002 << "Operação não Pode ser Realizada. Nota já Emitida.";
        QTest::addRow("%s: cancelada", n) << v << 7003 << "Operação não Pode ser Realizada. Nota Cancelada.";
    }
}

void TestOutrasNotas::editarReabreOuRecusa()
{
    QFETCH(VarianteNota, variante);
    QFETCH(int, nota);
    QFETCH(QString, recusa);
    TfmManGer &f = abre(variante);
    seleciona(f);
    QVERIFY(f.FatGer->locate("NUMGER", nota));
    if (!recusa.isEmpty())
        Respostas::ok();
    f.grGer->setFocus();
    QTest::keyClick(f.grGer, Qt::Key_F3);
    QCOMPARE(f.NumGer, nota);
    QCOMPARE(f.FatGer->recordCount(), 1); // narrowed to the note
    if (!recusa.isEmpty()) {
        // The entry form may need a turn of the event loop to go away, so the check is tried again
        // until it does.
        QTRY_VERIFY(!f.entradaAberta());
        QCOMPARE(Respostas::ultima().texto(), recusa);
        QCOMPARE(Respostas::mostradas().size(), 1); // no abandon question
        return;
    }
    TfmManNge *e = entrada(f);
    QVERIFY(e);
    // A reopened note is in Edit, not Insert. The issue date and the freight can be changed, while
    // client and pattern stay locked as after the first save.
    QCOMPARE(e->FatGer->state(), Query::Edit);
    QCOMPARE(e->EdNumGer->text(), QString::number(nota));
    QCOMPARE(e->pnNomCli->text(), QString("CLIENTE PAULISTA"));
    QVERIFY(e->EdDteFat->isEnabled());
    QVERIFY(e->EdFrtGer->isEnabled());
    QVERIFY(!e->EdCodCli->isEnabled());
    QVERIFY(!e->bpsqPfa->isEnabled());
    // The note's two items are in sight, none open for typing, before the header is left.
    QCOMPARE(e->Itens->grGe2->rowCount(), 2);
    QVERIFY(!e->Itens->editando());
    QVERIFY(!e->Itens->EdQtpGe2->isEnabled());
    // Another action only brings the open form forward.
    QTest::keyClick(f.grGer, Qt::Key_F4);
    // The same pointer shows that F4 made no second form and did not abandon the note being
    // edited.
    QCOMPARE(f.entradaAberta(), e);
    QCOMPARE(f.NumGer, nota);
    // The issue date changed and stored; a note without a tag gets one.
    e->EdDteFat->setDate(QDate(2026, 12, 2));
    // Leaving the header is what stores it; the new date is then read from the database.
    e->Panel1Exit();
    QCOMPARE(onCampo(nota, "DTEFAT"), QString("2026-12-02"));
}

// A date typed by half in the header is refused by the box's name when the header is left, the
// box keeps the focus and the stored date stays; a whole date is stored.
void TestOutrasNotas::dataPelaMetadeRecusadaPeloNome_data()
{
    QTest::addColumn<VarianteNota>("variante");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("gravada");
    for (VarianteNota v : {VarianteNota::Papel, VarianteNota::NFe}) {
        const char *n = v == VarianteNota::Papel ? "papel" : "nfe";
        // "021220" makes 02/12/20, a year with two of its four digits. A refused row expects
        // 2026-12-01, the date the fixture stored.
        QTest::addRow("%s: ano pela metade", n) << v << "021220" << "2026-12-01";
        QTest::addRow("%s: so o dia", n) << v << "02" << "2026-12-01";
        // All eight digits are there, but February has no 31st, so a full box is refused as well.
        QTest::addRow("%s: dia que nao existe", n) << v << "31022026" << "2026-12-01";
        QTest::addRow("%s: data inteira", n) << v << "02122026" << "2026-12-02";
    }
}

void TestOutrasNotas::dataPelaMetadeRecusadaPeloNome()
{
    QFETCH(VarianteNota, variante);
    QFETCH(QString, digitado);
    QFETCH(QString, gravada);
    TfmManGer &f = abre(variante);
    seleciona(f);
    QVERIFY(f.FatGer->locate("NUMGER", 7001));
    f.grGer->setFocus();
    QTest::keyClick(f.grGer, Qt::Key_F3);
    TfmManNge *e = entrada(f);
    QVERIFY(e);
    e->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(e->window()));
    e->EdDteFat->setFocus();
    e->EdDteFat->selectAll();
    // The box is emptied and the cursor put at the start, so that the digits fill the date from
    // the day on and do not mix with the old one.
    QTest::keyClick(e->EdDteFat, Qt::Key_Delete);
    e->EdDteFat->setCursorPosition(0);
    QTest::keyClicks(e->EdDteFat, digitado);
    // Whether the row is accepted follows from its expected date: any date other than the
    // fixture's means the typed one was stored.
    const bool inteira = gravada != "2026-12-01";
    // The answer is queued for the refused rows only. The Tabs that follow stop as soon as a
    // message is shown or the focus leaves Panel1, and after ten at most, so a header that cannot
    // be left does not loop for ever.
    if (!inteira)
        Respostas::ok();
    // The clerk leaves the header for the items by Tab (Enter on the date box refuses by itself).
    for (int i = 0; i < 10 && Respostas::mostradas().isEmpty() && QApplication::focusWidget()
                    && e->Panel1->isAncestorOf(QApplication::focusWidget());
         ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QApplication::processEvents();
    if (inteira) {
        QCOMPARE(Respostas::mostradas().size(), 0);
    } else {
        // The message starts with the name of the box, "Emissão", since the clerk may have moved
        // on to another one when it appears.
        QCOMPARE(Respostas::ultima().texto(), QString("Emissão: ") + DateEdit::pendingMessage());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(e->EdDteFat));
    }
    QCOMPARE(onCampo(7001, "DTEFAT"), gravada);
    // The note is not issued, so it is marked as if it were and the form closes without a
    // question.
    e->NotaEmitida = QStringLiteral("S");
    e->close();
}

// Esc in the header leaves the entry form, after the question on the note not issued (it did
// nothing: the form stayed open with the note, and after an issue on the new one).
void TestOutrasNotas::escNoCabecalhoSai_data()
{
    QTest::addColumn<VarianteNota>("variante");
    QTest::addColumn<bool>("abandona");
    for (VarianteNota v : {VarianteNota::Papel, VarianteNota::NFe}) {
        const char *n = v == VarianteNota::Papel ? "papel" : "nfe";
        QTest::addRow("%s: abandona", n) << v << true;
        QTest::addRow("%s: fica", n) << v << false;
    }
}

void TestOutrasNotas::escNoCabecalhoSai()
{
    QFETCH(VarianteNota, variante);
    QFETCH(bool, abandona);
    TfmManGer &f = abre(variante);
    seleciona(f);
    QVERIFY(f.FatGer->locate("NUMGER", 7001));
    f.grGer->setFocus();
    QTest::keyClick(f.grGer, Qt::Key_F3);
    // A guarded pointer, because the form may be destroyed when the note is abandoned. It is used
    // again only in the row where it stays open.
    QPointer<TfmManNge> e = entrada(f);
    QVERIFY(e);
    e->EdDteFat->setFocus();
    if (abandona)
        Respostas::sim();
    else
        Respostas::nao();
    QTest::keyClick(e->EdDteFat, Qt::Key_Escape);
    // The question may come after the key has been handled, hence the wait. Exactly one must be
    // asked.
    QTRY_COMPARE(Respostas::mostradas().size(), 1);
    QCOMPARE(Respostas::ultima().texto(), QString("Deseja Realmente Abandonar a Nota ?"));
    QApplication::processEvents();
    QCOMPARE(f.entradaAberta() == nullptr, abandona);
    // Abandoning concerns the form only: the note stays stored and not issued, whichever answer
    // was given.
    QCOMPARE(onCampo(7001, "SITGER"), QString("Nao Concluido"));
    if (!abandona) {
        e->NotaEmitida = QStringLiteral("S");
        e->close();
    }
}

// The message column has two uses: for a note refused it is the text shown, for an issued one the
// title of the reprint dialog.
void TestOutrasNotas::reimpressaoPorSituacao_data()
{
    QTest::addColumn<VarianteNota>("variante");
    QTest::addColumn<int>("nota");
    QTest::addColumn<QString>("mensagem");
    for (VarianteNota v : {VarianteNota::Papel, VarianteNota::NFe}) {
        const char *n = v == VarianteNota::Papel ? "papel" : "nfe";
        QTest::addRow("%s: não concluída", n) << v << 7001 << "Operação não Pode ser Realizada. Nota não Emitida";
        QTest::addRow("%s: cancelada", n) << v << 7003 << "Operação não Pode ser Realizada. Nota já Cancelada";
        // An issued note opens the reprint dialog of its road.
        QTest::addRow("%s: faturada", n) << v << 7002
                                         << (v == VarianteNota::Papel ? "Reimpressão de Nota Fiscal"
                                                                      : "Outros tipos de notas fiscais - Reimpressão");
    }
}

void TestOutrasNotas::reimpressaoPorSituacao()
{
    QFETCH(VarianteNota, variante);
    QFETCH(int, nota);
    QFETCH(QString, mensagem);
    TfmManGer &f = abre(variante);
    seleciona(f);
    QVERIFY(f.FatGer->locate("NUMGER", nota));
    QString aberto;
    // Only 7002 opens a dialog. Its title is noted while it is open, and it is then rejected, so
    // nothing is reprinted.
    if (nota == 7002)
        Respostas::responde([&aberto](QDialog *d) {
            aberto = d->windowTitle();
            d->reject();
        });
    else
        Respostas::ok();
    f.grGer->setFocus();
    QTest::keyClick(f.grGer, Qt::Key_F5);
    QCOMPARE(nota == 7002 ? aberto : Respostas::ultima().texto(), mensagem);
    // F5 narrows the list to the note it was pressed on, as F3 does, even when the reprint is
    // refused.
    QCOMPARE(f.FatGer->recordCount(), 1);
    // On an empty list: nothing opens, nothing is said.
    Respostas::limpa();
    f.FatGer->close();
    // An empty key matches no note, which leaves the dataset open with no rows. The answers were
    // cleared before, so any message here would come from this F5.
    OutrasNotas::abreNota(*f.FatGer, {}, variante);
    QTest::keyClick(f.grGer, Qt::Key_F5);
    QVERIFY(Respostas::mostradas().isEmpty());
    QCOMPARE(f.FatGer->recordCount(), 0);
}

void TestOutrasNotas::excluiNotaNaoEmitidaComOQueVaiJunto_data()
{
    QTest::addColumn<VarianteNota>("variante");
    QTest::newRow("papel") << VarianteNota::Papel;
    QTest::newRow("nfe") << VarianteNota::NFe;
}

// The same note goes through both answers: No must leave it stored and still in the list, Yes
// deletes it.
void TestOutrasNotas::excluiNotaNaoEmitidaComOQueVaiJunto()
{
    QFETCH(VarianteNota, variante);
    TfmManGer &f = abre(variante);
    seleciona(f);
    QVERIFY(f.FatGer->locate("NUMGER", 7001));
    Respostas::nao();
    f.grGer->setFocus();
    QTest::keyClick(f.grGer, Qt::Key_F6);
    QCOMPARE(Respostas::ultima().texto(), QString("Confirma a Exclusão da Nota Fiscal ?"));
    QCOMPARE(onConta("select count(*) from FatGer where NUMGER = 7001"), 1);
    QVERIFY(f.FatGer->locate("NUMGER", 7001));
    Respostas::sim();
    QTest::keyClick(f.grGer, Qt::Key_F6);
    QCOMPARE(onConta("select count(*) from FatGer where NUMGER = 7001"), 0);
    // The fixture gives 7001 two items, an instalment and a sheet, so a zero in each table means
    // that they were deleted, not that they were never there.
    for (const char *t : {"FatGe2", "FatGe3", "FatGe4"})
        QCOMPARE(onConta(QString("select count(*) from %1 where NUMGER = 7001").arg(t)), 0);
    // The reference and the lot point to the note through other columns, ID_FATGER and NUMRES, so
    // a delete by NUMGER alone would not reach them.
    QCOMPARE(onConta("select count(*) from FATGER_REF where ID_FATGER = 7001"), 0);
    QCOMPARE(onConta("select count(*) from FATPED_LOTE where NUMRES = 7001"), 0);
    QCOMPARE(onConta("select count(*) from FatGer"), 2);
}

void TestOutrasNotas::exclusaoRecusadaPorSituacao_data()
{
    QTest::addColumn<VarianteNota>("variante");
    QTest::addColumn<int>("nota");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("papel: cancelada") << VarianteNota::Papel << 7003 << "Operação não Pode ser Realizada. Nota já Cancelada";
    // The roads part here: for an issued note paper asks whether to cancel it, while the NF-e
    // refuses and sends the clerk to its own cancelling option.
    QTest::newRow("papel: faturada") << VarianteNota::Papel << 7002 << "Confirma o Cancelamento da Nota Fiscal ?";
    QTest::newRow("nfe: faturada") << VarianteNota::NFe << 7002 << "Nota já concluida. Utiliza a opção de cancelamento de Notas.";
    QTest::newRow("nfe: cancelada") << VarianteNota::NFe << 7003 << "Nota já concluida. Utiliza a opção de cancelamento de Notas.";
}

void TestOutrasNotas::exclusaoRecusadaPorSituacao()
{
    QFETCH(VarianteNota, variante);
    QFETCH(int, nota);
    QFETCH(QString, mensagem);
    TfmManGer &f = abre(variante);
    seleciona(f);
    QVERIFY(f.FatGer->locate("NUMGER", nota));
    // A question is answered No and a plain message OK. Either way one message is shown and the
    // three notes stay.
    if (mensagem.startsWith("Confirma"))
        Respostas::nao();
    else
        Respostas::ok();
    f.grGer->setFocus();
    QTest::keyClick(f.grGer, Qt::Key_F6);
    QCOMPARE(Respostas::mostradas().size(), 1);
    QCOMPARE(Respostas::mostradas().first().texto(), mensagem);
    QCOMPARE(onConta("select count(*) from FatGer"), 3);
}

void TestOutrasNotas::exclusaoDeNotaEmitidaPorOutraMesa()
{
    // The browser read the note not issued; another desk issues it before the delete.
    SegundaConexao outra;
    // The change comes from a second connection, so the delete below finds the note in another
    // state than the one it may be deleted in.
    outra.executa("update FatGer set SITGER = 'Faturado', NRONFS = 950 where NUMGER = 7001");
    try {
        // The key is company, issue date of the record and number. The delete must look at the
        // stored state itself and raise the conflict; reaching QFAIL means the note was lost.
        OutrasNotas::excluiNota({1, QDate(2026, 12, 1), 7001});
        QFAIL("an issued note was deleted");
    } catch (const UpdateConflictError &e) {
        QVERIFY(QString::fromUtf8(e.what()).contains("a Nota não foi Excluída"));
    }
    // The note and its two items must both be there still: a delete stopped halfway may not leave
    // the items gone.
    QCOMPARE(onConta("select count(*) from FatGer where NUMGER = 7001"), 1);
    QCOMPARE(onConta("select count(*) from FatGe2 where NUMGER = 7001"), 2);
}

void TestOutrasNotas::perguntaDeAbandono_data()
{
    QTest::addColumn<VarianteNota>("variante");
    QTest::newRow("papel") << VarianteNota::Papel;
    QTest::newRow("nfe") << VarianteNota::NFe;
}

void TestOutrasNotas::perguntaDeAbandono()
{
    QFETCH(VarianteNota, variante);
    TfmManGer &f = abre(variante);
    seleciona(f);
    QVERIFY(f.FatGer->locate("NUMGER", 7001));
    f.bEditar->click();
    TfmManNge *e = entrada(f);
    QVERIFY(e);
    // The date is set in the box and in the dataset, so there is a real change waiting when the
    // form is closed.
    e->EdDteFat->setDate(QDate(2026, 12, 3));
    e->FatGer->setValue("DTEFAT", QDate(2026, 12, 3));
    Respostas::nao();
    // The first close is answered No and the form must stay, with the change still in it for the
    // second attempt.
    e->close();
    QCOMPARE(Respostas::ultima().texto(), QString("Deseja Realmente Abandonar a Nota ?"));
    QVERIFY(f.entradaAberta());
    Respostas::sim();
    e->close();
    // The form may go away only after events run, so this is tried until it does.
    QTRY_VERIFY(!f.entradaAberta());
    // What was typed is dropped; the note stays as stored, and the browser shows it again.
    QCOMPARE(onCampo(7001, "DTEFAT"), QString("2026-12-01"));
    // The browser is left on the note that was being edited, not on the whole list it had before.
    QCOMPARE(f.FatGer->recordCount(), 1);
    QCOMPARE(f.FatGer->value("NUMGER").toInt(), 7001);
}

void TestOutrasNotas::totaisFixadosAPagina_data()
{
    QTest::addColumn<VarianteNota>("variante");
    QTest::newRow("papel") << VarianteNota::Papel;
    QTest::newRow("nfe") << VarianteNota::NFe;
}

void TestOutrasNotas::totaisFixadosAPagina()
{
    // The items' F5 opens the totals for typing; leaving them stores what was typed. The NF-e
    // twin types on "Fixar Valor", shown only meanwhile, and goes back to "Valor Calculado".
    QFETCH(VarianteNota, variante);
    const bool nfe = variante == VarianteNota::NFe;
    TfmManGer &f = abre(variante);
    seleciona(f);
    QVERIFY(f.FatGer->locate("NUMGER", 7001));
    f.bEditar->click();
    TfmManNge *e = entrada(f);
    QVERIFY(e);
    if (nfe) {
        QVERIFY(!e->PageControl1->isTabVisible(1));
        QCOMPARE(e->PageControl1->tabText(0), QString("Valor Calculado"));
    }
    e->AbreTotais();
    // The box to type in depends on the road: the NF-e has a separate set on its second page,
    // paper types in the totals themselves.
    QLineEdit *frete = nfe ? e->fixo("TOTFRT") : e->total("TOTFRT");
    QVERIFY(frete && !frete->isReadOnly());
    if (nfe) {
        QCOMPARE(e->PageControl1->currentWidget(), e->tsFixar);
        QCOMPARE(e->PageControl1->tabText(1), QString("Fixar Valor"));
        QVERIFY(e->total("TOTPIS")->isReadOnly()); // shown only, never typed
    }
    // "12,50" is typed with a comma, stored as 12.5 and shown again as "12,50", so the text is
    // converted both ways.
    frete->setText("12,50");
    e->Panel4Exit();
    QCOMPARE(onCampo(7001, "TOTFRT").toDouble(), 12.5);
    QCOMPARE(e->total("TOTFRT")->text(), QString("12,50"));
    // Leaving the totals locks them again; another change needs AbreTotais() once more.
    QVERIFY(e->total("TOTFRT")->isReadOnly());
    if (nfe) {
        QVERIFY(!e->PageControl1->isTabVisible(1));
        QCOMPARE(e->PageControl1->currentWidget(), e->tsCalculado);
    }
}

void TestOutrasNotas::duasMesasNoMesmoCabecalho_data()
{
    QTest::addColumn<VarianteNota>("variante");
    QTest::newRow("papel") << VarianteNota::Papel;
    QTest::newRow("nfe") << VarianteNota::NFe;
}

void TestOutrasNotas::duasMesasNoMesmoCabecalho()
{
    QFETCH(VarianteNota, variante);
    TfmManGer &f = abre(variante);
    seleciona(f);
    QVERIFY(f.FatGer->locate("NUMGER", 7001));
    f.bEditar->click();
    TfmManNge *e = entrada(f);
    QVERIFY(e);
    SegundaConexao outra;
    // The database works the totals out again meanwhile: this desk's save keeps them.
    outra.executa("update FatGer set TOTGE1 = 999 where NUMGER = 7001");
    e->EdDteFat->setDate(QDate(2026, 12, 2));
    e->Panel1Exit();
    // This form read the total as 100. Had the save written back every column, the 999 would be
    // lost, so only what was changed here may be written.
    QCOMPARE(onCampo(7001, "TOTGE1"), QString("999"));
    QCOMPARE(onCampo(7001, "DTEFAT"), QString("2026-12-02"));
    // After the save the form shows the stored row, including what the other desk changed.
    QCOMPARE(e->total("TOTGE1")->text(), QString("999,00"));
    // The other desk changes the date this desk is writing: reported, not overwritten.
    e->FatGer->edit();
    // The order makes the conflict: this desk is already editing with 2 December read, the other
    // one then stores the 20th, and only after that is the 4th written here.
    outra.executa("update FatGer set DTEFAT = '2026-12-20' where NUMGER = 7001");
    e->EdDteFat->setDate(QDate(2026, 12, 4));
    Respostas::ok();
    Application::guard([e] { e->Panel1Exit(); });
    QVERIFY(Respostas::ultima().texto().contains("Registro alterado por outro usuário"));
    QCOMPARE(onCampo(7001, "DTEFAT"), QString("2026-12-20"));
    // The dataset stays in Edit after the refusal, so what the clerk typed is not thrown away.
    QCOMPARE(e->FatGer->state(), Query::Edit);
}

// Closing the browser with an entry form open must be refused, even if nothing was stored yet: one
// message is shown and the window stays visible.
void TestOutrasNotas::navegadorNaoFechaComEntradaAberta()
{
    TfmManGer &f = abre(VarianteNota::Papel);
    f.bIncluir->click();
    QVERIFY(entrada(f));
    Respostas::ok();
    f.close();
    QCOMPARE(Respostas::ultima().texto(), QString("Existem Emissões de Nota em Andamento. Por Favor Feche o Formulario."));
    QVERIFY(m_form);
    QVERIFY(f.isVisible());
}

void TestOutrasNotas::numeroUnicoEEtiquetaUnica()
{
    // One numbering for every company: a number given by hand moves the generator past it.
    TestDatabase::run("INSERT INTO FatGer (CODEMP, DTEGER, NUMGER, DTEFAT) VALUES (40, '2026-12-02', 0, '2026-12-02');");
    // The fixture gave 7001 to 7003 by hand and this insert asked with 0, so the generator must
    // answer 7004 and not a number already used.
    QCOMPARE(onConta("select max(NUMGER) from FatGer"), 7004);
    // 7004 was given to company 40 above. The same number is refused for company 32 too, so the
    // company is not part of what makes it unique.
    QVERIFY_THROWS_EXCEPTION(DbError, Database::exec("INSERT INTO FatGer (CODEMP, DTEGER, NUMGER) VALUES (32, '2026-12-02', 7004)"));
    // The tag is the one note 7001 has in the fixture; the refusal comes from the tag, since the
    // number is left to the database.
    QVERIFY_THROWS_EXCEPTION(DbError, Database::exec("INSERT INTO FatGer (CODEMP, DTEGER, NUMGER, SEQGER) VALUES (1, '2026-12-02', 0, "
                                                     "'0112202609000000100001')"));
    // A blank tag is no tag: many notes may be without one.
    Database::exec("INSERT INTO FatGer (CODEMP, DTEGER, NUMGER, SEQGER) VALUES (1, '2026-12-02', 0, '')");
    Database::exec("INSERT INTO FatGer (CODEMP, DTEGER, NUMGER, SEQGER) VALUES (1, '2026-12-02', 0, '  ')");
    // Five notes are without a tag: 7002, 7003, 7004 and the two just added with "" and blanks.
    // These must be stored as NULL, or the second would clash with the first. The two refused
    // inserts add nothing.
    QCOMPARE(onConta("select count(*) from FatGer where SEQGER is null"), 5);
}

void TestOutrasNotas::cadaEstradaListaAsSuas_data()
{
    QTest::addColumn<VarianteNota>("variante");
    QTest::addColumn<QList<int>>("notas");
    // "mistas" in the name makes init() give 7002 the flag of the other road, so it is missing
    // from both expected lists.
    QTest::newRow("papel mistas") << VarianteNota::Papel << QList<int>{7003, 7001};
    QTest::newRow("nfe mistas") << VarianteNota::NFe << QList<int>{7003, 7001};
}

// The issued note 7002 is of the other road: each browser lists (and so hands its entry form)
// the notes of its own road only, whatever company they belong to.
void TestOutrasNotas::cadaEstradaListaAsSuas()
{
    QFETCH(VarianteNota, variante);
    QFETCH(QList<int>, notas);
    TfmManGer &f = abre(variante);
    f.rgStatus->button(3)->setChecked(true);
    f.rgImpresso->button(2)->setChecked(true);
    f.rgTipo->button(2)->setChecked(true);
    seleciona(f);
    QList<int> achadas;
    for (f.FatGer->first(); !f.FatGer->eof(); f.FatGer->next())
        achadas << f.FatGer->value("NUMGER").toInt();
    QCOMPARE(achadas, notas);
}

void TestOutrasNotas::selecaoRepetidaNaoPreparaDeNovo()
{
    TfmManGer &f = abre(VarianteNota::Papel);
    seleciona(f);
    QCOMPARE(f.FatGer->recordCount(), 3);
    // The counters are taken after the first search, which may prepare its statements; the repeat
    // is measured from here.
    const quint64 lidas = Database::statementsRun();
    const quint64 preparos = VigiaComandos::preparos();
    seleciona(f);
    QCOMPARE(Database::statementsRun() - lidas, quint64(2)); // the page and the first note's items
    // Neither the page nor the items are prepared again, nor the items of the note the clerk
    // moves to.
    QCOMPARE(VigiaComandos::preparos(), preparos);
    // The search leaves the cursor on 7003, which has no items. Moving to 7001 reads its two with
    // the statement already prepared, only with another key.
    QVERIFY(f.FatGer->locate(QStringLiteral("NUMGER"), 7001));
    QCOMPARE(f.FatGe2->recordCount(), 2);
    QCOMPARE(f.FatGe2->value(QStringLiteral("DESGE2")).toString().trimmed(), QStringLiteral("ITEM UM"));
    QCOMPARE(VigiaComandos::preparos(), preparos);
}

// Space on the items: the ICMS rate of the item; confirmed, it is written and the cursor goes
// on to the next item; Esc drops it without asking.
void TestOutrasNotas::aliquotaDoItem_data()
{
    QTest::addColumn<VarianteNota>("variante");
    QTest::addColumn<bool>("confirma");
    QTest::newRow("papel: confirmada") << VarianteNota::Papel << true;
    QTest::newRow("papel: esc") << VarianteNota::Papel << false;
    QTest::newRow("nfe: confirmada") << VarianteNota::NFe << true;
    QTest::newRow("nfe: esc") << VarianteNota::NFe << false;
}

void TestOutrasNotas::aliquotaDoItem()
{
    QFETCH(VarianteNota, variante);
    QFETCH(bool, confirma);
    TfmManGer &f = abre(variante);
    seleciona(f);
    QVERIFY(f.FatGer->locate(QStringLiteral("NUMGER"), 7001));
    QCOMPARE(f.FatGe2->recordCount(), 2);
    // Rows are counted from zero, so the cursor starts on the first item, whose rate is about to
    // change.
    QCOMPARE(f.FatGe2->recNo(), 0);
    f.grGe2->setFocus();
    // Space opens the rate panel over the items; the rate in the fixture is 18 for both, and 12 is
    // typed.
    QTest::keyClick(f.grGe2, Qt::Key_Space);
    QVERIFY(f.pnImpostos->isVisible());
    f.EdIcmGe2->setText(QStringLiteral("12"));
    if (confirma) {
        Respostas::ok();
        // Moving the focus out of the box is what ends the typing and raises the question, so the
        // answer is queued just before.
        f.grGer->setFocus();
        QCOMPARE(Respostas::ultima().texto(), QString("Confirma Alteração da Aliquota de ICMS ?"));
        QCOMPARE(f.FatGe2->recNo(), 1);
        QCOMPARE(f.FatGe2->value(QStringLiteral("DESGE2")).toString().trimmed(), QStringLiteral("ITEM DOIS"));
    } else {
        // Esc must close the panel alone: no question is asked and the browser stays open.
        QTest::keyClick(f.EdIcmGe2, Qt::Key_Escape);
        QVERIFY(Respostas::mostradas().isEmpty());
        QVERIFY(f.isVisible());
    }
    QVERIFY(!f.pnImpostos->isVisible());
    // Only the first item may change, to 12 when confirmed; the second keeps its 18 although the
    // cursor has moved to it.
    QCOMPARE(onConta("select cast(ICMGE2 as integer) from FatGe2 where NUMGER = 7001 and NROGE2 = 1"), confirma ? 12 : 18);
    QCOMPARE(onConta("select cast(ICMGE2 as integer) from FatGe2 where NUMGER = 7001 and NROGE2 = 2"), 18);
}

QUARVEL_TEST_MAIN(TestOutrasNotas)
#include "tst_outras_notas.moc"
