#include "fiscalfiles/RegistroArquivosFiscais.h"

void registraArquivosFiscais()
{
    // One line per kind (TiposNota::registra) and per form (RegistraFormulario), as they come.
}
