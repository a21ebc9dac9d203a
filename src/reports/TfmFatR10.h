#pragma once

#include "lists/TfmRelatorioBandas.h"

class QCheckBox;
class QRadioButton;

/// "Faturamento Diario" (FAT020305): the receivables of the billed releases of a period
/// (FaturamentoDiario::declaracao), printed in bands grouped by seller or by billing day, with
/// the totals of each group and of the report split into "Total NF", "Total 999" and "Total
/// 998". Its own part: "Considerar Notas Fiscais Canceladas", " Exibir Por Ordem de  " (the
/// order of the search, the layout of the print), and a seller user who is no manager kept to
/// their own receivables.
class TfmFatR10 : public TfmRelatorioBandas
{
    Q_OBJECT
public:
    explicit TfmFatR10(QWidget *parent = nullptr);

    QCheckBox *ckIgnorarCanceladas = nullptr;
    QRadioButton *rbVendedor = nullptr, *rbData = nullptr;

    /// The layout "Exibir Por Ordem de" shows now: by seller or by billing day, over the rows of
    /// the last search; the 999 and 998 lines left out in the restricted company mode.
    ReportDocument documento() const override;
    void bImprimirClick() override;

protected:
    void completaFiltro(FiltroRelatorio &f) const override;
    void showEvent(QShowEvent *e) override;

private:
    bool m_mostrado = false;
};
