#pragma once

#include <QString>

/// The DPEC contingency of the commercial send list: whether this desk works in contingency
/// (Config.ini [NFE] ContingenciaDPEC = Sim, switched on while SEFAZ cannot be reached) and
/// which contingency commands a note allows.
namespace ContingenciaDPEC {

/// Config.ini [NFE] ContingenciaDPEC: "Sim" (or "S", "1") switches the contingency commands on.
inline const char *const kChave = "ContingenciaDPEC";
bool ligada();

/// The three commands of a note, from its ENVDPEC and PROTDPEC.
struct Comandos
{
    bool emitir = false;       ///< "Contigência DPEC"
    bool enviarSefaz = false;  ///< "DPEC -> SEFAZ"
    bool imprimir = false;     ///< "Imprime DPEC"
    bool visiveis = false;     ///< shown at all
};

/// With contingency off only a note already issued in contingency shows its two commands (SEFAZ
/// is back: that is when it is sent). A note marked in contingency without the DPEC protocol
/// never had its registration: it may be issued in contingency again.
Comandos comandos(bool contingenciaLigada, const QString &envDpec, const QString &protDpec);

}
