#pragma once

#include <functional>

#include <QString>

#include "fiscalfiles/ArquivoNfp.h"
#include "lists/TfmListaFiltrada.h"

class QLineEdit;
class QProgressBar;
class QPushButton;

/// "Nota fiscal paulista" (FAT0308): a company and a period; "&Enviar ..." writes the Nota
/// Fiscal Paulista file of the period's sales invoices (NotaFiscalPaulista::grava) and tells how
/// many records it holds and which notes were left out.
class TfmManNfp : public TfmListaFiltrada
{
    Q_OBJECT
public:
    explicit TfmManNfp(QWidget *parent = nullptr);

    /// Where the file goes (folder and proposed name in, path out; empty: cancelled). The save
    /// dialog by default; tests may replace it.
    std::function<QString(const QString &pasta, const QString &nome)> escolheArquivo;

    QLineEdit *EdPsqCodEmp = nullptr, *EdPsqApeEmp = nullptr;
    QPushButton *BbPsqEmp = nullptr;
    QLineEdit *EdDteFat1 = nullptr, *EdDteFat2 = nullptr;
    QPushButton *bEnviar = nullptr;
    QProgressBar *ProgressBar = nullptr;

    static const ListaDeclarada &lista();

protected:
    void showEvent(QShowEvent *e) override;

private:
    void bEnviarClick();
};
