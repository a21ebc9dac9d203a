/*
 * Fills a read-only memo from the query FinCli. The constructor hands the query its SQL and a
 * callback, and each opening then rewrites the whole text, so the dialog itself never opens the
 * query.
 */
#include "lookup/TfmObsCli.h"

#include "lookup/PopupsPedidoSql.h"
#include "platform/db/Query.h"
#include "platform/widgets/MemoEdit.h"

TfmObsCli::TfmObsCli(QWidget *parent)
    : PopupPadrao(QStringLiteral("Quarvel"), QStringLiteral("Observações Sobre o Cliente"), QString(),
                  QStringLiteral("ESC-Sair"), 640, 360, parent)
{
    setObjectName(QStringLiteral("fmObsCli"));
    FinCli = new Query(this, QStringLiteral("FinCli"));
    FinCli->setSql(PopupsPedidoSql::ObservacoesDoCliente());
    FinCli->afterOpen = [this](Query &) { FinCliAfterOpen(); };

    mmObs = new MemoEdit(this);
    mmObs->setObjectName(QStringLiteral("mmObs"));
    mmObs->setReadOnly(true);
    mmObs->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Without wrapping, the 145 minus signs stay on one line.
    mmObs->setLineWrapMode(QPlainTextEdit::NoWrap);
    mmObs->setGeometry(areaUtil());
}

void TfmObsCli::FinCliAfterOpen()
{
    // With no row both notes become empty strings, so value() is not asked of an empty query; the
    // separator line is still written.
    const bool vazio = FinCli->isEmpty();
    const QString obsCli = vazio ? QString() : FinCli->value(QStringLiteral("OBSCLI")).toString();
    const QString obsRes = vazio ? QString() : FinCli->value(QStringLiteral("OBSRES")).toString();
    // The client's notes, a line of minus signs, an empty line and the order's note.
    mmObs->setPlainText(obsCli + QLatin1Char('\n') + QString(145, QLatin1Char('-')) + QStringLiteral("\n\n") + obsRes);
}

void TfmObsCli::showEvent(QShowEvent *e)
{
    PopupPadrao::showEvent(e);
    mmObs->setFocus();
}
