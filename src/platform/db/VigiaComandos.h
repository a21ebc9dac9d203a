#pragma once

#include <QtGlobal>

/// The bounded wait of every call the program makes to a Firebird server.
///
/// A server that stops answering without closing the connection (frozen, its machine halted,
/// a network that drops packets) leaves the client library waiting for its answer with no limit,
/// and the window with it. The program defines the client library's entry points that the Qt
/// driver calls (prepare, execute, fetch, commit, blobs, ...), exported from the executable so
/// that the driver binds to them: each one, on an attachment to a server, is watched by a thread
/// of this file; one that outlives the limit has its attachment cut (`fb_cancel_operation` with
/// `fb_cancel_abort`: the client side of the connection is closed, the waiting call returns with
/// an error, and the server rolls back what the attachment had not committed). The connection is
/// then gone: Database opens it again at the next use.
///
/// Attachments of the embedded engine (a local file) are never watched: nothing changes for them.
namespace VigiaComandos {
/// Seconds one call to a server may take (0: no limit). Database::open sets it.
void defineLimite(int segundos);
int limite();
/// How many attachments the watch has cut since the process started.
quint64 cortes();
/// The last cut stopped a commit: the server may have received it before it froze, so whether
/// the transaction was committed is not known (it was either committed or rolled back whole).
bool ultimoCorteNaConfirmacao();
/// Statements the program has asked the engine to prepare since the process started (every
/// prepare, kept or not, embedded or on a server).
quint64 preparos();
/// Attachments to a server open now (those the watch would cut).
int conexoesVigiadas();
}
