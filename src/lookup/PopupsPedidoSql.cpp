/*
 * Holds the SQL of the order pop-ups as functions that return text, with values left as named
 * parameters for the caller to bind. Releases and their items form a pair: a row of the first
 * gives the four key values that the second needs.
 */
#include "lookup/PopupsPedidoSql.h"

namespace PopupsPedidoSql {
QString ObservacoesDoCliente()
{
    // The order's note is a subselect, so an order that is not found gives a null OBSRES beside
    // the client's note; without the client's row nothing comes back, not even the order's note.
    return QStringLiteral("Select ObsCli,\n"
                          "(select obsres from pedres where numres = :NUMRES) as OBSRES\n"
                          "From FinCli\n"
                          "Where CodCli = :CodCli");
}

QString ObservacaoDoRomaneio(const QString &colunaObs, const QString &colunaUsu)
{
    // Column names cannot be bound as parameters, so they are put into the text; both must be
    // columns of CmpNfs.
    return QStringLiteral("Select CmpNfs.%1,\n"
                          "CmpNfs.%2\n"
                          "From CmpNfs\n"
                          "Where CmpNfs.CodEmp = :CodEmp\n"
                          "and CmpNfs.DteNfs = :DteNfs\n"
                          "and CmpNfs.SeqNfs = :SeqNfs")
        .arg(colunaObs, colunaUsu);
}

QString Usuario() { return QStringLiteral("Select * From GerUsu\nWhere CodUsu = :CodUsu"); }

QString LiberacoesFaturadas()
{
    return QStringLiteral("Select CodEmp,DteRes,NumRes,SeqLib,DteLib,HreLib,TotLib,TotGer,TotIcm,TotIpi\n"
                          "From PedLib\n"
                          "Where CodEmp = :CodEmp\n"
                          "and DteRes = :DteRes\n"
                          "and NumRes = :NumRes\n"
                          "and SitLib = 'Faturado'\n"
                          "Order by CodEmp,DteRes,NumRes,SeqLib");
}

QString ItensDaLiberacao()
{
    // CodIte joins the key into one text: 1, 2, 3 and 4 give "1 - 2.3.4". The inner join leaves
    // out items whose product is not in EstPro.
    return QStringLiteral(
        "Select PedLb2.CodEmp,PedLb2.DteRes,PedLb2.NumRes,PedLb2.SeqLib,PedLb2.SeqLb2,PedLb2.UltQts,PedLb2.QtdLb2,\n"
        "PedLb2.CodClp || ' - ' || PedLb2.CodGru || '.' || PedLb2.CodSub || '.' || PedLb2.CodPro as CodIte,DscPro\n"
        "From PedLb2 INNER JOIN EstPro ON (PedLb2.CodClp = EstPro.CodClp)\n"
        "AND (PedLb2.CodGru = EstPro.CodGru)\n"
        "AND (PedLb2.CodSub = EstPro.CodSub)\n"
        "AND (PedLb2.CodPro = EstPro.CodPro)\n"
        "Where PedLb2.CodEmp = :CodEmp\n"
        "and PedLb2.DteRes = :DteRes\n"
        "and PedLb2.NumRes = :NumRes\n"
        "and PedLb2.SeqLib = :SeqLib\n"
        "Order by PedLb2.CodEmp,PedLb2.DteRes,PedLb2.NumRes,PedLb2.SeqLib,PedLb2.SeqLb2");
}

QString AliquotasIcm() { return QStringLiteral("Select *  From GerIcm\nWhere SigUfe = :SigUfe"); }

}
