#include "reports/RegistroRelatorios.h"

void registraRelatorios()
{
    // One line per kind (TiposNota::registra) and per form (RegistraFormulario), as they come.
}
