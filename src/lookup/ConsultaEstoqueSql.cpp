/*
 * Builds the statements of the stock inquiry: stock by company, names of the codes, item lists and
 * bar codes. Everything returned is text with named parameters, some of them present only in
 * certain variants, so the caller's bindings must follow the same flags. ColunasItem and
 * ColunasCodigos end at their From clause, ready for a Where; Condicao then adds one condition at
 * a time and Ordem comes last.
 */
#include "lookup/ConsultaEstoqueSql.h"

#include <QStringList>

namespace ConsultaEstoqueSql {
namespace {
// Starts at From so that the count and the bar code query select over exactly the same rows.
const QString kOndeBarrasDoItem
    = QStringLiteral(" From EstBar Where EstBar.CodClp = :CodClp   and EstBar.CodGru = :CodGru"
                     "   and EstBar.CodSub = :CodSub   and EstBar.CodPro = :CodPro");
}

// AtuIte is the quantity less what is reserved and what is in QtdRma, rounded to 4 places: with 10
// in QtdQte, 3 reserved and 2 in QtdRma it gives 10 - (3 + 2) = 5. The join with EstQte leaves out
// companies that have no row there for the item. The ExiEst condition also drops rows whose
// company is not in GerEmp, in spite of the left join.
QString EstoquePorEmpresa()
{
    return QStringLiteral(
        "Select EstIte.CodEmp,\nGerEmp.ApeEmp,\nEstIte.CodClp,\nEstIte.CodGru,\nEstIte.CodSub,\nEstIte.CodPro,\n"
        "EstQte.qtdqte QtdIte,\nEstIte.QtmIte,\nEstIte.QmaIte,\n"
        "(SELECT QTD_RESERVADA FROM RESERVAS(EstQte.CODEMP,EstQte.CODCLP,EstQte.CODGRU,EstQte.CODSUB,EstQte.CODPRO)) "
        "QtrIte,\n"
        "EstIte.Ds1Ite,\nEstIte.Ds2Ite,\nEstIte.Ds3Ite,\nEstIte.Ds4Ite,\nEstIte.Ds5Ite,\n"
        "EstIte.Dp1Ite,\nEstIte.Dp2Ite,\nEstIte.Dp3Ite,\nEstIte.Dp4Ite,\nEstIte.Dp5Ite,\n"
        "EstIte.Vb1Ite,\nEstIte.Vb2Ite,\nEstIte.Vb3Ite,\nEstIte.Vb4Ite,\nEstIte.Vb5Ite,\n"
        "EstIte.Vp1Ite,\nEstIte.Vp2Ite,\nEstIte.Vp3Ite,\nEstIte.Vp4Ite,\nEstIte.Vp5Ite,\n"
        "EstIte.VcrIte,\nEstQte.qtaqte QtaIte,\nEstQte.qtdrma QtdRma,\n"
        "Round(EstQte.QtdQte - ((SELECT QTD_RESERVADA FROM "
        "RESERVAS(EstQte.CODEMP,EstQte.CODCLP,EstQte.CODGRU,EstQte.CODSUB,"
        "EstQte.CODPRO)) + EstQte.QtdRma),4) as AtuIte\n"
        "From EstIte\nLEFT JOIN GerEmp ON (EstIte.CodEmp = GerEmp.CodEmp)\nJoin EstQte on EstIte.CodEmp = "
        "EstQte.CodEmp\n"
        "and EstIte.CodClp = EstQte.CodClp\nand EstIte.CodGru = EstQte.CodGru\nand EstIte.CodSub = EstQte.CodSub\n"
        "and EstIte.CodPro = EstQte.CodPro\nWhere EstIte.CodClp = :CodClp\nand EstIte.CodGru = :CodGru\n"
        "and EstIte.CodSub = :CodSub\nand EstIte.CodPro = :CodPro\nand GerEmp.ExiEst = 'Sim'\nOrder by EstIte.CodEmp");
}

// QtdIte and QtrIte are read from EstIte here, while AtuIte is worked out from EstQte and
// RESERVAS, so the columns shown need not add up to it. There is no ExiEst condition in this
// variant.
QString EstoqueUmaEmpresa(bool modoRestrito, bool daEmpresaRestrita)
{
    QString s = QStringLiteral(
        " Select ite.CodEmp, GerEmp.ApeEmp, ite.CodClp, ite.CodGru, ite.CodSub, ite.CodPro, ite.QtdIte, ite.QtmIte,"
        " ite.QmaIte, ite.QtrIte, ite.Ds1Ite, ite.Ds2Ite, ite.Ds3Ite, ite.Ds4Ite, ite.Ds5Ite, ite.Dp1Ite, ite.Dp2Ite,"
        " ite.Dp3Ite, ite.Dp4Ite, ite.Dp5Ite, ite.Vb1Ite, ite.Vb2Ite, ite.Vb3Ite, ite.Vb4Ite, ite.Vb5Ite, ite.Vp1Ite,"
        " ite.Vp2Ite, ite.Vp3Ite, ite.Vp4Ite, ite.Vp5Ite, ite.VcrIte, qte.qtaqte QtaIte, qte.qtdrma QtdRma,"
        " Round(qte.qtdqte - ((SELECT QTD_RESERVADA FROM "
        "RESERVAS(QTE.CODEMP,QTE.CODCLP,QTE.CODGRU,QTE.CODSUB,QTE.CODPRO))"
        " + qte.QtdRma),4) as AtuIte  From EstIte ite join estqte qte on qte.codemp = ite.codemp  and qte.codclp = "
        "ite.codclp"
        "  and qte.codgru = ite.codgru  and qte.codsub = ite.codsub  and qte.codpro = ite.codpro "
        " LEFT JOIN GerEmp ON (ite.CodEmp = GerEmp.CodEmp)  Where ite.CodClp = :CodClp   and ite.CodGru = :CodGru"
        "   and ite.CodSub = :CodSub   and ite.CodPro = :CodPro");
    // Added before the Order by, as it extends the Where. The parameter SeqImp exists only when
    // both flags are true; outside restricted mode the second flag has no effect. The CodFil
    // condition also removes rows without a company in GerEmp.
    if (modoRestrito)
        s += daEmpresaRestrita ? QStringLiteral(" and ite.CodEmp = :SeqImp") : QStringLiteral(" and GerEmp.CodFil > 0");
    return s + QStringLiteral(" Order by ite.CodEmp");
}

// Counts every company, including those that the ExiEst condition of EstoquePorEmpresa would leave
// out.
QString QuantasEmpresas() { return QStringLiteral(" Select Count(*) as QtdReg From GerEmp"); }

QString NomeClasse() { return QStringLiteral("Select NomClp From EstClp Where EstClp.CodClp = :CodClp"); }
QString NomeGrupo() { return QStringLiteral("Select NomGru From EstGru Where EstGru.CodGru = :CodGru"); }
QString NomeSubGrupo()
{
    return QStringLiteral("Select NomSub From EstSub Where EstSub.CodGru = :CodGru and EstSub.CodSub = :CodSub");
}
QString NomeCategoria() { return QStringLiteral("Select NomCat From EstCat Where EstCat.CodCat = :CodCat"); }
QString NomeTipo() { return QStringLiteral("Select NomTip From EstTip Where EstTip.CodTip = :CodTip"); }
QString NomeMarca() { return QStringLiteral("Select NomMrc From EstMrc Where EstMrc.CodMrc = :CodMrc"); }

// FlgInt is always a parameter here, and the rows come in no set order; BarraDoItem sorts by
// NroBar when it filters on the same flag.
QString BarrasDeIntegracao()
{
    return QStringLiteral(" Select EstBar.CodBar From EstBar  Where EstBar.CodClp = :CodClp"
                          "   and EstBar.CodGru = :CodGru   and EstBar.CodSub = :CodSub"
                          "   and EstBar.CodPro = :CodPro   and EstBar.FlgInt = :FlgInt");
}

QString ColunasItem()
{
    return QStringLiteral(
        " Select EstPro.CodClp, EstPro.CodGru, EstPro.CodSub, EstPro.CodPro, EstPro.DscPro, EstPro.RefPro,"
        " EstPro.LocPro, EstPro.CodUne, EstPro.CodUns, EstPro.QtePro, EstPro.QtsPro, EstPro.SaiIpi, EstPro.ClfSai,"
        " EstPro.SaiIcm, EstPro.SimPro, EstPro.CodSt1, EstPro.CodSt2, EstPro.QtdEmb, EstPro.ImgPro, EstPro.CbaPro,"
        " EstPro.WebPro, EstPro.CodCat, EstPro.CodTip, EstPro.CodMrc, EstPro.FlgPro, EstPro.NumPro, EstPro.QtdVol,"
        " EstPro.CODNCM, EstPro.CodAnt From EstPro");
}

// Has the columns of ColunasItem plus EntIpi, ClfEnt, EntIcm and IdePro. The order differs as
// well, so fields should be read by name if code is to work with both lists.
QString ColunasCodigos()
{
    return QStringLiteral(" Select EstPro.CodClp, EstPro.CodGru, EstPro.CodSub, EstPro.CodPro, EstPro.DscPro,"
                          " EstPro.RefPro, EstPro.LocPro, EstPro.CodUne, EstPro.CodUns, EstPro.QtePro, EstPro.QtsPro,"
                          " EstPro.EntIpi, EstPro.SaiIpi, EstPro.ClfSai, EstPro.ClfEnt, EstPro.EntIcm, EstPro.SaiIcm,"
                          " EstPro.SimPro, EstPro.CodSt1, EstPro.CodSt2, EstPro.QtdEmb, EstPro.ImgPro, EstPro.CbaPro,"
                          " EstPro.WebPro, EstPro.CodCat, EstPro.CodTip, EstPro.CodMrc, EstPro.FlgPro, EstPro.NumPro,"
                          " EstPro.CodAnt, EstPro.QtdVol, EstPro.CODNCM, EstPro.IdePro From EstPro");
}

// Only items with a blank FlbPro are listed, by description or by the four codes in sequence.
QString ItensDaClasse(bool porDescricao)
{
    return ColunasItem() + QStringLiteral(" Where EstPro.CodClp = :CodClp and EstPro.FlbPro = ' '")
           + (porDescricao ? QStringLiteral(" Order by EstPro.DscPro")
                           : QStringLiteral(" Order by EstPro.CodClp,EstPro.CodGru,EstPro.CodSub,EstPro.CodPro"));
}

// The result begins with "and", so the statement must already have a Where. Column and parameter
// names go into the text and must be fixed names; the value is only examined, and the caller binds
// it.
QString Condicao(const QString &coluna, const QString &parametro, const QString &valor)
{
    static const QStringList inteiros{QStringLiteral("CodCat"), QStringLiteral("CodTip"), QStringLiteral("CodMrc")};
    // These columns are compared as integers, so the value is tested first. "12" for CodCat gives
    // " and EstPro.CodCat = :CodCat"; "12a", a blank or a number too large for an int gives " and
    // 1 = 0", which finds no rows and has no parameter to bind.
    if (inteiros.contains(coluna, Qt::CaseInsensitive)) {
        bool ok = false;
        valor.trimmed().toInt(&ok);
        return ok ? QStringLiteral(" and EstPro.%1 = :%2").arg(coluna, parametro) : QStringLiteral(" and 1 = 0");
    }
    // The cast gives the parameter room for text longer than the column, which then simply matches
    // nothing.
    return QStringLiteral(" and EstPro.%1 = cast(:%2 as varchar(70))").arg(coluna, parametro);
}

// Any number other than 2, 3 or 4 sorts by description.
QString Ordem(int ordemExibicao)
{
    switch (ordemExibicao) {
    case 2: return QStringLiteral(" Order by EstPro.RefPro");
    case 3: return QStringLiteral(" Order by EstPro.NumPro");
    case 4: return QStringLiteral(" Order by EstPro.CodClp,EstPro.CodGru,EstPro.CodSub,EstPro.CodPro");
    default: return QStringLiteral(" Order by EstPro.DscPro");
    }
}

QString ContaBarrasDoItem() { return QStringLiteral(" Select Count(*) as QtdReg") + kOndeBarrasDoItem; }

// FlgInt is to be bound only with soIntegracao, which also sorts by NroBar so that the first row
// is the lowest number. Without it the item's bar codes come in no set order.
QString BarraDoItem(bool soIntegracao)
{
    return QStringLiteral(" Select EstBar.CodBar") + kOndeBarrasDoItem
           + (soIntegracao ? QStringLiteral("   and EstBar.FlgInt = :FlgInt Order by EstBar.NroBar") : QString());
}
}
