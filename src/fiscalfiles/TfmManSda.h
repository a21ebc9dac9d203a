#pragma once

#include <QString>

#include "fiscalfiles/EnvioContabil.h"
#include "lists/TfmListaFiltrada.h"

class DataSource;
class DateEdit;
class DbGrid;
class QButtonGroup;
class QLineEdit;
class QProgressBar;
class QPushButton;
class Query;

/// "Envio de arquivos para a contabilidade": the notes of a company and period listed in FatEnv
/// ("&Selecionar"), then written to the accounting office's file and marked as sent
/// ("&Enviar ..."). One form for both directions: the outgoing notes (fmManSda) and the incoming
/// ones (fmManEnt).
class TfmManSda : public TfmListaFiltrada
{
    Q_OBJECT
public:
    explicit TfmManSda(EnvioContabil::Sentido sentido, QWidget *parent = nullptr);
    ~TfmManSda() override;

    EnvioContabil::Sentido sentido() const { return m_sentido; }
    const QString &seqArq() const { return m_seqArq; }

    QLineEdit *EdPsqCodEmp = nullptr, *EdPsqApeEmp = nullptr;
    QPushButton *BbPsqEmp = nullptr;
    DateEdit *EdDteFat1 = nullptr, *EdDteFat2 = nullptr;
    QLineEdit *EdPsqApeArq = nullptr, *EdPsqTipArq = nullptr;
    QButtonGroup *rgStatus = nullptr;
    QPushButton *bbPesquisa = nullptr, *bConfirma = nullptr;
    DbGrid *grRes = nullptr;
    Query *FatEnv = nullptr;
    DataSource *DsEnv = nullptr;
    QProgressBar *pbEnvio = nullptr;

    void bbPesquisaClick();
    void bConfirmaClick();
    /// The file's name, asked through the save dialog (empty when cancelled).
    QString PerguntaArquivo();

    /// Tests: called before the commit of a send.
    std::function<void()> antesDoCommit;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void abreLista();
    EnvioContabil::Sentido m_sentido;
    QString m_seqArq;
    bool m_mostrado = false;
};
