/*
 * Declares a list form that keeps its filter boxes, two sets of query, data source and grid, and a
 * note-data panel as public pointers. The handlers are ordinary methods, not Qt slots, so they
 * have to be connected by member pointer or called directly. filtro() and chaveAtual() are const
 * and return by value, so a caller keeps its own copy of the filter or key.
 */
#pragma once

#include <QString>

#include "invoice/ListaEntradas.h"
#include "lists/TfmListaFiltrada.h"

// Forward declarations are enough here because these types appear only as pointers; code that uses
// their members needs the full headers.
class DataSource;
class DbGrid;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class Query;

/// "Reimpressão de Notas Fiscais": returns whose entry note was issued, by filters; prints the
/// current one again through TfmManSdn.
class TfmManEne : public TfmListaFiltrada
{
    Q_OBJECT
public:
    explicit TfmManEne(QWidget *parent = nullptr);
    ~TfmManEne() override;

    // These pointers start as null, so a method that reads a box must not run before the box is
    // created.
    QLineEdit *EdPsqNumRes = nullptr, *EdPsqNumNfs = nullptr, *EdPsqNfsCli = nullptr, *EdPsqNroNfs = nullptr;
    QComboBox *EdPsqUfeDev = nullptr;
    QLineEdit *EdPsqCodEmp = nullptr, *EdPsqApeEmp = nullptr;
    QLineEdit *EdPsqCodCli = nullptr, *EdPsqNomCli = nullptr;
    QLineEdit *EdPsqCodVen = nullptr, *EdPsqNomVen = nullptr;
    QPushButton *BbPsqEmp = nullptr, *BbPsqCli = nullptr, *BbPsqVen = nullptr;
    QLineEdit *EdPsqDteDv1 = nullptr, *EdPsqDteDv2 = nullptr;
    QLineEdit *EdPsqTotDv1 = nullptr, *EdPsqTotDv2 = nullptr;
    QRadioButton *rbCliente = nullptr, *rbVendedor = nullptr, *rbData = nullptr, *rbNota = nullptr;
    QRadioButton *rbImpSim = nullptr, *rbImpNao = nullptr, *rbImpTodos = nullptr;
    QPushButton *bSelecionar = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QLabel *pnApeVen = nullptr, *pnHreDev = nullptr, *pnSitImp = nullptr;
    Query *FatDev = nullptr;
    Query *FatDv2 = nullptr;
    DataSource *DsDev = nullptr;
    DataSource *DsDv2 = nullptr;
    DbGrid *grDev = nullptr;
    DbGrid *grDv2 = nullptr;
    QFrame *pnDadosNota = nullptr;
    QCheckBox *EdFlgSin = nullptr;
    QLineEdit *EdUfeFat = nullptr, *EdCodCfo = nullptr, *EdDteDev = nullptr;

    FiltroEntradas filtro() const;
    void bSelecionarClick();
    void BitBtn1Click();
    // Takes the box as a parameter, so one method can serve several number boxes.
    void NumeroExit(QLineEdit *ed);
    void DsDevDataChange();
    ChaveNota chaveAtual() const;
    void EdPsqCodEmpExit();
    void EdPsqCodCliExit();
    void EdPsqCodVenExit();
    /// Space on the list: the note-data panel.
    void grDevKeyDown(int key);
    void pnDadosNotaExit();
    void FormKeyDown(int key);

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
};

