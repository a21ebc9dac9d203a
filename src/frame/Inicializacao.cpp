#include "frame/Inicializacao.h"

#include <csignal>
#include <memory>
#include <thread>
#include <utility>

#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QLockFile>
#include <QMdiArea>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QTranslator>

#include "controls/AppInfo.h"
#include "controls/Mensagens.h"
#include "frame/TfmManApl.h"
#include "frame/TfmManPri.h"
#include "platform/db/ConnectionProfile.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/EmbeddedEngine.h"
#include "platform/files/Paths.h"
#include "services/Globais.h"
#include "services/PastaAnexos.h"
#include "services/TfmManGDB.h"
#include "services/TraducaoErros.h"

namespace {

std::unique_ptr<QLockFile> &trava()
{
    static std::unique_ptr<QLockFile> t;
    return t;
}

FabricaFormPrincipal &fabrica()
{
    static FabricaFormPrincipal f;
    return f;
}

QPointer<QWidget> &formPrincipal()
{
    static QPointer<QWidget> f;
    return f;
}

int g_sinal[2] = {-1, -1};
volatile std::sig_atomic_t g_encerrar = 0;

void aoSinal(int)
{
    g_encerrar = 1;
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_sinal[1], &c, 1);
}

QWidget *criaFormPrincipalPadrao() { return new TfmManPri; }

/// SIGTERM and SIGINT to aoSinal. Made again once the database client is in use (it puts its
/// own handlers in place at its first connection), so that a signal reaching a thread made before
/// the signals were blocked comes here directly.
void instalaAcoesDeSinal()
{
    if (g_sinal[0] < 0)
        return;
    struct sigaction acao = {};
    acao.sa_handler = aoSinal;
    sigemptyset(&acao.sa_mask);
    acao.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &acao, nullptr);
    sigaction(SIGINT, &acao, nullptr);
}

}

QString ArquivoMarcadorCopias() { return Paths::settingsFile(QStringLiteral("Quarvel.prg")); }

bool AdquireInstanciaUnica()
{
    if (trava())
        return true;
    auto t = std::make_unique<QLockFile>(Paths::settingsDir() + "/" + TituloAplicacao() + ".lock");
    t->setStaleLockTime(0);
    if (!t->tryLock(0))
        return false;
    trava() = std::move(t);
    return true;
}

void LiberaInstanciaUnica() { trava().reset(); }

namespace {
/// SIGINT or SIGTERM while the program runs: it ends as closing the main window ends it. The
/// dialogs open at that moment are left (Cancel) first; then every form is closed as its own
/// close does (a form may still ask); then the main window closes and the program ends. A form
/// or a close that refuses keeps the program running, as it would for the person.
void encerraPorSinal()
{
    static bool emCurso = false;
    if (emCurso)
        return;
    emCurso = true;
    auto *passo = new QTimer(QCoreApplication::instance());
    QObject::connect(passo, &QTimer::timeout, passo, [passo] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            if (auto *d = qobject_cast<QDialog *>(modal))
                d->reject();
            else
                modal->close();
            return;
        }
        passo->stop();
        passo->deleteLater();
        QWidget *principal = formPrincipal();
        if (auto *pri = qobject_cast<TfmManPri *>(principal))
            pri->mdiArea->closeAllSubWindows();
        if (!principal || principal->close())
            QCoreApplication::exit(0);
        emCurso = false;
    });
    passo->start(50);
}
}

bool InstalaTraducaoQt()
{
    static QTranslator *traducao = nullptr;
    if (traducao)
        return true;
    auto t = std::make_unique<QTranslator>(qApp);
    if (!t->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    traducao = t.release();
    QCoreApplication::installTranslator(traducao);
    return true;
}

void InstalaEncerramentoPorSinal()
{
    if (g_sinal[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM, 0, g_sinal) != 0)
        return;
    auto *aviso = new QSocketNotifier(g_sinal[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(aviso, &QSocketNotifier::activated, [] {
        char c;
        [[maybe_unused]] const ssize_t n = ::read(g_sinal[0], &c, 1);
        encerraPorSinal();
    });
    instalaAcoesDeSinal();
    // The two signals are taken by one thread of ours that waits for them. Every thread made
    // from here on (the database engine's among them) has them blocked: a signal that lands in
    // an engine thread interrupts its wait, and the engine then spins in the detach at the end.
    sigset_t sinais;
    sigemptyset(&sinais);
    sigaddset(&sinais, SIGTERM);
    sigaddset(&sinais, SIGINT);
    pthread_sigmask(SIG_BLOCK, &sinais, nullptr);
    std::thread([sinais] {
        for (;;) {
            int sinal = 0;
            if (sigwait(&sinais, &sinal) == 0)
                aoSinal(sinal);
        }
    }).detach();
    // The database client takes these signals over once it is loaded; it hands them here.
    EmbeddedEngine::interceptSignalShutdown([] { aoSinal(0); });
}

bool EncerramentoPedido() { return g_encerrar != 0; }

void DefineFabricaFormPrincipal(FabricaFormPrincipal f) { fabrica() = std::move(f); }

namespace {
/// What starts the engine for these arguments (empty for a server profile). The connection's
/// parameters are those of the moment it is asked for: the data module, made before the engine
/// starts, must not change them.
std::function<void()> partidaDoMotor(const QStringList &argumentos)
{
    if (!ConnectionProfile::exists())
        return {};
    const ConnectionProfile perfil = ConnectionProfile::load();
    ArgumentosConexao args;
    args.programa = argumentos.value(0);
    args.primeiro = argumentos.value(1);
    // With a key of login.txt the server is known only once the data module has read it.
    if (!args.primeiro.trimmed().isEmpty())
        return [servidor = perfil.servidor, usuario = perfil.usuario, senha = perfil.senhaPadrao] {
            EmbeddedEngine::startWarmUp(servidor, usuario, senha);
        };
    args.depurador = ExecutandoSobDepurador();
    // The data module's first connection; the login takes it when its parameters turn out the
    // same.
    return [params = ParametrosConexao(perfil, args, {}, gLoginTxtLido.isEmpty())] { Database::openAhead(params); };
}

std::function<void()> &motorAdiado()
{
    static std::function<void()> f;
    return f;
}
}

void IniciaMotorDoBanco() { IniciaMotorDoBanco(QCoreApplication::arguments()); }

void IniciaMotorDoBanco(const QStringList &argumentos)
{
    if (const std::function<void()> partida = partidaDoMotor(argumentos))
        partida();
}

void IniciaMotorAdiado()
{
    if (const std::function<void()> partida = std::exchange(motorAdiado(), {}))
        partida();
}

Inicio IniciaPrograma(const QStringList &argumentos)
{
    if (!QFile::exists(ArquivoMarcadorCopias()) && !AdquireInstanciaUnica()) {
        Database::dropAhead();
        MostraMensagem(QStringLiteral("Existe uma Cópia do Aplicativo em Execução no Momento."), QStringLiteral("I"));
        return Inicio::OutraCopia;
    }
    // Attachments an earlier run left for the mail program are no longer waited for.
    PastaAnexos::LimpaAnteriores();
    // No display name: the platform would append it to every window's own title.
    QApplication::setApplicationName(TituloAplicacao());
    // No splash: the login window shows at once; the engine starts and attaches on its thread
    // once the login is shown (IniciaMotorAdiado), while the person types: loading it beside
    // the windows' own start took the second core and the loader's lock from them. The login's
    // Conectar waits for it (and reports what failed there). Its parameters are taken now.
    motorAdiado() = partidaDoMotor(argumentos);

    if (VerificaAcessoConfigurado() != QLatin1String("S")) {
        motorAdiado() = {};
        Database::dropAhead();
        LiberaInstanciaUnica();
        return Inicio::SemAcesso;
    }

    const ConnectionProfile perfil = ConnectionProfile::load();
    ArgumentosConexao args;
    args.programa = argumentos.value(0);
    args.primeiro = argumentos.value(1);
    args.depurador = ExecutandoSobDepurador();
    try {
        fmManGDB = new TfmManGDB(perfil, args, TfmManGDB::PrimeiraConexao::NoLogin);
    } catch (const DbError &e) {
        motorAdiado() = {};
        Database::dropAhead();
        Database::close();
        LiberaInstanciaUnica();
        MostraMensagem(TraduzErroConexao(e.engineText(), {gServidor.isEmpty() ? perfil.servidor : gServidor,
                                                          perfil.usuario, ConnectionProfile::fileName()}),
                       QStringLiteral("E"));
        return Inicio::FalhaConexao;
    }
    // The database client puts its own signal handlers in place at its first connection.
    QObject::connect(fmManGDB, &TfmManGDB::conectado, fmManGDB, [] { instalaAcoesDeSinal(); });

    // The one place where the main form is created.
    QWidget *form = fabrica() ? fabrica()() : criaFormPrincipalPadrao();
    formPrincipal() = form;
    form->show();
    return Inicio::Pronto;
}

void EncerraPrograma()
{
    motorAdiado() = {};
    delete formPrincipal().data();
    formPrincipal() = nullptr;
    delete fmManGDB;
    fmManGDB = nullptr;
    Database::close();
    Database::dropAhead();
    PastaAnexos::LimpaAoTerminar();
    LiberaInstanciaUnica();
}
