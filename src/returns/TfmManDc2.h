#pragma once

#include <memory>

#include <QPointer>
#include <QVariantMap>

#include "frame/TfmPadrao.h"
#include "notebase/EditorItensBase.h"
#include "lookup/CodigosItem.h"
#include "returns/NotasCliente.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;
class TfmManDCl;

/// The entry of a customer-issued note ("Notas Emitidas pelo Cliente"), opened by its list (F4 a
/// new note, F3 an unfinished one). The header is stored when Enter leaves its last field; the
/// items are entered in the row under their grid (Enter moves on, the last field stores the
/// item); F5 on the grid edits the totals typed from the customer's document; F1, F2, F3, F6 and
/// F7 on the grid search a product for a new item (the product of the current line chosen again
/// puts that line in edit); F12 confirms the note ("Faturado"), after showing how the typed
/// totals differ from the items. Esc discards the item or the totals being typed, else asks to
/// abandon the note: a note this entry began and did not confirm is then removed.
class TfmManDc2 : public TfmPadrao, public EditorItensLinhas
{
    Q_OBJECT
public:
    explicit TfmManDc2(TfmManDCl *lista);
    ~TfmManDc2() override;

    // header
    QLabel *pnNumGer = nullptr;
    QComboBox *EdTipPfa = nullptr, *EdFrtGer = nullptr;
    QLineEdit *EdNroNfs = nullptr, *EdCodEmp = nullptr, *EdDteFat = nullptr, *EdCodCli = nullptr, *EdCodVen = nullptr,
              *EdCodPfa = nullptr, *EdSerNot = nullptr;
    QLabel *pnApeEmp = nullptr, *pnNomCli = nullptr, *pnCgcCli = nullptr, *pnUfeGer = nullptr, *pnNomVen = nullptr,
           *pnDscPfa = nullptr;
    // items
    QTableWidget *grDc2 = nullptr;
    QLineEdit *EdCodClp = nullptr, *EdCodGru = nullptr, *EdCodSub = nullptr, *EdCodPro = nullptr, *EdQtpGe2 = nullptr,
              *EdVluGe2 = nullptr, *EdCstGe2 = nullptr, *EdIpiGe2 = nullptr, *EdIcmGe2 = nullptr, *EdCodSt1 = nullptr,
              *EdCodSt2 = nullptr, *EdCodUnd = nullptr, *EdTotIte = nullptr, *EdDesGe2 = nullptr, *EdObsGe2 = nullptr;
    QLabel *pnNroGe2 = nullptr;
    QLabel *pnDica = nullptr;
    // typed totals, in the order of the block
    QList<QLineEdit *> EdTotais;

    const notascliente::Cabecalho &cabecalho() const { return m_cab; }
    bool cabecalhoGravado() const { return m_gravado; }
    const QVariantMap &item() const { return m_item; }
    bool editandoItem() const { return m_editando; }
    bool editandoTotais() const { return m_totais; }

    /// Leaving the header block: the checks, then the store (Panel1Exit).
    bool Panel1Exit();
    /// Leaving the item row: the checks, then the store (Panel3Exit).
    bool Panel3Exit();
    /// Leaving the totals block: the store (Panel4Exit).
    void Panel4Exit();
    /// F12 on the items: the confirmation.
    void Confirma();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void novaNota();
    void carregaNota();
    void mostraCabecalho();
    void travaCabecalho(bool trava);
    void leCabecalho();
    bool saiCampoCabecalho(QWidget *w);
    void avancaCabecalho(QWidget *w);

    void abreItens();
    void recarregaItens(int nroFoco);
    void mostraItem();
    void contador();
    void NovoItem() override;
    void AlteraItem() override;
    void ExcluiItem() override;
    std::optional<bool> teclaPropriaDaGrade(QKeyEvent *k) override;
    bool naUltimaLinha() const override;
    bool teclaTotais() override;
    bool teclaContinua() override;
    void descartaItem();
    void habilitaItem(bool classe, bool codigos, bool valores, bool textos);
    bool saiCampoItem(QLineEdit *e);
    void avancaItem(QLineEdit *e);
    void leCamposItem();
    [[noreturn]] void recusaItem(const notascliente::Recusa &r);

    void pesquisaPadrao();
    bool pesquisaItem(QLineEdit *caixa, int tecla);
    void consultaEstoque(QWidget *foco);
    /// F1, F2, F3, F6, F7 on the items while none is being typed: the item searches.
    void pesquisaNaGrade(int tecla);
    /// The key hint of the field that has the focus.
    void mostraDica(QWidget *w);
    void aplicaAchado(QLineEdit *caixa, const CodigosItem::Achado &a);

    void abreTotais();
    void mostraTotais();
    void descartaTotais();

    QPointer<TfmManDCl> m_lista;
    notascliente::Cabecalho m_cab;
    notascliente::Cabecalho m_cabLido;
    bool m_gravado = false;
    /// The insert tags of the headers this entry inserted and did not confirm.
    QString m_tagInserida;
    bool m_aberta = false;
    bool m_fecharDireto = false;
    bool m_recusar = false;
    std::unique_ptr<notascliente::Itens> m_itens;
    bool m_totais = false;
    Decimal m_ultimoPreco;
    int m_qtdRegraUf = 0;
    QString m_ufEmpresa;
};
