/*
 * Runs a note's steps after the editor by building a CadeiaNota for the note's commercial type:
 * the two by-key calls use the Papel variant, while Executa takes the open editor's.
 */
#include "invoice/PassosNota.h"

#include "notes/CadeiaNota.h"
#include "invoice/TfmManNot.h"
#include "invoice/TiposComerciais.h"

namespace PassosNota {

bool ExecutaEmissao(const ChaveNota &chave, QWidget *parent)
{
    return CadeiaNota(tipoComercial(VarianteNota::Papel), chave).executa(PassoNota::Emissao, parent);
}

bool ExecutaVencimentos(const ChaveNota &chave, QWidget *parent)
{
    return CadeiaNota(tipoComercial(VarianteNota::Papel), chave).executa(PassoNota::Vencimentos, parent);
}

bool Executa(TfmManNot &editor)
{
    // The chain's own result is not used; emitida() on the editor tells whether the note was
    // issued.
    CadeiaNota(tipoComercial(editor.variante()), editor).executa(&editor);
    return editor.emitida();
}
}
