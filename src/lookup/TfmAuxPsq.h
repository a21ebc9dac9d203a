#pragma once

#include "lookup/TfmAuxPesquisa.h"

/// "Inteligente": the keyed search by any part of the name.
class TfmAuxPsq : public TfmAuxPesquisa
{
    Q_OBJECT
public:
    explicit TfmAuxPsq(QWidget *owner = nullptr);
};
