#include "othernotes/RegistroOutrasNotas.h"

void registraOutrasNotas()
{
    // One line per kind (TiposNota::registra) and per form (RegistraFormulario), as they come.
}
