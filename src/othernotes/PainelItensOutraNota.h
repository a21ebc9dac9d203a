#pragma once

// The item area of the other-type note entry form (TfmManNge): the item grid grGe2 and the item
// boxes of one item, over the windowless item logic outras::ItensOutraNota. Keys: Insert, or Down
// on the last item, starts a new item; Enter on the grid edits the item shown; Delete on the grid
// deletes it; Enter or Tab in a box runs that box's exit and moves on; Enter in the remark stores
// the item; Esc cancels the item being typed. After every write the grid and the header are read
// again and `gravou` is emitted so the form shows the header totals.

#include <memory>

#include <QSet>
#include <QVariantMap>
#include <QWidget>

#include "notebase/EditorItensBase.h"
#include "othernotes/ItensOutraNota.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;
class QWidget;

class PainelItensOutraNota : public QWidget, public EditorItensLinhas
{
    Q_OBJECT
public:
    PainelItensOutraNota(outras::VarianteItens variante, QWidget *parent = nullptr);
    ~PainelItensOutraNota() override;

    /// Opens the items of a stored note (the header was stored); the grid takes the focus,
    /// or a new item starts when the note has none.
    void abre(const outras::ChaveOutraNota &chave);
    /// Shows the items of a stored note whose header is being changed: the grid and the first
    /// item's boxes, nothing open for typing (the items open when the header is left).
    void mostraNota(const outras::ChaveOutraNota &chave);
    /// Closes the items (a new header is being typed).
    void fecha();

    outras::ItensOutraNota *itens() const { return m_itens.get(); }
    bool editando() const { return m_editando; }
    const QVariantMap &item() const { return m_item; }

    QTableWidget *grGe2 = nullptr;
    QLineEdit *EdCodClp = nullptr;
    QLineEdit *EdCodGru = nullptr;
    QLineEdit *EdCodSub = nullptr;
    QLineEdit *EdCodPro = nullptr;
    QLineEdit *EdCodCfo = nullptr;
    QLineEdit *EdClsIpi = nullptr;
    QLineEdit *EdCodSt1 = nullptr;
    QLineEdit *EdCodSt2 = nullptr;
    QLineEdit *EdCodUnd = nullptr;
    QLineEdit *EdQtpGe2 = nullptr;
    QLineEdit *EdVluGe2 = nullptr;
    QLineEdit *EdIpiGe2 = nullptr;
    QLineEdit *EdIcmGe2 = nullptr;
    QLineEdit *EdTotGe2 = nullptr;
    QLineEdit *EdDesGe2 = nullptr;
    QLineEdit *EdObsGe2 = nullptr;
    QLabel *pnNroGe2 = nullptr;

    // NF-e only (hidden and never enabled on paper): PIS and COFINS rates, the import tax rate
    // (shown), the ICMS relief reason, the import values (CFOP "3..."), the item's tax values
    // (typed over only on the patterns of import and complement, TOTICM also for CFOP "1.604")
    // and the panel of the item's code and texts on the NF-e (Ctrl+R).
    QLineEdit *edCstPis = nullptr; ///< NF-e: the PIS tax situation (CSTPIS)
    QLineEdit *edCstCof = nullptr; ///< NF-e: the COFINS tax situation (CSTCOF)
    QLineEdit *edAliqPis = nullptr;
    QLineEdit *edAliqCof = nullptr;
    QLineEdit *edPerImpII = nullptr;
    QComboBox *edMotivo = nullptr;
    QLineEdit *edBCII = nullptr;
    QLineEdit *edII = nullptr;
    QLineEdit *edDespAdu = nullptr;
    QLineEdit *edIOF = nullptr;
    QLineEdit *edBaseICMSItem = nullptr;
    QLineEdit *edTotIcmItem = nullptr;
    QLineEdit *edBaseIPIItem = nullptr;
    QLineEdit *edTotIPIItem = nullptr;
    QLineEdit *edBasePISItem = nullptr;
    QLineEdit *edBaseCOFItem = nullptr;
    QLineEdit *edBaseStItem = nullptr;
    QLineEdit *edTotIcmSTItem = nullptr;
    QWidget *pnReferencia = nullptr;
    QLineEdit *EdRefGe2 = nullptr;
    QLineEdit *EdDesGe2_1 = nullptr;
    QLineEdit *EdObsGe2_1 = nullptr;

    /// NF-e: the read-only box "Totais" with the header's products, freight, insurance, other
    /// expenses, IPI, substitution, discount and the note's total, read again after every write.
    QWidget *gbTotais = nullptr;
    /// The box of "Totais" that shows a header column (TOTIT1, TOTFRT, TOTSEG, TOTOUTDESP,
    /// TOTIPI, TOTSUB, TOTDESCINC, TOTGE1); none for another column.
    QLineEdit *caixaTotal(const QString &coluna) const;

    /// NF-e, Ctrl+R: shows pnReferencia and opens its boxes when FATPAR.CUSTOM_COD_DESC is 1.
    void mostraReferencia();

    /// Insert, or Down on the last item: a new item.
    void NovoItem() override;
    /// Enter on the grid: the item shown is opened for change.
    void AlteraItem() override;
    /// Delete on the grid: the item shown is deleted.
    void ExcluiItem() override;
    void cancelaItem();
    /// The item being typed stored as Enter past its last box stores it (a new item not begun
    /// is left as it is); false when it was refused (the message shown, its box focused).
    bool guardaItemDigitado();
    /// Checks and stores the item being typed; false when refused (the field is focused).
    bool gravaItem();

    /// The item the grid shows (empty when none).
    QVariantMap itemDaGrade() const;
    /// Reads the items again and shows the grid on the item of that line (after a change made
    /// outside the panel: declarations, a workbook import).
    void releItens(int nroFoco = 0);
    /// NF-e: true while a workbook import runs (leaving the item boxes stores nothing).
    bool ImportandoPlanilha = false;

signals:
    /// An item was stored or deleted: the header (its totals) was read again.
    void gravou();
    /// An item was stored (NF-e: its import declarations may follow).
    void armazenou(const QVariantMap &item);
    /// NF-e, F8 on the grid: the import declarations of the item shown.
    void declaracoes(const QVariantMap &item);
    /// NF-e, Ctrl+A in the class box: items from a workbook.
    void importaPlanilha();
    /// F5 on the grid: the header totals opened for fixing.
    void totais();
    /// F12 on the items: hand the note to the first step.
    void continuar();
    /// Esc on the grid (no item being typed): the form is left, as its hint says.
    void sair();
    /// The focus entered a box or the grid of the items: the keys it answers, for the form's hint line.
    void dica(const QString &texto);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    /// The hint of the keys a box or the grid answers (empty for a widget not of the items).
    QString dicaDe(const QWidget *w) const;

private:
    struct Campo
    {
        QLineEdit *edit;
        QString coluna;
    };
    bool trataTecla(QObject *o, QKeyEvent *k);
    std::optional<bool> teclaPropriaDaGrade(QKeyEvent *k) override;
    bool naUltimaLinha() const override;
    /// F1 to F7 in the item boxes: the searches; true when the key was one of them.
    bool pesquisa(QLineEdit *e, int tecla);
    /// F4: the stock inquiry; it hands an item back only from the code boxes of an item typed.
    void consultaEstoque(QObject *foco);
    /// Codes put in by a search: each code box's exit runs as if the person had typed them
    /// (checks and the product's tax defaults), then the focus moves on.
    void aplicaCodigos(const QString &clp, const QString &gru, const QString &sub, const QString &pro);
    /// One box filled by a search: its exit runs and the focus moves on.
    void aplicaCampo(QLineEdit *e, const QString &coluna, const QString &valor);
    void recarrega(int nroFoco);
    void mostraItem();
    void leCampos();
    void habilita(bool classe, bool codigos, bool fiscais, bool textos);
    /// NF-e: the boxes that follow the item's tax situation, CFOP and the note's pattern
    /// (relief reason, import values, the tax values typed over).
    void habilitaExtras();
    void criaExtrasNFe(class QGridLayout *caixas);
    bool nfe() const { return m_variante == outras::VarianteItens::NFe; }
    void desabilitaTudo();
    bool saiCampo(QLineEdit *e);
    void avanca(QWidget *e);
    void recusa(const outras::ErroCampo &erro);
    void contador();
    void mostraTotais();
    QLineEdit *editDe(const QString &coluna) const;

    outras::VarianteItens m_variante;
    std::unique_ptr<outras::ItensOutraNota> m_itens;
    bool m_digitou = false; ///< something was typed or picked in the item being typed
    QObject *m_enterDosItens = nullptr; ///< application-wide: Enter in a box runs its exit
    QList<Campo> m_campos;
    QList<Campo> m_impostos;   ///< NF-e: the tax values, written only when typed over
    QSet<QString> m_digitados; ///< the tax values typed over in the item being typed
    bool m_referencia = false; ///< NF-e: pnReferencia was opened (Ctrl+R)
    QSet<int> m_comDeclaracao; ///< NF-e: ID_FATGE2 of the items with a declaration
    QList<Campo> m_totais;     ///< NF-e: the boxes of "Totais"
};
