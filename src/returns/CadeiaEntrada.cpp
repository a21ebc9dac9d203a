// The entry note of a return as a note kind: its chain (transport, remarks, issue) declared per
// variant on the notes' chain (CadeiaNota), the strategy TfmManIdn.

#include <stdexcept>

#include "notebase/PassoCabecalho.h"
#include "notes/CadeiaNota.h"
#include "notes/NotaEmEmissao.h"
#include "returns/AcompanhamentoDevolucao.h"
#include "returns/EntradaDevolucao.h"
#include "returns/EnvioDevolucao.h"
#include "returns/TfmManDn2.h"
#include "returns/TfmManDn3.h"
#include "returns/TfmManIdn.h"

namespace {
TipoNota entrada(VarianteNota variante)
{
    TipoNota t;
    t.nome = QStringLiteral("Notas Fiscais de Entrada (Devoluções)");
    t.sigla = QStringLiteral("FD");
    t.variante = variante;
    t.tabela = QStringLiteral("FatDev");
    t.tabelaItens = QStringLiteral("FatDv2");
    t.colunasChave = {QStringLiteral("CODEMP"), QStringLiteral("DTERES"), QStringLiteral("NUMRES"),
                      QStringLiteral("SEQLIB"), QStringLiteral("SEQFAT"), QStringLiteral("SEQDEV")};
    t.colunaId = QStringLiteral("ID_FATDEV");
    t.colunaSituacao = QStringLiteral("SITDEV");
    t.colunaEmissao = QStringLiteral("DTEDEV");
    // A return's entry note is cancelled from "Devolvido"; the database undoes what it posted.
    t.situacaoCancelavel = QStringLiteral("Devolvido");
    t.linhasEstorno = {QStringLiteral("O estoque recebido pela devolução será estornado."),
                       QStringLiteral("As quantidades devolvidas voltarão aos itens da nota de venda.")};
    t.servicoCancelamento = QStringLiteral("FATDEV_CANCELA");
    t.colunaTotal = QStringLiteral("TOTGER");
    t.passos = {{PassoNota::Cabecalho, &passoCabecalho<TfmManDn2>},
                {PassoNota::Observacoes, &passoCabecalho<TfmManDn3>},
                {PassoNota::Emissao, {}}};
    static const EmissaoEntrada emissao;
    t.emissao = &emissao;
    if (variante == VarianteNota::NFe) {
        t.rotuloNumeroNFe = QStringLiteral("Devolução            - ");
        preencheEnvioDevolucao(t);
        preencheAcompanhamentoDevolucao(t);
    }
    return t;
}
} // namespace

const TipoNota &EntradaDevolucao::tipo(VarianteNota variante)
{
    static const TipoNota papel = entrada(VarianteNota::Papel);
    static const TipoNota nfe = entrada(VarianteNota::NFe);
    return variante == VarianteNota::Papel ? papel : nfe;
}
