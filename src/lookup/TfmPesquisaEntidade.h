#pragma once

#include <functional>

#include <QDialog>
#include <QGroupBox>
#include <QHash>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "services/ContextoLogin.h"

class CabecalhoDegrade;
class DataSource;
class QButtonGroup;
class QFrame;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTimer;
class Query;
class TdxColorEdit;
class ThGrid;
class VinculoCaixas;

/// A radio group: its items side by side in a given number of columns, one of them chosen.
class GrupoRadio : public QGroupBox
{
    Q_OBJECT
public:
    GrupoRadio(const QStringList &itens, int colunas, QWidget *parent = nullptr);

    int itemIndex() const;
    void setItemIndex(int indice);
    QRadioButton *botao(int indice) const;
    int quantidade() const { return int(m_botoes.size()); }

private:
    QButtonGroup *m_grupo;
    QList<QRadioButton *> m_botoes;
};

/// The description of one entity lookup: everything in which the lookups differ.
namespace Pesquisa {

enum class Tipo { Inteiro, Texto, Real };
enum class Layout { Largo, Compacto };

/// A public result: taken from `coluna` of the current row when a row is taken.
struct Resultado
{
    QString nome;
    QString coluna; ///< empty: the dialog fills the field itself (aoTomarRegistro)
    Tipo tipo;
};

/// A grid column; the width in characters.
struct Coluna
{
    QString campo;
    int largura;
    QString titulo = {};  ///< empty: TituloDaColuna
    QString formato = {}; ///< number display format ("###,###,##0.00")
};

/// One item of the radio group: its caption and the column typing searches.
struct ItemBusca
{
    QString rotulo;
    QString coluna;
};

/// A read-only information box above the grid, rewritten whenever the current row changes.
struct Caixa
{
    QString nome;   ///< "EdNomBan"
    QString rotulo; ///< "Banco :"
    std::function<QString(Query &)> texto;
};

class Dialogo;

/// The caption of a grid column that the description leaves without one, read from the
/// column's name: the lookup's own name and code are "Nome" and "Código"; a name or code of
/// another table is that table's caption ("NomGru" in an item list: "Grupo"); "ApeCli":
/// "Apelido"; "CgcCpf": "CNPJ/CPF"; "SigUfe": "UF". `tabela` is the lookup's table ("EstGru").
QString TituloDaColuna(const QString &campo, const QString &tabela);

struct Descricao
{
    QString classe;   ///< "TfmPsqCli"
    QString entidade; ///< "Cli": names the grid grCli and the data source DsCli
    QString tabela;   ///< the query's name, "FinCli"
    QString titulo;
    QString dicaEnter;
    QString dicaSair = QStringLiteral("ESC-Sair");
    QString legenda = QStringLiteral("Quarvel"); ///< window caption
    Layout layout = Layout::Largo;
    QSize tamanho;
    QString sql;
    /// The column that identifies a row (the code result, "CodCli"): set, the list is read in
    /// pages in the order of the statement's ORDER BY, which must name plain columns of the
    /// result, each column named once. Empty: every row is read at open.
    QString chave = {};
    bool abreNaCriacao = false;
    bool abreAoMostrar = false; ///< opens the list on show when the caller left it closed
    QList<ItemBusca> busca;     ///< one item: no radio group
    int buscaPadrao = 0;
    int colunasRadio = 3;
    bool radioDepoisDaGrade = false; ///< tab order: search box, grid, radio group
    QList<Coluna> colunas;
    QStringList ocultas; ///< columns the statement must deliver besides the grid's and the results'
    QList<Resultado> resultados;
    QList<Caixa> caixas;
    int caixasPorLinha = 1;
    bool pintaFundo = true;
    /// The dialog paints the focus colours itself: a key or mouse button released over the
    /// search box paints it in the info-background colour and the grid light blue; over the
    /// grid, the other way round.
    bool coresDeFocoEmuladas = false;
    bool dicas = true;
    /// Runs after the stored list has been opened (the form's create handler).
    std::function<void(Dialogo &)> aoCriar;
};

/// The lookup dialog that every entity lookup is: a title strip (with the radio group of the
/// searched columns when there are several), optional information boxes, the read-only grid
/// of the query, the search box and the two hint labels, over the painted background.
///
/// Typing in the search box moves the list, once the person pauses, to the first row (in the
/// statement's order) whose searched column begins with the text; the statement never runs
/// again while typing. Enter (from any control) or a double-click on the grid takes the
/// current row: the result fields are filled from it and the dialog closes. Esc or the close
/// box close it leaving them as they were created: 0 and empty text. Page Up and Page Down
/// move 10 rows from any control; Home, End and the arrows move the list from any control
/// but the grid (which moves by itself).
///
/// Caller: create it, optionally close its query, set parameters or the statement and open
/// it, run it (Executa), test the code field and read the result fields, then delete it.
class Dialogo : public QDialog
{
    Q_OBJECT
public:
    /// Rows read at a time by lists with a key column.
    static constexpr int kLinhasPorPagina = 100;

    Dialogo(const Descricao &descricao, QWidget *owner = nullptr);
    ~Dialogo() override;

    const Descricao &descricao() const { return m_descricao; }
    /// The login this search works for: its owner form's, else the session's.
    const ContextoLogin &contexto() const { return m_contexto; }
    /// The same with the restricted company mode read again. Throws DbError.
    const ContextoLogin &contextoComModo();

    /// Shows the dialog modally through the modal runner.
    int Executa();

    /// A result field by its name ("CodCli"): 0 or empty until a row is taken.
    QVariant resultado(const QString &nome) const;
    qint64 inteiro(const QString &nome) const { return resultado(nome).toLongLong(); }
    QString texto(const QString &nome) const { return resultado(nome).toString(); }
    /// Rates: double, as the stored NUMERIC reaches the dataset layer.
    double real(const QString &nome) const { return resultado(nome).toDouble(); }
    /// Names of the result fields in declared order.
    QStringList nomesResultados() const;
    /// True once a row has been taken (for callers that do not test a code field).
    bool registroTomado() const { return m_tomado; }

    /// The column typing searches now (the chosen radio item, or the only one).
    QString colunaBusca() const;
    /// Runs the search for the search box's text now (a pending pause is dropped).
    void Pesquisa();
    /// Copies the result columns of the current row into the result fields and closes.
    void TomaRegistro();

    /// Replaces the statement and opens it (the caller's step, in one call).
    void AbreCom(const QString &sql);

    // Components, named as the forms name them (objectName carries the same name).
    CabecalhoDegrade *PaintBox = nullptr;
    QFrame *pnTitulo = nullptr;
    QLabel *lbTitulo = nullptr;
    GrupoRadio *rgBusca = nullptr; ///< null when the dialog searches one column
    QList<QLineEdit *> caixas;     ///< information boxes in declared order
    ThGrid *grade = nullptr;       ///< "gr" + entity
    TdxColorEdit *Edpesquisa = nullptr;
    QLabel *lbEnter = nullptr;
    QLabel *lbSair = nullptr;
    Query *consulta = nullptr;     ///< named after its table
    DataSource *ds = nullptr;      ///< "Ds" + entity

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *e) override;
    void showEvent(QShowEvent *e) override;
    /// Runs after the information boxes whenever the current row (or the whole list) changes.
    virtual void linhaMudou() {}
    /// Runs when a row is taken, after the result fields were copied from it and before closing.
    virtual void aoTomarRegistro(bool temLinha) { Q_UNUSED(temLinha); }
    /// Sets a result field that no column of the row gives.
    void defineResultado(const QString &nome, const QVariant &valor) { m_resultados.insert(nome, valor); }

private:
    friend class ::VinculoCaixas;
    /// The form's key handling; true when the key was used up (the dialog closed).
    bool FormKeyDown(QKeyEvent *e);
    void EdpesquisaChange();
    void atualizaCaixas();
    void verificaColunas();
    void monta();

    Descricao m_descricao;
    ContextoLogin m_contexto;
    QHash<QString, QVariant> m_resultados;
    bool m_tomado = false;
    QTimer *m_pausa = nullptr;
    VinculoCaixas *m_vinculo = nullptr;
    QList<QWidget *> m_filtrados;
};

} // namespace Pesquisa

using TfmPesquisaEntidade = Pesquisa::Dialogo;
