/*
 * Equips a TipoNota so that the NF-e data editor can load, edit and list other-type notes. Filling
 * it only stores settings and a pointer to the loader; the note itself is read later, when the
 * editor calls that pointer.
 */
#include "othernotes/EdicaoNFeOutras.h"

#include "nfe/CarregaNFe.h"

namespace {

// The type is looked up by "FG" when a note is loaded, so the loader needs no reference to the
// TipoNota being filled.
std::optional<nfe::DadosNFe> dadosOutras(const ChaveNota &chave)
{
    // the registered row: its twin columns are the ones written
    return nfe::carregaNFe(nfe::Origem::FatGer, chave, TiposNota::daEdicaoNFe(QStringLiteral("FG")));
}

} // namespace

void preencheEdicaoOutrasNFe(TipoNota &t)
{
    t.leDados = &dadosOutras;
    t.limiteObservacaoNFe = 80;
    t.tabelaLotes = QStringLiteral("FATGER");
    t.referenciasNFe = true;
    // the note keeps its totals twice and its freight mode in two columns
    const auto g = [](const char *campo, const char *coluna) {
        return ColunaGemeaNFe{QString::fromLatin1(campo), QString::fromLatin1(coluna)};
    };
    // Each pair joins an editor field to its second column, for example VLRICM to TOTICM.
    t.gemeasCabecalhoNFe = {g("BCICM", "BASICM"),     g("VLRICM", "TOTICM"), g("BCICMST", "BASSUB"),
                            g("VLRICMST", "TOTSUB"),  g("VLRTOTNOT", "TOTGE1"), g("VLRIPI", "TOTIPI"),
                            g("FRTPORCONTA", "TIPFRT")};
    // the company's notes, newest first
    t.comandoEditor = QStringLiteral("FATEDITANFE_FG");
    t.tituloEditor = QStringLiteral("Dados da NF-e - Outros Tipos de Notas Fiscais");
    t.gradeEditor.colunas = {{"NRONFS", "Nº da Nota", 10, "FatGer.NroNfs", {}},
                             {"DTEGER", "Data", 10, "FatGer.DteGer", "dd/MM/yyyy"},
                             {"NUMGER", "Nº Interno", 10, "FatGer.NumGer", {}},
                             {"NOMENT", "Nome/Razão Social", 50, "FatGer.NomEnt", {}}};
    // Both pieces begin with a blank so that they can be appended to a column list. Whoever runs
    // the query must bind :CODEMP.
    t.gradeEditor.origem = QStringLiteral(" From FatGer Where FatGer.CodEmp = :CODEMP");
    t.gradeEditor.ordem = QStringLiteral(" Order by FatGer.DteGer desc, FatGer.NumGer desc");
}
