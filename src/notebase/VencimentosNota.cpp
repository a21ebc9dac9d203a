/*
 * Backs the checks and payment marks of a note's instalment and bank-slip steps. Typed text is
 * parsed by leValor and leData. The sums come from FatPed through le, in whole cents, and
 * confereParcelas and confereBoletos turn any difference into a message, or return an empty text
 * when there is none. The marks FLGAVI and FLGCON take another path: a change opens a transaction,
 * reads both marks and writes both through one guarded update.
 */
#include "notebase/VencimentosNota.h"

#include "notebase/EmissaoNota.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/EscritaGuardada.h"
#include "platform/db/Query.h"

namespace VencimentosNota {

Totais le(const ChaveNota &k)
{
    // Multiplying by 100 and rounding inside the statement brings back integers, so 1234.56
    // arrives as 123456 and the later comparisons are exact; a null column counts as 0.
    QSqlQuery q = Database::exec(
        QStringLiteral("select cast(round(coalesce(TOTGER, 0) * 100) as bigint), cast(round(coalesce(LANNOT, 0) * 100) as bigint),"
                       " cast(round(coalesce(TOTDUP, 0) * 100) as bigint), cast(round(coalesce(LANDUP, 0) * 100) as bigint)"
                       " from FatPed where CODEMP = :CodEmp and DTERES = :DteRes and NUMRES = :NumRes"
                       " and SEQLIB = :SeqLib and SEQFAT = :SeqFat"),
        {{QStringLiteral("CodEmp"), k.codEmp}, {QStringLiteral("DteRes"), k.dteRes}, {QStringLiteral("NumRes"), k.numRes},
         {QStringLiteral("SeqLib"), k.seqLib}, {QStringLiteral("SeqFat"), k.seqFat}});
    // The sums start at zero and stay so when the key finds no row.
    Totais t;
    if (q.next()) {
        t.totGer = q.value(0).toLongLong();
        t.lanNot = q.value(1).toLongLong();
        t.totDup = q.value(2).toLongLong();
        t.lanDup = q.value(3).toLongLong();
    }
    return t;
}

namespace {
/// FLGAVI and FLGCON of the note as read now.
QVariantList vnMarcas(const ChaveNota &k)
{
    QSqlQuery q = Database::exec(QStringLiteral("select FLGAVI, FLGCON from FatPed where CODEMP = :CodEmp and DTERES = :DteRes"
                                                " and NUMRES = :NumRes and SEQLIB = :SeqLib and SEQFAT = :SeqFat"),
                                 {{QStringLiteral("CodEmp"), k.codEmp}, {QStringLiteral("DteRes"), k.dteRes},
                                  {QStringLiteral("NumRes"), k.numRes}, {QStringLiteral("SeqLib"), k.seqLib},
                                  {QStringLiteral("SeqFat"), k.seqFat}});
    // Throwing here lets callers take at(0) and at(1) unchecked: a returned list holds both marks,
    // FLGAVI first.
    if (!q.next())
        throw UpdateConflictError(UpdateConflictError::naoEncontrado());
    return {Database::cleaned(q.value(0)), Database::cleaned(q.value(1))};
}

bool vnSim(const QVariant &v) { return v.toString().trimmed() == QLatin1String("Sim"); }

void vnGrava(const ChaveNota &k, const QVariantList &lidas, const QString &aviso, const QString &conta)
{
    // Each mark is passed with the value read earlier beside the new one, and SITFAT is required
    // to be "Nao Concluido".
    EmissaoNota::escrita(QStringLiteral("FatPed"), k)
        .exige(QStringLiteral("SITFAT"), QStringLiteral("Nao Concluido"))
        .mensagemConflito(EmissaoNota::mensagemJaEmitida())
        .altera(QStringLiteral("FLGAVI"), lidas.at(0), aviso)
        .altera(QStringLiteral("FLGCON"), lidas.at(1), conta)
        .atualiza();
}
}

bool avisoMarcado(const ChaveNota &chave) { return vnSim(vnMarcas(chave).at(0)); }

void marcaAviso(const ChaveNota &chave)
{
    // Opened before the read, so the marks compared and the update belong to one transaction.
    TransactionScope t;
    const QVariantList lidas = vnMarcas(chave);
    // With FLGAVI already "Sim" nothing is written, so FLGCON keeps its value instead of being
    // reset to "Nao".
    if (!vnSim(lidas.at(0)))
        vnGrava(chave, lidas, QStringLiteral("Sim"), QStringLiteral("Nao"));
    t.commit();
}

void alternaConta(const ChaveNota &chave)
{
    TransactionScope t;
    const QVariantList lidas = vnMarcas(chave);
    // Anything other than "Sim", a null or blank mark included, turns into "Sim". FLGAVI goes to
    // "Nao" either way, so the two marks are never written as "Sim" together.
    vnGrava(chave, lidas, QStringLiteral("Nao"), vnSim(lidas.at(1)) ? QStringLiteral("Nao") : QStringLiteral("Sim"));
    t.commit();
}

const QString DataInvalida = QStringLiteral("Data de Vencimento Inválida.");

Valor leValor(const QString &texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return {Decimal::fromUnits(0, 2), {}};
    const std::optional<Decimal> d = Decimal::fromBrazilian(t);
    if (!d)
        return {{}, QStringLiteral("Valor da Parcela Inválido.")};
    if (d->isNegative())
        return {{}, QStringLiteral("Valor da Parcela não Pode ser Negativo.")};
    // The limit is tested on the number as typed, before it is rounded below.
    if (!d->fits(2))
        return {{}, QStringLiteral("Valor da Parcela Excede o Limite Permitido.")};
    return {d->rounded(2), {}};
}

// Text that fits the pattern but names no real day, such as 31/02/2024, also gives an invalid
// QDate, so callers test isValid().
QDate leData(const QString &texto) { return QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy")); }

QString confereParcelas(const Totais &t)
{
    // One cent is enough to stop: totGer 10000 against lanNot 9999 gives the "menor" message.
    if (t.lanNot == t.totGer)
        return {};
    return t.totGer > t.lanNot ? QStringLiteral("Total de vencimentos informados é menor que o total a ser lançado.")
                               : QStringLiteral("Total de vencimentos informados é maior que o total a ser lançado.");
}

QString confereBoletos(const Totais &t)
{
    if (t.lanDup == t.totDup)
        return {};
    return t.totDup > t.lanDup ? QStringLiteral("Total de Boletos é Menor que o Valor a ser Lançado.")
                               : QStringLiteral("Total de Boletos é Maior que o Total a ser Lançado.");
}
}
