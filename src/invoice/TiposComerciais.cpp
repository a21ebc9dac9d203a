/*
 * Builds the two descriptor rows of the commercial notes, paper and NF-e, and registers them
 * together with the store-front row. One builder fills what both variants share (tables, key,
 * cancellation, wizard steps), then branches on the variant for the issue object; the NF-e branch
 * adds the reader, the send and follow-up grids and the control fields. The steps are function
 * addresses that receive the chain and the parent widget, so no form exists until its step is run.
 * Both rows are built once and handed out by reference.
 */
#include "invoice/TiposComerciais.h"

#include <stdexcept>

#include "invoice/EmissaoComercial.h"
#include "invoice/TfmManNt1.h"
#include "invoice/TipoLoja.h"
#include "invoice/TfmManNt2.h"
#include "invoice/VencimentosComerciais.h"
#include "nfe/CarregaNFe.h"
#include "nfe/PedidoBanco.h"
#include "nfe/PendentesEnvio.h"
#include "notebase/PassoCabecalho.h"
#include "notes/CadeiaNota.h"
#include "notes/NotaEmEmissao.h"

namespace {

// Runs a step whose form is constructed straight from the chain. The form lives on the stack, so
// its EmissaoConcluida flag is read after Executa returns and before the form is destroyed; the
// caller learns from it whether the issue was concluded further down the chain.
template <class Form> bool passoPorChave(const CadeiaNota &cadeia, QWidget *pai)
{
    Form fm(cadeia, pai);
    fm.Executa();
    return fm.EmissaoConcluida;
}

// Always passes the NF-e row, since the paper row declares no reader. The row is looked up when a
// note is read, not while it is being built: comercial() stores just this function's address, so
// the static in tipoComercial() is not entered again during its own initialisation.
std::optional<nfe::DadosNFe> dadosComerciais(const ChaveNota &chave)
{
    return nfe::carregaNFe(nfe::Origem::FatPed, chave, &tipoComercial(VarianteNota::NFe));
}

// Converts the loader's pending count and total into the descriptor's own type, so the row can
// hold a plain function pointer.
ContagemEnvio contagemComercial()
{
    const nfe::Pendentes p = nfe::pendentesEnvio();
    return {p.quantidade, p.total};
}

/// The send road's grids and completion of the commercial NF-e.
void enviaComercial(TipoNota &t)
{
    const QString dinheiro = QStringLiteral("###,###,##0.00");
    const QString data = QStringLiteral("dd/MM/yyyy");
    // Item code joined in SQL and used by both item grids: parts 1, 2, 3 and 4 give "1-2.3.4". In
    // SQL a null operand makes the whole concatenation null, so one missing part empties the code.
    // The alias has to match the field name CODITE under which the grids declare the column.
    const QString codIte = QStringLiteral(
        "FatPe2.CodClp || '-' || FatPe2.CodGru || '.' || FatPe2.CodSub || '.' || FatPe2.CodPro as CodIte");
    t.tituloEnvio = QStringLiteral("Notas fiscais (Comercial) - Envio da NF-e à SEFAZ");
    // The send list and the follow-up begin with the same columns.
    const QVector<ColunaDeclarada> nota = {{"NRONFS", "Nota Fiscal", 10, "FatPed.NroNfs", {}},
                                           {"DTEFAT", "Emissão", 10, "FatPed.DteFat", data},
                                           {"NUMRES", "Pedido", 8, "FatPed.NumRes", {}},
                                           {"CODPFA", "Padrão Fat.", 10, "FatPed.CodPfa", {}}};
    // Copies the four shared columns and then appends, so they stay leftmost: the send list ends
    // up with 4 + 5 = 9 columns and the follow-up, built the same way below, with 4 + 2 = 6. A
    // change to the shared list moves both grids.
    t.gradeEnvio.colunas = nota;
    t.gradeEnvio.colunas += {{"NOMCLI", "Cliente", 36, "FinCli.NomCli", {}},
                            {"TOTGER", "Total da Nota", 13, "FatPed.TotGer", dinheiro},
                            {"TOT_FCPUFDEST", "Total FCP", 10, "FatPed.Tot_FcpUfDest", dinheiro},
                            {"TOT_ICMSUFDEST", "Tot. UF Dest", 11, "FatPed.Tot_IcmsUfDest", dinheiro},
                            {"TOT_ICMSUFREMET", "Tot. UF Emit.", 11, "FatPed.Tot_IcmsUfRemet", dinheiro}};
    // Fields named without heading, width or format, unlike the declared columns.
    t.gradeEnvio.outras = {"FatPed.CodCli", "FinCli.Em1Cli", "FatPed.RetNfe", "FatPed.EnvNfe", "FatPed.SitFat",
                           "FatPed.SeqNfe", "FatPed.EnvDpec", "FatPed.ProtDpec",
                           "FatPed.Libera_Resp", "FatPed.Consulta_Nfe", "FatPed.ID_FATPED"};
    // The left join keeps a note in the send list even when its client row is missing; the
    // client's name and e-mail field are then null. The follow-up uses an inner join, where such a
    // note would not appear.
    t.gradeEnvio.origem = QStringLiteral(" From FatPed LEFT JOIN FinCli ON (FatPed.CodCli = FinCli.CodCli)");
    t.gradeEnvio.ordem = QStringLiteral(" Order by FatPed.NroNfs");
    const QString quantidade = QStringLiteral("#,##0.00");
    // NCMPE2 is declared with an empty expression, so unlike its neighbours it names no FatPe2
    // column to read.
    t.gradeItens.colunas = {{"NROPE2", "Nro", 4, "FatPe2.NroPe2", {}},
                            {"CODITE", "Item", 18, codIte, {}},
                            {"CODCFO", "CFOP", 6, "FatPe2.CodCfo", {}},
                            {"NCMPE2", "NCM", 10, {}, {}},
                            {"CODST1", "ST1", 4, "FatPe2.CodSt1", {}},
                            {"CODST2", "ST2", 4, "FatPe2.CodSt2", {}},
                            {"CODUND", "UN", 4, "FatPe2.CodUnd", {}},
                            {"QTPPE2", "Qtde", 10, "FatPe2.QtpPe2", quantidade},
                            {"ICMPE2", "ICMS", 7, "FatPe2.IcmPe2", quantidade},
                            {"IPIPE2", "IPI", 7, "FatPe2.IpiPe2", quantidade},
                            {"TOTPE2", "Total Item", 12, "FatPe2.TotPe2", quantidade}};
    t.gradeItens.outras = {"FatPe2.SeqPe2", "FatPe2.DesPe2", "FatPe2.ObsPe2", "FatPe2.ClsIpi"};
    t.gradeItens.origem = QStringLiteral(" From FatPe2");
    t.gradeItens.ordem = QStringLiteral(" Order by FatPe2.NroPe2");
    t.gradeItens.chaveItem = QStringLiteral("FatPe2.SeqPe2");
    t.colunaTotal = QStringLiteral("TOTGER");
    t.contaEnvio = &contagemComercial;

    t.tituloCompletude = QStringLiteral("Notas fiscais (Comercial) - Emissão de nota fiscal eletrônica");
    t.colunasCompletude = {"CODCF1", "CODCF2", "DESNAT", "INSSUB", "CODTRA", "TRASDA", "NOMTRA", "CGCTRA", "INSTRA",
                           "TENTRA", "ENDTRA", "NUMTRA", "REFTRA", "BAITRA", "CIDTRA", "UFETRA", "CEPTRA",
                           "ID_TRAUFE", "ID_TRACIE", "PLCTRA", "UFEPLC", "ID_FRETE", "ALTVOL", "NROFAT", "ESPFAT",
                           "MARFAT", "INFBRT", "INFLIQ", "TEFCLI", "ENFCLI", "NRFCLI", "RFFCLI", "BAFCLI", "CIFCLI",
                           "UFFCLI", "CEFCLI", "ID_FINUFF", "ID_FINCIF", "TENCLI", "ENDCLI", "NUMCLI", "REFCLI",
                           "CGECLI", "INECLI", "BAICLI", "CIDCLI", "UFECLI", "CEPCLI", "ID_FINUFE", "ID_FINCIE",
                           "UFEMB", "LOCEMB"};
    t.servicoEnvio = QStringLiteral("FATPED");

    t.tituloAcompanhamento = QStringLiteral("Notas Fiscais (Comercial) - Reimpressão do DANFE");
    t.gradeAcompanhamento.colunas = nota;
    t.gradeAcompanhamento.colunas += {{"NOMCLI", "Cliente", 40, "FinCli.NomCli", {}},
                                      {"TOTGER", "Total Nota", 14, "FatPed.TotGer", dinheiro}};
    t.gradeAcompanhamento.outras = {"FatPed.CodCli", "FatPed.CodVen", "FatPed.CodCf1", "FatPed.UfeFat",
                                    "FatPed.TotFat", "FatPed.ImpNfe", "FatPed.SeqNfe", "FatPed.RecNfe",
                                    "FatPed.ProNfe", "FatPed.PrcNfe", "FatPed.DtePnf", "FatPed.HrePnf",
                                    "FatPed.DtcNfe", "FatPed.HrcNfe", "FatPed.RetNfe", "FatPed.DteCne",
                                    "FatPed.HreCne", "FatPed.FlgAtu", "FatPed.SitFat", "FatPed.ID_FATPED",
                                    "FatPed.PROTDPEC", "FinCli.CgcCli", "FinCli.InsCli", "FinCli.Em1Cli"};
    t.gradeAcompanhamento.origem = QStringLiteral(" From FatPed JOIN FinCli ON (FatPed.CodCli = FinCli.CodCli)");
    // After the note number come the five key columns of the row, so notes sharing a number still
    // have a fixed order between them.
    t.gradeAcompanhamento.ordem = QStringLiteral(" Order by FatPed.NroNfs, FatPed.CodEmp, FatPed.DteRes,"
                                                 " FatPed.NumRes, FatPed.SeqLib, FatPed.SeqFat");
    // Rates without decimals, while the send grid shows the same two rates with two.
    const QString inteiro = QStringLiteral("##0");
    // CODSIT joins both tax codes through Coalesce, so a null in one does not wipe out the other:
    // "0" and null give "0 " rather than null. CODITE has no such protection.
    t.gradeItensAcompanhamento.colunas = {
        {"CODITE", "Item", 18, codIte, {}},
        {"CODCFO", "CFOP", 6, "FatPe2.CodCfo", {}},
        {"NCMPE2", "NCM", 10, {}, {}},
        {"CODSIT", "Sit. Trib.", 8, "Coalesce(FatPe2.CodSt1, '') || ' ' || Coalesce(FatPe2.CodSt2, '') as CodSit", {}},
        {"CODUND", "UN", 4, "FatPe2.CodUnd", {}},
        {"QTPPE2", "Qtde", 10, "FatPe2.QtpPe2", QStringLiteral("###,###,##0.000")},
        {"VLUPE2", "Unitario", 12, "FatPe2.VluPe2", QStringLiteral("###,###,##0.0000")},
        {"TOTPE2", "Total Item", 12, "FatPe2.TotPe2", dinheiro},
        {"ICMPE2", "ICMS", 5, "FatPe2.IcmPe2", inteiro},
        {"IPIPE2", "IPI", 5, "FatPe2.IpiPe2", inteiro},
        {"TOTIPI", "Total IPI", 11, "FatPe2.TotIpi", dinheiro}};
    t.gradeItensAcompanhamento.outras = {"FatPe2.SeqPe2", "FatPe2.ClsIpi", "FatPe2.NroPe2"};
    t.gradeItensAcompanhamento.origem = QStringLiteral(" From FatPe2");
    t.gradeItensAcompanhamento.ordem = QStringLiteral(" Order by FatPe2.NroPe2");
    t.gradeItensAcompanhamento.chaveItem = QStringLiteral("FatPe2.SeqPe2");
}

// Fills one row for the given variant. Everything before the branch holds for both; a field set
// just in the NF-e branch keeps its default on paper, which is how the paper row goes without a
// reader, a send grid or an editor lot table.
TipoNota comercial(VarianteNota variante)
{
    TipoNota t;
    t.nome = QStringLiteral("Notas Fiscais (Comercial)");
    t.sigla = QStringLiteral("FP");
    t.variante = variante;
    t.tabela = QStringLiteral("FatPed");
    t.tabelaItens = QStringLiteral("FatPe2");
    // The five columns that identify a note. The same five, in this order, are the arguments of
    // the FAT_DEVOLUCAO_LANCADA check below, so the names here and the parameters there must stay
    // in step.
    t.colunasChave = {QStringLiteral("CODEMP"), QStringLiteral("DTERES"), QStringLiteral("NUMRES"),
                      QStringLiteral("SEQLIB"), QStringLiteral("SEQFAT")};
    t.colunaId = QStringLiteral("ID_FATPED");
    t.colunaSituacao = QStringLiteral("SITFAT");
    t.colunaEmissao = QStringLiteral("DTEFAT");
    // FATPED_CANCELAMENTO gives back what FAT_LANCA posted.
    t.linhasEstorno = {QStringLiteral("Entrada em estoque dos itens;"),
                       QStringLiteral("Cancelamento do titulos a receber.")};
    t.colunasEstorno = {QStringLiteral("ATUEST"), QStringLiteral("INTFIN")};
    t.servicoCancelamento = QStringLiteral("FATPED_CANCELA");
    // A return still posted on the note (FATPED_CANCELA_DEVOLUCAO refuses it as well).
    t.consultaImpedimento = QStringLiteral("Select 1 From RDB$DATABASE Where FAT_DEVOLUCAO_LANCADA(:CODEMP, :DTERES,"
                                           " :NUMRES, :SEQLIB, :SEQFAT)");
    // RDB$DATABASE holds exactly one row, so the query above yields one row when the function is
    // true and none otherwise; a row found means this refusal applies.
    t.recusaImpedimento = QStringLiteral("Operação não Pode ser Realizada. Nota Fiscal com Devolução Lançada: cancele a "
                                         "devolução antes da nota.");
    // Listed in the order of the chain. The first two steps go through passoCabecalho, the next
    // two through passoPorChave, and the issue has no form of its own: its entry is empty and the
    // work is left to the object set in t.emissao.
    t.passos = {{PassoNota::Cabecalho, &passoCabecalho<TfmManNt1>},
                {PassoNota::Observacoes, &passoCabecalho<TfmManNt2>},
                {PassoNota::Vencimentos, &passoPorChave<TfmManNt3>},
                {PassoNota::Boletos, &passoPorChave<TfmManNt4>},
                {PassoNota::Emissao, {}}};
    // The row keeps a bare pointer to the issue object, so the object must outlive it; being
    // static, it does. Each of the two objects is created when its branch is first taken.
    if (variante == VarianteNota::Papel) {
        static const EmissaoImpressa impressa;
        t.emissao = &impressa;
    } else {
        static const EmissaoParaEnvio paraEnvio;
        t.emissao = &paraEnvio;
        t.lePedido = &nfe::leNotaPedido;
        t.rotuloNumeroNFe = QStringLiteral("Faturamento          - ");
        t.leDados = &dadosComerciais;
        t.tabelaLotes = QStringLiteral("FATPED");
        t.lotesPorFaturamento = true;
        // the unit price goes into the list price as well as the net price
        t.gemeasItemNFe = {{QStringLiteral("VALUNITARIO"), QStringLiteral("VLUPE2")}};
        // A note has to meet the three conditions at once: one that is 'Faturado' with FlgNFE
        // 'Sim' drops out as soon as EnvNFE is no longer 'Nao'. The columns carry the FatPed
        // prefix, so the query using this text must read from FatPed under that name.
        t.condicaoEnvio = QStringLiteral("FatPed.SitFat = 'Faturado' and FatPed.FlgNFE = 'Sim' and FatPed.EnvNFE = 'Nao'");
        t.acompanhamento = {QStringLiteral("FP"), false};
        // Kept apart because of its length; it sets fields of the same row and relies on nothing
        // assigned before it.
        enviaComercial(t);
        t.comandoEnvio = QStringLiteral("FATENVIO_NFE");
        t.comandoAcompanhamento = QStringLiteral("FATREIMPRIMIR_NFE");
        t.tipoControle = QStringLiteral("VENDA");
        // These expressions are qualified with N, so a query built from them must give the note
        // table that alias.
        t.numeroControle = QStringLiteral("N.NumRes");
        t.cnpjControle = QStringLiteral("N.CgcCli");
        t.totalControle = QStringLiteral("N.TotFat");
        t.situacaoControle = QStringLiteral("N.SitFat");
    }
    return t;
}

} // namespace

// The first call builds both rows, whichever variant is asked for, and later calls just choose.
// The test is against Papel alone, so any other value gets the NF-e row.
const TipoNota &tipoComercial(VarianteNota variante)
{
    static const TipoNota papel = comercial(VarianteNota::Papel);
    static const TipoNota nfe = comercial(VarianteNota::NFe);
    return variante == VarianteNota::Papel ? papel : nfe;
}

// The arguments are statics that last as long as the program, so a reference to them cannot
// dangle.
void registraTiposComerciais()
{
    TiposNota::registra(tipoComercial(VarianteNota::Papel));
    TiposNota::registra(tipoComercial(VarianteNota::NFe));
    TiposNota::registra(tipoLoja());
}
