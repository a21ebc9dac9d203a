#pragma once

#include <QList>
#include <QString>

#include "invoice/DuplicatasTrabalho.h"
#include "lists/ChaveTrabalho.h"
#include "lists/TfmListaFiltrada.h"
#include "platform/textprint/TextPrintJob.h"
#include "platform/textprint/TextPrintOutput.h"

#include <QStyledItemDelegate>

class DataSource;
class DbGrid;
class QLineEdit;
class QPushButton;
class QRadioButton;
class Query;

/// The print mark of the duplicata list as a check box: ticked when the row's mark is "*".
class MarcaImpressaoDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static Qt::CheckState estado(const QModelIndex &index);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

/// "Impressão de Duplicatas": selects receivable instalments into the work table FatDup under
/// this opening's own key, lets the person unmark rows with Space and prints one duplicata per
/// marked row from DUPCOL.TXT on the text printer.
class TfmManLn5 : public TfmListaFiltrada
{
    Q_OBJECT
public:
    explicit TfmManLn5(QWidget *parent = nullptr);
    ~TfmManLn5() override;

    QLineEdit *EdPsqNumRes1 = nullptr, *EdPsqNumRes2 = nullptr;
    QLineEdit *EdPsqNroNfs1 = nullptr, *EdPsqNroNfs2 = nullptr;
    QLineEdit *EdPsqCodEmp = nullptr, *EdPsqApeEmp = nullptr;
    QLineEdit *EdPsqCodCli = nullptr, *EdPsqNomCli = nullptr;
    QLineEdit *EdPsqCodVen = nullptr, *EdPsqNomVen = nullptr;
    QLineEdit *EdPsqCodBan = nullptr, *EdPsqNomBan = nullptr;
    QPushButton *BbPsqEmp = nullptr, *BbPsqCli = nullptr, *BbPsqVen = nullptr, *bPsqBan = nullptr;
    QLineEdit *EdPsqDteFat1 = nullptr, *EdPsqDteFat2 = nullptr;
    QLineEdit *EdPsqTotFat1 = nullptr, *EdPsqTotFat2 = nullptr;
    QRadioButton *rbNaoCanc = nullptr, *rbCanc = nullptr, *rbStatusTodos = nullptr;
    QRadioButton *rbRecebidos = nullptr, *rbNaoRecebidos = nullptr, *rbTipoTodos = nullptr;
    QPushButton *bSelecionar = nullptr;
    QPushButton *bImprimir = nullptr;
    Query *FatDup = nullptr;
    DataSource *DsDup = nullptr;
    DbGrid *grDup = nullptr;

    QString ChaveDup;            ///< this opening's work-table key
    TextOutputSettings saida;    ///< where the duplicatas go (Config.ini [ImpressaoDuplicata])
    TextPrintJob ultimaImpressao; ///< the last job printed (delivered)

    void bSelecionarClick();
    void bImprimirClick();
    void grDupKeyDown(int key);
    FiltroDuplicatas filtro() const;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    ChaveTrabalho m_chave;
};
