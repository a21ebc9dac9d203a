#pragma once

#include <optional>

#include "fiscalfiles/TfmManRegra.h"
#include "platform/db/Decimal.h"

class LookupCombo;
class PickEdit;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class ThDBEdit;
class ThDBNavigator;
class ThGrid;

namespace regras {

/// The declaration of the substitution rule headers (EstStr).
DeclaracaoRegra DeclaracaoStr();

/// The adjusted MVA: ((1 + IVA/100) x (1 - interstate/100) / (1 - internal/100) - 1) x 100,
/// rounded to 2 decimals half away from zero; 0 when any of the three is not above 0.
Decimal MvaAjustada(const Decimal &ivaOriginal, const Decimal &icmsInterestadual, const Decimal &icmsInterno);

/// The first digits a per-state row's CFOP may start with: same state, other state, abroad.
/// A notice when the CFOP does not fit (empty when it does or is empty).
QString AvisoCfopSubstituicao(const QString &tipStr, const QString &cfop, const QString &sigUfe, const QString &ufEmitente);

/// "Regras de substituição tributária - Novo" (EstStr and its per-state rows EstUfe).
class TfmManStr2 : public TfmManRegra
{
    Q_OBJECT
public:
    explicit TfmManStr2(QWidget *parent = nullptr);
    ~TfmManStr2() override;

    ThDBEdit *EdCodStr, *EdNomStr, *EdNcm, *EdIvaEnt, *EdIcmsEnt;
    PickEdit *CbTipStr;
    QPushButton *btConsultarLog;

    Query *QuEstUfe;
    DataSource *dsEstUfe;
    ThDBNavigator *navEstUfe;
    ThGrid *grEstUfe;
    QWidget *pnEstado;
    ThDBEdit *EdUfEmitente, *EdSigUfe, *EdIvaOriginal, *EdIcmDentUf, *EdIcmInterest, *EdIcmInterSinief, *EdIcmSub, *EdRedSub,
        *EdBaseSb, *EdMrgMva, *EdMrgMvaSinief, *EdMrgMvaSn, *EdMrgMvaSnSinief, *EdCodCfo, *EdCodSt2, *EdCodTxf;
    LookupCombo *LcRegTrib;
    QLabel *LbNomUfEmitente, *LbNomSigUfe; ///< the names of the issuer and destination states
    QLineEdit *EdMvaCalculado, *EdMvaSiniefCalculado;
    QCheckBox *ChMvaManual;
    QPushButton *btCalcular, *btAplicar;

    /// Computes the adjusted MVA of the current state row into the two boxes.
    void CalculaMVAAjustada();
    void btCalcularClick();
    void btAplicarClick();
    /// F1 in the text code box: the fiscal texts' search ("TEXTOFISCAL"); the code chosen goes
    /// into the current state row (into a new one when the current has no issuer state).
    void PesquisaTextoFiscal();

    /// "S" while leaving the state panel saves its row; "N" while the window switches the
    /// panel's boxes on or off.
    QString PainelUFLiberado = QStringLiteral("S");

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void novoRegistro(Query &q) override;
    void validaRegistro(Query &q) override;
    void antesDeGravar(Query &q) override;
    void aposGravar(Query &q) override;
    void registroMudou() override;

private:
    QWidget *adicionaEstado(const QString &rotulo, QWidget *caixa);
    ThDBEdit *caixaEstado(const char *nome, const QString &campo);
    void novoEstado(Query &q);
    void validaEstado();
    void EdSigUfeExit();
    void EdCodCfoExit();
    void EdCodSt2Exit();
    void habilitaMvaManual();
    /// Which boxes of the header and of the state panel may be typed in, from the states of
    /// the two queries and the current rows.
    void ajustaPainel();
    /// The focus left the state panel (for `destino`): its row is saved.
    void saiDoPainel(QWidget *destino);
    void focaNoPainel(QWidget *caixa);
    bool m_multiplasUf = false;
    QMetaObject::Connection m_saidaDoPainel;

    /// The bulk updates the header's save carries (answered before the write).
    bool m_aplicaIva = false, m_aplicaIcms = false, m_recalcula = false;
    int m_linhaEstado = 0, m_colunaEstado = 0;
};

} // namespace regras
