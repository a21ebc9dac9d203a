/*
 * Converts between a note's origin and its two-letter code; the codes written by siglaOrigem are
 * the ones origemDaSigla accepts.
 */
#include "nfe/Origem.h"

namespace nfe {

QString siglaOrigem(Origem origem)
{
    switch (origem) {
    case Origem::FatPed: return QStringLiteral("FP");
    case Origem::FatGer: return QStringLiteral("FG");
    case Origem::LojFat: return QStringLiteral("LF");
    }
    // Reached only by a value outside the enumeration, which gets an empty code.
    return {};
}

std::optional<Origem> origemDaSigla(const QString &sigla)
{
    const QString s = sigla.trimmed().toUpper();
    if (s == QLatin1String("FP"))
        return Origem::FatPed;
    if (s == QLatin1String("FG"))
        return Origem::FatGer;
    if (s == QLatin1String("LF"))
        return Origem::LojFat;
    return std::nullopt;
}

} // namespace nfe
