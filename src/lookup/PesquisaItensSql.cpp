/*
 * Builds the SQL text that the item panels run; nothing is executed here, and the caller binds the
 * named parameters. Two statements read one field of a company's row in GerEmp. The third has two
 * forms, chosen by a flag, which give the stock columns the same names, so that a panel can read
 * either.
 */
#include "lookup/PesquisaItensSql.h"

namespace PesquisaItensSql {
QString FilialDaEmpresa() { return QStringLiteral("Select GerEmp.CodFil From GerEmp Where GerEmp.CodEmp = :CodEmp"); }

QString LancaEstoqueDaEmpresa()
{
    return QStringLiteral("Select GerEmp.LanEst From GerEmp Where GerEmp.CodEmp = :CodEmp");
}

// QtdRma is the one column that only the form for `codigoAntigo` false delivers; a reader of both
// forms cannot count on it.
QString EstoqueDoItemNaEmpresa(bool codigoAntigo)
{
    // The block ends without a comma because the first form goes straight on to From. The second
    // form still has columns to come and therefore opens its next piece with the comma; adding one
    // here would break both.
    static const QString precos
        = QStringLiteral("EstIte.Ds1Ite, EstIte.Ds2Ite, EstIte.Ds3Ite, EstIte.Ds4Ite, EstIte.Ds5Ite,\n"
                         "EstIte.Dp1Ite, EstIte.Dp2Ite, EstIte.Dp3Ite, EstIte.Dp4Ite, EstIte.Dp5Ite,\n"
                         "EstIte.Vb1Ite, EstIte.Vb2Ite, EstIte.Vb3Ite, EstIte.Vb4Ite, EstIte.Vb5Ite,\n"
                         "EstIte.Vp1Ite, EstIte.Vp2Ite, EstIte.Vp3Ite, EstIte.Vp4Ite, EstIte.Vp5Ite\n");
    // Quantities come from estqte and the reserved amount from the RESERVAS procedure. The balance
    // takes off reservations and QtdRma: 100 in stock, 30 reserved and 5 in QtdRma give 65. An
    // item without an estqte row gives no row, and neither does a company whose ExiEst is not
    // 'Sim', since the conditions on GerEmp cancel the effect of its left join.
    if (!codigoAntigo)
        return QStringLiteral("Select GerEmp.ApeEmp,\n"
                              "estite.codemp,\n"
                              "EstIte.CodClp,\n"
                              "EstIte.CodGru,\n"
                              "EstIte.CodSub,\n"
                              "EstIte.CodPro,\n"
                              "qte.QtdQte QtdIte,\n"
                              "qte.QtmQte QtmIte,\n"
                              "(SELECT QTD_RESERVADA FROM "
                              "RESERVAS(QTE.CODEMP,QTE.CODCLP,QTE.CODGRU,QTE.CODSUB,QTE.CODPRO)) QtrIte,\n"
                              "qte.qtdrma QtdRma,\n"
                              "qte.QtaQte QtaIte,\n"
                              "Round(qte.QtdQte - ((SELECT QTD_RESERVADA FROM "
                              "RESERVAS(QTE.CODEMP,QTE.CODCLP,QTE.CODGRU,QTE.CODSUB,QTE.CODPRO)) +\n"
                              "qte.QtdRma),4) as SldIte,\n")
               + precos
               + QStringLiteral("From EstIte\n"
                                "join estqte qte on qte.codemp = EstIte.codemp\n"
                                "and qte.codclp = EstIte.codclp\n"
                                "and qte.codgru = EstIte.codgru\n"
                                "and qte.codsub = EstIte.codsub\n"
                                "and qte.codpro = EstIte.codpro\n"
                                "LEFT JOIN GerEmp ON (EstIte.CodEmp = GerEmp.CodEmp)\n"
                                "Where EstIte.CodClp = :CodClp\n"
                                "and EstIte.CodGru = :CodGru\n"
                                "and EstIte.CodSub = :CodSub\n"
                                "and EstIte.CodPro = :CodPro\n"
                                "and GerEmp.CodEmp = :CodEmp\n"
                                "and GerEmp.ExiEst = 'Sim'\n"
                                "order by estite.codemp");
    // Here the quantities and the reserved amount are those stored in EstIte, and only
    // reservations are taken off: 100 less 30 gives 70. No condition touches GerEmp, so an item
    // whose company is missing there still comes, with ApeEmp null.
    return QStringLiteral("Select EstIte.CodEmp,\n"
                          "GerEmp.ApeEmp,\n"
                          "EstIte.CodClp,\n"
                          "EstIte.CodGru,\n"
                          "EstIte.CodSub,\n"
                          "EstIte.CodPro,\n"
                          "EstIte.QtdIte,\n"
                          "EstIte.QtmIte,\n"
                          "EstIte.QtrIte,\n")
           + precos
           + QStringLiteral(",EstIte.QtaIte,\n"
                            "Round(EstIte.QtdIte - EstIte.QtrIte,4) as SldIte\n"
                            "From EstIte LEFT JOIN GerEmp ON (EstIte.CodEmp = GerEmp.CodEmp)\n"
                            "Where EstIte.CodEmp = :CodEmp\n"
                            "and EstIte.CodClp = :CodClp\n"
                            "and EstIte.CodGru = :CodGru\n"
                            "and EstIte.CodSub = :CodSub\n"
                            "and EstIte.CodPro = :CodPro");
}
}
