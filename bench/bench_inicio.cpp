// Time to the first window, as a person sees it: a fresh process of the program's start-up
// (the data module and the main window, the engine left for later) until the login window
// shows, beside a fresh process that only shows an empty Qt window. Each iteration starts one
// child process of this same program, which exits as soon as its window is shown; the counter
// "vezes" of the login benchmark is its time over the empty window's. BM_LoginSobreVazia starts
// the two in turns, so that a change in the machine's load weighs on both alike. The engine
// starts and attaches on a thread of its own once the login window is shown; the memory once it
// has attached is a counter of its own. BM_MemoriaSobreVazia gives the memory of the program further
// on, beside the empty window: logged in as the demo user with the main window idle, and with the
// invoice editor open on a released order of 30 items (F4 on the list of the invoicing's
// "Emissão", as a person opens it). The children start as `main` does: the same libraries, the
// forms of every subsystem registered. Two empty windows are the references: one of this same
// program (the counters "vezes", "rss_*_vezes"), which maps the program's libraries as the
// program does, and a bare program linked to Qt Widgets only (the counters ending in "_qt").
//
//   build/bench/bench_inicio --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//
// One child by hand (a debugger, a heap profiler): `bench_inicio --prepara DIR` makes the demo
// database and profile in DIR and prints the environment; then, with it,
// `bench_inicio --principal` or `bench_inicio --editor 2001` (orders 2001 to 2100, one per child).
// With QUARVEL_MEMORIA=1 each child writes its memory by mapped file on its error output, and the
// editor child its memory at each step (the main window, the list opened, the editor opened).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "BenchKit.h"
#include "CaminhoDriver.h"
#include "RegistroSubsistemas.h"
#include "MemoriaDoFilho.h"
#include "controls/ThGrid.h"
#include "TestDatabase.h"
#include "frame/Inicializacao.h"
#include "frame/TfmJanelaLogin.h"
#include "frame/TfmManPri.h"
#include "invoice/TfmManLno.h"
#include "invoice/TfmManNot.h"
#include "platform/db/Query.h"
#include "platform/db/ConnectionProfile.h"
#include "platform/db/Database.h"
#include "platform/widgets/Application.h"
#include "services/TraducaoErros.h"

namespace {
void sai()
{
    informaMemoria();
    std::fflush(stdout);
    ::_exit(0);
}

/// Ends the child the moment a window named `nome` (or any window, for an empty name) is shown;
/// with `conectado`, once the connection opened ahead on the engine's thread is ready too (the
/// memory of the login window with the engine attached).
class SaiAoMostrar : public QObject
{
public:
    explicit SaiAoMostrar(QString nome, bool conectado = false) : m_nome(std::move(nome)), m_conectado(conectado) {}
    bool eventFilter(QObject *obj, QEvent *e) override
    {
        if (e->type() == QEvent::Show && obj->isWidgetType() && static_cast<QWidget *>(obj)->isWindow()
            && (m_nome.isEmpty() || obj->objectName() == m_nome)) {
            if (!m_conectado)
                sai();
            // The engine starts once the login is shown; begun here if it has not yet.
            IniciaMotorAdiado();
            Database::whenAheadReady(qApp, [] { sai(); });
        }
        return false;
    }

private:
    QString m_nome;
    bool m_conectado;
};

int janelaVazia(int argc, char **argv)
{
    QApplication app(argc, argv);
    SaiAoMostrar sai({});
    app.installEventFilter(&sai);
    QWidget w;
    w.resize(400, 300);
    w.show();
    return app.exec();
}

/// The released orders of 30 items the editor child opens: the paper road's orders (company 1,
/// the demo client ALVORADA, the three items of order 1001 over and over).
const CaminhoDriver::Estrada &pedidosDe30Itens()
{
    static const CaminhoDriver::Estrada e{VarianteNota::Papel, 1, 2001, 101, "2026-12-10", "2026-12-11", 1001, 3};
    return e;
}

/// Where the program child stops: at the login window shown, the same once the engine has
/// attached, at the idle main window after the demo user logged in, or with the invoice editor
/// open on a 30-item order.
enum class Ate { Login, LoginConectado, Principal, Editor };

[[noreturn]] void falha(const char *oque)
{
    std::fprintf(stderr, "%s\n", oque);
    std::fflush(stderr);
    ::_exit(2);
}

/// The main window once the login closed and its first activation ended; null before.
TfmManPri *principalPronta()
{
    if (QApplication::activeModalWidget())
        return nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *pri = qobject_cast<TfmManPri *>(w); pri && pri->isVisible() && pri->PrimeiraAtivacao == "N")
            return pri;
    return nullptr;
}

/// Reports once what was opened has been laid out and painted (the posted events run).
void saiDepoisDePintar()
{
    QTimer::singleShot(100, qApp, [] { sai(); });
}

/// The order the editor child opens (its second argument): F4 begins the order's invoicing, which
/// the child leaves open, so each child takes an order of its own.
int g_pedidoDoEditor = 0;

/// F4 on the released order in the list of the invoicing's "Emissão", opened from its menu entry.
void abreEditor(TfmManPri *pri)
{
    QAction *emissao = pri->acao(QStringLiteral("FAT020101"));
    if (!emissao || !emissao->isEnabled())
        falha("o menu não tem a Emissão");
    informaEtapa("principal");
    emissao->trigger();
    informaEtapa("lista");
    auto *lista = pri->mdiArea->findChild<TfmManLno *>();
    if (!lista)
        falha("a lista da Emissão não abriu");
    lista->bAtualizarClick();
    if (!lista->PedLib->locate(QStringLiteral("NUMRES"), g_pedidoDoEditor))
        falha("o pedido de 30 itens não está na lista");
    lista->grLib->setFocus();
    QTest::keyClick(lista->grLib, Qt::Key_F4);
    TfmManNot *ed = lista->editorAberto();
    informaEtapa("editor");
    if (!ed || ed->FatPe2->recordCount() != 30)
        falha("o editor não abriu com 30 itens");
    saiDepoisDePintar();
}

/// The login typed as a person types it, then the main window waited for (and the editor opened).
class Entra : public QObject
{
public:
    explicit Entra(Ate ate) : m_ate(ate) {}
    bool eventFilter(QObject *obj, QEvent *e) override
    {
        if (e->type() != QEvent::Show || obj->objectName() != QLatin1String("fmManLog") || m_digitou)
            return false;
        m_digitou = true;
        QPointer<TfmJanelaLogin> l = qobject_cast<TfmJanelaLogin *>(obj);
        QTimer::singleShot(0, this, [l] {
            if (!l)
                return;
            QTest::keyClicks(l->EdUsuario, "demo");
            QTest::keyClicks(l->EdSenha, "demo");
            QTest::keyClick(l->EdSenha, Qt::Key_Return);
        });
        auto *espera = new QTimer(this);
        connect(espera, &QTimer::timeout, this, [this, espera] {
            TfmManPri *pri = principalPronta();
            if (!pri)
                return;
            espera->stop();
            if (m_ate == Ate::Editor)
                abreEditor(pri);
            else
                saiDepoisDePintar();
        });
        espera->start(10);
        // Something the road did not expect (a message, a question) holds the child: named on
        // its error output before the parent gives up on it.
        QTimer::singleShot(40000, this, [] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible()) {
                    std::fprintf(stderr, "janela aberta: %s %s \"%s\"\n", w->metaObject()->className(),
                                 qPrintable(w->objectName()), qPrintable(w->windowTitle()));
                    if (w->isModal())
                        for (QWidget *c : w->findChildren<QWidget *>())
                            for (const char *p : {"text", "plainText"})
                                if (const QString t = c->property(p).toString(); !t.trimmed().isEmpty())
                                    std::fprintf(stderr, "  %s\n", qPrintable(t));
                }
            falha("o caminho parou");
        });
        return false;
    }

private:
    Ate m_ate;
    bool m_digitou = false;
};

int programa(int argc, char **argv, Ate ate)
{
    // As main starts the program.
    Application app(argc, argv);
    InstalaTratamentoErros();
    InstalaTraducaoQt();
    InstalaEncerramentoPorSinal();
    const QStringList argumentos{QStringLiteral("faturamento")};
    RegistraSubsistemas();
    SaiAoMostrar sai(QStringLiteral("fmManLog"), ate == Ate::LoginConectado);
    Entra entra(ate);
    if (ate == Ate::Login || ate == Ate::LoginConectado)
        app.installEventFilter(&sai);
    else
        app.installEventFilter(&entra);
    if (IniciaPrograma(argumentos) != Inicio::Pronto)
        return 1;
    return app.exec();
}

/// The folders of the children: a demo database made once from the schema and its profile.
struct Ambiente
{
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();

    /// In a temporary folder, or in `pasta` (kept, for measuring a child by hand).
    explicit Ambiente(const QString &pasta = {}, int paginasCache = 0, bool rastreioMotor = false)
    {
        const QString raiz = pasta.isEmpty() ? dir.path() : pasta;
        const QString dados = raiz + "/dados", config = raiz + "/config";
        QDir().mkpath(dados);
        QDir().mkpath(config);
        qputenv("QUARVEL_DATA_DIR", QFile::encodeName(dados));
        qputenv("QUARVEL_CONFIG_DIR", QFile::encodeName(config));
        const QString base = dados + "/demo.fdb";
        Database::createDatabaseFile(base, "SYSDBA", "masterkey");
        Database::open({base, "SYSDBA", "masterkey"});
        Database::runScriptDir(TestDatabase::schemaDir());
        Database::runScriptDir(TestDatabase::demoDir());
        Database::runScript(QString::fromUtf8(CaminhoDriver::pedidos(pedidosDe30Itens())));
        Database::close();
        ConnectionProfile p;
        p.servidor = p.servidorUsuarios = base;
        p.senhaPadrao = p.senhaAlternativa = "masterkey";
        if (paginasCache > 0)
            p.paginasCache = paginasCache;
        p.rastreioMotor = rastreioMotor;
        p.save();
        QFile marcador(config + "/Quarvel.prg"); // several copies may run: no single-instance wait
        marcador.open(QIODevice::WriteOnly);
        env.insert("QUARVEL_DATA_DIR", dados);
        env.insert("QUARVEL_CONFIG_DIR", config);
        // The engine's folder of the children's own: each child writes its firebird.conf from
        // this profile, and the engine reads it as it starts, a moment later; in the folder every
        // program of the user shares, another program (a test, another build) could have written
        // its own settings in between.
        if (!env.contains("QUARVEL_FIREBIRD_ROOT"))
            env.insert("QUARVEL_FIREBIRD_ROOT", raiz + "/motor");
        if (env.value("QT_QPA_PLATFORM").isEmpty())
            env.insert("QT_QPA_PLATFORM", "offscreen");
    }
};

/// The profile of the children, from the command line: "--paginas-cache=N" (its PaginasCache,
/// the program's default without it) and "--rastreio-motor" (RastreioMotor=Sim), to measure
/// the program as it was configured before beside it as it is.
int g_paginasCache = 0;
bool g_rastreioMotor = false;

Ambiente &ambiente()
{
    static Ambiente a({}, g_paginasCache, g_rastreioMotor);
    return a;
}

/// The time a child took to show its window; its resident memory then in `rssKb`.
double medeFilho(const char *modo, double *rssKb = nullptr, const QStringList &mais = {})
{
    QProcess p;
    p.setProcessEnvironment(ambiente().env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer t;
    t.start();
    // The bare empty window is a program of its own, linked to Qt Widgets only.
    if (std::strcmp(modo, "--janela-qt") == 0)
        p.start(QStringLiteral(QUARVEL_JANELA_VAZIA), mais);
    else
        p.start(QCoreApplication::applicationFilePath(), QStringList{QString::fromLatin1(modo)} + mais);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        std::fprintf(stderr, "%s: o filho não terminou bem\n", modo);
        return -1;
    }
    const double s = t.nsecsElapsed() / 1e9;
    if (rssKb)
        for (const QByteArray &linha : p.readAllStandardOutput().split('\n'))
            if (linha.startsWith("rss_kb "))
                *rssKb = linha.mid(7).toDouble();
    return s;
}

double g_vazia = 0;

void BM_JanelaVazia(benchmark::State &state)
{
    double total = 0;
    for (auto _ : state) {
        const double s = medeFilho("--janela-vazia");
        if (s < 0) {
            state.SkipWithError("a janela vazia não abriu");
            return;
        }
        state.SetIterationTime(s);
        total += s;
    }
    g_vazia = total / double(state.iterations());
}

void BM_JanelaLogin(benchmark::State &state)
{
    if (g_vazia <= 0)
        g_vazia = medeFilho("--janela-vazia");
    double total = 0;
    for (auto _ : state) {
        const double s = medeFilho("--login");
        if (s < 0) {
            state.SkipWithError("a janela de login não abriu");
            return;
        }
        state.SetIterationTime(s);
        total += s;
    }
    state.counters["vezes"] = g_vazia > 0 ? total / double(state.iterations()) / g_vazia : 0;
}

double mediana(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

/// One empty window and one login window per iteration. The time is the login window's;
/// "vezes" is the median login time over the median empty-window time of the same iterations.
/// A third child per iteration gives the memory of the login window once the engine has attached
/// ("rss_conectado_mb"): the login shows before that, while the engine still loads on its thread.
void BM_LoginSobreVazia(benchmark::State &state)
{
    std::vector<double> vazia, login, rssVazia, rssLogin, rssConectado, qt, rssQt;
    for (auto _ : state) {
        double kbVazia = 0, kbLogin = 0, kbConectado = 0, kbQt = 0;
        const double v = medeFilho("--janela-vazia", &kbVazia);
        const double vq = medeFilho("--janela-qt", &kbQt);
        const double l = medeFilho("--login", &kbLogin);
        const double c = medeFilho("--login-conectado", &kbConectado);
        if (v < 0 || vq < 0 || l < 0 || c < 0) {
            state.SkipWithError("uma das janelas não abriu");
            return;
        }
        vazia.push_back(v);
        qt.push_back(vq);
        rssQt.push_back(kbQt);
        login.push_back(l);
        rssVazia.push_back(kbVazia);
        rssLogin.push_back(kbLogin);
        rssConectado.push_back(kbConectado);
        state.SetIterationTime(l);
    }
    const double mv = mediana(vazia);
    state.counters["vezes"] = mv > 0 ? mediana(login) / mv : 0;
    state.counters["vazia_ms"] = mv * 1000;
    // Resident memory with the window shown, in MB, and the login's over the empty window's.
    const double rv = mediana(rssVazia), rl = mediana(rssLogin);
    state.counters["rss_vazia_mb"] = rv / 1024;
    state.counters["rss_login_mb"] = rl / 1024;
    state.counters["rss_vezes"] = rv > 0 ? rl / rv : 0;
    const double rc = mediana(rssConectado);
    state.counters["rss_conectado_mb"] = rc / 1024;
    state.counters["rss_conectado_vezes"] = rv > 0 ? rc / rv : 0;
    // The same beside the bare empty window (a program linked to Qt Widgets only).
    const double mq = mediana(qt), rq = mediana(rssQt);
    state.counters["vezes_qt"] = mq > 0 ? mediana(login) / mq : 0;
    state.counters["qt_ms"] = mq * 1000;
    state.counters["rss_qt_mb"] = rq / 1024;
    state.counters["rss_vezes_qt"] = rq > 0 ? rl / rq : 0;
    state.counters["rss_conectado_vezes_qt"] = rq > 0 ? rc / rq : 0;
}

/// Resident memory further on, beside an empty window per iteration: the main window idle after
/// the login ("rss_principal_mb", "rss_principal_vezes") and the invoice editor open on a
/// 30-item order ("rss_editor_mb", "rss_editor_vezes"). The time is the editor child's, from
/// its start to the editor shown, the login typed and the engine's start included.
void BM_MemoriaSobreVazia(benchmark::State &state)
{
    std::vector<double> rssVazia, rssPrincipal, rssEditor, rssQt;
    static int proximoPedido = pedidosDe30Itens().primeiroPedido;
    for (auto _ : state) {
        if (proximoPedido >= pedidosDe30Itens().primeiroPedido + CaminhoDriver::kPedidos) {
            state.SkipWithError("não há mais pedidos de 30 itens liberados");
            return;
        }
        double kbVazia = 0, kbPrincipal = 0, kbEditor = 0, kbQt = 0;
        const double v = medeFilho("--janela-vazia", &kbVazia);
        const double vq = medeFilho("--janela-qt", &kbQt);
        const double p = medeFilho("--principal", &kbPrincipal);
        const double e = medeFilho("--editor", &kbEditor, {QString::number(proximoPedido++)});
        if (v < 0 || vq < 0 || p < 0 || e < 0) {
            state.SkipWithError("uma das janelas não abriu");
            return;
        }
        rssVazia.push_back(kbVazia);
        rssQt.push_back(kbQt);
        rssPrincipal.push_back(kbPrincipal);
        rssEditor.push_back(kbEditor);
        state.SetIterationTime(e);
    }
    const double rv = mediana(rssVazia), rp = mediana(rssPrincipal), re = mediana(rssEditor);
    state.counters["rss_vazia_mb"] = rv / 1024;
    state.counters["rss_principal_mb"] = rp / 1024;
    state.counters["rss_principal_vezes"] = rv > 0 ? rp / rv : 0;
    state.counters["rss_editor_mb"] = re / 1024;
    state.counters["rss_editor_vezes"] = rv > 0 ? re / rv : 0;
    const double rq = mediana(rssQt);
    state.counters["rss_qt_mb"] = rq / 1024;
    state.counters["rss_principal_vezes_qt"] = rq > 0 ? rp / rq : 0;
    state.counters["rss_editor_vezes_qt"] = rq > 0 ? re / rq : 0;
}

BENCHMARK(BM_JanelaVazia)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_JanelaLogin)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_LoginSobreVazia)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_MemoriaSobreVazia)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
}

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--janela-vazia") == 0)
        return janelaVazia(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--login") == 0)
        return programa(argc, argv, Ate::Login);
    if (argc > 1 && std::strcmp(argv[1], "--login-conectado") == 0)
        return programa(argc, argv, Ate::LoginConectado);
    if (argc > 1 && std::strcmp(argv[1], "--principal") == 0)
        return programa(argc, argv, Ate::Principal);
    if (argc > 2 && std::strcmp(argv[1], "--editor") == 0) {
        g_pedidoDoEditor = std::atoi(argv[2]);
        return programa(argc, argv, Ate::Editor);
    }
    // The children's folders made in a folder of one's own and kept, to run one child by hand
    // (under a debugger or a heap profiler): prints the environment the child needs.
    if (argc > 2 && std::strcmp(argv[1], "--prepara") == 0) {
        QCoreApplication app(argc, argv);
        const QString pasta = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
        Ambiente a(pasta);
        std::printf("QUARVEL_DATA_DIR=%s/dados QUARVEL_CONFIG_DIR=%s/config QUARVEL_FIREBIRD_ROOT=%s\n", qPrintable(pasta),
                    qPrintable(pasta), qPrintable(a.env.value("QUARVEL_FIREBIRD_ROOT")));
        return 0;
    }
    g_paginasCache = BenchKit::paginasCache(argc, argv);
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--rastreio-motor") == 0) {
            g_rastreioMotor = true;
            for (int j = i; j + 1 < argc; ++j)
                argv[j] = argv[j + 1];
            --argc;
            break;
        }
    QCoreApplication app(argc, argv);
    ambiente();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
