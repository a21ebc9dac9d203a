#include "app/Inicializacao.h"
#include "app/TraducaoErros.h"
#include "platform/widgets/Application.h"

int main(int argc, char **argv)
{
    Application app(argc, argv);
    InstalaTratamentoErros();
    InstalaEncerramentoPorSinal();
    if (IniciaPrograma(app.arguments()) != Inicio::Pronto || EncerramentoPedido()) {
        EncerraPrograma();
        return 1;
    }
    const int codigo = app.exec();
    EncerraPrograma();
    return codigo;
}
