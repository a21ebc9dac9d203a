#pragma once

#include <QStringList>

#include "frame/TfmPadrao.h"

class CurrencyEdit;
class DataSource;
class DateEdit;
class LookupCombo;
class PickEdit;
class QCheckBox;
class QLineEdit;
class QPushButton;
class Query;

/// The FatPar columns the parameters form writes; the others are read with the row and
/// left as they are.
const QStringList &ColunasGravadasFatPar();

/// Sets up the single FatPar row with cached updates: the change statement writes the form's
/// columns into the row as fetched (by its key), the insert statement adds the row when the
/// table is empty.
void PreparaFatPar(Query &quFatPar);

/// "Parametros": edits the single row of the billing parameters FatPar.
class TfmManPar : public TfmPadrao
{
    Q_OBJECT
public:
    explicit TfmManPar(QWidget *parent = nullptr);
    ~TfmManPar() override;

    Query *FatPar = nullptr;
    Query *FinTmo = nullptr;
    Query *GerUsu = nullptr;
    DataSource *dsFatPar = nullptr;

    // "Moedas"
    QCheckBox *cbFlgCot = nullptr;
    QLineEdit *EdCodTmo = nullptr;
    LookupCombo *cbNomTmo = nullptr;
    PickEdit *cbTipTmo = nullptr;
    DateEdit *EdDulCot = nullptr;
    CurrencyEdit *EdValCot = nullptr;
    QLineEdit *EdCodUsu = nullptr;
    LookupCombo *cbLogUsu = nullptr;

    // "Notas Fiscais"
    QLineEdit *EdQtdLin = nullptr;
    QLineEdit *EdQtdNot = nullptr;
    PickEdit *cbImpRef = nullptr;
    QCheckBox *cbConsPedxNota = nullptr;
    PickEdit *cbLerObs = nullptr;
    PickEdit *cbCalcPisZf = nullptr;
    PickEdit *cbCalcCofZf = nullptr;
    QCheckBox *cbFlgPlanImport = nullptr;
    QCheckBox *cbFlgDifal = nullptr;
    QCheckBox *cbFlgDelTitulos = nullptr;
    QLineEdit *EdEmailContabilidade = nullptr;
    CurrencyEdit *EdAliqCredSn = nullptr;
    QCheckBox *cbSuprimirZeros = nullptr;
    CurrencyEdit *EdPerPis = nullptr;
    CurrencyEdit *EdPerCof = nullptr;

    QPushButton *bSalvar = nullptr;
    QPushButton *bFechar = nullptr;

    void bSalvarClick();
    void bFecharClick();

protected:
    void showEvent(QShowEvent *e) override;

private:
    /// Puts the row into edit (a new row when the table is empty).
    void EditaParametros();
    /// Enables the currency controls only while conversion is on ("Sim"); off they are bold.
    void FatParDataChange();
};
