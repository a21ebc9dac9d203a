#pragma once

#include <QDateTime>

#include "lookup/PopupPadrao.h"

class DataSource;
class Query;
class ThGrid;

/// "Liberações Realizadas para o Pedido": the invoiced releases of an order with the items of
/// each; Enter or a double-click on either grid takes the current release.
///
/// Caller: create it, close PedLib, set CodEmp, DteRes and NumRes (or AbreLiberacoes), open
/// it, show it, take SeqLib when greater than 0, delete it.
class TfmPsqLib : public PopupPadrao
{
    Q_OBJECT
public:
    explicit TfmPsqLib(QWidget *parent = nullptr);

    void AbreLiberacoes(int codEmp, const QDateTime &dteRes, int numRes);

    int CodEmp = 0;
    int NumRes = 0;
    int SeqLib = 0;
    QDateTime DteRes;

    Query *PedLib = nullptr;
    Query *PedLb2 = nullptr;
    DataSource *DsLib = nullptr;
    DataSource *DsLb2 = nullptr;
    ThGrid *grLib = nullptr;
    ThGrid *grLb2 = nullptr;
    QLabel *lbItens = nullptr;

protected:
    void showEvent(QShowEvent *e) override;
    void Escolhe() override;
};
