/*
 * Fills an item's tax defaults from the product, the billing pattern and the rules for ICMS,
 * substitution and IPI, all read through m_fonte. The NF-e and the paper note each have their own
 * sequence, built from shared steps that overwrite the same ItemFiscal, so a later step wins over
 * an earlier one. A step that refuses ends the sequence with a message, and the item goes back as
 * far as it had been filled. Pricing and the stock check close both product sequences.
 */
#include "notebase/PadroesFiscaisItem.h"

#include <utility>

namespace fiscal {

namespace mensagens {
QString itemNaoEncontrado() { return QStringLiteral("Item Informado não Encontrado."); }
QString itemNaoNaEmpresa() { return QStringLiteral("Item Informado não Encontrado na Empresa."); }
QString itemNaoNoEstoque() { return QStringLiteral("Item Informado não Encontrado no Estoque da Empresa."); }
QString regimeNaoInformado()
{
    return QStringLiteral("Regime tributário da empresa emitente não informado na nota. "
                          "Verifique o cadastro da empresa e grave a nota novamente.");
}
} // namespace mensagens

namespace {

// Blank text gives a null character, which equals no digit, so the CFOP rules below leave an empty
// CFOP to their default branch.
QChar primeiro(const QString &s)
{
    const QString t = s.trimmed();
    return t.isEmpty() ? QChar() : t.front();
}

/// The NCM rule of the item's IPI code (none without a code).
RegraIpi regraIpiDoItem(const FonteRegrasFiscais &fonte, const ItemFiscal &item)
{
    return item.regIpi.trimmed().isEmpty() ? RegraIpi() : fonte.regraIpi(item.regIpi, item.tipIpi);
}

/// The company's row of the product priced by `custo` (cost, unit value and total of the item),
/// then the stock row of its size and colour; the refusal when either is missing.
template <class Custo>
std::optional<ErroItemFiscal> precificaNaEmpresa(const FonteRegrasFiscais &fonte, const NotaFiscalItens &nota,
                                                 ItemFiscal &item, Custo custo)
{
    // Without the company's row nothing is priced; with a missing stock row the item is refused
    // already carrying its cost, unit value and total.
    const std::optional<CustosItem> custos = fonte.itemEmpresa(nota.codEmp, item.codigo);
    if (!custos)
        return ErroItemFiscal{mensagens::itemNaoNaEmpresa()};
    const Decimal valor = custo(*custos);
    item.cstGe2 = valor;
    item.vluGe2 = valor;
    // The quantity must be in the item beforehand: 3 at 10.50 gives 31.50, and a quantity of 0
    // gives a total of 0.
    item.totGe2 = item.qtpGe2.multiplied(item.vluGe2, 2);
    if (fonte.linhasEstoque(nota.codEmp, item.codigo, item.codTam, item.codCor) == 0)
        return ErroItemFiscal{mensagens::itemNaoNoEstoque()};
    return std::nullopt;
}

} // namespace

// A product not found is refused before any column changes. The classification comes from the NCM
// on the NF-e and from clfSai on paper.
std::optional<ErroItemFiscal> PadroesFiscaisItem::aplicaProduto(const ProdutoFiscal &p, ItemFiscal &item, bool nfe)
{
    if (!p.achado)
        return ErroItemFiscal{mensagens::itemNaoEncontrado()};
    item.desGe2 = p.dscPro;
    item.codSt1 = p.codSt1;
    item.codSt2 = p.codSt2;
    item.codUnd = p.codUns;
    item.clsIpi = (nfe ? p.codNcm : p.clfSai).trimmed();
    return std::nullopt;
}

// Anything unrecognised falls to the usual side of the mode: with a blank type a return is an
// entry, and every other mode is an exit. Case does not matter in the type, but it does in the
// mode.
Direcao PadroesFiscaisItem::direcao(const QString &modPfa, const QString &tipPfa)
{
    const QString tipo = tipPfa.trimmed().toUpper();
    if (modPfa.trimmed() != QLatin1String("Devolucoes"))
        return tipo == QLatin1String("ENTRADA") ? Direcao::Entrada : Direcao::Saida;
    return tipo == QLatin1String("SAIDA") ? Direcao::Saida : Direcao::Entrada;
}

// Copies blanks too, so codes the item already had are cleared when the product has none;
// produtoPapel instead keeps them.
void PadroesFiscaisItem::aplicaRegrasProduto(const RegrasProduto &r, ItemFiscal &item)
{
    item.codStr = r.codStr.trimmed();
    item.tipStr = r.tipStr.trimmed();
    item.regIcm = r.regIcm.trimmed();
    item.tipIcm = r.tipIcm.trimmed();
    item.regIpi = r.regIpi.trimmed();
    item.tipIpi = r.tipIpi.trimmed();
    item.idEsticm = r.idEsticm;
}

// Meant to run after aplicaRegrasProduto, whose IPI and ICMS codes it overrides only where the
// pattern has its own. A pattern without a code for a tax leaves the product's rule standing.
void PadroesFiscaisItem::aplicaPadrao(const PadraoFiscal &p, ItemFiscal &item, bool itemLivre)
{
    if (!p.codIpi.trimmed().isEmpty()) {
        item.regIpi = p.codIpi.trimmed();
        item.tipIpi = p.tipIpi.trimmed();
        if (itemLivre)
            item.cstIpi = p.cstIpiRegra.trimmed();
        else
            item.cstIpi = !p.cstIpi.trimmed().isEmpty() ? p.cstIpi.trimmed() : p.cstIpiRegra.trimmed();
    }
    if (!p.codIcm.trimmed().isEmpty()) {
        item.regIcm = p.codIcm.trimmed();
        item.tipIcm = p.tipIcm.trimmed();
        item.idEsticm = p.idEsticm;
        // A pattern with its own ICMS rule drops the product's substitution rule, so produtoNfe
        // then skips its substitution step.
        item.codStr.clear();
        item.tipStr.clear();
    }
    item.trbPis = p.trbPis.trimmed();
    // "Nao" takes the code and rate from the pattern now. With "Sim" they stay as they are until
    // produtoNfe fills them from the NCM rule; COFINS below follows the same split.
    if (item.trbPis == QLatin1String("Nao")) {
        item.cstPis = (itemLivre ? p.cstPisRegra : p.cstPis).trimmed();
        item.aliqPis = p.aliqPis;
    }
    item.trbCof = p.trbCof.trimmed();
    if (item.trbCof == QLatin1String("Nao")) {
        item.cstCof = p.cstCof.trimmed();
        item.aliqCof = p.aliqCof;
    }
    item.frtIcm = p.frtIcm;
    item.segIcm = p.segIcm;
    item.desIcm = p.desIcm;
    item.frtIpi = p.frtIpi;
    item.segIpi = p.segIpi;
    item.desIpi = p.desIpi;
}

// Refuses only on an NF-e whose item has an ICMS code while the note has no tax regime. A code
// without a rule is no refusal: the rate becomes zero and the CSTs stay.
std::optional<ErroItemFiscal> PadroesFiscaisItem::aplicaIcms(const NotaFiscalItens &nota, ItemFiscal &item, bool nfe) const
{
    RegraIcms regra;
    if (!item.regIcm.trimmed().isEmpty()) {
        if (nfe) {
            if (!nota.regTrbEmp)
                return ErroItemFiscal{mensagens::regimeNaoInformado()};
            // The NF-e's rule depends on the issuer's state and regime; the paper note looks it up
            // by code and type alone.
            regra = m_fonte.regraIcms(item.regIcm, item.tipIcm, m_fonte.ufEmpresa(nota.codEmp), nota.regTrbEmp);
        } else {
            regra = m_fonte.regraIcms(item.regIcm, item.tipIcm, std::nullopt, std::nullopt);
        }
    }
    if (!regra.achado) {
        item.icmGe2 = Decimal();
        return std::nullopt;
    }
    item.icmGe2 = regra.perIcm;
    // The first CST digit of the rule counts only on paper, so the NF-e keeps the product's; the
    // second replaces it on both, unless blank.
    if (!nfe && !regra.codSt1.trimmed().isEmpty())
        item.codSt1 = regra.codSt1.trimmed();
    if (!regra.codSt2.trimmed().isEmpty())
        item.codSt2 = regra.codSt2.trimmed();
    return std::nullopt;
}

// Only the first digit is looked at: on a transfer "5.102" becomes "5.152" and "6.102" becomes
// "6.152", while an entry CFOP passes unchanged.
QString PadroesFiscaisItem::cfopTransferencia(const QString &modPfa, const QString &cfop)
{
    if (modPfa.trimmed() != QLatin1String("Transferencias"))
        return cfop;
    const QChar c = primeiro(cfop);
    if (c == QLatin1Char('5'))
        return QStringLiteral("5.152");
    if (c == QLatin1Char('6'))
        return QStringLiteral("6.152");
    return cfop;
}

// The first digit of the CFOP tells inside the state (1, 5) from outside (2, 6), and on returns
// the note's type picks the new first digit. A return of type "Saida" with "1.202" gives "5.411",
// and one of type "Entrada" with "6.202" gives "2.411". An outgoing transfer changes only when it
// leaves the state, so "5.152" stays. Other modes keep their CFOP.
QString PadroesFiscaisItem::cfopSubstituicao(const QString &modPfa, const QString &tipPfa, const QString &cfop)
{
    const QString modo = modPfa.trimmed();
    const QString tipo = tipPfa.trimmed();
    const QChar c = primeiro(cfop);
    if (modo == QLatin1String("Transferencias")) {
        if (tipo == QLatin1String("Saida"))
            return c == QLatin1Char('6') ? QStringLiteral("6.409") : cfop;
        if (tipo == QLatin1String("Entrada")) {
            if (c == QLatin1Char('1'))
                return QStringLiteral("1.409");
            if (c == QLatin1Char('2'))
                return QStringLiteral("2.409");
        }
        return cfop;
    }
    if (modo == QLatin1String("Devolucoes")) {
        const bool dentro = c == QLatin1Char('5') || c == QLatin1Char('1');
        const bool fora = c == QLatin1Char('6') || c == QLatin1Char('2');
        if (tipo == QLatin1String("Saida")) {
            if (dentro)
                return QStringLiteral("5.411");
            if (fora)
                return QStringLiteral("6.411");
        } else if (tipo == QLatin1String("Entrada")) {
            if (dentro)
                return QStringLiteral("1.411");
            if (fora)
                return QStringLiteral("2.411");
        }
    }
    return cfop;
}

Decimal PadroesFiscaisItem::custoPorFlgTab(const QString &flgTab, const CustosItem &c)
{
    // The cost a pricing setting names.
    static const std::pair<QLatin1String, Decimal CustosItem::*> custos[] = {
        {QLatin1String("Ultimo Preco"), &CustosItem::cstIte},
        {QLatin1String("Custo Historico"), &CustosItem::vchIte},
        {QLatin1String("Ultimo Custo(CIF)"), &CustosItem::vpfOut},
        {QLatin1String("Custo Ponderado"), &CustosItem::vcpIte},
        {QLatin1String("Custo Referencial"), &CustosItem::vcrIte},
        {QLatin1String("Custo Historico (G)"), &CustosItem::vreIte},
        {QLatin1String("Custo Ponderado (G)"), &CustosItem::vprIte},
        {QLatin1String("Media Ponderada (E)"), &CustosItem::vpfIte},
        {QLatin1String("Custo da Ultima Compra"), &CustosItem::vmeIte},
    };
    // The setting must match a name exactly apart from outer blanks; an unknown one yields zero,
    // and the item is then priced at zero.
    const QString f = flgTab.trimmed();
    for (const auto &[nome, membro] : custos)
        if (f == nome)
            return c.*membro;
    return Decimal();
}

// Works on its own copy of the item, so the caller's stays as it was until it takes r.item. The
// steps depend on their order: each reads codes that the previous ones left.
ResultadoFiscal PadroesFiscaisItem::produtoNfe(const NotaFiscalItens &nota, ItemFiscal item) const
{
    ResultadoFiscal r;
    // Captures by reference, so the item returned is the one at the moment of the refusal, with
    // every column filled so far.
    const auto falha = [&](ErroItemFiscal e) {
        r.item = item;
        r.erro = std::move(e);
        return r;
    };
    // 1. Product.
    const ProdutoFiscal p = m_fonte.produto(item.codigo);
    if (auto e = aplicaProduto(p, item, true))
        return falha(*e);
    // 2. The product's rules of the note's direction.
    aplicaRegrasProduto(direcao(nota.modPfa, nota.tipPfa) == Direcao::Saida ? p.saida : p.entrada, item);
    // 3. The billing pattern (by its code and the note's type).
    aplicaPadrao(m_fonte.padrao(nota.codPfa, nota.tipPfa), item);
    // 4. ICMS rate of the issuer's state and regime.
    if (auto e = aplicaIcms(nota, item, true))
        return falha(*e);
    // 5. Transfer CFOP.
    item.codCfo = cfopTransferencia(nota.modPfa, item.codCfo);
    // 6. Substitution rule of the note's state.
    if (!item.codStr.trimmed().isEmpty()) {
        // Checked again because aplicaIcms asks for the regime only when there is an ICMS code,
        // and it is dereferenced just below.
        if (!nota.regTrbEmp)
            return falha({mensagens::regimeNaoInformado()});
        const RegraSubstituicao s = m_fonte.regraSubstituicao(item.codStr, item.tipStr, nota.ufeGer,
                                                              m_fonte.ufEmpresa(nota.codEmp), *nota.regTrbEmp);
        if (s.achado) {
            // On a return the rule's CFOP replaces the item's first, so it is its first digit that
            // cfopSubstituicao then reads.
            if (nota.modPfa.trimmed() == QLatin1String("Devolucoes"))
                item.codCfo = s.codCfo.trimmed();
            item.codSt2 = s.codSt2.trimmed();
            item.codCfo = cfopSubstituicao(nota.modPfa, nota.tipPfa, item.codCfo);
        }
    }
    // 7. IPI, PIS and COFINS by the NCM rule.
    const RegraIpi ipi = regraIpiDoItem(m_fonte, item);
    item.perImpII = ipi.achado ? ipi.perImp : Decimal();
    // The NCM rule wins over the IPI CST set by the pattern; without a rule that CST stays and
    // only the rate drops to zero.
    if (ipi.achado) {
        item.ipiGe2 = ipi.perIpi;
        item.cstIpi = ipi.cstIpi.trimmed();
    } else {
        item.ipiGe2 = Decimal();
    }
    // Only for "Sim"; with "Nao" the pattern's values, set in step 3, must survive.
    if (item.trbPis.trimmed() == QLatin1String("Sim")) {
        item.aliqPis = ipi.achado ? ipi.aliqPis : Decimal();
        item.cstPis = ipi.cstPis.trimmed();
    }
    if (item.trbCof.trimmed() == QLatin1String("Sim")) {
        item.cstCof = ipi.cstCof.trimmed();
        item.aliqCof = ipi.achado ? ipi.aliqCof : Decimal();
    }
    // 8. The company's row of the product and the cost that prices it; 9. the stock row of the
    // item's size and colour.
    if (auto e = precificaNaEmpresa(m_fonte, nota, item,
                                    [this](const CustosItem &c) { return custoPorFlgTab(m_fonte.flgTab(), c); }))
        return falha(*e);
    r.item = item;
    return r;
}

// A free item has no product behind it, so there are no product rules, CFOP change, NCM rule,
// pricing or stock check; only the pattern and the ICMS rule apply. On a refusal the item still
// carries what the pattern gave it.
ResultadoFiscal PadroesFiscaisItem::itemLivreNfe(const NotaFiscalItens &nota, ItemFiscal item) const
{
    ResultadoFiscal r;
    aplicaPadrao(m_fonte.padrao(nota.codPfa, nota.tipPfa), item, true);
    if (auto e = aplicaIcms(nota, item, true))
        r.erro = *e;
    r.item = item;
    return r;
}

// The direction comes from the caller, not from the note's mode and type. No billing pattern,
// transfer or substitution step runs here, so the CFOP stays as it came.
ResultadoFiscal PadroesFiscaisItem::produtoPapel(const NotaFiscalItens &nota, ItemFiscal item, Direcao direcao) const
{
    ResultadoFiscal r;
    const auto falha = [&](ErroItemFiscal e) {
        r.item = item;
        r.erro = std::move(e);
        return r;
    };
    const ProdutoFiscal p = m_fonte.produto(item.codigo);
    if (auto e = aplicaProduto(p, item, false))
        return falha(*e);
    // The rules of the direction asked for; each pair only when it has a code.
    const RegrasProduto &s = direcao == Direcao::Entrada ? p.entrada : p.saida;
    if (!s.codStr.trimmed().isEmpty()) {
        item.codStr = s.codStr.trimmed();
        item.tipStr = s.tipStr.trimmed();
    }
    if (!s.regIpi.trimmed().isEmpty()) {
        item.regIpi = s.regIpi.trimmed();
        item.tipIpi = s.tipIpi.trimmed();
    }
    if (!s.regIcm.trimmed().isEmpty()) {
        item.regIcm = s.regIcm.trimmed();
        item.tipIcm = s.tipIcm.trimmed();
        item.idEsticm = s.idEsticm;
    }
    // The outcome can be ignored because the regime check, its only refusal, belongs to the NF-e
    // branch.
    aplicaIcms(nota, item, false);
    // Must follow aplicaIcms, which would otherwise overwrite the state's single rate. If no such
    // rate is found, the rule's stays.
    if (nota.qtdAliqUf == 1)
        if (const std::optional<Decimal> unica = m_fonte.aliquotaUnicaUf(nota.ufeGer))
            item.icmGe2 = *unica;
    const RegraIpi ipi = regraIpiDoItem(m_fonte, item);
    // Only the rate is taken from the rule here; the IPI, PIS and COFINS codes are left alone.
    item.ipiGe2 = ipi.achado ? ipi.perIpi : Decimal();
    // The paper note prices by vpfIte whatever the pricing setting says, unlike produtoNfe.
    if (auto e = precificaNaEmpresa(m_fonte, nota, item, [](const CustosItem &c) { return c.vpfIte; }))
        return falha(*e);
    r.item = item;
    return r;
}

} // namespace fiscal
