/*
 * Describes a stock report as data: one insert-select copies the quantities and a chosen unit
 * value per company and item into the work table EstR02, and a second query joins the names to
 * those rows and works out the totals. erDeclara() writes both statements and the settings, and
 * declaracao() keeps its result for all callers. valorizacoes() is separate and supplies the texts
 * of the valuation choices. The value is fixed when the table is filled, so another choice needs a
 * new filling.
 */
#include "reports/EstoqueRma.h"

#include "platform/db/FiltroLista.h"
#include "reports/TfmRelatorioItens.h"

namespace {

const QString kErFormato = QStringLiteral("###,###,##0.00");

// Returns a fresh object by value; declaracao() is what makes it a single shared one.
RelatorioDeclarado erDeclara()
{
    using namespace TabelaLista;
    RelatorioDeclarado rel;
    rel.lista.filtros << FiltroCodigoEmpresa(QStringLiteral("CODEMP"), QStringLiteral("EdPsqApeEmp"),
                                             QStringLiteral("NomEmp"));
    // Appended after the company, so the item filters follow it in the list.
    rel.lista.filtros << TfmRelatorioItens::filtrosDeItens();

    TabelaTrabalho &t = rel.trabalho;
    t.tabela = QStringLiteral("EstR02");
    t.colunaChave = QStringLiteral("EstR02.SeqArq");
    // The Decode in the insert knows the numbers 0 to 8; another number, a null column or an item
    // without an EstIte row ends as value 0, and the item is still listed. The Cross Join reads
    // the parameter from the one-row table RDB$DATABASE, which gives it a type and a name without
    // multiplying rows. A stock row without its EstPro row is dropped by the inner join, and a
    // null or zero QtdRma by the last condition.
    FonteTrabalho f;
    // The RMA stock is what the returns put aside and the RMA notes take out, per company and
    // item (EstQte.QtdRma); the item row gives the value, by the chosen column's bound number, so
    // no column name comes from the form.
    f.insercao = QStringLiteral(
        "Insert Into EstR02 (SeqArq, CodEmp, CodClp, CodGru, CodSub, CodPro, Valor, QtdRma)"
        " Select :R_CHVTRB, EstQte.CodEmp, EstQte.CodClp, EstQte.CodGru, EstQte.CodSub, EstQte.CodPro,"
        " Coalesce(Decode(Sel.Valor, 0, EstIte.Vb1Ite, 1, EstIte.Vb2Ite, 2, EstIte.Vb3Ite, 3, EstIte.Vb4Ite,"
        " 4, EstIte.Vb5Ite, 5, EstIte.CstIte, 6, EstIte.VpfIte, 7, EstIte.VchIte, 8, EstIte.VcrIte), 0), EstQte.QtdRma"
        " From EstQte Join EstPro On EstPro.CodClp = EstQte.CodClp and EstPro.CodGru = EstQte.CodGru"
        " and EstPro.CodSub = EstQte.CodSub and EstPro.CodPro = EstQte.CodPro"
        " Left Join EstIte On EstIte.CodEmp = EstQte.CodEmp and EstIte.CodClp = EstQte.CodClp"
        " and EstIte.CodGru = EstQte.CodGru and EstIte.CodSub = EstQte.CodSub and EstIte.CodPro = EstQte.CodPro"
        " Cross Join (Select Cast(:R_VALOR as Integer) as Valor From RDB$DATABASE) Sel"
        " Where EstPro.FlbPro = ' ' and EstQte.QtdRma > 0");
    // The conditions apply while the table is filled, so these are columns of EstQte, the source,
    // and not of EstR02.
    f.colunas = {{"CODEMP", "EstQte.CodEmp"}, {"CODCLP", "EstQte.CodClp"}, {"CODGRU", "EstQte.CodGru"},
                 {"CODSUB", "EstQte.CodSub"}, {"CODPRO", "EstQte.CodPro"}};
    f.colunaEmpresa = QStringLiteral("EstQte.CodEmp");
    t.fontes << f;

    // The item code is joined from its four parts, as in 1-2.3.4. The total is rounded row by row
    // before it is summed, so the sum agrees with the lines shown: 3 pieces at 1.2345 make 3.7035,
    // shown and added as 3.70.
    rel.lista.colunas = {
        {"CODEMP", "Empresa", 6, "EstR02.CodEmp", {}},
        {"CODITE", "Código do Item", 16,
         "EstR02.CodClp || '-' || EstR02.CodGru || '.' || EstR02.CodSub || '.' || EstR02.CodPro as CodIte", {}},
        {"DSCPRO", "Descrição", 40, "EstPro.DscPro", {}},
        {"REFPRO", "Referência", 14, "EstPro.RefPro", {}},
        {"CODUNS", "Und", 4, "EstPro.CodUns", {}},
        {"VALOR", "Unitario", 12, "EstR02.Valor", QStringLiteral("###,###,##0.0000")},
        {"QTDRMA", "Qtde RMA", 10, "EstR02.QtdRma", {}},
        {"TOTAL", "Total Estoque", 14, "Round(EstR02.QtdRma * EstR02.Valor, 2) as Total", kErFormato},
    };
    rel.lista.outras = QStringList{"GerEmp.NomEmp", "EstGru.NomGru", "EstSub.NomSub"};
    // Company and the four item parts together tell one row of a filling from another.
    rel.lista.chave = QStringList{"EstR02.CodEmp", "EstR02.CodClp", "EstR02.CodGru", "EstR02.CodSub", "EstR02.CodPro"};
    // Left joins, so a row of the work table is listed even without its names. The group is
    // reached through the subgroup, so an item whose subgroup row is absent shows no group name
    // either. The condition 1 = 1 holds for each row and lets further text starting with "and"
    // follow.
    rel.lista.origem = QStringLiteral(
        " From EstR02 Left Join EstPro On EstPro.CodClp = EstR02.CodClp and EstPro.CodGru = EstR02.CodGru"
        " and EstPro.CodSub = EstR02.CodSub and EstPro.CodPro = EstR02.CodPro"
        " Left Join EstSub On EstSub.CodGru = EstPro.CodGru and EstSub.CodSub = EstPro.CodSub"
        " Left Join EstGru On EstGru.CodGru = EstSub.CodGru"
        " Left Join GerEmp On GerEmp.CodEmp = EstR02.CodEmp Where 1 = 1");
    rel.janela = QStringLiteral("Relação Geral de Estoque - RMA");
    rel.tituloLinhas = QStringLiteral("Itens Selecionados");
    rel.ordem = QStringLiteral("CODITE");
    rel.somas = QStringList{"TOTAL"};
    rel.nomeArquivo = QStringLiteral("EstR02");
    rel.nomeComData = true;
    rel.xmlComoEscrito = true;
    rel.colunasNoMenu = false;
    rel.f5Imprime = false;
    rel.unidade = QStringLiteral("item");
    rel.unidades = QStringLiteral("itens");
    rel.nomeConsulta = QStringLiteral("EstR02");
    rel.nomeGrade = QStringLiteral("grR02");
    rel.nomeSelecionar = QStringLiteral("bPesquisa");
    rel.nomeImprimir = QStringLiteral("bImprimir");
    rel.pagina.orientation = QPageLayout::Portrait;
    return rel;
}

} // namespace

namespace EstoqueRma {

const RelatorioDeclarado &declaracao()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const RelatorioDeclarado r = erDeclara();
    return r;
}

// Nine texts, as many as the numbers the Decode in erDeclara() knows; adding or removing a choice
// means changing both. Each call builds a new list that the caller owns.
QStringList valorizacoes()
{
    return {QStringLiteral("Tabela 1"),     QStringLiteral("Tabela 2"),        QStringLiteral("Tabela 3"),
            QStringLiteral("Tabela 4"),     QStringLiteral("Tabela 5"),        QStringLiteral("Último Preço"),
            QStringLiteral("Último Custo"), QStringLiteral("Custo Historico"), QStringLiteral("Custo Referencial")};
}

} // namespace EstoqueRma
