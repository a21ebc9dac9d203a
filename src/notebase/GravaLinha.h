#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

class Query;

/// Writes the values into the current row of a list through the dataset layer: only the
/// columns that change, each guarded by the value the list read, in one short transaction,
/// and the row read again by its key. On failure the row goes back to what was read (after a
/// conflict, to what the other desk wrote) and the error is passed on: UpdateConflictError
/// ("Registro alterado por outro usuário", or the row gone), DbError.
void GravaNaLinha(Query &lista, const QList<QPair<QString, QVariant>> &valores);
