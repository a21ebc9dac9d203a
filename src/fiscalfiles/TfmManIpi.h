#pragma once

#include "fiscalfiles/TfmManRegra.h"

class LookupCombo;
class PickEdit;
class QCheckBox;
class ThDBEdit;

namespace regras {

/// The declaration of the IPI/NCM rules (EstIpi).
DeclaracaoRegra DeclaracaoIpi();

/// "Regras de NCM/IPI para Operações de Entradas e Saídas" (EstIpi): NCM, IPI rate and
/// situation, PIS and COFINS, import rate and fiscal text of each rule code and type.
class TfmManIpi : public TfmManRegra
{
    Q_OBJECT
public:
    explicit TfmManIpi(QWidget *parent = nullptr);

    ThDBEdit *EdCodIpi, *EdNomIpi, *EdClsIpi, *EdCodEnq, *EdPerImp, *EdPerIpi, *EdBasIpi;
    ThDBEdit *EdCstPis, *EdAliqPis, *EdCstCof, *EdAliqCof;
    PickEdit *CbTipIpi;
    LookupCombo *LcCstIpi, *LcCodTxf, *LcCstPis, *LcCstCof;
    QCheckBox *ChDescZfPis, *ChDescZfCof;

    /// A PIS or COFINS situation of one character gets its leading "0" ("1" becomes "01").
    static QString SituacaoDoisDigitos(const QString &codigo);

protected:
    void novoRegistro(Query &q) override;
    void registroMudou() override;
    void aposGravar(Query &q) override;

private:
    void EdCstExit(ThDBEdit *caixa);
    void EdClsIpiExit();
    QString m_ncmAtual;
};

} // namespace regras
