#pragma once

#include "sending/GradesEnvio.h"
#include "sending/TfmAcompanhaNFe.h"

class DataSource;
class DateEdit;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class Query;
class ThGrid;

/// The follow-up of a kind's sent NF-e ("Notas Fiscais (Comercial) - Reimpressão do DANFE" of the
/// commercial notes), its grids declared by the kind's descriptor: the notes whose NF-e was
/// sent, by the filters, a page at a time; on the current one the DANFE reprint, the status query, the
/// recovery and mail of the stored XML and the correction letter.
class TfmManLn8_NFE : public TfmAcompanhaNFe, public GradesNotaItens
{
    Q_OBJECT
public:
    /// The commercial notes.
    explicit TfmManLn8_NFE(QWidget *parent = nullptr);
    TfmManLn8_NFE(const TipoNota &tipo, QWidget *parent);
    ~TfmManLn8_NFE() override;

    QLineEdit *EdPsqNumRes = nullptr, *EdPsqNroNfs = nullptr;
    QComboBox *EdPsqUfeFat = nullptr;
    QLineEdit *EdPsqCodEmp = nullptr, *EdPsqApeEmp = nullptr;
    QLineEdit *EdPsqCodCli = nullptr, *EdPsqNomCli = nullptr;
    QLineEdit *EdPsqCodVen = nullptr, *EdPsqApeVen = nullptr;
    QLineEdit *EdPsqCodPfa = nullptr, *EdPsqNomPfa = nullptr;
    QPushButton *BbPsqEmp = nullptr, *BbPsqCli = nullptr, *BbPsqVen = nullptr, *BbPsqPfa = nullptr;
    DateEdit *EdPsqDteres1 = nullptr, *EdPsqDteres2 = nullptr, *EdPsqDteFat1 = nullptr, *EdPsqDteFat2 = nullptr;
    /// The other-type notes' operation number and operation type ("Saida", "Entrada").
    QLineEdit *EdPsqNumGer = nullptr;
    QComboBox *EdPsqTipPfa = nullptr;
    /// The returns' sale note, client's note and return dates.
    QLineEdit *EdPsqNumNfs = nullptr, *EdPsqNfsCli = nullptr;
    DateEdit *EdPsqDteDev1 = nullptr, *EdPsqDteDev2 = nullptr;
    QPushButton *bSelecionar = nullptr;

    void bSelecionarClick();
    void EdPsqNumResExit();
    void EdPsqNroNfsExit();
    void EdPsqCodPfaExit();
    /// F1 on the billing standard, or its button: the sales standards of the exit kind (a
    /// family with an operation type: every standard, of the type chosen when one is).
    void BbPsqPfaClick();

protected:
    AcompanhamentoNFe::Nota notaAtual() const override;
    void reabreNota(const AcompanhamentoNFe::Nota &nota) override;
    Query *lista() const override { return FatPed; }
    QString mensagemImpressaoServico() const override;
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    /// The items of the current note, when the kind has an items grid.
    void abreItens();
    /// The commercial notes' filter area, declared as a family's is, and a family's declared one.
    static AcompanhamentoNFe::FiltrosFamilia filtrosComercial(const TipoNota &tipo);
    QGroupBox *montaFiltrosComercial();
    QGroupBox *montaFiltrosFamilia(const AcompanhamentoNFe::FiltrosFamilia &familia);
    /// The boxes of the declared filters, by name (for the ones a box left filled clears).
    QList<QWidget *> caixasDosFiltros(const QStringList &nomes) const;
    /// The billing standard's type chosen ("Saida", "Entrada"), or none.
    QString tipoOperacao() const;
    std::optional<AcompanhamentoNFe::FiltrosFamilia> m_familia;
    bool m_mostrado = false;
};
