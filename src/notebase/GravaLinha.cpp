/*
 * Edits and posts the current row, undoing the edit before any error is passed on.
 */
#include "notebase/GravaLinha.h"

#include "platform/db/Query.h"

void GravaNaLinha(Query &q, const QList<QPair<QString, QVariant>> &valores)
{
    q.edit();
    try {
        for (const auto &[campo, valor] : valores)
            q.setValue(campo, valor);
        q.post();
    } catch (const UpdateConflictError &) {
        q.cancel();
        q.refreshRecord();
        throw;
    } catch (...) {
        // The failed post may already have ended the edit.
        if (q.state() != Query::Browse)
            q.cancel();
        throw;
    }
}
