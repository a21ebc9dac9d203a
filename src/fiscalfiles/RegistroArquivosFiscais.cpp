#include "fiscalfiles/RegistroArquivosFiscais.h"

#include "fiscalfiles/TfmManNfp.h"
#include "fiscalfiles/TfmManSin.h"
#include "frame/FormsRegistro.h"

void registraArquivosFiscais()
{
    // One line per kind (TiposNota::registra) and per form (RegistraFormulario), as they come.
    RegistraFormulario(Comando::FAT0307, [](QWidget *p) { return new TfmManSin(p); });
    RegistraFormulario(Comando::FAT0308, [](QWidget *p) { return new TfmManNfp(p); });
}
