/*
 * Checks the program's message boxes: the plain message, the confirmation typed as sim or nao, the
 * field error that aborts a handler, and the reading notice with its timed lock. These calls
 * return only once the box is answered, so a test first queues a reply or a callback in Respostas,
 * then makes the call, then examines the return value and what Respostas::ultima() recorded.
 * Callbacks run while the dialog is open and can press keys or inspect its controls. init() clears
 * the queue, and cleanup() fails a test that leaves a reply unused.
 */
#include <memory>

#include <QCheckBox>
#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QTest>

#include "Respostas.h"
#include "TestDatabase.h"
#include "controls/AvisoConfirmaLeitura.h"
#include "controls/Mensagens.h"
#include "controls/TfmMensag.h"
#include "controls/TfmMsgConf.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include "platform/widgets/Application.h"
#include "platform/widgets/CurrencyEdit.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/LookupCombo.h"
#include "platform/widgets/MemoEdit.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/widgets/PickEdit.h"
#include "platform/widgets/SilentAbort.h"
#include "platform/widgets/SpinEdit.h"

using Acao = void (*)();

// The _data slots feed the slot of the same name, which runs once for each row, with init() and
// cleanup() around every run. No other state is kept in the class.
class TestMensagens : public QObject
{
    Q_OBJECT
private slots:
    void init() { Respostas::limpa(); }
    void cleanup() { QCOMPARE(ModalRunner::pending(), 0); }

    void kinds_data();
    void kinds();
    void escDoesNothingAndEnterPressesTheDefault();
    void titleShownWhole_data();
    void titleShownWhole();
    void focoCancelaPutsEnterOnTheSecondButton();
    void perguntaAviso_data();
    void perguntaAviso();
    void restoresTheNormalCursor();
    void passwordRule_data();
    void passwordRule();
    void lineSplitting_data();
    void lineSplitting();

    void confirmaKinds_data();
    void confirmaKinds();
    void confirmaAnswers_data();
    void confirmaAnswers();
    void confirmaEnterInTheAnswerBox();
    void confirmaShowsTheWholeMessage_data();
    void confirmaShowsTheWholeMessage();

    void erroNoCampoWithoutControl();
    void erroNoCampoPageAndFocus_data();
    void erroNoCampoPageAndFocus();
    void erroNoCampoEndsTheHandler();
    void erroNoCampoSelectsWhatWasTyped_data();
    void erroNoCampoSelectsWhatWasTyped();

    void avisoConfirmaLeitura();

    void tecladoVoltaAJanela_data();
    void tecladoVoltaAJanela();
};

// The result is 1 when the first button is pressed and 0 for the second button or for closing the
// window. Kind "J" has no buttons, so it can only give 0.
void TestMensagens::kinds_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<int>("resposta"); // 0 ok, 1 cancela, 2 enter, 3 fecha, 4 esc then enter
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("icone");
    QTest::addColumn<QStringList>("botoes");
    QTest::addColumn<int>("resultado");

    const QStringList ok{"&Ok"}, simNao{"&Sim", "&Não"}, okCancela{"&Ok", "&Cancela"};
    QTest::newRow("E ok") << "E" << 0 << "Alerta de Segurança" << "ERRO" << ok << 1;
    QTest::newRow("E enter") << "E" << 2 << "Alerta de Segurança" << "ERRO" << ok << 1;
    QTest::newRow("E closed") << "E" << 3 << "Alerta de Segurança" << "ERRO" << ok << 0;
    QTest::newRow("I ok") << "I" << 0 << "Atenção" << "ATENCAO" << ok << 1;
    QTest::newRow("J no buttons, closed") << "J" << 3 << "Atenção" << "ATENCAO" << QStringList() << 0;
    QTest::newRow("J enter does nothing") << "J" << 2 << "Atenção" << "ATENCAO" << QStringList() << 0;
    QTest::newRow("O sim") << "O" << 0 << "Seleção" << "SELECAO" << simNao << 1;
    QTest::newRow("O nao") << "O" << 1 << "Seleção" << "SELECAO" << simNao << 0;
    QTest::newRow("O enter is sim") << "O" << 2 << "Seleção" << "SELECAO" << simNao << 1;
    QTest::newRow("O closed") << "O" << 3 << "Seleção" << "SELECAO" << simNao << 0;
    QTest::newRow("O esc is nao") << "O" << 4 << "Seleção" << "SELECAO" << simNao << 0;
    QTest::newRow("E esc does nothing, then ok") << "E" << 4 << "Alerta de Segurança" << "ERRO" << ok << 1;
    QTest::newRow("S ok") << "S" << 0 << "Seleção" << "SELECAO" << okCancela << 1;
    QTest::newRow("S cancela") << "S" << 1 << "Seleção" << "SELECAO" << okCancela << 0;
    // A kind that is not recognised still shows a box, titled "Erro", with no icon and with Ok and
    // Cancela. The match is case-sensitive, so "e" falls here and not under "E".
    QTest::newRow("other kind keeps the layout, ok") << "X" << 0 << "Erro" << "" << okCancela << 1;
    QTest::newRow("other kind keeps the layout, cancela") << "X" << 1 << "Erro" << "" << okCancela << 0;
    QTest::newRow("lower-case kind is another kind") << "e" << 1 << "Erro" << "" << okCancela << 0;
}

void TestMensagens::kinds()
{
    QFETCH(QString, tipo);
    QFETCH(int, resposta);
    if (resposta == 4) {
        // Esc and then Enter, each sent only while the dialog is still open. For "O", Esc already
        // answers Não and the result is 0; for "E", Esc is ignored and Enter then presses Ok,
        // giving 1. Keys go to the dialog itself when nothing in it has the focus.
        Respostas::responde([](QDialog *d) {
            for (Qt::Key k : {Qt::Key_Escape, Qt::Key_Return})
                if (d->isVisible())
                    QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, k);
        });
    } else {
        // The order must follow the numbers of the "resposta" column, 0 to 3, because that number
        // is the index.
        const Acao acoes[] = {Respostas::ok, Respostas::cancela, Respostas::enter, Respostas::fecha};
        acoes[resposta]();
    }
    QTEST(MostraMensagem("Mensagem", tipo), "resultado");
    const Respostas::Mensagem m = Respostas::ultima();
    QCOMPARE(m.classe, QString("TfmMensag"));
    QTEST(m.titulo, "titulo");
    QTEST(m.icone, "icone");
    QTEST(m.botoes, "botoes");
    QCOMPARE(m.texto(), QString("Mensagem"));
}

void TestMensagens::escDoesNothingAndEnterPressesTheDefault()
{
    bool abertoAposEsc = false;
    // The state after Esc is stored and checked outside, once the dialog has returned. The Enter
    // that follows is needed to close the box if Esc was ignored as expected.
    Respostas::responde([&](QDialog *d) {
        QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, Qt::Key_Escape);
        abertoAposEsc = d->isVisible();
        QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, Qt::Key_Return);
    });
    QCOMPARE(MostraMensagem("Continuar?", "S"), 1);
    QVERIFY(abertoAposEsc);
}

// The third argument chooses the button that Enter presses: 1 puts it on Não, which returns 0, and
// 0 leaves it on Sim, which returns 1.
void TestMensagens::focoCancelaPutsEnterOnTheSecondButton()
{
    Respostas::enter();
    QCOMPARE(MostraMensagem("Excluir?", "O", 1), 0);
    Respostas::enter();
    QCOMPARE(MostraMensagem("Excluir?", "O", 0), 1);
}

// Enter follows the default button, but the mnemonics do not: Alt+S still means yes when Não is
// the default. Key and modifier travel as int and are cast back to the Qt types when used.
void TestMensagens::perguntaAviso_data()
{
    QTest::addColumn<bool>("naoPadrao");
    QTest::addColumn<int>("tecla");
    QTest::addColumn<int>("modificador");
    QTest::addColumn<bool>("sim");
    QTest::newRow("Enter: Sim por padrão") << false << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
    QTest::newRow("Enter com Não padrão") << true << int(Qt::Key_Return) << int(Qt::NoModifier) << false;
    QTest::newRow("Alt+S com Não padrão") << true << int(Qt::Key_S) << int(Qt::AltModifier) << true;
    QTest::newRow("Alt+N") << false << int(Qt::Key_N) << int(Qt::AltModifier) << false;
}

void TestMensagens::perguntaAviso()
{
    QFETCH(bool, naoPadrao);
    QFETCH(int, tecla);
    QFETCH(int, modificador);
    QFETCH(bool, sim);
    QString titulo;
    QStringList botoes;
    // Set on purpose: a wait cursor left by the caller must be gone by the time the question has
    // been answered.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Respostas::responde([&](QDialog *d) {
        titulo = d->windowTitle();
        for (const QPushButton *b : d->findChildren<QPushButton *>())
            botoes << b->text();
        // The mnemonics answer in the active window, as on a desktop.
        d->activateWindow();
        if (!QTest::qWaitForWindowActive(d))
            QApplication::setActiveWindow(d);
        QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, Qt::Key(tecla), Qt::KeyboardModifiers(modificador));
        // A mnemonic presses its button the way a click is shown, a moment later.
        QTRY_VERIFY_WITH_TIMEOUT(!d->isVisible(), 2000);
    });
    QCOMPARE(PerguntaAviso(QMessageBox::Question, QStringLiteral("Valida Entrega"), QStringLiteral("Continuar?"), nullptr,
                           naoPadrao),
             sim);
    QCOMPARE(titulo, QStringLiteral("Valida Entrega"));
    // Sorted because the order in which child widgets are found need not be the order on screen.
    botoes.sort();
    QCOMPARE(botoes, (QStringList{QStringLiteral("&Não"), QStringLiteral("&Sim")}));
    QVERIFY(!QApplication::overrideCursor());
}

void TestMensagens::restoresTheNormalCursor()
{
    // Qt stacks override cursors, so two calls need two restores. Removing only the top one would
    // leave the wait cursor on, and the check below would fail.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Respostas::ok();
    MostraMensagem("Pronto", "I");
    QVERIFY(!QApplication::overrideCursor());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Respostas::digita("sim");
    ConfirmaSimNao("Cancelar a nota?", "O");
    QVERIFY(!QApplication::overrideCursor());
}

// The lower-case word "password" anywhere in a text replaces the whole text, not just the word.
// Case matters: "Password" and "PASSWORD" pass unchanged. The two dialogs word the replacement
// with different capitals, hence two expected columns.
void TestMensagens::passwordRule_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("mostrado");
    QTest::addColumn<QString>("mostradoNaConfirmacao");
    QTest::newRow("engine text") << "Your user name and password are not defined."
                                 << "Senha Informada Esta Incorreta" << "Senha informada esta incorreta";
    QTest::newRow("anywhere") << "xpasswordx" << "Senha Informada Esta Incorreta" << "Senha informada esta incorreta";
    QTest::newRow("capital P unchanged") << "Password expired" << "Password expired" << "Password expired";
    QTest::newRow("upper case unchanged") << "PASSWORD" << "PASSWORD" << "PASSWORD";
}

void TestMensagens::passwordRule()
{
    QFETCH(QString, texto);
    Respostas::ok();
    MostraMensagem(texto, "E");
    QTEST(Respostas::ultima().texto(), "mostrado");
    // The confirmation is answered with a word instead of a button, and the word comes back in
    // capitals.
    Respostas::digita("nao");
    QCOMPARE(ConfirmaSimNao(texto, "E"), QString("NAO"));
    QTEST(Respostas::ultima().texto(), "mostradoNaConfirmacao");
}

// Only the line feed splits, so a carriage return stays at the end of its line. A final line feed
// ends a line and does not start another: "A\n" gives one line, "\n" gives one empty line, and an
// empty text gives none.
void TestMensagens::lineSplitting_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("linhas");
    QTest::newRow("empty line between") << "A\n\nB" << QStringList{"A", "", "B"};
    QTest::newRow("leading line feed") << "\nConexão" << QStringList{"", "Conexão"};
    QTest::newRow("trailing line feed adds nothing") << "A\n" << QStringList{"A"};
    QTest::newRow("empty text") << "" << QStringList{};
    QTest::newRow("carriage return stays") << "A\r\nB" << QStringList{"A\r", "B"};
    QTest::newRow("only a line feed") << "\n" << QStringList{""};
}

// Both dialogs must split the same text in the same way, so one expected list serves for the two
// calls.
void TestMensagens::lineSplitting()
{
    QFETCH(QString, texto);
    QFETCH(QStringList, linhas);
    Respostas::ok();
    MostraMensagem(texto, "I");
    QCOMPARE(Respostas::ultima().linhas, linhas);
    Respostas::digita("sim");
    ConfirmaSimNao(texto, "I");
    QCOMPARE(Respostas::ultima().linhas, linhas);
}

// Kind by kind these differ from the plain message: "E" is titled "Erro" here and "Alerta de
// Segurança" there. There is also a single Ok button whatever the kind, "J" included, because the
// answer is typed.
void TestMensagens::confirmaKinds_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("icone");
    QTest::newRow("E") << "E" << "Erro" << "ERRO";
    QTest::newRow("I") << "I" << "Atenção" << "ATENCAO";
    QTest::newRow("J") << "J" << "Atenção" << "ATENCAO";
    QTest::newRow("O") << "O" << "Seleção" << "SELECAO";
    QTest::newRow("S") << "S" << "Seleção" << "SELECAO";
    QTest::newRow("other") << "Z" << "Erro" << "";
}

void TestMensagens::confirmaKinds()
{
    QFETCH(QString, tipo);
    Respostas::digita("SIM");
    QCOMPARE(ConfirmaSimNao("Confirma?", tipo), QString("SIM"));
    const Respostas::Mensagem m = Respostas::ultima();
    QCOMPARE(m.classe, QString("TfmMsgConf"));
    QTEST(m.titulo, "titulo");
    QTEST(m.icone, "icone");
    QCOMPARE(m.botoes, QStringList{"&Ok"});
}

// The attempts are typed in order until one is accepted. Case is ignored but nothing is trimmed
// and accents count, so "SIM ", " nao" and "não" are refused. If the box closes with no accepted
// answer, the result is an empty string, which callers must tell apart from "NAO".
void TestMensagens::confirmaAnswers_data()
{
    QTest::addColumn<QStringList>("tentativas");
    QTest::addColumn<QString>("resultado");
    QTest::addColumn<QStringList>("recusadas");
    QTest::newRow("sim") << QStringList{"sim"} << "SIM" << QStringList{};
    QTest::newRow("NaO") << QStringList{"NaO"} << "NAO" << QStringList{};
    QTest::newRow("refused, then sim")
        << QStringList{"s", "não", "SIM ", "", "Sim"} << "SIM" << QStringList{"s", "não", "SIM ", ""};
    QTest::newRow("closed without a valid answer") << QStringList{"s"} << "" << QStringList{"s"};
    QTest::newRow("leading blank refused") << QStringList{" nao", "nao"} << "NAO" << QStringList{" nao"};
}

void TestMensagens::confirmaAnswers()
{
    QFETCH(QStringList, tentativas);
    Respostas::digita(tentativas);
    QTEST(ConfirmaSimNao("Cancelar a nota fiscal?", "O"), "resultado");
    QTEST(Respostas::ultima().recusadas, "recusadas");
}

void TestMensagens::confirmaEnterInTheAnswerBox()
{
    // Starts as true, so the final check also fails if the callback stops early at one of its own
    // checks.
    bool aberto = true;
    Respostas::responde([&](QDialog *d) {
        auto *c = qobject_cast<TfmMsgConf *>(d);
        QVERIFY(c);
        QCOMPARE(c->focusWidget(), c->EdResp);
        // Enter with "x" in the box must not close it, and neither must Esc. The Backspace then
        // removes the "x"; without it the next attempt would read "xnao" and be refused again.
        QTest::keyClicks(c->EdResp, "x");
        QTest::keyClick(c->EdResp, Qt::Key_Return);
        QVERIFY(c->isVisible());
        QTest::keyClick(c->EdResp, Qt::Key_Escape);
        QVERIFY(c->isVisible());
        QTest::keyClick(c->EdResp, Qt::Key_Backspace);
        QTest::keyClicks(c->EdResp, "nao");
        QTest::keyClick(c->EdResp, Qt::Key_Return);
        aberto = c->isVisible();
    });
    QCOMPARE(ConfirmaSimNao("Numerar fora da sequência?", "S"), QString("NAO"));
    QVERIFY(!aberto);
}

// With no control given, the message is shown and SilentAbort is still thrown, but the focus stays
// where it was. The second line edit is there so that the focus would have somewhere else to go.
void TestMensagens::erroNoCampoWithoutControl()
{
    QWidget form;
    auto *a = new QLineEdit(&form);
    auto *b = new QLineEdit(&form);
    form.show();
    a->setFocus();
    Respostas::ok();
    bool abortou = false;
    try {
        ErroNoCampo("Código inválido");
    } catch (const SilentAbort &) {
        abortou = true;
    }
    QVERIFY(abortou);
    QCOMPARE(Respostas::ultima().titulo, QString("Alerta de Segurança"));
    QCOMPARE(Respostas::ultima().texto(), QString("Código inválido"));
    QCOMPARE(form.focusWidget(), a);
    Q_UNUSED(b);
}

// The tab page is brought forward in every row; "focado" tells whether the control also receives
// the focus. Here the enabled line, currency, date, pick and plain combo boxes do, while the
// disabled edit, memo, lookup combo, spin box and check box only get their page shown.
void TestMensagens::erroNoCampoPageAndFocus_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<bool>("habilitado");
    QTest::addColumn<bool>("focado");
    QTest::newRow("line edit") << "line" << true << true;
    QTest::newRow("disabled line edit") << "line" << false << false;
    QTest::newRow("currency") << "currency" << true << true;
    QTest::newRow("date") << "date" << true << true;
    QTest::newRow("pick") << "pick" << true << true;
    QTest::newRow("combo") << "combo" << true << true;
    QTest::newRow("memo: page only") << "memo" << true << false;
    QTest::newRow("lookup combo: page only") << "lookup" << true << false;
    QTest::newRow("spin: page only") << "spin" << true << false;
    QTest::newRow("check box: page only") << "check" << true << false;
}

void TestMensagens::erroNoCampoPageAndFocus()
{
    QFETCH(QString, tipo);
    QFETCH(bool, habilitado);
    QFETCH(bool, focado);

    // Builds a window where the control sits in a group box on the second tab, so the page has to
    // be found through more than one parent. The first edit lies outside the tabs and keeps the
    // focus when the control does not take it.
    QWidget form;
    auto *lay = new QVBoxLayout(&form);
    auto *primeiro = new QLineEdit(&form);
    lay->addWidget(primeiro);
    auto *abas = new QTabWidget(&form);
    lay->addWidget(abas);
    abas->addTab(new QWidget, "Geral");
    auto *pagina2 = new QWidget;
    abas->addTab(pagina2, "Complemento");
    auto *grupo = new QGroupBox("Valores", pagina2);
    auto *glay = new QVBoxLayout(grupo);
    QWidget *campo = nullptr;
    if (tipo == "line")
        campo = new QLineEdit;
    else if (tipo == "currency")
        campo = new CurrencyEdit;
    else if (tipo == "date")
        campo = new DateEdit;
    else if (tipo == "pick")
        campo = new PickEdit;
    else if (tipo == "combo")
        campo = new QComboBox;
    else if (tipo == "memo")
        campo = new MemoEdit;
    else if (tipo == "lookup")
        campo = new LookupCombo;
    else if (tipo == "spin")
        campo = new SpinEdit;
    else
        campo = new QCheckBox("Ativo");
    // Placed before the control so that focusing merely the first box of the page would not pass
    // for focusing the right one.
    glay->addWidget(new QLineEdit);
    glay->addWidget(campo);
    campo->setEnabled(habilitado);
    form.show();
    primeiro->setFocus();
    QCOMPARE(abas->currentIndex(), 0);

    Respostas::ok();
    QVERIFY_THROWS_EXCEPTION(SilentAbort, ErroNoCampo("Valor obrigatório", campo));
    QCOMPARE(abas->currentIndex(), 1);
    QCOMPARE(form.focusWidget() == campo, focado);
    // For the "page only" rows the focus must not move at all, even though the page changed.
    if (!focado)
        QCOMPARE(form.focusWidget(), primeiro);
}

// The typed text has to replace the refused one completely. The date box adds the slashes itself,
// so eight digits become 15/12/2026; the amount is read while still being edited and so shows 12,5
// as typed.
void TestMensagens::erroNoCampoSelectsWhatWasTyped_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("errado");  // what the box holds when the check refuses it
    QTest::addColumn<QString>("certo");   // typed next
    QTest::addColumn<QString>("mostrado"); // the box then
    QTest::newRow("vehicle plate") << "line" << "ZZ9" << "ABC1234" << "ABC1234";
    QTest::newRow("date") << "date" << "31/12/1990" << "15122026" << "15/12/2026";
    QTest::newRow("amount") << "currency" << "0,00" << "12,5" << "12,5";
}

/// The field an error names takes the focus with its text selected, whether the window is
/// still active when the message closes or comes back to the front after it (as the desktop
/// brings it back): what the person types next replaces the refused value.
void TestMensagens::erroNoCampoSelectsWhatWasTyped()
{
    QFETCH(QString, tipo);
    QFETCH(QString, errado);
    QWidget form;
    auto *lay = new QVBoxLayout(&form);
    auto *outro = new QLineEdit(&form);
    // Held as a QLineEdit so that the date and currency boxes can be checked through the same
    // selection and text calls as the plain one.
    QLineEdit *campo = nullptr;
    if (tipo == "date") {
        auto *d = new DateEdit;
        d->setDate(QDate::fromString(errado, "dd/MM/yyyy"));
        campo = d;
    } else if (tipo == "currency") {
        // The value is set to zero directly; for this row the "errado" text only documents what
        // the box shows.
        auto *c = new CurrencyEdit;
        c->setValue(0);
        campo = c;
    } else {
        campo = new QLineEdit(errado);
        // The limit makes a missing selection visible: with "ZZ9" left in place and the cursor
        // after it, only four more characters would fit, and ABC1234 could never appear.
        campo->setMaxLength(7);
    }
    lay->addWidget(outro);
    lay->addWidget(campo);
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    outro->setFocus();
    Respostas::ok();
    QVERIFY_THROWS_EXCEPTION(SilentAbort, ErroNoCampo("Placa do veículo inválida", campo));
    // Second activation, standing for the desktop bringing the window back to the front; the
    // selection must survive it.
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(campo));
    // Equal strings mean that the whole content is selected, not just a part next to the cursor.
    QCOMPARE(campo->selectedText(), campo->displayText());
    QFETCH(QString, certo);
    QTest::keyClicks(campo, certo);
    QTEST(campo->text(), "mostrado");
}

/// A handler that calls ErroNoCampo ends there; the application boundary swallows the abort
/// and no further dialog appears.
void TestMensagens::erroNoCampoEndsTheHandler()
{
    QWidget form;
    auto *ed = new QLineEdit(&form);
    auto *bt = new QPushButton("Gravar", &form);
    // There is no layout here, so the two are moved apart by hand; otherwise they would overlap
    // and the click could miss the button.
    ed->move(0, 0);
    bt->move(0, 40);
    bool depois = false;
    // As the forms connect their buttons: the abort ends the handler inside its guard, and
    // nothing unwinds through the button's own code.
    connectGuarded(bt, &QPushButton::clicked, &form, [&] {
        if (ed->text().isEmpty())
            ErroNoCampo("Nome não informado", ed);
        depois = true;
    });
    // Counts exceptions that reach the application's error handler. It must stay 0, since
    // SilentAbort means the user has already seen the message.
    int tratados = 0;
    Application::setErrorHandler([&](const std::exception &) { ++tratados; });
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    Respostas::ok();
    QTest::mouseClick(bt, Qt::LeftButton);
    QVERIFY(!depois);
    QCOMPARE(tratados, 0);
    // Exactly one box was shown, the one from ErroNoCampo.
    QCOMPARE(Respostas::mostradas().size(), 1);
    QCOMPARE(form.focusWidget(), ed);
    // The handler refers to a local variable, so it must be removed before this function returns.
    Application::setErrorHandler({});
}

/// The box and the button unlock after the wait; OK without the tick shows the notice and
/// locks them again; with the tick it closes.
void TestMensagens::avisoConfirmaLeitura()
{
    // The wait is a long one, as a person meets it; the test ends it by hand, so how fast the
    // machine is changes nothing.
    DefineEsperaAvisoLeitura(8000);
    // Collects the steps that were reached, in order. A check that fails inside the callback
    // leaves the list short, and the comparison at the end shows where it stopped.
    QStringList passos;
    Respostas::responde([&](QDialog *d) {
        auto *a = qobject_cast<TfmAvisoLeitura *>(d);
        QVERIFY(a);
        QCOMPARE(a->windowTitle(), QString("Validação de NFE"));
        QVERIFY(a->lbMsg->text().startsWith("Continuar o processo"));
        QTimer *espera = a->findChild<QTimer *>();
        QVERIFY(espera);
        QVERIFY(espera->isActive());
        QCOMPARE(espera->interval(), 8000);
        QVERIFY(!a->btnOk->isEnabled());
        QVERIFY(!a->ckbli->isEnabled());
        // Restarting the timer with 0 makes it fire on the next pass of the event loop, and it
        // also overwrites the interval. The later check for 8000 therefore proves that the notice
        // set the full wait again by itself.
        espera->start(0); // the wait is over
        QTRY_VERIFY(a->btnOk->isEnabled());
        QVERIFY(a->ckbli->isEnabled());
        // A reply for the inner message, queued while the notice is still open, because clicking
        // Ok without the tick opens a second box on top of it.
        Respostas::ok();
        QTest::mouseClick(a->btnOk, Qt::LeftButton);
        passos << Respostas::ultima().texto();
        // The notice takes the keyboard back once the message is gone (and locks again, as on
        // every activation).
        QTRY_VERIFY(a->isActiveWindow());
        QVERIFY(a->isVisible());
        QVERIFY(!a->btnOk->isEnabled());
        QVERIFY(!a->ckbli->isEnabled());
        QVERIFY(espera->isActive());
        QCOMPARE(espera->interval(), 8000);
        espera->start(0);
        QTRY_VERIFY(a->ckbli->isEnabled());
        // The tick is possible only after the second wait has ended, as the box was locked again
        // when the notice regained activation.
        a->ckbli->click();
        QTest::mouseClick(a->btnOk, Qt::LeftButton);
        QVERIFY(!a->isVisible());
        passos << "fechado";
    });
    QCOMPARE(AvisoConfirmaLeitura("Continuar o processo de faturamento poderá causar duplicidade de envio de NFe.",
                                  "Validação de NFE"),
             0);
    QCOMPARE(passos, (QStringList{"Obrigatório confirmar leitura da mensagem.", "fechado"}));
    DefineEsperaAvisoLeitura(8000);
}

// The short text must leave the dialog at its designed height. The other two must make it taller,
// one through its many line breaks and the other through wrapping, as it has no line break at all.
void TestMensagens::confirmaShowsTheWholeMessage_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("desenho"); // the designed size fits it
    QTest::newRow("short") << "Numerar fora da sequência?" << true;
    QTest::newRow("voiding with both reversals")
        << "Deseja realmente cancelar a nota fiscal ?\n \n Ao confirmar ocorrerão os seguintes lançamentos:\n \n"
           " . Entrada em estoque dos itens;\n \n . Cancelamento do titulos a receber.\n \n"
           " O número 104 da NF-e será inutilizado no SEFAZ."
        << false;
    QTest::newRow("one long line")
        << QString("Tem certeza que esta realmente cancelando a nota fiscal correta ? ").repeated(6) << false;
}

/// The typed confirmation keeps its designed size as the least one and grows to show every
/// line of its message above the answer box: the memo neither scrolls nor takes the focus.
void TestMensagens::confirmaShowsTheWholeMessage()
{
    QFETCH(QString, texto);
    QFETCH(bool, desenho);
    Respostas::responde([&](QDialog *d) {
        auto *c = qobject_cast<TfmMsgConf *>(d);
        QVERIFY(c);
        // Lets pending layout and resize events take effect before the geometry is measured.
        QApplication::processEvents();
        // Only the height may grow; the width stays at 328 for the long texts too.
        QCOMPARE(c->width(), 328);
        if (desenho)
            QCOMPARE(c->height(), 194);
        else
            QVERIFY2(c->height() > 194, qPrintable(QString::number(c->height())));
        // A maximum of 0 means there is nothing to scroll, so the whole message is visible.
        QCOMPARE(c->meTexto->verticalScrollBar()->maximum(), 0);
        // From top to bottom: message, label, answer box, with the button still inside the panel.
        // A memo that grew without pushing the others down would fail here.
        QVERIFY(c->meTexto->geometry().bottom() < c->Label1->geometry().top());
        QVERIFY(c->Label1->geometry().bottom() < c->EdResp->geometry().top());
        QVERIFY(c->sbOk->geometry().bottom() <= c->Panel1->height());
        QCOMPARE(c->Panel1->size(), c->size());
        QCOMPARE(c->focusWidget(), c->EdResp);
        // A valid answer is needed to end the dialog, otherwise the call below would not return
        // "SIM".
        QTest::keyClicks(c->EdResp, "sim");
        QTest::keyClick(c->EdResp, Qt::Key_Return);
    });
    QCOMPARE(ConfirmaSimNao(texto, "E"), QString("SIM"));
}

// The first three titles belong to their kinds. The empty kind in the last row tells the test to
// set the long title itself.
void TestMensagens::titleShownWhole_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("titulo");
    QTest::newRow("E") << "E" << "Alerta de Segurança";
    QTest::newRow("I") << "I" << "Atenção";
    QTest::newRow("O") << "O" << "Seleção";
    QTest::newRow("long") << "" << "Um título bem mais comprido do que a janela de mensagem desenhada";
}

/// The dialogs keep their designed size for their own titles and grow with a title that would
/// not fit the title bar; the title is the dialog's own, nothing appended.
void TestMensagens::titleShownWhole()
{
    QFETCH(QString, tipo);
    QFETCH(QString, titulo);
    // Neither dialog is shown or executed here, so no reply is queued; the width has to be right
    // as soon as the title is set.
    TfmMensag m;
    m.configuraTipo(tipo);
    if (tipo.isEmpty())
        m.setWindowTitle(titulo);
    QCOMPARE(m.windowTitle(), titulo);
    // The title is measured in the bold application font, and the dialog must be more than 48
    // pixels wider than that.
    QFont fonte = QApplication::font();
    fonte.setBold(true);
    const int texto = QFontMetrics(fonte).horizontalAdvance(titulo);
    QVERIFY(m.width() >= 335);
    QVERIFY2(m.width() > texto + 48, qPrintable(QString::number(m.width())));
    QCOMPARE(m.Panel1->width(), m.width());
    // For the built-in titles the size must be exactly the designed one; only the long title may
    // widen the dialog.
    if (!tipo.isEmpty())
        QCOMPARE(m.size(), QSize(335, 187));
    // This one gets its title only through setWindowTitle(), so the widening must not depend on a
    // kind being configured first.
    TfmMsgConf c;
    c.setWindowTitle(titulo);
    QVERIFY(c.width() > texto + 48);
}


/// Once a message closes, the window that was active takes the keys again, in the box the
/// handler chose: with no window of the program active, what the person typed next went
/// nowhere until Alt+Tab (after a refused number, after an issue).
void TestMensagens::tecladoVoltaAJanela_data()
{
    QTest::addColumn<QString>("tipo"); // the message kind, or "campo" for a refusal in a box
    QTest::addColumn<bool>("dialogo"); // the window is itself a modal dialog (a step of the issue)
    QTest::newRow("erro") << "E" << false;
    QTest::newRow("pergunta") << "O" << false;
    QTest::newRow("recusa na caixa") << "campo" << false;
    QTest::newRow("erro num dialogo") << "E" << true;
    QTest::newRow("recusa na caixa de um dialogo") << "campo" << true;
}

void TestMensagens::tecladoVoltaAJanela()
{
    QFETCH(QString, tipo);
    QFETCH(bool, dialogo);
    // The base pointer holds either type; the QWidget destructor is virtual, so the dialog is
    // destroyed correctly.
    std::unique_ptr<QWidget> janela(dialogo ? new QDialog : new QWidget);
    if (dialogo)
        janela->setWindowModality(Qt::ApplicationModal);
    QWidget &form = *janela;
    auto *lay = new QVBoxLayout(&form);
    auto *recusada = new QLineEdit(&form);
    auto *digitando = new QLineEdit(&form);
    lay->addWidget(recusada);
    lay->addWidget(digitando);
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // The focus starts in the second box. A plain message must give it back there, while a refusal
    // has to move it to the first one, so the two outcomes cannot be confused.
    digitando->setFocus();
    Respostas::ok();
    if (tipo == "campo")
        QVERIFY_THROWS_EXCEPTION(SilentAbort, ErroNoCampo("Número da Nota Fiscal Inválido", recusada));
    else
        MostraMensagem("Nota Fiscal Emitida", tipo);
    // Polls because the window system may report the activation only some time after the message
    // has closed.
    QTRY_COMPARE(QApplication::activeWindow(), &form);
    QLineEdit *esperada = tipo == "campo" ? recusada : digitando;
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(esperada));
    // Types into whatever has the focus instead of naming the box, as real key presses would go.
    // Keys landing elsewhere would leave the expected box empty.
    QTest::keyClicks(QApplication::focusWidget(), "41");
    QCOMPARE(esperada->text(), QString("41"));
}

// As the Q_OBJECT class is declared in this .cpp, the moc include that follows is needed for the
// program to link.
QUARVEL_TEST_MAIN(TestMensagens)
#include "tst_mensagens.moc"
