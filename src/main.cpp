#include "frame/Inicializacao.h"
#include "frame/RegistroApp.h"
#include "cancellation/CancelamentoNota.h"
#include "cancellation/RegistroCancelamento.h"
#include "fiscalfiles/RegistroArquivosFiscais.h"
#include "invoice/RegistroFaturamento.h"
#include "othernotes/RegistroOutrasNotas.h"
#include "reports/RegistroRelatorios.h"
#include "returns/RegistroDevolucoes.h"
#include "rma/RegistroRma.h"
#include "sending/EnvioServicoNFe.h"
#include "sending/RegistroEnvio.h"
#include "platform/widgets/Application.h"
#include "services/TraducaoErros.h"

int main(int argc, char **argv)
{
    Application app(argc, argv);
    InstalaTratamentoErros();
    InstalaTraducaoQt();
    InstalaEncerramentoPorSinal();
    // The engine starts and attaches on its thread while the forms register and the windows
    // are built.
    IniciaMotorDoBanco();
    // Each subsystem library registers the forms it builds under their command names.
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
    if (IniciaPrograma(app.arguments()) != Inicio::Pronto || EncerramentoPedido()) {
        EncerraPrograma();
        return 1;
    }
    const int codigo = app.exec();
    EncerraPrograma();
    return codigo;
}
