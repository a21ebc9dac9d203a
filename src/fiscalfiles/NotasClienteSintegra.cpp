/*
 * Runs one query for the notes a customer issued and turns its result rows into a list of plain
 * structs. The database does the filtering, the summing per rate and the ordering; the loop then
 * copies each column to its field by position, trimming text and passing amounts through
 * ncsDecimal. The select list and the indexes in the loop therefore have to change together.
 */
#include "fiscalfiles/NotasClienteSintegra.h"

#include <QSqlQuery>
#include <QVariant>

#include "platform/db/Database.h"

namespace {
// NULL becomes zero at the given scale. A value that Decimal::fromVariant cannot convert goes
// through double and is built at that scale; one that it can convert is returned as converted,
// without using escala.
Decimal ncsDecimal(const QVariant &v, int escala)
{
    if (v.isNull())
        return Decimal::fromUnits(0, escala);
    return Decimal::fromVariant(v).value_or(Decimal::fromDouble(v.toDouble(), escala));
}
} // namespace

// Both ends of the period are included. The inner join leaves out a note without items, and items
// with a NULL rate are summed with those at 0. A note with items of 100 and 50 at rate 18 and one
// of 30 at rate 12 gives two rows, first totNot 30, then 150. The 13 in ORDER BY is the position
// of PERICM in the select list, so a column inserted before it changes the sort.
QList<SintegraNotasCliente::Linha> SintegraNotasCliente::linhas(int codEmp, const QDate &inicio, const QDate &fim)
{
    // Sources "Nota Emitida pelo Cliente" Nao and Sim of the selection in one statement: the state
    // decides FlgCan; a note's items are summed per rate.
    QSqlQuery q = Database::exec(
        QStringLiteral(
            "SELECT h.CODEMP, h.DTEGER, h.NUMGER, IIF(h.SITGER = 'Cancelado', 'Sim', 'Nao') AS FLGCAN,"
            " h.SERNOT, h.TIPPFA, h.DTEFAT, h.UFEGER, SUBSTRING(COALESCE(h.CODCF1, '') FROM 1 FOR 5) AS CODCFO,"
            " h.CODCLI, h.NRONFS, h.TRBICM, COALESCE(i.ICMGE2, 0) AS PERICM, SUM(COALESCE(i.TOTGE2, 0)) AS TOTNOT,"
            " SUM(COALESCE(i.BASICM, 0)) AS BASICM, SUM(COALESCE(i.TOTICM, 0)) AS TOTICM"
            " FROM FatDCl h JOIN FatDc2 i ON i.CODEMP = h.CODEMP AND i.DTEGER = h.DTEGER AND i.NUMGER = h.NUMGER"
            " WHERE h.CODEMP = :EMP AND h.FLGSIN = 'Sim' AND h.SITGER IN ('Faturado', 'Cancelado')"
            " AND h.DTEFAT >= :INICIO AND h.DTEFAT <= :FIM"
            " GROUP BY h.CODEMP, h.DTEGER, h.NUMGER, h.SITGER, h.SERNOT, h.TIPPFA, h.DTEFAT, h.UFEGER, h.CODCF1,"
            " h.CODCLI, h.NRONFS, h.TRBICM, COALESCE(i.ICMGE2, 0)"
            " ORDER BY h.DTEFAT, h.NRONFS, 13"),
        {{QStringLiteral("EMP"), codEmp}, {QStringLiteral("INICIO"), inicio}, {QStringLiteral("FIM"), fim}});
    QList<Linha> out;
    while (q.next()) {
        Linha l;
        l.empGer = q.value(0).toInt();
        l.dteGer = q.value(1).toDate();
        l.numGer = q.value(2).toInt();
        l.tipOpe = QStringLiteral("Nota Emitida pelo Cliente");
        l.flgCan = q.value(3).toString().trimmed();
        l.serNot = q.value(4).toString().trimmed();
        l.tipNot = q.value(5).toString().trimmed();
        l.dteFat = q.value(6).toDate();
        l.ufeFat = q.value(7).toString().trimmed();
        l.codCfo = q.value(8).toString().trimmed();
        l.codDes = q.value(9).toInt();
        l.nroNfs = q.value(10).toInt();
        l.trbIcm = q.value(11).toString().trimmed();
        l.perIcm = ncsDecimal(q.value(12), 2);
        l.totNot = ncsDecimal(q.value(13), 2);
        l.totIse = Decimal::fromUnits(0, 2);
        l.basIcm = ncsDecimal(q.value(14), 2);
        l.totIcm = ncsDecimal(q.value(15), 2);
        out << l;
    }
    return out;
}
