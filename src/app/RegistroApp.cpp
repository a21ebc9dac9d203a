/*
 * Registers the factories that build the forms of codes FAT0301 and FAT0303 under a parent given
 * later.
 */
#include "app/RegistroApp.h"

#include "app/FormsRegistro.h"
#include "app/TfmManAce.h"
#include "app/TfmManPar.h"

void RegistraFormulariosApp()
{
    RegistraFormulario(QStringLiteral("FAT0301"), [](QWidget *parent) { return new TfmManAce(parent); });
    RegistraFormulario(QStringLiteral("FAT0303"), [](QWidget *parent) { return new TfmManPar(parent); });
}
