#include "reports/RegistroRelatorios.h"

#include "frame/FormsRegistro.h"
#include "reports/TfmFatR06.h"
#include "reports/TfmFatR15.h"

void registraRelatorios()
{
    // One line per kind (TiposNota::registra) and per form (RegistraFormulario), as they come.
    RegistraFormulario(Comando::FAT020303, [](QWidget *p) { return new TfmFatR06(p); });
    RegistraFormulario(Comando::FAT020310, [](QWidget *p) { return new TfmFatR15(p); });
}
