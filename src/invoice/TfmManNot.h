#pragma once

#include <QMap>
#include <QPointer>

#include "app/TfmPadrao.h"
#include "invoice/LiberacoesFaturamento.h"

class DataSource;
class Query;
class QLabel;
class ThGrid;

/// The invoice editor: the header of one open invoicing (FatPed) and its items (FatPe2, a
/// detail of the header), with the totals the database keeps. Opened by the released-orders
/// list on the key of its public fields.
class TfmManNot : public TfmPadrao
{
    Q_OBJECT
public:
    TfmManNot(QWidget *parent, VarianteNota variante, const ChaveLiberacao &chave, int seqFat);
    ~TfmManNot() override;

    VarianteNota variante() const { return m_variante; }

    QString EmissaoConcluida = QStringLiteral("N");
    QString ObsGeradas = QStringLiteral("N");
    QString NotaFechada = QStringLiteral("N");

    Query *FatPed;
    Query *FatPe2;
    DataSource *DsFat;
    DataSource *DsPe2;
    ThGrid *grPe2;
    QLabel *pnNumRes;
    QLabel *pnNroPe2;
    /// The total panels by column name (TOTFAT, TOTGER, BASICM, ...).
    QMap<QString, QLabel *> totais;

    void DsPe2DataChange();

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void FormActivate();
    VarianteNota m_variante;
    ChaveLiberacao m_chave;
    bool m_ativado = false;
};

/// The editor open now (null when none).
extern QPointer<TfmManNot> fmManNot;
