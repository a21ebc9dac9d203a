#pragma once

#include <functional>

#include <QString>

#include "fiscalfiles/ArquivoSintegra.h"
#include "lists/ChaveTrabalho.h"
#include "lists/TfmListaFiltrada.h"

class DataSource;
class DbGrid;
class QLabel;
class QLineEdit;
class QPushButton;
class Query;

/// "Quarvel - Sintegra" (FAT0307): a company and a period; "&Selecionar" lists the notes of the
/// period one row per note, CFOP and ICMS rate (the preview, FatGsi under this opening's key);
/// "&Enviar ..." writes the Sintegra file of the selection (Sintegra::grava), empties the
/// preview and waits for a new selection.
class TfmManSin : public TfmListaFiltrada
{
    Q_OBJECT
public:
    explicit TfmManSin(QWidget *parent = nullptr);
    ~TfmManSin() override;

    /// Where the file goes: the folder and proposed name in, the chosen path out (empty:
    /// cancelled). The save dialog by default; tests may replace it.
    std::function<QString(const QString &pasta, const QString &nome)> escolheArquivo;

    QLineEdit *EdPsqCodEmp = nullptr, *EdPsqApeEmp = nullptr;
    QPushButton *BbPsqEmp = nullptr;
    QLineEdit *EdDteFat1 = nullptr, *EdDteFat2 = nullptr;
    QPushButton *bSelecionar = nullptr;
    QPushButton *bCriarTexto = nullptr;
    Query *FATGSI = nullptr;
    DataSource *DsGSI = nullptr;
    DbGrid *grGSI = nullptr;
    QLabel *pnTipOpe = nullptr, *pnTipNot = nullptr;
    QLabel *pnTitulo = nullptr;
    QWidget *pnCaption = nullptr;
    QString SeqArq; ///< this opening's work-table key

    /// The list: the company and period boxes, the grid's columns and its statement.
    static const ListaDeclarada &lista();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void bSelecionarClick();
    void bCriarTextoClick();
    void DsGSIDataChange();
    void reabre();
    Sintegra::Pedido pedidoDasCaixas();
    QString salvaComo(const QString &pasta, const QString &nome);

    Sintegra::Pedido m_selecao; ///< the company and period of the rows shown
    ChaveTrabalho m_chave;
};
