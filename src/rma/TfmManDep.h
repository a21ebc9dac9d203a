#pragma once

#include <functional>

#include "frame/TfmObservacaoPadrao.h"
#include "lists/TfmListaFiltrada.h"
#include "rma/DevolucaoRomaneio.h"

class DataSource;
class DbGrid;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QComboBox;
class QPlainTextEdit;
class QPushButton;
class Query;
class TfmManDe1;

/// "Devolução de Romaneios": the returns of order releases with the items of the current one.
/// F4 a new return, F3 the current one in the entry (TfmManDe1, one at a time), F5 the printed
/// summary in the preview, F6 deletes a return never confirmed (its items with it) or cancels a
/// confirmed one (TfmManCdp).
class TfmManDep : public TfmListaFiltrada
{
    Q_OBJECT
public:
    explicit TfmManDep(QWidget *parent = nullptr);
    ~TfmManDep() override;

    QLineEdit *EdPsqNumRes = nullptr, *EdPsqCodEmp = nullptr, *EdPsqApeEmp = nullptr, *EdPsqCodCli = nullptr,
              *EdPsqNomCli = nullptr, *EdPsqCodVen = nullptr, *EdPsqNomVen = nullptr, *EdPsqDteDe1 = nullptr,
              *EdPsqDteDe2 = nullptr;
    QComboBox *EdPsqUfeRes = nullptr;
    QPushButton *bSelecionar = nullptr, *bEditar = nullptr, *bIncluir = nullptr, *bImprimir = nullptr,
                *bExcluir = nullptr;
    QButtonGroup *rgOrdem = nullptr;
    Query *FatDep = nullptr, *FatDe2 = nullptr;
    DataSource *DsDep = nullptr, *DsDe2 = nullptr;
    DbGrid *grDep = nullptr, *grDe2 = nullptr;
    QLabel *pnNomCli = nullptr, *pnApeVen = nullptr, *pnSitDep = nullptr;

    void bSelecionarClick();
    void bIncluirClick();
    void bEditarClick();
    void bImprimirClick();
    void bExcluirClick();
    /// The entry open (this list's or another's); null when none.
    static TfmManDe1 *editorAberto();
    /// Where the entry is shown (the main window's work area by default; tests keep it as a
    /// plain window).
    static void defineMostra(std::function<void(QWidget *)> mostra);

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    bool semEditor();
    void abreEditor(const DevolucaoRomaneio::Chave &k);
    void mostraLinha();
    void releEm(const DevolucaoRomaneio::Chave &k);
};

/// "Cancelamento": the reason of a confirmed return's cancellation; F12 asks (listing the
/// postings the database undoes) and sets it "Cancelado" with the reason, today, now and the user.
class TfmManCdp : public TfmObservacaoPadrao
{
    Q_OBJECT
public:
    TfmManCdp(QWidget *lista, const DevolucaoRomaneio::Chave &chave);
    QPlainTextEdit *EdObsCft = nullptr;
    void bConfirmarClick() override;

private:
    DevolucaoRomaneio::Chave m_chave;
};
