// The send list of the commercial NF-e on the demo notes of company 40 (counters, search, items,
// buttons, the DPEC row, the error and busy panels, the service status, the NF-e data editor's
// entry), the completion dialog before a send (derived NF-e state and city ids, the checks of
// F12 in their order, the write, Esc) and the DPEC justification dialog.

#include <QApplication>
#include <QProcessEnvironment>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

#include "Respostas.h"
#include "TestDatabase.h"
#include "Teclado.h"
#include "../invoice/editor_fixture.h"
#include "controls/JustificativaDPEC.h"
#include "controls/ThGrid.h"
#include "frame/FormsRegistro.h"
#include "invoice/RegistroFaturamento.h"
#include "invoice/ContingenciaDPEC.h"
#include "sending/EnvioNotasNFe.h"
#include "sending/RegistroEnvio.h"
#include "sending/TfmManCn1_NFE.h"
#include "sending/TfmManLn7_NFE.h"
#include "invoice/TfmManNt1.h"
#include "frame/TfmManPsqPadrao.h"
#include "lookup/TfmAuxPesquisa.h"
#include "lookup/TfmPesquisaEntidade.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/files/IniFile.h"
#include "platform/files/Win1252.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/widgets/PickEdit.h"
#include "services/Globais.h"

namespace {
/// The send list the completion dialog completes the note of (its owner).
QList<int> envNotas(const Query &q)
{
    // Reads the rows by index, so the query's current note stays where it was and can be checked
    // afterwards. On a paged query this gives just the rows fetched so far, not the whole result.
    QList<int> r;
    const int c = q.findField(QStringLiteral("NRONFS"))->index();
    for (int i = 0; i < q.recordCount(); ++i)
        r << q.valueAt(i, c).toInt();
    return r;
}

// Runs beside the form's own queries: a list already open keeps its old rows until it is read
// again, which several tests use to play the part of another desk.
void envExec(const QString &sql) { Database::exec(sql); }

// Reads the stored value with a select of its own, so changes still in a form's edit buffer do not
// show here. Tests rely on this to tell "typed or derived" from "written".
QVariant envValor(int nro, const char *coluna)
{
    // A column name cannot be a bound parameter, so it is pasted into the text and callers pass
    // literals; the note number is bound. Company 40 is fixed here and matches the one init()
    // sets.
    return Database::cleaned(Database::scalar(
        QStringLiteral("select %1 from FatPed where CodEmp = 40 and NroNfs = :n").arg(QLatin1String(coluna)),
        {{QStringLiteral("n"), nro}}));
}

/// Ctrl+V as the window system sends it (the text of the key is the control character).
void envCola(QWidget *w)
{
    // The key event carries 0x16 as its text, which is 'V' (0x56) less 0x40. A control that
    // filters keys by their text sees a character that is no digit here and must still let the
    // paste through.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QString(QChar(0x16)));
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_V, Qt::ControlModifier, QString(QChar(0x16)));
    QApplication::sendEvent(w, &release);
}

/// Types into a control as a person does: focus, everything selected, the text, then Tab.
void envDigita(QLineEdit *ed, const QString &texto)
{
    // The selection makes the typed text replace the old content instead of being added to it.
    ed->setFocus();
    ed->selectAll();
    // Typing an empty string would send no key at all and leave the old text in place, so clearing
    // a box needs Delete on the selection.
    if (texto.isEmpty())
        QTest::keyClick(ed, Qt::Key_Delete);
    else
        QTest::keyClicks(ed, texto);
    // Tab takes the focus away, and leaving the box is what makes the dialogs derive ids, load a
    // carrier or refresh a panel. Without it the checks that follow would see the state before the
    // change.
    QTest::keyClick(ed, Qt::Key_Tab);
}
} // namespace

// QtTest calls the private slots by name. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per row, with init() before and cleanup() after each row, so
// no row sees the database or the form of another.
class TestEnvioNFe : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    // the list
    void abreComContadores();
    void listaVazia();
    void busca_data();
    void busca();
    void buscaSoDigitos_data();
    void buscaSoDigitos();
    void linhaDaNota();
    void botoesPorDpec();
    void corDaLinhaDpec();
    void paginas();
    void painelErro();
    void comandosDeContingencia_data();
    void comandosDeContingencia();
    void disponibilidade();
    void disponibilidadeResposta_data();
    void disponibilidadeResposta();
    void disponibilidadeSemPrograma();
    void alteraNFe_data();
    void alteraNFe();
    void enviarSemRoteiroMostraCompletude();
    void comandoDoMenu();

    // the completion dialog
    void completudeDerivaIds();
    void completudeF12_data();
    void completudeF12();
    void completudeGravaEMostra();
    void completudePelaLista();
    void completudeConflito();
    void completudeEscDescarta();
    void completudeOrdemDosEnderecos();
    void estadoDaTransportadora_data();
    void estadoDaTransportadora();
    void transportadoraCarregada();
    void cidadeSoDigitos();
    void pesquisas();
    void pesquisaCidadeSemEstado();
    void mascaras_data();
    void mascaras();
    void exportacao_data();
    void exportacao();

    // the justification dialog
    void justificativa_data();
    void justificativa();
    void justificativaColada();
    void justificativaCancelada_data();
    void justificativaCancelada();

    void capturas();

private:
    // Declared before m_form on purpose: members are destroyed in reverse order, so the form and
    // its queries go before the database they use, the same order cleanup() follows.
    std::unique_ptr<TestDatabase> m_db;
    // Null until abre() runs. It is also the owner handed to the completion dialog, so a test must
    // open the list before it calls completude().
    std::unique_ptr<TfmManLn7_NFE> m_form;
    TfmManLn7_NFE &abre();
    TfmManLn7_NFE &abreEm(int nro);
    /// Shows the completion dialog on the current note; `acao` acts on it while it is open and
    /// must close it. Answers Confirmado.
    QString completude(const std::function<void(TfmManCn1_NFE &)> &acao);
};

// The globals are reset before the company is set, and the demo database is built new for each
// row. Company 40 holds notes 101 to 104, which nearly all the expected lists and totals refer to.
void TestEnvioNFe::init()
{
    LimpaGlobais();
    m_db = std::make_unique<TestDatabase>(true);
    ContextoAtual().codEmp = 40;
    gDireitos = QStringLiteral("SSSSS");
}

void TestEnvioNFe::cleanup()
{
    // The form goes first, while the database its queries belong to still exists.
    m_form.reset();
    // The three hooks are static and outlive the form. Tests install lambdas that capture their
    // local variables by reference, so a hook left in place would point at dead variables in the
    // next test.
    TfmManLn7_NFE::DefineEnvio({});
    TfmManLn7_NFE::DefineEditor({});
    TfmManLn7_NFE::DefineDisponibilidade({});
    // A handler still waiting means a dialog the test expected never opened. That fails the test
    // here even if all its own checks passed.
    QCOMPARE(ModalRunner::pending(), 0);
    ModalRunner::clear();
    Respostas::limpa();
    m_db.reset();
    LimpaGlobais();
}

// Builds a new list, shows it and gives it the keyboard. The form belongs to m_form, so the
// reference is good until cleanup() or another call of abre() replaces it.
TfmManLn7_NFE &TestEnvioNFe::abre()
{
    m_form = std::make_unique<TfmManLn7_NFE>();
    // One fixed size for the tests, as some of them read row rectangles, pixels and panel
    // positions.
    m_form->resize(1200, 700);
    m_form->show();
    // A window manager activates it some time after: the keys are checked once it has them.
    teclado::ativa(m_form.get());
    return *m_form;
}

TfmManLn7_NFE &TestEnvioNFe::abreEm(int nro)
{
    TfmManLn7_NFE &f = abre();
    // QVERIFY cannot be used here, since its bare return does not compile in a function that
    // returns a value. A demo note that is missing makes the later expectations meaningless, so
    // the whole run stops.
    if (!f.FatPed->locate(QStringLiteral("NRONFS"), nro))
        qFatal("note %d not listed", nro);
    return f;
}

// The action is queued first because Executa() is modal and does not return until the dialog
// closes; the runner calls the lambda while it is open. A failed QCOMPARE or QVERIFY inside the
// lambda leaves the lambda, not the test function.
QString TestEnvioNFe::completude(const std::function<void(TfmManCn1_NFE &)> &acao)
{
    TfmManCn1_NFE dlg(m_form.get());
    ModalRunner::enqueue([&](QDialog *d) {
        // Makes sure the dialog that opened is this one, so that `acao` does not act while some
        // other question is on top.
        QCOMPARE(d, &dlg);
        acao(dlg);
    });
    dlg.Executa();
    // Returned by value, since the dialog is a local and is gone when the caller compares the
    // answer.
    return dlg.Confirmado;
}

// ---------------------------------------------------------------- the list

void TestEnvioNFe::abreComContadores()
{
    TfmManLn7_NFE &f = abre();
    QCOMPARE(f.windowTitle(), QString("Notas fiscais (Comercial) - Envio da NF-e à SEFAZ"));
    QCOMPARE(envNotas(*f.FatPed), (QList<int>{101, 102, 103, 104}));
    QCOMPARE(f.pnQtdReg->text(), QString("4 Nota(s)"));
    // The sum of the four notes in Brazilian format, dot for thousands and comma for decimals. The
    // trailing space is part of the panel's text and is compared too.
    QCOMPARE(f.pnTotReg->text(), QString("2.030,61 "));
    QCOMPARE(QApplication::focusWidget(), f.EdPsqNroNfs);
}

void TestEnvioNFe::listaVazia()
{
    // Starts on 103, a DPEC note, because its buttons differ from those of a common note: send is
    // off and DPECSEFAZ is on. That makes it possible to see below that the empty list left them
    // untouched.
    TfmManLn7_NFE &f = abreEm(103);
    QVERIFY(!f.benviar->isEnabled());
    // EnvNfe = 'Sim' marks a note as sent, which takes it off this list. The open form notices
    // nothing until the refresh button is clicked.
    envExec(QStringLiteral("update FatPed set EnvNfe = 'Sim' where CodEmp = 40"));
    QTest::mouseClick(f.batualizar, Qt::LeftButton);
    QVERIFY(f.FatPed->isEmpty());
    QCOMPARE(f.pnQtdReg->text(), QString("0 Nota(s)"));
    QCOMPARE(f.pnTotReg->text(), QString("0,00 "));
    // The labels and panels of the note are cleared when no note is left, unlike the buttons
    // checked next.
    QCOMPARE(f.Label3->text(), QString());
    QCOMPARE(f.pnCodCli->text(), QString());
    // The buttons stay as the last note left them.
    QVERIFY(!f.benviar->isEnabled());
    QVERIFY(f.DPECSEFAZ->isEnabled());
    // With no note, the buttons do nothing.
    f.benviarClick();
    f.AlteraNFeClick();
}

void TestEnvioNFe::busca_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QList<int>>("notas");
    QTest::newRow("vazio lista todas") << "" << QList<int>{101, 102, 103, 104};
    QTest::newRow("uma nota") << "102" << QList<int>{102};
    QTest::newRow("inexistente") << "77" << QList<int>{};
    // 9999999999 is above 2147483647, the largest 32-bit integer. Such a number must give an empty
    // list, not an error or a wrapped value that matches some note.
    QTest::newRow("longo demais") << "9999999999" << QList<int>{};
}

void TestEnvioNFe::busca()
{
    QFETCH(QString, texto);
    QFETCH(QList<int>, notas);
    TfmManLn7_NFE &f = abre();
    // setText puts the text in at once, without passing through the key filter; that filter has
    // its own test in buscaSoDigitos().
    f.EdPsqNroNfs->setText(texto);
    QTest::keyClick(f.EdPsqNroNfs, Qt::Key_Return);
    QCOMPARE(envNotas(*f.FatPed), notas);
    // The counters always count every note waiting.
    QCOMPARE(f.pnQtdReg->text(), QString("4 Nota(s)"));
    QCOMPARE(f.pnTotReg->text(), QString("2.030,61 "));
    // The typed number reaches the statement as a parameter.
    QCOMPARE(f.FatPed->sql().contains(":NroNfs"), !texto.isEmpty());
    // The empty row has to be let off first, because any string contains the empty string and the
    // second half would always fail for it.
    QVERIFY(texto.isEmpty() || !f.FatPed->sql().contains(texto));
}

// The table shows two different rules. Typed characters are filtered one by one, so "1a0,2" leaves
// "102". A paste is taken whole or refused whole: "0a2" pasted after "1" leaves "1", not "102",
// and the sign in "-101" refuses the entire text.
void TestEnvioNFe::buscaSoDigitos_data()
{
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("colado");
    QTest::addColumn<QString>("texto");
    QTest::newRow("letras e vírgula") << "1a0,2" << "" << "102";
    // Backspace is swallowed like any other key that is no digit. If it erased, "10", Backspace,
    // "3" would give "13" instead of "103".
    QTest::newRow("backspace descartado") << "10\b3" << "" << "103";
    QTest::newRow("colado só dígitos") << "" << "104" << "104";
    QTest::newRow("colado com letras") << "1" << "0a2" << "1";
    QTest::newRow("colado com sinal") << "" << "-101" << "";
}

void TestEnvioNFe::buscaSoDigitos()
{
    QFETCH(QString, digitado);
    QFETCH(QString, colado);
    QFETCH(QString, texto);
    TfmManLn7_NFE &f = abre();
    f.EdPsqNroNfs->setFocus();
    // The '\b' in the table stands for the Backspace key and is sent as that key; the other
    // characters are typed one at a time so that each meets the filter alone.
    for (QChar c : digitado) {
        if (c == QLatin1Char('\b'))
            QTest::keyClick(f.EdPsqNroNfs, Qt::Key_Backspace);
        else
            QTest::keyClicks(f.EdPsqNroNfs, QString(c));
    }
    if (!colado.isEmpty()) {
        // The paste follows the typing, so it arrives with the cursor after what was typed.
        QApplication::clipboard()->setText(colado);
        envCola(f.EdPsqNroNfs);
    }
    QCOMPARE(f.EdPsqNroNfs->text(), texto);
}

void TestEnvioNFe::linhaDaNota()
{
    // The panels and the item query follow the current note of FatPed, so this test moves between
    // notes and items and expects them to change with no refresh.
    TfmManLn7_NFE &f = abreEm(101);
    QCOMPARE(f.pnCodCli->text(), QString("401"));
    QCOMPARE(f.Label4->text(), QString("compras@drogariapinheiros.com.br"));
    QCOMPARE(f.Label3->text(), QString());
    QCOMPARE(f.FatPe2->recordCount(), 2);
    QCOMPARE(f.FatPe2->value("CODITE").toString(), QString("A-001.0001.00001"));
    // NCMPE2 is a display field fed from CLSIPI, compared without the blanks around the stored
    // code.
    QCOMPARE(f.FatPe2->field("NCMPE2").displayText(), f.FatPe2->value("CLSIPI").toString().trimmed());
    QCOMPARE(f.FatPe2->field("TOTPE2").displayText(), QString("340,00"));
    QCOMPARE(f.pnDesPe2->text(), QString(" PARAFUSO SEXTAVADO 1/4 X 2 LOTE L-2612"));
    f.FatPe2->next();
    // The panel text has a space before the description and one after it. The first item goes on
    // with its lot; this one has nothing more to show, so it ends in the space.
    QCOMPARE(f.pnDesPe2->text(), QString(" ESMALTE SINTETICO BRANCO 3,6L "));
    QCOMPARE(f.grFatPe2->model()->headerData(3, Qt::Horizontal).toString(), QString("NCM"));

    // The move to 102 must replace everything 101 showed: the rejection text appears in Label3,
    // and Label4 goes empty instead of keeping the address of the previous client.
    QVERIFY(f.FatPed->locate("NRONFS", 102));
    QCOMPARE(f.Label3->text(), QString("539 - Rejeicao: Duplicidade de NF-e, com diferenca na Chave de Acesso"));
    QCOMPARE(f.Label4->text(), QString());
    QCOMPARE(f.FatPe2->recordCount(), 2);
    QCOMPARE(f.FatPe2->value("DESPE2").toString(), QString("DIPIRONA 500MG CX 10 COMP"));
    // Model rows count from 0, so row 1 is note 102 and row 2 is note 103.
    QCOMPARE(f.grFatPed->model()->index(1, 5).data().toString(), QString("237,50"));
    QCOMPARE(f.grFatPed->model()->index(2, 6).data().toString(), QString("19,48"));
}

void TestEnvioNFe::botoesPorDpec()
{
    TfmManLn7_NFE &f = abreEm(103);
    QVERIFY(!f.benviar->isEnabled());
    QVERIFY(!f.ContDPOEC->isEnabled());
    QVERIFY(f.DPECSEFAZ->isEnabled());
    QVERIFY(f.btnImprimeDPEC->isEnabled());
    QVERIFY(f.AlteraNFe->isEnabled());
    // A note issued in contingency shows its commands, so it can be sent once SEFAZ is back.
    QVERIFY(f.DPECSEFAZ->isVisibleTo(&f) && f.btnImprimeDPEC->isVisibleTo(&f));
    // A DPEC note is not sent again by the send button.
    bool enviou = false;
    // The hook takes the place of the real send and records just that it was reached.
    TfmManLn7_NFE::DefineEnvio([&](TfmManLn7_NFE &, bool) { enviou = true; });
    // The handler is called directly because a mouse click on a disabled button never gets to it.
    // This checks the guard inside the handler, not merely the disabled state.
    f.benviarClick();
    QVERIFY(!enviou);
    QVERIFY(f.FatPed->locate("NRONFS", 101));
    QVERIFY(f.benviar->isEnabled());
    // Out of contingency a common note offers none of them.
    QVERIFY(!f.ContDPOEC->isVisibleTo(&f) && !f.DPECSEFAZ->isVisibleTo(&f) && !f.btnImprimeDPEC->isVisibleTo(&f));
    QVERIFY(!f.ContDPOEC->isEnabled());
    QVERIFY(!f.DPECSEFAZ->isEnabled());
    QVERIFY(!f.btnImprimeDPEC->isEnabled());
    // Switched on (Config.ini [NFE] ContingenciaDPEC): the issue in contingency is offered.
    IniFile(ArquivoConfigNFe()).writeString(QStringLiteral("NFE"), QStringLiteral("ContingenciaDPEC"), QStringLiteral("Sim"));
    // The switch was just written to the ini file, and the open list shows its effect after being
    // read again. The locate that follows puts it back on the common note.
    QTest::mouseClick(f.batualizar, Qt::LeftButton);
    QVERIFY(f.FatPed->locate("NRONFS", 101));
    QVERIFY(f.ContDPOEC->isVisibleTo(&f) && f.ContDPOEC->isEnabled());
    QVERIFY(!f.DPECSEFAZ->isEnabled());
    // The same hook that stayed silent for the DPEC note now fires, which proves that the earlier
    // silence came from the note and not from a hook that was never called.
    QTest::mouseClick(f.benviar, Qt::LeftButton);
    QVERIFY(enviou);
}

void TestEnvioNFe::corDaLinhaDpec()
{
    TfmManLn7_NFE &f = abreEm(101);
    QApplication::processEvents();
    // Samples one pixel two points inside the cell's corner, clear of the grid line and the text,
    // so it reads the background. The viewport is grabbed, not the grid, because visualRect gives
    // viewport coordinates.
    auto corDaLinha = [&](int linha) {
        const QRect r = f.grFatPed->visualRect(f.grFatPed->model()->index(linha, 4));
        const QImage img = f.grFatPed->viewport()->grab().toImage();
        return img.pixelColor(r.left() + 2, r.top() + 2);
    };
    // The current note is 101 in row 0, so row 2 has its plain colour here. After the locate below
    // the same row is selected and must turn maroon, still telling a DPEC note apart.
    QCOMPARE(corDaLinha(2), QColor(Qt::red));   // 103, not selected
    QVERIFY(corDaLinha(1) != QColor(Qt::red));  // 102
    QVERIFY(f.FatPed->locate("NRONFS", 103));
    QApplication::processEvents();
    QCOMPARE(corDaLinha(2), QColor(128, 0, 0)); // selected: maroon
}

void TestEnvioNFe::paginas()
{
    // Thousands of notes waiting: the list reads them a page at a time, the counters count all.
    // Each note of R$ 1,00 holds one item of R$ 1,00, loaded issued as the demo's notes are.
    envExec(QStringLiteral(
        "execute block as declare i integer = 1; declare x integer; begin"
        " x = rdb$set_context('USER_TRANSACTION', 'FAT_CALC', '1');"
        " while (i <= 250) do begin"
        " insert into FatPed (CodEmp, DteRes, NumRes, SeqLib, SeqFat, DteFat, SitFat, CodCli, TotFat, TotGer, NroNfs, FlgNfe, EnvNfe)"
        " values (41, '2026-12-01', :i, 1, 1, '2026-12-01', 'Nao Concluido', 401, 1, 1, 1000 + :i, 'Sim', 'Nao');"
        " insert into FatPe2 (CodEmp, DteRes, NumRes, SeqLib, SeqFat, SeqPe2, NroPe2, CodClp, CodGru, CodSub, CodPro,"
        " DesPe2, QtpPe2, VluPe2, VlqPe2, IpiPe2, IcmPe2, TotPe2)"
        " values (41, '2026-12-01', :i, 1, 1, 1, 1, 'A', '001', '0001', '00001', 'PARAFUSO SEXTAVADO 1/4 X 2', 1, 1, 1, 0, 0, 1);"
        " i = i + 1; end"
        " update FatPed set SitFat = 'Faturado' where CodEmp = 41; end"));
    TfmManLn7_NFE &f = abre();
    // The form reads just the first page on opening, while the counter covers 4 demo notes plus
    // the 250 inserted: 254 notes, and 2.030,61 + 250,00 = 2.280,61. The new notes are of company
    // 41, so the list is not limited to the current company.
    QCOMPARE(f.FatPed->recordCount(), TfmListaFiltrada::kPagina);
    QCOMPARE(f.pnQtdReg->text(), QString("254 Nota(s)"));
    QCOMPARE(f.pnTotReg->text(), QString("2.280,61 "));
    f.FatPed->fetchMore();
    // Two full pages have to fit in 254 notes, so this holds for a page of up to 127 rows. A
    // larger kPagina needs more notes inserted above.
    QCOMPARE(f.FatPed->recordCount(), 2 * TfmListaFiltrada::kPagina);
    // Going to the last row must fetch all the remaining pages. The highest number inserted is
    // 1000 + 250 = 1250.
    f.FatPed->last();
    QCOMPARE(f.FatPed->value("NRONFS").toInt(), 1250);
}

void TestEnvioNFe::painelErro()
{
    TfmManLn7_NFE &f = abreEm(101);
    const QString arquivo = m_db->dir() + QStringLiteral("/LogErro-101.txt");
    // The log is written in Windows-1252, so the accents in the panel come out right only if the
    // reader uses the same code page.
    QVERIFY(Win1252::writeLines(arquivo, {QStringLiteral("Rejeição 215: Falha no schema XML"), QStringLiteral("Nota 101")}));
    QVERIFY(f.MostraArquivoErro(arquivo));
    QVERIFY(f.pn_erro->isVisible());
    // The text read from a file keeps a line break after its last line, so the expected text ends
    // in one.
    QCOMPARE(f.memo_erro->toPlainText(), QString("Rejeição 215: Falha no schema XML\nNota 101\n"));
    QVERIFY(f.memo_erro->styleSheet().contains(QColor(Qt::black).name()));
    // The panel lies over the grid instead of pushing it aside.
    QVERIFY(f.pn_erro->geometry().intersects(f.grFatPed->geometry()));
    QCOMPARE(f.pn_erro->height(), 215);
    // A file that does not exist is answered with false, so the caller can tell that there was
    // nothing to show.
    QVERIFY(!f.MostraArquivoErro(m_db->dir() + QStringLiteral("/nenhum.txt")));
    // Puts the busy panel up on top of the error panel and disables the form, so that the one
    // close handler below has to undo both and free the form.
    f.MostraAguarde(QStringLiteral("Aguarde. Enviando NFe à SEFAZ."));
    QVERIFY(!f.isEnabled());
    QTest::mouseClick(f.bt_erro, Qt::LeftButton); // the disabled form: the button is reached by code
    f.bt_erroClick();
    QVERIFY(!f.pn_erro->isVisible());
    QVERIFY(!f.pnMensag->isVisible());
    QVERIFY(f.isEnabled());
    QVERIFY(f.memo_erro->styleSheet().contains(QColor(Qt::white).name()));
}

void TestEnvioNFe::comandosDeContingencia_data()
{
    QTest::addColumn<bool>("ligada");
    QTest::addColumn<QString>("envDpec");
    QTest::addColumn<QString>("protDpec");
    // The four digits are compared in this order by the test: visible, issue, send to SEFAZ,
    // print. "1011", for instance, shows the commands with issuing off and the other two on.
    QTest::addColumn<QString>("esperado"); // visible, issue, to SEFAZ, print: "1" or "0" each
    QTest::newRow("fora, nota comum") << false << "" << "" << "0000";
    QTest::newRow("fora, nota em contingencia") << false << "S" << "350000000000001" << "1011";
    QTest::newRow("fora, contingencia sem registro") << false << "S" << "" << "1011";
    QTest::newRow("em contingencia, nota comum") << true << "" << "" << "1100";
    QTest::newRow("em contingencia, nota N") << true << "N" << "" << "1100";
    QTest::newRow("em contingencia, nota registrada") << true << "S" << "350000000000001" << "1011";
    // A protocol of one blank counts as none. The note is in contingency but not registered, so
    // issuing is offered along with sending and printing; with a real protocol, as in the row
    // above, issuing goes off.
    QTest::newRow("em contingencia, sem registro") << true << "S" << " " << "1111";
}

/// The DPEC commands by the desk's contingency switch and the note's contingency state.
void TestEnvioNFe::comandosDeContingencia()
{
    QFETCH(bool, ligada);
    QFETCH(QString, envDpec);
    QFETCH(QString, protDpec);
    QFETCH(QString, esperado);
    // The rule takes three plain values and needs neither form nor database, so the combinations
    // can be checked directly; botoesPorDpec() checks that the buttons obey it.
    const ContingenciaDPEC::Comandos c = ContingenciaDPEC::comandos(ligada, envDpec, protDpec);
    auto b = [](bool v) { return v ? QLatin1Char('1') : QLatin1Char('0'); };
    QCOMPARE(QString() + b(c.visiveis) + b(c.emitir) + b(c.enviarSefaz) + b(c.imprimir), esperado);
}

void TestEnvioNFe::disponibilidade()
{
    TfmManLn7_NFE &f = abre();
    QStringList visto;
    // The hook runs in the middle of the query, so it sees the form as the clerk does while
    // waiting: busy panel shown and form disabled. Checking after the click would be too late, as
    // both are undone by then.
    TfmManLn7_NFE::DefineDisponibilidade([&] {
        visto << f.pnMensag->text() << (f.pnMensag->isVisible() ? "visível" : "oculto")
              << (f.isEnabled() ? "livre" : "bloqueado");
        ExecucaoPrograma e;
        e.estado = ExecucaoPrograma::Terminou;
        // The program ends its line with "\r\n"; the panel is expected to show the text without
        // it.
        e.saida = QStringLiteral("107 - Serviço em Operação\r\n");
        return e;
    });
    QTest::mouseClick(f.bDisponibilidade, Qt::LeftButton);
    QCOMPARE(visto, (QStringList{"Aguarde. Verificando status do serviço.", "visível", "bloqueado"}));
    QVERIFY(!f.pnMensag->isVisible());
    QVERIFY(Respostas::mostradas().isEmpty());
    // The answer in the list's answer panel; Enter closes it and the list is free again.
    QVERIFY(f.pn_erro->isVisible());
    QCOMPARE(f.memo_erro->toPlainText(), QString("107 - Serviço em Operação"));
    // The key goes to whatever control has the focus. The answer panel must therefore take the
    // focus when it opens, or Enter would not close it.
    QTest::keyClick(f.focusWidget(), Qt::Key_Return);
    QVERIFY(!f.pn_erro->isVisible());
    QVERIFY(f.isEnabled());
}

void TestEnvioNFe::disponibilidadeResposta_data()
{
    QTest::addColumn<QString>("script");
    // 60000 ms is far more than the quick scripts need, so a slow machine does not turn them into
    // timeouts.
    QTest::addColumn<int>("esperaMs");
    QTest::addColumn<QString>("painel");
    QTest::addColumn<QString>("mensagem");
    // The program writes in its code page (Windows-1252): "ç" is 0xE7, "ã" 0xE3.
    QTest::newRow("resposta em 1252") << "printf '107 - Servi\\347o em Opera\\347\\343o\\r\\n'" << 60000
                                      << "107 - Serviço em Operação" << QString();
    // The same sentence in UTF-8, where "ç" is the two bytes 303 247 octal (C3 A7) and "ã" is 303
    // 243 (C3 A3). Both encodings must end up as the same text.
    QTest::newRow("resposta em utf-8") << "printf '107 - Servi\\303\\247o em Opera\\303\\247\\303\\243o\\n'" << 60000
                                       << "107 - Serviço em Operação" << QString();
    // The program ends on its own but prints nothing. The message carries its exit code, 3, so
    // this case can be told from one that never ends.
    QTest::newRow("sem resposta") << "exit 3" << 60000 << QString()
                                  << "O programa da NF-e terminou sem informar a situação do serviço (código 3).";
    // The only row about the wait: a program that does not end.
    QTest::newRow("trava") << "sleep 30" << 300 << QString() << "O programa da NF-e não respondeu em";
}

/// What the program answers reaches the clerk whole, accents right; no answer is said.
void TestEnvioNFe::disponibilidadeResposta()
{
    QFETCH(QString, script);
    QFETCH(int, esperaMs);
    QFETCH(QString, painel);
    QFETCH(QString, mensagem);
    TfmManLn7_NFE &f = abre();
    TfmManLn7_NFE::DefineDisponibilidade([&] {
        // A real process is run through the shell, so the bytes, the exit code and the timeout
        // pass through ExecutaPrograma itself instead of a prepared result.
        return ExecutaPrograma(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}, QString(),
                               QProcessEnvironment::systemEnvironment(), esperaMs);
    });
    // The answer has to be waiting before the click, because the message box opens inside it and
    // blocks until it is closed.
    if (!mensagem.isEmpty())
        Respostas::ok();
    QTest::mouseClick(f.bDisponibilidade, Qt::LeftButton);
    if (mensagem.isEmpty()) {
        QVERIFY(Respostas::mostradas().isEmpty());
        QVERIFY(f.pn_erro->isVisible());
        QCOMPARE(f.memo_erro->toPlainText(), painel);
    } else {
        QVERIFY(!f.pn_erro->isVisible());
        // Compared by its beginning, since the timeout message goes on after these words.
        QVERIFY2(Respostas::ultima().texto().startsWith(mensagem), qPrintable(Respostas::ultima().texto()));
    }
    QVERIFY(!f.pnMensag->isVisible());
}

void TestEnvioNFe::disponibilidadeSemPrograma()
{
    // The NF-e program is not beside the test: the run fails and says so.
    TfmManLn7_NFE &f = abre();
    Respostas::ok();
    QTest::mouseClick(f.bDisponibilidade, Qt::LeftButton);
    QCOMPARE(Respostas::ultima().texto(),
             QString("Não foi possível executar o programa da NF-e: ") + TfmManLn7_NFE::ProgramaNFe());
    // The busy state must be undone on failure too, or the clerk would be left with a disabled
    // list.
    QVERIFY(f.isEnabled());
}

void TestEnvioNFe::alteraNFe_data()
{
    QTest::addColumn<int>("nota");
    QTest::addColumn<QString>("resposta");
    QTest::addColumn<QString>("modo");
    // Where the list stands after the editor closes. The editor hook takes 101 off the list, so a
    // row that opened 101 falls to the first note left, 102; the others stay where they were.
    // After Esc nothing is read again and 101 remains.
    QTest::addColumn<int>("atual"); ///< the current note once the list is read again
    QTest::newRow("liberada sem perguntar") << 104 << "" << "ALT" << 104;
    // (the stand-in editor sends note 101 away: the list starts at 102)
    QTest::newRow("alterar") << 101 << "btAlterar" << "ALT" << 102;
    QTest::newRow("alterar a terceira") << 103 << "btAlterar" << "ALT" << 103;
    QTest::newRow("visualizar") << 101 << "btVisualizar" << "VISU" << 102;
    QTest::newRow("visualizar a segunda") << 102 << "btVisualizar" << "VISU" << 102;
    QTest::newRow("esc cancela") << 101 << "esc" << "" << 101;
}

void TestEnvioNFe::alteraNFe()
{
    QFETCH(int, nota);
    QFETCH(QString, resposta);
    QFETCH(QString, modo);
    QFETCH(int, atual);
    TfmManLn7_NFE &f = abreEm(nota);
    QStringList chamadas;
    // Stands in for the editor: it notes the mode and the note it was given, then marks 101 as
    // sent. With no new reading the list would still show four notes, so the change makes the
    // refresh visible.
    TfmManLn7_NFE::DefineEditor([&](TfmManLn7_NFE &l, const QString &m) {
        chamadas << m + ":" + l.FatPed->value("NRONFS").toString();
        envExec(QStringLiteral("update FatPed set EnvNfe = 'Sim' where CodEmp = 40 and NroNfs = 101"));
    });
    // Three ways to answer: the Esc key, a click on the button with that object name, or nothing
    // queued at all for note 104, which must open the editor without a question.
    if (resposta == QLatin1String("esc"))
        ModalRunner::enqueue([](QDialog *d) { QTest::keyClick(d, Qt::Key_Escape); });
    else if (!resposta.isEmpty())
        ModalRunner::enqueue([resposta](QDialog *d) { d->findChild<QPushButton *>(resposta)->click(); });
    QTest::mouseClick(f.AlteraNFe, Qt::LeftButton);
    if (modo.isEmpty()) {
        // Esc on "Visualizar / Alterar" opens nothing.
        QVERIFY(chamadas.isEmpty());
        QCOMPARE(f.FatPed->value("NRONFS").toInt(), atual);
        return;
    }
    QCOMPARE(chamadas, QStringList{modo + ":" + QString::number(nota)});
    // The list is read again afterwards, still on the note just seen or corrected (the send
    // button then sends that one), its panels showing it.
    QCOMPARE(envNotas(*f.FatPed), (QList<int>{102, 103, 104}));
    QCOMPARE(f.pnQtdReg->text(), QString("3 Nota(s)"));
    QCOMPARE(f.FatPed->value("NRONFS").toInt(), atual);
    // The grid's selected row has to agree with the query. For 103 in the list 102, 103, 104 that
    // is row 1.
    QCOMPARE(f.grFatPed->currentIndex().row(), envNotas(*f.FatPed).indexOf(atual));
}

void TestEnvioNFe::enviarSemRoteiroMostraCompletude()
{
    TfmManLn7_NFE &f = abreEm(101);
    // The send asks first, then opens the completion dialog; Esc there ends it with nothing sent.
    Respostas::sim();
    // No send hook is installed, so the form's own path runs. The question is answered first, and
    // this handler then meets the completion dialog.
    ModalRunner::enqueue([](QDialog *d) {
        QVERIFY(qobject_cast<TfmManCn1_NFE *>(d));
        QTest::keyClick(d, Qt::Key_Escape);
    });
    QTest::mouseClick(f.benviar, Qt::LeftButton);
    QCOMPARE(Respostas::mostradas().size(), 1);
    QCOMPARE(Respostas::ultima().texto(), QString("Confirma envio para emissão da NFe ?"));
    // Giving up in the dialog must leave the note as it was: still waiting, and with no SEQNFE.
    QCOMPARE(envValor(101, "ENVNFE").toString(), QString("Nao"));
    QVERIFY(envValor(101, "SEQNFE").isNull());
    // Without the NF-e data editor, its entry says so (and asks nothing).
    Respostas::ok();
    QTest::mouseClick(f.AlteraNFe, Qt::LeftButton);
    QCOMPARE(Respostas::ultima().texto(), QString("Edição dos dados da NF-e ainda não disponível nesta versão."));
}

void TestEnvioNFe::comandoDoMenu()
{
    // The send road gives the commands the families name: the commercial kinds register first.
    RegistraFormulariosFaturamento();
    RegistraFormulariosEnvio();
    // Created without a parent, so the pointer here is the owner and deletes the form at the end.
    std::unique_ptr<QWidget> w(CriaFormulario(QStringLiteral("FATENVIO_NFE"), QStringLiteral("Envio da NF-e à SEFAZ"), nullptr));
    QVERIFY(qobject_cast<TfmManLn7_NFE *>(w.get()));
}

// ---------------------------------------------------------------- the completion dialog

void TestEnvioNFe::completudeDerivaIds()
{
    abreEm(101);
    // Null in the database before the dialog opens, so the 35 found inside it was derived on
    // opening and not loaded.
    QVERIFY(envValor(101, "ID_TRAUFE").isNull());
    const QString r = completude([](TfmManCn1_NFE &d) {
        QCOMPARE(d.windowTitle(), QString("Notas fiscais (Comercial) - Emissão de nota fiscal eletrônica"));
        Query &fat = *d.Nota;
        // The note is put into edit at once, and the derived ids go into that buffer. They are
        // stored on F12 and dropped on Esc, as the last check of this test shows.
        QCOMPARE(fat.state(), Query::Edit);
        // 35 is the IBGE code of São Paulo state, which also begins the city code 3550308 shown
        // below. The city id 1 is the key of the city in this database, not an IBGE code.
        QCOMPARE(fat.value("ID_TRAUFE").toInt(), 35);
        QCOMPARE(fat.value("ID_TRACIE").toInt(), 1);
        QCOMPARE(fat.value("ID_FINUFE").toInt(), 35);
        QCOMPARE(fat.value("ID_FINCIE").toInt(), 1);
        QCOMPARE(d.pnId_TraUfe->text(), QString("35"));
        QCOMPARE(d.pnId_FinUff->text(), QString("35"));
        // Billing city known from the start: its panel shows it; derived ones show when left.
        QCOMPARE(d.pnNomCif->text(), QString("SAO PAULO IBGE: 3550308"));
        QCOMPARE(d.pnNomCia->text(), QString());
        QCOMPARE(QApplication::focusWidget(), d.EdDesNat);
        QVERIFY(d.EdDesNat->isReadOnly());
        QVERIFY(!d.EdId_TraUfe->isEnabled() && !d.EdTipFrt->isEnabled());
        QCOMPARE(d.EdTipFrt->text(), QString("1"));
        QCOMPARE(d.LbText->text(), QString());
        // The hint about F1 and F2 belongs to the box with the focus: it appears on entering the
        // carrier's code and is cleared on moving to a box without a search.
        d.EdCodTra->setFocus();
        QCOMPARE(d.LbText->text(), QString("F1-Iniciais F2-Inteligente"));
        d.EdNomTra->setFocus();
        QCOMPARE(d.LbText->text(), QString());
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    QCOMPARE(r, QString("N"));
    QVERIFY(envValor(101, "ID_TRAUFE").isNull());
}

void TestEnvioNFe::completudeF12_data()
{
    // `mudanca` is the set list of an update applied to note 101 before the dialog opens. An empty
    // `mensagem` means that F12 must accept the note; otherwise `controle` names the box the
    // dialog points to.
    QTest::addColumn<QString>("mudanca");
    QTest::addColumn<QString>("resposta"); ///< to the question of a note without a delivery address
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("controle");
    // Shared beginning of the messages. They are compared whole, so spelling and spacing in this
    // table must match what the dialog shows.
    const QString p = QStringLiteral("Campo de preenchimento obrigatório não informado. ");
    QTest::newRow("completa") << "" << "" << "" << "";
    QTest::newRow("UF da transportadora vazia") << "UfeTra = null" << "" << p + "UF Transportadora." << "EdUfeTra";
    QTest::newRow("UF da transportadora desconhecida") << "UfeTra = 'XX'" << "" << p + "Cód. UF Transportadora."
                                                       << "EdUfeTra";
    QTest::newRow("cidade da transportadora desconhecida")
        << "CidTra = 'NENHUMA'" << "" << p + " Municipio Transportadora." << "EdId_TraCie";
    // With no part of the carrier's address filled in, the address is not demanded at all. The
    // next row keeps the CEP alone, and that is enough to make the state required.
    QTest::newRow("sem endereço de transportadora")
        << "TenTra = null, EndTra = null, RefTra = null, BaiTra = null, CidTra = null, UfeTra = null, CepTra = null"
        << "" << "" << "";
    QTest::newRow("só o CEP da transportadora")
        << "TenTra = null, EndTra = null, RefTra = null, BaiTra = null, CidTra = null, UfeTra = null" << ""
        << p + "UF Transportadora." << "EdUfeTra";
    // Blanks alone count as empty.
    QTest::newRow("bairro do faturamento") << "BafCli = '  '" << "" << p + "Bairro do faturamento." << "EdBafCli";
    QTest::newRow("cidade do faturamento") << "CifCli = null" << "" << p + "Município do faturamento." << "EdCifCli";
    QTest::newRow("número do faturamento") << "NrfCli = null" << "" << p + "Nro do endereço do faturamento."
                                           << "EdNrfCli";
    // The stored id is cleared along with the state. With the id left in place the check could
    // pass on the old value; now it has to be derived from 'XX', which no state has. The city row
    // below does the same.
    QTest::newRow("UF do faturamento") << "Id_FinUff = null, UffCli = 'XX'" << "" << p + "Cód. UF do faturamento."
                                       << "EdUffCli";
    QTest::newRow("município do faturamento") << "Id_FinCif = null, CifCli = 'NENHUMA'" << ""
                                              << p + "Cód. Município do faturamento." << "EdId_FinCif";
    QTest::newRow("bairro de entrega") << "BaiCli = null" << "" << p + "Bairro de entrega." << "EdBaiCli";
    QTest::newRow("cidade de entrega") << "CidCli = null" << "" << p + "Município de entrega." << "EdCidCli";
    QTest::newRow("número de entrega") << "NumCli = null" << "" << p + "Nro do endereço de entrega." << "EdNumCli";
    QTest::newRow("UF de entrega") << "UfeCli = 'XX'" << "" << p + "Cód. UF de entrega." << "EdId_FinUfe";
    QTest::newRow("município de entrega") << "CidCli = 'NENHUMA'" << "" << p + "Cód. munucipio de entrega."
                                          << "EdId_FinCie";
    // Three groups are wrong at once, and the carrier's comes first in the order carrier, billing,
    // delivery. One message is shown, not three.
    QTest::newRow("a primeira falha vence") << "BafCli = null, NumCli = null, UfeTra = null" << ""
                                            << p + "UF Transportadora." << "EdUfeTra";
    // Without CEP and district the dialog asks whether to issue with no delivery address. "Não"
    // makes the address required, starting with the CEP; "Sim" skips its checks. A missing
    // district alone, as in the row "bairro de entrega", raises its error without asking.
    QTest::newRow("sem entrega: Não") << "CepCli = null, BaiCli = null" << "nao" << p + "CEP de entrega." << "EdCepCli";
    QTest::newRow("sem entrega: Sim") << "CepCli = null, BaiCli = null" << "sim" << "" << "";
    const QString placa = QStringLiteral("Placa do veículo inválida: informe três letras e quatro caracteres (AAA9999 ou AAA9A99).");
    // The expression stores a quote followed by " OR 1=", seven characters in all. That is the
    // length of a plate, so it is the pattern that refuses it and not the size; 'AB123' below
    // fails on length.
    QTest::newRow("placa fora da mascara") << "PlcTra = '''' || ' OR 1='" << "" << placa << "EdPlcTra";
    QTest::newRow("placa curta") << "PlcTra = 'AB123'" << "" << placa << "EdPlcTra";
    QTest::newRow("placa antiga") << "PlcTra = 'ABC1234', UfePlc = 'SP'" << "" << "" << "";
    QTest::newRow("placa mercosul") << "PlcTra = 'ABC1D23', UfePlc = 'RJ'" << "" << "" << "";
    QTest::newRow("UF da placa desconhecida") << "PlcTra = 'ABC1234', UfePlc = 'ZZ'" << "" << "UF da placa não cadastrada."
                                              << "EdUfePlc";
}

void TestEnvioNFe::completudeF12()
{
    QFETCH(QString, mudanca);
    QFETCH(QString, resposta);
    QFETCH(QString, mensagem);
    QFETCH(QString, controle);
    if (!mudanca.isEmpty())
        envExec(QStringLiteral("update FatPed set %1 where CodEmp = 40 and NroNfs = 101").arg(mudanca));
    abreEm(101);
    QStringList perguntas;
    const QString r = completude([&](TfmManCn1_NFE &d) {
        // Answers are queued in the order the boxes appear: first the delivery question, then the
        // OK of the error message.
        if (resposta == QLatin1String("sim"))
            Respostas::sim();
        else if (resposta == QLatin1String("nao"))
            Respostas::nao();
        if (!mensagem.isEmpty())
            Respostas::ok();
        QTest::keyClick(&d, Qt::Key_F12);
        for (const Respostas::Mensagem &m : Respostas::mostradas())
            perguntas << m.titulo + ": " + m.texto();
        // After a failed check the dialog stays open in edit with the data kept, and the test must
        // close it with Esc. When all checks pass, F12 itself closes it.
        if (!mensagem.isEmpty()) {
            QVERIFY(d.isVisible());
            QCOMPARE(Respostas::ultima().texto(), mensagem);
            QWidget *c = d.findChild<QWidget *>(controle);
            QVERIFY(c);
            // A disabled box, such as one for a state code, cannot take the focus, so there is
            // nothing to compare for it.
            if (c->isEnabled())
                QCOMPARE(d.focusWidget(), c);
            QCOMPARE(d.Nota->state(), Query::Edit);
            QTest::keyClick(&d, Qt::Key_Escape);
        }
    });
    QCOMPARE(r, mensagem.isEmpty() ? QString("S") : QString("N"));
    // The question must appear exactly in the rows that give an answer to it, and in no others.
    QCOMPARE(perguntas.contains("Valida Entrega: Deseja realemnte emitir sem endereço de entrega."), !resposta.isEmpty());
    // Written (the carrier of the exit among the rest) only when every check passed.
    QCOMPARE(envValor(101, "TRASDA").toInt() == 1, mensagem.isEmpty());
}

void TestEnvioNFe::completudeGravaEMostra()
{
    envExec(QStringLiteral("update FatPed set NomTra = 'TRANSPORTADORA RAPIDO PAULISTA LTDA   ' where CodEmp = 40 and NroNfs = 101"));
    TfmManLn7_NFE &f = abreEm(101);
    const QString r = completude([](TfmManCn1_NFE &d) {
        // Typed in small letters and expected in capitals in the database, in the AAA9A99 form
        // that the plate check accepts.
        envDigita(d.EdPlcTra, "abc1d23");
        envDigita(d.EdAltVol, "3");
        QTest::keyClick(&d, Qt::Key_F12);
    });
    QCOMPARE(r, QString("S"));
    for (const auto &[coluna, valor] : std::initializer_list<std::pair<const char *, QVariant>>{
             {"PLCTRA", "ABC1D23"}, {"ALTVOL", 3}, {"ID_TRAUFE", 35}, {"ID_TRACIE", 1}, {"ID_FINUFE", 35},
             {"ID_FINCIE", 1}, {"TRASDA", 1}, {"NOMTRA", "TRANSPORTADORA RAPIDO PAULISTA LTDA"}}) {
        // Compared as strings so that numbers and texts can share one table. The name was stored
        // with trailing blanks and is expected back without them.
        QCOMPARE(envValor(101, coluna).toString(), valor.toString());
    }
    QCOMPARE(f.FatPed->state(), Query::Browse);
    QVERIFY(!f.FatPed->updatesPending());
    QCOMPARE(f.FatPed->value("NRONFS").toInt(), 101);
    // Still waiting to be sent.
    QCOMPARE(envValor(101, "ENVNFE").toString(), QString("Nao"));
}

/// Confirmed from the send list: the note is written by its key and the list is read again,
/// still on that note, without the notes that left it meanwhile.
void TestEnvioNFe::completudePelaLista()
{
    TfmManLn7_NFE &f = abreEm(101);
    // Another desk sends 104 while this list is open. It still shows the note until the confirmed
    // dialog makes it read again.
    envExec(QStringLiteral("update FatPed set EnvNfe = 'Sim' where CodEmp = 40 and NroNfs = 104"));
    // completa() opens the dialog itself, so the action is queued here instead of going through
    // completude(), which would create a second one.
    ModalRunner::enqueue([](QDialog *d) {
        auto *dlg = qobject_cast<TfmManCn1_NFE *>(d);
        QVERIFY(dlg);
        envDigita(dlg->EdAltVol, "7");
        QTest::keyClick(dlg, Qt::Key_F12);
    });
    QVERIFY(f.completa());
    QCOMPARE(envValor(101, "ALTVOL").toInt(), 7);
    QCOMPARE(envNotas(*f.FatPed), (QList<int>{101, 102, 103}));
    QCOMPARE(f.FatPed->value("NRONFS").toInt(), 101);
    QCOMPARE(f.FatPed->state(), Query::Browse);
}

void TestEnvioNFe::completudeConflito()
{
    TfmManLn7_NFE &f = abreEm(101);
    const QString r = completude([](TfmManCn1_NFE &d) {
        // Another desk changes the carrier's name while this one types it.
        envExec(QStringLiteral("update FatPed set NomTra = 'OUTRA' where CodEmp = 40 and NroNfs = 101"));
        // The other desk's update comes after the dialog loaded the note and before F12, so the
        // name the dialog started from no longer matches the stored one. Reversing these two steps
        // would still write after the load; it is F12 that must come last.
        envDigita(d.EdNomTra, "MINHA TRANSPORTADORA");
        Respostas::ok();
        QTest::keyClick(&d, Qt::Key_F12);
        QVERIFY(d.isVisible());
        QVERIFY(Respostas::ultima().texto().contains("alterado por outro usuário"));
        QCOMPARE(d.Nota->state(), Query::Edit);
        QCOMPARE(d.EdNomTra->text(), QString("MINHA TRANSPORTADORA"));
        // After the refusal the focus goes back to the first box, with the typed text still there
        // to be seen or copied.
        QCOMPARE(d.focusWidget(), d.EdDesNat);
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    QCOMPARE(r, QString("N"));
    QCOMPARE(envValor(101, "NOMTRA").toString(), QString("OUTRA"));
    // The write is refused as a whole: not even the derived ids, which nobody else touched, were
    // stored.
    QVERIFY(envValor(101, "ID_TRACIE").isNull());
    QCOMPARE(f.FatPed->state(), Query::Browse);
}

void TestEnvioNFe::completudeEscDescarta()
{
    TfmManLn7_NFE &f = abreEm(101);
    const QString r = completude([](TfmManCn1_NFE &d) {
        envDigita(d.EdNomTra, "OUTRO NOME");
        // Changing the state also changes the derived ids in the buffer, so Esc has both typed and
        // derived values to discard.
        envDigita(d.EdUfeTra, "RJ");
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    QCOMPARE(r, QString("N"));
    QCOMPARE(f.FatPed->state(), Query::Browse);
    QVERIFY(!f.FatPed->updatesPending());
    QVERIFY(envValor(101, "ID_TRAUFE").isNull());
    QCOMPARE(envValor(101, "NOMTRA").toString(), QString("TRANSPORTADORA RAPIDO PAULISTA LTDA"));
    QCOMPARE(envValor(101, "UFETRA").toString(), QString("SP"));
}

void TestEnvioNFe::completudeOrdemDosEnderecos()
{
    // Tab from the carrier's code to the delivery city: the carrier with its address, the
    // volumes, the billing and the delivery address with its CEP, each box on its own column;
    // the state codes and the freight are disabled and Tab passes them by.
    abreEm(101);
    QStringList ordem;
    completude([&](TfmManCn1_NFE &d) {
        ordem = OrdemDoTab(&d, d.EdCodTra, d.EdId_FinCie);
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    // Compared in full and in order, so a box added to this stretch of the dialog needs its place
    // in this list.
    QCOMPARE(ordem, ComSuasColunas({"EdCodTra", "EdNomTra", "EdTenTra", "EdEndTra", "EdNumTra", "EdRefTra", "EdCgcTra",
                                    "EdInsTra", "EdBaiTra", "EdCidTra", "EdUfeTra", "EdCepTra", "EdId_TraCie",
                                    "EdPlcTra", "EdUfePlc", "EdAltVol", "EdNroFat", "EdEspFat", "EdMarFat", "EdInfBrt",
                                    "EdInfLiq", "EdTefCli", "EdEnfCli", "EdNrfCli", "EdRffCli", "EdBafCli", "EdCifCli",
                                    "EdUffCli", "EdCefCli", "EdId_FinCif", "EdTenCli", "EdEndCli", "EdNumCli",
                                    "EdRefCli", "EdCgeCli", "EdIneCli", "EdBaiCli", "EdCidCli", "EdUfeCli", "EdCepCli",
                                    "EdId_FinCie"}));
}

void TestEnvioNFe::estadoDaTransportadora_data()
{
    QTest::addColumn<QString>("noBanco");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<int>("estado");
    QTest::addColumn<int>("cidade");
    QTest::addColumn<QString>("painel");
    QTest::newRow("inalterada") << "SP" << "SP" << 35 << 1 << "35";
    // The same state in another case is no change, so the city id survives.
    QTest::newRow("mesmo estado escrito diferente") << "sp" << "SP" << 35 << 1 << "35";
    // A new state gives its own code, 33 for RJ, and drops the city id, since the city was chosen
    // within the former state.
    QTest::newRow("outro estado") << "SP" << "RJ" << 33 << 0 << "33";
    // An unknown state clears both ids and the panel. The 0 in the table also matches a null,
    // because toInt() of a null value is 0.
    QTest::newRow("desconhecido") << "SP" << "XX" << 0 << 0 << "";
    // The quote is ordinary text that matches no state; it must not break the lookup.
    QTest::newRow("com aspas") << "SP" << "S'" << 0 << 0 << "";
}

void TestEnvioNFe::estadoDaTransportadora()
{
    QFETCH(QString, noBanco);
    QFETCH(QString, digitado);
    QFETCH(int, estado);
    QFETCH(int, cidade);
    QFETCH(QString, painel);
    Database::exec(QStringLiteral("update FatPed set UfeTra = :u where CodEmp = 40 and NroNfs = 101"),
                   {{QStringLiteral("u"), noBanco}});
    abreEm(101);
    completude([&](TfmManCn1_NFE &d) {
        Query &fat = *d.Nota;
        // Checked before typing, so that a 0 afterwards means the city id was cleared and not that
        // it was never there.
        QCOMPARE(fat.value("ID_TRACIE").toInt(), 1);
        envDigita(d.EdUfeTra, digitado);
        QCOMPARE(fat.value("ID_TRAUFE").toInt(), estado);
        QCOMPARE(fat.value("ID_TRACIE").toInt(), cidade);
        QCOMPARE(d.pnId_TraUfe->text(), painel);
        QTest::keyClick(&d, Qt::Key_Escape);
    });
}

void TestEnvioNFe::transportadoraCarregada()
{
    abreEm(101);
    completude([](TfmManCn1_NFE &d) {
        Query &fat = *d.Nota;
        envDigita(d.EdCodTra, "2");
        QCOMPARE(fat.value("NOMTRA").toString(), QString("EXPRESSO SERRA GAUCHA LTDA"));
        QCOMPARE(fat.value("UFETRA").toString(), QString("RS"));
        QCOMPARE(fat.value("CIDTRA").toString(), QString("PORTO ALEGRE"));
        QCOMPARE(fat.value("NUMTRA").toString(), QString("120"));
        QCOMPARE(d.EdCgcTra->text(), QString("13.579.135/0001-03"));
        // The carrier's state id is derived when its state is left, not here.
        QCOMPARE(fat.value("ID_TRAUFE").toInt(), 35);
        envDigita(d.EdCodTra, "1");
        QCOMPARE(fat.value("NUMTRA").toString(), QString("4500"));
        // Code 0 empties the name and the city, but the street number of the last carrier loaded
        // (4500) and the city id stay as they were.
        envDigita(d.EdCodTra, "0");
        QCOMPARE(fat.value("NOMTRA").toString(), QString());
        QCOMPARE(fat.value("CIDTRA").toString(), QString());
        QCOMPARE(fat.value("NUMTRA").toString(), QString("4500"));
        QCOMPARE(fat.value("ID_TRACIE").toInt(), 1);
        QTest::keyClick(&d, Qt::Key_Escape);
    });
}

void TestEnvioNFe::cidadeSoDigitos()
{
    abreEm(101);
    completude([](TfmManCn1_NFE &d) {
        d.EdId_FinCif->setFocus();
        // Puts the cursor at the end with nothing selected; otherwise the first accepted digit
        // would replace the "1" instead of following it.
        d.EdId_FinCif->end(false);
        Respostas::teclas(d.EdId_FinCif, QStringLiteral("a,ç"));
        // Backspace is ignored here as in the list's search box, so the text is still "1" and the
        // next digit makes it "12".
        QTest::keyClick(d.EdId_FinCif, Qt::Key_Backspace);
        QCOMPARE(d.EdId_FinCif->text(), QString("1"));
        QTest::keyClicks(d.EdId_FinCif, "2");
        QCOMPARE(d.EdId_FinCif->text(), QString("12"));
        QTest::keyClick(d.EdId_FinCif, Qt::Key_Tab);
        // An id of no city shows the label alone.
        QCOMPARE(d.pnNomCif->text(), QString(" IBGE: "));
        envDigita(d.EdId_FinCif, "2");
        QCOMPARE(d.pnNomCif->text(), QString("CAMPINAS IBGE: 3509502"));
        QTest::keyClick(&d, Qt::Key_Escape);
    });
}

/// F1 on a city id searches the cities of its state by the start of the name; F2 on the carrier
/// code searches carriers by any part of the name and loads the one chosen.
void TestEnvioNFe::pesquisas()
{
    DefinePausaPesquisaMs(0);
    abreEm(101);
    completude([](TfmManCn1_NFE &d) {
        Query &fat = *d.Nota;
        // Queues handlers for the two dialogs of one search, in the order they open: the one
        // asking for the text, then the one with the results. The values are captured by copy
        // because the handlers run after this lambda has returned.
        auto procura = [](const QString &texto, const QString &coluna, const QVariant &valor) {
            ModalRunner::enqueue([texto](QDialog *dlg) {
                auto *f = qobject_cast<TfmAuxPesquisa *>(dlg);
                QVERIFY(f);
                f->EdPsqTexto->setText(texto);
                QTest::keyClick(f->EdPsqTexto, Qt::Key_Return);
            });
            ModalRunner::enqueue([coluna, valor](QDialog *dlg) {
                auto *p = qobject_cast<Pesquisa::Dialogo *>(dlg);
                QVERIFY(p);
                QVERIFY(p->consulta->locate(coluna, valor));
                QTest::keyClick(p->Edpesquisa, Qt::Key_Return);
            });
        };
        // "CAMP" is the start of the name, as the F1 search needs; "SERRA" further down is in the
        // middle of EXPRESSO SERRA GAUCHA, which F2 must also find.
        procura(QStringLiteral("CAMP"), QStringLiteral("NOMCIE"), QStringLiteral("CAMPINAS"));
        d.EdId_FinCie->setFocus();
        QTest::keyClick(d.EdId_FinCie, Qt::Key_F1);
        QCOMPARE(fat.value("ID_FINCIE").toInt(), 2);
        QCOMPARE(d.pnNomCie->text(), QString("CAMPINAS IBGE: 3509502"));
        QCOMPARE(d.focusWidget(), d.EdId_FinCie);

        procura(QStringLiteral("SERRA"), QStringLiteral("CODTRA"), 2);
        d.EdCodTra->setFocus();
        QTest::keyClick(d.EdCodTra, Qt::Key_F2);
        QCOMPARE(fat.value("CODTRA").toInt(), 2);
        QCOMPARE(fat.value("NOMTRA").toString(), QString("EXPRESSO SERRA GAUCHA LTDA"));
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    // The chosen carrier was in the edit buffer alone, and Esc left the stored code at 1.
    QCOMPARE(envValor(101, "CODTRA").toInt(), 1);
}

void TestEnvioNFe::pesquisaCidadeSemEstado()
{
    // Both are cleared because the id alone would be derived again from the state when the dialog
    // opens.
    envExec(QStringLiteral("update FatPed set UfeCli = null, Id_FinUfe = null where CodEmp = 40 and NroNfs = 101"));
    abreEm(101);
    completude([](TfmManCn1_NFE &d) {
        d.EdId_FinCie->setFocus();
        Respostas::ok();
        QTest::keyClick(d.EdId_FinCie, Qt::Key_F1);
        QCOMPARE(Respostas::ultima().texto(), QString("Código para UF da NFe não informado."));
        QCOMPARE(d.focusWidget(), d.EdId_FinCie);
        // The search button must refuse for the same reason as F1. No search dialog is queued: in
        // both cases the message is all that may open.
        Respostas::ok();
        QTest::mouseClick(d.sbPsqCie, Qt::LeftButton);
        QCOMPARE(Respostas::mostradas().size(), 2);
        QTest::keyClick(&d, Qt::Key_Escape);
    });
}

void TestEnvioNFe::mascaras_data()
{
    QTest::addColumn<QString>("documento");
    QTest::addColumn<QString>("mostrado");
    QTest::newRow("CPF") << "98765432100" << "987.654.321-00";
    QTest::newRow("CNPJ") << "56789012000100" << "56.789.012/0001-00";
    QTest::newRow("vazio") << "" << "";
}

void TestEnvioNFe::mascaras()
{
    QFETCH(QString, documento);
    QFETCH(QString, mostrado);
    // An empty document is stored as null rather than as an empty string.
    Database::exec(QStringLiteral("update FatPed set CgeCli = :c where CodEmp = 40 and NroNfs = 101"),
                   {{QStringLiteral("c"), documento.isEmpty() ? QVariant() : QVariant(documento)}});
    abreEm(101);
    completude([&](TfmManCn1_NFE &d) {
        QCOMPARE(d.EdCgeCli->text(), mostrado);
        // The mask is for display: 11 digits are shown as a CPF and 14 as a CNPJ, while
        // documento() still gives the bare digits.
        QCOMPARE(d.EdCgeCli->documento(), documento);
        QTest::keyClick(&d, Qt::Key_Escape);
    });
}

void TestEnvioNFe::exportacao_data()
{
    QTest::addColumn<QString>("cfop");
    QTest::addColumn<bool>("habilitado");
    // CFOP codes beginning with 7 are sales abroad, and just these need the place of shipment. For
    // other codes the boxes are disabled but still show what the note holds.
    QTest::newRow("exportação") << "7101" << true;
    QTest::newRow("venda") << "5102" << false;
    QTest::newRow("vazio") << "" << false;
}

void TestEnvioNFe::exportacao()
{
    QFETCH(QString, cfop);
    QFETCH(bool, habilitado);
    Database::exec(QStringLiteral("update FatPed set CodCf1 = :c where CodEmp = 40 and NroNfs = 104"),
                   {{QStringLiteral("c"), cfop.isEmpty() ? QVariant() : QVariant(cfop)}});
    abreEm(104);
    completude([&](TfmManCn1_NFE &d) {
        QCOMPARE(d.EdUfEMB->isEnabled(), habilitado);
        QCOMPARE(d.edLocEmb->isEnabled(), habilitado);
        QCOMPARE(d.EdUfEMB->text(), QString("SP"));
        QCOMPARE(d.edLocEmb->text(), QString("PORTO DE SANTOS"));
        QTest::keyClick(&d, Qt::Key_Escape);
    });
}

// ---------------------------------------------------------------- the justification dialog

void TestEnvioNFe::justificativa_data()
{
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("memo");
    QTest::addColumn<QString>("contador");
    QTest::addColumn<QString>("aviso");
    // The counter and the minimum count differently: 2 + 14 + 2 = 18 characters are shown as
    // "018/255", but without the outer blanks there are 14, one short of 15.
    QTest::newRow("14 letras e brancos") << "  ABCDEFGHIJKLMN  " << "  ABCDEFGHIJKLMN  " << "018/255"
                                         << "Texto de justificativa inferior a 15 catacteres. Complemente a justificativa.";
    QTest::newRow("exatamente 15") << "SEFAZ FORA 2026" << "SEFAZ FORA 2026" << "015/255" << "";
    // The comma and "á" are dropped as they are typed, not replaced, so "já" becomes "j" and 20
    // characters remain.
    QTest::newRow("acentos e pontuação descartados") << "Sefaz, fora do ar já 1" << "Sefaz fora do ar j 1"
                                                     << "020/255" << "";
    QTest::newRow("enter descartado") << "SEFAZ\nFORA DO AR AGORA" << "SEFAZFORA DO AR AGORA" << "021/255" << "";
}

void TestEnvioNFe::justificativa()
{
    QFETCH(QString, digitado);
    QFETCH(QString, memo);
    QFETCH(QString, contador);
    QFETCH(QString, aviso);
    QString texto = QStringLiteral("antiga");
    ModalRunner::enqueue([&](QDialog *d) {
        auto *j = qobject_cast<TfmJustificativaDPEC *>(d);
        QVERIFY(j);
        QCOMPARE(j->windowTitle(), QString("Modulo de contigência DPEC"));
        QCOMPARE(j->lbDataHora->text(), QString("2026-12-15 14:05:09"));
        // The text passed in is the starting content: "antiga" has 6 characters.
        QCOMPARE(j->lbContador->text(), QString("006/255"));
        j->mmJustificativa->selectAll();
        QTest::keyClick(j->mmJustificativa, Qt::Key_Delete);
        QCOMPARE(j->lbContador->text(), QString("000/255"));
        for (QChar c : digitado) {
            if (c == QLatin1Char('\n'))
                QTest::keyClick(j->mmJustificativa, Qt::Key_Return);
            else
                Respostas::teclas(j->mmJustificativa, QString(c));
        }
        QCOMPARE(j->texto(), memo);
        QCOMPARE(j->lbContador->text(), contador);
        if (!aviso.isEmpty()) {
            Respostas::ok();
            QTest::mouseClick(j->btnProsseguir, Qt::LeftButton);
            QCOMPARE(Respostas::ultima().texto(), aviso);
            QCOMPARE(Respostas::ultima().titulo, QString("Contigência DPEC"));
            QVERIFY(j->isVisible());
            // Typed after the two trailing blanks, the "X" turns them into inner ones. Without the
            // outer blanks the text now has 14 + 2 + 1 = 17 characters and is accepted.
            Respostas::teclas(j->mmJustificativa, QStringLiteral("X"));
        }
        QTest::mouseClick(j->btnProsseguir, Qt::LeftButton);
    });
    // The call returns 1 for proceeding, against 2 for cancelling, and hands the text back through
    // the same variable.
    QCOMPARE(JustificativaDPEC(QStringLiteral("2026-12-15 14:05:09"), texto), 1);
    QCOMPARE(texto, aviso.isEmpty() ? memo : memo + "X");
}

void TestEnvioNFe::justificativaColada()
{
    QString texto;
    ModalRunner::enqueue([](QDialog *d) {
        auto *j = qobject_cast<TfmJustificativaDPEC *>(d);
        QApplication::clipboard()->setText(QStringLiteral("Contingência: SEFAZ-SP fora do ar!"));
        j->mmJustificativa->setFocus();
        envCola(j->mmJustificativa);
        // Unlike the search box of the list, this one filters a paste instead of refusing it: "ê",
        // ":", "-" and "!" drop out and the remaining 30 characters stay.
        QCOMPARE(j->texto(), QString("Contingncia SEFAZSP fora do ar"));
        QCOMPARE(j->lbContador->text(), QString("030/255"));
        // 30 characters are already there, so 300 more pass the limit. The text must stop at 255
        // and not be refused or run over.
        QApplication::clipboard()->setText(QString(300, QLatin1Char('A')));
        envCola(j->mmJustificativa);
        QCOMPARE(j->texto().size(), 255);
        QCOMPARE(j->lbContador->text(), QString("255/255"));
        QTest::mouseClick(j->btnProsseguir, Qt::LeftButton);
    });
    QCOMPARE(JustificativaDPEC(QStringLiteral("2026-12-15 14:05:09"), texto), 1);
    QCOMPARE(texto.size(), 255);
}

void TestEnvioNFe::justificativaCancelada_data()
{
    QTest::addColumn<bool>("confirma");
    QTest::newRow("Sim") << true;
    QTest::newRow("Não") << false;
}

void TestEnvioNFe::justificativaCancelada()
{
    QFETCH(bool, confirma);
    QString texto = QStringLiteral("ANTIGA");
    ModalRunner::enqueue([&](QDialog *d) {
        auto *j = qobject_cast<TfmJustificativaDPEC *>(d);
        Respostas::teclas(j->mmJustificativa, QStringLiteral(" NOVA"));
        QTest::keyClick(j, Qt::Key_Escape); // Esc does not leave
        QVERIFY(j->isVisible());
        // Queued before the click, as the question opens inside it.
        confirma ? Respostas::sim() : Respostas::nao();
        QTest::mouseClick(j->btnCancelar, Qt::LeftButton);
        QCOMPARE(Respostas::ultima().texto(), QString("Deseja realmente abortar o envio de contigência?"));
        QCOMPARE(j->isVisible(), !confirma);
        // After "Não" the dialog is still open, so a second click answered "Sim" is needed to end
        // the modal call. Both rows therefore return 2.
        if (!confirma) {
            Respostas::sim();
            QTest::mouseClick(j->btnCancelar, Qt::LeftButton);
        }
    });
    QCOMPARE(JustificativaDPEC(QStringLiteral("2026-12-15 14:05:09"), texto), 2);
    // The text comes back even when cancelled.
    QCOMPARE(texto, QString("ANTIGA NOVA"));
}

// ---------------------------------------------------------------- pictures

/// With QUARVEL_CAPTURAS naming a folder, the list and the dialogs as a person sees them.
void TestEnvioNFe::capturas()
{
    const QString pasta = qEnvironmentVariable("QUARVEL_CAPTURAS");
    if (pasta.isEmpty())
        QSKIP("QUARVEL_CAPTURAS not set");
    QDir().mkpath(pasta);
    TfmManLn7_NFE &f = abreEm(103);
    f.resize(1340, 700);
    // Gives the window time to be painted before the picture is taken.
    QTest::qWait(200);
    f.grab().save(pasta + "/lista.png");
    f.MostraErro(QStringLiteral("Rejeição 215: Falha no schema XML da NF-e 101\nVerifique os dados do destinatário."));
    QTest::qWait(100);
    f.grab().save(pasta + "/lista_erro.png");
    // Closes the error panel, so that the form is free again for the completion dialog.
    f.bt_erroClick();
    QVERIFY(f.FatPed->locate("NRONFS", 101));
    completude([&](TfmManCn1_NFE &d) {
        QTest::qWait(200);
        d.grab().save(pasta + "/completude.png");
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    // 16 characters, above the minimum of 15, so the button closes the dialog without a warning
    // that nobody would answer.
    QString texto = QStringLiteral("SEFAZ FORA DO AR");
    ModalRunner::enqueue([&](QDialog *d) {
        QTest::qWait(200);
        d->grab().save(pasta + "/justificativa.png");
        qobject_cast<TfmJustificativaDPEC *>(d)->btnProsseguir->click();
    });
    JustificativaDPEC(QStringLiteral("2026-12-15 14:05:09"), texto);
}

// The .moc include that follows is needed because the Q_OBJECT class is declared in this .cpp and
// not in a header.
QUARVEL_TEST_MAIN(TestEnvioNFe)
#include "tst_envio_nfe.moc"
