/*
 * Holds the texts of the name and description lookups by code. Nothing is run here: each function
 * returns a statement whose named parameters the caller has to bind before opening it.
 */
#include "lookup/CodigosItemSql.h"

namespace CodigosItemSql {
QString NomeGrupo() { return QStringLiteral("Select NomGru From EstGru Where CodGru = cast(:CodGru as varchar(70))"); }

QString NomeSubGrupo()
{
    return QStringLiteral("Select NomSub From EstSub Where CodGru = cast(:CodGru as varchar(70))\n"
                          "   and CodSub = cast(:CodSub as varchar(70))");
}

// With the class, the parameters appear in the order CodClp, CodGru, CodSub, CodPro. Without it
// CodClp is absent from the text, so it must not be bound, and the item is looked for in every
// class.
QString DescricaoDoItem(bool daClasse)
{
    return QStringLiteral(" Select DscPro From EstPro")
           + (daClasse ? QStringLiteral(" Where EstPro.CodClp = cast(:CodClp as varchar(70))\n"
                                        "   and EstPro.CodGru = cast(:CodGru as varchar(70))")
                       : QStringLiteral(" Where EstPro.CodGru = cast(:CodGru as varchar(70))"))
           + QStringLiteral("\n   and EstPro.CodSub = cast(:CodSub as varchar(70))\n"
                            "   and EstPro.CodPro = cast(:CodPro as varchar(70))");
}

QString NomeCategoria() { return QStringLiteral("Select NomCat From EstCat Where CodCat = :CodCat"); }
QString NomeTipo() { return QStringLiteral("Select NomTip From EstTip Where CodTip = :CodTip"); }
QString NomeMarca() { return QStringLiteral("Select NomMrc From EstMrc Where CodMrc = :CodMrc"); }
QString NomeOrigem() { return QStringLiteral("Select NomSt1 From EstSt1 Where CodSt1 = cast(:CodSt1 as varchar(70))"); }
}
