#include "returns/EnvioDevolucao.h"

#include "nfe/PedidoBanco.h"
#include "nfe/PendentesEnvio.h"

void preencheEnvioDevolucao(TipoNota &t)
{
    const QString dinheiro = QStringLiteral("###,###,##0.00");
    const QString quatro = QStringLiteral("###,###,##0.0000");
    t.lePedido = &nfe::leNotaPedidoDevolucao;
    // A return with its entry note issued (confirmed "Devolvido") waits to be sent.
    t.situacaoEmitida = QStringLiteral("Devolvido");
    // The number tested on each waiting return (IX_FATDEV_ESPERA_NFE walks them in the list's
    // order): through the number's own index the engine would first mark every numbered return.
    t.condicaoEnvio = QStringLiteral("Coalesce(FatDev.NroNfs, 0) > 0 and FatDev.FlgNot = 'Sim' and FatDev.FlgNFE = 'Sim'"
                                     " and FatDev.EnvNFE = 'Nao' and FatDev.SitDev <> 'Cancelado'");
    t.comandosEnvio = false;
    // The counters as the database keeps them (outside the restricted company mode).
    t.contaEnvio = [] {
        const nfe::Pendentes p = nfe::pendentesEnvio(QStringLiteral("FD"));
        return ContagemEnvio{p.quantidade, p.total};
    };
    t.comandoEnvio = QStringLiteral("FATDENVIO_NFE");
    // The control list's row: the return keeps no CNPJ of its own, the client's.
    t.tipoControle = QStringLiteral("DEVOLUÇÃO");
    t.numeroControle = QStringLiteral("N.NumRes");
    t.cnpjControle = QStringLiteral("FinCli.CgcCli");
    t.totalControle = QStringLiteral("N.TotDev");
    t.situacaoControle = QStringLiteral("N.SitDev");
    t.juncaoControle = QStringLiteral(" LEFT JOIN FinCli ON (FinCli.CodCli = N.CodCli)");
    t.servicoEnvio = QStringLiteral("FATDEV");
    t.tituloEnvio = QStringLiteral("Devoluções - Notas Fiscais (Comercial) - Emissão de nota fiscal eletrônica");
    t.gradeEnvio.colunas = {{"NRONFS", "Nota Fiscal", 12, "FatDev.NroNfs", {}},
                            {"DTEDEV", "Emissão", 10, "FatDev.DteDev", QStringLiteral("dd/MM/yyyy")},
                            {"NUMRES", "Pedido", 9, "FatDev.NumRes", {}},
                            {"CODPFA", "Padrão Fat.", 12, "FatDev.CodPfa", {}},
                            {"NOMCLI", "Cliente", 45, "FinCli.NomCli", {}},
                            {"TOTGER", "Total da Nota", 14, "FatDev.TotGer", dinheiro}};
    t.gradeEnvio.outras = {"FatDev.Id_FatDev", "FatDev.AltVol", "FatDev.QtiDev", "FatDev.CodCli", "FinCli.Em1Cli",
                           "FatDev.RetNfe", "FatDev.EnvNfe", "FatDev.SitDev", "FatDev.SeqNfe"};
    t.gradeEnvio.origem = QStringLiteral(" From FatDev LEFT JOIN FinCli ON (FatDev.CodCli = FinCli.CodCli)");
    t.gradeEnvio.ordem = QStringLiteral(" Order by FatDev.NroNfs");
    const QString codIte = QStringLiteral(
        "FatDv2.CodClp || '-' || FatDv2.CodGru || '.' || FatDv2.CodSub || '.' || FatDv2.CodPro as CodIte");
    t.gradeItens.colunas = {{"CODITE", "Item", 17, codIte, {}},
                            {"CODCFO", "CFOP", 7, "FatDv2.CodCfo", {}},
                            {"NCMDV2", "NCM", 10, "TRIM(FatDv2.ClsIpi) as NcmDv2", {}},
                            {"CODST1", "ST1", 3, "FatDv2.CodSt1", {}},
                            {"CODST2", "ST2", 4, "FatDv2.CodSt2", {}},
                            {"CODUND", "UN", 5, "FatDv2.CodUnd", {}},
                            {"ULTQTD", "Qtde", 12, "FatDv2.UltQtd", quatro},
                            {"VLQDV2", "Unitário", 12, "FatDv2.VlqDv2", quatro},
                            {"TOTDV2", "Total item", 12, "FatDv2.TotDv2", dinheiro},
                            {"ICMDV2", "ICMS", 5, "FatDv2.IcmDv2", QStringLiteral("##0")},
                            {"IPIDV2", "IPI", 5, "FatDv2.IpiDv2", QStringLiteral("##0")},
                            {"TOTIPI", "Total IPI", 12, "FatDv2.TotIpi", dinheiro}};
    // The list shows the current item's description under the items.
    t.gradeItens.outras = {"FatDv2.SeqDv2", "FatDv2.NroDv2", "FatDv2.DesDv2 as DesPe2", "FatDv2.ClsIpi"};
    t.gradeItens.origem = QStringLiteral(" From FatDv2");
    t.gradeItens.ordem = QStringLiteral(" Order by FatDv2.NroDv2");
    t.gradeItens.chaveItem = QStringLiteral("FatDv2.SeqDv2");
    // The send list corrects the items' fiscal codes before the send, up to the return's count.
    t.correcaoItens = {QStringLiteral("SEQDV2"), QStringLiteral("NRODV2"), QStringLiteral("QTIDEV"),
                       {"ULTQTD", "VLQDV2", "TOTDV2", "ICMDV2", "IPIDV2", "TOTIPI"}};
    t.correcaoItens.procedimentoGravacao = QStringLiteral("DEV_CORRIGE_ITEM_NFE");

    // The completion before the send: the commercial dialog in the return model, on the
    // return's own columns.
    t.tituloCompletude = QStringLiteral("Devoluções - Notas Fiscais (Comercial) - Emissão de nota fiscal eletrônica");
    t.completude.modelo = ModeloCompletude::Devolucao;
    t.completude.situacoes = SituacoesCompletude::Ipi;
    t.completude.nome = QStringLiteral("fmManNF1_NFE");
    t.colunasCompletude = {"FLGSAI", "FLGENT", "CODCF1", "CODCF2", "DESNAT", "INSSUB", "CODTRA", "NOMTRA", "CGCTRA",
                           "INSTRA", "TENTRA", "ENDTRA", "NUMTRA", "REFTRA", "BAITRA", "CIDTRA", "UFETRA", "CEPTRA",
                           "ID_TRAUFE", "ID_TRACIE", "PLCTRA", "UFEPLC", "TIPFRT", "ALTVOL", "NRODEV as NROFAT",
                           "ESPDEV as ESPFAT", "MARDEV as MARFAT", "INFBRT", "INFLIQ", "TEFCLI", "ENFCLI", "NRFCLI",
                           "RFFCLI", "BAFCLI", "CIFCLI", "UFFCLI", "CEFCLI", "ID_FINUFF", "ID_FINCIF", "TENCLI", "ENDCLI",
                           "NUMCLI", "REFCLI", "CGECLI", "INECLI", "BAICLI", "CIDCLI", "UFECLI", "CEPCLI", "ID_FINUFE",
                           "ID_FINCIE", "CODPFA", "TIPPFA", "NFEPIS", "NFECOF", "ID_ESTSIP"};
}
