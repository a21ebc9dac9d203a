/*
 * Builds invoice requests in memory as test input, with matching configurations and contingency
 * data. An item builder fills one taxed item, others derive from it, and base wraps it in a
 * complete note whose totals describe that single item. The variants call base with their own
 * number and overwrite fields, so a changed default reaches those that don't replace it, including
 * the return notes in pedidodevolucao. Amounts are typed in rather than computed, so items, totals
 * and instalments have to be kept consistent by hand.
 */
#pragma once

#include <QHash>

#include "nfe/DadosPedido.h"

// The notes of the expected request files in tests/nfe/dados, as value types: the demo
// company 40 ("DEMO NFE", São Paulo) and its clients.

namespace pedidofixture {

using namespace nfe;

// Dereferences the result of Decimal::fromC directly, so the text must be one that fromC accepts.
// The literals here use a point as the separator, as in "1.70".
inline Decimal dec(const char *texto) { return *Decimal::fromC(QString::fromLatin1(texto)); }

// Looks the access key up by note number. A number outside the table gives an empty string:
// pedidodevolucao::simples calls base(5900), gets an empty key here and then sets its own. A new
// note number needs an entry here or a key set by its builder.
inline QString chave(int numero)
{
    // Each key repeats data of its note: state 35, year and month 2612, the issuer's CNPJ
    // 11222333000505, model 55, series 001 and the nine-digit number, 000001234 for note 1234.
    // Changing the number, the issue month or the issuer in base calls for new keys.
    static const QHash<int, QString> chaves = {
        {1234, QStringLiteral("35261211222333000505550010000012340002636865")},
        {1235, QStringLiteral("35261211222333000505550010000012350002636870")},
        {1236, QStringLiteral("35261211222333000505550010000012360002636886")},
        {1237, QStringLiteral("35261211222333000505550010000012370002636891")},
        {1238, QStringLiteral("35261211222333000505550010000012380002636902")},
        {1239, QStringLiteral("35261211222333000505550010000012390002636918")}};
    return chaves.value(numero);
}

// The taxed item the other item builders start from; a field added here also reaches tinta, the
// medicine in lotes and the returned screws unless they reset it.
inline ItemPedido parafuso(int numero = 1)
{
    ItemPedido i;
    i.numero = numero;
    i.codClp = QStringLiteral("A");
    i.codGru = QStringLiteral("001");
    i.codSub = QStringLiteral("0001");
    i.codPro = QStringLiteral("00001");
    i.referencia = QStringLiteral("PAR-14");
    i.eanEmbalagem = QStringLiteral("7891234567895");
    i.eanProduto = QStringLiteral("7891234567888");
    i.descricao = QStringLiteral("PARAFUSO SEXTAVADO 1/4 X 2");
    i.ncm = QStringLiteral("7318.15.00");
    i.cfop = QStringLiteral("5102");
    i.origem = QStringLiteral("0");
    i.situacao = QStringLiteral("00");
    i.unidade = QStringLiteral("PC");
    i.quantidade = 200;
    i.valorUnitario = dec("1.70");
    // 200 x 1.70 = 340.00, the base of every tax below: ICMS 18% = 61.20, IPI 5% = 17.00, PIS
    // 0.65% = 2.21, COFINS 3% = 10.20. Changing the quantity or the price means redoing all of
    // these and the totals in base.
    i.total = dec("340.00");
    i.aliqIcms = 18;
    i.basIcms = dec("340.00");
    i.totIcms = dec("61.20");
    i.aliqIpi = 5;
    i.basIpi = dec("340.00");
    i.totIpi = dec("17.00");
    i.cstIpi = QStringLiteral("50");
    i.trbIpi = QStringLiteral("T");
    i.cstPis = QStringLiteral("01");
    i.cstCofins = QStringLiteral("01");
    i.basPis = dec("340.00");
    i.aliqPis = dec("0.65");
    i.totPis = dec("2.21");
    i.basCofins = dec("340.00");
    i.aliqCofins = 3;
    i.totCofins = dec("10.20");
    i.cest = QStringLiteral("0104500");
    return i;
}

/// An item exempt from ICMS and IPI (CST 40), PIS and COFINS of CST 07.
inline ItemPedido isento(ItemPedido i)
{
    i.situacao = QStringLiteral("40");
    i.aliqIcms = i.basIcms = i.totIcms = i.aliqIpi = i.basIpi = i.totIpi = Decimal();
    i.cstIpi.clear();
    i.trbIpi.clear();
    i.cstPis = i.cstCofins = QStringLiteral("07");
    // Copies the item's total, so the total must be final before the call; changing it afterwards
    // leaves the PIS and COFINS bases at the old value.
    i.basPis = i.basCofins = i.total;
    i.aliqPis = i.aliqCofins = i.totPis = i.totCofins = Decimal();
    i.cest.clear();
    return i;
}

// Overwrites the screw's identity and amounts but keeps its codSub, codPro, CFOP and origin. The
// total, 3 x 46.37 = 139.11, is set before isento because isento copies it into the PIS and COFINS
// bases.
inline ItemPedido tinta(int numero)
{
    ItemPedido i = parafuso(numero);
    i.codClp = QStringLiteral("M");
    i.codGru = QStringLiteral("002");
    i.referencia.clear();
    i.eanEmbalagem.clear();
    i.eanProduto.clear();
    i.descricao = QStringLiteral("ESMALTE SINTETICO BRANCO 3,6L");
    i.ncm = QStringLiteral("32081010");
    i.unidade = QStringLiteral("GL");
    i.quantidade = 3;
    i.valorUnitario = dec("46.37");
    i.total = dec("139.11");
    return isento(i);
}

// A complete note with one taxed item, valid for direct use or as the start of a variant. The
// number selects only the number itself and the key; dates, numRes and parties are the same for
// every caller.
inline NotaPedido base(int numero = 1234)
{
    NotaPedido n;
    n.codEmp = 40;
    n.dteRes = QDate(2026, 12, 12);
    n.numRes = 2001;
    n.seqLib = n.seqFat = 1;
    n.numero = numero;
    n.emissao = QDate(2026, 12, 13);
    n.chave = chave(numero);
    n.naturezaOperacao = QStringLiteral("Venda");
    n.cfop = QStringLiteral("5102");
    n.integraFinanceiro = QStringLiteral("Nao");
    n.presenca = 1;
    n.trbPis = n.trbCofins = QStringLiteral("01");

    EmitentePedido &e = n.emitente;
    e.sigUf = QStringLiteral("SP");
    e.cnpj = QStringLiteral("11.222.333/0005-05");
    e.nome = QStringLiteral("Quarvel Eletrônica Demonstração Ltda");
    e.fantasia = QStringLiteral("DEMO NFE");
    e.tipoLogradouro = QStringLiteral("Rua");
    e.logradouro = QStringLiteral("das Indústrias");
    e.numero = QStringLiteral("200");
    e.bairro = QStringLiteral("Centro");
    // The issuer's city code is the full seven digits, while the addresses below hold five digits,
    // 50308, beside the state number 35. The two forms are not interchangeable when copying data
    // from one to the other.
    e.municipio = {35, QStringLiteral("3550308"), QStringLiteral("SAO PAULO")};
    e.cep = QStringLiteral("01001-000");
    e.idPais = 1058;
    e.nomePais = QStringLiteral("BRASIL");
    e.prefixoFone = QStringLiteral("11");
    e.fone = QStringLiteral("3333-5555");
    e.inscricaoEstadual = QStringLiteral("110.042.490.220");

    DestinatarioPedido &d = n.destinatario;
    d.cnpj = QStringLiteral("56789012000100");
    d.nome = QStringLiteral("DROGARIA PINHEIROS LTDA");
    d.idPais = 1058;
    d.nomePais = QStringLiteral("BRASIL");
    d.prefixoFone = QStringLiteral("11");
    d.fone = QStringLiteral("3030-4040");
    d.inscricaoEstadual = QStringLiteral("123456789012");
    d.indicadorIE = QStringLiteral("1 - Contribuinte");
    d.emailXml = QStringLiteral("nfe@pinheiros.com.br");

    n.cobranca = {QStringLiteral("RUA"), QStringLiteral("DOS PINHEIROS"), QStringLiteral("1500"), QStringLiteral("SALA 2"),
                  QStringLiteral("PINHEIROS"), QStringLiteral("SAO PAULO"), QStringLiteral("SP"), QStringLiteral("05422001"),
                  {35, QStringLiteral("50308"), QStringLiteral("SAO PAULO")}};
    // Makes the delivery place equal to the billing address at this moment only. A builder that
    // replaces cobranca later has to assign entrega again, as exportacao and difal do.
    n.entrega = n.cobranca;

    // Totals of the single screw item; the note's total is 340.00 of goods plus 17.00 of IPI =
    // 357.00. A variant that replaces the items must restate each total its items change.
    n.basIcms = n.totProdutos = dec("340.00");
    n.totIcms = dec("61.20");
    n.totIpi = dec("17.00");
    n.totPis = dec("2.21");
    n.totCofins = dec("10.20");
    n.totNota = dec("357.00");

    n.modalidadeFrete = 2;
    n.volumes = 1;
    n.especie = QStringLiteral("CAIXA");
    n.pesoLiquido = dec("3.6");
    n.pesoBruto = 4;
    n.itens = {parafuso()};
    return n;
}

// The baseline settings, with flgDifal at "N"; the other configuration builders start from it and
// change only what they name.
inline ConfiguracaoPedido configuracao()
{
    ConfiguracaoPedido c;
    c.flgDifal = QStringLiteral("N");
    return c;
}

/// Three items: screws with two lots, a paint with a two-line remark and an FCI, a medicine
/// with a medicine lot; a client with a CPF and a delivery address of its own.
inline NotaPedido lotes()
{
    NotaPedido n = base(1235);
    n.consumidorFinal = 1;
    n.destinatario.cnpj = QStringLiteral("987.654.321-00");
    n.destinatario.nome = QStringLiteral("SOUZA MARIA APARECIDA");
    // Only the delivery place is replaced, so here it differs from the billing address inherited
    // from base.
    n.entrega = {QStringLiteral("AV"), QStringLiteral("PAULISTA"), QStringLiteral("900"), QString(),
                 QStringLiteral("BELA VISTA"), QStringLiteral("SAO PAULO"), QStringLiteral("SP"), QStringLiteral("01310100"),
                 {35, QStringLiteral("50308"), QStringLiteral("SAO PAULO")}};
    ItemPedido t = tinta(2);
    t.descricao = QStringLiteral("ESMALTE SINTETICO BRANCO 3,6L & CIA");
    // The break inside the remark is the same CR LF pair on which arquivospedido::linhas splits a
    // file, so this puts a line separator within a field's text.
    t.observacao = QStringLiteral("LINHA UM\r\nLINHA DOIS");
    t.fci = QStringLiteral("B01F70AF-10BF-4B1F-848C-65FF57F616FE");
    ItemPedido m = isento(parafuso(3));
    m.codClp = QStringLiteral("1");
    m.codGru = QStringLiteral("004");
    m.referencia.clear();
    m.eanEmbalagem.clear();
    m.eanProduto.clear();
    m.descricao = QStringLiteral("DIPIRONA 500MG CX 10 COMP");
    m.ncm = QStringLiteral("3004.90.99");
    m.unidade = QStringLiteral("CX");
    m.quantidade = 10;
    m.valorUnitario = dec("8.90");
    m.total = dec("89.00");
    // The second call is needed: the first ran while the total was still the screw's 340.00, and
    // this one brings the PIS and COFINS bases to 89.00.
    m = isento(m);
    n.itens = {parafuso(1), t, m};
    // The first and third lots carry the screw's product codes, and their 120 and 80 add up to its
    // 200 pieces. The middle one ends in 00002, which matches no item of this note, and it stands
    // between the two that do.
    n.lotes = {{QStringLiteral("A"), QStringLiteral("001"), QStringLiteral("0001"), QStringLiteral("00001"),
                QStringLiteral("L2026-001"), 120, QDate(2026, 1, 10), QDate(2031, 1, 10), Decimal()},
               {QStringLiteral("1"), QStringLiteral("004"), QStringLiteral("0001"), QStringLiteral("00002"),
                QStringLiteral("OUTRO"), 5, QDate(2026, 1, 1), QDate(2027, 1, 1), Decimal()},
               {QStringLiteral("A"), QStringLiteral("001"), QStringLiteral("0001"), QStringLiteral("00001"),
                QStringLiteral("L2026-002"), 80, QDate(2026, 2, 15), QDate(2031, 2, 15), Decimal()}};
    n.medicamentos = {{QStringLiteral("1"), QStringLiteral("004"), QStringLiteral("0001"), QStringLiteral("00001"),
                       QStringLiteral("DIP123"), dec("10.5"), QDate(2026, 6, 1), QDate(2028, 6, 1), dec("12.34")}};
    // 340.00 + 139.11 + 89.00 = 568.11, and the screws' IPI of 17.00 brings the note to 585.11.
    // The tax totals from base still hold because the two added items are exempt.
    n.totProdutos = dec("568.11");
    n.totNota = dec("585.11");
    return n;
}

/// A foreign client: CFOP 7101, the export record.
inline NotaPedido exportacao()
{
    NotaPedido n = base(1236);
    n.naturezaOperacao = QStringLiteral("Exportação");
    n.cfop = QStringLiteral("7101");
    n.itens[0].cfop = QStringLiteral("7101");
    DestinatarioPedido &d = n.destinatario;
    // Clears the client set by base, so its CNPJ, phone, state registration and e-mail don't
    // linger in a foreign client; the fields needed are filled in after this.
    d = {};
    d.nome = QStringLiteral("ACME IMPORTS INC.");
    d.idPais = 2496;
    d.nomePais = QStringLiteral("ESTADOS UNIDOS");
    d.estrangeiro = QStringLiteral("P123456");
    d.indicadorIE = QStringLiteral("9");
    n.cobranca = {QString(), QStringLiteral("5TH AVENUE"), QStringLiteral("350"), QString(), QStringLiteral("MANHATTAN"),
                  QStringLiteral("EXTERIOR"), QStringLiteral("EX"), QString(), {99, QStringLiteral("99999"), QStringLiteral("EXTERIOR")}};
    n.entrega = n.cobranca;
    // The spaces around SP are part of the input; trimming the literal would change what the test
    // feeds in.
    n.ufEmbarque = QStringLiteral(" SP ");
    n.localEmbarque = QStringLiteral("PORTO DE SANTOS");
    return n;
}

/// A final consumer in another state, the issuer under the Simples Nacional.
inline NotaPedido difal()
{
    NotaPedido n = base(1237);
    n.emitente.simplesNacional = true;
    n.consumidorFinal = 1;
    n.cfop = QStringLiteral("6108");
    n.destinatario.cnpj = QStringLiteral("12345678909");
    n.destinatario.nome = QStringLiteral("CONSUMIDOR FLUMINENSE");
    n.destinatario.prefixoFone = QStringLiteral("21");
    n.destinatario.fone = QStringLiteral("2525-2525");
    n.destinatario.inscricaoEstadual.clear();
    n.destinatario.indicadorIE = QStringLiteral("9");
    n.destinatario.emailXml.clear();
    n.cobranca = {QStringLiteral("RUA"), QStringLiteral("VOLUNTARIOS DA PATRIA"), QStringLiteral("12"), QString(),
                  QStringLiteral("BOTAFOGO"), QStringLiteral("RIO DE JANEIRO"), QStringLiteral("RJ"), QStringLiteral("22270-000"),
                  {33, QStringLiteral("04557"), QStringLiteral("RIO DE JANEIRO")}};
    n.entrega = n.cobranca;
    // The paint comes back exempt, so the tax situations, rates and amounts are filled in again
    // here. The PIS and COFINS bases are already 139.11 from isento.
    ItemPedido t = tinta(1);
    t.cfop = QStringLiteral("6108");
    t.situacao = QStringLiteral("102");
    t.aliqIcms = 12;
    t.basIcms = dec("139.11");
    t.totIcms = dec("16.69");
    t.cstIpi = QStringLiteral("53");
    t.cstPis = t.cstCofins = QStringLiteral("01");
    t.aliqPis = dec("0.65");
    t.totPis = dec("0.90");
    t.aliqCofins = 3;
    t.totCofins = dec("4.17");
    // The destination state's share is the difference of the rates, 20 - 12 = 8% of 139.11 =
    // 11.13, taken whole because aliqIcmsInterPart is 100. The FCP is 2% of the same base, 2.78.
    t.basUfDest = dec("139.11");
    t.aliqFcpUfDest = 2;
    t.aliqIcmsUfDest = 20;
    t.aliqIcmsInter = 12;
    t.aliqIcmsInterPart = 100;
    t.totFcpUfDest = dec("2.78");
    t.totIcmsUfDest = dec("11.13");
    n.itens = {t};
    n.basIcms = n.totProdutos = n.totNota = dec("139.11");
    n.totIcms = dec("16.69");
    // Drops the 17.00 of IPI inherited from base; the paint has none, which is why the note's
    // total equals its products, 139.11.
    n.totIpi = Decimal();
    n.totPis = dec("0.90");
    n.totCofins = dec("4.17");
    n.totFcpUfDest = dec("2.78");
    n.totIcmsUfDest = dec("11.13");
    n.observacao = QStringLiteral("Pedido 2003");
    return n;
}

/// FLGDIFAL empty: the ICMS for the destination state is written for a final consumer.
inline ConfiguracaoPedido difalVazio()
{
    ConfiguracaoPedido c = configuracao();
    c.flgDifal.clear();
    return c;
}

/// Instalments, a carrier, the item's reference as its code, a remark in Ob3Fat.
inline NotaPedido parcelas()
{
    NotaPedido n = base(1238);
    n.integraFinanceiro = QStringLiteral("Sim");
    // Three instalments of 119.00 make up the note's 357.00, falling due 30, 60 and 90 days after
    // the issue date of 13 December 2026. Changing the total or the issue date in base means
    // redoing them.
    n.parcelas = {{1, 30, QDate(2027, 1, 12), dec("119.00")},
                  {2, 60, QDate(2027, 2, 11), dec("119.00")},
                  {3, 90, QDate(2027, 3, 13), dec("119.00")}};
    n.cnpjTransportadora = QStringLiteral("01.234.567/0001-95");
    n.nomeTransportadora = QStringLiteral("TRANSPORTES LIGEIRO LTDA");
    n.inscricaoTransportadora = QStringLiteral("110.111.222.333");
    n.tipoLogradouroTransportadora = QStringLiteral("RUA");
    n.logradouroTransportadora = QStringLiteral("DAS OFICINAS");
    n.numeroTransportadora = QStringLiteral("45");
    n.municipioTransportadora = QStringLiteral("GUARULHOS");
    n.ufTransportadora = QStringLiteral("SP");
    n.observacoes[2] = QStringLiteral("Entregar no período da manhã");
    return n;
}

// Differs from configuracao only in impRef. The screw has the reference PAR-14, whereas tinta
// clears its own.
inline ConfiguracaoPedido comReferencia()
{
    ConfiguracaoPedido c = configuracao();
    c.impRef = true;
    return c;
}

// The base note unchanged except for its number and key.
inline NotaPedido dpec() { return base(1239); }

// Changes two settings at once, zero suppression and the environment, so a difference in the
// output may come from either.
inline ConfiguracaoPedido producaoSemZeros()
{
    ConfiguracaoPedido c = configuracao();
    c.suprimirZeros = 1;
    c.ambiente = QStringLiteral("1");
    return c;
}

// The moment is in local time, on the same day as the issue date in base; moving one calls for
// checking the other.
inline ContingenciaPedido contingencia()
{
    return {QDateTime(QDate(2026, 12, 13), QTime(14, 30, 5)), QStringLiteral("Falha de comunicação com a SEFAZ")};
}

} // namespace pedidofixture
