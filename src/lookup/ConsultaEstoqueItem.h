#pragma once

#include <QString>

class TfmPsqEst;

/// The stock inquiry opened from an item being entered: the items of class `codClp` (FlbPro one
/// blank); when a group, subgroup or code is given, only those (each part bound only when given),
/// by description; otherwise every item of the class.
void ListaItensDaConsulta(TfmPsqEst &consulta, const QString &codClp, const QString &codGru, const QString &codSub,
                          const QString &codPro);
