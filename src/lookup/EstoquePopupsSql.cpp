/*
 * Builds the SQL texts of the stock pop-ups; nothing here touches the database, and the caller
 * binds the :Name parameters and runs the statement. The four codes CodClp, CodGru, CodSub and
 * CodPro make up an item's key: the barcode searches return them, and most other statements take
 * them as parameters. A parameter renamed here must be renamed where it is bound. Of the flags,
 * only that of Similares changes which parameters exist.
 */
#include "lookup/EstoquePopupsSql.h"

namespace EstoquePopupsSql {
namespace {
// Shared by the statements that read a single table, as the unqualified column names would be
// ambiguous in a join. It starts at "Where" with no blank before it, so the text in front must end
// in a line break or blank.
const QString kEstPopItemWhere = QStringLiteral("Where CodClp = :CodClp\nand CodGru = :CodGru\n"
                                                "and CodSub = :CodSub\nand CodPro = :CodPro");
} // namespace

QString ObservacaoDoItem() { return QStringLiteral("Select ObsPro From EstPro\n") + kEstPopItemWhere; }

QString FotoDoItem()
{
    return QStringLiteral("Select CodClp, CodGru, CodSub, CodPro, DscPro, ImgPro From EstPro\n") + kEstPopItemWhere;
}

// Keyed by the client alone; none of the item's codes is a parameter here.
QString EmailDoCliente() { return QStringLiteral("Select Em1Cli, NomCli From FinCli Where CodCli = :CodCli"); }

QString TamanhosDoItem()
{
    // The company condition already opened the Where, so mid(6) cuts the six characters of "Where
    // " from a copy of the shared condition and "and " takes their place: "Where CodClp = ..."
    // becomes "and CodClp = ...". Changing the start of kEstPopItemWhere breaks this cut.
    return QStringLiteral("Select CodEmp,CodClp,CodGru,CodSub,CodPro,CodTam From EstTam\n"
                          "Where CodEmp = :CodEmp\n")
           + kEstPopItemWhere.mid(6).prepend(QStringLiteral("and ")) + QStringLiteral("\nOrder by CodTam");
}

QString EstoquePorCor()
{
    // QtdAtu is what remains after QtrQte: 10 less 2.5 gives 7.5. NomCor comes back as code and
    // name together, such as "3 - AZUL", not as the bare column. The inner join drops stock rows
    // whose colour is not in EstCor.
    return QStringLiteral(
        "Select EstQtc.CodCor,EstQtc.CodEmp,EstQtc.CodClp,EstQtc.CodGru,EstQtc.CodSub,\n"
        "EstQtc.CodPro,EstQtc.QtdQte,EstQtc.QtrQte,Round(EstQtc.QtdQte - EstQtc.QtrQte,4) as QtdAtu,\n"
        "EstQtc.CodCor || ' - ' || EstCor.NomCor as NomCor\n"
        "From EstQtc INNER JOIN EstCor ON (EstQtc.CodCor = EstCor.CodCor)\n"
        "Where EstQtc.CodEmp = :CodEmp\nand EstQtc.CodClp = :CodClp\nand EstQtc.CodGru = :CodGru\n"
        "and EstQtc.CodSub = :CodSub\nand EstQtc.CodPro = :CodPro\nOrder by EstQtc.CodCor");
}

QString PedidosDeCompra()
{
    // Order and item rows join on company, date and number together, since all three identify the
    // order. No company is asked for, so orders of every company are listed. The supplier's name
    // is a subselect, so an order without a matching supplier stays in the list with a null
    // ApeFor. A null SitPed fails the <> test and leaves the order out.
    return QStringLiteral(
        "Select CmpPed.NumPed,\nCmpPed.DtePed,\nCmpPed.DpePed,\nCmpPed.HrePed,\nCmpPed.CodFor,\nCmpPe2.QtpPe2,\n"
        "CmpPe2.QtrPe2,\nCmpPe2.SldPe2,\n(Select FinFor.ApeFor From FinFor Where FinFor.CodFor = CmpPed.CodFor) as "
        "ApeFor\n"
        "From CmpPe2,CmpPed\nWhere CmpPe2.CodEmp = CmpPed.CodEmp\nand CmpPe2.DtePed = CmpPed.DtePed\n"
        "and CmpPe2.NumPed = CmpPed.NumPed\nand CmpPe2.CodClp = :CodClp\nand CmpPe2.CodGru = :CodGru\n"
        "and CmpPe2.CodSub = :CodSub\nand CmpPe2.CodPro = :CodPro\nand CmpPe2.SldPe2 > 0\n"
        "and CmpPed.SitPed <> 'Nao Concluido'\nOrder by CmpPe2.NumPed");
}

QString Reservas()
{
    // FlgRes and the balance are tested on the reservation's item row, while client, seller and
    // status come from its header. SitRes is returned but does not filter.
    return QStringLiteral(
        "Select PedRe2.NumRes,\nPedRe2.DteRes,\nPedRes.DtfRes,\nPedRe2.SldRe2,\nPedRe2.CodEmp,\nPedRes.CodCli,\n"
        "PedRes.SitRes,\n(Select FinCli.ApeCli From FinCli Where FinCli.CodCli = PedRes.CodCli) as ApeCli,\n"
        "(Select FinCli.NomCli From FinCli Where FinCli.CodCli = PedRes.CodCli) as NomCli,\n"
        "(Select FinVen.ApeVen From FinVen Where FinVen.CodVen = PedRes.CodVen) as ApeVen\n"
        "From PedRe2,PedRes\nWhere PedRe2.CodEmp = PedRes.CodEmp\nand PedRe2.DteRes = PedRes.DteRes\n"
        "and PedRe2.NumRes = PedRes.NumRes\nand PedRe2.CodClp = :CodClp\nand PedRe2.CodGru = :CodGru\n"
        "and PedRe2.CodSub = :CodSub\nand PedRe2.CodPro = :CodPro\nand PedRe2.FlgRes = 'Sim'\n"
        "and PedRe2.SldRe2 > 0\nOrder by PedRe2.NumRes");
}

QString PedidosDaLoja()
{
    // Here FlgRes belongs to the order's header, so it holds for all its items, and QtpPe2 is
    // listed without any test of a balance.
    return QStringLiteral(
        "Select LojPe2.NumPed,\nLojPe2.DtePed,\nLojPe2.QtpPe2,\nLojPe2.CodEmp,\nLojPed.SitPed,\nLojPed.NomCli,\n"
        "(Select FinVen.ApeVen From FinVen Where FinVen.CodVen = LojPed.CodVen) as ApeVen\n"
        "From LojPe2,LojPed\nWhere LojPe2.CodEmp = LojPed.CodEmp\nand LojPe2.DtePed = LojPed.DtePed\n"
        "and LojPe2.NumPed = LojPed.NumPed\nand LojPe2.CodClp = :CodClp\nand LojPe2.CodGru = :CodGru\n"
        "and LojPe2.CodSub = :CodSub\nand LojPe2.CodPro = :CodPro\nand LojPed.FlgRes = 'Sim'\n"
        "Order by LojPe2.NumPed");
}

QString ItemPeloCodigoDeBarras(bool comCategorias)
{
    // The cast gives the parameter its own type and width, 70 characters, instead of leaving them
    // to be taken from CbaPro. CodCat, CodTip and CodMrc exist in the result only when
    // comCategorias is true.
    return comCategorias
               ? QStringLiteral(" Select EstPro.CodClp,        EstPro.CodGru,        EstPro.CodSub,"
                                "        EstPro.CodPro,        EstPro.CodCat,        EstPro.CodTip,"
                                "        EstPro.CodMrc From EstPro Where EstPro.CbaPro = cast(:CodBar as varchar(70))")
               : QStringLiteral(" Select EstPro.CodClp,        EstPro.CodGru,        EstPro.CodSub,"
                                "        EstPro.CodPro From EstPro Where EstPro.CbaPro = cast(:CodBar as varchar(70))");
}

QString ItemPelasBarras()
{
    // Returns the key only; CategoriasDoItem can then read the remaining codes with it.
    return QStringLiteral(" Select EstBar.CodClp,        EstBar.CodGru,        EstBar.CodSub,        EstBar.CodPro"
                          " From EstBar Where EstBar.CodBar = cast(:CodBar as varchar(70))");
}

QString CategoriasDoItem()
{
    return QStringLiteral(" Select EstPro.CodCat,        EstPro.CodTip,        EstPro.CodMrc From EstPro"
                          " Where EstPro.CodClp = :CodClp   and EstPro.CodGru = :CodGru"
                          "   and EstPro.CodSub = :CodSub   and EstPro.CodPro = :CodPro");
}

QString EstoqueDoSimilar(bool variasEmpresas)
{
    // QsdIte takes both QtrIte and QtdRma from the stock: 10 - (3 + 1) gives 6. The left join
    // keeps stock rows without a company in GerEmp, but the ExiEst condition added for
    // variasEmpresas drops them again. The added pieces begin with blanks because the text before
    // them ends in a parameter name.
    return QStringLiteral(
               " Select EstIte.CodEmp,        GerEmp.ApeEmp,        EstIte.CodClp,        EstIte.CodGru,"
               "        EstIte.CodSub,        EstIte.CodPro,        EstIte.QtdIte,        EstIte.QtmIte,"
               "        EstIte.QtrIte,        EstIte.Vb1Ite,        EstIte.Vb2Ite,        EstIte.Vb3Ite,"
               "        EstIte.Vb4Ite,        EstIte.Vb5Ite,        EstIte.QtaIte,        EstIte.Ds1Ite,"
               "        EstIte.Ds2Ite,        EstIte.Ds3Ite,        EstIte.Ds4Ite,        EstIte.Ds5Ite,"
               "        EstIte.QtdRma,        Round(EstIte.QtdIte - (EstIte.QtrIte + EstIte.QtdRma),4) as QsdIte"
               " From EstIte LEFT JOIN GerEmp ON (EstIte.CodEmp = GerEmp.CodEmp)"
               " Where EstIte.CodClp = :CodClp   and EstIte.CodGru = :CodGru   and EstIte.CodSub = :CodSub"
               "   and EstIte.CodPro = :CodPro")
           + (variasEmpresas ? QStringLiteral("   and GerEmp.ExiEst = 'Sim'") : QString())
           + QStringLiteral(" Order by EstIte.CodEmp");
}

QString Similares(bool daClasse)
{
    QString sql = QStringLiteral(
        " Select EstPro.CodClp, EstPro.CodGru, EstPro.CodSub, EstPro.CodPro, EstPro.DscPro, EstPro.RefPro,"
        " EstPro.LocPro, EstPro.CodUne, EstPro.CodUns, EstPro.QtePro, EstPro.QtsPro, EstPro.SaiIpi, EstPro.ClfSai,"
        " EstPro.SaiIcm, EstPro.SimPro, EstPro.CodSt1, EstPro.CodSt2, EstPro.QtdEmb, EstPro.CbaPro,"
        " EstPro.WebPro, EstPro.CodCat, EstPro.CodTip, EstPro.CodMrc, EstPro.FlgPro, EstPro.NumPro, EstPro.CodAnt,"
        " EstPro.QtdVol, EstPro.CODNCM, EstPro.IdePro From EstPro Where EstPro.FlbPro = ' '");
    // :CodClp is in the statement only in this case, so the caller binds it only when daClasse is
    // true.
    if (daClasse)
        sql += QStringLiteral(" and EstPro.CodClp = :CodClp");
    // The item the search started from is not excluded: it is listed too when it carries the same
    // SimPro and passes the FlbPro test.
    sql += QStringLiteral(
        " and EstPro.SimPro = :SimPro Order by EstPro.CodClp,EstPro.CodGru,EstPro.CodSub,EstPro.CodPro");
    return sql;
}
}
