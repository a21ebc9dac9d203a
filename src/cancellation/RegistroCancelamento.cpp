#include "cancellation/RegistroCancelamento.h"

#include "cancellation/TfmManLn7.h"
#include "frame/FormsRegistro.h"

void registraCancelamento()
{
    // One line per kind (TiposNota::registra) and per form (RegistraFormulario), as they come.
    RegistraFormulario(Comando::FAT0309, [](QWidget *p) { return new TfmManLn7(p); });
}
