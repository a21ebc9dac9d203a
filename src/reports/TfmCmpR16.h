#pragma once

#include "reports/TfmRelatorioItens.h"

class QButtonGroup;

/// "Relação Geral de Estoque - RMA" (FAT02050502): the items held in RMA of one company
/// (EstoqueRma::declaracao). Its own part: the company required ("Campo de Preenchimento
/// Obrigatorio não Informado. Empresa."), " Valorizar Por " (taken at the next search), a class
/// not found shown without a name and no message, and the rows grouped by company.
class TfmCmpR16 : public TfmRelatorioItens
{
    Q_OBJECT
public:
    explicit TfmCmpR16(QWidget *parent = nullptr);

    /// " Valorizar Por ": the buttons' ids are the valuations (EstoqueRma::valorizacoes).
    QButtonGroup *rgValor = nullptr;

protected:
    void completaFiltro(FiltroRelatorio &f) const override;
    void showEvent(QShowEvent *e) override;

private:
    bool m_mostrado = false;
};
