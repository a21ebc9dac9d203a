#pragma once

#include <QString>

/// The statements of the stock inquiry's pop-ups (TfmEstPopups); parameters CodClp, CodGru,
/// CodSub and CodPro name the item unless said otherwise.
namespace EstoquePopupsSql {
/// The item's notes.
QString ObservacaoDoItem();
/// The item's photo.
QString FotoDoItem();
/// The client's e-mail address and name (parameter CodCli).
QString EmailDoCliente();
/// The item's sizes in a company (parameter CodEmp besides the key).
QString TamanhosDoItem();
/// The item's stock per colour in a company (parameter CodEmp besides the key).
QString EstoquePorCor();
/// Purchase orders of the item still to be received.
QString PedidosDeCompra();
/// Reservations of the item with a balance.
QString Reservas();
/// Store orders that reserve the item.
QString PedidosDaLoja();
/// The item whose own barcode is the text (parameter CodBar), with its category, type and brand when asked.
QString ItemPeloCodigoDeBarras(bool comCategorias);
/// The item of a barcode of EstBar (parameter CodBar).
QString ItemPelasBarras();
/// The item's category, type and brand.
QString CategoriasDoItem();
/// The similar item's stock per company (only the companies listed in the inquiry when there are several).
QString EstoqueDoSimilar(bool variasEmpresas);
/// The items similar to one (parameter SimPro; CodClp too when narrowed to a class).
QString Similares(bool daClasse);
}
