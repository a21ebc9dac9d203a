#include "fiscalfiles/RegistroArquivosFiscais.h"

#include "fiscalfiles/TfmManSda.h"
#include "frame/FormsRegistro.h"

void registraArquivosFiscais()
{
    // One line per kind (TiposNota::registra) and per form (RegistraFormulario), as they come.
    RegistraFormulario(Comando::FAT030601, [](QWidget *p) { return new TfmManSda(EnvioContabil::Sentido::Saidas, p); });
    RegistraFormulario(Comando::FAT030602, [](QWidget *p) { return new TfmManSda(EnvioContabil::Sentido::Entradas, p); });
}
