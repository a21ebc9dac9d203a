#pragma once

#include "lookup/PopupPadrao.h"

class DataSource;
class Query;
class ThGrid;

/// "Aliquotas de Icms": the ICMS rates of a state; Enter or a double-click takes one.
///
/// Caller: create it, close GerIcm, give it the invoice's state (AbreAliquotas, or the
/// parameter SigUfe and open), show it, read Cancelado and PerIcm, delete it.
class TfmPsqIcm : public PopupPadrao
{
    Q_OBJECT
public:
    explicit TfmPsqIcm(QWidget *parent = nullptr);

    /// Reopens GerIcm on the rates of the state.
    void AbreAliquotas(const QString &uf);

    double PerIcm = 0;
    QString Cancelado;

    Query *GerIcm = nullptr;
    DataSource *DsIcm = nullptr;
    ThGrid *grIcm = nullptr;

protected:
    void showEvent(QShowEvent *e) override;
    void Escolhe() override;
};
