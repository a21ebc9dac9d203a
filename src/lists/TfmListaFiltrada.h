#pragma once

#include "platform/widgets/Application.h"

#include <functional>
#include <utility>

#include <QDate>
#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QString>
#include <QStringList>

#include "frame/TfmPadrao.h"
#include "lists/FiltroEmpresa.h"
#include "lists/ListaDeclarada.h"
#include "platform/db/Decimal.h"
#include "platform/db/FiltroLista.h"

class DataLink;
class DataSource;
class DateEdit;
class DbGrid;
class QButtonGroup;
class QCheckBox;
class QFrame;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class Query;

/// Base of the filtered lists: a filter area whose controls are declared one call each (number
/// boxes that take digits only, code boxes with their name and lookups, state lists, option
/// groups), the list read a page at a time, the panels that correct the current row (opened by
/// Space on their grid, asked about and written when the focus leaves them, dropped by Esc),
/// and the printing and export of the list, reached from the list's pop-up menu.
///
/// A list is declared once, as a table (ListaDeclarada: its filters with their boxes, its grid
/// columns, its statement), by a repository beside the form, which also builds its statements
/// from a FiltroLista and the login context (whose restricted company mode is read when the list
/// opens). The base builds the filter area and the grid's columns from the table, takes each
/// filter's value from its box and refuses a value that does not read on that box.
class TfmListaFiltrada : public TfmPadrao
{
    Q_OBJECT
public:
    explicit TfmListaFiltrada(QWidget *parent = nullptr);
    ~TfmListaFiltrada() override;

    /// Rows read at a time by the list.
    static constexpr int kPagina = 100;

    /// The list as a report in the preview (every row, as the grid shows them).
    void ImprimeLista();
    /// The list written to a file: HTML, .xlsx or XML by the name's extension (.htm, .html,
    /// .xlsx, .xml). Asks for the name when none is given; false when nothing was written.
    bool ExportaLista(const QString &arquivo = {});
    /// The grid that is printed and exported.
    DbGrid *gradeLista() const { return m_grade; }

    /// The grid's columns as the declaration gives them (titles, widths in characters), and
    /// their display formats on the list's query.
    static void colunasDeclaradas(const ListaDeclarada &declarada, DbGrid *grade, Query *lista);

    using Entidade = EntidadeFiltro;
    struct CampoCodigo
    {
        QLineEdit *codigo = nullptr;
        QLineEdit *nome = nullptr;
        QPushButton *botao = nullptr;
    };

protected:
    // --- the list declared as a table
    /// Builds every filter box of `lista` in a filter area ("Informações para Pesquisa") a row at
    /// a time (PosicaoFiltro), and keeps the declaration for the boxes' values. Answers the area;
    /// `grade` gets its grid layout, for the form's option groups and buttons.
    QGroupBox *montaFiltros(const ListaDeclarada &lista, QGridLayout **grade = nullptr);
    /// The box of a declared filter (the code box of a code filter); null for an unknown name.
    QWidget *caixa(const QString &nome) const;
    template <class T> T *caixa(const QString &nome) const { return qobject_cast<T *>(caixa(nome)); }
    /// Puts the boxes of declared filters where the form keeps them: pairs of a filter's name
    /// and the form's pointer ("NUMRES", EdPsqNumRes, "UFEFAT", EdPsqUfeFat, ...).
    template <class T, class... Resto> void ligaCaixas(const char *nome, T *&membro, Resto &&...resto) const
    {
        membro = caixa<T>(QString::fromLatin1(nome));
        if constexpr (sizeof...(resto) > 0)
            ligaCaixas(std::forward<Resto>(resto)...);
    }
    /// The code, name and button of a declared code filter.
    CampoCodigo codigoDoFiltro(const QString &nome) const;
    /// The same, put where the form keeps them.
    void codigoDoFiltro(const QString &nome, QLineEdit *&codigo, QLineEdit *&caixaNome, QPushButton *&botao) const;
    /// The client code box `codigo` searches only the clients the logged user may see: F1 and
    /// its button the keyed "Iniciais" search, F2 the "Inteligente" one, restricted by the
    /// user's seller, group and attendant (PesquisaFiltro::clienteDoUsuario).
    void clienteDoUsuario(QLineEdit *codigo) { m_clientesDoUsuario.append(codigo); }
    /// What every declared filter's box holds, by filter name.
    ValoresFiltro valoresDasCaixas() const;
    /// Each declared filter of `f` takes its box's value; one that does not read is refused on
    /// its box (the message, then the focus there). Ends the handler then.
    void defineDasCaixas(FiltroLista &f) const;
    /// A value refused by the list's repository (FiltroLista::ValorInvalido): its message, then
    /// the focus on the declared filter's box. Ends the handler.
    [[noreturn]] void recusaNaCaixa(const FiltroLista::ValorInvalido &v) const;

    // --- the filter area
    /// A filter value that does not read: its message, then the focus on the box that holds it
    /// (boxes by filter name), to be corrected there. Ends the handler.
    [[noreturn]] static void RecusaFiltro(const FiltroLista::ValorInvalido &v, const QHash<QString, QWidget *> &caixas);
    /// Each filter takes the value of its box (a text box trimmed, a list's text trimmed, a date as
    /// typed); a value that does not read is refused on its box (RecusaFiltro).
    static void DefineDasCaixas(FiltroLista &f, const QList<QPair<QString, QWidget *>> &caixas);
    /// "Informações para Pesquisa": the group box and the grid layout of the filter controls.
    QGroupBox *areaFiltros(QGridLayout **grade);
    /// A box that takes the digits only (Backspace is dropped as well).
    QLineEdit *campoNumero(QWidget *pai, const char *nome);
    QLineEdit *campoTexto(QWidget *pai, const char *nome, bool somenteLeitura = false);
    /// A date typed as dd/mm/yyyy.
    QLineEdit *campoData(QWidget *pai, const char *nome);
    /// A date box with its calendar.
    DateEdit *caixaData(QWidget *pai, const char *nome);
    /// Blank and the 27 state codes.
    QComboBox *campoEstado(QWidget *pai, const char *nome);
    /// A code box (digits only), its read-only name and the button of its lookup. Leaving the
    /// code shows the name (the company's `colunaEmpresa`, NomEmp or ApeEmp); F1 and the button
    /// open the lookup, F2 the contains search of clients and sellers.
    /// The three controls are also put where the form keeps them.
    CampoCodigo campoCodigo(QWidget *pai, Entidade entidade, QLineEdit *&codigo, const char *nomeCodigo, QLineEdit *&nome,
                            const char *nomeNome, QPushButton *&botao, const char *nomeBotao,
                            const QString &colunaEmpresa = QStringLiteral("ApeEmp"), const QString &recusaEmpresa = {});
    /// One row of the filter grid for a code box: its label, the code, the button and the name
    /// over the next three columns; `linha` moves to the next row.
    static void linhaCodigo(QGridLayout *grade, int &linha, const QString &rotulo, const CampoCodigo &campo);
    /// One option of a group: its text, and where the form keeps its button (when it does).
    struct Opcao
    {
        Opcao(const QString &t, QRadioButton **b = nullptr) : texto(t), botao(b) {}
        QString texto;
        QRadioButton **botao;
    };
    /// A group of options (one checked, `padrao`) in its own titled box, laid out in a row or a
    /// column; the option ids are their positions.
    QButtonGroup *grupoOpcoes(QWidget *pai, const QString &titulo, const QList<Opcao> &opcoes, int padrao, const char *nome,
                              QGroupBox **caixa, bool emLinha = true);
    /// Lays the filter controls out a row at a time on the grid of the filter area: the label
    /// in the first column, the controls after it.
    struct LinhasFiltro
    {
        QGridLayout *grade;
        QWidget *pai;
        int linha = 0;
        /// A label and one control.
        void campo(const QString &rotulo, QWidget *controle);
        /// A label, the lower and the upper bound (with "a" between them when `comA`).
        void faixa(const QString &rotulo, QWidget *de, QWidget *ate, bool comA = false);
        /// A label, the code with its lookup button, the name over `colunasNome` columns.
        void codigo(const QString &rotulo, const CampoCodigo &c, int colunasNome = 1);
    };
    /// A status label under the list.
    QLabel *rotuloStatus(QHBoxLayout *linha, const char *nome);

    // --- the items of the note under the list
    /// The items query of a note list: CODITE, the item's code shown as "group.subgroup.code"
    /// (blank for a line without a group), and the display formats of its quantity and unit
    /// value ("###,###,##0.0000"), of its rates (`formatoAliquota`) and of its total
    /// ("###,###,##0.00").
    static void preparaItensDaNota(Query &itens, const QStringList &quantidadeEValor, const QStringList &aliquotas,
                                   const QString &total, const QString &formatoAliquota = QStringLiteral("###0"));
    /// The columns of the items grid of the notes that keep their items as FatGe2 does: code,
    /// description, quantity, unit value, IPI, ICMS, total, and the item's sequence when asked.
    static void colunasItensNota(DbGrid *grade, bool comSequencia = false);

    /// The editor a list opened, brought forward (restored, raised and activated, in its MDI
    /// window when it has one); false when there is none.
    static bool trazAFrente(QWidget *formulario);

    // --- the panels' controls
    /// A panel that corrects the current row: a framed row of controls, each after its label
    /// (an empty label: the control alone). The form places it under its grids.
    QFrame *painelCorrecao(const char *nome, const QList<QPair<QString, QWidget *>> &campos);
    /// "Documento Conferido ?", the check box of the note-data panels (EdFlgSin).
    QCheckBox *caixaDocumentoConferido();
    /// The panel "Aliquota de ICMS :" (pnImpostos) and its whole-number rate box `nomeCampo`.
    QFrame *painelAliquotaIcms(const char *nomeCampo, QLineEdit *&campo);
    /// Empties the boxes, chooses the blank state and clears the dates.
    static void limpa(const QList<QWidget *> &campos);
    /// The date typed in `caixa` as dd/mm/yyyy: none when it holds no digit; a date that does not
    /// exist is refused on the box ("Data Inválida."), which ends the handler.
    static QDate dataDigitada(const QLineEdit *caixa);
    /// The amount typed in `caixa`: 0 when blank; one that does not read is refused on the box
    /// ("Valor Inválido."), which ends the handler.
    static Decimal valorDigitado(const QLineEdit *caixa);

    // --- the frame of a list form
    /// The form's column of controls, the gradient band on top.
    QVBoxLayout *colunaDaLista();
    /// "&Selecionar": the form's default button, made in `pai`.
    QPushButton *botaoSelecionar(QWidget *pai);
    /// A button of the row of actions (reached by their function keys, out of the focus chain).
    struct Acao
    {
        QPushButton **botao;
        QString texto;
        const char *nome;
    };
    /// The row of actions under the filters, left to right.
    void linhaDeAcoes(QVBoxLayout *coluna, const QList<Acao> &acoes);
    /// The list's grid in `coluna` (the larger share of the height): the declared columns, rows
    /// read only; it becomes the list the base reads in pages, prints and exports (defineLista).
    DbGrid *gradeDaLista(QVBoxLayout *coluna, const char *nome, DataSource *fonte, const ListaDeclarada &declarada,
                         Query *lista);
    /// The grid of the current row's items in `coluna` (the smaller share), rows read only; the
    /// form gives its columns.
    DbGrid *gradeDeItens(QVBoxLayout *coluna, const char *nome, DataSource *fonte);

    // --- the list
    /// The list that the base reads in pages, prints and exports, and its grid.
    void defineLista(Query *lista, DbGrid *grade, const QString &titulo);
    /// Runs `mudou` whenever the current row of `fonte` or its values change (the status
    /// labels under a list).
    void acompanhaLinha(DataSource *fonte, std::function<void()> mudou);

    // --- the panels that correct the current row
    /// Space on `grade` runs `abre`; leaving the panel for another control of this form runs
    /// `sai` (which normally calls SaiDoPainel).
    void registraPainel(QWidget *painel, QWidget *primeiro, DbGrid *grade, std::function<void()> abre,
                        std::function<void()> sai);
    /// Whether Space may open a panel on the current row of `q`: no panel open, a row with a
    /// company code above 0, and the login not in the restricted company mode.
    bool podeAbrirPainel(const Query &q);
    /// Shows the panel and focuses its first control.
    void mostraPainel(QWidget *painel);
    /// Leaving a panel: asks `pergunta` ("S": Ok / Cancela). Cancela returns to its first
    /// control; Ok runs `grava`, then hides the panel and focuses its grid. A failed write
    /// leaves the panel open with what was typed, the focus on its first control, and passes
    /// the error on.
    void SaiDoPainel(QWidget *painel, const QString &pergunta, const std::function<void()> &grava);
    bool painelAberto() const;
    /// Esc: hides an open panel without asking or writing, the focus back on its grid; false
    /// when no panel was open.
    bool fechaPainelAberto();

    bool eventFilter(QObject *o, QEvent *e) override;

private:
    struct Painel
    {
        QWidget *painel;
        QWidget *primeiro;
        DbGrid *grade;
        std::function<void()> abre;
        std::function<void()> sai;
    };
    const Painel *painelDe(const QWidget *painel) const;
    void focoMudou(QWidget *antes, QWidget *agora);
    void escondePainel(const Painel &p);
    void codigoTecla(QLineEdit *codigo, int tecla);
    /// A value typed in the box of the direct search `nome` empties the other filters' boxes
    /// (ListaDeclarada::buscaDireta).
    void buscaDireta(const QString &nome);

    struct Codigo
    {
        Entidade entidade;
        CampoCodigo campos;
    };
    ListaDeclarada m_declarada;
    QHash<QString, QWidget *> m_caixas;
    QHash<QString, CampoCodigo> m_camposCodigo;
    QList<QLineEdit *> m_numeros;
    QList<Codigo> m_codigos;
    QList<QLineEdit *> m_clientesDoUsuario;
    QList<Painel> m_paineis;
    QList<DataLink *> m_acompanha;
    Query *m_lista = nullptr;
    DbGrid *m_grade = nullptr;
    QString m_titulo;
    ConexaoEscopo m_foco;
    bool m_fechandoPainel = false;
    bool m_perguntando = false;
};
