#pragma once

#include "reports/TfmFatR15.h"

/// "Relação Analitica de Notas com Tributação de IPI" (FAT02030804): the notes of a period with
/// their IPI-taxed items summed (AnaliticoIpi::declaracao), on the filters of the global
/// issued-notes report without its cancelled-notes boxes, read through the work table FatR16.
class TfmFatR17 : public TfmFatR15
{
    Q_OBJECT
public:
    explicit TfmFatR17(QWidget *parent = nullptr);
};
