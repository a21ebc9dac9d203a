#include "returns/RegistroDevolucoes.h"

#include "frame/FormsRegistro.h"
#include "returns/TfmManCre.h"
#include "returns/TfrmPerfilDevolucao.h"

void registraDevolucoes()
{
    // One line per kind (TiposNota::registra) and per form (RegistraFormulario), as they come.
    RegistraFormulario(Comando::FAT020402, [](QWidget *p) { return new TfmManCre(p); });
    RegistraFormulario(Comando::FAT020403, [](QWidget *p) { return new TfmManObs(p); });
    RegistraFormulario(Comando::FAT02030603, [](QWidget *p) { return new TfrmPerfilDevolucao(p); });
}
