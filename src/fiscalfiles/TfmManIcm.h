#pragma once

#include "fiscalfiles/TfmManRegra.h"

class LookupCombo;
class PickEdit;
class ThDBEdit;
class ThGrid;
class QLabel;

namespace regras {

/// The declaration of the ICMS rules (EstIcm).
DeclaracaoRegra DeclaracaoIcm();

/// The ICMS situations a rule of a regime (its code, CODREGTRIB) may hold: the own-operation
/// codes only, CST of two digits under the normal regime (3), CSOSN of three under the Simples
/// Nacional (1, 2). The list of the window and the save check both ask here.
bool SituacaoIcmsPermitida(int regime, const QString &situacao);
/// A situation of a substitution (or of an operation the rule does not take on its own).
bool SituacaoIcmsDeSubstituicao(const QString &situacao);

/// "Regras de ICMS" (EstIcm): one row per rule code, type, issuer state and regime.
class TfmManIcm : public TfmManRegra
{
    Q_OBJECT
public:
    explicit TfmManIcm(QWidget *parent = nullptr);

    ThDBEdit *EdCodIcm, *EdNomIcm, *EdUfEmitente, *EdPerIcm, *EdRedIcm, *EdBasIcm;
    PickEdit *CbTipIcm;
    LookupCombo *LcRegTrib, *LcCodSt2;
    QLabel *LbNomUfEmitente; ///< the issuer state's name
    ThGrid *grMesmoCodigo;
    Query *QuMesmoCodigo;

    /// Reloads the situation list for the row's regime.
    void CarregaListaCST();

protected:
    void novoRegistro(Query &q) override;
    void validaRegistro(Query &q) override;
    void registroMudou() override;

private:
    void EdRedIcmChange();
};

} // namespace regras
