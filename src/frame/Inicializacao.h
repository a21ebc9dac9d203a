#pragma once

#include <functional>

#include <QString>
#include <QStringList>

class QWidget;

/// The program's start-up: single-instance rule, access check, data module, main form (whose
/// first activation shows the login); the engine starts and attaches on a thread meanwhile.

/// Results of IniciaPrograma.
enum class Inicio {
    Pronto,        ///< data module and main form exist; run the event loop
    OutraCopia,    ///< another copy runs and the marker file is absent
    SemAcesso,     ///< the database access is not configured
    FalhaConexao,  ///< the data module could not be made (reported, nothing left open); a
                   ///< connection that fails is reported by the login, which stays open
};

/// "Quarvel.prg" in the settings folder: its presence allows several copies at once.
QString ArquivoMarcadorCopias();

/// Takes the single-instance lock named after the application title; false when another
/// copy holds it. Held until LiberaInstanciaUnica (or the end of the process).
bool AdquireInstanciaUnica();
void LiberaInstanciaUnica();

/// Creates the main form; by default the program's main window. Tests replace it.
using FabricaFormPrincipal = std::function<QWidget *()>;
void DefineFabricaFormPrincipal(FabricaFormPrincipal fabrica); ///< empty: the default again

/// Starts the embedded engine on a thread of its own against the profile's database at once, so
/// that its start overlaps what follows. Nothing for a server profile. Without a login.txt key among the arguments the thread attaches with
/// the profile's user (Database::openAhead); the login's Conectar waits for it, and takes it
/// when the person's login asks for the same user.
void IniciaMotorDoBanco(const QStringList &argumentos);
/// The same with the application's own arguments.
void IniciaMotorDoBanco();
/// Starts the engine IniciaPrograma left for later (once; nothing when none is pending). The
/// login calls it when it is first shown, so that the engine loads while the person types,
/// and at Conectar, which then waits for it.
void IniciaMotorAdiado();

/// Steps of the start-up up to the shown main form, answering every refusal with its message.
/// No connection is waited for: the login makes the first one. The engine's start (see
/// IniciaMotorDoBanco) is taken with these arguments and left for the login's first showing.
Inicio IniciaPrograma(const QStringList &argumentos);
/// SIGTERM and SIGINT end the program through its event loop. Install it before the first
/// connection: the database library then keeps it beside its own handler, which closes the
/// connections (left alone, that handler drops them and the program keeps running).
void InstalaEncerramentoPorSinal();
/// Qt's own dialogs and buttons (file dialogs, input dialogs, standard buttons) in Brazilian
/// Portuguese, from Qt's translation files. False when they are not installed.
bool InstalaTraducaoQt();
/// A termination signal arrived (also before the event loop runs).
bool EncerramentoPedido();

/// Frees the main form and the data module, closes dbMain and releases the lock.
void EncerraPrograma();
