#pragma once

#include <QString>

#include "app/TfmPadrao.h"
#include "invoice/print/FonteNotaDevolucao.h"

class DataSource;
class DbGrid;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class Query;

/// The filters of the entry-note list, as typed; blank ones are not used.
struct FiltroEntradas
{
    QString numRes, ufeDev, numNfs, nfsCli, nroNfs, codEmp, codCli, codVen;
    QString dteDev1, dteDev2; ///< dd/MM/yyyy; a text without digits is not used
    QString totDev1, totDev2; ///< amounts as typed; 0 is not used
    enum Ordem { PorCliente, PorVendedor, PorData, PorNota } ordem = PorNota;
    enum Impresso { Sim, Nao, Todos } impresso = Todos;
};

namespace ListaEntradas {
QString sqlBase();
/// Runs the list on q with every typed value bound. Throws FiltroLista::ValorInvalido, DbError.
void seleciona(Query &q, const FiltroEntradas &f);
/// The note data the list's panel edits: "Documento Conferido ?", state, CFOP and issue date.
struct DadosNotaEntrada
{
    bool conferido = false;
    QString ufe;
    QString cfo;
    QDate emissao;
};
/// Writes those four columns of one return (and nothing else) in one short transaction.
/// Throws DbError.
void GravaDadosNota(const ChaveDevolucao &chave, const DadosNotaEntrada &dados);
/// Empty when the panel's data may be written; else why not (an empty or invalid date).
QString confereDadosNota(const DadosNotaEntrada &dados);
/// The refusal of "Imprimir" for a return in that state; empty when it may print.
QString recusaImpressao(const QString &sitDev, int nroNfs);
}

/// "Reimpressão de Notas Fiscais": returns whose entry note was issued, by filters; prints the
/// current one again through TfmManSdn.
class TfmManEne : public TfmPadrao
{
    Q_OBJECT
public:
    explicit TfmManEne(QWidget *parent = nullptr);
    ~TfmManEne() override;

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
    QGroupBox *pnDadosNota = nullptr;
    QCheckBox *EdFlgSin = nullptr;
    QLineEdit *EdUfeFat = nullptr, *EdCodCfo = nullptr, *EdDteDev = nullptr;

    FiltroEntradas filtro() const;
    void bSelecionarClick();
    void BitBtn1Click();
    void NumeroExit(QLineEdit *ed);
    void DsDevDataChange();
    ChaveDevolucao chaveAtual() const;
    void EdPsqCodEmpExit();
    void EdPsqCodCliExit();
    void EdPsqCodVenExit();
    void BbPsqEmpClick();
    void BbPsqCliClick();
    void BbPsqVenClick();
    /// F1 and F2 in the company, client and seller codes: their lookups.
    void CodigoKeyDown(QLineEdit *ed, int key);
    void grDevKeyDown(int key);
    void pnDadosNotaExit();
    void FormKeyDown(int key);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void focoMudou(QWidget *antes, QWidget *depois);
    QMetaObject::Connection m_foco;
    QObject *m_status = nullptr;
    bool m_fechando = false; ///< Esc is closing the note-data panel: leaving it asks nothing
    ChaveDevolucao m_chavePainel;
};

extern TfmManEne *fmManEne;
