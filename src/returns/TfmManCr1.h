#pragma once

#include <QList>

#include "frame/TfmPadrao.h"
#include "returns/TfmManCreDados.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

/// The editor of one credit by settlement ("Devoluções por Acertos") or, in its remark
/// variant (TfmManOb1), of one remark on an order. Opened modeless by its list with the key to
/// edit (company 0: a new one); tells the list the key it leaves on when it closes.
class TfmManCr1 : public TfmPadrao
{
    Q_OBJECT
public:
    TfmManCr1(VarianteAcerto variante, const ChaveAcerto &chave, QWidget *parent = nullptr);
    explicit TfmManCr1(const ChaveAcerto &chave, QWidget *parent = nullptr)
        : TfmManCr1(VarianteAcerto::Credito, chave, parent)
    {
    }

    VarianteAcerto variante() const { return m_variante; }
    bool novo() const { return m_novo; }

    QLineEdit *EdCodEmp = nullptr, *pnApeEmp = nullptr;
    QPushButton *bpsqEmp = nullptr;
    QLineEdit *EdNumRes = nullptr, *EdDteRes = nullptr;
    QLineEdit *EdCodCli = nullptr, *pnNomCli = nullptr;
    QPushButton *bPsqCli = nullptr;
    QLineEdit *EdCodVen = nullptr, *pnNomVen = nullptr;
    QPushButton *bPsqVen = nullptr;
    QLineEdit *EdNumNfs = nullptr;
    QPlainTextEdit *EdObs = nullptr;
    QLineEdit *EdTotCre = nullptr;
    QComboBox *EdSit = nullptr;
    QPushButton *bConfirmar = nullptr, *bCancelar = nullptr;
    QLabel *pnDteAtu = nullptr, *pnHreAtu = nullptr, *pnUsuAtu = nullptr;

    /// What the boxes hold.
    LancamentoAcerto lancamento() const;

    void EdCodEmpExit();
    void SaiCliente();
    void EdCodVenExit();
    void bpsqEmpClick();
    void bPsqCliClick(int tecla = Qt::Key_F1);
    void bPsqVenClick(int tecla = Qt::Key_F1);
    void bConfirmarClick();
    void bCancelarClick();

signals:
    /// The editor closed: the key of what it wrote (company 0 when nothing was written).
    void fechado(const ChaveAcerto &gravada);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void carrega();
    QLineEdit *numero(QWidget *pai, const char *nome);

    VarianteAcerto m_variante;
    ChaveAcerto m_chave;
    ChaveAcerto m_gravada;
    LancamentoAcerto m_lido;
    bool m_novo = true;
    bool m_saindo = false;
    QList<QLineEdit *> m_numeros;
};

/// The remark editor ("Informações Adicionais (Observações)"): the credit editor in its remark
/// variant.
class TfmManOb1 : public TfmManCr1
{
    Q_OBJECT
public:
    explicit TfmManOb1(const ChaveAcerto &chave, QWidget *parent = nullptr)
        : TfmManCr1(VarianteAcerto::Observacao, chave, parent)
    {
    }
};
