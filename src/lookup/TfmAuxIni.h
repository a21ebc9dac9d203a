#pragma once

#include "lookup/TfmAuxPesquisa.h"

/// "Iniciais": the keyed search by the start of the name.
class TfmAuxIni : public TfmAuxPesquisa
{
    Q_OBJECT
public:
    explicit TfmAuxIni(QWidget *owner = nullptr);

    void FormCreate();
};
