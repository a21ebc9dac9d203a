#include "rma/RegistroRma.h"

#include "frame/FormsRegistro.h"
#include "rma/TfmManRom.h"

void registraRma()
{
    // One line per kind (TiposNota::registra) and per form (RegistraFormulario), as they come.
    RegistraFormulario(Comando::FAT020501, [](QWidget *p) { return new TfmManRom(p); });
}
