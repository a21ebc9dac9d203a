#pragma once

#include <functional>

#include "frame/TfmPadrao.h"
#include "rma/Romaneio.h"

class DataSource;
class QLabel;
class Query;
class ThGrid;

/// "Entradas Realizadas": the purchase entries linked to one "5.905" packing list. Space takes
/// the current entry into the packing list (the editor then shows what the database made of
/// it, and the dialog closes); Delete, once the person confirms, takes it off the list. Either
/// is one transaction: a failure changes nothing and is told.
class TfmManRo13 : public TfmShowPadrao
{
    Q_OBJECT
public:
    TfmManRo13(QWidget *parent, const Romaneio::Chave &chave);

    /// Runs after an entry was taken in (the editor reads its header and items again).
    std::function<void()> aoVincular;

    Query *CmpNf5;
    DataSource *DsNf5;
    ThGrid *grNf5;
    QLabel *pnFornecedor;

    void Executa();
    /// Space on the grid.
    void Vincula();
    /// Delete on the grid.
    void Exclui();

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void mostraFornecedor();
    Romaneio::Chave m_chave;
};
