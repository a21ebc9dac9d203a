#pragma once

#include "platform/widgets/Application.h"

#include <QList>
#include <QPointer>
#include <QString>

#include "frame/TfmPadrao.h"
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
class QPushButton;
class PainelItensOutraNota;
class Query;
class TfmManGer;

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

    // Totals (Panel4): the values shown, and the edits opened to fix them.
    QFrame *Panel4 = nullptr;
    QList<QLineEdit *> totais;
    QLineEdit *total(const QString &coluna) const;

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

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void changeEvent(QEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void focoMudou(QWidget *antes, QWidget *agora);
    void saiuDe(QWidget *antes, QWidget *agora);
    bool voltouAtras(QWidget *campo, QWidget *agora) const;
    void mostraCabecalho();
    void mostraTotais();
    void habilitaCabecalho(bool novo);
    void travaCabecalho();
    void preencheNomes();
    void gravaCampo(const QString &coluna, const QVariant &valor);
    void aplicaCliente(int codCli, const QString &nome, const QString &uf, int codVen, const QString &cgc);

    VarianteNota m_variante;
    QPointer<TfmManGer> m_lista;
    QList<QWidget *> m_ordem; ///< the header's controls in entry order
    QString m_ultimaTecla;
    bool m_mostrado = false;
    bool m_recusando = false;
    int m_silencio = 0;
    bool m_totaisAbertos = false;
    ConexaoEscopo m_foco;
};
