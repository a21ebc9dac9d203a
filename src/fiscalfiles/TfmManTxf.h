#pragma once

#include "fiscalfiles/TfmManRegra.h"

class MemoEdit;
class PickEdit;
class ThDBEdit;

namespace regras {

/// The declaration of the fiscal texts (EstTxf).
DeclaracaoRegra DeclaracaoTxf();

/// "Textos Fiscais" (EstTxf): the legal texts notes print for an IPI or ICMS treatment.
class TfmManTxf : public TfmManRegra
{
    Q_OBJECT
public:
    explicit TfmManTxf(QWidget *parent = nullptr);

    ThDBEdit *EdCodTxf, *EdDsrTxf;
    PickEdit *CbTipTxf;
    MemoEdit *MmDscTxf;

protected:
    void validaRegistro(Query &q) override;
    void aposGravar(Query &q) override;

private:
    void MmDscTxfChange();
    bool m_maiusculas = false;
};

} // namespace regras
