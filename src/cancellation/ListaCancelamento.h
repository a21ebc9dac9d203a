#pragma once

#include <QDate>
#include <QString>
#include <QVariantMap>

#include "notes/ChaveNota.h"

class Query;
struct TipoNota;

/// The cancellation browser's list: the commercial notes (every state), the issued other-type
/// notes, the returns' issued entry notes and the packing lists' authorised NF-e ("CN") in one
/// union, each family narrowed by the filters
/// that concern it (bound values), the names joined with left joins so that a note whose client
/// or seller row is missing is still listed; and the items of the current note, from its own
/// family's items table.
namespace ListaCancelamento {

/// The typed filters; an empty text or an invalid date leaves the filter out.
struct Filtros
{
    QString numRes; ///< the order: the other-type notes, which have none, are left out
    QString nroNfs;
    QString codEmp;
    QString codCli;
    QString codVen; ///< the note's seller (a return's own); the other-type notes are not narrowed
    QDate dteFat1, dteFat2;
};

/// The union with its conditions; the values go into `p`. Throws RefusedValueError for a
/// number that does not read.
QString selecao(const Filtros &f, QVariantMap &p);
/// The one note of `tab` ("FP", "FG", "FD", "CN") and key.
QString selecaoDaNota(const QString &tab, const ChaveNota &k, QVariantMap &p);

void preparaLista(Query &lista);
void seleciona(Query &lista, const Filtros &f);
void abreNota(Query &lista, const QString &tab, const ChaveNota &k);

/// The family and key of the list's current row; tab empty when there is none.
struct Linha
{
    QString tab;
    ChaveNota chave;
    int numero = 0;
};
Linha linhaAtual(const Query &lista);

/// The family's kind (NF-e or paper by FLGNFE) for the cancellation.
const TipoNota *tipoDe(const QString &tab, bool nfe);

/// The items of a row (FatPe2, FatGe2, FatDv2 or CmpNf2 by its family).
void abreItens(Query &itens, const Linha &l);

} // namespace ListaCancelamento
