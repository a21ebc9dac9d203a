#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include "frame/TfmPadrao.h"
#include "nfe/CalculoNFe.h"
#include "nfe/CarregaNFe.h"
#include "nfe/DadosNFe.h"
#include "notes/TipoNota.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QTableWidget;
class QTabWidget;

/// The NF-e data editor: everything the NF-e request of one issued note carries (issuer,
/// recipient, transport and volumes, totals, items and their taxes, observation lines), shown
/// in one scrolling window to be corrected before the note is sent ("ALT") or only looked at
/// ("VISU"). It works on a copy of the note; F5 recalculates the copy, F12 writes it back.
class TFrmEditNfe : public TfmShowPadrao
{
    Q_OBJECT
public:
    explicit TFrmEditNfe(QWidget *parent = nullptr);

    QString Origem; ///< the family tag of the note's kind ("FP", "FG", "LF")
    QString Modo;
    /// F5's choice: the last one confirmed in the options dialog.
    nfe::OpcoesCalculo Opcoes;

    /// Loads the note of the kind `tipo` (`numRes`: order number "FP", NUMGER "FG", ID_LOJFAT
    /// "LF"; `data`: order date "FP", note date "FG"; `seqLib`/`seqFat`: the release and
    /// invoicing of "FP") and shows the editor modally until it closes. What differs per kind
    /// (how the note is read, the observation lines' limit, the lots, the referenced documents,
    /// the columns written with a field's own) is the kind's.
    int EditaNFe(int codEmp, const TipoNota &tipo, const QDate &data, const QString &modo, int numRes, int seqLib = 0,
                 int seqFat = 1);
    /// The same by the kind's family tag (TiposNota::daEdicaoNFe); an unknown tag opens the editor
    /// empty.
    int EditaNFe(int codEmp, const QString &origem, const QDate &data, const QString &modo, int numRes, int seqLib = 0,
                 int seqFat = 1);
    /// Loads without showing (EditaNFe's first part); `tipo` null: nothing to load.
    void Carrega(int codEmp, const TipoNota *tipo, const QDate &data, const QString &modo, int numRes, int seqLib = 0,
                 int seqFat = 1);
    void Carrega(int codEmp, const QString &origem, const QDate &data, const QString &modo, int numRes, int seqLib = 0,
                 int seqFat = 1);

    /// The kind of the note loaded (null: none).
    const TipoNota *tipo() const { return m_tipo; }

    const nfe::DadosNFe &dados() const { return m_dados; }
    bool carregada() const { return m_carregada; }
    bool alterada() const { return m_alterada; }

    /// The box of a header field ("NOMCLI") or of an item field ("ITE_QUANTIDADE").
    QWidget *campo(const QString &nome) const { return m_caixas.value(nome); }

    QScrollArea *ScrollBox = nullptr;
    QLineEdit *EdDanfe = nullptr;
    QTableWidget *GridProd = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QPushButton *Button1 = nullptr;   ///< "Referência NFE"
    QPushButton *btnLote = nullptr;   ///< "Informações de Lote"
    QPushButton *btnLoteMed = nullptr; ///< "Informações Lote Med."
    QPushButton *bSalvar = nullptr;
    QPushButton *bCalcular = nullptr;

    void bCalcularClick();
    void bSalvarClick();
    void Button1Click();
    void btnLoteClick();
    void btnLoteMedClick();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    /// Opens with the focus in the first box that may be typed into (any box when looking only).
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void reject() override;

private:
    QWidget *criaCabecalho(const nfe::CampoCabecalho &c, QWidget *pai);
    QWidget *criaItem(const nfe::CampoItem &c, QWidget *pai);
    void mostraCabecalho();
    void mostraItem();
    void mostraGrade();
    void mostraLinhaGrade(int linha);
    void BloqueiaEdicao();
    void abreLotes(bool medicamento);
    bool podeFechar();
    int itemAtual() const;
    void marcaInvalido(QWidget *w, bool invalido, const QString &mensagem = {});
    /// An amount typed into a box is shown again in its field's format ("25" becomes "25,00")
    /// once the box is left; what is no value of the field stays as typed.
    void formataAoSair(QWidget *w);
    /// Brings a refused box forward (its tab, the scroll) and puts the focus in it.
    void levaAoCampo(QWidget *w);

    const TipoNota *m_tipo = nullptr;
    nfe::DadosNFe m_dados;
    nfe::ListasNFe m_listas;
    bool m_carregada = false;
    bool m_alterada = false;
    bool m_mostrando = false; ///< filling the boxes: their signals are not edits
    QHash<QString, QWidget *> m_caixas;
    QHash<QWidget *, QString> m_invalidas; ///< boxes holding what is no value of their field, and why
    QList<QPlainTextEdit *> m_observacoes;  ///< the eight observation boxes
};
