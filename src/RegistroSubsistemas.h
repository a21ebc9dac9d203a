#pragma once

// What the program registers before its start-up, in one place: the program itself and the
// start-up benchmark's children start the same way.

#include "cancellation/CancelamentoNota.h"
#include "cancellation/RegistroCancelamento.h"
#include "fiscalfiles/RegistroArquivosFiscais.h"
#include "frame/RegistroApp.h"
#include "invoice/RegistroFaturamento.h"
#include "othernotes/RegistroOutrasNotas.h"
#include "reports/RegistroRelatorios.h"
#include "returns/RegistroDevolucoes.h"
#include "rma/RegistroRma.h"
#include "sending/EnvioServicoNFe.h"
#include "sending/RegistroEnvio.h"

/// Each subsystem library registers the forms it builds under their command names, and its note
/// kinds.
inline void RegistraSubsistemas()
{
    RegistraFormulariosApp();
    RegistraFormulariosFaturamento();
    // The other families' kinds beside the commercial ones, before the send road is opened.
    registraOutrasNotas();
    registraDevolucoes();
    registraRma();
    registraCancelamento();
    registraArquivosFiscais();
    registraRelatorios();
    RegistraFormulariosEnvio();
    // The cancellation asks the NF-e service through the send road's sender.
    CancelamentoNota::defineServico(&EnvioServicoNFe::envia);
}
