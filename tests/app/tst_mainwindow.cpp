#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QPointer>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include "Respostas.h"
#include "TestDatabase.h"
#include "frame/FormsRegistro.h"
#include "frame/Inicializacao.h"
#include "frame/TfmManLog.h"
#include "frame/TfmManPri.h"
#include "frame/TfmPadrao.h"
#include "frame/TfmVerUsu.h"
#include "menu_fixture.h"
#include "platform/db/ConnectionProfile.h"
#include "platform/db/Database.h"
#include "platform/widgets/ModalRunner.h"
#include "services/Globais.h"

namespace {

void entraComoDemo(QDialog *d)
{
    auto *l = qobject_cast<TfmManLog *>(d);
    QVERIFY(l);
    QTest::keyClicks(l->EdUsuario, "demo");
    QTest::keyClicks(l->EdSenha, "demo");
    QTest::keyClick(l->EdSenha, Qt::Key_Return);
}

/// Colours met on a grid over the image: a blank picture has one.
int distintas(const QImage &img)
{
    QSet<QRgb> cores;
    for (int y = 0; y < img.height(); y += 7)
        for (int x = 0; x < img.width(); x += 7)
            cores.insert(img.pixel(x, y));
    return int(cores.size());
}

int telasDeBloqueio() { return int(ModalRunner::history().count(QStringLiteral("Login"))); }

}

class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void loginMostraJanelaDaEmpresa();
    void empresaNFeTrocaOMenu();
    void loginCanceladoEncerra();
    void mudarUsuarioRefazOLogin();
    void bloqueioPorOciosidade();
    void teclasAdiamOBloqueio();
    void bloqueioCanceladoEncerra();
    void semUsuarioNaoBloqueia();
    void fechamentoRecusadoComFormulariosAbertos();
    void formularioAbertoPorOutroLevaSuaMoldura();
    void letraDoFormularioVenceOMenu();
    void formularioQueVoltaRecebeAsTeclas();
    void formularioFechadoDevolveAoQueOAbriu();
    void escFechaOFormulario_data();
    void escFechaOFormulario();
    void mudarUsuarioPeloTeclado();
    void comandosConstruidosAoAlcanceDoDemo();
    void popupFechadoEmCadaAtivacaoDeFormulario();
    void imagens();
    void inicioCriaAJanelaPrincipal();

private:
    /// The main window after the demo login at its first activation.
    void abreLogado();
    TestDatabase *m_db = nullptr;
    TfmManPri *m_pri = nullptr;
    int m_encerramentos = 0;
};

void TestMainWindow::init()
{
    m_db = new TestDatabase(true);
    LimpaGlobais();
    Respostas::limpa();
    ModalRunner::clear();
    m_encerramentos = 0;
    DefineEncerramento([this] { ++m_encerramentos; });
}

void TestMainWindow::cleanup()
{
    if (m_pri)
        m_pri->mdiArea->closeAllSubWindows();
    delete m_pri;
    m_pri = nullptr;
    DefineEncerramento({});
    ModalRunner::clear();
    delete m_db;
    m_db = nullptr;
    LimpaGlobais();
}

void TestMainWindow::abreLogado()
{
    m_pri = new TfmManPri;
    ModalRunner::enqueue(entraComoDemo);
    m_pri->show();
    QTRY_COMPARE(m_pri->PrimeiraAtivacao, QString("N"));
    QCOMPARE(ModalRunner::pending(), 0);
}

void TestMainWindow::loginMostraJanelaDaEmpresa()
{
    abreLogado();
    QCOMPARE(m_pri->windowTitle(), QString("Quarvel Faturamento - DEMO"));
    QVERIFY(m_pri->windowState() & Qt::WindowMaximized);
    QCOMPARE(ContextoAtual().codUsu, 10);
    QCOMPARE(ContextoAtual().modulo, QString("FAT"));
    QCOMPARE(ContextoAtual().tmpLog, 30);
    QCOMPARE(m_pri->intervaloBloqueio(), 30 * 60000);

    QCOMPARE(m_pri->painel(1)->text(), QString(" Usuario : DEMO"));
    QCOMPARE(m_pri->painel(2)->text(), QDate::currentDate().toString("dd/MM/yyyy"));
    QVERIFY(m_pri->painel(3)->text().startsWith("Gerado: "));
    QCOMPARE(m_pri->painel(4)->text(), "Caminho do Banco: " + m_db->file());
    QCOMPARE(m_pri->painel(2)->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    QCOMPARE(m_pri->painel(3)->alignment() & Qt::AlignRight, Qt::AlignRight);

    // A paper company: the paper entries, not the NF-e ones.
    QVERIFY(!m_pri->EmpresaNFe);
    QVERIFY(alcancavel(m_pri->acao("FAT020101")));
    QVERIFY(m_pri->acao("FAT020101")->isEnabled());
    QVERIFY(alcancavel(m_pri->acao("FAT02040101")));
    QVERIFY(!alcancavel(m_pri->acao("FATCRIACAO_NFE")));
    QVERIFY(!m_pri->acao("FATCRIACAO_NFE")->isEnabled());
    QVERIFY(!alcancavel(m_pri->acao("FATDITENS_NFE")));
    // The pop-up menu.
    QStringList popup;
    for (QAction *a : m_pri->PopMenu->actions())
        popup << a->text();
    QCOMPARE(popup, (QStringList{"&Mudar Usuario", "Mudar Senha", "Ativar Tela para Confirmação de Login"}));
}

void TestMainWindow::empresaNFeTrocaOMenu()
{
    abreLogado();
    TestDatabase::run("update GerEmp set FLGNFE = 'Sim' where CodEmp = 1;");
    m_pri->FormActivate();
    QVERIFY(m_pri->EmpresaNFe);
    for (const char *nome : {"FATCRIACAO_NFE", "FATENVIO_NFE", "FATREIMPRIMIR_NFE", "FATDITENS_NFE", "FATOCRIACAO_NFE"})
        QVERIFY2(alcancavel(m_pri->acao(nome)), nome);
    QVERIFY(m_pri->acao("FATCRIACAO_NFE")->isEnabled());
    for (const char *nome : {"FAT020101", "FAT020102", "FAT020201", "FAT02040101", "FATDCRIACAO_NFE"})
        QVERIFY2(!alcancavel(m_pri->acao(nome)), nome);
    QCOMPARE(ModalRunner::pending(), 0); // no second login

    TestDatabase::run("update GerEmp set FLGNFE = 'Nao' where CodEmp = 1;");
    m_pri->FormActivate();
    QVERIFY(!m_pri->EmpresaNFe);
    QVERIFY(alcancavel(m_pri->acao("FAT020101")));
    QVERIFY(!alcancavel(m_pri->acao("FATCRIACAO_NFE")));
}

void TestMainWindow::loginCanceladoEncerra()
{
    m_pri = new TfmManPri;
    ModalRunner::enqueue([](QDialog *d) {
        QTest::mouseClick(qobject_cast<TfmManLog *>(d)->bCancelar, Qt::LeftButton);
    });
    m_pri->show();
    QTRY_COMPARE(m_pri->PrimeiraAtivacao, QString("S"));
    QCOMPARE(m_encerramentos, 1);
    QCOMPARE(m_pri->windowTitle(), QString("Quarvel Faturamento"));
    QCOMPARE(m_pri->painel(1)->text(), QString(" Usuario :"));
}

void TestMainWindow::mudarUsuarioRefazOLogin()
{
    TestDatabase::run("insert into GerEmp (CodEmp, ApeEmp, FlgNfe) values (2, 'FILIAL', 'Sim');\n"
                      "insert into GerUsu (CodUsu, LogUsu, SenUsu, Se2Usu, CodEmp, CodGUs)"
                      " values (40, 'OUTRO', 'RDlE.I8mptE', 'RDlE.I8mptE', 2, 1);");
    abreLogado();
    ModalRunner::enqueue([](QDialog *d) {
        auto *l = qobject_cast<TfmManLog *>(d);
        QTest::keyClicks(l->EdUsuario, "outro");
        QTest::keyClicks(l->EdSenha, "x");
        QTest::keyClick(l->EdSenha, Qt::Key_Return);
    });
    m_pri->mmPsqUsuario->trigger();
    QCOMPARE(ContextoAtual().codUsu, 40);
    QCOMPARE(m_pri->windowTitle(), QString("Quarvel Faturamento - FILIAL"));
    QCOMPARE(m_pri->painel(1)->text(), QString(" Usuario : OUTRO"));
    // The menu follows the new company at the next activation.
    QVERIFY(!m_pri->EmpresaNFe);
    m_pri->FormActivate();
    QVERIFY(m_pri->EmpresaNFe);
}

void TestMainWindow::bloqueioPorOciosidade()
{
    abreLogado();
    ModalRunner::clear();
    bool bloqueado = false;
    ModalRunner::enqueue([&](QDialog *d) {
        auto *t = qobject_cast<TfmVerUsu *>(d);
        QVERIFY(t);
        bloqueado = true;
        QCOMPARE(gTelaBloqueada, 1);
        QCOMPARE(m_pri->telaBloqueio(), t);
        // No second lock while the test looks, however long it takes to get there.
        m_pri->defineIntervaloBloqueio(0);
        QTest::keyClicks(t->EdSenha, "demo");
        QTest::keyClick(t->EdSenha, Qt::Key_Return);
    });
    m_pri->defineIntervaloBloqueio(150);
    QTRY_VERIFY(bloqueado);
    QCOMPARE(gTelaBloqueada, 0);
    QVERIFY(!m_pri->telaBloqueio());
    QCOMPARE(telasDeBloqueio(), 1);
    m_pri->defineIntervaloBloqueio(0);

    // The pop-up entry shows the lock screen at once.
    ModalRunner::enqueue([](QDialog *d) {
        auto *t = qobject_cast<TfmVerUsu *>(d);
        QTest::keyClicks(t->EdSenha, "demo");
        QTest::keyClick(t->EdSenha, Qt::Key_Return);
    });
    m_pri->smLogin->trigger();
    QCOMPARE(telasDeBloqueio(), 2);
}

void TestMainWindow::teclasAdiamOBloqueio()
{
    abreLogado();
    ModalRunner::clear();
    int bloqueios = 0;
    ModalRunner::enqueue([&](QDialog *d) {
        ++bloqueios;
        auto *t = qobject_cast<TfmVerUsu *>(d);
        m_pri->defineIntervaloBloqueio(0);
        QTest::keyClicks(t->EdSenha, "demo");
        QTest::keyClick(t->EdSenha, Qt::Key_Return);
    });
    // A key and a click each start the idle time again: the time left goes back to the whole
    // interval. A long interval, so no lock comes however slow the machine (a precise timer:
    // Qt counts a long coarse one in whole seconds).
    m_pri->Timer1->setTimerType(Qt::PreciseTimer);
    m_pri->defineIntervaloBloqueio(600000);
    QVERIFY(m_pri->Timer1->isActive());
    for (int i = 0; i < 4; ++i) {
        QTRY_VERIFY(m_pri->Timer1->remainingTime() < 600000 - 30);
        const int antes = m_pri->Timer1->remainingTime();
        if (i % 2)
            QTest::keyClick(m_pri->mdiArea, Qt::Key_A);
        else
            QTest::mouseClick(m_pri->mdiArea->viewport(), Qt::LeftButton);
        QVERIFY2(m_pri->Timer1->remainingTime() > antes, i % 2 ? "key" : "click");
    }
    QCOMPARE(bloqueios, 0);
    // Then, left alone, the lock screen appears once.
    m_pri->defineIntervaloBloqueio(100);
    QTRY_COMPARE(bloqueios, 1);
    QCOMPARE(m_pri->intervaloBloqueio(), 0);
}

void TestMainWindow::bloqueioCanceladoEncerra()
{
    abreLogado();
    ModalRunner::enqueue([this](QDialog *d) {
        m_pri->defineIntervaloBloqueio(0);
        QTest::mouseClick(qobject_cast<TfmVerUsu *>(d)->bCancelar, Qt::LeftButton);
    });
    Respostas::ok();
    m_pri->defineIntervaloBloqueio(100);
    QTRY_COMPARE(m_encerramentos, 1);
    m_pri->defineIntervaloBloqueio(0);
    QCOMPARE(Respostas::ultima().titulo, QString("Seleção"));
}

void TestMainWindow::semUsuarioNaoBloqueia()
{
    m_pri = new TfmManPri;
    m_pri->PrimeiraAtivacao = "N";
    m_pri->show();
    m_pri->defineIntervaloBloqueio(50);
    QTest::qWait(300); // a lock screen here would find no scripted answer and end the test
    QCOMPARE(telasDeBloqueio(), 0);
    // "Mudar Senha" needs a logged user too.
    m_pri->smManTSe->trigger();
    QVERIFY(ModalRunner::history().isEmpty());
}

/// The pop-up menu of the main form pops up on its own only while no command form is active:
/// every activation of a form switches it off again, not only the form's first show.
void TestMainWindow::popupFechadoEmCadaAtivacaoDeFormulario()
{
    abreLogado();
    QVERIFY(m_pri->popupAutomatico());
    m_pri->OpArquivos("FAT0104");
    m_pri->OpArquivos("FAT0102");
    QVERIFY(!m_pri->popupAutomatico());
    QMdiSubWindow *txf = TfmManPri::subJanela(m_pri->formularioAberto("FAT0104"));
    QMdiSubWindow *ipi = TfmManPri::subJanela(m_pri->formularioAberto("FAT0102"));
    QCOMPARE(m_pri->mdiArea->activeSubWindow(), ipi);

    // The main form's activation switches it on; the form it activates switches it off.
    m_pri->definePopupAutomatico(true);
    m_pri->FormActivate();
    QVERIFY(!m_pri->popupAutomatico());

    // Going from one form to another activates the second one.
    m_pri->definePopupAutomatico(true);
    m_pri->mdiArea->setActiveSubWindow(txf);
    QVERIFY(!m_pri->popupAutomatico());
    m_pri->definePopupAutomatico(true);
    m_pri->mdiArea->activatePreviousSubWindow();
    QCOMPARE(m_pri->mdiArea->activeSubWindow(), ipi);
    QVERIFY(!m_pri->popupAutomatico());

    // With no form left the main form's activation leaves it on.
    m_pri->mdiArea->closeAllSubWindows();
    QTRY_COMPARE(m_pri->quantidadeAbertos(), 0); // the forms are gone, not only their frames
    QVERIFY(m_pri->popupAutomatico());
    m_pri->FormActivate();
    QVERIFY(m_pri->popupAutomatico());
}

void TestMainWindow::fechamentoRecusadoComFormulariosAbertos()
{
    abreLogado();
    m_pri->OpArquivos("FAT0104");
    m_pri->OpArquivos("FAT0102");
    const int escapadas = Application::exceptionsThroughEventDelivery();
    Respostas::ok();
    QVERIFY(!m_pri->close());
    // The refusal is handled in the close handler, not unwound through Qt's close.
    QCOMPARE(Application::exceptionsThroughEventDelivery(), escapadas);
    QVERIFY(m_pri->isVisible());
    QCOMPARE(Respostas::ultima().texto(), QString("Existe(m) 2 Formulario(s) Aberto(s). Por Favor Feche-os."));
    m_pri->formularioAberto("FAT0104")->close();
    QTRY_COMPARE(m_pri->FormulariosAbertos(), 1);
    Respostas::ok();
    m_pri->acao("ABE05")->trigger();
    QVERIFY(m_pri->isVisible());
    QCOMPARE(Respostas::ultima().texto(), QString("Existe(m) 1 Formulario(s) Aberto(s). Por Favor Feche-os."));
    m_pri->mdiArea->closeAllSubWindows();
    QTRY_COMPARE(m_pri->FormulariosAbertos(), 0);
    QVERIFY(m_pri->close());
    QVERIFY(!m_pri->isVisible());
}

// A form that another form opens (an editor from its list) is framed as the command forms
// are, and closing itself takes the frame with it: no empty frame stays in the work area.
void TestMainWindow::formularioAbertoPorOutroLevaSuaMoldura()
{
    abreLogado();
    auto *form = new QWidget;
    form->setWindowTitle("Editor");
    QMdiSubWindow *sub = m_pri->MostraNaArea(form);
    QVERIFY(sub);
    QCOMPARE(m_pri->mdiArea->subWindowList().size(), 1);
    QCOMPARE(m_pri->mdiArea->activeSubWindow(), sub);
    QVERIFY(!(sub->windowFlags() & Qt::WindowMaximizeButtonHint));
    QPointer<QMdiSubWindow> moldura(sub);
    form->close();
    QTRY_VERIFY(moldura.isNull());
    QCOMPARE(m_pri->mdiArea->subWindowList().size(), 0);
}

// Alt with a letter that a button of the focused form marks ("&Selecionar") works that button,
// not the main menu's entry with the same letter ("&Sair"); a marked label takes the focus to
// its control; a letter the form does not mark still opens the menu.
void TestMainWindow::letraDoFormularioVenceOMenu()
{
    abreLogado();
    auto *form = new TfmPadrao;
    auto *lay = new QVBoxLayout(form);
    auto *ed = new QLineEdit(form);
    auto *rotulo = new QLabel("&Cliente", form);
    auto *edCli = new QLineEdit(form);
    rotulo->setBuddy(edCli);
    auto *b = new QPushButton("&Selecionar", form);
    lay->addWidget(ed);
    lay->addWidget(rotulo);
    lay->addWidget(edCli);
    lay->addWidget(b);
    int cliques = 0;
    connect(b, &QPushButton::clicked, form, [&] { ++cliques; });
    m_pri->MostraNaArea(form);
    m_pri->activateWindow();
    ed->setFocus();
    QTRY_VERIFY(ed->hasFocus());
    const int mensagens = int(ModalRunner::history().size());
    QTest::keyClick(ed, Qt::Key_S, Qt::AltModifier);
    QTRY_COMPARE(cliques, 1);
    QCOMPARE(int(ModalRunner::history().size()), mensagens); // "Existe(m) ... Formulario(s) Aberto(s)" not asked
    QVERIFY(m_pri->isVisible());
    QTest::keyClick(ed, Qt::Key_C, Qt::AltModifier);
    QTRY_VERIFY(edCli->hasFocus());
    QCOMPARE(ed->text(), QString());
    form->close();
}

// A form opened from the menu takes the keyboard; closing it by keyboard gives the keyboard to the
// form that comes forward, so its own keys (Esc, Ctrl+F4, its letters) work at once.
void TestMainWindow::formularioQueVoltaRecebeAsTeclas()
{
    abreLogado();
    m_pri->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_pri));
    m_pri->OpArquivos("FAT0104");
    QWidget *txf = m_pri->formularioAberto("FAT0104");
    QTRY_VERIFY(txf->isAncestorOf(QApplication::focusWidget()));
    m_pri->OpArquivos("FAT0102");
    QPointer<QWidget> ipi = m_pri->formularioAberto("FAT0102");
    QTRY_VERIFY(ipi->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(ipi.isNull());
    QCOMPARE(m_pri->mdiArea->activeSubWindow(), TfmManPri::subJanela(txf));
    QTRY_VERIFY(txf->isAncestorOf(QApplication::focusWidget()));
}

// A form that a list opens gives the work area back to that list when it closes, however many
// forms were opened before the list.
void TestMainWindow::formularioFechadoDevolveAoQueOAbriu()
{
    abreLogado();
    m_pri->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_pri));
    m_pri->OpArquivos("FAT0104");
    m_pri->OpArquivos("FAT0102");
    QWidget *lista = m_pri->formularioAberto("FAT0102");
    QTRY_VERIFY(lista->isAncestorOf(QApplication::focusWidget()));
    auto *editor = new TfmPadrao;
    auto *lay = new QVBoxLayout(editor);
    auto *ed = new QLineEdit(editor);
    lay->addWidget(ed);
    QPointer<QWidget> aberto(editor);
    m_pri->MostraNaArea(editor);
    QTRY_VERIFY(editor->isAncestorOf(QApplication::focusWidget()));
    editor->close();
    QTRY_VERIFY(aberto.isNull());
    QCOMPARE(m_pri->mdiArea->activeSubWindow(), TfmManPri::subJanela(lista));
    QTRY_VERIFY(lista->isAncestorOf(QApplication::focusWidget()));
}

void TestMainWindow::escFechaOFormulario_data()
{
    QTest::addColumn<QString>("comando");
    QTest::newRow("Duplicatas") << "FAT020104";
    QTest::newRow("Acessos") << "FAT0301";
    QTest::newRow("Parametros") << "FAT0303";
}

// Esc leaves these forms as it leaves the others of the menu.
void TestMainWindow::escFechaOFormulario()
{
    QFETCH(QString, comando);
    abreLogado();
    m_pri->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_pri));
    m_pri->OpArquivos(comando);
    QPointer<QWidget> form = m_pri->formularioAberto(comando);
    QVERIFY(form);
    QTRY_VERIFY(form->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(form.isNull());
    QCOMPARE(m_pri->FormulariosAbertos(), 0);
    QVERIFY(Respostas::mostradas().isEmpty());
}

// "Mudar Usuario" by the keyboard: Alt+A opens "Arquivos", M runs the login again.
void TestMainWindow::mudarUsuarioPeloTeclado()
{
    abreLogado();
    m_pri->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_pri));
    bool login = false;
    ModalRunner::enqueue([&](QDialog *d) {
        login = qobject_cast<TfmManLog *>(d) != nullptr;
        d->reject();
    });
    QTest::keyClick(m_pri, Qt::Key_A, Qt::AltModifier);
    QMenu *arquivos = m_pri->acao("FAT01")->menu();
    QTRY_VERIFY(arquivos->isVisible());
    QTest::keyClick(arquivos, Qt::Key_M);
    QTRY_VERIFY(login);
}

// The demo user reaches the commands whose forms are built: visible and enabled after the login
// on the demo's paper company.
void TestMainWindow::comandosConstruidosAoAlcanceDoDemo()
{
    abreLogado();
    for (const char *c : {"FAT020101", "FAT020102", "FAT020104", "FAT02040103"}) {
        QAction *a = m_pri->acao(QString::fromLatin1(c));
        QVERIFY2(a, c);
        QVERIFY2(a->isVisible(), c);
        QVERIFY2(a->isEnabled(), c);
    }
}

void TestMainWindow::imagens()
{
    abreLogado();
    m_pri->OpArquivos("FAT0104");
    m_pri->setWindowState(Qt::WindowNoState);
    m_pri->resize(1024, 700);
    QTest::qWait(50);
    const QString pasta = QCoreApplication::applicationDirPath();

    const QPixmap principal = m_pri->grab();
    QVERIFY(!principal.isNull());
    QCOMPARE(principal.size(), QSize(1024, 700));
    QVERIFY(principal.save(QDir(pasta).filePath("tfmmanpri.png")));
    QVERIFY(distintas(principal.toImage()) >= 4); // menu, work space, child form, status bar

    TfmManLog login;
    login.show();
    QVERIFY(QTest::qWaitForWindowExposed(&login));
    const QPixmap tela = login.grab();
    QVERIFY(!tela.isNull());
    QCOMPARE(tela.size(), login.size());
    QCOMPARE(tela.size(), QSize(360, 200));
    QVERIFY(tela.save(QDir(pasta).filePath("tfmmanlog.png")));
    QVERIFY(distintas(tela.toImage()) >= 3);
    login.hide();
}

void TestMainWindow::inicioCriaAJanelaPrincipal()
{
    ConnectionProfile perfil;
    perfil.servidor = m_db->file();
    perfil.senhaPadrao = "test";
    QVERIFY(perfil.save());
    DefineFabricaFormPrincipal([] { return new TfmManPri; });
    ModalRunner::enqueue(entraComoDemo);
    QCOMPARE(IniciaPrograma({"faturamento"}), Inicio::Pronto);
    QVERIFY(fmManPri);
    QTRY_COMPARE(fmManPri->PrimeiraAtivacao, QString("N"));
    QCOMPARE(fmManPri->windowTitle(), QString("Quarvel Faturamento - DEMO"));
    QCOMPARE(Database::currentParams().user, QString("DEMO"));
    QCOMPARE(fmManPri->painel(4)->text(), "Caminho do Banco: " + m_db->file());
    EncerraPrograma();
    QVERIFY(!fmManPri);
    DefineFabricaFormPrincipal({});
}

QUARVEL_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
