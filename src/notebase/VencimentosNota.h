#pragma once

#include <QDate>
#include <QString>

#include "notebase/print/FonteNotaBanco.h"
#include "platform/db/Decimal.h"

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

Totais le(const ChaveNota &chave);

/// A value typed for an instalment or a bank slip: rounded once to cents, or refused with
/// the message in `erro` (a negative value, one beyond what the column keeps exactly, or no
/// number). An empty box is zero.
struct Valor
{
    Decimal valor;
    QString erro;
};
Valor leValor(const QString &texto);

/// The due date typed ("dd/mm/aaaa"); invalid when the digits make no date.
QDate leData(const QString &texto);
extern const QString DataInvalida;

/// The payment marks of an NF-e (the instalments step's F4 and F5), each written at once in a
/// transaction of its own and guarded by what was read in it.
/// FlgAvi "Sim" (trimmed) already: F4 does nothing.
bool avisoMarcado(const ChaveNota &chave);
/// F4: FlgAvi "Sim" and FlgCon "Nao".
void marcaAviso(const ChaveNota &chave);
/// F5: FlgAvi "Nao" and FlgCon "Sim" when it was not "Sim", else "Nao".
void alternaConta(const ChaveNota &chave);

/// Empty when the instalments add up to the note's total; else the step's message.
QString confereParcelas(const Totais &t);
/// Empty when the bank slips add up to the amount they cover; else the step's message.
QString confereBoletos(const Totais &t);
}
