/*
 * Ties each command to a small factory for its window, so that a form is built when the factory is
 * called, with the parent it is handed, and not while the commands are being registered.
 */
#include "fiscalfiles/RegistroArquivosFiscais.h"

#include "fiscalfiles/TfmManIcm.h"
#include "fiscalfiles/TfmManIpi.h"
#include "fiscalfiles/TfmManNfp.h"
#include "fiscalfiles/TfmManPfa_GERAL.h"
#include "fiscalfiles/TfmManSda.h"
#include "fiscalfiles/TfmManSin.h"
#include "fiscalfiles/TfmManStr2.h"
#include "fiscalfiles/TfmManTxf.h"
#include "frame/FormsRegistro.h"

void registraArquivosFiscais()
{
    // One line per kind (TiposNota::registra) and per form (RegistraFormulario), as they come.
    RegistraFormulario(Comando::FAT0102, [](QWidget *p) { return new regras::TfmManIpi(p); });
    RegistraFormulario(Comando::FAT0103, [](QWidget *p) { return new regras::TfmManIcm(p); });
    RegistraFormulario(Comando::FAT0104, [](QWidget *p) { return new regras::TfmManTxf(p); });
    RegistraFormulario(Comando::FAT0105, [](QWidget *p) { return new regras::TfmManPfa_GERAL(p); });
    RegistraFormulario(Comando::FAT0107, [](QWidget *p) { return new regras::TfmManStr2(p); });
    RegistraFormulario(Comando::FAT0307, [](QWidget *p) { return new TfmManSin(p); });
    RegistraFormulario(Comando::FAT0308, [](QWidget *p) { return new TfmManNfp(p); });
    // These two commands share one form class. The Sentido argument is all that separates the
    // window for Saidas from the one for Entradas, so a change in TfmManSda reaches both.
    RegistraFormulario(Comando::FAT030601, [](QWidget *p) { return new TfmManSda(EnvioContabil::Sentido::Saidas, p); });
    RegistraFormulario(Comando::FAT030602, [](QWidget *p) { return new TfmManSda(EnvioContabil::Sentido::Entradas, p); });
}
