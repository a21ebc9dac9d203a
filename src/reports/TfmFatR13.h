#pragma once

#include "lists/TfmRelatorioBandas.h"
#include "reports/MapasImpostos.h"

class QCheckBox;

/// "Mapas - ICMS" (FAT02030801) and, without its box, "Mapas - IPI" (FAT02030803, TfmFatR16):
/// the day rows of the tax map of a period, printed in bands (MapasImpostos::declaracao). Its
/// own part: "Descontar Substituição Tributária" (ICMS only, ticked at the start) and the focus
/// on the company code when it opens.
class TfmFatR13 : public TfmRelatorioBandas
{
    Q_OBJECT
public:
    explicit TfmFatR13(QWidget *parent = nullptr) : TfmFatR13(MapasImpostos::Imposto::Icms, parent) {}
    ~TfmFatR13() override;

    /// "Descontar Substituição Tributária"; null on the IPI map.
    QCheckBox *CheckBox1 = nullptr;

protected:
    TfmFatR13(MapasImpostos::Imposto imposto, QWidget *parent);
    void completaFiltro(FiltroRelatorio &f) const override;
    void showEvent(QShowEvent *e) override;

private:
    bool m_mostrado = false;
};

/// "Mapas - IPI" (FAT02030803).
class TfmFatR16 : public TfmFatR13
{
    Q_OBJECT
public:
    explicit TfmFatR16(QWidget *parent = nullptr) : TfmFatR13(MapasImpostos::Imposto::Ipi, parent) {}
};
