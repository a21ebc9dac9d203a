#pragma once

#include "pedido_fixture.h"

// The RMA notes of the expected request files in tests/nfe/dados/rma: the demo company 40
// ("DEMO NFE", São Paulo) returning goods to its supplier in Curitiba.

namespace pedidorma {

using namespace nfe;
using pedidofixture::dec;

inline QString chave(int numero)
{
    switch (numero) {
    case 5911: return QStringLiteral("35261211222333000505550010000059110002683636");
    case 5912: return QStringLiteral("35261211222333000505550010000059120002683641");
    }
    return {};
}

/// An item as an RMA note keeps it: the note's IPI situation and PIS and COFINS codes and rates.
inline ItemPedido item(int numero)
{
    ItemPedido i = pedidofixture::parafuso(numero);
    i.cest.clear();
    i.cfop = QStringLiteral("6.949"); // the supplier is in Paraná: an interstate operation
    i.referencia.clear();
    i.observacao = QStringLiteral("Defeito de rosca");
    i.textoImpressao = QStringLiteral("Aco carbono");
    i.aliqSub = i.margemSub = Decimal();
    return i;
}

/// Two items back to the supplier (a company), billing and delivery at the same address, a
/// carrier, no financial integration, remarks on lines 1 and 3.
inline NotaPedido devolucao()
{
    NotaPedido n = pedidofixture::base(5911);
    n.familia = FamiliaPedido::Rma;
    n.chave = chave(5911);
    n.dteRes = n.emissao = QDate(2026, 12, 13);
    n.numRes = 7;
    n.seqLib = n.seqFat = 0;
    n.naturezaOperacao = QStringLiteral("Devolucao para conserto");
    n.cfop = QStringLiteral("6.949");
    n.integraFinanceiro = QStringLiteral("Nao");
    n.presenca = 0;
    n.trbPis = n.trbCofins = QStringLiteral("01");

    DestinatarioPedido &d = n.destinatario;
    d = {};
    d.codigo = 31;
    d.cnpj = QStringLiteral("76543210000198");
    d.nome = QStringLiteral("METALURGICA PARANA LTDA");
    d.idPais = 1058;
    d.nomePais = QStringLiteral("BRASIL");
    d.prefixoFone = QStringLiteral("41");
    d.fone = QStringLiteral("3344-5566");
    d.inscricaoEstadual = QStringLiteral("90.123.456-78");
    n.cobranca = {QStringLiteral("RUA"), QStringLiteral("DAS CAIXAS"), QStringLiteral("45"), QString(),
                  QStringLiteral("CIC"), QStringLiteral("CURITIBA"), QStringLiteral("PR"), QStringLiteral("81170000"),
                  {41, QStringLiteral("06902"), QStringLiteral("CURITIBA")}};
    n.entrega = n.cobranca;

    ItemPedido b = item(2);
    b.observacao.clear();
    b.textoImpressao.clear();
    b.quantidade = 100;
    b.total = b.basIcms = b.basIpi = b.basPis = b.basCofins = dec("170.00");
    b.totIcms = dec("30.60");
    b.totIpi = dec("8.50");
    b.totPis = dec("1.11");
    b.totCofins = dec("5.10");
    n.itens = {item(1), b};
    n.basIcms = n.totProdutos = dec("510.00");
    n.totIcms = dec("91.80");
    n.totIpi = dec("25.50");
    n.totPis = dec("3.32");
    n.totCofins = dec("15.30");
    n.totNota = dec("535.50");

    n.modalidadeFrete = 1;
    n.nomeTransportadora = QStringLiteral("TRANSPORTES RAPIDO SUL");
    n.cnpjTransportadora = QStringLiteral("33444555000181");
    n.inscricaoTransportadora = QStringLiteral("1234567890");
    n.tipoLogradouroTransportadora = QStringLiteral("AV");
    n.logradouroTransportadora = QStringLiteral("DAS NACOES");
    n.numeroTransportadora = QStringLiteral("77");
    n.municipioTransportadora = QStringLiteral("SAO PAULO");
    n.ufTransportadora = QStringLiteral("SP");
    n.volumes = 2;
    n.especie = QStringLiteral("CAIXA");
    n.marca = QStringLiteral("QV");
    n.numeracao = QStringLiteral("1/2");
    n.pesoLiquido = dec("12.5");
    n.pesoBruto = dec("13.25");
    n.observacoes[0] = QStringLiteral("ABC");
    n.observacoes[2] = QStringLiteral("DEF");
    return n;
}

/// One item to a supplier with a CPF, financially integrated, its delivery place differing only
/// by an empty postal code, other expenses of 10.00 and freight of 5.00 on the note and item, the
/// item's remark empty.
inline NotaPedido integrada()
{
    NotaPedido n = devolucao();
    n.chave = chave(5912);
    n.numero = 5912;
    n.numRes = 8;
    n.integraFinanceiro = QStringLiteral("Sim");
    n.destinatario.cnpj = QStringLiteral("987.654.321-00");
    n.destinatario.nome = QStringLiteral("JOAO DA SILVA");
    n.destinatario.prefixoFone.clear();
    n.destinatario.inscricaoEstadual.clear();
    n.entrega.cep.clear();
    n.cnpjEntrega = QStringLiteral("98765432100");
    ItemPedido i = item(1);
    i.observacao.clear();
    i.frete = dec("5.00");
    i.outras = dec("10.00");
    i.basPis = i.basCofins = dec("340.00");
    n.itens = {i};
    n.basIcms = n.totProdutos = dec("340.00");
    n.totIcms = dec("61.20");
    n.totIpi = dec("17.00");
    n.totPis = dec("2.21");
    n.totCofins = dec("10.20");
    n.frete = dec("5.00");
    n.outras = dec("10.00");
    n.totNota = dec("372.00");
    n.nomeTransportadora.clear();
    n.cnpjTransportadora.clear();
    n.inscricaoTransportadora.clear();
    n.tipoLogradouroTransportadora.clear();
    n.logradouroTransportadora.clear();
    n.municipioTransportadora.clear();
    n.ufTransportadora.clear();
    n.modalidadeFrete = 9;
    n.observacoes[0].clear();
    n.observacoes[2].clear();
    n.observacoes[7] = QStringLiteral("  ULTIMA LINHA  ");
    return n;
}

} // namespace pedidorma
