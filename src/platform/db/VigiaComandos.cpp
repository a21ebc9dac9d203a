/*
 * Stands in front of the Firebird client library: each C function below looks up the library's
 * function of the same name, calls it and returns its status unchanged. A successful attach to a
 * server registers the handle and starts the watching thread. Later calls find the attachment
 * behind their statement, transaction or blob and stay listed as under way until they return. The
 * thread compares their start times with the limit and aborts the connection of a call that lasts
 * too long. One mutex guards the maps and the list of calls; the limit and the counters are
 * atomics read without it.
 */
#include "platform/db/VigiaComandos.h"

#include <dlfcn.h>
#include <ibase.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {
using Relogio = std::chrono::steady_clock;

// Longest time a watched call may last, in seconds. At 0 new calls are not listed and the thread
// cuts nothing.
std::atomic<int> g_vigiaLimite{20};
// Equals the size of VigiaEstado::remotas and changes only with the mutex held. Lookups read it
// first, so a program with no server attachment does not touch the mutex.
std::atomic<int> g_vigiaRemotas{0};
std::atomic<quint64> g_vigiaCortes{0};
// Speaks of the latest round of cuts: true when at least one call cut in it was a commit.
std::atomic<bool> g_vigiaCorteNaConfirmacao{false};
std::atomic<quint64> g_vigiaPreparos{0};
/// Calls of the client library under way on this thread (the library may call its own entry points).
thread_local int t_vigiaProfundidade = 0;

/// One call under way on an attachment to a server.
struct VigiaChamada
{
    // Counted from 1, so that 0 in a VigiaGuarda can mean "not listed".
    quint64 id;
    FB_API_HANDLE db;
    Relogio::time_point inicio;
    bool confirmacao; ///< a commit
};

/// The attachments to a server, what belongs to each (statements, transactions, blobs), the calls
/// under way and the thread that watches them.
class VigiaEstado
{
public:
    // The first attach to a server starts the thread; later ones find it joinable and leave it
    // alone. The new thread waits at the mutex until that attach lets go of it.
    void inicia()
    {
        // Called with the mutex held.
        if (!thread.joinable())
            thread = std::thread([this] { vigia(); });
    }

    // Needs the mutex held. A second call for the same handle changes nothing: the counter falls
    // only when the set really held it, so a cut followed by a detach counts once. Calls under way
    // are left in emCurso, since each VigiaGuarda removes its own.
    void esqueceConexao(FB_API_HANDLE db)
    {
        if (remotas.erase(db))
            g_vigiaRemotas.fetch_sub(1);
        const auto apaga = [db](std::unordered_map<FB_API_HANDLE, FB_API_HANDLE> &mapa) {
            for (auto it = mapa.begin(); it != mapa.end();)
                it = it->second == db ? mapa.erase(it) : std::next(it);
        };
        apaga(comandos);
        apaga(transacoes);
        apaga(blobs);
    }

    std::mutex mutex;
    std::condition_variable cv;
    std::unordered_set<FB_API_HANDLE> remotas;
    std::unordered_map<FB_API_HANDLE, FB_API_HANDLE> comandos;   ///< statement -> attachment
    std::unordered_map<FB_API_HANDLE, FB_API_HANDLE> transacoes; ///< transaction -> attachment
    std::unordered_map<FB_API_HANDLE, FB_API_HANDLE> blobs;      ///< blob -> attachment
    std::vector<VigiaChamada> emCurso;
    quint64 proximoId = 0;
    std::thread thread;

private:
    void vigia()
    {
        // Held for the whole loop except while sleeping and while cutting, so each pass sees the
        // list and the maps in one consistent state.
        std::unique_lock<std::mutex> trava(mutex);
        for (;;) {
            const auto agora = Relogio::now();
            const int segundos = g_vigiaLimite.load();
            // Idle, it looks again every second (a limit changed meanwhile is seen then).
            auto acorda = agora + std::chrono::seconds(1);
            std::vector<FB_API_HANDLE> cortar;
            bool naConfirmacao = false;
            if (segundos > 0) {
                const auto limite = std::chrono::seconds(segundos);
                for (const VigiaChamada &c : emCurso) {
                    // With a limit of 20 s and a call begun at t=5, a pass at t=24.5 finds 19.5 s
                    // and sets the next wake to min(25.5, 25) = 25; the pass at t=25 finds 20 s
                    // and cuts.
                    if (agora - c.inicio >= limite) {
                        // A call already cut stays listed until it returns. Its attachment has
                        // left remotas by then, so this test keeps later passes from cutting it
                        // again.
                        if (remotas.count(c.db)) {
                            cortar.push_back(c.db);
                            naConfirmacao = naConfirmacao || c.confirmacao;
                        }
                    } else {
                        acorda = std::min(acorda, c.inicio + limite);
                    }
                }
            }
            // Done before the mutex is released: from then on, new calls on these handles find no
            // owner and are not listed.
            for (FB_API_HANDLE db : cortar)
                esqueceConexao(db);
            if (!cortar.empty()) {
                // The cut closes the connection's socket on this side only: no answer is awaited.
                g_vigiaCorteNaConfirmacao = naConfirmacao;
                // The calls being cut need this mutex to leave the list as they return, and other
                // threads need it to start theirs, so it is not held during the library call.
                trava.unlock();
                for (FB_API_HANDLE db : cortar) {
                    ISC_STATUS_ARRAY status{};
                    // The library takes a pointer to the handle, so it gets a copy and the
                    // variable of the thread being cut is not written from here.
                    isc_db_handle h = db;
                    // Counted before the cut: the cut call returns at once in the other thread,
                    // whose error handling asks whether the watch cut it.
                    g_vigiaCortes.fetch_add(1);
                    fb_cancel_operation(status, &h, fb_cancel_abort);
                }
                trava.lock();
                // The list may have changed while the mutex was free, so deadlines are worked out
                // again before sleeping.
                continue;
            }
            // The sleep lasts one second at most and the smallest active limit is one second, so a
            // call listed during the sleep reaches its deadline no earlier than the next pass. A
            // spurious wake-up costs just one more pass.
            cv.wait_until(trava, acorda);
        }
    }
};

/// Never destroyed: the client library may still be called while the process ends (its own
/// clean-up, a connection closed by a static object), and the watching thread ends with the process.
VigiaEstado &vigiaEstado()
{
    static auto *e = new VigiaEstado;
    return *e;
}

/// The client library's own entry point.
void *vigiaSimbolo(const char *nome)
{
    // Resolved once per process. RTLD_NOLOAD answers only when the library is already in memory,
    // so the loaded copy is preferred and the second dlopen loads it when there is none.
    static void *biblioteca = [] {
        void *b = dlopen("libfbclient.so.2", RTLD_NOW | RTLD_NOLOAD);
        return b ? b : dlopen("libfbclient.so.2", RTLD_NOW);
    }();
    // Searching through the library's own handle skips the functions of the same name defined
    // below; finding one of those would make the wrapper call itself. RTLD_NEXT, the fallback,
    // looks only in the objects that come after this one.
    void *f = biblioteca ? dlsym(biblioteca, nome) : nullptr;
    if (!f)
        f = dlsym(RTLD_NEXT, nome);
    return f;
}

// Declares a local static pointer named real, typed from the declaration in ibase.h and looked up
// on the first call of each wrapper.
#define VIGIA_REAL(nome) static const auto real = reinterpret_cast<decltype(&::nome)>(vigiaSimbolo(#nome))

/// The attachment a handle belongs to, when it is an attachment to a server (0 otherwise).
FB_API_HANDLE vigiaDono(const std::unordered_map<FB_API_HANDLE, FB_API_HANDLE> VigiaEstado::*mapa,
                        const FB_API_HANDLE *h)
{
    // An answer of 0 makes the VigiaGuarda built from it list nothing, so the call is still
    // forwarded but not timed.
    if (!h || !*h || g_vigiaRemotas.load(std::memory_order_relaxed) == 0)
        return 0;
    VigiaEstado &e = vigiaEstado();
    std::lock_guard<std::mutex> trava(e.mutex);
    // mapa is a pointer to member: the caller names comandos, transacoes or blobs, and one lookup
    // serves all three.
    const auto &m = e.*mapa;
    const auto it = m.find(*h);
    return it == m.end() ? 0 : it->second;
}

// Gives the handle back when it is a registered server attachment, and 0 when it is null,
// embedded, detached or already cut.
FB_API_HANDLE vigiaRemota(const isc_db_handle *db)
{
    if (!db || !*db || g_vigiaRemotas.load(std::memory_order_relaxed) == 0)
        return 0;
    VigiaEstado &e = vigiaEstado();
    std::lock_guard<std::mutex> trava(e.mutex);
    return e.remotas.count(*db) ? *db : 0;
}

/// Records what a call made on an attachment to a server (a statement, a transaction, a blob).
void vigiaAnota(std::unordered_map<FB_API_HANDLE, FB_API_HANDLE> VigiaEstado::*mapa, FB_API_HANDLE h,
                FB_API_HANDLE db)
{
    if (!h || !db)
        return;
    VigiaEstado &e = vigiaEstado();
    std::lock_guard<std::mutex> trava(e.mutex);
    // Looked up again under the mutex because the watch may have cut the attachment while the call
    // ran; an entry added then would come after the sweep of esqueceConexao().
    if (e.remotas.count(db))
        (e.*mapa)[h] = db;
}

// Takes the handle by value, as saved before the library call, because the library sets the
// caller's variable to zero when it releases the object.
void vigiaEsquece(std::unordered_map<FB_API_HANDLE, FB_API_HANDLE> VigiaEstado::*mapa, FB_API_HANDLE h)
{
    if (!h || g_vigiaRemotas.load(std::memory_order_relaxed) == 0)
        return;
    VigiaEstado &e = vigiaEstado();
    std::lock_guard<std::mutex> trava(e.mutex);
    (e.*mapa).erase(h);
}

/// One call to the client library: watched while it lasts when it works on an attachment to a
/// server (the outermost call of the thread only).
class VigiaGuarda
{
public:
    explicit VigiaGuarda(FB_API_HANDLE db, bool confirmacao = false)
    {
        // A nested call is already covered by the entry of the outer one, so only depth 0 is
        // listed. The clock starts once the mutex is held, which leaves the wait for it out of the
        // time measured.
        if (db && t_vigiaProfundidade == 0 && g_vigiaLimite.load(std::memory_order_relaxed) > 0) {
            VigiaEstado &e = vigiaEstado();
            std::lock_guard<std::mutex> trava(e.mutex);
            m_id = ++e.proximoId;
            e.emCurso.push_back({m_id, db, Relogio::now(), confirmacao});
        }
        // Raised for unwatched calls too, so that the destructor's decrement always matches.
        ++t_vigiaProfundidade;
    }
    ~VigiaGuarda()
    {
        --t_vigiaProfundidade;
        // Decided by what the constructor did, not by the present limit: a call listed before the
        // limit became 0 still takes itself off the list.
        if (!m_id)
            return;
        VigiaEstado &e = vigiaEstado();
        std::lock_guard<std::mutex> trava(e.mutex);
        const quint64 id = m_id;
        // Removed by id rather than by attachment, since two threads may have calls listed on the
        // same one.
        e.emCurso.erase(std::remove_if(e.emCurso.begin(), e.emCurso.end(),
                                       [id](const VigiaChamada &c) { return c.id == id; }),
                        e.emCurso.end());
    }
    VigiaGuarda(const VigiaGuarda &) = delete;
    VigiaGuarda &operator=(const VigiaGuarda &) = delete;

private:
    quint64 m_id = 0;
};

/// "host:path", "host/port:path" or "inet://...": a server; a path alone is the embedded engine.
bool vigiaNomeServidor(short tamanho, const ISC_SCHAR *nome)
{
    if (!nome)
        return false;
    // A length of zero or less means that the name ends at its terminating zero.
    const size_t n = tamanho > 0 ? size_t(tamanho) : std::strlen(nome);
    const std::string texto(nome, n);
    if (texto.rfind("inet", 0) == 0 || texto.rfind("wnet", 0) == 0)
        return true;
    const size_t dp = texto.find(':');
    // A colon at index 1 is taken for a drive letter. "srv:/d/x.fdb" has it at 3 and is a server;
    // "C:/d/x.fdb" has it at 1 and "/d/x.fdb" has none, so both are embedded.
    return dp != std::string::npos && dp > 1;
}

/// One database of a transaction as the client library takes it.
struct VigiaTeb
{
    // Order and types of the fields must stay as they are: isc_start_multiple() reads the caller's
    // untyped array through this struct.
    isc_db_handle *database;
    int tpbLength;
    const ISC_UCHAR *tpb;
};
/// A blob opened or created under the watch of its connection, and noted as that connection's.
template <typename Real, typename... Resto>
ISC_STATUS blobVigiado(Real real, ISC_STATUS *status, isc_db_handle *db, isc_tr_handle *tr, isc_blob_handle *blob,
                       Resto... resto)
{
    // Asked of the attachment, because the blob has no handle until the library returns one.
    const FB_API_HANDLE dono = vigiaRemota(db);
    ISC_STATUS r;
    {
        // The inner block ends the watch as soon as the library returns, so the bookkeeping after
        // it is not timed.
        VigiaGuarda guarda(dono);
        r = real(status, db, tr, blob, resto...);
    }
    if (!r && blob)
        vigiaAnota(&VigiaEstado::blobs, *blob, dono);
    return r;
}

} // namespace

// A negative value becomes 0, which turns the watch off. Calls already listed are judged by the
// new limit at the thread's next pass.
void VigiaComandos::defineLimite(int segundos) { g_vigiaLimite = qMax(0, segundos); }

int VigiaComandos::limite() { return g_vigiaLimite; }

// Totals the cuts of all connections: a rise during a call tells that something was cut meanwhile,
// not which connection it was.
quint64 VigiaComandos::cortes() { return g_vigiaCortes; }
quint64 VigiaComandos::preparos() { return g_vigiaPreparos; }

// Written before the connections of a round are aborted, so the error handling of a cut call
// already finds it. The next round that cuts something overwrites it.
bool VigiaComandos::ultimoCorteNaConfirmacao() { return g_vigiaCorteNaConfirmacao; }

// Falls at a cut as well as at a detach.
int VigiaComandos::conexoesVigiadas() { return g_vigiaRemotas; }

// The client library's entry points the Qt driver and the program call. Each one forwards to the
// library; those on an attachment to a server are watched.

extern "C" {

ISC_STATUS ISC_EXPORT isc_attach_database(ISC_STATUS *status, short tamanho, const ISC_SCHAR *nome,
                                          isc_db_handle *db, short dpbTamanho, const ISC_SCHAR *dpb)
{
    VIGIA_REAL(isc_attach_database);
    // The attach itself is bounded by the engine's connection time-out.
    const ISC_STATUS r = real(status, tamanho, nome, db, dpbTamanho, dpb);
    // Only names of servers register a handle. Embedded attachments stay out of every map, so
    // their calls are forwarded unwatched.
    if (!r && db && *db && vigiaNomeServidor(tamanho, nome)) {
        VigiaEstado &e = vigiaEstado();
        std::lock_guard<std::mutex> trava(e.mutex);
        if (e.remotas.insert(*db).second)
            g_vigiaRemotas.fetch_add(1);
        e.inicia();
    }
    return r;
}

ISC_STATUS ISC_EXPORT isc_detach_database(ISC_STATUS *status, isc_db_handle *db)
{
    VIGIA_REAL(isc_detach_database);
    // Saved now, because a successful detach sets the caller's handle to zero.
    const FB_API_HANDLE h = db ? *db : 0;
    ISC_STATUS r;
    {
        VigiaGuarda guarda(vigiaRemota(db));
        r = real(status, db);
    }
    // Done whatever the status, so a handle whose detach failed is no longer watched either.
    if (h && g_vigiaRemotas.load() > 0) {
        VigiaEstado &e = vigiaEstado();
        std::lock_guard<std::mutex> trava(e.mutex);
        e.esqueceConexao(h);
    }
    return r;
}

ISC_STATUS ISC_EXPORT isc_database_info(ISC_STATUS *status, isc_db_handle *db, short n, const ISC_SCHAR *itens,
                                        short tamanho, ISC_SCHAR *buffer)
{
    VIGIA_REAL(isc_database_info);
    // Lives to the end of the function, so the call in the return statement runs while listed.
    // Wrappers with nothing to record afterwards need no inner block.
    VigiaGuarda guarda(vigiaRemota(db));
    return real(status, db, n, itens, tamanho, buffer);
}

ISC_STATUS ISC_EXPORT isc_start_multiple(ISC_STATUS *status, isc_tr_handle *tr, short quantas, void *tebs)
{
    VIGIA_REAL(isc_start_multiple);
    FB_API_HANDLE db = 0;
    const auto *t = static_cast<const VigiaTeb *>(tebs);
    // A transaction may span several databases; the first one on a server stands for it. For an
    // embedded one followed by servers A and B, the loop gets 0, then A, and stops: only A would
    // be cut.
    for (short i = 0; t && i < quantas && !db; ++i)
        db = vigiaRemota(t[i].database);
    ISC_STATUS r;
    {
        VigiaGuarda guarda(db);
        r = real(status, tr, quantas, tebs);
    }
    if (!r && tr)
        vigiaAnota(&VigiaEstado::transacoes, *tr, db);
    return r;
}

ISC_STATUS ISC_EXPORT isc_commit_transaction(ISC_STATUS *status, isc_tr_handle *tr)
{
    VIGIA_REAL(isc_commit_transaction);
    const FB_API_HANDLE h = tr ? *tr : 0;
    ISC_STATUS r;
    {
        // The second argument marks a commit. If it is cut, the server may have finished the
        // commit although its answer did not arrive, which is why ultimoCorteNaConfirmacao()
        // reports it.
        VigiaGuarda guarda(vigiaDono(&VigiaEstado::transacoes, tr), true);
        r = real(status, tr);
    }
    // After a failed commit the transaction is still open; keeping its entry lets the rollback
    // that follows be watched too.
    if (!r)
        vigiaEsquece(&VigiaEstado::transacoes, h);
    return r;
}

ISC_STATUS ISC_EXPORT isc_commit_retaining(ISC_STATUS *status, isc_tr_handle *tr)
{
    VIGIA_REAL(isc_commit_retaining);
    // The handle stays valid after a retaining commit, so its entry in transacoes is kept.
    VigiaGuarda guarda(vigiaDono(&VigiaEstado::transacoes, tr), true);
    return real(status, tr);
}

ISC_STATUS ISC_EXPORT isc_rollback_transaction(ISC_STATUS *status, isc_tr_handle *tr)
{
    VIGIA_REAL(isc_rollback_transaction);
    const FB_API_HANDLE h = tr ? *tr : 0;
    ISC_STATUS r;
    {
        // Not marked as a commit, so a cut here alone leaves ultimoCorteNaConfirmacao() false.
        VigiaGuarda guarda(vigiaDono(&VigiaEstado::transacoes, tr));
        r = real(status, tr);
    }
    if (!r)
        vigiaEsquece(&VigiaEstado::transacoes, h);
    return r;
}

ISC_STATUS ISC_EXPORT isc_rollback_retaining(ISC_STATUS *status, isc_tr_handle *tr)
{
    VIGIA_REAL(isc_rollback_retaining);
    VigiaGuarda guarda(vigiaDono(&VigiaEstado::transacoes, tr));
    return real(status, tr);
}

ISC_STATUS ISC_EXPORT isc_transaction_info(ISC_STATUS *status, isc_tr_handle *tr, short n, const ISC_SCHAR *itens,
                                           short tamanho, ISC_SCHAR *buffer)
{
    VIGIA_REAL(isc_transaction_info);
    VigiaGuarda guarda(vigiaDono(&VigiaEstado::transacoes, tr));
    return real(status, tr, n, itens, tamanho, buffer);
}

ISC_STATUS ISC_EXPORT isc_dsql_allocate_statement(ISC_STATUS *status, isc_db_handle *db, isc_stmt_handle *stmt)
{
    VIGIA_REAL(isc_dsql_allocate_statement);
    const FB_API_HANDLE dono = vigiaRemota(db);
    ISC_STATUS r;
    {
        VigiaGuarda guarda(dono);
        r = real(status, db, stmt);
    }
    // From here on the statement's handle alone leads to its attachment, which is what prepare,
    // execute and fetch rely on.
    if (!r && stmt)
        vigiaAnota(&VigiaEstado::comandos, *stmt, dono);
    return r;
}

ISC_STATUS ISC_EXPORT isc_dsql_alloc_statement2(ISC_STATUS *status, isc_db_handle *db, isc_stmt_handle *stmt)
{
    VIGIA_REAL(isc_dsql_alloc_statement2);
    const FB_API_HANDLE dono = vigiaRemota(db);
    ISC_STATUS r;
    {
        VigiaGuarda guarda(dono);
        r = real(status, db, stmt);
    }
    // The library frees statements of this kind by itself at detach, with no drop call;
    // esqueceConexao() clears their entries then.
    if (!r && stmt)
        vigiaAnota(&VigiaEstado::comandos, *stmt, dono);
    return r;
}

ISC_STATUS ISC_EXPORT isc_dsql_prepare(ISC_STATUS *status, isc_tr_handle *tr, isc_stmt_handle *stmt,
                                       unsigned short tamanho, const ISC_SCHAR *sql, unsigned short dialeto,
                                       XSQLDA *saida)
{
    VIGIA_REAL(isc_dsql_prepare);
    // Counts every attempt, on the embedded engine too and whether or not it succeeds.
    g_vigiaPreparos.fetch_add(1, std::memory_order_relaxed);
    // The owner comes from the statement and not from the transaction: a statement belongs to one
    // attachment, while a transaction may cover several.
    VigiaGuarda guarda(vigiaDono(&VigiaEstado::comandos, stmt));
    return real(status, tr, stmt, tamanho, sql, dialeto, saida);
}

ISC_STATUS ISC_EXPORT isc_dsql_describe(ISC_STATUS *status, isc_stmt_handle *stmt, unsigned short versao,
                                        XSQLDA *saida)
{
    VIGIA_REAL(isc_dsql_describe);
    VigiaGuarda guarda(vigiaDono(&VigiaEstado::comandos, stmt));
    return real(status, stmt, versao, saida);
}

ISC_STATUS ISC_EXPORT isc_dsql_describe_bind(ISC_STATUS *status, isc_stmt_handle *stmt, unsigned short versao,
                                             XSQLDA *entrada)
{
    VIGIA_REAL(isc_dsql_describe_bind);
    VigiaGuarda guarda(vigiaDono(&VigiaEstado::comandos, stmt));
    return real(status, stmt, versao, entrada);
}

ISC_STATUS ISC_EXPORT isc_dsql_sql_info(ISC_STATUS *status, isc_stmt_handle *stmt, short n, const ISC_SCHAR *itens,
                                        short tamanho, ISC_SCHAR *buffer)
{
    VIGIA_REAL(isc_dsql_sql_info);
    VigiaGuarda guarda(vigiaDono(&VigiaEstado::comandos, stmt));
    return real(status, stmt, n, itens, tamanho, buffer);
}

ISC_STATUS ISC_EXPORT isc_dsql_execute(ISC_STATUS *status, isc_tr_handle *tr, isc_stmt_handle *stmt,
                                       unsigned short versao, const XSQLDA *entrada)
{
    VIGIA_REAL(isc_dsql_execute);
    VigiaGuarda guarda(vigiaDono(&VigiaEstado::comandos, stmt));
    return real(status, tr, stmt, versao, entrada);
}

ISC_STATUS ISC_EXPORT isc_dsql_execute2(ISC_STATUS *status, isc_tr_handle *tr, isc_stmt_handle *stmt,
                                        unsigned short versao, const XSQLDA *entrada, const XSQLDA *saida)
{
    VIGIA_REAL(isc_dsql_execute2);
    VigiaGuarda guarda(vigiaDono(&VigiaEstado::comandos, stmt));
    return real(status, tr, stmt, versao, entrada, saida);
}

ISC_STATUS ISC_EXPORT isc_dsql_execute_immediate(ISC_STATUS *status, isc_db_handle *db, isc_tr_handle *tr,
                                                 unsigned short tamanho, const ISC_SCHAR *sql,
                                                 unsigned short dialeto, const XSQLDA *entrada)
{
    VIGIA_REAL(isc_dsql_execute_immediate);
    // There is no statement handle here, so the attachment itself is looked up.
    VigiaGuarda guarda(vigiaRemota(db));
    return real(status, db, tr, tamanho, sql, dialeto, entrada);
}

ISC_STATUS ISC_EXPORT isc_dsql_fetch(ISC_STATUS *status, isc_stmt_handle *stmt, unsigned short versao,
                                     const XSQLDA *saida)
{
    VIGIA_REAL(isc_dsql_fetch);
    // Each fetch is timed on its own: with a limit of 20 s, a hundred fetches of one second each
    // are not cut.
    VigiaGuarda guarda(vigiaDono(&VigiaEstado::comandos, stmt));
    return real(status, stmt, versao, saida);
}

ISC_STATUS ISC_EXPORT isc_dsql_free_statement(ISC_STATUS *status, isc_stmt_handle *stmt, unsigned short opcao)
{
    VIGIA_REAL(isc_dsql_free_statement);
    const FB_API_HANDLE h = stmt ? *stmt : 0;
    ISC_STATUS r;
    {
        VigiaGuarda guarda(vigiaDono(&VigiaEstado::comandos, stmt));
        r = real(status, stmt, opcao);
    }
    // Closing only the cursor leaves the statement ready to run again, so its entry must stay; a
    // drop ends it.
    if (opcao == DSQL_drop)
        vigiaEsquece(&VigiaEstado::comandos, h);
    return r;
}

ISC_STATUS ISC_EXPORT isc_open_blob2(ISC_STATUS *status, isc_db_handle *db, isc_tr_handle *tr,
                                     isc_blob_handle *blob, ISC_QUAD *id, ISC_USHORT bpbTamanho, const ISC_UCHAR *bpb)
{
    VIGIA_REAL(isc_open_blob2);
    return blobVigiado(real, status, db, tr, blob, id, bpbTamanho, bpb);
}

ISC_STATUS ISC_EXPORT isc_create_blob2(ISC_STATUS *status, isc_db_handle *db, isc_tr_handle *tr,
                                       isc_blob_handle *blob, ISC_QUAD *id, short bpbTamanho, const ISC_SCHAR *bpb)
{
    VIGIA_REAL(isc_create_blob2);
    return blobVigiado(real, status, db, tr, blob, id, bpbTamanho, bpb);
}

ISC_STATUS ISC_EXPORT isc_get_segment(ISC_STATUS *status, isc_blob_handle *blob, unsigned short *lido,
                                      unsigned short tamanho, ISC_SCHAR *buffer)
{
    VIGIA_REAL(isc_get_segment);
    // A status other than zero may just mean a partial segment or the end of the blob, so it goes
    // back to the caller as it came.
    VigiaGuarda guarda(vigiaDono(&VigiaEstado::blobs, blob));
    return real(status, blob, lido, tamanho, buffer);
}

ISC_STATUS ISC_EXPORT isc_put_segment(ISC_STATUS *status, isc_blob_handle *blob, unsigned short tamanho,
                                      const ISC_SCHAR *buffer)
{
    VIGIA_REAL(isc_put_segment);
    VigiaGuarda guarda(vigiaDono(&VigiaEstado::blobs, blob));
    return real(status, blob, tamanho, buffer);
}

ISC_STATUS ISC_EXPORT isc_close_blob(ISC_STATUS *status, isc_blob_handle *blob)
{
    VIGIA_REAL(isc_close_blob);
    const FB_API_HANDLE h = blob ? *blob : 0;
    ISC_STATUS r;
    {
        VigiaGuarda guarda(vigiaDono(&VigiaEstado::blobs, blob));
        r = real(status, blob);
    }
    // Forgotten even when the close fails, unlike a transaction whose commit fails.
    vigiaEsquece(&VigiaEstado::blobs, h);
    return r;
}

ISC_STATUS ISC_EXPORT isc_cancel_blob(ISC_STATUS *status, isc_blob_handle *blob)
{
    VIGIA_REAL(isc_cancel_blob);
    const FB_API_HANDLE h = blob ? *blob : 0;
    ISC_STATUS r;
    {
        VigiaGuarda guarda(vigiaDono(&VigiaEstado::blobs, blob));
        r = real(status, blob);
    }
    vigiaEsquece(&VigiaEstado::blobs, h);
    return r;
}

ISC_STATUS ISC_EXPORT isc_blob_info(ISC_STATUS *status, isc_blob_handle *blob, short n, const ISC_SCHAR *itens,
                                    short tamanho, ISC_SCHAR *buffer)
{
    VIGIA_REAL(isc_blob_info);
    VigiaGuarda guarda(vigiaDono(&VigiaEstado::blobs, blob));
    return real(status, blob, n, itens, tamanho, buffer);
}

} // extern "C"
