#pragma once

#include "notebase/TfmManVencimentos.h"

class NotaEmEmissao;

/// "Vencimentos" of an other-type note, paper or NF-e: the instalments (FatGe3) on the note's
/// step of due dates, with the sums FatGer keeps for them ("Total da Nota Fiscal", "Total
/// Lançado", "Saldo Restante"). What is its own: the terms count from the note's date, the
/// instalments add up to the note's total only when the note posts receivables (and not on the
/// NF-e of the billing pattern "6.125"), no bank slips follow, and the note open in the entry
/// form is read again after every write (its totals show them).
class TfmManNg3 : public TfmManVencimentos
{
    Q_OBJECT
public:
    TfmManNg3(const CadeiaNota &cadeia, QWidget *parent = nullptr);

protected:
    QString confereTotais() override;
    void gravou() override;
    bool salvaAoContinuar() const override { return true; }

private:
    NotaEmEmissao &m_nota;
};
