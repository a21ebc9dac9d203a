#pragma once

// The maintenance frame of the fiscal rule tables: a search page with its result grid, an edit
// page, the navigator with the user's rights, the key boxes locked on stored rows, the guarded
// save, delete and deactivation refused while the row is in use, and the printed listing. Each
// rule table declares itself (DeclaracaoRegra) and adds only its own boxes and checks.

#include <functional>

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "frame/TfmPadrao.h"
#include "platform/report/Report.h"
#include "platform/widgets/QueryModel.h"

class DataSource;
class LookupCombo;
class PickEdit;
class Query;
class ThDBEdit;
class QBoxLayout;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QTableView;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QVBoxLayout;
class ThDBNavigator;
class ThGrid;

namespace regras {

/// One order of " Exibido Por ".
struct OrdemRegra
{
    QString titulo;
    QString colunas; ///< the ORDER BY columns
};

/// A column of the printed listing.
struct ColunaListagem
{
    QString campo;
    QString titulo;
    double largura = 20;    ///< millimetres
    QString formato;        ///< numbers: "###,###,##0.00"
    bool direita = false;   ///< right-aligned (numbers, codes)
};

/// A labelled value of a listing printed as a block per row (millimetres inside the block).
struct CampoBloco
{
    QString titulo;
    QString campo;
    double x = 0;
    double y = 0;
    double largura = 40;   ///< of the value, after its caption
    double larguraTitulo = 45;
    QString formato;
};

/// What uses a row: statements that list the users (one text column each) with the row's
/// key as bound parameters (:COD, :TIP), and the refusals' texts and titles: `texto` and
/// `titulo` when "Ativo" is cleared, `textoExclusao` and `tituloExclusao` when the row is deleted
/// (empty: the same as the other).
struct UsoRegra
{
    QStringList consultas;
    QString texto;
    QString titulo;
    QString textoExclusao;
    QString tituloExclusao;
};

/// A rule table as its window shows it.
struct DeclaracaoRegra
{
    QString tabela;
    QString chave;           ///< key columns joined by ";" (the row's write and read-back key)
    QString colunaCodigo;
    QString colunaTipo;
    QString colunaDescricao;
    QString tituloPesquisa;  ///< "Informações para Pesquisa"
    QString tituloGrade;     ///< "Regras Selecionadas"
    QStringList tipos;       ///< operation types of the search, the last one "Todos"
    bool temStatus = true;   ///< "Ativo" box, status filter, deactivation test
    bool statusNuloAtivo = true; ///< a null FLGATIVO counts as active
    bool testaDireitoInclusao = true;
    QList<OrdemRegra> ordens;
    QList<QueryModel::Column> grade;
    QString tituloListagem;  ///< empty: no listing
    PageSetup pagina;
    QList<ColunaListagem> listagem;
    /// Instead of one line of columns, each row printed as a block of captions and values.
    QList<CampoBloco> bloco;
    UsoRegra uso;
    /// The code searched by its beginning (or part, "Inteligente") instead of whole.
    bool codigoPorPrefixo = false;
    /// A further search list over one column (empty: none), its first item empty.
    QString colunaClassificacao;
    QStringList classificacoes;
};

/// The search boxes of the search page.
struct FiltroRegra
{
    QString codigo;
    QString descricao;
    QString tipo;       ///< "" or "Todos": every type
    QString status;     ///< "", "Ativo", "Inativo"
    int ordem = 0;
    bool inteligente = false; ///< contains instead of begins with
    QString classificacao;    ///< "": any
};

/// A statement and its bound values.
struct Consulta
{
    QString sql;
    QVariantMap parametros;
};

/// The search statement of a rule table: every typed value bound, the LIKE patterns with their
/// wildcards escaped ("\"), the status compared as the table keeps it.
Consulta MontaPesquisa(const DeclaracaoRegra &d, const FiltroRegra &f);
/// A LIKE pattern that matches `texto` literally ("%" and "_" escaped with "\").
QString EscapaLike(const QString &texto);

/// What uses a row: one line per user found (empty when none).
QStringList UsosDaRegra(const UsoRegra &uso, const QVariant &codigo, const QVariant &tipo);

/// The regime code of the company type text (the new rule's preset): 2 "SIMPLES NACIONAL -
/// EXEESSO DE SUBLIMITE DE RECEITA BRUTA", 1 "SIMPLES NACIONAL", 3 "REGIME NORMAL" or "NORMAL";
/// 0 for any other text.
int RegimeDoTipoEmpresa(const QString &tipEmp);

/// The name of a state (GerUfe.NOMUFE); empty for an empty or unknown code.
QString NomeDoEstado(const QString &sigla);

/// The frame. A member declares its table, builds its boxes on pnEdicao (in its constructor,
/// after the base's), and overrides the hooks it needs.
class TfmManRegra : public TfmPadrao
{
    Q_OBJECT
public:
    TfmManRegra(const DeclaracaoRegra &declaracao, QWidget *parent = nullptr);

    const DeclaracaoRegra &declaracao() const { return m_decl; }

    QTabWidget *pcPaginas;
    QWidget *tsVisualizar;
    QWidget *tsIdentificacao;
    QLineEdit *EdPsqCodigo;
    QLineEdit *EdPsqDescricao;
    QComboBox *CbPsqTipo;
    QComboBox *CbPsqStatus;
    QComboBox *CbPsqClassificacao = nullptr;
    QButtonGroup *rgOrdem;
    QButtonGroup *rgBusca;
    QPushButton *btSelecionar;
    ThGrid *grRegras;
    QWidget *pnEdicao;       ///< the member's boxes
    QGridLayout *lyEdicao;   ///< label / box pairs before any group, two per line
    QCheckBox *ChAtivo = nullptr;
    ThDBNavigator *navRegras;
    Query *QuRegras;
    DataSource *dsRegras;

    /// "&Selecionar".
    void btSelecionarClick();
    /// The listing as printed (the navigator's print button shows it in the preview).
    ReportDocument documentoListagem();

protected:
    /// The window opens on "&Visualizar" with the code search box focused.
    void showEvent(QShowEvent *e) override;
    /// A labelled box on the edit page, on the next free place of the open group (or of the page
    /// before any group), in the order Tab walks; `linhaInteira`: alone on its line, as wide as
    /// the line. A box without a label (a check box that names itself) takes the label's place too.
    QWidget *adiciona(const QString &rotulo, QWidget *caixa, bool linhaInteira = false);
    /// Where a group goes: on a new band of the page, under those before, or beside the last one.
    enum class PosicaoGrupo { Abaixo, AoLado };
    /// Opens a group box titled `titulo` (no title: a plain frame) on the edit page: the boxes
    /// added next go into it, `pares` label / box pairs per line, until the next group. Groups
    /// side by side share the band's height.
    QGroupBox *grupo(const QString &titulo, int pares = 2, PosicaoGrupo posicao = PosicaoGrupo::Abaixo);
    /// A code box and what goes with it (the code's name, its list) as one box of the page;
    /// the focus goes to the code box.
    static QWidget *lado(QWidget *codigo, QWidget *outro);
    /// A bound upper-case box.
    ThDBEdit *caixa(const char *nome, const QString &campo, int largura = 0);
    /// A bound pick list of fixed values.
    PickEdit *lista(const char *nome, const QString &campo, const QStringList &valores);
    /// A bound list of codes read from the database (its key column and the columns shown);
    /// recarrega() reads it again with new parameters.
    LookupCombo *codigos(const char *nome, const QString &campo, const QString &sql, const QString &chave,
                               const QString &colunas);
    static void recarrega(LookupCombo *lista, const QVariantMap &parametros = {});
    /// Boxes of the key: disabled (bold) on a stored row, enabled on a new one.
    void defineCaixasChave(const QList<QWidget *> &caixas) { m_caixasChave = caixas; }

    // --- hooks
    /// Defaults of a new row (after the insert right test).
    virtual void novoRegistro(Query &q) { Q_UNUSED(q); }
    /// Checks before the save; refuse with ErroNoCampo or a message and the silent abort.
    virtual void validaRegistro(Query &q) { Q_UNUSED(q); }
    /// Writes that go in the save's transaction before the row itself.
    virtual void antesDeGravar(Query &q) { Q_UNUSED(q); }
    /// After the save was written (replication and the like).
    virtual void aposGravar(Query &q) { Q_UNUSED(q); }
    /// The current row changed while browsing.
    virtual void registroMudou() {}
    /// The users of the current row (the declaration's statements by its code and type).
    virtual QStringList usosDoRegistro();

    /// "Ativo" cleared on a stored row in use: the users go to the clipboard, the box is ticked
    /// again; false then.
    bool podeInativar();

    /// The columns, those declared without a width as wide as their captions.
    static QList<QueryModel::Column> colunasPeloTitulo(const QTableView *grade, QList<QueryModel::Column> colunas);

private:
    void montaTela();
    void travaChaves();
    void focaPrimeiraCaixa();
    void salva();
    void imprime();
    void ChAtivoClick(bool marcado);

    void novaGrade(QGridLayout *grade, int pares);

    DeclaracaoRegra m_decl;
    QList<QWidget *> m_caixasChave;
    bool m_mostrada = false;
    QVBoxLayout *m_pagina = nullptr;   ///< the bands of the edit page
    QBoxLayout *m_faixa = nullptr;     ///< the band of the last group
    QGridLayout *m_grade = nullptr;    ///< where adiciona() places its pairs
    int m_pares = 2;
    int m_linha = 0;
    int m_coluna = 0;
    QList<QWidget *> m_ordemTab;       ///< what adiciona() placed that takes the focus, in order
};

} // namespace regras
