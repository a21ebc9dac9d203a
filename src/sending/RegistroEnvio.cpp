#include "sending/RegistroEnvio.h"

#include "frame/FormsRegistro.h"
#include "invoice/TFrmEditNfe.h"
#include "platform/db/Query.h"
#include "sending/TfmManLn7_NFE.h"
#include "sending/TfmManLn8_NFE.h"

void RegistraFormulariosEnvio()
{
    RegistraFormulario(Comando::FATENVIO_NFE, [](QWidget *p) { return new TfmManLn7_NFE(p); });
    RegistraFormulario(Comando::FATREIMPRIMIR_NFE, [](QWidget *p) { return new TfmManLn8_NFE(p); });
    // The NF-e data editor: the commercial notes from the send list.
    TfmManLn7_NFE::DefineEditor([](TfmManLn7_NFE &lista, const QString &modo) {
        const auto v = [&lista](const char *c) { return lista.FatPed->value(QString::fromLatin1(c)); };
        TFrmEditNfe editor(&lista);
        editor.EditaNFe(v("CODEMP").toInt(), lista.tipo(), v("DTERES").toDate(), modo, v("NUMRES").toInt(),
                        v("SEQLIB").toInt(), v("SEQFAT").toInt());
    });
}
