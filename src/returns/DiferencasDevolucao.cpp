#include "returns/DiferencasDevolucao.h"

const DiferencasDevolucao &diferencasDevolucao(VarianteNota variante)
{
    static const DiferencasDevolucao papel{VarianteNota::Papel,
                                           Comando::FAT02040101,
                                           "Itens devolvidos",
                                           "Notas fiscais (Comercial) - Itens devolvidos",
                                           true,
                                           false,
                                           "Cancelamento de Notas Fiscais",
                                           "Usuario Não Possui Acesso a Opcão."};
    static const DiferencasDevolucao nfe{VarianteNota::NFe,
                                         Comando::FATDITENS_NFE,
                                         "Notas fiscais (Comercial) - Itens devolvidos",
                                         "Notas fiscais (Comercial) - Itens devolvidos",
                                         false,
                                         true,
                                         "Cancelamento de Notas Fiscais",
                                         "Usuário não possui acesso a opcão."};
    return variante == VarianteNota::NFe ? nfe : papel;
}
