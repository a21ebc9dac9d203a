#pragma once

#include <QList>
#include <QString>

#include "app/TfmPadrao.h"
#include "platform/textprint/TextPrintJob.h"
#include "platform/textprint/TextPrintOutput.h"

#include <QStyledItemDelegate>

class DataSource;
class DbGrid;
class QLineEdit;
class QPushButton;
class QRadioButton;
class Query;
struct ContextoLogin;

/// The filters of a duplicata selection, as typed. Blank fields are not used.
struct FiltroDuplicatas
{
    QString numRes1, numRes2, nroNfs1, nroNfs2;
    QString codEmp, codCli, codVen, codBan;
    QString dteFat1, dteFat2; ///< dd/MM/yyyy; a text without digits is not used
    QString totFat1, totFat2; ///< amounts as typed ("1.234,56"); 0 is not used
    enum Status { NaoCanceladas, Canceladas, StatusTodos } status = NaoCanceladas;
    enum Tipo { Recebidas, NaoRecebidas, TipoTodos } tipo = NaoRecebidas;
};

namespace DuplicatasTrabalho {
/// Registers a new opening of the duplicata print under its work key (GeraSeqArq) and removes
/// the work rows of openings that ended. Answers the key.
QString abre(int codUsu);
/// Removes this opening's rows and registration, then the rows of other openings that ended.
void encerra(const QString &chave);
/// Replaces this opening's rows by the instalments that the filter selects, each marked for
/// printing, for the user of `contexto` and within its restricted company mode; every typed
/// value is a bound parameter. Answers the rows copied. Throws FiltroLista::ValorInvalido for a
/// value that does not read, DbError from the database.
int seleciona(const QString &chave, const ContextoLogin &contexto, const FiltroDuplicatas &filtro);
/// The statement of the work list (parameter ArqDup).
QString sqlLista();
}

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
class TfmManLn5 : public TfmPadrao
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
    void EdPsqCodEmpExit();
    void EdPsqCodCliExit();
    void EdPsqCodVenExit();
    void EdPsqCodBanExit();
    /// F1 in the company, client, seller and bank codes, F2 in the client and seller codes:
    /// their lookups.
    void CodigoKeyDown(QLineEdit *ed, int key);
    FiltroDuplicatas filtro() const;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void encerra();
    bool m_encerrado = false;
};
