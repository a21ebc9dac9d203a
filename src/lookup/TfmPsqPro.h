#pragma once

#include <optional>

#include <QHash>
#include <QString>
#include <QStringList>

#include "lookup/Lookups.h"
#include "lookup/NomesClassificacao.h"
#include "lookup/TfmPsqProRegras.h"

class DataSource;
class QGridLayout;
class QLabel;
class QLineEdit;
class Query;

/// The read-only boxes of an item lookup's panel, in columns: each row a caption, a value box
/// and optionally a small box beside it, shown or hidden as one.
class PainelItem : public QWidget
{
    Q_OBJECT
public:
    struct Linha
    {
        QLabel *rotulo = nullptr;
        QLineEdit *valor = nullptr;
        QLineEdit *lado = nullptr;
        void mostra(bool visivel) const;
        bool visivel() const;
    };

    PainelItem(QWidget *parent, int colunas);
    /// Adds a row to a column; `nome` names the value box ("EdNomGru"), `nomeLado` the box beside.
    Linha adiciona(int coluna, const QString &nome, const QString &rotulo, bool numero,
                          const QString &nomeLado = {});
    /// Adds a row of several read-only boxes side by side under one caption (an item's code:
    /// group, subgroup and item).
    void adicionaCaixas(int coluna, const QStringList &nomes, const QString &rotulo);
    /// The row of a value box; an empty row when unknown.
    Linha linha(const QString &nome) const { return m_linhas.value(nome); }
    void escreve(const QString &nome, const QString &texto) const;
    QString texto(const QString &nome) const;

private:
    QList<QGridLayout *> m_colunas;
    QHash<QString, Linha> m_linhas;
};

/// What the item lookups share: the inputs that choose the price rows and the panel under the
/// list. The panel of the description and old-code lookups follows the current row: names of
/// the item's classification (fetched only when a code changes), its data, its stock in the
/// user's company and its prices.
class TfmPsqItem : public Pesquisa::Dialogo
{
    Q_OBJECT
    // The keyed searches hand both inputs over by name.
    Q_PROPERTY(QString ExibePrecos MEMBER ExibePrecos)
    Q_PROPERTY(QString TabPreco MEMBER TabPreco)
public:
    /// "NAO" (any letter case) shows only the user's table's price; set before showing.
    QString ExibePrecos;
    /// The user's price table, "01 Tabela 01" .. "05 Tabela 05"; set before showing.
    QString TabPreco;

    PainelItem *painel = nullptr;

    PSQ_TEXTO(SimPro)
    PSQ_TEXTO(CodClp)
    PSQ_TEXTO(CodGru)
    PSQ_TEXTO(CodSub)
    PSQ_TEXTO(CodPro)
    PSQ_TEXTO(DscPro)
    PSQ_TEXTO(CbaPro)
    PSQ_TEXTO(NomClp)
    PSQ_TEXTO(NomGru)
    PSQ_TEXTO(NomSub)

    /// The price rows (1 to 5) and promotional rows shown now.
    RegrasItens::Linhas precosVisiveis() const;
    RegrasItens::Linhas promocionaisVisiveis() const;

protected:
    TfmPsqItem(const Pesquisa::Descricao &descricao, QWidget *owner);
    /// Moves the grid and the search box up and puts the panel (in `colunas` columns) under them.
    void montaPainel(int colunas, int alturaGrade);
    void mostraPromocionais(const RegrasItens::Linhas &linhas) const;
    /// The name of a code through a prepared one-column statement; empty when no row.
    static QString nome(Query *q, const QVariantList &valores);
    Query *sqlNome(const QString &sql);
};

/// Item lookups by description (TfmPsqPro) and returning the old code (TfmPsqCAn), with the
/// item's stock and prices beside the list.
class TfmPsqProBase : public TfmPsqItem
{
    Q_OBJECT
public:
    /// The stock row of the current item ("EstIte", data source DsIte).
    Query *EstIte = nullptr;
    DataSource *DsIte = nullptr;

protected:
    TfmPsqProBase(const Pesquisa::Descricao &descricao, bool codigoAntigo, QWidget *owner);
    void linhaMudou() override;
    void aoTomarRegistro(bool temLinha) override;
    void showEvent(QShowEvent *e) override;

private:
    void atualizaNomes();
    void atualizaEstoque();
    int empresaDoEstoque();

    bool m_antigo;
    bool m_mostrado = false;
    NomesClassificacao m_nomes{this};
    Query *m_quFil, *m_quLan;
};

/// Items by description, with the stock of the user's company and the prices.
class TfmPsqPro : public TfmPsqProBase
{
    Q_OBJECT
public:
    explicit TfmPsqPro(QWidget *owner = nullptr);
    static const Pesquisa::Descricao &Modelo();
};

/// Items by description, returning the old code; the stock of the head company when the
/// user's company posts its stock there.
class TfmPsqCAn : public TfmPsqProBase
{
    Q_OBJECT
public:
    explicit TfmPsqCAn(QWidget *owner = nullptr);
    static const Pesquisa::Descricao &Modelo();
    PSQ_TEXTO(CodAnt)
};

/// Items by description with stock, prices, margins over the last purchase cost and, for the
/// users that may see them, the costs (every figure from the list's own row).
class TfmPsqPrc : public TfmPsqItem
{
    Q_OBJECT
public:
    explicit TfmPsqPrc(QWidget *owner = nullptr);
    static const Pesquisa::Descricao &Modelo();
    /// Whether the cost rows are shown (decided at creation from the logged user).
    bool custosVisiveis() const { return m_custos; }

protected:
    void linhaMudou() override;
    void showEvent(QShowEvent *e) override;

private:
    void escrevePrecos();
    bool m_custos = false;
};

/// Items by reference.
class TfmPsqRef : public Pesquisa::Dialogo
{
    Q_OBJECT
public:
    explicit TfmPsqRef(QWidget *owner = nullptr);
    static const Pesquisa::Descricao &Modelo();
    PSQ_TEXTO(SimPro)
    PSQ_TEXTO(CodClp)
    PSQ_TEXTO(CodGru)
    PSQ_TEXTO(CodSub)
    PSQ_TEXTO(CodPro)
    PSQ_TEXTO(DscPro)
    PSQ_TEXTO(CbaPro)
    PSQ_TEXTO(NomClp)
    PSQ_TEXTO(NomGru)
    PSQ_TEXTO(NomSub)
    PSQ_TEXTO(RefPro)
};

/// Items by part number (the statement delivers EstPro.NumPro as RefPro).
class TfmPsqPar : public Pesquisa::Dialogo
{
    Q_OBJECT
public:
    explicit TfmPsqPar(QWidget *owner = nullptr);
    static const Pesquisa::Descricao &Modelo();
    PSQ_TEXTO(SimPro)
    PSQ_TEXTO(CodClp)
    PSQ_TEXTO(CodGru)
    PSQ_TEXTO(CodSub)
    PSQ_TEXTO(CodPro)
    PSQ_TEXTO(DscPro)
    PSQ_TEXTO(CbaPro)
    PSQ_TEXTO(NomClp)
    PSQ_TEXTO(NomGru)
    PSQ_TEXTO(NomSub)
};

/// The item lookups' classes, and a factory by class name (null when unknown).
QStringList ClassesPesquisaItens();
Pesquisa::Dialogo *CriaPesquisaItens(const QString &classe, QWidget *owner = nullptr);

/// An item's key: class, group, subgroup, item.
struct ChaveItem
{
    QString CodClp, CodGru, CodSub, CodPro;
    bool operator==(const ChaveItem &) const = default;
};

/// The item's barcode: its first row in EstBar by NroBar (only the rows flagged "Sim" for
/// integration when asked); empty when it has none.
QString CodigoBarrasItem(const ChaveItem &item, bool soIntegracao);
/// The item a barcode belongs to: by EstBar, else by the item's own EstPro.CbaPro (items set
/// apart excluded); nothing when no item has it.
std::optional<ChaveItem> ItemPorCodigoBarras(const QString &codBar);
