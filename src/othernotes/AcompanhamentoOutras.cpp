/*
 * Fills the follow-up part of a TipoNota for the notes kept in FatGer, with items in FatGe2.
 * preencheAcompanhamentoOutras writes the settings, the captions and two declarative grids into
 * the kind it is given, and stores a pointer to filtrosOutras instead of calling it. The filter
 * area is therefore built later, each time that pointer is called, from the kind passed in at that
 * moment. No query runs here: the grids hold only SQL fragments for other code to assemble.
 */
#include "othernotes/AcompanhamentoOutras.h"

#include "notebase/FiltrosAcompanhamento.h"
#include "lists/FiltroEmpresa.h"
#include "notes/TipoNota.h"

namespace {
/// The follow-up's filter area of the other-type notes (fmManGr2_NFE): the note or the
/// operation, company, client, seller, billing pattern and its direction, the issue dates; the
/// opening lists the notes opened today.
std::optional<FiltrosAcompanhamento> filtrosOutras(const TipoNota &tipo)
{
    using namespace TabelaLista;
    using namespace FiltrosAcompanhamentoBase;
    // The lambda hides the function of the same name, so calls that pass a QString, such as the
    // one for tipo.colunaNumero, must be qualified in full.
    auto coluna = [&tipo](const char *c) { return FiltrosAcompanhamentoBase::coluna(tipo, QString::fromLatin1(c)); };
    FiltrosAcompanhamento r;
    r.formulario = QStringLiteral("fmManGr2_NFE");
    FiltroDeclarado emp = FiltroCodigoEmpresa(coluna("CodEmp"), QStringLiteral("EdPsqApeEmp"), QStringLiteral("NomEmp"));
    emp.objetoBotao = QStringLiteral("bPsqEmp");
    FiltroDeclarado cli = FiltroCodigoCliente(coluna("CodCli"));
    cli.objetoBotao = QStringLiteral("bPsqCli");
    FiltroDeclarado ven = FiltroCodigoVendedor(coluna("CodVen"));
    ven.objetoNome = QStringLiteral("EdPsqApeVen");
    ven.objetoBotao = QStringLiteral("bPsqVen");
    r.lista.filtros = {numero("NRONFS", "No. nota fiscal:", FiltrosAcompanhamentoBase::coluna(tipo, tipo.colunaNumero), "EdPsqNroNfs"),
                       numero("NUMGER", "No. da operação:", coluna("NumGer"), "EdPsqNumGer", P::AoLado),
                       rotulado(emp), rotulado(cli), rotulado(ven),
                       texto("CODPFA", "Padrão de faturamento:", coluna("CodPfa"), "EdPsqCodPfa"),
                       opcao("TIPPFA", "Tipo de operação:", coluna("TipPfa"), "EdPsqTipPfa"),
                       data("DTEFAT1", "Emitida no periodo de:", coluna("DteFat"), F::MaiorIgual, "EdPsqDteFat1", P::Linha),
                       data("DTEFAT2", "Emitida no periodo de:", coluna("DteFat"), F::MenorIgual, "EdPsqDteFat2", P::Ate)};
    // The empty first entry leaves the direction unchosen, so notes of both directions can be
    // listed.
    r.escolhas.insert(QStringLiteral("TIPPFA"), {QString(), QStringLiteral("Saida"), QStringLiteral("Entrada")});
    const QStringList outros = {QStringLiteral("TIPPFA"), QStringLiteral("CODEMP"), QStringLiteral("CODCLI"),
                                QStringLiteral("CODVEN"), QStringLiteral("CODPFA"), QStringLiteral("DTEFAT1"),
                                QStringLiteral("DTEFAT2")};
    // The two numbers exclude each other: each one's list names the other number plus all the
    // shared filters, and neither list names its own field. A filter added above should also go
    // into outros to be covered by both.
    r.limpa.insert(QStringLiteral("NUMGER"), QStringList{QStringLiteral("NRONFS")} + outros);
    r.limpa.insert(QStringLiteral("NRONFS"), QStringList{QStringLiteral("NUMGER")} + outros);
    r.foco = QStringLiteral("NRONFS");
    // The opening goes by DteGer, while the period filters go by DteFat, so the two can select
    // different notes for the same day.
    r.colunaAbertura = coluna("DteGer");
    r.botaoSelecionar = QStringLiteral("bbPesquisa");
    return r;
}
} // namespace

// Must run before the kind is registered, since registration refuses a declared facet that is
// incomplete.
void preencheAcompanhamentoOutras(TipoNota &t)
{
    const QString dinheiro = QStringLiteral("###,###,##0.00");
    const QString inteiro = QStringLiteral("##0");
    t.acompanhamento.sigla = QStringLiteral("FG");
    t.filtrosAcompanhamento = &filtrosOutras;
    t.acompanhamento.registroEvento = true;
    // A condition given here replaces the default one, so the state word is not tested: a sent
    // note that is still "Nao Concluido" is listed too.
    t.acompanhamento.condicao = QStringLiteral("FatGer.EnvNfe = 'Sim'");
    t.acompanhamento.imprimePeloServico = false;
    // A caption alone is enough for acompanhamentoDeclarado() to be true, even with no follow-up
    // command.
    t.tituloAcompanhamento = QStringLiteral("Outros tipos de notas fiscais - Reimpressão da DANFE");
    t.gradeAcompanhamento.colunas = {{"NUMGER", "No. da operação", 10, "FatGer.NumGer", {}},
                                     {"NRONFS", "Nota fiscal", 10, "FatGer.NroNfs", {}},
                                     {"DTEFAT", "Emissão", 10, "FatGer.DteFat", QStringLiteral("dd/MM/yyyy")},
                                     {"CODVEN", "Vend", 5, "FatGer.CodVen", {}},
                                     {"CODPFA", "Padrão fat.", 10, "FatGer.CodPfa", {}},
                                     {"NOMCLI", "Cliente", 40, "FinCli.NomCli", {}},
                                     {"TOTGE1", "Total Nota", 14, "FatGer.TotGe1", dinheiro}};
    t.gradeAcompanhamento.outras = {"FatGer.CodCli", "FatGer.TipPfa", "FatGer.RetNfe", "FatGer.PrcNfe",
                                    "FatGer.DtcNfe", "FatGer.HrcNfe", "FatGer.ProNfe", "FatGer.DtePnf",
                                    "FatGer.HrePnf", "FatGer.RecNfe", "FatGer.SeqNfe", "FatGer.ImpNfe",
                                    "FatGer.DteCne", "FatGer.HreCne", "FatGer.FlgAtu", "FatGer.SitGer",
                                    "FinCli.Em1Cli", "FatGer.PROTDPEC"};
    // The inner join supplies NomCli and Em1Cli; a note whose client has no FinCli row does not
    // appear. The leading blank separates the fragment from the column list before it.
    t.gradeAcompanhamento.origem = QStringLiteral(" From FatGer JOIN FinCli ON (FatGer.CodCli = FinCli.CodCli)");
    // The columns after the note number break ties, for instance when two companies have used the
    // same number.
    t.gradeAcompanhamento.ordem =
        QStringLiteral(" Order by FatGer.NroNfs, FatGer.CodEmp, FatGer.DteGer, FatGer.NumGer");
    // Computed columns need an alias equal to their field name, as in CodIte. Parts 1, 20, 3 and
    // 45 give "1-20.3.45". Coalesce in CodSit keeps one code visible when the other is null.
    t.gradeItensAcompanhamento.colunas = {
        {"CODITE", "Item", 18,
         "FatGe2.CodClp || '-' || FatGe2.CodGru || '.' || FatGe2.CodSub || '.' || FatGe2.CodPro as CodIte", {}},
        {"CODCFO", "CFOP", 6, "FatGe2.CodCfo", {}},
        {"CLSIPI", "NCM", 10, "FatGe2.ClsIpi", {}},
        {"CODSIT", "Sit. Trib.", 8, "Coalesce(FatGe2.CodSt1, '') || ' ' || Coalesce(FatGe2.CodSt2, '') as CodSit", {}},
        {"CODUND", "UN", 4, "FatGe2.CodUnd", {}},
        {"QTPGE2", "Qtde", 10, "FatGe2.QtpGe2", QStringLiteral("###,###,##0.0000")},
        {"VLUGE2", "Unitario", 12, "FatGe2.VluGe2", QStringLiteral("###,###,##0.0000")},
        {"TOTITE", "Total do item", 12, "FatGe2.TotIte", dinheiro},
        {"ICMGE2", "ICMS", 5, "FatGe2.IcmGe2", inteiro},
        {"IPIGE2", "IPI", 5, "FatGe2.IpiGe2", inteiro},
        {"TOTIPI", "Total IPI", 11, "FatGe2.TotIpi", dinheiro}};
    t.gradeItensAcompanhamento.outras = {"FatGe2.SeqGe2", "FatGe2.NroGe2", "FatGe2.DesGe2"};
    t.gradeItensAcompanhamento.origem = QStringLiteral(" From FatGe2");
    t.gradeItensAcompanhamento.ordem = QStringLiteral(" Order by FatGe2.NroGe2");
    // Naming the item's column turns on paged reading. Rows are ordered by NroGe2 but identified
    // by SeqGe2, which is why SeqGe2 is also selected among the undisplayed columns.
    t.gradeItensAcompanhamento.chaveItem = QStringLiteral("FatGe2.SeqGe2");
}
