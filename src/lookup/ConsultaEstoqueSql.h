#pragma once

#include <QString>

/// The statements of the stock inquiry (TfmPsqEst) and of its pop-ups (TfmEstPopups).
namespace ConsultaEstoqueSql {
/// The item's stock and prices in every company listed in the inquiry (parameters CodClp,
/// CodGru, CodSub, CodPro).
QString EstoquePorEmpresa();
/// The same from the item rows: of every company, or in the restricted company mode of its
/// company (parameter SeqImp) or of the branches when it names none.
QString EstoqueUmaEmpresa(bool modoRestrito, bool daEmpresaRestrita);
QString QuantasEmpresas();
/// One name by its code (parameters named after the codes).
QString NomeClasse();
QString NomeGrupo();
QString NomeSubGrupo();
QString NomeCategoria();
QString NomeTipo();
QString NomeMarca();
/// The item's barcode flagged for integration (parameter FlgInt besides the item's key).
QString BarrasDeIntegracao();
/// The item columns the inquiry lists, from EstPro (no condition).
QString ColunasItem();
/// The columns of a search by codes.
QString ColunasCodigos();
/// The active items of a class (parameter CodClp), by description or by code.
QString ItensDaClasse(bool porDescricao);
/// The condition (" and ...") comparing an item column with a searched value. A text longer than its column
/// finds no item instead of being refused by the engine (the parameter is as wide as the
/// search boxes); a code that is no whole number finds none either.
QString Condicao(const QString &coluna, const QString &parametro, const QString &valor);
/// The list's order: 1 description, 2 reference, 3 part number, 4 group, subgroup and item.
QString Ordem(int ordemExibicao);
/// The item's barcodes: their count, the only one, or the first flagged for integration
/// (parameters: the item's key; FlgInt for the last).
QString ContaBarrasDoItem();
QString BarraDoItem(bool soIntegracao);
}
