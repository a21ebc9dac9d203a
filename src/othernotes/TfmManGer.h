#pragma once

#include <functional>

#include <QDate>
#include <QPointer>

#include "lists/TfmListaFiltrada.h"
#include "notes/ChaveNota.h"
#include "notes/TipoNota.h"

class DataSource;
class DateEdit;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class Query;
class ThGrid;
class TfmManNge;

/// "Outros Tipos de Notas Fiscais": the browser of the other-type notes (FatGer) and their
/// items (FatGe2), paper or NF-e (one class, the variant's few differences in a table). F4
/// starts a note in the entry form, F3 opens the one selected, F5 reprints an issued note, F6
/// deletes a note not issued yet; Space on a grid opens the note-data or the ICMS-rate panel.
/// Every action first narrows the list to the note it acts on.
class TfmManGer : public TfmListaFiltrada
{
    Q_OBJECT
public:
    explicit TfmManGer(QWidget *parent = nullptr, VarianteNota variante = VarianteNota::Papel);
    ~TfmManGer() override;

    VarianteNota variante() const { return m_variante; }

    // The note handed over to the entry form (CodEmp 0: a new note).
    int CodEmp = 0;
    QDate DteGer;
    int NumGer = 0;

    Query *FatGer = nullptr;
    Query *FatGe2 = nullptr;
    DataSource *DsGer = nullptr;
    DataSource *DsGe2 = nullptr;

    QLineEdit *EdPsqNumGer = nullptr;
    QComboBox *EdPsqUfeGer = nullptr;
    QLineEdit *EdPsqNroNfs = nullptr;
    QLineEdit *EdPsqCodEmp = nullptr;
    QLineEdit *EdPsqNomEmp = nullptr;
    QLineEdit *EdPsqCodCli = nullptr;
    QLineEdit *EdPsqNomCli = nullptr;
    QLineEdit *EdPsqCodVen = nullptr;
    QLineEdit *EdPsqNomVen = nullptr;
    QLineEdit *EdPsqCodPfa = nullptr;
    QLineEdit *EdPsqNomPfa = nullptr;
    QPushButton *BbPsqEmp = nullptr;
    QPushButton *BbPsqCli = nullptr;
    QPushButton *BbPsqVen = nullptr;
    QPushButton *BbPsqPfa = nullptr;
    DateEdit *EdPsqDteGr1 = nullptr;
    DateEdit *EdPsqDteGr2 = nullptr;
    QLineEdit *EdPsqTotGr1 = nullptr;
    QLineEdit *EdPsqTotGr2 = nullptr;
    QButtonGroup *rgOrdem = nullptr;
    QButtonGroup *rgStatus = nullptr;
    QButtonGroup *rgImpresso = nullptr;
    QButtonGroup *rgTipo = nullptr;
    QPushButton *bbPesquisa = nullptr;
    QPushButton *bEditar = nullptr;
    QPushButton *bIncluir = nullptr;
    QPushButton *bImprimir = nullptr;
    QPushButton *bExcluir = nullptr;
    ThGrid *grGer = nullptr;
    ThGrid *grGe2 = nullptr;
    QLabel *pnSitImp = nullptr;
    QLabel *pnSitGer = nullptr;
    QLabel *pnHreGer = nullptr;
    QLabel *pnCodCli = nullptr;
    QLabel *pnTipPfa = nullptr;

    QFrame *pnDadosNota = nullptr;
    QCheckBox *EdFlgSin = nullptr;
    QLineEdit *EdCodCfo = nullptr;
    QFrame *pnImpostos = nullptr;
    QLineEdit *EdIcmGe2 = nullptr;

    void bbPesquisaClick();
    void bIncluirClick();
    void bEditarClick();
    void bImprimirClick();
    void bExcluirClick();
    void EdPsqNumGerExit();
    void EdPsqCodPfaExit();
    void DsGerDataChange();
    void AbreDadosNota();
    void AbreImpostos();
    void pnDadosNotaExit();
    void pnImpostosExit();

    /// The entry form this browser opened, while it is open.
    TfmManNge *entradaAberta() const;
    /// The list narrowed to one note (the entry form after storing a new header).
    void Estreita(const ChaveNota &chave);
    /// The list and the items read again as they stand (the entry form closed).
    void Reabre();

    /// What F5 opens for an issued note instead of the reprint dialog (TfmManSge).
    static void DefineReimpressao(std::function<void(TfmManGer &)> reimprime);
    /// What the paper F6 opens for an issued note instead of the cancellation dialog (TfmManCge).
    static void DefineCancelamento(std::function<void(TfmManGer &)> cancela);

    /// The size the browser opens with: inside the workspace of a 1366 x 768 screen, the grids
    /// taking what the filters leave.
    QSize sizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    /// The open entry form brought forward: true when there is one.
    bool GuardaEntrada();
    /// The list narrowed to the current note's key, which the public fields take.
    ChaveNota EstreitaNaAtual();
    void AbreEntrada();
    bool TeclaAcao(int tecla);
    bool temDireito(int letra) const;

    VarianteNota m_variante;
    QPointer<TfmManNge> m_entrada;
};
