#pragma once

#include "lists/TfmRelatorioGrade.h"

/// "Mapas - Unidades da Federação" (FAT02030802): the billed, cancelled and returned amounts of a
/// period per destination state (MapaEstados::declaracao), read through the work table FatR15.
/// Its own part: the printed header, which tells the company and the period of the last search
/// without the logged company's lines, and the focus on "Empresa" when it opens.
class TfmFatR14 : public TfmRelatorioGrade
{
    Q_OBJECT
public:
    explicit TfmFatR14(QWidget *parent = nullptr);
    ~TfmFatR14() override;

    ReportDocument documento() const override;
    /// The printed header's lines of the last search.
    QStringList cabecalho() const;

protected:
    void showEvent(QShowEvent *e) override;

private:
    bool m_mostrado = false;
};
