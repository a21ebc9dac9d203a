#pragma once

#include "lists/TfmListaFiltrada.h"
#include "platform/report/GridExport.h"
#include "returns/TfrmPerfilDevolucaoDados.h"

class DataSource;
class DbGrid;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class Query;

/// "Perfil de Devolução": the returned items by state, notes, order, company, customer, item and
/// period; the grid grouped by a column and sorted by a header, printed, exported to HTML, a
/// workbook or XML, and its columns chosen. Reads only.
class TfrmPerfilDevolucao : public TfmListaFiltrada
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
    QPushButton *bPesquisa = nullptr, *bImprime = nullptr;
    /// The group panel: the column the grid groups by ("(nenhum)" first).
    QComboBox *cbAgrupar = nullptr;
    Query *perfilDevolucao = nullptr;
    DataSource *dsPerfilDevolucao = nullptr;
    DbGrid *grDevolucao = nullptr;
    /// The groups of the result: value, items, quantities sold and returned.
    QTableWidget *grGrupos = nullptr;

    /// The filters, group and sort as the form holds them.
    FiltroPerfil filtro() const;
    /// The field the grid groups by (empty: none).
    QString grupo() const;
    void bPesquisaClick();
    void bImprimeClick();
    /// Exports every row (grouped as the grid is); asks for the file, proposing "Perfil de
    /// Devolução" with the format's extension, when none is given. False when nothing was written.
    bool Exporta(GridExport::Format formato, const QString &arquivo = {});
    void HTMLClick() { Exporta(GridExport::Format::Html); }
    void ExcelClick() { Exporta(GridExport::Format::Xlsx); }
    void XMLClick() { Exporta(GridExport::Format::Xml); }
    void Colunas1Click();
    /// A click on a column header: sorts by it (again: the other way round).
    void OrdenaPor(int coluna);
    /// Groups by a column's field (empty: no group) and reads the list again when it is open.
    void Agrupa(const QString &campo);

    void EdCodClpExit();
    void EdCodGruExit();
    void EdCodSubExit();
    void EdCodProExit();
    /// F1 (or the button) and F2 on the class, group, subgroup and item boxes.
    void pesquisaItem(QLineEdit *caixa, int tecla);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void atualizaGrupos();

    QString m_ordem = QStringLiteral("SITDEV");
    bool m_decrescente = false;
    FiltroPerfil m_ultimo;
};
