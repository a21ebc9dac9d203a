/*
 * Applies the tax authority's rejection rules to an NF-e request file and reports the breaches
 * with their code, item and place in the file. confereRegrasPedido runs the whole path: lePedido
 * cuts the bytes into records, nfeDoPedido folds them into one NFeRegras, verificaRegras tests
 * that against the rule table, and textoBalconista words the results. Values travel together with
 * the record, line and field they came from, so a rule can point back to the file even when the
 * value was derived. Amounts are compared as integers, not floating point. Record order matters,
 * because tax records belong to the last product read. The only state kept between calls is
 * constant tables.
 */
#include "nfe/RegrasSefaz.h"

#include <functional>

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include "nfe/RegistrosPedido.h"
#include "services/Funcoes.h"
#include "services/NFeUtil.h"

namespace nfe {

namespace {

// Field 0 stands for the record as a whole; linhaLog then prints the record and line without a
// field number.
LocalCampo localDe(const RegistroLido &r, int campo) { return {r.codigo, r.linha, campo}; }

// The padding of the fixed-width field is trimmed before the XML escapes are undone, so spaces
// that come out of an escape are kept.
TextoNFe texto(const RegistroLido &r, int campo) { return {DesfazEscapesXML(r.campo(campo).trimmed()), localDe(r, campo)}; }

/// An amount field in units of 0.0001; a blank or unreadable one is zero (the record reader
/// and the schema step name those).
ValorNFe valor(const RegistroLido &r, int campo)
{
    // Accepts an optional minus, digits and at most four decimals after a point. "12,50", "+3" or
    // a fifth decimal does not match, and the amount stays zero.
    static const QRegularExpression re(QStringLiteral("^(-?)([0-9]+)(?:\\.([0-9]{0,4}))?$"));
    ValorNFe v{0, localDe(r, campo)};
    const QRegularExpressionMatch m = re.match(r.campo(campo).trimmed());
    if (m.hasMatch()) {
        // The decimals are padded on the right to four digits so they count in units of 0.0001:
        // "12.5" gives 12 x 10000 + 5000 = 125000, and "12" gives 120000 because the empty capture
        // becomes "0000".
        v.valor = m.captured(2).toLongLong() * 10000 + m.captured(3).leftJustified(4, QLatin1Char('0')).toLongLong();
        if (!m.captured(1).isEmpty())
            v.valor = -v.valor;
    }
    return v;
}

/// An amount of 0.0001 units as the NF-e writes money: "1234.50".
QString reais(qint64 v)
{
    // Rounds to the nearest cent, halves away from zero. The sign decides which way the 50 goes
    // because integer division truncates towards zero: 12350 becomes 124 cents and -12350 becomes
    // -124.
    const qint64 centavos = (v >= 0 ? v + 50 : v - 50) / 100;
    const qint64 a = centavos < 0 ? -centavos : centavos;
    // The sign is taken from the rounded cents, so -0.0040 prints as "0.00" and not "-0.00". The
    // cents are padded to two digits, which keeps 5 cents as "0.05".
    return QStringLiteral("%1%2.%3").arg(centavos < 0 ? QStringLiteral("-") : QString()).arg(a / 100).arg(a % 100, 2, 10, QLatin1Char('0'));
}

// Turns a field of nothing but zeros into an empty text, so that an unfilled numeric field and a
// blank one both read as "not informed". "000123" is returned whole, zeros included.
QString semZeros(const QString &t) { return t.count(u'0') == t.size() ? QString() : t; }

/// Whether a CNPJ (14 digits) or a CPF (11) has its two check digits; a document of one digit
/// repeated has none.
bool documentoValido(const QString &valor, int tamanho)
{
    // Restores leading zeros lost from a shorter number. The padding never cuts, so a longer text
    // keeps its length and fails the size test below; an empty one becomes all zeros and fails as
    // a repeated digit.
    const QString d = valor.trimmed().rightJustified(tamanho, u'0');
    if (d.size() != tamanho || d.count(d.at(0)) == tamanho)
        return false;
    // The weights of a CNPJ run from 2 to 9 and start again; those of a CPF run on up to 11,
    // enough for its ten digits without repeating.
    const int pesoMaximo = tamanho == 14 ? 9 : 11;
    // The second check digit is computed over the first one too, hence the prefix one digit
    // longer: for a CNPJ, 12 digits give the 13th and 13 digits give the 14th.
    return DigitoMod11(d.left(tamanho - 2), pesoMaximo) == d.mid(tamanho - 2, 1)
           && DigitoMod11(d.left(tamanho - 1), pesoMaximo) == d.right(1);
}

/// The ICMS groups of the NF-e and the values each carries: its own base and value, the
/// substitution's, the relief (vICMSDeson).
bool temIcmsProprio(const QString &cst)
{
    // Two-digit codes are CST and three-digit ones CSOSN. A code left out of this set has its own
    // base and value set to zero by nfeDoPedido, so it affects the sums of rules 531 and 532.
    static const QSet<QString> c{QStringLiteral("00"), QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("51"),
                                 QStringLiteral("70"), QStringLiteral("90"), QStringLiteral("900")};
    return c.contains(cst);
}
bool temSubstituicao(const QString &cst)
{
    // Codes 10, 70, 90 and 900 are also in the set of own ICMS and carry both pairs of values,
    // while 30 and 201 to 203 carry only the substitution's. Code 60 is in neither, so its amounts
    // are not summed.
    static const QSet<QString> c{QStringLiteral("10"),  QStringLiteral("30"),  QStringLiteral("70"),
                                 QStringLiteral("90"),  QStringLiteral("201"), QStringLiteral("202"),
                                 QStringLiteral("203"), QStringLiteral("900")};
    return c.contains(cst);
}
bool temDesoneracao(const QString &cst)
{
    // Holds CST codes only: an amount of relief given with any CSOSN counts as zero.
    static const QSet<QString> c{QStringLiteral("20"), QStringLiteral("30"), QStringLiteral("40"), QStringLiteral("41"),
                                 QStringLiteral("50"), QStringLiteral("70"), QStringLiteral("90")};
    return c.contains(cst);
}

// The first digit of a CFOP gives the direction and reach of the operation: 1, 2 and 3 are
// entries, 5, 6 and 7 exits, in each case within the state, between states and abroad. With no
// digits the result is a null QChar, which matches none of the digits the rules compare with.
QChar primeiro(const QString &cfop)
{
    const QString d = SoNumeros(cfop);
    return d.isEmpty() ? QChar() : d.at(0);
}

/// A CFOP of a return of goods (the authority's list: returns of sales, purchases, goods for
/// industrialisation, consignments, goods under tax substitution, fuels, deposits...).
bool cfopDevolucao(const QString &cfop)
{
    // Only the last three digits are listed, since the first one merely gives direction and reach:
    // 1202, 2202, 5202 and 6202 are all found through "202".
    static const QSet<QString> finais{QStringLiteral("201"), QStringLiteral("202"), QStringLiteral("203"), QStringLiteral("204"),
                                      QStringLiteral("208"), QStringLiteral("209"), QStringLiteral("210"), QStringLiteral("211"),
                                      QStringLiteral("410"), QStringLiteral("411"), QStringLiteral("412"), QStringLiteral("413"),
                                      QStringLiteral("503"), QStringLiteral("504"), QStringLiteral("505"), QStringLiteral("506"),
                                      QStringLiteral("553"), QStringLiteral("555"), QStringLiteral("556"), QStringLiteral("660"),
                                      QStringLiteral("661"), QStringLiteral("662"), QStringLiteral("918"), QStringLiteral("919")};
    // The length test keeps a cut or overlong code from matching by its tail; such a code is not a
    // return, so it fails rule 327 in a note of purpose 4.
    const QString d = SoNumeros(cfop);
    return d.size() == 4 && finais.contains(d.mid(1));
}

// One row of the rule table. The code also selects the test in verificaRegras.
struct Regra
{
    int codigo;
    // UTF-8 text that starts with "Rejeição: "; linhaLog and textoBalconista skip past the first
    // colon and its space, so a new text needs the same prefix.
    const char *texto;
};

/// The table: code and text of each rule as the taxpayer manual of the NF-e 4.00 gives them.
const QVector<Regra> &tabela()
{
    // The order of the rows is the order in which failures are reported. A row needs a matching
    // test in verificaRegras or it never fails, and a test whose code has no row here is never
    // reached.
    static const QVector<Regra> t{
        {518, "Rejeição: CFOP de entrada para NF-e de saída"},
        {519, "Rejeição: CFOP de saída para NF-e de entrada"},
        {520, "Rejeição: CFOP de Operação com Exterior e UF destinatário difere de EX"},
        {521, "Rejeição: CFOP de Operação Estadual e UF do emitente difere da UF do destinatário para destinatário "
              "contribuinte do ICMS."},
        {522, "Rejeição: CFOP de Operação Estadual e UF emitente difere da UF remetente para remetente contribuinte do "
              "ICMS."},
        {523, "Rejeição: CFOP não é de Operação Estadual e UF emitente igual a UF destinatário."},
        {327, "Rejeição: CFOP inválido para NF-e com finalidade de devolução de mercadoria"},
        {328, "Rejeição: CFOP de devolução de mercadoria para NF-e que não tem finalidade de devolução de mercadoria"},
        {254, "Rejeição: NF-e complementar não possui NF referenciada"},
        {321, "Rejeição: NF-e de devolução de mercadoria não possui documento fiscal referenciado"},
        {590, "Rejeição: Informado CST para emissor do Simples Nacional (CRT=1)"},
        {591, "Rejeição: Informado CSOSN para emissor que não é do Simples Nacional (CRT diferente de 1)"},
        {629, "Rejeição: Valor do Produto difere do produto Valor Unitário de Comercialização e Quantidade Comercial"},
        {531, "Rejeição: Total da BC ICMS difere do somatório dos itens"},
        {532, "Rejeição: Total do ICMS difere do somatório dos itens"},
        {533, "Rejeição: Total da BC ICMS-ST difere do somatório dos itens"},
        {534, "Rejeição: Total do ICMS-ST difere do somatório dos itens"},
        {535, "Rejeição: Total do Frete difere do somatório dos itens"},
        {536, "Rejeição: Total do Seguro difere do somatório dos itens"},
        {537, "Rejeição: Total do Desconto difere do somatório dos itens"},
        {538, "Rejeição: Total do IPI difere do somatório dos itens"},
        {564, "Rejeição: Total do Produto / Serviço difere do somatório dos itens"},
        {601, "Rejeição: Total do II difere do somatório dos itens"},
        {602, "Rejeição: Total do PIS difere do somatório dos itens sujeitos ao ICMS"},
        {603, "Rejeição: Total do COFINS difere do somatório dos itens sujeitos ao ICMS"},
        {604, "Rejeição: Total do vOutro difere do somatório dos itens"},
        {610, "Rejeição: Total da NF difere do somatório dos Valores compõe o valor Total da NF."},
        {207, "Rejeição: CNPJ do emitente inválido"},
        {208, "Rejeição: CNPJ do destinatário inválido"},
        {237, "Rejeição: CPF do destinatário inválido"},
        {507, "Rejeição: O CNPJ do destinatário/remetente não deve ser informado em operação com o exterior"},
        {508, "Rejeição: CNPJ do destinatário com conteúdo nulo só é válido em operação com exterior"},
        {509, "Rejeição: Informado código de município diferente de “9999999” para operação com o exterior"},
        {510, "Rejeição: Operação com Exterior e Código País destinatário é 1058 (Brasil) ou não informado"},
        {511, "Rejeição: Não é de Operação com Exterior e Código País destinatário difere de 1058 (Brasil)"},
        {694, "Rejeição: Não informado o grupo de ICMS para a UF de destino"},
        {695, "Rejeição: Informado indevidamente o grupo de ICMS para a UF de destino"},
        {696, "Rejeição: Operação com não contribuinte deve indicar operação com consumidor final"},
    };
    return t;
}

// Collects failures into a vector owned by the caller, which must outlive this object because only
// a reference is held.
class Verificacao
{
public:
    explicit Verificacao(QVector<FalhaRegra> &falhas) : m_falhas(falhas) {}

    // Item 0 marks a failure of the note as a whole; both output texts leave the item out in that
    // case. The rule's text is looked up from the code, so callers pass only the detail.
    void falha(int codigo, int item, const QString &campo, const QString &nome, const LocalCampo &local,
               const QString &detalhe)
    {
        FalhaRegra f;
        f.codigo = codigo;
        f.texto = textoRegra(codigo);
        f.item = item;
        f.campo = campo;
        f.nomeCampo = nome;
        f.local = local;
        f.detalhe = detalhe;
        m_falhas << f;
    }

private:
    QVector<FalhaRegra> &m_falhas;
};

/// A total against the sum of its items: the code, the total, the item's value, the NF-e names.
struct Soma
{
    // One row drives one sum rule through pointers to members: the same loop reads any total from
    // NFeRegras and adds up the matching field of the items, without a branch for each tax.
    int codigo;
    ValorNFe NFeRegras::*total;
    ValorNFe ItemRegras::*item;
    const char *campo;
    const char *nome;
};

} // namespace

// Builds the technical wording, for example "Rejeição 518: CFOP de entrada para NF-e de saída
// [nItem:2] - campo CFOP, QV020600, linha 14, campo 9: " followed by the detail.
QString FalhaRegra::linhaLog() const
{
    QString t = QStringLiteral("Rejeição %1: %2").arg(codigo).arg(texto.mid(texto.indexOf(u':') + 2));
    if (item > 0)
        t += QStringLiteral(" [nItem:%1]").arg(item);
    t += QStringLiteral(" - campo %1").arg(campo);
    if (!local.registro.isEmpty()) {
        t += QStringLiteral(", %1, linha %2").arg(local.registro).arg(local.linha);
        if (local.campo > 0)
            t += QStringLiteral(", campo %1").arg(local.campo);
    }
    return t + QStringLiteral(": ") + detalhe;
}

// Builds the wording for the counter from the same failure: the note, the item and the field's
// plain name come first and the code last, with no record or line.
QString FalhaRegra::textoBalconista(int nota) const
{
    QString t = QStringLiteral("Nota %1").arg(nota);
    if (item > 0)
        t += QStringLiteral(", item %1").arg(item);
    return t + QStringLiteral(", campo %1 (%2): %3 - Rejeição %4: %5").arg(nomeCampo, campo, detalhe).arg(codigo)
                   .arg(texto.mid(texto.indexOf(u':') + 2));
}

// Derives the recipient's indicator mainly from the registration: "2" for exempt, "1" for a
// registration with a non-zero digit, otherwise "9". A declared "1" without a registration does
// not stand: "000000000" with "1" gives "9".
QString indicadorIE(const QString &inscricao, const QString &declarado)
{
    // Upper case and the stem "ISENT" let "Isento", "ISENTA" and similar spellings through the
    // same test.
    const QString t = inscricao.trimmed().toUpper();
    if (t.startsWith(QLatin1String("ISENT")))
        return QStringLiteral("2");
    if (!semZeros(SoNumeros(t)).isEmpty())
        return QStringLiteral("1");
    // With no usable registration, only a declared exemption is believed; any other declaration,
    // blank included, ends as a non-contributor.
    return declarado.trimmed().startsWith(u'2') ? QStringLiteral("2") : QStringLiteral("9");
}

// Tells whether the regime, the purpose and the CFOP leave room for the destination-state ICMS
// group. It does not look at the destination, the final consumer or the recipient's indicator;
// rule 694 tests those itself.
bool pedeIcmsUfDestino(bool simplesNacional, const QString &finalidade, const QString &cfop)
{
    const QString d = SoNumeros(cfop);
    // A second digit 9 marks the shipments and returns that are not sales: 6915 asks for no group,
    // 6108 does. A CFOP without exactly four digits is not taken as one of these.
    const bool remessaOuRetorno = d.size() == 4 && d.at(1) == u'9';
    return !simplesNacional && finalidade.trimmed() != QLatin1String("4") && !remessaOuRetorno;
}

// Maps the first character of the CFOP to the destination code: 1 and 5 give "1" (within the
// state), 3 and 7 give "3" (abroad), any other digit gives "2". An empty or non-numeric start
// gives an empty text, which lets the caller choose its own fallback.
QString destinoPorCfop(const QString &cfop)
{
    const QString t = TrimTexto(cfop);
    const QChar d = t.isEmpty() ? QChar() : t.at(0);
    if (d == u'1' || d == u'5')
        return QStringLiteral("1");
    if (d == u'3' || d == u'7')
        return QStringLiteral("3");
    return d.isDigit() ? QStringLiteral("2") : QString();
}

QString destinoSemCampo(bool entradaDevolucao, const QString &cfopPrimeiroItem, const QString &ufDestinatario,
                        const QString &ufEmitente)
{
    // A return's entry note follows the CFOP of its first item, with "2" when that has no digits.
    // Other notes compare the states, "EX" being tested first because it would otherwise pass for
    // another state.
    if (entradaDevolucao) {
        const QString d = destinoPorCfop(SoNumeros(cfopPrimeiroItem));
        return d.isEmpty() ? QStringLiteral("2") : d;
    }
    return ufDestinatario == QLatin1String("EX") ? QStringLiteral("3")
           : ufDestinatario == ufEmitente        ? QStringLiteral("1")
                                                 : QStringLiteral("2");
}

// Only indicator "9" makes a final consumer; an exempt recipient ("2") gets "0" just like a
// contributor.
QString consumidorFinalSemIndicador(const QString &indicadorIE)
{
    return indicadorIE == QLatin1String("9") ? QStringLiteral("1") : QStringLiteral("0");
}

// Gathers the records in a single pass in file order. What depends on several records is settled
// after the loop, once all of them have been seen.
NFeRegras nfeDoPedido(const PedidoLido &pedido, FamiliaPedido)
{
    NFeRegras n;
    bool entradaDevolucao = false;
    for (const RegistroLido &r : pedido.registros) {
        const QString &c = r.codigo;
        if (c == QLatin1String(reg::Identificacao)) {
            n.numero = r.campo(8).trimmed().toInt();
            n.tipo = texto(r, 11);
            // A return's entry note says operation type "2": an entry.
            entradaDevolucao = n.tipo.valor == QLatin1String("2");
            // The rules know only "0" as an entry, so the "2" is rewritten here. The flag keeps
            // the distinction, because destinoSemCampo still needs it after the loop.
            if (entradaDevolucao)
                n.tipo.valor = QStringLiteral("0");
            n.finalidade = texto(r, 17);
            // The shorter families' identification ends before the destination and the
            // consumer's indicator: the NF-e program works both out (below).
            if (r.campos.size() >= 22) {
                n.destino = texto(r, 21);
                // Passing through a number drops leading zeros, so "02" compares equal to "2". A
                // blank field becomes "0", not empty, so the fallbacks after the loop do not
                // replace it.
                n.destino.valor = QString::number(n.destino.valor.toInt());
                n.consumidorFinal = texto(r, 22);
                n.consumidorFinal.valor = QString::number(n.consumidorFinal.valor.toInt());
            } else {
                // The values stay empty, which is the mark the fallbacks look for, and the
                // position points to the whole record because there is no field to name.
                n.destino.local = localDe(r, 0);
                n.consumidorFinal.local = localDe(r, 0);
            }
        } else if (c == QLatin1String(reg::DocReferenciado)) {
            n.referencias << texto(r, 2);
        } else if (c == QLatin1String(reg::Emitente)) {
            n.ufEmitente = texto(r, 12);
            n.cnpjEmitente = texto(r, 2);
            // A zero-filled CNPJ becomes empty, as do the recipient's CNPJ and CPF below. The
            // rules rely on that to tell a missing document from a wrong one.
            n.cnpjEmitente.valor = semZeros(n.cnpjEmitente.valor);
        } else if (c == QLatin1String(reg::Destinatario)) {
            n.cnpjDestinatario = texto(r, 2);
            n.cnpjDestinatario.valor = semZeros(n.cnpjDestinatario.valor);
            n.cpfDestinatario = texto(r, 3);
            n.cpfDestinatario.valor = semZeros(n.cpfDestinatario.valor);
            n.municipioDestinatario = texto(r, 9);
            n.ufDestinatario = texto(r, 11);
            n.paisDestinatario = texto(r, 13);
            n.inscricaoDestinatario = texto(r, 16);
            // The request may leave the indicator out (the shorter families): the program takes
            // it from the registration, as the authority cross-checks it.
            n.indicadorIE = texto(r, 19);
            // The size test covers records that end before field 19. The position moves to the
            // registration too, so a failure points to the field that decided the value.
            if (r.campos.size() < 19 || n.indicadorIE.valor.isEmpty())
                n.indicadorIE = {indicadorIE(n.inscricaoDestinatario.valor), n.inscricaoDestinatario.local};
        } else if (c == QLatin1String(reg::Produto)) {
            // A product record opens a new item; the ICMS, destination ICMS, IPI and PIS/COFINS
            // records that follow fill in the last one opened. Those that come before any product
            // are skipped by the tests on n.itens.
            ItemRegras i;
            i.numero = r.campo(2).trimmed().toInt();
            i.cfop = texto(r, 9);
            i.quantidade = valor(r, 11);
            i.valorUnitario = valor(r, 12);
            i.valorProduto = valor(r, 13);
            i.frete = valor(r, 18);
            i.seguro = valor(r, 19);
            i.outras = valor(r, 20);
            i.desconto = valor(r, 21);
            i.impostoImportacao = valor(r, 23);
            n.itens << i;
        } else if (c == QLatin1String(reg::ICMS) && !n.itens.isEmpty()) {
            ItemRegras &i = n.itens.last();
            // Keeps the position of the whole ICMS record, since rule 694 complains of a group
            // that is missing and has no field of its own to point to.
            i.icms = localDe(r, 0);
            i.cstIcms = texto(r, 4);
            const QString cst = i.cstIcms.valor;
            i.basIcms = valor(r, 7);
            i.totIcms = valor(r, 9);
            i.basSub = valor(r, 10);
            i.totSub = valor(r, 13);
            i.icmsDesonerado = valor(r, 14);
            // What the NF-e's group of the situation does not carry adds nothing.
            if (!temIcmsProprio(cst))
                i.basIcms.valor = i.totIcms.valor = 0;
            // For CST 60, for example, an amount in field 13 is dropped here, so it cannot make
            // the items differ from the total in rule 534.
            if (!temSubstituicao(cst))
                i.basSub.valor = i.totSub.valor = 0;
            if (!temDesoneracao(cst))
                i.icmsDesonerado.valor = 0;
        } else if (c == QLatin1String(reg::ICMSUFDestino) && !n.itens.isEmpty()) {
            // The NF-e program leaves a record of zeros out of an operation that is not
            // interstate: no group goes then.
            bool valores = false;
            // One non-zero amount among fields 2 to 9 is enough to count the group as informed.
            for (int k = 2; k <= 9; ++k)
                valores = valores || valor(r, k).valor != 0;
            // In an interstate note even a record of zeros counts, which satisfies rule 694.
            // Elsewhere it counts only with amounts, and rule 695 then reports it. The destination
            // must already be known here, so the identification has to come before the items.
            if (n.destino.valor == QLatin1String("2") || valores) {
                n.itens.last().temIcmsUfDestino = true;
                n.itens.last().icmsUfDestino = localDe(r, 0);
            }
        } else if (c == QLatin1String(reg::IPI) && !n.itens.isEmpty()) {
            n.itens.last().totIpi = valor(r, 6);
        } else if (c == QLatin1String(reg::PISCOFINS) && !n.itens.isEmpty()) {
            n.itens.last().totPis = valor(r, 7);
            n.itens.last().totCofins = valor(r, 12);
        } else if (c == QLatin1String(reg::Totais)) {
            // Tells a missing totals record from one filled with zeros; without it verificaRegras
            // skips every comparison of totals.
            n.temTotais = true;
            n.basIcms = valor(r, 2);
            n.totIcms = valor(r, 3);
            n.basSub = valor(r, 4);
            n.totSub = valor(r, 5);
            n.totProdutos = valor(r, 6);
            n.frete = valor(r, 7);
            n.seguro = valor(r, 8);
            n.desconto = valor(r, 9);
            n.impostoImportacao = valor(r, 10);
            n.totIpi = valor(r, 11);
            n.totPis = valor(r, 12);
            n.totCofins = valor(r, 13);
            n.outras = valor(r, 14);
            n.totNota = valor(r, 15);
            n.icmsDesonerado = valor(r, 17);
        }
    }
    // Waits for the end of the loop because the indicator comes from the recipient's record, while
    // the empty value was left by the identification.
    if (n.consumidorFinal.valor.isEmpty())
        n.consumidorFinal.valor = consumidorFinalSemIndicador(n.indicadorIE.valor);
    // Needs both states and the first item's CFOP, all read after the identification, so it cannot
    // be worked out inside the loop.
    if (n.destino.valor.isEmpty())
        n.destino.valor = destinoSemCampo(entradaDevolucao, n.itens.isEmpty() ? QString() : n.itens.first().cfop.valor,
                                          n.ufDestinatario.valor, n.ufEmitente.valor);
    return n;
}

// Takes the rules one by one and, within each, the items, so failures come grouped by rule in
// table order and not by item. Testing goes on after a failure, and one item can break several
// rules.
QVector<FalhaRegra> verificaRegras(const NFeRegras &n, const ContextoRegras &contexto)
{
    QVector<FalhaRegra> falhas;
    Verificacao v(falhas);
    // The recipient's state decides what is foreign, not the destination code; rules 694 to 696
    // use the destination code instead.
    const bool exterior = n.ufDestinatario.valor == QLatin1String("EX");
    // Anything but "0" is treated as an exit, a blank type included.
    const bool saida = n.tipo.valor != QLatin1String("0");
    const bool mesmaUf = !exterior && n.ufEmitente.valor == n.ufDestinatario.valor;
    // This flag and the next are not opposites: an exempt recipient, indicator "2", is neither, so
    // it escapes both the contributor rules 521 and 522 and the non-contributor rules 694 and 696.
    const bool contribuinte = n.indicadorIE.valor == QLatin1String("1");
    const bool naoContribuinte = n.indicadorIE.valor == QLatin1String("9");
    const bool consumidor = n.consumidorFinal.valor == QLatin1String("1");
    const bool interestadual = n.destino.valor == QLatin1String("2");
    const QString fin = n.finalidade.valor;
    const QString tipoNota = saida ? QStringLiteral("saída (tpNF 1)") : QStringLiteral("entrada (tpNF 0)");

    for (const Regra &regra : tabela()) {
        const int codigo = regra.codigo;
        for (const ItemRegras &i : n.itens) {
            const QString cfop = i.cfop.valor;
            const QChar d = primeiro(cfop);
            // Shared by the CFOP rules. It captures the loop's variables by reference and must not
            // be kept beyond the current item.
            auto noCfop = [&](const QString &detalhe) {
                v.falha(codigo, i.numero, QStringLiteral("CFOP"), QStringLiteral("CFOP do item"), i.cfop.local, detalhe);
            };
            switch (codigo) {
            case 518:
                if (saida && (d == u'1' || d == u'2' || d == u'3'))
                    noCfop(QStringLiteral("CFOP %1 é de entrada numa nota de %2.").arg(cfop, tipoNota));
                break;
            case 519:
                if (!saida && (d == u'5' || d == u'6' || d == u'7'))
                    noCfop(QStringLiteral("CFOP %1 é de saída numa nota de %2.").arg(cfop, tipoNota));
                break;
            case 520:
                // Works in one direction only: 7102 to a recipient in SP fails, but 6102 to a
                // recipient in EX is not reported by this rule.
                if ((d == u'3' || d == u'7') && !exterior)
                    noCfop(QStringLiteral("CFOP %1 é de operação com o exterior e a UF do destinatário é %2.")
                               .arg(cfop, n.ufDestinatario.valor));
                break;
            case 521:
                // Only contributors are held to this. A consumer from another state who buys
                // within the issuer's state may be given a 5xxx CFOP.
                if (saida && d == u'5' && !exterior && !mesmaUf && contribuinte)
                    noCfop(QStringLiteral("CFOP %1 é de operação dentro do estado e o destinatário contribuinte está em "
                                          "%2 (emitente em %3).")
                               .arg(cfop, n.ufDestinatario.valor, n.ufEmitente.valor));
                break;
            case 522:
                if (!saida && d == u'1' && !exterior && !mesmaUf && contribuinte)
                    noCfop(QStringLiteral("CFOP %1 é de operação dentro do estado e o remetente contribuinte está em "
                                          "%2 (emitente em %3).")
                               .arg(cfop, n.ufDestinatario.valor, n.ufEmitente.valor));
                break;
            case 523:
                // Covers entries and exits alike. A foreign recipient never gets here as the same
                // state, since mesmaUf excludes "EX".
                if ((d == u'2' || d == u'6') && mesmaUf)
                    noCfop(QStringLiteral("CFOP %1 é de operação interestadual e emitente e destinatário estão em %2.")
                               .arg(cfop, n.ufEmitente.valor));
                break;
            case 327:
                // Each item is judged by itself, so one ordinary CFOP among returns is named
                // alone. Rule 328 is the mirror image for every other purpose, a blank one
                // included.
                if (fin == QLatin1String("4") && !cfopDevolucao(cfop))
                    noCfop(QStringLiteral("CFOP %1 não é de devolução numa nota de devolução (finNFe 4).").arg(cfop));
                break;
            case 328:
                if (fin != QLatin1String("4") && cfopDevolucao(cfop))
                    noCfop(QStringLiteral("CFOP %1 é de devolução numa nota de finalidade %2 (finNFe).").arg(cfop, fin));
                break;
            case 590:
                // The length tells the two code families apart: two digits are a CST, three a
                // CSOSN. An item without an ICMS record has an empty code and breaks neither this
                // rule nor 591.
                if (contexto.simplesNacional == true && i.cstIcms.valor.size() == 2)
                    v.falha(codigo, i.numero, QStringLiteral("CST"), QStringLiteral("situação tributária do ICMS"),
                            i.cstIcms.local,
                            QStringLiteral("CST %1 para emitente do Simples Nacional, que informa o CSOSN.").arg(i.cstIcms.valor));
                break;
            case 591:
                if (contexto.simplesNacional == false && i.cstIcms.valor.size() == 3)
                    v.falha(codigo, i.numero, QStringLiteral("CSOSN"), QStringLiteral("situação tributária do ICMS"),
                            i.cstIcms.local,
                            QStringLiteral("CSOSN %1 para emitente do regime normal, que informa o CST.").arg(i.cstIcms.valor));
                break;
            case 629: {
                // qCom x vUnCom in units of 10^-8 against vProd, within one cent either way.
                const qint64 produto = i.quantidade.valor * i.valorUnitario.valor;
                // The product value is in units of 10^-4 and is scaled by 10000 to match the units
                // of quantity times price.
                const qint64 vProd = i.valorProduto.valor * 10000;
                const qint64 diferenca = produto > vProd ? produto - vProd : vProd - produto;
                // The limit of 1000000 units is 0.01. For 3 x 3.3333 = 9.9999, a value of 10.00
                // differs by 10000 units and passes, while 10.02 differs by 2010000 and fails.
                if (diferenca > 100LL * 10000 * 1)
                    v.falha(codigo, i.numero, QStringLiteral("vProd"), QStringLiteral("valor do produto"),
                            i.valorProduto.local,
                            QStringLiteral("%1 difere de %2 x %3 = %4.")
                                .arg(reais(i.valorProduto.valor),
                                     QString::number(double(i.quantidade.valor) / 10000.0, 'f', 4),
                                     QString::number(double(i.valorUnitario.valor) / 10000.0, 'f', 4),
                                     reais((produto + (produto >= 0 ? 5000 : -5000)) / 10000)));
                break;
            }
            case 694:
                // All the conditions must hold together. The regime has already been tested, so
                // pedeIcmsUfDestino receives a plain false and only adds the exceptions for
                // returns and for CFOPs with second digit 9.
                if (saida && interestadual && consumidor && naoContribuinte && !i.temIcmsUfDestino
                    && contexto.simplesNacional == false && pedeIcmsUfDestino(false, fin, cfop))
                    v.falha(codigo, i.numero, QStringLiteral("ICMSUFDest"), QStringLiteral("ICMS da UF de destino"), i.icms,
                            QStringLiteral("operação interestadual (idDest 2) com consumidor final (indFinal 1) não "
                                           "contribuinte (indIEDest 9) sem o grupo (registro %1 depois do ICMS do item).")
                                .arg(QLatin1String(reg::ICMSUFDestino)));
                break;
            case 695:
                // Looks only at the three indicators. A group sent with a return or with CFOP
                // 6915, where rule 694 does not ask for it, is accepted if they fit.
                if (i.temIcmsUfDestino && (!interestadual || !consumidor || !naoContribuinte))
                    v.falha(codigo, i.numero, QStringLiteral("ICMSUFDest"), QStringLiteral("ICMS da UF de destino"),
                            i.icmsUfDestino,
                            QStringLiteral("grupo informado numa operação de idDest %1, indFinal %2, indIEDest %3 (só "
                                           "cabe em operação interestadual com consumidor final não contribuinte).")
                                .arg(n.destino.valor, n.consumidorFinal.valor, n.indicadorIE.valor));
                break;
            default: break;
            }
        }

        // Reports on the whole note. The value passed gives only the position, so a missing
        // reference can be named as NFref while pointing to the purpose field that requires it.
        auto naNota = [&](const TextoNFe &t, const QString &campo, const QString &nome, const QString &detalhe) {
            v.falha(codigo, 0, campo, nome, t.local, detalhe);
        };
        // Runs once for each rule, after its items; a code belongs to this switch, to the item
        // switch or to the totals below.
        switch (codigo) {
        case 254:
            if (fin == QLatin1String("2") && n.referencias.isEmpty())
                naNota(n.finalidade, QStringLiteral("NFref"), QStringLiteral("documento referenciado"),
                       QStringLiteral("nota complementar (finNFe 2) sem a nota que ela complementa."));
            break;
        case 321:
            if (fin == QLatin1String("4") && n.referencias.isEmpty())
                naNota(n.finalidade, QStringLiteral("NFref"), QStringLiteral("documento referenciado"),
                       QStringLiteral("nota de devolução (finNFe 4) sem o documento fiscal devolvido."));
            break;
        case 207:
            // An empty CNPJ is passed over, so this rule speaks only of wrong digits.
            if (!n.cnpjEmitente.valor.isEmpty() && !documentoValido(n.cnpjEmitente.valor, 14))
                naNota(n.cnpjEmitente, QStringLiteral("CNPJ"), QStringLiteral("CNPJ do emitente"),
                       QStringLiteral("CNPJ %1 com dígitos verificadores que não conferem.").arg(n.cnpjEmitente.valor));
            break;
        case 208:
            // Rules 208, 237, 507 and 508 share out the cases: a recipient in Brazil has its
            // digits checked, or gets 508 when it has neither document, while one abroad gets 507
            // for having either.
            if (!exterior && !n.cnpjDestinatario.valor.isEmpty() && !documentoValido(n.cnpjDestinatario.valor, 14))
                naNota(n.cnpjDestinatario, QStringLiteral("CNPJ"), QStringLiteral("CNPJ do destinatário"),
                       QStringLiteral("CNPJ %1 com dígitos verificadores que não conferem.").arg(n.cnpjDestinatario.valor));
            break;
        case 237:
            if (!exterior && !n.cpfDestinatario.valor.isEmpty() && !documentoValido(n.cpfDestinatario.valor, 11))
                naNota(n.cpfDestinatario, QStringLiteral("CPF"), QStringLiteral("CPF do destinatário"),
                       QStringLiteral("CPF %1 com dígitos verificadores que não conferem.").arg(n.cpfDestinatario.valor));
            break;
        case 507:
            // The message and the position use the CNPJ if there is one and the CPF otherwise.
            if (exterior && !(n.cnpjDestinatario.valor + n.cpfDestinatario.valor).isEmpty())
                naNota(n.cnpjDestinatario.valor.isEmpty() ? n.cpfDestinatario : n.cnpjDestinatario, QStringLiteral("CNPJ"),
                       QStringLiteral("CNPJ do destinatário"),
                       QStringLiteral("destinatário no exterior com CNPJ/CPF %1.")
                           .arg(n.cnpjDestinatario.valor.isEmpty() ? n.cpfDestinatario.valor : n.cnpjDestinatario.valor));
            break;
        case 508:
            if (!exterior && n.cnpjDestinatario.valor.isEmpty() && n.cpfDestinatario.valor.isEmpty())
                naNota(n.cnpjDestinatario, QStringLiteral("CNPJ"), QStringLiteral("CNPJ do destinatário"),
                       QStringLiteral("destinatário em %1 sem CNPJ nem CPF.").arg(n.ufDestinatario.valor));
            break;
        case 509:
            // A blank or zero-filled city is accepted for a foreign recipient, as is 9999999; only
            // another actual code fails.
            if (exterior && !semZeros(n.municipioDestinatario.valor).isEmpty()
                && n.municipioDestinatario.valor != QLatin1String("9999999"))
                naNota(n.municipioDestinatario, QStringLiteral("cMun"), QStringLiteral("código do município do destinatário"),
                       QStringLiteral("município %1 para um destinatário no exterior (9999999).").arg(n.municipioDestinatario.valor));
            break;
        case 510:
            // toInt gives 0 for a blank or unreadable country, which covers the "not informed"
            // half of the rule.
            if (exterior && (n.paisDestinatario.valor.toInt() == 1058 || n.paisDestinatario.valor.toInt() == 0))
                naNota(n.paisDestinatario, QStringLiteral("cPais"), QStringLiteral("país do destinatário"),
                       QStringLiteral("destinatário no exterior com o país %1.").arg(n.paisDestinatario.valor.toInt()));
            break;
        case 511:
            // A blank country reads as 0 and therefore fails for a recipient in Brazil.
            if (!exterior && n.paisDestinatario.valor.toInt() != 1058)
                naNota(n.paisDestinatario, QStringLiteral("cPais"), QStringLiteral("país do destinatário"),
                       QStringLiteral("destinatário em %1 com o país %2.")
                           .arg(n.ufDestinatario.valor, QString::number(n.paisDestinatario.valor.toInt())));
            break;
        case 696:
            // Only an indicator stated in the file can fail here: where nfeDoPedido had to fill it
            // in, indicator "9" already produced a final consumer.
            if (saida && naoContribuinte && n.destino.valor != QLatin1String("3") && !consumidor)
                naNota(n.consumidorFinal, QStringLiteral("indFinal"), QStringLiteral("indicador de consumidor final"),
                       QStringLiteral("saída a destinatário não contribuinte (indIEDest 9) com indFinal %1.")
                           .arg(n.consumidorFinal.valor));
            break;
        default: break;
        }

        // Skips only the sums and rule 610; the item and note tests of this code have already run.
        if (!n.temTotais)
            continue;
        // Pairs each total with the item field it must equal. A new sum rule needs a row here and
        // one with the same code in tabela().
        static const Soma somas[] = {
            {531, &NFeRegras::basIcms, &ItemRegras::basIcms, "vBC", "base do ICMS"},
            {532, &NFeRegras::totIcms, &ItemRegras::totIcms, "vICMS", "valor do ICMS"},
            {533, &NFeRegras::basSub, &ItemRegras::basSub, "vBCST", "base da substituição tributária"},
            {534, &NFeRegras::totSub, &ItemRegras::totSub, "vST", "valor da substituição tributária"},
            {535, &NFeRegras::frete, &ItemRegras::frete, "vFrete", "frete"},
            {536, &NFeRegras::seguro, &ItemRegras::seguro, "vSeg", "seguro"},
            {537, &NFeRegras::desconto, &ItemRegras::desconto, "vDesc", "desconto"},
            {538, &NFeRegras::totIpi, &ItemRegras::totIpi, "vIPI", "IPI"},
            {564, &NFeRegras::totProdutos, &ItemRegras::valorProduto, "vProd", "total dos produtos"},
            {601, &NFeRegras::impostoImportacao, &ItemRegras::impostoImportacao, "vII", "imposto de importação"},
            {602, &NFeRegras::totPis, &ItemRegras::totPis, "vPIS", "PIS"},
            {603, &NFeRegras::totCofins, &ItemRegras::totCofins, "vCOFINS", "COFINS"},
            {604, &NFeRegras::outras, &ItemRegras::outras, "vOutro", "outras despesas"},
        };
        for (const Soma &s : somas) {
            if (s.codigo != codigo)
                continue;
            // A note without items sums to zero, so any non-zero total then fails.
            qint64 itens = 0;
            for (const ItemRegras &i : n.itens)
                itens += (i.*s.item).valor;
            const ValorNFe &total = n.*s.total;
            // The comparison is exact, with none of the one-cent tolerance of rule 629: items of
            // 10.00 and 5.50 against a total of 15.51 fail.
            if (total.valor != itens)
                v.falha(codigo, 0, QString::fromLatin1(s.campo), QStringLiteral("%1 do total").arg(QString::fromUtf8(s.nome)),
                        total.local,
                        QStringLiteral("total %1 e soma dos itens %2.").arg(reais(total.valor), reais(itens)));
        }
        if (codigo == 610) {
            // Built from the totals record alone, not from the items. ICMS, PIS and COFINS are not
            // added, since they are already inside the prices. With products 100.00, discount
            // 10.00, freight 5.00 and relief 18.00, the note may total 95.00 or 77.00.
            const qint64 partes = n.totProdutos.valor - n.desconto.valor + n.totSub.valor + n.frete.valor + n.seguro.valor
                                  + n.outras.valor + n.impostoImportacao.valor + n.totIpi.valor;
            // The relief of the ICMS comes off the total where the state deducts it; either
            // composition is taken.
            if (n.totNota.valor != partes && n.totNota.valor != partes - n.icmsDesonerado.valor)
                v.falha(codigo, 0, QStringLiteral("vNF"), QStringLiteral("total da nota"), n.totNota.local,
                        QStringLiteral("total %1; produtos %2 - desconto %3 + ST %4 + frete %5 + seguro %6 + outras %7 + "
                                       "II %8 + IPI %9 = %10.")
                            .arg(reais(n.totNota.valor), reais(n.totProdutos.valor), reais(n.desconto.valor),
                                 reais(n.totSub.valor), reais(n.frete.valor), reais(n.seguro.valor), reais(n.outras.valor),
                                 reais(n.impostoImportacao.valor), reais(n.totIpi.valor))
                            .arg(reais(partes)));
        }
    }
    return falhas;
}

// Lists the codes covered, in table order, so callers need no list of their own to keep in step.
QList<int> codigosRegras()
{
    QList<int> l;
    for (const Regra &r : tabela())
        l << r.codigo;
    return l;
}

// A linear search that returns an empty text for a code not in the table. The literals hold
// accents and curly quotes, hence the decoding as UTF-8.
QString textoRegra(int codigo)
{
    for (const Regra &r : tabela())
        if (r.codigo == codigo)
            return QString::fromUtf8(r.texto);
    return {};
}

// Gives one line for each failure, in the order of the rule table; an empty list means that none
// of these rules was broken. The note's number is used only in the wording and is not compared
// with the one in the file.
QStringList confereRegrasPedido(const QByteArray &conteudo, FamiliaPedido familia, const ContextoRegras &contexto,
                                int nota)
{
    QStringList linhas;
    for (const FalhaRegra &f : verificaRegras(nfeDoPedido(lePedido(conteudo, familia), familia), contexto))
        linhas << f.textoBalconista(nota);
    return linhas;
}

} // namespace nfe
