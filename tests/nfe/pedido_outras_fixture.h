#pragma once

#include "pedido_fixture.h"

// The other-type notes of the expected request files in tests/nfe/dados/outras: the demo
// company 40 ("DEMO NFE", São Paulo), a shipment for repair, a complementary note, an import
// with its declarations and a return.

namespace pedidooutras {

using namespace nfe;
using pedidofixture::dec;

inline QString chave(int numero)
{
    switch (numero) {
    case 2301: return QStringLiteral("35261211222333000505550010000023010002301110");
    case 2302: return QStringLiteral("35261211222333000505550010000023020002302220");
    case 2303: return QStringLiteral("35261211222333000505550010000023030002303339");
    case 2304: return QStringLiteral("35261211222333000505550010000023040002304448");
    }
    return {};
}

/// An item of 340.00 with ICMS, IPI, PIS and COFINS, as an other-type note keeps it.
inline ItemPedido item(int numero)
{
    ItemPedido i = pedidofixture::parafuso(numero);
    i.cest.clear();
    i.trbPisItem = i.trbCofinsItem = QStringLiteral("01");
    return i;
}

inline NotaPedido base(int numero)
{
    NotaPedido n = pedidofixture::base(numero);
    n.familia = FamiliaPedido::Outras;
    n.chave = chave(numero);
    n.dteRes = QDate(2026, 12, 13);
    n.numRes = numero - 2000;
    n.seqLib = n.seqFat = 0;
    n.trbPis.clear();
    n.trbCofins.clear();
    n.itens = {item(1)};
    return n;
}

/// A shipment for repair: the suite's generic product code named by its CFOP, an item text of
/// reference, observation and printed text, two instalments, no carrier, two remark lines.
inline NotaPedido remessa()
{
    NotaPedido n = base(2301);
    n.naturezaOperacao = QStringLiteral("Remessa para conserto");
    n.cfop = QStringLiteral("5915");
    n.integraFinanceiro = QStringLiteral("Sim");
    ItemPedido a = item(1);
    a.codClp = QStringLiteral("9");
    a.codGru = QStringLiteral("999");
    a.codSub = QStringLiteral("9999");
    a.codPro = QStringLiteral("99999");
    a.cfop = QStringLiteral("5.915");
    a.referencia = QStringLiteral("AB-12");
    a.observacao = QStringLiteral("Cor azul");
    a.textoImpressao = QStringLiteral("Tinta");
    ItemPedido b = item(2);
    b.cfop = QStringLiteral("5915");
    b.referencia.clear();
    b.descontoIncondicional = dec("10.00");
    b.desconto = dec("99.00"); // the commercial discount: not sent by this family
    n.itens = {a, b};
    n.totProdutos = n.basIcms = dec("680.00");
    n.totIcms = dec("122.40");
    n.totIpi = dec("34.00");
    n.totPis = dec("4.42");
    n.totCofins = dec("20.40");
    n.descontoIncondicional = dec("10.00");
    n.desconto = dec("55.00");
    n.totNota = dec("704.00");
    n.parcelas = {{1, 30, QDate(2027, 1, 12), dec("352.00")}, {2, 60, QDate(2027, 2, 11), dec("352.00")}};
    n.modalidadeFrete = 9;
    n.volumes = 0;
    n.especie.clear();
    n.pesoLiquido = n.pesoBruto = Decimal();
    n.observacoes[0] = QStringLiteral("PEDIDO 123 ");
    n.observacoes[1] = QStringLiteral(" LOTE 9");
    return n;
}

/// A complementary note of the ICMS value of NF-e 999 (January 2025): purpose 2, unit "R$".
inline NotaPedido complemento()
{
    NotaPedido n = base(2302);
    n.finalidade = QStringLiteral("2");
    n.naturezaOperacao = QStringLiteral("Complemento de ICMS");
    ItemPedido i = item(1);
    i.quantidade = 1;
    i.valorUnitario = dec("50.00");
    i.total = i.basIcms = i.basIpi = i.basPis = i.basCofins = dec("50.00");
    i.totIcms = dec("9.00");
    i.totIpi = dec("2.50");
    i.totPis = dec("0.33");
    i.totCofins = dec("1.50");
    n.itens = {i};
    n.totProdutos = n.basIcms = dec("50.00");
    n.totIcms = dec("9.00");
    n.totIpi = dec("2.50");
    n.totPis = dec("0.33");
    n.totCofins = dec("1.50");
    n.totNota = dec("52.50");
    ReferenciaPedido r;
    r.chave = QStringLiteral("35250111222333000505550010000009991000009993");
    r.uf = QStringLiteral("35");
    r.modelo = QStringLiteral("55");
    r.serie = QStringLiteral("1");
    r.cnpj = QStringLiteral("11222333000505");
    r.numero = QStringLiteral("999");
    n.referencias = {r};
    return n;
}

/// An entry from abroad: CFOP 3102, a foreign supplier, the embarkation, and an item with two
/// import declarations, the first with three additions and the second with one.
inline NotaPedido importacao()
{
    NotaPedido n = base(2303);
    n.saida = false;
    n.naturezaOperacao = QStringLiteral("Importação");
    n.cfop = QStringLiteral("3102");
    DestinatarioPedido &d = n.destinatario;
    d = {};
    d.nome = QStringLiteral("ACME IMPORTS INC.");
    d.idPais = 2496;
    d.nomePais = QStringLiteral("ESTADOS UNIDOS");
    d.estrangeiro = QStringLiteral("P123456");
    d.indicadorIE = QStringLiteral("9");
    n.cobranca = {QString(), QStringLiteral("5TH AVENUE"), QStringLiteral("350"), QString(), QStringLiteral("MANHATTAN"),
                  QStringLiteral("EXTERIOR"), QStringLiteral("EX"), QString(), {99, QStringLiteral("99999"), QStringLiteral("EXTERIOR")}};
    n.entrega = n.cobranca;
    n.ufEmbarque = QStringLiteral("SP");
    n.localEmbarque = QStringLiteral("PORTO DE SANTOS");
    ItemPedido i = item(1);
    i.cfop = QStringLiteral("3102");
    i.baseImportacao = dec("1000.00");
    i.impostoImportacao = dec("100.00");
    i.despesasAduaneiras = dec("20.00");
    i.iof = dec("5.00");
    DeclaracaoPedido di1{QStringLiteral("2612345678"), QDate(2026, 12, 1), QStringLiteral("PORTO DE SANTOS"),
                         QStringLiteral("SP"), QDate(2026, 12, 5), QStringLiteral("ACME-01"), {}};
    di1.adicoes = {{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("FAB-A"), Decimal()},
                   {QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("FAB-B"), dec("1.50")},
                   {QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("FAB-C"), Decimal()}};
    DeclaracaoPedido di2{QStringLiteral("2612345679"), QDate(2026, 12, 2), QStringLiteral("AEROPORTO DE VIRACOPOS"),
                         QStringLiteral("SP"), QDate(2026, 12, 6), QStringLiteral("ACME-02"), {}};
    di2.adicoes = {{QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("FAB-D"), Decimal()}};
    i.declaracoes = {di1, di2};
    n.itens = {i};
    n.totImportacao = dec("100.00");
    // The import tax is part of the note's total: products 340.00 + IPI 17.00 + II 100.00.
    n.totNota = dec("457.00");
    return n;
}

/// A return of goods bought with NF-e 4321 of the client: purpose 4, CFOP 5202.
inline NotaPedido devolucao()
{
    NotaPedido n = base(2304);
    n.finalidade = QStringLiteral("4");
    n.naturezaOperacao = QStringLiteral("Devolução de compra");
    n.cfop = QStringLiteral("5202");
    n.itens[0].cfop = QStringLiteral("5202");
    ReferenciaPedido r;
    r.chave = QStringLiteral("35250156789012000100550010000043210000432101");
    r.uf = QStringLiteral("35");
    r.modelo = QStringLiteral("55");
    r.serie = QStringLiteral("1");
    r.cnpj = QStringLiteral("56789012000100");
    r.numero = QStringLiteral("4321");
    n.referencias = {r};
    return n;
}

} // namespace pedidooutras
