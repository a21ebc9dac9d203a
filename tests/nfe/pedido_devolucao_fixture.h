#pragma once

#include "pedido_fixture.h"

// The returns' entry notes of the expected request files in tests/nfe/dados/devolucao: the demo
// company 40 ("DEMO NFE", São Paulo) taking back goods of its client.

namespace pedidodevolucao {

using namespace nfe;
using pedidofixture::dec;

inline QString chave(int numero)
{
    switch (numero) {
    case 5900: return QStringLiteral("35261211222333000505550010000059001000590023");
    case 5901: return QStringLiteral("35261211222333000505550010000059011000590136");
    }
    return {};
}

/// Ten screws of 1.70 coming back, with ICMS, IPI, PIS and COFINS, the IPI situation of an entry.
inline ItemPedido parafuso(int numero = 1)
{
    ItemPedido i = pedidofixture::parafuso(numero);
    i.cest.clear();
    i.cfop = QStringLiteral("1.202");
    i.quantidade = 10;
    i.valorUnitario = dec("1.70");
    i.total = i.basIcms = i.basIpi = i.basPis = i.basCofins = dec("17.00");
    i.totIcms = dec("3.06");
    i.totIpi = dec("0.85");
    i.totPis = dec("0.11");
    i.totCofins = dec("0.51");
    i.cstIpi = QStringLiteral("49");
    i.referencia = QStringLiteral("PAR-14");
    return i;
}

/// One item, no financial posting, the delivery place the billing address, no carrier.
inline NotaPedido simples()
{
    NotaPedido n = pedidofixture::base(5900);
    n.familia = FamiliaPedido::Devolucao;
    n.chave = chave(5900);
    n.emissao = QDate(2026, 12, 14);
    n.numRes = 3900;
    n.naturezaOperacao = QStringLiteral("Devolução de venda");
    n.cfop = QStringLiteral("1.202");
    n.integraFinanceiro = QStringLiteral("Nao");
    n.presenca = 0;
    n.saida = false;
    n.itens = {parafuso()};
    n.basIcms = n.totProdutos = dec("17.00");
    n.totIcms = dec("3.06");
    n.totIpi = dec("0.85");
    n.totPis = dec("0.11");
    n.totCofins = dec("0.51");
    n.totNota = dec("17.85");
    n.modalidadeFrete.reset();
    n.tipoFrete = QStringLiteral("9");
    n.observacoes[0] = QStringLiteral("DEVOLUCAO REF NF 1234 ");
    n.observacoes[1] = QStringLiteral(" MERCADORIA AVARIADA");
    // A return of goods refers to the sale it returns: NF-e 1234 of the company.
    n.finalidade = QStringLiteral("4");
    ReferenciaPedido venda;
    venda.chave = QStringLiteral("35261211222333000505550010000012341000012340");
    n.referencias = {venda};
    return n;
}

/// A company of the Simples Nacional, posting to finance, returning goods of a paper invoice
/// (note 877 of November 2026, model 1), the delivery place at another number without a postal
/// code, a carrier with a street type, an item under substitution (CFOP 1.411, the return of a
/// sale of 5.405) with a discount and a printed text, an exempt item with freight, remark lines
/// with an ampersand.
inline NotaPedido completa()
{
    NotaPedido n = simples();
    n.numero = 5901;
    n.chave = chave(5901);
    n.lote = 12;
    n.integraFinanceiro = QStringLiteral("Sim");
    n.inscricaoSubstituto = QStringLiteral("123456789");
    n.emitente.simplesNacional = true;
    n.entrega.numero = QStringLiteral("1600");
    n.entrega.cep.clear();
    n.cobranca.cep = QStringLiteral("05422001");
    ReferenciaPedido papel;
    papel.uf = QStringLiteral("35");
    papel.anoMes = QStringLiteral("2611");
    papel.cnpj = QStringLiteral("11222333000505");
    papel.modelo = QStringLiteral("01");
    papel.serie = QStringLiteral("0");
    papel.numero = QStringLiteral("877");
    n.referencias = {papel};
    ItemPedido a = parafuso(1);
    a.cfop = QStringLiteral("1.411");
    a.situacao = QStringLiteral("900");
    a.desconto = dec("1.00");
    a.basSub = dec("20.00");
    a.aliqSub = 18;
    a.margemSub = 40;
    a.totSub = dec("3.60");
    a.basPis = a.basCofins = dec("16.00");
    a.observacao = QStringLiteral("Lote 77");
    a.textoImpressao = QStringLiteral("Impressao X");
    ItemPedido b = pedidofixture::tinta(2);
    b.cfop = QStringLiteral("1202");
    b.situacao = QStringLiteral("400");
    b.cstIpi = QStringLiteral("49");
    b.frete = dec("2.50");
    n.itens = {a, b};
    n.totProdutos = dec("156.11");
    n.basSub = dec("20.00");
    n.totSub = dec("3.60");
    n.frete = dec("2.50");
    n.desconto = dec("1.00");
    n.totNota = dec("162.06");
    n.tipoFrete = QStringLiteral("0");
    n.nomeTransportadora = QStringLiteral("TRANSPORTES RAPIDOS LTDA");
    n.cnpjTransportadora = QStringLiteral("12.345.678/0001-95");
    n.inscricaoTransportadora = QStringLiteral("111222333444");
    n.tipoLogradouroTransportadora = QStringLiteral("AV");
    n.logradouroTransportadora = QStringLiteral("BRASIL");
    n.numeroTransportadora = QStringLiteral("99");
    n.municipioTransportadora = QStringLiteral("CAMPINAS");
    n.ufTransportadora = QStringLiteral("SP");
    n.volumes = 2;
    n.marca = QStringLiteral("QUARVEL");
    n.numeracao = QStringLiteral("1-2");
    n.pesoLiquido = dec("10.5");
    n.pesoBruto = 11;
    n.observacoes[0] = QStringLiteral("PECAS & ACESSORIOS");
    n.observacoes[1] = QStringLiteral("   ");
    n.observacoes[2] = QStringLiteral("DEVOLVIDAS");
    return n;
}

} // namespace pedidodevolucao
