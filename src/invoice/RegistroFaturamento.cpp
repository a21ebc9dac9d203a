#include "invoice/RegistroFaturamento.h"

#include "frame/FormsRegistro.h"
#include "invoice/TFrmEditNfe.h"
#include "invoice/TfmEditaNFeNotas.h"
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
    RegistraFormulario(Comando::FATCRIACAO_NFE, [](QWidget *p) { return new TfmManLno(p, VarianteNota::NFe); });
    RegistraFormulario(Comando::FAT020104, [](QWidget *p) { return new TfmManLn5(p); });
    RegistraFormulario(Comando::FAT02040103, [](QWidget *p) { return new TfmManEne(p); });
    RegistraFormulario(Comando::FAT020102, [](QWidget *p) { return new TfmManLn2(p); });
    // The NF-e data editor of the other-type and store-front notes, from their own lists.
    RegistraFormulario(Comando::FATEDITANFE_FG, [](QWidget *p) { return new TfmEditaNFeNotas(QStringLiteral("FG"), p); });
    RegistraFormulario(Comando::FATEDITANFE_LF, [](QWidget *p) { return new TfmEditaNFeNotas(QStringLiteral("LF"), p); });
}
