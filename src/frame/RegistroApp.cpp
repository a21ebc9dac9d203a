/*
 * Ties two commands to factories, each call building a new form on the heap under the given
 * parent.
 */
#include "frame/RegistroApp.h"

#include "frame/FormsRegistro.h"
#include "frame/TfmManAce.h"
#include "frame/TfmManPar.h"

void RegistraFormulariosApp()
{
    RegistraFormulario(Comando::FAT0301, [](QWidget *parent) { return new TfmManAce(parent); });
    RegistraFormulario(Comando::FAT0303, [](QWidget *parent) { return new TfmManPar(parent); });
}
