#include "cancellation/RegistroCancelamento.h"

#include "cancellation/TfmManLn3.h"
#include "cancellation/TfmManLn6.h"
#include "cancellation/TfmManLn7.h"
#include "cancellation/TfmManRes.h"
#include "frame/FormsRegistro.h"
#include "notes/TipoNota.h"
#include "services/SocketNFe.h"

void registraCancelamento()
{
    // One line per kind (TiposNota::registra) and per form (RegistraFormulario), as they come.
    RegistraFormulario(Comando::FAT020309, [](QWidget *p) { return new TfmManLn6(p); });
    RegistraFormulario(Comando::FAT0206, [](QWidget *p) { return new TfmManRes(p); });
    RegistraFormulario(Comando::FAT0309, [](QWidget *p) { return new TfmManLn7(p); });
    RegistraFormulario(Comando::FAT020103, [](QWidget *p) { return new TfmManLn3(p); });
    // The NF-e service's answers to the cancellations it was asked.
    for (const TipoNota *t : TiposNota::todos())
        if (t->variante == VarianteNota::NFe && !t->servicoCancelamento.isEmpty()) {
            const QString servico = t->servicoCancelamento;
            RegistraRetornoNFe(servico, [servico](const CamposNFe &c) { TfmManLn3::RetornoServico(servico, c.texto); });
        }
}
