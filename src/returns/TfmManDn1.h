#pragma once

#include <QPointer>

#include "frame/TfmPadrao.h"
#include "notes/ChaveNota.h"
#include "notes/NotaEmEmissao.h"

class CabecalhoDegrade;
class DataSource;
class DbGrid;
class QLabel;
class Query;
class TdxDBColorDateEdit;

/// The header of a return's entry note (paper "Emissão de Notas Fiscais de Entrada", NF-e
/// "Notas fiscais (Comercial) - Emissão de nota fiscal de entrada"): the return's header, items
/// and totals, the entry date (saved when the person leaves it), and F12, from the item grid of a
/// return with an amount, the chain of the entry note's kind (transport, remarks, issue). Leaving
/// it unfinished asks and gives the return back ("Concluido"). A return not open for an entry
/// note is refused at once. It is the note the chain's steps see (NotaEmEmissao).
class TfmManDn1 : public TfmPadrao, public NotaEmEmissao
{
    Q_OBJECT
public:
    TfmManDn1(const ChaveNota &chave, VarianteNota variante, QWidget *parent = nullptr);
    ~TfmManDn1() override;

    /// The header open in this program (one at a time).
    static TfmManDn1 *aberta();

    // NotaEmEmissao
    VarianteNota variante() const override { return m_variante; }
    Query &cabecalho() override { return *FatDev; }
    DataSource *fonteCabecalho() override { return DsDev; }
    void mostraTotais() override;
    bool observacoesGeradas() const override { return m_obsGeradas; }
    void marcaObservacoesGeradas() override { m_obsGeradas = true; }
    bool emitida() const override { return m_emitida; }
    void marcaEmitida() override { m_emitida = true; }

    ChaveNota chave() const { return m_chave; }

    Query *FatDev = nullptr;
    Query *FatDv2 = nullptr;
    DataSource *DsDev = nullptr;
    DataSource *DsDv2 = nullptr;
    DbGrid *grDv2 = nullptr;
    TdxDBColorDateEdit *EdDteDev = nullptr;
    QLabel *pnNomEmp = nullptr, *pnNomCli = nullptr, *pnNomVen = nullptr, *pnDscPfa = nullptr, *pnNumNfs = nullptr;
    /// The key hint ("F4-Estoque" while the date has the focus, paper header).
    QLabel *LbText = nullptr;
    QLabel *pnBasIcm = nullptr, *pnTotIcm = nullptr, *pnBasSub = nullptr, *pnTotSub = nullptr, *pnTotFat = nullptr,
           *pnTotFrt = nullptr, *pnTotSeg = nullptr, *pnTotDes = nullptr, *pnTotIpi = nullptr, *pnTotGer = nullptr;

    void FormShow();
    /// Leaving the date: saved (a date is required), then the items.
    void Panel1Exit();
    /// F12: the chain, from the item grid of a return with an amount.
    void Continua();
    /// F4 (paper header): the stock inquiry, browse only, narrowed to the current item's group,
    /// subgroup and code when it has them, in the item's class ("1" when it has none).
    void ConsultaEstoque();

signals:
    void fechado();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void recusaSeFechada();

    VarianteNota m_variante;
    ChaveNota m_chave;
    bool m_obsGeradas = false;
    bool m_emitida = false;
    bool m_recusada = false;
    bool m_dataGravada = false;
    bool m_mostrado = false;
    bool m_saindoData = false;
    static QPointer<TfmManDn1> s_aberta;
};
