#include "invoice/PassosNota.h"

#include <QApplication>
#include <QWidget>

#include "invoice/TfmManImp.h"
#include "invoice/TfmManNot.h"
#include "invoice/TfmManNt1.h"
#include "invoice/TfmManVencimentos.h"
#include "platform/db/Query.h"

namespace PassosNota {

bool ExecutaEmissao(const ChaveFaturamento &chave, QWidget *parent)
{
    TfmManImp fm(chave, parent);
    fm.Executa();
    return fm.EmissaoConcluida;
}

bool ExecutaVencimentos(const ChaveFaturamento &chave, QWidget *parent)
{
    TfmManNt3 fm(chave, parent);
    fm.Executa();
    return fm.EmissaoConcluida;
}

bool Executa(TfmManNot &editor)
{
    {
        TfmManNt1 fm(editor, &editor);
        fm.Executa();
    }
    return editor.EmissaoConcluida == QLatin1String("S");
}

ChaveFaturamento chaveDe(const TfmManNot &editor)
{
    const Query &q = *editor.FatPed;
    ChaveFaturamento c;
    if (!q.isActive() || q.isEmpty())
        return c;
    c.codEmp = q.value(QStringLiteral("CODEMP")).toInt();
    c.dteRes = q.value(QStringLiteral("DTERES")).toDate();
    c.numRes = q.value(QStringLiteral("NUMRES")).toInt();
    c.seqLib = q.value(QStringLiteral("SEQLIB")).toInt();
    c.seqFat = q.value(QStringLiteral("SEQFAT")).toInt();
    return c;
}

void releCabecalho(TfmManNot &editor)
{
    Query &q = *editor.FatPed;
    if (!q.isActive() || q.isEmpty())
        return;
    if (q.state() != Query::Browse || q.updatesPending())
        q.cancelUpdates();
    q.refreshRecord();
    editor.DsPe2DataChange();
}

void editaCabecalho(TfmManNot &editor)
{
    Query *fat = editor.FatPed;
    if (fat->isActive() && !fat->isEmpty() && fat->state() == Query::Browse)
        fat->edit();
}

void gravaCabecalho(TfmManNot &editor, std::span<const char *const> aparadas, QWidget *foco)
{
    Query &fat = *editor.FatPed;
    // The control being edited hands its value to its column.
    if (QWidget *w = QApplication::focusWidget())
        w->clearFocus();
    fat.updateRecord();
    editaCabecalho(editor);
    for (const char *c : aparadas) {
        Field &f = fat.field(QLatin1String(c));
        const QString v = f.asString();
        if (v.trimmed() != v)
            f.setValue(v.trimmed());
    }
    try {
        fat.applyUpdates();
    } catch (...) {
        editaCabecalho(editor);
        if (foco)
            foco->setFocus();
        throw;
    }
}
}
