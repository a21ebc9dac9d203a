#pragma once

#include <QString>

#include "invoice/print/FonteNotaBanco.h"

/// The checks of the instalment and bank-slip steps before the wizard goes on. The database
/// keeps the sums (FatPed.LanNot, LanDup) as rows change; they are compared with the totals
/// in cents, so no rounding of a typed value can hold the wizard back.
namespace VencimentosNota {

struct Totais
{
    qint64 totGer = 0; ///< cents
    qint64 lanNot = 0;
    qint64 totDup = 0;
    qint64 lanDup = 0;
};

Totais le(const ChaveFaturamento &chave);

/// Empty when the instalments add up to the note's total; else the step's message.
QString confereParcelas(const Totais &t);
/// Empty when the bank slips add up to the amount they cover; else the step's message.
QString confereBoletos(const Totais &t);
}
