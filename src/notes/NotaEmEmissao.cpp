/*
 * Implements the header-row handling the steps share, on the Query that cabecalho() hands out. A
 * step edits through edita() and then ends with grava(), which applies the row, or descarta(),
 * which drops the changes. rele() brings in what was written to the database outside this row.
 */
#include "notes/NotaEmEmissao.h"

#include <QApplication>
#include <QWidget>

#include "platform/db/Database.h"
#include "platform/db/Query.h"

ChaveNota NotaEmEmissao::chaveNota()
{
    const Query &q = cabecalho();
    ChaveNota c;
    // Without a row the key keeps its defaults: zeros and a null date.
    if (!q.isActive() || q.isEmpty())
        return c;
    c.codEmp = q.value(QStringLiteral("CODEMP")).toInt();
    c.dteRes = q.value(QStringLiteral("DTERES")).toDate();
    c.numRes = q.value(QStringLiteral("NUMRES")).toInt();
    c.seqLib = q.value(QStringLiteral("SEQLIB")).toInt();
    c.seqFat = q.value(QStringLiteral("SEQFAT")).toInt();
    // A return's header carries one more key column.
    if (q.findField(QStringLiteral("SEQDEV")))
        c.seqDev = q.value(QStringLiteral("SEQDEV")).toInt();
    return c;
}

void NotaEmEmissao::edita()
{
    Query &fat = cabecalho();
    if (fat.isActive() && !fat.isEmpty() && fat.state() == Query::Browse)
        fat.edit();
}

void NotaEmEmissao::grava(std::span<const char *const> aparadas, QWidget *foco)
{
    Query &fat = cabecalho();
    // The control being edited hands its value to its column.
    if (QWidget *w = QApplication::focusWidget())
        w->clearFocus();
    fat.updateRecord();
    // The row must be in edit before the loop below sets trimmed texts.
    edita();
    for (const char *c : aparadas) {
        Field &f = fat.field(QLatin1String(c));
        const QString v = f.asString();
        if (v.trimmed() != v)
            f.setValue(v.trimmed());
    }
    try {
        fat.applyUpdates();
    } catch (...) {
        // Edit state comes back before the focus, so the person can correct the value and save
        // again.
        edita();
        if (foco)
            foco->setFocus();
        throw;
    }
}

void NotaEmEmissao::rele()
{
    Query &q = cabecalho();
    if (!q.isActive() || q.isEmpty())
        return;
    // Unsaved changes are cancelled before the re-read, so they are lost here.
    if (q.state() != Query::Browse || q.updatesPending())
        q.cancelUpdates();
    q.refreshRecord();
    mostraTotais();
}

void NotaEmEmissao::descarta()
{
    Query &fat = cabecalho();
    if (fat.isActive() && (fat.state() != Query::Browse || fat.updatesPending()))
        fat.cancelUpdates();
}

QString NotaEmEmissao::flgCot()
{
    return Database::cleaned(Database::scalar(QStringLiteral("select first 1 FLGCOT from FatPar"))).toString().trimmed();
}
