#pragma once

#include <QString>

#include "cancellation/BoletosTrabalho.h"
#include "controls/PainelAguarde.h"
#include "lists/ChaveTrabalho.h"
#include "lists/TfmListaFiltrada.h"
#include "platform/report/Report.h"

class DataSource;
class DbGrid;
class QAction;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class Query;

/// "Emissão de boleto bancário": selects receivable instalments of the five banks into the work
/// table FatBol under this window's own key, lets the person mark and unmark them (Space, the
/// grid's menu), and issues the marked ones (F4): their codes computed and written, the slips
/// shown in the preview, one per page, the rows that could not be issued told at the end. "Enviar
/// Por Email" mails each document's slips to its client.
class TfmManLn7 : public TfmListaFiltrada
{
    Q_OBJECT
public:
    explicit TfmManLn7(QWidget *parent = nullptr);
    ~TfmManLn7() override;

    QLineEdit *EdPsqId_PedRes1 = nullptr, *EdPsqId_PedRes2 = nullptr;
    QLineEdit *EdPsqNroNfs1 = nullptr, *EdPsqNroNfs2 = nullptr;
    QLineEdit *EdPsqCodEmp = nullptr, *EdPsqApeEmp = nullptr;
    QLineEdit *EdPsqCodCli = nullptr, *EdPsqNomCli = nullptr;
    QLineEdit *EdPsqCodVen = nullptr, *EdPsqApeVen = nullptr;
    QLineEdit *EdPsqCodBan = nullptr, *EdPsqNomBan = nullptr;
    QPushButton *bPsqEmp = nullptr, *bPsqCli = nullptr, *bPsqVen = nullptr, *bPsqBan = nullptr;
    QLineEdit *EdPsqDteFat1 = nullptr, *EdPsqDteFat2 = nullptr;
    QLineEdit *EdPsqVlpCrp1 = nullptr, *EdPsqVlpCrp2 = nullptr;
    QRadioButton *rbEmitidos = nullptr, *rbNaoEmitidos = nullptr, *rbTodos = nullptr;
    QPushButton *bSelecionar = nullptr;
    QPushButton *btnEnviarPorEmail = nullptr;
    QLineEdit *EdPesquisa = nullptr;
    Query *FatBol = nullptr;
    DataSource *DsFatBol = nullptr;
    DbGrid *grBol = nullptr;
    QAction *acSelecionarTodos = nullptr, *acDesmarcarTodos = nullptr;
    QLabel *pnBanco = nullptr, *pnNosNum = nullptr, *pnQtdReg = nullptr, *pnTexto = nullptr;
    QPushButton *bImprimir = nullptr;
    /// "Aguarde. Configurando os boletos..." with the progress.
    PainelAguarde *pnSequenc = nullptr;
    QProgressBar *pbSequenc = nullptr;

    QString SeqArq; ///< this window's work-table key
    /// The slips of the last issue, as the preview showed them.
    ReportDocument ultimoDocumento;
    /// What the last issue did.
    BoletosTrabalho::ResultadoEmissao ultimaEmissao;
    /// The day of the issue (the year of a new Sicredi number, the processing date printed);
    /// today when not set.
    QDate dataEmissao;

    FiltroBoletos filtro() const;
    void bSelecionarClick();
    void bImprimirClick();
    /// Each document of the grid issued on its own into a PDF of the run's temporary folder and
    /// mailed to its client's address; what could not be issued or sent is told at the end.
    void btnEnviarPorEmailClick();
    void marcaLinha();
    void marcaTodos(bool marca);
    void EdPesquisaChange();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    bool temLinhas() const;
    /// Issues the marked rows: the slips to the preview, or to the PDF file `pdf` when given;
    /// the work rows removed afterwards.
    void emite(const QString &pdf);
    void reabre();
    void contaMarcados();
    void linhaMudou();
    ChaveTrabalho m_chave;
    bool m_emitindo = false;
    bool m_mostrado = false;
};
