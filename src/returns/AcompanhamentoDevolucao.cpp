/*
 * Describes the follow-up list of sent return notes as data on a TipoNota: its condition, prompts,
 * grids, SQL pieces and filters. Nothing is queried here. The settings and both grids are written
 * at once, while the filters are left as a function that builds them later from the note kind.
 * Column names are prefixed with their table throughout, because the list joins tables that share
 * names such as CodCli and CodVen.
 */
#include "returns/AcompanhamentoDevolucao.h"

#include "notebase/FiltrosAcompanhamento.h"
#include "lists/FiltroEmpresa.h"
#include "notes/TipoNota.h"

namespace {
/// The follow-up's filter area of the returns' entry notes (fmManEn4_NFE): the sale note, the
/// order, the client's note, the entry note, company, client, seller, the return dates (today
/// at first).
std::optional<FiltrosAcompanhamento> filtrosDevolucao(const TipoNota &tipo)
{
    using namespace TabelaLista;
    using namespace FiltrosAcompanhamentoBase;
    // This lambda hides the base function of the same name and accepts only literals, so the entry
    // note's number below, whose column comes from the note kind, calls the base function by its
    // full name.
    auto coluna = [&tipo](const char *c) { return FiltrosAcompanhamentoBase::coluna(tipo, QString::fromLatin1(c)); };
    FiltrosAcompanhamento r;
    r.formulario = QStringLiteral("fmManEn4_NFE");
    // The seller filter is taken as a copy first, so that its name box can be renamed before it
    // joins the list.
    FiltroDeclarado ven = FiltroCodigoVendedor(coluna("CodVen"));
    ven.objetoNome = QStringLiteral("EdPsqApeVen");
    // The two dates filter the same column with >= and <=, so both ends are included. They need
    // separate keys because the lists below refer to each on its own.
    r.lista.filtros = {numero("NUMNFS", "No. da nota fiscal de venda:", coluna("NumNfs"), "EdPsqNumNfs"),
                       numero("NUMRES", "Número do pedido:", coluna("NumRes"), "EdPsqNumRes", P::AoLado),
                       numero("NFSCLI", "No. da nota fiscal cliente:", coluna("NfsCli"), "EdPsqNfsCli"),
                       numero("NRONFS", "No. da nota fiscal emitida de entrada:", FiltrosAcompanhamentoBase::coluna(tipo, tipo.colunaNumero),
                              "EdPsqNroNfs", P::AoLado),
                       rotulado(FiltroCodigoEmpresa(coluna("CodEmp"))),
                       rotulado(FiltroCodigoCliente(coluna("CodCli"))), rotulado(ven),
                       data("DTEDEV1", "Realizadas no periodo de:", coluna("DteDev"), F::MaiorIgual, "EdPsqDteDev1", P::Linha),
                       data("DTEDEV2", "Realizadas no periodo de:", coluna("DteDev"), F::MenorIgual, "EdPsqDteDev2", P::Ate)};
    // The filters that give way to any of the four numbers: a note or order number is looked for
    // without regard to company, client, seller or dates.
    const QStringList outros = {QStringLiteral("CODEMP"), QStringLiteral("CODCLI"), QStringLiteral("CODVEN"),
                                QStringLiteral("DTEDEV1"), QStringLiteral("DTEDEV2")};
    // The client's note number stays beside the order or the sale note.
    r.limpa.insert(QStringLiteral("NUMRES"), QStringList{QStringLiteral("NUMNFS"), QStringLiteral("NRONFS")} + outros);
    // The lists are not symmetric: this one and the order's leave out NFSCLI, but the list of
    // NFSCLI names both of them, so the order in which the boxes are filled can matter.
    r.limpa.insert(QStringLiteral("NUMNFS"), QStringList{QStringLiteral("NUMRES"), QStringLiteral("NRONFS")} + outros);
    // The entry note's number stands alone: its list names the three other numbers besides the
    // common ones.
    r.limpa.insert(QStringLiteral("NRONFS"), QStringList{QStringLiteral("NUMNFS"), QStringLiteral("NFSCLI"),
                                                         QStringLiteral("NUMRES")} + outros);
    r.limpa.insert(QStringLiteral("NFSCLI"), QStringList{QStringLiteral("NUMNFS"), QStringLiteral("NRONFS"),
                                                         QStringLiteral("NUMRES")} + outros);
    // The names here and in `hoje` must be keys declared above. With both dates on today, the
    // first list covers a single day.
    r.foco = QStringLiteral("NUMNFS");
    r.hoje = QStringList{QStringLiteral("DTEDEV1"), QStringLiteral("DTEDEV2")};
    return r;
}
} // namespace

void preencheAcompanhamentoDevolucao(TipoNota &t)
{
    // Masks shared by the two grids: two decimals for money and four for quantities. The unit
    // value also takes the four-decimal mask, since two could hide part of a price such as 0.0125.
    const QString dinheiro = QStringLiteral("###,###,##0.00");
    const QString inteiro = QStringLiteral("##0");
    const QString quantidade = QStringLiteral("###,###,##0.0000");
    t.acompanhamento.sigla = QStringLiteral("FD");
    t.acompanhamento.registroEvento = true;
    // All three flags must be 'Sim', so a note that is prepared but not yet sent stays out of the
    // list.
    t.acompanhamento.condicao =
        QStringLiteral("FatDev.FlgNot = 'Sim' and FatDev.FlgNfe = 'Sim' and FatDev.EnvNfe = 'Sim'");
    t.acompanhamento.perguntaImpressao = false;
    t.acompanhamento.confirmaSoSeNao = true;
    t.acompanhamento.perguntaEmail = QStringLiteral("Deseja enviar arquivo magnético da DANFE por e-mail para o cliente ?");
    t.acompanhamento.anexaDanfe = false;
    // A service already set is kept. The caller runs preencheEnvioDevolucao before this function,
    // so the order of those two calls decides which one has the first say.
    if (t.servicoEnvio.isEmpty())
        t.servicoEnvio = QStringLiteral("FATDEV");
    t.comandoAcompanhamento = QStringLiteral("FATDREIMPRIMIR_NFE");
    // Only the function's address is stored; the filters are built when it is called, from the
    // TipoNota passed then, so fields filled in after this point still count.
    t.filtrosAcompanhamento = &filtrosDevolucao;
    t.tituloAcompanhamento = QStringLiteral("Devoluções - Notas fiscais (Comercial)  - Reimpressão do DANFE");
    // Each entry pairs a result name with the SQL expression that yields it, so the two must
    // agree. Empty braces mean the column has no mask.
    t.gradeAcompanhamento.colunas = {{"NRONFS", "No. Nota fiscal", 10, "FatDev.NroNfs", {}},
                                     {"NUMRES", "Pedido", 8, "FatDev.NumRes", {}},
                                     {"DTEDEV", "Emissão", 10, "FatDev.DteDev", QStringLiteral("dd/MM/yyyy")},
                                     {"NOMCLI", "Cliente", 40, "FinCli.NomCli", {}},
                                     {"APEVEN", "Vendedor", 14, "FinVen.ApeVen", {}},
                                     {"TOTDEV", "Total devolvido", 14, "FatDev.TotDev", dinheiro}};
    // Columns without a caption, unlike those above. They must belong to a table named in
    // `origem`.
    t.gradeAcompanhamento.outras = {"FatDev.ID_FATDEV", "FatDev.CodCli", "FatDev.CodVen", "FatDev.NumNfs",
                                    "FatDev.NfsCli", "FatDev.ImpNfe", "FatDev.SeqNfe", "FatDev.RecNfe",
                                    "FatDev.ProNfe", "FatDev.PrcNfe", "FatDev.DtePnf", "FatDev.HrePnf",
                                    "FatDev.DtcNfe", "FatDev.HrcNfe", "FatDev.RetNfe", "FatDev.DteCne",
                                    "FatDev.HreCne", "FatDev.FlgAtu", "FatDev.SitDev", "FatDev.PROTDPEC",
                                    "FinCli.Em1Cli", "FinCli.CgcCli", "FinCli.InsCli"};
    // LEFT JOIN keeps a return whose client or seller has no matching row; an inner join would
    // drop that note from the list. The leading space separates this piece from the text before
    // it.
    t.gradeAcompanhamento.origem = QStringLiteral(" From FatDev LEFT JOIN FinCli ON (FatDev.CodCli = FinCli.CodCli)"
                                                  " LEFT JOIN FinVen ON (FatDev.CodVen = FinVen.CodVen)");
    // After the note number come the six key columns of FatDev, so notes with the same number, as
    // in two companies, still come out in a fixed order.
    t.gradeAcompanhamento.ordem = QStringLiteral(" Order by FatDev.NroNfs, FatDev.CodEmp, FatDev.DteRes, FatDev.NumRes,"
                                                 " FatDev.SeqLib, FatDev.SeqFat, FatDev.SeqDev");
    // Computed columns need an alias equal to the entry's name, as in CodIte and NcmDv2. The item
    // code is joined from its four parts: class 1, group 003, subgroup 0012 and item 00045 give
    // "1-003.0012.00045", 16 characters.
    t.gradeItensAcompanhamento.colunas = {
        {"CODITE", "Item", 18,
         "FatDv2.CodClp || '-' || FatDv2.CodGru || '.' || FatDv2.CodSub || '.' || FatDv2.CodPro as CodIte", {}},
        {"CODCFO", "CFOP", 6, "FatDv2.CodCfo", {}},
        {"NCMDV2", "NCM", 10, "TRIM(FatDv2.ClsIpi) as NcmDv2", {}},
        {"CODST1", "ST1", 4, "FatDv2.CodSt1", {}},
        {"CODST2", "ST2", 4, "FatDv2.CodSt2", {}},
        {"CODUND", "UN", 4, "FatDv2.CodUnd", {}},
        {"ULTQTD", "Qtde devolvida", 12, "FatDv2.UltQtd", quantidade},
        {"VLQDV2", "Unitário", 12, "FatDv2.VlqDv2", quantidade},
        {"TOTDV2", "Total item", 12, "FatDv2.TotDv2", dinheiro},
        {"ICMDV2", "ICMS", 5, "FatDv2.IcmDv2", inteiro},
        {"IPIDV2", "IPI", 5, "FatDv2.IpiDv2", inteiro},
        {"TOTIPI", "Total IPI", 11, "FatDv2.TotIpi", dinheiro}};
    // SeqDv2 and NroDv2 are read with each row although not captioned: the first is the item's key
    // below, the second gives the order of the lines.
    t.gradeItensAcompanhamento.outras = {"FatDv2.SeqDv2", "FatDv2.NroDv2", "FatDv2.DesDv2", "FatDv2.ObsDv2"};
    t.gradeItensAcompanhamento.origem = QStringLiteral(" From FatDv2");
    t.gradeItensAcompanhamento.ordem = QStringLiteral(" Order by FatDv2.NroDv2");
    t.gradeItensAcompanhamento.chaveItem = QStringLiteral("FatDv2.SeqDv2");
}
