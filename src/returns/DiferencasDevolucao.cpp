#include "returns/DiferencasDevolucao.h"

const DiferencasDevolucao &diferencasDevolucao(VarianteNota variante)
{
    Q_UNUSED(variante);
    static const DiferencasDevolucao papel{VarianteNota::Papel, Comando::FAT02040101, "Itens devolvidos",
                                           "Notas fiscais (Comercial) - Itens devolvidos", true};
    return papel;
}
