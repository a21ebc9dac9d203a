#include "frame/TfmManPri.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDate>
#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPixmap>
#include <QSqlQuery>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>

#include "controls/AppInfo.h"
#include "controls/FocusColor.h"
#include "controls/Mensagens.h"
#include "frame/Comandos.h"
#include "frame/Direitos.h"
#include "frame/FormsRegistro.h"
#include "frame/TfmManDef.h"
#include "frame/TfmManLog.h"
#include "frame/TfmManTSe.h"
#include "frame/TfmPadrao.h"
#include "frame/TfmVerUsu.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/ModalRunner.h"
#include "services/Globais.h"
#include "services/Replicacao.h"
#include "services/SocketNFe.h"
#include "services/TfmManGDB.h"

namespace {
// A hidden action reads as disabled and ignores being enabled (the toolkit's rule), so an entry
// that the rights enabled while the company switch kept it hidden came back disabled when the
// switch showed it. The state the rights and the switch give each entry is kept apart from the
// action's own and handed to it whenever it changes.
const char *const kHabilitado = "quarvelHabilitado";

void defineHabilitado(QAction *a, bool habilitado)
{
    a->setProperty(kHabilitado, habilitado);
    a->setEnabled(habilitado);
}

bool habilitadoDe(const QAction *a)
{
    const QVariant v = a->property(kHabilitado);
    return v.isValid() ? v.toBool() : a->isEnabled();
}

std::function<void()> &acaoEncerramento()
{
    static std::function<void()> acao;
    return acao;
}

const int kLargurasPaineis[5] = {100, 250, 100, 200, 50};

}

void EncerraAplicacao()
{
    if (acaoEncerramento())
        acaoEncerramento()();
    else
        QCoreApplication::exit(0);
}

void DefineEncerramento(std::function<void()> acao) { acaoEncerramento() = std::move(acao); }

TfmManPri::TfmManPri(QWidget *parent) : QMainWindow(parent)
{
    Replicacao::DefineInterruptor(&ReplicacaoAtiva);
    setObjectName(QStringLiteral("fmManPri"));
    fmManPri = this;
    defineAtual(this);
    FocusColor = new TFocusColor(this);
    setWindowTitle(TituloAplicacao());
    setGeometry(0, 0, 800, 590);
    setWindowState(Qt::WindowMaximized);

    mdiArea = new QMdiArea(this);
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdiArea);
    // A form that closes hands the work area back to the form active before it (a list gets its
    // entry form back), not to the next one in the order they were opened.
    mdiArea->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    // The form that comes forward, opened or left on top when another one closes, takes the
    // keyboard at once: its keys (Esc, Ctrl+F4, its letters) work without a click.
    connect(mdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *sub) {
        QTimer::singleShot(0, this, [this, s = QPointer<QMdiSubWindow>(sub)] {
            if (s && mdiArea->activeSubWindow() == s)
                DaOTecladoAoFormulario(s->widget());
        });
    });

    mmMenu = menuBar();
    mmMenu->setObjectName(QStringLiteral("mmMenu"));
    montaMenu();

    sbMain = statusBar();
    sbMain->setObjectName(QStringLiteral("sbMain"));
    sbMain->setSizeGripEnabled(false);
    for (int i = 0; i < 5; ++i) {
        auto *l = new QLabel(sbMain);
        l->setObjectName(QStringLiteral("sbMainPanel%1").arg(i));
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setMinimumWidth(kLargurasPaineis[i]);
        if (i == 2)
            l->setAlignment(Qt::AlignCenter);
        else if (i == 3)
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        sbMain->addWidget(l, i == 4 ? 1 : 0);
        m_paineis << l;
    }
    definePainel(1, QStringLiteral(" Usuario :"));
    definePainel(3, QStringLiteral("Data Hora  do Aplicativo"));

    PopMenu = new QMenu(this);
    PopMenu->setObjectName(QStringLiteral("PopMenu"));
    mmPsqUsuario = PopMenu->addAction(QStringLiteral("&Mudar Usuario"));
    connectGuarded(mmPsqUsuario, &QAction::triggered, this, &TfmManPri::mmPsqUsuarioClick);
    mmPsqUsuario->setObjectName(QStringLiteral("mmPsqUsuario"));
    mmPsqUsuario->setStatusTip(QStringLiteral("Mudança de Usuarios"));
    smManTSe = PopMenu->addAction(QStringLiteral("Mudar Senha"));
    connectGuarded(smManTSe, &QAction::triggered, this, &TfmManPri::smManTSeClick);
    smManTSe->setObjectName(QStringLiteral("smManTSe"));
    smManTSe->setStatusTip(QStringLiteral("Mudar Senha de Acesso ao Sistema"));
    smLogin = PopMenu->addAction(QStringLiteral("Ativar Tela para Confirmação de Login"));
    connectGuarded(smLogin, &QAction::triggered, this, &TfmManPri::smLoginClick);
    smLogin->setObjectName(QStringLiteral("smLogin"));
    smLogin->setStatusTip(QStringLiteral("Ativar Tela para Confirmação de Login do Usuario Ativo"));
    // "Mudar Usuario" by the keyboard too (Alt+A, M): in "Arquivos", just above "Sair".
    if (QAction *sair = acao(QStringLiteral("ABE0106")))
        if (QMenu *arquivos = mmMenu->findChild<QMenu *>(QStringLiteral("FAT01"))) {
            arquivos->insertAction(sair, mmPsqUsuario);
            arquivos->insertSeparator(sair);
        }

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    connectGuarded(Timer1, &QTimer::timeout, this, &TfmManPri::Timer1Timer);

    ContextoAtual().modulo = QStringLiteral("FAT");
    // At the start the window comes before any connection: the login reads the time then.
    ContextoAtual().tmpLog = 0;
    if (Database::isOpen()) {
        try {
            ContextoAtual().tmpLog = Database::scalar(QStringLiteral(" Select TmpLog From GerPar")).toInt();
        } catch (const DbError &e) {
            // The first-connection account of a server with personal accounts reads no table of
            // the program: the login reads the time once the person is connected.
            if (e.sqlCode() != -551)
                throw;
        }
    }
    defineIntervaloBloqueio(ContextoAtual().tmpLog * 60000);

    // Program-wide formats: dates dd/MM/yyyy, times hh:mm:ss, decimal ",", thousands ".".
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));

    // Keys and clicks anywhere in the program restart the idle lock.
    qApp->installEventFilter(this);
}

TfmManPri::~TfmManPri()
{
    Replicacao::DefineInterruptor(nullptr);
    // The forms still open go with the frame, after the map.
    for (const auto &[comando, form] : m_abertos)
        if (form)
            disconnect(form, &QObject::destroyed, this, nullptr);
    qApp->removeEventFilter(this);
    if (fmManPri == this)
        fmManPri = nullptr;
    if (atual() == this)
        defineAtual(nullptr);
}

void TfmManPri::montaMenu()
{
    QHash<QString, QMenu *> submenus;
    for (const ItemMenu &item : TabelaComandos()) {
        const QString nome = QString::fromLatin1(item.nome);
        const QString pai = QString::fromLatin1(item.pai);
        QMenu *menuPai = pai.isEmpty() ? nullptr : submenus.value(pai);
        QAction *a = nullptr;
        switch (item.tipo) {
        case TipoItem::Submenu: {
            QMenu *m = menuPai ? menuPai->addMenu(QString::fromUtf8(item.titulo))
                               : mmMenu->addMenu(QString::fromUtf8(item.titulo));
            m->setObjectName(nome);
            submenus.insert(nome, m);
            a = m->menuAction();
            break;
        }
        case TipoItem::Separador:
            a = menuPai ? menuPai->addSeparator() : mmMenu->addSeparator();
            break;
        case TipoItem::Comando:
        case TipoItem::Sair:
            a = new QAction(QString::fromUtf8(item.titulo), menuPai ? static_cast<QObject *>(menuPai) : mmMenu);
            if (menuPai)
                menuPai->addAction(a);
            else
                mmMenu->addAction(a);
            if (item.tipo == TipoItem::Sair)
                connectGuarded(a, &QAction::triggered, this, &TfmManPri::ABE0106Click);
            else
                connectGuarded(a, &QAction::triggered, this, [this, nome] { OpArquivos(nome); });
            break;
        }
        a->setObjectName(nome);
        a->setStatusTip(QString::fromUtf8(item.dica));
        a->setVisible(!item.oculto);
        defineHabilitado(a, !item.desabilitado);
    }
}

QLabel *TfmManPri::painel(int indice) const { return m_paineis.value(indice); }

void TfmManPri::definePainel(int indice, const QString &texto)
{
    if (QLabel *l = painel(indice))
        l->setText(texto);
}

QAction *TfmManPri::acao(const QString &nome) const
{
    const QList<QAction *> todas = mmMenu->findChildren<QAction *>(nome);
    for (QAction *a : todas)
        if (a->objectName() == nome)
            return a;
    // A submenu's own action carries the name too, but belongs to its QMenu.
    if (QMenu *m = mmMenu->findChild<QMenu *>(nome))
        return m->menuAction();
    return nullptr;
}

void TfmManPri::defineIntervaloBloqueio(int ms)
{
    m_intervaloBloqueio = qMax(0, ms);
    Timer1->stop();
    if (m_intervaloBloqueio > 0) {
        Timer1->setInterval(m_intervaloBloqueio);
        if (m_mostrado)
            Timer1->start();
    }
}

void TfmManPri::reiniciaBloqueio()
{
    Timer1->stop();
    if (m_intervaloBloqueio > 0 && m_mostrado)
        Timer1->start();
}

bool TfmManPri::eventFilter(QObject *obj, QEvent *ev)
{
    switch (ev->type()) {
    case QEvent::KeyPress:
        reiniciaBloqueio();
        break;
    case QEvent::MouseButtonPress: {
        const Qt::MouseButton b = static_cast<QMouseEvent *>(ev)->button();
        if (b == Qt::LeftButton || b == Qt::RightButton)
            reiniciaBloqueio();
        break;
    }
    default:
        break;
    }
    return QMainWindow::eventFilter(obj, ev);
}

bool TfmManPri::event(QEvent *ev)
{
    if (ev->type() == QEvent::StatusTip) {
        definePainel(0, static_cast<QStatusTipEvent *>(ev)->tip());
        return true;
    }
    return QMainWindow::event(ev);
}

void TfmManPri::changeEvent(QEvent *ev)
{
    QMainWindow::changeEvent(ev);
    if (ev->type() == QEvent::ActivationChange && isActiveWindow())
        QMetaObject::invokeMethod(this, [this] { Application::guard([this] { FormActivate(); }); }, Qt::QueuedConnection);
}

void TfmManPri::showEvent(QShowEvent *ev)
{
    QMainWindow::showEvent(ev);
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
        reiniciaBloqueio();
        // Without a window manager the window may never become active; the first login must
        // not wait for an activation that does not come.
        QTimer::singleShot(0, this, [this] {
            activateWindow();
            if (PrimeiraAtivacao == QLatin1String("F"))
                Application::guard([this] { FormActivate(); });
        });
    }
}

void TfmManPri::FormShow()
{
    const QString formato = QStringLiteral("dd/MM/yyyy");
    definePainel(2, QDate::currentDate().toString(formato));
    definePainel(4, QStringLiteral("Caminho do Banco: ")
                        + (fmManGDB ? fmManGDB->retornaCaminho(QStringLiteral("IVASK")) : Database::currentParams().server));
    const QFileInfo programa(QCoreApplication::applicationFilePath());
    definePainel(3, QStringLiteral("Gerado: ") + programa.lastModified().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
}

void TfmManPri::FormActivate()
{
    if (m_ativando)
        return;
    m_ativando = true;
    struct Fim
    {
        bool &f;
        ~Fim() { f = false; }
    } fim{m_ativando};

    definePopupAutomatico(true);
    if (PrimeiraAtivacao == QLatin1String("F")) {
        TfmManLog login(this);
        ModalRunner::exec(&login);
        PrimeiraAtivacao = login.LoginCancelado;
        if (PrimeiraAtivacao == QLatin1String("N")) {
            DefineAcessos();
            AtualizaTituloEUsuario();
        }
    }
    // The login was cancelled: the program ends, perhaps never connected.
    if (PrimeiraAtivacao == QLatin1String("S"))
        return;
    TrocaEmpresa();
    // The frame's activation is also the activation of its active child form.
    if (QMdiSubWindow *sub = mdiArea->activeSubWindow())
        if (auto *form = qobject_cast<TfmPadrao *>(sub->widget()))
            form->FormActivate();
    QCoreApplication::processEvents();
}

void TfmManPri::DefineAcessos()
{
    DefineAcessosDoMenu(this, [this](const QString &nome, bool habilitado) {
        if (QAction *a = acao(nome))
            defineHabilitado(a, habilitado);
    });
}

void TfmManPri::AtualizaTituloEUsuario()
{
    const ContextoLogin &c = ContextoAtual();
    setWindowTitle(c.apeEmp.trimmed().isEmpty() ? TituloAplicacao() + gSufixoTitulo
                                                : TituloAplicacao() + QStringLiteral(" - ") + c.apeEmp + gSufixoTitulo);
    definePainel(1, c.codEmp >= 1 ? QStringLiteral(" Usuario : ") + c.logUsu : QStringLiteral(" Usuario : "));
}

void TfmManPri::TrocaEmpresa()
{
    const QString flgNfe = Database::scalar(QStringLiteral(" Select FLGNFE From GerEmp where codemp = :CodEmp"),
                                            {{QStringLiteral("CodEmp"), ContextoAtual().codEmp}})
                               .toString()
                               .trimmed();
    const bool nfe = flgNfe == QLatin1String("Sim");
    for (const ItemMenu &item : TabelaComandos()) {
        if (item.troca == TrocaEmpresa::Nenhuma)
            continue;
        QAction *a = acao(QString::fromLatin1(item.nome));
        if (!a)
            continue;
        // Each company's menu starts from the table's own visibility, not from what the last
        // login left: a command the paper company hides comes back for an NF-e one after a
        // change of user.
        bool visivel = !item.oculto;
        bool habilitado = habilitadoDe(a);
        AplicaTrocaEmpresa(item, nfe, visivel, habilitado);
        a->setVisible(visivel);
        defineHabilitado(a, habilitado);
    }
    EmpresaNFe = nfe;
}

void TfmManPri::OpArquivos(const QString &nomeItem)
{
    if (DireitosAcesso(nomeItem).trimmed().isEmpty())
        ErroNoCampo(QStringLiteral("Usuario não Possui Acesso a Opção"));
    definePopupAutomatico(false);
    AtualizaModoRestrito(ContextoAtual());
    const ItemMenu *item = ItemDoMenu(nomeItem);
    if (!item || item->tipo != TipoItem::Comando)
        return;
    CriarForm(nomeItem);
}

void TfmManPri::DaOTecladoAoFormulario(QWidget *form)
{
    if (!form || !isActiveWindow() || QApplication::activeModalWidget() || QApplication::activePopupWidget()
        || form->isAncestorOf(QApplication::focusWidget()))
        return;
    auto utilizavel = [form](QWidget *w) {
        return w && form->isAncestorOf(w) && w->isVisibleTo(form) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus);
    };
    // The control it had last, else its first one in tab order, else the form itself.
    QWidget *alvo = form->focusWidget();
    for (QWidget *w = form->nextInFocusChain(); !utilizavel(alvo) && w && w != form; w = w->nextInFocusChain())
        if (utilizavel(w))
            alvo = w;
    (utilizavel(alvo) ? alvo : form)->setFocus(Qt::ActiveWindowFocusReason);
}

QMdiSubWindow *TfmManPri::subJanela(QWidget *form)
{
    for (QWidget *w = form ? form->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto *s = qobject_cast<QMdiSubWindow *>(w))
            return s;
    return nullptr;
}

void TfmManPri::centraliza(QWidget *janela)
{
    const QSize area = mdiArea->viewport()->size();
    int x = (area.width() - janela->width()) / 2;
    int y = (area.height() - janela->height()) / 2;
    janela->move(qMax(0, x), qMax(0, y));
}

QWidget *TfmManPri::formularioAberto(const QString &comando) const
{
    const auto it = m_abertos.find(comando);
    return it != m_abertos.end() ? it->second.data() : nullptr;
}

QWidget *TfmManPri::CriarForm(const QString &comando)
{
    const ItemMenu *item = ItemDoMenu(comando);
    if (!item || item->tipo != TipoItem::Comando)
        return nullptr;
    if (QWidget *instancia = formularioAberto(comando)) {
        if (QMdiSubWindow *sub = subJanela(instancia)) {
            sub->showNormal();
            centraliza(sub);
            mdiArea->setActiveSubWindow(sub);
            sub->raise();
        } else {
            instancia->showNormal();
            instancia->raise();
            instancia->activateWindow();
        }
        return instancia;
    }
    QWidget *form = CriaFormulario(comando, QString::fromUtf8(item->titulo), this);
    m_abertos[comando] = form;
    // A closed form leaves the map (unless the command already holds a newer instance).
    connect(form, &QObject::destroyed, this, [this, comando, form] {
        const auto it = m_abertos.find(comando);
        if (it != m_abertos.end() && (it->second.isNull() || it->second.data() == form))
            m_abertos.erase(it);
    });
    MostraNaArea(form);
    return form;
}

QMdiSubWindow *TfmManPri::MostraNaArea(QWidget *form)
{
    form->setAttribute(Qt::WA_DeleteOnClose);
    const QSize tamanho = form->testAttribute(Qt::WA_Resized) ? form->size() : QSize();
    QMdiSubWindow *sub = subJanela(form);
    if (!sub)
        sub = mdiArea->addSubWindow(form);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // The frame of a command form: system menu, minimise and close; no maximise. Without an
    // icon of the program's own the system menu shows none (not the toolkit's logo).
    sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                        | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    if (form->windowIcon().isNull()) {
        QPixmap vazio(16, 16);
        vazio.fill(Qt::transparent);
        sub->setWindowIcon(QIcon(vazio));
    }
    // A form that closes itself takes its frame with it. When the frame itself is going (it
    // deletes the form as its child), it is no longer a frame: the cast then finds nothing.
    connect(form, &QObject::destroyed, sub, [s = QPointer<QObject>(sub)] {
        if (auto *frame = qobject_cast<QMdiSubWindow *>(s.data()))
            frame->close();
    });
    // The frame fits the size the form gave itself.
    sub->adjustSize();
    if (tamanho.isValid())
        sub->resize(sub->size() + (tamanho.expandedTo(form->minimumSizeHint()) - form->size()));
    // Within the workspace where the form's minimum allows: a frame taller than the screen hides
    // its bottom (the items of an entry form) behind the workspace's scroll bar.
    sub->resize(sub->size().boundedTo(mdiArea->viewport()->size()).expandedTo(sub->minimumSizeHint()));
    centraliza(sub);
    sub->show();
    mdiArea->setActiveSubWindow(sub);
    return sub;
}

int TfmManPri::FormulariosAbertos() const
{
    int n = mdiArea->subWindowList().size();
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w == this || !w->isVisible() || w->objectName().trimmed().isEmpty())
            continue;
        const Qt::WindowType tipo = w->windowType();
        if (tipo == Qt::Window || tipo == Qt::Dialog)
            ++n;
    }
    return n;
}

void TfmManPri::closeEvent(QCloseEvent *ev)
{
    const int abertos = FormulariosAbertos();
    if (abertos > 0) {
        // The refusal ends with the silent abort: handled here, not unwound through the close.
        ev->ignore();
        Application::guard([abertos] {
            ErroNoCampo(QStringLiteral("Existe(m) %1 Formulario(s) Aberto(s). Por Favor Feche-os.").arg(abertos));
        });
        return;
    }
    ev->accept();
}

void TfmManPri::contextMenuEvent(QContextMenuEvent *ev)
{
    if (m_popupAutomatico)
        PopMenu->popup(ev->globalPos());
}

void TfmManPri::ABE0106Click()
{
    // With no form open nothing else stops a stray Alt+S: the person is asked. With forms open
    // the close refuses and says so.
    if (FormulariosAbertos() == 0
        && MostraMensagem(QStringLiteral("Deseja sair do Quarvel Faturamento ?"), QStringLiteral("O")) != 1)
        return;
    close();
}

bool TfmManPri::fechaJanelas()
{
    mdiArea->closeAllSubWindows();
    const QList<QMdiSubWindow *> janelas = mdiArea->subWindowList();
    for (QMdiSubWindow *w : janelas)
        if (w->isVisible())
            return false;
    return true;
}

void TfmManPri::mmPsqUsuarioClick()
{
    {
        TfmManLog login(this);
        ModalRunner::exec(&login);
    }
    DefineAcessos();
    AtualizaTituloEUsuario();
    definePainel(2, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
}

void TfmManPri::smManTSeClick()
{
    if (ContextoAtual().codUsu > 0 && gTelaBloqueada == 0) {
        TfmManTSe troca(this);
        ModalRunner::exec(&troca);
    }
}

void TfmManPri::mostraTelaBloqueio()
{
    TfmVerUsu tela(this);
    m_telaBloqueio = &tela;
    ModalRunner::exec(&tela);
    m_telaBloqueio = nullptr;
}

void TfmManPri::smLoginClick()
{
    if (!m_telaBloqueio)
        mostraTelaBloqueio();
}

void TfmManPri::Timer1Timer()
{
    if (ContextoAtual().codUsu > 0 && gTelaBloqueada == 0 && !m_telaBloqueio)
        mostraTelaBloqueio();
}

void TfmManPri::ProcessaRetornoNFe(const QString &texto) { ::ProcessaRetornoNFe(texto); }
