#include "frame/TfmManLog.h"

#include <QApplication>
#include <QDate>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPixmap>
#include <QPushButton>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTimer>

#include "controls/Mensagens.h"
#include "frame/Inicializacao.h"
#include "frame/JanelaPrincipal.h"
#include "frame/TfmJanelaLogin.h"
#include "frame/TfmManPri.h"
#include "platform/db/ConnectionProfile.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/files/Paths.h"
#include "platform/files/Win1252.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/SilentAbort.h"
#include "services/Funcoes.h"
#include "services/ContextoLogin.h"
#include "services/Globais.h"
#include "services/Senhas.h"
#include "services/TfmManGDB.h"
#include "services/TraducaoErros.h"

namespace {

/// The reserved support login, which reaches an embedded database as SYSDBA.
const char *const kLoginSuporte = "TECNICA";

}

bool CorDosRotulos(QColor &cor)
{
    QString texto;
    if (!Win1252::readFile(Paths::dataFile(QStringLiteral("Config.ini")), texto))
        return false;
    static const QHash<QString, QColor> cores = {
        {"CLAQUA", QColor(0, 255, 255)},    {"CLBLACK", QColor(0, 0, 0)},        {"CLBLUE", QColor(0, 0, 255)},
        {"CLDKGRAY", QColor(128, 128, 128)}, {"CLFUCHSIA", QColor(255, 0, 255)}, {"CLGRAY", QColor(128, 128, 128)},
        {"CLGREEN", QColor(0, 128, 0)},      {"CLLIME", QColor(0, 255, 0)},       {"CLLTGRAY", QColor(192, 192, 192)},
        {"CLMAROON", QColor(128, 0, 0)},     {"CLNAVY", QColor(0, 0, 128)},       {"CLOLIVE", QColor(128, 128, 0)},
        {"CLPURPLE", QColor(128, 0, 128)},   {"CLRED", QColor(255, 0, 0)},        {"CLSILVER", QColor(192, 192, 192)},
        {"CLTEAL", QColor(0, 128, 128)},     {"CLWHITE", QColor(255, 255, 255)},  {"CLYELLOW", QColor(255, 255, 0)},
    };
    cor = QColor(0, 0, 0);
    for (const QString &linha : Win1252::splitLines(texto)) {
        if (!linha.contains(QLatin1String("color")))
            continue;
        const qsizetype igual = linha.indexOf(QLatin1Char('='));
        const QString nome = igual < 0 ? QString() : linha.mid(igual + 1, 20).toUpper();
        cor = cores.value(nome, QColor(0, 0, 0));
        break;
    }
    return true;
}

void AplicaCorDosRotulos(const QList<QWidget *> &widgets)
{
    QColor cor;
    if (!CorDosRotulos(cor))
        return;
    for (QWidget *w : widgets) {
        QPalette p = w->palette();
        p.setColor(QPalette::WindowText, cor);
        p.setColor(QPalette::ButtonText, cor);
        w->setPalette(p);
    }
}

void CarregaImagemLogin(QLabel *imagem)
{
    // The picture the company put in the data folder, else the program's own band.
    QPixmap px;
    if (!px.load(Paths::dataFile(QStringLiteral("login.bmp"))))
        px = ImagemDoPrograma(QStringLiteral("login.png"));
    if (!px.isNull()) {
        imagem->setPixmap(px);
        imagem->setScaledContents(true);
    }
}

void ForcaCaixa(QLineEdit *edit, bool maiusculas)
{
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, maiusculas](const QString &t) {
        const QString c = maiusculas ? t.toUpper() : t.toLower();
        if (c != t) {
            const int pos = edit->cursorPosition();
            edit->setText(c);
            edit->setCursorPosition(pos);
        }
    });
}

namespace {

void moveFoco(QWidget *form, bool proximo)
{
    QWidget *atual = QApplication::focusWidget();
    if (!atual || !form->isAncestorOf(atual))
        return;
    QWidget *w = atual;
    do {
        w = proximo ? w->nextInFocusChain() : w->previousInFocusChain();
    } while (w != atual
             && !(form->isAncestorOf(w) && w->isVisibleTo(form) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)));
    if (w != atual)
        w->setFocus(proximo ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

}

bool MoveFocoPorTecla(QWidget *form, QEvent *ev)
{
    if (ev->type() != QEvent::KeyPress)
        return false;
    auto *k = static_cast<QKeyEvent *>(ev);
    if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    QWidget *foco = QApplication::focusWidget();
    switch (k->key()) {
    case Qt::Key_Up:
        moveFoco(form, false);
        return true;
    case Qt::Key_Down:
        moveFoco(form, true);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (auto *b = qobject_cast<QPushButton *>(foco)) {
            b->click();
            return true;
        }
        moveFoco(form, true);
        return true;
    default:
        return false;
    }
}

void AcertaPadraoData()
{
    // Qt's Brazilian locale gives dd/MM/yyyy dates, "," decimals and "." thousands. The day and
    // month names are the program's own ("Dom", "Segunda", "Março"), written by FormataData and
    // the fields' display formats, never the locale's ("dom.", "segunda-feira", "março").
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
}

TfmManLog::TfmManLog(QWidget *parent) : TfmJanelaLogin(parent, QStringLiteral("fmManLog"))
{
    EdUsuario->setMaxLength(15);
    ForcaCaixa(EdUsuario, false);
    EdSenha->setMaxLength(8);
    setTabOrder(EdUsuario, EdSenha);
    setTabOrder(EdSenha, bConectar);
    setTabOrder(bConectar, bCancelar);
    for (QWidget *w : std::initializer_list<QWidget *>{EdUsuario, EdSenha, bConectar, bCancelar})
        w->installEventFilter(this);
    EdUsuario->setFocus();
}

void TfmManLog::showEvent(QShowEvent *ev)
{
    TfmJanelaLogin::showEvent(ev);
    // The engine the start-up left for later loads now, behind the window shown.
    QTimer::singleShot(0, qApp, [] { Application::guard([] { IniciaMotorAdiado(); }); });
}

bool TfmManLog::eventFilter(QObject *obj, QEvent *ev)
{
    if (obj == EdSenha && ev->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(ev)->key();
        if ((k == Qt::Key_Return || k == Qt::Key_Enter) && !EdSenha->text().trimmed().isEmpty()) {
            conectaGuardado();
            return true;
        }
    }
    // Tab and Shift+Tab only move: a person going back to the user name, or on to the buttons,
    // is not told that a password half typed is wrong. Enter and "Conectar" log in.
    if (MoveFocoPorTecla(this, ev))
        return true;
    return QDialog::eventFilter(obj, ev);
}

void TfmManLog::bConectarClick()
{
    // Enter again while the connection is waited for.
    if (m_esperando)
        return;
    try {
        conecta();
    } catch (const SilentAbort &) {
        // A refused attempt: the password is typed again from the start.
        EdSenha->clear();
        throw;
    }
}

void TfmManLog::conecta()
{
    gTelaBloqueada = 0;
    QCoreApplication::processEvents();
    const QString usuario = EdUsuario->text().trimmed().toUpper();
    if (usuario.isEmpty())
        ErroNoCampo(QStringLiteral("Usuário Não Informado"), EdUsuario);
    // A name that opens with a quote is read by the engine as a quoted name: no login is
    // made of it, and the engine's own text (with the database's path) is no answer for a clerk.
    if (usuario.startsWith(QLatin1Char('\'')) || usuario.startsWith(QLatin1Char('"')))
        ErroNoCampo(QStringLiteral("Usuário Não Cadastrado"), EdUsuario);

    // With an empty password anyone who knows a login could enter: the button refuses it as
    // Enter does.
    if (EdSenha->text().trimmed().isEmpty())
        ErroNoCampo(QStringLiteral("Senha Não Informada"), EdSenha);

    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The window came up while the engine was still starting on its thread: it is waited for
    // here, the window drawn and the button telling so.
    if (!esperaConexaoAntecipada()) {
        QApplication::restoreOverrideCursor();
        throw SilentAbort();
    }
    // Personal accounts: the server checks the person's own password, and the support login
    // is an account like any other; otherwise every login shares the database password.
    const bool pessoal = fmManGDB ? fmManGDB->perfil().contaPessoal : ConnectionProfile::load().contaPessoal;
    const QString senhaPessoal = pessoal ? EdSenha->text() : QString();
    // The support login reaches an embedded database as SYSDBA; a server only as its own account.
    const QString servidorPerfil = fmManGDB ? fmManGDB->perfil().servidor : ConnectionProfile::load().servidor;
    const bool noServidor = ConnectionProfile::namesHost(gServidor.trimmed().isEmpty() ? servidorPerfil : gServidor);
    const QString usuarioBanco =
        usuario == QLatin1String(kLoginSuporte) && !pessoal && !noServidor ? QStringLiteral("SYSDBA") : usuario;
    try {
        if (fmManGDB) {
            fmManGDB->ConectaDbMain(usuarioBanco, senhaPessoal);
        } else {
            ConnectionParams p = Database::currentParams();
            if (!gServidor.trimmed().isEmpty())
                p.server = gServidor;
            p.user = usuarioBanco;
            p.password = pessoal ? senhaPessoal : gSenhaBanco;
            Database::close();
            Database::open(p);
        }
    } catch (const DbError &e) {
        QApplication::restoreOverrideCursor();
        // With personal accounts the server checks the typed password itself.
        if (pessoal && e.engineText().contains(QLatin1String("user name and password are not defined"), Qt::CaseInsensitive))
            ErroNoCampo(QStringLiteral("Senha Inválida"), EdSenha);
        QString servidor = gServidor.trimmed();
        if (servidor.isEmpty())
            servidor = fmManGDB ? fmManGDB->perfil().servidor : Database::currentParams().server;
        MostraMensagem(TraduzErroConexao(e.engineText(), {servidor, usuarioBanco, ConnectionProfile::fileName()}),
                       QStringLiteral("E"));
        EdUsuario->setFocus();
        throw SilentAbort();
    }
    QApplication::restoreOverrideCursor();

    // The rights on the tables come with the role, which a login gets when its GerUsu row is
    // created: a login the database does not know may not even ask it. The database compares
    // the hash itself: no user of the program reads one.
    // The server may go away between the connection and the login's first reads: the person is
    // told so in Portuguese, as when the connection itself fails.
    const auto conexaoInterrompida = [&](const DbError &e) {
        if (!e.connectionLost()
            && TraduzErroConexao(e.engineText(), {}) != TraduzErroConexao(QStringLiteral("connection lost"), {}))
            return;
        QString servidor = gServidor.trimmed();
        if (servidor.isEmpty())
            servidor = fmManGDB ? fmManGDB->perfil().servidor : Database::currentParams().server;
        MostraMensagem(TraduzErroConexao(QStringLiteral("connection lost"), {servidor, usuarioBanco, ConnectionProfile::fileName()}),
                       QStringLiteral("E"));
        EdUsuario->setFocus();
        throw SilentAbort();
    };
    ConferenciaSenha conferencia;
    try {
        conferencia = ConfereSenhaUsuario(usuario, EdSenha->text());
    } catch (const DbError &e) {
        conexaoInterrompida(e);
        if (e.sqlCode() != -551)
            throw;
        ErroNoCampo(QStringLiteral("Usuário Não Cadastrado"), EdUsuario);
    }
    const int codUsu = conferencia.codUsu;
    if (codUsu < 1)
        ErroNoCampo(QStringLiteral("Usuário Não Cadastrado"), EdUsuario);
    if (!conferencia.confere)
        ErroNoCampo(QStringLiteral("Senha Inválida"), EdSenha);

    // The session's new context: the user and the user's company (a user without a company
    // leaves the company block empty), the frame's settings and the restricted mode read so far.
    ContextoLogin contexto = ContextoAtual();
    bool semTempoBloqueio = false;
    try {
        CarregaUsuarioEmpresa(contexto, codUsu);
        contexto.seqImp =
            contexto.modoRestrito() ? Database::scalar(QStringLiteral(" Select SEQIMP from GerPar")).toInt() : 0;
        // The idle time the first-connection account could not read (personal server accounts).
        semTempoBloqueio = contexto.tmpLog == 0;
        if (semTempoBloqueio)
            contexto.tmpLog = Database::scalar(QStringLiteral(" Select TmpLog From GerPar")).toInt();
    } catch (const DbError &e) {
        conexaoInterrompida(e);
        throw;
    }
    ContextoAtual() = contexto;
    if (fmManPri) {
        fmManPri->definePainel(2, FormataData(QDate::currentDate()));
        if (semTempoBloqueio && contexto.tmpLog > 0)
            fmManPri->defineIntervaloBloqueio(contexto.tmpLog * 60000);
    }
    AcertaPadraoData();
    accept();
}

bool TfmManLog::esperaConexaoAntecipada()
{
    // Conectar before the start-up's engine began (keys typed ahead of it): it begins now.
    IniciaMotorAdiado();
    if (!Database::openingAhead())
        return true;
    // The edits keep the focus and what was typed; the button says why nothing happens yet.
    if (bConectar->hasFocus())
        EdSenha->setFocus();
    const QString legenda = bConectar->text();
    bConectar->setText(QStringLiteral("Aguarde..."));
    bConectar->setEnabled(false);
    EdUsuario->setReadOnly(true);
    EdSenha->setReadOnly(true);
    m_esperando = true;
    QEventLoop espera;
    connect(this, &QDialog::finished, &espera, &QEventLoop::quit);
    bool pronta = false;
    Database::whenAheadReady(&espera, [&] {
        pronta = true;
        espera.quit();
    });
    // Cancelar stays at hand; the program's end leaves this loop too.
    if (!pronta)
        espera.exec();
    m_esperando = false;
    EdUsuario->setReadOnly(false);
    EdSenha->setReadOnly(false);
    bConectar->setEnabled(true);
    bConectar->setText(legenda);
    return pronta && LoginCancelado != QLatin1String("S");
}

void TfmManLog::bCancelarClick()
{
    // Cancelling ends the program: the open windows close first, each asking about the work it
    // holds; one the person keeps open keeps the program, and this login, open.
    if (JanelaPrincipal *j = JanelaPrincipal::atual(); j && !j->fechaJanelas())
        return;
    LoginCancelado = QStringLiteral("S");
    EncerraAplicacao();
    QDialog::done(QDialog::Rejected);
}
