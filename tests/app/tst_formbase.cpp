#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "Respostas.h"
#include "TestDatabase.h"
#include "formteste_fixture.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/ModalRunner.h"
#include "services/Globais.h"
#include "services/TraducaoErros.h"

namespace {
/// A dialog with its own navigator, an edit for the company and a query of the company.
class TfmTstDlg : public TfmShowPadrao
{
public:
    explicit TfmTstDlg(QWidget *dono = nullptr) : TfmShowPadrao(dono)
    {
        quDlg = new Query(this, "quDlg");
        quDlg->setSql("select * from TstCli where CodCli = :pCodEmp");
        dsDlg = new DataSource(this, quDlg, "dsDlg");
        nav = new ThDBNavigator(this);
        nav->setDataSource(dsDlg);
        speed = new ThDBNavSpeed(this);
        speed->setDataSource(dsDlg);
        EdPsqCodEmp = new QLineEdit(this);
        EdPsqCodEmp->setObjectName("EdPsqCodEmp");
        EdPsqApeEmp = new QLineEdit(this);
        EdPsqApeEmp->setObjectName("edpsqapeemp");
        FormCreate();
    }
    Query *quDlg;
    DataSource *dsDlg;
    ThDBNavigator *nav;
    ThDBNavSpeed *speed;
    QLineEdit *EdPsqCodEmp, *EdPsqApeEmp;
};

void tecla(QWidget *w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(w, k, m); }
}

class TestFormBase : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void abreOsDataSets();
    void dataSetQueFalhaNaoImpedeOForm();
    void direitosDosNavegadores_data();
    void direitosDosNavegadores();
    void enterESetas();
    void atalhosSeguemOControleFocado();
    void fecharDialogoNaoQuebraOsAtalhos();
    void dialogoRecebeAEmpresa();
    void dialogoDeUmFormTrabalhaPeloLoginDele();
    void enterPressionaOBotao_data();
    void enterPressionaOBotao();
    void ctrlF4FechaOFormulario();
    void filtroDaAplicacaoTerminaComOFormulario_data();
    void filtroDaAplicacaoTerminaComOFormulario();

private:
    TfmTstCli *mostra(TfmTstCli *f);
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TfmTstCli> m_form;
};

void TestFormBase::init()
{
    m_db.reset(new TestDatabase(false, kFixtureTstCli));
    Respostas::limpa();
    gDireitos = "SSSSS";
}

void TestFormBase::cleanup()
{
    m_form.reset();
    QCOMPARE(ModalRunner::pending(), 0);
    m_db.reset();
}

TfmTstCli *TestFormBase::mostra(TfmTstCli *f)
{
    m_form.reset(f);
    f->show();
    f->activateWindow();
    if (!QTest::qWaitForWindowActive(f))
        qWarning("window not active");
    return f;
}

void TestFormBase::abreOsDataSets()
{
    TfmTstCli &f = *mostra(new TfmTstCli);
    QVERIFY(f.quCli->isActive());
    QVERIFY(f.quAux->isActive());
    QVERIFY(!f.quSql->isActive());   // named QuSql
    QVERIFY(!f.quTag99->isActive()); // tagged 99
    QVERIFY(!f.quVazio->isActive()); // no statement
    QCOMPARE(f.EdNomCli->text(), QString("ALFA"));
}

void TestFormBase::dataSetQueFalhaNaoImpedeOForm()
{
    // The error goes to the application's error handler (the translation), once.
    {
        TfmTstCli outro(nullptr, false);
        outro.quCli->setSql("select * from TabelaQueNaoExiste");
        QStringList tratados;
        Application::setErrorHandler([&](const std::exception &e) { tratados << QString::fromUtf8(e.what()); });
        outro.FormCreate();
        InstalaTratamentoErros();
        QCOMPARE(tratados.size(), 1);
        QVERIFY(tratados.first().contains("TABELAQUENAOEXISTE", Qt::CaseInsensitive));
        QVERIFY(outro.quAux->isActive());
    }
    auto *f = new TfmTstCli(nullptr, false);
    f->quCli->setSql("select * from TabelaQueNaoExiste");
    Respostas::ok();
    f->FormCreate();
    QVERIFY2(Respostas::ultima().texto().contains("TABELAQUENAOEXISTE", Qt::CaseInsensitive),
             qPrintable(Respostas::ultima().texto()));
    QVERIFY(!f->quCli->isActive());
    QVERIFY(f->quAux->isActive()); // the ones after it still open
    QCOMPARE(f->Tag, 1);
    mostra(f);
}

void TestFormBase::direitosDosNavegadores_data()
{
    QTest::addColumn<QString>("direitos");
    QTest::addColumn<bool>("autoEdit");
    QTest::newRow("read only") << "NNNNS" << false;
    QTest::newRow("alter") << "SSNSS" << true;
    QTest::newRow("insert only") << "SNNNS" << false;
}

void TestFormBase::direitosDosNavegadores()
{
    QFETCH(QString, direitos);
    QFETCH(bool, autoEdit);
    gDireitos = direitos;
    TfmTstCli &f = *mostra(new TfmTstCli);
    QCOMPARE(f.Tag, 1);
    QCOMPARE(f.nav->Permissao, direitos);
    QCOMPARE(f.nav->DatabaseName, QString("IVask"));
    QCOMPARE(f.dsCli->autoEdit(), autoEdit);
    QCOMPARE(f.DataSourceNav, f.dsCli);
    f.EdNomCli->setFocus();
    QTest::keyClicks(f.EdNomCli, "W");
    QCOMPARE(f.quCli->state(), autoEdit ? Query::Edit : Query::Browse);
    QCOMPARE(f.EdNomCli->text(), autoEdit ? QString("ALFAW") : QString("ALFA"));
}

void TestFormBase::enterESetas()
{
    TfmTstCli &f = *mostra(new TfmTstCli);
    f.EdCodCli->setFocus();
    tecla(f.EdCodCli, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), f.EdNomCli);
    tecla(f.EdNomCli, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), f.EdUfCli);
    // A combo keeps the arrows: Down picks the next item, the focus stays.
    tecla(f.EdUfCli, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), f.EdUfCli);
    tecla(f.EdUfCli, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), f.EdObsCli);
    // A memo keeps Enter for a new line.
    QTest::keyClicks(f.EdObsCli, "a");
    tecla(f.EdObsCli, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), f.EdObsCli);
    QCOMPARE(f.EdObsCli->toPlainText(), QString("a\n"));
    f.EdNomCli->setFocus();
    tecla(f.EdNomCli, Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), f.EdCodCli);
    // A grid keeps Enter and the arrows.
    f.grCli->setFocus();
    tecla(f.grCli, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), f.grCli);
    tecla(f.grCli, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), f.grCli);
}

void TestFormBase::atalhosSeguemOControleFocado()
{
    TfmTstCli &f = *mostra(new TfmTstCli);
    // An edit bound to a data source without a navigator: nothing happens.
    f.EdAux->setFocus();
    tecla(f.EdAux, Qt::Key_I, Qt::ControlModifier);
    QCOMPARE(f.quCli->state(), Query::Browse);
    QCOMPARE(f.quAux->state(), Query::Browse);
    // Nothing to save: Ctrl+S does nothing.
    f.EdNomCli->setFocus();
    tecla(f.EdNomCli, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(f.quCli->state(), Query::Browse);
    // Tab in the grid moves on; it does not insert.
    f.grCli->setFocus();
    tecla(f.grCli, Qt::Key_Tab);
    QCOMPARE(f.quCli->state(), Query::Browse);
    // Ctrl+I in the grid and in a plain edit reach the form's navigator.
    f.grCli->setFocus();
    tecla(f.grCli, Qt::Key_I, Qt::ControlModifier);
    QCOMPARE(f.quCli->state(), Query::Insert);
    f.nav->SBCancelaClick();
    f.EdPsq->setFocus();
    tecla(f.EdPsq, Qt::Key_I, Qt::ControlModifier);
    QCOMPARE(f.quCli->state(), Query::Insert);
    QCOMPARE(f.quCli->recordCount(), 4);
    // While inserting, Ctrl+I does not insert again.
    tecla(f.EdPsq, Qt::Key_I, Qt::ControlModifier);
    QCOMPARE(f.quCli->recordCount(), 4);
}

void TestFormBase::fecharDialogoNaoQuebraOsAtalhos()
{
    TfmTstCli &f = *mostra(new TfmTstCli);
    {
        TfmTstDlg dlg;
        QCOMPARE(dlg.Tag, 1); // the speed navigator is not counted in a dialog
        QCOMPARE(dlg.DataSourceNav, dlg.dsDlg);
        QCOMPARE(dlg.speed->Permissao, QString());
    }
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.EdPsq->setFocus();
    tecla(f.EdPsq, Qt::Key_I, Qt::ControlModifier);
    QCOMPARE(f.quCli->state(), Query::Insert);
}

void TestFormBase::dialogoRecebeAEmpresa()
{
    ContextoAtual().codEmp = 3;
    ContextoAtual().nomEmp = "EMPRESA TRES";
    TfmTstDlg dlg;
    QVERIFY(!dlg.quDlg->isActive()); // the dialog opens nothing itself
    QCOMPARE(dlg.quDlg->param("PCODEMP").toInt(), 3);
    QCOMPARE(dlg.EdPsqCodEmp->text(), QString("3"));
    QCOMPARE(dlg.EdPsqApeEmp->text(), QString("EMPRESA TRES"));
    dlg.quDlg->open();
    QCOMPARE(dlg.quDlg->value("NOMCLI").toString(), QString("GAMA"));
    ContextoAtual().codEmp = 0;
    ContextoAtual().nomEmp.clear();
}

void TestFormBase::dialogoDeUmFormTrabalhaPeloLoginDele()
{
    // A form made for company 3 while the session has moved on to company 5.
    ContextoAtual().codEmp = 3;
    ContextoAtual().nomEmp = "EMPRESA TRES";
    auto *f = new TfmTstCli(nullptr, false);
    m_form.reset(f);
    ContextoAtual().codEmp = 5;
    ContextoAtual().nomEmp = "EMPRESA CINCO";
    QCOMPARE(f->contexto().codEmp, 3);
    TfmTstDlg dlg(f);
    QCOMPARE(dlg.contexto().codEmp, 3);
    QCOMPARE(dlg.quDlg->param("PCODEMP").toInt(), 3);
    QCOMPARE(dlg.EdPsqApeEmp->text(), QString("EMPRESA TRES"));
    QCOMPARE(ContextoDe(dlg.EdPsqCodEmp).codEmp, 3);
    TfmTstDlg solto;
    QCOMPARE(solto.contexto().codEmp, 5);
    QCOMPARE(ContextoDe(nullptr).codEmp, 5);
    ContextoAtual() = ContextoLogin{};
}

void TestFormBase::enterPressionaOBotao_data()
{
    QTest::addColumn<bool>("dialogo");
    QTest::newRow("formulario") << false;
    QTest::newRow("dialogo") << true;
}

void TestFormBase::enterPressionaOBotao()
{
    QFETCH(bool, dialogo);
    std::unique_ptr<TfmTstDlg> dlg;
    QWidget *form = nullptr;
    if (dialogo) {
        dlg = std::make_unique<TfmTstDlg>();
        dlg->show();
        form = dlg.get();
    } else {
        form = mostra(new TfmTstCli);
    }
    auto *confirmar = new QPushButton(QStringLiteral("&Confirmar"), form);
    confirmar->setAutoDefault(false);
    confirmar->show();
    int cliques = 0;
    QObject::connect(confirmar, &QPushButton::clicked, [&] { ++cliques; });
    confirmar->setFocus();
    tecla(confirmar, Qt::Key_Return);
    QCOMPARE(cliques, 1);
    tecla(confirmar, Qt::Key_Enter);
    QCOMPARE(cliques, 2);
}

void TestFormBase::ctrlF4FechaOFormulario()
{
    TfmTstCli &f = *mostra(new TfmTstCli);
    f.EdCodCli->setFocus();
    tecla(f.EdCodCli, Qt::Key_F4, Qt::ControlModifier);
    QVERIFY(!f.isVisible());
}

namespace {
/// A form whose application-wide filter reaches into it; `vivo` says whether the derived form
/// still stands, `tardios` counts the events the filter saw after it ended.
template <class Base>
class FormComFiltro : public Base
{
public:
    explicit FormComFiltro(int *tardios) : m_tardios(tardios)
    {
        // Made before the box, so destroyed before it: on its way out it writes into the box,
        // as a closing query refreshes the boxes bound to it.
        class Emissor : public QObject
        {
        public:
            using QObject::QObject;
            ~Emissor() override
            {
                if (m_alvo)
                    m_alvo->setText(QStringLiteral("fim"));
            }
            QPointer<QLineEdit> m_alvo;
        };
        auto *emissor = new Emissor(this);
        m_caixa = new QLineEdit(this);
        emissor->m_alvo = m_caixa;
        connectGuarded(m_caixa, &QLineEdit::textChanged, this, [this] {
            if (!m_vivo)
                ++*m_tardios;
        });
        connectGuarded(qApp, &QApplication::focusChanged, this, [this] {
            if (!m_vivo)
                ++*m_tardios;
        });
        class Filtro : public QObject
        {
        public:
            Filtro(FormComFiltro *f) : QObject(f), m_f(f) {}
            bool eventFilter(QObject *, QEvent *) override
            {
                if (!m_f->m_vivo)
                    ++*m_f->m_tardios;
                return false;
            }
            FormComFiltro *m_f;
        };
        this->instalaFiltroAplicacao(new Filtro(this));
    }
    ~FormComFiltro() override { m_vivo = false; }
    QLineEdit *m_caixa = nullptr;
    bool m_vivo = true;
    int *m_tardios;
};
} // namespace

void TestFormBase::filtroDaAplicacaoTerminaComOFormulario_data()
{
    QTest::addColumn<bool>("dialogo");
    QTest::newRow("formulario") << false;
    QTest::newRow("dialogo") << true;
}

// The boxes of a form are destroyed after the form itself: neither an application-wide filter
// of the form nor its handlers of the boxes' and the application's signals see their last events
// (they would run on a half-destroyed form).
void TestFormBase::filtroDaAplicacaoTerminaComOFormulario()
{
    QFETCH(bool, dialogo);
    int tardios = 0;
    QWidget *w = nullptr;
    if (dialogo)
        w = new FormComFiltro<TfmShowPadrao>(&tardios);
    else
        w = new FormComFiltro<TfmPadrao>(&tardios);
    w->show();
    QApplication::setActiveWindow(w);
    w->findChild<QLineEdit *>()->setFocus();
    QApplication::processEvents();
    delete w;
    QCOMPARE(tardios, 0);
}

QUARVEL_TEST_MAIN(TestFormBase)
#include "tst_formbase.moc"
