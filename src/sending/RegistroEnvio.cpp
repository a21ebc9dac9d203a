#include "sending/RegistroEnvio.h"

#include "frame/FormsRegistro.h"
#include "notes/TipoNota.h"
#include "invoice/TFrmEditNfe.h"
#include "platform/db/Query.h"
#include "sending/TfmControle_NFE.h"
#include "sending/TfmManLn7_NFE.h"
#include "sending/TfmManLn8_NFE.h"
#include "sending/TfmManLnRMA_NFE.h"

void RegistraFormulariosEnvio()
{
    RegistraFormulario(Comando::FATENVIO_NFE, [](QWidget *p) { return new TfmManLn7_NFE(p); });
    RegistraFormulario(Comando::FATREIMPRIMIR_NFE, [](QWidget *p) { return new TfmManLn8_NFE(p); });
    // The other-type notes' send list: their kind as its subsystem registered it.
    RegistraFormulario(Comando::FATOENVIO_NFE, [](QWidget *p) -> QWidget * {
        const TipoNota *t = TiposNota::busca(QStringLiteral("FG"), VarianteNota::NFe);
        return t ? new TfmManLn7_NFE(*t, p) : nullptr;
    });
    // The returns' entry NF-e send list: their kind as the returns registered it.
    RegistraFormulario(Comando::FATDENVIO_NFE, [](QWidget *p) -> QWidget * {
        const TipoNota *t = TiposNota::busca(QStringLiteral("FD"), VarianteNota::NFe);
        return t ? new TfmManLn7_NFE(*t, p) : nullptr;
    });
    // The follow-ups of the other-type and the return NF-e: their kinds as their subsystems
    // registered them.
    RegistraFormulario(Comando::FATOREIMPRIMIR_NFE, [](QWidget *p) -> QWidget * {
        const TipoNota *t = TiposNota::busca(QStringLiteral("FG"), VarianteNota::NFe);
        return t ? new TfmManLn8_NFE(*t, p) : nullptr;
    });
    RegistraFormulario(Comando::FATDREIMPRIMIR_NFE, [](QWidget *p) -> QWidget * {
        const TipoNota *t = TiposNota::busca(QStringLiteral("FD"), VarianteNota::NFe);
        return t ? new TfmManLn8_NFE(*t, p) : nullptr;
    });
    RegistraFormulario(Comando::CONTROLE_NFE, [](QWidget *p) { return new TfmControle_NFE(p); });
    // The RMA notes' send list: their send road's row as the RMA subsystem registered it.
    RegistraFormulario(Comando::FATRMASEFAZ, [](QWidget *p) -> QWidget * {
        const TipoNota *t = TiposNota::busca(QStringLiteral("CN"), VarianteNota::NFe);
        return t ? new TfmManLnRMA_NFE(*t, p) : nullptr;
    });
    // The NF-e data editor: the send list's current note, by its kind's key.
    TfmManLn7_NFE::DefineEditor([](TfmManLn7_NFE &lista, const QString &modo) {
        const ChaveNota c = lista.chaveAtual();
        TFrmEditNfe editor(&lista);
        editor.EditaNFe(c.codEmp, lista.tipo(), c.dteRes, modo, c.numRes, c.seqLib, c.seqFat);
    });
}
