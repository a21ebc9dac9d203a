/*
 * Ties the invoicing commands to factories that build their forms on demand, each given its parent
 * widget, after the commercial note types have been registered.
 */
#include "invoice/RegistroFaturamento.h"

#include "frame/FormsRegistro.h"
#include "invoice/TfmManEne.h"
#include "invoice/TfmManLn2.h"
#include "invoice/TfmManLn5.h"
#include "invoice/TfmManLno.h"
#include "invoice/TiposComerciais.h"
#include "platform/db/Query.h"

void RegistraFormulariosFaturamento()
{
    registraTiposComerciais();
    // One line per form: RegistraFormulario(Comando::FAT0201.., [](QWidget *p) { return new TfmMan...(p); });
    RegistraFormulario(Comando::FAT020101, [](QWidget *p) { return new TfmManLno(p); });
    // The same form class as FAT020101 serves here; only the VarianteNota::NFe argument makes it
    // the NFe one.
    RegistraFormulario(Comando::FATCRIACAO_NFE, [](QWidget *p) { return new TfmManLno(p, VarianteNota::NFe); });
    RegistraFormulario(Comando::FAT020104, [](QWidget *p) { return new TfmManLn5(p); });
    RegistraFormulario(Comando::FAT02040103, [](QWidget *p) { return new TfmManEne(p); });
    RegistraFormulario(Comando::FAT020102, [](QWidget *p) { return new TfmManLn2(p); });
}
