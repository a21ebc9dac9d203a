#pragma once

#include "lists/TfmListaFiltrada.h"

class DataSource;
class DateEdit;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class Query;
class ThGrid;

/// "Controle de Notas Fiscais Eletrônicas": the notes issued as NF-e of every family together
/// (ControleNFe), read only, filtered by company (the login's at first), type, number and NF-e
/// date; "&Atualizar informações" reads the list again and keeps the note selected.
class TfmControle_NFE : public TfmListaFiltrada
{
    Q_OBJECT
public:
    explicit TfmControle_NFE(QWidget *parent = nullptr);
    ~TfmControle_NFE() override;

    QLineEdit *EdPsqCodEmp = nullptr, *EdPsqApeEmp = nullptr, *EdPsqNroNfs = nullptr;
    QPushButton *BbPsqEmp = nullptr;
    QComboBox *EdPsqTipo = nullptr;
    DateEdit *EdPsqDteNfe1 = nullptr, *EdPsqDteNfe2 = nullptr;
    QPushButton *bSelecionar = nullptr;
    QTabWidget *PageControl = nullptr;
    Query *q_local = nullptr;
    DataSource *ds_local = nullptr;
    ThGrid *grid = nullptr;
    QPushButton *Atualizar = nullptr; ///< "&Atualizar informações"
    QPushButton *bIncluir = nullptr;  ///< hidden, without an action

    /// Reads the list by the filters.
    void bSelecionarClick();
    /// Reads the list again by the same filters; the note selected stays selected when it is
    /// still there, else the first.
    void AtualizarClick();

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    FiltroLista m_filtro;
    bool m_mostrado = false;
};
