/*
 * Holds the application's menu as one flat table, in which each row names its parent, and answers
 * lookups on it. Small builders turn short calls into rows of four kinds: submenus, commands,
 * separators and exits. The table is built once and shared, and the lookups hand out pointers into
 * it instead of copies. A row also carries a rule for how it reacts to the kind of company, paper
 * notes or NF-e, which the last function applies to visibility and enabled state supplied by the
 * caller.
 */
#include "frame/Comandos.h"

namespace {

using T = TipoItem;
using X = TrocaEmpresa;

// These name the values of a row's "hidden" and "disabled" flags, so visivel and hab are false.
// AplicaTrocaEmpresa has a parameter also called visivel with the opposite sense, where true means
// shown; do not carry a value from one to the other without negating it.
constexpr bool oculto = true;
constexpr bool visivel = false;
constexpr bool desab = true;
constexpr bool hab = false;

// A submenu always gets X::Nenhuma, so a change of company never alters the submenu itself, only
// rows inside it that have a rule.
ItemMenu submenu(const char *nome, const char *pai, const char *titulo, const char *dica, bool o = visivel,
                 bool d = hab)
{
    return {nome, pai, T::Submenu, titulo, dica, o, d, X::Nenhuma};
}

// The row's name comes from the Comando itself, so the two cannot drift apart. The company rule
// stands before the two flags: hiding a command that has no rule means writing X::Nenhuma first,
// as the FATEDITANFE_FG row does.
ItemMenu comando(Comando c, const char *pai, const char *titulo, const char *dica, X troca = X::Nenhuma,
                 bool o = visivel, bool d = hab)
{
    return {c.nome(), pai, T::Comando, titulo, dica, o, d, troca};
}

// Separators have names and rules too, so a line can come and go with the commands it sets apart:
// N28 follows the paper commands above it and N19 the NF-e commands above it.
ItemMenu separador(const char *nome, const char *pai, X troca = X::Nenhuma, bool o = visivel, bool d = hab)
{
    return {nome, pai, T::Separador, "", "", o, d, troca};
}

// Shared by the two exit rows, ABE0106 inside the first menu and ABE05 at the top level.
const char *const kSair = "Sair da Aplicação e Retornar ao Ambiente Operacional";

}

// The tree is held by parent names, with an empty parent for the top level: FAT02030801 leads to
// FAT020308, then FAT0203, then FAT02. Take the parent from its column and not from the digits of
// the name, for they can differ: FAT0309 sits under FAT0201. Each parent's row stands before its
// children's rows, which lets the tree be built in one pass; keep that order when adding rows.
const std::vector<ItemMenu> &TabelaComandos()
{
    // Built on the first call and constant from then on, so references and pointers to its rows
    // stay valid while the program runs normally.
    static const std::vector<ItemMenu> tabela = {
        submenu("FAT01", "", "&Arquivos", "Manutenções no Modulo de Cadastros do Sistema"),
        comando(Comando::FAT0104, "FAT01", "Textos Fiscais", "Manutenções no Arquivos de Textos Fiscais do Sistema"),
        separador("N9", "FAT01"),
        submenu("Regras1", "FAT01", "Regras", ""),
        comando(Comando::FAT0102, "Regras1", "Regra de IPI", "Manutenções no Arquivo de Regras de IPI do Sistema"),
        comando(Comando::FAT0103, "Regras1", "Regra de ICMS", "Manutenções no Arquivo de Regras de ICMS do Sistema"),
        comando(Comando::FAT0105, "Regras1", "&Padrão de Faturamento",
                "Manutenções no Arquivo de Padrões de Faturamento do Sistema"),
        comando(Comando::FAT0107, "Regras1", "Regras ICMS Substituição", ""),
        separador("N8", "FAT01"),
        {"ABE0106", "FAT01", T::Sair, "&Sair", kSair, visivel, hab, X::Nenhuma},

        submenu("FAT02", "", "&Movimentações", ""),
        submenu("FAT0201", "FAT02", "Notas Fiscais (Comercial)", ""),
        comando(Comando::FAT020101, "FAT0201", "Emissão", "", X::Papel),
        comando(Comando::FAT020102, "FAT0201", "Reimpressão", "", X::Papel),
        separador("N28", "FAT0201", X::Papel),
        comando(Comando::FATCRIACAO_NFE, "FAT0201", "Emissão da NF-e", "", X::NFe),
        comando(Comando::FATENVIO_NFE, "FAT0201", "Envio da NF-e à SEFAZ", "", X::NFe),
        comando(Comando::FATREIMPRIMIR_NFE, "FAT0201", "Reimpressão do DANFE", "", X::NFe),
        separador("N19", "FAT0201", X::NFe),
        comando(Comando::FAT020104, "FAT0201", "Duplicatas", ""),
        comando(Comando::FAT0309, "FAT0201", "Emissão de Boleto Bancário", ""),
        submenu("FAT0202", "FAT02", "Outros Tipos de Notas Fiscais", ""),
        comando(Comando::FAT020201, "FAT0202", "Emissão", "", X::PapelVisivel, oculto),
        separador("N30", "FAT0202", X::PapelVisivel, oculto),
        comando(Comando::FATOCRIACAO_NFE, "FAT0202", "Emissão da NF-e", "", X::NFeVisivel),
        comando(Comando::FATOENVIO_NFE, "FAT0202", "Envio da NF-e à SEFAZ", "", X::NFeVisivel),
        comando(Comando::FATOREIMPRIMIR_NFE, "FAT0202", "Reimpressão do DANFE", "", X::NFeVisivel),
        // The NF-e data of other-type and store notes, until their send lists open the editor:
        // commands the menu keeps hidden.
        comando(Comando::FATEDITANFE_FG, "FAT0202", "Dados da NF-e", "Editar os dados da NF-e de uma nota", X::Nenhuma,
                oculto),
        comando(Comando::FATEDITANFE_LF, "FAT0202", "Dados da NF-e (Loja)", "Editar os dados da NF-e de uma nota de loja",
                X::Nenhuma, oculto),
        comando(Comando::FAT020103, "FAT02", "Cancelamento", ""),
        separador("N4", "FAT02"),
        submenu("FAT0203", "FAT02", "Relatorios", ""),
        submenu("FAT020301", "FAT0203", "Notas Fiscais (Comercial)", "Notas Fiscais (Comercial)"),
        comando(Comando::FAT02030101, "FAT020301", "Resumo de Notas de Saidas - Sintetico",
                "Relação de Notas Fiscais de Saida - Sintetico"),
        comando(Comando::FAT02030102, "FAT020301", "Resumo de Notas Canceladas - Sintetico",
                "Resumo de Notas Canceladas - Sintetico"),
        separador("N16", "FAT020301"),
        comando(Comando::FAT02030103, "FAT020301", "Relação de Itens Faturados", "Relação de Itens Faturados"),
        separador("N12", "FAT0203"),
        submenu("FAT020302", "FAT0203", "Outros Tipos de Notas Fiscais", "Outros Tipos de Notas Fiscais"),
        comando(Comando::FAT02030201, "FAT020302", "Relação de Notas Fiscais Emitidas - Sintetico",
                "Relação de Notas Fiscais Emitidas (Sintetico)"),
        comando(Comando::FAT02030202, "FAT020302", "Relação de Notas Fiscais Canceladas - Sintetico",
                "Relação de Notas Fiscais Canceladas (Sintetico)"),
        separador("N10", "FAT0203"),
        comando(Comando::FAT020303, "FAT0203", "Custos", "Custos"),
        separador("N14", "FAT0203"),
        comando(Comando::FAT020305, "FAT0203", "Faturamento Diario", "Faturamento Diario"),
        separador("N18", "FAT0203"),
        submenu("FAT020306", "FAT0203", "Devoluções", "Devoluções"),
        comando(Comando::FAT02030601, "FAT020306", "Devoluções de Pedidos Realizadas no Periodo",
                "Devoluções de Pedidos Realizadas no Periodo"),
        comando(Comando::FAT02030602, "FAT020306", "Devoluções por Acertos Realizadas no Periodo",
                "Devoluções por Acertos Realizadas no Periodo"),
        comando(Comando::FAT02030603, "FAT020306", "Perfil de Devolução", ""),
        separador("N20", "FAT0203"),
        comando(Comando::FAT020307, "FAT0203", "Relação de Pedidos Faturados no Periodo",
                "Relação de Pedidos Faturados no Periodo"),
        separador("N21", "FAT0203"),
        submenu("FAT020308", "FAT0203", "Mapas", "Mapas"),
        comando(Comando::FAT02030803, "FAT020308", "IPI", "IPI"),
        comando(Comando::FAT02030801, "FAT020308", "ICMS", "ICMS"),
        comando(Comando::FAT02030802, "FAT020308", "Unidades da Federação", "Unidades da Federação"),
        separador("N17", "FAT020308"),
        comando(Comando::FAT02030804, "FAT020308", "Relação Analitica de Notas com Tributação de IPI",
                "Relação Analitica de Notas com Tributação de IPI"),
        separador("N22", "FAT0203"),
        comando(Comando::FAT020309, "FAT0203", "Minuta de Despacho", "Minuta de Despacho"),
        separador("N23", "FAT0203"),
        comando(Comando::FAT020310, "FAT0203", "Relação de Notas Fiscais Emitidas (Global)", ""),
        separador("N6", "FAT02"),
        submenu("FAT0204", "FAT02", "Devoluções", ""),
        submenu("FAT020401", "FAT0204", "Notas Fiscais", "Notas Fiscais"),
        comando(Comando::FAT02040101, "FAT020401", "Itens Devolvidos - NF em papel", "", X::PapelVisivel, oculto),
        comando(Comando::FAT02040102, "FAT020401", "Emissão da Nota Fiscal de Entrada",
                "Emissão da Nota Fiscal de Entrada dos Itens", X::PapelVisivel, oculto),
        comando(Comando::FAT02040103, "FAT020401", "Reimpressão da Nota Fiscal de Entrada",
                "Reimpressão da Nota Fiscal de Entrada dos Itens", X::PapelVisivel, oculto),
        separador("N31", "FAT020401", X::SempreVisivel, oculto, desab),
        comando(Comando::FAT02040104, "FAT020401", "Notas Emitidas pelo Cliente", "Notas Emitidas pelo Cliente",
                X::Nenhuma, oculto, desab),
        separador("N32", "FAT020401", X::Nenhuma, oculto, desab),
        comando(Comando::FATDITENS_NFE, "FAT020401", "&Itens Devolvidos - NF-e", "", X::NFeVisivel),
        comando(Comando::FATDCRIACAO_NFE, "FAT020401", "Emissão da NF-e", "Emissão da Nota Fiscal de Entrada dos Itens", X::OcultoNoPapel, oculto),
        // Shown to an NF-e company: without it a return's entry NF-e could never be sent.
        comando(Comando::FATDENVIO_NFE, "FAT020401", "Envio da NF-e de Entrada à Sefaz", "", X::OcultoNoPapel),
        // Its follow-up (DANFE reprint, status, XML, correction letter) beside it.
        comando(Comando::FATDREIMPRIMIR_NFE, "FAT020401", "Reimpressão do DANFE", "", X::OcultoNoPapel),
        separador("N7", "FAT0204"),
        comando(Comando::FAT020402, "FAT0204", "Devoluções por Acertos", "Devoluções por Acertos"),
        separador("N11", "FAT0204"),
        comando(Comando::FAT020403, "FAT0204", "Informações Adicionais ( Observações )",
                "Informações Adicionais ( Observações )"),
        separador("N15", "FAT0204"),
        comando(Comando::FAT020404, "FAT0204", "Romaneios", "Romaneios"),
        separador("N13", "FAT02"),
        submenu("FAT0205", "FAT02", "RMA", "RMA", oculto, desab),
        comando(Comando::FAT020501, "FAT0205", "Emissão de romaneio", "Emissão de romaneio"),
        separador("N27", "FAT0205"),
        comando(Comando::FAT020502, "FAT0205", "Emissão de nota fiscal", "Emissão de nota fiscal"),
        comando(Comando::FATRMASEFAZ, "FAT0205", "Envio da nota ao SEFAZ", "", X::NFeVisivel),
        comando(Comando::FAT020503, "FAT0205", "Reimpressão de nota fiscal", "Reimpressão de nota fiscal"),
        separador("N26", "FAT0205"),
        comando(Comando::FAT020504, "FAT0205", "Cancelamento de romaneio/nota fiscal emitida",
                "Cancelamento de romaneio/nota fiscal emitida"),
        separador("N2", "FAT0205"),
        submenu("FAT020505", "FAT0205", "Relatorios", "Relatorios"),
        comando(Comando::FAT02050501, "FAT020505", "Curva ABC de itens devolvidos", "Curva ABC de itens devolvidos"),
        comando(Comando::FAT02050502, "FAT020505", "Relação geral de estoque - RMA", "Relação geral de estoque - RMA"),
        comando(Comando::FAT02050503, "FAT020505", "Relação de romaneios pendentes", "Relação de romaneios pendentes"),
        comando(Comando::FAT02050504, "FAT020505", "Relação de itens devolvidos por cliente",
                "Relação de itens devolvidos por cliente"),
        separador("N24", "FAT02"),
        comando(Comando::CONTROLE_NFE, "FAT02", "Controle de NF-e", "", X::Nenhuma, oculto),
        comando(Comando::FAT0206, "FAT02", "Alterar Informações de Pedidos Faturados",
                "Alterar Informações de Pedidos Faturados", X::Nenhuma, oculto),

        submenu("FAT03", "", "Ma&nutenções", ""),
        comando(Comando::FAT0301, "FAT03", "&Acessos", "Manutenções nos Arquivos de Acessos do Sistema"),
        comando(Comando::FAT0303, "FAT03", "&Parametros", "Manutenções nos Parametros de Configuração do Sistema"),
        separador("N5", "FAT03"),
        submenu("FAT0306", "FAT03", "Envio de arquivos para a contabilidade", "Envio de arquivos para a contabilidade"),
        comando(Comando::FAT030601, "FAT0306", "Notas emitidas - Saidas", "Notas emitidas - Saida"),
        comando(Comando::FAT030602, "FAT0306", "Notas emitidas - Entradas", "Notas emitidas - Entradas"),
        separador("N3", "FAT03"),
        comando(Comando::FAT0307, "FAT03", "Sintegra", "Sintegra"),
        separador("N25", "FAT03"),
        comando(Comando::FAT0308, "FAT03", "Nota fiscal paulista", "Nota fiscal paulista"),

        {"ABE05", "", T::Sair, "&Sair", kSair, visivel, hab, X::Nenhuma},
    };
    return tabela;
}

// Made from the same macro list that names the commands, not from the menu table, so a command
// appears here whether or not it has a row there.
const std::vector<Comando> &TodosComandos()
{
// Turns each name of the list into one initializer, such as "Comando::FAT0104,". The comma left
// after the last one is allowed in a braced list.
#define QUARVEL_LISTA_COMANDO(n) Comando::n,
    static const std::vector<Comando> todos = {QUARVEL_COMANDOS(QUARVEL_LISTA_COMANDO)};
#undef QUARVEL_LISTA_COMANDO
    return todos;
}

// Finds a row of whatever kind, submenus and separators included. The comparison is exact as to
// case, and an unknown name gives nullptr, so callers must test the result. The row belongs to the
// table and must not be deleted.
const ItemMenu *ItemDoMenu(const QString &nome)
{
    for (const ItemMenu &i : TabelaComandos())
        if (nome == QLatin1String(i.nome))
            return &i;
    return nullptr;
}

// Keeps the table's order and includes commands declared hidden, such as FATEDITANFE_FG. The exit
// rows are left out because their type is Sair. The pointers refer to the shared table.
std::vector<const ItemMenu *> ComandosDoMenu()
{
    std::vector<const ItemMenu *> r;
    for (const ItemMenu &i : TabelaComandos())
        if (i.tipo == TipoItem::Comando)
            r.push_back(&i);
    return r;
}

// Both booleans are read-write: the caller fills them with the item's current state, and what the
// rule does not mention keeps that value. Only this item is considered, so a command made visible
// here may still sit under a hidden submenu, as FATRMASEFAZ does under FAT0205.
void AplicaTrocaEmpresa(const ItemMenu &item, bool empresaNFe, bool &visivel, bool &habilitado)
{
    // With no default branch, a rule without a case here leaves both values unchanged.
    switch (item.troca) {
    case X::Nenhuma:
        break;
    // Sets both values outright, whatever they were: for an NF-e company FAT020101 ends hidden and
    // disabled, and for a paper company shown and enabled.
    case X::Papel:
        visivel = habilitado = !empresaNFe;
        break;
    // Overrides the declared visibility but not the enabled state: FAT020201 is declared hidden,
    // yet a paper company sees it.
    case X::PapelVisivel:
        visivel = !empresaNFe;
        break;
    case X::NFe:
        visivel = habilitado = empresaNFe;
        break;
    case X::NFeVisivel:
        visivel = empresaNFe;
        break;
    // This rule can only hide. For an NF-e company the incoming value stands: FATDENVIO_NFE,
    // declared visible, is shown, while FATDCRIACAO_NFE, declared hidden, stays hidden for both
    // kinds. Start from the declared visibility on each change of company, since a false left by a
    // paper company would not be turned back here.
    case X::OcultoNoPapel:
        if (!empresaNFe)
            visivel = false;
        break;
    // Shows the row for both kinds of company without enabling it: N31, declared hidden and
    // disabled, becomes visible and keeps the enabled state it came with.
    case X::SempreVisivel:
        visivel = true;
        break;
    }
}
