#include "RegistroSubsistemas.h"
#include "frame/Inicializacao.h"
#include "platform/widgets/Application.h"
#include "services/TraducaoErros.h"

int main(int argc, char **argv)
{
    Application app(argc, argv);
    InstalaTratamentoErros();
    InstalaTraducaoQt();
    InstalaEncerramentoPorSinal();
    RegistraSubsistemas();
    // The engine starts and attaches on its thread once the login window is shown.
    if (IniciaPrograma(app.arguments()) != Inicio::Pronto || EncerramentoPedido()) {
        EncerraPrograma();
        return 1;
    }
    const int codigo = app.exec();
    EncerraPrograma();
    return codigo;
}
