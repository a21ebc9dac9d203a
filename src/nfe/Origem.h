#pragma once

#include <optional>

#include <QString>

// The NF-e road without windows: the data of a note as NF-e (loading, recalculation, saving),
// the request file for the NF-e program and the exchange with it. Nothing here opens a form;
// the windows of the road (src/invoice) and the NF-e program stand-in stand on it.

namespace nfe {

/// Where the NF-e data of a note lives: an invoiced release ("FP", the FatPed tables), an
/// other-type note ("FG", FatGer) or a store note ("LF", LojFat).
enum class Origem { FatPed, FatGer, LojFat };

/// "FP", "FG" or "LF".
QString siglaOrigem(Origem origem);
/// The origin of a two-letter code (blanks and case ignored); none for anything else.
std::optional<Origem> origemDaSigla(const QString &sigla);

} // namespace nfe
