#include "rma/RegistroRma.h"

void registraRma()
{
    // One line per kind (TiposNota::registra) and per form (RegistraFormulario), as they come.
}
