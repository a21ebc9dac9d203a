#pragma once

#include <functional>

#include "cancellation/CustoPedidos.h"
#include "lists/TfmListaFiltrada.h"

class DataSource;
class DbGrid;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class Query;
class TfmManPed;

/// "Alterar Informações de Pedidos Faturados": the invoiced releases with their items; F3 opens
/// the cost editor (TfmManPed, one at a time) on the current one.
class TfmManRes : public TfmListaFiltrada
{
    Q_OBJECT
public:
    explicit TfmManRes(QWidget *parent = nullptr);
    ~TfmManRes() override;

    QLineEdit *EdPsqNumRes = nullptr, *EdPsqDteres1 = nullptr, *EdPsqDteres2 = nullptr, *EdPsqDtfRes1 = nullptr,
              *EdPsqDtfRes2 = nullptr, *EdPsqTotRes1 = nullptr, *EdPsqTotRes2 = nullptr, *EdPsqCodEmp = nullptr,
              *EdPsqNomEmp = nullptr, *EdPsqCodCli = nullptr, *EdPsqNomCli = nullptr, *EdPsqCodVen = nullptr,
              *EdPsqNomVen = nullptr, *EdPsqNroNfs = nullptr;
    QButtonGroup *rgOrdem = nullptr;
    QPushButton *bSelecionar = nullptr, *bAlterar = nullptr;
    Query *PedLib = nullptr, *PedLb2 = nullptr;
    DataSource *DsLib = nullptr, *DsLb2 = nullptr;
    DbGrid *grLib = nullptr, *grLb2 = nullptr;

    CustoPedidos::Filtros filtros() const;
    void bSelecionarClick();
    void bAlterarClick();

    static TfmManPed *editorAberto();
    /// Where the editor is shown (the main window's work area by default).
    static void defineMostra(std::function<void(QWidget *)> mostra);

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void releEm(const CustoPedidos::Chave &k);
};
