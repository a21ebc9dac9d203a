#include "invoice/RegistroFaturamento.h"

#include "app/FormsRegistro.h"
#include "invoice/TfmManLno.h"

void RegistraFormulariosFaturamento()
{
    // One line per form: RegistraFormulario(QStringLiteral("FAT0201.."), [](QWidget *p) { return new TfmMan...(p); });
    RegistraFormulario(QStringLiteral("FAT020101"), [](QWidget *p) { return new TfmManLno(p); });
}
