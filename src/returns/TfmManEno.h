#pragma once

#include <functional>

#include <QPointer>
#include <QString>

#include "lists/TfmListaFiltrada.h"
#include "notes/ChaveNota.h"
#include "notes/TipoNota.h"
#include "returns/ListaDevolucoes.h"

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
class TfmManEn1;

/// "Itens devolvidos": the returns of sales invoices, by filters; F4 a new return and F3 the
/// current one in the entry (TfmManEn1), F5 prints the current return (the simplified print or
/// the authorisation), F6 deletes a return not confirmed (a confirmed one goes to its
/// cancellation, TfmManCdv), Space corrects the note data of the return or the ICMS rate of an
/// item. One class for the paper road and its NF-e twin (variante); the rights are those of the
/// variant's own command.
class TfmManEno : public TfmListaFiltrada
{
    Q_OBJECT
public:
    explicit TfmManEno(VarianteNota variante = VarianteNota::Papel, QWidget *parent = nullptr);
    ~TfmManEno() override;

    QLineEdit *EdPsqNumNfs = nullptr, *EdPsqNfsCli = nullptr, *EdPsqNumRes = nullptr, *EdPsqNroNfs = nullptr;
    QLineEdit *EdPsqCodEmp = nullptr, *EdPsqApeEmp = nullptr, *EdPsqCodCli = nullptr, *EdPsqNomCli = nullptr;
    QLineEdit *EdPsqCodVen = nullptr, *EdPsqNomVen = nullptr, *EdPsqDteEn1 = nullptr, *EdPsqDteEn2 = nullptr;
    QPushButton *BbPsqEmp = nullptr, *BbPsqCli = nullptr, *BbPsqVen = nullptr;
    QComboBox *EdPsqSitDev = nullptr;
    QRadioButton *rbCliente = nullptr, *rbVendedor = nullptr, *rbData = nullptr, *rbPedido = nullptr, *rbNota = nullptr;
    QPushButton *bSelecionar = nullptr, *bIncluir = nullptr, *bEditar = nullptr, *bExcluir = nullptr;
    QPushButton *bImprimir = nullptr;
    QLabel *pnApeCli = nullptr, *pnLogUsu = nullptr, *pnSitDev = nullptr, *pnMarca = nullptr;
    Query *FatDev = nullptr;
    Query *FatDv2 = nullptr;
    DataSource *DsDev = nullptr;
    DataSource *DsDv2 = nullptr;
    DbGrid *grDev = nullptr;
    DbGrid *grDv2 = nullptr;
    QFrame *pnDadosNota = nullptr;
    QCheckBox *EdFlgSin = nullptr;
    QLineEdit *EdCodCf1 = nullptr, *EdDteDev = nullptr, *EdSerNot = nullptr, *EdNfsCli = nullptr;
    QComboBox *EdFlgFsc = nullptr;
    QFrame *pnImpostos = nullptr;
    QLineEdit *EdIcmDv2 = nullptr;

    FiltroDevolucoes filtro() const;
    ChaveNota chaveAtual() const;
    TfmManEn1 *entrada() const;

    void bSelecionarClick();
    void bIncluirClick();
    void bEditarClick();
    void bExcluirClick();
    void bImprimirClick();
    VarianteNota variante() const { return m_variante; }
    void DsDevDataChange();
    void pnDadosNotaExit();
    void pnImpostosExit();
    void FormKeyDown(int key);
    /// The list narrowed to one return (a new one the entry saved).
    void MostraSo(const ChaveNota &k);
    /// The NF-e list narrowed to the return F3 or F6 acts on; false when it is gone.
    bool restringeADevolucao(const ChaveNota &k);

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    bool direito(int letra) const;
    void leDireitos();
    bool trazEntrada();
    void abreEntrada(const ChaveNota &k);
    void numeroSaiu(QLineEdit *ed);

    VarianteNota m_variante;
    QString m_direitos;
    QPointer<TfmManEn1> m_entrada;
};
