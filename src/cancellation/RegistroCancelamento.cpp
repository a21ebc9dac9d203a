#include "cancellation/RegistroCancelamento.h"

void registraCancelamento()
{
    // One line per kind (TiposNota::registra) and per form (RegistraFormulario), as they come.
}
