#pragma once

#include "lists/TfmRelatorioGrade.h"
#include "returns/TfrmPerfilDevolucaoDados.h"

class DataSource;
class DbGrid;
class QComboBox;
class QLineEdit;
class QPushButton;
class Query;

/// "Perfil de Devolução": the returned items by state, notes, order, company, customer, item and
/// period; a report declared on the report base (PerfilDevolucao::declaracao), which groups,
/// sums, sorts, prints, exports and chooses its columns. The form adds the state list and the
/// item codes' boxes (class, group, subgroup, item) with their names and searches. Reads only.
class TfrmPerfilDevolucao : public TfmRelatorioGrade
{
    Q_OBJECT
public:
    explicit TfrmPerfilDevolucao(QWidget *parent = nullptr);
    ~TfrmPerfilDevolucao() override;

    QComboBox *EdSitDev = nullptr;
    QLineEdit *edNumNfs = nullptr, *edNumRes = nullptr, *edNroNfs = nullptr, *edNfsCli = nullptr;
    QLineEdit *EdCodEmp = nullptr, *EdPsqApeEmp = nullptr;
    QPushButton *SpeedButton1 = nullptr;
    QLineEdit *EdCodCli = nullptr, *EdNomCli = nullptr;
    QPushButton *bPsqCli = nullptr;
    QLineEdit *EdCodClp = nullptr, *EdNomClp = nullptr;
    QLineEdit *EdCodGru = nullptr, *EdNomGru = nullptr;
    QLineEdit *EdCodSub = nullptr, *EdNomSub = nullptr;
    QLineEdit *EdCodPro = nullptr, *EdNomPro = nullptr;
    QPushButton *BbPsqClp = nullptr, *BbPsqGru = nullptr, *BbPsqSub = nullptr, *BbPsqPro = nullptr;
    QLineEdit *EdDteDev1 = nullptr, *EdDteDev2 = nullptr;
    /// The report base's parts under the names the form gives them.
    QPushButton *bPesquisa = nullptr, *bImprime = nullptr;
    Query *perfilDevolucao = nullptr;
    DataSource *dsPerfilDevolucao = nullptr;
    DbGrid *grDevolucao = nullptr;

    void bPesquisaClick() { bSelecionarClick(); }
    void bImprimeClick() { bImprimirClick(); }

    void EdCodClpExit();
    void EdCodGruExit();
    void EdCodSubExit();
    void EdCodProExit();
    /// F1 (or the button) and F2 on the class, group, subgroup and item boxes.
    void pesquisaItem(QLineEdit *caixa, int tecla);

protected:
    void completaFiltro(FiltroRelatorio &f) const override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
};
