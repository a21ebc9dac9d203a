#pragma once

#include <QDate>
#include <QPointer>

#include "lists/TfmListaFiltrada.h"
#include "invoice/LiberacoesFaturamento.h"
#include "platform/textprint/TextPrintOutput.h"

class DataSource;
class Query;
class QLabel;
class QLineEdit;
class QPushButton;
class ThGrid;
class TfmManNot;

/// Released orders for invoicing: the releases ready to be invoiced or being invoiced, the
/// open invoicing of the selected one, and the actions F2 (back to release), F3 (edit the open
/// invoicing), F4 (start invoicing), F5 (picking list), F6 (order remarks).
class TfmManLno : public TfmListaFiltrada
{
    Q_OBJECT
public:
    explicit TfmManLno(QWidget *parent = nullptr, VarianteNota variante = VarianteNota::Papel);
    ~TfmManLno() override;

    VarianteNota variante() const { return m_variante; }

    // Key of the invoicing that the editor opens.
    int CodEmpSel = 0;
    QDate DteResSel;
    int NumResSel = 0;
    int SeqLibSel = 0;
    int SeqFatSel = 0;

    Query *PedLib;
    Query *FatPed;
    DataSource *DsLib;
    DataSource *DsFat;
    ThGrid *grLib;
    ThGrid *grFat;
    QLineEdit *EdPsqNumRes;
    QPushButton *bAtualizar;
    QPushButton *bLiberar;
    QPushButton *bEditar;
    QPushButton *bEmitir;
    QPushButton *bImprimir;
    QPushButton *bObservar;
    QLabel *pnCodCli;
    QLabel *pnSitFat;

    void bAtualizarClick();
    void bLiberarClick();
    void bEditarClick();
    void Mu();
    void bImprimirClick();
    void bObservarClick();

    /// Where the picking list goes (the text printer's settings; tests send it to a file).
    static TextOutputSettings &SaidaSeparacao();
    /// The editor this list opened, while it is open (null when none).
    TfmManNot *editorAberto() const;
    /// Re-reads the list and the invoicings, keeping the release when it is still listed.
    void Reabre(const ChaveLiberacao &localiza = {});
    /// The editor of a release closed: its row is read again by its key (a release invoiced
    /// leaves the list), or, when the list held that release alone, every released order is
    /// read again; an issued note clears the order-number search. The keyboard comes back to
    /// the list.
    void NotaFechada(const ChaveLiberacao &chave, bool emitida);
    /// Once the editor's window is gone, the list's window is the active one again, with the
    /// keyboard on the orders.
    void RetomaFoco();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    ChaveLiberacao chaveAtual() const;
    /// The editor-open guard: true (and the editor brought forward) when one is open.
    bool GuardaEditor();
    /// The keyed re-query of an action; true when the release is still listed.
    bool ReconsultaChave(const ChaveLiberacao &c);
    void AbreEditor();
    void AtualizaPainelCliente();
    /// Runs the action of an F-key or Esc; false for any other key.
    bool TeclaAcao(int tecla);

    VarianteNota m_variante;
    /// The editor opened from this list; the editor-open guard looks at it alone.
    QPointer<TfmManNot> m_editor;
    bool m_soUmaLiberacao = false; ///< the list holds the release the editor was opened on, alone
};
