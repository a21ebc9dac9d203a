#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include "platform/db/Decimal.h"

/// The customer-issued notes (FatDCl/FatDc2) as the Sintegra selection reads them: one row per
/// note and ICMS rate with the items' sums, for the notes whose "Documento Conferido ?" is "Sim"
/// ("Faturado" ones with FlgCan "Nao", "Cancelado" ones with FlgCan "Sim"), of one company and
/// an issue period (FatDCl.DteFat), ordered by date, number and rate.
namespace SintegraNotasCliente {

struct Linha
{
    int empGer = 0;
    QDate dteGer;
    int numGer = 0;
    QString tipOpe; ///< "Nota Emitida pelo Cliente"
    QString flgCan; ///< "Nao" or "Sim"
    QString serNot;
    QString tipNot; ///< the note's type (TipPfa)
    QDate dteFat;
    QString ufeFat;
    QString codCfo; ///< the first five characters of the note's CFOP
    int codDes = 0; ///< the client
    int nroNfs = 0;
    QString trbIcm;
    Decimal perIcm;
    Decimal totNot; ///< sum of the items' TotGe2 at this rate
    Decimal totIse; ///< always 0
    Decimal basIcm;
    Decimal totIcm;
};

/// Every value reaches the statement bound. Throws DbError.
QList<Linha> linhas(int codEmp, const QDate &inicio, const QDate &fim);

} // namespace SintegraNotasCliente
