#pragma once

#include <QString>

/// The statements of the search by codes (TfmPsqCod). Typed codes are bound as text of the
/// boxes' width (cast), so that a code longer than its column finds no row instead of failing
/// the statement.
namespace CodigosItemSql {
QString NomeGrupo();    ///< parameter CodGru
QString NomeSubGrupo(); ///< parameters CodGru, CodSub
/// The item's description (parameters CodGru, CodSub, CodPro, and first CodClp when of a class).
QString DescricaoDoItem(bool daClasse);
QString NomeCategoria(); ///< parameter CodCat
QString NomeTipo();      ///< parameter CodTip
QString NomeMarca();     ///< parameter CodMrc
QString NomeOrigem();    ///< parameter CodSt1
}
