#pragma once

#include <QPointer>

#include "frame/TfmPadrao.h"

class Query;
class QTextEdit;

/// The order's remarks, read only ("Observações do Pedido").
class TfmManObp : public TfmShowPadrao
{
    Q_OBJECT
public:
    explicit TfmManObp(QWidget *parent = nullptr);

    Query *PedRes;
    QTextEdit *dbObsRes;

    /// Shows PedRes.ObsRes of the query as it stands (parameters set and opened by the caller).
    void Mostra();
    int Executa();

protected:
    void keyPressEvent(QKeyEvent *e) override;
};
