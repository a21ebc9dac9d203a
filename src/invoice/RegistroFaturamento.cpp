#include "invoice/RegistroFaturamento.h"

#include "app/FormsRegistro.h"
#include "invoice/TfmManLn2.h"

void RegistraFormulariosFaturamento()
{
    // One line per form: RegistraFormulario(QStringLiteral("FAT0201.."), [](QWidget *p) { return new TfmMan...(p); });
    RegistraFormulario(QStringLiteral("FAT020102"), [](QWidget *p) { return new TfmManLn2(p); });
}
