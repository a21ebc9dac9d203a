#include "returns/RegistroDevolucoes.h"

void registraDevolucoes()
{
    // One line per kind (TiposNota::registra) and per form (RegistraFormulario), as they come.
}
