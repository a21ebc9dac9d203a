#include "rma/RegistroRma.h"

#include "frame/FormsRegistro.h"
#include "rma/TfmManDep.h"
#include "rma/TfmManLr2.h"
#include "rma/TfmManLro.h"
#include "rma/TfmManRom.h"

void registraRma()
{
    // One line per kind (TiposNota::registra) and per form (RegistraFormulario), as they come.
    // The note of a packing list is the kind NotaRomaneio::Tipo, which its wizard runs directly;
    // it is not registered here, so that the NF-e send road's own row of the family (tag "CM")
    // is the one the send finds.
    // The packing-list list takes the command; it opens the editor (TfmManRo1) for F3 and F4.
    RegistraFormulario(Comando::FAT020501, [](QWidget *p) { return new TfmManRom(p); });
    // The packing lists waiting for their note; F4 runs the note wizard (TfmManRo2 and its chain).
    RegistraFormulario(Comando::FAT020502, [](QWidget *p) { return new TfmManLro(p); });
    // The sent notes' DANFE again, and the cancellation of the issued notes.
    RegistraFormulario(Comando::FAT020503, [](QWidget *p) { return new TfmManLr2(p); });
    RegistraFormulario(Comando::FAT020504, [](QWidget *p) { return new TfmManLr3(p); });
    // The returns of order releases.
    RegistraFormulario(Comando::FAT020404, [](QWidget *p) { return new TfmManDep(p); });
}
