#pragma once

#include <QPointer>

#include "lists/TfmListaFiltrada.h"
#include "notebase/print/FonteNotaBanco.h"

class DataSource;
class DateEdit;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class Query;
class ThGrid;

/// "Reimpressão de Nota Fiscal": the issued invoices (FatPed) with their items (FatPe2), narrowed
/// by filters; Space on a grid opens a panel that corrects the invoice's CFOP, state and
/// checked flag, or an item's ICMS rate (each write touches only those columns); "&Imprimir"
/// opens the second copy of the current invoice.
class TfmManLn2 : public TfmListaFiltrada
{
    Q_OBJECT
public:
    explicit TfmManLn2(QWidget *parent = nullptr);
    ~TfmManLn2() override;

    Query *FatPed = nullptr;
    Query *FatPe2 = nullptr;
    DataSource *DsPed = nullptr;
    DataSource *DsPe2 = nullptr;

    QLineEdit *EdPsqNumRes = nullptr;
    QComboBox *EdPsqUfeFat = nullptr;
    QLineEdit *EdPsqNroNfs = nullptr;
    QLineEdit *EdPsqCodEmp = nullptr;
    QLineEdit *EdPsqNomEmp = nullptr;
    QLineEdit *EdPsqCodCli = nullptr;
    QLineEdit *EdPsqNomCli = nullptr;
    QLineEdit *EdPsqCodVen = nullptr;
    QLineEdit *EdPsqNomVen = nullptr;
    QPushButton *BbPsqEmp = nullptr;
    QPushButton *BbPsqCli = nullptr;
    QPushButton *BbPsqVen = nullptr;
    DateEdit *EdPsqDteres1 = nullptr;
    DateEdit *EdPsqDteres2 = nullptr;
    DateEdit *EdPsqDtfRes1 = nullptr;
    DateEdit *EdPsqDtfRes2 = nullptr;
    QButtonGroup *rgOrdem = nullptr;
    QButtonGroup *rgStatus = nullptr;
    QPushButton *bSelecionar = nullptr;
    QPushButton *bImprimir = nullptr;
    ThGrid *grPed = nullptr;
    ThGrid *grPe2 = nullptr;
    QLabel *pnNomCli = nullptr;
    QLabel *pnApeVen = nullptr;
    QLabel *pnHreFat = nullptr;
    QLabel *pnSitFat = nullptr;
    QLabel *pnSitImp = nullptr;

    QFrame *pnDadosNota = nullptr;
    QCheckBox *EdFlgSin = nullptr;
    QLineEdit *EdUfeFat = nullptr;
    QLineEdit *EdCodCfo = nullptr;
    QFrame *pnImpostos = nullptr;
    QLineEdit *EdIcmPe2 = nullptr;

    void bSelecionarClick();
    void bImprimirClick();
    void EdPsqNumResExit();
    void EdPsqNroNfsExit();
    /// Space on the invoice grid: the note-data panel (alter right, company code above 0, not
    /// in the restricted company mode).
    void AbreDadosNota();
    /// Space on the item grid: the ICMS-rate panel, on the same conditions.
    void AbreImpostos();
    void pnDadosNotaExit();
    void pnImpostosExit();
    void DsPedDataChange();

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    bool podeAlterar(const Query &q);

    bool m_podeAlterar = false;
};

