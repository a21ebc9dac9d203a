#include "app/Inicializacao.h"
#include "app/RegistroApp.h"
#include "app/TraducaoErros.h"
#include "invoice/RegistroFaturamento.h"
#include "platform/widgets/Application.h"

int main(int argc, char **argv)
{
    Application app(argc, argv);
    InstalaTratamentoErros();
    InstalaEncerramentoPorSinal();
    // Each subsystem library registers the forms it builds under their command names.
    RegistraFormulariosApp();
    RegistraFormulariosFaturamento();
    if (IniciaPrograma(app.arguments()) != Inicio::Pronto || EncerramentoPedido()) {
        EncerraPrograma();
        return 1;
    }
    const int codigo = app.exec();
    EncerraPrograma();
    return codigo;
}
