#pragma once

#include <QPointer>

#include "lists/TfmListaFiltrada.h"
#include "rma/Romaneio.h"

class DataSource;
class DbGrid;
class QLabel;
class QLineEdit;
class QPushButton;
class Query;
class TfmManRo2;

/// "Emissão de Nota Fiscal": the packing lists waiting for their note, with the items of the
/// current one. F4 opens the note wizard (step 1, TfmManRo2) on the current one, F3 sends it back
/// to the packing-list editor ("Nao Concluido", after a question), "&Localizar Operação" (Enter)
/// lists them again, by the operation number when one is typed (a bound value). A list of the
/// list base: its filter and grid declared as a table, read a page at a time, printed and
/// exported from its pop-up menu.
class TfmManLro : public TfmListaFiltrada
{
    Q_OBJECT
public:
    explicit TfmManLro(QWidget *parent = nullptr);
    ~TfmManLro() override;

    /// The operation number's filter and the grid's columns (the statement is the packing
    /// lists waiting for their note, NotaRomaneio::SqlListaBase).
    static const ListaDeclarada &lista();

    QLineEdit *EdPsqSeqNfs;
    QPushButton *bAtualizar, *bEmitir, *btnRetornar;
    Query *CmpNfs, *CmpNf2;
    DataSource *DsNfs, *DsNf2;
    DbGrid *grNfs, *grNf2;
    QLabel *pnCodFor;

    /// The packing list chosen by F4.
    Romaneio::Chave ChaveEscolhida;

    void bAtualizarClick(); ///< "&Localizar Operação"
    void bEmitirClick();    ///< F4
    void btnRetornarClick(); ///< F3
    /// Opens the two lists again with the current statement (after step 1 closed).
    void Reabre();
    /// The note wizard's step 1 open anywhere (null when none).
    static TfmManRo2 *passoAberto();

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void mostraFornecedor();
    void abreLista(const QString &sql, const QVariantMap &parametros);
};
