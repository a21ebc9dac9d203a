/*
 * Defines the program-wide variables and puts them back to their initial values, except the two
 * pointers, which LimpaGlobais leaves as they are.
 */
#include "services/Globais.h"

TfmManGDB *fmManGDB = nullptr;
TfmManPri *fmManPri = nullptr;

QString gDireitos;
int gTelaBloqueada = 0;

QString gSenhaBanco;
QString gServidor;
QString gSufixoTitulo;
QString gLoginTxtLido;

void LimpaGlobais()
{
    ContextoAtual() = ContextoLogin{};
    gDireitos.clear();
    gTelaBloqueada = 0;
    gSenhaBanco.clear();
    gServidor.clear();
    gSufixoTitulo.clear();
    gLoginTxtLido.clear();
}
