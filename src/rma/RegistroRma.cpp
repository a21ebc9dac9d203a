#include "rma/RegistroRma.h"

#include "frame/FormsRegistro.h"
#include "rma/NotaRomaneio.h"
#include "rma/TfmManLro.h"
#include "rma/TfmManRom.h"

void registraRma()
{
    // One line per kind (TiposNota::registra) and per form (RegistraFormulario), as they come.
    NotaRomaneio::RegistraTipos();
    // The packing-list list takes the command; it opens the editor (TfmManRo1) for F3 and F4.
    RegistraFormulario(Comando::FAT020501, [](QWidget *p) { return new TfmManRom(p); });
    // The packing lists waiting for their note; F4 runs the note wizard (TfmManRo2 and its chain).
    RegistraFormulario(Comando::FAT020502, [](QWidget *p) { return new TfmManLro(p); });
}
