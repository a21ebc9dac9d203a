/*
 * Fills the markers of an observation text from a table built on each call, pairing every marker
 * with its amount already formatted.
 */
#include "nfe/MarcadoresNFe.h"

namespace nfe {

QString substituiMarcadores(const QString &texto, const TotaisMarcadores &t)
{
    const QString reais = QStringLiteral("R$ #,##0.00");
    const struct
    {
        const char *marca;
        QString valor;
    } marcas[] = {
        {"{{TOTNFE}}", formatNumber(t.totGer, reais)},
        {"{{BASSUBNFE}}", formatNumber(t.basSub, reais)},
        {"{{TOTSUBNFE}}", formatNumber(t.totSub, reais)},
        {"{{BASIPINFE}}", formatNumber(t.basIpi, reais)},
        {"{{TOTIPINFE}}", formatNumber(t.totIpi, reais)},
        {"{{ALIQCREDNFE}}", formatNumber(t.aliqCred, QStringLiteral("#,##0.00%"))},
        {"{{VLRCREDNFE}}", formatNumber(t.aliqCred.multiplied(t.totFat, 6).divided(Decimal::fromUnits(100, 0), 2), reais)},
    };
    QString r = texto;
    for (const auto &m : marcas) {
        const QString marca = QLatin1String(m.marca);
        // The exact spelling opens the gate: "{{totnfe}}" alone stays, but beside "{{TOTNFE}}"
        // both are replaced.
        if (r.contains(marca, Qt::CaseSensitive))
            r.replace(marca, m.valor, Qt::CaseInsensitive);
    }
    return r;
}

} // namespace nfe
