#pragma once

#include <QPointer>

#include "lists/TfmListaFiltrada.h"
#include "returns/TfmManCreDados.h"

class DataSource;
class DbGrid;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class Query;
class TfmManCr1;

/// "Devoluções por Acertos": the credits granted to customers by settlement, searched, opened
/// in their editor (F3, F4), printed (F5, "Credito por Acerto") and deleted (F6). In its remark
/// variant (TfmManObs) the same list keeps the remarks on orders, without print.
class TfmManCre : public TfmListaFiltrada
{
    Q_OBJECT
public:
    explicit TfmManCre(QWidget *parent = nullptr) : TfmManCre(VarianteAcerto::Credito, parent) {}
    TfmManCre(VarianteAcerto variante, QWidget *parent);
    ~TfmManCre() override;

    VarianteAcerto variante() const { return m_variante; }

    QLineEdit *EdPsqNumRes = nullptr;
    QLineEdit *EdPsqCodEmp = nullptr, *EdPsqApeEmp = nullptr;
    QLineEdit *EdPsqCodCli = nullptr, *EdPsqNomCli = nullptr;
    QLineEdit *EdPsqCodVen = nullptr, *EdPsqNomVen = nullptr;
    QPushButton *BbPsqEmp = nullptr, *BbPsqCli = nullptr, *BbPsqVen = nullptr;
    QLineEdit *EdPsqDteCr1 = nullptr, *EdPsqDteCr2 = nullptr;
    QRadioButton *rbCliente = nullptr, *rbVendedor = nullptr, *rbData = nullptr, *rbPedido = nullptr;
    QRadioButton *rbDiferido = nullptr, *rbIndeferido = nullptr, *rbTodos = nullptr;
    QPushButton *bSelecionar = nullptr;
    QPushButton *bEditar = nullptr, *bIncluir = nullptr, *bImprimir = nullptr, *bExcluir = nullptr;
    Query *Lista = nullptr;
    DataSource *DsLista = nullptr;
    DbGrid *grLista = nullptr;
    QLabel *pnNomCli = nullptr, *pnApeVen = nullptr;
    QPlainTextEdit *EdObs = nullptr;
    QLabel *pnDteAtu = nullptr, *pnHreAtu = nullptr, *pnUsuAtu = nullptr;

    FiltroAcertos filtro() const;
    void bSelecionarClick();
    void EdPsqNumResExit();
    /// F3: the current row in the editor.
    void bEditarClick();
    /// F4: a new one in the editor.
    void bIncluirClick();
    /// F5: "Credito por Acerto" of the current credit in the preview.
    void bImprimirClick();
    /// F6: deletes the current row after the question.
    void bExcluirClick();
    /// The open editor (null when none).
    TfmManCr1 *editor() const { return m_editor.data(); }
    ChaveAcerto chaveAtual() const;
    void LinhaMudou();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    /// An open editor comes forward instead; true when there was one.
    bool trazEditor();
    void abreEditor(const ChaveAcerto &chave);
    void editorFechado(const ChaveAcerto &gravada);
    /// Reads the list again with its last search and stands on `chave` when listed.
    void reabre(const ChaveAcerto &chave);

    VarianteAcerto m_variante;
    QPointer<TfmManCr1> m_editor;
    FiltroAcertos m_ultimo;
    bool m_doDia = true;
};

/// "Informações Adicionais (Observações)": the remarks on orders, the list of credits in its
/// remark variant.
class TfmManObs : public TfmManCre
{
    Q_OBJECT
public:
    explicit TfmManObs(QWidget *parent = nullptr) : TfmManCre(VarianteAcerto::Observacao, parent) {}
};
