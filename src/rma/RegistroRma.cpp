#include "rma/RegistroRma.h"

#include "frame/FormsRegistro.h"
#include "nfe/PedidoBanco.h"
#include "nfe/PendentesEnvio.h"
#include "notes/TipoNota.h"
#include "rma/NotaRomaneio.h"
#include "rma/TfmManDep.h"
#include "rma/TfmManLr2.h"
#include "rma/TfmManLro.h"
#include "rma/TfmManRom.h"

namespace {

/// The RMA notes' NF-e row (CmpNfs, items CmpNf2, recipient the supplier FinFor): the family's
/// identity and chain (NotaRomaneio::DeclaraFamilia, which the note wizard runs), and on the
/// send road the notes concluded for NF-e and not sent, their send list and items, the
/// request's reader.
TipoNota envioRma()
{
    const QString dinheiro = QStringLiteral("#,##0.00");
    TipoNota t;
    NotaRomaneio::DeclaraFamilia(t, VarianteNota::NFe);
    t.lePedido = &nfe::leNotaPedidoRma;
    // In the check of a number already used its notes go by the numbering's tag and the date
    // of their invoicing.
    t.rotuloNumeroNFe = QStringLiteral("RMA                  - ");
    t.siglaNumeroNFe = QStringLiteral("CF");
    t.colunaDataNumeroNFe = QStringLiteral("DTEFAT");
    t.condicaoEnvio = QStringLiteral("CmpNfs.FlgNfe = 'Sim' and CmpNfs.EnvNfe = 'Nao' and CmpNfs.SitNfs = 'Concluido'");
    t.situacaoEmitida = QStringLiteral("Concluido");
    t.situacaoEnviada = QStringLiteral("Faturado");
    t.juncaoDestinatario = QStringLiteral("LEFT JOIN FinFor c ON c.CODFOR = f.CODFOR");
    t.colunaEmailDestinatario = QStringLiteral("c.EMAFOR");
    t.destinatario = QStringLiteral("Fornecedor");
    t.colunasImpressa = QStringLiteral("FLGIMP = 'Sim'");
    t.colunaTotal = QStringLiteral("TOTGER");
    // The counters as the database keeps them (outside the restricted company mode).
    t.contaEnvio = [] {
        const nfe::Pendentes p = nfe::pendentesEnvio(QStringLiteral("CN"));
        return ContagemEnvio{p.quantidade, p.total};
    };
    // Its send list names the supplier and only sends.
    t.comandoEnvio = QStringLiteral("FATRMASEFAZ");
    t.envioAoFornecedor = true;
    // The control list's row: the note goes to its supplier; CgcFor and NomEnt of the note are
    // the delivery place's, often blank, the recipient's document and name are the supplier's.
    t.tipoControle = QStringLiteral("RMA");
    t.numeroControle = QStringLiteral("N.SeqNfs");
    t.cnpjControle = QStringLiteral("Coalesce(FinFor.CgcFor, N.CgcFor)");
    t.totalControle = QStringLiteral("N.TotGer");
    t.situacaoControle = QStringLiteral("N.SitNfs");
    t.juncaoControle = QStringLiteral(" LEFT JOIN FinFor ON (FinFor.CodFor = N.CodFor)");
    t.nomeControle = QStringLiteral("Coalesce(FinFor.NomFor, N.NomEnt)");

    t.tituloEnvio = QStringLiteral("Notas fiscais (RMA) - Envio da NF-e à SEFAZ ");
    t.gradeEnvio.colunas = {{"NRONFS", "Nota Fiscal", 12, "CmpNfs.NroNfs", {}},
                            {"DTEFAT", "Emissão", 10, "CmpNfs.DteFat", QStringLiteral("dd/MM/yyyy")},
                            {"CODPFA", "Padrão Fat.", 15, "CmpNfs.CodPfa", {}},
                            {"NOMFOR", "Fornecedor", 50, "FinFor.NomFor", {}},
                            {"TOTGER", "Total", 14, "CmpNfs.TotGer", dinheiro}};
    // The list's panels read the supplier's code and e-mail under the names they show.
    t.gradeEnvio.outras = {"CmpNfs.CodFor as CodCli", "FinFor.EmaFor as Em1Cli", "CmpNfs.RetNfe", "CmpNfs.EnvNfe",
                           "CmpNfs.SitNfs", "CmpNfs.SeqNfe", "CmpNfs.EnvDpec", "CmpNfs.ProtDpec", "CmpNfs.Consulta_Nfe",
                           "CmpNfs.FlgDenegada", "CmpNfs.Id_CmpNfs", "CmpNfs.QtiNfs"};
    t.gradeEnvio.origem = QStringLiteral(" From CmpNfs LEFT JOIN FinFor ON (CmpNfs.CodFor = FinFor.CodFor)");
    t.gradeEnvio.ordem = QStringLiteral(" Order by CmpNfs.DteNfs, CmpNfs.SeqNfs");
    t.gradeItens.colunas = {{"CODGRU", "Item", 5, "CmpNf2.CodGru", {}},
                            {"CODSUB", "", 5, "CmpNf2.CodSub", {}},
                            {"CODPRO", "", 6, "CmpNf2.CodPro", {}},
                            {"CODST1", " ST1", 3, "CmpNf2.CodSt1", {}},
                            {"CODST2", " ST2", 4, "CmpNf2.CodSt2", {}},
                            {"CODUND", " UN", 6, "CmpNf2.CodUnd", {}},
                            {"QTPNF2", " QTDE", 10, "CmpNf2.QtpNf2", QStringLiteral("###,###,##0")},
                            {"TOTNF2", "Total Item", 12, "CmpNf2.TotNf2", dinheiro},
                            {"ICMNF2", " ICMS", 6, "CmpNf2.IcmNf2", QStringLiteral("##0.00")},
                            {"IPINF2", " IPI", 6, "CmpNf2.IpiNf2", QStringLiteral("##0.00")},
                            {"TOTIPI", "Total IPI", 12, "CmpNf2.TotIpi", dinheiro}};
    t.gradeItens.outras = {"CmpNf2.SeqNf2", "CmpNf2.NroNf2", "CmpNf2.CodClp", "CmpNf2.DesNf2 as DesPe2",
                           "CmpNf2.CodCfo", "CmpNf2.ClsIpi", "CmpNf2.DesNf2", "CmpNf2.ObsNf2", "CmpNf2.TotIte"};
    t.gradeItens.origem = QStringLiteral(" From CmpNf2");

    // The completion before the send (TfmManNF1R_NFE): the return model over the supplier's
    // columns of the note and its volumes, no postal code masks, the billing profile's IPI, PIS
    // and COFINS situations required when the note lacks them.
    t.tituloCompletude = QStringLiteral("Devoluções - Notas Fiscais (Comercial) - Emissão de nota fiscal eletrônica");
    t.completude.modelo = ModeloCompletude::Devolucao;
    t.completude.situacoes = SituacoesCompletude::IpiPisCofins;
    t.completude.mascaraCep = false;
    t.completude.nome = QStringLiteral("fmManNF1R_NFE");
    t.colunasCompletude = {"FLGSAI", "FLGENT", "CODCF1", "CODCF2", "DESNAT", "INSSUB", "CODTRA", "NOMTRA", "CGCTRA",
                           "INSTRA", "TENTRA", "ENDTRA", "NUMTRA", "REFTRA", "BAITRA", "CIDTRA", "UFETRA", "CEPTRA",
                           "ID_TRAUFE", "ID_TRACIE", "PLCTRA", "UFEPLC", "TIPFRT", "ALTVOL", "NUMNFS as NROFAT",
                           "ESPNFS as ESPFAT", "MARNFS as MARFAT", "INFBRT", "INFLIQ", "TEFFOR as TEFCLI",
                           "ENFFOR as ENFCLI", "NRFFOR as NRFCLI", "RFFFOR as RFFCLI", "BAFFOR as BAFCLI",
                           "CIFFOR as CIFCLI", "UFFFOR as UFFCLI", "CEFFOR as CEFCLI", "ID_FINUFF", "ID_FINCIF",
                           "TENFOR as TENCLI", "ENDFOR as ENDCLI", "NUMFOR as NUMCLI", "REFFOR as REFCLI",
                           "CGEFOR as CGECLI", "INEFOR as INECLI", "BAIFOR as BAICLI", "CIDFOR as CIDCLI",
                           "UFEFOR as UFECLI", "CEPFOR as CEPCLI", "ID_FINUFE", "ID_FINCIE", "CODPFA", "TIPPFA",
                           "NFEPIS", "NFECOF", "ID_ESTSIP"};
    t.gradeItens.ordem = QStringLiteral(" Order by CmpNf2.NroNf2");
    t.gradeItens.chaveItem = QStringLiteral("CmpNf2.SeqNf2");
    // The send list only sends (no contingency, data editor or service status) and corrects
    // the items' fiscal codes, description and remark; a blank NCM is refused.
    // The cancellation of an authorised note (TfmManLn3, TfmManCno): the reason in the note's
    // own remark (OBCNFS, as the packing list's cancellation keeps it), the rest in the shared
    // columns; CMPNFS_POSTAGENS gives back the stock its issue took, once. A note never sent is voided
    // from the packing list's cancellation (TfmManCnf). No NF-e service kind: always through
    // the NF-e program.
    t.linhasEstorno = {QStringLiteral("O estoque enviado ao fornecedor pelo romaneio será devolvido.")};
    t.colunasMotivo = {QStringLiteral("OBCNFS")};
    t.tamanhoMotivo = 150;
    t.situacaoCancelavel = QStringLiteral("Faturado");
    t.comandosEnvio = false;
    t.correcaoItens = {QStringLiteral("SEQNF2"), QStringLiteral("NRONF2"), QStringLiteral("QTINFS"),
                       {"QTPNF2", "VLUNF2", "TOTNF2", "ICMNF2", "IPINF2", "TOTIPI"}, QStringLiteral("DESNF2"),
                       QStringLiteral("OBSNF2"), true};
    return t;
}

} // namespace

const TipoNota &tipoEnvioRma()
{
    static const TipoNota t = envioRma();
    return t;
}

void registraRma()
{
    // One line per kind (TiposNota::registra) and per form (RegistraFormulario), as they come.
    // The NF-e row is the one the note wizard runs (NotaRomaneio::Tipo); the paper one is run
    // by the wizard alone.
    TiposNota::registra(tipoEnvioRma());
    // The packing-list list takes the command; it opens the editor (TfmManRo1) for F3 and F4.
    RegistraFormulario(Comando::FAT020501, [](QWidget *p) { return new TfmManRom(p); });
    // The packing lists waiting for their note; F4 runs the note wizard (TfmManRo2 and its chain).
    RegistraFormulario(Comando::FAT020502, [](QWidget *p) { return new TfmManLro(p); });
    // The sent notes' DANFE again, and the cancellation of the issued notes.
    RegistraFormulario(Comando::FAT020503, [](QWidget *p) { return new TfmManLr2(p); });
    RegistraFormulario(Comando::FAT020504, [](QWidget *p) { return new TfmManLr3(p); });
    // The returns of order releases.
    RegistraFormulario(Comando::FAT020404, [](QWidget *p) { return new TfmManDep(p); });
}
