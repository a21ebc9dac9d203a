#pragma once

#include <QDate>
#include <QPointer>

#include "lists/TfmListaFiltrada.h"
#include "returns/NotasCliente.h"

class DataSource;
class DbGrid;
class QButtonGroup;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class Query;
class TfmManDc2;

/// "Notas Emitidas pelo Cliente": the customer-issued notes searched by their filters, a note's
/// items, the entry of a new or unfinished note (F4, F3), the delete of an unfinished one and the
/// cancellation of a confirmed one (F6, TfmManCDc), and the corrections in place (Space: the
/// note's data, an item's ICMS rate). The rights letters of the menu option decide (insert,
/// alter, delete); the restricted company mode narrows the companies.
class TfmManDCl : public TfmListaFiltrada
{
    Q_OBJECT
public:
    explicit TfmManDCl(QWidget *parent = nullptr);
    ~TfmManDCl() override;

    QLineEdit *EdPsqNumGer = nullptr, *EdPsqNroNfs = nullptr, *EdPsqCodPfa = nullptr;
    QLineEdit *EdPsqCodEmp = nullptr, *EdPsqApeEmp = nullptr;
    QLineEdit *EdPsqCodCli = nullptr, *EdPsqNomCli = nullptr;
    QLineEdit *EdPsqCodVen = nullptr, *EdPsqNomVen = nullptr;
    QPushButton *BbPsqEmp = nullptr, *BbPsqCli = nullptr, *BbPsqVen = nullptr;
    QWidget *EdPsqUfeGer = nullptr;
    QLineEdit *EdPsqDteFa1 = nullptr, *EdPsqDteFa2 = nullptr, *EdPsqTotGe1 = nullptr, *EdPsqTotGe2 = nullptr;
    QButtonGroup *rgOrdem = nullptr, *rgStatus = nullptr, *rgTipo = nullptr;
    QPushButton *bbPesquisa = nullptr, *bEditar = nullptr, *bIncluir = nullptr, *bExcluir = nullptr;
    Query *FatDCl = nullptr;
    Query *FatDc2 = nullptr;
    DataSource *DsDCl = nullptr, *DsDC2 = nullptr;
    DbGrid *grDCl = nullptr, *grDC2 = nullptr;
    QLabel *pnHreFat = nullptr, *pnCodCli = nullptr, *pnSitGer = nullptr, *pnTipPfa = nullptr;
    QFrame *pnDadosNota = nullptr, *pnImpostos = nullptr;
    QCheckBox *EdFlgSin = nullptr;
    QLineEdit *EdCodCf1 = nullptr, *EdDteFat = nullptr, *EdSerNot = nullptr, *EdIcmGe2 = nullptr;

    /// The key of the note acted on last (CodEmpSel below 1: a new note).
    int CodEmpSel = 0;
    QDate DteGerSel;
    int NumGerSel = 0;

    notascliente::Filtro filtro() const;
    void bbPesquisaClick();
    void bEditarClick();
    void bIncluirClick();
    void bExcluirClick();
    void EdPsqNumGerExit();
    void DsDClDataChange();
    /// The current note's key (codEmp 0 when none).
    notascliente::Chave chaveAtual() const;
    /// The open entry (null when none).
    TfmManDc2 *entrada() const { return m_entrada.data(); }
    /// Reads the list again and stands on `chave` when listed (the entry calls it when it closes).
    void reabre(const notascliente::Chave &chave);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    bool trazEntrada();
    void estreita(const notascliente::Chave &chave);
    void abreEntrada();
    void abreDadosNota();
    void abreImpostos();
    void pnDadosNotaExit();
    void pnImpostosExit();

    QPointer<TfmManDc2> m_entrada;
    notascliente::Filtro m_ultimo;
};
