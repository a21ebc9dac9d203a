#include "invoice/PassosNota.h"

#include "invoice/TfmManImp.h"
#include "invoice/TfmManVencimentos.h"

namespace PassosNota {

bool ExecutaEmissao(const ChaveFaturamento &chave, QWidget *parent)
{
    TfmManImp fm(chave, parent);
    fm.Executa();
    return fm.EmissaoConcluida;
}

bool Executa(const ChaveFaturamento &chave, QWidget *parent)
{
    TfmManNt3 fm(chave, parent);
    fm.Executa();
    return fm.EmissaoConcluida;
}
}
