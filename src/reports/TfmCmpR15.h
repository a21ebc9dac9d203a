#pragma once

#include "reports/ItensDevolvidos.h"
#include "reports/TfmRelatorioItens.h"

/// "Curva ABC de Itens Devolvidos" (FAT02050501) and, grouped by customer, "Relação de Itens
/// Devolvidos por Cliente" (FAT02050504, TfmCmpR18): the items returned in a period
/// (ItensDevolvidos::declaracao). Its own part: both dates required ("Campo de Preenchimento
/// Obrigatorio não Informado.", "Periodo Final Inferior ao Periodo Inicial."), the class preset
/// to "1" ("ACABADO") and the focus on the company when it opens.
class TfmCmpR15 : public TfmRelatorioItens
{
    Q_OBJECT
public:
    explicit TfmCmpR15(QWidget *parent = nullptr) : TfmCmpR15(ItensDevolvidos::Variante::PorItem, parent) {}

protected:
    TfmCmpR15(ItensDevolvidos::Variante variante, QWidget *parent);
    void completaFiltro(FiltroRelatorio &f) const override;
    void showEvent(QShowEvent *e) override;

private:
    bool m_mostrado = false;
};

/// "Relação de Itens Devolvidos por Cliente" (FAT02050504).
class TfmCmpR18 : public TfmCmpR15
{
    Q_OBJECT
public:
    explicit TfmCmpR18(QWidget *parent = nullptr) : TfmCmpR15(ItensDevolvidos::Variante::PorCliente, parent) {}
};
