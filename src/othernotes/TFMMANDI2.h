#pragma once

// "Entradas de DI": the import declarations of one item of an other-type NF-e and the additions
// of each declaration. Each declaration or addition is written as it is concluded or removed,
// in its own transaction (outras::DeclaracoesImportacao); a write that fails is shown and the
// grids show only what is stored. The last declaration concluded is kept by the entry form
// (`ultimaDi`), so the next new one, of any item, starts with its values.

#include <QList>
#include <QVariantMap>

#include "frame/TfmPadrao.h"

class DateEdit;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class TFMMANDI2 : public TfmShowPadrao
{
    Q_OBJECT
public:
    /// `item`: the entry form's current item (ID_FATGE2, CODGRU, CODSUB, CODPRO);
    /// `ultimaDi`: the entry form's last declaration (read for a new one, written on each store).
    TFMMANDI2(QWidget *parent, const QVariantMap &item, QVariantMap *ultimaDi);

    /// Keeps the origin and shows the dialog modally.
    int MostraDI(const QString &tabOrigem, const QString &idItemOrigem);

    enum class Estado { Consulta, Inclusao, Edicao };
    Estado estadoDi() const { return m_estadoDi; }
    Estado estadoAdicao() const { return m_estadoAd; }
    /// The declaration panel is in front (the item had none when the dialog opened, or an
    /// addition is being typed); behind once a declaration is concluded or the edits cancelled.
    bool declaracaoEmFrente() const { return m_declaracaoNaFrente; }
    const QList<QVariantMap> &declaracoes() const { return m_declaracoes; }
    const QList<QVariantMap> &adicoes() const { return m_adicoes; }

    QFrame *Panel1 = nullptr;
    QLabel *lbItem = nullptr;
    QPushButton *bDiIncluir = nullptr, *bDiConcluir = nullptr, *bDiCancelar = nullptr, *bDiRemover = nullptr;
    QLineEdit *edNumDI = nullptr;
    DateEdit *edDataDi = nullptr;
    QLineEdit *edLocalDesemb = nullptr;
    QComboBox *edUFDesemb = nullptr;
    DateEdit *edDataDesemb = nullptr;
    QLineEdit *edCodExport = nullptr;
    QComboBox *cbTransporte = nullptr, *cbIntermedio = nullptr, *cbUfTerceiro = nullptr;
    QLineEdit *edCnpj = nullptr, *edAfrmm = nullptr;
    QTableWidget *DBGrid1 = nullptr;
    QPushButton *bIteIncluir = nullptr, *bIteConcluir = nullptr, *bIteCancelar = nullptr, *bIteRemover = nullptr;
    QLineEdit *edSeqAdicao = nullptr, *edCodFabricante = nullptr, *edVlDesconto = nullptr, *edQtd = nullptr,
              *edNumAdicao = nullptr;
    QTableWidget *DBGrid2 = nullptr;
    QPushButton *bContinuar = nullptr;

    void bDiIncluirClick();
    void bDiConcluirClick();
    void bCancelarClick();
    void bDiRemoverClick();
    void bIteIncluirClick();
    void bIteConcluirClick();
    void bIteRemoverClick();

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void relistaDeclaracoes(int idAtual);
    void relistaAdicoes(int idAtual);
    void declaracaoEscolhida(int linha);
    void mostraDeclaracao();
    void mostraAdicao();
    void leDeclaracao();
    void leAdicao();
    void estados();
    void editaDeclaracao();
    bool concluiDeclaracao();
    bool concluiAdicao();
    bool confirma(const QString &titulo, const QString &texto, bool pergunta);
    void aviso(const QString &titulo, const QString &texto);
    int idDiAtual() const;
    void declaracaoNaFrente(bool frente);

    QVariantMap m_item;
    QVariantMap *m_ultimaDi;
    QString m_tabOrigem = QStringLiteral("FATGE2");
    QString m_idItemOrigem;
    QList<QVariantMap> m_declaracoes;
    QList<QVariantMap> m_adicoes;
    QVariantMap m_di;
    QVariantMap m_adicao;
    Estado m_estadoDi = Estado::Consulta;
    Estado m_estadoAd = Estado::Consulta;
    bool m_mostrando = false;
    bool m_declaracaoNaFrente = false;
};
