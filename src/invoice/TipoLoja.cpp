/*
 * Builds the descriptor row of the store-front notes: identity, tables, key columns, and the query
 * pieces from which the data editor lists its notes. The row is filled once, on first request, and
 * then shared. It holds the address of a reader that hands the same row back to the NF-e loader,
 * so data is read with the columns declared here.
 */
#include "invoice/TipoLoja.h"

#include "nfe/CarregaNFe.h"

namespace {

// Asks for the row at call time. loja() stores just this function's address, so building the row
// never calls back into tipoLoja().
std::optional<nfe::DadosNFe> dadosLoja(const ChaveNota &chave)
{
    return nfe::carregaNFe(nfe::Origem::LojFat, chave, &tipoLoja());
}

TipoNota loja()
{
    TipoNota t;
    t.nome = QStringLiteral("Notas Fiscais (Loja)");
    t.sigla = QStringLiteral("LF");
    t.outrasSiglas = {QStringLiteral("LJ")};
    t.variante = VarianteNota::NFe;
    t.tabela = QStringLiteral("LojFat");
    t.tabelaItens = QStringLiteral("LojFa2");
    // the note is its id; the editor reads it by the id alone (ChaveNota's number)
    t.colunasChave = {QStringLiteral("CODEMP"), QStringLiteral("DTEPED"), QStringLiteral("ID_LOJFAT")};
    t.colunaId = QStringLiteral("ID_LOJFAT");
    t.colunaSituacao = QStringLiteral("SITFAT");
    t.colunaEmissao = QStringLiteral("DTEFAT");
    t.leDados = &dadosLoja;
    t.rotuloNumeroNFe = QStringLiteral("Faturamento Loja     - ");
    // a store-front note's lots are looked up as an other-type note's
    t.tabelaLotes = QStringLiteral("FATGER");
    t.comandoEditor = QStringLiteral("FATEDITANFE_LF");
    t.tituloEditor = QStringLiteral("Dados da NF-e - Notas de Loja");
    t.gradeEditor.colunas = {{"NRONFS", "Nº da Nota", 10, "LojFat.NroNfs", {}},
                             {"DTEPED", "Data", 10, "LojFat.DtePed", "dd/MM/yyyy"},
                             {"ID_LOJFAT", "Id. Loja", 10, "LojFat.ID_LojFat", {}},
                             {"NOMCLI", "Nome/Razão Social", 50, "LojFat.NomCli", {}}};
    t.gradeEditor.origem = QStringLiteral(" From LojFat Where LojFat.CodEmp = :CODEMP");
    // Highest id first.
    t.gradeEditor.ordem = QStringLiteral(" Order by LojFat.ID_LojFat desc");
    return t;
}

} // namespace

// The local static is built on the first call, and the reference stays valid until the program
// ends.
const TipoNota &tipoLoja()
{
    static const TipoNota t = loja();
    return t;
}
