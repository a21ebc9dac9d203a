#pragma once

#include <QHash>
#include <QString>

#include "frame/TfmPadrao.h"
#include "lookup/ConsultaEstoqueSql.h"
#include "lookup/TfmPsqPro.h"

class DataSource;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class Query;
class ThGrid;

/// "Estoque": the stock inquiry. The person walks through the items of EstPro and sees the
/// current item's data, its stock in every company of the group and its prices; function keys
/// search items in several ways and narrow the list to the item found, and open the item's
/// pop-ups (photo, notes, similar items, size and colour grid, purchases, reservations).
///
/// Caller: create it, set ModoSelecao and CodClpFiltro (and the other inputs when needed),
/// list the items (AbreItens, or a statement of its own into EstPro that delivers every column
/// of ColunasItem) and Posiciona, run it (Executa); in selection mode read CodClp, CodGru,
/// CodSub, CodPro and CbaPro when CodGru is not blank; delete it.
class TfmPsqEst : public TfmShowPadrao
{
    Q_OBJECT
public:
    explicit TfmPsqEst(QWidget *parent = nullptr);
    ~TfmPsqEst() override;

    // Inputs.
    QString ModoSelecao, CodClpFiltro, CodGruFiltro, CodSubFiltro, CodProFiltro, TabPreco, ExibePrecos,
        ExibeReferencial, CodBarrasEstBar, BuscaPorCodBarras, CodCliEmail;
    // Results of selection mode.
    QString CodClp, CodGru, CodSub, CodPro, CbaPro;

    /// The columns every statement of the item list delivers (the base column list).
    static QString ColunasItem() { return ConsultaEstoqueSql::ColunasItem(); }
    /// Lists the items of a class (FlbPro one blank), by description or by key.
    void AbreItens(const QString &codClp, bool porDescricao = true);
    /// Moves the list to an item, or to the first of a leading part of its key (blank parts
    /// at the end are left out); false when none.
    bool Posiciona(const ChaveItem &item);
    int Executa();

    /// The list order: 1 description, 2 reference, 3 part number, 4 key.
    int OrdemExibicao = 1;
    ChaveItem itemAtual() const;

    Query *EstPro = nullptr;
    Query *EstIte = nullptr;
    Query *quSql = nullptr;
    DataSource *DsPro = nullptr;
    DataSource *DsIte = nullptr;
    ThGrid *grPro = nullptr;
    QWidget *nvPro = nullptr;
    QLabel *Label29 = nullptr;
    QLabel *lbWebPro = nullptr;
    QLabel *pnSimilar = nullptr;
    QFrame *pnHelp = nullptr;

    /// A box of the screen by name ("EdDscPro", "EdQtdIte", "EdVb1Ite"); null when unknown.
    QLineEdit *caixa(const QString &nome) const { return m_caixas.value(nome); }
    QString texto(const QString &nome) const;
    /// Shown price / promotional / reference rows (label and boxes shown as one).
    bool linhaVisivel(const QString &nome) const;

    /// The key handling of the screen; true when the key was used.
    bool FormKeyDownEst(QKeyEvent *e, QWidget *foco);
    void lbWebProDblClick();

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void DsProDataChange();
    void LimpaItem();
    void DsIteDataChange();
    void mostraLinha(const QString &nome, bool visivel);
    void escreve(const QString &nome, const QString &texto);
    void reconstroi(bool soCodigos);
    void proximaOrdem();
    void tomaItem();
    void pendenteDe(const QString &clp, const QString &gru, const QString &sub, const QString &pro);
    bool pendente() const;

    QHash<QString, QLineEdit *> m_caixas;
    QHash<QString, QList<QWidget *>> m_linhas;
    QObject *m_filtro = nullptr;
    // The current list filter, the pending search result and pending extra filters.
    ChaveItem m_filtroLista, m_pend;
    QString m_pendSt1, m_pendCat, m_pendTip, m_pendMrc;
    // Name memory and the stock query's current item.
    NomesClassificacao m_nomes{this};
    ChaveItem m_itemEstoque;
    bool m_estoqueAberto = false;
    Query *m_quBar;
};
