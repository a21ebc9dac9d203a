#pragma once

#include "lookup/TfmPsqCro.h"

/// "Observações" of a packing list closed with a balance not served (ObfNfs, UsfNfs).
class TfmPsqFro : public TfmPsqCro
{
    Q_OBJECT
public:
    explicit TfmPsqFro(QWidget *parent = nullptr);
};
