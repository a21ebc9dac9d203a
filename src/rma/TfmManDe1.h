#pragma once

#include "frame/TfmObservacaoPadrao.h"
#include "notebase/SaidaFoco.h"
#include "platform/widgets/Application.h"
#include "rma/DevolucaoRomaneio.h"

class DataSource;
class DbGrid;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class Query;

/// "Devolução de Romaneios": the entry of one return of an order release. The header (company,
/// order number, its date, release, return date) is stored when Enter leaves the return date;
/// then the release's items: Enter opens "Devolver" and "RMA" of the current item, Space returns
/// its whole balance (again: clears it), F6 toggles the return's mark, F12 on the grid confirms
/// (TfmManDe2: the remark, "Concluido"). A return no longer "Nao Concluido" is not opened.
class TfmManDe1 : public TfmPadrao
{
    Q_OBJECT
public:
    /// `chave` invalid: a new return.
    explicit TfmManDe1(const DevolucaoRomaneio::Chave &chave, QWidget *parent = nullptr);
    ~TfmManDe1() override;

    QLineEdit *EdCodEmp = nullptr, *EdNumRes = nullptr, *EdDteRes = nullptr, *EdSeqLib = nullptr, *EdDteDep = nullptr;
    QPushButton *btEmp = nullptr, *btLib = nullptr;
    QLabel *pnApeEmp = nullptr, *pnUfeRes = nullptr, *pnCodCli = nullptr, *pnNomCli = nullptr, *pnCodVen = nullptr,
           *pnNomVen = nullptr, *pnTotDep = nullptr, *pnDica = nullptr;
    Query *FatDe2 = nullptr;
    DataSource *DsDe2 = nullptr;
    DbGrid *grDe2 = nullptr;
    QLineEdit *EdUltQts = nullptr, *EdQtdRma = nullptr;

    /// The return being entered (invalid before the header is stored).
    DevolucaoRomaneio::Chave chave() const { return m_chave; }
    bool confirmado() const { return m_confirmado; }

    void salvaCabecalho();
    void EdCodEmpExit();
    void EdNumResExit();
    void EdDteResExit();
    void EdSeqLibExit();
    void btEmpClick();
    void btLibClick();
    void editaItem();
    void gravaItem();
    void espaco();
    void alternaMarca();
    void confirma();
    /// F4: the stock inquiry on the current item's group, subgroup and code (class "1"), in the
    /// selection mode of `selecaoEstoque`; nothing is taken back.
    void ConsultaEstoque();
    /// "S" on a return opened to be continued; "N" for a new one and after a key or a click in
    /// a header field.
    QString selecaoEstoque() const { return m_selecaoEstoque; }

signals:
    /// The editor closed: the return it ended on (invalid when none was stored).
    void fechadoEm(const DevolucaoRomaneio::Chave &chave);

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void abreItens();
    void mostraTotais();
    void mostraPedido(const DevolucaoRomaneio::Pedido &p);
    void travaCabecalho(bool trava);
    void fechaEdicao();
    DevolucaoRomaneio::Item itemAtual() const;
    DevolucaoRomaneio::Chave m_chave;
    QDate m_dteDepLida;
    bool m_confirmado = false;
    bool m_fechada = false;
    bool m_aberto = false;
    /// Why the focus last left a box: Esc leaves without the checks, Up goes back without them.
    SaidaFoco m_saida = SaidaFoco::Nenhuma;
    QString m_selecaoEstoque = QStringLiteral("N");
    /// The quantities as the edit row showed them (whole numbers): a box left as shown keeps
    /// the item's stored quantity, fraction included.
    QString m_ultQtsMostrada, m_qtdRmaMostrada;
    ConexaoEscopo m_foco;
};

/// "Devolução de Romaneios": the remark of the return and its confirmation ("Concluido").
class TfmManDe2 : public TfmObservacaoPadrao
{
    Q_OBJECT
public:
    TfmManDe2(TfmManDe1 *editor, const DevolucaoRomaneio::Chave &chave);
    QPlainTextEdit *EdObsDep = nullptr;
    void bConfirmarClick() override;

private:
    DevolucaoRomaneio::Chave m_chave;
};
