#pragma once

#include "cancellation/CustoPedidos.h"
#include "frame/TfmPadrao.h"

class DataSource;
class DbGrid;
class QLabel;
class QLineEdit;
class Query;

/// "Alterar Informações de Pedidos Faturados": the unit cost of the items of one invoiced
/// release. Enter on an item opens its cost (the change right needed); Enter, Tab or Down writes a
/// changed cost and moves on, Up or Esc leaves it unwritten. The database works out the costs and
/// markup shown again after each write.
class TfmManPed : public TfmPadrao
{
    Q_OBJECT
public:
    TfmManPed(const CustoPedidos::Chave &chave, QWidget *parent = nullptr);
    ~TfmManPed() override;

    QLabel *pnNumRes = nullptr, *pnNomEmp = nullptr, *pnNomCli = nullptr, *pnNomVen = nullptr, *pnNomPfa = nullptr,
           *pnUfeRes = nullptr, *pnCgcCli = nullptr, *pnDteRes = nullptr, *pnTotLib = nullptr, *pnTotCst = nullptr,
           *pnTotRen = nullptr;
    Query *PedLb2 = nullptr;
    DataSource *DsLb2 = nullptr;
    DbGrid *grLb2 = nullptr;
    QLineEdit *EdVcsLb2 = nullptr;

    const CustoPedidos::Chave &chave() const { return m_chave; }
    void abreCusto();
    /// Leaving the cost box by `tecla` (Enter, Tab, Down write a changed cost; Up drops it).
    void saiDoCusto(int tecla);

signals:
    void fechadoEm(const CustoPedidos::Chave &chave);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void mostraTotais();
    bool podeAlterar() const;

    CustoPedidos::Chave m_chave;
    Decimal m_lido;
    int m_seqLido = 0;
};
