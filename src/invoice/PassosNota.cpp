#include "invoice/PassosNota.h"

#include "invoice/CadeiaNota.h"
#include "invoice/TfmManNot.h"

namespace PassosNota {

bool ExecutaEmissao(const ChaveFaturamento &chave, QWidget *parent)
{
    return CadeiaNota(VarianteNota::Papel, chave).executa(PassoNota::Emissao, parent);
}

bool ExecutaVencimentos(const ChaveFaturamento &chave, QWidget *parent)
{
    return CadeiaNota(VarianteNota::Papel, chave).executa(PassoNota::Vencimentos, parent);
}

bool Executa(TfmManNot &editor)
{
    CadeiaNota(editor).executa(&editor);
    return editor.emitida();
}
}
