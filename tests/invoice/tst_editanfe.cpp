// The NF-e data editor on the demo notes of company 40 (one of each family): edited by keys,
// recalculated with F5, saved with F12, view mode read-only, leaving with changes, the window's
// scrolling; and the referenced documents of an other-type note (NF-e keys and coupons, their
// checks, the print type of the NF-e program's settings, deleting one row).

#include <memory>

#include <QCheckBox>
#include <QApplication>
#include <QScopeGuard>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QSet>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTableWidget>
#include <QSqlQuery>
#include <QTest>
#include <QWheelEvent>

#include "Respostas.h"
#include "TestDatabase.h"
#include "invoice/RegistroFaturamento.h"
#include "sending/RegistroEnvio.h"
#include "invoice/TFrmEditNfe.h"
#include "invoice/TfmLote.h"
#include "invoice/TfmEditaNFeNotas.h"
#include "sending/TfmManLn7_NFE.h"
#include "platform/db/Query.h"
#include "notebase/TfmManListaNFeRef.h"
#include "invoice/TfrmParEditNFe.h"
#include "invoice/TiposComerciais.h"
#include "othernotes/EdicaoNFeOutras.h"
#include "othernotes/RegistroOutrasNotas.h"
#include "controls/ThGrid.h"
#include "lookup/TfmPesquisaEntidade.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/LookupCombo.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/files/IniFile.h"
#include "platform/files/Paths.h"
#include "services/ContextoLogin.h"
#include "services/Globais.h"
#include "services/NFeUtil.h"

// Drives the real dialogs with key and mouse events and checks the outcome twice, in the editor's
// own data and by SQL on the tables. For every test row init creates a database and a user
// context, abre loads one demo note into an editor, and the test reaches its boxes by name through
// campo. A modal dialog blocks the key or click that opens it, so its answer is queued beforehand
// in Respostas or ModalRunner, and cleanup fails the row if one was left unused. The last tests do
// without the editor and work on the reference list and its storage functions. The metatype below
// lets a reference travel in a data column.
Q_DECLARE_METATYPE(ReferenciaNFe)

namespace {
// One demo note described two ways: the arguments that load it into the editor and the SQL that
// finds its header row without the editor. Both halves must name the same row, or a test would
// edit one note and check another.
struct Nota
{
    const char *origem;
    // The note's number in its own family: compared with NUMRES for FP, NUMGER for FG and
    // ID_LOJFAT for LF.
    int numRes;
    // Null for the LF note, whose row is found by its id alone.
    QDate data;
    // Part of the key for FP only; the other two pass 0 and have no such column in their
    // condition.
    int seqLib;
    const char *onde; ///< the header row's condition
    const char *tabela;
};

// The condition also fixes SEQFAT = 1, which has no field here: abre passes that 1 as a constant,
// the last argument of Carrega.
const Nota kFP{"FP", 2040, QDate(2026, 12, 12), 1,
               "CODEMP = 40 AND DTERES = '2026-12-12' AND NUMRES = 2040 AND SEQLIB = 1 AND SEQFAT = 1", "FatPed"};
const Nota kFG{"FG", 1, QDate(2026, 12, 13), 0, "CODEMP = 40 AND DTEGER = '2026-12-13' AND NUMGER = 1", "FatGer"};
const Nota kLF{"LF", 4001, QDate(), 0, "ID_LOJFAT = 4001", "LojFat"};

// Whatever is neither FP nor FG yields the LF note, so a mistyped origin in a data row would
// quietly test that one.
const Nota &nota(const QString &origem)
{
    return origem == QLatin1String("FP") ? kFP : origem == QLatin1String("FG") ? kFG : kLF;
}

// Appends the modulo 11 check digit to the 43 digits given, making the 44 of a full key. The
// length of the argument is not checked here.
QString chaveValida(const QString &inicio43)
{
    return inicio43 + DigitoMod11(inicio43);
}
// 43 digits, one short of a key, so it serves both as the base of a valid key and as the example
// of one that is too short. Its parts agree with what the reference tests type beside it: state
// 35, CNPJ 11222333000181, model 55, number 1501.
const QString k43 = QStringLiteral("3526121122233300018155001000001501100001501");

/// The item table of a note's origin, the condition of its first item's row.
QString itemDaNota(const Nota &n, int seq)
{
    const QString t = QString::fromLatin1(n.tabela);
    const QString tabela = t == QLatin1String("FatPed") ? QStringLiteral("FatPe2")
                           : t == QLatin1String("FatGer") ? QStringLiteral("FatGe2")
                                                          : QStringLiteral("LojFa2");
    // FatGe2 numbers its items in SEQGE2; the item tables of the other two origins share the name
    // SEQPE2.
    const QString seqCol = t == QLatin1String("FatGer") ? QStringLiteral("SEQGE2") : QStringLiteral("SEQPE2");
    // The result starts at the table name, so callers put their own "SELECT column FROM " before
    // it. The header's condition is reused as it is, which works because the item tables carry the
    // same key columns. For kFP and 2 it reads FatPe2 WHERE CODEMP = 40 ... AND SEQPE2 = 2.
    return QStringLiteral("%1 WHERE %2 AND %3 = %4").arg(tabela, QString::fromLatin1(n.onde), seqCol).arg(seq);
}

// Collects the codes kept as item data, not the texts shown, in list order, so that the result can
// be compared directly with a query sorted by code.
QStringList codigosDaLista(const QComboBox *cb)
{
    QStringList l;
    for (int i = 0; i < cb->count(); ++i)
        l << cb->itemData(i).toString();
    return l;
}

// Replaces a box's content by key events, so masks, filters and length limits act as they do for a
// person, which setText would bypass. The old text is selected only in a QLineEdit; in another
// widget Delete acts on whatever is selected there, so a multi-line box has to be selected by the
// caller. An empty text just clears the box.
void digita(QWidget *w, const QString &texto)
{
    if (auto *e = qobject_cast<QLineEdit *>(w))
        e->selectAll();
    QTest::keyClick(w, Qt::Key_Delete);
    QTest::keyClicks(w, texto);
}
} // namespace

// Qt Test runs the slots in the order of declaration and calls init and cleanup around each data
// row. A row therefore has its own database and editor and must not count on what an earlier one
// saved.
class TestEditaNFe : public QObject
{
    Q_OBJECT

private slots:
    // the families register their kinds, the data editor's rows among them, as the program does
    void initTestCase()
    {
        // Done once for the whole run and not repeated by init, so a test that changes the
        // registered kinds has to undo it itself, as tipoRegistradoDaSiglaValeNoEditor does.
        registraTiposComerciais();
        registraOutrasNotas();
    }
    void init();
    void cleanup();

    void editaCalculaESalva_data();
    void editaCalculaESalva();
    void abreComFocoNumaCaixa_data();
    void abreComFocoNumaCaixa();
    void nomesLidosInteiros_data();
    void nomesLidosInteiros();
    void valorFormatadoAoSairDaCaixa_data();
    void valorFormatadoAoSairDaCaixa();
    void visualizacaoNaoAceitaAlteracao_data();
    void visualizacaoNaoAceitaAlteracao();
    void sairComAlteracoesPergunta();
    void gravacaoRecusadaMantemOEditor_data();
    void gravacaoRecusadaMantemOEditor();
    void descontoNaColunaDaNota_data();
    void descontoNaColunaDaNota();
    void dataDeEmissaoNaColunaDaNota_data();
    void dataDeEmissaoNaColunaDaNota();
    void recusaLevaACaixaEmSuaAba_data();
    void recusaLevaACaixaEmSuaAba();
    void lotesEReferenciasDoItem();
    void ncmDeOitoDigitos();
    void listasDeCstPeloRegime_data();
    void listasDeCstPeloRegime();
    void cstEscolhidoGravadoPeloF12_data();
    void cstEscolhidoGravadoPeloF12();
    void mascarasDeHoraEPlaca_data();
    void mascarasDeHoraEPlaca();
    void placaGravadaForaDaMascaraAparece();
    void situacaoQueFaltaLevaASuaLista();
    void observacoesLimitadasPelaOrigem_data();
    void observacoesLimitadasPelaOrigem();
    void tipoRegistradoDaSiglaValeNoEditor();
    void listaDeNotasLidaEmPaginas_data();
    void listaDeNotasLidaEmPaginas();
    void rolagemPelaRodaEPeloTeclado();
    void notaInexistenteAbreVazia();
    void abertoPelaListaDeEnvio();
    void abertoPelasListasDeNotas_data();
    void abertoPelasListasDeNotas();

    void validaReferencia_data();
    void validaReferencia();
    void referenciasIncluidasEExcluidas();
    void referenciaPertenceANota();
    void referenciaMudadaPorOutraMesa();
    void configuracaoNaoGravavelEAvisada();
    void chaveEscolhidaPeloF2();

private:
    // Declared before the editor: members are destroyed in reverse order, so the editor goes first
    // even when cleanup has not run.
    std::unique_ptr<TestDatabase> m_db;
    // Closing the editor only hides it; the object stays until the next abre or cleanup, which is
    // why tests can still read result() and dados() after F12.
    std::unique_ptr<TFrmEditNfe> m_ed;

    void abre(const QString &origem, const QString &modo);
};

// Sets the company, user and rights anew for every row, whatever the last one left behind;
// listasDeCstPeloRegime, for one, moves the context to company 1.
void TestEditaNFe::init()
{
    LimpaGlobais();
    m_db = std::make_unique<TestDatabase>(true);
    ContextoAtual().codEmp = 40;
    ContextoAtual().codUsu = 1;
    gDireitos = QStringLiteral("SSSSS");
    Respostas::limpa();
}

// Takes the row down in dependency order: the editor first, while its database still exists, then
// the answers, then the database. The number of unused dialog answers is read before the queues
// are cleared.
void TestEditaNFe::cleanup()
{
    m_ed.reset();
    const int pendentes = ModalRunner::pending();
    Respostas::limpa();
    m_db.reset();
    // Compared last because a failing QCOMPARE returns at once, and everything must be released by
    // then. A count above 0 means a dialog the test expected never opened.
    QCOMPARE(pendentes, 0);
}

// Opens a note in mode ALT (altering) or VISU (viewing) and returns once the window is exposed and
// active. Without the active window QApplication::focusWidget() would be null and the focus checks
// would fail.
void TestEditaNFe::abre(const QString &origem, const QString &modo)
{
    const Nota &n = nota(origem);
    // Replaces and destroys an editor opened earlier in the same test, so a second call shows what
    // the database holds and nothing remembered.
    m_ed = std::make_unique<TFrmEditNfe>();
    // Two tests lean on this size: the names must fit a width of 1366 without sideways scrolling,
    // and the height must leave something to scroll.
    m_ed->resize(1366, 740);
    m_ed->Carrega(40, origem, n.data, modo, n.numRes, n.seqLib, 1);
    m_ed->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_ed.get()));
    m_ed->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_ed.get()));
}

// Also supplies the rows of visualizacaoNaoAceitaAlteracao and cstEscolhidoGravadoPeloF12, so an
// origin added here is tested by all three.
void TestEditaNFe::editaCalculaESalva_data()
{
    QTest::addColumn<QString>("origem");
    QTest::newRow("fatura") << QStringLiteral("FP");
    QTest::newRow("outra nota") << QStringLiteral("FG");
    QTest::newRow("loja") << QStringLiteral("LF");
}

// Follows one note through the whole cycle: two typed changes, a recalculation with chosen
// options, and a save that is then read back by SQL.
void TestEditaNFe::editaCalculaESalva()
{
    QFETCH(QString, origem);
    const Nota &n = nota(origem);
    abre(origem, QStringLiteral("ALT"));
    QVERIFY(m_ed->carregada());
    QVERIFY(m_ed->windowTitle().endsWith(QStringLiteral("Modo: Alteração")));
    QVERIFY(m_ed->GridProd->rowCount() >= 1);

    // the carrier's name, typed
    QWidget *nomTra = m_ed->campo(QStringLiteral("NOMTRA"));
    nomTra->setFocus();
    digita(nomTra, QStringLiteral("TRANSPORTADORA NOVA"));
    // the first item's quantity doubled: its net value too
    m_ed->GridProd->setCurrentCell(0, 0);
    // Copied before typing, because the editor's item changes with the keys. The doubled amount
    // goes into the net value box itself, in the comma format the box reads.
    const Decimal liq0 = m_ed->dados().itens[0].VALLIQ;
    digita(m_ed->campo(QStringLiteral("ITE_VALLIQ")), (liq0 + liq0).toBrazilian(false));
    QCOMPARE(m_ed->dados().itens[0].VALLIQ, liq0 + liq0);
    QVERIFY(m_ed->alterada());

    // F5 with the goods and note totals ticked
    Respostas::responde([](QDialog *d) {
        // Runs once the options dialog is open. A QVERIFY failing in here leaves only this lambda,
        // but it still marks the test as failed.
        auto *par = qobject_cast<TfrmParEditNFe *>(d);
        QVERIFY(par);
        // Starting unticked matters: the check of Opcoes after F5 then proves that the choice came
        // from this dialog.
        QVERIFY(!par->caixa(QStringLiteral("cbTotPro"))->isChecked());
        par->caixa(QStringLiteral("cbTotPro"))->setChecked(true);
        par->caixa(QStringLiteral("cbTotNot"))->setChecked(true);
        // The environment variable names a folder for screenshots; while it is unset or empty no
        // picture is written. The same switch is used throughout the tests.
        if (!qEnvironmentVariableIsEmpty("QUARVEL_CAPTURAS"))
            par->grab().save(QDir(qEnvironmentVariable("QUARVEL_CAPTURAS")).filePath(QStringLiteral("opcoes.png")));
        par->bOk->click();
    });
    // The key press returns only after the modal options dialog has closed, so the results can be
    // checked at once, without waiting.
    QTest::keyClick(nomTra, Qt::Key_F5);
    QCOMPARE(ModalRunner::pending(), 0);
    // The total is added up again from the items, independently of the editor. The header must
    // hold the exact sum, while its box shows it rounded to two decimals.
    Decimal soma;
    for (const nfe::ItemNFe &i : m_ed->dados().itens)
        soma += i.VALLIQ;
    QCOMPARE(m_ed->dados().cabecalho.VLRTOTPRO, soma);
    QCOMPARE(qobject_cast<QLineEdit *>(m_ed->campo(QStringLiteral("VLRTOTPRO")))->text(), soma.rounded(2).toBrazilian(false));
    // The ticked options outlive the dialog, kept in the editor that opened it.
    QVERIFY(m_ed->Opcoes.cbTotPro);

    // F12 writes and closes
    QTest::keyClick(nomTra, Qt::Key_F12);
    QVERIFY(!m_ed->isVisible());
    QCOMPARE(m_ed->result(), int(QDialog::Accepted));
    const QString onde = QString::fromLatin1(n.onde);
    // TRIM drops any padding of the column before the comparison.
    QCOMPARE(Database::scalar(QStringLiteral("SELECT TRIM(NOMTRA) FROM %1 WHERE %2").arg(QString::fromLatin1(n.tabela), onde))
                 .toString(),
             QStringLiteral("TRANSPORTADORA NOVA"));
}

void TestEditaNFe::nomesLidosInteiros_data()
{
    QTest::addColumn<QString>("origem");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("nome");
    // Three origins by two boxes make six rows. The names are 37 and 35 capitals long, wide enough
    // to overflow a narrow box.
    for (const char *origem : {"FP", "FG", "LF"}) {
        QTest::addRow("%s destinatario", origem) << QString::fromLatin1(origem) << QStringLiteral("NOMCLI")
                                                 << QStringLiteral("ALVORADA MATERIAIS DE CONSTRUCAO LTDA");
        QTest::addRow("%s transportadora", origem) << QString::fromLatin1(origem) << QStringLiteral("NOMTRA")
                                                   << QStringLiteral("TRANSPORTADORA RAPIDO PAULISTA LTDA");
    }
}

/// On a 1366-wide screen the recipient's and the carrier's names typed in capitals are read whole.
void TestEditaNFe::nomesLidosInteiros()
{
    QFETCH(QString, origem);
    QFETCH(QString, campo);
    QFETCH(QString, nome);
    abre(origem, QStringLiteral("ALT"));
    auto *caixa = qobject_cast<QLineEdit *>(m_ed->campo(campo));
    QVERIFY(caixa);
    caixa->setFocus();
    caixa->selectAll();
    digita(caixa, nome);
    // Equal text shows that no length limit cut the name; the width check that follows is about
    // seeing it.
    QCOMPARE(caixa->text(), nome);
    // 10 px are set aside for the frame and the margins: a name 280 px wide needs a box of at
    // least 290.
    QVERIFY2(caixa->width() - 10 >= caixa->fontMetrics().horizontalAdvance(nome),
             qPrintable(QStringLiteral("%1 px for %2 px").arg(caixa->width()).arg(caixa->fontMetrics().horizontalAdvance(nome))));
    // and the header still fits the screen's width: no sideways scrolling
    QVERIFY(!m_ed->ScrollBox->horizontalScrollBar()->isVisible());
}

void TestEditaNFe::abreComFocoNumaCaixa_data()
{
    QTest::addColumn<QString>("modo");
    QTest::newRow("alteração") << QStringLiteral("ALT");
    QTest::newRow("visualização") << QStringLiteral("VISU");
}

// The editor opens with the focus in a box of the note, one that may be typed into when
// altering: the first key a person presses reaches the note.
void TestEditaNFe::abreComFocoNumaCaixa()
{
    QFETCH(QString, modo);
    abre(QStringLiteral("FP"), modo);
    QWidget *foco = QApplication::focusWidget();
    QVERIFY(foco);
    QVERIFY(m_ed->isAncestorOf(foco));
    // A box's object name is the very name campo finds it by, so the round trip proves that the
    // focus is in a note's box and not in a button, the grid or some inner widget.
    QVERIFY2(!foco->objectName().isEmpty() && m_ed->campo(foco->objectName()) == foco, qPrintable(foco->objectName()));
    if (modo == QLatin1String("ALT")) {
        auto *e = qobject_cast<QLineEdit *>(foco);
        // A list or other widget that is not a QLineEdit passes; only a line edit can be read-only
        // in this sense.
        QVERIFY(!e || !e->isReadOnly());
    }
}

void TestEditaNFe::valorFormatadoAoSairDaCaixa_data()
{
    QTest::addColumn<QString>("caixa");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("mostrado"); // after the box is left
    // Each field has its own number of decimals: two for the freight, three for a quantity, four
    // for a unit price. The last two rows show what is left alone: an amount that cannot be read,
    // and a plain text.
    QTest::newRow("frete") << "VLRFRETE" << "25" << "25,00";
    QTest::newRow("frete com decimal") << "VLRFRETE" << "25,5" << "25,50";
    QTest::newRow("quantidade do item") << "ITE_QUANTIDADE" << "210" << "210,000";
    QTest::newRow("preço do item") << "ITE_VALUNITARIO" << "1,8" << "1,8000";
    QTest::newRow("valor recusado fica como digitado") << "VLRFRETE" << "25x" << "25x";
    QTest::newRow("texto fica como digitado") << "ESPECIE" << "CAIXA 2" << "CAIXA 2";
}

// An amount typed into a box shows in its field's format as soon as the box is left, not only
// after F5.
void TestEditaNFe::valorFormatadoAoSairDaCaixa()
{
    QFETCH(QString, caixa);
    QFETCH(QString, digitado);
    QFETCH(QString, mostrado);
    abre(QStringLiteral("FP"), QStringLiteral("ALT"));
    // The ITE_ boxes show the grid's current item, so a row has to be current before one of them
    // is typed into.
    m_ed->GridProd->setCurrentCell(0, 0);
    auto *e = qobject_cast<QLineEdit *>(m_ed->campo(caixa));
    QVERIFY(e);
    e->setFocus();
    digita(e, digitado);
    // The text stays as typed while the focus is still in the box; formatting waits until it is
    // left.
    QCOMPARE(e->text(), digitado);
    m_ed->campo(QStringLiteral("NOMTRA"))->setFocus();
    // Makes sure the focus really moved. If NOMTRA had not taken it, the box would never have been
    // left and the next check would mean nothing.
    QCOMPARE(QApplication::focusWidget(), m_ed->campo(QStringLiteral("NOMTRA")));
    QCOMPARE(e->text(), mostrado);
    // Checks the stored header value too, for the freight rows that were reformatted. The refused
    // 25x is left out since its shown and typed texts are equal.
    if (caixa == QLatin1String("VLRFRETE") && mostrado != digitado)
        QCOMPARE(m_ed->dados().cabecalho.VLRFRETE.rounded(2).toBrazilian(false), mostrado);
}

void TestEditaNFe::visualizacaoNaoAceitaAlteracao_data() { editaCalculaESalva_data(); }

// Checks every input of the window by its kind and then tries to type, so a new box added without
// read-only handling fails here without being listed.
void TestEditaNFe::visualizacaoNaoAceitaAlteracao()
{
    QFETCH(QString, origem);
    abre(origem, QStringLiteral("VISU"));
    QVERIFY(m_ed->windowTitle().endsWith(QStringLiteral("Modo: Visualização")));
    QVERIFY(!m_ed->bSalvar->isEnabled());
    for (QLineEdit *e : m_ed->findChildren<QLineEdit *>()) {
        // The line edit inside a list box is skipped, as the list itself must be disabled and is
        // checked further down.
        if (e->parent() && qobject_cast<QComboBox *>(e->parent()))
            continue;
        QVERIFY2(e->isReadOnly(), qPrintable(e->objectName()));
    }
    for (QPlainTextEdit *m : m_ed->findChildren<QPlainTextEdit *>())
        QVERIFY2(m->isReadOnly(), qPrintable(m->objectName()));
    for (QComboBox *c : m_ed->findChildren<QComboBox *>())
        QVERIFY2(!c->isEnabled(), qPrintable(c->objectName()));

    auto *nomCli = qobject_cast<QLineEdit *>(m_ed->campo(QStringLiteral("NOMCLI")));
    const QString antes = nomCli->text();
    nomCli->setFocus();
    // Typed by keys because read-only stops the keyboard only; setText would change the box in
    // either mode.
    QTest::keyClicks(nomCli, QStringLiteral("XYZ"));
    QCOMPARE(nomCli->text(), antes);
    // F12 does nothing; leaving asks nothing
    QTest::keyClick(nomCli, Qt::Key_F12);
    QVERIFY(m_ed->isVisible());
    // No answer is queued: with nothing changed, Escape closes the editor without a question.
    QTest::keyClick(nomCli, Qt::Key_Escape);
    QVERIFY(!m_ed->isVisible());
}

// Tries both answers to the question about unsaved changes, by two ways out: Escape answered no
// keeps the editor open, close() answered yes leaves it and discards the text.
void TestEditaNFe::sairComAlteracoesPergunta()
{
    abre(QStringLiteral("FG"), QStringLiteral("ALT"));
    QWidget *esp = m_ed->campo(QStringLiteral("ESPECIE"));
    esp->setFocus();
    digita(esp, QStringLiteral("ZZENGRADADO"));
    Respostas::nao();
    QTest::keyClick(esp, Qt::Key_Escape);
    QVERIFY(m_ed->isVisible());
    QVERIFY(Respostas::ultima().texto().contains(QStringLiteral("alterações não salvas")));
    Respostas::sim();
    m_ed->close();
    QVERIFY(!m_ed->isVisible());
    // The box ESPECIE is kept in ESPGER for this origin. COALESCE turns a null column into an
    // empty text, and the odd word typed cannot be there by chance.
    QCOMPARE(Database::scalar(QStringLiteral("SELECT COALESCE(TRIM(ESPGER), '') FROM FatGer WHERE ") + QString::fromLatin1(kFG.onde))
                 .toString()
                 .contains(QStringLiteral("ZZENGRADADO")),
             false);
}

void TestEditaNFe::gravacaoRecusadaMantemOEditor_data()
{
    QTest::addColumn<QString>("origem");
    QTest::addColumn<QString>("caixa");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("mensagem");
    // Four digits where eight are required.
    QTest::newRow("ncm curto") << QStringLiteral("FP") << QStringLiteral("ITE_NCM") << QStringLiteral("7318")
                               << QStringLiteral("Quantidade digitos diferente de 8 no NCM.");
    // With its point, 7318.150 is exactly eight characters long, so a check of the length alone
    // would let it through.
    QTest::newRow("ncm com ponto") << QStringLiteral("FG") << QStringLiteral("ITE_NCM") << QStringLiteral("7318.150")
                                   << QStringLiteral("Não pode possuir traços, pontos ou espaços no NCM.");
    QTest::newRow("valor que não é número") << QStringLiteral("LF") << QStringLiteral("ITE_VALICMS")
                                            << QStringLiteral("12,3x") << QStringLiteral("Valor inválido");
    // Three characters for a limit of two: the box accepts them and it is the save that refuses.
    QTest::newRow("texto maior que a caixa") << QStringLiteral("FP") << QStringLiteral("UFTRANS") << QStringLiteral("SPX")
                                             << QStringLiteral("O campo \"UF\" aceita no máximo 2 caracteres");
    // Written in the right pattern, but February has no 31st day.
    QTest::newRow("data inválida") << QStringLiteral("FG") << QStringLiteral("DTEENTSAI") << QStringLiteral("31/02/2026")
                                   << QStringLiteral("Valor inválido");
}

// Makes one valid change and one invalid one, then saves. The whole save must be refused, not just
// the faulty box.
void TestEditaNFe::gravacaoRecusadaMantemOEditor()
{
    QFETCH(QString, origem);
    QFETCH(QString, caixa);
    QFETCH(QString, texto);
    QFETCH(QString, mensagem);
    const Nota &n = nota(origem);
    abre(origem, QStringLiteral("ALT"));
    QWidget *nomTra = m_ed->campo(QStringLiteral("NOMTRA"));
    // The valid half of the edit: were anything written before the refusal, this name would turn
    // up in the table.
    digita(nomTra, QStringLiteral("NAO GRAVA"));
    QWidget *w = m_ed->campo(caixa);
    w->setFocus();
    digita(w, texto);
    Respostas::ok();
    QTest::keyClick(w, Qt::Key_F12);
    QVERIFY2(Respostas::ultima().texto().contains(mensagem), qPrintable(Respostas::ultima().texto()));
    QVERIFY(m_ed->isVisible());
    // Adds the name to the note's own condition, so 0 means that this header was not touched.
    QCOMPARE(Database::scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 AND NOMTRA = 'NAO GRAVA'")
                                  .arg(QString::fromLatin1(n.tabela), QString::fromLatin1(n.onde)))
                 .toInt(),
             0);
    // The changes are still unsaved, so closing asks and this answers yes. Without it the question
    // would have no reply.
    Respostas::sim();
    m_ed->close();
}

void TestEditaNFe::descontoNaColunaDaNota_data()
{
    QTest::addColumn<QString>("origem");
    QTest::addColumn<QString>("coluna"); // the note's discount, as its entry keeps it and its NF-e sends it
    // The same header box VLRDES goes to TOTDSR for this origin and to TOTDESCINC for the other
    // two.
    QTest::newRow("fatura") << QStringLiteral("FP") << QStringLiteral("TOTDSR");
    QTest::newRow("outra nota") << QStringLiteral("FG") << QStringLiteral("TOTDESCINC");
    QTest::newRow("loja") << QStringLiteral("LF") << QStringLiteral("TOTDESCINC");
}

/// The discount corrected in the header reaches the column the note keeps it in: an other-type
/// note's was written to a column its NF-e never reads, and shown from it (always 0).
void TestEditaNFe::descontoNaColunaDaNota()
{
    QFETCH(QString, origem);
    QFETCH(QString, coluna);
    const Nota &n = nota(origem);
    abre(origem, QStringLiteral("ALT"));
    QWidget *desconto = m_ed->campo(QStringLiteral("VLRDES"));
    QVERIFY(desconto);
    desconto->setFocus();
    digita(desconto, QStringLiteral("12,34"));
    QTest::keyClick(desconto, Qt::Key_F12);
    QVERIFY(!m_ed->isVisible());
    // Multiplied by 100 and cast to an integer, 12.34 becomes 1234, which avoids depending on how
    // the driver writes a decimal.
    QCOMPARE(Database::scalar(QStringLiteral("SELECT CAST(%1 * 100 AS INTEGER) FROM %2 WHERE %3")
                                  .arg(coluna, QString::fromLatin1(n.tabela), QString::fromLatin1(n.onde)))
                 .toInt(),
             1234);
    // Opened again, the editor shows the note's discount.
    abre(origem, QStringLiteral("ALT"));
    // This is a new editor, so the amount shown was read from the column and is not left over from
    // typing.
    QCOMPARE(qobject_cast<QLineEdit *>(m_ed->campo(QStringLiteral("VLRDES")))->text(), QStringLiteral("12,34"));
}

void TestEditaNFe::dataDeEmissaoNaColunaDaNota_data()
{
    QTest::addColumn<QString>("origem");
    QTest::addColumn<QString>("chave"); // the date of the note's key, which stays
    QTest::newRow("fatura") << QStringLiteral("FP") << QStringLiteral("DTERES");
    QTest::newRow("loja") << QStringLiteral("LF") << QStringLiteral("DTEPED");
}

/// The emission date corrected in the header is the note's issue date (DTEFAT, the one its NF-e
/// and the send list read): a store-front note's went into the date of its key instead.
void TestEditaNFe::dataDeEmissaoNaColunaDaNota()
{
    QFETCH(QString, origem);
    QFETCH(QString, chave);
    const Nota &n = nota(origem);
    const QString tabela = QString::fromLatin1(n.tabela), onde = QString::fromLatin1(n.onde);
    // Read before the edit, to be compared after it. For FP this date is also part of the
    // condition itself, so if the save moved it the later queries would not find the row at all.
    const QDate dataChave = Database::scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(chave, tabela, onde)).toDate();
    abre(origem, QStringLiteral("ALT"));
    QWidget *emissao = m_ed->campo(QStringLiteral("DTEEMISSAO"));
    QVERIFY(emissao);
    emissao->setFocus();
    digita(emissao, QStringLiteral("20/12/2026"));
    QTest::keyClick(emissao, Qt::Key_F12);
    QVERIFY(!m_ed->isVisible());
    QCOMPARE(Database::scalar(QStringLiteral("SELECT DTEFAT FROM %1 WHERE %2").arg(tabela, onde)).toDate(), QDate(2026, 12, 20));
    QCOMPARE(Database::scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(chave, tabela, onde)).toDate(), dataChave);
}

// Crosses the kinds of refusal with the tab the person is on when pressing F12. An empty text
// means that nothing is typed and the fault is already in the stored note.
void TestEditaNFe::recusaLevaACaixaEmSuaAba_data()
{
    QTest::addColumn<QString>("origem");
    QTest::addColumn<QString>("caixa");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("pelaAba"); ///< the person went on to the tab "Importação" by its tab
    QTest::addColumn<QString>("antes"); ///< what the note holds before it is opened
    // Removes the IPI code of the second item, so the refusal also has to concern an item that is
    // not the first.
    const QString semIpi = QStringLiteral("UPDATE FatPe2 SET CSTIPI = NULL WHERE ") + QString::fromLatin1(kFP.onde)
                           + QStringLiteral(" AND SEQPE2 = 2");
    QTest::newRow("ncm curto, na aba Dados")
        << QStringLiteral("FP") << QStringLiteral("ITE_NCM") << QStringLiteral("7318") << false << QString();
    QTest::newRow("ncm curto, vindo da aba Importação")
        << QStringLiteral("FG") << QStringLiteral("ITE_NCM") << QStringLiteral("7318") << true << QString();
    QTest::newRow("valor que não é número, vindo da aba Importação")
        << QStringLiteral("LF") << QStringLiteral("ITE_VALICMS") << QStringLiteral("12,3x") << true << QString();
    QTest::newRow("texto maior que a caixa, vindo da aba Importação")
        << QStringLiteral("FP") << QStringLiteral("UFTRANS") << QStringLiteral("SPX") << true << QString();
    // 1001 characters fit in the box, because this origin has no typing limit; the line is refused
    // when saving.
    QTest::newRow("linha de observação maior que a coluna, vindo da aba Importação")
        << QStringLiteral("LF") << QStringLiteral("OB2FAT") << QString(1001, QLatin1Char('X')) << true << QString();
    QTest::newRow("situação do IPI que falta, na aba Dados")
        << QStringLiteral("FP") << QStringLiteral("ITE_CSTIPI") << QString() << false << semIpi;
    QTest::newRow("situação do IPI que falta, vindo da aba Importação")
        << QStringLiteral("FP") << QStringLiteral("ITE_CSTIPI") << QString() << true << semIpi;
}

// A refused save must bring the person back to the faulty box, whatever tab or widget had the
// focus when F12 was pressed.
void TestEditaNFe::recusaLevaACaixaEmSuaAba()
{
    QFETCH(QString, origem);
    QFETCH(QString, caixa);
    QFETCH(QString, texto);
    QFETCH(bool, pelaAba);
    QFETCH(QString, antes);
    // Has to run before abre, since the editor works on what it read while loading.
    if (!antes.isEmpty())
        Database::exec(antes);
    abre(origem, QStringLiteral("ALT"));
    QWidget *w = m_ed->campo(caixa);
    if (qobject_cast<QPlainTextEdit *>(w)) {
        // a long text is pasted
        w->setFocus();
        QApplication::clipboard()->setText(texto);
        QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
        // Confirms that the paste was not cut short; otherwise the line might fit and F12 would
        // save.
        QCOMPARE(qobject_cast<QPlainTextEdit *>(w)->toPlainText(), texto);
    } else if (!texto.isEmpty()) {
        w->setFocus();
        digita(w, texto);
    } else
        m_ed->campo(QStringLiteral("ESPECIE"))->setFocus();
    QTabBar *abas = m_ed->PageControl1->tabBar();
    if (pelaAba) {
        abas->setFocus(Qt::TabFocusReason);
        // The Right key on the tab bar goes to the second tab, which hides the item boxes of the
        // first. F12 is then pressed with the focus on the tabs.
        QTest::keyClick(abas, Qt::Key_Right);
        QCOMPARE(m_ed->PageControl1->currentIndex(), 1);
    }
    // F12 goes to whatever holds the focus: the box just typed in, the tab bar, or ESPECIE when
    // nothing was typed. In the last two cases, focus found in the faulty box later can come only
    // from the refusal.
    QWidget *foco = m_ed->focusWidget();
    QVERIFY(foco);
    Respostas::ok();
    QTest::keyClick(foco, Qt::Key_F12);
    QVERIFY(m_ed->isVisible());
    // the box is shown on its tab and the focus is in it, not on the tabs
    if (m_ed->PageControl1->isAncestorOf(w))
        QCOMPARE(m_ed->PageControl1->currentIndex(), 0);
    // Asks the window, not the application: a window remembers its focus widget even while it is
    // not active, as may happen just after the message closes. The application's focus is checked
    // once the window is active again.
    QCOMPARE(m_ed->focusWidget(), w);
    QVERIFY(w->isVisible());
    // back in the editor, the person types into that box
    m_ed->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_ed.get()));
    QCOMPARE(QApplication::focusWidget(), w);
    // Only rows that typed something have changes to confirm; the others leave the editor for
    // cleanup to destroy.
    if (!texto.isEmpty()) {
        Respostas::sim();
        m_ed->close();
    }
}

// Checks what the item's and the note's side buttons open and with which key. Every dialog is
// dismissed without a change, so the editor can close without a question.
void TestEditaNFe::lotesEReferenciasDoItem()
{
    // the lots of the second item of the invoicing
    abre(QStringLiteral("FP"), QStringLiteral("ALT"));
    m_ed->GridProd->setCurrentCell(1, 0);
    // Both buttons open the same dialog class, and its tipo() tells them apart. The handler is
    // queued anew before each click because one answer serves one dialog.
    for (bool med : {false, true}) {
        ModalRunner::enqueue([med](QDialog *d) {
            auto *l = qobject_cast<TfmLote *>(d);
            QVERIFY(l);
            QCOMPARE(l->tipo(), med ? TfmLote::Tipo::Medicamento : TfmLote::Tipo::Lote);
            // The scope must identify the note and the item selected in the grid, since the lots
            // dialog works from it.
            QCOMPARE(l->escopo().tipoTabela, QStringLiteral("FATPED"));
            QCOMPARE(l->escopo().numRes, 2040);
            QCOMPARE(l->escopo().seqFat, 1);
            QCOMPARE(l->escopo().codClp, QStringLiteral("M"));
            QVERIFY(l->DescricaoItem.startsWith(QStringLiteral("ESMALTE")));
            d->reject();
        });
        (med ? m_ed->btnLoteMed : m_ed->btnLote)->click();
    }
    // a commercial invoice refers to no document
    Respostas::ok();
    m_ed->Button1->click();
    QVERIFY(Respostas::ultima().texto().contains(QStringLiteral("outras operações")));
    m_ed->close();

    // the other-type note opens its references
    abre(QStringLiteral("FG"), QStringLiteral("VISU"));
    ModalRunner::enqueue([](QDialog *d) {
        auto *r = qobject_cast<TfmManListaNFeRef *>(d);
        QVERIFY(r);
        QCOMPARE(r->windowTitle(), QStringLiteral("Quarvel - Fatura Lista de NF Referênciada"));
        QVERIFY(r->referencias().isEmpty());
        // Including is allowed although the editor was opened for viewing; deleting is disabled
        // because the list is empty.
        QVERIFY(r->btnIncluir->isEnabled());
        QVERIFY(!r->btnExclui->isEnabled());
        if (!qEnvironmentVariableIsEmpty("QUARVEL_CAPTURAS"))
            r->grab().save(QDir(qEnvironmentVariable("QUARVEL_CAPTURAS")).filePath(QStringLiteral("referencias.png")));
        r->btnFecha->click();
    });
    m_ed->Button1->click();
    QCOMPARE(ModalRunner::pending(), 0);
}

// The eight-digit box filters while typing, and the item's NCM follows each key, not only the
// leaving of the box.
void TestEditaNFe::ncmDeOitoDigitos()
{
    abre(QStringLiteral("FP"), QStringLiteral("ALT"));
    auto *ncm8 = qobject_cast<QLineEdit *>(m_ed->campo(QStringLiteral("ITE_NCM8")));
    ncm8->setFocus();
    ncm8->clear();
    // The point, the letter, the space and the hyphen are dropped: 84, 8180 and 99 remain and join
    // as 84818099.
    QTest::keyClicks(ncm8, QStringLiteral("84.a 8180-99"));
    QCOMPARE(ncm8->text(), QStringLiteral("84818099"));
    QCOMPARE(m_ed->dados().itens[m_ed->GridProd->currentRow()].NCM, QStringLiteral("84818099"));
    // a ninth digit is dropped; Backspace takes one back; Tab goes on to the next box
    QTest::keyClicks(ncm8, QStringLiteral("7"));
    QCOMPARE(ncm8->text(), QStringLiteral("84818099"));
    QTest::keyClick(ncm8, Qt::Key_Backspace);
    QCOMPARE(ncm8->text(), QStringLiteral("8481809"));
    QCOMPARE(m_ed->dados().itens[m_ed->GridProd->currentRow()].NCM, QStringLiteral("8481809"));
    // The filter must let Tab through, or the focus would be trapped in this box.
    QTest::keyClick(ncm8, Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget() != ncm8);
}

void TestEditaNFe::listasDeCstPeloRegime_data()
{
    QTest::addColumn<int>("empresaUsuario");
    QTest::addColumn<QString>("regime"); ///< GerEmp.TIPEMP of the user's company
    QTest::addColumn<bool>("simples");
    QTest::newRow("lucro presumido") << 40 << QStringLiteral("Lucro Presumido") << false;
    QTest::newRow("simples nacional") << 40 << QStringLiteral("Simples Nacional") << true;
    // Blanks around the name must not change the regime.
    QTest::newRow("simples com brancos") << 40 << QStringLiteral("  Simples Nacional ") << true;
    // A null QString here is stored as NULL and counts as not being Simples Nacional.
    QTest::newRow("sem regime") << 40 << QString() << false;
    // the note is company 40's (Lucro Presumido); the list follows the user's company
    QTest::newRow("empresa do usuario") << 1 << QStringLiteral("Simples Nacional") << true;
}

// Checks the ICMS list against the code table for the regime of the user's company, then that an
// unlisted stored code is shown, does not pile up, and survives a save.
void TestEditaNFe::listasDeCstPeloRegime()
{
    QFETCH(int, empresaUsuario);
    QFETCH(QString, regime);
    QFETCH(bool, simples);
    // A null regime is bound as a typed null variant, so the column really becomes NULL instead of
    // an empty text.
    Database::exec(QStringLiteral("UPDATE GerEmp SET TIPEMP = :T WHERE CODEMP = :E"),
                   {{QStringLiteral("T"), regime.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(regime)},
                    {QStringLiteral("E"), empresaUsuario}});
    // Changed after init and before the editor opens, so the lists are built for this company
    // while the note remains company 40's.
    ContextoAtual().codEmp = empresaUsuario;
    abre(QStringLiteral("FG"), QStringLiteral("ALT"));
    QVERIFY(m_ed->carregada());
    auto *icms = qobject_cast<LookupCombo *>(m_ed->campo(QStringLiteral("ITE_CSTICMS")));
    QVERIFY(icms);

    // the item's stored code is shown, as it is, whether or not the regime's list holds it
    const QString guardado = m_ed->dados().itens[0].CSTICMS;
    QCOMPARE(guardado, QStringLiteral("00"));
    QCOMPARE(icms->value().toString(), guardado);
    QStringList lista = codigosDaLista(icms);
    // In this regime the list starts at code 100, so the stored 00 is not in it and gets an extra
    // last entry. It is taken off here to leave the list's own codes for the comparison below.
    if (simples) {
        QCOMPARE(lista.takeLast(), guardado); // after the list's own entries
        QCOMPARE(icms->textAt(icms->currentIndex(), 1), QStringLiteral("(não consta da lista)"));
    }
    QStringList esperados;
    // The regimes divide the table at 100. The codes are text, hence the cast: 20 is on the lower
    // side, a code such as 101 on the upper.
    QSqlQuery q = Database::exec(QStringLiteral("SELECT CODST2 FROM EstSt2 WHERE CAST(CODST2 AS INTEGER) %1 100 "
                                                "ORDER BY CODST2")
                                     .arg(simples ? QStringLiteral(">=") : QStringLiteral("<")));
    while (q.next())
        esperados << q.value(0).toString();
    // Without this, an empty table and an empty list would agree and the test would prove nothing.
    QVERIFY(!esperados.isEmpty());
    QCOMPARE(lista, esperados);
    QCOMPARE(icms->textAt(icms->findData(esperados.first()), 1),
             Database::scalar(QStringLiteral("SELECT NOMST2 FROM EstSt2 WHERE CODST2 = :C"),
                              {{QStringLiteral("C"), esperados.first()}})
                 .toString());

    // the three others, whatever the regime: every code of their tables
    const struct
    {
        const char *caixa, *tabela;
    } outras[] = {{"ITE_CSTIPI", "EstSip"}, {"ITE_CSTPIS", "EstPis"}, {"ITE_CSTCOF", "EstCof"}};
    for (const auto &o : outras) {
        auto *cb = qobject_cast<QComboBox *>(m_ed->campo(QString::fromLatin1(o.caixa)));
        QVERIFY(cb);
        QStringList codigos = codigosDaLista(cb);
        codigos.removeAll(QString()); // none in the demo tables
        // Counting distinct codes keeps a duplicate entry from hiding a missing one.
        QCOMPARE(QSet<QString>(codigos.cbegin(), codigos.cend()).size(),
                 Database::scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(o.tabela)).toInt());
    }

    // another item and back: the entry that is not in the list is not left behind
    if (m_ed->GridProd->rowCount() > 1) {
        m_ed->GridProd->setCurrentCell(1, 0);
        m_ed->GridProd->setCurrentCell(0, 0);
        // The extra entry must be there once, and only in the Simples rows. If it were added on
        // each visit to the item, the count would grow by one.
        QCOMPARE(icms->count(), int(esperados.size()) + (simples ? 1 : 0));
    }

    // saving without touching the list keeps the stored code
    QWidget *esp = m_ed->campo(QStringLiteral("ESPECIE"));
    esp->setFocus();
    // An unrelated change, so that the save has something to write while the ICMS list is left
    // untouched.
    digita(esp, QStringLiteral("CAIXA"));
    QTest::keyClick(esp, Qt::Key_F12);
    QVERIFY(!m_ed->isVisible());
    QCOMPARE(Database::scalar(QStringLiteral("SELECT CODST2 FROM ") + itemDaNota(kFG, m_ed->dados().itens[0].SEQPE2))
                 .toString(),
             guardado);
}

void TestEditaNFe::cstEscolhidoGravadoPeloF12_data() { editaCalculaESalva_data(); }

// Chooses two codes by the two keyboard ways, then checks them in the item, the grid and the saved
// row.
void TestEditaNFe::cstEscolhidoGravadoPeloF12()
{
    QFETCH(QString, origem);
    const Nota &n = nota(origem);
    abre(origem, QStringLiteral("ALT"));
    m_ed->GridProd->setCurrentCell(0, 0);
    // The item's sequence number is taken from the loaded data, as it need not equal its grid row
    // plus one; it later finds the saved row.
    const int seq = m_ed->dados().itens[0].SEQPE2;
    // chosen by typing the code's first characters, as in any list box
    auto *icms = qobject_cast<QComboBox *>(m_ed->campo(QStringLiteral("ITE_CSTICMS")));
    icms->setFocus();
    // A list box joins keys typed in quick succession into one search, so 2 and then 0 arrive at
    // 20 and not at an entry beginning with 0.
    QTest::keyClicks(icms, QStringLiteral("20"));
    QCOMPARE(icms->currentData().toString(), QStringLiteral("20"));
    QCOMPARE(icms->toolTip(), QStringLiteral("Com redução de base de cálculo"));
    // and through the open list: Alt+Down, the arrows, Enter
    auto *cof = qobject_cast<QComboBox *>(m_ed->campo(QStringLiteral("ITE_CSTCOF")));
    cof->setFocus();
    // The popup may take a moment to show and to hide, hence the QTRY checks, which poll until the
    // condition holds or time runs out.
    QTest::keyClick(cof, Qt::Key_Down, Qt::AltModifier);
    QTRY_VERIFY(cof->view()->isVisible());
    const int alvo = cof->findData(QStringLiteral("49"));
    // Above 0, not just found: the selection is first put one row higher so that Down has a step
    // to make. With 49 at row 5, row 4 is selected and Down reaches 5.
    QVERIFY(alvo > 0);
    cof->view()->setCurrentIndex(cof->model()->index(alvo - 1, 0, cof->rootModelIndex()));
    QTest::keyClick(cof->view(), Qt::Key_Down);
    QTest::keyClick(cof->view(), Qt::Key_Return);
    QTRY_VERIFY(!cof->view()->isVisible());
    QCOMPARE(cof->currentData().toString(), QStringLiteral("49"));
    QCOMPARE(m_ed->dados().itens[0].CSTICMS, QStringLiteral("20"));
    QCOMPARE(m_ed->GridProd->item(0, 5)->text(), QStringLiteral("20")); // "Sit.Trib"
    QVERIFY(m_ed->alterada());
    QTest::keyClick(cof, Qt::Key_F12);
    QVERIFY(!m_ed->isVisible());
    QSqlQuery q = Database::exec(QStringLiteral("SELECT CODST2, CSTCOF FROM ") + itemDaNota(n, seq));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString().trimmed(), QStringLiteral("20"));
    QCOMPARE(q.value(1).toString().trimmed(), QStringLiteral("49"));
}

void TestEditaNFe::mascarasDeHoraEPlaca_data()
{
    QTest::addColumn<QString>("caixa");
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("mostrado");
    QTest::addColumn<QString>("gravado"); ///< empty: refused with `erro`
    QTest::addColumn<QString>("erro");
    QTest::newRow("hora") << QStringLiteral("HRESAIDA") << QStringLiteral("HRESDA") << QStringLiteral("143005")
                          << QStringLiteral("14:30:05") << QStringLiteral("14:30:05") << QString();
    // The mask skips what is not a digit: 0a7b3000 leaves 073000, shown as 07:30:00.
    QTest::newRow("hora com letras") << QStringLiteral("HRESAIDA") << QStringLiteral("HRESDA")
                                     << QStringLiteral("0a7b3000") << QStringLiteral("07:30:00")
                                     << QStringLiteral("07:30:00") << QString();
    // Four digits leave the seconds empty, which the mask tolerates while typing and the save
    // refuses.
    QTest::newRow("hora incompleta") << QStringLiteral("HRESAIDA") << QStringLiteral("HRESDA") << QStringLiteral("1430")
                                     << QStringLiteral("14:30:") << QString() << QStringLiteral("Hora de Saída inválida");
    // The mask looks at digits only, so 25:60:00 fits its pattern; the impossible time is caught
    // on saving.
    QTest::newRow("hora que não existe") << QStringLiteral("HRESAIDA") << QStringLiteral("HRESDA")
                                         << QStringLiteral("256000") << QStringLiteral("25:60:00") << QString()
                                         << QStringLiteral("Hora de Saída inválida");
    // The hyphen belongs to the mask and is not stored: ABC-1234 is saved as ABC1234.
    QTest::newRow("placa") << QStringLiteral("PLACAVEICULO") << QStringLiteral("PLCTRA") << QStringLiteral("ABC1234")
                           << QStringLiteral("ABC-1234") << QStringLiteral("ABC1234") << QString();
    QTest::newRow("placa em minúsculas") << QStringLiteral("PLACAVEICULO") << QStringLiteral("PLCTRA")
                                         << QStringLiteral("abc1234") << QStringLiteral("ABC-1234")
                                         << QStringLiteral("ABC1234") << QString();
    // Once the mask is full the extra digit has no place, and the plate stays ABC-1234.
    QTest::newRow("placa com algarismo a mais") << QStringLiteral("PLACAVEICULO") << QStringLiteral("PLCTRA")
                                                  << QStringLiteral("ABC12345") << QStringLiteral("ABC-1234")
                                                  << QStringLiteral("ABC1234") << QString();
    QTest::newRow("placa curta") << QStringLiteral("PLACAVEICULO") << QStringLiteral("PLCTRA") << QStringLiteral("AB")
                                 << QStringLiteral("AB-") << QString() << QStringLiteral("Placa do Veículo inválida");
}

// Each row types into one masked box and presses F12. Depending on erro it expects either the
// stored text or a refusal that leaves the column and the focus as they were.
void TestEditaNFe::mascarasDeHoraEPlaca()
{
    QFETCH(QString, caixa);
    QFETCH(QString, coluna);
    QFETCH(QString, digitado);
    QFETCH(QString, mostrado);
    QFETCH(QString, gravado);
    QFETCH(QString, erro);
    abre(QStringLiteral("FP"), QStringLiteral("ALT"));
    auto *e = qobject_cast<QLineEdit *>(m_ed->campo(caixa));
    QVERIFY(e);
    // Ensures the box really has a mask; without one the expectations below would be about plain
    // text.
    QVERIFY(!e->inputMask().isEmpty());
    e->setFocus();
    digita(e, digitado);
    QCOMPARE(e->text(), mostrado);
    const QString onde = QStringLiteral("SELECT COALESCE(%1, '') FROM FatPed WHERE ").arg(coluna)
                         + QString::fromLatin1(kFP.onde);
    // The value before saving, with null read as empty, is what a refused save has to leave in the
    // column.
    const QString antes = Database::scalar(onde).toString();
    if (!erro.isEmpty())
        Respostas::ok();
    QTest::keyClick(e, Qt::Key_F12);
    if (erro.isEmpty()) {
        QVERIFY(!m_ed->isVisible());
        QCOMPARE(Database::scalar(onde).toString(), gravado);
        return;
    }
    QVERIFY2(Respostas::ultima().texto().contains(erro), qPrintable(Respostas::ultima().texto()));
    QVERIFY(m_ed->isVisible());
    QCOMPARE(m_ed->focusWidget(), e);
    QCOMPARE(Database::scalar(onde).toString(), antes);
    Respostas::sim();
    m_ed->close();
}

void TestEditaNFe::placaGravadaForaDaMascaraAparece()
{
    // a plate of the new pattern, stored before: shown whole, and kept when another box is saved
    Database::exec(QStringLiteral("UPDATE FatPed SET PLCTRA = 'BRA2E19' WHERE ") + QString::fromLatin1(kFP.onde));
    abre(QStringLiteral("FP"), QStringLiteral("ALT"));
    auto *placa = qobject_cast<QLineEdit *>(m_ed->campo(QStringLiteral("PLACAVEICULO")));
    // The fifth character is a letter where the pattern ABC-1234 wants a digit, so this plate
    // would not survive being pushed through the mask.
    QCOMPARE(placa->text(), QStringLiteral("BRA2E19"));
    QWidget *esp = m_ed->campo(QStringLiteral("ESPECIE"));
    esp->setFocus();
    digita(esp, QStringLiteral("FARDO"));
    QTest::keyClick(esp, Qt::Key_F12);
    QVERIFY(!m_ed->isVisible());
    QCOMPARE(Database::scalar(QStringLiteral("SELECT PLCTRA FROM FatPed WHERE ") + QString::fromLatin1(kFP.onde)).toString(),
             QStringLiteral("BRA2E19"));
}

void TestEditaNFe::situacaoQueFaltaLevaASuaLista()
{
    // an item stored without its IPI situation: F12 names it and leaves the person on its list
    Database::exec(QStringLiteral("UPDATE FatPe2 SET CSTIPI = NULL WHERE ") + QString::fromLatin1(kFP.onde)
                   + QStringLiteral(" AND SEQPE2 = 2"));
    abre(QStringLiteral("FP"), QStringLiteral("ALT"));
    QWidget *esp = m_ed->campo(QStringLiteral("ESPECIE"));
    esp->setFocus();
    Respostas::ok();
    QTest::keyClick(esp, Qt::Key_F12);
    QVERIFY2(Respostas::ultima().texto().contains(QStringLiteral("situação tributária do IPI")),
             qPrintable(Respostas::ultima().texto()));
    QVERIFY(m_ed->isVisible());
    // The editor has to move the grid to the faulty item by itself, as nothing here selects a row.
    QCOMPARE(m_ed->dados().itens[m_ed->GridProd->currentRow()].SEQPE2, 2);
    auto *ipi = qobject_cast<QComboBox *>(m_ed->campo(QStringLiteral("ITE_CSTIPI")));
    QCOMPARE(m_ed->focusWidget(), ipi);
    // With no stored code the list shows no selection at all, instead of falling back to its first
    // entry.
    QCOMPARE(ipi->currentIndex(), -1);
    // chosen from its list, the note is saved
    QTest::keyClicks(ipi, QStringLiteral("50"));
    QTest::keyClick(ipi, Qt::Key_F12);
    QVERIFY(!m_ed->isVisible());
    QCOMPARE(Database::scalar(QStringLiteral("SELECT CSTIPI FROM ") + itemDaNota(kFP, 2)).toString(), QStringLiteral("50"));
}

void TestEditaNFe::observacoesLimitadasPelaOrigem_data()
{
    QTest::addColumn<QString>("origem");
    QTest::addColumn<int>("limite"); ///< 0: none
    QTest::newRow("fatura") << QStringLiteral("FP") << 0;
    QTest::newRow("outra nota") << QStringLiteral("FG") << 80;
    QTest::newRow("loja") << QStringLiteral("LF") << 0;
}

// Tries the limit by typing, where the surplus is dropped silently, and by pasting, where the
// whole text is refused with a message.
void TestEditaNFe::observacoesLimitadasPelaOrigem()
{
    QFETCH(QString, origem);
    QFETCH(int, limite);
    abre(origem, QStringLiteral("ALT"));
    // 85 characters, five more than the FG limit, so the cut is visible; where the limit is 0 all
    // 85 must stay.
    const QString linha = QString(85, QLatin1Char('X'));
    for (const char *nome : {"OB2FAT", "OB8FAT"}) {
        auto *obs = qobject_cast<QPlainTextEdit *>(m_ed->campo(QString::fromLatin1(nome)));
        QVERIFY(obs);
        obs->setFocus();
        obs->selectAll();
        QTest::keyClick(obs, Qt::Key_Delete);
        QTest::keyClicks(obs, linha);
        QCOMPARE(obs->toPlainText(), limite ? linha.left(limite) : linha);
    }
    auto *obs = qobject_cast<QPlainTextEdit *>(m_ed->campo(QStringLiteral("OB2FAT")));
    if (limite) {
        // a paste that would pass the limit is refused whole, with a word
        QTest::keyClick(obs, Qt::Key_Backspace);
        // After the Backspace 79 characters are left. Two more would make 81, so this paste is
        // refused and the size stays 79; the single letter pasted next makes exactly 80 and is
        // accepted.
        QApplication::clipboard()->setText(QStringLiteral("AB"));
        Respostas::ok();
        obs->paste();
        QVERIFY(Respostas::ultima().texto().contains(QStringLiteral("no máximo 80 caracteres")));
        QCOMPARE(obs->toPlainText().size(), limite - 1);
        QApplication::clipboard()->setText(QStringLiteral("A"));
        obs->paste();
        QCOMPARE(obs->toPlainText().size(), limite);
    }
    QCOMPARE(m_ed->dados().cabecalho.OB2FAT, obs->toPlainText());
    Respostas::sim();
    m_ed->close();
}

void TestEditaNFe::tipoRegistradoDaSiglaValeNoEditor()
{
    // a family's own row of the tag, registered later, is what the editor follows: its limit
    // of the observation lines and the columns it writes with the fields
    TipoNota outras;
    outras.nome = QStringLiteral("Outras (teste)");
    outras.sigla = QStringLiteral("FG");
    outras.variante = VarianteNota::NFe;
    outras.tabela = QStringLiteral("FatGer");
    // These columns, in this order, are the note's key: company, date and number, as in the
    // condition of kFG.
    outras.colunasChave = {QStringLiteral("CODEMP"), QStringLiteral("DTEGER"), QStringLiteral("NUMGER")};
    outras.colunaSituacao = QStringLiteral("SITGER");
    preencheEdicaoOutrasNFe(outras);
    // Set after preencheEdicaoOutrasNFe has filled in the family's usual editing data, so that
    // this value and the column removed next are what stays.
    outras.limiteObservacaoNFe = 40;
    // The note's total normally goes to a second column, TOTGE1, as well. Without that entry only
    // TOTGER may change, which is how the test tells which registration the editor used.
    outras.gemeasCabecalhoNFe.removeIf([](const ColunaGemeaNFe &g) { return g.coluna == QLatin1String("TOTGE1"); });
    TiposNota::registra(outras);
    // Runs on every way out, also when a failing check returns early. The kinds are registered
    // once for the whole run, so leaving this one would change the tests that follow.
    const auto remove = qScopeGuard([&] { TiposNota::remove(outras); });
    const QString antes = Database::scalar(QStringLiteral("SELECT TOTGE1 FROM FatGer WHERE ") + QString::fromLatin1(kFG.onde))
                              .toString();
    abre(QStringLiteral("FG"), QStringLiteral("ALT"));
    QCOMPARE(m_ed->tipo(), TiposNota::busca(QStringLiteral("FG"), VarianteNota::NFe));
    auto *obs = qobject_cast<QPlainTextEdit *>(m_ed->campo(QStringLiteral("OB2FAT")));
    obs->setFocus();
    obs->selectAll();
    QTest::keyClick(obs, Qt::Key_Delete);
    QTest::keyClicks(obs, QString(45, QLatin1Char('Y')));
    // 45 typed and 40 kept: the new limit applies, not the usual 80.
    QCOMPARE(obs->toPlainText(), QString(40, QLatin1Char('Y')));
    QWidget *total = m_ed->campo(QStringLiteral("VLRTOTNOT"));
    total->setFocus();
    digita(total, QStringLiteral("777,77"));
    QTest::keyClick(total, Qt::Key_F12);
    QVERIFY(!m_ed->isVisible());
    QSqlQuery q = Database::exec(QStringLiteral("SELECT TOTGER, TOTGE1, OB2GER FROM FatGer WHERE ")
                                 + QString::fromLatin1(kFG.onde));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("777.77"));
    // TOTGE1 still has its earlier value although the total next to it was changed and saved.
    QCOMPARE(q.value(1).toString(), antes);
    QCOMPARE(q.value(2).toString(), QString(40, QLatin1Char('Y')));
}

void TestEditaNFe::listaDeNotasLidaEmPaginas_data()
{
    QTest::addColumn<QString>("origem");
    QTest::newRow("outra nota") << QStringLiteral("FG");
    QTest::newRow("loja") << QStringLiteral("LF");
}

// Fills a company with more notes than one page and walks the list to its end, looking for notes
// repeated or lost where two pages meet.
void TestEditaNFe::listaDeNotasLidaEmPaginas()
{
    QFETCH(QString, origem);
    const bool fg = origem == QLatin1String("FG");
    // more notes than a page, many of one day (the page ends inside that day), and one of
    // another company that is not listed
    const int novas = TfmEditaNFeNotas::kPagina + 30;
    // The new notes share one day, so only their number can order them and the page must break
    // inside that day. The note of company 1 has a later date and would come first if the company
    // were not filtered.
    Database::exec(
        fg ? QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < %1) DO BEGIN "
                            "INSERT INTO FatGer (CODEMP, DTEGER, NUMGER, NRONFS, NOMENT) VALUES (40, "
                            "'2026-12-20', 5000 + :i, 9000 + :i, 'CLIENTE ' || :i); i = i + 1; END "
                            "INSERT INTO FatGer (CODEMP, DTEGER, NUMGER, NRONFS) VALUES (1, '2026-12-21', 6000, 1); END")
                 .arg(novas)
           : QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < %1) DO BEGIN "
                            "INSERT INTO LojFat (ID_LOJFAT, CODEMP, DTEPED, NRONFS, NOMCLI) VALUES (7000 + :i, 40, "
                            "'2026-12-20', 9000 + :i, 'CLIENTE ' || :i); i = i + 1; END "
                            "INSERT INTO LojFat (ID_LOJFAT, CODEMP, DTEPED, NRONFS) VALUES (8000, 1, '2026-12-21', 1); END")
                 .arg(novas));
    const int total = Database::scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CODEMP = 40")
                                           .arg(fg ? QStringLiteral("FatGer") : QStringLiteral("LojFat")))
                          .toInt();
    TfmEditaNFeNotas lista(*TiposNota::daEdicaoNFe(origem));
    Query *q = lista.quNotas;
    // Opening the list reads a single page; the rest is still to be fetched.
    QCOMPARE(q->recordCount(), TfmEditaNFeNotas::kPagina);
    QVERIFY(!q->isAllFetched());
    // walking down past the page reads the next one, in order, no note twice or missed
    const QString numero = fg ? QStringLiteral("NUMGER") : QStringLiteral("ID_LOJFAT");
    QList<int> vistos;
    q->first();
    while (!q->eof()) {
        // The loop never asks for a page: moving past the last row read is what fetches the next
        // one.
        vistos << q->value(numero).toInt();
        q->next();
    }
    QCOMPARE(int(vistos.size()), total);
    QCOMPARE(QSet<int>(vistos.cbegin(), vistos.cend()).size(), total);
    // Newest first: with 130 new notes, the first would be 5129 for FG and 7129 for LF.
    QCOMPARE(vistos.first(), fg ? 5000 + novas - 1 : 7000 + novas - 1);
    // Within the new notes each number is one below the previous, across the page break too. The
    // demo notes come after them and are left out of this check.
    for (int i = 1; i < novas; ++i)
        QCOMPARE(vistos[i], vistos[i - 1] - 1);
    // the editor opens on the note chosen past the first page
    q->locate(numero, fg ? 5000 : 7000);
    bool aberto = false;
    ModalRunner::enqueue([&](QDialog *d) {
        auto *ed = qobject_cast<TFrmEditNfe *>(d);
        QVERIFY(ed);
        QCOMPARE(ed->Origem, origem);
        QVERIFY(ed->carregada());
        QCOMPARE(ed->dados().cabecalho.NUMNOT, 9000);
        aberto = true;
        d->reject();
    });
    QTest::keyClick(lista.grNotas, Qt::Key_Return);
    QVERIFY(aberto);
    // Returning from the editor leaves the list on the same note.
    QCOMPARE(q->value(numero).toInt(), fg ? 5000 : 7000);
}

// The window must follow both the wheel over a box and the focus moved by keys, since the form is
// taller than the screen.
void TestEditaNFe::rolagemPelaRodaEPeloTeclado()
{
    abre(QStringLiteral("FP"), QStringLiteral("ALT"));
    QScrollBar *barra = m_ed->ScrollBox->verticalScrollBar();
    QVERIFY(barra->maximum() > 0);
    QCOMPARE(barra->value(), 0);
    QWidget *nomCli = m_ed->campo(QStringLiteral("NOMCLI"));
    const QPointF p(5, 5);
    // A delta of -120 is one notch of a common wheel towards the user. It is sent to the box,
    // which must pass it on so that the window scrolls, here by 30.
    QWheelEvent roda(p, nomCli->mapToGlobal(p), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(nomCli, &roda);
    QCOMPARE(barra->value(), 30);
    QWheelEvent volta(p, nomCli->mapToGlobal(p), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(nomCli, &volta);
    QCOMPARE(barra->value(), 0);
    // Enter and Down walk the boxes down to the observations; the window follows the focus
    QWidget *obs = m_ed->campo(QStringLiteral("OB8FAT"));
    // Translates the top left corner of the focused box into viewport coordinates; the box counts
    // as visible when that point is inside.
    const auto focoVisivel = [this] {
        QWidget *f = QApplication::focusWidget();
        QWidget *vista = m_ed->ScrollBox->viewport();
        return f && vista->rect().contains(f->mapTo(vista, QPoint(0, 0)));
    };
    for (const Qt::Key tecla : {Qt::Key_Return, Qt::Key_Down}) {
        barra->setValue(0);
        nomCli->setFocus();
        // The limit of 400 steps ends the walk if a box keeps the focus or the order never reaches
        // the observations; the comparison after the loop then fails.
        for (int i = 0; i < 400 && QApplication::focusWidget() != obs; ++i) {
            // Sent to whichever widget has the focus now, as each key press moves it on.
            QTest::keyClick(QApplication::focusWidget(), tecla);
            QVERIFY2(focoVisivel(), qPrintable(QApplication::focusWidget()->objectName()));
        }
        QCOMPARE(QApplication::focusWidget(), obs);
        QVERIFY(barra->value() > 0);
    }
    // Up goes back a box
    QTest::keyClick(obs, Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), m_ed->campo(QStringLiteral("OB7FAT")));
    if (!qEnvironmentVariableIsEmpty("QUARVEL_CAPTURAS")) {
        const QDir dir(qEnvironmentVariable("QUARVEL_CAPTURAS"));
        barra->setValue(0);
        m_ed->grab().save(dir.filePath(QStringLiteral("editor-topo.png")));
        for (int i = 1; i <= 4; ++i) {
            barra->setValue(barra->maximum() * i / 4);
            m_ed->grab().save(dir.filePath(QStringLiteral("editor-%1.png").arg(i)));
        }
    }
    m_ed->close();
    QVERIFY(!m_ed->isVisible());
}

// A missing note and an unknown origin are both accepted by Carrega without a crash and leave the
// editor empty, with carregada() false. The second load reuses the same editor.
void TestEditaNFe::notaInexistenteAbreVazia()
{
    m_ed = std::make_unique<TFrmEditNfe>();
    m_ed->Carrega(40, QStringLiteral("FG"), QDate(2026, 1, 1), QStringLiteral("ALT"), 999);
    QVERIFY(!m_ed->carregada());
    QCOMPARE(m_ed->GridProd->rowCount(), 0);
    QVERIFY(m_ed->EdDanfe->text().isEmpty());
    m_ed->Carrega(40, QStringLiteral("XX"), QDate(2026, 1, 1), QStringLiteral("ALT"), 1);
    QVERIFY(!m_ed->carregada());
}

// Goes from the list of notes to be sent to the editor through the forms the program registers, so
// the wiring between the two is tested as well.
void TestEditaNFe::abertoPelaListaDeEnvio()
{
    RegistraFormulariosFaturamento();
    RegistraFormulariosEnvio();
    // every note waiting to be sent may be altered without asking
    Database::exec(QStringLiteral("UPDATE FatPed SET LIBERA_RESP = 'S' WHERE CODEMP = 40"));
    TfmManLn7_NFE lista;
    lista.show();
    QVERIFY(lista.FatPed->recordCount() > 0);
    // Read from the list's current row, to make sure the editor opens on that note and not merely
    // on some note.
    const int nroNfs = lista.FatPed->value(QStringLiteral("NRONFS")).toInt();
    bool aberto = false;
    ModalRunner::enqueue([&aberto, nroNfs](QDialog *d) {
        auto *ed = qobject_cast<TFrmEditNfe *>(d);
        QVERIFY(ed);
        QCOMPARE(ed->Origem, QStringLiteral("FP"));
        QCOMPARE(ed->Modo, QStringLiteral("ALT"));
        QVERIFY(ed->carregada());
        QCOMPARE(ed->dados().cabecalho.NUMNOT, nroNfs);
        aberto = true;
        d->reject();
    });
    lista.AlteraNFeClick();
    // Without this flag, checks inside a handler that never ran would pass unnoticed.
    QVERIFY(aberto);
    // Clears the editor set for the list's class; it does not belong to this list object and would
    // otherwise stay set for later tests.
    TfmManLn7_NFE::DefineEditor({});
}

void TestEditaNFe::abertoPelasListasDeNotas_data()
{
    QTest::addColumn<QString>("origem");
    QTest::addColumn<int>("nota");
    QTest::newRow("outra nota") << QStringLiteral("FG") << 4201;
    QTest::newRow("loja") << QStringLiteral("LF") << 4301;
}

void TestEditaNFe::abertoPelasListasDeNotas()
{
    QFETCH(QString, origem);
    // Inside this test the name hides the helper function nota; here it is the expected NF-e
    // number.
    QFETCH(int, nota);
    TfmEditaNFeNotas lista(*TiposNota::daEdicaoNFe(origem));
    QVERIFY(lista.quNotas->recordCount() >= 1);
    if (!qEnvironmentVariableIsEmpty("QUARVEL_CAPTURAS")) {
        lista.show();
        lista.grab().save(QDir(qEnvironmentVariable("QUARVEL_CAPTURAS")).filePath(QStringLiteral("notas-%1.png").arg(origem)));
    }
    bool aberto = false;
    ModalRunner::enqueue([&](QDialog *d) {
        auto *ed = qobject_cast<TFrmEditNfe *>(d);
        QVERIFY(ed);
        QCOMPARE(ed->Origem, origem);
        QCOMPARE(ed->Modo, QStringLiteral("VISU"));
        QVERIFY(ed->carregada());
        QCOMPARE(ed->dados().cabecalho.NUMNOT, nota);
        aberto = true;
        d->reject();
    });
    lista.bVisualizar->click();
    QVERIFY(aberto);
}

void TestEditaNFe::validaReferencia_data()
{
    QTest::addColumn<ReferenciaNFe>("ref");
    QTest::addColumn<QString>("erro");
    // The fields are given by position, eleven in all: the id, then the NF-e group from the key to
    // the state code, then the four coupon fields. A field added in the middle of the struct would
    // shift these values.
    const ReferenciaNFe nfeOk{0, chaveValida(k43), QStringLiteral("11222333000181"), QStringLiteral("55"),
                              QStringLiteral("0"), QStringLiteral("1501"), QStringLiteral("35"), {}, {}, {}, {}};
    const ReferenciaNFe cupomOk{0, {}, {}, {}, {}, {}, {}, QStringLiteral("2D"), QStringLiteral("1"),
                                QStringLiteral("000123"), QStringLiteral("1")};
    QTest::newRow("nfe valida, serie 0") << nfeOk << QString();
    QTest::newRow("cupom valido") << cupomOk << QString();
    // Each refused row starts again from a valid reference and spoils one field, so the message
    // can be about that field only.
    ReferenciaNFe r = nfeOk;
    r.MODELO = QStringLiteral("0");
    QTest::newRow("modelo 0") << r << QStringLiteral("Modelo é um campo obrigatório");
    r = nfeOk;
    r.CODUF = QString();
    QTest::newRow("uf vazia") << r << QStringLiteral("Código da UF é um campo obrigatório");
    r = nfeOk;
    // Series 0 is valid, as the first row shows, so the check must refuse negative numbers without
    // treating 0 as missing.
    r.SERIE = QStringLiteral("-1");
    QTest::newRow("serie negativa") << r << QStringLiteral("Série é um campo obrigatório");
    r = nfeOk;
    // Blanks alone count as not filled in.
    r.CNPJ = QStringLiteral("  ");
    QTest::newRow("sem cnpj") << r << QStringLiteral("CNPJ/CPF é um campo obrigatório");
    r = nfeOk;
    r.NFE_REF = k43;
    QTest::newRow("chave de 43") << r << QStringLiteral("deve conter 44 caracteres");
    r = nfeOk;
    // One more than the right digit, modulo 10, is wrong in every case: 3 becomes 4 and 9 becomes
    // 0.
    r.NFE_REF = k43 + QString::number((DigitoMod11(k43).toInt() + 1) % 10);
    QTest::newRow("digito errado") << r << QStringLiteral("dígito verificador inválido");
    r = nfeOk;
    // The length is still 44, so it is the digits check and not the length check that refuses it.
    r.NFE_REF = QStringLiteral("A") + chaveValida(k43).mid(1);
    QTest::newRow("letra na chave") << r << QStringLiteral("somente números");
    r = cupomOk;
    // Five digits where the valid coupon has six; the message is the same as for an empty field.
    r.NUM_COO = QStringLiteral("12345");
    QTest::newRow("coo de 5") << r << QStringLiteral("Nro do COO é um campo obrigatório");
    r = cupomOk;
    r.MODELO_ECF.clear();
    QTest::newRow("cupom sem modelo") << r << QStringLiteral("O modelo do Documento Fiscal");
    // Both groups are filled in and the NF-e half is valid, yet the reference is refused: the
    // coupon half is checked too, and its COO has two digits.
    ReferenciaNFe ambos = nfeOk;
    ambos.NUM_ECF = QStringLiteral("1");
    ambos.NUM_COO = QStringLiteral("12");
    ambos.MODELO_ECF = QStringLiteral("2D");
    QTest::newRow("os dois grupos passam") << ambos << QStringLiteral("Nro do COO");
    QTest::newRow("nada") << ReferenciaNFe() << QStringLiteral("Há campos de Preenchimento Obrigatório");
}

void TestEditaNFe::validaReferencia()
{
    QFETCH(ReferenciaNFe, ref);
    QFETCH(QString, erro);
    // No value means the reference is valid; otherwise it holds the message for the person.
    const std::optional<QString> r = ReferenciasNFe::valida(ref);
    if (erro.isEmpty())
        QVERIFY2(!r, qPrintable(r.value_or(QString())));
    else {
        QVERIFY(r);
        QVERIFY2(r->contains(erro), qPrintable(*r));
    }
}

// Takes the dialog through its states: Consulta, Inclusao while a new reference is typed, Edicao
// once an existing one is changed, and back to Consulta when Concluir accepts it.
void TestEditaNFe::referenciasIncluidasEExcluidas()
{
    TfmManListaNFeRef dlg;
    dlg.Abre(40, kFG.data, kFG.numRes);
    QCOMPARE(dlg.DBGrid1->rowCount(), 0);
    QVERIFY(dlg.btnIncluir->isEnabled());
    QVERIFY(!dlg.btnConcluir->isEnabled());
    QVERIFY(!dlg.btnExclui->isEnabled());

    // an NF-e key, typed; a wrong check digit first
    dlg.btnIncluir->click();
    QCOMPARE(dlg.estado(), TfmManListaNFeRef::Estado::Inclusao);
    QVERIFY(!dlg.btnIncluir->isEnabled());
    Respostas::ok();
    // Called directly because a click on a disabled button does nothing, and the refusal inside
    // the handler is what is tested.
    dlg.btnIncluirClick();
    QCOMPARE(Respostas::ultima().texto(), QStringLiteral("Há um registro em processo de edição."));
    QTest::keyClicks(dlg.DBEdit5, QStringLiteral("1501"));
    QTest::keyClicks(dlg.edSerie, QStringLiteral("1"));
    QTest::keyClicks(dlg.DBEdit7, QStringLiteral("55"));
    QTest::keyClicks(dlg.DBEdit8, QStringLiteral("35"));
    QTest::keyClicks(dlg.DBEdit9, QStringLiteral("11222333000181"));
    QTest::keyClicks(dlg.DBEdit10, k43 + QString::number((DigitoMod11(k43).toInt() + 1) % 10));
    Respostas::ok();
    dlg.btnConcluir->click();
    QCOMPARE(Respostas::ultima().titulo, QStringLiteral("Validação"));
    QVERIFY(Respostas::ultima().texto().contains(QStringLiteral("dígito verificador")));
    // The refused reference was not stored, and the dialog keeps its fields, so only the key has
    // to be typed again below.
    QCOMPARE(Database::scalar(QStringLiteral("SELECT COUNT(*) FROM FATGER_REF")).toInt(), 0);
    dlg.DBEdit10->clear();
    QTest::keyClicks(dlg.DBEdit10, chaveValida(k43));
    dlg.btnConcluir->click();
    QCOMPARE(dlg.estado(), TfmManListaNFeRef::Estado::Consulta);
    QCOMPARE(Database::scalar(QStringLiteral("SELECT NFE_REF FROM FATGER_REF WHERE CODEMP = 40 AND DTEGER = "
                                             "'2026-12-13' AND ID_FATGER = 1"))
                 .toString(),
             chaveValida(k43));

    // two coupons: the print type comes from the NF-e program's settings, written when missing
    const QString ini = Paths::settingsFile(QStringLiteral("NFeQuarvel2.ini"));
    // Confirms that the setting is absent at first; otherwise the value found after the coupons
    // would not show that the dialog wrote it.
    QVERIFY(IniFile(ini).readString(QStringLiteral("Geral"), QStringLiteral("ModeloImpressao")).isEmpty());
    // The coupons differ only in their COO, which later shows whether a deletion is limited to one
    // row. Model and print type are not typed: the dialog supplies 2D and 1.
    for (const char *coo : {"000111", "000222"}) {
        dlg.btnIncluir->click();
        QTest::keyClicks(dlg.edNroEcf, QStringLiteral("7"));
        QTest::keyClicks(dlg.edNroCoo, QString::fromLatin1(coo));
        dlg.btnConcluir->click();
        QCOMPARE(dlg.estado(), TfmManListaNFeRef::Estado::Consulta);
    }
    QCOMPARE(IniFile(ini).readString(QStringLiteral("Geral"), QStringLiteral("ModeloImpressao")), QStringLiteral("1"));
    QCOMPARE(Database::scalar(QStringLiteral("SELECT COUNT(*) FROM FATGER_REF WHERE NUM_ECF = '7' AND MODELO_ECF = '2D' "
                                             "AND TIPO_IMPRESSAO_ECF = '1'"))
                 .toInt(),
             2);
    // This grid shows the key and both coupons, so the first coupon is row 1 and the second row 2.
    QCOMPARE(dlg.DBGrid2->rowCount(), 3);

    // deleting the second coupon deletes that one only
    dlg.DBGrid2->setCurrentCell(2, 0);
    // The boxes follow the selected row; checking this first makes sure the right coupon is about
    // to be deleted.
    QCOMPARE(dlg.edNroCoo->text(), QStringLiteral("000222"));
    Respostas::sim();
    dlg.btnExclui->click();
    QCOMPARE(Respostas::ultima().titulo, QStringLiteral("Confirmação de exclusão"));
    QCOMPARE(Database::scalar(QStringLiteral("SELECT COUNT(*) FROM FATGER_REF")).toInt(), 2);
    QCOMPARE(Database::scalar(QStringLiteral("SELECT COUNT(*) FROM FATGER_REF WHERE NUM_COO = '000111'")).toInt(), 1);

    // an edit of the first coupon changes that row
    dlg.DBGrid2->setCurrentCell(1, 0);
    dlg.edNroCoo->selectAll();
    QTest::keyClicks(dlg.edNroCoo, QStringLiteral("000333"));
    // Typing into a box is enough to enter editing; no button is pressed for it.
    QCOMPARE(dlg.estado(), TfmManListaNFeRef::Estado::Edicao);
    dlg.btnConcluir->click();
    QCOMPARE(Database::scalar(QStringLiteral("SELECT COUNT(*) FROM FATGER_REF WHERE NUM_COO = '000333'")).toInt(), 1);
    // Still two rows: the edit replaced the coupon instead of adding one.
    QCOMPARE(Database::scalar(QStringLiteral("SELECT COUNT(*) FROM FATGER_REF")).toInt(), 2);
}

void TestEditaNFe::referenciaPertenceANota()
{
    ReferenciaNFe r{0, {}, {}, {}, {}, {}, {}, QStringLiteral("2D"), QStringLiteral("1"), QStringLiteral("000123"),
                    QStringLiteral("1")};
    // Id 0 asks for a new row, and the id it received is written back into r, which the later
    // calls rely on.
    ReferenciasNFe::grava(40, kFG.data, kFG.numRes, r);
    QVERIFY(r.ID_REF > 0);
    QCOMPARE(ReferenciasNFe::lista(40, kFG.data, kFG.numRes).size(), 1);
    // The same company and number a year earlier is another note: the date is part of the key.
    QCOMPARE(ReferenciasNFe::lista(40, kFG.data.addYears(-1), kFG.numRes).size(), 0);
    QCOMPARE(ReferenciasNFe::lista(41, kFG.data, kFG.numRes).size(), 0);
    // a note that does not exist takes no reference
    ReferenciaNFe s = r;
    // Back to 0 so that this is an insertion. With the copied id it would be an update of the
    // existing row, and the missing note would not be what is tested.
    s.ID_REF = 0;
    QVERIFY_THROWS_EXCEPTION(DbError, ReferenciasNFe::grava(40, kFG.data, 999, s));
    // a row deleted meanwhile is reported
    ReferenciasNFe::exclui(r);
    // r still carries the id of the row just deleted, so neither deleting nor updating finds it,
    // and both must say so instead of passing silently.
    QVERIFY_THROWS_EXCEPTION(DbError, ReferenciasNFe::exclui(r));
    QVERIFY_THROWS_EXCEPTION(DbError, ReferenciasNFe::grava(40, kFG.data, kFG.numRes, r));
}

// A reference changed by another desk after this one read it: the columns this desk changes are
// written alone, so the other desk's change stays; a column both changed is reported.
void TestEditaNFe::referenciaMudadaPorOutraMesa()
{
    ReferenciaNFe r{0, {}, {}, {}, {}, {}, {}, QStringLiteral("2D"), QStringLiteral("1"), QStringLiteral("000123"),
                    QStringLiteral("1")};
    ReferenciasNFe::grava(40, kFG.data, kFG.numRes, r);
    // The row as this desk read it. It is passed along when saving, as the basis for telling which
    // columns were changed here.
    const ReferenciaNFe lido = ReferenciasNFe::lista(40, kFG.data, kFG.numRes).constFirst();
    const QVariantMap id{{QStringLiteral("ID"), r.ID_REF}};
    Database::exec(QStringLiteral("UPDATE FATGER_REF SET NUM_COO = '000999' WHERE ID_REF = :ID"), id);
    ReferenciaNFe meu = lido;
    meu.NUM_ECF = QStringLiteral("2");
    // Compared with lido only NUM_ECF differs, so NUM_COO is not written and keeps the other
    // desk's 000999.
    ReferenciasNFe::grava(40, kFG.data, kFG.numRes, meu, &lido);
    QCOMPARE(Database::scalar(QStringLiteral("SELECT NUM_COO FROM FATGER_REF WHERE ID_REF = :ID"), id).toString(),
             QStringLiteral("000999"));
    QCOMPARE(Database::scalar(QStringLiteral("SELECT NUM_ECF FROM FATGER_REF WHERE ID_REF = :ID"), id).toString(),
             QStringLiteral("2"));
    ReferenciaNFe outro = lido;
    outro.NUM_COO = QStringLiteral("000555");
    // Here both sides changed the same column: read as 000123, now 000999 in the table, and 000555
    // wanted. The save must fail and leave 000999.
    QVERIFY_THROWS_EXCEPTION(UpdateConflictError, ReferenciasNFe::grava(40, kFG.data, kFG.numRes, outro, &lido));
    QCOMPARE(Database::scalar(QStringLiteral("SELECT NUM_COO FROM FATGER_REF WHERE ID_REF = :ID"), id).toString(),
             QStringLiteral("000999"));
    // Deleting the reference as this desk read it: the other desk's correction is not deleted
    // with it; as it is now, it goes.
    QVERIFY_THROWS_EXCEPTION(UpdateConflictError, ReferenciasNFe::exclui(lido));
    QCOMPARE(Database::scalar(QStringLiteral("SELECT COUNT(*) FROM FATGER_REF WHERE ID_REF = :ID"), id).toInt(), 1);
    // Read again just before deleting, so it matches the row as it stands and the deletion goes
    // through.
    ReferenciasNFe::exclui(ReferenciasNFe::lista(40, kFG.data, kFG.numRes).constFirst());
    QCOMPARE(Database::scalar(QStringLiteral("SELECT COUNT(*) FROM FATGER_REF WHERE ID_REF = :ID"), id).toInt(), 0);
}

void TestEditaNFe::configuracaoNaoGravavelEAvisada()
{
    // a folder where the settings file should be: nothing can be written there
    const QString ini = Paths::settingsFile(QStringLiteral("NFeQuarvel2.ini"));
    // A file of that name has to go first, because a folder cannot be created over it.
    QFile::remove(ini);
    QVERIFY(QDir().mkpath(ini));
    QString aviso;
    // The default is returned even though it could not be stored; the failure is reported only
    // through aviso.
    QCOMPARE(ReferenciasNFe::tipoImpressao(&aviso), QStringLiteral("1"));
    QVERIFY(aviso.contains(QStringLiteral("Não foi possível gravar")));
    // The folder must be gone before the settings can be written as a file. The value 2 then shows
    // that a stored setting is read and the default not forced.
    QDir(ini).removeRecursively();
    IniFile(ini).writeString(QStringLiteral("Geral"), QStringLiteral("ModeloImpressao"), QStringLiteral("2"));
    aviso.clear();
    QCOMPARE(ReferenciasNFe::tipoImpressao(&aviso), QStringLiteral("2"));
    QVERIFY(aviso.isEmpty());
}

// Picks a key with F2 from the company's stored notes. The expected list is built by a query of
// its own, and the search dialog must agree with it in number and order.
void TestEditaNFe::chaveEscolhidaPeloF2()
{
    // a key of another company's note is not offered
    Database::exec(QStringLiteral("UPDATE FatPed SET SEQNFE = '35261211222333000181550010000000011000000010' "
                                  "WHERE CODEMP = 1 AND NRONFS = (SELECT MIN(NRONFS) FROM FatPed WHERE CODEMP = 1)"));
    QSqlQuery q = Database::exec(QStringLiteral("SELECT NRONFS, SEQNFE FROM FatPed WHERE CODEMP = 40 AND SEQNFE > '' "
                                                "ORDER BY DTEFAT DESC, NRONFS DESC"));
    QList<QPair<int, QString>> chaves;
    while (q.next())
        chaves.append({q.value(0).toInt(), q.value(1).toString().trimmed()});
    // At least two are needed, since Down moves to the second.
    QVERIFY(chaves.size() >= 2);

    TfmManListaNFeRef dlg;
    dlg.Abre(40, kFG.data, kFG.numRes);
    dlg.PageControl1->setCurrentIndex(0);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    dlg.DBEdit10->setFocus();
    // The hint about F2 goes with the focus being in the key box.
    QCOMPARE(dlg.StatusBar1->text(), QStringLiteral("F2 - Buscar Chave entre as NFE cadastradas."));
    // the newest first; Down and Enter take the second
    ModalRunner::enqueue([&](QDialog *d) {
        auto *psq = qobject_cast<Pesquisa::Dialogo *>(d);
        QVERIFY(psq);
        // The count equals company 40's keys alone, so the key given to a company 1 note above is
        // not among them.
        QCOMPARE(psq->consulta->recordCount(), int(chaves.size()));
        QCOMPARE(psq->consulta->value(QStringLiteral("NRONFS")).toInt(), chaves[0].first);
        QTest::keyClick(psq->focusWidget(), Qt::Key_Down);
        QCOMPARE(psq->consulta->value(QStringLiteral("NRONFS")).toInt(), chaves[1].first);
        if (!qEnvironmentVariableIsEmpty("QUARVEL_CAPTURAS"))
            psq->grab().save(QDir(qEnvironmentVariable("QUARVEL_CAPTURAS")).filePath(QStringLiteral("chaves.png")));
        QTest::keyClick(psq->focusWidget(), Qt::Key_Return);
    });
    QTest::keyClick(dlg.DBEdit10, Qt::Key_F2);
    QCOMPARE(ModalRunner::pending(), 0);
    QCOMPARE(dlg.DBEdit10->text(), chaves[1].second);
    // The chosen key starts a new reference by itself, without the button for including one.
    QCOMPARE(dlg.estado(), TfmManListaNFeRef::Estado::Inclusao);
    QVERIFY(dlg.btnConcluir->isEnabled());
    QCOMPARE(dlg.DBGrid1->rowCount(), 1); // the reference being typed has its row
    if (!qEnvironmentVariableIsEmpty("QUARVEL_CAPTURAS"))
        dlg.grab().save(QDir(qEnvironmentVariable("QUARVEL_CAPTURAS")).filePath(QStringLiteral("referencia-f2.png")));
    QCOMPARE(dlg.focusWidget(), dlg.DBEdit10);
    // Esc in the list leaves the box as it was
    ModalRunner::enqueue([](QDialog *d) { QTest::keyClick(d, Qt::Key_Escape); });
    QTest::keyClick(dlg.DBEdit10, Qt::Key_F2);
    // Cancelling must not clear the key chosen before.
    QCOMPARE(dlg.DBEdit10->text(), chaves[1].second);
    dlg.btnFecha->click();
}

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// below for its slots to be known to Qt.
QUARVEL_TEST_MAIN(TestEditaNFe)
#include "tst_editanfe.moc"
