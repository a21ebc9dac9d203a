/*
 * Drives the packing-list form the way a clerk does, with keys, clicks and typed text, and checks
 * the outcome in the widgets, the database and the files produced. Before a test runs, a new
 * database is loaded with the same ten packing lists and the session is set to one user and
 * company; afterwards forms go first and the database last. Dialogs are modal, so their answers
 * must be queued before the key that opens them, in the order they will appear. The tests share
 * the helpers below for reading numbers and states, and identify packing lists by sequence number
 * alone.
 */
#include <memory>
#include <utility>

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include <poppler-qt6.h>

#include "Respostas.h"
#include "TestDatabase.h"
#include "controls/FocusColor.h"
#include "frame/TfmPreview.h"
#include "lookup/TfmPsqCro.h"
#include "lookup/Lookups.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/VigiaComandos.h"
#include "platform/files/Paths.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/ModalRunner.h"
#include "rma/ExportaRomaneio.h"
#include "rma/TFrmObsRMN.h"
#include "rma/TfmManFro.h"
#include "rma/TfmManRom.h"
#include "rma/TfmManRomLista.h"
#include "services/Globais.h"

/// Stands for the packing-list editor: what the list handed it.
class EditorDeTeste : public QWidget
{
    Q_OBJECT
public:
    // Copies the list's current key while the list is opening the editor, so a test can still read
    // what was handed over after the list moves on.
    explicit EditorDeTeste(TfmManRom *lista) : QWidget(nullptr), codEmp(lista->CodEmpAtual), seqNfs(lista->SeqNfsAtual)
    {
        // Closing the stub destroys it, so a test that closes it must not keep a plain pointer.
        // The tests that open it delete it directly.
        setAttribute(Qt::WA_DeleteOnClose);
    }
    // A packing list opened with F3 gives its own key here; a new one opened with F4 gives company
    // 0 and sequence -1.
    int codEmp;
    int seqNfs;
};

namespace {

// Numbers 1 to 6 are dated today and 7 to 10 ten days back, so the form's opening dates separate
// the two groups. Sequence numbers do not repeat across the three companies, and the helpers rely
// on that. Between them the rows cover the states the tests filter on; 3, 5 and 6 are the ones
// with items. Number 3 is inserted without a total: its items give 2 x 50 + 4 x 25 = 200, plus 5
// of IPI. Changing a row here shifts the expected values in many tests.
const char *const FIXTURE = R"sql(
INSERT INTO GerPar (ID_GERPAR, FLGDEL, SEQIMP) VALUES (1, '', 0);
INSERT INTO GerEmp (CODEMP, APEEMP, NOMEMP, CGCEMP, INSEMP, TENEMP, ENDEMP, NUMEMP, BAIEMP, CIDEMP, SIGUFE, CEPEMP, CODFIL)
VALUES (1, 'MATRIZ', 'Indústria Matriz Ltda', '12.345.678/0001-95', '110.042.490.114', 'Rua', 'Conceição', '120', 'Centro', 'São Paulo', 'SP', '01310100', 0);
INSERT INTO GerEmp (CODEMP, APEEMP, NOMEMP, CGCEMP, INSEMP, ENDEMP, BAIEMP, CIDEMP, SIGUFE, CEPEMP, CODFIL)
VALUES (2, 'FILIAL', 'Filial Campinas', '12345678000276', '244.123.456', 'Avenida Brasil', 'Centro', 'Campinas', 'SP', '13010000', 1);
INSERT INTO GerEmp (CODEMP, APEEMP, NOMEMP, CODFIL) VALUES (3, 'OUTRA', 'Outra Empresa', 0);
INSERT INTO GerGUs (CODGUS, NOMGUS) VALUES (2, 'COMPRAS');
INSERT INTO GerUsu (CODUSU, LOGUSU, NOMUSU, CODEMP, CODGUS) VALUES (5, 'MARIA', 'Maria', 1, 2);
INSERT INTO GerTra (CodTra, TipTra, NomTra, SeqTra, TipOut) VALUES ('FAT020501', 'FAT', 'Emissão de romaneio', 1, 'FAT');
INSERT INTO GerAce (CodGUs, CodTra, TipTra, TipAce, FlgTrg) VALUES (2, 'FAT020501', 'FAT', '8-Livre', 'N');
INSERT INTO FinFor (CODFOR, NOMFOR, APEFOR, SIGUFE, ENDFOR, BAIFOR, CIDFOR, PRTFOR, FONFOR) VALUES (10, 'Fornecedor de Peças SA', 'PECAS', 'PR', 'Rua das Araucárias 55', 'Batel', 'Curitiba', '41', '33221100');
INSERT INTO FinFor (CODFOR, NOMFOR, APEFOR, SIGUFE) VALUES (20, 'Outro Fornecedor', 'OUTRO', 'SP');
INSERT INTO EstPfa (CODPFA, TIPPFA, DSCPFA) VALUES ('5.949', 'Saida', 'REMESSA PARA CONSERTO');
INSERT INTO CmpNfs (CODEMP, DTENFS, SEQNFS, SITNFS, CODFOR, CODPFA, TOTGER, TOTGE1, CODUSU, HREFAT, DTEFAT) VALUES (1, CURRENT_DATE, 1, 'Nao Concluido', 10, '5.949', 100, 100, 5, '08:00:00', CURRENT_DATE);
INSERT INTO CmpNfs (CODEMP, DTENFS, SEQNFS, SITNFS, CODFOR, CODPFA, TOTGER, TOTGE1, CODUSU, HREFAT, DTEFAT) VALUES (1, CURRENT_DATE, 2, 'Processo de Alteracao', 20, '5.202', 200, 200, 5, '08:10:00', CURRENT_DATE);
INSERT INTO CmpNfs (CODEMP, DTENFS, SEQNFS, SITNFS, CODFOR, CODPFA, CODUSU, HREFAT, DTEFAT, UFENFS, CODCF1) VALUES (1, CURRENT_DATE, 3, 'Aguardando Emissao de Nota Fiscal', 10, '5.949', 5, '08:20:00', CURRENT_DATE, 'PR', '6.949');
INSERT INTO CmpNfs (CODEMP, DTENFS, SEQNFS, SITNFS, CODFOR, CODPFA, TOTGER, TOTGE1, CODUSU, DTEFAT) VALUES (1, CURRENT_DATE, 4, 'Concluido', 10, '5.949', 400, 400, 5, CURRENT_DATE);
INSERT INTO CmpNfs (CODEMP, DTENFS, SEQNFS, SITNFS, NRONFS, CODFOR, CODPFA, CODUSU, DTEFAT) VALUES (1, CURRENT_DATE, 5, 'Concluido', 5001, 10, '5.949', 5, CURRENT_DATE);
INSERT INTO CmpNfs (CODEMP, DTENFS, SEQNFS, SITNFS, NRONFS, CODFOR, CODPFA, CODUSU, DTEFAT, CODCF1) VALUES (2, CURRENT_DATE, 6, 'Faturado', 6001, 10, '5.949', 5, '2026-03-05', '5.949');
INSERT INTO CmpNfs (CODEMP, DTENFS, SEQNFS, SITNFS, NRONFS, CODFOR, TOTGER, TOTGE1) VALUES (1, CURRENT_DATE - 10, 7, 'Recebido', 7001, 20, 700, 700);
INSERT INTO CmpNfs (CODEMP, DTENFS, SEQNFS, SITNFS, NRONFS, CODFOR, TOTGER, TOTGE1) VALUES (1, CURRENT_DATE - 10, 8, 'Recebido Parcialmente', 8001, 20, 800, 800);
INSERT INTO CmpNfs (CODEMP, DTENFS, SEQNFS, SITNFS, CODFOR, TOTGER, TOTGE1, OBFNFS, USFNFS) VALUES (3, CURRENT_DATE - 10, 9, 'Saldo Nao Atendido', 20, 900, 900, 'FALTOU UMA PECA NA ENTREGA', 5);
INSERT INTO CmpNfs (CODEMP, DTENFS, SEQNFS, SITNFS, CODFOR, TOTGER, TOTGE1, OBCNFS, USCNFS) VALUES (3, CURRENT_DATE - 10, 10, 'Cancelado', 20, 1000, 1000, 'FORNECEDOR DESISTIU DA TROCA', 5);
INSERT INTO CmpNf2 (CODEMP, DTENFS, SEQNFS, CODCLP, CODGRU, CODSUB, CODPRO, DESNF2, OBSNF2, QTPNF2, CODUND, VLUNF2, ICMNF2, IPINF2, TOTITE) VALUES (1, CURRENT_DATE, 3, '1', '001', '0002', '00003', 'VALVULA DE PRESSAO', 'LOTE 12', 2, 'UN', 50, 18, 5, 100);
INSERT INTO CmpNf2 (CODEMP, DTENFS, SEQNFS, CODCLP, CODGRU, CODSUB, CODPRO, DESNF2, QTPNF2, CODUND, VLUNF2, ICMNF2, IPINF2, TOTITE) VALUES (1, CURRENT_DATE, 3, '1', '001', '0002', '00004', 'JUNTA DE VEDACAO', 4, 'PC', 25, 12, 0, 100);
INSERT INTO CmpNf2 (CODEMP, DTENFS, SEQNFS, CODCLP, CODGRU, CODSUB, CODPRO, DESNF2, QTPNF2, CODUND, VLUNF2, ICMNF2, IPINF2, TOTITE) VALUES (1, CURRENT_DATE, 5, '1', '002', '0001', '00001', 'ROLAMENTO', 1, 'PC', 10, 18, 0, 10);
INSERT INTO CmpNf2 (CODEMP, DTENFS, SEQNFS, CODCLP, CODGRU, CODSUB, CODPRO, DESNF2, QTPNF2, CODUND, VLUNF2, ICMNF2, IPINF2, TOTITE) VALUES (2, CURRENT_DATE, 6, '1', '003', '0004', '00005', 'RETENTOR ÓLEO', 3, 'PC', 10.5, 18, 10, 31.5);
)sql";

// Gives the sequence numbers of the whole selection in ascending order, whatever order the grid
// uses. Repeated rows are kept, so a join that doubled a packing list would make the comparison
// fail.
QList<int> numeros(Query *q)
{
    QList<int> r;
    // Reads the remaining rows first, so that the count used by the loop covers the selection and
    // not a part of it.
    q->fetchAll();
    for (int i = 0; i < q->recordCount(); ++i)
        r << q->valueAt(i, q->field(QStringLiteral("SEQNFS")).index()).toInt();
    // Expected lists are written in ascending order; sorting here keeps the tests independent of
    // the form's own ordering.
    std::sort(r.begin(), r.end());
    return r;
}

// Reads the state straight from the database and not from the form, so it shows what was really
// written. A deleted packing list comes back as an empty text, which is what the deletion rows of
// the F6 test expect.
QString situacao(int seq)
{
    return Database::cleaned(Database::scalar(QStringLiteral("Select SitNfs From CmpNfs Where SeqNfs = :S"),
                                              {{QStringLiteral("S"), seq}}))
        .toString()
        .trimmed();
}

/// The list narrowed to one packing list, as F-keys leave it.
void vaiPara(TfmManRom *fm, int seq)
{
    // Makes the packing list the current row, which is the one the function keys then act on. A
    // failed check in a helper returns from the helper alone: the test is marked as failed but its
    // next lines still run.
    fm->CmpNfs->fetchAll();
    QVERIFY(fm->CmpNfs->locate(QStringLiteral("SEQNFS"), seq));
}

// Puts the restricted company mode into the parameters row. With "*" and 1 the fixture shows
// company 1 alone; with "*" and 0 it shows the branch, company 2; with an empty mark there is no
// restriction. The tests call it before creating the form that is to obey it.
void modoRestrito(const QString &flgDel, int seqImp)
{
    Database::exec(QStringLiteral("Update GerPar Set FlgDel = :F, SeqImp = :S"),
                   {{QStringLiteral("F"), flgDel}, {QStringLiteral("S"), seqImp}});
    // The session keeps its own copy of the mark. Clearing it leaves the database row as the
    // source of the new mode.
    ContextoAtual().flgDel.clear();
}

} // namespace

// Qt Test runs each private slot as a test, apart from the fixed setup names and those ending in
// _data, which supply rows to the slot of the same name. Setup and cleanup surround each row, so a
// row that deletes or cancels a packing list does not affect the next one.
class TestListaRomaneio : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void abreComOsDoDia();
    void titulosDaGrade();
    void fornecedorNaLarguraDaGrade_data();
    void fornecedorNaLarguraDaGrade();
    void filtros_data();
    void filtros();
    void numeroLimpaOsOutrosFiltros();
    void f6_data();
    void f6();
    void f6CancelaComObservacao();
    void f6ObservacaoVaziaRecusada();
    void f6FechadoNaoCancela();
    void f6SemDireito();
    void f3MarcaAlteracaoEAbreEditor();
    void umEditorPorVez();
    void f3AbreOEditorDeRomaneios();
    void f7_data();
    void f7();
    void f7EscNaoGrava();
    void f10_data();
    void f10();
    void aliquotasMudamEPassamAoProximo();
    void aliquotasDeRomaneioEmitido();
    void aliquotaNaoDigitadaFica_data();
    void aliquotaNaoDigitadaFica();
    void painelCabecalhoModoRestrito();
    void cfopDeNotaEmitida();
    void perfilPeloF1_data();
    void perfilPeloF1();
    void imprime();
    void exportaArquivo();
    void exportaPeloDialogo();
    void exportaRecusaNaoFaturado();
    void selecaoRepetidaNaoPreparaDeNovo();

private:
    // Owned here and replaced for each test row. Forms hold queries on it, so it must outlive
    // them.
    std::unique_ptr<TestDatabase> m_db;
    // Lives for the whole run and is removed with the test object. It receives the settings, the
    // data folder, the printed PDF and the exported files, so tests that write here use different
    // file names.
    QTemporaryDir m_dir;
};

// Settings that hold for the whole run and that no test changes back.
void TestListaRomaneio::initTestCase()
{
    ModalRunner::setStrict(true); // a dialog without its answer fails at once
    // Both folders point into the temporary directory, so the forms neither read nor write the
    // settings and data of the machine. The export dialog test depends on the data folder set
    // here.
    Paths::setSettingsDir(m_dir.path());
    Paths::setDataDir(m_dir.path());
}

// Gives a test the fixture and a session of user 5, group 2, company 1. Group 2 has full access to
// the packing-list screen in the fixture, which is why the rights read "SSSSS" unless a test
// lowers them.
void TestListaRomaneio::init()
{
    m_db = std::make_unique<TestDatabase>(false, QString::fromUtf8(FIXTURE));
    ContextoAtual().codUsu = 5;
    ContextoAtual().codGUs = 2;
    ContextoAtual().codEmp = 1;
    ContextoAtual().apeEmp = QStringLiteral("MATRIZ");
    ContextoAtual().nomEmp = QStringLiteral("Indústria Matriz Ltda");
    ContextoAtual().flgDel.clear();
    ContextoAtual().seqImp = 0;
    // Replaces the editor that F3 and F4 open with the stub, so most tests look at the list alone.
    // The test of the real editor undoes this with an empty function.
    TfmManRom::defineEditor([](TfmManRom *l) { return new EditorDeTeste(l); });
}

// Runs after a failed test too, where the failing check returned before the test's own delete.
// Whatever is left is removed in order: editors, lists, queued answers, editor function and, last,
// the database the forms were using.
void TestListaRomaneio::cleanup()
{
    // Asks again after each deletion, because destroying one editor changes what the list reports
    // as open. The loop ends when there is none.
    while (QWidget *ed = TfmManRom::editorAberto())
        delete ed;
    // Works on a returned copy of the window list, so deleting a form does not disturb the loop.
    // The class is matched by its name at run time.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->inherits("TfmManRom"))
            delete w;
    // Drops answers that no dialog consumed, as in the F10 row that opens nothing; otherwise the
    // next test's first dialog would receive them.
    Respostas::limpa();
    TfmManRom::defineEditor({});
    m_db.reset();
}

// On opening, the form already selects by today's date: 1 to 6 appear, from companies 1 and 2, and
// the ones dated ten days back do not. The supplier column joins the code, padded to five digits,
// and the short name, so code 10 reads "00010-PECAS".
void TestListaRomaneio::abreComOsDoDia()
{
    auto *fm = new TfmManRom;
    fm->show();
    QCOMPARE(numeros(fm->CmpNfs), (QList<int>{1, 2, 3, 4, 5, 6}));
    QCOMPARE(fm->direitos(), QStringLiteral("SSSSS"));
    QVERIFY(fm->CmpNfs->locate(QStringLiteral("SEQNFS"), 1));
    QCOMPARE(fm->CmpNfs->value(QStringLiteral("APEFOR")).toString().trimmed(), QStringLiteral("00010-PECAS"));
    delete fm;
}

// The grid's columns under their Portuguese captions, the NF-e marks and key under the words
// the other lists give them, no column named by its field.
void TestListaRomaneio::titulosDaGrade()
{
    auto *fm = new TfmManRom;
    fm->show();
    QStringList titulos;
    // Goes through the columns in the model's order and skips hidden ones, so the comparison fixes
    // the captions, their order and which columns are shown.
    for (int c = 0; c < fm->grNfs->model()->columnCount(); ++c)
        if (!fm->grNfs->isColumnHidden(c))
            titulos << fm->grNfs->model()->headerData(c, Qt::Horizontal).toString().trimmed();
    QCOMPARE(titulos, (QStringList{"Emissão", "No. Operação", "Nota Fiscal", "Padrão Fat.", "Fornecedor", "Total da Operação",
                                   "NF-e", "Enviada", "Impressa", "Chave da NF-e"}));
    delete fm;
}

void TestListaRomaneio::fornecedorNaLarguraDaGrade_data()
{
    // The first row checks the padding: 10 becomes 00010. The second uses the largest signed
    // 32-bit code, ten digits, with a short name of twenty characters: 10 + 1 + 20 = 31 characters
    // that must come back uncut.
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QString>("apelido");
    QTest::addColumn<QString>("texto");
    QTest::newRow("codigo curto") << 10 << "PECAS" << "00010-PECAS";
    QTest::newRow("codigo e apelido nos maximos")
        << 2147483647 << "FORNECEDOR DE PECAS1" << "2147483647-FORNECEDOR DE PECAS1";
}

void TestListaRomaneio::fornecedorNaLarguraDaGrade()
{
    QFETCH(int, codigo);
    QFETCH(QString, apelido);
    QFETCH(QString, texto);
    // Changes supplier 10 when the code exists and adds the supplier when it does not, so both
    // rows go through the same statement.
    Database::exec("update or insert into FinFor (CodFor, NomFor, ApeFor) values (:C, :N, :A) matching (CodFor)",
                   {{"C", codigo}, {"N", apelido}, {"A", apelido}});
    Database::exec("update CmpNfs set CodFor = :C where SeqNfs = 1", {{"C", codigo}});
    // The supplier's column reads as wide as its text can be (not the 1,750 characters of the
    // text function's result, in every row of every page), and whole.
    QSqlQuery q = Database::exec(ListaRomaneios::lista().selecao() + " and CmpNfs.SeqNfs = 1");
    // The selection text is run directly, without the form, because the declared length of the
    // column is a property of the query's result.
    QVERIFY(q.next());
    QCOMPARE(q.value("APEFOR").toString().trimmed(), texto);
    // The declared length may reach 156, far above the 31 characters of the longest case and far
    // below the length a function result would have by default.
    QVERIFY2(q.record().field("APEFOR").length() <= 4 * 39, qPrintable(QString::number(q.record().field("APEFOR").length())));
}

// Each row fills some boxes, picks a status button and gives the sequence numbers expected. Boxes
// that a row does not name keep the value the form opened with.
void TestListaRomaneio::filtros_data()
{
    QTest::addColumn<QStringList>("caixas"); // "object=text" each
    // Index of the status button. 0 to 7 select one state each; 8 selects without looking at the
    // state.
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("flgDel");
    QTest::addColumn<int>("seqImp");
    QTest::addColumn<QList<int>>("esperado");
    // The form opens with today's dates. Emptying both boxes removes the date limit, without which
    // 7 to 10 would not appear in any row.
    const QStringList semData{"EdPsqDteNf1=", "EdPsqDteNf2="};
    QTest::newRow("todos, sem datas") << semData << 8 << "" << 0 << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    QTest::newRow("status Nao Concluido") << semData << 0 << "" << 0 << QList<int>{1};
    QTest::newRow("status Processo de Alteração (sem acento na base)") << semData << 1 << "" << 0 << QList<int>{2};
    QTest::newRow("status Aguardando Emissão") << semData << 2 << "" << 0 << QList<int>{3};
    QTest::newRow("status Concluido") << semData << 3 << "" << 0 << QList<int>{4, 5};
    QTest::newRow("status Cancelado") << semData << 4 << "" << 0 << QList<int>{10};
    QTest::newRow("status Recebido") << semData << 5 << "" << 0 << QList<int>{7};
    QTest::newRow("status Recebido Parcialmente") << semData << 6 << "" << 0 << QList<int>{8};
    QTest::newRow("status Saldo Nao Atendido") << semData << 7 << "" << 0 << QList<int>{9};
    QTest::newRow("no. operação") << (semData + QStringList{"EdPsqSeqNfs=7"}) << 8 << "" << 0 << QList<int>{7};
    QTest::newRow("no. nota fiscal") << (semData + QStringList{"EdPsqNroNfs=5001"}) << 8 << "" << 0 << QList<int>{5};
    QTest::newRow("empresa") << (semData + QStringList{"EdPsqCodEmp=3"}) << 8 << "" << 0 << QList<int>{9, 10};
    QTest::newRow("fornecedor") << (semData + QStringList{"EdPsqCodFor=20"}) << 8 << "" << 0 << QList<int>{2, 7, 8, 9, 10};
    QTest::newRow("padrão de faturamento") << (semData + QStringList{"EdPsqCodPfa=5.202"}) << 8 << "" << 0 << QList<int>{2};
    // The text must be treated as a value, quotes included. It matches no billing profile, so
    // nothing is listed; were it joined into the statement, its condition would be true for all
    // ten.
    QTest::newRow("padrão com aspa é só um valor") << (semData + QStringList{"EdPsqCodPfa=5' or '1'='1"}) << 8 << "" << 0 << QList<int>{};
    // Leaves the opening dates in place, so the result is the same six packing lists that the form
    // shows on opening.
    QTest::newRow("datas de hoje") << QStringList{} << 8 << "" << 0 << QList<int>{1, 2, 3, 4, 5, 6};
    // The lower limit is inclusive, since 700 itself is listed, and leaving the second box alone
    // sets no upper limit: 1000 is still found.
    QTest::newRow("total a partir de 700") << (semData + QStringList{"EdPsqTotNf1=700,00"}) << 8 << "" << 0 << QList<int>{7, 8, 9, 10};
    // Both ends are inclusive: 200, 400, 700 and 800 are in, 100 and 900 are out. Number 3 is
    // matched by the 205 that its items add up to.
    QTest::newRow("total de 150 a 800") << (semData + QStringList{"EdPsqTotNf1=150,00", "EdPsqTotNf2=800,00"}) << 8 << "" << 0 << QList<int>{2, 3, 4, 7, 8};
    // Company 1 alone: 6 belongs to the branch, and 9 and 10 to company 3.
    QTest::newRow("modo restrito: só a empresa 1") << semData << 8 << "*" << 1 << QList<int>{1, 2, 3, 4, 5, 7, 8};
    // The same mark with 0 turns the restriction round and leaves the branch's single packing
    // list. Company 3 is not a branch in the fixture and stays out here as well.
    QTest::newRow("modo restrito: só as filiais") << semData << 8 << "*" << 0 << QList<int>{6};
    // The company typed by the clerk is combined with the restriction and does not replace it, so
    // asking for company 3 gives an empty list.
    QTest::newRow("modo restrito: empresa de fora não aparece") << (semData + QStringList{"EdPsqCodEmp=3"}) << 8 << "*" << 1 << QList<int>{};
    QTest::newRow("modo restrito com status") << semData << 3 << "*" << 1 << QList<int>{4, 5};
}

void TestListaRomaneio::filtros()
{
    QFETCH(QStringList, caixas);
    QFETCH(int, status);
    QFETCH(QString, flgDel);
    QFETCH(int, seqImp);
    QFETCH(QList<int>, esperado);
    // Must come before the form is created, because showing the form already makes a selection.
    modoRestrito(flgDel, seqImp);
    auto *fm = new TfmManRom;
    fm->show();
    for (const QString &c : caixas) {
        // Splits at the first equals sign only; the quoted profile value contains another one,
        // which has to stay in the text.
        const int igual = int(c.indexOf(u'='));
        // The box is found by its object name. A name that no longer exists in the form fails here
        // with the row's text, not later with a wrong selection.
        auto *e = fm->findChild<QLineEdit *>(c.left(igual));
        QVERIFY2(e, qPrintable(c));
        e->setText(c.mid(igual + 1));
    }
    fm->rgStatus->button(status)->setChecked(true);
    QTest::mouseClick(fm->bSelecionar, Qt::LeftButton);
    QCOMPARE(numeros(fm->CmpNfs), esperado);
    delete fm;
}

// Typing an operation number makes the other boxes irrelevant, so leaving that box empties them.
// The status is the exception, and the packing list chosen here, 5, is a concluded one so that it
// passes both conditions in the final selection.
void TestListaRomaneio::numeroLimpaOsOutrosFiltros()
{
    auto *fm = new TfmManRom;
    fm->show();
    fm->EdPsqCodFor->setText(QStringLiteral("10"));
    fm->EdPsqTotNf1->setText(QStringLiteral("5,00"));
    fm->rgStatus->button(3)->setChecked(true);
    fm->EdPsqSeqNfs->setText(QStringLiteral("5"));
    // Calls the handler for leaving the box directly, so the result does not depend on the window
    // having the focus.
    fm->NumeroExit(fm->EdPsqSeqNfs);
    QVERIFY(fm->EdPsqCodFor->text().isEmpty());
    // The date box keeps its slashes when empty, so they are removed before testing for emptiness.
    // The total below goes back to "0,00", not to an empty text.
    QVERIFY(fm->EdPsqDteNf1->text().trimmed().remove(u'/').isEmpty());
    QCOMPARE(fm->EdPsqTotNf1->text(), QStringLiteral("0,00"));
    QVERIFY(fm->rgStatus->button(3)->isChecked()); // the status stays
    // Backspace is no digit: the box keeps its text.
    fm->EdPsqSeqNfs->setFocus();
    // Places the cursor after the digit without selecting it. At the start of the box Backspace
    // would have nothing to erase and the check would prove nothing.
    fm->EdPsqSeqNfs->end(false);
    QTest::keyClick(fm->EdPsqSeqNfs, Qt::Key_Backspace);
    QCOMPARE(fm->EdPsqSeqNfs->text(), QStringLiteral("5"));
    QTest::mouseClick(fm->bSelecionar, Qt::LeftButton);
    QCOMPARE(numeros(fm->CmpNfs), QList<int>{5});
    delete fm;
}

// The state decides the outcome of F6: an open packing list is deleted after a question, while the
// others here are refused with a message for their state. Number 4, concluded without an invoice,
// is absent because F6 cancels it through a remark dialog, which has its own tests.
void TestListaRomaneio::f6_data()
{
    QTest::addColumn<int>("seq");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<bool>("apagado");
    QTest::addColumn<QString>("situacaoFinal");
    QTest::newRow("nao concluido: exclui") << 1 << "Confirma a Exclusão da Operação ?" << true << "";
    QTest::newRow("processo de alteracao: exclui") << 2 << "Confirma a Exclusão da Operação ?" << true << "";
    QTest::newRow("aguardando: exclui (itens com ele)") << 3 << "Confirma a Exclusão da Operação ?" << true << "";
    QTest::newRow("concluido com nota") << 5 << "Operação não Pode ser Realizada. Operação já Concluida." << false << "Concluido";
    QTest::newRow("recebido") << 7 << "Operação não Pode ser Realizada. Operação com Recebimentos já Realizados." << false << "Recebido";
    QTest::newRow("recebido parcialmente") << 8 << "Operação não Pode ser Realizada. Operação com Recebimentos já Realizados." << false
                                           << "Recebido Parcialmente";
    QTest::newRow("saldo nao atendido") << 9 << "Operação não Pode ser Realizada. Operação com Saldo não Atendido." << false
                                        << "Saldo Nao Atendido";
    QTest::newRow("cancelado") << 10 << "Operação não Pode ser Realizada. Operação Cancelada." << false << "Cancelado";
}

void TestListaRomaneio::f6()
{
    QFETCH(int, seq);
    QFETCH(QString, mensagem);
    QFETCH(bool, apagado);
    QFETCH(QString, situacaoFinal);
    auto *fm = new TfmManRom;
    fm->show();
    // Removes the opening dates so that 7 to 10, dated ten days back, can be reached.
    fm->EdPsqDteNf1->clear();
    fm->EdPsqDteNf2->clear();
    QTest::mouseClick(fm->bSelecionar, Qt::LeftButton);
    vaiPara(fm, seq);
    // One answer is queued for each row, because F6 shows exactly one message here, either the
    // question or the refusal.
    Respostas::sim();
    QTest::keyClick(fm, Qt::Key_F6);
    QCOMPARE(Respostas::ultima().texto(), mensagem);
    QCOMPARE(situacao(seq), situacaoFinal);
    if (apagado) {
        QVERIFY(fm->CmpNfs->isEmpty()); // the list narrowed to the deleted one
        // The items must go with the packing list. Number 3 is the row that checks it in earnest,
        // as it starts with two.
        QCOMPARE(Database::scalar(QStringLiteral("Select count(*) From CmpNf2 Where SeqNfs = :S"), {{"S", seq}}).toInt(), 0);
    } else {
        // A refusal also narrows the list to the packing list acted on, although nothing in it
        // changed.
        QCOMPARE(numeros(fm->CmpNfs), QList<int>{seq});
    }
    delete fm;
}

// A concluded packing list without an invoice is not deleted by F6 but cancelled, and a remark is
// required. The answers are queued in the order of the dialogs: first yes to the question, then
// the function that fills in the remark.
void TestListaRomaneio::f6CancelaComObservacao()
{
    auto *fm = new TfmManRom;
    fm->show();
    vaiPara(fm, 4);
    Respostas::sim();
    Respostas::responde([](QDialog *d) {
        auto *o = qobject_cast<TFrmObsRMN *>(d);
        QVERIFY(o);
        // Typed with keys in lower case because the box turns typing into capitals; the stored
        // text is expected in capitals, accent included.
        Respostas::teclas(o->EdObcNfs, QStringLiteral("fornecedor não aceitou"));
        QTest::keyClick(o->EdObcNfs, Qt::Key_F12);
    });
    QTest::keyClick(fm, Qt::Key_F6);
    QCOMPARE(situacao(4), QStringLiteral("Cancelado"));
    QCOMPARE(Database::cleaned(Database::scalar("Select ObcNfs From CmpNfs Where SeqNfs = 4")).toString(),
             QStringLiteral("FORNECEDOR NÃO ACEITOU"));
    QCOMPARE(fm->pnSitNfs->text(), QStringLiteral("F10 - Cancelado"));
    delete fm;
}

// Three answers wait in order: yes to the question, the function that works on the remark dialog,
// and an OK for the error raised by F12 while that function is still running.
void TestListaRomaneio::f6ObservacaoVaziaRecusada()
{
    auto *fm = new TfmManRom;
    fm->show();
    vaiPara(fm, 4);
    Respostas::sim();
    bool abertoDepois = false;
    Respostas::responde([&abertoDepois](QDialog *d) {
        auto *o = qobject_cast<TFrmObsRMN *>(d);
        QTest::keyClick(o->EdObcNfs, Qt::Key_F12); // refused: the error is answered below
        // Recorded in an outer variable and checked after the key returns, so that the dialog is
        // left in any case and the test does not hang.
        abertoDepois = o->isVisible() && o->result() != QDialog::Accepted;
        // The refused dialog stays open and would keep the key event waiting; rejecting it lets F6
        // finish without cancelling.
        o->reject();
    });
    Respostas::ok();
    QTest::keyClick(fm, Qt::Key_F6);
    QVERIFY(abertoDepois);
    QStringList textos;
    // Looks through the messages shown for the error text, without depending on its place among
    // them.
    for (const Respostas::Mensagem &m : Respostas::mostradas())
        textos << m.texto();
    QVERIFY2(textos.contains(QStringLiteral("Campo de Preenchimento Obrigatorio não Informado.")), qPrintable(textos.join(u'|')));
    QCOMPARE(situacao(4), QStringLiteral("Concluido"));
    delete fm;
}

void TestListaRomaneio::f6FechadoNaoCancela()
{
    auto *fm = new TfmManRom;
    fm->show();
    vaiPara(fm, 4);
    Respostas::sim();
    Respostas::responde([](QDialog *d) {
        auto *o = qobject_cast<TFrmObsRMN *>(d);
        o->EdObcNfs->setPlainText(QStringLiteral("TEXTO DIGITADO"));
        QTest::keyClick(o, Qt::Key_Escape);
        // A dialog that ignored Escape would block the test, so it is rejected here. Either way
        // the packing list must keep its state.
        if (o->isVisible())
            o->reject();
    });
    QTest::keyClick(fm, Qt::Key_F6);
    QCOMPARE(situacao(4), QStringLiteral("Concluido"));
    // The text was in the box when the dialog closed, so a null here shows that leaving writes
    // nothing at all.
    QVERIFY(Database::scalar("Select ObcNfs From CmpNfs Where SeqNfs = 4").isNull());
    delete fm;
}

void TestListaRomaneio::f6SemDireito()
{
    // Lowers the group's access before the form exists, so that the form reads it when working out
    // its rights.
    Database::exec(QStringLiteral("Update GerAce Set TipAce = '2-Inserir e Alterar' Where CodGUs = 2"));
    auto *fm = new TfmManRom;
    fm->show();
    // The third letter is the right to delete: it turns to N together with the disabled button and
    // the refusal of F6.
    QCOMPARE(fm->direitos(), QStringLiteral("SSNSS"));
    QVERIFY(!fm->bExcluir->isEnabled());
    vaiPara(fm, 1);
    Respostas::ok();
    QTest::keyClick(fm, Qt::Key_F6); // the key runs even with the button disabled
    QCOMPARE(Respostas::ultima().texto(), QStringLiteral("Usuario Não Possui Acesso a Opcão."));
    QCOMPARE(situacao(1), QStringLiteral("Nao Concluido"));
    delete fm;
}

// Covers the ways to reach the editor. F3 on a packing list awaiting its invoice puts it back into
// alteration, F3 on a concluded one leaves the state alone, and F4 hands over an empty key. The
// open editor is deleted between steps because the list accepts one at a time.
void TestListaRomaneio::f3MarcaAlteracaoEAbreEditor()
{
    auto *fm = new TfmManRom;
    fm->show();
    vaiPara(fm, 3);
    QTest::keyClick(fm, Qt::Key_F3);
    QCOMPARE(situacao(3), QStringLiteral("Processo de Alteracao"));
    auto *ed = qobject_cast<EditorDeTeste *>(TfmManRom::editorAberto());
    QVERIFY(ed);
    QCOMPARE(ed->codEmp, 1);
    QCOMPARE(ed->seqNfs, 3);
    // The selection of the day had six rows; after F3 it holds just the one being edited.
    QCOMPARE(numeros(fm->CmpNfs), QList<int>{3});
    delete ed;
    // Another state opens the editor without a change.
    fm->CmpNfs->close();
    // Loads one packing list by its full key: company, date and sequence number.
    ListaRomaneios::abreUm(*fm->CmpNfs, {1, QDate::currentDate(), 4}, fm->contexto());
    QTest::keyClick(fm, Qt::Key_F3);
    QCOMPARE(situacao(4), QStringLiteral("Concluido"));
    QVERIFY(TfmManRom::editorAberto());
    delete TfmManRom::editorAberto();
    // F4: a new packing list leaves the list empty.
    QTest::keyClick(fm, Qt::Key_F4);
    QVERIFY(fm->CmpNfs->isEmpty());
    ed = qobject_cast<EditorDeTeste *>(TfmManRom::editorAberto());
    QVERIFY(ed);
    // The list has no current row after F4, and this key is how the editor is told that the
    // packing list is new.
    QCOMPARE(ed->codEmp, 0);
    QCOMPARE(ed->seqNfs, -1);
    delete ed;
    delete fm;
}

// While one editor is open the list must refuse F3, F7 and its own closing, each with a different
// message, and allow closing once the editor is gone.
void TestListaRomaneio::umEditorPorVez()
{
    auto *fm = new TfmManRom;
    fm->show();
    QTest::keyClick(fm, Qt::Key_F4); // an editor opened by the list
    QWidget *aberto = TfmManRom::editorAberto();
    QVERIFY(aberto);
    // F4 has left the list empty, so a packing list is loaded for F3 and F7 to act on.
    ListaRomaneios::abreUm(*fm->CmpNfs, {1, QDate::currentDate(), 3}, fm->contexto());
    Respostas::ok();
    QTest::keyClick(fm, Qt::Key_F3);
    QCOMPARE(Respostas::ultima().texto(), QStringLiteral("Existe um Romaneio em Andamento."));
    // F3 normally changes this state, so finding it untouched shows that the refusal comes before
    // any write.
    QCOMPARE(situacao(3), QStringLiteral("Aguardando Emissao de Nota Fiscal"));
    Respostas::ok();
    QTest::keyClick(fm, Qt::Key_F7);
    QCOMPARE(Respostas::ultima().texto(), QStringLiteral("Existe uma Emissão em Andamento."));
    // Closing the list is refused while the editor is open.
    Respostas::ok();
    // Becomes null when the form is destroyed, which lets the test tell a refused closing from an
    // accepted one without touching freed memory.
    QPointer<TfmManRom> lista = fm;
    fm->close();
    QCOMPARE(Respostas::ultima().texto(),
             QStringLiteral("Existem Emissões de Romaneio em Andamento. Por Favor Feche o Formulario."));
    QVERIFY(lista && fm->isVisible());
    delete aberto;
    fm->close();
    // Retries while events are processed, since a form that deletes itself on closing may do so
    // only when the event loop runs again.
    QTRY_VERIFY(lista.isNull());
}

void TestListaRomaneio::f3AbreOEditorDeRomaneios()
{
    // An empty function removes the stub set before the test, and F3 then opens the application's
    // own editor.
    TfmManRom::defineEditor({});
    auto *fm = new TfmManRom;
    fm->show();
    vaiPara(fm, 2);
    QTest::keyClick(fm, Qt::Key_F3);
    // Guarded because the editor may destroy itself on closing; the delete at the end then does
    // nothing.
    QPointer<QWidget> ed = TfmManRom::editorAberto();
    QVERIFY(ed && ed->inherits("TfmManRo1"));
    QCOMPARE(ed->property("objectName").toString().isEmpty(), false);
    // Closing the editor reads the list's packing list again.
    Database::exec(QStringLiteral("Update CmpNfs Set CodCf1 = '5.915' Where SeqNfs = 2"));
    Respostas::sim(); // "Deseja Realmente Abandonar a Nota ?"
    ed->close();
    // Accepts either ending, the editor destroyed or merely hidden.
    QTRY_VERIFY(!TfmManRom::editorAberto() || !TfmManRom::editorAberto()->isVisible());
    QCOMPARE(numeros(fm->CmpNfs), QList<int>{2});
    // The value was changed in the database behind the form's back, so the list can show 5.915
    // only by reading the row again.
    QTRY_COMPARE(fm->CmpNfs->value(QStringLiteral("CODCF1")).toString().trimmed(), QStringLiteral("5.915"));
    delete ed;
    delete fm;
}

// The second column says whether F7 opens the remark dialog in that state, and the third gives the
// state left afterwards. In the rows that open nothing the state stays as it was.
void TestListaRomaneio::f7_data()
{
    QTest::addColumn<int>("seq");
    QTest::addColumn<bool>("abre");
    QTest::addColumn<QString>("final");
    QTest::newRow("processo de alteracao") << 2 << true << "Saldo Nao Atendido";
    QTest::newRow("aguardando") << 3 << true << "Saldo Nao Atendido";
    QTest::newRow("concluido") << 5 << true << "Saldo Nao Atendido";
    // An invoiced packing list (its NF-e authorised) still closes with an unmet balance: the
    // database follows the RMA's state table.
    QTest::newRow("faturado") << 6 << true << "Saldo Nao Atendido";
    QTest::newRow("recebido parcialmente") << 8 << true << "Saldo Nao Atendido";
    QTest::newRow("nao concluido") << 1 << false << "Nao Concluido";
    QTest::newRow("recebido") << 7 << false << "Recebido";
    QTest::newRow("cancelado") << 10 << false << "Cancelado";
    QTest::newRow("saldo nao atendido") << 9 << false << "Saldo Nao Atendido";
}

void TestListaRomaneio::f7()
{
    QFETCH(int, seq);
    QFETCH(bool, abre);
    QFETCH(QString, final);
    auto *fm = new TfmManRom;
    fm->show();
    fm->EdPsqDteNf1->clear();
    fm->EdPsqDteNf2->clear();
    QTest::mouseClick(fm->bSelecionar, Qt::LeftButton);
    vaiPara(fm, seq);
    bool aberto = false;
    // Queued only where a dialog is expected. In the other rows an unexpected dialog finds no
    // answer and fails at once, because the runner is strict.
    if (abre)
        Respostas::responde([&aberto](QDialog *d) {
            auto *f = qobject_cast<TfmManFro *>(d);
            aberto = f != nullptr;
            Respostas::teclas(f->EdObfNfs, QStringLiteral("faltaram 2 peças"));
            QTest::keyClick(f, Qt::Key_F12);
            if (f->isVisible()) // refused: the remark stays, Esc leaves
                QTest::keyClick(f, Qt::Key_Escape);
        });
    QTest::keyClick(fm, Qt::Key_F7);
    QCOMPARE(aberto, abre);
    QCOMPARE(situacao(seq), final);
    // Leaves out number 9, which was already in this state before F7 and keeps its earlier remark.
    if (abre && final == QLatin1String("Saldo Nao Atendido")) {
        QCOMPARE(Database::cleaned(Database::scalar("Select ObfNfs From CmpNfs Where SeqNfs = :S", {{"S", seq}})).toString(),
                 QStringLiteral("FALTARAM 2 PEÇAS"));
        QCOMPARE(fm->pnSitNfs->text(), QStringLiteral("F10 - Saldo Nao Atendido")); // the list read again
    }
    delete fm;
}

void TestListaRomaneio::f7EscNaoGrava()
{
    auto *fm = new TfmManRom;
    fm->show();
    vaiPara(fm, 3);
    Respostas::responde([](QDialog *d) {
        auto *f = qobject_cast<TfmManFro *>(d);
        f->EdObfNfs->setPlainText(QStringLiteral("NAO VAI"));
        QTest::keyClick(f, Qt::Key_Escape);
    });
    QTest::keyClick(fm, Qt::Key_F7);
    // Escape leaves both the text and the state change behind: the packing list is still waiting
    // for its invoice.
    QCOMPARE(situacao(3), QStringLiteral("Aguardando Emissao de Nota Fiscal"));
    delete fm;
}

// An empty remark means that F10 must open nothing in that state.
void TestListaRomaneio::f10_data()
{
    QTest::addColumn<int>("seq");
    QTest::addColumn<QString>("observacao");
    QTest::newRow("cancelado") << 10 << "FORNECEDOR DESISTIU DA TROCA";
    QTest::newRow("saldo nao atendido") << 9 << "FALTOU UMA PECA NA ENTREGA";
    QTest::newRow("outro estado: nada") << 7 << "";
}

void TestListaRomaneio::f10()
{
    QFETCH(int, seq);
    QFETCH(QString, observacao);
    auto *fm = new TfmManRom;
    fm->show();
    fm->EdPsqDteNf1->clear();
    fm->EdPsqDteNf2->clear();
    QTest::mouseClick(fm->bSelecionar, Qt::LeftButton);
    vaiPara(fm, seq);
    QString visto;
    // Queued for each row, even the one where no dialog should open, because the leftover answer
    // is what proves it did not.
    Respostas::responde([&visto, seq](QDialog *d) {
        auto *p = qobject_cast<TfmPsqCro *>(d);
        // Copies the remark only when the dialog really has a row loaded. Number 9 keeps its
        // remark in the unmet-balance field and number 10 in the cancellation field.
        if (p && p->CmpNfs->isActive() && !p->CmpNfs->isEmpty())
            visto = p->CmpNfs->value(QString::fromLatin1(seq == 9 ? "OBFNFS" : "OBCNFS")).toString().trimmed();
        d->reject();
    });
    QTest::keyClick(fm, Qt::Key_F10);
    QCOMPARE(visto, observacao);
    // The answer is still waiting, so no dialog took it. Cleanup discards it.
    if (observacao.isEmpty())
        QCOMPARE(ModalRunner::pending(), 1);
    delete fm;
}

// Space in the items grid opens the rates panel for the current item. Leaving the panel asks once,
// writes both rates and moves to the next item, so that a clerk can go down the list.
void TestListaRomaneio::aliquotasMudamEPassamAoProximo()
{
    auto *fm = new TfmManRom;
    fm->show();
    vaiPara(fm, 3);
    QCOMPARE(fm->CmpNf2->recordCount(), 2);
    fm->grNf2->setFocus();
    QTest::keyClick(fm->grNf2, Qt::Key_Space);
    QVERIFY(fm->pnAliquotas->isVisible());
    fm->EdIcmNf2->setText(QStringLiteral("12"));
    fm->EdIpiNf2->setText(QStringLiteral("10"));
    Respostas::ok();
    fm->pnAliquotasExit(); // leaving the panel asks and writes
    QVERIFY(!fm->pnAliquotas->isVisible());
    QCOMPARE(Respostas::ultima().texto(), QStringLiteral("Confirma Alteração da Aliquota de ICMS ?"));
    QSqlQuery q = Database::exec("Select IcmNf2, IpiNf2, TotIcm From CmpNf2 Where SeqNfs = 3 and NroNf2 = 1");
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toDouble(), 12.0);
    QCOMPARE(q.value(1).toDouble(), 10.0);
    // The item is worth 100, so at 12 percent the ICMS becomes 12, without the form having sent
    // that amount.
    QCOMPARE(q.value(2).toDouble(), 12.0); // the database's taxes follow
    QCOMPARE(fm->CmpNf2->value(QStringLiteral("NRONF2")).toInt(), 2);
    delete fm;
}

void TestListaRomaneio::aliquotaNaoDigitadaFica_data()
{
    QTest::addColumn<QString>("icms"); ///< typed into the box; empty: left as shown
    QTest::addColumn<QString>("ipi");
    QTest::addColumn<double>("icmsGravado");
    QTest::addColumn<double>("ipiGravado");
    // The item holds ICMS 17,5 and IPI 6,5; the boxes show whole numbers.
    QTest::newRow("nenhuma digitada") << "" << "" << 17.5 << 6.5;
    QTest::newRow("só o ICMS") << "12" << "" << 12.0 << 6.5;
    QTest::newRow("só o IPI") << "" << "4" << 17.5 << 4.0;
    QTest::newRow("as duas") << "7" << "0" << 7.0 << 0.0;
    // "=": the whole number the box shows, typed again: it is what the clerk wants written.
    QTest::newRow("IPI digitado como mostrado") << "" << "=" << 17.5 << -1.0;
}

// The rates panel writes the rates the clerk typed; one left as shown keeps its fraction.
void TestListaRomaneio::aliquotaNaoDigitadaFica()
{
    QFETCH(QString, icms);
    QFETCH(QString, ipi);
    QFETCH(double, icmsGravado);
    QFETCH(double, ipiGravado);
    // Done before the form opens, so that the boxes start from rates with a fraction, which they
    // cannot show.
    Database::exec("Update CmpNf2 Set IcmNf2 = 17.5, IpiNf2 = 6.5 Where SeqNfs = 3 and CodPro = '00003'");
    auto *fm = new TfmManRom;
    fm->show();
    vaiPara(fm, 3);
    QVERIFY(fm->CmpNf2->locate(QStringLiteral("CODPRO"), QStringLiteral("00003")));
    fm->grNf2->setFocus();
    QTest::keyClick(fm->grNf2, Qt::Key_Space);
    QVERIFY(fm->pnAliquotas->isVisible());
    // The expected value depends on how the box shows 6,5, so it is taken from the box and
    // replaces the -1 of the data row. This must precede the loop below, which copies the texts.
    if (ipi == QLatin1String("=")) {
        ipi = fm->EdIpiNf2->text();
        ipiGravado = ipi.toDouble();
        // If the box showed the fraction, retyping it would change nothing and the row would test
        // nothing.
        QVERIFY(ipiGravado != 6.5);
    }
    // An empty text means that the box is not touched, which differs from typing 0: the zero has
    // to be written.
    for (const auto &[ed, texto] : {std::pair{fm->EdIcmNf2, icms}, std::pair{fm->EdIpiNf2, ipi}})
        if (!texto.isEmpty()) {
            // Selects the shown rate so that the typed digits replace it and are not added to it.
            ed->selectAll();
            QTest::keyClicks(ed, texto);
        }
    Respostas::ok();
    fm->pnAliquotasExit();
    QSqlQuery q = Database::exec("Select IcmNf2, IpiNf2 From CmpNf2 Where SeqNfs = 3 and CodPro = '00003'");
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toDouble(), icmsGravado);
    QCOMPARE(q.value(1).toDouble(), ipiGravado);
    delete fm;
}

// Packing list 5 has invoice 5001, so its rates are fixed. The refusal is checked twice: at the
// key, where the panel does not open, and at the function that writes, called with zero rates.
void TestListaRomaneio::aliquotasDeRomaneioEmitido()
{
    auto *fm = new TfmManRom;
    fm->show();
    vaiPara(fm, 5);
    fm->grNf2->setFocus();
    Respostas::ok();
    QTest::keyClick(fm->grNf2, Qt::Key_Space);
    QCOMPARE(Respostas::ultima().texto(), QStringLiteral("Operação não Pode ser Realizada. Romaneio com Nota Fiscal Emitida."));
    QVERIFY(!fm->pnAliquotas->isVisible());
    // Nor through the write itself.
    QVERIFY_THROWS_EXCEPTION(RefusedValueError,
                             ListaRomaneios::gravaAliquotas(*fm->CmpNf2, QStringLiteral("Concluido"), 5001, 0, 0));
    // Still the fixture's 18, so the refused call wrote nothing before throwing.
    QCOMPARE(Database::scalar("Select IcmNf2 From CmpNf2 Where SeqNfs = 5").toDouble(), 18.0);
    delete fm;
}

// Space in the packing-list grid opens the header panel, and leaving it writes the CFOP and the
// mark after one confirmation. In restricted mode the same key on the same packing list must open
// nothing.
void TestListaRomaneio::painelCabecalhoModoRestrito()
{
    auto *fm = new TfmManRom;
    fm->show();
    vaiPara(fm, 3);
    fm->grNfs->setFocus();
    QTest::keyClick(fm->grNfs, Qt::Key_Space);
    QVERIFY(fm->pnCabecalho->isVisible());
    QCOMPARE(fm->EdCodCf1->text(), QStringLiteral("6.949"));
    fm->EdFlgSin->setChecked(true);
    fm->EdCodCf1->setText(QStringLiteral("6.915"));
    Respostas::ok();
    fm->pnCabecalhoExit();
    QVERIFY(!fm->pnCabecalho->isVisible());
    QCOMPARE(Database::cleaned(Database::scalar("Select CodCf1 From CmpNfs Where SeqNfs = 3")).toString(), QStringLiteral("6.915"));
    QCOMPARE(Database::cleaned(Database::scalar("Select FlgSin From CmpNfs Where SeqNfs = 3")).toString(), QStringLiteral("Sim"));
    delete fm;

    // The first form has been deleted by now; the new one starts under the changed mode.
    modoRestrito(QStringLiteral("*"), 1);
    fm = new TfmManRom;
    fm->show();
    vaiPara(fm, 3);
    fm->grNfs->setFocus();
    QTest::keyClick(fm->grNfs, Qt::Key_Space);
    QVERIFY(!fm->pnCabecalho->isVisible());
    delete fm;
}

// With an invoice issued the header panel still opens, since the mark may change, but the CFOP is
// read-only there and refused by the write function.
void TestListaRomaneio::cfopDeNotaEmitida()
{
    auto *fm = new TfmManRom;
    fm->show();
    vaiPara(fm, 5);
    fm->grNfs->setFocus();
    QTest::keyClick(fm->grNfs, Qt::Key_Space);
    QVERIFY(fm->pnCabecalho->isVisible());
    // The fixture gives this packing list no CFOP, so the stored value is read and used for
    // comparison, whatever the database holds.
    const QString cfop = Database::cleaned(Database::scalar("Select CodCf1 From CmpNfs Where SeqNfs = 5")).toString();
    QCOMPARE(fm->EdCodCf1->text(), cfop);
    QVERIFY(fm->EdCodCf1->isReadOnly());
    // The mark still changes; the CFOP not even through the write itself.
    QVERIFY_THROWS_EXCEPTION(RefusedValueError, ListaRomaneios::gravaCabecalho(*fm->CmpNfs, true, "SP", "5.915"));
    // State and CFOP are passed back as stored, so the mark is the one difference and the write is
    // accepted.
    ListaRomaneios::gravaCabecalho(*fm->CmpNfs, true, Database::cleaned(Database::scalar("Select UfeNfs From CmpNfs Where SeqNfs = 5")).toString(), cfop);
    QCOMPARE(Database::cleaned(Database::scalar("Select CodCf1 From CmpNfs Where SeqNfs = 5")).toString(), cfop);
    QCOMPARE(Database::cleaned(Database::scalar("Select FlgSin From CmpNfs Where SeqNfs = 5")).toString(), QStringLiteral("Sim"));
    delete fm;
}

void TestListaRomaneio::perfilPeloF1_data()
{
    QTest::addColumn<bool>("escolhe");
    QTest::newRow("chosen") << true;
    QTest::newRow("left with Esc") << false;
}

// F1 in the profile box opens the lookup. Choosing fills in the code and its description; leaving
// with Escape keeps the code typed before.
void TestListaRomaneio::perfilPeloF1()
{
    QFETCH(bool, escolhe);
    // Adds a second outgoing profile, which the lookup should list first, and below it an incoming
    // one that must not be listed.
    Database::exec("INSERT INTO EstPfa (CODPFA, TIPPFA, DSCPFA) VALUES ('5.915', 'Saida', 'CONSERTO DE TERCEIROS')");
    Database::exec("INSERT INTO EstPfa (CODPFA, TIPPFA, DSCPFA) VALUES ('1.949', 'Entrada', 'ENTRADA DE CONSERTO')");
    auto *fm = new TfmManRom;
    fm->show();
    fm->EdPsqCodPfa->setText("5.949");
    fm->EdPsqCodPfa->setFocus();
    QStringList listados;
    ModalRunner::enqueue([&](QDialog *d) {
        auto *p = qobject_cast<TfmPsqPfa *>(d);
        QVERIFY(p);
        Query &q = *p->consulta;
        q.fetchAll();
        for (q.first(); !q.eof(); q.next())
            listados << q.value("CODPFA").toString().trimmed();
        // The loop has left the cursor past the end. Back on the first row, Return picks 5.915,
        // which differs from the 5.949 already in the box.
        q.first();
        QTest::keyClick(p->Edpesquisa, escolhe ? Qt::Key_Return : Qt::Key_Escape);
    });
    QTest::keyClick(fm->EdPsqCodPfa, Qt::Key_F1);
    // Checks inside the queued function end that function alone; an empty queue shows that the
    // lookup did open and run it.
    QCOMPARE(ModalRunner::pending(), 0);
    // The outgoing profiles only, by description.
    QCOMPARE(listados, (QStringList{"5.915", "5.949"}));
    QCOMPARE(fm->EdPsqCodPfa->text(), QString(escolhe ? "5.915" : "5.949"));
    if (escolhe)
        QCOMPARE(fm->EdPsqDscPfa->text(), QString("CONSERTO DE TERCEIROS"));
    delete fm;
}

// F5 asks, then shows the preview. The previewed document is saved as a PDF and read back, so the
// text checked is what would reach the paper and not the fields of the form.
void TestListaRomaneio::imprime()
{
    auto *fm = new TfmManRom;
    fm->show();
    vaiPara(fm, 3);
    const QString pdf = m_dir.filePath(QStringLiteral("romaneio.pdf"));
    Respostas::sim();
    int paginas = 0;
    Respostas::responde([&](QDialog *d) {
        auto *p = qobject_cast<TfmPreview *>(d);
        QVERIFY(p && p->ppViewer->document());
        paginas = p->ppViewer->document()->pageCount();
        QVERIFY(p->ppViewer->document()->writePdf(pdf));
        d->reject();
    });
    QTest::keyClick(fm, Qt::Key_F5);
    QCOMPARE(Respostas::mostradas().at(0).texto(), QStringLiteral("Confirma Impressão do Romaneio ?"));
    QCOMPARE(paginas, 1);
    std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(pdf);
    QVERIFY(doc && !doc->isLocked());
    QCOMPARE(doc->numPages(), 1);
    // An empty rectangle makes Poppler return the text of the whole page.
    const QString texto = doc->page(0)->text(QRectF());
    // The number is padded to seven digits. The products are 2 x 50 + 4 x 25 = 200,00, and 5
    // percent of IPI on the first item's 100 makes the operation 205,00.
    for (const QString &esperado :
         {QStringLiteral("Romaneio de Saida No. 0000003 - ") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")),
          QStringLiteral("Fornecedor de Peças SA"), QStringLiteral("Rua das Araucárias 55"), QStringLiteral("Curitiba"),
          QStringLiteral("MARIA"), QStringLiteral("VALVULA DE PRESSAO"), QStringLiteral("LOTE 12"),
          QStringLiteral("JUNTA DE VEDACAO"), QStringLiteral("2,0000"), QStringLiteral("50,0000"), QStringLiteral("18,00"),
          QStringLiteral("Total Produtos"), QStringLiteral("200,00"), QStringLiteral("Total da Operação"),
          QStringLiteral("205,00"), QStringLiteral("Pagina No. 1")})
        QVERIFY2(texto.contains(esperado), qPrintable(esperado + QStringLiteral(" em: ") + texto));
    delete fm;
}

// Uses packing list 6, the invoiced one, and compares fields at fixed byte positions. Its company
// is the branch, not the session's, so the header also shows whose data is exported.
void TestListaRomaneio::exportaArquivo()
{
    auto *fm = new TfmManRom;
    fm->show();
    vaiPara(fm, 6);
    const QString arquivo = m_dir.filePath(exportaromaneio::NomeArquivo(QDate::currentDate()));
    Respostas::ok();
    fm->GeraArquivoTexto(arquivo);
    QCOMPARE(Respostas::ultima().texto(), QStringLiteral("Arquivo ") + arquivo + QStringLiteral(". Gerado com Sucesso."));
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray b = f.readAll();
    // One header of 662 bytes and one item of 410, each followed by a two-byte line ending. Any
    // field of the wrong width changes the size.
    QCOMPARE(b.size(), 662 + 2 + 410 + 2);
    const QList<QByteArray> linhas = b.split('\n');
    // Header: the branch's CNPJ, name, note, CFOP, issue date and totals of the item.
    QCOMPARE(linhas.at(0).mid(32, 15), QByteArray("12345678000276 "));
    QCOMPARE(linhas.at(0).mid(47, 40), QByteArray("Filial Campinas").leftJustified(40, ' '));
    QCOMPARE(linhas.at(0).mid(213, 10), QByteArray("6001      "));
    // The CFOP 5.949 is written without its dot and padded with spaces on the right.
    QCOMPARE(linhas.at(0).mid(248, 6), QByteArray("5949  "));
    // The fixture's invoicing date, 5 March 2026, as day, month and year without separators.
    QCOMPARE(linhas.at(0).mid(264, 8), QByteArray("05032026"));
    // Amounts carry four implied decimals and leading zeros up to twenty digits: 31,50 + 3,15 =
    // 34,65 becomes 346500.
    QCOMPARE(linhas.at(0).mid(272, 20), QByteArray("00000000000000346500")); // 31,50 and IPI 3,15
    // Item: code, description in Windows-1252, quantity, rates, number.
    QCOMPARE(linhas.at(1).mid(52, 25), QByteArray("003.0004.00005").leftJustified(25, ' '));
    // One byte per character keeps the thirteen-character description thirteen bytes long; in
    // UTF-8 the accented letter would take two and push the later fields along.
    QCOMPARE(linhas.at(1).mid(77, 13), QByteArray("RETENTOR \xD3LEO"));
    // The quantity 3 with four implied decimals. The rate of 18 below follows the same pattern.
    QCOMPARE(linhas.at(1).mid(157, 20), QByteArray("00000000000000030000"));
    QCOMPARE(linhas.at(1).mid(202, 20), QByteArray("00000000000000180000"));
    QCOMPARE(linhas.at(1).mid(332, 3), QByteArray("001"));
    delete fm;
}

// The save dialog as the clerk meets it: opened in the folder of the files handed over
// ("ContFat" of the data folder) with the day's name proposed; the file goes where it is told.
void TestListaRomaneio::exportaPeloDialogo()
{
    auto *fm = new TfmManRom;
    fm->show();
    vaiPara(fm, 6);
    const QString arquivo = m_dir.filePath(QStringLiteral("ESCOLHIDO.TXT"));
    QString pasta, proposto;
    ModalRunner::enqueue([&](QDialog *dlg) {
        auto *dialogo = qobject_cast<QFileDialog *>(dlg);
        QVERIFY(dialogo);
        pasta = dialogo->directory().absolutePath();
        // This is the object name inside Qt's own file dialog, so the test needs that dialog and
        // not the one of the platform.
        auto *nome = dialogo->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(nome);
        proposto = nome->text();
        // The proposed name is already in the box and would otherwise be mixed with the typed
        // path.
        nome->clear();
        QTest::keyClicks(nome, arquivo);
        QTest::keyClick(nome, Qt::Key_Return);
    });
    Respostas::ok();
    // Without a path the form asks for one; the other export tests pass the path and meet no
    // dialog.
    fm->GeraArquivoTexto(QString());
    QCOMPARE(ModalRunner::pending(), 0);
    QCOMPARE(pasta, QDir(QDir(Paths::dataDir()).filePath(QStringLiteral("ContFat"))).absolutePath());
    QCOMPARE(proposto, exportaromaneio::NomeArquivo(QDate::currentDate()));
    QCOMPARE(Respostas::ultima().texto(), QStringLiteral("Arquivo ") + arquivo + QStringLiteral(". Gerado com Sucesso."));
    QVERIFY(QFile::exists(arquivo));
    delete fm;
}

// Packing list 5 has an invoice number but is concluded, not invoiced, so the number alone does
// not allow the export. The refusal must leave no file behind, not even an empty one.
void TestListaRomaneio::exportaRecusaNaoFaturado()
{
    auto *fm = new TfmManRom;
    fm->show();
    vaiPara(fm, 5);
    const QString arquivo = m_dir.filePath(QStringLiteral("nao.TXT"));
    Respostas::ok();
    fm->GeraArquivoTexto(arquivo);
    QVERIFY(Respostas::ultima().texto().startsWith(QStringLiteral("Operação não Pode ser Realizada.")));
    QVERIFY(!QFile::exists(arquivo));
    delete fm;
}

// Watches the count of prepared statements, which grows if a query is built again where changing
// its parameters would do.
void TestListaRomaneio::selecaoRepetidaNaoPreparaDeNovo()
{
    auto *fm = new TfmManRom;
    fm->show();
    fm->rgStatus->button(8)->setChecked(true);
    QTest::mouseClick(fm->bSelecionar, Qt::LeftButton);
    // Taken after the first selection, so the statements that one had to prepare are not counted.
    quint64 preparos = VigiaComandos::preparos();
    QTest::mouseClick(fm->bSelecionar, Qt::LeftButton);
    // Neither the page nor the first packing list's items are prepared again (the restricted
    // company mode, read again on each selection, is), nor the items of the packing list the
    // clerk moves to.
    QCOMPARE(VigiaComandos::preparos() - preparos, quint64(1));
    preparos = VigiaComandos::preparos();
    vaiPara(fm, 3);
    // The items now shown belong to packing list 3, so the query did run again with the new key
    // although nothing was prepared.
    QCOMPARE(fm->CmpNf2->recordCount(), 2);
    QCOMPARE(VigiaComandos::preparos(), preparos);
    delete fm;
}

// Supplies the main function with a QApplication, which the widgets need. The generated file after
// it is included because classes with Q_OBJECT are defined in this source and not in a header.
QTEST_MAIN(TestListaRomaneio)
#include "tst_lista_romaneio.moc"
