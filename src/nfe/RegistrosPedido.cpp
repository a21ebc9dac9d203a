/*
 * Builds the field-by-field layouts of the request records, one layout for each note family. Small
 * helpers make single fields, monta() lists the commercial records with them, and the other
 * families start from a fresh copy of that list, which they cut, replace and extend. A field is
 * reached there by its place in the list, one less than its number, so an edit to monta() also
 * moves what the other builders touch. Each finished list goes once into a function-local static
 * layout with the Windows-1252 code page and LimpaTextoXML as its text cleaner. The public
 * functions hand out those shared constant layouts or look a record up in them by its code.
 */
#include "nfe/RegistrosPedido.h"

#include <functional>

#include "services/NFeUtil.h"

namespace nfe {

namespace {

using C = Codificacao;

// Base of the field helpers: it sets the four values every field has and leaves the rest
// (decimals, pattern, minimum width, optional mark) at the defaults of CampoPedido. The labels in
// monta() are plain string literals turned into QString by Qt, which reads them as UTF-8, so the
// source must stay in that encoding for the accents to hold.
CampoPedido campo(int n, int w, C c, const QString &fonte)
{
    CampoPedido f;
    f.numero = n;
    f.largura = w;
    f.codificacao = c;
    f.fonte = fonte;
    return f;
}
// The width is taken from the text itself, so blanks inside the literal count as places and an
// empty text makes a field of width zero that still uses up a number.
CampoPedido lit(int n, const QString &texto, const QString &fonte = {})
{
    CampoPedido f = campo(n, int(texto.size()), C::Literal, fonte);
    f.literal = texto;
    return f;
}
// The record code is field 1 of each record, which is why the other fields are numbered from 2.
CampoPedido cod(const char *codigo) { return lit(1, QString::fromLatin1(codigo), QStringLiteral("código do registro")); }
CampoPedido txt(int n, int w, const QString &fonte) { return campo(n, w, C::Texto, fonte); }
CampoPedido pla(int n, int w, const QString &fonte) { return campo(n, w, C::Simples, fonte); }
CampoPedido dig(int n, int w, const QString &fonte) { return campo(n, w, C::Digitos, fonte); }
CampoPedido zer(int n, int w, const QString &fonte) { return campo(n, w, C::Zeros, fonte); }
CampoPedido num(int n, int w, const QString &fonte) { return campo(n, w, C::Numero, fonte); }
CampoPedido dois(int n, const QString &fonte) { return campo(n, 2, C::DoisDigitos, fonte); }
// The decimals matter only beside the C::Valor coding, so they are set here and not in campo().
// The width covers the whole field, not just the integer part.
CampoPedido val(int n, int w, int decimais, const QString &fonte)
{
    CampoPedido f = campo(n, w, C::Valor, fonte);
    f.decimais = decimais;
    return f;
}
// The two money and quantity shapes share a width of 15 and differ only in decimals; swapping one
// for the other keeps the record's length but changes the precision sent.
CampoPedido v2(int n, const QString &fonte) { return val(n, 15, 2, fonte); }
CampoPedido v4(int n, const QString &fonte) { return val(n, 15, 4, fonte); }
// The short shape for rates, 5 places with 2 decimals. Not each rate uses it: some records below
// carry their rates in the 15-place shapes.
CampoPedido aliq(int n, const QString &fonte) { return val(n, 5, 2, fonte); }
// Municipality codes: 7 places, digits only, under the ComoEsta coding instead of one of the
// numeric ones.
CampoPedido dig7(int n, const QString &fonte)
{
    CampoPedido f = campo(n, 7, C::ComoEsta, fonte);
    f.soDigitos = true;
    return f;
}
// The pattern is an optional second check beside the digits-only mark. It is written as a regular
// expression: "[012]" admits one of three digits, "0[123]" admits 01, 02 or 03.
CampoPedido comoEsta(int n, int w, const QString &fonte, bool digitos, const QString &permitidos = {})
{
    CampoPedido f = campo(n, w, C::ComoEsta, fonte);
    f.soDigitos = digitos;
    f.permitidos = permitidos;
    return f;
}
// Adds a pattern to a field made by a helper that takes none, such as pla(). The field comes by
// value, so the caller's own copy is not changed.
CampoPedido comPermitidos(CampoPedido f, const QString &permitidos)
{
    f.permitidos = permitidos;
    return f;
}
CampoPedido inteiro(int n, int w, const QString &fonte) { return campo(n, w, C::TextoInteiro, fonte); }
/// A field the NF-e may leave out: a value it cannot hold is sent empty, not refused.
CampoPedido opcional(CampoPedido f)
{
    f.opcional = true;
    return f;
}

// The commercial note's records, and the base of the other families. Both the order of the records
// and the place of each field count: later code inserts after a given record and replaces fields
// by index.
QVector<RegistroPedido> monta()
{
    // The fixed zero amount is converted once and shared by the fields that this family does not
    // fill from a value.
    const QString zero = QString::fromLatin1(ZeroFixo);
    QVector<RegistroPedido> r;
    r.append({QString::fromLatin1(reg::Cabecalho),
              {cod(reg::Cabecalho), txt(2, 2, "UF do emitente"), comoEsta(3, 44, "chave de acesso", true),
               num(4, 9, "lote da NF-e")}});
    r.append({QString::fromLatin1(reg::Contingencia),
              {cod(reg::Contingencia), campo(2, 19, C::DataHora, "momento da contingência"),
               txt(3, 255, "justificativa da contingência")}});
    // Field n sits at campos[n - 1]. The type of the note (field 11) and its purpose (field 17)
    // are fixed at "1" here and are the two that other families replace at campos[10] and
    // campos[16]. The process version is split over two literals, 14 characters of text and 6
    // blanks, 20 places together. The exit date is a literal as wide as the issue date, 10 places.
    r.append({QString::fromLatin1(reg::Identificacao),
              {cod(reg::Identificacao), dois(2, "código da UF do emitente"),
               comoEsta(3, 9, "código numérico da chave", true), txt(4, 60, "natureza da operação"),
               comoEsta(5, 1, "indicador de pagamento", true, "[012]"), lit(6, "55", "modelo"), lit(7, "1", "série"),
               num(8, 9, "número da nota"), campo(9, 10, C::Data, "data de emissão"),
               lit(10, "0000-00-00", "data de saída"), lit(11, "1", "tipo da nota"),
               dig7(12, "código do município do emitente"), lit(13, "1", "tipo de impressão"),
               lit(14, "1", "tipo de emissão"), comoEsta(15, 1, "dígito verificador da chave", true),
               comoEsta(16, 1, "ambiente", true, "[12]"), lit(17, "1", "finalidade"), lit(18, "0", "processo de emissão"),
               lit(19, "QUARVEL FATURA", "versão do processo"), lit(20, "      ", "versão do processo"),
               comoEsta(21, 2, "destino da operação", true, "0[123]"), dois(22, "indicador de consumidor final"),
               dois(23, "indicador de presença")}});
    // Field 19 is an empty literal: it takes no place in the line but keeps the numbering, so the
    // municipal registration stays field 20 and the CNAE field 21. Those two are blanks, 15 and 7
    // places. The telephone is optional, so a number that does not fit does not stop the request.
    r.append({QString::fromLatin1(reg::Emitente),
              {cod(reg::Emitente), zer(2, 14, "CNPJ do emitente"), zer(3, 14, "CPF do emitente"),
               txt(4, 60, "razão social do emitente"), txt(5, 60, "nome fantasia do emitente"),
               txt(6, 60, "logradouro do emitente"), txt(7, 60, "número do endereço do emitente"),
               txt(8, 60, "complemento do emitente"), txt(9, 60, "bairro do emitente"),
               dig7(10, "código do município do emitente"), txt(11, 60, "município do emitente"),
               txt(12, 2, "UF do emitente"), zer(13, 8, "CEP do emitente"), num(14, 4, "código do país do emitente"),
               txt(15, 60, "país do emitente"), opcional(zer(16, 10, "telefone do emitente")),
               dig(17, 14, "inscrição estadual do emitente"), pla(18, 18, "inscrição estadual do substituto"),
               lit(19, QString(), "inscrição estadual do substituto"), lit(20, QString(15, u' '), "inscrição municipal"),
               lit(21, QString(7, u' '), "CNAE")}});
    // The CNPJ and CPF use the Digitos coding here, while the issuer's use Zeros. The families
    // that end early cut this record at the SUFRAMA registration, so fields must not be added
    // before number 17 without changing their sizes too.
    r.append({QString::fromLatin1(reg::Destinatario),
              {cod(reg::Destinatario), dig(2, 14, "CNPJ do destinatário"), dig(3, 14, "CPF do destinatário"),
               txt(4, 60, "nome do destinatário"), txt(5, 60, "logradouro de cobrança"),
               txt(6, 60, "número do endereço de cobrança"), txt(7, 60, "complemento do endereço de cobrança"),
               txt(8, 60, "bairro de cobrança"), dig7(9, "código do município de cobrança"),
               txt(10, 60, "município de cobrança"), txt(11, 2, "UF de cobrança"), zer(12, 8, "CEP de cobrança"),
               num(13, 4, "código do país do destinatário"), txt(14, 60, "país do destinatário"),
               opcional(zer(15, 10, "telefone do destinatário")), dig(16, 14, "inscrição estadual do destinatário"),
               opcional(dig(17, 12, "inscrição SUFRAMA")), pla(18, 20, "identificação do estrangeiro"),
               pla(19, 1, "indicador da inscrição estadual"), pla(20, 15, "inscrição municipal do destinatário"),
               pla(21, 60, "e-mail para o XML")}});
    r.append({QString::fromLatin1(reg::Entrega),
              {cod(reg::Entrega), dig(2, 14, "CNPJ da entrega"), txt(3, 60, "logradouro de entrega"),
               txt(4, 60, "número do endereço de entrega"), txt(5, 60, "complemento do endereço de entrega"),
               txt(6, 60, "bairro de entrega"), dig7(7, "código do município de entrega"),
               txt(8, 60, "município de entrega"), txt(9, 2, "UF de entrega")}});
    // The ANP description closes the record: one longer than its 80 places goes whole (up to
    // the 95 characters the NF-e takes), nothing after it to shift.
    CampoPedido descAnp = inteiro(33, 95, "descrição ANP");
    // The field spans 80 to 95 places. This works only while it stays the last field of the
    // record.
    descAnp.larguraMinima = 80;
    // Fields 1 to 21, up to the discount, are common to all families; the others cut the record
    // there. Fields 22 to 25 are fixed zeros here, and the other-type note puts its import amounts
    // in those places.
    r.append({QString::fromLatin1(reg::Produto),
              {cod(reg::Produto), num(2, 3, "número do item"), pla(3, 60, "código do produto"),
               pla(4, 14, "código de barras da embalagem"), pla(5, 120, "descrição do produto"),
               zer(6, 8, "NCM (classificação fiscal)"), lit(7, "   "), lit(8, "  "), dig(9, 4, "CFOP do item"),
               pla(10, 6, "unidade comercial"), v4(11, "quantidade"), v4(12, "valor unitário"), v2(13, "total do item"),
               pla(14, 14, "código de barras do produto"), pla(15, 6, "unidade tributável"),
               v4(16, "quantidade tributável"), v4(17, "valor unitário tributável"), v2(18, "frete do item"),
               v2(19, "seguro do item"), v2(20, "outras despesas do item"), v2(21, "desconto do item"),
               lit(22, zero), lit(23, zero), lit(24, zero), lit(25, zero), v2(26, "tributos aproximados do item"),
               txt(27, 15, "pedido de compra"), pla(28, 6, "item do pedido de compra"), inteiro(29, 7, "CEST"),
               inteiro(30, 9, "código ANP"), inteiro(31, 21, "CODIF"), inteiro(32, 50, "número da FCI"),
               descAnp}});
    r.append({QString::fromLatin1(reg::InfAdicProduto),
              {cod(reg::InfAdicProduto), campo(2, 500, C::TextoLivre, "informação adicional do item")}});
    // Both kinds of lot record have the same fields and differ only in their code, so one list
    // serves the two. The quantity has three decimals, unlike the two and four of v2() and v4().
    for (const char *c : {reg::Lote, reg::Medicamento})
        r.append({QString::fromLatin1(c),
                  {cod(c), pla(2, 20, "número do lote"), val(3, 15, 3, "quantidade do lote"),
                   campo(4, 10, C::DataBarra, "data de fabricação do lote"),
                   campo(5, 10, C::DataBarra, "data de validade do lote"), v2(6, "preço máximo ao consumidor")}});
    // The minimum width makes this field 2 or 3 places wide in the middle of the record, so the
    // fields after it have no fixed column: with a CST of 2 digits they start one place earlier
    // than with a CSOSN of 3.
    CampoPedido cst = zer(4, 3, "situação tributária do ICMS");
    cst.larguraMinima = 2; // CSOSN (3) under the Simples Nacional, CST (2) otherwise
    r.append({QString::fromLatin1(reg::ICMS),
              {cod(reg::ICMS), num(2, 3, "número do item"), zer(3, 1, "origem da mercadoria"), cst,
               lit(5, "3", "modalidade da base"), v2(6, "redução da base do ICMS"), v2(7, "base do ICMS"),
               aliq(8, "alíquota do ICMS"), v2(9, "valor do ICMS"), v2(10, "base da substituição"),
               aliq(11, "alíquota da substituição"), aliq(12, "margem da substituição"),
               v2(13, "valor da substituição"), v2(14, "ICMS desonerado"), dois(15, "motivo da desoneração"),
               v2(16, "alíquota do crédito do Simples Nacional"), v2(17, "crédito do Simples Nacional")}});
    // The rates here take 15 places, not the 5 of aliq(), and their decimals differ: the
    // interstate rate has two, the internal rate, the poverty fund rate and the sharing percentage
    // four.
    r.append({QString::fromLatin1(reg::ICMSUFDestino),
              {cod(reg::ICMSUFDestino), v2(2, "base na UF de destino"), v4(3, "alíquota do fundo de pobreza"),
               v4(4, "alíquota interna da UF de destino"), v2(5, "alíquota interestadual"),
               v4(6, "percentual de partilha"), v2(7, "valor do fundo de pobreza"),
               v2(8, "ICMS da UF de destino"), v2(9, "ICMS da UF do remetente")}});
    CampoPedido cstIpi = comoEsta(7, 3, "situação tributária do IPI", false);
    // With no minimum the tax situation may be empty. It is the last field, so its changing length
    // moves nothing after it.
    cstIpi.larguraMinima = 0;
    r.append({QString::fromLatin1(reg::IPI),
              {cod(reg::IPI), num(2, 3, "número do item"), pla(3, 3, "código de tributação do IPI"),
               v2(4, "base do IPI"), aliq(5, "alíquota do IPI"), v2(6, "valor do IPI"), cstIpi}});
    r.append({QString::fromLatin1(reg::PISCOFINS),
              {cod(reg::PISCOFINS), num(2, 3, "número do item"), comoEsta(3, 2, "situação tributária do PIS", true),
               pla(4, 3, "código de tributação do PIS"), v2(5, "base do PIS"), aliq(6, "alíquota do PIS"),
               v2(7, "valor do PIS"), comoEsta(8, 2, "situação tributária da COFINS", true),
               pla(9, 3, "código de tributação da COFINS"), v2(10, "base da COFINS"), aliq(11, "alíquota da COFINS"),
               v2(12, "valor da COFINS")}});
    // Field 10 is a fixed zero in a commercial note; the other-type note replaces it with the
    // import tax. Fields 16 to 20 come after the note's total so that the shorter families can
    // drop them by cutting the list at 15.
    r.append({QString::fromLatin1(reg::Totais),
              {cod(reg::Totais), v2(2, "base do ICMS"), v2(3, "valor do ICMS"), v2(4, "base da substituição"),
               v2(5, "valor da substituição"), v2(6, "total dos produtos"), v2(7, "frete"), v2(8, "seguro"),
               v2(9, "desconto"), lit(10, zero), v2(11, "IPI"), v2(12, "PIS"), v2(13, "COFINS"),
               v2(14, "outras despesas"), v2(15, "total da nota"), v2(16, "tributos aproximados"),
               v2(17, "ICMS desonerado"), v2(18, "fundo de pobreza"), v2(19, "ICMS da UF de destino"),
               v2(20, "ICMS da UF do remetente")}});
    // The weights have three decimals. The vehicle's plate and its state come last, which lets the
    // shorter families end the record at field 15.
    r.append({QString::fromLatin1(reg::Transporte),
              {cod(reg::Transporte), comoEsta(2, 1, "modalidade do frete", true), zer(3, 14, "CNPJ da transportadora"),
               zer(4, 14, "CPF da transportadora"), txt(5, 60, "nome da transportadora"),
               dig(6, 14, "inscrição estadual da transportadora"), txt(7, 60, "endereço da transportadora"),
               txt(8, 60, "município da transportadora"), txt(9, 2, "UF da transportadora"),
               num(10, 15, "quantidade de volumes"), txt(11, 60, "espécie dos volumes"),
               txt(12, 60, "marca dos volumes"), val(13, 15, 3, "peso líquido"), val(14, 15, 3, "peso bruto"),
               pla(15, 10, "numeração dos volumes"), pla(16, 7, "placa do veículo"), pla(17, 2, "UF da placa")}});
    r.append({QString::fromLatin1(reg::Exportacao),
              {cod(reg::Exportacao), comoEsta(2, 2, "UF de embarque", false), txt(3, 60, "local de embarque")}});
    r.append({QString::fromLatin1(reg::Fatura),
              {cod(reg::Fatura), campo(2, 60, C::NumeroDireita, "número da fatura"), v2(3, "valor original da fatura"),
               lit(4, zero, "desconto da fatura"), v2(5, "valor líquido da fatura")}});
    // The number must be digits, a hyphen and at least two more digits, such as 1234-01, with
    // trailing blanks allowed for the 60-place field. The due date is spread over five fields,
    // year, "-", month, "-" and day, which make 4 + 1 + 2 + 1 + 2 = 10 places in the line.
    r.append({QString::fromLatin1(reg::Duplicata),
              {cod(reg::Duplicata), comPermitidos(pla(2, 60, "número da duplicata"), "[0-9]+-[0-9]{2,} *"),
               comoEsta(3, 4, "ano do vencimento", true), lit(4, "-"), comoEsta(5, 2, "mês do vencimento", true),
               lit(6, "-"), comoEsta(7, 2, "dia do vencimento", true), v2(8, "valor da duplicata")}});
    r.append({QString::fromLatin1(reg::InfAdicionais),
              {cod(reg::InfAdicionais), campo(2, 8000, C::TextoLivre, "informações adicionais")}});
    return r;
}

/// The referenced document: an NF-e by its key, a paper note (model 1) by its state, month,
/// issuer, series and number, or a fiscal printer's coupon.
RegistroPedido documentoReferenciado()
{
    // Despite its name the helper does not choose the Zeros coding: it asks for digits only under
    // ComoEsta, so it is not the same as zer().
    auto zeros = [](int n, int w, const QString &fonte) { return comoEsta(n, w, fonte, true); };
    // One record shape serves the three kinds of document. The fields for the key and the paper
    // note are digits only, while the four of the fiscal printer are TextoInteiro without that
    // mark.
    return {QString::fromLatin1(reg::DocReferenciado),
            {cod(reg::DocReferenciado), zeros(2, 44, "chave da NF-e referenciada"), zeros(3, 2, "UF da nota referenciada"),
             zeros(4, 2, "modelo da nota referenciada"), zeros(5, 4, "ano e mês da nota referenciada"),
             zeros(6, 3, "série da nota referenciada"), zeros(7, 14, "CNPJ do emitente da nota referenciada"),
             zeros(8, 9, "número da nota referenciada"), inteiro(9, 2, "modelo do ECF"), inteiro(10, 6, "número do ECF"),
             inteiro(11, 6, "número do COO"), inteiro(12, 1, "tipo de impressão do ECF")}};
}

/// The other-type note's records: the commercial lists with the differences of the family.
QVector<RegistroPedido> montaOutras()
{
    // monta() gives a new list on each call, so the changes below do not reach the commercial
    // layout.
    QVector<RegistroPedido> r = monta();
    // Finds a record by its code and gives a reference into r, so the fields are changed in place.
    // The reference holds only until a record is inserted into r or removed from it.
    auto de = [&r](const char *codigo) -> RegistroPedido & {
        for (RegistroPedido &x : r)
            if (x.codigo == QLatin1String(codigo))
                return x;
        // A code that monta() does not list would make this undefined behaviour, not an error: a
        // record dropped there must also be dropped from the calls below.
        Q_UNREACHABLE();
    };
    RegistroPedido &ide = de(reg::Identificacao);
    // Index 10 is field 11. The literal "1" gives way to a value of 0 or 1, and the purpose below
    // to a value from 1 to 4.
    ide.campos[10] = comoEsta(11, 1, "tipo da nota (entrada ou saída)", true, "[01]");
    ide.campos[16] = comoEsta(17, 1, "finalidade da nota", true, "[1-4]");
    RegistroPedido &emi = de(reg::Emitente);
    emi.campos.remove(19); // no municipal registration: 20 fields
    // The removal moved the CNAE from index 20 to index 19 but left it numbered 21; the number is
    // corrected so that numbers and places agree again.
    emi.campos[19].numero = 20;
    RegistroPedido &prod = de(reg::Produto);
    // The cut keeps fields 1 to 21, so the five fields added next take indexes 21 to 25 and their
    // numbers 22 to 26 follow on. The purchase order, CEST, ANP and FCI fields of the commercial
    // note are gone.
    prod.campos.resize(21);
    prod.campos << v2(22, "base do imposto de importação") << v2(23, "imposto de importação")
                << v2(24, "despesas aduaneiras") << v2(25, "IOF") << v2(26, "tributos aproximados do item");
    // Leaves out fields 16 and 17, the credit of the Simples Nacional.
    de(reg::ICMS).campos.resize(15);
    de(reg::Totais).campos[9] = v2(10, "imposto de importação");
    de(reg::InfAdicionais).campos[1] = campo(2, 2000, C::TextoLivre, "informações adicionais");
    // The index must be taken before the insertion below, which may move the list in memory and
    // leaves ide, emi and prod unusable. With the order of monta() the identification is at 2 and
    // the referenced document goes in at 3.
    const int posIde = int(&ide - r.data());
    r.insert(posIde + 1, documentoReferenciado());
    // Holds the place of the item's additional information, not of the product record itself. It
    // is searched for after the first insertion because that one moved the later records by one;
    // it comes out as 8.
    int posProd = 0;
    for (int k = 0; k < r.size(); ++k)
        if (r[k].codigo == QLatin1String(reg::InfAdicProduto))
            posProd = k;
    // The import declaration goes in at 9 and its addition at 10, right after the item's records
    // and before the ICMS. The second insertion counts on the first having been made.
    r.insert(posProd + 1, {QString::fromLatin1(reg::DI),
                           {cod(reg::DI), inteiro(2, 10, "número da declaração de importação"),
                            campo(3, 10, C::DataBarra, "data de registro da declaração de importação"),
                            inteiro(4, 60, "local do desembaraço aduaneiro"), inteiro(5, 2, "UF do desembaraço aduaneiro"),
                            campo(6, 10, C::DataBarra, "data do desembaraço aduaneiro"),
                            inteiro(7, 60, "código do exportador")}});
    r.insert(posProd + 2, {QString::fromLatin1(reg::AdicaoDI),
                           {cod(reg::AdicaoDI), inteiro(2, 3, "sequência do item na adição"),
                            inteiro(3, 3, "número da adição"), inteiro(4, 60, "código do fabricante"),
                            v2(5, "desconto do item na declaração de importação")}});
    // No lots in an other-type note.
    r.removeIf([](const RegistroPedido &x) {
        return x.codigo == QLatin1String(reg::Lote) || x.codigo == QLatin1String(reg::Medicamento);
    });
    return r;
}

/// The commercial lists as the families that end early take them (returns' entry notes and RMA
/// notes): no contingency, lots, sharing of the ICMS with the destination state, export or
/// instalments; the identification ends at the process version, the product at the discount,
/// the ICMS at the value of the substitution, the totals at the note's total and the transport
/// at the numbering of the volumes; the additional information holds 2000 characters. The
/// family adds its own identification and recipient fields.
QVector<RegistroPedido> montaCurta(const std::function<void(RegistroPedido &ide, RegistroPedido &dst)> &propria)
{
    // The steps below go from cutting fields to removing whole records, since the references given
    // by de() end with the first removal.
    QVector<RegistroPedido> r = monta();
    auto de = [&r](const char *codigo) -> RegistroPedido & {
        for (RegistroPedido &x : r)
            if (x.codigo == QLatin1String(codigo))
                return x;
        Q_UNREACHABLE();
    };
    // Each resize() here is meant to shorten. If monta() ever had fewer fields than the size asked
    // for, the list would be filled up with default fields without any warning.
    de(reg::Identificacao).campos.resize(20);
    // The family's changes run on an identification already cut to 20 fields and on a recipient
    // still at its full 21, so the callback does the cutting of the recipient itself. The callback
    // may change these two records but must not keep the references.
    propria(de(reg::Identificacao), de(reg::Destinatario));
    // The four cuts drop, in turn, product fields 22 to 33, ICMS fields 14 to 17, totals 16 to 20
    // and the plate and its state in the transport.
    de(reg::Produto).campos.resize(21);
    de(reg::ICMS).campos.resize(13);
    de(reg::Totais).campos.resize(15);
    de(reg::Transporte).campos.resize(15);
    // Index 1 is the text itself, after the record code; only its limit changes, from 8000 to
    // 2000.
    de(reg::InfAdicionais).campos[1] = campo(2, 2000, C::TextoLivre, "informações adicionais");
    r.removeIf([](const RegistroPedido &x) {
        for (const char *c : {reg::Contingencia, reg::Lote, reg::Medicamento, reg::ICMSUFDestino, reg::Exportacao,
                              reg::Duplicata})
            if (x.codigo == QLatin1String(c))
                return true;
        return false;
    });
    return r;
}

/// The return entry note's records: an entry ("2") of a return of goods (purpose "4") with the
/// documents it returns after its identification (QV1202), the client's SUFRAMA registration
/// when it has one.
QVector<RegistroPedido> montaDevolucao()
{
    QVector<RegistroPedido> r = montaCurta([](RegistroPedido &ide, RegistroPedido &dst) {
        // Type and purpose stay literals, so this family takes neither of them from a value.
        ide.campos[10] = lit(11, "2", "tipo da nota");
        ide.campos[16] = lit(17, "4", "finalidade (devolução de mercadoria)");
        // After the cut to 17 the last field is the SUFRAMA registration, which is then replaced:
        // 9 places instead of the 12 of the commercial note. It stays optional.
        dst.campos.resize(17);
        dst.campos[16] = opcional(dig(17, 9, "inscrição SUFRAMA"));
    });
    for (int k = 0; k < r.size(); ++k)
        if (r[k].codigo == QLatin1String(reg::Identificacao)) {
            // The contingency record is already gone, so the identification is at 1 and this goes
            // in at 2. The loop stops here because the list has just changed and one insertion is
            // enough.
            r.insert(k + 1, documentoReferenciado());
            break;
        }
    return r;
}

/// An RMA note's records: the recipient (the supplier) has nine blanks for its SUFRAMA
/// registration and nothing after.
QVector<RegistroPedido> montaRma()
{
    // The identification is left as montaCurta() cut it, so an RMA note keeps the type "1" and
    // purpose "1" of the commercial list.
    return montaCurta([](RegistroPedido &, RegistroPedido &dst) {
        // Cutting to 16 ends the record at the state registration; the blanks are then added as
        // field 17. They keep the 9 places that the return note uses for the same field.
        dst.campos.resize(16);
        dst.campos << lit(17, QString(9, u' '), "inscrição SUFRAMA");
    });
}

} // namespace

// The static layout is built on the first call and then shared for the rest of the run; C++
// guarantees that threads calling at the same time build it only once. Callers get a reference to
// it and own nothing.
const fixos::LayoutFixo &layoutPedidoDevolucao()
{
    static const fixos::LayoutFixo layout(montaDevolucao(), fixos::CodigoPagina::Windows1252,
                                          [](const QString &t) { return LimpaTextoXML(t); });
    return layout;
}

// Searches this family's list only: records that montaCurta() removes, such as lots and
// instalments, are not part of it.
const RegistroPedido *registroPedidoDevolucao(const QString &codigo) { return layoutPedidoDevolucao().registro(codigo); }

// Built apart from the commercial layout, from its own call to monta(), so neither depends on the
// other having been used first.
const fixos::LayoutFixo &layoutPedidoOutras()
{
    static const fixos::LayoutFixo layout(montaOutras(), fixos::CodigoPagina::Windows1252,
                                          [](const QString &t) { return LimpaTextoXML(t); });
    return layout;
}

// The import declaration, its addition and the changed product fields are found through this
// lookup, not through registroPedido().
const RegistroPedido *registroPedidoOutras(const QString &codigo) { return layoutPedidoOutras().registro(codigo); }

const fixos::LayoutFixo &layoutPedidoRma()
{
    static const fixos::LayoutFixo layout(montaRma(), fixos::CodigoPagina::Windows1252,
                                          [](const QString &t) { return LimpaTextoXML(t); });
    return layout;
}

const RegistroPedido *registroPedidoRma(const QString &codigo) { return layoutPedidoRma().registro(codigo); }

// Picks the layout at run time for code that handles more than one family. Only the layout asked
// for is built.
const fixos::LayoutFixo &layoutPedidoFamilia(FamiliaPedido familia)
{
    switch (familia) {
    case FamiliaPedido::Outras:
        return layoutPedidoOutras();
    case FamiliaPedido::Rma:
        return layoutPedidoRma();
    case FamiliaPedido::Devolucao:
        return layoutPedidoDevolucao();
    // The commercial family leaves the switch and takes the return at the end, which also serves a
    // value outside the list. Without a default label, the compiler can warn when a new family is
    // not handled here.
    case FamiliaPedido::Comercial:
        break;
    }
    return layoutPedido();
}

const fixos::LayoutFixo &layoutPedido()
{
    static const fixos::LayoutFixo layout(monta(), fixos::CodigoPagina::Windows1252,
                                          [](const QString &t) { return LimpaTextoXML(t); });
    return layout;
}

// Gives the commercial records only; for another family the list comes from layoutPedidoFamilia().
const QVector<RegistroPedido> &registrosPedido() { return layoutPedido().registros(); }

const RegistroPedido *registroPedido(const QString &codigo) { return layoutPedido().registro(codigo); }

} // namespace nfe
