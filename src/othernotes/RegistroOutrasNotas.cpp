#include "othernotes/RegistroOutrasNotas.h"

#include "frame/FormsRegistro.h"
#include "othernotes/EdicaoNFeOutras.h"
#include "nfe/PedidoBanco.h"
#include "nfe/PendentesEnvio.h"
#include "othernotes/AcompanhamentoOutras.h"
#include "othernotes/PassosOutraNota.h"
#include "othernotes/TfmManGer.h"

namespace {

/// The send road's fields of the other-type NF-e: the send list and its items, the request's
/// reader, the NF-e service's tag.
void enviaOutras(TipoNota &t)
{
    const QString dinheiro = QStringLiteral("###,###,##0.00");
    t.lePedido = &nfe::leNotaPedidoOutras;
    // The note's own id: its number is unique in the whole table.
    t.colunaId = QStringLiteral("NUMGER");
    t.tituloEnvio = QStringLiteral("Quarvel - Envio Outros Tipos de Nota");
    t.gradeEnvio.colunas = {{"NRONFS", "Nota Fiscal", 13, "FatGer.NroNfs", {}},
                            {"DTEFAT", "Emissão", 10, "FatGer.DteFat", QStringLiteral("dd/MM/yyyy")},
                            {"CODPFA", "Padrão Fat.", 17, "FatGer.CodPfa", {}},
                            {"NOMCLI", "Cliente", 51, "FinCli.NomCli", {}},
                            {"TOTGE1", "Total da Nota", 12, "FatGer.TotGe1", dinheiro}};
    t.gradeEnvio.outras = {"FatGer.CodCli", "FinCli.Em1Cli", "FatGer.RetNfe", "FatGer.EnvNfe", "FatGer.SitGer",
                           "FatGer.SeqNfe", "FatGer.EnvDpec", "FatGer.ProtDpec",
                           "FatGer.Libera_Resp", "FatGer.Consulta_Nfe", "FatGer.FlgDenegada"};
    t.gradeEnvio.origem = QStringLiteral(" From FatGer LEFT JOIN FinCli ON (FatGer.CodCli = FinCli.CodCli)");
    t.gradeEnvio.ordem = QStringLiteral(" Order by FatGer.NroNfs");
    const QString codIte = QStringLiteral(
        "FatGe2.CodClp || '-' || FatGe2.CodGru || '.' || FatGe2.CodSub || '.' || FatGe2.CodPro as CodIte");
    t.gradeItens.colunas = {{"CODITE", "Item", 15, codIte, {}},
                            {"CODCFO", "CFOP", 8, "FatGe2.CodCfo", {}},
                            {"NCMGE2", "NCM", 11, "TRIM(FatGe2.ClsIpi) as NcmGe2", {}},
                            {"CODST1", "ST1", 3, "FatGe2.CodSt1", {}},
                            {"CODST2", "ST2", 4, "FatGe2.CodSt2", {}},
                            {"CODUND", "UN", 6, "FatGe2.CodUnd", {}},
                            {"QTPGE2", "Qtde", 10, "FatGe2.QtpGe2", QStringLiteral("0.000")},
                            {"VLUGE2", "Unitário", 10, "FatGe2.VluGe2", QStringLiteral("###,###,##0.0000")},
                            {"TOTITE", "Total item", 10, "FatGe2.TotIte", dinheiro},
                            {"ICMGE2", "ICMS", 5, "FatGe2.IcmGe2", QStringLiteral("##0")},
                            {"IPIGE2", "IPI", 3, "FatGe2.IpiGe2", QStringLiteral("##0")},
                            {"TOTIPI", "Total IPI", 10, "FatGe2.TotIpi", dinheiro}};
    t.gradeItens.outras = {"FatGe2.SeqGe2", "FatGe2.NroGe2", "FatGe2.DesGe2", "FatGe2.ObsGe2", "FatGe2.ClsIpi"};
    t.gradeItens.origem = QStringLiteral(" From FatGe2");
    t.gradeItens.ordem = QStringLiteral(" Order by FatGe2.NroGe2");
    t.gradeItens.chaveItem = QStringLiteral("FatGe2.SeqGe2");
    t.servicoEnvio = QStringLiteral("FATGER");
    // A note in contingency goes to SEFAZ, and its DANFE is printed, by the NF-e program alone
    // (the service knows the other-type notes' sends, not these commands); its NF-e data are
    // no longer changed.
    t.semPaisDestinatario = QStringLiteral("Código do Pais para emissão de NFe não informado no cadastro do Cliente.");
    t.dpecPeloServico = false;
    t.alteraEmContingencia = false;
    t.emailEmContingencia = true;
    t.textoAguardeEnvio = QStringLiteral("Aguarde. Enviando informações da nota.");
    t.perguntaDpecSefaz = QStringLiteral("Realemnte deseja enviar NFe-DPEC para Sefaz?");
    t.tituloFalhaDpecSefaz = QStringLiteral("DPEC -> SeFaz");
    t.falhaDpecSefaz = QStringLiteral("Houve falha no envio do DPEC para o SeFaz falhou. Tente novamente.");
    // The completion of transport, volumes, addresses and embarkation before the send, on the
    // base of the commercial note's dialog; the note's own names where they differ.
    t.tituloCompletude = QStringLiteral("Outros Tipos de Notas Fiscais - Emissão de nota fiscal eletrônica");
    t.completude.naturezaEditavel = true;
    t.colunasCompletude = {"CODCF1", "CODCF2", "DESNAT", "INSSUB", "CODTRA", "TRASDA", "NOMTRA", "CGCTRA", "INSTRA",
                           "TENTRA", "ENDTRA", "NUMTRA", "REFTRA", "BAITRA", "CIDTRA", "UFETRA", "CEPTRA",
                           "ID_TRAUFE", "ID_TRACIE", "PLCTRA", "UFEPLC", "ID_FRETE", "ALTVOL", "NROGER as NROFAT",
                           "ESPGER as ESPFAT", "MARGER as MARFAT", "INFBRT", "INFLIQ", "TEFCLI", "ENFCLI", "NRFCLI",
                           "RFFCLI", "BAFCLI", "CIFCLI", "UFFCLI", "CEFCLI", "ID_FINUFF", "ID_FINCIF", "TENCLI", "ENDCLI",
                           "NUMCLI", "REFCLI", "CGECLI", "INECLI", "BAICLI", "CIDCLI", "UFECLI", "CEPCLI", "ID_FINUFE",
                           "ID_FINCIE", "UFEMB", "LOCEMB",
                           // the other-type dialog's own: direction, and the charges typed before the send
                           "FLGSAI", "FLGENT", "TOTFRT", "TOTSEG", "TOTOUTDESP"};
}

/// The other-type notes (FatGer, items FatGe2, instalments FatGe3) of one road, with their step
/// chain and issue.
TipoNota outrasNotas(VarianteNota variante)
{
    TipoNota t;
    t.nome = QStringLiteral("Outros Tipos de Notas Fiscais");
    t.sigla = QStringLiteral("FG");
    t.variante = variante;
    t.tabela = QStringLiteral("FatGer");
    t.tabelaItens = QStringLiteral("FatGe2");
    t.colunasChave = {QStringLiteral("CODEMP"), QStringLiteral("DTEGER"), QStringLiteral("NUMGER")};
    t.colunaSituacao = QStringLiteral("SITGER");
    t.colunaEmissao = QStringLiteral("DTEFAT");
    // GER_ESTORNA undoes the postings the issue recorded.
    t.linhasEstorno = {QStringLiteral("O estoque lançado pela nota será estornado."),
                       QStringLiteral("Os títulos a receber da nota serão cancelados.")};
    t.servicoCancelamento = QStringLiteral("FATGER_CANCELA");
    outras::preenchePassos(t);
    if (variante == VarianteNota::NFe) {
        // The NF-e data editor and its own list of these notes.
        preencheEdicaoOutrasNFe(t);
        t.rotuloNumeroNFe = QStringLiteral("Outros Tipos de Nota - ");
        t.condicaoEnvio = QStringLiteral("FatGer.SitGer = 'Faturado' and FatGer.FlgNFE = 'Sim' and FatGer.EnvNFE = 'Nao'");
        t.acompanhamento = {QStringLiteral("FG"), false};
        preencheAcompanhamentoOutras(t);
        t.colunaTotal = QStringLiteral("TOTGE1");
        // The counters as the database keeps them (outside the restricted company mode).
        t.contaEnvio = [] {
            const nfe::Pendentes p = nfe::pendentesEnvio(QStringLiteral("FG"));
            return ContagemEnvio{p.quantidade, p.total};
        };
        enviaOutras(t);
        t.comandoEnvio = QStringLiteral("FATOENVIO_NFE");
        t.comandoAcompanhamento = QStringLiteral("FATOREIMPRIMIR_NFE");
        t.tipoControle = QStringLiteral("OUTRAS NOTAS");
        t.numeroControle = QStringLiteral("N.NumGer");
        t.cnpjControle = QStringLiteral("N.CgcCli");
        t.totalControle = QStringLiteral("N.TotGer");
        t.situacaoControle = QStringLiteral("N.SitGer");
        // The send list corrects the items' fiscal codes before the send.
        t.correcaoItens = {QStringLiteral("SEQGE2"), QStringLiteral("NROGE2"), QStringLiteral("QTIGER"),
                           {"QTPGE2", "VLUGE2", "TOTITE", "ICMGE2", "IPIGE2", "TOTIPI"}};
    }
    return t;
}

} // namespace

const TipoNota &tipoOutrasNotas(VarianteNota variante)
{
    static const TipoNota papel = outrasNotas(VarianteNota::Papel);
    static const TipoNota nfe = outrasNotas(VarianteNota::NFe);
    return variante == VarianteNota::Papel ? papel : nfe;
}

void registraOutrasNotas()
{
    TiposNota::registra(tipoOutrasNotas(VarianteNota::Papel));
    TiposNota::registra(tipoOutrasNotas(VarianteNota::NFe));
    RegistraFormulario(Comando::FAT020201, [](QWidget *p) { return new TfmManGer(p, VarianteNota::Papel); });
    RegistraFormulario(Comando::FATOCRIACAO_NFE, [](QWidget *p) { return new TfmManGer(p, VarianteNota::NFe); });
}
