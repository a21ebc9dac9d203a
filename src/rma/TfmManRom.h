#pragma once

#include <functional>

#include <QDate>
#include <QString>

#include "rma/TfmListaRomaneios.h"
#include "rma/TfmManRomLista.h"

class DataSource;
class DbGrid;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class Query;

/// "Emissão de Romaneio": the packing lists sent back to suppliers, by filters, with the items of
/// the current one. F4 new and F3 edit (in the editor TfmManRo1), F5 the printed "Romaneio de
/// Saida", F6 delete or cancel, F7 balance not met, F10 the remark of a cancelled or closed
/// one, Space the header and rates panels, and the text export from the list's pop-up menu.
class TfmManRom : public TfmListaRomaneios
{
    Q_OBJECT
public:
    explicit TfmManRom(QWidget *parent = nullptr);
    ~TfmManRom() override;

    /// The command the list asks its rights under.
    static QString comando() { return QStringLiteral("FAT020501"); }
    /// Makes the packing-list editor for the list (it reads CodEmpAtual, DteNfsAtual,
    /// SeqNfsAtual); TfmManRo1 unless replaced (an empty function restores it).
    using FabricaEditor = std::function<QWidget *(TfmManRom *lista)>;
    static void defineEditor(FabricaEditor fabrica);

    // Filters (the others: TfmListaRomaneios)
    QButtonGroup *rgStatus = nullptr;
    QPushButton *bSelecionar = nullptr;
    // Actions
    QPushButton *bEditar = nullptr, *bNovo = nullptr, *bImprimir = nullptr, *bExcluir = nullptr, *bSaldo = nullptr;
    // List and items
    Query *CmpNfs = nullptr;
    Query *CmpNf2 = nullptr;
    DataSource *DsNfs = nullptr;
    DataSource *DsNf2 = nullptr;
    DbGrid *grNfs = nullptr;
    DbGrid *grNf2 = nullptr;
    QLabel *pnSitNfs = nullptr, *pnHreFat = nullptr, *pnCodPro = nullptr;
    // Panels
    QGroupBox *pnCabecalho = nullptr;
    QCheckBox *EdFlgSin = nullptr;
    QLineEdit *EdUfeNfs = nullptr, *EdCodCf1 = nullptr;
    QGroupBox *pnAliquotas = nullptr;
    QLineEdit *EdIcmNf2 = nullptr, *EdIpiNf2 = nullptr;

    /// The packing list the current action works on (CodEmpAtual 0: a new one).
    int CodEmpAtual = 0;
    QDate DteNfsAtual;
    int SeqNfsAtual = -1;
    int SeqNf2Atual = 0;
    /// The rates as the rates panel showed them (whole numbers): a box left as shown keeps the
    /// item's stored rate, fraction included.
    QString IcmMostrada, IpiMostrada;
    /// The rights read when the list is shown.
    QString direitos() const { return m_direitos; }

    FiltroRomaneios filtro() const;
    void bSelecionarClick();
    void bEditarClick();   ///< F3
    void bNovoClick();     ///< F4
    void bImprimirClick(); ///< F5
    void bExcluirClick();  ///< F6
    void bSaldoClick();    ///< F7
    void MostraObservacao(); ///< F10
    /// "Gerar arquivo texto para importação"; `arquivo` given skips the save dialog.
    void GeraArquivoTexto(const QString &arquivo = {});
    void DsNfsDataChange();
    void grNfsKeyDown(int key);
    void grNf2KeyDown(int key);
    void pnCabecalhoExit();
    void pnAliquotasExit();
    void FormKeyDown(int key);
    /// The open editor of packing lists, if any.
    static QWidget *editorAberto();
    /// The editor saved its header: the list narrows to that packing list.
    void EditorGravou(int codEmp, const QDate &dteNfs, int seqNfs);
    /// The editor closed: the list reads its packing list again.
    void EditorFechou();

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void leDireitos();
    void exigeDireito(int letra);
    /// The one-editor rule: false (and the editor brought forward) when one is open.
    bool semEditorAberto(const QString &mensagem);
    /// Narrows the list to the current row read again; false when there is no row.
    bool restringeAoAtual();
    void abreEditor();
    QString m_direitos;
};
