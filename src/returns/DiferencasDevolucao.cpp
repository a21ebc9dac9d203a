/*
 * Holds what sets the paper and NF-e variants of the returned-items form apart, as two constant
 * records, so the form can read its differences instead of testing the variant. They differ in
 * command, first title, flags and the wording of messages.
 */
#include "returns/DiferencasDevolucao.h"

// Both records are built on first use and last until the program ends, so the reference may be
// kept.
const DiferencasDevolucao &diferencasDevolucao(VarianteNota variante)
{
    // Values are matched to fields by position: keep both lists in the struct's order, above all
    // the neighbouring flags and texts, which could be swapped without a compile error.
    static const DiferencasDevolucao papel{VarianteNota::Papel,
                                           Comando::FAT02040101,
                                           "Itens devolvidos",
                                           "Notas fiscais (Comercial) - Itens devolvidos",
                                           true,
                                           false,
                                           "Cancelamento de Notas Fiscais",
                                           "Usuario Não Possui Acesso a Opcão.",
                                           "Operação não Pode ser Realizada. Devolução já Cancelada.",
                                           "Confirma a Exclusão do Processo de Devolução ?",
                                           false};
    static const DiferencasDevolucao nfe{VarianteNota::NFe,
                                         Comando::FATDITENS_NFE,
                                         "Notas fiscais (Comercial) - Itens devolvidos",
                                         "Notas fiscais (Comercial) - Itens devolvidos",
                                         false,
                                         true,
                                         "Cancelamento de Notas Fiscais",
                                         "Usuário não possui acesso a opcão.",
                                         "Operação não pode ser realizada. Devolução já cancelada.",
                                         "Confirma a exclusão do processo de devolução ?",
                                         true};
    // Any variant other than NFe gets the paper record.
    return variante == VarianteNota::NFe ? nfe : papel;
}
