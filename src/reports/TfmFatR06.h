#pragma once

#include "lists/TfmRelatorioBandas.h"

class QLineEdit;
class QPushButton;

/// "Custos" (FAT020303): the costs of the billed releases, printed in bands (Custos::declaracao).
/// Its own part: the seller group's name box and lookup button beside its code, and the focus on
/// "Tipo de Operação" when it opens.
class TfmFatR06 : public TfmRelatorioBandas
{
    Q_OBJECT
public:
    explicit TfmFatR06(QWidget *parent = nullptr);

    QLineEdit *EdPsqCodGve = nullptr, *EdPsqNomGve = nullptr;
    QPushButton *bPsqGve = nullptr;

    void EdPsqCodGveExit();
    void bPsqGveClick();

protected:
    void completaFiltro(FiltroRelatorio &f) const override;
    void showEvent(QShowEvent *e) override;

private:
    bool m_mostrado = false;
};
