#pragma once

#include <QString>

#include "services/ContextoLogin.h"

class TfmManGDB;
class TfmManPri;

/// What stays program-wide is the frame's own: the data module and the main window, the
/// session's login context (ContextoAtual(), which the login fills and the forms copy), the
/// rights of the menu option being opened, the lock state and the connection's choices. Forms,
/// repositories and statement builders read none of it: they get the login context (a form's
/// contexto()) and pass it on. Only the GUI thread touches these.

extern TfmManGDB *fmManGDB; ///< the data module, created at start-up
extern TfmManPri *fmManPri; ///< the main form; null again when it is destroyed

/// Five letters S/N of the menu option being opened: the menu dispatch leaves them for the
/// form it creates, whose base hands them to its navigators while it is being built.
extern QString gDireitos;
/// 1 while the lock screen is shown: the main window's idle timer and pop-up menu, the lock
/// screen and the login share it.
extern int gTelaBloqueada;

// The connection's choices, made by the data module before the first login.
extern QString gSenhaBanco;     ///< the database password the login places in the connection
extern QString gServidor;       ///< server text from login.txt (empty when not used)
extern QString gSufixoTitulo;   ///< " [ " + caption + " ] " from login.txt, or empty
extern QString gLoginTxtLido;   ///< "S" once the first connection has processed login.txt

/// Resets every global and the session's context to their state before the first login
/// (tests, end of run).
void LimpaGlobais();
