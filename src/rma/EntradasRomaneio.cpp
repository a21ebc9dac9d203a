/*
 * Links and unlinks purchase entries by running keyed writes on CmpNf5, each call inside its own
 * TransactionScope. Both functions get their write from the same helper, so the link's key is
 * spelled out once. Neither returns a value: a call that comes back has passed its commit.
 */
#include "rma/EntradasRomaneio.h"

#include "platform/db/Database.h"
#include "platform/db/EscritaGuardada.h"

namespace EntradasRomaneio {

namespace {

EscritaGuardada vinculo(const Vinculo &v)
{
    EscritaGuardada e(QStringLiteral("CmpNf5"));
    e.chave(QStringLiteral("CODEMP"), v.romaneio.codEmp)
        .chave(QStringLiteral("DTENFS"), v.romaneio.dteNfs)
        .chave(QStringLiteral("SEQNFS"), v.romaneio.seqNfs)
        .chave(QStringLiteral("SEQNF5"), v.seqNf5);
    return e;
}

} // namespace

void Vincula(const Vinculo &v)
{
    TransactionScope t;
    // The old value is fixed here as "Nao", since Vinculo carries no flag of its own.
    vinculo(v).altera(QStringLiteral("FLGENT"), QStringLiteral("Nao"), QStringLiteral("Sim")).atualiza();
    t.commit();
}

void Desvincula(const Vinculo &v)
{
    TransactionScope t;
    // The entry is found by its own key (EmpEnt, DteEnt, NumEnt), with a company code held apart
    // from the packing list's.
    const int marcadas = Database::exec(QStringLiteral(" Update CmpEnt Set FlgAtu = :FlgAtu, FlgRom = :FlgRom"
                                                       " Where CmpEnt.CodEmp = :EmpEnt   and CmpEnt.DteEnt = :DteEnt"
                                                       "   and CmpEnt.NumEnt = :NumEnt"),
                                        {{QStringLiteral("FlgAtu"), QStringLiteral("*")},
                                         {QStringLiteral("FlgRom"), QStringLiteral("Sim")},
                                         {QStringLiteral("EmpEnt"), v.empEnt},
                                         {QStringLiteral("DteEnt"), v.dteEnt},
                                         {QStringLiteral("NumEnt"), v.numEnt}})
                                 .numRowsAffected();
    Q_UNUSED(marcadas); // an entry the buying side removed meanwhile leaves nothing to mark
    vinculo(v).exclui();
    t.commit();
}

} // namespace EntradasRomaneio
