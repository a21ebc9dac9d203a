#pragma once

#include <optional>

#include "platform/widgets/Application.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include "frame/TfmPadrao.h"
#include "notebase/SaidaFoco.h"
#include "notes/ChaveNota.h"
#include "notes/TipoNota.h"

class DataSource;
class DateEdit;
class PickEdit;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QPushButton;
class PainelItensOutraNota;
class Query;
class TfmManGer;
namespace outras {
struct Recusa;
}

/// "Outros Tipos de Notas Fiscais": the entry form of an other-type note, paper or NF-e (one
/// class, the variant's differences in a table), opened by its browser. This form keeps the
/// header (FatGer) and its totals: a new note's header is checked, stored with its insert tag
/// and read again under the number the database gave it, and the browser narrows to it; a note
/// "Nao Concluido" opens with only its issue date and freight open; an issued or cancelled one
/// is refused. The items are entered in the area `AreaItens` below the totals.
class TfmManNge : public TfmPadrao
{
    Q_OBJECT
public:
    TfmManNge(TfmManGer *lista, VarianteNota variante);

    VarianteNota variante() const { return m_variante; }
    TfmManGer *lista() const { return m_lista.data(); }

    Query *FatGer = nullptr;
    DataSource *DsGer = nullptr;

    // States the other steps read.
    QString SelecionaItem = QStringLiteral("N");
    QString NotaNaoEditavel = QStringLiteral("N");
    /// "S" once the note was issued (the issue step sets it), or when a refused note closes.
    QString NotaEmitida = QStringLiteral("N");
    int QtdAliqUF = 0;
    QString ModPfaNota; ///< NF-e: the mode of the note's billing pattern

    // Header (Panel1), in entry order.
    QFrame *Panel1 = nullptr;
    QLineEdit *EdNumGer = nullptr;
    PickEdit *EdTipPfa = nullptr;
    QLineEdit *EdCodEmp = nullptr;
    QLabel *pnApeEmp = nullptr;
    DateEdit *EdDteFat = nullptr;
    QLineEdit *EdCodCli = nullptr;
    QLabel *pnNomCli = nullptr;
    QLabel *pnUfeGer = nullptr;
    QLabel *pnCgcCli = nullptr;
    QLineEdit *EdCodVen = nullptr;
    QLabel *pnNomVen = nullptr;
    QComboBox *EdFrtGer = nullptr; ///< paper: "CIF"/"FOB" (FRTGER); NF-e: the freight modes (ID_FRETE)
    QLineEdit *EdCodPfa = nullptr;
    QLabel *pnNomPfa = nullptr;
    QLabel *pnModPfa = nullptr; ///< NF-e: the pattern's mode
    QPushButton *bpsqEmp = nullptr;
    QPushButton *bpsqCli = nullptr;
    QPushButton *bpsqVen = nullptr;
    QPushButton *bpsqPfa = nullptr;
    QLabel *LbText = nullptr;

    // Totals (Panel4): the values shown, and the edits opened to fix them. The paper twin opens
    // its shown values for typing; the NF-e twin has two pages, "Valor Calculado" (every value,
    // shown) and "Fixar Valor" (the ten that may be fixed), shown only while they are typed.
    QFrame *Panel4 = nullptr;
    QList<QLineEdit *> totais;
    QLineEdit *total(const QString &coluna) const;
    QTabWidget *PageControl1 = nullptr;
    QWidget *tsCalculado = nullptr;
    QWidget *tsFixar = nullptr;
    QList<QLineEdit *> fixar;
    /// The NF-e twin's edit of a total on "Fixar Valor"; null when none.
    QLineEdit *fixo(const QString &coluna) const;

    /// Where the items are entered (the item panel and grid are hosted here).
    QGroupBox *AreaItens = nullptr;
    PainelItensOutraNota *Itens = nullptr;

    // Handlers.
    void FormShow();
    void FormActivate();
    void FatGerNewRecord();
    void EdCodEmpExit();
    void EdCodCliExit();
    void EdCodVenExit();
    void EdCodPfaExit();
    void Panel1Exit();
    /// Opens the totals for typing (the items' F5).
    void AbreTotais();
    void Panel4Exit();
    /// Esc on the open totals: what was typed is dropped, the stored values shown again.
    void CancelaTotais();
    /// Leaves "Fixar Valor" for "Valor Calculado" (NF-e twin).
    void fechaFixar();
    void bpsqEmpClick();
    void bpsqCliClick();
    void bpsqVenClick();
    void bpsqPfaClick(bool soNaoVendas = false);

    /// The location of the note's billing patterns (by its state and the company's).
    QString LocPfa() const;
    /// The key of the header shown (zeros for a new note not stored yet).
    ChaveNota chave() const;
    /// The issue chain came back with the note issued: the form starts a new note.
    void NovaNotaAposEmissao();

    // NF-e: import declarations, referenced documents and the workbook import
    // (TfmManNgeDeclaracoes.cpp).
    /// F12 asks for the items' import declarations (the pattern's mode, or an item whose
    /// declarations were just asked for, until the header is read again).
    bool ExigeDI = false;
    /// The last declaration stored from this form: a new one starts with its values.
    QVariantMap UltimaDI;
    QPushButton *btnRef = nullptr; ///< "Nfe referência"
    /// Recomputes ExigeDI from the header's pattern mode.
    void flagDI();
    /// The declarations of an item (F8 on the grid, and after an item is stored): opened only
    /// for a CFOP "3..." on a note still "Nao Concluido".
    void AbreDI(const QVariantMap &item);
    void btnRefClick();
    /// The checks of F12 before the first step (declarations, then references): the refusal
    /// to show, or none.
    std::optional<outras::Recusa> RecusaContinuacao() const;
    /// Shows the refusal of F12, if any; false when F12 must stop.
    bool ValidaContinuacao();
    /// Ctrl+A in the item class box: items and declarations from a workbook.
    void ImportaPlanilha();
    /// Chooses the workbook (a dialog; tests answer it through the modal runner).
    QString escolhePlanilha();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void changeEvent(QEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void ligaDeclaracoes();
    void focoMudou(QWidget *antes, QWidget *agora);
    void saiuDe(QWidget *antes, QWidget *agora);
    bool voltouAtras(QWidget *campo, QWidget *agora) const;
    void mostraCabecalho();
    void mostraTotais();
    /// The caption of a total's box.
    QString rotuloTotal(const QString &coluna) const;
    void habilitaCabecalho(bool novo);
    void travaCabecalho();
    void preencheNomes();
    void gravaCampo(const QString &coluna, const QVariant &valor);
    void aplicaCliente(int codCli, const QString &nome, const QString &uf, int codVen, const QString &cgc);

    VarianteNota m_variante;
    QPointer<TfmManGer> m_lista;
    QList<QWidget *> m_ordem; ///< the header's controls in entry order
    /// Why the focus last left a box: the typed exit the commercial editor uses.
    SaidaFoco m_saida = SaidaFoco::Nenhuma;
    bool m_mostrado = false;
    bool m_recusando = false;
    int m_silencio = 0;
    bool m_totaisAbertos = false;
    ConexaoEscopo m_foco;
};
