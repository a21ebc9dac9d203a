#pragma once

#include <QString>

#include "rma/TfmListaRomaneios.h"
#include "rma/NotasEmitidasRomaneio.h"

class DataSource;
class DbGrid;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class Query;

/// The packing lists whose note was issued, with the packing-list list's filters
/// (TfmListaRomaneios, their supplier and profile searches included): "Reimpressão de
/// Nota Fiscal" (the sent NF-e: "&Imprimir" asks the NF-e program for the DANFE again and the
/// print's confirmation) and, as TfmManLr3, "Cancelamento de Romaneio" (every packing list past
/// its entry and not cancelled: "&Cancelar" hands a sent NF-e to the correction-letter program and
/// any other to the cancellation dialog TfmManCnf). One form, two variants.
class TfmManLr2 : public TfmListaRomaneios
{
    Q_OBJECT
public:
    explicit TfmManLr2(QWidget *parent = nullptr) : TfmManLr2(NotasEmitidas::Variante::Reimpressao, parent) {}
    TfmManLr2(NotasEmitidas::Variante variante, QWidget *parent);
    ~TfmManLr2() override;

    QButtonGroup *rgOrdem = nullptr;      ///< " Exibido por " (reprint)
    QButtonGroup *rgImpressao = nullptr;  ///< " Impressão Confirmada ? " (reprint)
    QPushButton *bSelecionar = nullptr;
    QPushButton *bImprimir = nullptr;     ///< "&Imprimir" (reprint)
    QPushButton *bCancelar = nullptr;     ///< "&Cancelar" (cancellation)
    Query *CmpNfs = nullptr, *CmpNf2 = nullptr;
    DataSource *DsNfs = nullptr, *DsNf2 = nullptr;
    DbGrid *grNfs = nullptr, *grNf2 = nullptr;
    QLabel *pnSitNfs = nullptr, *pnFlgImp = nullptr;

    void bSelecionarClick();
    void bImprimirClick();
    void bCancelarClick();
    NotasEmitidas::Variante variante() const { return m_variante; }

    /// The client's first command-line argument as the cancellation hands it on (tests set it).
    static void definePrimeiroArgumento(const QString &argumento);

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void mostraLinha();
    void reabre();
    NotasEmitidas::Variante m_variante;
    QString m_ultimaSql;
};

/// "Cancelamento de Romaneio": the cancellation variant of TfmManLr2.
class TfmManLr3 : public TfmManLr2
{
    Q_OBJECT
public:
    explicit TfmManLr3(QWidget *parent = nullptr) : TfmManLr2(NotasEmitidas::Variante::Cancelamento, parent) {}
};
