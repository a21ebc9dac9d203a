#pragma once

#include <optional>

#include <QString>
#include <QVector>

#include "nfe/DadosNFe.h"

// The recalculation of a note's NF-e data (the editor's F5) and the check of an item before it is
// saved. Pure functions over the records: nothing here reads or writes the database.
//
// Every value a pass computes is rounded to cents (half away from zero), the way it is shown and
// saved, so a header total is the sum of the item values as they are written.

namespace nfe {

/// What F5 recalculates: one flag per check box of the options dialog, named after it.
struct OpcoesCalculo
{
    // "Cabeçalho": header totals
    bool cbBcIcm = false;        ///< "BC ICMS": BCICM = sum of BASICMS
    bool cbBcIcmSt = false;      ///< "BC ICMS ST": BCICMST = sum of BASESUB
    bool cbBCIPI = false;        ///< "BC IPI": BCIPI = sum of BASIPI
    bool cbBCPis = false;        ///< "BC PIS": BCPIS = sum of BASPIS
    bool cbBCCof = false;        ///< "BC Cofins": BCCOFINS = sum of BASCOF
    bool cbTotIcm = false;       ///< "Total do ICMS": VLRICM = sum of VALICMS
    bool cbTotIcmSub = false;    ///< "Total do ICMS ST": VLRICMST = sum of VALSUB
    bool cbTotIpi = false;       ///< "Total IPI": VLRIPI = sum of VALIPI
    bool cbTotPis = false;       ///< "Total Pis": VLRPIS = sum of TOTPIS
    bool cbTotCof = false;       ///< "Total Cofins": VLRCOFINS = sum of TOTCOF
    bool cbTotPro = false;       ///< "Total do Produto": VLRTOTPRO = sum of VALLIQ
    bool cbTotII = false;        ///< "Total II": VLRIMPI = sum of VLRIMP
    bool cbTotNot = false;       ///< "Total da Nota": rebuilt from the header's totals (an invoicing's
                                 ///< less its items' own discounts too)
    bool cbBCFCP = false;        ///< "Total FCP": TOT_FCPUFDEST = sum of the items'
    bool cbBCUFEmitente = false; ///< "Total UF Emitente": TOT_ICMSUFREMET = sum of the items'
    bool cbBCUFDestino = false;  ///< "Total UF Destino": TOT_ICMSUFDEST = sum of the items'
    // "Ítens": item values
    bool cbBcIcmStITE = false; ///< "BC ICMS ST": BASESUB = (VALLIQ + VALIPI) x (MVA / 100 + 1)
    bool cbValIcm = false;     ///< "Valor ICMS": VALICMS = ALIQICMS / 100 x BASICMS
    bool cbValsub = false;     ///< "Valor ICMS ST": VALSUB = ALIQSUB / 100 x BASESUB - VALICMS, at least 0
    bool cbValIpi = false;     ///< "Valor IPI": VALIPI = ALIQIPI / 100 x BASIPI
    bool cbValPis = false;     ///< "Valor Pis": TOTPIS = PERPIS / 100 x BASPIS
    bool cbValCof = false;     ///< "Valor Cofins": TOTCOF = PERCOF / 100 x BASCOF
    bool cbFrete = false;      ///< "Valor Frete": VLRFRETE spread into TOTFRT
    bool cbSeguro = false;     ///< "Valor Seguro": VLRSEGURO spread into TOTSEG
    bool cbOutDesp = false;    ///< "Valor Outros Despesas": VLROUTDESP spread into TOTOUTDESP

    /// "&Inverte": reverses the first thirteen header boxes ("BC ICMS" to "Total da Nota").
    void inverteCabecalho();
    /// "I&nvert": reverses the nine item boxes.
    void inverteItens();
};

/// The item pass: the ticked item formulas on every item, in the order of the options.
void calculaItens(DadosNFe &dados, const OpcoesCalculo &opcoes);
/// The totals pass: each ticked header total summed anew from the items, then the note total.
void calculaTotais(DadosNFe &dados, const OpcoesCalculo &opcoes);
/// `total` shared over `bases` in proportion to them, in cents, the last taking what remains, so
/// the shares add up to it; a share rounded up takes no more than is left, so no share of a
/// positive amount is negative. With bases that add up to zero the last takes it all.
QVector<Decimal> reparte(const Decimal &total, const QVector<Decimal> &bases);
/// Spreads the ticked header expenses (freight, insurance, other) over the items in proportion
/// to their net value over the goods total (the sum of the items' VALLIQ), in cents, the last item
/// taking what remains: the items always add up to the header's amount, and no share of a
/// positive amount is negative. A zero goods total spreads nothing.
void rateiaDespesas(DadosNFe &dados, const OpcoesCalculo &opcoes);
/// F5: items, totals, items again, totals again, then the apportionment; every item normalised.
void calcula(DadosNFe &dados, const OpcoesCalculo &opcoes);

/// The check of an item before it is saved ("FP" and "FG"): the message of the first failure
/// (NCM of 8 characters without points, blanks or dashes; origin and the four tax situations
/// given), or none when the item passes. `campo`, when given, gets the failing field's name.
std::optional<QString> validaItem(const ItemNFe &item, QString *campo = nullptr);

/// `value` with exactly `decimais` decimals, "." as decimal point, no thousands separator
/// ("1234.50", "-0.50"): how an amount is written in the editor's statement listing.
QString formataDecimalPonto(int decimais, const Decimal &valor);

} // namespace nfe
