#pragma once

#include "reports/TfmRelatorioItens.h"

/// "Relação de Romaneios Pendentes" (FAT02050503): the items of the romaneios still to come back
/// (RomaneiosPendentes::declaracao), grouped by supplier. Its own part: the focus on the company
/// when it opens.
class TfmCmpR12 : public TfmRelatorioItens
{
    Q_OBJECT
public:
    explicit TfmCmpR12(QWidget *parent = nullptr);

    QLineEdit *EdCodFor = nullptr, *EdNomFor = nullptr;

protected:
    void showEvent(QShowEvent *e) override;

private:
    bool m_mostrado = false;
};
