#include "rma/RegistroRma.h"

#include "frame/FormsRegistro.h"
#include "rma/TfmManRom.h"

void registraRma()
{
    // One line per kind (TiposNota::registra) and per form (RegistraFormulario), as they come.
    // The packing-list list takes the command; it opens the editor (TfmManRo1) for F3 and F4.
    RegistraFormulario(Comando::FAT020501, [](QWidget *p) { return new TfmManRom(p); });
}
