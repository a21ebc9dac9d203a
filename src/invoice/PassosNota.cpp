#include "invoice/PassosNota.h"

#include "invoice/TfmManImp.h"

namespace PassosNota {

bool ExecutaEmissao(const ChaveFaturamento &chave, QWidget *parent)
{
    TfmManImp fm(chave, parent);
    fm.Executa();
    return fm.EmissaoConcluida;
}

bool Executa(const ChaveFaturamento &chave, QWidget *parent)
{
    return ExecutaEmissao(chave, parent);
}
}
