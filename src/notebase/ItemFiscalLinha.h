#pragma once

// The item tax defaults on an item row, shared by the entries whose items are rows of columns
// (QVariantMap, upper-case column names, decimals as Decimal): the other-type notes (FatGe2) and
// the customer-issued notes of the returns (FatDc2). The row read as the rules take it and
// written back, a new item's row, and the item code's exit, which pads the code and runs the
// rules of the note (fiscal::PadroesFiscaisItem) with the rule codes of the note's direction.

#include <functional>
#include <optional>

#include <QDate>
#include <QStringList>
#include <QVariantMap>

#include "notebase/PadroesFiscaisItem.h"

namespace fiscal::linha {

/// The row's columns as the rules take them.
ItemFiscal paraFiscal(const QVariantMap &item);
/// The rules' columns written into the row: only those `colunas` names, every one when empty.
/// The description keeps its 70 characters (DESGE2).
void deFiscal(const ItemFiscal &f, QVariantMap &item, const QStringList &colunas = {});

/// A new item's row: the note's key and CODEIT (the company), class "1", size and colour "UN",
/// SEQGE2 = `seqIte` + 1, NROGE2 = `armazenados` + 1; the rates, quantity, values, cost and
/// totals (ICMGE2, IPIGE2, LIQGE2, BRTGE2, QTPGE2, VLUGE2, CSTGE2, TOTITE, TOTBRT, TOTLIQ) at 0
/// and the description, remark and FLASEQ empty; also the `zeros` at 0 and the `vazias` empty.
QVariantMap novaLinha(int codEmp, const QDate &dteGer, int numGer, int seqIte, int armazenados,
                      const QStringList &zeros = {}, const QStringList &vazias = {});

/// How the item code's exit leaves a row whose product the rules refuse.
enum class NaRecusa {
    MantemOPreenchido, ///< the columns the rules filled before the refusal stay in the row
    DeixaComoEstava    ///< every check runs before anything is applied: only the code is padded
};

/// The item code left: padded (FormataCodigo); a text line's or free item's code ("88888",
/// "99999") takes no defaults; any other code gets `regras` (the item as the rules take it ->
/// the outcome) written into the row as `naRecusa` says, restricted to `colunas`.
std::optional<ErroItemFiscal> saiProduto(QVariantMap &item, const std::function<ResultadoFiscal(const ItemFiscal &)> &regras,
                                         NaRecusa naRecusa, const QStringList &colunas = {});

} // namespace fiscal::linha
