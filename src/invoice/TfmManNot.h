#pragma once

#include "platform/widgets/Application.h"

#include <optional>

#include <QMap>
#include <QPointer>
#include <QSet>

#include "frame/TfmPadrao.h"
#include "invoice/EntradaItemNota.h"
#include "invoice/LiberacoesFaturamento.h"
#include "notebase/EditorItensBase.h"
#include "notes/NotaEmEmissao.h"
#include "platform/db/Decimal.h"

class CabecalhoDegrade;
struct DiferencasEditor;
class QPushButton;
class DataSource;
class LookupCombo;
class Query;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class ThGrid;
class TdxDBColorCurrencyEdit;
class TdxDBColorDateEdit;
class TdxDBColorEdit;
class TdxDBColorPickEdit;

/// The invoice editor: the header of one open invoicing (FatPed) and its items (FatPe2, a
/// detail of the header), with the totals the database keeps. Opened by the released-orders
/// list on the key of its public fields. Every header, item or discount change is written at
/// once in a transaction of its own; the database computes taxes and totals, the editor only
/// the line total of the item being typed. The steps after it see it as the note being issued.
class TfmManNot : public TfmPadrao, public NotaEmEmissao, public EditorItensFoco
{
    Q_OBJECT
public:
    TfmManNot(QWidget *parent, VarianteNota variante, const ChaveNota &chave, int seqFat);
    ~TfmManNot() override;

    VarianteNota variante() const override { return m_variante; }

    // The note being issued, as the steps see it.
    Query &cabecalho() override { return *FatPed; }
    DataSource *fonteCabecalho() override { return DsFat; }
    void mostraTotais() override { DsPe2DataChange(); }
    bool observacoesGeradas() const override { return ObsGeradas == QLatin1String("S"); }
    void marcaObservacoesGeradas() override { ObsGeradas = QStringLiteral("S"); }
    bool emitida() const override { return EmissaoConcluida == QLatin1String("S"); }
    void marcaEmitida() override { EmissaoConcluida = QStringLiteral("S"); }
    QString flgCot() override;

    QString EmissaoConcluida = QStringLiteral("N");
    QString ObsGeradas = QStringLiteral("N");
    QString NotaFechada = QStringLiteral("N");
    /// "S" while one of the item-code editors has the focus.
    QString SelecionaItem = QStringLiteral("N");
    /// The last unit price seen on the current item.
    Decimal UltimoPreco;
    /// ICMS rates of the destination state when it is not the company's state, else 0.
    int QtdAliquotasIcm = 0;

    Query *FatPed;
    Query *FatPe2;
    Query *FatPar;
    DataSource *DsFat;
    DataSource *DsPe2;

    CabecalhoDegrade *PaintBox1;
    CabecalhoDegrade *PaintBox2;
    QFrame *Panel1;
    QLabel *pnNumRes, *pnCodEmp, *pnNomEmp, *pnCodCli, *pnNomCli, *pnUfeFat, *pnCodVen, *pnNomVen, *pnCodPfa,
        *pnNomPfa;
    TdxDBColorDateEdit *EdDteFat;
    TdxDBColorPickEdit *EdFrtFat;
    TdxDBColorDateEdit *EdDtcTmo;
    TdxDBColorCurrencyEdit *EdValTmo;

    ThGrid *grPe2;
    QLabel *pnNroPe2;
    /// The NF-e's freight mode: ID_FRETE shown by its TIPFRT row, never enabled (NF-e only).
    LookupCombo *EdModFrt = nullptr;
    Query *TIPFRT = nullptr;
    DataSource *dsTipFrt = nullptr;
    QPushButton *Button1 = nullptr;

    QFrame *Panel3;
    TdxDBColorEdit *EdCodGru, *EdCodSub, *EdCodPro;
    TdxDBColorCurrencyEdit *EdQtpPe2, *EdVluPe2, *EdIpiPe2, *EdIcmPe2;
    TdxDBColorEdit *EdCodCfo, *EdClsIpi, *EdCodSt1, *EdCodSt2;
    /// The net price (shown on the NF-e road only, never editable).
    TdxDBColorCurrencyEdit *EdVlqPe2;
    TdxDBColorCurrencyEdit *EdTotPe2;

    QFrame *Panel2;
    TdxDBColorEdit *EdDesPe2, *EdObsPe2;
    QLabel *pnDesPe2, *pnObsPe2;

    /// The total panels by column name (TOTFAT, TOTGER, BASICM, ...).
    QMap<QString, QLabel *> totais;

    QFrame *pnEstoque;
    QLineEdit *EdQtaIte, *EdQtdIte, *EdQtrIte, *EdSldIte;

    QFrame *pnDscNot;
    TdxDBColorCurrencyEdit *EdDscNot;

    QLabel *LbText;

    EntradaItemNota &entrada() { return m_entrada; }

    // Handlers (the entry checks and the posting of the item).
    void DsPe2DataChange();
    void FatPe2NewRecord();
    void Panel1Exit();
    void EdDteFatExit();
    void EdCodGruExit();
    void EdCodSubExit();
    void EdCodProExit();
    void EdQtpPe2Exit();
    void EdVluPe2Exit();
    void EdIpiPe2Exit();
    void Panel3Exit();
    void Panel2Exit();
    void pnDscNotExit();
    /// Enter on the grid: the current item's quantity, price and rates become editable (on the
    /// NF-e road only while the billing parameters allow changing items).
    void AlteraItem() override;
    /// D on the grid: the current item's description and remark.
    void AlteraDescricao();
    /// Down on the last item: a new item (the paper editor only).
    void NovoItem() override;
    /// Delete on the grid, without confirmation.
    void ExcluiItem() override;
    /// Ctrl+V on the grid: the discount panel (not in the restricted company mode).
    void MostraDesconto();
    /// F4: the stock inquiry.
    void ConsultaEstoque() override;
    /// F1/F2 on a code editor, F3/F5/F6/F7 on any of them.
    void PesquisaItem(QWidget *editor, int tecla);
    /// F12 from the grid with products on the note: the indicators, then the next steps.
    void Continua();

signals:
    /// The editor closed: the invoicing of `chave` was abandoned, or issued (`emitida`).
    void fechado(const ChaveNota &chave, bool emitida);

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void FormShow();
    /// The client's billing address into the header (pending, posted with the header).
    void CopiaEnderecoCobranca();
    /// "Informar Lotes": the lots of the current item.
    void Button1Click();
    /// The price tables of a new item: false (focus kept on the quantity) when none is taken.
    bool EscolheTabelaPreco(const Decimal &qtd);
    void FormActivate();
    /// Esc: steps back from the current entry mode, or closes.
    void TeclaEsc() override;
    bool TeclaControle(QWidget *w, QKeyEvent *k) override;
    std::optional<bool> teclaPropriaDaGrade(QKeyEvent *k) override;
    bool naUltimaLinha() const override;
    bool estoquePelaJanela() const override { return NotaFechada != QLatin1String("S"); }
    Query &itensDaNota() const override { return *FatPe2; }
    bool itemSemCodigo() const override { return textoItem("CODCLP").isEmpty(); }
    void focoMudou(QWidget *antes, QWidget *agora) override;
    /// A control entered: the hints of the paper editor.
    void entrouEm(QWidget *w);
    /// The hint line, the stock panel and SelecionaItem of the control's row in the variant's
    /// table (nothing for a control not in it).
    void aplicaDica(QWidget *w);
    /// The freight modes and the header's one (given the default mode when it has none).
    void MostraFrete();
    void PreencheModosFrete();
    void leCabecalho();
    /// Re-reads the header by its key (the totals the database computed).
    void releCabecalho() override;
    /// Reopens the items (after a deletion or a discount), keeping the header.
    void reabreItens() override;
    int qtiDaNota() const override;
    bool localizaItem(int nroPe2);
    void editoresItem(bool ligados, bool comCodigos = true);
    void editoresCabecalho(bool ligados);
    void editoresDescricao(bool ligados);
    bool editorItemLigado() const;
    /// Fills the stock panel (blank without a stock row) and shows it.
    void mostraEstoque(const std::optional<EntradaItemNota::Estoque> &e);
    /// Shows the stock panel on the current item's stock, read again when it shows another item
    /// or the items were read again since.
    void estoqueDoItem();
    /// The current item's stock row ("company|class|group|subgroup|item"); empty without a code.
    QString chaveEstoque() const;
    /// Writes codes chosen in a search into the item (which is first put into edit, or a new
    /// item started); an empty code is left as it is.
    void escreveCodigos(const QString &clp, const QString &gru, const QString &sub, const QString &pro);
    /// Refuses, in its box, an IPI or ICMS rate that is negative or outside what the rule tables
    /// allow the item.
    void confereAliquota(TdxDBColorCurrencyEdit *caixa);
    ChaveNota chave() const;
    QString textoItem(const char *campo) const;

    VarianteNota m_variante;
    const DiferencasEditor *m_dif = nullptr;
    ChaveNota m_chave;
    int m_seqFat;
    EntradaItemNota m_entrada;
    QString m_estoqueDe; ///< chaveEstoque() of the stock the panel shows
    /// The client's billing address as leCabecalho read it (empty: no client row).
    QVariantList m_cobranca;
    bool m_ativado = false;
};

