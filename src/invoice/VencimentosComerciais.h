#pragma once

#include "notebase/TfmManVencimentos.h"

/// "Vencimentos": the instalments of the invoice, which must add up to its total.
/// The NF-e variant also shows the order's remark, marks the payment on F4 (notice: FlgAvi
/// "Sim", FlgCon "Nao") and F5 (FlgAvi "Nao", FlgCon switched), each written at once, and asks
/// whether bank slips are wanted for the amount they would cover; declined, the issue follows
/// at once and records it (FlgVerBol 1).
class TfmManNt3 : public TfmManVencimentos
{
    Q_OBJECT
public:
    TfmManNt3(const CadeiaNota &cadeia, QWidget *parent);
    /// The paper chain from the instalments on.
    explicit TfmManNt3(const ChaveNota &chave, QWidget *parent = nullptr);

    /// "F8 - LER OBSERVAÇÔES SOBRE O CLIENTE": shown when the billing parameters ask for the
    /// client's remarks to be read (FatPar.LerObs "Sim") and the client has one; on NF-e
    /// "F8 - LER OBSERVAÇÔES DO PEDIDO" when only the order has one.
    QLabel *pnObsCli;
    QString LerObs;     ///< FatPar.LerObs
    QString ObsCliente; ///< the client's remark
    QString ObsPedido;  ///< the order's remark (NF-e)
    int ObsLida = 0;    ///< 1 once the remarks were opened in this showing

    struct Diferencas;

    /// F4 and F5 (NF-e).
    void marcaAviso();
    void alternaConta();

protected:
    void showEvent(QShowEvent *e) override;
    void confereContinuar() override;
    bool teclaF8() override;
    bool teclaDoPasso(QKeyEvent *e) override;
    bool querBoletos() override;

private:
    int m_codCli = 0;
    const Diferencas *m_dif;
    bool salvaAoContinuar() const override { return true; }
    void largaLinha();
};

/// "Boletos": the bank slips, which must add up to the amount they cover (FatPed.TotDup).
class TfmManNt4 : public TfmManVencimentos
{
    Q_OBJECT
public:
    TfmManNt4(const CadeiaNota &cadeia, QWidget *parent);
    explicit TfmManNt4(const ChaveNota &chave, QWidget *parent = nullptr);

protected:
    bool salvaAoContinuar() const override { return false; }
    bool pulaVencimento() const override { return true; }
    bool novaAposAUltima() const override { return true; }
};
