// The dispatch manifest: the browser's filters over the three families, the volume lines typed
// by keys in the entry, the observation, and both print layouts read back from PDF.

#include <memory>

#include <poppler-qt6.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "Respostas.h"
#include "SegundaConexao.h"
#include "ListaTeste.h"
#include "Teclado.h"
#include "TestDatabase.h"
#include "cancellation/MinutaDespacho.h"
#include "cancellation/RegistroCancelamento.h"
#include "cancellation/TfmManDes.h"
#include "cancellation/TfmManLn6.h"
#include "frame/TfmPreview.h"
#include "controls/FocusColor.h"
#include "lookup/TfmPesquisaEntidade.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/report/ReportViewer.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/ModalRunner.h"
#include "services/ContextoLogin.h"
#include "services/Globais.h"

using namespace MinutaDespacho;

namespace {

using teclado::ativa;
using teclado::tecla;

// Company 1. On 10 Nov 2026 three notes numbered 500, one of each family (commercial to client
// 101, other-type to client 102 in RJ, RMA to supplier 50 in PR); commercial 503 of order 702 to
// client 105 and seller 4 in MG on 12 Nov (registered carrier 7); RMA 504 to supplier 51; and
// commercial notes that never qualify: 501 not sent, 502 cancelled.
const char *const FIXTURE = R"sql(
INSERT INTO GerEmp (CODEMP, APEEMP, NOMEMP, SIGUFE, CODFIL) VALUES (1, 'MATRIZ', 'Matriz de Teste', 'SP', 0);
INSERT INTO GerUsu (CODUSU, LOGUSU, NOMUSU, CODEMP, CODGUS) VALUES (7, 'MINUTA', 'Minuta Teste', 1, 1);
INSERT INTO FinVen (CODVEN, APEVEN, NOMVEN) VALUES (2, 'MARCOS', 'Marcos Pereira');
INSERT INTO FinVen (CODVEN, APEVEN, NOMVEN) VALUES (3, 'ANA', 'Ana Souza');
INSERT INTO FinVen (CODVEN, APEVEN, NOMVEN) VALUES (4, 'JOAO', 'Joao Lima');
INSERT INTO FinCli (CODCLI, NOMCLI, APECLI, CGCCLI, INSCLI, PT1CLI, FO1CLI) VALUES (101, 'CLIENTE PAULISTA LTDA', 'PAULISTA', '12345678000195', '111222333', '19', '3232-1000');
INSERT INTO FinCli (CODCLI, NOMCLI, APECLI) VALUES (102, 'CLIENTE CARIOCA LTDA', 'CARIOCA');
INSERT INTO FinCli (CODCLI, NOMCLI, APECLI) VALUES (105, 'CLIENTE MINEIRO LTDA', 'MINEIRO');
INSERT INTO FinFor (CODFOR, NOMFOR, APEFOR, PRTFOR, FONFOR) VALUES (50, 'FORNECEDOR PARANAENSE', 'PARANA', '41', '3030-2020');
INSERT INTO FinFor (CODFOR, NOMFOR, APEFOR) VALUES (51, 'OUTRO FORNECEDOR', 'OUTRO');
INSERT INTO FinTra (CODTRA, NOMTRA, TENTRA, ENDTRA, NUMTRA, CIDTRA, SIGUFE, PRTTRA, FONTRA, CGCTRA) VALUES (7, 'TRANSPORTADORA CADASTRADA', 'AV.', 'BRASIL', '900', 'SAO PAULO', 'SP', '11', '5555-1234', '11222333000181');
INSERT INTO EstUnd (CODUND, NOMUND) VALUES ('CX', 'CAIXA');
INSERT INTO FatPed (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, DTEFAT, NRONFS, SITFAT, ENVNFE, FLGNFE, CODCLI, CODVEN, UFEFAT, FRTFAT, ID_FRETE, TRASDA, NOMTRA, TENTRA, ENDTRA, NUMTRA, CIDTRA, UFETRA, TENCLI, ENDCLI, NUMCLI, BAICLI, CIDCLI, UFECLI) VALUES (1, '2026-11-01', 701, 1, 1, '2026-11-10', 500, 'Faturado', 'Sim', 'Sim', 101, 2, 'SP', 'CIF', 0, 0, 'TRANSPORTES DIGITADOS', 'R.', 'DAS FLORES', '10', 'CAMPINAS', 'SP', 'R.', 'DO CLIENTE', '55', 'CENTRO', 'CAMPINAS', 'SP');
INSERT INTO FatPed (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, DTEFAT, NRONFS, SITFAT, ENVNFE, FLGNFE, CODCLI, CODVEN, UFEFAT, ID_FRETE) VALUES (1, '2026-11-01', 701, 2, 1, '2026-11-10', 501, 'Faturado', 'Nao', 'Sim', 101, 2, 'SP', 0);
INSERT INTO FatPed (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, DTEFAT, NRONFS, SITFAT, ENVNFE, FLGNFE, CODCLI, CODVEN, UFEFAT, ID_FRETE) VALUES (1, '2026-11-01', 701, 3, 1, '2026-11-10', 502, 'Cancelado', 'Sim', 'Sim', 101, 2, 'SP', 0);
INSERT INTO FatPed (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, DTEFAT, NRONFS, SITFAT, ENVNFE, FLGNFE, CODCLI, CODVEN, UFEFAT, ID_FRETE, TRASDA, TEFCLI, ENFCLI, NRFCLI, BAFCLI, CIFCLI, UFFCLI) VALUES (1, '2026-11-02', 702, 1, 1, '2026-11-12', 503, 'Faturado', 'Sim', 'Sim', 105, 4, 'MG', 2, 7, 'AV.', 'AFONSO PENA', '1000', 'FUNCIONARIOS', 'BELO HORIZONTE', 'MG');
INSERT INTO FatGer (CODEMP, DTEGER, NUMGER, SITGER, DTEFAT, NRONFS, FLGNFE, ENVNFE, CODCLI, CODVEN, UFEGER, ID_FRETE) VALUES (1, '2026-11-09', 9001, 'Faturado', '2026-11-10', 500, 'Nao', 'Sim', 102, 3, 'RJ', 9);
INSERT INTO CmpNfs (CODEMP, DTENFS, SEQNFS, ID_CMPNFS, SITNFS, DTEFAT, NRONFS, ENVNFE, CODFOR, UFENFS, FRTNFS, TIPFRT) VALUES (1, '2026-11-08', 1, 5, 'Faturado', '2026-11-10', 500, 'Sim', 50, 'PR', 'FOB', '1');
INSERT INTO CmpNfs (CODEMP, DTENFS, SEQNFS, ID_CMPNFS, SITNFS, DTEFAT, NRONFS, ENVNFE, CODFOR, UFENFS, FRTNFS) VALUES (1, '2026-11-08', 2, 2, 'Faturado', '2026-11-12', 504, 'Sim', 51, 'PR', 'CIF');
)sql";

// The three notes numbered 500 share this date and company, so only the family tells their keys
// apart. A query that leaves the family out mixes them, which is what several tests below look
// for.
const QDate kDia(2026, 11, 10);
const Chave kFP500{1, Comercial, kDia, 500};
const Chave kFG500{1, OutrosTipos, kDia, 500};
const Chave kCN500{1, Rma, kDia, 500};

QVariant valor(const QString &sql, const QVariantMap &p = {}) { return Database::scalar(sql, p); }
Decimal dec(const char *t) { return *Decimal::fromC(QString::fromLatin1(t)); }

// Counts with the whole key, family included, straight from the table: it shows what was written,
// whatever the entry's grid displays.
int linhasDe(const Chave &k)
{
    return valor(QStringLiteral("Select Count(*) From FatDes Where CodEmp = :E and TipDes = :T and DteFat = :D and NroNfs = :N"),
                 {{"E", k.codEmp}, {"T", k.tip}, {"D", k.dteFat}, {"N", k.nroNfs}})
        .toInt();
}

/// Types into the focused box (what is there selected first, as Enter leaves it).
void digitaNoFoco(const QString &texto)
{
    // The focused widget is asked for anew each time, since Enter moves the focus. A failed
    // QVERIFY here leaves only this helper, not the test that called it.
    QWidget *w = QApplication::focusWidget();
    QVERIFY(w);
    // Selecting all first makes the new text replace the old. An empty text sends no keys, so the
    // box then keeps what it had.
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w, texto);
}

/// One line typed box by box, Enter after each.
void digitaLinha(const QStringList &caixas)
{
    // Expects the focus on the line's first box. The order is quantity, unit, contents, weight,
    // net weight; Enter in the last one writes the line, so a shorter list leaves the line still
    // being typed.
    for (const QString &c : caixas) {
        digitaNoFoco(c);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
}

// What the print puts in the manifest's heading. It is built here by hand so that layouts can look
// for known texts, such as the company's phone.
ContextoLogin login()
{
    ContextoLogin c;
    c.codEmp = 1;
    c.apeEmp = QStringLiteral("MATRIZ");
    c.nomEmp = QStringLiteral("Matriz de Teste");
    c.endEmp = QStringLiteral("Rua A,1 - Centro");
    c.cidEmp = QStringLiteral("Campinas");
    c.cidUfCepEmp = QStringLiteral("Campinas - SP 13000-000");
    c.foneEmp = QStringLiteral("(19) 4000-1000");
    c.foneUsu.clear(); // the user has no phone of their own
    return c;
}

// Reads the manifest back from a real PDF file, so the tests see what was drawn and not just what
// was asked for. A failure to write or load returns an empty text, which makes the callers'
// contains checks fail.
QString textoPdf(const ReportDocument &doc)
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("minuta.pdf"));
    if (!doc.writePdf(arquivo))
        return {};
    // Declared after dir, so the document is released before the temporary directory is removed.
    std::unique_ptr<Poppler::Document> pdf = Poppler::Document::load(arquivo);
    if (!pdf)
        return {};
    QString t;
    // A null rectangle asks Poppler for the text of the whole page; a line break parts the pages.
    for (int i = 0; i < pdf->numPages(); ++i)
        t += pdf->page(i)->text(QRectF()) + QLatin1Char('\n');
    return t;
}

} // namespace

// Every test and data row gets a fresh database from init. Most go through abreLista or
// abreEntrada to reach the forms, while the print tests call impressao directly and read its
// texts.
class TestMinutaDespacho : public QObject
{
    Q_OBJECT
private slots:
    // Runs once, ahead of all the tests.
    void initTestCase() { registraCancelamento(); }
    void init();
    void cleanup();

    void filtros_data();
    void filtros();
    void ordemPorCliente();
    void linhasPorTeclas();
    void linhaIncompleta_data();
    void linhaIncompleta();
    void exclusaoPedeODireito();
    void unidadePelaPesquisa();
    void notaSemLinhasEscDeixaGradeVazia();
    void observacaoEImpressao();
    void f5ImprimeDaLista();
    void fechaSemObservacaoPergunta();
    void f4NaListaDaAsTeclasAEntrada();
    void layouts_data();
    void layouts();
    void frete_data();
    void frete();
    void nomeCentralizado_data();
    void nomeCentralizado();
    void notaQueNaoQualificaNaoImprime();
    void transportadoraCadastrada();

private:
    TfmManLn6 *abreLista();
    TfmManDes *abreEntrada(const Chave &k);
    std::unique_ptr<TestDatabase> m_db;
    // Follows the form's life: f4NaListaDaAsTeclasAEntrada deletes the list itself, and cleanup
    // then finds a null pointer here instead of a stale one.
    QPointer<TfmManLn6> m_lista;
};

void TestMinutaDespacho::init()
{
    // "MINUTA" is the login name of the user the fixture inserts.
    m_db = listaTeste::inicia<TfmManLn6>(FIXTURE, QStringLiteral("MINUTA"));
}

void TestMinutaDespacho::cleanup()
{
    // Entries are deleted before the list and the database are torn down. The loop relies on a
    // deleted entry no longer being reported by entradaAberta.
    listaTeste::encerra(m_lista, m_db, [] {
        while (TfmManDes *e = TfmManLn6::entradaAberta()) {
            e->Concluido = QStringLiteral("S");
            delete e;
        }
    });
}

// Keeps the form in m_lista so that cleanup can end it even when a test stops halfway on a failed
// check.
TfmManLn6 *TestMinutaDespacho::abreLista()
{
    m_lista = new TfmManLn6;
    m_lista->show();
    return m_lista;
}

// Goes the clerk's way to the entry of one note: filter, select, F4. Returns null when the list
// does not stand on that note or no entry opened, so callers verify the result.
TfmManDes *TestMinutaDespacho::abreEntrada(const Chave &k)
{
    TfmManLn6 *l = abreLista();
    // Both dates are emptied so that the note number and the family alone decide what is listed.
    l->EdPsqDtfRes1->clear();
    l->EdPsqDtfRes2->clear();
    l->EdPsqNroNfs->setText(QString::number(k.nroNfs));
    // Number 500 exists in all three families, so exactly one box is ticked to leave a single
    // note.
    l->cbComercial->setChecked(k.tip == Comercial);
    l->cbOutros->setChecked(k.tip == OutrosTipos);
    l->cbRma->setChecked(k.tip == Rma);
    QTest::mouseClick(l->bSelecionar, Qt::LeftButton);
    // Without this check F4 would open the entry of whichever note came first, and the test would
    // go on with the wrong one.
    if (chaveDe(*l->FatPed) != k)
        return nullptr;
    tecla(l->grPed, Qt::Key_F4);
    TfmManDes *e = TfmManLn6::entradaAberta();
    if (e)
        ativa(e);
    return e;
}

// ---- the browser

void TestMinutaDespacho::filtros_data()
{
    // The last column lists the notes expected as family code plus number, FP500 for commercial
    // note 500. Its order within the row does not matter, as the test sorts before comparing.
    QTest::addColumn<QString>("familias"); // P commercial, G other-type, R RMA
    QTest::addColumn<QString>("numRes");
    QTest::addColumn<QString>("nroNfs");
    QTest::addColumn<QString>("codCli");
    QTest::addColumn<QString>("codVen");
    QTest::addColumn<QString>("codFor");
    QTest::addColumn<QString>("ufe");
    QTest::addColumn<QString>("de");
    QTest::addColumn<QString>("ate");
    QTest::addColumn<QString>("lista");

    // With no family ticked the list is empty, even though no other filter is set.
    QTest::newRow("nenhuma familia") << "" << "" << "" << "" << "" << "" << "" << "" << "" << "";
    // Notes 501 and 502 fall in the same period and stay out, the first not sent and the second
    // cancelled.
    QTest::newRow("comercial no periodo") << "P" << "" << "" << "" << "" << "" << "" << "10/11/2026" << "12/11/2026"
                                           << "FP500 FP503";
    QTest::newRow("tres familias no dia") << "PGR" << "" << "" << "" << "" << "" << "" << "10/11/2026" << "10/11/2026"
                                          << "CN500 FG500 FP500";
    // The order number narrows the commercial notes only: 503, of order 702, drops out, while the
    // other-type note and both RMA notes stay.
    QTest::newRow("pedido lista as outras familias") << "PGR" << "701" << "" << "" << "" << "" << "" << "" << ""
                                                     << "CN500 CN504 FG500 FP500";
    // RMA notes go to suppliers, so the client leaves CN500 and CN504 alone; of the other two
    // families only FG500 is client 102's.
    QTest::newRow("cliente nao filtra RMA") << "PGR" << "" << "" << "102" << "" << "" << "" << "" << ""
                                            << "CN500 FG500 CN504";
    // The reverse of the client: supplier 51 takes CN500 off the list and touches nothing in the
    // other families.
    QTest::newRow("fornecedor so filtra RMA") << "PGR" << "" << "" << "" << "" << "51" << "" << "" << ""
                                              << "FG500 FP500 FP503 CN504";
    // Of the notes in these two families only FP503 is seller 4's; FG500 belongs to seller 3 and
    // FP500 to seller 2.
    QTest::newRow("vendedor") << "PG" << "" << "" << "" << "4" << "" << "" << "" << "" << "FP503";
    // The state filters all three families: the commercial notes go to SP and MG and the RMA ones
    // to PR, so RJ leaves FG500.
    QTest::newRow("estado de destino") << "PGR" << "" << "" << "" << "" << "" << "RJ" << "" << "" << "FG500";
    // Asked for by its own number and with every family ticked, a note not sent is still not
    // listed.
    QTest::newRow("nota nao enviada nem cancelada") << "PGR" << "" << "501" << "" << "" << "" << "" << "" << "" << "";
    QTest::newRow("nota cancelada") << "P" << "" << "502" << "" << "" << "" << "" << "" << "" << "";
}

void TestMinutaDespacho::filtros()
{
    QFETCH(QString, familias);
    QFETCH(QString, numRes);
    QFETCH(QString, nroNfs);
    QFETCH(QString, codCli);
    QFETCH(QString, codVen);
    QFETCH(QString, codFor);
    QFETCH(QString, ufe);
    QFETCH(QString, de);
    QFETCH(QString, ate);
    QFETCH(QString, lista);

    TfmManLn6 *l = abreLista();
    l->EdPsqNumRes->setText(numRes);
    l->EdPsqNroNfs->setText(nroNfs);
    l->EdPsqCodCli->setText(codCli);
    l->EdPsqCodVen->setText(codVen);
    l->EdPsqCodFor->setText(codFor);
    l->EdPsqUfeFat->setCurrentText(ufe);
    l->EdPsqDtfRes1->setText(de);
    l->EdPsqDtfRes2->setText(ate);
    l->cbComercial->setChecked(familias.contains('P'));
    l->cbOutros->setChecked(familias.contains('G'));
    l->cbRma->setChecked(familias.contains('R'));
    QTest::mouseClick(l->bSelecionar, Qt::LeftButton);

    QStringList lidas;
    Query &q = *l->FatPed;
    // Brings in all the rows before the walk from first to eof.
    q.fetchAll();
    for (q.first(); !q.eof(); q.next())
        lidas << q.value("TIP").toString().trimmed() + q.value("NRONFS").toString();
    // Skipping empty parts makes an empty expectation an empty list; otherwise it would be a list
    // with one empty text and the sizes would differ.
    QStringList esperadas = lista.split(' ', Qt::SkipEmptyParts);
    // The list is by note number; notes of one number come in family order.
    QCOMPARE(lidas.size(), esperadas.size());
    // Sorted copies compare the contents alone; the order of the list is checked separately on the
    // original.
    QStringList a = lidas, b = esperadas;
    a.sort();
    b.sort();
    QCOMPARE(a, b);
    // mid(2) drops the two letters of the family, leaving the number: "FP500" gives 500. Equal
    // neighbours pass, since one number can appear once for each family. A list of none or one
    // never enters the loop.
    for (int i = 1; i < lidas.size(); ++i)
        QVERIFY2(lidas.at(i - 1).mid(2).toInt() <= lidas.at(i).mid(2).toInt(), qPrintable(lidas.join(' ')));
}

void TestMinutaDespacho::ordemPorCliente()
{
    TfmManLn6 *l = abreLista();
    l->EdPsqDtfRes1->setText("10/11/2026");
    l->EdPsqDtfRes2->setText("12/11/2026");
    l->cbOutros->setChecked(true);
    // The button with id 0 in the group sorts by client.
    l->rgOrdem->button(0)->setChecked(true);
    QTest::mouseClick(l->bSelecionar, Qt::LeftButton);
    QStringList lidas;
    for (l->FatPed->first(); !l->FatPed->eof(); l->FatPed->next())
        lidas << l->FatPed->value("CODCLI").toString();
    // FP500, FG500 and FP503, in that order, by their clients.
    QCOMPARE(lidas, QStringList({"101", "102", "105"}));
    // The panels under the list name the current note's family.
    l->FatPed->first();
    // The panel's text starts with a blank, which is part of the comparison.
    QCOMPARE(l->pnOrigem->text(), QString(" NF Comercial"));
}

// ---- the entry

void TestMinutaDespacho::linhasPorTeclas()
{
    TfmManDes *e = abreEntrada(kFP500);
    QVERIFY(e);
    // No line yet: a new line is being typed, the focus on its quantity.
    QVERIFY(e->digitando());
    // The tests type into whatever has the focus, so digitaLinha depends on the entry starting
    // here.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(e->EdQtdVol));

    // Unit and contents are typed in small letters on purpose: they are expected in capitals
    // further down.
    digitaLinha({"3", "cx", "pecas", "12,3333", "10"});
    QCOMPARE(linhasDe(kFP500), 1);
    // Writing a new line opens the next one at once, so the clerk can go on typing without leaving
    // the boxes.
    QVERIFY(e->digitando()); // the next line started
    digitaLinha({"1", "UN", "MOTOR", "30,25", "28"});
    QCOMPARE(linhasDe(kFP500), 2);
    // Esc drops the third line being typed.
    digitaNoFoco("9");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!e->digitando());
    QCOMPARE(linhasDe(kFP500), 2);
    // The dropped line's row is gone from the grid too, leaving just the two written ones.
    QCOMPARE(e->grDes->rowCount(), 2);

    QList<Linha> l = linhas(kFP500);
    // Numbers start at 1 within the manifest and follow the order of typing.
    QCOMPARE(l.at(0).nroDes, 1);
    QCOMPARE(l.at(1).nroDes, 2);
    QCOMPARE(l.at(0).codUnd, QString("CX"));
    QCOMPARE(l.at(0).nomCon, QString("PECAS"));
    QCOMPARE(l.at(0).pesDes, dec("12.3333"));
    QCOMPARE(l.at(1).pesLiqDes, dec("28"));
    // The lines belong to the commercial note only: the other families' notes of the same
    // company, date and number have none.
    QCOMPARE(linhasDe(kFG500), 0);
    QCOMPARE(linhasDe(kCN500), 0);

    // Up to the first line, Enter edits it, Enter through its boxes writes the change.
    tecla(e->grDes, Qt::Key_Up);
    // The grid stood on the second line after Esc, so one Up reaches the first.
    QCOMPARE(e->grDes->currentRow(), 0);
    tecla(e->grDes, Qt::Key_Return);
    QVERIFY(e->digitando());
    // The weights as read guard the change: a fraction of four decimals reads back exactly.
    digitaLinha({"4", "CX", "PECAS", "12,3333", "10"});
    // Unlike a new line, a changed one does not start another after it is written.
    QVERIFY(!e->digitando());
    QCOMPARE(linhas(kFP500).at(0).qtdVol, 4);
    // The change went into the same row; no extra line was added.
    QCOMPARE(linhasDe(kFP500), 2);

    // Up in a line's box drops the change.
    tecla(e->grDes, Qt::Key_Return);
    digitaNoFoco("7");
    // Up has the same effect as Esc here: the 7 typed is lost and the quantity stays at 4.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QVERIFY(!e->digitando());
    QCOMPARE(linhas(kFP500).at(0).qtdVol, 4);

    // Down on the last line starts a new one.
    e->grDes->setCurrentCell(1, 0);
    tecla(e->grDes, Qt::Key_Down);
    QVERIFY(e->digitando());
    digitaLinha({"2", "CX", "PARAFUSOS", "5", "4,5"});
    QCOMPARE(linhasDe(kFP500), 3);
    QCOMPARE(linhas(kFP500).last().nroDes, 3);
    // Drops the fourth line, which opened by itself when the third was written.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);

    // A line typed and left for the grid by a click is written as well, and the next one starts.
    tecla(e->grDes, Qt::Key_Down);
    QVERIFY(e->digitando());
    // Only three of the five boxes are typed, so no Enter in the last box writes this line; it is
    // still open when the focus leaves.
    digitaLinha({"5", "SC", "GRAOS"});
    // The focus moving from the boxes to the grid stands for the click, and it is this move that
    // writes the line.
    e->grDes->setFocus(Qt::MouseFocusReason);
    QCOMPARE(linhasDe(kFP500), 4);
    QCOMPARE(linhas(kFP500).last().nomCon, QString("GRAOS"));
    QVERIFY(e->digitando());
    // Although the grid was given the focus, the entry has taken it back to the new line's first
    // box.
    QCOMPARE(e->focusWidget(), static_cast<QWidget *>(e->EdQtdVol));
    tecla(e->EdQtdVol, Qt::Key_Escape);
    QVERIFY(!e->digitando());
    // Row 3, counting from 0, is the line just written by the focus change; the delete that
    // follows takes it away.
    QCOMPARE(e->grDes->currentRow(), 3);
    Respostas::sim();
    tecla(e->grDes, Qt::Key_Delete);
    QCOMPARE(linhasDe(kFP500), 3);

    // Delete asks, then removes the line.
    e->grDes->setCurrentCell(0, 0);
    // The answer is queued before the key, as the question appears while the key press is still
    // being handled.
    Respostas::sim();
    tecla(e->grDes, Qt::Key_Delete);
    QCOMPARE(Respostas::ultima().texto(), QString("Confirma a Exclusão do Volume ?"));
    QCOMPARE(linhasDe(kFP500), 2);
    // A new line after a delete takes the number after the manifest's highest.
    QCOMPARE(linhas(kFP500).last().nroDes, 3);
}

void TestMinutaDespacho::linhaIncompleta_data()
{
    // caixas holds what is typed in the five boxes, foco the object name of the box the clerk must
    // be sent back to.
    QTest::addColumn<QStringList>("caixas");
    QTest::addColumn<QString>("foco");
    QTest::newRow("sem unidade") << QStringList{"3", "", "PECAS", "1", "1"} << "EdCodUnd";
    QTest::newRow("sem conteudo") << QStringList{"3", "CX", "", "1", "1"} << "EdNomCon";
    QTest::newRow("sem quantidade") << QStringList{"0", "CX", "PECAS", "1", "1"} << "EdQtdVol";
    // Two commas cannot be read as one number, so the weight is refused rather than cut short or
    // taken as zero.
    QTest::newRow("peso que nao se le") << QStringList{"3", "CX", "PECAS", "1,2,3", "1"} << "EdPesDes";
}

void TestMinutaDespacho::linhaIncompleta()
{
    QFETCH(QStringList, caixas);
    QFETCH(QString, foco);
    TfmManDes *e = abreEntrada(kFG500);
    QVERIFY(e);
    // One OK is queued for the one message expected.
    Respostas::ok();
    digitaLinha(caixas);
    QVERIFY(!Respostas::ultima().texto().isEmpty());
    QVERIFY(e->focusWidget());
    // After the refusal the focus is on the box at fault, whichever box was typed last.
    QCOMPARE(e->focusWidget()->objectName(), foco);
    // The line stays open for correction, with nothing of it in the table yet.
    QVERIFY(e->digitando());
    QCOMPARE(linhasDe(kFG500), 0);
}

void TestMinutaDespacho::exclusaoPedeODireito()
{
    TfmManDes *e = abreEntrada(kCN500);
    QVERIFY(e);
    digitaLinha({"2", "CX", "PECAS", "3", "2"});
    // Writing the line opened the next one; it has to be dropped before Delete can act on the
    // grid.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(linhasDe(kCN500), 1);
    // Without the delete right: told, nothing deleted.
    ContextoLogin c = e->contexto();
    // The N in third place takes away the right to delete. c is a copy, so it counts only once
    // defineContexto hands it back to the entry.
    c.direitos = QStringLiteral("SSNSS");
    e->defineContexto(c);
    Respostas::ok();
    tecla(e->grDes, Qt::Key_Delete);
    QCOMPARE(Respostas::ultima().texto(), QString("Usuário sem Direito de Exclusão."));
    QCOMPARE(linhasDe(kCN500), 1);
    // With it, "Não" keeps the line.
    c.direitos = QStringLiteral("SSSSS");
    e->defineContexto(c);
    Respostas::nao();
    tecla(e->grDes, Qt::Key_Delete);
    QCOMPARE(linhasDe(kCN500), 1);
    // A line changed by another desk meanwhile is not deleted: the change is reported.
    SegundaConexao outra;
    // The entry still holds the quantity 2 it wrote, so its delete no longer matches the line as
    // it now stands.
    outra.executa("Update FatDes Set QtdVol = 5 Where TipDes = 'CN'");
    // Two answers for two boxes, in the order they appear: yes to the question, then OK to the
    // report of the change.
    Respostas::sim();
    Respostas::ok();
    tecla(e->grDes, Qt::Key_Delete);
    // Only a word of the message is checked, and the line counted below shows that the delete did
    // not go through.
    QVERIFY(Respostas::ultima().texto().contains("alterado"));
    QCOMPARE(linhasDe(kCN500), 1);
}

void TestMinutaDespacho::unidadePelaPesquisa()
{
    TfmManDes *e = abreEntrada(kFG500);
    QVERIFY(e);
    digitaNoFoco("2");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(e->EdCodUnd));
    // The handler has to be queued before F1: the lookup is modal, so the key press does not
    // return until the dialog has been answered.
    ModalRunner::enqueue([](QDialog *d) {
        auto *p = qobject_cast<Pesquisa::Dialogo *>(d);
        QVERIFY(p);
        // The text is typed in the lookup's search box and Enter picks the unit found.
        QTest::keyClicks(p->Edpesquisa, "CX");
        QTest::keyClick(p->Edpesquisa, Qt::Key_Return);
    });
    tecla(e->EdCodUnd, Qt::Key_F1);
    QCOMPARE(e->EdCodUnd->text(), QString("CX"));
    // The lookup gone, the line goes on from the unit.
    for (auto [caixa, texto] : {std::pair<QLineEdit *, const char *>{e->EdCodUnd, nullptr}, {e->EdNomCon, "CAIXAS"},
                                {e->EdPesDes, "1"}, {e->EdPesLiqDes, "1"}}) {
        // Activation and focus are set by hand for each box here, so this part does not depend on
        // where the closed lookup left them.
        ativa(caixa);
        caixa->setFocus();
        // The unit's entry has no text: the code the lookup put there is kept, and the box only
        // gets its Enter.
        if (texto) {
            QTest::keyClick(caixa, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(caixa, texto);
        }
        QTest::keyClick(caixa, Qt::Key_Return);
    }
    // value(0) gives an empty line when none was written, so a failure shows up as a comparison
    // and not as an access out of range.
    QCOMPARE(linhas(kFG500).value(0).codUnd, QString("CX"));
    QCOMPARE(linhas(kFG500).value(0).nomCon, QString("CAIXAS"));
}

void TestMinutaDespacho::notaSemLinhasEscDeixaGradeVazia()
{
    TfmManDes *e = abreEntrada(kFG500);
    QVERIFY(e);
    QVERIFY(e->digitando());
    // Esc on the first line of a note without any leaves nothing to go back to, only an empty
    // grid.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!e->digitando());
    QCOMPARE(e->grDes->rowCount(), 0);
    // F12 without lines does nothing (no dialog opens).
    tecla(e->grDes, Qt::Key_F12);
    QCOMPARE(ModalRunner::pending(), 0);
    // The entry was not closed by F12 either.
    QVERIFY(TfmManLn6::entradaAberta());
}

void TestMinutaDespacho::observacaoEImpressao()
{
    TfmManDes *e = abreEntrada(kFP500);
    QVERIFY(e);
    digitaLinha({"3", "CX", "PECAS", "12,5", "10"});
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // F12: the observation, then the print offered; the preview shows the manifest.
    QString pdf;
    // The handlers are nested in the order the dialogs open. This one answers the observation, and
    // before confirming it queues the yes to the print question and the handler for the preview.
    ModalRunner::enqueue([&](QDialog *d) {
        auto *ds1 = qobject_cast<TfmManDs1 *>(d);
        QVERIFY(ds1);
        // Typed in small letters; the table and the print are both expected to have it in
        // capitals.
        QTest::keyClicks(ds1->EdObsDes, "fragil, nao empilhar");
        Respostas::sim();
        ModalRunner::enqueue([&](QDialog *p) {
            auto *pv = qobject_cast<TfmPreview *>(p);
            QVERIFY(pv);
            QVERIFY(pv->sbEnviar->isVisibleTo(pv));
            // Taken while the preview is still open, since the document belongs to its viewer.
            pdf = textoPdf(*pv->ppViewer->document());
            p->reject();
        });
        // F12 confirms the observation dialog, so everything that follows it must already be
        // queued.
        QTest::keyClick(ds1, Qt::Key_F12);
    });
    QPointer<TfmManDes> guarda(e);
    tecla(e->grDes, Qt::Key_F12);
    // The entry closes by itself once the observation is confirmed and the print is over;
    // QTRY_VERIFY lets the event loop run until it is destroyed.
    QTRY_VERIFY(!guarda);
    QCOMPARE(valor("Select ObsDes From FatPed Where NroNfs = 500").toString(), QString("FRAGIL, NAO EMPILHAR"));
    // The other-type note with the same number keeps no observation: the write goes to the table
    // of the note's own family.
    QCOMPARE(valor("Select ObsDes From FatGer Where NroNfs = 500").toString(), QString());
    QVERIFY(pdf.contains("FRAGIL, NAO EMPILHAR"));
    QVERIFY(pdf.contains("Nota Fiscal No. 500"));
}

void TestMinutaDespacho::f5ImprimeDaLista()
{
    TfmManLn6 *l = abreLista();
    l->EdPsqDtfRes1->clear();
    l->EdPsqDtfRes2->clear();
    l->EdPsqNroNfs->setText("500");
    // RMA ticked and commercial unticked, so that of the notes numbered 500 the supplier's is the
    // one listed.
    l->cbRma->setChecked(true);
    l->cbComercial->setChecked(false);
    QTest::mouseClick(l->bSelecionar, Qt::LeftButton);
    QCOMPARE(chaveDe(*l->FatPed), kCN500);
    QCOMPARE(l->pnOrigem->text(), QString(" NF de Devolução"));
    // "Não" prints nothing.
    Respostas::nao();
    tecla(l->grPed, Qt::Key_F5);
    QCOMPARE(Respostas::ultima().texto(), QString("Confirma Impressão da Minuta de Despacho ?"));
    QStringList textos;
    Respostas::sim();
    ModalRunner::enqueue([&](QDialog *p) {
        auto *pv = qobject_cast<TfmPreview *>(p);
        QVERIFY(pv);
        // The texts of the first page are copied out before the dialog is rejected.
        textos = pv->ppViewer->document()->texts(0);
        p->reject();
    });
    tecla(l->grPed, Qt::Key_F5);
    // An RMA note is addressed to a supplier, so the name comes from FinFor and not from the
    // clients.
    QVERIFY(textos.contains("FORNECEDOR PARANAENSE"));
    // While an entry is open F5 brings it forward instead of printing.
    tecla(l->grPed, Qt::Key_F4);
    QVERIFY(TfmManLn6::entradaAberta());
    tecla(l->grPed, Qt::Key_F5);
    QCOMPARE(ModalRunner::pending(), 0);
}

void TestMinutaDespacho::fechaSemObservacaoPergunta()
{
    TfmManDes *e = abreEntrada(kFP500);
    QVERIFY(e);
    // Drops the line that opens by itself on a note without any; only then does Esc on the grid
    // mean closing the entry.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    Respostas::nao();
    tecla(e->grDes, Qt::Key_Escape);
    QCOMPARE(Respostas::ultima().texto(), QString("Deseja Realmente Abandonar a Emissão da Nota Fiscal ?"));
    // The "no" leaves the entry open, which the refused close of the browser below depends on.
    QVERIFY(TfmManLn6::entradaAberta());
    // The browser refuses to close while the entry is open.
    Respostas::ok();
    m_lista->close();
    QCOMPARE(Respostas::ultima().texto(), QString("Existem Minutas em Andamento. Por Favor Feche o Formulario."));
    // Still set, so the browser survived the attempt to close it.
    QVERIFY(m_lista);
    Respostas::sim();
    QPointer<TfmManDes> guarda(e);
    tecla(e->grDes, Qt::Key_Escape);
    QTRY_VERIFY(!guarda);
}

// In the workspace, F4 on the browser with an entry open makes the entry the active window: the
// keys the clerk types next go to it (a frame only raised stayed inactive, the keys going on to
// the browser behind it).
void TestMinutaDespacho::f4NaListaDaAsTeclasAEntrada()
{
    // The forms are opened by hand inside this area, since abreEntrada would show the browser as a
    // window of its own and there would be no active subwindow to check.
    QMdiArea area;
    area.resize(1300, 720);
    area.show();
    // Has new forms shown as subwindows of the area, the way the workspace does. The function
    // keeps a reference to a local variable, so it must not outlive this test.
    TfmManLn6::defineMostra([&area](QWidget *w) { area.addSubWindow(w)->show(); });
    // Declared after area and therefore run before area is destroyed, even when a failed check
    // leaves the test early. Otherwise later tests would show their entries in an area that no
    // longer exists.
    const auto volta = qScopeGuard([] { TfmManLn6::defineMostra({}); });
    m_lista = new TfmManLn6;
    QMdiSubWindow *janelaLista = area.addSubWindow(m_lista);
    janelaLista->show();
    ativa(&area);
    m_lista->EdPsqDtfRes1->clear();
    m_lista->EdPsqDtfRes2->clear();
    m_lista->EdPsqNroNfs->setText(QString::number(kFP500.nroNfs));
    QTest::mouseClick(m_lista->bSelecionar, Qt::LeftButton);
    // The family boxes are left as the form opens them, so the note the list stands on is checked
    // before F4.
    QCOMPARE(chaveDe(*m_lista->FatPed), kFP500);
    QTest::keyClick(m_lista->grPed, Qt::Key_F4);
    QPointer<TfmManDes> e = TfmManLn6::entradaAberta();
    QVERIFY(e);
    // Back to the browser, as ctrl+Tab leaves it; then F4 again.
    area.setActiveSubWindow(janelaLista);
    m_lista->grPed->setFocus();
    // Confirms the starting point: without the browser active, the check after the second F4 would
    // prove nothing.
    QCOMPARE(area.activeSubWindow(), janelaLista);
    QTest::keyClick(m_lista->grPed, Qt::Key_F4);
    // The second F4 brings back the same entry and does not open another one.
    QCOMPARE(TfmManLn6::entradaAberta(), e.data());
    QVERIFY(area.activeSubWindow());
    QCOMPARE(area.activeSubWindow()->widget(), e.data());
    // The focus inside the window must lie in the entry as well, or the keys would have nowhere to
    // go in it.
    QVERIFY(e->isAncestorOf(e->focusWidget()));
    // The workspace goes with the test: the entry first, then the browser.
    e->Concluido = QStringLiteral("S");
    delete e.data();
    // Both forms are deleted while the area is still alive. The QPointers turn null, so cleanup
    // finds no list to close.
    delete m_lista.data();
}

// ---- the print

void TestMinutaDespacho::layouts_data()
{
    // parametro is the value of the setting in FatPar, with an empty text standing for NULL;
    // totais says whether the layout has the totals and the value of the goods.
    QTest::addColumn<QString>("parametro");
    QTest::addColumn<bool>("totais");
    QTest::newRow("completo") << "N" << true;
    // A setting never filled in gives the full layout, the same as N.
    QTest::newRow("sem parametro") << "" << true;
    QTest::newRow("resumido") << "S" << false;
}

void TestMinutaDespacho::layouts()
{
    QFETCH(QString, parametro);
    QFETCH(bool, totais);
    // NULL has to go in without quotes and a letter with them, so the quotes are part of the
    // argument and not of the statement.
    TestDatabase::run(QStringLiteral("INSERT INTO FatPar (ID_FATPAR, FLG_MINUTA_RESUMIDA) VALUES (1, %1)")
                          .arg(parametro.isEmpty() ? QStringLiteral("NULL") : "'" + parametro + "'"));
    const std::optional<Nota> n = nota(kFP500);
    QVERIFY(n);
    insere(*n, {0, 0, 3, "CX", "PECAS", dec("12.5"), dec("10")});
    insere(*n, {0, 0, 1, "UN", "MOTOR", dec("30.25"), dec("28")});
    // Lines of the other families' notes of the same number never print here.
    insere(*nota(kFG500), {0, 0, 99, "CX", "OUTRA FAMILIA", dec("999"), dec("999")});

    // Checks the reading of the setting by itself before the print relies on it.
    QCOMPARE(resumida(), !totais);
    const QString t = textoPdf(impressao(kFP500, login(), resumida()));
    QVERIFY2(t.contains("Minuta de Despacho"), qPrintable(t));
    QVERIFY(t.contains("PECAS"));
    QVERIFY(t.contains("MOTOR"));
    QVERIFY(!t.contains("OUTRA FAMILIA"));
    // Weights on the lines print with four decimals, while the totals below have two.
    QVERIFY(t.contains("12,5000"));
    QVERIFY(t.contains("30,2500"));
    // The company's phone, though the user has none.
    QVERIFY(t.contains("Telefone (19) 4000-1000"));
    // The fixture gives this note freight mode 0, which is paid.
    QVERIFY(t.contains("Pago ( X )"));
    QVERIFY(t.contains("Assinatura do Transportador"));
    // Built from the note's own address fields; the street type and the street are joined with no
    // blank between them.
    QVERIFY(t.contains("Endereço R.DO CLIENTE, 55 CENTRO"));
    QVERIFY(t.contains("( 19 ) 3232-1000"));
    QCOMPARE(t.contains("Total:"), totais);
    QCOMPARE(t.contains("Valor da Mercadoria"), totais);
    if (totais) {
        // 12.5 + 30.25 = 42.75 for the weight and 10 + 28 = 38 for the net weight. The line of 999
        // on the other family's note would show up here at once if it were counted.
        QVERIFY(t.contains("42,75"));
        QVERIFY(t.contains("38,00"));
        // The volumes: 3 + 1.
        const QStringList doc = impressao(kFP500, login(), false).texts(0);
        // Only the texts from "Total:" onwards are searched. The list's contains matches a whole
        // text, so the "4" has to stand alone as the volumes' total and cannot be a digit of some
        // other figure.
        const int i = doc.indexOf("Total:");
        QVERIFY(i >= 0);
        QVERIFY(doc.mid(i).contains("4"));
        QVERIFY(doc.mid(i).contains("42,75"));
        QVERIFY(doc.mid(i).contains("38,00"));
    }
}

void TestMinutaDespacho::frete_data()
{
    QTest::addColumn<QVariant>("id");
    QTest::addColumn<QString>("texto");
    // 0 is paid and 1 and 3 are to pay; 4, 9 and a null mode read as no freight. Mode 2 is covered
    // by transportadoraCadastrada.
    QTest::newRow("0") << QVariant(0) << "Pago ( X )    A Pagar (   )";
    QTest::newRow("1") << QVariant(1) << "Pago (   )    A Pagar ( X )";
    QTest::newRow("3") << QVariant(3) << "Pago (   )    A Pagar ( X )";
    QTest::newRow("4") << QVariant(4) << "Sem Frete";
    QTest::newRow("9") << QVariant(9) << "Sem Frete";
    QTest::newRow("nulo") << QVariant() << "Sem Frete";
    // CmpNfs is given its mode as text in the fixture, so "1" must read the same as the number 1.
    QTest::newRow("texto do RMA") << QVariant(QString("1")) << "Pago (   )    A Pagar ( X )";
}

void TestMinutaDespacho::frete()
{
    QFETCH(QVariant, id);
    QFETCH(QString, texto);
    QCOMPARE(textoFrete(id), texto);
}

void TestMinutaDespacho::nomeCentralizado_data()
{
    QTest::addColumn<int>("tamanho");
    QTest::addColumn<int>("brancos");
    // The blanks agree with (40 - length) / 2 in whole numbers: 39 gives 0, 38 gives 1 and 10
    // gives 15. From 40 on none are added, and a longer name is not cut.
    QTest::newRow("39") << 39 << 0;
    QTest::newRow("38") << 38 << 1;
    QTest::newRow("10") << 10 << 15;
    QTest::newRow("40") << 40 << 0;
    QTest::newRow("45") << 45 << 0;
}

void TestMinutaDespacho::nomeCentralizado()
{
    QFETCH(int, tamanho);
    QFETCH(int, brancos);
    const QString nome(tamanho, QLatin1Char('N'));
    const QString c = centralizaNome(nome);
    // The padding goes on the left only; nothing is added after the name.
    QCOMPARE(c, QString(brancos, ' ') + nome);
}

void TestMinutaDespacho::notaQueNaoQualificaNaoImprime()
{
    // The RMA note prints its own freight mode (TIPFRT 1: to pay) and its supplier.
    const QStringList rma = impressao(kCN500, login(), false).texts(0);
    QVERIFY(rma.contains("Pago (   )    A Pagar ( X )"));
    QVERIFY(rma.contains("FORNECEDOR PARANAENSE"));
    QVERIFY(rma.contains("Telefone ( 41 ) 3030-2020"));
    // Cancelled at another desk: refused, nothing printed.
    SegundaConexao outra;
    // The note qualified a moment ago, so only its state at the time of printing can make the next
    // call refuse it.
    outra.executa("Update CmpNfs Set SitNfs = 'Cancelado' Where NroNfs = 500");
    QVERIFY_THROWS_EXCEPTION(RefusedValueError, impressao(kCN500, login(), false));
    // From the browser: told, no preview.
    TfmManLn6 *l = abreLista();
    Respostas::ok();
    // Called directly with the key, because a fresh selection would no longer list the cancelled
    // note. It turns the refusal into a message instead of letting the exception out.
    TfmManLn6::imprime(l, kCN500, login());
    QCOMPARE(Respostas::ultima().texto(), QString("Nota Fiscal não Encontrada, não Faturada ou não Enviada."));
    // Nor are lines added to it.
    QVERIFY(!nota(kCN500));
}

void TestMinutaDespacho::transportadoraCadastrada()
{
    // Note 503 has carrier code 7, so name, address, phone and CNPJ are expected from that
    // carrier's row in FinTra.
    const QStringList t = impressao({1, Comercial, QDate(2026, 11, 12), 503}, login(), false).texts(0);
    QVERIFY(t.contains("TRANSPORTADORA CADASTRADA"));
    QVERIFY(t.contains("Endereço AV. BRASIL, 900"));
    QVERIFY(t.contains("Telefone ( 11 ) 5555-1234"));
    // The row stores the fourteen digits alone; the punctuation is put in for the print.
    QVERIFY(t.contains("CNPJ  11.222.333/0001-81"));
    // Freight mode 2, which frete_data does not list, is to pay as well.
    QVERIFY(t.contains("Pago (   )    A Pagar ( X )"));
    // An NF-e without a delivery address of its own: its billing address.
    QVERIFY2(t.contains("Endereço AV.AFONSO PENA, 1000 FUNCIONARIOS"), qPrintable(t.join('|')));
    // The fixture leaves ENDCLI and its companions unset on this note and fills only the billing
    // fields, such as ENFCLI and CIFCLI.
    QVERIFY(t.contains("Cidade BELO HORIZONTE"));
    // A carrier typed on the note.
    const QStringList d = impressao(kFP500, login(), false).texts(0);
    // Here the carrier code is 0, so name and address come from what was typed on the note itself.
    QVERIFY(d.contains("TRANSPORTES DIGITADOS"));
    QVERIFY(d.contains("Endereço R.DAS FLORES, 10"));
}

// The test class is declared in this .cpp, which is why its moc output is included right after.
QUARVEL_TEST_MAIN(TestMinutaDespacho)
#include "tst_minuta_despacho.moc"
