#include "invoice/RegistroFaturamento.h"

#include "app/FormsRegistro.h"

void RegistraFormulariosFaturamento()
{
    // One line per form: RegistraFormulario(QStringLiteral("FAT0201.."), [](QWidget *p) { return new TfmMan...(p); });
}
