#pragma once

#include <QHash>

#include "lists/TfmRelatorioGrade.h"
#include "platform/db/Decimal.h"

/// Base of the banded reports: the filter area, "&Selecionar" and "&Imprimir" of a declared
/// report, without the grid. "&Imprimir" stays disabled until a search finds rows (F5 does
/// nothing before); the print previews the rows of the last search in bands
/// (RelatorioBandas), its header telling the filters of that search and its totals computed
/// from the sums the statement answered for it (for a work-table report, from the rows read).
class TfmRelatorioBandas : public TfmRelatorioGrade
{
    Q_OBJECT
public:
    explicit TfmRelatorioBandas(const RelatorioDeclarado &declaracao, QWidget *parent = nullptr);

    void bImprimirClick() override;
    ReportDocument documento() const override;
    /// The sums of the last search, by field (upper case), "LINHAS" the number of rows.
    const QHash<QString, Decimal> &somas() const { return m_somas; }

protected:
    void aposPesquisa() override;

private:
    QHash<QString, Decimal> m_somas;
};
