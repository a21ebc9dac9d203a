// Item classification lookups: groups, subgroups, classes, types, categories, brands, units
// and a client's own item codes.

#include "lookup/DescricoesComuns.h"

using namespace Pesquisa;

// Groups, subgroups and classifications are listed only if some row in EstPro uses them; types,
// categories, brands and units are listed whether used or not. In the subquery a bare CodGru means
// EstPro's own column, so the outer one must keep its EstGru prefix: without it the column would
// be compared with itself and nearly any item would let every group through. Subgroups are tested
// on the pair, so subgroup 02 of group 10 stays only if an item has both codes. TfmPsqCpr has no
// Order by, because a condition appended after one would be invalid SQL.
PSQ_DEFINE(TfmPsqGru, {
    .classe = QStringLiteral("TfmPsqGru"), .entidade = QStringLiteral("Pro"), .tabela = QStringLiteral("EstGru"),
    .titulo = QStringLiteral("Grupos"), .dicaEnter = QStringLiteral("Enter - Confirmar Grupo"),
    .layout = Layout::Compacto, .tamanho = {577, 270},
    .sql = QStringLiteral("Select NomGru,CodGru From EstGru\n"
                          "Where Exists(Select * From EstPro Where CodGru = EstGru.CodGru)\n"
                          "Order by NomGru"),
    .abreNaCriacao = true,
    .busca = Uma(QStringLiteral("NomGru")),
    .colunas = {{QStringLiteral("NomGru"), 73}, {QStringLiteral("CodGru"), 5}},
    .resultados = {Txt("CodGru"), Txt("NomGru")},
})

// The join names both tables' CodGru: the select list says whose it takes.
PSQ_DEFINE(TfmPsqSub, {
    .classe = QStringLiteral("TfmPsqSub"), .entidade = QStringLiteral("Sub"), .tabela = QStringLiteral("EstSub"),
    .titulo = QStringLiteral("Sub-Grupos"), .dicaEnter = QStringLiteral("Enter - Confirmar Sub-Grupo"),
    .layout = Layout::Compacto, .tamanho = {626, 289},
    .sql = QStringLiteral("Select EstSub.CodGru,EstSub.NomSub,EstSub.CodSub,EstGru.NomGru\n"
                          "From EstSub INNER JOIN EstGru ON (EstSub.CodGru = EstGru.CodGru)\n"
                          "Where exists(Select * From EstPro Where CodGru = EstSub.CodGru\n"
                          "and CodSub = EstSub.CodSub)\n"
                          "Order by NomSub"),
    .busca = Uma(QStringLiteral("NomSub")),
    .colunas = {{QStringLiteral("NomSub"), 77}, {QStringLiteral("CodSub"), 8}},
    .resultados = {Txt("CodGru"), Txt("CodSub"), Txt("NomGru"), Txt("NomSub")},
    .caixas = {{QStringLiteral("EdNomGru"), QStringLiteral("Grupo :"),
                [](Query &q) {
                    // For group "10" named "Parafusos" the box reads "10 - Parafusos". There is no
                    // test for a blank code as there is in the branch box of the bank lookups, so
                    // empty values leave just the separator. The inner join means that a listed
                    // subgroup always has its group row, hence NomGru comes from a real match and
                    // not from an unmatched join. Both columns must stay in the select list even
                    // though the grid shows neither, since this function and the results read them
                    // by name. The function captures nothing and works only from the row q stands
                    // on when it is called.
                    return Valor(q, QStringLiteral("CodGru")) + QStringLiteral(" - ") + Valor(q, QStringLiteral("NomGru"));
                }}},
})

PSQ_DEFINE(TfmPsqClp, {
    .classe = QStringLiteral("TfmPsqClp"), .entidade = QStringLiteral("Clp"), .tabela = QStringLiteral("EstClp"),
    .titulo = QStringLiteral("Classificações"), .dicaEnter = QStringLiteral("Enter - Confirmar Classificação"),
    .dicaSair = QStringLiteral("Esc-Sair"), .layout = Layout::Compacto, .tamanho = {577, 331},
    .sql = QStringLiteral("Select * From EstClp\nWhere Exists(Select * From EstPro Where CodClp = EstClp.CodClp)\n"
                          "Order by NomClp"),
    .abreNaCriacao = true,
    .busca = Uma(QStringLiteral("NomClp")),
    .colunas = {{QStringLiteral("NomClp"), 77}, {QStringLiteral("CodClp"), 1}},
    .resultados = {Txt("CodClp"), Txt("NomClp")},
})

PSQ_DEFINE(TfmPsqTip, {
    .classe = QStringLiteral("TfmPsqTip"), .entidade = QStringLiteral("Tip"), .tabela = QStringLiteral("EstTip"),
    .titulo = QStringLiteral("Tipos"), .dicaEnter = QStringLiteral("Enter - Confirmar Tipo"), .tamanho = {668, 363},
    .sql = QStringLiteral("Select * From EstTip\nOrder by NomTip"),
    .busca = Uma(QStringLiteral("NomTip")),
    .colunas = {{QStringLiteral("NomTip"), 81}, {QStringLiteral("CodTip"), 10}},
    .resultados = {Txt("NomTip"), Int("CodTip")},
})

PSQ_DEFINE(TfmPsqCat, {
    .classe = QStringLiteral("TfmPsqCat"), .entidade = QStringLiteral("Cat"), .tabela = QStringLiteral("EstCat"),
    .titulo = QStringLiteral("Categoria de Itens"), .dicaEnter = QStringLiteral("Enter - Confirmar Categoria"),
    .dicaSair = QStringLiteral("Esc-Sair"), .tamanho = {668, 362},
    .sql = QStringLiteral("Select * From EstCat\nOrder by NomCat"),
    .abreNaCriacao = true,
    .busca = Uma(QStringLiteral("NomCat")),
    .colunas = {{QStringLiteral("NomCat"), 81}, {QStringLiteral("CodCat"), 10}},
    .resultados = {Txt("NomCat"), Int("CodCat")},
})

// "where 1=1" lets the caller append every condition with AND.
PSQ_DEFINE(TfmPsqCpr, {
    .classe = QStringLiteral("TfmPsqCpr"), .entidade = QStringLiteral("Cat"), .tabela = QStringLiteral("EstCat"),
    .titulo = QStringLiteral("Categorias"), .dicaEnter = QStringLiteral("Enter - Confirmar Categoria"),
    .tamanho = {668, 365},
    .sql = QStringLiteral("Select * From EstCat\nwhere 1=1"),
    .busca = Uma(QStringLiteral("NomCat")),
    .colunas = {{QStringLiteral("NomCat"), 81}, {QStringLiteral("CodCat"), 10}},
    .resultados = {Txt("NomCat"), Int("CodCat")},
    .pintaFundo = false,
})

PSQ_DEFINE(TfmPsqMrc, {
    .classe = QStringLiteral("TfmPsqMrc"), .entidade = QStringLiteral("Mrc"), .tabela = QStringLiteral("EstMrc"),
    .titulo = QStringLiteral("Marcas"), .dicaEnter = QStringLiteral("Enter - Confirmar Marca"), .tamanho = {668, 365},
    .sql = QStringLiteral("Select * From EstMrc\nOrder by NomMrc"),
    .busca = Uma(QStringLiteral("NomMrc")),
    .colunas = {{QStringLiteral("NomMrc"), 81}, {QStringLiteral("CodMrc"), 10}},
    .resultados = {Txt("NomMrc"), Int("CodMrc")},
})

PSQ_DEFINE(TfmPsqUnd, {
    .classe = QStringLiteral("TfmPsqUnd"), .entidade = QStringLiteral("Und"), .tabela = QStringLiteral("EstUnd"),
    .titulo = QStringLiteral("Unidades de Medidas"), .dicaEnter = QStringLiteral("Enter - Confirmar Unidade"),
    .dicaSair = QStringLiteral("Esc-Sair"), .layout = Layout::Compacto, .tamanho = {577, 269},
    .sql = QStringLiteral("Select * From EstUnd\nOrder by NomUnd"),
    .abreNaCriacao = true,
    .busca = Uma(QStringLiteral("NomUnd")),
    .colunas = {{QStringLiteral("NomUnd"), 74}, {QStringLiteral("CodUnd"), 4}},
    .resultados = {Txt("CodUnd"), Txt("NomUnd")},
})

// The box names the item the client's code stands for: "code - group.subgroup.item".
PSQ_DEFINE(TfmPsqIteCli, {
    .classe = QStringLiteral("TfmPsqIteCli"), .entidade = QStringLiteral("Sub"), .tabela = QStringLiteral("PEDICL"),
    .titulo = QStringLiteral("Item Por Cliente"), .dicaEnter = QStringLiteral("Enter - Confirmar Sub-Grupo"),
    .layout = Layout::Compacto, .tamanho = {626, 332},
    .sql = QStringLiteral("select pedicl.codicl, pedicl.codclp, pedicl.codgru, pedicl.codsub, pedicl.codpro from pedicl"),
    .busca = Uma(QStringLiteral("CODICL")),
    .colunas = {{QStringLiteral("CODICL"), 30, QStringLiteral("Item Cliente")},
                {QStringLiteral("CodClp"), 5, QStringLiteral("CLP")},
                {QStringLiteral("CodGru"), 10, QStringLiteral("Grupo")},
                {QStringLiteral("CodSub"), 15, QStringLiteral("Subgrupo")},
                {QStringLiteral("CodPro"), 20, QStringLiteral("Produto")}},
    .resultados = {Txt("CodGru"), Txt("CodSub"), Txt("CodPro"), Txt("CodClp")},
    .caixas = {{QStringLiteral("EdNomGru"), QStringLiteral("Código do Item :"),
                [](Query &q) {
                    // With client code "ABC", group "01", subgroup "02" and item "0003" the box
                    // reads "ABC - 01.02.0003". CodClp is left out of this text, so two rows that
                    // differ only in classification look the same here; the grid column CLP tells
                    // them apart. The results do include CodClp with the other three codes, which
                    // together form the same four-part key that the barcode search returns. CODICL
                    // is shown and searched but not handed back, so a caller that needs the
                    // client's own code must add it to the results. The query has no Order by, so
                    // the row order is not guaranteed.
                    return Valor(q, QStringLiteral("CODICL")) + QStringLiteral(" - ") + Valor(q, QStringLiteral("CodGru"))
                           + QLatin1Char('.') + Valor(q, QStringLiteral("CodSub")) + QLatin1Char('.')
                           + Valor(q, QStringLiteral("CodPro"));
                }}},
})
