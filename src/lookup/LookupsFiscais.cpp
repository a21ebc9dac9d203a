// Fiscal code lookups: billing profiles, ICMS and IPI rules, origins, tax situations, FCP
// rules and states.

#include "lookup/DescricoesComuns.h"

using namespace Pesquisa;

namespace {
// Builds a box that shows one column of the row as Valor returns it, with no code and name joined
// together. CaixaColuna("EdCfop1", "C.F.O.P 1 :", "CodCf1"), for instance, gives a box with that
// name and label whose text is read from CodCf1. The column is looked up by name when the box
// function runs, so the compiler cannot notice a misspelt one, and each column passed here must
// also be in the select list of the lookup that uses the box.
Caixa CaixaColuna(const QString &nome, const QString &rotulo, const QString &coluna)
{
    // The column name is captured by value because the function outlives this call: coluna is a
    // reference, and the callers below pass temporaries that are gone by the time a row is shown.
    // Capturing it by reference would leave the box reading a destroyed string. Copying a QString
    // only shares its data, so the copy costs little. The three values fill Caixa in order: name,
    // label, text function.
    return {nome, rotulo, [coluna](Query &q) { return Valor(q, coluna); }};
}
// One mask for the rate columns of the ICMS and IPI lookups, so PerIcm and PerIpi are formatted
// alike. It goes in the fourth place of a column entry; the {} before it leaves the third, the
// heading, unset. Dropping that {} would put the mask where the heading belongs. Objects at this
// level are initialised in the order they are written, so keep this one above the definitions that
// copy it.
const QString kTaxa = QStringLiteral("###,###,##0.00");
} // namespace

// The lookups with a placeholder, :TipPfa here and :TipIcm and :TipIpi further down, need it bound
// before their query opens, and none of them sets abreNaCriacao. The four without parameters do
// set it. CodCf2 and ConSum are selected here for their boxes but are not among the results. In
// the ICMS query the left joins keep a rule that has no matching state or tax regime. In the IPI
// query coalesce(flgativo,1) counts a null flag as 1, so only rules holding some other value drop
// out.
PSQ_DEFINE(TfmPsqPfa, {
    .classe = QStringLiteral("TfmPsqPfa"), .entidade = QStringLiteral("Pfa"), .tabela = QStringLiteral("EstPfa"),
    .titulo = QStringLiteral("Padrões de Faturamentos"), .dicaEnter = QStringLiteral("Enter - Confirmar Padrão"),
    .tamanho = {676, 382},
    .sql = QStringLiteral("Select EstPfa.CodPfa, EstPfa.TipPfa, EstPfa.DscPfa, EstPfa.DsrPfa, EstPfa.CodCf1,\n"
                          "       EstPfa.CodCf2, EstPfa.IntFin, EstPfa.AtuEst, EstPfa.ConSum, EstPfa.ModPfa\n"
                          "From EstPfa\nWhere EstPfa.TipPfa = :TipPfa\nOrder by DscPfa"),
    .busca = Uma(QStringLiteral("DscPfa")),
    .colunas = {{QStringLiteral("DscPfa"), 70}, {QStringLiteral("CodPfa"), 21}},
    .ocultas = {QStringLiteral("CodCf2"), QStringLiteral("ConSum")},
    .resultados = {Txt("CodPfa"), Txt("CodCf1"), Txt("DscPfa"), Txt("AtuEst"), Txt("IntFin"), Txt("ModPfa")},
    .caixas = {CaixaColuna(QStringLiteral("EdCfop1"), QStringLiteral("C.F.O.P 1 :"), QStringLiteral("CodCf1")),
               CaixaColuna(QStringLiteral("EdIntFin"), QStringLiteral("Integra com o Financeiro ? :"),
                           QStringLiteral("IntFin")),
               CaixaColuna(QStringLiteral("EdConSum"), QStringLiteral("Para Consumo ? :"), QStringLiteral("ConSum")),
               CaixaColuna(QStringLiteral("EdCfop2"), QStringLiteral("C.F.O.P 2 :"), QStringLiteral("CodCf2")),
               CaixaColuna(QStringLiteral("EdAtuEst"), QStringLiteral("Atualiza Estoque ? :"), QStringLiteral("AtuEst")),
               CaixaColuna(QStringLiteral("EdModPfa"), QStringLiteral("Classificação ? :"), QStringLiteral("ModPfa"))},
    .caixasPorLinha = 3,
})

PSQ_DEFINE(TfmPsqIcms, {
    .classe = QStringLiteral("TfmPsqIcms"), .entidade = QStringLiteral("Icm"), .tabela = QStringLiteral("EstIcm"),
    .titulo = QStringLiteral("Regras de ICMS"), .dicaEnter = QStringLiteral("Enter - Confirmar Regra"),
    .dicaSair = QStringLiteral("Esc-Sair"), .layout = Layout::Compacto, .tamanho = {630, 270},
    .sql = QStringLiteral("Select EstIcm.NomIcm, EstIcm.CodIcm, EstIcm.TipIcm, EstIcm.PerIcm, EstIcm.CodSt1,\n"
                          "       EstIcm.CodSt2, EstIcm.ID_ESTICM, reg.nomregtrib, ufe.nomufe\n"
                          "From EstIcm\n"
                          "left join finufe ufe on ufe.sigufe = esticm.ufemitente\n"
                          "left join finregtrib reg on reg.numregtrib = esticm.codregtrib\n"
                          "Where EstIcm.TipIcm = :TipIcm\n"
                          "Order by EstIcm.NomIcm"),
    .busca = Uma(QStringLiteral("NomIcm")),
    .colunas = {{QStringLiteral("NomIcm"), 45}, {QStringLiteral("CodIcm"), 15}, {QStringLiteral("PerIcm"), 10, {}, kTaxa},
                {QStringLiteral("NOMREGTRIB"), 20}, {QStringLiteral("NOMUFE"), 20}},
    .resultados = {Txt("CodIcm"), Txt("NomIcm"), Txt("CodSt1"), Txt("CodSt2"), Dbl("PerIcm"), Int("Id_EstIcm")},
})

PSQ_DEFINE(TfmPsqIpi, {
    .classe = QStringLiteral("TfmPsqIpi"), .entidade = QStringLiteral("Ipi"), .tabela = QStringLiteral("EstIpi"),
    .titulo = QStringLiteral("Regras de IPI"), .dicaEnter = QStringLiteral("Enter - Confirmar Regra"),
    .dicaSair = QStringLiteral("Esc-Sair"), .layout = Layout::Compacto, .tamanho = {740, 270},
    .sql = QStringLiteral("Select EstIpi.CodIpi,\nEstIpi.TipIpi,\nEstIpi.NomIpi,\nEstIpi.PerIpi,\nEstIpi.ClsIpi\n"
                          "From EstIpi\n"
                          "Where coalesce(EstIpi.flgativo,1) = 1 and EstIpi.TipIpi = :TipIpi\n"
                          "Order by EstIpi.NomIpi"),
    .busca = Uma(QStringLiteral("ClsIpi")),
    .colunas = {{QStringLiteral("ClsIpi"), 20}, {QStringLiteral("NomIpi"), 50}, {QStringLiteral("CodIpi"), 20},
                {QStringLiteral("PerIpi"), 10, {}, kTaxa}},
    .resultados = {Txt("CodIpi"), Txt("NomIpi"), Dbl("PerIpi")},
})

PSQ_DEFINE(TfmPsqSt1, {
    .classe = QStringLiteral("TfmPsqSt1"), .entidade = QStringLiteral("St1"), .tabela = QStringLiteral("EstSt1"),
    .titulo = QStringLiteral("Origem do Produto"), .dicaEnter = QStringLiteral("Enter - Confirmar Classificação"),
    .dicaSair = QStringLiteral("Esc-Sair"), .tamanho = {664, 368},
    .sql = QStringLiteral("Select * From EstSt1\nOrder by CODST1"),
    .abreNaCriacao = true,
    .busca = Uma(QStringLiteral("NomSt1")),
    .colunas = {{QStringLiteral("CodSt1"), 1}, {QStringLiteral("NomSt1"), 250}},
    .resultados = {Txt("NomSt1"), Txt("CodSt1")},
    .pintaFundo = false,
})

PSQ_DEFINE(TfmPsqSt2, {
    .classe = QStringLiteral("TfmPsqSt2"), .entidade = QStringLiteral("St2"), .tabela = QStringLiteral("EstSt2"),
    .titulo = QStringLiteral("Situação Tributária 2"), .dicaEnter = QStringLiteral("Enter - Confirmar Situação"),
    .dicaSair = QStringLiteral("Esc-Sair"), .layout = Layout::Compacto, .tamanho = {640, 270},
    .sql = QStringLiteral("Select * From EstSt2\nOrder by NomSt2"),
    .abreNaCriacao = true,
    .busca = Uma(QStringLiteral("NomSt2")),
    .colunas = {{QStringLiteral("NomSt2"), 82}, {QStringLiteral("CodSt2"), 5}},
    .resultados = {Txt("CodSt2"), Txt("NomSt2")},
})

PSQ_DEFINE(TfmPsqFcp, {
    .classe = QStringLiteral("TfmPsqFcp"), .entidade = QStringLiteral("Str"), .tabela = QStringLiteral("REGRA_FCP"),
    .titulo = QStringLiteral("Fundo de Combate à Pobreza"), .dicaEnter = QStringLiteral("Enter - Confirmar Regra"),
    .dicaSair = QStringLiteral("Esc-Sair"), .layout = Layout::Compacto, .tamanho = {559, 271},
    .sql = QStringLiteral("Select * From REGRA_FCP\nOrder by ID_REGRA_FCP"),
    .abreNaCriacao = true,
    .busca = Uma(QStringLiteral("COD_REGRA_FCP")),
    .colunas = {{QStringLiteral("ID_REGRA_FCP"), 10}, {QStringLiteral("COD_REGRA_FCP"), 49},
                {QStringLiteral("TIP_FCP"), 15}},
    .resultados = {Txt("Id_Regra_Fcp")},
    .pintaFundo = false,
    .dicas = false,
})

PSQ_DEFINE(TfmPsqUfe, {
    .classe = QStringLiteral("TfmPsqUfe"), .entidade = QStringLiteral("Ufe"), .tabela = QStringLiteral("GerUfe"),
    .titulo = QStringLiteral("Unidades da Federação"), .dicaEnter = QStringLiteral("Enter - Confirmar Unidade"),
    .dicaSair = QStringLiteral("Esc-Sair"), .layout = Layout::Compacto, .tamanho = {577, 268},
    .sql = QStringLiteral("Select * From GerUfe\nOrder by NomUfe"),
    .abreNaCriacao = true,
    .busca = Uma(QStringLiteral("NomUfe")),
    .colunas = {{QStringLiteral("NomUfe"), 74}, {QStringLiteral("SigUfe"), 4}},
    .resultados = {Txt("SigUfe"), Txt("NomUfe")},
})
