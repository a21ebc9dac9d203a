#pragma once

#include "lookup/PopupPadrao.h"

class MemoEdit;
class Query;

/// "Observações Sobre o Cliente": the client's notes, a line of minus signs and the order's
/// reservation note, read-only.
///
/// Caller: create it, close FinCli, set NUMRES (the order number) and CodCli, open FinCli,
/// show it (Executa) and delete it.
class TfmObsCli : public PopupPadrao
{
    Q_OBJECT
public:
    explicit TfmObsCli(QWidget *parent = nullptr);

    Query *FinCli = nullptr;
    MemoEdit *mmObs = nullptr;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void FinCliAfterOpen();
};
