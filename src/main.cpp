#include "frame/Inicializacao.h"
#include "frame/RegistroApp.h"
#include "invoice/RegistroFaturamento.h"
#include "sending/RegistroEnvio.h"
#include "platform/widgets/Application.h"
#include "services/TraducaoErros.h"

int main(int argc, char **argv)
{
    Application app(argc, argv);
    InstalaTratamentoErros();
    InstalaTraducaoQt();
    InstalaEncerramentoPorSinal();
    // Each subsystem library registers the forms it builds under their command names.
    RegistraFormulariosApp();
    RegistraFormulariosFaturamento();
    RegistraFormulariosEnvio();
    if (IniciaPrograma(app.arguments()) != Inicio::Pronto || EncerramentoPedido()) {
        EncerraPrograma();
        return 1;
    }
    const int codigo = app.exec();
    EncerraPrograma();
    return codigo;
}
