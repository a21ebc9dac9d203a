#include "rma/RegistroRma.h"

#include "frame/FormsRegistro.h"
#include "rma/TfmManRo1.h"

void registraRma()
{
    // One line per kind (TiposNota::registra) and per form (RegistraFormulario), as they come.
    // The packing-list editor until the packing-list list takes the command (a new packing list).
    RegistraFormulario(Comando::FAT020501, [](QWidget *p) { return new TfmManRo1(p); });
}
