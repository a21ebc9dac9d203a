#pragma once

#include <array>

#include <QString>

#include "platform/db/Decimal.h"

/// The display rules of the item lookups, apart from the widgets: which of the five price and
/// promotional rows are shown, who sees the cost rows, and the margin of a price.
namespace RegrasItens {

using Linhas = std::array<bool, 5>; ///< rows 1 to 5: shown or hidden

/// The user's price table: 1 to 5 for "01 Tabela 01" .. "05 Tabela 05" (trimmed), 0 for any
/// other text.
int TabelaPreco(const QString &tabPreco);

/// The price rows left visible when the dialog is shown, from ExibePrecos (compared in upper
/// case with "NAO") and the price table.
Linhas PrecosAoMostrar(const QString &exibePrecos, const QString &tabPreco);

/// The promotional rows of the description lookup after a row change, from the rows shown
/// before: an item not on promotion hides all five; one on promotion, when any row is hidden,
/// shows rows 1 to n (n: the table number, 5 for any other table) and leaves the others.
Linhas PromocionaisPro(const Linhas &antes, const QString &flgPro, const QString &tabPreco);

/// The same for the old-code lookup: an item not on promotion hides all five when row 1 is
/// shown; one on promotion, when row 1 is hidden, shows rows n to 5 (all for "01 Tabela 01"
/// or another table).
Linhas PromocionaisCAn(const Linhas &antes, const QString &flgPro, const QString &tabPreco);

/// The users who see the cost rows: codes 1 and 999 and the managers (FlgGer "Sim").
bool VeCustos(int codUsu, const QString &flgGer);

/// (price - cost) x 100 / cost with 2 decimals, half away from zero; 0 unless both are above 0.
Decimal Margem(const Decimal &preco, const Decimal &custo);

} // namespace RegrasItens
