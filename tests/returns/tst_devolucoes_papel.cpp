/*
 * Drives the list and the entry of paper-note returns by keys and clicks, on a database built anew
 * for every test row, and checks the outcome both on the forms and in the tables. A test usually
 * stores a return with devolucao(), opens the list or the entry, queues its answers in Respostas
 * and then sends the key. The answers must be queued first and in the order the dialogs appear,
 * because a modal dialog holds the key call until it is closed. init() sets the database and the
 * login context the forms read; cleanup() closes the entry, then the list, and drops the database
 * last.
 */
#include <memory>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "Respostas.h"
#include "SegundaConexao.h"
#include "TestDatabase.h"
#include "frame/TfmPreview.h"
#include "platform/report/Report.h"
#include "platform/report/ReportViewer.h"
#include "devolucoes_fixture.h"
#include "frame/FormsRegistro.h"
#include "notes/TipoNota.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/DbGrid.h"
#include "returns/RegistroDevolucao.h"
#include "returns/RegistroDevolucoes.h"
#include "returns/TfmManEn1.h"
#include "returns/TfmManEn2.h"
#include "returns/TfmManDno.h"
#include "returns/TfmManEno.h"
#include "services/ContextoLogin.h"
#include "services/Globais.h"

using namespace DevolucoesFixture;

// QFETCH and addColumn carry the variant inside a QVariant, which needs the type declared here, at
// global scope and before the first use.
Q_DECLARE_METATYPE(VarianteNota)

namespace {
// These texts are compared whole with what the forms show, so capitals, accents and the final stop
// count. Changing a message in a form means changing it here too.
const QString kFaturando = "Operação não pode ser realizada. Devolução em processo de faturamento.";
const QString kLancamentos = "Operação não pode ser realizada. Devolução com lançamentos já realizados.";
const QString kCancelada = "Operação não Pode ser Realizada. Devolução já Cancelada.";

/// A return of invoice 9001 (company 1) written as the entry writes it, with quantities and a state.
ChaveNota devolucao(int ult1, int ult2, const QString &situacao = "Nao Concluido")
{
    // Number 9001 belongs to more than one company; the first invoice found is company 1's, order
    // 501. Since first() needs a non-empty list, the fixture has to hold that invoice.
    NovaDevolucao d;
    d.nota = RegistroDevolucao::notasDoNumero(9001).first();
    d.dteDev = QDate::currentDate();
    d.codPfa = "DEV-SP";
    d.codUsu = 5;
    const ChaveNota k = RegistroDevolucao::insere(d);
    // Only the key is bound here. The same map serves the statements on FatDv2 and on FatDev, so
    // nothing specific to one of them may be added to it.
    QVariantMap p = RegistroDevolucao::parametros(k);
    // insere() has already created the item rows 1 and 2, so the quantities are updates. They are
    // written before the state moves on, while the return is still "Nao Concluido".
    Database::exec("Update FatDv2 Set UltQtd = " + QString::number(ult1) + " Where "
                       + RegistroDevolucao::condicaoChave("FatDv2") + " and SeqDv2 = 1",
                   p);
    Database::exec("Update FatDv2 Set UltQtd = " + QString::number(ult2) + " Where "
                       + RegistroDevolucao::condicaoChave("FatDv2") + " and SeqDv2 = 2",
                   p);
    // The states a return passes through, in order, to reach the one asked for. "Cancelado", for
    // instance, gives two updates, first "Devolvido" and then "Cancelado", so the row makes the
    // same transitions as in use and does not jump. A name that is not in the chain gives an empty
    // path and leaves the return "Nao Concluido" without any warning, so a new state has to be
    // added here.
    const QStringList caminho = situacao == "Nao Concluido"          ? QStringList()
                                : situacao == "Concluido"            ? QStringList{"Concluido"}
                                : situacao == "Faturando"            ? QStringList{"Concluido", "Faturando"}
                                : situacao == "Devolvido"            ? QStringList{"Devolvido"}
                                : situacao == "Cancelado"            ? QStringList{"Devolvido", "Cancelado"}
                                : situacao == "Processo de Alteracao" ? QStringList{"Concluido", "Processo de Alteracao"}
                                                                      : QStringList();
    for (const QString &s : caminho)
        Database::exec("Update FatDev Set SitDev = :S Where " + RegistroDevolucao::condicaoChave("FatDev"),
                       [&] {
                           // The state goes into a copy, which leaves p with the key alone for the
                           // next turn of the loop.
                           QVariantMap m = p;
                           m.insert("S", s);
                           return m;
                       }());
    return k;
}

// Reads the state from the table, not from a form's dataset, so a test can tell what was stored
// from what is displayed. It is trimmed so that padding in the column cannot spoil the comparison.
QString situacao(const ChaveNota &k)
{
    return um("Select SitDev From FatDev Where " + RegistroDevolucao::condicaoChave("FatDev"), RegistroDevolucao::parametros(k))
        .toString()
        .trimmed();
}

// The returned quantity of one item as stored. A null column reads as 0.0, so this cannot tell
// "nothing returned" from "never written".
double ultQtd(const ChaveNota &k, int seq)
{
    QVariantMap p = RegistroDevolucao::parametros(k);
    p.insert("SEQDV2", seq);
    return um("Select UltQtd From FatDv2 Where " + RegistroDevolucao::condicaoChave("FatDv2") + " and SeqDv2 = :SEQDV2", p)
        .toDouble();
}

// Key events and focus changes need an active window, so this comes before any typing and again
// after a dialog has taken the activation away. A QVERIFY that fails in here marks the test as
// failed but returns from this helper only; the caller goes on.
void ativa(QWidget *w)
{
    w->show();
    QApplication::setActiveWindow(w);
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
}

void enter(QWidget *w) { QTest::keyClick(w, Qt::Key_Return); }
} // namespace

// QTest runs the private slots in the order declared, with init() and cleanup() around each data
// row, so no row sees what another stored. A slot whose name ends in _data supplies the rows of
// the slot it is named after.
class TestDevolucoesPapel : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void registrada();
    void novaDevolucaoPorTeclas();
    void notaEscolhidaEntreEmpresas();
    void notaRecusadaNaoFicaNoCabecalho();
    void confirmaSemNotaDeEntrada();
    void observacaoObrigatoria_data();
    void observacaoObrigatoria();
    void abandonarMantemOGravado();
    void listaFiltra_data();
    void listaFiltra();
    void excluiPorF6_data();
    void excluiPorF6();
    void editarPorF3_data();
    void editarPorF3();
    void linhaDoItemEDicaSeguemOCursor();
    void paineis();
    void painelDeDevolucaoConfirmada_data();
    void painelDeDevolucaoConfirmada();
    void faturandoEmOutraMesaNaoSeExclui();
    void segundaMesaNaEntrada();
    void relatorioDosItensPorF5();
    void soDevolucoesDasEmpresasDePapel();

private:
    // Kept out of the slots section, or the runner would take it for a test.
    TfmManEno *abreLista();
    std::unique_ptr<TestDatabase> m_db;
    // The pointer turns null by itself when the closed list is destroyed, which is what cleanup()
    // waits for.
    QPointer<TfmManEno> m_lista;
};

// Runs once for the whole class: the registration of the forms is kept for the process and does
// not depend on the database that init() replaces.
void TestDevolucoesPapel::initTestCase() { registraDevolucoes(); }

// User 5 is the one devolucao() writes into its returns and company 1 is the company of its
// invoice, so the lists opened by the tests find them.
void TestDevolucoesPapel::init()
{
    m_db = std::make_unique<TestDatabase>(false, QString::fromUtf8(DevolucoesFixture::sql()));
    ContextoAtual().codUsu = 5;
    ContextoAtual().codEmp = 1;
    ContextoAtual().ufEmp = "SP";
    ContextoAtual().flgDel = "Nao";
    ContextoAtual().codGUs = 1; // the list reads the rights of its command: group 1 has them all
    gDireitos = "SSSSS";
}

// Runs after a failed test too, so it must cope with whatever forms are still open. The order
// matters: the list refuses to close while an entry is open, and the database can go only after
// the forms reading from it are gone.
void TestDevolucoesPapel::cleanup()
{
    if (TfmManEn1 *e = TfmManEn1::aberta()) {
        // Marked as confirmed, the entry closes without the question about abandoning, for which
        // no answer is queued at this point.
        e->DevolucaoConfirmada = "S";
        e->close();
    }
    if (m_lista)
        m_lista->close();
    // A closed form is destroyed later, from the event loop, so the check is repeated until the
    // pointer is null.
    QTRY_VERIFY(!m_lista);
    Respostas::limpa();
    m_db.reset();
}

// The list shows what was stored when it opened, so tests create their returns before calling
// this. The form is not owned by the test object: closing it is what destroys it.
TfmManEno *TestDevolucoesPapel::abreLista()
{
    m_lista = new TfmManEno;
    ativa(m_lista);
    return m_lista;
}

// Checks the two registrations the other tests lean on: the list's command must lead to a form,
// and the paper variant of "FD" must describe FatDev with its six key columns.
void TestDevolucoesPapel::registrada()
{
    QVERIFY(FormularioDisponivel(Comando::FAT02040101));
    const TipoNota *t = TiposNota::busca("FD", VarianteNota::Papel);
    QVERIFY(t);
    QCOMPARE(t->tabela, QString("FatDev"));
    QCOMPARE(t->colunasChave.size(), 6);
}

// One return from F4 to its confirmation, by keys. It walks through the header, the quantities
// with their two refusals, the take-all key and the closing dialogs. Later steps rely on the
// quantities left by earlier ones, so a step cannot be moved or removed alone.
void TestDevolucoesPapel::novaDevolucaoPorTeclas()
{
    TfmManEno *fm = abreLista();
    QTest::keyClick(fm->grDev, Qt::Key_F4);
    // The entry destroys itself on confirmation, so it is followed through a guarded pointer; a
    // plain one would dangle at the end of the test.
    QPointer<TfmManEn1> ed = TfmManEn1::aberta();
    QVERIFY(ed);
    ativa(ed);
    // F4 again brings the open entry forward, no second one.
    QTest::keyClick(fm->grDev, Qt::Key_F4);
    QCOMPARE(TfmManEn1::aberta(), ed.data());
    ativa(ed);
    ed->EdNumNfs->setFocus();
    QTest::keyClicks(ed->EdNumNfs, "9001");
    // Two companies have an invoice 9001, so Enter opens a list to choose from. Row 0 is company
    // 1's, which explains order 501 below.
    Respostas::responde([](QDialog *d) {
        d->findChild<QListWidget *>()->setCurrentRow(0);
        d->accept();
    });
    enter(ed->EdNumNfs);
    QVERIFY(ed->nota());
    QCOMPARE(ed->nota()->chave.numRes, 501);
    QCOMPARE(ed->lbCliente->text(), QString("101 CLIENTE PAULISTA LTDA"));
    // The order's seller, with its code, before the return is stored.
    QCOMPARE(ed->lbVendedor->text(), QString("7 VENDEDOR"));
    ativa(ed);
    ed->EdCodPfa->setFocus();
    QTest::keyClicks(ed->EdCodPfa, "DEV-SP");
    enter(ed->EdCodPfa);
    QCOMPARE(ed->lbDscPfa->text(), QString("DEVOLUCAO NO ESTADO"));
    // The series is the last box of the header: Enter on it stores the return and locks the
    // invoice number.
    ed->EdSerNot->setFocus();
    enter(ed->EdSerNot);
    // Saved: the key as the database gave it, read back by the tag.
    QCOMPARE(ed->chave().numRes, 501);
    QCOMPARE(ed->chave().seqDev, 1);
    QVERIFY(!ed->EdNumNfs->isEnabled());
    QCOMPARE(ed->FatDv2->recordCount(), 2);
    QCOMPARE(fm->FatDev->recordCount(), 1); // the list shows the new return alone
    const ChaveNota k = ed->chave();

    // Space takes the item's free balance, again gives it back.
    ed->grFatDv2->setFocus();
    ed->FatDv2->first();
    // Item 1 has 10 to return, so the first Space writes 10 and the second 0. The cursor stays on
    // the item, unlike after the edit by Enter further down.
    QTest::keyClick(ed->grFatDv2, Qt::Key_Space);
    QCOMPARE(ultQtd(k, 1), 10.0);
    QCOMPARE(ed->FatDv2->value("SEQDV2").toInt(), 1);
    QTest::keyClick(ed->grFatDv2, Qt::Key_Space);
    QCOMPARE(ultQtd(k, 1), 0.0);
    QTest::keyClick(ed->grFatDv2, Qt::Key_Return);
    QVERIFY(ed->editandoItem());
    // Enter goes from the quantity to the RMA box, and Enter there writes both values and moves to
    // the next item. The total is 4 units at 2,50, that is 10,00.
    ed->EdUltQtd->setText("4");
    enter(ed->EdUltQtd);
    ed->EdQtdRma->setText("1");
    enter(ed->EdQtdRma);
    QVERIFY(!ed->editandoItem());
    QCOMPARE(ultQtd(k, 1), 4.0);
    QCOMPARE(ed->FatDv2->value("SEQDV2").toInt(), 2); // on to the next item
    QCOMPARE(ed->lbTotDev->text(), QString("10,00"));

    // Beyond the balance: refused, the edit stays open.
    QTest::keyClick(ed->grFatDv2, Qt::Key_Return);
    // The cursor is now on item 2, whose balance is 3. The check runs when the RMA box is left, so
    // 5 is accepted in the quantity box at first and refused afterwards, with nothing written.
    ed->EdUltQtd->setText("5");
    ed->EdQtdRma->setText("0");
    Respostas::ok();
    enter(ed->EdQtdRma);
    QCOMPARE(Respostas::ultima().texto(), QString("Quantidade informada maior que o saldo a devolver."));
    QVERIFY(ed->editandoItem());
    QCOMPARE(ultQtd(k, 2), 0.0);
    // RMA beyond what is returned: refused too.
    ativa(ed);
    // The refusal's message box took the activation, and the edit is still open with the 5 in it.
    // Now 1 fits the balance, but 2 for RMA is more than the 1 returned. Esc then drops the edit
    // without writing.
    ed->EdUltQtd->setFocus();
    ed->EdUltQtd->setText("1");
    enter(ed->EdUltQtd);
    ed->EdQtdRma->setText("2");
    Respostas::ok();
    enter(ed->EdQtdRma);
    QCOMPARE(Respostas::ultima().texto(), QString("Quantidade para RMA maior que a quantidade devolvida."));
    QTest::keyClick(ed->EdQtdRma, Qt::Key_Escape);
    QVERIFY(!ed->editandoItem());

    // F6 takes every item whole, and again gives every item back.
    ed->grFatDv2->setFocus();
    // Item 1 stands at 4 and item 2 at 0: a partly taken return is completed to 10 and 3, not
    // emptied. Only when everything is taken does F6 give it all back.
    QTest::keyClick(ed->grFatDv2, Qt::Key_F6);
    QCOMPARE(ultQtd(k, 1), 10.0);
    QCOMPARE(ultQtd(k, 2), 3.0);
    QTest::keyClick(ed->grFatDv2, Qt::Key_F6);
    QCOMPARE(ultQtd(k, 2), 0.0);
    // F12 with nothing returned does nothing.
    QTest::keyClick(ed->grFatDv2, Qt::Key_F12);
    QVERIFY(ed);
    // Takes everything again, since the confirmation needs at least one quantity above zero.
    QTest::keyClick(ed->grFatDv2, Qt::Key_F6);

    // F12: the remark, "Sim", and an entry note wanted.
    Respostas::responde([](QDialog *d) {
        auto *c = qobject_cast<TfmManEn2 *>(d);
        c->EdObsMdv->setPlainText("produto com defeito");
        QTest::keyClick(c, Qt::Key_F12);
    });
    Respostas::sim();
    Respostas::sim();
    ativa(ed);
    // Wanting an entry note leaves the return at "Concluido". The goods are not posted yet, which
    // is why the stock of class A is still 100 at the end, although 10 and 3 were returned. The
    // remark is stored in capitals.
    ed->grFatDv2->setFocus();
    QTest::keyClick(ed->grFatDv2, Qt::Key_F12);
    QTRY_VERIFY(!ed);
    QCOMPARE(situacao(k), QString("Concluido"));
    QCOMPARE(um("Select ObsMdv From FatDev").toString(), QString("PRODUTO COM DEFEITO"));
    QCOMPARE(fm->FatDev->value("SITDEV").toString().trimmed(), QString("Concluido"));
    QCOMPARE(um("Select QtdQte From EstQte Where CodEmp = 1 and CodClp = 'A'").toDouble(), 100.0);
}

// The same number in two companies: the row chosen in the list decides the company and the order,
// here company 2 and order 601. The box's exit is called directly, so no focus change is involved.
void TestDevolucoesPapel::notaEscolhidaEntreEmpresas()
{
    auto *ed = new TfmManEn1({});
    ativa(ed);
    ed->EdNumNfs->setText("9001");
    Respostas::responde([](QDialog *d) {
        d->findChild<QListWidget *>()->setCurrentRow(1);
        d->accept();
    });
    ed->EdNumNfsExit();
    QCOMPARE(ed->nota()->chave.codEmp, 2);
    QCOMPARE(ed->nota()->chave.numRes, 601);
    // Cancelling the choice takes no invoice.
    Respostas::responde([](QDialog *d) { d->reject(); });
    // A second exit with the same number asks again. Rejecting the choice has to clear the invoice
    // taken before, or the header would go on with one the user did not confirm.
    ed->EdNumNfsExit();
    QVERIFY(!ed->nota());
    ed->DevolucaoConfirmada = "S";
    ed->close();
}

// Goes from an accepted invoice to a refused one, then tries to save, first without an invoice and
// then with a profile that does not fit. FatDev must stay empty throughout.
void TestDevolucoesPapel::notaRecusadaNaoFicaNoCabecalho()
{
    auto *ed = new TfmManEn1({});
    ativa(ed);
    ed->EdNumNfs->setText("9001");
    // Accepted without touching the list, so whatever row the dialog has selected by itself is
    // taken.
    Respostas::responde([](QDialog *d) { d->accept(); });
    ed->EdNumNfsExit();
    QVERIFY(ed->nota());
    // Another number, refused: the invoice taken before is not kept.
    ed->EdNumNfs->setText("9002");
    Respostas::ok();
    // A refusal leaves the call as an error; guard turns it into the message that the next line
    // reads. The answer to that message must be queued before the call.
    Application::guard([ed] { ed->EdNumNfsExit(); });
    QCOMPARE(Respostas::ultima().texto(), QString("Nota fiscal informada cancelada."));
    QVERIFY(!ed->nota());
    QVERIFY(ed->lbNumRes->text().isEmpty());
    ed->EdCodPfa->setText("DEV-SP");
    Respostas::ok();
    // With the number box still showing 9002 but no invoice held, saving must stop on the required
    // field and must not use the typed number.
    Application::guard([ed] { ed->SalvaCabecalho(); });
    QCOMPARE(Respostas::ultima().texto(), QString("Campo de preenchimento obrigátorio."));
    QCOMPARE(um("Select Count(*) From FatDev").toInt(), 0);
    // A profile of another location is refused.
    ed->EdNumNfs->setText("9001");
    Respostas::responde([](QDialog *d) { d->accept(); });
    ed->EdNumNfsExit();
    ed->EdCodPfa->setText("DEV-OE");
    Respostas::ok();
    Application::guard([ed] { ed->SalvaCabecalho(); });
    QCOMPARE(Respostas::ultima().texto(), QString("Padrão de faturamento informado não localizado."));
    QCOMPARE(um("Select Count(*) From FatDev").toInt(), 0);
    ed->DevolucaoConfirmada = "S";
    ed->close();
}

// The other way to close a return: without an entry note, the confirmation posts the stock and the
// receivables at once and the state goes straight to "Devolvido".
void TestDevolucoesPapel::confirmaSemNotaDeEntrada()
{
    const ChaveNota k = devolucao(4, 3);
    auto *ed = new TfmManEn1(k);
    ativa(ed);
    QVERIFY(ed->EdDteDev->isEnabled());
    QVERIFY(!ed->EdNumNfs->isEnabled());
    // An existing return opens with its header editable except for the invoice. Saving the header
    // moves the entry on to the items, where F12 works.
    Application::guard([ed] { ed->SalvaCabecalho(); });
    QPointer<TfmManEn1> vivo = ed;
    QString pergunta;
    Respostas::responde([](QDialog *d) {
        auto *c = qobject_cast<TfmManEn2 *>(d);
        c->EdObsMdv->setPlainText("DESISTIU");
        QTest::keyClick(c, Qt::Key_F12);
    });
    // Yes to the confirmation, no to the entry note, yes to the postings. Compared with
    // novaDevolucaoPorTeclas(), the second answer is what changes the outcome.
    Respostas::sim();
    Respostas::nao();
    Respostas::sim();
    ed->grFatDv2->setFocus();
    QTest::keyClick(ed->grFatDv2, Qt::Key_F12);
    QTRY_VERIFY(!vivo);
    QString lancamentos;
    // Several messages were shown, so the one listing the postings is looked for by its opening
    // words and not by its position.
    for (const Respostas::Mensagem &m : Respostas::mostradas())
        if (m.texto().contains("Ao Confirmar"))
            lancamentos = m.texto();
    QVERIFY(lancamentos.contains(" . Devolução ao Estoque dos Itens da Nota Fiscal;"));
    QVERIFY(lancamentos.contains(" . Abatimento do Valor Devolvido nos Titulos a Receber em Aberto da Nota Fiscal."));
    QCOMPARE(situacao(k), QString("Devolvido"));
    // 4 units of item 1 come back to the 100 in stock. The value returned also brings the open
    // balance of instalment 2 down to zero.
    QCOMPARE(um("Select QtdQte From EstQte Where CodEmp = 1 and CodClp = 'A'").toDouble(), 104.0);
    QCOMPARE(um("Select SldCrp From FinCrp Where Id_FinCre = 7001 and SeqCrp = 2").toDouble(), 0.0);
}

void TestDevolucoesPapel::observacaoObrigatoria_data()
{
    QTest::addColumn<VarianteNota>("variante");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("papel") << VarianteNota::Papel << "Campo de Preenchimento Obrigatorio não Informado.";
    QTest::newRow("nfe") << VarianteNota::NFe << "Campo de preenchimento obrigatório não informado.";
}

// Runs on both variants because each has its own wording, and the NF-e one asks a question before
// the remark form opens.
void TestDevolucoesPapel::observacaoObrigatoria()
{
    QFETCH(VarianteNota, variante);
    QFETCH(QString, mensagem);
    const ChaveNota k = devolucao(4, 0);
    auto *ed = new TfmManEn1(k, variante);
    ativa(ed);
    Application::guard([ed] { ed->SalvaCabecalho(); });
    // Queued for the NF-e only: on paper this answer would be used up by the remark form and
    // everything after it would be shifted by one.
    if (variante == VarianteNota::NFe)
        Respostas::nao(); // "Deseja descontar valor da substituição no crédidto do cliente?"
    Respostas::responde([](QDialog *d) {
        auto *c = qobject_cast<TfmManEn2 *>(d);
        // Blanks count as no remark. The answer to the refusal is queued inside the callback, as
        // that message appears while the remark form is still open. Esc then ends the form,
        // otherwise the F12 that opened it would not return.
        c->EdObsMdv->setPlainText("   ");
        Respostas::ok();
        QTest::keyClick(c, Qt::Key_F12);
        QVERIFY(c->isVisible()); // still open
        QTest::keyClick(c, Qt::Key_Escape);
    });
    ed->grFatDv2->setFocus();
    QTest::keyClick(ed->grFatDv2, Qt::Key_F12);
    bool recusada = false;
    for (const Respostas::Mensagem &m : Respostas::mostradas())
        recusada = recusada || m.texto() == mensagem;
    QVERIFY(recusada);
    QCOMPARE(situacao(k), QString("Nao Concluido"));
    QCOMPARE(TfmManEn1::aberta(), ed);
}

// Abandoning closes the form but does not undo what was saved: the return stays "Nao Concluido"
// with its quantity of 2. Answering no leaves the entry open.
void TestDevolucoesPapel::abandonarMantemOGravado()
{
    const ChaveNota k = devolucao(2, 0);
    QPointer<TfmManEn1> ed = new TfmManEn1(k);
    ativa(ed);
    Respostas::nao();
    QTest::keyClick(ed->EdDteDev, Qt::Key_Escape);
    QVERIFY(ed);
    QCOMPARE(Respostas::ultima().texto(), QString("Deseja realmente abandonar a operação ?"));
    Respostas::sim();
    QTest::keyClick(ed->EdDteDev, Qt::Key_Escape);
    QTRY_VERIFY(!ed);
    QCOMPARE(situacao(k), QString("Nao Concluido"));
    QCOMPARE(ultQtd(k, 1), 2.0);
}

// The test stores three returns: one not concluded, one "Concluido" with client note 77 and one
// "Devolvido". All three share invoice 9001 and order 501, so the order row gets down to 1 through
// the state filter alone.
void TestDevolucoesPapel::listaFiltra_data()
{
    QTest::addColumn<QString>("caixa");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("situacaoFiltro");
    QTest::addColumn<int>("linhas");
    QTest::newRow("todas") << "" << "" << "Todos" << 3;
    QTest::newRow("concluidas") << "" << "" << "Concluido" << 1;
    QTest::newRow("nota de venda") << "EdPsqNumNfs" << "9001" << "Todos" << 3;
    QTest::newRow("nota de venda que nao ha") << "EdPsqNumNfs" << "9002" << "Todos" << 0;
    QTest::newRow("pedido") << "EdPsqNumRes" << "501" << "Nao Concluido" << 1;
    QTest::newRow("nota do cliente") << "EdPsqNfsCli" << "77" << "Todos" << 1;
}

void TestDevolucoesPapel::listaFiltra()
{
    QFETCH(QString, caixa);
    QFETCH(QString, texto);
    QFETCH(QString, situacaoFiltro);
    QFETCH(int, linhas);
    devolucao(1, 0);
    const ChaveNota k2 = devolucao(2, 0, "Concluido");
    devolucao(3, 0, "Devolvido");
    // The three returns differ in SeqDev, which is enough to pick the second one here.
    Database::exec("Update FatDev Set NfsCli = 77 Where SeqDev = :S", {{"S", k2.seqDev}});
    TfmManEno *fm = abreLista();
    QCOMPARE(fm->FatDev->recordCount(), 3); // today's
    if (!caixa.isEmpty()) {
        // The data column holds the object name of the search box; an empty name means a row that
        // filters by state only.
        auto *e = fm->findChild<QLineEdit *>(caixa);
        QVERIFY(e);
        e->setText(texto);
    }
    fm->EdPsqSitDev->setCurrentText(situacaoFiltro);
    fm->bSelecionarClick();
    // The remaining rows are fetched before counting, so the comparison does not depend on how
    // many the grid has asked for.
    fm->FatDev->fetchAll();
    QCOMPARE(fm->FatDev->recordCount(), linhas);
}

// For a refused state the message is the reason; for an accepted one it is the question.
// "Devolvido" has no message at all, and its row holds the title of the cancellation dialog.
void TestDevolucoesPapel::excluiPorF6_data()
{
    QTest::addColumn<QString>("estado");
    QTest::addColumn<bool>("exclui");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("nao concluido") << "Nao Concluido" << true << "Confirma a Exclusão do Processo de Devolução ?";
    QTest::newRow("concluido") << "Concluido" << true << "Confirma a Exclusão do Processo de Devolução ?";
    QTest::newRow("em alteracao") << "Processo de Alteracao" << true << "Confirma a Exclusão do Processo de Devolução ?";
    QTest::newRow("faturando") << "Faturando" << false << kFaturando;
    // A confirmed return goes to its cancellation (closed here with Esc: nothing changes).
    QTest::newRow("devolvido") << "Devolvido" << false << "Cancelamento de Notas Fiscais";
    QTest::newRow("cancelado") << "Cancelado" << false << kCancelada;
}

void TestDevolucoesPapel::excluiPorF6()
{
    QFETCH(QString, estado);
    QFETCH(bool, exclui);
    QFETCH(QString, mensagem);
    devolucao(2, 1, estado);
    TfmManEno *fm = abreLista();
    QCOMPARE(fm->FatDev->recordCount(), 1);
    // The kind of answer follows the dialog expected: yes to the question, Esc to the cancellation
    // form, OK to a refusal.
    if (exclui)
        Respostas::sim();
    else if (estado == "Devolvido")
        Respostas::responde([](QDialog *d) { QTest::keyClick(d, Qt::Key_Escape); });
    else
        Respostas::ok();
    fm->grDev->setFocus();
    QTest::keyClick(fm->grDev, Qt::Key_F6);
    if (estado == "Devolvido")
        QCOMPARE(Respostas::ultima().titulo, mensagem);
    else
        QCOMPARE(Respostas::ultima().texto(), mensagem);
    if (!exclui)
        QCOMPARE(um("Select SitDev From FatDev").toString().trimmed(), estado);
    // An excluded return takes its two item rows with it, and the list's own dataset has to drop
    // the row as well.
    QCOMPARE(um("Select Count(*) From FatDev").toInt(), exclui ? 0 : 1);
    QCOMPARE(um("Select Count(*) From FatDv2").toInt(), exclui ? 0 : 2);
    QCOMPARE(fm->FatDev->recordCount(), exclui ? 0 : 1);
}

// "depois" is the stored state after F3. Reopening a "Concluido" return changes it to "Processo de
// Alteracao"; one not concluded keeps its state. An empty "recusa" together with false means the
// key ends without a word.
void TestDevolucoesPapel::editarPorF3_data()
{
    QTest::addColumn<QString>("estado");
    QTest::addColumn<QString>("depois");
    QTest::addColumn<QString>("recusa");
    QTest::addColumn<bool>("edita");
    QTest::newRow("concluido reabre") << "Concluido" << "Processo de Alteracao" << "" << true;
    QTest::newRow("nao concluido") << "Nao Concluido" << "Nao Concluido" << "" << true;
    QTest::newRow("devolvido recusa") << "Devolvido" << "Devolvido" << kLancamentos << false;
    QTest::newRow("faturando recusa") << "Faturando" << "Faturando" << kFaturando << false;
    QTest::newRow("cancelado fecha calado") << "Cancelado" << "Cancelado" << "" << false;
}

void TestDevolucoesPapel::editarPorF3()
{
    QFETCH(QString, estado);
    QFETCH(QString, depois);
    QFETCH(QString, recusa);
    QFETCH(bool, edita);
    const ChaveNota k = devolucao(2, 0, estado);
    TfmManEno *fm = abreLista();
    if (!recusa.isEmpty())
        Respostas::ok();
    QTest::keyClick(fm->grDev, Qt::Key_F3);
    QCOMPARE(situacao(k), depois);
    QPointer<TfmManEn1> ed = TfmManEn1::aberta();
    if (edita) {
        QVERIFY(ed);
        QVERIFY(ed->EdDteDev->isEnabled());
        QCOMPARE(ed->chave(), k);
        // The list cannot close while the entry is open.
        Respostas::ok();
        // The answer is for the list's refusal to close. The entry stays open on purpose and is
        // closed by cleanup().
        fm->close();
        QVERIFY(m_lista);
        QCOMPARE(Respostas::ultima().texto(), QString("Existem Devoluções em Andamento. Por Favor Feche o Formulario."));
    } else {
        // For a refused state the entry may exist for a moment before it goes away, so its absence
        // is waited for.
        QTRY_VERIFY(!TfmManEn1::aberta());
        if (!recusa.isEmpty())
            QCOMPARE(Respostas::ultima().texto(), recusa);
        else
            QCOMPARE(Respostas::mostradas().size(), 0);
    }
}

// The item line under the grid repeats the item the cursor is on, and the hint line names the
// keys of the area the focus is in: after an item is written the grid's keys come back.
void TestDevolucoesPapel::linhaDoItemEDicaSeguemOCursor()
{
    const QString dicaGrade = "Enter-Informar Qtde a separar  Barra de Espaço-Sep saldo/Nao sep  F6-Sep tudo/Nao sep";
    const ChaveNota k = devolucao(2, 0);
    TfmManEno *fm = abreLista();
    QTest::keyClick(fm->grDev, Qt::Key_F3);
    QPointer<TfmManEn1> ed = TfmManEn1::aberta();
    QVERIFY(ed);
    ativa(ed);
    ed->grFatDv2->setFocus(); // leaves the header, which is written
    // The header is written when the focus leaves it, and its boxes are locked afterwards; the
    // hint and item lines are checked from then on.
    QTRY_VERIFY(!ed->EdDteDev->isEnabled());
    ed->FatDv2->first();
    QCOMPARE(ed->lbDica->text(), dicaGrade);
    QCOMPARE(ed->EdUltQtd->text(), QString("2,0000"));

    QTest::keyClick(ed->grFatDv2, Qt::Key_Return);
    QVERIFY(ed->editandoItem());
    QCOMPARE(ed->lbDica->text(), QString());
    // Ctrl+A selects the old "2,0000", so the typed 1 replaces it. The RMA box is left as it was,
    // and its Enter writes the item.
    QTest::keyClick(ed->EdUltQtd, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(ed->EdUltQtd, "1");
    enter(ed->EdUltQtd);
    enter(ed->EdQtdRma);
    QVERIFY(!ed->editandoItem());
    QCOMPARE(ultQtd(k, 1), 1.0);
    // After the write the cursor is on item 2, so the line below the grid must show 0,0000. Up
    // brings back item 1 with the 1,0000 just stored, which proves the line follows the cursor and
    // not the last edit.
    QCOMPARE(ed->FatDv2->value("SEQDV2").toInt(), 2);
    QCOMPARE(QApplication::focusWidget(), ed->grFatDv2);
    QCOMPARE(ed->lbDica->text(), dicaGrade);
    QCOMPARE(ed->EdUltQtd->text(), QString("0,0000"));
    QTest::keyClick(ed->grFatDv2, Qt::Key_Up);
    QCOMPARE(ed->FatDv2->value("SEQDV2").toInt(), 1);
    QCOMPARE(ed->EdUltQtd->text(), QString("1,0000"));
}

// The two panels the list opens with Space: the note's data over the returns grid and the ICMS
// rate over the items grid. Both are saved by leaving them, which asks once.
void TestDevolucoesPapel::paineis()
{
    const ChaveNota k = devolucao(2, 1, "Concluido");
    TfmManEno *fm = abreLista();
    fm->grDev->setFocus();
    QTest::keyClick(fm->grDev, Qt::Key_Space);
    QVERIFY(fm->pnDadosNota->isVisible());
    fm->EdCodCf1->setText("1.202");
    fm->EdFlgFsc->setCurrentText("Nao");
    fm->EdSerNot->setText("1");
    fm->EdNfsCli->setText("4455");
    Respostas::ok();
    fm->pnDadosNotaExit();
    QVERIFY(!fm->pnDadosNota->isVisible());
    // The four columns are joined into one text: "1.202", "Nao", "1" and "4455". A null in any of
    // them would make the whole result null, so one comparison covers them all.
    QCOMPARE(um("Select CodCf1 || FlgFsc || SerNot || NfsCli From FatDev").toString(), QString("1.202Nao14455"));
    // The ICMS rate of an item.
    fm->grDv2->setFocus();
    fm->FatDv2->first();
    QTest::keyClick(fm->grDv2, Qt::Key_Space);
    QVERIFY(fm->pnImpostos->isVisible());
    fm->EdIcmDv2->setText("12,00");
    Respostas::ok();
    fm->pnImpostosExit();
    QVERIFY(!fm->pnImpostos->isVisible());
    QVariantMap p = RegistroDevolucao::parametros(k);
    QCOMPARE(um("Select IcmDv2 From FatDv2 Where " + RegistroDevolucao::condicaoChave("FatDv2") + " and SeqDv2 = 1", p)
                 .toDouble(),
             12.0);
    // Item 1 is 2 units at 2,50, so 5,00 at 12% gives 0,60. The other 7,20 is item 2's, 18% of its
    // 40,00. The total must be worked out again from both items.
    QCOMPARE(um("Select TotIcm From FatDev").toDouble(), 7.8);
}

void TestDevolucoesPapel::painelDeDevolucaoConfirmada_data()
{
    QTest::addColumn<QString>("situacao");
    QTest::addColumn<QString>("serie");
    QTest::addColumn<QString>("recusa");
    // A confirmed return is checked and its CFOP and date corrected, as its issued-note guard
    // allows; its series stays; a cancelled return stays as it is.
    QTest::newRow("devolvido") << "Devolvido" << "" << "";
    QTest::newRow("devolvido com série") << "Devolvido" << "1"
                                         << "Devolução já confirmada: somente Documento Conferido, C.F.O.P e data de "
                                            "emissão podem ser alterados.";
    QTest::newRow("cancelado") << "Cancelado" << "" << kCancelada;
}

// Fills the same boxes for each state and checks that the panel either stores them or leaves the
// row exactly as it was.
void TestDevolucoesPapel::painelDeDevolucaoConfirmada()
{
    QFETCH(QString, situacao);
    QFETCH(QString, serie);
    QFETCH(QString, recusa);
    devolucao(2, 0, situacao);
    // Coalesce keeps a null CFOP or flag from turning the joined text into null, which would make
    // the comparison after a refusal meaningless.
    const QString antes = um("Select Coalesce(CodCf1, '') || Coalesce(FlgSin, '') || DteDev From FatDev").toString();
    TfmManEno *fm = abreLista();
    fm->grDev->setFocus();
    QTest::keyClick(fm->grDev, Qt::Key_Space);
    QVERIFY(fm->pnDadosNota->isVisible());
    fm->EdFlgSin->setChecked(true);
    fm->EdCodCf1->setText("1.202");
    // Typed day first: 5 December, stored as 2026-12-05.
    fm->EdDteDev->setText("05/12/2026");
    if (!serie.isEmpty())
        fm->EdSerNot->setText(serie);
    Respostas::ok(); // the question
    // A refused row shows two messages, the question and then the reason, so it needs a second
    // answer.
    if (!recusa.isEmpty())
        Respostas::ok(); // the refusal
    Application::guard([fm] { fm->pnDadosNotaExit(); });
    if (!recusa.isEmpty()) {
        QCOMPARE(Respostas::ultima().texto(), recusa);
        // The refusal is for the whole panel: with a series typed, the CFOP, the flag and the date
        // stay as they were too, although these alone would have been accepted.
        QCOMPARE(um("Select Coalesce(CodCf1, '') || Coalesce(FlgSin, '') || DteDev From FatDev").toString(), antes);
        return;
    }
    QVERIFY(!fm->pnDadosNota->isVisible());
    QCOMPARE(um("Select CodCf1 || FlgSin || DteDev From FatDev").toString(), QString("1.202Sim2026-12-05"));
    // The fetched column hides the helper of the same name, so the state is read with a direct
    // query.
    QCOMPARE(situacao, um("Select SitDev From FatDev").toString().trimmed());
}

// The list is opened before the other desk writes, so its row still says "Concluido" when F6 is
// pressed. The key must decide on the stored state, and the refusal must also refresh the row
// shown.
void TestDevolucoesPapel::faturandoEmOutraMesaNaoSeExclui()
{
    const ChaveNota k = devolucao(2, 0, "Concluido");
    TfmManEno *fm = abreLista();
    QCOMPARE(fm->FatDev->value("SITDEV").toString().trimmed(), QString("Concluido"));
    SegundaConexao mesa;
    mesa.executa("update FatDev set SitDev = 'Faturando'");
    Respostas::ok();
    QTest::keyClick(fm->grDev, Qt::Key_F6);
    QCOMPARE(Respostas::ultima().texto(), kFaturando);
    QCOMPARE(situacao(k), QString("Faturando"));
    QCOMPARE(fm->FatDev->value("SITDEV").toString().trimmed(), QString("Faturando"));
}

// The entry read a quantity of 0 before the other desk wrote 6. Overwriting that 6 would lose the
// other user's work, so the first Space must write nothing.
void TestDevolucoesPapel::segundaMesaNaEntrada()
{
    const ChaveNota k = devolucao(0, 0);
    auto *ed = new TfmManEn1(k);
    ativa(ed);
    Application::guard([ed] { ed->SalvaCabecalho(); });
    ed->FatDv2->first();
    SegundaConexao mesa;
    mesa.executa("update FatDv2 set UltQtd = 6 where SeqDv2 = 1");
    // This desk's Space works from what it read: the other desk's change is reported, not lost.
    Respostas::ok();
    ed->grFatDv2->setFocus();
    QTest::keyClick(ed->grFatDv2, Qt::Key_Space);
    QVERIFY(Respostas::ultima().texto().contains("outro usuário"));
    QCOMPARE(ultQtd(k, 1), 6.0);
    // Read again, the next Space works on the current values.
    QCOMPARE(ed->FatDv2->value("ULTQTD").toDouble(), 6.0);
    // Now the 6 is known, and a partly returned item is completed to 10 by Space, not set to 0.
    QTest::keyClick(ed->grFatDv2, Qt::Key_Space);
    QCOMPARE(ultQtd(k, 1), 10.0);
}

// F5 on the paper list previews the return's items report ("Devoluções - Notas Fiscais"), not
// the NF-e list's prints, and the credit given is the return's total with its IPI.
void TestDevolucoesPapel::relatorioDosItensPorF5()
{
    const ChaveNota k = devolucao(4, 1);
    Database::exec("Update FatDv2 Set IpiDv2 = 10 Where " + RegistroDevolucao::condicaoChave("FatDv2") + " and SeqDv2 = 2",
                   RegistroDevolucao::parametros(k));
    // 4 units at 2,50 and 1 at 40,00 make 50,00. The 10% IPI on item 2 adds 4,00, giving the 54,00
    // that the report prints as credit.
    QCOMPARE(um("Select TotDev From FatDev").toDouble(), 50.0);
    QCOMPARE(um("Select TotGer From FatDev").toDouble(), 54.0);
    TfmManEno *fm = abreLista();
    QStringList textos;
    // The texts are collected while the preview is open, from every page of its document, and the
    // dialog is then rejected so that F5 can return.
    Respostas::responde([&](QDialog *d) {
        auto *prev = qobject_cast<TfmPreview *>(d);
        QVERIFY(prev && prev->ppViewer->document());
        for (const ReportPage &pg : prev->ppViewer->document()->pages)
            for (const PlacedItem &i : pg.items)
                textos << i.text;
        d->reject();
    });
    fm->grDev->setFocus();
    QTest::keyClick(fm->grDev, Qt::Key_F5);
    const QString t = textos.join(QLatin1Char('|'));
    for (const QString &esperado : {QString("Devoluções - Notas Fiscais"), QString("Nota Fiscal Emitida No.   9001"),
                                    QString("Nro. do Pedido   501"), QString("PARAFUSO"), QString("ESMALTE"),
                                    QString("Crédito Disponibilizado  54,00")})
        QVERIFY2(t.contains(esperado), qPrintable(esperado + " em: " + t));
    // These words belong to the other prints, so finding them would mean that F5 opened the wrong
    // one.
    QVERIFY2(!t.contains("Itens devolvidos") && !t.contains("Autorização"), qPrintable(t));
    for (const Respostas::Mensagem &m : Respostas::mostradas())
        QVERIFY2(!m.texto().contains("Simplificada"), qPrintable(m.texto()));
}

// The paper lists (the returns and the entry notes to issue) show the returns of the companies
// that issue paper notes only: a return of an NF-e company is the NF-e lists'.
void TestDevolucoesPapel::soDevolucoesDasEmpresasDePapel()
{
    Database::exec("Update GerEmp Set FlgNfe = 'Sim' Where CodEmp = 2");
    // One concluded return for each company's invoice 9001. Company 2 has just become an NF-e
    // issuer, so both rows exist in the table and differ only in which list may show them.
    for (const NotaVenda &n : RegistroDevolucao::notasDoNumero(9001)) {
        NovaDevolucao d;
        d.nota = n;
        d.dteDev = QDate::currentDate();
        d.codPfa = "DEV-SP";
        d.codUsu = 5;
        const ChaveNota k = RegistroDevolucao::insere(d);
        QVariantMap p = RegistroDevolucao::parametros(k);
        Database::exec("Update FatDev Set SitDev = 'Concluido' Where " + RegistroDevolucao::condicaoChave("FatDev"), p);
    }
    QCOMPARE(um("Select Count(*) From FatDev").toInt(), 2);
    TfmManEno *fm = abreLista();
    QCOMPARE(fm->FatDev->recordCount(), 1);
    QCOMPARE(fm->FatDev->value("CODEMP").toInt(), 1);
    fm->EdPsqNumNfs->setText("9001");
    // Searching by the number both returns share must not bring company 2's back: the company
    // condition has to hold in the search as well as in the first load.
    QTest::mouseClick(fm->bSelecionar, Qt::LeftButton);
    QCOMPARE(fm->FatDev->recordCount(), 1);
    QCOMPARE(fm->FatDev->value("CODEMP").toInt(), 1);
    QPointer<TfmManDno> dno = new TfmManDno(VarianteNota::Papel);
    ativa(dno);
    QCOMPARE(dno->FatDev->recordCount(), 1);
    QCOMPARE(dno->FatDev->value("CODEMP").toInt(), 1);
    dno->close();
    // This list is not the one cleanup() knows, so the test itself waits for it to be gone before
    // the database is dropped.
    QTRY_VERIFY(!dno);
}

// Supplies main() for this test program. The .moc file is included below because the class with
// Q_OBJECT is defined in this source and not in a header.
QUARVEL_TEST_MAIN(TestDevolucoesPapel)
#include "tst_devolucoes_papel.moc"
