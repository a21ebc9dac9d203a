/*
 * Calculates the taxes of an NF-e's items, the totals of its header and the items' shares of
 * freight, insurance and other expenses, and checks an item's mandatory codes. Each figure has a
 * switch in OpcoesCalculo; one that is not marked keeps the value already in DadosNFe, and later
 * steps use that value. calcula runs the steps in the order they need and works on the caller's
 * data in place. validaItem is separate: it changes nothing in the item and reports the first
 * problem found.
 */
#include "nfe/CalculoNFe.h"

#include <QStringList>

namespace nfe {

namespace {
/// rate / 100 x base, in cents.
Decimal percentual(const Decimal &taxa, const Decimal &base)
{
    // The division comes last and sets the 2 decimals: a rate of 18 on 150.00 gives 27.00.
    const Decimal produto = taxa * base;
    const Decimal cem(100);
    return produto.divided(cem, 2);
}

Decimal centavos(const Decimal &d) { return d.rounded(2); }
}

void OpcoesCalculo::inverteCabecalho()
{
    // The list holds addresses, so the loop flips the members themselves. Each switch is inverted
    // on its own: a mixed selection stays mixed, and a second call restores it.
    for (bool *b : {&cbBcIcm, &cbBcIcmSt, &cbBCIPI, &cbBCPis, &cbBCCof, &cbTotIcm, &cbTotIcmSub, &cbTotIpi, &cbTotPis,
                    &cbTotCof, &cbTotPro, &cbTotII, &cbTotNot})
        *b = !*b;
}

void OpcoesCalculo::inverteItens()
{
    for (bool *b : {&cbBcIcmStITE, &cbValIcm, &cbValsub, &cbValIpi, &cbValPis, &cbValCof, &cbFrete, &cbSeguro,
                    &cbOutDesp})
        *b = !*b;
}

// Recalculates the marked figures of each item. The order matters: VALSUB needs the BASESUB and
// VALICMS set just before it, while BASESUB uses the VALIPI from before this pass, which is why
// calcula runs the pass twice.
void calculaItens(DadosNFe &dados, const OpcoesCalculo &o)
{
    const Decimal um(1);
    for (ItemNFe &i : dados.itens) {
        // Only an item under substitution (a margin or a substitution rate) has a substitution
        // base: another item's ICMS base never moves into it.
        if (o.cbBcIcmStITE && (i.MVA > Decimal() || i.ALIQSUB > Decimal())) {
            // Raising the scale by 2 divides by 100 without rounding. An MVA of 40.00 becomes
            // 0.4000 and the factor 1.40, so VALLIQ 100.00 plus VALIPI 10.00 gives a base of
            // 154.00.
            const Decimal fator = um + Decimal::fromUnits(i.MVA.units(), i.MVA.scale() + 2); // MVA / 100 + 1
            i.BASESUB = (i.VALLIQ + i.VALIPI).multiplied(fator, 2);
        }
        if (o.cbValIcm)
            i.VALICMS = percentual(i.ALIQICMS, i.BASICMS);
        if (o.cbValsub) {
            // The item's own ICMS comes off the substitution tax: 18% of 154.00 is 27.72, less
            // 18.00 leaves 9.72. When the own ICMS is larger, the result is held at zero.
            i.VALSUB = percentual(i.ALIQSUB, i.BASESUB) - i.VALICMS;
            if (i.VALSUB.isNegative())
                i.VALSUB = Decimal::fromUnits(0, 2);
        }
        if (o.cbValIpi)
            i.VALIPI = percentual(i.ALIQIPI, i.BASIPI);
        if (o.cbValPis)
            i.TOTPIS = percentual(i.PERPIS, i.BASPIS);
        if (o.cbValCof)
            i.TOTCOF = percentual(i.PERCOF, i.BASCOF);
        normalizaItem(i);
    }
}

// Sums the item figures into the header, then builds the note's total from those sums.
void calculaTotais(DadosNFe &dados, const OpcoesCalculo &o)
{
    CabecalhoNFe &c = dados.cabecalho;
    // Each line ties a switch to a header total and the item field it adds up, through member
    // pointers, so one loop serves them all.
    const struct
    {
        bool marcado;
        Decimal CabecalhoNFe::*total;
        Decimal ItemNFe::*parcela;
    } somas[] = {
        {o.cbBcIcm, &CabecalhoNFe::BCICM, &ItemNFe::BASICMS},
        {o.cbBcIcmSt, &CabecalhoNFe::BCICMST, &ItemNFe::BASESUB},
        {o.cbBCIPI, &CabecalhoNFe::BCIPI, &ItemNFe::BASIPI},
        {o.cbBCPis, &CabecalhoNFe::BCPIS, &ItemNFe::BASPIS},
        {o.cbBCCof, &CabecalhoNFe::BCCOFINS, &ItemNFe::BASCOF},
        {o.cbTotIcm, &CabecalhoNFe::VLRICM, &ItemNFe::VALICMS},
        {o.cbTotIcmSub, &CabecalhoNFe::VLRICMST, &ItemNFe::VALSUB},
        {o.cbTotIpi, &CabecalhoNFe::VLRIPI, &ItemNFe::VALIPI},
        {o.cbTotPis, &CabecalhoNFe::VLRPIS, &ItemNFe::TOTPIS},
        {o.cbTotCof, &CabecalhoNFe::VLRCOFINS, &ItemNFe::TOTCOF},
        {o.cbTotPro, &CabecalhoNFe::VLRTOTPRO, &ItemNFe::VALLIQ},
        {o.cbTotII, &CabecalhoNFe::VLRIMPI, &ItemNFe::VLRIMP},
        {o.cbBCFCP, &CabecalhoNFe::TOT_FCPUFDEST, &ItemNFe::TOT_FCPUFDEST},
        {o.cbBCUFEmitente, &CabecalhoNFe::TOT_ICMSUFREMET, &ItemNFe::TOT_ICMSUFREMET},
        {o.cbBCUFDestino, &CabecalhoNFe::TOT_ICMSUFDEST, &ItemNFe::TOT_ICMSUFDEST},
    };
    for (const auto &s : somas) {
        if (!s.marcado)
            continue;
        // Each item is rounded to cents before it is added, so the total matches the rounded
        // items: two of 1.004 give 2.00, not 2.01. With no items a marked total becomes 0.00.
        Decimal soma = Decimal::fromUnits(0, 2);
        for (const ItemNFe &i : dados.itens)
            soma += centavos(i.*s.parcela);
        c.*s.total = soma;
    }
    if (o.cbTotNot) {
        // An invoicing's "Desconto" is the note's own discount (TOTDSR); its items' discounts
        // (TOTDESCINC) are the rest of what the NF-e discounts, and come off its total too.
        Decimal descontoItens = Decimal::fromUnits(0, 2);
        if (dados.origem == Origem::FatPed)
            for (const ItemNFe &i : dados.itens)
                descontoItens += centavos(i.VALDESC);
        // Must come after the sums, as it reads the header fields they have just set; for an
        // unmarked sum it takes the stored value.
        c.VLRTOTNOT = centavos(c.VLRICMST + c.VLRIPI + c.VLRTOTPRO + c.VLRFRETE + c.VLRSEGURO + c.VLROUTDESP + c.VLRIMPI
                               - c.VLRDES - descontoItens);
    }
}

// Splits a total in proportion to the bases, in cents. The last share takes whatever is left, so
// the shares always add up to the total: 10.00 over three equal bases gives 3.33, 3.33 and 3.34.
// No bases give an empty list.
QVector<Decimal> reparte(const Decimal &total, const QVector<Decimal> &bases)
{
    QVector<Decimal> parcelas(bases.size(), Decimal::fromUnits(0, 2));
    Decimal soma;
    for (const Decimal &b : bases)
        soma += b;
    Decimal distribuido = Decimal::fromUnits(0, 2);
    for (qsizetype n = 0; n < bases.size(); ++n) {
        if (n == bases.size() - 1) {
            parcelas[n] = total - distribuido;
            break;
        }
        // A share rounded up takes no more than is left: the cents that many small shares gain
        // by rounding would otherwise be taken from the last one, below zero.
        const Decimal resto = total - distribuido;
        // When the bases add up to zero there is no proportion: the last share gets the whole
        // total and the others 0.00.
        const Decimal parcela = soma.isZero() ? Decimal::fromUnits(0, 2) : (bases.at(n) * total).divided(soma, 2);
        // 0.02 over four equal bases shows the cap: each share rounds to 0.01, the first two use
        // up the total, and the last two get 0.00. A negative remainder, as with a negative total,
        // is not capped.
        parcelas[n] = !resto.isNegative() && parcela > resto ? resto : parcela;
        distribuido += parcelas[n];
    }
    return parcelas;
}

// Spreads the marked header expenses over the items by their VALLIQ, replacing the shares they
// had: freight of 10.00 over items of 75.00 and 25.00 gives 7.50 and 2.50.
void rateiaDespesas(DadosNFe &dados, const OpcoesCalculo &o)
{
    const struct
    {
        bool marcado;
        Decimal CabecalhoNFe::*total;
        Decimal ItemNFe::*parcela;
    } despesas[] = {
        {o.cbFrete, &CabecalhoNFe::VLRFRETE, &ItemNFe::TOTFRT},
        {o.cbSeguro, &CabecalhoNFe::VLRSEGURO, &ItemNFe::TOTSEG},
        {o.cbOutDesp, &CabecalhoNFe::VLROUTDESP, &ItemNFe::TOTOUTDESP},
    };
    if (dados.itens.isEmpty())
        return;
    Decimal mercadorias;
    for (const ItemNFe &i : dados.itens)
        mercadorias += i.VALLIQ;
    // Without any goods value to go by, the items keep the shares they have.
    if (mercadorias.isZero())
        return;
    QVector<Decimal> bases;
    for (const ItemNFe &i : dados.itens)
        bases << i.VALLIQ;
    for (const auto &d : despesas) {
        if (!d.marcado)
            continue;
        // The bases were collected in item order, so share n belongs to item n.
        const QVector<Decimal> parcelas = reparte(centavos(dados.cabecalho.*d.total), bases);
        for (qsizetype n = 0; n < dados.itens.size(); ++n)
            dados.itens[n].*d.parcela = parcelas.at(n);
    }
}

// The first pass can build BASESUB on an outdated VALIPI; the second uses the one just calculated.
// With VALLIQ 100.00, MVA 40 and an IPI going from 0 to 10.00, the base is 140.00 after the first
// pass and 154.00 after the second. The expenses are spread last, and the items are normalized
// again because that changes them.
void calcula(DadosNFe &dados, const OpcoesCalculo &opcoes)
{
    calculaItens(dados, opcoes);
    calculaTotais(dados, opcoes);
    calculaItens(dados, opcoes);
    calculaTotais(dados, opcoes);
    rateiaDespesas(dados, opcoes);
    for (ItemNFe &i : dados.itens)
        normalizaItem(i);
}

namespace {
// Quotes the text for a message and doubles any quote inside it, so 12'4 comes out as '12''4'.
QString entreAspas(const QString &s)
{
    QString t = s;
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}
}

// Gives the message for the first rule the item breaks, or nothing when it meets them all. campo
// may be null; it is written only on a failure, with the name of the field at fault.
std::optional<QString> validaItem(const ItemNFe &item, QString *campo)
{
    const QString codigo = QStringList{item.CODCLP, item.CODGRU, item.CODSUB, item.CODPRO}.join(QLatin1Char('.'));
    const auto falha = [campo](const char *nome, const QString &mensagem) {
        if (campo)
            *campo = QString::fromLatin1(nome);
        return std::optional<QString>(mensagem);
    };
    // The length is taken without outer spaces, but the next check looks at the text as stored:
    // eight digits with a leading space pass here and fail there.
    if (item.NCM.trimmed().size() != 8)
        return falha("NCM", codigo + QStringLiteral(" - NCM : ") + entreAspas(item.NCM)
                                + QStringLiteral(" - Quantidade digitos diferente de 8 no NCM."));
    if (item.NCM.contains(QLatin1Char('.')) || item.NCM.contains(QLatin1Char(' ')) || item.NCM.contains(QLatin1Char('-')))
        return falha("NCM", codigo + QStringLiteral(" - NCM : ") + entreAspas(item.NCM)
                                + QStringLiteral(" - Não pode possuir traços, pontos ou espaços no NCM."));
    // The order of the lines decides which blank field is reported first. valor is a reference
    // into the item, which outlives this array.
    const struct
    {
        const QString &valor;
        const char *campo;
        const char *nome;
        const char *texto;
    } obrigatorios[] = {
        {item.ORIG, "ORIG", " - Origem : ", " - Obrigatório informar origem do produto."},
        {item.CSTICMS, "CSTICMS", " - Situação tributária do ICMS : ",
         " - Obrigatório informar situação tributária do ICMS do produto."},
        {item.CSTIPI, "CSTIPI", " - Situação tributária do IPI : ",
         " - Obrigatório informar situação tributária do IPI do produto."},
        {item.CSTPIS, "CSTPIS", " - Situação tributária do PIS : ",
         " - Obrigatório informar situação tributária do PIS do produto."},
        {item.CSTCOF, "CSTCOF", " - Situação tributária do Cofins : ",
         " - Obrigatório informar situação tributária do Cofins do produto."},
    };
    for (const auto &o : obrigatorios)
        if (o.valor.trimmed().isEmpty())
            return falha(o.campo, codigo + QString::fromUtf8(o.nome) + entreAspas(o.valor) + QString::fromUtf8(o.texto));
    return std::nullopt;
}

QString formataDecimalPonto(int decimais, const Decimal &valor) { return valor.rounded(decimais).toString(); }

} // namespace nfe
