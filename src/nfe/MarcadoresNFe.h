#pragma once

#include <QString>

#include "platform/db/Decimal.h"

namespace nfe {

/// The note's totals that the markers of an NF-e's observation lines name.
struct TotaisMarcadores
{
    Decimal totGer, basSub, totSub, basIpi, totIpi, totFat;
    Decimal aliqCred; ///< ALIQ_CRED_SN, percent
    Decimal basIcm, totIcm;
};

/// Each marker of the table that the text holds written exactly as in the table ("{{TOTNFE}}",
/// "{{BASSUBNFE}}", "{{TOTSUBNFE}}", "{{BASIPINFE}}", "{{TOTIPINFE}}", "{{ALIQCREDNFE}}",
/// "{{VLRCREDNFE}}", in this order) is replaced, every occurrence in any letter case, by its
/// amount: "R$ #,##0.00", the rate "#,##0.00%", the credit the rate of the products' total.
/// The observation step replaces them when it shows the lines; the request writer replaces
/// what is left (typed afterwards, or in the NF-e data editor) with the totals as sent.
QString substituiMarcadores(const QString &texto, const TotaisMarcadores &t);

} // namespace nfe
