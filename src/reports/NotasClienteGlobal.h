#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include "platform/db/Decimal.h"

/// The customer-issued notes (FatDCl) as the global issued-notes report lists them: the totals
/// typed from the customer's document, the client's name and the profile's kind, the issued
/// ("Faturado") or, with `canceladas`, the cancelled notes. Filled filters narrow the list.
namespace GlobalNotasCliente {

struct Filtro
{
    int codEmp = 0;      ///< 0: every company
    QString ufeGer;      ///< "Estado de"
    QString modPfa;      ///< "Tipo de Nota Emitida" (EstPfa.ModPfa)
    QString tipPfa;      ///< "Tipo de Operação": "Saida", "Entrada" or empty
    int codCli = 0;
    QDate inicio, fim;   ///< issue period (FatDCl.DteFat); a null date is left out
    bool canceladas = false;
};

struct Linha
{
    int nroNfs = 0;
    QString apeCli; ///< the client's name
    Decimal totFat, totGer, totIcm, totIpi, totPis, totCof;
    QString modPfa;
    QDate dteFat;
};

/// Every value reaches the statement bound. Ordered by issue date and number. Throws DbError.
QList<Linha> linhas(const Filtro &f);

} // namespace GlobalNotasCliente
