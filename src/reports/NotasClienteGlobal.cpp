/*
 * Reads the notes straight from FatDCl with one SELECT whose condition grows by one piece per
 * filled filter. The text and its bound value are added in the same step, so the statement and the
 * value map agree when the query runs. The rows are then copied by column position into Linha.
 */
#include "reports/NotasClienteGlobal.h"

#include <QSqlQuery>
#include <QVariant>
#include <QVariantMap>

#include "platform/db/Database.h"

namespace {
Decimal ncgDecimal(const QVariant &v)
{
    // A null total becomes zero with two decimals; a value that yields no Decimal directly goes
    // through double instead.
    if (v.isNull())
        return Decimal::fromUnits(0, 2);
    return Decimal::fromVariant(v).value_or(Decimal::fromDouble(v.toDouble(), 2));
}
} // namespace

QList<GlobalNotasCliente::Linha> GlobalNotasCliente::linhas(const Filtro &f)
{
    // The left joins keep a note whose client or profile row is missing, though a filter on MODPFA
    // then drops the notes without a profile.
    QString sql = QStringLiteral(
        "SELECT FatDCl.NRONFS, FinCli.NOMCLI, FatDCl.TOTIT1, FatDCl.TOTGE1, FatDCl.TOTIC1, FatDCl.TOTIP1,"
        " FatDCl.TOTPIS, FatDCl.TOTCOF, EstPfa.MODPFA, FatDCl.DTEFAT"
        " FROM FatDCl LEFT JOIN FinCli ON (FatDCl.CODCLI = FinCli.CODCLI)"
        " LEFT JOIN EstPfa ON (EstPfa.CODPFA = FatDCl.CODPFA AND EstPfa.TIPPFA = FatDCl.TIPPFA)"
        " WHERE FatDCl.SITGER = :SIT");
    QVariantMap p{{QStringLiteral("SIT"), f.canceladas ? QStringLiteral("Cancelado") : QStringLiteral("Faturado")}};
    // Adds the fragment and its value together or neither, so a filter left out leaves no
    // placeholder unbound.
    auto condicao = [&](bool preenchido, const char *texto, const char *nome, const QVariant &valor) {
        if (!preenchido)
            return;
        sql += QLatin1String(texto);
        p.insert(QLatin1String(nome), valor);
    };
    condicao(f.codEmp > 0, " AND FatDCl.CODEMP = :EMP", "EMP", f.codEmp);
    condicao(!f.ufeGer.trimmed().isEmpty(), " AND FatDCl.UFEGER = :UFE", "UFE", f.ufeGer.trimmed());
    condicao(!f.modPfa.trimmed().isEmpty(), " AND EstPfa.MODPFA = :MOD", "MOD", f.modPfa.trimmed());
    condicao(!f.tipPfa.trimmed().isEmpty(), " AND FatDCl.TIPPFA = :TIP", "TIP", f.tipPfa.trimmed());
    condicao(f.codCli > 0, " AND FatDCl.CODCLI = :CLI", "CLI", f.codCli);
    condicao(f.inicio.isValid(), " AND FatDCl.DTEFAT >= :INICIO", "INICIO", f.inicio);
    condicao(f.fim.isValid(), " AND FatDCl.DTEFAT <= :FIM", "FIM", f.fim);
    sql += QStringLiteral(" ORDER BY FatDCl.DTEFAT, FatDCl.NRONFS");
    QSqlQuery q = Database::exec(sql, p);
    QList<Linha> out;
    while (q.next()) {
        // The indexes follow the order of the SELECT list; a column moved there must move here
        // too.
        Linha l;
        l.nroNfs = q.value(0).toInt();
        l.apeCli = q.value(1).toString().trimmed();
        l.totFat = ncgDecimal(q.value(2));
        l.totGer = ncgDecimal(q.value(3));
        l.totIcm = ncgDecimal(q.value(4));
        l.totIpi = ncgDecimal(q.value(5));
        l.totPis = ncgDecimal(q.value(6));
        l.totCof = ncgDecimal(q.value(7));
        l.modPfa = q.value(8).toString().trimmed();
        l.dteFat = q.value(9).toDate();
        out << l;
    }
    return out;
}
