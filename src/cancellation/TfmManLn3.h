#pragma once

#include "cancellation/ListaCancelamento.h"
#include "lists/TfmListaFiltrada.h"

class DataSource;
class DbGrid;
class QLabel;
class QLineEdit;
class QPushButton;
class Query;

/// "Notas fiscais (Comercial)  - Cancelamento": the commercial notes, the issued other-type notes
/// and the returns' issued entry notes in one list under the filters, the items of the current
/// one below it; "&Cancelar" opens the cancellation (TfmManCno) of the current note, which cancels
/// an authorised NF-e, voids a number never sent or cancels a paper note by its state. The list is
/// then read again on that note alone, its new state shown, until the next selection.
class TfmManLn3 : public TfmListaFiltrada
{
    Q_OBJECT
public:
    explicit TfmManLn3(QWidget *parent = nullptr);
    ~TfmManLn3() override;

    QLineEdit *EdPsqId_PedRes = nullptr, *EdPsqNroNfs = nullptr, *EdPsqCodEmp = nullptr, *EdPsqApeEmp = nullptr,
              *EdPsqCodCli = nullptr, *EdPsqNomCli = nullptr, *EdPsqCodVen = nullptr, *EdPsqNomVen = nullptr,
              *EdPsqDteFat1 = nullptr, *EdPsqDteFat2 = nullptr;
    QPushButton *bSelecionar = nullptr, *bCancelar = nullptr;
    Query *FatPed = nullptr, *FatPe4 = nullptr;
    DataSource *DsFat = nullptr, *DsPe4 = nullptr;
    DbGrid *grFat = nullptr, *grPe4 = nullptr;
    QLabel *pnNomCli = nullptr, *pnHreFat = nullptr, *pnSitFat = nullptr;

    ListaCancelamento::Filtros filtros() const;
    void bSelecionarClick();
    void bCancelarClick();
    /// The list as the last selection left it.
    void ReabreLista();

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void linhaMudou();
    ListaCancelamento::Filtros m_ultima;
    bool m_mostrado = false;
};
