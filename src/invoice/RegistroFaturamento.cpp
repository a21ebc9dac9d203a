#include "invoice/RegistroFaturamento.h"

#include "frame/FormsRegistro.h"
#include "invoice/TfmManEne.h"
#include "invoice/TfmManLn2.h"
#include "invoice/TfmManLn5.h"
#include "invoice/TfmManLno.h"
#include "invoice/TfmManLn7_NFE.h"

void RegistraFormulariosFaturamento()
{
    // One line per form: RegistraFormulario(QStringLiteral("FAT0201.."), [](QWidget *p) { return new TfmMan...(p); });
    RegistraFormulario(QStringLiteral("FAT020101"), [](QWidget *p) { return new TfmManLno(p); });
    RegistraFormulario(QStringLiteral("FATCRIACAO_NFE"), [](QWidget *p) { return new TfmManLno(p, VarianteNota::NFe); });
    RegistraFormulario(QStringLiteral("FAT020104"), [](QWidget *p) { return new TfmManLn5(p); });
    RegistraFormulario(QStringLiteral("FAT02040103"), [](QWidget *p) { return new TfmManEne(p); });
    RegistraFormulario(QStringLiteral("FAT020102"), [](QWidget *p) { return new TfmManLn2(p); });
    RegistraFormulario(QStringLiteral("FATENVIO_NFE"), [](QWidget *p) { return new TfmManLn7_NFE(p); });
}
