#pragma once

#include "lists/RelatorioGrade.h"

/// "Relação Geral de Estoque - RMA": for one company, the stock items that hold a quantity in
/// RMA (EstIte.QtdRma > 0) of products neither blocked nor missing (EstPro.FlbPro one blank),
/// valued by the price or cost column chosen in " Valorizar Por ", with a total per company.
/// Each search copies the items into the work table EstR02 (the chosen column's value bound, no
/// column name typed) and reads them with their names. The restricted company mode narrows the
/// items by their company.
namespace EstoqueRma {

const RelatorioDeclarado &declaracao();
/// The captions of " Valorizar Por ", in the order of their values (0 to 8).
QStringList valorizacoes();
/// The value chosen at the start: "Último Custo".
inline int valorizacaoInicial() { return 6; }
/// The bound value of the chosen valuation in the source's statement.
inline const char *parametroValor() { return "R_VALOR"; }

} // namespace EstoqueRma
